#include "ui/stats_window.h"

#include <cinttypes>
#include <cstdio>

namespace axo::ui {
namespace {

constexpr PlacementKeys kStatsKeys{"stats_wnd_x", 0,   "stats_wnd_y", 50,
                                   "stats_wnd_w", 282, "stats_wnd_h", 136};

QColor Rgb(int32_t color) {
  return QColor((color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff);
}

}  // namespace

std::string FormatStatsLine(std::optional<double> cpu_percent, uint64_t process_bytes,
                            uint64_t system_used_bytes, uint64_t system_total_bytes) {
  char cpu[16] = "--";
  if (cpu_percent) std::snprintf(cpu, sizeof cpu, "%02.0f", *cpu_percent);
  char text[160];
  std::snprintf(text, sizeof text,
                "CPU: %s%%, RAM: %" PRIu64 " MB, System RAM: %" PRIu64 " MB / %" PRIu64 " MB", cpu,
                process_bytes >> 20, system_used_bytes >> 20, system_total_bytes >> 20);
  return text;
}

StatsWindow::StatsWindow(QWidget* owner, IniStore& ini, int32_t text_color,
                         int32_t background_color, Figures figures, std::function<void()> on_closed)
    // The window keeps its own size; the stored one is written on close but not applied.
    : SecondaryWindow(owner, ini, kStatsKeys, QSize(282, 136), false, std::move(on_closed)),
      figures_(std::move(figures)),
      previous_(figures_.sample_cpu()),
      label_(new QLabel(this)) {
  setObjectName(QStringLiteral("stats_superhost"));
  setWindowTitle(QStringLiteral("System stats"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Rgb(background_color));
  palette.setColor(QPalette::WindowText, Rgb(text_color));
  setPalette(palette);
  label_->setPalette(palette);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(18);  // a 20-pixel character cell
  label_->setFont(font);
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);  // the line is wider than the window: it wraps instead of being cut
  label_->setGeometry(rect());
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &StatsWindow::Refresh);
  timer_.start();
  Refresh();
}

void StatsWindow::Refresh() {
  const CpuSample now = figures_.sample_cpu();
  // Too little time since the last sample: the last figure stays and so does its sample.
  if (std::optional<double> percent = CpuPercent(previous_, now, figures_.processors)) {
    cpu_percent_ = percent;
    previous_ = now;
  }
  const SystemMemory memory = figures_.system_memory();
  const uint64_t used = memory.total_bytes >= memory.available_bytes
                            ? memory.total_bytes - memory.available_bytes
                            : 0;
  const QString text = QString::fromStdString(
      FormatStatsLine(cpu_percent_, figures_.resident_bytes(), used, memory.total_bytes));
  if (label_->text() != text) label_->setText(text);
}

void StatsWindow::resizeEvent(QResizeEvent* event) {
  SecondaryWindow::resizeEvent(event);
  label_->setGeometry(rect());
}

}  // namespace axo::ui
