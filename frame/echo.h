// Input echo and text-line writers. The readers echo every parameter they accept into the print
// file, one line per parameter, in one layout: five blanks, the description with a dot leader in
// 35 columns, " - ", the six-character input name, " = ", the value and a unit label,
// explanation or error mark.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The value text at its full declared length; " *** ERROR" after it when error_flag is not 0.
void ECHO_TEXT_PARAM(FCStr description, FCStr name, FCStr value, int32_t error_flag,
                     int32_t unit);
// The value in 3 columns for -99..999, else 10; then " - " and the explanation's first 22
// characters (when not blank), or " *** ERROR" when error_flag is not 0.
void ECHO_INT_PARAM(FCStr description, FCStr name, int32_t value, int32_t error_flag,
                    FCStr explanation, int32_t unit);
// The value in G10.4 and two blanks, then the converted unit label trimmed, or " *** ERROR".
void ECHO_REAL_PARAM(FCStr description, FCStr name, float value, int32_t error_flag,
                     FCStr unit_label, int32_t unit);
// n records of one blank each; nothing for n of 0 or less.
void WRITE_BLANK_LINES(int32_t n, int32_t unit);
// Five blanks and the text up to its last non-blank character.
void WRITE_TEXT_LINE(FCStr text, int32_t unit);
// WRITE_TEXT_LINE of a table heading whose generic unit labels ("(L)", "(F)") are converted
// to the run's units (convert_unit_labels_in_line).
void write_label_line(std::string_view heading, int32_t unit);

}  // namespace vork
