// Wetting, depth coefficients and stored kinematics of one slender-element strip.
#include "forces/strip_kinematics.h"

#include <algorithm>
#include <string_view>

#include "forces/result_exchange.h"
#include "frame/core/interpolation.h"
#include "frame/core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Strips shorter than this vertically are taken as horizontal [L].
constexpr float kHorizontalStrip = 1.0e-6f;

// Words of a depth-directory entry, from 1: NDEPTH, drag-position switch, start of the reals.
struct DepthEntry {
  int32_t n = 0;
  int32_t drag_switch = 0;
  float* record = nullptr;  // from ZCOEF on
};

DepthEntry depth_entry(const int32_t* depth_dir, float* depth_table, int32_t position) {
  const int32_t* w = depth_dir + (position - 1);
  return {w[0], w[1], depth_table + (w[2] - 1)};
}

// Column c of a depth record (0-based factor column; -1 the positions).
inline const float* depth_column(const float* record, int32_t n, int32_t c) {
  return record + 1 + static_cast<int64_t>(n) * (c + 1);
}

// Clamped linear lookup of one column; false when the interpolation fails.
bool lookup(const float* positions, const float* column, int32_t n, float x, float& value,
            int32_t lpu) {
  if (x <= positions[0]) {
    value = column[0];
  } else if (x >= positions[n - 1]) {
    value = column[n - 1];
  } else {
    int32_t check = 0, status = 0;
    LININT(column, &value, positions, &x, n, 1, check, lpu, status);
    if (status < 0) return false;
  }
  return true;
}

// The point of the strip from (xl, yl, zl) to (xh, yh, zh) at height z.
void point_at_height(const float* low, const float* high, float z, float* p) {
  const float t = (z - low[2]) / (high[2] - low[2]);
  p[0] = low[0] + (high[0] - low[0]) * t;
  p[1] = low[1] + (high[1] - low[1]) * t;
  p[2] = z;
}

inline void copy3(const float* a, float* b) {
  for (int32_t i = 0; i < 3; ++i) b[i] = a[i];
}

// Refuses a table or a count: a blank line, the message with its value, ierr = -1 and the
// trace of `name`.
void refuse(std::string_view text, int32_t value, FCStr name, int32_t label, int32_t lpu,
            int32_t& ierr) {
  fio::blank(lpu);
  fio::Rec r;
  r.A(text).I(value, 6);
  fio::put(lpu, r);
  ierr = -1;
  TRACE_ERROR_RETURN(name, label, lpu, ierr);
}

}  // namespace

bool order_depth_table_ascending(float* record, int32_t n) {
  if (n < 2) return false;
  float* positions = record + 1;
  if (!(positions[0] > positions[n - 1])) return false;
  for (int32_t c = -1; c < kDepthColumns; ++c) {
    float* col = record + 1 + static_cast<int64_t>(n) * (c + 1);
    std::reverse(col, col + n);
  }
  return true;
}

void GETDDC(int32_t idrag, float z1, float z2, const float* record, int32_t n, float& fvol1,
            float& fvol2, float* fam1, float* fam2, float* fdrag, int32_t lpu, int32_t& ierr) {
  if (n < 1) {
    refuse(" *** ERROR, DEPTH DEPENDENT COEFFICIENTS WITHOUT POSITIONS, NDEPTH =", n, "GETDDC",
           10, lpu, ierr);
    return;
  }
  const float* positions = depth_column(record, n, -1);
  const auto failed = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("GETDDC", label, lpu, ierr);
  };
  if (!lookup(positions, depth_column(record, n, kDepthRvol), n, z1, fvol1, lpu)) {
    return failed(10);
  }
  if (!lookup(positions, depth_column(record, n, kDepthRvol), n, z2, fvol2, lpu)) {
    return failed(12);
  }
  for (int32_t i = 0; i < 3; ++i) {
    const float* col = depth_column(record, n, kDepthRam1 + i);
    if (!lookup(positions, col, n, z1, fam1[i], lpu) ||
        !lookup(positions, col, n, z2, fam2[i], lpu)) {
      return failed(20 + 10 * i);
    }
  }
  const float zd = idrag == 0 ? z1 : z2;
  for (int32_t i = 0; i < 6; ++i) {
    if (!lookup(positions, depth_column(record, n, kDepthRclx + i), n, zd, fdrag[i], lpu)) {
      return failed(50 + 10 * i);
    }
  }
}

void AMGRAD(const float* values, const float* positions, float x, int32_t n, float& slope,
            int32_t lpu, int32_t& ierr) {
  slope = 0.0f;
  if (n < 1 || x <= positions[0] || x > positions[n - 1]) return;
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (positions[i] < x && x <= positions[i + 1]) {
      slope = (values[i + 1] - values[i]) / (positions[i + 1] - positions[i]);
      return;
    }
  }
  ierr = -1;
  TRACE_ERROR_RETURN("AMGRAD", 200, lpu, ierr);
}

void DHFKIN(float* vel, float* acc, float& elev, int32_t n, float* resbuf, const int32_t* reqtab,
            const int32_t* reqcodes, int32_t nkind, int32_t irow, int32_t ldim, int32_t ibody,
            int32_t iel, int32_t istrip, int32_t lpu, int32_t& ierr) {
  if (n != 4 && n != 7) {
    refuse(" *** ERROR, NUMBER OF STRIP KINEMATICS VALUES MUST BE 4 OR 7, IT IS", n, "DHFKIN", 0,
           lpu, ierr);
    return;
  }
  int32_t codes[7];
  float values[7];
  for (int32_t k = 1; k < n; ++k) codes[k - 1] = strip_kinematics_code(iel, istrip, k);
  codes[n - 1] = strip_kinematics_code(iel, istrip, 7);
  // What is not stored stays as the caller set it.
  copy3(vel, values);
  if (n == 7) copy3(acc, values + 3);
  values[n - 1] = elev;
  int32_t status = 0;
  EXCHANGE_RESULT_VALUES(kResultFetch, values, n, codes, kStripKinematicsKind, ibody, irow, ldim,
                         reqtab, reqcodes, nkind, resbuf, lpu, status);
  if (traced_error_exit(status < 0, "DHFKIN", 0, lpu, ierr)) return;
  copy3(values, vel);
  if (n == 7) copy3(values + 3, acc);
  elev = values[n - 1];
}

void DHF_STRIP_WETTING(const int32_t* kdhf, const float* rdhf, int32_t iel,
                       const int32_t* depth_dir, float* depth_table, const float* mid,
                       const float* start, const float* end, float eta, float ds, float& v0,
                       float& v0_inertia, float& vwet, float& dv, float* c0, float* cw,
                       float* cd, float* am0, float* amw, float* c1, float* c2, int32_t lpu,
                       int32_t& ierr) {
  const int32_t* ki = kdhf + static_cast<int64_t>(kDhfIntWords) * (iel - 1);
  const float* re = rdhf + static_cast<int64_t>(kDhfRealWords) * (iel - 1);
  const float spevol = re[kDhfSpevol - 1];
  const float* am = re + (kDhfAm - 1);
  const float* cq = re + (kDhfC2 - 1);
  const float* cl = re + (kDhfC1 - 1);
  const int32_t ifoadd = ki[kDhfSurfLoads - 1];
  const bool has_depth = ki[kDhfDepthTable - 1] > 0;
  const float lambda = ifoadd == 1 ? eta : 0.0f;

  // Depth factors, all 1 without a table.
  float fvol1 = 1.0f, fvol2 = 1.0f;
  float fam1[3] = {1.0f, 1.0f, 1.0f}, fam2[3] = {1.0f, 1.0f, 1.0f};
  float fdrag[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  if (has_depth) {
    const DepthEntry d = depth_entry(depth_dir, depth_table, ki[kDhfDepthTable - 1]);
    order_depth_table_ascending(d.record, d.n);
    const float z1 = mid[2] - d.record[0];
    const float z2 = z1 - eta;
    int32_t status = 0;
    GETDDC(d.drag_switch, z1, z2, d.record, d.n, fvol1, fvol2, fam1, fam2, fdrag, lpu, status);
    if (status < 0) {
      ierr = status;
      return;
    }
  }

  // Without a table the factors are 1 and drop out of the products exactly.
  const auto results = [&](float f0, float fw, float length) {
    if (!has_depth) {
      v0 = v0_inertia = spevol * length * f0;
      for (int32_t i = 0; i < 3; ++i) {
        am0[i] = am[i] * length * f0;
        amw[i] = am[i] * length * fw;
        c1[i] = cl[i] * length * fw;
        c2[i] = cq[i] * length * fw;
      }
      return;
    }
    v0 = v0_inertia = spevol * fvol1 * length * f0;
    for (int32_t i = 0; i < 3; ++i) {
      am0[i] = am[i] * fam1[i] * length * f0;
      amw[i] = am[i] * fam2[i] * length * fw;
      c1[i] = cl[i] * fdrag[i] * length * fw;
      c2[i] = cq[i] * fdrag[3 + i] * length * fw;
    }
  };

  if (ki[kDhfStrips - 1] == 0) {
    // A fixed body element is wet unless it lies above the reference surface.
    const float wet = !has_depth && lambda < mid[2] ? 0.0f : 1.0f;
    results(wet, wet, 1.0f);
    vwet = spevol * fvol2 * wet;
    dv = 0.0f;
    return;
  }

  // The strip's ends by height.
  const bool start_low = start[2] <= end[2];
  const float* low = start_low ? start : end;
  const float* high = start_low ? end : start;
  const float zl = low[2], zh = high[2], delta = zh - zl;
  int32_t k = zl < 0.0f && 0.0f < zh ? 1 : 0;
  if (zl < eta && eta < zh) k = k == 1 ? 3 : 2;
  if (zh <= 0.0f && eta <= zl) k = 4;  // between a trough below it and z = 0
  if (zl >= 0.0f && zh <= eta) k = 4;  // between z = 0 and a crest above it

  // The part below z = 0 and its centroid.
  float f0 = 1.0f;
  copy3(mid, c0);
  if (!has_depth) {
    if (zh <= 0.0f) {
      f0 = 1.0f;
    } else if (zl < 0.0f) {
      f0 = -zl / delta;
      point_at_height(low, high, 0.5f * zl, c0);
    } else {
      f0 = 0.0f;
    }
  }
  // The part below the reference surface and the drag point.
  float fw = 1.0f;
  copy3(mid, cd);
  if (!has_depth) {
    if (ifoadd == 1) {
      if (zl < lambda && lambda < zh) {
        fw = (eta - zl) / delta;
        point_at_height(low, high, 0.5f * (zl + eta), cd);
      } else {
        fw = zh <= lambda ? 1.0f : 0.0f;
      }
    } else {
      fw = f0;
    }
  }

  // The wave zone between z = 0 and the surface.
  const float full = spevol * ds;
  copy3(mid, cw);
  if (has_depth) {
    dv = (fvol2 - fvol1) * full;
    vwet = fvol2 * full;
  } else if (k == 0) {
    dv = 0.0f;
    vwet = mid[2] < 0.0f ? full : 0.0f;
  } else if (delta >= kHorizontalStrip) {
    const bool trough = eta < 0.0f;
    float g = 0.0f, zc = mid[2];
    switch (k) {
      case 1:
        g = trough ? zl / delta : zh / delta;
        zc = trough ? 0.5f * zl : 0.5f * zh;
        vwet = trough ? 0.0f : full;
        break;
      case 2:
        g = trough ? (eta - zh) / delta : (eta - zl) / delta;
        zc = trough ? 0.5f * (zh + eta) : 0.5f * (zl + eta);
        vwet = trough ? (eta - zl) * full / delta : full * g;
        break;
      case 3:
        g = eta / delta;
        zc = 0.5f * eta;
        vwet = (eta - zl) * full / delta;
        break;
      default:  // 4
        g = trough ? -1.0f : 1.0f;
        zc = mid[2];
        vwet = trough ? 0.0f : full;
        break;
    }
    dv = g * full;
    point_at_height(low, high, zc, cw);
  } else {
    const float g = k == 4 ? (eta >= 0.0f ? 1.0f : -1.0f) : 0.0f;
    dv = g * full;
    vwet = mid[2] < eta ? full : 0.0f;
  }
  results(f0, fw, ds);
}

}  // namespace vork
