// The current velocity at a point and a time (GET_CURRENT) and the vertical profile queries of
// the current module (CURMOD_NLEV, CURMOD_PROFILE).
//
// Horizontal velocities are interpolated as pairs (LINTC1): the components linearly, the result
// rescaled to the linearly interpolated length, so that a veering current keeps its speed.
// GET_CURRENT runs for every point of every force evaluation: it reaches prepared tables only,
// and allocates and formats nothing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "environment/current.h"
#include "environment/current_detail.h"
#include "core/interpolation.h"
#include "platform/process/runtime.h"

namespace vork {
namespace {

// Twice the earth's rotation rate [1/s]: the Coriolis parameter is this times sin(latitude).
constexpr float kTwiceEarthRotation = 1.458e-4f;

// Most buckets of a shear table's index (16 KB), unless the table has more levels.
constexpr int32_t kMaxShearBuckets = 4096;

// The table interpolation can fail only for a table without levels, which set-up excludes; it
// then writes no message.
constexpr int32_t kNoMessageUnit = 0;

void set(float* vel, float u, float v, float w) {
  vel[0] = u;
  vel[1] = v;
  vel[2] = w;
}

// The pair of the table (z, pairs) at z, interval by bisection; false for an empty table.
bool pair_at(const float* z, const float* pairs, int32_t n, float zq, float* out) {
  if (n < 1) return false;
  int32_t k = -1, st = 0;
  float slope[2];
  LINTC1(z, pairs, n, zq, k, out, slope, kNoMessageUnit, st);
  return st == 0;
}

// The interval (from 0) of the shear table that holds z, for z between the top and the bottom
// level. With the bucket index: from the interval of z's bucket, at most one level on in a bucket
// narrower than the closest levels (the two loops run only where rounding put z in the bucket
// next to its own); without it, and for a NaN, by halving over the levels, as the pair
// interpolation searches (interval 1 .. n - 1 from 1).
int32_t shear_interval(const ShearIntervals& s, const float* zl, int32_t n, float z) {
  if (s.bucket_interval.empty() || std::isnan(z)) {
    const int32_t k = BISECT_SEARCH(zl, n, z);
    return std::clamp(k, 1, n - 1) - 1;
  }
  const int32_t last = static_cast<int32_t>(s.bucket_interval.size()) - 1;
  const int32_t b = std::min(static_cast<int32_t>((s.top - z) * s.buckets_per_depth), last);
  int32_t i = s.bucket_interval[b];
  i += zl[i + 1] >= z ? 1 : 0;
  while (zl[i + 1] >= z) ++i;
  while (zl[i] < z) --i;
  return i;
}

// The pair at z in interval q: each component linear, the pair rescaled to the linearly
// interpolated length (itself when it has none), in the pair interpolation's order of
// operations, so that the bits are those of LINTC1 over the table.
void shear_pair(const ShearIntervals::Interval& q, float z, float* out) {
  const float t = z - q.z;
  const float u = q.u + q.du_dz * t, v = q.v + q.dv_dz * t;
  const float speed = q.speed + q.dspeed * t / q.h;
  RESCALE_PAIR(u, v, speed, out);
}

// Stationary shear: the table's rows outside the level range, the horizontal pair inside it.
void shear(const CurrentModel& m, float z, float* vel, int32_t& ierr) {
  const int32_t n = m.npoints;
  if (n < 1) {
    ierr = kCurmodInterpolationFailed;
    return;
  }
  const float* zl = m.pos[2].data();
  int32_t row = -1;
  if (z <= zl[n - 1]) {
    row = n - 1;
  } else if (z >= zl[0]) {
    row = 0;
  } else if (n == 1) {
    // A NaN depth on a single level: the level's pair.
    set(vel, m.vel[0][0], m.vel[1][0], 0.0f);
    return;
  }
  if (row >= 0) {
    set(vel, m.vel[0][row], m.vel[1][row], m.vel[2][row]);
    return;
  }
  const ShearIntervals& s = m.shear_table;
  shear_pair(s.intervals[shear_interval(s, zl, n, z)], z, vel);
  vel[2] = 0.0f;
}

// Harmonic components: per level the vector sum of steady flow plus sinusoid along each
// component's direction, formed once per time; then the pair at z, extrapolating outside.
void harmonic(CurrentModel& m, float z, float t, float* vel, int32_t& ierr) {
  const int32_t n = m.npoints, np = m.nper;
  if (!m.harmonic_valid || m.harmonic_time != t) {
    for (int32_t i = 0; i < n; ++i) {
      float u = 0.0f, v = 0.0f;
      const std::size_t row = static_cast<std::size_t>(i) * np;
      for (int32_t j = 0; j < np; ++j) {
        const std::size_t k = row + j;
        const float arg = (t / m.per[j]) * 2.0f * m.pi + m.hphase[k];
        const float s = m.hamp[k] * std::sin(arg) + m.hmean[k];
        u = u + s * m.hcos[k];
        v = v + s * m.hsin[k];
      }
      m.uv[2 * i] = u;
      m.uv[2 * i + 1] = v;
    }
    m.harmonic_time = t;
    m.harmonic_valid = true;
  }
  float p[2];
  if (!pair_at(m.pos[2].data(), m.uv.data(), n, z, p)) {
    ierr = kCurmodInterpolationFailed;
    return;
  }
  set(vel, p[0], p[1], 0.0f);
}

// Time series: the two bracketing instants (0-based) and the time to evaluate at. The cursor
// only moves on; after the last instant the last profile holds.
void series_bracket(CurrentModel& m, float t, int32_t& a, int32_t& b, float& tv) {
  const int32_t nt = m.ntsteps;
  const float* st = m.stime.data();
  if (t > st[nt - 1]) {
    a = b = nt - 1;
    tv = st[nt - 1];
    return;
  }
  int32_t k = m.itime;  // 1-based
  while (t > st[k - 1]) ++k;
  m.itime = k;
  a = k - 2;
  b = k - 1;
  tv = t;
}

// The pair of one instant's profile at z: the top or bottom level when |z| lies beyond it (the
// brackets compare magnitudes), else interpolated at the signed z.
bool series_pair(const CurrentModel& m, int32_t instant, float z, float* out) {
  const int32_t n = m.npoints;
  const float* zl = m.pos[2].data();
  const float* pairs = m.series_uv.data() + 2 * static_cast<std::size_t>(instant) * n;
  int32_t row = -1;
  if (std::fabs(z) <= std::fabs(zl[0])) {
    row = 0;
  } else if (std::fabs(zl[n - 1]) <= std::fabs(z)) {
    row = n - 1;
  }
  if (row >= 0) {
    out[0] = pairs[2 * row];
    out[1] = pairs[2 * row + 1];
    return true;
  }
  return pair_at(zl, pairs, n, z, out);
}

void series(CurrentModel& m, float z, float t, float* vel, int32_t& ierr) {
  if (m.npoints < 1 || m.ntsteps < 2) {
    ierr = kCurmodInterpolationFailed;
    return;
  }
  int32_t a = 0, b = 0;
  float tv = 0.0f;
  series_bracket(m, t, a, b, tv);
  // The two instants' pairs, then linear in time over the interval fixed to (a, b).
  float pairs[4];
  if (!series_pair(m, a, z, pairs) || !series_pair(m, b, z, pairs + 2)) {
    ierr = kCurmodInterpolationFailed;
    return;
  }
  const float tt[2] = {m.stime[b - 1], m.stime[b]};
  int32_t k = 1, st = 0;
  float p[2], slope[2];
  LINTC1(tt, pairs, 2, tv, k, p, slope, kNoMessageUnit, st);
  if (st != 0) {
    ierr = kCurmodInterpolationFailed;
    return;
  }
  set(vel, p[0], p[1], 0.0f);
}

// Ekman veering over the bottom boundary layer of depth D = sqrt(2 A / |f|).
void ekman(const CurrentModel& m, float z, float* vel, int32_t& ierr) {
  switch (m.iekman) {
    case kEkmanProfile: {
      const float u0 = m.ekman[0], theta = m.ekman[1], h = m.ekman[4];
      const float a = (h + z) / m.ekman_depth;
      const float e = std::exp(-a);
      set(vel, u0 * std::cos(theta) * (1.0f - e * std::cos(a)),
          u0 * std::sin(theta) * (1.0f - e * std::sin(a)), 0.0f);
      return;
    }
    default:
      ierr = kCurmodWrongCard;
  }
}

// Every model but the shear profile, into vel.
[[gnu::noinline]] void other_model(CurrentModel& m, float x, float y, float z, float t,
                                   float* vel, int32_t& ierr) {
  switch (m.imodel) {
    case kUniformCurrent:
      set(vel, m.vel[0][0], m.vel[1][0], m.vel[2][0]);
      ierr = kCurmodOk;
      break;
    case kFluctuatingCurrent:
      if (m.igenmet == kHarmonicComponents) {
        harmonic(m, z, t, vel, ierr);
      } else if (m.igenmet == kSeriesFile) {
        series(m, z, t, vel, ierr);
      } else {
        set(vel, 0.0f, 0.0f, 0.0f);  // a fluctuating current without data
      }
      break;
    case kEkmanCurrent:
      ekman(m, z, vel, ierr);
      break;
    case kSpatialCurrent:
      if (m.ipolmet == kZeroSpatialCurrent) {
        set(vel, 0.0f, 0.0f, 0.0f);
      } else if (m.ipolmet == kProfileInterpolation) {
        current_detail::spatial_current(m.spatial, x, y, z, vel);
        ierr = kCurmodOk;
      } else {
        ierr = kCurmodBadInterpolation;
      }
      break;
    default:
      ierr = kCurmodWrongCard;
  }
}

}  // namespace

bool current_varies_in_time() { return rt().state<CurrentModel>().imodel == kFluctuatingCurrent; }

void GET_CURRENT(float x, float y, float z, float t, float& u, float& v, float& w,
                 int32_t& ierr) {
  CurrentModel& m = rt().state<CurrentModel>();
  float* vel = m.curvel;
  // The shear profile, the model of most force evaluations, on the short road.
  if (m.imodel == kShearCurrent) {
    shear(m, z, vel, ierr);
  } else {
    other_model(m, x, y, z, t, vel, ierr);
  }
  if (ierr < 0) return;
  u = vel[0];
  v = vel[1];
  w = vel[2];
}

void CURMOD_NLEV(int32_t n, int32_t& nout, int32_t& ierr) {
  if (n <= 0) {
    ierr = kCurmodWrongCard;
    return;
  }
  const int32_t np = rt().state<CurrentModel>().npoints;
  // A model without a level table gets levels generated by CURMOD_PROFILE.
  nout = (np < 1 || n <= np) ? n : np;
}

void CURMOD_PROFILE(float t, float x, float y, int32_t n, float* u, float* v, float* w,
                    float* zout, int32_t& ierr) {
  if (n <= 0) {
    ierr = kCurmodWrongCard;
    return;
  }
  const CurrentModel& m = rt().state<CurrentModel>();
  const int32_t np = m.npoints;
  if (np > 1) {
    const float top = m.pos[2][0], bottom = m.pos[2][np - 1];
    for (int32_t i = 0; i < n; ++i) {
      if (n == np) {
        zout[i] = m.pos[2][i];
      } else {
        zout[i] = n == 1 ? top : top - static_cast<float>(i) * (top - bottom) / (n - 1);
      }
    }
  } else if (np < 1 && m.imodel == kEkmanCurrent) {
    // From the surface down to the bottom of the Ekman layer's water depth.
    const float h = m.ekman[4];
    for (int32_t i = 0; i < n; ++i) zout[i] = n == 1 ? 0.0f : -static_cast<float>(i) * h / (n - 1);
  } else {
    for (int32_t i = 0; i < n; ++i) zout[i] = -static_cast<float>(i);
  }
  for (int32_t i = 0; i < n; ++i) {
    GET_CURRENT(x, y, zout[i], t, u[i], v[i], w[i], ierr);
    if (ierr < 0) {
      ierr = kCurmodWrongCard;
      return;
    }
  }
}

namespace current_detail {

void prepare_shear(CurrentModel& m) {
  const int32_t n = m.npoints;
  const float* z = m.pos[2].data();
  const float* u = m.vel[0].data();
  const float* v = m.vel[1].data();
  ShearIntervals& s = m.shear_table;
  s = ShearIntervals{};
  const auto length = [&](int32_t i) { return std::sqrt(u[i] * u[i] + v[i] * v[i]); };
  for (int32_t i = 0; i + 1 < n; ++i) {
    const float h = z[i + 1] - z[i], m0 = length(i), m1 = length(i + 1);
    s.intervals.push_back({z[i], h, u[i], v[i], m0, (u[i + 1] - u[i]) / h,
                           (v[i + 1] - v[i]) / h, m1 - m0});
  }
  // The bucket index, for levels that fall strictly and are finite.
  if (n < 2) return;
  double closest = std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < n; ++i) {
    if (!std::isfinite(z[i])) return;
    if (i > 0) {
      const double gap = static_cast<double>(z[i - 1]) - z[i];
      if (!(gap > 0.0)) return;
      closest = std::min(closest, gap);
    }
  }
  // A depth of the query, top - z, stays within the float range.
  if (!std::isfinite(z[0] - z[n - 1])) return;
  const double depth = static_cast<double>(z[0]) - z[n - 1];
  const double wanted = std::ceil(2.0 * depth / closest);
  const double most = std::max<double>(n, kMaxShearBuckets);
  const int32_t count = static_cast<int32_t>(std::clamp(wanted, static_cast<double>(n), most));
  const float per_depth = static_cast<float>(count / depth);
  if (!std::isfinite(per_depth) || !(per_depth > 0.0f)) return;
  s.top = z[0];
  s.buckets_per_depth = per_depth;
  s.bucket_interval.resize(static_cast<std::size_t>(count));
  int32_t i = 0;
  for (int32_t b = 0; b < count; ++b) {
    const double edge = z[0] - b / static_cast<double>(per_depth);
    while (i + 2 < n && z[i + 1] >= edge) ++i;
    s.bucket_interval[b] = i;
  }
}

bool prepare_harmonic(CurrentModel& m) {
  // The phase of a component grows with time over its period.
  for (const float p : m.per) {
    if (!(p != 0.0f)) return false;
  }
  m.uv.assign(2 * static_cast<std::size_t>(m.npoints), 0.0f);
  m.hcos.resize(m.hdir.size());
  m.hsin.resize(m.hdir.size());
  for (std::size_t k = 0; k < m.hdir.size(); ++k) {
    m.hcos[k] = std::cos(m.hdir[k]);
    m.hsin[k] = std::sin(m.hdir[k]);
  }
  m.harmonic_valid = false;
  return true;
}

void prepare_series(CurrentModel& m) {
  const std::size_t points = static_cast<std::size_t>(m.npoints) * m.ntsteps;
  m.series_uv.assign(2 * points, 0.0f);
  for (std::size_t p = 0; p < points; ++p) {
    m.series_uv[2 * p] = m.series[3 * p];
    m.series_uv[2 * p + 1] = m.series[3 * p + 1];
  }
}

bool prepare_ekman(CurrentModel& m) {
  // The layer depth needs a Coriolis force (none at the equator) and a positive viscosity.
  const float f = std::fabs(kTwiceEarthRotation * std::sin(m.ekman[3]));
  const float viscosity = m.ekman[2];
  if (!(f > 0.0f) || !(viscosity > 0.0f)) return false;
  m.ekman_depth = std::sqrt(2.0f * viscosity / f);
  return std::isfinite(m.ekman_depth) && m.ekman_depth > 0.0f;
}

}  // namespace current_detail

}  // namespace vork
