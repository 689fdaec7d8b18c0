// The elastic catenary of one homogeneous segment with floor contact, in closed form.
#include "lines/catenary_closed_form.h"

#include <algorithm>
#include <cmath>

namespace vork {
namespace {

constexpr int32_t kMaxNewton = 60;
constexpr int32_t kMaxHalvings = 40;
// Misses accepted, relative to the line's length: far below the single precision of a table.
constexpr double kRelativeMiss = 1.0e-11;

bool lifted(const ClosedFormCatenary& c, double v) { return !c.floor || v >= c.weight * c.length; }

}  // namespace

void closed_form_span(const ClosedFormCatenary& c, double h, double v, double& x, double& z,
                      double* dx, double* dz) {
  const double w = c.weight, l = c.length, ea = c.ea;
  const double t = std::hypot(h, v);
  if (!lifted(c, v)) {
    x = l - v / w + h * l / ea + h / w * std::asinh(v / h);
    z = (t - h) / w + v * v / (2.0 * w * ea);
    dx[0] = l / ea + (std::asinh(v / h) - v / t) / w;
    dx[1] = (h / t - 1.0) / w;
    dz[0] = (h / t - 1.0) / w;
    dz[1] = v / (t * w) + v / (w * ea);
    return;
  }
  const double va = v - w * l, ta = std::hypot(h, va);
  x = h * l / ea + h / w * (std::asinh(v / h) - std::asinh(va / h));
  z = (t - ta) / w + (v * l - 0.5 * w * l * l) / ea;
  dx[0] = l / ea + (std::asinh(v / h) - std::asinh(va / h) - (v / t - va / ta)) / w;
  dx[1] = h / w * (1.0 / t - 1.0 / ta);
  dz[0] = (h / t - h / ta) / w;
  dz[1] = (v / t - va / ta) / w + l / ea;
}

int32_t closed_form_given_tension(const ClosedFormCatenary& c, double t, double z,
                                  ClosedFormState& s) {
  const double w = c.weight, l = c.length, ea = c.ea;
  if (!(t > 0.0) || !(z > 0.0)) return kClosedFormSlack;
  double dx[2], dz[2];
  if (c.floor) {
    // On the floor, (t - h)(1 + (t + h)/(2 EA)) = w z: a quadratic in u = t - h.
    const double a = ea + t, disc = a * a - 2.0 * ea * w * z;
    if (disc >= 0.0) {
      const double u = 2.0 * ea * w * z / (a + std::sqrt(disc));
      const double h = t - u;
      if (h > 0.0) {
        const double v = std::sqrt(std::max(0.0, (t - h) * (t + h)));
        if (!lifted(c, v)) {
          s.h = h;
          s.v = v;
          closed_form_span(c, h, v, s.x, s.z, dx, dz);
          return 0;
        }
      }
    }
  }
  // Lifted off: z falls as h grows at this tension; h between 0 and the largest that keeps
  // the line lifted, by Newton kept inside a shrinking bracket.
  const double wl = w * l;
  double hi = c.floor ? std::sqrt(std::max(0.0, (t - wl) * (t + wl))) : t;
  double lo = 0.0;
  if (!(hi > 0.0)) return kClosedFormSlack;
  const auto miss = [&](double h, double& slope) {
    const double v = std::sqrt(std::max(0.0, (t - h) * (t + h)));
    double x, zz;
    closed_form_span(c, std::max(h, 1e-300), v, x, zz, dx, dz);
    slope = v > 0.0 ? dz[0] - dz[1] * h / v : dz[0];
    return zz - z;
  };
  // At h -> 0 the line hangs straight with the greatest height this tension reaches.
  const double va0 = t - wl;
  const double z0 = (t - std::fabs(va0)) / w + (t * l - 0.5 * w * l * l) / ea;
  if (z0 < z) return kClosedFormSlack;
  double h = 0.5 * hi, slope = 0.0;
  const double tol = kRelativeMiss * (l + z);
  for (int32_t k = 0; k < kMaxNewton; ++k) {
    const double f = miss(h, slope);
    if (std::fabs(f) <= tol) {
      s.h = h;
      s.v = std::sqrt(std::max(0.0, (t - h) * (t + h)));
      closed_form_span(c, h, s.v, s.x, s.z, dx, dz);
      return 0;
    }
    if (f > 0.0) lo = h; else hi = h;
    double next = slope < 0.0 ? h - f / slope : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    h = next;
  }
  return kClosedFormNoConvergence;
}

int32_t closed_form_given_distance(const ClosedFormCatenary& c, double x, double z, double h0,
                                   double v0, ClosedFormState& s) {
  const double w = c.weight, l = c.length;
  if (!(x > 0.0) || !(z > 0.0)) return kClosedFormSlack;
  // The line hanging slack from the fairlead to the floor reaches L - z at the least.
  if (c.floor && x <= l - z) return kClosedFormSlack;
  double h = h0, v = v0;
  if (!(h > 0.0) || !std::isfinite(v)) {
    // The inextensible line on the floor: its suspended length at a horizontal force of the
    // weight of the distance beyond the slack line.
    h = std::max(w * std::max(x - (l - z), 1e-3 * l), 1e-6 * w * l);
    v = w * std::min(std::sqrt(z * z + 2.0 * z * h / w), c.floor ? l : 2.0 * l);
  }
  const double tol = kRelativeMiss * (l + x + z);
  double dx[2], dz[2], xx, zz;
  closed_form_span(c, h, v, xx, zz, dx, dz);
  double fx = xx - x, fz = zz - z;
  // The span met within the tolerance: its forces and ends taken.
  const auto met = [&] {
    if (!(std::fabs(fx) <= tol && std::fabs(fz) <= tol)) return false;
    s.h = h;
    s.v = v;
    s.x = xx;
    s.z = zz;
    return true;
  };
  for (int32_t k = 0; k < kMaxNewton; ++k) {
    if (met()) return 0;
    const double det = dx[0] * dz[1] - dx[1] * dz[0];
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) break;
    const double sh = -(dz[1] * fx - dx[1] * fz) / det, sv = -(dx[0] * fz - dz[0] * fx) / det;
    const double r0 = std::hypot(fx, fz);
    double step = 1.0;
    // The horizontal force stays positive: at most nine tenths of it taken away in one step.
    if (h + sh <= 0.1 * h) step = 0.9 * h / -sh;
    bool moved = false;
    for (int32_t k2 = 0; k2 < kMaxHalvings; ++k2, step *= 0.5) {
      const double hn = h + step * sh, vn = v + step * sv;
      double xn, zn, dxn[2], dzn[2];
      closed_form_span(c, hn, vn, xn, zn, dxn, dzn);
      const double fxn = xn - x, fzn = zn - z;
      if (std::isfinite(xn) && std::isfinite(zn) && std::hypot(fxn, fzn) < r0) {
        h = hn;
        v = vn;
        xx = xn;
        zz = zn;
        fx = fxn;
        fz = fzn;
        std::copy_n(dxn, 2, dx);
        std::copy_n(dzn, 2, dz);
        moved = true;
        break;
      }
    }
    if (!moved) break;
  }
  return met() ? 0 : kClosedFormNoConvergence;
}

}  // namespace vork
