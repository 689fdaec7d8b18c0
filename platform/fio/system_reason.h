// The system's reason behind a failed call of the file layer, for the messages that report it:
// a code such as "ERROR CODE = 11" tells which routine failed, the system's own text tells why.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fio/fio.h"

namespace vork::fio {

// The system's own text for an errno value ("No space left on device", "Permission denied"),
// "" for 0: the one place where a message of the suite finds the reason behind a failed call.
std::string system_reason(int errnum);
// The errno of the last call to the operating system of this layer that failed (an open, a
// read, a write, a truncation), 0 while none has.
int last_system_error();
// The system's reason behind a status of this layer: for kIoError and kOpenFailed the text of
// the last failed call (see last_system_error), "" for the other codes, whose meaning the
// code itself says.
std::string reason_of(int32_t status);

// After a message that gives a failed status of this layer (either sign): the line
// "SYSTEM REASON: " and the system's own text behind it, after `indent` blanks, when there is one.
inline int32_t put_reason(int32_t unit, int32_t status, int32_t indent = 0) {
  const std::string why = reason_of(std::abs(status));
  if (why.empty()) return kOk;
  return write_record(unit, std::string(static_cast<std::size_t>(indent), ' ') + "SYSTEM REASON: " + why);
}

}  // namespace vork::fio
