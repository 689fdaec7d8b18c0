// Numbered-array data base: opening, definition, allocation, release, shrinking, inquiry,
// printing and the store's messages. See database.h for the control-matrix layout.
#include "qob/database.h"

#include <algorithm>
#include <string>

#include "platform/fio/put.h"
#include "qob/message_catalogue.h"
#include "qob/store_layout.h"
#include "qob/workspace.h"

namespace vork {

using qob::kFirstUserArray;
using qob::Store;

// ---- Messages ---------------------------------------------------------------------------------

namespace {

using qob::MessageRow;
using qob::put_message_lines;

// The header lines pass an indent of 0 instead, since their text brings its own leading blank.
constexpr int kIndent = 5;

// The lines of every store warning and error (values in their fields, in order); codes 3 to 10
// and above 34 add no line.
constexpr MessageRow kStoreMessages[] = {
    {kStorageAlreadyGiven,
     "Primary storage requested for an array (no.{1:6} )\n"
     "already occupying storage  -  old storage used"},
    {kFileAlreadyDefined, "File unit no.{1:4} is already defined"},
    {kIllegalArrayNumber, "Illegal data array number ( ={1:6} ) specified"},
    {kIllegalWordsPerElement,
     "Illegal number of words per element ( ={1:4} )\n"
     "specified for array number{2:6}"},
    {kCorruptBookKeeping, "The DMS \"book-keeping-system\" (MCM) is corrupt"},
    {kStorageExceeded,
     "Available primary (\"core\") storage (of{1:10} words)\n"
     "exceeded (by{2:10} words) for array number{3:6}"},
    {kIncorrectArrayList, "Implicit data array specification is incorrect"},
    {kNoStorage,
     "Primary storage address requested for\n"
     "an array ( no.{1:6} ) having no storage"},
    {kIllegalFileUnitOrAddress, "Zero or negative file unit or file address specified"},
    {kUndefinedFileUnit, "An undefined file unit ( ={1:5} ) is specified"},
    {kTransferFailed, "Error during transfer of array number{1:6}"},
    {kIncorrectControlData, "Incorrect control data (MCM) retrieved from file"},
    {kCopyOfMissingArray, "Copying :  data array{1:6}  does not exist"},
    {kCopyToSmallArray, "Copying :  data array{1:6}  too small"},
    {kCopyOfOtherType, "Copying :  data array{1:6} and{2:6} of diff. type"},
    {kAllocationOfUndefined,
     "Primary storage allocation attempted for\n"
     "an undefined array  (no.{1:6} )"},
    {kPointerOfUndefined,
     "Primary storage address requested for\n"
     "an undefined array  (no.{1:6} )"},
    {kNegativeDimension, "Negative dimension specified for array number{1:6}"},
    {kNegativeShrinking,
     "Negative shrinking (i.e. expansion) attempted\n"
     "for array number{1:6}"},
    {kTooManyFiles, "Maximum number of files (5) already defined"},
    {kMergeOfFiles, "Attempt to merge two existing files"},
    {kRedefinitionWithStorage,
     "Attempt to redefine an array ( no.{1:6} ) for which\n"
     "primary storage is already reserved"},
    {kIncorrectReference, "Incorrect subroutine reference or corrupt  MCM"},
    {kIllegalVersion, "Illegal array version number ( ={1:6} ) specified"},
    {kTransferOfMissingArray,
     "Attempt to transfer a non-existing data array ( no.{1:6} )\n"
     "to secondary storage"},
    {kTransferOfMissingRecord,
     "Attempt to transfer a non-existing data record ( no.{1:6} )\n"
     "into data array number{2:6}"},
};

// The lines of the array-name messages; {A} is the name.
constexpr MessageRow kNameMessages[] = {
    {kNameTooLong, "Array name  {A}  is too long"},
    {kIllegalNameCharacter, "Illegal character encountered in array name  {A}"},
    {kIllegalCharacterNumber,
     "Illegal \"character number\" ( ={1:10} ) encountered\n"
     "during conversion from numbers to name - corrupt data?"},
    {kNamingOutOfOrder,
     "Subroutine DMSANN is called out of order\n"
     "(or the DMS \"book-keeping-system\" is corrupt)"},
    {kBookKeepingTooLarge,
     "The DMS \"book-keeping-system\" exceeds available\n"
     "storage space in work array by {1:6} words"},
    {kImplicitNumberMissing,
     "Array  {A}  cannot be defined/redefined\n"
     "Implicit numbering is requested, but not specified"},
    {kNameExists,
     "Array  {A}  cannot be defined/redefined\n"
     "The array name already exists (for array no.{1:5})"},
    {kTooManyArrays,
     "Array  {A}  cannot be defined/redefined\n"
     "Maximum number of data arrays ( ={1:4} ) has alreadybeen defined"},
    {kExplicitNumberMissing,
     "Array  {A}  cannot be defined/redefined\n"
     "Explicit numbering is requested, but not specified"},
    {kNamedBookKeepingCorrupt,
     "Array  {A}  cannot be defined/redefined\n"
     "The DMS \"book-keeping-system\" is corrupt"},
    {kNamedIllegalNumber,
     "Array  {A}  cannot be defined/redefined\n"
     "Illegal array number ( ={1:5} ) requested"},
    {kStorageOfMissingArray,
     "Storage allocation/release attempted for a non-\n"
     "existing array ({A})"},
    {kNameOfIllegalNumber, "Name requested for an illegal array number (={1:5})"},
    {kPointerOfUnnamed, "Pointer requested for an undefined array ({A})"},
    {kInconsistentInfo, "Inconsistent (corrupt) DMS-info for array {A}"},
    {kFileOfMissingArray,
     "Attempt to assign a secondary storage file to a non-\n"
     "existing array ({A})"},
    {kTransferOfMissingName,
     "Attempt to transfer a non-existing array ({A})\n"
     "to/from file"},
    {kRetrievalFromMissing,
     "Attempt to retrieve an element from a non-existing\n"
     "array ({A})"},
    {kIntroductionIntoMissing,
     "Attempt to introduce an element into a non-existing\n"
     "array ({A})"},
    {kOccurredForArray, "Occured for array  {A}"},
};

constexpr std::string_view kErrorHeader = "\n\n\n *** ERROR return from a  Q O B  library routine";
constexpr std::string_view kWarningHeader =
    "\n\n\n *** WARNING from a  Q O B  library routine";
// The label goes into a field of six columns through the same value slots as the message tables.
constexpr std::string_view kDetectedLine = "Detected by a DMS-routine called with label{1:6}";

void put_header(int32_t lpu, std::string_view header) {
  put_message_lines(lpu, header, 0, {});
}

}  // namespace

// Only prints: no counter changes here, so a caller that wants the error counted goes through
// store_error. DMS_ALLOCATE calls it directly for storage already given, which leaves IERR as it
// was. A print unit of 0 or less silences the message.
void DMS_ERROR(int32_t code, int32_t v1, int32_t v2, int32_t v3, int32_t label, int32_t lpu) {
  if (lpu <= 0) return;
  // Codes up to kLastStoreWarning count as warnings, so the numeric order of the message codes
  // decides which header appears.
  put_header(lpu, code <= kLastStoreWarning ? kWarningHeader : kErrorHeader);
  put_message_lines(lpu, qob::message_text(kStoreMessages, code), kIndent, {v1, v2, v3});
  // A label of 0 means that the caller gave none, and the line is left out.
  if (label != 0) put_message_lines(lpu, kDetectedLine, kIndent, {label});
}

// Counts and prints in one call, unlike DMS_ERROR. Codes from kNameNote on are mere additions to
// an earlier message: they get neither header nor label line and leave the error counter alone.
void DMS_NAME_ERROR(int32_t code, FCStr name, int32_t value, int32_t count, int32_t label,
                    int32_t lpu, int32_t& errcnt) {
  // Comes before the test of the print unit, so an error is counted even when printing is switched
  // off.
  if (code < kNameNote) qob::lower_error_count(errcnt);
  if (lpu <= 0) return;
  std::string a(name.view());
  // COUNT cuts the name to its first characters, dropping the blank padding. A count below 1, or
  // one that reaches the field length, leaves the whole field.
  if (count >= 1 && count < name.len()) a.resize(count);
  const bool error = code >= kNameTooLong && code < kNameNote;
  if (error) put_header(lpu, kErrorHeader);
  put_message_lines(lpu, qob::message_text(kNameMessages, code), kIndent, {value}, a);
  if (error && code != kNamingOutOfOrder && code != kRetrievalFromMissing)
    put_message_lines(lpu, kDetectedLine, kIndent, {label});
}

namespace qob {

// The common way out for errors in this data base: one message, then one step down for both the
// store's own counter and the caller's IERR. Callers therefore recognise a failure by an IERR
// lower than before their call. Output arguments are not touched here, so they keep whatever the
// caller had in them.
void store_error(int32_t* mcm, int32_t& ierr, int32_t code, int32_t v1, int32_t v2, int32_t v3,
                 int32_t label) {
  Store s(mcm);
  DMS_ERROR(code, v1, v2, v3, label, s.print_unit());
  lower_error_count(s.error_count());
  lower_error_count(ierr);
}

// Stops at the lowest int32 value, because one more step would be signed overflow, which is
// undefined in C++.
void lower_error_count(int32_t& counter) {
  if (counter > INT32_MIN) --counter;
}

// Message values are 32-bit while sizes are computed in 64 bits. A value out of range is shown as
// the nearest limit rather than as wrapped digits.
int32_t clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace qob

// ---- Opening ----------------------------------------------------------------------------------

void DMSOPN(int32_t* iwa, int32_t nwiwa, int32_t nla, int32_t ifile, int32_t lpu, int32_t& ierr) {
  // The size of NLA is the number of arrays and its sign is the zero flag (negative keeps released
  // words as they are). It is widened before the change of sign because the lowest int32 value has
  // no positive int32 counterpart.
  const int64_t l = nla < 0 ? -int64_t{nla} : int64_t{nla};
  const int32_t nbk = ifile != 0 ? 5 : 3;  // book-keeping arrays: 6..8, or 6..10
  // The book-keeping columns take NLA words each, and one more word must remain for data. With NLA
  // = 20 and files, the columns fill words 1 to 100 and NEED is 101, which is also the first free
  // word.
  const int64_t need = nbk * l + 1;
  // Past this test NEED is at most NWIWA, so L, NEED and the column starts all fit in 32 bits and
  // the casts below lose nothing.
  if (l < kFirstUserArray || nwiwa < need) {
    // The work array holds no store: it is left untouched.
    --ierr;
    if (lpu > 0) {
      fio::blank(lpu, 3);
      fio::put(lpu, " *** ERROR RETURN - Q O B LIBRARY ROUTINE DMSOPN ***");
      fio::Rec r;
      r.X(5).A("ILLEGAL PARAMETER(S) : NWIWA, NLA  =").I(nwiwa, 8).I(nla, 8);
      fio::put(lpu, r);
    }
    return;
  }
  const int32_t L = static_cast<int32_t>(l);
  // A store that zeroes released storage starts with the whole work array cleared, so free words
  // are zero from the beginning. Otherwise only the book-keeping and the first free word are
  // cleared, and the rest keeps its old contents.
  const int64_t nzero = nla > 0 ? int64_t{nwiwa} : need;
  clear_words(iwa, nzero);
  Store s(iwa);
  // The header is filled after the clearing, which would wipe it. DMS_LOAD_MCM checks a saved
  // matrix for these same relations (offset 2 NLA, column counts of NLA, or 0 for absent file
  // columns), so a change here must be matched in its header check.
  s[qob::kPointerOffset] = 2 * L;
  s[qob::kBookKeepingWords] = nbk * L;
  s[qob::kErrorCount] = 0;
  s[qob::kPrintUnit] = lpu;
  s[qob::kZeroFlag] = nla < 0 ? qob::kKeepReleased : qob::kZeroReleased;
  s[qob::kElementsCount] = s[qob::kWordsCount] = s[qob::kPointersCount] = L;
  s[qob::kUnitsCount] = s[qob::kAddressesCount] = ifile != 0 ? L : 0;
  // The columns are entered as arrays of one word per element, so DMS_POINTER can find them like
  // other arrays. With L = 20 arrays 6, 7 and 8 start at words 1, 21 and 41.
  for (int32_t a = qob::kElementsArray; a < qob::kElementsArray + nbk; ++a) {
    s.nwpe(a) = 1;
    s.ptr(a) = (a - qob::kElementsArray) * L + 1;
  }
  // Free space is one block from this word to the end of the work array. Allocation moves the mark
  // up; release and shrinking move it down.
  s.next_free() = static_cast<int32_t>(need);
  s.nwiwa() = nwiwa;
  s.largest_use() = static_cast<int32_t>(need);
}

// ---- Definition and allocation ------------------------------------------------------------------

namespace {

// Numbers below the first user array belong to the book-keeping, and defining, allocating or
// shrinking one of those would damage the store.
bool user_array(const int32_t* mcm, int32_t n) {
  return n >= kFirstUserArray && n <= qob::ConstStore(mcm).nla();
}

}  // namespace

// Records only the element count and the words per element; storage comes later from DMS_ALLOCATE.
// The checks all come before the two writes, so a refused call leaves the old definition intact.
// An element count of 0 is accepted.
void DMS_DEFINE(int32_t* mcm, int32_t n, int32_t nel, int32_t nwpe, int32_t label, int32_t& ierr) {
  Store s(mcm);
  if (!user_array(mcm, n))
    return qob::store_error(mcm, ierr, kIllegalArrayNumber, n, 0, 0, label);
  if (nwpe < 1 || nwpe > qob::kMaxWordsPerElement)
    return qob::store_error(mcm, ierr, kIllegalWordsPerElement, nwpe, n, 0, label);
  if (nel < 0) return qob::store_error(mcm, ierr, kNegativeDimension, n, 0, 0, label);
  // The words reserved for a placed array follow from its old size and width, and its start is
  // aligned to the old width. Its storage has to be released before the entry may change.
  if (s.ptr(n) >= 1) return qob::store_error(mcm, ierr, kRedefinitionWithStorage, n, 0, 0, label);
  s.elements(n) = nel;
  s.nwpe(n) = nwpe;
}

// Gives up to five arrays the same number of words per element; a number of 0 is passed over. The
// first failure ends the call, and the arrays defined before it stay defined.
void DMS_DEFINE5(int32_t* mcm, int32_t nwpe, int32_t n1, int32_t e1, int32_t n2, int32_t e2,
                 int32_t n3, int32_t e3, int32_t n4, int32_t e4, int32_t n5, int32_t e5,
                 int32_t label, int32_t& ierr) {
  const int32_t n[5] = {n1, n2, n3, n4, n5};
  const int32_t e[5] = {e1, e2, e3, e4, e5};
  for (int k = 0; k < 5; ++k) {
    if (n[k] == 0) continue;
    // IERR may already be negative from earlier errors, so only a further drop shows that this
    // call failed.
    const int32_t before = ierr;
    DMS_DEFINE(mcm, n[k], e[k], nwpe, label, ierr);
    if (ierr < before) return;
  }
}

// Places array n at the start of the free block, moved up to a boundary of its own element size.
// PTR comes back as an element index, not a word index, so that the work array can be addressed in
// units of W words. After an error PTR is unchanged.
void DMS_ALLOCATE(int32_t* mcm, int32_t n, int32_t& ptr, int32_t label, int32_t& ierr) {
  Store s(mcm);
  if (!user_array(mcm, n))
    return qob::store_error(mcm, ierr, kIllegalArrayNumber, n, 0, 0, label);
  const int32_t w = s.nwpe(n);
  const int32_t p = s.ptr(n);
  const int32_t nel = s.elements(n);
  if (p < 0 || w < 0 || nel < 0)
    return qob::store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
  if (w == 0) return qob::store_error(mcm, ierr, kAllocationOfUndefined, n, 0, 0, label);
  // Asking again for storage is only a warning: the old place is returned and IERR does not
  // change.
  if (p > 0) {
    DMS_ERROR(kStorageAlreadyGiven, n, 0, 0, label, s.print_unit());
    ptr = (p - 1) / w + 1;
    return;
  }
  const int64_t f = s.next_free();
  const int64_t nwiwa = s.nwiwa();
  // A free mark inside the book-keeping would let the new array overwrite the control matrix.
  if (f < s.first_free_word()) return qob::store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
  // Rounds the words already used up to whole elements. With W = 2 and the first free word at 102,
  // BLOCKS is (101 + 1) / 2 = 51, the array starts at word 103 and PTR is 52. Word 102 stays
  // unused as a gap.
  const int64_t blocks = (f - 1 + w - 1) / w;
  const int64_t start = blocks * w + 1;
  // END is the first word after the array. An empty array still takes one word, so that the next
  // one cannot get the same start. The 64-bit product keeps a huge element count from wrapping
  // past the size test.
  const int64_t end = start + int64_t{w} * nel + (nel == 0 ? 1 : 0);
  // END may equal NWIWA + 1, which means that the last word is in use. With END = 123 a work array
  // of 122 words just suffices, while one of 120 is reported as exceeded by 2.
  if (end > nwiwa + 1)
    return qob::store_error(mcm, ierr, kStorageExceeded, qob::clamp32(nwiwa),
                            qob::clamp32(end - (nwiwa + 1)), n, label);
  s.ptr(n) = static_cast<int32_t>(start);
  s.next_free() = static_cast<int32_t>(end);
  // The high-water mark is the last word taken, and release never lowers it.
  if (s.largest_use() < end - 1) s.largest_use() = static_cast<int32_t>(end - 1);
  ptr = static_cast<int32_t>(blocks + 1);
}

// Frees array n together with the user arrays stored at or after it, because free space has to
// stay one block at the end. A negative n frees the storage of all user arrays. Definitions
// remain, so the arrays can be allocated again. An illegal number or an array without storage is
// passed over without a message.
void DMS_RELEASE(int32_t* mcm, int32_t n) {
  Store s(mcm);
  const int32_t nla = s.nla();
  const int64_t old_free = s.next_free();
  int64_t new_free;
  if (n >= 0) {
    if (!user_array(mcm, n)) return;
    const int32_t p = s.ptr(n);
    if (p < 1) return;
    // Compares starts, not numbers, since storage follows the order of allocation. P was read
    // beforehand because this loop also clears the pointer of array n itself.
    for (int32_t k = kFirstUserArray; k <= nla; ++k)
      if (s.ptr(k) >= p) s.ptr(k) = 0;
    new_free = p;
  } else {
    for (int32_t k = kFirstUserArray; k <= nla; ++k) s.ptr(k) = 0;
    new_free = s.first_free_word();
  }
  s.next_free() = static_cast<int32_t>(new_free);
  if (s.zeroes_released()) {
    // Both ends are limited, so that clearing stays between the book-keeping and the end of the
    // work array even if the free mark is wrong.
    const int64_t lo = std::max<int64_t>(new_free, s.first_free_word());
    const int64_t hi = std::min<int64_t>(old_free - 1, s.nwiwa());
    for (int64_t k = lo; k <= hi; ++k) s.word(k) = 0;
  }
}

// Turns the stored word index into an element index. Unlike the other inquiries it also accepts
// the book-keeping arrays. PTR is set only on success.
void DMS_POINTER(int32_t* mcm, int32_t n, int32_t& ptr, int32_t label, int32_t& ierr) {
  Store s(mcm);
  if (n < qob::kElementsArray || n > s.nla())
    return qob::store_error(mcm, ierr, kIllegalArrayNumber, n, 0, 0, label);
  const int32_t w = s.nwpe(n);
  const int32_t p = s.ptr(n);
  if (w < 0 || p < 0) return qob::store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
  if (w == 0) return qob::store_error(mcm, ierr, kPointerOfUndefined, n, 0, 0, label);
  if (p == 0) return qob::store_error(mcm, ierr, kNoStorage, n, 0, 0, label);
  // Allocation and shrinking put each start on an element boundary, so a remainder means damage.
  // For W = 2 a start at word 103 gives 102 / 2 + 1 = 52, while word 102 would leave a remainder
  // of 1.
  if ((p - 1) % w != 0) return qob::store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
  ptr = (p - 1) / w + 1;
}

// Looks up as many as five arrays, passing over numbers of 0. After a failure the pointers found
// so far are set and the later ones keep their old values.
void DMS_POINTERS(int32_t* mcm, int32_t n1, int32_t& p1, int32_t n2, int32_t& p2, int32_t n3,
                  int32_t& p3, int32_t n4, int32_t& p4, int32_t n5, int32_t& p5, int32_t label,
                  int32_t& ierr) {
  const int32_t n[5] = {n1, n2, n3, n4, n5};
  int32_t* p[5] = {&p1, &p2, &p3, &p4, &p5};
  for (int k = 0; k < 5; ++k) {
    if (n[k] == 0) continue;
    const int32_t before = ierr;
    DMS_POINTER(mcm, n[k], *p[k], label, ierr);
    if (ierr < before) return;
  }
}

// Reads one book-keeping entry without a message or a count; -1 marks a number that is no user
// array. The pointer is the raw word index, so an array of two-word elements starting at word 103
// gives 103 here and 52 from DMS_POINTER.
int32_t DMS_INQUIRE(const int32_t* mcm, int32_t n, int32_t code) {
  const qob::ConstStore s(mcm);
  if (!user_array(mcm, n)) return -1;
  switch (code) {
    case kInquireElements: return s.elements(n);
    case kInquireWordsPerElement: return s.nwpe(n);
    case kInquirePointer: return s.ptr(n);
    // A store opened without files has no such columns to read, and it answers 0 just like an
    // array that has no file.
    case kInquireFileUnit: return s.has_files() ? s.unit(n) : 0;
    case kInquireFileAddress: return s.has_files() ? s.address(n) : 0;
    default: return 0;
  }
}

// Copies upwards from the first word, which DMS_SHRINK relies on: its target lies below the source
// and the two may overlap. With the target above an overlapping source, words would be overwritten
// before they were read.
void DMS_COPY_WORDS(const int32_t* src, int32_t* dst, int64_t count) {
  for (int64_t k = 0; k < count; ++k) dst[k] = src[k];
}

// ---- Shrinking --------------------------------------------------------------------------------

void DMS_SHRINK(int32_t* mcm, int32_t n, int32_t newsize, int32_t label, int32_t& ierr) {
  // Cuts array n and slides the arrays stored after it down, in storage order, to close the hole.
  // Say array 11 has 10 one-word elements at 101 to 110 and array 12 has 5 two-word elements at
  // 111 to 120. Shrinking 11 to 4 elements makes E 105, moves 12 to 105 to 114 and sets the free
  // mark to 115. Element indices that callers hold for moved arrays are then out of date.
  Store s(mcm);
  const int32_t nla = s.nla();
  if (!user_array(mcm, n))
    return qob::store_error(mcm, ierr, kIllegalArrayNumber, n, 0, 0, label);
  if (newsize < 0) return qob::store_error(mcm, ierr, kNegativeDimension, n, 0, 0, label);
  if (newsize > s.elements(n)) return qob::store_error(mcm, ierr, kNegativeShrinking, n, 0, 0, label);
  if (newsize == s.elements(n)) return;
  const int32_t p = s.ptr(n);
  // Without storage there is nothing to move, and only the element count changes.
  if (p < 1) {
    s.elements(n) = newsize;
    return;
  }
  const int32_t w = s.nwpe(n);
  if (w <= 0) return qob::store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
  // An array without a definition cannot be given storage, so the searches below need go no
  // further than the highest defined number.
  int32_t highest = 0;
  for (int32_t k = nla; k >= kFirstUserArray; --k)
    if (s.nwpe(k) > 0) {
      highest = k;
      break;
    }
  if (highest == 0) return qob::store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
  const int64_t nwiwa = s.nwiwa();
  // First word after the shrunk array; an empty array keeps one word, as in allocation, so that
  // no two arrays share a start.
  int64_t e = int64_t{p} + int64_t{w} * newsize + (newsize == 0 ? 1 : 0);
  const int64_t f = s.next_free();
  // Each pass settles one array. E is the first word after everything settled so far, and it only
  // grows, so an array that has been moved starts below E and is not picked again.
  for (;;) {
    int32_t c = 0;
    int64_t cp = 0;
    // Finds the array with the lowest start at or above E. The numbers say nothing about the order
    // in storage, hence the full search on each pass.
    for (int32_t k = kFirstUserArray; k <= highest; ++k) {
      if (k == n) continue;
      const int64_t pk = s.ptr(k);
      if (pk >= e && (c == 0 || pk < cp)) {
        c = k;
        cp = pk;
      }
    }
    // No array is left above E, so the words from E up to the old free mark become free. They are
    // cleared first when the store zeroes released storage.
    if (c == 0) {
      if (s.zeroes_released() && e <= std::min<int64_t>(f - 1, nwiwa))
        clear_words(&s.word(e), std::min<int64_t>(f - 1, nwiwa) - e + 1);
      s.next_free() = static_cast<int32_t>(e);
      s.elements(n) = newsize;
      return;
    }
    const int32_t wc = s.nwpe(c);
    const int32_t elc = s.elements(c);
    if (wc <= 0 || elc < 0) return qob::store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
    // The lowest start at or above E that suits the element size of array C. With two-word
    // elements E = 106 gives Q = 107, and E = 107 gives 107 as well.
    const int64_t q = (e - 1 + wc - 1) / wc * wc + 1;
    // The hole is smaller than the alignment of C, so C cannot move and the arrays after it stay
    // too. The free mark is unchanged and the hole remains as a gap before C.
    if (q == cp) {
      s.elements(n) = newsize;
      return;
    }
    const int64_t words = int64_t{wc} * elc;
    // Rounding E up cannot pass a correctly aligned start, nor can a stored array reach beyond the
    // work array, so either case means damaged book-keeping. The test must precede the copy.
    if (q > cp || cp + words - 1 > nwiwa)
      return qob::store_error(mcm, ierr, kCorruptBookKeeping, 0, 0, 0, label);
    // Q is below CP here, as the upward copy needs when the old and new places overlap.
    DMS_COPY_WORDS(&s.word(cp), &s.word(q), words);
    s.ptr(c) = static_cast<int32_t>(q);
    // An empty array holds on to its single word when it moves, so starts stay distinct.
    e = q + words + (elc == 0 ? 1 : 0);
  }
}

// ---- Names and printing -----------------------------------------------------------------------

void DMS_GET_NAME_CODES(const int32_t* table, int32_t n, int32_t& c1, int32_t& c2) {
  // Two codes per array, counted from array 1: those of array 11 are at offsets 20 and 21. Nothing
  // is checked here, so n must be at least 1 and lie within the table; name_table sees to the
  // upper end for printing.
  c1 = table[2 * n - 2];
  c2 = table[2 * n - 1];
}

void DMS_NAME_TEXT(int32_t* mcm, int32_t c1, int32_t c2, int32_t label, FStr name,
                   int32_t& count) {
  // Unpacks as many as eight characters from two codes into a blank-filled field. COUNT is the
  // number of characters decoded, and it goes on counting when the field is full, so it can exceed
  // the length of NAME.
  Store s(mcm);
  name.fill(' ');
  count = 0;
  // A code packs four characters as decimal digit pairs, the first in the highest; a pair is
  // the character's code minus 30 (codes 33 to 126), 00 ends the name.
  constexpr int32_t kOffset = 30, kLowestPair = 3, kHighestPair = 96;
  static constexpr int32_t kDiv[4] = {1000000, 10000, 100, 1};
  // Code 35363738 splits into 35, 36, 37 and 38; adding 30 gives 65 to 68, the ASCII letters ABCD.
  // The result is true only when all four pairs held characters.
  auto take = [&](int32_t code) {
    for (int32_t d : kDiv) {
      const int32_t pair = (code / d) % 100;
      if (pair == 0) return false;
      if (pair < kLowestPair || pair > kHighestPair) {
        // Also lowers the store's error counter, which is why this routine needs a writable store.
        // The characters decoded so far go into the message.
        DMS_NAME_ERROR(kIllegalCharacterNumber, name, pair + kOffset, count, label, s.print_unit(),
                       s.error_count());
        return false;
      }
      if (count < name.len()) name[count] = static_cast<char>(pair + kOffset);
      ++count;
    }
    return true;
  };
  // The second code is read only when the first was full, as an end mark or a bad pair in the
  // first ends the name.
  if (take(c1) && c2 > 0) take(c2);
}

namespace {

// The label DMS_PRINT passes to DMS_NAME_TEXT.
constexpr int32_t kPrintLabel = 888;

const std::string& table_rule() {
  static const std::string rule = std::string(6, ' ') + std::string(68, '-');
  return rule;
}

void print_heading(int32_t lpu) {
  fio::put(lpu, table_rule());
  fio::put(lpu, "      Array    Array     Number of   Words per  \"Core\"     File    File");
  fio::put(lpu, "      number   name      elements    element    pointer    unit    address");
  fio::put(lpu, table_rule());
}

void print_banner(int32_t lpu, int32_t label) {
  const std::string eq = std::string(13, ' ') + std::string(53, '=');
  // A lone 1 in the first column is the Fortran carriage control for a new page.
  fio::put(lpu, "1");
  fio::blank(lpu, 3);
  fio::put(lpu, eq);
  fio::blank(lpu);
  fio::put(lpu, std::string(18, ' ') + "D A T A   M A N A G E M E N T   S Y S T E M ");
  fio::blank(lpu);
  fio::Rec r;
  r.X(23).A(" - content at checkpoint ").I(label, 5).A(" -");
  fio::put(lpu, r);
  fio::blank(lpu);
  fio::put(lpu, eq);
  fio::blank(lpu, 2);
}

// The quoted on or off of a flag, in 5 columns after 11 blanks.
void print_flag(int32_t lpu, std::string_view text, bool on) {
  fio::Rec r;
  r.X(6).A(text).X(11).A(on ? "\"on\" " : "\"off\"");
  fio::put(lpu, r);
}

void print_sizes(int32_t lpu, const qob::ConstStore& s) {
  const int64_t nwiwa = s.nwiwa();
  fio::Rec r;
  // Arrays 1 to 10 are not available to users, so a store opened for 20 arrays reports 10.
  r.X(6).A("DMS has been \"opened\" to handle a maximum of   :").I(s.nla() - 10, 10)
      .A(" data arrays");
  fio::put(lpu, r);
  r.clear().X(6).A("Total size of primary storage working space    :").I(nwiwa, 10).A(" words");
  fio::put(lpu, r);
  r.clear().X(6).A("Largest amount of working space used till now  :").I(s.largest_use(), 10)
      .A(" words");
  fio::put(lpu, r);
  // The free mark itself is a free word, hence the + 1: 200 words with the mark at 123 leave 78.
  r.clear().X(6).A("Currently available working space              :")
      .I(nwiwa - s.next_free() + 1, 10).A(" words");
  fio::put(lpu, r);
  print_flag(lpu, "Zero flag (if \"on\", released storage is zeroed):", s.zeroes_released());
}

// The optional name table, used only when it lies wholly inside the work array: its first word
// and the highest array it names; nullptr without one.
const int32_t* name_table(const qob::ConstStore& s, int32_t& last) {
  // Works in 64 bits, so that a damaged table position near the int32 limit cannot wrap round and
  // pass the tests.
  const int64_t t = s.name_table();
  const int64_t nwiwa = s.nwiwa();
  // Must come before the read of the next line, which fetches the highest named array from inside
  // the table.
  if (t <= 0 || t + qob::kHighestNamed > nwiwa) return nullptr;
  const int64_t hi = s.word(t + qob::kHighestNamed);
  // The second code of array HI is the last word used. For a table at word 500 naming up to array
  // 12 that is word 523, or 500 + 24 - 1.
  if (hi < 0 || hi > s.nla() || t + 2 * hi - 1 > nwiwa) return nullptr;
  last = static_cast<int32_t>(hi);
  return &s.word(t);
}

// One row of the table of defined arrays.
void print_row(int32_t lpu, int32_t* mcm, const int32_t* table, int32_t n) {
  // MCM is passed writable because decoding a damaged name lowers the error counter. An undefined
  // array gets a row with its number alone.
  const qob::ConstStore s(mcm);
  fio::Rec r;
  r.I(n, 10);
  const int32_t w = s.nwpe(n);
  if (w >= 1) {
    r.X(5);
    if (!table) {
      r.X(8);
    } else {
      int32_t c1 = 0, c2 = 0;
      DMS_GET_NAME_CODES(table, n, c1, c2);
      // A first code below 1 means that the table has no name for this defined array.
      if (c1 < 1) {
        r.A("   ??   ");
      } else {
        // Eight characters are what two codes of four can hold.
        char nm[8];
        int32_t cnt = 0;
        DMS_NAME_TEXT(mcm, c1, c2, kPrintLabel, FStr(nm, 8), cnt);
        r.A(std::string_view(nm, 8));
      }
    }
    r.I(s.elements(n), 10).I(w, 9).I(s.ptr(n), 13);
    if (s.has_files()) r.I(s.unit(n), 7).I(s.address(n), 10);
  }
  fio::put(lpu, r);
}

}  // namespace

void DMS_PRINT(int32_t* mcm, int32_t label) {
  // Reports the state of the store on its own print unit and does nothing when that unit is 0 or
  // less. The rows run from the first user array to LAST, which comes from the name table when
  // there is one and otherwise from a search for the highest defined array.
  const qob::ConstStore s(mcm);
  const int32_t lpu = s.print_unit();
  if (lpu <= 0) return;
  print_banner(lpu, label);
  print_sizes(lpu, s);
  int32_t last = 0;
  const int32_t* table = name_table(s, last);
  if (table) {
    print_flag(lpu, "Letter conversion flag (lower to upper)        :",
               table[qob::kLetterConversion] == qob::kConversionOn);
  } else {
    fio::put(lpu, " ");
    // Searches downwards, so that undefined numbers at the top get no rows. If nothing is defined
    // LAST stays 0 and the table is empty.
    for (int32_t k = s.nla(); k >= kFirstUserArray; --k)
      if (s.nwpe(k) != 0) {
        last = k;
        break;
      }
  }
  fio::blank(lpu, 2);
  fio::put(lpu, "      CURRENTLY DEFINED DATA ARRAYS :");
  fio::blank(lpu);
  print_heading(lpu);
  // A new page before arrays 41, 91, 141, ...; an empty line before arrays 11, 21, 31, ...
  for (int32_t n = kFirstUserArray; n <= last; ++n) {
    if (n > kFirstUserArray && (n - 41) % 50 == 0) {
      fio::put(lpu, "1");
      print_heading(lpu);
    }
    // Array 41 meets this test as well as the one above, so an empty line also follows the heading
    // of a new page.
    if ((n - kFirstUserArray) % 10 == 0) fio::put(lpu, " ");
    print_row(lpu, mcm, table, n);
  }
  fio::put(lpu, table_rule());
  fio::blank(lpu, 3);
}

}  // namespace vork
