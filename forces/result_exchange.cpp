// The result store of the time-domain run: requested components of a response kind of one body
// move between a routine's value list and the single-precision result buffer.
#include "forces/result_exchange.h"

namespace vork {

void EXCHANGE_RESULT_VALUES(int32_t mode, float* values, int32_t nval, const int32_t* codes,
                            int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim,
                            const int32_t* reqtab, const int32_t* reqcodes, int32_t nkind,
                            float* resbuf, int32_t /*lpu*/, int32_t& /*ierr*/) {
  const int64_t pair = 2 * (static_cast<int64_t>(nkind) * (ibody - 1) + (iresp - 1));
  const int32_t nreq = reqtab[pair];
  const int32_t first = reqtab[pair + 1];
  // A row outside the block has no cell to move.
  if (nreq <= 0 || irow < 1 || irow > ldim) return;
  // Most value lists are runs of consecutive codes (components 1 to 6, 11 to 16): a code's value
  // then lies at its offset from the first code, the one value a search would find.
  bool run = nval > 0;
  for (int32_t i = 1; i < nval && run; ++i) run = int64_t{codes[i]} == int64_t{codes[0]} + i;
  for (int32_t j = 0; j < nreq; ++j) {
    const int32_t column = first + j;  // 1-based position in reqcodes and column of resbuf
    const int32_t code = reqcodes[column - 1];
    int32_t i = 0;
    if (run) {
      const int64_t offset = int64_t{code} - codes[0];
      if (offset < 0 || offset >= nval) continue;
      i = static_cast<int32_t>(offset);
    } else {
      while (i < nval && codes[i] != code) ++i;  // the first match wins
      if (i == nval) continue;
    }
    float& cell = resbuf[static_cast<int64_t>(column - 1) * ldim + (irow - 1)];
    if (mode == kResultStore) {
      cell = values[i];
    } else if (mode == kResultFetch) {
      values[i] = cell;
    }
  }
}

}  // namespace vork
