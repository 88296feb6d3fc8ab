// What the MIDI thread needs of the system's MIDI ports: their names, and connections to them.
// RtMidiBackend (rtmidi_backend.h) is the real one; tests give their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace axo::midi {

enum class MidiApi { kAlsa, kJack };

// "alsa" or "jack", as `axo-tool midi list` prints it.
std::string_view ApiName(MidiApi api);

struct PortName {
  std::string name;
  MidiApi api;
  bool operator==(const PortName&) const = default;
};

// Called on the port's own thread (for JACK its real-time thread) with one complete event; it
// must not block.
using EventCallback = void (*)(const uint8_t* bytes, size_t size, void* context);

// An open input: events reach the callback until it is destroyed, and none after.
class InputConnection {
 public:
  virtual ~InputConnection() = default;
};

class OutputConnection {
 public:
  virtual ~OutputConnection() = default;
  // False when the port refused the bytes (it went away).
  virtual bool Send(std::span<const uint8_t> bytes) = 0;
};

class PortBackend {
 public:
  virtual ~PortBackend() = default;
  // Ports that send to AXO, and ports AXO can send to; none of an API the system lacks.
  virtual std::vector<PortName> Inputs() = 0;
  virtual std::vector<PortName> Outputs() = 0;
  // Null with the reason in `error` when the port does not open.
  virtual std::unique_ptr<InputConnection> OpenInput(const PortName& port, EventCallback callback,
                                                     void* context, std::string* error) = 0;
  virtual std::unique_ptr<OutputConnection> OpenOutput(const PortName& port,
                                                       std::string* error) = 0;
};

}  // namespace axo::midi
