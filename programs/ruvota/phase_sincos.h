// Sines and cosines of many wave phases at once, for the per-step wave sums: one call per phase
// into the C library costs more than the rest of a component's arithmetic. The loop below has
// no branch and no call, so that the compiler can run it over two (or four) phases at a time.
//
// The phase is reduced by multiples of pi/2 in three parts (the first two exact in their
// products for |n| < 2**20), then sine and cosine of the remainder (|r| <= pi/4) come from their
// Taylor series to r**15 and r**16, whose truncation lies below 1e-16. Against the library the
// results differ by a few units in the last place; phases beyond kFastPhaseLimit, infinities and
// NaNs are handed to the library.
#ifndef VORK_PROGRAMS_RUVOTA_PHASE_SINCOS_H
#define VORK_PROGRAMS_RUVOTA_PHASE_SINCOS_H

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>

namespace vork {

inline constexpr double kFastPhaseLimit = 1.0e5;

namespace phase_sincos_detail {
// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3: the double nearest pi/2 split after its 32nd bit, then
// what the double misses of pi/2.
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kHalfPi1 =
    static_cast<double>(static_cast<int64_t>(kHalfPi * 2147483648.0)) / 2147483648.0;
inline constexpr double kHalfPi2 = kHalfPi - kHalfPi1;
inline constexpr double kHalfPi3 = 6.123233995736766036e-17;
inline constexpr double kTwoOverPi = 0.63661977236758134308;
// Adding 1.5 * 2**52 rounds to an integer held in the low bits of the sum's mantissa.
inline constexpr double kRoundShift = 6755399441055744.0;
}  // namespace phase_sincos_detail

// s[i] = sin(x[i]), c[i] = cos(x[i]) for i < n. s and c may not overlap x.
inline void phase_sincos(const double* __restrict x, double* __restrict s, double* __restrict c,
                         int32_t n) {
  using namespace phase_sincos_detail;
  // The Taylor coefficients (-1)**j / k!, each the double nearest its quotient.
  constexpr double s3 = -1.0 / 6.0, s5 = 1.0 / 120.0, s7 = -1.0 / 5040.0, s9 = 1.0 / 362880.0,
                   s11 = -1.0 / 39916800.0, s13 = 1.0 / 6227020800.0,
                   s15 = -1.0 / 1307674368000.0;
  constexpr double c2 = -1.0 / 2.0, c4 = 1.0 / 24.0, c6 = -1.0 / 720.0, c8 = 1.0 / 40320.0,
                   c10 = -1.0 / 3628800.0, c12 = 1.0 / 479001600.0,
                   c14 = -1.0 / 87178291200.0, c16 = 1.0 / 20922789888000.0;
  for (int32_t i = 0; i < n; ++i) {
    const double t = x[i] * kTwoOverPi + kRoundShift;
    const double q = t - kRoundShift;
    const double r = ((x[i] - q * kHalfPi1) - q * kHalfPi2) - q * kHalfPi3;
    const double r2 = r * r;
    const double sr =
        r + r * r2 * (s3 + r2 * (s5 + r2 * (s7 + r2 * (s9 + r2 * (s11 + r2 * (s13 + r2 * s15))))));
    const double cr =
        1.0 + r2 * (c2 + r2 * (c4 + r2 * (c6 + r2 * (c8 + r2 * (c10 + r2 * (c12 + r2 * (c14 +
                                                                                 r2 * c16)))))));
    // The quadrant: odd ones swap sine and cosine, 2 and 3 turn the sine's sign, 1 and 2 the
    // cosine's.
    const uint64_t quadrant = std::bit_cast<uint64_t>(t);
    const uint64_t swap = uint64_t{0} - (quadrant & 1);
    const uint64_t bs = std::bit_cast<uint64_t>(sr), bc = std::bit_cast<uint64_t>(cr);
    const uint64_t sin_bits = ((bs & ~swap) | (bc & swap)) ^ ((quadrant & 2) << 62);
    const uint64_t cos_bits = ((bc & ~swap) | (bs & swap)) ^ (((quadrant + 1) & 2) << 62);
    s[i] = std::bit_cast<double>(sin_bits);
    c[i] = std::bit_cast<double>(cos_bits);
  }
  for (int32_t i = 0; i < n; ++i)
    if (!(std::fabs(x[i]) <= kFastPhaseLimit)) {
      s[i] = std::sin(x[i]);
      c[i] = std::cos(x[i]);
    }
}

// A batch of phases on the stack: fill x[0..n), evaluate(n), then take exp(i x[q]).
inline constexpr int32_t kPhaseChunk = 256;
struct PhaseChunk {
  double x[kPhaseChunk], s[kPhaseChunk], c[kPhaseChunk];
  void evaluate(int32_t n) { phase_sincos(x, s, c, n); }
  std::complex<double> unit(int32_t q) const { return {c[q], s[q]}; }
};

}  // namespace vork

#endif  // VORK_PROGRAMS_RUVOTA_PHASE_SINCOS_H
