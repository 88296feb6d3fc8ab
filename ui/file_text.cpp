#include "ui/file_text.h"

#include "platform/text_file.h"
#include "platform/utf8_text.h"

namespace axo::ui {
namespace {

// A carriage return inside a line would end the line in the text view; it is shown as a symbol.
const QChar kCarriageReturnSymbol(0x240D);

QString ShownLine(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
  QString shown = DecodeText(bytes);
  shown.replace(QChar('\r'), kCarriageReturnSymbol);
  return shown;
}

std::string ReadShownFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, nullptr, kMaxShownFile)) bytes.clear();
  return bytes;
}

}  // namespace

QString DecodeText(std::string_view bytes) {
  if (IsValidUtf8(bytes))
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString ReadFileText(const std::string& path) { return DecodeText(ReadShownFile(path)); }

FileLines::FileLines(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    bytes_.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  for (size_t i = 0; i < bytes_.size(); ++i) {
    shown_.append(ShownLine(bytes_[i]));
    first_with_text_.try_emplace(shown_.back(), i);
  }
}

FileLines FileLines::ReadFile(const std::string& path) { return FileLines(ReadShownFile(path)); }

std::vector<std::string> FileLines::BytesOf(const QStringList& lines) const {
  std::vector<std::string> bytes;
  bytes.reserve(static_cast<size_t>(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (i < shown_.size() && shown_[i] == line) {
      bytes.push_back(bytes_[static_cast<size_t>(i)]);
    } else if (auto same = first_with_text_.find(line); same != first_with_text_.end()) {
      bytes.push_back(bytes_[same->second]);
    } else {
      bytes.push_back(line.toStdString());
    }
  }
  return bytes;
}

}  // namespace axo::ui
