// The visualisation's picture of a system read into the work space and given its static forces:
// the barge's four catenary lines as one slender object whose tensions are those of the lines'
// characteristic tables, and the general line of the barge variant as one whose ends sit at its
// anchor and its fairlead, drawn with its cross section.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cosim/test/visualisation_recorder.h"
#include "cosim/visualisation_federate.h"
#include "cosim/visualisation_model.h"
#include "dynamics/mass_model.h"
#include "dynamics/test/static_mooring_model.h"
#include "dynamics/test/static_system_fixture.h"
#include "programs/keplan/static_forces.h"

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
  // One line of one segment of ten elements between eleven nodes.
  const std::vector<double> info = d.rec.values(name, "systemInfo");
  ASSERT_EQ(info.size(), 5u);
  EXPECT_EQ(info[1], 10);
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
  ASSERT_EQ(map.size(), 20u);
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
  ASSERT_EQ(t.size(), 10u);
  EXPECT_GT(t[9], t[0]);
  EXPECT_GT(t[0], 0.0);
}

}  // namespace
}  // namespace vork
