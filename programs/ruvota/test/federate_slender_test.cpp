// The slender objects and positioning actuators of the time-domain federate: the counts of
// each kind and the drawn size of a segment from its axial stiffness; the positioning fixture
// (a barge and a tug with positioning elements, a catenary system and couplings of every type)
// registered and started against a recording federation; the barge's exported mooring lines
// sent at every step with the counts they were registered with; a commanded positioning
// element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cosim/kav_object_model.h"
#include "cosim/visualisation_federate.h"
#include "cosim/visualisation_shapes.h"
#include "dynamics/test/static_system_fixture.h"
#include "core/packing.h"
#include "frame/coupling_records.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/federate/federate_slender.h"
#include "programs/ruvota/federate/federate_startup.h"
#include "programs/ruvota/federate/time_domain_federate.h"
#include "programs/ruvota/test/barge_run.h"
#include "programs/ruvota/test/recording_federation.h"

namespace vork {
namespace {

using testing::RecordingFederation;

void put_text(int32_t* words, const std::string& text) { PACK_TEXT_WORDS(FCStr(text), words, 120); }

// The values of the update lines of `object`'s attribute, in the order sent.
std::vector<std::vector<double>> sent(const RecordingFederation& fed, const std::string& object,
                                      const std::string& attribute) {
  std::vector<std::vector<double>> out;
  const std::string head = "update [" + object + "] " + attribute;
  for (const std::string& l : fed.log) {
    if (l.compare(0, head.size(), head) != 0 || (l.size() > head.size() && l[head.size()] != ' '))
      continue;
    std::istringstream in(l.substr(head.size()));
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

std::string initialize_line(const RecordingFederation& fed, const std::string& object) {
  for (const std::string& l : fed.lines("initialize"))
    if (l.compare(0, 13 + object.size(), "initialize [" + object + "]") == 0) return l;
  return {};
}

std::string counts_line(const std::string& object, const SlenderCounts& c) {
  return "initialize [" + object + "] systemInfo:5 nodeCoordinates:" + std::to_string(3 * c.nodes) +
         " elementResults:" + std::to_string(c.elements) + " segmentDiameter:" +
         std::to_string(c.segments) + " segmentCapacity:" + std::to_string(c.segments) +
         " nodeElementMap:" + std::to_string(2 * c.elements) + " elementSegmentMap:" +
         std::to_string(2 * c.segments) + " elementLineMap:" + std::to_string(2 * c.lines);
}

// A catenary line's integer record: kind, NSEG segments, its profile switch and element count.
std::vector<int32_t> line_record(int32_t kind, int32_t nseg, int32_t profile, int32_t elements) {
  std::vector<int32_t> k(64, 0);
  k[kLineType - 1] = kind;
  k[kLineSegments - 1] = nseg;
  k[kLineBuoyCount - 1] = 0;
  const CatenaryLineLayout l{kind, 2, 2, kind == kDirectInputLine ? 0 : nseg, 0, 0};
  if (kind != kDirectInputLine) {
    k[l.profile_switch() - 1] = profile;
    k[l.profile_elements() - 1] = elements;
  }
  return k;
}

TEST(FederateSlender, CountsOfEachKind) {
  struct Case {
    const char* what;
    SlenderCounts got;
    SlenderCounts want;  // lines, segments, elements, nodes
  };
  const std::vector<int32_t> direct = line_record(3, 0, 0, 0), profiled = line_record(4, 4, 1, 20),
                             unsaved = line_record(4, 4, 0, 20);
  const auto catenary = [&](std::vector<const std::vector<int32_t>*> lines, bool profiles) {
    std::vector<CatenaryLineCounts> c;
    for (const std::vector<int32_t>* l : lines) c.push_back(catenary_line_counts(l->data(), profiles));
    return positioning_slender_counts(3, 0, c);
  };
  const Case cases[] = {
      {"catenary system, one given table and two profiled lines",
       catenary({&direct, &profiled, &profiled}, true), {3, 9, 41, 44}},
      // Without their profiles stored the lines are drawn (and sent) anchor to fairlead.
      {"the same without the profile storage", catenary({&direct, &profiled, &profiled}, false),
       {3, 3, 3, 6}},
      {"a line whose profile is not saved", catenary({&unsaved}, true), {1, 1, 1, 2}},
      {"simple wire of ten elements", coupling_slender_counts(kSimpleWireCoupling, 10), {1, 1, 11, 12}},
      {"docking cone element", positioning_slender_counts(1, 4, {}), {2, 2, 2, 4}},
      {"group of a compact and a slender element", distributed_slender_counts({0, 3}), {1, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got.lines, c.want.lines);
    EXPECT_EQ(c.got.segments, c.want.segments);
    EXPECT_EQ(c.got.elements, c.want.elements);
    EXPECT_EQ(c.got.nodes, c.want.nodes);
  }
}

// A segment drawn from its axial stiffness EA: 0.03 thick and the stiffness of such a rod of
// the reference modulus (1.4 % fill) when EA is none, else the rod of stiffness EA; its
// capacity in N.
TEST(FederateSlender, SegmentOfAnAxialStiffness) {
  struct Case {
    const char* what;
    float ea, e_ref, f;
    double diameter, capacity;
  };
  const Case cases[] = {
      {"none, kilograms", 0.0f, 7.0e10f, 1.0f, 0.03, 692721.2},
      {"none, tonnes", 0.0f, 7.0e7f, 1000.0f, 0.03, 692721.2},
      {"692.7212 kN", 692.7212f, 7.0e7f, 1000.0f, 0.03, 692721.2},
      {"four times that", 4 * 692.7212f, 7.0e7f, 1000.0f, 0.06, 4 * 692721.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SegmentLook s = bar_rule(c.ea, c.e_ref);
    EXPECT_NEAR(s.diameter, c.diameter, 1e-6);
    EXPECT_NEAR(s.ea * c.f, c.capacity, 0.05);
  }
}

// ---- The positioning fixture, registered and started ------------------------------------------

constexpr int32_t kUnit = testing::kPrintUnit;

// The positioning fixture of the visualisation log, its tug given an exported group of a
// slender element of four strips along its x axis and a compact element.
std::string fixture_system() {
  std::string sys = testing::read_file(std::string(VORK_SOURCE_ROOT) +
                                       "/programs/keplan/test/data/sys-VISU.dat");
  const std::string tug = "BODY LOCA DATA\n5 8 0 0 0 90\n";
  const size_t at = sys.find(tug);
  if (at != std::string::npos)
    sys.insert(at + tug.size(),
               "DIST ELEM FORC\nTug elements\nstrips and a block\nHLA EXPO\nTug strips\n"
               "SLEN ELEM\n0.5 10 1 1 4 4\n0 0 0 10 0 0 0 1 0\n1 2 3 4 5 6 7 8 9\n"
               "FIXE BODY ELEM\n2 20 1 1 0\n0 0 -1 0 1 -1 0 0 0\n11 12 13 14 15 16 17 18 19\n");
  return sys;
}

struct Fixture {
  Fixture() : s(fixture_system()) {
    set_kav_federation(&fed);
    // The barge turned 0.5 rad about z, the tug on its own course.
    place(1, {10.0, 20.0, 1.0}, 0.5);
    place(2, {40.0, -5.0, 0.0}, -0.2);
  }
  void place(int32_t ib, std::vector<double> at, double yaw) {
    double* x = body_state_block(s.doubles(kStateArray), ib);
    double* r = body_rotation(s.doubles(kGammaArray), ib);
    std::fill_n(x, 12, 0.0);
    std::copy(at.begin(), at.end(), x);
    x[5] = yaw;
    const double c = std::cos(yaw), sn = std::sin(yaw);
    const double rot[9] = {c, sn, 0, -sn, c, 0, 0, 0, 1};  // by columns
    std::copy(rot, rot + 9, r);
  }
  WorkspaceArrays a() { return {s.ws(), s.ipdms()}; }
  CouplingRecord<int32_t> coupling(int32_t k) {
    return CouplingRecord<int32_t>(a().ints(kKcpl) + static_cast<int64_t>(k - 1) * s.key()[kNikcpl]);
  }
  double* coupling_reals(int32_t k) { return a().doubles(kRcpl) + (coupling(k)[kCouplingDataStart] - 1); }
  // Exports coupling k under `name`.
  void export_coupling(int32_t k, const std::string& name) {
    coupling(k)[kCouplingHlaExport] = 1;
    put_text(a().ints(kTextArray) + (s.key().coupling_text_start(2 * s.key()[kNcpl] + k) - 1), name);
  }
  int32_t coupling_of_type(int32_t type) {
    for (int32_t k = 1; k <= s.key()[kNcpl]; ++k)
      if (coupling(k)[kCouplingType] == type) return k;
    return 0;
  }
  // The start-up's steps up to the slender objects' start values.
  bool start(FederateStartUp& u) {
    return u.check_mass_unit() && u.handles() && u.publish_and_subscribe() && u.allocate() &&
           register_slender_objects(u) && slender_start_values(u);
  }
  // A point p of body ib (body axes) in global axes.
  std::vector<double> on_body(int32_t ib, const double* p) {
    const double* x = body_state_block(s.doubles(kStateArray), ib);
    const double* r = body_rotation(s.doubles(kGammaArray), ib);
    std::vector<double> g(3);
    for (int i = 0; i < 3; ++i) g[i] = x[i] + r[i] * p[0] + r[3 + i] * p[1] + r[6 + i] * p[2];
    return g;
  }

  testing::StaticSystem s;
  RecordingFederation fed;
  int32_t ierr = 0;
};

TEST(FederateSlender, EveryExportedKindRegisteredAndStarted) {
  Fixture x;
  ASSERT_EQ(x.s.ierr(), 0) << x.s.print();
  const int32_t fixed = x.coupling_of_type(kFixedElongationCoupling);
  const int32_t wire = x.coupling_of_type(kSimpleWireCoupling);
  const int32_t external = x.coupling_of_type(kExternalCoupling);
  const int32_t lift = x.coupling_of_type(kLiftLineCoupling);
  const int32_t fender = x.coupling_of_type(kFenderCoupling);
  ASSERT_GT(fixed * wire * external * lift * fender, 0);
  x.export_coupling(fixed, "HAWSER_CPL");
  x.export_coupling(wire, "WIRE_CPL");
  x.export_coupling(external, "EXT_CPL");
  x.export_coupling(lift, "LIFT_CPL");
  x.export_coupling(fender, "FENDER_CPL");
  // The external coupling's diameter and modulus (its stiffness none): a 0.2 thick rod.
  double* ext = x.coupling_reals(external);
  ext[0] = 0.0;
  ext[kLineDiameter - 1] = 0.2;
  ext[kLineModulus - 1] = 0.0;
  // Both ends of the wire hooked; the lift line's second end free.
  x.coupling(wire)[kCouplingEnd1State] = x.coupling(wire)[kCouplingEnd2State] = 2;
  x.coupling(lift)[kCouplingEnd1State] = 2;
  x.coupling(lift)[kCouplingEnd2State] = 0;

  FederateStartUp u(x.s.ws(), x.s.ipdms(), kUnit, x.ierr);
  ASSERT_TRUE(x.start(u)) << x.s.print();
  EXPECT_EQ(x.ierr, 0);
  const RecordingFederation& fed = x.fed;

  // Registered in the order of the kinds: the barge's exported positioning items (the hawser,
  // the docking cone, the catenary system of two lines), then the couplings in their order.
  std::vector<std::string> names;
  for (const std::string& l : fed.lines("register")) names.push_back(l.substr(l.find('[')));
  // The fixture's couplings stand in the order fixed elongation, simple wire, external,
  // fender, bumper, lift line, ...; the tug's group comes last.
  ASSERT_TRUE(fixed < wire && wire < external && external < fender && fender < lift);
  const std::vector<std::string> want = {"[Hawser export]", "[Cone export]", "[Mooring export]",
                                         "[HAWSER_CPL]",    "[WIRE_CPL]",    "[EXT_CPL]",
                                         "[FENDER_CPL]",    "[LIFT_CPL]",    "[Tug strips]"};
  EXPECT_EQ(names, want);
  EXPECT_EQ(initialize_line(fed, "Hawser export"), counts_line("Hawser export", {1, 1, 1, 2}));
  EXPECT_EQ(initialize_line(fed, "Cone export"), counts_line("Cone export", {2, 2, 2, 4}));
  // Its first line keeps a profile of 40 elements on one segment, the second is a given table.
  EXPECT_EQ(initialize_line(fed, "Mooring export"), counts_line("Mooring export", {2, 2, 41, 43}));
  EXPECT_EQ(initialize_line(fed, "HAWSER_CPL"), counts_line("HAWSER_CPL", {1, 1, 1, 2}));
  EXPECT_EQ(initialize_line(fed, "WIRE_CPL"), counts_line("WIRE_CPL", {1, 1, 1, 2}));
  EXPECT_EQ(initialize_line(fed, "EXT_CPL"), counts_line("EXT_CPL", {1, 1, 2, 3}));
  EXPECT_EQ(initialize_line(fed, "FENDER_CPL"), counts_line("FENDER_CPL", {2, 2, 2, 4}));
  // The tug's group: one line, a segment per element, four strips and the block.
  EXPECT_EQ(initialize_line(fed, "Tug strips"), counts_line("Tug strips", {1, 2, 5, 7}));
  const FederateSlender& fs = federate_slender();
  EXPECT_EQ(fs.max_nodes, 43);
  EXPECT_EQ(fs.max_elements, 41);
  EXPECT_EQ(fs.max_segments, 2);
  EXPECT_EQ(fs.max_lines, 2);
  // The handles stand where the force models look for them.
  KavObjectTables& t = time_domain_federate().tables;
  EXPECT_EQ(t.coupling_slender(fixed), fed.object_of("HAWSER_CPL"));
  EXPECT_EQ(t.positioning_slender(1, 1), fed.object_of("Hawser export"));
  EXPECT_EQ(t.positioning_slender(5, 1), fed.object_of("Mooring export"));  // item 5: the lines
  EXPECT_EQ(t.coupling_slender(external), fed.object_of("EXT_CPL"));
  EXPECT_EQ(t.distributed_slender(1, 2), fed.object_of("Tug strips"));

  // Start values: the eight attributes in class order, then the send.
  const auto& log = fed.log;
  const auto at = std::find(log.begin(), log.end(), "send [HAWSER_CPL]");
  ASSERT_NE(at, log.end());
  const std::vector<std::string> order = {"systemInfo", "nodeCoordinates", "elementResults",
                                          "segmentDiameter", "segmentCapacity", "nodeElementMap",
                                          "elementSegmentMap", "elementLineMap"};
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string& l = *(at - static_cast<long>(order.size() - i));
    EXPECT_EQ(l.substr(0, l.find(' ', 20)), "update [HAWSER_CPL] " + order[i]);
  }
  // The hawser: its two ends on the barge and the tug, no stiffness given: 0.03 thick and
  // 692721.2 N (tonnes: 7.0e7 x 1000).
  const double* h = x.coupling_reals(fixed);
  std::vector<double> ends = x.on_body(1, h + kFixedEnd1 - 1);
  const std::vector<double> e2 = x.on_body(2, h + kFixedEnd2 - 1);
  ends.insert(ends.end(), e2.begin(), e2.end());
  const std::vector<double> nodes = sent(fed, "HAWSER_CPL", "nodeCoordinates").at(0);
  ASSERT_EQ(nodes.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(nodes[i], ends[i], 1e-3) << i;
  EXPECT_EQ(sent(fed, "HAWSER_CPL", "systemInfo").at(0), (std::vector<double>{2, 1, 1, 1, 1}));
  EXPECT_NEAR(sent(fed, "HAWSER_CPL", "segmentDiameter").at(0).at(0), 0.03, 1e-6);
  EXPECT_NEAR(sent(fed, "HAWSER_CPL", "segmentCapacity").at(0).at(0), 692721.2, 1.0);  // single precision
  EXPECT_EQ(sent(fed, "HAWSER_CPL", "nodeElementMap").at(0), (std::vector<double>{1, 2}));
  // The external coupling: its own diameter, the stiffness of a 0.2 rod of the reference
  // modulus with 1.4 % fill, in N.
  EXPECT_NEAR(sent(fed, "EXT_CPL", "segmentDiameter").at(0).at(0), 0.2, 1e-6);
  EXPECT_NEAR(sent(fed, "EXT_CPL", "segmentCapacity").at(0).at(0),
              0.2 * 0.2 * 3.1415927 / 4 * 7.0e7 * 0.014 * 1000.0, 40.0);  // single precision
  EXPECT_EQ(sent(fed, "EXT_CPL", "elementLineMap").at(0), (std::vector<double>{1, 2}));
  // The lift line with a free end: zero nodes and results, the maps of a drawn line.
  EXPECT_EQ(sent(fed, "LIFT_CPL", "nodeCoordinates").at(0), std::vector<double>(9, 0.0));
  EXPECT_EQ(sent(fed, "LIFT_CPL", "elementResults").at(0), std::vector<double>(2, 0.0));
  EXPECT_EQ(sent(fed, "LIFT_CPL", "nodeElementMap").at(0), (std::vector<double>{1, 2, 2, 3}));
  EXPECT_EQ(sent(fed, "LIFT_CPL", "elementSegmentMap").at(0), (std::vector<double>{1, 2}));
  // The hooked wire is drawn between its ends.
  const std::vector<double> w = sent(fed, "WIRE_CPL", "nodeCoordinates").at(0);
  ASSERT_EQ(w.size(), 6u);
  EXPECT_NE(w, std::vector<double>(6, 0.0));
  // The catenary system: the profiled line from its anchor to its fairlead on the barge,
  // element by element, then the given table's line as one element.
  std::vector<double> line_map = {1, 40, 41, 41}, segment_map = {1, 40, 41, 41};
  EXPECT_EQ(sent(fed, "Mooring export", "elementLineMap").at(0), line_map);
  EXPECT_EQ(sent(fed, "Mooring export", "elementSegmentMap").at(0), segment_map);
  const std::vector<double> map = sent(fed, "Mooring export", "nodeElementMap").at(0);
  ASSERT_EQ(map.size(), 82u);
  for (size_t e = 0; e < 40; ++e) {
    EXPECT_EQ(map[2 * e], e + 1.0);
    EXPECT_EQ(map[2 * e + 1], e + 2.0);
  }
  EXPECT_EQ(map[80], 42.0);
  EXPECT_EQ(map[81], 43.0);
  const std::vector<double> xyz = sent(fed, "Mooring export", "nodeCoordinates").at(0);
  ASSERT_EQ(xyz.size(), 129u);
  const double fairlead[3] = {48, 13, -4};
  const std::vector<double> f1 = x.on_body(1, fairlead);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[3 * 40 + i], f1[i], 1e-3) << i;
  EXPECT_NEAR(xyz[2], -150.0, 1e-3);  // the anchor on the sea bed
  const std::vector<double> tensions = sent(fed, "Mooring export", "elementResults").at(0);
  ASSERT_EQ(tensions.size(), 41u);
  EXPECT_GT(tensions[39], tensions[0]);  // heavier towards the fairlead
  EXPECT_NEAR(sent(fed, "Mooring export", "segmentDiameter").at(0).at(0), 0.076, 1e-6);
  // The tug's strips at equal spacing along its x axis, then the block (0, 0, -1) one diameter
  // long along its own axis; diameters from the area 0.5 and the volume 2, capacity 100 N.
  const std::vector<double> g = sent(fed, "Tug strips", "nodeCoordinates").at(0);
  ASSERT_EQ(g.size(), 21u);
  for (int32_t k = 0; k <= 4; ++k) {
    const double p[3] = {2.5 * k, 0, 0};
    const std::vector<double> want_k = x.on_body(2, p);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(g[3 * k + i], want_k[i], 1e-4) << k;
  }
  const double block = std::pow(4 * 2 / 3.1415927, 0.333333);
  const std::vector<double> d = sent(fed, "Tug strips", "segmentDiameter").at(0);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NEAR(d[0], 2 * std::sqrt(0.5 / 3.1415927), 1e-6);
  EXPECT_NEAR(d[1], block, 1e-5);
  EXPECT_EQ(sent(fed, "Tug strips", "segmentCapacity").at(0), (std::vector<double>{1.0e5, 1.0e5}));
  EXPECT_EQ(sent(fed, "Tug strips", "elementResults").at(0), std::vector<double>(5, 0.0));
  EXPECT_EQ(sent(fed, "Tug strips", "elementSegmentMap").at(0), (std::vector<double>{1, 4, 5, 5}));
  EXPECT_EQ(sent(fed, "Tug strips", "elementLineMap").at(0), (std::vector<double>{1, 5}));
}

// The general line of the barge variant, exported: the counts its export data give, the
// drawing's segment of the chain's cross section.
TEST(FederateSlender, ExportedGeneralLineSystem) {
  testing::StaticSystem s(testing::example_system_file("sys-GLBARGE.dat"));
  ASSERT_EQ(s.ierr(), 0) << s.print();
  ASSERT_EQ(s.key()[kGeneralLineCount], 1);
  const int32_t slot = s.ints(kGeneralLinePointerArray)[kKglsys - 1];
  LineSystemRecord<int32_t>(s.ints(kGeneralLineIntArray) + (slot - 1), 1)[kLsHlaExport] = 1;
  put_text(s.ints(kTextArray) + (general_line_text_start(s.key(), 1) - 1), "CHAIN_SYSTEM");
  RecordingFederation fed;
  set_kav_federation(&fed);
  int32_t ierr = 0;
  FederateStartUp u(s.ws(), s.ipdms(), kUnit, ierr);
  ASSERT_TRUE(u.check_mass_unit() && u.handles() && u.publish_and_subscribe() && u.allocate() &&
              register_slender_objects(u) && slender_start_values(u))
      << s.print();
  // One line of one segment of ten cable elements between eleven nodes, and a bottom element
  // at every node.
  EXPECT_EQ(initialize_line(fed, "CHAIN_SYSTEM"), counts_line("CHAIN_SYSTEM", {1, 1, 21, 11}));
  EXPECT_EQ(time_domain_federate().tables.general_line(1), fed.object_of("CHAIN_SYSTEM"));
  EXPECT_EQ(sent(fed, "CHAIN_SYSTEM", "systemInfo").at(0), (std::vector<double>{11, 21, 1, 1, 1}));
  EXPECT_EQ(sent(fed, "CHAIN_SYSTEM", "elementSegmentMap").at(0), (std::vector<double>{1, 10}));
  EXPECT_NEAR(sent(fed, "CHAIN_SYSTEM", "segmentDiameter").at(0).at(0), 0.076, 1e-7);
  const std::vector<double> map = sent(fed, "CHAIN_SYSTEM", "nodeElementMap").at(0);
  ASSERT_EQ(map.size(), 42u);
  for (size_t e = 10; e < 21; ++e) {  // a bottom element stands on one node
    EXPECT_EQ(map[2 * e], map[2 * e + 1]) << e;
    EXPECT_GE(map[2 * e], 1.0);
    EXPECT_LE(map[2 * e], 11.0);
  }
  const std::vector<double> t = sent(fed, "CHAIN_SYSTEM", "elementResults").at(0);
  ASSERT_EQ(t.size(), 21u);
  for (size_t e = 10; e < 21; ++e) EXPECT_EQ(t[e], 0.0) << e;
}

// ---- The barge's mooring lines in a run --------------------------------------------------------

// A run of the barge (system file `system`) in the federation until the manager's stop after
// four steps, the items `exported` chose sent as exported items.
struct ExportRun {
  ExportRun(const char* system, const std::function<void(const WorkspaceArrays&)>& exported)
      : r(setup(system)) {
    rt->env_override["FEDWRAP_PATH"] = std::string("/opt/fed/Fedwrap.jar");
    prepared = r.prepare();
    if (prepared != 0) return;
    const WorkspaceArrays a{r.ws(), r.ipdms.data()};
    a.ints(kKeyArray)[kHlaFlag - 1] = 1;
    int32_t* text = a.ints(kTextArray);
    put_text(text + kHlaHostText - 1, "localhost");
    put_text(text + kHlaFederationText - 1, "KavFed");
    put_text(text + kHlaFederateText - 1, "ruvota-1");
    exported(a);
    fed.stop_after = 4;
    set_kav_federation(&fed);
    status = r.run();
  }
  static barge_test::RunSetup setup(const char* system) {
    barge_test::RunSetup s;
    s.system = system;
    return s;
  }
  testing::ScopedRuntime rt;
  barge_test::BargeRun r;
  RecordingFederation fed;
  int32_t prepared = -1, status = -1;
};

// Every force evaluation sends the exported structure with the counts it was registered with.
TEST(FederateSlender, ExportedStructuresSentEveryStepWithTheirCounts) {
  int32_t lines = 0;
  ExportRun mooring("sys-DEMO.dat", [&](const WorkspaceArrays& a) {
    const KeyData<int32_t> y = a.key();
    const BodyKeyRecord<int32_t> body(a.ints(kIkbdy), y[kNikbdy], 1);
    lines = body[kPositioningElements];
    for (int32_t k = 1; k <= lines; ++k)
      a.ints(kKelm)[body.word(y.section_a_start() + k - 1) - 1 + kLineHlaFlag - 1] = 1;
    put_text(a.ints(kTextArray) + (y.positioning_text_start() + kTextLineWords * y[kPositioningLinesC] - 1),
             "BARGE_MOORING");
  });
  ExportRun chain("sys-GLBARGE.dat", [](const WorkspaceArrays& a) {
    const int32_t slot = a.ints(kGeneralLinePointerArray)[kKglsys - 1];
    LineSystemRecord<int32_t>(a.ints(kGeneralLineIntArray) + (slot - 1), 1)[kLsHlaExport] = 1;
    put_text(a.ints(kTextArray) + (general_line_text_start(a.key(), 1) - 1), "CHAIN_SYSTEM");
  });
  struct Case {
    const char* what;
    ExportRun& run;
    std::string object;
    SlenderCounts counts;
    int32_t cables;
  };
  // The barge's lines keep no profile: two nodes and one element each.
  const Case cases[] = {
      {"mooring lines", mooring, "BARGE_MOORING", {lines, lines, lines, 2 * lines}, lines},
      // Ten cable elements and the bottom elements of its nodes, as the line solver sends them.
      {"general-line system", chain, "CHAIN_SYSTEM", {1, 1, 21, 11}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.run.prepared, 0) << c.run.r.print();
    ASSERT_EQ(c.run.status, 0) << c.run.r.print();
    ASSERT_GE(c.counts.lines, 1);
    EXPECT_EQ(initialize_line(c.run.fed, c.object), counts_line(c.object, c.counts));
    const auto nodes = sent(c.run.fed, c.object, "nodeCoordinates");
    const auto results = sent(c.run.fed, c.object, "elementResults");
    ASSERT_GT(nodes.size(), 4u);  // the start value and at least one per step
    for (const auto& v : nodes) EXPECT_EQ(v.size(), 3u * c.counts.nodes);
    for (const auto& v : results) EXPECT_EQ(v.size(), static_cast<size_t>(c.counts.elements));
    // Tensions in N; none past the cables.
    const std::vector<double>& t = results.back();
    for (int32_t e = 0; e < c.cables; ++e) EXPECT_GT(t[e], 0.0) << e;
    for (size_t e = c.cables; e < t.size(); ++e) EXPECT_EQ(t[e], 0.0) << e;
  }
}

// ---- A positioning element under the federation's control --------------------------------------

TEST(FederateSlender, CommandedPositioningElement) {
  testing::ScopedRuntime rt;
  std::vector<int32_t> ws(4000, 0);
  std::vector<int32_t> ipdms(1000, 0);
  ipdms[kKeyArray - 1] = 1;
  ipdms[kIkbdy - 1] = 401;
  ipdms[kKelm - 1] = 1001;
  ipdms[kRelm - 1] = 1101;
  const WorkspaceArrays a{ws.data(), ipdms.data()};
  int32_t* key = a.ints(kKeyArray);
  key[kNbdy - 1] = 1;
  key[kMaxelm - 1] = 1;
  const KeyData<int32_t> y(key);
  key[kNikbdy - 1] = y.sectioned_record_length();
  BodyKeyRecord<int32_t> body(a.ints(kIkbdy), key[kNikbdy - 1], 1);
  body[kPositioningElements] = 1;
  body.word(y.section_a_start()) = 1;
  body.word(y.section_b_start()) = 1;
  PACK_TEXT_WORDS(FCStr("MG      "), key + 8, 8);
  a.ints(kKelm)[0] = 1;  // a force-elongation element
  // e1 .. e10: e4 the second feedback at the start, e5 .. e9 the limits, e10 / e8 the second
  // feedback in the run; the value the element follows in kN.
  float control[10] = {0, 0, 0, 0.25f, 30, 60, -5, 5, 2, 7.5f};
  float command = 12.0f;
  positioning_controls().actuators = {{1, 1, "WINCH_PE", 1, control, &command}};
  RecordingFederation fed;
  set_kav_federation(&fed);
  int32_t ierr = 0;
  FederateStartUp u(ws.data(), ipdms.data(), 6, ierr);
  ASSERT_TRUE(u.check_mass_unit() && u.handles() && u.allocate() && register_positioning_actuators(u) &&
              positioning_actuator_start_values(u));
  const int32_t o = fed.object_of("WINCH_PE");
  ASSERT_GE(o, 0);
  EXPECT_EQ(time_domain_federate().tables.positioning_actuator(1), o);
  const int32_t value = fed.attribute_of("KAV.OneAxisControllable", "value");
  const int32_t feedback = fed.attribute_of("KAV.OneAxisControllable", "feedback");
  const int32_t dinfo = fed.attribute_of("KAV.OneAxisControllable", "dInfo");
  const int32_t iinfo = fed.attribute_of("KAV.OneAxisControllable", "iInfo");
  // Start: value 0, feedback (0, e4), limits (e7, e8, e5 / e9, e6 / e9) in N, kind type + 1.
  EXPECT_EQ(fed.doubles.at({o, value}), (std::vector<double>{0.0}));
  EXPECT_EQ(fed.doubles.at({o, feedback}), (std::vector<double>{0.0, 0.25}));
  EXPECT_EQ(fed.doubles.at({o, dinfo}), (std::vector<double>{-5000.0, 5000.0, 15000.0, 30000.0}));
  EXPECT_EQ(fed.ints.at({o, iinfo}), (std::vector<int32_t>{1, 2}));
  EXPECT_NE(std::find(fed.log.begin(), fed.log.end(), "divest [WINCH_PE] value 1"), fed.log.end());

  struct Case {
    const char* what;
    std::vector<double> command;   // what the other federate last wrote
    int32_t force_flag;
    float followed;                // the element's value afterwards
    std::vector<double> feedback;  // sent: the value followed before the command, e10 / e8
    bool warned;
  };
  const Case cases[] = {
      {"command in N", {20000.0}, 1, 20.0f, {12000.0, 1500.0}, false},
      {"not finite", {std::nan("")}, 1, 20.0f, {20000.0, 1500.0}, true},
      {"too long", {1.0, 2.0}, 1, 20.0f, {20000.0, 1500.0}, true},
      {"infinite", {-HUGE_VAL}, 1, 20.0f, {20000.0, 1500.0}, true},
      {"no force flag: as given", {3.5}, 0, 3.5f, {20.0, 1.5}, false},
  };
  const FederateModel m(ws.data(), ipdms.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    positioning_controls().actuators[0].force_flag = c.force_flag;
    fed.doubles[{o, value}] = c.command;
    const size_t before = rt->captured().size();
    const size_t sends = fed.lines("send").size();
    UPD_HLA_POSI_CONTROL(m, 6, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(command, c.followed);
    EXPECT_EQ(fed.doubles.at({o, feedback}), c.feedback);
    EXPECT_EQ(fed.lines("send").size(), sends + 1);
    EXPECT_EQ(rt->captured().find("POSITIONING COMMAND OF ELEMENT    1 FROM THE FEDERATION "
                                  "REFUSED, PREVIOUS VALUE KEPT",
                                  before) != std::string::npos,
              c.warned);
  }
}

}  // namespace
}  // namespace vork
