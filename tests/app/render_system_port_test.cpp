#include "app/render_system_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace axo {
namespace {

using ui::ArgbImageView;
using ui::AudioStart;

using Calls = std::vector<std::string>;

class RecordingStreamer : public AudioStreamer {
 public:
  RecordingStreamer(Calls& calls, bool opens) : calls_(calls), opens_(opens) {}
  ~RecordingStreamer() override { calls_.push_back("delete"); }
  bool Open() override { return calls_.push_back("Open"), opens_; }
  void Close() override { calls_.push_back("Close"); }
  void Start(MixAudioFunc mix) override { calls_.push_back(mix ? "Start" : "Start(null)"); }
  void Halt() override { calls_.push_back("Halt"); }

 private:
  Calls& calls_;
  const bool opens_;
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

// `files_open`: every file opens as the tone; otherwise no file opens.
std::unique_ptr<RenderSystemPort> MakePort(Calls& calls, bool streamer_exists, bool opens,
                                           bool files_open = true) {
  EngineSettings settings;
  settings.render_sleep_ms = 2;
  settings.disk_sleep_ms = 2;
  EngineServices services;
  services.create_source = [files_open](const char*) -> MediaSource* {
    return files_open ? new ToneSource : nullptr;
  };
  auto create = [&calls, streamer_exists, opens]() -> AudioStreamer* {
    return streamer_exists ? new RecordingStreamer(calls, opens) : nullptr;
  };
  return std::make_unique<RenderSystemPort>(settings, services, create);
}

TEST(RenderSystemPort, StartsTheOutputAfterTheThreadsAndStopsItFirst) {
  Calls calls;
  auto port = MakePort(calls, true, true);
  EXPECT_EQ(port->StartAudio(), AudioStart::kStarted);
  EXPECT_EQ(calls, (Calls{"Open", "Start"}));
  EXPECT_TRUE(port->CanLoad());  // the engine threads run
  port->StopAudio();
  EXPECT_EQ(calls, (Calls{"Open", "Start", "Halt", "Close", "delete"}));
  // Commands after the teardown find no engine and do nothing.
  port->Run({TrackAction::kPlay});
  EXPECT_FALSE(port->CanLoad());
  EXPECT_FALSE(port->Snapshot(1).loaded);
  EXPECT_EQ(port->CurrentTrack(), 0);
}

TEST(RenderSystemPort, OutputFailuresAreReported) {
  Calls calls;
  auto missing = MakePort(calls, false, false);
  EXPECT_EQ(missing->StartAudio(), AudioStart::kNoAudioSystem);
  missing->StopAudio();
  EXPECT_TRUE(calls.empty());

  auto closed = MakePort(calls, true, false);
  EXPECT_EQ(closed->StartAudio(), AudioStart::kDeviceFailed);
  EXPECT_FALSE(closed->CanLoad());  // no threads: nothing would ever load
  closed.reset();
  EXPECT_EQ(calls, (Calls{"Open", "Halt", "Close", "delete"}));
}

TEST(RenderSystemPort, ALoadShowsUpInTheSnapshotAndTheWaveformImages) {
  Calls calls;
  auto port = MakePort(calls, true, true);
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
  auto port = MakePort(calls, true, true, false);
  ASSERT_EQ(port->StartAudio(), AudioStart::kStarted);
  for (const Case& c : cases) EXPECT_EQ(port->LoadFile(c.path), c.reason) << c.path;
  port->StopAudio();
  std::filesystem::remove(text);

  auto opens = MakePort(calls, true, true);
  ASSERT_EQ(opens->StartAudio(), AudioStart::kStarted);
  EXPECT_EQ(opens->LoadFile("tone.flac"), "");
  opens->StopAudio();
}

}  // namespace
}  // namespace axo
