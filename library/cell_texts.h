// The texts of the library list's cells: one function per way of showing a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "library/column_value.h"

namespace axo::library {

// The text of a cell showing `value` in the row at list index `index` (0-based).
using CellTextFunction = std::string (*)(const ColumnValue& value, size_t index);

std::string TextCell(const ColumnValue& value, size_t index);        // the text as stored
std::string RowNumberCell(const ColumnValue& value, size_t index);   // "8" at index 7
std::string LengthCell(const ColumnValue& value, size_t index);      // LengthText
std::string SampleRateCell(const ColumnValue& value, size_t index);  // SampleRateText
std::string FileSizeCell(const ColumnValue& value, size_t index);    // FileSizeText
std::string BpmCell(const ColumnValue& value, size_t index);         // "123.7"; "" for none

std::string LengthText(double seconds);    // "1:15"
std::string SampleRateText(double hertz);  // "44100 Hz"
std::string FileSizeText(int64_t bytes);   // "5.50 MB"

}  // namespace axo::library
