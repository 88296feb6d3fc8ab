// The MIDI thread's work per message, parsing the bytes and finding the rule of the shipped
// generic keyboard mapping, against ALSA's own MIDI byte parser (snd_midi_event_encode) turning
// the same bytes into sequencer events, which finds no rule at all.
#include <alsa/asoundlib.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "midi/deck_actions.h"
#include "midi/mapping_file.h"
#include "midi/translator.h"

namespace {

// A mix a controller sends: notes on and off across the keys, fader moves, pitch bends.
std::vector<uint8_t> Messages() {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 1024; ++i) {
    const uint8_t value = static_cast<uint8_t>(i % 128);
    switch (i % 4) {
      case 0:
        bytes.insert(bytes.end(), {0x90, static_cast<uint8_t>(36 + i % 24), 0x7f});
        break;
      case 1:
        bytes.insert(bytes.end(), {0x80, static_cast<uint8_t>(36 + i % 24), 0x00});
        break;
      case 2:
        bytes.insert(bytes.end(), {0xb0, static_cast<uint8_t>(i % 2 == 0 ? 1 : 7), value});
        break;
      default:
        bytes.insert(bytes.end(), {0xe0, value, value});
    }
  }
  return bytes;
}

class RestValues : public axo::midi::DeckValues {
 public:
  double ControlValue(const axo::midi::ContinuousControl&, int) override { return 0; }
};

void BM_MidiTranslate(benchmark::State& state) {
  axo::midi::Mapping mapping;
  std::string message;
  if (!axo::midi::ReadMappingFile(AXO_GENERIC_KEYBOARD_MAPPING, axo::midi::ButtonCommandProblem,
                                  &mapping, &message)) {
    state.SkipWithError(message.c_str());
    return;
  }
  axo::midi::Translator translator(&mapping);
  RestValues values;
  const std::vector<uint8_t> bytes = Messages();
  for (auto _ : state) {
    for (size_t at = 0; at < bytes.size(); at += 3) {
      const auto parsed = axo::midi::ParseMessage({bytes.data() + at, 3});
      benchmark::DoNotOptimize(translator.Translate(*parsed, 1, values));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size() / 3));
}
BENCHMARK(BM_MidiTranslate);

void BM_MidiTranslate_Reference(benchmark::State& state) {
  snd_midi_event_t* parser = nullptr;
  if (snd_midi_event_new(64, &parser) != 0) {
    state.SkipWithError("snd_midi_event_new failed");
    return;
  }
  snd_midi_event_no_status(parser, 1);  // every message with its status byte, as ours
  const std::vector<uint8_t> bytes = Messages();
  snd_seq_event_t event;
  for (auto _ : state) {
    for (size_t at = 0; at < bytes.size(); at += 3) {
      snd_midi_event_encode(parser, bytes.data() + at, 3, &event);
      benchmark::DoNotOptimize(event);
    }
  }
  snd_midi_event_free(parser);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size() / 3));
}
BENCHMARK(BM_MidiTranslate_Reference);

}  // namespace

BENCHMARK_MAIN();
