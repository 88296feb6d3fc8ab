// A sound-card-free "audio_streamer" for tests: after Start it pulls the mix callback on its own
// thread and writes every buffer to a WAV file (64-bit float, so the file holds exactly what the
// callback produced). Built as a plug-in into a test-only folder (CMake: AXO_HEADLESS_OUTPUT_DIR,
// target axo-headless-output), never into the program's "ext".
//
// The program reads no arguments, so the output is configured from the environment, read at
// every Open and only by this test plug-in:
//   AXO_TEST_OUTPUT_WAV=<path>        the WAV file to (re)write; unset: the audio is pulled and
//   dropped AXO_TEST_OUTPUT_PACE=realtime     one buffer per buffer duration (the default)
//                        fast         buffers back to back, as fast as the callback returns
//                        <factor>     a number above 0: that many times real time (2 = double
//                        speed)
//   AXO_TEST_OUTPUT_CHANNELS=2|4      channels asked of the callback (default 2; 4 = headphone
//   pair) AXO_TEST_OUTPUT_BLOCK_FRAMES=<n>  frames per callback, 16 to 65536 (default 512)
//   AXO_TEST_OUTPUT_MAX_SECONDS=<s>   stop pulling after this much audio (default 300), so a fast
//                                     run cannot fill the disk
//   AXO_TEST_OUTPUT_FAIL_OPEN=1       Open returns false, as a missing device would
// The sample rate is the host's "AXO_GetAudioDeviceSamplerate". Open also fails when the WAV file
// cannot be created. The file's header is brought up to date about four times a second of audio
// and at Close, so a test may read it while the output runs or after the program was killed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/wav_file.h"
#include "plugin_host/plugin_api.h"

namespace axo {

struct HeadlessOutputConfig {
  std::string wav_path;
  double pace = 1.0;  // times real time; 0 = as fast as possible
  int channels = 2;
  int block_frames = 512;
  double max_seconds = 300.0;
  bool fail_open = false;

  // From the environment variables above; values out of range keep the defaults.
  static HeadlessOutputConfig FromEnvironment();
};

class HeadlessOutput final : public AudioStreamer {
 public:
  explicit HeadlessOutput(host::GetAudioDeviceSamplerate sample_rate);
  ~HeadlessOutput() override;

  bool Open() override;
  void Close() override;
  void Start(MixAudioFunc mix) override;
  // Joins the pulling thread: no further call of the callback can arrive once it returns.
  void Halt() override;

 private:
  void Pull(MixAudioFunc mix);

  const host::GetAudioDeviceSamplerate sample_rate_function_;
  HeadlessOutputConfig config_;
  int sample_rate_ = 0;
  bool open_ = false;
  WavWriter wav_;
  std::vector<double> buffer_;
  std::thread thread_;
  std::mutex stop_mutex_;
  std::condition_variable stop_changed_;
  bool stop_ = false;
};

}  // namespace axo
