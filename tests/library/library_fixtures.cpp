#include "tests/library/library_fixtures.h"

#include <chrono>
#include <thread>

#include "library/library_sql.h"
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

bool WriteLibraryFile(const std::string& path, const std::vector<Entry>& entries) {
  SqliteConnection db;
  if (!db.Open(path) || !db.Execute(kCreateTableSql) || !db.Execute(kBeginSql)) return false;
  SqliteStatement insert = db.Prepare(kInsertSql);
  for (const Entry& e : entries) {
    const std::string file_path = e.file_path.empty() ? "/music/" + e.title + ".flac" : e.file_path;
    const std::string file_name(FileNameOfPath(file_path));
    const std::string texts[] = {"FLAC",    e.title,   e.artist, e.album, "Genre",
                                 file_name, file_path, ".flac",  ""};
    const int text_index[] = {1, 2, 3, 4, 6, 8, 9, 10, 12};
    bool bound = true;
    for (int i = 0; i < 9; ++i) bound = insert.BindText(text_index[i], texts[i]) && bound;
    bound = insert.BindDouble(5, e.length) && insert.BindDouble(7, 44100) &&
            insert.BindInt64(11, 5767168) && bound;
    if (!bound || insert.StepOnce() != SqliteStatement::Step::kDone || !insert.Reset())
      return false;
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
