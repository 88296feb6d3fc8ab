#include "plugins/portaudio/device_list.h"

#include <portaudio.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "plugins/portaudio/deadline_call.h"
#include "plugins/portaudio/quiet_driver_messages.h"

namespace axo::portaudio {

namespace {

struct Listing {
  std::mutex mutex;
  bool abandoned = false;  // the caller gave up: `each` and its context may be gone
  bool listed = false;
};

}  // namespace

// A driver that hangs while probing must not hang the caller, and a worker that comes back late
// calls nobody.
int ListOutputDevices(void (*each)(const AudioDeviceInfo* device, void* context), void* context) {
  if (each == nullptr) return 0;
  auto listing = std::make_shared<Listing>();
  const bool answered = CallWithDeadline(
      [each, context, listing] {
        {
          QuietDriverMessages quiet;
          if (Pa_Initialize() != paNoError) return;
        }
        for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
          const PaDeviceInfo* device = Pa_GetDeviceInfo(i);
          if (device == nullptr || device->maxOutputChannels < 1) continue;
          const PaHostApiInfo* api = Pa_GetHostApiInfo(device->hostApi);
          const AudioDeviceInfo info{device->name, api != nullptr ? api->name : "",
                                     device->maxOutputChannels, 0, device->defaultSampleRate};
          std::lock_guard lock(listing->mutex);
          if (listing->abandoned) break;
          each(&info, context);
        }
        Pa_Terminate();
        std::lock_guard lock(listing->mutex);
        listing->listed = true;
      },
      std::chrono::milliseconds(10000));
  std::lock_guard lock(listing->mutex);
  listing->abandoned = true;
  return answered && listing->listed ? 1 : 0;
}

}  // namespace axo::portaudio
