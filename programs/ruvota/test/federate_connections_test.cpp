// The connecting objects of the time-domain federate against a recording federation, on a small
// harbour of three bodies: a barge with an HLA DP reference, thrusters' sums and a commanded DP
// force, a tug with a commanded force and two foreign external forces, a pipe body on the soil;
// four coupling points (three connectable, two with tensioners) and two simple wires whose ends
// the federation hooks and unhooks.
#include "programs/ruvota/federate/federate_connections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cosim/kav_object_model.h"
#include "dynamics/mass_model.h"
#include "forces/external_forces.h"
#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/federate/federate_startup.h"
#include "programs/ruvota/integration_preparation.h"
#include "programs/ruvota/per_step_preparation.h"
#include "programs/ruvota/test/recording_federation.h"
#include "sysfil/dp_system.h"

namespace vork {
namespace {

using testing::RecordingFederation;

constexpr int32_t kBodies = 3, kCouplings = 2, kPoints = 4, kBodyWords = 210;

struct Harbour {
  Harbour() : ws(20000, 0), ipdms(1000, 0) {
    // Arrays: int and real ones by word, the double ones by double element.
    const std::pair<int32_t, int32_t> places[] = {
        {kTextArray, 1},     {kIkbdy, 4001},   {kIrbdy, 4700},   {kKdyn, 5000},
        {kRdyn, 5200},       {kKcpl, 5400},    {kCouplingPointArray, 5500},
        {kCouplingPointReals, 5700}, {kKxfo, 5900}, {kRxfo, 6000}, {kRsml, 6100},
        {kKeyArray, 6500},   {kStateArray, 4000}, {kGammaArray, 4100}};
    for (auto [n, p] : places) ipdms[n - 1] = p;
    KeyData<int32_t> k = a().key();
    k[kNtxsys] = 300;
    k[kNtxbdy] = 800;
    k[kNbdy] = kBodies;
    k[kNikbdy] = kBodyWords;
    k[kNirbdy] = kBodyStatusWords;
    k[kMaxcpl] = 4;
    k[kMaxxfo] = 2;
    k[kNcpl] = kCouplings;
    k[kNikcpl] = kCouplingRecordWords;
    k[kCouplingPointCount] = kPoints;
    k[kNikcpt] = kCouplingPointRecordWords;
    k[kExtForceGroupCount] = 2;
    EXPECT_EQ(k.sectioned_record_length(), kBodyWords);
    int32_t st = 0;
    NS_INIT(29, st);
    NS_CREATE(10, 10, 2, 0, st);
    NS_CREATE(19, 20, 30, 0, st);
    put(a().ints(kTextArray) + (kHlaFederateText - 1), "ruvota-1");

    // The barge: DP with the federation's reference and a commanded force; its point list.
    body(1)[kPositioningIntStart] = 1;
    body(1)[kPositioningRealStart] = 1;
    dp(1)[kDpManual - 1] = 2;
    PACK_TEXT_WORDS(FCStr("HLAREF  "), dp(1) + (kDpReference - 1), 8);
    float* rdyn = a().reals(kRdyn);
    rdyn[0] = 100.0f;
    rdyn[1] = 50.0f;
    rdyn[2] = 0.25f;
    text(1, kDpNames, "BARGE_DP_FORCE");
    text(1, static_cast<BodyTextWord>(kDpNames + kTextLineWords), "BARGE_REF");
    text(1, kHlaExportText, "BARGE_HLA");
    // The tug: a commanded force with a global reference, two foreign forces.
    body(2)[kPositioningIntStart] = 41;
    body(2)[kPositioningRealStart] = 41;
    dp(2)[kDpManual - 1] = 1;
    PACK_TEXT_WORDS(FCStr("GLOBAL  "), dp(2) + (kDpReference - 1), 8);
    text(2, kDpNames, "TUG_DP_FORCE");
    text(2, kHlaExportText, "TUG_HLA");
    for (int32_t ib : {1, 2}) status(ib)[kDpStatus] = 1;
    body(2)[kExtForceCount] = 2;
    const KeyData<int32_t> key = a().key();
    for (int32_t j = 1; j <= 2; ++j) {
      body(2).word(key.ext_force_base() + j) = 1 + 11 * (j - 1);
      body(2).word(key.ext_force_base() + 2 + j) = 1 + 9 * (j - 1);
      a().ints(kKxfo)[11 * (j - 1)] = j == 1 ? kFederationForce : kFederationForceAndPoint;
      for (int32_t i = 0; i < 3; ++i) a().reals(kRxfo)[9 * (j - 1) + i] = 3.0f * (j - 1) + i + 1;
      put(a().ints(kTextArray) + (key.spec_force_text_start(2 + j) - 1), j == 1 ? "PUSH_3" : "PULL_4");
    }
    // The pipe body.
    body(3)[kBodyType] = kSmallVolumeBody;
    body(3)[kSoilModel] = kOpenStructure;
    body(3)[kSmallBodyStart] = 1;
    status(3)[kSmallBodyStatus] = 1;  // its small-body group read, which gives the soil model
    a().doubles(kStateArray)[24] = 30.5;
    a().doubles(kStateArray)[25] = -4.25;

    // Points: 1 on the barge carrying wire 1's end 1, 2 on the tug, 3 a tensioner on the tug
    // carrying wire 2's end 1, 4 a connectable tensioner on the barge.
    const struct {
      int32_t body;
      const char* name;  // connectable when named
      bool tensioner;
    } points[kPoints] = {{1, "CP_BARGE", false}, {2, "CP_TUG", false}, {2, "", true},
                         {1, "CP_BARGE_TENS", true}};
    for (int32_t p = 1; p <= kPoints; ++p) {
      CouplingPointRecord<int32_t> r = point(p);
      r[kPointBody] = points[p - 1].body;
      r[kPointDataStart] = 1 + 40 * (p - 1);
      r[kPointTensioner] = points[p - 1].tensioner ? 1 : 0;
      if (*points[p - 1].name) {
        r[kPointConnectable] = 1;
        r[kPointConnectableName] = name(points[p - 1].name, 19);
      }
    }
    // Wire 1 from point 1 to a free end, both ends under the federation's control; wire 2 from
    // the tensioner point 3 to a free end under its control.
    for (int32_t k = 1; k <= kCouplings; ++k) {
      CouplingRecord<int32_t> c = coupling(k);
      c[kCouplingType] = kSimpleWireCoupling;
      c[kCouplingEnd1Body] = k;
      c[kCouplingEnd1State] = 2;
      c[kCouplingPoint1] = k == 1 ? 1 : 3;
      c[kWireEnd2Hla] = 1;
      c[kWireEnd2HlaName] = name(k == 1 ? "WIRE1_E2" : "WIRE2_E2", 19);
      name(k == 1 ? "WIRE1" : "WIRE2", 10);
      point(k == 1 ? 1 : 3)[kPointCoupling] = k;
      point(k == 1 ? 1 : 3)[kPointCouplingEnd] = 1;
      body(k)[kAttachedCouplings] = 1;
      body(k).word(key.coupling_base() + 1) = k;
    }
    coupling(1)[kWireEnd1Hla] = 1;
    coupling(1)[kWireEnd1HlaName] = name("WIRE1_E1", 19);
    set_kav_federation(&fed);
  }
  ~Harbour() { set_kav_federation(nullptr); }

  WorkspaceArrays a() { return {ws.data(), ipdms.data()}; }
  BodyKeyRecord<int32_t> body(int32_t ib) {
    return BodyKeyRecord<int32_t>(a().ints(kIkbdy), kBodyWords, ib);
  }
  BodyGroupStatus<int32_t> status(int32_t ib) {
    return BodyGroupStatus<int32_t>(a().ints(kIrbdy), kBodyStatusWords, ib);
  }
  int32_t* dp(int32_t ib) { return a().ints(kKdyn) + (body(ib)[kPositioningIntStart] - 1); }
  CouplingRecord<int32_t> coupling(int32_t k) { return CouplingRecord<int32_t>(a().ints(kKcpl), k); }
  CouplingPointRecord<int32_t> point(int32_t p) {
    return CouplingPointRecord<int32_t>(a().ints(kCouplingPointArray), p);
  }
  std::vector<int32_t> couplings_of(int32_t ib) {
    std::vector<int32_t> out;
    for (int32_t j = 1; j <= body(ib)[kAttachedCouplings]; ++j)
      out.push_back(body(ib).word(a().key().coupling_base() + j));
    return out;
  }
  static void put(int32_t* words, const std::string& s) { PACK_TEXT_WORDS(FCStr(s), words, 120); }
  void text(int32_t ib, BodyTextWord w, const std::string& s) {
    put(a().ints(kTextArray) + (a().key().body_text_start(ib) - 1) + (w - 1), s);
  }
  static int32_t name(const std::string& s, int32_t ns) {
    std::string t = s;
    t.resize(ns == 10 ? 8 : 120, ' ');
    int32_t index = 0, st = 0;
    NS_ADD_ID(FCStr(t), index, ns, st);
    return index;
  }

  // The start-up's registration and start values of this file's objects.
  int32_t start(std::vector<double> thruster_sums = {5.0, 7.5, 0, 0, 0, 0}) {
    FederateStartUp s(ws.data(), ipdms.data(), lpu, ierr);
    TimeDomainFederate& f = s.federate();
    if (!s.handles() || !f.tables.allocate(s.model().table_sizes())) return -1;
    fed.log.clear();
    if (!register_reference_points(s) || !register_connection_objects(s)) return -2;
    registered = fed.log;
    fed.log.clear();
    f.thruster_sums = thruster_sums;
    if (!reference_point_start_values(s) || !connection_start_values(s)) return -3;
    started = fed.log;
    fed.log.clear();
    return ierr;
  }
  int32_t attr(const char* cls, const char* a) const { return fed.attribute_of(cls, a); }
  // Another federate asks for line end `end` to hang on the point of handle `value`.
  void request(const char* end, int32_t value) {
    const std::pair<int32_t, int32_t> key{fed.object_of(end),
                                          attr("KAV.ConnectableLineEnd", "connectedPoint")};
    fed.ints[key] = {value};
    fed.fresh.insert(key);
  }
  int32_t line_ends_step() {
    fed.log.clear();
    UPD_HLA_LINE_ENDS(FederateModel(ws.data(), ipdms.data()), lpu, ierr);
    return ierr;
  }

  testing::ScopedRuntime rt;
  std::vector<int32_t> ws, ipdms;
  RecordingFederation fed;
  std::vector<std::string> registered, started;
  int32_t lpu = 6, ierr = 0;
};

std::string handle_text(const RecordingFederation& fed, const char* name) {
  return std::to_string(fed.object_of(name));
}

TEST(FederateConnections, RegistersEachKindWithItsNamesAndCounts) {
  Harbour h;
  ASSERT_EQ(h.start(), 0);
  const std::string route = std::string("ruvota-1") + std::string(112, ' ') + "_soil";
  EXPECT_EQ(h.registered,
            (std::vector<std::string>{
                "register KAV.ReferencePoint [BARGE_REF]",
                "initialize [BARGE_REF] position:6 velocity:6 cInfo:120",
                "register KAV.ConnectionPoint [CP_BARGE]", "initialize [CP_BARGE] iStatus:1",
                "register KAV.ConnectionPoint [CP_TUG]", "initialize [CP_TUG] iStatus:1",
                "register KAV.ConnectionPoint [CP_BARGE_TENS]",
                "initialize [CP_BARGE_TENS] iStatus:1",
                "register KAV.ConnectableLineEnd [WIRE1_E1]",
                "initialize [WIRE1_E1] connectedPoint:1 iStatus:1",
                "register KAV.ConnectableLineEnd [WIRE1_E2]",
                "initialize [WIRE1_E2] connectedPoint:1 iStatus:1",
                "register KAV.ConnectableLineEnd [WIRE2_E2]",
                "initialize [WIRE2_E2] connectedPoint:1 iStatus:1",
                "register KAV.ExternalForce [BARGE_DP_FORCE]",
                "initialize [BARGE_DP_FORCE] attackPoint:3 force:6 iInfo:1 dInfo:2 cInfo:120",
                "register KAV.ExternalForce [TUG_DP_FORCE]",
                "initialize [TUG_DP_FORCE] attackPoint:3 force:6 iInfo:1 dInfo:2 cInfo:120",
                "register KAV.ActivePipeRoute [" + route + "]",
                "initialize [" + route +
                    "] systemInfo:3 pointXY:2 pointZInc:4 pointZIncInfo:1"}));
  KavObjectTables& t = time_domain_federate().tables;
  EXPECT_EQ(t.connection_point(3), -1);
  EXPECT_EQ(t.line_end(1, 2), -1);
  EXPECT_EQ(t.reference_point(2), -1);
}

// Start values in the federation's order, each object sent once, then what the others write
// given away.
TEST(FederateConnections, StartValuesAndDivests) {
  Harbour h;
  ASSERT_EQ(h.start(), 0);
  const RecordingFederation& fed = h.fed;
  const std::string route = "[ruvota-1" + std::string(112, ' ') + "_soil]";
  const std::string nul_name = "[BARGE_HLA] 120";
  EXPECT_EQ(h.started,
            (std::vector<std::string>{
                "update [BARGE_REF] position 100 50 0 0 0 0.25",
                "update [BARGE_REF] velocity 0 0 0 0 0 0",
                "update [BARGE_REF] cInfo " + nul_name, "send [BARGE_REF]",
                "divest [BARGE_REF] position 1", "divest [BARGE_REF] velocity 1",
                // The commanded forces: the thrusters' sums (none on the tug), the manual-DP word.
                "update [BARGE_DP_FORCE] iInfo 120", "update [BARGE_DP_FORCE] dInfo 5 7.5",
                "update [BARGE_DP_FORCE] cInfo " + nul_name,
                "update [BARGE_DP_FORCE] attackPoint 2 0 0",
                "update [BARGE_DP_FORCE] force 0 0 0 0 0 0", "send [BARGE_DP_FORCE]",
                "divest [BARGE_DP_FORCE] dInfo 1", "divest [BARGE_DP_FORCE] attackPoint 1",
                "divest [BARGE_DP_FORCE] force 1",
                "update [TUG_DP_FORCE] iInfo 120", "update [TUG_DP_FORCE] dInfo 0 0",
                "update [TUG_DP_FORCE] cInfo [TUG_HLA] 120",
                "update [TUG_DP_FORCE] attackPoint 1 0 0",
                "update [TUG_DP_FORCE] force 0 0 0 0 0 0", "send [TUG_DP_FORCE]",
                "divest [TUG_DP_FORCE] dInfo 1", "divest [TUG_DP_FORCE] attackPoint 1",
                "divest [TUG_DP_FORCE] force 1",
                // The connection points: the barge's carries wire 1's end 1.
                "update [CP_BARGE] iStatus " + handle_text(fed, "WIRE1_E1"), "send [CP_BARGE]",
                "update [CP_TUG] iStatus 0", "send [CP_TUG]",
                "update [CP_BARGE_TENS] iStatus 0", "send [CP_BARGE_TENS]",
                "update [WIRE1_E1] connectedPoint " + handle_text(fed, "CP_BARGE"),
                "update [WIRE1_E1] iStatus 2", "send [WIRE1_E1]",
                "divest [WIRE1_E1] connectedPoint 1",
                "update [WIRE1_E2] connectedPoint -1", "update [WIRE1_E2] iStatus 0",
                "send [WIRE1_E2]", "divest [WIRE1_E2] connectedPoint 1",
                "update [WIRE2_E2] connectedPoint -1", "update [WIRE2_E2] iStatus 0",
                "send [WIRE2_E2]", "divest [WIRE2_E2] connectedPoint 1",
                "update " + route + " systemInfo 1 1 1", "update " + route + " pointXY 30.5 -4.25",
                "update " + route + " pointZInc 0 0 0 0", "update " + route + " pointZIncInfo 0",
                "send " + route, "divest " + route + " pointZInc 1",
                "divest " + route + " pointZIncInfo 1"}));
  EXPECT_EQ(federate_connections().line_end_status, (std::vector<int32_t>{2, 0, 0, 0}));
}

// A line end under the federation's control, step by step: each case starts from the harbour's
// start and makes one request (or none) of one end.
TEST(FederateConnections, LineEndsHookAndUnhook) {
  struct Case {
    const char* what;
    const char* end;
    const char* point;   // the requested point's object, "" for a handle naming none
    int32_t value;       // the handle sent when `point` is ""
    int32_t ierr;
    std::vector<std::string> calls;  // "" where a handle of the harbour goes
    std::vector<int32_t> barge_list, tug_list;
    int32_t point_word, state;       // of the end afterwards
  };
  const Case cases[] = {
      {"point on the other end's body: stays free, status unchanged", "WIRE1_E2", "CP_BARGE", 0, 0,
       {"update [WIRE1_E2] iStatus 0", "send [WIRE1_E2]"}, {1}, {2}, 0, 0},
      {"hooked onto the tug", "WIRE1_E2", "CP_TUG", 0, 0,
       {"update [WIRE1_E2] iStatus 1", "send [WIRE1_E2]", "update [CP_TUG] iStatus #WIRE1_E2",
        "send [CP_TUG]"},
       {1}, {2, 1}, 2, 1},
      {"a handle naming no point unhooks", "WIRE1_E1", "", 99999, 0,
       {"update [CP_BARGE] iStatus 0", "send [CP_BARGE]", "update [WIRE1_E1] iStatus 0",
        "send [WIRE1_E1]", "update [WIRE1_E1] iStatus 0", "send [WIRE1_E1]"},
       {}, {2}, -1, 0},
      {"no point at all unhooks and publishes once", "WIRE1_E1", "", 0, 0,
       {"update [CP_BARGE] iStatus 0", "send [CP_BARGE]", "update [WIRE1_E1] iStatus 0",
        "send [WIRE1_E1]"},
       {}, {2}, -1, 0},
      {"tensioners at both ends", "WIRE2_E2", "CP_BARGE_TENS", 0, -1,
       {"update [WIRE2_E2] iStatus 1", "send [WIRE2_E2]",
        "update [CP_BARGE_TENS] iStatus #WIRE2_E2", "send [CP_BARGE_TENS]"},
       {1, 2}, {2}, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harbour h;
    ASSERT_EQ(h.start(), 0);
    h.request(c.end, *c.point ? h.fed.object_of(c.point) : c.value);
    EXPECT_EQ(h.line_ends_step(), c.ierr);
    std::vector<std::string> want = c.calls;
    for (std::string& s : want)
      if (const size_t at = s.find('#'); at != std::string::npos)
        s = s.substr(0, at) + handle_text(h.fed, s.substr(at + 1).c_str());
    EXPECT_EQ(h.fed.log, want);
    EXPECT_EQ(h.couplings_of(1), c.barge_list);
    EXPECT_EQ(h.couplings_of(2), c.tug_list);
    const bool end1 = std::string(c.end).back() == '1';
    const int32_t k = std::string(c.end)[4] - '0';
    EXPECT_EQ(h.coupling(k)[end1 ? kCouplingPoint1 : kCouplingPoint2], c.point_word);
    EXPECT_EQ(h.coupling(k)[end1 ? kCouplingEnd1State : kCouplingEnd2State], c.state);
    const std::string print = h.rt->captured();
    EXPECT_EQ(print.find("*** ERROR, Coupling <WIRE2> has TENSIONER in both ends") !=
                  std::string::npos,
              c.ierr != 0)
        << print;
  }
}

// The point records the line it carries; the hook is confirmed once the wire is taut (the wire
// model's state 2), and an unhook clears the point again.
TEST(FederateConnections, HookIsConfirmedAndUndone) {
  Harbour h;
  ASSERT_EQ(h.start(), 0);
  h.request("WIRE1_E2", h.fed.object_of("CP_TUG"));
  ASSERT_EQ(h.line_ends_step(), 0);
  EXPECT_EQ(h.point(2)[kPointCoupling], 1);
  EXPECT_EQ(h.point(2)[kPointCouplingEnd], 2);
  EXPECT_EQ(h.line_ends_step(), 0);
  EXPECT_TRUE(h.fed.log.empty());  // still slack: nothing to publish
  h.coupling(1)[kCouplingEnd2State] = 2;
  EXPECT_EQ(h.line_ends_step(), 0);
  EXPECT_EQ(h.fed.log, (std::vector<std::string>{"update [WIRE1_E2] iStatus 2", "send [WIRE1_E2]"}));
  EXPECT_EQ(federate_connections().end_status(2, 1), 2);
  h.request("WIRE1_E2", -1);
  EXPECT_EQ(h.line_ends_step(), 0);
  EXPECT_EQ(h.couplings_of(2), (std::vector<int32_t>{2}));
  EXPECT_EQ(h.point(2)[kPointCoupling], 0);
  EXPECT_EQ(h.coupling(1)[kCouplingPoint2], -1);
}

// Kind 3 keeps the system's attack point, kind 4 takes the other federate's; both objects land
// where the external-force model looks for them.
TEST(FederateConnections, ForeignForcesAreFound) {
  {
    // A force the federation does not know ends the start-up.
    Harbour h;
    ASSERT_EQ(h.start(), 0);
    FederateStartUp s(h.ws.data(), h.ipdms.data(), h.lpu, h.ierr);
    EXPECT_FALSE(discover_foreign_forces(s));
    EXPECT_EQ(h.ierr, -1);
  }
  Harbour h;
  ASSERT_EQ(h.start(), 0);
  RecordingFederation& fed = h.fed;
  const int32_t force = h.attr("KAV.ExternalForce", "force");
  const int32_t point = h.attr("KAV.ExternalForce", "attackPoint");
  for (const char* name : {"PUSH_3", "PULL_4"}) {
    const int32_t o = fed.add_foreign_object(name);
    fed.doubles[{o, force}] = {1, 2, 3, 4, 5, 6};
    fed.doubles[{o, point}] = {70, 80, 90};
  }
  FederateStartUp s(h.ws.data(), h.ipdms.data(), h.lpu, h.ierr);
  ASSERT_TRUE(discover_foreign_forces(s));
  KavObjectTables& t = time_domain_federate().tables;
  EXPECT_EQ(t.external_force(1, 2), fed.object_of("PUSH_3"));
  EXPECT_EQ(t.external_force(2, 2), fed.object_of("PULL_4"));
  const float* r = h.a().reals(kRxfo);
  EXPECT_EQ(std::vector<float>(r, r + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(r + 9, r + 12), (std::vector<float>{70, 80, 90}));
}

// The pipe route: the soil federate's first value of each point lands in the body's contact
// level; the counter and the points' positions go back every step.
TEST(FederateConnections, PipeRouteStep) {
  Harbour h;
  ASSERT_EQ(h.start(), 0);
  const int32_t o = time_domain_federate().tables.pipe_route;
  const std::string route = "[" + h.fed.objects[o].name + "]";
  const FederateModel m(h.ws.data(), h.ipdms.data());
  const std::pair<int32_t, int32_t> z{o, h.attr("KAV.ActivePipeRoute", "pointZInc")};
  h.fed.doubles[z] = {-12.5, 1, 2, 3};
  h.fed.fresh.insert(z);
  h.a().doubles(kStateArray)[24] = 31.0;
  UPD_HLA_PIPE_ROUTE(m, h.lpu, h.ierr);
  EXPECT_EQ(h.ierr, 0);
  EXPECT_EQ(h.a().reals(kRsml)[kSbFirstContact - 1], -12.5f);
  EXPECT_EQ(federate_connections().point_z_inc, (std::vector<double>{-12.5, 1, 2, 3}));
  EXPECT_EQ(h.fed.log, (std::vector<std::string>{"update " + route + " systemInfo 1 1 2",
                                                 "update " + route + " pointXY 31 -4.25",
                                                 "send " + route}));
  // Not updated, then refused (five values for four places): the stored level stays.
  h.fed.log.clear();
  UPD_HLA_PIPE_ROUTE(m, h.lpu, h.ierr);
  h.fed.doubles[z] = {-99, 1, 2, 3, 4};
  h.fed.fresh.insert(z);
  UPD_HLA_PIPE_ROUTE(m, h.lpu, h.ierr);
  EXPECT_EQ(h.ierr, 0);
  EXPECT_EQ(h.a().reals(kRsml)[kSbFirstContact - 1], -12.5f);
  EXPECT_EQ(h.fed.log[3], "update " + route + " systemInfo 1 1 4");
  EXPECT_NE(h.rt->captured().find("POINTZINC OF THE PIPE ROUTE     5 VALUES FROM THE "
                                            "FEDERATION REFUSED"),
            std::string::npos);
}

// A step of the barge's DP system takes the reference the other federate sends to its
// reference-point object, not the system description's.
TEST(FederateConnections, TheDpStepUsesTheReceivedReference) {
  Harbour h;
  h.rt->env_override["FEDWRAP_PATH"] = std::string("/opt/fed/Fedwrap.jar");
  std::vector<int32_t> more = {kSimRealArray, kCalcIntArray, kDpBlockStartArray, kDpBlockArray};
  for (size_t i = 0; i < more.size(); ++i) h.ipdms[more[i] - 1] = 7000 + 100 * static_cast<int32_t>(i);
  h.a().key()[kHlaFlag] = 1;
  h.a().reals(kSimRealArray)[kDt - 1] = 0.5f;
  h.a().ints(kCalcIntArray)[kBlockSteps - 1] = 10;
  h.a().ints(kDpBlockStartArray)[0] = 1;
  h.body(1)[kPositioningElements] = 1;
  h.dp(1)[kDpMode - 1] = 1;
  h.dp(1)[kDpType - 1] = kPidController;
  h.dp(1)[kDpManual - 1] = 1;  // manual DP allowed but off: the reference counts
  {
    FederateStartUp s(h.ws.data(), h.ipdms.data(), h.lpu, h.ierr);
    ASSERT_TRUE(s.join());
  }
  ASSERT_EQ(h.start(), 0);
  const int32_t o = h.fed.object_of("BARGE_REF");
  h.fed.doubles[{o, h.attr("KAV.ReferencePoint", "position")}] = {120, 60, 0, 0, 0, 0.5};
  h.fed.doubles[{o, h.attr("KAV.ReferencePoint", "velocity")}] = {1, 2, 0, 0, 0, 0.1};
  VORKDP(2, 1, h.ws.data(), h.ipdms.data(), h.lpu, h.ierr);
  EXPECT_EQ(h.ierr, 0) << h.rt->captured();
  const float* rdyn = h.a().reals(kRdyn);
  EXPECT_EQ(std::vector<float>(rdyn, rdyn + 3), (std::vector<float>{120, 60, 0.5}));
}

}  // namespace
}  // namespace vork
