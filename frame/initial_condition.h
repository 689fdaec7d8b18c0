// The initial-condition file reader (REAINI), which restores a whole system model from the
// direct-access file written by the static program, and the line reader of the static program's
// batch command file (READLINE).
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Run-wide copy of the number of bodies (key word 26), set by the system-description reader and
// by REAINI.
struct SystemRunState {
  int32_t nbdy = 0;
};

// IERR of REAINI besides success and -1 (with a trace of the failing step).
inline constexpr int32_t kFileMarkedFaulty = -10;  // the writing run marked the data as faulty

// IERR of READLINE.
enum BatchLineStatus : int32_t {
  kBatchLineRead = 0,
  kBatchLineError = -1,  // a read error
  kBatchLineEnd = -2,    // the end of the file before a line with content
};

// Restores data base, start indices IPDMS (slots 6..649: ipdms[5..648]) and the namespace store
// from the initial condition file. open_flag 0: the file is chosen and opened through FILADM
// (kind 4, mode 4) and `ident` (23 characters) receives the first characters of its name;
// otherwise the caller has opened it on unit 16. Status -1 with a trace of the failing step,
// kFileMarkedFaulty.
void REAINI(FCStr sysid, FCStr iniid, int32_t* iwa, int32_t* ipdms, int32_t nwiwa,
            int32_t name_mode, int32_t open_flag, int32_t unused, FStr ident, int32_t& ifile,
            int32_t& iresu, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);

// The next line with content of a batch command file: leading blanks removed, cut before the
// first "#", "!" or apostrophe; comment and empty lines are skipped and counted. IERR a
// BatchLineStatus.
void READLINE(FStr line, int32_t& counter, int32_t unit, int32_t lpu, int32_t& ierr);

// Called by the batch-command reader; does nothing.
void NOOP_BATCH_HOOK();

}  // namespace vork
