// The open-file dialog behind one small interface, so tests can answer it with a path.
#pragma once

#include <string>

class QFileDialog;
class QWidget;

namespace axo::ui {

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen path for track `track_number`, or "" when the user cancelled.
  virtual std::string ChooseMediaFile(QWidget* owner, int track_number) = 0;
};

// Sets `dialog` up for loading into track `track_number`: its title, one existing file, the media
// types (the supported ones selected), "mp3" as default extension, the current directory.
void SetUpMediaFileDialog(QFileDialog& dialog, int track_number);

// The desktop's open-file dialog: one file, media types first, starting in the current directory.
class DialogFileChooser : public FileChooser {
 public:
  explicit DialogFileChooser(bool preserve_current_directory)
      : preserve_current_directory_(preserve_current_directory) {}
  std::string ChooseMediaFile(QWidget* owner, int track_number) override;

 private:
  bool preserve_current_directory_;
};

}  // namespace axo::ui
