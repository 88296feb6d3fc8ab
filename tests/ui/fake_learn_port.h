// The MIDI controllers as the windows see them, with messages a test hands in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "midi/learn_port.h"
#include "midi/midi_message.h"

namespace axo::ui::testing {

// Messages a test hands in, and the rules the window learns.
class FakeLearnPort : public midi::LearnPort {
 public:
  void Receive(const char* port, const char* hex) {
    received_.push_back({++sequence_, port, *midi::ParseMessage(*midi::ParseHexBytes(hex)), false});
  }
  std::vector<midi::ReceivedMessage> Recent() override { return received_; }
  std::vector<std::string> Notes() override { return notes; }
  midi::LibraryMotion& Library() override { return library; }
  bool Learn(const std::string& port, const midi::Rule& rule, std::string* written,
             std::string* message) override {
    learned.push_back({port, rule});
    *written = "/data/controllers/pad.json";
    if (!fail_with.empty()) *message = fail_with;
    return fail_with.empty();
  }

  std::vector<std::string> notes;
  std::string fail_with;
  std::vector<std::pair<std::string, midi::Rule>> learned;
  midi::LibraryMotion library;

 private:
  uint64_t sequence_ = 0;
  std::vector<midi::ReceivedMessage> received_;
};

}  // namespace axo::ui::testing
