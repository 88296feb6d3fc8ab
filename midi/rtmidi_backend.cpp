#include "midi/rtmidi_backend.h"

#include <RtMidi.h>
#include <jack/jack.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <mutex>

namespace axo::midi {
namespace {

constexpr const char* kClientName = "AXO";

RtMidi::Api RtApi(MidiApi api) {
  return api == MidiApi::kJack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

// RtMidi and libjack report a missing server or device on stderr at every try; AXO says what it
// needs to itself.
void QuietRtMidi(RtMidiError::Type, const std::string&, void*) {}
void QuietJack(const char*) {}

void QuietenJackOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
  });
}

// Without the sequencer device ALSA's library would complain on stderr at every try.
bool HasSequencer() { return access("/dev/snd/seq", R_OK | W_OK) == 0; }

// RtMidi's constructors print their warnings (no JACK server) to std::cerr, before an error
// callback can be set; they see a stream that drops them.
class SilencedCerr {
 public:
  SilencedCerr() : kept_(std::cerr.rdbuf(nullptr)) {}
  ~SilencedCerr() { std::cerr.rdbuf(kept_); }

 private:
  std::streambuf* kept_;
};

template <typename Port>
std::unique_ptr<Port> NewClient(MidiApi api, std::string* error) {
  if (api == MidiApi::kJack) QuietenJackOnce();
  if (api == MidiApi::kAlsa && !HasSequencer()) {
    if (error != nullptr) *error = "no ALSA sequencer (/dev/snd/seq)";
    return nullptr;
  }
  try {
    const SilencedCerr silenced;
    auto port = std::make_unique<Port>(RtApi(api), kClientName);
    port->setErrorCallback(&QuietRtMidi, nullptr);
    return port;
  } catch (const std::exception& failure) {
    if (error != nullptr) *error = failure.what();
  }
  return nullptr;
}

template <typename Port>
void AddNames(Port* port, MidiApi api, std::vector<PortName>* names) {
  if (port == nullptr) return;
  try {
    const unsigned count = port->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      std::string name = port->getPortName(i);
      if (!name.empty()) names->push_back({std::move(name), api});
    }
  } catch (const std::exception&) {
  }
}

// Opens the port called `name` of `port`'s API; with the error callback set, RtMidi reports a
// failure by leaving the port closed.
template <typename Port>
bool OpenByName(Port& port, const std::string& name, const char* own_name, std::string* error) {
  try {
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      if (port.getPortName(i) != name) continue;
      port.openPort(i, own_name);
      if (port.isPortOpen()) return true;
      *error = "the port did not open";
      return false;
    }
    *error = "no such port";
  } catch (const std::exception& failure) {
    *error = failure.what();
  }
  return false;
}

template <typename Port>
void Close(Port& port) {
  try {
    port.closePort();
  } catch (const std::exception&) {
  }
}

class RtMidiInput : public InputConnection {
 public:
  RtMidiInput(std::unique_ptr<RtMidiIn> in, EventCallback callback, void* context)
      : in_(std::move(in)), callback_(callback), context_(context) {}
  ~RtMidiInput() override { Close(*in_); }

  bool Open(const std::string& name, std::string* error) {
    try {
      // Before the port opens, so that no event comes without a callback to take it.
      in_->setCallback(&RtMidiInput::Deliver, this);
    } catch (const std::exception& failure) {
      *error = failure.what();
      return false;
    }
    return OpenByName(*in_, name, "in", error);
  }

 private:
  static void Deliver(double, std::vector<unsigned char>* message, void* self) {
    auto* input = static_cast<RtMidiInput*>(self);
    if (message != nullptr && !message->empty()) {
      input->callback_(message->data(), message->size(), input->context_);
    }
  }

  std::unique_ptr<RtMidiIn> in_;
  EventCallback callback_;
  void* context_;
};

class RtMidiOutput : public OutputConnection {
 public:
  explicit RtMidiOutput(std::unique_ptr<RtMidiOut> out) : out_(std::move(out)) {}
  ~RtMidiOutput() override { Close(*out_); }

  bool Send(std::span<const uint8_t> bytes) override {
    try {
      out_->sendMessage(bytes.data(), bytes.size());
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

 private:
  std::unique_ptr<RtMidiOut> out_;
};

}  // namespace

RtMidiBackend::RtMidiBackend(std::initializer_list<MidiApi> apis)
    : RtMidiBackend(std::vector<MidiApi>(apis)) {}

RtMidiBackend::RtMidiBackend(const std::vector<MidiApi>& apis) {
  for (MidiApi api : apis) {
    listers_.push_back(
        {api, NewClient<RtMidiIn>(api, nullptr), NewClient<RtMidiOut>(api, nullptr)});
  }
}

RtMidiBackend::~RtMidiBackend() = default;

std::vector<PortName> RtMidiBackend::Inputs() {
  std::vector<PortName> names;
  for (Lister& lister : listers_) AddNames(lister.in.get(), lister.api, &names);
  return names;
}

std::vector<PortName> RtMidiBackend::Outputs() {
  std::vector<PortName> names;
  for (Lister& lister : listers_) AddNames(lister.out.get(), lister.api, &names);
  return names;
}

std::unique_ptr<InputConnection> RtMidiBackend::OpenInput(const PortName& port,
                                                          EventCallback callback, void* context,
                                                          std::string* error) {
  std::unique_ptr<RtMidiIn> in = NewClient<RtMidiIn>(port.api, error);
  if (in == nullptr) return nullptr;
  auto input = std::make_unique<RtMidiInput>(std::move(in), callback, context);
  if (!input->Open(port.name, error)) return nullptr;
  return input;
}

std::unique_ptr<OutputConnection> RtMidiBackend::OpenOutput(const PortName& port,
                                                            std::string* error) {
  std::unique_ptr<RtMidiOut> out = NewClient<RtMidiOut>(port.api, error);
  if (out == nullptr || !OpenByName(*out, port.name, "out", error)) return nullptr;
  return std::make_unique<RtMidiOutput>(std::move(out));
}

}  // namespace axo::midi
