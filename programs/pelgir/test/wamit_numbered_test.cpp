// The import from WAMIT's numbered files (.1, .3, .hst) of two public WAMIT 7.2 results
// (test/data/wamit-public, README there): the ellipsoid and both bodies of the two-body device
// give the tables, counts and stiffness that the import of the same run's formatted output file
// gives, within the digits the output file prints. Damaged numbered files are refused with the
// file and the line, and the body held stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "programs/pelgir/import/importer_frame.h"
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/import/wamit_numbered.h"
#include "programs/pelgir/test/body_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
namespace fs = std::filesystem;

fs::path data(const std::string& name) {
  return fs::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" / "test" / "data" / "wamit-public" / name;
}

// The run's files under the imports' default names, wamit.out and wamit.1, .3, .hst.
void copy_run(const std::string& root) {
  for (const char* ext : {".out", ".1", ".3", ".hst"})
    fs::copy_file(data(root + ext), std::string("wamit") + ext, fs::copy_options::overwrite_existing);
}

struct PublicRun {
  const char* root;
  int32_t body;
  int32_t pauses;  // heading pauses of the formatted file's import before its body question
};

// The formatted file's import: the file name, the heading pauses (and the body), then defaults.
std::string out_answers(const PublicRun& r) {
  std::string a = "\n";
  if (r.pauses > 0) a += std::string(static_cast<std::size_t>(r.pauses), '\n') + std::to_string(r.body) + "\n";
  return a + std::string(120, '\n');
}
// The numbered files' import: the root name, ULEN 1 (the default), the body of a two-body run,
// then defaults.
std::string numbered_answers(const PublicRun& r) {
  std::string a = "\n\n";
  if (r.pauses > 0) a += std::to_string(r.body) + "\n";
  return a + std::string(120, '\n');
}

bool near(double got, double want, double rel, double floor) {
  return std::fabs(got - want) <= rel * std::fabs(want) + floor;
}

// The words and arrays an import stores.
struct Imported {
  std::vector<int32_t> kbody, kstat, kamda;
  std::vector<float> ramda, rwftrf, rainf, rstif;
};

Imported take(const Session& s) {
  Imported m;
  m.kbody.assign(s.ints(kKbody), s.ints(kKbody) + 120);
  m.kstat.assign(s.ints(kKstat), s.ints(kKstat) + 70);
  if (s.exists(kKamda)) m.kamda.assign(s.ints(kKamda), s.ints(kKamda) + s.size(kKamda));
  const auto reals = [&](int32_t n, std::vector<float>& v) {
    if (s.exists(n)) v.assign(s.reals(n), s.reals(n) + s.size(n));
  };
  reals(kRamda, m.ramda), reals(kRwftrf, m.rwftrf), reals(kRainf, m.rainf), reals(kRstif, m.rstif);
  return m;
}

class NumberedFiles : public ::testing::TestWithParam<PublicRun> {};

TEST_P(NumberedFiles, GiveTheGroupsOfTheOutputFile) {
  const PublicRun& run = GetParam();
  Imported by_out, by_numbers;
  std::string print;
  {
    BodyFixture f(out_answers(run));
    copy_run(run.root);
    int32_t ierr = 0;
    import_keeping_body(f.s, RWAMIT, ierr);
    ASSERT_EQ(ierr, 0) << f.print().substr(0, 20000);
    by_out = take(f.s);
  }
  {
    BodyFixture f(numbered_answers(run));
    copy_run(run.root);
    fs::remove("wamit.out");
    int32_t ierr = 0;
    import_keeping_body(f.s, RWAMIT_NUMBERED, ierr);
    ASSERT_EQ(ierr, 0) << f.print().substr(0, 20000) << f.terminal();
    by_numbers = take(f.s);
    print = f.print();
  }
  // The counts, start words and status words of the groups.
  for (int32_t w : std::vector<int32_t>{
           kAmdaFreqs, kAmdaPairs, kAmdaIndexStart, kAmdaStart, kWaveForceDirs, kWaveForceFreqs,
           kWaveForceStart, kWaveForceSymmetry, kWaveForcePointers, kWaveForcePointers + 5})
    EXPECT_EQ(by_numbers.kbody[w - 1], by_out.kbody[w - 1]) << "KBODY " << w;
  for (int32_t w : std::vector<int32_t>{kAmdaStatus, kAddedMassStatus, kWaveForceStatus,
                                        kWaveForceStatus + 1, kWaveForceStatus + 6})
    EXPECT_EQ(by_numbers.kstat[w - 1], by_out.kstat[w - 1]) << "KSTAT " << w;
  EXPECT_EQ(by_numbers.kamda, by_out.kamda);
  // Added mass and damping, and the infinite-frequency added mass: seven digits both.
  ASSERT_EQ(by_numbers.ramda.size(), by_out.ramda.size());
  for (std::size_t k = 0; k < by_out.ramda.size(); ++k)
    ASSERT_TRUE(near(by_numbers.ramda[k], by_out.ramda[k], 2e-6, 1e-30))
        << k << ": " << by_numbers.ramda[k] << " against " << by_out.ramda[k];
  ASSERT_EQ(by_numbers.rainf.size(), by_out.rainf.size());
  for (std::size_t k = 0; k < 36; ++k)
    EXPECT_TRUE(near(by_numbers.rainf[k], by_out.rainf[k], 2e-6, 1e-30)) << k;
  // Exciting forces: the output file prints the phase to a tenth of a degree or less.
  const int32_t nfreq = by_out.kbody[kWaveForceFreqs - 1], ndir = by_out.kbody[kWaveForceDirs - 1];
  ASSERT_EQ(by_numbers.rwftrf.size(), by_out.rwftrf.size());
  for (int32_t k = 0; k < nfreq + ndir; ++k)
    EXPECT_NEAR(by_numbers.rwftrf[k], by_out.rwftrf[k], 1e-6 * std::fabs(by_out.rwftrf[k]) + 1e-7) << k;
  double largest = 0;
  for (std::size_t k = nfreq + ndir; k < by_out.rwftrf.size(); k += 2)
    largest = std::max(largest, double(std::hypot(by_out.rwftrf[k], by_out.rwftrf[k + 1])));
  for (std::size_t k = nfreq + ndir; k < by_out.rwftrf.size(); k += 2) {
    const double a = std::hypot(by_numbers.rwftrf[k], by_numbers.rwftrf[k + 1]);
    const double b = std::hypot(by_out.rwftrf[k], by_out.rwftrf[k + 1]);
    ASSERT_TRUE(near(a, b, 2e-6, 1e-12 * largest)) << k << ": " << a << " against " << b;
    // The difference of the two as complex numbers: at most the phase's printed step.
    EXPECT_LE(std::hypot(by_numbers.rwftrf[k] - by_out.rwftrf[k],
                         by_numbers.rwftrf[k + 1] - by_out.rwftrf[k + 1]),
              0.01 * b + 1e-9 * largest)
        << k;
  }
  // The stiffness: the output file prints five digits.
  ASSERT_EQ(by_numbers.rstif.size(), 42u);
  double stiff = 0;
  for (int k = 6; k < 42; ++k) stiff = std::max(stiff, std::fabs(double(by_out.rstif[k])));
  for (int k = 6; k < 42; ++k)
    EXPECT_TRUE(near(by_numbers.rstif[k], by_out.rstif[k], 1e-4, 1e-5 * stiff))
        << k << ": " << by_numbers.rstif[k] << " against " << by_out.rstif[k];
  EXPECT_NE(print.find("Added mass at infinite frequency (wave period zero) from the file"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PublicResults, NumberedFiles,
                         ::testing::Values(PublicRun{"ellipsoid", 1, 0}, PublicRun{"rm3", 1, 3}, PublicRun{"rm3", 2, 3}),
                         [](const ::testing::TestParamInfo<PublicRun>& i) {
                           return std::string(i.param.root) + "_body" + std::to_string(i.param.body);
                         });

// WAMIT's length scale: the ellipsoid's files read with ULEN 2 give added mass and damping
// L^k times, exciting forces and stiffness L^m times those of ULEN 1 (k = 3, 4, 5; m = 2 for
// forces and C33, 3 for moments, C34 and C35, 4 for the other rotations), the frequencies alike.
TEST(NumberedFiles, TheLengthScaleMakesTheTablesDimensional) {
  Imported by_scale[2];
  for (int k = 0; k < 2; ++k) {
    BodyFixture f(std::string("\n") + (k == 0 ? "\n" : "2\n") + std::string(120, '\n'));
    copy_run("ellipsoid");
    int32_t ierr = 0;
    import_keeping_body(f.s, RWAMIT_NUMBERED, ierr);
    ASSERT_EQ(ierr, 0) << f.print().substr(0, 5000);
    by_scale[k] = take(f.s);
  }
  const Imported &one = by_scale[0], &two = by_scale[1];
  ASSERT_EQ(one.kamda, two.kamda);
  const int32_t nfreq = one.kbody[kAmdaFreqs - 1], npair = one.kbody[kAmdaPairs - 1];
  for (int32_t p = 0; p < nfreq; ++p) EXPECT_EQ(two.ramda[p], one.ramda[p]);
  for (int32_t m = 0; m < npair; ++m) {
    const int32_t i = one.kamda[3 * m], j = one.kamda[3 * m + 1], off = one.kamda[3 * m + 2];
    const double scale = std::pow(2.0, (i <= 3 && j <= 3) ? 3 : (i >= 4 && j >= 4) ? 5 : 4);
    for (int32_t p = 0; p < 2 * nfreq; ++p)
      EXPECT_FLOAT_EQ(two.ramda[off - 1 + p], float(one.ramda[off - 1 + p] * scale)) << i << j;
  }
  const int32_t ndir = one.kbody[kWaveForceDirs - 1];
  for (int32_t i = 1; i <= 6; ++i) {
    const double scale = i <= 3 ? 4.0 : 8.0;
    const int32_t start = one.kbody[kWaveForcePointers + i - 2] - 1;
    for (int32_t k = 0; k < 2 * ndir * nfreq; ++k)
      EXPECT_FLOAT_EQ(two.rwftrf[start + k], float(one.rwftrf[start + k] * scale)) << i;
  }
  for (int32_t i = 3; i <= 5; ++i)
    for (int32_t j = i; j <= 5; ++j) {
      const double scale = (i == 3 && j == 3) ? 4.0 : i == 3 ? 8.0 : 16.0;
      const int32_t at = 6 + 6 * (j - 1) + (i - 1);
      EXPECT_FLOAT_EQ(two.rstif[at], float(one.rstif[at] * scale)) << i << j;
    }
}

// Motions (.4) and mean drift (.8 momentum conservation, else .9 pressure integration), made
// here from the ellipsoid's exciting forces in those files' layouts, with rows of two different
// headings in the drift file, which are not taken: the motion tables hold the file's real and
// imaginary parts as they stand (L = 1), the drift tables the real parts times rho g, at the
// DOFs of the method (1, 2, 6 or all six).
TEST(NumberedFiles, MotionAndMeanDriftFiles) {
  const std::vector<std::string> forces = [] {
    std::ifstream in(data("ellipsoid.3"));
    std::vector<std::string> l;
    for (std::string x; std::getline(in, x);) l.push_back(x);
    return l;
  }();
  std::vector<std::vector<double>> rows;
  for (std::size_t k = 1; k < forces.size(); ++k) {
    std::istringstream in(forces[k]);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    if (v.size() == 7) rows.push_back(v);
  }
  ASSERT_FALSE(rows.empty());
  const auto drift_file = [&](const std::string& name) {
    std::ofstream out(name);
    out << " WAMIT Numeric Output -- made from ellipsoid.3\n";
    char line[200];
    for (const auto& v : rows) {
      for (const double beta2 : {v[1], v[1] + 45.0}) {
        std::snprintf(line, sizeof line, " %14.6E %14.6E %14.6E %5d %14.6E %14.6E %14.6E %14.6E\n",
                      v[0], v[1], beta2, static_cast<int>(v[2]), v[3], v[4],
                      beta2 == v[1] ? v[5] : 99.0, v[6]);
        out << line;
      }
    }
  };
  for (const char* drift : {".8", ".9"}) {
    SCOPED_TRACE(drift);
    BodyFixture f(std::string(120, '\n'));
    copy_run("ellipsoid");
    fs::copy_file(data("ellipsoid.3"), "wamit.4");
    drift_file(std::string("wamit") + drift);
    int32_t ierr = 0;
    import_keeping_body(f.s, RWAMIT_NUMBERED, ierr);
    ASSERT_EQ(ierr, 0) << f.print().substr(0, 5000) << f.terminal();
    const Session& s = f.s;
    const int32_t nfreq = s.kbody(kMotionFreqs), ndir = s.kbody(kMotionDirs);
    ASSERT_EQ(ndir, 1);
    ASSERT_EQ(s.kstat(kMotionStatus), 6);
    const bool pressure = std::string(drift) == ".9";
    EXPECT_EQ(s.kstat(kDriftForceStatus), pressure ? 6 : 3);
    EXPECT_NE(f.print().find(pressure ? "Drift forces - Pressure Integration have been selected"
                                      : "Drift forces - Momentum Conservation have been selected"),
              std::string::npos);
    // The periods of the file, longest first: frequency place p.
    std::vector<double> periods;
    for (const auto& v : rows)
      if (periods.empty() || periods.back() != v[0]) periods.push_back(v[0]);
    ASSERT_EQ(static_cast<int32_t>(periods.size()), nfreq);
    const float* motion = s.reals(kRmotrf);
    const float* driftf = s.reals(kRwadrf);
    int checked = 0;
    for (const auto& v : rows) {
      const int32_t p = static_cast<int32_t>(std::find(periods.begin(), periods.end(), v[0]) - periods.begin());
      const int32_t i = static_cast<int32_t>(v[2]);
      const float* m = motion + s.kbody(kMotionPointers + i - 1) - 1 + 2 * p;
      EXPECT_FLOAT_EQ(m[0], float(v[5])) << i << " " << v[0];
      EXPECT_FLOAT_EQ(m[1], float(v[6])) << i << " " << v[0];
      if (pressure || i == 1 || i == 2 || i == 6) {
        const float d = driftf[s.kbody(kDriftForcePointers + i - 1) - 1 + p];
        EXPECT_FLOAT_EQ(d, float(v[5] * 1.025 * 9.81)) << i << " " << v[0];
      }
      ++checked;
    }
    EXPECT_EQ(checked, 6 * nfreq);
    fs::remove(std::string("wamit") + drift);
  }
}

// The lines of a file, and the file written back from them.
std::vector<std::string> lines_of_file(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> l;
  for (std::string x; std::getline(in, x);) l.push_back(x);
  return l;
}
void write_lines(const std::string& name, const std::vector<std::string>& l) {
  std::ofstream out(name);
  for (const auto& x : l) out << x << '\n';
}

// Damaged numbered files of the ellipsoid, imported over a body that holds the formatted file's
// import: each is refused with the file and the line, the import fails, and the body's tables
// are the ones it held.
TEST(NumberedFiles, DamagedFilesAreRefusedAndTheBodyKept) {
  struct Damage {
    const char* what;
    const char* file;
    std::function<void(std::vector<std::string>&)> damage;
    std::string line;  // "line n of the <file> file"
    const char* why;
    bool zero_bytes = false;  // the file left there with nothing in it
  };
  const auto set_item = [](std::string& line, int item, const std::string& value) {
    std::vector<std::string> items;
    std::istringstream in(line);
    for (std::string x; in >> x;) items.push_back(x);
    items.at(item) = value;
    line.clear();
    for (const auto& x : items) line += "  " + x;
  };
  const std::vector<Damage> cases = {
      {"a .1 file cut inside its last period", "wamit.1",
       [](std::vector<std::string>& l) { l.resize(l.size() - 3); }, "", "The file ends inside period"},
      {"a mode index of 7 in the .3 file", "wamit.3",
       [&](std::vector<std::string>& l) { set_item(l[10], 2, "7"); }, "line    11 of the wamit.3",
       "The mode index is not one of 1 to 6"},
      {"a mode index of 0 in the .1 file", "wamit.1",
       [&](std::vector<std::string>& l) { set_item(l[100], 1, "0"); }, "line   101 of the wamit.1",
       "The mode index 1 is not one of 1 to 6"},
      {"a period of the .3 file that the .1 file does not hold", "wamit.3",
       [&](std::vector<std::string>& l) { set_item(l[20], 0, "3.333000E+00"); },
       "line    21 of the wamit.3", "is not one of the periods of the added-mass file"},
      {"a heading of one period only", "wamit.3",
       [&](std::vector<std::string>& l) { set_item(l[30], 1, "4.500000E+01"); },
       "line    31 of the wamit.3", "is not one of the first period's headings"},
      {"NaN in the .1 file", "wamit.1",
       [&](std::vector<std::string>& l) { set_item(l[200], 3, "NaN"); }, "line   201 of the wamit.1",
       "A value of the row is not a finite number"},
      {"Inf in the .hst file", "wamit.hst",
       [&](std::vector<std::string>& l) { set_item(l[15], 2, "Inf"); }, "line    16 of the wamit.hst",
       "A value of the row is not a finite number"},
      {"no .1 file", "wamit.1", [](std::vector<std::string>& l) { l.clear(); }, "",
       "wamit.1 IS NOT FOUND: IT WOULD HAVE GIVEN THE ADDED MASS AND DAMPING"},
      // The .hst file (title line, then the 36 pairs on lines 2 to 37): cut after its first 18
      // lines, after 3, to nothing; C45 (line 24) given as a second C44; C44 (line 23) beyond
      // the single-precision tables.
      {"a .hst file of its first 18 lines", "wamit.hst",
       [](std::vector<std::string>& l) { l.resize(18); }, "line    19 of the wamit.hst",
       "The file ends inside its pairs of modes: it holds 17 of the 36 pairs"},
      {"a .hst file of its first 3 lines", "wamit.hst",
       [](std::vector<std::string>& l) { l.resize(3); }, "line     4 of the wamit.hst",
       "The file ends inside its pairs of modes: it holds 2 of the 36 pairs"},
      {"an empty .hst file", "wamit.hst", [](std::vector<std::string>& l) { l.clear(); },
       "line     1 of the wamit.hst", "it holds 0 of the 36 pairs", true},
      {"a pair twice in the .hst file", "wamit.hst",
       [&](std::vector<std::string>& l) { set_item(l[23], 1, "4"); }, "line    24 of the wamit.hst",
       "The pair of modes is listed twice"},
      {"1e39 in the .hst file", "wamit.hst",
       [&](std::vector<std::string>& l) { set_item(l[22], 2, "1.0E+39"); },
       "line    23 of the wamit.hst", "beyond the range of a single-precision number"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    const PublicRun run{"ellipsoid", 1, 0};
    BodyFixture f(out_answers(run) + numbered_answers(run));
    copy_run("ellipsoid");
    int32_t ierr = 0;
    import_keeping_body(f.s, RWAMIT, ierr);
    ASSERT_EQ(ierr, 0);
    const Imported before = take(f.s);
    std::vector<std::string> l = lines_of_file(c.file);
    c.damage(l);
    if (c.zero_bytes) {
      std::ofstream{c.file, std::ios::trunc};
    } else if (l.empty()) {
      fs::remove(c.file);
    } else {
      write_lines(c.file, l);
    }
    ierr = 0;
    import_keeping_body(f.s, RWAMIT_NUMBERED, ierr);
    EXPECT_LT(ierr, 0);
    const std::string print = f.print();
    if (!std::string(c.line).empty()) {
      EXPECT_NE(print.find(" Error detected at " + c.line + " file"), std::string::npos) << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
    }
    EXPECT_NE(print.find(c.why), std::string::npos) << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
    const Imported after = take(f.s);
    EXPECT_EQ(after.kbody, before.kbody);
    EXPECT_EQ(after.kstat, before.kstat);
    EXPECT_EQ(after.kamda, before.kamda);
    EXPECT_TRUE(after.ramda == before.ramda);
    EXPECT_TRUE(after.rwftrf == before.rwftrf);
    EXPECT_TRUE(after.rstif == before.rstif);
  }
}

}  // namespace
}  // namespace vork::pelgir
