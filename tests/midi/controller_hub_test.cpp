#include "midi/controller_hub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/process_stats.h"
#include "platform/thread_priority.h"
#include "tests/engine/eventually.h"
#include "tests/midi/fake_ports.h"
#include "tests/midi/parsed_mapping.h"

namespace axo::midi {
namespace {

using namespace std::chrono_literals;
using test::Eventually;

constexpr const char* kRules = R"({"port": "Pad*", "rules": [
  {"note": 36, "command": "play", "led": {"state": "playing", "on": "90 24 7f", "off": "90 24 00"}},
  {"cc": 7, "control": "volume"}
]})";

// Counts what arrives; deck 1 plays once "play" came.
class CountingSink : public ActionSink {
 public:
  int CurrentDeck() override { return 1; }
  void Apply(const Action& action) override {
    if (action.kind == ActionKind::kCommand) playing = true;
    applied.fetch_add(1);
  }
  bool State(const Led&, int deck) override { return playing && deck == 1; }
  double ControlValue(const ContinuousControl&, int) override { return 0; }

  std::atomic<int> applied{0};
  std::atomic<bool> playing{false};
};

class ControllerHubTest : public testing::Test {
 protected:
  ControllerHubTest() {
    HubSettings settings;
    settings.inputs = {"pad*"};
    settings.mappings.push_back(ParsedMapping(kRules));
    hub_ = std::make_unique<ControllerHub>(ports_, std::move(settings), sink_,
                                           [this](const std::string& note) {
                                             std::lock_guard lock(notes_lock_);
                                             notes_.push_back(note);
                                           });
  }
  std::vector<std::string> Notes() {
    std::lock_guard lock(notes_lock_);
    return notes_;
  }
  // Sends `count` volume CCs to "Pad 1" at `per_second`, a millisecond's share at a time, from a
  // thread of its own, of a port thread's high priority.
  void SendVolumes(int count, int per_second) {
    std::thread sender([&] {
      ApplyThreadPriorityLevel(15);
      const auto start = std::chrono::steady_clock::now();
      const int per_millisecond = std::max(1, per_second / 1000);
      for (int i = 0; i < count; ++i) {
        if (i % per_millisecond == 0)
          std::this_thread::sleep_until(start + 1ms * (i / per_millisecond));
        ports_.Send("Pad 1", {0xb0, 0x07, static_cast<uint8_t>(i % 128)});
      }
    });
    sender.join();
  }

  FakePorts ports_;
  CountingSink sink_;
  std::mutex notes_lock_;
  std::vector<std::string> notes_;
  std::unique_ptr<ControllerHub> hub_;
};

TEST_F(ControllerHubTest, PicksUpAPortThatAppearsAndDropsOneThatVanishes) {
  ports_.Add("Keys");  // not enabled
  hub_->Start();
  const auto plugged = std::chrono::steady_clock::now();
  ports_.Add("Pad 1");
  ASSERT_TRUE(Eventually([&] { return hub_->Stats().open_inputs == 1; }));
  EXPECT_LT(std::chrono::steady_clock::now() - plugged, 2s);
  EXPECT_EQ(ports_.open_count(), 1);

  ASSERT_TRUE(Eventually([&] { return ports_.Sent("Pad 1").size() == 1; }));
  EXPECT_EQ(ports_.Sent("Pad 1")[0], (std::vector<uint8_t>{0x90, 0x24, 0x00}));
  ASSERT_TRUE(ports_.Send("Pad 1", {0x90, 0x24, 0x7f}));
  ASSERT_TRUE(Eventually([&] { return sink_.applied == 1; }));
  // The LED follows the deck that now plays.
  ASSERT_TRUE(Eventually([&] { return ports_.Sent("Pad 1").size() == 2; }));
  EXPECT_EQ(ports_.Sent("Pad 1")[1], (std::vector<uint8_t>{0x90, 0x24, 0x7f}));
  const std::vector<ReceivedMessage> recent = hub_->Recent();
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].port, "Pad 1");
  EXPECT_TRUE(recent[0].mapped);

  ports_.Remove("Pad 1");
  ASSERT_TRUE(Eventually([&] { return hub_->Stats().open_inputs == 0; }));
  EXPECT_EQ(ports_.open_count(), 0);
  EXPECT_EQ(Notes(), std::vector<std::string>{
                         "MIDI input Pad 1 went away; it is used again when it comes back"});
  ports_.Add("Pad 1");
  EXPECT_TRUE(Eventually([&] { return hub_->Stats().open_inputs == 1; }));
}

TEST_F(ControllerHubTest, LosesNoMessageAtAThousandASecond) {
  ports_.Add("Pad 1");
  hub_->Start();
  ASSERT_TRUE(Eventually([&] { return hub_->Stats().open_inputs == 1; }));
  SendVolumes(1000, 1000);
  ASSERT_TRUE(Eventually([&] { return sink_.applied == 1000; }));
  hub_->Stop();
  const HubStats stats = hub_->Stats();
  EXPECT_EQ(stats.received, 1000u);
  EXPECT_EQ(stats.dropped, 0u);
  // The hub's own share of the way from the port to the engine, but for the odd message the
  // machine's other work held up.
  EXPECT_LE(stats.late, stats.received / 100);
}

TEST_F(ControllerHubTest, AFloodNeitherBlocksReadersNorGrowsMemory) {
  ports_.Add("Pad 1");
  hub_->Start();
  ASSERT_TRUE(Eventually([&] { return hub_->Stats().open_inputs == 1; }));
  const uint64_t resident_before = ProcessResidentBytes();
  std::atomic<bool> flooding{true};
  std::chrono::nanoseconds longest_read{0};
  std::thread reader([&] {  // the learn window's timer
    while (flooding) {
      const auto start = std::chrono::steady_clock::now();
      hub_->Recent();
      hub_->Stats();
      longest_read = std::max(longest_read, std::chrono::steady_clock::now() - start);
      std::this_thread::sleep_for(10ms);
    }
  });
  SendVolumes(100'000, 100'000);
  flooding = false;
  reader.join();
  hub_->Stop();
  const HubStats stats = hub_->Stats();
  const int64_t growth = static_cast<int64_t>(ProcessResidentBytes() - resident_before);
  std::printf(
      "flood of 100000 in 1 s: %llu taken, %llu dropped, longest read %.3f ms, resident "
      "%+lld KB\n",
      static_cast<unsigned long long>(stats.received),
      static_cast<unsigned long long>(stats.dropped), longest_read.count() / 1e6,
      static_cast<long long>(growth / 1024));
  EXPECT_EQ(stats.received + stats.dropped, 100'000u);
  EXPECT_EQ(hub_->Recent().size(), ControllerHub::kRecentCount);
  EXPECT_LT(longest_read, 20ms);
  EXPECT_LT(growth, 4 << 20);
}

}  // namespace
}  // namespace axo::midi
