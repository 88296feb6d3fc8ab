#include "ui/panel_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/musical_key.h"
#include "platform/program_folder.h"

namespace axo::ui {
namespace {

constexpr double kSilenceDb = -150.0;

// x > y, where values within 2^-52 of the larger magnitude count as equal.
bool ClearlyAbove(double x, double y) {
  const double tolerance = std::ldexp(std::max(std::fabs(x), std::fabs(y)), -52);
  return x - y > tolerance;
}

const char* OnOff(bool value) { return value ? "On" : "Off"; }

void AppendFormat(std::string& out, const char* format, double a, double b = 0.0) {
  char line[160];
  std::snprintf(line, sizeof line, format, a, b);
  out += line;
}

// Volume, pitch, tempo, repeat and headphones.
std::string MixStatusText(const TrackSnapshot& view) {
  char text[192];
  if (ClearlyAbove(view.volume_db, kSilenceDb)) {
    std::snprintf(text, sizeof text, "VOL: %.2f dB, PS: %.2f, TS: %.2f, RPT: %s, HP: %s",
                  view.volume_db, view.pitch, view.tempo, OnOff(view.repeat),
                  OnOff(view.headphones));
  } else {
    std::snprintf(text, sizeof text, "VOL: -inf dB, PS: %.2f, TS: %.2f, RPT: %s, HP: %s",
                  view.pitch, view.tempo, OnOff(view.repeat), OnOff(view.headphones));
  }
  return text;
}

}  // namespace

std::string TrackLabelText(int track_number) { return "F" + std::to_string(track_number); }

std::string TitleText(const TrackSnapshot& view) {
  if (!view.title.empty()) return view.title;
  return std::string(FileNameOfPath(view.path));
}

std::string TimeText(double position_seconds, double length_seconds) {
  const double position = std::max(position_seconds, 0.0);
  const long long whole = static_cast<long long>(position);
  const int millis = static_cast<int>((position - static_cast<double>(whole)) * 1000.0);
  const long long length = static_cast<long long>(std::max(length_seconds, 0.0));
  char text[96];
  std::snprintf(text, sizeof text, "%01lld:%02lld.%03d / %01lld:%02lld", whole / 60, whole % 60,
                millis, length / 60, length % 60);
  return text;
}

std::string LoopText(const TrackSnapshot& view) {
  if (!view.looping) return {};
  const double beats = view.loop_beats;
  if (!(beats > 0.0)) return "LOOP";
  char text[32];
  if (beats >= 1.0) {
    std::snprintf(text, sizeof text, "LOOP %g", beats);
  } else {
    std::snprintf(text, sizeof text, "LOOP 1/%g", 1.0 / beats);
  }
  return text;
}

std::string TempoKeyText(const TrackSnapshot& view) {
  const TempoKey& found = view.tempo_key;
  if (!found.analysed) return {};
  char bpm[64] = "no beat";
  if (found.grid) {
    const double own = found.grid->bpm;
    const double playing = own * view.tempo;
    // To 0.1 BPM, as DJs match by ear: a tempo change that shows no difference there is none.
    if (std::abs(playing - own) >= 0.05) {
      std::snprintf(bpm, sizeof bpm, "%.1f BPM (%.1f)", playing, own);
    } else {
      std::snprintf(bpm, sizeof bpm, "%.1f BPM", own);
    }
  }
  const std::string_view key = analysis::KeyName(found.key);
  if (key.empty()) return bpm;
  return std::string(bpm) + " \u00b7 " + std::string(key) + " " +
         std::string(analysis::CamelotCode(found.key));
}

std::string TempoLineText(const TrackSnapshot& view) {
  if (!view.sync_note.empty()) return view.sync_note;
  std::string text = TempoKeyText(view);
  const double percent = (view.tempo - 1.0) * 100.0;
  if (std::abs(percent) < 0.005) return text;
  char change[32];
  std::snprintf(change, sizeof change, "%+.2f %%", percent);
  // After the BPM (without a grid, in place of "no beat"), before the key.
  constexpr std::string_view kNoBeat = "no beat";
  if (text.compare(0, kNoBeat.size(), kNoBeat) == 0) return change + text.substr(kNoBeat.size());
  const size_t key = text.find(" \u00b7 ");
  if (key == std::string::npos) return text.empty() ? change : text + " " + change;
  return text.insert(key, std::string(" ") + change);
}

bool OnBeat(const TrackSnapshot& view) {
  const std::optional<BeatGrid>& grid = view.tempo_key.grid;
  if (!view.playing || view.paused || !grid || !(grid->bpm > 0.0)) return false;
  const double beats = (view.position_seconds - grid->first_beat_seconds) / grid->period_seconds();
  return std::isfinite(beats) && beats - std::floor(beats) < 0.25;
}

std::string StatusText(const TrackSnapshot& view) {
  // In front, where the narrow status line never cuts them off.
  std::string text = view.cue_note.empty() ? "" : view.cue_note + ", ";
  const std::string loop = LoopText(view);
  if (!loop.empty()) text += loop + ", ";
  if (view.quantize) text += "QNT, ";
  if (view.synced) text += "SYNC, ";
  return text + MixStatusText(view);
}

double PeakDecibels(double peak) {
  if (!(peak >= std::ldexp(1.0, -25))) return kSilenceDb;
  return std::max(20.0 * std::log10(peak), kSilenceDb);
}

std::string LoudnessText(const TrackSnapshot& view, bool with_details) {
  if (!view.loaded || !view.slot_exists || !view.loudness.normalize) return {};
  std::string text;
  AppendFormat(text, "Reference: %.0f LUFS", view.loudness.reference_lufs);
  // The gain the samples really get: one that is not applied shows as 0 dB, the details say why.
  const double gain = view.loudness.gain_db;
  const bool applied = GainApplies(view.loudness);
  const bool unmeasurable = std::isinf(gain) && gain > 0.0;  // silence, or too short to measure
  if (unmeasurable || ClearlyAbove(gain, kSilenceDb))
    AppendFormat(text, ", Gain: %.2f dB\n\n", applied ? gain : 0.0);
  if (with_details) {
    const int mode = view.loudness.mode_flags;
    if (ModeIncludes(mode, 1) && ClearlyAbove(view.loudness.momentary_max, kSilenceDb))
      AppendFormat(text, " Momentary (M): %.2f LUFS\n", view.loudness.momentary_max);
    if (ModeIncludes(mode, 3) && ClearlyAbove(view.loudness.shortterm_max, kSilenceDb))
      AppendFormat(text, " Shortterm (S): %.2f LUFS\n", view.loudness.shortterm_max);
    if (ModeIncludes(mode, 5) && ClearlyAbove(view.loudness.integrated, kSilenceDb))
      AppendFormat(text, " Integrated (I): %.2f LUFS\n", view.loudness.integrated);
    if (ModeIncludes(mode, 11) && ClearlyAbove(view.loudness.loudness_range, kSilenceDb))
      AppendFormat(text, " LRA: %.2f LU\n", view.loudness.loudness_range);
    if (ModeIncludes(mode, 17))
      AppendFormat(text, " Sample peak: %.6f (%.2f dBFS)\n", view.loudness.sample_peak,
                   PeakDecibels(view.loudness.sample_peak));
    if (ModeIncludes(mode, 49))
      AppendFormat(text, " True peak: %.6f (%.2f dBTP)\n", view.loudness.true_peak,
                   PeakDecibels(view.loudness.true_peak));
    if (unmeasurable) {
      text +=
          " Gain not applied: no loudness was measured (silence, or shorter than the measuring "
          "window)\n";
    } else if (!applied && gain > 0.0) {
      AppendFormat(text,
                   " Gain not applied: measured %.2f dB, and downward-only normalization never "
                   "raises the level\n",
                   gain);
    }
    text += view.loudness.downward_only ? " Normalization: Downward-only\n"
                                        : " Normalization: Downward/upward\n";
  }
  if (text.size() > 511) text.resize(511);
  return text;
}

std::string MinutesSecondsText(double seconds) {
  const long long whole = static_cast<long long>(std::max(seconds, 0.0));
  char text[48];
  std::snprintf(text, sizeof text, "%01lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace axo::ui
