#include "programs/pelgir/import/terpax.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/run_program.h"
#include "platform/fio/fio.h"
#include "programs/pelgir/test/body_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::write_file;

constexpr int32_t kUnit = 44;

// The heading lines 1 to 5 of a TERPAX file.
std::string heading(int32_t ndir, int32_t nfreq, const std::string& first = "VORK Terpax test") {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%s\ntitle line\n%-32s%8d\n%-32s%8d\n%-32s%8d\n", first.c_str(),
                "bodies", 1, "directions", ndir, "frequencies", nfreq);
  return buf;
}

// A 6x6 matrix block: 36 values, first index fastest, with a(i,j) given.
std::string matrix(const std::vector<std::pair<int, float>>& entries) {
  std::vector<float> v(36, 0.0f);
  for (const auto& [e, x] : entries) v[e] = x;
  std::ostringstream o;
  for (int k = 0; k < 36; ++k) o << v[k] << (k % 6 == 5 ? "\n" : " ");
  return o.str();
}

// An added-mass or damping section of the frequencies given, element (1,1) = value * (k + 1).
std::string amda_section(const char* keyword, const std::vector<float>& w, float value) {
  std::ostringstream o;
  o << keyword << "\n";
  for (std::size_t k = 0; k < w.size(); ++k)
    o << "block\n" << w[k] << "\n" << matrix({{0, value * (k + 1)}, {14, 2 * value}});
  return o.str();
}

// A transfer-function section: every value (re, im) = (3, 4) times the frequency index.
std::string transfer_section(const char* keyword, const std::vector<float>& w, int32_t ndir) {
  std::ostringstream o;
  o << keyword << "\n";
  for (std::size_t k = 0; k < w.size(); ++k)
    for (int d = 0; d < ndir; ++d) {
      o << "record\n" << w[k] << " " << 0.5 * d << "\n";
      for (int m = 0; m < 6; ++m) o << "(" << 3 * (k + 1) << "," << 4 * (k + 1) << ") ";
      o << "\n";
    }
  return o.str();
}

struct Scan {
  TerpaxScan scan;
  int32_t status = 0;
};

Scan scan_file(const Session& session, const std::string& content) {
  write_file("t.dat", content);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  EXPECT_EQ(fio::open(kUnit, "t.dat", spec), fio::kOk);
  fio::ListReader in(kUnit);
  Scan s;
  s.status = TRPX1(in, s.scan, session);
  fio::close(kUnit);
  return s;
}

TEST(TerpaxImport, SignificantAddedMassElements) {
  struct Case {
    float a11, a44, a15;
    bool taken;
  } cases[] = {
      {100.0f, 10000.0f, 1.0f, false},  // reference 1000, threshold 10
      {100.0f, 1.0f, 1.0f, true},       // reference 10, threshold 0.1
      {0.0f, 100.0f, 1.0e-3f, true},    // no A11: any coupling counts, and nothing is NaN
      {-100.0f, 1.0f, 1.0f, true},      // a negative A11 is taken by its size
  };
  for (const Case& c : cases) {
    float a[36] = {};
    a[0] = c.a11;
    a[21] = c.a44;
    a[4 * 6 + 0] = c.a15;  // A(1,5)
    int32_t marked[36];
    const int32_t n = mark_added_mass(a, marked);
    EXPECT_EQ(marked[24] == 1, c.taken) << c.a11 << " " << c.a44;
    EXPECT_EQ(n, (c.a11 != 0.0f ? 1 : 0) + 1 + (c.taken ? 1 : 0)) << c.a11;
  }
}

TEST(TerpaxImport, ScanFindsTheKinds) {
  BodyFixture f;
  const std::vector<float> w = {0.5f, 1.0f};
  struct Case {
    const char* what;
    std::string body;
    bool amda, wave, motion, drift;
  } cases[] = {
      {"mass and damping", amda_section("ADDED MASS", w, 1) + amda_section("ADDED DAMPING", w, 1),
       true, false, false, false},
      {"mass without damping", amda_section("ADDED MASS", w, 1), false, false, false, false},
      {"excitation and RAO", transfer_section("WAVE EXCITATION", w, 1) +
                                 transfer_section("MOTION TRANSF", w, 1),
       false, true, true, false},
  };
  for (const Case& c : cases) {
    const Scan s = scan_file(f.s, heading(1, 2) + c.body);
    EXPECT_EQ(s.status, 0) << c.what << f.print();
    EXPECT_EQ(s.scan.amda, c.amda) << c.what;
    EXPECT_EQ(s.scan.wave, c.wave) << c.what;
    EXPECT_EQ(s.scan.motion, c.motion) << c.what;
    EXPECT_EQ(s.scan.drift, c.drift) << c.what;
  }
  // A title that holds a keyword counts as the section: 36 values must follow.
  const Scan s = scan_file(f.s, heading(1, 1) + "our MASS MATRIX below\n" +
                           matrix({{0, 9000.0f}, {7, 9000.0f}, {14, 9000.0f}, {4, -9000.0f}}));
  EXPECT_EQ(s.status, 0);
  EXPECT_FLOAT_EQ(s.scan.mass[0], 9000.0f);
  EXPECT_FLOAT_EQ(s.scan.cog[2], -1.0f);
}

// The read pass: descending frequencies stored ascending, the excitation times i and FAC, the
// motion times i only.
TEST(TerpaxImport, ReadPassStoresAscendingAndTurnedByI) {
  BodyFixture f;
  const std::vector<float> w = {1.0f, 0.5f};
  const std::string file = heading(1, 2) + amda_section("ADDED MASS", w, 1000.0f) +
                           amda_section("ADDED DAMPING", w, 10.0f) +
                           transfer_section("WAVE EXCITATION", w, 1) +
                           transfer_section("MOTION TRANSF", w, 1);
  write_file("t.dat", file);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  ASSERT_EQ(fio::open(kUnit, "t.dat", spec), fio::kOk);
  fio::ListReader in(kUnit);
  TerpaxScan scan;
  ASSERT_EQ(TRPX1(in, scan, f.s), 0);
  EXPECT_TRUE(scan.descending);
  ASSERT_EQ(scan.npair, 2);  // (1,1) and (3,3)
  const int32_t n = 2, size = 1 + 12 * 2;
  std::vector<int32_t> kamda(3 * 2 + 2);
  std::vector<float> ramda(n * 5), wf(size + 2), mo(size + 2);
  const bool selected[4] = {true, true, true, false};
  ASSERT_EQ(TRPX2(in, scan, selected, 0.001f, kamda.data(), ramda.data(), wf.data(), mo.data(),
                  nullptr, f.s),
            0);
  fio::close(kUnit);
  EXPECT_EQ(ramda[0], 0.5f);
  EXPECT_EQ(ramda[1], 1.0f);
  EXPECT_EQ((std::vector<int32_t>(kamda.begin(), kamda.begin() + 6)),
            (std::vector<int32_t>{1, 1, 3, 3, 3, 7}));
  // Block 2 of the file (w = 0.5) holds A11 = 2000 and goes first.
  EXPECT_FLOAT_EQ(ramda[2], 2.0f);
  EXPECT_FLOAT_EQ(ramda[3], 1.0f);
  EXPECT_FLOAT_EQ(ramda[4], 0.02f);  // damping
  // Excitation (3k, 4k) of file block k: first stored frequency is the file's second, (6, 8).
  EXPECT_FLOAT_EQ(wf[0], 0.5f);
  EXPECT_FLOAT_EQ(wf[3], -8.0f * 0.001f);
  EXPECT_FLOAT_EQ(wf[4], 6.0f * 0.001f);
  EXPECT_FLOAT_EQ(wf[5], -4.0f * 0.001f);
  EXPECT_FLOAT_EQ(mo[3], -8.0f);
  EXPECT_FLOAT_EQ(mo[4], 6.0f);
}

TEST(TerpaxImport, BadFilesAreRefusedWithTheirLine) {
  BodyFixture f;
  const std::vector<float> w = {0.5f};
  struct Case {
    const char* what;
    std::string content;
    std::string message;
  } cases[] = {
      {"empty file", "", " Error detected at line     1 of the TERPAX file\n *** The TERPAX file is empty"},
      {"another format", heading(1, 1, "SYSTEM DESCRIPTION VORK"),
       "not a TERPAX file"},
      {"no directions", heading(0, 1),
       "The numbers of wave directions and frequencies of the TERPAX file must be 1 or more"},
      {"cut block", heading(1, 1) + "MASS MATRIX\n1 2 3\n",
       " Error detected at line     8 of the TERPAX file\n The file ends inside a data block"},
      {"bad number", heading(1, 1) + "STIFFNESS MATRIX\n1 2 3\n4 x 6\n",
       " Error detected at line     8 of the TERPAX file"},
      {"bad count", "VORK Terpax\nt\n\n" + std::string(32, ' ') + "      x1\n",
       " Error detected at line     4 of the TERPAX file"},
  };
  for (const Case& c : cases) {
    const Scan s = scan_file(f.s, c.content);
    EXPECT_EQ(s.status, -1) << c.what;
    EXPECT_NE(f.terminal().find(c.message), std::string::npos) << c.what << "\n" << f.terminal();
  }
}

// The barge of the example through the whole import: mass 12 300 t, centre of gravity (0, 0,
// -1) m, heave stiffness rho g L B = 30 166 kN/m, all kinds for six DOFs.
TEST(TerpaxImport, TheBargeFile) {
  BodyFixture f("\n\n\n\n\n\nn\n0 0 -1\nn\n");
  std::filesystem::copy_file(std::filesystem::path(VORK_SOURCE_ROOT) / "examples" /
                                 "moored-barge" / "terpax_to_vork.dat",
                             "terpax_to_vork.dat");
  Session& s = f.s;
  int32_t ierr = 0;
  RETRPX(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_NEAR(s.reals(kRmass)[0], 12300.0f, 0.5f);
  EXPECT_EQ(s.reals(kRcog)[2], -1.0f);
  EXPECT_NEAR(s.reals(kRstif)[6 + 14], 1.025 * 9.81 * 100 * 30, 1.0);
  EXPECT_EQ(s.kstat(kMassStatus), 1);
  EXPECT_EQ(s.kstat(kLocationStatus), 1);
  EXPECT_EQ(s.kstat(kStiffnessStatus), 1);
  EXPECT_EQ(s.kstat(kWaveForceStatus), 6);
  EXPECT_EQ(s.kstat(kDriftForceStatus), 6);
  EXPECT_EQ(s.kstat(kAmdaStatus), 1);
  EXPECT_EQ(s.kbody(kAmdaPairs), 6);
  EXPECT_EQ(s.kbody(kWaveForceDirs), 9);
  EXPECT_EQ(s.kbody(kWaveForceFreqs), 30);
  EXPECT_EQ(s.kbody(kWaveForcePointers + 2), 9 + 30 + 1 + 2 * 2 * 9 * 30);
  // Heave excitation in long waves: rho g Awp e^(-kT).
  const float* wf = s.reals(kRwftrf);
  const double k = 0.01 / 9.81;
  EXPECT_NEAR(wf[s.kbody(kWaveForcePointers + 2) - 1], 1.025 * 9.81 * 3000 * std::exp(-k * 4),
              30.0);
  EXPECT_EQ(s.text_line(kMassText, 1).substr(0, 9), "Box barge");
}

TEST(TerpaxImport, MissingFileLeavesTheBody) {
  BodyFixture f("\n");
  int32_t ierr = 0;
  RETRPX(f.s, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(std::filesystem::exists("terpax_to_vork.dat"));  // not created
  EXPECT_EQ(f.s.kstat(kMassStatus), 0);
  EXPECT_FALSE(f.s.exists(kRmass));
}

TEST(TerpaxImport, AnotherFormatLeavesTheBody) {
  BodyFixture f("\n");
  write_file("terpax_to_vork.dat", "SYSTEM DESCRIPTION VORK\n");
  int32_t ierr = 0;
  RETRPX(f.s, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(f.s.exists(kRmass));
  EXPECT_NE(f.print().find("*** ERROR RETURN FROM ROUTINE - RETRPX"), std::string::npos);
}

// The example's TERPAX file with its numbers written, value for value, in the other forms a
// list-directed read takes: a "+" sign, "D" and lower-case exponents, an exponent without its
// letter, "0." and "-.0", a tab or a comma between values, blanks inside the parentheses of a
// complex value, a repeat count. `used` counts each form written.
std::string other_number_forms(const std::string& text, std::map<std::string, int>& used) {
  std::istringstream in(text);
  std::string out, line;
  const auto number_char = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'E' || c == '+' || c == '-'; };
  for (int32_t n = 1, k = 0; std::getline(in, line); ++n) {
    const bool data = n > 5 && line.find_first_not_of("0123456789.E+-(), ") == std::string::npos;
    if (!data) {
      out += line + "\n";
      continue;
    }
    std::string l;
    for (std::size_t p = 0; p < line.size();) {
      if (!number_char(line[p])) {
        l += line[p++];
        continue;
      }
      std::size_t q = p;
      while (q < line.size() && number_char(line[q])) ++q;
      std::string t = line.substr(p, q - p);
      p = q;
      const std::size_t e = t.find('E');
      switch (++k % 8) {
        case 1:
          if (t[0] != '-') t = "+" + t, ++used["sign"];
          break;
        case 2:
          if (e != std::string::npos) t[e] = 'D', ++used["D"];
          break;
        case 3:
          if (e != std::string::npos) t[e] = 'e', ++used["e"];
          break;
        case 4:
          if (t == "0.0000000E+00") t = "0.", ++used["0."];
          if (t == "-0.0000000E+00") t = "-.0", ++used["-.0"];
          break;
        case 5:
          if (e != std::string::npos) t.erase(e, 1), ++used["no letter"];
          break;
        default: break;
      }
      l += t;
    }
    const bool complex = l.find('(') != std::string::npos;
    // The first gap between two values.
    std::size_t at = l.find("   ", l.find_first_not_of(' '));
    if (n % 4 == 1 && at != std::string::npos) {
      l.replace(at, 3, "\t"), ++used["tab"];
    } else if (n % 4 == 2 && !complex && at != std::string::npos) {
      l.replace(at, 3, ", "), ++used["comma"];
    } else if (n % 4 == 3 && complex) {
      l.replace(l.find('('), 1, "( ");
      l.replace(l.find(','), 1, " , ");
      ++used["blanks in ()"];
    } else if (n % 4 == 0 && (at = l.find("0.0000000E+00   0.0000000E+00")) != std::string::npos &&
               (at == 0 || l[at - 1] == ' ')) {
      l.replace(at, 29, "2*0."), ++used["repeat"];
    }
    out += l + "\n";
  }
  return out;
}

// The demo's import as a user runs it (its answers on standard input) on a TERPAX file: the
// system description file and the RAO file it writes.
std::vector<std::string> demo_import(const std::string& terpax) {
  const std::filesystem::path example =
      std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge";
  vork::testing::TempDir dir;
  std::filesystem::copy_file(example / "sys-DEMO.dat", dir / "sys-DEMO.dat");
  std::filesystem::copy_file(example / "pelgir.VORK_DEF.DAT", dir / "VORK_DEF.DAT");
  write_file(dir / "terpax_to_vork.dat", terpax);
  const auto run = vork::testing::run_program(
      VORK_PELGIR, {}, vork::testing::read_file(example / "pelgir.answers"));
  EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  return {vork::testing::read_file(dir / "sys-DEMO.dat"), vork::testing::read_file(dir / "gantor.rao")};
}

// The same numbers in other forms are the same numbers: the program writes the same files,
// byte for byte, from the example's file and from its copy in every other form.
TEST(TerpaxImport, NumberFormsInAProgramRunGiveTheSameFiles) {
  const std::string plain = vork::testing::read_file(std::filesystem::path(VORK_SOURCE_ROOT) /
                                                     "examples" / "moored-barge" /
                                                     "terpax_to_vork.dat");
  std::map<std::string, int> used;
  const std::string other = other_number_forms(plain, used);
  for (const char* form : {"sign", "D", "e", "0.", "-.0", "no letter", "tab", "comma",
                           "blanks in ()", "repeat"})
    EXPECT_GT(used[form], 10) << form;
  const std::vector<std::string> a = demo_import(plain), b = demo_import(other);
  ASSERT_NE(a[0].find("FIRST ORDER WAVE EXCITATION"), std::string::npos);
  ASSERT_NE(a[0].find("SECOND ORDER WAVE DRIFT"), std::string::npos);
  ASSERT_FALSE(a[1].empty());
  EXPECT_TRUE(a[0] == b[0]) << "the system description files differ";
  EXPECT_TRUE(a[1] == b[1]) << "the RAO files differ";
}

}  // namespace
}  // namespace vork::pelgir
