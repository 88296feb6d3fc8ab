#include "tools/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "tests/tools/png_reading.h"

namespace axo::tool {
namespace {

TEST(PngWriterTest, WritesArgbAsRgbaRows) {
  const std::string path = ::testing::TempDir() + "png_writer_test.png";
  // Two rows of three pixels with a stride of four; the fourth column must not appear.
  const std::vector<uint32_t> pixels = {0xFF333333, 0xFFFFFF80, 0x80102030, 0xDEADBEEF,
                                        0x00000000, 0xFFFF0000, 0xFF00FF00, 0xDEADBEEF};
  std::string error;
  ASSERT_TRUE(WritePng(path, pixels.data(), 3, 2, 4, &error)) << error;

  testing::RgbaImage image;
  ASSERT_TRUE(testing::ReadPng(path, &image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  const std::vector<uint8_t> expected = {0x33, 0x33, 0x33, 0xFF, 0xFF, 0xFF, 0x80, 0xFF,
                                         0x10, 0x20, 0x30, 0x80, 0x00, 0x00, 0x00, 0x00,
                                         0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF};
  EXPECT_EQ(image.rgba, expected);
  std::remove(path.c_str());
}

TEST(PngWriterTest, ReportsAnUnwritablePath) {
  const uint32_t pixel = 0xFF000000;
  std::string error;
  EXPECT_FALSE(WritePng(::testing::TempDir() + "no/such/folder/x.png", &pixel, 1, 1, 1, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WritePng(::testing::TempDir() + "empty.png", &pixel, 0, 1, 1, &error));
  EXPECT_FALSE(std::filesystem::exists(::testing::TempDir() + "empty.png"));
}

// A failed write says why and leaves what it wrote through alone: the device behind a link (and,
// for root, a device named directly) stays.
TEST(PngWriterTest, AFailedWriteReportsTheReasonAndKeepsWhatWasNotAFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string link = ::testing::TempDir() + "png_writer_full.png";
  std::filesystem::remove(link);
  std::filesystem::create_symlink("/dev/full", link);
  const std::vector<uint32_t> pixels(64 * 64, 0xFF336699);
  std::string error;
  EXPECT_FALSE(WritePng(link, pixels.data(), 64, 64, 64, &error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::filesystem::remove(link);
}

}  // namespace
}  // namespace axo::tool
