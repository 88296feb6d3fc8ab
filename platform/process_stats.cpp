#include "platform/process_stats.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/text_file.h"

namespace axo {
namespace {

constexpr size_t kMaxProcFile = 1 << 20;

std::string_view SkipSpaces(std::string_view text) {
  size_t at = text.find_first_not_of(" \t");
  return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

// The decimal number at the start of `text` (after spaces); `rest` gets what follows it.
std::optional<uint64_t> LeadingNumber(std::string_view text, std::string_view* rest = nullptr) {
  text = SkipSpaces(text);
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  if (rest) *rest = text.substr(static_cast<size_t>(end - text.data()));
  return value;
}

// The value of "<name>: <number> kB" in a /proc key-value text, in bytes.
std::optional<uint64_t> KilobyteField(std::string_view text, std::string_view name) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ':')
      continue;
    std::optional<uint64_t> kilobytes = LeadingNumber(line.substr(name.size() + 1));
    if (!kilobytes || *kilobytes > UINT64_MAX / 1024) return std::nullopt;
    return *kilobytes * 1024;
  }
  return std::nullopt;
}

std::string ReadProcFile(const char* path) {
  std::string text;
  ReadWholeFile(path, &text, nullptr, kMaxProcFile);
  return text;
}

uint64_t NowNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

std::optional<uint64_t> ParseProcessCpuTicks(std::string_view stat_text) {
  size_t close = stat_text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  // After the name: state (field 3), then fields 4..13, then utime (14) and stime (15).
  std::string_view rest = SkipSpaces(stat_text.substr(close + 1));
  size_t state_end = rest.find(' ');
  if (state_end == std::string_view::npos) return std::nullopt;
  rest = rest.substr(state_end);
  for (int field = 4; field <= 13; ++field) {
    if (!LeadingNumber(rest, &rest)) {
      // Fields 4 to 8 may be negative (-1 for no terminal); step over the sign.
      std::string_view signed_rest = SkipSpaces(rest);
      if (signed_rest.empty() || signed_rest[0] != '-' ||
          !LeadingNumber(signed_rest.substr(1), &rest))
        return std::nullopt;
    }
  }
  std::optional<uint64_t> user = LeadingNumber(rest, &rest);
  std::optional<uint64_t> system = LeadingNumber(rest, &rest);
  if (!user || !system || *user > UINT64_MAX - *system) return std::nullopt;
  return *user + *system;
}

std::optional<uint64_t> ParseResidentBytes(std::string_view status_text) {
  return KilobyteField(status_text, "VmRSS");
}

std::optional<SystemMemory> ParseSystemMemory(std::string_view meminfo_text) {
  std::optional<uint64_t> total = KilobyteField(meminfo_text, "MemTotal");
  std::optional<uint64_t> available = KilobyteField(meminfo_text, "MemAvailable");
  if (!total || !available) return std::nullopt;
  return SystemMemory{*total, *available};
}

std::optional<double> CpuPercent(const CpuSample& previous, const CpuSample& now, int processors) {
  if (now.wall_ns < previous.wall_ns || now.wall_ns - previous.wall_ns < kMinCpuSpanNs ||
      processors < 1)
    return std::nullopt;
  const double cpu =
      now.cpu_ns >= previous.cpu_ns ? static_cast<double>(now.cpu_ns - previous.cpu_ns) : 0.0;
  const double percent =
      100.0 * cpu / static_cast<double>(now.wall_ns - previous.wall_ns) / processors;
  return std::min(percent, 100.0);
}

CpuSample CpuSampleOf(std::string_view stat_text, uint64_t wall_ns, long ticks_per_second) {
  CpuSample sample;
  sample.wall_ns = wall_ns;
  std::optional<uint64_t> ticks = ParseProcessCpuTicks(stat_text);
  if (ticks && ticks_per_second > 0) {
    const uint64_t per_second = static_cast<uint64_t>(ticks_per_second);
    sample.cpu_ns =
        *ticks / per_second * 1000000000u + *ticks % per_second * 1000000000u / per_second;
  }
  return sample;
}

CpuSample SampleProcessCpu() {
  return CpuSampleOf(ReadProcFile("/proc/self/stat"), NowNs(CLOCK_MONOTONIC), sysconf(_SC_CLK_TCK));
}

uint64_t ProcessResidentBytes() {
  return ParseResidentBytes(ReadProcFile("/proc/self/status")).value_or(0);
}

SystemMemory ReadSystemMemory() {
  return ParseSystemMemory(ReadProcFile("/proc/meminfo")).value_or(SystemMemory{});
}

int ProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace axo
