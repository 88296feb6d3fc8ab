// A DJ's set list: a named list of tracks kept as "<name>.m3u8" in the folder "setlists/" of the
// data folder, written anew (atomically) after every change. User-interface thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "library/playlist_file.h"

namespace axo::library {

// Whether `name` can name a list file: not empty, no "/", no line end or control character, and
// not starting with "." (which would hide the file or leave the folder).
bool IsSetListName(const std::string& name);

class SetListFolder {
 public:
  // `folder` ends in "/": the data folder + "setlists/".
  explicit SetListFolder(std::string folder) : folder_(std::move(folder)) {}
  const std::string& folder() const { return folder_; }

  // The names of the lists there (files ending in ".m3u8" or ".m3u"), sorted.
  std::vector<std::string> Names() const;
  // "" for a name IsSetListName refuses.
  std::string PathOf(const std::string& name) const;
  // Makes the folder when missing and writes the list. False for a bad name or a failed write.
  bool Write(const std::string& name, const std::vector<PlaylistEntry>& entries) const;

 private:
  std::string folder_;
};

class SetList {
 public:
  SetList(const SetListFolder& folder, std::string name);

  const std::string& name() const { return name_; }
  const std::vector<PlaylistEntry>& entries() const { return entries_; }
  // Reads the file; a missing one is an empty list. False when it exists but cannot be read.
  bool Load();

  // Each changes the list and writes it; false (nothing changed) for a place that is not in the
  // list or a move past an end, or when the file cannot be written.
  bool Add(PlaylistEntry entry);
  bool Remove(size_t index);
  bool MoveUp(size_t index);
  bool MoveDown(size_t index);

 private:
  bool Save(std::vector<PlaylistEntry> changed);

  SetListFolder folder_;
  std::string name_;
  std::vector<PlaylistEntry> entries_;
};

}  // namespace axo::library
