// One pass of the blade-element-momentum solver and its coefficient preparation.
#include "windturbine/bem_solver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/geometry.h"
#include "windturbine/aero_errors.h"
#include "windturbine/foil_library.h"

namespace vork {

namespace {

// The straight line that replaces the momentum relation CT = 4a(1 - a) above its tangent point
// (a = 0.3254631218383979, CT = 0.8781475126464082) up to CT = 1.82 at a = 1.
constexpr double kCtTangent = 0.8781475126464082;
constexpr double kATangent = 0.3254631218383979;
// Length of the line from the tangent point to its end: 1.82 - 0.87815 in CT here, 1 - 0.32546 in
// a below. Their quotient, 1.3963, equals the slope 4 - 8a of the momentum parabola at the tangent
// point, so the curves join without a kink. The four constants depend on each other and must be
// changed together.
constexpr double kCtSpan = 0.9418524873535918;
constexpr double kASpan = 0.6745368781616021;

double norm3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Elements count from 0 here but from 1 in the foil library, hence e + 1. Drag and moment are
// dropped; callers test st before they use the lift.
double lift_at(const BemVariables& b, int32_t e, double re, double alpha, int32_t& st) {
  double cl = 0, cd = 0, cm = 0;
  FOIL_COEFF_LOOKUP(re, alpha, b.foil, e + 1, cl, cd, cm, st);
  return cl;
}

// Zero-lift angle, separation limits and lift slopes of element e at re [deg, 1/deg].
void prepare_coefficients(BemVariables& b, int32_t e, double re, int32_t& ierr) {
  int32_t st = 0;
  const double cl2 = lift_at(b, e, re, 2.0, st);
  const double cl5 = st == 0 ? lift_at(b, e, re, -5.0, st) : 0.0;
  if (st != 0) {
    AERO_ERROR_COUNT(kAeroDynamicStall);
    ierr = st;
    return;
  }
  // The bisection below needs lift to change sign between -5 and 2 degrees; these two cases mean
  // that the bracket does not hold a rising zero crossing.
  if (cl2 < 0.0 || cl5 > 0.0) {
    AERO_ERROR_COUNT(kAeroZeroLift);
    ierr = -1;
    return;
  }
  // Bisection for the zero-lift angle, starting at the midpoint of the bracket. Its width of 7
  // degrees falls to 7/256 = 0.027 after eight lookups, the first value under 0.05. A failed
  // lookup leaves st set, which keeps both searches below from starting.
  double lower = -5.0, upper = 2.0, alpha = -1.5;
  do {
    const double cl = lift_at(b, e, re, alpha, st);
    if (st != 0) break;
    if (cl > 0.0)
      upper = alpha;
    else
      lower = alpha;
    alpha = 0.5 * (lower + upper);
  } while (upper - lower >= 0.05);
  const double a0 = alpha;
  // Steps upwards in half degrees from 2 degrees above zero lift. su keeps the steepest secant
  // slope met so far; its tiny positive start keeps the division below defined when lift is zero
  // or negative.
  double au = a0 + 2.0, su = 1e-6;
  while (st == 0) {
    const double cl = lift_at(b, e, re, au, st);
    if (st != 0) break;
    su = std::max(su, cl / (au - a0));
    // True once lift is a quarter or less of the linear value su * (au - a0), which is the
    // Kirchhoff ratio of fully separated flow. With a0 = -2, su = 0.1 and lift 0.5 at au = 20, the
    // left side is 18 and the search stops.
    if (4.0 * cl / su + a0 <= au) break;
    au += 0.5;
  }
  // Mirror image of the search above: lift and al - a0 are both negative below zero lift, so the
  // slope stays positive and the stop test turns round.
  double al = a0 - 2.0, sl = 1e-6;
  while (st == 0) {
    const double cl = lift_at(b, e, re, al, st);
    if (st != 0) break;
    sl = std::max(sl, cl / (al - a0));
    if (4.0 * cl / sl + a0 >= al) break;
    al -= 0.5;
  }
  if (st != 0) {
    AERO_ERROR_COUNT(kAeroDynamicStall);
    ierr = st;
    return;
  }
  // Stored only after all three searches succeeded, so a failure leaves the element's former
  // values whole. Index 2e holds the upper side and 2e + 1 the lower side.
  b.zero_lift[e] = a0;
  b.sep_limits[2 * e] = au;
  b.sep_limits[2 * e + 1] = al;
  b.lift_slopes[2 * e] = su;
  b.lift_slopes[2 * e + 1] = sl;
}

// The azimuth of an element at position p, with its sine and cosine, kept in c (5 values, see
// BemVariables::azimuth_trig) and taken again only when the bits of p's x and y changed.
inline void element_azimuth(const double* p, double* c) {
  // Comparing bits also tells 0.0 from -0.0, which matters for negative x: atan2 gives pi for one
  // and -pi for the other.
  if (std::memcmp(c, p, 2 * sizeof(double)) == 0) return;
  c[0] = p[0];
  c[1] = p[1];
  c[2] = std::atan2(p[1], p[0]);
  c[3] = std::sin(c[2]);
  c[4] = std::cos(c[2]);
}

// The inflow of every element, its relative velocity and the coefficients where Re moved.
// The store's vectors are read through local pointers and every input of an element is read
// before its first store, so that the loop keeps them in registers (the build lets any store
// alias any double).
void inflow(BemVariables& b, double omega, int32_t& ierr) {
  const int32_t ne = b.NumElements;
  const double rho = b.AirDensity, mu = b.AirViscosity;
  // Forces the coefficient preparation of all elements on a first pass. The flag is still set when
  // dynamic_stall reads it and is cleared at the end of hub_loads.
  const bool start = b.StallStartFlag;
  const double* position = b.element_position.data();
  const double* radius = b.ElementRadius.data();
  const double* chord = b.ElementChord.data();
  const double* wind = b.element_wind.data();
  const double* velocity = b.element_velocity.data();
  const double* induced = b.induced.data();
  const double* orientation = b.orientation.data();
  double* trig = b.azimuth_trig.data();
  double* azimuth = b.azimuth.data();
  double* rotation = b.rotation_velocity.data();
  double* inflow = b.inflow.data();
  double* relative = b.relative_velocity.data();
  double* speed = b.relative_speed.data();
  double* re_last = b.re_last.data();
  double* frame_induced = b.element_frame_induced.data();
  double* frame_inflow = b.element_frame_inflow.data();
  double* frame_rotation = b.element_frame_rotation.data();
  for (int32_t e = 0; e < ne; ++e) {
    double* c = trig + 5 * e;
    element_azimuth(position + 3 * e, c);
    const double sin_psi = c[3], cos_psi = c[4];
    azimuth[e] = c[2];
    const double r = radius[e];
    // Speed omega * r along the tangential direction (-sin, cos): at azimuth 0 with omega = 2 and
    // r = 10 it is 20 along y.
    const double vrot[3] = {-omega * r * sin_psi, omega * r * cos_psi, 0.0};
    const double* w = wind + 3 * e;
    const double* vs = velocity + 3 * e;
    const double v[3] = {induced[3 * e], induced[3 * e + 1], induced[3 * e + 2]};
    double vin[3], vrel[3];
    for (int32_t i = 0; i < 3; ++i) {
      // vin leaves out the induced velocity and has the rotor's rotation added. steady_loads adds
      // the induction and subtracts the same vrot in the element frame, which brings it back to
      // vrel.
      vin[i] = w[i] - vs[i] + vrot[i];
      vrel[i] = w[i] + v[i] - vs[i];
    }
    double m[9];
    std::copy(orientation + 9 * e, orientation + 9 * e + 9, m);
    const double vmag = norm3(vrel);
    std::copy(vrot, vrot + 3, rotation + 3 * e);
    std::copy(vin, vin + 3, inflow + 3 * e);
    std::copy(vrel, vrel + 3, relative + 3 * e);
    speed[e] = vmag;
    const double re = rho * chord[e] * vmag / mu;
    // The searches cost many lookups, so they are repeated only when Re has moved by more than a
    // tenth: after 1.0e6, a value of 1.09e6 keeps the old coefficients and 1.12e6 takes new ones.
    if (start || std::fabs(re - re_last[e]) > 0.1 * re_last[e]) {
      prepare_coefficients(b, e, re, ierr);
      re_last[e] = re;
    }
    MATVEC3(m, v, frame_induced + 3 * e);
    MATVEC3(m, vin, frame_inflow + 3 * e);
    MATVEC3(m, vrot, frame_rotation + 3 * e);
  }
}

// Angle of attack and section loads per unit length of every element.
void steady_loads(BemVariables& b, int32_t& ierr) {
  const int32_t ne = b.NumElements;
  const double rho = b.AirDensity, mu = b.AirViscosity;
  const double* chord = b.ElementChord.data();
  const double* frame_inflow = b.element_frame_inflow.data();
  const double* frame_induced = b.element_frame_induced.data();
  const double* frame_rotation = b.element_frame_rotation.data();
  const double* sep_limits = b.sep_limits.data();
  double* aoa = b.aoa.data();
  double* lift = b.lift.data();
  double* drag = b.drag.data();
  double* moment = b.moment.data();
  for (int32_t e = 0; e < ne; ++e) {
    double v[3];
    for (int32_t i = 0; i < 3; ++i)
      v[i] = frame_inflow[3 * e + i] + frame_induced[3 * e + i] - frame_rotation[3 * e + i];
    // Only the two components in the section plane make the angle of attack and the loads; the
    // spanwise one is merely checked below.
    const double v12 = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    // Counts a warning and changes nothing else. A spanwise 6 against 50 in the plane gives 0.12
    // and is counted; the first test keeps nearly still air out of the division.
    if (v12 > 0.1 && std::fabs(v[2]) / v12 > 0.1) AERO_ERROR_COUNT(kAeroSpanwiseVelocity);
    // Below a speed of 0.1 the flow direction means little, so the angle is set one degree past
    // the upper separation limit, which dynamic_stall then treats as fully separated.
    const double alpha =
        v12 >= 0.1 ? std::atan2(v[1], v[0]) * kDegreesPerRadianD : sep_limits[2 * e] + 1.0;
    const double c = chord[e];
    const double re = rho * c * v12 / mu;
    double cl = 0, cd = 0, cm = 0;
    int32_t st = 0;
    FOIL_COEFF_LOOKUP(re, alpha, b.foil, e + 1, cl, cd, cm, st);
    if (st != 0) {
      AERO_ERROR_COUNT(kAeroInterpolation);
      ierr = st;
      return;
    }
    // Dynamic pressure times chord, a force per unit length: density 1.225, speed 10 and chord 1
    // give 61.25. The moment needs the chord once more.
    const double q = 0.5 * rho * v12 * v12 * c;
    aoa[e] = alpha;
    lift[e] = q * cl;
    drag[e] = q * cd;
    moment[e] = q * c * cm;
  }
}

// Mean inflow, skew and loss factor of every annulus.
void annulus_losses(BemVariables& b, double omega) {
  const int32_t nb = b.NumBlades, n = b.NumElemPerBlade;
  const double* inflow = b.inflow.data();
  const double* induced = b.induced.data();
  const double* aoa = b.aoa.data();
  const double* sep_limits = b.sep_limits.data();
  for (int32_t j = 0; j < n; ++j) {
    double u[3] = {}, v_mean = 0, e_mean = 0, sep = 0, running = 0;
    for (int32_t k = 0; k < nb; ++k) {
      // Elements are numbered blade by blade: with 20 per blade, station 5 of the second blade (k
      // = 1) is element 25. An annulus gathers the same j from all blades.
      const int32_t e = k * n + j;
      for (int32_t i = 0; i < 3; ++i) u[i] += inflow[3 * e + i] / nb;
      v_mean += induced[3 * e + 2] / nb;
      e_mean += std::fabs(aoa[e]) / nb;
      running += std::fabs(aoa[e]);
      sep += (running == 0.0 ? std::fabs(sep_limits[2 * e + 1]) : std::fabs(sep_limits[2 * e])) /
             nb;
    }
    const double umag = norm3(u);
    // The clamp keeps acos within its domain when rounding pushes the quotient just past 1.
    const double chi = umag < 0.1 ? 0.0 : std::acos(std::clamp(u[2] / umag, -1.0, 1.0));
    const double vt = std::fabs(omega) * b.ElementRadius[j];
    double f = 1.0;
    // Far beyond separation, or with hardly any rotation, the annulus keeps the factor 1, that is,
    // no loss.
    if (e_mean < sep + 10.0 && vt > 0.1) {
      f = PRANDTL_LOSS(nb, b.ElementRadius[j], b.TipRadius, b.HubRadius, vt, umag, v_mean, chi,
                       true, false, true);
      // Fades the loss out over the 10 degrees above the separation limit, so that it does not
      // jump at the edge: f = 0.8, limit 15 and mean angle 20 give 0.9.
      if (sep < e_mean && e_mean < sep + 10.0) f += (1.0 - f) * (e_mean - sep) / 10.0;
      // Fades the loss in with in-plane speed between 0.1 and 10: f = 0.8 at 5.05 is halfway and
      // becomes 0.9.
      if (vt > 0.1 && vt < 10.0) f = 1.0 + (f - 1.0) * (vt - 0.1) / 9.9;
    }
    b.station_loss[j] = f;
    b.station_mean_aoa[j] = e_mean;
    b.station_mean_sep[j] = sep;
    std::copy(u, u + 3, &b.station_inflow[3 * j]);
  }
}

// The Oye dynamic-stall correction of the lift.
void dynamic_stall(BemVariables& b, double dt) {
  const int32_t ne = b.NumElements;
  const double rho = b.AirDensity;
  const bool start = b.StallStartFlag;
  const double* chord = b.ElementChord.data();
  const double* speed = b.relative_speed.data();
  const double* aoa = b.aoa.data();
  const double* zero_lift = b.zero_lift.data();
  const double* sep_limits = b.sep_limits.data();
  const double* lift_slopes = b.lift_slopes.data();
  double* lift = b.lift.data();
  double* stall = b.stall_state.data();
  for (int32_t e = 0; e < ne; ++e) {
    const double c = chord[e];
    const double vp = std::max(speed[e], 0.1);
    const double tau = 3.7 * c / vp;
    // The lift is divided by this q here and multiplied by it again at the end, so the speed floor
    // in vp does not by itself alter the load.
    const double q = 0.5 * rho * c * vp * vp;
    const double cl_st = lift[e] / q;
    const double alpha = aoa[e], a0 = zero_lift[e];
    const double au = sep_limits[2 * e], al = sep_limits[2 * e + 1];
    const double slope = alpha >= a0 ? lift_slopes[2 * e] : lift_slopes[2 * e + 1];
    // Signed degree of separation: 0 attached, 1 fully separated above the upper limit, -1 below
    // the lower one. Within 2 degrees of zero lift it stays 0, because the ratio below would
    // divide by a value near zero.
    double s_st = 0.0;
    if (alpha > au) {
      s_st = 1.0;
    } else if (alpha < al) {
      s_st = -1.0;
    } else if (std::fabs(alpha - a0) >= 2.0) {
      // The Kirchhoff ratio lies in [0, 1] where lift and angle agree in sign; it is kept there
      // where they do not.
      const double ratio = std::clamp(cl_st / (slope * (alpha - a0)), 0.0, 1.0);
      // Inverts the Kirchhoff relation ratio = ((1 + f) / 2)^2: a ratio of 0.81 gives f = 0.8 and
      // a separation of 0.36.
      const double f = 2.0 * std::sqrt(ratio) - 1.0;
      s_st = (cl_st >= 0.0 ? 1.0 : -1.0) * (1.0 - f * f);
    }
    double s = start ? s_st : stall[e];
    // Exact relaxation towards the static value over dt, with time constant tau. A step of ten
    // time constants or more takes the static value at once; dt = 0 leaves a running state as it
    // is.
    s = 10.0 * tau <= dt ? s_st : s_st + (s - s_st) * std::exp(-dt / tau);
    stall[e] = s;
    const double g = 1.0 + std::sqrt(std::max(0.0, 1.0 - std::fabs(s)));
    // Between the limits the lift is rebuilt from the linear law: slope 0.1, 10 degrees above zero
    // lift and s = 0.36 give g = 1.8 and a coefficient of 0.81. Outside them the static value is
    // scaled, and is unchanged once |s| has reached 1.
    const double cl_dyn =
        al <= alpha && alpha <= au ? 0.25 * slope * (alpha - a0) * g * g : g * g * cl_st;
    lift[e] = cl_dyn * q;
  }
}

// Element forces and their sum at the hub.
void hub_loads(BemVariables& b) {
  const int32_t ne = b.NumElements;
  const double* aoa = b.aoa.data();
  const double* lift = b.lift.data();
  const double* drag = b.drag.data();
  const double* length = b.ElementLength.data();
  const double* orientation_t = b.orientation_t.data();
  const double* position = b.element_position.data();
  double* loads = b.element_loads.data();
  double h[6] = {};
  for (int32_t e = 0; e < ne; ++e) {
    const double a = aoa[e] / kDegreesPerRadianD, l = lift[e], d = drag[e], w = length[e];
    // Drag acts along the flow direction (cos a, sin a) and lift at right angles to it; at angle 0
    // the force is (drag, lift). The element length turns loads per unit length into forces.
    const double fe[3] = {(-l * std::sin(a) + d * std::cos(a)) * w,
                          (l * std::cos(a) + d * std::sin(a)) * w, 0.0};
    double f[3];
    MATVEC3(orientation_t + 9 * e, fe, f);
    double m[3];
    CROSS3(position + 3 * e, f, m);
    for (int32_t i = 0; i < 3; ++i) {
      h[i] += f[i];
      h[3 + i] += m[i];
    }
    std::copy(f, f + 3, loads + 6 * e);
    std::fill(loads + 6 * e + 3, loads + 6 * e + 6, 0.0);
  }
  // The hub load is replaced in one go after the loop. The start flag may be cleared only now,
  // since inflow and dynamic_stall both needed it in this pass.
  std::copy(h, h + 6, b.RotorLoad.begin());
  b.StallStartFlag = false;
}

// Induction of the straight line at thrust coefficient ct, loss factor f.
double line_induction(double ct, double f) {
  // Halfway along the line, at ct = 1.349 with f = 1, the induction is 0.663.
  return (kATangent + (ct - kCtTangent) / kCtSpan * kASpan) / f;
}

// Quasi-static induced velocities from the momentum balance of every annulus.
// The sines and cosines of the azimuths are those the inflow step took (azimuth_trig).
void momentum_balance(BemVariables& b) {
  const int32_t nb = b.NumBlades, n = b.NumElemPerBlade;
  const double rho = b.AirDensity;
  const double* loads = b.element_loads.data();
  const double* trig = b.azimuth_trig.data();
  double* quasi_static = b.quasi_static.data();
  for (int32_t j = 0; j < n; ++j) {
    double t = 0, ft = 0;
    for (int32_t k = 0; k < nb; ++k) {
      const int32_t e = k * n + j;
      const double* f = loads + 6 * e;
      const double* c = trig + 5 * e;
      t += f[2];
      // Projects the force on the tangential direction (-sin, cos) of the element's azimuth.
      ft += c[4] * f[1] - c[3] * f[0];
    }
    const double f = b.station_loss[j], area = b.AnnulusArea[j];
    const double* u = &b.station_inflow[3 * j];
    const double umag = norm3(u);
    // station_va still holds the axial value of the previous pass here, so the balance converges
    // over passes and the order of this read and the store below matters.
    const double x = f * b.station_va[j] + u[2];
    const double up = std::sqrt(x * x + u[0] * u[0] + u[1] * u[1]);
    double va = 0, vt = 0;
    // With weak inflow, or a mean angle past the separation limit, both induced velocities stay
    // zero. The test also keeps the divisor of ct away from zero.
    if (!(f * umag < 0.1 || b.station_mean_aoa[j] > b.station_mean_sep[j])) {
      const double ct = 2.0 * t / (rho * area * f * umag * umag);
      if (up >= 0.1) {
        vt = -ft / (2.0 * rho * area * f * up);
        va = -t / (2.0 * rho * area * f * up);
        const double a = -va / umag;
        // Above the tangent point the line acts as a cap: it replaces the momentum value only
        // where it gives less induction.
        if (ct > kCtTangent) {
          const double ac = line_induction(ct, f);
          if (ac < a) va = -ac * umag;
        }
      } else {
        // Momentum theory would divide by a vanishing through-flow speed here, so the line gives
        // the axial part and the tangential part stays zero.
        va = -line_induction(ct, f) * umag;
      }
    }
    b.station_thrust[j] = t;
    b.station_torque[j] = ft;
    b.station_va[j] = va;
    b.station_vt[j] = vt;
    for (int32_t k = 0; k < nb; ++k) {
      const int32_t e = k * n + j;
      const double* c = trig + 5 * e;
      double* q = quasi_static + 3 * e;
      q[0] = -c[3] * vt;
      q[1] = c[4] * vt;
      q[2] = va;
    }
  }
}

// Raises the magnitude to m and keeps the sign: 0.003 becomes 0.01, -0.003 becomes -0.01 and 0
// becomes 0.01. dynamic_inflow divides by the result.
double at_least(double v, double m) { return std::fabs(v) < m ? (v < 0.0 ? -m : m) : v; }

// One component of the Oye filter: s = (previous quasi-static, intermediate, filtered); decay1
// and decay2 are exp(-dt / tau1) and exp(-dt / tau2), the same for both components.
double oye_filter(double* s, double w_qs, double dt, double tau1, double decay1, double decay2) {
  // Without a positive time step the filter is transparent, and its three states restart from the
  // quasi-static value.
  if (!(dt > 0.0)) {
    s[0] = s[1] = s[2] = w_qs;
    return w_qs;
  }
  // The rate of change of the quasi-static value drives the first stage, so s[0] may be
  // overwritten only afterwards. From states of 1, a step to 2 with dt = 1, tau1 = 10 and tau2 = 3
  // gives h = 8, s[1] = 1.666 and an output of 1.189.
  const double h = w_qs + 0.6 * tau1 * (w_qs - s[0]) / dt;
  s[1] = h + (s[1] - h) * decay1;
  s[2] = s[1] + (s[2] - s[1]) * decay2;
  s[0] = w_qs;
  return s[2];
}

// Induced velocities of the next pass through the dynamic-inflow filter.
void dynamic_inflow(BemVariables& b, double dt) {
  const int32_t nb = b.NumBlades, n = b.NumElemPerBlade;
  const double R = b.TipRadius;
  const double* quasi_static = b.quasi_static.data();
  const double* trig = b.azimuth_trig.data();
  const double* inflow = b.inflow.data();
  double* induced = b.induced.data();
  for (int32_t j = 0; j < n; ++j) {
    double wa = 0, wt = 0, u0 = 0;
    for (int32_t k = 0; k < nb; ++k) {
      const int32_t e = k * n + j;
      const double* q = quasi_static + 3 * e;
      const double* c = trig + 5 * e;
      wa += q[2] / nb;
      wt += (c[4] * q[1] - c[3] * q[0]) / nb;
      u0 += norm3(inflow + 3 * e) / nb;
    }
    wa = at_least(wa, 0.01);
    wt = at_least(wt, 0.01);
    double* s = &b.inflow_state[6 * j];
    if (b.InflowStartFlag) {
      s[0] = s[1] = s[2] = wa;
      s[3] = s[4] = s[5] = wt;
    }
    u0 = std::max(u0, 0.1);
    // The cap of 0.5 keeps 1 - 1.3a at 0.35 or more, so tau1 stays positive and finite. R = 50, u0
    // = 10 and a = 0.3 give tau1 = 9.02.
    const double a = std::min(std::sqrt(wa * wa + wt * wt) / u0, 0.5);
    const double tau1 = 1.1 / (1.0 - 1.3 * a) * R / u0;
    const double rr = b.ElementRadius[j] / R;
    const double tau2 = (0.39 - 0.26 * rr * rr) * tau1;
    const bool filtered = dt > 0.0;
    const double decay1 = filtered ? std::exp(-dt / tau1) : 0.0;
    const double decay2 = filtered ? std::exp(-dt / tau2) : 0.0;
    // The filter works on the blade mean; its output over its input then scales each blade's own
    // quasi-static vector, so differences between blades remain.
    const double ra = oye_filter(s, wa, dt, tau1, decay1, decay2) / wa;
    const double rt = oye_filter(s + 3, wt, dt, tau1, decay1, decay2) / wt;
    for (int32_t k = 0; k < nb; ++k) {
      const int32_t e = k * n + j;
      const double* q = quasi_static + 3 * e;
      double* v = induced + 3 * e;
      v[0] = rt * q[0];
      v[1] = rt * q[1];
      v[2] = ra * q[2];
    }
  }
  b.InflowStartFlag = false;
}

// Skew and azimuth of the wake, and the skewed-wake correction of the induced velocities.
void wake(BemVariables& b) {
  const int32_t nb = b.NumBlades, n = b.NumElemPerBlade, ne = b.NumElements;
  const double R = b.TipRadius;
  double u[3] = {};
  for (int32_t e = 0; e < ne; ++e)
    for (int32_t i = 0; i < 3; ++i) u[i] += b.inflow[3 * e + i] / ne;
  // Reference radius of the wake skew: a hub of 2 on a rotor of 50 gives 35, while a hub of 25
  // exceeds 0.4 R and gives the midpoint 37.5.
  const double r_ref = b.HubRadius <= 0.4 * R ? 0.7 * R : 0.5 * (R + b.HubRadius);
  // The station whose radius first reaches the reference radius; the outermost one when none
  // does.
  int32_t ref = n - 1;
  double below = b.HubRadius;
  for (int32_t j = 0; j < n; ++j) {
    if (below < r_ref && r_ref <= b.ElementRadius[j]) {
      ref = j;
      break;
    }
    below = b.ElementRadius[j];
  }
  double v_ref = 0;
  for (int32_t k = 0; k < nb; ++k) v_ref += b.induced[3 * (k * n + ref) + 2] / nb;
  double* vw = b.wake_velocity;
  vw[0] = u[0];
  vw[1] = u[1];
  vw[2] = u[2] + v_ref;
  const double m = norm3(vw);
  double chi = m > 0.1 ? std::acos(std::clamp(vw[2] / m, -1.0, 1.0)) : 0.0;
  const double psi_w =
      std::fabs(vw[0]) > 1e-6 || std::fabs(vw[1]) > 1e-6 ? std::atan2(vw[1], vw[0]) : 0.0;
  // Folds an angle beyond 90 degrees back, 120 to 60, so that the tangent of its half stays at 1
  // or less.
  if (std::fabs(chi) > 0.5 * kPiD) chi = (chi < 0.0 ? -1.0 : 1.0) * (kPiD - std::fabs(chi));
  b.wake_skew = chi;
  b.wake_azimuth = psi_w;
  const double t = std::tan(0.5 * chi);
  // psi - 0 is psi but for the sign of a zero, which the cosine does not see: a wake azimuth of
  // zero takes the cosine the inflow step took.
  const bool straight = psi_w == 0.0;
  const double* radius = b.ElementRadius.data();
  const double* azimuth = b.azimuth.data();
  const double* trig = b.azimuth_trig.data();
  double* induced = b.induced.data();
  for (int32_t e = 0; e < ne; ++e) {
    const double c = straight ? trig[5 * e + 4] : std::cos(azimuth[e] - psi_w);
    // More induction on the side the wake leans to, less on the opposite one: r/R = 0.8 and a skew
    // of 30 degrees give 1.214 and 0.786. dynamic_inflow rewrites the induced velocities in each
    // completed pass, so the factors do not pile up.
    const double factor = 1.0 + radius[e] / R * t * c;
    for (int32_t i = 0; i < 3; ++i) induced[3 * e + i] *= factor;
  }
}

}  // namespace

double PRANDTL_LOSS(int32_t blades, double r, double R, double r_hub, double vt, double u,
                    double v_mean, double chi, bool tip, bool hub, bool skew) {
  if (vt < 0.1) return 1.0;
  const double y = skew ? v_mean + u * std::cos(chi) : u + v_mean;
  const double x = skew ? vt + u * std::sin(chi) : vt;
  const double s = std::fabs(y) / std::sqrt(x * x + y * y);
  auto factor = [&](double gap) {
    // The exponent below divides by s, the sine of the inflow angle; as s goes to zero inside the
    // rotor the factor tends to 1, which is returned directly.
    if (s < 0.001) return 1.0;
    const double f =
        2.0 / kPiD * std::acos(std::min(1.0, std::exp(blades * gap / (2.0 * r * s))));
    // At the tip itself the formula gives 0; the floor matters because momentum_balance divides by
    // the loss factor.
    return std::max(f, 0.1);
  };
  const double ft = tip ? factor(r - R) : 1.0;
  const double fh = hub ? factor(r_hub - r) : 1.0;
  return ft * fh;
}

// The order of the steps is fixed by the data: loads need the inflow and the old induced
// velocities, the momentum balance needs the loads corrected for stall and the loss factors, and
// the wake correction scales what the filter has just written.
void BEM_SOLVE(BemVariables& b, double omega, double dt, int32_t& ierr) {
  int32_t st = 0;
  inflow(b, omega, st);
  steady_loads(b, st);
  // One test covers both steps, as they share st. Leaving here keeps the hub load, the filter
  // states and the start flags as they were.
  if (st < 0) {
    AERO_ERROR_COUNT(kAeroSteadyLoads);
    ierr = st;
    return;
  }
  if (b.NumElemPerBlade >= 1) annulus_losses(b, omega);
  dynamic_stall(b, dt);
  hub_loads(b);
  momentum_balance(b);
  dynamic_inflow(b, dt);
  wake(b);
}

}  // namespace vork
