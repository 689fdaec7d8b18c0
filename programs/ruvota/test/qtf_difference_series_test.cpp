// The slowly varying force of two wave components under a full quadratic transfer function,
// sample by sample against its closed form: with complex amplitudes z_i (the signal Re z e^{iwt})
//   F(t) = Re sum_i sum_j z_i conj(z_j) Q(w_i, w_j) e^{i (w_i - w_j) t}
//        = Q(a, a) |z_a|^2 + Q(b, b) |z_b|^2 + 2 Re[Q(b, a) z_b conj(z_a) e^{i (w_b - w_a) t}]
// for a < b, Q Hermitian (Q(b, a) = conj Q(a, b)); the table holds Q(a, b) for a <= b. Both
// components fall on points of the resampling grid that are table frequencies, so the values of
// Q are the table's own.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "core/geometry.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/waves/wave_force_series.h"
#include "programs/ruvota/waves/wave_qtf_series.h"

namespace vork {
namespace {

using cd = std::complex<double>;

TEST(QtfDifferenceSeries, TwoComponentsFollowTheClosedForm) {
  testing::ScopedRuntime r;
  constexpr int32_t kOut = 6, kGrid = 200;
  const int32_t nt = 256, nf = nt / 2 + 1;
  const float dt = 0.5f;
  const float dw = 2.0f * 3.1415927f / (nt * dt);
  // Components in bins 20 and 30 (frequencies 19 dw and 29 dw), nothing between. The last table
  // frequency is that of bin 30, so the grid step is 29 dw / 199; bin 20 lies nearest grid point
  // 131, whose frequency 130 steps is the middle table frequency. The first table frequency lies
  // below the sea.
  const int32_t ifo = 19, nwasp = 11, ba = 20, bb = 30;
  const float f2 = 29.0f * dw, step = f2 / static_cast<float>(kGrid - 1);
  const float freqs[3] = {0.2f, 130.0f * step, f2};
  const cd qaa(1.5, 0.0), qab(0.8, 2.0), qbb(-0.4, 0.0);
  // One direction, full frequency pairs: every pair (i <= j) once.
  const int32_t nqf = 3, nqf2 = 3, nqdir = 1, nd = 1;
  std::vector<float> data(nqf + nqdir + 2 * 6 * 6, 0.0f);
  std::copy(freqs, freqs + 3, data.begin());
  int32_t starts[6];
  for (int32_t d = 0; d < 6; ++d) starts[d] = nqf + nqdir + 1 + d * 12;
  const auto put = [&](int32_t i, int32_t j, cd v) {
    float* z = data.data() + starts[0] - 1 + 2 * (PACKED_INDEX(1, 1, i, j, nd, nqf, nqf2) - 1);
    z[0] = static_cast<float>(v.real()), z[1] = static_cast<float>(v.imag());
  };
  put(1, 1, {0.3, 0.0}), put(1, 2, {0.1, 0.2}), put(1, 3, {0.5, -0.1});
  put(2, 2, qaa), put(2, 3, qab), put(3, 3, qbb);
  const QtfTables q{nqf, nqf2, nqdir, nd, data.data(), data.data() + nqf, starts, data.data()};

  // The stored amplitude carries the factor sqrt(NT) / 2 of the component list.
  const double aa = 1.2, ab = 0.7, pa = 0.3, pb = 2.0;
  std::vector<float> amp(2 * nwasp, 0.0f);
  const double s = std::sqrt(double{nt}) / 2.0;
  const cd za = std::polar(aa, pa), zb = std::polar(ab, pb);
  amp[2 * (ba - ifo - 1)] = static_cast<float>(s * za.real());
  amp[2 * (ba - ifo - 1) + 1] = static_cast<float>(s * za.imag());
  amp[2 * (bb - ifo - 1)] = static_cast<float>(s * zb.real());
  amp[2 * (bb - ifo - 1) + 1] = static_cast<float>(s * zb.imag());
  float dirs[1] = {0.0f};
  const float frec[2] = {dw, ifo * dw};
  BodySeaComponents sea{ifo, nwasp, 1, dirs, amp.data(), frec};
  const BodyPlacement body{9.81f, 100.0f, 0.0f, 0.0f, 0.0f};
  const int32_t codes[1] = {1};
  std::vector<float> out(2 * nf, 0.0f), matrix(2 * nqf * nqf2), g(2 * kGrid * kGrid),
      ser(2 * nf);
  int32_t ierr = 7;
  WAVQTF(nt, body, nf, sea, {1, codes, out.data()}, 12, 1, q, {},
         {matrix.data(), kGrid, g.data(), ser.data()}, kOut, ierr);
  ASSERT_EQ(ierr, 0);

  const double wa = (ba - 1) * double{dw}, wb = (bb - 1) * double{dw};
  const double mean = qaa.real() * aa * aa + qbb.real() * ab * ab;
  double largest = 0;
  for (int32_t j = 0; j < nt; ++j) {
    const double t = j * double{dt};
    const double want =
        mean + 2.0 * (std::conj(qab) * zb * std::conj(za) * std::exp(cd(0.0, (wb - wa) * t))).real();
    largest = std::max(largest, std::fabs(want - mean));
    EXPECT_NEAR(out[j], want, 2e-4) << "sample " << j;
  }
  EXPECT_GT(largest, 3.0);  // the cross term dominates: its phase shows a swapped pair
}

}  // namespace
}  // namespace vork
