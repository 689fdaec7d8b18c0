// A fixed-elongation coupling in series with a pipe tensioner. The tensioner's stroke is 0 up to
// a lower force limit, grows at the tensioner's stiffness up to the upper limit and stays at the
// stroke length above it; the total elongation is the coupling's plus the stroke. The combined
// characteristic is a table over force, so the coupling's own forces must increase strictly: a
// table whose forces level off has no elongation for a force and is refused.
#include <algorithm>
#include <cmath>

#include "core/interpolation.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/coupling_readers.h"

namespace vork {

namespace {

constexpr float kMinimumStiffness = 1.0f;   // PT_K0 below it is raised to it [F/L]
constexpr float kGapPerStiffness = 0.01f;   // a limit keeps PT_K0 / 100 (at least 1) from a force

// Moves a force limit by `gap` away from a table force it lies closer to than the gap.
void keep_away(float& limit, float force, float gap) {
  if (std::fabs(limit - force) < gap) limit += limit > force ? gap : -gap;
}

void print_row(int32_t lpu, const double* v, int32_t n) {
  fio::Rec r;
  r.X(5);
  for (int32_t i = 0; i < n; ++i) r.F(static_cast<float>(v[i]), 12, 4);
  fio::write_record(lpu, r.str());
}

}  // namespace

void PTCHA1(int32_t n, const double* d, const double* f, const double* c, float& pt_f0,
            float& pt_k0, float stroke, int32_t nn, double* d_out, double* f_out, double* c_out,
            double* x_out, int32_t test_print_level, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("PTCHA1", test_print_level, lpu);
  ierr = 0;
  const int32_t room = std::max(nn, 0);
  std::fill_n(d_out, room, 0.0);
  std::fill_n(f_out, room, 0.0);
  std::fill_n(c_out, room, 0.0);
  std::fill_n(x_out, room, 0.0);
  for (int32_t i = 1; i < n; ++i) {
    if (f[i] > f[i - 1]) continue;
    fio::Rec r;
    r.A(" *** ERROR, FORCES OF A COUPLING WITH TENSIONER MUST INCREASE, POINT").I(i + 1, 4);
    fio::write_record(lpu, "");
    fio::write_record(lpu, r.str());
    ierr = -1;
    TRACE_ERROR_RETURN("PTCHA1", 100, lpu, ierr);
    return;
  }
  if (pt_k0 < kMinimumStiffness) pt_k0 = kMinimumStiffness;
  if (pt_f0 < 0.0f) pt_f0 = 0.0f;
  const float half = pt_k0 * stroke * 0.5f;
  float flo = std::max(pt_f0 - half, 0.0f);
  float fhi = pt_f0 + half;
  const float gap = std::max(pt_k0 * kGapPerStiffness, 1.0f);
  for (int32_t i = 0; i < n; ++i) {
    keep_away(flo, static_cast<float>(f[i]), gap);
    keep_away(fhi, static_cast<float>(f[i]), gap);
  }
  int32_t m = 0;
  const auto put = [&](double dv, double fv, double cv, double xv) {
    if (m >= room) return;
    d_out[m] = dv;
    f_out[m] = fv;
    c_out[m] = std::max(cv, 0.0);
    x_out[m] = xv;
    ++m;
  };
  // Value of column y over column x at a.
  int32_t status = 0;
  const auto at = [&](const double* x, const double* y, double a) {
    double value = 0.0, slope = 0.0;
    LINT1(x, y, n, n, a, value, slope, lpu, status);
    return value;
  };
  const double lo = flo, hi = fhi, s = stroke;
  int32_t i = 0;
  for (; i < n && f[i] <= lo; ++i) put(d[i], f[i], c[i], 0.0);
  put(at(f, d, lo), lo, at(f, c, lo), 0.0);
  if (status != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("PTCHA1", 200, lpu, ierr);
    return;
  }
  for (; i < n && f[i] <= hi; ++i) {
    const double x = (f[i] - lo) / pt_k0;
    put(d[i] + x, f[i], c[i], x);
  }
  put(at(f, d, hi) + s, hi, at(f, c, hi), s);
  for (; i < n; ++i) put(d[i] + s, f[i], at(f, c, f[i]), s);
  if (m > 0 && m < room) {
    const double last = d_out[m - 1] + 1.0;
    put(last, at(d, f, last - s), at(d, c, last - s), s);
  }
  if (test_print.level() >= 3) {
    fio::write_record(lpu, "");
    fio::write_record(lpu, "      PT_F         PT_K        STROKE");
    fio::Rec r;
    r.F(pt_f0, 12, 3).F(pt_k0, 12, 3).F(stroke, 12, 3);
    fio::write_record(lpu, r.str());
    fio::write_record(lpu, "");
    fio::write_record(lpu, "      ORIGINAL characteristics");
    fio::write_record(lpu, "      dist0     force0        damp0");
    for (int32_t k = 0; k < n; ++k) {
      const double row[3] = {d[k], f[k], c[k]};
      print_row(lpu, row, 3);
    }
    fio::write_record(lpu, "");
    fio::write_record(lpu, "      Characteristics WITH tensioner");
    fio::write_record(lpu, "      dist      force         damp         stroke");
    for (int32_t k = 0; k < m; ++k) {
      const double row[4] = {d_out[k], f_out[k], c_out[k], x_out[k]};
      print_row(lpu, row, 4);
    }
  }
}

}  // namespace vork
