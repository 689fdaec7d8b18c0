// The objects of the time-domain federate that connect its model to the other federates: DP
// reference points given by another federate, connection points and the line ends hooked onto
// them, the commanded DP forces, the active pipe route, and the external forces computed by
// another federate.
//
// Hooking a line end onto a connection point moves that end of the coupling to the point's
// body: the coupling's point word names the point, the coupling joins the list of couplings of
// the point's body (body word 75 and the list after it), through which the force sums evaluate
// it, and the point records the coupling and end it carries. Unhooking undoes the three.
#include "programs/ruvota/federate/federate_connections.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cosim/kav_federation.h"
#include "forces/external_forces.h"
#include "core/packing.h"
#include "frame/coupling_kinds.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/federate/federate_startup.h"
#include "sysfil/dp_system.h"

namespace vork {

FederateConnections& federate_connections() { return rt().state<FederateConnections>(); }

namespace {

constexpr int32_t kIdentifierNamespace = 19;  // HLA names of points and line ends
constexpr int32_t kCouplingNamespace = 10;
constexpr int32_t kRouteSoilModel = kOpenStructure;
// The soil federate's value of a route point goes to the small-body record's first contact
// level, word 12 of the record that body word 70 locates.
constexpr SmallBodyWord kRouteValueWord = kSbFirstContact;

const KavClass kPointClass = KavClass::kConnectionPoint;
const KavClass kEndClass = KavClass::kConnectableLineEnd;
const KavClass kRouteClass = KavClass::kActivePipeRoute;

// Mutable views of the records the hooking edits.
BodyKeyRecord<int32_t> body_rec(const FederateModel& m, int32_t ib) {
  return BodyKeyRecord<int32_t>(m.arrays().ints(kIkbdy), m.key()[kNikbdy], ib);
}
CouplingRecord<int32_t> coupling_rec(const FederateModel& m, int32_t k) {
  return CouplingRecord<int32_t>(m.arrays().ints(kKcpl) +
                                 static_cast<int64_t>(k - 1) * m.key()[kNikcpl]);
}
CouplingPointRecord<int32_t> point_rec(const FederateModel& m, int32_t p) {
  return CouplingPointRecord<int32_t>(m.arrays().ints(kCouplingPointArray) +
                                      static_cast<int64_t>(p - 1) * m.key()[kNikcpt]);
}

// The couplings whose ends another federate may hook onto connection points.
bool hookable(int32_t type) {
  const CouplingKindRow* row = coupling_kind_row(type);
  return row && row->hookable_ends;
}
// The name index of end e's line-end object (namespace 19), 0 when the end has none.
int32_t line_end_name(const CouplingRecord<const int32_t>& c, int32_t e) {
  const int32_t type = c[kCouplingType];
  if (c[e == 1 ? kWireEnd1Hla : kWireEnd2Hla] != 1) return 0;
  if (type == kSimpleWireCoupling) return c[e == 1 ? kWireEnd1HlaName : kWireEnd2HlaName];
  if (type == kLiftLineCoupling) return c[e == 1 ? kLiftEnd1HlaName : kLiftEnd2HlaName];
  return 0;
}

// The words of end e of a coupling and of its other end.
struct EndWords {
  CouplingWord hla, state, point, other_point, other_body;
};
EndWords end_words(int32_t e) {
  if (e == 1) return {kWireEnd1Hla, kCouplingEnd1State, kCouplingPoint1, kCouplingPoint2,
                      kCouplingEnd2Body};
  return {kWireEnd2Hla, kCouplingEnd2State, kCouplingPoint2, kCouplingPoint1, kCouplingEnd1Body};
}

// Body ib's list of couplings: k taken out (the later entries move up), or added at the end.
void unlist(const FederateModel& m, int32_t ib, int32_t k) {
  if (ib < 1 || ib > m.bodies()) return;
  BodyKeyRecord<int32_t> b = body_rec(m, ib);
  const int32_t base = m.key().coupling_base();
  int32_t n = b[kAttachedCouplings];
  for (int32_t j = 1; j <= n; ++j) {
    if (b.word(base + j) != k) continue;
    for (int32_t i = j; i < n; ++i) b.word(base + i) = b.word(base + i + 1);
    b.word(base + n) = 0;
    b[kAttachedCouplings] = --n;
    return;
  }
}
bool list(const FederateModel& m, int32_t ib, int32_t k) {
  BodyKeyRecord<int32_t> b = body_rec(m, ib);
  const KeyData<const int32_t> key = m.key();
  if (b[kAttachedCouplings] >= key[kMaxcpl] + key[kMaxjnt]) return false;
  ++b[kAttachedCouplings];
  b.word(key.coupling_base() + b[kAttachedCouplings]) = k;
  return true;
}

DpRecord<const int32_t, const float> dp_record(const FederateModel& m, int32_t ib) {
  return dp_record(m.arrays(), ib);
}

// The HLA name of external force j of body ib: the name lines of the external forces follow
// the specified-force lines, one per force of the system in body order.
std::string foreign_force_name(const FederateModel& m, int32_t ib, int32_t j) {
  const KeyData<const int32_t> y = m.key();
  int32_t n = j;
  for (int32_t b = 1; b < ib; ++b) n += m.body(b)[kExtForceCount];
  std::string s(120, ' ');
  UNPACK_TEXT_WORDS(FStr(s),
                    m.arrays().ints(kTextArray) +
                        (y.external_force_name_start(n) - 1),
                    kTextLineWords);
  return s;
}

BodyTextWord dp_reference_name_text() {
  return static_cast<BodyTextWord>(kDpNames + kTextLineWords);
}

// ---- Per-step federation calls: IERR -1 with the bridge's texts on a failure ---------------

struct StepCalls {
  KavFederation& fed;
  const KavHandles& h;
  int32_t lpu;
  int32_t& ierr;
  bool check(int32_t st) {
    if (st == 0) return true;
    federation_call_failed(lpu, ierr);
    return false;
  }
  bool publish(int32_t o, KavClass c, int32_t a, int32_t v) {
    int32_t st = 0;
    fed.update_integer(o, h.attr(c, a), &v, 1, st);
    if (st == 0) fed.send(o, st);
    return check(st);
  }
  bool updated(int32_t o, KavClass c, int32_t a, bool& yes) {
    int32_t u = 0, st = 0;
    fed.is_updated(o, h.attr(c, a), u, st);
    yes = u != 0;
    return check(st);
  }
};

}  // namespace

std::vector<int32_t> pipe_route_bodies(const FederateModel& m) {
  std::vector<int32_t> out;
  for (int32_t ib = 1; ib <= m.bodies(); ++ib)
    if (m.body(ib)[kBodyType] == kSmallVolumeBody && m.body(ib)[kSoilModel] == kRouteSoilModel)
      out.push_back(ib);
  return out;
}

bool federation_dp_reference(const FederateModel& m, int32_t ib) {
  const DpRecord<const int32_t, const float> dp = dp_record(m, ib);
  if (!dp) return false;
  std::string kind(8, ' ');
  UNPACK_TEXT_WORDS(FStr(kind), &dp[kDpReference], 2);
  return kind == "HLAREF  ";
}

bool commanded_dp_force(const FederateModel& m, int32_t ib) {
  const DpRecord<const int32_t, const float> dp = dp_record(m, ib);
  return dp && (dp[kDpManual] == 1 || dp[kDpManual] == 2);
}

// Every kind of this file has its objects: nothing is refused.

// ---- Registration ----------------------------------------------------------------------------

bool register_reference_points(FederateStartUp& s) {
  const FederateModel& m = s.model();
  for (int32_t ib = 1; ib <= m.bodies(); ++ib)
    if (federation_dp_reference(m, ib) &&
        !s.reg(KavClass::kReferencePoint, m.body_text(ib, dp_reference_name_text()),
               s.federate().tables.reference_point(ib)))
      return false;
  return true;
}

bool register_connection_objects(FederateStartUp& s) {
  const FederateModel& m = s.model();
  KavObjectTables& t = s.federate().tables;
  for (int32_t p = 1; p <= m.coupling_points(); ++p)
    if (m.point(p)[kPointConnectable] == 1 &&
        !s.reg(kPointClass, m.name(m.point(p)[kPointConnectableName], kIdentifierNamespace),
               t.connection_point(p)))
      return false;
  for (int32_t k = 1; k <= m.couplings(); ++k)
    for (int32_t e = 1; e <= 2; ++e)
      if (const int32_t name = line_end_name(m.coupling(k), e);
          name > 0 && !s.reg(kEndClass, m.name(name, kIdentifierNamespace), t.line_end(e, k)))
        return false;
  for (int32_t ib = 1; ib <= m.bodies(); ++ib)
    if (commanded_dp_force(m, ib) &&
        !s.reg(KavClass::kExternalForce, m.body_text(ib, kDpNames), t.commanded_force(ib)))
      return false;
  FederateConnections& c = federate_connections();
  c.route_bodies = pipe_route_bodies(m);
  const int32_t n = static_cast<int32_t>(c.route_bodies.size());
  c.point_xy.assign(2 * static_cast<size_t>(n), 0.0);
  c.point_z_inc.assign(4 * static_cast<size_t>(n), 0.0);
  c.z_inc_received.assign(4 * static_cast<size_t>(n), 0.0);
  c.route_updates = 1;
  if (n == 0) return true;
  const int32_t counts[4] = {3, 2 * n, 4 * n, 1};
  return s.reg(kRouteClass, kav_pipe_route_name(m.system_text(kHlaFederateText)), counts, 4,
               t.pipe_route);
}

// ---- Start values ------------------------------------------------------------------------------

bool reference_point_start_values(FederateStartUp& s) {
  const FederateModel& m = s.model();
  if (!s.federate().tables.allocated()) return true;  // a later stage without the earlier ones
  const KavClass R = KavClass::kReferencePoint;
  for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
    const int32_t o = s.federate().tables.reference_point(ib);
    if (o < 0) continue;
    const DpRecord<const int32_t, const float> dp = dp_record(m, ib);
    if (!dp) continue;  // a reference point is a DP reference's
    const double position[6] = {dp[kDpXref], dp[kDpYref], 0, 0, 0, dp[kDpDref]};
    const double zeros[6] = {0, 0, 0, 0, 0, 0};
    if (!s.upd(o, R, kav::kRefPosition, position, 6) || !s.upd(o, R, kav::kRefVelocity, zeros, 6) ||
        !s.updc(o, R, kav::kRefCInfo, kav_nul_field(m.body_text(ib, kHlaExportText), 120)) ||
        !s.send(o) || !s.divest(o, R, kav::kRefPosition) || !s.divest(o, R, kav::kRefVelocity))
      return false;
  }
  return true;
}

bool connection_start_values(FederateStartUp& s) {
  const FederateModel& m = s.model();
  TimeDomainFederate& f = s.federate();
  KavObjectTables& t = f.tables;
  if (!t.allocated()) return true;
  const KavClass F = KavClass::kExternalForce;
  // Commanded forces: the thrusters' magnitudes, the manual-DP word, no force yet.
  for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
    const int32_t o = t.commanded_force(ib);
    if (o < 0) continue;
    const size_t at = TimeDomainFederate::kThrusterSumWords * static_cast<size_t>(ib - 1);
    const double dinfo[2] = {at + 1 < f.thruster_sums.size() ? f.thruster_sums[at] : 0.0,
                             at + 1 < f.thruster_sums.size() ? f.thruster_sums[at + 1] : 0.0};
    const DpRecord<const int32_t, const float> dp = dp_record(m, ib);
    const double point[3] = {dp ? static_cast<double>(dp[kDpManual]) : 0.0, 0, 0};
    const double zeros[6] = {0, 0, 0, 0, 0, 0};
    const int32_t info = 120;
    if (!s.updi(o, F, kav::kForceIInfo, &info, 1) || !s.upd(o, F, kav::kForceDInfo, dinfo, 2) ||
        !s.updc(o, F, kav::kForceCInfo, kav_nul_field(m.body_text(ib, kHlaExportText), 120)) ||
        !s.upd(o, F, kav::kAttackPoint, point, 3) || !s.upd(o, F, kav::kForce, zeros, 6) ||
        !s.send(o) || !s.divest(o, F, kav::kForceDInfo) || !s.divest(o, F, kav::kAttackPoint) ||
        !s.divest(o, F, kav::kForce))
      return false;
  }
  // Connection points: the line end that starts on the point, else 0.
  for (int32_t p = 1; p <= m.coupling_points(); ++p) {
    const int32_t o = t.connection_point(p);
    if (o < 0) continue;
    const CouplingPointRecord<const int32_t> point = m.point(p);
    const int32_t k = point[kPointCoupling], e = point[kPointCouplingEnd];
    int32_t carried = 0;
    if (k >= 1 && k <= m.couplings() && (e == 1 || e == 2) &&
        m.coupling(k)[end_words(e).point] == p && m.coupling(k)[end_words(e).state] > 0)
      carried = std::max(t.line_end(e, k), 0);
    if (!s.updi(o, kPointClass, kav::kPointIStatus, &carried, 1) || !s.send(o)) return false;
  }
  // Line ends: the connection point each starts on (-1 free) and its connection status.
  FederateConnections& c = federate_connections();
  c.line_end_status.assign(2 * static_cast<size_t>(std::max(m.couplings(), 0)), 0);
  for (int32_t k = 1; k <= m.couplings(); ++k)
    for (int32_t e = 1; e <= 2; ++e) {
      const int32_t o = t.line_end(e, k);
      if (o < 0) continue;
      const CouplingRecord<const int32_t> cpl = m.coupling(k);
      const EndWords w = end_words(e);
      const int32_t p = cpl[w.point];
      int32_t on = -1;
      if (cpl[w.state] > 0 && p >= 1 && p <= m.coupling_points() && t.connection_point(p) >= 0)
        on = t.connection_point(p);
      int32_t status = cpl[w.state];
      c.end_status(e, k) = status;
      if (!s.updi(o, kEndClass, kav::kConnectedPoint, &on, 1) ||
          !s.updi(o, kEndClass, kav::kEndIStatus, &status, 1) || !s.send(o) ||
          !s.divest(o, kEndClass, kav::kConnectedPoint))
        return false;
    }
  // The pipe route: its points where their bodies start, no soil values yet.
  if (t.pipe_route < 0) return true;
  const int32_t n = static_cast<int32_t>(c.route_bodies.size());
  for (int32_t i = 0; i < n; ++i)
    for (int32_t d = 0; d < 2; ++d)
      c.point_xy[2 * i + d] = static_cast<float>(m.state(c.route_bodies[i])[d]);
  const int32_t info[3] = {n, n, 1}, zinfo = 0;
  const int32_t o = t.pipe_route;
  return s.updi(o, kRouteClass, kav::kPipeSystemInfo, info, 3) &&
         s.upd(o, kRouteClass, kav::kPointXY, c.point_xy.data(), 2 * n) &&
         s.upd(o, kRouteClass, kav::kPointZInc, c.point_z_inc.data(), 4 * n) &&
         s.updi(o, kRouteClass, kav::kPointZIncInfo, &zinfo, 1) && s.send(o) &&
         s.divest(o, kRouteClass, kav::kPointZInc) && s.divest(o, kRouteClass, kav::kPointZIncInfo);
}

// ---- Discovery ---------------------------------------------------------------------------------

bool discover_foreign_forces(FederateStartUp& s) {
  const FederateModel& m = s.model();
  TimeDomainFederate& f = s.federate();
  KavFederation& fed = s.federation();
  const KavClass F = KavClass::kExternalForce;
  if (!f.tables.allocated()) return true;
  for (int32_t ib = 1; ib <= m.bodies(); ++ib)
    for (int32_t j = 1; j <= m.body(ib)[kExtForceCount]; ++j) {
      const ItemRecords r = m.ext_force(ib, j);
      const int32_t kind = r.ints[kXfoKind - 1];
      if (kind != kFederationForce && kind != kFederationForceAndPoint) continue;
      int32_t& o = f.tables.external_force(j, ib);
      int32_t st = 0, count = 0;
      fed.get_object(kav_trimmed(foreign_force_name(m, ib, j)), f.handles.cls(F), o, st);
      if (st != 0) return s.fail();
      double force[6];
      fed.get_double(o, f.handles.attr(F, kav::kForce), force, 6, count, st);
      if (st != 0) return s.fail();
      if (kind != kFederationForceAndPoint) continue;
      double at[3];
      fed.get_double(o, f.handles.attr(F, kav::kAttackPoint), at, 3, count, st);
      if (st != 0) return s.fail();
      const bool fits = count == 3 && std::isfinite(at[0]) && std::isfinite(at[1]) &&
                        std::isfinite(at[2]);
      if (!fits) {
        fio::Rec w;
        w.A(" *** WARNING, ATTACK POINT OF EXTERNAL FORCE").I(j, 4).A(" OF BODY").I(ib, 4)
            .A(" FROM THE FEDERATION REFUSED, THE SYSTEM'S POINT KEPT");
        fio::put(s.unit(), w);
        continue;
      }
      // The record's attack point, in place of the system description's.
      float* point = const_cast<float*>(r.reals) + (kXfoPoint - 1);
      for (int32_t i = 0; i < 3; ++i) point[i] = static_cast<float>(at[i]);
    }
  return true;
}

// ---- Per step ----------------------------------------------------------------------------------

// Line ends that another federate hooks onto connection points and takes off them.
void UPD_HLA_LINE_ENDS(const FederateModel& m, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  KavObjectTables& t = f.tables;
  FederateConnections& conn = federate_connections();
  StepCalls call{kav_federation(), f.handles, lpu, ierr};
  const int32_t npoint = m.coupling_points();
  // Line ends have a status once their start values went out.
  if (conn.line_end_status.size() < 2 * static_cast<size_t>(std::max(m.couplings(), 0))) return;
  const auto point_body = [&](int32_t p) { return m.point(p)[kPointBody]; };
  for (int32_t k = 1; k <= m.couplings(); ++k) {
    CouplingRecord<int32_t> c = coupling_rec(m, k);
    if (!hookable(c[kCouplingType])) continue;
    for (int32_t e = 1; e <= 2; ++e) {
      const EndWords w = end_words(e);
      const int32_t o = c[w.hla] == 1 ? t.line_end(e, k) : -1;
      if (o < 0) continue;
      int32_t& status = conn.end_status(e, k);
      bool updated = false;
      if (!call.updated(o, kEndClass, kav::kConnectedPoint, updated)) return;
      int32_t wanted = 0;
      if (updated) {
        int32_t count = 0, st = 0;
        call.fed.get_integer(o, f.handles.attr(kEndClass, kav::kConnectedPoint), &wanted, 1,
                             count, st);
        if (st == -3) {
          updated = false;
        } else if (!call.check(st)) {
          return;
        } else if (count != 1) {
          fio::Rec r;
          r.A(" *** WARNING, CONNECTED POINT OF LINE END").I(e, 2).A(" OF COUPLING").I(k, 5)
              .A(" FROM THE FEDERATION REFUSED, PREVIOUS VALUE KEPT");
          fio::put(lpu, r);
          updated = false;
        }
      }
      if (!updated) {
        // The wire took up its slack since the hook: the hook is confirmed.
        if (c[w.state] == 2 && status == 1) {
          status = 2;
          if (!call.publish(o, kEndClass, kav::kEndIStatus, status)) return;
        }
        continue;
      }
      // Off whatever the end hangs on.
      if (c[w.state] > 0) {
        const int32_t p = c[w.point];
        if (p >= 1 && p <= npoint) {
          unlist(m, point_body(p), k);
          CouplingPointRecord<int32_t> point = point_rec(m, p);
          point[kPointCoupling] = 0;
          point[kPointCouplingEnd] = 0;
          if (t.connection_point(p) >= 0 &&
              !call.publish(t.connection_point(p), kPointClass, kav::kPointIStatus, 0))
            return;
        } else {
          // An end that started on a body leaves that body's list as well.
          unlist(m, c[e == 1 ? kCouplingEnd1Body : kCouplingEnd2Body], k);
        }
        c[w.point] = -1;
        c[w.state] = 0;
        status = 0;
        if (!call.publish(o, kEndClass, kav::kEndIStatus, 0)) return;
      }
      if (wanted <= 0) continue;
      // Onto the connection point named, unless it is on the body of the line's other end.
      int32_t target = 0;
      for (int32_t p = 1; p <= npoint && target == 0; ++p)
        if (m.point(p)[kPointConnectable] == 1 && t.connection_point(p) == wanted) target = p;
      const int32_t other = c[w.other_point];
      const int32_t other_body = other > 0 && other <= npoint ? point_body(other)
                                 : other < 0                  ? -1
                                                              : c[w.other_body];
      bool hooked = target > 0 && point_body(target) != other_body;
      if (hooked && !list(m, point_body(target), k)) {
        fio::Rec r;
        r.A(" *** WARNING, LINE END").I(e, 2).A(" OF COUPLING").I(k, 5)
            .A(" NOT HOOKED: THE COUPLING LIST OF BODY").I(point_body(target), 4).A(" IS FULL");
        fio::put(lpu, r);
        hooked = false;
      }
      if (hooked) {
        c[w.point] = target;
        c[w.state] = 1;
        status = 1;
      }
      if (!call.publish(o, kEndClass, kav::kEndIStatus, status)) return;
      if (!hooked) continue;
      CouplingPointRecord<int32_t> point = point_rec(m, target);
      point[kPointCoupling] = k;
      point[kPointCouplingEnd] = e;
      if (!call.publish(t.connection_point(target), kPointClass, kav::kPointIStatus, o)) return;
    }
    // A line held by tensioners at both ends has no defined tension.
    const int32_t p1 = c[kCouplingPoint1], p2 = c[kCouplingPoint2];
    if (p1 >= 1 && p1 <= npoint && p2 >= 1 && p2 <= npoint && m.point(p1)[kPointTensioner] > 0 &&
        m.point(p2)[kPointTensioner] > 0) {
      ierr = -1;
      fio::blank(lpu);
      std::string line = "*** ERROR, Coupling <" +
                         kav_trimmed(m.name(k, kCouplingNamespace).substr(0, 8)) +
                         "> has TENSIONER in both ends";
      line.resize(100, ' ');
      fio::put(lpu, line);
      return;
    }
  }
}

// The route points of the pipe: the soil federate's values in, the points' positions out.
void UPD_HLA_PIPE_ROUTE(const FederateModel& m, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  const int32_t o = f.tables.pipe_route;
  if (o < 0) return;
  FederateConnections& c = federate_connections();
  StepCalls call{kav_federation(), f.handles, lpu, ierr};
  const int32_t n = static_cast<int32_t>(c.route_bodies.size());
  bool updated = false;
  if (!call.updated(o, kRouteClass, kav::kPointZInc, updated)) return;
  if (updated) {
    int32_t count = 0, st = 0;
    double* got = c.z_inc_received.data();
    call.fed.get_double(o, f.handles.attr(kRouteClass, kav::kPointZInc), got, 4 * n, count, st);
    if (st != -3 && !call.check(st)) return;
    bool fits = st == 0 && count == 4 * n;
    for (int32_t i = 0; fits && i < 4 * n; ++i) fits = std::isfinite(got[i]);
    if (fits) {
      std::copy(got, got + 4 * n, c.point_z_inc.begin());
      const WorkspaceArrays& a = m.arrays();
      for (int32_t i = 0; i < n; ++i) {
        const int32_t ib = c.route_bodies[i];
        const BodyGroupStatus<const int32_t> status(a.ints(kIrbdy), m.key()[kNirbdy], ib);
        if (const SmallBodyTable<float> sb = small_body(status, m.body(ib), a.reals_or_null(kRsml)))
          sb[kRouteValueWord] = static_cast<float>(c.point_z_inc[4 * i]);
      }
    } else if (st == 0) {
      fio::Rec r;
      r.A(" *** WARNING, POINTZINC OF THE PIPE ROUTE").I(count, 6)
          .A(" VALUES FROM THE FEDERATION REFUSED, PREVIOUS VALUES KEPT");
      fio::put(lpu, r);
    }
  }
  ++c.route_updates;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t d = 0; d < 2; ++d) c.point_xy[2 * i + d] = m.state(c.route_bodies[i])[d];
  const int32_t info[3] = {n, n, c.route_updates};
  int32_t st = 0;
  call.fed.update_integer(o, f.handles.attr(kRouteClass, kav::kPipeSystemInfo), info, 3, st);
  if (st == 0)
    call.fed.update_double(o, f.handles.attr(kRouteClass, kav::kPointXY), c.point_xy.data(),
                           2 * n, st);
  if (st == 0) call.fed.send(o, st);
  call.check(st);
}

}  // namespace vork
