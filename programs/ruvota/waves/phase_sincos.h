// Sines and cosines of many wave phases at once, for the per-step wave sums: one call per phase
// into the C library costs more than the rest of a component's arithmetic. The kernel below
// has no branch and no call and runs over two or four phases at a time.
//
// The phase is reduced by multiples of pi/2 in three parts (the first two exact in their
// products for |n| < 2**20), then sine and cosine of the remainder (|r| <= pi/4) come from their
// Taylor series to r**15 and r**16, whose truncation lies below 1e-16. Against the library the
// results differ by a few units in the last place; phases beyond kFastPhaseLimit, infinities and
// NaNs are handed to the library.
#ifndef VORK_PROGRAMS_RUVOTA_WAVES_PHASE_SINCOS_H
#define VORK_PROGRAMS_RUVOTA_WAVES_PHASE_SINCOS_H

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include "core/geometry.h"

namespace vork {

inline constexpr double kFastPhaseLimit = 1.0e5;

namespace phase_sincos_detail {
// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3: kHalfPiD, the double nearest pi/2, split after its
// 32nd bit, then what the double misses of pi/2.
inline constexpr double kHalfPi1 =
    static_cast<double>(static_cast<int64_t>(kHalfPiD * 2147483648.0)) / 2147483648.0;
inline constexpr double kHalfPi2 = kHalfPiD - kHalfPi1;
inline constexpr double kHalfPi3 = 6.123233995736766036e-17;
inline constexpr double kTwoOverPi = 0.63661977236758134308;
// Adding 1.5 * 2**52 rounds to an integer held in the low bits of the sum's mantissa.
inline constexpr double kRoundShift = 6755399441055744.0;
}  // namespace phase_sincos_detail

// Sine and cosine of x, for a double or for a vector of two or four (T, with U its unsigned
// words): the same operations in the same order either way, so that every lane gives the
// double's bits.
template <class T, class U>
inline void sincos_kernel(T x, T& s, T& c) {
  using namespace phase_sincos_detail;
  // The Taylor coefficients (-1)**j / k!, each the double nearest its quotient.
  constexpr double s3 = -1.0 / 6.0, s5 = 1.0 / 120.0, s7 = -1.0 / 5040.0, s9 = 1.0 / 362880.0,
                   s11 = -1.0 / 39916800.0, s13 = 1.0 / 6227020800.0,
                   s15 = -1.0 / 1307674368000.0;
  constexpr double c2 = -1.0 / 2.0, c4 = 1.0 / 24.0, c6 = -1.0 / 720.0, c8 = 1.0 / 40320.0,
                   c10 = -1.0 / 3628800.0, c12 = 1.0 / 479001600.0,
                   c14 = -1.0 / 87178291200.0, c16 = 1.0 / 20922789888000.0;
  const T t = x * kTwoOverPi + kRoundShift;
  const T q = t - kRoundShift;
  const T r = ((x - q * kHalfPi1) - q * kHalfPi2) - q * kHalfPi3;
  const T r2 = r * r;
  const T sr =
      r + r * r2 * (s3 + r2 * (s5 + r2 * (s7 + r2 * (s9 + r2 * (s11 + r2 * (s13 + r2 * s15))))));
  const T cr =
      1.0 + r2 * (c2 + r2 * (c4 + r2 * (c6 + r2 * (c8 + r2 * (c10 + r2 * (c12 + r2 * (c14 +
                                                                               r2 * c16)))))));
  // The quadrant: odd ones swap sine and cosine, 2 and 3 turn the sine's sign, 1 and 2 the
  // cosine's.
  const U quadrant = __builtin_bit_cast(U, t);
  const U swap = U{} - (quadrant & 1);
  const U bs = __builtin_bit_cast(U, sr), bc = __builtin_bit_cast(U, cr);
  s = __builtin_bit_cast(T, ((bs & ~swap) | (bc & swap)) ^ ((quadrant & 2) << 62));
  c = __builtin_bit_cast(T, ((bc & ~swap) | (bs & swap)) ^ (((quadrant + 1) & 2) << 62));
}

// The phases from i on in whole blocks of the lanes of V (a vector of doubles, B its unsigned
// words); returns where the blocks end.
template <class V, class B>
inline int32_t phase_blocks(const double* x, double* s, double* c, int32_t i, int32_t n) {
  constexpr int32_t lanes = sizeof(V) / sizeof(double);
  for (; i + lanes <= n; i += lanes) {
    V xv, sv, cv;
    std::memcpy(&xv, x + i, sizeof xv);
    sincos_kernel<V, B>(xv, sv, cv);
    std::memcpy(s + i, &sv, sizeof sv);
    std::memcpy(c + i, &cv, sizeof cv);
  }
  return i;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VORK_PHASE_QUADS 1
// The phases of whole blocks of four, where the processor has 256-bit integer lanes; returns
// how many it took.
__attribute__((target("avx2"), flatten)) inline int32_t phase_sincos_quads(const double* x,
                                                                          double* s, double* c,
                                                                          int32_t n) {
  using Quad = double __attribute__((vector_size(32)));
  using QuadBits = uint64_t __attribute__((vector_size(32)));
  return phase_blocks<Quad, QuadBits>(x, s, c, 0, n);
}

// Whether the processor has them (AVX2), asked once; the direction placement asks it too.
inline bool phase_quads() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// s[i] = sin(x[i]), c[i] = cos(x[i]) for i < n. Four phases at a time where the processor has
// the lanes, else (and for what is left) two at a time in the vector registers whatever the
// optimisation level, the last odd one alone.
inline void phase_sincos(const double* x, double* s, double* c, int32_t n) {
  using Pair = double __attribute__((vector_size(16)));
  using PairBits = uint64_t __attribute__((vector_size(16)));
  int32_t i = 0;
#if defined(VORK_PHASE_QUADS)
  if (phase_quads()) i = phase_sincos_quads(x, s, c, n);
#endif
  i = phase_blocks<Pair, PairBits>(x, s, c, i, n);
  if (i < n) sincos_kernel<double, uint64_t>(x[i], s[i], c[i]);
  // Whether every phase is one the kernel takes, two at a time: |x| <= kFastPhaseLimit in all
  // lanes (a NaN in none); the phases are looked at one by one only where some is not.
  using PairMask = int64_t __attribute__((vector_size(16)));
  const PairBits magnitude = {~(uint64_t{1} << 63), ~(uint64_t{1} << 63)};
  const Pair limit = {kFastPhaseLimit, kFastPhaseLimit};
  PairMask taken = {-1, -1};
  for (i = 0; i + 2 <= n; i += 2) {
    PairBits b;
    std::memcpy(&b, x + i, sizeof b);
    taken &= __builtin_bit_cast(Pair, b & magnitude) <= limit;
  }
  bool all = taken[0] != 0 && taken[1] != 0 && (i == n || std::fabs(x[i]) <= kFastPhaseLimit);
  if (all) return;
  for (i = 0; i < n; ++i)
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

#endif  // VORK_PROGRAMS_RUVOTA_WAVES_PHASE_SINCOS_H
