// The regulator configuration file and the pitch and torque controller: the reader against a
// file with comments and remarks, its failures, and the control laws against their closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/geometry.h"
#include "core/test/printed.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "windturbine/controller.h"
#include "windturbine/regulator_file.h"

namespace vork {
namespace {

using testing::kOut;

// Writes small regulator files into a temporary directory and checks what comes out of them. The
// first tests put a file through the reader and compare the stored settings, the status and the
// captured echo. The later ones let INIT_VORK2_WITURBCNTRL read the file and step the pitch and
// torque laws against hand-worked values. The laws keep their state between calls in
// turbine_controller(), so set-up comes first, then any state set by hand, then the control call.
constexpr int32_t kUnit = 81;

// A regulator file from its seven data lines (the gain-schedule lines after line 6).
struct RegulatorText {
  // Gear ratio, rated generator speed, rated torque and region-3 minimum pitch in degrees. The
  // pitch law refers to the rotor side, here 122.9 / 97 = 1.267.
  std::string l1 = "97 122.9 43.1 1.0";
  // The generator speeds S1 to S4 that part the torque regions, then K2 of the K2 S^2 law. The
  // controller set-up refuses S1 = S2 and S3 = S4.
  std::string l2 = "70 91 117 121.7 0.0023";
  std::string l3 = "TORQUE";
  std::string l4 = "47.4 15";
  // Lowest pitch, highest pitch and pitch rate in degrees; the reader stores radians.
  std::string l5 = "0 90 8";
  // Proportional gain, integral factor, table choice and filter time. D takes the built-in gain
  // schedule; T makes the reader expect a count line and that many rows next.
  std::string l6 = "0.0188 0.0081 D 0.2";
  std::string table;
  std::string text() const {
    return l1 + "\n" + l2 + "\n" + l3 + "\n" + l4 + "\n" + l5 + "\n" + l6 + "\n" + table;
  }
};

struct Read {
  RegulatorConfig s;
  int32_t status = 99;
  std::string out;
};

// The file is written under the directory's path but opened by its bare name, which relies on
// TempDir being the working directory while it lives.
Read read_text(const std::string& text) {
  Read r;
  testing::ScopedRuntime rt;
  testing::TempDir dir;
  testing::write_file(dir / "reg.dat", text);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  EXPECT_EQ(fio::open(kUnit, "reg.dat", spec), fio::kOk);
  ReadRegulatorConfigFile(kUnit, kGainScheduleRows, r.s, kOut, r.status);
  fio::close(kUnit);
  fio::flush_all();
  r.out = rt->captured();
  return r;
}

TEST(RegulatorFile, FixtureWithCommentsAndRemarks) {
  const Read r = read_text(testing::read_file(testing::data_path("regulator.dat")));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_DOUBLE_EQ(r.s.gear_ratio, 97.0);
  EXPECT_DOUBLE_EQ(r.s.rated_speed, 122.9096);
  EXPECT_NEAR(r.s.region3_min_pitch, kRadiansPerDegreeD, 1e-15);
  EXPECT_DOUBLE_EQ(r.s.thresholds[3], 121.6805);
  EXPECT_DOUBLE_EQ(r.s.region2_constant, 0.002332287);
  EXPECT_EQ(r.s.Region3Mode, kConstantPower);  // quoted, not in column 1
  EXPECT_NEAR(r.s.max_pitch, 90 * kRadiansPerDegreeD, 1e-15);
  EXPECT_NEAR(r.s.max_pitch_rate, 8 * kRadiansPerDegreeD, 1e-15);
  EXPECT_DOUBLE_EQ(r.s.filter_time, 0.2);
  ASSERT_EQ(r.s.table.count, 3);
  EXPECT_NEAR(r.s.table.pitch[1], 10 * kRadiansPerDegreeD, 1e-15);
  EXPECT_DOUBLE_EQ(r.s.table.factor[2], 0.1);
  // Echo lines as laid out: label in 56 columns after 7 blanks, values F12.5 (Kp E12.5).
  EXPECT_EQ(r.out.find("\n\n     Control system for blade pitch and electrical torque\n     " +
                       std::string(52, '-') +
                       "\n\n       Gear box ratio  . . . . . . . . . . . . . . . . . . . :     "
                       "97.00000\n"),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("Minimum pitch to stay in region 3 [deg] . . . . . . . :      1.00000\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("Proportional gain at zero blade pitch angle . . . . . :  0.18827E-01\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n       Constant power in region 3\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n\n       Specified gain schedule table will be applied\n"
                       "       Number of points in GS table                :   3\n"
                       " GS table has been successfully written (given table)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("       Gain schedule table\n       blade pitch angle, Correction factor\n\n"
                       "               0.00      1.0000\n              10.00      0.5000\n"
                       "              90.00      0.1000\n"),
            std::string::npos)
      << r.out;
}

// The region-3 word has to match POWER exactly, in case and length; the other words tried here
// give constant torque without an error status.
TEST(RegulatorFile, RegionThreeTextAndDefaultTable) {
  for (const auto& [text, mode] : {std::pair<std::string, int32_t>{"POWER", kConstantPower},
                                   {"power", kConstantTorque},
                                   {"Power", kConstantTorque},
                                   {"TORQUE", kConstantTorque},
                                   {"POWERFUL", kConstantTorque}}) {
    RegulatorText t;
    t.l3 = text;
    const Read r = read_text(t.text());
    ASSERT_EQ(r.status, 0) << text;
    EXPECT_EQ(r.s.Region3Mode, mode) << text;
  }
  const Read d = read_text(RegulatorText().text());
  ASSERT_EQ(d.s.table.count, 6);
  // The built-in table holds 10 degrees as 0.174532, cut to six decimals, so the exact conversion
  // 0.1745329 would fail this comparison.
  EXPECT_DOUBLE_EQ(d.s.table.pitch[2], 0.174532);
  EXPECT_NE(d.out.find("\n               0.00      1.0000\n               5.00      0.5600\n"
                       "              10.00      0.3900\n              15.00      0.3000\n"
                       "              20.00      0.2400\n              90.00      0.0500\n"),
            std::string::npos)
      << d.out;
}

TEST(RegulatorFile, GainScheduleCountBoundaries) {
  // Takes the count text and the number of rows separately, so the two can disagree. Row i is a
  // pitch of i degrees with factor 1.
  auto table = [](const std::string& count, int32_t lines) {
    RegulatorText t;
    t.l6 = "0.0188 0.0081 T 0.2";
    t.table = count + "\n";
    for (int32_t i = 0; i < lines; ++i) t.table += std::to_string(i) + " 1\n";
    return read_text(t.text());
  };
  const Read six = table("6.4", 6);
  EXPECT_EQ(six.status, 0);
  EXPECT_EQ(six.s.table.count, 6);
  EXPECT_EQ(table("30", 30).status, 0);
  for (const char* bad : {"0", "31"}) {
    // 31 rows follow in both cases, so the refusal comes from the count's range and not from a
    // file that ends early.
    const Read r = table(bad, 31);
    EXPECT_EQ(r.status, -3) << bad;
    EXPECT_NE(r.out.find("Number of points in GS table                : " +
                         std::string(std::string(bad).size() == 1 ? "  " : " ") + bad +
                         "\n ***Error : Range value for GSNumber is [1 30]\n"
                         "     *** Error return from routine: ReadRegulatorConfigFile \n"),
              std::string::npos)
        << r.out;
  }
}

TEST(RegulatorFile, EarlyEndAndUnreadableItems) {
  RegulatorText early;
  early.l6 = "0.0188 0.0081 T 0.2";  // the count line is missing
  const Read e = read_text(early.text());
  // Running out of lines at the count gives -1, whereas a data line that cannot be read gives -3
  // below.
  EXPECT_EQ(e.status, -1);
  EXPECT_NE(e.out.find("\n     Unexpected end of file\n     Error retrurn from routine: Get_Input\n"
                       "     called by routine: ReadRegulatorConfigFile\n"),
            std::string::npos)
      << e.out;
  // A value too few, a word in place of a number, and a blank line. The unary plus makes each
  // lambda a function pointer, so the list has one element type.
  for (auto edit : {+[](RegulatorText& t) { t.l1 = "97 122.9 43.1"; },
                    +[](RegulatorText& t) { t.l4 = "47.4 fast"; },
                    +[](RegulatorText& t) { t.l5 = ""; }}) {
    RegulatorText t;
    edit(t);
    const Read r = read_text(t.text());
    EXPECT_EQ(r.status, -3) << r.out;
    EXPECT_NE(r.out.find("     *** Error return from routine: ReadRegulatorConfigFile \n"
                         "       Unexepected endof file encountered reading GSConfigFile\n"),
              std::string::npos);
  }
}

TEST(RegulatorFile, ApostropheOnlyInColumnOneMakesAComment) {
  RegulatorText t;
  t.l3 = "'POWER'\n TORQUE";  // the quoted text in column 1 is a comment line
  const Read r = read_text(t.text());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.s.Region3Mode, kConstantTorque);
}

// ---- Controller -------------------------------------------------------------------------------

struct Controller {
  testing::ScopedRuntime rt;
  testing::TempDir dir;
  int32_t status = 99;
  void set_up(const RegulatorText& t, double dt = 0.1, int32_t blades = 3,
              const std::string& name = "reg.dat") {
    testing::write_file(dir / name, t.text());
    INIT_VORK2_WITURBCNTRL(kUnit, dt, blades, FCStr(name), kOut, status);
  }
  TurbineControllerState& c() { return turbine_controller(); }
  std::string out() {
    fio::flush_all();
    return rt->captured();
  }
};

TEST(Controller, SpeedFilterAfterAStep) {
  Controller k;
  RegulatorText t;
  t.l6 = "0 0 D 0.5";
  k.set_up(t, 0.1);
  ASSERT_EQ(k.status, 0);
  // alpha = exp(-0.2) = 0.8187. From Wf = 0 a step to 2.0 gives 2 (1 - 0.8187) = 0.3625 after one
  // call and 2 (1 - 0.6703) = 0.6594 after two.
  const double alpha = std::exp(-0.1 / 0.5);
  EXPECT_DOUBLE_EQ(k.c().alpha, alpha);
  for (int32_t n = 1; n <= 5; ++n) {
    WT_PITCH_CONTROL(2.0, 0.1);
    EXPECT_NEAR(k.c().Wf, 2.0 * (1.0 - std::pow(alpha, n)), 1e-12) << n;
  }
  // tau <= dt: no filtering.
  Controller m;
  t.l6 = "0 0 D 0.1";
  m.set_up(t, 0.1);
  EXPECT_EQ(m.c().alpha, 0.0);
  WT_PITCH_CONTROL(1.5, 0.1);
  EXPECT_EQ(m.c().Wf, 1.5);
}

TEST(Controller, PitchRampsAndFollowsThePiLawWhenUnlimited) {
  {
    Controller k;
    RegulatorText t;
    t.l5 = "0 20 5";  // 5 deg/T
    t.l6 = "100 0 D 0.01";
    k.set_up(t, 0.1, 2);
    // The ramp gains 5 x 0.1 = 0.5 degrees per call and meets the 20 degree stop at n = 40, so the
    // last ten calls check that it stays there.
    for (int32_t n = 1; n <= 50; ++n) {
      WT_PITCH_CONTROL(10.0, 0.1);  // far above rated: the command saturates
      const double expected = std::min(n * 5 * kRadiansPerDegreeD * 0.1, 20 * kRadiansPerDegreeD);
      EXPECT_NEAR(k.c().command[0], expected, 1e-12) << n;
      EXPECT_EQ(k.c().command[1], k.c().command[0]);
      // The test plays the part of the blades: the commanded angle becomes the present pitch of
      // the next call.
      k.c().pitch = k.c().command;
    }
  }
  Controller k;
  RegulatorText t;
  t.l1 = "2 3 43.1 1.0";  // reference rotor speed 1.5
  // Limits this wide leave the PI law alone. The table below is flat at 1 and the filter time is
  // under dt, so neither changes the command.
  t.l5 = "0 9000 9000";
  t.l6 = "0.4 0.3 T 0.01";
  t.table = "2\n0 1\n90 1\n";
  k.set_up(t, 0.1);
  double integral = 0;
  for (int32_t n = 1; n <= 4; ++n) {
    const double e = 1.7 - 1.5;
    // The expected integral starts afresh while the pitch is still zero, as before the first call.
    // n = 1 gives 0.4 x 0.2 + 0.3 x 0.4 x 0.02 = 0.0824, n = 2 gives 0.0848.
    if (k.c().pitch[0] == 0.0) integral = 0;
    integral += e * 0.1;
    WT_PITCH_CONTROL(1.7, 0.1);
    EXPECT_NEAR(k.c().command[0], 0.4 * e + 0.3 * 0.4 * integral, 1e-12) << n;
    k.c().pitch = k.c().command;
  }
}

TEST(Controller, GainScheduleFactor) {
  // Command = GK Kp e with Ki = 0, no filter and no limits: GK from the default table.
  for (const auto& [th, gk] : {std::pair<double, double>{0.174532, 0.39},
                               {0.0, 1.0},
                               {-0.1, 1.0},
                               {1.6, 0.05},
                               {0.087266 / 2 + 0.0, 1.0 + (0.56 - 1.0) / 2}}) {
    Controller k;
    RegulatorText t;
    t.l1 = "1 1 43.1 1.0";
    t.l5 = "-9000 9000 9000";
    t.l6 = "2 0 D 0.01";
    k.set_up(t, 0.1);
    // The factor follows the present pitch, so it is set before the call; -0.1 and 1.6 rad lie
    // outside the table and take its end values.
    k.c().pitch[0] = th;
    WT_PITCH_CONTROL(2.0, 0.1);
    EXPECT_NEAR(k.c().command[0], std::max(0.0, gk * 2.0 * 1.0), 1e-9) << th;
  }
}

TEST(Controller, TorqueRegionsAndRateLimit) {
  Controller k;
  RegulatorText t;
  t.l1 = "10 100 50 5.0";
  t.l2 = "20 30 80 90 0.004";
  t.l4 = "1000 1000";
  k.set_up(t, 0.1);
  ASSERT_EQ(k.status, 0) << k.out();
  double torque = 0, speed = 0, power = 0;
  // Generator speed exactly S1: region 1 1/2 with zero demand; exactly S4: region 3 (TR).
  k.c().Wf = 2.0;
  // The rate limit works from the previous torque. It allows 1000 x 0.1 = 100 per call, more than
  // the largest demand here, 50.
  k.c().Tprev = 0;
  WT_TORQUE_CONTROL(0.1, 0.0, torque, speed, power);
  EXPECT_EQ(speed, 20.0);
  EXPECT_EQ(k.c().region, 1.5);
  EXPECT_NEAR(k.c().Tdem, 0.0, 1e-12);
  k.c().Wf = 9.0;
  WT_TORQUE_CONTROL(0.1, 0.0, torque, speed, power);
  EXPECT_EQ(k.c().region, 3.0);
  EXPECT_DOUBLE_EQ(k.c().Tdem, 50.0);
  // Torque continuous at S2, S3: K2 S^2 on the lines of regions 1 1/2 and 2 1/2.
  for (const auto& [wg, demand] : {std::pair<double, double>{30.0, 0.004 * 900},
                                   {80.0, 0.004 * 6400},
                                   {25.0, 0.004 * 900 / 2}}) {
    // The law takes the rotor speed, 30 / 10 = 3 for the first case: demand 3.6, shaft torque 36,
    // power 3 x 36 = 108. At 25, halfway up the line from S1 to S2, the demand is 1.8.
    k.c().Wf = wg / 10.0;
    k.c().Tprev = 0;
    WT_TORQUE_CONTROL(0.1, 0.0, torque, speed, power);
    EXPECT_NEAR(k.c().Tdem, demand, 1e-9) << wg;
    EXPECT_NEAR(torque, 10.0 * demand, 1e-9);
    EXPECT_NEAR(power, k.c().Wf * torque, 1e-9);
  }
  // A pitch above th3 takes the region-3 law at any speed.
  k.c().Wf = 1.0;
  WT_TORQUE_CONTROL(0.1, 6.0 * kRadiansPerDegreeD, torque, speed, power);
  EXPECT_EQ(k.c().region, 3.0);

  // From Tprev = 0 the low-speed-shaft torque rises by G Rmax dt per step.
  Controller r;
  t.l4 = "1000 2";
  r.set_up(t, 0.1);
  // Generator speed 95 is past S4, so the demand is 50 and the limit of 2 x 0.1 = 0.2 per call,
  // 2.0 on the rotor shaft, holds for all five calls.
  r.c().Wf = 9.5;
  for (int32_t n = 1; n <= 5; ++n) {
    WT_TORQUE_CONTROL(0.1, 0.0, torque, speed, power);
    EXPECT_NEAR(torque, n * 10.0 * 2.0 * 0.1, 1e-12) << n;
  }
}

TEST(Controller, ConstantPowerFallsWithSpeed) {
  Controller k;
  RegulatorText t;
  t.l1 = "10 100 50 5.0";
  t.l2 = "20 30 80 90 0.004";
  t.l3 = "POWER";
  t.l4 = "1000 1000000";
  k.set_up(t, 0.1);
  double torque = 0, speed = 0, power = 0;
  // Generator speed 125 against a rated 100: torque drops from 50 to 40, which keeps torque times
  // speed at 5000.
  k.c().Wf = 12.5;
  WT_TORQUE_CONTROL(0.1, 0.0, torque, speed, power);
  EXPECT_DOUBLE_EQ(k.c().Tdem, 50.0 * 100.0 / 125.0);
}

TEST(Controller, RefusedSettingsAndFiles) {
  for (auto edit : {+[](RegulatorText& t) { t.l1 = "0 100 50 5.0"; },
                    +[](RegulatorText& t) { t.l2 = "20 20 80 90 0.004"; },
                    +[](RegulatorText& t) { t.l2 = "20 30 80 80 0.004"; }}) {
    Controller k;
    RegulatorText t;
    edit(t);
    k.set_up(t);
    EXPECT_EQ(k.status, -1);
    EXPECT_NE(k.out().find("** ERROR ** in routine: INIT_VORK2_WITURBCNTRL"), std::string::npos);
  }
  // The whole name is used, and a missing file is named.
  Controller k;
  const std::string long_name = std::string(60, 'r') + ".dat";
  k.set_up(RegulatorText(), 0.1, 3, long_name);
  EXPECT_EQ(k.status, 0) << k.out();
  Controller m;
  INIT_VORK2_WITURBCNTRL(kUnit, 0.1, 3, FCStr("missing-regulator.dat"), kOut, m.status);
  EXPECT_EQ(m.status, -1);
  EXPECT_NE(m.out().find("missing-regulator.dat"), std::string::npos);
  // The reader's status is passed on.
  Controller e;
  RegulatorText t;
  // T without a table: the reader ends with -1 at the missing count.
  t.l6 = "0.1 0.1 T 0.2";
  e.set_up(t);
  EXPECT_EQ(e.status, -1);
}

}  // namespace
}  // namespace vork
