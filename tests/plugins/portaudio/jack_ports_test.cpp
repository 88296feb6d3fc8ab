// AXO's JACK ports against a JACK server of the test's own: jackd with its dummy driver, which
// needs no sound card. Skipped, saying why, where jackd (Debian's jackd2) is missing or does not
// start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/plugins/portaudio/portaudio_plugin_fixture.h"

extern char** environ;

namespace axo::portaudio {
namespace {

constexpr const char* kJackd = "/usr/bin/jackd";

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
    if (!std::filesystem::exists(kJackd))
      GTEST_SKIP() << kJackd << " is missing (Debian package jackd2)";
    const std::string server = "axo-test-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    StartServer(server);
    // The probe's attempts while the server comes up would each print a complaint.
    jack_set_error_function([](const char*) {});
    for (int attempt = 0; attempt < 100 && probe_ == nullptr; ++attempt) {
      std::this_thread::sleep_for(50ms);
      probe_ = jack_client_open("axo-test-probe", JackNoStartServer, nullptr);
    }
    if (probe_ == nullptr) GTEST_SKIP() << "jackd -d dummy did not start on this machine";
    host_.settings.audio_system = 1;
  }

  void TearDown() override {
    PortAudioPluginTest::TearDown();
    if (probe_ != nullptr) jack_client_close(probe_);
    jack_set_error_function(nullptr);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  // No shell; the server's chatter goes to /dev/null.
  void StartServer(const std::string& name) {
    std::vector<std::string> args = {kJackd, "--no-realtime", "-n", name, "-d", "dummy",
                                     "-r",   "44100",         "-p", "256"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&server_, kJackd, &actions, nullptr, argv.data(), environ) != 0) server_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }

  pid_t server_ = 0;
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
}

}  // namespace
}  // namespace axo::portaudio
