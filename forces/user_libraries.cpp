/*
 * Finds which parts of a model use routines from user libraries, opens those libraries and calls
 * the DP routines in them. The workspace records are first turned into a table of slots, one group
 * per kind of routine, each slot with a wanted mark and a library name; only then can the loader
 * open the wanted slots with the entry name of their group. Later calls find their slot in the
 * shared table, copy its instance and sharing words into the force module's info array and go
 * through the slot's handle. Opening failures and errors returned by user routines are written to
 * the print unit and, outside batch mode, to the terminal as well.
 */
#include "forces/user_libraries.h"

#include <algorithm>
#include <string>

#include "forces/external_forces.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/defaults.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "sysfil/dp_system.h"
#include "frame/echo.h"
#include "frame/print_file.h"
#include "forces/module/force_module.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// " " and the text padded to 60 characters, after an empty line, on one unit.
void library_message(int32_t unit, const char* text) {
  std::string line = std::string(" ") + text;
  line.resize(61, ' ');
  fio::blank(unit);
  fio::put(unit, line);
}

}  // namespace

void LOAD_USER_LIBRARIES(UserLibraryTable& table, int32_t lut, int32_t lpu, int32_t& ierr) {
  for (UserLibrarySlot& s : table.slots) {
    // Handles of an earlier load are released first, so that loading can be repeated. The wanted
    // marks and names are left as the description set them.
    d_module_free(s.handle);
    d_module_free(s.marker);
    s.handle_word2 = 0;
    std::fill(s.info, s.info + 4, 0);
  }
  for (int32_t g = 0; g < kUserLibraryGroups; ++g) {
    // group_first holds the number of slots before the group, while slot numbers start at 1. With
    // starts 0, 2, 5 the first group has slots 1 to 2 and the second 3 to 5. An empty group gives
    // first > last and is skipped; the last group ends at the table's count.
    const int32_t first = table.group_first[g] + 1;
    const int32_t last = g + 1 < kUserLibraryGroups ? table.group_first[g + 1] : table.count();
    for (int32_t n = first; n <= last; ++n) {
      UserLibrarySlot& s = *table.slot(n);
      if (!s.wanted) continue;
      char routine[kUserRoutineNameLength];
      // The name is passed at fixed length, padded with blanks and without a terminating zero.
      std::fill(routine, routine + kUserRoutineNameLength, ' ');
      const std::string_view entry = kUserRoutineNames[g];
      std::copy(entry.begin(), entry.end(), routine);
      int32_t status = 0;
      OPEN_USER_ROUTINE(s.handle, status, s.name, routine);
      if (status < 0) {
        const char* text = status == kModuleNoLibrary
                               ? "*** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND"
                               : "*** ERROR *** IN OPENING LIBRARY, ROUTINE NOT FOUND";
        NEW_PAGE_CHECK(2);
        WRITE_BLANK_LINES(1, lpu);
        library_message(lpu, text);
        // The library and the routine looked for, that the user can tell which one failed.
        const std::string named = "     LIBRARY " + s.library() + ", ROUTINE " + std::string(entry);
        fio::put(lpu, named);
        if (!BatchModeFlag()) {
          library_message(lut, text);
          fio::put(lut, named);
        }
        // The first library that fails ends the loading: later slots stay unopened and the sharing
        // is not counted.
        ierr = -1;
        return;
      }
      // The buffer is blanked again so that no tail of a longer entry name remains behind the
      // marker name.
      std::fill(routine, routine + kUserRoutineNameLength, ' ');
      const std::string_view marker = kUserMarkerName;
      std::copy(marker.begin(), marker.end(), routine);
      OPEN_USER_ROUTINE(s.marker, status, s.name, routine);
      // The marker routine is optional. A library without it still loads, with no message and ierr
      // unchanged; the info word records that it was found.
      if (status == 0) {
        s.info_word(kSlotMarker) = 1;
      } else {
        d_module_free(s.marker);
      }
    }
  }
  // Sharing is counted once every wanted slot has been opened.
  table.count_sharing();
}

namespace {

// The namespace of the winches' user-library names.
constexpr int32_t kWinchLibraryNames = 22;

void unpack_name(UserLibrarySlot& s, const int32_t* words) {
  // Without a text block the name in the slot stays unchanged.
  if (words) UNPACK_TEXT_WORDS(FStr(s.name, kUserLibraryNameLength), words, kTextLineWords);
}

bool is_reference_kind(const int32_t* kdyn, const char* kind) {
  char text[8];
  // Two words unpack to eight characters and all eight are compared, so the kind has to be given
  // padded with blanks, as in "EXTREF  ".
  UNPACK_TEXT_WORDS(FStr(text, 8), kdyn + (kDpReference - 1), 2);
  return std::string_view(text, 8) == kind;
}

}  // namespace

// Makes two passes over the bodies: the first counts their external forces, because the table must
// have its size before a slot can be addressed; the second marks slots and fills in names.
// Couplings and winches follow.
void describe_user_library_slots(int32_t* ws, const int32_t* ipdms, UserLibraryTable& table) {
  // The pointer entries count workspace words from 1; an entry of 0 or less means the array is
  // absent and gives null.
  const auto at = [&](int32_t n) { return ipdms[n - 1] > 0 ? ws + (ipdms[n - 1] - 1) : nullptr; };
  const KeyData<const int32_t> key(at(kKeyArray));
  const int32_t nb = key[kNbdy], nc = key[kNcpl], nw = key[kCouplingPointCount];
  const int32_t* ikbdy = at(kIkbdy);
  const int32_t* irbdy = at(kIrbdy);
  const int32_t* text = at(kTextArray);
  std::vector<int32_t> external(static_cast<size_t>(std::max(nb, 0)), 0);
  const bool bodies = ikbdy && irbdy;
  for (int32_t b = 1; b <= nb && bodies; ++b) {
    const BodyKeyRecord<const int32_t> body(ikbdy, key[kNikbdy], b);
    const BodyGroupStatus<const int32_t> status(irbdy, key[kNirbdy], b);
    // The count is taken only from a body whose external-force status is 1; for other bodies it
    // stays 0 and the loop over forces below does nothing.
    if (status[kExtForceStatus] == 1) external[static_cast<size_t>(b - 1)] = body[kExtForceCount];
  }
  table.size_for(nb, external.data(), nc, nw);
  // The same workspace is handed out as integers, reals and doubles. Only the addresses are kept,
  // so the table must be described again if the workspace moves.
  table.data_base = UserDataBase{ws, reinterpret_cast<float*>(ws), reinterpret_cast<double*>(ws),
                                 const_cast<int32_t*>(ipdms)};
  // DP controllers and references: kind 3 and "EXTREF", the names in the body's text block.
  const WorkspaceArrays arrays{ws, ipdms};
  int32_t groups_before = 0;
  for (int32_t b = 1; b <= nb && bodies; ++b) {
    const BodyKeyRecord<const int32_t> body(ikbdy, key[kNikbdy], b);
    const BodyGroupStatus<const int32_t> status(irbdy, key[kNirbdy], b);
    const int32_t* names = text ? text + (key.body_text_start(b) - 1) + (kDpNames - 1) : nullptr;
    if (const DpRecord<int32_t, float> rec = dp_record(arrays, b)) {
      const int32_t* kdyn = rec.ints();
      UserLibrarySlot& dp = *table.slot(table.slot_of(kDpForceSlots, b));
      if (rec.type() == kExternalDpFunction) {
        dp.wanted = true;
        unpack_name(dp, names);
      }
      UserLibrarySlot& ref = *table.slot(table.slot_of(kDpReferenceSlots, b));
      if (is_reference_kind(kdyn, "EXTREF  ")) {
        ref.wanted = true;
        // The reference's library name stands one text line after that of the DP function.
        unpack_name(ref, names ? names + kTextLineWords : nullptr);
      }
    }
    // External forces of kind 1, their names in the external-force lines of the text area.
    for (int32_t j = 1; j <= external[static_cast<size_t>(b - 1)]; ++j) {
      int32_t* ints = nullptr;
      float* reals = nullptr;
      side_force_records(ws, ipdms, b, j, true, ints, reals);
      const int32_t n = groups_before + j;
      // Forces of other kinds are skipped here, but they still count in n and in groups_before,
      // which keeps the name lines aligned.
      if (ints[kXfoKind - 1] != kUserLibraryForce) continue;
      UserLibrarySlot& s = *table.slot(table.slot_of(kExternalForceSlots, b, j));
      s.wanted = true;
      if (text)
        unpack_name(s, text - 1 + key.external_force_name_start(n));
    }
    groups_before += external[static_cast<size_t>(b - 1)];
  }
  // External couplings, their names in the couplings' external-library lines.
  const int32_t* kcpl = at(kKcpl);
  for (int32_t k = 1; k <= nc && kcpl; ++k) {
    const CouplingRecord<const int32_t> c(kcpl + static_cast<int64_t>(k - 1) * key[kNikcpl]);
    if (c[kCouplingType] != kExternalCoupling) continue;
    UserLibrarySlot& s = *table.slot(table.slot_of(kCouplingSlots, k));
    s.wanted = true;
    if (text) unpack_name(s, text - 1 + key.coupling_text_start(nc + k));
  }
  // Winches with the user-library motion compensator, their names in a namespace.
  const int32_t* kcp = at(kCouplingPointArray);
  for (int32_t k = 1; k <= nw && kcp; ++k) {
    const CouplingPointRecord<const int32_t> p(kcp + static_cast<int64_t>(k - 1) * key[kNikcpt]);
    if (p[kPointCompensator] != kLibraryCompensator) continue;
    UserLibrarySlot& s = *table.slot(table.slot_of(kWinchSlots, k));
    s.wanted = true;
    int32_t status = 0;
    NS_GET_ID(p[kPointLibraryName], FStr(s.name, kUserLibraryNameLength), kWinchLibraryNames,
              status);
    // A name that cannot be found leaves blanks rather than a partial text; the slot stays wanted.
    if (status != 0) std::fill(s.name, s.name + kUserLibraryNameLength, ' ');
  }
}

void load_system_user_libraries(int32_t* ws, const int32_t* ipdms, int32_t lut, int32_t lpu,
                                int32_t& ierr) {
  UserLibraryTable& table = user_library_table();
  // The description must come first, since the loader opens only slots marked wanted and needs
  // their names.
  describe_user_library_slots(ws, ipdms, table);
  LOAD_USER_LIBRARIES(table, lut, lpu, ierr);
}

void close_user_libraries(UserLibraryTable& table) { table.close_all(); }

void report_user_routine_error(std::string_view what, std::string_view routine,
                               const UserLibrarySlot* slot, int32_t ierr, int32_t lpu) {
  fio::Rec r;
  r.A(" *** ERROR, ").A(what).A(": ").A(routine);
  // Without a slot the message leaves out the library and names only the routine.
  if (slot) r.A(" OF ").A(slot->library());
  r.A(" RETURNED IERR = ").A(std::to_string(ierr));
  fio::blank(lpu);
  fio::put(lpu, r);
  if (BatchModeFlag()) return;
  // No terminal unit is passed in, so it is taken from the installation parameters.
  const int32_t terminal = GET_INSTALL_PARAM(kTerminalOutParam);
  fio::blank(terminal);
  fio::put(terminal, r);
}

// Must run before each call of a user routine: the info array passed to it is shared by all slots,
// and these two words tell the routine which instance is calling.
void select_user_library_slot(const UserLibrarySlot& slot) {
  ForceModuleArrays& m = force_module();
  m.info_word(kStorLibInstance) = slot.info_word(kSlotInstance);
  m.info_word(kStorLibSharing) = slot.info_word(kSlotSharing);
}

// The pointers lead into the force module's own vectors, so they hold only until those are
// resized; an empty vector gives null.
UserBodyArrays user_body_arrays() {
  ForceModuleArrays& m = force_module();
  return {m.body_state.empty() ? nullptr : m.body_state.data(),
          m.body_rot.empty() ? nullptr : m.body_rot.data(),
          m.body_v6a.empty() ? nullptr : m.body_v6a.data()};
}

float* user_entries(bool second, int32_t first, int32_t count) {
  ForceModuleArrays& m = force_module();
  std::vector<float>& v = second ? m.point_b : m.point_a;
  static float scratch[2][3];
  // Entries are triples and first counts from 1: first 4 with count 2 covers values 9 to 14, so
  // end is 15. The 64-bit arithmetic keeps large numbers from overflowing, and a negative count is
  // taken as 0.
  const int64_t end = 3 * (static_cast<int64_t>(first) - 1 + std::max(count, 0));
  if (first < 1 || end > static_cast<int64_t>(v.size())) return scratch[second ? 1 : 0];
  return v.data() + 3 * (static_cast<int64_t>(first) - 1);
}

// Two results come back: the return value tells whether the routine could be called, ierr is what
// the routine itself reports. Without a slot for the body, ierr is left untouched.
int32_t user_library_dpexfo(int32_t body, int32_t first, int32_t nparam, const float* meas,
                            float* rdyn, float* refpt, float* ctrl, const float* /*vref*/,
                            float* force, int32_t& ierr) {
  UserLibraryTable& t = user_library_table();
  UserLibrarySlot* s = t.slot(t.slot_of(kDpForceSlots, body));
  if (!s) return kModuleNoLibrary;
  select_user_library_slot(*s);
  ForceModuleArrays& m = force_module();
  int32_t count = nparam, status = 0;
  // The position and the parameter count are passed as copies, so the routine cannot change the
  // caller's values through them.
  float position[3] = {meas[0], meas[1], meas[2]};
  CALL_USER_DPEXFO(s->handle, status, t.data_base, m.info, m.companion, &count,
                   user_entries(false, first, nparam), user_entries(true, first, nparam),
                   user_body_arrays(), position, rdyn, rdyn + 3, ctrl, refpt, force, &ierr);
  return status;
}

// Works as user_library_dpexfo does, but takes the slot number itself instead of the body, so the
// caller has to look it up; the routine receives ref and vref in place of the force.
int32_t user_library_dpref(int32_t slot, int32_t first, int32_t nparam, const float* meas,
                           float* refpt, float* ref, float* vref, int32_t& ierr) {
  UserLibraryTable& t = user_library_table();
  UserLibrarySlot* s = t.slot(slot);
  if (!s) return kModuleNoLibrary;
  select_user_library_slot(*s);
  ForceModuleArrays& m = force_module();
  int32_t count = nparam, status = 0;
  float position[3] = {meas[0], meas[1], meas[2]};
  CALL_USER_DPREF(s->handle, status, t.data_base, m.info, m.companion, &count,
                  user_entries(false, first, nparam), user_entries(true, first, nparam),
                  user_body_arrays(), position, refpt, ref, vref, &ierr);
  return status;
}

}  // namespace vork
