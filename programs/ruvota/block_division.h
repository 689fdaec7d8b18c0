// Division of a simulation of NT time steps into blocks whose buffers (one real per stored
// channel and time step) fit in the work space left after every array the run still allocates.
#pragma once

#include <cstdint>
#include <functional>

namespace vork {

// Words per real, integer, double and complex value (the installation table's entries).
struct WordSizes {
  int32_t real = 1;
  int32_t integer = 1;
  int32_t dbl = 2;
  int32_t complex = 2;
};
WordSizes installed_word_sizes();

// The block partition of NT steps with `nstore` stored channels in `free_words` words (the free
// space less every reservation). fits is false when not even one time step fits; `shortfall` is
// then what the free space lacks for the smallest partition that fits (a block of one step
// needs the pointer table of NT blocks, so that is seldom the shortest block).
struct BlockPartition {
  bool fits = false;
  int32_t block_steps = 0;       // CalcIntParams(10)
  int32_t blocks = 0;            // CalcIntParams(11)
  int32_t last_block_steps = 0;  // CalcIntParams(12): NT modulo the block length
  int64_t shortfall = 0;         // free words missing for the shortest block, when none fits
};
// Blocks of at most `length` steps over NT steps (length > 0).
BlockPartition partition_of(int32_t nt, int64_t length);
BlockPartition divide_into_blocks(int64_t free_words, int32_t nt, int32_t nstore,
                                  const WordSizes& words);

// Words the run still allocates, from the key data (`key`, from word 1), the body records
// (`body`, NB records of `lbody` words) and, for the visualisation method, the patch points:
// everything but the wave-component lists, which the caller adds.
int64_t run_reservation_words(const int32_t* key, const int32_t* body, int32_t lbody,
                              int32_t metwav, int32_t npts1, int32_t npts2,
                              const WordSizes& words);

// The words the initialisation (item 3) holds at its peak above what is allocated when it
// begins, for blocks of the given number of steps.
using InitialisationWords = std::function<int64_t(int32_t block_steps)>;

// Sets the block partition in CalcIntParams (array 657, from word 1) from SimIntParams (650):
// the free space of the store less run_reservation_words and `wave_words` (the wave-component
// lists). The partition must also leave, besides the time series file's pointer table, the
// initialisation's peak (`initialisation`, none when empty) free, so that a division accepted
// here does not fail in item 3. When either does not fit it writes the "Working array too small"
// message with the least free space that holds both; IERR -1.
void DEFSEQ(const int32_t* sim_int, int32_t* calc_int, const int32_t* mcm, const int32_t* key,
            const int32_t* body, int32_t lbody, int64_t wave_words,
            const InitialisationWords& initialisation, int32_t lpu, int32_t& ierr);

}  // namespace vork
