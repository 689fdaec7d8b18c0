// Program start-up: INIMOD is the first thing every program driver calls. It fixes the terminal
// and print units, prepares the version and link-date texts, answers the version option, reads
// the defaults file, starts the dialogue library, shows the banner, settles whether default file
// names are used, opens the print file with its page heading and header, and offers the
// test-print selection.
#pragma once

#include <cstdint>

#include "frame/module_codes.h"
#include "platform/fio/text.h"

namespace vork {

// IBATCH after INIMOD when the version option was answered: the driver ends the run at once.
inline constexpr int32_t kVersionPrinted = 3;

// Arguments in order: module code; run date record (out, 6 integers); link date record (in,
// 5 integers, a two-digit year widened in place); version numbers (3); version remark (32);
// highest number of test-print routines; SYSID (8, out); INIID (8, out); print-file name (60,
// in/out); file-name mode (out: 2 default names without asking, 1 offered for change); run date
// text (17, out); the two batch texts (72, out); IFILE, IRESU, IBATCH (out); terminal output and
// input units (out); NRPRI (out); test-print names (out, max_routines texts of 6) and levels
// (out, max_routines integers); LPU (out); IERR.
void INIMOD(int32_t module, int32_t* run_date, int32_t* link_date, const int32_t* version,
            FCStr remark, int32_t max_routines, FStr sysid, FStr iniid, FStr file_name,
            int32_t& name_mode, FStr run_date_text, FStr batch_text1, FStr batch_text2,
            int32_t& ifile, int32_t& iresu, int32_t& ibatch, int32_t& term_out,
            int32_t& term_in, int32_t& nrpri, const FStr* names, int32_t* levels, int32_t& lpu,
            int32_t& ierr);

// Looks for "-v" or "--version" among the command-line arguments; on the first match writes
// "<product> <version> <link date>" (each trimmed, single blanks) on standard output.
void VERSION_OPTION_CHECK(bool& found, FCStr product, FCStr version_text, FCStr link_date_text);

}  // namespace vork
