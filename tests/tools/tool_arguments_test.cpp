#include "tools/tool_arguments.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>

namespace axo::tool {
namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

struct ErrorCase {
  const char* name;  // of the test
  const char* line;
  const char* message_part;
};

// What ctest shows beside the test's name.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << "'" << c.line << "'"; }

class UsageErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(UsageErrorTest, IsRefusedWithAReason) {
  const ParsedArguments parsed = ParseArguments(Split(GetParam().line));
  EXPECT_EQ(parsed.outcome, ParsedArguments::Outcome::kUsageError);
  EXPECT_NE(parsed.error.find(GetParam().message_part), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    testing::Values(
        ErrorCase{"nothing", "", "no command"},
        ErrorCase{"unknown_command", "frobnicate a.flac", "unknown command"},
        ErrorCase{"no_file", "info", "needs a FILE"},
        ErrorCase{"file_for_plugins", "plugins x.flac", "takes no FILE"},
        ErrorCase{"no_output", "decode a.flac", "needs -o"},
        ErrorCase{"two_files_to_one_output", "decode a.flac b.flac -o x.wav", "takes one FILE"},
        ErrorCase{"output_without_name", "decode a.flac -o", "needs a file"},
        ErrorCase{"unknown_format", "decode a.flac -o x.wav --format s24", "f32, f64 or s16"},
        ErrorCase{"unknown_option", "info a.flac --bogus", "unknown option '--bogus'"},
        ErrorCase{"option_of_another_command", "info a.flac --tempo 2", "does not apply to 'info'"},
        ErrorCase{"mode_too_high", "loudness a.flac --mode 6", "0 to 5"},
        ErrorCase{"mode_not_whole", "loudness a.flac --mode 2.5", "0 to 5"},
        ErrorCase{"reference_not_a_number", "loudness a.flac --reference loud", "LUFS"},
        ErrorCase{"size_without_height", "waveform a.flac -o w.png --size 800", "WIDTHxHEIGHT"},
        ErrorCase{"size_zero_wide", "waveform a.flac -o w.png --size 0x10", "WIDTHxHEIGHT"},
        // 17 GB of pixels: refused before the engine tries to paint them.
        ErrorCase{"size_beyond_memory", "waveform a.flac -o w.png --size 65535x65535",
                  "at most 30000000 pixels"},
        ErrorCase{"tempo_too_high", "render a.flac -o r.wav --tempo 5", "0.25 to 4"},
        ErrorCase{"tempo_nan", "render a.flac -o r.wav --tempo nan", "0.25 to 4"},
        ErrorCase{"volume_above_zero", "render a.flac -o r.wav --volume 3", "-150 to 0"},
        ErrorCase{"storage_too_high", "render a.flac -o r.wav --storage 5", "0 to 4"},
        ErrorCase{"flag_with_value", "render a.flac -o r.wav --reverse=1", "takes no value"},
        ErrorCase{"desc_for_scan", "scan music --desc", "does not apply to 'scan'"},
        ErrorCase{"folder_for_library", "library music", "takes no FILE"},
        ErrorCase{"limit_not_whole", "library --limit 1.5", "whole number"},
        ErrorCase{"rate_with_unit", "--rate 44k info a.flac", "native"},
        ErrorCase{"rate_too_low", "--rate 10 info a.flac", "1000 to 768000"},
        // A WAV header states whole hertz only.
        ErrorCase{"rate_not_whole", "--rate 44100.5 decode a.flac -o x.wav", "whole rate"},
        ErrorCase{"session_without_output", "session mix.txt", "needs -o"},
        ErrorCase{"session_of_two_scripts", "session a.txt b.txt -o x.wav", "takes one FILE"},
        ErrorCase{"three_channels", "session mix.txt -o x.wav --channels 3", "2 or 4"},
        ErrorCase{"channels_for_render", "render a.flac -o x.wav --channels 4", "does not apply"},
        ErrorCase{"session_at_each_files_rate", "--rate native session mix.txt -o x.wav",
                  "one device rate"},
        ErrorCase{"list_with_a_script", "session mix.txt --list-commands", "takes no SCRIPT"},
        ErrorCase{"analyze_nothing", "analyze --no-store", "needs a FILE"},
        ErrorCase{"store_for_library", "library --store a.db", "does not apply to 'library'"},
        ErrorCase{"store_without_name", "analyze a.flac --store", "needs a file"},
        ErrorCase{"midi_alone", "midi", "needs 'list' or 'translate'"},
        ErrorCase{"midi_other", "midi learn", "needs 'list' or 'translate'"},
        ErrorCase{"midi_two_words", "midi list translate", "needs 'list' or 'translate'"},
        ErrorCase{"translate_without_mapping", "midi translate", "needs --mapping FILE"},
        ErrorCase{"list_with_mapping", "midi list --mapping x.json", "takes no --mapping"},
        ErrorCase{"deck_too_high", "midi translate --mapping x.json --deck 13", "1 to 12"},
        ErrorCase{"mapping_for_info", "info a.flac --mapping x.json", "does not apply"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ToolArgumentsTest, ReadsEveryOptionOfRender) {
  const ParsedArguments parsed = ParseArguments(
      Split("--ext /x/ext --prefs p.txt --rate 48000 render song.mp3 -o out.wav --tempo 2 "
            "--pitch=0.5 --volume -6 --reverse --storage 4 --format f64"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  const ToolArguments& a = parsed.arguments;
  EXPECT_EQ(a.command, Command::kRender);
  EXPECT_EQ(a.ext_dir, "/x/ext");
  EXPECT_EQ(a.prefs_file, "p.txt");
  EXPECT_EQ(a.rate.kind, RateChoice::Kind::kHertz);
  EXPECT_EQ(a.rate.hertz, 48000);
  EXPECT_EQ(a.files, std::vector<std::string>{"song.mp3"});
  EXPECT_EQ(a.output, "out.wav");
  EXPECT_EQ(a.tempo, 2);
  EXPECT_EQ(a.pitch, 0.5);
  EXPECT_EQ(a.volume_db, -6);
  EXPECT_TRUE(a.reverse);
  EXPECT_EQ(a.storage_format, 4);
  EXPECT_EQ(a.format, WavFormat::kFloat64);
}

TEST(ToolArgumentsTest, DefaultsAndSeveralFiles) {
  const ParsedArguments parsed = ParseArguments(Split("loudness a.flac b.mp3 --rate native"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  const ToolArguments& a = parsed.arguments;
  EXPECT_EQ(a.files, (std::vector<std::string>{"a.flac", "b.mp3"}));
  EXPECT_EQ(a.rate.kind, RateChoice::Kind::kNative);
  EXPECT_FALSE(a.loudness_mode.has_value());
  EXPECT_FALSE(a.reference_lufs.has_value());
  EXPECT_FALSE(a.storage_format.has_value());
  EXPECT_TRUE(a.ext_dir.empty());
  EXPECT_TRUE(a.prefs_file.empty());
}

TEST(ToolArgumentsTest, LibraryCommands) {
  ParsedArguments parsed =
      ParseArguments(Split("library --db x.db --search a --sort title --desc --limit -1"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  EXPECT_EQ(parsed.arguments.command, Command::kLibrary);
  EXPECT_EQ(parsed.arguments.db_file, "x.db");
  EXPECT_EQ(parsed.arguments.search, "a");
  EXPECT_EQ(parsed.arguments.sort_column, "title");
  EXPECT_TRUE(parsed.arguments.descending);
  EXPECT_EQ(parsed.arguments.limit, -1);
  parsed = ParseArguments(Split("scan"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  EXPECT_TRUE(parsed.arguments.files.empty());
  EXPECT_FALSE(parsed.arguments.limit.has_value());
  parsed = ParseArguments(Split("scan a b/"));
  EXPECT_EQ(parsed.arguments.files, (std::vector<std::string>{"a", "b/"}));
}

TEST(ToolArgumentsTest, AnalyzeAndItsStore) {
  ParsedArguments parsed = ParseArguments(Split("analyze a.flac b.mp3 --store x.db"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  EXPECT_EQ(parsed.arguments.command, Command::kAnalyze);
  EXPECT_EQ(parsed.arguments.files, (std::vector<std::string>{"a.flac", "b.mp3"}));
  EXPECT_EQ(parsed.arguments.store_file, "x.db");
  EXPECT_FALSE(parsed.arguments.no_store);
  parsed = ParseArguments(Split("analyze --no-store a.flac"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  EXPECT_TRUE(parsed.arguments.no_store);
  EXPECT_TRUE(parsed.arguments.store_file.empty());
}

// Every global option, before or after the command, with every command there is.
TEST(ToolArgumentsTest, GlobalOptionsApplyToEveryCommand) {
  const std::map<std::string_view, std::string> least_line = {
      {"plugins", "plugins"},
      {"devices", "devices"},
      {"info", "info a.flac"},
      {"tags", "tags a.flac"},
      {"decode", "decode a.flac -o x.wav"},
      {"loudness", "loudness a.flac"},
      {"waveform", "waveform a.flac -o w.png"},
      {"render", "render a.flac -o r.wav"},
      {"scan", "scan"},
      {"session", "session mix.txt -o s.wav"},
      {"library", "library"},
      {"analyze", "analyze a.flac"},
      {"setlist", "setlist Friday"},
      {"midi", "midi list"}};
  const std::pair<const char*, const char*> globals[] = {
      {"--ext /x/ext", "/x/ext"}, {"--prefs p.txt", "p.txt"}, {"--rate 48000", ""}};
  for (const std::string_view command : CommandNames()) {
    ASSERT_EQ(least_line.count(command), 1u) << command << " needs a line here";
    for (const auto& [option, value] : globals) {
      for (const std::string& line : {std::string(option) + " " + least_line.at(command),
                                      least_line.at(command) + " " + option}) {
        const ParsedArguments parsed = ParseArguments(Split(line));
        ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << line << ": " << parsed.error;
        EXPECT_EQ(parsed.arguments.ext_dir + parsed.arguments.prefs_file, value) << line;
        EXPECT_EQ(parsed.arguments.rate.hertz, *value ? 0 : 48000) << line;
      }
    }
  }
}

TEST(ToolArgumentsTest, DoubleDashEndsOptions) {
  const ParsedArguments parsed = ParseArguments({"tags", "--", "-odd.flac", "--help"});
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  EXPECT_EQ(parsed.arguments.files, (std::vector<std::string>{"-odd.flac", "--help"}));
}

TEST(ToolArgumentsTest, HelpWins) {
  EXPECT_EQ(ParseArguments({"info", "--help"}).outcome, ParsedArguments::Outcome::kHelp);
  EXPECT_EQ(ParseArguments({"-h"}).outcome, ParsedArguments::Outcome::kHelp);
  EXPECT_EQ(ParseArguments({"tags", "--version"}).outcome, ParsedArguments::Outcome::kVersion);
  EXPECT_EQ(ParseArguments({"tags", "--", "--version"}).outcome, ParsedArguments::Outcome::kRun);
}

TEST(ToolArgumentsTest, SessionOptions) {
  ParsedArguments parsed = ParseArguments(
      Split("--rate 48000 session mix.txt -o mix.wav --channels 4 --record mix.flac --format s16"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  const ToolArguments& a = parsed.arguments;
  EXPECT_EQ(a.command, Command::kSession);
  EXPECT_EQ(a.files, std::vector<std::string>{"mix.txt"});
  EXPECT_EQ(a.output, "mix.wav");
  EXPECT_EQ(a.channels, 4);
  EXPECT_EQ(a.record, "mix.flac");
  EXPECT_EQ(a.format, WavFormat::kInt16);
  EXPECT_FALSE(a.list_commands);
  parsed = ParseArguments(Split("session --list-commands"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  EXPECT_TRUE(parsed.arguments.list_commands);
  EXPECT_EQ(parsed.arguments.channels, 2);
}

TEST(ToolArgumentsTest, WaveformSize) {
  const ParsedArguments parsed = ParseArguments(Split("waveform a.flac -o w.png --size 320x48"));
  ASSERT_EQ(parsed.outcome, ParsedArguments::Outcome::kRun) << parsed.error;
  EXPECT_EQ(parsed.arguments.width, 320);
  EXPECT_EQ(parsed.arguments.height, 48);
}

}  // namespace
}  // namespace axo::tool
