// One numbered array of the system defined and given storage, its start index stored in its
// IPDMS slot. Sizes come from products of key-data counts: they are formed in 64 bits and a size
// beyond the int32 range is asked for as the largest int32 size, which no work space holds, so
// that the data base refuses it with its space message.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork::sysfil {

// Element types of the system arrays: integer and real elements take one word, double
// precision elements two.
enum ElementWords : int32_t { kOneWord = 1, kTwoWords = 2 };

// Defines array n with `size` elements (raised to `at_least`), stores its start in ipdms[n-1].
// Status 0, else -1 with the trace of `caller` at `label`.
void define_system_array(int32_t* mcm, int32_t* ipdms, int32_t n, int64_t size, int64_t at_least,
                         ElementWords words, FCStr caller, int32_t label, int32_t lpu,
                         int32_t& ierr);

}  // namespace vork::sysfil
