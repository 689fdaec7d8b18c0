// The reader of the system description file: it opens the file, reads it twice into the work
// space (a first scan that counts what the system holds into the key data and dimensions every
// system array, a second that checks, echoes and stores), checks the system read, and leaves the
// whole model in the numbered arrays of the data base, with IPDMS pointing at them.
//
// The file is a sequence of card images; a group starts at an identifier card whose first
// non-blank character is a letter (up to three words, each compared on its first four
// characters), free-text lines are whole records, and the file ends with an "END" card. The
// first identifier must be "SYST DESC VORK".
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The key data as every reading starts: zero, with the record lengths and text sizes the
// readers write (the body status record, the coupling-point record and the like) and the run's
// date. A reader of part of a file (one body read back) starts from the same.
void preset_reader_key_data(int32_t* ikey, const int32_t* run_date);
// The key data completed from the counts of a first scan: the numbers of bodies and couplings,
// the record lengths and the text and work sizes they imply.
struct BodyReadCounters;
void complete_reader_key_data(int32_t* ikey, const BodyReadCounters& body, int32_t bodies,
                              int32_t couplings, int32_t restoring_wires);

// iwa, rwa and dwa are the work space of nwiwa words viewed as integers, reals and doubles; nla
// the number of data-base arrays (1000); ipdms the start-index table (one slot per array number);
// run_date the run's year, month, day, hour, minute and second. sysid and iniid (8 characters)
// and name_mode steer the file dialogue; `module` is set to 2. short_name (23 characters)
// receives the start of the chosen file name. print_level: echo at 2 or more, scan banners and
// identifier reports at 4 or more; term_level 3 interactive, 0 batch; ibatch 0 interactive.
// nrpri, names and levels are the test-print table. IERR 0 success, negative failure.
void REASYS(int32_t* iwa, float* rwa, double* dwa, int32_t nwiwa, int32_t nla, int32_t* ipdms,
            const int32_t* run_date, FCStr sysid, FCStr iniid, int32_t name_mode, int32_t& module,
            FStr short_name, int32_t print_level, int32_t term_level, int32_t ibatch,
            int32_t term_out, int32_t nrpri, const FCStr* names, const int32_t* levels,
            int32_t lpu, int32_t& ierr);

}  // namespace vork
