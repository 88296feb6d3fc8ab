// A controller mapping: the ports it applies to and its rules, each from one MIDI message to a
// deck command (by the name `axo-tool session` gives it) or a continuous control, with an
// optional LED message that follows a deck's state. Read from and written to JSON files by
// mapping_file.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "midi/continuous_controls.h"

namespace axo::midi {

enum class RuleMessage { kNote, kControlChange, kPitchBend };

// How a jog wheel's CC says how far it turned.
enum class JogEncoding {
  kTwosComplement,  // 1..63 forward, 127..65 back (-1..-63)
  kOffset,          // 64 still, 65..127 forward, 63..0 back
};

// The deck states an LED can show.
enum class DeckState {
  kLoaded,
  kPlaying,
  kPaused,
  kCueSet,
  kCueHeld,
  kRepeat,
  kReverse,
  kHeadphones,
  kLooping,
  kSynced,
  kHotCueSet,  // of the LED's hot_cue
};

struct Led {
  DeckState state = DeckState::kPlaying;
  int hot_cue = 0;           // 1..8 for kHotCueSet
  std::vector<uint8_t> on;   // sent when the state begins
  std::vector<uint8_t> off;  // and when it ends
};

struct Rule {
  RuleMessage message = RuleMessage::kNote;
  int channel = 0;  // 1..16; 0 for any
  int number = 0;   // the note or controller (the MSB's for a 14-bit pair); unused for pitch bend
  int lsb = -1;     // the controller of a 14-bit pair's low 7 bits; -1 for a 7-bit control
  int deck = 0;     // 1..12; 0 for the current deck
  // A command: `command` on a note on or a CC of 64 and more, `release` (may be empty) on a note
  // off or a CC below 64.
  std::string command;
  std::string argument;  // for a command that takes one, as a session script writes it ("3")
  std::string release;
  // Or a continuous control.
  const ContinuousControl* control = nullptr;
  JogEncoding encoding = JogEncoding::kTwosComplement;
  bool takeover = false;      // soft-takeover: wait until the fader passes the deck's value
  double range = 0.08;        // a ratio control's reach either side of 1
  double jog_seconds = 0.01;  // a jog tick's move of a paused deck; a playing one is nudged
  bool has_led = false;
  Led led;
  std::string comment;
};

struct Mapping {
  std::string path;  // the file it came from
  std::string name;
  std::string port;  // the port name pattern: * and ? wildcards, ASCII case ignored
  // Where the LED messages go: an output port name pattern; empty for the output port named like
  // the input (an ALSA controller's two directions share one name).
  std::string output;
  std::vector<Rule> rules;
  std::string comment;
};

// Whether `port_name` matches the mapping's `pattern`.
bool PortMatches(std::string_view pattern, std::string_view port_name);

// The mapping for a port: the first of `mappings` (in their order) whose pattern matches it,
// those whose pattern is only "*" after all others; null when none does.
const Mapping* MappingForPort(const std::vector<Mapping>& mappings, std::string_view port_name);

}  // namespace axo::midi
