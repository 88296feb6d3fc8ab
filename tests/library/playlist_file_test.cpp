// M3U and M3U8 lists as other programs write them, and our own lists read back as written.
#include "library/playlist_file.h"

#include <gtest/gtest.h>

#include "tests/fixtures/fixture_files.h"

namespace axo::library {
namespace {

using Entries = std::vector<PlaylistEntry>;

struct ListShape {
  const char* name;
  std::string bytes;
  Entries expected;  // read from the folder "/lists"
};

const ListShape kShapes[] = {
    {"plain absolute paths without a header",
     "/music/a.mp3\n/music/b.flac\n",
     {{"/music/a.mp3"}, {"/music/b.flac"}}},
    {"extended with CRLF line ends",
     "#EXTM3U\r\n#EXTINF:215,Artist - Song\r\n/music/a.mp3\r\n#EXTINF:-1,\r\n/music/b.flac\r\n",
     {{"/music/a.mp3", "Artist - Song", 215}, {"/music/b.flac", "", -1}}},
    {"relative paths, some written on Windows",
     "a.mp3\nsub/b.flac\n..\\other\\c.mp3\n./d.mp3\n",
     {{"/lists/a.mp3"}, {"/lists/sub/b.flac"}, {"/other/c.mp3"}, {"/lists/d.mp3"}}},
    {"Latin-1 titles and paths",
     "#EXTINF:60,Caf\xE9 del Mar\n/music/caf\xE9.mp3\n",
     {{"/music/caf\xC3\xA9.mp3", "Caf\xC3\xA9 del Mar", 60}}},
    {"UTF-8 with a byte-order mark",
     "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,\xC3\x9C\x62\x65r\n/music/\xC3\xBC.flac\n",
     {{"/music/\xC3\xBC.flac", "\xC3\x9C\x62\x65r", 1}}},
    {"file URLs",
     "file:///music/my%20song.mp3\nfile://localhost/music/b%23.flac\n",
     {{"/music/my song.mp3"}, {"/music/b#.flac"}}},
    {"blank lines, comments, spaces and no last line end",
     "\n# made by hand\n  /music/a.mp3  \n\n#EXTINF:5,x\n\n/music/b.mp3",
     {{"/music/a.mp3"}, {"/music/b.mp3", "x", 5}}},
    {"EXTINF with attributes and fractions",
     "#EXTINF:12.7 tvg-name=\"a,b\" group=\"x\",Live, part 2\n/music/a.mp3\n",
     {{"/music/a.mp3", "Live, part 2", 12}}},
    {"old Mac line ends",
     "#EXTINF:3,A\r/music/a.mp3\r/music/b.mp3",
     {{"/music/a.mp3", "A", 3}, {"/music/b.mp3"}}},
    {"streams and Windows drives kept as written",
     "http://radio.example/stream\nC:\\Music\\a.mp3\n",
     {{"http://radio.example/stream"}, {"C:\\Music\\a.mp3"}}},
    {"our history lines",
     "#EXTM3U\n#EXTINF:200,A - B\n#AXO-STARTED:2027-01-03T09:12:05+0100\n/music/a.mp3\n",
     {{"/music/a.mp3", "A - B", 200, "2027-01-03T09:12:05+0100"}}},
};

class ListShapes : public ::testing::TestWithParam<ListShape> {};

TEST_P(ListShapes, ReadAsWrittenAndBackAfterOurWrite) {
  const ListShape& shape = GetParam();
  const Entries read = ParsePlaylist(shape.bytes, "/lists");
  EXPECT_EQ(read, shape.expected);
  EXPECT_EQ(ParsePlaylist(FormatPlaylist(read), "/elsewhere"), read);
}

void PrintTo(const ListShape& shape, std::ostream* out) { *out << shape.name; }

INSTANTIATE_TEST_SUITE_P(RealWorld, ListShapes, ::testing::ValuesIn(kShapes));

// Paths and titles a line cannot hold as they are come back as they were.
TEST(PlaylistFile, AwkwardPathsAndTitlesComeBack) {
  const Entries entries = {{"/music/#1 hit.mp3", "A\nB", 3},
                           {"/music/two\nlines.flac", " padded ", -1},
                           {"/music/trailing space.mp3 "},
                           {"/music/100%.mp3"},
                           {"/music/\xFF not UTF-8.mp3", "bad \xFF byte", 1},
                           {"/music/%41 stays %41.mp3"}};
  const Entries read = ParsePlaylist(FormatPlaylist(entries), "/");
  ASSERT_EQ(read.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(read[i].path, entries[i].path);
  EXPECT_EQ(read[0].title, "A B");
  EXPECT_EQ(read[1].title, "padded");
  EXPECT_EQ(read[4].title, "bad \xEF\xBF\xBD byte");
}

TEST(PlaylistFile, FilesRoundTripAndRelativePathsFollowTheList) {
  fixtures::TempDir dir;
  const Entries entries = {{"/music/a.mp3", "A - B", 100}, {"/music/c.flac", "C", -1}};
  ASSERT_TRUE(WritePlaylistFile(dir.File("list.m3u8"), entries));
  EXPECT_EQ(ReadPlaylistFile(dir.File("list.m3u8")), entries);
  EXPECT_EQ(fixtures::ReadTextFile(dir.File("list.m3u8")),
            "#EXTM3U\n#EXTINF:100,A - B\n/music/a.mp3\n#EXTINF:-1,C\n/music/c.flac\n");
  fixtures::WriteTextFile(dir.File("rel.m3u"), "song.mp3\n");
  EXPECT_EQ(ReadPlaylistFile(dir.File("rel.m3u"))->at(0).path, dir.File("song.mp3"));
  EXPECT_FALSE(ReadPlaylistFile(dir.File("missing.m3u")));
  EXPECT_FALSE(ReadPlaylistFile(dir.path()));
}

}  // namespace
}  // namespace axo::library
