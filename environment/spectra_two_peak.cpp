// The two-peak spectrum of a sea made of a wind sea and a swell, from the significant wave height
// Hs [m] and the peak period Tp [s] alone. The sea is wind dominated when Tp does not exceed the
// fully developed period Tf = 6.6 Hs**(1/3); each class gives a primary and a secondary peak,
// each a generalised JONSWAP-type component (height Hm0, period Tp, peak enhancement Gamma,
// exponents N and M). The constants (6.6, 25 s, g = 9.81) assume metres and seconds.
#include <cmath>
#include <cstdint>

#include "dialogue/tirs.h"
#include "environment/spectra.h"
#include "platform/fio/format.h"
#include "platform/fio/text.h"
#include "core/geometry.h"

namespace vork {

namespace {


// G0 of a component: M (N/M)**((N-1)/M) / Gamma((N-1)/M).
float shape_scale(float n, float m) {
  const float x = (n - 1.0f) / m;
  return m * std::pow(n / m, x) / TWOPEAK_GAMMA(x);
}

// One line of the parameter table: Hm0, Tp, Gamma, N, M.
void table_values(char* line, float hm0, float tp, float gamma, float n, float m) {
  fio::Rec r;
  r.X(2).F(hm0, 7, 2).F(tp, 9, 2).F(gamma, 12, 3).F(n, 8, 2).F(m, 9, 2);
  FStr(line, 50).assign(r.str());
}

}  // namespace

void TWOPEAK_SPECTRUM(int32_t iang, int32_t nfreq, float w0, float dw, float* s, float hs,
                      float tp) {
  float p[10];
  int32_t iwdom = 0;
  TWOPEAK_PARAMS(0, hs, tp, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], iwdom);
  TWOPEAK_COMPONENT(iang, 0, p[0], p[1], p[2], p[3], p[4], w0, dw, nfreq, s);
  TWOPEAK_COMPONENT(iang, 1, p[5], p[6], p[7], p[8], p[9], w0, dw, nfreq, s);
}

void TWOPEAK_PARAMS(int32_t iprflg, float hs, float tp, float& hm0_1, float& tp_1, float& gamma_1,
                    float& n_1, float& m_1, float& hm0_2, float& tp_2, float& gamma_2, float& n_2,
                    float& m_2, int32_t& iwdom) {
  iwdom = 0;
  const float tf = 6.6f * std::pow(hs, 1.0f / 3.0f);
  const float sqrt_hs = std::sqrt(hs);
  const float enhancement = 35.0f * (1.0f + 3.5f * std::exp(-hs));
  n_1 = 0.5f * sqrt_hs + 3.2f;
  m_1 = 4.0f;
  tp_1 = tp;
  n_2 = n_1;
  gamma_2 = 1.0f;
  if (tp <= tf) {
    // Wind dominated.
    iwdom = 1;
    const float el = (tf - tp) / (tf - 2.0f * sqrt_hs);
    const float rpw = 0.7f + 0.3f * std::exp(-(2.0f * el) * (2.0f * el));
    hm0_1 = rpw * hs;
    gamma_1 = enhancement * std::pow(kTwoPi * hm0_1 / (kStandardGravity * tp * tp), 0.857f);
    hm0_2 = std::sqrt(1.0f - rpw * rpw) * hs;
    tp_2 = tf + 2.0f;
    m_2 = 4.0f;
  } else {
    // Swell dominated.
    float eu = 1.0f;
    if (tf <= 24.9f) {
      eu = (tp - tf) / (25.0f - tf);
      if (eu > 1.0f) eu = 1.0f;
    }
    const float rps = 0.6f + (1.0f - 0.6f) * std::exp(-(eu / 0.3f) * (eu / 0.3f));
    hm0_1 = rps * hs;
    gamma_1 = enhancement * std::pow(kTwoPi * hs / (kStandardGravity * tf * tf), 0.857f) * (1.0f + 6.0f * eu);
    if (gamma_1 > 50.0f) gamma_1 = 50.0f;
    hm0_2 = std::sqrt(1.0f - rps * rps) * hs;
    m_2 = 4.0f * (1.0f - 0.7f * std::exp(-hs / 3.0f));
    const float g0 = shape_scale(n_2, m_2);
    tp_2 = std::pow(
        g0 * hm0_2 * hm0_2 / (16.0f * 0.08f * (1.0f - std::exp(-hs / 3.0f)) * std::pow(0.4f, n_2)),
        1.0f / (n_2 - 1.0f));
    if (tp_2 <= 0.1f) tp_2 = 0.1f;
  }
  if (iprflg <= 0) return;

  char lines[4][50];
  FStr(lines[0], 50)
      .assign(iwdom == 1 ? FCStr("      Wind dominated sea") : FCStr("      Swell dominated sea"));
  FStr(lines[1], 50).assign("        Primary peak");
  FStr(lines[2], 50).assign("     Hm0       Tp        Gamma      N        M    ");
  table_values(lines[3], hm0_1, tp_1, gamma_1, n_1, m_1);
  const FCStr all[4] = {FCStr(lines[0], 50), FCStr(lines[1], 50), FCStr(lines[2], 50),
                        FCStr(lines[3], 50)};
  WRITE_TEXT_LINES(1, 1, 4, all);
  FStr(lines[1], 50).assign("        Secondary peak");
  table_values(lines[3], hm0_2, tp_2, gamma_2, n_2, m_2);
  WRITE_TEXT_LINES(0, 1, 3, all + 1);
}

void TWOPEAK_COMPONENT(int32_t iang, int32_t k, float hm0, float tp, float gamma, float n, float m,
                       float w0, float dw, int32_t nfreq, float* s) {
  float fp = 1.0f / tp;
  const float g0 = shape_scale(n, m);
  const float f1 =
      4.1f * std::pow(n - 2.0f * std::pow(m, 0.28f) + 5.3f, 0.96f - 1.45f * std::pow(m, 0.1f));
  const float f2 =
      (2.2f * std::pow(m, -3.3f) + 0.57f) * std::pow(n, 0.53f - 0.58f * std::pow(m, 0.37f)) +
      0.94f - 1.04f * std::pow(m, -1.9f);
  // A peak enhancement of 1 or less adds nothing to the peak (its logarithm is not positive).
  const float lg = std::log(gamma);
  const float agamma = (1.0f + (lg > 0.0f ? f1 * std::pow(lg, f2) : 0.0f)) / gamma;
  float e = hm0 * hm0 / (16.0f * fp) * g0 * agamma;
  if (k != 1) {
    for (int32_t i = 0; i < nfreq; ++i) s[i] = 0.0f;
  }
  if (iang == 1) {
    fp = kTwoPi * fp;
    e = e / kTwoPi;
  }
  float w = w0 - dw;
  for (int32_t i = 0; i < nfreq; ++i) {
    w += dw;
    if (w <= 0.0f) {
      s[i] = 0.0f;
      continue;
    }
    const float ft = w / fp;
    const float sigma = ft < 1.0f ? 0.07f : 0.09f;
    const float q = (ft - 1.0f) / sigma;
    s[i] += e * std::pow(ft, -n) * std::exp(-(n / m) * std::pow(ft, -m)) *
            std::pow(gamma, std::exp(-0.5f * q * q));
  }
}

float TWOPEAK_GAMMA(float xf) {
  // 1/Gamma(x) = sum c_k x**k (power series of 1/Gamma, Abramowitz and Stegun 6.1.34).
  static constexpr double c[26] = {
      1.0000000000000000,  0.5772156649015329,  -0.6558780715202538, -0.0420026350340952,
      0.1665386113822915,  -0.0421977345555443, -0.0096219715278770, 0.0072189432466630,
      -0.0011651675918591, -0.0002152416741149, 0.0001280502823882,  -0.0000201348547807,
      -0.0000012504934821, 0.0000011330272320,  -0.0000002056338417, 0.0000000061160950,
      0.0000000050020075,  -0.0000000011812746, 0.0000000001043427,  0.0000000000077823,
      -0.0000000000036968, 0.0000000000005100,  -0.0000000000000206, -0.0000000000000054,
      0.0000000000000014,  0.0000000000000001};
  const double x = xf;
  if (x < 2.5) {
    double sum = 0.0, p = 1.0;
    for (int k = 0; k < 26; ++k) {
      p *= x;
      sum += c[k] * p;
    }
    return static_cast<float>(1.0 / sum);
  }
  // Stirling's series.
  const double x2 = x * x, x3 = x2 * x, x4 = x3 * x;
  const double series = 1.0 + 1.0 / (12.0 * x) + 1.0 / (288.0 * x2) - 139.0 / (51840.0 * x3) -
                        571.0 / (2488320.0 * x4);
  return static_cast<float>(2.5066283 * std::pow(x, x - 0.5) * std::exp(-x) * series);
}

}  // namespace vork
