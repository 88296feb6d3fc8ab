// Where a command writes what the user names with -o or --record: never onto one of the
// command's inputs or another of its outputs (the same file by device and inode, whatever the
// paths say), a file replaced only once its successor is complete, and only what this run made
// ever removed. A device or a pipe (/dev/null, a terminal) is written as it is and never removed.
#pragma once

#include <string>
#include <vector>

namespace axo::tool {

// "" when no path of `outputs` names one of `inputs` or another output; else why, naming both.
// One character device may take several outputs (/dev/null twice keeps nothing anyway).
std::string OutputConflict(const std::vector<std::string>& outputs,
                           const std::vector<std::string>& inputs);

// One output of a run. A regular file, new or not, is written under a temporary name beside it
// (beside the file a link points to, so the link stays a link) and takes its name at Keep;
// whatever is not kept is removed when the object goes.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes the place to write `path`. False, with the reason, for a folder or where no file can
  // be made.
  bool Begin(const std::string& path, std::string* error);
  // What the writer opens: the temporary file, or the device or pipe itself.
  const std::string& write_path() const { return write_path_; }
  // Gives the finished file its name (an existing file keeps its permission bits). False, with
  // the reason, when it cannot; the temporary is then removed.
  bool Keep(std::string* error);

 private:
  void Discard();

  std::string target_;      // the file that gets the result
  std::string write_path_;  // where the writer writes
  bool temporary_ = false;  // write_path_ is ours, made by Begin
};

}  // namespace axo::tool
