#include "plugins/portaudio/jack_streamer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "plugins/common/catch_all.h"
#include "plugins/portaudio/deadline_call.h"
#include "plugins/portaudio/quiet_driver_messages.h"

namespace axo::portaudio {
namespace {

constexpr const char* kPortNames[4] = {"main_L", "main_R", "cue_L", "cue_R"};
// JACK periods go up to 8192 frames; a longer one is mixed in several blocks.
constexpr unsigned long kBlockFrames = 8192;
// Without a server the open fails at once; a hung server must not freeze start-up.
constexpr std::chrono::milliseconds kOpenDeadline{5000};

}  // namespace

JackStreamer::JackStreamer(const DeviceSettingsSource& settings) : settings_(settings) {}

JackStreamer::~JackStreamer() { Close(); }

bool JackStreamer::Refuse(const std::string& reason) {
  settings_.Notify("The JACK output did not open: " + reason + ".");
  Close();
  return false;
}

bool JackStreamer::Open() {
  return CatchAll(false, [&] {
    if (client_ != nullptr) return true;
    if (wedged_) return false;
    const DeviceSettings settings = settings_.Read();
    struct Opened {
      jack_client_t* client = nullptr;
      jack_status_t status{};
    };
    auto opened = std::make_shared<Opened>();
    if (!CallWithDeadline(
            [opened] {
              QuietDriverMessages quiet;
              opened->client = jack_client_open("AXO", JackNoStartServer, &opened->status);
            },
            kOpenDeadline)) {
      // A server that takes a client in but never answers: left alone from now on.
      wedged_ = true;
      settings_.Notify("The JACK output did not open: the JACK server did not answer.");
      return false;
    }
    client_ = opened->client;
    if (client_ == nullptr) {
      return Refuse((opened->status & JackServerFailed) != 0 ? "no JACK server is running"
                                                             : "the JACK server refused AXO");
    }
    const jack_nframes_t rate = jack_get_sample_rate(client_);
    if (rate != static_cast<jack_nframes_t>(settings.sample_rate)) {
      return Refuse("the JACK server runs at " + std::to_string(rate) + " Hz, AXO at " +
                    std::to_string(static_cast<long>(settings.sample_rate)) + " Hz");
    }
    for (int i = 0; i < 4; ++i) {
      ports_[i] =
          jack_port_register(client_, kPortNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
      if (ports_[i] == nullptr) return Refuse(std::string("cannot make the port ") + kPortNames[i]);
    }
    session_ = std::make_unique<StreamSession>(SampleFormat::kFloat32, 4, kBlockFrames,
                                               settings.sample_rate);
    interleaved_.assign(4 * kBlockFrames, 0.0f);
    server_gone_ = false;
    jack_on_info_shutdown(client_, &JackStreamer::ServerGone, this);
    if (jack_set_process_callback(client_, &JackStreamer::Process, this) != 0)
      return Refuse("the JACK server took no process callback");
    return true;
  });
}

void JackStreamer::ServerGone(jack_status_t, const char* reason, void* user) {
  auto* self = static_cast<JackStreamer*>(user);
  // Once only: a client thrown out may hear of it more than once.
  if (self->server_gone_.exchange(true)) return;
  std::string text = "the JACK server stopped";
  if (reason != nullptr && *reason != '\0') text += std::string(" (") + reason + ")";
  self->settings_.OutputLost(text);
}

void JackStreamer::Start(MixAudioFunc mix) {
  if (client_ == nullptr) return;
  session_->EnableMixing(mix);
  if (active_) return;
  active_ = jack_activate(client_) == 0;
  if (active_) ConnectMainPair();
}

// main_L and main_R play on the first two system ports as the other outputs do; cue_L and cue_R
// are the user's to route.
void JackStreamer::ConnectMainPair() {
  const char** system = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                       JackPortIsPhysical | JackPortIsInput);
  for (int i = 0; system != nullptr && i < 2 && system[i] != nullptr; ++i)
    jack_connect(client_, jack_port_name(ports_[i]), system[i]);
  if (system != nullptr) jack_free(system);
}

void JackStreamer::Halt() {
  if (session_ == nullptr) return;
  session_->DisableMixing();
  // A client whose server is gone takes no call but its close.
  if (active_ && !server_gone_) jack_deactivate(client_);
  active_ = false;
}

void JackStreamer::Close() {
  Halt();
  if (client_ != nullptr) jack_client_close(client_);
  client_ = nullptr;
  std::fill(std::begin(ports_), std::end(ports_), nullptr);
  session_.reset();
}

// Runs on JACK's process thread: the session mixes four channels (or silence, when halted), which
// are dealt out to the four ports.
int JackStreamer::Process(jack_nframes_t frames, void* user) {
  auto* self = static_cast<JackStreamer*>(user);
  float* out[4];
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<float*>(jack_port_get_buffer(self->ports_[i], frames));
  for (jack_nframes_t done = 0; done < frames;) {
    const jack_nframes_t n = std::min<jack_nframes_t>(frames - done, kBlockFrames);
    StreamSession::Callback(nullptr, self->interleaved_.data(), n, nullptr, 0,
                            self->session_.get());
    for (jack_nframes_t f = 0; f < n; ++f)
      for (int c = 0; c < 4; ++c) out[c][done + f] = self->interleaved_[4 * f + c];
    done += n;
  }
  return 0;
}

}  // namespace axo::portaudio
