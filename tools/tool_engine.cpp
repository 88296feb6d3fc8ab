#include "tools/tool_engine.h"

#include <chrono>
#include <condition_variable>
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

std::string LoadedReason(const RenderSystem& render, int number, const StatedLength& stated) {
  TrackSnapshot track;
  const AntidoteSlot* slot = render.antidote().slot(number - 1);
  if (!render.GetTrackSnapshot(number, &track) || !track.complete || slot == nullptr)
    return "loading the file into a track failed";
  // What the slot stores counts: its length may still be the stated one (a file a little longer
  // than it says plays as it says).
  const double loaded = static_cast<double>(slot->filled_bytes()) /
                        (2.0 * slot->bytes_per_sample() * slot->sample_rate());
  return ShortStreamReason(stated, loaded);
}

ToolEngine::ToolEngine(const EngineSettings& settings, EngineServices services,
                       const StatedLength& stated)
    : settings_(settings),
      stated_(stated),
      antidote_(settings_),
      render_(antidote_, settings_, std::move(services)) {}

ToolEngine::~ToolEngine() = default;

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
  *error = LoadedReason(render_, kTrack, stated_);
  return error->empty();
}

bool ToolEngine::StartLoadBeside(CoreLease core) {
  return loader_.Start(render_.loader(), std::move(core));
}

std::string ToolEngine::EndLoadBeside() {
  loader_.Wait();
  return LoadedReason(render_, kTrack, stated_);
}

}  // namespace axo::tool
