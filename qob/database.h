// The numbered-array data base: numbered arrays inside one integer work array, with their
// book-keeping (the control matrix MCM) at the start of the same array, and the direct-access
// array files that carry a store between runs.
//
// Layout of the control matrix (also a file format, so fixed):
//   MCM(1) = 2 NLA, MCM(2) = book-keeping size (3 NLA, or 5 NLA with file columns),
//   MCM(3) = error counter (lowered by one per reported error), MCM(4) = print unit,
//   MCM(5) = zero flag (0: released storage is zeroed), MCM(6..8) = NLA, MCM(9..10) = NLA with
//   file columns, else 0.
//   Array 6 (words 1..NLA): elements of each array;  array 7 (NLA+1..2 NLA): words per element;
//   array 8 (2 NLA+1..3 NLA): primary pointer in words, its entries 1..5 being next free word,
//   NWIWA, largest use, 0 and the name-table position; arrays 9 and 10 (file columns): file unit
//   and first record of each array, their entries 1..5 being the five file slots' units and next
//   free records.
// Array numbers 11..NLA are user arrays. Pointers handed out are in element units:
// (P-1)/w + 1 for an array of w words per element that begins on word P.
//
// Every operation takes the work array itself as MCM. Errors write the store's message (when
// MCM(4) is positive), lower MCM(3) and IERR by one and end the operation. The word numbers
// have their names in qob/store_layout.h.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"
#include "qob/workspace.h"

namespace vork {

// Codes of DMS_ERROR: warnings up to kLastStoreWarning (the message only), errors above.
enum StoreMessage : int32_t {
  kStorageAlreadyGiven = 1,  // allocation of an array that has storage: the old one is kept
  kFileAlreadyDefined = 2,   // a file unit defined twice: the first slot is kept
  kLastStoreWarning = 10,
  kIllegalArrayNumber = 11,
  kIllegalWordsPerElement = 12,
  kCorruptBookKeeping = 13,
  kStorageExceeded = 14,
  kIncorrectArrayList = 15,
  kNoStorage = 16,
  kIllegalFileUnitOrAddress = 17,
  kUndefinedFileUnit = 18,
  kTransferFailed = 19,
  kIncorrectControlData = 20,
  kCopyOfMissingArray = 21,     // the copying messages 21..23 are not raised in this system
  kCopyToSmallArray = 22,
  kCopyOfOtherType = 23,
  kAllocationOfUndefined = 24,
  kPointerOfUndefined = 25,
  kNegativeDimension = 26,
  kNegativeShrinking = 27,
  kTooManyFiles = 28,
  kMergeOfFiles = 29,
  kRedefinitionWithStorage = 30,
  kIncorrectReference = 31,     // 31..34 are not raised in this system
  kIllegalVersion = 32,
  kTransferOfMissingArray = 33,
  kTransferOfMissingRecord = 34,
};

// Codes of DMS_NAME_ERROR. Those below kNameNote count as errors; only
// kIllegalCharacterNumber is raised here, the others belong to array-naming operations this
// system does not contain.
enum NameMessage : int32_t {
  kNameTooLong = 11,
  kIllegalNameCharacter = 12,
  kIllegalCharacterNumber = 13,
  kNamingOutOfOrder = 14,
  kBookKeepingTooLarge = 15,
  kImplicitNumberMissing = 16,
  kNameExists = 17,
  kTooManyArrays = 18,
  kExplicitNumberMissing = 19,
  kNamedBookKeepingCorrupt = 20,
  kNamedIllegalNumber = 21,
  kStorageOfMissingArray = 22,
  kNameOfIllegalNumber = 23,
  kPointerOfUnnamed = 24,
  kInconsistentInfo = 25,
  kFileOfMissingArray = 26,
  kTransferOfMissingName = 27,
  kRetrievalFromMissing = 28,
  kIntroductionIntoMissing = 29,
  kNameNote = 50,
  kOccurredForArray = 51,
};

// Attribute codes of DMS_INQUIRE.
enum InquireCode : int32_t {
  kInquireElements = 1,
  kInquireWordsPerElement = 2,
  kInquirePointer = 3,  // in words, 0 = no storage
  kInquireFileUnit = 4,
  kInquireFileAddress = 5,
};

// Statuses of DMS_WRITE_WORDS and DMS_READ_WORDS besides 0 and minus the run time's status.
enum WordTransferStatus : int32_t {
  kIllegalFileUnit = -991,
  kIllegalFileAddress = -992,
};

// Operations of DMS_TRANSFER_RECORD.
enum RecordOperation : int32_t { kWriteRecord = 1, kReadRecord = 2 };

// Opens an empty store. NLA negative: highest array number -NLA and released storage is not
// zeroed. ifile non-zero keeps the file columns (arrays 9 and 10).
void DMSOPN(int32_t* iwa, int32_t nwiwa, int32_t nla, int32_t ifile, int32_t lpu, int32_t& ierr);

void DMS_DEFINE(int32_t* mcm, int32_t n, int32_t nel, int32_t nwpe, int32_t label, int32_t& ierr);
void DMS_DEFINE5(int32_t* mcm, int32_t nwpe, int32_t n1, int32_t e1, int32_t n2, int32_t e2,
                 int32_t n3, int32_t e3, int32_t n4, int32_t e4, int32_t n5, int32_t e5,
                 int32_t label, int32_t& ierr);
void DMS_ALLOCATE(int32_t* mcm, int32_t n, int32_t& ptr, int32_t label, int32_t& ierr);
// Releases array n and every array stored at or above it; n negative releases every user array.
void DMS_RELEASE(int32_t* mcm, int32_t n);
void DMS_POINTER(int32_t* mcm, int32_t n, int32_t& ptr, int32_t label, int32_t& ierr);
void DMS_POINTERS(int32_t* mcm, int32_t n1, int32_t& p1, int32_t n2, int32_t& p2, int32_t n3,
                  int32_t& p3, int32_t n4, int32_t& p4, int32_t n5, int32_t& p5, int32_t label,
                  int32_t& ierr);
// Attribute `code` (InquireCode) of array n (11..NLA, else -1); the file unit and address are 0
// without file columns, other codes give 0. Never reports.
int32_t DMS_INQUIRE(const int32_t* mcm, int32_t n, int32_t code);
void DMS_SHRINK(int32_t* mcm, int32_t n, int32_t newsize, int32_t label, int32_t& ierr);
// Deletes array n from primary storage: the array is shrunk to nothing and then keeps its
// element count (so that it can be read back from its file) without primary storage. Nothing
// changes when the shrink fails.
void DMS_DELETE_ARRAY(int32_t* mcm, int32_t n, int32_t label, int32_t& ierr);
// DMS_DELETE_ARRAY for a five-entry array list (0 skipped; a negative entry after another the
// range from |previous|+1 to its absolute value, deleted from the top down). An empty range is a
// data-base error (kIncorrectArrayList): nothing further is deleted. The deletion stops as soon
// as IERR falls below its value at entry.
void DMS_DELETE_ARRAYS(int32_t* mcm, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                       int32_t label, int32_t& ierr);
// Copies count words, first word first (safe for a move towards lower addresses).
void DMS_COPY_WORDS(const int32_t* src, int32_t* dst, int64_t count);
void DMS_PRINT(int32_t* mcm, int32_t label);
// Message of store warning (codes 1..10) or error (11 and above); changes no counter.
void DMS_ERROR(int32_t code, int32_t v1, int32_t v2, int32_t v3, int32_t label, int32_t lpu);
// Words T+2N-2 and T+2N-1 of a name table that begins at `table` (word T).
void DMS_GET_NAME_CODES(const int32_t* table, int32_t n, int32_t& c1, int32_t& c2);
void DMS_NAME_TEXT(int32_t* mcm, int32_t c1, int32_t c2, int32_t label, FStr name,
                   int32_t& count);
void DMS_NAME_ERROR(int32_t code, FCStr name, int32_t value, int32_t count, int32_t label,
                    int32_t lpu, int32_t& errcnt);

// ---- Direct-access array files (records of 128 words) -------------------------------------

// Five-entry array lists: 0 skipped, M array M, -M the arrays from |previous entry|+1 to M.
void DMS_DEFINE_FILE(int32_t* mcm, int32_t unit, int32_t first_record, int32_t label,
                     int32_t& ierr);
void DMS_CHANGE_FILE(int32_t* mcm, int32_t old_unit, int32_t new_unit, int32_t first_record,
                     int32_t label, int32_t& ierr);
void DMS_ASSIGN_FILE(int32_t* mcm, int32_t unit, int32_t l1, int32_t l2, int32_t l3, int32_t l4,
                     int32_t l5, int32_t label, int32_t& ierr);
void DMS_WRITE_ARRAYS(int32_t* mcm, int32_t l1, int32_t l2, int32_t l3, int32_t l4, int32_t l5,
                      int32_t label, int32_t& ierr);
void DMS_READ_ARRAYS(int32_t* mcm, int32_t l1, int32_t l2, int32_t l3, int32_t l4, int32_t l5,
                     int32_t label, int32_t& ierr);
// Writes words 1..MCM(2) from `record` on and advances `record` past them.
void DMS_SAVE_MCM(int32_t* mcm, int32_t unit, int32_t& record, int32_t label, int32_t& ierr);
// Restores a saved control matrix into the work array `iwa` of nwiwa words. A saved matrix that
// does not fit the work array or whose header and book-keeping pointers disagree is refused
// with error 20 before anything is read beyond its first ten words.
void DMS_LOAD_MCM(int32_t* iwa, int32_t nwiwa, int32_t unit, int32_t record, int32_t lpu,
                  int32_t label, int32_t& ierr);
// count words from `record` on, 128 per record; status 0, kIllegalFileUnit,
// kIllegalFileAddress or minus the run time's I/O status. `record` names the next record (or
// the failing one).
void DMS_WRITE_WORDS(int32_t unit, int32_t& record, const int32_t* words, int32_t count,
                     int32_t& status);
void DMS_READ_WORDS(int32_t unit, int32_t& record, int32_t* words, int32_t count,
                    int32_t& status);
// One record: kWriteRecord writes, kReadRecord reads count (at most 128) words; status is the
// run time's I/O status (0 success).
void DMS_TRANSFER_RECORD(int32_t unit, int32_t record, int32_t* words, int32_t count,
                         int32_t operation, int32_t& status);
void DMS_FILE_ERROR(int32_t unit, int32_t record, int32_t lpu, int32_t status);

}  // namespace vork
