#include "ui/panel_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace axo::ui {
namespace {

TEST(PanelText, TimeTextTruncatesEveryPart) {
  struct Case {
    double position, length;
    const char* text;
  };
  const Case cases[] = {
      {83.0456, 245.9, "1:23.045 / 4:05"}, {0.0, 0.0, "0:00.000 / 0:00"},
      {59.9999, 60.0, "0:59.999 / 1:00"},  {3725.5, 7322.0, "62:05.500 / 122:02"},
      {-1.0, -5.0, "0:00.000 / 0:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeText(c.position, c.length), c.text) << c.position;
}

TEST(PanelText, TempoAndKeyAsTheDeckPlaysThem) {
  struct Case {
    bool analysed;
    double bpm;  // 0: no grid
    int key;
    double tempo;
    const char* text;
  };
  const Case cases[] = {
      {false, 0, -1, 1.0, ""},  // not analysed yet
      {true, 124.0, 21, 1.0, "124.0 BPM \u00b7 A minor 8A"},
      {true, 123.7, 1, 1.0, "123.7 BPM \u00b7 C# major 3B"},
      {true, 124.0, 21, 1.04, "129.0 BPM (124.0) \u00b7 A minor 8A"},
      {true, 174.0, 14, 0.95, "165.3 BPM (174.0) \u00b7 D minor 7A"},
      // A change too small to show at 0.1 BPM shows the track's own tempo alone.
      {true, 120.0, 0, 1.0003, "120.0 BPM \u00b7 C major 8B"},
      {true, 0, 7, 1.2, "no beat \u00b7 G major 9B"},
      {true, 128.0, -1, 1.0, "128.0 BPM"},
      {true, 0, -1, 1.0, "no beat"},
  };
  for (const Case& c : cases) {
    TrackSnapshot view;
    view.loaded = true;
    view.tempo = c.tempo;
    view.tempo_key.analysed = c.analysed;
    if (c.bpm > 0) view.tempo_key.grid = BeatGrid{c.bpm, 0.0};
    view.tempo_key.key = c.key;
    EXPECT_EQ(TempoKeyText(view), c.text);
  }
}

TEST(PanelText, TheTempoLineAddsTheChangeInPercent) {
  struct Case {
    const char* name;
    double bpm;  // 0: no grid
    int key;
    double tempo;
    const char* note;
    const char* text;
  };
  const Case cases[] = {
      {"unchanged: the BPM alone", 120.0, -1, 1.0, "", "120.0 BPM"},
      {"to 0.01 %, after the BPM", 126.0, -1, 120.0 / 126.0, "", "120.0 BPM (126.0) -4.76 %"},
      {"before the key", 124.0, 21, 1.04, "", "129.0 BPM (124.0) +4.00 % \u00b7 A minor 8A"},
      {"without a grid the percent alone", 0, -1, 1.0417, "", "+4.17 %"},
      {"a fine step shows", 0, 7, 1.001, "", "+0.10 % \u00b7 G major 9B"},
      {"a failed sync says why", 120.0, -1, 1.0, "SYNC: this track has no beat grid",
       "SYNC: this track has no beat grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackSnapshot view;
    view.loaded = true;
    view.tempo = c.tempo;
    view.sync_note = c.note;
    view.tempo_key.analysed = true;
    view.tempo_key.key = c.key;
    if (c.bpm > 0) view.tempo_key.grid = BeatGrid{c.bpm, 0.0};
    EXPECT_EQ(TempoLineText(view), c.text);
  }
}

TEST(PanelText, ThePanelIsOnTheBeatInTheFirstQuarterOfEachBeatWhilePlaying) {
  struct Case {
    const char* name;
    bool playing;
    bool paused;
    double bpm;  // 0: no grid; beats every 0.5 s from 0.1 s
    double position;
    bool on_beat;
  };
  const Case cases[] = {
      {"on a beat", true, false, 120.0, 0.6, true},
      {"just before the quarter", true, false, 120.0, 1.224, true},
      {"past the quarter", true, false, 120.0, 1.226, false},
      {"just before a beat", true, false, 120.0, 1.09, false},
      {"before the first beat, the grid runs back", true, false, 120.0, 0.0, false},
      {"paused", true, true, 120.0, 0.6, false},
      {"stopped", false, false, 120.0, 0.6, false},
      {"no grid", true, false, 0, 0.6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackSnapshot view;
    view.loaded = true;
    view.playing = c.playing;
    view.paused = c.paused;
    view.position_seconds = c.position;
    if (c.bpm > 0) view.tempo_key.grid = BeatGrid{c.bpm, 0.1};
    EXPECT_EQ(OnBeat(view), c.on_beat);
  }
}

TEST(PanelText, ATrackWithoutATitleShowsItsFileName) {
  struct Case {
    const char* title;
    const char* path;
    const char* shown;
  };
  const Case cases[] = {
      {"Tagged Title", "/music/untagged.mp3", "Tagged Title"},
      {"", "/music/set/untagged.mp3", "untagged.mp3"},
      {"", "/music/back\\slash.flac", "back\\slash.flac"},
      {"", "bare.mp3", "bare.mp3"},
  };
  for (const Case& c : cases) {
    TrackSnapshot view;
    view.loaded = true;
    view.title = c.title;
    view.path = c.path;
    EXPECT_EQ(TitleText(view), c.shown) << c.path;
  }
}

TEST(PanelText, StatusTextShowsMinusInfinityAtTheFloor) {
  TrackSnapshot view;
  view.volume_db = -4.0;
  view.pitch = 1.1;
  view.tempo = 0.9;
  view.repeat = true;
  EXPECT_EQ(StatusText(view), "VOL: -4.00 dB, PS: 1.10, TS: 0.90, RPT: On, HP: Off");
  view.volume_db = -150.0;
  view.headphones = true;
  EXPECT_EQ(StatusText(view), "VOL: -inf dB, PS: 1.10, TS: 0.90, RPT: On, HP: On");
  view.volume_db = -149.99;
  EXPECT_EQ(StatusText(view), "VOL: -149.99 dB, PS: 1.10, TS: 0.90, RPT: On, HP: On");
}

TEST(PanelText, StatusTextSaysSyncWhileTheDeckFollowsALeader) {
  TrackSnapshot view;
  view.loaded = true;
  view.synced = true;
  view.quantize = true;
  EXPECT_EQ(StatusText(view), "QNT, SYNC, VOL: 0.00 dB, PS: 1.00, TS: 1.00, RPT: Off, HP: Off");
}

TEST(PanelText, StatusTextBeginsWithTheLoopAndQuantize) {
  struct Row {
    bool quantize;
    bool looping;
    double beats;
    const char* head;
  };
  const Row rows[] = {
      {false, false, 4, ""},
      {true, false, 4, "QNT, "},
      {false, true, 4, "LOOP 4, "},
      {true, true, 16, "LOOP 16, QNT, "},
      {false, true, 0.25, "LOOP 1/4, "},
      {false, true, 0, "LOOP, "},  // set by time
  };
  {
    TrackSnapshot view;
    view.cue_note = "CUES DROPPED";
    view.looping = true;
    EXPECT_EQ(StatusText(view),
              "CUES DROPPED, LOOP, VOL: 0.00 dB, PS: 1.00, TS: 1.00, RPT: Off, HP: Off");
  }
  for (const Row& row : rows) {
    TrackSnapshot view;
    view.quantize = row.quantize;
    view.looping = row.looping;
    view.loop_beats = row.beats;
    EXPECT_EQ(StatusText(view),
              std::string(row.head) + "VOL: 0.00 dB, PS: 1.00, TS: 1.00, RPT: Off, HP: Off");
  }
}

TrackSnapshot MeasuredTrack() {
  TrackSnapshot view;
  view.loaded = true;
  view.slot_exists = true;
  view.loudness.normalize = true;
  view.loudness.reference_lufs = -23.0;
  view.loudness.mode_flags = 49 | 11 | 5;
  view.loudness.gain_db = -150.0;
  view.loudness.momentary_max = -10.5;
  view.loudness.shortterm_max = -12.25;
  view.loudness.integrated = -14.0;
  view.loudness.loudness_range = 6.5;
  view.loudness.sample_peak = 0.5;
  view.loudness.true_peak = 0.0;
  view.loudness.downward_only = false;
  return view;
}

TEST(PanelText, LoudnessLineBeforeTheGainIsOnlyTheReference) {
  TrackSnapshot view = MeasuredTrack();
  EXPECT_EQ(LoudnessText(view, false), "Reference: -23 LUFS");
  view.loudness.gain_db = 9.0;
  EXPECT_EQ(LoudnessText(view, false), "Reference: -23 LUFS, Gain: 9.00 dB\n\n");
  view.loudness.normalize = false;
  EXPECT_EQ(LoudnessText(view, false), "");
  view.loudness.normalize = true;
  view.loaded = false;
  EXPECT_EQ(LoudnessText(view, true), "");
}

TEST(PanelText, LoudnessDetailsFollowTheMeasurementMode) {
  TrackSnapshot view = MeasuredTrack();
  view.loudness.gain_db = -9.0;
  EXPECT_EQ(LoudnessText(view, true),
            "Reference: -23 LUFS, Gain: -9.00 dB\n\n"
            " Momentary (M): -10.50 LUFS\n"
            " Shortterm (S): -12.25 LUFS\n"
            " Integrated (I): -14.00 LUFS\n"
            " LRA: 6.50 LU\n"
            " Sample peak: 0.500000 (-6.02 dBFS)\n"
            " True peak: 0.000000 (-150.00 dBTP)\n"
            " Normalization: Downward/upward\n");
  view.loudness.mode_flags = 1;  // momentary only
  view.loudness.downward_only = true;
  view.loudness.momentary_max = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(LoudnessText(view, true),
            "Reference: -23 LUFS, Gain: -9.00 dB\n\n Normalization: Downward-only\n");
}

TEST(PanelText, TheLoudnessLineShowsTheGainAppliedAndTheDetailsSayWhenNone) {
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  struct Case {
    double gain_db;
    bool downward_only;
    const char* line;
    const char* why_not;  // the details' line, "" when the gain is applied
  };
  const Case cases[] = {
      {-9.0, true, "Reference: -23 LUFS, Gain: -9.00 dB\n\n", ""},
      {2.46, false, "Reference: -23 LUFS, Gain: 2.46 dB\n\n", ""},
      {2.46, true, "Reference: -23 LUFS, Gain: 0.00 dB\n\n",
       " Gain not applied: measured 2.46 dB, and downward-only normalization never raises the "
       "level\n"},
      {kInfinite, true, "Reference: -23 LUFS, Gain: 0.00 dB\n\n",
       " Gain not applied: no loudness was measured (silence, or shorter than the measuring "
       "window)\n"},
      {kInfinite, false, "Reference: -23 LUFS, Gain: 0.00 dB\n\n",
       " Gain not applied: no loudness was measured (silence, or shorter than the measuring "
       "window)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gain_db << (c.downward_only ? " downward-only" : ""));
    TrackSnapshot view = MeasuredTrack();
    view.loudness.mode_flags = 0;  // no measurement lines
    view.loudness.gain_db = c.gain_db;
    view.loudness.downward_only = c.downward_only;
    EXPECT_EQ(LoudnessText(view, false), c.line);
    EXPECT_EQ(LoudnessText(view, true),
              std::string(c.line) + c.why_not +
                  (c.downward_only ? " Normalization: Downward-only\n"
                                   : " Normalization: Downward/upward\n"));
  }
}

TEST(PanelText, PeakDecibelsHasAFloor) {
  EXPECT_DOUBLE_EQ(PeakDecibels(1.0), 0.0);
  EXPECT_DOUBLE_EQ(PeakDecibels(std::ldexp(1.0, -26)), -150.0);
  EXPECT_DOUBLE_EQ(PeakDecibels(-std::numeric_limits<double>::infinity()), -150.0);
  EXPECT_NEAR(PeakDecibels(0.1), -20.0, 1e-12);
}

TEST(PanelText, DragLabel) {
  EXPECT_EQ(MinutesSecondsText(0.0), "0:00");
  EXPECT_EQ(MinutesSecondsText(125.9), "2:05");
  EXPECT_EQ(TrackLabelText(12), "F12");
}

}  // namespace
}  // namespace axo::ui
