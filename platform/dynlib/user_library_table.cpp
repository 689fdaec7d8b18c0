/*
 * Numbers the user-library slots and releases the modules they hold. Sizing comes first: it sets
 * the group and body starts that lookups read, and frees whatever the slots held before. Sharing
 * is counted from the loaded handles, so the count must be repeated after handles are opened or
 * closed.
 */
#include "platform/dynlib/user_library_table.h"

#include <algorithm>

#include "platform/process/runtime.h"

namespace vork {

UserLibraryTable& user_library_table() { return rt().state<UserLibraryTable>(); }

UserLibraryTable::~UserLibraryTable() {
  for (UserLibrarySlot& s : slots) d_module_free(s.handle), d_module_free(s.marker);
}

void UserLibraryTable::size_for(int32_t nb, const int32_t* external_per_body, int32_t nc,
                                int32_t nw) {
  nb = std::max(nb, 0);
  body_external_first.assign(static_cast<size_t>(nb), 0);
  int32_t ne = 0;
  for (int32_t b = 0; b < nb; ++b) {
    body_external_first[static_cast<size_t>(b)] = nb + ne;
    ne += external_per_body ? std::max(external_per_body[b], 0) : 0;
  }
  group_first[kDpForceSlots] = 0;
  group_first[kExternalForceSlots] = nb;
  group_first[kCouplingSlots] = nb + ne;
  group_first[kWinchSlots] = nb + ne + std::max(nc, 0);
  group_first[kDpReferenceSlots] = group_first[kWinchSlots] + std::max(nw, 0);
  // A slot has no destructor that frees its handles, so they must be released before assign
  // overwrites them.
  for (UserLibrarySlot& s : slots) d_module_free(s.handle), d_module_free(s.marker);
  slots.assign(static_cast<size_t>(group_first[kDpReferenceSlots] + nb), UserLibrarySlot{});
  for (UserLibrarySlot& s : slots) std::fill(s.name, s.name + kUserLibraryNameLength, ' ');
}

int32_t UserLibraryTable::slot_of(UserLibraryGroup g, int32_t k, int32_t j) const {
  if (k < 1) return 0;
  int32_t n = 0;
  if (g == kExternalForceSlots) {
    if (k > static_cast<int32_t>(body_external_first.size()) || j < 1) return 0;
    n = body_external_first[static_cast<size_t>(k - 1)] + j;
    // A body's forces end where the next body's begin, or at the couplings for the last body, so a
    // j beyond its own count gives 0 instead of a neighbour's slot.
    const int32_t end = k < static_cast<int32_t>(body_external_first.size())
                            ? body_external_first[static_cast<size_t>(k)]
                            : group_first[kCouplingSlots];
    if (n > end) return 0;
  } else {
    n = group_first[g] + k;
    const int32_t end = g + 1 < kUserLibraryGroups ? group_first[g + 1] : count();
    if (n > end) return 0;
  }
  return n;
}

void UserLibraryTable::count_sharing() {
  for (UserLibrarySlot& s : slots) {
    if (!s.in_use()) {
      s.info_word(kSlotInstance) = 0;
      s.info_word(kSlotSharing) = 0;
      continue;
    }
    // The counter on reaching s itself is its instance, and after the full pass the sharing total.
    // The second of three equal slots gets instance 2 and sharing 3.
    int32_t counter = 1;
    for (const UserLibrarySlot& t : slots) {
      if (&t == &s) {
        s.info_word(kSlotInstance) = counter;
      } else if (t.in_use() && SAME_USER_ROUTINE(s.handle, t.handle)) {
        ++counter;
      }
    }
    s.info_word(kSlotSharing) = counter;
  }
}

void UserLibraryTable::close_all() {
  int32_t status = 0;
  for (UserLibrarySlot& s : slots)
    if (s.handle) CLOSE_USER_LIBRARY(s.handle, status);
}

}  // namespace vork
