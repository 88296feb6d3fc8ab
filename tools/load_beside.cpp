#include "tools/load_beside.h"

#include <future>
#include <utility>

namespace axo::tool {

bool LoadBeside::Start(TrackLoader& loader, CoreLease core, std::shared_future<void> go) {
  Wait();
  std::promise<bool> track_in_map;
  std::future<bool> ready = track_in_map.get_future();
  thread_ = std::thread([&loader, core = std::move(core), track_in_map = std::move(track_in_map),
                         go = std::move(go)]() mutable {
    bool told = false;
    const auto tell = [&](bool in_map) {
      if (!told) track_in_map.set_value(in_map);
      told = true;
    };
    loader.StepPlayingAlong(std::move(core), [&] {
      tell(true);
      if (go.valid()) go.wait();
    });
    tell(false);
  });
  return ready.get();
}

void LoadBeside::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace axo::tool
