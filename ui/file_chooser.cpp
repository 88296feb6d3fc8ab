#include "ui/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace axo::ui {

void SetUpMediaFileDialog(QFileDialog& dialog, int track_number) {
  dialog.setWindowTitle(QStringLiteral("Load file to track %1").arg(track_number));
  dialog.setDirectory(QDir::currentPath());
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Qt takes each pattern from the last parentheses and, with the details hidden, shows the rest.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters({QStringLiteral("All supported media files (*.flac *.mp3)"),
                         QStringLiteral("FLAC files (*.FLAC) (*.flac)"),
                         QStringLiteral("MPEG audio files (*.MP3) (*.mp3)"), QStringLiteral("All files (*.*) (*)")});
  dialog.selectNameFilter(dialog.nameFilters().front());
  dialog.setDefaultSuffix(QStringLiteral("mp3"));
}

std::string DialogFileChooser::ChooseMediaFile(QWidget* owner, int track_number) {
  const QString start = QDir::currentPath();
  QFileDialog dialog(owner);
  dialog.setAttribute(Qt::WA_WindowPropagation);  // the owner's colours
  SetUpMediaFileDialog(dialog, track_number);
  std::string chosen;
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    chosen = dialog.selectedFiles().front().toStdString();
  // The dialog leaves the process's directory where the user browsed unless asked to keep it.
  if (preserve_current_directory_) {
    QDir::setCurrent(start);
  } else if (!chosen.empty()) {
    QDir::setCurrent(QFileInfo(QString::fromStdString(chosen)).absolutePath());
  }
  return chosen;
}

}  // namespace axo::ui
