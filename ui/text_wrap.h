// Laying a message out in lines of a given pixel width, for places that must show all of it: the
// preferences editor's status line, a deck's message in its panel.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace axo::ui {

// The words of `text` (runs of white space and line breaks count as one space) in lines of at most
// `width` pixels, the first line at most `first_width`. A word wider than a whole line is broken
// where it must. Past `max_lines` the last line ends in an ellipsis. Empty text gives no lines.
QStringList WrapText(const QFontMetrics& metrics, const QString& text, int first_width, int width,
                     int max_lines);

}  // namespace axo::ui
