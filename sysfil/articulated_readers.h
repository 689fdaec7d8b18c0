// Bodies that hang on other bodies and the wind turbine a body may carry.
//
// An articulated-structure member is a body of type 4 with the import code 3: it hangs on its
// master through one joint with one degree of freedom (a slide along an axis of the master or a
// hinge about one), whose coordinate stays put, follows prescribed motion sequences or is driven
// through the HLA link. Its records: one row of the member table (array 164, 7 columns) and its
// real block (array 165), laid out in frame/system_records.h. After reading, the members are
// ordered so that every member follows its master, and each is placed from its master's
// location (array 22).
//
// The wind turbine ("WIND TURB SPEC", one body of the system at most): its integer block in
// array 166 and its real block in array 167, and the body's wind reference height and area in
// the first two words of its wind-force coefficient table (array 34), which must therefore be
// read before the turbine.
#pragma once

#include <cstdint>

#include "sysfil/body_readers.h"

namespace vork {

// ---- Articulated-structure members ----------------------------------------------------------

// The member data of body ib, read right after its body-type card. The first scan skips cards 1
// to 6 and the control's own card and counts the member into `nas` (IKEY 230) and its real
// words into `real_words` (IKEY 231); the member arrays are not used. The second scan reads,
// converts (degrees to radians for the rotations), checks the sequences against the joint
// limits, stores member row running[0] + 1 of `member_table` (nas rows) and the real block
// from word running[1] of `member_reals` (real_words words), raises both running words, sets
// the body's location status and echoes. Errors lower IERR by one with their trace; the end
// of the file inside the member sets -999. It returns with the last card it read current, and
// after an error with the next identifier card current.
void REAST(int32_t ib, int32_t* member_table, float* member_reals, int32_t* running,
           int32_t& location_status, int32_t& nas, int32_t& real_words, int32_t pass,
           int32_t print_level, int32_t lpu, int32_t& ierr);

// The body reader's call of REAST for its body (import code 3 on the type card current): it
// leaves the card that follows the member's cards current, in both scans.
void read_articulated_member(const BodyTableContext& c);

// Puts every member after its master: the members are listed tree by tree, each tree from a
// member whose master is no member (its root, in table order), depth first with the members of
// a master in table order. The master of every root must be a body, and every member must hang
// from a root (no closed loops); otherwise one error is counted and the table keeps its order.
void SORTAS(int32_t* member_table, int32_t nas, int32_t lpu, int32_t& ierr);

// Places every member, in table order, from its master's location (array 22), the attachment
// points and the initial joint coordinate: writes the member's origin and Euler angles into its
// six words of `location`. A name that cannot be resolved sets IERR negative and ends the loop.
void INI_AR(const int32_t* member_table, const float* member_reals, int32_t nas,
            int32_t real_words, float* location, int32_t lpu, int32_t& ierr);

// ---- Wind turbine ---------------------------------------------------------------------------

// "WIND TURB SPEC", its identifier card current. Mode 1 reads and checks the cards without
// storing anything (the first scan, and both scans of the input-processing program); mode 2
// reads, checks, echoes and stores the integer block (`int_room` words from `int_block`), the
// real block (`real_room` words) and the wind reference height and area into the first two
// words of `wind_table`. The word counts are NE + 9 and 3 NE + 2 after a clean read, 0
// otherwise. An error sets IERR to its negative code; the card after the element cards is
// current after a clean read.
void REWITU(int32_t mode, int32_t& int_words, int32_t& real_words, int32_t* int_block,
            float* real_block, float* wind_table, int64_t int_room, int64_t real_room,
            int32_t print_level, int32_t lpu, int32_t& ierr);

// The body reader's handling of "WIND TURB SPEC": the one-turbine rule, the places of the
// blocks and the key data's running words. False when the body group ends (IERR negative).
bool read_wind_turbine(const BodyTableContext& c);

}  // namespace vork
