#include "library/cell_texts.h"

#include <algorithm>
#include <cstdio>

namespace axo::library {
std::string TextCell(const ColumnValue& value, size_t) { return ValueOrEmpty<std::string>(value); }

std::string RowNumberCell(const ColumnValue&, size_t index) { return std::to_string(index + 1); }

std::string LengthCell(const ColumnValue& value, size_t) {
  return LengthText(ValueOrEmpty<double>(value));
}

std::string SampleRateCell(const ColumnValue& value, size_t) {
  return SampleRateText(ValueOrEmpty<double>(value));
}

std::string FileSizeCell(const ColumnValue& value, size_t) {
  return FileSizeText(ValueOrEmpty<int64_t>(value));
}

std::string BpmCell(const ColumnValue& value, size_t) {
  const double* bpm = std::get_if<double>(&value);
  if (bpm == nullptr || !(*bpm > 0)) return {};
  char text[400];
  std::snprintf(text, sizeof text, "%.1f", *bpm);
  return text;
}

std::string LengthText(double seconds) {
  // Not above 0 (NaN included) shows 0:00; the cap keeps the conversion defined.
  const long long whole = seconds > 0 ? static_cast<long long>(std::min(seconds, 1e15)) : 0;
  char text[48];
  std::snprintf(text, sizeof text, "%01lld:%02lld", whole / 60, whole % 60);
  return text;
}

std::string SampleRateText(double hertz) {
  char text[400];
  std::snprintf(text, sizeof text, "%.0f Hz", hertz);
  return text;
}

std::string FileSizeText(int64_t bytes) {
  char text[400];
  std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / 1024.0 / 1024.0);
  return text;
}

}  // namespace axo::library
