#include "forces/user_libraries.h"

#include <algorithm>
#include <string>

#include "frame/defaults.h"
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
    d_module_free(s.handle);
    d_module_free(s.marker);
    s.handle_word2 = 0;
    std::fill(s.info, s.info + 4, 0);
  }
  for (int32_t g = 0; g < kUserLibraryGroups; ++g) {
    const int32_t first = table.group_first[g] + 1;
    const int32_t last = g + 1 < kUserLibraryGroups ? table.group_first[g + 1] : table.count();
    for (int32_t n = first; n <= last; ++n) {
      UserLibrarySlot& s = *table.slot(n);
      if (!s.wanted) continue;
      char routine[kUserRoutineNameLength];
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
        if (!BatchModeFlag()) library_message(lut, text);
        ierr = -1;
        return;
      }
      std::fill(routine, routine + kUserRoutineNameLength, ' ');
      const std::string_view marker = kUserMarkerName;
      std::copy(marker.begin(), marker.end(), routine);
      OPEN_USER_ROUTINE(s.marker, status, s.name, routine);
      if (status == 0) {
        s.info_word(kSlotMarker) = 1;
      } else {
        d_module_free(s.marker);
      }
    }
  }
  table.count_sharing();
}

void close_user_libraries(UserLibraryTable& table) { table.close_all(); }

void select_user_library_slot(const UserLibrarySlot& slot) {
  ForceModuleArrays& m = force_module();
  m.info_word(kStorLibWord3) = slot.info_word(kSlotInstance);
  m.info_word(kStorLibWord4) = slot.info_word(kSlotSharing);
}

UserBodyArrays user_body_arrays() {
  ForceModuleArrays& m = force_module();
  return {m.body_state.empty() ? nullptr : m.body_state.data(),
          m.body_rot.empty() ? nullptr : m.body_rot.data(),
          m.body_v6a.empty() ? nullptr : m.body_v6a.data()};
}

}  // namespace vork
