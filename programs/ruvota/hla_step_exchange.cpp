// The exchange of the time-domain federate around every step: before it, the commands of the
// other federates (tensioner set tensions, the motion of controlled coupling points); after it,
// the states of the published bodies stamped with the step's time, the states of bodies moved
// by another federate taken in, and the time advance. Nothing here allocates or formats text
// unless a value is refused or a call fails.
#include <algorithm>
#include <cmath>

#include "cosim/kav_federation.h"
#include "dynamics/body_state.h"
#include "forces/winch.h"
#include "frame/core/rotation.h"
#include "frame/core/trace.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "programs/ruvota/federate_stand_ins.h"
#include "programs/ruvota/time_domain_federate.h"
#include "programs/ruvota/time_domain_federate_model.h"

namespace vork {

namespace {

// The bridge's two texts on the unit (error text of `width` characters).
void bridge_texts(int32_t lpu, int32_t width) {
  KavFederation& fed = kav_federation();
  char text[120], detail[1000];
  std::fill_n(text, 120, ' ');
  std::fill_n(detail, 1000, ' ');
  fed.error_message(FStr(text, width));
  fed.detailed_error_message(FStr(detail, 1000));
  std::string_view a(text, width), b(detail, 1000);
  a = a.substr(0, a.find_last_not_of(' ') + 1);
  b = b.substr(0, b.find_last_not_of(' ') + 1);
  fio::put(lpu, a);
  fio::put(lpu, b);
}

bool failed(int32_t lpu, int32_t& ierr) {
  bridge_texts(lpu, 100);
  ierr = -1;
  return false;
}

using Got = KavRead;

// n values of an attribute into v. A value that does not fit the n places or is not finite is
// refused with a warning, and v keeps its previous contents; so does an attribute without data.
// The routines look the federation up once per call and hand it down.
Got read_values(KavFederation& fed, int32_t object, int32_t attribute, double* v, int32_t n,
                const char* what, int32_t number, int32_t lpu) {
  constexpr int32_t kCapacity = 12;
  double got[kCapacity];
  int32_t count = 0, st = 0;
  fed.get_double(object, attribute, got, std::min(n, kCapacity), count, st);
  if (st == -3) return Got::kKept;
  if (st != 0) return Got::kFailed;
  // One pass over the few values, without a branch per value (a copy call costs more here).
  bool fits = count == n && n <= kCapacity;
  if (fits) {
    bool finite = true;
    for (int32_t i = 0; i < n; ++i) finite &= std::isfinite(got[i]);
    fits = finite;
  }
  if (!fits) {
    fio::Rec r;
    r.A(" *** WARNING, ").A(what).I(number, 5).A(" FROM THE FEDERATION REFUSED, PREVIOUS VALUE KEPT");
    fio::put(lpu, r);
    return Got::kKept;
  }
  for (int32_t i = 0; i < n; ++i) v[i] = got[i];
  return Got::kValue;
}

bool update(KavFederation& fed, const KavHandles& h, int32_t o, KavClass c, int32_t a,
            const double* v, int32_t n) {
  int32_t st = 0;
  fed.update_double(o, h.attr(c, a), v, n, st);
  return st == 0;
}

}  // namespace

void federation_call_failed(int32_t lpu, int32_t& ierr) { failed(lpu, ierr); }

KavRead read_kav_values(int32_t object, int32_t attribute, double* v, int32_t n,
                        const char* what, int32_t number, int32_t lpu) {
  return read_values(kav_federation(), object, attribute, v, n, what, number, lpu);
}

// Tensioners under the federation's control: the commanded set tension in, the set tension and
// the stroke position back.
void UPD_HLA_WINCH_CONTROL(const FederateModel& m, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  KavFederation& fed = kav_federation();
  const KavClass A = KavClass::kOneAxisControllable;
  for (int32_t p = 1; p <= m.coupling_points(); ++p) {
    const int32_t o = f.tables.tensioner(p);
    if (o < 0) continue;
    float* block = m.point_block(p);
    double value = double{block[kTensionerTarget]} * f.force_factor;
    const Got g = read_values(fed, o, f.handles.attr(A, kav::kValue), &value, 1,
                              "TENSIONER COMMAND OF COUPLING POINT", p, lpu);
    if (g == Got::kFailed) {
      failed(lpu, ierr);
      return;
    }
    if (g == Got::kValue) block[kTensionerTarget] = static_cast<float>(value / f.force_factor);
    const double feedback[2] = {double{f.force_factor} * block[kTensionerSetTension],
                                block[kTensionerPosition]};
    int32_t st = 0;
    if (!update(fed, f.handles, o, A, kav::kFeedback, feedback, 2))
      return void(failed(lpu, ierr));
    fed.send(o, st);
    if (st != 0) return void(failed(lpu, ierr));
  }
}

// The position and velocity of every coupling point whose motion another federate prescribes.
void UPD_HLA_CONNECTIONS(const FederateModel& m, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  KavFederation& fed = kav_federation();
  const KavClass C = KavClass::kControllableConnection;
  for (int32_t p = 1; p <= m.coupling_points(); ++p) {
    const int32_t o = f.tables.connection(p);
    if (o < 0) continue;
    double* motion = f.point_motion.data() + 12 * (p - 1);
    if (read_values(fed, o, f.handles.attr(C, kav::kConnPosition), motion, 6,
                    "FEDERATION POSITION OF COUPLING POINT", p, lpu) == Got::kFailed ||
        read_values(fed, o, f.handles.attr(C, kav::kConnVelocity), motion + 6, 6,
                    "FEDERATION VELOCITY OF COUPLING POINT", p, lpu) == Got::kFailed)
      return void(failed(lpu, ierr));
  }
}

void HLA_EXCHANGE_BODY_STATES(const FederateModel& m, double dt, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  KavFederation& fed = kav_federation();
  const KavClass B = KavClass::kBody;
  const KavHandles& h = f.handles;
  for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
    const int32_t o = f.tables.foreign_body(ib);
    if (o < 0) continue;
    double* x = m.state(ib);
    const double* r = m.rotation(ib);
    // What the other federate last sent, starting from the body's present state.
    double pos[6], vel[6], est[6], est_rate[6], acc[6] = {0, 0, 0, 0, 0, 0};
    std::copy(x, x + 6, pos);
    std::copy(x + 6, x + 12, vel);
    std::copy(pos, pos + 6, est);
    std::copy(vel, vel + 6, est_rate);
    const Got ge = read_values(fed, o, h.attr(B, kav::kEstPosition), est, 6, "EST_POSITION OF BODY", ib, lpu);
    const Got gr = read_values(fed, o, h.attr(B, kav::kEstVelocity), est_rate, 6, "EST_VELOCITY OF BODY", ib, lpu);
    const Got gp = read_values(fed, o, h.attr(B, kav::kPosition), pos, 6, "POSITION OF BODY", ib, lpu);
    const Got gv = read_values(fed, o, h.attr(B, kav::kVelocity), vel, 6, "VELOCITY OF BODY", ib, lpu);
    const Got ga = read_values(fed, o, h.attr(B, kav::kAcceleration), acc, 6, "ACCELERATION OF BODY", ib, lpu);
    if (gp == Got::kFailed || gv == Got::kFailed) return void(failed(lpu, ierr));
    if (ga != Got::kValue) std::fill_n(acc, 6, 0.0);
    const bool estimates = ge == Got::kValue && gr == Got::kValue;
    const double* p = estimates ? est : pos;
    const double* v = estimates ? est_rate : vel;
    std::copy(p, p + 6, x);
    std::copy(v, v + 3, x + 6);
    double local[6];
    std::copy(v, v + 6, local);
    ROTATE_VEC6_T_D(local, r);
    std::copy(local, local + 6, m.local_velocity(ib));
    SLOPE_TRANSFORM(x + 3, local + 3, x + 9);
    double* a = m.global_acceleration(ib);
    std::copy(acc, acc + 3, a);
    EULER_ACCELERATIONS(x + 3, local + 3, acc + 3, x + 9, a + 3);
  }
  for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
    const int32_t o = f.tables.body(ib);
    if (o < 0) continue;
    const int32_t st = send_body_state(fed, o, h.attrs(B), m.state(ib), m.rotation(ib),
                                       m.local_velocity(ib), m.local_acceleration(ib), dt,
                                       f.advance_time);
    if (st != 0) return void(failed(lpu, ierr));
  }
}

void VORK_HLA_UPDATES(int32_t m, double dt, int32_t* iw, const int32_t* ipdms, int32_t k,
                      int32_t mode, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  // Only a joined federate has objects to update; without it, the visualisation log of the run
  // takes the bodies' states and the time advance after each step.
  const bool log_only = !f.joined && mode == 2 && visualisation_log_open(iw, ipdms);
  if (!log_only && (!f.joined || !f.tables.allocated())) return;
  const FederateModel model(iw, ipdms);
  const bool hla = model.key()[kHlaFlag] == 1;
  int32_t label = 0;
  if (mode == 2 && (hla || log_only)) {
    // The step's end time, in double precision.
    f.advance_time = m * dt;
    if (!log_only) {
      UPD_HLA_DIFFWAVE(model, k, lpu, ierr);
      label = 1001;
    }
    if (ierr == 0 && model.key()[kFemCoupledBodies] == 0) {
      if (log_only)
        send_visualisation_step(iw, ipdms, dt, f.advance_time, lpu, ierr);
      else
        HLA_EXCHANGE_BODY_STATES(model, dt, lpu, ierr);
      label = 1002;
      if (ierr == 0) {
        int32_t st = 0;
        kav_federation().request_time_advance(f.advance_time, st);
        if (st != 0) {
          bridge_texts(lpu, 100);
          ierr = -1;
          label = 2000;
        }
      }
    }
  } else if (mode == 1 && hla) {
    // The commands of the other federates, in this order, up to the first failure.
    using Update = void (*)(const FederateModel&, int32_t, int32_t&);
    static constexpr Update kUpdates[] = {UPD_HLA_POSI_CONTROL, UPD_HLA_WINCH_CONTROL,
                                          UPD_HLA_CONNECTIONS, UPD_HLA_LINE_ENDS,
                                          UPD_HLA_PIPE_ROUTE};
    for (int32_t i = 0; i < 5 && ierr == 0; ++i) {
      kUpdates[i](model, lpu, ierr);
      label = 1003 + i;
    }
  }
  if (ierr >= 0) return;
  ierr = -1;
  TRACE_ERROR_RETURN("VORK_HLA_UPDATES", label, lpu, ierr);
  fio::blank(lpu);
  fio::Rec r;
  r.A("     HLA_Time = ").E(f.advance_time, 20, 12);
  fio::put(lpu, r);
  fio::blank(lpu);
  bridge_texts(lpu, 120);
}

}  // namespace vork
