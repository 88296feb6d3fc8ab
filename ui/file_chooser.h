// The open-file dialog behind one small interface, so tests can answer it with a path.
#pragma once

#include <string>
#include <vector>

#include "plugin_host/input_file_type.h"

class QFileDialog;
class QWidget;

namespace axo::ui {

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen path for track `track_number`, or "" when the user cancelled.
  virtual std::string ChooseMediaFile(QWidget* owner, int track_number) = 0;
};

// Sets `dialog` up for loading into track `track_number`: its title, one existing file, the kinds
// of file the input plug-ins open (all of them together first, and selected), every file last,
// "mp3" as default extension, the current directory.
void SetUpMediaFileDialog(QFileDialog& dialog, int track_number,
                          const std::vector<InputFileType>& types);

// The desktop's open-file dialog: one file, media types first, starting in the current directory.
class DialogFileChooser : public FileChooser {
 public:
  DialogFileChooser(bool preserve_current_directory, std::vector<InputFileType> types)
      : preserve_current_directory_(preserve_current_directory), types_(std::move(types)) {}
  std::string ChooseMediaFile(QWidget* owner, int track_number) override;

 private:
  bool preserve_current_directory_;
  std::vector<InputFileType> types_;
};

}  // namespace axo::ui
