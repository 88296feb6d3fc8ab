#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/per_file_runner.h"

namespace axo::tool {

int RunTags(const ToolHost& host, const ToolArguments& arguments) {
  return RunForEachFile(arguments.files, CoreCount(), [&](const std::string& path, const auto&) {
    std::string error;
    const TagReaderPtr tags = host.OpenTagReader(path, &error);
    if (!tags) return JobResult{false, error};
    JsonLine line;
    line.String("title", tags->GetTitle())
        .String("artist", tags->GetArtist())
        .String("album", tags->GetAlbum())
        .String("genre", tags->GetGenre())
        .String("track", tags->GetTrackNumber())
        .String("date", tags->GetDate())
        .String("comment", tags->GetComment())
        .Integer("file_size", tags->GetFileSize())
        .String("file_name", tags->GetFileName())
        .String("file_path", tags->GetFilePath())
        .String("extension", tags->GetFileExtension());
    return JobResult{true, line.Text()};
  });
}

}  // namespace axo::tool
