// MIDI messages through the MIDI thread into a running render system, as the player wires them:
// how long from a message's arrival until RenderSystem::Run has carried its command out (the
// render thread then renders with it), that none is lost at a thousand a second, and the master
// section's controls with soft-takeover against its own settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "midi/controller_hub.h"
#include "midi/deck_actions.h"
#include "platform/thread_priority.h"
#include "tests/engine/eventually.h"
#include "tests/engine/test_engine.h"
#include "tests/midi/fake_ports.h"
#include "tests/midi/parsed_mapping.h"
#include "tests/midi/render_system_decks.h"

namespace axo::midi {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRules = R"({"port": "*", "rules": [
  {"note": 36, "command": "play"},
  {"note": 37, "command": "pause"},
  {"cc": 7, "lsb": 39, "control": "volume"},
  {"cc": 16, "control": "jog", "encoding": "twos-complement", "seconds": 1},
  {"cc": 17, "control": "library-scroll", "encoding": "offset"},
  {"note": 40, "command": "library-load"},
  {"note": 44, "command": "hotcue", "argument": "3"},
  {"cc": 14, "control": "master-gain", "takeover": true},
  {"cc": 15, "lsb": 47, "control": "crossfader"},
  {"note": 45, "command": "crossfader-step-b"}
]})";

class EnginePathTest : public ::testing::Test {
 protected:
  static EngineSettings Settings() {
    EngineSettings settings = test::TestSettings();
    settings.sample_rate = 44100;
    settings.render_sleep_ms = 20;  // the player's default render_system_sleepstep
    settings.render_priority = 15;  // render_system_priority "time_critical"
    return settings;
  }

  EnginePathTest() {
    engine_->set_thread_priority = ApplyThreadPriorityLevel;
    test::SourceScript script;
    script.samples.assign(44100 * 2 * 30, 0.25);  // 30 s
    EXPECT_TRUE(engine_->Load(1, script));
    HubSettings hub;
    hub.inputs = {"Pad"};
    hub.mappings.push_back(ParsedMapping(kRules));
    hub_ =
        std::make_unique<ControllerHub>(ports_, std::move(hub), sink_, [](const std::string&) {});
    ports_.Add("Pad");
    engine_->render->StartThreads();
    hub_->Start();
    EXPECT_TRUE(test::Eventually([&] { return hub_->Stats().open_inputs == 1; }));
  }
  ~EnginePathTest() override {
    hub_->Stop();
    engine_->render->StopThreads();
  }
  void Send(std::vector<uint8_t> bytes) { ASSERT_TRUE(ports_.Send("Pad", std::move(bytes))); }

  FakePorts ports_;
  std::unique_ptr<test::TestEngine> engine_ = std::make_unique<test::TestEngine>(Settings());
  RenderSystemDecks decks_{*engine_->render};
  LibraryMotion library_;
  DeckActionSink sink_{decks_, library_};
  std::unique_ptr<ControllerHub> hub_;
};

TEST_F(EnginePathTest, NotesAndFadersDriveTheDeckWithinTwoMilliseconds) {
  Send({0x90, 0x24, 0x7f});
  ASSERT_TRUE(test::Eventually([&] { return engine_->Snapshot(1).queued_frames > 0; }));
  // A thousand fader moves a second for a second, on a playing deck the render thread renders,
  // from a thread of a port thread's priority.
  std::thread sender([&] {
    ApplyThreadPriorityLevel(15);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
      std::this_thread::sleep_until(start + 1ms * i);
      Send({0xb0, 0x07, static_cast<uint8_t>(i % 100)});
    }
    Send({0xb0, 0x07, 0x40});
  });
  sender.join();
  ASSERT_TRUE(test::Eventually([&] { return hub_->Stats().received == 1002; }));
  const HubStats stats = hub_->Stats();
  EXPECT_EQ(stats.dropped, 0u);
  std::printf(
      "MIDI arrival to RenderSystem::Run done: mean %.3f ms, max %.3f ms, %llu of %llu over 2 "
      "ms\n",
      stats.total_latency_ns / 1e6 / stats.received, stats.max_latency_ns / 1e6,
      static_cast<unsigned long long>(stats.late), static_cast<unsigned long long>(stats.received));
  // Within 2 ms but for the odd message whose command waited for a render pass the machine's
  // other work had held up (the render thread runs at normal priority by default).
  EXPECT_LE(stats.late, stats.received / 100);
  EXPECT_LT(stats.total_latency_ns / stats.received, 500'000);
  EXPECT_NEAR(engine_->Snapshot(1).volume_db, 40 * std::log10(0.5), 1e-9);

  Send({0x90, 0x25, 0x7f});
  ASSERT_TRUE(test::Eventually([&] { return engine_->Snapshot(1).paused; }));
  const double position = engine_->Snapshot(1).position_seconds;
  Send({0xb0, 0x10, 0x03});  // three ticks of a second each on the paused deck
  Send({0xb0, 0x10, 0x7f});  // and one back
  ASSERT_TRUE(test::Eventually([&] { return hub_->Stats().received == 1005; }));
  EXPECT_NEAR(engine_->Snapshot(1).position_seconds, position + 2, 0.01);
  Send({0x90, 0x2c, 0x7f});  // hot cue 3 set where the deck is
  ASSERT_TRUE(test::Eventually([&] { return engine_->Snapshot(1).hot_cue_seconds[2] >= 0; }));
  EXPECT_NEAR(engine_->Snapshot(1).hot_cue_seconds[2], position + 2, 0.01);
  // Its LED would light; another cue's and the loop's would not.
  EXPECT_TRUE(sink_.State({DeckState::kHotCueSet, 3}, 1));
  EXPECT_FALSE(sink_.State({DeckState::kHotCueSet, 4}, 1));
  EXPECT_FALSE(sink_.State({DeckState::kLooping}, 1));
  EXPECT_FALSE(sink_.State({DeckState::kSynced}, 1));

  // The library's scroll adds up for the window's next refresh; its load waits there too.
  Send({0xb0, 0x11, 0x43});
  Send({0xb0, 0x11, 0x3f});
  Send({0x90, 0x28, 0x7f});
  ASSERT_TRUE(test::Eventually([&] { return hub_->Stats().received == 1009; }));
  EXPECT_EQ(library_.TakeTicks(), 2);
  EXPECT_TRUE(library_.TakeLoad());
  EXPECT_EQ(library_.TakeTicks(), 0);
  EXPECT_FALSE(library_.TakeLoad());
}

TEST_F(EnginePathTest, MasterGainAndCrossfaderReachTheMasterSection) {
  RenderSystem& render = *engine_->render;
  render.Run({TrackAction::kSetMasterGain, kMaxMasterGainDb});  // as a key left it
  Send({0xb0, 0x0e, 0x00});  // the knob waits below the gain, past the centre too
  Send({0xb0, 0x0e, 0x60});
  ASSERT_TRUE(test::Eventually([&] { return hub_->Stats().received == 2; }));
  EXPECT_DOUBLE_EQ(render.PeekMasterSnapshot().gain_db, kMaxMasterGainDb);
  Send({0xb0, 0x0e, 0x7f});  // reaches it
  Send({0xb0, 0x0e, 0x00});  // and moves it
  Send({0xb0, 0x0f, 0x00});
  Send({0xb0, 0x2f, 0x00});
  ASSERT_TRUE(test::Eventually([&] { return hub_->Stats().received == 6; }));
  EXPECT_DOUBLE_EQ(render.PeekMasterSnapshot().gain_db, kMinMasterGainDb);
  EXPECT_DOUBLE_EQ(render.PeekMasterSnapshot().crossfader, -1.0);
  // Without a current deck the master section still follows.
  render.SetCurrentTrack(0);
  Send({0xb0, 0x0f, 0x40});
  Send({0xb0, 0x0e, 0x40});
  ASSERT_TRUE(test::Eventually([&] { return hub_->Stats().received == 8; }));
  EXPECT_DOUBLE_EQ(render.PeekMasterSnapshot().crossfader, 0.0);
  EXPECT_DOUBLE_EQ(render.PeekMasterSnapshot().gain_db, 0.0);
  Send({0x90, 0x2d, 0x7f});  // and its commands' buttons
  ASSERT_TRUE(test::Eventually([&] { return hub_->Stats().received == 9; }));
  EXPECT_DOUBLE_EQ(render.PeekMasterSnapshot().crossfader, MasterControls::kCrossfaderStep);
}

}  // namespace
}  // namespace axo::midi
