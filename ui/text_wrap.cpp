#include "ui/text_wrap.h"

#include <algorithm>

namespace axo::ui {
namespace {

// The longest start of `word` that fits `room`, at least one character.
int FittingLength(const QFontMetrics& metrics, const QString& word, int room) {
  int length = word.size();
  while (length > 1 && metrics.horizontalAdvance(word.left(length)) > room) --length;
  return length;
}

}  // namespace

QStringList WrapText(const QFontMetrics& metrics, const QString& text, int first_width, int width,
                     int max_lines) {
  QStringList lines;
  const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString line;
  auto room = [&] { return lines.isEmpty() ? first_width : width; };
  auto end_line = [&] {
    lines.append(line);
    line.clear();
  };
  for (QString word : words) {
    const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (metrics.horizontalAdvance(joined) <= room()) {
      line = joined;
      continue;
    }
    // A narrower first line that cannot hold even the start of the word is left empty.
    if (!line.isEmpty() || (lines.isEmpty() && first_width < width)) end_line();
    while (metrics.horizontalAdvance(word) > room()) {
      const int length = FittingLength(metrics, word, room());
      line = word.left(length);
      word.remove(0, length);
      end_line();
    }
    line = word;
  }
  if (!line.isEmpty()) end_line();
  if (lines.size() > max_lines && max_lines > 0) {
    const QString rest = QStringList(lines.mid(max_lines - 1)).join(QLatin1Char(' '));
    lines = lines.mid(0, max_lines - 1);
    lines.append(metrics.elidedText(rest, Qt::ElideRight, lines.isEmpty() ? first_width : width));
  }
  return lines;
}

}  // namespace axo::ui
