// Routines of higher subsystems that the force models call: the result storage, the depth
// factors of small-body tables and the time-dependent masses (dynamics/) and the low-pass filter bank of the body velocities
// (windturbine/). They are declared here, below their owners; every program and test that links
// forces links the targets that define them after it.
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

// Four factors of a small-body depth table at depth x: positions(1..n) ascending, the factor
// columns c1..c4 (n values each). n = 0: all 1; n = 1 or x at or below positions(1): the first
// row; x at or above positions(n): the last row; otherwise linear interpolation per column. A
// column that cannot be interpolated writes a message naming it and gives ierr = -1.
void CALVMD(int32_t n, const float* positions, const float* c1, const float* c2, const float* c3,
            const float* c4, float x, int32_t lpu, float* factors, int32_t& ierr);

// One step of low-pass filter k (1..6, one per velocity component) of body ibody at `time`
// [T]: the new filtered value when the time has advanced past the filter's last time, else the
// value held. A filter bank that is not set up returns the input unchanged.
void LPFILT_STEP(double time, int32_t ibody, int32_t k, double input, double& output);

// Brings every time-dependent mass of body ibody (point masses and liquid tanks) up to `time`
// [T] and adds it as a point mass to words 1-36 of the body's mass model (`model`, 108 words),
// which is first restored from its dry copy in words 73-108; the masses and centres that FOTDM
// weighs are left in the mass records (tdm_int, 10 words each, and tdm_real). size1, size2:
// IKEY words 151 and 152, for the tank geometry; rotation: the body's GAMMA; key_record: the
// body's key record (word 132 the first mass record, 133 the count); nothing happens unless
// `flag` (the body's time-dependent-mass switch) is positive. `report` 1 writes the tank report
// on the print unit and, unless `quiet`, on the terminal unit lut first. The force sums call it
// at iteration 0 only. Failure: IERR -1 and the trace "TDMASS".
void TDMASS(int32_t ibody, int32_t size1, int32_t size2, double time, const double* rotation,
            float* model, const int32_t* key_record, int32_t flag, const double* state,
            int32_t* tdm_int, float* tdm_real, int32_t quiet, int32_t report, int32_t lut,
            int32_t lpu, int32_t& ierr);

// Filter option of body ibody's filter bank; kLowpassZeroLinear replaces the filtered linear
// velocities by zero. 0 when the bank is not set up.
inline constexpr int32_t kLowpassZeroLinear = 2;
int32_t lowpass_filter_option(int32_t ibody);

}  // namespace vork
