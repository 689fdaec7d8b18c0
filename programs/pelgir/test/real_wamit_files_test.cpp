// The WAMIT import on two public WAMIT 7.2 results (test/data/wamit-public, README there): an
// ellipsoid with the two limit blocks and 308 finite periods, and two bodies of a wave-energy
// device. The tables the import stores are held against WAMIT's own numeric files (.1 added mass
// and damping, .3 exciting forces, .hst hydrostatics), made dimensional by hand here.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/geometry.h"
#include "programs/pelgir/calculations.h"
#include "programs/pelgir/import/importer_frame.h"
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/test/body_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;

constexpr double kRho = 1.025, kG = 9.81;

std::filesystem::path data(const std::string& name) {
  return std::filesystem::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" / "test" / "data" /
         "wamit-public" / name;
}

// The rows of a WAMIT numeric file after its title line, as numbers.
std::vector<std::vector<double>> numeric_rows(const std::string& name) {
  std::ifstream in(data(name));
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::vector<double> v;
    for (double x; is >> x;) v.push_back(x);
    if (!v.empty()) rows.push_back(v);
  }
  return rows;
}

// The power of L and the exponent class of an added-mass element (local DOFs).
int length_power(int i, int j) { return (i <= 3 && j <= 3) ? 3 : (i >= 4 && j >= 4) ? 5 : 4; }

bool near(double got, double want, double rel, double floor) {
  return std::fabs(got - want) <= rel * std::fabs(want) + floor;
}

struct PublicFile {
  const char* file;  // base name in the data folder
  int32_t body;      // 1 or 2
  int32_t nfreq;     // finite periods
  int32_t pauses;    // heading pauses before the body menu (0: the file names one body)
};

// The answers of the import: the default file name, the heading pauses (and the body), then
// every default.
std::string answers(const PublicFile& r) {
  std::string a = "\n";
  if (r.pauses > 0) a += std::string(static_cast<std::size_t>(r.pauses), '\n') + std::to_string(r.body) + "\n";
  return a + std::string(120, '\n');
}

class RealWamitFile : public ::testing::TestWithParam<PublicFile> {};

TEST_P(RealWamitFile, TablesAgreeWithTheNumericFiles) {
  const PublicFile& run = GetParam();
  BodyFixture f(answers(run));
  std::filesystem::copy_file(data(std::string(run.file) + ".out"), "wamit.out");
  Session& s = f.s;
  int32_t ierr = 0;
  import_keeping_body(s, RWAMIT, ierr);
  ASSERT_EQ(ierr, 0) << f.print().substr(0, 20000);
  const int32_t first = 6 * (run.body - 1);  // DOF offset of the body in the numeric files

  // Added mass and damping at every finite period: A = rho Abar, B = rho w Bbar (L = 1).
  ASSERT_EQ(s.kbody(kAmdaFreqs), run.nfreq);
  ASSERT_EQ(s.kbody(kAmdaPairs), 36);
  const int32_t nfreq = run.nfreq;
  const int32_t* kamda = s.ints(kKamda);
  const float* ramda = s.reals(kRamda);
  std::map<std::pair<int, int>, int32_t> offset;
  for (int32_t m = 0; m < 36; ++m) offset[{kamda[3 * m], kamda[3 * m + 1]}] = kamda[3 * m + 2];
  ASSERT_EQ(offset.size(), 36u);
  // The periods in the order of the file, shortest last: stored with the frequency ascending.
  std::vector<double> periods;
  int checked = 0, limits = 0;
  const float* rainf = s.reals(kRainf);
  for (const auto& row : numeric_rows(std::string(run.file) + ".1")) {
    const int di = static_cast<int>(row[1]) - first, dj = static_cast<int>(row[2]) - first;
    if (di < 1 || di > 6 || dj < 1 || dj > 6) continue;
    const double lk = std::pow(1.0, length_power(di, dj));
    if (row[0] <= 0.0) {
      // "Wave period = zero" is the added mass at infinite frequency, kept as the body's.
      if (row[0] == 0.0) {
        EXPECT_TRUE(near(rainf[6 * (dj - 1) + (di - 1)], row[3] * kRho * lk, 2e-6, 1e-30))
            << di << dj;
        ++limits;
      }
      continue;
    }
    if (periods.empty() || periods.back() != row[0]) periods.push_back(row[0]);
    const int32_t p = static_cast<int32_t>(periods.size());  // decreasing periods: place p
    const double w = kTwoPiD / row[0];
    ASSERT_LE(p, nfreq);
    EXPECT_NEAR(ramda[p - 1], w, 1e-6 * w);
    const int32_t off = offset.at(std::make_pair(di, dj));
    EXPECT_TRUE(near(ramda[off - 1 + p - 1], row[3] * kRho * lk, 2e-6, 1e-30)) << di << dj << " " << row[0];
    EXPECT_TRUE(near(ramda[off - 1 + nfreq + p - 1], row[4] * kRho * w * lk, 2e-6, 1e-30))
        << di << dj << " " << row[0];
    ++checked;
  }
  EXPECT_EQ(checked, 36 * nfreq);
  EXPECT_EQ(limits, 36);
  EXPECT_EQ(s.kstat(kAddedMassStatus), 1);

    // Diffraction exciting forces: X = rho g L^m Mod at the phase of the .3 file.
  ASSERT_EQ(s.kbody(kWaveForceFreqs), nfreq);
  const int32_t ndir = s.kbody(kWaveForceDirs);
  ASSERT_EQ(ndir, 1);
  const float* wf = s.reals(kRwftrf);
  int forces = 0;
  for (const auto& row : numeric_rows(std::string(run.file) + ".3")) {
    const int i = static_cast<int>(row[2]) - first;
    if (i < 1 || i > 6) continue;
    int32_t p = 0;
    for (std::size_t k = 0; k < periods.size(); ++k)
      if (periods[k] == row[0]) p = static_cast<int32_t>(k) + 1;
    ASSERT_GT(p, 0) << row[0];
    const double x = kRho * kG;  // L = 1: forces and moments alike
    const float* at = wf + s.kbody(kWaveForcePointers + i - 1) - 1 + 2 * ndir * (p - 1);
    // The output file gives the phase in whole degrees where the .3 file has seven digits.
    const double mod = std::hypot(at[0], at[1]);
    EXPECT_TRUE(near(mod, row[3] * x, 2e-6, 1e-30)) << i << " " << row[0];
    double dphase = std::atan2(at[1], at[0]) * 180.0 / 3.141592653589793 - row[4];
    dphase -= 360.0 * std::round(dphase / 360.0);
    EXPECT_LE(std::fabs(dphase), 0.5) << i << " " << row[0];
    ++forces;
  }
  EXPECT_EQ(forces, 6 * nfreq);

  // Hydrostatic stiffness against the .hst file: C = rho g Cbar.
  const float* st = s.reals(kRstif) + 6;
  for (const auto& row : numeric_rows(std::string(run.file) + ".hst")) {
    const int ri = static_cast<int>(row[0]) - first, cj = static_cast<int>(row[1]) - first;
    if (ri < 3 || ri > 5 || cj < ri || cj > 5) continue;
    EXPECT_TRUE(near(st[6 * (cj - 1) + (ri - 1)], row[2] * kRho * kG, 1e-4, 1e-3)) << ri << cj;
  }
  // The limit blocks on the print file.
  const std::string print = f.print();
  EXPECT_NE(print.find("Added mass at zero frequency (wave period infinite) from the file"),
            std::string::npos);
  EXPECT_NE(print.find("Added mass at infinite frequency (wave period zero) from the file"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PublicResults, RealWamitFile,
                         ::testing::Values(PublicFile{"ellipsoid", 1, 308, 0}, PublicFile{"rm3", 1, 20, 3},
                                           PublicFile{"rm3", 2, 20, 3}),
                         [](const ::testing::TestParamInfo<PublicFile>& i) {
                           return std::string(i.param.file) + "_body" + std::to_string(i.param.body);
                         });

// The retardation functions of the ellipsoid's 308 frequencies: the transform takes its table
// from the work space, and the added mass at infinite frequency it estimates from the damping
// comes near the file's own (the back transform sees only the file's frequency range, up to
// 9.2 rad/s: a few per cent).
TEST(RealWamitFile, RetardationOfMoreFrequenciesThanAFixedTableHolds) {
  // The import's 56 answers, every default (the file name, the heading pauses, the two kinds,
  // the text, no QTF, then the mass, centre of gravity, position and stiffness blocks); then
  // the time step 0.25, whose transform reaches 2 Hz (12.6 rad/s), beyond the file's range.
  BodyFixture f(std::string(56, '\n') + "0.25\n" + std::string(4, '\n'));
  std::filesystem::copy_file(data("ellipsoid.out"), "wamit.out");
  Session& s = f.s;
  int32_t ierr = 0;
  import_keeping_body(s, RWAMIT, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  float file_ainf[36];
  std::copy(s.reals(kRainf), s.reals(kRainf) + 36, file_ainf);
  int32_t nretf = 0;
  RETARD(s, s.kbody(kAmdaFreqs), s.kbody(kAmdaPairs), nretf, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  EXPECT_EQ(nretf, 36);
  EXPECT_FLOAT_EQ(s.reals(kRretf)[0], 0.25f);
  EXPECT_FALSE(s.exists(kForwTableArray));
  const float* ainf = s.reals(kRainf);
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(ainf[7 * i], file_ainf[7 * i], 0.08 * file_ainf[7 * i]) << i + 1;
}

}  // namespace
}  // namespace vork::pelgir
