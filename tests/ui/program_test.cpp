// The real program on the offscreen platform: start-up with the FLAC plug-in and the headless
// output, three tracks loaded through the keyboard, one played to its end, Ctrl+Q, and the audio
// that came out compared with the file's samples; a set recorded and compared with what played.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "analysis/analysis_store.h"
#include "engine/mix_ring.h"
#include "platform/wav_file.h"
#include "tests/analysis/synthetic_music.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/library/library_fixtures.h"
#include "tests/plugins/sndfile/sndfile_fixture.h"
#include "tests/support/jack_dummy_server.h"
#include "tests/support/midi_client_process.h"
#include "tests/ui/program_script.h"
#include "ui/library_window.h"
#include "ui/load_progress_dialog.h"
#include "ui/main_layout.h"
#include "ui/track_panel.h"

namespace axo::ui {
namespace {

namespace fs = std::filesystem;

using testing::QueuedFileChooser;

TEST(ProgramTest, LoadPlayAndExitThroughTheKeyboard) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  const auto first = Fixture("First Light", "Test Tones", 2.0, fixtures::FixtureSignal::kSine, 0.5);
  const auto second =
      Fixture("Static Field", "Noise Makers", 5.0, fixtures::FixtureSignal::kNoise, 0.3);
  const auto third =
      Fixture("Long Hiss", "Noise Makers", 9.0, fixtures::FixtureSignal::kNoise, 0.6);
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("first.flac"), first));
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("second.flac"), second));
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("third.flac"), third));
  const std::string wav = dir.File("out.wav");
  setenv("AXO_TEST_OUTPUT_WAV", wav.c_str(), 1);
  setenv("AXO_TEST_OUTPUT_PACE", "2", 1);

  QueuedFileChooser chooser;
  chooser.paths = {dir.File("first.flac"), dir.File("second.flac"), dir.File("third.flac")};
  QPointer<MainWindow> window;
  RecordingMessageBoxes boxes;
  Script script;
  QElapsedTimer clock;
  bool saw_playing = false;

  auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.data(), static_cast<Qt::Key>(k), modifiers);
  };
  auto panel = [&](int k) { return window->panels()[k - 1]; };
  auto loaded = [&](int k, const char* title) {
    window->RefreshTick();
    return !window->load_dialog() && panel(k)->label_text(kL2Title) == title;
  };
  for (int k = 1; k <= 3; ++k) {
    const char* title = k == 1 ? "First Light" : k == 2 ? "Static Field" : "Long Hiss";
    script.Add(
        [&, k] { return key(Qt::Key_F1 + k - 1), key(Qt::Key_A, Qt::ControlModifier), true; });
    script.Add([&, k, title] { return loaded(k, title); });
  }
  script.Add([&] { return key(Qt::Key_F1), key(Qt::Key_V), true; });
  script.Add([&] {
    window->RefreshTick();
    if (!panel(1)->button_checked(kPlayButton) || panel(1)->label_text(kL4Time).startsWith("0:00."))
      return false;
    saw_playing = true;
    QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
    window->grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/main_window.png"));
    return true;
  });
  script.Add([&] {
    window->RefreshTick();
    return !panel(1)->button_checked(kPlayButton);  // the track played to its end and stopped
  });
  script.Add([&] { return key(Qt::Key_Q, Qt::ControlModifier), true; });

  // A safety net: a script that hangs ends the program instead of the test run.
  QTimer::singleShot(60000, qApp, [&] {
    if (window) window->Destroy();
  });
  EXPECT_EQ(testing::RunProgram(program + "/", chooser, boxes, window,
                                [&] {
                                  clock.start();
                                  script.Start();
                                }),
            0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  unsetenv("AXO_TEST_OUTPUT_PACE");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(saw_playing);
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().caption;
  EXPECT_TRUE(window.isNull());

  // The output holds silence, then exactly the first file's samples, then silence.
  WavData out;
  ASSERT_TRUE(ReadWavFile(wav, &out));
  ASSERT_EQ(out.channels, 2);
  EXPECT_EQ(out.sample_rate, 44100);
  const std::vector<int32_t> samples = fixtures::FixtureSamples(first);
  const size_t frames = samples.size() / 2;
  size_t onset = 0;
  while (onset < out.frames() && out.samples[2 * onset] == 0.0 && out.samples[2 * onset + 1] == 0.0)
    ++onset;
  size_t lead = 0;
  while (lead < frames && samples[2 * lead] == 0 && samples[2 * lead + 1] == 0) ++lead;
  ASSERT_GE(onset, lead);
  const size_t start = onset - lead;
  ASSERT_GE(out.frames(), start + frames);
  size_t mismatches = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (out.samples[2 * start + i] != samples[i] / 32768.0) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0u);
  for (size_t i = 2 * (start + frames); i < out.samples.size(); ++i)
    ASSERT_EQ(out.samples[i], 0.0) << i;
}

// Files named at start load into F1, F2, ... in order through the normal load path once the window
// shows; the one that no plug-in opens takes no track (the next file gets it) and is named in one
// box.
TEST(ProgramTest, FilesFromTheCommandLineLoadIntoTheirTracks) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      dir.File("first.flac"),
      Fixture("First Light", "Test Tones", 1.0, fixtures::FixtureSignal::kSine, 0.5)));
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      dir.File("third.flac"),
      Fixture("Long Hiss", "Noise Makers", 1.0, fixtures::FixtureSignal::kNoise, 0.3)));
  ASSERT_TRUE(fixtures::WriteTextFile(dir.File("notes.txt"), "not audio"));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);

  QPointer<MainWindow> window;
  RecordingMessageBoxes boxes;
  bool empty_when_shown = false;
  std::vector<QString> titles;
  Script script;
  auto title = [&](int k) { return window->panels()[k - 1]->label_text(kL2Title); };
  script.Add([&] { return empty_when_shown = window->isVisible() && title(1).isEmpty(), true; });
  script.Add([&] {
    window->RefreshTick();
    return !window->load_dialog() && !boxes.boxes.empty();
  });
  script.Add([&] {
    titles = {title(1), title(2), title(3), title(4)};
    return window->Destroy(), true;
  });

  RecordingMessageBoxes startup_boxes;
  EXPECT_EQ(
      RunScriptWithFiles(program, window, script,
                         {dir.File("first.flac"), dir.File("notes.txt"), dir.File("third.flac")},
                         startup_boxes, boxes),
      0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(startup_boxes.boxes.empty());
  EXPECT_TRUE(empty_when_shown);
  EXPECT_EQ(titles, (std::vector<QString>{"First Light", "Long Hiss", "", ""}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Load files");
  EXPECT_EQ(boxes.boxes[0].text, "AXO cannot load these files:\n\n" + dir.File("notes.txt") +
                                     " (no plug-in can open this file)");
}

// A drum loop with chords in C major at `bpm` (128 unless given), as a WAV file.
void WriteMusic(const std::string& path, double bpm = 128.0) {
  const std::vector<double> music = analysis::test::Mixed(
      analysis::test::DrumLoop(bpm, 0.0, 20.0),
      analysis::test::Chords(0, {{0, false}, {5, false}, {7, false}, {0, false}}, 20.0, 1.875));
  WavWriter wav;
  ASSERT_TRUE(wav.Open(path, 44100, 2, WavFormat::kInt16));
  ASSERT_TRUE(wav.Write(music.data(), music.size() / 2));
  ASSERT_TRUE(wav.Close());
}

// A loaded track shows its tempo and key once the analysis has run beside it, the tempo as the
// deck plays it too; analysis.db keeps them, and the next start shows them from there.
TEST(ProgramTest, ALoadedTrackShowsItsTempoAndKey) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  WriteMusic(dir.File("groove.wav"));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);
  QPointer<MainWindow> window;
  std::vector<QString> shown;
  for (int run = 0; run < 2; ++run) {
    RecordingMessageBoxes startup_boxes, boxes;
    Script script;
    auto tempo_key = [&] { return window->panels()[0]->label_text(kL7TempoKey); };
    script.Add([&] {
      window->RefreshTick();
      return !window->load_dialog() && !tempo_key().isEmpty();
    });
    script.Add([&] {
      shown.push_back(tempo_key());
      // The tempo a step up: 0.1 by default.
      QTest::keyClick(window.data(), Qt::Key_R);
      window->RefreshTick();
      shown.push_back(tempo_key());
      if (run == 0) {
        QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
        window->grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/main_window_tempo_key.png"));
      }
      return window->Destroy(), true;
    });
    EXPECT_EQ(
        RunScriptWithFiles(program, window, script, {dir.File("groove.wav")}, startup_boxes, boxes),
        0);
    EXPECT_TRUE(script.finished()) << "run " << run << " stopped at step " << script.step();
    EXPECT_TRUE(startup_boxes.boxes.empty());
  }
  unsetenv("AXO_TEST_OUTPUT_WAV");
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], QString::fromUtf8("128.0 BPM \u00b7 C major 8B"));
  EXPECT_TRUE(shown[1].startsWith("140.8 BPM (128.0)")) << shown[1].toStdString();
  EXPECT_EQ(shown[2], shown[0]);
  analysis::AnalysisStore store;
  std::string message;
  ASSERT_EQ(store.Open(program + "/portable/analysis.db", &message),
            analysis::AnalysisStore::OpenResult::kOpened);
  const auto identity = analysis::IdentifyFile(dir.File("groove.wav"));
  ASSERT_TRUE(identity);
  EXPECT_TRUE(store.FindAnalysis(*identity));
  EXPECT_TRUE(store.FindLoudness(*identity));
}

// Two tracks matched on the keyboard: F1 plays at 128 BPM, F2 (124 BPM by the analysis) starts
// and L syncs it; its panel shows the leader's tempo and the change in percent, and its status
// line SYNC.
TEST(ProgramTest, TwoTracksAreMatchedOnTheKeyboard) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  WriteMusic(dir.File("leader.wav"), 128.0);
  WriteMusic(dir.File("follower.wav"), 124.0);
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);
  QPointer<MainWindow> window;
  RecordingMessageBoxes startup_boxes, boxes;
  Script script;
  QString synced_line, synced_status;
  auto panel = [&](int k) { return window->panels()[k - 1]; };
  auto key = [&](Qt::Key k) { QTest::keyClick(window.data(), k); };
  script.Add([&] {
    window->RefreshTick();
    return !window->load_dialog() && !panel(1)->label_text(kL7TempoKey).isEmpty() &&
           !panel(2)->label_text(kL7TempoKey).isEmpty();
  });
  script.Add([&] { return key(Qt::Key_F1), key(Qt::Key_V), true; });
  script.Add([&] {
    window->RefreshTick();
    if (panel(1)->label_text(kL4Time).startsWith("0:00.")) return false;
    return key(Qt::Key_F2), key(Qt::Key_V), key(Qt::Key_L), true;
  });
  script.Add([&] {
    window->RefreshTick();
    synced_line = panel(2)->label_text(kL7TempoKey);
    synced_status = panel(2)->label_text(kL5Status);
    if (!synced_status.startsWith("SYNC, ") || panel(2)->label_text(kL4Time).startsWith("0:00."))
      return false;
    QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
    window->grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/main_window_synced.png"));
    return key(Qt::Key_B), key(Qt::Key_F1), key(Qt::Key_B), window->Destroy(), true;
  });
  EXPECT_EQ(
      RunScriptWithFiles(program, window, script,
                         {dir.File("leader.wav"), dir.File("follower.wav")}, startup_boxes, boxes),
      0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(startup_boxes.boxes.empty());
  // The leader's tempo to 0.1 BPM; the change as the analysis's 124 gives it.
  EXPECT_TRUE(synced_line.startsWith("128.0 BPM (124.0)")) << synced_line.toStdString();
  EXPECT_TRUE(synced_line.contains(" +3.2")) << synced_line.toStdString();
  EXPECT_TRUE(synced_line.endsWith(QString::fromUtf8(" % \u00b7 C major 8B")))
      << synced_line.toStdString();
  EXPECT_TRUE(synced_status.startsWith("SYNC, VOL: 0.00 dB, PS: 1.00, TS: 1.03"))
      << synced_status.toStdString();
}

// WAV, AIFF, Ogg Vorbis and Opus files load into their tracks with their tags, as FLAC files do.
// A MIDI controller in the real program: with audio_system 1 its JACK port (a JACK MIDI client of
// the test's own on a jackd the test starts) is opened, a note plays F1 as the V key would, and the
// LED message follows the deck. Skipped where jackd does not start.
TEST(ProgramTest, AMidiControllerPlaysTheCurrentTrack) {
  axo::testing::JackDummyServer server;
  if (!server.problem().empty()) GTEST_SKIP() << server.problem();
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  fs::create_directories(program + "/portable/controllers");
  ASSERT_TRUE(fixtures::WriteTextFile(program + "/portable/preferences.txt",
                                      R"({"audio_system": 1, "midi_inputs": ["axo-e2e:*"]})"));
  ASSERT_TRUE(fixtures::WriteTextFile(program + "/portable/controllers/e2e.json", R"({
      "port": "axo-e2e:out", "output": "axo-e2e:in", "rules": [{"note": 36, "command": "play",
      "led": {"state": "playing", "on": "90 24 7f", "off": "90 24 00"}}]})"));
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      dir.File("first.flac"),
      Fixture("First Light", "Test Tones", 3.0, fixtures::FixtureSignal::kSine, 0.5)));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);
  axo::testing::MidiClientProcess client(AXO_JACK_MIDI_CLIENT, "axo-e2e");
  ASSERT_EQ(client.NextLine(), "ready");

  QPointer<MainWindow> window;
  RecordingMessageBoxes boxes;
  std::vector<std::string> leds;
  Script script;
  auto panel = [&] { return window->panels()[0]; };
  script.Add([&] {
    window->RefreshTick();
    return !window->load_dialog() && panel()->label_text(kL2Title) == "First Light";
  });
  // The MIDI thread runs on its own: waiting for the client here holds only the window.
  script.Add([&] { return leds.push_back(client.NextLine()), client.Send("90 24 7f"), true; });
  script.Add([&] {
    window->RefreshTick();
    return panel()->button_checked(kPlayButton);
  });
  script.Add([&] { return leds.push_back(client.NextLine()), window->Destroy(), true; });

  RecordingMessageBoxes startup_boxes;
  EXPECT_EQ(
      RunScriptWithFiles(program, window, script, {dir.File("first.flac")}, startup_boxes, boxes),
      0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(startup_boxes.boxes.empty());
  EXPECT_EQ(leds, (std::vector<std::string>{"90 24 00", "90 24 7f"}));
}

TEST(ProgramTest, TheSndfileFormatsLoadLikeTheOthers) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  sndfile::testing::SoxFile source;
  source.seconds = 0.5;
  ASSERT_TRUE(source.Write(dir.File("source.wav")));
  const std::vector<std::pair<std::string, std::string>> files = {
      {"song.wav", "copy"}, {"song.aiff", "copy"}, {"song.ogg", "libvorbis"}};
  std::vector<std::string> paths;
  for (const auto& [name, codec] : files) {
    paths.push_back(dir.File(name));
    ASSERT_TRUE(sndfile::testing::CopyWithFfmpeg(dir.File("source.wav"), paths.back(),
                                                 {"title=Title of " + name}, codec));
  }
  paths.push_back(dir.File("song.opus"));
  ASSERT_TRUE(sndfile::testing::WriteOpus(paths.back(), 2, 0.5, {"TITLE=Title of song.opus"}));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);

  QPointer<MainWindow> window;
  RecordingMessageBoxes boxes;
  std::vector<QString> titles;
  Script script;
  auto title = [&](int k) { return window->panels()[k - 1]->label_text(kL2Title); };
  script.Add([&] {
    window->RefreshTick();
    return !window->load_dialog() && !title(4).isEmpty();
  });
  script.Add([&] {
    titles = {title(1), title(2), title(3), title(4)};
    return window->Destroy(), true;
  });
  RecordingMessageBoxes startup_boxes;
  EXPECT_EQ(RunScriptWithFiles(program, window, script, paths, startup_boxes, boxes), 0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(titles, (std::vector<QString>{"Title of song.wav", "Title of song.aiff",
                                          "Title of song.ogg", "Title of song.opus"}));
}

// A set played in the real program while it records: the FLAC holds exactly the stretch of what
// the output played from the start of the recording to its stop, every audible frame included.
TEST(ProgramTest, ARecordedSetEqualsWhatTheOutputPlayed) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  const auto first = Fixture("First Light", "Test Tones", 1.5, fixtures::FixtureSignal::kSine, 0.7);
  const auto second =
      Fixture("Static Field", "Noise Makers", 1.5, fixtures::FixtureSignal::kNoise, 0.6);
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("first.flac"), first));
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("second.flac"), second));
  const std::string wav = dir.File("out.wav");
  setenv("AXO_TEST_OUTPUT_WAV", wav.c_str(), 1);
  setenv("AXO_TEST_OUTPUT_PACE", "2", 1);

  QPointer<MainWindow> window;
  RecordingMessageBoxes boxes;
  Script script;
  QString shown_while_recording;
  auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.data(), static_cast<Qt::Key>(k), modifiers);
  };
  auto panel = [&](int k) { return window->panels()[k - 1]; };
  auto playing = [&](int k) { return panel(k)->button_checked(kPlayButton); };
  script.Add([&] {
    window->RefreshTick();
    return !window->load_dialog() && panel(2)->label_text(kL2Title) == "Static Field";
  });
  script.Add([&] { return key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier), true; });
  script.Add([&] { return key(Qt::Key_F1), key(Qt::Key_V), true; });
  script.Add([&] {  // the second track comes in while the first still plays
    window->RefreshTick();
    if (!playing(1) || panel(1)->label_text(kL4Time).startsWith("0:00.")) return false;
    return key(Qt::Key_F2), key(Qt::Key_V), true;
  });
  script.Add([&] {
    window->RefreshTick();
    if (!playing(2) || panel(2)->label_text(kL4Time).startsWith("0:00.")) return false;
    shown_while_recording = window->recording_indicator()->text();
    QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
    window->grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/main_window_recording.png"));
    return true;
  });
  script.Add([&] {
    window->RefreshTick();
    return !playing(1) && !playing(2);
  });
  script.Add([&] { return key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier), true; });
  script.Add([&] { return key(Qt::Key_Q, Qt::ControlModifier), true; });

  RecordingMessageBoxes startup_boxes;
  EXPECT_EQ(
      RunScriptWithFiles(program, window, script, {dir.File("first.flac"), dir.File("second.flac")},
                         startup_boxes, boxes),
      0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  unsetenv("AXO_TEST_OUTPUT_PACE");
  EXPECT_TRUE(startup_boxes.boxes.empty());
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
  EXPECT_TRUE(shown_while_recording.startsWith("REC 0:0")) << shown_while_recording.toStdString();

  std::vector<std::string> recordings;
  for (const auto& entry : fs::directory_iterator(program + "/portable/recordings"))
    recordings.push_back(entry.path());
  ASSERT_EQ(recordings.size(), 1u);
  EXPECT_TRUE(std::regex_match(fs::path(recordings[0]).filename().string(),
                               std::regex(R"(AXO \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.flac)")))
      << recordings[0];
  const fixtures::ReferenceDecode recorded = fixtures::DecodeFlacReference(recordings[0]);
  ASSERT_TRUE(recorded.ok);
  EXPECT_EQ(recorded.sample_rate, 44100u);
  EXPECT_EQ(recorded.total_samples, recorded.samples.size() / 2);
  WavData played;
  ASSERT_TRUE(ReadWavFile(wav, &played));
  ASSERT_EQ(played.channels, 2);

  // Line the two up by their first sound; then every recorded frame is the played one, and the
  // played sound lies wholly inside the recording.
  const auto first_sound = [](const auto& samples) {
    size_t i = 0;
    while (i < samples.size() && samples[i] == 0) ++i;
    return i / 2;
  };
  const size_t recorded_onset = first_sound(recorded.samples);
  const size_t played_onset = first_sound(played.samples);
  ASSERT_LT(recorded_onset, recorded.samples.size() / 2);
  ASSERT_GE(played_onset, recorded_onset);
  const size_t offset = played_onset - recorded_onset;
  const size_t frames = recorded.samples.size() / 2;
  ASSERT_LE(offset + frames, played.frames());
  size_t mismatches = 0;
  for (size_t i = 0; i < 2 * frames; ++i)
    mismatches += recorded.samples[i] != MixRing::To24Bit(played.samples[2 * offset + i]);
  EXPECT_EQ(mismatches, 0u);
  for (size_t i = 2 * (offset + frames); i < played.samples.size(); ++i)
    ASSERT_EQ(played.samples[i], 0.0) << i;
  EXPECT_GT(frames, 44100u * 2);  // both tracks, one after the other and together
}

// The library as a user finds it, in the real program: a scan of more files than the list shows,
// the note that says so, a search that starts at its first row, a sorted header, and a file whose
// name is not UTF-8 loaded from the list.
TEST(ProgramTest, TheLibraryScansSearchesSortsAndLoadsAnyFileName) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  const std::string music = dir.File("music");
  fs::create_directories(music);
  for (int i = 0; i < 310; ++i) {
    ASSERT_TRUE(
        fixtures::WriteFlacFixture(music + "/song " + std::to_string(i) + ".flac",
                                   Fixture(("Song " + std::to_string(i)).c_str(), "Somebody", 0.02,
                                           fixtures::FixtureSignal::kSine, 0.5)));
  }
  const std::string odd = music +
                          "/bad\xff"
                          "name.flac";
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      odd, Fixture("Byte Name", "Nobody", 0.5, fixtures::FixtureSignal::kSine, 0.5)));
  ASSERT_TRUE(fixtures::WriteTextFile(program + "/portable/preferences.txt",
                                      "{ \"media_library_paths\": [\"" + music + "\"] }"));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);

  QPointer<MainWindow> window;
  LibraryWindow* library = nullptr;
  RecordingMessageBoxes boxes;
  Script script;
  auto grab = [&](const char* name) { SaveArtefact(*window, name); };
  auto search = [&](const char* text) {
    library->ShowSearch();
    library->search_box()->setText(text);
    library->RunSearch();
  };
  QString note;
  int scrolled_to = -1;
  bool sorted_descending = false;
  script.Add([&] {
    library = dynamic_cast<LibraryWindow*>(window->findChild<QWidget*>("library_superhost"));
    if (library) library->StartScan();
    return library != nullptr;
  });
  script.Add([&] {
    if (library->scan_dialog() || library->list()->topLevelItemCount() == 0) return false;
    // The note shows the count once it has come in.
    if (library->limit_note()->text().contains(u'\u2026')) return false;
    note = library->limit_note()->isVisible() ? library->limit_note()->text() : QString();
    grab("library_cut_list.png");
    return true;
  });
  script.Add([&] {
    library->list()->scrollToBottom();
    search("song 1");
    scrolled_to = library->list()->verticalScrollBar()->value();
    library->ClickHeader(2);
    library->ClickHeader(2);
    const QHeaderView* header = library->list()->header();
    sorted_descending = header->isSortIndicatorShown() && header->sortIndicatorSection() == 2 &&
                        header->sortIndicatorOrder() == Qt::DescendingOrder;
    grab("library_search_sorted.png");
    return true;
  });
  script.Add([&] {
    QTest::keyClick(window.data(), Qt::Key_F1);
    search("byte name");
    library->list()->setCurrentItem(library->list()->topLevelItem(0));
    library->LoadSelectionIntoCurrentTrack();
    return true;
  });
  script.Add([&] {
    window->RefreshTick();
    if (window->load_dialog() || window->panels()[0]->label_text(kL2Title) != "Byte Name")
      return false;
    grab("library_loaded_odd_name.png");
    return window->Destroy(), true;
  });

  RecordingMessageBoxes startup_boxes;
  EXPECT_EQ(RunScriptWithFiles(program, window, script, {}, startup_boxes, boxes), 0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
  EXPECT_EQ(note, QStringLiteral(u"300 of 311 \u2014 refine the search"));
  EXPECT_EQ(scrolled_to, 0) << "a new result starts at its first row";
  EXPECT_TRUE(sorted_descending);
}

// A laptop's 1366 x 740, a desktop's 1920 x 1050 and the smallest window: every deck's panel is
// whole inside the window and, where the window has room for it at all, the library shows at
// least eight whole rows below them. A screenshot of each goes to the artefacts folder.
TEST(ProgramTest, EveryWindowSizeShowsAllTwelveDecksAndTheLibrary) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  std::vector<library::testing::Entry> entries;
  for (int i = 1; i <= 40; ++i)
    entries.push_back({"Song " + std::to_string(i), "Artist", "Album", 200});
  ASSERT_TRUE(library::testing::WriteLibraryFile(program + "/portable/axo.db", entries));
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      dir.File("first.flac"),
      Fixture("First Light", "Test Tones", 3.0, fixtures::FixtureSignal::kSine, 0.5)));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);

  struct Size {
    QSize window;
    const char* name;
    bool library_rows;  // the smallest window has only a strip for the library
  };
  const Size sizes[] = {{{1366, 740}, "1366x740", true},
                        {{1920, 1050}, "1920x1050", true},
                        {{0, 0}, "smallest", false}};
  QPointer<MainWindow> window;
  RecordingMessageBoxes boxes;
  Script script;
  script.Add([&] {
    window->RefreshTick();
    return !window->load_dialog() && window->panels()[0]->label_text(kL2Title) == "First Light";
  });
  for (const Size& size : sizes) {
    script.Add([&, size] {
      window->resize(size.window.isEmpty() ? window->minimumSizeHint() : size.window);
      QApplication::processEvents();
      window->RefreshTick();
      const QRect client = window->client()->rect();
      for (TrackPanel* panel : window->panels()) {
        EXPECT_TRUE(client.contains(panel->geometry()))
            << size.name << " F" << panel->track_number();
        EXPECT_GE(panel->height(), kCompactPanelHeight) << size.name;
      }
      auto* library =
          dynamic_cast<LibraryWindow*>(window->findChild<QWidget*>("library_superhost"));
      EXPECT_NE(library, nullptr);
      if (library && size.library_rows) {
        QTreeWidget* list = library->list();
        const QRect eighth = list->visualItemRect(list->topLevelItem(kLibraryRowsInSight - 1));
        EXPECT_FALSE(eighth.isEmpty()) << size.name;
        EXPECT_LE(list->mapTo(window->client(), eighth.bottomLeft()).y(), client.bottom())
            << size.name;
      }
      QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
      window->grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/main_window_") + size.name +
                          ".png");
      return true;
    });
  }
  script.Add([&] { return window->Destroy(), true; });
  RecordingMessageBoxes startup_boxes;
  EXPECT_EQ(
      RunScriptWithFiles(program, window, script, {dir.File("first.flac")}, startup_boxes, boxes),
      0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
}

// A FLAC file cut off by a copy that stopped loads with the length it holds, says in its panel
// that its audio ends early, and plays to that end.
TEST(ProgramTest, ACutFileShowsTheLengthItHoldsAndSaysItEndsEarly) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  const std::string whole = dir.File("whole.flac");
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      whole, Fixture("Cut Short", "Test Tones", 30.0, fixtures::FixtureSignal::kNoise, 0.3)));
  std::string bytes = fixtures::ReadTextFile(whole);
  bytes.resize(bytes.size() / 5);
  ASSERT_TRUE(fixtures::WriteTextFile(dir.File("cut.flac"), bytes));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);

  QPointer<MainWindow> window;
  RecordingMessageBoxes boxes;
  QString time;
  QString message;
  Script script;
  script.Add([&] {
    window->RefreshTick();
    return !window->load_dialog() && window->panels()[0]->label_text(kL2Title) == "Cut Short";
  });
  script.Add([&] {
    window->RefreshTick();
    time = window->panels()[0]->label_text(kL4Time);
    message = window->panels()[0]->message();
    QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
    window->panels()[0]->grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/cut_file_panel.png"));
    return window->Destroy(), true;
  });
  RecordingMessageBoxes startup_boxes;
  EXPECT_EQ(
      RunScriptWithFiles(program, window, script, {dir.File("cut.flac")}, startup_boxes, boxes), 0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(boxes.boxes.empty());
  // A fifth of the bytes holds about a fifth of the 30 s (noise hardly compresses).
  EXPECT_TRUE(std::regex_match(time.toStdString(), std::regex(R"(0:00\.000 / 0:0[4-7])")))
      << time.toStdString();
  EXPECT_TRUE(std::regex_match(
      message.toStdString(),
      std::regex(R"(The audio ends after [4-7]\.\d{3} s of the 30\.000 s the file states\.)")))
      << message.toStdString();
}

// Hot cues and a beat loop set on the keyboard of the real program, on the beat grid the
// analysis found, show on both waveform views and in the status line; analysis.db keeps them, and
// at the next start the file brings them back in another deck.
TEST(ProgramTest, HotCuesAndABeatLoopAreSetShownKeptAndRecalled) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  WriteMusic(dir.File("groove.wav"));
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      dir.File("first.flac"),
      Fixture("First Light", "Test Tones", 1.0, fixtures::FixtureSignal::kSine, 0.5)));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);
  setenv("AXO_TEST_OUTPUT_PACE", "1", 1);
  QPointer<MainWindow> window;
  QString status;
  TrackSnapshot set, recalled;
  auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.data(), static_cast<Qt::Key>(k), modifiers);
  };
  auto analysed = [&](int deck) {
    window->RefreshTick();
    return !window->load_dialog() && !window->panels()[deck - 1]->label_text(kL7TempoKey).isEmpty();
  };
  auto grab = [&](const char* name) { SaveArtefact(*window, name); };
  {
    Script script;
    // A key once deck 1 has played to `seconds`.
    auto key_at = [&](double seconds, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      script.Add([&, seconds, k, modifiers] {
        window->RefreshTick();
        if (window->engine().Snapshot(1).position_seconds < seconds) return false;
        return key(k, modifiers), true;
      });
    };
    script.Add([&] { return analysed(1); });
    script.Add([&] { return key(Qt::Key_F1), key(Qt::Key_M), key(Qt::Key_V), true; });
    key_at(0.6, Qt::Key_1);
    key_at(1.2, Qt::Key_2);
    key_at(1.5, Qt::Key_3);
    key_at(1.6, Qt::Key_3, Qt::ShiftModifier);         // cleared again
    key_at(2.0, Qt::Key_3, Qt::ControlModifier);       // 4 beats
    script.Add([&] { return key(Qt::Key_5), true; });  // saves the loop
    key_at(2.5, Qt::Key_Z);
    script.Add([&] {
      window->RefreshTick();
      status = window->panels()[0]->label_text(kL5Status);
      set = window->engine().Snapshot(1);
      grab("main_window_cues.png");
      return window->Destroy(), true;
    });
    RecordingMessageBoxes startup_boxes, boxes;
    EXPECT_EQ(
        RunScriptWithFiles(program, window, script, {dir.File("groove.wav")}, startup_boxes, boxes),
        0);
    EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  }
  {
    Script script;
    script.Add([&] { return analysed(2); });
    script.Add([&] {
      recalled = window->engine().Snapshot(2);
      grab("main_window_cues_recalled.png");
      return window->Destroy(), true;
    });
    RecordingMessageBoxes startup_boxes, boxes;
    EXPECT_EQ(
        RunScriptWithFiles(program, window, script,
                           {dir.File("first.flac"), dir.File("groove.wav")}, startup_boxes, boxes),
        0);
    EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  }
  unsetenv("AXO_TEST_OUTPUT_WAV");
  unsetenv("AXO_TEST_OUTPUT_PACE");
  EXPECT_TRUE(status.startsWith("LOOP 4, QNT, VOL:")) << status.toStdString();
  ASSERT_TRUE(set.tempo_key.grid);
  const BeatGrid grid = *set.tempo_key.grid;
  // On the grid's beats, to the frame: quantize is on.
  for (const double cue :
       {set.hot_cue_seconds[0], set.hot_cue_seconds[1], set.loop_start_seconds}) {
    const double beats = (cue - grid.first_beat_seconds) / grid.period_seconds();
    EXPECT_NEAR(beats, std::round(beats), 1.0 / (44100.0 * grid.period_seconds())) << cue;
  }
  EXPECT_EQ(set.hot_cue_seconds[2], -1.0);
  EXPECT_NEAR(set.loop_end_seconds - set.loop_start_seconds, 4 * grid.period_seconds(), 1e-4);
  EXPECT_EQ(set.hot_cue_seconds[4], set.loop_start_seconds);
  EXPECT_EQ(set.hot_cue_loop_end_seconds[4], set.loop_end_seconds);
  for (int i = 0; i < TrackSnapshot::kHotCues; ++i) {
    EXPECT_EQ(recalled.hot_cue_seconds[i], set.hot_cue_seconds[i]) << i;
    EXPECT_EQ(recalled.hot_cue_loop_end_seconds[i], set.hot_cue_loop_end_seconds[i]) << i;
  }
}

}  // namespace
}  // namespace axo::ui
