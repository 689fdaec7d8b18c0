// Direct-access array files: the control matrix and chosen arrays of a store, word for word in
// records of 128 words (little-endian), and the file table kept in arrays 9 and 10.
#include <algorithm>
#include <cstring>

#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/fio/system_reason.h"
#include "qob/database.h"
#include "qob/store_layout.h"
#include "qob/workspace.h"

namespace vork {

using qob::ConstStore;
using qob::kFileSlots;
using qob::kFirstUserArray;
using qob::lower_error_count;
using qob::store_error;
using qob::Store;

namespace {

constexpr int32_t kRecordWords = 128;
// Error 19 names the control matrix as array 6.
constexpr int32_t kControlMatrix = qob::kElementsArray;

int32_t records_for(int64_t words) { return static_cast<int32_t>((words + kRecordWords - 1) / kRecordWords); }

// The slot (1..5) holding `unit`, or 0.
int32_t slot_of(const Store& s, int32_t unit) {
  for (int32_t k = 1; k <= kFileSlots; ++k)
    if (s.slot_unit(k) == unit) return k;
  return 0;
}

// Walks a five-entry array list; fn(N) returns false to end the walk (after its own error).
// Returns false when the list itself was refused (errors 11 and 15) or fn ended the walk.
template <class Fn>
bool walk_list(int32_t* mcm, const int32_t (&list)[5], int32_t label, int32_t& ierr, Fn fn) {
  const int32_t nla = Store(mcm).nla();
  for (int k = 0; k < 5; ++k) {
    const int32_t e = list[k];
    if (e == 0) continue;
    int64_t lo, hi;
    if (e > 0 || k == 0) {
      lo = hi = e > 0 ? e : -int64_t{e};
    } else {
      const int64_t prev = list[k - 1];
      lo = (prev < 0 ? -prev : prev) + 1;
      hi = -int64_t{e};
      if (hi < lo) {
        store_error(mcm, ierr, kIncorrectArrayList, 0, 0, 0, label);
        return false;
      }
    }
    for (int64_t n = lo; n <= hi; ++n) {
      if (n < qob::kElementsArray || n > nla) {
        store_error(mcm, ierr, kIllegalArrayNumber, qob::clamp32(n), 0, 0, label);
        return false;
      }
      if (!fn(static_cast<int32_t>(n))) return false;
    }
  }
  return true;
}

// The words of array n in its primary storage, or 0 (after error 13) when that storage does not
// lie inside the work array.
int64_t stored_words(int32_t* mcm, int32_t n, int32_t label, int32_t& ierr) {
  const ConstStore s(mcm);
  const int64_t words = int64_t{s.elements(n)} * s.nwpe(n);
  if (words < 1 || s.ptr(n) < 1 || int64_t{s.ptr(n)} + words - 1 > s.nwiwa()) {
    store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
    return 0;
  }
  return words;
}

// After a transfer of array n from record `rec` on: a failure is reported twice, as the
// transfer message and as error 19. True after a failure.
bool transfer_failed(int32_t* mcm, int32_t unit, int32_t rec, int32_t n, int32_t status,
                     int32_t label, int32_t& ierr) {
  if (status == 0) return false;
  DMS_FILE_ERROR(unit, rec, ConstStore(mcm).print_unit(), status);
  store_error(mcm, ierr, kTransferFailed, n, 0, 0, label);
  return true;
}

bool require_files(int32_t* mcm, int32_t label, int32_t& ierr) {
  if (!ConstStore(mcm).has_files()) {
    store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
    return false;
  }
  return true;
}

}  // namespace

// ---- Word transfer ----------------------------------------------------------------------------

void DMS_TRANSFER_RECORD(int32_t unit, int32_t record, int32_t* words, int32_t count,
                         int32_t operation, int32_t& status) {
  status = 0;
  if (count < 0) return;
  if (count > kRecordWords) {
    status = fio::kRecordTooLong;
    return;
  }
  unsigned char bytes[4 * kRecordWords];
  if (operation == kWriteRecord) {
    // The rest of a partly filled record is written as zeros.
    std::memset(bytes, 0, sizeof bytes);
    fio::words_to_le(words, count, bytes);
    status = fio::write_direct(unit, record, bytes, sizeof bytes);
  } else if (operation == kReadRecord) {
    status = fio::read_direct(unit, record, bytes, 4 * count);
    if (status == 0) fio::words_from_le(bytes, count, words);
  }
}

namespace {

void transfer_words(int32_t unit, int32_t& record, int32_t* words, int32_t count, int32_t op,
                    int32_t& status) {
  status = 0;
  if (count <= 0) return;
  if (unit < 1 || unit > 99) {
    status = kIllegalFileUnit;
    return;
  }
  // The records of the block, and the record after it that the cursor moves on to, must all
  // have numbers: a file address taken from a damaged file table can lie so close to the
  // largest record number that the block would run past it.
  if (record < 1 || int64_t{record} + records_for(count) > INT32_MAX) {
    status = kIllegalFileAddress;
    return;
  }
  for (int64_t done = 0; done < count;) {
    const int32_t piece = static_cast<int32_t>(std::min<int64_t>(kRecordWords, count - done));
    int32_t s = 0;
    DMS_TRANSFER_RECORD(unit, record, words + done, piece, op, s);
    if (s != 0) {
      status = -s;
      return;
    }
    ++record;
    done += piece;
  }
}

}  // namespace

void DMS_WRITE_WORDS(int32_t unit, int32_t& record, const int32_t* words, int32_t count,
                     int32_t& status) {
  // A write only reads the words.
  transfer_words(unit, record, const_cast<int32_t*>(words), count, kWriteRecord, status);
}

void DMS_READ_WORDS(int32_t unit, int32_t& record, int32_t* words, int32_t count,
                    int32_t& status) {
  transfer_words(unit, record, words, count, kReadRecord, status);
}

void DMS_FILE_ERROR(int32_t unit, int32_t record, int32_t lpu, int32_t status) {
  if (status == 0 || lpu <= 0) return;
  fio::blank(lpu, 3);
  fio::put(lpu, " *** ERROR DURING DATA TRANSFER TO/FROM :");
  fio::Rec r;
  r.X(5).A("FILE UNIT").I(unit, 5).A("  (AT ADDRESS").I(record, 6).A("  )");
  fio::put(lpu, r);
  r.clear().X(5);
  if (status == kIllegalFileUnit)
    r.A("ILLEGAL FILE UNIT");
  else if (status == kIllegalFileAddress)
    r.A("ILLEGAL FILE ADDRESS");
  else
    r.A("ERROR CODE =").I(-int64_t{status}, 5).A("   (SYSTEM PARAMETER)");
  fio::put(lpu, r);
  if (status != kIllegalFileUnit && status != kIllegalFileAddress) fio::put_reason(lpu, status, 5);
}

// ---- File table -------------------------------------------------------------------------------

void DMS_DEFINE_FILE(int32_t* mcm, int32_t unit, int32_t first_record, int32_t label,
                     int32_t& ierr) {
  if (!require_files(mcm, label, ierr)) return;
  Store s(mcm);
  if (unit < 1 || first_record < 1)
    return store_error(mcm, ierr, kIllegalFileUnitOrAddress, 0, 0, 0, label);
  if (slot_of(s, unit) != 0) return DMS_ERROR(kFileAlreadyDefined, unit, 0, 0, label, s.print_unit());
  for (int32_t k = 1; k <= kFileSlots; ++k) {
    const int32_t u = s.slot_unit(k);
    if (u > 0) continue;
    if (u < 0) return store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
    s.slot_unit(k) = unit;
    s.slot_next(k) = first_record;
    return;
  }
  store_error(mcm, ierr, kTooManyFiles, 0, 0, 0, label);
}

void DMS_CHANGE_FILE(int32_t* mcm, int32_t old_unit, int32_t new_unit, int32_t first_record,
                     int32_t label, int32_t& ierr) {
  if (!require_files(mcm, label, ierr)) return;
  Store s(mcm);
  if (old_unit < 1) return store_error(mcm, ierr, kIllegalFileUnitOrAddress, 0, 0, 0, label);
  const int32_t ks = slot_of(s, old_unit);
  const int32_t kn = new_unit == 0 ? 0 : slot_of(s, new_unit);
  if (ks == 0) return store_error(mcm, ierr, kUndefinedFileUnit, old_unit, 0, 0, label);
  int32_t next = first_record;
  bool bad_unit = false;
  if (new_unit == old_unit) {
    bad_unit = first_record < 1;
  } else {
    if (kn != 0) return store_error(mcm, ierr, kMergeOfFiles, 0, 0, 0, label);
    bad_unit = new_unit < 0 || (new_unit > 0 && first_record < 1);
    if (new_unit == 0) next = 0;
  }
  if (bad_unit) return store_error(mcm, ierr, kIllegalFileUnitOrAddress, 0, 0, 0, label);
  const int32_t nla = s.nla();
  if (int64_t{s.ptr(qob::kFileAddressArray)} - s.ptr(qob::kFileUnitArray) < 7)
    return store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
  s.slot_unit(ks) = new_unit;
  s.slot_next(ks) = next;
  for (int32_t n = qob::kElementsArray; n <= nla; ++n) {
    if (s.unit(n) == old_unit) {
      s.unit(n) = new_unit;
      s.address(n) = 0;
    }
  }
}

void DMS_ASSIGN_FILE(int32_t* mcm, int32_t unit, int32_t l1, int32_t l2, int32_t l3, int32_t l4,
                     int32_t l5, int32_t label, int32_t& ierr) {
  if (!require_files(mcm, label, ierr)) return;
  Store s(mcm);
  bool known = false;
  for (int32_t k = 1; k <= kFileSlots; ++k)
    if (std::max(s.slot_unit(k), 0) == unit) known = true;
  if (!known) return store_error(mcm, ierr, kUndefinedFileUnit, unit, 0, 0, label);
  const int32_t list[5] = {l1, l2, l3, l4, l5};
  walk_list(mcm, list, label, ierr, [&](int32_t n) {
    s.unit(n) = unit;
    s.address(n) = 0;
    return true;
  });
}

// ---- Array transfer ---------------------------------------------------------------------------

void DMS_WRITE_ARRAYS(int32_t* mcm, int32_t l1, int32_t l2, int32_t l3, int32_t l4, int32_t l5,
                      int32_t label, int32_t& ierr) {
  if (!require_files(mcm, label, ierr)) return;
  Store s(mcm);
  const int32_t nla = s.nla();
  const int32_t list[5] = {l1, l2, l3, l4, l5};
  walk_list(mcm, list, label, ierr, [&](int32_t n) {
    const int32_t unit = s.unit(n);
    if (s.elements(n) == 0 || s.ptr(n) <= 0 || unit <= 0) return true;
    const int64_t words = stored_words(mcm, n, label, ierr);
    if (words == 0) return false;
    const int32_t nrec = records_for(words);
    const int32_t slot = slot_of(s, unit);
    int32_t addr = s.address(n);
    bool from_slot = false;
    if (addr >= 1) {
      // Rewritten in place only when it still fits before the next array of its file; an array
      // that has grown since it got its address would overwrite the records of that array, so
      // it moves to a fresh address at the end of the file. The last array of the file may grow
      // in place.
      int64_t limit = -1;
      for (int32_t m = qob::kElementsArray; m <= nla; ++m)
        if (m != n && s.unit(m) == unit && s.address(m) > addr &&
            (limit < 0 || s.address(m) < limit))
          limit = s.address(m);
      if (limit >= 0 && int64_t{addr} + nrec > limit) {
        addr = 0;
      } else if (limit < 0 && slot != 0 && s.slot_next(slot) >= addr) {
        from_slot = true;  // the last array: the slot's next free record follows it
      }
    }
    if (addr < 1) {
      if (slot == 0) {
        store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
        return false;
      }
      addr = s.slot_next(slot);
      from_slot = true;
    }
    int32_t rec = addr;
    int32_t status = 0;
    DMS_WRITE_WORDS(unit, rec, &s.word(s.ptr(n)), static_cast<int32_t>(words), status);
    if (transfer_failed(mcm, unit, rec, n, status, label, ierr)) return false;
    s.address(n) = addr;
    if (from_slot) {
      const int64_t after = int64_t{addr} + nrec;
      if (after > s.slot_next(slot)) s.slot_next(slot) = qob::clamp32(after);
    }
    return true;
  });
}

void DMS_READ_ARRAYS(int32_t* mcm, int32_t l1, int32_t l2, int32_t l3, int32_t l4, int32_t l5,
                     int32_t label, int32_t& ierr) {
  if (!require_files(mcm, label, ierr)) return;
  Store s(mcm);
  const int32_t list[5] = {l1, l2, l3, l4, l5};
  walk_list(mcm, list, label, ierr, [&](int32_t n) {
    // The book-keeping arrays come back with the control matrix itself (DMS_LOAD_MCM); reading
    // them over the live book-keeping would corrupt the store.
    if (n < kFirstUserArray || s.elements(n) == 0) return true;
    const int32_t unit = s.unit(n);
    const int32_t addr = s.address(n);
    if (unit <= 0 || addr <= 0) return true;
    if (s.ptr(n) <= 0) {
      const int32_t before = ierr;
      int32_t p = 0;
      DMS_ALLOCATE(mcm, n, p, label, ierr);
      if (ierr < before) return false;
    }
    const int64_t words = stored_words(mcm, n, label, ierr);
    if (words == 0) return false;
    int32_t rec = addr;
    int32_t status = 0;
    DMS_READ_WORDS(unit, rec, &s.word(s.ptr(n)), static_cast<int32_t>(words), status);
    return !transfer_failed(mcm, unit, rec, n, status, label, ierr);
  });
}

// ---- Control matrix ---------------------------------------------------------------------------

void DMS_SAVE_MCM(int32_t* mcm, int32_t unit, int32_t& record, int32_t label, int32_t& ierr) {
  Store s(mcm);
  int32_t status = 0;
  DMS_WRITE_WORDS(unit, record, mcm, s.bk_size(), status);
  if (status != 0) {
    // Counted twice: once for the failed save, once more by error 19.
    lower_error_count(s.error_count());
    lower_error_count(ierr);
    DMS_FILE_ERROR(unit, record, s.print_unit(), status);
    store_error(mcm, ierr, kTransferFailed, kControlMatrix, 0, 0, label);
  }
}

namespace {

// The header words of a saved control matrix agree with one NLA of at least 11, a book-keeping
// of 3 NLA or 5 NLA words that fits the work array with one word to spare, and a zero flag of 0
// or 1. The error counter only goes down from 0, one per error: a positive one was never a
// store's, and one at the lowest int32 value (two thousand million errors, which no run
// reports) is taken as damage too.
bool header_ok(const int32_t* head, int32_t nwiwa) {
  const ConstStore h(head);
  if (h.error_count() > 0 || h.error_count() == INT32_MIN) return false;
  const int64_t nla = h.nla();
  if (nla < kFirstUserArray) return false;
  const int64_t n = h.bk_size();
  const bool files = n == 5 * nla;
  if (!files && n != 3 * nla) return false;
  if (h[qob::kPointerOffset] != 2 * nla || h[qob::kWordsCount] != nla ||
      h[qob::kPointersCount] != nla)
    return false;
  const int64_t file_columns = files ? nla : 0;
  if (h[qob::kUnitsCount] != file_columns || h[qob::kAddressesCount] != file_columns) return false;
  if (n < 30 || n > 7 * nla || n >= nwiwa) return false;
  if (h.zero_flag() != qob::kZeroReleased && h.zero_flag() != qob::kKeepReleased) return false;
  return true;
}

// The book-keeping arrays describe themselves (one word per element, fixed places) and every user
// array has a count of 0 or more and 0..10 words per element.
bool bookkeeping_ok(const int32_t* m) {
  const ConstStore s(m);
  const int32_t nla = s.nla();
  const int32_t nbk = s.has_files() ? 5 : 3;
  for (int32_t a = qob::kElementsArray; a < qob::kElementsArray + nbk; ++a) {
    if (s.nwpe(a) != 1) return false;
    if (s.ptr(a) != (a - qob::kElementsArray) * nla + 1) return false;
  }
  for (int32_t a = qob::kElementsArray + nbk; a <= qob::kLastBookKeepingArray; ++a)
    if (s.nwpe(a) != 0 || s.ptr(a) != 0) return false;
  for (int32_t n = kFirstUserArray; n <= nla; ++n)
    if (s.elements(n) < 0 || s.nwpe(n) < 0 || s.nwpe(n) > qob::kMaxWordsPerElement) return false;
  return true;
}

// A refused load: the message goes to the caller's print unit (the work array holds no store
// yet), and the error counter of the work array, when it has one, and IERR go down by one.
void refuse_load(int32_t* iwa, int32_t nwiwa, int32_t code, int32_t lpu, int32_t label,
                 int32_t& ierr) {
  DMS_ERROR(code, kControlMatrix, 0, 0, label, lpu);
  if (nwiwa >= qob::kErrorCount) lower_error_count(Store(iwa).error_count());
  lower_error_count(ierr);
}

}  // namespace

void DMS_LOAD_MCM(int32_t* iwa, int32_t nwiwa, int32_t unit, int32_t record, int32_t lpu,
                  int32_t label, int32_t& ierr) {
  constexpr int32_t kHeaderWords = qob::kAddressesCount;
  if (nwiwa < 31) return refuse_load(iwa, nwiwa, kIncorrectControlData, lpu, label, ierr);
  int32_t head[kHeaderWords];
  int32_t rec = record;
  int32_t status = 0;
  DMS_READ_WORDS(unit, rec, head, kHeaderWords, status);
  if (status != 0) {
    DMS_FILE_ERROR(unit, record, lpu, status);
    return refuse_load(iwa, nwiwa, kTransferFailed, lpu, label, ierr);
  }
  if (!header_ok(head, nwiwa)) {
    std::memcpy(iwa, head, sizeof head);
    return refuse_load(iwa, nwiwa, kIncorrectControlData, lpu, label, ierr);
  }
  const int32_t n = ConstStore(head).bk_size();
  rec = record;
  DMS_READ_WORDS(unit, rec, iwa, n, status);
  if (status != 0) {
    DMS_FILE_ERROR(unit, record, lpu, status);
    return refuse_load(iwa, nwiwa, kTransferFailed, lpu, label, ierr);
  }
  if (std::memcmp(iwa, head, sizeof head) != 0 || !bookkeeping_ok(iwa))
    return refuse_load(iwa, nwiwa, kIncorrectControlData, lpu, label, ierr);
  Store s(iwa);
  s.print_unit() = lpu;
  s.next_free() = n + 1;
  s.largest_use() = n + 1;
  s.nwiwa() = nwiwa;
  for (int32_t k = kFirstUserArray; k <= s.nla(); ++k) s.ptr(k) = 0;
  if (s.zeroes_released() && nwiwa > n) clear_words(iwa + n, int64_t{nwiwa} - n);
}

}  // namespace vork
