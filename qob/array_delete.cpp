#include "qob/array_delete.h"

#include "qob/database.h"
#include "qob/store_layout.h"

namespace vork {

void DMS_DELETE_ARRAY(int32_t* mcm, int32_t n, int32_t label, int32_t& ierr) {
  qob::Store s(mcm);
  if (n < qob::kFirstUserArray || n > s.nla())
    return qob::store_error(mcm, ierr, kIllegalArrayNumber, n, 0, 0, label);
  if (s.nwpe(n) <= 0 && s.ptr(n) <= 0) {
    s.elements(n) = 0;
    return;
  }
  const int32_t p = s.ptr(n);
  if (p > 0) {
    // Shrunk to nothing the array keeps one word at its start; the arrays after it now begin
    // one word later, and when it was the last array that word goes back to the free space.
    DMS_SHRINK(mcm, n, 0, label, ierr);
    if (ierr < 0) return;
    if (s.next_free() == p + 1) {
      if (s.zeroes_released()) s.word(p) = 0;
      s.next_free() = p;
    }
  }
  s.elements(n) = 0;
  s.nwpe(n) = 0;
  s.ptr(n) = 0;
  if (s.has_files()) {
    s.unit(n) = 0;
    s.address(n) = 0;
  }
}

void DMS_DELETE_ARRAYS(int32_t* mcm, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5,
                       int32_t label, int32_t& ierr) {
  const int32_t list[5] = {n1, n2, n3, n4, n5};
  int32_t previous = 0;
  for (const int32_t n : list) {
    if (n == 0) continue;
    const int32_t first = n < 0 ? previous + 1 : n;
    const int32_t last = n < 0 ? -n : n;
    // Deleted from the top down, so that every shrink moves the fewest words.
    for (int32_t k = last; k >= first; --k) {
      DMS_DELETE_ARRAY(mcm, k, label, ierr);
      if (ierr < 0) return;
    }
    previous = last;
  }
}

}  // namespace vork
