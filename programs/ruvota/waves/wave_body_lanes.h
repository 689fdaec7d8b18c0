// The wide-lane paths of the per-step body sums, with their tails of one component at a time:
// the frequency stage of the first-order sums of the cosine-series seas (the direction-
// interpolated table columns, linear in frequency between the two columns of each interval)
// and the first-order and drift sums of a component list placed in the tables. Eight lanes
// where the processor has them (asked once), four where it has SSE2, else one: every lane does
// the same IEEE operations in the same order as one component taken alone, and the products
// go into the same running sums in the same order whatever the width, so that a sum is the same
// to the bit on every path. Internal to the wave body responses (wave_body_responses.cpp).
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "programs/ruvota/waves/component_codes.h"
#include "programs/ruvota/waves/wave_body_placement.h"

namespace vork::wave_body {

using cd = std::complex<double>;

inline cd csqrt_real(double d) {
  return d >= 0.0 ? cd(std::sqrt(d), 0.0) : cd(0.0, std::sqrt(-d));
}
inline float modulus(float re, float im) { return std::sqrt(re * re + im * im); }

// The real part of h x in double, as the product of the complex sums takes it.
inline double real_product(float hr, float hi, const float* x) {
  return static_cast<double>(hr) * x[0] - static_cast<double>(hi) * x[1];
}

// One sea as the body sums read it: nd directions relative to the body, amplitudes (nd x nw)
// at the body, frequencies w1 + (i - 1) dw, of which the first r lie inside the table.
struct BodySea {
  int32_t nd = 0, nw = 0, r = 0;
  const float* dirs = nullptr;
  const float* amp = nullptr;
  float w1 = 0.0f, dw = 0.0f;
};

struct Table {
  int32_t nr = 0, ntfrq = 0;
  const float* tdir = nullptr;
  const float* tfreq = nullptr;
  const float* v = nullptr;  // complex (mode 1) or real table, nr rows
};

// A sea's amplitudes inside the table in double, re and im apart, each frequency's directions
// padded with zeros to whole four-lane blocks (ndp of them): made once per call and read by the
// sum of every channel, so that no channel splits and widens them again.
struct WideSea {
  int32_t ndp = 0;
  double* re = nullptr;
  double* im = nullptr;
};

WideSea widened(const BodySea& sea, std::vector<double>& store);

// Re of the first-order sum over the r frequencies of a sea inside a table of two or more
// frequencies, linear in frequency between the two columns of each frequency's interval
// (pl(1..r), the columns from cmin), rescaled to the interpolated modulus, over the frequency's
// directions: the ncol columns interpolated at the nd directions in planes re, im and modulus
// mo (entry (c, j) at (c - cmin) nd + j), x the sea's amplitudes widened. `planes` holds the
// padded columns.
double column_pairs_sum(const float* re, const float* im, const float* mo, int32_t nd,
                        int32_t ncol, const Placement* pl, int32_t r, int32_t cmin,
                        const WideSea& x, std::vector<float>& planes);

// The sums of the chunked component-list sums over placed components (nr >= 2, ntfrq >= 2):
// the same table interpolation, in direction on the two frequency columns and then in
// frequency, with the searches and weights found once per run (frequencies, cf) and once per
// call (directions, dirs). Code 3 keeps only the real part of the sum (the first-order value);
// code 7 gives the pair (sum csqrt(D) Re a, sum csqrt(D) Im a). `moduli` holds the moduli of
// the table columns the components reach.
void placed_component_sums(int32_t icode, int32_t n, const float* w, const float* amp,
                           const Table& tb, const ComponentFrequencies& cf,
                           const DirectionPlacement& dirs, std::vector<float>& moduli, cd& s1,
                           cd& s2);

}  // namespace vork::wave_body
