// Per-step wave responses of one body from its transfer-function and coefficient tables: the
// first-order sums (diffracted wave, wave force, motion), the slowly varying drift force of the
// quadratic form |sum sqrt(D) X|^2 - |sum sqrt(-D) X|^2 of each sea, and the drift damping
// matrix times the body velocity relative to the current.
//
// The cosine-series components lie at fixed frequencies for the whole run, so their frequency
// intervals in each table (column, offset and weight) are placed once, at the first evaluation
// of the run, and reused; per evaluation each direction is interpolated once per table column,
// and each component between the two columns of its interval. The component list of the
// visualisation method is placed the same way: its frequencies once per run, its directions
// (which follow the body's heading) once per call for all tables of the call. Each stage is the
// complex interpolation of the tables, in direction and then in frequency, linear in re and im
// and rescaled to the linearly interpolated modulus; with the weights taken once the results
// agree with the table interpolation routines to rounding. The placements are found in
// wave_body_placement.cpp; the wide-lane paths of the first-order sums and of the placed
// component-list sums are in wave_body_lanes.cpp.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dynamics/body_state.h"
#include "environment/current.h"
#include "environment/wave_drift.h"
#include "forces/upward_calls.h"
#include "core/geometry.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/waves/time_domain_waves.h"
#include "programs/ruvota/waves/wave_body_lanes.h"
#include "programs/ruvota/waves/wave_body_placement.h"
#include "sysfil/environment_readers.h"

namespace vork {
using namespace wave_body;

namespace {

// Tolerance and largest step of the direction check of the body-relative wave directions.
constexpr float kDirectionTolerance = 1.0e-5f;
constexpr float kLargestDirectionStep = kPi / 4;

// csqrt(D) at direction beta in the last table column (the coefficient of every component
// above the table): linear between the directions, the first interval extended below the
// table and the last one above it.
cd last_column_root(int32_t nr, const float* tdir, int32_t ntfrq, const float* d, float beta) {
  const float* last = d + static_cast<int64_t>(nr) * (ntfrq - 1);
  if (nr <= 1) return csqrt_real(last[0]);
  int32_t i = 1;
  while (i < nr - 1 && tdir[i] < beta) ++i;
  const float slope = (last[i] - last[i - 1]) / (tdir[i] - tdir[i - 1]);
  return csqrt_real(last[i - 1] + slope * (beta - tdir[i - 1]));
}

struct ResponseScratch {
  std::vector<float> columns;     // per direction and table column: re, im, modulus
  std::vector<float> values;      // one per requested channel
  std::vector<float> directions;  // component directions brought into a table's range
  std::vector<float> moduli;      // the moduli of the table columns a call reaches
  std::vector<float> planes;      // the padded column planes of the first-order sums
  std::vector<double> wide_wind, wide_swell;  // the seas' amplitudes widened for those sums
};

ResponseScratch& scratch() { return rt().state<ResponseScratch>(); }

#if defined(__SSE2__)
// Lanes of a where the mask is set, else of b.
inline __m128 select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
#endif

// The relative directions rel(1..n), in [0, 2 pi), brought into the range of a table tabulated
// over tdir(1) .. tdir(nr) (often -pi .. pi) by a whole turn where that puts them inside it, so
// that the table is interpolated, not extrapolated past its ends; a direction that no whole
// turn puts inside stays as it is.
const float* directions_in_table(const float* rel, int32_t n, int32_t nr, const float* tdir) {
  if (nr <= 1) return rel;
  const float lo = tdir[0] - kDirectionTolerance, hi = tdir[nr - 1] + kDirectionTolerance;
  std::vector<float>& out = scratch().directions;
  if (out.size() < static_cast<size_t>(n)) out.resize(static_cast<size_t>(n));
  int32_t m = 0;
#if defined(__SSE2__)
  // Four at a time, the turns chosen by masks: the same comparisons and sums.
  const __m128 lo4 = _mm_set1_ps(lo), hi4 = _mm_set1_ps(hi), turn = _mm_set1_ps(kTwoPi);
  for (; m + 4 <= n; m += 4) {
    __m128 b = _mm_loadu_ps(rel + m);
    const __m128 down = _mm_sub_ps(b, turn);
    b = select(_mm_and_ps(_mm_cmpgt_ps(b, hi4), _mm_cmpge_ps(down, lo4)), down, b);
    const __m128 up = _mm_add_ps(b, turn);
    b = select(_mm_and_ps(_mm_cmplt_ps(b, lo4), _mm_cmple_ps(up, hi4)), up, b);
    _mm_storeu_ps(out.data() + m, b);
  }
#endif
  for (; m < n; ++m) {
    float b = rel[m];
    if (b > hi && b - kTwoPi >= lo) b -= kTwoPi;
    if (b < lo && b + kTwoPi <= hi) b += kTwoPi;
    out[m] = b;
  }
  return out.data();
}

// Columns cmin..cmax of the table interpolated at each sea direction into the scratch. Complex
// tables give three planes (re, im, modulus), each holding the directions of a column side by
// side: entry (c, j) of a plane is at (c - cmin) nd + j. Real tables give one value per
// direction and column, at ((j ncol) + c - cmin) 3.
int32_t interpolate_columns(const BodySea& sea, const Table& tb, bool complex_table, int32_t cmin,
                            int32_t cmax, int32_t lpu, int32_t& st) {
  const int32_t ncol = cmax - cmin + 1;
  std::vector<float>& cols = scratch().columns;
  const size_t plane = static_cast<size_t>(sea.nd) * ncol;
  if (cols.size() < 3 * plane) cols.resize(3 * plane);
  for (int32_t j = 0; j < sea.nd; ++j) {
    int32_t k = -1;  // the direction's interval, found in the first column and kept
    for (int32_t c = cmin; c <= cmax; ++c) {
      const int64_t col0 = static_cast<int64_t>(tb.nr) * (c - 1);
      if (complex_table) {
        float val[2], slope[2] = {0.0f, 0.0f};
        if (tb.nr == 1) {
          val[0] = tb.v[2 * col0];
          val[1] = tb.v[2 * col0 + 1];
        } else {
          LINTC1(tb.tdir, tb.v + 2 * col0, tb.nr, sea.dirs[j], k, val, slope, lpu, st);
        }
        float* e = cols.data() + static_cast<size_t>(c - cmin) * sea.nd + j;
        e[0] = val[0];
        e[plane] = val[1];
        e[2 * plane] = modulus(val[0], val[1]);
      } else {
        float val = 0.0f, slope = 0.0f;
        LINT1(tb.tdir, tb.v + col0, tb.nr, sea.dirs[j], val, slope, lpu, st);
        cols[(static_cast<size_t>(j) * ncol + (c - cmin)) * 3] = val;
      }
    }
  }
  return ncol;
}

// Re of the sum over the components inside the table of H(beta_j, w_f) X(j, f) (the
// first-order value is the real part of the sum); x the sea's amplitudes widened.
double first_order_sum(const BodySea& sea, const WideSea& x, const Table& tb, int32_t lpu,
                       int32_t& st) {
  if (sea.r < 1) return 0.0;
  const auto& pl = placements(tb.tfreq, tb.ntfrq, sea.w1, sea.dw, sea.r);
  const int32_t cmin = pl[0].col, cmax = std::min(pl[sea.r - 1].col + 1, tb.ntfrq);
  const int32_t ncol = interpolate_columns(sea, tb, true, cmin, cmax, lpu, st);
  if (st != 0) return 0.0;
  const size_t plane = static_cast<size_t>(sea.nd) * ncol;
  const float* re = scratch().columns.data();
  const float* im = re + plane;
  const float* mo = im + plane;
  if (tb.ntfrq <= 1) {
    double sum = 0.0;
    for (int32_t f = 0; f < sea.r; ++f) {
      for (int32_t j = 0; j < sea.nd; ++j) {
        sum += real_product(re[j], im[j], sea.amp + 2 * (static_cast<int64_t>(f) * sea.nd + j));
      }
    }
    return sum;
  }
  // Linear in frequency between the two columns of each frequency's interval, rescaled to the
  // interpolated modulus, over the frequency's directions.
  return column_pairs_sum(re, im, mo, sea.nd, ncol, pl.data(), sea.r, cmin, x,
                          scratch().planes);
}

// P = sum csqrt(D) Re X and Q = sum csqrt(D) Im X over the components inside the table, and
// over those above it with the coefficient of the last table frequency.
void drift_sums(const BodySea& sea, const Table& tb, cd& p, cd& q, int32_t lpu, int32_t& st) {
  p = q = 0.0;
  if (sea.r >= 1) {
    const auto& pl = placements(tb.tfreq, tb.ntfrq, sea.w1, sea.dw, sea.r);
    const int32_t cmin = pl[0].col, cmax = std::min(pl[sea.r - 1].col + 1, tb.ntfrq);
    const int32_t ncol = interpolate_columns(sea, tb, false, cmin, cmax, lpu, st);
    if (st != 0) return;
    const float* cols = scratch().columns.data();
    for (int32_t f = 0; f < sea.r; ++f) {
      const Placement& pf = pl[f];
      for (int32_t j = 0; j < sea.nd; ++j) {
        const float* a = cols + (static_cast<size_t>(j) * ncol + (pf.col - cmin)) * 3;
        float d = a[0];
        if (tb.ntfrq > 1) {
          const float slope = (a[3] - a[0]) / pf.h;
          d = a[0] + slope * pf.t;
        }
        const cd c = csqrt_real(d);
        const float* x = sea.amp + 2 * (static_cast<int64_t>(f) * sea.nd + j);
        p += c * static_cast<double>(x[0]);
        q += c * static_cast<double>(x[1]);
      }
    }
  }
  if (sea.nw > sea.r) {
    // Components above the table: one coefficient per direction at the last frequency.
    cd pa = 0.0, qa = 0.0;
    for (int32_t j = 0; j < sea.nd; ++j) {
      const cd c = last_column_root(tb.nr, tb.tdir, tb.ntfrq, tb.v, sea.dirs[j]);
      double sr = 0.0, si = 0.0;
      for (int32_t f = sea.r; f < sea.nw; ++f) {
        const float* x = sea.amp + 2 * (static_cast<int64_t>(f) * sea.nd + j);
        sr += x[0];
        si += x[1];
      }
      pa += c * sr;
      qa += c * si;
    }
    p += pa;
    q += qa;
  }
}

double quadratic_value(cd p, cd q) {
  return q.real() * q.real() - q.imag() * q.imag() + p.real() * p.real() - p.imag() * p.imag();
}

// Sums of a component list through MUCOVI in chunks: mode 3 sum H a, mode 7 the pair
// (sum csqrt(D) Re a, sum csqrt(D) Im a).
bool component_sums(int32_t icode, int32_t n, const float* w, const float* beta, const float* amp,
                    const Table& tb, cd& s1, cd& s2, int32_t lpu) {
  s1 = s2 = 0.0;
  float part[2 * kChunk], out[2 * kChunk];
  for (int32_t i0 = 0; i0 < n; i0 += kChunk) {
    const int32_t m = std::min(kChunk, n - i0);
    const float* a = amp + 2 * static_cast<int64_t>(i0);
    int32_t st = 0;
    if (icode == kTransferCode) {
      MUCOVI(kTransferCode, m, w + i0, beta + i0, a, tb.nr, tb.tdir, tb.ntfrq, tb.tfreq, tb.v,
             nullptr, out, lpu, st);
      if (st != 0) return false;
      for (int32_t i = 0; i < m; ++i) s1 += cd(out[2 * i], out[2 * i + 1]);
      continue;
    }
    for (int32_t part_no = 0; part_no < 2; ++part_no) {
      for (int32_t i = 0; i < m; ++i) {
        part[2 * i] = a[2 * i + part_no];
        part[2 * i + 1] = 0.0f;
      }
      MUCOVI(kComplexRootDriftCode, m, w + i0, beta + i0, part, tb.nr, tb.tdir, tb.ntfrq, tb.tfreq,
             nullptr, tb.v, out, lpu, st);
      if (st != 0) return false;
      cd& s = part_no == 0 ? s1 : s2;
      for (int32_t i = 0; i < m; ++i) s += cd(out[2 * i], out[2 * i + 1]);
    }
  }
  return true;
}

std::vector<float>& channel_values(int32_t nchan) {
  std::vector<float>& v = scratch().values;
  const size_t n = static_cast<size_t>(std::max(nchan, 9));
  if (v.size() < n) v.resize(n);
  std::fill(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
  return v;
}

void turn_horizontal(float psi, float* v) {
  const float a = v[0], b = v[1];
  v[0] = std::cos(psi) * a - std::sin(psi) * b;
  v[1] = std::sin(psi) * a + std::cos(psi) * b;
}

void warning_no_channels(FCStr name, int32_t nchan, int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  fio::blank(lpu);
  r.X(7).A("*** WARNING ***: NCHAN = ").I(nchan, 3);
  fio::put(lpu, r);
  r.clear().X(7).A("IE. NO WAVE RESPONSE WILL BE CALCULATED");
  fio::put(lpu, r);
  ierr = 1;
  (void)name;
}

// The body velocity relative to the current in axes that keep only the yaw: (du, dv, r).
bool relative_velocity(const double* velocities, const float* state, int32_t icurr, float time,
                       float& du, float& dv, float& rr, int32_t lpu, int32_t& ierr) {
  const float angles[3] = {state[kStateRoll], state[kStatePitch], 0.0f};
  float rot[9];
  ROT_MATRIX_FROM_ANGLES(angles, rot);
  float v6[6];
  for (int k = 0; k < 6; ++k) v6[k] = static_cast<float>(velocities[k]);
  MULT_MAT3_VEC6(v6, rot);
  float uc = 0.0f, vc = 0.0f;
  if (icurr >= 1) {
    float u = 0.0f, v = 0.0f, w = 0.0f;
    int32_t st = 0;
    GET_CURRENT(state[kStateX], state[kStateY], 0.0f, time, u, v, w, st);
    if (st < 0) {
      char l1[80], l2[80];
      CURMOD_ERRTXT(FStr(l1), FStr(l2), st);
      fio::blank(lpu);
      fio::Rec r;
      r.X(5).A(std::string_view(l1, 80));
      fio::put(lpu, r);
      r.clear().X(5).A(std::string_view(l2, 80));
      fio::put(lpu, r);
      ierr = -1;
      return false;
    }
    const float psi = state[kStateYaw];
    uc = std::cos(psi) * u + std::sin(psi) * v;
    vc = -std::sin(psi) * u + std::cos(psi) * v;
  }
  du = v6[0] - uc;
  dv = v6[1] - vc;
  rr = v6[5];
  return true;
}

// The three damping forces from the nine quadratic terms, stored as values 1 to 3.
void damping_forces(const double* q, float du, float dv, float rr, float* values) {
  values[0] = static_cast<float>(-(q[0] * du + q[3] * dv + q[6] * rr));
  values[1] = static_cast<float>(-(q[1] * du + q[4] * dv + q[7] * rr));
  values[2] = static_cast<float>(-(q[2] * du + q[5] * dv + q[8] * rr));
}

// The stop of a WTDFRC check: the lines indented seven blanks after an empty line.
void check_message(const fio::Rec& first, const char* second, int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, first);
  fio::blank(lpu);
  fio::Rec r;
  r.X(7).A(second);
  fio::put(lpu, r);
}

}  // namespace

void MUCOVI(int32_t icode, int32_t n, const float* w, const float* beta, const float* amp,
            int32_t nr, const float* tdir, int32_t ntfrq, const float* tfreq, const float* h,
            const float* d, float* out, int32_t lpu, int32_t& ierr) {
  if (icode < kAmplitudeCode || icode > kComplexRootDriftCode) {
    fio::Rec r;
    r.X(5).A("COMPUTATION CODE OUT OF RANGE, ICODE = ").I(icode, 5);
    fio::put(lpu, r);
    traced_error_exit(true, "MUCOVI", 10, lpu, ierr);
    return;
  }
  if (icode >= kTransferCode && nr <= 0) {
    traced_error_exit(true, "MUCOVI", 50, lpu, ierr);
    return;
  }
  if (n <= 0) return;
  int32_t kf = nr == 1 ? 0 : -1;  // the frequency interval, carried from component to component
  for (int32_t i = 0; i < n; ++i) {
    const cd a(amp[2 * i], amp[2 * i + 1]);
    cd res = 0.0;
    int32_t st = 0, label = 0;
    if (icode == kTransferCode || icode == kSquaredTransferCode) {
      float val[2] = {0.0f, 0.0f}, s1[2] = {0.0f, 0.0f}, s2[2] = {0.0f, 0.0f};
      if (nr == 1) {
        LINTC1(tfreq, h, ntfrq, w[i], kf, val, s1, lpu, st);
        label = icode == kTransferCode ? 3200 : 4200;
      } else {
        int32_t kd = -1;
        LINTC2(tdir, tfreq, h, nr, nr, ntfrq, 0, beta[i], w[i], kd, kf, val, s1, s2, lpu, st);
        label = icode == kTransferCode ? 3400 : 4400;
      }
      const cd ha = cd(val[0], val[1]) * a;
      res = icode == kTransferCode ? ha : cd(std::norm(ha), 0.0);
    } else if (icode >= kDriftCode) {
      float dv = 0.0f, s1 = 0.0f, s2 = 0.0f;
      const float wd = drift_table_frequency(w[i], tfreq, ntfrq);
      if (nr == 1) {
        LINT1(tfreq, d, ntfrq, wd, dv, s1, lpu, st);
        label = icode * 1000 + 200;
      } else {
        LINT2(tdir, tfreq, d, nr, nr, ntfrq, 0, beta[i], wd, dv, s1, s2, lpu, st);
        label = icode == kComplexRootDriftCode ? 7500 : icode * 1000 + 400;
      }
      if (icode == kDriftCode) res = cd(dv * std::norm(a), 0.0);
      if (icode == kRootDriftCode) res = std::sqrt(std::fabs(static_cast<double>(dv))) * a;
      if (icode == kComplexRootDriftCode) res = csqrt_real(dv) * a;
      if (icode == kRootDriftCode && st == 0) {
        const int64_t e = dv >= 0.0f ? i : n + i;
        out[2 * e] = static_cast<float>(res.real());
        out[2 * e + 1] = static_cast<float>(res.imag());
        continue;
      }
    } else {
      res = icode == kAmplitudeCode ? a : cd(std::norm(a), 0.0);
    }
    if (st != 0) {
      traced_error_exit(true, "MUCOVI", label, lpu, ierr);
      return;
    }
    out[2 * i] = static_cast<float>(res.real());
    out[2 * i + 1] = static_cast<float>(res.imag());
  }
}

void ADD_ABOVE_TABLE_DRIFT(int32_t n, const float* beta, int32_t r, int32_t ncol,
                           const float* amp, int32_t nr, const float* tdir, int32_t ntfrq,
                           const float* d, float* result) {
  cd sum = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    cd s = 0.0;
    for (int32_t f = r; f < ncol; ++f) {
      const float* x = amp + 2 * (static_cast<int64_t>(f) * n + j);
      s += cd(x[0], x[1]);
    }
    sum += last_column_root(nr, tdir, ntfrq, d, beta[j]) * s;
  }
  result[0] = static_cast<float>(sum.real());
  result[1] = static_cast<float>(sum.imag());
}

namespace {

// Trace labels of a body response routine's drift-damping pass: the table sums, the relative
// velocity and the store.
struct DampingLabels {
  int32_t table, velocity, store;
};

// What follows a body response routine's own first-order pass (mode 1, channel values already
// in v): the slowly varying drift force (mode 2) and the drift damping (mode 3) from the
// routine's drift sum of one coefficient table, then the store of the values into row `irow`
// of the BlockBuffer. The sums differ between the wave roads; these passes do not.
template <class TableOf, class DriftValue>
void drift_passes_and_store(const FCStr& name, int32_t mode, int32_t iresp, int32_t ibody,
                            int32_t irow, int32_t ldim, float time, int32_t icurr, int32_t nchan,
                            const int32_t* codes, const int32_t* starts,
                            const double* velocities, const float* state, int32_t nresp,
                            const int32_t* stored, const int32_t* code_list,
                            float* block_buffer, const DampingLabels& labels,
                            std::vector<float>& v, const TableOf& table,
                            const DriftValue& drift_value, int32_t lpu, int32_t& ierr) {
  int32_t store_label = 0, nstore = nchan;
  if (mode == 1) {
    store_label = 1600;
  } else if (mode == 2) {
    for (int32_t n = 0; n < nchan; ++n) {
      const int32_t d = codes[n] % 10;
      if (d < 1 || d > 6) continue;
      double val = 0.0;
      if (!drift_value(table(d), val, 2000)) return;
      v[n] = static_cast<float>(val);
    }
    store_label = 2600;
  } else if (mode == 3) {
    double q[9] = {};
    for (int32_t m = 1; m <= 9; ++m) {
      if (starts[m - 1] < 1) continue;
      if (!drift_value(table(m), q[m - 1], labels.table)) return;
    }
    float du = 0.0f, dv = 0.0f, rr = 0.0f;
    if (!relative_velocity(velocities, state, icurr, time, du, dv, rr, lpu, ierr)) {
      TRACE_ERROR_RETURN(name, labels.velocity, lpu, ierr);
      return;
    }
    damping_forces(q, du, dv, rr, v.data());
    nstore = std::min(nchan, 3);
    store_label = labels.store;
  } else {
    traced_error_exit(true, name, 110, lpu, ierr);
    return;
  }
  int32_t st = 0;
  EXCHANGE_RESULT_VALUES(kResultStore, v.data(), nstore, codes, iresp, ibody, irow, ldim, stored,
                         code_list, nresp, block_buffer, lpu, st);
  traced_error_exit(st < 0, name, store_label, lpu, ierr);
}

}  // namespace

void WTDFRC(int32_t mode, const int32_t* ikey, int32_t iresp, int32_t ibody, int32_t irow,
            int32_t ldim, float time, int32_t icurr, int32_t nwstd1, int32_t nwstd2,
            const int32_t* rew_records, int32_t ndir1, int32_t ndir2, float* dirs1, float* dirs2,
            const float* amp1, const float* amp2, const float* freq767, int32_t nchan,
            const int32_t* codes, int32_t nr, int32_t ntfrq, const int32_t* starts,
            const float* tdir, const float* tfreq, const float* values, int32_t nresp,
            const int32_t* stored, const int32_t* code_list, const double* velocities,
            const float* state, const int32_t* /*body_record*/, float* /*work_a*/,
            float* /*work_b*/, float* /*work_c*/, const float* regular_freqs, float* block_buffer,
            int32_t lpu, int32_t& ierr) {
  const FCStr kName("WTDFRC");
  // The message records are made only on the failing paths: a record reserves its text, and
  // the evaluation of every step allocates nothing.
  if (nchan < 1) return warning_no_channels(kName, nchan, lpu, ierr);
  const bool regular = ikey[kIirw - 1] < 1 && ikey[kIrew - 1] >= 1;
  if (ndir1 < 1) {
    fio::Rec r;
    r.X(7).A("NDIR1 =").I(ndir1, 6).A(" WAVE COMPONENTS OF WIND SEA MUST ");
    check_message(r, " BE > 0 ", lpu);
    traced_error_exit(true, kName, 8001, lpu, ierr);
    return;
  }
  if (!regular && nwstd1 < 1) {
    fio::Rec r;
    r.X(7).A("NWSTD1=").I(nwstd1, 6).A(" NUMBER OF FREQUENCIES - WIND SEA ");
    check_message(r, "MUST  BE > 0 ", lpu);
    traced_error_exit(true, kName, 8005, lpu, ierr);
    return;
  }
  if (!regular && nwstd2 < 0) {
    fio::Rec r;
    r.X(7).A("NWSTD2=").I(nwstd2, 6).A(" NUMBER OF FREQUENCIES - SWELL ");
    check_message(r, "MUST  BE > 0 ", lpu);
    traced_error_exit(true, kName, 8006, lpu, ierr);
    return;
  }
  const float flast = tfreq[ntfrq - 1];
  // Components inside the table; at least one per sea.
  auto inside = [&](float w1, float dw, int32_t nw) {
    if (nw < 1) return 0;
    const double q = dw > 0.0f ? (static_cast<double>(flast) - w1) / dw : (flast >= w1 ? nw : 0);
    const int64_t k = static_cast<int64_t>(std::clamp(q, -1.0, 2.0e9)) + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(k, 1, nw));
  };
  const int32_t nregwa =
      regular ? RegularWaveRecord<const int32_t>(
                    rew_records +
                    kRegularWaveRecordWords * (ikey[kIrew - 1] - 1))[kRegularComponents]
              : 0;
  BodySea wind, swell;
  int32_t rreg = 0;
  if (regular) {
    while (rreg < nregwa && regular_freqs[rreg] <= flast) ++rreg;
  } else {
    const CosineFrequencyRecord<const float> f(freq767);
    wind = {ndir1, nwstd1, inside(f[kCosineWindSeaFirst], f[kCosineWindSeaStep], nwstd1), dirs1,
            amp1, f[kCosineWindSeaFirst], f[kCosineWindSeaStep]};
    swell = {ndir2, nwstd2, inside(f[kCosineSwellFirst], f[kCosineSwellStep], nwstd2), dirs2, amp2,
             f[kCosineSwellFirst], f[kCosineSwellStep]};
  }

  // Directions relative to the body, checked against the table (a whole turn may be added).
  const int32_t nd1 = regular ? nregwa : ndir1, nd2 = regular ? 0 : (nwstd2 >= 1 ? ndir2 : 0);
  for (int32_t sea = 0; sea < 2; ++sea) {
    float* dirs = sea == 0 ? dirs1 : dirs2;
    const int32_t nd = sea == 0 ? nd1 : nd2;
    for (int32_t j = 0; j < nd; ++j) {
      int32_t st = 0;
      // The first-order table (mode 1) covers its own directions; a drift table of one
      // direction holds for every direction.
      if (mode == 1)
        CHKDIR(nr, tdir, dirs[j], kDirectionTolerance, kLargestDirectionStep, lpu, st);
      else
        check_drift_direction(nr, tdir, dirs[j], kDirectionTolerance, kLargestDirectionStep, lpu, st);
      if (st == 0) continue;
      fio::Rec r;
      r.X(5).A("ENVIRONMENT DIR(").I(j + 1, 3).A(")  = ").E(dirs[j] * kDegreesPerRadian, 10, 4)
          .A(" (DEG)");
      fio::put(lpu, r);
      r.clear().X(5).A("MUST BE >= TDIR(1)       = ").E(tdir[0] * kDegreesPerRadian, 10, 4)
          .A(" (DEG) AND");
      fio::put(lpu, r);
      r.clear().X(5).A("        <= TDIR(NR)      = ").E(tdir[nr - 1] * kDegreesPerRadian, 10, 4)
          .A(" (DEG)");
      fio::put(lpu, r);
      traced_error_exit(true, kName, 8050, lpu, ierr);
      return;
    }
  }

  std::vector<float>& v = channel_values(nchan);
  auto table = [&](int32_t d) {
    return Table{nr, ntfrq, tdir, tfreq, values + (starts[d - 1] - 1)};
  };
  // The drift value of one coefficient table: each sea squared on its own.
  auto drift_value = [&](const Table& tb, double& out, int32_t label) {
    int32_t st = 0;
    cd p, q;
    if (regular) {
      if (!component_sums(kComplexRootDriftCode, rreg, regular_freqs, dirs1, amp1, tb, p, q, lpu))
        st = -1;
      if (st == 0 && nregwa > rreg) {
        // Waves above the table, each its own direction and one frequency column.
        for (int32_t i = rreg; i < nregwa; ++i) {
          const cd c = last_column_root(tb.nr, tb.tdir, tb.ntfrq, tb.v, dirs1[i]);
          p += c * static_cast<double>(amp1[2 * i]);
          q += c * static_cast<double>(amp1[2 * i + 1]);
        }
      }
      out = quadratic_value(p, q);
    } else {
      drift_sums(wind, tb, p, q, lpu, st);
      out = quadratic_value(p, q);
      if (st == 0 && nwstd2 >= 1) {
        drift_sums(swell, tb, p, q, lpu, st);
        out += quadratic_value(p, q);
      }
    }
    return !traced_error_exit(st != 0, kName, label, lpu, ierr);
  };

  if (mode == 1) {
    WideSea wide_wind, wide_swell;
    if (!regular) {
      wide_wind = widened(wind, scratch().wide_wind);
      if (nwstd2 >= 1) wide_swell = widened(swell, scratch().wide_swell);
    }
    for (int32_t n = 0; n < nchan; ++n) {
      const int32_t d = codes[n] % 10;
      if (d < 1 || d > 7) continue;
      const Table tb = table(d);
      int32_t st = 0;
      cd s = 0.0, unused;
      if (regular) {
        if (!component_sums(kTransferCode, rreg, regular_freqs, dirs1, amp1, tb, s, unused, lpu))
          st = -1;
      } else {
        s = first_order_sum(wind, wide_wind, tb, lpu, st);
        if (st == 0 && nwstd2 >= 1) s += first_order_sum(swell, wide_swell, tb, lpu, st);
      }
      if (traced_error_exit(st != 0, kName, 1000, lpu, ierr)) return;
      v[n] = static_cast<float>(s.real());
    }
    if (iresp == response_kinds::kDiffractedWaveKind && nchan >= 2)
      turn_horizontal(state[kStateYaw], v.data());
  }
  drift_passes_and_store(kName, mode, iresp, ibody, irow, ldim, time, icurr, nchan, codes, starts,
                         velocities, state, nresp, stored, code_list, block_buffer,
                         DampingLabels{3100, 3700, 3800}, v, table, drift_value, lpu, ierr);
}

void WVIFRC(int32_t mode, int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim, float time,
            int32_t icurr, int32_t nca, const float* w, const float* rel, const float* amp,
            int32_t nchan, const int32_t* codes, int32_t nr, int32_t ntfrq, const int32_t* starts,
            const float* tdir, const float* tfreq, const float* values, int32_t nresp,
            const int32_t* stored, const int32_t* code_list, const double* velocities,
            const float* state, const int32_t* /*body_record*/, float* /*work_a*/,
            float* /*work_b*/, float* /*work_c*/, float* block_buffer, int32_t lpu,
            int32_t& ierr) {
  const FCStr kName("WVIFRC");
  if (nchan < 1) {
    warning_no_channels(kName, nchan, lpu, ierr);
    return;
  }
  // The components up to the table's last frequency, at least one.
  const int32_t r = std::clamp(BISECT_SEARCH(w, nca, tfreq[ntfrq - 1]), 1, std::max(nca, 1));
  std::vector<float>& v = channel_values(nchan);
  auto table = [&](int32_t d) {
    return Table{nr, ntfrq, tdir, tfreq, values + (starts[d - 1] - 1)};
  };
  // All tables of one call share the directions of the body's table.
  rel = directions_in_table(rel, r, nr, tdir);
  // With two or more directions and frequencies the components are placed in the tables
  // once: their frequencies for the run, their directions for this call.
  const ComponentFrequencies* placed = nullptr;
  const DirectionPlacement* placed_dirs = nullptr;
  if (nr >= 2 && ntfrq >= 2) {
    placed = &component_frequencies(w, r, tfreq, ntfrq, lpu);
    placed_dirs = &place_directions(rel, r, nr, tdir);
  }
  auto sums = [&](int32_t icode, const Table& tb, cd& s1, cd& s2) {
    if (placed == nullptr) return component_sums(icode, r, w, rel, amp, tb, s1, s2, lpu);
    placed_component_sums(icode, r, w, amp, tb, *placed, *placed_dirs, scratch().moduli, s1,
                          s2);
    return true;
  };
  auto drift_value = [&](const Table& tb, double& out, int32_t label) {
    cd p, q;
    const bool ok = sums(kComplexRootDriftCode, tb, p, q);
    out = quadratic_value(p, q);
    return !traced_error_exit(!ok, kName, label, lpu, ierr);
  };
  if (mode == 1) {
    for (int32_t n = 0; n < nchan; ++n) {
      const int32_t d = codes[n] % 10;
      if (d < 1 || d > 7) continue;
      cd s, unused;
      const bool ok = sums(kTransferCode, table(d), s, unused);
      if (traced_error_exit(!ok, kName, 1000, lpu, ierr)) return;
      v[n] = static_cast<float>(s.real());
    }
    if (iresp == response_kinds::kDiffractedWaveKind && nchan >= 2)
      turn_horizontal(state[kStateYaw], v.data());
  }
  drift_passes_and_store(kName, mode, iresp, ibody, irow, ldim, time, icurr, nchan, codes, starts,
                         velocities, state, nresp, stored, code_list, block_buffer,
                         DampingLabels{3000, 3600, 3700}, v, table, drift_value, lpu, ierr);
}

}  // namespace vork
