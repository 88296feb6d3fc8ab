#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "preferences/preferences.h"
#include "preferences/preferences_texts.h"
#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

TEST(PreferencesParseTest, TheDialectAllowsCommentsAndIgnoresTrailingText) {
  struct Case {
    const char* what;
    std::string text;
    bool parses;
    std::string error;  // when it does not
  };
  const Case cases[] = {
      {"plain object", "{\"ask_exit\": true}", true, ""},
      {"line and block comments", "// c\n{ /* a\nb */ \"ask_exit\": // x\n true }", true, ""},
      {"object followed by garbage", "{\"ask_exit\": true} garbage ] {", true, ""},
      {"top-level value that is no object", "[1, 2]", true, ""},
      {"only comments and white space", "// nothing\n  /* at all */\n\t", false,
       "Parse error before: \n"},
      {"trailing comma", "{\n  \"a\": 1,\n}\n", false, "Parse error before: }\n"},
      {"unterminated block comment", "{\"a\": 1 /* never closed }", false,
       "Parse error before: 1\n"},
      {"the error names the minified rest", "{\"a\": 1, // c\n  \"b\": tru }", false,
       "Parse error before: tru}\n"},
      {"empty text", "", false, "Parse error before: \n"},
      // Minifying leaves the old bytes " }" behind the new end; a parser given the length from
      // before minifying would read them and close the object.
      {"a closing brace only inside a comment", "{\"a\":/*  }*/1", false,
       "Parse error before: 1\n"},
  };
  for (const Case& c : cases) {
    Preferences preferences{""};
    EXPECT_EQ(preferences.LoadFromText(c.text), c.parses) << c.what;
    EXPECT_EQ(preferences.has_document(), c.parses) << c.what;
    if (!c.parses) {
      EXPECT_EQ(preferences.parse_error(), c.error) << c.what;
    }
  }
}

TEST(PreferencesParseTest, StringsKeepCommentMarksAndEscapedBackslashes) {
  Preferences preferences{""};
  ASSERT_TRUE(preferences.LoadFromText(
      "{\"media_library_paths\": [\"D:\\\\music\", \"http://x/*y*/\", \"a \\\" // b\"]}"));
  EXPECT_EQ(preferences.media_library_paths(),
            (std::vector<std::string>{"D:\\music", "http://x/*y*/", "a \" // b"}));
}

TEST(PreferencesParseTest, TheParserSeesOnlyTheTextGivenNotTheBytesAfterIt) {
  // If the parser ran past the end of the given text it would find a complete object here.
  const std::string whole = "{\"ask_exit\": true}";
  Preferences preferences{""};
  EXPECT_FALSE(preferences.LoadFromText(std::string_view(whole).substr(0, whole.size() - 1)));
}

TEST(PreferencesParseTest, ANulByteEndsTheText) {
  Preferences preferences{""};
  EXPECT_TRUE(preferences.LoadFromText(std::string("{\"ask_exit\": true}\0{", 20)));
  EXPECT_TRUE(preferences.ask_exit());
  EXPECT_FALSE(preferences.LoadFromText(std::string("{\"ask_exit\": \0true}", 19)));
}

// Hostile files take the parse-error path; none may crash or hang the start.
TEST(PreferencesParseTest, HugeBinaryDeepOrTruncatedFilesFailToParse) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 255 + 1);
  std::string truncated(kDefaultPreferencesText.substr(0, kDefaultPreferencesText.size() / 2));
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"deeply nested arrays", std::string(200000, '[')},
      {"deeply nested objects",
       [] {
         std::string s;
         for (int i = 0; i < 50000; ++i) s += "{\"a\":";
         return s;
       }()},
      {"binary bytes", binary},
      {"truncated default text", truncated},
      {"32 MB of white space before an unfinished object", std::string(32 << 20, ' ') + "{"},
      {"unterminated string", "{\"a\": \"" + std::string(100000, 'x')},
      {"lone backslash at the end of a string", "{\"a\": \"x\\"},
  };
  for (const Case& c : cases) {
    Preferences preferences{""};
    EXPECT_FALSE(preferences.LoadFromText(c.text)) << c.what;
    EXPECT_EQ(preferences.parse_error().rfind("Parse error before: ", 0), 0u) << c.what;
    EXPECT_LE(preferences.parse_error().size(), 2048u + 21u) << c.what;
  }
}

TEST(PreferencesParseTest, HostileFilesOnDiskTakeTheSameErrorPath) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    size_t error_size;
  };
  const Case cases[] = {
      {"a huge file",
       [](const std::string& p) { fixtures::WriteTextFile(p, std::string(8 << 20, '[') + "\x01"); },
       2048u + 21u},
      // Opening a FIFO for reading would wait for a writer that never comes.
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, 21u},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, 21u},
  };
  for (const Case& c : cases) {
    fixtures::TempDir data;
    c.make(data.File("preferences.txt"));
    Preferences preferences(data.Folder());
    EXPECT_FALSE(preferences.LoadPreferences(PreferencesFile::kUser)) << c.what;
    EXPECT_EQ(preferences.parse_error().size(), c.error_size) << c.what;
  }
}

TEST(PreferencesParseTest, ValidationJoinsTheEditorLinesAndParsesThem) {
  struct Case {
    std::vector<std::string> lines;
    bool valid;
    std::string message;
  };
  const Case cases[] = {
      {{"{", "  // only a comment", "  \"ask_exit\": true", "}"}, true, ""},
      {{"{", "  \"a\": 1 // the comment ends at the line end", "}"}, true, ""},
      {{"{\"a\": 1 // a comment that swallows the brace }"}, false, "Parse error before: 1\n"},
      {{"{", "  \"a\": 1,", "}"}, false, "Parse error before: }\n"},
      {{}, false, "Parse error before: \n"},
  };
  for (const Case& c : cases) {
    std::string message = "untouched";
    EXPECT_EQ(ValidatePreferencesText(c.lines, &message), c.valid) << c.message;
    EXPECT_EQ(message, c.valid ? "untouched" : c.message);
  }
}

}  // namespace
}  // namespace axo
