#include "tools/tool_host.h"

#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "plugin_host/host_functions.h"
#include "plugin_host/plugin_host.h"
#include "preferences/preferences_texts.h"
#include "settings_from_preferences/engine_settings_from_preferences.h"
#include "settings_from_preferences/host_settings_from_preferences.h"
#include "tools/library_database.h"

namespace axo::tool {
namespace {

// The plug-in host's boxes as one line each: the non-empty lines of the text, without the
// "Press OK" advice that only a dialog needs.
class WarningLines : public MessageBoxes {
 public:
  explicit WarningLines(std::string* out) : out_(out) {}
  void Show(const std::string& text, const std::string& caption) override {
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string part = text.substr(start, end - start);
      if (!part.empty() && part.rfind("Press OK", 0) != 0) line += (line.empty() ? "" : " ") + part;
      start = end + 1;
    }
    *out_ += caption + ": " + line + "\n";
  }

 private:
  std::string* out_;
};

// The device rate plug-ins are told while this lives, on this thread only.
class ScopedSamplerate {
 public:
  explicit ScopedSamplerate(double hz) { SetThreadSamplerateOverride(hz); }
  ~ScopedSamplerate() { SetThreadSamplerateOverride(0); }
};

SourcePtr OpenAt(const std::string& path, double hz, std::string* error) {
  ScopedSamplerate rate(hz);
  SourcePtr source(CreateSourceForFile(path.c_str()));
  if (!source) {
    const std::string reason = UnreadableReason(path);
    *error = reason.empty() ? "no plug-in can decode this file" : reason;
  }
  return source;
}

// The preferences file a command reads: the one named, else the player's own; "" when there is
// no data folder.
std::string PreferencesFileToRead(const std::string& named_file) {
  if (!named_file.empty()) return named_file;
  const std::string folder = PlayerDataFolder();
  return folder.empty() ? "" : folder + "preferences.txt";
}

}  // namespace

bool ToolHost::LoadPreferences(const std::string& named_file, std::string* warnings,
                               std::string* error) {
  preferences_ = std::make_unique<Preferences>(std::string());
  const std::string path = PreferencesFileToRead(named_file);
  std::string text;
  bool missing = false;
  if (!path.empty() && ReadWholeFile(path, &text, &missing)) {
    // Read as the player reads it: a text that does not parse gives way to the default text.
    if (preferences_->LoadFromText(text)) return true;
    std::string reason = preferences_->parse_error();
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    *warnings += path + ": " + reason + "; using the default preferences\n";
  } else if (!path.empty()) {
    std::string reason = UnreadableReason(path);
    if (reason.empty()) reason = "cannot be read";
    // A file named on the command line that cannot be read is a mistake, not an empty file. The
    // player's own file appears at its first start; until then the defaults hold.
    if (!named_file.empty()) {
      *error = path + ": " + reason;
      return false;
    }
    if (!missing) *warnings += path + ": " + reason + "; using the default preferences\n";
  }
  preferences_->LoadFromText(kDefaultPreferencesText);
  return true;
}

ToolHost::~ToolHost() {
  if (plugins_loaded_) UnloadPlugins();
  SetHostSettings(HostSettings{});
}

bool ToolHost::Start(const ToolArguments& arguments, std::string* warnings, std::string* error) {
  rate_ = arguments.rate;
  if (!LoadPreferences(arguments.prefs_file, warnings, error)) return false;
  SetHostSettings(HostSettingsFromPreferences(*preferences_));

  std::string folder = arguments.ext_dir.empty() ? ProgramFolder() + "ext/" : arguments.ext_dir;
  if (folder.back() != '/') folder += '/';
  std::string box_lines;
  WarningLines boxes(&box_lines);
  plugins_loaded_ = true;
  if (!LoadPluginsFromFolder(folder, boxes)) {
    *error = "no plug-in found in " + folder;
    return false;
  }
  *warnings += box_lines;
  return true;
}

double ToolHost::DeviceRate() const {
  return rate_.kind == RateChoice::Kind::kHertz ? rate_.hertz
                                                : preferences_->audio_device_samplerate();
}

SourcePtr ToolHost::OpenSource(const std::string& path, double* delivered_rate,
                               std::string* error) const {
  double hz = DeviceRate();
  // The file's own rate is known only once a plug-in has opened it.
  SourcePtr probe;
  if (rate_.kind == RateChoice::Kind::kNative) {
    probe = OpenAt(path, hz, error);
    if (!probe) return nullptr;
    const double file_hz = probe->GetSampleRate();
    if (!(file_hz > 0)) {
      *error = "the file states no sample rate";
      return nullptr;
    }
    // Opened at its own rate already: nothing is read yet, so it is the source itself.
    if (file_hz == hz) {
      *delivered_rate = hz;
      return probe;
    }
    hz = file_hz;
  }
  // The probe stays open meanwhile, so that what its plug-in found out about the file (an MP3's
  // frame index) is shared rather than worked out again.
  SourcePtr source = OpenAt(path, hz, error);
  if (source) *delivered_rate = hz;
  return source;
}

SourcePtr ToolHost::OpenSourceAt(const std::string& path, double hz, std::string* error) const {
  return OpenAt(path, hz, error);
}

HostResampleMode ToolHost::ResampleMode() const {
  HostServices services;
  services.resample_mode =
      reinterpret_cast<host::GetResampleMode>(GetHostFunction("AXO_GetResampleMode"));
  return services.Resample();
}

SourcePtr ToolHost::OpenSourceForFacts(const std::string& path, std::string* error) const {
  return OpenAt(path, DeviceRate(), error);
}

TagReaderPtr ToolHost::OpenTagReader(const std::string& path, std::string* error) const {
  TagReaderPtr reader(CreateTagReaderForFile(path.c_str()));
  if (reader) return reader;
  *error = UnreadableReason(path);
  if (!error->empty()) return reader;
  // A file the plug-ins decode but find no tag in (an MP3 without any tag) has no tag reader.
  std::string ignored;
  *error = OpenSourceForFacts(path, &ignored) ? "the file has no tags"
                                              : "no plug-in can read the tags of this file";
  return reader;
}

EngineSettings ToolHost::EngineSettingsAt(double sample_rate) const {
  EngineSettings settings = EngineSettingsFromPreferences(*preferences_);
  settings.sample_rate = sample_rate;
  // One file in one slot: nothing gains from memory set aside before the file arrives.
  settings.pre_allocate_seconds = 0;
  return settings;
}

EngineServices ToolHost::ServicesAt(double sample_rate) const {
  EngineServices services;
  services.create_source = [sample_rate](const char* path) {
    ScopedSamplerate rate(sample_rate);
    return CreateSourceForFile(path);
  };
  services.create_tag_reader = [](const char* path) { return CreateTagReaderForFile(path); };
  services.create_pitch_shifter = [] { return CreatePitchShifter(); };
  return services;
}

}  // namespace axo::tool
