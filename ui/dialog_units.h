// Dialog layouts are given in dialog units; on screen one unit is 1.5 pixels across, 1.625 down.
#pragma once

#include <QRect>
#include <cmath>

namespace axo::ui {

inline int DialogX(double units) { return static_cast<int>(std::lround(units * 1.5)); }
inline int DialogY(double units) { return static_cast<int>(std::lround(units * 1.625)); }
inline QRect DialogRect(double x, double y, double w, double h) {
  return QRect(DialogX(x), DialogY(y), DialogX(w), DialogY(h));
}

}  // namespace axo::ui
