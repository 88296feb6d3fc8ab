#include "midi/mapping.h"

namespace axo::midi {
namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool PortMatches(std::string_view pattern, std::string_view port_name) {
  // Greedy glob: remember the last star and the name position it took over from.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < port_name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || Folded(pattern[p]) == Folded(port_name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

const Mapping* MappingForPort(const std::vector<Mapping>& mappings, std::string_view port_name) {
  const Mapping* catch_all = nullptr;
  for (const Mapping& mapping : mappings) {
    if (mapping.port == "*") {
      if (catch_all == nullptr) catch_all = &mapping;
    } else if (PortMatches(mapping.port, port_name)) {
      return &mapping;
    }
  }
  return catch_all;
}

}  // namespace axo::midi
