#include "ui/startup_loads.h"

#include <gtest/gtest.h>

#include "tests/ui/recording_engine.h"

namespace axo::ui {
namespace {

// Files ending in ".txt" are opened by no plug-in: their LoadFile leaves nothing pending. Files
// ending in ".now" load at once, before anyone looks.
class LoadingEngine : public testing::RecordingEngine {
 public:
  std::string LoadFile(const std::string& path) override {
    RecordingEngine::LoadFile(path);
    const std::string ending = path.size() < 4 ? "" : path.substr(path.size() - 4);
    pending_load = ending != ".txt" && ending != ".now";
    return ending == ".txt" ? "no plug-in can open this file" : "";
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

TEST(StartupLoadsTest, FilesNoPluginOpensShareOneBoxAndKeepTheirTracksEmpty) {
  LoadingEngine engine;
  StartupLoads loads({"/m/notes.txt", "/m/a.flac", "/m/list.txt"});
  std::vector<std::string> boxes;
  EXPECT_EQ(
      RunAll(loads, engine, &boxes),
      (std::vector<std::string>{"SetCurrentTrack(1)", "LoadFile(/m/notes.txt)",
                                "SetCurrentTrack(2)", "LoadFile(/m/a.flac)", "SetCurrentTrack(3)",
                                "LoadFile(/m/list.txt)", "SetCurrentTrack(1)"}));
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

TEST(StartupLoadsTest, FilesPastTheTwelfthAreNamedNotLoaded) {
  std::vector<std::string> files;
  for (int i = 1; i <= 14; ++i) files.push_back("/m/" + std::to_string(i) + ".flac");
  files[1] = "/m/2.txt";
  LoadingEngine engine;
  StartupLoads loads(files);
  std::vector<std::string> boxes;
  const std::vector<std::string> calls = RunAll(loads, engine, &boxes);
  EXPECT_EQ(calls.size(), 2u * 12 + 1);
  EXPECT_EQ(calls[22], "SetCurrentTrack(12)");
  EXPECT_EQ(calls[23], "LoadFile(/m/12.flac)");
  EXPECT_EQ(boxes, (std::vector<std::string>{"AXO cannot load these files:\n\n"
                                             "/m/2.txt (no plug-in can open this file)\n\n"
                                             "Only F1 to F12 take files; these were not loaded:\n\n"
                                             "/m/13.flac\n/m/14.flac"}));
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
