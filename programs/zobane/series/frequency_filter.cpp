#include "programs/zobane/series/frequency_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/core/fft.h"
#include "frame/core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// The low-pass weight at frequency f [1/T].
class LowPassWeight {
 public:
  LowPassWeight(double fc, double fcr) : fc_(fc), fcr_(fcr) {
    smooth_ = fc > 0.0 && fcr / fc >= 0.1;
    if (!smooth_) return;
    const double ratio = fc / fcr;
    order_ = static_cast<int32_t>(std::floor(0.5 * ratio * ratio + 0.5));
    sigma_ = order_ >= 1 ? fc / std::sqrt(ratio * ratio + 1.0) : fc;
  }
  double operator()(double f) const {
    if (!smooth_) {
      const double h = fcr_ / 2.0;
      if (f < fc_ - h) return 1.0;
      if (f < fc_ + h) return fcr_ > 0.0 ? 1.0 - (f - fc_ + h) / fcr_ : 0.0;
      return 0.0;
    }
    const double u = f * f / (2.0 * sigma_ * sigma_);
    if (u >= 86.0) return 0.0;
    double term = 1.0, sum = 1.0;
    for (int32_t j = 1; j <= order_; ++j) {
      term *= u / j;
      sum += term;
    }
    return std::exp(-u) * sum;
  }

 private:
  double fc_, fcr_;
  bool smooth_ = false;
  int32_t order_ = 0;
  double sigma_ = 0;
};

}  // namespace

void HIGLOW(float* x, int32_t ntot, float dt, int32_t nn, float fc, float fcr, int32_t ipass,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr) {
  int32_t status = 0;
  const int32_t level =
      tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, FCStr("HIGLOW"), lpu, status) : 0;
  const TestPrintScope scope("HIGLOW", level, lpu);
  ierr = 0;
  if (level >= 2) {
    fio::put(lpu, " WITH VARIABLES");
    fio::put(lpu, fio::Rec().A(" NTOT = ").I(ntot, 10).A(" NN = ").I(nn, 10).A(" IPASS = ")
                      .I(ipass, 3).str());
    fio::put(lpu, fio::Rec().A(" DT = ").E(dt, 14, 6).A(" FC = ").E(fc, 14, 6).A(" FCR = ")
                      .E(fcr, 14, 6).str());
    fio::put(lpu, " AND ARRAYS");
    if (level >= 3) DUMP_REAL_ARRAY("TSER  ", x, ntot, lpu, status);
  }
  if (ntot < 1 || nn < ntot) {
    traced_error_exit(true, "HIGLOW", 100, lpu, ierr);
    return;
  }
  std::vector<float> work(static_cast<std::size_t>(nn) + 2);
  std::copy(x, x + ntot, work.begin());
  // The extension runs in a straight line from the last value back toward the first.
  const float step = (x[0] - x[ntot - 1]) / static_cast<float>(nn - ntot + 1);
  for (int32_t j = 1; j <= nn - ntot; ++j)
    work[static_cast<std::size_t>(ntot - 1 + j)] = x[ntot - 1] + static_cast<float>(j) * step;
  FOUR2(work.data(), &nn, 1, -1, 0, lpu, ierr);
  if (traced_error_exit(ierr != 0, "HIGLOW", 200, lpu, ierr)) return;
  const LowPassWeight weight(fc, fcr);
  const double df = 1.0 / (double{static_cast<float>(nn)} * dt);
  for (int32_t k = 0; k <= nn / 2; ++k) {
    const double w = weight(k * df);
    const float g = static_cast<float>(ipass == kHighPass ? 1.0 - w : w);
    work[2 * static_cast<std::size_t>(k)] *= g;
    work[2 * static_cast<std::size_t>(k) + 1] *= g;
  }
  FOUR2(work.data(), &nn, 1, 1, -1, lpu, ierr);
  if (traced_error_exit(ierr != 0, "HIGLOW", 200, lpu, ierr)) return;
  std::copy(work.begin(), work.begin() + ntot, x);
  if (level >= 3) DUMP_REAL_ARRAY("TSER  ", x, ntot, lpu, status);
}

}  // namespace vork
