// The namespace store: numbered lists of identifier texts (the names the system description gives
// its objects), each identifier with a fixed number of integer attributes. Module data of the run;
// it travels between programs serialised into an integer array (data-base array 15).
//
// Saved array: word 1 the marker 123456789, word 2 N, then the four descriptor words of each
// namespace (capacity, nwchid, # id, nint), then the stored identifiers of each namespace
// (# id x (nwchid + nint) words), then the position P of the word itself and the marker again;
// its length is P + 1.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fio/text.h"

namespace vork {

constexpr int32_t kNamespaceMarker = 123456789;
constexpr int32_t kMaxIdWords = 64;

// IERR of the store's operations (NS_FIND_ID returns the first three as its value). Checks are
// made in this order: initialised, namespace number, created, then sizes or indices.
enum NamespaceStatus : int32_t {
  kNsOk = 0,
  kNsNotInitialised = -1,  // from NS_INIT and NS_LOAD: already initialised
  kNsNoMemory = -2,        // memory for the store or a namespace could not be had
  kNsBadNumber = -10,      // namespace number outside 1..N
  kNsNotCreated = -11,     // from NS_CREATE: already created
  kNsBadSizes = -12,       // NS_CREATE: nwchid outside 1..64 or nint below 0
  kNsBadCapacity = -13,    // NS_CREATE: capacity below 1
  kNsBadIndex = -20,       // identifier or attribute index out of range
  kNsBadSavedArray = -30,  // NS_LOAD: a saved array that is not consistent
  kNsWriteFailed = -40,    // NS_PRINT: a write on the unit failed
};

struct NamespaceDescriptor {
  int32_t capacity = 0;  // 0: not created
  int32_t nwchid = 0;    // words per identifier text
  int32_t count = 0;     // identifiers stored
  int32_t nint = 0;      // integer attributes per identifier
};

struct NamespaceState {
  bool initialised = false;
  int32_t n = 0;
  std::vector<NamespaceDescriptor> desc;
  std::vector<std::vector<int32_t>> data;
  int32_t key[kMaxIdWords] = {};
};

void NS_INIT(int32_t n, int32_t& ierr);
void NS_CREATE(int32_t k, int32_t capacity, int32_t nwchid, int32_t nint, int32_t& ierr);
void NS_ADD_ID(FCStr text, int32_t& index, int32_t k, int32_t& ierr);
void NS_SET_INT(int32_t value, int32_t j, int32_t i, int32_t k, int32_t& ierr);
void NS_GET_INT(int32_t& value, int32_t j, int32_t i, int32_t k, int32_t& ierr);
int32_t NS_COUNT(int32_t k);
int32_t NS_FIND_ID(FCStr text, int32_t k);
bool NS_HAS_ID(FCStr text, int32_t k);
void NS_GET_ID(int32_t i, FStr text, int32_t k, int32_t& ierr);
bool NS_ID_EXISTS_AT(int32_t i, int32_t k);
void NS_STORAGE_SIZE(int32_t& size, int32_t& ierr);
// The caller provides at least NS_STORAGE_SIZE words.
void NS_SAVE(int32_t* array, int32_t& ierr);
// Rebuilds the store from a saved array of `length` words. Counts, descriptor ranges, the
// position word and the closing marker are checked against the length; a failed
// load leaves the store not initialised and holding nothing (kNsBadSavedArray).
void NS_LOAD(const int32_t* array, int32_t length, int32_t& ierr);
void NS_FREE(int32_t k, int32_t& ierr);
void NS_FREE_ALL();
void NS_PRINT(int32_t unit, int32_t& ierr);
// Ensures room for n identifiers in namespace k.
void NS_GROW(int32_t n, int32_t k, int32_t& ierr);

}  // namespace vork
