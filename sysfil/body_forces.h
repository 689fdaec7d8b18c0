// The force groups of a body that the body reader hands on: specified forces ("SPEC FORC") and
// external forces ("EXTE FORC").
// Like every group reader they run in both scans: the first returns what the records need and
// stores nothing, the second checks, echoes and stores at the places it is handed.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// "SPEC FORC", its identifier card current: one specified force of NCOMP components. The
// integer record `kspf` (5 + MAXCMP words: NCOMP, 1, the application method, the degree of
// freedom or the force/moment switch, then the component types from word 6) and the real record
// `rspf` (6 + 5 NCOMP words: attack point, unit direction, then the switching-on and -off times
// and the three parameters of every component); the two description lines into the 30 words of
// `txspf`, the HLA name into the 30 words of `chshla`. `status` (the body's group status word)
// is -1 while the second scan reads the group and 1 once it is stored. A force of more than
// `max_components` components or more than `real_room` real words (the second scan seeing more
// than the first counted) is refused. The first scan returns NCOMP only (0 after an error).
void RESPFO(int32_t* kspf, float* rspf, int32_t max_components, int64_t real_room,
            int32_t* txspf, int32_t* chshla, int32_t& status, int32_t& ncomp, int32_t pass,
            int32_t print_level, int32_t term_level, int32_t term_out, int32_t lpu,
            int32_t& ierr);

// "EXTE FORC", its identifier card current: one external force. The integer record `kxfo`
// (10 + NINT + NSTR words: kind, coordinate system, HLA flag, library entry, 0, 0, the four
// counts, the integer parameters, the namespace-9 indices of the input strings), the real record
// `rxfo` (9 + NREA words: attack point, initial force and moment, the real parameters), the two
// description lines into the 30 words of `txxfo`, the library, file or HLA name into the 30
// words of `name_slot`. A library force takes the next entry of the library table (array 37,
// `library_capacity` entries, entry 1 = 1): entry k + 1 = entry k + NPCUR, k the raised
// `library_count`. `status` is -1 while the second scan reads the group and 1 once the name is
// read. Records larger than `int_room` / `real_room` words are refused. The first scan returns
// the four counts only (and raises `library_count`).
void REXFO(int32_t* kxfo, float* rxfo, int64_t int_room, int64_t real_room,
           int32_t& library_count, int32_t* library_table, int32_t library_capacity,
           int32_t* txxfo, int32_t& status, int32_t* name_slot, int32_t& nint, int32_t& nrea,
           int32_t& nsto, int32_t& nstr, int32_t pass, int32_t print_level, int32_t lpu,
           int32_t& ierr);

namespace sysfil {

// The echo of a force's attack point in body axes [L], the same in both groups: its heading,
// then the three coordinates under the names the group gives them.
void echo_attack_point(int32_t lpu, const float* point, const FCStr (&names)[3]);

}  // namespace sysfil

}  // namespace vork
