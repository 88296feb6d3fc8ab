// The load's helper threads (reading ahead, true peak beside the loudness meter) against the same
// load on one thread: the stored samples, the figures and the progress must not change.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "engine/block_ring.h"
#include "engine/core_budget.h"
#include "engine/decode_ahead.h"
#include "engine/sample_format.h"
#include "eventually.h"
#include "slot_loading.h"
#include "test_engine.h"

namespace axo::test {
namespace {

TEST(CoreBudget, GrantsHelpersOnlyWhileACoreIsFree) {
  CoreBudget budget(2);
  CoreLease own = budget.Own();
  CoreLease first = budget.TryHelper();
  CoreLease second = budget.TryHelper();
  EXPECT_TRUE(first.granted());
  EXPECT_FALSE(second.granted());
  // A load's own thread counts even beyond the cores, so parallel loads take no helpers at all.
  CoreLease other_load = budget.Own();
  EXPECT_EQ(budget.busy(), 3);
  first = CoreLease();
  other_load = CoreLease();
  EXPECT_TRUE(budget.TryHelper().granted());
  EXPECT_EQ(budget.busy(), 1);
}

TEST(BlockRing, HandsEveryBlockOverInOrderAndCloseWakesAWaitingProducer) {
  BlockRing ring(3, 4);
  constexpr int kBlocks = 500;
  std::thread producer([&ring] {
    for (int i = 0; i < kBlocks; ++i) {
      RingBlock* block = ring.BeginWrite();
      ASSERT_NE(block, nullptr);
      block->samples[0] = i;
      block->count = 1;
      ring.Commit();
    }
    ring.Close();
  });
  int expected = 0;
  while (const RingBlock* block = ring.BeginRead()) {
    EXPECT_EQ(block->samples[0], expected++);
    ring.Release();
  }
  producer.join();
  EXPECT_EQ(expected, kBlocks);

  // The consumer gives up: a producer waiting for room is let go.
  BlockRing full(1, 1);
  ASSERT_NE(full.BeginWrite(), nullptr);
  full.Commit();
  std::thread waiting([&full] { EXPECT_EQ(full.BeginWrite(), nullptr); });
  full.Close();
  waiting.join();
}

// A source that notes the count of every read it is asked for.
class NotedReads : public TestSource {
 public:
  using TestSource::TestSource;
  int ReadSamples(double* buffer, int count) override {
    asked.push_back(count);
    return TestSource::ReadSamples(buffer, count);
  }
  std::vector<int> asked;
};

struct ReadAhead {
  std::vector<double> stream;
  std::vector<int> asked;
  int last_progress = -1;
};

ReadAhead ReadAll(const SourceScript& script, bool helper, int reads_per_block) {
  NotedReads source(script);
  CoreBudget budget(2);
  std::atomic<int> progress{-1};
  ReadAhead result;
  {
    DecodeAhead reading(source, 512, progress, helper ? budget.TryHelper() : CoreLease(),
                        reads_per_block);
    while (const RingBlock* block = reading.Next()) {
      EXPECT_LE(block->count, 512 * reads_per_block);
      result.stream.insert(result.stream.end(), block->samples.begin(),
                           block->samples.begin() + block->count);
      reading.Release();
    }
  }
  result.asked = source.asked;
  result.last_progress = progress.load();
  return result;
}

TEST(DecodeAhead, BlocksOfSeveralReadsAskTheSourceWhatSingleReadsAsk) {
  // Short and odd answers make the reads between blocks uneven.
  SourceScript script = Script(Frames(
      10000, [](size_t i) { return static_cast<double>(i); },
      [](size_t i) { return -static_cast<double>(i); }));
  script.chunk = 301;
  script.odd_chunks = true;
  const ReadAhead single = ReadAll(script, false, 1);
  ASSERT_EQ(single.stream, std::vector<double>(script.samples.begin(),
                                               script.samples.begin() + single.stream.size()));
  EXPECT_GE(single.stream.size(), script.samples.size() - 2);
  EXPECT_EQ(single.last_progress, 100);
  for (const bool helper : {false, true}) {
    for (const int reads_per_block : {2, 8}) {
      SCOPED_TRACE(::testing::Message() << "helper " << helper << ", " << reads_per_block);
      const ReadAhead batched = ReadAll(script, helper, reads_per_block);
      EXPECT_EQ(batched.stream, single.stream);
      EXPECT_EQ(batched.asked, single.asked);
      EXPECT_EQ(batched.last_progress, 100);
    }
  }
}

// Holds the free cores of the shared budget but `left` of them, as on a machine with fewer cores.
class HeldCores {
 public:
  explicit HeldCores(int left) {
    for (CoreLease lease = CoreBudget::Shared().TryHelper(); lease.granted();
         lease = CoreBudget::Shared().TryHelper()) {
      held_.push_back(std::move(lease));
    }
    for (int i = 0; i < left && !held_.empty(); ++i) held_.pop_back();
  }

 private:
  std::vector<CoreLease> held_;
};

struct LoadedFile {
  std::vector<double> samples;
  std::vector<int> progress;
  LoudnessFigures figures;
};

// 12 s of noise at 44.1 kHz with a few NaN and infinite samples, read in odd-sized chunks.
SourceScript NoisyScript() {
  uint32_t seed = 12345;
  const auto noise = [&seed](size_t i) {
    seed = seed * 1664525u + 1013904223u;
    const double x =
        (static_cast<double>(seed >> 8) / (1 << 24) - 0.5) * (1.0 + std::sin(i * 1e-4));
    if (i % 100003 == 17) return std::numeric_limits<double>::quiet_NaN();
    if (i % 200003 == 5) return -std::numeric_limits<double>::infinity();
    return x;
  };
  SourceScript script = Script(Frames(12 * 44100, noise, noise));
  script.sample_rate = 44100.0;
  script.chunk = 3001;
  script.odd_chunks = true;
  return script;
}

EngineSettings NoiseSettings(int storage_format) {
  EngineSettings settings = TestSettings();
  settings.sample_rate = 44100.0;
  settings.storage_format = storage_format;
  return settings;
}

// Loads `script` into track 1 and reads back what the slot stored, with the progress before
// every read.
LoadedFile LoadInto(TestEngine& engine, SourceScript script) {
  LoadedFile file;
  RenderSystem* render = engine.render.get();
  script.before_read = [render, &file](int) {
    file.progress.push_back(render->loader().progress());
  };
  EXPECT_TRUE(engine.Load(1, script));
  AntidoteSlot& slot = *engine.antidote.slot(0);
  file.figures = slot.loudness();
  file.samples.resize(slot.filled_bytes() / slot.bytes_per_sample());
  EXPECT_EQ(slot.ReadForward(file.samples.data(), static_cast<int>(file.samples.size())),
            static_cast<int>(file.samples.size()));
  return file;
}

LoadedFile LoadNoise(int ebur128_mode, int storage_format) {
  EngineSettings settings = NoiseSettings(storage_format);
  settings.loudness.normalize = true;
  settings.loudness.mode_flags = LoudnessModeFlags(ebur128_mode);
  TestEngine engine(settings);
  return LoadInto(engine, NoisyScript());
}

// With 0 or 1 free cores the load runs on one thread as it always did; of more, the load's thread
// takes one and the helpers go to true peak (mode 5: one state per helper, split in time, with
// the loading thread taking runs when they lag), the loudness state, loudness range and the
// reading; 10 gives true peak six states.
TEST(LoadPipeline, StoresAndMeasuresExactlyWhatOneThreadDoes) {
  struct Case {
    int ebur128_mode;
    int storage_format;
  };
  for (const Case c : {Case{3, 0}, Case{5, 1}, Case{5, 4}, Case{4, 3}, Case{2, 2}, Case{9, 0}}) {
    LoadedFile alone;
    {
      HeldCores hold(0);
      alone = LoadNoise(c.ebur128_mode, c.storage_format);
    }
    EXPECT_TRUE(alone.figures.normalize);
    EXPECT_TRUE(std::isfinite(alone.figures.integrated));
    if (c.ebur128_mode == 5) {
      EXPECT_GE(alone.figures.true_peak, alone.figures.sample_peak);
    }
    for (const int free_cores : {1, 2, 3, 4, 5, 6, 7, 10}) {
      SCOPED_TRACE(::testing::Message() << "mode " << c.ebur128_mode << ", format "
                                        << c.storage_format << ", free cores " << free_cores);
      HeldCores hold(free_cores);
      const LoadedFile threaded = LoadNoise(c.ebur128_mode, c.storage_format);
      EXPECT_EQ(threaded.samples, alone.samples);
      EXPECT_EQ(threaded.progress, alone.progress);
      EXPECT_TRUE(threaded.figures.normalize);
      ExpectSameMeasurements(threaded.figures, alone.figures);
      EXPECT_EQ(threaded.figures.gain_db, alone.figures.gain_db);
    }
  }
}

// Of three free cores the load's thread takes one, the reading one and faulting the slot's memory
// in the third. One slot, grown past what a source announced, cancelled with the helper running
// and reused, stores what a lone load stores, and every helper gives its core back.
TEST(LoadPipeline, FaultingTheSlotInChangesNoLoadAndEndsWithIt) {
  constexpr int kFormat = 4;  // 8 bytes a sample: the 12 s are 8 MB
  LoadedFile alone;
  {
    HeldCores hold(0);
    TestEngine engine(NoiseSettings(kFormat));
    alone = LoadInto(engine, NoisyScript());
  }
  HeldCores hold(3);
  if (CoreBudget::Shared().free() < 3) GTEST_SKIP() << "needs three free cores";
  TestEngine engine(NoiseSettings(kFormat));
  RenderSystem* render = engine.render.get();

  // Six seconds announced: the slot grows while the helper may still be faulting it in.
  SourceScript longer = NoisyScript();
  longer.length = 6.0;
  EXPECT_EQ(LoadInto(engine, longer).samples, alone.samples);
  EXPECT_EQ(CoreBudget::Shared().free(), 3);

  // Ten minutes announced, far beyond the helper's lead: it holds its core until stopped.
  SourceScript cancelled = NoisyScript();
  cancelled.length = 600.0;
  cancelled.before_read = [render](int read) {
    if (read != 3) return;
    EXPECT_TRUE(Eventually([] { return CoreBudget::Shared().free() == 0; }));
    render->loader().Cancel();
  };
  EXPECT_FALSE(engine.Load(1, cancelled));
  EXPECT_EQ(engine.antidote.slot(0)->filled_bytes(), 0u);
  EXPECT_EQ(CoreBudget::Shared().free(), 3);

  // The pages are there from the first load.
  EXPECT_EQ(LoadInto(engine, NoisyScript()).samples, alone.samples);
  EXPECT_EQ(CoreBudget::Shared().free(), 3);
}

}  // namespace
}  // namespace axo::test
