// FOUR2: in-place power-of-two FFT, complex and real forms, any number of dimensions.
//
// Arrangement. A dimension of length n over s interleaved sequences (element j of sequence q at
// complex position q + s j) is transformed by self-sorting (Stockham) radix-4 stages with a final
// radix-2 stage when log2 n is odd. Each stage but the last reads one buffer and writes the
// other (the caller's array and a scratch buffer of the module); the last stage combines
// elements that sit at the same positions it writes, so it always ends in the caller's array and
// no bit-reversal pass is needed. The 1/sqrt(L) scaling is applied as the first stage loads its
// inputs. Twiddle factors are tabulated once per stage length and kept in the module state.
// A real row of N values is transformed as N/2 complex values followed by the fix-up that turns
// that transform into the half spectrum (and back before the inverse).
//
// The kernels work on pairs of complex values in 4-float vectors (GCC vector extensions, plain
// SSE2 code on x86-64), with scalar code for odd sequence counts. On an x86-64 processor with
// AVX, the stages whose sequence count (or, for the first stage of one sequence, butterfly
// count) is a multiple of four run on four complex values in 8-float vectors instead: the same
// operations in the same order on each value (no fused multiply-add), so that the results are
// the same to the bit.
#include "core/fft.h"

#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define VORK_FFT_AVX 1
#endif

#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {
namespace {

typedef float v4sf __attribute__((vector_size(16)));
typedef int v4si __attribute__((vector_size(16)));

inline v4sf ld(const float* p) {
  v4sf v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void st(float* p, v4sf v) { std::memcpy(p, &v, sizeof v); }
// Lane shuffles: gcc and clang name the builtin differently.
#if defined(__clang__)
inline v4sf swap_ri(v4sf a) { return __builtin_shufflevector(a, a, 1, 0, 3, 2); }
#else
inline v4sf swap_ri(v4sf a) { return __builtin_shuffle(a, v4si{1, 0, 3, 2}); }
#endif
// Two complex products a * w, with wr = (w.re, w.re, ..) and wi = (-w.im, w.im, ..).
inline v4sf cmul(v4sf a, v4sf wr, v4sf wi) { return a * wr + swap_ri(a) * wi; }
inline v4sf splat(float f) { return v4sf{f, f, f, f}; }
#if defined(__clang__)
inline v4sf lo_pairs(v4sf a, v4sf b) { return __builtin_shufflevector(a, b, 0, 1, 4, 5); }
inline v4sf hi_pairs(v4sf a, v4sf b) { return __builtin_shufflevector(a, b, 2, 3, 6, 7); }
#else
inline v4sf lo_pairs(v4sf a, v4sf b) { return __builtin_shuffle(a, b, v4si{0, 1, 4, 5}); }
inline v4sf hi_pairs(v4sf a, v4sf b) { return __builtin_shuffle(a, b, v4si{2, 3, 6, 7}); }
#endif

struct FftState {
  // Radix-4 stage of length L = 2^l: for p < L/4 and t = 1, 2, 3 the factor exp(-2 pi i t p / L)
  // as the four floats (cos, cos, -sin, sin) of angle 2 pi t p / L; 12 floats per p.
  std::vector<std::vector<float>> stage;
  // Real fix-up for a row of N = 2^l values: (cos, sin) of 2 pi k / N for k < N/4.
  std::vector<std::vector<float>> real;
  // The radix-4 factors of a stage on one sequence, four butterflies p .. p + 3 at a time: per
  // group, for t = 1, 2, 3, the eight floats (cos, cos) of each p and the eight (-sin, sin).
  std::vector<std::vector<float>> stage4;
  std::vector<float> scratch;
  int32_t label = 0;
};

int log2_of(int64_t n) {
  int l = 0;
  while ((int64_t{1} << l) < n) ++l;
  return l;
}

const float* stage_table(FftState& fs, int64_t len) {
  const int l = log2_of(len);
  if (static_cast<int>(fs.stage.size()) <= l) fs.stage.resize(l + 1);
  std::vector<float>& t = fs.stage[l];
  if (t.empty()) {
    const int64_t n1 = len / 4;
    t.resize(12 * n1);
    for (int64_t p = 0; p < n1; ++p) {
      for (int k = 1; k <= 3; ++k) {
        const double a = kTwoPiD * static_cast<double>((k * p) % len) / static_cast<double>(len);
        const float c = static_cast<float>(std::cos(a));
        const float s = static_cast<float>(std::sin(a));
        float* e = &t[12 * p + 4 * (k - 1)];
        e[0] = c;
        e[1] = c;
        e[2] = -s;
        e[3] = s;
      }
    }
  }
  return t.data();
}

const float* stage4_table(FftState& fs, int64_t len) {
  const int l = log2_of(len);
  if (static_cast<int>(fs.stage4.size()) <= l) fs.stage4.resize(l + 1);
  std::vector<float>& t = fs.stage4[l];
  if (t.empty()) {
    const float* w = stage_table(fs, len);
    const int64_t n1 = len / 4;
    t.resize(12 * n1);
    for (int64_t g = 0; g < n1 / 4; ++g)
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) {
          const float* e = w + 12 * (4 * g + j) + 4 * k;
          float* r = &t[48 * g + 16 * k + 2 * j];
          r[0] = e[0];
          r[1] = e[1];
          r[8] = e[2];
          r[9] = e[3];
        }
  }
  return t.data();
}

const float* real_table(FftState& fs, int64_t len) {
  const int l = log2_of(len);
  if (static_cast<int>(fs.real.size()) <= l) fs.real.resize(l + 1);
  std::vector<float>& t = fs.real[l];
  if (t.empty()) {
    const int64_t nk = len / 4 + 1;
    t.resize(2 * nk);
    for (int64_t k = 0; k < nk; ++k) {
      const double a = kTwoPiD * static_cast<double>(k) / static_cast<double>(len);
      t[2 * k] = static_cast<float>(std::cos(a));
      t[2 * k + 1] = static_cast<float>(std::sin(a));
    }
  }
  return t.data();
}

// The four inputs and the four outputs of butterfly p of a radix-4 stage of length 4 n1 on s
// interleaved sequences.
struct Legs {
  Legs(const float* in, float* out, int64_t s, int64_t p, int64_t n1) {
    for (int k = 0; k < 4; ++k) {
      x[k] = in + 2 * s * (p + k * n1);
      y[k] = out + 2 * s * (4 * p + k);
    }
  }
  const float* x[4];
  float* y[4];
};

// Radix-4 stage of length 4 n1 on s interleaved sequences: x -> y. y may equal x when n1 = 1.
template <bool kScale>
void radix4_q(const float* x, float* y, int64_t n1, int64_t s, const float* tw, float sg,
              float scale) {
  const v4sf js = {-sg, sg, -sg, sg};
  const v4sf vs = splat(scale);
  const int64_t sv = s & ~int64_t{1};
  for (int64_t p = 0; p < n1; ++p) {
    const float* t = tw + 12 * p;
    const v4sf w1r = splat(t[0]), w2r = splat(t[4]), w3r = splat(t[8]);
    const v4sf w1i = v4sf{t[2], t[3], t[2], t[3]} * sg;
    const v4sf w2i = v4sf{t[6], t[7], t[6], t[7]} * sg;
    const v4sf w3i = v4sf{t[10], t[11], t[10], t[11]} * sg;
    const Legs g(x, y, s, p, n1);
    const float *xa = g.x[0], *xb = g.x[1], *xc = g.x[2], *xd = g.x[3];
    float *y0 = g.y[0], *y1 = g.y[1], *y2 = g.y[2], *y3 = g.y[3];
    for (int64_t q = 0; q < sv; q += 2) {
      const int64_t o = 2 * q;
      v4sf a = ld(xa + o), b = ld(xb + o), c = ld(xc + o), d = ld(xd + o);
      if (kScale) {
        a *= vs;
        b *= vs;
        c *= vs;
        d *= vs;
      }
      const v4sf apc = a + c, amc = a - c, bpd = b + d;
      const v4sf jb = swap_ri(b - d) * js;
      st(y0 + o, apc + bpd);
      st(y1 + o, cmul(amc + jb, w1r, w1i));
      st(y2 + o, cmul(apc - bpd, w2r, w2i));
      st(y3 + o, cmul(amc - jb, w3r, w3i));
    }
    if (sv < s) {
      const int64_t o = 2 * sv;
      float ar = xa[o], ai = xa[o + 1], br = xb[o], bi = xb[o + 1];
      float cr = xc[o], ci = xc[o + 1], dr = xd[o], di = xd[o + 1];
      if (kScale) {
        ar *= scale; ai *= scale; br *= scale; bi *= scale;
        cr *= scale; ci *= scale; dr *= scale; di *= scale;
      }
      const float pr = ar + cr, pi = ai + ci, mr = ar - cr, mi = ai - ci;
      const float qr = br + dr, qi = bi + di;
      // sg * i * (b - d)
      const float jr = -sg * (bi - di), ji = sg * (br - dr);
      const float u1r = mr + jr, u1i = mi + ji;
      const float u2r = pr - qr, u2i = pi - qi;
      const float u3r = mr - jr, u3i = mi - ji;
      const float c1 = t[0], s1 = sg * t[3], c2 = t[4], s2 = sg * t[7], c3 = t[8], s3 = sg * t[11];
      y0[o] = pr + qr;
      y0[o + 1] = pi + qi;
      y1[o] = u1r * c1 - u1i * s1;
      y1[o + 1] = u1i * c1 + u1r * s1;
      y2[o] = u2r * c2 - u2i * s2;
      y2[o + 1] = u2i * c2 + u2r * s2;
      y3[o] = u3r * c3 - u3i * s3;
      y3[o + 1] = u3i * c3 + u3r * s3;
    }
  }
}

// Radix-4 stage of length 4 n1 on one sequence (n1 even): x -> y, two butterflies at a time.
template <bool kScale>
void radix4_p(const float* x, float* y, int64_t n1, const float* tw, float sg, float scale) {
  const v4sf js = {-sg, sg, -sg, sg};
  const v4sf vs = splat(scale);
  const v4sf vsg = splat(sg);
  const float* xb = x + 2 * n1;
  const float* xc = x + 4 * n1;
  const float* xd = x + 6 * n1;
  for (int64_t p = 0; p < n1; p += 2) {
    const int64_t o = 2 * p;
    v4sf a = ld(x + o), b = ld(xb + o), c = ld(xc + o), d = ld(xd + o);
    if (kScale) {
      a *= vs;
      b *= vs;
      c *= vs;
      d *= vs;
    }
    const v4sf apc = a + c, amc = a - c, bpd = b + d;
    const v4sf jb = swap_ri(b - d) * js;
    const float* t = tw + 12 * p;
    v4sf ta = ld(t), tb = ld(t + 12);
    const v4sf w1r = lo_pairs(ta, tb), w1i = hi_pairs(ta, tb) * vsg;
    ta = ld(t + 4);
    tb = ld(t + 16);
    const v4sf w2r = lo_pairs(ta, tb), w2i = hi_pairs(ta, tb) * vsg;
    ta = ld(t + 8);
    tb = ld(t + 20);
    const v4sf w3r = lo_pairs(ta, tb), w3i = hi_pairs(ta, tb) * vsg;
    const v4sf o0 = apc + bpd;
    const v4sf o1 = cmul(amc + jb, w1r, w1i);
    const v4sf o2 = cmul(apc - bpd, w2r, w2i);
    const v4sf o3 = cmul(amc - jb, w3r, w3i);
    float* yo = y + 8 * p;
    st(yo, lo_pairs(o0, o1));
    st(yo + 4, lo_pairs(o2, o3));
    st(yo + 8, hi_pairs(o0, o1));
    st(yo + 12, hi_pairs(o2, o3));
  }
}

// Radix-2 stage of length 2 on s sequences: x -> y (y may equal x).
template <bool kScale>
void radix2(const float* x, float* y, int64_t s, float scale) {
  const int64_t nf = 2 * s;
  const int64_t nv = nf & ~int64_t{3};
  const v4sf vs = splat(scale);
  for (int64_t i = 0; i < nv; i += 4) {
    v4sf a = ld(x + i), b = ld(x + nf + i);
    if (kScale) {
      a *= vs;
      b *= vs;
    }
    st(y + i, a + b);
    st(y + nf + i, a - b);
  }
  for (int64_t i = nv; i < nf; ++i) {
    float a = x[i], b = x[nf + i];
    if (kScale) {
      a *= scale;
      b *= scale;
    }
    y[i] = a + b;
    y[nf + i] = a - b;
  }
}

#ifdef VORK_FFT_AVX
// The 8-float kernels: four complex values per vector, each with the operations of the 4-float
// kernels above.
#define VORK_AVX __attribute__((target("avx")))

VORK_AVX inline __m256 swap_ri8(__m256 a) { return _mm256_permute_ps(a, 0xB1); }
VORK_AVX inline __m256 cmul8(__m256 a, __m256 wr, __m256 wi) {
  return _mm256_add_ps(_mm256_mul_ps(a, wr), _mm256_mul_ps(swap_ri8(a), wi));
}

// The butterfly of four inputs: outputs 0 .. 3 before (0) and after (1 .. 3) their factors.
struct Quad8 {
  __m256 o0, o1, o2, o3;
};
template <bool kScale>
VORK_AVX inline Quad8 butterfly8(__m256 a, __m256 b, __m256 c, __m256 d, __m256 vs, __m256 js,
                                 const __m256* w) {
  if (kScale) {
    a = _mm256_mul_ps(a, vs);
    b = _mm256_mul_ps(b, vs);
    c = _mm256_mul_ps(c, vs);
    d = _mm256_mul_ps(d, vs);
  }
  const __m256 apc = _mm256_add_ps(a, c), amc = _mm256_sub_ps(a, c), bpd = _mm256_add_ps(b, d);
  const __m256 jb = _mm256_mul_ps(swap_ri8(_mm256_sub_ps(b, d)), js);
  return {_mm256_add_ps(apc, bpd), cmul8(_mm256_add_ps(amc, jb), w[0], w[1]),
          cmul8(_mm256_sub_ps(apc, bpd), w[2], w[3]), cmul8(_mm256_sub_ps(amc, jb), w[4], w[5])};
}

// radix4_q for a sequence count that is a multiple of four.
template <bool kScale>
VORK_AVX void radix4_q8(const float* x, float* y, int64_t n1, int64_t s, const float* tw, float sg,
                        float scale) {
  const __m256 js = _mm256_setr_ps(-sg, sg, -sg, sg, -sg, sg, -sg, sg);
  const __m256 vs = _mm256_set1_ps(scale), vsg = _mm256_set1_ps(sg);
  for (int64_t p = 0; p < n1; ++p) {
    const float* t = tw + 12 * p;
    const __m256 w[6] = {
        _mm256_set1_ps(t[0]),
        _mm256_mul_ps(_mm256_setr_ps(t[2], t[3], t[2], t[3], t[2], t[3], t[2], t[3]), vsg),
        _mm256_set1_ps(t[4]),
        _mm256_mul_ps(_mm256_setr_ps(t[6], t[7], t[6], t[7], t[6], t[7], t[6], t[7]), vsg),
        _mm256_set1_ps(t[8]),
        _mm256_mul_ps(_mm256_setr_ps(t[10], t[11], t[10], t[11], t[10], t[11], t[10], t[11]),
                      vsg)};
    const Legs g(x, y, s, p, n1);
    const float *xa = g.x[0], *xb = g.x[1], *xc = g.x[2], *xd = g.x[3];
    float *y0 = g.y[0], *y1 = g.y[1], *y2 = g.y[2], *y3 = g.y[3];
    for (int64_t o = 0; o < 2 * s; o += 8) {
      const Quad8 r = butterfly8<kScale>(_mm256_loadu_ps(xa + o), _mm256_loadu_ps(xb + o),
                                         _mm256_loadu_ps(xc + o), _mm256_loadu_ps(xd + o), vs,
                                         js, w);
      _mm256_storeu_ps(y0 + o, r.o0);
      _mm256_storeu_ps(y1 + o, r.o1);
      _mm256_storeu_ps(y2 + o, r.o2);
      _mm256_storeu_ps(y3 + o, r.o3);
    }
  }
}

// radix4_p for a butterfly count that is a multiple of four, with the factors of stage4_table.
template <bool kScale>
VORK_AVX void radix4_p8(const float* x, float* y, int64_t n1, const float* tw4, float sg,
                        float scale) {
  const __m256 js = _mm256_setr_ps(-sg, sg, -sg, sg, -sg, sg, -sg, sg);
  const __m256 vs = _mm256_set1_ps(scale), vsg = _mm256_set1_ps(sg);
  const float* xb = x + 2 * n1;
  const float* xc = x + 4 * n1;
  const float* xd = x + 6 * n1;
  for (int64_t p = 0; p < n1; p += 4) {
    const int64_t o = 2 * p;
    const float* t = tw4 + 12 * p;
    const __m256 w[6] = {_mm256_loadu_ps(t),
                         _mm256_mul_ps(_mm256_loadu_ps(t + 8), vsg),
                         _mm256_loadu_ps(t + 16),
                         _mm256_mul_ps(_mm256_loadu_ps(t + 24), vsg),
                         _mm256_loadu_ps(t + 32),
                         _mm256_mul_ps(_mm256_loadu_ps(t + 40), vsg)};
    const Quad8 r = butterfly8<kScale>(_mm256_loadu_ps(x + o), _mm256_loadu_ps(xb + o),
                                       _mm256_loadu_ps(xc + o), _mm256_loadu_ps(xd + o), vs, js,
                                       w);
    // Butterfly p writes its four outputs side by side: a transpose of 4 x 4 complex values.
    const __m256d a = _mm256_unpacklo_pd(_mm256_castps_pd(r.o0), _mm256_castps_pd(r.o1));
    const __m256d b = _mm256_unpackhi_pd(_mm256_castps_pd(r.o0), _mm256_castps_pd(r.o1));
    const __m256d c = _mm256_unpacklo_pd(_mm256_castps_pd(r.o2), _mm256_castps_pd(r.o3));
    const __m256d d = _mm256_unpackhi_pd(_mm256_castps_pd(r.o2), _mm256_castps_pd(r.o3));
    float* yo = y + 8 * p;
    _mm256_storeu_ps(yo, _mm256_castpd_ps(_mm256_permute2f128_pd(a, c, 0x20)));
    _mm256_storeu_ps(yo + 8, _mm256_castpd_ps(_mm256_permute2f128_pd(b, d, 0x20)));
    _mm256_storeu_ps(yo + 16, _mm256_castpd_ps(_mm256_permute2f128_pd(a, c, 0x31)));
    _mm256_storeu_ps(yo + 24, _mm256_castpd_ps(_mm256_permute2f128_pd(b, d, 0x31)));
  }
}

// radix2 for a sequence count that is a multiple of four.
template <bool kScale>
VORK_AVX void radix2_8(const float* x, float* y, int64_t s, float scale) {
  const int64_t nf = 2 * s;
  const __m256 vs = _mm256_set1_ps(scale);
  for (int64_t i = 0; i < nf; i += 8) {
    __m256 a = _mm256_loadu_ps(x + i), b = _mm256_loadu_ps(x + nf + i);
    if (kScale) {
      a = _mm256_mul_ps(a, vs);
      b = _mm256_mul_ps(b, vs);
    }
    _mm256_storeu_ps(y + i, _mm256_add_ps(a, b));
    _mm256_storeu_ps(y + nf + i, _mm256_sub_ps(a, b));
  }
}

bool wide() {
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
}
#else
bool wide() { return false; }
#endif

// s interleaved sequences of length n (element j of sequence q at complex position q + s j),
// each replaced by its transform of sign sg, scaled by `scale`.
void cfft(float* data, int64_t n, int64_t s, float sg, float scale, FftState& fs) {
  if (n == 1) {
    if (scale != 1.0f) {
      for (int64_t i = 0; i < 2 * s; ++i) data[i] *= scale;
    }
    return;
  }
  if (n > 4 && static_cast<int64_t>(fs.scratch.size()) < 2 * n * s) fs.scratch.resize(2 * n * s);
  float* scratch = fs.scratch.data();
  const float* src = data;
  const bool avx = wide();
  bool first = true;
  for (int64_t len = n;; len /= 4) {
    const bool last = len <= 4;
    float* dst = last ? data : (src == data ? scratch : data);
    const int64_t ss = s * (n / len);
    const bool by4 = avx && ss % 4 == 0;
    const int64_t n1 = len / 4;
#ifdef VORK_FFT_AVX
    if (len == 2 && by4) {
      if (first) radix2_8<true>(src, dst, ss, scale);
      else radix2_8<false>(src, dst, ss, scale);
    } else if (len > 2 && by4) {
      const float* tw = stage_table(fs, len);
      if (first) radix4_q8<true>(src, dst, n1, ss, tw, sg, scale);
      else radix4_q8<false>(src, dst, n1, ss, tw, sg, scale);
    } else if (len > 2 && avx && ss == 1 && n1 % 4 == 0) {
      const float* tw = stage4_table(fs, len);
      if (first) radix4_p8<true>(src, dst, n1, tw, sg, scale);
      else radix4_p8<false>(src, dst, n1, tw, sg, scale);
    } else
#endif
    if (len == 2) {
      if (first) radix2<true>(src, dst, ss, scale);
      else radix2<false>(src, dst, ss, scale);
    } else {
      const float* tw = stage_table(fs, len);
      if (ss == 1 && n1 >= 2) {
        if (first) radix4_p<true>(src, dst, n1, tw, sg, scale);
        else radix4_p<false>(src, dst, n1, tw, sg, scale);
      } else {
        if (first) radix4_q<true>(src, dst, n1, ss, tw, sg, scale);
        else radix4_q<false>(src, dst, n1, ss, tw, sg, scale);
      }
    }
    if (last) break;
    first = false;
    src = dst;
  }
}

// After the transform of a real row of 2n values read as n complex values z (room for n + 1
// complex values): the half spectrum X(0..n) of the row, imaginary parts of X(0), X(n) zero.
void real_forward_fixup(float* r, int64_t n, float sg, const float* ct) {
  const float a = r[0], b = r[1];
  r[0] = a + b;
  r[1] = 0.0f;
  r[2 * n] = a - b;
  r[2 * n + 1] = 0.0f;
  for (int64_t k = 1; 2 * k < n; ++k) {
    const int64_t kc = n - k;
    const float zr = r[2 * k], zi = r[2 * k + 1], cr = r[2 * kc], ci = r[2 * kc + 1];
    // E = (z(k) + conj z(kc)) / 2, O = (z(k) - conj z(kc)) / 2i, X(k) = E + w^k O,
    // X(kc) = conj(E - w^k O), w = exp(sg 2 pi i / 2n).
    const float er = 0.5f * (zr + cr), ei = 0.5f * (zi - ci);
    const float orr = 0.5f * (zi + ci), oi = -0.5f * (zr - cr);
    const float wr = ct[2 * k], wi = sg * ct[2 * k + 1];
    const float tr = wr * orr - wi * oi, ti = wr * oi + wi * orr;
    r[2 * k] = er + tr;
    r[2 * k + 1] = ei + ti;
    r[2 * kc] = er - tr;
    r[2 * kc + 1] = ti - ei;
  }
  if (n >= 2) r[n + 1] = sg * r[n + 1];  // k = n/2: X = Re z + sg i Im z
}

// Before the inverse of a half-spectrum row X(0..n): the n complex values whose transform of
// length n gives the real row read as complex pairs; the imaginary parts of X(0), X(n) are not
// used.
void real_backward_fixup(float* r, int64_t n, float sg, const float* ct) {
  const float a = r[0], b = r[2 * n];
  r[0] = a + b;
  r[1] = a - b;
  for (int64_t k = 1; 2 * k < n; ++k) {
    const int64_t kc = n - k;
    const float xr = r[2 * k], xi = r[2 * k + 1], cr = r[2 * kc], ci = r[2 * kc + 1];
    // A = X(k) + conj X(kc), B = X(k) - conj X(kc), C = w^k B;
    // Y(k) = A + i C, Y(kc) = conj(A - i C).
    const float ar = xr + cr, ai = xi - ci, br = xr - cr, bi = xi + ci;
    const float wr = ct[2 * k], wi = sg * ct[2 * k + 1];
    const float qr = wr * br - wi * bi, qi = wr * bi + wi * br;
    r[2 * k] = ar - qi;
    r[2 * k + 1] = ai + qr;
    r[2 * kc] = ar + qi;
    r[2 * kc + 1] = qr - ai;
  }
  if (n >= 2) {
    r[n] = 2.0f * r[n];
    r[n + 1] = -2.0f * sg * r[n + 1];
  }
}

float inv_sqrt(int64_t n) { return static_cast<float>(1.0 / std::sqrt(static_cast<double>(n))); }

}  // namespace

void FOUR2(float* data, const int32_t* nn, int32_t ndim, int32_t isign, int32_t iform, int32_t lpu,
           int32_t& ierr) {
  FftState& fs = rt().state<FftState>();
  ierr = 0;
  if (ndim < 1 || (isign != 1 && isign != -1) || iform < -1 || iform > 1) {
    LIB_TRACE_ERROR_RETURN("FOUR2 ", fs.label, lpu, ierr);
    return;
  }
  // Every length is tested before any data are touched. The product is refused beyond 2^40
  // values (no such array exists); the bound is tested before multiplying, so the product of
  // lengths of up to 2^30 each never leaves the int64 range.
  constexpr int64_t kMaxTotal = int64_t{1} << 40;
  int64_t ntot = 1;
  for (int32_t idim = 0; idim < ndim; ++idim) {
    const int32_t n = nn[idim];
    if (n < 1 || (n & (n - 1)) != 0) {
      fs.label = 710;
      ierr = -1;
      LIB_TRACE_ERROR_RETURN("FOUR2 ", fs.label, lpu, ierr);
      fio::Rec r;
      r.X(7).A("N(").I(idim + 1, 2).A(")  = ").I(n, 10).A(" IS NOT A POWER OF TWO");
      fio::put(GET_INSTALL_PARAM(kTerminalOutParam), r);
      return;
    }
    if (ntot > kMaxTotal / n) {
      fs.label = 720;
      ierr = -1;
      LIB_TRACE_ERROR_RETURN("FOUR2 ", fs.label, lpu, ierr);
      return;
    }
    ntot *= n;
  }
  const float sg = static_cast<float>(isign);

  if (iform == 1) {
    int64_t nprev = 1;
    for (int32_t idim = 0; idim < ndim; ++idim) {
      const int64_t n = nn[idim];
      const int64_t block = nprev * n;
      const int64_t nrem = ntot / block;
      const float scale = inv_sqrt(n);
      for (int64_t b = 0; b < nrem; ++b) cfft(data + 2 * b * block, n, nprev, sg, scale, fs);
      nprev = block;
    }
    return;
  }

  const int64_t n1 = nn[0];
  const int64_t h = n1 / 2;
  const int64_t rows = ntot / n1;
  const int64_t rowc = h + 1;  // complex values per half-spectrum row
  const int64_t nctot = rows * rowc;
  const float* ct = n1 >= 4 ? real_table(fs, n1) : nullptr;

  if (iform == 0) {
    if (n1 == 1) {
      for (int64_t r = rows - 1; r >= 0; --r) {
        data[2 * r] = data[r];
        data[2 * r + 1] = 0.0f;
      }
    } else {
      const float scale = inv_sqrt(n1);
      for (int64_t r = 0; r < rows; ++r) cfft(data + r * n1, h, 1, sg, scale, fs);
      for (int64_t r = rows - 1; r >= 0; --r) {
        float* row = data + 2 * r * rowc;
        if (r > 0) std::memmove(row, data + r * n1, sizeof(float) * n1);
        real_forward_fixup(row, h, sg, ct);
      }
    }
    int64_t nprev = rowc;
    for (int32_t idim = 1; idim < ndim; ++idim) {
      const int64_t n = nn[idim];
      const int64_t block = nprev * n;
      const int64_t nrem = nctot / block;
      const float scale = inv_sqrt(n);
      for (int64_t b = 0; b < nrem; ++b) cfft(data + 2 * b * block, n, nprev, sg, scale, fs);
      nprev = block;
    }
    return;
  }

  // iform == -1: the other dimensions first, on the half-spectrum rows, then the real rows.
  {
    int64_t nprev = rowc;
    for (int32_t idim = 1; idim < ndim; ++idim) {
      const int64_t n = nn[idim];
      const int64_t block = nprev * n;
      const int64_t nrem = nctot / block;
      const float scale = inv_sqrt(n);
      for (int64_t b = 0; b < nrem; ++b) cfft(data + 2 * b * block, n, nprev, sg, scale, fs);
      nprev = block;
    }
  }
  if (n1 == 1) {
    for (int64_t r = 0; r < rows; ++r) data[r] = data[2 * r];
    return;
  }
  const float scale = inv_sqrt(n1);
  for (int64_t r = 0; r < rows; ++r) {
    float* row = data + 2 * r * rowc;
    real_backward_fixup(row, h, sg, ct);
    if (r > 0) std::memmove(data + r * n1, row, sizeof(float) * n1);
    cfft(data + r * n1, h, 1, sg, scale, fs);
  }
}

}  // namespace vork
