// The visualisation's picture of a system read into the work space and given its static forces:
// the barge's four catenary lines as one slender object whose tensions are those of the lines'
// characteristic tables, and the general line of the barge variant as one whose ends sit at its
// anchor and its fairlead, drawn with its cross section.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

#include "cosim/test/visualisation_recorder.h"
#include "cosim/visualisation_federate.h"
#include "cosim/visualisation_model.h"
#include "dynamics/mass_model.h"
#include "dynamics/test/static_mooring_model.h"
#include "dynamics/test/static_system_fixture.h"
#include "platform/dynlib/test/library/recording_library.h"
#include "programs/keplan/static_forces.h"
#include "programs/keplan/visualisation_log.h"

namespace vork {
namespace {

using testing::kPrintUnit;
using testing::StaticSystem;

struct Drawn {
  VisualisationModel model;
  testing::Recorder rec;
};

// CALCFOR, then the model and a full run of the federate on the recorder.
void draw(StaticSystem& s, Drawn& d) {
  int32_t ierr = 0;
  CALCFOR(s.ws(), s.ipdms(), 0, 6, TestPrintTable{}, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  build_visualisation_model(s.ws(), s.ipdms(), 2, d.model);
  d.model.name_a = "DEMO";
  d.model.batch = true;
  ::setenv("FEDWRAP_PATH", "Fedwrap.jar", 1);
  VISUALIZATION_FEDERATE(d.model, 1, d.rec, kPrintUnit, kPrintUnit, ierr);
  ::unsetenv("FEDWRAP_PATH");
  ASSERT_EQ(ierr, 0) << s.print();
}

TEST(VisualisationModel, CatenaryLinesOfTheBarge) {
  StaticSystem s(testing::example_system_file());
  ASSERT_EQ(s.ierr(), 0) << s.print();
  s.position(1, 1) = 6.0f, s.position(1, 2) = -2.0f, s.position(1, 6) = 0.03f;
  Drawn d;
  draw(s, d);
  const std::string name = "Positioning_1_BARGE_CatenarySystem";
  ASSERT_EQ(d.rec.objects.count(name), 1u);
  // Four lines of one element each: N = E + L.
  EXPECT_EQ(d.rec.values(name, "systemInfo"), (std::vector<double>{8, 4, 4, 4, 1}));
  EXPECT_EQ(d.rec.values(name, "elementLineMap"), (std::vector<double>{1, 1, 2, 2, 3, 3, 4, 4}));
  const double p[6] = {6.0, -2.0, 0.0, 0.0, 0.0, 0.03f};
  const std::vector<testing::TableLine> lines = testing::table_lines(s.ws(), s.ipdms(), 1);
  ASSERT_EQ(lines.size(), 4u);
  double moored[6];
  std::vector<double> tensions;
  testing::line_forces(lines, p, moored, &tensions);
  const std::vector<double> results = d.rec.values(name, "elementResults");
  const std::vector<double> nodes = d.rec.values(name, "nodeCoordinates");
  ASSERT_EQ(results.size(), 4u);
  ASSERT_EQ(nodes.size(), 24u);
  const double c = std::cos(0.03f), sn = std::sin(0.03f);
  for (size_t k = 0; k < 4; ++k) {
    // Mass unit Mg: tensions leave in newtons.
    EXPECT_NEAR(results[k], 1000.0 * tensions[k], 1e-3 * 1000.0 * tensions[k]) << k;
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(nodes[6 * k + i], lines[k].anchor[i], 1e-3) << k;
    const double* f = lines[k].fairlead;
    EXPECT_NEAR(nodes[6 * k + 3], 6.0 + c * f[0] - sn * f[1], 1e-3) << k;
    EXPECT_NEAR(nodes[6 * k + 4], -2.0 + sn * f[0] + c * f[1], 1e-3) << k;
  }
  EXPECT_EQ(d.rec.values("BARGE", "position"),
            (std::vector<double>{6.0, -2.0, 0.0, 0.0, 0.0, 0.03f}));
}

TEST(VisualisationModel, GeneralLineOfTheBargeVariant) {
  StaticSystem s(testing::example_system_file("sys-GLBARGE.dat"));
  ASSERT_EQ(s.ierr(), 0) << s.print();
  Drawn d;
  draw(s, d);
  const std::string name = "GeneralLineSystem_1";
  ASSERT_EQ(d.rec.objects.count(name), 1u);
  // One line of one segment of ten elements between eleven nodes; the object counts every
  // element of the system: the ten, then a bottom-contact element at each node.
  const std::vector<double> info = d.rec.values(name, "systemInfo");
  ASSERT_EQ(info.size(), 5u);
  EXPECT_EQ(info[1], 21);
  EXPECT_EQ(info[2], 1);
  EXPECT_EQ(info[3], 1);
  EXPECT_EQ(d.rec.values(name, "elementSegmentMap"), (std::vector<double>{1, 10}));
  EXPECT_EQ(d.rec.values(name, "elementLineMap"), (std::vector<double>{1, 10}));
  // The chain's drawing diameter and its tension capacity (1 kN when not given) in newtons.
  EXPECT_NEAR(d.rec.values(name, "segmentDiameter")[0], 0.076, 1e-7);
  EXPECT_NEAR(d.rec.values(name, "segmentCapacity")[0], 1000.0, 1e-3);
  // The line runs from the anchor to the fairlead on the barge's port side.
  const std::vector<double> map = d.rec.values(name, "nodeElementMap");
  const std::vector<double> xyz = d.rec.values(name, "nodeCoordinates");
  ASSERT_EQ(map.size(), 42u);
  const auto node = [&](double n) {
    const size_t k = 3 * (static_cast<size_t>(n) - 1);
    return std::vector<double>{xyz[k], xyz[k + 1], xyz[k + 2]};
  };
  const std::vector<double> anchor = node(map[0]), fairlead = node(map[19]);
  EXPECT_NEAR(anchor[1], 300.0, 1e-6);
  EXPECT_NEAR(anchor[2], -150.0, 1e-6);
  const double* state = s.doubles(kStateArray);
  EXPECT_NEAR(fairlead[1], state[1] + 15.0, 0.05);
  EXPECT_NEAR(fairlead[2], state[2] - 4.0, 0.05);
  // Tensions grow from the sea bed to the fairlead.
  const std::vector<double> t = d.rec.values(name, "elementResults");
  ASSERT_EQ(t.size(), 21u);
  EXPECT_GT(t[9], t[0]);
  EXPECT_GT(t[0], 0.0);
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The fixture of every kind: the positioning fixture's barge and tug (elements, a catenary
// system, thrusters, specified and external forces) and one coupling of every type between
// them; its user libraries are the test's recording library.
std::string every_kind_system() {
  std::string sys = testing::read_file(testing::data_path("sys-VISU.dat"));
  for (const std::string name : {"libuser.so", "USERLIB"}) {
    const std::size_t at = sys.find(name);
    if (at != std::string::npos) sys.replace(at, name.size(), VORK_USERLIB);
  }
  return sys;
}

// Every object the system has, in the order of their passes, with the sizes each kind is drawn
// with (systemInfo: nodes, elements, segments, lines, 1), and the first values of a force.
TEST(VisualisationModel, EveryKindOfObject) {
  StaticSystem s(every_kind_system());
  ASSERT_EQ(s.ierr(), 0) << s.print();
  testing::write_file("forces.dat", "0.0 1 2 3 4 5 6\n1000.0 1 2 3 4 5 6\n");
  Drawn d;
  draw(s, d);
  std::vector<std::string> registered;
  for (const auto& l : d.rec.log)
    if (l.rfind("REGISTER ", 0) == 0) registered.push_back(l.substr(9, l.find(' ', 9) - 9));
  // The tug's external forces come from the federation (kinds 3 and 4): no objects.
  EXPECT_EQ(registered,
            (std::vector<std::string>{
                "BARGE", "TUG", "SpecifiedForce_1_BARGE", "SpecifiedForce_2_BARGE",
                "Thruster_1_BARGE", "Thruster_2_BARGE", "Thruster_1_TUG", "Thruster_2_TUG",
                "ExtFor_1_BARGE", "ExtFor_2_BARGE", "Positioning_1_BARGE_FixedForceElong",
                "Positioning_2_BARGE_Fender", "Positioning_3_BARGE_Bumper",
                "Positioning_4_BARGE_DockingCone", "Positioning_5_BARGE_CatenarySystem",
                "Coupling_1_FixedElong_FIXED", "Coupling_2_SimpleWire_WIRE",
                "Coupling_3_External_EXTLIB", "Coupling_4_Fender_FENDER",
                "Coupling_5_Bumper_BUMPER", "Coupling_6_LiftLine_LIFT",
                "Coupling_7_DockingCone_CONE", "Coupling_8_Ratchet_RATCHET",
                "Coupling_9_Moment_MOMENT"}));
  const std::vector<double> one_bar{2, 1, 1, 1, 1}, two_bars{4, 2, 2, 2, 1},
      midpoint{3, 2, 1, 1, 1};
  const std::vector<std::pair<const char*, std::vector<double>>> sizes{
      {"Positioning_1_BARGE_FixedForceElong", one_bar},
      {"Positioning_2_BARGE_Fender", two_bars},
      {"Positioning_3_BARGE_Bumper", two_bars},
      {"Positioning_4_BARGE_DockingCone", two_bars},
      {"Positioning_5_BARGE_CatenarySystem", two_bars},  // two lines drawn straight
      {"Coupling_1_FixedElong_FIXED", one_bar},
      {"Coupling_2_SimpleWire_WIRE", one_bar},  // no wire points
      {"Coupling_3_External_EXTLIB", midpoint},
      {"Coupling_4_Fender_FENDER", two_bars},
      {"Coupling_5_Bumper_BUMPER", two_bars},
      {"Coupling_6_LiftLine_LIFT", midpoint},
      {"Coupling_7_DockingCone_CONE", two_bars},
      {"Coupling_8_Ratchet_RATCHET", one_bar},
      {"Coupling_9_Moment_MOMENT", one_bar}};
  for (const auto& [name, info] : sizes) EXPECT_EQ(d.rec.values(name, "systemInfo"), info) << name;
  // The constant surge push of 5000 on the barge, turned 90 degrees with its heading, in
  // newtons; the sea forces of kind 2 and the library's force keep their attack points.
  const std::vector<double> push = d.rec.values("SpecifiedForce_1_BARGE", "force");
  ASSERT_EQ(push.size(), 6u);
  EXPECT_NEAR(push[0], 0.0, 1.0);
  EXPECT_NEAR(push[1], 5.0e6, 1.0);
  const std::string c = d.rec.texts["Thruster_1_TUG/cInfo"];
  EXPECT_EQ(c.substr(0, 4), std::string("TUG\0", 4));
  EXPECT_EQ(d.rec.values("Thruster_1_BARGE", "attackPoint"), (std::vector<double>{10, 0, -5}));
  EXPECT_EQ(d.rec.values("ExtFor_2_BARGE", "attackPoint"), (std::vector<double>{1, 0, 0}));
  // The moment coupling: its stiffness of 5 per degree is below 1000, so 20000 is shown.
  EXPECT_EQ(d.rec.values("Coupling_9_Moment_MOMENT", "segmentCapacity"),
            (std::vector<double>{2.0e7}));
}

// The mend of item 9: the force calculation closed the user libraries, and the visualisation
// loads them again, so the external force's library (it exports hlainit_) is called at object
// stages 1 and 2 through a live handle.
TEST(VisualisationModel, StaticLogCallsTheUserLibraryAfterTheForceCalculation) {
  StaticSystem s(every_kind_system());
  ASSERT_EQ(s.ierr(), 0) << s.print();
  testing::write_file("forces.dat", "0.0 1 2 3 4 5 6\n1000.0 1 2 3 4 5 6\n");
  int32_t ierr = 0;
  CALCFOR(s.ws(), s.ipdms(), 0, 6, TestPrintTable{}, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  // The test keeps the library loaded, so that its record survives the program's close.
  void* library = ::dlopen(VORK_USERLIB, RTLD_NOW);
  ASSERT_NE(library, nullptr);
  using Recorded = const RecordedCall* (*)(int32_t);
  const auto recorded = reinterpret_cast<Recorded>(::dlsym(library, "recorded_call_"));
  ASSERT_NE(recorded, nullptr);
  const int32_t before = recorded(kRoutineGfexfo)->calls;
  testing::Recorder rec;
  ::setenv("FEDWRAP_PATH", "Fedwrap.jar", 1);
  write_static_visualisation(s.ws(), s.ipdms(), "VISU", "A1", true, rec, kPrintUnit,
                             kPrintUnit, ierr);
  ::unsetenv("FEDWRAP_PATH");
  EXPECT_EQ(ierr, 0) << s.print();
  EXPECT_EQ(recorded(kRoutineGfexfo)->calls - before, 2);
  EXPECT_EQ(recorded(kRoutineGfexfo)->stage, 2);
  EXPECT_EQ(rec.log[1].rfind("JOIN vis-VISU-A1.ldat.part vis-vork", 0), 0u) << rec.log[1];
  ::dlclose(library);
}

}  // namespace
}  // namespace vork
