// Wave drift forces and drift damping of the dynamic force sum.
#include "forces/drift_forces.h"

#include <algorithm>
#include <cmath>

#include "environment/current.h"
#include "environment/wave_drift.h"
#include "forces/result_exchange.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/interpolation.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "platform/fio/put.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Loops over all six degrees of freedom count k from 0, while force kinds, components and header
// texts number them from 1, so index 5 is DOF 6 (yaw).
constexpr int32_t kDofs = 6;
const int32_t kComponents1To6[kDofs] = {1, 2, 3, 4, 5, 6};

// The current at the body's horizontal position at the surface; false (with the current
// model's message) when it cannot be had.
bool surface_current(int32_t icur, double time, const double* state, float& u, float& v,
                     int32_t lpu) {
  // Zeroed before the switch is tested: with icur below 1 the call succeeds with a zero current,
  // and the callers then work with the body's own velocity alone.
  u = v = 0.0f;
  if (icur < 1) return true;
  float w = 0.0f;
  int32_t st = 0;
  GET_CURRENT(static_cast<float>(state[kStateX]), static_cast<float>(state[kStateY]), 0.0f,
              static_cast<float>(time), u, v, w, st);
  // Only a negative status is a failure; zero and positive values are accepted with the current as
  // returned.
  if (st >= 0) return true;
  char l1[80], l2[80];
  CURMOD_ERRTXT(FStr(l1, 80), FStr(l2, 80), st);
  fio::blank(lpu);
  fio::Rec r;
  r.X(5).A(FCStr(l1, 80).view());
  fio::put(lpu, r);
  r.clear().X(5).A(FCStr(l2, 80).view());
  fio::put(lpu, r);
  return false;
}

// v (6 singles) turned by R (9 doubles) transposed, both halves.
void turn_back(float* v, const double* r) {
  // The rotation works on doubles, so the singles are widened, turned in place and rounded back.
  // For r a turn by psi about the vertical, (1, 0) becomes (cos psi, -sin psi).
  double d[kDofs];
  for (int32_t c = 0; c < kDofs; ++c) d[c] = v[c];
  ROTATE_VEC6_T_D(d, r);
  for (int32_t c = 0; c < kDofs; ++c) v[c] = static_cast<float>(d[c]);
}

void store(const DriftStepInput& in, float* values, int32_t n, const int32_t* codes,
           int32_t iresp, int32_t lpu, int32_t& ierr) {
  EXCHANGE_RESULT_VALUES(kResultStore, values, n, codes, iresp, in.ibdy, in.it, in.rb.rows,
                         in.rb.directory, in.rb.components, in.rb.width, in.rb.buffer, lpu, ierr);
}

bool has_swell(const DriftStepInput& in) {
  // The order of the tests matters: irrec may be null, and is read only after the null test has
  // passed.
  return in.iirw > 0 && in.irrec != nullptr && in.irrec[kSwellSpectrum - 1] != kNoSwell;
}

// Drift force of the active DOFs of one sea part from the spectrum; false on failure.
bool spectral_drift(const DriftStepInput& in, int32_t isea, const DriftSeaPart& part, float* f,
                    int32_t lpu, int32_t& ierr) {
  const float psi = static_cast<float>(in.state[kStateYaw]);
  for (int32_t k = 0; k < kDofs; ++k) {
    f[k] = 0.0f;
    // An inactive DOF keeps the zero just written and its coefficient table is never touched, so
    // drcoef[k] need not be set for it.
    if (in.dof_flags[k] != 1) continue;
    float dfdh = 0.0f, tchar = 0.0f;
    // An irregular sea takes precedence: with iirw above 0 the regular wave switch is passed as 0.
    // Only f[k] is used afterwards; dfdh and tchar merely receive the other outputs.
    WAVF2A(kDriftForce, in.imeth, in.iirw > 0 ? 0 : in.irew, in.iirw, isea, in.nrew, in.regw,
           in.irrec, part.spectrum, part.spreading, in.nfreq, in.s, in.dw, in.uwork, in.dbar,
           in.ndrdir, in.ndrfrq, in.drdir, in.drfrq, in.drcoef[k], in.grav, psi, 0.0f, f[k], dfdh,
           tchar, lpu, ierr);
    if (ierr < 0) return false;
  }
  return true;
}

}  // namespace

void SELECT_DOF_FORCE(int32_t order, const int32_t* flags, const float* f0, const float* rate,
                      float psi, float psiref, double* result) {
  for (int32_t k = 0; k < kDofs; ++k) {
    float f = 0.0f;
    if (flags[k] == 1) {
      f = f0[k];
      // With F0 100, rate 20 and a yaw 0.1 rad past the reference, order 2 gives 102 and order 1
      // leaves 100. The difference is not wrapped, so both angles must be counted on the same
      // turn.
      if (order > 1) f += (psi - psiref) * rate[k];
    }
    result[k] = f;
  }
}

void FOWADD(int32_t icur, double time, const float* fdrift, const double* state, float beta,
            const float* coef, float* result, int32_t lpu, int32_t& ierr) {
  // Cleared before the current is asked for, so a failure returns zeros, and DOFs 3, 4 and 5 stay
  // zero on success.
  for (int32_t k = 0; k < kDofs; ++k) result[k] = 0.0f;
  float cu = 0.0f, cv = 0.0f;
  if (traced_error_exit(!surface_current(icur, time, state, cu, cv, lpu), "FOWADD", 100, lpu,
                        ierr))
    return;
  // The current relative to the body, projected on the wave direction. For beta 0, a current of
  // 1.0 and a body speed of 0.2 give u = 0.8; a drift force of 50 with coefficient 0.1 then yields
  // 4.0.
  const float u = (cu - static_cast<float>(state[kStateU])) * std::cos(beta) +
                  (cv - static_cast<float>(state[kStateV])) * std::sin(beta);
  for (int32_t k : {0, 1, 5}) result[k] = u * fdrift[k] * coef[k];
}

void FOWAD2(int32_t icur, double time, const double* state, int32_t mode, const float* vhdg,
            const float* coef, float* force, const double* rot, int32_t lpu, int32_t& ierr) {
  // Read before `force` is overwritten at the end, since the array is both input and output. In
  // mode 1 these values are replaced.
  float fx = force[0], fy = force[1], mz = force[5];
  if (mode == 1) {
    float cu = 0.0f, cv = 0.0f;
    if (traced_error_exit(!surface_current(icur, time, state, cu, cv, lpu), "FOWAD2", 150, lpu,
                          ierr))
      return;
    const float psi = static_cast<float>(state[kStateYaw]);
    const float c = std::cos(psi), s = std::sin(psi);
    // The global current is turned into the heading frame before it is subtracted: at psi = pi/2 a
    // current (0, 1) is 1 in surge and 0 in sway. The yaw rate has no current part.
    const float w[3] = {vhdg[0] - (cu * c + cv * s), vhdg[1] - (cv * c - cu * s), vhdg[5]};
    float f[3];
    for (int32_t r = 0; r < 3; ++r)
      f[r] = -(coef[r] * w[0] + coef[3 + r] * w[1] + coef[6 + r] * w[2]);
    fx = f[0];
    fy = f[1];
    mz = f[2];
  }
  // The vector has no vertical force, roll or pitch moment here, but a rotation that includes tilt
  // can produce them, which is why all six components are copied back.
  float v[kDofs] = {fx, fy, 0.0f, 0.0f, 0.0f, mz};
  turn_back(v, rot);
  for (int32_t k = 0; k < kDofs; ++k) force[k] = v[k];
}

void INWADD(int32_t n, const float* table, float arg, float* result, int32_t lpu, int32_t& ierr) {
  for (int32_t k = 0; k < kDofs; ++k) {
    int32_t check = 0, st = 0;
    // Column 0 holds the arguments, so coefficient k starts at n (k + 1): with 4 rows the first
    // coefficient is at offset 4, the second at 8.
    const float* column = table + static_cast<int64_t>(n) * (k + 1);
    LININT(column, &result[k], table, &arg, n, 1, check, lpu, st);
    // Stops at the first failing column; the coefficients before it are already written to
    // `result`.
    if (traced_error_exit(st < 0, "INWADD", 1100, lpu, ierr)) return;
  }
}

QtfDiagonalDrift qtf_diagonal_drift(const float* block, int32_t ndir, int32_t ndr2, int32_t nfre,
                                    int32_t nfre2, const int32_t* pointers, const int32_t* given) {
  VORK_CHECK(block && ndir >= 1 && nfre >= 1 && (ndr2 == 1 || ndr2 == ndir) &&
                 (nfre2 == 1 || nfre2 == nfre),
             "qtf_diagonal_drift", "ndir", ndir, "nfre", nfre, "ndr2", ndr2, "nfre2", nfre2);
  QtfDiagonalDrift d;
  d.ndir = ndir;
  d.nfreq = nfre;
  // Room for all six tables is made whatever is given, so table(k) has a fixed offset and a
  // missing DOF reads as zeros. Three directions and four frequencies take 7 + 6 * 12 = 79 words.
  d.block.assign(static_cast<std::size_t>(nfre + ndir) + std::size_t{kDofs} * ndir * nfre, 0.0f);
  std::copy(block, block + nfre + ndir, d.block.begin());
  for (int32_t k = 0; k < kDofs; ++k) {
    // Both the given flag and a valid 1-based pointer are needed; otherwise flags[k] stays 0.
    if (given[k] != 1 || pointers[k] < 1) continue;
    d.flags[k] = 1;
    const float* values = block + (pointers[k] - 1);
    float* out = d.block.data() + nfre + ndir + int64_t{k} * ndir * nfre;
    // The diagonal pairs: direction (b, b), or (b, 1) in a table of one direction at a time;
    // frequency (f, f), or (f, 1) in a table of the diagonal alone.
    for (int32_t f = 1; f <= nfre; ++f)
      for (int32_t b = 1; b <= ndir; ++b) {
        const int32_t p =
            PACKED_INDEX(b, ndr2 == 1 ? 1 : b, f, nfre2 == 1 ? 1 : f, ndr2, nfre, nfre2);
        // Values are complex pairs, so pair p has its real part at offset 2 (p - 1): pair 5 is
        // read at offset 8, and offset 9, its imaginary part, is passed over.
        out[int64_t{f - 1} * ndir + b - 1] = values[2 * int64_t{p - 1}];
      }
  }
  return d;
}

HeldDampingTables held_damping_tables(const float* block, int32_t ndir, int32_t nfreq,
                                      const int32_t* pointers) {
  VORK_CHECK(block && ndir >= 1 && nfreq >= 1 && pointers, "held_damping_tables", "ndir", ndir,
             "nfreq", nfreq);
  // The lower row is added only where the first frequency is above 0; otherwise two rows would
  // share or reverse the frequency 0 and break the ascending order.
  const bool below = block[0] > 0.0f;
  const int32_t lead = below ? 1 : 0;
  HeldDampingTables h;
  h.ndir = ndir;
  h.nfreq = nfreq + lead + 1;
  // The zero fill also supplies the added lower frequency, f[0] = 0, which no later line writes.
  h.block.assign(static_cast<std::size_t>(h.nfreq + ndir) + std::size_t{9} * ndir * h.nfreq, 0.0f);
  float* f = h.block.data();
  std::copy(block, block + nfreq, f + lead);
  // Twice the last frequency takes over where that exceeds kHeldAbove, keeping the axis ascending:
  // a last value of 1.2 gives 1000, one of 600 gives 1200.
  f[h.nfreq - 1] = std::max(HeldDampingTables::kHeldAbove, 2.0f * block[nfreq - 1]);
  std::copy(block + nfreq, block + nfreq + ndir, f + h.nfreq);
  for (int32_t t = 0; t < 9; ++t) {
    if (pointers[t] < 1) continue;
    h.given[t] = true;
    const float* in = block + (pointers[t] - 1);
    float* out = f + h.nfreq + ndir + int64_t{t} * ndir * h.nfreq;
    for (int32_t k = 0; k < h.nfreq; ++k) {
      // The clamp repeats the end rows. With three input frequencies and a lower row added, k = 0
      // to 4 reads input rows 0, 0, 1, 2, 2.
      const int32_t from = std::clamp(k - lead, 0, nfreq - 1);
      std::copy_n(in + int64_t{from} * ndir, ndir, out + int64_t{k} * ndir);
    }
  }
  return h;
}

void drift_force_step(const DriftStepInput& in, double* drift, double* damping, int32_t& label,
                      int32_t lpu, int32_t& ierr) {
  for (int32_t k = 0; k < kDofs; ++k) drift[k] = damping[k] = 0.0;
  // Without a drift force selected the damping stays zero too, and `label` is left as the caller
  // had it.
  if (in.sel17 < 1) return;
  // The label is set ahead of each group of calls that can fail, so on an early return it tells
  // the caller which one stopped.
  label = 1700;
  const int32_t m1 = in.method17[0], m2 = in.method17[1];
  const float psi = static_cast<float>(in.state[kStateYaw]);
  const bool swell = has_swell(in);
  float value[kDofs] = {}, wind[kDofs] = {}, sw[kDofs] = {};
  bool swell_part = false;  // the swell part is held apart (and damped in the heading case)
  double d[kDofs];
  if (m1 == kDriftInTimeDomain) {
    if (in.sel17 == 2) {
      label = 1710;
      if (!spectral_drift(in, 1, in.wind_sea, wind, lpu, ierr)) return;
      if (swell && !spectral_drift(in, 2, in.swell, sw, lpu, ierr)) return;
      for (int32_t k = 0; k < kDofs; ++k) value[k] = wind[k] + sw[k];
    } else {
      SELECT_DOF_FORCE(m2, in.dof_flags, in.drift_record, in.drift_record + 6, psi, in.ref_yaw, d);
      // The constant record has no separate swell, so the whole force counts as the wind-sea part.
      for (int32_t k = 0; k < kDofs; ++k) value[k] = wind[k] = static_cast<float>(d[k]);
    }
  } else if (m2 < kDriftByHeading) {
    label = 1720;
    ChannelSource src;
    src.iresp = kDriftForceKind;
    src.direct = 1;
    float f0[kDofs];
    wave_channel_value(src, psi, in.ibdy, in.it, in.isub, in.dt, in.dtsub, in.rb, f0, lpu, ierr);
    if (ierr < 0) return;
    // The channel supplies F0 in place of the record's first six words; the rates with heading
    // still come from words 7 to 12 of the record.
    SELECT_DOF_FORCE(m2, in.dof_flags, f0, in.drift_record + 6, psi, in.ref_yaw, d);
    for (int32_t k = 0; k < kDofs; ++k) value[k] = wind[k] = static_cast<float>(d[k]);
  } else {
    label = 1722;
    ChannelSource src;
    src.iresp = kDriftForceKind;
    src.heads = in.heads[3 - 1];
    wave_channel_value(src, psi, in.ibdy, in.it, in.isub, in.dt, in.dtsub, in.rb, wind, lpu, ierr);
    if (ierr < 0) return;
    if (swell) {
      label = 1724;
      src.heads = in.heads[6 - 1];
      src.second_part = 1;
      wave_channel_value(src, psi, in.ibdy, in.it, in.isub, in.dt, in.dtsub, in.rb, sw, lpu, ierr);
      if (ierr < 0) return;
      swell_part = true;
    }
    for (int32_t k = 0; k < kDofs; ++k) value[k] = wind[k] + sw[k];
  }
  const bool storing = (in.store & 1) != 0;
  if (storing) {
    label = 1734;
    // Stored before the turn below, so the channel holds the values in the axes in which they were
    // computed.
    store(in, value, kDofs, kComponents1To6, kDriftForceKind, lpu, ierr);
    if (ierr < 0) return;
  }
  // Into body axes; the spectral results are body-axis values already.
  if (!(in.sel17 == 2 && m1 == kDriftInTimeDomain)) {
    const double* r = in.sel17 != 2 && m1 == 2 && m2 == 1 ? in.gamini : in.gamini + 9;
    turn_back(value, r);
    turn_back(wind, r);
    turn_back(sw, r);
  }
  // From here on a failure leaves the drift force set and the damping zero; an earlier one leaves
  // both zero.
  for (int32_t k = 0; k < kDofs; ++k) drift[k] = value[k];

  // First drift-damping model, on the wind-sea drift (and the heading-interpolated swell).
  if (in.iirw > 0 && in.damping_word >= 1 && in.sel28 == 2 &&
      in.method28[0] == kFirstDampingModel) {
    label = 1735;
    float damp[kDofs], ds[kDofs];
    // Each sea part is damped on its own because the relative velocity is projected on that part's
    // mean direction; the sum of the two forces could not be used with a single angle.
    FOWADD(in.icur, in.time, wind, in.state, in.wind_sea.mean_direction, in.damping, damp, lpu,
           ierr);
    if (ierr < 0) return;
    if (swell_part) {
      FOWADD(in.icur, in.time, sw, in.state, in.swell.mean_direction, in.damping, ds, lpu, ierr);
      if (ierr < 0) return;
      for (int32_t k = 0; k < kDofs; ++k) damp[k] += ds[k];
    }
    if (storing) {
      store(in, damp, kDofs, kComponents1To6, kDriftDampingKind, lpu, ierr);
      if (ierr < 0) return;
    }
    turn_back(damp, in.sel17 == 2 || in.method28[1] != 1 ? in.gamini + 9 : in.gamini);
    for (int32_t k = 0; k < kDofs; ++k) damping[k] = damp[k];
  }
}

void drift_damping_second_model(const DriftStepInput& in, double* result, int32_t& label,
                                int32_t lpu, int32_t& ierr) {
  // The result is filled only by the last loop, so every early return, failures included, leaves
  // zeros.
  for (int32_t k = 0; k < kDofs; ++k) result[k] = 0.0;
  if (in.method28[0] != kSecondDampingModel || in.sel28 < 1) return;
  float sum[kDofs] = {};
  if (in.sel28 == 2) {
    label = 1800;
    fetch_channel(sum, kDofs, 1, kDriftDampingKind, in.ibdy, in.it, in.rb, lpu, ierr);
    if (ierr < 0) return;
    turn_back(sum, in.gamini + 9);
  } else {
    const float psi = static_cast<float>(in.state[kStateYaw]);
    const bool by_heading = in.method28[1] == 2;
    const double* rot = by_heading ? in.gamini + 9 : in.gamini;
    const int32_t parts = has_swell(in) ? 2 : 1;
    for (int32_t part = 0; part < parts; ++part) {
      float coef[kDampingCoefficientCount];
      // Label 1810 for the wind sea, 1820 for the swell.
      label = 1810 + 10 * part;
      if (by_heading) {
        const HeadingTable& t = in.heads[5 - 1];
        INTBUF(psi, coef, t.n, t.angles, kDriftDampingKind, part, in.ibdy, in.it, in.rb, lpu,
               ierr);
      } else {
        ChannelSource src;
        src.iresp = kDriftDampingKind;
        src.direct = 1;
        // Selects the first of the directly read components: the swell's coefficients lie
        // kSecondPartOffset beyond those of the wind sea.
        src.first_direct = part * kSecondPartOffset + kHeadingComponentStride + 1;
        wave_channel_value(src, psi, in.ibdy, in.it, in.isub, in.dt, in.dtsub, in.rb, coef, lpu,
                           ierr);
      }
      if (ierr < 0) return;
      float f[kDofs] = {};
      label = 1830;
      // Mode 1 computes the force from the coefficients, so the zeros in f serve only as a place
      // for the result.
      FOWAD2(in.icur, in.time, in.state, 1, in.vhdg, coef, f, rot, lpu, ierr);
      if (ierr < 0) return;
      // Both parts were turned by the same matrix, so they can be added component by component.
      for (int32_t k = 0; k < kDofs; ++k) sum[k] += f[k];
    }
    if ((in.store & 1) != 0) {
      label = 1840;
      EXCHANGE_RESULT_VALUES(kResultStore, sum, kDofs, kComponents1To6, kDriftDampingKind,
                             in.ibdy, in.it, in.rb.rows, in.rb.directory, in.rb.components,
                             in.rb.width, in.rb.buffer, lpu, ierr);
      if (ierr < 0) return;
    }
  }
  for (int32_t k = 0; k < kDofs; ++k) result[k] = sum[k];
}

}  // namespace vork
