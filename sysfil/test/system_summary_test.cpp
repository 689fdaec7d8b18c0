// The tables of the system summary, from small hand-made records: layouts as their formats give
// them, the force-model blocks, the coupling rows of every kind and the element and thruster
// tables.
#include "sysfil/system_summary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

// Two units keep the table text apart from the error trace, so a test can compare the table
// character for character and still look into the trace by itself.
constexpr int32_t kUnit = 30;
constexpr int32_t kTraceUnit = 31;

// A runtime, a working directory and the namespaces of bodies (1) and couplings (10).
class Summary : public ::testing::Test {
 protected:
  // The members rt_ and dir_ are built before this body runs, so the runtime is already there for
  // NS_INIT. The check is an EXPECT because an ASSERT cannot be used in a constructor.
  Summary() {
    int32_t ierr = 0;
    NS_INIT(10, ierr);
    NS_CREATE(1, 8, 2, 0, ierr);
    NS_CREATE(10, 8, 2, 0, ierr);
    EXPECT_EQ(ierr, 0);
  }
  void bodies(std::initializer_list<const char*> names) { add(names, 1); }
  void couplings(std::initializer_list<const char*> names) { add(names, 10); }
  // What `print` writes on kUnit (and the trace unit's text in `trace`).
  std::string printed(const std::function<void()>& print) {
    // Replace lets a test call this more than once: each call starts from fresh files, not from
    // the text of the call before.
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(kUnit, "table.lis", spec);
    fio::open(kTraceUnit, "trace.lis", spec);
    print();
    // Both units are closed before their files are read back, so that the text still held in
    // buffers is on file by then.
    fio::close(kUnit);
    fio::close(kTraceUnit);
    trace = testing::read_file(dir_ / "trace.lis");
    return testing::read_file(dir_ / "table.lis");
  }
  // Holds the trace text of the latest printed() call only; it is empty until the first one.
  std::string trace;

 private:
  // Names go in one by one, and the tests count on that order: the first name belongs to body or
  // coupling 1, the second to 2. The index handed back is not used. The ASSERT leaves only this
  // helper, so the test itself goes on after a failure.
  void add(std::initializer_list<const char*> names, int32_t k) {
    int32_t index = 0, ierr = 0;
    for (const char* n : names) NS_ADD_ID(FCStr(std::string_view(n)), index, k, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // printed() opens its files by bare name and reads them back through dir_, so it relies on dir_
  // being the current directory while the test runs.
  testing::ScopedRuntime rt_;
  testing::TempDir dir_;
};

// ---- Key data, bodies and positions ------------------------------------------------------

TEST_F(Summary, KeyDataBodiesAndPositions) {
  bodies({"BARGE", "BUOY"});
  std::vector<int32_t> ikey(kKeyWords, 0);
  KeyData<int32_t> key(ikey.data());
  key[kNbdy] = 2, key[kNcpl] = 3, key[kNirw] = 4, key[kNrew] = 5, key[kNcusta] = 6;
  // Four digits would fill the narrow field used for the other counts; the expected line shows
  // 1000 in a field of eleven columns instead of four.
  key[kNwista] = 1000;
  const int32_t nikbdy = kFixedBodyWords;
  // One block of nikbdy words per body, back to back. Word w of body ib, both counted from 1, is
  // at (ib - 1) * nikbdy + w - 1, hence the - 1 in the two assignments below.
  std::vector<int32_t> records(2 * nikbdy, 0);
  records[kBodyType - 1] = 1;
  records[nikbdy + kBodyType - 1] = 3;
  // Seven reals per body with the mass first: body 1 has 1500 at index 0 and body 2 has 2.5 at
  // index 7.
  const float masses[14] = {1500.0f, 0, 0, 0, 0, 0, 0, 2.5f};
  // roll, pitch, yaw of the buoy: 0.5 rad, -1 rad, pi
  const float positions[12] = {5, 6, 0, 0, 0, 0, -150, 0.25f, -12.5f, 0.5f, -1.0f, 3.1415927f};
  int32_t ierr = 0;
  // The three tables are printed into one capture, so the comparison also fixes their order and
  // the blank lines between them.
  const std::string p = printed([&] {
    PRINT_KEY_DATA(ikey.data(), kUnit);
    PRTBDY(2, nikbdy, records.data(), masses, kUnit, kTraceUnit, ierr);
    PRINT_INITIAL_POSITIONS(2, positions, kUnit, ierr);
  });
  EXPECT_EQ(ierr, 0);
  // Angles come in as radians and are shown in degrees: 0.5 gives 28.65, -1 gives -57.30 and pi
  // gives 180. A negative number drops the zero before its point, as in -.1500E+03, which keeps it
  // within the same ten columns.
  EXPECT_EQ(p,
            " \n \n"
            "     NUMBER OF BODIES. . . . . . . . . . - NBDY   =   2\n"
            "     NUMBER OF COUPLINGS . . . . . . . . - NCPL   =   3\n"
            "     NUMBER OF IRREGULAR SEA STATES. . . - NIRW   =   4\n"
            "     NUMBER OF REGULAR SEA STATES. . . . - NREW   =   5\n"
            "     NUMBER OF CURRENT STATES. . . . . . - NCUSTA =   6\n"
            "     NUMBER OF WIND STATES . . . . . . . - NWISTA =       1000\n"
            " \n \n"
            "     KEY DATA FOR EACH BODY\n"
            "     ----------------------\n"
            " \n"
            "     BODY IDENTIFIER . . . . . . . . . . - CHBDY  = BARGE   \n"
            "     BODY MASS . . . . . . . . . . . . . - RM     =  1500.      (tonne)\n"
            "     BODY TYPE CODE. . . . . . . . . . . - IBDTYP =   1 - LARGE VOLUME, 6 DOF   \n"
            " \n"
            "     BODY IDENTIFIER . . . . . . . . . . - CHBDY  = BUOY    \n"
            "     BODY MASS . . . . . . . . . . . . . - RM     =  2.500      (tonne)\n"
            "     BODY TYPE CODE. . . . . . . . . . . - IBDTYP =   3 - SMALL VOLUME, 3 DOF   \n"
            " \n \n"
            "     Initial position for all bodies\n"
            "     -------------------------------\n"
            " \n"
            "     BODY        XGLOB      YGLOB      ZGLOB      PHI       THETA       PSI\n"
            "     IDENT.      (m)        (m)        (m)        (deg)     (deg)       (deg)\n"
            "     --------   ---------  ---------  ---------  ---------  ---------  ---------\n"
            "     BARGE      0.5000E+01 0.6000E+01 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00\n"
            "     BUOY       -.1500E+03 0.2500E+00 -.1250E+02 0.2865E+02 -.5730E+02 0.1800E+03\n");
}

// A body identifier that cannot be found ends the body table with the trace of PRTBDY.
TEST_F(Summary, MissingBodyIdentifierEndsTheBodyTable) {
  // Two bodies are asked for but only one name exists, so the lookup for body 2 is the one that
  // fails.
  bodies({"BARGE"});
  std::vector<int32_t> records(2 * kFixedBodyWords, 0);
  const float masses[14] = {};
  int32_t ierr = 0;
  const std::string p = printed(
      [&] { PRTBDY(2, kFixedBodyWords, records.data(), masses, kUnit, kTraceUnit, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(p.find("CHBDY  = BARGE"), std::string::npos);
  // One occurrence means that body 1 was printed in full and that no line was begun for body 2.
  EXPECT_EQ(testing::occurrences(p, "BODY IDENTIFIER"), 1u);
  EXPECT_NE(trace.find("PRTBDY"), std::string::npos) << trace;
  EXPECT_NE(trace.find("2000"), std::string::npos) << trace;
}

// ---- Force models --------------------------------------------------------------------------

// Six bodies make two blocks, the second of one body. The flags that count when positive take
// 2, those that must be 1 do not; the drift damping names its method; the hydrodynamic coupling
// comes from the body-pair table; the external-force row stands only in a block that has one.
TEST_F(Summary, ForceModelsInBlocksOfFive) {
  bodies({"B1", "B2", "B3", "B4", "B5", "SIXTH"});
  constexpr int32_t n = 6, nirbdy = kBodyStatusWords, nikbdy = kFixedBodyWords;
  std::vector<int32_t> status(n * nirbdy, 0), records(n * nikbdy, 0), pairs(n * n, 0);
  // Gives a reference into the status table with body and status word both counted from 1; for
  // body 2 the word w is at nirbdy + w - 1.
  const auto flag = [&](int32_t ib, StatusWord w) -> int32_t& {
    return status[(ib - 1) * nirbdy + w - 1];
  };
  // Added mass must be exactly 1 to count: body 1 gets its YES, while the 2 of body 2 leaves the
  // cell blank. The wave force below shows the other rule, where 2 does give YES.
  flag(1, kAddedMassStatus) = 1;
  flag(2, kAddedMassStatus) = 2;
  flag(1, kWaveForceStatus) = 2;
  flag(1, kDriftDampingStatus) = 1;
  records[kDriftDampingPeriods - 1] = 12;  // body 1: simplified drift damping
  // Status 2 is shown as Newman. Body 1 has status 1 together with a positive period count and is
  // shown as Simpl.
  flag(2, kDriftDampingStatus) = 2;
  pairs[(4 - 1) * n + (3 - 1)] = 1;  // bodies 3 and 4
  pairs[(3 - 1) * n + (4 - 1)] = 1;
  // Body 6 stands alone in the second block, so the external-force row is expected there and must
  // be missing from the first.
  flag(6, kExtForceStatus) = 1;
  flag(5, kCouplingEndStatus) = 1;
  int32_t ierr = 0;
  const std::string p = printed([&] {
    PRINT_FORCE_MODELS(n, nikbdy, pairs.data(), records.data(), nirbdy, status.data(), kUnit,
                       ierr);
  });
  // The labels stand in print order, since the expected text is built by running through them once
  // per block. The external-force row is left out because it is conditional; it is added by hand
  // at the end.
  const std::string labels[] = {
      "ADDED MASS", "RETARDATION FUNCTION", "STIFFNESS MODEL", "LINEAR DAMPING",
      "QUADRATIC DAMPING", "1. ORDER WAVE FORCE", "1. ORDER MOTION", "WIND FORCE",
      "LINEAR CURRENT DRAG", "QUADRATIC CURRENT DRAG", "BODY COMPONENTS", "WAVE DRIFT FORCE",
      "WAVE DRIFT DAMPING", "FULL QUADRATIC WAVE FORCES", "DISTRIBUTED ELEM. FORCE",
      "SMALL BODY HYDRODYNAMICS", "POSITIONING ELEMENTS", "THRUSTERS", "DYNAMIC POSITIONING",
      "COUPLINGS", "HYDRODYNAMIC COUPLING", "SPECIFIED FORCES"};
  // The cells of the first block's rows that are not blank.
  const auto first_block = [](const std::string& label) -> std::string {
    // Each cell is eight characters wide and is parted from the next by one blank.
    const std::string blank(8, ' ');
    const std::string yes = "  YES   ";
    if (label == "ADDED MASS") return yes + " " + blank + " " + blank + " " + blank + " " + blank;
    if (label == "1. ORDER WAVE FORCE")
      return yes + " " + blank + " " + blank + " " + blank + " " + blank;
    // The first literal has nine characters: the eight of the cell and the blank that parts it
    // from the next one.
    if (label == "WAVE DRIFT DAMPING")
      return " Simpl.  " + std::string(" Newman ") + " " + blank + " " + blank + " " + blank;
    if (label == "COUPLINGS") return blank + " " + blank + " " + blank + " " + blank + " " + yes;
    if (label == "HYDRODYNAMIC COUPLING")
      return blank + " " + blank + " " + yes + " " + yes + " " + blank;
    return blank + " " + blank + " " + blank + " " + blank + " " + blank;
  };
  std::string expected = " \n \n     FORCE MODELS READ FOR EACH BODY\n"
                         "     -------------------------------\n \n";
  // Thirty blanks stand over the label column, which the rows fill by padding each label to the
  // same width.
  const std::string pad(30, ' ');
  expected += "     " + pad + "B1       B2       B3       B4       B5      \n";
  expected += "     " + pad + "-------- -------- -------- -------- --------\n";
  for (const std::string& l : labels)
    expected += "     " + l + std::string(30 - l.size(), ' ') + first_block(l) + "\n";
  expected += " \n     " + pad + "SIXTH   \n     " + pad + "--------\n";
  for (const std::string& l : labels)
    expected += "     " + l + std::string(30 - l.size(), ' ') + std::string(8, ' ') + "\n";
  expected += "     EXTERNAL FORCES                 YES   \n";
  EXPECT_EQ(p, expected);
}

// ---- Couplings -----------------------------------------------------------------------------

TEST_F(Summary, CouplingRowsByType) {
  bodies({"BARGE", "TUG"});
  couplings({"HAWSER", "BRANCH1", "FEND1", "TORSION", "ODD"});
  std::vector<int32_t> rec(5 * kCouplingRecordWords, 0);
  std::vector<double> v(60, 0.0);
  // The data start counts from 1, so value n of a coupling is v[first + n - 2]: for a start of 11,
  // value 3 is v[12]. The record is returned so that a caller can fill further words of it.
  const auto coupling = [&](int32_t k, int32_t type, int32_t first, int32_t b1, int32_t b2) {
    CouplingRecord<int32_t> c(rec.data(), k);
    c[kCouplingType] = type;
    c[kCouplingDataStart] = first;
    c[kCouplingEnd1Body] = b1;
    c[kCouplingEnd2Body] = b2;
    return c;
  };
  // A fixed-elongation coupling: its values 4 to 9 are the two ends.
  coupling(1, kFixedElongationCoupling, 1, 1, 2);
  // Gives 1.5, 3 and 4.5 for the end on BARGE and 6, 7.5 and 9 for the end on TUG.
  for (int i = 0; i < 6; ++i) v[3 + i] = 1.5 * (i + 1);
  v[2] = 99.0;  // a parameter before the ends, not printed
  // A branch of a multiple wire to the tug: branch point "BP1" and the body point, values 3-5.
  PACK_TEXT_WORDS("BP1", coupling(2, kMultipleWireCoupling, 11, 1, 2).at(kCouplingBody1), 8);
  v[12] = -10.0, v[13] = 0.0, v[14] = 2.25;
  // A fender: the fender point after the damping exponent, values 4-6.
  coupling(3, kFenderCoupling, 21, 1, 2);
  v[22] = 1.5;  // the exponent, not printed
  // Three digits are kept, so 1234 appears as 0.123E+04. The fender takes a single row, with BARGE
  // in the branch column and TUG in the body column.
  v[23] = 0.5, v[24] = 1234.0, v[25] = -0.001;
  // A moment coupling has no attachment points to show: its two rows carry the body names and
  // leave the coordinates out.
  coupling(4, kMomentCoupling, 31, 1, 2);
  // Type 11 belongs to none of the kinds in the table. Its row shows the error mark in place of a
  // type and ends there, yet ierr is still expected to be 0.
  coupling(5, 11, 41, 1, 2);
  int32_t ierr = 0;
  const std::string p =
      printed([&] { PRTCPL(5, kCouplingRecordWords, rec.data(), v.data(), kUnit, kTraceUnit, ierr); });
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(p,
            " \n \n"
            "     COUPLING SYSTEM\n"
            "     ---------------\n"
            " \n"
            "     COUPLING  COUPLING       BRANCH   CHBDY    XBDY      YBDY      ZBDY\n"
            "     NAME      TYPE           ID.               (m)       (m)       (m)\n"
            "     -------- -------------- -------- -------- --------- --------- ---------\n"
            "     HAWSER   FORCE-ELONG.            BARGE    0.150E+01 0.300E+01 0.450E+01\n"
            "                                      TUG      0.600E+01 0.750E+01 0.900E+01\n"
            "     BRANCH1  MULTIPLE WIRE  BP1      TUG      -.100E+02 0.000E+00 0.225E+01\n"
            "     FEND1    FENDER         BARGE    TUG      0.500E+00 0.123E+04 -.100E-02\n"
            "     TORSION  MOMENT COUPLING         BARGE   \n"
            "                                      TUG     \n"
            "     ODD      *** ERROR     \n");
}

TEST_F(Summary, NoCouplingsNoTable) {
  int32_t ierr = 0;
  // The null arrays are acceptable because the count is 0. The trace goes to kUnit too, so an
  // error trace would also make the text differ from the empty string.
  EXPECT_EQ(printed([&] { PRTCPL(0, kCouplingRecordWords, nullptr, nullptr, kUnit, kUnit, ierr); }),
            "");
}

// ---- Positioning elements and thrusters ----------------------------------------------------

// Two bodies, the first without elements or thrusters; element and thruster records as the
// readers lay them out.
class ElementSummary : public Summary {
 protected:
  static constexpr int32_t kMaxElm = 4, kMaxThr = 3;
  // Behind the fixed words each body record has four lists: integer starts and real starts of the
  // elements, kMaxElm words each, then the same pair for the thrusters, kMaxThr words each. That
  // makes 2 * 4 + 2 * 3 = 14 further words.
  static constexpr int32_t kNikbdy = kFixedBodyWords + 2 * kMaxElm + 2 * kMaxThr;
  ElementSummary() : records(2 * kNikbdy, 0) { bodies({"EMPTY", "VESSEL"}); }
  int32_t& word(int32_t ib, int32_t w) { return records[(ib - 1) * kNikbdy + w - 1]; }
  // An element of body 2: integer words, and reals placed from real word `at` on.
  void element(std::vector<int32_t> k, int32_t at, std::vector<float> r) {
    // No limit is checked: a fifth element would put its integer start into the first word of the
    // real-start list, so a test may add at most kMaxElm.
    const int32_t n = ++word(2, kPositioningElements);
    // The start is taken before the new words are appended, and counts from 1: the second element
    // starts at integer 31 and real 21.
    word(2, kFixedBodyWords + n) = static_cast<int32_t>(kelm.size()) + 1;
    word(2, kFixedBodyWords + kMaxElm + n) = static_cast<int32_t>(relm.size()) + 1;
    k.resize(30, 0);
    kelm.insert(kelm.end(), k.begin(), k.end());
    std::vector<float> reals(20, 0.0f);
    // The reals must end within the 20 of the element: ten of them from word 4 on reach word 13.
    std::copy(r.begin(), r.end(), reals.begin() + (at - 1));
    relm.insert(relm.end(), reals.begin(), reals.end());
  }
  void thruster(int32_t kind, std::vector<float> r) {  // r: reals from word 2 on
    const int32_t n = ++word(2, kThrusterCount);
    // The thruster lists begin after both element lists, whether or not these are filled.
    const int32_t list = kFixedBodyWords + 2 * kMaxElm;
    word(2, list + n) = static_cast<int32_t>(kthr.size()) + 1;
    word(2, list + kMaxThr + n) = static_cast<int32_t>(rthr.size()) + 1;
    std::vector<int32_t> k(9, 0);
    k[0] = kind;
    kthr.insert(kthr.end(), k.begin(), k.end());
    // Real word 1 is left at 0, so that the first value given lands in word 2.
    r.insert(r.begin(), 0.0f);
    r.resize(30, 0.0f);
    rthr.insert(rthr.end(), r.begin(), r.end());
  }
  // The records hold positions and not pointers, so these arrays may grow while elements are
  // added. Take their data() only after the last one.
  std::vector<int32_t> records, kelm, kthr;
  std::vector<float> relm, rthr;
};

TEST_F(ElementSummary, LocationsOfEveryKind) {
  // This element and the docking cone below share type 1 and differ in integer word 6, where 2
  // gives Force-elong. and 4 gives Docking cone.
  element({1, 0, 1, 2, 1, 2}, 9, {1, 2, 3, 4, 5, 6});        // force-elongation
  element({1, 0, 1, 2, 1, 4}, 9, {0.5f, 0, -1, 10, 20, -30});  // docking cone (method 4)
  element({2}, 9, {10, 0, -2, 12, 0, 0});                      // fender
  // a bumper: its segment on the body from word 4, on the earth from word 11
  element({7}, 4, {0, 0, 1, 9, 9, 9, 0, 2, 0, 3});
  int32_t ierr = 0;
  const std::string p = printed([&] {
    PRINT_POSITIONING_LOCATIONS(2, kNikbdy, records.data(), kFixedBodyWords, kMaxElm, kelm.data(),
                                relm.data(), kUnit, ierr);
  });
  // There is no heading for EMPTY, which has no elements. The three nines of the bumper stand in
  // words 7 to 9, between the two printed points, and must not show up.
  EXPECT_EQ(p,
            " \n \n"
            "     Positioning element locations for VESSEL\n"
            "     ------------------------------------------\n"
            " \n"
            "     Elem. Element           XBDY     YBDY     ZBDY      XGLB      YGLB      ZGLB\n"
            "     no.   type               (m)      (m)      (m)       (m)       (m)       (m)\n"
            "     ----- -------------- -------- -------- -------- --------- --------- ---------\n"
            "       1   Force-elong.      1.000    2.000    3.000     4.000     5.000     6.000\n"
            "       2   Docking cone      0.500    0.000   -1.000    10.000    20.000   -30.000\n"
            "       3   Fender           10.000    0.000   -2.000    12.000     0.000     0.000\n"
            "       4   Bumper            0.000    0.000    1.000     2.000     0.000     3.000\n");
}

// A coordinate beyond 99999 switches its row, and only its row, to the E form.
TEST_F(ElementSummary, LargeCoordinateSwitchesTheRowToEForm) {
  // Only 123456 is beyond the limit here; 99999 itself is not, as the second element shows by
  // keeping the fixed form with -99999.
  element({4}, 9, {48, 13, -4, 123456.0f, 99999.0f, -150});
  element({4}, 9, {-48, 13, -4, -99999.0f, 500, -150});
  int32_t ierr = 0;
  const std::string p = printed([&] {
    PRINT_POSITIONING_LOCATIONS(2, kNikbdy, records.data(), kFixedBodyWords, kMaxElm, kelm.data(),
                                relm.data(), kUnit, ierr);
  });
  // In the E form the body coordinates fill their nine columns and run together without a blank.
  // With three digits 99999 rounds to 0.100E+06.
  EXPECT_NE(p.find("\n       1   Catenary line 0.480E+020.130E+02-.400E+01 0.123E+06 0.100E+06-0.150E+03\n"
                   "       2   Catenary line   -48.000   13.000   -4.000-99999.000   500.000  -150.000\n"),
            std::string::npos)
      << p;
}

TEST_F(ElementSummary, ThrusterTable) {
  // The reals are x, y, z, direction in radians and force. The table puts direction, in degrees,
  // and force ahead of the position.
  thruster(1, {10, 0, -5, 1.5707964f, 0});
  thruster(4, {0, 0, 0, 0, 250});
  // Kinds 4 and 5 are both shown as ROTATABLE.
  thruster(5, {-45, 2, -4, -3.1415927f, 12.5f});
  int32_t ierr = 0;
  const std::string p = printed([&] {
    PRINT_THRUSTER_TABLE(2, kNikbdy, records.data(), kFixedBodyWords, kMaxElm, kMaxThr,
                         kthr.data(), rthr.data(), kUnit, ierr);
  });
  EXPECT_EQ(p,
            " \n \n"
            "     INITIAL THRUSTER CONFIGURATION FOR VESSEL\n"
            "     -------------------------------------------\n"
            " \n"
            "     THR.  THRUSTER TYPE  DIRECTION  FORCE      XBDY      YBDY      ZBDY\n"
            "     NO.                  (deg)      (kN)       (m)       (m)       (m)\n"
            "     ----- -------------- ---------- ---------- --------- --------- ---------\n"
            "       1   FIXED          0.900E+02 0.000E+00 0.100E+02 0.000E+00 -.500E+01\n"
            "       2   ROTATABLE      0.000E+00 0.250E+03 0.000E+00 0.000E+00 0.000E+00\n"
            "       3   ROTATABLE      -.180E+03 0.125E+02 -.450E+02 0.200E+01 -.400E+01\n");
}

// Without elements or thrusters in the system neither table is printed.
TEST_F(ElementSummary, NoElementsNoTables) {
  int32_t ierr = 0;
  EXPECT_EQ(printed([&] {
              PRINT_POSITIONING_LOCATIONS(2, kNikbdy, records.data(), kFixedBodyWords, 0, nullptr,
                                          nullptr, kUnit, ierr);
              // kMaxElm is still passed although no element exists, because the place of the
              // thruster lists in the body record depends on it.
              PRINT_THRUSTER_TABLE(2, kNikbdy, records.data(), kFixedBodyWords, kMaxElm, 0,
                                   nullptr, nullptr, kUnit, ierr);
            }),
            "");
}

}  // namespace
}  // namespace vork
