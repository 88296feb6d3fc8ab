#include "midi/mapping_file.h"

#include <cJSON.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "midi/mapping_json.h"
#include "midi/midi_message.h"
#include "platform/text_file.h"

namespace axo::midi {
namespace {

// Far beyond any controller's rules; a bigger file is not a mapping.
constexpr size_t kMaxFileBytes = 1 << 20;

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

}  // namespace

bool ParseMapping(std::string_view text, const CommandCheck& check, Mapping* mapping,
                  std::string* reason) {
  JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()), &cJSON_Delete);
  if (root == nullptr) {
    *reason =
        "not JSON (near byte " +
        std::to_string(cJSON_GetErrorPtr() != nullptr ? cJSON_GetErrorPtr() - text.data() : 0) +
        ")";
    return false;
  }
  return MappingFromJson(root.get(), check, mapping, reason);
}

bool ReadMappingFile(const std::string& path, const CommandCheck& check, Mapping* mapping,
                     std::string* message) {
  std::string text;
  std::string reason;
  if (!ReadWholeFile(path, &text, nullptr, kMaxFileBytes)) {
    reason = UnreadableReason(path);
    if (reason.empty()) reason = "larger than 1 MB";
  } else if (ParseMapping(text, check, mapping, &reason)) {
    mapping->path = path;
    return true;
  }
  *message = path + ": " + reason;
  return false;
}

std::vector<Mapping> ReadMappingFolder(const std::string& folder, const CommandCheck& check,
                                       std::vector<std::string>* messages) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<Mapping> mappings;
  for (const std::string& path : paths) {
    Mapping mapping;
    std::string message;
    if (ReadMappingFile(path, check, &mapping, &message)) {
      mappings.push_back(std::move(mapping));
    } else {
      messages->push_back(message);
    }
  }
  return mappings;
}

std::string MappingText(const Mapping& mapping) {
  JsonPtr root(MappingToJson(mapping), &cJSON_Delete);
  std::unique_ptr<char, decltype(&cJSON_free)> printed(cJSON_Print(root.get()), &cJSON_free);
  return printed != nullptr ? std::string(printed.get()) + "\n" : std::string();
}

bool WriteMappingFile(const Mapping& mapping, std::string* message) {
  int error = 0;
  if (ReplaceFileAtomically(mapping.path, MappingText(mapping), &error)) return true;
  *message = mapping.path + ": " + std::strerror(error);
  return false;
}

}  // namespace axo::midi
