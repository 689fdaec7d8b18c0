// Readers of the top-level groups of the system description file that the reading driver calls
// with the group's identifier card current: the system group (units and constants) and the two
// link-settings groups, and the reader of the free-text lines that every group's titles use.
//
// Each reader lowers IERR by one per input error it reports and sets it to -999 when the file
// ends inside the group; it returns with the next identifier card current. `pass` is 1 (count
// and pass over) or 2 (check, echo and store); the echo is written at `print_level` 2 or more.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"
#include "sysfil/system_summary.h"  // PRINT_SYSTEM_SUMMARY, called at the end of the reading

namespace vork {

// Reads the next record of the card reader's input unit that is not a comment (an apostrophe in
// column 1) and copies its first n characters (at most 120) into `text`, blank-filled; the card
// reader's own card is not touched. -1 for n above 120 or a read error, -999 at the end of the
// file (with the line "*** ERROR, END OF INPUT FILE DETECTED"); IERR is left as it was on
// success.
void READTX(FStr text, int32_t n, int32_t lpu, int32_t& ierr);

// The system group "SYST DESC VORK": three title lines into array 13 words 1-45, the unit names
// into key words 1-2, 5-6 and 9-10 (and the run's unit names), the constants into the 20 reals
// of array 12: 1 GRAV, 2 RHOW, 3 RHOA, 4 DEPTH, 5 DIRSLO and 6 SLOPE (radians), 9 WAKIVI,
// 10 AIRKIV, 11 and 12 the dynamic viscosities of water and air.
void RESYDE(int32_t* ikey, float* constants, int32_t* text, int32_t pass, int32_t print_level,
            int32_t lpu, int32_t& ierr);

// The HLA link settings (second scan only): the host name into array 13 words 181-210, the port
// into key word 139, the federation and federate names into words 211-240 and 241-270; key word
// 138 becomes 1 once the port card was read.
void REHLAC(int32_t* ikey, int32_t* text, int32_t print_level, int32_t lpu, int32_t& ierr);
// The external DP-controller link settings (second scan only): the host name into array 13
// words 271-300, the port into key word 157; key word 156 becomes 1 once the port was read.
void REZEDP(int32_t* ikey, int32_t* text, int32_t print_level, int32_t lpu, int32_t& ierr);

}  // namespace vork
