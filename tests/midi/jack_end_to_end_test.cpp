// The player's MIDI controllers against a JACK server the test starts (jackd's dummy driver) and
// a JACK MIDI client the test runs (jack_midi_client.cpp): the client's notes and CCs reach AXO's
// input port through RtMidi and drive a render system, and the LED messages AXO sends come back
// to the client's input port. Skipped, saying why, where jackd is missing or does not start.
#include <gtest/gtest.h>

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
#include "tests/midi/render_system_decks.h"
#include "tests/support/jack_dummy_server.h"
#include "tests/support/midi_client_process.h"

namespace axo {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMapping = R"({"port": "axo-e2e:out", "output": "axo-e2e:in", "rules": [
  {"note": 36, "command": "play", "led": {"state": "playing", "on": "90 24 7f", "off": "90 24 00"}},
  {"note": 37, "command": "pause"},
  {"cc": 7, "control": "volume"}
]})";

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
  RenderSystemDecks decks(*engine.render);
  MidiControllers controllers(settings, decks);

  // The controller comes after AXO: it is picked up, both ways, within 2 s; the LED first shows
  // the deck that does not play.
  auto client = std::make_unique<testing::MidiClientProcess>(AXO_JACK_MIDI_CLIENT, "axo-e2e");
  ASSERT_EQ(client->NextLine(), "ready");
  const auto plugged = std::chrono::steady_clock::now();
  EXPECT_EQ(client->NextLine(), "90 24 00");
  EXPECT_LT(std::chrono::steady_clock::now() - plugged, 2s);
  ASSERT_TRUE(client->Send("90 24 7f"));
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
