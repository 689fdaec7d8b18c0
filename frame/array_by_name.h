// Fills an integer array with the value stored under a six-character name in a table of names
// and values, such as the test-print table of a run (the level selected for a routine).
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// out1 = 0, out2 = 1 and array(1..n) = 0; then, when `active` is not 0, array(1..n) = values(i)
// for every entry i = 1..count whose name (first 6 characters) equals `name`: the last match
// wins.
void FILL_ARRAY_BY_NAME(int32_t active, int32_t count, const FCStr* names, const int32_t* values,
                        FCStr name, int32_t n, int32_t* array, int32_t& out1, int32_t& out2);

}  // namespace vork
