#include "library/library_sql.h"

#include <gtest/gtest.h>

#include <string_view>

namespace axo::library {
namespace {

// Made from the column table or written out, each statement must stay byte for byte the one
// every axo.db and query so far was made with.
TEST(LibrarySqlTest, StatementsAreTheKnownTexts) {
  const std::pair<std::string_view, std::string_view> statements[] = {
      {kCreateTableSql,
       "CREATE TABLE IF NOT EXISTS metadata ("
       "type TEXT NOT NULL,"
       "title TEXT NOT NULL,"
       "artist TEXT NOT NULL,"
       "album TEXT NOT NULL,"
       "length REAL DEFAULT 0.0,"
       "genre TEXT NOT NULL,"
       "samplerate REAL DEFAULT 44100.0,"
       "file_name TEXT NOT NULL,"
       "file_path TEXT NOT NULL,"
       "file_ext TEXT NOT NULL,"
       "file_size INTEGER DEFAULT 0,"
       "comment TEXT NOT NULL);"},
      {kInsertSql,
       "INSERT OR REPLACE INTO metadata "
       "(type,title,artist,album,length,genre,samplerate,file_name,file_path,file_ext,file_size,"
       "comment) "
       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12);"},
      {kSelectAllSql, "SELECT * FROM metadata LIMIT ?1;"},
      {kSelectSearchSql,
       "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 LIMIT ?4;"},
      {kSelectSortedAscSql, "SELECT * FROM metadata ORDER BY %s COLLATE NOCASE ASC LIMIT ?1;"},
      {kSelectSortedDescSql, "SELECT * FROM metadata ORDER BY %s COLLATE NOCASE DESC LIMIT ?1;"},
      {kSelectSearchSortedAscSql,
       "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 ORDER BY %s "
       "COLLATE NOCASE ASC LIMIT ?4;"},
      {kSelectSearchSortedDescSql,
       "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 ORDER BY %s "
       "COLLATE NOCASE DESC LIMIT ?4;"},
  };
  for (const auto& [made, known] : statements) EXPECT_EQ(made, known);
}

}  // namespace
}  // namespace axo::library
