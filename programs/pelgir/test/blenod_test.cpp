#include "programs/pelgir/import/blenod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "programs/pelgir/system_writer.h"
#include "programs/pelgir/test/body_fixture.h"
#include "sysfil/test/reading_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::read_file;
using vork::testing::write_file;

constexpr int32_t kUnit = 44;
constexpr double kRho = 1.025, kG = 9.81, kL = 50.0;

// The barge fixture: 2 frequencies (0.1 and 0.2 Hz), 2 directions (0 and 90 degrees), an
// asymmetric added mass of eight elements, no drift block at the last direction.
std::string barge() {
  return read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" / "test" /
                   "data" / "blenod_barge.out");
}

std::string terpax() {
  return read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge" /
                   "terpax_to_vork.dat");
}

// The first n lines of a text.
std::string first_lines(const std::string& text, int32_t n) {
  std::istringstream in(text);
  std::string line, out;
  for (int32_t k = 0; k < n && std::getline(in, line); ++k) out += line + "\n";
  return out;
}

struct Pass {
  int32_t status = 0;
  BlenodResult result;
  std::vector<int32_t> kamda;
  std::vector<float> ramda, wave, motion, drift;
};

Pass read_pass(const Session& s, const std::string& content, int32_t npair = 8) {
  write_file("b.out", content);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  EXPECT_EQ(fio::open(kUnit, "b.out", spec), fio::kOk);
  fio::ListReader in(kUnit);
  BlenodRequest r;
  r.nfreq = 2, r.ndir = 2, r.npair = npair;
  for (bool& on : r.selected) on = true;
  r.rho = 1.025f, r.g = 9.81f, r.length = 50.0f;
  Pass p;
  p.kamda.assign(3 * npair + 2, 0);
  p.ramda.assign(2 * (2 * npair + 1), 0.0f);
  p.wave.assign(4 + 12 * 4, 0.0f);
  p.motion.assign(4 + 12 * 4, 0.0f);
  p.drift.assign(4 + 2 * (3 * 2 + 1), 0.0f);
  p.status = BLND2(in, r, p.kamda.data(), p.ramda.data(), p.wave.data(), p.motion.data(),
                   p.drift.data(), p.result, s);
  fio::close(kUnit);
  return p;
}

float at(const float* m, int i, int j) { return m[6 * (j - 1) + (i - 1)]; }

TEST(BlenodImport, DofReorderingAndSigns) {
  float a[36], b[36], w[36];
  for (int k = 0; k < 36; ++k) a[k] = static_cast<float>(k + 1);  // A(i,j) = i + 6(j-1)
  SWAP_DOF_PAIRS(6, 6, a, b, w);
  const int p[6] = {1, 3, 2, 4, 6, 5};
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(at(b, i, j), at(a, p[i - 1], p[j - 1])) << i << j;
  EXPECT_EQ(a[1], 2.0f);  // A unchanged
  const float list[6] = {1, 2, 3, 4, 5, 6};
  float out[6];
  SWAP_DOF_PAIRS(1, 6, list, out, w);
  EXPECT_EQ((std::vector<float>(out, out + 6)), (std::vector<float>{1, 3, 2, 4, 6, 5}));
  // Signs change where exactly one index is sway or pitch; a symmetric matrix stays symmetric.
  float s[36];
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) s[6 * (j - 1) + i - 1] = static_cast<float>(i * j);
  SWAP_DOF_PAIRS(6, 6, s, s, w);
  FLIP_DOF_SIGNS(s);
  EXPECT_EQ(at(s, 1, 2), -3.0f);
  EXPECT_EQ(at(s, 2, 5), 18.0f);
  EXPECT_EQ(at(s, 5, 5), 36.0f);
  EXPECT_EQ(at(s, 4, 5), -24.0f);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(at(s, i, j), at(s, j, i));
}

TEST(BlenodImport, ReadPassMakesTheFileDimensional) {
  BodyFixture f;
  const Pass p = read_pass(f.s, barge());
  ASSERT_EQ(p.status, 0) << f.terminal();
  // Mass: file M(1,6) = -5e6 kg m becomes M(1,5) = 5000 t m, z of the centre of gravity 5.
  EXPECT_FLOAT_EQ(p.result.mass[0], 1000.0f);
  EXPECT_FLOAT_EQ(p.result.mass[1], 200000.0f);  // roll
  EXPECT_FLOAT_EQ(p.result.mass[3], 400000.0f);  // pitch is the file's 6th
  EXPECT_FLOAT_EQ(p.result.mass[6], 300000.0f);  // yaw is the file's 5th
  EXPECT_FLOAT_EQ(p.result.cog[0], 0.0f);
  EXPECT_FLOAT_EQ(p.result.cog[2], 5.0f);
  // Restoring: rho g L^2 C, one L more per rotation index.
  const float* c = p.result.restoring;
  EXPECT_FLOAT_EQ(c[0], 25138.125f);                                // C33 from file (2,2)
  EXPECT_FLOAT_EQ(c[3], 62845312.5f);                               // C44
  EXPECT_FLOAT_EQ(c[2], static_cast<float>(-0.1 * kRho * kG * kL * kL * kL));  // C35, sign turned
  EXPECT_FLOAT_EQ(c[6], static_cast<float>(2 * kRho * kG * std::pow(kL, 4)));  // C55
  EXPECT_EQ(c[1], 0.0f);

  // Added mass: pairs in row order, asymmetric (1,5) and (5,1) kept apart.
  ASSERT_EQ(p.result.pairs, 8);
  const int32_t ij[8][2] = {{1, 1}, {1, 5}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {5, 5}, {6, 6}};
  const double rl3 = kRho * kL * kL * kL;
  const double added[8] = {rl3, -0.5 * rl3 * kL, 3 * rl3, 2 * rl3, 4 * rl3 * kL * kL,
                           -0.25 * rl3 * kL, 6 * rl3 * kL * kL, 5 * rl3 * kL * kL};
  const double w1 = 2 * M_PI * 0.1, w2 = 2 * M_PI * 0.2;
  EXPECT_NEAR(p.ramda[0], w1, 1e-6);
  EXPECT_NEAR(p.ramda[1], w2, 1e-6);
  for (int q = 0; q < 8; ++q) {
    EXPECT_EQ(p.kamda[3 * q], ij[q][0]) << q;
    EXPECT_EQ(p.kamda[3 * q + 1], ij[q][1]) << q;
    const int32_t off = 2 * (2 * (q + 1) - 1) + 1;
    EXPECT_EQ(p.kamda[3 * q + 2], off);
    EXPECT_NEAR(p.ramda[off - 1], added[q], 1e-5 * std::fabs(added[q])) << q;
    EXPECT_NEAR(p.ramda[off], 2 * added[q], 1e-5 * std::fabs(added[q])) << q;  // second frequency
    // Damping = rho L^3 w B, B a tenth of A at each frequency.
    EXPECT_NEAR(p.ramda[off + 1], 0.1 * added[q] * w1, 1e-5 * std::fabs(added[q]));
    EXPECT_NEAR(p.ramda[off + 2], 0.2 * added[q] * w2, 1e-5 * std::fabs(added[q]));
  }

  // Excitation: directions in radians; file DOF 2 (amplitude 2 k) is heave, angle -phase.
  EXPECT_FLOAT_EQ(p.wave[2], 0.0f);
  EXPECT_NEAR(p.wave[3], M_PI / 2, 1e-6);
  const auto complex_at = [&](const std::vector<float>& t, int m, int k, int d) {
    const int32_t word = 2 + 2 + (m - 1) * 2 * 4 + 2 * 2 * (k - 1) + 2 * d - 1;
    return std::pair<double, double>(t[word - 1], t[word]);
  };
  const double rgl2 = kRho * kG * kL * kL;
  auto [re, im] = complex_at(p.wave, 3, 1, 1);
  EXPECT_NEAR(re, rgl2 * 2 * std::cos(-0.2), 0.01);
  EXPECT_NEAR(im, rgl2 * 2 * std::sin(-0.2), 0.01);
  // Roll, second frequency, first direction: pi - 0.4, amplitude 4 * 2 * rho g L^3.
  std::tie(re, im) = complex_at(p.wave, 4, 2, 1);
  EXPECT_NEAR(re, 8 * rgl2 * kL * std::cos(M_PI - 0.4), 2.0);
  EXPECT_NEAR(im, 8 * rgl2 * kL * std::sin(M_PI - 0.4), 2.0);
  // A moment phase of -4 gives pi + 4, which wraps once to about 0.858.
  std::tie(re, im) = complex_at(p.wave, 4, 1, 2);
  EXPECT_NEAR(std::atan2(im, re), M_PI + 4 - 2 * M_PI, 1e-5);
  // Motion: pitch (file DOF 6, amplitude 3) over L, angle pi.
  std::tie(re, im) = complex_at(p.motion, 5, 1, 1);
  EXPECT_NEAR(re, -3.0 / kL, 1e-6);
  EXPECT_NEAR(im, 0.0, 1e-6);
  std::tie(re, im) = complex_at(p.motion, 2, 2, 2);  // sway is the file's third
  EXPECT_NEAR(re, 1.5, 1e-6);

  // Drift: surge rho g L FX, sway rho g L FZ, yaw rho g L^2 MY; none at the last direction.
  const auto drift = [&](int b, int k, int d) { return p.drift[4 + (b - 1) * 4 + (k - 1) * 2 + d - 1]; };
  EXPECT_NEAR(drift(1, 1, 1), kRho * kG * kL * 0.01, 1e-4);
  EXPECT_NEAR(drift(2, 2, 1), kRho * kG * kL * 0.04, 1e-4);
  EXPECT_NEAR(drift(3, 1, 2), kRho * kG * kL * kL * 0.03, 1e-3);
  EXPECT_EQ(drift(1, 2, 2), 0.0f);
  EXPECT_NEAR(p.drift[1], w2, 1e-6);
}

TEST(BlenodImport, MoreElementsThanPairsFails) {
  BodyFixture f;
  EXPECT_EQ(read_pass(f.s, barge(), 6).status, -1);
  EXPECT_NE(f.print().find("*** ERROR RETURN FROM ROUTINE - BLND2"), std::string::npos);
  EXPECT_NE(f.print().find("1400"), std::string::npos);
}

// A file cut short, or one that is not BLENOD output, names the file's line.
TEST(BlenodImport, CutFilesNameTheirLine) {
  struct Case {
    const char* what;
    std::string content;
    const char* message;
  } cases[] = {
      {"empty", "", "Error detected at line     1 of the BLENOD output file"},
      {"inside the mass matrix", first_lines(barge(), 6),
       "Error detected at line     7 of the BLENOD output file"},
      {"after the restoring matrix", first_lines(barge(), 17),
       "The file ends before \"FREQUENCY =\""},
      {"inside an excitation block", first_lines(barge(), 25),
       "Error detected at line    26 of the BLENOD output file"},
      {"before the second frequency", first_lines(barge(), 80),
       "The file ends before \"FREQUENCY =\""},
      {"a bad value", first_lines(barge(), 3) + " 1.0 2.0 x 4 5 6\n",
       "Error detected at line     4 of the BLENOD output file"},
      {"a TERPAX file", terpax(), "\"MASS MATRIX\" not found within 1000 lines"},
  };
  for (const Case& c : cases) {
    BodyFixture f;
    EXPECT_EQ(read_pass(f.s, c.content).status, -1) << c.what;
    EXPECT_NE(f.terminal().find(c.message), std::string::npos) << c.what << "\n" << f.terminal();
  }
}

// Answers of a whole import: file name kept, all four kinds, 2 directions, 2 frequencies,
// L = 50, room for the default 18 pairs (the file fills 8), the text kept, then the file's mass,
// centre of gravity, position and stiffness taken as the file gives them.
constexpr const char* kAnswers = "\n\n\n\n\n2\n2\n50\n\n\n\nn\n0 0 5\nn\nn\n";

// The whole import: the golden KBODY and KSTAT words, the body's mass, position and
// stiffness, and the body written by the system-description writer reads back with no error.
TEST(BlenodImport, WholeImportRecordsTheKinds) {
  BodyFixture f(kAnswers);
  write_file("blenod.out", barge());
  Session& s = f.s;
  float* old_stiffness = f.reals(kRstif, {}, 42);
  old_stiffness[6 + 6 * 5 + 2] = 7.0f;  // M(3,6): not one of the restoring coefficients
  s.kstat(kStiffnessStatus) = 1;
  int32_t ierr = 0;
  RBLND(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  const auto words = [&](int32_t first, int32_t last, bool kstat) {
    std::vector<int32_t> v;
    for (int32_t w = first; w <= last; ++w) v.push_back(kstat ? s.kstat(w) : s.kbody(w));
    return v;
  };
  // KBODY(88) counts the pairs filled, not the 18 the arrays have room for.
  EXPECT_EQ(words(kAmdaFreqs, kAmdaStart, false), (std::vector<int32_t>{2, 8, 1, 1}));
  EXPECT_EQ(words(kWaveForceDirs, kWaveForcePointers + 5, false),
            (std::vector<int32_t>{2, 2, 1, 5, 13, 21, 29, 37, 45}));
  EXPECT_EQ(words(kMotionDirs, kMotionPointers + 5, false),
            words(kWaveForceDirs, kWaveForcePointers + 5, false));
  EXPECT_EQ(words(kDriftForceDirs, kDriftForcePointers + 5, false),
            (std::vector<int32_t>{2, 2, 1, 5, 9, 0, 0, 0, 13}));
  EXPECT_EQ(words(kWaveForceStatus, kWaveForceStatus + 6, true),
            (std::vector<int32_t>{6, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(words(kMotionStatus, kMotionStatus + 6, true), (std::vector<int32_t>{6, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(words(kDriftForceStatus, kDriftForceStatus + 6, true),
            (std::vector<int32_t>{3, 1, 1, 0, 0, 0, 1}));
  EXPECT_EQ(s.kstat(kAmdaStatus), 1);
  EXPECT_GE(s.size(kRwadrf), 2 + 2 * (3 * 2 + 1));
  EXPECT_FLOAT_EQ(s.reals(kRmass)[0], 1000.0f);
  EXPECT_FLOAT_EQ(s.reals(kRcog)[2], 5.0f);
  const float* rstif = s.reals(kRstif);
  EXPECT_FLOAT_EQ(rstif[6 + 14], 25138.125f);
  EXPECT_FLOAT_EQ(rstif[6 + 6 * 4 + 2], rstif[6 + 6 * 2 + 4]);  // C35 placed both ways
  EXPECT_EQ(rstif[6 + 6 * 5 + 2], 7.0f);
  EXPECT_NE(f.terminal().find("!   BLENOD FILE IS CLOSED"), std::string::npos);

  s.chbdy = FText<8>{"BARGE"};
  s.kbody(kBodyType) = 1;
  SystemFile file{"sys-DEMO.dat", {}};
  ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "Mg", 0.0f), 4));
  int32_t ibody = 1, nbody = 0;
  for (const int32_t g : {1, 3, 5, 8, 9, 14}) {
    SYSUPB(s, file, ibody, nbody, g, kAddGroup, ierr);
    ASSERT_EQ(ierr, 0) << g << f.print();
  }
  vork::testing::ReadRun r(read_file("sys-DEMO.dat"), 1, 400000);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_NEAR(r.reals(kCog)[2], 5.0f, 1e-4f);
}

// A cut file is refused before the body changes: the kinds held before stay, nothing new is
// recorded, mass and position are not defined.
TEST(BlenodImport, CutFileLeavesTheBody) {
  BodyFixture f(kAnswers);
  write_file("blenod.out", first_lines(barge(), 80));
  Session& s = f.s;
  f.reals(kRwftrf, {0.5f, 0.0f, 1.0f, 2.0f}, 4 + 12);
  s.kbody(kWaveForceDirs) = 1, s.kbody(kWaveForceFreqs) = 1, s.kbody(kWaveForcePointers) = 3;
  s.kstat(kWaveForceStatus) = 1, s.kstat(kWaveForceStatus + 1) = 1;
  int32_t ierr = 0;
  RBLND(s, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(s.kbody(kWaveForceDirs), 1);
  EXPECT_EQ(s.kstat(kWaveForceStatus), 1);
  EXPECT_EQ(s.reals(kRwftrf)[2], 1.0f);
  EXPECT_EQ(s.kstat(kAmdaStatus), 0);
  EXPECT_EQ(s.kstat(kDriftForceStatus), 0);
  EXPECT_FALSE(s.exists(kRmass));
  EXPECT_EQ(s.kstat(kLocationStatus), 0);
  EXPECT_NE(f.terminal().find("Error detected at line    81 of the BLENOD output file"),
            std::string::npos) << f.terminal();
  EXPECT_NE(f.print().find("*** ERROR RETURN FROM ROUTINE - RBLND"), std::string::npos);
}

// A missing, empty or other-format file ends the import with the body as it was.
TEST(BlenodImport, FilesRefusedBeforeTheBodyChanges) {
  struct Case {
    const char* what;
    bool present;
    std::string content;
  } cases[] = {{"missing", false, ""}, {"empty", true, ""}, {"a TERPAX file", true, terpax()}};
  for (const Case& c : cases) {
    BodyFixture f(c.present ? kAnswers : "\n");
    if (c.present) write_file("blenod.out", c.content);
    int32_t ierr = 0;
    RBLND(f.s, ierr);
    EXPECT_EQ(ierr, -1) << c.what;
    EXPECT_EQ(std::filesystem::exists("blenod.out"), c.present) << c.what;  // never created
    EXPECT_FALSE(f.s.exists(kRwftrf)) << c.what;
    EXPECT_FALSE(f.s.exists(kRmass)) << c.what;
    EXPECT_EQ(f.s.kstat(kStiffnessStatus), 0) << c.what;
  }
}

}  // namespace
}  // namespace vork::pelgir
