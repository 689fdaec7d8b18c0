#include "programs/pelgir/import/wamit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "programs/pelgir/import/terpax.h"
#include "programs/pelgir/test/body_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::write_file;

constexpr int32_t kUnit = 44;
constexpr double kRho = 1.025, kG = 9.81, kL = 2.0, kPi = 3.14159265358979;

struct Scanned {
  WamitScan scan;
  int32_t status = 0;
};

Scanned scan_text(Session& s, const std::string& content) {
  write_file("w.out", content);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  EXPECT_EQ(fio::open(kUnit, "w.out", spec), fio::kOk);
  TextLines in(kUnit);
  Scanned r;
  r.status = WAMIT1(in, r.scan, s);
  fio::close(kUnit);
  return r;
}

// The end of the heading and one period block without result sections: a file that is WAMIT
// output, so that the scan reports what it found instead of refusing it.
const std::string kEmptyResults = " Output from  WAMIT\n\n\n\n\n\n\n\n\n Wave period (sec) = 10.0\n";

std::string period_block(double t) {
  std::ostringstream o;
  o << " Wave period (sec) =  " << t << "\n";
  return o.str();
}

TEST(WamitScan, DensityScaleFactorIsSnapped) {
  struct Case {
    float system, file, fac;
  } cases[] = {{1.025f, 1025.0f, 0.001f}, {1.025f, 1.0f, 1.0f}, {1025.0f, 1.025f, 1000.0f},
               {1.025f, 2.0f, 0.5125f}};
  for (const Case& c : cases) {
    BodyFixture f;
    f.s.rconst()[kRhow - 1] = c.system;
    std::ostringstream o;
    o << " Water density:  " << c.file << "\n" << kEmptyResults;
    const Scanned r = scan_text(f.s, o.str());
    ASSERT_EQ(r.status, 0);
    EXPECT_FLOAT_EQ(r.scan.fac, c.fac) << c.file;
    // No result section in the period block: nothing found, nothing asked.
    for (bool k : r.scan.kind) EXPECT_FALSE(k);
    EXPECT_NE(f.terminal().find("     Added mass and damping NOT FOUND"), std::string::npos);
  }
}

TEST(WamitScan, HeadingCounts) {
  // Drift sections listing pairs of headings: a triangular number of pairs gives the distinct
  // headings; another count stays as it is with one second heading.
  struct Case {
    int32_t pairs;
    int32_t nhead, ndir2;
  } cases[] = {{6, 3, 3}, {5, 5, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    BodyFixture f;
    std::ostringstream o;
    o << "x\n";
    for (int32_t k = 0; k < c.pairs; ++k)
      o << "  Wave Heading (deg) :      0.000000     " << (k == 0 && c.pairs == 1 ? 0 : 10 * k + 10) << ".0\n\n\n";
    o << " Wave period (sec) = 3.0\n";
    write_file("h.out", o.str());
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    ASSERT_EQ(fio::open(kUnit, "h.out", spec), fio::kOk);
    TextLines in(kUnit);
    std::string line;
    in.next(line);
    int32_t nhead = 0, ndir2 = 0;
    bool pair = false;
    EXPECT_TRUE(COUNT_WAMIT_HEADINGS(in, 0, nhead, ndir2, line, pair));
    fio::close(kUnit);
    EXPECT_EQ(nhead, c.nhead) << c.pairs;
    EXPECT_EQ(ndir2, c.ndir2) << c.pairs;
    EXPECT_NE(line.find("Wave period"), std::string::npos);  // left for the caller
  }
  // Response amplitudes count a heading only with "RAO" two lines below it.
  BodyFixture f;
  write_file("r.out",
             "x\n  Wave Heading (deg) : 0.0\n\n   Mod[RAO(I)]\n"
             "  Wave Heading (deg) : 45.0\n   Mod\n\n"
             "  Wave Heading (deg) : 90.0\n\n   Mod[RAO(I)]\n");
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  ASSERT_EQ(fio::open(kUnit, "r.out", spec), fio::kOk);
  TextLines in(kUnit);
  std::string line;
  in.next(line);
  int32_t nhead = 0, ndir2 = 0;
  bool pair = false;
  EXPECT_FALSE(COUNT_WAMIT_HEADINGS(in, 1, nhead, ndir2, line, pair));
  fio::close(kUnit);
  EXPECT_EQ(nhead, 2);
}

TEST(WamitScan, PeriodSequence) {
  // Each later period has only to lie beyond the first.
  struct Case {
    double t[3];
    bool good;
  } cases[] = {{{10, 12, 11}, true}, {{10, 12, 9}, false}, {{12, 10, 11}, true}, {{12, 10, 13}, false}};
  for (const Case& c : cases) {
    BodyFixture f;
    std::string text = " Output from  WAMIT\n\n\n\n\n\n\n\n\n";
    for (double t : c.t) text += period_block(t);
    const Scanned r = scan_text(f.s, text);
    EXPECT_EQ(r.status, c.good ? 0 : -1) << c.t[2];
    EXPECT_EQ(f.terminal().find("Bad sequence of wave periods") != std::string::npos, !c.good);
    if (c.good) {
      EXPECT_EQ(r.scan.nper, 3);
      EXPECT_EQ(r.scan.increasing, c.t[1] > c.t[0]);
    }
  }
}

// The scan reads its file from the first line wherever an earlier pass left it: a file scanned
// again on the same unit, from its end, gives the same periods.
TEST(WamitScan, ASecondScanOfTheOpenFileStartsAtItsFirstLine) {
  BodyFixture f;
  std::string text = " Output from  WAMIT\n\n\n\n\n\n\n\n\n";
  for (double t : {10.0, 12.0, 14.0}) text += period_block(t);
  write_file("w.out", text);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  ASSERT_EQ(fio::open(kUnit, "w.out", spec), fio::kOk);
  TextLines in(kUnit);
  for (int pass = 0; pass < 2; ++pass) {
    WamitScan scan;
    EXPECT_EQ(WAMIT1(in, scan, f.s), 0) << pass << f.terminal();
    EXPECT_EQ(scan.nper, 3) << pass;
    for (std::string line; in.next(line);) {
    }  // to the end of the file, as the read pass leaves it
  }
  fio::close(kUnit);
}

TEST(WamitScan, UnreadableValuesAreLineErrors) {
  struct Case {
    const char* text;
    int32_t line;
  } cases[] = {{" WAMIT  Version 7.2\n x\n Water density:  abc\n", 3},
               {" WAMIT  Version 7.2\n Length scale:   1.0.0\n", 2},
               {" WAMIT  Version 7.2\n Hydrostatic\n C(3,3),C(3,4),C(3,5):   1.0  x\n", 3},
               {" Output from  WAMIT\n\n\n\n\n\n\n\n\n Wave period (sec) = bad\n", 10}};
  for (const Case& c : cases) {
    BodyFixture f;
    const Scanned r = scan_text(f.s, c.text);
    EXPECT_EQ(r.status, -1) << c.text;
    std::ostringstream want;
    want << " Error detected at line" << std::string(5 - std::to_string(c.line).size() + 1, ' ')
         << c.line << " of the WAMIT output file";
    EXPECT_NE(f.print().find(want.str()), std::string::npos) << c.text << f.print();
  }
  // An unreadable depth is infinite depth, without a message.
  BodyFixture f;
  const Scanned r = scan_text(f.s, " Water depth:   infinite\n" + kEmptyResults);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.scan.depth, 9999.0f);
}

// The whole import of a file with two periods (6.28 s and 12.57 s, so the frequencies 1 and 0.5
// are stored in ascending order, the second period first), one heading, L = 2: every table
// value is checked against its nondimensional value times rho, g and powers of L.
TEST(WamitImport, TwoPeriodFile) {
  // File name, the pause after 20 lines, four kinds, two text lines, no QTF, mass no, centre of gravity
  // typed again, position no, stiffness no, damping yes.
  BodyFixture f("\n\n\n\n\n\n\n\n\nn\n0.5 0 -1\nn\nn\n\n");
  std::filesystem::copy_file(std::filesystem::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" /
                                 "test" / "data" / "wamit_two_periods.out",
                             "wamit.out");
  Session& s = f.s;
  int32_t ierr = 0;
  RWAMIT(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  const double rg = kRho * kG;
  EXPECT_FLOAT_EQ(s.rconst()[kDepth - 1], 100.0f);

  // Added mass and damping: (1,1), (3,3) and (1,5), the last with L^4.
  EXPECT_EQ(s.kbody(kAmdaFreqs), 2);
  EXPECT_EQ(s.kbody(kAmdaPairs), 3);
  const int32_t* kamda = s.ints(kKamda);
  EXPECT_EQ(kamda[6], 1);
  EXPECT_EQ(kamda[7], 5);
  EXPECT_EQ(kamda[8], 5 * 2 + 1);
  const float* ramda = s.reals(kRamda);
  EXPECT_NEAR(ramda[0], 0.5, 1e-6);
  EXPECT_NEAR(ramda[1], 1.0, 1e-6);
  const int32_t off = kamda[2];
  EXPECT_NEAR(ramda[off - 1], 3.0 * kRho * 8, 1e-4);          // 12.57 s, first
  EXPECT_NEAR(ramda[off], 1.0 * kRho * 8, 1e-4);              // 6.28 s
  EXPECT_NEAR(ramda[off + 1], 1.0 * kRho * 0.5 * 8, 1e-4);    // damping times omega
  EXPECT_NEAR(ramda[kamda[8]], 0.1 * kRho * 16, 1e-4);
  EXPECT_NEAR(ramda[kamda[8] + 2], 0.2 * kRho * 1.0 * 16, 1e-4);

  // Haskind forces: heave 2 at 90 degrees (6.28 s), pitch with L^3.
  EXPECT_EQ(s.kstat(kWaveForceStatus), 2);
  EXPECT_EQ(s.kstat(kWaveForceStatus + 3), 1);
  EXPECT_EQ(s.kstat(kWaveForceStatus + 1), 0);
  EXPECT_EQ(s.kbody(kWaveForceDirs), 1);
  EXPECT_EQ(s.kbody(kWaveForceFreqs), 2);
  EXPECT_EQ(s.kbody(kWaveForceSymmetry), 2);
  const float* wf = s.reals(kRwftrf);
  const int32_t heave = s.kbody(kWaveForcePointers + 2) - 1;
  EXPECT_EQ(heave, 2 + 1 + 2 * 2 * 2);
  EXPECT_NEAR(wf[heave], -4.0 * rg * 4, 1e-3);       // 12.57 s, 180 degrees
  EXPECT_NEAR(wf[heave + 2], 0.0, 1e-3);
  EXPECT_NEAR(wf[heave + 3], 2.0 * rg * 4, 1e-3);
  EXPECT_NEAR(wf[s.kbody(kWaveForcePointers + 4) + 1], 1.0 * rg * 8, 1e-3);
  EXPECT_NE(f.print().find("     Haskind exciting forces have been selected"), std::string::npos);

  // RAO: rotations per unit amplitude divided by L.
  const float* rao = s.reals(kRmotrf);
  EXPECT_NEAR(rao[s.kbody(kMotionPointers + 4) - 1], 0.2 / kL, 1e-6);
  EXPECT_NEAR(rao[s.kbody(kMotionPointers + 4) + 1], 0.0, 1e-6);
  EXPECT_NEAR(rao[s.kbody(kMotionPointers + 4) + 2], -0.5 / kL, 1e-6);
  EXPECT_EQ(s.kstat(kMotionStatus), 2);

  // Momentum-conservation drift in slots 1, 2, 3 for DOFs 1, 2, 6; phase 180 turns the sign.
  EXPECT_EQ(s.kstat(kDriftForceStatus), 3);
  const int32_t b = 2 + 1 + 1;
  const int32_t starts[6] = {b, b + 2, b + 2, b + 2, b + 2, b + 4};
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(s.kbody(kDriftForcePointers + k), starts[k]) << k;
  const float* dr = s.reals(kRwadrf);
  EXPECT_NEAR(dr[b - 1], 0.1 * rg * kL, 1e-4);       // surge, 12.57 s
  EXPECT_NEAR(dr[b], -0.3 * rg * kL, 1e-4);          // surge, 6.28 s
  EXPECT_NEAR(dr[b + 2], 0.1 * rg * kL, 1e-4);       // sway, phase exactly 90
  EXPECT_NEAR(dr[b + 3], -0.4 * rg * kL * kL, 1e-4); // yaw, phase 180
  EXPECT_NEAR(dr[b + 4], 0.2 * rg * kL * kL, 1e-4);

  // Mass from the volumes and the signed squares of the radii of gyration.
  const float m = static_cast<float>(kRho * 100);
  const float* rmass = s.reals(kRmass);
  EXPECT_NEAR(rmass[0], m, 1e-3);
  EXPECT_NEAR(rmass[1], 4 * m, 1e-3);
  EXPECT_NEAR(rmass[3], 9 * m, 1e-3);
  EXPECT_NEAR(rmass[4], -0.25 * m, 1e-3);  // RIZX: the opposite of the mass-matrix element
  EXPECT_NEAR(rmass[6], 16 * m, 1e-3);
  EXPECT_FLOAT_EQ(s.reals(kRcog)[0], 0.5f);
  EXPECT_FLOAT_EQ(s.reals(kRcog)[2], -1.0f);

  // "no" to the position keeps the file's body position, which is also the stiffness reference.
  const float pos[6] = {10, 5, 0, 0, 0, 30};
  for (int32_t k = 0; k < 6; ++k) {
    EXPECT_FLOAT_EQ(s.reals(kRloca)[k], pos[k]);
    EXPECT_FLOAT_EQ(s.reals(kRstif)[k], pos[k]);
  }
  // "no" to the stiffness still takes the file's coefficients, made dimensional.
  const float* st = s.reals(kRstif) + 6;
  EXPECT_NEAR(st[14], 1.0 * rg * 4, 1e-3);                       // C33
  EXPECT_NEAR(st[6 * 4 + 2], 0.25 * rg * 8, 1e-3);               // C35
  EXPECT_NEAR(st[6 * 2 + 4], 0.25 * rg * 8, 1e-3);               // C53
  EXPECT_NEAR(st[21], 2.0 * rg * 16, 1e-2);                      // C44
  EXPECT_NEAR(st[28], 3.0 * rg * 16, 1e-2);                      // C55
  // The external damping matrix, row after row, times FAC = 0.001.
  const float* d = s.reals(kRldamp);
  EXPECT_FLOAT_EQ(d[0], 0.01f);
  EXPECT_FLOAT_EQ(d[1], 0.002f);
  EXPECT_FLOAT_EQ(d[6], 0.0f);
  EXPECT_EQ(s.kstat(kLinearDampingStatus), 1);
  EXPECT_EQ(s.text_line(kAmdaText, 1).substr(0, 39), "Box barge of twenty metres two periods,");
  EXPECT_NE(f.print().find("!   WAMIT FILE IS CLOSED"), std::string::npos);
}

// Bidirectional drift: six heading pairs over three headings are the upper triangle of the pairs;
// each pair's (real, imaginary) value sits at its place in the DOF block of the QTF table.
TEST(WamitImport, BidirectionalDrift) {
  std::ostringstream o;
  o << " Length scale:   1.0\n Symmetry planes: Y=0\n Output from  WAMIT\n\n\n\n\n\n\n\n\n"
    << " Wave period (sec) =  6.283185\n"
    << "    SURGE, SWAY & YAW DRIFT FORCES (Momentum Conservation)\n\n";
  const int32_t pairs[6][2] = {{0, 0}, {0, 45}, {0, 90}, {45, 45}, {45, 90}, {90, 90}};
  for (int32_t h = 0; h < 6; ++h) {
    o << "  Wave Heading (deg) :      " << pairs[h][0] << ".0     " << pairs[h][1] << ".0\n\n"
      << "     I     Mod[F(I)]     Pha[F(I)]\n\n";
    for (int32_t i : {1, 2, 6}) o << "     " << i << "   " << 10 * (h + 1) + i << ".0   90.0\n";
  }
  o << "\n";
  // File name, bidirectional drift, two text lines, symmetry code 0, mass no, centre of gravity, position
  // no, stiffness no.
  BodyFixture f("\n\n\n\n0\nn\n0 0 0\nn\nn\n");
  write_file("wamit.out", o.str());
  Session& s = f.s;
  int32_t ierr = 0;
  RWAMIT(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_EQ(s.kbody(102), 1);
  EXPECT_EQ(s.kbody(kQtfFreqs), 1);
  EXPECT_EQ(s.kbody(kQtfFreqs2), 1);
  EXPECT_EQ(s.kbody(kQtfDirections), 3);
  EXPECT_EQ(s.kbody(kQtfDirections2), 3);
  EXPECT_EQ(s.kbody(kQtfModelCode), 1);
  EXPECT_EQ(s.kbody(114), 0);
  EXPECT_EQ(s.kstat(kQtfStatus), 3);
  constexpr int32_t block = 1 * 3 * (3 + 1);
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(s.kbody(kQtfPointers + k), 1 + 3 + 1 + k * block);
  const float* q = s.reals(kRqtf);
  EXPECT_NEAR(q[0], 1.0, 1e-6);
  EXPECT_NEAR(q[3], kPi / 2, 1e-6);  // the second heading of the last pairs
  const double rg = kRho * kG;
  for (int32_t h = 1; h <= 6; ++h)
    for (int32_t i : {1, 2, 6}) {
      const int32_t at = 1 + 3 + (i - 1) * block + 2 * h - 1;
      EXPECT_NEAR(q[at - 1], 0.0, 1e-3) << h << " " << i;
      EXPECT_NEAR(q[at], (10 * h + i) * rg, 1e-3) << h << " " << i;
    }
  EXPECT_FALSE(f.s.exists(kRwadrf));
  EXPECT_NE(f.print().find("     Quadratic wave force coeff. have been selected"), std::string::npos);
}

// A file of two bodies, the second chosen: only rows of DOF indices 7 to 12 are taken, as local
// DOFs 1 to 6.
TEST(WamitImport, SecondBodyOfTwo) {
  const std::string text =
      " NBODY=2\n N=  1\n  body1.gdf\n N=  2\n  body2.gdf\n POTEN\n"
      " Length scale:   1.0\n Body number: N= 1\n VOLX,VOLY,VOLZ:    10.0 10.0 10.0\n"
      " Body number: N= 2\n VOLX,VOLY,VOLZ:    20.0 20.0 20.0\n"
      " Output from  WAMIT\n\n\n\n\n\n\n\n\n"
      " Wave period (sec) =  6.283185\n"
      "    ADDED-MASS AND DAMPING COEFFICIENTS\n\n     I     J        A(I,J)         B(I,J)\n\n"
      "     1     1   1.0   0.1\n     1     7   9.0   9.0\n     7     7   2.0   0.2\n"
      "     9    11   3.0   0.3\n    12    12   4.0   0.4\n\n";
  // File name, body 2, the pause after 20 lines, added mass, two text lines, no QTF, mass no,
  // centre of gravity, position no, stiffness no.
  BodyFixture f("\n2\n\n\n\n\n\nn\n0 0 0\nn\nn\n");
  write_file("wamit.out", text);
  Session& s = f.s;
  int32_t ierr = 0;
  RWAMIT(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_EQ(s.kbody(kAmdaPairs), 3);
  const int32_t* kamda = s.ints(kKamda);
  const int32_t want[9] = {1, 1, 2, 3, 5, 4, 6, 6, 6};
  for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(kamda[k], want[k]) << k;
  const float* ramda = s.reals(kRamda);
  EXPECT_NEAR(ramda[1], 2.0 * kRho, 1e-5);
  EXPECT_NEAR(ramda[3], 3.0 * kRho, 1e-5);  // (3,5): L^4 with L = 1
  // The volumes of the second body give its mass.
  EXPECT_NEAR(s.reals(kRmass)[0], 20.0 * kRho, 1e-4);
}

// A period that lists its pairs in another order files each value under its own (i, j); one
// that lists fewer pairs than the first (a row deleted or blanked), a pair twice or a pair the
// first does not list is refused at the line.
TEST(WamitImport, AddedMassKeyedByPair) {
  const std::string am =
      "    ADDED-MASS AND DAMPING COEFFICIENTS\n\n     I     J        A(I,J)         B(I,J)\n\n";
  const auto file = [&](const std::string& second) {
    return " Length scale:   1.0\n Output from  WAMIT\n\n\n\n\n\n\n\n\n" + period_block(6.283185) + am +
           "     1     1   1.0   0.1\n     3     3   2.0   0.2\n     5     5   5.0   0.5\n\n" +
           period_block(3.1415927) + am + second + "\n";
  };
  // File name, added mass, two text lines, no QTF, mass no, centre of gravity, position no,
  // stiffness no.
  BodyFixture f("\n\n\n\n\nn\n0 0 0\nn\nn\n");
  write_file("wamit.out",
             file("     5     5   6.0   0.6\n     1     1   7.0   0.7\n     3     3   4.0   0.4\n"));
  Session& s = f.s;
  int32_t ierr = 0;
  RWAMIT(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  ASSERT_EQ(s.kbody(kAmdaPairs), 3);
  ASSERT_EQ(s.kbody(kAmdaFreqs), 2);
  const int32_t* kamda = s.ints(kKamda);
  const float* ramda = s.reals(kRamda);
  // Per pair: its (i, j), then the added mass and damping at both periods, in the order the
  // periods are stored (by ascending frequency).
  const int32_t lo = ramda[0] < ramda[1] ? 0 : 1;  // place of 6.28 s (omega 1)
  struct Want { int32_t i; double a1, a2, b1, b2; };
  const Want want[3] = {{1, 1.0, 7.0, 0.1, 0.7}, {3, 2.0, 4.0, 0.2, 0.4}, {5, 5.0, 6.0, 0.5, 0.6}};
  for (const Want& w : want) {
    int32_t m = 0;
    for (int32_t q = 1; q <= 3; ++q)
      if (kamda[3 * q - 3] == w.i && kamda[3 * q - 2] == w.i) m = q;
    ASSERT_GT(m, 0) << w.i;
    const int32_t off = kamda[3 * m - 1];
    EXPECT_NEAR(ramda[off - 1 + lo], w.a1 * kRho, 1e-5) << w.i;
    EXPECT_NEAR(ramda[off - 1 + 1 - lo], w.a2 * kRho, 1e-5) << w.i;
    EXPECT_NEAR(ramda[off + 2 - 1 + lo], w.b1 * kRho * 1.0, 1e-5) << w.i;
    EXPECT_NEAR(ramda[off + 2 - 1 + 1 - lo], w.b2 * kRho * 2.0, 1e-5) << w.i;
  }
  // The second period's rows and the line (from 1) named: they begin at line 25.
  const struct {
    const char* rows;
    int line;
    const char* said;
  } refused[] = {
      {"     5     5   6.0   0.6\n     3     3   4.0   0.4\n", 27, "lists 2 pairs where the first lists 3"},
      {"     5     5   6.0   0.6\n\n     3     3   4.0   0.4\n", 26, "lists 1 pairs where the first lists 3"},
      {"     5     5   6.0   0.6\n     5     5   6.0   0.6\n     3     3   4.0   0.4\n", 26,
       "lists the pair (5, 5) twice"},
      {"     5     5   6.0   0.6\n     2     2   7.0   0.7\n     3     3   4.0   0.4\n", 26,
       "lists the pair (2, 2), which the first period's does not"},
      {"     5     5   6.0   0.6\n     7     1   7.0   0.7\n     3     3   4.0   0.4\n", 26,
       "The mode index 7 of the added-mass and damping table of wave period 2 of 2 is not one of 1 to 6"},
      {"     5     5   6.0   0.6\n     1  1e300   7.0   0.7\n     3     3   4.0   0.4\n", 26,
       "The mode index 1e300 of the added-mass"},
      {"     5     5   6.0   0.6\n     1     1   1e300   0.7\n     3     3   4.0   0.4\n", 26,
       "A value of the added-mass and damping table of wave period 2 of 2 is beyond the range"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.rows);
    BodyFixture g("\n\n\n\n\nn\n0 0 0\nn\nn\n");
    write_file("wamit.out", file(c.rows));
    int32_t st = 0;
    RWAMIT(g.s, st);
    EXPECT_NE(st, 0);
    const std::string print = g.print();
    EXPECT_NE(print.find(c.said), std::string::npos) << print;
    char where[64];
    std::snprintf(where, sizeof where, " Error detected at line %5d of the WAMIT output file", c.line);
    EXPECT_NE(print.find(where), std::string::npos) << where << print;
    EXPECT_FALSE(g.s.exists(kRamda) && g.s.kstat(kAmdaStatus) > 0);
  }
}

TEST(WamitImport, MissingFileLeavesTheBody) {
  BodyFixture f("\n");
  int32_t ierr = 0;
  RWAMIT(f.s, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(std::filesystem::exists("wamit.out"));
  EXPECT_FALSE(f.s.exists(kRmass));
}

}  // namespace
}  // namespace vork::pelgir

namespace vork::pelgir {
namespace {

// The file's symmetry code is taken only when its headings lie in the code's range: a heading
// of 135 degrees fits code 1 (0 to 180) but not code 2 (0 to 90).
TEST(WamitImport, SymmetryCodeOnlyWhereTheHeadingsFit) {
  for (const auto& [planes, expected] :
       {std::pair<const char*, int>{"X=0,Y=0", 0}, std::pair<const char*, int>{"Y=0", 1}}) {
    BodyFixture f("\n\n\n\n\n\n\n\n\nn\n0.5 0 -1\nn\nn\n\n");
    std::string text = vork::testing::read_file(std::filesystem::path(VORK_SOURCE_ROOT) /
                                                "programs" / "pelgir" / "test" / "data" /
                                                "wamit_two_periods.out");
    for (std::size_t at; (at = text.find("Wave Heading (deg) :      0.000000")) != std::string::npos;)
      text.replace(at, 34, "Wave Heading (deg) :    135.000000");
    const std::size_t sym = text.find("X=0,Y=0");
    ASSERT_NE(sym, std::string::npos);
    text.replace(sym, 7, planes);
    write_file("wamit.out", text);
    int32_t ierr = 0;
    RWAMIT(f.s, ierr);
    ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
    EXPECT_EQ(f.s.kbody(kWaveForceSymmetry), expected) << planes;
    EXPECT_EQ(f.s.kbody(kMotionSymmetry), expected) << planes;
  }
}

// The example barge's WAMIT files, written by its generator from the same closed forms as its
// TERPAX file, give the TERPAX import's dimensional tables: mass, stiffness, added mass and
// damping, exciting forces and mean drift; the difference-frequency table's diagonal is the
// mean drift.
TEST(WamitImport, TheBargeGivesTheTerpaxTables) {
  const std::filesystem::path barge =
      std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge";
  // TERPAX: file name, three kinds, two text lines, mass no, centre of gravity, position no.
  BodyFixture t("\n\n\n\n\n\nn\n0 0 -1\nn\n");
  std::filesystem::copy_file(barge / "terpax_to_vork.dat", "terpax_to_vork.dat");
  int32_t ierr = 0;
  RETRPX(t.s, ierr);
  ASSERT_EQ(ierr, 0) << t.print() << t.terminal();
  // WAMIT: file name, the pause, three kinds, two text lines, QTF yes, base name, "Diff force
  // direct", symmetry code, mass no, centre of gravity, position no, stiffness no.
  BodyFixture w("\n\n\n\n\n\n\ny\n\n4\n\nn\n0 0 -1\nn\nn\n");
  std::filesystem::copy_file(barge / "barge.out", "wamit.out");
  std::filesystem::copy_file(barge / "barge.12d", "wamit.12d");
  RWAMIT(w.s, ierr);
  ASSERT_EQ(ierr, 0) << w.print() << w.terminal();

  // Values agree to the six digits the WAMIT files carry, relative to the table's largest.
  const auto same = [](const float* a, const float* b, int32_t n, const char* what) {
    float top = 0.0f;
    for (int32_t k = 0; k < n; ++k) top = std::max(top, std::fabs(a[k]));
    for (int32_t k = 0; k < n; ++k) ASSERT_NEAR(a[k], b[k], 2e-6f * top + 1e-6f) << what << " " << k;
  };
  same(t.s.reals(kRmass), w.s.reals(kRmass), 7, "mass");
  same(t.s.reals(kRcog), w.s.reals(kRcog), 3, "centre of gravity");
  same(t.s.reals(kRstif) + 6, w.s.reals(kRstif) + 6, 36, "stiffness");

  // Added mass and damping per (i, j) pair, 30 frequencies.
  const int32_t nf = 30, nd = 9;
  ASSERT_EQ(t.s.kbody(kAmdaPairs), 6);
  ASSERT_EQ(w.s.kbody(kAmdaPairs), 6);
  ASSERT_EQ(w.s.kbody(kAmdaFreqs), nf);
  same(t.s.reals(kRamda), w.s.reals(kRamda), nf, "frequencies");
  for (int32_t m = 1; m <= 6; ++m) {
    const int32_t* kt = t.s.ints(kKamda) + 3 * (m - 1);
    int32_t q = 0;
    for (int32_t k = 1; k <= 6; ++k) {
      const int32_t* kw = w.s.ints(kKamda) + 3 * (k - 1);
      if (kw[0] == kt[0] && kw[1] == kt[1]) q = kw[2];
    }
    ASSERT_GT(q, 0) << kt[0];
    same(t.s.reals(kRamda) + kt[2] - 1, w.s.reals(kRamda) + q - 1, nf, "added mass");
    same(t.s.reals(kRamda) + kt[2] - 1 + nf, w.s.reals(kRamda) + q - 1 + nf, nf, "damping");
  }

  // Exciting forces: the same table, frequencies, directions, then the complex values per DOF.
  ASSERT_EQ(w.s.kbody(kWaveForceDirs), nd);
  ASSERT_EQ(w.s.kbody(kWaveForceFreqs), nf);
  same(t.s.reals(kRwftrf), w.s.reals(kRwftrf), nf + nd, "frequencies and directions");
  for (int32_t m = 0; m < 6; ++m) {
    ASSERT_EQ(t.s.kbody(kWaveForcePointers + m), w.s.kbody(kWaveForcePointers + m));
    const int32_t at = t.s.kbody(kWaveForcePointers + m) - 1;
    same(t.s.reals(kRwftrf) + at, w.s.reals(kRwftrf) + at, 2 * nf * nd, "exciting force");
  }

  // Mean drift of surge, sway and yaw, and the transfer functions' diagonal.
  const float* qtf = w.s.reals(kRqtf);
  for (const int32_t m : {1, 2, 6}) {
    const float* dt = t.s.reals(kRwadrf) + t.s.kbody(kDriftForcePointers + m - 1) - 1;
    const float* dw = w.s.reals(kRwadrf) + w.s.kbody(kDriftForcePointers + m - 1) - 1;
    same(dt, dw, nf * nd, "drift");
    const int32_t start = w.s.kbody(kQtfPointers + m - 1) - 1;
    std::vector<float> diagonal(static_cast<std::size_t>(nf * nd));
    for (int32_t f = 1; f <= nf; ++f)
      for (int32_t h = 1; h <= nd; ++h)
        diagonal[(f - 1) * nd + h - 1] = qtf[start + 2 * (PACKED_INDEX(h, 1, f, f, 1, nf, nf) - 1)];
    same(dt, diagonal.data(), nf * nd, "transfer-function diagonal");
  }
}

}  // namespace
}  // namespace vork::pelgir
