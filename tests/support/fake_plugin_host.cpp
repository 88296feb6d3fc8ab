#include "fake_plugin_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace axo::testing {
namespace {

FakePluginHost* current = nullptr;

double SampleRate() { return current->settings.sample_rate; }
int BitDepth() { return current->settings.bit_depth; }
int OutputChannels() { return 2; }
int AudioSystem() { return current->settings.audio_system; }
bool ExclusiveMode() { return true; }
const char* HeadphonesDevice() { return current->settings.headphones_device.c_str(); }
void ReportNotice(const char* text) { current->notices.emplace_back(text); }
void ReportOutputLost(const char* reason) { current->AddOutputLoss(reason); }
// The host's defaults: read-ahead mode 2 with three 256 KiB buffers, 64-point sinc.
void DiskReadMode(int* mode, int* buffer_size, int* buffer_count) {
  *mode = 2;
  *buffer_size = 262144;
  *buffer_count = 3;
}
void ResampleMode(bool* interpolate, int* filter_count, bool* sinc, int* sinc_size,
                  int* sinc_interp_size) {
  *interpolate = true;
  *filter_count = 1;
  *sinc = true;
  *sinc_size = 64;
  *sinc_interp_size = 32;
}

struct NamedFunction {
  const char* name;
  HostFunction function;
};

const NamedFunction kFunctions[] = {
    {"AXO_GetAudioDeviceSamplerate", reinterpret_cast<HostFunction>(&SampleRate)},
    {"AXO_GetAudioDeviceBitDepth", reinterpret_cast<HostFunction>(&BitDepth)},
    {"AXO_GetAudioDeviceOutputChannels", reinterpret_cast<HostFunction>(&OutputChannels)},
    {"AXO_GetAudioSystem", reinterpret_cast<HostFunction>(&AudioSystem)},
    {"AXO_GetWASAPIExclusiveMode", reinterpret_cast<HostFunction>(&ExclusiveMode)},
    {"AXO_GetHeadphonesDevice", reinterpret_cast<HostFunction>(&HeadphonesDevice)},
    {"AXO_ReportAudioNotice", reinterpret_cast<HostFunction>(&ReportNotice)},
    {"AXO_ReportAudioOutputLost", reinterpret_cast<HostFunction>(&ReportOutputLost)},
    {"AXO_GetDiskReadMode", reinterpret_cast<HostFunction>(&DiskReadMode)},
    {"AXO_GetResampleMode", reinterpret_cast<HostFunction>(&ResampleMode)},
};

}  // namespace

FakePluginHost::FakePluginHost() {
  current = this;
  info_.version = kPluginApiVersion;
  info_.Register = &FakePluginHost::Register;
  info_.GetFunc = &FakePluginHost::GetFunc;
}

FakePluginHost::~FakePluginHost() {
  if (library_ != nullptr) dlclose(library_);
  current = nullptr;
}

int FakePluginHost::Load(const std::string& path) {
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) return 0;
  auto entry = reinterpret_cast<AxoPluginEntry>(dlsym(library_, AXO_PLUGIN_ENTRY_NAME));
  return entry != nullptr ? entry(library_, &info_) : 0;
}

std::vector<std::string> FakePluginHost::OutputLosses() const {
  std::lock_guard lock(losses_mutex_);
  return output_losses_;
}

void FakePluginHost::AddOutputLoss(const char* reason) {
  std::lock_guard lock(losses_mutex_);
  output_losses_.emplace_back(reason != nullptr ? reason : "");
}

void* FakePluginHost::Find(const std::string& name) const {
  for (const auto& [registered, record] : registrations_)
    if (registered == name) return record;
  return nullptr;
}

int FakePluginHost::Register(const char* name, void* record) {
  if (name == nullptr || record == nullptr) return 0;
  current->registrations_.emplace_back(name, record);
  return 1;
}

HostFunction FakePluginHost::GetFunc(const char* name) {
  if (name == nullptr) return nullptr;
  const auto& missing = current->settings.missing;
  if (std::find(missing.begin(), missing.end(), name) != missing.end()) return nullptr;
  for (const NamedFunction& f : kFunctions)
    if (std::strcmp(f.name, name) == 0) return f.function;
  return nullptr;
}

}  // namespace axo::testing
