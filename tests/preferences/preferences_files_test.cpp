#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include "preferences/preferences.h"
#include "preferences/preferences_texts.h"
#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadTextFile;
using fixtures::TempDir;
using fixtures::WriteTextFile;

uint64_t Fnv1a64(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 0x100000001b3u;
  }
  return hash;
}

TEST(PreferenceTextsTest, TheDefaultTextIsExactlyTheDocumentedOne) {
  std::string_view text = kDefaultPreferencesText;
  EXPECT_EQ(text.size(), 4394u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 165);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(Fnv1a64(text), 0x9885b6f2c559f6c0u);
  EXPECT_EQ(text.find(" \n"), std::string_view::npos);
  EXPECT_EQ(text.find('\r'), std::string_view::npos);
  for (unsigned char c : text) ASSERT_LT(c, 0x80);
}

TEST(PreferenceTextsTest, TheUserTemplateIsAnEmptyObject) {
  EXPECT_EQ(kUserPreferencesTemplate,
            "{\n  // Add your personal preferences here.\n"
            "  // Your changes will take effect the next time you relaunch AXO.\n}\n");
  Preferences preferences{""};
  EXPECT_TRUE(preferences.LoadFromText(kUserPreferencesTemplate));
}

TEST(PreferenceFilesTest, BothFilesAreWrittenIntoAnEmptyDataFolder) {
  TempDir data;
  Preferences preferences(data.Folder());
  preferences.WriteDefaultPreferenceFiles();
  EXPECT_EQ(ReadTextFile(data.File("preferences-default.txt")), kDefaultPreferencesText);
  EXPECT_EQ(ReadTextFile(data.File("preferences.txt")), kUserPreferencesTemplate);
  EXPECT_TRUE(preferences.LoadPreferences(PreferencesFile::kUser));
  EXPECT_TRUE(preferences.LoadPreferences(PreferencesFile::kDefault));
}

TEST(PreferenceFilesTest, TheDefaultFileIsRewrittenAtEveryStart) {
  TempDir data;
  WriteTextFile(data.File("preferences-default.txt"), "edited by the user");
  Preferences(data.Folder()).WriteDefaultPreferenceFiles();
  EXPECT_EQ(ReadTextFile(data.File("preferences-default.txt")), kDefaultPreferencesText);
}

// An existing "preferences.txt" is never replaced by the template, whatever it is.
TEST(PreferenceFilesTest, AnExistingUserFileIsNeverTouched) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"an empty file", [](const std::string& p) { WriteTextFile(p, ""); }},
      {"a broken file", [](const std::string& p) { WriteTextFile(p, "{ \"ask_exit\": tru"); }},
      {"an unreadable file",
       [](const std::string& p) {
         WriteTextFile(p, "{\"ask_exit\": true}");
         chmod(p.c_str(), 0);
       }},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }},
      {"a dangling link", [](const std::string& p) { fs::create_symlink(p + ".gone", p); }},
  };
  for (const Case& c : cases) {
    TempDir data;
    std::string path = data.File("preferences.txt");
    c.make(path);
    fs::file_status before = fs::symlink_status(path);
    uintmax_t size_before = fs::is_regular_file(before) ? fs::file_size(path) : 0;
    Preferences(data.Folder()).WriteDefaultPreferenceFiles();
    EXPECT_EQ(fs::symlink_status(path).type(), before.type()) << c.what;
    if (fs::is_regular_file(before)) {
      EXPECT_EQ(fs::file_size(path), size_before) << c.what;
    }
    EXPECT_FALSE(fs::exists(path + ".gone")) << c.what;
    chmod(path.c_str(), 0644);
  }
}

TEST(PreferenceFilesTest, AnEmptyExistingUserFileStaysEmptyAndFailsToParse) {
  TempDir data;
  WriteTextFile(data.File("preferences.txt"), "");
  Preferences preferences(data.Folder());
  preferences.WriteDefaultPreferenceFiles();
  EXPECT_FALSE(preferences.LoadPreferences(PreferencesFile::kUser));
  EXPECT_EQ(preferences.parse_error(), "Parse error before: \n");
  EXPECT_TRUE(preferences.LoadPreferences(PreferencesFile::kDefault));
}

TEST(PreferenceFilesTest, AFolderThatCannotBeWrittenLeavesBothLoadsFailing) {
  TempDir data;
  Preferences preferences(data.File("missing/"));
  preferences.WriteDefaultPreferenceFiles();
  EXPECT_FALSE(preferences.LoadPreferences(PreferencesFile::kUser));
  EXPECT_FALSE(preferences.LoadPreferences(PreferencesFile::kDefault));
  EXPECT_FALSE(preferences.has_document());
}

TEST(PreferenceFilesTest, ALoadReadsTheFileOfItsKind) {
  TempDir data;
  WriteTextFile(data.File("preferences.txt"), "{\"media_buffer_size\": 111}");
  WriteTextFile(data.File("preferences-default.txt"), "{\"media_buffer_size\": 222}");
  Preferences preferences(data.Folder());
  ASSERT_TRUE(preferences.LoadPreferences(PreferencesFile::kUser));
  EXPECT_EQ(preferences.media_buffer_size(), 111);
  ASSERT_TRUE(preferences.LoadPreferences(PreferencesFile::kDefault));
  EXPECT_EQ(preferences.media_buffer_size(), 222);
  EXPECT_EQ(preferences.UserFilePath(), data.File("preferences.txt"));
  EXPECT_EQ(preferences.DefaultFilePath(), data.File("preferences-default.txt"));
}

TEST(PreferenceFilesTest, AFailedLoadDropsTheEarlierDocument) {
  TempDir data;
  WriteTextFile(data.File("preferences.txt"), "{\"media_buffer_size\": 111}");
  Preferences preferences(data.Folder());
  ASSERT_TRUE(preferences.LoadPreferences(PreferencesFile::kUser));
  EXPECT_FALSE(preferences.LoadPreferences(PreferencesFile::kDefault));  // missing
  EXPECT_EQ(preferences.media_buffer_size(), 200);
}

}  // namespace
}  // namespace axo
