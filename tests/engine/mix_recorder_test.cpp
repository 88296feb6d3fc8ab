// The recording of the mix: what the file decodes to against what MixAudio handed the output, a
// recording killed half-way, and a stalled encoder thread.
#include "engine/mix_recorder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "playing_tracks.h"
#include "test_engine.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/fixtures/run_program.h"

namespace axo::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Channels 1 and 2 of interleaved frames of `channels`, as the recording stores them.
std::vector<int32_t> FirstPair24(const std::vector<double>& mix, int channels) {
  std::vector<int32_t> pair;
  for (size_t i = 0; i + 1 < mix.size(); i += channels) {
    pair.push_back(MixRing::To24Bit(mix[i]));
    pair.push_back(MixRing::To24Bit(mix[i + 1]));
  }
  return pair;
}

TEST(MixRecording, SamplesBecomeWholeTwentyFourBitSteps) {
  struct Case {
    double sample;
    int32_t stored;
  };
  const Case cases[] = {{0.0, 0},
                        {1.0, 8388607},
                        {-1.0, -8388607},
                        {1.5, 8388607},
                        {-7.0, -8388607},
                        {0.6 / 8388607, 1},
                        {-0.4 / 8388607, 0},
                        {std::nan(""), 0},
                        {HUGE_VAL, 8388607},
                        {-HUGE_VAL, -8388607}};
  for (const Case& c : cases) EXPECT_EQ(MixRing::To24Bit(c.sample), c.stored) << c.sample;
}

bool FlacTests(const std::string& path) {
  return fixtures::RunQuietly({"/usr/bin/flac", "-t", "-s", path});
}

TEST(MixRecording, FileHoldsExactlyWhatMixAudioHandedTheOutput) {
  for (const int channels : {2, 4}) {
    fixtures::TempDir dir;
    const std::string path = dir.File("mix.flac");
    TestEngine engine;
    ASSERT_TRUE(engine.Load(1, Script(Frames(
                                   3000, [](size_t i) { return 0.9 * std::sin(i * 0.05); },
                                   [](size_t i) { return -0.6 * std::cos(i * 0.031); }))));
    ASSERT_TRUE(engine.Load(2, Script(Constant(3000, 0.3, 0.4))));  // the sum clips at full scale
    engine.render->SetCurrentTrack(2);
    // On channels 3-4 with four: not in the recording then.
    engine.render->Run({TrackAction::kToggleHeadphones});
    engine.render->Run({TrackAction::kPlay});
    engine.render->SetCurrentTrack(1);
    engine.render->Run({TrackAction::kPlay});

    MixRecorder recorder(1000.0);
    engine.render->SetRecordingRing(&recorder.ring());
    std::string error;
    ASSERT_TRUE(recorder.Start(path, &error)) << error;
    std::vector<int32_t> expected;
    for (int step = 0; step < 40; ++step) {
      engine.render->RenderPass();
      const std::vector<int32_t> pair = FirstPair24(engine.Mix(97, channels), channels);
      expected.insert(expected.end(), pair.begin(), pair.end());
    }
    ASSERT_TRUE(recorder.Stop(&error)) << error;
    engine.render->SetRecordingRing(nullptr);
    EXPECT_EQ(recorder.Status().overruns, 0);

    const fixtures::ReferenceDecode decoded = fixtures::DecodeFlacReference(path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.sample_rate, 1000u);
    EXPECT_EQ(decoded.bits_per_sample, 24u);
    EXPECT_EQ(decoded.total_samples, expected.size() / 2);  // the header rewritten at stop
    EXPECT_EQ(decoded.samples, expected) << channels << " channels";
    EXPECT_TRUE(FlacTests(path));  // also the checksum
  }
}

// The signal a killed recorder was fed: a pure function of the frame number, in whole 24-bit steps.
int32_t Sample(uint64_t frame, int channel) {
  return static_cast<int32_t>((frame * (channel ? 7919 : 104729)) % 8000000) - 4000000;
}

TEST(MixRecording, KilledMidWayDecodesToItsLastCompleteFrame) {
  fixtures::TempDir dir;
  const std::string path = dir.File("killed.flac");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Plays the signal at about ten times real time until killed; never returns.
    MixRecorder recorder(44100.0);
    std::string error;
    if (!recorder.Start(path, &error)) _exit(1);
    std::vector<double> mix(2 * 512);
    for (uint64_t frame = 0;;) {
      for (int f = 0; f < 512; ++f, ++frame) {
        for (int c = 0; c < 2; ++c) mix[2 * f + c] = Sample(frame, c) / 8388607.0;
      }
      recorder.ring().Write(mix.data(), 512, 2);
      std::this_thread::sleep_for(1ms);
    }
  }
  struct stat info {};
  const auto until = Clock::now() + 20s;
  while ((stat(path.c_str(), &info) != 0 || info.st_size < 300000) && Clock::now() < until) {
    std::this_thread::sleep_for(5ms);
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the recorder ended by itself: " << status;
  ASSERT_GE(info.st_size, 300000);

  const fixtures::ReferenceDecode decoded = fixtures::DecodeFlacReference(path);
  EXPECT_EQ(decoded.total_samples, 0u);  // never rewritten: the length is unknown, as for a stream
  ASSERT_GT(decoded.samples.size(), 2u * 44100);
  EXPECT_EQ(decoded.samples.size() % (2 * 4096), 0u);  // whole frames of the encoder's block size
  for (size_t i = 0; i < decoded.samples.size(); ++i) {
    ASSERT_EQ(decoded.samples[i], Sample(i / 2, i % 2)) << "sample " << i;
  }
  EXPECT_TRUE(FlacTests(path));
}

// A disk that fills while recording (here a file size limit, as a full disk fails a write): the
// failure shows while the recording runs, the time stops counting, and the file keeps whole
// frames that decode to the signal up to there.
TEST(MixRecording, AWriteThatFailsStopsTheRecordingWithItsReasonAndKeepsWhatDecodes) {
  fixtures::TempDir dir;
  const std::string path = dir.File("full.flac");
  const std::string report = dir.File("report.txt");
  constexpr rlim_t kRoom = 200000;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // In a process of its own: the limit holds for every file the process writes.
    signal(SIGXFSZ, SIG_IGN);
    FILE* out = std::fopen(report.c_str(), "w");
    const rlimit limit{kRoom, kRoom};
    MixRecorder recorder(44100.0);
    std::string error;
    if (out == nullptr || setrlimit(RLIMIT_FSIZE, &limit) != 0 || !recorder.Start(path, &error))
      _exit(1);
    std::vector<double> mix(2 * 512);
    uint64_t frame = 0;
    const auto until = Clock::now() + 20s;
    while (recorder.Status().error.empty() && Clock::now() < until) {
      for (int f = 0; f < 512; ++f, ++frame) {
        for (int c = 0; c < 2; ++c) mix[2 * f + c] = Sample(frame, c) / 8388607.0;
      }
      recorder.ring().Write(mix.data(), 512, 2);
      std::this_thread::sleep_for(1ms);
    }
    const RecordingStatus failed = recorder.Status();
    for (int more = 0; more < 20; ++more) recorder.ring().Write(mix.data(), 512, 2);
    const bool time_stopped = recorder.Status().seconds == failed.seconds;
    const bool stopped = recorder.Stop(&error);
    std::fprintf(out, "%d %d %d %s\n", failed.recording ? 1 : 0, time_stopped ? 1 : 0,
                 stopped ? 1 : 0, failed.error.c_str());
    _exit(std::fclose(out) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(fixtures::ReadTextFile(report), "1 1 0 cannot write the recording: File too large\n");

  const fixtures::ReferenceDecode decoded = fixtures::DecodeFlacReference(path);
  ASSERT_TRUE(decoded.ok);
  EXPECT_GT(decoded.samples.size(), 2u * 44100);
  EXPECT_LE(std::filesystem::file_size(path), kRoom);
  for (size_t i = 0; i < decoded.samples.size(); ++i) {
    ASSERT_EQ(decoded.samples[i], Sample(i / 2, i % 2)) << "sample " << i;
  }
  EXPECT_TRUE(FlacTests(path));
}

TEST(MixRecording, StalledEncoderDropsIntoTheCountWithoutHoldingUpMixAudio) {
  fixtures::TempDir dir;
  // A pipe nobody reads: the encoder thread's writes block once its buffer is full.
  const std::string path = dir.File("stalled.flac");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  TestEngine engine(RepeatingSettings(44100.0, 1000));
  ASSERT_TRUE(engine.Load(1, Script(Frames(
                                 20000, [](size_t i) { return ((i * 7) % 1001) / 1001.0 - 0.5; },
                                 [](size_t i) { return ((i * 13) % 997) / 997.0 - 0.5; }))));
  engine.render->Run({TrackAction::kPlay});
  MixRecorder recorder(44100.0, 0.5);
  engine.render->SetRecordingRing(&recorder.ring());
  std::string error;
  ASSERT_TRUE(recorder.Start(path, &error)) << error;

  constexpr int kFrames = 512;
  constexpr int kCalls = 400;  // 4.6 s of audio against a 0.5 s ring and a 64 KiB pipe
  Clock::duration worst{};
  for (int call = 0; call < kCalls; ++call) {
    if (call % 8 == 0) engine.render->RenderPass();
    const auto begin = Clock::now();
    engine.Mix(kFrames);
    worst = std::max(worst, Clock::now() - begin);
  }
  const RecordingStatus stalled = recorder.Status();
  EXPECT_GT(stalled.overruns, 0);
  EXPECT_NEAR(stalled.seconds + stalled.dropped_seconds, kCalls * kFrames / 44100.0, 1e-9);
  EXPECT_GT(stalled.dropped_seconds, 3.0);
  EXPECT_LT(worst, 50ms);

  // Once the pipe is read again the recording ends normally with what it kept.
  std::thread drain([reader] {
    fcntl(reader, F_SETFL, 0);
    char bytes[65536];
    while (read(reader, bytes, sizeof bytes) > 0) {
    }
  });
  EXPECT_TRUE(recorder.Stop(&error)) << error;
  drain.join();
  close(reader);
  engine.render->SetRecordingRing(nullptr);
}

}  // namespace
}  // namespace axo::test
