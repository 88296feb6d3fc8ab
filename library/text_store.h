// Texts kept end to end in one buffer. Tens of thousands of paths then cost a few allocations to
// keep and to let go, not one each: an update lets go of three such lists, made by three
// threads, and a free on another thread than the one that allocated costs several times more.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace axo::library {

class TextStore {
 public:
  // The index `text` is found at.
  size_t Add(std::string_view text) {
    spans_.emplace_back(text_.size(), text.size());
    text_.insert(text_.end(), text.begin(), text.end());
    return spans_.size() - 1;
  }

  // Valid until the next Add; moving the store keeps it valid.
  std::string_view operator[](size_t index) const {
    const auto [begin, size] = spans_[index];
    return {text_.data() + begin, size};
  }

  size_t size() const { return spans_.size(); }

 private:
  std::vector<char> text_;
  std::vector<std::pair<size_t, size_t>> spans_;  // where each text begins, and its size
};

}  // namespace axo::library
