// What every command stands on: the preferences (a file read as the player reads it, or the
// default text), the plug-ins of one folder, and the device sample rate the plug-ins are told.
#pragma once

#include <memory>
#include <string>

#include "engine/engine_settings.h"
#include "plugin_host/plugin_api.h"
#include "plugins/common/host_services.h"
#include "preferences/preferences.h"
#include "tools/tool_arguments.h"

namespace axo::tool {

struct SourceDeleter {
  void operator()(MediaSource* source) const { delete source; }
};
struct TagReaderDeleter {
  void operator()(TagReader* reader) const { delete reader; }
};
using SourcePtr = std::unique_ptr<MediaSource, SourceDeleter>;
using TagReaderPtr = std::unique_ptr<TagReader, TagReaderDeleter>;

class ToolHost {
 public:
  ToolHost() = default;
  ToolHost(const ToolHost&) = delete;
  ToolHost& operator=(const ToolHost&) = delete;
  // Frees the plug-ins; every object they made must be gone.
  ~ToolHost();

  // Loads the preferences (the named file, else the player's preferences.txt, else the defaults)
  // and the plug-ins. False, with the reason, when a preferences file was named but cannot be
  // read, or when no plug-in loaded.
  // Problems the player would only warn about (a preferences parse error, a library or plug-in
  // that did not load) go to `warnings`, one line each.
  bool Start(const ToolArguments& arguments, std::string* warnings, std::string* error);

  const Preferences& preferences() const { return *preferences_; }
  // The device rate of --rate HZ, or else the preferences' audio_device_samplerate.
  double DeviceRate() const;

  // A source for `path` delivering at the rate of the command line: for "native" the file is
  // opened once to learn its own rate and, unless that is the rate it was opened at, again at that
  // rate. Null with the reason.
  // `delivered_rate` gets the rate the source delivers at. Any thread.
  SourcePtr OpenSource(const std::string& path, double* delivered_rate, std::string* error) const;
  // A source for `path` told exactly `hz` as the device rate. Null with the reason.
  SourcePtr OpenSourceAt(const std::string& path, double hz, std::string* error) const;
  // A source at the rate the plug-ins are told now, for the facts of the file only.
  SourcePtr OpenSourceForFacts(const std::string& path, std::string* error) const;
  TagReaderPtr OpenTagReader(const std::string& path, std::string* error) const;

  // The resample mode the input plug-ins are given, asked the way they ask it.
  HostResampleMode ResampleMode() const;

  // The settings the player's engine would run with, at `sample_rate`.
  EngineSettings EngineSettingsAt(double sample_rate) const;
  // The plug-in lookups for an engine whose sources deliver at `sample_rate`.
  EngineServices ServicesAt(double sample_rate) const;

 private:
  bool LoadPreferences(const std::string& named_file, std::string* warnings, std::string* error);

  RateChoice rate_;
  std::unique_ptr<Preferences> preferences_;
  bool plugins_loaded_ = false;
};

}  // namespace axo::tool
