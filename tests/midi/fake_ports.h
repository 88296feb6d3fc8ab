// MIDI ports a test adds and removes, and sends events through from a thread of its own, as a
// port's thread would.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/port_backend.h"

namespace axo::midi {

class FakePorts : public PortBackend {
 public:
  void Add(const std::string& name) {
    std::lock_guard lock(lock_);
    ports_.push_back({name, MidiApi::kAlsa});
  }
  void Remove(const std::string& name) {
    std::lock_guard lock(lock_);
    std::erase(ports_, PortName{name, MidiApi::kAlsa});
  }
  // Hands the event to the open input of `name`; false when none is open.
  bool Send(const std::string& name, std::vector<uint8_t> bytes) {
    std::lock_guard lock(lock_);
    for (const Open* open : open_) {
      if (open->name != name) continue;
      open->callback(bytes.data(), bytes.size(), open->context);
      return true;
    }
    return false;
  }
  // The messages sent to the output of `name`.
  std::vector<std::vector<uint8_t>> Sent(const std::string& name) {
    std::lock_guard lock(lock_);
    std::vector<std::vector<uint8_t>> sent;
    for (const auto& [port, bytes] : sent_) {
      if (port == name) sent.push_back(bytes);
    }
    return sent;
  }
  int open_count() {
    std::lock_guard lock(lock_);
    return static_cast<int>(open_.size());
  }

  std::vector<PortName> Inputs() override {
    std::lock_guard lock(lock_);
    return ports_;
  }
  std::vector<PortName> Outputs() override { return Inputs(); }
  std::unique_ptr<InputConnection> OpenInput(const PortName& port, EventCallback callback,
                                             void* context, std::string* error) override {
    std::lock_guard lock(lock_);
    return std::make_unique<Open>(*this, port.name, callback, context);
  }
  std::unique_ptr<OutputConnection> OpenOutput(const PortName& port, std::string*) override {
    return std::make_unique<Output>(*this, port.name);
  }

 private:
  struct Open : InputConnection {
    Open(FakePorts& ports, std::string port, EventCallback call, void* with)
        : owner(ports), name(std::move(port)), callback(call), context(with) {
      owner.open_.push_back(this);
    }
    ~Open() override {
      std::lock_guard lock(owner.lock_);
      std::erase(owner.open_, this);
    }
    FakePorts& owner;
    std::string name;
    EventCallback callback;
    void* context;
  };
  struct Output : OutputConnection {
    Output(FakePorts& ports, std::string port) : owner(ports), name(std::move(port)) {}
    bool Send(std::span<const uint8_t> bytes) override {
      std::lock_guard lock(owner.lock_);
      owner.sent_.emplace_back(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
      return true;
    }
    FakePorts& owner;
    std::string name;
  };

  std::mutex lock_;
  std::vector<PortName> ports_;
  std::vector<Open*> open_;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> sent_;
};

}  // namespace axo::midi
