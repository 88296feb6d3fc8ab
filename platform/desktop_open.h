// Opening a file or folder with the desktop's default program.
#pragma once

#include <string>

namespace axo {

// Hands `path` to xdg-open as its one argument, without a shell, so every character of the path
// (spaces, "#", ";", quotes, "$") stays part of the name. A relative path is made absolute first,
// so it can be mistaken neither for an option nor for a URL. True when xdg-open was started; what
// it does then is not checked.
bool OpenWithDesktop(const std::string& path);

}  // namespace axo
