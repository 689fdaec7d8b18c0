// Scratch arrays of one pregeneration step (one body, sea and heading, or the wind work of the
// initialisation): allocated on top of the data base, released together when the step ends, and
// the storage they used set back to zero, so that nothing of one step's work is seen by the next
// and nothing is left in the arrays the pregenerated data file carries.
//
// The guard notes the data base's first free word when it is made; every allocation through it
// raises the highest free word reached; on release (and in its destructor, on every return path)
// the first array it allocated is released with everything above it, and every word from the
// noted first free word up to, not including, the highest first free word reached is zeroed.
#pragma once

#include <cstdint>

namespace vork {

class ScratchArrays {
 public:
  explicit ScratchArrays(int32_t* ws);
  ~ScratchArrays() { release(); }
  ScratchArrays(const ScratchArrays&) = delete;
  ScratchArrays& operator=(const ScratchArrays&) = delete;

  // Array n of `words` single words (at least 1), cleared; the label of a failing allocation is
  // the array number (DEFAL1 writes the message). nullptr and IERR < 0 on failure.
  float* reals(int32_t n, int64_t words, int32_t& ierr);
  int32_t* ints(int32_t n, int64_t words, int32_t& ierr);
  // Raises the highest free word reached to the data base's present one (arrays a callee
  // allocated and kept are then zeroed too).
  void note();
  // Releases the arrays and zeroes their storage; the guard can be used again afterwards.
  void release();
  // The first free word noted at the start.
  int32_t start() const { return start_; }

 private:
  int32_t* ws_;
  int32_t start_;
  int32_t high_;
  int32_t first_array_ = 0;
};

// The words "Initialize simulation" may hold above the first free word at its start, while the
// guard lives: every allocation through ScratchArrays (and every one noted with
// note_initialisation_use) is held against them, and debug builds stop at one beyond them. The
// advice of an allocation that fails meanwhile names the first free word plus these words.
class InitialisationBudget {
 public:
  InitialisationBudget(const int32_t* ws, int64_t words);
  ~InitialisationBudget();
  InitialisationBudget(const InitialisationBudget&) = delete;
  InitialisationBudget& operator=(const InitialisationBudget&) = delete;
};
// Holds the data base's present first free word against the budget, when one is set.
void note_initialisation_use(const int32_t* ws);

// The data base's first free word (book-keeping array 8, element 1).
int32_t first_free_word(const int32_t* ws);

}  // namespace vork
