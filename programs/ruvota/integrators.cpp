// The sub-step division of a time step and the two multi-stage integrators.
#include "programs/ruvota/integrators.h"

#include "dynamics/body_state.h"
#include "dynamics/euler_step.h"
#include "core/trace.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "programs/ruvota/dynamic_force_evaluation.h"
#include "qob/workspace.h"

namespace vork {

namespace {

// The saved values of a sub-step.
enum SubStepArray : int32_t {
  kSavedStateArray = 673,         // 12 doubles per body
  kSavedAccelerationArray = 674,  // 6 doubles per body
};

// The 7/12 of RK2MOD's second stage.
constexpr double kSevenTwelfths = 0.5833333333333334;

// The arrays of one integration stage.
struct Stage {
  // Looks up the key words and array pointers once per sub-step, so that both integrators work on
  // the same arrays. Body numbers run from 1, array elements from 0.
  WorkspaceArrays a;
  int32_t nb, lrec;
  const int32_t* bodies;
  const int32_t* idofcl;
  double* statew;
  double* acc;

  Stage(int32_t* iw, const int32_t* ipdms, int32_t nbody, const int32_t* dof_classes)
      : a{iw, ipdms}, nb(nbody), idofcl(dof_classes) {
    lrec = a.key()[kNikbdy];
    bodies = a.ints(kIkbdy);
    statew = a.doubles(kStatewArray);
    acc = a.doubles(kAccglbArray);
  }
  // Degrees of freedom integrated for body ib (from 1): 0 for a body of type 4.
  int32_t dofs(int32_t ib) const {
    // A type 4 body gives 0, so the integrators' loops over j leave its STATEW words alone. With
    // class 2 they run over j = 0 to 2, which touches x, y, z and, through the offset 6, their
    // rates.
    if (BodyKeyRecord<const int32_t>(bodies, lrec, ib)[kBodyType] == kMotionInputBody) return 0;
    return idofcl[ib - 1] == kThreeDofClass ? 3 : 6;
  }
  // To be called once per sub-step, before the first evaluation and before anything of STATEW is
  // saved: the saved values are later combined with STATEW, so both must refer to the same axes.
  void switch_axes() const {
    PRESTEP_EULER_SWITCH(nb, a.doubles(kStateArray), a.doubles(kVellocArray),
                         a.doubles(kGammaArray), a.ints(kIauxaxArray), statew,
                         a.doubles(kGammawArray));
  }
  // Must follow each change of STATEW and precede the next GLBACC, which would otherwise be called
  // with STATE and its companion arrays lagging behind.
  void update_state() const {
    POSTSTEP_EULER_UPDATE(nb, lrec, bodies, a.doubles(kStateArray), a.doubles(kVellocArray),
                          a.doubles(kGammaArray), a.ints(kIauxaxArray), statew,
                          a.doubles(kGammawArray));
  }
};

}  // namespace

SubStep sub_step(int32_t m, double dt, int32_t nextra, int32_t i) {
  const double h = dt / nextra;
  const double start = (m - 1) * dt;
  // The last end time is the product m DT, not start + NEXTRA h, whose rounding could differ; step
  // m + 1 starts from the same product, so the steps join exactly. With m = 3, DT = 0.5 and NEXTRA
  // = 4, h is 0.125: sub-step 2 runs from 1.125 to 1.25, sub-step 4 from 1.375 to 1.5.
  return {start + (i - 1) * h, i == nextra ? m * dt : start + i * h, h};
}

void STEP(int32_t* iw, const int32_t* ipdms, int32_t k, int32_t m, const int32_t* calc_int_params,
          const float* sim_real_params, int32_t nb, const int32_t* idofcl,
          const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const CalcIntParams<const int32_t> calc(calc_int_params);
  const SimRealParams<const float> real(sim_real_params);
  const double dt = real[kDt];
  const int32_t nextra = calc[kNextra];
  const int32_t method = calc[kIntmet];
  const double tend = m * dt;
  // One store word for the whole step: only the step's first evaluation stores the motions.
  int32_t istore = kStoreAllResults;
  for (int32_t i = 1; i <= nextra; ++i) {
    const SubStep s = sub_step(m, dt, nextra, i);
    int32_t label = 1000;
    switch (method) {
      case kEulerMethod:
        label = 1100;
        note_evaluation(k, m, i, nextra, istore);
        EULMOD(iw, ipdms, s.t0, k, m, i, nextra, s.h, nb, idofcl, istore, kDynamicForceModule,
               tp, lpu, ierr);
        break;
      case kRungeKuttaMethod:
        label = 1200;
        RK2MOD(iw, ipdms, s.t0, s.t1, k, m, i, s.h, nextra, tend, nb, idofcl, istore,
               kDynamicForceModule, tp, lpu, ierr);
        break;
      case kNewmarkMethod:
        label = 1300;
        NWMKPC(iw, ipdms, s.t0, s.t1, k, m, i, s.h, nextra, tend, calc[kNiter], real[kBeta],
               real[kGamma], nb, idofcl, istore, kDynamicForceModule, tp, lpu, ierr);
        break;
      default:
        traced_error_exit(true, "STEP  ", 1000, lpu, ierr);
        return;
    }
    // A failure ends the step at once; the label tells which integrator failed.
    if (traced_error_exit(ierr < 0, "STEP  ", label, lpu, ierr)) return;
  }
}

void RK2MOD(int32_t* iw, const int32_t* ipdms, double t0, double t1, int32_t k, int32_t m,
            int32_t i, double h, int32_t nextra, double tend, int32_t nb, const int32_t* idofcl,
            int32_t& istore, int32_t module, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr) {
  const Stage st(iw, ipdms, nb, idofcl);
  double* saved = st.a.doubles(kSavedStateArray);
  const double t_end = i == nextra ? tend : t1;
  st.switch_axes();
  note_evaluation(k, m, i, nextra, istore);
  GLBACC(module, istore, 0, iw, ipdms, t0, m, h, 0, k, i, nextra, tp, lpu, ierr);
  if (traced_error_exit(ierr < 0, "RK2MOD", 500, lpu, ierr)) return;
  for (int32_t ib = 1; ib <= nb; ++ib) {
    double* s = st.statew + kStateWords * (ib - 1);
    double* d = saved + kStateWords * (ib - 1);
    const double* a0 = body_dofs(st.acc, ib);
    for (int32_t j = 0, n = st.dofs(ib); j < n; ++j) {
      d[6 + j] = h * a0[j];
      // Needs the velocity from before the stage, so it is formed before s[6 + j] is raised. With
      // h = 0.1, v0 = 2 and a0 = 3 the velocity increment is 0.3 and the position increment 0.2 +
      // 0.0075 = 0.2075.
      d[j] = h * s[6 + j] + h * h / 4 * a0[j];
      s[6 + j] += d[6 + j];
      s[j] += d[j];
    }
  }
  st.update_state();
  note_evaluation(k, m, i, nextra, istore);
  GLBACC(module, istore, 1, iw, ipdms, t_end, m, h, 1, k, i, nextra, tp, lpu, ierr);
  if (traced_error_exit(ierr < 0, "RK2MOD", 1500, lpu, ierr)) return;
  for (int32_t ib = 1; ib <= nb; ++ib) {
    double* s = st.statew + kStateWords * (ib - 1);
    const double* d = saved + kStateWords * (ib - 1);
    const double* a1 = body_dofs(st.acc, ib);
    for (int32_t j = 0, n = st.dofs(ib); j < n; ++j) {
      // Kept because the next line overwrites the predicted velocity, which the position still
      // needs.
      const double v_star = s[6 + j];
      s[6 + j] = v_star + 0.5 * (h * a1[j] - d[6 + j]);
      // The a0 terms add up to h^2 (1/8 + 5/24) = h^2/3: 1/8 from the half of the stage-1
      // increment that remains, 5/24 from half of 1 - 7/12. Going on with the numbers above and a1
      // = 5, the velocity ends at 2.3 + 0.5 (0.5 - 0.3) = 2.4 and the position at x0 + 0.21833.
      s[j] += 0.5 * (h * (v_star - kSevenTwelfths * d[6 + j]) + h * h / 3 * a1[j] - d[j]);
    }
  }
  st.update_state();
}

void NWMKPC(int32_t* iw, const int32_t* ipdms, double t0, double t1, int32_t k, int32_t m,
            int32_t i, double h, int32_t nextra, double tend, int32_t niter, float beta,
            float gamma, int32_t nb, const int32_t* idofcl, int32_t& istore, int32_t module,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const Stage st(iw, ipdms, nb, idofcl);
  double* x0 = st.a.doubles(kSavedStateArray);
  double* a0 = st.a.doubles(kSavedAccelerationArray);
  const double t_end = i == nextra ? tend : t1;
  st.switch_axes();
  note_evaluation(k, m, i, nextra, istore);
  // The flag after ISTORE is 1 in one evaluation of the sub-step only: the first corrector pass,
  // or this one when NITER is 0 and no pass follows.
  GLBACC(module, istore, niter == 0 ? 1 : 0, iw, ipdms, t0, m, h, 0, k, i, nextra, tp, lpu, ierr);
  if (traced_error_exit(ierr < 0, "NWMKPC", 1200, lpu, ierr)) return;
  // Both copies must be taken here: the predictor changes STATEW below, and the next GLBACC
  // delivers new accelerations in ACCGLB.
  for (int32_t w = 0; w < kStateWords * nb; ++w) x0[w] = st.statew[w];
  for (int32_t w = 0; w < 6 * nb; ++w) a0[w] = st.acc[w];
  for (int32_t ib = 1; ib <= nb; ++ib) {
    double* s = st.statew + kStateWords * (ib - 1);
    for (int32_t j = 0, n = st.dofs(ib); j < n; ++j) {
      s[j] += h * s[6 + j] + h * h / 2 * body_dofs(a0, ib)[j];
      s[6 + j] += h * body_dofs(a0, ib)[j];
    }
  }
  st.update_state();
  const double b = beta, g = gamma;
  // With NITER 0 the loop does not run and the predicted state is the result.
  for (int32_t pass = 1; pass <= niter; ++pass) {
    note_evaluation(k, m, i, nextra, istore);
    GLBACC(module, istore, pass == 1 ? 1 : 0, iw, ipdms, t_end, m, h, pass, k, i, nextra, tp, lpu,
           ierr);
    if (traced_error_exit(ierr < 0, "NWMKPC", 2200, lpu, ierr)) return;
    for (int32_t ib = 1; ib <= nb; ++ib) {
      double* s = st.statew + kStateWords * (ib - 1);
      const double* p = x0 + kStateWords * (ib - 1);
      const double* a_start = body_dofs(a0, ib);
      const double* a1 = body_dofs(st.acc, ib);
      for (int32_t j = 0, n = st.dofs(ib); j < n; ++j) {
        // Each pass starts again from the saved state, so it replaces the previous estimate
        // instead of adding to it; only a1 is new. BETA 1/6 and GAMMA 1/2 give a0 and a1 the same
        // weights as in RK2MOD.
        s[j] = p[j] + h * p[6 + j] + (0.5 - b) * h * h * a_start[j] + b * h * h * a1[j];
        s[6 + j] = p[6 + j] + (1 - g) * h * a_start[j] + g * h * a1[j];
      }
    }
    // No evaluation follows the last pass, so ACCGLB then still belongs to the state before the
    // last correction.
    st.update_state();
  }
}

}  // namespace vork
