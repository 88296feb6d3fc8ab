#include "plugin_host/host_functions.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/sorted_table.h"
#include "plugin_host/input_file_types.h"
#include "plugin_host/plugin_host.h"

namespace axo {
namespace {

// std::string's ordering compares bytes as unsigned values, as the table requires.
SortedTable<std::string, HostFunction>& HostFunctionTable() {
  static SortedTable<std::string, HostFunction> table;
  return table;
}

// Written during start-up and shutdown only, before and after any plug-in asks.
HostSettings g_settings;

// Set by the thread that opens a file, which is the thread the plug-in asks on.
thread_local double t_samplerate_override = 0;
thread_local std::optional<HostSettings::DiskRead> t_disk_read_override;

double GetAudioDeviceSamplerate() {
  return t_samplerate_override > 0 ? t_samplerate_override : g_settings.audio_device_samplerate;
}
int GetAudioDeviceBitDepth() { return g_settings.audio_device_bit_depth; }
int GetAudioDeviceOutputChannels() { return 2; }

void GetDiskReadMode(int* mode, int* buffer_size, int* buffer_count) {
  const HostSettings::DiskRead& settings =
      t_disk_read_override ? *t_disk_read_override : g_settings.disk_read;
  *mode = settings.mode;
  *buffer_size = settings.buffer_size;
  *buffer_count = settings.buffer_count;
}

void GetDiskWriteMode(int* mode, int* buffer_size, int* buffers_min, int* buffers_max) {
  const HostSettings::DiskWrite& settings = g_settings.disk_write;
  *mode = settings.mode;
  *buffer_size = settings.buffer_size;
  *buffers_min = settings.buffers_min;
  *buffers_max = settings.buffers_max;
}

int GetDiskIOPriority() { return g_settings.disk_io_priority; }
int GetDiskIOSleepStep() { return g_settings.disk_io_sleepstep; }
int GetAntidoteBitDepth() { return g_settings.antidote_bit_depth; }
int GetAudioSystem() { return g_settings.audio_system; }

void GetResampleMode(bool* interpolate, int* filter_count, bool* sinc, int* sinc_size,
                     int* sinc_interp_size) {
  const HostSettings::Resample& settings = g_settings.resample;
  *interpolate = settings.interpolate;
  *filter_count = settings.filter_count;
  *sinc = settings.sinc;
  *sinc_size = settings.sinc_size;
  *sinc_interp_size = settings.sinc_interp_size;
}

bool GetWASAPIExclusiveMode() { return true; }

const char* GetHeadphonesDevice() { return g_settings.headphones_device.c_str(); }

std::mutex g_notice_mutex;
std::string g_audio_notice;
std::string g_output_loss;

// A headphone device that did not open and then the main device's failure are two lines.
void ReportAudioNotice(const char* text) {
  if (text == nullptr) return;
  std::lock_guard lock(g_notice_mutex);
  if (!g_audio_notice.empty()) g_audio_notice += "\n";
  g_audio_notice += text;
}

void ReportAudioOutputLost(const char* reason) {
  std::lock_guard lock(g_notice_mutex);
  g_output_loss = reason != nullptr && *reason != '\0' ? reason : "the audio output stopped";
}

// Each function keeps the exact signature that plug-ins cast the pointer back to.
template <typename Signature>
HostFunction Erase(Signature function) {
  return reinterpret_cast<HostFunction>(function);
}

}  // namespace

void SetHostSettings(const HostSettings& settings) { g_settings = settings; }

void SetThreadSamplerateOverride(double hz) { t_samplerate_override = hz > 0 ? hz : 0; }

void SetThreadDiskReadOverride(const HostSettings::DiskRead* read) {
  t_disk_read_override.reset();
  if (read != nullptr) t_disk_read_override = *read;
}

void RegisterHostFunctions() {
  auto& table = HostFunctionTable();
  table.Insert("AXO_GetAudioDeviceSamplerate",
               Erase<host::GetAudioDeviceSamplerate>(GetAudioDeviceSamplerate));
  table.Insert("AXO_GetAudioDeviceBitDepth",
               Erase<host::GetAudioDeviceBitDepth>(GetAudioDeviceBitDepth));
  table.Insert("AXO_GetAudioDeviceOutputChannels",
               Erase<host::GetAudioDeviceOutputChannels>(GetAudioDeviceOutputChannels));
  table.Insert("AXO_GetDiskReadMode", Erase<host::GetDiskReadMode>(GetDiskReadMode));
  table.Insert("AXO_GetDiskWriteMode", Erase<host::GetDiskWriteMode>(GetDiskWriteMode));
  table.Insert("AXO_GetDiskIOPriority", Erase<host::GetDiskIOPriority>(GetDiskIOPriority));
  table.Insert("AXO_GetDiskIOSleepStep", Erase<host::GetDiskIOSleepStep>(GetDiskIOSleepStep));
  table.Insert("AXO_GetAntidoteBitDepth", Erase<host::GetAntidoteBitDepth>(GetAntidoteBitDepth));
  table.Insert("AXO_GetAudioSystem", Erase<host::GetAudioSystem>(GetAudioSystem));
  table.Insert("AXO_GetResampleMode", Erase<host::GetResampleMode>(GetResampleMode));
  table.Insert("AXO_GetWASAPIExclusiveMode",
               Erase<host::GetWASAPIExclusiveMode>(GetWASAPIExclusiveMode));
  table.Insert("AXO_AddInputFileType", Erase<host::AddInputFileType>(AddInputFileType));
  table.Insert("AXO_GetHeadphonesDevice", Erase<host::GetHeadphonesDevice>(GetHeadphonesDevice));
  table.Insert("AXO_ReportAudioNotice", Erase<host::ReportAudioNotice>(ReportAudioNotice));
  table.Insert("AXO_ReportAudioOutputLost",
               Erase<host::ReportAudioOutputLost>(ReportAudioOutputLost));
}

HostFunction GetHostFunction(const char* name) {
  if (name == nullptr) return nullptr;
  const HostFunction* function = HostFunctionTable().Find(name);
  return function != nullptr ? *function : nullptr;
}

void ClearHostFunctions() { HostFunctionTable().Clear(); }

std::string TakeAudioNotice() {
  std::lock_guard lock(g_notice_mutex);
  return std::exchange(g_audio_notice, std::string());
}

std::string TakeAudioOutputLoss() {
  std::lock_guard lock(g_notice_mutex);
  return std::exchange(g_output_loss, std::string());
}

}  // namespace axo
