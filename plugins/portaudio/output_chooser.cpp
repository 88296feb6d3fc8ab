#include "plugins/portaudio/output_chooser.h"

#include "plugins/common/catch_all.h"
#include "plugins/portaudio/jack_streamer.h"
#include "plugins/portaudio/portaudio_streamer.h"

namespace axo::portaudio {

OutputChooser::OutputChooser(const DeviceSettingsSource& settings) : settings_(settings) {}

bool OutputChooser::Open() {
  return CatchAll(false, [&] {
    const bool jack = settings_.Read().audio_system == AudioSystem::kJack;
    if (output_ == nullptr || jack != jack_) {
      if (output_ != nullptr) output_->Close();
      output_.reset(jack ? static_cast<AudioStreamer*>(new JackStreamer(settings_))
                         : new PortAudioStreamer(settings_));
      jack_ = jack;
    }
    return output_->Open();
  });
}

void OutputChooser::Close() {
  if (output_ != nullptr) output_->Close();
}

void OutputChooser::Start(MixAudioFunc mix) {
  if (output_ != nullptr) output_->Start(mix);
}

void OutputChooser::Halt() {
  if (output_ != nullptr) output_->Halt();
}

}  // namespace axo::portaudio
