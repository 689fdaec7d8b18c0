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
// word MCM(MCM(MCM(1)+I)+N-1). They are called in inner loops all over the system and inline
// to three dependent loads; debug builds assert the bounds, release builds check nothing.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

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
inline int32_t DMS_GET(const int32_t* mcm, int32_t i, int32_t n) {
#ifndef NDEBUG
  const int32_t nla = mcm[5];
  assert(i >= 1 && i <= nla);
  const int32_t nwiwa = mcm[mcm[0] + 1];  // entry 2 of array 8
  assert(mcm[mcm[0] + i - 1] >= 1);
  assert(int64_t{mcm[mcm[0] + i - 1]} + n - 1 >= 1 && int64_t{mcm[mcm[0] + i - 1]} + n - 1 <= nwiwa);
#endif
  return mcm[mcm[mcm[0] + i - 1] + n - 2];
}

inline void DMS_SET(int32_t* mcm, int32_t i, int32_t n, int32_t value) {
#ifndef NDEBUG
  const int32_t nla = mcm[5];
  assert(i >= 1 && i <= nla);
  const int32_t nwiwa = mcm[mcm[0] + 1];
  assert(mcm[mcm[0] + i - 1] >= 1);
  assert(int64_t{mcm[mcm[0] + i - 1]} + n - 1 >= 1 && int64_t{mcm[mcm[0] + i - 1]} + n - 1 <= nwiwa);
#endif
  mcm[mcm[mcm[0] + i - 1] + n - 2] = value;
}

// A work space bound to its size: the same views with debug-build bounds checks.
class Workspace {
 public:
  Workspace() = default;
  Workspace(int32_t* words, int32_t nwiwa) : w_(words), n_(nwiwa) {}

  int32_t* words() const { return w_; }
  int32_t size() const { return n_; }

  int32_t& iw(int64_t p) const {
    assert(p >= 1 && p <= n_);
    return w_[p - 1];
  }
  float& rw(int64_t p) const {
    assert(p >= 1 && p <= n_);
    return reinterpret_cast<float*>(w_)[p - 1];
  }
  // Double element p covers words 2p-1 and 2p.
  double& dw(int64_t p) const {
    assert(p >= 1 && 2 * p <= n_);
    return reinterpret_cast<double*>(w_)[p - 1];
  }
  // Pointers to element p, for routines that take an array by its first element.
  int32_t* ip(int64_t p) const { return &iw(p); }
  float* rp(int64_t p) const { return &rw(p); }
  double* dp(int64_t p) const { return &dw(p); }

 private:
  int32_t* w_ = nullptr;
  int32_t n_ = 0;
};

// The storage of one work space: NWIWA words, zeroed, 8-byte aligned so that double elements
// are naturally aligned. Owned by the program driver (or a test); nothing else of the model
// lives on the heap.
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
    p_ = static_cast<int32_t*>(std::aligned_alloc(8, bytes));
    if (!p_) return false;
    std::memset(p_, 0, bytes);
    n_ = nwiwa;
    return true;
  }

  int32_t* data() const { return p_; }
  int32_t size() const { return n_; }
  Workspace view() const { return Workspace(p_, n_); }

 private:
  int32_t* p_ = nullptr;
  int32_t n_ = 0;
};

}  // namespace vork
