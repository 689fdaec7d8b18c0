// Card handling shared by the readers of a body's hydrodynamic tables: the data lists that end
// at the first card beginning with a letter, the two description lines of a group, the error
// lines of the echo and the check that the second scan stores no more than the first counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fio/text.h"
#include "sysfil/reader_support.h"

namespace vork::sysfil {

// Takes the next card of a data list: true for a data card (restarted, ready to decode), false
// for the card that ends the list (one that begins with a letter, which stays current) or at
// the end of the file. Blank cards are passed over.
bool next_data_card();

// An error line of a reader: `blank_lines` empty lines, then the text after one blank column.
void error_line(int32_t lpu, std::string_view text, int32_t blank_lines = 1);

// The two 60-character description lines of a group, read with READTX. With `text` they are
// packed into its 30 words (15 per line; a line READTX rejects is not stored) and echoed when
// `echo` holds. A rejected line costs one error; false when the file ended (IERR -999 and the
// trace of `routine` at `eof_label`).
bool read_description(int32_t* text, bool echo, const char* routine, int32_t eof_label,
                      int32_t lpu, int32_t& ierr);

// Whether words [first, first + words) (1-based) lie in a place of `room` words. A table of the
// second scan that the first scan did not count (faulty input that only the second scan sees)
// is refused with one error and a message instead of being stored past its array.
bool fits(int64_t first, int64_t words, int64_t room, int32_t lpu, int32_t& ierr);

// A group given a second time for the body: its cards passed over, the message, one error and
// the trace of `routine` at `label`.
void refuse_repeated_group(std::string_view message, const char* routine, int32_t label,
                           int32_t lpu, int32_t& ierr);

// The group's cards passed over up to the next body sub-group or top-level identifier (its own
// sub-group identifiers and title lines included), as after a refusal.
void pass_over_group();

// The option text of an echoed code: entry v of `texts` for 0 <= v < n, else blank.
FCStr option_text(const std::string_view* texts, int32_t n, int32_t v);

}  // namespace vork::sysfil
