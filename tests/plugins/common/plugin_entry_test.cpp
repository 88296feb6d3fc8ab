#include "plugins/common/plugin_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "plugins/common/host_services.h"

namespace axo {
namespace {

double DeviceRate() { return 96000.0; }
void ReadMode(int* mode, int* size, int* count) {
  *mode = 0;
  *size = 8192;
  *count = 2;
}
void ResampleMode(bool* interpolate, int* filters, bool* sinc, int* size, int* interp) {
  *interpolate = true;
  *filters = 1;
  *sinc = true;
  *size = 192;
  *interp = 96;
}

// A host that records what the plug-in asks and registers; `missing` names a function it lacks.
struct RecordingHost {
  static inline std::vector<std::string> asked;
  static inline std::vector<std::pair<std::string, void*>> registered;
  static inline std::string missing;

  static HostFunction GetFunc(const char* name) {
    asked.emplace_back(name);
    if (missing == name) return nullptr;
    if (std::strcmp(name, "AXO_GetAudioDeviceSamplerate") == 0)
      return reinterpret_cast<HostFunction>(DeviceRate);
    if (std::strcmp(name, "AXO_GetDiskReadMode") == 0)
      return reinterpret_cast<HostFunction>(ReadMode);
    if (std::strcmp(name, "AXO_GetResampleMode") == 0)
      return reinterpret_cast<HostFunction>(ResampleMode);
    return nullptr;
  }
  static int Register(const char* name, void* record) {
    registered.emplace_back(name, record);
    return 1;
  }
  static PluginInfo Info() {
    asked.clear();
    registered.clear();
    return PluginInfo{kPluginApiVersion, 0, nullptr, Register, GetFunc};
  }
};

InputRegistration g_input{nullptr, nullptr};
TagRegistration g_tag{nullptr};

TEST(PluginEntry, RegistersBothRecordsAfterAskingTheThreeFunctionsInOrder) {
  RecordingHost::missing.clear();
  PluginInfo info = RecordingHost::Info();
  ASSERT_EQ(RunInputPluginEntry(nullptr, &info, &g_input, &g_tag), 1);
  EXPECT_EQ(RecordingHost::asked,
            (std::vector<std::string>{"AXO_GetAudioDeviceSamplerate", "AXO_GetDiskReadMode",
                                      "AXO_GetResampleMode"}));
  ASSERT_EQ(RecordingHost::registered.size(), 2u);
  EXPECT_EQ(RecordingHost::registered[0],
            std::make_pair(std::string("input"), static_cast<void*>(&g_input)));
  EXPECT_EQ(RecordingHost::registered[1],
            std::make_pair(std::string("tag"), static_cast<void*>(&g_tag)));
  EXPECT_EQ(PluginHost().DeviceRate(), 96000.0);
  EXPECT_EQ(PluginHost().ReadSettings().buffer_size, 8192);
  EXPECT_EQ(PluginHost().Resample().sinc_size, 192);
}

TEST(PluginEntry, RefusesWithoutRegisteringAnything) {
  PluginInfo wrong_version = RecordingHost::Info();
  wrong_version.version = 119;
  EXPECT_EQ(RunInputPluginEntry(nullptr, &wrong_version, &g_input, &g_tag), 0);
  EXPECT_TRUE(RecordingHost::asked.empty());

  EXPECT_EQ(RunInputPluginEntry(nullptr, nullptr, &g_input, &g_tag), 0);

  PluginInfo no_getfunc = RecordingHost::Info();
  no_getfunc.GetFunc = nullptr;
  EXPECT_EQ(RunInputPluginEntry(nullptr, &no_getfunc, &g_input, &g_tag), 0);

  PluginInfo no_register = RecordingHost::Info();
  no_register.Register = nullptr;
  EXPECT_EQ(RunInputPluginEntry(nullptr, &no_register, &g_input, &g_tag), 0);

  for (const char* name :
       {"AXO_GetAudioDeviceSamplerate", "AXO_GetDiskReadMode", "AXO_GetResampleMode"}) {
    RecordingHost::missing = name;
    PluginInfo info = RecordingHost::Info();
    EXPECT_EQ(RunInputPluginEntry(nullptr, &info, &g_input, &g_tag), 0) << name;
    EXPECT_EQ(RecordingHost::asked.size(), 3u) << "all three are asked before refusing";
    EXPECT_TRUE(RecordingHost::registered.empty()) << name;
  }
  RecordingHost::missing.clear();
}

// A host that also takes the kinds of file a plug-in names.
struct FileTypeHost {
  static inline std::vector<std::pair<std::string, std::string>> named;
  static void Add(const char* description, const char* extensions) {
    named.emplace_back(description, extensions);
  }
  static HostFunction GetFunc(const char* name) {
    if (std::strcmp(name, "AXO_AddInputFileType") == 0) return reinterpret_cast<HostFunction>(Add);
    return RecordingHost::GetFunc(name);
  }
};

TEST(PluginEntry, NamesItsFileTypesOnceRegisteredWhenTheHostTakesThem) {
  const InputFileTypeName types[] = {{"WAV files", ".wav .wave"}, {"Opus files", ".opus"}};
  PluginInfo info = RecordingHost::Info();
  info.GetFunc = FileTypeHost::GetFunc;
  FileTypeHost::named.clear();
  ASSERT_EQ(RunInputPluginEntry(nullptr, &info, &g_input, &g_tag, types), 1);
  EXPECT_EQ(RecordingHost::registered.size(), 2u);
  EXPECT_EQ(FileTypeHost::named, (std::vector<std::pair<std::string, std::string>>{
                                     {"WAV files", ".wav .wave"}, {"Opus files", ".opus"}}));
  // A refusing entry names nothing; a host without the function still gets the registrations.
  info.version = 119;
  FileTypeHost::named.clear();
  EXPECT_EQ(RunInputPluginEntry(nullptr, &info, &g_input, &g_tag, types), 0);
  EXPECT_TRUE(FileTypeHost::named.empty());
  PluginInfo older = RecordingHost::Info();
  EXPECT_EQ(RunInputPluginEntry(nullptr, &older, &g_input, &g_tag, types), 1);
  EXPECT_EQ(RecordingHost::registered.size(), 2u);
}

// An input plug-in's creation functions, keeping what they were handed; the source throws.
struct RecordingPlugin {
  static inline std::string type;
  static inline std::vector<double> host_rates;
  static inline int loads = 0;
  static MediaSource* Unopened(const char* name) {
    type = name;
    return nullptr;
  }
  static MediaSource* Source(const char*, const HostServices& host) {
    host_rates.push_back(host.DeviceRate());
    throw std::bad_alloc();
  }
  static TagReader* Tags(const char*, const HostServices& host) {
    host_rates.push_back(host.DeviceRate());
    return nullptr;
  }
  static void AtLoad() { ++loads; }
};

TEST(PluginEntry, RegistersRecordsThatCallThePluginsFunctionsWithTheHost) {
  const InputFileTypeName types[] = {{"FLAC files", ".flac"}};
  const InputPlugin plugin{RecordingPlugin::Unopened, RecordingPlugin::Source,
                           RecordingPlugin::Tags, types, RecordingPlugin::AtLoad};
  PluginInfo info = RecordingHost::Info();
  info.GetFunc = FileTypeHost::GetFunc;
  FileTypeHost::named.clear();
  ASSERT_EQ(RunInputPluginEntry(nullptr, &info, plugin), 1);
  EXPECT_EQ(RecordingPlugin::loads, 1);
  EXPECT_EQ(FileTypeHost::named,
            (std::vector<std::pair<std::string, std::string>>{{"FLAC files", ".flac"}}));
  ASSERT_EQ(RecordingHost::registered.size(), 2u);
  ASSERT_EQ(RecordingHost::registered[0].first, "input");
  ASSERT_EQ(RecordingHost::registered[1].first, "tag");
  const auto* input = static_cast<const InputRegistration*>(RecordingHost::registered[0].second);
  const auto* tag = static_cast<const TagRegistration*>(RecordingHost::registered[1].second);

  EXPECT_EQ(input->CreateFromType("FLAC"), nullptr);
  EXPECT_EQ(RecordingPlugin::type, "FLAC");
  EXPECT_EQ(input->CreateFromFile("a.flac"), nullptr) << "what the plug-in throws ends there";
  EXPECT_EQ(tag->CreateTagReader("a.flac"), nullptr);
  EXPECT_EQ(RecordingPlugin::host_rates, (std::vector<double>{96000.0, 96000.0}));
}

}  // namespace
}  // namespace axo
