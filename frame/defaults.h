// The defaults file "VORK_DEF.DAT" and the two run-wide batch flags. The optional file in the
// working directory names the run's two identifiers and, for unattended runs, the batch command
// file of the static program (line 4) or the run-parameter file of the time-domain program
// (line 5); a non-blank line 4 or 5 puts the run in batch mode.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Run-wide batch flags (module state), set only by DEFLT and by start-up.
struct RunBatchFlags {
  // No question is asked anywhere; every prompt that tests it takes its default. Start-up
  // clears it again for the time-domain program, which runs under forced batch instead.
  bool BatchModeFlag = false;
  // Set together with BatchModeFlag and never cleared.
  bool BatchFromDefaults = false;
  // An identifier of the defaults file was longer than its field: start-up refuses it before
  // any file is opened, rather than run on a name cut to its field.
  bool identifier_refused = false;
};

RunBatchFlags& run_batch_flags();
inline bool BatchModeFlag() { return run_batch_flags().BatchModeFlag; }
inline bool BatchFromDefaults() { return run_batch_flags().BatchFromDefaults; }

// The name of the defaults file, read from the working directory.
inline constexpr char kDefaultsFileName[] = "VORK_DEF.DAT";

// Reads the defaults file: line 1 "BATCH"/"batch" sets IBATCH 1; lines 2 and 3 the identifiers
// (8 characters), lines 4 and 5 the two batch texts (72 characters, blanks squeezed). A missing
// file gives blanks and no batch; a read error IERR -1 with the DEFLT trace on `lpu`. A line 2 to
// 5 holding a control character within its field is refused as unreadable: a message on `lpu`,
// the field blank, the lines before it kept.
void DEFLT(FStr sysid, FStr iniid, FStr batch_text1, FStr batch_text2, int32_t& ibatch,
           int32_t lpu, int32_t& ierr);

}  // namespace vork
