/*
 * Turns 1-based start positions stored in the key data and body records into pointers into the
 * work space, copies names and texts out as blank-padded strings, and computes the start values of
 * exported forces. The record getters return pointers into the work space itself, so they are
 * valid only as long as its arrays stay in place. The three start-value functions fetch a record
 * through these getters, build force and moment, and scale them by f. They read the body's
 * rotation matrix wherever the force is held in body axes, so that matrix must be filled
 * beforehand.
 */
#include "programs/ruvota/federate/time_domain_federate_model.h"

#include "core/geometry.h"
#include "programs/ruvota/federate/federate_startup.h"

#include <algorithm>
#include <cmath>

#include "dynamics/equation_system.h"
#include "dynamics/euler_step.h"
#include "dynamics/mass_model.h"
#include "forces/external_forces.h"
#include "forces/specified_forces.h"
#include "forces/thrusters.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"

namespace vork {

namespace {

// Body type and motion-input code of a body moved by another federate.
constexpr int32_t kFederationBodyImport = 2;

// Each word holds four characters, so two words give the 8 characters of the mass unit.
std::string unpacked(const int32_t* words, int32_t nw) {
  std::string s(static_cast<size_t>(4 * nw), ' ');
  UNPACK_TEXT_WORDS(FStr(s), words, nw);
  return s;
}

double norm3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The global force and moment, times f, of a body-axis pair.
void to_global(const double* r, const double* fb, const double* mb, float f, double* out) {
  // The pair is copied before rotating because the rotation works in place; the caller's body-axis
  // values stay as they were.
  std::copy(fb, fb + 3, out);
  std::copy(mb, mb + 3, out + 3);
  ROTATE_VEC6_D(out, r);
  for (int i = 0; i < 6; ++i) out[i] *= f;
}

}  // namespace

std::string FederateModel::mass_unit() const { return unpacked(key().at(kMasuni), 2); }

float FederateModel::time_step() const { return a_.reals(kSimRealArray)[kDt - 1]; }

std::string FederateModel::system_text(SystemTextWord w) const {
  return unpacked(a_.ints(kTextArray) + (w - 1), kTextLineWords);
}

std::string FederateModel::body_text(int32_t ib, BodyTextWord w) const {
  return unpacked(a_.ints(kTextArray) + (key().body_text_start(ib) - 1) + (w - 1),
                  kTextLineWords);
}

std::string FederateModel::body_id(int32_t ib) const {
  char id[8];
  int32_t st = 0;
  NS_GET_ID(ib, FStr(id, 8), 1, st);
  // The buffer is not initialised, so it is read only when the lookup reports success; otherwise
  // the caller gets eight blanks.
  return st == 0 ? std::string(id, 8) : std::string(8, ' ');
}

std::string FederateModel::name(int32_t index, int32_t ns) const {
  std::string s(120, ' ');
  int32_t st = 0;
  NS_GET_ID(index, FStr(s), ns, st);
  if (st != 0) s.assign(120, ' ');
  return s;
}

// Both conditions are needed: a motion-input body with another import code is not driven by the
// federation.
bool FederateModel::driven_body(int32_t ib) const {
  const BodyKeyRecord<const int32_t> b = body(ib);
  return b[kBodyType] == kMotionInputBody && b[kImportCode] == kFederationBodyImport;
}

float* FederateModel::point_reals(int32_t p) const {
  return point(p).reals_in(a_.reals(kCouplingPointReals));
}

float* FederateModel::point_block(int32_t p) const {
  // The block follows the run intervals, which take three reals each, so its place differs from
  // point to point: with 4 intervals it starts 12 reals after the first interval word.
  return point_reals(p) + (kRunIntervals - 1) + 3 * point(p)[kPointRunIntervals];
}

ItemRecords FederateModel::spec_force(int32_t ib, int32_t j) const {
  int32_t* ints = nullptr;
  float* reals = nullptr;
  side_force_records(a_.ws, a_.ipdms, ib, j, false, ints, reals);
  return {ints, reals};
}

ItemRecords FederateModel::ext_force(int32_t ib, int32_t j) const {
  int32_t* ints = nullptr;
  float* reals = nullptr;
  side_force_records(a_.ws, a_.ipdms, ib, j, true, ints, reals);
  return {ints, reals};
}

ItemRecords FederateModel::thruster(int32_t ib, int32_t k) const {
  const KeyData<const int32_t> y = key();
  const BodyKeyRecord<const int32_t> b = body(ib);
  // The body record holds separate start positions for the integer and the real record, both
  // counted from 1, hence the final subtraction.
  return {a_.ints(kKthr) + (b.word(y.section_c_start() + k - 1) - 1),
          a_.reals(kRthr) + (b.word(y.section_d_start() + k - 1) - 1)};
}

std::string FederateModel::spec_force_name(int32_t ib, int32_t j) const {
  const KeyData<const int32_t> y = key();
  // The force's group number follows from where its integer record starts.
  const int32_t start = body(ib).word(y.spec_force_base() + j);
  // Integer records are 5 + kMaxcmp words long and lie back to back. With kMaxcmp 10, a record
  // starting at word 31 is group 30 / 15 + 1 = 3.
  const int32_t n = (start - 1) / (5 + y[kMaxcmp]) + 1;
  return unpacked(a_.ints(kTextArray) + (y.spec_force_text_start(n + y[kNnspf]) - 1),
                  kTextLineWords);
}

std::string FederateModel::thruster_name(int32_t ib, int32_t k) const {
  const KeyData<const int32_t> y = key();
  int32_t line = k;
  for (int32_t b = 1; b < ib; ++b) line += body(b)[kThrusterCount];
  return unpacked(a_.ints(kTextArray) + (y.positioning_text_start() - 1) +
                      kTextLineWords * (line - 1),
                  kTextLineWords);
}

void FederateModel::set_start_position(int32_t ib, const double* x) const {
  // Both state arrays get the position when present, so they agree at the start; the velocity
  // words behind the six positions are left alone.
  for (int32_t n : {static_cast<int32_t>(kStateArray), static_cast<int32_t>(kStatewArray)})
    if (a_.present(n))
      std::copy_n(x, 6, body_state_block(a_.doubles(n), ib));
}

KavTableSizes FederateModel::table_sizes() const {
  const KeyData<const int32_t> y = key();
  KavTableSizes s;
  s.bodies = y[kNbdy];
  s.couplings = y[kNcpl];
  s.coupling_points = y[kCouplingPointCount];
  s.general_line_systems = y[kGeneralLineCount];
  s.max_specified_forces = y[kMaxspf];
  s.max_thrusters = y[kMaxthr];
  s.max_external_forces = y[kMaxxfo];
  s.max_positioning_elements = y[kMaxelm];
  s.max_distributed_groups = y[kDistGroupCount];
  // This is the sum over the bodies, unlike the per-body maximum taken from the key data above.
  for (int32_t ib = 1; ib <= s.bodies; ++ib) s.positioning_elements += body(ib)[kPositioningElements];
  return s;
}

std::string FederateModel::unsupported_item() const { return unsupported_wave_item(*this); }

ForceStartValues specified_force_start(const FederateModel& m, int32_t ib, int32_t j, float f,
                                       float t) {
  const ItemRecords r = m.spec_force(ib, j);
  const int32_t n = r.ints[kSpfComponents - 1], method = r.ints[kSpfMethod - 1];
  const float* ton = r.reals + (kSpfTimes - 1);
  // The component data are consecutive runs of n reals: on times, off times, amplitudes, periods,
  // phases.
  const float *toff = ton + n, *amp = ton + 2 * n, *period = ton + 3 * n, *phase = ton + 4 * n;
  double a = 0, w = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Every amplitude counts towards the magnitude, active or not, while w takes only components
    // whose window holds t; the off time itself is outside. Constant amplitudes 3 (active) and -2
    // (not yet on) give a = 5, w = 3.
    a += std::fabs(amp[i]);
    if (!(ton[i] <= t && t < toff[i])) continue;
    const int32_t kind = r.ints[kSpfTypes - 1 + i];
    if (kind == kConstantComponent) w += amp[i];
    // A zero period would divide by zero, so such a component adds nothing to w.
    if (kind == kHarmonicComponent && period[i] != 0.0f)
      w += amp[i] * std::cos(2.0 * kRoundedPiD * t / period[i] + phase[i]);
  }
  ForceStartValues v;
  for (int i = 0; i < 3; ++i) v.point[i] = r.reals[kSpfPoint - 1 + i];
  // A point at the body origin gets arm 1, which keeps the division by d below defined.
  const double d0 = norm3(v.point), d = d0 == 0 ? 1.0 : d0;
  double fm[6] = {0, 0, 0, 0, 0, 0};
  const double* rot = m.rotation(ib);
  double dir[3] = {r.reals[kSpfDirection - 1], r.reals[kSpfDirection], r.reals[kSpfDirection + 1]};
  v.dinfo[0] = a * f;
  v.dinfo[1] = d * a * f;
  if (method == kAlongDof) {
    const int32_t dof = r.ints[kSpfDof - 1];
    if (dof >= 1 && dof <= 6) fm[dof - 1] = w;
    // For a rotational degree of freedom the amplitude is already a moment, so the force magnitude
    // is derived from it. With a = 10, f = 1000 and d = 2 the pair is 5000 and 10000, against
    // 10000 and 20000 for a force.
    if (dof >= 4) {
      v.dinfo[0] = a * f / d;
      v.dinfo[1] = a * f;
    }
  } else {
    // A global direction is first turned into body axes, because the attack point is in body axes
    // and to_global rotates the result back.
    if (method == kGlobalDirection) ROTATE_VEC_T_D(dir, rot);
    for (int i = 0; i < 3; ++i) fm[i] = w * dir[i];
    CROSS_PRODUCT_D(v.point, fm, fm + 3);
  }
  to_global(rot, fm, fm + 3, f, v.force);
  return v;
}

ForceStartValues thruster_start(const FederateModel& m, int32_t ib, int32_t k, float f,
                                float t) {
  const ItemRecords r = m.thruster(ib, k);
  ForceStartValues v;
  for (int i = 0; i < 3; ++i) v.point[i] = r.reals[kThrPosition - 1 + i];
  // A stopped or failed thruster starts with zero force, but its dInfo below still comes from its
  // capacity.
  const bool running = r.ints[kThrType - 1] == 1 && t < r.reals[kThrFailureTime - 1];
  const double s = running ? r.reals[kThrThrust - 1] : 0.0;
  const double angle = r.reals[kThrDirection - 1];
  double fm[6] = {s * std::cos(angle), s * std::sin(angle), 0, 0, 0, 0};
  CROSS_PRODUCT_D(v.point, fm, fm + 3);
  to_global(m.rotation(ib), fm, fm + 3, f, v.force);
  const double c = thruster_capacity(r.reals);
  v.dinfo[0] = c * f;
  v.dinfo[1] = c * f * norm3(v.point);
  return v;
}

ForceStartValues external_force_start(const FederateModel& m, int32_t ib, int32_t j, float f) {
  const ItemRecords r = m.ext_force(ib, j);
  ForceStartValues v;
  for (int i = 0; i < 3; ++i) v.point[i] = r.reals[i];
  const double fb[3] = {r.reals[3], r.reals[4], r.reals[5]};
  const double mb[3] = {r.reals[6], r.reals[7], r.reals[8]};
  // Only body-frame forces are rotated; the others are taken as global already and just scaled.
  if (r.ints[kXfoFrame - 1] == kBodyFrame) {
    to_global(m.rotation(ib), fb, mb, f, v.force);
  } else {
    for (int i = 0; i < 3; ++i) {
      v.force[i] = f * fb[i];
      v.force[3 + i] = f * mb[i];
    }
  }
  // The magnitude is taken back to the run's force unit here, so f must not be zero.
  const double g = norm3(v.force) / f;
  v.dinfo[0] = f * g;
  v.dinfo[1] = f * g * norm3(v.point);
  return v;
}

}  // namespace vork
