// The wind module's state, its print unit, the query at a point and a time, and its clean-up.
//
// A query turns the position into the wind frame, finds the time bracket (reloading the planes
// of a box that the bracket needs), weights the four grid corners around the point, and
// interpolates the velocity keeping the speed apart from the direction: the components are
// interpolated, the speed on its own from the corner speeds, and the vector is scaled to it.
// It allocates nothing and formats nothing unless it fails.
#include "environment/wind.h"

#include <algorithm>
#include <cmath>

#include "dialogue/card_reader.h"
#include "environment/wind_detail.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

using wind::kTerminal;

// Corner indices and weight of one grid axis for the grid coordinate a with n points:
// before the first point the value there, beyond the last the value there.
inline void axis_weights(float a, int32_t n, int32_t& i1, int32_t& i2, float& w) {
  if (n <= 1) {
    i1 = i2 = 1;
    w = 0.0f;
  } else if (a >= static_cast<float>(n - 1)) {
    i1 = n - 1;
    i2 = n;
    w = 1.0f;
  } else if (!(a >= 0.0f)) {  // also a position that is not a number
    i1 = 1;
    i2 = 2;
    w = 0.0f;
  } else {
    const int32_t fl = static_cast<int32_t>(a);  // a in [0, n - 1): truncation is the floor
    i1 = fl + 1;
    i2 = i1 + 1;
    w = a - static_cast<float>(fl);
  }
}

// The time plane kk (1..nt) of the periodic axis that holds the floor kf of the time coordinate.
inline int32_t periodic_plane(float kf, int32_t nt) {
  int64_t m;
  if (std::fabs(kf) < 1e15f) {
    m = static_cast<int64_t>(kf) % nt;
    if (m < 0) m += nt;
  } else {
    const double kd = kf;
    m = static_cast<int64_t>(kd - std::floor(kd / nt) * nt);
  }
  return static_cast<int32_t>(std::clamp<int64_t>(m + 1, 1, nt));
}

struct Vec3 {
  float x, y, z;
};

// v scaled to the length s; a vector of zero length stays zero.
inline Vec3 scaled(Vec3 v, float s) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(len > 0.0f)) return {0.0f, 0.0f, 0.0f};
  const float k = s / len;
  return {v.x * k, v.y * k, v.z * k};
}

// The four corners of one plane: offsets of (iy1, iz1), (iy1, iz2), (iy2, iz1), (iy2, iz2).
struct Corners {
  int64_t o11, o12, o21, o22;
  float wt[2];
};

inline float corner_value(const float* a, const Corners& c) {
  return WF_BILINEAR(a[c.o11], a[c.o12], a[c.o21], a[c.o22], c.wt);
}

// The velocity of one plane (arrays from its first element), scaled to its interpolated speed,
// and the length it then has (that speed, or 0 when the components cancel).
inline Vec3 plane_velocity(const float* u, const float* v, const float* w, const float* s,
                           const Corners& c, float& length) {
  const Vec3 vel{corner_value(u, c), corner_value(v, c), corner_value(w, c)};
  const float speed = corner_value(s, c);  // a weighted mean of speeds: not negative
  const Vec3 r = scaled(vel, speed);
  length = (r.x == 0.0f && r.y == 0.0f && r.z == 0.0f) ? 0.0f : speed;
  return r;
}

void wind_error(const WindField& f, std::string_view text) {
  if (f.LPU > 0) wind::say(f, text);
}

}  // namespace

WindField& wind_field() { return rt().state<WindField>(); }

void SET_LPU(int32_t lpu, int32_t lfu1, int32_t lfu2, int32_t lfu3, int32_t& ierr) {
  WindField& f = wind_field();
  if (lpu < 0 || lpu == 5) {
    fio::Rec r;
    r.A(" ERROR in SET_LPU: wrong value set for LPU! (").I(lpu, 3).A(" )");
    fio::write_record(kTerminal, r.str());
    ierr = -1;
    return;
  }
  f.LPU = lpu;
  if (lpu > 0) {
    fio::Rec r;
    r.A("LPU value set to ").I(lpu, 3);
    wind::say(f, r);
  }
  f.LFU1 = lfu1;
  f.LFU2 = lfu2;
  f.LFU3 = lfu3;
}

void GET_WIND(double t, const double* x, float* w, int32_t& ierr) {
  WindField& f = wind_field();
  if (f.LPU < 0) {
    wind::say_terminal("ERROR in GET_WIND: value for LPU not set!");
    ierr = -1;
    return;
  }
  // Wind frame: the global horizontal position turned back by the mean wind direction.
  if (f.WDIR != f.rot_wdir) {
    f.rot_wdir = f.WDIR;
    f.rot_cos = std::cos(f.WDIR);
    f.rot_sin = std::sin(f.WDIR);
  }
  const double c = f.rot_cos, s = f.rot_sin;
  const float xw = static_cast<float>(x[0] * c + x[1] * s);
  const float yw = static_cast<float>(x[1] * c - x[0] * s);
  const float zw = static_cast<float>(x[2]);

  if (!f.allocated()) {
    wind_error(f, t >= 0.0
                      ? "ERROR in GET_WIND: attempt to set time before WF arrays being allocated!"
                      : "ERROR in GET_WIND: attempt to get wind before WF arrays being allocated!");
    ierr = -1;
    return;
  }
  if (t >= 0.0 && f.NT > 1) {
    float tt = static_cast<float>(t);
    if (std::fabs(f.UMEAN) > 1e-4f) tt += xw / f.UMEAN;
    const float fr = (tt - f.L0[2]) / f.dL[2];
    if (!std::isfinite(fr)) {
      wind_error(f, "ERROR in GET_WIND: time outside the range of the wind field!");
      ierr = -1;
      return;
    }
    const float kf = std::floor(fr);
    f.TWEIGHT = fr - kf;
    // Periodic in time: plane NT is followed by plane 1, also for times before the origin.
    const int32_t kk = periodic_plane(kf, f.NT);
    f.TIMESET = true;
    f.ITCUR = kk;
    if (f.MODEL > 9) {
      // The buffer plane holding time plane kk among planes 1..NBUF-1 (the first such).
      int32_t p = 0;
      const int32_t first = f.IREC[0];
      if (first > 0 && f.NBUF <= f.NT) {
        // A valid buffer holds consecutive planes: kk can stand in one place only.
        const int32_t q = static_cast<int32_t>((int64_t{kk} - first + f.NT) % f.NT) + 1;
        if (q < f.NBUF && f.IREC[q - 1] == kk) p = q;
      } else {
        for (int32_t q = 1; q < f.NBUF; ++q) {
          if (f.IREC[q - 1] == kk) {
            p = q;
            break;
          }
        }
      }
      if (p > 0) {
        f.ITCUR = p;
      } else if (!wind::reload_window(f, kk)) {
        ierr = -1;
        return;
      }
    }
  }

  // Corner indices and weights in y and z.
  Corners cn;
  int32_t iy1, iy2, iz1, iz2;
  axis_weights(f.NY > 1 ? (yw - f.L0[0]) / f.dL[0] : 0.0f, f.NY, iy1, iy2, cn.wt[0]);
  axis_weights(f.NZ > 1 ? (zw - f.L0[1]) / f.dL[1] : 0.0f, f.NZ, iz1, iz2, cn.wt[1]);
  const int64_t ny = f.NY;
  cn.o11 = (iy1 - 1) + ny * (iz1 - 1);
  cn.o12 = (iy1 - 1) + ny * (iz2 - 1);
  cn.o21 = (iy2 - 1) + ny * (iz1 - 1);
  cn.o22 = (iy2 - 1) + ny * (iz2 - 1);

  Vec3 v;
  if (!f.TIMESET) {
    float length;
    v = plane_velocity(f.WFUAVG.data(), f.WFVAVG.data(), f.WFWAVG.data(), f.speed_avg.data(), cn,
                       length);
  } else {
    // The planes of the bracket: the buffer holds the plane after ITCUR; a field held whole
    // wraps from plane NT to plane 1.
    const int32_t p1 = f.ITCUR;
    if (f.MODEL > 9 && f.IREC[p1 - 1] == 0) {
      wind_error(f, "ERROR in GET_WIND: wind planes of the last time not in memory!");
      ierr = -1;
      return;
    }
    const int32_t p2 = f.MODEL > 9 ? p1 + 1 : (p1 % f.NT) + 1;
    const int64_t ps = f.plane_size();
    const int64_t a = ps * (p1 - 1), b = ps * (p2 - 1);
    float s1, s2;
    const Vec3 v1 = plane_velocity(f.WFU.data() + a, f.WFV.data() + a, f.WFW.data() + a,
                                   f.speed.data() + a, cn, s1);
    const Vec3 v2 = plane_velocity(f.WFU.data() + b, f.WFV.data() + b, f.WFW.data() + b,
                                   f.speed.data() + b, cn, s2);
    const float tw = f.TWEIGHT;
    const Vec3 vl{WF_LINEAR(v1.x, v2.x, tw), WF_LINEAR(v1.y, v2.y, tw), WF_LINEAR(v1.z, v2.z, tw)};
    v = scaled(vl, WF_LINEAR(s1, s2, tw));
  }

  // Back to global axes.
  const float cf = f.rot_cos, sf = f.rot_sin;
  w[0] = v.x * cf - v.y * sf;
  w[1] = v.x * sf + v.y * cf;
  w[2] = v.z;
}

void TERMINATE_WIND(int32_t& ierr) {
  WindField& f = wind_field();
  if (f.LPU < 0) {
    wind::say_terminal("ERROR in TERMINATE_WIND: value for LPU not set!");
    ierr = -1;
    return;
  }
  for (const int32_t unit : {f.LFU3, f.LFU2, f.LFU1}) {
    if (unit >= 1 && unit <= 99 && fio::is_connected(unit)) fio::close(unit);
  }
  const bool box = f.MODEL >= 10;
  wind::free_arrays(f);
  wind::say(f, "WF arrays deallocated successfully.");
  wind::say(f, "Average WF arrays deallocated successfully.");
  if (box) wind::say(f, "Shear vector or array(s) for YZplane deallocated successfully.");
  // The bracket of the last query belongs to the arrays just freed.
  f.TIMESET = false;
  f.ITCUR = 1;
  f.TWEIGHT = 0.0f;
}

float WF_TRILINEAR_GRID(const float* a, int32_t ny, int32_t nz, const int32_t* idx,
                        const float* wt) {
  auto at = [&](int32_t i, int32_t j, int32_t k) {
    return a[(i - 1) + static_cast<int64_t>(ny) * ((j - 1) + static_cast<int64_t>(nz) * (k - 1))];
  };
  const int32_t i = idx[0], j = idx[1], k = idx[2];
  float lower[2];
  for (int32_t d = 0; d < 2; ++d) {
    const float v00 = WF_LINEAR(at(i, j, k + d), at(i + 1, j, k + d), wt[0]);
    const float v01 = WF_LINEAR(at(i, j + 1, k + d), at(i + 1, j + 1, k + d), wt[0]);
    lower[d] = WF_LINEAR(v00, v01, wt[1]);
  }
  return WF_LINEAR(lower[0], lower[1], wt[2]);
}

void READ_TEXT_CARD(FStr text) {
  for (int32_t n = 0; n < 100; ++n) {
    FREAD_NEXT_CARD();
    text.fill();
    DECT1(text, 256);
    if (text.size() == 0 || text[0] != '\'') return;
  }
}

}  // namespace vork
