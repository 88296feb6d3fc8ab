#include <sys/stat.h>

#include "library/playlist_file.h"
#include "library/set_list.h"
#include "platform/data_folder.h"
#include "platform/program_folder.h"
#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/per_file_runner.h"

namespace axo::tool {
namespace {

// The file itself when it exists, else the player's set list of that name.
std::string ListFile(const std::string& list) {
  struct stat info {};
  if (stat(list.c_str(), &info) == 0) return list;
  const std::optional<DataFolder> folder = ResolveDataFolder(ProgramFolder(), ProcessEnvironment());
  if (!folder) return list;
  const std::string path = library::SetListFolder(folder->path + "setlists/").PathOf(list);
  return path.empty() ? list : path;
}

std::string EntryLine(const library::PlaylistEntry& entry) {
  JsonLine line;
  line.String("path", entry.path).String("title", entry.title);
  if (entry.seconds < 0) {
    line.Null("seconds");
  } else {
    line.Integer("seconds", entry.seconds);
  }
  if (!entry.started.empty()) line.String("started", entry.started);
  return line.Text();
}

}  // namespace

int RunSetlist(const ToolHost&, const ToolArguments& arguments) {
  const std::string path = ListFile(arguments.files.at(0));
  const std::optional<std::vector<library::PlaylistEntry>> entries =
      library::ReadPlaylistFile(path);
  if (!entries) {
    ReportFileError(path, "cannot read the list");
    return 1;
  }
  bool printed = true;
  for (const library::PlaylistEntry& entry : *entries)
    printed = PrintResultLine(EntryLine(entry)) && printed;
  return printed ? 0 : 1;
}

}  // namespace axo::tool
