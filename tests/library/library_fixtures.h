// Libraries for tests: a database file filled with given rows, and readers of the test's own that
// answer for any file (slowly, where a test needs a scan that is still running).
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_columns.h"
#include "library/library_row.h"
#include "library/scan_services.h"

namespace axo::library::testing {

struct Entry {
  std::string title, artist, album;
  double length = 0;
  std::string file_path;  // empty: "/music/" + title + ".flac"
};

// The list column with this header ("#" too, which no name of the table finds).
ListColumn ListColumnLabelled(std::string_view label);

// A row with a value in every column: "/m/a.flac", FLAC, 75.9 s at 44.1 kHz, 5 MB, every tag set.
LibraryRow SampleRow();

// A new table `metadata` in `path` holding the entries, in their order. False on any failure.
bool WriteLibraryFile(const std::string& path, const std::vector<Entry>& entries);

// Tag readers whose title and file name are the file's name, and sources at 44.1 kHz.
struct FakeScanPlugins {
  std::atomic<int> delay_ms{0};  // before each tag reader is made
  std::string null_artist_name;  // the file whose reader answers a null artist
  ScanServices Services();
};

}  // namespace axo::library::testing
