#include "platform/ini_store.h"

#include <climits>
#include <cstdint>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/text_file.h"

namespace axo {
namespace {

std::string_view Trim(std::string_view text) {
  const char* spaces = " \t\r\n";
  size_t first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(spaces);
  return text.substr(first, last - first + 1);
}

// The name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return std::nullopt;
  size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

// Where a key lives in the lines: the index of its line, or where a new line for it goes.
struct KeyPosition {
  bool section_found = false;
  bool key_found = false;
  size_t index = 0;  // the key's line, or the line after the section's last non-blank line
};

KeyPosition FindKey(const std::vector<std::string>& lines, std::string_view section,
                    std::string_view key) {
  KeyPosition position;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<std::string_view> name = SectionName(lines[i])) {
      if (position.section_found && inside) return position;  // the first matching section only
      inside = EqualsIgnoringAsciiCase(*name, section);
      if (inside) {
        position.section_found = true;
        position.index = i + 1;
      }
      continue;
    }
    if (!inside) continue;
    if (!Trim(lines[i]).empty()) position.index = i + 1;
    std::optional<KeyLine> entry = ParseKeyLine(lines[i]);
    if (entry && EqualsIgnoringAsciiCase(entry->key, key)) {
      position.key_found = true;
      position.index = i;
      return position;
    }
  }
  return position;
}

std::vector<std::string> SplitLines(const std::string& text, bool* ends_with_newline) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  *ends_with_newline = text.empty() || text.back() == '\n';
  return lines;
}

}  // namespace

int ParseProfileInt(std::string_view text) {
  text = Trim(text);
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (value <= static_cast<int64_t>(INT_MAX) + 1) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

IniStore::IniStore(std::string path, std::string section)
    : path_(std::move(path)), section_(std::move(section)) {}

std::vector<std::string> IniStore::LoadLines() const {
  if (batch_depth_ > 0) return batch_lines_;
  std::string text;
  bool missing = false;
  readable_ = ReadWholeFile(path_, &text, &missing) || missing;
  bool ends_with_newline = true;
  std::vector<std::string> lines = SplitLines(text, &ends_with_newline);
  ends_with_newline_ = ends_with_newline;
  return lines;
}

void IniStore::SaveLines() const {
  std::string text;
  const std::vector<std::string>& lines = batch_lines_;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || ends_with_newline_) text += '\n';
  }
  ReplaceFileAtomically(path_, text);
}

int IniStore::ReadInt(std::string_view key, int default_value) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines = LoadLines();
  KeyPosition position = FindKey(lines, section_, key);
  if (!position.key_found) return default_value;
  return ParseProfileInt(ParseKeyLine(lines[position.index])->value);
}

void IniStore::WriteInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  if (batch_depth_ == 0) batch_lines_ = LoadLines();
  if (!readable_) {
    if (batch_depth_ == 0) batch_lines_.clear();
    return;
  }
  std::vector<std::string>& lines = batch_lines_;
  std::string line = std::string(key) + "=" + std::to_string(value);
  // A file written with CRLF line ends keeps them.
  if (!lines.empty() && !lines.front().empty() && lines.front().back() == '\r') line += '\r';
  std::string section_line = "[" + section_ + "]" + (line.back() == '\r' ? "\r" : "");
  KeyPosition position = FindKey(lines, section_, key);
  if (position.key_found) {
    lines[position.index] = line;
  } else if (position.section_found) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(position.index), line);
  } else {
    lines.push_back(section_line);
    lines.push_back(line);
    ends_with_newline_ = true;
  }
  dirty_ = true;
  if (batch_depth_ == 0) {
    SaveLines();
    dirty_ = false;
    batch_lines_.clear();
  }
}

IniStore::Batch::Batch(IniStore& store) : store_(store) {
  std::lock_guard lock(store_.mutex_);
  if (store_.batch_depth_ == 0) store_.batch_lines_ = store_.LoadLines();
  ++store_.batch_depth_;
}

IniStore::Batch::~Batch() {
  std::lock_guard lock(store_.mutex_);
  if (--store_.batch_depth_ > 0) return;
  if (store_.dirty_) store_.SaveLines();
  store_.dirty_ = false;
  store_.batch_lines_.clear();
}

}  // namespace axo
