// The command line of axo-tool, parsed into one record; anything malformed is a usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wav_file.h"

namespace axo::tool {

enum class Command {
  kPlugins,
  kDevices,
  kInfo,
  kTags,
  kDecode,
  kLoudness,
  kWaveform,
  kRender,
  kScan,
  kLibrary,
  kSession,
  kAnalyze,
  kSetlist,
  kMidi
};

// The device sample rate the plug-ins are told: the preferences' one, the file's own, or a number.
struct RateChoice {
  enum class Kind { kPreferences, kNative, kHertz } kind = Kind::kPreferences;
  double hertz = 0;
};

struct ToolArguments {
  std::string ext_dir;     // empty: the "ext" folder beside the program
  std::string prefs_file;  // empty: the default preferences text
  RateChoice rate;
  Command command = Command::kPlugins;
  std::vector<std::string> files;
  std::string output;
  std::string record;  // render, session: also the recording of the mix, as FLAC
  WavFormat format = WavFormat::kFloat32;
  std::optional<int> loudness_mode;      // 0-5 as the preference; unset: the preferences' one
  std::optional<double> reference_lufs;  // unset: the preferences' one
  int width = 800;
  int height = 100;
  double tempo = 1.0;
  double pitch = 1.0;
  double volume_db = 0.0;
  bool reverse = false;
  int channels = 2;                   // session: 2, or 4 with the headphone pair
  bool list_commands = false;         // session: print the script's commands instead
  std::optional<int> storage_format;  // 0-4 as the preference; unset: the preferences' one
  // The media library's commands; `files` are the folders scan reads.
  std::string db_file;  // empty: axo.db in the data folder
  bool update = false;  // scan: update the library there is instead of making it anew
  std::optional<std::string> search;
  std::string sort_column;  // a column name of the table; empty: no sort
  bool descending = false;
  std::optional<int64_t> limit;  // unset: the preferences' media_library_query_limit
  // analyze: the analysis store; empty: analysis.db in the data folder.
  std::string store_file;
  bool no_store = false;
  // midi translate: the mapping file, and the deck taken as current (the player starts on 1).
  std::string mapping;
  int deck = 1;
};

struct ParsedArguments {
  enum class Outcome { kRun, kHelp, kVersion, kUsageError } outcome = Outcome::kUsageError;
  ToolArguments arguments;
  std::string error;  // for kUsageError
};

// `args` without the program name.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// Every command's name, in the order the usage text lists them.
std::vector<std::string_view> CommandNames();

std::string UsageText();

}  // namespace axo::tool
