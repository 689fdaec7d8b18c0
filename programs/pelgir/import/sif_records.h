// Record access of the SESAM Interface File: a formatted text file of named records (columns 1
// to 8 the name, then the fields; value 1 is NVAL, the record's number of values including
// itself; values 2 to 4 stand on the first line, the rest on the following lines in free
// format). A record whose value 1 is negative is ignored. These routines know nothing of the
// body: they find, select, decode and count records on a unit the import has opened and report
// 0 success, a negative status on an error and 1 for a record not found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vork::pelgir {

// The values table of every caller.
constexpr int32_t kSifValues = 360;
// Status of a record with more values, or a text record with more lines, than the caller holds.
constexpr int32_t kSifTooLarge = -2;

// The next record `name` (8 characters, blank-padded) whose values 2..nkey+1, as integers,
// equal keys(1..nkey) where a key is above 0 (rewind: search from the start). Fills values(1..
// NVAL) and nval. 0 found, 1 not found (end of file), -1 error, kSifTooLarge.
int32_t SIFREC(int32_t unit, bool rewind, const char* name, int32_t& nval, const int32_t* keys,
               int32_t nkey, float* values, int32_t capacity);

// The number of records in the first block of `name` (consecutive records of that name, plain
// or behind a block header of layout 2 or 3); the file is left rewound when a block was found.
// 0, 1 (no such record; the file stands at its end) or -1 (with the message on lpu).
int32_t gnrc_ma(int32_t unit, const char* name, int32_t& count, int32_t lpu);

// The text lines of the first text record `name` (its value 3 is the number of lines that
// follow it, each taken whole); with key > 0 the first whose value 2 equals key, with nth > 1
// the nth of the file. The file is left rewound. 0, -1, or kSifTooLarge beyond capacity lines;
// no such record gives no lines.
int32_t SIFTXT(int32_t unit, const char* name, std::vector<std::string>& lines, int32_t capacity,
               int32_t key = 0, int32_t nth = 1);

// The result references ("WDRESREF", kind 1): nidx(1) directions, nidx(2) frequencies, asc(j)
// 1 when parameter j's values increase with its index.
int32_t SIFRES(int32_t unit, int32_t* nidx, int32_t* asc, int32_t lpu);

// The results that carry index `index` of one parameter ("HEAD": direction, "FREQ":
// frequency; another key keeps the previous choice), with the other parameter's value. 0, 1
// when more than capacity results match, -1 on a reference without the other parameter.
int32_t SIFLST(int32_t unit, const char* key, int32_t index, int32_t capacity, int32_t& count,
               int32_t* results, float* values, int32_t lpu);

// Element-wise envelope of n x n matrices: the first call sets amin = amax = a.
void MATENV(bool first, int32_t n, const float* a, float* amin, float* amax);

}  // namespace vork::pelgir
