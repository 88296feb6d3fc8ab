// A "file:" URL for a path as Linux has it: bytes, which need not be UTF-8. QUrl::fromLocalFile
// goes through QString and turns a byte that is not UTF-8 into U+FFFD, so the desktop would be
// asked for a file that does not exist.
#pragma once

#include <QUrl>
#include <string>

namespace axo::ui {

// The path's bytes percent-encoded where they are not plain ASCII ("/" kept): the URL names the
// very file, whatever its bytes. A relative path is made absolute against the current folder.
QUrl LocalFileUrl(const std::string& path);

}  // namespace axo::ui
