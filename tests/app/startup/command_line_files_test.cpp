#include "app/command_line_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace axo {
namespace {

TEST(CommandLineFilesTest, PathsBecomeAbsoluteInOrderAndEmptyArgumentsGo) {
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(CommandLineFiles(
                {"b.mp3", "", "/music/a.flac", "sub dir/c #1.flac", "-odd.flac", "caf\xe9.mp3"}),
            (std::vector<std::string>{here + "/b.mp3", "/music/a.flac", here + "/sub dir/c #1.flac",
                                      here + "/-odd.flac", here + "/caf\xe9.mp3"}));
  EXPECT_TRUE(CommandLineFiles({}).empty());
}

}  // namespace
}  // namespace axo
