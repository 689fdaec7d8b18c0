// Dimensioning of a system: key data and array sizes after a read, the general-line pointer
// table, the element force index and the working arrays of the calculation.
#include "frame/motion_records.h"
#include "sysfil/system_arrays.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/packing.h"
#include "qob/database.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;
using testing::body_group;
using testing::kLocation;
using testing::system_group;

const std::string kMassData =
    "BODY MASS DATA\nMass text 1\nMass text 2\n0 0 -1\n"
    "MASS COEF\n12300 1e6 0 9e6 0 0 1e7\n"
    "ADDE MASS INFI\n1 0 0 0 0 0\n0 2 0 0 0 0\n0 0 3 0 0 0\n0 0 0 4 0 0\n0 0 0 0 5 0\n"
    "0 0 0 0 0 6\n"
    "GRAV FORC INCL\n";

int32_t packed(const char* four) { return pack_word(four); }

// One body with location, mass coefficients, added mass at infinite frequency and gravity: the
// key data and the size of every array, worked out from the layout by hand. Pass 1 counts one
// body with 36 added-mass words; NIKBDY = 200 + 2 (0 + 0 + 0) + 3 x 0 + 0 + 0 = 200; NTXARR =
// 120 x 0 / 4 + 1250 x (1 + 1) = 2500.
TEST(SystemArrays, OneBodyKeyDataAndArraySizes) {
  const ReadRun r(system_group() + body_group("BARGE", "1", kLocation + kMassData) + "END\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  std::map<int32_t, int32_t> expected_key = {
      {1, packed("m   ")}, {2, packed("    ")}, {5, packed("s   ")}, {6, packed("    ")},
      {9, packed("Mg  ")}, {10, packed("    ")}, {13, 1250}, {14, 1250}, {15, 2500},
      {20, 14},  {22, 1},    {25, 200},  {26, 1},  {27, 200}, {28, 70},  {29, 120},
      {30, 36},  {41, 37},   {59, 40},   {106, 2013}, {107, 5}, {108, 16}, {109, 11},
      {110, 51}, {128, 88},  {140, 16},  {153, 27}, {204, 15}, {205, 19}, {220, 29},
      {224, 10}, {225, 32}};
  for (int32_t w = 1; w <= 250; ++w) {
    const auto it = expected_key.find(w);
    EXPECT_EQ(r.key().word(w), it == expected_key.end() ? 0 : it->second) << "IKEY word " << w;
  }

  // Array number and elements; arrays 54, 98 and 150 hold double precision.
  std::map<int32_t, int32_t> expected_arrays = {
      {11, 250}, {12, 20},  {13, 2500}, {14, 210}, {15, 122}, {17, 1},   {20, 200}, {21, 70},
      {22, 6},   {24, 3},   {25, 7},    {26, 36},  {37, 1},   {73, 30},  {76, 6},   {80, 1},
      {81, 7},   {150, 174}, {151, 7},  {153, 1},  {155, 7},  {156, 5},  {160, 9}};
  for (int32_t n : {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40, 41, 42, 43, 44, 45,
                    46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
                    64, 65, 66, 67, 68, 69, 70, 71, 72, 74, 75, 77, 78, 79, 82, 83, 84, 85,
                    87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 101, 102, 103, 152,
                    154, 157, 158, 159, 161, 162, 163, 164, 165, 166, 167})
    expected_arrays[n] = 1;
  for (int32_t n = 11; n <= 1000; ++n) {
    const auto it = expected_arrays.find(n);
    if (it == expected_arrays.end()) {
      EXPECT_FALSE(r.defined(n)) << "array " << n;
      continue;
    }
    EXPECT_TRUE(r.defined(n)) << "array " << n;
    EXPECT_EQ(r.elements(n), it->second) << "array " << n;
    EXPECT_EQ(r.element_words(n), n == 54 || n == 98 || n == 150 ? 2 : 1) << "array " << n;
  }

  const BodyKeyRecord<const int32_t> body = r.body(1);
  EXPECT_EQ(body[kBodyType], 1);
  EXPECT_EQ(body[kGravityFlag], 1);
  EXPECT_EQ(body[kAddedMassKind], 2);
  EXPECT_EQ(body[kAddedMassStart], 1);
  EXPECT_EQ(body[kApplicationStart], 0);  // neither small-body nor distributed-element data
  for (BodyWord w : kBodyPointerWords) {
    if (w == kApplicationStart) continue;
    EXPECT_EQ(body[w], 1) << "body word " << w;
  }
  EXPECT_EQ(r.reals(kRmas)[0], 12300.0f);
  EXPECT_EQ(r.reals(kAmas)[6 * 5 + 5], 6.0f);  // A(6,6)
  // The file name in slot 3 of array 14.
  char name[60];
  UNPACK_TEXT_WORDS(FStr(name, 60), r.ints(kFileNameArray) + 30, 15);
  EXPECT_EQ(std::string(name, 12), "sys-DEMO.dat");
  EXPECT_EQ(r.short_name(), "sys-DEMO.dat" + std::string(11, ' '));
  EXPECT_EQ(r.module(), 2);
}

// Body 1's 36 added-mass words come first in array 26, so body 2's table would start at 37.
TEST(SystemArrays, AddedMassOfTheFirstBodyMovesTheSecondBodysStart) {
  const ReadRun r(system_group() + body_group("BARGE", "1", kLocation + kMassData) +
                  body_group("TUG", "1", kLocation) + "END\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kNiamas], 36);
  EXPECT_EQ(r.elements(kAmas), 36);
  EXPECT_EQ(r.body(1)[kAddedMassStart], 1);
  EXPECT_EQ(r.body(2)[kAddedMassStart], 37);
  EXPECT_EQ(r.body(2)[kAddedMassKind], 0);
  EXPECT_EQ(r.body(2)[kGravityFlag], 1);  // no mass data: the reset value stays
  EXPECT_EQ(r.elements(kIkbdy), 400);
  EXPECT_EQ(r.elements(kDpOnArray), 2);
  EXPECT_EQ(r.key()[kBodyGroupCount], 2);
}

// Two bodies, the first with 2 couplings and 3 positioning elements, the second with one
// specified force: seven words per body, blocks of seven reals per element in body order.
TEST(SystemArrays, ElementForceIndexOfTwoBodies) {
  std::vector<int32_t> records(400, 0);
  BodyKeyRecord<int32_t>(records.data(), 200, 1)[kAttachedCouplings] = 2;
  BodyKeyRecord<int32_t>(records.data(), 200, 1)[kPositioningElements] = 3;
  BodyKeyRecord<int32_t>(records.data(), 200, 2)[kSpecForceCount] = 1;
  std::vector<int32_t> index(14, -1);
  int32_t total = -1;
  BUILD_ELEMENT_FORCE_INDEX(index.data(), 200, records.data(), 2, total);
  EXPECT_EQ(index, (std::vector<int32_t>{1, 2, 3, 0, 0, 0, 0, 36, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(total, 42);

  std::vector<int32_t> bare(400, 0);
  BUILD_ELEMENT_FORCE_INDEX(index.data(), 200, bare.data(), 2, total);
  EXPECT_EQ(total, 0);
}

// A fresh data base with the key data of a system (array 11) for DMSSYS and DMSDYNSTA.
struct Store {
  explicit Store(int32_t words = 200000) : block(words), ipdms(1000, 0) {
    int32_t ierr = 0;
    DMSOPN(block.data(), words, 1000, 1, 6, ierr);
    int32_t start = 0;
    DMS_DEFINE(block.data(), kKeyArray, kKeyWords, 1, 1, ierr);
    DMS_ALLOCATE(block.data(), kKeyArray, start, 1, ierr);
    ipdms[kKeyArray - 1] = start;
  }
  KeyData<int32_t> key() { return KeyData<int32_t>(ints(kKeyArray)); }
  int32_t* ints(SystemArray a) { return block.data() + (ipdms[a - 1] - 1); }
  int32_t elements(int32_t n) { return DMS_INQUIRE(block.data(), n, 1); }
  WorkspaceBlock block;
  std::vector<int32_t> ipdms;
};

// Two general lines with model counts 3 to 9 in key words 195 to 201: each entry is the one
// before plus the size the layout gives it (entry 22 follows the 2 x 9 values of the nodal
// components' first values array).
TEST(SystemArrays, GeneralLinePointerTable) {
  testing::ScopedRuntime rt_scope;
  Store s;
  KeyData<int32_t> k = s.key();
  k[kNglptr] = 15;
  k[kGeneralLineCount] = 2;
  for (int32_t w = 195; w <= 201; ++w) k.word(w) = w - 192;
  int32_t ierr = 0;
  DMSSYS(s.block.data(), k.data(), s.ipdms.data(), 6, ierr);
  ASSERT_EQ(ierr, 0);
  const int32_t* t = s.ints(kGeneralLinePointerArray);
  EXPECT_EQ(std::vector<int32_t>(t, t + 30),
            (std::vector<int32_t>{1,  5,  55, 58, 64, 70,  76,  92,  94, 102, 106, 116, 128, 134, 150,
                                  1,  25, 37, 79, 86, 92,  110, 119, 0,  0,   0,   0,   0,   0,   0}));
}

// No bodies and no general lines: array 153 has no element, every other array one; the text
// array is blank and array 37 starts its user-library table at 1.
TEST(SystemArrays, EmptyKeyDataGivesOneElementArrays) {
  testing::ScopedRuntime rt_scope;
  Store s;
  s.key()[kNtxarr] = 3;
  int32_t ierr = 0;
  DMSSYS(s.block.data(), s.key().data(), s.ipdms.data(), 6, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(s.elements(kDpOnArray), 0);
  EXPECT_EQ(s.elements(kIkbdy), 1);
  EXPECT_EQ(s.elements(kGeneralLinePointerArray), 0 + 1);
  EXPECT_EQ(s.elements(kTextArray), 3);
  EXPECT_EQ(s.ints(kTextArray)[2], kBlankWord);
  EXPECT_EQ(s.ints(kLibraryStartArray)[0], 1);
  EXPECT_EQ(s.ints(kGeneralLinePointerArray)[0], 0);
}

// A size the work space cannot hold: the definition fails with the data base's space message
// and the trace names the array. The 5000 book-keeping words and IKEY's 250 leave array 13 the
// words from 5251 on: 5251 + 100000 - (8000 + 1) = 97250 too many.
TEST(SystemArrays, ADefinitionThatDoesNotFitFails) {
  testing::ScopedRuntime rt_scope;
  Store s(8000);
  s.key()[kNtxarr] = 100000;
  int32_t ierr = 0;
  DMSSYS(s.block.data(), s.key().data(), s.ipdms.data(), 6, ierr);
  EXPECT_EQ(ierr, -1);
  const std::string out = rt().captured();
  EXPECT_NE(out.find("exceeded (by     97250 words) for array number    13"), std::string::npos)
      << out;
  EXPECT_NE(out.find(" *** ERROR RETURN FROM ROUTINE - DMSSYS\n *** AT OR NEAR LABEL   13"),
            std::string::npos)
      << out;
}

// The force-calculation work size W (key word 133) and the size of array 672 for the wave
// conditions of a system of two bodies, the first of which has coefficient tables of 8
// directions and, when the case says so, second-order wave-force data.
struct WorkCase {
  const char* what;
  int32_t regular, irregular;  // key words 90 and 91
  int32_t second_order;        // status word 27 of the body
  int32_t spectrum_code, spectrum_directions;
  int32_t expected_w;
};

TEST(SystemArrays, CalculationWorkSize) {
  const WorkCase cases[] = {
      {"no waves: twice the largest direction count", 0, 0, 0, 0, 0, 16},
      {"regular waves, whatever the second-order data", 1, 1, 1, 2, 30, 2000},
      {"irregular waves without second-order data", 0, 1, 0, 2, 30, 2000},
      {"numeric spectrum: the frequencies do not count", 0, 1, 1, 100, 4, 2000 + 5 * 10},
      {"parametric spectrum: the frequencies count", 0, 1, 1, 3, 12, 2000 + 5 * 12 + 20},
  };
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedRuntime rt_scope;
    Store s;
    KeyData<int32_t> k = s.key();
    k.bodies() = 2;
    k[kIrew] = c.regular;
    k[kIirw] = c.irregular;
    std::vector<int32_t> record(400, 0), status(140, 0), waves(14, 0);
    BodyKeyRecord<int32_t> body(record.data(), 200, 1);
    body[kWindDirs] = 8;
    body[kQuadCurrentDirs] = 5;
    body[kDriftForceDirs] = 10;
    body[kDriftForceFreqs] = 20;
    status[kDriftForceStatus - 1] = c.second_order;
    waves[4] = c.spectrum_code;
    waves[12] = c.spectrum_directions;
    int32_t ierr = 0;
    DMSDYNSTA(s.block.data(), s.ipdms.data(), 0, nullptr, nullptr, k.data(), 200, record.data(),
              70, status.data(), waves.data(), 6, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(k[kForceWorkSize], c.expected_w);
    EXPECT_EQ(s.elements(672), c.expected_w);
    EXPECT_EQ(k[kSecondOrderFlag], c.second_order);
    EXPECT_EQ(s.elements(677), c.second_order ? 36 : 18);
    EXPECT_EQ(s.elements(100), 18 * 2 + kMassModelWords * 4);
    EXPECT_EQ(s.elements(682), 0);
  }
}

// Thrusters and positioning elements raise array 672 above W: 30 per thruster, 15 per element.
TEST(SystemArrays, ThrustersRaiseTheForceWorkArray) {
  testing::ScopedRuntime rt_scope;
  Store s;
  KeyData<int32_t> k = s.key();
  k.bodies() = 2;
  k[kMaxthr] = 4;
  k[kMaxelm] = 10;
  std::vector<int32_t> records(400, 0), status(140, 0), waves(14, 0);
  int32_t ierr = 0;
  DMSDYNSTA(s.block.data(), s.ipdms.data(), 0, nullptr, nullptr, k.data(), 200, records.data(),
            70, status.data(), waves.data(), 6, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(k[kForceWorkSize], 1);
  EXPECT_EQ(s.elements(672), 150);
  EXPECT_EQ(s.elements(677), 18);
  EXPECT_EQ(s.elements(724), 2);
  EXPECT_EQ(s.elements(100), 18 * 2 + kMassModelWords * 4);
  // The body state and its transforms are doubles, the auxiliary-axis flags integers.
  struct Layout {
    int32_t array, per_body, words;
  };
  for (const Layout& a : {Layout{661, 12, 2}, Layout{664, 9, 2}, Layout{665, 18, 2},
                          Layout{666, 6, 2}, Layout{667, 6, 2}, Layout{684, 12, 2},
                          Layout{715, 6, 2}, Layout{721, 12, 2}, Layout{722, 9, 2},
                          Layout{724, 1, 1}}) {
    EXPECT_EQ(s.elements(a.array), 2 * a.per_body) << a.array;
    EXPECT_EQ(DMS_INQUIRE(s.block.data(), a.array, kInquireWordsPerElement), a.words) << a.array;
  }
}

}  // namespace
}  // namespace vork
