// The files a scan reads: every file under a root folder whose extension is one of a list, in the
// order the folders list their entries, sub-folders where they stand in that order.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace axo::library {

// The tokens of a space-separated list of extensions: ".flac .mp3" gives ".flac" and ".mp3".
std::vector<std::string> SplitExtensionList(std::string_view list);

// The text from the last "." after the last "/" of `path`, dot included; "" without one.
std::string_view ExtensionOfPath(std::string_view path);

// Whether the extension of `path` equals one of `extensions` (".flac"), ignoring ASCII case.
bool HasListedExtension(std::string_view path, const std::vector<std::string>& extensions);

// How a walk is stopped early and what it reports besides the files.
struct WalkControl {
  // Checked for every folder entered and every entry listed: once true, the walk ends. A tree of
  // many folders and few files must not keep a cancel waiting.
  const std::atomic<bool>* cancel = nullptr;
  std::function<void()> folder_entered;  // may be empty
};

// Calls `visit` with root + "/" + ... + name for every matching file; a false answer ends the
// walk. One trailing "/" of the root is dropped. Every name but "." and ".." is entered,
// dot-named folders included; links to folders are followed, but no folder is entered twice in
// one walk, so a cycle of links ends. A root that cannot be listed gives nothing.
void WalkMediaFiles(const std::string& root, const std::vector<std::string>& extensions,
                    const std::function<bool(const std::string& path)>& visit,
                    const WalkControl& control = {});

}  // namespace axo::library
