// What the progress display reads while a scan runs: the status text, the name of the file being
// inserted and two counts. A small lock of its own, never the scanner's, which a scan holds
// throughout.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace axo::library {

inline constexpr const char* kStatusReading = "Reading metadata...";
inline constexpr const char* kStatusSaving = "Saving to database...";
inline constexpr const char* kStatusAbort = "Abort";
inline constexpr const char* kStatusDone = "Done";
inline constexpr const char* kStatusFailed = "Not saved";

struct ScanProgress {
  std::string status;
  std::string file_name;
  size_t folders_walked = 0;  // folders the walk has entered so far
  size_t files_found = 0;     // matching files the walk has listed so far
  size_t files_handled = 0;   // of those, files the inserter is past (row or not)
  size_t rows_inserted = 0;
};

class ScanStatus {
 public:
  ScanProgress Snapshot() const;
  void Begin();  // the status for a new pass, counts at 0
  void SetStatus(const char* status);
  void SetFileName(std::string name);
  void FolderWalked();
  void FileFound();
  void FileHandled(bool inserted);

 private:
  mutable std::mutex mutex_;
  ScanProgress progress_;
};

}  // namespace axo::library
