// Wave elevation and particle kinematics of linear wave theory at one point, per evaluation
// time: from the cosine-series seas (or the regular waves) with WTDEVA, from the component list
// of the visualisation method with WVIEVA. Each requested channel's value is the real part of
// its component summed over the frequencies, accumulated in double precision.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/trace.h"
#include "frame/simulation_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/waves/phase_sincos.h"
#include "programs/ruvota/waves/time_domain_waves.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

using cd = std::complex<double>;

// Above this z [L] a point is taken at the mean free surface, with the depth factors there
// (1 in deep water, cosh(k h) / sinh(k h) horizontally in finite depth).
constexpr float kSurfaceLevel = 0.001f;
// Particle motion vanishes where -k z reaches this decay exponent.
constexpr float kDecayLimit = 15.0f;
// A point deeper than this fraction of the depth below the surface is refused.
constexpr float kBelowFloorLimit = 1.05f;

// What one channel receives: direction 0 (the sum over all directions of both seas) or n, and
// component 0 (elevation) or 1..6 (u, v, w, then the three accelerations); comp -1 nothing.
struct ChannelTarget {
  int32_t dir = 0;
  int32_t comp = -1;
};

struct PointScratch {
  std::vector<ChannelTarget> targets;  // elevation channels, then particle-motion channels
  std::vector<double> sums;
};

// The targets of the requested channels; `all_components` when the first particle-motion code
// is a distributed-element code (>= 10001): channel p gets component p of the sum.
void plan_channels(PointScratch& s, int32_t nchel, int32_t nchva, const int32_t* el_codes,
                   const int32_t* va_codes, bool el_on, bool va_on, bool list_only) {
  const int32_t n = nchel + nchva;
  if (static_cast<int32_t>(s.targets.size()) < n) {
    s.targets.resize(n);
    s.sums.resize(n);
  }
  const bool all_components = nchva >= 1 && va_codes[0] >= 10001;
  for (int32_t c = 0; c < nchel; ++c) {
    ChannelTarget t;
    if (el_on) {
      if (all_components && c == 0) {
        t = {0, 0};
      } else if (el_codes[c] == 0) {
        t = {0, 0};
      } else if (el_codes[c] >= 1 && !list_only) {
        t = {el_codes[c], 0};
      }
    }
    s.targets[c] = t;
  }
  for (int32_t c = 0; c < nchva; ++c) {
    ChannelTarget t;
    if (va_on) {
      if (all_components) {
        if (c < 6) t = {0, c + 1};
      } else {
        const int32_t dir = va_codes[c] / 10, comp = va_codes[c] % 10;
        if (comp >= 1 && comp <= 6 && dir >= 0 && (dir == 0 || !list_only)) t = {dir, comp};
      }
    }
    s.targets[nchel + c] = t;
  }
  for (int32_t c = 0; c < n; ++c) s.sums[c] = 0.0;
}


// The seven values (elevation, u, v, w, three accelerations) of one component of elevation
// zeta, frequency w, direction (cos, sin) and depth factors a, b.
void component_values(cd zeta, double w, double cb, double sb, double a, double b, bool motion,
                      cd* v) {
  v[0] = zeta;
  if (!motion) return;
  const cd iw(0.0, w);
  v[1] = w * a * cb * zeta;
  v[2] = w * a * sb * zeta;
  v[3] = iw * b * zeta;
  v[4] = iw * v[1];
  v[5] = iw * v[2];
  v[6] = -w * w * b * zeta;
}

// Channels of direction `dir` take the real parts of their components.
void add_direction(PointScratch& s, int32_t n, int32_t dir, const cd* v) {
  for (int32_t c = 0; c < n; ++c) {
    const ChannelTarget& t = s.targets[c];
    if (t.comp >= 0 && t.dir == dir) s.sums[c] += v[t.comp].real();
  }
}

void finish_outputs(const PointScratch& s, int32_t nchel, int32_t nchva, bool el_on, bool va_on,
                    float* el_out, float* va_out) {
  if (el_on) {
    for (int32_t c = 0; c < nchel; ++c) el_out[c] = static_cast<float>(s.sums[c]);
  }
  if (va_on) {
    for (int32_t c = 0; c < nchva; ++c) va_out[c] = static_cast<float>(s.sums[nchel + c]);
  }
}

void message_lines(int32_t lpu, const fio::Rec& first, const char* second_after_blank) {
  fio::blank(lpu);
  fio::put(lpu, first);
  if (second_after_blank != nullptr) {
    fio::blank(lpu);
    fio::put(lpu, second_after_blank);
  }
}

// The checks shared by both routines, in their order; false when the routine ends. They run at
// every evaluation: a message record is only built once a check fails.
bool point_checks(FCStr name, float depth, float z, bool surface, int32_t nchel,
                  int32_t nchva, int32_t lpu, int32_t& ierr) {
  if (nchel < 1 && nchva < 1) {
    fio::Rec r;
    r.X(7).A("*** WARNING ***: NCHEL = ").I(nchel, 3).A(" NCHVA = ").I(nchva, 3);
    fio::blank(lpu);
    fio::put(lpu, r);
    r.clear().X(7).A("ie. no wave elevation or particle motion will be calculated");
    fio::put(lpu, r);
    ierr = 1;
    return false;
  }
  if (!(depth > 0.0f)) {
    fio::Rec r;
    r.X(7).A("Water depth       = ").E(depth, 10, 4).A(" must be > 0 ");
    message_lines(lpu, r, nullptr);
    traced_error_exit(true, name, 200, lpu, ierr);
    return false;
  }
  if (!surface && -z > kBelowFloorLimit * depth) {
    fio::Rec r;
    r.X(7).A("Water depth       = ").E(depth, 10, 4);
    message_lines(lpu, r, nullptr);
    r.clear().X(7).A("Vertical position = ").E(z, 10, 4);
    fio::put(lpu, r);
    traced_error_exit(true, name, 500, lpu, ierr);
    return false;
  }
  return true;
}

bool direction_count_check(const char* which, const char* sea, int32_t n, int32_t label,
                           int32_t lpu, int32_t& ierr) {
  if (n >= 1) return true;
  fio::Rec r;
  r.X(7).A(which).I(n, 5).A(" wave components of ").A(sea).A(" must ");
  message_lines(lpu, r, " be > 0 ");
  traced_error_exit(true, "WTDEVA", label, lpu, ierr);
  return false;
}

// One sea of WTDEVA: nf frequencies with nd directions each (regular waves: one direction per
// frequency, direction i of the table); directions numbered from `first_dir`.
struct PointSea {
  int32_t nf = 0, nd = 0, table_len = 0, first_dir = 1;
  bool regular = false;
  const float* dirs = nullptr;   // directions, sines, cosines (table_len each)
  const float* amp = nullptr;
  const float* k = nullptr;
  const float* freqs = nullptr;  // regular: 2 pi / T per wave; else w1 + (i - 1) dw
  float w1 = 0.0f, dw = 0.0f;
};

void sea_pass(PointScratch& s, int32_t n, const PointSea& sea, float x, float y, float z,
              float depth, bool motion) {
  cd total[7];
  cd v[7];
  PhaseChunk ph;
  for (int32_t i = 0; i < sea.nf; ++i) {
    const double w = sea.regular ? sea.freqs[i] : sea.w1 + static_cast<float>(i) * sea.dw;
    const double k = sea.k[i];
    double a = 1.0, b = 1.0;
    wave_depth_factors(k, z, depth, a, b);
    for (cd& t : total) t = 0.0;
    const int32_t j0 = sea.regular ? i : 0, j1 = sea.regular ? i + 1 : sea.nd;
    for (int32_t c0 = j0; c0 < j1; c0 += kPhaseChunk) {
      const int32_t m = std::min(kPhaseChunk, j1 - c0);
      for (int32_t q = 0; q < m; ++q) {
        const int32_t j = c0 + q;
        const double sb = sea.dirs[sea.table_len + j], cb = sea.dirs[2 * sea.table_len + j];
        ph.x[q] = -k * (static_cast<double>(x) * cb + static_cast<double>(y) * sb);
      }
      ph.evaluate(m);
      for (int32_t q = 0; q < m; ++q) {
        const int32_t j = c0 + q;
        const double sb = sea.dirs[sea.table_len + j], cb = sea.dirs[2 * sea.table_len + j];
        const float* xa = sea.amp + 2 * (static_cast<int64_t>(sea.regular ? i : i * sea.nd + j));
        const cd zeta = cd(xa[0], xa[1]) * ph.unit(q);
        component_values(zeta, w, cb, sb, a, b, motion, v);
        for (int c = 0; c < 7; ++c) total[c] += v[c];
        add_direction(s, n, sea.first_dir + j, v);
      }
    }
    add_direction(s, n, 0, total);
  }
}

}  // namespace

void wave_depth_factors(double k, float z, float h, double& a, double& b) {
  const double len = k > 0.0 ? kRoundedTwoPiD / k : h;
  if (-z > h || -k * z >= kDecayLimit || k <= 0.0) {
    a = b = 0.0;
  } else if (h > len) {
    a = b = std::exp(k * z);
  } else {
    const double sh = std::sinh(k * h);
    a = std::cosh(k * (z + h)) / sh;
    b = std::sinh(k * (z + h)) / sh;
  }
}

void WTDEVA(float depth, float x, float y, float z, const int32_t* ikey, const int32_t* rew_records,
            const float* rew_values, const float* k1, const float* k2, int32_t /*ld*/,
            int32_t nwstd1, int32_t nwstd2, int32_t ndir1, int32_t ndir2, const float* dirs1,
            const float* dirs2, const float* amp1, const float* amp2, const float* freq767,
            int32_t nchel, int32_t nchva, int32_t el_dir, int32_t el_tot, int32_t va_dir,
            int32_t va_tot, const int32_t* el_codes, const int32_t* va_codes, float* /*el_work*/,
            float* /*va_work*/, float* el_out, float* va_out, int32_t lpu, int32_t& ierr) {
  const bool surface = z > kSurfaceLevel;
  if (surface) z = 0.0f;
  if (!point_checks("WTDEVA", depth, z, surface, nchel, nchva, lpu, ierr)) return;
  const bool el_on = el_dir != 0 || el_tot != 0, va_on = va_dir != 0 || va_tot != 0;
  PointScratch& s = rt().state<PointScratch>();
  plan_channels(s, nchel, nchva, el_codes, va_codes, el_on, va_on, false);
  const int32_t n = nchel + nchva;

  PointSea wind;
  const bool regular = ikey[kIirw - 1] < 1 && ikey[kIrew - 1] >= 1;
  if (regular) {
    // Wave i of the selected regular condition: frequency 2 pi / T_i, its own direction.
    const RegularWaveRecord<const int32_t> rec(rew_records +
                                               kRegularWaveRecordWords * (ikey[kIrew - 1] - 1));
    wind.nf = rec[kRegularComponents];
    wind.nd = wind.nf;
    wind.regular = true;
    wind.freqs = nullptr;
    (void)rew_values;
  } else {
    wind.nf = nwstd1;
    wind.nd = ndir1;
    wind.w1 = freq767[kCosineWindSeaFirst - 1];
    wind.dw = freq767[kCosineWindSeaStep - 1];
  }
  wind.table_len = wind.nd;
  wind.dirs = dirs1;
  wind.amp = amp1;
  wind.k = k1;
  if (!direction_count_check("NDIR1 = ", "wind sea", regular ? wind.nf : ndir1, 300, lpu, ierr)) {
    return;
  }
  // Regular frequencies 2 pi / T_i from the second block of the condition's values.
  float regular_w[64];
  if (regular) {
    const RegularWaveRecord<const int32_t> rec(rew_records +
                                               kRegularWaveRecordWords * (ikey[kIrew - 1] - 1));
    const float* periods = rew_values + (rec[kRegularBlockStart] - 1) + wind.nf;
    for (int32_t i0 = 0; i0 < wind.nf; i0 += 64) {
      const int32_t m = std::min<int32_t>(64, wind.nf - i0);
      for (int32_t i = 0; i < m; ++i) regular_w[i] = kTwoPi / periods[i0 + i];
      PointSea part = wind;
      part.nf = m;
      part.freqs = regular_w;
      part.first_dir = 1 + i0;
      part.dirs = dirs1 + i0;  // direction i0 + 1 .., its sine and cosine blocks follow
      part.amp = amp1 + 2 * static_cast<int64_t>(i0);
      part.k = k1 + i0;
      // The block offsets of the direction table stay those of all nf waves.
      sea_pass(s, n, part, x, y, z, depth, va_on);
    }
  } else {
    sea_pass(s, n, wind, x, y, z, depth, va_on);
    if (nwstd2 >= 1) {
      if (!direction_count_check("NDIR2 = ", "swell", ndir2, 400, lpu, ierr)) return;
      PointSea swell;
      swell.nf = nwstd2;
      swell.nd = ndir2;
      swell.table_len = ndir2;
      swell.first_dir = ndir1 + 1;
      swell.dirs = dirs2;
      swell.amp = amp2;
      swell.k = k2;
      swell.w1 = freq767[kCosineSwellFirst - 1];
      swell.dw = freq767[kCosineSwellStep - 1];
      sea_pass(s, n, swell, x, y, z, depth, va_on);
    }
  }
  finish_outputs(s, nchel, nchva, el_on, va_on, el_out, va_out);
}

void WVIEVA(float depth, float x, float y, float z, int32_t nca, const float* w, const float* amp,
            const float* kx, const float* ky, const float* k, const float* dirs, int32_t nchel,
            int32_t nchva, int32_t el_dir, int32_t el_tot, int32_t va_dir, int32_t va_tot,
            const int32_t* el_codes, const int32_t* va_codes, float* /*el_work*/,
            float* /*va_work*/, float* el_out, float* va_out, int32_t lpu, int32_t& ierr) {
  const bool surface = z > kSurfaceLevel;
  if (surface) z = 0.0f;
  if (!point_checks("WVIEVA", depth, z, surface, nchel, nchva, lpu, ierr)) return;
  const bool el_on = el_dir != 0 || el_tot != 0, va_on = va_dir != 0 || va_tot != 0;
  PointScratch& s = rt().state<PointScratch>();
  // The component list has no direction numbers: only summed channels receive values.
  plan_channels(s, nchel, nchva, el_codes, va_codes, el_on, va_on, true);
  const int32_t n = nchel + nchva;
  cd v[7];
  PhaseChunk ph;
  for (int32_t m0 = 0; m0 < nca; m0 += kPhaseChunk) {
    const int32_t nq = std::min(kPhaseChunk, nca - m0);
    for (int32_t q = 0; q < nq; ++q)
      ph.x[q] = -(static_cast<double>(x) * kx[m0 + q] + static_cast<double>(y) * ky[m0 + q]);
    ph.evaluate(nq);
    for (int32_t q = 0; q < nq; ++q) {
      const int32_t m = m0 + q;
      const double km = k[m];
      double a = 1.0, b = 1.0;
      wave_depth_factors(km, z, depth, a, b);
      const cd zeta = cd(amp[2 * m], amp[2 * m + 1]) * ph.unit(q);
      component_values(zeta, w[m], dirs[nca + m], dirs[2 * nca + m], a, b, va_on, v);
      add_direction(s, n, 0, v);
    }
  }
  finish_outputs(s, nchel, nchva, el_on, va_on, el_out, va_out);
}

}  // namespace vork
