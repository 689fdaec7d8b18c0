#include "programs/pelgir/import/sif.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "programs/pelgir/system_writer.h"
#include "programs/pelgir/import/terpax.h"
#include "programs/pelgir/test/body_fixture.h"
#include "sysfil/test/reading_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::read_file;
using vork::testing::write_file;

// One SIF record: the name in columns 1 to 8, NVAL and values 2 to 4 on its first line, values 5
// to 8 on the second, the rest four to a line.
std::string rec(const std::string& name, const std::vector<double>& values) {
  std::ostringstream o;
  std::string n = name;
  n.resize(8, ' ');
  o.precision(9);
  o << n << ' ' << values.size() + 1;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::size_t value = k + 2;  // value number of values[k]
    if (value == 5 || (value > 5 && (value - 5) % 4 == 0)) o << "\n        ";
    o << ' ' << values[k];
  }
  o << "\n";
  return o.str();
}

struct Sea {
  double w[2] = {0.5, 1.0};   // frequencies [rad/s]
  double dir[2] = {0.1, 1.6};  // file directions [rad]
};

// Result numbers: 1 and 2 the frequencies alone (radiation), 3 to 6 frequency f and direction m
// at 2 + 2 (f - 1) + m.
int result(int f, int m) { return 2 + 2 * (f - 1) + m; }

// Value of degree of freedom d (1..6) of result r, real part (im 0) or imaginary part (im 1).
double exc(int d, int r, int im) { return 100.0 * d + 10.0 * r + (im ? 5.0 : 0.0); }

// A one-body file: yaw 30 degrees, origin at x = 10, water density `rho`, added mass (3,3) of
// 10000 and 12000 at the two frequencies, every result kind but the pressure drift. `reordered`
// writes the same results in another order: the second frequency's matrices first, each kind's
// results last to first.
std::string sif_file(double rho = 1.0, double depth_flag = 1.0, bool reordered = false) {
  const Sea sea;
  std::ostringstream o;
  o << rec("TEXT", {1, 2, 0}) << "First heading line of the run\nSecond heading line\n";
  o << rec("WGLOBDEF", {9.81, rho, depth_flag, 150.0});
  o << rec("WBODYCON", {1, 7});
  o << rec("TDBODNAM", {7, 1}) << "BARGE ONE\n";
  std::vector<double> body(30, 0.0);  // values 2..31
  body[0] = 1, body[2] = 5000.0;      // body, mass
  body[6] = 1.0, body[7] = -2.0, body[8] = 3.0;  // centre of gravity (values 8-10)
  body[15] = std::cos(3.1415927 / 6), body[16] = std::sin(3.1415927 / 6);  // values 17, 18
  body[27] = 10.0, body[28] = 0.0, body[29] = -1.0;  // values 29-31
  o << rec("WBODY", body);
  // One length for every record of a block: the frequency-only references carry an unused
  // second triple.
  for (int f = 1; f <= 2; ++f)
    o << rec("WDRESREF", {double(f), 1, 1, 2, double(f), sea.w[f - 1], 0, 0, 0});
  for (int f = 1; f <= 2; ++f)
    for (int m = 1; m <= 2; ++m)
      o << rec("WDRESREF", {double(result(f, m)), 1, 2, 1, double(m), sea.dir[m - 1], 2,
                            double(f), sea.w[f - 1]});
  // Matrices: running number, body, body, result, kind, then 36 values column by column.
  const auto matrix = [](int run, int r, int kind, const std::vector<double>& m) {
    std::vector<double> v{double(run), 1, 1, double(r), double(kind)};
    v.insert(v.end(), m.begin(), m.end());
    return rec("W1MATRIX", v);
  };
  std::vector<double> mass(36, 0.0), stiff(36, 0.0);
  for (int i = 0; i < 3; ++i) mass[7 * i] = 5000.0;
  mass[21] = 2.0e5, mass[28] = 3.0e5, mass[35] = 4.0e5;
  stiff[14] = 3.0e4;               // (3,3)
  stiff[15] = stiff[20] = 250.0;   // (4,3) and (3,4)
  stiff[21] = 2.0e6, stiff[28] = 2.5e6;
  o << matrix(1, 0, 11, mass) << matrix(2, 0, 31, stiff);
  // Running numbers follow the file's order.
  for (int k = 1; k <= 2; ++k) {
    const int f = reordered ? 3 - k : k;
    std::vector<double> added(36, 0.0), damp(36, 0.0);
    for (int i = 0; i < 6; ++i) added[7 * i] = 100.0 * (i + 1), damp[7 * i] = 10.0 * (i + 1) * f;
    added[14] = f == 1 ? 10000.0 : 12000.0;
    o << matrix(1 + 2 * k, f, 12, added) << matrix(2 + 2 * k, f, 21, damp);
  }
  const auto results = [&](auto one) {
    for (int k = 3; k <= 6; ++k) one(reordered ? 9 - k : k);
  };
  for (const char* name : {"W1EXFORC", "W2EXFDIF", "W1MOTION"})
    results([&](int r) {
      std::vector<double> v{1, double(r), 1};
      for (int d = 1; d <= 6; ++d) v.push_back(exc(d, r, 0)), v.push_back(exc(d, r, 1));
      o << rec(name, v);
    });
  results([&](int r) { o << rec("W2HDRIFT", {1, double(r), 1.0 * r, 2.0 * r, 3.0 * r}); });
  results([&](int r) {
    std::vector<double> v{1, double(r)};
    for (int q = 1; q <= 9; ++q) v.push_back(q == 1 || q == 3 ? 2.0 : 0.5 * r * q);
    o << rec("W2WDDMAT", v);
  });
  return o.str();
}

// Wave number of w at depth h by Newton on w^2 = g k tanh(k h).
double wave_number(double w, double g, double h) {
  double k = w * w / g;
  for (int it = 0; it < 50; ++it) {
    const double t = std::tanh(k * h);
    const double f = g * k * t - w * w;
    const double df = g * t + g * k * h * (1 - t * t);
    k -= f / df;
  }
  return k;
}

// File name, stiffness yes, six kinds yes (the momentum drift answer closes the pressure
// question), identifying text, mass block as offered, centre of gravity, position as offered,
// stiffness as offered, damping yes.
const std::string kAllKinds = std::string(8, '\n') + "SIF text one\nSIF text two\n" + std::string(80, '\n');

TEST(SifImport, WholeFileIntoTheBody) {
  BodyFixture f(kAllKinds);
  write_file("G1.SIF", sif_file());
  Session& s = f.s;
  s.rconst()[kRhow - 1] = 1.025f;  // snapped to FAC 1 against the file's 1.0
  int32_t icof = 1, ierr = 0;
  RSIF(s, icof, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  const int nf = 2, nd = 2, S = nf * nd;
  const Sea sea;
  EXPECT_FLOAT_EQ(s.rconst()[kDepth - 1], 150.0f);
  EXPECT_EQ(icof, 2);  // drift damping read: Newman's method
  EXPECT_NE(f.print().find("BARGE ONE"), std::string::npos);

  // Position and yaw from the direction cosines; the position answered as offered.
  const float* loc = s.reals(kRloca);
  EXPECT_FLOAT_EQ(loc[0], 10.0f);
  EXPECT_NEAR(loc[5], 30.0f, 1e-4f);
  EXPECT_NEAR(loc[3], 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(s.reals(kRmass)[0], 5000.0f);
  EXPECT_FLOAT_EQ(s.reals(kRcog)[1], -2.0f);

  // Added mass: only (3,3) varies; its two frequencies and the damping behind them.
  EXPECT_EQ(s.kbody(kAmdaPairs), 1);
  const int32_t* kamda = s.ints(kKamda);
  EXPECT_EQ(kamda[0], 3);
  EXPECT_EQ(kamda[1], 3);
  EXPECT_EQ(kamda[2], nf + 1);
  const float* ramda = s.reals(kRamda);
  EXPECT_FLOAT_EQ(ramda[0], 0.5f);
  EXPECT_FLOAT_EQ(ramda[1], 1.0f);
  EXPECT_FLOAT_EQ(ramda[nf + 0], 10000.0f);
  EXPECT_FLOAT_EQ(ramda[nf + 1], 12000.0f);
  EXPECT_FLOAT_EQ(ramda[2 * nf + 1], 60.0f);  // damping (3,3) at the second frequency

  // Exciting forces: directions relative to the yaw, phase moved to the body origin at x = 10.
  const float* wf = s.reals(kRwftrf);
  EXPECT_NEAR(wf[nf + 0], 5.8595867f, 1e-6f);  // 0.1 - 30 degrees + 2 pi
  EXPECT_NEAR(wf[nf + 1], 1.6f - 0.5235988f, 1e-6f);
  EXPECT_EQ(s.kstat(kWaveForceStatus), 6);
  for (int fr = 1; fr <= nf; ++fr)
    for (int m = 1; m <= nd; ++m)
      for (int d = 1; d <= 6; ++d) {
        const int r = result(fr, m);
        const double k = wave_number(sea.w[fr - 1], 9.81, 150.0);
        const double theta = -k * 10.0 * std::cos(sea.dir[m - 1]);
        const double a = exc(d, r, 0), b = exc(d, r, 1);
        const int at = s.kbody(kWaveForcePointers + d - 1) - 1 + 2 * ((fr - 1) * nd + m - 1);
        EXPECT_NEAR(wf[at], std::cos(theta) * a - std::sin(theta) * b, 2e-3) << fr << m << d;
        EXPECT_NEAR(wf[at + 1], std::sin(theta) * a + std::cos(theta) * b, 2e-3) << fr << m << d;
      }
  // Motions: no density factor, the same phase move.
  EXPECT_EQ(s.kstat(kMotionStatus), 6);

  // Second-order forces of one direction: frequency fastest within each direction, as every
  // reader of the table indexes it.
  EXPECT_EQ(s.kstat(kQtfStatus), 6);
  EXPECT_EQ(s.kbody(kQtfFreqs), nf);
  EXPECT_EQ(s.kbody(kQtfDirections), nd);
  const float* q = s.reals(kRqtf);
  {
    const int fr = 2, m = 1, d = 3, r = result(fr, m);
    const double k = wave_number(sea.w[fr - 1], 9.81, 150.0);
    const double theta = -k * 10.0 * std::cos(sea.dir[m - 1]);
    const int p = PACKED_INDEX(m, 1, fr, 1, 1, nf, 1);
    EXPECT_EQ(p, fr + (m - 1) * nf);
    const int at = s.kbody(kQtfPointers + d - 1) - 1 + 2 * (p - 1);
    EXPECT_NEAR(q[at], std::cos(theta) * exc(d, r, 0) - std::sin(theta) * exc(d, r, 1), 2e-3);
  }

  // Mean drift by momentum conservation: surge, sway and yaw in blocks 1 to 3.
  EXPECT_EQ(s.kstat(kDriftForceStatus), 3);
  EXPECT_EQ(s.kstat(kDriftForceStatus + 6), 1);
  EXPECT_EQ(s.kstat(kDriftForceStatus + 3), 0);
  const int base = nf + nd + 1;
  const int expect_start[6] = {base, base + S, base + S, base + S, base + S, base + 2 * S};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(s.kbody(kDriftForcePointers + k), expect_start[k]) << k;
  const float* dr = s.reals(kRwadrf);
  EXPECT_FLOAT_EQ(dr[s.kbody(kDriftForcePointers + 5) - 1 + (2 - 1) * nd + (2 - 1)],
                  3.0f * result(2, 2));

  // Drift damping: the first two matrix columns times omega / g (the worked 0.1019368).
  EXPECT_EQ(s.kstat(kDriftDampingStatus), 2);
  const float* dd = s.reals(kRwdamn);
  EXPECT_NEAR(dd[s.kbody(kDriftDamping2Pointers) - 1], 2.0f * 0.5f / 9.81f, 1e-7f);
  EXPECT_NEAR(dd[s.kbody(kDriftDamping2Pointers) - 1], 0.1019368f, 1e-6f);
  EXPECT_FLOAT_EQ(dd[s.kbody(kDriftDamping2Pointers + 6) - 1], 2.0f);  // third column as read

  // Stiffness from the restoring coefficients, reference position zero; damping matrix offered.
  const float* st = s.reals(kRstif);
  EXPECT_FLOAT_EQ(st[6 + 14], 3.0e4f);
  EXPECT_FLOAT_EQ(st[6 + 20], 250.0f);
  EXPECT_FLOAT_EQ(st[0], 0.0f);
  EXPECT_EQ(s.kstat(kLinearDampingStatus), 1);
  EXPECT_NE(f.print().find("Rotation about Z-axis (Yaw)"), std::string::npos);
  EXPECT_NE(f.print().find("!   SESAM FILE IS CLOSED"), std::string::npos);

  // Written by the system writer, the groups read back through the system reader.
  SystemFile file{"sys-SIF.dat", {}};
  ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "Mg", 0.0f), 4));
  int32_t ibody = 1, nbody = 0;
  s.chbdy = FText<8>{"BARGE"};
  s.kbody(kBodyType) = 1;
  s.icof = icof;
  for (const int32_t g : {1, 3, 5, 6, 8, 14, 15, 23}) {
    SYSUPB(s, file, ibody, nbody, g, kAddGroup, ierr);
    ASSERT_EQ(ierr, 0) << g << f.print();
  }
  vork::testing::ReadRun run(read_file("sys-SIF.dat"), 1, 400000);
  ASSERT_EQ(run.ierr(), 0) << run.print();
  // The second-order table comes back with its directions ascending (the yaw turned 0.1 rad to
  // 5.86 and 1.6 rad to 1.08) and each value beside its own direction.
  const int32_t* kb = run.ints(kIkbdy);
  const float* rq = run.reals(vork::kRqtf);
  EXPECT_NEAR(rq[nf], 1.6f - 0.5235988f, 1e-4f);
  EXPECT_NEAR(rq[nf + 1], 5.8595867f, 1e-4f);
  for (int fr = 1; fr <= nf; ++fr) {
    const int read_at =
        kb[kQtfPointers - 1 + 2] - 1 + 2 * (PACKED_INDEX(1, 1, fr, 1, 1, nf, 1) - 1);
    const int held_at =
        s.kbody(kQtfPointers + 2) - 1 + 2 * (PACKED_INDEX(2, 1, fr, 1, 1, nf, 1) - 1);
    EXPECT_NEAR(rq[read_at], q[held_at], 1e-4f * std::fabs(q[held_at])) << fr;
    EXPECT_NEAR(rq[read_at + 1], q[held_at + 1], 1e-4f * std::fabs(q[held_at]) + 1e-3f) << fr;
  }
}

// The same records in another order give the same tables: each kind is read by its result
// numbers, not by where its records stand.
TEST(SifImport, RecordOrderDoesNotMatter) {
  std::vector<std::vector<float>> tables[2];
  for (int k = 0; k < 2; ++k) {
    BodyFixture f(kAllKinds);
    write_file("G1.SIF", sif_file(1.0, 1.0, k == 1));
    f.s.rconst()[kRhow - 1] = 1.025f;
    int32_t icof = 1, ierr = 0;
    RSIF(f.s, icof, ierr);
    ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
    const std::initializer_list<int32_t> arrays = {kRamda, kRwftrf, kRmotrf, kRwadrf, kRwdamn, kRqtf};
    for (const int32_t n : arrays) {
      ASSERT_TRUE(f.s.exists(n)) << n;
      const float* a = f.s.reals(n);
      tables[k].emplace_back(a, a + f.s.size(n));
    }
  }
  ASSERT_EQ(tables[0].size(), tables[1].size());
  for (std::size_t t = 0; t < tables[0].size(); ++t) EXPECT_EQ(tables[0][t], tables[1][t]) << t;
  // The added mass (3,3) of the second frequency is the second frequency's, whichever comes first.
  EXPECT_NE(std::find(tables[1][0].begin(), tables[1][0].end(), 12000.0f), tables[1][0].end());
}

TEST(SifImport, DensityFactorAndDepth) {
  struct Case {
    double rho_file, depth_flag;
    float fac, depth;
  } const cases[] = {{1025.0, 1, 0.001f, 150.0f}, {1.0, 1, 1.0f, 150.0f},
                     {1.2, 0, 0.8541666f, 100.0f}};
  for (const Case& c : cases) {
    BodyFixture f("\n\n\n\n\n\n\n");
    write_file("G1.SIF", sif_file(c.rho_file, c.depth_flag));
    f.s.rconst()[kRhow - 1] = 1.025f;
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    ASSERT_EQ(fio::open(50, "G1.SIF", spec), 0);
    SifScan sc;
    ASSERT_EQ(SIF1(50, sc, f.s), 0) << f.print();
    EXPECT_NEAR(sc.fac, c.fac, 1e-6f) << c.rho_file;
    EXPECT_FLOAT_EQ(f.s.rconst()[kDepth - 1], c.depth);
    EXPECT_EQ(sc.ndir, 2);
    EXPECT_EQ(sc.nfreq, 2);
    EXPECT_NEAR(sc.mass7[0], c.fac * 5000.0f, 1e-3f);
    fio::close(50);
  }
}

// Files the import refuses before the body changes: no global definitions, no body record, no
// hydrodynamic coefficients, a result reference out of range before the last.
TEST(SifImport, RefusedFilesLeaveTheBody) {
  const std::string good = sif_file();
  const auto without = [&](const std::string& name) {
    std::ostringstream o;
    std::istringstream in(good);
    std::string line;
    bool skipping = false;
    while (std::getline(in, line)) {
      if (line.size() >= 8 && line[0] != ' ') skipping = line.compare(0, name.size(), name) == 0;
      if (!skipping) o << line << "\n";
    }
    return o.str();
  };
  struct Case {
    std::string file;
    const char* message;
  } const cases[] = {
      {without("WGLOBDEF"), "no global definitions (WGLOBDEF)"},
      {without("WBODY "), "no body record (WBODY)"},
      {without("W1MATRIX"), "There are no hydrodynamic coefficients"},
  };
  for (const Case& c : cases) {
    BodyFixture f("\n\n\n\n\n");
    write_file("G1.SIF", c.file);
    Session& s = f.s;
    f.reals(kRwftrf, {1.0f, 2.0f, 3.0f});
    int32_t icof = 1, ierr = 0;
    RSIF(s, icof, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_NE((f.print() + f.terminal()).find(c.message), std::string::npos) << c.message;
    EXPECT_NE(f.print().find("RSIF"), std::string::npos);
    EXPECT_FLOAT_EQ(s.reals(kRwftrf)[1], 2.0f);  // the body's tables untouched
    EXPECT_EQ(s.kstat(kMassStatus), 0);
  }
}

// A single frequency: no element varies, the search for a tolerance ends, the nonzero elements
// are taken.
TEST(SifImport, ConstantAddedMassEndsTheToleranceSearch) {
  std::string text = sif_file();
  // Both added-mass matrices equal: the second frequency's (3,3) set to the first's.
  const std::string from = "12000", to = "10000";
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), to);
  BodyFixture f("\n\n\n\n\n\n\n\n");
  write_file("G1.SIF", text);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  ASSERT_EQ(fio::open(50, "G1.SIF", spec), 0);
  SifScan sc;
  ASSERT_EQ(SIF1(50, sc, f.s), 0) << f.print();
  EXPECT_EQ(sc.npair, 6);  // the six diagonal elements
  EXPECT_EQ(sc.eloff[0][0], sc.nfreq + 1);
  EXPECT_EQ(sc.eloff[2][2], sc.nfreq + 1 + 2 * sc.nfreq * 2);
  fio::close(50);
}

// The example barge as a SESAM Interface File, written by its generator from the same closed
// forms as its TERPAX file (SI units, directions 0 to 360 degrees), gives the TERPAX import's
// dimensional tables: mass, stiffness, the added mass and damping of the elements that vary,
// exciting forces and mean drift, each direction beside the TERPAX direction of the same
// heading.
TEST(SifImport, TheBargeGivesTheTerpaxTables) {
  const std::filesystem::path barge =
      std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge";
  BodyFixture t("\n\n\n\n\n\nn\n0 0 -1\nn\n");
  std::filesystem::copy_file(barge / "terpax_to_vork.dat", "terpax_to_vork.dat");
  int32_t ierr = 0;
  RETRPX(t.s, ierr);
  ASSERT_EQ(ierr, 0) << t.print() << t.terminal();
  BodyFixture w(std::string(100, '\n'));
  std::filesystem::copy_file(barge / "barge.SIF", "G1.SIF");
  w.s.rconst()[kRhow - 1] = 1.025f;
  int32_t icof = 1;
  RSIF(w.s, icof, ierr);
  ASSERT_EQ(ierr, 0) << w.print() << w.terminal();

  // Values agree to single precision, relative to the table's largest.
  const auto near = [](float a, float b, float top, const char* what, int k) {
    EXPECT_NEAR(a, b, 2e-6f * top + 1e-6f) << what << " " << k;
  };
  const auto top_of = [](const float* a, int32_t n) {
    float top = 0.0f;
    for (int32_t k = 0; k < n; ++k) top = std::max(top, std::fabs(a[k]));
    return top;
  };
  for (int32_t k = 0; k < 7; ++k)
    near(t.s.reals(kRmass)[k], w.s.reals(kRmass)[k], t.s.reals(kRmass)[0], "mass", k);
  for (int32_t k = 0; k < 3; ++k) near(t.s.reals(kRcog)[k], w.s.reals(kRcog)[k], 1.0f, "cog", k);
  const float* st = t.s.reals(kRstif) + 6;
  for (int32_t k = 0; k < 36; ++k)
    near(st[k], w.s.reals(kRstif)[6 + k], top_of(st, 36), "stiffness", k);

  // The elements that vary with frequency: surge, heave and pitch.
  const int32_t nf = 30, nd = 9;
  ASSERT_EQ(w.s.kbody(kAmdaPairs), 3);
  for (int32_t m = 1; m <= 3; ++m) {
    const int32_t* kw = w.s.ints(kKamda) + 3 * (m - 1);
    int32_t q = 0;
    for (int32_t k = 1; k <= t.s.kbody(kAmdaPairs); ++k) {
      const int32_t* kt = t.s.ints(kKamda) + 3 * (k - 1);
      if (kw[0] == kt[0] && kw[1] == kt[1]) q = kt[2];
    }
    ASSERT_GT(q, 0) << kw[0];
    const float* a = t.s.reals(kRamda) + q - 1;
    const float* b = w.s.reals(kRamda) + kw[2] - 1;
    for (int32_t k = 0; k < 2 * nf; ++k)
      near(a[k], b[k], top_of(a + (k < nf ? 0 : nf), nf), "added mass and damping", k);
  }

  // SIF direction m (45 (m - 1) degrees) is the TERPAX direction of the same heading in -180 to
  // 180 degrees.
  const auto terpax_direction = [](int32_t m) {
    const int32_t deg = 45 * (m - 1);
    return (deg > 180 ? deg - 360 : deg) / 45 + 5;
  };
  const float* dw = w.s.reals(kRwftrf) + nf;
  const float* dt = t.s.reals(kRwftrf) + nf;
  for (int32_t m = 1; m <= nd; ++m)
    EXPECT_NEAR(std::remainder(dw[m - 1] - dt[terpax_direction(m) - 1], 6.2831853f), 0.0f, 1e-5f)
        << m;
  for (int32_t d = 0; d < 6; ++d) {
    const float* a = t.s.reals(kRwftrf) + t.s.kbody(kWaveForcePointers + d) - 1;
    const float* b = w.s.reals(kRwftrf) + w.s.kbody(kWaveForcePointers + d) - 1;
    const float top = top_of(a, 2 * nf * nd);
    for (int32_t f = 1; f <= nf; ++f)
      for (int32_t m = 1; m <= nd; ++m)
        for (int32_t part = 0; part < 2; ++part)
          near(a[2 * ((f - 1) * nd + terpax_direction(m) - 1) + part],
               b[2 * ((f - 1) * nd + m - 1) + part], top, "exciting force", 100 * d + m);
  }
  for (const int32_t d : {1, 2, 6}) {
    const float* a = t.s.reals(kRwadrf) + t.s.kbody(kDriftForcePointers + d - 1) - 1;
    const float* b = w.s.reals(kRwadrf) + w.s.kbody(kDriftForcePointers + d - 1) - 1;
    const float top = top_of(a, nf * nd);
    for (int32_t f = 1; f <= nf; ++f)
      for (int32_t m = 1; m <= nd; ++m)
        near(a[(f - 1) * nd + terpax_direction(m) - 1], b[(f - 1) * nd + m - 1], top, "drift",
             100 * d + m);
  }
}

}  // namespace
}  // namespace vork::pelgir
