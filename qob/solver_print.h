// Small record writers shared by the solver message routines.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fio/fio.h"
#include "platform/fio/format.h"

namespace vork::solver_print {

inline void line(int32_t lpu, std::string_view text) { fio::write_record(lpu, text); }
inline void empty(int32_t lpu, int n = 1) {
  for (int i = 0; i < n; ++i) fio::write_record(lpu, "");
}
inline void rec(int32_t lpu, const fio::Rec& r) { fio::write_record(lpu, r.str()); }

}  // namespace vork::solver_print
