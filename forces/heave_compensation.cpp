// The generic hydraulic heave compensator.
#include "forces/heave_compensation.h"

#include <algorithm>
#include <cmath>

#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Point word 26: set when the compensator of the point has been advanced.
constexpr int32_t kPointCompensatorUpdated = 26;

// An hi below lo wins, because the upper bound is applied last.
float clip(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

}  // namespace

// Works entirely from the last step's values in s and writes the new ones back at the end, so each
// call shifts the histories by one step. A repeated call for the same instant would advance the
// valve, filters and cylinder again.
void HC_GENERIC_STEP(float* s, float t, float dtc, float dts, int32_t limod, int32_t nh,
                     int32_t nc, float& y, float& y_velocity, float& y_target, float& added,
                     float k_fb, float t_fb, float k_ff, float t_ff, float q_valve,
                     float t_valve, float t_lp, float amp_max, float factor, float stroke,
                     float area, int32_t& ierr) {
  // The step, the wire counts and the cylinder area divide: refuse what cannot be stepped.
  if (!(dtc > 0.0f) || nh <= 0 || nc <= 0 || !(area > 0.0f)) {
    // The negated comparisons also catch a NaN step or area. ierr is not touched on success, so
    // the caller must clear it first.
    ierr = -1;
    return;
  }
  // Lag weights for this step: dtc = 0.1 with a time constant of 0.5 gives 1 - exp(-0.2), about
  // 0.18 of the remaining gap.
  const float av = 1.0f - std::exp(-dtc / t_valve);
  const float af = 1.0f - std::exp(-dtc / t_lp);
  if (t == 0.0f) {
    s[kHcReferenceZ] = s[kHcZ];
    s[kHcError] = 0.0f;
    for (int32_t k = kHcLastPosition; k <= kHcAddedAcceleration; ++k) s[k] = 0.0f;
  }
  // Displacement of the point, reduced and clipped as LIMOD selects.
  float x = s[kHcZ] - s[kHcReferenceZ];
  if (factor < 1.0f && (limod == kLimitFactor || limod == kLimitFactorAndAmplitude)) x *= factor;
  // Backward differences over the stored displacements: with dtc = 0.1, x = 0.03 and earlier
  // values 0.02 and 0, v = 0.1 and a = -1.
  float v = (x - s[kHcDisplacement1]) / dtc;
  float a = (x + s[kHcDisplacement2] - 2.0f * s[kHcDisplacement1]) / (dtc * dtc);
  // At the limit the feed-forward input drops to zero, and the clipped x is what enters the
  // history, so later differences start from the limit.
  if (limod > kLimitFactor && std::fabs(x) > amp_max) {
    v = a = 0.0f;
    x = x > 0.0f ? amp_max : -amp_max;
  }
  // Control: feedback on the cylinder error, feed-forward on the point's motion.
  const float target = static_cast<float>(nh) * x / static_cast<float>(nc);
  const float e = target - s[kHcLastPosition];
  const float rate = s[kHcErrorRate] + af * ((e - s[kHcError]) / dtc - s[kHcErrorRate]);
  const float u_fb = k_fb * (e + t_fb * rate);
  const float ff = s[kHcFeedForward] + af * (k_ff * (v + t_ff * a) - s[kHcFeedForward]);
  const float valve = clip(s[kHcValve] + av * (ff + u_fb - s[kHcValve]), -1.0f, 1.0f);
  // Hydraulics: the valve flow moves the cylinder within half its stroke either side.
  const float half = 0.5f * stroke;
  y = clip(s[kHcLastPosition] + (valve + s[kHcValve]) * q_valve * dtc / area, -half, half);
  // Taken from the clipped position, so it is zero while the cylinder rests against a stop.
  y_velocity = (y - s[kHcLastPosition]) / dtc;
  y_target = target;
  // The added line length and its history.
  const float previous = added, older = s[kHcAdded1];
  s[kHcAdded2] = s[kHcAdded1];
  s[kHcAdded1] = previous;
  // Inverse of the target's ratio: with nh = 2 and nc = 4, x = 1 gives target 0.5, and a cylinder
  // at 0.5 gives an added length of 1.
  added = static_cast<float>(nc) * y / static_cast<float>(nh);
  // Without a positive increment the last rate and acceleration stand, though the length and its
  // history have moved on.
  if (dts > 0.0f) {
    s[kHcAddedRate] = (added - previous) / dts;
    s[kHcAddedAcceleration] = clip((added + older - 2.0f * previous) / (dts * dts), -1.0f, 1.0f);
  }
  s[kHcError] = e;
  s[kHcErrorRate] = rate;
  s[kHcLastPosition] = y;
  // Must precede the store of x below, or both displacements would hold the newest value.
  s[kHcDisplacement2] = s[kHcDisplacement1];
  s[kHcValve] = valve;
  s[kHcDisplacement1] = x;
  s[kHcFeedForward] = ff;
}

void HC_T(const double* gamma, const double* state, float t, float dtc, float dts, int32_t ncp,
          int32_t nrec, int32_t* kcp, float* rcp, int32_t lpu, int32_t& ierr) {
  for (int32_t j = 1; j <= ncp; ++j) {
    const CouplingPointRecord<int32_t> point(kcp, nrec, j);
    if (point[kPointCompensatorType] == 0) continue;
    float* p = point.reals_in(rcp);
    float* hc = point_equipment_block(point, rcp);
    const int32_t body = point[kPointBody];
    const double* r = gamma + kMatrixWords * static_cast<int64_t>(body - 1);
    // Elements 2, 5 and 8 are the third row of the column-wise rotation matrix; the sum is formed
    // in double and rounded only when stored.
    const double z = state[kStateWords * static_cast<int64_t>(body - 1) + 2] + r[2] * p[0] +
                     r[5] * p[1] + r[8] * p[2];
    float* s = hc_state(hc);
    s[kHcZ] = static_cast<float>(z);
    point.word(kPointCompensatorUpdated) = 1;
    int32_t st = 0;
    HC_GENERIC_STEP(s, t, dtc, dts, point[kPointLimitMode], point[kPointWireParts],
                    point[kPointCylinderWires], hc[kHcCylinderPosition],
                    hc[kHcCylinderVelocity], hc[kHcCylinderTarget], hc[kHcAddedLength],
                    hc[kHcFeedbackGain], hc[kHcFeedbackDerivative], hc[kHcFeedForwardGain],
                    hc[kHcFeedForwardDerivative], hc[kHcValveFlow], hc[kHcValveTime],
                    hc[kHcFilterTime], hc[kHcAmplitudeLimit], hc[kHcFactor], hc[kHcStroke],
                    hc[kHcCylinderArea], st);
    if (st != 0) {
      fio::Rec m;
      m.A(" *** ERROR, HEAVE COMPENSATOR OF COUPLING POINT").I(j, 5)
          .A(": STEP, WIRE COUNTS AND CYLINDER AREA MUST BE POSITIVE");
      fio::put(lpu, m);
      // Stops at the first failing point: earlier points have already advanced, later ones have
      // not. Point 3 is traced as 1003.
      traced_error_exit(true, "HC_T", 1000 + j, lpu, ierr);
      return;
    }
  }
}

}  // namespace vork
