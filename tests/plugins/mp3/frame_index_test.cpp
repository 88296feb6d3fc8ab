// The frame index: scan results, trims, the registry, and the "RIDX" cache file with its checks.
#include "plugins/mp3/frame_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/buffered_reader.h"
#include "plugins/common/byte_order.h"
#include "plugins/mp3/cache_location.h"
#include "plugins/mp3/cache_upkeep.h"
#include "plugins/mp3/index_cache_file.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/mp3/file_test.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/support/fsync_log.h"

namespace axo::mp3 {
namespace {

using testing::Bytes;
using testing::FrameSpec;
using testing::Version;

// Takes an entry for `path` through its own reader and gives it back at the end of the scope.
class IndexLease {
 public:
  explicit IndexLease(const std::string& path) {
    reader_.Open(path.c_str(), 0, 65536, 1);
    entry_ = GetFrameIndex(path, &reader_);
  }
  ~IndexLease() { ReleaseFrameIndex(entry_); }
  FrameIndex* operator->() const { return entry_; }
  FrameIndex* get() const { return entry_; }

 private:
  BufferedReader reader_;
  FrameIndex* entry_;
};

using FrameIndexTest = testing::FileTest;

TEST_F(FrameIndexTest, SmallFilesAreScannedIntoMemory) {
  const Bytes id3 = testing::Id3v2Tag(3, {}, 0, 490);
  const Bytes junk(333, 0x42);
  const Bytes frames = testing::SilentFrames({}, 50);
  const std::string path = Write("small.mp3", testing::Concat({id3, junk, frames}));
  IndexLease index(path);
  EXPECT_EQ(index->frame_count, 50);
  ASSERT_TRUE(index->HasUsableFrames());
  EXPECT_EQ(FirstFrameOffset(index.get()), static_cast<int64_t>(id3.size() + junk.size()));
  EXPECT_EQ(index->frame_offsets[1] - index->frame_offsets[0], testing::FrameLength({}));
  // No Xing frame: the standard delays.
  EXPECT_EQ(index->trims.start, -576 + 1152 + 529);
  EXPECT_EQ(index->trims.end, 0);
  EXPECT_FALSE(std::filesystem::exists(FrameIndexCachePath(FrameIndexCacheFolder(), path)));
}

TEST_F(FrameIndexTest, FileWithoutFramesHasNoUsableIndex) {
  IndexLease index(Write("none.mp3", Bytes(5000, 0x55)));
  EXPECT_EQ(index->frame_count, 0);
  EXPECT_FALSE(index->HasUsableFrames());
  EXPECT_EQ(FirstFrameOffset(index.get()), 0);
}

TEST_F(FrameIndexTest, ScanAcceptsOnlyFramesThatFollowTheRules) {
  const int length = testing::FrameLength({});
  const Bytes ten = testing::SilentFrames({}, 10);
  const Bytes mpeg2 = testing::SilentFrames({Version::kMpeg2, 3, 8, 0, false, false}, 1);
  // A header whose frame would end inside the zeros of the first real frame.
  const Bytes false_header = {0xFF, 0xFB, 0x90, 0x00};
  struct Case {
    const char* name;
    Bytes file;
    int64_t frames;
    int64_t first, eleventh;  // offsets of the first and the eleventh frame; -1: none
  } cases[] = {
      {"a first frame needs a consistent successor",
       testing::Concat({false_header, Bytes(20, 0x20), ten, ten}), 20, 24, 24 + 10 * length},
      {"an inconsistent frame in the middle is skipped", testing::Concat({ten, mpeg2, ten}), 20, 0,
       10 * length + static_cast<int64_t>(mpeg2.size())},
      {"a last frame cut short is not counted",
       testing::Concat({ten, Bytes(ten.begin(), ten.begin() + 100)}), 10, 0, -1},
  };
  for (const Case& c : cases) {
    IndexLease index(Write("rules.mp3", c.file));
    EXPECT_EQ(index->frame_count, c.frames) << c.name;
    ASSERT_TRUE(index->HasUsableFrames()) << c.name;
    EXPECT_EQ(index->frame_offsets[0], c.first) << c.name;
    if (c.eleventh >= 0) {
      EXPECT_EQ(index->frame_offsets[10], c.eleventh) << c.name;
    }
  }
}

// A first frame carrying a Xing/Info header with the optional fields `flags` names, which take
// `fields_size` bytes, and LAME delays after them.
Bytes XingFrame(const FrameSpec& spec, const char* marker, int delay, int padding,
                uint8_t flags = 0x0F, size_t fields_size = 4 + 4 + 100 + 4) {
  Bytes frame = testing::SilentFrames(spec, 1);
  const bool mpeg1 = spec.version == Version::kMpeg1;
  size_t at = 4 + (mpeg1 ? (spec.mono ? 17 : 32) : (spec.mono ? 9 : 17));
  std::memcpy(frame.data() + at, marker, 4);
  frame[at + 7] = flags;
  at += 8 + fields_size;
  frame[at + 21] = static_cast<uint8_t>(delay >> 4);
  frame[at + 22] = static_cast<uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
  frame[at + 23] = static_cast<uint8_t>(padding & 0xFF);
  return frame;
}

TEST(Trims, FromTheFirstFrame) {
  const FrameSpec stereo{};
  const FrameSpec mono2{Version::kMpeg2, 3, 12, 0, true, false};
  struct Case {
    const char* name;
    Bytes frame;
    int32_t start, end;
  } cases[] = {
      {"xing", XingFrame(stereo, "Xing", 576, 928), 576 + 1152 + 529, 928 - 529},
      {"info", XingFrame(stereo, "Info", 576, 100), 576 + 1152 + 529, 0},
      {"mpeg2 mono", XingFrame(mono2, "Xing", 576, 1200), 576 + 576 + 529, 1200 - 529},
      {"padding above 3200", XingFrame(stereo, "Xing", 576, 3201), 576 + 1152 + 529, 0},
      {"delay above 3200", XingFrame(stereo, "Xing", 3201, 900), 1152 + 529, 0},
      {"no xing, mpeg1", testing::SilentFrames(stereo, 1), -576 + 1152 + 529, 0},
      {"no xing, mpeg2", testing::SilentFrames(mono2, 1), 576 + 529, 0},
      {"layer II", testing::SilentFrames({Version::kMpeg1, 2, 9, 0, false, false}, 1), 482, 0},
      // Each optional field moves the LAME bytes by its own size.
      {"no optional fields", XingFrame(stereo, "Xing", 100, 900, 0x00, 0), 100 + 1152 + 529,
       900 - 529},
      {"frames and bytes", XingFrame(stereo, "Xing", 200, 900, 0x03, 8), 200 + 1152 + 529,
       900 - 529},
      {"table of contents", XingFrame(stereo, "Xing", 300, 900, 0x04, 100), 300 + 1152 + 529,
       900 - 529},
      {"frames and quality", XingFrame(stereo, "Info", 400, 900, 0x09, 8), 400 + 1152 + 529,
       900 - 529},
  };
  for (const Case& c : cases) {
    const Trims t = TrimsFromFirstFrame(c.frame.data(), static_cast<int>(c.frame.size()));
    EXPECT_EQ(t.start, c.start) << c.name;
    EXPECT_EQ(t.end, c.end) << c.name;
  }
  // The LAME fields lie past the end of a small frame: they are not read.
  Bytes small = XingFrame(stereo, "Xing", 576, 928);
  const int short_length = 4 + 32 + 8 + 112 + 10;
  EXPECT_EQ(TrimsFromFirstFrame(small.data(), short_length).start, 1152 + 529);
}

TEST_F(FrameIndexTest, LameDelayReachesTheStartTrim) {
  const Bytes file = testing::EncodeWithLame({44100, 2, 0.3, 440, {"-b", "128"}});
  IndexLease index(Write("lame.mp3", file));
  EXPECT_EQ(index->trims.start, 576 + 1152 + 529);
  EXPECT_GE(index->trims.end, 0);
}

TEST_F(FrameIndexTest, RegistrySharesEntriesByExactPath) {
  const Bytes frames = testing::SilentFrames({}, 20);
  const std::string lower = Write("a.mp3", frames);
  const std::string upper = Write("A.mp3", testing::SilentFrames({}, 30));
  IndexLease first(lower);
  {
    // While the first is open the file changes on disk; the second lease sees the same entry.
    Write("a.mp3", testing::SilentFrames({}, 5));
    IndexLease second(lower);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(second->frame_count, 20);
    EXPECT_EQ(first->ref_count, 2);
  }
  EXPECT_EQ(first->ref_count, 1);
  IndexLease other(upper);
  EXPECT_NE(other.get(), first.get());
  EXPECT_EQ(other->frame_count, 30);
}

TEST_F(FrameIndexTest, SourcesOnSeveralThreadsShareAndReleaseEntries) {
  const std::string paths[] = {Write("one.mp3", testing::SilentFrames({}, 40)),
                               Write("two.mp3", testing::SilentFrames({}, 70))};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 30; ++round) {
        const int which = (t + round) % 2;
        IndexLease index(paths[which]);
        if (index->frame_count != (which == 0 ? 40 : 70) || FirstFrameOffset(index.get()) != 0) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Files of 12 MiB and more keep their index in the cache file.
class CachedIndexTest : public FrameIndexTest {
 protected:
  void SetUp() override {
    frames_ = static_cast<int>(kCachedIndexMinimumSize / testing::FrameLength({})) + 20;
    lead_ = testing::Id3v2Tag(3, {}, 0, 1000);
    path_ = Write("big.mp3", testing::Concat({lead_, testing::SilentFrames({}, frames_)}));
    cache_ = FrameIndexCachePath(FrameIndexCacheFolder(), path_);
    std::filesystem::remove(cache_);
  }
  void Build() { IndexLease index(path_); }
  Bytes Cache() const { return fixtures::ReadFileBytes(cache_); }
  void PutCache(const Bytes& bytes) { ASSERT_TRUE(fixtures::WriteFileBytes(cache_, bytes)); }
  static void Put32(Bytes* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  // Marks the cache's trims, so a test can tell an adopted cache from a rescan.
  void MarkTrims(Bytes* b) const { Put32(b, 16 + 4 * static_cast<size_t>(frames_), 4242); }

  int frames_ = 0;
  Bytes lead_;
  std::string path_, cache_;
};

TEST_F(CachedIndexTest, CacheFileLayout) {
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  Build();
  const Bytes cache = Cache();
  ASSERT_EQ(cache.size(), 24 + 4 * static_cast<size_t>(frames_));
  EXPECT_EQ(std::memcmp(cache.data(), "RIDX", 4), 0);
  EXPECT_EQ(ReadLe32(cache.data() + 4), static_cast<uint32_t>(st.st_mtime));
  EXPECT_EQ(ReadLe32(cache.data() + 8), static_cast<uint32_t>(st.st_size));
  EXPECT_EQ(ReadLe32(cache.data() + 12), static_cast<uint32_t>(frames_));
  for (int k = 0; k < frames_; ++k) {
    ASSERT_EQ(ReadLe32(cache.data() + 16 + 4 * k), lead_.size() + k * testing::FrameLength({}))
        << k;
  }
  EXPECT_EQ(static_cast<int32_t>(ReadLe32(cache.data() + 16 + 4 * frames_)), -576 + 1152 + 529);
  EXPECT_EQ(ReadLe32(cache.data() + 20 + 4 * frames_), 0u);
  // The cache lives in the user's cache folder, never beside the music.
  EXPECT_EQ(cache_.rfind(std::string(std::getenv("XDG_CACHE_HOME")) + "/AXO/frame-index/", 0), 0u);
}

TEST_F(CachedIndexTest, AValidCacheIsAdoptedAndUsed) {
  Build();
  Bytes cache = Cache();
  MarkTrims(&cache);
  PutCache(cache);
  IndexLease index(path_);
  EXPECT_EQ(index->trims.start, 4242);
  EXPECT_EQ(index->frame_count, frames_);
  ASSERT_TRUE(index->HasUsableFrames());
  EXPECT_EQ(FirstFrameOffset(index.get()), static_cast<int64_t>(lead_.size()));
}

TEST_F(CachedIndexTest, TimeAnHourOffIsStillAccepted) {
  Build();
  for (int64_t shift : {3600, -3600, 4}) {
    Bytes cache = Cache();
    MarkTrims(&cache);
    Put32(&cache, 4, ReadLe32(cache.data() + 4) + static_cast<uint32_t>(shift));
    PutCache(cache);
    IndexLease index(path_);
    EXPECT_EQ(index->trims.start, 4242) << shift;
  }
}

TEST_F(CachedIndexTest, BadCachesCountAsMissingAndAreRebuilt) {
  Build();
  const Bytes good = Cache();
  const size_t n = static_cast<size_t>(frames_);
  struct Case {
    const char* name;
    Bytes (*mutate)(Bytes, size_t);
  } cases[] = {
      {"truncated",
       [](Bytes b, size_t) {
         b.resize(b.size() - 5);
         return b;
       }},
      {"header only",
       [](Bytes b, size_t) {
         b.resize(16);
         return b;
       }},
      {"wrong magic",
       [](Bytes b, size_t) {
         b[0] = 'X';
         return b;
       }},
      {"no frames",
       [](Bytes b, size_t) {
         Put32(&b, 12, 0);
         return b;
       }},
      {"N smaller than the file holds",
       [](Bytes b, size_t k) {
         Put32(&b, 12, k - 1);
         return b;
       }},
      {"bytes after the trims",
       [](Bytes b, size_t) {
         b.push_back(0);
         return b;
       }},
      {"N wraps 32-bit size",
       [](Bytes b, size_t) {
         Put32(&b, 12, 0xFFFFFFFFu);
         return b;
       }},
      {"N larger than the file allows",
       [](Bytes b, size_t) {
         Put32(&b, 12, 0x40000001u);
         return b;
       }},
      {"stale size",
       [](Bytes b, size_t) {
         Put32(&b, 8, ReadLe32(b.data() + 8) + 1);
         return b;
       }},
      {"stale time",
       [](Bytes b, size_t) {
         Put32(&b, 4, ReadLe32(b.data() + 4) + 100);
         return b;
       }},
      {"offset past the end",
       [](Bytes b, size_t k) {
         Put32(&b, 16 + 4 * (k - 1), 0x7FFFFFFF);
         return b;
       }},
      {"out of order",
       [](Bytes b, size_t) {
         const uint32_t first = ReadLe32(b.data() + 16);
         Put32(&b, 16, ReadLe32(b.data() + 20));
         Put32(&b, 20, first);
         return b;
       }},
      {"offsets too close",
       [](Bytes b, size_t) {
         Put32(&b, 20, ReadLe32(b.data() + 16) + 1);
         return b;
       }},
  };
  for (const Case& c : cases) {
    Bytes forged = c.mutate(good, n);
    if (forged.size() >= 24 + 4 * n) MarkTrims(&forged);
    PutCache(forged);
    {
      IndexLease index(path_);
      EXPECT_EQ(index->frame_count, frames_) << c.name;
      EXPECT_EQ(index->trims.start, -576 + 1152 + 529) << c.name;
      EXPECT_EQ(FirstFrameOffset(index.get()), static_cast<int64_t>(lead_.size())) << c.name;
    }
    EXPECT_EQ(Cache(), good) << c.name << ": rebuilt";
  }
}

TEST_F(CachedIndexTest, ACacheOfOneFrameIsAdoptedButNotUsable) {
  Build();
  Bytes cache = Cache();
  cache.resize(28);
  Put32(&cache, 12, 1);
  Put32(&cache, 16, static_cast<uint32_t>(lead_.size()));
  Put32(&cache, 20, 4242);
  Put32(&cache, 24, 0);
  PutCache(cache);
  {
    IndexLease index(path_);
    EXPECT_EQ(index->trims.start, 4242);  // read from the cache, not scanned again
    EXPECT_EQ(index->frame_count, 1);
    EXPECT_FALSE(index->HasUsableFrames());
    EXPECT_EQ(FirstFrameOffset(index.get()), 0);
  }
  EXPECT_EQ(Cache(), cache);
}

// A crash just after the rename must not lose the cache's name: the file is synced, then its
// folder.
TEST_F(CachedIndexTest, ANewCacheIsSyncedAndSoIsItsFolder) {
  axo::test::TakeSyncedPaths();
  Build();
  const std::vector<std::string> synced = axo::test::TakeSyncedPaths();
  ASSERT_EQ(synced.size(), 2u);
  const std::filesystem::path cache = std::filesystem::canonical(cache_);
  EXPECT_EQ(synced[0].rfind(cache.string() + ".tmp", 0), 0u) << synced[0];
  EXPECT_EQ(synced[1], cache.parent_path().string());
}

TEST_F(CachedIndexTest, AChangedFileRebuildsItsCache) {
  Build();
  Write("big.mp3", testing::Concat({lead_, testing::SilentFrames({}, frames_ + 7)}));
  IndexLease index(path_);
  EXPECT_EQ(index->frame_count, frames_ + 7);
  EXPECT_EQ(ReadLe32(Cache().data() + 12), static_cast<uint32_t>(frames_ + 7));
}

TEST_F(CachedIndexTest, NoCacheForFilesWhoseOffsetsDoNotFitThirtyTwoBits) {
  Build();
  FileStatus huge;
  ASSERT_TRUE(ReadFileStatus(path_, &huge));
  BufferedReader reader;
  CacheContents contents;
  ASSERT_TRUE(OpenIndexCache(cache_, huge, &reader, &contents));
  reader.Close();
  huge.size += int64_t{1} << 32;  // the same low 32 bits
  EXPECT_FALSE(OpenIndexCache(cache_, huge, &reader, &contents));
  IndexCacheWriter writer;
  EXPECT_FALSE(writer.Begin(dir_.File("huge.ridx"), huge));
}

// The same name in another folder, or a new file put in its place, with the same size and a
// time within the tolerance: each gets its own cache instead of the other one's offsets.
TEST_F(CachedIndexTest, ACacheBelongsToTheFileItselfNotToItsName) {
  // One frame fewer after a tag one frame longer: the same size, other offsets.
  const Bytes other_lead = testing::Id3v2Tag(3, {}, 0, 1000 + testing::FrameLength({}));
  const Bytes other = testing::Concat({other_lead, testing::SilentFrames({}, frames_ - 1)});
  ASSERT_EQ(other.size(), std::filesystem::file_size(path_));
  struct stat first;
  ASSERT_EQ(::stat(path_.c_str(), &first), 0);
  auto expect_other = [&](const std::string& path, const char* what) {
    IndexLease index(path);
    EXPECT_EQ(index->frame_count, frames_ - 1) << what;
    EXPECT_EQ(FirstFrameOffset(index.get()), static_cast<int64_t>(other_lead.size())) << what;
  };
  auto set_time = [](const std::string& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };

  // "song.mp3" opened from two folders, its times two seconds apart.
  std::filesystem::create_directory(dir_.File("a"));
  std::filesystem::create_directory(dir_.File("b"));
  std::filesystem::copy_file(path_, dir_.File("a/song.mp3"));
  ASSERT_TRUE(fixtures::WriteFileBytes(dir_.File("b/song.mp3"), other));
  set_time(dir_.File("a/song.mp3"), first.st_mtime);
  set_time(dir_.File("b/song.mp3"), first.st_mtime + 2);
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_.File("a"));
  {
    IndexLease index("song.mp3");
    EXPECT_EQ(index->frame_count, frames_);
  }
  std::filesystem::current_path(dir_.File("b"));
  expect_other("song.mp3", "the same name in another folder");
  std::filesystem::current_path(saved);

  // A new file renamed over the old one, with the old size and time.
  Build();
  const std::string replacement = dir_.File("replacement.mp3");
  ASSERT_TRUE(fixtures::WriteFileBytes(replacement, other));
  set_time(replacement, first.st_mtime);
  ASSERT_EQ(std::rename(replacement.c_str(), path_.c_str()), 0);
  expect_other(path_, "a new file under the old name");

  // The file itself rewritten in place (the same inode), its size and time as before; and once
  // more with only its last frames gone, so that only the end of the index is wrong.
  Bytes frames_cut = testing::Concat({lead_, testing::SilentFrames({}, frames_ - 3)});
  frames_cut.resize(other.size(), 0);
  const Bytes& cut = frames_cut;
  for (const Bytes* rewritten : {&other, &cut}) {
    Build();
    struct stat before;
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, rewritten->data(), rewritten->size()),
              static_cast<ssize_t>(rewritten->size()));
    ASSERT_EQ(::close(fd), 0);
    set_time(path_, before.st_mtime);
    struct stat after;
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    IndexLease index(path_);
    EXPECT_EQ(index->frame_count, rewritten == &other ? frames_ - 1 : frames_ - 3)
        << (rewritten == &other ? "other offsets" : "the last frames gone");
  }

  // Spelled another way, the same file finds the same cache.
  EXPECT_EQ(FrameIndexCachePath(FrameIndexCacheFolder(), dir_.File("a/../big.mp3")),
            FrameIndexCachePath(FrameIndexCacheFolder(), path_));
}

// A process id that is certainly not running: a child that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(CachedIndexTest, WritingACacheRemovesTheTemporariesOfEndedWriters) {
  const std::string folder = FrameIndexCacheFolder();
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getppid());
  const std::vector<std::string> stale = {"0123.ridx.tmp." + ended + ".0",
                                          "0123.ridx.path.tmp." + ended + ".7"};
  const std::vector<std::string> kept = {"0123.ridx.tmp." + running + ".0",
                                         "notes.tmp." + ended + ".0", "0123.ridx.tmp." + ended};
  for (const std::string& name : stale)
    ASSERT_TRUE(fixtures::WriteFileBytes(folder + name, Bytes(100, 1)));
  for (const std::string& name : kept)
    ASSERT_TRUE(fixtures::WriteFileBytes(folder + name, Bytes(100, 1)));
  Build();
  for (const std::string& name : stale)
    EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
  for (const std::string& name : kept) {
    EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
    std::filesystem::remove(folder + name);
  }
}

TEST_F(CachedIndexTest, WritingACacheDropsTheCachesOfFilesThatAreGone) {
  const std::string folder = FrameIndexCacheFolder();
  const std::string gone = Write("gone.mp3", Bytes(10, 0));
  const std::string gone_cache = FrameIndexCachePath(folder, gone);
  ASSERT_TRUE(fixtures::WriteFileBytes(gone_cache, Bytes(64, 0)));
  ASSERT_TRUE(WriteCacheOwner(gone_cache, CanonicalPath(gone)));
  std::filesystem::remove(gone);
  Build();
  EXPECT_FALSE(std::filesystem::exists(gone_cache));
  EXPECT_FALSE(std::filesystem::exists(gone_cache + ".path"));
  EXPECT_TRUE(std::filesystem::exists(cache_));
  EXPECT_EQ(fixtures::ReadFileBytes(cache_ + ".path"), testing::Latin1(CanonicalPath(path_)));
}

class CacheTrimTest : public FrameIndexTest {
 protected:
  // A cache of `bytes` bytes (its owner file included) for a new MP3 file, last used `age` seconds
  // ago.
  std::string AddCache(const std::string& mp3_name, size_t bytes, int age) {
    const std::string mp3 = Write(mp3_name, Bytes(10, 0));
    const std::string cache = FrameIndexCachePath(folder_, mp3);
    EXPECT_TRUE(WriteCacheOwner(cache, CanonicalPath(mp3)));
    EXPECT_TRUE(fixtures::WriteFileBytes(cache, Bytes(bytes - CanonicalPath(mp3).size(), 0)));
    const struct timespec when = {std::time(nullptr) - age, 0};
    const struct timespec times[2] = {when, when};
    EXPECT_EQ(::utimensat(AT_FDCWD, cache.c_str(), times, 0), 0);
    return cache;
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  fixtures::TempDir caches_;
  std::string folder_ = caches_.Folder();
};

TEST_F(CacheTrimTest, DropsCachesOfGoneOrReplacedFilesThenTheLeastRecentlyUsed) {
  const std::string oldest = AddCache("oldest.mp3", 1000, 400);
  const std::string old = AddCache("old.mp3", 1000, 300);
  const std::string recent = AddCache("recent.mp3", 1000, 200);
  const std::string kept = AddCache("kept.mp3", 1000, 500);  // the one just written, and the oldest
  const std::string deleted = AddCache("deleted.mp3", 300, 0);
  std::filesystem::remove(dir_.File("deleted.mp3"));
  const std::string replaced = AddCache("replaced.mp3", 300, 0);
  std::filesystem::rename(Write("new.mp3", Bytes(10, 0)),
                          dir_.File("replaced.mp3"));  // a new file, the old name
  const std::string unowned = AddCache("unowned.mp3", 300, 0);
  std::filesystem::remove(unowned + ".path");
  ASSERT_TRUE(
      fixtures::WriteFileBytes(folder_ + "0000.ridx.path", testing::Latin1(dir_.File("old.mp3"))));
  ASSERT_TRUE(fixtures::WriteFileBytes(folder_ + "notes.txt", Bytes(5000, 0)));

  TrimFrameIndexCache(folder_, 2500, std::filesystem::path(kept).filename().string());
  for (const std::string& cache : {deleted, replaced, unowned}) {
    EXPECT_FALSE(Exists(cache)) << cache;
    EXPECT_FALSE(Exists(cache + ".path")) << cache;
  }
  EXPECT_FALSE(Exists(folder_ + "0000.ridx.path"));  // an owner file without its cache
  // 4000 bytes left over a limit of 2500: the two least recently used go, the kept one stays.
  EXPECT_FALSE(Exists(oldest));
  EXPECT_FALSE(Exists(old));
  EXPECT_TRUE(Exists(recent));
  EXPECT_TRUE(Exists(recent + ".path"));
  EXPECT_TRUE(Exists(kept));
  EXPECT_TRUE(Exists(folder_ + "notes.txt"));  // not ours
}

TEST_F(FrameIndexTest, CacheFolderFollowsTheUsersCacheHome) {
  const std::string saved_xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const std::string saved_home = home ? home : "";
  const std::string root = dir_.path();
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    std::string expected;
  } cases[] = {
      {root.c_str(), nullptr, root + "/AXO/frame-index/"},
      {"relative/cache", root.c_str(), root + "/.cache/AXO/frame-index/"},
      {nullptr, root.c_str(), root + "/.cache/AXO/frame-index/"},
      {nullptr, "not/absolute", ""},
  };
  for (const Case& c : cases) {
    if (c.xdg)
      ::setenv("XDG_CACHE_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_CACHE_HOME");
    if (c.home)
      ::setenv("HOME", c.home, 1);
    else
      ::unsetenv("HOME");
    const std::string folder = FrameIndexCacheFolder();
    EXPECT_EQ(folder, c.expected);
    EXPECT_TRUE(folder.empty() || std::filesystem::is_directory(folder));
  }
  ::setenv("XDG_CACHE_HOME", saved_xdg.c_str(), 1);
  if (home)
    ::setenv("HOME", saved_home.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST_F(FrameIndexTest, InPortableModeTheCacheLivesInThePortableFolder) {
  const std::string program = dir_.Folder();
  const EnvironmentLookup environment = [this](const char* name) -> const char* {
    return std::string(name) == "XDG_CACHE_HOME" ? dir_.path().c_str() : nullptr;
  };
  EXPECT_EQ(FrameIndexCacheFolderFor(program, environment), dir_.path() + "/AXO/frame-index/");
  ASSERT_TRUE(std::filesystem::create_directory(dir_.File("portable")));
  const std::string folder = FrameIndexCacheFolderFor(program, environment);
  EXPECT_EQ(folder, program + "portable/cache/frame-index/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(CacheTimes, Tolerance) {
  struct Case {
    uint32_t stored;
    int64_t modified;
    bool match;
  } cases[] = {{1000, 1000, true},  {1004, 1000, true},  {1005, 1000, false}, {996, 1000, true},
               {995, 1000, false},  {4600, 1000, true},  {4604, 1000, true},  {4605, 1000, false},
               {4596, 1000, true},  {4595, 1000, false}, {0, 3600, true},     {3596, 7200, true},
               {3595, 7200, false}, {7, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(TimesMatch(c.stored, c.modified), c.match) << c.stored;
}

}  // namespace
}  // namespace axo::mp3
