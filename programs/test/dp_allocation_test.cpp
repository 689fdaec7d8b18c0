// The thrust allocation of the DP barge of examples/moored-barge (PID, four azimuths of 0 to 300
// kN that cannot push backwards, 10 deg/s) in calm water, free or on its four lines, under a
// constant surge push of 50 kN and a harmonic sway push or yaw moment that swings the demand,
// run as a user runs it.
// The demand is rebuilt from the stored estimators with the card's gains (the barge is held at
// its origin, its set point the origin: force = -Kp x^ - Kv u^ per axis), the delivery is the
// thrusters' stored sum. Where the thrusters fall short, the run says at its end how often and
// by how much, and no step is short that the thrusters could have met from where they stood;
// with THRMAX the stored thrusts add up to at most THRMAX at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kEstimatorKind = 23;  // PID: 2 x^, 3 u^, 5 y^, 6 v^, 8 psi^, 9 r^ (body axes)
constexpr int32_t kThrusterKind = 26;   // sum 1-6 (body axes); thruster k: 10 k + 1 thrust [F]
constexpr int32_t kSteps = 1250;        // 250 s of 0.2 s
// The gains of the barge's PID CONT DATA: surge, sway [kN/m, kNs/m], yaw [kNm/rad, kNms/rad].
constexpr double kKp[3] = {100.0, 100.0, 1.0e5}, kKv[3] = {2000.0, 2000.0, 2.0e6};
// What a shortfall is measured against beyond 2 % of the demand: the thrusters' dead bands, 0.01
// of 300 kN each, and for the moment that at their distance from the origin (41.2 m).
constexpr double kBandForce = 4 * 3.0, kBandMoment = 4 * 3.0 * 41.231;

std::string replaced(std::string text, const std::string& from, const std::string& to,
                     int count = 1) {
  for (int i = 0; i < count; ++i) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) break;
    text.replace(at, from.size(), to);
  }
  return text;
}

// A swing of the demand: the harmonic sway push [kN] or yaw moment [kNm] and its period [s] (a
// steady sway push for period 0),
// the thrusters' turning speed [deg/s] and the total thrust limit (0 none); `moored`: the barge
// keeps its four lines and runs the example's run parameters of ruvota-lines.runpar (0.5 s).
struct Swing {
  double sway, yaw, period;
  const char* turning;
  const char* thrmax;
  bool moored = false;
};

// The barge without its lines and environment, pushed by 50 kN along x and by the swing.
std::string swung_barge(const Swing& s) {
  std::string sys = read_file(example_file("sys-DPBARGE.dat"));
  const std::size_t env = sys.find("ENVI DATA SPEC\n");
  EXPECT_NE(env, std::string::npos);
  sys = sys.substr(0, env) + "END\n";
  const std::size_t cate = sys.find("CATE SYST DATA\n"), dp = sys.find("DYNA POSI SYST\n");
  EXPECT_TRUE(cate != std::string::npos && dp != std::string::npos && cate < dp);
  if (!s.moored) sys.erase(cate, dp - cate);
  if (std::string(s.thrmax) != "0")
    sys = replaced(sys, "\n2 0.0 0 0.0\n", std::string("\n2 0.0 1 ") + s.thrmax + "\n");
  sys = replaced(sys, "\n10.0 0.01 1.0 10.0\n",
                 std::string("\n10.0 0.01 1.0 ") + s.turning + "\n", 4);
  char swing[256];
  if (s.yaw != 0)
    std::snprintf(swing, sizeof swing,
                  "SPEC FORC\nyaw moment\nabout the body's z axis\n1 0\n1 6\n"
                  "2 0.0 100000.0 %.1f %.1f 0.0\n", s.yaw, s.period);
  else if (s.period > 0)
    std::snprintf(swing, sizeof swing,
                  "SPEC FORC\nsway push\nalong global y\n1 0\n3 0\n0.0 0.0 0.0 0.0 1.0 0.0\n"
                  "2 0.0 100000.0 %.1f %.1f 0.0\n", s.sway, s.period);
  else  // a steady push
    std::snprintf(swing, sizeof swing,
                  "SPEC FORC\nsway push\nalong global y\n1 0\n3 0\n0.0 0.0 0.0 0.0 1.0 0.0\n"
                  "1 0.0 100000.0 %.1f\n", s.sway);
  const std::size_t posi = sys.rfind("POSI SYST DATA\n", sys.find("DYNA POSI SYST\n"));
  EXPECT_NE(posi, std::string::npos);
  return sys.insert(posi, std::string("SPEC FORC\nsurge push\nalong global x\n1 0\n3 0\n"
                                      "0.0 0.0 0.0 1.0 0.0 0.0\n1 0.0 100000.0 50.0\n") +
                              swing);
}

constexpr const char* kRunpar =
    "wave_method = 1\n"
    "wind_method = 1\n"
    "number_simulation_steps = 1250\n"
    "time_step = 0.2\n"
    "number_of_subdivisions = 1\n"
    "hydrosystemfiltermethod = 3\n"
    "store_thruster_forces = 1\n"
    "store_sum_thruster_forces = 1\n"
    "store_dynamic_positioning_estimators = 1\n";

struct SwingRun {
  std::string print;
  std::vector<float> est[10], sum[7], thrust[5], dir[5];
  bool ok = false;
};

// The moored run: the example's run parameters with the lines' tensions (0.5 s; calm water makes
// no FFT series, so the run has its default steps), the thrusters and the estimators stored.
std::string moored_runpar() {
  return read_file(example_file("ruvota-lines.runpar")) +
         "store_thruster_forces = 1\nstore_sum_thruster_forces = 1\n"
         "store_dynamic_positioning_estimators = 1\n";
}

SwingRun run_swing(const Swing& s) {
  SwingRun out;
  const ProgramResult k =
      StaticBatch{.system = swung_barge(s),
                  .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nWRITE_INI\nSTA_EXIT\n",
                  .sysid = "DPBARGE"}
          .run(VORK_KEPLAN);
  // A steady push beyond THRMAX has no DP equilibrium (the batch's status 1); the initial
  // condition is written all the same.
  const bool limited = std::string(s.thrmax) != "0" && s.period == 0;
  EXPECT_EQ(k.status, limited ? 1 : 0) << k.output << read_file("prs-DPBARGE.lis");
  const ProgramResult r =
      UnattendedRun{.runpar = s.moored ? moored_runpar() : std::string(kRunpar), .sysid = "DPBARGE"}
          .run(VORK_RUVOTA);
  out.print = read_file("prd-DPBARGE-A1.lis");
  EXPECT_EQ(r.status, 0) << out.print.substr(out.print.size() > 3000 ? out.print.size() - 3000 : 0);
  if (r.status != 0) return out;
  const std::string pre = "pre-DPBARGE-A1.qob";
  for (int32_t c : {2, 3, 5, 6, 8, 9}) out.est[c] = stored_channel(pre, kEstimatorKind, 1, c).values;
  for (int32_t c : {1, 2, 6}) out.sum[c] = stored_channel(pre, kThrusterKind, 1, c).values;
  for (int32_t t = 1; t <= 4; ++t) {
    out.thrust[t] = stored_channel(pre, kThrusterKind, 1, 10 * t + 1).values;
    out.dir[t] = stored_channel(pre, kThrusterKind, 1, 10 * t + 2).values;
  }
  const size_t steps = s.moored ? out.sum[1].size() : kSteps;
  if (s.moored) {
    EXPECT_GT(steps, 500u);  // beyond 250 s of 0.5 s
  }
  for (int32_t c : {2, 3, 5, 6, 8, 9}) EXPECT_EQ(out.est[c].size(), steps);
  for (int32_t c : {1, 2, 6}) EXPECT_EQ(out.sum[c].size(), steps);
  out.ok = true;
  return out;
}

// What the thrusters could have given at a step, found apart from the allocation. From its
// stored thrust t0 and direction a0 one step of h before, each thruster (of the barge's four)
// can turn at most `turn` [rad] either way and change its thrust by at most 30 kN/s (300 kN over
// TMIMA 10 s) within 0 .. 300 kN: it reaches an annular sector of forces. The least-squares
// delivery over the convex hulls of those sectors (force and moment over the largest lever
// weighed alike, as the shortfall is measured) is a convex problem, solved by accelerated
// projected gradient from the stored delivery; its answer is then brought back to what each
// thruster takes (into its sector; a turn within its smallest of 1 deg, or a change of thrust
// within its dead band of 3 kN, leaves it where it stands). The result, fx, fy [kN] and mz
// [kNm], is a delivery the thrusters could have reached that step.
constexpr double kPiD = 3.14159265358979;
const double kAt[4][2] = {{40, 10}, {-40, 10}, {-40, -10}, {40, -10}};  // the thrusters [m]
constexpr double kLever = 41.231;                                      // the largest lever [m]
constexpr int kHullPoints = 2 * 64 + 3;

struct Point {
  double x, y;
};
// The convex hull (counter-clockwise, Andrew's monotone chain) of n points, in place; its size.
int convex_hull(Point* p, int n) {
  std::sort(p, p + n, [](const Point& a, const Point& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  Point h[2 * kHullPoints];
  int k = 0;
  const auto cross = [](const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (int i = n - 2, t = k + 1; i >= 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  k = std::max(1, k - 1);
  std::copy(h, h + k, p);
  return k;
}
// The point of the convex polygon q (n vertices, counter-clockwise) nearest to z.
Point nearest_in_polygon(const Point* q, int n, Point z) {
  bool inside = n >= 3;
  for (int i = 0; i < n && inside; ++i) {
    const Point a = q[i], b = q[(i + 1) % n];
    if ((b.x - a.x) * (z.y - a.y) - (b.y - a.y) * (z.x - a.x) < 0) inside = false;
  }
  if (inside) return z;
  Point best = q[0];
  double d2 = 1e300;
  for (int i = 0; i < n; ++i) {
    const Point a = q[i], b = q[(i + 1) % n];
    const double ex = b.x - a.x, ey = b.y - a.y, ll = ex * ex + ey * ey;
    const double s =
        ll > 0 ? std::clamp(((z.x - a.x) * ex + (z.y - a.y) * ey) / ll, 0.0, 1.0) : 0.0;
    const Point c{a.x + s * ex, a.y + s * ey};
    const double e = (c.x - z.x) * (c.x - z.x) + (c.y - z.y) * (c.y - z.y);
    if (e < d2) d2 = e, best = c;
  }
  return best;
}
struct Sector {
  Point hull[kHullPoints];
  int n = 0;
  double a0, turn, lo, hi;
};
// t0, a0: the thrusters one step before; t1, a1: as stored at the step (where the search
// starts); the delivery into `given`.
void reachable_best(const double* t0, const double* a0, const double* demand, double h,
                    double turn, const double* t1, const double* a1, double* given) {
  Sector r[4];
  for (int j = 0; j < 4; ++j) {
    Sector& s = r[j];
    s.a0 = a0[j], s.turn = std::min(turn, kPiD);
    s.lo = std::max(0.0, t0[j] - 30.0 * h), s.hi = std::clamp(t0[j] + 30.0 * h, s.lo, 300.0);
    // The outer arc by a circumscribed polygon (so that the hull holds the whole sector), and
    // the ends of the inner arc.
    const int k = s.turn >= 3.1 ? 64 : 8;
    const double d = 2.0 * s.turn / k, out = s.hi / std::cos(0.5 * d);
    int n = 0;
    for (int i = 0; i <= k; ++i) {
      const double a = s.a0 - s.turn + i * d;
      if (i > 0) s.hull[n++] = {out * std::cos(a - 0.5 * d), out * std::sin(a - 0.5 * d)};
      s.hull[n++] = {s.hi * std::cos(a), s.hi * std::sin(a)};
    }
    for (double e : {-1.0, 1.0})
      s.hull[n++] = {s.lo * std::cos(s.a0 + e * s.turn), s.lo * std::sin(s.a0 + e * s.turn)};
    s.n = convex_hull(s.hull, n);
  }
  const auto deliver = [&](const Point* f, double* g) {
    g[0] = g[1] = g[2] = 0;
    for (int j = 0; j < 4; ++j)
      g[0] += f[j].x, g[1] += f[j].y, g[2] += kAt[j][0] * f[j].y - kAt[j][1] * f[j].x;
  };
  Point x[4], y[4], prev[4];
  for (int j = 0; j < 4; ++j) {
    const Point stored{t1[j] * std::cos(a1[j]), t1[j] * std::sin(a1[j])};
    x[j] = nearest_in_polygon(r[j].hull, r[j].n, stored);
    y[j] = prev[j] = x[j];
  }
  // The step: one over the objective's curvature, at most the trace of its 3 x 3 normal matrix.
  double step = 0;
  for (const auto& p : kAt) step += 2.0 + (p[0] * p[0] + p[1] * p[1]) / (kLever * kLever);
  step = 1.0 / step;
  double m = 1.0;
  for (int it = 0; it < 3000; ++it) {
    double g[3];
    deliver(y, g);
    const double res[3] = {demand[0] - g[0], demand[1] - g[1],
                           (demand[2] - g[2]) / (kLever * kLever)};
    for (int j = 0; j < 4; ++j) {
      const Point z{y[j].x + step * (res[0] - kAt[j][1] * res[2]),
                    y[j].y + step * (res[1] + kAt[j][0] * res[2])};
      prev[j] = x[j];
      x[j] = nearest_in_polygon(r[j].hull, r[j].n, z);
    }
    const double next = 0.5 * (1.0 + std::sqrt(1.0 + 4.0 * m * m)), c = (m - 1.0) / next;
    m = next;
    for (int j = 0; j < 4; ++j)
      y[j] = {x[j].x + c * (x[j].x - prev[j].x), x[j].y + c * (x[j].y - prev[j].y)};
  }
  constexpr double kSmallest = 1.0 * kPiD / 180.0 * 1.0001, kBand = 3.0 * 1.0001;
  for (int j = 0; j < 4; ++j) {
    const Sector& s = r[j];
    const double len = std::hypot(x[j].x, x[j].y);
    const double at = len > 0 ? std::atan2(x[j].y, x[j].x) : s.a0;
    double off = std::clamp(std::remainder(at - s.a0, 2.0 * kPiD), -s.turn, s.turn);
    if (std::fabs(off) < kSmallest)
      off = std::fabs(off) < 0.5 * kSmallest || s.turn < kSmallest ? 0.0
                                                                   : std::copysign(kSmallest, off);
    const double a = s.a0 + off;
    double t = std::clamp(len * std::cos(std::remainder(a - at, 2.0 * kPiD)), s.lo, s.hi);
    if (std::fabs(t - t0[j]) < kBand) {
      double best = t0[j];
      for (double e : {t0[j] - kBand, t0[j] + kBand})
        if (e >= s.lo && e <= s.hi && std::fabs(e - t) < std::fabs(best - t)) best = e;
      t = best;
    }
    x[j] = {t * std::cos(a), t * std::sin(a)};
  }
  deliver(x, given);
}

// The run's report: the steps short and the largest shortfalls of force and moment; -1 steps
// without a report.
struct Report {
  int steps = -1, of = 0;
  double force = 0, moment = 0;
};
Report report_of(const std::string& print) {
  Report r;
  const std::string every = " THRUST ALLOCATION: THE THRUSTERS GAVE THE DEMANDED DP FORCE AT EVERY STEP";
  if (print.find(every) != std::string::npos) {
    r.steps = 0;
    return r;
  }
  const std::string fell = "THE THRUSTERS FELL SHORT OF THE DEMANDED DP FORCE AT";
  const std::size_t at = print.find(fell);
  if (at == std::string::npos) return r;
  std::istringstream line(print.substr(at + fell.size(), 200));
  std::string word;
  line >> r.steps >> word >> r.of >> word >> word;
  const std::string largest = "LARGEST SHORTFALL: FORCE";
  const std::size_t l = print.find(largest, at);
  EXPECT_NE(l, std::string::npos);
  if (l != std::string::npos) {
    std::istringstream f(print.substr(l + largest.size(), 80));
    f >> r.force >> word >> word >> r.moment;
  }
  return r;
}

// The demand's swings: the sway push of 150 and 400 kN at 20 and 60 s and the yaw moment of
// 8000 kNm at 40 s, with the thrusters turning at their 10 deg/s and at 1000 deg/s. At every
// step the thrusters' stored sum is within 2 % of the demand (and their dead bands), or the
// step is one the run reports short: the report counts the steps the stored series show short
// (within the few the rounding of the rebuilt demand puts on either side of the bound) and
// gives the largest shortfall they show. No step is short where the thrusters, from where the
// series had them one step before, could have come within 2 % of the demand and half their
// dead bands (reachable_best): on the moored barge at 10 deg/s 14 of the 49 steps short were,
// before the allocation reached for the demand within the step.
TEST(DpAllocation, EveryDemandTheThrustersFallShortOfIsReported) {
  const Swing swings[] = {
      {150, 0, 60, "10.0", "0"},   {150, 0, 20, "10.0", "0"},    {400, 0, 60, "10.0", "0"},
      {400, 0, 20, "10.0", "0"},   {0, 8000, 40, "10.0", "0"},   {150, 0, 60, "1000.0", "0"},
      {150, 0, 20, "1000.0", "0"}, {400, 0, 60, "1000.0", "0"},  {0, 8000, 40, "1000.0", "0"},
      {150, 0, 60, "10.0", "0", true}, {150, 0, 60, "1000.0", "0", true},
  };
  for (const Swing& s : swings) {
    SCOPED_TRACE(std::to_string(s.sway) + " kN / " + std::to_string(s.yaw) + " kNm at " +
                 std::to_string(s.period) + " s, turning at " + s.turning + " deg/s" +
                 (s.moored ? ", moored" : ""));
    TempDir dir;
    const SwingRun r = run_swing(s);
    ASSERT_TRUE(r.ok);
    int clearly_short = 0, maybe_short = 0;
    double largest_force = 0, largest_moment = 0;
    const int steps = static_cast<int>(r.sum[1].size());
    const double h = s.moored ? 0.5 : 0.2;
    const double turn = std::atof(s.turning) * kPiD / 180.0 * h;
    for (int i = 0; i < steps; ++i) {
      const double x = r.est[2][i], u = r.est[3][i], y = r.est[5][i], v = r.est[6][i];
      const double psi = r.est[8][i], rate = r.est[9][i];
      const double demand[3] = {-kKp[0] * x - kKv[0] * u, -kKp[1] * y - kKv[1] * v,
                                -kKp[2] * psi - kKv[2] * rate};
      const double ef = std::hypot(demand[0] - r.sum[1][i], demand[1] - r.sum[2][i]);
      const double em = std::fabs(demand[2] - r.sum[6][i]);
      const double bf = 0.02 * std::hypot(demand[0], demand[1]) + kBandForce;
      const double bm = 0.02 * std::fabs(demand[2]) + kBandMoment;
      // Short beyond the bound by more than the rounding of the rebuilt demand, or within it.
      if (ef > bf + 1.0 || em > bm + 20.0) ++clearly_short;
      if (ef > bf - 1.0 || em > bm - 20.0) ++maybe_short;
      if (ef > bf || em > bm) {
        largest_force = std::fmax(largest_force, ef);
        largest_moment = std::fmax(largest_moment, em);
      }
      if (i == 0) continue;
      double t0[4], a0[4], t1[4], a1[4];
      for (int t = 0; t < 4; ++t) {
        t0[t] = r.thrust[t + 1][i - 1], a0[t] = r.dir[t + 1][i - 1];
        t1[t] = r.thrust[t + 1][i], a1[t] = r.dir[t + 1][i];
        // Each stored step lies within what the thruster reaches in a step from the one before.
        EXPECT_LE(std::fabs(std::remainder(a1[t] - a0[t], 2.0 * kPiD)), std::min(turn, kPiD) + 1e-3)
            << "thruster " << t + 1 << ", step " << i + 1;
        EXPECT_LE(std::fabs(t1[t] - t0[t]), 30.0 * h + 0.01)
            << "thruster " << t + 1 << ", step " << i + 1;
      }
      // A step short where a delivery within 2 % of the demand and half the dead bands was
      // within the thrusters' reach is one the allocation left short when it need not have.
      if (!(ef > bf + 1.0 || em > bm + 20.0)) continue;
      double given[3];
      reachable_best(t0, a0, demand, h, turn, t1, a1, given);
      const double gf = std::hypot(demand[0] - given[0], demand[1] - given[1]);
      const double gm = std::fabs(demand[2] - given[2]);
      EXPECT_FALSE(gf <= 0.02 * std::hypot(demand[0], demand[1]) + 0.5 * kBandForce &&
                   gm <= 0.02 * std::fabs(demand[2]) + 0.5 * kBandMoment)
          << "step " << i + 1 << ": the demand (" << demand[0] << ", " << demand[1] << ", "
          << demand[2] << ") was within reach, (" << given[0] << ", " << given[1] << ", "
          << given[2] << "), the thrusters gave (" << r.sum[1][i] << ", " << r.sum[2][i] << ", "
          << r.sum[6][i] << ")";
    }
    const Report rep = report_of(r.print);
    ASSERT_GE(rep.steps, 0) << "no allocation report on the print file";
    EXPECT_GE(rep.steps, clearly_short);
    EXPECT_LE(rep.steps, maybe_short);
    if (rep.steps > 0) {
      EXPECT_EQ(rep.of, steps);
      EXPECT_NEAR(rep.force, largest_force, 0.01 * largest_force + 1.0);
      EXPECT_NEAR(rep.moment, largest_moment, 0.01 * largest_moment + 20.0);
    }
    // Turning at 1000 deg/s the thrusters reach any direction within a step, and each swing
    // asks at most 250 kN of their 1200: they give the demand at every step, and without a pair
    // that pushes against the other: the total thrust stays within three times what the force
    // and the moment over the layout's narrowest half-width (10 m) ask, and the dead bands. (A
    // share that cancels, kept from swing to swing, had the moored barge give up to six times
    // that, 269 kN of thrust for a net 60 kN; two thrusters pushing against each other once
    // gave 360 kN for a net 86 kN, 45 kN short.)
    if (std::string(s.turning) == "1000.0") {
      EXPECT_EQ(rep.steps, 0);
      EXPECT_EQ(clearly_short, 0);
      int cancelling = 0;
      for (int i = 0; i < steps; ++i) {
        const double demand[3] = {-kKp[0] * r.est[2][i] - kKv[0] * r.est[3][i],
                                  -kKp[1] * r.est[5][i] - kKv[1] * r.est[6][i],
                                  -kKp[2] * r.est[8][i] - kKv[2] * r.est[9][i]};
        double total = 0;
        for (int t = 1; t <= 4; ++t) total += std::fabs(r.thrust[t][i]);
        const double least = std::hypot(demand[0], demand[1]) + std::fabs(demand[2]) / 10.0;
        if (total > 3.0 * least + kBandForce) ++cancelling;
      }
      EXPECT_EQ(cancelling, 0);
    }
  }
}

// The total thrust limit under a swinging demand (the sway push of 400 kN at 60 s) and a steady
// one (400 kN of sway push held): the thrusters' stored thrusts add up to at most THRMAX, 300 kN,
// at every step, whatever their rates and dead bands leave of a scaled command.
TEST(DpAllocation, TheTotalThrustStaysWithinThrmaxAtEveryStep) {
  for (const Swing& s : {Swing{400, 0, 60, "10.0", "300.0"}, Swing{400, 0, 0, "10.0", "300.0"}}) {
    SCOPED_TRACE(s.period);
    TempDir dir;
    const SwingRun r = run_swing(s);
    ASSERT_TRUE(r.ok);
    double largest = 0;
    int at_limit = 0;
    for (int i = 0; i < kSteps; ++i) {
      double total = 0;
      for (int t = 1; t <= 4; ++t) total += std::fabs(r.thrust[t][i]);
      ASSERT_LE(total, 300.01) << "step " << i + 1;
      largest = std::fmax(largest, total);
      if (total > 299.0) ++at_limit;
    }
    // The limit is met, not avoided: the thrusters give THRMAX for much of the run.
    EXPECT_GT(largest, 299.0);
    EXPECT_GT(at_limit, 100);
  }
}

}  // namespace
}  // namespace vork
