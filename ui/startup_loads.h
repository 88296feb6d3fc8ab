// The files named at start, loaded one after the other through the same load path as Ctrl+A (the
// file opens off the windows' thread): the next file's load starts only once the one before it
// has ended. The files that load fill F1, F2, ... in order; one that does not open (or whose load
// is cancelled) leaves its track to the next file, and only files past the twelfth that loaded
// are not loaded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/engine_port.h"

namespace axo::ui {

class StartupLoads {
 public:
  explicit StartupLoads(std::vector<std::string> files) : files_(std::move(files)) {}

  // Does nothing while a load is under way. Otherwise notes how the file it began ended (its
  // failure is the engine's next TakeLoadFailure) and begins the next file's load into the first
  // track no earlier file took; when the engine cannot load now, every file left is noted as not
  // loaded. After the last file F1 is made the current track and, when any file was not loaded,
  // the one box's text is returned, once.
  std::optional<std::string> Step(EnginePort& engine);
  // A load it began has not been looked at yet: its failure is for Step to take.
  bool AwaitsResult() const { return loading_.has_value(); }

 private:
  // How the load of `loading_` ended.
  void TakeResult(EnginePort& engine);

  std::vector<std::string> files_;
  size_t next_ = 0;
  int filled_ = 0;                      // tracks that took a file, F1 on
  std::optional<std::string> loading_;  // the file begun, until its result is taken
  bool finished_ = false;
  std::vector<std::string> failed_;    // each with why it did not load
  std::vector<std::string> left_out_;  // past F12
};

}  // namespace axo::ui
