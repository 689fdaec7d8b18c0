// The exchange of the time-domain federate around every step: before it, the commands of the
// other federates (tensioner set tensions, the motion of controlled coupling points); after it,
// the states of the published bodies stamped with the step's time, the states of bodies moved
// by another federate taken in, and the time advance. Nothing here allocates or formats text
// unless a value is refused or a call fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cosim/java_bridge.h"
#include "cosim/kav_federation.h"
#include "dynamics/body_state.h"
#include "forces/winch.h"
#include "core/trace.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "programs/ruvota/federate/federate_connections.h"
#include "programs/ruvota/federate/federate_slender.h"
#include "programs/ruvota/federate/run_federates.h"
#include "programs/ruvota/federate/time_domain_federate.h"
#include "programs/ruvota/federate/time_domain_federate_model.h"

namespace vork {

void federation_texts(int32_t lpu, int32_t width) {
  KavFederation& fed = kav_federation();
  char text[120], detail[1000];
  std::fill_n(text, 120, ' ');
  std::fill_n(detail, 1000, ' ');
  fed.error_message(FStr(text, width));
  fed.detailed_error_message(FStr(detail, 1000));
  fio::put(lpu, FCStr(text, width).trimmed());
  fio::put(lpu, FCStr(detail, 1000).trimmed());
  put_bridge_cause(lpu);
}

namespace {

bool failed(int32_t lpu, int32_t& ierr) {
  federation_texts(lpu, 100);
  ierr = -1;
  return false;
}

// What a read of a federation attribute gave: a value, nothing new (the previous value kept,
// also when a value was refused with a warning), or a failure of the bridge.
enum class Got { kValue, kKept, kFailed };

[[gnu::noinline, gnu::cold]] Got refused(const char* what, int32_t number, int32_t lpu) {
  fio::Rec r;
  r.A(" *** WARNING, ").A(what).I(number, 5).A(" FROM THE FEDERATION REFUSED, PREVIOUS VALUE KEPT");
  fio::put(lpu, r);
  return Got::kKept;
}

// Whether none of the N values is an infinity or a NaN, exactly. A sum is finite only when
// every term is (an infinity or a NaN among the terms makes it an infinity or a NaN), so one
// test of the sum, taken two values at a time, passes a whole block of good values; a sum that
// overflowed although every term is finite is settled value by value.
template <int32_t N>
[[gnu::always_inline]] inline bool all_finite(const double* v) {
  typedef double Pair __attribute__((vector_size(16)));
  double z = v[0];
  if constexpr (N > 1) {
    Pair p, q;
    std::memcpy(&p, v, sizeof p);
    for (int32_t i = 2; i + 2 <= N; i += 2) {
      std::memcpy(&q, v + i, sizeof q);
      p += q;
    }
    z = p[0] + p[1];
    if constexpr (N % 2 != 0) z += v[N - 1];
  }
  if (std::isfinite(z)) [[likely]]
    return true;
  return std::all_of(v, v + N, [](double x) { return std::isfinite(x); });
}

// What a read gave, from its status, the count of values the federation holds and the N values:
// a value when the read succeeded with N finite values; nothing new without data; a failure of
// the bridge; else the value is refused with a warning.
template <int32_t N>
[[gnu::always_inline]] inline Got judged(int32_t st, int32_t count, const double* got,
                                         const char* what, int32_t number, int32_t lpu) {
  if (st == 0 && count == N && all_finite<N>(got)) [[likely]]
    return Got::kValue;
  if (st == -3) return Got::kKept;
  if (st != 0) return Got::kFailed;
  return refused(what, number, lpu);
}

// N values of an attribute into v. A value that does not fit the N places or is not finite is
// refused with a warning, and v keeps its previous contents; so does an attribute without data.
template <int32_t N>
Got read_values(KavFederation& fed, int32_t object, int32_t attribute, double* v,
                const char* what, int32_t number, int32_t lpu) {
  double got[N];
  int32_t count = 0, st = 0;
  fed.get_double(object, attribute, got, N, count, st);
  const Got g = judged<N>(st, count, got, what, number, lpu);
  // One block copy: the values checked are still in registers.
  if (g == Got::kValue) std::memcpy(v, got, sizeof got);
  return g;
}

// K attributes of N values each of one object, read in turn into `got` (attribute k from value
// k N on) and judged together: true when every read succeeded with N finite values (one test of
// the statuses, the counts and the sum of all K N values). Otherwise false, and g says for each
// attribute what its read gave (with the warnings of the refused ones, in the order of the
// reads), as read_values would have.
template <int32_t N, int32_t K>
[[gnu::always_inline]] inline bool read_group(KavFederation& fed, int32_t object,
                                             const int32_t (&attributes)[K], double (&got)[K * N],
                                             Got (&g)[K], const char* const (&what)[K],
                                             int32_t number, int32_t lpu) {
  // Every read reports through the same two words; each one's are kept for the judgement.
  int32_t count = 0, st = 0, counts[K], statuses[K];
  int32_t off = 0;  // any bit set: a read failed, found no data or a count other than N
#pragma GCC unroll 8
  for (int32_t k = 0; k < K; ++k) {
    count = 0, st = 0;
    fed.get_double(object, attributes[k], got + k * N, N, count, st);
    counts[k] = count, statuses[k] = st;
    off |= st | (count ^ N);
  }
  if (off == 0 && all_finite<N * K>(got)) [[likely]]
    return true;
  for (int32_t k = 0; k < K; ++k)
    g[k] = judged<N>(statuses[k], counts[k], got + k * N, what[k], number, lpu);
  return false;
}

bool update(KavFederation& fed, const KavHandles& h, int32_t o, KavClass c, int32_t a,
            const double* v, int32_t n) {
  int32_t st = 0;
  fed.update_double(o, h.attr(c, a), v, n, st);
  return st == 0;
}

}  // namespace

void federation_call_failed(int32_t lpu, int32_t& ierr) { failed(lpu, ierr); }

bool one_axis_exchange(KavFederation& fed, const KavHandles& h, int32_t o, float* command,
                       double scale, const double* feedback, const char* what, int32_t number,
                       int32_t lpu, int32_t& ierr) {
  const KavClass A = KavClass::kOneAxisControllable;
  double value = scale * *command;
  const Got g = read_values<1>(fed, o, h.attr(A, kav::kValue), &value, what, number, lpu);
  if (g == Got::kFailed) return failed(lpu, ierr);
  if (g == Got::kValue) *command = static_cast<float>(value / scale);
  int32_t st = 0;
  if (!update(fed, h, o, A, kav::kFeedback, feedback, 2)) return failed(lpu, ierr);
  fed.send(o, st);
  return st == 0 || failed(lpu, ierr);
}

namespace {

using Item = HlaStepLists::Item;

// One tensioner o of coupling point p: the commanded set tension in, the set tension and the
// stroke position back. false: a call failed (the bridge's texts written, IERR -1).
bool tensioner_exchange(KavFederation& fed, const TimeDomainFederate& f, float* block,
                        int32_t p, int32_t o, int32_t lpu, int32_t& ierr) {
  const double feedback[2] = {double{f.force_factor} * block[kTensionerSetTension],
                              block[kTensionerPosition]};
  return one_axis_exchange(fed, f.handles, o, block + kTensionerTarget, f.force_factor,
                           feedback, "TENSIONER COMMAND OF COUPLING POINT", p, lpu, ierr);
}

// The position and velocity another federate prescribes for coupling point p (object o); each
// of the two is taken or refused by itself.
[[gnu::always_inline]] inline bool connection_exchange(KavFederation& fed, TimeDomainFederate& f,
                                                      int32_t p, int32_t o, int32_t lpu,
                                                      int32_t& ierr) {
  static constexpr const char* kWhat[2] = {"FEDERATION POSITION OF COUPLING POINT",
                                           "FEDERATION VELOCITY OF COUPLING POINT"};
  const int32_t* handles = f.handles.attrs(KavClass::kControllableConnection);
  const int32_t attributes[2] = {handles[kav::kConnPosition], handles[kav::kConnVelocity]};
  double* motion = f.point_motion.data() + 12 * (p - 1);  // position (6), then velocity (6)
  double got[12];
  Got g[2];
  if (read_group<6>(fed, o, attributes, got, g, kWhat, p, lpu)) [[likely]] {
    std::memcpy(motion, got, sizeof got);
    return true;
  }
  for (int32_t k = 0; k < 2; ++k)
    if (g[k] == Got::kValue) std::memcpy(motion + 6 * k, got + 6 * k, 6 * sizeof(double));
  if (g[0] == Got::kFailed || g[1] == Got::kFailed) return failed(lpu, ierr);
  return true;
}

// A body's motion arrays in the work space (FederateModel::state and the rest).
struct BodyMotion {
  double *state, *rotation, *local_velocity, *local_acceleration, *global_acceleration;
  static BodyMotion of(const FederateModel& m, int32_t ib) {
    return {m.state(ib), m.rotation(ib), m.local_velocity(ib), m.local_acceleration(ib),
            m.global_acceleration(ib)};
  }
  // Body ib's arrays from those of body 1, without the look-ups.
  BodyMotion at(int32_t ib) const {
    const int32_t k = ib - 1;
    return {state + 12 * k, rotation + 9 * k, local_velocity + 6 * k, local_acceleration + 6 * k,
            global_acceleration + 6 * k};
  }
};

// Body ib moved by another federate (object o): what that federate last sent, starting from
// the body's present state, becomes the body's state, its body-axis velocities, Euler rates and
// accelerations.
bool driven_body_exchange(KavFederation& fed, const int32_t* attributes, const BodyMotion& b,
                          int32_t ib, int32_t o, int32_t lpu, int32_t& ierr) {
  static constexpr const char* kWhat[5] = {"EST_POSITION OF BODY", "EST_VELOCITY OF BODY",
                                           "POSITION OF BODY", "VELOCITY OF BODY",
                                           "ACCELERATION OF BODY"};
  enum Row { kEst, kEstRate, kPos, kVel, kAcc };
  double* x = b.state;
  // Each value read stays where it was read; an attribute without a fit value leaves the
  // body's present state (for the acceleration: none). The estimates stand for the position
  // and velocity when both came.
  const int32_t read[5] = {attributes[kav::kEstPosition], attributes[kav::kEstVelocity],
                           attributes[kav::kPosition], attributes[kav::kVelocity],
                           attributes[kav::kAcceleration]};
  double got[5 * 6];
  const auto row = [&got](Row r) { return got + 6 * r; };
  Got g[5];
  const double* p = row(kEst);
  const double* v = row(kEstRate);
  double* acc = row(kAcc);
  if (!read_group<6>(fed, o, read, got, g, kWhat, ib, lpu)) [[unlikely]] {
    if (g[kPos] == Got::kFailed || g[kVel] == Got::kFailed) return failed(lpu, ierr);
    if (g[kAcc] != Got::kValue)
      for (int32_t i = 0; i < 6; ++i) acc[i] = 0.0;
    const bool estimates = g[kEst] == Got::kValue && g[kEstRate] == Got::kValue;
    if (!estimates) {
      p = g[kPos] == Got::kValue ? row(kPos) : x;
      v = g[kVel] == Got::kValue ? row(kVel) : x + 6;
    }
  }
  double* lv = b.local_velocity;
  turn6(b.rotation, v, lv, true);
  if (p != x)
    for (int32_t i = 0; i < 6; ++i) x[i] = p[i];
  if (v != x + 6)
    for (int32_t i = 0; i < 3; ++i) x[6 + i] = v[i];
  double* a = b.global_acceleration;
  for (int32_t i = 0; i < 3; ++i) a[i] = acc[i];
  EULER_RATES_AND_ACCELERATIONS(x + 3, lv + 3, acc + 3, x + 9, a + 3);
  return true;
}

// Published body ib (object o): its state after the step, stamped with the step's time t.
bool published_body_exchange(KavFederation& fed, const int32_t* attributes, const BodyMotion& b,
                             int32_t o, double dt, double t, int32_t lpu, int32_t& ierr) {
  const int32_t st = send_body_state(fed, o, attributes, b.state, b.rotation, b.local_velocity,
                                     b.local_acceleration, dt, t);
  return st == 0 || failed(lpu, ierr);
}

}  // namespace

void prepare_hla_step_lists(int32_t* iw, const int32_t* ipdms) {
  TimeDomainFederate& f = time_domain_federate();
  HlaStepLists& s = f.step;
  s = HlaStepLists{};
  if (!f.tables.allocated()) return;
  const FederateModel m(iw, ipdms);
  KavObjectTables& t = f.tables;
  const KavTableSizes& sizes = t.sizes();
  s.hla = m.key()[kHlaFlag] == 1;
  s.bodies_exchanged = m.key()[kFemCoupledBodies] == 0;
  const int32_t np = std::min(m.coupling_points(), sizes.coupling_points);
  for (int32_t p = 1; p <= np; ++p) {
    if (t.tensioner(p) >= 0)
      s.tensioners.push_back(
          {p, t.tensioner(p),
           static_cast<int32_t>(m.point_block(p) - m.arrays().reals(kCouplingPointReals))});
    if (t.connection(p) >= 0) s.connections.push_back({p, t.connection(p)});
  }
  const int32_t nb = std::min(m.bodies(), sizes.bodies);
  for (int32_t ib = 1; ib <= nb; ++ib) {
    if (t.foreign_body(ib) >= 0) s.driven_bodies.push_back({ib, t.foreign_body(ib)});
    if (t.body(ib) >= 0) s.published_bodies.push_back({ib, t.body(ib)});
  }
  for (int32_t e = 1; e <= sizes.positioning_elements && !s.positioning; ++e)
    s.positioning = t.positioning_actuator(e) >= 0;
  s.couplings = m.couplings() > 0;
  s.pipe_route = t.pipe_route >= 0;
  s.diffracted_waves = diffracted_wave_export(m);
  s.federation = &kav_federation_in_use();
  // The module state the routines reach is made now, not at the first step.
  positioning_controls();
  federate_connections();
  s.prepared = true;
}

namespace {

// The step lists, made at the first use when the start-up did not make them.
const HlaStepLists& step_lists(TimeDomainFederate& f, const FederateModel& m) {
  if (!f.step.prepared) prepare_hla_step_lists(m.arrays().ws, m.arrays().ipdms);
  return f.step;
}

// The exchanges of a step take the federate and the federation from their caller, which looks
// them up once a step.
void winch_control(TimeDomainFederate& f, KavFederation& fed, const HlaStepLists& s,
                   const FederateModel& m, int32_t lpu, int32_t& ierr) {
  if (s.tensioners.empty()) return;
  float* reals = m.arrays().reals(kCouplingPointReals);
  for (const Item& it : s.tensioners)
    if (!tensioner_exchange(fed, f, reals + it.word, it.index, it.object, lpu, ierr)) return;
}

void connections(TimeDomainFederate& f, KavFederation& fed, const HlaStepLists& s,
                 int32_t lpu, int32_t& ierr) {
  for (const Item& it : s.connections)
    if (!connection_exchange(fed, f, it.index, it.object, lpu, ierr)) return;
}

void body_states(TimeDomainFederate& f, KavFederation& fed, const HlaStepLists& s,
                 const FederateModel& m, double dt, int32_t lpu, int32_t& ierr) {
  if (s.driven_bodies.empty() && s.published_bodies.empty()) return;
  const int32_t* body_attributes = f.handles.attrs(KavClass::kBody);
  const BodyMotion first = BodyMotion::of(m, 1);
  for (const Item& it : s.driven_bodies)
    if (!driven_body_exchange(fed, body_attributes, first.at(it.index), it.index, it.object, lpu,
                              ierr))
      return;
  const double t = f.advance_time;
  for (const Item& it : s.published_bodies)
    if (!published_body_exchange(fed, body_attributes, first.at(it.index), it.object, dt, t, lpu,
                                 ierr))
      return;
}

}  // namespace

// Tensioners under the federation's control: the commanded set tension in, the set tension and
// the stroke position back.
void UPD_HLA_WINCH_CONTROL(const FederateModel& m, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  winch_control(f, kav_federation(), step_lists(f, m), m, lpu, ierr);
}

// The position and velocity of every coupling point whose motion another federate prescribes.
void UPD_HLA_CONNECTIONS(const FederateModel& m, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  connections(f, kav_federation(), step_lists(f, m), lpu, ierr);
}

// The states of the bodies moved by another federate taken in, then those of the published
// bodies sent, stamped with the step's end time.
void HLA_EXCHANGE_BODY_STATES(const FederateModel& m, double dt, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  body_states(f, kav_federation(), step_lists(f, m), m, dt, lpu, ierr);
}

namespace {

// Mode 1: the commands of the other federates, in this order, up to the first failure; the
// routines without objects of their kind are passed over. The label of the last routine run.
int32_t commands_in(TimeDomainFederate& f, KavFederation& fed, const HlaStepLists& s,
                    const FederateModel& m, int32_t lpu, int32_t& ierr) {
  if (ierr != 0) return 0;
  int32_t label = 1003;
  if (s.positioning) UPD_HLA_POSI_CONTROL(m, lpu, ierr);
  if (ierr != 0) return label;
  label = 1004;
  winch_control(f, fed, s, m, lpu, ierr);
  if (ierr != 0) return label;
  label = 1005;
  connections(f, fed, s, lpu, ierr);
  if (ierr != 0) return label;
  label = 1006;
  if (s.couplings) UPD_HLA_LINE_ENDS(m, lpu, ierr);
  if (ierr != 0) return label;
  label = 1007;
  if (s.pipe_route) UPD_HLA_PIPE_ROUTE(m, lpu, ierr);
  return label;
}

}  // namespace

void VORK_HLA_UPDATES(int32_t m, double dt, int32_t* iw, const int32_t* ipdms, int32_t k,
                      int32_t mode, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  // Only a joined federate has objects to update; without it, the visualisation log of the run
  // takes the bodies' states and the time advance after each step.
  const bool log_only = !f.joined && mode == kHlaAfterStep && visualisation_log_open(iw, ipdms);
  if (!log_only && (!f.joined || !f.tables.allocated())) return;
  if (!log_only && !f.step.prepared) prepare_hla_step_lists(iw, ipdms);
  const FederateModel model(iw, ipdms);
  const HlaStepLists& s = f.step;
  KavFederation& fed = s.federation ? **s.federation : kav_federation();
  int32_t label = 0;
  if (mode == kHlaAfterStep && (log_only || s.hla)) {
    // The step's end time, in double precision.
    f.advance_time = m * dt;
    const bool bodies = log_only ? model.key()[kFemCoupledBodies] == 0 : s.bodies_exchanged;
    if (!log_only) {
      if (s.diffracted_waves) UPD_HLA_DIFFWAVE(model, k, lpu, ierr);
      label = 1001;
    }
    if (ierr == 0 && bodies) {
      if (log_only)
        send_visualisation_step(iw, ipdms, dt, f.advance_time, lpu, ierr);
      else
        body_states(f, fed, s, model, dt, lpu, ierr);
      label = 1002;
      if (ierr == 0) {
        int32_t st = 0;
        fed.request_time_advance(f.advance_time, st);
        if (st != 0) {
          failed(lpu, ierr);
          label = 2000;
        }
      }
    }
  } else if (mode == kHlaBeforeStep && s.hla) {
    label = commands_in(f, fed, s, model, lpu, ierr);
  }
  if (ierr >= 0) return;
  ierr = -1;
  TRACE_ERROR_RETURN("VORK_HLA_UPDATES", label, lpu, ierr);
  fio::blank(lpu);
  fio::Rec r;
  r.A("     HLA_Time = ").E(f.advance_time, 20, 12);
  fio::put(lpu, r);
  fio::blank(lpu);
  federation_texts(lpu, 120);
}

}  // namespace vork
