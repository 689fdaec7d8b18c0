/*
 * Clears the array before any early return, then scans the whole table without stopping at a
 * match.
 */
#include "frame/array_by_name.h"

#include <algorithm>

namespace vork {

void FILL_ARRAY_BY_NAME(int32_t active, int32_t count, const FCStr* names, const int32_t* values,
                        FCStr name, int32_t n, int32_t* array, int32_t& out1, int32_t& out2) {
  out1 = 0;
  out2 = 1;
  // A negative n would give std::fill an end before its start.
  if (n > 0) std::fill(array, array + n, 0);
  if (active == 0) return;
  const FCStr wanted = name.sub(1, 6);
  for (int32_t i = 0; i < count; ++i) {
    if (!names[i].sub(1, 6).equals(wanted)) continue;
    if (n > 0) std::fill(array, array + n, values[i]);
  }
}

}  // namespace vork
