#include "library/column_table.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace axo::library {

const std::array<ColumnSpec, kColumnCount> kColumns = {{
    {40036, "Type", 50, false, "type", 40117},
    {40037, "#", 50, true, nullptr, 0},
    {40038, "Title", 200, false, "title", 40118},
    {40039, "Artist", 200, false, "artist", 40119},
    {40040, "Album", 200, false, "album", 40120},
    {40041, "Length", 50, true, "length", 40121},
    {40042, "Genre", 80, false, "genre", 40122},
    {40047, "Sample rate", 80, true, "samplerate", 40123},
    {40048, "File name", 150, false, "file_name", 40124},
    {40049, "File path", 150, false, "file_path", 40125},
    {40050, "File extension", 80, false, "file_ext", 40126},
    {40051, "File size", 100, true, "file_size", 40127},
    {40052, "Comment", 100, false, "comment", 40128},
}};

namespace {

template <typename Match>
std::optional<ListColumn> FindColumn(Match match) {
  for (int i = 0; i < kColumnCount; ++i) {
    if (match(kColumns[i])) return static_cast<ListColumn>(i);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ListColumn> ColumnOfCommand(int command) {
  return FindColumn([command](const ColumnSpec& c) { return c.command == command; });
}

std::optional<ListColumn> ColumnOfSortCommand(int command) {
  return FindColumn(
      [command](const ColumnSpec& c) { return c.sort_name && c.sort_command == command; });
}

std::optional<ListColumn> ColumnOfSortName(std::string_view sort_name) {
  return FindColumn(
      [sort_name](const ColumnSpec& c) { return c.sort_name && sort_name == c.sort_name; });
}

std::string LengthText(double seconds) {
  // Not above 0 (NaN included) shows 0:00; the cap keeps the conversion defined.
  const long long whole = seconds > 0 ? static_cast<long long>(std::min(seconds, 1e15)) : 0;
  char text[48];
  std::snprintf(text, sizeof text, "%01lld:%02lld", whole / 60, whole % 60);
  return text;
}

std::string SampleRateText(double hertz) {
  char text[400];
  std::snprintf(text, sizeof text, "%.0f Hz", hertz);
  return text;
}

std::string FileSizeText(int64_t bytes) {
  char text[400];
  std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / 1024.0 / 1024.0);
  return text;
}

std::string CellText(const LibraryRow& row, ListColumn column, size_t index) {
  switch (column) {
    case kTypeColumn:
      return row.text(kTypeText);
    case kNumberColumn:
      return std::to_string(index + 1);
    case kTitleColumn:
      return row.text(kTitleText);
    case kArtistColumn:
      return row.text(kArtistText);
    case kAlbumColumn:
      return row.text(kAlbumText);
    case kLengthColumn:
      return LengthText(row.length);
    case kGenreColumn:
      return row.text(kGenreText);
    case kSampleRateColumn:
      return SampleRateText(row.samplerate);
    case kFileNameColumn:
      return row.text(kFileNameText);
    case kFilePathColumn:
      return row.text(kFilePathText);
    case kFileExtensionColumn:
      return row.text(kFileExtText);
    case kFileSizeColumn:
      return FileSizeText(row.file_size);
    case kCommentColumn:
      return row.text(kCommentText);
  }
  return {};
}

int DefaultSetWidth(ListColumn column) {
  switch (column) {
    case kTypeColumn:
    case kGenreColumn:
    case kFileNameColumn:
    case kFilePathColumn:
    case kFileExtensionColumn:
    case kCommentColumn:
      return 0;
    default:
      return kColumns[column].default_width;
  }
}

std::array<int, kColumnCount> ColumnOrderFromStored(const std::array<int, kColumnCount>& stored) {
  std::array<int, kColumnCount> natural;
  std::iota(natural.begin(), natural.end(), 0);
  std::array<int, kColumnCount> sorted = stored;
  std::sort(sorted.begin(), sorted.end());
  return sorted == natural ? stored : natural;
}

int ColumnWidthFromStored(int stored) { return std::max(stored, 0); }

}  // namespace axo::library
