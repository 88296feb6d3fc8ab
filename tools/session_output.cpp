#include "tools/session_output.h"

#include <cmath>

#include "engine/core_budget.h"

namespace axo::tool {

SessionOutput::SessionOutput(const ToolArguments& arguments, int sample_rate, int max_frames)
    : arguments_(arguments),
      sample_rate_(sample_rate),
      channels_(arguments.channels),
      max_frames_(max_frames),
      recorder_(sample_rate) {}

SessionOutput::~SessionOutput() {
  if (finished_) return;
  std::string ignored;
  if (queued_) queued_->Drain();
  if (wav_created_) wav_.Finish(&ignored);
  if (recording_) recorder_.Stop(&ignored);
}

bool SessionOutput::Open(double least_frames, std::string* error) {
  // The whole length is known only at the end; the WAV file checks its limit as it grows too.
  wav_created_ =
      wav_.Open(arguments_.output, sample_rate_, channels_, arguments_.format, least_frames, error);
  if (!wav_created_) return false;
  queued_ = std::make_unique<QueuedWavOutput>(wav_, max_frames_, CoreBudget::Shared().TryHelper());
  if (arguments_.record.empty()) return true;
  recording_ = recording_file_.Begin(arguments_.record, error) &&
               recorder_.Start(recording_file_.write_path(), error);
  return recording_;
}

MixRing* SessionOutput::recording_ring() {
  return arguments_.record.empty() ? nullptr : &recorder_.ring();
}

double* SessionOutput::Room(int frames) {
  // Faster than real time, so the recording is waited for rather than overrun.
  recorder_.WaitForRoom(static_cast<size_t>(frames));
  room_ = queued_->Room(frames);
  return room_;
}

void SessionOutput::Commit(int frames) {
  const int64_t samples = static_cast<int64_t>(frames) * channels_;
  for (int64_t i = 0; i < samples; ++i) {
    const double magnitude = std::fabs(room_[i]);
    if (magnitude > peak_) peak_ = magnitude;
    if (magnitude > 1.0) ++clipped_;
  }
  queued_->Commit(frames);
  frames_ += frames;
}

bool SessionOutput::Finish(std::string* error) {
  queued_->Drain();
  bool ok = wav_.Finish(error);
  std::string recording_error;
  if (!recorder_.Stop(&recording_error) && ok) {
    *error = "recording " + arguments_.record + " failed: " + recording_error;
    ok = false;
  }
  finished_ = true;
  // The WAV file first, then the recording; what is not kept is removed with this object.
  return ok && wav_.Keep(error) && recording_file_.Keep(error);
}

}  // namespace axo::tool
