// The low-pass filter bank.
#include "windturbine/filter_bank.h"

#include <cmath>

#include "core/geometry.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

// Smooths motion channels with second-order recursive filters that share one set of coefficients.
// The set-up sizes the histories and computes the coefficients; each step call then finds its
// filter by set and channel and advances it when time moves on. The bank must be released before
// it can be set up again. Release sets the number of sets to 0, after which step calls hand back
// their input.
LowPassFilterBank& lowpass_filter_bank() { return rt().state<LowPassFilterBank>(); }

void INIT_LPFILT(int32_t option, int32_t n, double tc, double dt, int32_t lpu, int32_t& status) {
  status = 0;
  LowPassFilterBank& f = lowpass_filter_bank();
  if (f.created) {
    fio::blank(lpu, 2);
    fio::put(lpu, "       *** Error in dynamic allocation ***");
    fio::Rec r;
    r.A("       status = ").I(1, 6);
    fio::put(lpu, r);
    fio::put(lpu, "       Error return from routine INIT_LPFILT");
    status = -1;
    return;
  }
  const int64_t filters = int64_t{n > 0 ? n : 0} * kFilterChannels;
  f.sets = n > 0 ? n : 0;
  f.x.assign(static_cast<std::size_t>(3 * filters), 0.0);
  f.y.assign(static_cast<std::size_t>(3 * filters), 0.0);
  f.prior.assign(static_cast<std::size_t>(4 * filters), 0.0);
  f.time.assign(static_cast<std::size_t>(filters), 0.0);
  f.created = true;
  if (option == kLowpassOn) {
    constexpr double kSqrt2 = 1.4142135623730951;
    const double wc = 2.0 * kPiD / tc;
    // Prewarping puts the cut-off of the discrete filter exactly at the period tc. The tangent
    // needs wc dt / 2 below pi / 2, that is tc greater than 2 dt.
    const double wa = 2.0 * std::tan(wc * dt / 2.0) / dt;
    const double a = wa / kSqrt2;
    const double k = 2.0 * a * a * dt * dt, l = 4.0 * a * dt, d = k + l + 4.0;
    // The sum of the b terms and 1 + a1 + a2 both equal 4k / d, so a constant input comes out
    // unchanged once the start has died away.
    f.b0 = k / d;
    f.b1 = 2.0 * k / d;
    f.b2 = k / d;
    f.a1 = (2.0 * k - 8.0) / d;
    f.a2 = (k - l + 4.0) / d;
    f.on = true;
  } else if (option == kLowpassZeroLinear) {
    f.mode = kLowpassZeroLinear;
  }
}

void LPFILT_STEP(double t, int32_t j, int32_t k, double x, double& y) {
  LowPassFilterBank& f = lowpass_filter_bank();
  // A set or channel outside the bank has no filter: the input passes.
  if (!f.on || j < 1 || j > f.sets || k < 1 || k > kFilterChannels) {
    y = x;
    return;
  }
  // Set 2, channel 3 is filter 8: its inputs start at index 24 and its prior history at 32.
  const int64_t i = int64_t{j - 1} * kFilterChannels + (k - 1);
  double* xs = &f.x[3 * i];
  double* ys = &f.y[3 * i];
  double* p = &f.prior[4 * i];
  double& last = f.time[i];
  if (!(t >= last)) {
    y = ys[0];
    return;
  }
  if (t > last) {
    // A new time level: the history of the level before stays for repeated calls at this one.
    p[0] = xs[1];
    p[1] = xs[2];
    p[2] = ys[1];
    p[3] = ys[2];
  }
  xs[0] = x;
  // The recursion uses the saved prior levels and not the shifted ones, so a repeated call at the
  // same time starts from the same past and does not advance the filter twice.
  y = f.b0 * x + f.b1 * p[0] + f.b2 * p[1] - f.a1 * p[2] - f.a2 * p[3];
  ys[0] = y;
  if (t > last) {
    // The older slot is filled first; in the other order both levels would hold the new value.
    xs[2] = xs[1];
    xs[1] = x;
    ys[2] = ys[1];
    ys[1] = y;
    last = t;
  }
}

void LPFILT_TERM(int32_t /*lpu*/, int32_t& status) {
  status = 0;
  LowPassFilterBank& f = lowpass_filter_bank();
  f.x.clear();
  f.y.clear();
  f.prior.clear();
  f.time.clear();
  f.x.shrink_to_fit();
  f.y.shrink_to_fit();
  f.prior.shrink_to_fit();
  f.time.shrink_to_fit();
  f.created = false;
  f.sets = 0;
}

int32_t lowpass_filter_option(int32_t /*ibody*/) { return lowpass_filter_bank().mode; }

}  // namespace vork
