// The texts of a track panel, built from one TrackSnapshot.
#pragma once

#include <string>

#include "ui/engine_port.h"

namespace axo::ui {

// "F%d".
std::string TrackLabelText(int track_number);
// The title, or when the file has none the file's name, as the library's title column shows it.
std::string TitleText(const TrackSnapshot& view);
// Play position and length, "m:ss.mmm / m:ss".
std::string TimeText(double position_seconds, double length_seconds);
// Volume, pitch, tempo, repeat and headphones; in front of them SYNC while the deck follows a
// leader, and before that what became of the file's saved
// cues (until a cue key is pressed), the loop while one plays and "QNT" while quantize is on.
std::string StatusText(const TrackSnapshot& view);
// "LOOP 4", "LOOP 1/2" for a loop of whole beats or parts of one, "LOOP" for one set by time; ""
// when the track is not looping.
std::string LoopText(const TrackSnapshot& view);
// The loudness line, with the gain the samples get (0 dB when the measured one is not applied);
// `with_details` adds the measurement lines shown while the pointer is over it, and why a measured
// gain is not applied. Empty when the slot does not normalise.
std::string LoudnessText(const TrackSnapshot& view, bool with_details);
// The tempo and key: "124.0 BPM · A minor 8A"; with the tempo changed the BPM it plays at first,
// "128.9 BPM (124.0) · A minor 8A"; "no beat" for a track without a steady one; "" until the
// analysis has answered.
std::string TempoKeyText(const TrackSnapshot& view);
// The tempo line of the panel: TempoKeyText with the tempo change in percent ("+4.17 %") after
// the BPM when there is one (without a grid, the percent alone); a sync that could not be done
// says why in its place.
std::string TempoLineText(const TrackSnapshot& view);
// True in the first quarter of each beat of the grid while the deck plays: the panel flashes, so
// two decks can be seen in phase.
bool OnBeat(const TrackSnapshot& view);
// Linear peak as decibels, never below -150.
double PeakDecibels(double peak);
// Drag label "m:ss".
std::string MinutesSecondsText(double seconds);

}  // namespace axo::ui
