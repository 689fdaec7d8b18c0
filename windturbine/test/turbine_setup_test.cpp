// The turbine set-up on a small system: the model check, the controller, blades and airfoils
// read from the fixture files, the result file's heading and rows as the rotor force writes
// them in the statics and in a few time steps, and the set-up's failures.
#include "windturbine/turbine_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/geometry.h"
#include "core/install.h"
#include "core/test/printed.h"
#include "platform/fio/fio.h"
#include "windturbine/aero_errors.h"
#include "windturbine/bem_store.h"
#include "windturbine/controller.h"
#include "windturbine/rotor_force.h"
#include "windturbine/test/turbine_fixture.h"

namespace vork {
namespace {

using testing::kOut;
using testing::TurbineSystem;

// Runs the turbine set-up on the fixture's small system and follows the result file from its
// heading to the rows written by the rotor force. run() fills the model store and the controller
// and starts the result file; vork2_witurb then works on that shared state, so the tests call it
// only after run(). Output is flushed before it is compared, and rows are split into their 19
// numbers for checking.
struct Turbine {
  TurbineSystem s;
  int32_t ierr = 0;
  void run(const std::string& regulator = "regulator.dat",
           const std::string& airfoils = "airfoils.dat", int32_t body = TurbineSystem::kRotor) {
    // Names go in as blank-padded fields of 256 characters; replace() swaps out as many characters
    // as it puts in, so the length stays 256.
    std::string reg(256, ' '), aero(256, ' ');
    reg.replace(0, regulator.size(), regulator);
    aero.replace(0, airfoils.size(), airfoils);
    init_vork_witurb(GET_INSTALL_PARAM(kWindTurbineResultParam), 0.2, s.ints(kTurbineInts),
                     s.reals(kTurbineReals), FCStr(reg), FCStr(aero), body, s.block.data(),
                     s.ipdms.data(), kOut, ierr);
  }
  std::string out() {
    fio::flush_all();
    return s.rt->captured();
  }
  std::string results() {
    fio::flush_all();
    return testing::read_file(s.dir / "WindTurbineResults.txt");
  }
};

TEST(TurbineModelCheck, DockingCones) {
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    int32_t other_end;  // second body of coupling 2
    const char* message;
  };
  // The lists name couplings by number: 1, 2 and 4 are docking cones, 3 is the wire and does not
  // count. A null message marks the case that must pass.
  for (const Case& c : {
           Case{"two cones, rotor at either end, a wire ignored", {3, 1, 2}, 2, nullptr},
           Case{"one cone", {3, 1}, 2, "Less than 2 docking cones found"},
           Case{"three cones", {1, 2, 4, 3}, 2, "More than 2 docking cones found"},
           Case{"two nacelles", {1, 2}, 3, "Body numner of NACELLE is not unique"},
       }) {
    Turbine u;
    u.s.attach(c.list);
    // With other_end = 3 the second cone joins the rotor to body 3 while the first joins it to
    // body 1, so the nacelle is no longer one body.
    u.s.coupling(2, kDockingConeCoupling, c.other_end == 2 ? 1 : 3, 2);
    int32_t ierr = 0;
    check_vork2_wtmodel(2, u.s.ints(kKeyArray), u.s.ints(kIkbdy), u.s.ints(kKcpl),
                        TurbineSystem::kBodyWords, kCouplingRecordWords, kOut, ierr);
    if (!c.message) {
      EXPECT_EQ(ierr, 0) << c.what;
      continue;
    }
    EXPECT_EQ(ierr, -1) << c.what;
    EXPECT_EQ(u.out(), std::string("\n     ") + c.message +
                           "\n\n     *** ERROR RETURN FROM ROUTINE: check_vork2_wtmodel ***\n")
        << c.what;
  }
}

// The heading as the result file's layout gives it, column by column.
const std::string kHeading1 = std::string("      Time") + "       Omega" + "      Omega_gs" +
                              "   PitchAngle" + "  ElecTorque" + "    GenPwr" + "      RotPwr" +
                              "     WiVel_x" + "     WiVel_y" + "     WiVel_z" + "       Fx" +
                              "          Fy" + "          Fz" + "          Mx" + "          My" +
                              "          Mz" + "         Defl_x" + "      Defl_y" +
                              "      Defl_z";
// Units under the names, spelt out piece by piece because the heading's column widths vary while
// the rows use 12 columns throughout.
const std::string kHeading2 = std::string("        T") + "        rad/T" + "       rpm" +
                              "          deg" + "          FL" + "        FLrad/T" +
                              "     FLrad/T" + "      L/T" + "         L/T" + "         L/T" +
                              "         F" + "           F" + "           F" + "           FL" +
                              "          FL" + "          FL" + "           L" + "           L" +
                              "           L";

// Reading stops at the first text that is not a number, so a damaged row shows up as a short
// vector.
std::vector<double> row_values(const std::string& row) {
  std::istringstream in(row);
  std::vector<double> v;
  double x = 0;
  while (in >> x) v.push_back(x);
  return v;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(TurbineSetUp, ReadsTheFixtureAndOpensTheResultFile) {
  Turbine u;
  u.run();
  ASSERT_EQ(u.ierr, 0) << u.out();
  const BemVariables& b = bem_variables();
  EXPECT_EQ(b.NumElements, 12);
  EXPECT_DOUBLE_EQ(b.HubRadius, 2.0);
  EXPECT_NEAR(b.ConeAngle, 2.0 * kPiD / 180.0, 1e-8);          // stored degrees x pi/720
  EXPECT_NEAR(b.ElementTwist[4 + 1], 9.0 * kPiD / 180.0, 1e-8);  // blade 2, element 2
  // Last element of the last blade: it spans 8 to 10, so its middle is at 9.
  EXPECT_DOUBLE_EQ(b.ElementRadius[11], 9.0);
  EXPECT_NEAR(b.AnnulusArea[0], kPiD * (16.0 - 4.0), 1e-9);
  // Names sit in fields of 50 characters without separators, so the second element's begins at 50.
  EXPECT_EQ(std::string(&b.AirfoilName[50], 50), "THIN" + std::string(46, ' '));
  EXPECT_EQ(b.foil.max_aoa, 70);
  EXPECT_TRUE(b.InflowStartFlag && b.StallStartFlag);
  EXPECT_EQ(turbine_controller().pitch.size(), 3u);
  EXPECT_DOUBLE_EQ(turbine_controller().settings.gear_ratio, 97.0);
  EXPECT_EQ(u.results(), kHeading1 + "\n" + kHeading2 + "\n");
  EXPECT_NE(u.out().find("Control system for blade pitch and electrical torque"),
            std::string::npos);
}

// A rotor in a steady wind: a static row, then time steps with the controllers.
TEST(TurbineSetUp, ResultRowsOfTheStaticsAndOfTimeSteps) {
  Turbine u;
  u.run();
  ASSERT_EQ(u.ierr, 0) << u.out();
  double gamma[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Six values per body; the tenth is the rotor's roll rate, taken as its speed of 1.2 rad/T.
  double velloc[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1.2, 0, 0};
  const float wind[3] = {9.0f, 0.0f, 0.0f};
  const RotorElementPoints p = rotor_element_points();
  ASSERT_EQ(p.n, 12);
  for (int32_t k = 0; k < p.n; ++k) p.winds[3 * k + 2] = 9.0;  // along the shaft
  double f[6] = {}, drive[6] = {};
  int32_t ierr = 0;
  // Stage 2 is the statics: the drive train is left alone, so a null pointer will do for it.
  vork2_witurb(2, 0, 0.0, wind, 0.2, 2, 2, gamma, velloc, f, nullptr, kTurbineResultsLine, kOut,
               ierr);
  ASSERT_EQ(ierr, 0) << u.out();
  EXPECT_GT(f[0], 0.0);  // thrust downwind
  const double static_thrust = f[0];
  for (int32_t step = 0; step < 3; ++step)
    for (int32_t iter = 0; iter < 2; ++iter) {
      // Stage 3 is a time step, here of two iterations. The controllers step at iteration 0 and
      // the row is written at iteration 1, which gives one row per step.
      vork2_witurb(3, iter, 0.5 + 0.1 * step, wind, 0.1, 2, 2, gamma, velloc, f, drive,
                   iter == 1 ? kTurbineResultsLine : 0, kOut, ierr);
      ASSERT_EQ(ierr, 0) << u.out();
    }
  const std::vector<std::string> lines = lines_of(u.results());
  // Two heading lines, one static row and three time-step rows; a row is one blank and 19 fields
  // of 12, 229 characters.
  ASSERT_EQ(lines.size(), 2u + 1u + 3u);
  for (std::size_t k = 2; k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), 1u + 19u * 12u);
  const std::vector<double> stat = row_values(lines[2]);
  ASSERT_EQ(stat.size(), 19u);
  // Time, generator speed, pitch, torque, generator power and the three deflections stay zero in
  // the statics.
  for (int32_t c : {0, 2, 3, 4, 5, 16, 17, 18}) EXPECT_EQ(stat[c], 0.0) << c;
  // Rows carry three decimals, so half a unit of the last one is the rounding to allow for.
  EXPECT_NEAR(stat[1], 1.2, 5e-4);               // Omega
  EXPECT_NEAR(stat[7 + 2], 9.0, 5e-4);           // the body wind along the shaft is rotor z
  EXPECT_NEAR(stat[10 + 2], static_thrust, 5e-4);  // Fz of the rotor frame: body x
  // Both sides are rounded: 1.2 x 0.0005 from Mz plus 0.0005 from the power makes 0.0011, so a
  // relative part is added to the 0.001.
  EXPECT_NEAR(stat[6], 1.2 * stat[15], 1e-3 * std::fabs(stat[6]) + 1e-3);  // RotPwr = Omega Mz
  const std::vector<double> last = row_values(lines[5]);
  // The last step ran at 0.5 + 2 x 0.1 = 0.7 in both iterations.
  EXPECT_NEAR(last[0], 0.7, 5e-4);  // the time of the evaluation that wrote the row
  const TurbineState& s = turbine_state();
  EXPECT_NEAR(last[4], s.torque, 5e-4);
  EXPECT_EQ(drive[kDriveTrainTorque - 1], -s.torque);
  EXPECT_EQ(drive[kDriveTrainSecond - 1], 0.0);
  EXPECT_NEAR(last[3], turbine_controller().command[0] * 180.0 / kPiD, 5e-4);
}

TEST(TurbineSetUp, ANewSetUpEmptiesTheResultFileAndASecondBodyIsRefused) {
  Turbine u;
  u.run();
  ASSERT_EQ(u.ierr, 0);
  double gamma[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  double velloc[12] = {};
  const float wind[3] = {};
  double f[6] = {};
  int32_t ierr = 0;
  vork2_witurb(2, 0, 0.0, wind, 0.2, 2, 2, gamma, velloc, f, nullptr, kTurbineResultsLine, kOut,
               ierr);
  EXPECT_EQ(lines_of(u.results()).size(), 3u);
  u.run();
  ASSERT_EQ(u.ierr, 0);
  EXPECT_EQ(u.results(), kHeading1 + "\n" + kHeading2 + "\n");
  // The store still belongs to body 2, so body 1 is turned away until it is released.
  u.run("regulator.dat", "airfoils.dat", 1);
  EXPECT_EQ(u.ierr, -1);
  EXPECT_NE(u.out().find("only one wind turbine"), std::string::npos);
  // After the release of a new system the store is free again.
  DEALLOC_BEM_VARIABLES(kOut, ierr);
  EXPECT_FALSE(bem_variables().complete);
}

TEST(TurbineSetUp, Failures) {
  struct Case {
    const char* what;
    void (*edit)(TurbineSystem&);
    std::string airfoils;
    const char* expected;
  };
  for (const Case& c : {
           Case{"airfoil not in the library",
                [](TurbineSystem& s) {
                  int32_t ierr = 0, index = 0;
                  NS_ADD_ID(FCStr("NONE9   "), index, 29, ierr);
                  // Index kTurbineElementNames, without the -1 used for the first element, is the
                  // second element; it now names an airfoil that the library does not hold.
                  s.ints(kTurbineInts)[kTurbineElementNames] = index;
                },
                "airfoils.dat", "The airfoil name was not found."},
           Case{"elements beyond the tip",
                [](TurbineSystem& s) { s.reals(kTurbineReals)[kTurbineRadius - 1] = 7.9f; },
                "airfoils.dat", nullptr},
           Case{"one docking cone", [](TurbineSystem& s) { s.attach({1, 3}); }, "airfoils.dat",
                "Less than 2 docking cones found"},
           Case{"no airfoil file", [](TurbineSystem&) {}, "gone.dat",
                "Error opening airfoil coefficient file."},
       }) {
    Turbine u;
    c.edit(u.s);
    u.run("regulator.dat", c.airfoils);
    EXPECT_EQ(u.ierr, -1) << c.what;
    const std::string out = u.out();
    EXPECT_NE(out.find("\n\n *** ERROR RETURN FROM ROUTINE: init_vork_witurb ***\n"),
              std::string::npos)
        << c.what << out;
    // Null where only the status and the closing line are checked: a tip radius of 7.9 is less
    // than the blade length of 8.
    if (c.expected) {
      EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << out;
    }
    // A refused set-up leaves no result file, not even an empty one.
    EXPECT_FALSE(fio::file_exists((u.s.dir / "WindTurbineResults.txt").string())) << c.what;
  }
}

}  // namespace
}  // namespace vork
