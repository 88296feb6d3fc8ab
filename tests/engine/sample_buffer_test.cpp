// The slot's buffer faulted in ahead of its writer: which pages the helper brings in, that it
// stays a bounded lead ahead, and that it is stopped before the memory moves.
#include "engine/sample_buffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/core_budget.h"
#include "eventually.h"

namespace axo::test {
namespace {

constexpr uint64_t kMB = uint64_t{1} << 20;
constexpr uintptr_t kPage = 4096;

// Whether each page wholly inside the bytes [from, to) of the buffer is in memory.
std::vector<bool> Resident(const SampleBuffer& buffer, uint64_t from, uint64_t to) {
  const auto start = reinterpret_cast<uintptr_t>(buffer.data());
  const uintptr_t first = (start + from + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (start + to) & ~(kPage - 1);
  std::vector<unsigned char> pages((end - first) / kPage);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(first), end - first, pages.data()), 0);
  std::vector<bool> resident;
  for (const unsigned char page : pages) resident.push_back((page & 1) != 0);
  return resident;
}

bool AllResident(const SampleBuffer& buffer, uint64_t from, uint64_t to) {
  const std::vector<bool> pages = Resident(buffer, from, to);
  return std::all_of(pages.begin(), pages.end(), [](bool in) { return in; });
}

bool AnyResident(const SampleBuffer& buffer, uint64_t from, uint64_t to) {
  const std::vector<bool> pages = Resident(buffer, from, to);
  return std::any_of(pages.begin(), pages.end(), [](bool in) { return in; });
}

// 96 MB: beyond the allocator's largest heap chunk, so the buffer is fresh memory of its own.
constexpr uint64_t kCapacity = 96 * kMB;

TEST(SampleBuffer, FaultsInOnlyALeadAheadOfTheWriterAndOnlyTheBytesAsked) {
  CoreBudget budget(2);
  SampleBuffer buffer;
  ASSERT_TRUE(buffer.Grow(kCapacity));
  ASSERT_TRUE(buffer.FaultInAhead(80 * kMB, budget.TryHelper()));
  // The writer has not begun: the helper stops 32 MB ahead of it (whole large pages at most).
  EXPECT_TRUE(Eventually([&] { return AllResident(buffer, 6 * kMB, 30 * kMB); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(AnyResident(buffer, 36 * kMB, kCapacity));
  EXPECT_EQ(budget.busy(), 1);

  // The writer moves on: what it passed is its own, the helper goes on to the end it was given
  // and then gives its core back.
  buffer.Wrote(60 * kMB);
  EXPECT_TRUE(Eventually([&] { return budget.busy() == 0; }));
  EXPECT_TRUE(AllResident(buffer, 66 * kMB, 80 * kMB));
  EXPECT_FALSE(AnyResident(buffer, 38 * kMB, 58 * kMB));
  EXPECT_FALSE(AnyResident(buffer, 82 * kMB, kCapacity));
}

TEST(SampleBuffer, FaultsNothingWithoutAHelperOrWhereTheWriterHasBeen) {
  CoreBudget budget(2);
  SampleBuffer buffer;
  ASSERT_TRUE(buffer.Grow(kCapacity));
  EXPECT_FALSE(buffer.FaultInAhead(kCapacity, CoreLease()));
  buffer.Wrote(40 * kMB);
  // A slot's next file of the same length or a little longer: nothing to do, the lease goes back.
  EXPECT_FALSE(buffer.FaultInAhead(40 * kMB, budget.TryHelper()));
  EXPECT_FALSE(buffer.FaultInAhead(41 * kMB, budget.TryHelper()));
  EXPECT_EQ(budget.busy(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(AnyResident(buffer, 8 * 1024, kCapacity));
}

TEST(SampleBuffer, GrowingStopsTheHelperFirstAndKeepsTheContents) {
  CoreBudget budget(2);
  SampleBuffer buffer;
  ASSERT_TRUE(buffer.Grow(kCapacity));
  for (int i = 0; i < 4096; ++i) buffer.data()[i] = static_cast<uint8_t>(i * 7);
  buffer.Wrote(4096);
  ASSERT_TRUE(buffer.FaultInAhead(kCapacity, budget.TryHelper()));
  EXPECT_TRUE(Eventually([&] { return AnyResident(buffer, 8 * kMB, 9 * kMB); }));
  // realloc may move the memory: the helper must not be faulting the old place meanwhile.
  ASSERT_TRUE(buffer.Grow(2 * kCapacity));
  EXPECT_EQ(budget.busy(), 0);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(buffer.data()[i], static_cast<uint8_t>(i * 7));
}

}  // namespace
}  // namespace axo::test
