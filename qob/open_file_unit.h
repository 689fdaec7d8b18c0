// Opening a file on a numbered unit from small integer codes, so that no caller spells out open
// keywords. Every named file of the system is opened this way (through the file administration),
// as are the defaults file and the wind input files.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Codes of OPEN_FILE_UNIT.
enum : int32_t {
  kOpenStatusOld = 2,
  kOpenStatusNew = 3,
  kOpenStatusScratch = 4,   // no file name is used
  kOpenStatusReadOnly = 5,  // an existing file opened for reading only
  // any other status code: UNKNOWN
  kOpenAccessSequential = 10,  // any code other than 20 and 30
  kOpenAccessDirect = 20,      // direct, unformatted, record length from the argument
  kOpenAccessDirect128 = 30,   // direct, unformatted, 128-word records
  kOpenFormFormatted = 1,
  kOpenFormUnformatted = 2,  // any other form code keeps what the access implies
  kOpenBlankZero = 1,        // formatted files: blanks in numeric input read as zeros
};

// Failures of OPEN_FILE_UNIT besides minus the run time's I/O status.
enum : int32_t {
  kOpenIllegalUnit = -901,          // a unit outside 1..99
  kOpenIllegalRecordLength = -902,  // access 20 with a record length below 1
};

// Opens `name` (trailing blanks not part of it) on `unit` (1..99).
//   status: 2 OLD, 3 NEW, 4 SCRATCH, 5 OLD read-only, other UNKNOWN;
//   access: 20 direct with `record_length` words (unformatted) or characters (formatted),
//           30 direct with 128 words, other sequential;
//   form:   1 FORMATTED, 2 UNFORMATTED, other as the access implies;
//   blank:  1 ZERO, other NULL (formatted files only).
// With `echo` > 0 and `lpu` > 0 the opened file is described on the print unit; failures are
// reported on `lpu` when it is positive. IERR: 0 on success, kOpenIllegalUnit,
// kOpenIllegalRecordLength, or minus the I/O status when the open fails.
// After a failure the unit is left as it was.
void OPEN_FILE_UNIT(FCStr name, int32_t unit, int32_t status, int32_t access, int32_t form,
                    int32_t blank, int32_t record_length, int32_t echo, int32_t lpu,
                    int32_t& ierr);

}  // namespace vork
