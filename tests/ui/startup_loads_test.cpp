#include "ui/startup_loads.h"

#include <gtest/gtest.h>

#include "tests/ui/recording_engine.h"

namespace axo::ui {
namespace {

// Files ending in ".txt" are opened by no plug-in: their load ends with a failure. Files ending in
// ".now" load at once, before anyone looks; the others are pending until the next tick. A file
// that loads fills the current track.
class LoadingEngine : public testing::RecordingEngine {
 public:
  void LoadFile(const std::string& path) override {
    const std::string ending = path.size() < 4 ? "" : path.substr(path.size() - 4);
    load_failure = ending == ".txt" ? "no plug-in can open this file" : "";
    RecordingEngine::LoadFile(path);
    pending_load = ending != ".txt" && ending != ".now";
    if (ending != ".txt") tracks[current_track - 1].loaded = true;
  }
};

// Steps as the refresh tick does: only while nothing is pending, the load itself ending at once.
std::vector<std::string> RunAll(StartupLoads& loads, LoadingEngine& engine,
                                std::vector<std::string>* boxes) {
  for (int tick = 0; tick < 40; ++tick) {
    if (std::optional<std::string> text = loads.Step(engine)) boxes->push_back(*text);
    engine.pending_load = false;
  }
  return engine.TakeCalls();
}

TEST(StartupLoadsTest, EachFileGoesIntoItsOwnTrackOneLoadAtATime) {
  LoadingEngine engine;
  StartupLoads loads({"/m/a.flac", "/m/b.mp3"});
  EXPECT_FALSE(loads.Step(engine));
  // The second load waits while the first is pending.
  EXPECT_FALSE(loads.Step(engine));
  EXPECT_EQ(engine.TakeCalls(),
            (std::vector<std::string>{"SetCurrentTrack(1)", "LoadFile(/m/a.flac)"}));
  std::vector<std::string> boxes;
  EXPECT_EQ(
      RunAll(loads, engine, &boxes),
      (std::vector<std::string>{"SetCurrentTrack(2)", "LoadFile(/m/b.mp3)", "SetCurrentTrack(1)"}));
  EXPECT_TRUE(boxes.empty());
}

// A file that does not open leaves its track to the next file: the good ones fill F1, F2, ...
TEST(StartupLoadsTest, FilesNoPluginOpensShareOneBoxAndLeaveTheirTrackToTheNext) {
  LoadingEngine engine;
  StartupLoads loads({"/m/notes.txt", "/m/a.flac", "/m/list.txt", "/m/b.flac"});
  std::vector<std::string> boxes;
  EXPECT_EQ(RunAll(loads, engine, &boxes),
            (std::vector<std::string>{
                "SetCurrentTrack(1)", "LoadFile(/m/notes.txt)", "SetCurrentTrack(1)",
                "LoadFile(/m/a.flac)", "SetCurrentTrack(2)", "LoadFile(/m/list.txt)",
                "SetCurrentTrack(2)", "LoadFile(/m/b.flac)", "SetCurrentTrack(1)"}));
  EXPECT_EQ(boxes, (std::vector<std::string>{"AXO cannot load these files:\n\n"
                                             "/m/notes.txt (no plug-in can open this file)\n"
                                             "/m/list.txt (no plug-in can open this file)"}));
}

TEST(StartupLoadsTest, ALoadDoneBeforeItIsWatchedLetsTheNextOneStart) {
  LoadingEngine engine;
  StartupLoads loads({"/m/a.now", "/m/b.flac"});
  EXPECT_FALSE(loads.Step(engine));
  EXPECT_EQ(engine.TakeCalls(),
            (std::vector<std::string>{"SetCurrentTrack(1)", "LoadFile(/m/a.now)",
                                      "SetCurrentTrack(2)", "LoadFile(/m/b.flac)"}));
}

// 16 files, 6 of them failing: the ten good ones fill F1 to F10, nothing is left out. With 14 good
// ones among them, only the two past the twelfth are.
TEST(StartupLoadsTest, OnlyFilesPastTheTwelfthThatLoadedAreLeftOut) {
  for (const int failing : {6, 2}) {
    std::vector<std::string> files;
    for (int i = 1; i <= 16; ++i)
      files.push_back("/m/" + std::to_string(i) + (i <= failing ? ".txt" : ".flac"));
    LoadingEngine engine;
    StartupLoads loads(files);
    std::vector<std::string> boxes;
    const std::vector<std::string> calls = RunAll(loads, engine, &boxes);
    const int good = 16 - failing;
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(engine.tracks[k - 1].loaded, k <= good) << "F" << k;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("Only F1 to F12 take files") != std::string::npos, good > 12);
    if (good > 12) {
      EXPECT_NE(boxes[0].find("these were not loaded:\n\n/m/15.flac\n/m/16.flac"),
                std::string::npos)
          << boxes[0];
    }
    EXPECT_EQ(calls.back(), "SetCurrentTrack(1)");
  }
}

// Without an engine that can load (no audio system), the files are named, never waited for.
TEST(StartupLoadsTest, FilesTheEngineCannotTakeAreNamedAtOnce) {
  LoadingEngine engine;
  engine.can_load = false;
  StartupLoads loads({"/m/a.flac", "/m/b.flac"});
  const std::optional<std::string> text = loads.Step(engine);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text,
            "AXO cannot load these files:\n\n/m/a.flac (AXO cannot load files now)\n"
            "/m/b.flac (AXO cannot load files now)");
}

TEST(StartupLoadsTest, ALongListIsCutShort) {
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) files.push_back("/m/" + std::to_string(i) + ".flac");
  LoadingEngine engine;
  StartupLoads loads(files);
  std::vector<std::string> boxes;
  RunAll(loads, engine, &boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("\n/m/31.flac\n... and 8 more"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[0].find("/m/32.flac"), std::string::npos);
}

TEST(StartupLoadsTest, WithoutFilesNothingHappens) {
  LoadingEngine engine;
  StartupLoads loads({});
  std::vector<std::string> boxes;
  EXPECT_TRUE(RunAll(loads, engine, &boxes).empty());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace axo::ui
