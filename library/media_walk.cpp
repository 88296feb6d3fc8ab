#include "library/media_walk.h"

#include <sys/stat.h>

#include <set>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/directory_listing.h"
#include "platform/program_folder.h"

namespace axo::library {
namespace {

using FolderIdentity = std::pair<dev_t, ino_t>;

class Walk {
 public:
  Walk(const std::vector<std::string>& extensions,
       const std::function<bool(const std::string&)>& visit, const WalkControl& control)
      : extensions_(extensions), visit_(visit), control_(control) {}

  // False once the walk is to end.
  bool Folder(const std::string& folder) {
    if (Cancelled()) return false;
    if (!EnterOnce(folder)) return true;
    if (control_.folder_entered) control_.folder_entered();
    for (const DirectoryEntry& entry :
         ListDirectory(folder.empty() ? "/" : folder, control_.cancel)) {
      if (Cancelled()) return false;
      const std::string path = folder + "/" + entry.name;
      if (entry.is_directory) {
        if (!Folder(path)) return false;
      } else if (HasListedExtension(path, extensions_) && !visit_(path)) {
        return false;
      }
    }
    return true;
  }

 private:
  bool Cancelled() const { return control_.cancel != nullptr && control_.cancel->load(); }

  bool EnterOnce(const std::string& folder) {
    struct stat info {};
    if (stat(folder.empty() ? "/" : folder.c_str(), &info) != 0) return false;
    return entered_.insert({info.st_dev, info.st_ino}).second;
  }

  const std::vector<std::string>& extensions_;
  const std::function<bool(const std::string&)>& visit_;
  const WalkControl& control_;
  std::set<FolderIdentity> entered_;
};

}  // namespace

std::vector<std::string> SplitExtensionList(std::string_view list) {
  std::vector<std::string> tokens;
  while (!list.empty()) {
    const size_t space = list.find(' ');
    if (space != 0) tokens.emplace_back(list.substr(0, space));
    list.remove_prefix(space == std::string_view::npos ? list.size() : space + 1);
  }
  return tokens;
}

std::string_view ExtensionOfPath(std::string_view path) {
  const std::string_view name = FileNameOfPath(path);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasListedExtension(std::string_view path, const std::vector<std::string>& extensions) {
  const std::string_view extension = ExtensionOfPath(path);
  if (extension.empty()) return false;
  for (const std::string& listed : extensions) {
    if (EqualsIgnoringAsciiCase(extension, listed)) return true;
  }
  return false;
}

void WalkMediaFiles(const std::string& root, const std::vector<std::string>& extensions,
                    const std::function<bool(const std::string& path)>& visit,
                    const WalkControl& control) {
  std::string folder = root;
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (folder.empty() && root.empty()) return;
  Walk(extensions, visit, control).Folder(folder);
}

}  // namespace axo::library
