// Shared libraries loaded at run time.
#pragma once

#include <string>

namespace axo {

// dlopen with RTLD_NOW | RTLD_LOCAL; null on failure, with the loader's reason in `error` when
// given.
void* OpenLibrary(const std::string& path, std::string* error = nullptr);
// The address of an exported symbol, or null.
void* FindLibrarySymbol(void* library, const char* name);
void CloseLibrary(void* library);

}  // namespace axo
