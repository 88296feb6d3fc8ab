// A stand-in for AXO's plug-in host in plug-in tests: loads one real plug-in library with dlopen,
// calls its entry point with a PluginInfo of its own, answers the host functions from the
// settings below and keeps what the plug-in registered. Host functions have no context
// argument, so one FakePluginHost may exist at a time.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "plugin_host/plugin_api.h"

namespace axo::testing {

struct FakeHostSettings {
  double sample_rate = 44100.0;
  int bit_depth = 0;
  int audio_system = 0;
  std::string headphones_device;
  // Host functions the host pretends not to have.
  std::vector<std::string> missing;
};

class FakePluginHost {
 public:
  FakePluginHost();
  ~FakePluginHost();
  FakePluginHost(const FakePluginHost&) = delete;
  FakePluginHost& operator=(const FakePluginHost&) = delete;

  // Read by the host functions at every call, so a test may change them between calls.
  FakeHostSettings settings;
  // What the plug-in reported through "AXO_ReportAudioNotice", in order.
  std::vector<std::string> notices;
  // What it reported through "AXO_ReportAudioOutputLost" so far, from whichever thread.
  std::vector<std::string> OutputLosses() const;
  void AddOutputLoss(const char* reason);

  // Loads the library and calls its entry point; the entry's result (0 when the library or its
  // entry is missing).
  int Load(const std::string& path);
  // The first record registered under `name`, or null.
  void* Find(const std::string& name) const;

  template <typename Registration>
  Registration* FindAs(const std::string& name) const {
    return static_cast<Registration*>(Find(name));
  }

 private:
  static int Register(const char* name, void* record);
  static HostFunction GetFunc(const char* name);

  mutable std::mutex losses_mutex_;
  std::vector<std::string> output_losses_;
  PluginInfo info_{};
  void* library_ = nullptr;
  std::vector<std::pair<std::string, void*>> registrations_;
};

}  // namespace axo::testing
