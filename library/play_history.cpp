#include "library/play_history.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/text_file.h"

namespace axo::library {
namespace {

// A look after a longer gap (the machine slept) adds only this much.
constexpr double kLongestStep = 1.0;
constexpr size_t kMaxHistoryBytes = size_t{64} << 20;

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

}  // namespace

std::string HistoryFileOf(const std::string& folder, std::time_t when) {
  const std::tm local = LocalTime(when);
  char name[32];
  std::strftime(name, sizeof name, "%Y-%m-%d.m3u8", &local);
  return folder + name;
}

std::string LocalTimeText(std::time_t when) {
  const std::tm local = LocalTime(when);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  return text;
}

bool AppendToHistory(const std::string& folder, PlaylistEntry entry, std::time_t started) {
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  const std::string path = HistoryFileOf(folder, started);
  std::string text;
  bool missing = false;
  if (!ReadWholeFile(path, &text, &missing, kMaxHistoryBytes) && !missing) return false;
  if (text.empty()) text = "#EXTM3U\n";
  if (text.back() != '\n') text += '\n';
  entry.started = LocalTimeText(started);
  text += FormatPlaylistEntry(entry);
  return ReplaceFileAtomically(path, text);
}

std::vector<PlayedTrack> PlayCounter::Observe(const std::vector<DeckState>& decks,
                                              double now_seconds, std::time_t wall_time) {
  std::vector<PlayedTrack> reached;
  for (const DeckState& deck : decks) {
    if (deck.track < 1) continue;
    if (plays_.size() < size_t(deck.track)) plays_.resize(deck.track);
    Play& play = plays_[deck.track - 1];
    if (play.load != deck.load || play.path != deck.path || deck.stopped) {
      play = Play{deck.load, deck.path};
    }
    const bool counting = deck.playing && !deck.headphones && !deck.path.empty();
    if (counting && play.last_look >= 0) {
      play.seconds += std::clamp(now_seconds - play.last_look, 0.0, kLongestStep);
    } else if (counting && play.seconds == 0) {
      play.started = wall_time;
    }
    play.last_look = counting ? now_seconds : -1;
    if (counting && !play.reported && play.seconds >= kPlayedSeconds) {
      play.reported = true;
      played_.insert(deck.path);
      const int seconds = deck.length_seconds > 0 ? int(deck.length_seconds) : -1;
      reached.push_back({PlaylistEntry{deck.path, deck.title, seconds, {}}, play.started});
    }
  }
  return reached;
}

}  // namespace axo::library
