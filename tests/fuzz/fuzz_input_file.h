// Fuzz inputs that the code under test reads as files: written to one file per process, in
// memory (/dev/shm) where the system has it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

// "<folder>/<prefix>-<pid><suffix>": the one file of this process for that prefix and suffix,
// removed when the process exits normally (the end of a timed run).
inline std::string FuzzFilePath(const char* prefix, const char* suffix = "") {
  struct RemovedAtExit {
    std::set<std::string> paths;
    ~RemovedAtExit() {
      for (const std::string& path : paths) ::unlink(path.c_str());
    }
  };
  static RemovedAtExit files;
  static const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string path = folder + "/" + prefix + "-" + std::to_string(::getpid()) + suffix;
  files.paths.insert(path);
  return path;
}

// Writes `data` to FuzzFilePath(prefix, suffix) and returns that path; "" when the file cannot be
// written.
inline std::string WriteFuzzInputFile(const char* prefix, const uint8_t* data, size_t size,
                                      const char* suffix = "") {
  const std::string path = FuzzFilePath(prefix, suffix);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::string();
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written ? path : std::string();
}
