// While PortAudio probes every device, ALSA and JACK print a line to stderr for each one that is
// absent (no JACK server, surround devices the card lacks). AXO reports a failed open in its own
// message box, so the probe stays quiet; the libraries' own printing returns afterwards.
#pragma once

namespace axo::portaudio {

class QuietDriverMessages {
 public:
  QuietDriverMessages();
  ~QuietDriverMessages();
  QuietDriverMessages(const QuietDriverMessages&) = delete;
  QuietDriverMessages& operator=(const QuietDriverMessages&) = delete;
};

}  // namespace axo::portaudio
