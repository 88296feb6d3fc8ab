#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace axo {
namespace {

bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// Writes `text` to a new file `temporary` and makes it durable; false (errno set, file removed) on
// any failure.
bool WriteNewFile(const std::string& temporary, std::string_view text, mode_t mode) {
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  int failure = 0;
  if (mode != 0666 && fchmod(fd, mode) != 0) failure = errno;
  if (!failure && !WriteAll(fd, text)) failure = errno;
  if (!failure && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && !failure) failure = errno;
  if (!failure) return true;
  unlink(temporary.c_str());
  errno = failure;
  return false;
}

}  // namespace

std::string LinkTarget(const std::string& path) {
  std::string at = path;
  // As many links as the system itself follows before it gives up (ELOOP).
  for (int links = 0; links < 40; ++links) {
    struct stat link {};
    if (lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return at;
    char target[4096];
    const ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
    if (length <= 0) return at;
    const std::string text(target, static_cast<size_t>(length));
    const size_t slash = at.rfind('/');
    at = text[0] == '/' || slash == std::string::npos ? text : at.substr(0, slash + 1) + text;
  }
  return path;
}

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int OpenRegularFileForReading(const std::string& path, int extra_flags) {
  // O_NONBLOCK so that opening a FIFO cannot wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extra_flags);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const bool folder = S_ISDIR(info.st_mode);
    close(fd);
    errno = folder ? EISDIR : EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string UnreadableReason(const std::string& path) {
  const int fd = OpenRegularFileForReading(path);
  if (fd >= 0) {
    close(fd);
    return "";
  }
  if (errno == EINVAL) return "not a regular file";
  return std::error_code(errno, std::generic_category()).message();
}

bool ReadWholeFile(const std::string& path, std::string* contents, bool* missing,
                   size_t max_bytes) {
  contents->clear();
  const int fd = OpenRegularFileForReading(path);
  if (missing != nullptr) *missing = fd < 0 && (errno == ENOENT || errno == ENOTDIR);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_size) <= max_bytes;
  char chunk[65536];
  while (ok) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    // The file may have grown since it was measured.
    if (static_cast<size_t>(got) > max_bytes - contents->size()) ok = false;
    if (!ok) break;
    contents->append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  if (!ok) contents->clear();
  return ok;
}

bool ReplaceFileAtomically(const std::string& link_or_path, std::string_view text, int* error) {
  // A symbolic link (a preferences file kept with the user's other settings) stays a link: the
  // file it points to is the one replaced.
  const std::string path = LinkTarget(link_or_path);
  // A rewrite must not widen who may read the file.
  struct stat existing {};
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0666;
  const std::string temporary = TemporaryNameFor(path);
  int failure = 0;
  if (!WriteNewFile(temporary, text, mode)) {
    failure = errno;
  } else if (rename(temporary.c_str(), path.c_str()) == 0) {
    SyncFolderOf(path);
    return true;
  } else {
    failure = errno;
    unlink(temporary.c_str());
  }
  if (error) *error = failure;
  return false;
}

CreateResult CreateFileExclusive(const std::string& path, std::string_view text) {
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0) return CreateResult::kAlreadyExists;
  // Written whole under a temporary name, then given its name in one step that fails when the name
  // exists: a crash leaves the name missing or the file complete, never empty or cut short.
  const std::string temporary = TemporaryNameFor(path);
  if (!WriteNewFile(temporary, text, 0666)) return CreateResult::kFailed;
  int failure = link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (failure != 0 && failure != EEXIST) {
    // A file system without hard links.
    failure = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0
                  ? 0
                  : errno;
  }
  unlink(temporary.c_str());
  if (failure == EEXIST) return CreateResult::kAlreadyExists;
  if (failure != 0) return CreateResult::kFailed;
  SyncFolderOf(path);
  return CreateResult::kCreated;
}

}  // namespace axo
