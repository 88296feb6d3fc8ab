#include "tools/tool_arguments.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

namespace axo::tool {
namespace {

constexpr unsigned Bit(Command c) { return 1u << static_cast<unsigned>(c); }

struct CommandName {
  std::string_view name;
  Command command;
  size_t min_files;
  size_t max_files;  // 0: no limit
  bool needs_output;
  bool takes_files = true;
};

constexpr CommandName kCommands[] = {
    {"plugins", Command::kPlugins, 0, 0, false, false},
    {"devices", Command::kDevices, 0, 0, false, false},
    {"info", Command::kInfo, 1, 0, false},
    {"tags", Command::kTags, 1, 0, false},
    {"decode", Command::kDecode, 1, 1, true},
    {"loudness", Command::kLoudness, 1, 0, false},
    {"waveform", Command::kWaveform, 1, 1, true},
    {"render", Command::kRender, 1, 1, true},
    {"scan", Command::kScan, 0, 0, false},
    {"library", Command::kLibrary, 0, 0, false, false},
    {"session", Command::kSession, 1, 1, true},
    {"analyze", Command::kAnalyze, 1, 0, false},
    {"setlist", Command::kSetlist, 1, 1, false},
    {"midi", Command::kMidi, 1, 1, false},
};
static_assert(std::size(kCommands) <= 32, "a command set is one bit per command in an unsigned");

// The global options' command set, made from the table above: a command added there takes them.
constexpr unsigned kAllCommands = [] {
  unsigned all = 0;
  for (const CommandName& c : kCommands) all |= Bit(c.command);
  return all;
}();

bool ParseDouble(const std::string& text, double* value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(*value);
}

bool ParseInt(const std::string& text, int low, int high, int* value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end && *value >= low && *value <= high;
}

bool ParseRange(const std::string& text, double low, double high, double* value) {
  return ParseDouble(text, value) && *value >= low && *value <= high;
}

// The engine paints the whole image in memory at 4 bytes a pixel before it is written.
constexpr int64_t kMaxPixels = 30'000'000;

bool ParseSize(const std::string& text, int* width, int* height) {
  const size_t x = text.find('x');
  return x != std::string::npos && ParseInt(text.substr(0, x), 1, 65535, width) &&
         ParseInt(text.substr(x + 1), 1, 65535, height) && int64_t{*width} * *height <= kMaxPixels;
}

bool ParseRate(const std::string& text, RateChoice* rate) {
  if (text == "native") {
    rate->kind = RateChoice::Kind::kNative;
    return true;
  }
  // Whole hertz only: a WAV header cannot state any other rate.
  int hertz = 0;
  if (!ParseInt(text, 1000, 768000, &hertz)) return false;
  rate->kind = RateChoice::Kind::kHertz;
  rate->hertz = hertz;
  return true;
}

bool ParseFormat(const std::string& text, WavFormat* format) {
  static constexpr std::pair<std::string_view, WavFormat> kFormats[] = {
      {"f32", WavFormat::kFloat32}, {"f64", WavFormat::kFloat64}, {"s16", WavFormat::kInt16}};
  for (const auto& [name, value] : kFormats) {
    if (text == name) {
      *format = value;
      return true;
    }
  }
  return false;
}

// One option: its names, the commands that take it, what its value must look like.
struct OptionSpec {
  std::string_view name;
  std::string_view alias;
  unsigned commands;
  bool (*apply)(const std::string& value, ToolArguments* a);  // null: a flag without value
  std::string_view expected;
  bool ToolArguments::*flag = nullptr;  // what a flag sets
};

const OptionSpec kOptions[] = {
    {"--ext", "", kAllCommands,
     [](const std::string& v, ToolArguments* a) {
       a->ext_dir = v;
       return !v.empty();
     },
     "a folder"},
    {"--prefs", "", kAllCommands,
     [](const std::string& v, ToolArguments* a) {
       a->prefs_file = v;
       return !v.empty();
     },
     "a file"},
    {"--rate", "", kAllCommands,
     [](const std::string& v, ToolArguments* a) { return ParseRate(v, &a->rate); },
     "a whole rate in Hz (1000 to 768000) or \"native\""},
    {"--output", "-o",
     Bit(Command::kDecode) | Bit(Command::kWaveform) | Bit(Command::kRender) |
         Bit(Command::kSession),
     [](const std::string& v, ToolArguments* a) {
       a->output = v;
       return !v.empty();
     },
     "a file"},
    {"--record", "", Bit(Command::kRender) | Bit(Command::kSession),
     [](const std::string& v, ToolArguments* a) {
       a->record = v;
       return !v.empty();
     },
     "a file"},
    {"--format", "", Bit(Command::kDecode) | Bit(Command::kRender) | Bit(Command::kSession),
     [](const std::string& v, ToolArguments* a) { return ParseFormat(v, &a->format); },
     "f32, f64 or s16"},
    {"--mode", "", Bit(Command::kLoudness),
     [](const std::string& v, ToolArguments* a) {
       int m;
       return ParseInt(v, 0, 5, &m) && (a->loudness_mode = m, true);
     },
     "0 to 5"},
    {"--reference", "", Bit(Command::kLoudness),
     [](const std::string& v, ToolArguments* a) {
       double r;
       return ParseRange(v, -100, 0, &r) && (a->reference_lufs = r, true);
     },
     "a loudness in LUFS (-100 to 0)"},
    {"--size", "", Bit(Command::kWaveform),
     [](const std::string& v, ToolArguments* a) { return ParseSize(v, &a->width, &a->height); },
     "WIDTHxHEIGHT, each 1 to 65535, at most 30000000 pixels in all"},
    {"--tempo", "", Bit(Command::kRender),
     [](const std::string& v, ToolArguments* a) { return ParseRange(v, 0.25, 4, &a->tempo); },
     "a ratio from 0.25 to 4"},
    {"--pitch", "", Bit(Command::kRender),
     [](const std::string& v, ToolArguments* a) { return ParseRange(v, 0.25, 4, &a->pitch); },
     "a ratio from 0.25 to 4"},
    {"--volume", "", Bit(Command::kRender),
     [](const std::string& v, ToolArguments* a) { return ParseRange(v, -150, 0, &a->volume_db); },
     "a gain in dB from -150 to 0"},
    {"--reverse", "", Bit(Command::kRender), nullptr, "", &ToolArguments::reverse},
    {"--channels", "", Bit(Command::kSession),
     [](const std::string& v, ToolArguments* a) {
       return (v == "2" || v == "4") && (a->channels = v[0] - '0', true);
     },
     "2 or 4"},
    {"--list-commands", "", Bit(Command::kSession), nullptr, "", &ToolArguments::list_commands},
    {"--storage", "", Bit(Command::kWaveform) | Bit(Command::kRender),
     [](const std::string& v, ToolArguments* a) {
       int s;
       return ParseInt(v, 0, 4, &s) && (a->storage_format = s, true);
     },
     "0 to 4"},
    {"--db", "", Bit(Command::kScan) | Bit(Command::kLibrary),
     [](const std::string& v, ToolArguments* a) {
       a->db_file = v;
       return !v.empty();
     },
     "a file"},
    {"--update", "", Bit(Command::kScan), nullptr, "", &ToolArguments::update},
    {"--search", "", Bit(Command::kLibrary),
     [](const std::string& v, ToolArguments* a) {
       a->search = v;
       return true;
     },
     "a text"},
    {"--sort", "", Bit(Command::kLibrary),
     [](const std::string& v, ToolArguments* a) {
       a->sort_column = v;
       return !v.empty();
     },
     "a column name"},
    {"--desc", "", Bit(Command::kLibrary), nullptr, "", &ToolArguments::descending},
    {"--limit", "", Bit(Command::kLibrary),
     [](const std::string& v, ToolArguments* a) {
       int64_t limit = 0;
       const char* end = v.data() + v.size();
       const auto result = std::from_chars(v.data(), end, limit);
       return result.ec == std::errc() && result.ptr == end && (a->limit = limit, true);
     },
     "a whole number (0: no rows, negative: no limit)"},
    {"--store", "", Bit(Command::kAnalyze),
     [](const std::string& v, ToolArguments* a) {
       a->store_file = v;
       return !v.empty();
     },
     "a file"},
    {"--no-store", "", Bit(Command::kAnalyze), nullptr, "", &ToolArguments::no_store},
    {"--mapping", "", Bit(Command::kMidi),
     [](const std::string& v, ToolArguments* a) {
       a->mapping = v;
       return !v.empty();
     },
     "a file"},
    {"--deck", "", Bit(Command::kMidi),
     [](const std::string& v, ToolArguments* a) { return ParseInt(v, 0, 12, &a->deck); },
     "a deck from 1 to 12, or 0 for none"},
};

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& spec : kOptions) {
    if (name == spec.name || (!spec.alias.empty() && name == spec.alias)) return &spec;
  }
  return nullptr;
}

const CommandName* FindCommand(std::string_view name) {
  for (const CommandName& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

ParsedArguments UsageError(std::string message) {
  ParsedArguments parsed;
  parsed.error = std::move(message);
  return parsed;
}

// midi list, or midi translate --mapping FILE [--deck N].
ParsedArguments MidiUsage(ParsedArguments parsed) {
  const ToolArguments& a = parsed.arguments;
  const bool list = a.files.size() == 1 && a.files[0] == "list";
  const bool translate = a.files.size() == 1 && a.files[0] == "translate";
  if (!list && !translate) return UsageError("'midi' needs 'list' or 'translate'");
  if (translate && a.mapping.empty()) return UsageError("'midi translate' needs --mapping FILE");
  if (list && !a.mapping.empty()) return UsageError("'midi list' takes no --mapping");
  parsed.outcome = ParsedArguments::Outcome::kRun;
  return parsed;
}

struct PendingOption {
  const OptionSpec* spec;
  std::string name;  // as written
  std::string value;
};

}  // namespace

std::vector<std::string_view> CommandNames() {
  std::vector<std::string_view> names;
  for (const CommandName& c : kCommands) names.push_back(c.name);
  return names;
}

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
  ParsedArguments parsed;
  ToolArguments& a = parsed.arguments;
  const CommandName* command = nullptr;
  std::vector<PendingOption> options;
  bool options_end = false;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_end && (arg == "--help" || arg == "-h")) {
      parsed.outcome = ParsedArguments::Outcome::kHelp;
      return parsed;
    }
    if (!options_end && arg == "--version") {
      parsed.outcome = ParsedArguments::Outcome::kVersion;
      return parsed;
    }
    if (!options_end && arg == "--") {
      options_end = true;
      continue;
    }
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      if (command == nullptr) {
        command = FindCommand(arg);
        if (command == nullptr) return UsageError("unknown command '" + arg + "'");
      } else {
        a.files.push_back(arg);
      }
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) return UsageError("unknown option '" + name + "'");
    PendingOption option{spec, name, ""};
    if (spec->apply == nullptr) {
      if (equals != std::string::npos) return UsageError("option '" + name + "' takes no value");
    } else if (equals != std::string::npos) {
      option.value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      option.value = args[++i];
    } else {
      return UsageError("option '" + name + "' needs " + std::string(spec->expected));
    }
    options.push_back(std::move(option));
  }

  if (command == nullptr) return UsageError("no command given");
  a.command = command->command;
  // Options are checked once the command is known, wherever they stood on the line.
  for (const PendingOption& option : options) {
    if ((option.spec->commands & Bit(a.command)) == 0) {
      return UsageError("option '" + option.name + "' does not apply to '" +
                        std::string(command->name) + "'");
    }
    if (option.spec->apply == nullptr) {
      a.*(option.spec->flag) = true;
    } else if (!option.spec->apply(option.value, &a)) {
      return UsageError("option '" + option.name + "' needs " + std::string(option.spec->expected) +
                        ", not '" + option.value + "'");
    }
  }
  const std::string name(command->name);
  if (a.list_commands) {
    if (!a.files.empty() || !a.output.empty() || !a.record.empty())
      return UsageError("'--list-commands' takes no SCRIPT and writes no file");
    parsed.outcome = ParsedArguments::Outcome::kRun;
    return parsed;
  }
  if (a.command == Command::kSession && a.rate.kind == RateChoice::Kind::kNative)
    return UsageError(
        "'session' plays every file at one device rate: --rate native does not apply");
  if (a.command == Command::kMidi) return MidiUsage(parsed);
  if (a.files.size() < command->min_files) return UsageError("'" + name + "' needs a FILE");
  if (command->max_files != 0 && a.files.size() > command->max_files) {
    return UsageError("'" + name + "' takes one FILE");
  }
  if (!command->takes_files && !a.files.empty()) {
    return UsageError("'" + name + "' takes no FILE");
  }
  if (command->needs_output && a.output.empty()) return UsageError("'" + name + "' needs -o OUT");
  parsed.outcome = ParsedArguments::Outcome::kRun;
  return parsed;
}

std::string UsageText() {
  return R"(Usage: axo-tool [--ext DIR] [--prefs FILE] [--rate HZ|native] COMMAND ...

Runs AXO's plug-ins and engine without a window on the files its input plug-ins open (MP3, FLAC,
WAV, AIFF, Ogg Vorbis and Opus with the plug-ins built here; 'plugins' lists their extensions). JSON results go to
standard output, one line per file; errors, warnings and, on a terminal, a progress bar go to
standard error.

Commands:
  plugins                       one JSON line per loaded plug-in: file, path, registered,
                                extensions (of the files it opens)
  devices                       one JSON line per audio output device: name, host_api, channels,
                                default_sample_rate; a name is what headphones_device takes;
                                exit status 1 when there is none
  info FILE...                  one JSON line per file: type, path, sample_rate, length_seconds,
                                bits_per_sample, channels
  tags FILE...                  one JSON line per file: title, artist, album, genre, track, date,
                                comment, file_size, file_name, file_path, extension
  loudness FILE... [--mode 0-5] [--reference LUFS]
                                one JSON line per file: path, integrated, range, momentary_max,
                                shortterm_max, sample_peak, true_peak, gain_db (null when not
                                measured), measured as a track load measures it, on all cores.
                                --mode: 0 momentary, 1 + short-term, 2 + integrated, 3 + range,
                                4 + sample peak, 5 + true peak; --mode and --reference default
                                to the preferences' ebur128_mode and ebur128_reference
  decode FILE -o OUT.wav [--format f32|f64|s16]
                                the stream the plug-in delivers (stereo, at the device rate) as
                                a WAV file, 32-bit float by default
  waveform FILE -o OUT.png [--size WxH] [--storage 0-4]
                                the fitted overview image as a PNG (default 800x100)
  render FILE -o OUT.wav [--tempo R] [--pitch R] [--volume DB] [--reverse] [--storage 0-4]
         [--format f32|f64|s16] [--record OUT.flac]
                                plays FILE in a track through the render system, the pitch
                                shifter and the mixer, offline and as fast as possible; tempo and
                                pitch are ratios from 0.25 to 4, volume from -150 to 0 dB;
                                --record also records the mix as the player's File menu does
                                (24-bit FLAC)
  scan [--db FILE] [--update] [FOLDER...]
                                scans the files of the plug-ins' extensions in the FOLDERs
                                (default: the preferences' media_library_paths) into a new
                                media library FILE (default: axo.db in the data folder), as the
                                player's scan does; prints {"db", "rows", "seconds"} at the end.
                                A FOLDER that cannot be read is a warning; with no FOLDER to
                                read, FILE is left as it was (exit status 1). --update reads
                                only new and changed files into the FILE there is and drops the
                                rows of files that are gone, and also prints "read" and "removed"
  session SCRIPT -o OUT.wav [--format f32|f64|s16] [--channels 2|4] [--record OUT.flac]
                                plays SCRIPT, a timed list of deck commands (a line each: TIME
                                DECK COMMAND [ARGUMENT], or TIME end), through the player's render
                                pass and mixing callback into OUT.wav, offline and as fast as
                                possible: each command acts at the first frame at or after its
                                TIME, a load completes before the time moves on; 4 channels add
                                the headphone pair; one JSON line per command (line, time, frame,
                                command, deck, state, position, ...) and a last one with
                                length_seconds, peak and clipped_samples
  session --list-commands       the commands a script may give: load FILE, one per deck control
                                with its keys (volume DB, tempo PERCENT, pitch PERCENT set the
                                value), end
  midi list                     one JSON line per MIDI input port of the ALSA sequencer and of a
                                running JACK server: name, api ("alsa" or "jack")
  midi translate --mapping FILE [--deck N]
                                reads lines of MIDI bytes in hex from standard input ("90 24 7f")
                                and prints for each what the mapping FILE makes of it, as the
                                player would with deck N current (default 1): message, deck and
                                command, or control and value (seconds for a jog; waiting while
                                soft-takeover holds a fader), or unmapped
  library [--db FILE] [--search TEXT] [--sort COLUMN [--desc]] [--limit N]
                                one JSON line per library row, keyed by the table's column names,
                                through the player's queries: TEXT as typed ("%" and "_" match
                                anything), COLUMN one of type, title, artist, album, length,
                                genre, samplerate, file_name, file_path, file_ext, file_size,
                                comment; N defaults to the preferences' media_library_query_limit
                                (0: no rows, negative: every row)
  analyze FILE... [--store FILE | --no-store]
                                one JSON line per file: path, bpm and first_beat_seconds of its
                                constant beat grid (null without a steady beat), key ("A minor")
                                and its camelot code ("8A"), null where nothing can be said; on
                                all cores. Files the store (default: analysis.db in the data
                                folder, the player's) knows as they are now are not analysed
                                again, and the others are kept there; --no-store leaves it alone
  setlist LIST                  one JSON line per entry of an M3U or M3U8 list ("path",
                                "title", "seconds", and "started" for the history): LIST is a
                                file, or the name of one of the player's set lists

Options:
  --ext DIR                     plug-in folder (default: "ext" beside axo-tool)
  --prefs FILE                  preferences file, read as the player reads it; one that does not
                                parse gives way to the defaults (default: the player's own
                                preferences.txt in the data folder, the defaults while there is
                                none)
  --rate HZ|native              device sample rate the plug-ins deliver at, in whole hertz;
                                native = each file's own (default: the preferences'
                                audio_device_samplerate)
  -o, --output FILE             where decode, waveform, render and session write
  --channels 2|4                the channels of session's output: the main mix, or the main mix
                                and the headphone pair (default: 2)
  --list-commands               session: list the script commands instead of playing a script
  --mapping FILE                midi translate: the mapping file (a controllers/ JSON file)
  --deck N                      midi translate: the current deck, 0 for none (default: 1)
  --storage 0-4                 the track's sample format: 16-bit, 24-bit, 32-bit, 32-bit float,
                                64-bit float (default: the preferences' antidote_bit_depth)
  -h, --help                    this text
  --version                     the version of AXO this tool belongs to

Examples:
  axo-tool info *.flac *.mp3
  axo-tool loudness --mode 3 --reference -14 album/*.flac
  axo-tool --rate native decode song.flac -o song.wav --format s16
  axo-tool render song.mp3 -o faster.wav --tempo 1.08
  axo-tool scan ~/Music && axo-tool library --search love --sort artist
  axo-tool session mix.txt -o mix.wav --channels 4

Exit status: 0 when everything succeeded, 1 when any file failed (the others are still done),
2 for a usage error.
)";
}

}  // namespace axo::tool
