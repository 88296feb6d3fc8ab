// The files named at start, loaded into F1, F2, ... one after the other through the same load path
// as Ctrl+A: the next file's load starts only once the one before it has ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/engine_port.h"

namespace axo::ui {

class StartupLoads {
 public:
  explicit StartupLoads(std::vector<std::string> files) : files_(std::move(files)) {}

  // Does nothing while a load is pending; otherwise starts the next file's load into its track (the
  // k-th file into Fk). A file that does not open is noted with its reason and the next one tried
  // at once. After the last
  // file F1 is made the current track and, when any file was not loaded, the one box's text is
  // returned, once.
  std::optional<std::string> Step(EnginePort& engine);

 private:
  std::vector<std::string> files_;
  size_t next_ = 0;
  bool finished_ = false;
  std::vector<std::string> failed_;    // each with why it did not open
  std::vector<std::string> left_out_;  // past F12
};

}  // namespace axo::ui
