#include "tests/plugins/sndfile/sndfile_fixture.h"

#include <sndfile.h>

#include <algorithm>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/run_program.h"

namespace axo::sndfile::testing {
namespace {

// sox's name of the container an extension names: sox itself knows neither .wave nor .oga.
std::string SoxType(const std::string& path) {
  const std::string extension = path.substr(path.rfind('.') + 1);
  if (extension == "wave") return "wav";
  if (extension == "oga") return "ogg";
  return extension;
}

}  // namespace

bool SoxFile::Write(const std::string& path) const {
  std::vector<std::string> argv = {
      "/usr/bin/sox", "-q", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels)};
  const std::string type = SoxType(path);
  if (type != "ogg") argv.insert(argv.end(), {"-b", std::to_string(bits), "-e", encoding});
  // Without this sox names itself in the comment of every Ogg file.
  argv.insert(argv.end(), {"--comment", ""});
  argv.insert(argv.end(), {"-t", type, path, "synth", std::to_string(seconds)});
  if (noise) {
    argv.insert(argv.end(), {"whitenoise", "vol", "0.7"});
  } else {
    argv.insert(argv.end(), {"sine", "440", "vol", "0.7"});
  }
  return fixtures::RunQuietly(argv);
}

bool WriteVorbis(const std::string& path, const std::vector<std::string>& comments) {
  fixtures::TempDir dir;
  if (!SoxFile{}.Write(dir.File("source.wav"))) return false;
  std::vector<std::string> argv = {"/usr/bin/sox", "-q", dir.File("source.wav"), "--comment", ""};
  for (const std::string& comment : comments) argv.insert(argv.end(), {"--add-comment", comment});
  argv.push_back(path);
  return fixtures::RunQuietly(argv);
}

bool WriteOpus(const std::string& path, int channels, double seconds,
               const std::vector<std::string>& comments) {
  fixtures::TempDir dir;
  SoxFile source{48000, channels, 16};
  source.seconds = seconds;
  source.noise = false;
  if (!source.Write(dir.File("source.wav"))) return false;
  std::vector<std::string> argv = {"/usr/bin/opusenc", "--quiet"};
  for (const std::string& comment : comments) argv.insert(argv.end(), {"--comment", comment});
  argv.insert(argv.end(), {dir.File("source.wav"), path});
  return fixtures::RunQuietly(argv);
}

bool CopyWithFfmpeg(const std::string& source, const std::string& path,
                    const std::vector<std::string>& metadata, const std::string& codec) {
  std::vector<std::string> argv = {
      "/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", source, "-c:a", codec,
      "-map_metadata",   "-1"};
  for (const std::string& entry : metadata) argv.insert(argv.end(), {"-metadata", entry});
  // Without this ffmpeg names itself in an encoder tag of every file.
  argv.insert(argv.end(), {"-fflags", "+bitexact", path});
  return fixtures::RunQuietly(argv);
}

std::vector<uint8_t> AsRf64(const std::vector<uint8_t>& riff,
                            std::optional<uint32_t> data_size_field) {
  const auto put = [](std::vector<uint8_t>& bytes, size_t at, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  const uint8_t data_id[] = {'d', 'a', 't', 'a'};
  const auto data =
      std::search(riff.begin() + 12, riff.end(), std::begin(data_id), std::end(data_id));
  if (riff.size() < 12 || data + 8 > riff.end()) return {};
  const size_t data_at = static_cast<size_t>(data - riff.begin()) + 36;
  uint32_t data_size = 0;
  for (int i = 3; i >= 0; --i) data_size = data_size << 8 | riff[data_at - 36 + 4 + i];
  // "ds64", 28, RIFF size, data size, sample count, table length 0.
  std::vector<uint8_t> rf64(riff.begin(), riff.begin() + 12);
  std::vector<uint8_t> ds64(36, 0);
  std::copy_n("ds64", 4, ds64.begin());
  put(ds64, 4, 28, 4);
  rf64.insert(rf64.end(), ds64.begin(), ds64.end());
  rf64.insert(rf64.end(), riff.begin() + 12, riff.end());
  std::copy_n("RF64", 4, rf64.begin());
  put(rf64, 4, 0xFFFFFFFF, 4);
  put(rf64, 20, rf64.size() - 8, 8);
  put(rf64, 28, data_size, 8);
  if (data_size_field) put(rf64, data_at + 4, *data_size_field, 4);
  return rf64;
}

LibsndfileRead ReadWithLibsndfile(const std::string& path) {
  LibsndfileRead read;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return read;
  read.ok = true;
  read.format = info.format;
  read.channels = info.channels;
  read.rate = info.samplerate;
  read.frames = info.frames;
  std::vector<double> block(4096 * static_cast<size_t>(info.channels));
  for (sf_count_t n; (n = sf_readf_double(file, block.data(), 4096)) > 0;) {
    read.samples.insert(read.samples.end(), block.begin(), block.begin() + n * info.channels);
  }
  sf_close(file);
  return read;
}

std::vector<double> Stereo(const LibsndfileRead& read, int left, int right) {
  std::vector<double> out;
  const size_t channels = static_cast<size_t>(read.channels);
  for (size_t at = 0; channels > 0 && at + channels <= read.samples.size(); at += channels) {
    out.push_back(read.samples[at + static_cast<size_t>(left)]);
    out.push_back(read.samples[at + static_cast<size_t>(channels >= 2 ? right : 0)]);
  }
  return out;
}

double ChannelToneHz(int channel) { return 400.0 + 300.0 * channel; }

bool WriteChannelTones(const std::string& path, int channels) {
  std::vector<std::string> argv = {"/usr/bin/sox",          "-q", "-n", "-r", "48000", "-c",
                                   std::to_string(channels)};
  if (SoxType(path) != "ogg") argv.insert(argv.end(), {"-b", "16"});
  argv.insert(argv.end(), {"--comment", "", "-t", SoxType(path), path, "synth", "0.5"});
  for (int channel = 0; channel < channels; ++channel)
    argv.insert(argv.end(), {"sine", std::to_string(ChannelToneHz(channel))});
  argv.insert(argv.end(), {"vol", "0.5"});
  return fixtures::RunQuietly(argv);
}

}  // namespace axo::sndfile::testing
