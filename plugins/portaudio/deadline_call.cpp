#include "plugins/portaudio/deadline_call.h"

#include <dlfcn.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace axo::portaudio {
namespace {

struct Completion {
  std::mutex mutex;
  std::condition_variable done_changed;
  bool done = false;
};

// Marks this library "never unload": the host frees plug-ins at shutdown, and an abandoned worker
// returning into unmapped code would crash the process on its way out.
void KeepLibraryMapped() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&KeepLibraryMapped), &self) == 0 || self.dli_fname == nullptr)
    return;
  dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

bool CallWithDeadline(std::function<void()> work, std::chrono::milliseconds timeout) {
  auto completion = std::make_shared<Completion>();
  std::thread worker([completion, work = std::move(work)] {
    work();
    std::lock_guard lock(completion->mutex);
    completion->done = true;
    completion->done_changed.notify_all();
  });
  bool done;
  {
    std::unique_lock lock(completion->mutex);
    done = completion->done_changed.wait_for(lock, timeout, [&] { return completion->done; });
  }
  if (done) {
    // Joined, not detached, so no worker is still leaving this library when it is freed.
    worker.join();
    return true;
  }
  worker.detach();
  KeepLibraryMapped();
  return false;
}

}  // namespace axo::portaudio
