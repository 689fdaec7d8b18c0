// Named access to the control matrix MCM of the numbered-array data base. The offsets live here
// once, beside the layout described in database.h; the word numbers are those of the layout,
// from 1, so that they can be held against it. The control matrix is also a file format (the
// array files carry it word for word), so none of these numbers may change.
#pragma once

#include <cstdint>

namespace vork::qob {

// Header words MCM(1) to MCM(10).
enum HeaderWord : int32_t {
  kPointerOffset = 1,     // 2 NLA: word MCM(1)+I holds the primary pointer of array I
  kBookKeepingWords = 2,  // 3 NLA, or 5 NLA with file columns
  kErrorCount = 3,        // 0 after opening, lowered by one for every reported error
  kPrintUnit = 4,         // unit of the store's messages; 0 or negative: silent
  kZeroFlag = 5,          // ZeroFlag
  kElementsCount = 6,     // NLA, the elements of array 6
  kWordsCount = 7,        // NLA (array 7)
  kPointersCount = 8,     // NLA (array 8)
  kUnitsCount = 9,        // NLA with file columns, else 0 (array 9)
  kAddressesCount = 10,   // NLA with file columns, else 0 (array 10)
};

// MCM(5): what happens to released or freed storage.
enum ZeroFlag : int32_t {
  kZeroReleased = 0,  // set to zero
  kKeepReleased = 1,  // contents left as they are (NLA negative at opening)
};

// The store's own book-keeping arrays; user arrays are numbered from kFirstUserArray to NLA.
enum BookKeepingArray : int32_t {
  kElementsArray = 6,         // number of elements of each array
  kWordsPerElementArray = 7,  // 1..10 for a defined array, 0 for an undefined one
  kPointerArray = 8,          // primary pointer in words (0: no storage)
  kFileUnitArray = 9,         // file columns only: file unit of each array
  kFileAddressArray = 10,     // file columns only: first record of each array
};
constexpr int32_t kFirstUserArray = 11;
constexpr int32_t kLastBookKeepingArray = 10;
// Words per element of a defined array: 1 up to this.
constexpr int32_t kMaxWordsPerElement = 10;

// Entries 1..5 of array 8, which carry no array.
enum PointerEntry : int32_t {
  kNextFree = 1,    // next free word
  kTotalWords = 2,  // NWIWA
  kLargestUse = 3,  // largest use so far, never lowered
  kReserved = 4,    // 0
  kNameTable = 5,   // word T of the optional name table (0: none)
};

// File slots: entries 1..5 of arrays 9 (unit, 0 = free) and 10 (next free record).
constexpr int32_t kFileSlots = 5;

// Words of the optional name table that begins at word T (entry 5 of array 8).
enum NameTableWord : int32_t {
  kLetterConversion = 1,  // word T+1: kConversionOn when lower case is turned to upper case
  kHighestNamed = 2,      // word T+2: highest array number that has a name
};
constexpr int32_t kConversionOn = 1;

template <class W>  // W = int32_t or const int32_t
class StoreView {
 public:
  explicit StoreView(W* mcm) : m_(mcm) {}

  // Word k of the work array (from 1).
  W& word(int64_t k) const { return m_[k - 1]; }
  W& operator[](HeaderWord h) const { return word(h); }

  int32_t nla() const { return (*this)[kElementsCount]; }
  W& bk_size() const { return (*this)[kBookKeepingWords]; }  // MCM(2)
  W& error_count() const { return (*this)[kErrorCount]; }
  W& print_unit() const { return (*this)[kPrintUnit]; }
  W& zero_flag() const { return (*this)[kZeroFlag]; }
  bool zeroes_released() const { return zero_flag() == kZeroReleased; }
  bool has_files() const { return (*this)[kUnitsCount] != 0; }
  // First word after the book-keeping: the lowest word a user array may occupy.
  int64_t first_free_word() const { return int64_t{bk_size()} + 1; }

  W& elements(int32_t n) const { return word(n); }                  // array 6
  W& nwpe(int32_t n) const { return word(int64_t{nla()} + n); }      // array 7
  W& ptr(int32_t n) const { return word(2 * int64_t{nla()} + n); }   // array 8
  W& unit(int32_t n) const { return word(3 * int64_t{nla()} + n); }  // array 9
  W& address(int32_t n) const { return word(4 * int64_t{nla()} + n); }  // array 10

  W& next_free() const { return ptr(kNextFree); }
  W& nwiwa() const { return ptr(kTotalWords); }
  W& largest_use() const { return ptr(kLargestUse); }
  W& name_table() const { return ptr(kNameTable); }
  // File slot k (1..kFileSlots): its unit and next free record.
  W& slot_unit(int32_t k) const { return unit(k); }
  W& slot_next(int32_t k) const { return address(k); }

  // The primary pointer of array I as element access reaches it: word MCM(1)+I.
  W& primary_pointer(int32_t i) const { return word(int64_t{(*this)[kPointerOffset]} + i); }
  // Element N of array I of one word per element: word MCM(MCM(MCM(1)+I)+N-1).
  W& element(int32_t i, int32_t n) const { return word(int64_t{primary_pointer(i)} + n - 1); }

 private:
  W* m_;
};

using Store = StoreView<int32_t>;
using ConstStore = StoreView<const int32_t>;

// Lowers an error counter (MCM(3) or IERR) by one. A counter at the lowest int32 value stays
// there: the count is of errors reported, and a damaged store must not wrap it to positive.
void lower_error_count(int32_t& counter);
// Writes the store message of `code` on the store's print unit, lowers MCM(3) and IERR by one.
void store_error(int32_t* mcm, int32_t& ierr, int32_t code, int32_t v1, int32_t v2, int32_t v3,
                 int32_t label);
// A 64-bit count cut to the int32 range for a message.
int32_t clamp32(int64_t v);

}  // namespace vork::qob
