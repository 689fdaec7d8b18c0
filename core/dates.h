// Version text, date texts and process services shared by the start-up, the print-file heading,
// the initial-condition reader and the program drivers: the module's version text, the two
// 17-character date texts ("16-MAY-2013 11:51"), the process CPU time and environment variables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The version text major.minor.patch (each 0..99) or major.minor.patch.remark when the 32-character
// remark is not blank, left-aligned and blank padded in `text`. A text shorter than 8 characters
// or a number outside 0..99 gives "--------" and IERR = -1; otherwise IERR = 0.
void MODULE_VERSION_TEXT(const int32_t* version, FCStr remark, FStr text, int32_t& ierr);

// The 17-character text of a stored date record (year, month, day, hour, minute): day and hour
// blank padded, the minute always in two digits (" 5-DEC-1999  9:05"). A two-digit year is
// widened in the record (50..99 to 19xx, 0..49 to 20xx).
void FORMAT_DATE(int32_t* date, FStr text);

// Reads the local clock into `clock` (year, month, day, hour, minute, second) and writes the
// 17-character text with day, hour and minute in two digits ("05-DEC-2026 09:05").
void CURRENT_DATE_TIME(FStr text, int32_t* clock);

// CPU seconds used by the process so far minus `start`.
float CPU_SECONDS_SINCE(float start);

// The value of the environment variable named by `name` (up to its last non-blank character),
// blank padded or cut to the length of `value`; `length` is the position of the value's last
// non-blank character (0 when the variable is unset or blank).
void GET_ENV_VALUE(FCStr name, FStr value, int32_t& length);

// Copies the value of the variable `name`, zero-terminated, into `buffer` of `size` bytes when
// the variable is set (cut to size - 1 characters); leaves the buffer unchanged otherwise.
void GETENV_COPY(const char* name, char* buffer, std::size_t size);

// Processor time used, in units of 1/50 second.
int32_t CLOCK_TICKS();

}  // namespace vork
