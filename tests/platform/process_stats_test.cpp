#include "platform/process_stats.h"

#include <gtest/gtest.h>

namespace axo {
namespace {

// A stat line whose command name holds spaces and a ")", with utime 150 and stime 50.
constexpr const char* kStat =
    "4242 (my (odd) name) S 1 4242 4242 0 -1 4194560 1000 0 0 0 150 50 0 0 20 0 4 0 100 1000000 "
    "300";

TEST(ProcessStatsTest, CpuTicksAreUserPlusSystemTime) {
  EXPECT_EQ(ParseProcessCpuTicks(kStat), 200u);
  EXPECT_EQ(ParseProcessCpuTicks("1 (x) R 0 1 1 0 -1 0 0 0 0 0 18446744073709551615 1 0"),
            std::nullopt);
  for (const char* broken : {"", "1 (x", "1 (x) R 1 2 3", "1 (x) R a b c d e f g h i j k l m n"})
    EXPECT_EQ(ParseProcessCpuTicks(broken), std::nullopt) << broken;
}

TEST(ProcessStatsTest, MemoryFiguresAreReadInBytes) {
  EXPECT_EQ(ParseResidentBytes("Name:\taxo\nVmHWM:\t  9000 kB\nVmRSS:\t  8192 kB\n"), 8192u * 1024);
  EXPECT_EQ(ParseResidentBytes("VmRSSX: 1 kB\n"), std::nullopt);
  // Above 4 GiB nothing is cut to 32 bits.
  const std::optional<SystemMemory> memory = ParseSystemMemory(
      "MemTotal:       16777216 kB\nMemFree:  1 kB\nMemAvailable:    4194304 kB\n");
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->total_bytes, 16ull << 30);
  EXPECT_EQ(memory->available_bytes, 4ull << 30);
  EXPECT_EQ(ParseSystemMemory("MemTotal: 1 kB\n"), std::nullopt);
}

TEST(ProcessStatsTest, CpuPercentIsShareOfAllProcessors) {
  const CpuSample start = CpuSampleOf(kStat, 0, 100);
  EXPECT_EQ(start.cpu_ns, 2000000000u);
  struct Case {
    uint64_t busy_ns;
    int processors;
    double percent;
  };
  // A busy second counted one 10 ms tick high still reads 100.
  for (const Case& c : {Case{1000000000, 4, 25.0}, Case{0, 4, 0.0}, Case{4000000000, 4, 100.0},
                        Case{500000000, 1, 50.0}, Case{1010000000, 1, 100.0}}) {
    const CpuSample now{1000000000, start.cpu_ns + c.busy_ns};
    EXPECT_DOUBLE_EQ(CpuPercent(start, now, c.processors).value(), c.percent) << c.busy_ns;
  }
  // No wall time, microseconds, or a span in which one tick is several per cent: no figure. One
  // tick within 10 us was once shown as 995 %.
  for (uint64_t span_ns : {uint64_t{0}, uint64_t{10000}, uint64_t{100000000}, kMinCpuSpanNs - 1}) {
    const CpuSample now{span_ns, start.cpu_ns + 10000000};
    EXPECT_EQ(CpuPercent(start, now, 1), std::nullopt) << span_ns;
  }
  EXPECT_TRUE(CpuPercent(start, {kMinCpuSpanNs, start.cpu_ns}, 1));
}

TEST(ProcessStatsTest, TheLiveFiguresOfThisProcessAreThere) {
  EXPECT_GT(ProcessResidentBytes(), 0u);
  const SystemMemory memory = ReadSystemMemory();
  EXPECT_GT(memory.total_bytes, 0u);
  EXPECT_LE(memory.available_bytes, memory.total_bytes);
  EXPECT_GE(ProcessorCount(), 1);
  EXPECT_GT(SampleProcessCpu().wall_ns, 0u);
}

}  // namespace
}  // namespace axo
