// The FLAC source (decoding, seeking, resampling) and the tag reader on arbitrary file contents.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "plugins/flac/flac_format.h"

namespace {

double g_device_rate = 44100.0;
double DeviceRate() { return g_device_rate; }
int g_read_mode = 2;
void ReadMode(int* mode, int* size, int* count) {
  *mode = g_read_mode;
  *size = 8192;
  *count = 2;
}
void ResampleMode(bool* interpolate, int* filters, bool* sinc, int* size, int* interp) {
  *interpolate = true;
  *filters = 1;
  *sinc = true;
  *size = 16;
  *interp = 8;
}

const std::string& FilePath() {
  static const std::string path = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) +
                                  "/axo-fuzz-flac-" + std::to_string(getpid()) + ".flac";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the device rate and the read mode; the rest is the file.
  g_device_rate = (data[0] & 1) ? 48000.0 : 44100.0;
  g_read_mode = (data[0] >> 1) % 4 - 1;
  FILE* file = std::fopen(FilePath().c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  const axo::HostServices host{DeviceRate, ReadMode, ResampleMode};
  if (std::unique_ptr<axo::MediaSource> source{axo::CreateFlacSource(FilePath().c_str(), host)}) {
    std::vector<double> buffer(4096);
    for (int call = 0; call < 2000 && source->ReadSamples(buffer.data(), 4096) > 0; ++call) {
      if (call == 3) source->Seek(source->GetLength() / 2);
    }
  }
  if (std::unique_ptr<axo::TagReader> tags{axo::CreateFlacTagReader(FilePath().c_str(), host)}) {
    volatile const char* title = tags->GetTitle();
    (void)title;
  }
  return 0;
}
