// The statements of the media library's database, "axo.db": its one table and the queries.
#pragma once

namespace axo::library {

// Run by both the scanner and the query side after opening the file.
inline constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS metadata (type TEXT NOT NULL,title TEXT NOT NULL,artist TEXT NOT "
    "NULL,"
    "album TEXT NOT NULL,length REAL DEFAULT 0.0,genre TEXT NOT NULL,samplerate REAL DEFAULT "
    "44100.0,"
    "file_name TEXT NOT NULL,file_path TEXT NOT NULL,file_ext TEXT NOT NULL,file_size INTEGER "
    "DEFAULT 0,"
    "comment TEXT NOT NULL);";

inline constexpr const char* kInsertSql =
    "INSERT OR REPLACE INTO metadata "
    "(type,title,artist,album,length,genre,samplerate,file_name,file_path,"
    "file_ext,file_size,comment) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12);";

inline constexpr const char* kSelectAllSql = "SELECT * FROM metadata LIMIT ?1;";
inline constexpr const char* kSelectSearchSql =
    "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 LIMIT ?4;";
// "%s" takes a column name of the column table, never a text from outside.
inline constexpr const char* kSelectSortedAscSql =
    "SELECT * FROM metadata ORDER BY %s COLLATE NOCASE ASC LIMIT ?1;";
inline constexpr const char* kSelectSortedDescSql =
    "SELECT * FROM metadata ORDER BY %s COLLATE NOCASE DESC LIMIT ?1;";
inline constexpr const char* kSelectSearchSortedAscSql =
    "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 ORDER BY %s "
    "COLLATE NOCASE ASC "
    "LIMIT ?4;";
inline constexpr const char* kSelectSearchSortedDescSql =
    "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 ORDER BY %s "
    "COLLATE NOCASE DESC "
    "LIMIT ?4;";

inline constexpr const char* kBeginSql = "BEGIN TRANSACTION;";
inline constexpr const char* kCommitSql = "COMMIT TRANSACTION;";
inline constexpr const char* kRollbackSql = "ROLLBACK TRANSACTION;";

}  // namespace axo::library
