#include "engine/engine_settings.h"

namespace axo {

int LoudnessModeFlags(int ebur128_mode) {
  static constexpr int kFlags[] = {1, 3, 7, 15, 31, 63};
  return ebur128_mode >= 0 && ebur128_mode <= 5 ? kFlags[ebur128_mode] : 5;
}

double ReferenceLufs(int ebur128_reference) {
  static constexpr double kReference[] = {-23.0, -18.0, -16.0, -14.0, -11.0};
  return ebur128_reference >= 0 && ebur128_reference <= 4 ? kReference[ebur128_reference] : -23.0;
}

}  // namespace axo
