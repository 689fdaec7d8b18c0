// The static program on the bundled barge whose chain a buoy lifts off the seabed: where the
// buoy lifts a grounded part of the chain into a hump (the chain touching the seabed again
// between the buoy and the fairlead), the static line of the characteristics passes below the
// seabed, and the reading says so for every line that takes that table, on the print file and
// on the terminal, with the table points and how deep the line goes; the equilibrium, whose
// lines take their tension next to such points, names each and is not a result of the batch
// run. A buoy too weak to lift the chain off the seabed again, a clump weight on a sloping
// seabed and the plain barge give no such warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

const std::string kOneSegment = kBargeChainCards;

// The barge whose chain is two segments of `first` and 850 - `first` m, the buoy table `buoy`
// (net buoyancy [kN] by depth [m], negative for a clump weight) at their joint, on a seabed of
// SLOPE `slope` [deg].
std::string barge_with_buoy(float first, const std::string& buoy, const char* slope = "0.0") {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const size_t at = s.find(kOneSegment);
  EXPECT_NE(at, std::string::npos);
  std::ostringstream to;
  to << "2 1 " << slope << " -150.0 3000.0 0.0\n"
     << "1 0 30 0 " << first << " 0.0\n"
     << "2 0 30 1 " << 850.0f - first << " 0.0\n"
     << "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n"
     << "2 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n"
     << "BUOY DATA\n"
     << buoy;
  if (at != std::string::npos) s.replace(at, kOneSegment.size(), to.str());
  return s;
}

// The number after `label` in the text from `at` on.
double number_after(const std::string& text, size_t at, const std::string& label) {
  const size_t p = text.find(label, at);
  if (p == std::string::npos) return -1.0;
  return std::strtod(text.c_str() + p + label.size(), nullptr);
}

constexpr const char* kEquilibrium =
    "READ_SYS\nCALC_EQ 150.0 0.001 0.001 1.0 20000 1\nPRINT_RES\nSTA_EXIT\n";

TEST(LineBelowSeabedRun, AHumpIsWarnedForEveryLineOfItsTableAndNothingElseIs) {
  struct Case {
    const char* what;
    std::string system;
    bool hump;
  } cases[] = {
      {"the plain barge", read_file(example_file("sys-DEMO.dat")), false},
      // 30 to 40 kN 100 m below the fairlead: the chain hangs from the buoy and stays above the
      // seabed to the fairlead.
      {"a buoy that lifts no hump", barge_with_buoy(750.0f, "1 2\n-50.0 40.0\n-150.0 30.0\n"),
       false},
      // A clump weight of 50 kN on a seabed falling at 2 degrees towards the fairlead: the
      // grounded chain lies on the sloping floor, not under it.
      {"a clump weight on a sloping seabed", barge_with_buoy(750.0f, "1 1\n-100.0 -50.0\n", "2.0"),
       false},
      // 150 kN 450 m from the anchor: on the slack part of the table the buoy lifts the grounded
      // chain into a hump that touches down again towards the fairlead.
      {"a buoy that lifts a hump", barge_with_buoy(450.0f, "1 1\n-100.0 150.0\n"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const ProgramResult r = StaticBatch{.system = c.system, .commands = kEquilibrium}
                                .run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prs-DEMO.lis");
    const std::string heading = " *** WARNING ***  LINE BELOW THE SEABED: ";
    const std::string unsound = " *** WARNING ***  UNSOUND LINE TENSION: ";
    if (!c.hump) {
      ASSERT_EQ(r.status, 0) << r.output << print;
      for (const std::string* text : {&print, &r.output}) {
        EXPECT_FALSE(has(*text, heading)) << *text;
        EXPECT_FALSE(has(*text, unsound)) << *text;
      }
      EXPECT_TRUE(std::filesystem::exists(dir / "psc-DEMO-A1.lis"));
      continue;
    }
    // The table is kept and the run goes on to its equilibrium, which is not a result: the
    // batch run ends with a non-zero status and the command named.
    EXPECT_NE(r.status, 0) << r.output << print;
    EXPECT_TRUE(has(print, "     Batch command line 2 (CALC_EQ): A LINE'S TENSION IS TAKEN WHERE "
                           "ITS TABLE IS NOT SOUND"))
        << print;
    // The barge's four lines share the characteristic and the fairlead height: each is named.
    // The equilibrium takes the tension of one or more of them where the table is not sound
    // (which of them, the barge's offset and heading decide): each such line is named.
    size_t at = 0;
    int unsound_lines = 0;
    for (int e = 1; e <= 4; ++e) {
      SCOPED_TRACE(e);
      const std::string name = "POSITIONING ELEMENT  " + std::to_string(e) + " OF BODY  1";
      EXPECT_TRUE(has(r.output, heading + name)) << r.output;
      EXPECT_EQ(has(r.output, unsound + name), has(print, unsound + name)) << r.output;
      at = print.find(heading + name, at);
      ASSERT_NE(at, std::string::npos) << print;
      // The hump's chain lies metres under the seabed, far beyond the tolerance, and not more
      // than the chain could sag there (the buoy is 150 m above the seabed at most).
      const double deepest = number_after(print, at, "     deepest");
      EXPECT_GT(deepest, 1.0) << print.substr(at, 900);
      EXPECT_LT(deepest, 150.0) << print.substr(at, 900);
      // Points among the 20 of the one level; the deepest among them.
      const double points = number_after(print, at, "     at");
      EXPECT_GE(points, 1.0);
      EXPECT_LE(points, 20.0);
      EXPECT_TRUE(has(print.substr(at, 900), " of the  20 points of its characteristic table,"))
          << print.substr(at, 900);
      EXPECT_TRUE(has(print.substr(at, 900), "The table's tensions at these points are not sound"))
          << print.substr(at, 900);
      // The equilibrium's line lies next to a table point among those named.
      const double first = number_after(print, at, "     from point");
      const double last = number_after(print, at, " to point");
      const size_t eq = print.find(unsound + name);
      if (eq == std::string::npos) {
        ++at;
        continue;
      }
      ++unsound_lines;
      const double bad = number_after(print, eq, "     and the line of point");
      EXPECT_GE(bad, first);
      EXPECT_LE(bad, last);
      const double below = number_after(print, eq, " lies between table points");
      EXPECT_TRUE(bad == below || bad == below + 1) << print.substr(eq, 300);
      ++at;
    }
    EXPECT_GE(unsound_lines, 1) << print;
  }
}

}  // namespace
}  // namespace vork
