// The player's analysis service with sources of the test's own: a loaded track's analysis
// delivered, from the store the second time; loads and busy cores waited for; the library
// analysed, resumed and cancelled; Stop ending everything at once.
#include "analysis/analysis_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "analysis/track_analyser.h"
#include "tests/analysis/synthetic_music.h"
#include "tests/engine/test_source.h"
#include "tests/fixtures/fixture_files.h"

namespace axo::analysis {
namespace {

using namespace std::chrono_literals;

// Waits up to ten seconds for `done`.
template <typename Done>
bool Eventually(Done done) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

struct Delivered {
  int number;
  uint64_t generation;
  TrackAnalysis analysis;
};

class AnalysisServiceTest : public ::testing::Test {
 protected:
  AnalysisServiceTest() : music_(test::DrumLoop(126.0, 0.0, 12.0)) {
    AnalysisServiceSettings settings;
    settings.store_path = dir_.File("analysis.db");
    settings.library_threads = 2;
    settings.open = [this](const std::string& path, double rate, std::string* error) {
      opens_.fetch_add(1);
      EXPECT_EQ(rate, TrackAnalyser::kSampleRate);
      if (path.find("broken") != std::string::npos) {
        *error = "cannot be decoded";
        return static_cast<MediaSource*>(nullptr);
      }
      return static_cast<MediaSource*>(new axo::test::TestSource(axo::test::Script(music_)));
    };
    service_ = std::make_unique<AnalysisService>(std::move(settings), budget_);
    EXPECT_EQ(service_->OpenStore(), "");
  }

  std::string File(const std::string& name) {
    const std::string path = dir_.File(name);
    fixtures::WriteTextFile(path, name);
    return path;
  }

  void Start() {
    service_->Start(
        [this](int number, uint64_t generation, const TrackAnalysis& analysis) {
          std::lock_guard lock(lock_);
          delivered_.push_back({number, generation, analysis});
        },
        [this] { return load_pending_.load(); });
  }

  size_t DeliveredCount() {
    std::lock_guard lock(lock_);
    return delivered_.size();
  }

  fixtures::TempDir dir_;
  const std::vector<double> music_;
  CoreBudget budget_{2};
  std::atomic<int> opens_{0};
  std::atomic<bool> load_pending_{false};
  std::mutex lock_;
  std::vector<Delivered> delivered_;
  std::unique_ptr<AnalysisService> service_;
};

TEST_F(AnalysisServiceTest, DeliversALoadedTracksAnalysisAndKeepsItAndItsLoudness) {
  Start();
  const std::string path = File("groove.flac");
  LoudnessFigures loudness;
  loudness.integrated = -8.0;
  service_->TrackLoaded(3, path, 7, loudness);
  ASSERT_TRUE(Eventually([&] { return DeliveredCount() == 1; }));
  EXPECT_EQ(delivered_[0].number, 3);
  EXPECT_EQ(delivered_[0].generation, 7u);
  ASSERT_TRUE(delivered_[0].analysis.grid);
  EXPECT_NEAR(delivered_[0].analysis.grid->bpm, 126.0, 0.05);
  const auto identity = IdentifyFile(path);
  EXPECT_TRUE(service_->store().FindAnalysis(*identity));
  EXPECT_EQ(service_->store().FindLoudness(*identity)->integrated, -8.0);
  // Loaded again, in another deck: from the store, without reading the file.
  service_->TrackLoaded(5, path, 8, loudness);
  ASSERT_TRUE(Eventually([&] { return DeliveredCount() == 2; }));
  EXPECT_EQ(delivered_[1].number, 5);
  EXPECT_EQ(opens_.load(), 1);
}

TEST_F(AnalysisServiceTest, WaitsForTheLoadAndForAFreeCore) {
  load_pending_.store(true);
  CoreLease load = budget_.Own(), other = budget_.Own();  // both cores busy
  Start();
  service_->TrackLoaded(1, File("a.flac"), 1, {});
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(DeliveredCount(), 0u);
  load_pending_.store(false);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(DeliveredCount(), 0u) << "no core was free";
  other = CoreLease();
  ASSERT_TRUE(Eventually([&] { return DeliveredCount() == 1; }));
  // The analysis gave its core back.
  EXPECT_TRUE(Eventually([&] { return budget_.busy() == 1; }));
}

TEST_F(AnalysisServiceTest, ANewerLoadOfTheNumberReplacesTheOneWaiting) {
  load_pending_.store(true);
  Start();
  service_->TrackLoaded(2, File("old.flac"), 1, {});
  service_->TrackLoaded(2, File("new.flac"), 2, {});
  load_pending_.store(false);
  ASSERT_TRUE(Eventually([&] { return DeliveredCount() == 1; }));
  std::this_thread::sleep_for(100ms);
  ASSERT_EQ(DeliveredCount(), 1u);
  EXPECT_EQ(delivered_[0].generation, 2u);
}

TEST_F(AnalysisServiceTest, AnalysesTheLibraryOnceAndGoesOnFromWhereItStopped) {
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) paths.push_back(File("song" + std::to_string(i) + ".flac"));
  paths.push_back(File("broken.flac"));
  service_->AnalyseLibrary({paths.begin(), paths.begin() + 2});
  ASSERT_TRUE(Eventually([&] { return !service_->Progress().running; }));
  EXPECT_EQ(service_->Progress().done, 2);
  EXPECT_EQ(opens_.load(), 2);
  service_->AnalyseLibrary(paths);
  ASSERT_TRUE(Eventually([&] { return !service_->Progress().running; }));
  const LibraryProgress progress = service_->Progress();
  EXPECT_EQ(progress.total, 7);
  EXPECT_EQ(progress.done, 7);
  // The two known already were not read again; the broken one was tried.
  EXPECT_EQ(opens_.load(), 2 + 5);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(service_->store().FindAnalysis(*IdentifyFile(paths[i])));
}

TEST_F(AnalysisServiceTest, CancelAndStopEndTheWorkAtOnce) {
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) paths.push_back(File("song" + std::to_string(i) + ".flac"));
  load_pending_.store(true);  // nothing gets going
  Start();
  service_->AnalyseLibrary(paths);
  EXPECT_TRUE(service_->Progress().running);
  service_->CancelLibrary();
  ASSERT_TRUE(Eventually([&] { return !service_->Progress().running; }));
  EXPECT_EQ(service_->Progress().done, 0);
  service_->TrackLoaded(1, paths[0], 1, {});
  const auto started = std::chrono::steady_clock::now();
  service_->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  EXPECT_EQ(DeliveredCount(), 0u);
  EXPECT_EQ(opens_.load(), 0);
}

}  // namespace
}  // namespace axo::analysis
