// The MP3 tag reader over whole files: which tag answers which operation, and when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "plugins/mp3/mp3_tag_reader.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/mp3/file_test.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/support/device_rate_host.h"

namespace axo::mp3 {
namespace {

using testing::Bytes;
using testing::Latin1;
using testing::TextFrameBody;

class Mp3TagReaderTest : public testing::FileTest {
 protected:
  std::unique_ptr<Mp3TagReader> Read(const Bytes& tags_and_audio,
                                     const std::string& name = "Song.mp3") {
    const std::string path = Write(name, tags_and_audio);
    auto reader = std::make_unique<Mp3TagReader>();
    if (!reader->Open(path.c_str(), axo::testing::HostAt(44100))) return nullptr;
    return reader;
  }
  const Bytes audio_ = testing::SilentFrames({}, 8);
};

Bytes V2(int version, const std::vector<std::pair<std::string, std::string>>& texts) {
  std::vector<testing::Id3Frame> frames;
  for (const auto& [id, text] : texts) frames.push_back({id, TextFrameBody(0, Latin1(text))});
  return testing::Id3v2Tag(version, frames);
}

TEST_F(Mp3TagReaderTest, Id3v2AnswersAllOperations) {
  Bytes comm = {0, 'X', 'X', 'X', 0, 'C', 'o', 'm'};
  const Bytes tag = testing::Id3v2Tag(3, {{"TIT2", TextFrameBody(0, Latin1("Title"))},
                                          {"TPE1", TextFrameBody(0, Latin1("Artist"))},
                                          {"TALB", TextFrameBody(0, Latin1("Album"))},
                                          {"TCON", TextFrameBody(0, Latin1("(17)"))},
                                          {"TRCK", TextFrameBody(0, Latin1("3/9"))},
                                          {"TYER", TextFrameBody(0, Latin1("2001"))},
                                          {"COMM", comm}});
  std::filesystem::create_directory(dir_.File("dir.x"));
  auto reader = Read(testing::Concat({tag, audio_}), "dir.x/Song.MP3");
  ASSERT_NE(reader, nullptr);
  EXPECT_STREQ(reader->GetType(), "MP3");
  EXPECT_STREQ(reader->GetTitle(), "Title");
  EXPECT_STREQ(reader->GetArtist(), "Artist");
  EXPECT_STREQ(reader->GetAlbum(), "Album");
  EXPECT_STREQ(reader->GetGenre(), "Rock");
  EXPECT_STREQ(reader->GetTrackNumber(), "3/9");
  EXPECT_STREQ(reader->GetDate(), "2001");
  EXPECT_STREQ(reader->GetComment(), "Com");
  EXPECT_STREQ(reader->GetFileName(), "Song.MP3");
  EXPECT_STREQ(reader->GetFileExtension(), ".MP3");
  EXPECT_EQ(reader->GetFileSize(), static_cast<int64_t>(tag.size() + audio_.size()));
}

TEST_F(Mp3TagReaderTest, Precedence) {
  const Bytes v1 = testing::Id3v1Tag({"B", "V1 artist", "V1 album", "1999", "V1 comment", 4, 0});
  struct Case {
    const char* name;
    Bytes file;
    const char* title;
    const char* artist;
    const char* date;
    const char* comment;
  } cases[] = {
      {"id3v2 wins over id3v1", testing::Concat({V2(3, {{"TIT2", "A"}}), audio_, v1}), "A",
       "V1 artist", "1999", "V1 comment"},
      {"id3v1 only", testing::Concat({audio_, v1}), "B", "V1 artist", "1999", "V1 comment"},
      {"2.2 keys are not read", testing::Concat({V2(2, {{"TT2", "A"}, {"TP1", "X"}}), audio_}),
       "Song.mp3", "", "", ""},
      {"TDRC is not a date", testing::Concat({V2(4, {{"TDRC", "2004"}}), audio_}), "Song.mp3", "",
       "", ""},
      {"TDRC, then the id3v1 year", testing::Concat({V2(4, {{"TDRC", "2004"}}), audio_, v1}), "B",
       "V1 artist", "1999", "V1 comment"},
      {"empty title gives the file name", testing::Concat({V2(3, {{"TPE1", "P"}}), audio_}),
       "Song.mp3", "P", "", ""},
      {"ape items are not looked up", testing::Concat({audio_, testing::ApeTag({{"Title", "T"}})}),
       "Song.mp3", "", "", ""},
      {"ape then id3v1", testing::Concat({audio_, testing::ApeTag({{"Title", "T"}}), v1}), "B",
       "V1 artist", "1999", "V1 comment"},
  };
  for (const Case& c : cases) {
    auto reader = Read(c.file);
    ASSERT_NE(reader, nullptr) << c.name;
    EXPECT_STREQ(reader->GetTitle(), c.title) << c.name;
    EXPECT_STREQ(reader->GetArtist(), c.artist) << c.name;
    EXPECT_STREQ(reader->GetDate(), c.date) << c.name;
    EXPECT_STREQ(reader->GetComment(), c.comment) << c.name;
  }
}

TEST_F(Mp3TagReaderTest, CommentInEnglishIsNotTheComment) {
  const Bytes comm = {0, 'e', 'n', 'g', 0, 'H', 'i'};
  auto reader = Read(testing::Concat({testing::Id3v2Tag(3, {{"COMM", comm}}), audio_}));
  ASSERT_NE(reader, nullptr);
  EXPECT_STREQ(reader->GetComment(), "");
}

TEST_F(Mp3TagReaderTest, NoTagNoReader) {
  EXPECT_EQ(Read(audio_), nullptr);
  EXPECT_EQ(Read({}), nullptr);
  auto missing = std::make_unique<Mp3TagReader>();
  EXPECT_FALSE(missing->Open(dir_.File("absent.mp3").c_str(), axo::testing::HostAt(44100)));
}

}  // namespace
}  // namespace axo::mp3
