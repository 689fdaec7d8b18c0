// The positioning system of a body and its simple elements: force-elongation elements, fenders
// and bumpers, read through the whole reading and element by element.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/packing.h"
#include "sysfil/body_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::ReadRun;
using testing::system_group;

// The head card sets 2 table points, method 1 (tension and local direction), damping exponent 1.5,
// pretension 1000, direction 30, angle -10, interpolation 2, dry-friction velocity limit 0.5 and
// HLA flag 1. The name line follows because that flag is 1. Then come the fairlead (1, 2, 3) with
// the end point (4, 5, 6), two rows of distance, force and damping, and the failure card: mode 2,
// time 100, limit 800.
const std::string kForceElongationCards =
    "FIXE FORC ELON\n"
    "2 1 1.5 1000 30 -10 2 0.5 1\n"
    "Hawser export\n"
    "1 2 3 4 5 6\n"
    "0 0 0\n"
    "2 500 10\n"
    "2 100 800\n";
// The head gives 3 table points, sliding friction 0.1, static friction 0.2 and stiffness 1000. The
// plane card holds an in-plane axis (0, 1, 0), perpendicular to the normal (1, 0, 0), and the full
// sizes 4 and 6. The table runs from distance 2 down to 0, so that the reader has to reverse it,
// and its force is zero at the largest distance as the reader demands.
const std::string kFenderCards =
    "BERT FEND DATA\n"
    "3 1 0.1 0.2 1000 1.0 1 1 0.01 0\n"
    "10 0 -2\n"
    "12 0 0 1 0 0\n"
    "0 1 0 4 6\n"
    "2 0 0\n"
    "1 100 5\n"
    "0 300 9\n";
// Two segment cards, each with two end points that must differ, come before the two rows of
// distance, force and damping.
const std::string kBumperCards =
    "BUMP DATA\n"
    "2 3 0.05 1.2 0\n"
    "0 0 0 0 0 5\n"
    "1 0 0 1 0 5\n"
    "0 50 1\n"
    "0.5 0 2\n";
// A fender whose plane card holds only the first table row.
const std::string kShortFenderCards =
    "BERT FEND DATA\n"
    "2 1 0 0 1 1 0 2 0 0\n"
    "0 0 0\n"
    "0 0 0 0 0 1\n"
    "1 10 0\n"
    "2 0 0\n";

// The barge is shifted to (5, 6, 0) and yawed by 90 degrees so that a mix-up of local and global
// coordinates shows in the stored values. Each positioning group needs its two description lines
// before the first element, and the location group must come before it. The tug's first
// description line, "Fender", is plain text and starts no element.
std::string two_bodies() {
  return system_group() +
         body_group("BARGE", "1",
                    "BODY LOCA DATA\n5 6 0 0 0 90\nPOSI SYST DATA\nMooring of the barge\n"
                    "Second line\n" +
                        kForceElongationCards + kFenderCards + kBumperCards) +
         body_group("TUG", "1",
                    "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nFender\nOf the tug\n" + kShortFenderCards) +
         "END\n";
}

// Words (from 1) of a record and their values, from the element layouts.
struct Word {
  // Counted from 1, so expect_words subtracts 1 to index the record.
  int32_t w;
  float v;
};
void expect_words(const float* record, const std::vector<Word>& words, const char* what) {
  // The tolerance is absolute near zero and relative for large values: 1e-6 for an expected 0,
  // about 0.001 for 1000 and about 100 for the 1.0e8 of an unbounded plane.
  for (const Word& x : words)
    EXPECT_NEAR(record[x.w - 1], x.v, 1e-6f * (1.0f + std::fabs(x.v))) << what << " word " << x.w;
}
// Compares consecutive words from the start of the record. An expected value of -99 marks a word
// that is not checked, so -99 itself cannot be tested for.
void expect_ints(const int32_t* record, const std::vector<int32_t>& words, const char* what) {
  for (size_t k = 0; k < words.size(); ++k) {
    if (words[k] != -99) {
      EXPECT_EQ(record[k], words[k]) << what << " word " << k + 1;
    }
  }
}

// A system with positioning elements is read in full and its elements set up after the
// reading, without an error.
void expect_read_and_set_up(const ReadRun& run) {
  EXPECT_EQ(run.ierr(), 0) << run.print();
  EXPECT_EQ(run.count("*** ERROR"), 0) << run.print();
}

TEST(PositioningSystem, TwoBodiesStoreTheirElements) {
  const ReadRun run(two_bodies());
  expect_read_and_set_up(run);
  const auto key = run.key();
  EXPECT_EQ(key[kMaxelm], 3);
  // Every element takes a fixed 30 integer words, whatever its type, so the four elements need
  // 120.
  EXPECT_EQ(key[kNikelm], 4 * 30);
  // The real record grows by three words per table point, one each for distance, force and
  // damping, on top of a fixed part for the type. The four lengths are 27, 47, 23 and 44, together
  // 141.
  EXPECT_EQ(key[kNirelm], (3 * 2 + 21) + (3 * 3 + 38) + (3 * 2 + 17) + (3 * 2 + 38));
  EXPECT_EQ(key[kMaxPositioningP9], 3);
  EXPECT_EQ(key[kPositioningLinesD], 4);
  EXPECT_EQ(key[kPositioningLinesC], 0);

  const auto b1 = run.body(1);
  const auto b2 = run.body(2);
  EXPECT_EQ(b1[kPositioningElements], 3);
  EXPECT_EQ(b2[kPositioningElements], 1);
  EXPECT_EQ(b1[kPositioningP9], 3);
  EXPECT_EQ(b1[kThrusterCount], 0);
  // In these tests the group status is 1 after accepted elements, 0 when nothing was stored and -1
  // after a refused element.
  EXPECT_EQ(run.status(1)[kPositioningStatus], 1);
  EXPECT_EQ(run.status(2)[kPositioningStatus], 1);
  EXPECT_EQ(run.status(1)[kThrusterStatus], 0);
  // Section a of a body holds the start of each element's integer words and section b the start of
  // its real words, both counted from 1. The integer starts step by 30. The real starts add up the
  // lengths before them: 1, 1 + 27 = 28, 28 + 47 = 75 and 75 + 23 = 98. The tug's entries begin at
  // its own first slot but go on from the barge's storage, since both bodies share the arrays.
  const int32_t a = key.section_a_start(), b = key.section_b_start();
  EXPECT_EQ(b1.word(a), 1);
  EXPECT_EQ(b1.word(a + 1), 31);
  EXPECT_EQ(b1.word(a + 2), 61);
  EXPECT_EQ(b2.word(a), 91);
  EXPECT_EQ(b1.word(b), 1);
  EXPECT_EQ(b1.word(b + 1), 28);
  EXPECT_EQ(b1.word(b + 2), 75);
  EXPECT_EQ(b2.word(b), 98);

  const int32_t* kelm = run.ints(kKelm);
  const float* relm = run.reals(kRelm);
  // Word 2 is the failure mode and word 3 the active state, 0 here because a mode 2 element waits
  // to be activated. Word 4 is the number of points, word 7 the interpolation method and word 9
  // the HLA flag.
  expect_ints(kelm, {1, 2, 0, 2, 1, 1, 2, 0, 1}, "force-elongation");
  // The set-up after the reading moves the end point given as (4, 5, 6): the pretension 1000
  // lies beyond the curve's last point (2, 500), so the distance is 4 by extrapolation, along
  // 30 degrees turned with the barge's yaw of 90 and 10 degrees upwards, from the fairlead
  // (1, 2, 3) turned to (-2, 1, 3) and moved to the barge at (5, 6, 0).
  const float d = 4, psi = 120 * kRadiansPerDegree, theta = -10 * kRadiansPerDegree;
  // Angles are stored in radians. The table is stored by column, not by row: distances from word
  // 16, forces from 19 and damping from 21. Words 8, 18 and 23 are left out of the check.
  expect_words(relm, {{1, 100}, {2, 800}, {3, 1.5f}, {4, 1000}, {5, 30 * kRadiansPerDegree},
                      {6, -10 * kRadiansPerDegree}, {7, 0}, {9, 1}, {10, 2}, {11, 3},
                      {12, 3 + d * std::cos(theta) * std::cos(psi)},
                      {13, 7 + d * std::cos(theta) * std::sin(psi)}, {14, 3 - d * std::sin(theta)},
                      {15, 0.5f}, {16, 0}, {17, 2}, {19, 0}, {20, 500}, {21, 0},
                      {22, 10}, {24, 0}, {25, 0}, {26, 0}, {27, 0}},
               "force-elongation");
  // The fender: the decreasing table stored increasing, the plane axes right-handed.
  expect_ints(kelm + 30, {2, 0, 1, 3, -99, 1, 1, 1, 0, -2}, "fender");
  // Words 22 to 27 keep the body's location, with the yaw in radians. Words 31 to 36 are the plane
  // axes: the second is the normal crossed with the first, (1, 0, 0) x (0, 1, 0) = (0, 0, 1). The
  // sizes are halved, 4 and 6 to 2 and 3. From word 39 come the distances 0, 1, 2, the forces 300,
  // 100, 0 and the damping 9, 5, 0, so force and damping must be reversed together with the
  // distances.
  expect_words(relm + 27,
               {{3, 1}, {4, 0}, {6, 0.1f}, {7, 0.2f}, {8, 1000}, {9, 10}, {10, 0}, {11, -2},
                {12, 12}, {13, 0}, {14, 0}, {15, 0.01f}, {16, 1}, {17, 0}, {18, 0}, {22, 5},
                {23, 6}, {24, 0}, {25, 0}, {26, 0}, {27, 90 * kRadiansPerDegree}, {28, 0}, {29, 0},
                {30, 0}, {31, 0}, {32, 1}, {33, 0}, {34, 0}, {35, 0}, {36, 1}, {37, 2},
                {38, 3}, {39, 0}, {40, 1}, {41, 2}, {42, 300}, {43, 100}, {44, 0}, {45, 9},
                {46, 5}, {47, 0}},
               "fender");
  expect_ints(kelm + 60, {7, -99, -99, 2, 3, 0}, "bumper");
  // The two segments sit in words 4 to 9 and 11 to 16, with the head's 0.05 between them in word
  // 10. The table columns start at word 18 and keep their order, as the distances already
  // increase.
  expect_words(relm + 74,
               {{3, 1.2f}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 5}, {10, 0.05f},
                {11, 1}, {12, 0}, {13, 0}, {14, 1}, {15, 0}, {16, 5}, {17, 0}, {18, 0},
                {19, 0.5f}, {20, 50}, {21, 0}, {22, 1}, {23, 2}},
               "bumper");
  // The short layout: row 1 from the plane card, the X axis (n_z, n_x, n_y), an unbounded plane.
  expect_words(relm + 97,
               {{16, 0}, {17, 0}, {18, 1}, {31, 1}, {32, 0}, {33, 0}, {34, 0}, {35, 1},
                {36, 0}, {37, 1.0e8f}, {38, 1.0e8f}, {39, 1}, {40, 2}, {41, 10}, {42, 0}},
               "short fender");

  // The HLA name of the first element group, in its slot of the positioning text area.
  char name[13];
  // Four characters go in each word, so 13 characters need 4 words. The text start counts from 1,
  // hence the -1.
  UNPACK_TEXT_WORDS(FStr(name, 13),
                    run.ints(kTextArray) + (key.positioning_text_start() - 1), 4);
  // The buffer is filled to its last character and has no terminator, so the length must be given.
  EXPECT_EQ(std::string(name, 13), "Hawser export");
  char title[20];
  // Both the start of the body's text and the offset of the positioning text within it count from
  // 1, so their sum is 2 too large for an index from 0.
  UNPACK_TEXT_WORDS(FStr(title, 20),
                    run.ints(kTextArray) + (key.body_text_start(1) + kPositioningText - 2), 5);
  EXPECT_EQ(std::string(title, 20), "Mooring of the barge");
}

// Runs one element reader on `cards` (its identifier current) in scan `pass`.
struct ElementRun {
  // The arrays start at -7 so that a word the reader did not write stands out from a stored zero.
  // After the call, rest holds the card on which the reader stopped.
  int32_t status = 0, ierr = 0, int_size = 0, real_size = 0;
  std::vector<int32_t> kelm = std::vector<int32_t>(30, -7);
  std::vector<float> relm = std::vector<float>(200, -7.0f);
  std::vector<int32_t> slot = std::vector<int32_t>(30, 0);
  std::string print;
  std::string rest;
};
ElementRun run_element(int32_t code, const std::string& cards, int32_t pass,
                       int32_t print_level = 1) {
  // The readers are handed no file and take their cards from state that CardFile sets up, so the
  // object must exist before the call and outlive it. The "ELEMENT" line takes the place of the
  // identifier card, and the mass group is the card on which a reader must stop.
  CardFile file("ELEMENT\n" + cards + "BODY MASS DATA\n");
  ElementRun r;
  // Only REELM2 takes the body location, since the fender record keeps a copy of it.
  const float location[6] = {1, 2, 3, 0, 0, 0};
  // The code picks a reader and is not always the stored element type: a bumper is run as 3 but
  // stored as 7.
  switch (code) {
    case 1:
      REELM1(r.kelm.data(), r.relm.data(), 200, r.int_size, r.real_size, r.status, r.slot.data(),
             pass, print_level, testing::kPrintUnit, r.ierr);
      break;
    case 2:
      REELM2(r.kelm.data(), r.relm.data(), 200, r.int_size, r.real_size, r.status, r.slot.data(),
             pass, print_level, location, testing::kPrintUnit, r.ierr);
      break;
    default:
      REELM3(r.kelm.data(), r.relm.data(), 200, r.int_size, r.real_size, r.status, r.slot.data(),
             pass, print_level, testing::kPrintUnit, r.ierr);
  }
  r.rest = CardFile::current_card(14);
  r.print = file.print();
  return r;
}

// Drops everything up to and including the first line break. Text without a break comes back
// whole, because npos + 1 wraps to 0.
std::string without_identifier(const std::string& group) { return group.substr(group.find('\n') + 1); }

// Both scans end every element on the card after it (the HLA name line, which begins with a
// letter, included), and both set the status the positioning reader tests.
TEST(SimpleElements, BothScansEndOnTheSameCard) {
  // The expected real sizes follow from the point counts: 3 * 2 + 21 = 27, 3 * 3 + 38 = 47, 3 * 2
  // + 17 = 23 and 3 * 2 + 38 = 44. The groups are held by reference to the card constants.
  const struct {
    int32_t code;
    const std::string& group;
    int32_t reals;
  } cases[] = {{1, kForceElongationCards, 27}, {2, kFenderCards, 47}, {3, kBumperCards, 23}, {2, kShortFenderCards, 44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group.substr(0, 14));
    // The sizes must agree in both scans, so that what the first scan counts matches what the
    // second one stores.
    for (int32_t pass : {1, 2}) {
      const ElementRun r = run_element(c.code, without_identifier(c.group), pass);
      EXPECT_EQ(r.ierr, 0) << r.print;
      EXPECT_EQ(r.status, 1) << "scan " << pass;
      EXPECT_EQ(r.int_size, 30);
      EXPECT_EQ(r.real_size, c.reals);
      EXPECT_EQ(r.rest, "BODY MASS DATA") << "scan " << pass;
    }
  }
}

// The message is searched for as part of the print, so it may be a single word or span several
// lines. A status of 1 with a negative ierr means that the element was found faulty but still
// counts as read, while -1 means that it was rejected. Two errors in one element can give -2, as
// with a negative force and a negative damping in the same row.
struct ErrorCase {
  const char* what;
  int32_t code;
  std::string cards;
  std::string message;  // a line of the print file
  int32_t status;
  int32_t ierr;
};

TEST(SimpleElements, FaultyElements) {
  // Valid cards for the rest of the element, so that only the head card under test can cause the
  // error: end points, two table rows and a failure card with mode 0.
  const std::string fe_geometry = "0 0 0 0 0 0\n0 0 0\n1 100 0\n0 0 0\n";
  // A valid fender point, normal and plane card, to be followed by the table rows of the case.
  const std::string fender_plane = "0 0 0\n0 0 0 1 0 0\n0 1 0 2 2\n";
  const ErrorCase cases[] = {
      {"one point", 1, "1 1\n" + fe_geometry, "NPT", -1, -1},
      {"docking cone method", 1, "2 4\n3\n",
       "     *** ERROR, FIXED FORCE ELONGATION with\n     IMETH = 4 (Docking cone) has been "
       "specified.\n     It must now be given as:\n      DOCKing CONE POSItioning\n",
       -1, -1},
      {"interpolation method", 1, "2 1 1 0 0 0 5\n" + fe_geometry,
       "\n     *** ERROR, INTPOM must be 1,2,3 or 4\n", 1, -1},
      {"dry-friction velocity", 1, "2 1 1 0 0 0 1 2\n" + fe_geometry,
       "\n     *** ERROR,  VEMIFI must be in range [0. , 1.]\n", 1, -1},
      {"angle beyond 90 degrees", 1, "2 1 1 0 0 91\n" + fe_geometry, "ANG", 1, -1},
      {"HLA flag", 1, "2 1 1 0 0 0 1 0 2\n" + fe_geometry, "\n     *** ERROR, EHLA IS NOT VALID\n",
       -1, -1},
      {"negative distance", 1, "2 1\n0 0 0 0 0 0\n-1 0 0\n1 100 0\n0 0 0\n",
       "\n     *** ERROR, DISTANCES CAN NOT BE NEGATIVE\n", 1, -1},
      {"failure mode 3", 1, "2 1\n0 0 0 0 0 0\n0 0 0\n1 100 0\n3 0 0\n", "IFMOPO", 1, -1},
      {"fender: zero normal", 2, "2 1 0 0 1 1 0 1\n0 0 0\n0 0 0 0 0 0\n",
       "\n     *** ERROR, Zero normal vector\n", -1, -1},
      {"fender: static below sliding friction", 2,
       "2 1 0.3 0.2 1 1 0 1\n" + fender_plane + "1 10 0\n2 0 0\n",
       "\n     *** ERROR Static friction < Sliding friction\n", 1, -1},
      {"fender: no stiffness with friction", 2,
       "2 1 0 0.2 0 1 0 1\n" + fender_plane + "1 10 0\n2 0 0\n",
       "\n     *** ERROR Siffness = 0. NOT allowed when FRICTION > 0.\n\n", 1, -1},
      {"fender: repeated then growing distances", 2,
       "4 1 0 0 1 1 0 1\n" + fender_plane + "1 10 0\n1 5 0\n2 2 0\n3 0 0\n",
       "\n     *** ERROR, Distance must incr. or decrease\n", 1, -2},
      {"fender: force left at the largest distance", 2,
       "2 1 0 0 1 1 0 1\n" + fender_plane + "1 10 0\n2 5 0\n",
       "\n     *** ERROR, FORCE at largest dist. has to be zero\n", 1, -1},
      {"fender: negative force and damping", 2,
       "2 1 0 0 1 1 0 1\n" + fender_plane + "1 -1 -1\n2 0 0\n",
       "\n     *** ERROR, Negative FORCE not allowed\n\n     *** ERROR, Negative DAMPING not "
       "allowed\n",
       1, -2},
      {"fender: plane axis along the normal", 2,
       "2 1 0 0 1 1 0 1\n0 0 0\n0 0 0 1 0 0\n1 0 0 2 2\n",
       "     Illegal vector :    0.100000E+01   0.000000E+00   0.000000E+00\n     Remember to "
       "specify ORIENTATION and DIMENSION of fender plane\n",
       -1, -1},
      {"fender: negative plane size", 2, "2 1 0 0 1 1 0 1\n0 0 0\n0 0 0 1 0 0\n0 1 0 -2 2\n",
       "     Dim. of fender plane in X and Y dir. must be postive\n     XDIM =  -2.00      YDIM "
       "=   2.00\n",
       -1, -1},
      {"fender roller with a positive largest distance", 2,
       "2 2 0 0 1 1 0 1\n0 0 0\n0 0 0 1 0 0 0 1 0\n0 1 0 2 2\n1 10 0\n2 0 0\n",
       "\n     *** ERROR, FENDER ROLLER has been specified\n       => Largest dist. in char. must "
       "be zero or negative.\n     Specified value =   2.000\n",
       -1, -1},
      {"fender roller along the normal", 2, "2 2 0 0 1 1 0 1\n0 0 0\n0 0 0 1 0 0 2 0 0\n",
       "\n     *** ERROR, Zero vector, Roller axis\n", -1, -1},
      {"fender: undecodable fender point", 2, "2 1 0 0 1 1 0 1\n0 x 0\n",
       "\n     *** ERROR in decoding \"XF ..\"\n", -1, -1},
      {"bumper: zero segment", 3, "2 1 0 1 0\n1 1 1 1 1 1\n",
       "\n *** ERROR, Zero BUMPER segment\n", -1, -1},
      {"bumper: undecodable head", 3, "2 1 x\n", "\n *** ERROR in decoding \"VEMIN ..\"\n", -1,
       -1},
      {"bumper: one point", 3, "1 1 0 1 0\n", "NPCHA", -1, -1},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ElementRun r = run_element(c.code, c.cards, 2);
    EXPECT_NE(r.print.find(c.message), std::string::npos) << r.print;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.ierr, c.ierr);
    // Even a rejected element must leave the reader on the next group, otherwise its remaining
    // cards would be taken for new input.
    EXPECT_EQ(r.rest, "BODY MASS DATA");
  }
}

// A corrected interpolation method is stored as 1; a failure mode 2 element starts inactive.
TEST(SimpleElements, StoredCorrections) {
  // Method 5 is outside 1 to 4 and is reported as an error, yet the element is still stored. That
  // is why ierr is not checked here.
  const ElementRun r =
      run_element(1, "2 1 1 0 0 0 5\n0 0 0 0 0 0\n0 0 0\n1 100 0\n2 0 50\n", 2);
  EXPECT_EQ(r.kelm[6], 1);
  EXPECT_EQ(r.kelm[1], 2);
  EXPECT_EQ(r.kelm[2], 0);
  // Both friction values and the stiffness are 0. With friction above 0 the same stiffness is an
  // error, as the faulty cases show; without friction it is replaced by 1.0 in word 8.
  const ElementRun f = run_element(2, "2 1 0 0 0 1 0 1\n0 0 0\n0 0 0 1 0 0\n0 1 0 2 2\n1 10 0\n2 0 0\n", 2);
  EXPECT_EQ(f.ierr, 0) << f.print;
  EXPECT_FLOAT_EQ(f.relm[7], 1.0f);  // no stiffness and no friction: 1.0
}

TEST(PositioningSystem, GroupRules) {
  // Places one or two positioning groups in the same body, after the location that they depend on.
  const auto read = [](const std::string& first, const std::string& second = "") {
    return ReadRun(system_group() +
                   body_group("BARGE", "1", "BODY LOCA DATA\n0 0 0\n" + first + second) +
                   "END\n");
  };
  {
    SCOPED_TRACE("description lines only");
    const ReadRun run = read("POSI SYST DATA\nLine one\nLine two\n");
    EXPECT_EQ(run.ierr(), 0) << run.print();
    EXPECT_EQ(run.body(1)[kPositioningElements], 0);
    EXPECT_EQ(run.status(1)[kPositioningStatus], 0);
    EXPECT_EQ(run.status(1)[kThrusterStatus], 0);
  }
  {
    SCOPED_TRACE("a second group of a body with elements");
    const ReadRun run = read("POSI SYST DATA\nOne\nTwo\n" + kBumperCards,
                             "POSI SYST DATA\nThree\nFour\n" + kBumperCards);
    EXPECT_TRUE(run.printed(
        "=\n\n *** ERROR, POSITIONING SYST. DATA ALREADY READ FOR THIS BODY\n"))
        << run.print();
    // The refused repetition leaves the first group's elements in place.
    EXPECT_EQ(run.body(1)[kPositioningElements], 1);
    EXPECT_EQ(run.body(1).word(run.key().section_a_start()), 1);
    // The first group's bumper must still be at the start of the integer storage, not overwritten
    // or moved by the second group.
    EXPECT_EQ(run.ints(kKelm)[0], kBumper);
  }
  {
    SCOPED_TRACE("a rejected element marks the group");
    // The first bumper asks for a single table point, which is refused; the one after it is valid.
    const ReadRun run = read("POSI SYST DATA\nOne\nTwo\nBUMP DATA\n1 1 0 1 0\n" + kBumperCards);
    EXPECT_EQ(run.ierr(), -1);
    EXPECT_EQ(run.status(1)[kPositioningStatus], -1);
    // The rejected element keeps its number; the bumper after it is element 2.
    EXPECT_EQ(run.body(1)[kPositioningElements], 2);
    // The rejected element used up a number but no storage, so element 2 still starts at word 1.
    EXPECT_EQ(run.body(1).word(run.key().section_a_start() + 1), 1);
  }
  {
    SCOPED_TRACE("positioning before the location");
    const ReadRun run(system_group() +
                      body_group("BARGE", "1", "POSI SYST DATA\nOne\nTwo\n" + kBumperCards) + "END\n");
    EXPECT_TRUE(run.printed("Body location has to be given before positioning data."));
    EXPECT_LT(run.ierr(), 0);
  }
}

// A DP system needs thrusters, with at least as many force degrees of freedom (1 per fixed
// thruster, 2 per rotatable one) as the degrees of freedom it allocates force in; the thruster
// and DP sub-groups may come in either order.
TEST(PositioningSystem, DpSystemNeedsThrusterDofs) {
  const std::string fixed = "THRU DATA\n1\n10 0 -5 90 0 1 0\n5 0.02\n-100 200 1 0 0\n0.9\n0\n";
  const std::string rotatable =
      "THRU DATA\n4 3 2\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n0 1 0\n90 0.8 0\n"
      "180 1 0\n10 30\n40 50\n1 100\n";
  // The three flags in dofs choose the degrees of freedom in which the DP system allocates force.
  // The other cards stay the same, so the cases differ only in the flags and the thrusters.
  const auto dp = [](const std::string& dofs) {
    return "DYNA POSI SYST\nDP one\nDP two\n1\n" + dofs +
           " 1 1 0\n0 0 0 0 0\n1 0 0 0\n0 0 0\nPID CONT DATA\n/\n/\n/\n/\n";
  };
  const std::string too_few = "** ERROR ** Too few force DOFs for thrusters";
  const std::string none = "*** ERROR, NO THRUSTERS DEFINED FOR DYN. POSITIONING SYSTEM";
  // The thruster degrees of freedom are compared with the number of flags set: 1 against 3 fails,
  // 2 + 2 = 4 against 3 passes, 2 against 3 fails, and 2 against 2 passes because equality is
  // enough. The second case puts a thruster on each side of the DP group, so the count has to wait
  // until the whole positioning group is read.
  const struct {
    const char* what;
    std::string groups;
    std::string message;  // empty: the positioning group passes its checks
  } cases[] = {
      {"three DOFs, one fixed thruster", dp("1 1 1") + fixed, too_few},
      {"three DOFs, two rotatable thrusters", rotatable + dp("1 1 1") + rotatable, ""},
      {"three DOFs, one rotatable thruster", dp("1 1 1") + rotatable, too_few},
      {"two DOFs, one rotatable thruster", rotatable + dp("1 0 1"), ""},
      {"no thrusters", dp("0 0 1"), none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun run(system_group() +
                      body_group("BARGE", "1",
                                 "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nOne\nTwo\n" + c.groups) +
                      "END\n");
    // The DP group itself is valid in every case, so its status stays 1 even when the later
    // thruster check fails.
    EXPECT_EQ(run.status(1)[kDpStatus], 1);
    if (c.message.empty()) {
      // Read in full, and the checks after reading pass the global DP reference.
      EXPECT_EQ(run.ierr(), 0) << run.print();
      EXPECT_FALSE(run.printed(too_few)) << run.print();
      EXPECT_FALSE(run.printed(none));
    } else {
      EXPECT_TRUE(run.printed("\n\n " + c.message + "\n")) << run.print();
      // The two messages have different error marks, and neither mark matches the other message,
      // so the sum counts each error once. Exactly one must appear.
      EXPECT_EQ(run.count("** ERROR **") + run.count("*** ERROR,"), 1) << run.print();
      EXPECT_LT(run.ierr(), 0);
    }
  }
  {
    SCOPED_TRACE("a refused DP group: the positioning group goes on with its thruster");
    // The first flag may not be 2, so the DP group is refused. The thruster group after it must
    // still be found and counted, which also keeps the message about missing thrusters away.
    const ReadRun run(system_group() +
                      body_group("BARGE", "1",
                                 "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nOne\nTwo\n" +
                                     dp("2 1 1") + fixed) +
                      "END\n");
    EXPECT_TRUE(run.printed("     2  = IFO1.   --- Not allowed ---")) << run.print();
    EXPECT_EQ(run.status(1)[kDpStatus], -1);
    EXPECT_EQ(run.body(1)[kThrusterCount], 1);
    EXPECT_FALSE(run.printed(none));
    EXPECT_EQ(run.ierr(), -1) << run.print();
  }
}

// The echo of a force-elongation element: its banner in every case, the items, the HLA name,
// the geometry, the table (5X, E10.4, 4X, E10.4, 4X, E10.4) and the failure card from switch 2 on.
TEST(SimpleElements, ForceElongationEcho) {
  const std::string banner =
      " \n \n     ==================================================\n"
      "     == POSITIONING ELEMENT - FORCE ELONGATION CHAR. ==\n"
      "     ==================================================\n";
  const auto line = [](const std::string& d, const std::string& n, const std::string& v) {
    return testing::echo_line(d, n, v) + "\n";
  };
  // At print level 1 the banner is the whole output.
  EXPECT_EQ(run_element(1, without_identifier(kForceElongationCards), 2, 1).print, banner);
  // The echo gives the angles in degrees as on the card, although the record holds radians. With
  // method 1 only the fairlead coordinates are printed, not the end point (4, 5, 6) from the same
  // card, which the set-up later replaces. The comparison is exact, so spacing and blank lines
  // count too.
  const std::string expected =
      banner + " \n" + line("Number of points", "NPT", "  2") +
      line("Initialization method", "IMETH", "  1 - TENSION - LOCAL DIR.  ") +
      line("Exponent in damping term", "EXP", " 1.500      ") +
      line("Pretension", "PRETEN", " 1000.      (kN)") +
      line("Local line direction", "DIR", " 30.00      (deg)") +
      line("Line angle from horizontal", "ANG", "-10.00      (deg)") +
      line("Interpolation method", "INTPOM", "  2") +
      line("Lower vel. limit for dry friction", "VEMIFI", "0.5000      (m/s)") +
      line("HLA export flag for positioning", "EHLA", "  1") +
       " \n     HLA FORCE-ELONGATION NAME - CHPHLA:\n     Hawser export\n \n" +
      line("Local X-coordinate", "XLOC", " 1.000      (m)") +
      line("Local Y-coordinate", "YLOC", " 2.000      (m)") +
      line("Local Z-coordinate", "ZLOC", " 3.000      (m)") +
      " \n \n     FORCE-ELONGATION CHARACTERISTIC\n     -------------------------------\n \n"
      "     DISTANCE      FORCE         DAMPING COEFF\n"
      "       (m)          (kN)         (F(T/L)**EXP)\n \n"
      "     0.0000E+00    0.0000E+00    0.0000E+00\n"
      "     0.2000E+01    0.5000E+03    0.1000E+02\n \n" +
      line("Failure mode flag", "IFMOPO", "  2 - ACTIVATE              ") +
      line("Earliest time for activation", "FTIME", " 100.0      (s)") +
      line("Activation limit", "BTENS", " 800.0      (kN)");
  EXPECT_EQ(run_element(1, without_identifier(kForceElongationCards), 2, 2).print, expected);
}

}  // namespace
}  // namespace vork
