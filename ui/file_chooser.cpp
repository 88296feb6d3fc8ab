#include "ui/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace axo::ui {

namespace {

// "*.flac *.mp3" from the extensions, in upper case when asked.
QString Patterns(const std::vector<std::string>& extensions, bool upper) {
  QStringList patterns;
  for (const std::string& extension : extensions) {
    const QString text = QStringLiteral("*") + QString::fromStdString(extension);
    patterns << (upper ? text.toUpper() : text.toLower());
  }
  return patterns.join(' ');
}

// "All supported media files (*.flac *.mp3)", then "FLAC files (*.FLAC) (*.flac)" per kind, then
// every file. Qt takes each pattern from the last parentheses and, with the details hidden,
// shows the rest.
QStringList NameFilters(const std::vector<InputFileType>& types) {
  QStringList filters;
  std::vector<std::string> all;
  for (const InputFileType& type : types)
    all.insert(all.end(), type.extensions.begin(), type.extensions.end());
  if (!all.empty())
    filters << QStringLiteral("All supported media files (%1)").arg(Patterns(all, false));
  for (const InputFileType& type : types) {
    filters << QStringLiteral("%1 (%2) (%3)")
                   .arg(QString::fromStdString(type.description), Patterns(type.extensions, true),
                        Patterns(type.extensions, false));
  }
  filters << QStringLiteral("All files (*.*) (*)");
  return filters;
}

}  // namespace

void SetUpMediaFileDialog(QFileDialog& dialog, int track_number,
                          const std::vector<InputFileType>& types) {
  dialog.setWindowTitle(QStringLiteral("Load file to track %1").arg(track_number));
  dialog.setDirectory(QDir::currentPath());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(NameFilters(types));
  dialog.selectNameFilter(dialog.nameFilters().front());
  dialog.setDefaultSuffix(QStringLiteral("mp3"));
}

std::string DialogFileChooser::ChooseMediaFile(QWidget* owner, int track_number) {
  const QString start = QDir::currentPath();
  QFileDialog dialog(owner);
  dialog.setAttribute(Qt::WA_WindowPropagation);  // the owner's colours
  SetUpMediaFileDialog(dialog, track_number, types_);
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
