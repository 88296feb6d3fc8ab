// Window positions and sizes from "axo.ini" are clamped: QRect and the window system compute right
// and bottom edges in int, so a stored 2147483647 would overflow, and a window larger than any
// display would need a backing store of gigabytes.
#pragma once

#include <QWidget>
#include <algorithm>

namespace axo::ui {

constexpr int kMaxWindowExtent = 8192;

inline int StoredWindowCoordinate(int value) {
  return std::clamp(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}
inline int StoredWindowExtent(int value) { return std::clamp(value, 0, kMaxWindowExtent); }

}  // namespace axo::ui
