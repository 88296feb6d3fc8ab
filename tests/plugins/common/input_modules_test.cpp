// The three input modules as the host loads and frees them (the cache folder the MP3 module tidies
// at loading is a temporary one).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/support/fake_plugin_host.h"

namespace axo {
namespace {

// Each links the common runtime and with it libsoxr, whose caches and thread-local state live on
// after the host frees the module: unmapping the module from under them would crash the process
// later, at a thread's or the program's exit.
TEST(InputModules, StayMappedAfterTheHostFreesThem) {
  for (const char* path : {AXO_FLAC_PLUGIN, AXO_MP3_PLUGIN, AXO_SNDFILE_PLUGIN}) {
    {
      testing::FakePluginHost host;
      ASSERT_EQ(host.Load(path), 1) << path;
    }
    void* still_mapped = ::dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    EXPECT_NE(still_mapped, nullptr) << path;
    if (still_mapped != nullptr) ::dlclose(still_mapped);
  }
}

}  // namespace
}  // namespace axo
