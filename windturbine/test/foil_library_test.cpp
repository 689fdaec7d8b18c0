// The airfoil library: the two passes over the aerodynamic data file, the extension to the full
// circle and the coefficient lookup.
#include "windturbine/foil_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/test/printed.h"
#include "platform/testing/testing.h"
#include "windturbine/aero_errors.h"

namespace vork {
namespace {

using testing::kOut;
constexpr int32_t kUnit = 81;

// Packs the names back to back, each padded with blanks to kAirfoilNameChars, so load can recover
// their number by dividing the length. A name must not be longer than that width.
std::string names(std::initializer_list<std::string> list) {
  std::string s;
  for (const std::string& n : list) s += n + std::string(kAirfoilNameChars - n.size(), ' ');
  return s;
}

struct Library {
  testing::ScopedRuntime rt;
  testing::TempDir dir;
  FoilLibrary lib;
  int32_t max_re = 0, max_aoa = 0, points = 0, ierr = 0;
  // Scans and, when the scan succeeds, reads `file` for the given element names.
  void load(const std::string& text, const std::string& element_names, int32_t echo = 0) {
    testing::write_file(dir / "foils.dat", text);
    const int32_t n = static_cast<int32_t>(element_names.size() / kAirfoilNameChars);
    AERO_ERROR_RESET();
    FOIL_LIBRARY_SCAN(kUnit, FCStr("foils.dat"), element_names.data(), n, max_re, max_aoa,
                      points, ierr);
    // A failed scan gives no sizes to allocate with, so the read is left out and ierr keeps the
    // scan's status for the test to check.
    if (ierr < 0) return;
    lib = FoilLibrary();
    lib.max_re = max_re;
    lib.max_aoa = max_aoa;
    lib.NumReTables.assign(n, 0);
    // The arrays take the largest counts the scan found, for each element alike. The fixture file
    // with 4 elements, 2 tables and 70 angles needs 4 x 2 x 70 = 560 entries per coefficient
    // array.
    lib.NumAoaPoints.assign(max_re * n, 0);
    lib.TableRe.assign(max_re * n, 0.0);
    for (auto* v : {&lib.TableAoa, &lib.TableCl, &lib.TableCd, &lib.TableCm})
      v->assign(static_cast<std::size_t>(max_aoa) * max_re * n, 0.0);
    FOIL_LIBRARY_READ(kUnit, FCStr("foils.dat"), element_names.data(), n, 10.0, lib, 0, nullptr,
                      kOut, echo, ierr);
  }
  // Element e, table t and point p all count from 1. The stride between tables is max_aoa, not the
  // table's own number of points, so with max_aoa 70 the fifth point of table 2 lies 70 + 4
  // entries past the element's base.
  double aoa(int32_t e, int32_t t, int32_t p) const {
    return lib.TableAoa[lib.point_base(e) + int64_t{max_aoa} * (t - 1) + p - 1];
  }
};

TEST(FoilLibrary, FixtureFileScanAndRead) {
  Library l;
  // ROOT and THIN each appear twice, so the checks on elements 3 and 4 show that a repeated name
  // gets its tables filled as well.
  l.load(testing::read_file(testing::data_path("airfoils.dat")),
         names({"ROOT", "THIN", "ROOT", "THIN"}));
  ASSERT_EQ(l.ierr, 0);
  EXPECT_EQ(l.max_re, 2);
  EXPECT_EQ(l.max_aoa, 70);  // -10, 0, 10 extended: 33 + 3 + 34
  EXPECT_EQ(l.points, 0);
  EXPECT_EQ(l.lib.NumReTables[0], 1);
  EXPECT_EQ(l.lib.NumReTables[1], 2);
  EXPECT_EQ(l.lib.NumAoaPoints[0], 70);
  // The offset re_base + 1 is the element's second table. It holds 11 points although room for 70
  // is reserved, so loops must use NumAoaPoints rather than max_aoa.
  EXPECT_EQ(l.lib.NumAoaPoints[l.lib.re_base(2) + 1], 11);
  EXPECT_EQ(l.lib.TableRe[l.lib.re_base(4) + 1], 1.0e8);
  // The extended angles: 33 from -180 to -20, the 3 given, 34 from 15 to 180.
  EXPECT_EQ(l.aoa(1, 1, 1), -180.0);
  EXPECT_EQ(l.aoa(1, 1, 33), -20.0);
  EXPECT_EQ(l.aoa(1, 1, 34), -10.0);
  EXPECT_EQ(l.aoa(1, 1, 36), 10.0);
  EXPECT_EQ(l.aoa(1, 1, 37), 15.0);
  EXPECT_EQ(l.aoa(1, 1, 70), 180.0);
  EXPECT_EQ(l.aoa(3, 1, 37), 15.0);
}

TEST(FoilLibrary, ExtensionCounts) {
  // Added angles are 5 degrees apart. The lower ones end 10 degrees below the first given angle
  // and the upper ones begin 5 above the last: (180 - 20) / 5 + 1 = 33 below, (180 - 15) / 5 + 1 =
  // 34 above, and the 3 given make 70.
  EXPECT_EQ(extended_table_size(3, -10, 10), 70);
  EXPECT_EQ(extended_table_size(2, -172, 0), 0 + 2 + 36);  // no lower point
  EXPECT_EQ(extended_table_size(2, -170, 0), 1 + 2 + 36);  // the single lower point -180
}

TEST(FoilLibrary, FlatPlateExtension) {
  double cl = 0, cd = 0, cm = 0;
  // The extension meets the edge point.
  FOIL_COEFF_EXTEND(12.0, 12.0, 1.1, 0.02, 8.0, 0, 0, 0, cl, cd, cm);
  EXPECT_NEAR(cl, 1.1, 1e-12);
  EXPECT_NEAR(cd, 0.02, 1e-12);
  // Broadside the plate's drag, no lift.
  const double cdmax = 2.0 - 0.82 * (1.0 - std::exp(-17.0 / 8.0));
  FOIL_COEFF_EXTEND(90.0, 12.0, 1.1, 0.02, 8.0, 0, 0, 0, cl, cd, cm);
  // With the argument 8 the expected drag is 2 - 0.82 (1 - exp(-2.125)), about 1.278.
  EXPECT_NEAR(cd, cdmax, 1e-12);
  EXPECT_NEAR(cl, 0.0, 1e-12);
  // Exactly 0 degrees is stored finite.
  FOIL_COEFF_EXTEND(0.0, 12.0, 1.1, 0.02, 8.0, 0, 0, 0, cl, cd, cm);
  EXPECT_TRUE(std::isfinite(cl) && std::isfinite(cd) && std::isfinite(cm));
  EXPECT_EQ(cl, 0.0);
  Library l;
  // The given angles start at 20, so the lower extension runs up to 10 in steps of 5 and passes
  // through exactly 0, which takes the check above through the whole read.
  l.load("A\n1 0 0 0 0 1\n1\n1e6 2\n20 1.0 0.1 0\n30 0.9 0.2 0\n", names({"A"}));
  ASSERT_EQ(l.ierr, 0);
  for (int32_t p = 1; p <= l.lib.NumAoaPoints[0]; ++p)
    EXPECT_TRUE(std::isfinite(l.lib.TableCl[p - 1])) << l.aoa(1, 1, p);
}

TEST(FoilLibrary, BracketSearch) {
  const double v[5] = {-2, 0, 1, 4, 9};
  struct Case {
    double x;
    int32_t n, lo, hi, status;
  };
  // Indices count from 1. A value equal to an inner entry takes the interval above it (1.0 gives 3
  // and 4), while the last entry closes the final interval (9.0 gives 4 and 5). A single entry has
  // no interval: the status is -2, yet both indices are set to 1.
  for (const Case& c : {Case{9.0, 5, 4, 5, 0}, Case{1.0, 5, 3, 4, 0}, Case{-2.0, 5, 1, 2, 0},
                        Case{0.5, 5, 2, 3, 0}, Case{9.5, 5, 0, 0, -2}, Case{-3.0, 5, 0, 0, -2},
                        Case{-2.0, 1, 1, 1, -2}}) {
    int32_t lo = 0, hi = 0, st = 0;
    BRACKET_SEARCH(v, c.n, c.x, lo, hi, st);
    EXPECT_EQ(st, c.status) << c.x;
    // For a value outside the range only the status is checked; the zeros in those cases are not
    // expectations.
    if (c.status == 0 || c.n == 1) {
      EXPECT_EQ(lo, c.lo) << c.x;
      EXPECT_EQ(hi, c.hi) << c.x;
    }
  }
}

TEST(FoilLibrary, LookupInterpolatesAndClampsTheReynoldsNumber) {
  Library l;
  l.load("'two tables\nA\n0 0 0 0 0 0\n2\n1e5 2\n0 0 0.0 0\n10 1 0.1 0.05\n"
         "3e5 2\n0 0.2 0.0 0\n10 1.4 0.3 0.05\nB\n0 0 0 0 0 0\n1 0\n1e6 2\n-5 -0.5 0 0\n"
         "5 0.5 0.02 -0.1\nC\n0 0 0 0 0 0\n2\n1e5 2\n0 0 0 0\n10 1 0 0\n"
         "3e5 3\n0 0.2 0 0\n4 0.6 0 0\n10 1.4 0 0\n",
         names({"A", "B", "C"}));
  ASSERT_EQ(l.ierr, 0);
  struct Case {
    int32_t e;
    double re, alpha, cl, cd;
  };
  AERO_ERROR_RESET();
  // In the first case Re 2e5 is halfway between the tables at 1e5 and 3e5, whose lifts at 5
  // degrees are 0.5 and 0.8, giving 0.65. For element 3 at 5 degrees the brackets are blended
  // before the angle is interpolated, giving 0.6375; interpolating each table at 5 degrees first
  // would give about 0.617.
  for (const Case& c : {Case{1, 2e5, 5, 0.5 * (0.5 + 0.8), 0.5 * (0.05 + 0.15)},
                        Case{1, 1e5, 10, 1.0, 0.1},
                        Case{1, 3e5, 10, 1.4, 0.3},
                        Case{1, 0.0, 5, 0.5, 0.05},      // below the first table: the first
                        Case{1, 1e9, 5, 0.8, 0.15},      // above the last: the last
                        Case{2, 0.0, 2.5, 0.25, 0.015},  // one table: no Re interpolation
                        Case{2, 5e7, -5, -0.5, 0.0},
                        // Tables on different angles, each searched for its own bracket:
                        // halfway in Re at 5 degrees the angles 2 and 10 with lift 0.3 and
                        // 1.2, at 1 degree the angles 0 and 7 with lift 0.1 and 0.8.
                        Case{3, 2e5, 5, 0.3 + 3.0 / 8.0 * 0.9, 0.0},
                        Case{3, 2e5, 1, 0.1 + 1.0 / 7.0 * 0.7, 0.0},
                        Case{3, 2e5, 10, 1.2, 0.0}}) {
    // The outputs start at -9, a value no case expects, so one left unwritten fails the
    // comparison.
    double cl = -9, cd = -9, cm = -9;
    int32_t st = 0;
    FOIL_COEFF_LOOKUP(c.re, c.alpha, l.lib, c.e, cl, cd, cm, st);
    EXPECT_EQ(st, 0) << c.e << " " << c.re;
    EXPECT_NEAR(cl, c.cl, 1e-12) << c.e << " " << c.re << " " << c.alpha;
    EXPECT_NEAR(cd, c.cd, 1e-12) << c.e << " " << c.re << " " << c.alpha;
  }
  // A Reynolds number beyond the tables, or a single table at any Reynolds number, is no
  // fault: nothing is counted, so a run on single-Reynolds tables reports nothing per step.
  EXPECT_EQ(aero_error_count(kAeroOutsideLibrary), 0);
  EXPECT_EQ(aero_error_count(kAeroSearchDiverged), 0);
  // An angle outside the table: status -2, message 19, outputs unchanged.
  double cl = -9, cd = -9, cm = -9;
  int32_t st = 0;
  AERO_ERROR_RESET();
  FOIL_COEFF_LOOKUP(2e5, 11.0, l.lib, 1, cl, cd, cm, st);
  EXPECT_EQ(st, -2);
  EXPECT_EQ(cl, -9.0);
  EXPECT_EQ(aero_error_count(kAeroOutsideLibrary), 1);
}

TEST(FoilLibrary, FileFaults) {
  struct Case {
    const char* what;
    std::string text, element;
    int32_t message;
  };
  const std::string good = "0 0 0 0 0 0\n1\n1e5 2\n0 0 0 0\n10 1 0 0\n";
  // Each text breaks one rule: a name must begin its line, angles and Reynolds numbers must
  // strictly ascend (equal neighbours fail too), and a table must hold as many points as it
  // announces.
  for (const Case& c : {
           Case{"name absent", "A\n" + good, "B", kAeroNameNotFound},
           Case{"name mid-line", "X A\n" + good, "A", kAeroNameNotFound},
           Case{"angles not ascending", "A\n0 0 0 0 0 0\n1\n1e5 2\n10 0 0 0\n10 1 0 0\n", "A",
                kAeroAoaOrder},
           Case{"same Reynolds number", "A\n0 0 0 0 0 0\n2\n1e5 1\n0 0 0 0\n1e5 1\n0 0 0 0\n",
                "A", kAeroReOrder},
           Case{"negative Reynolds number", "A\n0 0 0 0 0 0\n1\n-1 1\n0 0 0 0\n", "A",
                kAeroNegativeRe},
           Case{"ends in a table", "A\n0 0 0 0 0 0\n1\n1e5 3\n0 0 0 0\n", "A", kAeroFileRead},
           Case{"unreadable option", "A\nyes 0 0 0 0 0\n1\n", "A", kAeroFileRead},
       }) {
    Library l;
    l.load(c.text, names({c.element}));
    EXPECT_EQ(l.ierr, -1) << c.what;
    // The fault may surface in either pass, but it must be counted exactly once.
    EXPECT_EQ(aero_error_count(c.message), 1) << c.what;
  }
  Library none;
  AERO_ERROR_RESET();
  // Called directly because load would first write the file whose absence is tested.
  FOIL_LIBRARY_SCAN(kUnit, FCStr("no-such-file.dat"), names({"A"}).data(), 1, none.max_re,
                    none.max_aoa, none.points, none.ierr);
  EXPECT_EQ(none.ierr, -1);
  EXPECT_EQ(aero_error_count(kAeroFileOpen), 1);
}

TEST(FoilLibrary, CountLineWithProfilePointsAndEcho) {
  Library l;
  l.load("A\n0 0 0 0 0 0\n'comment\n1 2\n1e5 2\n0 0 0 0\n10 1 0.01 0.02\n0.0 0.0\n1.0 0.0\n",
         names({"A"}), 1);
  ASSERT_EQ(l.ierr, 0);
  EXPECT_EQ(l.points, 2);
  // Output still held in the unit's buffer would be missing from the captured text without this
  // flush.
  fio::flush_all();
  const std::string out = l.rt->captured();
  // A find position of 0 requires the echo to open the output but leaves free what follows it.
  EXPECT_EQ(out.find("\n ------------------------------------------------\n"
                     " | Airfoil Element     1                        |\n"
                     " |----------------------------------------------|\n"
                     " |   Re     |  AOA   |   Cl   |   Cd   |   Cm   |\n"
                     " |----------------------------------------------|\n"
                     " | 0.10E+06 |    0.0 |  0.000 |  0.000 |  0.000 |\n"
                     " | 0.10E+06 |   10.0 |  1.000 |  0.010 |  0.020 |\n"
                     " ------------------------------------------------\n"),
            0u)
      << out;
}

}  // namespace
}  // namespace vork
