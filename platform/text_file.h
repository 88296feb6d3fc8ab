// Whole-file reads and the two ways AXO writes its small text files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace axo {

// A descriptor open for reading (close it), or -1 when the file cannot be opened (errno says why)
// or is not a regular file (errno EISDIR for a folder, else EINVAL): neither a FIFO nor a device
// such as /dev/zero can then stall a reader or fill the memory. `extra_flags` are added to the open
// flags (e.g. O_DIRECT).
int OpenRegularFileForReading(const std::string& path, int extra_flags = 0);

// Why OpenRegularFileForReading fails for `path`, for a person: the system's text ("No such file
// or directory", "Is a directory", ...) or "not a regular file"; "" when the file opens.
std::string UnreadableReason(const std::string& path);

// The whole file; false when it cannot be opened or read, is not a regular file or holds more than
// `max_bytes` (then `contents` is empty; a file stated larger is refused before anything is read).
// `missing`, when given, tells a file that does not exist from one that exists but cannot be read.
bool ReadWholeFile(const std::string& path, std::string* contents, bool* missing = nullptr,
                   size_t max_bytes = SIZE_MAX);

// The temporary file a writer of `path` fills before renaming it over `path`:
// "<path>.tmp.<pid>.<n>", a name no other writer in this or another process picks at the same
// moment. RemoveStaleTemporaries (stale_temporaries.h) knows these names.
std::string TemporaryNameFor(const std::string& path);

// Replaces the file atomically: the text goes to a temporary file in the same folder, which is then
// renamed over `path`, so a reader sees the old or the new file, never a part of one. Only a
// completed rename counts as success; on failure `error` (when given) gets the errno of the step
// that failed. An existing file keeps its permission bits; a symbolic link stays a link, and the
// file it points to is replaced. The file is synced before the rename,
// its folder after it.
bool ReplaceFileAtomically(const std::string& path, std::string_view text, int* error = nullptr);

// Where a symbolic link finally points (its target need not exist yet); any other path as it is.
// Writing there, not over the link, keeps a link a link.
std::string LinkTarget(const std::string& path);

// Syncs the folder holding `path`, so that a rename or a link made there reaches the disk; best
// effort.
void SyncFolderOf(const std::string& path);

enum class CreateResult { kCreated, kAlreadyExists, kFailed };

// Creates `path` with `text` only when no file of that name exists; an existing file is never
// opened for writing, whatever it holds or whoever may read it. The text is written and synced
// under a temporary name that then gets the name with link() (renameat2 RENAME_NOREPLACE where
// the file system has no hard links), so a crash never leaves a part of the file behind the name.
// Nothing is left behind on failure.
CreateResult CreateFileExclusive(const std::string& path, std::string_view text);

}  // namespace axo
