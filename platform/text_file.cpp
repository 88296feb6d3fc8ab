#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

// A name no other writer in this or another process picks at the same moment.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

// The rename itself reaches the disk only with the folder's own entry; best effort.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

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

bool ReadWholeFile(const std::string& path, std::string* contents, bool* missing, size_t max_bytes) {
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

bool ReplaceFileAtomically(const std::string& path, std::string_view text, int* error) {
  int failure = 0;
  // A rewrite must not widen who may read the file.
  struct stat existing {};
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0666;
  const std::string temporary = TemporaryNameFor(path);
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  if (mode != 0666 && fchmod(fd, mode) != 0) failure = errno;
  if (!failure && !WriteAll(fd, text)) failure = errno;
  if (!failure && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && !failure) failure = errno;
  if (!failure && rename(temporary.c_str(), path.c_str()) == 0) {
    SyncFolderOf(path);
    return true;
  }
  if (!failure) failure = errno;
  unlink(temporary.c_str());
  if (error) *error = failure;
  return false;
}

CreateResult CreateFileExclusive(const std::string& path, std::string_view text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? CreateResult::kAlreadyExists : CreateResult::kFailed;
  bool ok = WriteAll(fd, text);
  ok = close(fd) == 0 && ok;
  if (ok) return CreateResult::kCreated;
  unlink(path.c_str());
  return CreateResult::kFailed;
}

}  // namespace axo
