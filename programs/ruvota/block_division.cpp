#include "programs/ruvota/block_division.h"

#include <algorithm>
#include <string>

#include "frame/allocation.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/workspace.h"

namespace vork {

namespace {

// The store's book-keeping array and its words: next free word, total words.
constexpr int32_t kStoreBookArray = 8;
constexpr int32_t kNextFreeWord = 1;
constexpr int32_t kTotalWords = 2;

int64_t at_least_one(int64_t v) { return std::max<int64_t>(v, 1); }

}  // namespace

WordSizes installed_word_sizes() {
  return {GET_INSTALL_PARAM(kRealWordsParam), GET_INSTALL_PARAM(kIntWordsParam),
          GET_INSTALL_PARAM(kDoubleWordsParam), GET_INSTALL_PARAM(kComplexWordsParam)};
}

BlockPartition divide_into_blocks(int64_t free_words, int32_t nt, int32_t nstore,
                                  const WordSizes& words) {
  BlockPartition p;
  const int64_t q = int64_t{words.real} * std::max(nstore, 0);
  const auto length_in = [&](int64_t w) -> int64_t {
    const int64_t steps_fit = q > 0 && w > 0 ? w / q : 0;
    if (steps_fit <= 0 || nt <= 0) return 0;
    // The time series file's pointer table grows with the number of blocks.
    const int64_t n = (nt + steps_fit - 1) / steps_fit;
    return (w - (2 * n + 2) * words.integer * nstore) / q;
  };
  const int64_t length = length_in(free_words);
  if (length > 0) return partition_of(nt, length);
  if (q <= 0 || nt <= 0) return p;
  // The fewest free words that give a block: shorter blocks need fewer buffer words but more
  // pointer-table words, and more free words never give a shorter block, so the search halves.
  int64_t lo = std::max<int64_t>(free_words, 0), hi = q * nt + (2 + 2) * int64_t{words.integer} * nstore;
  while (length_in(hi) <= 0) hi *= 2;
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    (length_in(mid) > 0 ? hi : lo) = mid;
  }
  p.shortfall = hi - free_words;
  return p;
}

BlockPartition partition_of(int32_t nt, int64_t length) {
  // A block not shorter than NT is the one block of NT steps, with no shorter last block.
  BlockPartition p;
  p.fits = true;
  p.block_steps = static_cast<int32_t>(std::min<int64_t>(length, nt));
  p.blocks = (nt + p.block_steps - 1) / p.block_steps;
  p.last_block_steps = nt % p.block_steps;
  return p;
}

int64_t run_reservation_words(const int32_t* key, const int32_t* body, int32_t lbody,
                              int32_t metwav, int32_t npts1, int32_t npts2,
                              const WordSizes& w) {
  auto k = [key](int32_t word) { return int64_t{key[word - 1]}; };
  const int64_t nb = std::max<int64_t>(k(kNbdy), 0);
  int64_t elements = 0;  // positioning elements: 10 reals each in array 688
  for (int64_t b = 0; b < nb; ++b) elements += body[b * lbody + kPositioningElements - 1];
  int64_t ints = at_least_one(k(kSizeAlwaysOneWord)) + 2 * nb + 2 * nb +
                 at_least_one(k(kNikret)) + at_least_one(k(kNikhcp) * k(kNhcpl)) +
                 10 * k(kCouplingPointCount) + nb;
  int64_t reals = kMassModelWords * nb + 2 * nb + at_least_one(k(kRetardationMemoryWord)) +
                  k(kCommonScratchWord) + at_least_one(11 * k(kNcpl)) +
                  at_least_one(k(kNixsto)) + at_least_one(k(kDpControllerWorkWord)) +
                  10 * elements + at_least_one(k(kRetardationElementsWord)) +
                  at_least_one(k(kCouplingRetardationWord)) + 20 * k(kCouplingPointCount);
  const int64_t doubles = (57 + 24 + 42) * nb;
  int64_t complexes = 0;
  if (metwav == kVisualisationWaves) {
    const int64_t pts = int64_t{npts1} + npts2;
    complexes += at_least_one(5 * pts * pts / 2) + at_least_one(pts * pts);
    reals += at_least_one(3 * pts * pts);
  }
  return ints * w.integer + reals * w.real + doubles * w.dbl + complexes * w.complex;
}

void DEFSEQ(const int32_t* sim_int, int32_t* calc_int, const int32_t* mcm, const int32_t* key,
            const int32_t* body, int32_t lbody, int64_t wave_words,
            const InitialisationWords& initialisation, int32_t lpu, int32_t& ierr) {
  if (ierr < 0) {
    TRACE_ERROR_RETURN("DEFSEQ", 100, lpu, ierr);
    return;
  }
  const SimIntParams<const int32_t> si(sim_int);
  CalcIntParams<int32_t> ci(calc_int);
  const WordSizes w = installed_word_sizes();
  const int64_t free_words =
      int64_t{DMS_GET(mcm, kStoreBookArray, kTotalWords)} - DMS_GET(mcm, kStoreBookArray, kNextFreeWord) + 1;
  const int64_t reserved =
      run_reservation_words(key, body, lbody, si[kMetwav], si[kNpts1], si[kNpts2], w) + wave_words;
  const int32_t nstore = ci.stored_channels();
  // The blocks of the run in `free` words; not fitting too when the initialisation's peak does
  // not fit beside the pointer table of those blocks.
  const auto partition_in = [&](int64_t free) {
    BlockPartition p = divide_into_blocks(free - reserved, si[kNt], nstore, w);
    if (p.fits && initialisation) {
      const int64_t pointers = 2 * int64_t{std::max(nstore, 0)} * p.blocks * w.integer;
      if (free - pointers < initialisation(p.block_steps)) p.fits = false;
    }
    return p;
  };
  const BlockPartition p = partition_in(free_words);
  if (!p.fits) {
    // The least free space that holds both: more free space never needs more blocks, and a
    // longer block adds no more to the initialisation's peak than it takes more free words.
    int64_t required =
        free_words + divide_into_blocks(free_words - reserved, si[kNt], nstore, w).shortfall;
    if (!partition_in(required).fits) {
      int64_t lo = required, hi = std::max<int64_t>(required, 1024);
      for (int k = 0; k < 40 && !partition_in(hi).fits; ++k) hi *= 2;
      if (partition_in(hi).fits) {
        while (hi - lo > 1) {
          const int64_t mid = lo + (hi - lo) / 2;
          (partition_in(mid).fits ? hi : lo) = mid;
        }
        required = hi;
      }
    }
    fio::put(lpu, "*** ERROR ***.  Working array too small.");
    std::string line = "    Present size of working array =";
    fio::put_I(line, free_words, 10);
    fio::put(lpu, line);
    line = "    Required minimum dimension    =";
    fio::put_I(line, required, 10);
    fio::put(lpu, line);
    advise_work_space(int64_t{DMS_GET(mcm, kStoreBookArray, kTotalWords)} + (required - free_words),
                      4, lpu);
    ierr = -1;
    TRACE_ERROR_RETURN("DEFSEQ", 200, lpu, ierr);
    return;
  }
  ci.block_steps() = p.block_steps;
  ci.blocks() = p.blocks;
  ci.last_block_steps() = p.last_block_steps;
  ierr = 0;
}

}  // namespace vork
