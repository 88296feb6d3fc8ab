// The one header shared by AXO and its plug-ins. Plug-ins are built separately, so every record
// layout and every virtual slot order below is part of the binary interface: extend only by adding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace axo {

constexpr int32_t kPluginApiVersion = 120;

using HostFunction = void (*)();

// Handed to every plug-in's entry point; one static record of the host.
struct PluginInfo {
  int32_t version;
  int32_t padding;
  void* reserved;
  int (*Register)(const char* name, void* record);
  HostFunction (*GetFunc)(const char* name);
};

static_assert(sizeof(bool) == 1, "host functions pass one-byte bools");
static_assert(offsetof(PluginInfo, version) == 0);
static_assert(offsetof(PluginInfo, reserved) == 8);
static_assert(offsetof(PluginInfo, Register) == 16);
static_assert(offsetof(PluginInfo, GetFunc) == 24);
static_assert(sizeof(PluginInfo) == 32);

// Host functions, obtained by name through PluginInfo::GetFunc and cast to these types.
namespace host {
using GetAudioDeviceSamplerate = double (*)();
using GetAudioDeviceBitDepth = int (*)();
using GetAudioDeviceOutputChannels = int (*)();
using GetDiskReadMode = void (*)(int* mode, int* buffer_size, int* buffer_count);
using GetDiskWriteMode = void (*)(int* mode, int* buffer_size, int* buffers_min, int* buffers_max);
using GetDiskIOPriority = int (*)();
using GetDiskIOSleepStep = int (*)();
using GetAntidoteBitDepth = int (*)();
using GetAudioSystem = int (*)();
using GetResampleMode = void (*)(bool* interpolate, int* filter_count, bool* sinc, int* sinc_size,
                                 int* sinc_interp_size);
using GetWASAPIExclusiveMode = bool (*)();
// "AXO_AddInputFileType": called by an input plug-in inside its entry call to name one kind of
// file its "input" registration opens, for the host's lists of files (the open-file dialog, the
// library scan, axo-tool). `description` names the kind ("FLAC files"); `extensions` lists the
// extensions, dot included, separated by spaces (".aif .aiff"). The host copies both.
using AddInputFileType = void (*)(const char* description, const char* extensions);
// The output device for the headphone pair (channels 3-4) by its PortAudio name; "" when off. The
// text stays owned by the host and valid while plug-ins are loaded.
using GetHeadphonesDevice = const char* (*)();
// A plug-in's one-line notice for the user (the host shows it once, in a message box); called on
// the thread that opened the component. An audio output that does not open says here which
// device it tried and why it failed; the host shows that in its box about the device.
using ReportAudioNotice = void (*)(const char* text);
// "AXO_ReportAudioOutputLost": an open audio output stopped by itself (its server went away, its
// device vanished) and calls the mix function no more until the host opens it again; `reason`
// says why, for the user. Any thread may call it, the device's own included; the host copies the
// text.
using ReportAudioOutputLost = void (*)(const char* reason);
}  // namespace host

// One decoder for one open file. Delivers interleaved stereo doubles at the device rate.
class MediaSource {
 public:
  virtual ~MediaSource() = default;
  virtual const char* GetType() = 0;
  virtual const char* GetFilePath() = 0;
  virtual int GetChannels() = 0;
  virtual double GetSampleRate() = 0;
  virtual double GetLength() = 0;
  virtual int GetBitsPerSample() = 0;
  virtual double GetPosition() = 0;
  virtual void Seek(double seconds) = 0;
  // `count` and the result are in doubles, not frames; 0 means the stream has ended.
  virtual int ReadSamples(double* buffer, int count) = 0;
  virtual bool ReservedFlag() { return false; }
  virtual int ReservedValue() { return -1; }
};

// The tags and file facts of one file, read at creation. Strings stay owned by the reader.
class TagReader {
 public:
  virtual ~TagReader() = default;
  virtual const char* GetType() = 0;
  virtual const char* GetTitle() = 0;
  virtual const char* GetArtist() = 0;
  virtual const char* GetAlbum() = 0;
  virtual const char* GetGenre() = 0;
  virtual const char* GetTrackNumber() = 0;
  virtual const char* GetDate() = 0;
  virtual const char* GetComment() = 0;
  virtual int64_t GetFileSize() = 0;
  virtual const char* GetFileName() = 0;
  virtual const char* GetFilePath() = 0;
  virtual const char* GetFileExtension() = 0;
};

// Registered under "input".
struct InputRegistration {
  MediaSource* (*CreateFromType)(const char* type);
  MediaSource* (*CreateFromFile)(const char* path);
};

// Registered under "tag".
struct TagRegistration {
  TagReader* (*CreateTagReader)(const char* path);
};

// The device buffer handed to MixAudio; the host uses `data` only when `size_bytes` is not 0.
struct MixBuffer {
  void* data;
  int32_t reserved;
  int32_t size_bytes;
};

static_assert(offsetof(MixBuffer, data) == 0);
static_assert(offsetof(MixBuffer, size_bytes) == 12);
static_assert(sizeof(MixBuffer) == 16);

// Fills `sample_count` doubles (frames x channels, channels 2 or 4); returns the number of Tracks.
using MixAudioFunc = int (*)(MixBuffer* buffer, int sample_count, int channels);

// Audio output, registered under "audio_streamer". After Start it calls the callback on its own
// thread until Halt returns.
class AudioStreamer {
 public:
  virtual ~AudioStreamer() = default;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual void Start(MixAudioFunc mix) = 0;
  virtual void Halt() = 0;
};

// Pitch and tempo processor, registered under "pitch_shift:soundtouch"; one per Track.
class PitchShifter {
 public:
  virtual ~PitchShifter() = default;
  virtual void SetSampleRate(double hz) = 0;
  virtual void SetChannels(int channels) = 0;
  virtual void SetPitch(double ratio) = 0;
  virtual void UnusedSlot4() {}
  virtual void SetTempo(double ratio) = 0;
  virtual void Clear() = 0;
  // Room for `frames` interleaved stereo doubles, valid until EndInput.
  virtual double* BeginInput(int frames) = 0;
  virtual void EndInput(int frames) = 0;
  virtual void UnusedSlot9() {}
  virtual void UnusedSlot10() {}
  // Writes at most `max_frames` frames to `out`; returns how many.
  virtual int ReceiveSamples(int max_frames, double* out) = 0;
};

// The first member of both component records is a create function without arguments.
struct AudioStreamerRegistration {
  AudioStreamer* (*Create)();
};

struct PitchShifterRegistration {
  PitchShifter* (*Create)();
};

// One output device as an audio output names it; the strings are valid during the call only.
struct AudioDeviceInfo {
  const char* name;
  const char* host_api;
  int32_t channels;
  int32_t padding;
  double default_sample_rate;
};

static_assert(offsetof(AudioDeviceInfo, channels) == 16);
static_assert(sizeof(AudioDeviceInfo) == 32);

// Registered under "audio_devices" by an audio output that can list its devices.
struct AudioDeviceListRegistration {
  // Calls `each` once per output device, in the output's order; 0 when the list could not be
  // read, else 1.
  int (*List)(void (*each)(const AudioDeviceInfo* device, void* context), void* context);
};

}  // namespace axo

extern "C" {
// The one export of every plug-in: 1 when it registered itself, 0 when it refused.
using AxoPluginEntry = int (*)(void* module, axo::PluginInfo* info);
}

#define AXO_PLUGIN_ENTRY_NAME "axo_plugin_entry"
