// The player's hot cues kept in analysis.db across loads: set in one deck, back in another, kept
// for a file changed on disk with the same audio, dropped with a note when its audio changed.
#include "app/hot_cue_keeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/antidote.h"
#include "platform/text_file.h"
#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

constexpr double kRate = 1000.0;

// A file whose text is its length in frames, of silence; what the store needs of it is that it
// exists, with a size and a time.
class FramesSource : public MediaSource {
 public:
  FramesSource(std::string path, int frames) : path_(std::move(path)), frames_(frames) {}
  const char* GetType() override { return "frames"; }
  const char* GetFilePath() override { return path_.c_str(); }
  int GetChannels() override { return 2; }
  double GetSampleRate() override { return kRate; }
  double GetLength() override { return frames_ / kRate; }
  int GetBitsPerSample() override { return 16; }
  double GetPosition() override { return read_ / kRate; }
  void Seek(double) override {}
  int ReadSamples(double* buffer, int count) override {
    const int n = std::min(count / 2, frames_ - read_);
    std::fill_n(buffer, 2 * n, 0.0);
    read_ += n;
    return 2 * n;
  }

 private:
  const std::string path_;
  const int frames_;
  int read_ = 0;
};

class HotCueKeeperTest : public ::testing::Test {
 protected:
  HotCueKeeperTest() {
    std::string message;
    EXPECT_EQ(store_.Open(dir_.File("analysis.db"), &message),
              analysis::AnalysisStore::OpenResult::kOpened);
    settings_.sample_rate = kRate;
    EngineServices services;
    services.create_source = [](const char* path) -> MediaSource* {
      std::string text;
      if (!ReadWholeFile(path, &text, nullptr, 100)) return nullptr;
      return new FramesSource(path, std::stoi(text));
    };
    services.track_loaded = [this](int number, const std::string& path, uint64_t generation,
                                   const LoudnessFigures&) {
      keeper_.Loaded(*render_, number, path, generation);
    };
    antidote_ = std::make_unique<Antidote>(settings_);
    render_ = std::make_unique<RenderSystem>(*antidote_, settings_, services);
  }

  // Writes `frames` as the file's text, its time a second on from the last write.
  void WriteFile(int frames) {
    std::ofstream(file_) << frames;
    static auto time = std::filesystem::file_time_type::clock::now();
    time += std::chrono::seconds(1);
    std::filesystem::last_write_time(file_, time);
  }

  TrackSnapshot Load(int number) {
    render_->SetCurrentTrack(number);
    render_->loader().LoadFile(file_.c_str());
    render_->loader().Step();
    TrackSnapshot track;
    EXPECT_TRUE(render_->GetTrackSnapshot(number, &track));
    return track;
  }

  // Sets hot cue `n` on stopped deck `number` at `seconds`, and keeps the deck's cues.
  void SetCue(int number, int n, double seconds) {
    render_->Run({TrackAction::kSeekTo, seconds, number});
    render_->Run({TrackAction::kHotCue, 1.0 * n, number});
    TrackSnapshot track;
    render_->GetTrackSnapshot(number, &track);
    keeper_.Keep(track);
  }

  fixtures::TempDir dir_;
  const std::string file_ = dir_.File("a.flac");
  analysis::AnalysisStore store_;
  EngineSettings settings_;
  HotCueKeeper keeper_{store_, kRate};
  std::unique_ptr<Antidote> antidote_;
  std::unique_ptr<RenderSystem> render_;
};

TEST_F(HotCueKeeperTest, CuesSetInOneDeckComeBackInAnother) {
  WriteFile(3000);
  Load(1);
  SetCue(1, 1, 0.25);
  SetCue(1, 4, 2.5);
  const TrackSnapshot second = Load(2);
  EXPECT_EQ(second.hot_cue_seconds[0], 0.25);
  EXPECT_EQ(second.hot_cue_seconds[3], 2.5);
  EXPECT_EQ(second.hot_cue_seconds[1], -1);
  EXPECT_EQ(second.cue_note, "");
}

TEST_F(HotCueKeeperTest, AChangedFileKeepsItsCuesOnlyWithTheSameAudioLength) {
  WriteFile(3000);
  Load(1);
  SetCue(1, 2, 1.5);
  WriteFile(3000);  // retagged: a new time, the same audio
  EXPECT_EQ(Load(2).hot_cue_seconds[1], 1.5);
  WriteFile(2999);  // the audio changed
  const TrackSnapshot changed = Load(3);
  EXPECT_EQ(changed.hot_cue_seconds[1], -1);
  EXPECT_EQ(changed.cue_note, HotCueKeeper::kDroppedNote);
  EXPECT_FALSE(store_.FindCues(std::filesystem::canonical(file_)));
  // Loaded again, the file has no cues and nothing to say.
  EXPECT_EQ(Load(4).cue_note, "");
}

}  // namespace
}  // namespace axo
