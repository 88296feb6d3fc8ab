// Ctrl+S on real file systems that refuse: a tmpfs of 16 KiB that is full, then the same tmpfs
// mounted read-only. Mounting needs root (CAP_SYS_ADMIN), so this check is not part of ctest; run
// build/tests/ui_preferences_mount_check by hand. Without the privilege every case is skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QTest>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "preferences/preferences.h"
#include "tests/fixtures/fixture_files.h"
#include "ui/preferences_window.h"

namespace axo::ui {
namespace {

using fixtures::ReadTextFile;
using fixtures::TempDir;
using fixtures::WriteTextFile;

constexpr const char* kOldText = "{\n  // the old preferences\n  \"ask_exit\": true\n}\n";

class MountedFolder {
 public:
  MountedFolder() {
    mounted_ = mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=16k") == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~MountedFolder() {
    if (mounted_) umount2(folder_.path().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const TempDir& folder() const { return folder_; }
  bool RemountReadOnly() {
    return mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k") == 0;
  }
  // Writes a filler file until the file system has no room left.
  void Fill() {
    std::ofstream filler(folder_.File("filler"), std::ios::binary);
    const std::string block(1024, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
  }

 private:
  TempDir folder_;
  bool mounted_ = false;
  std::string why_;
};

class PreferencesMountCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!mount_.mounted())
      GTEST_SKIP() << "cannot mount a tmpfs here (" << mount_.why() << "); run as root";
    ASSERT_TRUE(WriteTextFile(mount_.folder().File("preferences.txt"), kOldText));
    PreferencesEditorSettings settings;
    settings.user_file = mount_.folder().File("preferences.txt");
    settings.default_file = mount_.folder().File("preferences-default.txt");
    settings.validate = ValidatePreferencesText;
    window_ = std::make_unique<PreferencesWindow>(nullptr, ini_, settings, nullptr);
    // More than the file system has room for.
    window_->right_pane()->editor()->insertPlainText("// " + QString(20000, 'x') + "\n");
  }
  QString SaveAndStatus() {
    QTest::keyClick(window_->right_pane()->editor(), Qt::Key_S, Qt::ControlModifier);
    return window_->right_pane()->status();
  }

  MountedFolder mount_;
  TempDir ini_folder_;
  IniStore ini_{ini_folder_.File("axo.ini")};
  std::unique_ptr<PreferencesWindow> window_;
};

TEST_F(PreferencesMountCheck, AFullTmpfsKeepsTheOldBytes) {
  mount_.Fill();
  EXPECT_TRUE(SaveAndStatus().startsWith("Not saved (No space left on device)"))
      << SaveAndStatus().toStdString();
  EXPECT_EQ(ReadTextFile(mount_.folder().File("preferences.txt")), kOldText);
}

TEST_F(PreferencesMountCheck, AReadOnlyTmpfsKeepsTheOldBytes) {
  ASSERT_TRUE(mount_.RemountReadOnly());
  EXPECT_TRUE(SaveAndStatus().startsWith("Not saved (Read-only file system)"))
      << SaveAndStatus().toStdString();
  EXPECT_EQ(ReadTextFile(mount_.folder().File("preferences.txt")), kOldText);
}

}  // namespace
}  // namespace axo::ui
