// The result store of the time-domain run: requested components of a response kind of one body
// move between a routine's value list and the single-precision result buffer.
#include "forces/result_exchange.h"

namespace vork {

namespace {

// The requested columns of (iresp, ibody) as a count and a pointer to the first of their codes,
// with the first of their cells in row irow; false when there is nothing to move.
struct Requests {
  int32_t n = 0;
  const int32_t* codes = nullptr;
  float* cells = nullptr;
};

inline bool requests_of(int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim,
                        const int32_t* reqtab, const int32_t* reqcodes, int32_t nkind,
                        float* resbuf, Requests& r, int32_t nrows = 1) {
  const int64_t pair = 2 * (static_cast<int64_t>(nkind) * (ibody - 1) + (iresp - 1));
  r.n = reqtab[pair];
  const int32_t first = reqtab[pair + 1];
  // A row outside the block has no cell to move.
  if (r.n <= 0 || irow < 1 || int64_t{irow} + nrows - 1 > ldim) return false;
  r.codes = reqcodes + (first - 1);
  r.cells = resbuf + static_cast<int64_t>(first - 1) * ldim + (irow - 1);
  return true;
}

// Moves the cells whose code lies in first_code .. first_code + nval - 1: the code's value is
// at its offset from the first code, in each of nrows consecutive rows (row q's values from
// values + q * stride). One pass over the requests, the mode decided once.
inline void move_run(int32_t mode, float* values, int32_t nval, int32_t first_code,
                     const Requests& r, int32_t ldim, int32_t nrows = 1, int32_t stride = 0) {
  const uint64_t n = static_cast<uint64_t>(nval);
  float* cell = r.cells;
  if (mode == kResultStore) {
    for (int32_t j = 0; j < r.n; ++j, cell += ldim) {
      const uint64_t i = static_cast<uint64_t>(int64_t{r.codes[j]} - first_code);
      if (i < n)
        for (int32_t q = 0; q < nrows; ++q) cell[q] = values[i + int64_t{q} * stride];
    }
  } else if (mode == kResultFetch) {
    for (int32_t j = 0; j < r.n; ++j, cell += ldim) {
      const uint64_t i = static_cast<uint64_t>(int64_t{r.codes[j]} - first_code);
      if (i < n)
        for (int32_t q = 0; q < nrows; ++q) values[i + int64_t{q} * stride] = cell[q];
    }
  }
}

}  // namespace

void EXCHANGE_RESULT_VALUES(int32_t mode, float* values, int32_t nval, const int32_t* codes,
                            int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim,
                            const int32_t* reqtab, const int32_t* reqcodes, int32_t nkind,
                            float* resbuf, int32_t /*lpu*/, int32_t& /*ierr*/) {
  Requests r;
  if (!requests_of(iresp, ibody, irow, ldim, reqtab, reqcodes, nkind, resbuf, r)) return;
  // Most value lists are runs of consecutive codes (components 1 to 6, 11 to 16): a code's value
  // then lies at its offset from the first code, the one value a search would find.
  bool run = nval > 0;
  for (int32_t i = 1; i < nval && run; ++i) run = int64_t{codes[i]} == int64_t{codes[0]} + i;
  if (run) return move_run(mode, values, nval, codes[0], r, ldim);
  float* cell = r.cells;
  for (int32_t j = 0; j < r.n; ++j, cell += ldim) {
    const int32_t code = r.codes[j];
    int32_t i = 0;
    while (i < nval && codes[i] != code) ++i;  // the first match wins
    if (i == nval) continue;
    if (mode == kResultStore) {
      *cell = values[i];
    } else if (mode == kResultFetch) {
      values[i] = *cell;
    }
  }
}

void exchange_result_run(int32_t mode, float* values, int32_t nval, int32_t first_code,
                         int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim,
                         const int32_t* reqtab, const int32_t* reqcodes, int32_t nkind,
                         float* resbuf, int32_t nrows, int32_t stride) {
  Requests r;
  if (nval <= 0 || nrows <= 0 ||
      !requests_of(iresp, ibody, irow, ldim, reqtab, reqcodes, nkind, resbuf, r, nrows))
    return;
  move_run(mode, values, nval, first_code, r, ldim, nrows, stride);
}

}  // namespace vork
