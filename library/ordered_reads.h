// Rows of a known list of files read by several workers and handed on in the list's order, on
// the calling thread.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/library_row.h"
#include "library/scan_services.h"

namespace axo::library {

struct ReadSettings {
  unsigned workers = 1;
  int priority_level = 0;  // of the workers
};

// Calls `take` with the index and the row (none for a file without one) of every path, in order,
// until a cancel; returns false when cancelled.
bool ReadRowsInOrder(const std::vector<std::string>& paths, const ReadSettings& settings,
                     const ScanServices& services, const std::atomic<bool>& cancel,
                     const std::function<void(size_t index, std::optional<LibraryRow> row)>& take);

}  // namespace axo::library
