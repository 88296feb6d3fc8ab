#include "plugins/portaudio/quiet_driver_messages.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

namespace axo::portaudio {
namespace {

void IgnoreAlsaMessage(const char* file, int line, const char* function, int error,
                       const char* format, ...) {}

void IgnoreJackMessage(const char* message) {}

}  // namespace

QuietDriverMessages::QuietDriverMessages() {
  snd_lib_error_set_handler(&IgnoreAlsaMessage);
  jack_set_error_function(&IgnoreJackMessage);
  jack_set_info_function(&IgnoreJackMessage);
}

// Null puts back each library's default printer, so nothing is left pointing into this plug-in
// once it is unloaded.
QuietDriverMessages::~QuietDriverMessages() {
  snd_lib_error_set_handler(nullptr);
  jack_set_error_function(nullptr);
  jack_set_info_function(nullptr);
}

}  // namespace axo::portaudio
