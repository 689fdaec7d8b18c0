#include "programs/pelgir/import/wamit_qtf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "frame/test/run_program.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/system_writer.h"
#include "programs/pelgir/test/body_fixture.h"
#include "sysfil/test/reading_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::write_file;

constexpr float kRho = 1.025f, kG = 9.81f, kL = 2.0f;

// Nondimensional real and imaginary part of DOF d for frequency indices a <= b (in file order)
// and headings h1, h2.
double re_of(int d, int a, int b, int h1, int h2) { return d + 0.1 * a + 0.01 * b + 0.001 * (h1 + 2 * h2); }
double im_of(int d, int a, int b, int h1, int h2) { return -re_of(d, a, b, h1, h2) / 2; }

struct QtfSpec {
  std::vector<double> periods;        // in file order
  std::vector<double> headings{0.0};  // degrees
  bool pairs = false;                 // headings paired (else b1 = b2)
  bool equal_frequencies = true;      // the equal-frequency pairs are in the file
  bool header = false;
  std::vector<int> dofs{1, 2, 3, 4, 5, 6};
};

// Records over the upper triangle of period pairs, row by row, then headings, then DOFs.
std::string qtf_file(const QtfSpec& q) {
  std::ostringstream o;
  o.precision(10);
  if (q.header) o << " WAMIT second-order output, a header line\n";
  const int n = static_cast<int>(q.periods.size());
  const int nh = static_cast<int>(q.headings.size());
  for (int a = 1; a <= n; ++a)
    for (int b = q.equal_frequencies ? a : a + 1; b <= n; ++b)
      for (int h1 = 1; h1 <= nh; ++h1)
        for (int h2 = 1; h2 <= (q.pairs ? nh : 1); ++h2)
          for (int d : q.dofs) {
            const int g2 = q.pairs ? h2 : h1;
            const double re = re_of(d, a, b, h1, g2), im = im_of(d, a, b, h1, g2);
            o << ' ' << q.periods[a - 1] << ' ' << q.periods[b - 1] << ' ' << q.headings[h1 - 1]
              << ' ' << q.headings[g2 - 1] << ' ' << d << ' ' << std::hypot(re, im) << " 0.0 " << re
              << ' ' << im << "\n";
          }
  return o.str();
}

// The file chosen from the menu (answered by the fixture's input), then read into a table of the
// found size.
struct Read {
  WamitQtf q;
  std::vector<float> rqtf;
  int32_t status1 = 0, status2 = 0;
};

void read_found(BodyFixture& f, Read& r) {
  if (r.status1 != 0 || r.q.kind == 0) return;
  r.rqtf.assign(r.q.nfreq1 + r.q.ndir1 + r.q.ndof * r.q.block(), 0.0f);
  r.status2 = READ_WAMIT_QTF(r.q, kL, kG, kRho, r.rqtf.data(), f.s);
}

Read read_qtf(BodyFixture& f) {
  Read r;
  r.status1 = CHOOSE_WAMIT_QTF(r.q, "run", f.s);
  read_found(f, r);
  return r;
}

// The same file read without the dialogue: its kind and name given.
Read read_qtf_file(BodyFixture& f, int32_t kind, const std::string& file) {
  Read r;
  r.q.kind = kind;
  r.q.file = file;
  r.status1 = FIND_WAMIT_QTF(r.q, f.s);
  read_found(f, r);
  return r;
}

float at(const Read& r, int k, int h1, int h2, int p1, int p2, int part) {
  const int q = PACKED_INDEX(h1, h2, p1, p2, r.q.ndir2, r.q.nfreq1, r.q.nfreq2);
  return r.rqtf[r.q.nfreq1 + r.q.ndir1 + r.q.block() * k + 2 * (q - 1) + part];
}

TEST(WamitQtf, SumFileOfThreePeriods) {
  BodyFixture f("3\n");  // "Sum force direct"
  QtfSpec spec;
  spec.periods = {12.0, 8.0, 6.0};  // decreasing: frequencies ascend as read
  write_file("run.12s", qtf_file(spec));
  const Read r = read_qtf(f);
  ASSERT_EQ(r.status1, 0) << f.terminal();
  ASSERT_EQ(r.status2, 0) << f.terminal();
  EXPECT_TRUE(r.q.sum());
  EXPECT_EQ(r.q.ndof, 6);
  EXPECT_EQ(r.q.ndir1, 1);
  EXPECT_EQ(r.q.ndir2, 1);
  EXPECT_EQ(r.q.nfreq1, 3);
  EXPECT_EQ(r.q.block(), 12);
  EXPECT_FALSE(r.q.increasing);
  for (int p = 1; p <= 3; ++p) EXPECT_NEAR(r.rqtf[p - 1], kTwoPiD / spec.periods[p - 1], 1e-6);
  const double rgl = kRho * kG * kL;
  for (int d = 1; d <= 6; ++d)
    for (int a = 1; a <= 3; ++a)
      for (int b = a; b <= 3; ++b) {
        const double scale = d <= 3 ? rgl : rgl * kL;
        EXPECT_NEAR(at(r, d - 1, 1, 1, a, b, 0), re_of(d, a, b, 1, 1) * scale, 1e-4) << d << a << b;
        // Sum frequencies: no sign change for the swapped pair.
        EXPECT_NEAR(at(r, d - 1, 1, 1, b, a, 1), im_of(d, a, b, 1, 1) * scale, 1e-4) << d << a << b;
      }
  EXPECT_EQ(f.s.kstat(47), 6);
  for (int d = 1; d <= 6; ++d) EXPECT_EQ(f.s.kbody(102 + d), 3 + 1 + 1 + (d - 1) * 12);
}

// Periods listed increasing, a header line, two paired headings: the first period lands at the
// highest frequency index, and a difference pair met swapped is stored conjugated. The file is
// read as the dialogue names it, with no answer given: the reading asks nothing.
TEST(WamitQtf, IncreasingPeriodsAndHeaderLine) {
  BodyFixture f;
  QtfSpec spec;
  spec.periods = {6.0, 8.0, 12.0};
  spec.headings = {0.0, 90.0};
  spec.pairs = true;
  spec.header = true;
  spec.dofs = {3, 5};
  write_file("run.12d", qtf_file(spec));
  const Read r = read_qtf_file(f, 1, "run.12d");
  ASSERT_EQ(r.status1, 0) << f.terminal();
  ASSERT_EQ(r.status2, 0) << f.terminal();
  EXPECT_EQ(f.terminal().find("READ SECOND ORDER FORCES"), std::string::npos) << f.terminal();
  EXPECT_TRUE(r.q.difference());
  EXPECT_TRUE(r.q.header);
  EXPECT_TRUE(r.q.increasing);
  EXPECT_EQ(r.q.ndof, 2);
  EXPECT_EQ(r.q.ndir1, 2);
  EXPECT_EQ(r.q.ndir2, 2);
  EXPECT_EQ(r.q.nfreq1, 3);
  EXPECT_NEAR(r.rqtf[2], kTwoPiD / 6.0, 1e-6);  // the first period at index 3
  EXPECT_NEAR(r.rqtf[0], kTwoPiD / 12.0, 1e-6);
  EXPECT_NEAR(r.rqtf[3 + 1], 90.0f / kDegreesPerRadian, 1e-6);
  const double rgl = kRho * kG * kL;
  // File pair (a, b) = (1, 2) is stored at frequency indices (3, 2): p1 > p2, conjugated.
  const int a = 1, b = 2, p1 = 4 - a, p2 = 4 - b;
  const float sign = static_cast<float>(PACKED_SIGN(1, 1, 2, p1, p2, 2, 3));
  EXPECT_EQ(sign, -1.0f);
  EXPECT_NEAR(at(r, 0, 1, 2, p1, p2, 0), re_of(3, a, b, 1, 2) * rgl, 1e-4);
  EXPECT_NEAR(at(r, 0, 1, 2, p1, p2, 1), -im_of(3, a, b, 1, 2) * rgl, 1e-4);
  EXPECT_NEAR(at(r, 1, 1, 2, p1, p2, 0), re_of(5, a, b, 1, 2) * rgl * kL, 1e-3);
  EXPECT_EQ(f.s.kstat(47 + 3), 1);
  EXPECT_EQ(f.s.kstat(47 + 1), 0);
  EXPECT_EQ(f.s.kbody(102 + 5), 3 + 2 + 1 + r.q.block());
}

// A difference file without its equal-frequency pairs: the first row counts one frequency less,
// and the diagonal comes from the mean drift file.
TEST(WamitQtf, DiagonalFromTheMeanDriftFile) {
  BodyFixture f("4\n");
  QtfSpec spec;
  spec.periods = {12.0, 8.0, 6.0, 5.0};
  spec.equal_frequencies = false;
  write_file("run.12d", qtf_file(spec));
  std::ostringstream drift;
  drift << " mean drift header\n";
  for (int k = 1; k <= 4; ++k)
    for (int d : {1, 2, 3, 4, 5, 6, 7})
      drift << ' ' << spec.periods[k - 1] << " 0.0 0.0 " << d << " 1.0 0.0 " << 10.0 * d + k << " 0.0\n";
  write_file("run.9", drift.str());
  Read r = read_qtf(f);
  ASSERT_EQ(r.status1, 0) << f.terminal();
  ASSERT_EQ(r.status2, 0) << f.terminal();
  EXPECT_TRUE(r.q.diagonal);
  EXPECT_EQ(r.q.nfreq1, 4);
  ASSERT_EQ(READ_WAMIT_MEAN_DRIFT(r.q, "run", kL, kG, kRho, r.rqtf.data(), f.s), 0) << f.terminal();
  const double rgl = kRho * kG * kL;
  for (int d = 1; d <= 6; ++d)
    for (int p = 1; p <= 4; ++p) {
      const double scale = d <= 3 ? rgl : rgl * kL;
      EXPECT_NEAR(at(r, d - 1, 1, 1, p, p, 0), (10.0 * d + p) * scale, 1e-3) << d << p;
    }
  // An off-diagonal pair from the second-order file.
  EXPECT_NEAR(at(r, 0, 1, 1, 2, 4, 0), re_of(1, 2, 4, 1, 1) * rgl, 1e-4);
}

TEST(WamitQtf, RefusedFiles) {
  struct Case {
    const char* what;
    QtfSpec spec;
    int drop_last_lines;
    const char* message;
  };
  QtfSpec many;
  for (int k = 0; k < 71; ++k) many.periods.push_back(30.0 - 0.3 * k);
  many.dofs = {3};
  QtfSpec cut;
  cut.periods = {12.0, 8.0, 6.0};
  const Case cases[] = {{"71 frequencies", many, 0, "Max. number of directions is 70"},
                        {"a row missing", cut, 6, "** ERROR **"}};
  for (const Case& c : cases) {
    // At a terminal the menu comes again after the refusal (return chosen); on an answers file
    // the choice gives up, the answers after it being meant for the file's questions.
    for (const bool terminal : {true, false}) {
      BodyFixture f("3\n0\n");
      rt().set_stdin_is_terminal(terminal);
      std::string text = qtf_file(c.spec);
      for (int k = 0; k < c.drop_last_lines; ++k) text.erase(text.rfind('\n', text.size() - 2) + 1);
      write_file("run.12s", text);
      WamitQtf q;
      EXPECT_EQ(CHOOSE_WAMIT_QTF(q, "run", f.s), terminal ? 0 : 1) << c.what;
      EXPECT_EQ(q.kind, 0) << c.what;
      EXPECT_NE(f.terminal().find(c.message), std::string::npos) << c.what << f.terminal();
    }
  }
  BodyFixture f("3\n");
  WamitQtf q;
  EXPECT_EQ(CHOOSE_WAMIT_QTF(q, "none", f.s), -1);
  EXPECT_NE(f.terminal().find("Failure in opening file : none.12s"), std::string::npos);
}

// The OC4 semi's difference-frequency file as WAMIT writes it (rows of constant second period,
// the first period not above it, each unordered pair once, DOFs 1, 3, 5, 2, 4, 6). The table
// holds at frequency indices p1 <= p2 the value Q(w_p1, w_p2); a record Q(w1, w2) with w1 > w2
// therefore lands conjugated. Every record is held against the table, and the file read again
// with its records reversed and each record's swapped partner (periods exchanged, conjugated)
// added gives the same table.
std::filesystem::path semi_file() {
  return std::filesystem::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" / "test" / "data" /
         "wamit-public" / "oc4-semi" / "marin_semi.12d";
}

std::vector<std::vector<double>> file_rows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::vector<double> v;
    for (double x; w >> x;) v.push_back(x);
    if (v.size() == 9) rows.push_back(v);
  }
  return rows;
}

TEST(WamitQtf, TheSemiFileAsWamitWritesIt) {
  BodyFixture f;
  const std::string text = vork::testing::read_file(semi_file());
  const std::vector<std::vector<double>> rows = file_rows(text);
  ASSERT_EQ(rows.size(), 9576u);
  write_file("semi.12d", text);
  const Read r = read_qtf_file(f, 1, "semi.12d");
  ASSERT_EQ(r.status1, 0) << f.terminal();
  ASSERT_EQ(r.status2, 0) << f.terminal();
  EXPECT_EQ(r.q.nfreq1, 56);
  EXPECT_EQ(r.q.ndir1, 1);
  EXPECT_EQ(r.q.ndir2, 1);
  EXPECT_EQ(r.q.ndof, 6);
  EXPECT_FALSE(r.q.diagonal);
  const int order[6] = {1, 3, 5, 2, 4, 6};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r.q.dofs[k], order[k]);
  // The frequencies ascending from the longest period.
  EXPECT_NEAR(r.rqtf[0], kTwoPiD / 25.133, 1e-5);
  for (int p = 1; p < 56; ++p) EXPECT_GT(r.rqtf[p], r.rqtf[p - 1]);
  const auto index_of = [&](double period) {
    for (int p = 0; p < 56; ++p)
      if (std::fabs(r.rqtf[p] - kTwoPiD / period) < 1e-5 * r.rqtf[p]) return p + 1;
    return 0;
  };
  const double rgl = kRho * kG * kL;
  int conjugated = 0;
  for (const auto& row : rows) {
    const int d = static_cast<int>(row[4]);
    const int k = static_cast<int>(std::find(order, order + 6, d) - order);
    const int p1 = index_of(row[0]), p2 = index_of(row[1]);
    ASSERT_GT(p1, 0);
    ASSERT_GT(p2, 0);
    const double scale = d <= 3 ? rgl : rgl * kL;
    std::complex<double> want(row[7] * scale, row[8] * scale);
    if (p1 > p2) want = std::conj(want), ++conjugated;
    const double tol = 1e-5 * std::abs(want) + 1e-30;
    EXPECT_NEAR(at(r, k, 1, 1, std::min(p1, p2), std::max(p1, p2), 0), want.real(), tol);
    EXPECT_NEAR(at(r, k, 1, 1, std::min(p1, p2), std::max(p1, p2), 1), want.imag(), tol);
  }
  EXPECT_EQ(conjugated, 6 * 56 * 55 / 2);

  // Reversed, with both orders of every pair (an equal-frequency record twice).
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    const std::vector<double> v = file_rows(line).at(0);
    if (v[0] == v[1]) {  // an equal-frequency pair is its own partner
      lines.push_back(line);
      continue;
    }
    std::ostringstream o;
    o.precision(8);
    o << v[1] << ' ' << v[0] << ' ' << v[3] << ' ' << v[2] << ' ' << v[4] << ' ' << v[5] << ' '
      << -v[6] << ' ' << v[7] << ' ' << -v[8];
    lines.push_back(o.str());
  }
  std::string both;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) both += *it + "\n";
  BodyFixture g;
  write_file("both.12d", both);
  const Read b = read_qtf_file(g, 1, "both.12d");
  ASSERT_EQ(b.status1, 0) << g.terminal();
  ASSERT_EQ(b.status2, 0) << g.terminal();
  ASSERT_EQ(b.rqtf.size(), r.rqtf.size());
  for (int e = 0; e < 57; ++e) EXPECT_FLOAT_EQ(b.rqtf[e], r.rqtf[e]) << e;
  // The DOFs in the order met: reversed here.
  for (int k = 0; k < 6; ++k) {
    const int kb = static_cast<int>(std::find(b.q.dofs, b.q.dofs + 6, r.q.dofs[k]) - b.q.dofs);
    ASSERT_LT(kb, 6);
    for (int64_t e = 0; e < r.q.block(); ++e) {
      const float want = r.rqtf[57 + r.q.block() * k + e];
      EXPECT_NEAR(b.rqtf[57 + b.q.block() * kb + e], want, 1e-5 * std::fabs(want) + 1e-30) << e;
    }
  }
}

// A second-order file that does not hold each pair once with sound values is refused with the
// file and the line, and no table is taken.
TEST(WamitQtf, DamagedRecordsAreRefusedWithTheirLine) {
  QtfSpec spec;
  spec.periods = {12.0, 8.0, 6.0};
  spec.dofs = {1, 3, 5};
  const std::string good = qtf_file(spec);  // 6 pairs of 3 records: 18 lines
  std::vector<std::string> lines;
  {
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  ASSERT_EQ(lines.size(), 18u);
  const auto with_line = [&](std::size_t at, const std::string& l) {
    std::vector<std::string> v = lines;
    v[at] = l;
    std::string t;
    for (const auto& x : v) t += x + "\n";
    return t;
  };
  const auto field = [&](std::size_t at, int item, const std::string& value) {
    std::istringstream w(lines[at]);
    std::vector<std::string> items;
    for (std::string x; w >> x;) items.push_back(x);
    items[static_cast<std::size_t>(item)] = value;
    std::string l;
    for (const auto& x : items) l += " " + x;
    return with_line(at, l);
  };
  std::string cut;
  for (std::size_t k = 0; k + 2 < lines.size(); ++k) cut += lines[k] + "\n";
  // Line 4 (the pair 12 s, 8 s, DOF 1) again at the end, with a real part changed; and the same
  // pair swapped, its imaginary part not conjugated.
  std::istringstream w(lines[3]);
  std::vector<double> v;
  for (double x; w >> x;) v.push_back(x);
  std::ostringstream twice, swapped;
  twice.precision(10);
  swapped.precision(10);
  twice << v[0] << ' ' << v[1] << " 0 0 1 1 0 " << v[7] + 0.5 << ' ' << v[8] << "\n";
  swapped << v[1] << ' ' << v[0] << " 0 0 1 1 0 " << v[7] << ' ' << v[8] << "\n";
  const struct {
    const char* what;
    std::string text;
    const char* line;     // the line named
    const char* message;  // what is said of it
  } cases[] = {
      {"NaN", field(4, 7, "NaN"), "line     5 of file : run.12d", "not a finite number"},
      {"Inf", field(9, 8, "-Inf"), "line    10 of file : run.12d", "not a finite number"},
      {"beyond the range", field(10, 7, "1e400"), "line    11 of file : run.12d", "beyond the range"},
      {"beyond single precision", field(6, 8, "1e300"), "line     7 of file : run.12d",
       "beyond the range"},
      {"DOF 7", field(7, 4, "7"), "line     8 of file : run.12d", "DOF index"},
      {"DOF 0", field(2, 4, "0"), "line     3 of file : run.12d", "DOF index"},
      {"DOF 2.5", field(2, 4, "2.5"), "line     3 of file : run.12d", "DOF index"},
      {"a word", field(11, 5, "abc"), "line    12 of file : run.12d", "values of a record"},
      {"a pair twice", good + twice.str(), "line    19 of file : run.12d", "was given at line 4"},
      {"swapped, not conjugated", good + swapped.str(), "line    19 of file : run.12d",
       "was given at line 4"},
      {"ends inside a pair", cut, "line    16 of file : run.12d", "ends without the pair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BodyFixture f;
    write_file("run.12d", c.text);
    const Read r = read_qtf_file(f, 1, "run.12d");
    EXPECT_NE(r.status1, 0);
    EXPECT_TRUE(r.rqtf.empty());
    EXPECT_NE(f.terminal().find(c.line), std::string::npos) << f.terminal();
    EXPECT_NE(f.terminal().find(c.message), std::string::npos) << f.terminal();
  }
  // A value within the range that leaves it once made dimensional (3e38 times rho g L) is
  // refused before any value is stored.
  BodyFixture f;
  write_file("run.12d", field(6, 8, "3e38"));
  const Read r = read_qtf_file(f, 1, "run.12d");
  EXPECT_EQ(r.status1, 0) << f.terminal();
  EXPECT_NE(r.status2, 0);
  EXPECT_TRUE(std::all_of(r.rqtf.begin(), r.rqtf.end(), [](float v) { return v == 0.0f; }));
  EXPECT_NE(f.terminal().find("beyond the range of a number once made dimensional"),
            std::string::npos)
      << f.terminal();
}

// The whole import with a second-order file: the group recorded with the reader's counts.
TEST(WamitQtf, ImportedWithTheOutputFile) {
  // File name, pause, four kinds, two text lines, QTF yes, base name, "Sum force direct", the
  // symmetry code, mass no, centre of gravity, position no, stiffness no, damping yes.
  BodyFixture f("\n\n\n\n\n\n\n\ny\n\n3\n\nn\n0.5 0 -1\nn\nn\n\n");
  std::filesystem::copy_file(std::filesystem::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" /
                                 "test" / "data" / "wamit_two_periods.out",
                             "wamit.out");
  QtfSpec spec;
  spec.periods = {12.0, 8.0, 6.0};
  write_file("wamit.12s", qtf_file(spec));
  int32_t ierr = 0;
  RWAMIT(f.s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_EQ(f.s.kbody(102), 1);
  EXPECT_EQ(f.s.kbody(109), 3);
  EXPECT_EQ(f.s.kbody(111), 1);
  EXPECT_EQ(f.s.kbody(113), 2);  // sum frequencies
  EXPECT_EQ(f.s.kstat(47), 6);
  EXPECT_NE(f.print().find("Quadratic wave force coeff. have been selected"), std::string::npos);
  const float* q = f.s.reals(kRqtf);
  EXPECT_NEAR(q[0], kTwoPiD / 12.0, 1e-6);
  // The body with its second-order table, written and read by the system reader.
  Session& s = f.s;
  SystemFile file{"sys-QTF.dat", {}};
  ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "Mg", 0.0f), 4));
  int32_t ibody = 1, nbody = 0;
  s.chbdy = FText<8>{"BARGE"};
  s.kbody(kBodyType) = 1;
  for (const int32_t g : {1, 3, 5, 8, 23}) {
    SYSUPB(s, file, ibody, nbody, g, kAddGroup, ierr);
    ASSERT_EQ(ierr, 0) << g << f.print();
  }
  vork::testing::ReadRun run(vork::testing::read_file("sys-QTF.dat"), 1, 400000);
  ASSERT_EQ(run.ierr(), 0) << run.print();
  const float* rq = run.reals(vork::kRqtf);
  const int32_t* kb = run.ints(kIkbdy);
  const int32_t p = PACKED_INDEX(1, 1, 1, 3, 1, 3, 3);
  const int32_t held = s.kbody(kQtfPointers + 2) - 1 + 2 * (p - 1);
  EXPECT_NEAR(rq[kb[kQtfPointers + 2 - 1] - 1 + 2 * (p - 1)], q[held], 1e-4f * std::fabs(q[held]));
}

// The program run as a user runs it, its answers on standard input: the WAMIT output imported
// with the sum-frequency file chosen from the second-order menu, the mass, centre of gravity
// and position typed, everything written into a new system description file, which the system
// reader reads back. The table holds the file's values times rho g L (moments rho g L**2), the
// products of inertia typed as mass-matrix entries come back negated, the position as typed.
TEST(WamitQtf, ChosenFromTheMenuInAProgramRun) {
  vork::testing::TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" /
                                 "test" / "data" / "wamit_two_periods.out",
                             dir / "wamit.out");
  QtfSpec spec;
  spec.periods = {12.0, 8.0, 6.0};
  write_file(dir / "wamit.12s", qtf_file(spec));
  write_file(dir / "VORK_DEF.DAT", "\nQTF\nA1\n");
  // The main menu's body item, the body QTF of type 1, WAMIT read from wamit.out; the pause,
  // four kinds, two text lines, QTF yes, the base name, "Sum force direct", the symmetry code;
  // the mass block, the centre of gravity, the position, no stiffness block, damping yes; then
  // all groups written into sys-QTF.dat, the body given up and the run ended.
  const std::string import = "\n\n\n\n\n\n\ny\n\n3\n\n"
                             "y\n2000 1.0E5 300 2.0E5 0 -40 3.0E5\n0.5 0 -1\n"
                             "y\n1.5 -2 0.25 0 0 90\nn\n\n";
  const std::string answers = "\n\n1\nQTF 1\n2\n3\ny\nwamit.out\n" + import + "0\n" +
                              "7\n1\n\n\n2\n0\n0\ny\n99\n";
  const auto run = vork::testing::run_program(VORK_PELGIR, {}, answers);
  ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  ASSERT_TRUE(std::filesystem::exists(dir / "sys-QTF.dat"));
  EXPECT_NE(vork::testing::read_file(dir / "pri-QTF.lis")
                .find("Quadratic wave force coeff. have been selected"),
            std::string::npos);

  vork::testing::ReadRun sys(vork::testing::read_file(dir / "sys-QTF.dat"), 1, 400000);
  ASSERT_EQ(sys.ierr(), 0) << sys.print();
  const int32_t* kb = sys.ints(vork::kIkbdy);
  const float* rq = sys.reals(vork::kRqtf);
  const double rgl = kRho * kG * kL;
  for (int d = 1; d <= 6; ++d) {
    const double scale = d <= 3 ? rgl : rgl * kL;
    const float* table = rq + kb[kQtfPointers + d - 2] - 1;
    for (int a = 1; a <= 3; ++a)
      for (int b = a; b <= 3; ++b) {
        const int q = PACKED_INDEX(1, 1, a, b, 1, 3, 3);
        const double re = re_of(d, a, b, 1, 1) * scale;
        EXPECT_NEAR(table[2 * (q - 1)], re, 1e-4 * std::fabs(re)) << d << a << b;
      }
  }
  const float* rmas = sys.reals(vork::kRmas);
  const float typed[7] = {2000.0f, 1.0e5f, -300.0f, 2.0e5f, 0.0f, 40.0f, 3.0e5f};
  for (int k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(rmas[k], typed[k]) << k;
  const float* cog = sys.reals(vork::kCog);
  EXPECT_FLOAT_EQ(cog[0], 0.5f);
  EXPECT_FLOAT_EQ(cog[2], -1.0f);
  const float* pos = sys.reals(vork::kPosini);
  EXPECT_FLOAT_EQ(pos[0], 1.5f);
  EXPECT_FLOAT_EQ(pos[1], -2.0f);
  EXPECT_FLOAT_EQ(pos[2], 0.25f);
  EXPECT_NEAR(pos[5], 1.5707963f, 1e-6);  // 90 degrees, held in radians by the reader
}

}  // namespace
}  // namespace vork::pelgir
