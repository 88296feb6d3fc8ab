// An antidote and a render system wired to in-memory sources, a stub tag reader and the stub
// pitch shifter, driven without threads unless a test starts them.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/antidote.h"
#include "engine/render_system.h"
#include "stub_pitch_shifter.h"
#include "test_source.h"
#include "tests/support/fixed_tag_reader.h"

namespace axo::test {

inline EngineSettings TestSettings() {
  EngineSettings settings;
  settings.sample_rate = 1000.0;  // small numbers: 2048-frame blocks are about 2 s
  settings.storage_format = 4;
  settings.buffer_ms = 200;
  settings.render_sleep_ms = 1;
  settings.disk_sleep_ms = 1;
  return settings;
}

class TestEngine {
 public:
  using ShifterFactory = std::function<PitchShifter*()>;

  // By default every Track gets a StubPitchShifter; the latest is `last_shifter`.
  explicit TestEngine(const EngineSettings& settings = TestSettings(), ShifterFactory shifters = {})
      : settings(settings), antidote(settings) {
    if (!shifters) {
      shifters = [this]() -> PitchShifter* {
        auto* shifter = new StubPitchShifter;
        last_shifter = shifter;
        return shifter;
      };
    }
    EngineServices services;
    services.create_source = [this](const char* path) -> MediaSource* {
      if (before_open) before_open();
      std::lock_guard lock(files_lock_);
      const auto it = files_.find(path);
      return it != files_.end() ? new TestSource(it->second) : nullptr;
    };
    services.create_tag_reader = [this](const char* path) -> TagReader* {
      if (!with_tags) return nullptr;
      return new axo::testing::FixedTagReader(
          {"TEST", "Title of test", "Artist of test", "test.flac", path, ".flac"});
    };
    services.create_pitch_shifter = std::move(shifters);
    services.set_thread_priority = [this](int level) {
      if (set_thread_priority) set_thread_priority(level);
    };
    render = std::make_unique<RenderSystem>(antidote, settings, services);
  }

  void AddFile(const std::string& path, SourceScript script) {
    script.path = path;
    std::lock_guard lock(files_lock_);
    files_[path] = std::move(script);
  }

  // Loads `script` into track `number` without threads; true when a Track came of it.
  bool Load(int number, SourceScript script) {
    const std::string path = "/music/track" + std::to_string(number) + ".flac";
    AddFile(path, std::move(script));
    render->SetCurrentTrack(number);
    render->loader().LoadFile(path.c_str());
    render->loader().Step();
    TrackSnapshot snapshot;
    return render->GetTrackSnapshot(number, &snapshot);
  }

  TrackSnapshot Snapshot(int number) const {
    TrackSnapshot snapshot;
    render->GetTrackSnapshot(number, &snapshot);
    return snapshot;
  }

  // Mixes `frames` frames and returns the buffer.
  std::vector<double> Mix(int frames, int channels = 2, int* tracks = nullptr) {
    std::vector<double> out(static_cast<size_t>(frames) * channels, 99.0);
    MixBuffer buffer{out.data(), 0, static_cast<int32_t>(out.size() * sizeof(double))};
    const int count = render->MixAudio(&buffer, static_cast<int>(out.size()), channels);
    if (tracks != nullptr) *tracks = count;
    return out;
  }

  EngineSettings settings;
  Antidote antidote;
  std::atomic<StubPitchShifter*> last_shifter{nullptr};
  std::function<void()> before_open;  // called as a file is opened; set it before threads run
  bool with_tags = true;              // false: no plug-in gives a tag reader
  std::function<void(int level)> set_thread_priority;  // none: the threads keep the test's
  std::unique_ptr<RenderSystem> render;

 private:
  std::mutex files_lock_;
  std::map<std::string, SourceScript> files_;
};

}  // namespace axo::test
