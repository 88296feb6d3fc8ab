// AXO's JACK ports against a JACK server of the test's own: jackd with its dummy driver, which
// needs no sound card. Skipped, saying why, where jackd (Debian's jackd2) is missing or does not
// start.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/plugins/portaudio/portaudio_plugin_fixture.h"
#include "tests/support/jack_dummy_server.h"

namespace axo::portaudio {
namespace {

std::vector<std::string> Connections(jack_client_t* client, const std::string& port_name) {
  std::vector<std::string> names;
  jack_port_t* port = jack_port_by_name(client, port_name.c_str());
  const char** connected = port != nullptr ? jack_port_get_all_connections(client, port) : nullptr;
  for (int i = 0; connected != nullptr && connected[i] != nullptr; ++i)
    names.emplace_back(connected[i]);
  if (connected != nullptr) jack_free(connected);
  return names;
}

class JackPortsTest : public PortAudioPluginTest {
 protected:
  void SetUp() override {
    PortAudioPluginTest::SetUp();
    server_ = std::make_unique<axo::testing::JackDummyServer>();
    if (!server_->problem().empty()) GTEST_SKIP() << server_->problem();
    probe_ = server_->probe();
    host_.settings.audio_system = 1;
  }

  void TearDown() override {
    PortAudioPluginTest::TearDown();
    server_.reset();
  }

  std::unique_ptr<axo::testing::JackDummyServer> server_;
  jack_client_t* probe_ = nullptr;
};

TEST_F(JackPortsTest, FourNamedPortsOnlyTheMainPairConnected) {
  AudioStreamer* streamer = NewStreamer();
  ASSERT_TRUE(streamer->Open());
  streamer->Start(&PatternMix);
  ASSERT_TRUE(WaitForCalls(4));
  EXPECT_EQ(log_.channels, 4);
  EXPECT_EQ(Connections(probe_, "AXO:main_L"), std::vector<std::string>{"system:playback_1"});
  EXPECT_EQ(Connections(probe_, "AXO:main_R"), std::vector<std::string>{"system:playback_2"});
  for (const char* cue : {"AXO:cue_L", "AXO:cue_R"}) {
    EXPECT_NE(jack_port_by_name(probe_, cue), nullptr) << cue;
    EXPECT_EQ(Connections(probe_, cue), std::vector<std::string>{}) << cue;
  }
  streamer->Halt();
  const int halted = log_.calls;
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(log_.calls, halted) << "a mix call arrived after Halt returned";
  streamer->Close();
  EXPECT_EQ(jack_port_by_name(probe_, "AXO:main_L"), nullptr);
  EXPECT_EQ(log_.bad_arguments, 0);
}

TEST_F(JackPortsTest, AServerAtAnotherRateIsRefused) {
  host_.settings.sample_rate = 48000.0;
  EXPECT_FALSE(NewStreamer()->Open());
  EXPECT_EQ(jack_port_by_name(probe_, "AXO:main_L"), nullptr);
  EXPECT_EQ(host_.notices, std::vector<std::string>{"The JACK output did not open: the JACK server "
                                                    "runs at 44100 Hz, AXO at 48000 Hz."});
}

// A server that dies while AXO plays: the host hears of it (it had stopped playing without a
// word), and once a server runs again the same streamer opens and plays anew.
TEST_F(JackPortsTest, AServerThatDiesIsReportedAndTheOutputOpensAgain) {
  AudioStreamer* streamer = NewStreamer();
  ASSERT_TRUE(streamer->Open());
  streamer->Start(&PatternMix);
  ASSERT_TRUE(WaitForCalls(4));
  probe_ = nullptr;
  server_.reset();
  const auto deadline = Clock::now() + 10s;
  while (host_.OutputLosses().empty() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  const std::vector<std::string> losses = host_.OutputLosses();
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0].rfind("the JACK server stopped", 0), 0u) << losses[0];

  streamer->Halt();
  streamer->Close();
  server_ = std::make_unique<axo::testing::JackDummyServer>();
  ASSERT_EQ(server_->problem(), "");
  probe_ = server_->probe();
  ASSERT_TRUE(streamer->Open());
  const int before = log_.calls;
  streamer->Start(&PatternMix);
  EXPECT_TRUE(WaitForCalls(before + 4));
  streamer->Halt();
  streamer->Close();
  EXPECT_EQ(host_.OutputLosses().size(), 1u);
}

}  // namespace
}  // namespace axo::portaudio
