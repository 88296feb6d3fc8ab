#include "midi/port_backend.h"

namespace axo::midi {

std::string_view ApiName(MidiApi api) { return api == MidiApi::kJack ? "jack" : "alsa"; }

}  // namespace axo::midi
