// Direction symmetry of a body's direction-dependent tables (transfer functions, wave-drift
// force and damping coefficients, wind and current force coefficients). A body symmetric about
// its x-z plane (symmetry code 1) may be given from 0 to 180 degrees, one symmetric about both
// vertical planes (code 2) from 0 to 90 degrees; the readers widen such a table to the full
// circle so that the force models can interpolate at any heading without knowing about symmetry.
//
// Directions are single-precision radians, strictly ascending. The mirror lines are those of the
// transfer-function mirror step (SYMTRI): a direction within pi/200 of 90 degrees or pi/100 of
// 180 degrees lies on the line and is not repeated. The count, the coefficient mirror and the
// transfer-function closing use the same lines, so that the count of the first scan is the
// count the second scan stores.
#pragma once

#include <cstdint>

namespace vork {

// The number of directions nx of a table of n directions from `first` to `last` with symmetry
// code `isym` once widened to the full circle (n itself for codes other than 1 and 2).
// status 0, or -1 with its message when the range does not fit the code (nx is then not set).
void SYMCOD(float first, float last, int32_t isym, int32_t n, int32_t& nx, int32_t lpu,
            int32_t& status);

// Widens a coefficient table in place: the direction column `dir` and the six coefficient
// columns c1..c6, each of stride nx (the count of SYMCOD) with its first n rows given. Mirror
// about 90 degrees (code 2 first): direction pi - b, factors -1, +1, -1, +1, -1, -1; mirror
// about 180 degrees: 2 pi - b, factors +1, -1, +1, -1, +1, -1; then, when the first direction is
// above 0.01, one row in front and one at the end close the circle. status -1 when the range
// does not fit the code or the rows made differ from nx.
void SYMCOF(int32_t isym, int32_t n, int32_t nx, float* dir, float* c1, float* c2, float* c3,
            float* c4, float* c5, float* c6, int32_t lpu, int32_t& status);

// Closes mirrored transfer-function tables periodically over the full circle. The tables of
// `block` start at the 1-based words pointers[0..ntables-1] (0 for a table not given), each in
// frequency-fastest order (one block of nfre values per direction, two words per value for
// kinds 1 and 2, one otherwise) with room for ndirx directions; `dir` holds the n directions
// so far and has room for ndirx. When the first direction is not 0 the last direction less
// 2 pi is put in front with its values; when the last is below 2 pi the first plus 2 pi is
// appended with the first's values. n becomes the final count. A final count other than ndirx
// is refused with a message before anything is moved (status -1).
void EXPTRA(int32_t kind, int32_t nfre, int32_t& n, int32_t ndirx, int32_t ntables, float* dir,
            const int32_t* pointers, const int32_t* flags, float* block, int32_t lpu,
            int32_t& status);

// Value types of the transfer-function mirror: real six-component tables, complex ones, and
// the nine real wave-drift damping tables B11 .. B66.
enum MirrorValueType : int32_t { kRealSixTables = 1, kComplexSixTables = 2, kDampingNineTables = 3 };

// The whole widening of a transfer-function block read direction-fastest (NDIR x NFRE): every
// table given (pointers[k] > 0, k = 0..ntables-1, table number k + 1) is taken to frequency-
// fastest order, mirrored (SYMTRI), closed (EXPTRA) and put back direction-fastest with the
// ndirx directions, which go to `dir` (room ndirx) and to `dir_work`. Each table moves a
// bounded number of times through one scratch copy. false after a failure, which costs one
// error (the tables are then left as read, the traces written).
bool expand_direction_tables(int32_t value_type, int32_t isym, int32_t ndir, int32_t nfre,
                             int32_t ndirx, int32_t ntables, const int32_t* pointers,
                             float* block, float* dir, float* dir_work,
                             const char* routine, int32_t label, int32_t lpu, int32_t& ierr);

}  // namespace vork
