// Window positions and list-view settings: decimal integers in one section of a standard ini file.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace axo {

// Section and key names compare ASCII case-insensitively, as ini files are read elsewhere; white
// space around keys and values is ignored; lines this store does not understand (comments, other
// sections, other keys, text without "=") are kept as they are on every rewrite.
class IniStore {
 public:
  explicit IniStore(std::string path, std::string section = "axo");

  // The key's value, read the way profile integers are read: an optional leading minus sign and the
  // leading decimal digits, stopping at the first other character (no digits: 0; beyond the int
  // range: saturated). `default_value` when the file, the section or the key is missing.
  int ReadInt(std::string_view key, int default_value) const;

  // Stores `value` as "%d", creating the file and the section when missing. The file is rewritten
  // atomically (temporary file, then rename) at once, or when the outermost Batch ends. A file that
  // exists but cannot be read is left as it is: rewriting it would lose every line it holds.
  void WriteInt(std::string_view key, int value);

  // Groups the writes of one window into one rewrite; batches may nest.
  class Batch {
   public:
    explicit Batch(IniStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    IniStore& store_;
  };

  const std::string& path() const { return path_; }

 private:
  std::vector<std::string> LoadLines() const;
  void SaveLines() const;

  const std::string path_;
  const std::string section_;
  mutable std::mutex mutex_;
  int batch_depth_ = 0;
  bool dirty_ = false;
  // The file's lines while a batch is open.
  std::vector<std::string> batch_lines_;
  mutable bool ends_with_newline_ = true;  // of the file last read, kept on rewrite
  mutable bool readable_ = true;           // the file last read was read, or does not exist
};

// The profile-integer reading of `text` described at IniStore::ReadInt.
int ParseProfileInt(std::string_view text);

}  // namespace axo
