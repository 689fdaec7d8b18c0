// The error-return protocol: every traced routine ends with a status IERR (0 success, negative
// error, positive warning) and writes one trace per level on the print unit, so that the print
// file shows the chain of calls from the failing routine up to the program driver. Test print
// adds entry and exit lines for the routines selected at start-up.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Error trace for IERR < 0, warning trace for IERR > 0, nothing for 0; IERR is left as it is.
void TRACE_ERROR_RETURN(FCStr name, int32_t label, int32_t lpu, int32_t& ierr);
// The numerical library's variant; with IERR = 0 it writes an error trace with a note and
// sets IERR to -1, so it is safe on any failure path.
void LIB_TRACE_ERROR_RETURN(FCStr name, int32_t label, int32_t lpu, int32_t& ierr);
void TRACE_ENTER(FCStr name, int32_t lpu);
void TRACE_LEAVE(FCStr name, int32_t lpu);
void TRACE_ENTER_LEVEL(FCStr name, int32_t level, int32_t lpu);
void TRACE_LEAVE_LEVEL(FCStr name, int32_t level, int32_t lpu);

// The print amount selected for the routine `name` in the test-print table (0: not selected).
// `names` holds nrpri texts of 6 characters; `levels` nrpri integers.
int32_t IPRINT(int32_t nrpri, const FCStr* names, const int32_t* levels, FCStr name, int32_t lpu,
               int32_t& ierr);

// Dump writers: a variable's name (6 characters printed) and value(s); IERR passes unchanged.
void DUMP_INT(FCStr name, int32_t value, int32_t lpu, int32_t& ierr);
void DUMP_REAL(FCStr name, float value, int32_t lpu, int32_t& ierr);
void DUMP_DOUBLE(FCStr name, double value, int32_t lpu, int32_t& ierr);
void DUMP_TEXT(FCStr name, FCStr value, int32_t lpu, int32_t& ierr);
void DUMP_INT_LIST(FCStr n1, int32_t v1, FCStr n2, int32_t v2, FCStr n3, int32_t v3, FCStr n4,
                   int32_t v4, FCStr n5, int32_t v5, int32_t lpu, int32_t& ierr);
void DUMP_REAL_LIST(FCStr n1, float v1, FCStr n2, float v2, FCStr n3, float v3, FCStr n4,
                    float v4, FCStr n5, float v5, int32_t lpu, int32_t& ierr);
void DUMP_ARRAY_HEADER(FCStr name, int32_t n, int32_t lpu, int32_t& ierr);
void DUMP_INT_ARRAY(FCStr name, const int32_t* values, int32_t n, int32_t lpu, int32_t& ierr);
void DUMP_REAL_ARRAY(FCStr name, const float* values, int32_t n, int32_t lpu, int32_t& ierr);
void DUMP_DOUBLE_ARRAY(FCStr name, const double* values, int32_t n, int32_t lpu, int32_t& ierr);
// n complex values stored as 2n reals (real, imaginary, ...).
void DUMP_COMPLEX_ARRAY(FCStr name, const float* values, int32_t n, int32_t lpu, int32_t& ierr);
void MODULE_COMPLETED_BANNER(FCStr module, int32_t lpu);

// The one line of a traced routine after a call that can fail: when IERR is negative, writes
// the error trace of `name` at `label` and returns true, so that the caller returns at once.
// A warning (IERR > 0) goes on untraced.
inline bool traced_failure(FCStr name, int32_t label, int32_t lpu, int32_t& ierr) {
  if (ierr >= 0) return false;
  TRACE_ERROR_RETURN(name, label, lpu, ierr);
  return true;
}

// A status of a routine that does not trace (an I/O status, a store status) taken over as IERR
// when it is negative; returns true then, so that the caller returns at once.
inline bool failed_with(int32_t status, int32_t& ierr) {
  if (status >= 0) return false;
  ierr = status;
  return true;
}

// The error exit of a routine whose every failure reports IERR -1: when `failed`, IERR becomes
// -1 and the error trace of `name` at `label` is written; returns `failed`, so that the caller
// returns at once.
inline bool traced_error_exit(bool failed, FCStr name, int32_t label, int32_t lpu, int32_t& ierr) {
  if (!failed) return false;
  ierr = -1;
  TRACE_ERROR_RETURN(name, label, lpu, ierr);
  return true;
}

// Writes the entry line when `level` >= 1 and the exit line on every return path. The lines
// show six characters of the name, which the scope keeps a copy of, so a temporary name is safe.
class TestPrintScope {
 public:
  TestPrintScope(FCStr name, int32_t level, int32_t lpu) : level_(level), lpu_(lpu) {
    for (std::size_t i = 0; i < 6; ++i) name_[i] = i < name.size() ? name[i] : ' ';
    if (level_ >= 1) TRACE_ENTER(FCStr(name_, 6), lpu_);
  }
  ~TestPrintScope() {
    if (level_ >= 1) TRACE_LEAVE(FCStr(name_, 6), lpu_);
  }
  TestPrintScope(const TestPrintScope&) = delete;
  TestPrintScope& operator=(const TestPrintScope&) = delete;
  int32_t level() const { return level_; }

 private:
  char name_[6];
  int32_t level_;
  int32_t lpu_;
};

}  // namespace vork
