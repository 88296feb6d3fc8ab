// axo-tool as users run it: the real binary with the real plug-ins, on fixtures made here. The
// oracles are the plug-ins and the engine driven directly in this process.
#include <cjson/cJSON.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/antidote_slot.h"
#include "platform/message_box.h"
#include "platform/wav_file.h"
#include "plugin_host/plugin_host.h"
#include "settings_from_preferences/host_settings_from_preferences.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/plugins/sndfile/sndfile_fixture.h"
#include "tests/tools/json_reading.h"
#include "tests/tools/png_reading.h"
#include "tests/tools/tool_process.h"

namespace axo::tool::testing {
namespace {

using fixtures::FlacFixtureOptions;

// The figure as the tool must print it: a number, or null when it was never measured.
void ExpectFigure(const Json& json, const char* key, double figure) {
  const cJSON* member = Member(json, key);
  if (std::isfinite(figure)) {
    ASSERT_TRUE(cJSON_IsNumber(member)) << key;
    EXPECT_EQ(member->valuedouble, figure) << key;
  } else {
    EXPECT_TRUE(cJSON_IsNull(member)) << key;
  }
}

// The plug-ins loaded in this process too, to read what they deliver without the tool.
class AxoToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RecordingMessageBoxes boxes;
    ASSERT_TRUE(LoadPluginsFromFolder(ExtFolder(), boxes));
  }
  static void TearDownTestSuite() { UnloadPlugins(); }

  std::string Flac(const std::string& name, FlacFixtureOptions options = {}) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(fixtures::WriteFlacFixture(path, options));
    return path;
  }

  std::string Mp3(const std::string& name) {
    const std::string path = dir_.File(name);
    mp3::testing::LameOptions options;
    options.seconds = 1.0;
    EXPECT_TRUE(fixtures::WriteFileBytes(path, mp3::testing::EncodeWithLame(options)));
    return path;
  }

  // What the plug-in delivers for `path` when told the device rate `rate`.
  static std::vector<double> Delivered(const std::string& path, double rate) {
    SetThreadSamplerateOverride(rate);
    std::unique_ptr<MediaSource> source(CreateSourceForFile(path.c_str()));
    SetThreadSamplerateOverride(0);
    std::vector<double> samples;
    if (!source) return samples;
    std::vector<double> block(4096);
    for (int n; (n = source->ReadSamples(block.data(), 4096)) > 0;) {
      samples.insert(samples.end(), block.begin(), block.begin() + n);
    }
    return samples;
  }

  // A slot filled from the plug-in's stream the way a track load fills one.
  static std::unique_ptr<AntidoteSlot> LoadedSlot(const std::string& path,
                                                  const EngineSettings& settings) {
    auto slot = std::make_unique<AntidoteSlot>(settings);
    SetThreadSamplerateOverride(settings.sample_rate);
    std::unique_ptr<MediaSource> source(CreateSourceForFile(path.c_str()));
    SetThreadSamplerateOverride(0);
    if (!source) return nullptr;
    slot->Reset();
    slot->Reserve(source->GetLength());
    std::vector<double> block(4096);
    for (int n; (n = source->ReadSamples(block.data(), 4096)) > 0;) slot->Append(block.data(), n);
    slot->Finish();
    return slot;
  }

  static WavData ReadWav(const std::string& path) {
    WavData wav;
    EXPECT_TRUE(ReadWavFile(path, &wav)) << path;
    return wav;
  }

  fixtures::TempDir dir_;
};

TEST_F(AxoToolTest, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"transcode", "a.flac"},
      {"info"},
      {"decode", "a.flac"},
      {"render", "a.flac", "-o", "x.wav", "--tempo", "9"}};
  for (const auto& args : cases) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("Try 'axo-tool --help'."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: axo-tool"), std::string::npos);
  const ToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "axo-tool (AXO) " AXO_VERSION_TEXT "\n");
}

TEST_F(AxoToolTest, PluginsNamesWhatEachRegistered) {
  const ToolRun run = RunTool({"plugins"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::vector<std::string>> registered;
  for (const std::string& line : run.OutLines()) {
    const Json json = ParseLine(line);
    const cJSON* names = Member(json, "registered");
    ASSERT_TRUE(cJSON_IsArray(names));
    const cJSON* name = nullptr;
    cJSON_ArrayForEach(name, names) registered[Text(json, "file")].push_back(name->valuestring);
    EXPECT_EQ(Text(json, "path"), ExtFolder() + Text(json, "file"));
  }
  using ::testing::UnorderedElementsAre;
  EXPECT_THAT(registered["axo-flac.so"], UnorderedElementsAre("input", "tag"));
  EXPECT_THAT(registered["axo-mp3.so"], UnorderedElementsAre("input", "tag"));
  EXPECT_THAT(registered["axo-soundtouch.so"], UnorderedElementsAre("pitch_shift:soundtouch"));
}

// Each input plug-in lists the extensions of the files it opens; the others list none.
TEST_F(AxoToolTest, PluginsListTheExtensionsTheirFilesHave) {
  const ToolRun run = RunTool({"plugins"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::vector<std::string>> extensions;
  for (const std::string& line : run.OutLines()) {
    const Json json = ParseLine(line);
    const cJSON* list = Member(json, "extensions");
    ASSERT_TRUE(cJSON_IsArray(list)) << line;
    const cJSON* extension = nullptr;
    cJSON_ArrayForEach(extension, list) extensions[Text(json, "file")].push_back(
        extension->valuestring);
  }
  using ::testing::ElementsAre;
  EXPECT_THAT(extensions["axo-flac.so"], ElementsAre(".flac"));
  EXPECT_THAT(extensions["axo-mp3.so"], ElementsAre(".mp3"));
  // Ordered by the kinds' names: AIFF, Ogg Vorbis, Opus, WAV.
  EXPECT_THAT(extensions["axo-sndfile.so"],
              ElementsAre(".aif", ".aiff", ".aifc", ".ogg", ".oga", ".opus", ".wav", ".wave"));
  EXPECT_TRUE(extensions["axo-soundtouch.so"].empty());
}

// Against ALSA devices of the test's own configuration, so no sound card or server is needed.
TEST_F(AxoToolTest, DevicesListsEachOutputByTheNameHeadphonesDeviceTakes) {
  const std::string config = dir_.File("devices.asoundrc");
  std::ofstream(config) << "pcm.!default { type null }\npcm.phones { type null }\n";
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  const ToolRun run = RunTool({"devices"});
  unsetenv("ALSA_CONFIG_PATH");
  unsetenv("JACK_NO_START_SERVER");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  for (const std::string& line : run.OutLines()) {
    const Json json = ParseLine(line);
    names.push_back(Text(json, "name"));
    EXPECT_EQ(Text(json, "host_api"), "ALSA") << line;
    EXPECT_GE(Number(json, "channels"), 1) << line;
    EXPECT_GT(Number(json, "default_sample_rate"), 0) << line;
  }
  EXPECT_THAT(names, ::testing::IsSupersetOf({"default", "phones"}));
}

TEST_F(AxoToolTest, DevicesWithoutAnyDeviceIsAnError) {
  const ToolRun run = RunTool({"--ext", AXO_NO_DEVICES_EXT_DIR, "devices"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "axo-tool: no audio output device found\n");
}

TEST_F(AxoToolTest, AnEmptyPluginFolderIsAnError) {
  std::filesystem::create_directory(dir_.File("ext"));
  const ToolRun run = RunTool({"--ext", dir_.File("ext"), "plugins"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no plug-in found in " + dir_.File("ext") + "/"), std::string::npos)
      << run.err;
}

// What the player would show in a message box is one warning line; the plug-ins that loaded work.
TEST_F(AxoToolTest, ALibraryThatDoesNotLoadIsAWarning) {
  const std::string ext = dir_.File("ext") + "/";
  std::filesystem::create_directory(ext);
  std::filesystem::copy_file(ExtFolder() + "axo-flac.so", ext + "axo-flac.so");
  fixtures::WriteTextFile(ext + "broken.so", "not a library");
  const ToolRun run = RunTool({"--ext", ext, "info", Flac("song.flac")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.OutLines().size(), 1u);
  EXPECT_EQ(run.err,
            "axo-tool: warning: Library error: AXO could not load the following library: " + ext +
                "broken.so\n");
}

TEST_F(AxoToolTest, InfoGivesTheFileFactsOfEachFormat) {
  FlacFixtureOptions mono24;
  mono24.sample_rate = 48000;
  mono24.bits_per_sample = 24;
  mono24.channels = 1;
  mono24.seconds = 0.5;
  const std::string flac = Flac("mono24.flac", mono24), mp3 = Mp3("tone.mp3");
  const ToolRun run = RunTool({"info", flac, mp3});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 2u) << run.out;

  const Json f = ParseLine(lines[0]);
  EXPECT_EQ(Text(f, "type"), "FLAC");
  EXPECT_EQ(Text(f, "path"), flac);
  EXPECT_EQ(Number(f, "sample_rate"), 48000);
  EXPECT_EQ(Number(f, "length_seconds"), 0.5);
  EXPECT_EQ(Number(f, "bits_per_sample"), 24);
  EXPECT_EQ(Number(f, "channels"), 2);  // the delivered stream is always stereo

  const Json m = ParseLine(lines[1]);
  EXPECT_EQ(Text(m, "type"), "MP3");
  EXPECT_EQ(Number(m, "sample_rate"), 44100);
  EXPECT_NEAR(Number(m, "length_seconds"), 1.0, 0.1);
  EXPECT_EQ(Number(m, "bits_per_sample"), 16);
}

TEST_F(AxoToolTest, TagsAreValidJsonEvenForBytesThatAreNotUtf8) {
  FlacFixtureOptions tagged;
  tagged.comments = {
      "TITLE=Bj#rk", "ARTIST=Caf\xC3\xA9 \"Quoted\"", "ALBUM=Album", "GENRE=Genre", "TRACKNUMBER=7",
      "DATE=1999",   "DESCRIPTION=line one\nline two"};
  const std::string path = Flac("tagged.flac", tagged);
  // libFLAC writes only UTF-8 comments; others' files hold Latin-1 all the same.
  std::vector<uint8_t> bytes = fixtures::ReadFileBytes(path);
  const std::string marker = "TITLE=Bj#rk";
  const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  ASSERT_NE(at, bytes.end());
  at[8] = 0xF6;
  ASSERT_TRUE(fixtures::WriteFileBytes(path, bytes));
  const ToolRun run = RunTool({"tags", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 1u);
  const Json json = ParseLine(lines[0]);
  EXPECT_EQ(Text(json, "title"), "Bj\xEF\xBF\xBDrk");
  EXPECT_EQ(Text(json, "artist"), "Caf\xC3\xA9 \"Quoted\"");
  EXPECT_EQ(Text(json, "album"), "Album");
  EXPECT_EQ(Text(json, "genre"), "Genre");
  EXPECT_EQ(Text(json, "track"), "7");
  EXPECT_EQ(Text(json, "date"), "1999");
  EXPECT_EQ(Text(json, "comment"), "line one\nline two");
  EXPECT_EQ(Number(json, "file_size"), static_cast<double>(std::filesystem::file_size(path)));
  EXPECT_EQ(Text(json, "file_name"), "tagged.flac");
  EXPECT_EQ(Text(json, "file_path"), path);
  EXPECT_EQ(Text(json, "extension"), ".flac");
}

TEST_F(AxoToolTest, ABadFileFailsAloneAndTheOthersAreStillDone) {
  const std::string good = Flac("good.flac"), missing = dir_.File("missing.flac");
  const std::string junk = dir_.File("junk.flac");
  fixtures::WriteFileBytes(junk, std::vector<uint8_t>(5000, 0x5A));
  const std::string last = Flac("last.flac");
  // Each command's line names its file, so lines stay tied to files when one is missing.
  const std::map<std::string, const char*> path_member = {
      {"info", "path"}, {"tags", "file_path"}, {"loudness", "path"}};
  for (const auto& [command, member] : path_member) {
    SCOPED_TRACE(command);
    const ToolRun run = RunTool({command, good, missing, junk, last});
    EXPECT_EQ(run.status, 1);
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    // Results come in the order of the files.
    EXPECT_EQ(Text(ParseLine(lines[0]), member), good);
    EXPECT_EQ(Text(ParseLine(lines[1]), member), last);
    EXPECT_NE(run.err.find("axo-tool: " + missing + ": No such file or directory\n"),
              std::string::npos)
        << run.err;
    const std::string reason = command == "tags" ? "no plug-in can read the tags of this file"
                                                 : "no plug-in can decode this file";
    EXPECT_NE(run.err.find("axo-tool: " + junk + ": " + reason + "\n"), std::string::npos)
        << run.err;
  }
}

// Every failure is one line naming the file and what is wrong with it, and exits with 1.
TEST_F(AxoToolTest, FailuresNameTheFileAndTheReason) {
  const std::string flac = Flac("song.flac"), untagged = Mp3("untagged.mp3");
  const std::string missing = dir_.File("missing.txt"), folder = dir_.File("folder.flac");
  std::filesystem::create_directory(folder);
  // Nothing ever writes to the FIFO: asking about it must not wait for a writer.
  const std::string fifo = dir_.File("fifo.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A quarter second of audio whose header claims 400 s: at 768 kHz in f64 that is 4.9 GB of WAV,
  // refused before any of it is decoded.
  FlacFixtureOptions claims_long;
  claims_long.forced_total_samples = 400 * 44100;
  const std::string long_flac = Flac("long.flac", claims_long);
  const std::string too_big = dir_.File("too_big.wav");
  struct Case {
    std::vector<std::string> args;
    std::string start;  // of the message, after "axo-tool: "
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"--prefs", missing, "info", flac}, missing + ": ", "No such file or directory"},
      {{"info", folder}, folder + ": ", "Is a directory"},
      {{"decode", fifo, "-o", dir_.File("fifo.wav")}, fifo + ": ", "not a regular file"},
      {{"--prefs", fifo, "info", flac}, fifo + ": ", "not a regular file"},
      {{"tags", untagged}, untagged + ": ", "the file has no tags"},
      {{"decode", flac, "-o", dir_.File("no/such/out.wav")},
       flac + ": cannot write " + dir_.File("no/such/out.wav") + ": ",
       "No such file or directory"},
      {{"--rate", "768000", "decode", long_flac, "-o", too_big, "--format", "f64"},
       long_flac + ": cannot write " + too_big + ": ",
       "more than a WAV file can hold"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 1) << c.start;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("axo-tool: " + c.start, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(too_big));
}

// A failed write removes a half-written file, but never what it wrote through: run as root, the
// tool once removed /dev/full after writing to it. Results that cannot be written fail as well.
TEST_F(AxoToolTest, AFailedWriteKeepsTheDeviceItWentTo) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string flac = Flac("song.flac"), link = dir_.File("full.wav");
  std::filesystem::create_symlink("/dev/full", link);
  for (const char* command : {"decode", "render", "waveform"}) {
    const ToolRun run = RunTool({command, flac, "-o", link});
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << command;
  }
  // The recording as well: its failure removed the device once, and with it the WAV.
  const std::string wav = dir_.File("beside.wav");
  const ToolRun recorded = RunTool({"render", flac, "-o", wav, "--record", link});
  EXPECT_EQ(recorded.status, 1);
  EXPECT_NE(recorded.err.find("No space left on device"), std::string::npos) << recorded.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  EXPECT_FALSE(std::filesystem::exists(wav));
  // Results that cannot be written are a failure too.
  const ToolRun run = RunTool({"info", flac}, "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "axo-tool: writing the results failed: No space left on device\n");
}

// The same file by device and inode, however it is named: no output is written over an input
// (the recorder once truncated it, and the cleanup removed it), and no two outputs share a file.
TEST_F(AxoToolTest, OutputsNeverNameAnInputOrEachOther) {
  const std::string path = Flac("keep.flac");
  const auto before = fixtures::ReadFileBytes(path);
  const std::string hard_link = dir_.File("hard.wav"), symlink = dir_.File("symlink.wav");
  std::filesystem::create_hard_link(path, hard_link);
  std::filesystem::create_symlink(path, symlink);
  const std::string out = dir_.File("out.wav");
  std::filesystem::create_directory(dir_.File("sub"));
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"decode", path, "-o", dir_.File("./keep.flac")}, "the output file "},
      {{"waveform", path, "-o", dir_.File("./keep.flac")}, "the output file "},
      {{"render", path, "-o", dir_.File("./keep.flac")}, "the output file "},
      {{"render", path, "-o", hard_link}, "the output file "},
      {{"decode", path, "-o", symlink}, "the output file "},
      {{"render", path, "-o", out, "--record", path}, "the output file "},
      {{"render", path, "-o", out, "--record", symlink}, "the output file "},
      {{"render", path, "-o", out, "--record", dir_.File("sub/../out.wav")}, "the output files "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("axo-tool: " + path + ": " + c.reason, 0), 0u) << run.err;
    EXPECT_EQ(fixtures::ReadFileBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(symlink));
  // A sink that keeps nothing may take both.
  const ToolRun sink = RunTool({"render", path, "-o", "/dev/null", "--record", "/dev/null"});
  EXPECT_EQ(sink.status, 0) << sink.err;
}

// A file an output names is replaced only by a complete result: a run that fails leaves it as it
// was, one that succeeds replaces it whole (its permission bits kept, a link kept a link), and
// nothing else is left in the folder.
TEST_F(AxoToolTest, AnOutputReplacesItsFileOnlyWhenComplete) {
  FlacFixtureOptions whole_second;
  whole_second.seconds = 1.0;
  const std::vector<uint8_t> whole = fixtures::ReadFileBytes(Flac("whole.flac", whole_second));
  const std::string cut = dir_.File("cut.flac");
  ASSERT_TRUE(fixtures::WriteFileBytes(
      cut, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 6 / 10)));
  std::filesystem::create_directory(dir_.File("out"));
  const std::string old_file = dir_.File("out/old.bin"), link = dir_.File("out/link.bin");
  const std::vector<uint8_t> old_bytes = {'o', 'l', 'd'};
  for (const std::vector<std::string> outputs :
       {std::vector<std::string>{"-o", old_file},
        {"-o", link},
        {"-o", dir_.File("out/new.wav"), "--record", old_file}}) {
    for (const std::string command : {"decode", "render", "waveform"}) {
      if (outputs.size() > 2 && command != "render") continue;
      SCOPED_TRACE(command + " " + ::testing::PrintToString(outputs));
      ASSERT_TRUE(fixtures::WriteFileBytes(old_file, old_bytes));
      std::filesystem::permissions(
          old_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      std::filesystem::remove(link);
      std::filesystem::create_symlink("old.bin", link);
      std::vector<std::string> args = {command, cut};
      args.insert(args.end(), outputs.begin(), outputs.end());
      EXPECT_EQ(RunTool(args).status, 1);
      EXPECT_EQ(fixtures::ReadFileBytes(old_file), old_bytes);
      args[1] = dir_.File("whole.flac");
      const ToolRun run = RunTool(args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_GT(std::filesystem::file_size(old_file), 100u);
      EXPECT_EQ(std::filesystem::status(old_file).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      EXPECT_TRUE(std::filesystem::is_symlink(link));
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(dir_.File("out")))
        names.push_back(entry.path().filename().string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names,
                (outputs.size() > 2 ? std::vector<std::string>{"link.bin", "new.wav", "old.bin"}
                                    : std::vector<std::string>{"link.bin", "old.bin"}));
      std::filesystem::remove(dir_.File("out/new.wav"));
    }
  }
}

TEST_F(AxoToolTest, DecodeAtTheNativeRateIsThePluginsOwnStreamBitExact) {
  // 48 kHz is opened again at its rate; 44.1 kHz is the default preferences' rate, at which the
  // file was first opened to learn it.
  for (const int rate : {48000, 44100}) {
    SCOPED_TRACE(rate);
    FlacFixtureOptions options;
    options.sample_rate = rate;
    options.bits_per_sample = 24;
    options.signal = fixtures::FixtureSignal::kNoise;
    const std::string path = Flac("native-" + std::to_string(rate) + ".flac", options);
    const std::string out = dir_.File("native.wav");
    const ToolRun run = RunTool({"--rate", "native", "decode", path, "-o", out, "--format", "f64"});
    ASSERT_EQ(run.status, 0) << run.err;
    const WavData wav = ReadWav(out);
    EXPECT_EQ(wav.sample_rate, rate);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.format, WavFormat::kFloat64);
    const std::vector<double> expected = Delivered(path, rate);
    ASSERT_EQ(wav.samples.size(), expected.size());
    EXPECT_EQ(wav.frames(), fixtures::FixtureFrameCount(options));
    EXPECT_TRUE(wav.samples == expected);
  }
}

TEST_F(AxoToolTest, DecodeFollowsTheRateAndFormatItIsGiven) {
  FlacFixtureOptions options;
  options.sample_rate = 48000;
  const std::string path = Flac("tone.flac", options);
  const std::string bad_prefs = dir_.File("bad.txt"), prefs = dir_.File("prefs.txt");
  fixtures::WriteTextFile(prefs, R"({"audio_device_samplerate": 32000})");
  fixtures::WriteTextFile(bad_prefs, R"({"x":})");
  struct Case {
    std::vector<std::string> options;
    int rate;
    bool warned;
  };
  const std::vector<Case> cases = {
      {{}, 44100, false},  // the default preferences' device rate
      {{"--rate", "22050"}, 22050, false},
      {{"--prefs", prefs}, 32000, false},
      {{"--prefs", bad_prefs}, 44100, true},  // falls back to the default preferences
  };
  for (const Case& c : cases) {
    const std::string out = dir_.File("out.wav");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"decode", path, "-o", out});
    const ToolRun run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("warning: " + bad_prefs + ": Parse error before:") != std::string::npos,
              c.warned)
        << run.err;
    const WavData wav = ReadWav(out);
    EXPECT_EQ(wav.sample_rate, c.rate);
    EXPECT_EQ(wav.format, WavFormat::kFloat32);
    const std::vector<double> expected = Delivered(path, c.rate);
    ASSERT_EQ(wav.samples.size(), expected.size()) << c.rate;
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(wav.samples[i], static_cast<double>(static_cast<float>(expected[i]))) << i;
    }
  }
  const std::string s16 = dir_.File("s16.wav");
  ASSERT_EQ(RunTool({"decode", path, "-o", s16, "--format", "s16"}).status, 0);
  EXPECT_EQ(ReadWav(s16).format, WavFormat::kInt16);
}

// The tool converts the rate beside the decoding rather than inside the plug-in's reads; every
// sample must still be the one the plug-in delivers when told that rate, in the resample mode the
// preferences give it (linear and sinc of each quality), for each input plug-in and channel count.
TEST_F(AxoToolTest, DecodeAtAnotherRateIsThePluginsResampledStreamBitExact) {
  FlacFixtureOptions hi;
  hi.sample_rate = 96000;
  hi.bits_per_sample = 24;
  hi.signal = fixtures::FixtureSignal::kNoise;
  hi.seconds = 0.5;
  const std::string flac = Flac("hi.flac", hi);
  const std::string mp3 = Mp3("song.mp3");
  const std::string mono = dir_.File("mono.wav");
  ASSERT_TRUE((sndfile::testing::SoxFile{22050, 1, 16}.Write(mono)));
  struct Case {
    std::string path;
    int resample_mode;
    int rate;
  };
  const std::vector<Case> cases = {
      {flac, 2, 48000}, {flac, 0, 48000}, {flac, 5, 44100},
      {mp3, 6, 48000},  {mp3, 1, 32000},  {mono, 3, 48000},
  };
  for (const Case& c : cases) {
    const std::string text = "{\"resample_mode\": " + std::to_string(c.resample_mode) + "}";
    const std::string prefs = dir_.File("resample.txt"), out = dir_.File("resampled.wav");
    fixtures::WriteTextFile(prefs, text);
    const ToolRun run = RunTool({"--prefs", prefs, "--rate", std::to_string(c.rate), "decode",
                                 c.path, "-o", out, "--format", "f64"});
    ASSERT_EQ(run.status, 0) << run.err;
    Preferences preferences{std::string()};
    ASSERT_TRUE(preferences.LoadFromText(text));
    SetHostSettings(HostSettingsFromPreferences(preferences));
    const std::vector<double> expected = Delivered(c.path, c.rate);
    SetHostSettings(HostSettings{});
    const WavData wav = ReadWav(out);
    EXPECT_EQ(wav.sample_rate, c.rate);
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(wav.samples == expected)
        << c.path << " mode " << c.resample_mode << " at " << c.rate << ": " << wav.samples.size()
        << " samples, " << expected.size() << " delivered";
  }
}

EngineSettings MeasuringSettings(int mode_flags, double reference_lufs) {
  EngineSettings settings;  // 44100 Hz, 16-bit storage: the default preferences
  settings.loudness.normalize = true;
  settings.loudness.mode_flags = mode_flags;
  settings.loudness.reference_lufs = reference_lufs;
  return settings;
}

TEST_F(AxoToolTest, LoudnessEqualsTheFiguresOfATrackLoad) {
  FlacFixtureOptions long_tone;
  long_tone.seconds = 3.5;  // long enough for a short-term figure
  long_tone.amplitude = 0.25;
  const std::string a = Flac("a.flac", long_tone);
  FlacFixtureOptions short_noise;
  short_noise.signal = fixtures::FixtureSignal::kNoise;
  short_noise.seconds = 1.0;
  const std::string b = Flac("b.flac", short_noise);
  const std::string c = Mp3("c.mp3");

  struct Case {
    std::vector<std::string> options;
    int mode_flags;
    double reference;
  };
  // The default preferences write "ebur128_mode": 2 (flags 7) and the reference -23 LUFS.
  const std::vector<Case> cases = {{{}, 7, -23.0},
                                   {{"--mode", "5", "--reference", "-18"}, 63, -18.0},
                                   {{"--mode", "1"}, 3, -23.0}};
  for (const Case& k : cases) {
    std::vector<std::string> args = {"loudness", a, b, c};
    args.insert(args.end(), k.options.begin(), k.options.end());
    const ToolRun run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no progress bar when stderr is not a terminal
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string paths[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(lines[i]);
      const auto slot = LoadedSlot(paths[i], MeasuringSettings(k.mode_flags, k.reference));
      ASSERT_NE(slot, nullptr);
      const LoudnessFigures figures = slot->loudness();
      const Json json = ParseLine(lines[i]);
      ExpectFigure(json, "integrated", figures.integrated);
      ExpectFigure(json, "range", figures.loudness_range);
      ExpectFigure(json, "momentary_max", figures.momentary_max);
      ExpectFigure(json, "shortterm_max", figures.shortterm_max);
      ExpectFigure(json, "sample_peak", figures.sample_peak);
      ExpectFigure(json, "true_peak", figures.true_peak);
      ExpectFigure(json, "gain_db", figures.gain_db);
    }
    const Json first = ParseLine(lines[0]);
    EXPECT_EQ(cJSON_IsNumber(Member(first, "true_peak")), k.mode_flags == 63);
    EXPECT_EQ(cJSON_IsNumber(Member(first, "shortterm_max")), true);
    EXPECT_EQ(cJSON_IsNull(Member(ParseLine(lines[1]), "shortterm_max")), true);  // under 3 s
  }
}

TEST_F(AxoToolTest, OnATerminalAProgressBarIsDrawnAndClearedAway) {
  if (!CanOpenTerminal()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  FlacFixtureOptions options;
  options.seconds = 3.0;
  const std::string a = Flac("a.flac", options), b = Flac("b.flac", options);
  const ToolRun run = RunToolOnTerminal({"loudness", a, b});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines().size(), 2u) << run.out;
  // How far it got before each redraw depends on timing; that it starts and ends does not.
  EXPECT_EQ(run.err.rfind("\r[", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("%"), std::string::npos) << run.err;
  const std::string clear = "\r\x1b[K";
  ASSERT_GE(run.err.size(), clear.size());
  EXPECT_EQ(run.err.substr(run.err.size() - clear.size()), clear);
  EXPECT_EQ(run.err.find('{'), std::string::npos) << "results belong on stdout";
}

TEST_F(AxoToolTest, WaveformIsTheEnginesFittedImage) {
  FlacFixtureOptions options;
  options.seconds = 3.0;
  options.signal = fixtures::FixtureSignal::kNoise;
  const std::string path = Flac("wave.flac", options);
  const std::string out = dir_.File("wave.png");
  const ToolRun run = RunTool({"waveform", path, "-o", out, "--size", "100x40"});
  ASSERT_EQ(run.status, 0) << run.err;

  RgbaImage png;
  ASSERT_TRUE(ReadPng(out, &png));
  ASSERT_EQ(png.width, 100);
  ASSERT_EQ(png.height, 40);

  EngineSettings settings;
  const auto slot = LoadedSlot(path, settings);
  ASSERT_NE(slot, nullptr);
  slot->DrawFitWaveform(100, 40);
  size_t lit = 0;
  slot->UseFitImage([&](const ArgbImage& expected) {
    ASSERT_EQ(expected.width(), 100);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 100; ++x) {
        const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * 100 + x) * 4];
        const uint32_t argb =
            (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        ASSERT_EQ(argb, expected.Pixel(x, y)) << x << "," << y;
        if (argb != 0xFF333333) ++lit;
      }
    }
  });
  EXPECT_GT(lit, 100u);  // noise draws a visible outline
}

// Positive-going zero crossings per second of the left channel over the middle half, where the
// shifter has settled: the frequency of a sine.
double LeftFrequency(const WavData& wav) {
  const size_t begin = wav.frames() / 4, end = wav.frames() * 3 / 4;
  size_t crossings = 0;
  for (size_t i = begin; i + 1 < end; ++i) {
    if (wav.samples[2 * i] < 0 && wav.samples[2 * i + 2] >= 0) ++crossings;
  }
  return static_cast<double>(crossings) * wav.sample_rate / static_cast<double>(end - begin);
}

// Normalised correlation of the left channel with the right `lag` frames later. The fixture's right
// channel is a quarter period behind its left, so forward play gives +1 and backward play -1.
double ChannelOrder(const WavData& wav, size_t lag) {
  double product = 0, left = 0, right = 0;
  for (size_t i = wav.frames() / 4; i + lag < wav.frames() * 3 / 4; ++i) {
    const double l = wav.samples[2 * i], r = wav.samples[2 * (i + lag) + 1];
    product += l * r;
    left += l * l;
    right += r * r;
  }
  return product / std::sqrt(left * right);
}

TEST_F(AxoToolTest, RenderPlaysThroughTheShifterAndTheMixer) {
  FlacFixtureOptions options;
  options.seconds = 2.0;
  const std::string path = Flac("render.flac", options);
  const auto render = [&](const std::string& name, std::vector<std::string> extra) {
    const std::string out = dir_.File(name);
    std::vector<std::string> args = {"render", path, "-o", out, "--format", "f64"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadWav(out);
  };
  const WavData plain = render("plain.wav", {});
  const WavData fast = render("fast.wav", {"--tempo", "2"});
  const WavData quiet = render("quiet.wav", {"--volume", "-6"});
  const WavData backwards = render("reverse.wav", {"--reverse"});
  const WavData higher = render("higher.wav", {"--pitch", "2"});

  const double input_frames = 2.0 * 44100;
  EXPECT_EQ(plain.sample_rate, 44100);
  // The shifter keeps its last few milliseconds, the way it does at the end of a played track.
  EXPECT_NEAR(static_cast<double>(plain.frames()), input_frames, 0.05 * input_frames);
  EXPECT_NEAR(static_cast<double>(fast.frames()), input_frames / 2, 0.05 * input_frames / 2);
  // Backward play stops at the start at once, dropping what was still queued.
  EXPECT_LE(backwards.frames(), plain.frames());
  EXPECT_GT(backwards.frames(), plain.frames() * 3 / 4);
  const size_t quarter_period = 44100 / (4 * 440);
  EXPECT_GT(ChannelOrder(plain, quarter_period), 0.95);
  EXPECT_LT(ChannelOrder(backwards, quarter_period), -0.95);
  // Pitch moves the 440 Hz sine an octave up and keeps the length; tempo keeps the pitch.
  EXPECT_NEAR(LeftFrequency(plain), 440, 5);
  EXPECT_NEAR(LeftFrequency(fast), 440, 5);
  EXPECT_NEAR(LeftFrequency(higher), 880, 10);
  EXPECT_NEAR(static_cast<double>(higher.frames()), input_frames, 0.05 * input_frames);

  // Every mix took only audio that was queued: a sine has no run of silent samples.
  size_t run = 0, longest = 0;
  for (size_t i = 4410; i + 4410 < plain.samples.size(); ++i) {
    run = plain.samples[i] == 0.0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LT(longest, 4u);

  ASSERT_EQ(quiet.samples.size(), plain.samples.size());
  const double gain = std::pow(10.0, -6.0 / 20.0);
  double energy = 0;
  for (size_t i = 0; i < plain.samples.size(); ++i) {
    ASSERT_NEAR(quiet.samples[i], plain.samples[i] * gain, 1e-12) << i;
    energy += plain.samples[i] * plain.samples[i];
  }
  EXPECT_GT(energy / plain.samples.size(), 0.05);  // a 0.5 sine is 0.125
}

// Without a pitch shifter the Track hands the mixer the stored samples: a 16-bit file, stored
// without loss, plays as the plug-in delivers it, to the last frame and not one frame more. One
// second is five mixes of the 200 ms buffer: the queue runs empty just as the end is found.
TEST_F(AxoToolTest, RenderWithoutAShifterIsTheStreamToTheFrame) {
  FlacFixtureOptions options;
  options.seconds = 1.0;
  const std::string path = Flac("exact.flac", options);
  const std::string plain = dir_.File("plain");
  std::filesystem::create_directory(plain);
  std::filesystem::create_symlink(ExtFolder() + "axo-flac.so", plain + "/axo-flac.so");
  const ToolRun run =
      RunTool({"--ext", plain, "render", path, "-o", dir_.File("exact.wav"), "--format", "f64"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWav(dir_.File("exact.wav")).samples, Delivered(path, 44100));
}

// Pins the calling thread, and so the tools it starts, to the first of its cores.
class OneCore {
 public:
  OneCore() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCore() { sched_setaffinity(0, sizeof saved_, &saved_); }

 private:
  cpu_set_t saved_;
};

// On one core render loads the whole file, then plays it and writes the WAV in turn; with more it
// plays the file while it loads and writes the WAV from a thread of its own. Same bytes.
TEST_F(AxoToolTest, RenderWritesTheSameBytesOnOneCoreAsOnMany) {
  FlacFixtureOptions options;
  options.seconds = 6.0;  // several times the WAV ring
  options.signal = fixtures::FixtureSignal::kNoise;
  const std::string path = Flac("both.flac", options);
  const std::vector<std::vector<std::string>> cases = {
      {"--tempo", "1.08"},
      {"--tempo", "0.8", "--pitch", "1.3", "--volume", "-6"},
      {"--reverse", "--tempo", "1.2"},
      {"--storage", "0", "--format", "s16"},
      {"--storage", "1", "--pitch", "0.9"},
      {"--storage", "2", "--format", "f64"},
      {"--storage", "3", "--tempo", "2.5"},
      {"--storage", "4", "--format", "f32"},
  };
  for (const std::vector<std::string>& extra : cases) {
    SCOPED_TRACE(::testing::PrintToString(extra));
    const auto render = [&](const std::string& name) {
      std::vector<std::string> args = {"render", path, "-o", dir_.File(name)};
      args.insert(args.end(), extra.begin(), extra.end());
      const ToolRun run = RunTool(args);
      EXPECT_EQ(run.status, 0) << run.err;
      return fixtures::ReadFileBytes(dir_.File(name));
    };
    std::vector<uint8_t> one_core;
    {
      const OneCore pinned;
      one_core = render("one_core.wav");
    }
    ASSERT_GT(one_core.size(), 44100u);
    EXPECT_TRUE(render("many_cores.wav") == one_core);
  }
}

// Longer than the recorder's ring, so the faster-than-real-time mix has to wait for the encoder.
TEST_F(AxoToolTest, RenderRecordsExactlyTheMixItWrites) {
  FlacFixtureOptions options;
  options.seconds = 9.0;
  options.amplitude = 0.99;
  const std::string path = Flac("long.flac", options);
  const std::string wav_path = dir_.File("mix.wav");
  const std::string flac_path = dir_.File("mix.flac");
  const ToolRun run = RunTool(
      {"render", path, "-o", wav_path, "--format", "f64", "--tempo", "0.9", "--record", flac_path});
  ASSERT_EQ(run.status, 0) << run.err;
  const WavData wav = ReadWav(wav_path);
  const fixtures::ReferenceDecode flac = fixtures::DecodeFlacReference(flac_path);
  ASSERT_TRUE(flac.ok);
  EXPECT_EQ(flac.bits_per_sample, 24u);
  EXPECT_EQ(flac.sample_rate, 44100u);
  ASSERT_EQ(flac.samples.size(), wav.samples.size());
  EXPECT_EQ(flac.total_samples, wav.frames());
  for (size_t i = 0; i < wav.samples.size(); ++i) {
    ASSERT_NEAR(flac.samples[i] / 8388607.0, wav.samples[i], 0.5 / 8388607.0 + 1e-12)
        << "sample " << i;
  }

  // A recording that cannot be created fails the file and leaves no WAV either.
  const ToolRun refused =
      RunTool({"render", path, "-o", dir_.File("none.wav"), "--record", dir_.File("no/such.flac")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, ::testing::HasSubstr("no/such.flac"));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("none.wav")));
}

// Damaged files through every path a user's file takes, down to the render system's mixer: each
// run ends with 1 and one line naming the file, or with 0 and a finite stream no longer than the
// undamaged file gives. Under ASan and UBSan this is the end-to-end check that no header size, cut
// or flipped byte reaches past a buffer.
// Audio that ends clearly before the length the file states is no result: every command that
// reads the whole stream says so in one line, exits 1 and leaves no output.
TEST_F(AxoToolTest, AStreamShorterThanItStatesFails) {
  FlacFixtureOptions second;
  second.seconds = 1.0;
  const std::vector<uint8_t> whole = fixtures::ReadFileBytes(Flac("whole.flac", second));
  FlacFixtureOptions promises_an_hour = second;
  promises_an_hour.seconds = 0.01;
  promises_an_hour.forced_total_samples = 3600 * 44100;
  const std::vector<uint8_t> hour = fixtures::ReadFileBytes(Flac("hour.flac", promises_an_hour));
  // The metadata blocks end where the first frame begins.
  size_t first_frame = 4;
  for (bool last = false; !last && first_frame + 4 <= hour.size();) {
    last = (hour[first_frame] & 0x80) != 0;
    first_frame += 4 + (size_t{hour[first_frame + 1]} << 16 | size_t{hour[first_frame + 2]} << 8 |
                        hour[first_frame + 3]);
  }
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string reason_start;
  };
  const std::vector<Case> cases = {
      {"cut.flac", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 6 / 10),
       "the audio ends after 0."},
      {"promises_an_hour.flac", hour,
       "the audio ends after 0.010 s of the 3600.000 s the file states"},
      {"no_frames.flac", std::vector<uint8_t>(hour.begin(), hour.begin() + first_frame),
       "the file holds no audio"},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.File(c.name);
    ASSERT_TRUE(fixtures::WriteFileBytes(path, c.bytes));
    for (const std::string command : {"decode", "render", "loudness", "waveform"}) {
      SCOPED_TRACE(c.name + " " + command);
      const std::string output = dir_.File(command == "waveform" ? "out.png" : "out.wav");
      std::vector<std::string> args = {command, path};
      if (command != "loudness") args.insert(args.end(), {"-o", output});
      const ToolRun run = RunTool(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err.rfind("axo-tool: " + path + ": " + c.reason_start, 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_FALSE(std::filesystem::exists(output));
    }
  }
}

TEST_F(AxoToolTest, DamagedFilesFailWithOneLineOrPlayShorter) {
  using mp3::testing::Bytes;
  FlacFixtureOptions tagged;
  tagged.seconds = 0.5;
  tagged.comments = {"TITLE=t", "ARTIST=a"};
  FlacFixtureOptions claims_huge = tagged;
  claims_huge.forced_total_samples = (int64_t{1} << 36) - 1;
  const Bytes flac = fixtures::ReadFileBytes(Flac("clean.flac", tagged));
  const Bytes title = mp3::testing::TextFrameBody(0, mp3::testing::Latin1("t"));
  const Bytes mp3 = mp3::testing::Concat(
      {mp3::testing::Id3v2Tag(3, {{"TIT2", title}}), fixtures::ReadFileBytes(Mp3("clean.mp3"))});
  const auto changed = [](Bytes bytes, size_t at, const Bytes& with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  const auto cut = [](Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  Bytes ape_footer = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0};
  ape_footer.resize(32, 0xFF);  // size, item count and flags all at their largest
  struct Case {
    std::string name;
    Bytes bytes;
    const Bytes* clean;
  };
  const std::vector<Case> cases = {
      {"flac_cut_in_streaminfo.flac", cut(flac, 20), &flac},
      {"flac_cut_in_half.flac", cut(flac, flac.size() / 2), &flac},
      {"flac_block_claims_16mb.flac", changed(flac, 43, {0xFF, 0xFF, 0xFF}), &flac},
      {"flac_claims_huge_length.flac", fixtures::ReadFileBytes(Flac("huge.flac", claims_huge)),
       &flac},
      {"flac_zeroed_middle.flac", changed(flac, flac.size() / 2, Bytes(2000, 0)), &flac},
      {"mp3_id3_claims_256mb.mp3", changed(mp3, 6, {0x7F, 0x7F, 0x7F, 0x7F}), &mp3},
      {"mp3_cut_in_first_frame.mp3", cut(mp3, 120), &mp3},
      {"mp3_ape_claims_4gb.mp3", mp3::testing::Concat({mp3, ape_footer}), &mp3},
      {"mp3_flipped_headers.mp3",
       changed(mp3, mp3.size() / 2, {0xFF, 0xFF, 0x00, 0xFF, 0xFB, 0xFF, 0xFF}), &mp3},
      {"mp3_bytes_named.flac", mp3, &mp3},
  };
  const std::vector<std::string> render = {"--tempo",   "1.3",      "--pitch", "0.8",
                                           "--reverse", "--format", "f64",     "--storage"};
  const auto Render = [&](const std::string& path, int storage) {
    std::vector<std::string> args = {"render", path, "-o", dir_.File("out.wav")};
    args.insert(args.end(), render.begin(), render.end());
    args.push_back(std::to_string(storage));
    return RunTool(args);
  };
  const std::string clean_flac = dir_.File("clean.flac");
  const std::string clean_mp3 = dir_.File("clean_tagged.mp3");
  ASSERT_TRUE(fixtures::WriteFileBytes(clean_mp3, mp3));
  std::map<const Bytes*, size_t> clean_frames;
  for (const auto& [bytes, path] : {std::pair{&flac, clean_flac}, std::pair{&mp3, clean_mp3}}) {
    ASSERT_EQ(Render(path, 4).status, 0) << path;
    clean_frames[bytes] = ReadWav(dir_.File("out.wav")).frames();
  }
  int storage = 0;
  for (const Case& c : cases) {
    const std::string path = dir_.File(c.name);
    ASSERT_TRUE(fixtures::WriteFileBytes(path, c.bytes));
    for (const std::string command : {"info", "tags", "render"}) {
      SCOPED_TRACE(c.name + " " + command);
      std::filesystem::remove(dir_.File("out.wav"));
      const ToolRun run =
          command == "render" ? Render(path, storage++ % 5) : RunTool({command, path});
      ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status << "\n" << run.err;
      if (run.status == 1) {
        EXPECT_EQ(run.err.rfind("axo-tool: " + path + ": ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        continue;
      }
      if (command != "render") {
        EXPECT_EQ(run.OutLines().size(), 1u) << run.out;
        continue;
      }
      const WavData wav = ReadWav(dir_.File("out.wav"));
      EXPECT_LE(wav.frames(), clean_frames[c.clean] + 4096);
      for (double sample : wav.samples) ASSERT_TRUE(std::isfinite(sample));
    }
  }
}

}  // namespace
}  // namespace axo::tool::testing
