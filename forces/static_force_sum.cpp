// The static force sum FORESS with its static kind, the critical damping.
#include <algorithm>
#include <cmath>

#include "dialogue/tirs.h"
#include "environment/wave_drift.h"
#include "forces/basic_forces.h"
#include "forces/current_forces.h"
#include "forces/dp_reference.h"
#include "forces/drift_forces.h"
#include "forces/external_forces.h"
#include "forces/force_sums.h"
#include "forces/kinematic_forces.h"
#include "forces/coupling_laws.h"
#include "forces/module/force_module.h"
#include "forces/rotor_force_call.h"
#include "forces/slender_elements.h"
#include "forces/small_bodies.h"
#include "forces/specified_forces.h"
#include "forces/static_dp.h"
#include "forces/upward_calls.h"
#include "forces/wind_forces.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/coupling_kinds.h"
#include "frame/motion_records.h"
#include "frame/positioning_element_types.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "sysfil/dp_system.h"
#include "sysfil/hydro_readers.h"

namespace vork {

void FOCRIT(const float* c, const double* velloc, double* out) {
  for (int32_t i = 0; i < 6; ++i) out[i] = -static_cast<double>(c[i]) * velloc[i];
}

namespace {

// Whether a user force library is loaded, the only reader of the module's body data here.
bool user_library_loaded() {
  for (const CpexfoRoutine r : user_coupling_libraries().cpexfo)
    if (r != nullptr) return true;
  return false;
}

using namespace force_sum;

constexpr int32_t kStaticTotalSlot = 29;
constexpr int32_t kStaticWaveFrequencies = 1000;
constexpr float kStaticWaveFrequencyStep = 0.02f;  // [rad/T]
constexpr int32_t kCharacteristicPeriodWord = 8;   // of the system constants
constexpr int32_t kStaticDriftRecordValues = 18;
constexpr int32_t kDriftReferenceHeading = 18;
constexpr int32_t kSwellSwitchWord = 7;            // of the irregular-sea record
constexpr float kDriftHeadingStep = 0.01f;         // [rad] for the heading derivative

enum StaticDriftOption : int32_t { kDriftFromSpectrum = 1, kDriftLinearised = 2 };

// Routines of one positioning-element type and the labels of their failures.
struct ElementRoutine {
  const char* name;
  int32_t label;
};
ElementRoutine element_routine(int32_t type) {
  switch (static_cast<PositioningElementType>(type)) {  // no default: a new type is named here
    case kForceElongation: return {"FOELM1", 2010};
    case kFender: return {"FOELM2", 2020};
    case kSpecifiedCharacteristics:
    case kCatenaryLine:
    case kCatenaryLineDynamics:
    case kFiniteElementLine: return {"FOCAT", 2040};
    case kBumper: return {"FOELM3", 2030};
  }
  return {nullptr, 1050};  // a word that names no type
}

struct StaticSumState {
  int32_t ienter = 0;
};

class StaticSum : BodySum {
 public:
  StaticSum(const StaticForceCall& c, int32_t& ierr)
      : BodySum(c, "FORESS", ierr), c_(c), st_(rt().state<StaticSumState>()) {}

  void run() {
    start(st_.ienter);
    entry_print();
    finish(!too_few_force_kinds(c_.nfkind, "FORESS", lpu_, ierr_) && evaluate());
  }

 private:
  double* slot_of(int32_t ib, int32_t k) const {
    return force_sum::slot(c_.kind_store, c_.nfkind, ib, k);
  }
  bool has(StatusWord w) const { return a_.status(ib_)[w] > 0; }
  // Element force record j (from 0) of body ib's block, in the order of the element index.
  float* element_record(int32_t ib, int32_t j) const {
    const ElementForceIndex<const int32_t> entry(a_.ints(kElementForceIndexArray), ib);
    return a_.reals(kElementForceArray) + (entry[kForceRecordStart] - 1) +
           kElementForceReals * static_cast<int64_t>(j);
  }
  // A count of the element index; 0 when the system has no index.
  int32_t count(ForceIndexWord w, int32_t ib = 0) const {
    if (c_.ipdms[kElementForceIndexArray - 1] < 1 || c_.ipdms[kElementForceArray - 1] < 1)
      return 0;
    return ElementForceIndex<const int32_t>(a_.ints(kElementForceIndexArray), ib ? ib : ib_)[w];
  }
  // A record from a total force and the first n of six components (the rest zero).
  static void fill_record(float* rec, float total, const double* f, int32_t n = 6) {
    rec[0] = total;
    for (int32_t i = 0; i < 6; ++i) rec[1 + i] = i < n ? static_cast<float>(f[i]) : 0.0f;
  }
  static float force_magnitude(const double* f) {
    const float x = static_cast<float>(f[0]), y = static_cast<float>(f[1]),
                z = static_cast<float>(f[2]);
    return std::sqrt(x * x + y * y + z * z);
  }

  void entry_print() {
    int32_t s = 0;
    if (level_ >= 2) {
      DUMP_INT("IBDY  ", ib_, lpu_, s);
      DUMP_INT("IENTER", st_.ienter, lpu_, s);
      DUMP_INT("ITER  ", c_.iter, lpu_, s);
      DUMP_DOUBLE("TIME  ", c_.time, lpu_, s);
    }
    if (level_ >= 3) {
      DUMP_DOUBLE_ARRAY("STATE ", state(), kStateWords, lpu_, s);
      DUMP_DOUBLE_ARRAY("VELLOC", velloc(), kVelocityWords, lpu_, s);
      DUMP_DOUBLE_ARRAY("GAMMA ", gamma(), kMatrixWords, lpu_, s);
    }
  }

  // The general lines and the kinematic forces come before the DP force: a controller with
  // integral action holds them too.
  bool evaluate() {
    prepare();
    return wave_period() && gravity() && tanks() && velocity_kinds() && stiffness_and_damping() &&
           wind() && current() && strips() && drift() && small_bodies() && couplings() &&
           specified() && external() && elements() && general_lines() && kinematic() &&
           dynamic_positioning() && thrusters() && total();
  }

  void prepare() {
    // The module's copies of the system and body data feed only the user force libraries: they
    // are made once per sweep (at body 1, or at a call outside a sweep) and only while a library
    // is loaded, so that a sweep stays linear in the number of bodies.
    if ((ib_ == 1 || c_.sweep == 0) && user_library_loaded()) {
      const auto key = a_.key();
      const float* k = a_.constants();
      STOR_SYSINFO(c_.ws, c_.ws, c_.ipdms, key[kNikbdy], a_.ints(kIkbdy), 2, nbody_, 1, 1,
                   static_cast<float>(c_.dt), k[0], k[1], k[2], k[3]);
      STOR_BODYDATA(c_.ws, c_.ws, c_.ipdms, static_cast<float>(c_.time), 1, 1, 0, c_.iter);
    }
    SET_STOR_BODY(ib_);
    if (ib_ == 1 || c_.sweep == 0)
      std::fill(c_.kind_store, c_.kind_store + 6 * static_cast<int64_t>(nbody_) * c_.nfkind,
                0.0);
    const double angles[3] = {state()[kStateRoll], state()[kStatePitch], 0.0};
    ROT_MATRIX_FROM_ANGLES_D(angles, heading_);
    std::fill(c_.force, c_.force + 18, 0.0);
    std::fill(moving_, moving_ + 6, 0.0);
    for (float* acc : {wind_, sea_, swell_, current_, cpl_, spec_, ext_, posi_, thr_})
      std::fill(acc, acc + 6, 0.0f);
  }

  // The characteristic wave period of the sea in use, once per sweep.
  bool wave_period() {
    const auto key = a_.key();
    if (ib_ != 1 || (key[kIrew] < 1 && key[kIirw] < 1)) return true;
    if (!c_.spectrum_work) return missing("wave data", "characteristic wave period", 50);
    float& tp = a_.reals(kConstantArray)[kCharacteristicPeriodWord - 1];
    WAVETP(key[kIrew], key[kIirw], c_.nrew, c_.regw, c_.irrec, c_.spectrum,
           kStaticWaveFrequencies, c_.spectrum_work, kStaticWaveFrequencyStep, a_.constants()[0],
           tp, lpu_, ierr_);
    return !failed(50);
  }

  // The weight of a body with mass data whose gravity force is included, as in the dynamic sum:
  // a body modelled by its stiffness about the floating position carries no weight, so that the
  // static and the dynamic equilibrium agree.
  bool gravity() {
    if (!has(kMassStatus) || a_.body(ib_)[kGravityFlag] <= 0) return true;
    weight();
    copy6(slot(kWeightBuoyancySlot), f_);
    return true;
  }

  // A batch run keeps the masses' messages off the terminal; the forces turn with the heading.
  bool tanks() { return time_dependent_masses(heading_, GET_TIRS_SWITCH(tirs::kBatch)); }

  // Mode 2: critical damping. The radiation memory stays out of every static sum: it is nil at
  // rest, and in the equilibrium search's pseudo time a retardation table would act as a damping
  // of its own first value (a wrong one, or one of another unit, makes the search run away and
  // blames whatever element the body then drags off). Its slot stays 0.
  bool velocity_kinds() {
    if (c_.mode != kStaticVelocity) return true;
    if (c_.critical_damping) {
      FOCRIT(c_.critical_damping + 6 * (ib_ - 1), velloc(), f_);
      add(col(kOtherColumn), f_);
      add(moving_, f_);
      if (print4()) dump_force("F-Crt ", f_, lpu_);
    }
    return true;
  }

  bool stiffness_and_damping() {
    const auto body = a_.body(ib_);
    if (has(kStiffnessStatus)) {
      FOSTIF(a_.table(kStif, body[kStiffnessStart]), state(), heading_, c_.stiffness, f_);
      book(f_, kStiffnessSlot, kRestoringColumn, "F-Stif");
    }
    if (c_.mode != kStaticVelocity) return true;
    if (has(kLinearDampingStatus)) {
      FODMP1(a_.table(kDmpl, body[kLinearDampingStart]), velloc(), f_);
      book(f_, kLinearDampingSlot, kOtherColumn, "F-Dmp1");
      add(moving_, f_);
    }
    if (has(kQuadDampingStatus)) {
      FODMP2(a_.table(kDmpq, body[kQuadDampingStart]), velloc(), f_);
      book(f_, kQuadDampingSlot, kOtherColumn, "F-Dmp2");
      add(moving_, f_);
    }
    return true;
  }

  bool wind() {
    const auto body = a_.body(ib_);
    if (a_.key()[kIwista] < 1 || body[kWindDirs] <= 0) return true;
    const float* data = a_.table(kWico, body[kWindStart]);
    static constexpr int32_t kComponents[6] = {1, 2, 3, 4, 5, 6};
    float w[3];
    WIND_AT_BODY(ib_, c_.time, state(), c_.wind.type, c_.wind_option[0], c_.wind.nstored,
                 kComponents, 1, 0, ResultBuffer{}, data + kWindTableHeight, c_.wind.record, w,
                 lpu_, ierr_);
    if (failed(1300)) return false;
    if (body[kTurbineStart] > 0) {
      WIND_AT_ROTOR(c_.time, state(), gamma(), c_.wind.type, w,
                    rotor_element_points(), lpu_, ierr_);
      if (failed(1300)) return false;
      // No result row in the statics.
      vork2_witurb(kStaticStage, c_.iter, c_.time, w, c_.dt, ib_, nbody_, c_.gamma, c_.velloc, f_,
                   nullptr, 0, lpu_, ierr_);
      if (failed(1300)) return false;
      to_single(wind_, f_);
    } else {
      FOWIFO(w, body[kWindDirs], data + kWindTableRows, state(), c_.wind_option, c_.work,
             c_.nwork, wind_, lpu_, ierr_);
      if (failed(1300)) return false;
    }
    for (int32_t i = 0; i < 6; ++i) f_[i] = wind_[i];
    book(f_, kWindSlot, kOtherColumn, "F-Wind");
    return true;
  }

  bool current() {
    const auto body = a_.body(ib_);
    const int32_t n1 = body[kLinCurrentDirs], n2 = body[kQuadCurrentDirs];
    if ((n1 <= 0 && n2 <= 0) || a_.key()[kIcusta] == 0) return true;
    // The mode is the velocity option of both parts: mode 2 takes the current relative to the
    // body's velocity.
    const int32_t head[2] = {c_.mode, kDragLinear};
    double f2[6];
    FOCURR(a_.key()[kIcusta], c_.time, n1 > 0 ? 2 : 0, head, n1,
           a_.table(kC1co, body[kLinCurrentStart]), n2 > 0 ? 2 : 0, head, n2,
           a_.table(kC2co, body[kQuadCurrentStart]), state(), c_.work, c_.nwork, f_, f2, 1,
           lpu_, ierr_);
    if (failed(1400)) return false;
    if (print4()) dump_heading("Current force", lpu_);
    book(f_, kLinearCurrentSlot, kFlowColumn, "F-Cur1");
    book(f2, kQuadCurrentSlot, kFlowColumn, "F-Cur2");
    for (int32_t i = 0; i < 6; ++i) current_[i] = static_cast<float>(f_[i] + f2[i]);
    return true;
  }

  // The slender elements at rest: no kinematics, no slamming, no added mass, no export.
  bool strips() {
    const auto body = a_.body(ib_);
    if (body[kDistElementCount] <= 0) return true;
    if (!slender_tables(c_.ipdms))
      return missing("slender-element tables", "slender-element forces", 1550);
    const auto optional = [&](SystemArray a) { return c_.ipdms[a - 1] > 0; };
    const SlenderMotion motion{state(), gamma(), velloc()};
    float slam[6], wave[6], vol[6], total[6], added[36] = {};
    FODHF(0, a_.ints(kKdhf) + (body[kDistIntStart] - 1), a_.table(kRdhf, body[kDistRealStart]),
          optional(kApplicationArray) ? a_.ints(kApplicationArray) : nullptr, a_.key()[kIcusta],
          a_.constants()[1], a_.constants()[0], kStaticModule, body.data(),
          a_.ints(kDistGroupArray) +
              kDistGroupWords * static_cast<int64_t>(a_.key()[kDistGroupsRead]) * (ib_ - 1),
          optional(kDepthIndexArray) ? a_.ints(kDepthIndexArray) : nullptr,
          optional(kDepthRealArray) ? a_.reals(kDepthRealArray) : nullptr,
          a_.table(kElementFrameArray, body[kElementFrameStart]), slam, wave, vol, added, motion,
          total, ib_, 1, c_.time, ResultBuffer{}, 1.0f, 0, 0, lpu_, ierr_);
    if (failed(1550)) return false;
    if (print4()) dump_heading("Force DiHyFo", lpu_);
    const float* outputs[3] = {vol, wave, slam};
    for (int32_t k = 0; k < 3; ++k) {
      for (int32_t i = 0; i < 6; ++i) f_[i] = outputs[k][i];
      const SlenderKindRow& row = kSlenderKinds[k];
      book(f_, row.slot, row.column, FCStr(row.label, 6));
    }
    return true;
  }

  // The mean drift of a body with a drift table, or of one whose difference-frequency QTF's
  // diagonal stands for it.
  bool drift() {
    const int32_t option = a_.key()[kSecondOrderFlag];
    if (has(kDriftForceStatus) || mean_drift_from_qtf(a_.body(ib_), a_.status(ib_))) {
      if (option == kDriftFromSpectrum && !spectral_drift()) return false;
      if (option == kDriftLinearised && !linearised_drift()) return false;
      if (!drift_damping()) return false;
    }
    if (option != kDriftFromSpectrum || a_.status(ib_)[kDriftDampingStatus] != kNewmanDamping)
      return true;
    return newman_drift_damping();
  }

  // Newman's drift damping, its coefficients by wave direction and frequency: the mean of the
  // slowly varying coefficients the time domain pregenerates, B_ij = 2 int S(w) B_ij(w) dw over
  // the wind sea and the swell of an irregular sea, as the mean drift (the drift integration
  // on the tables, held at their end values outside them as the time domain holds them), times
  // the current relative to the body at rest, in the heading frame. Slot 16, column 3, and the
  // drift accumulator that the DP system balances.
  bool newman_drift_damping() {
    const auto key = a_.key();
    if (key[kIirw] < 1) return true;  // as the mean drift: an irregular sea
    if (!c_.drift || !c_.drift[ib_ - 1].s)
      return missing("drift inputs", "wave drift damping", 1780);
    if (!c_.damping_tables || c_.damping_tables[ib_ - 1].nfreq < 1)
      return missing("drift-damping tables", "wave drift damping", 1780);
    const DriftStepInput& in = c_.drift[ib_ - 1];
    const HeldDampingTables& tables = c_.damping_tables[ib_ - 1];
    const bool swell = in.irrec && in.irrec[kSwellSwitchWord - 1] > 0 && in.swell.spectrum;
    float coef[9] = {};
    for (int32_t t = 0; t < 9; ++t) {
      if (!tables.given[t]) continue;
      for (int32_t part = 1; part <= (swell ? 2 : 1); ++part) {
        const DriftSeaPart& sea = part == 1 ? in.wind_sea : in.swell;
        float tp = a_.constants()[kCharacteristicPeriodWord - 1], b = 0, db = 0;
        WAVF2A(kDriftForce, in.imeth, key[kIrew], key[kIirw], part, in.nrew, in.regw, in.irrec,
               sea.spectrum, sea.spreading, in.nfreq, in.s, in.dw, in.uwork, in.dbar,
               tables.ndir, tables.nfreq, tables.dirs(), tables.freqs(), tables.table(t),
               a_.constants()[0], static_cast<float>(state()[kStateYaw]), kDriftHeadingStep, b,
               db, tp, lpu_, ierr_);
        if (failed(1780)) return false;
        coef[t] += b;
      }
    }
    const float at_rest[6] = {};
    float damping[6] = {};
    FOWAD2(key[kIcusta], c_.time, state(), 1, at_rest, coef, damping, heading_, lpu_, ierr_);
    if (failed(1790)) return false;
    for (int32_t i = 0; i < 6; ++i) f_[i] = damping[i];
    book(f_, kDriftDampingSlot, kOtherColumn, "F-DamN");
    for (int32_t i = 0; i < 6; ++i) sea_[i] += damping[i];
    return true;
  }

  // Mean drift of the wind sea and the swell from the spectrum, with its heading derivative.
  bool spectral_drift() {
    if (a_.key()[kIirw] < 1) return true;
    if (!c_.drift) return missing("drift inputs", "wave drift", 1700);
    const DriftStepInput& in = c_.drift[ib_ - 1];
    float* rec = c_.drift_records + kStaticDriftRecordValues * (ib_ - 1);
    if (!sea_part(in, 1, in.wind_sea, sea_, rec, 1700)) return false;
    for (int32_t i = 0; i < 6; ++i) f_[i] = sea_[i];
    if (print4()) dump_heading("Force Drift", lpu_);
    book(f_, kDriftSlot, kOtherColumn, "F-DriW");
    if (!in.irrec || in.irrec[kSwellSwitchWord - 1] <= 0) return true;
    if (!sea_part(in, 2, in.swell, swell_, rec, 1750)) return false;
    for (int32_t i = 0; i < 6; ++i) f_[i] = swell_[i];
    book(f_, kSwellDriftSlot, kOtherColumn, "F-DriS");
    return true;
  }

  bool sea_part(const DriftStepInput& in, int32_t isea, const DriftSeaPart& part, float* acc,
                float* rec, int32_t label) {
    const auto key = a_.key();
    float& tp = a_.reals(kConstantArray)[kCharacteristicPeriodWord - 1];
    for (int32_t k = 0; k < 6; ++k) {
      if (!in.dof_flags || in.dof_flags[k] != 1) continue;
      float fd = 0, dfd = 0;
      WAVF2A(kDriftCentralDerivative, in.imeth, 0, key[kIirw], isea, in.nrew, in.regw, in.irrec,
             part.spectrum, part.spreading, in.nfreq, in.s, in.dw, in.uwork, in.dbar, in.ndrdir,
             in.ndrfrq, in.drdir, in.drfrq, in.drcoef[k], a_.constants()[0],
             static_cast<float>(state()[kStateYaw]), kDriftHeadingStep, fd, dfd, tp, lpu_, ierr_);
      if (failed(label)) return false;
      acc[k] = fd;
      if (isea == 1) {
        rec[k] = fd;
        rec[6 + k] = dfd;
      } else {
        rec[k] += fd;
      }
    }
    return true;
  }

  // Drift from the record, linear in the heading change, in the reference-heading frame.
  bool linearised_drift() {
    if (!c_.drift_records) return missing("drift records", "wave drift", 1700);
    const float* rec = c_.drift_records + kStaticDriftRecordValues * (ib_ - 1);
    const float ref = rec[kDriftReferenceHeading - 1];
    const double angles[3] = {state()[kStateRoll], state()[kStatePitch], state()[kStateYaw] - ref};
    double r[9];
    ROT_MATRIX_FROM_ANGLES_D(angles, r);
    const int32_t* flags = c_.drift ? c_.drift[ib_ - 1].dof_flags : nullptr;
    static constexpr int32_t kAllActive[6] = {1, 1, 1, 1, 1, 1};
    SELECT_DOF_FORCE(3, flags ? flags : kAllActive, rec, rec + 6,
                     static_cast<float>(state()[kStateYaw]), ref, f_);
    ROTATE_VEC6_T_D(f_, r);
    if (print4()) dump_heading("Force Drift", lpu_);
    book(f_, kDriftSlot, kOtherColumn, "F-Drif");
    return true;
  }

  bool drift_damping() {
    // Only the table over period (status 1) gives coefficients here; Newman's coefficients by
    // direction and frequency (status 2) act in the time domain alone and have no period table.
    if (a_.status(ib_)[kDriftDampingStatus] != 1) return true;
    const auto body = a_.body(ib_);
    float coef[6];
    INWADD(body[kDriftDampingPeriods], a_.table(kWadd, body[kDriftDampingStart]),
           a_.constants()[kCharacteristicPeriodWord - 1], coef, lpu_, ierr_);
    if (failed(1760)) return false;
    const int32_t icur = a_.key()[kIcusta];
    if (icur == 0) return true;
    float damping[6];
    const float beta = c_.drift ? c_.drift[ib_ - 1].wind_sea.mean_direction : 0.0f;
    FOWADD(icur, c_.time, sea_, state(), beta, coef, damping, lpu_, ierr_);
    if (failed(1770)) return false;
    for (int32_t i = 0; i < 6; ++i) f_[i] = damping[i];
    ROTATE_VEC6_T_D(f_, heading_);
    copy6(slot(kDriftDampingSlot), f_);
    add(col(kOtherColumn), f_);
    for (int32_t i = 0; i < 6; ++i) sea_[i] += static_cast<float>(f_[i]);
    if (print4()) dump_force("F-Damp", sea_, lpu_);
    return true;
  }

  // The small body in still water; its buoyancy unrotated into heave.
  bool small_bodies() {
    if (!has_small_body(a_.status(ib_))) return true;
    if (c_.ipdms[kRsml - 1] < 1) return missing("small-body tables", "small-body forces", 1900);
    const SmallBodyTable<float> sb = small_body(a_.status(ib_), a_.body(ib_), a_.reals(kRsml));
    float scratch[kMassModelWords] = {};
    float* mass = c_.mass_matrix ? mass_model() : scratch;
    const float still[6] = {};
    double other[3], fs[3], buoyancy = 0;
    for (int32_t i = 0; i < 3; ++i) other[i] = c_.force[i] + c_.force[6 + i] + c_.force[12 + i];
    // The soil may stop the body: FOSMLB is the one force routine that writes its state.
    FOSMLB(a_.key()[kIcusta], 0.0f, sb, const_cast<double*>(state()), still, still + 3,
           a_.constants()[0], a_.constants()[1], static_cast<float>(c_.dt), c_.time, c_.iter,
           mass, fs, buoyancy, other, lpu_, ierr_);
    if (failed(1900)) return false;
    for (int32_t i = 0; i < 6; ++i) f_[i] = i < 3 ? fs[i] : 0.0;
    copy6(slot(kSmallBodySlot), f_);
    for (int32_t i = 0; i < 3; ++i) {
      col(kFlowColumn)[i] += fs[i];
      current_[i] += static_cast<float>(fs[i]);
    }
    col(kRestoringColumn)[2] += buoyancy;
    slot(kWeightBuoyancySlot)[2] += buoyancy;
    if (print4()) dump_force("F-Smlb", f_, lpu_);
    return true;
  }

  bool couplings() {
    if (ib_ <= 1 || c_.sweep <= 0) {
      ForceRoutines& routines = force_routines();
      for (int32_t b = 1; b <= nbody_; ++b) {
        const int32_t ncpl = a_.body(b)[kAttachedCouplings];
        if (ncpl <= 0) continue;
        if (!routines.focpl) return missing("FOCPL", "coupling forces", 2100, b);
        const int32_t n = force_components(c_.dof_code, b);
        for (int32_t k = 1; k <= ncpl; ++k) {
          CouplingForceResult r;
          routines.focpl(b, k, c_.kind_store, c_.nfkind, r, lpu_, ierr_);
          if (failed(2100)) return false;
          if (print4()) print_coupling(b, r);
          if (k > count(kCouplingElements, b)) continue;
          float* rec = element_record(b, k - 1);
          if (coupling_is_moment(r.type)) {
            std::fill(rec, rec + kElementForceReals, 0.0f);
            std::copy_n(r.values + 4, 3, rec + 4);
          } else {
            rec[0] = r.values[0];
            for (int32_t i = 0; i < 6; ++i) rec[1 + i] = i < n ? r.values[4 + i] : 0.0f;
          }
        }
      }
    }
    const int32_t n = force_components(c_.dof_code, ib_);
    double acc[6] = {};
    for (int32_t i = 0; i < n; ++i) acc[i] = slot(kCouplingSlot)[i];
    to_single(cpl_, acc);
    if (c_.mode != kStaticNoMooring) add(col(kOtherColumn), acc);
    if (print4()) dump_force("F-Cpl ", acc, lpu_);
    return true;
  }

  // Records of the body's k-th specified force and external force follow its couplings,
  // positioning elements, thrusters and general lines.
  int32_t spec_first() const {
    return count(kCouplingElements) + count(kPositioningElementsOfBody) +
           count(kThrusterElements) + count(kGeneralLineElements);
  }

  bool specified() {
    const int32_t n = a_.body(ib_)[kSpecForceCount];
    if (n <= 0) return true;
    for (int32_t k = 1; k <= n; ++k) {
      float scalar = 0;
      specified_force_of_body(c_.ws, c_.ipdms, ib_, k, c_.time, gamma(), kStaticStage, f_,
                              scalar, lpu_, ierr_);
      if (failed(2400)) return false;
      if (k <= count(kSpecForceElements))
        fill_record(element_record(ib_, spec_first() + k - 1), force_magnitude(f_), f_);
      add(spec_, f_);
      running(kSpecifiedSlot, spec_);
      add(col(kOtherColumn), f_);
      if (print4()) dump_force("F-Spes", f_, lpu_);
    }
    return true;
  }

  bool external() {
    const int32_t n = a_.body(ib_)[kExtForceCount];
    if (n <= 0) return true;
    const int32_t nc = force_components(c_.dof_code, ib_);
    ExternalForceCall call;
    call.ibdy = ib_;
    call.stage = kStaticStage;
    call.gamma = gamma();
    call.lpu = lpu_;
    for (int32_t k = 1; k <= n; ++k) {
      float record[10] = {};
      external_force_of_body(call, c_.ws, c_.ipdms, k, f_, record, ierr_);
      if (failed(2500)) return false;
      if (k <= count(kExtForceElements))
        fill_record(element_record(ib_, spec_first() + count(kSpecForceElements) + k - 1),
                    force_magnitude(f_), f_, nc);
      add(ext_, f_, nc);
      running(kExternalSlot, ext_);
      add(col(kOtherColumn), f_, nc);
      if (print4()) dump_force("F-Ext ", f_, lpu_);
    }
    return true;
  }

  void running(int32_t k, const float* sum) const {
    for (int32_t i = 0; i < 6; ++i) slot(k)[i] = sum[i];
  }

  bool elements() {
    const auto body = a_.body(ib_);
    const int32_t n = body[kPositioningElements];
    const int32_t surfaces = body[kLiftingSurfacesOfBody];
    if (n <= 0 && surfaces <= 0) return true;
    const int32_t list = a_.key().section_a_start();
    ForceRoutines& routines = force_routines();
    const bool into_force = c_.mode != kStaticNoPositioning && c_.mode != kStaticNoMooring;
    // The lifting surfaces that no thruster drives, in the current alone.
    if (surfaces > 0) {
      if (!routines.surfaces) return missing("FOLSU ", "lifting-surface forces", 2040);
      routines.surfaces(ib_, f_, lpu_, ierr_);
      if (failed(2040)) return false;
      add(posi_, f_);
      if (into_force) add(col(kOtherColumn), f_);
    }
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t type = a_.ints(kKelm)[body.word(list + k - 1) - 1];
      const ElementRoutine routine = element_routine(type);
      if (!routine.name) {
        fio::Rec r;
        r.A(" *** ERROR, UNKNOWN POSITIONING ELEMENT TYPE").I(type, 6).A(" OF ELEMENT")
            .I(k, 4).A(", BODY").I(ib_, 4);
        fio::put(lpu_, r);
        ierr_ = -1;
        TRACE_ERROR_RETURN("FORESS", routine.label, lpu_, ierr_);
        return false;
      }
      if (!routines.element) return missing(routine.name, "positioning element forces",
                                            routine.label);
      float total = 0;
      routines.element(ib_, k, type, f_, total, lpu_, ierr_);
      if (failed(routine.label)) return false;
      if (k <= count(kPositioningElementsOfBody))
        fill_record(element_record(ib_, count(kCouplingElements) + k - 1), total, f_);
      add(posi_, f_);
      if (into_force) add(col(kOtherColumn), f_);
    }
    running(kPositioningSlot, posi_);
    if (print4()) dump_force("F-Posi", posi_, lpu_);
    return true;
  }

  // A set point that follows another body is held to that body's present position and
  // heading, the point the run's first step holds (a reference to the body itself follows the
  // body, as in the run).
  void hold_followed_set_point(const DpRecord<int32_t, float>& dp) const {
    const int32_t other = dp.reference_body(ib_);
    VORK_CHECK(other >= 1 && other <= nbody_, "hold_followed_set_point", "other", other);
    const double* s = body_state_block(c_.state, other);
    const double* g = body_block(c_.gamma, kMatrixWords, other);
    float rs[kStateWords], rg[kMatrixWords];
    for (int32_t i = 0; i < kStateWords; ++i) rs[i] = static_cast<float>(s[i]);
    for (int32_t i = 0; i < kMatrixWords; ++i) rg[i] = static_cast<float>(g[i]);
    float set[3] = {dp[kDpXref], dp[kDpYref], dp[kDpDref]};
    followed_set_point(dp.ints(), dp.reals(), rs, rg, set);
    dp[kDpXref] = set[0];
    dp[kDpYref] = set[1];
    dp[kDpDref] = set[2];
  }

  // The body's DP records, empty for a body without a DP system.
  DpRecord<int32_t, float> dp_records() const {
    if (c_.ipdms[kKdyn - 1] < 1 || c_.ipdms[kRdyn - 1] < 1) return {};
    return dp_record(a_.status(ib_), a_.body(ib_), a_.ints(kKdyn), a_.reals(kRdyn));
  }

  bool dynamic_positioning() {
    if (!c_.dp_flag || c_.dp_flag[ib_ - 1] != 1) return true;
    const DpRecord<int32_t, float> dp = dp_records();
    if (!dp) return true;
    if (!c_.mass_matrix) return missing("mass matrices", "static DP force", 2200);
    const auto body = a_.body(ib_);
    const float* m = mass_matrix(kStructuralMassWord);
    const float* added = mass_matrix(kAddedMassWord);
    constexpr int32_t surge = mass_block_word(0, 0), yaw = mass_block_word(5, 5);
    hold_followed_set_point(dp);
    const auto key = a_.key();
    // Every mean force so far, the velocity kinds (nil at rest) left out and the kinds the mode
    // keeps out of FORCE put in.
    float held[6];
    for (int32_t i = 0; i < 6; ++i) {
      double h = c_.force[i] + c_.force[6 + i] + c_.force[12 + i] - moving_[i];
      if (c_.mode == kStaticNoPositioning || c_.mode == kStaticNoMooring) h += posi_[i];
      if (c_.mode == kStaticNoMooring) h += cpl_[i];
      held[i] = static_cast<float>(h);
    }
    STADP(dp, state(), gamma(), m[surge] + added[surge], m[yaw] + added[yaw], wind_, sea_, current_, posi_,
          cpl_, a_.ints(kKthr), a_.reals(kRthr), body.at(key.section_c_start()),
          body.at(key.section_d_start()), body[kThrusterCount], c_.ndp_work, c_.dp_work, lpu_,
          ierr_, held);
    return !failed(2200);
  }

  bool thrusters() {
    const int32_t n = a_.body(ib_)[kThrusterCount];
    if (n <= 0) return true;
    ForceRoutines& routines = force_routines();
    if (!routines.fothr) return missing("FOTHR", "thruster forces", 2050);
    const bool into_force = c_.mode != kStaticNoPositioning && c_.mode != kStaticNoMooring;
    for (int32_t k = 1; k <= n; ++k) {
      float thrust = 0;
      routines.fothr(ib_, k, f_, thrust, lpu_, ierr_);
      if (failed(2050)) return false;
      if (k <= count(kThrusterElements))
        fill_record(element_record(ib_, count(kCouplingElements) +
                                            count(kPositioningElementsOfBody) + k - 1),
                    thrust, f_);
      add(thr_, f_);
      running(kThrusterSlot, thr_);
      if (into_force) add(col(kOtherColumn), f_);
      if (print4()) dump_force("F-Thr.", f_, lpu_);
    }
    return true;
  }

  bool general_lines() {
    if (a_.status(ib_).word(kGeneralLineStatusWord) != 1 || !c_.general_line_force) return true;
    for (int32_t i = 0; i < 6; ++i) f_[i] = c_.general_line_force[6 * (ib_ - 1) + i];
    book(f_, kGeneralLineSlot, kOtherColumn, "F-Gnli");
    return true;
  }

  bool kinematic() {
    if (!c_.dof_code || c_.dof_code[ib_ - 1] != kKinematicCode || !c_.mass_matrix) return true;
    // The body's own added-mass option, as in the time domain: at rest the added masses on the
    // current give the Munk moment, a mean force the run applies at every step.
    const auto body = a_.body(ib_);
    const int32_t option = body[kAddedMassKind];
    float amsep[36] = {};
    if (option > 0) added_mass_into_blocks(a_.table(kAmas, body[kAddedMassStart]), amsep);
    double frames[18] = {};
    std::copy_n(heading_, 9, frames + 9);
    KINFOR(1, a_.status(ib_)[kQuadCurrentStatus] > 0 ? 1 : 0, a_.key()[kIcusta], option,
           mass_model(), amsep, gamma(), state(), velloc(), frames, c_.time, f_, ib_, lpu_,
           ierr_);
    if (failed(2600)) return false;
    // At rest it is all the current's (the body's velocities are nil): a DP balance that takes
    // the current's force takes its Munk moment with it.
    add(current_, f_);
    book(f_, kKinematicSlot, kFlowColumn, "F-Kin.");
    return true;
  }

  bool total() {
    double* tot = slot(kStaticTotalSlot);
    for (int32_t i = 0; i < 6; ++i) tot[i] = c_.force[i] + c_.force[6 + i] + c_.force[12 + i];
    if (level_ >= 1) dump_force("F-Tot ", tot, lpu_);
    return true;
  }

  const StaticForceCall& c_;
  StaticSumState& st_;
  double heading_[9] = {};
  double moving_[6] = {};  // the velocity kinds of mode 2 in FORCE
  float wind_[6], sea_[6], swell_[6], current_[6], cpl_[6], spec_[6], ext_[6], posi_[6],
      thr_[6];
};

}  // namespace

void FORESS(const StaticForceCall& c, int32_t& ierr) {
  ierr = 0;
  StaticSum(c, ierr).run();
}

}  // namespace vork
