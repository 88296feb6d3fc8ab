#include "app/render_system_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plugin_host/host_functions.h"

namespace axo {
namespace {

using ui::ArgbImageView;
using ui::AudioStart;

using Calls = std::vector<std::string>;

// `opens` may change between calls: a device plugged in, a server started.
class RecordingStreamer : public AudioStreamer {
 public:
  RecordingStreamer(Calls& calls, const bool& opens) : calls_(calls), opens_(opens) {}
  ~RecordingStreamer() override { calls_.push_back("delete"); }
  bool Open() override { return calls_.push_back("Open"), opens_; }
  void Close() override { calls_.push_back("Close"); }
  void Start(MixAudioFunc mix) override { calls_.push_back(mix ? "Start" : "Start(null)"); }
  void Halt() override { calls_.push_back("Halt"); }

 private:
  Calls& calls_;
  const bool& opens_;
};

// Half a second of a quiet stereo sine at the engine's rate.
class ToneSource : public MediaSource {
 public:
  const char* GetType() override { return "tone"; }
  const char* GetFilePath() override { return "tone"; }
  int GetChannels() override { return 2; }
  double GetSampleRate() override { return 44100; }
  double GetLength() override { return 0.5; }
  int GetBitsPerSample() override { return 16; }
  double GetPosition() override { return frame_ / 44100.0; }
  void Seek(double seconds) override { frame_ = static_cast<int>(seconds * 44100); }
  int ReadSamples(double* buffer, int count) override {
    int written = 0;
    while (written + 1 < count && frame_ < 22050) {
      const double value = 0.25 * std::sin(frame_ * 0.06);
      buffer[written++] = value;
      buffer[written++] = value;
      ++frame_;
    }
    return written;
  }

 private:
  int frame_ = 0;
};

// `files_open`: every file opens as the tone; otherwise no file opens. `opening` is called as a
// file opens, on the thread that opens it.
std::unique_ptr<RenderSystemPort> MakePort(Calls& calls, bool streamer_exists, const bool& opens,
                                           bool files_open = true,
                                           std::function<void()> opening = {}) {
  EngineSettings settings;
  settings.render_sleep_ms = 2;
  settings.disk_sleep_ms = 2;
  EngineServices services;
  services.create_source = [files_open, opening](const char*) -> MediaSource* {
    if (opening) opening();
    return files_open ? new ToneSource : nullptr;
  };
  auto create = [&calls, streamer_exists, &opens]() -> AudioStreamer* {
    return streamer_exists ? new RecordingStreamer(calls, opens) : nullptr;
  };
  return std::make_unique<RenderSystemPort>(settings, services, create);
}

constexpr bool kOpens = true;
constexpr bool kFails = false;

// Waits for the load to end, opening included.
bool LoadEnds(RenderSystemPort& port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (port.HasPendingLoad() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return !port.HasPendingLoad();
}

TEST(RenderSystemPort, StartsTheOutputAfterTheThreadsAndStopsItFirst) {
  Calls calls;
  auto port = MakePort(calls, true, kOpens);
  EXPECT_EQ(port->StartAudio(), AudioStart::kStarted);
  EXPECT_EQ(calls, (Calls{"Open", "Start"}));
  EXPECT_TRUE(port->AudioRunning());
  EXPECT_TRUE(port->CanLoad());  // the engine threads run
  port->StopAudio();
  EXPECT_EQ(calls, (Calls{"Open", "Start", "Halt", "Close", "delete"}));
  // Commands after the teardown find no engine and do nothing.
  port->Run({TrackAction::kPlay});
  EXPECT_FALSE(port->CanLoad());
  EXPECT_FALSE(port->Snapshot(1).loaded);
  EXPECT_EQ(port->CurrentTrack(), 0);
}

// Without an output the engine runs all the same: files load, and nothing is heard until the
// output opens again, the tracks as they were.
TEST(RenderSystemPort, WithoutAnOutputFilesLoadAndTheOutputCanBeOpenedAgain) {
  Calls calls;
  auto missing = MakePort(calls, false, kFails);
  EXPECT_EQ(missing->StartAudio(), AudioStart::kNoAudioSystem);
  missing->StopAudio();
  EXPECT_TRUE(calls.empty());

  bool device = false;
  auto port = MakePort(calls, true, device);
  EXPECT_EQ(port->StartAudio(), AudioStart::kDeviceFailed);
  EXPECT_FALSE(port->AudioRunning());
  EXPECT_EQ(port->StartRecording("/tmp/never.flac"), "the audio output is not running");
  ASSERT_TRUE(port->CanLoad());
  port->LoadFile("tone.flac");
  ASSERT_TRUE(LoadEnds(*port));
  EXPECT_TRUE(port->Snapshot(1).loaded);
  port->Run({TrackAction::kPlay});

  EXPECT_EQ(port->ReopenAudio(), AudioStart::kDeviceFailed);
  device = true;
  calls.clear();
  EXPECT_EQ(port->ReopenAudio(), AudioStart::kStarted);
  EXPECT_EQ(calls, (Calls{"Halt", "Close", "Open", "Start"}));
  EXPECT_TRUE(port->AudioRunning());
  EXPECT_TRUE(port->Snapshot(1).playing) << "the deck is as it was";
  port.reset();
  EXPECT_EQ(calls, (Calls{"Halt", "Close", "Open", "Start", "Halt", "Close", "delete"}));
}

// An output that stops by itself tells the host, from whichever thread; the decks stay as they
// are, and a reopening plays on.
TEST(RenderSystemPort, ALostOutputIsToldOnceAndTheDecksStay) {
  RegisterHostFunctions();
  const auto lost =
      reinterpret_cast<host::ReportAudioOutputLost>(GetHostFunction("AXO_ReportAudioOutputLost"));
  ASSERT_NE(lost, nullptr);
  Calls calls;
  auto port = MakePort(calls, true, kOpens);
  ASSERT_EQ(port->StartAudio(), AudioStart::kStarted);
  port->LoadFile("tone.flac");
  ASSERT_TRUE(LoadEnds(*port));
  port->Run({TrackAction::kPlay});
  EXPECT_EQ(port->TakeOutputLoss(), "");
  std::thread([lost] { lost("the JACK server stopped"); }).join();
  EXPECT_EQ(port->TakeOutputLoss(), "the JACK server stopped");
  EXPECT_EQ(port->TakeOutputLoss(), "");
  EXPECT_FALSE(port->AudioRunning());
  EXPECT_TRUE(port->Snapshot(1).playing);
  EXPECT_EQ(port->ReopenAudio(), AudioStart::kStarted);
  EXPECT_TRUE(port->AudioRunning());
  port->StopAudio();
  ClearHostFunctions();
}

// The file opens off the calling thread: the call returns at once, the load counts as pending
// while the file opens (one at a time), it goes to the track that was current when it began, and
// a cancel while it opens leaves the track as it was.
TEST(RenderSystemPort, FilesOpenOffTheCallersThread) {
  std::mutex gate;
  std::unique_lock held(gate);
  std::atomic<int> opened{0};
  Calls calls;
  auto port = MakePort(calls, true, kOpens, true, [&] {
    std::lock_guard wait(gate);
    ++opened;
  });
  ASSERT_EQ(port->StartAudio(), AudioStart::kStarted);
  port->SetCurrentTrack(3);
  const auto start = std::chrono::steady_clock::now();
  port->LoadFile("slow.flac");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_TRUE(port->HasPendingLoad());
  EXPECT_FALSE(port->CanLoad());
  port->SetCurrentTrack(5);
  port->LoadFile("second.flac");  // refused: one load at a time
  held.unlock();
  ASSERT_TRUE(LoadEnds(*port));
  EXPECT_EQ(opened.load(), 1);
  EXPECT_TRUE(port->Snapshot(3).loaded);
  EXPECT_FALSE(port->Snapshot(5).loaded);

  held.lock();
  port->LoadFile("cancelled.flac");
  port->CancelLoad();
  EXPECT_FALSE(port->HasPendingLoad()) << "a cancelled load is no longer under way";
  EXPECT_FALSE(port->CanLoad()) << "until its file has opened";
  held.unlock();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!port->CanLoad() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(port->CanLoad());
  EXPECT_FALSE(port->Snapshot(5).loaded);
  EXPECT_EQ(port->TakeLoadFailure(), std::nullopt);
  port->StopAudio();
}

TEST(RenderSystemPort, ALoadShowsUpInTheSnapshotAndTheWaveformImages) {
  Calls calls;
  auto port = MakePort(calls, true, kOpens);
  ASSERT_EQ(port->StartAudio(), AudioStart::kStarted);
  port->SetCurrentTrack(2);
  port->LoadFile("tone.flac");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((port->HasPendingLoad() || !port->Snapshot(2).loaded) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const TrackSnapshot view = port->Snapshot(2);
  ASSERT_TRUE(view.loaded);
  EXPECT_TRUE(view.slot_exists);
  EXPECT_TRUE(view.complete);
  EXPECT_DOUBLE_EQ(view.length_seconds, 0.5);
  EXPECT_EQ(view.path, "tone");  // the source's own path
  EXPECT_FALSE(view.playing);
  EXPECT_FALSE(port->Snapshot(1).loaded);

  ArgbImageView full;
  EXPECT_TRUE(port->VisitFullWaveform(2, 40, [&](const ArgbImageView& image) { full = image; }));
  EXPECT_EQ(full.width, 100);  // one column per 10 ms of the whole seconds plus one
  EXPECT_EQ(full.height, 40);
  EXPECT_EQ(full.stride_pixels, full.width);
  ArgbImageView fit;
  EXPECT_TRUE(port->VisitFitWaveform(2, 30, 20, [&](const ArgbImageView& image) { fit = image; }));
  EXPECT_EQ(fit.width, 30);
  EXPECT_EQ(fit.height, 20);
  EXPECT_FALSE(
      port->VisitFullWaveform(1, 40, [](const ArgbImageView&) { FAIL() << "empty slot"; }));
  port->StopAudio();
}

TEST(RenderSystemPort, AFileThatDoesNotOpenComesBackWithTheReason) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::filesystem::path text =
      folder / ("axo-port-test-" + std::to_string(getpid()) + ".txt");
  std::ofstream(text) << "not audio";
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {text.string(), "no plug-in can open this file"},
      {(folder / "axo-no-such-file.flac").string(), "No such file or directory"},
      {folder.string(), "Is a directory"},
  };
  Calls calls;
  auto port = MakePort(calls, true, kOpens, false);
  ASSERT_EQ(port->StartAudio(), AudioStart::kStarted);
  for (const Case& c : cases) {
    port->LoadFile(c.path);
    ASSERT_TRUE(LoadEnds(*port));
    const std::optional<ui::LoadFailure> failure = port->TakeLoadFailure();
    ASSERT_TRUE(failure.has_value()) << c.path;
    EXPECT_EQ(failure->path, c.path);
    EXPECT_EQ(failure->reason, c.reason) << c.path;
    EXPECT_EQ(port->TakeLoadFailure(), std::nullopt) << "told once";
  }
  port->StopAudio();
  std::filesystem::remove(text);

  auto opens = MakePort(calls, true, kOpens);
  ASSERT_EQ(opens->StartAudio(), AudioStart::kStarted);
  opens->LoadFile("tone.flac");
  ASSERT_TRUE(LoadEnds(*opens));
  EXPECT_EQ(opens->TakeLoadFailure(), std::nullopt);
  opens->StopAudio();
}

}  // namespace
}  // namespace axo
