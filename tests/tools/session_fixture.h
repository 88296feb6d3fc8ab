// The fixture of the axo-tool session tests: the real binary and plug-ins on FLAC files made
// here, with axo-tool render of the same files as the oracle.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/wav_file.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/tools/tool_process.h"

namespace axo::tool::testing {

using fixtures::FlacFixtureOptions;
using Samples = std::vector<double>;

inline constexpr int kRate = 44100;

// The frame a script's time names: its first frame at or after the time.
inline int64_t FrameOf(double seconds) {
  return static_cast<int64_t>(std::ceil(seconds * kRate - 1e-6));
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FlacFixtureOptions a;
    a.seconds = 1.0;
    WriteFlac("a.flac", a);
    FlacFixtureOptions b;
    b.seconds = 0.6;
    b.signal = fixtures::FixtureSignal::kNoise;
    b.amplitude = 0.3;
    WriteFlac("b.flac", b);
    // Without the pitch shifter a Track hands the mixer its samples unchanged.
    std::filesystem::create_directory(dir_.File("plain"));
    std::filesystem::create_symlink(ExtFolder() + "axo-flac.so", dir_.File("plain/axo-flac.so"));
  }

  void WriteFlac(const std::string& name, const FlacFixtureOptions& options) {
    ASSERT_TRUE(fixtures::WriteFlacFixture(dir_.File(name), options));
  }

  std::string Ext(bool shifter) const { return shifter ? ExtFolder() : dir_.File("plain"); }

  // Runs `script` (written to script.txt) with `extra` arguments, output out.wav in 64 bits.
  ToolRun Session(const std::string& script, bool shifter = false,
                  std::vector<std::string> extra = {}) {
    EXPECT_TRUE(fixtures::WriteTextFile(dir_.File("script.txt"), script));
    std::vector<std::string> args = {
        "--ext", Ext(shifter),         "session",  dir_.File("script.txt"),
        "-o",    dir_.File("out.wav"), "--format", "f64"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }

  WavData Wav(const std::string& name) {
    WavData wav;
    EXPECT_TRUE(ReadWavFile(dir_.File(name), &wav)) << name;
    return wav;
  }

  // The file played through the engine from its start to its end.
  Samples Rendered(const std::string& name, bool shifter = false) {
    const ToolRun run = RunTool({"--ext", Ext(shifter), "render", dir_.File(name), "-o",
                                 dir_.File("ref.wav"), "--format", "f64"});
    EXPECT_EQ(run.status, 0) << run.err;
    return Wav("ref.wav").samples;
  }

  fixtures::TempDir dir_;
};

// `part` placed at `frame` into `out` (stereo), grown to hold it, times `gain`.
inline void Place(Samples& out, const Samples& part, int64_t frame, double gain = 1.0) {
  const size_t at = 2 * static_cast<size_t>(frame);
  out.resize(std::max(out.size(), at + part.size()), 0.0);
  for (size_t i = 0; i < part.size(); ++i) out[at + i] += part[i] * gain;
}

inline Samples Frames(const Samples& samples, int64_t from, int64_t to) {
  return Samples(samples.begin() + 2 * from,
                 samples.begin() + 2 * std::min<int64_t>(to, samples.size() / 2));
}

// Where a sample first differs, for a message that shows it; -1 when none does.
inline int64_t FirstDifference(const Samples& got, const Samples& want) {
  if (got.size() != want.size()) return static_cast<int64_t>(std::min(got.size(), want.size()));
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) return static_cast<int64_t>(i);
  return -1;
}

}  // namespace axo::tool::testing
