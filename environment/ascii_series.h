// The reader of ASCII time-series files, with which the time-domain program imports series.
//
// The file: a head of three numeric lines whose first items are NCOL (number of series),
// NROW (samples per series) and SAMP (time step [T]), comment lines (empty, or with a first
// item that is not a number) anywhere in the head, then NROW rows of NCOL values, free format
// (blanks, commas or line ends between values; a row may go on over several lines).
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// What RASCIIN is asked to do (IREAD).
enum AsciiSeriesRead : int32_t {
  kAsciiCountRows = -2,  // count the rows of a file without head values
  kAsciiHeadOnly = -1,   // NCOL, NROW, SAMP and the lines before the data
  kAsciiHeadAndData = 1,
  kAsciiSkipAndData = 2,  // skip NHEAD lines, then the data
};

// Largest number of values a row read takes (NCMAX).
constexpr int32_t kAsciiMaxColumns = 100;

// RASCIIN(IREAD, IOP, IUNIT, FILENAME, ND1, ND2, NSER, NSAMP, NHEAD, ARR, NCOL, NROW, SAMP,
// IPRI, ITPRI, LPU, LTU, IERR):
//   iop 1 opens `filename` on `iunit` and closes it at the end; any other value reads the file
//   already open on the unit. nser > 0 stores series 1..nser in columns 1..nser of
//   arr(nd1, nd2) (column-major, sample i of column j at arr[(j - 1) * nd1 + i - 1]); nser < 0
//   stores series -nser in column 1. nsamp (in/out) samples are read, lowered to NROW or to the
//   rows read. nhead: out for iread -1, 1 and -2 (lines before the data or before the third
//   head value), in for iread 2. Messages go to lpu when ipri > 0 and to ltu when itpri >= 2.
//   ierr 0 success, 1 warning (data read, a parameter changed), -1 error.
void RASCIIN(int32_t iread, int32_t iop, int32_t iunit, FStr filename, int32_t nd1, int32_t nd2,
             int32_t nser, int32_t& nsamp, int32_t& nhead, float* arr, int32_t& ncol,
             int32_t& nrow, float& samp, int32_t ipri, int32_t itpri, int32_t lpu, int32_t ltu,
             int32_t& ierr);

}  // namespace vork
