// Loading and closing the user force libraries of a system, and the force routines' way to their
// slot: the slot table (platform/dynlib/user_library_table.h) is sized and described from the
// system data, loaded, and then reached through the call-throughs, which put the slot's instance
// number and sharing count into words 13 and 14 of the information block before each call.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dynlib/user_library_table.h"

namespace vork {

// LOAD_USER_LIBRARIES: the table is sized, its names filled and each object's use of its
// group's routine marked (`wanted`) by the caller. Clears every handle and info word, opens the
// routine of every wanted slot in slot order and then its hlainit_ marker, and counts the
// sharing. A library or routine not found: the message on the print unit (and the terminal
// unless the run is in batch mode), IERR -1, the slots after it stay unloaded.
void LOAD_USER_LIBRARIES(UserLibraryTable& table, int32_t lut, int32_t lpu, int32_t& ierr);
// CLOSE_USER_LIBRARIES of a table: every slot that got a library is closed; never fails.
void close_user_libraries(UserLibraryTable& table);

// Describes the slots of the system in the work space (ws with the array table ipdms): sizes
// the table from the body, coupling and winch counts and marks which objects use a library:
// DP controller kind 3, external force kind 1, coupling type 4, winch motion control 2, DP
// reference "EXTREF". Names stay blank: `name_of` fills them (may be null).
void describe_user_library_slots(int32_t* ws, const int32_t* ipdms, UserLibraryTable& table);

// The user libraries of the system in the work space: describe_user_library_slots, then
// LOAD_USER_LIBRARIES on the run's table (user_library_table()). IERR -1 on a failed load.
void load_system_user_libraries(int32_t* ws, const int32_t* ipdms, int32_t lut, int32_t lpu,
                                int32_t& ierr);

// The DP controller and reference of a body through its slots of the table, in the reduced
// argument lists of the DP routines (forces/dp_administration.h): the entries from `first`
// (from 1, three words each) of the module's point arrays, the parameter count, and then the
// controller's or reference's own areas in the positions of dpexfo_ and dpref_. Status 0, -1
// (no library for the slot) or -2 (routine missing); ierr gets the routine's IERR.
int32_t user_library_dpexfo(int32_t body, int32_t first, int32_t nparam, const float* meas,
                            float* rdyn, float* refpt, float* ctrl, const float* vref,
                            float* force, int32_t& ierr);
int32_t user_library_dpref(int32_t slot, int32_t first, int32_t nparam, const float* meas,
                           float* refpt, float* ref, float* vref, int32_t& ierr);
// The first of `count` entries from `first` (from 1) of the module's point arrays, or a
// one-entry scratch when the range is outside them.
float* user_entries(bool second, int32_t first, int32_t count);

// A user routine that came back with a negative IERR, on the print unit and, unless the run is
// in batch mode, the terminal: an empty line and
// " *** ERROR, <what>: <routine> OF <library> RETURNED IERR = n", where `what` names the object
// whose routine it is. Without a slot (a routine not of a library) " OF <library>" is left out.
void report_user_routine_error(std::string_view what, std::string_view routine,
                               const UserLibrarySlot* slot, int32_t ierr, int32_t lpu);

// The slot's instance number and sharing count into words 13 and 14 of the information block.
void select_user_library_slot(const UserLibrarySlot& slot);
// The module copies of the body data and the registered data base, as the user routines get them.
UserBodyArrays user_body_arrays();

}  // namespace vork
