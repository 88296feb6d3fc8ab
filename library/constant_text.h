// A text put together when compiled: a writer function runs once to count its characters and once
// to store them, so the result is a plain constant with its terminating zero.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace axo::library {

class TextWriter {
 public:
  // Null `out`: only counts.
  constexpr explicit TextWriter(char* out) : out_(out) {}

  constexpr void Add(std::string_view text) {
    for (char c : text) {
      if (out_) out_[size_] = c;
      ++size_;
    }
  }
  constexpr void AddNumber(int number) {
    if (number >= 10) AddNumber(number / 10);
    const char digit = static_cast<char>('0' + number % 10);
    Add({&digit, 1});
  }
  constexpr size_t size() const { return size_; }

 private:
  char* out_;
  size_t size_ = 0;
};

template <void (*kWrite)(TextWriter&)>
consteval auto ConstantText() {
  constexpr size_t kSize = [] {
    TextWriter counter(nullptr);
    kWrite(counter);
    return counter.size();
  }();
  std::array<char, kSize + 1> text{};
  TextWriter writer(text.data());
  kWrite(writer);
  return text;
}

}  // namespace axo::library
