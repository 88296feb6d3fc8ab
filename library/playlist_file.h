// M3U and M3U8 play lists: the set lists and the history are kept in them, so that other programs
// read them, and any list another program wrote can be read. Reading takes absolute and relative
// paths and file:// URLs, #EXTINF lines, UTF-8 (with or without a byte-order mark) or Latin-1, and
// any line ends; writing gives UTF-8 with "\n", #EXTM3U and an #EXTINF line per entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axo::library {

struct PlaylistEntry {
  std::string path;
  std::string title;    // of #EXTINF: "Artist - Title" by custom; "" when none
  int seconds = -1;     // of #EXTINF; -1: unknown
  std::string started;  // "#AXO-STARTED:" of the history: when the track began to play
  bool operator==(const PlaylistEntry&) const = default;
};

// The entries of a list's bytes. A relative path is taken from `list_folder` (with "\" read as
// "/", as lists made on Windows write it); other URLs than file:// stay as they are written.
std::vector<PlaylistEntry> ParsePlaylist(std::string_view bytes, const std::string& list_folder);

// The M3U8 text of the entries, always UTF-8. A path that a line cannot hold as it is (a line
// end in it, a "#" or a space at its start, bytes that are no UTF-8) is written as a file:// URL,
// which ParsePlaylist reads back.
std::string FormatPlaylist(const std::vector<PlaylistEntry>& entries);
// One entry's lines, as FormatPlaylist writes them after its "#EXTM3U" line.
std::string FormatPlaylistEntry(const PlaylistEntry& entry);

// The file's entries; none when it cannot be read (or holds more than 64 MiB).
std::optional<std::vector<PlaylistEntry>> ReadPlaylistFile(const std::string& path);
// Replaces the file atomically. False when it cannot be written.
bool WritePlaylistFile(const std::string& path, const std::vector<PlaylistEntry>& entries);

}  // namespace axo::library
