#include "engine/mix_callback.h"

#include <algorithm>
#include <atomic>

#include "engine/render_system.h"

namespace axo {
namespace {

std::atomic<RenderSystem*> g_mix_target{nullptr};

}  // namespace

void SetMixAudioTarget(RenderSystem* render_system) {
  g_mix_target.store(render_system, std::memory_order_release);
}

int MixAudioCallback(MixBuffer* buffer, int sample_count, int channels) {
  if (RenderSystem* target = g_mix_target.load(std::memory_order_acquire)) {
    return target->MixAudio(buffer, sample_count, channels);
  }
  if (buffer != nullptr && buffer->data != nullptr && buffer->size_bytes > 0 && sample_count > 0) {
    const size_t count =
        std::min<size_t>(sample_count, static_cast<size_t>(buffer->size_bytes) / sizeof(double));
    std::fill_n(static_cast<double*>(buffer->data), count, 0.0);
  }
  return 0;
}

}  // namespace axo
