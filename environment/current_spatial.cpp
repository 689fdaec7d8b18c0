// The stationary spatially varying current: vertical profiles at horizontal positions along a
// polyline (a channel, a transect), weighted between the two cross-section lines that enclose
// the query point and stretched to the local bottom depth.
//
// The grouping of the points into profiles and the polyline geometry depend only on the table;
// the module builds them once when the model is set up, so that a query costs a scan over the
// profiles and two short scans over the points of two profiles, and allocates nothing.
#include <cmath>

#include "environment/current.h"
#include "environment/current_detail.h"
#include "platform/process/runtime.h"
#include "core/geometry.h"

namespace vork {
namespace {

constexpr float kThreeHalfPi = kThreeHalvesPi;
// A velocity component smaller than this in magnitude [L/T] has no direction of its own.
constexpr float kDirectionEps = 1e-6f;
// Cross-sections closer than this to the segment line (in cosine) mean a polyline that folds
// back on itself: no point can be placed between them.
constexpr double kMinCosine = 1e-6;

// The points of one profile as the weighted depth interpolation reads them; `Points` gives
// depth(j), u(j), v(j) and w(j) of point j (0-based, from the top down) and the count n.
struct BuiltPoints {
  const float* depth;
  const double* hu;
  const double* hv;
  const float* vw;
  int32_t n;
  double u(int32_t j) const { return hu[j]; }
  double v(int32_t j) const { return hv[j]; }
  double w(int32_t j) const { return vw[j]; }
};

// The same from speed and direction tables, the horizontal velocity rebuilt on the way.
struct RawPoints {
  const float* depth;
  const float* direction;
  const float* speed;
  int32_t ntot;  // the vertical velocity stands ntot entries after the speed
  int32_t n;
  double u(int32_t j) const { return double{speed[j]} * std::cos(double{direction[j]}); }
  double v(int32_t j) const { return double{speed[j]} * std::sin(double{direction[j]}); }
  double w(int32_t j) const { return speed[j + ntot]; }
};

// Adds weight x the profile's velocity at relative depth zeta (0 at the surface, 1 at its
// bottom) to out: the top point above the surface, the bottom point below the bottom, else
// linear between the two points that hold zeta x bottom.
template <class Points>
void add_profile(const Points& p, double weight, double zeta, double* out) {
  if (p.n < 1) return;
  int32_t lo = 0, hi = 0;
  double f = 1.0;
  if (zeta > 1.0) {
    lo = hi = p.n - 1;
  } else if (!(zeta < 0.0) && p.n > 1) {
    const double target = zeta * p.depth[p.n - 1];
    hi = 1;
    while (hi < p.n - 1 && !(p.depth[hi] <= target)) ++hi;
    lo = hi - 1;
    const double dz = double{p.depth[hi]} - p.depth[lo];
    f = dz != 0.0 ? (target - p.depth[lo]) / dz : 1.0;
  }
  out[0] += weight * ((1.0 - f) * p.u(lo) + f * p.u(hi));
  out[1] += weight * ((1.0 - f) * p.v(lo) + f * p.v(hi));
  out[2] += weight * ((1.0 - f) * p.w(lo) + f * p.w(hi));
}

template <class Points>
void pair_interp(const Points& a, const Points& b, double w1, double w2, double zq, double* out) {
  out[0] = out[1] = out[2] = 0.0;
  const double bottom_a = a.n > 0 ? a.depth[a.n - 1] : 0.0;
  const double bottom_b = b.n > 0 ? b.depth[b.n - 1] : 0.0;
  const double zeta = zq / (w1 * bottom_a + w2 * bottom_b);
  add_profile(a, w1, zeta, out);
  add_profile(b, w2, zeta, out);
}

BuiltPoints built(const SpatialProfiles& sp, int32_t k) {
  const int32_t s = sp.start[k];
  return {sp.depth.data() + s, sp.u.data() + s, sp.v.data() + s,
          sp.speed.data() + (sp.speed.size() / 2) + s, sp.start[k + 1] - s};
}

// Between which profiles (a, b) the point (x, y) lies, and their weights; a point before the
// first or beyond the last cross-section takes that profile alone.
void locate(const SpatialProfiles& sp, double x, double y, int32_t& a, int32_t& b, double& w1,
            double& w2) {
  const int32_t np = sp.count;
  a = b = 0;
  w1 = 1.0;
  w2 = 0.0;
  if (np < 2) return;
  // Side of the cross-section through profile k, along the polyline.
  const auto side = [&](int32_t k) {
    return (x - sp.x[k]) * sp.cy[k] - (y - sp.y[k]) * sp.cx[k];
  };
  if (side(0) <= 0.0) return;
  int32_t k = 1;
  while (k < np && !(side(k) <= 0.0)) ++k;
  if (k == np) {
    a = b = np - 1;
    return;
  }
  a = k - 1;
  b = k;
  // Signed distance from the segment line, positive on its left, and the points of the two
  // cross-section lines at that distance.
  const double d = (x - sp.x[a]) * sp.nx[a] + (y - sp.y[a]) * sp.ny[a];
  const double ta = d / sp.cosine[a], tb = d / sp.cosine[b];
  const auto distance = [](double dx, double dy) { return std::sqrt(dx * dx + dy * dy); };
  const double da = distance(x - (sp.x[a] + ta * sp.cx[a]), y - (sp.y[a] + ta * sp.cy[a]));
  const double db = distance(x - (sp.x[b] + tb * sp.cx[b]), y - (sp.y[b] + tb * sp.cy[b]));
  const double sum = da + db;
  if (sum > 0.0) {
    w1 = db / sum;  // the nearer cross-section weighs more
    w2 = da / sum;
  } else {
    w1 = w2 = 0.5;
  }
}

}  // namespace

float CURMOD_DIRECTION(float x, float y) {
  const bool x0 = std::fabs(x) < kDirectionEps, y0 = std::fabs(y) < kDirectionEps;
  if (x0) {
    if (y0) return 0.0f;
    return y > 0.0f ? kHalfPi : kThreeHalfPi;
  }
  if (y0) return x > 0.0f ? 0.0f : kPi;
  const float a = std::atan(y / x);
  if (x < 0.0f) return a + kPi;
  return y > 0.0f ? a : a + kTwoPi;
}

void PROFILE_PAIR_INTERP(const float* z1, const float* d1, const float* s1, int32_t n1,
                         const float* z2, const float* d2, const float* s2, int32_t n2,
                         int32_t ntot, double w1, double w2, double zq, double* out) {
  pair_interp(RawPoints{z1, d1, s1, ntot, n1}, RawPoints{z2, d2, s2, ntot, n2}, w1, w2, zq, out);
}

void CURMOD_SPATIAL(int32_t npoints, const float* pos, const float* vel, float x, float y, float z,
                    float* vel_out, int32_t& ierr) {
  SpatialProfiles sp;
  const std::size_t n = npoints > 0 ? static_cast<std::size_t>(npoints) : 0;
  if (n == 0 || !current_detail::build_spatial_profiles(npoints, pos, pos + n, pos + 2 * n, vel,
                                                        vel + n, vel + 2 * n, sp)) {
    vel_out[0] = vel_out[1] = vel_out[2] = 0.0f;
    ierr = kCurmodBadData;
    return;
  }
  current_detail::spatial_current(sp, x, y, z, vel_out);
  ierr = kCurmodOk;
}

namespace current_detail {

bool build_spatial_profiles(int32_t n, const float* x, const float* y, const float* z,
                            const float* u, const float* v, const float* w, SpatialProfiles& sp) {
  sp = SpatialProfiles{};
  if (n < 1) return false;
  const std::size_t nn = static_cast<std::size_t>(n);
  sp.speed.resize(2 * nn);
  sp.direction.resize(nn);
  sp.depth.assign(z, z + nn);
  sp.u.resize(nn);
  sp.v.resize(nn);
  for (std::size_t i = 0; i < nn; ++i) {
    sp.speed[i] = std::sqrt(u[i] * u[i] + v[i] * v[i]);
    sp.speed[nn + i] = w[i];
    sp.direction[i] = CURMOD_DIRECTION(u[i], v[i]);
    sp.u[i] = double{sp.speed[i]} * std::cos(double{sp.direction[i]});
    sp.v[i] = double{sp.speed[i]} * std::sin(double{sp.direction[i]});
  }
  // Profiles: runs of points at one horizontal position, each from the top down to a bottom
  // below the surface.
  sp.start.push_back(0);
  sp.x.push_back(x[0]);
  sp.y.push_back(y[0]);
  for (std::size_t i = 1; i < nn; ++i) {
    if (x[i] != x[i - 1] || y[i] != y[i - 1]) {
      sp.start.push_back(static_cast<int32_t>(i));
      sp.x.push_back(x[i]);
      sp.y.push_back(y[i]);
    } else if (!(z[i] < z[i - 1])) {
      return false;
    }
  }
  sp.start.push_back(n);
  const int32_t np = static_cast<int32_t>(sp.x.size());
  sp.count = np;
  for (int32_t k = 0; k < np; ++k) {
    if (sp.start[k + 1] - sp.start[k] < 2 || !(z[sp.start[k + 1] - 1] < 0.0f)) return false;
  }
  // Segment normals, cross-section directions (perpendicular to the end segments, bisecting
  // the interior angles) and the cosine between each cross-section and its segment normal.
  sp.nx.assign(np, 0.0);
  sp.ny.assign(np, 0.0);
  sp.cx.assign(np, 0.0);
  sp.cy.assign(np, 0.0);
  sp.cosine.assign(np, 1.0);
  if (np < 2) return true;
  for (int32_t k = 0; k + 1 < np; ++k) {
    const double dx = sp.x[k + 1] - sp.x[k], dy = sp.y[k + 1] - sp.y[k];
    const double len = std::hypot(dx, dy);
    if (!(len > 0.0) || !std::isfinite(len)) return false;
    sp.nx[k] = -dy / len;
    sp.ny[k] = dx / len;
  }
  sp.cx[0] = sp.nx[0];
  sp.cy[0] = sp.ny[0];
  for (int32_t k = 1; k + 1 < np; ++k) {
    const double cx = sp.nx[k - 1] + sp.nx[k], cy = sp.ny[k - 1] + sp.ny[k];
    const double len = std::hypot(cx, cy);
    if (!(len > 0.0)) return false;
    sp.cx[k] = cx / len;
    sp.cy[k] = cy / len;
  }
  sp.cx[np - 1] = sp.nx[np - 2];
  sp.cy[np - 1] = sp.ny[np - 2];
  for (int32_t k = 0; k < np; ++k) {
    const double kappa = sp.nx[k] * sp.cy[k] - sp.ny[k] * sp.cx[k];
    sp.cosine[k] = std::sqrt(std::fmax(0.0, 1.0 - kappa * kappa));
    if (!(sp.cosine[k] > kMinCosine)) return false;
  }
  return true;
}

void spatial_current(const SpatialProfiles& sp, float x, float y, float z, float* vel_out) {
  int32_t a = 0, b = 0;
  double w1 = 1.0, w2 = 0.0, out[3];
  locate(sp, x, y, a, b, w1, w2);
  pair_interp(built(sp, a), built(sp, b), w1, w2, z, out);
  for (int c = 0; c < 3; ++c) vel_out[c] = static_cast<float>(out[c]);
}

bool prepare_spatial(CurrentModel& m) {
  return build_spatial_profiles(m.npoints, m.pos[0].data(), m.pos[1].data(), m.pos[2].data(),
                                m.vel[0].data(), m.vel[1].data(), m.vel[2].data(), m.spatial);
}

}  // namespace current_detail

}  // namespace vork
