#include "library/row_reading.h"

#include <memory>

namespace axo::library {
namespace {

template <typename T>
struct PluginObjectDeleter {
  void operator()(T* object) const { delete object; }
};
template <typename T>
using PluginObject = std::unique_ptr<T, PluginObjectDeleter<T>>;

void SetText(LibraryRow& row, TextColumn column, const char* text) {
  if (text) {
    row.texts[column] = text;
  } else {
    row.text_missing[column] = true;
  }
}

}  // namespace

std::optional<LibraryRow> ReadLibraryRow(const std::string& path, const ScanServices& services) {
  PluginObject<TagReader> tags(services.create_tag_reader(path.c_str()));
  if (!tags) return std::nullopt;
  PluginObject<MediaSource> source(services.create_source(path.c_str()));
  if (!source) return std::nullopt;
  LibraryRow row;
  SetText(row, kTypeText, tags->GetType());
  SetText(row, kTitleText, tags->GetTitle());
  SetText(row, kArtistText, tags->GetArtist());
  SetText(row, kAlbumText, tags->GetAlbum());
  SetText(row, kGenreText, tags->GetGenre());
  SetText(row, kFileNameText, tags->GetFileName());
  SetText(row, kFilePathText, tags->GetFilePath());
  SetText(row, kFileExtText, tags->GetFileExtension());
  SetText(row, kCommentText, tags->GetComment());
  row.file_size = tags->GetFileSize();
  row.length = source->GetLength();
  row.samplerate = source->GetSampleRate();
  return row;
}

}  // namespace axo::library
