// Fuzz inputs that the code under test reads as files: written to one file per process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// Writes `data` to "/tmp/<prefix>-<pid>" and returns that path; "" when the file cannot be written.
inline std::string WriteFuzzInputFile(const char* prefix, const uint8_t* data, size_t size) {
  const std::string path = "/tmp/" + std::string(prefix) + "-" + std::to_string(::getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::string();
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written ? path : std::string();
}
