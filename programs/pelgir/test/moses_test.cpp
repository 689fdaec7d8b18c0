#include "programs/pelgir/import/moses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "programs/pelgir/test/body_fixture.h"
#include "programs/pelgir/test/importer_files.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using testing::moses_file;
using vork::testing::write_file;

constexpr double kPi = 3.14159265358979;

// File name, three kinds, two text lines, mass no, centre of gravity, position no, stiffness no,
// damping no.
constexpr const char* kAnswers = "\n\n\n\n\n\nn\n0 0 0\nn\nn\nn\n";

TEST(MosesImport, WholeFile) {
  BodyFixture f(kAnswers);
  write_file("hydro.hyd", moses_file());
  Session& s = f.s;
  int32_t ierr = 0;
  RMOSES(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  const int nf = 2, nd = 2;
  const auto val = [](int k, int q, int i) { return k + q / 10.0 + i / 1000.0; };
  // Added mass and damping per unit mass times M = 500; the 8 s period is stored second.
  const float* ramda = s.reals(kRamda);
  EXPECT_NEAR(ramda[0], 2 * kPi / 16, 1e-6);
  EXPECT_NEAR(ramda[1], 2 * kPi / 8, 1e-6);
  const int off8 = nf + 1 + 2 * nf * 7;  // pair 8 = (2,2)
  EXPECT_NEAR(ramda[off8 + 2 - 2], 500 * val(1, 5, 8), 1e-3);
  EXPECT_NEAR(ramda[off8 + nf + 1 - 2], 500 * val(2, 0, 8), 1e-3);
  EXPECT_EQ(s.ints(kKamda)[3 * 8 - 3], 2);
  EXPECT_EQ(s.ints(kKamda)[3 * 8 - 1], off8);
  EXPECT_FLOAT_EQ(s.reals(kRmass)[0], 500.0f);
  EXPECT_FLOAT_EQ(s.rconst()[kDepth - 1], 9999.0f);
  // Excitation: the two components summed, times g for "M-Tons"; directions heading - 180.
  const float* wf = s.reals(kRwftrf);
  EXPECT_NEAR(wf[nf + 1], kPi / 2, 1e-5);
  const int p3 = s.kbody(kWaveForcePointers + 2) - 1;
  EXPECT_EQ(p3, nf + nd + 2 * nf * nd * 2);
  // Heave, 8 s (position 2), heading 2: values 4 and 16 real, 10 and 22 imaginary.
  EXPECT_NEAR(wf[p3 + 2 * nd + 2], 9.81 * (val(1, 2, 4) + val(1, 2, 16)), 1e-3);
  EXPECT_NEAR(wf[p3 + 2 * nd + 3], 9.81 * (val(1, 2, 10) + val(1, 2, 22)), 1e-3);
  EXPECT_EQ(s.kstat(kWaveForceStatus), 6);
  // Drift: component c of heading q is value 2 + 12 (q - 1) + 2 (c - 1).
  const float* dr = s.reals(kRwadrf);
  EXPECT_NEAR(dr[s.kbody(kDriftForcePointers + 5) - 1 + nd * 0 + 1], 9.81 * val(2, 0, 2 + 12 + 10),
              1e-3);
  EXPECT_EQ(s.kstat(kDriftForceStatus), 6);
  EXPECT_NE(f.print().find("     Drift forces - have been selected"), std::string::npos);
  EXPECT_NE(f.print().find("!   MOSES FILE IS CLOSED"), std::string::npos);
}

TEST(MosesImport, Refusals) {
  struct Case {
    std::string file;
    const char* message;
  } cases[] = {
      {moses_file() + " C:\\path\n", "All backslashes must be removed from file"},
      {moses_file(" UNITS -dimen Feet"), " \"-dimen\" at file *.hyd has to be \"Meters\""},
      {moses_file().substr(0, moses_file().find(" M_DRIFT") + 30), "of the MOSES output file"},
  };
  for (const Case& c : cases) {
    BodyFixture f(kAnswers);
    write_file("hydro.hyd", c.file);
    f.s.rconst()[kDepth - 1] = 250.0f;
    int32_t ierr = 0;
    RMOSES(f.s, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_FLOAT_EQ(f.s.rconst()[kDepth - 1], 250.0f) << c.message;  // depth left as it was
    EXPECT_NE(f.print().find(c.message), std::string::npos) << c.message << "\n" << f.print();
  }
}

// A mass that is not a number leaves the coefficients per unit mass; reading added mass alone
// leaves the body's exciting and drift forces of an earlier import counted.
TEST(MosesImport, AddedMassAloneKeepsOtherGroups) {
  BodyFixture f("\n\nn\nn\n\n\nn\n0 0 0\nn\nn\nn\n");
  Session& s = f.s;
  f.reals(kRwftrf, {1.0f}, 10);
  s.kstat(kWaveForceStatus) = 6;
  s.kstat(kDriftForceStatus) = 6;
  s.kstat(kQtfStatus + 1) = 1;
  write_file("hydro.hyd", moses_file(" UNITS -dimen Meters", "heavy"));
  int32_t ierr = 0;
  RMOSES(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_NEAR(s.reals(kRamda)[2 + 1 + 2 * 2 * 7], 1 + 0.5 + 0.008, 1e-5);  // (2,2), 8 s
  EXPECT_EQ(s.kstat(kWaveForceStatus), 6);
  EXPECT_EQ(s.kstat(kDriftForceStatus), 6);
  EXPECT_EQ(s.kstat(kQtfStatus + 1), 1);
  EXPECT_FLOAT_EQ(s.reals(kRwftrf)[0], 1.0f);
}

}  // namespace
}  // namespace vork::pelgir
