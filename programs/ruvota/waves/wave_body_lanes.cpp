// The wide-lane paths of the per-step body sums and their tails of one component at a time.
#include "programs/ruvota/waves/wave_body_lanes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace vork::wave_body {
namespace {

// Linear in re and im with the weight u of the second of two table values of moduli m0 and m1,
// rescaled to the linear modulus m (the complex interpolation of the tables); mod is the
// modulus of the result, |m|, or 0 where the linear value is 0 and is kept unscaled.
inline void weighted(float y0r, float y0i, float m0, float y1r, float y1i, float m1, float u,
                     float& outr, float& outi, float& mod) {
  const float vr = y0r + (y1r - y0r) * u, vi = y0i + (y1i - y0i) * u;
  const float m = m0 + (m1 - m0) * u;
  const float len = modulus(vr, vi);
  const float f = len > 0.0f ? std::fabs(m / len) : 1.0f;
  outr = vr * f;
  outi = vi * f;
  mod = len > 0.0f ? std::fabs(m) : 0.0f;
}

#if defined(__SSE2__)
// Four lanes of `weighted`: the same IEEE operations in the same order.
inline void weighted4(__m128 y0r, __m128 y0i, __m128 m0, __m128 y1r, __m128 y1i, __m128 m1,
                      __m128 u, __m128& outr, __m128& outi, __m128& mod) {
  const __m128 vr = _mm_add_ps(y0r, _mm_mul_ps(_mm_sub_ps(y1r, y0r), u));
  const __m128 vi = _mm_add_ps(y0i, _mm_mul_ps(_mm_sub_ps(y1i, y0i), u));
  const __m128 m = _mm_add_ps(m0, _mm_mul_ps(_mm_sub_ps(m1, m0), u));
  const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vr, vr), _mm_mul_ps(vi, vi)));
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 pos = _mm_cmpgt_ps(len, _mm_setzero_ps());
  const __m128 f = _mm_or_ps(_mm_and_ps(pos, _mm_and_ps(_mm_div_ps(m, len), abs_mask)),
                             _mm_andnot_ps(pos, _mm_set1_ps(1.0f)));
  outr = _mm_mul_ps(vr, f);
  outi = _mm_mul_ps(vi, f);
  mod = _mm_and_ps(pos, _mm_and_ps(m, abs_mask));
}

// Re and im of four complex values stored as pairs (lo: the first two, hi: the last two).
inline void split4(__m128 lo, __m128 hi, __m128& re, __m128& im) {
  re = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
  im = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
}
inline void split4(const float* x, __m128& re, __m128& im) {
  split4(_mm_loadu_ps(x), _mm_loadu_ps(x + 4), re, im);
}

// Adds the real parts of h x of four components, in double, to two running sums (lanes 0, 1
// and 2, 3); with `rounded` each product is first rounded to single precision, as a table
// product stored in a REAL array.
inline void add_real_products4(__m128 hr, __m128 hi, __m128 xr, __m128 xi, bool rounded,
                               __m128d& s01, __m128d& s23) {
  const __m128 hr23 = _mm_movehl_ps(hr, hr), hi23 = _mm_movehl_ps(hi, hi);
  const __m128 xr23 = _mm_movehl_ps(xr, xr), xi23 = _mm_movehl_ps(xi, xi);
  __m128d p01 = _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(hr), _mm_cvtps_pd(xr)),
                           _mm_mul_pd(_mm_cvtps_pd(hi), _mm_cvtps_pd(xi)));
  __m128d p23 = _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(hr23), _mm_cvtps_pd(xr23)),
                           _mm_mul_pd(_mm_cvtps_pd(hi23), _mm_cvtps_pd(xi23)));
  if (rounded) {
    p01 = _mm_cvtps_pd(_mm_cvtpd_ps(p01));
    p23 = _mm_cvtps_pd(_mm_cvtpd_ps(p23));
  }
  s01 = _mm_add_pd(s01, p01);
  s23 = _mm_add_pd(s23, p23);
}
inline void add_real_products4(__m128 hr, __m128 hi, const float* x, bool rounded, __m128d& s01,
                               __m128d& s23) {
  __m128 xr, xi;
  split4(x, xr, xi);
  add_real_products4(hr, hi, xr, xi, rounded, s01, s23);
}

#endif

// Running sums of the real parts of table products: two double lanes per half of a four-lane
// block, and one for the components taken one at a time.
struct RealSums {
#if defined(__SSE2__)
  __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
#endif
  double one = 0.0;
  double value() const {
#if defined(__SSE2__)
    const __m128d s = _mm_add_pd(s01, s23);
    return one + (_mm_cvtsd_f64(s) + _mm_cvtsd_f64(_mm_unpackhi_pd(s, s)));
#else
    return one;
#endif
  }
};

// The directions of a sea padded to whole four-lane blocks.
int32_t padded_directions(int32_t nd) { return (nd + 3) / 4 * 4; }

// The direction-interpolated columns of one table as the frequency stage reads them: for each
// column c of cmin..cmax its re, im and modulus (entry j of plane `re` at (c - cmin) ndp + j),
// and for each column below cmax the step to the next one (y1 - y0 of `weighted`, planes dre,
// dim, dmo), each padded with zeros to ndp directions.
struct ColumnPlanes {
  const float *re, *im, *mo, *dre, *dim, *dmo;
};

ColumnPlanes column_planes(const float* re, const float* im, const float* mo, int32_t nd,
                           int32_t ncol, int32_t ndp, std::vector<float>& store) {
  const size_t plane = static_cast<size_t>(ncol) * ndp;
  if (store.size() < 6 * plane) store.resize(6 * plane);
  float* out = store.data();
  std::fill(out, out + 6 * plane, 0.0f);
  const float* from[3] = {re, im, mo};
  for (int32_t k = 0; k < 3; ++k) {
    float* v = out + k * plane;
    float* d = out + (3 + k) * plane;
    for (int32_t c = 0; c < ncol; ++c) {
      const float* a = from[k] + static_cast<size_t>(c) * nd;
      for (int32_t j = 0; j < nd; ++j) {
        v[static_cast<size_t>(c) * ndp + j] = a[j];
        if (c + 1 < ncol) d[static_cast<size_t>(c) * ndp + j] = a[nd + j] - a[j];
      }
    }
  }
  return {out, out + plane, out + 2 * plane, out + 3 * plane, out + 4 * plane, out + 5 * plane};
}

// Adds the real parts of H x over the ndp (padded) directions of one frequency, where H lies
// between the direction-interpolated values a (re, im, modulus) of the lower column and
// a + d of the upper one at weight u of the upper column; x in double, re and im apart. The
// padding lanes are zero and add nothing. The same operations in the same order as `weighted`
// and the table product of the complex sums.
void add_column_pair(const float* ar, const float* ai, const float* am, const float* dr,
                     const float* di, const float* dm, float u, const double* xr,
                     const double* xi, int32_t ndp, RealSums& sums) {
#if defined(__SSE2__)
  const __m128 uu = _mm_set1_ps(u);
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 one = _mm_set1_ps(1.0f);
  for (int32_t q = 0; q < ndp; q += 4) {
    const __m128 vr = _mm_add_ps(_mm_loadu_ps(ar + q), _mm_mul_ps(_mm_loadu_ps(dr + q), uu));
    const __m128 vi = _mm_add_ps(_mm_loadu_ps(ai + q), _mm_mul_ps(_mm_loadu_ps(di + q), uu));
    const __m128 m = _mm_add_ps(_mm_loadu_ps(am + q), _mm_mul_ps(_mm_loadu_ps(dm + q), uu));
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vr, vr), _mm_mul_ps(vi, vi)));
    const __m128 pos = _mm_cmpgt_ps(len, _mm_setzero_ps());
    const __m128 f = _mm_or_ps(_mm_and_ps(pos, _mm_and_ps(_mm_div_ps(m, len), abs_mask)),
                               _mm_andnot_ps(pos, one));
    const __m128 hr = _mm_mul_ps(vr, f), hi = _mm_mul_ps(vi, f);
    const __m128d p01 = _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(hr), _mm_loadu_pd(xr + q)),
                                   _mm_mul_pd(_mm_cvtps_pd(hi), _mm_loadu_pd(xi + q)));
    const __m128d p23 =
        _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(hr, hr)), _mm_loadu_pd(xr + q + 2)),
                   _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(hi, hi)), _mm_loadu_pd(xi + q + 2)));
    sums.s01 = _mm_add_pd(sums.s01, p01);
    sums.s23 = _mm_add_pd(sums.s23, p23);
  }
#else
  for (int32_t q = 0; q < ndp; ++q) {
    const float vr = ar[q] + dr[q] * u, vi = ai[q] + di[q] * u, m = am[q] + dm[q] * u;
    const float len = modulus(vr, vi);
    const float f = len > 0.0f ? std::fabs(m / len) : 1.0f;
    sums.one += static_cast<double>(vr * f) * xr[q] - static_cast<double>(vi * f) * xi[q];
  }
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VORK_WIDE_LANES 1
// The frequency stage of the first-order sum over r frequencies with eight lanes where the
// processor has them: the same operations as add_column_pair in the same order for every
// component, and the products summed into the same four lanes (component q into lane q mod 4,
// in the order of q), so that the sum is the same to the bit. The planes and amplitudes as
// column_pairs_sum hands them over.
__attribute__((target("avx"))) void add_column_pairs_wide(const ColumnPlanes& c,
                                                         const Placement* pl, int32_t r,
                                                         int32_t cmin, const WideSea& x,
                                                         RealSums& sums) {
  const __m256 abs_mask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
  __m256d acc = _mm256_set_m128d(sums.s23, sums.s01);
  const int32_t ndp = x.ndp;
  for (int32_t f = 0; f < r; ++f) {
    const size_t a = static_cast<size_t>(pl[f].col - cmin) * ndp;
    const size_t at = static_cast<size_t>(f) * ndp;
    const float *ar = c.re + a, *ai = c.im + a, *am = c.mo + a;
    const float *dr = c.dre + a, *di = c.dim + a, *dm = c.dmo + a;
    const double *xr = x.re + at, *xi = x.im + at;
    const __m256 uu = _mm256_set1_ps(pl[f].u);
    int32_t q = 0;
    for (; q + 8 <= ndp; q += 8) {
      const __m256 vr =
          _mm256_add_ps(_mm256_loadu_ps(ar + q), _mm256_mul_ps(_mm256_loadu_ps(dr + q), uu));
      const __m256 vi =
          _mm256_add_ps(_mm256_loadu_ps(ai + q), _mm256_mul_ps(_mm256_loadu_ps(di + q), uu));
      const __m256 m =
          _mm256_add_ps(_mm256_loadu_ps(am + q), _mm256_mul_ps(_mm256_loadu_ps(dm + q), uu));
      const __m256 len =
          _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(vr, vr), _mm256_mul_ps(vi, vi)));
      const __m256 pos = _mm256_cmp_ps(len, zero, _CMP_GT_OS);
      const __m256 fac = _mm256_or_ps(
          _mm256_and_ps(pos, _mm256_and_ps(_mm256_div_ps(m, len), abs_mask)),
          _mm256_andnot_ps(pos, one));
      const __m256 hr = _mm256_mul_ps(vr, fac), hi = _mm256_mul_ps(vi, fac);
      const __m256d p0 = _mm256_sub_pd(
          _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(hr)), _mm256_loadu_pd(xr + q)),
          _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(hi)), _mm256_loadu_pd(xi + q)));
      const __m256d p1 = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(hr, 1)),
                                                     _mm256_loadu_pd(xr + q + 4)),
                                       _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(hi, 1)),
                                                     _mm256_loadu_pd(xi + q + 4)));
      acc = _mm256_add_pd(_mm256_add_pd(acc, p0), p1);
    }
    if (q < ndp) {  // one block of four left
      const __m128 u4 = _mm256_castps256_ps128(uu);
      const __m128 vr = _mm_add_ps(_mm_loadu_ps(ar + q), _mm_mul_ps(_mm_loadu_ps(dr + q), u4));
      const __m128 vi = _mm_add_ps(_mm_loadu_ps(ai + q), _mm_mul_ps(_mm_loadu_ps(di + q), u4));
      const __m128 m = _mm_add_ps(_mm_loadu_ps(am + q), _mm_mul_ps(_mm_loadu_ps(dm + q), u4));
      const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vr, vr), _mm_mul_ps(vi, vi)));
      const __m128 pos = _mm_cmpgt_ps(len, _mm_setzero_ps());
      const __m128 abs4 = _mm256_castps256_ps128(abs_mask);
      const __m128 fac = _mm_or_ps(_mm_and_ps(pos, _mm_and_ps(_mm_div_ps(m, len), abs4)),
                                   _mm_andnot_ps(pos, _mm256_castps256_ps128(one)));
      const __m128 hr = _mm_mul_ps(vr, fac), hi = _mm_mul_ps(vi, fac);
      const __m256d p0 = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(hr), _mm256_loadu_pd(xr + q)),
                                       _mm256_mul_pd(_mm256_cvtps_pd(hi), _mm256_loadu_pd(xi + q)));
      acc = _mm256_add_pd(acc, p0);
    }
  }
  sums.s01 = _mm256_castpd256_pd128(acc);
  sums.s23 = _mm256_extractf128_pd(acc, 1);
  _mm256_zeroupper();
}

// Whether the processor has the eight-lane registers, asked once.
bool wide_lanes() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}
#endif

// The moduli of columns c0..c1 of a complex table of nr rows, into `out`, in the table's order.
const float* column_moduli(const float* v, int32_t nr, int32_t c0, int32_t c1,
                           std::vector<float>& out) {
  const size_t n = static_cast<size_t>(nr) * (c1 - c0 + 1);
  if (out.size() < n) out.resize(n);
  const float* y = v + 2 * static_cast<int64_t>(nr) * (c0 - 1);
  size_t e = 0;
#if defined(__SSE2__)
  for (; e + 4 <= n; e += 4) {
    __m128 re, im;
    split4(y + 2 * e, re, im);
    _mm_storeu_ps(out.data() + e, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
  }
#endif
  for (; e < n; ++e) out[e] = modulus(y[2 * e], y[2 * e + 1]);
  return out.data();
}

#if defined(__SSE2__)
// The values (re, im) of directions k and k + 1 at four cells of a complex table, and their
// moduli (cell c at mods(c - base)), as lanes: y0r, y0i, y1r, y1i, m0, m1.
inline void cells4(const float* v, const float* mods, int64_t base, const int64_t* cell,
                   __m128* out) {
  __m128 c0 = _mm_loadu_ps(v + 2 * cell[0]), c1 = _mm_loadu_ps(v + 2 * cell[1]);
  __m128 c2 = _mm_loadu_ps(v + 2 * cell[2]), c3 = _mm_loadu_ps(v + 2 * cell[3]);
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
  out[0] = c0;
  out[1] = c1;
  out[2] = c2;
  out[3] = c3;
  auto pair = [&](int e) {  // two moduli side by side, in the low lanes
    double two = 0.0;
    std::memcpy(&two, mods + (cell[e] - base), sizeof two);
    return _mm_castpd_ps(_mm_set_sd(two));
  };
  const __m128 m01 = _mm_movelh_ps(pair(0), pair(1)), m23 = _mm_movelh_ps(pair(2), pair(3));
  out[4] = _mm_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0));
  out[5] = _mm_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1));
}
#endif

#if defined(VORK_WIDE_LANES)
// Four lanes below and four above.
__attribute__((target("avx"))) inline __m256 halves(__m128 lo, __m128 hi) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// The real parts of h x of four components in double, each rounded to single precision, as a
// table product stored in a REAL array.
__attribute__((target("avx"))) inline __m256d rounded_products4(__m128 hr, __m128 hi, __m128 xr,
                                                               __m128 xi) {
  const __m256d p = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(hr), _mm256_cvtps_pd(xr)),
                                  _mm256_mul_pd(_mm256_cvtps_pd(hi), _mm256_cvtps_pd(xi)));
  return _mm256_cvtps_pd(_mm256_cvtpd_ps(p));
}

// The two neighbouring values at p + (at[q] - shift) of eight places q, the first four in the
// lower half: the first of each pair in `first`, the second in `second`.
template <class Index>
__attribute__((target("avx"))) inline void pairs8(const float* p, const Index* at,
                                                  int64_t shift, __m256& first, __m256& second) {
  auto two = [&](int q, int r) {  // the pairs of places q and r side by side
    double pair = 0.0;
    std::memcpy(&pair, p + (at[q] - shift), sizeof pair);
    return _mm_loadh_pi(_mm_castpd_ps(_mm_set_sd(pair)),
                        reinterpret_cast<const __m64*>(p + (at[r] - shift)));
  };
  const __m256 m01 = halves(two(0, 1), two(4, 5));
  const __m256 m23 = halves(two(2, 3), two(6, 7));
  first = _mm256_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0));
  second = _mm256_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1));
}

// cells4 for eight cells: the same lanes, the first four cells in the lower half.
__attribute__((target("avx"))) inline void cells8(const float* v, const float* mods,
                                                  int64_t base, const int64_t* cell,
                                                  __m256* out) {
  const __m256 c0 = halves(_mm_loadu_ps(v + 2 * cell[0]), _mm_loadu_ps(v + 2 * cell[4]));
  const __m256 c1 = halves(_mm_loadu_ps(v + 2 * cell[1]), _mm_loadu_ps(v + 2 * cell[5]));
  const __m256 c2 = halves(_mm_loadu_ps(v + 2 * cell[2]), _mm_loadu_ps(v + 2 * cell[6]));
  const __m256 c3 = halves(_mm_loadu_ps(v + 2 * cell[3]), _mm_loadu_ps(v + 2 * cell[7]));
  const __m256 t0 = _mm256_unpacklo_ps(c0, c1), t1 = _mm256_unpacklo_ps(c2, c3);
  const __m256 t2 = _mm256_unpackhi_ps(c0, c1), t3 = _mm256_unpackhi_ps(c2, c3);
  out[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
  out[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
  out[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
  out[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
  pairs8(mods, cell, base, out[4], out[5]);
}

// Eight lanes of `weighted`: the same IEEE operations in the same order.
__attribute__((target("avx"))) inline void weighted8(__m256 y0r, __m256 y0i, __m256 m0,
                                                     __m256 y1r, __m256 y1i, __m256 m1,
                                                     __m256 u, __m256& outr, __m256& outi,
                                                     __m256& mod) {
  const __m256 vr = _mm256_add_ps(y0r, _mm256_mul_ps(_mm256_sub_ps(y1r, y0r), u));
  const __m256 vi = _mm256_add_ps(y0i, _mm256_mul_ps(_mm256_sub_ps(y1i, y0i), u));
  const __m256 m = _mm256_add_ps(m0, _mm256_mul_ps(_mm256_sub_ps(m1, m0), u));
  const __m256 len = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(vr, vr), _mm256_mul_ps(vi, vi)));
  const __m256 abs_mask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 pos = _mm256_cmp_ps(len, _mm256_setzero_ps(), _CMP_GT_OS);
  const __m256 f = _mm256_or_ps(_mm256_and_ps(pos, _mm256_and_ps(_mm256_div_ps(m, len), abs_mask)),
                                _mm256_andnot_ps(pos, _mm256_set1_ps(1.0f)));
  outr = _mm256_mul_ps(vr, f);
  outi = _mm256_mul_ps(vi, f);
  mod = _mm256_and_ps(pos, _mm256_and_ps(m, abs_mask));
}

// Components of a stage of placed_first_order_wide.
constexpr int32_t kStaged = 256;

// The first-order sum of placed_component_sums over whole blocks of eight components, where the
// processor has the lanes: each component interpolated as the four-lane blocks do it and its
// product summed into the same lane (component i into lane i mod 4, in the order of i), so that
// the sum is the same to the bit. The two interpolations in direction of a stage of components
// are made first and kept, then those in frequency and the products: a component's chain of
// square roots and quotients is then half as long, and more components are under way at once.
// Returns the number of components summed.
__attribute__((target("avx"))) int32_t placed_first_order_wide(
    const float* v, const float* mods, int64_t base, const int64_t* cells, int64_t nr,
    const float* ud, const float* uf, const float* amp, int32_t n, RealSums& sums) {
  __m256d acc = _mm256_set_m128d(sums.s23, sums.s01);
  alignas(32) float kept[6][kStaged];  // re, im and modulus on the lower and upper columns
  int32_t i = 0;
  while (i + 8 <= n) {
    const int32_t end = i + std::min(kStaged, (n - i) / 8 * 8);
    for (int32_t j = i; j < end; j += 8) {
      // The upper column's cells lie nr cells on, in the table and in its moduli.
      __m256 a[6], b[6], ar, ai, am, br, bi, bm;
      cells8(v, mods, base, cells + j, a);
      cells8(v + 2 * nr, mods + nr, base, cells + j, b);
      const __m256 u = _mm256_loadu_ps(ud + j);
      weighted8(a[0], a[1], a[4], a[2], a[3], a[5], u, ar, ai, am);
      weighted8(b[0], b[1], b[4], b[2], b[3], b[5], u, br, bi, bm);
      const int32_t q = j - i;
      _mm256_store_ps(kept[0] + q, ar);
      _mm256_store_ps(kept[1] + q, ai);
      _mm256_store_ps(kept[2] + q, am);
      _mm256_store_ps(kept[3] + q, br);
      _mm256_store_ps(kept[4] + q, bi);
      _mm256_store_ps(kept[5] + q, bm);
    }
    for (int32_t j = i; j < end; j += 8) {
      const int32_t q = j - i;
      __m256 hr, hi, hm;
      weighted8(_mm256_load_ps(kept[0] + q), _mm256_load_ps(kept[1] + q),
                _mm256_load_ps(kept[2] + q), _mm256_load_ps(kept[3] + q),
                _mm256_load_ps(kept[4] + q), _mm256_load_ps(kept[5] + q),
                _mm256_loadu_ps(uf + j), hr, hi, hm);
      const float* x = amp + 2 * static_cast<int64_t>(j);
      __m128 xr0, xi0, xr1, xi1;
      split4(x, xr0, xi0);
      split4(x + 8, xr1, xi1);
      const __m256d p0 =
          rounded_products4(_mm256_castps256_ps128(hr), _mm256_castps256_ps128(hi), xr0, xi0);
      const __m256d p1 = rounded_products4(_mm256_extractf128_ps(hr, 1),
                                           _mm256_extractf128_ps(hi, 1), xr1, xi1);
      acc = _mm256_add_pd(_mm256_add_pd(acc, p0), p1);
    }
    i = end;
  }
  sums.s01 = _mm256_castpd256_pd128(acc);
  sums.s23 = _mm256_extractf128_pd(acc, 1);
  _mm256_zeroupper();
  return i;
}

// The drift sums of placed_component_sums (code 7) over whole blocks of eight components, where
// the processor has the lanes: each component's coefficient interpolated, its root and the
// products rounded as the components taken one at a time have them, then added to s1 and s2 in
// the order of the components, so that the sums are the same to the bit. Returns the number of
// components summed.
__attribute__((target("avx"))) int32_t placed_drift_wide(
    const float* v, int64_t nr, const float* x2, const int32_t* searched, const int64_t* cells,
    const float* td, const float* hd, const float* w, const float* amp, int32_t n, cd& s1,
    cd& s2) {
  const __m256d zero = _mm256_setzero_pd(), sign = _mm256_set1_pd(-0.0);
  double s1r = s1.real(), s1i = s1.imag(), s2r = s2.real(), s2i = s2.imag();
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // The coefficients of the two directions in the lower and upper columns, the frequencies
    // of the two columns.
    __m256 y0, y1, z0, z1, f0, f1;
    pairs8(v, cells + i, 0, y0, y1);
    pairs8(v + nr, cells + i, 0, z0, z1);
    pairs8(x2, searched + i, 1, f0, f1);
    const __m256 hdv = _mm256_loadu_ps(hd + i), tdv = _mm256_loadu_ps(td + i);
    const __m256 vj =
        _mm256_add_ps(y0, _mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(y1, y0), hdv), tdv));
    const __m256 vj1 =
        _mm256_add_ps(z0, _mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(z1, z0), hdv), tdv));
    const __m256 h = _mm256_sub_ps(f1, f0);
    const __m256 dv =
        _mm256_add_ps(vj, _mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(vj1, vj), h),
                                        _mm256_sub_ps(_mm256_loadu_ps(w + i), f0)));
    float pr[8], pi[8], qr[8], qi[8];
    for (int half = 0; half < 2; ++half) {
      const __m256d d = _mm256_cvtps_pd(half == 0 ? _mm256_castps256_ps128(dv)
                                                  : _mm256_extractf128_ps(dv, 1));
      // csqrt_real: (sqrt d, 0) for d >= 0, else (0, sqrt -d).
      const __m256d pos = _mm256_cmp_pd(d, zero, _CMP_GE_OQ);
      const __m256d r = _mm256_sqrt_pd(_mm256_blendv_pd(_mm256_xor_pd(d, sign), d, pos));
      const __m256d cr = _mm256_and_pd(pos, r), ci = _mm256_andnot_pd(pos, r);
      __m128 ar, br;
      split4(amp + 2 * static_cast<int64_t>(i + 4 * half), ar, br);
      const __m256d a = _mm256_cvtps_pd(ar), b = _mm256_cvtps_pd(br);
      // The complex products c (a, 0) and c (b, 0), each part rounded to single precision.
      const __m256d cz = _mm256_mul_pd(cr, zero), iz = _mm256_mul_pd(ci, zero);
      _mm_storeu_ps(pr + 4 * half, _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(cr, a), iz)));
      _mm_storeu_ps(pi + 4 * half, _mm256_cvtpd_ps(_mm256_add_pd(cz, _mm256_mul_pd(ci, a))));
      _mm_storeu_ps(qr + 4 * half, _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(cr, b), iz)));
      _mm_storeu_ps(qi + 4 * half, _mm256_cvtpd_ps(_mm256_add_pd(cz, _mm256_mul_pd(ci, b))));
    }
    for (int q = 0; q < 8; ++q) {
      s1r += pr[q];
      s1i += pi[q];
      s2r += qr[q];
      s2i += qi[q];
    }
  }
  s1 = cd(s1r, s1i);
  s2 = cd(s2r, s2i);
  _mm256_zeroupper();
  return i;
}
#endif

}  // namespace

WideSea widened(const BodySea& sea, std::vector<double>& store) {
  WideSea w;
  w.ndp = padded_directions(sea.nd);
  const size_t n = static_cast<size_t>(std::max(sea.r, 0)) * w.ndp;
  if (store.size() < 2 * n) store.resize(2 * n);
  w.re = store.data();
  w.im = w.re + n;
  for (int32_t f = 0; f < sea.r; ++f) {
    const float* x = sea.amp + 2 * static_cast<int64_t>(f) * sea.nd;
    double* re = w.re + static_cast<size_t>(f) * w.ndp;
    double* im = w.im + static_cast<size_t>(f) * w.ndp;
    int32_t j = 0;
#if defined(__SSE2__)
    // Two directions at a time: (re, im, re, im) turned to (re, re, im, im) and widened.
    for (; j + 2 <= sea.nd; j += 2) {
      const __m128 v = _mm_loadu_ps(x + 2 * j);
      const __m128 t = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 2, 0));
      _mm_storeu_pd(re + j, _mm_cvtps_pd(t));
      _mm_storeu_pd(im + j, _mm_cvtps_pd(_mm_movehl_ps(t, t)));
    }
#endif
    for (; j < sea.nd; ++j) {
      re[j] = x[2 * j];
      im[j] = x[2 * j + 1];
    }
    for (; j < w.ndp; ++j) re[j] = im[j] = 0.0;
  }
  return w;
}

// The frequency stage of first_order_sum: the columns padded to whole four-lane blocks, with the
// steps between them taken once per table.
double column_pairs_sum(const float* re, const float* im, const float* mo, int32_t nd,
                        int32_t ncol, const Placement* pl, int32_t r, int32_t cmin,
                        const WideSea& x, std::vector<float>& planes) {
  const ColumnPlanes c = column_planes(re, im, mo, nd, ncol, x.ndp, planes);
  RealSums sums;
#if defined(VORK_WIDE_LANES)
  if (wide_lanes()) {
    add_column_pairs_wide(c, pl, r, cmin, x, sums);
    return sums.value();
  }
#endif
  for (int32_t f = 0; f < r; ++f) {
    const Placement& p = pl[f];
    const size_t a = static_cast<size_t>(p.col - cmin) * x.ndp;
    const size_t at = static_cast<size_t>(f) * x.ndp;
    add_column_pair(c.re + a, c.im + a, c.mo + a, c.dre + a, c.dim + a, c.dmo + a, p.u,
                    x.re + at, x.im + at, x.ndp, sums);
  }
  return sums.value();
}

void placed_component_sums(int32_t icode, int32_t n, const float* w, const float* amp,
                           const Table& tb, const ComponentFrequencies& cf,
                           const DirectionPlacement& dirs, std::vector<float>& moduli, cd& s1,
                           cd& s2) {
  const int32_t* kd = dirs.interval.data();
  const float* td = dirs.offset.data();
  const float* hd = dirs.width.data();
  const float* x2 = tb.tfreq;
  s1 = s2 = 0.0;
  if (icode == kTransferCode) {
    const int64_t nr = tb.nr;
    // Moduli of the columns the components reach, cell by cell as the table holds them.
    const float* mods = column_moduli(tb.v, tb.nr, cf.cmin, cf.cmax, moduli);
    const int64_t base = nr * (cf.cmin - 1);  // the first cell of the moduli
    const float* ud = dirs.weight.data();
    const float* uf = cf.weight.data();
    const int64_t* cells = cells_of(cf.carried, n, nr);
    RealSums sums;
    int32_t i = 0;
#if defined(VORK_WIDE_LANES)
    if (wide_lanes()) {
      i = placed_first_order_wide(tb.v, mods, base, cells, nr, ud, uf, amp, n, sums);
    }
#endif
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
      const int64_t* ca = cells + i;
      const int64_t cb[4] = {ca[0] + nr, ca[1] + nr, ca[2] + nr, ca[3] + nr};
      __m128 a[6], b[6], ar, ai, am, br, bi, bm, hr, hi, hm;
      cells4(tb.v, mods, base, ca, a);
      cells4(tb.v, mods, base, cb, b);
      const __m128 u = _mm_loadu_ps(ud + i);
      weighted4(a[0], a[1], a[4], a[2], a[3], a[5], u, ar, ai, am);
      weighted4(b[0], b[1], b[4], b[2], b[3], b[5], u, br, bi, bm);
      weighted4(ar, ai, am, br, bi, bm, _mm_loadu_ps(uf + i), hr, hi, hm);
      add_real_products4(hr, hi, amp + 2 * static_cast<int64_t>(i), true, sums.s01, sums.s23);
    }
#endif
    for (; i < n; ++i) {
      const int64_t c0 = cells[i];
      const float* a = tb.v + 2 * c0;
      const float* b = a + 2 * nr;
      const float* ma = mods + (c0 - base);
      const float* mb = ma + nr;
      float ar, ai, am, br, bi, bm, hr, hi, hm;
      weighted(a[0], a[1], ma[0], a[2], a[3], ma[1], ud[i], ar, ai, am);
      weighted(b[0], b[1], mb[0], b[2], b[3], mb[1], ud[i], br, bi, bm);
      weighted(ar, ai, am, br, bi, bm, uf[i], hr, hi, hm);
      sums.one += static_cast<float>(real_product(hr, hi, amp + 2 * static_cast<int64_t>(i)));
    }
    s1 = sums.value();
    return;
  }
  int32_t i = 0;
#if defined(VORK_WIDE_LANES)
  if (wide_lanes()) {
    i = placed_drift_wide(tb.v, tb.nr, x2, cf.searched.data(), cells_of(cf.searched, n, tb.nr),
                          td, hd, w, amp, n, s1, s2);
  }
#endif
  for (; i < n; ++i) {
    const int32_t j = cf.searched[i];
    const float* y = tb.v + static_cast<int64_t>(tb.nr) * (j - 1) + (kd[i] - 1);
    const float* z = y + tb.nr;
    const float vj = y[0] + (y[1] - y[0]) / hd[i] * td[i];
    const float vj1 = z[0] + (z[1] - z[0]) / hd[i] * td[i];
    const float h = x2[j] - x2[j - 1];
    const float dv = vj + (vj1 - vj) / h * (w[i] - x2[j - 1]);
    const cd c = csqrt_real(dv);
    const cd re = c * cd(amp[2 * i], 0.0f), im = c * cd(amp[2 * i + 1], 0.0f);
    s1 += cd(static_cast<float>(re.real()), static_cast<float>(re.imag()));
    s2 += cd(static_cast<float>(im.real()), static_cast<float>(im.imag()));
  }
}

}  // namespace vork::wave_body
