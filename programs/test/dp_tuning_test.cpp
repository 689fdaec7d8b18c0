// The worked example of docs/dp.md, run as a user runs it: the DP barge of examples/moored-barge
// without its mooring, in calm water, released from an offset in surge, sway or yaw. The page's
// table of natural periods and damping ratios is read from the page and held to its formulas
// (computed here from the barge's mass, added mass, hull damping and gains), and the
// time-domain program's stored position is held to the free decay of a mass-spring-damper of
// the page's period and damping ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kGlobalPositionKind = 29;  // x, y [m], ..., yaw [deg]
constexpr double kPi = 3.14159265358979;

// One axis of the worked example: the mass and added mass (or inertia) about the held point
// [t, t m2], the position and velocity gains [kN/m, kNs/m; kNm/rad, kNms/rad], the hull's own
// linear damping of the system file's LINE DAMP [kNs/m, kNms/rad] and the release [m, deg].
struct Axis {
  const char* name;
  int32_t code;  // component of the stored position
  double mass, kp, kv, hull;
  double x, y, yaw;
};
// The barge of sys-DPBARGE.dat: 12 300 t, a11 615 t, a22 2 576 t, Izz 8.3148E6 t m2,
// a66 2.15E6 t m2; the gains of its PID CONT DATA.
const Axis kAxes[] = {
    {"surge", 1, 12300.0 + 615.0, 100.0, 2000.0, 64.575, 2.0, 0.0, 0.0},
    {"sway", 2, 12300.0 + 2576.0, 100.0, 2000.0, 74.38, 0.0, 2.0, 0.0},
    {"yaw", 6, 8.3148e6 + 2.15e6, 1.0e5, 2.0e6, 5.2324e4, 0.0, 0.0, 2.0},
};

// The row of the axis in the page's table of the worked example: its cells after the name.
std::vector<std::string> page_row(const std::string& page, const std::string& axis) {
  const std::size_t at = page.find("\n| " + axis + " |");
  if (at == std::string::npos) return {};
  std::istringstream in(page.substr(at + 1, page.find('\n', at + 1) - at - 1));
  std::vector<std::string> cells;
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
  // "", " surge ", the mass, Kp, Kv, the period, the two damping ratios.
  return cells.size() >= 8 ? std::vector<std::string>(cells.begin() + 2, cells.end())
                           : std::vector<std::string>{};
}

double number(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }

// The free decay from x0 at rest of x'' + 2 zeta w x' + w^2 x = 0.
double free_decay(double t, double x0, double period, double zeta) {
  const double w = 2 * kPi / period;
  if (zeta < 1.0) {
    const double wd = w * std::sqrt(1 - zeta * zeta);
    return x0 * std::exp(-zeta * w * t) * (std::cos(wd * t) + zeta * w / wd * std::sin(wd * t));
  }
  if (zeta == 1.0) return x0 * std::exp(-w * t) * (1 + w * t);
  const double r = w * std::sqrt(zeta * zeta - 1), a = -zeta * w + r, b = -zeta * w - r;
  return x0 * (b * std::exp(a * t) - a * std::exp(b * t)) / (b - a);
}

// The DP barge without its lines or its environment, released at (x, y, yaw). Its thrusters
// are made quick (full thrust in half a second, a turning speed of 1000 deg/s, no dead band):
// the formulas leave the thrusters' own dynamics out, and an azimuth thruster of the example
// turns half a turn in 18 s whenever the demand changes sign. Its wave filter is set to no
// strength (ETAWF 0): calm water has nothing for it to take out, and at full strength it
// delays the slow motion by some 2.7 s, which the page describes apart.
std::string released_barge(const Axis& a) {
  std::string sys = read_file(example_file("sys-DPBARGE.dat"));
  const std::size_t cate = sys.find("CATE SYST DATA\n"), dp = sys.find("DYNA POSI SYST\n");
  EXPECT_NE(cate, std::string::npos);
  EXPECT_NE(dp, std::string::npos);
  sys.erase(cate, dp - cate);
  sys.erase(sys.find("ENVI DATA SPEC\n"));
  sys += "END\n";
  const std::string loca = "BODY LOCA DATA\n";
  const std::size_t at = sys.find(loca);
  const std::size_t from = sys.find('\n', at + loca.size()) + 1;  // past the comment
  std::ostringstream pos;
  pos << a.x << " " << a.y << " 0.0 0.0 0.0 " << a.yaw;
  sys.replace(from, sys.find('\n', from) - from, pos.str());
  const std::string slow = "\n10.0 0.01 1.0 10.0\n", quick = "\n0.5 0.0 0.0 1000.0\n";
  int quickened = 0;
  for (std::size_t p = 0; (p = sys.find(slow, p)) != std::string::npos; ++quickened)
    sys.replace(p, slow.size(), quick);
  EXPECT_EQ(quickened, 4);
  const std::string filter = "\n10.0 1.0 2.5 2.5 2.5\n";
  const std::size_t f = sys.find(filter);
  EXPECT_NE(f, std::string::npos);
  if (f != std::string::npos) sys.replace(f, filter.size(), "\n10.0 0.0 2.5 2.5 2.5\n");
  return sys;
}

constexpr const char* kRunpar =
    "wave_method = 1\n"
    "wind_method = 1\n"
    "power_of_2_fft = 11\n"
    "time_step = 0.1\n"
    "number_of_subdivisions = 1\n"
    "hydrosystemfiltermethod = 3\n"
    "store_sum_thruster_forces = 1\n"
    "store_global_total_position = 1\n";

TEST(DpTuning, TheWorkedExampleHasThePagesPeriodAndDamping) {
  const std::string page = read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "dp.md");
  ASSERT_FALSE(page.empty());
  for (const Axis& a : kAxes) {
    SCOPED_TRACE(a.name);
    // The page's figures are those of its formulas: Tn = 2 pi sqrt((m + a) / Kp) and
    // zeta = (Kv + B) / (2 sqrt(Kp (m + a))), of the controller alone (B = 0) and with the hull.
    const std::vector<std::string> row = page_row(page, a.name);
    ASSERT_EQ(row.size(), 6u) << "no row of " << a.name << " in docs/dp.md";
    const double period = 2 * kPi * std::sqrt(a.mass / a.kp);
    const double zeta = a.kv / (2 * std::sqrt(a.kp * a.mass));
    const double zeta_hull = (a.kv + a.hull) / (2 * std::sqrt(a.kp * a.mass));
    EXPECT_NEAR(number(row[0]), a.mass, 0.001 * a.mass) << row[0];
    EXPECT_NEAR(number(row[1]), a.kp, 0.001 * a.kp) << row[1];
    EXPECT_NEAR(number(row[2]), a.kv, 0.001 * a.kv) << row[2];
    const double page_period = number(row[3]), page_zeta = number(row[4]),
                 page_zeta_hull = number(row[5]);
    EXPECT_NEAR(page_period, period, 0.05) << row[3];
    EXPECT_NEAR(page_zeta, zeta, 0.005) << row[4];
    EXPECT_NEAR(page_zeta_hull, zeta_hull, 0.005) << row[5];

    TempDir dir;
    const ProgramResult k =
        StaticBatch{.system = released_barge(a), .sysid = "DPBARGE"}.run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output << read_file("prs-DPBARGE.lis");
    const ProgramResult r = UnattendedRun{.runpar = kRunpar, .sysid = "DPBARGE"}.run(VORK_RUVOTA);
    const std::string print = read_file("prd-DPBARGE-A1.lis");
    ASSERT_EQ(r.status, 0) << r.output << print.substr(print.size() > 6000 ? print.size() - 6000 : 0);
    const StoredSeries s = stored_channel("pre-DPBARGE-A1.qob", kGlobalPositionKind, 1, a.code);
    const std::size_t n = static_cast<std::size_t>(200.0 / s.dt + 0.5);  // 200 s
    ASSERT_GE(s.values.size(), n);
    std::vector<float> x(s.values.begin(), s.values.begin() + static_cast<long>(n));
    ASSERT_GT(std::fabs(x[0]), a.code == 6 ? 1.9 * kPi / 180 : 1.9);
    // The stored decay follows the page's: within 3 % of the release over 200 s (a period
    // 10 % off, or a damping ratio 0.1 off, departs by 4 to 6 %). What is left is the observer's
    // lag and the hull's forces besides its linear damping.
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double d = std::fabs(
          x[i] - free_decay(static_cast<double>(i) * s.dt, x[0], page_period, page_zeta_hull));
      if (d > worst) worst = d, at = i;
    }
    EXPECT_LT(worst, 0.03 * std::fabs(x[0])) << "at " << at * s.dt << " s";
  }
}

}  // namespace
}  // namespace vork
