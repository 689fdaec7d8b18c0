// The quasi-static line's table against the elastic catenary it is made from, run as a user runs
// it: keplan's load-excursion curve of a body held by one chain, and the barge's natural surge
// period on its four chains, held against the closed form of a heavy elastic line lying on a
// flat frictionless seabed, solved here on its own. The table is straight between its points,
// so a table whose points stand far apart near the pretension gives a mooring too stiff there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The barge's chain (examples/moored-barge/sys-DEMO.dat): 850 m, 0.983 kN/m in water, EA of
// 0.076 m studless chain with its modulus factor, the fairlead 146 m above the anchor.
constexpr double kLength = 850.0;                                  // [m]
constexpr double kWeight = 1.13 * 0.87;                            // [kN/m]
constexpr double kEa = 0.25 * 3.14159265358979 * 0.076 * 0.076 * 2.1e8 * 0.52;  // [kN]
constexpr double kHeight = 146.0;                                  // [m]

template <class F>
double bisect(F f, double lo, double hi) {
  double flo = f(lo);
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi), fm = f(mid);
    if ((fm < 0.0) == (flo < 0.0)) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

struct Catenary {
  double x;        // horizontal distance from the anchor to the fairlead [m]
  double tension;  // at the fairlead [kN]
};

// The line at horizontal force h: its suspended length s from the height it spans, the rest
// lying stretched by h on the floor (or, with s beyond the length, the whole line hanging, the
// anchor pulled up).
Catenary at_horizontal_force(double h) {
  const auto height = [h](double s) {
    return h / kWeight * (std::sqrt(1.0 + std::pow(kWeight * s / h, 2)) - 1.0) +
           kWeight * s * s / (2.0 * kEa) - kHeight;
  };
  const double s = bisect(height, 1e-9, 1e5);
  if (s <= kLength)
    return {(kLength - s) * (1.0 + h / kEa) + h / kWeight * std::asinh(kWeight * s / h) +
                h * s / kEa,
            std::hypot(h, kWeight * s)};
  const auto lifted = [h](double v) {
    const double va = v - kWeight * kLength;
    return h / kWeight *
               (std::sqrt(1.0 + std::pow(v / h, 2)) - std::sqrt(1.0 + std::pow(va / h, 2))) +
           (v * v - va * va) / (2.0 * kWeight * kEa) - kHeight;
  };
  const double v = bisect(lifted, kWeight * kLength, 1e7);
  const double va = v - kWeight * kLength;
  return {h / kWeight * (std::asinh(v / h) - std::asinh(va / h)) + h * kLength / kEa,
          std::hypot(h, v)};
}

double horizontal_force_at(double x) {
  return bisect([x](double h) { return at_horizontal_force(h).x - x; }, 1e-3, 2e4);
}

double horizontal_force_of_tension(double t) {
  return bisect([t](double h) { return at_horizontal_force(h).tension - t; }, 1e-3, t);
}

// The barge's four lines as one line along its x axis, from a fairlead on its centre line, set
// out by initialisation method `method` (1 by its pretension, 2 by its horizontal distance) at
// `value`, its table of `points` points.
std::string barge_on_one_line(const std::string& method, const std::string& value,
                              const std::string& points) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const std::size_t from = s.find("LINE DATA\n"), to = s.find("LINE CHAR DATA\n");
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
  s.replace(from, to - from,
            "LINE DATA\n1 1 " + method + " 0 0\n48.0 0.0 -4.0\n0.0 " + value +
                " 0.0\n0 0.0 0.0\n");
  const std::string table = "\n1 2 20 1 0.0 0.0\n";
  const std::size_t at = s.find(table);
  EXPECT_NE(at, std::string::npos);
  s.replace(at, table.size(), "\n1 2 " + points + " 1 0.0 0.0\n");
  return s;
}

// keplan's load-excursion curve (keplan-restoring.answers: calm water, offsets along x from
// -20 to 20 m) made 0.5 m apart: the offsets and inline forces of its table.
void restoring_curve(const std::string& system, std::vector<double>& offset,
                     std::vector<double>& force) {
  TempDir dir;
  StaticBatch{.system = system}.write();
  write_file(dir / "VORK_DEF.DAT", read_file(example_file("keplan.VORK_DEF.DAT")));
  std::string answers = read_file(example_file("keplan-restoring.answers"));
  const std::size_t points = answers.find("\n41\n");
  ASSERT_NE(points, std::string::npos);
  answers.replace(points, 4, "\n81\n");
  const ProgramResult r = run_program(VORK_KEPLAN, {}, answers);
  const std::string print = read_file(dir / "prs-DEMO.lis");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::size_t table = print.find("Due to Horizontal Translation");
  ASSERT_NE(table, std::string::npos) << print;
  std::istringstream in(print.substr(table));
  for (std::string line; std::getline(in, line) && offset.size() < 81;) {
    std::istringstream w(line);
    double x, f;
    if (w >> x >> f) offset.push_back(x), force.push_back(f);
  }
  ASSERT_EQ(offset.size(), 81u) << print.substr(table, 5000);
}

// One chain along x: the inline force at offsets either way is the closed form's horizontal
// force at the distance the offset leaves (the anchor placed where the pretension puts it, or
// at the distance given) within 1 %. The table's points gather round the pretension, where
// the bundled 20 points give the force exactly and 5 m out within a few tenths of a per cent;
// 20 m out its chords, metres long, stand off the curve by some per cent, and 40 points bring
// that within 1 %. A line set out at a distance gathers its points round the tension there.
TEST(LineTableStiffness, OneCatenaryLineGivesTheClosedFormAtEveryOffset) {
  struct Case {
    const char* method;  // 1 by the pretension, 2 by the horizontal distance
    const char* value;   // [kN] or [m]
    const char* points;
    std::vector<double> offsets;  // [m], either way
  };
  const Case cases[] = {{"1", "373.4", "20", {0.0, 0.5, 1.0, 5.0}},
                        {"1", "373.4", "40", {0.0, 0.5, 1.0, 5.0, 20.0}},
                        {"1", "600.0", "40", {0.0, 0.5, 1.0, 5.0, 20.0}},
                        {"2", "795.0", "20", {0.0, 0.5, 1.0, 5.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("method ") + c.method + " at " + c.value + ", " + c.points +
                 " points");
    std::vector<double> offset, force;
    restoring_curve(barge_on_one_line(c.method, c.value, c.points), offset, force);
    if (HasFatalFailure()) return;
    const double x0 =
        std::string(c.method) == "2"
            ? std::stod(c.value)
            : at_horizontal_force(horizontal_force_of_tension(std::stod(c.value))).x;
    int checked = 0;
    for (size_t k = 0; k < offset.size(); ++k) {
      const double d = std::fabs(offset[k]);
      if (std::find(c.offsets.begin(), c.offsets.end(), d) == c.offsets.end()) continue;
      // The line pulls the body towards its anchor ahead, along +x.
      const double expected = horizontal_force_at(x0 - offset[k]);
      EXPECT_NEAR(force[k], expected, 0.01 * expected) << "offset " << offset[k];
      ++checked;
    }
    EXPECT_EQ(checked, 2 * static_cast<int>(c.offsets.size()) - 1);
  }
}

// The barge in calm water on its four chains (fairleads at (+-48, +-13) m, lines out at 45 deg
// to its axes): its surge stiffness is the closed form's restoring force 1 m out (the secant of
// keplan's eigenvalue analysis), and its natural surge period 2 pi sqrt((m + a11) / k) with
// m = 12 300 t and a11 = 615 t must come out within 1 %; the load-excursion curve within 1 % at
// 0.5, 1, 5 and 20 m too.
TEST(LineTableStiffness, BargeSurgeIsTheClosedFormCatenarys) {
  const double x0 = at_horizontal_force(horizontal_force_of_tension(373.4)).x;
  const double fairleads[4][3] = {{48, 13, 45}, {-48, 13, 135}, {-48, -13, 225}, {48, -13, 315}};
  const auto inline_force = [&](double d) {
    double fx = 0.0;
    for (const auto& f : fairleads) {
      const double a = f[2] * 3.14159265358979 / 180.0;
      const double dx = x0 * std::cos(a) - d, dy = x0 * std::sin(a);
      const double x = std::hypot(dx, dy);
      fx += horizontal_force_at(x) * dx / x;
    }
    return fx;
  };
  const double stiffness = -inline_force(1.0);
  const double period = 2.0 * 3.14159265358979 * std::sqrt((12300.0 + 615.0) / stiffness);

  TempDir dir;
  const ProgramResult r =
      StaticBatch{.commands = "READ_SYS\nMODIFY_ENV NONE NONE NONE\n"
                              "CALC_EIG  BARGE  1 0 0 0 0 0   1.0 1.0 1.0  0.5 0.5 0.5\n"
                              "WRITE_INI\nSTA_EXIT\n"}
          .run(VORK_KEPLAN);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<double> periods = printed_natural_periods(read_file("psc-DEMO-A1.lis"));
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_NEAR(periods[0], period, 0.01 * period);

  std::vector<double> offset, force;
  restoring_curve(read_file(example_file("sys-DEMO.dat")), offset, force);
  if (HasFatalFailure()) return;
  for (size_t k = 0; k < offset.size(); ++k) {
    const double d = std::fabs(offset[k]);
    if (d != 0.5 && d != 1.0 && d != 5.0 && d != 20.0) continue;
    const double expected = inline_force(offset[k]);
    // 1 %, and the print's 0.05 kN of rounding.
    EXPECT_NEAR(force[k], expected, 0.01 * std::fabs(expected) + 0.05) << "offset " << offset[k];
  }
}

// A line table of two points cannot follow a line's curve: the reading refuses it, naming the
// characteristic and the line of the file its NPTH stands on, and the batch run ends in error.
TEST(LineTableStiffness, ATableOfTwoPointsIsRefusedWithItsLine) {
  TempDir dir;
  const std::string system = barge_on_one_line("1", "373.4", "2");
  const ProgramResult r = StaticBatch{.system = system}.run(VORK_KEPLAN);
  EXPECT_NE(r.status, 0);
  // The line of the file: the characteristic's first card, counted from 1.
  const std::size_t card = system.find("\n1 2 2 1 0.0 0.0\n");
  ASSERT_NE(card, std::string::npos);
  const long line = 2 + std::count(system.begin(), system.begin() + card, '\n');
  const std::string print = read_file(dir / "prs-DEMO.lis");
  EXPECT_TRUE(has(print, "     *** ERROR, NPTH must be larger than 3\n")) << print;
  EXPECT_TRUE(has(print, "         LINE CHAR DATA   1, LINE " + std::to_string(line) +
                             " OF FILE sys-DEMO.dat\n"))
      << line << print;
  EXPECT_TRUE(has(print, "NUM. POINTS, HORIZONTAL DIRECTION . - NPTH   =   2 *** ERROR")) << print;
}

}  // namespace
}  // namespace vork
