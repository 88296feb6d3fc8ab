#include "plugin_host/input_file_types.h"

#include <gtest/gtest.h>

#include "plugin_host/plugin_host.h"

namespace axo {
namespace {

class InputFileTypesTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearInputFileTypes(); }
};

TEST_F(InputFileTypesTest, KindsAreKeptOnlyWhileAPluginEnters) {
  AddInputFileType("Early files", ".early");
  const std::string flac = "/ext/axo-flac.so", sndfile = "/ext/axo-sndfile.so";
  SetEnteringPlugin(&sndfile);
  AddInputFileType("WAV files", ".wav .WAVE .wav");
  AddInputFileType("aiff files", "  .aif   .aiff ");
  // Patterns, paths and bare words would widen the dialog's filters: dropped, and a kind left
  // without an extension is not kept.
  AddInputFileType("Odd files", "* .* wav .a*b .x/y .tar.gz . .ok");
  AddInputFileType("Nothing", "*");
  AddInputFileType(nullptr, ".x");
  AddInputFileType("Null", nullptr);
  SetEnteringPlugin(&flac);
  AddInputFileType("FLAC files", ".flac .WAV");
  SetEnteringPlugin(nullptr);
  AddInputFileType("Late files", ".late");

  const std::vector<InputFileType> types = InputFileTypes();
  ASSERT_EQ(types.size(), 4u);
  // Ordered by description, ASCII case ignored.
  EXPECT_EQ(types[0].description, "aiff files");
  EXPECT_EQ(types[0].extensions, (std::vector<std::string>{".aif", ".aiff"}));
  EXPECT_EQ(types[0].plugin_path, sndfile);
  EXPECT_EQ(types[1].description, "FLAC files");
  EXPECT_EQ(types[1].plugin_path, flac);
  EXPECT_EQ(types[2].description, "Odd files");
  EXPECT_EQ(types[2].extensions, (std::vector<std::string>{".ok"}));
  EXPECT_EQ(types[3].description, "WAV files");
  EXPECT_EQ(types[3].extensions, (std::vector<std::string>{".wav", ".WAVE"}));
  // Each extension once, however many kinds name it.
  EXPECT_EQ(InputFileExtensions(),
            (std::vector<std::string>{".aif", ".aiff", ".flac", ".WAV", ".ok", ".WAVE"}));

  ClearInputFileTypes();
  EXPECT_TRUE(InputFileTypes().empty());
}

}  // namespace
}  // namespace axo
