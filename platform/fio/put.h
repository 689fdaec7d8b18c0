// One record out, in the two shapes every writer of printed output uses: a text as it stands or
// a record built with fio::Rec, and a run of empty records. They are the sequential formatted
// write of fio.h and report its status.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fio/fio.h"
#include "platform/fio/format.h"

namespace vork::fio {

inline int32_t put(int32_t unit, std::string_view text) { return write_record(unit, text); }
inline int32_t put(int32_t unit, const Rec& record) { return write_record(unit, record.str()); }

// `n` empty records (none for n < 1); the status of the first write that failed, else kOk.
inline int32_t blank(int32_t unit, int32_t n = 1) {
  int32_t status = kOk;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t st = write_record(unit, std::string_view());
    if (st != kOk && status == kOk) status = st;
  }
  return status;
}

}  // namespace vork::fio
