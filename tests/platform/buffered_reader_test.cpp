#include "platform/buffered_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <random>

#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

using fixtures::TempDir;

std::vector<uint8_t> RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

struct ReaderSetup {
  int mode;
  int buffer_size;
  int buffer_count;
};

class ReadModes : public ::testing::TestWithParam<ReaderSetup> {};

// Every mode and buffer layout reads the same bytes, whatever the caller's chunk sizes, and never
// writes past the count it was given.
TEST_P(ReadModes, SequentialAndSeekingReadsMatchTheFile) {
  TempDir dir;
  const std::vector<uint8_t> content = RandomBytes(300000 + 123, 7);
  const std::string path = dir.File("data.bin");
  ASSERT_TRUE(fixtures::WriteFileBytes(path, content));

  BufferedReader reader;
  ASSERT_TRUE(
      reader.Open(path.c_str(), GetParam().mode, GetParam().buffer_size, GetParam().buffer_count));
  EXPECT_EQ(reader.GetSize(), static_cast<int64_t>(content.size()));

  std::vector<uint8_t> got;
  const int chunks[] = {1, 7, 4096, 70001, 8192};
  for (size_t i = 0; got.size() < content.size() + 1; ++i) {
    const int want = chunks[i % 5];
    std::vector<uint8_t> buffer(static_cast<size_t>(want) + 16, 0xEE);
    const int64_t n = reader.Read(buffer.data(), want);
    ASSERT_LE(n, want);
    for (size_t k = static_cast<size_t>(want); k < buffer.size(); ++k) ASSERT_EQ(buffer[k], 0xEE);
    if (n == 0) break;
    got.insert(got.end(), buffer.begin(), buffer.begin() + n);
  }
  EXPECT_EQ(got, content);
  EXPECT_EQ(reader.Read(got.data(), 10), 0);

  std::mt19937 random(3);
  for (int i = 0; i < 40; ++i) {
    const int64_t at = static_cast<int64_t>(random() % content.size());
    ASSERT_EQ(reader.SetPosition(at), at);
    uint8_t buffer[5000];
    const int64_t n = reader.Read(buffer, sizeof buffer);
    ASSERT_EQ(n, std::min<int64_t>(sizeof buffer, static_cast<int64_t>(content.size()) - at));
    ASSERT_TRUE(std::equal(buffer, buffer + n, content.begin() + at)) << "at " << at;
    ASSERT_EQ(reader.GetPosition(), at + n);
  }
  EXPECT_EQ(reader.SetPosition(-5), 0);
  EXPECT_EQ(reader.SetPosition(1LL << 40), static_cast<int64_t>(content.size()));
}

INSTANTIATE_TEST_SUITE_P(All, ReadModes,
                         ::testing::Values(ReaderSetup{-1, 262144, 3}, ReaderSetup{-1, 100, 1},
                                           ReaderSetup{0, 1, 1}, ReaderSetup{0, 65536, 2},
                                           ReaderSetup{1, 8192, 3}, ReaderSetup{1, 262144, 3},
                                           ReaderSetup{2, 8192, 1}, ReaderSetup{2, 20000, 5},
                                           ReaderSetup{7, 65536, 3}));

class ReaderEdges : public ::testing::TestWithParam<int> {};

TEST_P(ReaderEdges, FollowsAGrowingFile) {
  TempDir dir;
  const std::string path = dir.File("growing.bin");
  const std::vector<uint8_t> first = RandomBytes(10000, 1);
  const std::vector<uint8_t> more = RandomBytes(30000, 2);
  ASSERT_TRUE(fixtures::WriteFileBytes(path, first));
  BufferedReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), GetParam(), 8192, 3));
  std::vector<uint8_t> buffer(100000);
  ASSERT_EQ(reader.Read(buffer.data(), 100000), 10000);
  EXPECT_EQ(reader.Read(buffer.data(), 100000), 0);

  FILE* append = std::fopen(path.c_str(), "ab");
  ASSERT_NE(append, nullptr);
  std::fwrite(more.data(), 1, more.size(), append);
  std::fclose(append);

  EXPECT_EQ(reader.GetSize(), 40000);
  ASSERT_EQ(reader.Read(buffer.data(), 100000), 30000);
  EXPECT_TRUE(std::equal(more.begin(), more.end(), buffer.begin()));
}

TEST_P(ReaderEdges, AFileTruncatedOrRemovedWhileOpenEndsTheReading) {
  TempDir dir;
  const std::string path = dir.File("shrinking.bin");
  ASSERT_TRUE(fixtures::WriteFileBytes(path, RandomBytes(200000, 4)));
  BufferedReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), GetParam(), 8192, 2));
  std::vector<uint8_t> buffer(50000);
  ASSERT_EQ(reader.Read(buffer.data(), 50000), 50000);
  ASSERT_EQ(::truncate(path.c_str(), 60000), 0);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  int64_t total = 0;
  for (int64_t n; (n = reader.Read(buffer.data(), 50000)) > 0;) total += n;
  // Whatever was already read ahead may still arrive; past that the reads stop.
  EXPECT_LE(total, 150000);
  EXPECT_EQ(reader.Read(buffer.data(), 50000), 0);
  EXPECT_EQ(reader.GetSize(), 60000);
}

TEST_P(ReaderEdges, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.flac");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path :
       {fifo, dir.path(), dir.File("missing.flac"), std::string("/dev/null")}) {
    BufferedReader reader;
    EXPECT_FALSE(reader.Open(path.c_str(), GetParam(), 262144, 3)) << path;
    uint8_t byte;
    EXPECT_EQ(reader.Read(&byte, 1), 0);
    EXPECT_EQ(reader.GetSize(), 0);
  }
}

TEST_P(ReaderEdges, CapsHugeBufferSettings) {
  TempDir dir;
  const std::string path = dir.File("small.bin");
  const std::vector<uint8_t> content = RandomBytes(1000, 5);
  ASSERT_TRUE(fixtures::WriteFileBytes(path, content));
  BufferedReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), GetParam(), INT_MAX, INT_MAX));
  std::vector<uint8_t> buffer(2000);
  ASSERT_EQ(reader.Read(buffer.data(), 2000), 1000);
  EXPECT_TRUE(std::equal(content.begin(), content.end(), buffer.begin()));
}

TEST_P(ReaderEdges, AnEmptyFileReadsNothing) {
  TempDir dir;
  const std::string path = dir.File("empty.bin");
  ASSERT_TRUE(fixtures::WriteFileBytes(path, {}));
  BufferedReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), GetParam(), 8192, 3));
  uint8_t byte;
  EXPECT_EQ(reader.Read(&byte, 1), 0);
  EXPECT_EQ(reader.GetSize(), 0);
}

// A parser led on by a damaged header reads a few bytes at a time far past the end, 100,000
// times and more: each read finds the end without a round of disk reads (with the read-ahead
// thread, that round once cost this loop seconds).
TEST_P(ReaderEdges, ReadsAtTheEndAreCheap) {
  TempDir dir;
  const std::string path = dir.File("short.bin");
  ASSERT_TRUE(fixtures::WriteFileBytes(path, RandomBytes(28, 6)));
  BufferedReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), GetParam(), 262144, 3));
  uint8_t buffer[8];
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100000; ++i) {
    reader.SetPosition(28 + i % 3);
    ASSERT_EQ(reader.Read(buffer, sizeof buffer), 0);
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
  reader.SetPosition(20);
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 8);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReaderEdges, ::testing::Values(-1, 0, 1, 2));

// Whether a few small reads may go through the reader itself: never with a read-ahead thread,
// and only while one refill stays small.
TEST(BufferedReaderTest, ReadsAtMostTellsSmallSynchronousReaders) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  ASSERT_TRUE(fixtures::WriteFileBytes(path, RandomBytes(1000, 6)));
  struct Case {
    ReaderSetup setup;
    bool small;
  };
  const Case cases[] = {{{0, 65536, 1}, true},   {{-1, 8192, 1}, true}, {{0, 65536, 2}, false},
                        {{0, 262144, 3}, false}, {{1, 8192, 1}, false}, {{2, 8192, 1}, false}};
  for (const Case& c : cases) {
    BufferedReader reader;
    ASSERT_TRUE(reader.Open(path.c_str(), c.setup.mode, c.setup.buffer_size, c.setup.buffer_count));
    EXPECT_EQ(reader.ReadsAtMost(65536), c.small) << c.setup.mode << " " << c.setup.buffer_size;
  }
  EXPECT_FALSE(BufferedReader().ReadsAtMost(65536)) << "a reader that is not open";
}

}  // namespace
}  // namespace axo
