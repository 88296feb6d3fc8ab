// "System stats": one line with the process's CPU share, its resident memory and the machine's
// memory in use, refreshed every second in the preferences' colours.
#pragma once

#include <QLabel>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/process_stats.h"
#include "ui/secondary_window.h"

namespace axo::ui {

// "CPU: 25%, RAM: 12 MB, System RAM: 1024 MB / 8192 MB"; the byte counts are shown in MB (>> 20).
// Before the first figure the CPU reads "--".
std::string FormatStatsLine(std::optional<double> cpu_percent, uint64_t process_bytes,
                            uint64_t system_used_bytes, uint64_t system_total_bytes);

class StatsWindow : public SecondaryWindow {
 public:
  struct Figures {
    std::function<CpuSample()> sample_cpu = SampleProcessCpu;
    std::function<uint64_t()> resident_bytes = ProcessResidentBytes;
    std::function<SystemMemory()> system_memory = ReadSystemMemory;
    int processors = ProcessorCount();
  };

  // Colours as 0xRRGGBB.
  StatsWindow(QWidget* owner, IniStore& ini, int32_t text_color, int32_t background_color,
              Figures figures, std::function<void()> on_closed);

  // One refresh: a new sample against the previous one, and the label when its text changed. The
  // first CPU figure comes once a whole sampling span has passed since the window opened.
  void Refresh();
  QLabel* label() const { return label_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Figures figures_;
  CpuSample previous_;
  std::optional<double> cpu_percent_;
  QLabel* label_;
  QTimer timer_;
};

}  // namespace axo::ui
