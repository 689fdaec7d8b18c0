// Named access to the control matrix of the numbered-array data base (internal to qob/).
// The offsets live here once, beside the layout described in database.h.
#pragma once

#include <cstdint>

namespace vork::qob {

template <class W>
class StoreView {
 public:
  explicit StoreView(W* mcm) : m_(mcm) {}
  int32_t nla() const { return m_[5]; }
  int32_t bk_size() const { return m_[1]; }   // MCM(2)
  bool has_files() const { return m_[8] != 0; }
  int32_t zero_flag() const { return m_[4]; }

  W& elements(int32_t n) const { return m_[n - 1]; }             // array 6
  W& nwpe(int32_t n) const { return m_[nla() + n - 1]; }         // array 7
  W& ptr(int32_t n) const { return m_[2 * nla() + n - 1]; }      // array 8
  W& unit(int32_t n) const { return m_[3 * nla() + n - 1]; }     // array 9
  W& address(int32_t n) const { return m_[4 * nla() + n - 1]; }  // array 10

  W& next_free() const { return ptr(1); }
  W& nwiwa() const { return ptr(2); }
  W& largest_use() const { return ptr(3); }
  W& name_table() const { return ptr(5); }
  // File slot k (1..5): its unit and next free record.
  W& slot_unit(int32_t k) const { return unit(k); }
  W& slot_next(int32_t k) const { return address(k); }

 private:
  W* m_;
};

using Store = StoreView<int32_t>;
using ConstStore = StoreView<const int32_t>;

// Lowers an error counter (MCM(3) or IERR) by one. A counter at the lowest int32 value stays
// there: the count is of errors reported, and a damaged store must not wrap it to positive.
void lower_error_count(int32_t& counter);
// Writes the store message of `code`, lowers MCM(3) and IERR by one.
void store_error(int32_t* mcm, int32_t& ierr, int32_t code, int32_t v1, int32_t v2, int32_t v3,
                 int32_t label);
// A 64-bit count cut to the int32 range for a message.
int32_t clamp32(int64_t v);

}  // namespace vork::qob
