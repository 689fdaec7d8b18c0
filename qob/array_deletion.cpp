// Deletion of arrays from primary storage, for a program that empties its work space and later
// reads the same arrays back from their files.
#include <cstdlib>

#include "qob/database.h"
#include "qob/store_layout.h"

namespace vork {

void DMS_DELETE_ARRAY(int32_t* mcm, int32_t n, int32_t label, int32_t& ierr) {
  const int32_t at_entry = ierr;
  // The element count of array n (word n of the control matrix) is kept across the shrink.
  const int32_t elements = n >= 1 ? mcm[n - 1] : 0;
  qob::Store s(mcm);
  const int32_t p = n >= qob::kFirstUserArray && n <= s.nla() ? s.ptr(n) : 0;
  DMS_SHRINK(mcm, n, 0, label, ierr);
  if (ierr < at_entry) return;
  // Shrunk to nothing the array keeps one word at its start; when it was the last array that
  // word goes back to the free space, so that deleting the arrays defined last frees them whole.
  if (p > 0 && s.next_free() == p + 1) {
    if (s.zeroes_released()) s.word(p) = 0;
    s.next_free() = p;
  }
  mcm[n - 1] = elements;
  DMS_SET(mcm, qob::kPointerArray, n, 0);
}

void DMS_DELETE_ARRAYS(int32_t* mcm, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                       int32_t label, int32_t& ierr) {
  const int32_t at_entry = ierr;
  const int32_t list[5] = {a1, a2, a3, a4, a5};
  int32_t previous = 0;
  bool first = true;
  for (const int32_t a : list) {
    if (a == 0) continue;
    if (a > 0 || first) {
      DMS_DELETE_ARRAY(mcm, std::abs(a), label, ierr);
    } else {
      const int32_t low = std::abs(previous) + 1, high = std::abs(a);
      if (high < low) {
        qob::store_error(mcm, ierr, kIncorrectArrayList, previous, a, 0, label);
        return;
      }
      for (int32_t n = high; n >= low && ierr >= at_entry; --n) DMS_DELETE_ARRAY(mcm, n, label, ierr);
    }
    if (ierr < at_entry) return;
    previous = a;
    first = false;
  }
}

}  // namespace vork
