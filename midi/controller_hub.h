// The MIDI thread: it opens the enabled input ports as they appear (looking every
// `rescan_interval`, so a controller plugged in while AXO runs is picked up), drops those that
// vanish with a note, turns each port's events into actions by its mapping and hands them to the
// sink, and sends the LED messages that follow the decks.
//
// Events cross from the ports' own threads (JACK's real-time one included) through one fixed
// ring per port: the port's thread only copies the event in and signals, never waits; when a
// flood fills the ring, the events that do not fit are counted and dropped, so memory stays as
// it is. Everything else runs on the MIDI thread; the sink's commands may wait for a render pass,
// never for the mixing callback.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/led_outputs.h"
#include "midi/mapping.h"
#include "midi/port_backend.h"
#include "midi/translator.h"
#include "platform/wake_signal.h"

namespace axo::midi {

// Where the actions go, on the MIDI thread.
class ActionSink : public DeckValues {
 public:
  virtual int CurrentDeck() = 0;
  virtual void Apply(const Action& action) = 0;
  // Whether the state `led` shows holds on `deck` now.
  virtual bool State(const Led& led, int deck) = 0;
};

struct HubSettings {
  std::vector<std::string> inputs;  // port name patterns (mapping.h's PortMatches) to open
  std::vector<Mapping> mappings;
  std::chrono::milliseconds rescan_interval{500};
  std::chrono::milliseconds led_interval{20};
  size_t ring_capacity = 4096;  // events per port: four seconds of a busy controller
  // The MIDI thread's priority level (platform/thread_priority.h), and real-time wake-ups where
  // the system allows them: a controller's press should not wait behind the desktop's threads.
  int priority_level = 15;
  // A message whose command took longer than this from its arrival is counted late.
  std::chrono::nanoseconds latency_budget = std::chrono::milliseconds(2);
};

// A message as it arrived, for the learn window.
struct ReceivedMessage {
  uint64_t sequence = 0;  // counts every message received, from 1
  std::string port;
  Message message;
  bool mapped = false;
};

struct HubStats {
  uint64_t received = 0;       // events taken from the rings
  uint64_t dropped = 0;        // events a full ring refused
  int64_t max_latency_ns = 0;  // from arrival to the sink's Apply returning
  int64_t total_latency_ns = 0;
  uint64_t late = 0;  // messages over the latency budget
  int open_inputs = 0;
};

class ControllerHub {
 public:
  // Called on the MIDI thread with a sentence for the user ("MIDI input X went away").
  using NoteSink = std::function<void(const std::string& note)>;

  // `backend` and `sink` must outlive the hub.
  ControllerHub(PortBackend& backend, HubSettings settings, ActionSink& sink, NoteSink notes);
  ~ControllerHub();  // stops the thread, closing every port
  ControllerHub(const ControllerHub&) = delete;
  ControllerHub& operator=(const ControllerHub&) = delete;

  void Start();
  void Stop();

  // Any thread. The last messages received, oldest first, at most kRecentCount.
  static constexpr size_t kRecentCount = 16;
  std::vector<ReceivedMessage> Recent() const;
  HubStats Stats() const;
  // The mappings the MIDI thread uses from its next wake-up on (the learn window wrote one).
  void ReplaceMappings(std::vector<Mapping> mappings);

 private:
  struct Event {
    uint8_t bytes[3];
    uint8_t size;
    int64_t arrival_ns;
  };
  struct Input;

  static void OnEvent(const uint8_t* bytes, size_t size, void* input);
  void Run();
  void Drain(Input& input);
  void Rescan();
  void Open(const PortName& port, const std::vector<PortName>& outputs);
  void AttachMapping(Input& input, const std::vector<PortName>& outputs);
  void TakeNewMappings();
  void UpdateLeds();
  bool Wanted(const PortName& port) const;
  void Record(const Input& input, const Message& message, bool mapped);

  PortBackend& backend_;
  HubSettings settings_;
  ActionSink& sink_;
  NoteSink notes_;

  WakeSignal wake_;
  std::atomic<bool> stop_{false};
  std::thread thread_;

  // The MIDI thread's own.
  std::vector<std::unique_ptr<Input>> inputs_;
  std::vector<std::string> refused_;  // ports that did not open, not tried again while listed

  mutable std::mutex shared_lock_;  // what other threads read or hand over
  std::vector<ReceivedMessage> recent_;
  uint64_t sequence_ = 0;
  HubStats stats_;
  std::unique_ptr<std::vector<Mapping>> new_mappings_;
};

}  // namespace axo::midi
