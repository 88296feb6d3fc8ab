// A JACK MIDI client for the end-to-end test: it registers the output port "out" and the input
// port "in", sends each line of hex bytes read from stdin as one event on "out", and prints each
// event arriving on "in" as a line of hex bytes. "ready" once its ports exist.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "midi/midi_message.h"

namespace {

constexpr size_t kRingBytes = 1 << 16;
constexpr size_t kMaxEvent = 64;

jack_port_t* out_port = nullptr;
jack_port_t* in_port = nullptr;
jack_ringbuffer_t* to_send = nullptr;   // [size byte][bytes], stdin thread → process
jack_ringbuffer_t* received = nullptr;  // the same, process → main thread

int Process(jack_nframes_t frames, void*) {
  void* out = jack_port_get_buffer(out_port, frames);
  jack_midi_clear_buffer(out);
  unsigned char size = 0;
  while (jack_ringbuffer_peek(to_send, reinterpret_cast<char*>(&size), 1) == 1 &&
         jack_ringbuffer_read_space(to_send) >= 1u + size) {
    unsigned char bytes[kMaxEvent];
    jack_ringbuffer_read_advance(to_send, 1);
    jack_ringbuffer_read(to_send, reinterpret_cast<char*>(bytes), size);
    jack_midi_event_write(out, 0, bytes, size);
  }
  void* in = jack_port_get_buffer(in_port, frames);
  const jack_nframes_t count = jack_midi_get_event_count(in);
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, in, i) != 0 || event.size > kMaxEvent) continue;
    if (jack_ringbuffer_write_space(received) < 1 + event.size) continue;
    const auto size_byte = static_cast<unsigned char>(event.size);
    jack_ringbuffer_write(received, reinterpret_cast<const char*>(&size_byte), 1);
    jack_ringbuffer_write(received, reinterpret_cast<const char*>(event.buffer), event.size);
  }
  return 0;
}

void PrintReceived() {
  unsigned char size = 0;
  while (jack_ringbuffer_read_space(received) >= 1 &&
         jack_ringbuffer_peek(received, reinterpret_cast<char*>(&size), 1) == 1 &&
         jack_ringbuffer_read_space(received) >= 1u + size) {
    uint8_t bytes[kMaxEvent];
    jack_ringbuffer_read_advance(received, 1);
    jack_ringbuffer_read(received, reinterpret_cast<char*>(bytes), size);
    std::printf("%s\n", axo::midi::HexText({bytes, size}).c_str());
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "axo-e2e";
  jack_client_t* client = jack_client_open(name, JackNoStartServer, nullptr);
  if (client == nullptr) {
    std::fprintf(stderr, "no JACK server\n");
    return 1;
  }
  to_send = jack_ringbuffer_create(kRingBytes);
  received = jack_ringbuffer_create(kRingBytes);
  out_port = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  in_port = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(client, &Process, nullptr);
  if (out_port == nullptr || in_port == nullptr || jack_activate(client) != 0) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  std::atomic<bool> open{true};
  std::thread reader([&open] {
    for (std::string line; std::getline(std::cin, line);) {
      const auto bytes = axo::midi::ParseHexBytes(line);
      if (!bytes || bytes->empty() || bytes->size() > kMaxEvent) continue;
      while (jack_ringbuffer_write_space(to_send) < 1 + bytes->size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const auto size = static_cast<unsigned char>(bytes->size());
      jack_ringbuffer_write(to_send, reinterpret_cast<const char*>(&size), 1);
      jack_ringbuffer_write(to_send, reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    open = false;
  });
  while (open) {
    PrintReceived();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  reader.join();
  jack_client_close(client);
  return 0;
}
