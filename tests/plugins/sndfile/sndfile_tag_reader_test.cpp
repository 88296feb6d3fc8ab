#include "plugins/sndfile/sndfile_tag_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "plugins/common/vorbis_comment.h"
#include "plugins/sndfile/chunk_tags.h"
#include "plugins/sndfile/sndfile_format.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/plugins/sndfile/sndfile_fixture.h"
#include "tests/support/test_host.h"

namespace axo::sndfile {
namespace {

using axo::testing::TestHost;
using testing::SoxFile;

struct Tags {
  std::string type, title, artist, album, genre, track, date, comment;
};

Tags Read(TagReader& reader) {
  return Tags{reader.GetType(),  reader.GetTitle(),       reader.GetArtist(), reader.GetAlbum(),
              reader.GetGenre(), reader.GetTrackNumber(), reader.GetDate(),   reader.GetComment()};
}

void ExpectTags(const Tags& got, const Tags& expected, const std::string& name) {
  EXPECT_EQ(got.type, expected.type) << name;
  EXPECT_EQ(got.title, expected.title) << name;
  EXPECT_EQ(got.artist, expected.artist) << name;
  EXPECT_EQ(got.album, expected.album) << name;
  EXPECT_EQ(got.genre, expected.genre) << name;
  EXPECT_EQ(got.track, expected.track) << name;
  EXPECT_EQ(got.date, expected.date) << name;
  EXPECT_EQ(got.comment, expected.comment) << name;
}

const std::vector<std::string> kMetadata = {"title=Tit", "artist=Art",  "album=Alb", "genre=Gen",
                                            "date=2001", "comment=Com", "track=7"};

struct TagCase {
  const char* name;
  // Writes the file to the path it is given.
  std::function<bool(const fixtures::TempDir&, const std::string&)> make;
  Tags expected;
};

bool Tagged(const fixtures::TempDir& dir, const std::string& path, const std::string& codec) {
  return SoxFile{}.Write(dir.File("plain.wav")) &&
         testing::CopyWithFfmpeg(dir.File("plain.wav"), path, kMetadata, codec);
}

TEST(SndfileTags, EachFormatFillsTheSevenOperations) {
  const TagCase cases[] = {
      {"list-info.wav",
       [](auto& dir, auto& path) { return Tagged(dir, path, "copy"); },
       {"WAV", "Tit", "Art", "Alb", "Gen", "7", "2001", "Com"}},
      {"text-chunks.aiff",
       [](auto& dir, auto& path) { return Tagged(dir, path, "copy"); },
       {"AIFF", "Tit", "", "", "", "", "", "Com"}},
      {"comments.ogg",
       [](auto& dir, auto& path) { return Tagged(dir, path, "libvorbis"); },
       {"OGG", "Tit", "Art", "Alb", "Gen", "7", "2001", "Com"}},
      {"comments.opus",
       [](auto&, auto& path) {
         return testing::WriteOpus(
             path, 1, 0.1,
             {"title=Tit", "ARTIST=First", "Artist=Second", "DESCRIPTION=Desc", "GENRE=Rock",
              "TRACKNUMBERS=9", "DATE=1999"});
       },
       {"OPUS", "Tit", "Second", "", "Rock", "", "1999", "Desc"}},
      // COMMENT is the Ogg formats' comment field; DESCRIPTION counts only where it is absent.
      {"comment-field.ogg",
       [](auto&, auto& path) {
         return testing::WriteVorbis(path, {"TITLE=Tit", "DESCRIPTION=Desc", "Comment=Com"});
       },
       {"OGG", "Tit", "", "", "", "", "", "Com"}},
      {"comment-field.opus",
       [](auto&, auto& path) {
         return testing::WriteOpus(path, 1, 0.1, {"comment=Com", "DESCRIPTION=Desc"});
       },
       {"OPUS", "comment-field.opus", "", "", "", "", "", "Com"}},
      {"untagged.wav",
       [](auto&, auto& path) { return SoxFile{}.Write(path); },
       {"WAV", "untagged.wav", "", "", "", "", "", ""}},
      {"Untagged.OGA",
       [](auto&, auto& path) {
         return SoxFile{}.Write(path + ".ogg") &&
                std::rename((path + ".ogg").c_str(), path.c_str()) == 0;
       },
       {"OGG", "Untagged.OGA", "", "", "", "", "", ""}},
  };
  for (const TagCase& c : cases) {
    fixtures::TempDir dir;
    const std::string path = dir.File(c.name);
    ASSERT_TRUE(c.make(dir, path)) << c.name;
    std::unique_ptr<TagReader> reader(
        CreateSndfileTagReader(path.c_str(), TestHost::Services(44100)));
    ASSERT_NE(reader, nullptr) << c.name;
    ExpectTags(Read(*reader), c.expected, c.name);
    EXPECT_STREQ(reader->GetFileName(), c.name);
    EXPECT_STREQ(reader->GetFilePath(), path.c_str());
    EXPECT_EQ(reader->GetFileExtension(), std::string(std::strrchr(c.name, '.')));
    EXPECT_EQ(reader->GetFileSize(), static_cast<int64_t>(fixtures::ReadFileBytes(path).size()));
  }
}

TEST(SndfileTags, FilesTheSourceRefusesHaveNoTagReader) {
  fixtures::TempDir dir;
  ASSERT_TRUE(fixtures::WriteFileBytes(dir.File("junk.wav"), std::vector<uint8_t>(5000, 0x55)));
  EXPECT_EQ(CreateSndfileTagReader(dir.File("junk.wav").c_str(), TestHost::Services(44100)),
            nullptr);
  ASSERT_TRUE(SoxFile{}.Write(dir.File("good.wav")));
  ASSERT_EQ(std::rename(dir.File("good.wav").c_str(), dir.File("good.flac").c_str()), 0);
  EXPECT_EQ(CreateSndfileTagReader(dir.File("good.flac").c_str(), TestHost::Services(44100)),
            nullptr);
}

// An ID3 chunk ("id3 " in WAV, "ID3 " in AIFF) fills what the text chunks leave out, wherever
// it lies in the file.
TEST(SndfileTags, Id3ChunksFillWhatTheTextChunksLeaveOut) {
  using mp3::testing::Id3Frame;
  using mp3::testing::Latin1;
  using mp3::testing::TextFrameBody;
  const std::vector<uint8_t> id3 = mp3::testing::Id3v2Tag(
      3,
      {Id3Frame{"TIT2", TextFrameBody(0, Latin1("Id3 title"))},
       Id3Frame{"TPE1", TextFrameBody(0, Latin1("Id3 artist"))},
       Id3Frame{"TRCK", TextFrameBody(0, Latin1("4/9"))},
       Id3Frame{"TCON", TextFrameBody(0, Latin1("(17)"))},
       Id3Frame{"COMM", mp3::testing::Concat({{0}, Latin1("eng"), {0}, Latin1("Id3 comment")})}});
  const auto chunk = [&id3](const char* name, bool big_endian) {
    std::vector<uint8_t> out(name, name + 4);
    const uint32_t size = static_cast<uint32_t>(id3.size());
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(size >> (big_endian ? 24 - 8 * i : 8 * i)));
    out.insert(out.end(), id3.begin(), id3.end());
    if (size & 1) out.push_back(0);
    return out;
  };
  // Whole chunks go after the last one; the form's size is fixed up for them.
  const auto append = [](std::vector<uint8_t> file, const std::vector<uint8_t>& extra,
                         bool big_endian) {
    file.insert(file.end(), extra.begin(), extra.end());
    const uint32_t size = static_cast<uint32_t>(file.size() - 8);
    for (int i = 0; i < 4; ++i)
      file[4 + i] = static_cast<uint8_t>(size >> (big_endian ? 24 - 8 * i : 8 * i));
    return file;
  };
  fixtures::TempDir dir;
  ASSERT_TRUE(SoxFile{}.Write(dir.File("plain.wav")));
  ASSERT_TRUE(testing::CopyWithFfmpeg(dir.File("plain.wav"), dir.File("info.wav"),
                                      {"title=Info title", "album=Info album"}));
  ASSERT_TRUE(SoxFile{}.Write(dir.File("plain.aiff")));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    Tags expected;
  } cases[] = {
      {"id3-only.wav",
       append(fixtures::ReadFileBytes(dir.File("plain.wav")), chunk("id3 ", false), false),
       {"WAV", "Id3 title", "Id3 artist", "", "Rock", "4/9", "", "Id3 comment"}},
      {"info-first.wav",
       append(fixtures::ReadFileBytes(dir.File("info.wav")), chunk("ID3 ", false), false),
       {"WAV", "Info title", "Id3 artist", "Info album", "Rock", "4/9", "", "Id3 comment"}},
      {"id3.aiff",
       append(fixtures::ReadFileBytes(dir.File("plain.aiff")), chunk("ID3 ", true), true),
       {"AIFF", "Id3 title", "Id3 artist", "", "Rock", "4/9", "", "Id3 comment"}},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    ASSERT_TRUE(fixtures::WriteFileBytes(path, c.bytes));
    std::unique_ptr<TagReader> reader(
        CreateSndfileTagReader(path.c_str(), TestHost::Services(44100)));
    ASSERT_NE(reader, nullptr) << c.name;
    ExpectTags(Read(*reader), c.expected, c.name);
  }
}

// Hand-made chunks: the reader takes what is whole and stops where the list breaks.
TEST(SndfileTags, DamagedChunkListsAreReadAsFarAsTheyGo) {
  const auto le32 = [](uint32_t v) {
    return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  };
  const auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  // INAM with an odd size and its pad byte, IART in Latin-1, then ICMT claiming more than is left.
  const std::vector<uint8_t> info = join({text("INFO"),
                                          text("INAM"),
                                          le32(3),
                                          text("Ab"),
                                          {0, 0},
                                          text("IART"),
                                          le32(4),
                                          {'C', 'a', 'f', 0xE9},
                                          text("ICMT"),
                                          le32(1000),
                                          text("cut")});
  const std::vector<uint8_t> wav = join({text("RIFF"), le32(0), text("WAVE"), text("LIST"),
                                         le32(static_cast<uint32_t>(info.size())), info});
  fixtures::TempDir dir;
  ASSERT_TRUE(fixtures::WriteFileBytes(dir.File("tags.wav"), wav));
  BufferedReader reader;
  ASSERT_TRUE(reader.Open(dir.File("tags.wav").c_str(), 0, 8192, 1));
  TagMap tags;
  ReadRiffInfoTags(reader, &tags);
  EXPECT_STREQ(tags.Get("TITLE"), "Ab");
  EXPECT_STREQ(tags.Get("ARTIST"), "Caf\xC3\xA9");
  EXPECT_STREQ(tags.Get("DESCRIPTION"), "cut");

  // A comment list whose count promises more than it holds.
  const std::vector<uint8_t> list =
      join({le32(3), text("enc"), le32(5), le32(9), text("TITLE=One"), le32(12), text("ALBUM=Tw")});
  TagMap comments;
  TakeVorbisCommentList(list.data(), list.size(), &comments);
  EXPECT_STREQ(comments.Get("TITLE"), "One");
  EXPECT_FALSE(comments.Has("ALBUM"));
  TakeVorbisCommentList(list.data(), 6, &comments);  // cut inside the vendor text
  EXPECT_EQ(comments.Size(), 1u);
}

}  // namespace
}  // namespace axo::sndfile
