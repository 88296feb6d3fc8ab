#include "app/hot_cue_keeper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace axo {
namespace {

int64_t FrameOf(double seconds, double rate) {
  return static_cast<int64_t>(std::llround(seconds * rate));
}

Track::HotCues TrackCues(const std::vector<analysis::SavedCue>& saved, double rate) {
  Track::HotCues cues{};
  for (const analysis::SavedCue& cue : saved) {
    const int64_t frame = FrameOf(cue.seconds, rate);
    LoopSpan loop;
    if (cue.loop_end_seconds >= 0)
      loop = LoopSpan{frame, FrameOf(cue.loop_end_seconds, rate), cue.loop_beats};
    cues[cue.number - 1] = HotCue{true, frame, loop};
  }
  return cues;
}

std::vector<analysis::SavedCue> SavedCuesOf(const TrackSnapshot& track) {
  std::vector<analysis::SavedCue> cues;
  for (int i = 0; i < TrackSnapshot::kHotCues; ++i) {
    if (track.hot_cue_seconds[i] < 0) continue;
    cues.push_back({i + 1, track.hot_cue_seconds[i], track.hot_cue_loop_end_seconds[i],
                    track.hot_cue_loop_beats[i]});
  }
  return cues;
}

}  // namespace

bool SameHotCues(const TrackSnapshot& a, const TrackSnapshot& b) {
  return std::equal(std::begin(a.hot_cue_seconds), std::end(a.hot_cue_seconds),
                    std::begin(b.hot_cue_seconds)) &&
         std::equal(std::begin(a.hot_cue_loop_end_seconds), std::end(a.hot_cue_loop_end_seconds),
                    std::begin(b.hot_cue_loop_end_seconds));
}

HotCueKeeper::HotCueKeeper(analysis::AnalysisStore& store, double sample_rate)
    : store_(store), sample_rate_(sample_rate) {}

void HotCueKeeper::Loaded(RenderSystem& render, int number, const std::string& path,
                          uint64_t load_generation) {
  const std::optional<analysis::FileIdentity> file = analysis::IdentifyFile(path);
  TrackSnapshot track;
  if (!file || !render.GetTrackSnapshot(number, &track) || track.load_generation != load_generation)
    return;
  const analysis::CuesOnLoad on_load =
      analysis::CuesForLoad(store_.FindCues(file->path), *file, track.length_seconds);
  if (!on_load.dropped && on_load.cues.empty()) return;
  // Kept under the file as it is now, so that they go with it from here on; dropped ones go.
  store_.SaveCues({*file, track.length_seconds, on_load.cues});
  render.SetHotCues(number, load_generation, TrackCues(on_load.cues, sample_rate_),
                    on_load.dropped ? kDroppedNote : "");
}

void HotCueKeeper::Keep(const TrackSnapshot& track) {
  if (!track.loaded || track.path.empty()) return;
  const std::optional<analysis::FileIdentity> file = analysis::IdentifyFile(track.path);
  if (file) store_.SaveCues({*file, track.length_seconds, SavedCuesOf(track)});
}

}  // namespace axo
