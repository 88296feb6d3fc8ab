// The figures of the system stats window, read from /proc: the process's CPU time, its resident
// set and the machine's memory. The parsers take the files' texts, so they can be tried on fixed
// ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace axo {

// utime + stime of a /proc/<pid>/stat text, in clock ticks. The command name in parentheses may
// hold spaces and ")" itself, so the fields are counted from the last ")".
std::optional<uint64_t> ParseProcessCpuTicks(std::string_view stat_text);

// "VmRSS:" of a /proc/<pid>/status text, in bytes.
std::optional<uint64_t> ParseResidentBytes(std::string_view status_text);

struct SystemMemory {
  uint64_t total_bytes = 0;
  uint64_t available_bytes = 0;
};
// "MemTotal:" and "MemAvailable:" of a /proc/meminfo text; nothing when either is missing.
std::optional<SystemMemory> ParseSystemMemory(std::string_view meminfo_text);

// One reading of the process's CPU time against the wall clock.
struct CpuSample {
  uint64_t wall_ns = 0;
  uint64_t cpu_ns = 0;
};

// The sample of a /proc/<pid>/stat text taken at `wall_ns`; ticks count 1 / `ticks_per_second` s.
// An unreadable text counts as no CPU time.
CpuSample CpuSampleOf(std::string_view stat_text, uint64_t wall_ns, long ticks_per_second);

// CPU time is counted in clock ticks of 10 ms: over a shorter span than this one tick alone would
// be more than 2 %, and over microseconds hundreds of per cent.
constexpr uint64_t kMinCpuSpanNs = 500'000'000;

// 100 × CPU time over wall time over processors, between two samples, within 0 to 100: 100 means
// every processor was busy. Nothing when less than kMinCpuSpanNs of wall time passed (the caller
// keeps its last figure and its sample).
std::optional<double> CpuPercent(const CpuSample& previous, const CpuSample& now, int processors);

// The live figures of this process and machine; a file that cannot be read gives zeros.
CpuSample SampleProcessCpu();
uint64_t ProcessResidentBytes();
SystemMemory ReadSystemMemory();
int ProcessorCount();

}  // namespace axo
