// The system's MIDI ports through RtMidi, the one place that calls it: the ALSA sequencer and, when
// asked, JACK. RtMidi's exceptions and warnings end here.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "midi/port_backend.h"

class RtMidiIn;
class RtMidiOut;

namespace axo::midi {

class RtMidiBackend : public PortBackend {
 public:
  // The APIs whose ports it offers, in this order.
  explicit RtMidiBackend(std::initializer_list<MidiApi> apis);
  explicit RtMidiBackend(const std::vector<MidiApi>& apis);
  ~RtMidiBackend() override;

  std::vector<PortName> Inputs() override;
  std::vector<PortName> Outputs() override;
  std::unique_ptr<InputConnection> OpenInput(const PortName& port, EventCallback callback,
                                             void* context, std::string* error) override;
  std::unique_ptr<OutputConnection> OpenOutput(const PortName& port, std::string* error) override;

 private:
  // A client of one API kept for listing: without that API (no sequencer device, no JACK server)
  // it lists nothing.
  struct Lister {
    MidiApi api;
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
  };

  std::vector<Lister> listers_;
};

}  // namespace axo::midi
