// One row of the table `metadata`: a file's facts and tags, in table order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace axo::library {

// The text columns in table order (length, sample rate and file size are numbers).
enum TextColumn : int {
  kTypeText,
  kTitleText,
  kArtistText,
  kAlbumText,
  kGenreText,
  kFileNameText,
  kFilePathText,
  kFileExtText,
  kCommentText,
  kTextColumnCount
};

struct LibraryRow {
  std::array<std::string, kTextColumnCount> texts;
  // A reader that answered null for a text: the insert of such a row fails, as NOT NULL demands.
  std::array<bool, kTextColumnCount> text_missing{};
  double length = 0.0;
  double samplerate = 44100.0;
  int64_t file_size = 0;

  const std::string& text(TextColumn column) const { return texts[column]; }
};

}  // namespace axo::library
