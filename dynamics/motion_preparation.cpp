// Total motion of the bodies: see motion_preparation.h.
#include "dynamics/motion_preparation.h"

#include "dynamics/body_state.h"
#include "forces/force_sums.h"
#include "forces/result_exchange.h"
#include "forces/wave_forces.h"
#include "core/rotation.h"
#include "core/trace.h"

namespace vork {

namespace {

constexpr int32_t kCodes[6] = {1, 2, 3, 4, 5, 6};

// Where in the block the three rows around krow lie.
struct Stencil {
  int32_t centre;
  int32_t position;  // ChannelPosition
};
Stencil stencil(int32_t krow, int32_t ldim) {
  if (krow == 1) return {2, kFirstPoint};
  if (krow == ldim) return {ldim - 1, kLastPoint};
  return {krow, kMiddlePoint};
}

}  // namespace

void PREMO1(double dtsim, int32_t krow, int32_t istep, int32_t isub, int32_t nsub, int32_t nramp,
            int32_t ldim, int32_t nkind, int32_t maxdir, const int32_t* counts,
            const float* headings, int32_t nbody, const int32_t* kinds, const int32_t* methods,
            const int32_t* reqtab, const int32_t* reqcodes, const double* state,
            const double* gamma, double* gamtot, int32_t istore, float* resbuf, double* statot,
            double* veltot, const double* velloc, const double* accloc, double* acctot, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  const double h = dtsim / nsub;
  float ramp = 1.0f;
  if (istep <= nramp)
    ramp = RAMP_FACTOR(static_cast<float>(nramp * dtsim),
                       static_cast<float>((istep - 1) * dtsim + (isub - 1) * h), kDynamicRampCode);

  for (int64_t i = 0; i < static_cast<int64_t>(nbody) * kMatrixWords; ++i) gamtot[i] = gamma[i];
  for (int64_t i = 0; i < static_cast<int64_t>(nbody) * kStateWords; ++i) statot[i] = state[i];
  for (int64_t i = 0; i < static_cast<int64_t>(nbody) * kVelocityWords; ++i) {
    veltot[i] = velloc[i];
    acctot[i] = accloc[i];
  }

  const ResultBuffer rb{ldim, reqtab, reqcodes, nkind, resbuf};
  for (int32_t b = 1; b <= nbody; ++b) {
    const int64_t slot = static_cast<int64_t>(nkind) * (b - 1) + (kWaveMotionKind - 1);
    if (kinds[slot] <= 0) continue;
    const int32_t source = methods[2 * slot + 1];
    const double* st = state + kStateWords * (b - 1);
    const double* g = gamma + kMatrixWords * (b - 1);
    const float yaw = static_cast<float>(st[kStateAngles + 1]);
    float r[9];
    for (int i = 0; i < 9; ++i) r[i] = static_cast<float>(g[i]);
    const int64_t list =
        static_cast<int64_t>(kHeadingListsPerBody) * (b - 1) + (kMotionHeadingList - 1);
    const int32_t nhead = counts ? counts[list] : 0;
    const float* heads = headings ? headings + list * maxdir : nullptr;

    // One sample at row `row` into y; `label` names a failed read.
    auto sample = [&](int32_t row, float* y, int32_t label) {
      for (int i = 0; i < 6; ++i) y[i] = 0.0f;
      if (source == kWaveMotionStored) {
        EXCHANGE_RESULT_VALUES(kResultFetch, y, 6, kCodes, kWaveMotionKind, b, row, ldim, reqtab,
                               reqcodes, nkind, resbuf, lpu, ierr);
      } else if (source == kWaveMotionHeadings) {
        INTBUF(yaw, y, nhead, heads, kWaveMotionKind, 0, b, row, rb, lpu, ierr);
      }
      return !traced_failure("PREMO1", label, lpu, ierr);
    };

    // Three consecutive rows around the step's row give a quadratic in time, whose value,
    // rate and curvature are the wave-frequency position, velocity and acceleration at the
    // sub-step. The first sub-step uses the same rows: the quadratic passes through the step's
    // own row there, and a single sample would leave the velocity and acceleration zero. A block
    // of fewer than three rows has only the sample of the step's row.
    float y1[6], y2[6], y3[6];
    float pos[6], vel[6], acc[6];
    if (ldim < 3) {
      if (!sample(krow, y2, 520)) return;
      for (int i = 0; i < 6; ++i) {
        pos[i] = y2[i];
        vel[i] = acc[i] = 0.0f;
      }
    } else {
      const Stencil s = stencil(krow, ldim);
      if (!sample(s.centre - 1, y1, 521) || !sample(s.centre, y2, 522) ||
          !sample(s.centre + 1, y3, 523))
        return;
      FOINT(6, dtsim, h, isub, s.position, y1, y2, y3, pos, vel, lpu, ierr);
      if (traced_failure("PREMO1", 524, lpu, ierr)) return;
      for (int i = 0; i < 6; ++i)
        acc[i] = static_cast<float>((static_cast<double>(y1[i]) - 2.0 * y2[i] + y3[i]) /
                                    (dtsim * dtsim));
    }
    for (int i = 0; i < 6; ++i) {
      pos[i] *= ramp;
      vel[i] *= ramp;
      acc[i] *= ramp;
    }
    // The stored series of source 1 lives in the very cells a store would write: the rows the
    // next steps read would be overwritten by ramped sub-step values, so they are kept.
    if ((istore & kStoreWaveMotionBit) && source != kWaveMotionStored) {
      EXCHANGE_RESULT_VALUES(kResultStore, pos, 6, kCodes, kWaveMotionKind, b, krow, ldim, reqtab,
                             reqcodes, nkind, resbuf, lpu, ierr);
      if (traced_failure("PREMO1", 530, lpu, ierr)) return;
    }

    // Superpose in single precision: body-axis translations turned to global by R.
    float pg[3], vg[3];
    MULT_MAT3_VEC3(r, pos, pg);
    MULT_MAT3_VEC3(r, vel, vg);
    double* so = statot + kStateWords * (b - 1);
    double* ao = acctot + kVelocityWords * (b - 1);
    for (int i = 0; i < 3; ++i) {
      so[kStatePosition - 1 + i] = static_cast<float>(st[kStatePosition - 1 + i]) + pg[i];
      so[kStateAngles - 1 + i] = static_cast<float>(st[kStateAngles - 1 + i]) + pos[3 + i];
      so[kStateVelocity - 1 + i] = static_cast<float>(st[kStateVelocity - 1 + i]) + vg[i];
      so[kStateRates - 1 + i] = static_cast<float>(st[kStateRates - 1 + i]) + vel[3 + i];
    }
    const double* al = accloc + kVelocityWords * (b - 1);
    for (int i = 0; i < 6; ++i) ao[i] = static_cast<float>(al[i]) + acc[i];

    double* gt = gamtot + kMatrixWords * (b - 1);
    double* vt = veltot + kVelocityWords * (b - 1);
    ROT_MATRIX_FROM_ANGLES_D(so + kStateAngles - 1, gt);
    for (int i = 0; i < 3; ++i) vt[i] = so[kStateVelocity - 1 + i];
    ROTATE_VEC_T_D(vt, gt);
    BODY_RATES_FROM_EULER_D(so + kStateAngles - 1, so + kStateRates - 1, vt + 3);
  }
}

}  // namespace vork
