// Set lists in their folder, the history's append under kill -9, and the counting of what played.
#include "library/set_list.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "library/play_history.h"
#include "library/set_list_shelf.h"
#include "tests/fixtures/fixture_files.h"

namespace axo::library {
namespace {

PlaylistEntry Track(const std::string& name) { return {"/music/" + name, name, 60, {}}; }

std::vector<std::string> Paths(const std::vector<PlaylistEntry>& entries) {
  std::vector<std::string> paths;
  for (const PlaylistEntry& e : entries) paths.push_back(e.path);
  return paths;
}

TEST(SetList, ChangesAreWrittenAtOnceAndReadBack) {
  fixtures::TempDir dir;
  const SetListFolder folder(dir.File("setlists/"));
  SetList list(folder, "Friday");
  ASSERT_TRUE(list.Load()) << "a list not yet written is empty";
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) ASSERT_TRUE(list.Add(Track(name)));
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_FALSE(list.Remove(3));
  EXPECT_TRUE(list.Remove(2));

  SetList again(folder, "Friday");
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(Paths(again.entries()), (std::vector<std::string>{"/music/c.mp3", "/music/a.mp3"}));
  EXPECT_EQ(again.entries(), list.entries());
}

TEST(SetList, NamesAreFilesOfTheFolderAndNeverLeaveIt) {
  fixtures::TempDir dir;
  const SetListFolder folder(dir.Folder());
  fixtures::WriteTextFile(dir.File("b.m3u"), "/music/x.mp3\n");
  fixtures::WriteTextFile(dir.File("a.m3u8"), "");
  fixtures::WriteTextFile(dir.File("notes.txt"), "");
  fixtures::WriteTextFile(dir.File(".hidden.m3u8"), "");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b"}));

  SetList imported(folder, "b");
  ASSERT_TRUE(imported.Load());
  ASSERT_TRUE(imported.Add(Track("y.mp3")));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b"})) << "the .m3u became .m3u8";
  EXPECT_TRUE(std::filesystem::exists(dir.File("b.m3u8")));

  for (const char* bad : {"", "../escape", "a/b", ".", "..", "line\nend"}) {
    EXPECT_FALSE(IsSetListName(bad)) << bad;
    EXPECT_FALSE(folder.Write(bad, {})) << bad;
  }
  EXPECT_TRUE(IsSetListName("Friday night, 2 \xC3\xA9"));
}

TEST(SetListShelf, TemporariesOfAKilledWriterGoAtTheStart) {
  fixtures::TempDir dir;
  std::filesystem::create_directories(dir.File("history"));
  std::filesystem::create_directories(dir.File("setlists"));
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string tail = ".tmp." + std::to_string(gone) + ".1";
  for (const char* name : {"history/2027-01-03.m3u8", "setlists/Friday.m3u8", "setlists/a.txt"})
    fixtures::WriteTextFile(dir.File(name + tail), "#EXTM3U\n");
  const SetListShelf shelf(dir.Folder());
  EXPECT_FALSE(std::filesystem::exists(dir.File("history/2027-01-03.m3u8" + tail)));
  EXPECT_FALSE(std::filesystem::exists(dir.File("setlists/Friday.m3u8" + tail)));
  EXPECT_TRUE(std::filesystem::exists(dir.File("setlists/a.txt" + tail))) << "not ours";
  EXPECT_TRUE(shelf.names().empty());
}

// A writer killed at any moment leaves a history that reads as every entry it finished, whole
// and in order, and perhaps the one it was writing.
TEST(PlayHistory, AppendSurvivesKillNineAtAnyMoment) {
  fixtures::TempDir dir;
  const std::string folder = dir.File("history/");
  const std::time_t day = 1'800'000'000;
  for (int round = 0; round < 8; ++round) {
    const size_t before =
        ReadPlaylistFile(HistoryFileOf(folder, day)).value_or(std::vector<PlaylistEntry>{}).size();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) AppendToHistory(folder, Track(std::to_string(i) + ".mp3"), day);
    }
    // Killed once it has written at least one entry, at a moment that moves from round to round.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadPlaylistFile(HistoryFileOf(folder, day))
                   .value_or(std::vector<PlaylistEntry>{})
                   .size() <= before &&
           std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string text = fixtures::ReadTextFile(HistoryFileOf(folder, day));
    ASSERT_TRUE(text.starts_with("#EXTM3U\n"));
    ASSERT_TRUE(text.ends_with(".mp3\n")) << "no entry is cut";
    const std::vector<PlaylistEntry> entries = *ReadPlaylistFile(HistoryFileOf(folder, day));
    ASSERT_GT(entries.size(), before);
    for (size_t i = before; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].path, "/music/" + std::to_string(i - before) + ".mp3");
      EXPECT_EQ(entries[i].started, LocalTimeText(day));
      EXPECT_EQ(entries[i].seconds, 60);
    }
  }
}

TEST(PlayHistory, OneFileADayNamedByTheLocalDate) {
  const std::time_t when = 1'800'000'000;
  std::tm local{};
  localtime_r(&when, &local);
  char expected[40];
  std::strftime(expected, sizeof expected, "/h/%Y-%m-%d.m3u8", &local);
  EXPECT_EQ(HistoryFileOf("/h/", when), expected);
  EXPECT_EQ(HistoryFileOf("/h/", when + 86400).substr(3), [&] {
    const std::time_t next = when + 86400;
    std::tm t{};
    localtime_r(&next, &t);
    char name[20];
    std::strftime(name, sizeof name, "%Y-%m-%d.m3u8", &t);
    return std::string(name);
  }());
}

DeckState Deck(int track, bool playing, uint64_t load = 1, bool headphones = false) {
  DeckState deck;
  deck.track = track;
  deck.load = load;
  deck.path = "/music/" + std::to_string(track) + "-" + std::to_string(load) + ".mp3";
  deck.title = "Title";
  deck.length_seconds = 200.5;
  deck.playing = playing;
  deck.stopped = !playing;
  deck.headphones = headphones;
  return deck;
}

// Looks every 50 ms for `seconds`; the tracks reported.
std::vector<PlayedTrack> Look(PlayCounter& counter, double* now, double seconds,
                              const std::vector<DeckState>& decks) {
  std::vector<PlayedTrack> reported;
  for (const double end = *now + seconds; *now < end; *now += 0.05) {
    for (PlayedTrack& t : counter.Observe(decks, *now, std::time_t(1000 + *now)))
      reported.push_back(std::move(t));
  }
  return reported;
}

TEST(PlayCounter, ReportsATrackOnceAfterThirtySecondsOutLoud) {
  PlayCounter counter;
  double now = 0;
  EXPECT_TRUE(Look(counter, &now, 29.5, {Deck(1, true), Deck(2, true, 1, true)}).empty());
  DeckState paused = Deck(1, false);
  paused.stopped = false;
  EXPECT_TRUE(Look(counter, &now, 60, {paused}).empty()) << "a pause keeps the play";
  const std::vector<PlayedTrack> reported = Look(counter, &now, 5, {Deck(1, true)});
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].entry.path, Deck(1, true).path);
  EXPECT_EQ(reported[0].entry.seconds, 200);
  EXPECT_EQ(reported[0].started, std::time_t(1000));
  EXPECT_TRUE(counter.Played(Deck(1, true).path));
  EXPECT_FALSE(counter.Played(Deck(2, true).path)) << "prelistening in the headphones";
  EXPECT_TRUE(Look(counter, &now, 60, {Deck(1, true)}).empty()) << "once per play";

  EXPECT_TRUE(Look(counter, &now, 1, {Deck(1, false)}).empty());
  EXPECT_EQ(Look(counter, &now, 31, {Deck(1, true)}).size(), 1u) << "stopped and played again";
  EXPECT_TRUE(Look(counter, &now, 20, {Deck(3, true, 1)}).empty());
  EXPECT_TRUE(Look(counter, &now, 20, {Deck(3, true, 2)}).empty()) << "another file starts anew";
}

}  // namespace
}  // namespace axo::library
