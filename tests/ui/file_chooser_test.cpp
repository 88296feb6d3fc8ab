#include "ui/file_chooser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

namespace axo::ui {
namespace {

TEST(MediaFileDialog, AsksForOneMediaFileForTheTrack) {
  QTemporaryDir start;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(start.path()));
  QFileDialog dialog;
  SetUpMediaFileDialog(
      dialog, 7,
      {{"FLAC files", {".flac"}, "axo-flac.so"}, {"MPEG audio files", {".mp3"}, "axo-mp3.so"}});
  QDir::setCurrent(before);
  EXPECT_EQ(dialog.windowTitle(), "Load file to track 7");
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog.directory().canonicalPath(), QDir(start.path()).canonicalPath());
  EXPECT_EQ(dialog.defaultSuffix(), "mp3");
  EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
  // The list shows the name before the last parentheses; the pattern is inside them.
  EXPECT_EQ(dialog.nameFilters().join('|').toStdString(),
            "All supported media files (*.flac *.mp3)|FLAC files (*.FLAC) (*.flac)|"
            "MPEG audio files (*.MP3) (*.mp3)|All files (*.*) (*)");
  EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "All supported media files");
}

// The filters follow what the plug-ins named: several extensions per kind, and without any kind
// only every file.
TEST(MediaFileDialog, FiltersFollowThePluginsKindsOfFile) {
  QFileDialog dialog;
  SetUpMediaFileDialog(dialog, 1,
                       {{"AIFF files", {".aif", ".AIFF"}, "axo-sndfile.so"},
                        {"Opus files", {".opus"}, "axo-sndfile.so"}});
  EXPECT_EQ(
      dialog.nameFilters().join('|').toStdString(),
      "All supported media files (*.aif *.aiff *.opus)|AIFF files (*.AIF *.AIFF) (*.aif *.aiff)|"
      "Opus files (*.OPUS) (*.opus)|All files (*.*) (*)");
  QFileDialog none;
  SetUpMediaFileDialog(none, 1, {});
  EXPECT_EQ(none.nameFilters().join('|').toStdString(), "All files (*.*) (*)");
}

}  // namespace
}  // namespace axo::ui
