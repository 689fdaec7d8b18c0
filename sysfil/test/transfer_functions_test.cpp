// The transfer-function groups: directions, frequencies and tables, the closing direction of
// unsymmetric input, the quadratic transfer functions of pairs and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry.h"
#include "sysfil/test/transfer_tables_fixture.h"

namespace vork {
namespace {

using testing::Retran;
using testing::RetranRun;
using testing::symmetric_body;
using testing::transfer_group;

const std::string kAfter = "BODY LOCA DATA\n";

std::vector<double> steps(double from, double to, double step) {
  std::vector<double> v;
  for (double d = from; d <= to + 1e-9; d += step) v.push_back(d);
  return v;
}

// Unsymmetric input over nearly the whole circle gets a closing direction 360 degrees after the
// first, whose values are those of the first; the first scan counts it too.
TEST(TransferFunctions, ClosingDirection) {
  struct Case {
    const char* what;
    std::vector<double> degs;
    int ndirx;
    bool closed;
  };
  const Case cases[] = {
      {"0 to 345 in steps of 15", steps(0, 345, 15), 25, true},
      {"-180 to 180: no gap", steps(-180, 180, 45), 9, false},
      {"0 to 300: span below 315 degrees", steps(0, 300, 60), 6, false},
  };
  const std::vector<double> omegas = {0.2, 0.5, 1.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Retran r(transfer_group(1, c.degs, omegas, 0, {1, 2}, symmetric_body) + kAfter, 1);
    const RetranRun& s = r.second;
    ASSERT_EQ(s.ierr, 0) << s.print;
    EXPECT_EQ(r.first.ierr, 0);
    EXPECT_TRUE(r.same_cards());
    EXPECT_EQ(s.ndirx, c.ndirx);
    EXPECT_EQ(r.first.ndirx, c.ndirx);
    const int words = 3 + c.ndirx + 2 * 2 * 3 * c.ndirx;
    EXPECT_EQ(s.size, words);
    EXPECT_EQ(r.first.size, words);
    EXPECT_EQ(s.entries, 3 * c.ndirx);
    EXPECT_EQ(s.flags[0], 2);
    EXPECT_EQ(s.pointers[0], 3 + c.ndirx + 1);
    EXPECT_EQ(s.pointers[1], 3 + c.ndirx + 1 + 2 * 3 * c.ndirx);
    if (c.closed) {
      EXPECT_NEAR(s.dir_deg(c.ndirx), c.degs[0] + 360.0, 1e-4);
    }
    for (int f = 1; f <= 3; ++f)
      for (int d = 1; d <= c.ndirx; ++d) {
        const double deg = d <= static_cast<int>(c.degs.size()) ? c.degs[d - 1] : c.degs[0];
        for (int k = 1; k <= 2; ++k) {
          const std::complex<double> v = symmetric_body(k, deg, omegas[f - 1]);
          EXPECT_NEAR(s.at(k, d, f).real(), v.real(), 1e-6) << k << " " << d << " " << f;
          EXPECT_NEAR(s.at(k, d, f).imag(), v.imag(), 1e-6);
        }
      }
    EXPECT_EQ(s.rest, kAfter.substr(0, kAfter.size() - 1));
  }
}

// Directions are stored by their numbers whatever the card order; the closing direction still
// goes to position NDIR + 1.
TEST(TransferFunctions, DirectionsByNumber) {
  std::string g = transfer_group(3, steps(0, 330, 30), {0.5}, 0, {1}, symmetric_body);
  // The twelve direction cards in reverse order.
  const std::size_t from = g.find("WAVE DIRE DRIF\n") + 15;
  const std::size_t to = g.find("WAVE FREQ DRIF");
  std::string cards = g.substr(from, to - from), reversed;
  for (std::size_t end = cards.size(); end > 0;) {
    const std::size_t start = cards.rfind('\n', end - 2);
    const std::size_t b = start == std::string::npos ? 0 : start + 1;
    reversed += cards.substr(b, end - b);
    end = b;
  }
  g.replace(from, to - from, reversed);
  const Retran r(g + kAfter, 3);
  ASSERT_EQ(r.second.ierr, 0) << r.second.print;
  EXPECT_EQ(r.second.ndirx, 13);
  for (int d = 1; d <= 12; ++d) EXPECT_NEAR(r.second.dir_deg(d), 30.0 * (d - 1), 1e-4);
  EXPECT_NEAR(r.second.dir_deg(13), 360.0, 1e-4);
  EXPECT_FLOAT_EQ(r.second.real_at(1, 13, 1), r.second.real_at(1, 1, 1));
}

// The input-processing program keeps a single-symmetry table as read.
TEST(TransferFunctions, InputProcessingKeepsSymmetricTablesAsRead) {
  const Retran r(transfer_group(1, {0, 90, 180}, {0.5}, 1, {1}, symmetric_body) + kAfter, 1, 1);
  ASSERT_EQ(r.second.ierr, 0) << r.second.print;
  EXPECT_EQ(r.second.ndirx, 3);
  EXPECT_EQ(r.first.ndirx, 3);
  EXPECT_EQ(r.second.isym, 1);
  EXPECT_NEAR(r.second.dir_deg(3), 180.0, 1e-4);
  EXPECT_EQ(r.second.size, 1 + 3 + 2 * 3);
}

// Refusals of the second scan, each with its message and count of errors, the cards up to the
// next body sub-group passed over alike in both scans.
TEST(TransferFunctions, Refusals) {
  const std::string dirs = "WAVE DIRE FORC\n1 0\n2 90\n";
  const std::string freq = "WAVE FREQ FORC\n1 0.5\n";
  const std::string surge = "SURG FORC TRAN\n1 1 1 0\n2 1 2 0\n";
  const std::string head = "FIRS ORDE WAVE\nText 1\nText 2\n";
  struct Case {
    const char* what;
    std::string cards;
    int ierr;
    std::string message;
  };
  const Case cases[] = {
      {"a table before the directions", head + "2 1 0 1\n" + surge + dirs + freq, -1,
       "\n\n *** ERROR, DIRECTIONS MUST BE READ BEFORE TRANSFER FUNCTIONS\n"},
      {"one missing entry", head + "2 1 0 1\n" + dirs + freq + "SURG FORC TRAN\n1 1 1 0\n", -1,
       "\n *** ERROR, DIRECTION NO.   2 FREQUENCY NO.   1 HAS NOT BEEN READ\n"},
      {"a degree of freedom twice", head + "2 1 0 1\n" + dirs + freq + surge + surge, -2,
       " *** ERROR, ATTEMPT TO READ DEGREE OF FREEDOM TWICE\n"},
      {"an entry twice", head + "2 1 0 1\n" + dirs + freq + "SURG FORC TRAN\n1 1 1 0\n1 1 2 0\n",
       -1, " *** ERROR, DIRECTION NO.   1 FREQUENCY NO.   1 HAS BEEN READ BEFORE\n"},
      {"a direction number out of range", head + "2 1 0 1\nWAVE DIRE FORC\n3 0\n" + freq + surge, -1,
       " *** ERROR, DIRECTION NO.          3 IS OUTSIDE ALLOWABLE RANGE\n"},
      {"directions not increasing", head + "2 1 0 1\nWAVE DIRE FORC\n1 90\n2 0\n" + freq + surge,
       -1, " *** ERROR, DIRECTION NO.  1 IS GREATER THAN OR EQUAL TO NEXT DIRECTION\n"},
      {"no frequencies", head + "2 1 0 1\n" + dirs + surge, -1,
       " *** ERROR , NO FREQUENCIES HAVE BEEN READ\n"},
      {"symmetry code 3", head + "2 1 3 1\n" + dirs + freq + surge, -1, "*** ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RetranRun s(c.cards + kAfter, 1, 2);
    EXPECT_EQ(s.ierr, c.ierr) << s.print;
    EXPECT_NE(s.print.find(c.message), std::string::npos) << s.print;
    EXPECT_EQ(s.rest, "BODY LOCA DATA");
  }
  // One missing entry: the table's flag stays -1.
  const RetranRun missing(cases[1].cards + kAfter, 1, 2);
  EXPECT_EQ(missing.flags[1], -1);
}

// A second group for the same body (its group flag already set) is refused and passed over.
TEST(TransferFunctions, SecondGroupRefused) {
  testing::CardFile f(transfer_group(1, {0, 90}, {0.5}, 0, {1}, symmetric_body) + kAfter);
  std::vector<float> block(1000);
  std::vector<int32_t> work(100);
  std::vector<float> dirs(10), columns(4);
  int32_t text[30] = {}, pointers[6] = {}, flags[7] = {2, 1, 0, 0, 0, 0, 0};
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0, p = 0, size = 0, n = 0, x = 0, ncol = 0, isym = 0;
  int32_t ierr = 0;
  RETRAN(block, text, a, b, c, d, e, pointers, p, size, flags, 1, work, n, dirs, x, columns, ncol,
         2, 2, isym, 0, 1, 1, 6, testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(testing::CardFile::current_card(14), "BODY LOCA DATA");
  EXPECT_NE(f.print().find(
                "\n *** ERROR, FORCE TRANSFER FUNCTION PREVIOUSLY READ FOR THIS BODY\n"),
            std::string::npos);
}

// ---- Quadratic transfer functions ---------------------------------------------------------------

std::string qtf_head(const std::string& control) {
  return "QUAD TRAN FUNC\nQTF text 1\nQTF text 2\n" + control +
         "\nWAVE DIRE QTF\n1 0\n2 90\nWAVE FREQ QTF\n1 0.2\n2 0.4\n3 0.6\n";
}
// The pairs (d, d; f, f) of two directions and three frequencies, of the heave table.
const std::string kDiagonalTable =
    "HEAV QUAD TRAN\n1 1 1 1 1 0\n1 1 2 1 1 0\n1 1 3 1 1 0\n2 1 1 1 1 0\n2 1 2 1 1 0\n"
    "2 1 3 1 1 0\n";

// Pairs of the full triangles: the difference-frequency mode stores a pair given in reverse
// order conjugated once per reversed pair of indices, so (2, 1; 3, 1) is stored as given and
// (1, 2; 3, 1) conjugated. Both orders of a pair are the same entry.
TEST(QuadraticTransferFunctions, ReversedPairsInDifferenceMode) {
  std::string table = "SURG QUAD TRAN\n";
  for (int i = 1; i <= 2; ++i)
    for (int j = i; j <= 2; ++j)
      for (int m = 1; m <= 3; ++m)
        for (int n = m; n <= 3; ++n) {
          const int code = 1000 * i + 100 * j + 10 * m + n;
          std::string card;
          if (i == 1 && j == 2 && m == 1 && n == 3) {
            card = "2 1 3 1";  // both indices reversed
          } else if (i == 1 && j == 2 && m == 2 && n == 3) {
            card = "1 2 3 2";  // the frequencies reversed
          } else {
            card = std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(m) + " " +
                   std::to_string(n);
          }
          table += card + " " + std::to_string(code) + " 1\n";
        }
  const Retran r(qtf_head("2 2 3 3 1 0 1") + table + kAfter, 4);
  const RetranRun& s = r.second;
  ASSERT_EQ(s.ierr, 0) << s.print;
  EXPECT_TRUE(r.same_cards());
  EXPECT_EQ(s.entries, 3 * 6);
  EXPECT_EQ(s.size, 3 + 2 + 2 * 18);
  EXPECT_EQ(r.first.size, s.size);
  EXPECT_EQ(s.ndr2x, 2);
  const float* t = s.block.data() + (s.pointers[0] - 1);
  auto value = [&](int i, int j, int m, int n) {
    const int p = PACKED_INDEX(i, j, m, n, 2, 3, 3);
    return std::complex<float>(t[2 * p - 2], t[2 * p - 1]);
  };
  EXPECT_EQ(value(1, 2, 1, 3), std::complex<float>(1213, 1));   // conjugated twice
  EXPECT_EQ(value(1, 2, 2, 3), std::complex<float>(1223, -1));  // conjugated once
  EXPECT_EQ(value(2, 2, 3, 3), std::complex<float>(2233, 1));
  // The sum-frequency mode stores every order as given.
  const RetranRun sum(qtf_head("2 2 3 3 2 0 1") + table + kAfter, 4, 2);
  const float* u = sum.block.data() + (sum.pointers[0] - 1);
  const int p = PACKED_INDEX(1, 2, 2, 3, 2, 3, 3);
  EXPECT_EQ(u[2 * p - 1], 1.0f);

  // Both orders of one pair: read before.
  const RetranRun twice(qtf_head("2 2 3 3 1 0 1") + "SURG QUAD TRAN\n1 2 1 3 1 0\n2 1 3 1 1 0\n" +
                            kAfter,
                        4, 2);
  EXPECT_NE(twice.print.find(" *** ERROR, DIRECTIONS NO.   2   1 FREQUENCIES NO.   3   1 HAS "
                             "BEEN READ BEFORE\n"),
            std::string::npos)
      << twice.print;
}

// With NDR2 = NFRE2 = 1 only the pairs (d, d; f, f) are stored: NDIR x NFRE values. A missing
// pair costs one error.
TEST(QuadraticTransferFunctions, DiagonalPairsOnly) {
  std::string table = "HEAV QUAD TRAN\n";
  for (int d = 1; d <= 2; ++d)
    for (int f = 1; f <= 3; ++f)
      table += std::to_string(d) + " 1 " + std::to_string(f) + " 1 " + std::to_string(10 * d + f) + " 0\n";
  const Retran r(qtf_head("2 1 3 1 2 0 1") + table + kAfter, 4);
  ASSERT_EQ(r.second.ierr, 0) << r.second.print;
  EXPECT_EQ(r.second.entries, 6);
  EXPECT_EQ(r.second.size, 3 + 2 + 12);
  const float* t = r.second.block.data() + (r.second.pointers[2] - 1);
  EXPECT_EQ(t[2 * (PACKED_INDEX(2, 1, 3, 1, 1, 3, 1) - 1)], 23.0f);
  const std::string short_table = table.substr(0, table.rfind("2 1 3 1"));
  const RetranRun missing(qtf_head("2 1 3 1 2 0 1") + short_table + kAfter, 4, 2);
  EXPECT_EQ(missing.ierr, -1) << missing.print;
  EXPECT_NE(missing.print.find(" *** ERROR, DIRECTION 1 NO.   2 DIRECTION 2 NO.   1\n"
                               "            FREQUENCY 1 NO.   3 FREQUENCY 2 NO.   1\n"
                               "     HAS NOT BEEN READ\n"),
            std::string::npos)
      << missing.print;
}

// The control card of the quadratic transfer functions: no symmetry code, and in the ringing
// mode a column count of at least 1 in both scans (the first column card would otherwise take
// the next identifier, or the count shrink the column array).
TEST(QuadraticTransferFunctions, ControlCard) {
  struct Case {
    const char* what;
    std::string control;
    int first_ierr, second_ierr;
    std::string message;
  };
  const Case cases[] = {
      {"symmetry code 1", "2 1 3 1 2 1 1", 0, -1,
       testing::echo_line("SYMMETRY CODE", "ISYM", "  1 *** ERROR")},
      {"no column", "2 1 3 1 3 0 1\n0", -1, -1,
       testing::echo_line("NUMBER OF COLUMNS (ringing)", "NCOL", "  0 *** ERROR")},
      {"a negative column count", "2 1 3 1 3 0 1\n-2", -1, -1,
       testing::echo_line("NUMBER OF COLUMNS (ringing)", "NCOL", " -2 *** ERROR")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Retran r(qtf_head(c.control) + kDiagonalTable + kAfter, 4);
    EXPECT_EQ(r.first.ierr, c.first_ierr) << r.first.print;
    EXPECT_GE(r.first.ncol, 0);
    EXPECT_EQ(r.second.ierr, c.second_ierr) << r.second.print;
    EXPECT_NE(r.second.print.find(c.message), std::string::npos) << r.second.print;
    EXPECT_TRUE(r.same_cards());
  }
  // Two columns: their four reals each, in the column data.
  const Retran ok(qtf_head("2 1 3 1 3 0 1\n2\n10 0 5 20\n-10 0 5 20") + kDiagonalTable + kAfter,
                  4);
  EXPECT_EQ(ok.second.ierr, 0) << ok.second.print;
  EXPECT_EQ(ok.first.ncol, 2);
  EXPECT_EQ(ok.second.ncol, 2);
  EXPECT_EQ(std::vector<float>(ok.second.columns.begin(), ok.second.columns.begin() + 8),
            (std::vector<float>{10, 0, 5, 20, -10, 0, 5, 20}));
  EXPECT_TRUE(ok.same_cards());
}

// Diffracted-wave kinematics: the point card's reals lead the block; the acceleration is
// i omega times the velocity.
TEST(TransferFunctions, DiffractedWaveBlockAndAcceleration) {
  const std::string cards =
      "FIRS ORDE DIFF\nDiff 1\nDiff 2\n7\n1.5 2.5 -3\n1 2 1\nWAVE DIRE DIFF\n1 0\n"
      "WAVE FREQ DIFF\n1 0.5\n2 2.0\nXVEL DIFF WAVE\n1 1 1 2\n1 2 3 4\n";
  const Retran r(cards + kAfter, 6);
  const RetranRun& s = r.second;
  ASSERT_EQ(s.ierr, 0) << s.print;
  EXPECT_EQ(s.point, 7);
  EXPECT_EQ(std::vector<float>(s.block.begin(), s.block.begin() + 3),
            (std::vector<float>{1.5f, 2.5f, -3.0f}));
  EXPECT_EQ(s.pointers[0], 3 + 2 + 1 + 1);
  // The block counts room for the velocity table's acceleration table.
  EXPECT_EQ(s.size, 3 + 2 + 1 + 4 + 4);
  EXPECT_EQ(r.first.size, s.size);
  float acc[4];
  DIFFERENTIATE_TRANSFER_FUNCTION(1, 2, s.block.data() + 3, s.block.data() + (s.pointers[0] - 1),
                                  acc);
  EXPECT_EQ(std::vector<float>(acc, acc + 4), (std::vector<float>{-1.0f, 0.5f, -8.0f, 6.0f}));
}

}  // namespace
}  // namespace vork
