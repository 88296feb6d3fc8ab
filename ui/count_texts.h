// Counts as the library window and the scan dialog show them, digits grouped by thousands.
#pragma once

#include <cstdint>
#include <string>

namespace axo::ui {

// "5,780"; "-1,000" for a negative number.
std::string GroupedNumber(int64_t number);

// "300 of 5,780 — refine the search" when the list shows fewer rows than the query matched;
// "" when it shows them all (or the count is unknown, below 0).
std::string LimitNoteText(int64_t shown, int64_t matched);
// "300 of … — refine the search" while a full list's matches are being counted.
std::string CountingLimitNoteText(int64_t shown);

// "1,234 files read, 56 folders walked".
std::string ScanCountText(int64_t files_read, int64_t folders_walked);

}  // namespace axo::ui
