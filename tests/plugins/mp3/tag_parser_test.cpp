// ID3v2, APEv2 and ID3v1 parsing into the tag map, and the text conversions they rely on.
#include <gtest/gtest.h>

#include "plugins/common/genre_list.h"
#include "plugins/common/id3v2_parser.h"
#include "plugins/common/tag_map.h"
#include "plugins/common/text_encoding.h"
#include "plugins/mp3/ape_parser.h"
#include "plugins/mp3/id3v1_parser.h"
#include "tests/plugins/mp3/mp3_fixture.h"

namespace axo::mp3 {
namespace {

using testing::Bytes;
using testing::Id3Frame;
using testing::Latin1;
using testing::TextFrameBody;
using testing::Utf16;

TagMap ParseV2(const Bytes& tag) {
  TagMap map;
  ParseId3v2(tag.data(), tag.size(), &map);
  return map;
}

struct EncodingCase {
  const char* name;
  Bytes body;
  const char* expected;
};

TEST(Id3v2Text, EachEncodingBecomesUtf8) {
  const Bytes bom_le = testing::Concat({{0xFF, 0xFE}, Utf16(u"Caf\u00e9", false)});
  const Bytes bom_be = testing::Concat({{0xFE, 0xFF}, Utf16(u"Caf\u00e9", true)});
  const EncodingCase cases[] = {
      {"latin1", TextFrameBody(0, {'C', 'a', 'f', 0xE9}), "Caf\xC3\xA9"},
      {"latin1 already utf8", TextFrameBody(0, Latin1("Caf\xC3\xA9")), "Caf\xC3\xA9"},
      {"utf16 bom le", TextFrameBody(1, bom_le), "Caf\xC3\xA9"},
      {"utf16 bom be", TextFrameBody(1, bom_be), "Caf\xC3\xA9"},
      {"utf16 without bom", TextFrameBody(1, Utf16(u"Cafe", false)), ""},
      {"utf16be", TextFrameBody(2, Utf16(u"Caf\u00e9", true)), "Caf\xC3\xA9"},
      {"utf8", TextFrameBody(3, Latin1("Caf\xC3\xA9")), "Caf\xC3\xA9"},
      {"first of several values", TextFrameBody(3, Latin1(std::string("One\0Two", 7))), "One"},
      {"utf16 terminator", TextFrameBody(2, Utf16(std::u16string(u"Ab\0Cd", 5), true)), "Ab"},
      {"surrogate pair", TextFrameBody(2, Utf16(u"\U0001F3B5", true)), "\xF0\x9F\x8E\xB5"},
      {"lone high surrogate", TextFrameBody(2, Utf16(u"a\xD83Cz", true)), "a\xEF\xBF\xBDz"},
      {"lone low surrogate", TextFrameBody(2, Utf16(u"\xDF35", true)), "\xEF\xBF\xBD"},
      {"unknown encoding", TextFrameBody(7, Latin1("x")), ""},
  };
  for (const EncodingCase& c : cases) {
    for (int version : {3, 4}) {
      const TagMap map = ParseV2(testing::Id3v2Tag(version, {{"TIT2", c.body}}));
      EXPECT_STREQ(map.Get("ID3:TIT2"), c.expected) << c.name << " v2." << version;
    }
  }
}

TEST(Id3v2Frames, VersionsFlagsAndLayout) {
  const Bytes title = TextFrameBody(0, Latin1("Title"));
  // A 0xFF followed by a sync-like byte makes the unsynchronised form differ from the plain one.
  const Bytes synced = TextFrameBody(0, {'A', 0xFF, 0xE0, 'B'});
  const Bytes long_comment = testing::Concat({{0, 'X', 'X', 'X', 0}, Bytes(300, 'c')});
  struct Case {
    const char* name;
    Bytes tag;
    const char* key;
    const char* expected;
  } cases[] = {
      {"2.2 keeps its 3-character key", testing::Id3v2Tag(2, {{"TT2", title}}), "ID3:TT2", "Title"},
      {"2.2 key is not TIT2", testing::Id3v2Tag(2, {{"TT2", title}}), "ID3:TIT2", ""},
      {"2.3", testing::Id3v2Tag(3, {{"TIT2", title}}), "ID3:TIT2", "Title"},
      {"2.4", testing::Id3v2Tag(4, {{"TIT2", title}}), "ID3:TIT2", "Title"},
      {"2.3 unsynchronised", testing::Id3v2Tag(3, {{"TIT2", synced}}, 0x80), "ID3:TIT2",
       "A\xC3\xBF\xC3\xA0"
       "B"},
      {"2.4 unsynchronised", testing::Id3v2Tag(4, {{"TIT2", synced}}, 0x80), "ID3:TIT2",
       "A\xC3\xBF\xC3\xA0"
       "B"},
      {"2.3 compressed frame skipped", testing::Id3v2Tag(3, {{"TIT2", title, 0x80}}), "ID3:TIT2",
       ""},
      {"2.4 encrypted frame skipped", testing::Id3v2Tag(4, {{"TIT2", title, 0x04}}), "ID3:TIT2",
       ""},
      {"2.3 grouping byte stepped over",
       testing::Id3v2Tag(3, {{"TIT2", testing::Concat({{0x01}, title}), 0x20}}), "ID3:TIT2",
       "Title"},
      {"2.4 data length indicator",
       testing::Id3v2Tag(4, {{"TIT2", testing::Concat({{0, 0, 0, 6}, title}), 0x01}}), "ID3:TIT2",
       "Title"},
      {"later frame wins",
       testing::Id3v2Tag(3, {{"TIT2", title}, {"TIT2", TextFrameBody(0, Latin1("Second"))}}),
       "ID3:TIT2", "Second"},
      {"empty text stores nothing", testing::Id3v2Tag(3, {{"TPE1", TextFrameBody(0, {})}}),
       "ID3:TPE1", ""},
      {"padding ends the frames", testing::Id3v2Tag(3, {{"TALB", title}}, 0, 64), "ID3:TALB",
       "Title"},
      // Sizes of 128 and more tell a plain 2.3 size from a synchsafe 2.4 one.
      {"2.3 long frame, then another",
       testing::Id3v2Tag(3, {{"COMM", long_comment}, {"TIT2", title}}), "ID3:TIT2", "Title"},
      {"2.4 long frame, then another",
       testing::Id3v2Tag(4, {{"COMM", long_comment}, {"TIT2", title}}), "ID3:TIT2", "Title"},
      {"2.2 long frame, then another",
       testing::Id3v2Tag(2, {{"COM", long_comment}, {"TT2", title}}), "ID3:TT2", "Title"},
      {"user text keyed by description",
       testing::Id3v2Tag(3, {{"TXXX", TextFrameBody(0, Latin1(std::string("mood\0calm", 9)))}}),
       "ID3:TXXX:mood", "calm"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ParseV2(c.tag).Get(c.key), c.expected) << c.name;
}

TEST(Id3v2Frames, ExtendedHeaderIsSkipped) {
  const Bytes title = TextFrameBody(0, Latin1("T"));
  // 2.3: size excludes its own 4 bytes; 2.4: synchsafe size includes them.
  Bytes v3 = testing::Id3v2Tag(3, {{"TIT2", title}}, 0x40);
  const Bytes ext3 = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
  v3.insert(v3.begin() + 10, ext3.begin(), ext3.end());
  v3[9] = static_cast<uint8_t>(v3[9] + ext3.size());
  EXPECT_STREQ(ParseV2(v3).Get("ID3:TIT2"), "T");

  Bytes v4 = testing::Id3v2Tag(4, {{"TIT2", title}}, 0x40);
  const Bytes ext4 = {0, 0, 0, 6, 1, 0};
  v4.insert(v4.begin() + 10, ext4.begin(), ext4.end());
  v4[9] = static_cast<uint8_t>(v4[9] + ext4.size());
  EXPECT_STREQ(ParseV2(v4).Get("ID3:TIT2"), "T");
}

TEST(Id3v2Comments, KeyRule) {
  auto comm = [](const char* language, const std::string& description, const std::string& text) {
    return testing::Concat({Bytes(1, 0), Bytes(language, language + 3), Latin1(description),
                            Bytes(1, 0), Latin1(text)});
  };
  struct Case {
    const char* name;
    Bytes body;
    const char* key;
  } cases[] = {
      {"lower-case language", comm("eng", "", "Hi"), "ID3:COMM:eng"},
      {"language and description", comm("eng", "note", "Hi"), "ID3:COMM:eng:note"},
      {"upper-case language", comm("ENG", "", "Hi"), "ID3:COMM"},
      {"zero language", comm("\0\0\0", "", "Hi"), "ID3:COMM"},
      {"description only", comm("XXX", "d", "Hi"), "ID3:COMM:d"},
      // UTF-16: description and text each carry their own mark and end in two zero bytes.
      {"utf16, empty description",
       testing::Concat({{1, 'X', 'X', 'X', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE}, Utf16(u"Hi", false)}),
       "ID3:COMM"},
      {"utf16 description",
       testing::Concat({{1, 'X', 'X', 'X', 0xFE, 0xFF},
                        Utf16(u"d\u00e9", true),
                        {0, 0, 0xFF, 0xFE},
                        Utf16(u"Hi", false)}),
       "ID3:COMM:d\xC3\xA9"},
      {"utf16be, empty description",
       testing::Concat({{2, 'X', 'X', 'X', 0, 0}, Utf16(u"Hi", true)}), "ID3:COMM"},
  };
  for (const Case& c : cases) {
    const TagMap map = ParseV2(testing::Id3v2Tag(3, {{"COMM", c.body}}));
    EXPECT_STREQ(map.Get(c.key), "Hi") << c.name;
    EXPECT_EQ(map.Size(), 1u) << c.name;
  }
}

TEST(Id3v2Genre, NumbersGoThroughTheList) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"(17)", "Rock"}, {"17", "Rock"},   {"(17)Rock", "Rock"},          {"200", "200"},
               {"0", "Blues"},   {"(0)", "Blues"}, {"147", "SynthPop"},           {"148", "148"},
               {"Jazz", "Jazz"}, {"-3", "-3"},     {"99999999999", "99999999999"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateGenre(c.text), c.expected) << c.text;
    const TagMap map = ParseV2(testing::Id3v2Tag(3, {{"TCON", TextFrameBody(0, Latin1(c.text))}}));
    EXPECT_STREQ(map.Get("ID3:TCON"), c.expected) << c.text;
  }
}

TEST(Id3v2Damage, BrokenSizesStopCleanly) {
  const Bytes good = testing::Id3v2Tag(3, {{"TIT2", TextFrameBody(0, Latin1("Good"))},
                                           {"TPE1", TextFrameBody(0, Latin1("Artist"))}});
  // The second frame claims more bytes than the tag holds: the first survives.
  Bytes past_end = good;
  past_end[10 + 15 + 4] = 0x7F;
  EXPECT_STREQ(ParseV2(past_end).Get("ID3:TIT2"), "Good");
  EXPECT_STREQ(ParseV2(past_end).Get("ID3:TPE1"), "");
  // The header claims a body longer than the bytes handed over.
  Bytes cut(good.begin(), good.begin() + 24);
  EXPECT_EQ(ParseV2(cut).Size(), 0u);
  // Every prefix parses without reading outside it.
  for (size_t n = 0; n <= good.size(); ++n) {
    TagMap map;
    Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    ParseId3v2(prefix.data(), prefix.size(), &map);
  }
  // Extended header larger than the body.
  Bytes ext = testing::Id3v2Tag(3, {{"TIT2", TextFrameBody(0, Latin1("x"))}}, 0x40);
  EXPECT_EQ(ParseV2(ext).Size(), 0u);
}

TEST(Id3v1, FieldsTrimsAndVersions) {
  testing::Id3v1Fields f;
  f.title = "Song   ";
  f.artist = " \tArtist\r\n";
  f.album = "Album";
  f.year = "1999";
  f.comment = "Nice";
  f.track = 7;
  f.genre = 17;
  const Bytes tag = testing::Id3v1Tag(f);
  TagMap map;
  ParseId3v1(*reinterpret_cast<const uint8_t(*)[128]>(tag.data()), &map);
  EXPECT_STREQ(map.Get("ID3:TIT2"), "Song");
  EXPECT_STREQ(map.Get("ID3:TPE1"), "Artist");
  EXPECT_STREQ(map.Get("ID3:TALB"), "Album");
  EXPECT_STREQ(map.Get("ID3:TYER"), "1999");
  EXPECT_STREQ(map.Get("ID3:COMM"), "Nice");
  EXPECT_STREQ(map.Get("ID3:TRCK"), "7");
  EXPECT_STREQ(map.Get("ID3:TCON"), "Rock");

  struct Case {
    const char* name;
    testing::Id3v1Fields fields;
    const char* key;
    const char* expected;
  } cases[] = {
      {"genre 255 stores nothing", {"t", "", "", "", "", 0, 255}, "ID3:TCON", ""},
      {"genre above the list", {"t", "", "", "", "", 0, 200}, "ID3:TCON", "200"},
      {"genre 0", {"t", "", "", "", "", 0, 0}, "ID3:TCON", "Blues"},
      {"year zero", {"t", "", "", "0000", "", 0, 255}, "ID3:TYER", ""},
      {"no track in v1.0", {"t", "", "", "", "c", 0, 255}, "ID3:TRCK", ""},
      {"latin1 to utf8", {"Caf\xE9", "", "", "", "", 0, 255}, "ID3:TIT2", "Caf\xC3\xA9"},
      {"blank title", {"   ", "", "", "", "", 0, 255}, "ID3:TIT2", ""},
  };
  for (const Case& c : cases) {
    const Bytes t = testing::Id3v1Tag(c.fields);
    TagMap m;
    ParseId3v1(*reinterpret_cast<const uint8_t(*)[128]>(t.data()), &m);
    EXPECT_STREQ(m.Get(c.key), c.expected) << c.name;
  }
  // A full 30-byte comment (byte 125 not zero) is v1.0.
  testing::Id3v1Fields full{"t", "", "", "", std::string(30, 'c'), 0, 255};
  const Bytes t = testing::Id3v1Tag(full);
  TagMap m;
  ParseId3v1(*reinterpret_cast<const uint8_t(*)[128]>(t.data()), &m);
  EXPECT_EQ(std::string(m.Get("ID3:COMM")), std::string(30, 'c'));
}

TEST(Id3v1, EarlierValuesWin) {
  TagMap map;
  map.Set("ID3:TIT2", "From v2");
  const Bytes tag = testing::Id3v1Tag({"From v1", "Artist", "", "", "", 0, 255});
  ParseId3v1(*reinterpret_cast<const uint8_t(*)[128]>(tag.data()), &map);
  EXPECT_STREQ(map.Get("ID3:TIT2"), "From v2");
  EXPECT_STREQ(map.Get("ID3:TPE1"), "Artist");
}

TEST(Ape, TextItemsAndBrokenSizes) {
  const Bytes tag = testing::ApeTag({{"Title", "Ape title"}, {"Artist", "Someone"}});
  const uint8_t* footer = tag.data() + tag.size() - 32;
  TagMap map;
  ParseApeItems(tag.data() + 32, tag.size() - 64, footer, &map);
  EXPECT_STREQ(map.Get("APE:Title"), "Ape title");
  EXPECT_STREQ(map.Get("APE:Artist"), "Someone");

  // An item claiming more bytes than there are ends the parse; the earlier item stays.
  Bytes broken = tag;
  const size_t second = 32 + 8 + 6 + 9;
  broken[second + 3] = 0x7F;
  TagMap partial;
  ParseApeItems(broken.data() + 32, broken.size() - 64, broken.data() + broken.size() - 32,
                &partial);
  EXPECT_STREQ(partial.Get("APE:Title"), "Ape title");
  EXPECT_STREQ(partial.Get("APE:Artist"), "");
  // A key without terminator inside the items.
  TagMap none;
  const Bytes items = {5, 0, 0, 0, 0, 0, 0, 0, 'K', 'E', 'Y'};
  ParseApeItems(items.data(), items.size(), footer, &none);
  EXPECT_EQ(none.Size(), 0u);
}

}  // namespace
}  // namespace axo::mp3
