// A library row as a list entry and back, for the set lists and the history shown in the list.
#pragma once

#include <string>

#include "library/library_row.h"
#include "library/playlist_file.h"

namespace axo::library {

// A track as an entry: its path, "Artist - Title" (the title alone without an artist) and its
// whole seconds.
PlaylistEntry EntryOfTrack(std::string path, const std::string& artist, const std::string& title,
                           double length_seconds);
// The entry as a row of the list: its artist and title (split at the first " - "), length and the
// file's name, path and extension; the type from the extension ("FLAC"); the time it started, in
// a history, as the comment.
LibraryRow RowOfEntry(const PlaylistEntry& entry);

}  // namespace axo::library
