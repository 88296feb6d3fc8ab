// The tests' JACK MIDI client (tests/midi/jack_midi_client.cpp) as a child process: lines of hex
// bytes to its stdin go out of its port "out", what reaches its port "in" comes back as lines.
#pragma once

#include <sys/types.h>

#include <string>

namespace axo::testing {

class MidiClientProcess {
 public:
  // Runs the client program `path` as the JACK client `name` of the default server.
  MidiClientProcess(const std::string& path, const std::string& name);
  ~MidiClientProcess();  // closes its input, which ends it, and waits for it
  MidiClientProcess(const MidiClientProcess&) = delete;
  MidiClientProcess& operator=(const MidiClientProcess&) = delete;

  // False when the line could not be written (the client is gone).
  bool Send(const std::string& hex);
  // The next line the client printed; "" after 10 s without one, or once it ended.
  std::string NextLine();

 private:
  pid_t pid_ = 0;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace axo::testing
