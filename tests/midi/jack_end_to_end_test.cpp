// The player's MIDI controllers against a JACK server the test starts (jackd's dummy driver) and
// a JACK MIDI client the test runs (jack_midi_client.cpp): the client's notes and CCs reach AXO's
// input port through RtMidi and drive a render system, and the LED messages AXO sends come back
// to the client's input port. Skipped, saying why, where jackd is missing or does not start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/midi_controllers.h"
#include "tests/engine/eventually.h"
#include "tests/engine/test_engine.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/jack_dummy_server.h"

extern char** environ;

namespace axo {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMapping = R"({"port": "axo-e2e:out", "output": "axo-e2e:in", "rules": [
  {"note": 36, "command": "play", "led": {"state": "playing", "on": "90 24 7f", "off": "90 24 00"}},
  {"note": 37, "command": "pause"},
  {"cc": 7, "control": "volume"}
]})";

// The JACK MIDI client as a child process: lines to its stdin, lines from its stdout.
class MidiClient {
 public:
  MidiClient() {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
      posix_spawn_file_actions_addclose(&actions, fd);
    char* argv[] = {const_cast<char*>(AXO_JACK_MIDI_CLIENT), const_cast<char*>("axo-e2e"), nullptr};
    if (posix_spawn(&pid_, AXO_JACK_MIDI_CLIENT, &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
  }
  ~MidiClient() {
    close(in_);  // the client ends at the end of its input
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    close(out_);
  }

  void Send(const std::string& hex) {
    const std::string line = hex + "\n";
    ASSERT_EQ(write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  // The next line the client prints, "" after 10 s without one.
  std::string NextLine() {
    for (;;) {
      const size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      pollfd ready{out_, POLLIN, 0};
      char buffer[256];
      if (poll(&ready, 1, 10000) <= 0) return "";
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return "";
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = 0;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

TEST(JackEndToEndTest, NotesAndCcsDriveTheDecksAndTheLedsFollow) {
  testing::JackDummyServer server;
  if (!server.problem().empty()) GTEST_SKIP() << server.problem();
  test::TestEngine engine;
  test::SourceScript script;
  script.samples.assign(1000 * 2 * 10, 0.25);
  ASSERT_TRUE(engine.Load(1, script));
  fixtures::TempDir data;
  std::filesystem::create_directory(data.File("controllers"));
  fixtures::WriteTextFile(data.File("controllers/e2e.json"), kMapping);
  MidiSettings settings;
  settings.inputs = {"axo-e2e:*"};
  settings.jack = true;
  settings.own_mappings = data.File("controllers/");
  MidiControllers controllers(settings, *engine.render);

  // The controller comes after AXO: it is picked up, both ways, within 2 s; the LED first shows
  // the deck that does not play.
  auto client = std::make_unique<MidiClient>();
  ASSERT_EQ(client->NextLine(), "ready");
  const auto plugged = std::chrono::steady_clock::now();
  EXPECT_EQ(client->NextLine(), "90 24 00");
  EXPECT_LT(std::chrono::steady_clock::now() - plugged, 2s);
  client->Send("90 24 7f");
  EXPECT_EQ(client->NextLine(), "90 24 7f");
  EXPECT_TRUE(engine.Snapshot(1).playing);
  client->Send("b0 07 40");
  EXPECT_TRUE(test::Eventually([&] { return engine.Snapshot(1).volume_db < -11; }));
  EXPECT_NEAR(engine.Snapshot(1).volume_db, 40 * std::log10(0.5), 1e-9);
  client->Send("90 25 7f");
  EXPECT_EQ(client->NextLine(), "90 24 00");  // paused: the playing LED goes out
  EXPECT_TRUE(engine.Snapshot(1).paused);
  const std::vector<midi::ReceivedMessage> recent = controllers.Recent();
  ASSERT_EQ(recent.size(), 3u);
  EXPECT_EQ(recent[0].port, "axo-e2e:out");

  // Unplugged: let go with a note.
  client.reset();
  EXPECT_TRUE(test::Eventually([&] { return !controllers.Notes().empty(); }));
  EXPECT_EQ(controllers.Notes(),
            std::vector<std::string>{
                "MIDI input axo-e2e:out went away; it is used again when it comes back"});
}

}  // namespace
}  // namespace axo
