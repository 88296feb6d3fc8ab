#include "library/library_query.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fixtures/fixture_files.h"
#include "tests/library/library_fixtures.h"

namespace axo::library {
namespace {

using testing::Entry;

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
      titles.push_back(row.text(kTitleText));
    });
    return titles;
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

  ASSERT_TRUE(query.QuerySorted(kTitleColumn, true));
  EXPECT_EQ(Titles(query),
            (std::vector<std::string>{"a_c", "abc", "Alpha", "beta", "delta", "gamma"}))
      << "ordered without regard to case";
  ASSERT_TRUE(query.QuerySorted(kLengthColumn, false));
  EXPECT_EQ(Titles(query).front(), "Alpha");

  ASSERT_TRUE(query.QuerySearch("beat"));
  EXPECT_EQ(Titles(query), (std::vector<std::string>{"Alpha", "gamma"}))
      << "artist and album match too";
  ASSERT_TRUE(query.QuerySorted(kTitleColumn, false));
  EXPECT_EQ(Titles(query), (std::vector<std::string>{"gamma", "Alpha"}))
      << "the sort keeps the search";

  ASSERT_TRUE(query.QuerySearch("O'Brien"));
  EXPECT_EQ(Titles(query), (std::vector<std::string>{"delta"})) << "a quote is only a character";
  ASSERT_TRUE(query.QuerySearch("a_c"));
  EXPECT_EQ(Titles(query), (std::vector<std::string>{"a_c", "abc"})) << "_ is a wildcard, as typed";

  EXPECT_FALSE(query.QuerySearch("nothing like it"));
  EXPECT_FALSE(query.QuerySorted(kTitleColumn, true))
      << "an unmatched search stays empty when sorted";
  EXPECT_FALSE(query.QuerySorted(kNumberColumn, true)) << "# has no column to sort by";

  ASSERT_TRUE(query.QueryAll());
  EXPECT_FALSE(query.searching());
  EXPECT_EQ(Titles(query).size(), 6u);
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

}  // namespace
}  // namespace axo::library
