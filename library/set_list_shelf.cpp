#include "library/set_list_shelf.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/stale_temporaries.h"

namespace axo::library {
namespace {

constexpr const char* kFirstListName = "Set list";

bool IsPlaylistFileName(std::string_view name) {
  return name.ends_with(".m3u8") || name.ends_with(".m3u");
}

}  // namespace

SetListShelf::SetListShelf(const std::string& data_folder)
    : folder_(data_folder.empty() ? "" : data_folder + "setlists/"),
      history_folder_(data_folder.empty() ? "" : data_folder + "history/") {
  // What a write cut off by a crash left: each a whole copy of a list, never needed again.
  for (const std::string& folder : {folder_.folder(), history_folder_}) {
    if (!folder.empty()) RemoveStaleTemporaries(folder, IsPlaylistFileName);
  }
  Rescan();
}

void SetListShelf::Rescan() {
  names_ = available() ? folder_.Names() : std::vector<std::string>{};
  if (active_.empty() && !names_.empty()) active_ = names_.front();
}

bool SetListShelf::Show(const std::string& name) {
  SetList list(folder_, name);
  if (!available() || !list.Load()) return false;
  shown_ = std::move(list);
  active_ = name;
  return true;
}

bool SetListShelf::AddToActive(PlaylistEntry entry) {
  if (!available()) return false;
  if (shown_ && shown_->name() == active_) return shown_->Add(std::move(entry));
  if (active_.empty()) active_ = kFirstListName;
  SetList list(folder_, active_);
  const bool added = list.Load() && list.Add(std::move(entry));
  Rescan();
  return added;
}

bool SetListShelf::Remove(size_t index) { return shown_ && shown_->Remove(index); }

bool SetListShelf::Move(size_t index, int delta) {
  if (!shown_) return false;
  return delta < 0 ? shown_->MoveUp(index) : shown_->MoveDown(index);
}

bool SetListShelf::Create(const std::string& name) {
  if (!available() || !IsSetListName(name) ||
      std::find(names_.begin(), names_.end(), name) != names_.end() || !folder_.Write(name, {}))
    return false;
  Rescan();
  return Show(name);
}

std::string SetListShelf::UnusedName(const std::string& wanted) const {
  const std::string base = IsSetListName(wanted) ? wanted : kFirstListName;
  std::string name = base;
  for (int n = 2; std::find(names_.begin(), names_.end(), name) != names_.end(); ++n)
    name = base + " " + std::to_string(n);
  return name;
}

std::optional<std::string> SetListShelf::Import(const std::string& path) {
  if (!available()) return std::nullopt;
  const std::optional<std::vector<PlaylistEntry>> entries = ReadPlaylistFile(path);
  if (!entries) return std::nullopt;
  const std::string name = UnusedName(std::filesystem::path(path).stem().string());
  if (!folder_.Write(name, *entries)) return std::nullopt;
  Rescan();
  if (!Show(name)) return std::nullopt;
  return name;
}

bool SetListShelf::Export(const std::vector<PlaylistEntry>& entries,
                          const std::string& path) const {
  return WritePlaylistFile(path, entries);
}

std::vector<PlaylistEntry> SetListShelf::History(std::time_t now) const {
  if (!available()) return {};
  return ReadPlaylistFile(HistoryFileOf(history_folder_, now))
      .value_or(std::vector<PlaylistEntry>{});
}

bool SetListShelf::RecordPlayed(const std::vector<PlayedTrack>& played) const {
  bool written = true;
  for (const PlayedTrack& track : played) {
    written =
        available() && AppendToHistory(history_folder_, track.entry, track.started) && written;
  }
  return written;
}

}  // namespace axo::library
