#include "plugins/flac/flac_tag_reader.h"

#include <gtest/gtest.h>

#include <memory>

#include "plugins/flac/flac_format.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/flac/flac_test_support.h"

namespace axo::flac {
namespace {

using fixtures::FlacFixtureOptions;
using testing::TestHost;

struct Tags {
  const char* title;
  const char* artist;
  const char* album;
  const char* genre;
  const char* track;
  const char* date;
  const char* comment;
};

struct TagCase {
  const char* name;
  std::vector<std::string> comments;
  Tags expected;
};

class FlacTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(FlacTags, CommentsFillTheSevenOperations) {
  fixtures::TempDir dir;
  FlacFixtureOptions options;
  options.seconds = 0.05;
  options.comments = GetParam().comments;
  const std::string path = dir.File("Song Name.flac");
  ASSERT_TRUE(fixtures::WriteFlacFixture(path, options));
  std::unique_ptr<TagReader> tags(CreateFlacTagReader(path.c_str(), TestHost::Services(44100)));
  ASSERT_NE(tags, nullptr);
  const Tags& e = GetParam().expected;
  EXPECT_STREQ(tags->GetTitle(), e.title);
  EXPECT_STREQ(tags->GetArtist(), e.artist);
  EXPECT_STREQ(tags->GetAlbum(), e.album);
  EXPECT_STREQ(tags->GetGenre(), e.genre);
  EXPECT_STREQ(tags->GetTrackNumber(), e.track);
  EXPECT_STREQ(tags->GetDate(), e.date);
  EXPECT_STREQ(tags->GetComment(), e.comment);
  EXPECT_STREQ(tags->GetType(), "FLAC");
  EXPECT_STREQ(tags->GetFileName(), "Song Name.flac");
  EXPECT_STREQ(tags->GetFilePath(), path.c_str());
  EXPECT_STREQ(tags->GetFileExtension(), ".flac");
  EXPECT_EQ(tags->GetFileSize(), static_cast<int64_t>(fixtures::ReadFileBytes(path).size()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlacTags,
    ::testing::Values(TagCase{"all",
                              {"TITLE=Title", "ARTIST=Artist", "ALBUM=Album", "GENRE=Genre",
                               "TRACKNUMBER=7", "DATE=1999", "DESCRIPTION=Notes"},
                              {"Title", "Artist", "Album", "Genre", "7", "1999", "Notes"}},
                      TagCase{"utf8_and_lower_case",
                              {"title=Ça va \xE2\x99\xAA", "Artist=Bj\xC3\xB6rk"},
                              {"Ça va \xE2\x99\xAA", "Bj\xC3\xB6rk", "", "", "", "", ""}},
                      TagCase{"repeated_key_last_wins",
                              {"ARTIST=First", "ARTIST=Second"},
                              {"Song Name.flac", "Second", "", "", "", "", ""}},
                      TagCase{"empty_title_falls_back",
                              {"TITLE=", "ALBUM="},
                              {"Song Name.flac", "", "", "", "", "", ""}},
                      TagCase{
                          "near_misses_ignored",
                          {"TRACKNUMBERS=2", "TITLE", "COMMENT=not read", "ARTIST2=x", "=TITLE=x"},
                          {"Song Name.flac", "", "", "", "", "", ""}},
                      TagCase{"value_keeps_equals_signs",
                              {"DATE=a=b"},
                              {"Song Name.flac", "", "", "", "", "a=b", ""}},
                      TagCase{"no_comment_block", {}, {"Song Name.flac", "", "", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

// Offset of the Vorbis comment block's comment count, walking the metadata block headers.
size_t CommentCountOffset(const std::vector<uint8_t>& file) {
  size_t at = 4;
  while (at + 4 <= file.size()) {
    const uint8_t type = file[at] & 0x7F;
    const size_t length = (size_t{file[at + 1]} << 16) | (size_t{file[at + 2]} << 8) | file[at + 3];
    if (type == 4) {
      const size_t vendor = file[at + 4] | (size_t{file[at + 5]} << 8) |
                            (size_t{file[at + 6]} << 16) | (size_t{file[at + 7]} << 24);
      return at + 8 + vendor;
    }
    if (file[at] & 0x80) break;
    at += 4 + length;
  }
  return 0;
}

TEST(FlacTagReader, HostileOrForeignFiles) {
  fixtures::TempDir dir;
  FlacFixtureOptions options;
  options.seconds = 0.05;
  options.comments = {"TITLE=Title", "ARTIST=Artist"};
  std::vector<uint8_t> bytes = fixtures::EncodeFlacFixture(options);
  const size_t count_at = CommentCountOffset(bytes);
  ASSERT_GT(count_at, 0u);
  for (uint32_t count : {0xFFFFFFFFu, 0x10000000u, 3u}) {
    for (int i = 0; i < 4; ++i) bytes[count_at + i] = static_cast<uint8_t>(count >> (8 * i));
    const std::string path = dir.File("hostile.flac");
    ASSERT_TRUE(fixtures::WriteFileBytes(path, bytes));
    // Refused or read as far as it goes; never a crash or an allocation for the claimed count.
    std::unique_ptr<TagReader> tags(CreateFlacTagReader(path.c_str(), TestHost::Services(44100)));
    if (tags != nullptr) {
      EXPECT_STREQ(tags->GetFileName(), "hostile.flac") << count;
    }
  }

  ASSERT_TRUE(fixtures::WriteFileBytes(dir.File("noise.flac"), std::vector<uint8_t>(5000, 0x55)));
  EXPECT_EQ(CreateFlacTagReader(dir.File("noise.flac").c_str(), TestHost::Services(44100)),
            nullptr);
  ASSERT_TRUE(fixtures::WriteFileBytes(dir.File("empty.flac"), {}));
  EXPECT_EQ(CreateFlacTagReader(dir.File("empty.flac").c_str(), TestHost::Services(44100)),
            nullptr);
  EXPECT_EQ(CreateFlacTagReader(dir.File("missing.flac").c_str(), TestHost::Services(44100)),
            nullptr);
  EXPECT_EQ(CreateFlacTagReader(dir.path().c_str(), TestHost::Services(44100)), nullptr);
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("right.mp3"), options));
  EXPECT_EQ(CreateFlacTagReader(dir.File("right.mp3").c_str(), TestHost::Services(44100)), nullptr);
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("UPPER.FLAC"), options));
  std::unique_ptr<TagReader> upper(
      CreateFlacTagReader(dir.File("UPPER.FLAC").c_str(), TestHost::Services(44100)));
  ASSERT_NE(upper, nullptr);
  EXPECT_STREQ(upper->GetFileExtension(), ".FLAC");
  EXPECT_STREQ(upper->GetTitle(), "Title");
}

}  // namespace
}  // namespace axo::flac
