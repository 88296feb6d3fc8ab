#include "library/playlist_file.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "platform/text_file.h"
#include "platform/utf8_text.h"

namespace axo::library {
namespace {

constexpr std::string_view kExtInf = "#EXTINF:";
constexpr std::string_view kStarted = "#AXO-STARTED:";
constexpr std::string_view kFileUrl = "file://";
constexpr size_t kMaxListBytes = size_t{64} << 20;

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FileUrlOf(std::string_view path) {
  std::string url(kFileUrl);
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || c == '%' || c == '#' || byte >= 0x7F) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      url += escaped;
    } else {
      url += c;
    }
  }
  return url;
}

bool IsOtherUrl(std::string_view line) {
  const size_t scheme_end = line.find("://");
  return scheme_end != std::string_view::npos && scheme_end > 1 &&
         line.substr(0, scheme_end).find_first_of("/\\") == std::string_view::npos;
}

bool IsWindowsAbsolute(std::string_view line) {
  return line.size() >= 3 && line[1] == ':' && (line[2] == '\\' || line[2] == '/');
}

std::string PathOfLine(std::string_view line, const std::string& list_folder) {
  if (line.starts_with(kFileUrl)) {
    std::string_view rest = line.substr(kFileUrl.size());
    if (rest.starts_with("localhost/")) rest.remove_prefix(9);
    // A file of another host stays an URL, as written.
    return rest.starts_with('/') ? PercentDecoded(rest) : std::string(line);
  }
  if (line.front() == '/' || IsOtherUrl(line) || IsWindowsAbsolute(line)) return std::string(line);
  std::string relative(line);
  for (char& c : relative) c = c == '\\' ? '/' : c;
  return (std::filesystem::path(list_folder) / relative).lexically_normal().string();
}

// "#EXTINF:123 tvg-name=\"a,b\",Artist - Title": the seconds, then the title after the first comma
// outside quotes.
void ReadExtInf(std::string_view info, PlaylistEntry* entry) {
  double seconds = -1;
  const auto parsed = std::from_chars(info.data(), info.data() + info.size(), seconds);
  entry->seconds = parsed.ec == std::errc() && seconds >= 0 && seconds < 1e9 ? int(seconds) : -1;
  bool quoted = false;
  for (size_t i = 0; i < info.size(); ++i) {
    if (info[i] == '"') quoted = !quoted;
    if (info[i] == ',' && !quoted) {
      entry->title = std::string(Trimmed(info.substr(i + 1)));
      return;
    }
  }
}

// One line of the list without its line end.
void ReadLine(std::string_view line, const std::string& list_folder, PlaylistEntry* pending,
              std::vector<PlaylistEntry>* entries) {
  line = Trimmed(line);
  if (line.empty()) return;
  if (line.starts_with(kExtInf)) {
    ReadExtInf(line.substr(kExtInf.size()), pending);
  } else if (line.starts_with(kStarted)) {
    pending->started = std::string(Trimmed(line.substr(kStarted.size())));
  } else if (line.front() != '#') {
    pending->path = PathOfLine(line, list_folder);
    entries->push_back(std::move(*pending));
    *pending = PlaylistEntry{};
  }
}

// A title on one line of UTF-8: line ends become spaces, bytes that are no UTF-8 U+FFFD (one
// stray byte would make a reader take the whole file for Latin-1).
std::string OneLine(std::string_view text) {
  std::string line;
  for (std::string_view rest = Trimmed(text); !rest.empty();) {
    const Utf8Sequence sequence = NextUtf8Sequence(rest);
    if (!sequence.valid) {
      line += "\xEF\xBF\xBD";
    } else if (rest.front() == '\n' || rest.front() == '\r') {
      line += ' ';
    } else {
      line += rest.substr(0, sequence.bytes);
    }
    rest.remove_prefix(sequence.bytes);
  }
  return line;
}

}  // namespace

std::vector<PlaylistEntry> ParsePlaylist(std::string_view bytes, const std::string& list_folder) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::string text = IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
  std::vector<PlaylistEntry> entries;
  PlaylistEntry pending;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    ReadLine(std::string_view(text).substr(start, end - start), list_folder, &pending, &entries);
    start = end + 1;
  }
  return entries;
}

std::string FormatPlaylistEntry(const PlaylistEntry& entry) {
  std::string text = "#EXTINF:" + std::to_string(entry.seconds < 0 ? -1 : entry.seconds) + "," +
                     OneLine(entry.title) + "\n";
  if (!entry.started.empty()) text += std::string(kStarted) + OneLine(entry.started) + "\n";
  // Only an absolute path has a file URL; a stream's URL or a Windows path stays as it is.
  const bool plain = !entry.path.starts_with('/') ||
                     (entry.path.find_first_of("\r\n") == std::string::npos &&
                      Trimmed(entry.path) == entry.path && IsValidUtf8(entry.path));
  text += (plain ? OneLine(entry.path) : FileUrlOf(entry.path)) + "\n";
  return text;
}

std::string FormatPlaylist(const std::vector<PlaylistEntry>& entries) {
  std::string text = "#EXTM3U\n";
  for (const PlaylistEntry& entry : entries) text += FormatPlaylistEntry(entry);
  return text;
}

std::optional<std::vector<PlaylistEntry>> ReadPlaylistFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, nullptr, kMaxListBytes)) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return ParsePlaylist(bytes,
                       (error ? std::filesystem::path(path) : absolute).parent_path().string());
}

bool WritePlaylistFile(const std::string& path, const std::vector<PlaylistEntry>& entries) {
  return ReplaceFileAtomically(path, FormatPlaylist(entries));
}

}  // namespace axo::library
