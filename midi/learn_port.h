// What the MIDI learn window sees of the MIDI controllers, on the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "midi/controller_hub.h"
#include "midi/library_motion.h"
#include "midi/mapping.h"

namespace axo::midi {

class LearnPort {
 public:
  virtual ~LearnPort() = default;
  // The last messages received, oldest first.
  virtual std::vector<ReceivedMessage> Recent() = 0;
  // What the user should know: mapping files that were skipped and why, ports that did not open
  // or went away; oldest first.
  virtual std::vector<std::string> Notes() = 0;
  // Writes `rule` into the mapping file of `port` (learn.h) and has the MIDI thread use it. False
  // with the message when the file could not be written; `written` gets the file's path.
  virtual bool Learn(const std::string& port, const Rule& rule, std::string* written,
                     std::string* message) = 0;
  // The library's scroll and loads the controllers sent, for the main window's refresh to take.
  virtual LibraryMotion& Library() = 0;
};

}  // namespace axo::midi
