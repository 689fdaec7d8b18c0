/*
 * Simulates wind gusts by passing Gaussian noise through a small linear filter for each body. At
 * set-up the spectrum's fitted coefficients become a continuous model, which is turned into a
 * one-step transition matrix and a noise vector by way of LAPACK eigenvectors. During the run
 * WINTD takes those matrices and the filter states from the work space, advances them and stores
 * the speeds as result channels. The matrices and the starting state, mean speed included, must
 * therefore be in place before the first step.
 */
#include "programs/ruvota/waves/state_space_wind.h"

#include <cmath>
#include <complex>
#include <string>

#include "forces/dp_administration.h"
#include "forces/upward_calls.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "programs/ruvota/waves/wind_lapack.h"
#include "qob/workspace.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Coefficients of the fitted transfer function, lowest power first: k for the denominator, whose
// leading coefficient is 1, and m for the numerator. An order 2 fit leaves the third entry at 0,
// and it is not read.
struct Fit {
  float k[3], m[3];
};
constexpr Fit kDavenportFit = {{0.6361195f, 2.042934f, 0}, {0.1735062f, 1.290212f, 0}};
constexpr Fit kHarrisFit = {{7.794343f, 6.679878f, 0}, {5.837687f, 1.512539f, 0}};
constexpr Fit kNpdFit = {{0.6039895f, 4.649637f, 5.658183f}, {0.3943421f, 1.748892f, 0.8740301f}};
using response_kinds::kWindVelocityKind;
constexpr int32_t kWindValueCodes[2] = {1, 2};

}  // namespace

int32_t wind_model_order(int32_t code) {
  if (code == kDavenport || code == kHarris) return 2;
  return code == kNpd ? 3 : 0;
}

// Matrices are stored by columns, so A(i, j) is a[i - 1 + n (j - 1)]. The order must match the
// code; otherwise the result is false and a and b are left unwritten.
bool wind_model_matrices(int32_t s, int32_t n, float uz, float u10, float length, float kappa,
                         float* a, float* b) {
  float fc = 0, amp = 0;
  const Fit* fit = nullptr;
  if (n == 2 && (s == kDavenport || s == kHarris)) {
    fc = uz / length;
    amp = 4.0f * kappa * uz * length;
    fit = s == kDavenport ? &kDavenportFit : &kHarrisFit;
  } else if (n == 3 && s == kNpd) {
    // At u10 = 20, t is 2 and amp is 320 * 4 = 1280; uz, length and kappa play no part for this
    // spectrum.
    const float t = u10 / 10.0f;
    fc = std::pow(t, 0.75f) / 172.0f;
    amp = 320.0f * t * t;
    fit = &kNpdFit;
  } else {
    return false;
  }
  const float w = kTwoPi * fc;
  const float sigma = std::sqrt(amp / kTwoPi);
  for (int32_t i = 0; i < n * n; ++i) a[i] = 0.0f;
  if (n == 2) {
    const float a0 = fit->k[0] * w * w, a1 = fit->k[1] * w;
    const float b0 = fit->m[0] * sigma * w * w, b1 = fit->m[1] * sigma * w;
    a[2] = 1.0f;                  // A(1, 2)
    a[1] = -a0, a[3] = -a1;       // A(2, 1), A(2, 2)
    // The a1 * b1 term is taken off because b1 also enters x1 directly; with it the transfer from
    // noise to x1 is (b1 s + b0) / (s^2 + a1 s + a0).
    b[0] = b1, b[1] = b0 - a1 * b1;
  } else {
    const float a0 = fit->k[0] * w * w * w, a1 = fit->k[1] * w * w, a2 = fit->k[2] * w;
    const float b0 = fit->m[0] * sigma * w * w * w, b1 = fit->m[1] * sigma * w * w,
                b2 = fit->m[2] * sigma * w;
    a[3] = 1.0f, a[7] = 1.0f;               // A(1, 2), A(2, 3)
    a[2] = -a0, a[5] = -a1, a[8] = -a2;     // A(3, 1..3)
    b[0] = b2, b[1] = b1 - a2 * b2, b[2] = b0 - a2 * b1 - b2 * (a1 - a2 * a2);
  }
  return true;
}

// On an error return phi and gamma are left unwritten, since they are filled only after both
// LAPACK calls succeed.
void INITIALIZE_WIND(int32_t s, int32_t n, float uz, float u10, float length, float kappa,
                     float dt, float* phi, float* gamma, int32_t lpu, int32_t& ierr) {
  float a[9], b[3];
  if (!wind_model_matrices(s, n, uz, u10, length, kappa, a, b)) {
    ierr = -1;
    TRACE_ERROR_RETURN("INITIALIZE_WIND", n == 3 ? 500 : 1000, lpu, ierr);
    return;
  }
  std::string why;
  const WindLapack* lapack = wind_lapack(why);
  if (!lapack) {
    fio::put(lpu, " *** ERROR: " + why);
    ierr = -1;
    TRACE_ERROR_RETURN("INITIALIZE_WIND", 2900, lpu, ierr);
    return;
  }
  // Eigenvalues and right eigenvectors of A.
  float wr[3], wi[3], vl[1], vr[9], work[24];
  const int one = 1, lwork = 8 * n;
  int info = 0;
  // sgeev overwrites a, so nothing after this may read the model matrix; b stays intact for gamma.
  lapack->sgeev("N", "V", &n, a, &n, wr, wi, vl, &one, vr, &n, work, &lwork, &info);
  if (info != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("INITIALIZE_WIND", 3000, lpu, ierr);
    return;
  }
  std::complex<float> lambda[3], v[9], vinv[9], vcopy[9];
  for (int32_t j = 0; j < n;) {
    if (wi[j] == 0.0f) {
      lambda[j] = wr[j];
      for (int32_t i = 0; i < n; ++i) v[i + n * j] = vr[i + n * j];
      ++j;
    } else {
      // LAPACK returns a complex pair as two neighbouring real columns, the real and the imaginary
      // part of the first vector, so both are unpacked together and j moves on by two.
      lambda[j] = {wr[j], wi[j]};
      lambda[j + 1] = {wr[j], -wi[j]};
      for (int32_t i = 0; i < n; ++i) {
        v[i + n * j] = {vr[i + n * j], vr[i + n * (j + 1)]};
        v[i + n * (j + 1)] = {vr[i + n * j], -vr[i + n * (j + 1)]};
      }
      j += 2;
    }
  }
  // cgesv replaces its matrix by the LU factors, hence the copy: v is needed again below. Solving
  // against the identity leaves the inverse in vinv.
  for (int32_t i = 0; i < n * n; ++i) {
    vcopy[i] = v[i];
    vinv[i] = (i % n == i / n) ? 1.0f : 0.0f;
  }
  int ipiv[3];
  lapack->cgesv(&n, &n, reinterpret_cast<float*>(vcopy), &n, ipiv, reinterpret_cast<float*>(vinv), &n,
         &info);
  if (info != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("INITIALIZE_WIND", 3100, lpu, ierr);
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      std::complex<float> sum = 0;
      // Phi = V exp(Lambda dt) V^-1. Conjugate pairs cancel in the imaginary part, so taking the
      // real part drops only rounding.
      for (int32_t k = 0; k < n; ++k) sum += v[i + n * k] * std::exp(lambda[k] * dt) * vinv[k + n * j];
      phi[i + n * j] = sum.real();
    }
  // Gamma is sqrt(pi dt) times the mean of b and Phi b, so phi must be complete first.
  const float scale = 0.5f * std::sqrt(kPi * dt);
  for (int32_t i = 0; i < n; ++i) {
    float sum = b[i];
    for (int32_t k = 0; k < n; ++k) sum += phi[i + n * k] * b[k];
    gamma[i] = scale * sum;
  }
  ierr = 0;
}

void STEP_WIND_STATE(int32_t n, const float* phi, const float* gamma, float* x, int32_t& seed) {
  // The filter works on the gust alone: with a total of 12 and a mean of 10, u[0] is 2. The mean
  // in x[n] is not changed by the step.
  float u[3] = {x[0] - x[n], n > 1 ? x[1] : 0.0f, n > 2 ? x[2] : 0.0f};
  float y[3] = {};
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < n; ++k) y[i] += phi[i + n * k] * u[k];
  // A single draw drives all n states, as the model has one noise input.
  const float r = GAUSS_RANDOM(seed);
  for (int32_t i = 0; i < n; ++i) x[i] = r * gamma[i] + y[i];
  x[0] += x[n];
}

void WINTD(int32_t* iw, const int32_t* ipdms, int32_t row, int32_t& seed, int32_t lpu,
           int32_t& ierr) {
  const WorkspaceArrays a{iw, ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const int32_t nb = key[kNbdy];
  const int32_t* calc = a.ints(kCalcIntArray);
  const int32_t nresp = calc[kNresp - 1], rows = calc[kBlockSteps - 1];
  const ChannelKindTable<const int32_t> kinds(a.ints(kChannelKindArray), nresp);
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), nresp);
  const int32_t* methods = a.ints(kMethodArray);
  const int32_t iwind = key[kIwista];
  const int32_t type =
      iwind > 0 ? a.ints(kIwinpa)[kWindConditionWords * (iwind - 1) + (kWindType - 1)] : 0;
  const int32_t n = wind_model_order(type);
  if (n == 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("WINTD ", 8000, lpu, ierr);
    return;
  }
  for (int32_t b = 1; b <= nb; ++b) {
    if (kinds.kind(kWindVelocityKind, b) != kResultChannel) continue;
    const float* m = a.reals(kWindStateMatrixArray) + kWindMatrixWords * (b - 1);
    float* x = a.reals(kWindStateVectorArray) + kWindVectorWords * (b - 1);
    // Slots have a fixed size of 9 words whatever the order, so Gamma starts at word 18, while an
    // order 2 Phi fills just the first 4 words of its slot.
    STEP_WIND_STATE(n, m, m + 2 * kWindStateDimension * kWindStateDimension, x, seed);
    float* second = x + (kWindStateDimension + 1);
    if (methods[2 * (int64_t{nresp} * (b - 1) + kWindVelocityKind - 1) + 1] != 2) *second = 0.0f;
    float values[2] = {x[0], *second};
    // The cap of 2 matches the sizes of values and kWindValueCodes. A body without stored channels
    // has still had its state advanced.
    const int32_t count = std::min(stored.count(kWindVelocityKind, b), 2);
    if (count <= 0) continue;
    EXCHANGE_RESULT_VALUES(kResultStore, values, count, kWindValueCodes, kWindVelocityKind, b,
                           row, rows, a.ints(kStoredChannelArray), a.ints(kChannelCodeArray),
                           nresp, a.reals(kBlockBufferArray), lpu, ierr);
    if (ierr < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("WINTD ", 8000, lpu, ierr);
      return;
    }
  }
}

}  // namespace vork
