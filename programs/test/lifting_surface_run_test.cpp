// A lifting surface that no thruster drives, run as a user runs it: a 15 x 2 m skeg at the
// stern of the moored barge of examples/moored-barge, in its positioning group after the
// mooring, in a uniform current of 2.57 m/s. Its table gives the force per squared speed; the test builds it
// from lift and drag coefficients over the angle of attack (0.5 rho C A per row) and holds the
// programs' forces against 0.5 rho CL A V**2 across the flow and 0.5 rho CD A V**2 along it:
// the static program's printed force sum and the time-domain program's stored positioning
// force, read back from the time series file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979;
constexpr double kRho = 1.025;                 // [t/m3], the system's water density
constexpr double kXdim = 15.0, kZdim = 2.0;    // [m]
constexpr double kArea = kXdim * kZdim;        // [m2]
constexpr double kSpeed = 2.57;                // [m/s], the current at every level
constexpr double kCurrentDirection = 30.0;     // [deg], towards, from global x

// Response kinds read here and their codes.
constexpr int32_t kPositioningKind = 20;     // 1-6 total; 10 e + 1 .. 3 element e's force
constexpr int32_t kGlobalPositionKind = 29;  // 1-3 [m], 4-6 [rad]
constexpr int32_t kLocalVelocityKind = 32;   // 1-3 [m/s], 4-6 [rad/s], body axes
constexpr int32_t kLines = 4;                // the barge's catenary lines

// Lift and drag coefficients of the skeg at the angles of attack 0, 30, .., 180 deg; the other
// side mirrored (the lift changes sign).
struct Row {
  double angle, cl, cd;
};
constexpr Row kRows[] = {{0, 0.0, 0.05},  {30, 0.9, 0.25},   {60, 0.7, 0.9},  {90, 0.0, 1.2},
                         {120, -0.7, 0.9}, {150, -0.9, 0.25}, {180, 0.0, 0.05}};

// The table's force per squared speed along the surface's x and y axes at one row: the drag
// along the flow (cos a, sin a), the lift across it (-sin a, cos a).
void row_coefficients(const Row& r, double& c1, double& c2) {
  const double q = 0.5 * kRho * kArea, a = r.angle * kPi / 180.0;
  c1 = q * (r.cd * std::cos(a) - r.cl * std::sin(a));
  c2 = q * (r.cd * std::sin(a) + r.cl * std::cos(a));
}

// The LIFT AND DRAG sub-group of a skeg at `at` (body axes [m]): its axes those of the body, no
// turn, the current and the body's motion at full weight, no thruster; one side of the table,
// linear interpolation.
std::string skeg_group(const double* at) {
  std::ostringstream s;
  s.precision(9);
  s << "LIFT AND DRAG\nSkeg\n"
    << at[0] << ' ' << at[1] << ' ' << at[2] << "\n0.0 0.0 1.0 1.0 0.0 0.0\n"
    << kXdim << ' ' << kZdim << " 0.0\n30.0 1.0 0\n0 1.0 1.0 0.0\n7 1 1 0.0\n";
  for (const Row& r : kRows) {
    double c1 = 0, c2 = 0;
    row_coefficients(r, c1, c2);
    s << r.angle << ' ' << c1 << ' ' << c2 << " 0.0\n";
  }
  return s.str();
}

// The table as the programs hold it after mirroring: the rows over [0, 360] deg.
struct Table {
  std::vector<double> angle, c1, c2;  // [rad], [kN s2/m2]
};
Table mirrored_table() {
  Table t;
  for (const Row& r : kRows) {
    double c1 = 0, c2 = 0;
    row_coefficients(r, c1, c2);
    t.angle.push_back(r.angle * kPi / 180.0);
    t.c1.push_back(c1);
    t.c2.push_back(c2);
  }
  for (int k = static_cast<int>(std::size(kRows)) - 2; k >= 0; --k) {
    t.angle.push_back(2.0 * kPi - t.angle[static_cast<size_t>(k)]);
    t.c1.push_back(t.c1[static_cast<size_t>(k)]);
    t.c2.push_back(-t.c2[static_cast<size_t>(k)]);
  }
  return t;
}

// The skeg's force (Fx, Fy, body axes [kN]) in the water velocity (wx, wy) relative to it,
// the coefficients interpolated linearly in the angle of attack.
void table_force(const Table& t, double wx, double wy, double& fx, double& fy) {
  double a = std::atan2(wy, wx);
  if (a < 0.0) a += 2.0 * kPi;
  size_t k = 0;
  while (k + 2 < t.angle.size() && a > t.angle[k + 1]) ++k;
  const double f = (a - t.angle[k]) / (t.angle[k + 1] - t.angle[k]);
  const double s2 = wx * wx + wy * wy;
  fx = s2 * (t.c1[k] + f * (t.c1[k + 1] - t.c1[k]));
  fy = s2 * (t.c2[k] + f * (t.c2[k + 1] - t.c2[k]));
}

// A system of the examples with a skeg on one of its bodies, in a uniform current.
struct Ship {
  const char* name;
  const char* example;
  const char* file;
  const char* sysid;
  const char* current;        // the lines of the example's current levels
  const char* after_surface;  // the card the skeg's sub-group goes before
  int body;                   // the body's place in the print
  double skeg[3];             // [m], body axes
};
// The moored barge, the skeg in its positioning group after the mooring (the group, the last of
// the barge, ends at the environment); the gangway example's vessel on DP without lines (its
// positioning group ends at the couplings), the skeg after its thrusters, beside the barge.
constexpr Ship kBarge = {"moored barge", "moored-barge", "sys-DEMO.dat", "DEMO", "0.8 30.0 0.0\n0.2 30.0 -150.0\n",
                         "ENVI DATA SPEC\n", 1, {-48.0, 0.0, -5.0}};
constexpr Ship kVessel = {"DP vessel of the gangway", "gangway", "sys-GANGWAY.dat", "GANGWAY",
                          "0.5 30.0 0.0\n0.2 30.0 -150.0\n", "COUP DATA\nGANGWAY\n", 2,
                          {-22.0, 0.0, -2.5}};

// The system of `ship` in the uniform current (no waves' or wind's effect on the skeg), with
// the skeg when `skeg`.
std::string ship_system(const Ship& ship, bool skeg) {
  std::string sys = read_file(example_file(ship.file, ship.example));
  const std::string current = ship.current;
  const std::size_t at = sys.find(current);
  EXPECT_NE(at, std::string::npos) << ship.name;
  if (at == std::string::npos) return sys;
  std::ostringstream uniform;
  uniform << kSpeed << ' ' << kCurrentDirection << " 0.0\n"
          << kSpeed << ' ' << kCurrentDirection << " -150.0\n";
  sys.replace(at, current.size(), uniform.str());
  if (skeg) {
    const std::size_t end = sys.find(ship.after_surface);
    EXPECT_NE(end, std::string::npos) << ship.name;
    if (end != std::string::npos) sys.insert(end, skeg_group(ship.skeg));
  }
  return sys;
}

// The printed static force sum's row `label` of the body table of the `body`-th body: FX .. MZ.
std::vector<double> printed_row(const std::string& print, const std::string& label, int body) {
  std::vector<double> v;
  const std::string key = "\n     " + label;
  std::size_t at = print.find(key);
  for (int b = 1; b < body && at != std::string::npos; ++b) at = print.find(key, at + 1);
  if (at == std::string::npos) return v;
  std::istringstream in(print.substr(at + key.size(), print.find('\n', at + 1) - at - key.size()));
  for (double x = 0; in >> x;) v.push_back(x);
  return v;
}

std::string run_static(const Ship& ship, bool skeg, const std::string& commands, int& status) {
  const ProgramResult k = StaticBatch{.system = ship_system(ship, skeg),
                                      .commands = "READ_SYS\n" + commands + "STA_EXIT\n",
                                      .sysid = ship.sysid}
                              .run(VORK_KEPLAN);
  status = k.status;
  const std::string print = read_file(std::string("prs-") + ship.sysid + ".lis");
  EXPECT_EQ(k.status, 0) << ship.name << k.output << print;
  return print;
}

// At the stored position (heading 0, at rest) the flow meets the skeg at the current's 30
// degrees: the printed positioning force of its body grows by the skeg's drag along the current
// and its lift across it, and its yaw moment by the skeg's arm.
TEST(LiftingSurfaceRun, TheStaticSumTakesTheSkegsLiftAndDrag) {
  for (const Ship* ship : {&kBarge, &kVessel}) {
    TempDir dir;
    int status = 0;
    const std::vector<double> without =
        printed_row(run_static(*ship, false, "PRINT_RES\n", status), "Pos. elem.", ship->body);
    ASSERT_EQ(status, 0);
    const std::string print = run_static(*ship, true, "PRINT_RES\n", status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(print.find("== LIFT AND DRAG FORCE =="), std::string::npos);
    const std::vector<double> with = printed_row(print, "Pos. elem.", ship->body);
    ASSERT_EQ(without.size(), 6u) << ship->name << print;
    ASSERT_EQ(with.size(), 6u) << ship->name << print;
    const double a = kCurrentDirection * kPi / 180.0, v2 = kSpeed * kSpeed;
    const Row& row = kRows[1];
    ASSERT_EQ(row.angle, kCurrentDirection);
    const double drag = 0.5 * kRho * row.cd * kArea * v2, lift = 0.5 * kRho * row.cl * kArea * v2;
    const double fx = drag * std::cos(a) - lift * std::sin(a);
    const double fy = drag * std::sin(a) + lift * std::cos(a);
    const double dfx = with[0] - without[0], dfy = with[1] - without[1];
    // Printed to four digits (E11.3 of sums up to 1000 kN): within 1 kN.
    EXPECT_NEAR(dfx, fx, 1.0) << ship->name << print;
    EXPECT_NEAR(dfy, fy, 1.0) << ship->name << print;
    // Along the flow the drag, across it the lift.
    EXPECT_NEAR(dfx * std::cos(a) + dfy * std::sin(a), drag, 1.0) << ship->name;
    EXPECT_NEAR(-dfx * std::sin(a) + dfy * std::cos(a), lift, 1.0) << ship->name;
    const double mz = ship->skeg[0] * fy - ship->skeg[1] * fx;
    EXPECT_NEAR(with[5] - without[5], mz, 0.01 * std::fabs(mz)) << ship->name;
  }
}

// In the time domain the skeg meets the current relative to the moving barge: at every step
// its force, the stored positioning total less the stored force of each line, is the table's
// at the relative flow of that step (the barge's stored heading and velocities).
TEST(LiftingSurfaceRun, TheTimeDomainStoresTheSkegsForceOnTheRelativeFlow) {
  TempDir dir;
  int status = 0;
  const double* skeg = kBarge.skeg;
  run_static(kBarge, true, "CALC_EQ 150.0 0.01 0.01 1.0 20000 1\nWRITE_INI\n", status);
  ASSERT_EQ(status, 0);
  const std::string runpar =
      "wave_method = 1\nwind_method = 2\nwind_time_series_method = 1\nrandom_seed_wind = 1\n"
      "wind_force = 1\npower_of_2_fft = 9\ntime_step = 0.5\n"
      "number_of_subdivisions = 1\nhydrosystemfiltermethod = 3\n"
      "store_total_positioning_forces = 1\nstore_positioning_element_force_components = 1\n"
      "store_local_velocity = 1\n";
  const ProgramResult r = UnattendedRun{.runpar = runpar, .sysid = "DEMO"}.run(VORK_RUVOTA);
  ASSERT_EQ(r.status, 0) << r.output << read_file("prd-DEMO-A1.lis");
  const std::string pre = "pre-DEMO-A1.qob";
  std::vector<int32_t> codes = {1, 2};
  for (int32_t e = 1; e <= kLines; ++e) codes.insert(codes.end(), {10 * e + 1, 10 * e + 2});
  const std::vector<StoredSeries> posi = stored_channels(pre, kPositioningKind, 1, codes);
  const std::vector<StoredSeries> vel =
      stored_channels(pre, kLocalVelocityKind, 1, {1, 2, 3, 4, 5, 6});
  const StoredSeries yaw = stored_channel(pre, kGlobalPositionKind, 1, 6);
  const size_t n = yaw.values.size();
  ASSERT_GT(n, 100u);
  for (const StoredSeries& s : posi) ASSERT_EQ(s.values.size(), n);
  for (const StoredSeries& s : vel) ASSERT_EQ(s.values.size(), n);
  const Table t = mirrored_table();
  double worst = 0.0, smallest = 1e30;
  for (size_t i = 0; i < n; ++i) {
    double sx = posi[0].values[i], sy = posi[1].values[i];
    for (int32_t e = 0; e < kLines; ++e) {
      sx -= posi[2 + 2 * e].values[i];
      sy -= posi[3 + 2 * e].values[i];
    }
    // The water's velocity relative to the skeg, body axes: the current turned by the heading
    // less the barge's velocity at the skeg.
    const double psi = yaw.values[i];
    const double u = vel[0].values[i], v = vel[1].values[i];
    const double p = vel[3].values[i], q = vel[4].values[i], w = vel[5].values[i];
    const double cx = kSpeed * std::cos(kCurrentDirection * kPi / 180.0 - psi);
    const double cy = kSpeed * std::sin(kCurrentDirection * kPi / 180.0 - psi);
    const double wx = cx - (u + q * skeg[2] - w * skeg[1]);
    const double wy = cy - (v + w * skeg[0] - p * skeg[2]);
    double fx = 0, fy = 0;
    table_force(t, wx, wy, fx, fy);
    worst = std::max(worst, std::hypot(sx - fx, sy - fy) / std::hypot(fx, fy));
    smallest = std::min(smallest, std::hypot(fx, fy));
  }
  // Single-precision sums of line forces near 400 kN and the roll and pitch left out of the
  // turning of the current: within 0.1 % of the skeg's force at every step.
  EXPECT_LT(worst, 1e-3);
  EXPECT_GT(smallest, 50.0);
}

// A skeg whose table has no rows would give no force: the static program refuses the system
// with the surface, its group and its line. With one row given it reads it.
TEST(LiftingSurfaceRun, ASurfaceWithoutTableRowsIsRefusedWithItsLine) {
  TempDir dir;
  std::string sys = ship_system(kBarge, true);
  const std::string size = "\n7 1 1 0.0\n";
  const std::size_t at = sys.find(size);
  ASSERT_NE(at, std::string::npos);
  const std::size_t line = 2 + static_cast<std::size_t>(std::count(sys.begin(),
                                                                    sys.begin() + static_cast<long>(at), '\n'));
  const std::size_t rows_from = at + size.size();
  std::size_t rows_to = rows_from;
  for (size_t k = 0; k < std::size(kRows); ++k) rows_to = sys.find('\n', rows_to) + 1;
  sys.replace(at, rows_to - at, "\n0 1 1 0.0\n");
  const ProgramResult k = StaticBatch{.system = sys, .commands = "READ_SYS\nSTA_EXIT\n",
                                      .sysid = "DEMO"}
                              .run(VORK_KEPLAN);
  const std::string print = read_file("prs-DEMO.lis");
  EXPECT_NE(k.status, 0) << k.output << print;
  EXPECT_NE(print.find("*** ERROR, LIFT AND DRAG Skeg: NO ROWS IN THE COEFFICIENT TABLE (NDIR   0)"),
            std::string::npos)
      << print;
  EXPECT_NE(print.find("LINE " + std::to_string(line) + " OF FILE"), std::string::npos) << print;
  EXPECT_NE(print.find("IN DATA GROUP LIFT AND DRAG"), std::string::npos) << print;
}

// A surface whose card it cannot act on is refused by the static program with the surface's
// name and the card's line: an axis card with no z axis, with its xz-plane vector along z or
// zero; a surface of no area; an associated thruster that is not a number of the body or not
// one of a type that drives a slipstream (6 or 7; the vessel's are of type 1).
TEST(LiftingSurfaceRun, ACardTheSurfaceCannotActOnIsRefusedWithItsLine) {
  struct Case {
    const Ship* ship;
    const char* card;  // the skeg's card as the group writes it
    const char* given;
    std::vector<std::string> says;
  };
  const char* const axes = "\n0.0 0.0 1.0 1.0 0.0 0.0\n";
  const char* const dims = "\n15 2 0.0\n";
  const char* const ithr = "\n0 1.0 1.0 0.0\n";
  const Case cases[] = {
      {&kBarge, axes, "\n0 0 0 1 0 0\n", {"*** ERROR, LIFT AND DRAG Skeg: ITS Z AXIS IS ZERO"}},
      {&kBarge, axes, "\n0 0 1 0 0 1\n",
       {"*** ERROR, LIFT AND DRAG Skeg: ITS VECTOR IN THE XZ PLANE IS ZERO OR ALONG ITS Z AXIS"}},
      {&kBarge, axes, "\n0 0 1 0 0 0\n",
       {"*** ERROR, LIFT AND DRAG Skeg: ITS VECTOR IN THE XZ PLANE IS ZERO OR ALONG ITS Z AXIS"}},
      {&kBarge, dims, "\n15 0 0.0\n", {"*** ERROR, LIFT AND DRAG Skeg: ITS DIMENSIONS XDIM"}},
      {&kBarge, dims, "\n0 2 0.0\n", {"(A SURFACE OF NO AREA)"}},
      {&kBarge, ithr, "\n-1 1.0 1.0 0.0\n",
       {"*** ERROR, LIFT AND DRAG Skeg: ITHR  -1 IS NOT VALID"}},
      {&kBarge, ithr, "\n9 1.0 1.0 0.0\n",
       {"     Lifting surface Skeg", "refers to thruster  9", "     Body has  0 thrusters"}},
      {&kVessel, ithr, "\n1 1.0 1.0 0.0\n",
       {"     Lifting surface Skeg", "refers to thruster  1",
        "     Thruster type = 1. Must be 6 or 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ship->name) + ": " + c.given);
    TempDir dir;
    std::string sys = ship_system(*c.ship, true);
    const std::size_t skeg = sys.find("LIFT AND DRAG\nSkeg\n");
    ASSERT_NE(skeg, std::string::npos);
    const std::size_t at = sys.find(c.card, skeg);
    ASSERT_NE(at, std::string::npos) << c.card;
    sys.replace(at, std::string(c.card).size(), c.given);
    const long line = 2 + std::count(sys.begin(), sys.begin() + static_cast<long>(at), '\n');
    const ProgramResult k = StaticBatch{.system = sys, .commands = "READ_SYS\nSTA_EXIT\n",
                                        .sysid = c.ship->sysid}
                                .run(VORK_KEPLAN);
    const std::string print = read_file(std::string("prs-") + c.ship->sysid + ".lis");
    EXPECT_NE(k.status, 0) << k.output << print;
    for (const std::string& part : c.says)
      EXPECT_NE(print.find(part), std::string::npos) << part << "\n" << print;
    const std::string where = "LINE " + std::to_string(line) + " OF FILE sys-" + c.ship->sysid +
                              ".dat, IN DATA GROUP LIFT AND DRAG";
    EXPECT_NE(print.find(where), std::string::npos) << where << "\n" << print;
  }
}

}  // namespace
}  // namespace vork
