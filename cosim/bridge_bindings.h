// The bindings through which the time-domain and static programs start the Java bridge and read
// its error texts, in the system's own argument forms: texts as blank-padded fields, logical
// values as words (true -1, read as true when the lowest bit is set).
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// TO_C_STRING: a NUL after the last non-blank character of the field (at its last position when
// it is full). FROM_C_STRING: the first NUL and everything after it become blanks.
void TO_C_STRING(FStr field);
void FROM_C_STRING(FStr field);

// HLA_INIT_AMBASSADOR: the class path (left-aligned into a 544-character field) and the dummy
// mode (lowest bit) to the bridge's start-up; status 0 or -2; on 0 the bindings' initialised flag
// is set for the rest of the run.
void HLA_INIT_AMBASSADOR(FCStr class_path, int32_t dummy_mode, int32_t& status);
bool HLA_AMBASSADOR_INITIALIZED();
// The bridge's error text and detailed error text, blank-padded to the field.
void HLA_GET_ERROR_MESSAGE(FStr text);
void HLA_GET_DETAILED_ERROR_MESSAGE(FStr text);

}  // namespace vork
