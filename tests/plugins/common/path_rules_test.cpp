#include "plugins/common/path_rules.h"

#include <gtest/gtest.h>

#include "platform/ascii_case.h"
#include "platform/program_folder.h"

namespace axo {
namespace {

struct PathCase {
  const char* path;
  const char* file_name;
  const char* extension;
};

TEST(PathRules, FileNameAndExtensionParts) {
  const PathCase cases[] = {
      {"/music/Song.FLAC", "Song.FLAC", ".FLAC"},
      {"C:\\a.b\\c", "C:\\a.b\\c", ".b\\c"},
      {"/music/back\\slash.flac", "back\\slash.flac", ".flac"},
      {"/a.b/c", "c", ""},
      {"mixed\\dir/x.y.flac", "x.y.flac", ".flac"},
      {"noext", "noext", ""},
      {"/music/", "", ""},
      {".flac", ".flac", ".flac"},
      {"", "", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(FileNameOfPath(c.path), c.file_name) << c.path;
    EXPECT_EQ(ExtensionPart(c.path), c.extension) << c.path;
  }
}

TEST(PathRules, ExtensionTestIgnoresAsciiCaseOnly) {
  EXPECT_TRUE(HasExtension("X.FLAC", ".flac"));
  EXPECT_TRUE(HasExtension("/d/song.Flac", ".flac"));
  EXPECT_FALSE(HasExtension("song.flac.bak", ".flac"));
  EXPECT_FALSE(HasExtension("/d/flac", ".flac"));
  EXPECT_FALSE(HasExtension("/d.flac/file", ".flac"));
  EXPECT_FALSE(HasExtension("x.mp3", ".flac"));
  EXPECT_FALSE(HasExtension(nullptr, ".flac"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));  // É and é differ beyond ASCII
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("title=Song", "TITLE="));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("TITL", "TITLE="));
}

}  // namespace
}  // namespace axo
