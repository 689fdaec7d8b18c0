// The result store of the time-domain run: requested components of a response kind of one body
// move between a routine's value list and the single-precision result buffer. The force models,
// the body dynamics and the time-domain program store their results through it.
#pragma once

#include <cstdint>

namespace vork {

// Value of EXCHANGE_RESULT_VALUES's mode that writes values into the result buffer.
inline constexpr int32_t kResultStore = 1;
// Value of EXCHANGE_RESULT_VALUES's mode that reads values back from the result buffer.
inline constexpr int32_t kResultFetch = 2;

// Moves the requested components of response kind `iresp` of body `ibody` between the caller's
// values(1..nval), numbered by codes(1..nval), and row `irow` of the result buffer `resbuf`
// (ldim rows per column, one column per requested component). reqtab holds per (kind, body) two
// words (number of requested components, first position in reqcodes), kind fastest: the pair of
// (k, b) starts at word 2 (nkind (b - 1) + k - 1) + 1. For every requested code the first
// position i with codes(i) equal to it is stored (mode kResultStore: resbuf = values(i)) or
// fetched (mode kResultFetch: values(i) = resbuf); codes the caller does not offer are skipped
// and nothing happens when the kind has no request for the body or irow lies outside 1..ldim.
// lpu and ierr are not touched.
void EXCHANGE_RESULT_VALUES(int32_t mode, float* values, int32_t nval, const int32_t* codes,
                            int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim,
                            const int32_t* reqtab, const int32_t* reqcodes, int32_t nkind,
                            float* resbuf, int32_t lpu, int32_t& ierr);

// The same for the value list of the consecutive codes first_code .. first_code + nval - 1,
// without the list: what the callers that read whole channels hand over at every evaluation.
// With nrows > 1, rows irow .. irow + nrows - 1 move in the same pass, row q's values from
// values + q * stride; nothing moves when one of them lies outside 1..ldim.
void exchange_result_run(int32_t mode, float* values, int32_t nval, int32_t first_code,
                         int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim,
                         const int32_t* reqtab, const int32_t* reqcodes, int32_t nkind,
                         float* resbuf, int32_t nrows = 1, int32_t stride = 0);

}  // namespace vork
