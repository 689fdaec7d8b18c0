// The worked examples of docs/dp.md, run as a user runs them: the DP barge of
// examples/moored-barge and the DP vessel of examples/gangway, each alone (without lines, other
// bodies or couplings) in calm water, released from an offset in surge, sway or yaw. Each
// page's table of natural periods and damping ratios is read from the page and held to its
// formulas (computed here from the vessel's mass, added mass, hull damping and gains), and the
// time-domain program's stored position is held to the free decay of a mass-spring-damper of
// the page's period and damping ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "frame/test/manual_pages.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kGlobalPositionKind = 29;  // x, y [m], ..., yaw [rad]
constexpr double kPi = 3.14159265358979;

// One axis of a worked example: the mass and added mass (or inertia) about the held point
// [t, t m2], the position and velocity gains [kN/m, kNs/m; kNm/rad, kNms/rad], the hull's own
// linear damping of the system file's LINE DAMP [kNs/m, kNms/rad], the release [m, deg] and
// the part of the release within which the page holds the released decay to its table's.
struct Axis {
  const char* name;
  int32_t code;  // component of the stored position
  double mass, kp, kv, hull;
  double x, y, yaw;
  double held;
};

// A card of the example's file and what the release puts in its place, `count` times.
struct Edit {
  std::string from, to;
  int count;
};

// A DP vessel of a bundled example, taken alone: the body `body` of examples/<example>/<file>
// with the file's opening cards, without its lines, the other bodies, the couplings and the
// environment, its DP set point at (x0, y0) [m]. Its worked example is the table under `heading`
// of docs/dp.md.
struct DpVessel {
  const char* heading;
  const char* example;
  const char* file;
  const char* body;
  const char* sysid;
  double x0, y0;
  std::vector<Edit> edits;
  std::vector<Axis> axes;
};

// Both releases make the thrusters quick and take the wave filter's strength away: the formulas
// leave the thrusters' own dynamics out (an azimuth thruster of the barge turns half a turn in
// 18 s whenever the demand changes sign; the vessel's dead band of 5 kN a propeller leaves its
// thrust in steps of 0.25 m of surge offset), and calm water has nothing for the filter to take
// out while at full strength it delays the slow motion, which the page describes apart. The
// vessel's integral action is taken out too: the formulas are of the loop without it. The edits
// are numbered from 0 in their order for the page's figures below.
const DpVessel kVessels[] = {
    // The barge of sys-DPBARGE.dat: 12 300 t, a11 615 t, a22 2 576 t, Izz 8.3148E6 t m2,
    // a66 2.15E6 t m2; the gains of its PID CONT DATA. Four azimuth thrusters: full thrust in
    // half a second, a turning speed of 1000 deg/s, no dead band.
    {"### Worked example: the DP barge",
     "moored-barge",
     "sys-DPBARGE.dat",
     "BARGE",
     "DPBARGE",
     0.0,
     0.0,
     {{"\n10.0 0.01 1.0 10.0\n", "\n0.5 0.0 0.0 1000.0\n", 4},
      {"\n10.0 1.0 2.5 2.5 2.5\n", "\n10.0 0.0 2.5 2.5 2.5\n", 1}},
     {{"surge", 1, 12300.0 + 615.0, 100.0, 2000.0, 64.575, 2.0, 0.0, 0.0, 0.03},
      {"sway", 2, 12300.0 + 2576.0, 100.0, 2000.0, 74.38, 0.0, 2.0, 0.0, 0.03},
      {"yaw", 6, 8.3148e6 + 2.15e6, 1.0e5, 2.0e6, 5.2324e4, 0.0, 0.0, 2.0, 0.03}}},
    // The vessel of the gangway example, its set point 44 m to the barge's port side: 1 537.5 t,
    // a11 76.875 t, a22 322 t, Izz 2.5984E5 t m2, a66 6.7188E4 t m2; the gains of its PID CONT
    // DATA. Four fixed reversible thrusters: full thrust in half a second, no dead band.
    {"### Worked example: the gangway's DP vessel",
     "gangway",
     "sys-GANGWAY.dat",
     "VESSEL",
     "VESSEL",
     0.0,
     44.0,
     {{"\n5.0 0.01\n", "\n0.5 0.0\n", 4},
      {"\n7.0 1.0 2.5 2.5 2.5\n", "\n7.0 0.0 2.5 2.5 2.5\n", 1},
      {"\n0.4 0.4 200.0\n", "\n0.0 0.0 0.0\n", 1}},
     {{"surge", 1, 1537.5 + 76.875, 40.0, 400.0, 11.415, 2.0, 0.0, 0.0, 0.03},
      {"sway", 2, 1537.5 + 322.0, 40.0, 400.0, 13.149, 0.0, 2.0, 0.0, 0.03},
      {"yaw", 6, 2.5984e5 + 6.7188e4, 2.0e4, 2.0e5, 2312.4, 0.0, 0.0, 2.0, 0.05}}},
};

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

// The vessel alone released at (x, y, yaw) from its set point, with the edits of its case but
// those numbered in `kept` (from 0), then the edits `more`.
std::string released(const DpVessel& v, const Axis& a, const std::vector<std::size_t>& kept = {},
                     const std::vector<Edit>& more = {}) {
  const std::string file = read_file(example_file(v.file, v.example));
  const std::string spec = "BODY DATA SPEC\n";
  const std::size_t first = file.find(spec), from = file.find(spec + v.body + "\n");
  EXPECT_NE(from, std::string::npos) << v.body;
  if (first == std::string::npos || from == std::string::npos) return {};
  std::size_t to = file.size();
  for (const char* next : {"\nBODY DATA SPEC\n", "\nCOUP DATA\n", "\nENVI DATA SPEC\n", "\nEND"}) {
    const std::size_t at = file.find(next, from);
    if (at != std::string::npos) to = std::min(to, at + 1);
  }
  std::string body = file.substr(from, to - from);
  const std::size_t cate = body.find("CATE SYST DATA\n"), dp = body.find("DYNA POSI SYST\n");
  EXPECT_NE(dp, std::string::npos);
  if (cate != std::string::npos && dp != std::string::npos) body.erase(cate, dp - cate);
  std::string sys = file.substr(0, first) + body + "END\n";
  const std::string loca = "BODY LOCA DATA\n";
  const std::size_t at = sys.find(loca);
  const std::size_t line = sys.find('\n', at + loca.size()) + 1;  // past the comment
  std::ostringstream pos;
  pos << v.x0 + a.x << " " << v.y0 + a.y << " 0.0 0.0 0.0 " << a.yaw;
  sys.replace(line, sys.find('\n', line) - line, pos.str());
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < v.edits.size(); ++i)
    if (std::find(kept.begin(), kept.end(), i) == kept.end()) edits.push_back(v.edits[i]);
  edits.insert(edits.end(), more.begin(), more.end());
  for (const Edit& e : edits) {
    int made = 0;
    for (std::size_t p = 0; (p = sys.find(e.from, p)) != std::string::npos; ++made)
      sys.replace(p, e.from.size(), e.to);
    EXPECT_EQ(made, e.count) << e.from;
  }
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

double number(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }

// The words of docs/dp.md with every run of blanks and line ends as one blank.
std::string page_words() {
  return testing::page_words(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "dp.md");
}

// The largest departure of the stored position of `a` over 200 s from the free decay of the
// period and damping ratio given, with the time at which it stands [s]; the release [m, rad].
struct Departure {
  double worst = 0, at = 0, release = 0;
};
// The stored position of `a` of the released vessel's run, less its set point; empty when a
// program failed.
std::vector<double> released_run(const std::string& system, const DpVessel& v, const Axis& a,
                                 double& dt) {
  TempDir dir;
  const ProgramResult k = StaticBatch{.system = system, .sysid = v.sysid}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file("prs-" + std::string(v.sysid) + ".lis");
  const ProgramResult r = UnattendedRun{.runpar = kRunpar, .sysid = v.sysid}.run(VORK_RUVOTA);
  const std::string print = read_file("prd-" + std::string(v.sysid) + "-A1.lis");
  EXPECT_EQ(r.status, 0) << r.output << print.substr(print.size() > 6000 ? print.size() - 6000 : 0);
  if (k.status != 0 || r.status != 0) return {};
  const StoredSeries s =
      stored_channel("pre-" + std::string(v.sysid) + "-A1.qob", kGlobalPositionKind, 1, a.code);
  const double origin = a.code == 1 ? v.x0 : a.code == 2 ? v.y0 : 0.0;
  dt = s.dt;
  std::vector<double> x;
  for (float value : s.values) x.push_back(value - origin);
  return x;
}

Departure released_decay(const std::string& system, const DpVessel& v, const Axis& a,
                         double period, double zeta) {
  Departure d;
  double dt = 0;
  const std::vector<double> x = released_run(system, v, a, dt);
  if (x.empty()) return d;
  const std::size_t n = static_cast<std::size_t>(200.0 / dt + 0.5);  // 200 s
  EXPECT_GE(x.size(), n);
  if (x.size() < n) return d;
  d.release = x[0];
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * dt;
    const double gap = std::fabs(x[i] - free_decay(t, d.release, period, zeta));
    if (gap > d.worst) d.worst = gap, d.at = t;
  }
  return d;
}

// The period [s] and damping ratio of the free decay nearest (least squares over 200 s, every
// half second) the released run's: a grid of periods within 40 % of `period` by 0.25 s and of
// damping ratios from 0.05 to 1.5 by 0.005.
std::pair<double, double> fitted_decay(const std::vector<double>& x, double dt, double period) {
  const std::size_t n = std::min(x.size(), static_cast<std::size_t>(200.0 / dt + 0.5));
  const std::size_t stride = std::max<std::size_t>(1, static_cast<std::size_t>(0.5 / dt + 0.5));
  double best = 1e300, bp = 0, bz = 0;
  for (double p = 0.6 * period; p <= 1.4 * period; p += 0.25) {
    for (double z = 0.05; z <= 1.5; z += 0.005) {
      double sum = 0;
      for (std::size_t i = 0; i < n; i += stride) {
        const double e = x[i] - free_decay(static_cast<double>(i) * dt, x[0], p, z);
        sum += e * e;
      }
      if (sum < best) best = sum, bp = p, bz = z;
    }
  }
  return {bp, bz};
}

TEST(DpTuning, EachWorkedExampleHasThePagesPeriodAndDamping) {
  const std::string page = manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "dp.md");
  ASSERT_FALSE(page.empty());
  for (const DpVessel& v : kVessels) {
    const auto rows = table_rows(page, v.heading);
    ASSERT_EQ(rows.size(), v.axes.size()) << "no table under " << v.heading << " in docs/dp.md";
    for (std::size_t i = 0; i < v.axes.size(); ++i) {
      const Axis& a = v.axes[i];
      SCOPED_TRACE(std::string(v.body) + " " + a.name);
      // The page's figures are those of its formulas: Tn = 2 pi sqrt((m + a) / Kp) and
      // zeta = (Kv + B) / (2 sqrt(Kp (m + a))), of the controller alone (B = 0) and with the hull.
      const std::vector<std::string>& row = rows[i];
      ASSERT_EQ(row.size(), 7u);
      EXPECT_EQ(row[0], a.name);
      const double period = 2 * kPi * std::sqrt(a.mass / a.kp);
      const double zeta = a.kv / (2 * std::sqrt(a.kp * a.mass));
      const double zeta_hull = (a.kv + a.hull) / (2 * std::sqrt(a.kp * a.mass));
      EXPECT_NEAR(number(row[1]), a.mass, 0.001 * a.mass) << row[1];
      EXPECT_NEAR(number(row[2]), a.kp, 0.001 * a.kp) << row[2];
      EXPECT_NEAR(number(row[3]), a.kv, 0.001 * a.kv) << row[3];
      const double page_period = number(row[4]), page_zeta = number(row[5]),
                   page_zeta_hull = number(row[6]);
      EXPECT_NEAR(page_period, period, 0.05) << row[4];
      EXPECT_NEAR(page_zeta, zeta, 0.005) << row[5];
      EXPECT_NEAR(page_zeta_hull, zeta_hull, 0.005) << row[6];

      // The stored decay follows the page's: within 3 % of the release over 200 s (a period
      // 10 % off, or a damping ratio 0.1 off, departs by 4 to 6 %), the vessel's quick yaw
      // within 5 %. What is left is the observer's lag and the hull's forces besides its
      // linear damping.
      const Departure d = released_decay(released(v, a), v, a, page_period, page_zeta_hull);
      // The stored yaw is in radians.
      const double release = a.code == 6 ? a.yaw * kPi / 180 : a.code == 1 ? a.x : a.y;
      EXPECT_NEAR(d.release, release, 0.05 * release);
      EXPECT_LT(d.worst, a.held * std::fabs(d.release)) << "at " << d.at << " s";
    }
  }
}

// What the page says of a released decay that the formulas describe badly: the vessel with one
// of the release's edits left out (its own wave filter, integral action or thrusters) or
// another filter period, and the departure from its table's decay that the page quotes.
struct PageFigure {
  std::size_t vessel, axis;
  std::vector<std::size_t> kept;  // the edits of the release not made
  std::vector<Edit> more;
  const char* quote;  // the page's words, the departure [%] just before " %"
};
const PageFigure kPageFigures[] = {
    {0, 0, {1}, {}, "some 12.4 % of the offset"},
    {1, 0, {}, {}, "surge and sway by 2.3 %"},
    {1, 2, {}, {}, "its yaw decay departs from the table's by 4.3 %"},
    {1, 2, {}, {{"\n7.0 0.0 2.5 2.5 2.5\n", "\n7.0 0.0 2.5 2.5 1.5\n", 1}}, "of 1.5 s by 2.8 %"},
    {1, 0, {1}, {}, "departs by 19.1 %"},
    {1, 0, {1}, {{"\n7.0 1.0 2.5 2.5 2.5\n", "\n7.0 0.3 2.5 2.5 2.5\n", 1}}, "0.3 by 6.3 %"},
    {1, 0, {2}, {}, "a departure of 8.6 %"},
    {1, 0, {0}, {}, "the surge by 5.4 %"},
    {1, 0, {0, 1, 2}, {}, "the surge departs by 28.4 %"},
    {1, 1, {0, 1, 2}, {}, "the sway by 26.6 %"},
    {1, 2, {0, 1, 2}, {}, "the yaw by 39.5 %"},
};

TEST(DpTuning, TheDeparturesThePageQuotesAreThoseOfTheRuns) {
  const std::string page = page_words();
  for (const PageFigure& f : kPageFigures) {
    SCOPED_TRACE(f.quote);
    const DpVessel& v = kVessels[f.vessel];
    const Axis& a = v.axes[f.axis];
    const double period = 2 * kPi * std::sqrt(a.mass / a.kp);
    const Departure d = released_decay(released(v, a, f.kept, f.more), v, a, period,
                                       (a.kv + a.hull) / (2 * std::sqrt(a.kp * a.mass)));
    const std::string quote = f.quote;
    EXPECT_TRUE(has(page, quote)) << "docs/dp.md does not say \"" << quote << "\"";
    const std::size_t at = quote.rfind(" %");
    const std::size_t from = quote.find_last_of(' ', at - 1) + 1;
    const double figure = number(quote.substr(from, at - from));
    EXPECT_NEAR(100 * d.worst / std::fabs(d.release), figure, 0.3) << "at " << d.at << " s";
  }
}


// The wave filter's delay rule: the barge released 2 m in surge with its wave filter at 0.3 and
// at its full strength 1 (TCWF 10 s), the damping ratio of the decay fitted to the run against
// the rule's, the gains' damping less Kp times the delay 0.265 ETAWF TCWF. The page quotes both
// pairs; the test holds them to the runs' within 0.01.
TEST(DpTuning, TheWaveFilterDelayRuleAndItsMeasuredLoss) {
  const std::string page = page_words();
  const DpVessel& v = kVessels[0];
  const Axis& surge = v.axes[0];
  const double m = surge.mass, kp = surge.kp;
  for (const char* strength : {"0.3", "1"}) {
    SCOPED_TRACE(strength);
    const double etawf = number(strength);
    // The file's filter (ETAWF 1) kept, or set to the strength.
    std::vector<Edit> filter;
    if (etawf != 1.0)
      filter.push_back({"\n10.0 1.0 2.5 2.5 2.5\n",
                        std::string("\n10.0 ") + strength + " 2.5 2.5 2.5\n", 1});
    double dt = 0;
    const std::vector<double> x = released_run(released(v, surge, {1}, filter), v, surge, dt);
    ASSERT_FALSE(x.empty());
    const double rule =
        (surge.kv + surge.hull - kp * 0.265 * etawf * 10.0) / (2 * std::sqrt(kp * m));
    const auto [period, zeta] = fitted_decay(x, dt, 2 * kPi * std::sqrt(m / kp));
    // "at `ETAWF` 0.3 a damping ratio of 0.xx against the rule's 0.xx"
    const std::string lead = std::string("at `ETAWF` ") + strength + " a damping ratio of ";
    const std::size_t at = page.find(lead);
    ASSERT_NE(at, std::string::npos) << "docs/dp.md does not say \"" << lead << "\"";
    const double quoted = number(page.substr(at + lead.size(), 8));
    const std::string against = " against the rule's ";
    const std::size_t r = page.find(against, at);
    ASSERT_NE(r, std::string::npos);
    const double quoted_rule = number(page.substr(r + against.size(), 8));
    EXPECT_NEAR(zeta, quoted, 0.01) << "period " << period << " s";
    EXPECT_NEAR(rule, quoted_rule, 0.005);
  }
}

// A step above a fifth of the observer's filter period: the barge released 2 m in surge with its
// observer periods at 0.5 s, at steps of 0.05 s and 0.25 s. The longer step is warned of for each
// filter, and the loop overshoots by the share of the release the page gives for each step.
TEST(DpTuning, AStepAboveAFifthOfTheObserversPeriodIsWarnedOfAndCostsDamping) {
  const std::string page = manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "dp.md");
  const DpVessel& v = kVessels[0];
  const Axis& surge = v.axes[0];
  const std::string system =
      released(v, surge, {}, {{"\n10.0 0.0 2.5 2.5 2.5\n", "\n10.0 0.0 0.5 0.5 0.5\n", 1}});
  struct Case {
    double dt;
    int power;
    const char* quote;  // the page's overshoot, just before " %"
    bool warned;
  };
  for (const Case& c : {Case{0.05, 12, "overshoots by 0.5 % of the release", false},
                        Case{0.25, 10, "and by 35 % at 0.25 s", true}}) {
    SCOPED_TRACE(c.dt);
    TempDir dir;
    const ProgramResult k = StaticBatch{.system = system, .sysid = v.sysid}.run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output;
    std::ostringstream runpar;
    runpar << "wave_method = 1\nwind_method = 1\npower_of_2_fft = " << c.power
           << "\ntime_step = " << c.dt
           << "\nnumber_of_subdivisions = 1\nhydrosystemfiltermethod = 3\n"
              "store_global_total_position = 1\n";
    const ProgramResult r = UnattendedRun{.runpar = runpar.str(), .sysid = v.sysid}.run(VORK_RUVOTA);
    const std::string print = read_file("prd-" + std::string(v.sysid) + "-A1.lis");
    ASSERT_EQ(r.status, 0) << r.output << print;
    for (const char* filter : {"TFILTX", "TFILTY", "TFILTM"}) {
      const std::string warning = " *** WARNING, DP OF BODY   1: THE TIME STEP 0.250 s IS MORE THAN A "
                                  "FIFTH OF " + std::string(filter) + " = 0.500 s\n     THE OBSERVER'S "
                                  "VELOCITY LAGS AND IS TOO SMALL: THE LOOP HAS LESS DAMPING THAN ITS "
                                  "GAINS GIVE\n";
      EXPECT_EQ(print.find(warning) != std::string::npos, c.warned) << filter << print;
    }
    EXPECT_EQ(print.find("WARNING, DP OF BODY") != std::string::npos, c.warned);
    const StoredSeries x =
        stored_channel("pre-" + std::string(v.sysid) + "-A1.qob", kGlobalPositionKind, 1, 1);
    ASSERT_GT(x.values.size(), 100u);
    double least = 0;
    for (std::size_t i = 0; i < x.values.size() && i * x.dt < 100.0; ++i)
      least = std::min(least, x.values[i] - v.x0);
    const double overshoot = 100 * -least / (x.values[0] - v.x0);
    const std::size_t at = page.find(c.quote);
    ASSERT_NE(at, std::string::npos) << c.quote;
    const std::string quoted(c.quote);
    const std::size_t percent = quoted.rfind(" %");
    const double page_figure = number(quoted.substr(quoted.rfind(' ', percent - 1) + 1));
    EXPECT_NEAR(overshoot, page_figure, c.warned ? 2.0 : 0.5) << quoted;
  }
}

}  // namespace
}  // namespace vork
