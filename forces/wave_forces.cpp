// Pregenerated wave-excitation channels at the current sub-step: heading interpolation
// (INTBUF), time interpolation over three stored points (FOINT), and the channel procedure that
// combines them with direct fetches.
#include "forces/wave_forces.h"

#include <cmath>

#include "forces/result_exchange.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

void body_and_kind(int32_t ibdy, int32_t iresp, int32_t lpu) {
  fio::Rec r;
  r.A(" Body").I(ibdy, 5).A("   IRESP =").I(iresp, 5);
  fio::put(lpu, r);
}

void heading_out_of_range(float psi, int32_t nhead, const float* heads, int32_t ibdy,
                          int32_t iresp, int32_t lpu, int32_t& ierr) {
  fio::blank(lpu);
  fio::put(lpu, " *** ERROR during time domain simulation, heading");
  fio::put(lpu, "     of body outside range defined when");
  fio::put(lpu, "     generating responses.");
  fio::Rec r;
  r.A("     BODY =").I(ibdy, 5).A("   IRESP =").I(iresp, 5);
  fio::put(lpu, r);
  // The heading within the half turn, as the directions are: a body turned to -313.48 deg is
  // at +46.52.
  DUMP_REAL("PSI   ", std::remainder(psi * kDegreesPerRadian, 360.0f), lpu, ierr);
  fio::put(lpu, " Input directions to INTBUF");
  for (int32_t k = 0; k < nhead; ++k) {
    r.clear().A(" Dir").I(k + 1, 5).F(heads[k] * kDegreesPerRadian, 8, 2);
    fio::put(lpu, r);
  }
}

}  // namespace

namespace {

// The rows of a channel the corrector's time interpolation reads: at most three, each of
// kMaxChannelComponents words in the caller's array.
constexpr int32_t kMaxRows = 3;

// fetch_channel over the nrows rows from `it` in one pass over the requests; row q's values at
// values + q kMaxChannelComponents.
void fetch_rows(float* values, int32_t n, int32_t first, int32_t iresp, int32_t ibdy, int32_t it,
                int32_t nrows, const ResultBuffer& rb) {
  for (int32_t q = 0; q < nrows; ++q)
    for (int32_t c = 0; c < n; ++c) values[kMaxChannelComponents * q + c] = 0.0f;
  exchange_result_run(kResultFetch, values, n, first, iresp, ibdy, it, rb.rows, rb.directory,
                      rb.components, rb.width, rb.buffer, nrows, kMaxChannelComponents);
}

}  // namespace

void fetch_channel(float* values, int32_t n, int32_t first, int32_t iresp, int32_t ibdy,
                   int32_t it, const ResultBuffer& rb, int32_t /*lpu*/, int32_t& /*ierr*/) {
  fetch_rows(values, n, first, iresp, ibdy, it, 1, rb);
}

int32_t channel_components(int32_t iresp) {
  return iresp == kDriftDampingKind ? kDampingCoefficientCount : 6;
}

float yaw_in_heading_range(float psi, int32_t nhead, const float* heads) {
  float yaw = WRAP_ANGLE_PI(psi);
  if (nhead < 1) return yaw;
  if (yaw < heads[0]) {
    yaw += kTwoPi;
    if (yaw < heads[0]) yaw += kTwoPi;
  } else if (yaw > heads[nhead - 1]) {
    yaw -= kTwoPi;
    if (yaw > heads[nhead - 1]) yaw -= kTwoPi;
  }
  return yaw;
}

int32_t bracketing_heading(float yaw, int32_t nhead, const float* heads) {
  for (int32_t i = 1; i < nhead; ++i)
    if (heads[i - 1] <= yaw && yaw <= heads[i]) return i;
  return 0;
}

namespace {

// INTBUF over the nrows (at most kMaxRows) rows from `it`, the heading bracket found once and
// the rows fetched in one pass; row q's result at result + q kMaxChannelComponents.
void heading_rows(float psi, float* result, int32_t nrows, int32_t nhead, const float* heads,
                  int32_t iresp, int32_t second_part, int32_t ibdy, int32_t it,
                  const ResultBuffer& rb, int32_t lpu, int32_t& ierr) {
  const int32_t n = channel_components(iresp);
  for (int32_t q = 0; q < nrows; ++q)
    for (int32_t c = 0; c < n; ++c) result[kMaxChannelComponents * q + c] = 0.0f;
  const int32_t offset =
      second_part != 0 && (iresp == kDriftForceKind || iresp == kDriftDampingKind)
          ? kSecondPartOffset
          : 0;
  if (nhead < 1) {
    body_and_kind(ibdy, iresp, lpu);
    traced_error_exit(true, "INTBUF", 5000, lpu, ierr);
    return;
  }
  constexpr int32_t label = 2000;
  const auto fetched = [&] {
    if (ierr >= 0) return true;
    body_and_kind(ibdy, iresp, lpu);
    traced_error_exit(true, "INTBUF", label, lpu, ierr);
    return false;
  };
  if (nhead == 1) {
    fetch_rows(result, n, offset + kHeadingComponentStride + 1, iresp, ibdy, it, nrows, rb);
    fetched();
    return;
  }
  const float yaw = yaw_in_heading_range(psi, nhead, heads);
  const int32_t k = bracketing_heading(yaw, nhead, heads);
  if (k == 0 || heads[k] - heads[k - 1] < kHeadingTolerance) {
    heading_out_of_range(yaw, nhead, heads, ibdy, iresp, lpu, ierr);
    traced_error_exit(true, "INTBUF", k == 0 ? 1000 : 1100, lpu, ierr);
    return;
  }
  // Headings k and k + 1 hold one run of codes, 10 k + 1 to 10 (k + 1) + n: one pass over the
  // requested components fetches both (the codes between them land in words not read).
  constexpr int32_t kPair = kHeadingComponentStride + kMaxChannelComponents;
  static_assert(kMaxChannelComponents <= kHeadingComponentStride);
  const int32_t span_codes = kHeadingComponentStride + n;
  float both[kMaxRows][kPair] = {};
  exchange_result_run(kResultFetch, both[0], span_codes, offset + kHeadingComponentStride * k + 1,
                      iresp, ibdy, it, rb.rows, rb.directory, rb.components, rb.width, rb.buffer,
                      nrows, kPair);
  if (!fetched()) return;
  const float h1 = heads[k - 1];
  const float span = heads[k] - h1;
  for (int32_t q = 0; q < nrows; ++q) {
    const float* g1 = both[q];
    const float* g2 = both[q] + kHeadingComponentStride;
    float* out = result + kMaxChannelComponents * q;
    for (int32_t c = 0; c < n; ++c) out[c] = g1[c] + (yaw - h1) * (g2[c] - g1[c]) / span;
  }
}

}  // namespace

void INTBUF(float psi, float* result, int32_t nhead, const float* heads, int32_t iresp,
            int32_t second_part, int32_t ibdy, int32_t it, const ResultBuffer& rb, int32_t lpu,
            int32_t& ierr) {
  heading_rows(psi, result, 1, nhead, heads, iresp, second_part, ibdy, it, rb, lpu, ierr);
}

void FOINT(int32_t n, double dt, double dtsub, int32_t isub, int32_t code, const float* y1,
           const float* y2, const float* y3, float* value, float* rate, int32_t lpu,
           int32_t& ierr) {
  if (code < kFirstPoint || code > kLastPoint) {
    traced_error_exit(true, "FOINT ", 8000, lpu, ierr);
    return;
  }
  const double h = dt;
  const double o = (isub - 1) * dtsub;
  for (int32_t c = 0; c < n; ++c) {
    const double a = y1[c], b = y2[c], e = y3[c];
    double v = 0, d = 0;
    switch (code) {
      case kFirstPoint: v = a; d = 4 * b - 3 * a - e; break;
      case kMiddlePoint: v = b; d = e - a; break;
      default: v = e; d = a - 4 * b + 3 * e; break;
    }
    const double s = d / (2 * h);
    const double curv = (a - 2 * b + e) / (2 * h * h);
    value[c] = static_cast<float>(v + s * o + curv * o * o);
    rate[c] = static_cast<float>(s + 2 * curv * o);
  }
}

void wave_channel_value(const ChannelSource& src, float psi, int32_t ibdy, int32_t it,
                        int32_t isub, double dt, double dtsub, const ResultBuffer& rb,
                        float* value, int32_t lpu, int32_t& ierr) {
  const int32_t n = channel_components(src.iresp);
  for (int32_t c = 0; c < n; ++c) value[c] = 0.0f;
  const bool interpolate = isub > 1;
  if (it < 1 || it > rb.rows || (interpolate && rb.rows < 3)) {
    fio::blank(lpu);
    fio::put(lpu, interpolate && rb.rows < 3
                      ? " *** ERROR: sub-steps need at least three rows of the result block"
                      : " *** ERROR: time index outside the result block");
    fio::Rec r;
    r.A("     BODY =").I(ibdy, 5).A("   IRESP =").I(src.iresp, 5).A("   IT =").I(it, 8)
        .A("   ROWS =").I(rb.rows, 8);
    fio::put(lpu, r);
    ierr = -1;
    return;
  }
  // Rows t .. t + nrows - 1 of the channel, row q at y + q kMaxChannelComponents.
  auto rows = [&](int32_t t, int32_t nrows, float* y) {
    if (src.direct == 1) {
      fetch_rows(y, n, src.first_direct, src.iresp, ibdy, t, nrows, rb);
    } else {
      heading_rows(psi, y, nrows, src.heads.n, src.heads.angles, src.iresp, src.second_part, ibdy,
                   t, rb, lpu, ierr);
    }
    return ierr >= 0;
  };
  if (!interpolate) {
    rows(it, 1, value);
    return;
  }
  int32_t a = it - 1, code = kMiddlePoint;
  if (it == 1) {
    a = 1;
    code = kFirstPoint;
  } else if (it == rb.rows) {
    a = it - 2;
    code = kLastPoint;
  }
  float y[kMaxRows][kMaxChannelComponents], rate[kMaxChannelComponents];
  if (!rows(a, kMaxRows, y[0])) return;
  FOINT(n, dt, dtsub, isub, code, y[0], y[1], y[2], value, rate, lpu, ierr);
}

}  // namespace vork
