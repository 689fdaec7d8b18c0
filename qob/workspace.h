// The integer work space of a run and its typed views.
//
// All model data live in one block of NWIWA 32-bit words, numbered from 1 as every interface of
// the system numbers them. The data base (qob/database.h) hands out array starts as element
// pointers: an array of w words per element that begins on word P has the pointer
// p = (P-1)/w + 1, and its element k is element p+k-1 of the work space viewed as elements of
// w words. iw, rw and dw are those views for int32, float and double elements; the same bytes are
// seen through all three (the build uses -fno-strict-aliasing for exactly this).
//
// DMS_GET and DMS_SET read and write element N of an integer array I of the data base:
// word MCM(MCM(MCM(1)+I)+N-1) (qob::StoreView::element). They are called in inner loops all
// over the system and inline to three dependent loads; debug builds check the bounds (VORK_CHECK),
// release builds check nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "core/checks.h"
#include "qob/store_layout.h"

namespace vork {

// Element p (1-based) of the work space `ws` viewed as int32, float or double elements.
inline int32_t& iw(int32_t* ws, int64_t p) { return ws[p - 1]; }
inline float& rw(int32_t* ws, int64_t p) { return reinterpret_cast<float*>(ws)[p - 1]; }
inline double& dw(int32_t* ws, int64_t p) { return reinterpret_cast<double*>(ws)[p - 1]; }
inline const int32_t& iw(const int32_t* ws, int64_t p) { return ws[p - 1]; }
inline const float& rw(const int32_t* ws, int64_t p) {
  return reinterpret_cast<const float*>(ws)[p - 1];
}
inline const double& dw(const int32_t* ws, int64_t p) {
  return reinterpret_cast<const double*>(ws)[p - 1];
}

// Element N of integer array I of the data base whose control matrix begins the work array.
namespace qob {

// Debug builds: element N of array I lies inside the work array.
inline void assert_element(const ConstStore& s, int32_t i, int32_t n) {
  VORK_CHECK(i >= 1 && i <= s.nla(), "DMS_GET", "array", i, "arrays", s.nla());
  VORK_CHECK(s.primary_pointer(i) >= 1, "DMS_GET", "array", i, "pointer", s.primary_pointer(i));
  VORK_CHECK(int64_t{s.primary_pointer(i)} + n - 1 >= 1 &&
                 int64_t{s.primary_pointer(i)} + n - 1 <= s.primary_pointer(kTotalWords),
             "DMS_GET", "array", i, "element", n, "pointer", s.primary_pointer(i), "words",
             s.primary_pointer(kTotalWords));
}

}  // namespace qob

inline int32_t DMS_GET(const int32_t* mcm, int32_t i, int32_t n) {
  const qob::ConstStore s(mcm);
  qob::assert_element(s, i, n);
  return s.element(i, n);
}

inline void DMS_SET(int32_t* mcm, int32_t i, int32_t n, int32_t value) {
  qob::assert_element(qob::ConstStore(mcm), i, n);
  qob::Store(mcm).element(i, n) = value;
}

namespace qob {
// The store book's entries of array 8 that carry no array, read by element access.
inline int32_t next_free_word(const int32_t* mcm) { return DMS_GET(mcm, kPointerArray, kNextFree); }
inline int32_t total_words(const int32_t* mcm) { return DMS_GET(mcm, kPointerArray, kTotalWords); }
// The words from the next free word to the last of the work array (NWIWA).
inline int64_t free_words(const int32_t* mcm) {
  return int64_t{total_words(mcm)} - next_free_word(mcm) + 1;
}
}  // namespace qob

// Sets words p[0 .. n-1] to zero, writing only the pages that are not zero already. A work
// space is cleared whole several times before a run has used much of it (opened, loaded,
// shrunk, its arrays cleared): its untouched pages are zero as the system hands them out, and
// neither writing nor reading them may make the system map every page of the block, which
// costs more than the rest of a short run's start. Pages the system holds are compared with
// zero and written only where they differ; pages it holds none of (never touched, or swapped
// out) are handed back to it, and read as zero afterwards. p must lie in private anonymous
// memory (the heap, a WorkspaceBlock, the stack), never in a file mapping.
void clear_words(int32_t* p, int64_t n);

// The storage of one work space: NWIWA words, zeroed, 8-byte aligned so that double elements
// are naturally aligned. Owned by the program driver (or a test); nothing else of the model
// lives on the heap. The zeros come from calloc: a large block is mapped fresh, and its pages
// are only committed as the run writes them, so a large VORK_MEM costs nothing until it is used.
class WorkspaceBlock {
 public:
  WorkspaceBlock() = default;
  explicit WorkspaceBlock(int32_t nwiwa) { resize(nwiwa); }
  ~WorkspaceBlock() { std::free(p_); }
  WorkspaceBlock(const WorkspaceBlock&) = delete;
  WorkspaceBlock& operator=(const WorkspaceBlock&) = delete;
  WorkspaceBlock(WorkspaceBlock&& o) noexcept : p_(o.p_), n_(o.n_) {
    o.p_ = nullptr;
    o.n_ = 0;
  }

  // Replaces the block by a zeroed one of nwiwa words (0 or more); false when memory is short.
  bool resize(int32_t nwiwa) {
    std::free(p_);
    p_ = nullptr;
    n_ = 0;
    if (nwiwa <= 0) return true;
    // Rounded up to whole doubles; one spare word keeps the last double element in bounds.
    const std::size_t bytes = (static_cast<std::size_t>(nwiwa) + 2) / 2 * 8;
    static_assert(alignof(std::max_align_t) >= 8, "calloc's blocks hold doubles aligned");
    p_ = static_cast<int32_t*>(std::calloc(bytes / 8, 8));
    if (!p_) return false;
    n_ = nwiwa;
    return true;
  }

  int32_t* data() const { return p_; }
  int32_t size() const { return n_; }

 private:
  int32_t* p_ = nullptr;
  int32_t n_ = 0;
};

}  // namespace vork
