// The mean wave drift of the statics from a body's QTF where it has no drift table: the gangway
// example (examples/gangway, two bodies of their own tables, the barge on its lines and the
// vessel on its DP's static thrust) in its sea, wind and current, with each body's drift given
// by its mean drift table alone, by its QTF alone (Newman's expansion of the same drift, whose
// diagonal is that drift), and by both. keplan finds the same equilibrium and the same mean
// drift from either table; without any drift the barge lies at (0.63, 0.83) m in place of
// (4.58, 3.38) m, so the comparison sees a drift that is left out.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// `sys` without the groups from each card `from` up to (not including) the next card `to`.
std::string without_groups(std::string sys, const std::string& from, const std::string& to) {
  for (std::size_t at = sys.find("\n" + from + "\n"); at != std::string::npos;
       at = sys.find("\n" + from + "\n", at)) {
    const std::size_t end = sys.find("\n" + to + "\n", at + 1);
    EXPECT_NE(end, std::string::npos) << from << " without " << to;
    if (end == std::string::npos) break;
    sys.erase(at, end - at);
  }
  return sys;
}

// The Newman drift damping left out of every road (it needs the drift tables, and the statics
// take it in the current): the roads differ by where the mean drift comes from alone.
std::string without_damping(const std::string& sys) {
  return without_groups(sys, "WAVE DRIF DAMP", "WIND FORC COEF");
}
std::string qtf_alone(const std::string& sys) {
  return without_damping(without_groups(sys, "SECO ORDE WAVE", "QUAD TRAN FUNC"));
}
std::string drift_tables_alone(const std::string& sys) {
  return without_groups(without_damping(sys), "QUAD TRAN FUNC", "WIND FORC COEF");
}

// The QTFs' control cards set to the sum frequency (MODQTF 2): no mean drift on their diagonal.
std::string sum_frequency(std::string sys) {
  const std::string card = "\n9 1 10 10 1 0 1\n";
  std::size_t n = 0;
  for (std::size_t at = sys.find(card); at != std::string::npos; at = sys.find(card, at), ++n)
    sys.replace(at, card.size(), "\n9 1 10 10 2 0 1\n");
  EXPECT_EQ(n, 2u) << "the two QTF control cards";
  return sys;
}

// What the static result file gives of each body: its equilibrium position (x, y [L]) and the
// wind-sea mean drift (surge, sway [F], yaw [F L]) of its body forces (slot 15).
struct BodyStatics {
  double x = 0, y = 0;
  double drift[3] = {};
};

std::vector<BodyStatics> statics(const std::string& psc) {
  std::vector<BodyStatics> bodies;
  for (std::size_t h = psc.find("'  XGLOB"); h != std::string::npos;
       h = psc.find("'  XGLOB", h + 1)) {
    std::istringstream in(psc.substr(psc.find('\n', h) + 1));
    BodyStatics b;
    in >> b.x >> b.y;
    bodies.push_back(b);
  }
  std::size_t ib = 0;
  for (std::size_t h = psc.find("'Body forces"); h != std::string::npos && ib < bodies.size();
       h = psc.find("'Body forces", h + 1), ++ib) {
    std::istringstream in(psc.substr(psc.find('\n', h) + 1));
    int32_t slots = 0;
    in >> slots;
    EXPECT_GE(slots, 15);
    std::vector<double> v(6 * 15);
    for (double& x : v) in >> x;
    EXPECT_TRUE(in) << psc;
    for (int c : {0, 1, 2}) bodies[ib].drift[c] = v[6 * 14 + (c == 2 ? 5 : c)];
  }
  EXPECT_EQ(ib, bodies.size());
  return bodies;
}

struct StaticRun {
  std::vector<BodyStatics> bodies;
  std::string print;
};

StaticRun static_run(const std::string& sys) {
  TempDir dir;
  const auto r = StaticBatch{.system = sys,
                             .commands = read_file(example_file("static.cmd", "gangway")),
                             .sysid = "GANGWAY",
                             .command_file = "static.cmd"}
                     .run(VORK_PROGRAM);
  EXPECT_EQ(r.status, 0) << r.output << read_file(dir / "prs-GANGWAY.lis");
  return {statics(read_file(dir / "psc-GANGWAY-A1.lis")), read_file(dir / "prs-GANGWAY.lis")};
}

constexpr const char* kFromQtf =
    ": no SECOND ORDER WAVE DRIFT table, the mean wave drift from the diagonal of its "
    "QUADRATIC TRANSFER FUNCTION";

TEST(QtfMeanDrift, TheStaticsTakeTheMeanDriftFromTheQtfWhereNoDriftTableIsGiven) {
  const std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const StaticRun table = static_run(drift_tables_alone(sys));
  ASSERT_EQ(table.bodies.size(), 2u);
  const BodyStatics& barge = table.bodies[0];
  // The barge's mean drift and the offset it gives (without it (0.63, 0.83) m).
  ASSERT_GT(std::hypot(barge.drift[0], barge.drift[1]), 10.0);
  ASSERT_GT(barge.x, 3.0);
  EXPECT_EQ(table.print.find(kFromQtf), std::string::npos);
  const struct {
    const char* name;
    std::string system;
    bool from_qtf;  // the print file names the bodies whose drift comes from their QTF
  } roads[] = {
      {"QTF alone", qtf_alone(sys), true},
      {"both tables", without_damping(sys), false},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    const StaticRun run = static_run(road.system);
    ASSERT_EQ(run.bodies.size(), 2u);
    for (const char* body : {"BARGE", "VESSEL"})
      EXPECT_EQ(run.print.find(std::string(" Body ") + body + kFromQtf) != std::string::npos,
                road.from_qtf)
          << body;
    for (std::size_t b = 0; b < 2; ++b) {
      SCOPED_TRACE(b == 0 ? "barge" : "vessel");
      const BodyStatics& want = table.bodies[b];
      const BodyStatics& got = run.bodies[b];
      const double scale = std::hypot(want.drift[0], want.drift[1]);
      ASSERT_GT(scale, 1.0);
      for (int c = 0; c < 2; ++c) EXPECT_NEAR(got.drift[c], want.drift[c], 0.01 * scale) << c;
      EXPECT_NEAR(got.drift[2], want.drift[2], 0.01 * std::fabs(want.drift[2]) + 1e-3);
    }
    // The barge's position on its lines; the vessel's DP holds it at its set point.
    EXPECT_NEAR(run.bodies[0].x, barge.x, 0.01 * std::fabs(barge.x));
    EXPECT_NEAR(run.bodies[0].y, barge.y, 0.01 * std::fabs(barge.y));
    EXPECT_NEAR(run.bodies[1].x, table.bodies[1].x, 0.01);
    EXPECT_NEAR(run.bodies[1].y, table.bodies[1].y, 0.01 * std::fabs(table.bodies[1].y));
  }
  // A sum-frequency QTF holds no mean drift: the bodies get none from it.
  const StaticRun sum = static_run(sum_frequency(qtf_alone(sys)));
  ASSERT_EQ(sum.bodies.size(), 2u);
  for (const BodyStatics& b : sum.bodies)
    for (double f : b.drift) EXPECT_EQ(f, 0.0);
  EXPECT_EQ(sum.print.find(kFromQtf), std::string::npos);
  EXPECT_LT(sum.bodies[0].x, 0.5 * barge.x);
}

}  // namespace
}  // namespace vork
