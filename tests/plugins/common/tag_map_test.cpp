#include "plugins/common/tag_map.h"

#include <gtest/gtest.h>

namespace axo {
namespace {

TEST(TagMap, KeysIgnoreAsciiCaseAndTheLastValueWins) {
  TagMap map;
  map.Set("ARTIST", "First");
  map.Set("artist", "Second");
  map.Set("ID3:TIT2", "Title");
  map.SetIfAbsent("id3:tit2", "Ignored");
  map.SetIfAbsent("ALBUM", "Album");
  EXPECT_STREQ(map.Get("Artist"), "Second");
  EXPECT_STREQ(map.Get("ID3:TIT2"), "Title");
  EXPECT_STREQ(map.Get("album"), "Album");
  EXPECT_STREQ(map.Get("GENRE"), "");
  EXPECT_FALSE(map.Has("GENRE"));
  EXPECT_EQ(map.Size(), 3u);
}

TEST(TagMap, ManyKeysStayFindable) {
  TagMap map;
  for (int i = 999; i >= 0; --i) map.Set("KEY" + std::to_string(i), std::to_string(i));
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(map.Get("key" + std::to_string(i)), std::to_string(i));
}

}  // namespace
}  // namespace axo
