// Text files shown in AXO's windows: decoded for display, and for the editable preferences file
// turned back into bytes so that the lines the user did not touch keep their exact bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace axo::ui {

// Larger files are shown empty: these are small text files, and a huge one would only stall the
// window.
constexpr size_t kMaxShownFile = 16u << 20;

// The bytes as UTF-8, or as Latin-1 when they are not valid UTF-8.
QString DecodeText(std::string_view bytes);

// The whole file decoded by DecodeText; empty when it is missing, unreadable or too large.
QString ReadFileText(const std::string& path);

// A file's lines as read, and their display forms. A line is the bytes before a "\n"; a carriage
// return before it stays part of the line's bytes but is not shown.
class FileLines {
 public:
  FileLines() = default;
  explicit FileLines(std::string_view bytes);
  static FileLines ReadFile(
      const std::string& path);  // empty when missing, unreadable or too large

  const QStringList& shown() const { return shown_; }

  // The bytes of each displayed line: a line as it was read keeps its original bytes (at its old
  // place first, else the first line read that looks the same); any other line is UTF-8.
  std::vector<std::string> BytesOf(const QStringList& lines) const;

 private:
  std::vector<std::string> bytes_;
  QStringList shown_;
  std::unordered_map<QString, size_t> first_with_text_;
};

}  // namespace axo::ui
