// What the library window can show besides the library: the set lists of the data folder and
// today's history, which of them is shown, and the set list that keys add to (the active one:
// the one shown last). User-interface thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "library/play_history.h"
#include "library/set_list.h"

namespace axo::library {

class SetListShelf {
 public:
  // `data_folder` ends in "/"; empty: no set lists and no history.
  explicit SetListShelf(const std::string& data_folder);

  bool available() const { return !history_folder_.empty(); }
  // The set lists' names, sorted.
  const std::vector<std::string>& names() const { return names_; }
  // Reads the folder again (a list added by another program).
  void Rescan();

  // The set list shown; none while the library or the history is shown.
  const SetList* shown() const { return shown_ ? &*shown_ : nullptr; }
  const std::string& active_name() const { return active_; }
  // Shows the named list and makes it the active one. False when it cannot be read.
  bool Show(const std::string& name);
  // Shows the library (or the history): no list is shown, the active one stays.
  void ShowNone() { shown_.reset(); }

  // Adds to the active list; with none yet, to a new list "Set list". False when it cannot be
  // written.
  bool AddToActive(PlaylistEntry entry);
  // On the shown list; false when none is shown or the place is not in it.
  bool Remove(size_t index);
  bool Move(size_t index, int delta);

  // A new empty list, shown. False for a name that cannot name a file or is taken.
  bool Create(const std::string& name);
  // A copy of the M3U or M3U8 file as a new list named after it ("name 2" when taken), shown.
  // The name, or none when the file cannot be read or the copy written.
  std::optional<std::string> Import(const std::string& path);
  // Writes the shown list (or `entries`) to `path`. False when it cannot be written.
  bool Export(const std::vector<PlaylistEntry>& entries, const std::string& path) const;

  // Today's history; empty when there is none.
  std::vector<PlaylistEntry> History(std::time_t now) const;
  // Appends what reached 30 s to its day's file. False when one could not be written.
  bool RecordPlayed(const std::vector<PlayedTrack>& played) const;

 private:
  std::string UnusedName(const std::string& wanted) const;

  SetListFolder folder_;
  std::string history_folder_;
  std::vector<std::string> names_;
  std::optional<SetList> shown_;
  std::string active_;
};

}  // namespace axo::library
