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

}  // namespace

std::optional<LibraryRow> ReadLibraryRow(const std::string& path, const ScanServices& services) {
  PluginObject<TagReader> tags(services.create_tag_reader(path.c_str()));
  if (!tags) return std::nullopt;
  PluginObject<MediaSource> source(services.create_source(path.c_str()));
  if (!source) return std::nullopt;
  LibraryRow row;
  row.SetText("type", tags->GetType());
  row.SetText("title", tags->GetTitle());
  row.SetText("artist", tags->GetArtist());
  row.SetText("album", tags->GetAlbum());
  row.SetReal("length", source->GetLength());
  row.SetText("genre", tags->GetGenre());
  row.SetReal("samplerate", source->GetSampleRate());
  row.SetText("file_name", tags->GetFileName());
  row.SetText("file_path", tags->GetFilePath());
  row.SetText("file_ext", tags->GetFileExtension());
  row.SetInteger("file_size", tags->GetFileSize());
  row.SetText("comment", tags->GetComment());
  return row;
}

}  // namespace axo::library
