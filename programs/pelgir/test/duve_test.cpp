#include "programs/pelgir/import/duve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "programs/pelgir/test/body_fixture.h"
#include "programs/pelgir/test/importer_files.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using testing::header;
using testing::matrix;
using testing::sections;
using vork::testing::write_file;

constexpr double kRho = 1.025, kG = 9.81, kPi = 3.14159265358979;
constexpr double kL = 2.0;  // the radius of the one column

// Periods 4, 8, 12 s (increasing, so stored from 12 s up), two directions, Newman's method.
TEST(DuveImport, WholeFileNewmanMethod) {
  // File name, six kinds, Newman's method, two text lines, centre of gravity, mass no,
  // position no, stiffness no, damping yes.
  BodyFixture f("\n\n\n\n\n\n\n2\n\n\n1 0 0.5\nn\nn\nn\n\n");
  write_file("duve.bin", header({4, 8, 12}, {0, 90}) + sections(3, 2));
  Session& s = f.s;
  int32_t icof = 0, ierr = 0;
  RDUVE(s, icof, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_EQ(icof, 2);
  const int nf = 3, nd = 2;
  const double w[3] = {2 * kPi / 12, 2 * kPi / 8, 2 * kPi / 4};

  // Added mass and damping: frequencies ascending, pairs row by row, L^3, L^4, L^5.
  const float* ramda = s.reals(kRamda);
  for (int m = 0; m < 3; ++m) EXPECT_NEAR(ramda[m], w[m], 1e-5);
  const int32_t* kamda = s.ints(kKamda);
  EXPECT_EQ(kamda[0], 1);
  EXPECT_EQ(kamda[1], 1);
  EXPECT_EQ(kamda[2], nf + 1);
  EXPECT_EQ(kamda[3 * 3], 1);      // pair 4 is (1,4)
  EXPECT_EQ(kamda[3 * 3 + 1], 4);
  EXPECT_EQ(kamda[5], 3 * nf + 1);
  const auto at = [&](int pair, int m) { return ramda[nf + 2 * nf * (pair - 1) + m - 1]; };
  EXPECT_NEAR(at(1, 1), 3 * kRho * 8, 1e-3);  // the 12 s period is the file's third
  EXPECT_NEAR(at(1, 3), 1 * kRho * 8, 1e-3);
  EXPECT_NEAR(at(4, 2), 1 * kRho * 16, 1e-3);
  EXPECT_NEAR(at(22, 2), 2 * kRho * 32, 1e-3);  // (4,4)
  EXPECT_NEAR(ramda[nf + nf + 0], 0.5 * w[0] * kRho * 8, 1e-4);
  EXPECT_FLOAT_EQ(ramda[nf + 2 * nf + nf], static_cast<float>(1e-10 * w[0] * kRho * 8));  // (1,2)
  EXPECT_EQ(s.kbody(kAmdaPairs), 36);

  // Motions: rotations divided by L; excitation scaled with rho g L^2 and L^3.
  const float* rao = s.reals(kRmotrf);
  const int32_t roll = s.kbody(kMotionPointers + 3) - 1;
  EXPECT_NEAR(rao[roll], 0.25, 1e-6);
  EXPECT_NEAR(rao[roll + 1], 0.1, 1e-6);
  EXPECT_NEAR(rao[nf + 1], kPi / 2, 1e-6);
  const float* wf = s.reals(kRwftrf);
  EXPECT_NEAR(wf[s.kbody(kWaveForcePointers + 3) - 1], 0.5 * kRho * kG * 8, 1e-3);
  EXPECT_NEAR(wf[s.kbody(kWaveForcePointers) - 1], kRho * kG * 4, 1e-3);
  EXPECT_EQ(s.kstat(kWaveForceStatus), 6);
  EXPECT_EQ(s.kstat(kMotionStatus), 6);

  // Newman drift damping from the records with equal directions.
  const double s1 = kRho * kG * kL / std::sqrt(kG * kL);
  const float* dn = s.reals(kRwdamn);
  EXPECT_EQ(s.kstat(kDriftDampingStatus), 2);
  EXPECT_NEAR(dn[nf + nd + nd * 0 + 1], (3 * 10 + 2) * s1, 1e-3);  // B11, 12 s, direction 2
  EXPECT_NEAR(dn[nf + nd + 2 * nf * nd + 0], 0.25 * s1 * kL, 1e-4);  // B61, 12 s, direction 1
  EXPECT_NEAR(dn[nf + nd + 8 * nf * nd + 0], 3 * s1 * kL * kL, 1e-3);  // B66
  for (int q = 0; q < 9; ++q) EXPECT_EQ(s.kbody(120 + q), nf + nd + 1 + q * nf * nd);

  // QTF: frequency pair (8 s, 4 s) is storage pair (2, 3); the heading pair (2,1) overwrites (1,2).
  const float* qtf = s.reals(kRqtf);
  const int hblock = 4 * 3 * 2 * 3 / 2;
  EXPECT_EQ(s.kbody(kQtfPointers + 1), nf + nd + 1 + hblock);
  const int e = (3 + 3 * 1 - 1) + (2 - 1) * 3 * 4 / 2;
  EXPECT_NEAR(qtf[nf + nd + 2 * e - 2], 21 * kRho * kG * kL, 1e-3);
  EXPECT_NEAR(qtf[nf + nd + 2 * e - 1], 2.1 * kRho * kG * kL, 1e-3);
  EXPECT_EQ(s.kstat(kQtfStatus), 6);

  // Mean drift from the diagonal: modulus, moments with L^2.
  const float* dr = s.reals(kRwadrf);
  EXPECT_NEAR(dr[nf + nd + nd * 2], std::hypot(11.0, 1.1) * kRho * kG * kL, 1e-3);
  EXPECT_NEAR(dr[s.kbody(kDriftForcePointers + 4) - 1], 1 * kRho * kG * kL * kL, 1e-3);  // pitch
  EXPECT_EQ(s.kstat(kDriftForceStatus), 6);

  // Stiffness completed by the column's waterplane and the buoyancy moment.
  const double wp = kRho * kG * kPi * kL * kL;
  const double add = kRho * kG * (1000 * 1 - (500 / kRho) * 0.5);
  const float* st = s.reals(kRstif) + 6;
  EXPECT_NEAR(st[14], 1.0 + wp, 1e-2);
  EXPECT_NEAR(st[21], wp * kL * kL / 4 + add, 1e-1);
  EXPECT_NEAR(st[28], wp * kL * kL / 4 + add, 1e-1);
  EXPECT_EQ(s.kbody(kStiffnessModel), 1);

  // Mass about the origin from the radii about the centre of gravity (1, 0, 0.5).
  const float* rm = s.reals(kRmass);
  EXPECT_NEAR(rm[0], 500, 1e-3);
  EXPECT_NEAR(rm[1], 500 * 100 + 500 * 0.25, 1e-1);
  EXPECT_NEAR(rm[3], 500 * 144 + 500 * 1.25, 1e-1);
  EXPECT_NEAR(rm[4], 500 * 0.5, 1e-3);  // RIZX as computed, no change of sign
  EXPECT_NEAR(rm[6], 500 * 196 + 500 * 1, 1e-1);

  // Damping transposed: file row 1, column 2 is element (2,1).
  const float* dm = s.reals(kRldamp);
  EXPECT_FLOAT_EQ(dm[1], 2.0f);
  EXPECT_FLOAT_EQ(dm[6], 0.0f);
  EXPECT_NE(f.print().find("     1.order excitation forces have been selected"), std::string::npos);
  EXPECT_NE(f.print().find("!   DUVE  FILE IS CLOSED"), std::string::npos);
}

// The simplified method for direction 2 keeps drift damping over the mean drift force.
TEST(DuveImport, SimplifiedMethodRatio) {
  // File name, kinds: no added mass, no motions, no excitation, drift damping yes, QTF no,
  // diagonal no; simplified; keep the selection; direction 2; two text lines; centre of gravity;
  // mass no, position no, stiffness no, damping no.
  BodyFixture f("\nn\nn\nn\n\nn\nn\n1\n3\n2\n\n\n0 0 0.5\nn\nn\nn\nn\n");
  write_file("duve.bin", header({12, 8, 4}, {0, 90}) + sections(3, 2));
  Session& s = f.s;
  int32_t icof = 1, ierr = 0;
  RDUVE(s, icof, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  const double s1 = kRho * kG * kL / std::sqrt(kG * kL), s3 = s1 * kL * kL;
  const double f1 = kRho * kG * kL, f3 = f1 * kL * kL;
  const float* t = s.reals(kRwdams);
  const int nf = 3;
  // Decreasing periods: row n = 1 is 4 s, the file's third period.
  EXPECT_NEAR(t[0], 4.0, 1e-5);
  EXPECT_NEAR(t[2], 12.0, 1e-5);
  // Surge: B11 = (10 k + 2) s1 over |QTF(k,k,2,2)| f1 of the same period.
  EXPECT_NEAR(t[0 + nf], (32 * s1) / (std::hypot(33.0, 2.2) * f1), 1e-5);
  EXPECT_NEAR(t[2 + nf], (12 * s1) / (std::hypot(11.0, 2.2) * f1), 1e-5);
  EXPECT_NEAR(t[0 + 6 * nf], (3 * s3) / (3 * f3), 1e-5);  // yaw
  EXPECT_EQ(t[0 + 3 * nf], 0.0f);                              // heave
  EXPECT_EQ(s.kstat(kDriftDampingStatus), 1);
  EXPECT_EQ(s.kbody(kDriftDampingPeriods), 3);
  EXPECT_FALSE(s.exists(kRqtf));
}

TEST(DuveScan, HeaderChecks) {
  struct Case {
    std::string file;
    int32_t status;
    const char* message;
  } cases[] = {
      {header({5, 6, 8}, {0}), 0, "for   1 wave directions and   3 frequencies"},
      {header({10, 8, 8, 6}, {0}), 0, "for   1 wave directions and   4 frequencies"},
      {header({6, 5, 7}, {0}), -1, " Error detected at line     5 of the DUVE file"},
      {header({5, 5, 6}, {0}), -1, "Bad sequence of wave periods"},
      // Eight periods take two lines: NDIR is line 6.
      {header({1, 2, 3, 4, 5, 6, 7, 8}, {0}).substr(0, 41), -1, "Error detected at line     6 of the DUVE"},
      {header({5}, {0}, 1, 2), 0, "Too many pontoons, only one for ship"},
      {"", -1, "The DUVE file is empty"},
      {"title\n0\n31\n", -1, "The DUVE file holds more than 30 periods"},
  };
  for (const Case& c : cases) {
    BodyFixture f("\n\n\n\n\n\n\n");
    write_file("d.bin", c.file);
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    ASSERT_EQ(fio::open(44, "d.bin", spec), fio::kOk);
    fio::ListReader in(44);
    DuveScan scan;
    EXPECT_EQ(DUVE1(in, scan, f.s), c.status) << c.file;
    fio::close(44);
    EXPECT_NE(f.terminal().find(c.message), std::string::npos) << c.file << "\n" << f.terminal();
    if (c.status == 0 && std::string(c.message).find("Too many") != std::string::npos) {
      for (bool k : scan.kind) EXPECT_FALSE(k);
      EXPECT_EQ(scan.mass[0], 0.0f);
    }
  }
}

// Only first-order kinds: the rest of the file is read past to its end without an error.
TEST(DuveImport, FirstOrderOnlyReadsToTheEnd) {
  BodyFixture f("\n\n\n\nn\nn\nn\n\n\n0 0 0.5\nn\nn\nn\nn\n");
  write_file("duve.bin", header({4, 8}, {0}) + sections(2, 1));
  int32_t icof = 1, ierr = 0;
  RDUVE(f.s, icof, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_NE(f.terminal().find("     End of DUVE output file was reached"), std::string::npos);
  EXPECT_EQ(f.s.kstat(kMotionStatus), 6);
  EXPECT_FALSE(f.s.exists(kRwadrf));
}

}  // namespace
}  // namespace vork::pelgir
