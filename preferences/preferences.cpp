#include "preferences/preferences.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "platform/desktop_open.h"
#include "platform/text_file.h"
#include "preferences/preferences_texts.h"

namespace axo {
namespace {

constexpr std::array<int, 11> kDeviceRates = {8000,  11025, 16000, 22050,  32000, 44100,
                                              48000, 88200, 96000, 176400, 192000};

// Six characters read as a hexadecimal number: an optional sign, then as many hexadecimal digits
// as there are. Used when the result lies in 0..0xFFFFFF.
int32_t ColorOr(const std::optional<PreferencesDocument>& document, const char* key,
                int32_t fallback) {
  if (!document) return fallback;
  std::optional<std::string_view> text = document->String(key);
  if (!text || text->size() != 6) return fallback;
  std::string_view digits = *text;
  bool negative = digits.front() == '-';
  if (negative || digits.front() == '+') digits.remove_prefix(1);
  int32_t value = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  if (negative) value = -value;
  return value >= 0 && value <= 0xFFFFFF ? value : fallback;
}

}  // namespace

int ThreadPriorityLevel(std::string_view name) {
  static constexpr std::pair<std::string_view, int> kLevels[] = {
      {"idle", -15},       {"below_normal", -1}, {"normal", 0},
      {"above_normal", 1}, {"highest", 2},       {"time_critical", 15}};
  for (const auto& [level_name, level] : kLevels) {
    if (name == level_name) return level;
  }
  return 0;
}

Preferences::Preferences(std::string data_folder) : data_folder_(std::move(data_folder)) {}

std::string Preferences::UserFilePath() const { return data_folder_ + "preferences.txt"; }

std::string Preferences::DefaultFilePath() const {
  return data_folder_ + "preferences-default.txt";
}

void Preferences::WriteDefaultPreferenceFiles() const {
  ReplaceFileAtomically(DefaultFilePath(), kDefaultPreferencesText);
  CreateFileExclusive(UserFilePath(), kUserPreferencesTemplate);
}

bool Preferences::LoadPreferences(PreferencesFile which) {
  const std::string path = which == PreferencesFile::kUser ? UserFilePath() : DefaultFilePath();
  document_ = PreferencesDocument::ParseFile(path, &parse_error_);
  return document_.has_value();
}

bool Preferences::LoadFromText(std::string_view text) {
  document_ = PreferencesDocument::Parse(text, &parse_error_);
  return document_.has_value();
}

bool Preferences::OpenPreferencesInEditor() const { return OpenWithDesktop(UserFilePath()); }

// The rule shapes of the key table.
namespace {

using Document = std::optional<PreferencesDocument>;

std::optional<double> NumberOf(const Document& document, const char* key) {
  return document ? document->Number(key) : std::nullopt;
}

std::optional<int> IntegerOf(const Document& document, const char* key) {
  std::optional<double> number = NumberOf(document, key);
  if (!number) return std::nullopt;
  return IntegerValue(*number);
}

int IntegerInRange(const Document& document, const char* key, int low, int high, int fallback) {
  std::optional<int> value = IntegerOf(document, key);
  return value && *value >= low && *value <= high ? *value : fallback;
}

int IntegerAtLeast(const Document& document, const char* key, int low, int fallback) {
  return IntegerInRange(document, key, low, INT_MAX, fallback);
}

double AnyNumber(const Document& document, const char* key, double fallback) {
  return NumberOf(document, key).value_or(fallback);
}

// "false only when the value is false" (fallback true) and "true only when true" (fallback false).
bool BooleanOr(const Document& document, const char* key, bool fallback) {
  std::optional<bool> value = document ? document->Boolean(key) : std::nullopt;
  return value.value_or(fallback);
}

int PriorityLevel(const Document& document, const char* key) {
  std::optional<std::string_view> name = document ? document->String(key) : std::nullopt;
  return name ? ThreadPriorityLevel(*name) : 0;
}

}  // namespace

bool Preferences::curses_preferences() const {
  return BooleanOr(document_, "curses_preferences", true);
}
bool Preferences::curses_right_focus() const {
  return BooleanOr(document_, "curses_right_focus", true);
}
int Preferences::audio_system() const { return IntegerInRange(document_, "audio_system", 0, 2, 0); }

double Preferences::audio_device_samplerate() const {
  std::optional<double> number = NumberOf(document_, "audio_device_samplerate");
  if (!number) return 44100;
  int integer = IntegerValue(*number);
  for (int rate : kDeviceRates) {
    if (integer == rate) return *number;
  }
  return 44100;
}

int Preferences::audio_device_bit_depth() const {
  return IntegerInRange(document_, "audio_device_bit_depth", 0, 3, 0);
}
int Preferences::media_buffer_size() const {
  return IntegerAtLeast(document_, "media_buffer_size", 1, 200);
}
int Preferences::disk_read_mode() const {
  return IntegerInRange(document_, "disk_read_mode", -1, 2, 2);
}
int Preferences::read_buffer_size() const {
  return IntegerAtLeast(document_, "read_buffer_size", 1, 262144);
}
int Preferences::read_buffers() const { return IntegerAtLeast(document_, "read_buffers", 1, 3); }
int Preferences::disk_write_mode() const {
  return IntegerInRange(document_, "disk_write_mode", 0, 3, 1);
}
int Preferences::write_buffer_size() const {
  return IntegerAtLeast(document_, "write_buffer_size", 1, 65536);
}
int Preferences::write_buffers_min() const {
  int buffers_min = IntegerAtLeast(document_, "write_buffers_min", 1, 16);
  return std::min(buffers_min, write_buffers_max());
}
int Preferences::write_buffers_max() const {
  return IntegerAtLeast(document_, "write_buffers_max", 1, 128);
}
int Preferences::disk_io_priority() const { return PriorityLevel(document_, "disk_io_priority"); }
int Preferences::disk_io_sleepstep() const {
  return IntegerAtLeast(document_, "disk_io_sleepstep", 0, 20);
}
int Preferences::resample_mode() const {
  return IntegerInRange(document_, "resample_mode", 0, 6, 2);
}
int Preferences::render_system_priority() const {
  return PriorityLevel(document_, "render_system_priority");
}
int Preferences::render_system_sleepstep() const {
  return IntegerAtLeast(document_, "render_system_sleepstep", 0, 20);
}
double Preferences::shift_step() const { return AnyNumber(document_, "shift_step", 0.1); }
double Preferences::tempo_step() const { return AnyNumber(document_, "tempo_step", 0.1); }
double Preferences::shift_altstep() const { return AnyNumber(document_, "shift_altstep", 0.01); }
double Preferences::tempo_altstep() const { return AnyNumber(document_, "tempo_altstep", 0.01); }
bool Preferences::auto_eject_track() const {
  return BooleanOr(document_, "auto_eject_track", false);
}
bool Preferences::track_repeat() const { return BooleanOr(document_, "track_repeat", false); }
double Preferences::volume_step() const { return AnyNumber(document_, "volume_step", 2.0); }
bool Preferences::ask_exit() const { return BooleanOr(document_, "ask_exit", false); }
bool Preferences::ebur128_normalization() const {
  return BooleanOr(document_, "ebur128_normalization", false);
}
bool Preferences::ebur128_downward_only() const {
  return BooleanOr(document_, "ebur128_downward_only", true);
}

double Preferences::ebur128_reference() const {
  static constexpr double kTargets[] = {-23, -18, -16, -14, -11};
  return kTargets[IntegerInRange(document_, "ebur128_reference", 0, 4, 0)];
}

int Preferences::ebur128_mode() const {
  // Each mode adds one measurement to the ones below it: momentary 1, short-term 2,
  // integrated 4, range 8, sample peak 16, true peak 32.
  static constexpr int kFlags[] = {1, 3, 7, 15, 31, 63};
  std::optional<int> mode = IntegerOf(document_, "ebur128_mode");
  return mode && *mode >= 0 && *mode <= 5 ? kFlags[*mode] : 5;
}

bool Preferences::preserve_current_directory() const {
  return BooleanOr(document_, "preserve_current_directory", true);
}

std::vector<std::string> Preferences::media_library_paths() const {
  if (!document_) return {};
  return document_->StringArray("media_library_paths").value_or(std::vector<std::string>());
}

bool Preferences::media_library_watch() const {
  return BooleanOr(document_, "media_library_watch", false);
}

int Preferences::media_library_query_limit() const {
  return IntegerOf(document_, "media_library_query_limit").value_or(300);
}
int Preferences::antidote_bit_depth() const {
  return IntegerInRange(document_, "antidote_bit_depth", 0, 4, 0);
}

double Preferences::antidote_pre_allocate() const {
  std::optional<double> number = NumberOf(document_, "antidote_pre_allocate");
  return number && IntegerValue(*number) >= 0 ? *number : 0.0;
}

int32_t Preferences::background_color() const { return ColorOr(document_, "background_color", 0); }
int32_t Preferences::text_color() const { return ColorOr(document_, "text_color", 0xC0C0C0); }

std::vector<std::string> Preferences::midi_inputs() const {
  if (!document_) return {};
  return document_->StringArray("midi_inputs").value_or(std::vector<std::string>());
}

std::string Preferences::headphones_device() const {
  std::optional<std::string_view> name =
      document_ ? document_->String("headphones_device") : std::nullopt;
  return name ? std::string(*name) : std::string();
}

double Preferences::master_gain_db() const {
  const double db = AnyNumber(document_, "master_gain_db", 0.0);
  return db >= -60.0 && db <= 12.0 ? db : 0.0;
}
bool Preferences::master_limiter() const { return BooleanOr(document_, "master_limiter", false); }
double Preferences::master_limiter_ceiling_db() const {
  const double db = AnyNumber(document_, "master_limiter_ceiling_db", -0.3);
  return db >= -20.0 && db <= 0.0 ? db : -0.3;
}
int Preferences::crossfader_curve() const {
  return IntegerInRange(document_, "crossfader_curve", 0, 1, 0);
}
bool Preferences::headphones_split() const {
  return BooleanOr(document_, "headphones_split", false);
}

DiskReadSettings Preferences::disk_read_settings() const {
  return {disk_read_mode(), read_buffer_size(), read_buffers()};
}

DiskWriteSettings Preferences::disk_write_settings() const {
  return {disk_write_mode(), write_buffer_size(), write_buffers_min(), write_buffers_max()};
}

ResampleSettings Preferences::resample_settings() const {
  static constexpr int kSincSizes[] = {64, 16, 64, 192, 384, 512, 768};
  int mode = resample_mode();
  int sinc_size = kSincSizes[mode];
  return {true, 1, mode != 0, sinc_size, sinc_size / 2};
}

bool ValidatePreferencesText(const std::vector<std::string>& lines, std::string* message) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::string error;
  bool parsed = PreferencesDocument::Parse(text, &error).has_value();
  if (!parsed && message != nullptr) *message = error;
  return parsed;
}

}  // namespace axo
