// One evaluation of the time-domain wave loads against a bare loop of the same arithmetic:
// WTDRES with the cosine-series defaults (2000 wind-sea frequencies in 10 directions, 400 swell
// frequencies, 3 bodies with the six first-order force channels) and WTDVIS with a component
// list of the size the default patches keep. The bare loops ("bare-sums") do what every
// evaluation must do for the same result, in plain direct code: the complex advance, the shift
// to each body, the transfer functions interpolated at the directions relative to the body
// (linear in direction and frequency, rescaled to the interpolated modulus; the frequency
// intervals found once, as they are fixed for a run) and the products; their results are
// checked against those of WTDRES and WTDVIS before they are timed. The "products-only" loops
// take the transfer functions as already interpolated at every component, a floor that no
// evaluation of a moving body can reach; they form only the real part of each product (the
// part a force takes), as the phasor loop does. The "phasor" loop is the floor of any method that
// advances its components from step to step: each body's shifted amplitudes carried on by one
// complex product per component and evaluation (taken afresh every 512 evaluations) and summed
// with the same interpolated transfer functions, checked against WTDRES before it is timed. An
// evaluation that allocates makes its side fail.
//
// Ends with RATIO wtdres/bare-sums, wtdvis/bare-sums, wtdres/products-only, wtdres/phasor
// (target 3) and wtdvis/products-only, each by the CPU time of the two sides.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/bench_ratio.h"
#include "core/wave_number.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "programs/ruvota/waves/time_domain_waves.h"

// Every allocation of the program is counted, so that an evaluation that allocates fails.
namespace {
long g_allocations = 0;
}  // namespace
__attribute__((noinline)) void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vork {
namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;
constexpr int32_t kNresp = 35, kNik = 150, kRows = 4, kBodies = 3;
constexpr int32_t kNwt1 = 2000, kNwt2 = 400, kDirs1 = 10, kDirs2 = 1, kComponents = 3000;
constexpr float kG = 9.81f, kDepth = 300.0f;

// The sea, the bodies and their tables as the run preparation lays them out.
struct Run {
  std::vector<double> mem = std::vector<double>(200000, 0.0);
  std::vector<int32_t> ipdms = std::vector<int32_t>(900, 0);
  int64_t next = 1;
  std::vector<int32_t> ikey = std::vector<int32_t>(300, 0), irw = std::vector<int32_t>(14, 0);
  std::vector<int32_t> body = std::vector<int32_t>(kNik * kBodies, 0);
  std::vector<int32_t> sim = std::vector<int32_t>(kSimIntWords, 0);
  std::vector<int32_t> calc = std::vector<int32_t>(kCalcIntWords, 0);
  std::vector<int32_t> kinds = std::vector<int32_t>(kNresp * (kBodies + 1), 0);
  std::vector<int32_t> methods = std::vector<int32_t>(2 * kNresp * (kBodies + 1), 0);
  std::vector<int32_t> stored = std::vector<int32_t>(2 * kNresp * (kBodies + 1), 0);
  std::vector<int32_t> codes;
  std::vector<double> states = std::vector<double>(12 * kBodies, 0.0);
  std::vector<float> a32, dirs1, dirs2, f767 = std::vector<float>(6, 0.0f), cos1, cos2, local1,
                          local2, step1, step2, k1, k2, bb, tdir, tfreq;
  float constants[20] = {kG, 0, 0, kDepth};
  // The component list of the visualisation method.
  std::vector<float> w, kx, ky, pdirs, amp0, plocal, pstep, rel;
  size_t htab = 0;  // where the table of channel 1 starts in a32 (from 0)

  template <class T>
  T* define(int32_t n, int64_t nel) {
    const int32_t nwpe = sizeof(T) / 4;
    if ((next - 1) % 2 != 0) ++next;
    ipdms[n - 1] = static_cast<int32_t>((next - 1) / nwpe + 1);
    T* p = reinterpret_cast<T*>(reinterpret_cast<int32_t*>(mem.data()) + (next - 1));
    next += std::max<int64_t>(nel, 1) * nwpe;
    return p;
  }
  Run() {
    ikey[kNbdy - 1] = kBodies;
    ikey[kNikbdy - 1] = kNik;
    ikey[kIirw - 1] = 1;
    irw[13 - 1] = kDirs1;
    irw[14 - 1] = kDirs2;
    sim[kNwstd1 - 1] = kNwt1;
    sim[kNwstd2 - 1] = kNwt2;
    sim[kNca - 1] = kComponents;
    calc[kBlockSteps - 1] = kRows;
    for (int j = 0; j < kDirs1; ++j) dirs1.push_back(0.8f + 0.1f * j);
    for (int j = 0; j < kDirs1; ++j) dirs1.push_back(std::sin(dirs1[j]));
    for (int j = 0; j < kDirs1; ++j) dirs1.push_back(std::cos(dirs1[j]));
    dirs2 = {2.5f, std::sin(2.5f), std::cos(2.5f)};
    f767 = {(1.6f - 0.3f) / (kNwt1 - 1), 0.3f, 1.6f, 0.35f, 0.8f, (0.8f - 0.35f) / (kNwt2 - 1)};
    for (int i = 0; i < kNwt1; ++i) k1.push_back(WAVNUM(3.1415927f, f767[1] + i * f767[0], kG, kDepth, 6));
    for (int i = 0; i < kNwt2; ++i) k2.push_back(WAVNUM(3.1415927f, f767[3] + i * f767[5], kG, kDepth, 6));
    for (int i = 0; i < kNwt1 * kDirs1; ++i) {
      cos1.push_back(0.01f * std::cos(0.37f * i));
      cos1.push_back(0.01f * std::sin(0.71f * i));
    }
    for (int i = 0; i < kNwt2 * kDirs2; ++i) {
      cos2.push_back(0.02f * std::cos(0.3f * i));
      cos2.push_back(0.02f * std::sin(0.5f * i));
    }
    local1 = step1 = cos1;
    local2 = step2 = cos2;
    // Force transfer functions every 10 degrees over a turn and at 50 frequencies.
    for (int i = 0; i <= 36; ++i) tdir.push_back(i * 0.17453293f);
    for (int c = 0; c < 50; ++c) tfreq.push_back(0.1f + 0.06f * c);
    a32 = tfreq;
    a32.insert(a32.end(), tdir.begin(), tdir.end());
    const int32_t first = static_cast<int32_t>(a32.size()) + 1;
    htab = a32.size();
    for (int d = 0; d < 6; ++d) {
      for (int c = 0; c < 50; ++c) {
        for (int i = 0; i <= 36; ++i) {
          a32.push_back(1.0f + 0.1f * d + std::cos(0.2f * i + 0.05f * c));
          a32.push_back(0.3f * std::sin(0.1f * c - 0.3f * i));
        }
      }
    }
    for (int32_t k = 1; k <= kBodies; ++k) {
      int32_t* r = body.data() + (k - 1) * kNik;
      r[34 - 1] = 37;
      r[35 - 1] = 50;
      r[36 - 1] = 1;
      for (int d = 0; d < 6; ++d) r[37 - 1 + d] = first + d * 2 * 37 * 50;
      ChannelKindTable<int32_t>(kinds.data(), kNresp).kind(12, k) = kResultChannel;
      StoredChannelTable<int32_t> st(stored.data(), kNresp);
      st.count(12, k) = 6;
      st.first(12, k) = static_cast<int32_t>(codes.size()) + 1;
      for (int d = 1; d <= 6; ++d) codes.push_back(d);
      states[12 * (k - 1) + 0] = 30.0 * k;
      states[12 * (k - 1) + 1] = -20.0 * k;
      states[12 * (k - 1) + 5] = 0.2 * k;
    }
    bb.assign(codes.size() * kRows, 0.0f);
    define<int32_t>(88, 1);
    define<float>(89, 1);
    define<double>(667, 6 * kBodies);
    define<float>(768, 8);
    define<float>(769, 8);
    float* kk = define<float>(784, kComponents);
    for (int m = 0; m < kComponents; ++m) {
      w.push_back(0.3f + 1.3f * m / kComponents);
      kk[m] = w[m] * w[m] / kG;
      const float th = 0.5f + 0.001f * m;
      kx.push_back(kk[m] * std::cos(th));
      ky.push_back(kk[m] * std::sin(th));
      pdirs.push_back(th);
      amp0.push_back(0.01f * std::cos(0.3f * m));
      amp0.push_back(0.01f * std::sin(0.7f * m));
    }
    for (int m = 0; m < kComponents; ++m) pdirs.push_back(std::cos(pdirs[m]));
    for (int m = 0; m < kComponents; ++m) pdirs.push_back(std::sin(pdirs[m]));
    plocal = pstep = amp0;
    rel.assign(kComponents, 0.0f);
  }
  float* rwa() { return reinterpret_cast<float*>(mem.data()); }
  int32_t wtdres(double t) {
    int32_t ierr = 0;
    const float none[1] = {0.0f};
    WTDRES(reinterpret_cast<int32_t*>(mem.data()), rwa(), rwa(), ipdms.data(), ikey.data(),
           constants, 1, t, kNik, body.data(), irw.data(), nullptr, nullptr, sim.data(),
           calc.data(), kNresp, methods.data(), kinds.data(), stored.data(), codes.data(),
           states.data(), a32.data(), none, none, nullptr, none, none, dirs1.data(), dirs2.data(),
           f767.data(), cos1.data(), cos2.data(), local1.data(), local2.data(), nullptr, nullptr,
           nullptr, step1.data(), step2.data(), k1.data(), k2.data(), nullptr, bb.data(), 6, ierr);
    return ierr;
  }
  int32_t wtdvis(double t) {
    int32_t ierr = 0;
    const float none[1] = {0.0f};
    WTDVIS(reinterpret_cast<int32_t*>(mem.data()), rwa(), rwa(), mem.data(), ipdms.data(),
           ikey.data(), constants, 1, t, kNik, 1, body.data(), nullptr, sim.data(), calc.data(),
           kNresp, methods.data(), kinds.data(), stored.data(), codes.data(), states.data(),
           a32.data(), none, none, nullptr, none, none, none, none, kx.data(), ky.data(),
           pdirs.data(), amp0.data(), plocal.data(), pstep.data(), rel.data(), w.data(), nullptr,
           nullptr, nullptr, bb.data(), 6, ierr);
    return ierr;
  }
};

Run& run() {
  static Run r;
  return r;
}

// The products-only arithmetic: advance, shift to each body and sum the real parts of the
// products with transfer functions already interpolated at every component (one table per
// channel).
struct Bare {
  std::vector<cf> h1, h2;  // per channel: NDIR x NW values
  std::vector<cf> step, local;
  Bare(int32_t n1, int32_t n2) : h1(6 * size_t(n1)), h2(6 * size_t(n2)), step(n1 + n2), local(n1 + n2) {
    for (size_t i = 0; i < h1.size(); ++i) h1[i] = cf(1.0f + std::cos(0.001f * i), 0.1f);
    for (size_t i = 0; i < h2.size(); ++i) h2[i] = cf(1.0f, std::sin(0.01f * i));
  }
};

void sea_sums(const float* x0, int32_t nw, int32_t nd, const float* w, float w1, float dw,
              const float* dirs, const float* k, const cf* h, double t, const Run& r, cf* step,
              cf* local, float* out) {
  for (int32_t i = 0; i < nw; ++i) {
    const double wi = w ? w[i] : w1 + i * dw;
    const cd e(std::cos(wi * t), std::sin(wi * t));
    for (int32_t j = 0; j < nd; ++j) {
      const size_t p = size_t(i) * nd + j;
      step[p] = cf(cd(x0[2 * p], x0[2 * p + 1]) * e);
    }
  }
  for (int32_t b = 0; b < kBodies; ++b) {
    const double x = r.states[12 * b], y = r.states[12 * b + 1];
    for (int32_t i = 0; i < nw; ++i) {
      for (int32_t j = 0; j < nd; ++j) {
        const size_t p = size_t(i) * nd + j;
        const double c = dirs ? dirs[2 * nd + j] : 1.0, s = dirs ? dirs[nd + j] : 0.0;
        const double ph = k[i] * (x * c + y * s);
        local[p] = cf(cd(step[p]) * cd(std::cos(ph), -std::sin(ph)));
      }
    }
    for (int32_t ch = 0; ch < 6; ++ch) {
      double s = 0.0;
      const cf* hc = h + size_t(ch) * nw * nd;
      for (size_t p = 0; p < size_t(nw) * nd; ++p)
        s += double(hc[p].real()) * local[p].real() - double(hc[p].imag()) * local[p].imag();
      out[6 * b + ch] += static_cast<float>(s);
    }
  }
}

// ---- The bare loops with the interpolation written directly --------------------------------

constexpr int32_t kTdir = 37, kTfreq = 50;

inline float modulus(cf v) { return std::sqrt(v.real() * v.real() + v.imag() * v.imag()); }

// A table value with its modulus.
struct Value {
  cf v;
  float m;
};

// Linear between two table values at weight u of the second, rescaled to the linearly
// interpolated modulus.
inline Value between(const Value& a, const Value& b, float u) {
  const float re = a.v.real() + (b.v.real() - a.v.real()) * u;
  const float im = a.v.imag() + (b.v.imag() - a.v.imag()) * u;
  const float m = a.m + (b.m - a.m) * u;
  const float len = std::sqrt(re * re + im * im);
  if (!(len > 0.0f)) return {cf(re, im), 0.0f};
  const float f = std::fabs(m / len);
  return {cf(re * f, im * f), std::fabs(m)};
}

// Interval (from 0) of x in the ascending table xs(0..n-1), the end intervals extended.
int32_t interval_of(const float* xs, int32_t n, float x) {
  int32_t i = 0;
  while (i < n - 2 && xs[i + 1] <= x) ++i;
  return i;
}

// The six tables with the moduli of their values, fixed for the run.
std::vector<Value> tables_of(const Run& r) {
  std::vector<Value> t;
  const cf* h = reinterpret_cast<const cf*>(r.a32.data() + r.htab);
  for (size_t e = 0; e < size_t(6) * kTdir * kTfreq; ++e) t.push_back({h[e], modulus(h[e])});
  return t;
}

// The bodies' yaw as the evaluations take it, and a direction relative to it in 0 .. 2 pi.
float relative(float dir, float psi) {
  float b = std::fmod(dir - psi, 6.2831855f);
  return b < 0.0f ? b + 6.2831855f : b;
}

// Frequency intervals of a sea's frequencies, fixed for the run.
struct Intervals {
  std::vector<int32_t> col;
  std::vector<float> u;
  Intervals(const std::vector<float>& tf, int32_t n, float w1, float dw, const float* w) {
    for (int32_t i = 0; i < n; ++i) {
      const float wi = w ? w[i] : w1 + static_cast<float>(i) * dw;
      const int32_t c = interval_of(tf.data(), kTfreq, wi);
      col.push_back(c);
      u.push_back((wi - tf[c]) / (tf[c + 1] - tf[c]));
    }
  }
};

// WTDRES directly: per body the amplitudes shifted to it, per channel each table column
// interpolated at the relative directions, then at each frequency between its two columns.
struct DirectGrid {
  const Run& r;
  Intervals f1, f2;
  std::vector<Value> tables, cols;
  std::vector<cf> step, local;
  DirectGrid(const Run& run)
      : r(run), f1(run.tfreq, kNwt1, run.f767[1], run.f767[0], nullptr),
        f2(run.tfreq, kNwt2, run.f767[3], run.f767[5], nullptr), tables(tables_of(run)),
        cols(kTfreq * kDirs1), step(kNwt1 * kDirs1 + kNwt2 * kDirs2), local(step.size()) {}

  double sea(const Value* h, const cf* loc, const float* dirs, int32_t nw, int32_t nd,
             const Intervals& fi, float psi) {
    const int32_t c0 = fi.col.front(), c1 = fi.col.back() + 1;
    for (int32_t j = 0; j < nd; ++j) {
      const float b = relative(dirs[j], psi);
      const int32_t k = interval_of(r.tdir.data(), kTdir, b);
      const float u = (b - r.tdir[k]) / (r.tdir[k + 1] - r.tdir[k]);
      for (int32_t c = c0; c <= c1; ++c) {
        cols[size_t(c) * nd + j] = between(h[size_t(c) * kTdir + k], h[size_t(c) * kTdir + k + 1], u);
      }
    }
    double s = 0.0;
    for (int32_t i = 0; i < nw; ++i) {
      const int32_t c = fi.col[i];
      for (int32_t j = 0; j < nd; ++j) {
        const cf hv = between(cols[size_t(c) * nd + j], cols[size_t(c + 1) * nd + j], fi.u[i]).v;
        s += (cd(hv) * cd(loc[size_t(i) * nd + j])).real();
      }
    }
    return s;
  }

  void eval(double t, float* out) {
    const size_t n1 = size_t(kNwt1) * kDirs1;
    auto advance = [&](const float* x0, int32_t nw, int32_t nd, float w1, float dw, cf* st) {
      for (int32_t i = 0; i < nw; ++i) {
        const double wi = w1 + static_cast<float>(i) * dw;
        const cd e(std::cos(wi * t), std::sin(wi * t));
        for (int32_t j = 0; j < nd; ++j) {
          const size_t p = size_t(i) * nd + j;
          st[p] = cf(cd(x0[2 * p], x0[2 * p + 1]) * e);
        }
      }
    };
    advance(r.cos1.data(), kNwt1, kDirs1, r.f767[1], r.f767[0], step.data());
    advance(r.cos2.data(), kNwt2, kDirs2, r.f767[3], r.f767[5], step.data() + n1);
    for (int32_t b = 0; b < kBodies; ++b) {
      const double x = r.states[12 * b], y = r.states[12 * b + 1];
      const float psi = static_cast<float>(r.states[12 * b + 5]);
      auto shift = [&](int32_t nw, int32_t nd, const float* dirs, const float* k, size_t at) {
        for (int32_t j = 0; j < nd; ++j) {
          const double p = static_cast<float>(x) * dirs[2 * nd + j] + static_cast<float>(y) * dirs[nd + j];
          for (int32_t i = 0; i < nw; ++i) {
            const double ph = k[i] * p;
            const size_t q = at + size_t(i) * nd + j;
            local[q] = cf(cd(step[q]) * cd(std::cos(ph), -std::sin(ph)));
          }
        }
      };
      shift(kNwt1, kDirs1, r.dirs1.data(), r.k1.data(), 0);
      shift(kNwt2, kDirs2, r.dirs2.data(), r.k2.data(), n1);
      for (int32_t ch = 0; ch < 6; ++ch) {
        const Value* h = tables.data() + size_t(ch) * kTdir * kTfreq;
        const double s = sea(h, local.data(), r.dirs1.data(), kNwt1, kDirs1, f1, psi) +
                         sea(h, local.data() + n1, r.dirs2.data(), kNwt2, kDirs2, f2, psi);
        out[6 * b + ch] = static_cast<float>(s);
      }
    }
  }
};

// WTDVIS directly: per body the components shifted to it, per channel each component's table
// value in direction on its two frequency columns, then in frequency.
struct DirectList {
  const Run& r;
  Intervals fi;
  std::vector<Value> tables;
  std::vector<cf> step, local;
  std::vector<int32_t> kd;
  std::vector<float> ud;
  DirectList(const Run& run)
      : r(run), fi(run.tfreq, kComponents, 0.0f, 0.0f, run.w.data()), tables(tables_of(run)),
        step(kComponents), local(kComponents), kd(kComponents), ud(kComponents) {}

  void eval(double t, float* out) {
    for (int32_t m = 0; m < kComponents; ++m) {
      const cd e(std::cos(r.w[m] * t), std::sin(r.w[m] * t));
      step[m] = cf(cd(r.amp0[2 * m], r.amp0[2 * m + 1]) * e);
    }
    for (int32_t b = 0; b < kBodies; ++b) {
      const double x = static_cast<float>(r.states[12 * b]), y = static_cast<float>(r.states[12 * b + 1]);
      const float psi = static_cast<float>(r.states[12 * b + 5]);
      for (int32_t m = 0; m < kComponents; ++m) {
        const double ph = x * r.kx[m] + y * r.ky[m];
        local[m] = cf(cd(step[m]) * cd(std::cos(ph), -std::sin(ph)));
        const float beta = relative(r.pdirs[m], psi);
        kd[m] = interval_of(r.tdir.data(), kTdir, beta);
        ud[m] = (beta - r.tdir[kd[m]]) / (r.tdir[kd[m] + 1] - r.tdir[kd[m]]);
      }
      for (int32_t ch = 0; ch < 6; ++ch) {
        const Value* h = tables.data() + size_t(ch) * kTdir * kTfreq;
        double s = 0.0;
        for (int32_t m = 0; m < kComponents; ++m) {
          const Value* a = h + size_t(fi.col[m]) * kTdir + kd[m];
          const Value* c = a + kTdir;
          const cf hv = between(between(a[0], a[1], ud[m]), between(c[0], c[1], ud[m]), fi.u[m]).v;
          s += (cd(hv) * cd(local[m])).real();
        }
        out[6 * b + ch] = static_cast<float>(s);
      }
    }
  }
};

// WTDRES by phasor recurrence, the floor of any per-step method: each body's components shifted
// to it once, then advanced from evaluation to evaluation by one complex product with the
// frequency's phasor exp(i w dt), and summed with the same transfer functions as DirectGrid
// interpolates them (the bodies neither move nor turn here, so their values at every component
// are found once). The amplitudes are taken afresh from the direct sums every kReanchor
// evaluations, so that the recurrence's rounding does not grow over a long run.
struct Phasor {
  static constexpr int32_t kReanchor = 512;
  const Run& r;
  double dt;
  std::vector<cd> turn;   // exp(i w dt) per component
  std::vector<cd> local;  // per body and component: the amplitude at the body
  std::vector<cd> h;      // per body, channel and component: the transfer function
  int32_t since = 0;
  double t = 0.0;
  size_t n = 0;

  Phasor(const Run& run, double step) : r(run), dt(step) {
    const size_t n1 = size_t(kNwt1) * kDirs1;
    n = n1 + size_t(kNwt2) * kDirs2;
    DirectGrid g(run);
    auto each = [&](auto&& f) {
      for (int32_t s = 0; s < 2; ++s) {
        const int32_t nw = s == 0 ? kNwt1 : kNwt2, nd = s == 0 ? kDirs1 : kDirs2;
        const float w1 = s == 0 ? r.f767[1] : r.f767[3], dw = s == 0 ? r.f767[0] : r.f767[5];
        for (int32_t i = 0; i < nw; ++i)
          for (int32_t j = 0; j < nd; ++j)
            f(s, i, j, (s == 0 ? 0 : n1) + size_t(i) * nd + j, double(w1 + static_cast<float>(i) * dw));
      }
    };
    turn.resize(n);
    each([&](int32_t, int32_t, int32_t, size_t p, double w) { turn[p] = cd(std::cos(w * dt), std::sin(w * dt)); });
    // The transfer functions at every component, as DirectGrid's sums take them.
    h.resize(size_t(kBodies) * 6 * n);
    for (int32_t b = 0; b < kBodies; ++b) {
      const float psi = static_cast<float>(r.states[12 * b + 5]);
      for (int32_t ch = 0; ch < 6; ++ch) {
        const Value* tab = g.tables.data() + size_t(ch) * kTdir * kTfreq;
        for (int32_t s = 0; s < 2; ++s) {
          const int32_t nw = s == 0 ? kNwt1 : kNwt2, nd = s == 0 ? kDirs1 : kDirs2;
          const float* dirs = s == 0 ? r.dirs1.data() : r.dirs2.data();
          const Intervals& fi = s == 0 ? g.f1 : g.f2;
          for (int32_t j = 0; j < nd; ++j) {
            const float beta = relative(dirs[j], psi);
            const int32_t k = interval_of(r.tdir.data(), kTdir, beta);
            const float u = (beta - r.tdir[k]) / (r.tdir[k + 1] - r.tdir[k]);
            for (int32_t i = 0; i < nw; ++i) {
              const int32_t c = fi.col[i];
              const Value a = between(tab[size_t(c) * kTdir + k], tab[size_t(c) * kTdir + k + 1], u);
              const Value e = between(tab[size_t(c + 1) * kTdir + k], tab[size_t(c + 1) * kTdir + k + 1], u);
              h[(size_t(b) * 6 + ch) * n + (s == 0 ? 0 : n1) + size_t(i) * nd + j] = cd(between(a, e, fi.u[i]).v);
            }
          }
        }
      }
    }
    local.resize(size_t(kBodies) * n);
    anchor(0.0);
  }
  // The amplitudes at the bodies at time t0 from the direct sums.
  void anchor(double t0) {
    t = t0;
    since = 0;
    const size_t n1 = size_t(kNwt1) * kDirs1;
    for (int32_t b = 0; b < kBodies; ++b) {
      const double x = static_cast<float>(r.states[12 * b]), y = static_cast<float>(r.states[12 * b + 1]);
      for (int32_t s = 0; s < 2; ++s) {
        const int32_t nw = s == 0 ? kNwt1 : kNwt2, nd = s == 0 ? kDirs1 : kDirs2;
        const float w1 = s == 0 ? r.f767[1] : r.f767[3], dw = s == 0 ? r.f767[0] : r.f767[5];
        const float* x0 = s == 0 ? r.cos1.data() : r.cos2.data();
        const float* dirs = s == 0 ? r.dirs1.data() : r.dirs2.data();
        const float* k = s == 0 ? r.k1.data() : r.k2.data();
        for (int32_t i = 0; i < nw; ++i) {
          const double wi = w1 + static_cast<float>(i) * dw;
          for (int32_t j = 0; j < nd; ++j) {
            const size_t p = size_t(i) * nd + j;
            const double ph = k[i] * double(static_cast<float>(x) * dirs[2 * nd + j] +
                                            static_cast<float>(y) * dirs[nd + j]);
            local[size_t(b) * n + (s == 0 ? 0 : n1) + p] =
                cd(cf(cd(x0[2 * p], x0[2 * p + 1]) * cd(std::cos(wi * t0), std::sin(wi * t0)))) *
                cd(std::cos(ph), -std::sin(ph));
          }
        }
      }
    }
  }
  // The evaluation at the next time, dt after the last.
  // Kept out of line so that a profile counts its instructions apart.
  __attribute__((noinline)) void next(float* out) {
    if (++since == kReanchor) {
      anchor(t + dt);
    } else {
      t += dt;
      for (int32_t b = 0; b < kBodies; ++b) {
        cd* l = local.data() + size_t(b) * n;
        for (size_t p = 0; p < n; ++p) l[p] *= turn[p];
      }
    }
    for (int32_t b = 0; b < kBodies; ++b) {
      const cd* l = local.data() + size_t(b) * n;
      for (int32_t ch = 0; ch < 6; ++ch) {
        const cd* hc = h.data() + (size_t(b) * 6 + ch) * n;
        double s = 0.0;
        for (size_t p = 0; p < n; ++p) s += hc[p].real() * l[p].real() - hc[p].imag() * l[p].imag();
        out[6 * b + ch] = static_cast<float>(s);
      }
    }
  }
};

// Whether the bare results agree with the stored first-order forces of the evaluation at t.
bool agrees(const Run& r, const float* out) {
  double big = 0.0, err = 0.0;
  for (int32_t b = 0; b < kBodies; ++b) {
    for (int32_t ch = 0; ch < 6; ++ch) {
      const double v = r.bb[size_t(6 * b + ch) * kRows];
      big = std::max(big, std::fabs(v));
      err = std::max(err, std::fabs(v - out[6 * b + ch]));
    }
  }
  return big > 0.0 && err <= 1.0e-4 * big;
}

// One evaluation after another at times 0.5 apart; an evaluation that fails or allocates
// makes the side fail.
void time_evaluation(benchmark::State& state, int32_t (Run::*eval)(double), const char* failed,
                     const char* allocated) {
  Run& r = run();
  double t = 0.0;
  (r.*eval)(t);  // the first evaluation of the run sizes the scratch
  const long before = g_allocations;
  for (auto _ : state) {
    if ((r.*eval)(t) < 0) {
      state.SkipWithError(failed);
      break;
    }
    t += 0.5;
    benchmark::DoNotOptimize(r.bb.data());
  }
  if (g_allocations != before) state.SkipWithError(allocated);
}

// A bare loop, timed once its results agree with those of the evaluation it stands for.
template <class Direct>
void time_direct(benchmark::State& state, int32_t (Run::*eval)(double), const char* differ) {
  Run& r = run();
  Direct d(r);
  float out[6 * kBodies] = {};
  d.eval(1.5, out);
  if ((r.*eval)(1.5) < 0 || !agrees(r, out)) {
    state.SkipWithError(differ);
    return;
  }
  double t = 0.0;
  for (auto _ : state) {
    d.eval(t, out);
    t += 0.5;
    benchmark::DoNotOptimize(out);
  }
}

void BM_Wtdres(benchmark::State& state) {
  time_evaluation(state, &Run::wtdres, "WTDRES failed", "WTDRES allocated in an evaluation");
}
BENCHMARK(BM_Wtdres)->Unit(benchmark::kMillisecond);

void BM_WtdresBare(benchmark::State& state) {
  time_direct<DirectGrid>(state, &Run::wtdres, "the bare sums differ from those of WTDRES");
}
BENCHMARK(BM_WtdresBare)->Unit(benchmark::kMillisecond);

void BM_WtdresProducts(benchmark::State& state) {
  Run& r = run();
  Bare b(kNwt1 * kDirs1, kNwt2 * kDirs2);
  float out[6 * kBodies] = {};
  double t = 0.0;
  for (auto _ : state) {
    sea_sums(r.cos1.data(), kNwt1, kDirs1, nullptr, r.f767[1], r.f767[0], r.dirs1.data(),
             r.k1.data(), b.h1.data(), t, r, b.step.data(), b.local.data(), out);
    sea_sums(r.cos2.data(), kNwt2, kDirs2, nullptr, r.f767[3], r.f767[5], r.dirs2.data(),
             r.k2.data(), b.h2.data(), t, r, b.step.data() + kNwt1 * kDirs1,
             b.local.data() + kNwt1 * kDirs1, out);
    t += 0.5;
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_WtdresProducts)->Unit(benchmark::kMillisecond);

// The phasor loop, timed once its results agree with those of WTDRES three evaluations on.
void BM_WtdresPhasor(benchmark::State& state) {
  Run& r = run();
  Phasor p(r, 0.5);
  float out[6 * kBodies] = {};
  for (int32_t e = 0; e < 3; ++e) p.next(out);
  if (r.wtdres(1.5) < 0 || !agrees(r, out)) return state.SkipWithError("the phasor sums differ from those of WTDRES");
  for (auto _ : state) {
    p.next(out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_WtdresPhasor)->Unit(benchmark::kMillisecond);

void BM_Wtdvis(benchmark::State& state) {
  time_evaluation(state, &Run::wtdvis, "WTDVIS failed", "WTDVIS allocated in an evaluation");
}
BENCHMARK(BM_Wtdvis)->Unit(benchmark::kMillisecond);

void BM_WtdvisBare(benchmark::State& state) {
  time_direct<DirectList>(state, &Run::wtdvis, "the bare sums differ from those of WTDVIS");
}
BENCHMARK(BM_WtdvisBare)->Unit(benchmark::kMillisecond);

void BM_WtdvisProducts(benchmark::State& state) {
  Run& r = run();
  Bare b(kComponents, 0);
  float out[6 * kBodies] = {};
  double t = 0.0;
  // One component per "frequency" and one "direction": the shift by the wave-number vector.
  for (auto _ : state) {
    for (int32_t m = 0; m < kComponents; ++m) {
      const cd e(std::cos(r.w[m] * t), std::sin(r.w[m] * t));
      b.step[m] = cf(cd(r.amp0[2 * m], r.amp0[2 * m + 1]) * e);
    }
    for (int32_t k = 0; k < kBodies; ++k) {
      const double x = r.states[12 * k], y = r.states[12 * k + 1];
      for (int32_t m = 0; m < kComponents; ++m) {
        const double ph = x * r.kx[m] + y * r.ky[m];
        b.local[m] = cf(cd(b.step[m]) * cd(std::cos(ph), -std::sin(ph)));
      }
      for (int32_t ch = 0; ch < 6; ++ch) {
        double s = 0.0;
        const cf* hc = b.h1.data() + size_t(ch) * kComponents;
        for (int32_t m = 0; m < kComponents; ++m)
          s += double(hc[m].real()) * b.local[m].real() - double(hc[m].imag()) * b.local[m].imag();
        out[6 * k + ch] += static_cast<float>(s);
      }
    }
    t += 0.5;
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_WtdvisProducts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vork

int main(int argc, char** argv) {
  return vork::bench::run_with_ratios(
      argc, argv,
      {vork::bench::Ratio{"BM_Wtdres", "BM_WtdresBare", "wtdres/bare-sums", 1.5, 1.0, true},
       vork::bench::Ratio{"BM_Wtdvis", "BM_WtdvisBare", "wtdvis/bare-sums", 1.5, 1.0, true},
       vork::bench::Ratio{"BM_Wtdres", "BM_WtdresProducts", "wtdres/products-only", 1.5, 1.0, true},
       vork::bench::Ratio{"BM_Wtdres", "BM_WtdresPhasor", "wtdres/phasor", 3, 1.0, true},
       vork::bench::Ratio{"BM_Wtdvis", "BM_WtdvisProducts", "wtdvis/products-only", 1.5, 1.0,
                          true}});
}
