// The line number of a sequential formatted file unit's last record read, for messages that
// say where in a file they are.
#pragma once

#include <cstdint>

namespace vork::fio {

// The line number of the record last read from a sequential formatted file unit (1 for the
// first line; 0 before the first read and after a rewind), counted back by a backspace; 0 when
// it is not known (not a file unit, or positioned at the end by seek_end).
int64_t records_read(int32_t unit);

}  // namespace vork::fio
