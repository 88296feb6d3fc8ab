#include "library/playlist_rows.h"

#include <filesystem>
#include <string>

#include "library/media_walk.h"
#include "platform/program_folder.h"

namespace axo::library {

PlaylistEntry EntryOfTrack(std::string path, const std::string& artist, const std::string& title,
                           double length_seconds) {
  PlaylistEntry entry;
  // A list is read from its own folder: a path relative to ours would lead elsewhere there.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  entry.path = error || path.empty() ? std::move(path) : absolute.string();
  entry.title = artist.empty() ? title : artist + " - " + title;
  entry.seconds = length_seconds > 0 && length_seconds < 1e9 ? int(length_seconds) : -1;
  return entry;
}

LibraryRow RowOfEntry(const PlaylistEntry& entry) {
  const std::string name(FileNameOfPath(entry.path));
  const std::string extension(ExtensionOfPath(entry.path));
  std::string type = extension.empty() ? "" : extension.substr(1);
  for (char& c : type) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  // "Artist - Title", as lists write it, goes back to its two columns.
  const std::string title = entry.title.empty() ? name : entry.title;
  const size_t dash = title.find(" - ");
  LibraryRow row;
  row.SetText("type", type.c_str());
  row.SetText("artist", dash == std::string::npos ? "" : title.substr(0, dash).c_str());
  row.SetText("title", (dash == std::string::npos ? title : title.substr(dash + 3)).c_str());
  row.SetReal("length", entry.seconds);
  row.SetText("file_name", name.c_str());
  row.SetText("file_path", entry.path.c_str());
  row.SetText("file_ext", extension.c_str());
  row.SetText("comment", entry.started.c_str());
  return row;
}

}  // namespace axo::library
