#include "ui/local_file_url.h"

#include <QByteArray>
#include <filesystem>
#include <system_error>

namespace axo::ui {

QUrl LocalFileUrl(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute.front() != '/') {
    std::error_code error;
    absolute = std::filesystem::current_path(error).native() + "/" + absolute;
  }
  const QByteArray encoded = QByteArray::fromStdString(absolute).toPercentEncoding("/");
  return QUrl::fromEncoded("file://" + encoded, QUrl::StrictMode);
}

}  // namespace axo::ui
