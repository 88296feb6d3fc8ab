#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

TEST(DynamicLibraryTest, OpensASystemLibraryAndFindsItsExports) {
  void* library = OpenLibrary("libm.so.6");
  ASSERT_NE(library, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(FindLibrarySymbol(library, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(FindLibrarySymbol(library, "no_such_symbol_in_libm"), nullptr);
  CloseLibrary(library);
}

TEST(DynamicLibraryTest, AFileThatIsNoLibraryFailsWithAReason) {
  fixtures::TempDir folder;
  fixtures::WriteTextFile(folder.File("fake.so"), "not an ELF file");
  std::string error;
  EXPECT_EQ(OpenLibrary(folder.File("fake.so"), &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(FindLibrarySymbol(nullptr, "cos"), nullptr);
  CloseLibrary(nullptr);  // harmless
}

}  // namespace
}  // namespace axo
