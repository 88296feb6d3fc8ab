// Scans of a small tree of real FLAC and MP3 files through the real plug-ins.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <thread>

#include "library/library_query.h"
#include "library/library_scanner.h"
#include "library/row_reading.h"
#include "library/scan_services.h"
#include "plugin_host/host_functions.h"
#include "plugin_host/plugin_host.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/support/open_log.h"

namespace axo::library {
namespace {

namespace mp3 = axo::mp3::testing;

mp3::Bytes Mp3Audio() { return mp3::SilentFrames({}, 40); }

mp3::Bytes TaggedMp3(const std::string& title) {
  mp3::Id3v1Fields v1;
  v1.title = title;
  v1.artist = "v1 artist";
  return mp3::Concat(
      {mp3::Id3v2Tag(3, {{"TIT2", mp3::TextFrameBody(0, mp3::Latin1(title))},
                         {"TPE1", mp3::TextFrameBody(0, mp3::Latin1("Mp3 Artist"))}}),
       Mp3Audio(), mp3::Id3v1Tag(v1)});
}

void WriteFlac(const std::string& path, const std::string& title) {
  fixtures::FlacFixtureOptions options;
  options.seconds = 0.1;
  options.comments = {"TITLE=" + title, "ARTIST=Flac Artist", "ALBUM=Album", "GENRE=Genre",
                      "DESCRIPTION=Note"};
  ASSERT_TRUE(fixtures::WriteFlacFixture(path, options));
}

class LibraryScanTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RecordingMessageBoxes boxes;
    ASSERT_TRUE(LoadPluginsFromFolder(AXO_EXT_DIR, boxes));
  }
  static void TearDownTestSuite() { UnloadPlugins(); }

  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(dir_.File("music/.hidden"));
    fs::create_directories(dir_.File("music/sub"));
    WriteFlac(dir_.File("music/a.FLAC"), "Song A");
    WriteFlac(dir_.File("music/.hidden/h.flac"), "Hidden");
    WriteFlac(dir_.File("music/c.flac.bak"), "Backup");
    WriteFlac(dir_.File("music/noext"), "No extension");
    fixtures::WriteFileBytes(dir_.File("music/sub/b.Mp3"), TaggedMp3("Song B"));
    fixtures::WriteFileBytes(dir_.File("music/sub/notags.mp3"), Mp3Audio());
    // Tagged, but nothing in it decodes.
    fixtures::WriteFileBytes(
        dir_.File("music/sub/tagonly.mp3"),
        mp3::Concat({mp3::Id3v2Tag(3, {{"TIT2", mp3::TextFrameBody(0, mp3::Latin1("x"))}}),
                     mp3::Bytes(3000, 0x11)}));
    fs::create_directory_symlink(dir_.File("music"), dir_.File("music/sub/loop"));
  }

  // The file paths of the table, in table order, after a whole scan of `roots`.
  std::vector<std::string> Scan(const std::vector<std::string>& roots, unsigned workers) {
    LibraryScannerSettings settings;
    settings.db_path = dir_.File("axo.db");
    settings.pass.roots = roots;
    settings.pass.extensions = {".flac", ".mp3"};
    settings.pass.workers = workers;
    LibraryScanner scanner(settings, PluginHostScanServices());
    EXPECT_TRUE(scanner.Open());
    scanner.RequestScan();
    while (scanner.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(scanner.Progress().status, "Done");
    scanner.Stop();
    LibraryQuery query(settings.db_path, -1);
    EXPECT_TRUE(query.Open());
    std::vector<std::string> paths;
    query.QueryAll();
    query.ReadRows([&](size_t, const LibraryRow& row) {
      paths.push_back(row.text("file_path"));
      rows_.push_back(row);
    });
    EXPECT_EQ(scanner.last_rows(), paths.size());
    return paths;
  }

  fixtures::TempDir dir_;
  std::vector<LibraryRow> rows_;
};

TEST_F(LibraryScanTest, RowsForFilesATagReaderAndASourceAccept) {
  const std::string root = dir_.File("music");
  std::vector<std::string> paths = Scan({root}, 4);
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{root + "/.hidden/h.flac", root + "/a.FLAC",
                                             root + "/sub/b.Mp3"}));

  const auto song_b = std::find_if(rows_.begin(), rows_.end(),
                                   [](const LibraryRow& r) { return r.text("title") == "Song B"; });
  ASSERT_NE(song_b, rows_.end());
  EXPECT_EQ(song_b->text("type"), "MP3");
  EXPECT_EQ(song_b->text("artist"), "Mp3 Artist");
  EXPECT_EQ(song_b->text("file_name"), "b.Mp3");
  EXPECT_EQ(song_b->text("file_ext"), ".Mp3");
  EXPECT_EQ(song_b->integer("file_size"),
            static_cast<int64_t>(std::filesystem::file_size(root + "/sub/b.Mp3")));
  EXPECT_GT(song_b->real("length"), 0.5);
  EXPECT_EQ(song_b->real("samplerate"), 44100.0);
  const auto song_a = std::find_if(rows_.begin(), rows_.end(),
                                   [](const LibraryRow& r) { return r.text("title") == "Song A"; });
  ASSERT_NE(song_a, rows_.end());
  EXPECT_EQ(song_a->text("type"), "FLAC");
  EXPECT_EQ(song_a->text("album"), "Album");
  EXPECT_EQ(song_a->text("genre"), "Genre");
  EXPECT_EQ(song_a->text("comment"), "Note");
  EXPECT_NEAR(song_a->real("length"), 0.1, 0.01);
}

TEST_F(LibraryScanTest, ManyWorkersGiveTheTableOfOneAndARootTwiceGivesEveryFileTwice) {
  const std::string root = dir_.File("music");
  const std::vector<std::string> roots = {root + "/", root, dir_.File("missing"), root};
  const std::vector<std::string> one = Scan(roots, 1);
  EXPECT_EQ(one.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(one.begin(), one.begin() + 3),
            std::vector<std::string>(one.begin() + 3, one.begin() + 6))
      << "with or without its trailing separator, a root gives the same paths";
  EXPECT_EQ(Scan(roots, 8), one);
}

// A scanning thread reads each file in small plain reads of its own (no read-ahead thread, whatever
// the preferences say) and opens it once for the tag reader and once for the source: a library is
// thousands of small reads.
TEST_F(LibraryScanTest, AScanningThreadOpensEachFileOnceForItsTagsAndOnceForItsLength) {
  const ScanServices services = PluginHostScanServices();
  HostSettings settings;
  settings.disk_read = {2, 262144, 3};
  SetHostSettings(settings);
  std::vector<std::array<int, 3>> answers;
  std::thread([&] {
    services.prepare_reading_thread();
    const auto disk_read =
        reinterpret_cast<host::GetDiskReadMode>(GetHostFunction("AXO_GetDiskReadMode"));
    std::array<int, 3> answer{};
    disk_read(&answer[0], &answer[1], &answer[2]);
    answers.push_back(answer);
    for (const char* name : {"music/a.FLAC", "music/sub/b.Mp3"}) {
      const std::string path = dir_.File(name);
      std::optional<LibraryRow> row;
      test::WatchOpens(path);
      row = ReadLibraryRow(path, services);
      EXPECT_EQ(test::TakeOpens(), 2) << name;
      EXPECT_TRUE(row.has_value()) << name;
    }
  }).join();
  SetHostSettings(HostSettings{});
  EXPECT_EQ(answers, (std::vector<std::array<int, 3>>{{0, 65536, 1}}));
}

TEST_F(LibraryScanTest, NoRootsGiveAnEmptyTableAndAScanReplacesTheOldFile) {
  EXPECT_EQ(Scan({dir_.File("music")}, 2).size(), 3u);
  EXPECT_TRUE(Scan({}, 2).empty());
}

}  // namespace
}  // namespace axo::library
