#include "library/library_query.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "analysis/analysis_store.h"
#include "library/column_names.h"
#include "library/column_table.h"
#include "library/library_sql.h"
#include "library/row_inserter.h"
#include "library/sqlite_connection.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/library/library_fixtures.h"

namespace axo::library {
namespace {

using testing::Entry;

constexpr ListColumn kTitle = ListColumnNamed("title");
constexpr ListColumn kLength = ListColumnNamed("length");

class LibraryQueryTest : public ::testing::Test {
 protected:
  void Fill(const std::vector<Entry>& entries) {
    ASSERT_TRUE(testing::WriteLibraryFile(path_, entries));
  }

  // The titles of the current result.
  static std::vector<std::string> Titles(LibraryQuery& query) {
    std::vector<std::string> titles;
    query.ReadRows([&](size_t index, const LibraryRow& row) {
      EXPECT_EQ(index, titles.size());
      titles.push_back(row.text("title"));
    });
    return titles;
  }

  // The rows of a whole table.
  std::vector<LibraryRow> AllRows() {
    LibraryQuery query(path_, -1);
    EXPECT_TRUE(query.Open());
    query.QueryAll();
    std::vector<LibraryRow> rows;
    query.ReadRows([&](size_t, const LibraryRow& row) { rows.push_back(row); });
    return rows;
  }

  fixtures::TempDir dir_;
  const std::string path_ = dir_.File("axo.db");
};

TEST_F(LibraryQueryTest, TheLimitIsBoundUnchanged) {
  std::vector<Entry> entries;
  for (int i = 0; i < 350; ++i) entries.push_back({"t" + std::to_string(i), "a", "b"});
  Fill(entries);
  const std::pair<int64_t, size_t> cases[] = {{300, 300}, {0, 0}, {-1, 350}, {-7, 350}, {1, 1}};
  for (const auto& [limit, rows] : cases) {
    LibraryQuery query(path_, limit);
    ASSERT_TRUE(query.Open());
    EXPECT_EQ(query.QueryAll(), rows > 0);
    EXPECT_EQ(Titles(query).size(), rows) << limit;
    query.QuerySearch("t1");
    EXPECT_LE(Titles(query).size(), rows) << limit;
  }
}

TEST_F(LibraryQueryTest, SearchSortAndTheirCombinations) {
  Fill({{"beta", "Zed", "x", 10},
        {"Alpha", "beat makers", "y", 30},
        {"gamma", "q", "Upbeat", 20},
        {"delta", "O'Brien", "z", 5},
        {"a_c", "n", "n", 1},
        {"abc", "n", "n", 2}});
  LibraryQuery query(path_, 300);
  ASSERT_TRUE(query.Open());

  ASSERT_TRUE(query.QuerySorted(kTitle, true));
  EXPECT_EQ(Titles(query),
            (std::vector<std::string>{"a_c", "abc", "Alpha", "beta", "delta", "gamma"}))
      << "ordered without regard to case";
  ASSERT_TRUE(query.QuerySorted(kLength, false));
  EXPECT_EQ(Titles(query).front(), "Alpha");

  ASSERT_TRUE(query.QuerySearch("beat"));
  EXPECT_EQ(Titles(query), (std::vector<std::string>{"Alpha", "gamma"}))
      << "artist and album match too";
  ASSERT_TRUE(query.QuerySorted(kTitle, false));
  EXPECT_EQ(Titles(query), (std::vector<std::string>{"gamma", "Alpha"}))
      << "the sort keeps the search";

  ASSERT_TRUE(query.QuerySearch("O'Brien"));
  EXPECT_EQ(Titles(query), (std::vector<std::string>{"delta"})) << "a quote is only a character";
  ASSERT_TRUE(query.QuerySearch("a_c"));
  EXPECT_EQ(Titles(query), (std::vector<std::string>{"a_c", "abc"})) << "_ is a wildcard, as typed";

  EXPECT_FALSE(query.QuerySearch("nothing like it"));
  EXPECT_FALSE(query.QuerySorted(kTitle, true)) << "an unmatched search stays empty when sorted";
  EXPECT_FALSE(query.QuerySorted(testing::ListColumnLabelled("#"), true))
      << "# has no column to sort by";

  ASSERT_TRUE(query.QueryAll());
  EXPECT_FALSE(query.searching());
  EXPECT_EQ(Titles(query).size(), 6u);
}

// The search ignores case in every script, through the statement as it was: the user's text
// bound, the table's column on the other side.
TEST_F(LibraryQueryTest, ASearchIgnoresCaseBeyondAscii) {
  Fill({{"Über alles", "a", "b"},
        {"x", "Café del Mar", "b"},
        {"y", "a", "ΟΔΥΣΣΕΥΣ"},
        {"z", "a", "b"}});
  LibraryQuery query(path_, -1);
  ASSERT_TRUE(query.Open());
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"über", {"Über alles"}}, {"CAFÉ", {"x"}}, {"οδυσσευς", {"y"}}, {"_ber", {"Über alles"}}};
  for (const auto& [text, titles] : cases) {
    query.QuerySearch(text);
    EXPECT_EQ(Titles(query), titles) << text;
  }
}

// What a query matched, the limit aside, is counted on another thread; whatever comes next (a
// query, the end of the result, the close) stops a count still running and drops its answer.
TEST_F(LibraryQueryTest, MatchesAreCountedBesideTheResult) {
  std::vector<Entry> entries;
  for (int i = 0; i < 350; ++i)
    entries.push_back({"t" + std::to_string(i), i % 7 == 0 ? "Seven" : "a", "b"});
  Fill(entries);
  LibraryQuery query(path_, 10);
  ASSERT_TRUE(query.Open());
  const auto count = [&] {
    std::promise<int64_t> counted;
    std::future<int64_t> answer = counted.get_future();
    query.CountMatches([&](int64_t matched) { counted.set_value(matched); });
    return answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready ? answer.get()
                                                                                  : -2;
  };
  ASSERT_TRUE(query.QueryAll());
  EXPECT_EQ(count(), 350);
  ASSERT_TRUE(query.QuerySearch("SEVEN"));
  EXPECT_EQ(count(), 50);
  ASSERT_TRUE(query.QuerySorted(kTitle, false));
  EXPECT_EQ(count(), 50) << "a sort keeps the search";
  ASSERT_TRUE(query.QuerySearch("t3"));
  EXPECT_EQ(count(), 61) << "t3, t30..t39, t300..t349";

  // Long enough to count that the next step comes while the count runs.
  query.EndResult();
  {
    SqliteConnection db;
    ASSERT_TRUE(db.Open(path_));
    for (int i = 0; i < 9; ++i)
      ASSERT_TRUE(db.Execute("INSERT INTO metadata SELECT * FROM metadata;"));
  }
  struct NextStep {
    const char* name;
    std::function<void()> run;
    int64_t matched_after;  // by a count started after it
  };
  const NextStep next_steps[] = {{"query", [&] { query.QueryAll(); }, 350 * 512},
                                 {"end of the result", [&] { query.EndResult(); }, 61 * 512},
                                 {"close", [&] { query.Close(); }, 61 * 512}};
  for (const NextStep& next : next_steps) {
    ASSERT_TRUE(query.Open());
    query.QuerySearch("t3");
    std::atomic<bool> answered{false};
    query.CountMatches([&](int64_t) { answered = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    next.run();
    EXPECT_EQ(count(), next.matched_after) << next.name;
    EXPECT_FALSE(answered) << next.name;
  }
}

// Each value is bound and read back at its column's place, as its column's kind.
TEST_F(LibraryQueryTest, ARowComesBackAsItWasInserted) {
  LibraryRow row = testing::SampleRow();
  row.SetReal("samplerate", 22050.5);
  row.SetInteger("file_size", int64_t{1} << 40);
  {
    SqliteConnection db;
    ASSERT_TRUE(db.Open(path_) && db.Execute(kCreateTableSql));
    ASSERT_EQ(RowInserter(db).Insert(row), RowInserter::Result::kInserted);
  }
  EXPECT_EQ(AllRows(), std::vector<LibraryRow>{row});
}

// A file made before its table had the last columns: those read as empty values.
TEST_F(LibraryQueryTest, ColumnsAnOlderFileLacksReadAsEmpty) {
  {
    SqliteConnection db;
    ASSERT_TRUE(db.Open(path_));
    ASSERT_TRUE(
        db.Execute("CREATE TABLE metadata (type TEXT NOT NULL,title TEXT NOT NULL);"
                   "INSERT INTO metadata VALUES ('FLAC', 'Old');"));
  }
  const std::vector<LibraryRow> read = AllRows();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].text("title"), "Old");
  EXPECT_EQ(read[0].text("comment"), "");
  EXPECT_EQ(read[0].integer("file_size"), 0);
  EXPECT_EQ(read[0].real("length"), 0.0);
}

TEST_F(LibraryQueryTest, OpenCreatesAMissingFileAndAClosedQueryGivesNoRow) {
  LibraryQuery query(path_, 300);
  EXPECT_FALSE(query.QueryAll()) << "not open";
  ASSERT_TRUE(query.Open());
  EXPECT_FALSE(query.QueryAll());
  query.Close();
  EXPECT_TRUE(std::filesystem::exists(path_));
  LibraryQuery not_a_folder(dir_.File("missing/axo.db"), 300);
  EXPECT_FALSE(not_a_folder.Open());
  fixtures::WriteTextFile(dir_.File("junk.db"), std::string(4096, 'j'));
  LibraryQuery junk(dir_.File("junk.db"), 300);
  EXPECT_FALSE(junk.Open()) << "a file that is no database";
  EXPECT_FALSE(junk.QueryAll());
}

// The analysis store's tempo and key joined to the rows by path and size: shown, sorted (the key
// round the Camelot wheel), and nothing where the store does not know a file, is damaged or is
// not there, which the query never creates.
class AnalysisColumnsTest : public LibraryQueryTest {
 protected:
  static constexpr ListColumn kBpm = ListColumn(kListColumnCount - 2);
  static constexpr ListColumn kKey = ListColumn(kListColumnCount - 1);

  void SetUp() override {
    Fill({{"Low", "a", "x"}, {"High", "a", "x"}, {"Unknown", "a", "x"}, {"Changed", "a", "x"}});
    analysis::AnalysisStore store;
    std::string message;
    ASSERT_EQ(store.Open(analysis_, &message), analysis::AnalysisStore::OpenResult::kOpened);
    const auto save = [&](const char* title, int64_t size, double bpm, int tonic, bool minor) {
      analysis::TrackAnalysis found;
      if (bpm > 0) found.grid = BeatGrid{bpm, 0.0};
      found.key = analysis::KeyOf(tonic, minor);
      ASSERT_TRUE(store.SaveAnalysis({"/music/" + std::string(title) + ".flac", size, 1}, found));
    };
    // The fixture's files are 5767168 bytes long.
    save("Low", 5767168, 92.5, 9, true);     // A minor, 8A
    save("High", 5767168, 174.0, 7, false);  // G major, 9B
    save("Changed", 9, 120.0, 0, false);     // another size: another file
  }

  // (title, BPM cell, Key cell) of the current result.
  static std::vector<std::string> Cells(LibraryQuery& query) {
    std::vector<std::string> cells;
    query.ReadRows([&](size_t index, const LibraryRow& row) {
      cells.push_back(row.text("title") + "|" + CellText(row, kBpm, index) + "|" +
                      CellText(row, kKey, index));
    });
    return cells;
  }

  const std::string analysis_ = dir_.File("analysis.db");
};

TEST_F(AnalysisColumnsTest, ShowsAndSortsWhatTheStoreKnows) {
  ASSERT_EQ(kLibraryColumns[kBpm].label, std::string_view("BPM"));
  ASSERT_EQ(kLibraryColumns[kKey].label, std::string_view("Key"));
  LibraryQuery query(path_, 300, analysis_);
  ASSERT_TRUE(query.Open());
  ASSERT_TRUE(query.QueryAll());
  EXPECT_EQ(Cells(query), (std::vector<std::string>{"Low|92.5|A minor 8A", "High|174.0|G major 9B",
                                                    "Unknown||", "Changed||"}));
  ASSERT_TRUE(query.QuerySorted(kBpm, false));
  EXPECT_EQ(Cells(query)[0], "High|174.0|G major 9B");
  ASSERT_TRUE(query.QuerySearch("ow"));  // Low, Unknown
  ASSERT_TRUE(query.QuerySorted(kKey, false));
  EXPECT_EQ(Cells(query), (std::vector<std::string>{"Low|92.5|A minor 8A", "Unknown||"}));
  ASSERT_TRUE(query.QueryAll());
  ASSERT_TRUE(query.QuerySorted(kKey, true));
  // No key first, then 8A before 9B.
  const std::vector<std::string> by_key = Cells(query);
  EXPECT_EQ(std::vector<std::string>(by_key.end() - 2, by_key.end()),
            (std::vector<std::string>{"Low|92.5|A minor 8A", "High|174.0|G major 9B"}));
  // The table's own columns still sort through the join.
  ASSERT_TRUE(query.QuerySorted(kTitle, true));
  EXPECT_EQ(Cells(query)[0], "Changed||");
}

TEST_F(AnalysisColumnsTest, WithoutAReadableStoreTheColumnsAreEmpty) {
  const std::string missing = dir_.File("none/analysis.db");
  fixtures::WriteTextFile(dir_.File("damaged.db"), std::string(3000, 'x'));
  for (const std::string& store : {missing, dir_.File("damaged.db"), std::string()}) {
    LibraryQuery query(path_, 300, store);
    ASSERT_TRUE(query.Open());
    ASSERT_TRUE(query.QueryAll()) << store;
    EXPECT_EQ(Cells(query),
              (std::vector<std::string>{"Low||", "High||", "Unknown||", "Changed||"}));
    ASSERT_TRUE(query.QuerySorted(kBpm, true)) << store;
    EXPECT_EQ(Cells(query).size(), 4u);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A damaged page part-way through the table: the rows before it are read, then the reading ends
// with SQLite's reason, for a plain, a searched and a sorted query alike.
TEST_F(LibraryQueryTest, ADamagedFileEndsTheRowsWithTheReason) {
  std::vector<Entry> entries;
  for (int i = 0; i < 3000; ++i) entries.push_back({"title " + std::to_string(i), "a", "b", 1});
  const std::string path = dir_.File("damaged.db");
  ASSERT_TRUE(testing::WriteLibraryFile(path, entries));
  std::vector<uint8_t> bytes = fixtures::ReadFileBytes(path);
  const size_t page = 4096, middle = bytes.size() / page / 2 * page;
  for (size_t i = 0; i < page; ++i) bytes[middle + i] = static_cast<uint8_t>(i * 7919 >> 3);
  ASSERT_TRUE(fixtures::WriteFileBytes(path, bytes));

  LibraryQuery query(path, -1);
  ASSERT_TRUE(query.Open());
  ASSERT_TRUE(query.QueryAll());
  const size_t read = Titles(query).size();
  EXPECT_GT(read, 0u);
  EXPECT_LT(read, entries.size());
  EXPECT_EQ(query.error(), "database disk image is malformed");
  query.QuerySearch("title");
  Titles(query);
  EXPECT_EQ(query.error(), "database disk image is malformed");
  EXPECT_FALSE(query.QuerySorted(kTitle, true));
  EXPECT_EQ(query.error(), "database disk image is malformed");
  // A query of a sound file has nothing to say.
  Fill({{"one", "a", "b", 1}});
  LibraryQuery sound(path_, -1);
  ASSERT_TRUE(sound.Open());
  sound.QueryAll();
  EXPECT_EQ(sound.error(), "");
}

}  // namespace
}  // namespace axo::library
