#include "ui/count_texts.h"

namespace axo::ui {

std::string GroupedNumber(int64_t number) {
  const bool negative = number < 0;
  // Through unsigned, so that the lowest int64_t negates without overflow.
  uint64_t rest = negative ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  std::string digits;
  for (int placed = 0; placed == 0 || rest > 0; ++placed) {
    if (placed > 0 && placed % 3 == 0) digits.insert(digits.begin(), ',');
    digits.insert(digits.begin(), static_cast<char>('0' + rest % 10));
    rest /= 10;
  }
  return negative ? "-" + digits : digits;
}

namespace {

std::string LimitNote(int64_t shown, const std::string& matched) {
  return GroupedNumber(shown) + " of " + matched + " \u2014 refine the search";
}

}  // namespace

std::string LimitNoteText(int64_t shown, int64_t matched) {
  return matched <= shown ? "" : LimitNote(shown, GroupedNumber(matched));
}

std::string CountingLimitNoteText(int64_t shown) { return LimitNote(shown, "\u2026"); }

std::string ScanCountText(int64_t files_read, int64_t folders_walked) {
  return GroupedNumber(files_read) + (files_read == 1 ? " file" : " files") + " read, " +
         GroupedNumber(folders_walked) + (folders_walked == 1 ? " folder" : " folders") + " walked";
}

}  // namespace axo::ui
