#include "tools/tool_engine.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <utility>

namespace axo::tool {
namespace {

constexpr int kTrack = 1;

// Passes the engine's load progress on while a load step runs on another thread. The wait is
// woken at once when the step ends, so a load costs no more than its own work.
class LoadWatcher {
 public:
  LoadWatcher(const RenderSystem& render, const std::function<void(double)>& progress)
      : thread_([this, &render, &progress] {
          std::unique_lock lock(mutex_);
          while (!done_) {
            progress(render.loader().progress() / 100.0);
            wake_.wait_for(lock, std::chrono::milliseconds(100));
          }
        }) {}
  ~LoadWatcher() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

ToolEngine::ToolEngine(const EngineSettings& settings, EngineServices services,
                       const StatedLength& stated)
    : settings_(settings),
      stated_(stated),
      antidote_(settings_),
      render_(antidote_, settings_, std::move(services)) {}

ToolEngine::~ToolEngine() {
  if (loader_.joinable()) loader_.join();
}

std::unique_ptr<ToolEngine> ToolEngine::Open(const ToolHost& host, const std::string& path,
                                             const std::function<void(EngineSettings&)>& adjust,
                                             std::string* error) {
  double rate = 0;
  // Opened here, at the rate the engine is then built for; the engine's LoadFile takes it over.
  auto opened = std::make_shared<SourcePtr>(host.OpenSource(path, &rate, error));
  if (!*opened) return nullptr;
  const StatedLength stated = StatedLengthOf(**opened);
  EngineSettings settings = host.EngineSettingsAt(rate);
  adjust(settings);
  EngineServices services = host.ServicesAt(rate);
  services.create_source = [opened](const char*) { return opened->release(); };

  auto engine = std::make_unique<ToolEngine>(settings, std::move(services), stated);
  RenderSystem& render = engine->render_;
  render.SetCurrentTrack(kTrack);
  render.loader().LoadFile(path.c_str());
  if (!render.loader().HasPendingLoad()) {
    *error = "the engine did not take the file";
    return nullptr;
  }
  return engine;
}

std::unique_ptr<ToolEngine> ToolEngine::Load(const ToolHost& host, const std::string& path,
                                             const std::function<void(EngineSettings&)>& adjust,
                                             const std::function<void(double)>& progress,
                                             std::string* error) {
  auto engine = Open(host, path, adjust, error);
  return engine && engine->LoadHere(progress, error) ? std::move(engine) : nullptr;
}

bool ToolEngine::LoadHere(const std::function<void(double)>& progress, std::string* error) {
  {
    LoadWatcher watcher(render_, progress);
    render_.loader().Step();
  }
  *error = LoadedReason();
  return error->empty();
}

bool ToolEngine::StartLoadBeside(CoreLease core) {
  std::promise<bool> track_in_map;
  std::future<bool> ready = track_in_map.get_future();
  loader_ =
      std::thread([this, core = std::move(core), track_in_map = std::move(track_in_map)]() mutable {
        bool told = false;
        const auto tell = [&](bool in_map) {
          if (!told) track_in_map.set_value(in_map);
          told = true;
        };
        render_.loader().StepPlayingAlong(std::move(core), [&] { tell(true); });
        tell(false);
      });
  return ready.get();
}

std::string ToolEngine::EndLoadBeside() {
  if (loader_.joinable()) loader_.join();
  return LoadedReason();
}

std::string ToolEngine::LoadedReason() {
  TrackSnapshot track;
  if (!render_.GetTrackSnapshot(kTrack, &track) || !track.complete)
    return "loading the file into a track failed";
  // The Track keeps the stated length, as the player shows it; a command's result would not.
  const double loaded = static_cast<double>(slot().filled_bytes()) /
                        (2.0 * slot().bytes_per_sample() * settings_.sample_rate);
  return ShortStreamReason(stated_, loaded);
}

}  // namespace axo::tool
