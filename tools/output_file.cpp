#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/text_file.h"

namespace axo::tool {
namespace {

std::string SystemReason(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Which file a path names: device and inode when it exists, else where it would be made.
struct FileIdentity {
  bool exists = false;
  bool character_device = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;  // resolved, for a file not made yet

  bool operator==(const FileIdentity& other) const {
    if (exists != other.exists) return false;
    return exists ? device == other.device && inode == other.inode : path == other.path;
  }
};

FileIdentity IdentityOf(const std::string& path) {
  FileIdentity identity;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    identity.exists = true;
    identity.character_device = S_ISCHR(info.st_mode);
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
  }
  std::error_code ignored;
  identity.path = std::filesystem::weakly_canonical(LinkTarget(path), ignored).string();
  return identity;
}

}  // namespace

std::string OutputConflict(const std::vector<std::string>& outputs,
                           const std::vector<std::string>& inputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const FileIdentity output = IdentityOf(outputs[i]);
    for (const std::string& input : inputs) {
      if (output == IdentityOf(input))
        return "the output file " + outputs[i] + " is the input " + input;
    }
    for (size_t j = 0; j < i; ++j) {
      if (output == IdentityOf(outputs[j]) && !output.character_device)
        return "the output files " + outputs[j] + " and " + outputs[i] + " are one file";
    }
  }
  return "";
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Begin(const std::string& path, std::string* error) {
  Discard();
  target_ = LinkTarget(path);
  struct stat existing {};
  const bool exists = stat(target_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    *error = "cannot write " + path + ": " + SystemReason(EISDIR);
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    write_path_ = path;
    return true;
  }
  // Made here, so that a writer that fails (or this process, killed) never takes the old file with
  // it; the old file's permission bits go to its successor.
  const std::string temporary = TemporaryNameFor(target_);
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 || (exists && fchmod(fd, existing.st_mode & 07777) != 0)) {
    *error = "cannot write " + path + ": " + SystemReason(errno);
    if (fd >= 0) {
      close(fd);
      unlink(temporary.c_str());
    }
    return false;
  }
  close(fd);
  write_path_ = temporary;
  temporary_ = true;
  return true;
}

bool OutputFile::Keep(std::string* error) {
  if (!temporary_) return true;
  if (rename(write_path_.c_str(), target_.c_str()) != 0) {
    *error = "cannot write " + target_ + ": " + SystemReason(errno);
    Discard();
    return false;
  }
  temporary_ = false;
  SyncFolderOf(target_);
  return true;
}

void OutputFile::Discard() {
  if (temporary_) unlink(write_path_.c_str());
  temporary_ = false;
}

}  // namespace axo::tool
