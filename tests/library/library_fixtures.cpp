#include "tests/library/library_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "library/library_sql.h"
#include "library/row_inserter.h"
#include "library/sqlite_connection.h"
#include "platform/program_folder.h"
#include "tests/plugin_host/fixed_source.h"
#include "tests/support/fixed_tag_reader.h"

namespace axo::library::testing {
namespace {

// A reader whose artist is null: its row breaks the table's NOT NULL rule.
class NullArtistReader : public axo::testing::FixedTagReader {
 public:
  using FixedTagReader::FixedTagReader;
  const char* GetArtist() override { return nullptr; }
};

}  // namespace

ListColumn ListColumnLabelled(std::string_view label) {
  for (int c = 0; c < kListColumnCount; ++c) {
    if (label == kLibraryColumns[c].label) return ListColumn(c);
  }
  ADD_FAILURE() << "no column labelled " << label;
  return {};
}

LibraryRow SampleRow() {
  LibraryRow row;
  row.SetText("type", "FLAC");
  row.SetText("title", "Title");
  row.SetText("artist", "Artist");
  row.SetText("album", "Album");
  row.SetReal("length", 75.9);
  row.SetText("genre", "Genre");
  row.SetReal("samplerate", 44100.0);
  row.SetText("file_name", "a.flac");
  row.SetText("file_path", "/m/a.flac");
  row.SetText("file_ext", ".flac");
  row.SetInteger("file_size", 5242880);
  row.SetText("comment", "Comment");
  return row;
}

bool WriteLibraryFile(const std::string& path, const std::vector<Entry>& entries) {
  SqliteConnection db;
  if (!db.Open(path) || !db.Execute(kCreateTableSql) || !db.Execute(kBeginSql)) return false;
  RowInserter inserter(db);
  for (const Entry& e : entries) {
    const std::string file_path = e.file_path.empty() ? "/music/" + e.title + ".flac" : e.file_path;
    LibraryRow row;
    row.SetText("type", "FLAC");
    row.SetText("title", e.title.c_str());
    row.SetText("artist", e.artist.c_str());
    row.SetText("album", e.album.c_str());
    row.SetReal("length", e.length);
    row.SetText("genre", "Genre");
    row.SetReal("samplerate", 44100);
    row.SetText("file_name", std::string(FileNameOfPath(file_path)).c_str());
    row.SetText("file_path", file_path.c_str());
    row.SetText("file_ext", ".flac");
    row.SetInteger("file_size", 5767168);
    row.SetText("comment", "");
    if (inserter.Insert(row) != RowInserter::Result::kInserted) return false;
  }
  return db.Execute(kCommitSql);
}

ScanServices FakeScanPlugins::Services() {
  ScanServices services;
  services.create_tag_reader = [this](const char* path) -> TagReader* {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms.load()));
    const std::string name(FileNameOfPath(path));
    axo::testing::FixedTags tags{"FLAC", name, "artist", name, path, ".flac"};
    if (name == null_artist_name) return new NullArtistReader(tags);
    return new axo::testing::FixedTagReader(tags);
  };
  services.create_source = [](const char* path) -> MediaSource* {
    return new axo::testing::FixedSource("FLAC", path, 44100);
  };
  return services;
}

}  // namespace axo::library::testing
