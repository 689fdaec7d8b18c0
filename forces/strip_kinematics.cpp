// Wetting, depth coefficients and stored kinematics of one slender-element strip.
#include "forces/strip_kinematics.h"

#include <algorithm>
#include <string_view>

#include "forces/result_exchange.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Words of a depth-directory entry, from 1: NDEPTH, drag-position switch, start of the reals.
struct DepthEntry {
  int32_t n = 0;
  int32_t drag_switch = 0;
  float* record = nullptr;  // from ZCOEF on
};

// The position counts directory words from 1, not entries, and the third word counts the table's
// reals from 1 in the same way, so both lose one before they index.
DepthEntry depth_entry(const int32_t* depth_dir, float* depth_table, int32_t position) {
  const int32_t* w = depth_dir + (position - 1);
  return {w[0], w[1], depth_table + (w[2] - 1)};
}

// Column c of a depth record (0-based factor column; -1 the positions).
inline const float* depth_column(const float* record, int32_t n, int32_t c) {
  // With n = 4 the positions (c = -1) start at word 1 and factor column 0 at word 5. The product
  // is widened to 64 bits before it is formed.
  return record + 1 + static_cast<int64_t>(n) * (c + 1);
}

// Clamped linear lookup of one column; false when the interpolation fails.
bool lookup(const float* positions, const float* column, int32_t n, float x, float& value,
            int32_t lpu) {
  // Testing the ends first leaves LININT only points strictly inside the table. A table with one
  // position is settled here too, since x is then at, below or above it.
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
  // Only the first and last positions decide, so the order between them is not checked. After a
  // reversal the test fails, which makes repeated calls for the same table cheap and harmless.
  if (n < 2) return false;
  float* positions = record + 1;
  if (!(positions[0] > positions[n - 1])) return false;
  // Starting at -1 turns the positions together with the factors, so each factor stays with its
  // height: 0, -5, -10 becomes -10, -5, 0. ZCOEF in word 0 stays put.
  for (int32_t c = -1; c < kDepthColumns; ++c) {
    float* col = record + 1 + static_cast<int64_t>(n) * (c + 1);
    std::reverse(col, col + n);
  }
  return true;
}

void GETDDC(int32_t idrag, float z1, float z2, const float* record, int32_t n, float& fvol1,
            float& fvol2, float* fam1, float* fam2, float* fdrag, int32_t lpu, int32_t& ierr) {
  // The lookups read positions[0] and positions[n - 1] unconditionally, so an empty table has to
  // stop here.
  if (n < 1) {
    refuse(" *** ERROR, DEPTH DEPENDENT COEFFICIENTS WITHOUT POSITIONS, NDEPTH =", n, "GETDDC",
           10, lpu, ierr);
    return;
  }
  const float* positions = depth_column(record, n, -1);
  // ierr is written only on failure; the caller must set it beforehand to be able to tell success.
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
      // Both heights share a label: 20, 30 and 40 for the three RAM columns. The drag columns
      // below continue with 50 to 100.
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
    // A point on an inner position takes the slope of the interval below it: positions 0, 10, 20
    // with values 1, 3, 4 give 0.2 at x = 10. The strict lower bound also keeps the divisor above
    // zero.
    if (positions[i] < x && x <= positions[i + 1]) {
      slope = (values[i + 1] - values[i]) / (positions[i + 1] - positions[i]);
      return;
    }
  }
  // For ordinary numbers some neighbouring pair brackets any x that passed the range test, so only
  // a NaN in x or the positions leads here.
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
  // The elevation takes the last slot whatever n is. Element 2, strip 3 with n = 4 asks for codes
  // 20031, 20032, 20033 and 20037.
  codes[n - 1] = strip_kinematics_code(iel, istrip, 7);
  // What is not stored stays as the caller set it.
  strip_copy3(vel, values);
  if (n == 7) strip_copy3(acc, values + 3);
  values[n - 1] = elev;
  int32_t status = 0;
  EXCHANGE_RESULT_VALUES(kResultFetch, values, n, codes, kStripKinematicsKind, ibody, irow, ldim,
                         reqtab, reqcodes, nkind, resbuf, lpu, status);
  // The fetch works on the local array, so returning here leaves vel, acc and elev untouched.
  if (traced_error_exit(status < 0, "DHFKIN", 0, lpu, ierr)) return;
  strip_copy3(values, vel);
  if (n == 7) strip_copy3(values + 3, acc);
  elev = values[n - 1];
}

bool strip_depth_factors(const int32_t* depth_dir, float* depth_table, int32_t position,
                         float zmid, float eta, StripDepthFactors& f, int32_t lpu,
                         int32_t& ierr) {
  const DepthEntry d = depth_entry(depth_dir, depth_table, position);
  // This must precede the lookup, whose end tests assume increasing positions. It rewrites the
  // caller's table, so every element that refers to it sees the new order.
  order_depth_table_ascending(d.record, d.n);
  const float z1 = zmid - d.record[0];
  // z2 is the depth measured from the displaced surface: zmid = -8, ZCOEF = 2 and eta = 1.5 give
  // z1 = -10 and z2 = -11.5.
  const float z2 = z1 - eta;
  // GETDDC reports through a local status, so ierr keeps its earlier value when the lookup
  // succeeds.
  int32_t status = 0;
  GETDDC(d.drag_switch, z1, z2, d.record, d.n, f.fvol1, f.fvol2, f.fam1, f.fam2, f.fdrag, lpu,
         status);
  if (status >= 0) return true;
  ierr = status;
  return false;
}

void DHF_STRIP_WETTING(const int32_t* kdhf, const float* rdhf, int32_t iel,
                       const int32_t* depth_dir, float* depth_table, const float* mid,
                       const float* start, const float* end, float eta, float ds, float& v0,
                       float& v0_inertia, float& vwet, float& dv, float* c0, float* cw,
                       float* cd, float* am0, float* amw, float* c1, float* c2, int32_t lpu,
                       int32_t& ierr) {
  // Heights and points must both run mid, start, end, because strip_wetting pairs them by index.
  // All three points are read even for a fixed body element.
  const float heights[3] = {mid[2], start[2], end[2]};
  float points[9], fw = 0.0f;
  strip_copy3(mid, points);
  strip_copy3(start, points + 3);
  strip_copy3(end, points + 6);
  strip_wetting(kdhf, rdhf, iel, depth_dir, depth_table, heights, points, true, eta, ds, v0,
                v0_inertia, vwet, dv, fw, c0, cw, cd, am0, amw, c1, c2, lpu, ierr);
}

}  // namespace vork
