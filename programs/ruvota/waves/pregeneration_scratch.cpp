#include "programs/ruvota/waves/pregeneration_scratch.h"

#include <algorithm>
#include <cstring>

#include "frame/allocation.h"
#include "core/checks.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"
#include "qob/database.h"

namespace vork {

int32_t first_free_word(const int32_t* ws) { return DMS_GET(ws, kPointerArray, 1); }

namespace {

struct Budget {
  int64_t start = 0;  // the first free word when the budget was set; 0 without one
  int64_t words = 0;
};

}  // namespace

InitialisationBudget::InitialisationBudget(const int32_t* ws, int64_t words) {
  Budget& b = rt().state<Budget>();
  b.start = first_free_word(ws);
  b.words = words;
  set_work_space_need(b.start - 1 + words);
}

InitialisationBudget::~InitialisationBudget() {
  rt().state<Budget>() = Budget{};
  set_work_space_need(0);
}

void note_initialisation_use(const int32_t* ws) {
  const Budget& b = rt().state<Budget>();
  // A step that takes more than the block division reserved could fail in a run that item 2
  // accepted.
  VORK_CHECK(b.start == 0 || first_free_word(ws) - b.start <= b.words, "note_initialisation_use");
}

ScratchArrays::ScratchArrays(int32_t* ws)
    : ws_(ws), start_(first_free_word(ws)), high_(start_) {}

int32_t* ScratchArrays::ints(int32_t n, int64_t words, int32_t& ierr) {
  const int64_t w = std::max<int64_t>(words, 1);
  if (w > INT32_MAX) {
    ierr = -1;
    return nullptr;
  }
  int32_t start = 0;
  ierr = 0;
  DEFAL1(ws_, n, static_cast<int32_t>(w), 1, start, n, ierr);
  if (ierr != 0 || start < 1) {
    if (ierr == 0) ierr = -1;
    return nullptr;
  }
  if (first_array_ == 0) first_array_ = n;
  int32_t* p = ws_ + (start - 1);
  std::memset(p, 0, sizeof(int32_t) * static_cast<std::size_t>(w));
  note();
  return p;
}

float* ScratchArrays::reals(int32_t n, int64_t words, int32_t& ierr) {
  return reinterpret_cast<float*>(ints(n, words, ierr));
}

void ScratchArrays::note() {
  high_ = std::max(high_, first_free_word(ws_));
  note_initialisation_use(ws_);
}

void ScratchArrays::release() {
  note();
  // Nothing allocated here: what a callee allocated and kept is not this step's scratch.
  if (first_array_ != 0) DMS_RELEASE(ws_, first_array_);
  // The words from the first free word at the start up to the highest one reached, the free
  // word itself not included: exactly the storage the step used.
  if (first_array_ != 0 && high_ > start_) {
    std::memset(ws_ + (start_ - 1), 0, sizeof(int32_t) * static_cast<std::size_t>(high_ - start_));
  }
  first_array_ = 0;
  start_ = first_free_word(ws_);
  high_ = start_;
}

}  // namespace vork
