// The history of what was played, as DJs must report it: every track that played for 30 seconds
// or more, one M3U8 file a day ("history/YYYY-MM-DD.m3u8" of the data folder, local time), each
// entry with #EXTINF and the time it began. User-interface thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "library/playlist_file.h"

namespace axo::library {

inline constexpr double kPlayedSeconds = 30.0;

// `folder` ends in "/": the data folder + "history/". The file of the local day of `when`.
std::string HistoryFileOf(const std::string& folder, std::time_t when);
// "2027-01-03T09:12:05+0100": local time with its offset.
std::string LocalTimeText(std::time_t when);

// Adds the entry to the file of the day it started (made, with its folder, when missing). The
// file is written anew and renamed into place, so a process killed at any moment leaves the file
// with or without the whole entry, never a part of it. False when it cannot be written.
bool AppendToHistory(const std::string& folder, PlaylistEntry entry, std::time_t started);

// What a track slot shows at a look: the file it holds and whether it plays out loud.
struct DeckState {
  int track = 0;
  uint64_t load = 0;  // changes with every file loaded into the slot
  std::string path;
  std::string title;  // "Artist - Title", or the file name
  double length_seconds = 0;
  bool playing = false;  // running: not stopped, paused or ended
  bool stopped = true;
  bool headphones = false;  // prelistening is not playing to the room
};

struct PlayedTrack {
  PlaylistEntry entry;
  std::time_t started = 0;
};

// Adds up how long each slot's file has played and reports it once when it reaches 30 s. A play
// ends when the file changes or the track is stopped; a pause does not end it.
class PlayCounter {
 public:
  // Called at every look (every 50 ms) with the slots and the time; `now_seconds` is steady.
  std::vector<PlayedTrack> Observe(const std::vector<DeckState>& decks, double now_seconds,
                                   std::time_t wall_time);
  // Whether the file has been reported in this session.
  bool Played(const std::string& path) const { return played_.contains(path); }

 private:
  struct Play {
    uint64_t load = 0;
    std::string path;
    double seconds = 0;
    double last_look = -1;
    std::time_t started = 0;
    bool reported = false;
  };

  std::vector<Play> plays_;  // by track number - 1
  std::set<std::string> played_;
};

}  // namespace axo::library
