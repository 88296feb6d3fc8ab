// A test with its own temporary folder to write fixture files into.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/mp3/mp3_fixture.h"

namespace axo::mp3::testing {

class FileTest : public ::testing::Test {
 protected:
  // Writes `bytes` as `name` in the folder and returns the path.
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(fixtures::WriteFileBytes(path, bytes));
    return path;
  }
  fixtures::TempDir dir_;
};

}  // namespace axo::mp3::testing
