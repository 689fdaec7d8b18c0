// The table of user-library slots: one slot per object that may hand its force or control law to
// a user library, numbered from 1 in five groups (DP controllers by body, external forces by
// body and in the body's order, couplings, winches, DP references by body). The force routines
// find their object's slot through the group starts kept here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dynlib/dynlib.h"

namespace vork {

enum UserLibraryGroup : int32_t {
  kDpForceSlots = 0,        // dpexfo_
  kExternalForceSlots = 1,  // gfexfo_
  kCouplingSlots = 2,       // cpexfo_
  kWinchSlots = 3,          // hcomp_
  kDpReferenceSlots = 4,    // dpref_
};
inline constexpr int32_t kUserLibraryGroups = 5;
inline constexpr int32_t kUserLibraryNameLength = 120;
inline constexpr int32_t kUserRoutineNameLength = 60;
// The entry routine of each group, and the marker of a library that takes part in a federation.
inline constexpr const char* kUserRoutineNames[kUserLibraryGroups] = {"dpexfo_", "gfexfo_",
                                                                      "cpexfo_", "hcomp_",
                                                                      "dpref_"};
inline constexpr const char* kUserMarkerName = "hlainit_";

// Info words of a slot, from 1.
enum UserSlotInfo : int32_t {
  kSlotMarker = 1,    // 1 when the library exports hlainit_
  kSlotReserved = 2,  // always 0
  kSlotInstance = 3,  // 1 + the in-use slots before this one sharing its library and routine
  kSlotSharing = 4,   // the in-use slots (this one included) sharing its library and routine
};

struct UserLibrarySlot {
  char name[kUserLibraryNameLength];  // blank when the object uses no library
  DModuleHandle handle = nullptr;     // library and entry routine; null when none is loaded
  int32_t handle_word2 = 0;           // always 0
  DModuleHandle marker = nullptr;     // the library's hlainit_, null when it has none
  int32_t info[4] = {0, 0, 0, 0};
  bool wanted = false;                // the object asks for its group's routine
  bool in_use() const { return handle != nullptr || handle_word2 != 0; }
  // The library's name without its padding blanks.
  std::string library() const {
    std::string n(name, kUserLibraryNameLength);
    const size_t first = n.find_first_not_of(' '), last = n.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : n.substr(first, last - first + 1);
  }
  int32_t& info_word(UserSlotInfo w) { return info[w - 1]; }
  int32_t info_word(UserSlotInfo w) const { return info[w - 1]; }
};

struct UserLibraryTable {
  UserLibraryTable() = default;
  UserLibraryTable(const UserLibraryTable&) = delete;
  UserLibraryTable& operator=(const UserLibraryTable&) = delete;
  // Releases what the slots still hold.
  ~UserLibraryTable();
  std::vector<UserLibrarySlot> slots;
  int32_t group_first[kUserLibraryGroups] = {};  // slot number before the group's first
  std::vector<int32_t> body_external_first;      // per body: slots before its first force
  // The data base the force routines hand to the user routines, registered by the preparation.
  UserDataBase data_base;
  // Scratch for the names handed to gfexfo_; grown, never shrunk.
  std::vector<char> name_buffer;

  // Sizes the table for nb bodies, external-force counts per body (nb values, may be null),
  // nc couplings and nw winches; every slot blank, unloaded, info 0.
  void size_for(int32_t nb, const int32_t* external_per_body, int32_t nc, int32_t nw);
  int32_t count() const { return static_cast<int32_t>(slots.size()); }
  // Slot number (from 1) of an object: body or coupling or winch number k from 1; j the
  // external force of body k. 0 when outside the table.
  int32_t slot_of(UserLibraryGroup g, int32_t k, int32_t j = 1) const;
  // The slot from 1, or null.
  UserLibrarySlot* slot(int32_t n) {
    return n >= 1 && n <= count() ? &slots[static_cast<size_t>(n - 1)] : nullptr;
  }
  // Sets the instance numbers and sharing counts of every in-use slot (0 for the others).
  void count_sharing();
  // Closes the library handle of every slot that has one; markers and info are kept.
  void close_all();
};
UserLibraryTable& user_library_table();

}  // namespace vork
