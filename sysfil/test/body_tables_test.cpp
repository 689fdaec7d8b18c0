// The hydrodynamic table groups of a body read through the reading driver and their readers
// called alone: retardation functions, stiffness and damping, wave-drift damping, wind and
// current coefficients. Each reading also checks that both scans took the same cards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/packing.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::kLocation;
using testing::ReadRun;
using testing::system_group;

std::string file(const std::string& bodies) { return system_group() + bodies + "END\n"; }
std::string barge(const std::string& groups) { return body_group("BARGE", "1", kLocation + groups); }

// A group of the barge refused in the second scan: its count of errors and message, and its
// cards passed over without the reading driver seeing any of them.
struct Refusal {
  const char* what;
  std::string group;
  int ierr;
  std::string message;
};
void expect_refusals(const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun r(file(barge(c.group)));
    EXPECT_EQ(r.ierr(), c.ierr) << r.print();
    EXPECT_TRUE(r.printed(c.message)) << r.print();
    EXPECT_FALSE(r.printed("ILLEGAL MAIN DATA GROUP")) << r.print();
  }
}

const std::string kStiffnessRows =
    "1E3 0 0 0 0 0\n0 1E3 0 0 0 0\n0 0 3E4 0 0 0\n0 0 0 1E5 0 0\n0 0 0 0 2E7 0\n0 0 0 0 0 0\n";

// ---- Stiffness and damping --------------------------------------------------------------------

// The stiffness block of the first body and the pointer rule: the second body's block starts 42
// words on.
TEST(Stiffness, BlockAndPointerRule) {
  const std::string stiffness = "HYDR STIF DATA\nStiffness\nby hand\n1\nSTIF REFE\n1 2 3 90 0 0\n"
                                "LINE STIF MATR\n" + kStiffnessRows;
  const ReadRun r(file(barge(stiffness) + body_group("TUG", "1", kLocation + stiffness)), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kNistif], 84);
  EXPECT_EQ(r.body(1)[kStiffnessStart], 1);
  EXPECT_EQ(r.body(2)[kStiffnessStart], 43);
  EXPECT_EQ(r.body(1)[kStiffnessModel], 1);
  EXPECT_EQ(r.status(1)[kStiffnessStatus], 1);
  const float* s = r.reals(kStif);
  EXPECT_EQ(std::vector<float>(s, s + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_FLOAT_EQ(s[3], 1.5707963f);
  auto k = [&](int i, int j) { return s[6 + i + 6 * (j - 1) - 1]; };
  EXPECT_EQ(k(3, 3), 3e4f);
  EXPECT_EQ(k(4, 4), 1e5f);
  EXPECT_EQ(k(4, 5), 0.0f);
  EXPECT_EQ(k(5, 5), 2e7f);
  EXPECT_EQ(s[42 + 6 + 3 + 6 * 2 - 1], 3e4f);  // the second body's heave stiffness
}

// A stiffness group with a reference and no matrix is an error (the body would have no stiffness
// at all), and the rows of a matrix whose identifier is missing are named. The group takes its 42
// words all the same: its reference stays in its own block, the next body's block after it.
TEST(Stiffness, ReferenceWithoutMatrixKeepsItsRoom) {
  const std::string reference_only = "HYDR STIF DATA\nReference\nonly\n1\nSTIF REFE\n5 6 7 0 0 0\n";
  const std::string full = "HYDR STIF DATA\nStiffness\nby hand\n1\nLINE STIF MATR\n" + kStiffnessRows;
  const ReadRun r(file(barge(reference_only) + body_group("TUG", "1", kLocation + full)));
  EXPECT_EQ(r.ierr(), -1) << r.print();
  EXPECT_TRUE(r.printed(" *** ERROR, HYDROSTATIC STIFFNESS DATA WITHOUT LINE STIF MATR\n"));
  EXPECT_FALSE(r.printed("NOT READ, THE FIRST"));
  // Rows where the identifier belongs: passed over with a warning, then the same error.
  const ReadRun rows(file(barge(reference_only + kStiffnessRows)));
  EXPECT_EQ(rows.ierr(), -1) << rows.print();
  EXPECT_TRUE(rows.printed("\n *** WARNING ***  6 DATA CARD(S) AFTER STIF REFE NOT READ, THE FIRST:\n"
                           "     1E3 0 0 0 0 0\n"))
      << rows.print();
  EXPECT_EQ(r.key()[kNistif], 84);
  EXPECT_EQ(r.body(2)[kStiffnessStart], 43);
  const float* s = r.reals(kStif);
  EXPECT_EQ(std::vector<float>(s, s + 3), (std::vector<float>{5, 6, 7}));
  EXPECT_EQ(s[42 + 0], 0.0f);  // the second body, not read after the error, has no reference
  EXPECT_EQ(r.status(1)[kStiffnessStatus], -1);  // no matrix read
}

TEST(Stiffness, Refusals) {
  expect_refusals({
      {"stiffness model 2", "HYDR STIF DATA\nS\nS\n2\nLINE STIF MATR\n" + kStiffnessRows, -1,
       testing::echo_line("STIFFNESS MODEL", "ISTMOD", "  2 *** ERROR")},
      {"a reference twice",
       "HYDR STIF DATA\nS\nS\n1\nSTIF REFE\n0 0 0\nSTIF REFE\n0 0 0\n", -1,
       " *** ERROR, STIFFNESS REFERENCE DATA HAS BEEN PREVIOUSLYREAD FOR THIS BODY\n"},
      {"a second group",
       "HYDR STIF DATA\nS\nS\n1\nLINE STIF MATR\n" + kStiffnessRows +
           "HYDR STIF DATA\nS\nS\n1\nLINE STIF MATR\n" + kStiffnessRows,
       -1,
       " *** ERROR, STIFFNESS DATA HAS BEEN PREVIOUSLY READ FOR THIS BODY\n"},
      // A row needs its six values: a card of four is no row with zeros.
      {"a row of four values",
       "HYDR STIF DATA\nS\nS\n1\nLINE STIF MATR\n1E3 0 0 0 0 0\n0 1E3 0 0 0 0\n0 0 3E4 0 0 0\n"
       "0 0 0 1E5\n0 0 0 0 2E7 0\n0 0 0 0 0 0\n",
       -1, "  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD\n 0 0 0 1E5 "},
  });
  // "STIF DIAG VARI" is read as the linear matrix and replaces it.
  const ReadRun d(file(barge("HYDR STIF DATA\nS\nS\n1\nLINE STIF MATR\n" + kStiffnessRows +
                             "STIF DIAG VARI\n7 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n"
                             "0 0 0 0 0 0\n0 0 0 0 0 0\n")));
  ASSERT_EQ(d.ierr(), 0) << d.print();
  EXPECT_EQ(d.reals(kStif)[6], 7.0f);
  EXPECT_EQ(d.reals(kStif)[6 + 14], 0.0f);
}

// A damping row card with fewer values is refused (an element left as it was would be a damping
// nobody gave), and its row keeps what the block held; the linear and the quadratic group stand
// side by side, a second linear group is refused.
TEST(Damping, RowsAndGroups) {
  CardFile f("LINE DAMP\nD\nD\n1 0 0 0 0 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 1E5\n0 0 0 0 1 0\n"
             "0 0 0 0 0 1\nBODY LOCA DATA\n");
  float block[36];
  std::fill_n(block, 36, 9.0f);
  int32_t text[30] = {}, flag = 0, size = 0, ierr = 0;
  REDMP(block, text, flag, size, kLinearDampingKind, 2, 1, testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(block[3 + 6 * 3], 9.0f);  // (4, 4) not stored from the refused card
  EXPECT_NE(f.print().find("  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD\n 0 0 0 1E5 "),
            std::string::npos)
      << f.print();
  EXPECT_NE(f.print().find("     LINE 7 OF FILE cards.dat\n"),
            std::string::npos)
      << f.print();
  EXPECT_EQ(CardFile::current_card(14), "BODY LOCA DATA");

  const std::string rows = "1 0 0 0 0 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 1 0 0\n0 0 0 0 1 0\n"
                           "0 0 0 0 0 1\n";
  const ReadRun both(file(barge("LINE DAMP\nL\nL\n" + rows + "QUAD DAMP\nQ\nQ\n" + rows)));
  EXPECT_EQ(both.ierr(), 0) << both.print();
  EXPECT_EQ(both.key()[kNidmpl], 36);
  EXPECT_EQ(both.key()[kNidmpq], 36);
  const ReadRun twice(file(barge("LINE DAMP\nL\nL\n" + rows + "LINE DAMP\nL\nL\n" + rows)));
  EXPECT_EQ(twice.ierr(), -1);
  EXPECT_TRUE(twice.printed(
      "\n *** ERROR, LINEAR DAMPING COEFF. HAVE ALREADY BEEN READ FOR THIS BODY\n"));
}

// ---- Retardation functions ------------------------------------------------------------------

std::string values(int n, int first = 1) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::to_string(first + i) + ((i % 5 == 4 || i == n - 1) ? "\n" : " ");
  return s;
}

// Elements of 12, 10 and 4 values (lines of 5, 5, 2 and 5, 5) with a comment line before the
// first value line; the index block, the value block and the counts of both scans.
TEST(Retardation, ElementsAndCounts) {
  const std::string group = "RETA FUNC\nRetardation\nfunctions\n0.5\nRETA ELEM DATA\n12 1 1\n"
                            "  ' values of K11\n" + values(12) + "RETA ELEM DATA\n10 1 5\n" +
                            values(10, 100) + "RETA ELEM DATA\n4 5 5\n" + values(4, 200);
  const ReadRun r(file(barge(group)), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kNiretf], 1 + 12 + 10 + 4);
  EXPECT_EQ(r.key()[kNikret], 12);
  EXPECT_EQ(r.body(1)[kMaxRetardationValues], 12);
  EXPECT_EQ(r.body(1)[kRetardationElements], 3);
  EXPECT_EQ(r.status(1)[kRetardationStatus], 1);
  EXPECT_EQ(std::vector<int32_t>(r.ints(kKretf), r.ints(kKretf) + 12),
            (std::vector<int32_t>{1, 1, 12, 2, 1, 5, 10, 14, 5, 5, 4, 24}));
  const float* v = r.reals(kRetf);
  EXPECT_EQ(v[0], 0.5f);
  EXPECT_EQ(v[1], 1.0f);
  EXPECT_EQ(v[12], 12.0f);
  EXPECT_EQ(v[13], 100.0f);
  EXPECT_EQ(v[25], 202.0f);
  EXPECT_EQ(r.reals(kConstantArray)[6], 0.5f);  // the time-delay copy
  EXPECT_EQ(r.key()[kIrret], 1);
  // The unit labels of the elements (1, 1), (1, 5) and (5, 5).
  EXPECT_EQ(r.count("\n     (kNs/m)\n"), 1u) << r.print();
  EXPECT_EQ(r.count("\n     (FT)\n"), 1u);  // labels the unit table does not convert
  EXPECT_EQ(r.count("\n     (FTL)\n"), 1u);
}

// Full value lines followed by more carry the continuation mark "&" after their fifth value, as
// the input program writes them: the values read the same; a short last line must still hold
// exactly its values.
TEST(Retardation, ContinuationMarkAfterAFullLine) {
  const std::string group = "RETA FUNC\nR\nR\n0.5\nRETA ELEM DATA\n7 1 1\n"
                            "1.0 2.0 3.0 4.0 5.0 &\n6.0 7.0\n";
  const ReadRun r(file(barge(group)), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const float* v = r.reals(kRetf);
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(v[k], static_cast<float>(k)) << k;
  expect_refusals({
      {"a short last line with one value too many",
       "RETA FUNC\nR\nR\n1.0\nRETA ELEM DATA\n7 1 1\n1 2 3 4 5 &\n6 7 8\n", -1,
       " *** ERROR in reading RETARDATION ELEMENT DATA\n IELEM =  1  JELEM =  1\n  Line = IL =    2\n"},
  });
}

TEST(Retardation, Errors) {
  const std::string head = "RETA FUNC\nR\nR\n1.0\n";
  expect_refusals({
      {"the same pair twice", head + "RETA ELEM DATA\n1 1 1\n1\nRETA ELEM DATA\n1 1 1\n2\n", -1,
       " *** ERROR, Retardation element has been read previously for this body\n"},
      {"a value line with fewer values", head + "RETA ELEM DATA\n7 1 1\n1 2 3 4\n5 6 7\n", -1,
       " *** ERROR in reading RETARDATION ELEMENT DATA\n IELEM =  1  JELEM =  1\n  Line = IL =    1\n"},
      {"an index out of range", head + "RETA ELEM DATA\n4 7 1\n1 2 3 4\n", -1,
       testing::echo_line("INDEX NO. 1", "IELEM", "  7 *** ERROR")},
      // The run's cubic spline takes one value or at least four: the count is refused with its
      // group and line.
      {"two values", head + "RETA ELEM DATA\n2 1 1\n1 2\n", -1,
       " *** ERROR ***  RETA ELEM DATA: NRET = 2 IS NOT A NUMBER OF VALUES: ONE VALUE OR AT LEAST "
       "FOUR\n     LINE 20 OF FILE sys-DEMO.dat, IN DATA GROUP RETA ELEM DATA\n"},
      {"three values", head + "RETA ELEM DATA\n3 1 1\n1 2 3\n", -1,
       " *** ERROR ***  RETA ELEM DATA: NRET = 3 IS NOT A NUMBER OF VALUES: ONE VALUE OR AT LEAST "
       "FOUR\n     LINE 20 OF FILE sys-DEMO.dat, IN DATA GROUP RETA ELEM DATA\n"},
      {"a time delay of 0", "RETA FUNC\nR\nR\n0\nRETA ELEM DATA\n1 1 1\n5\n", -1,
       " *** ERROR ***  RETA FUNC: TIMDEL = 0 MUST BE ABOVE 0: THE TIME STEP BETWEEN THE VALUES\n"
       "     LINE 18 OF FILE sys-DEMO.dat, IN DATA GROUP RETA FUNC\n"},
  });
  // A time delay of 0 costs one error, named with its line; the element is still stored.
  CardFile f("RETA FUNC\nR\nR\n0\nRETA ELEM DATA\n4 3 3\n4 5 6 7\nBODY LOCA DATA\n");
  std::vector<int32_t> index(8, 0);
  std::vector<float> v(8, 0.0f);
  int32_t text[30] = {}, flag = 0, max_nret = 0, value_words = 0, index_words = 0, elements = 0;
  int32_t delay_flag = 0, ierr = 0;
  float delay = -1;
  RERETF(kBodyRetardation, "BARGE   ", "BARGE   ", index, 0, v, text, flag, max_nret, value_words,
         index_words, elements, delay, delay_flag, 2, 0, 1, 1, 6, testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(std::vector<int32_t>(index.begin(), index.begin() + 4), (std::vector<int32_t>{3, 3, 4, 2}));
  EXPECT_EQ(v[1], 4.0f);
  EXPECT_EQ(v[2], 5.0f);
  EXPECT_EQ(CardFile::current_card(14), "BODY LOCA DATA");
}

// Coupling mode: the time delay at word 37, the values from word 38, each element's count and
// start in the coupling record at 12 a + 2 b + 3 and + 4, the start counted from the offset.
TEST(Retardation, CouplingMode) {
  CardFile f("COUP RETA FUNC\n2.0\nRETA ELEM DATA\n4 2 4\n1 2 3 4\nRETA ELEM DATA\n1 6 6\n9\n"
             "END\n");
  std::vector<int32_t> record(88, 0);
  std::vector<float> v(50, 0.0f);
  int32_t flag = 0, max_nret = 0, value_words = 0, index_words = 0, elements = 0;
  int32_t delay_flag = 0, ierr = 0;
  float delay = 0;
  RERETF(kCouplingRetardation, "BARGE   ", "TUG     ", record, 100, v, nullptr, flag, max_nret,
         value_words, index_words, elements, delay, delay_flag, 2, 0, 1, 1, 6,
         testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, 0) << f.print();
  EXPECT_EQ(v[36], 2.0f);
  EXPECT_EQ(v[37], 1.0f);
  EXPECT_EQ(v[41], 9.0f);
  EXPECT_EQ(record[12 * 2 + 2 * 4 + 3 - 1], 4);
  EXPECT_EQ(record[12 * 2 + 2 * 4 + 4 - 1], 100 + 38 - 1);
  EXPECT_EQ(record[12 * 6 + 2 * 6 + 4 - 1], 100 + 42 - 1);
  EXPECT_EQ(value_words, 6);
  EXPECT_EQ(delay, 2.0f);
  EXPECT_EQ(CardFile::current_card(3), "END");
}

// ---- Wave-drift damping ---------------------------------------------------------------------

TEST(WaveDriftDamping, ByPeriod) {
  const ReadRun r(file(barge("WAVE DRIF DAMP\nDamping\nby period\n1\n3\n5 10 20\n10 11 21\n"
                             "20 12 22\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kNiwadd], 21);
  EXPECT_EQ(r.body(1)[kDriftDampingPeriods], 3);
  EXPECT_EQ(r.status(1)[kDriftDampingStatus], 1);
  const float* t = r.reals(kWadd);
  EXPECT_EQ(std::vector<float>(t, t + 9), (std::vector<float>{5, 10, 20, 10, 11, 12, 20, 21, 22}));
  EXPECT_EQ(std::vector<float>(t + 9, t + 21), std::vector<float>(12, 0.0f));
  const ReadRun same(file(barge("WAVE DRIF DAMP\nD\nD\n1\n2\n10 1 2\n10 3 4\n")));
  EXPECT_EQ(same.ierr(), -1);
  EXPECT_TRUE(same.printed("\n *** ERROR *** Periods should be INCREASING\n"));
  const ReadRun other(file(barge("WAVE DRIF DAMP\nD\nD\n3\n2\n10 1 2\n")));
  EXPECT_EQ(other.ierr(), -1);
  EXPECT_TRUE(other.printed(" *** ERROR, WAVE DRIFT DAMPING METHOD IWADD MUST BE 1 OR 2\n"))
      << other.print();
  EXPECT_FALSE(other.printed("ILLEGAL MAIN DATA GROUP"));
}

// Newman's method with single symmetry over 0..180 degrees is widened to the full circle also
// when the input-processing program reads the file, with the signs of the damping tables.
TEST(WaveDriftDamping, NewmanWidenedInBothPrograms) {
  // The method code's card is current when the reader starts.
  const std::string cards =
      "2\n3 1 1\nWAVE DIRE DAMP\n1 0\n2 90\n3 180\nWAVE FREQ DAMP\n1 0.5\n"
      "B11 DRIF DAMP\n1 1 1\n2 1 2\n3 1 3\nB21 DRIF DAMP\n1 1 4\n2 1 5\n3 1 6\nBODY LOCA DATA\n";
  for (int pass : {1, 2}) {
    CardFile f(cards);
    std::vector<float> block(100, 0.0f);
    std::vector<int32_t> work(100, 0);
    std::vector<float> dirs(20, 0.0f);
    int32_t pointers[9] = {}, ndirx = 0, nfre = 0, size = 0, flag = 0, isym = 0, entries = 0;
    int32_t copy = 0, ierr = 0;
    REWAD2(pass == 2 ? std::span<float>(block) : std::span<float>(), ndirx, nfre, pointers, size,
           flag, isym, pass == 2 ? std::span<int32_t>(work) : std::span<int32_t>(), entries,
           pass == 2 ? std::span<float>(dirs) : std::span<float>(), copy, pass, 0, 1, 1, 6,
           testing::kPrintUnit, ierr);
    SCOPED_TRACE(pass);
    ASSERT_EQ(ierr, 0) << f.print();
    EXPECT_EQ(ndirx, 5);
    EXPECT_EQ(size, 1 + 5 + 2 * 5);
    EXPECT_EQ(CardFile::current_card(14), "BODY LOCA DATA");
    if (pass == 1) continue;
    EXPECT_EQ(flag, 2);
    EXPECT_NEAR(block[1 + 3], 270 * kRadiansPerDegree, 1e-5);
    const float* b11 = block.data() + (pointers[0] - 1);
    const float* b21 = block.data() + (pointers[1] - 1);
    EXPECT_EQ(std::vector<float>(b11, b11 + 5), (std::vector<float>{1, 2, 3, 2, 1}));
    EXPECT_EQ(std::vector<float>(b21, b21 + 5), (std::vector<float>{4, 5, 6, -5, -4}));
  }
}

// Newman's method through the reading driver: the block, its record words, and the check that
// the body has wave-drift force coefficients as well.
TEST(WaveDriftDamping, NewmanNeedsDriftForceCoefficients) {
  const std::string damping = "WAVE DRIF DAMP\nD\nD\n2\n2 1 0\nWAVE DIRE DAMP\n1 0\n2 90\n"
                              "WAVE FREQ DAMP\n1 0.5\nB22 DRIF DAMP\n1 1 3\n2 1 4\n";
  const std::string drift = "SECO ORDE WAVE\nD\nD\n1 1 0\nWAVE DIRE DRIF\n1 0\n"
                            "WAVE FREQ DRIF\n1 0.5\nSURG WAVE DRIF\n1 1 5\n";
  const ReadRun r(file(barge(damping + drift)));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.status(1)[kDriftDampingStatus], 2);
  EXPECT_EQ(r.body(1)[kDriftDamping2Dirs], 2);
  EXPECT_EQ(r.body(1)[kDriftDamping2Freqs], 1);
  EXPECT_EQ(r.key()[kDriftDamping2Size], 1 + 2 + 2);
  const BodyKeyRecord<const int32_t> b = r.body(1);
  EXPECT_EQ(b.word(kDriftDamping2Start + 5), 4);  // B22, the fifth table, after the lists
  EXPECT_EQ(r.reals(kWadd2)[4], 4.0f);
  const ReadRun without(file(barge(damping)));
  EXPECT_EQ(without.ierr(), -1);
  EXPECT_TRUE(without.printed("\n *** ERROR, Body <BARGE   >\n WAVE DRIFT DAMPING data (Newman's "
                              "method)\n are NOT allowed at input file because\n WAVE DRIFT "
                              "FORCE coefficients have NOT been read\n"))
      << without.print();
  // With a current in use the failed check still ends the reading as the check's failure: the
  // current set-up does not take its status for a wrong card of its own.
  const std::string current =
      "ENVI DATA SPEC\nE\nE\nE\nCURR SPEC\nTIDE\n2\n0.8 30 0\n0.2 30 -150\n";
  const ReadRun with_current(system_group() + barge(damping) + current + "END\n");
  EXPECT_EQ(with_current.ierr(), -1) << with_current.print();
  EXPECT_TRUE(with_current.printed(" WAVE DRIFT FORCE coefficients have NOT been read\n"))
      << with_current.print();
  EXPECT_FALSE(with_current.printed("Wrong data card")) << with_current.print();
}

TEST(WaveDriftDamping, TableTwice) {
  const ReadRun r(file(barge("WAVE DRIF DAMP\nD\nD\n2\n1 1 0\nWAVE DIRE DAMP\n1 0\n"
                             "WAVE FREQ DAMP\n1 0.5\nB11 DRIF DAMP\n1 1 1\nB11 DRIF DAMP\n1 1 1\n")));
  EXPECT_EQ(r.ierr(), -2) << r.print();
  EXPECT_TRUE(r.printed(" *** ERROR, Attempt to read degree of freedom twice\n"));
}

// ---- Wind and current coefficients ----------------------------------------------------------

const std::string kWindRows = "0 1 2 3 4 5 6\n90 11 12 13 14 15 16\n180 21 22 23 24 25 26\n";

TEST(ForceCoefficients, WindTable) {
  const ReadRun r(file(barge("WIND FORC COEF\nWind\ncoefficients\n3 0\n" + kWindRows)));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const float* t = r.reals(kWico);
  EXPECT_EQ(t[0], 2000.0f);
  EXPECT_EQ(t[1], 10.0f);
  EXPECT_NEAR(t[2 + 1], 90 * kRadiansPerDegree, 1e-6);
  EXPECT_EQ(std::vector<float>(t + 5, t + 8), (std::vector<float>{1, 11, 21}));
  EXPECT_EQ(t[2 + 3 * 6 + 2], 26.0f);
  EXPECT_EQ(r.key()[kNiwico], 23);
  EXPECT_EQ(r.body(1)[kWindDirs], 3);

  // Single symmetry: the static program's table runs over the full circle (five directions).
  const ReadRun s(file(barge("WIND FORC COEF\nWind\ncoefficients\n3 1 1500 12\n" + kWindRows)));
  ASSERT_EQ(s.ierr(), 0) << s.print();
  EXPECT_EQ(s.body(1)[kWindDirs], 5);
  EXPECT_EQ(s.body(1)[kWindSymmetry], 1);
  EXPECT_EQ(s.key()[kNiwico], 37);
  const float* w = s.reals(kWico);
  EXPECT_EQ(w[0], 1500.0f);
  EXPECT_NEAR(w[2 + 3], 270 * kRadiansPerDegree, 1e-5);
  EXPECT_EQ(w[2 + 5 + 3], 11.0f);   // WI1 at 270 = at 90
  EXPECT_EQ(w[2 + 10 + 3], -12.0f);  // WI2 changes sign
}

// The input-processing program stores a symmetric table as read; a single direction card with
// a symmetry code gives the same count in both scans.
TEST(ForceCoefficients, AsReadAndSingleDirection) {
  for (int module : {1, 2}) {
    SCOPED_TRACE(module);
    const std::string cards = "WIND FORC COEF\nW\nW\n3 1\n" + kWindRows + "BODY LOCA DATA\n";
    int32_t n[2] = {}, size[2] = {};
    for (int pass : {1, 2}) {
      CardFile f(cards);
      std::vector<float> table(100, 0.0f);
      int32_t text[30] = {}, flag = 0, isym = 0, ierr = 0;
      REWICO(pass == 2 ? std::span<float>(table) : std::span<float>(), text, n[pass - 1],
             size[pass - 1], flag, module, isym, pass, 1, testing::kPrintUnit, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(CardFile::current_card(14), "BODY LOCA DATA");
    }
    EXPECT_EQ(n[0], module == 1 ? 3 : 5);
    EXPECT_EQ(n[1], n[0]);
    EXPECT_EQ(size[1], size[0]);
  }
  const ReadRun one(file(barge("WIND FORC COEF\nW\nW\n1 1\n90 1 2 3 4 5 6\n")));
  ASSERT_EQ(one.ierr(), 0) << one.print();
  EXPECT_EQ(one.body(1)[kWindDirs], 4);  // 90 and 270, closed by -90 and 450
  EXPECT_EQ(one.key()[kNiwico], 2 + 7 * 4);
}

TEST(ForceCoefficients, Errors) {
  const std::vector<Refusal> cases = {
      {"directions 0, 30, 30", "WIND FORC COEF\nW\nW\n3 0\n0 1 1 1 1 1 1\n30 1 1 1 1 1 1\n30 1 1 1 1 1 1\n",
       -1, "\n *** ERROR *** DIRECTIONS SHOULD BE INCREASING\n"},
      {"a second wind group",
       "WIND FORC COEF\nW\nW\n1 0\n0 1 1 1 1 1 1\nWIND FORC COEF\nW\nW\n1 0\n0 1 1 1 1 1 1\n", -1,
       "\n *** ERROR, WIND COEFFICIENTS HAVE BEEN PREVIOUSLY READ FOR THIS BODY\n"},
      {"strip model 3", "QUAD CURR COEF\nQ\nQ\n1 0 3 100 50\n0 1 2 3 4 5 6\n", -1,
       testing::echo_line("STRIP MODEL", "ISTRIP", "  3 *** ERROR")},
  };
  expect_refusals(cases);
  const ReadRun dup(file(barge(cases[0].group)));
  EXPECT_EQ(dup.reals(kWico)[2 + 2], 30 * kRadiansPerDegree);  // stored all the same
  const ReadRun strip(file(barge(cases[2].group)));
  EXPECT_EQ(strip.reals(kC2co)[3 + 7 - 1], 6.0f);  // the directions are still read
}

// The linear current table ignores strip-model items on its card 3; a direction card needs its
// direction and all six coefficients: one left out, or one too many, is refused.
TEST(ForceCoefficients, CurrentTables) {
  const ReadRun r(file(barge("LINE CURR COEF\nL\nL\n2 0 3 100 50\n0 1 2 3 4 5 6\n90 7 8 9 10 11 12\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kNic1co], 14);
  const float* t = r.reals(kC1co);
  EXPECT_EQ(std::vector<float>(t + 2, t + 6), (std::vector<float>{1, 7, 2, 8}));
  EXPECT_EQ(t[6], 3.0f);
  EXPECT_EQ(t[7], 9.0f);
  expect_refusals({
      {"a direction card of three coefficients", "LINE CURR COEF\nL\nL\n2 0\n0 1 2 3 4 5 6\n90 7 8\n",
       -1, "  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD\n"},
      {"a direction card of seven coefficients",
       "QUAD CURR COEF\nQ\nQ\n2 0 0 100 50\n0 1 2 3 4 5 6\n90 7 8 9 10 11 12 13\n", -1,
       "  *** ERROR IN FREAD *** TOO MANY VALUES ON THE CARD\n"},
  });
  const ReadRun q(file(barge("QUAD CURR COEF\nQ\nQ\n1 0 2 100 50\n0 1 2 3 4 5 6\n")));
  ASSERT_EQ(q.ierr(), 0) << q.print();
  EXPECT_EQ(std::vector<float>(q.reals(kC2co), q.reals(kC2co) + 3), (std::vector<float>{2, 100, 50}));
  EXPECT_EQ(q.body(1)[kStripModel], 2);
  EXPECT_EQ(q.key()[kNic2co], 10);
}

// A file that ends inside a table group: the end of the file is fatal wherever it comes.
TEST(BodyTables, FileEndingInsideAGroup) {
  const char* groups[] = {
      "RETA FUNC\nR\nR\n0.5\nRETA ELEM DATA\n7 1 1\n1 2 3 4 5\n",
      "HYDR STIF DATA\nS\nS\n1\nLINE STIF MATR\n1 0 0 0 0 0\n",
      "LINE DAMP\nL\n",
      "FIRS ORDE WAVE\nF\nF\n2 1 0 1\nWAVE DIRE FORC\n1 0\n2 90\nWAVE FREQ FORC\n1 0.5\n"
      "SURG FORC TRAN\n1 1 1 0\n",
      "QUAD TRAN FUNC\nQ\nQ\n1 1 2 2 3 0 1\n2\n0 0 5 20\n",
      "WAVE DRIF DAMP\nW\nW\n2\n1 1 0\nWAVE DIRE DAMP\n1 0\n",
      "WIND FORC COEF\nW\nW\n3 0\n0 1 2 3 4 5 6\n",
  };
  for (const char* g : groups) {
    SCOPED_TRACE(g);
    const ReadRun r(system_group() + barge(g));
    EXPECT_EQ(r.ierr(), -999) << r.print();
  }
}

// ---- Diffracted-wave kinematics -------------------------------------------------------------

std::string diffraction(const std::string& tables) {
  return "FIRS ORDE DIFF\nDiff\nDiff\n3\n0 0 -5\n1 2 1\nWAVE DIRE DIFF\n1 0\n"
         "WAVE FREQ DIFF\n1 0.5\n2 1.0\n" + tables;
}
std::string table(const char* ident, int v) {
  return std::string(ident) + "\n1 1 " + std::to_string(v) + " 0\n1 2 " + std::to_string(v) +
         " 1\n";
}

// Bodies 1 and 3 with diffracted-wave groups: one entry of array 88 per group, each block in
// array 89 after the one before, the acceleration table after the highest table; body 3's
// first entry follows body 1's.
TEST(DiffractedWave, EntriesAndAccelerations) {
  const std::string velocities = table("XVEL DIFF WAVE", 1) + table("YVEL DIFF WAVE", 2) +
                                 table("ZVEL DIFF WAVE", 3) + table("WAVE ELEV DIFF", 4);
  const ReadRun r(file(barge(diffraction(velocities)) + body_group("TUG", "1", kLocation) +
                       body_group("CRANE", "1", kLocation + diffraction(table("WAVE ELEV DIFF", 5)))));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kDiffEntrySize], 32);
  // Block: 3 point reals, 2 frequencies, 1 direction, 4 tables of 4 words, 3 accelerations.
  EXPECT_EQ(r.key()[kDiffRealSize], 6 + 16 + 12 + 6 + 4);
  EXPECT_EQ(r.body(1)[kDiffEntryCount], 1);
  EXPECT_EQ(r.body(1)[kDiffEntryStart], 1);
  EXPECT_EQ(r.body(3)[kDiffEntryStart], 17);
  const int32_t* e = r.ints(kDiffEntryArray);
  EXPECT_EQ(std::vector<int32_t>(e, e + 16),
            (std::vector<int32_t>{1, 2, 1, 7, 11, 15, 19, 23, 27, 31, 4, 1, 1, 1, 1, 3}));
  EXPECT_EQ(e[16], 1 + 34);  // the second entry's block follows the first
  const float* a = r.reals(kDiffRealArray);
  EXPECT_EQ(a[2], -5.0f);
  // i omega times the z velocity (3, 0) at 0.5 rad/s and (3, 1) at 1 rad/s.
  EXPECT_EQ(std::vector<float>(a + 30, a + 34), (std::vector<float>{0.0f, 1.5f, -1.0f, 3.0f}));
  // Elevation with two velocity components is refused.
  const ReadRun two(file(barge(diffraction(table("XVEL DIFF WAVE", 1) + table("YVEL DIFF WAVE", 2) +
                                           table("WAVE ELEV DIFF", 4)))));
  EXPECT_EQ(two.ierr(), -999);
  EXPECT_TRUE(two.printed("     TRF's must be given WAVE ELEV. only, or for both\n")) << two.print();
}

}  // namespace
}  // namespace vork
