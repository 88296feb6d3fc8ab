// axo-tool scan and library: the real binary and plug-ins on a small tree of files made here.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "library/sqlite_connection.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/library/library_fixtures.h"
#include "tests/plugins/sndfile/sndfile_fixture.h"
#include "tests/tools/json_reading.h"
#include "tests/tools/tool_process.h"

namespace axo::tool::testing {
namespace {

constexpr const char* kColumnNames[] = {"type",      "title",    "artist",     "album",
                                        "length",    "genre",    "samplerate", "file_name",
                                        "file_path", "file_ext", "file_size",  "comment"};

class LibraryCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("one"));
    std::filesystem::create_directories(dir_.File("two"));
    const std::pair<const char*, const char*> songs[] = {{"one/a.flac", "TITLE=Gamma Ray"},
                                                         {"one/b.flac", "TITLE=alpha"},
                                                         {"two/c.FLAC", "TITLE=Beta Blue"}};
    for (const auto& [name, title] : songs) {
      fixtures::FlacFixtureOptions options;
      options.seconds = 0.05;
      options.comments = {title, "ARTIST=Someone"};
      ASSERT_TRUE(fixtures::WriteFlacFixture(dir_.File(name), options));
    }
  }

  std::vector<std::string> Titles(std::vector<std::string> args) {
    args.insert(args.begin(), {"library", "--db", db_});
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> titles;
    for (const std::string& line : run.OutLines()) titles.push_back(Text(ParseLine(line), "title"));
    return titles;
  }

  fixtures::TempDir dir_;
  const std::string db_ = dir_.File("lib.db");
};

// The scan takes every extension the plug-ins name, and only those.
TEST_F(LibraryCommandsTest, ScanTakesTheFilesOfEveryPlugin) {
  const std::string folder = dir_.File("three");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(sndfile::testing::SoxFile{}.Write(folder + "/d.wav"));
  ASSERT_TRUE(sndfile::testing::SoxFile{}.Write(folder + "/e.aiff"));
  ASSERT_TRUE(sndfile::testing::WriteOpus(folder + "/f.opus", 2, 0.1, {"TITLE=Opus song"}));
  std::filesystem::copy_file(folder + "/d.wav", folder + "/g.txt");
  const ToolRun scan = RunTool({"scan", "--db", db_, folder});
  ASSERT_EQ(scan.status, 0) << scan.err;
  EXPECT_EQ(Number(ParseLine(scan.OutLines().at(0)), "rows"), 3);
  std::vector<std::string> types;
  for (const std::string& line :
       RunTool({"library", "--db", db_, "--sort", "file_path"}).OutLines()) {
    types.push_back(Text(ParseLine(line), "type"));
  }
  EXPECT_EQ(types, (std::vector<std::string>{"WAV", "AIFF", "OPUS"}));
  EXPECT_EQ(Titles({"--search", "Opus song"}), (std::vector<std::string>{"Opus song"}));
}

TEST_F(LibraryCommandsTest, ScanThenListSearchSortAndLimit) {
  const ToolRun scan = RunTool({"scan", "--db", db_, dir_.File("one"), dir_.File("two") + "/"});
  ASSERT_EQ(scan.status, 0) << scan.err;
  ASSERT_EQ(scan.OutLines().size(), 1u);
  const Json summary = ParseLine(scan.OutLines()[0]);
  EXPECT_EQ(Text(summary, "db"), db_);
  EXPECT_EQ(Number(summary, "rows"), 3);
  EXPECT_GE(Number(summary, "seconds"), 0);

  const ToolRun all = RunTool({"library", "--db", db_, "--sort", "title"});
  ASSERT_EQ(all.OutLines().size(), 3u);
  const Json first = ParseLine(all.OutLines()[0]);
  for (const char* name : kColumnNames) EXPECT_NE(Member(first, name), nullptr);
  EXPECT_EQ(cJSON_GetArraySize(first.get()), 12);
  EXPECT_EQ(Text(first, "file_path"), dir_.File("one/b.flac"));
  EXPECT_EQ(Text(first, "type"), "FLAC");
  EXPECT_EQ(Number(first, "samplerate"), 44100);

  EXPECT_EQ(Titles({"--sort", "title", "--desc"}),
            (std::vector<std::string>{"Gamma Ray", "Beta Blue", "alpha"}));
  EXPECT_EQ(Titles({"--search", "a r", "--sort", "title"}),
            (std::vector<std::string>{"Gamma Ray"}));
  EXPECT_EQ(Titles({"--search", "b_t", "--sort", "file_path"}),
            (std::vector<std::string>{"Beta Blue"}));
  EXPECT_TRUE(Titles({"--search", "zzz", "--sort", "title"}).empty());
  EXPECT_TRUE(Titles({"--limit", "0"}).empty());
  EXPECT_EQ(Titles({"--limit", "-1"}).size(), 3u);
  EXPECT_EQ(Titles({"--limit", "2"}).size(), 2u);
}

// The update reads what changed through the real plug-ins and keeps the rest of a whole scan.
TEST_F(LibraryCommandsTest, UpdateReadsOnlyWhatChanged) {
  const std::vector<std::string> roots = {dir_.File("one"), dir_.File("two")};
  auto update = [&] {
    std::vector<std::string> args = {"scan", "--update", "--db", db_};
    args.insert(args.end(), roots.begin(), roots.end());
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return ParseLine(run.OutLines().at(0));
  };
  ASSERT_EQ(RunTool({"scan", "--db", db_, roots[0], roots[1]}).status, 0);
  const Json first = update();
  EXPECT_EQ(Number(first, "read"), 0) << "a whole scan stamps what it reads";
  EXPECT_EQ(Number(first, "rows"), 3);
  const Json unchanged = update();
  EXPECT_EQ(Number(unchanged, "read"), 0);
  EXPECT_EQ(Number(unchanged, "removed"), 0);

  std::filesystem::remove(dir_.File("one/a.flac"));
  fixtures::FlacFixtureOptions options;
  options.seconds = 0.05;
  options.comments = {"TITLE=Delta"};
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir_.File("two/d.flac"), options));
  const Json changed = update();
  EXPECT_EQ(Number(changed, "read"), 1);
  EXPECT_EQ(Number(changed, "removed"), 1);
  EXPECT_EQ(Titles({"--sort", "title"}), (std::vector<std::string>{"alpha", "Beta Blue", "Delta"}));
}

TEST_F(LibraryCommandsTest, SetlistPrintsAListAsJsonLines) {
  const std::string list = dir_.File("list.m3u");
  fixtures::WriteTextFile(list,
                          "#EXTM3U\r\n#EXTINF:75,A - B\r\none/a.flac\r\n/music/c.mp3\r\n"
                          "#EXTINF:1,x\n#AXO-STARTED:2027-01-03T09:12:05+0100\n/music/d.mp3\n");
  const ToolRun run = RunTool({"setlist", list});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.OutLines().size(), 3u);
  const Json first = ParseLine(run.OutLines()[0]);
  EXPECT_EQ(Text(first, "path"), dir_.File("one/a.flac"));
  EXPECT_EQ(Text(first, "title"), "A - B");
  EXPECT_EQ(Number(first, "seconds"), 75);
  EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(first.get(), "started"), nullptr);
  EXPECT_TRUE(cJSON_IsNull(Member(ParseLine(run.OutLines()[1]), "seconds")));
  EXPECT_EQ(Text(ParseLine(run.OutLines()[2]), "started"), "2027-01-03T09:12:05+0100");
  EXPECT_EQ(RunTool({"setlist", dir_.File("missing.m3u8")}).status, 1);
  EXPECT_EQ(RunTool({"setlist"}).status, 2);
}

TEST_F(LibraryCommandsTest, FoldersComeFromThePreferencesAndMistakesAreReported) {
  const std::string prefs = dir_.File("preferences.txt");
  fixtures::WriteTextFile(prefs, "{ \"media_library_paths\": [\"" + dir_.File("two") + "\", 7] }");
  const ToolRun scan = RunTool({"--prefs", prefs, "scan", "--db", db_});
  ASSERT_EQ(scan.status, 0) << scan.err;
  EXPECT_EQ(Number(ParseLine(scan.OutLines().at(0)), "rows"), 1);

  EXPECT_EQ(RunTool({"library", "--db", db_, "--sort", "title; DROP TABLE metadata"}).status, 2);
  EXPECT_EQ(RunTool({"library", "--db", db_, "--limit", "many"}).status, 2);
  EXPECT_EQ(RunTool({"library", "--db", db_, "extra"}).status, 2);
  EXPECT_EQ(RunTool({"library", "--db", db_}).OutLines().size(), 1u) << "the table is still there";
  EXPECT_EQ(RunTool({"library", "--db", dir_.File("missing/lib.db")}).status, 1);
  EXPECT_EQ(RunTool({"scan", "--db", dir_.File("missing/lib.db"), dir_.File("one")}).status, 1);
}

// Without --prefs and --db every command works on the player's own files: its preferences.txt and
// its axo.db in its data folder.
TEST_F(LibraryCommandsTest, CommandsUseThePlayersPreferencesAndLibrary) {
  const std::string data_home = dir_.File("data");
  const std::string player = data_home + "/AXO/";
  std::filesystem::create_directories(player);
  fixtures::WriteTextFile(player + "preferences.txt",
                          "{ \"media_library_paths\": [\"" + dir_.File("one") +
                              "\"], \"media_library_query_limit\": 1 }");
  const ToolRun scan = RunTool({"scan"}, "", data_home);
  ASSERT_EQ(scan.status, 0) << scan.err;
  EXPECT_EQ(Text(ParseLine(scan.OutLines().at(0)), "db"), player + "axo.db");
  EXPECT_EQ(Number(ParseLine(scan.OutLines().at(0)), "rows"), 2);
  EXPECT_EQ(RunTool({"library"}, "", data_home).OutLines().size(), 1u) << "the player's limit";
  EXPECT_EQ(
      RunTool({"--ext", ExtFolder(), "library", "--limit", "-1"}, "", data_home).OutLines().size(),
      2u);

  // A preferences file that does not parse: the defaults, with a warning, as the player would.
  fixtures::WriteTextFile(player + "preferences.txt", "{ oops");
  const ToolRun broken = RunTool({"library"}, "", data_home);
  EXPECT_EQ(broken.status, 0) << broken.err;
  EXPECT_EQ(broken.OutLines().size(), 2u) << "the default limit of 300";
  EXPECT_NE(broken.err.find(player + "preferences.txt: Parse error"), std::string::npos)
      << broken.err;
}

// A scan that could read nothing would only empty the library: it leaves the file alone.
TEST_F(LibraryCommandsTest, AScanWithNoFolderToReadLeavesTheLibraryAlone) {
  ASSERT_EQ(RunTool({"scan", "--db", db_, dir_.File("one")}).status, 0);
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // none: the preferences' empty list
    std::string message;
  };
  const std::string missing = dir_.File("missing");
  const std::string file = dir_.File("one/a.flac");
  const Case cases[] = {
      {"no folder anywhere", {}, "no folder to scan"},
      {"folders that cannot be read",
       {missing, file},
       missing + ": cannot be scanned: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"scan", "--db", db_};
    args.insert(args.end(), c.folders.begin(), c.folders.end());
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(Titles({"--limit", "-1"}).size(), 2u) << c.name << ": the library is as it was";
  }
  const ToolRun some = RunTool({"scan", "--db", db_, missing, dir_.File("two")});
  EXPECT_EQ(some.status, 0) << some.err;
  EXPECT_NE(some.err.find("warning: " + missing + ": cannot be scanned"), std::string::npos)
      << some.err;
  EXPECT_EQ(Titles({"--limit", "-1"}), (std::vector<std::string>{"Beta Blue"}));
  EXPECT_NE(
      RunTool({"scan", "--db", db_, file}).err.find(file + ": cannot be scanned: Not a directory"),
      std::string::npos);
}

// A scan that cannot store its rows fails with the reason, whatever stops it: a file that is not
// a library (left as it is), another scan writing the database, a database that may not grow (a
// file size limit, as a full disk); a listing that meets a damaged page fails the same way.
TEST_F(LibraryCommandsTest, ScansAndListingsThatCannotFinishFailWithTheReason) {
  const std::string flac = dir_.File("one/a.flac");
  const std::vector<uint8_t> flac_bytes = fixtures::ReadFileBytes(flac);
  const ToolRun into_flac = RunTool({"scan", "--db", flac, dir_.File("one")});
  EXPECT_EQ(into_flac.status, 1);
  EXPECT_EQ(into_flac.err, "axo-tool: " + flac + ": not an SQLite database; it is left as it is\n");
  EXPECT_EQ(fixtures::ReadFileBytes(flac), flac_bytes);

  ASSERT_EQ(RunTool({"scan", "--db", db_, dir_.File("one")}).status, 0);
  {
    library::SqliteConnection other_scan;
    ASSERT_TRUE(other_scan.Open(db_));
    ASSERT_TRUE(other_scan.Execute("BEGIN IMMEDIATE;"));
    const ToolRun held = RunTool({"scan", "--db", db_, dir_.File("two")});
    EXPECT_EQ(held.status, 1);
    EXPECT_EQ(held.err, "axo-tool: " + db_ + ": in use by another scan\n");
  }
  EXPECT_EQ(Titles({}).size(), 2u) << "the other scan's table stays";

  // 200 folders of files, and room for a few rows only.
  for (int i = 0; i < 200; ++i) {
    const std::string folder = dir_.File("many/" + std::to_string(i));
    std::filesystem::create_directories(folder);
    std::filesystem::create_hard_link(flac, folder + "/" + std::string(100, 'n') + ".flac");
  }
  const std::string full_db = dir_.File("full.db");
  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const rlimit room{12288, before.rlim_max};
  setrlimit(RLIMIT_FSIZE, &room);
  const ToolRun full = RunTool({"scan", "--db", full_db, dir_.File("many")});
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "");
  EXPECT_EQ(full.err.rfind("axo-tool: " + full_db + ": cannot store the rows: ", 0), 0u)
      << full.err;
  EXPECT_EQ(RunTool({"library", "--db", full_db}).OutLines().size(), 0u) << "none of that scan";

  // A page in the middle of a long table made unreadable.
  std::vector<library::testing::Entry> entries;
  for (int i = 0; i < 3000; ++i) entries.push_back({"title " + std::to_string(i), "a", "b", 1});
  const std::string damaged = dir_.File("damaged.db");
  ASSERT_TRUE(library::testing::WriteLibraryFile(damaged, entries));
  std::vector<uint8_t> bytes = fixtures::ReadFileBytes(damaged);
  const size_t page = 4096, middle = bytes.size() / page / 2 * page;
  for (size_t i = 0; i < page; ++i) bytes[middle + i] = static_cast<uint8_t>(i * 7919 >> 3);
  ASSERT_TRUE(fixtures::WriteFileBytes(damaged, bytes));
  for (const std::vector<std::string> extra :
       {std::vector<std::string>{}, {"--sort", "title"}, {"--search", "title"}}) {
    std::vector<std::string> args = {"library", "--db", damaged, "--limit", "-1"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 1) << ::testing::PrintToString(extra);
    EXPECT_LT(run.OutLines().size(), entries.size());
    EXPECT_EQ(run.err,
              "axo-tool: " + damaged +
                  ": cannot read the library database: database disk image is malformed\n");
  }
}

}  // namespace
}  // namespace axo::tool::testing
