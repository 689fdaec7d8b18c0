// The initial condition file writer: the hand-over from the static program to the time-domain,
// output and export programs. It asks for the initial-condition identifier and three lines of
// description, stores the file's provenance texts in the text arrays and writes the data base to
// a direct-access file (records of 128 words) on the unit of installation parameter 41: the
// control matrix from record 1, then every defined array 11 to 99 and 150 to 649 that has
// storage, each from a record of its own, in increasing array number. The readers (REAINI and
// those of the other programs) take the file back as it stands.
//
// A write that stops half way must not leave a file that a reader accepts: the first save of the
// control matrix goes out with the key-data error flag (IKEY word 16) negative, and only the final
// save, after every array has been written, clears it.
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"
#include "platform/fio/text.h"

namespace vork {

// Writes the initial condition file.
//   sysid, iniid     the run's identifiers (8 characters); iniid may be changed (by the
//                    dialogue, or in a batch run by the WRITE_INI identifier when not blank)
//   iwa              the work space; its control matrix is the data base
//   file_defined     in/out: the data base's file table already holds the unit (after an
//                    initial condition file was read or written in this run)
//   text13, text14   arrays 13 and 14 (packed texts)
//   print_file_name  60 characters, stored in array 14 words 106-120
//   name_mode        the default-file-names switch from start-up (FILADM)
//   ifile, iresu     the dialogue switches
//   ibatch           0 interactive; otherwise no question is asked and TXINI is written blank
//   term_out, lpu    terminal and print units
//   tp               the test-print table: "WRIINI" at 1 or more writes the entry and exit
//                    lines, at 3 or more the data-base state after the write (label 250)
// IERR 0 on success; -1 with the trace "WRIINI" at the label of the failing step.
void WRIINI(FCStr sysid, FStr iniid, int32_t* iwa, bool& file_defined, int32_t* text13,
            int32_t* text14, FCStr print_file_name, int32_t name_mode, int32_t& ifile,
            int32_t& iresu, int32_t ibatch, int32_t term_out, const TestPrintTable& tp,
            int32_t lpu, int32_t& ierr);

}  // namespace vork
