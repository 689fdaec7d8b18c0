// The catenary mooring system of a body: its lines, line characteristics and buoys, read in both
// scans by the system reader and through a whole reading. Expected record words are worked out
// from the record layout by hand (A = NPTH, B = NPTV, NSEG segments, NB buoys).
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/packing.h"
#include "frame/system_records.h"
#include "frame/test/print_test_support.h"
#include "sysfil/body_readers.h"
#include "sysfil/catenary_system.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::ReadRun;
using testing::system_group;
constexpr int32_t kEntries = 16;

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// ---- Card builders ------------------------------------------------------------------------

// A line: card 1 `ILINE LICHAR` and `rest` (IMETH IWIRUN ICPRO), the fairlead, a direction of 10
// degrees with a pretension of 500, no failure.
std::string line_data(int iline, int lichar, const std::string& rest = "1 0 0") {
  return "LINE DATA\n" + std::to_string(iline) + " " + std::to_string(lichar) + " " + rest +
         "\n10 2 -5\n10 500 0\n0 0 0\n";
}
// A one-segment shooting-method characteristic: `head` after LICHAR, then the segment card.
std::string chain(int lichar, const std::string& head = "2 10 3 -20 40",
                  const std::string& segment = "1 0 20 0 300 0.5") {
  return "LINE CHAR DATA\n" + std::to_string(lichar) + " " + head +
         "\n1 0 0 -100 1000\n" + segment + "\n1 0.1 2e11 1 0.5 0.87 1.2 0.1\n";
}
// A directly given 4 x 1 table.
std::string direct_table(int lichar) {
  return "LINE CHAR DATA\n" + std::to_string(lichar) +
         " 1 4 1\n10\n20\n30\n40\n-50\n1 1 100 30\n1 2 200 35\n1 3 300 40\n1 4 400 45\n";
}
std::string buoy(int n, const std::string& points) {
  const int count = static_cast<int>(std::count(points.begin(), points.end(), '\n'));
  return "BUOY DATA\n" + std::to_string(n) + " " + std::to_string(count) + "\n" + points;
}

// The system of the main fixture: an HLA name, two lines of one two-segment characteristic
// (10 x 3 points; the second segment with a 3-point tension-strain curve and buoy 1) and one
// buoy of two points. Line 1: tension and direction, winch 1, no profiles; line 2: anchor
// coordinates, profiles saved, failure enabled.
const std::string kMooring =
    "HLA EXPO\n"
    "Mooring export\n"
    "LINE DATA\n1 1 1 1 0\n10 0 -5\n90 500 2\n0 0 0\n"
    "LINE DATA\n2 1 3 0 1\n-10 0 -5\n300 40 0\n1 100 2000\n"
    "LINE CHAR DATA\n"
    "1 2 10 3 -20 40\n"
    "2 1 0 -100 1000 10\n"
    "1 0 20 0 300 0.5 0 -1\n"
    "2 1 10 1 200 0.3 3 2\n"
    "1 0.1 2e11 1 0.5 0.87 1.2 0.1\n"
    "2 0.08 0 1 0.3 0.86 1.1 0.2\n"
    "0 0\n100 0.01\n300 0.02\n"
    "BUOY DATA\n1 2\n-5 100\n-10 200\n";

// ---- Running a system in both scans -------------------------------------------------------

struct Scan {
  int32_t ierr = 0, nlines = 0, nbuoys = 0;
  CatenaryWork work;
  std::string end;    // the card the scan ended on
  std::string print;
};

struct SystemRun {
  std::vector<int32_t> characteristics = std::vector<int32_t>(kEntries, -5);
  std::vector<int32_t> int_sizes = std::vector<int32_t>(kEntries, -5);
  std::vector<int32_t> real_sizes = std::vector<int32_t>(kEntries, -5);
  std::vector<int32_t> int_starts = std::vector<int32_t>(kEntries, 0);
  std::vector<int32_t> real_starts = std::vector<int32_t>(kEntries, 0);
  std::vector<int32_t> kelm;
  std::vector<float> relm;
  std::vector<int32_t> slot = std::vector<int32_t>(30, 0);
  Scan scan[2];

  CatenaryLineRecord<const int32_t> line(int32_t n) const {
    return CatenaryLineRecord<const int32_t>(kelm.data() + (int_starts[n - 1] - 1),
                                             relm.data() + (real_starts[n - 1] - 1),
                                             scan[1].nbuoys);
  }
  bool printed(const std::string& text) const {
    return scan[1].print.find(text) != std::string::npos;
  }
};

// Reads "CATE SYST DATA" with `groups`, then a thruster group, in the first scan and then in the
// second, with the per-line tables kept between them and element areas as large as the first
// scan counted. `already_read`: the group's catenary-read flag is set for the second scan.
SystemRun run_system(const std::string& groups, int32_t ibdtyp = 1, int32_t print_level = 1,
                     bool already_read = false, int32_t profile_words = 0) {
  const std::string cards = "CATE SYST DATA\n" + groups + "THRU DATA\n1\n";
  SystemRun r;
  for (int32_t pass = 1; pass <= 2; ++pass) {
    CardFile file(cards);
    ScratchCursor cursor;
    cursor.capacity = pass == 1 ? kEntries : std::max(r.scan[0].nlines, 1);
    CatenaryLineTables tables{r.characteristics.data(), r.int_sizes.data(), r.real_sizes.data(),
                              cursor};
    CatenaryAreas areas;
    const int32_t n1 = r.scan[0].nlines;
    if (pass == 2) {
      r.kelm.assign(std::max(std::accumulate(r.int_sizes.begin(), r.int_sizes.begin() + n1, 0), 1), 0);
      r.relm.assign(std::max(std::accumulate(r.real_sizes.begin(), r.real_sizes.begin() + n1, 0), 1), 0.0f);
      areas = CatenaryAreas{r.kelm.data(), r.relm.data(), static_cast<int64_t>(r.kelm.size()),
                            static_cast<int64_t>(r.relm.size())};
      tables.int_starts = r.int_starts.data();
      tables.real_starts = r.real_starts.data();
      tables.start_capacity = kEntries;
    }
    int32_t flag = pass == 2 && already_read ? 1 : 0;
    Scan& s = r.scan[pass - 1];
    s.work.profile_words = profile_words;
    RECAT(ibdtyp, areas, s.nlines, s.nbuoys, flag, tables, r.slot.data(), pass, s.work,
          print_level, 1, 6, testing::kPrintUnit, s.ierr);
    s.end = trimmed(CardFile::current_card(20));
    s.print = file.print();
    if (pass == 2 && !already_read) {
      EXPECT_EQ(flag, 1);
    }
  }
  EXPECT_EQ(r.scan[0].end, r.scan[1].end) << "both scans end on the same card\n" << r.scan[1].print;
  return r;
}

// ---- The main fixture ---------------------------------------------------------------------

TEST(CatenarySystem, StoresLinesCharacteristicAndBuoy) {
  const SystemRun r = run_system(kMooring);
  EXPECT_EQ(r.scan[0].ierr, 0);
  EXPECT_EQ(r.scan[1].ierr, 0) << r.scan[1].print;
  EXPECT_EQ(r.scan[1].end, "THRU DATA");
  EXPECT_EQ(r.scan[0].nlines, 2);
  EXPECT_EQ(r.scan[1].nlines, 2);
  EXPECT_EQ(r.scan[1].nbuoys, 1);

  // A = 10, B = 3, NSEG = 2, curve words 2 x 3, NB = 1, NFZ = 2:
  // integer 4 NSEG + 32 + NB = 41; real A + B + 4AB + 9 NSEG + 6 + 20 = 177, + 2 NFZ = 181.
  EXPECT_EQ(r.int_sizes[0], 41);
  EXPECT_EQ(r.int_sizes[1], 41);
  EXPECT_EQ(r.real_sizes[0], 181);
  EXPECT_EQ(r.real_sizes[1], 181);
  EXPECT_EQ(r.characteristics[0], 1);
  EXPECT_EQ(r.characteristics[1], 1);
  // Work of the line statics: 8 NSEG + 2 NB; 14 x 30 elements + 6 NSEG + A + B + 6 + 14.
  EXPECT_EQ(r.scan[0].work.int_work, 18);
  EXPECT_EQ(r.scan[0].work.real_work, 465);
  EXPECT_EQ(r.scan[0].work.max_nfz, 2);
  // Profiles: provisional (30 + 1) AB per line; then AB (4 x 30 + 4) for the line with profiles.
  EXPECT_EQ(r.scan[0].work.profile_words, 2 * 31 * 30);
  EXPECT_EQ(r.scan[1].work.profile_words, 30 * 124);
  EXPECT_EQ(r.scan[1].work.profile_elements, 30);
  EXPECT_EQ(r.int_starts[0], 1);
  EXPECT_EQ(r.int_starts[1], 42);
  EXPECT_EQ(r.real_starts[0], 1);
  EXPECT_EQ(r.real_starts[1], 182);

  for (int32_t n = 1; n <= 2; ++n) {
    const auto l = r.line(n);
    SCOPED_TRACE("line " + std::to_string(n));
    const int32_t head[] = {4, n == 2 ? 1 : 0, 1, 10, 3, n == 1 ? 1 : 3, n == 1 ? 1 : 0, 1, 1, 2, 6, 1};
    for (int32_t w = 1; w <= 12; ++w) {
      EXPECT_EQ(l.word(w), head[w - 1]) << "word " << w;
    }
    const int32_t segments[] = {0, 1, 20, 10, 0, 3, 0, 1};  // ISEGTY, NEL, NEA, IBUOY by segment
    for (int32_t w = 13; w <= 20; ++w) EXPECT_EQ(l.word(w), segments[w - 13]) << "word " << w;
    EXPECT_EQ(l.word(21), 2);                      // NFZ of buoy 1
    EXPECT_EQ(l.word(23), n == 2 ? 1 : 0);         // profile start
    EXPECT_EQ(l.word(24), n == 2 ? 30 : 0);        // elements of the line
    EXPECT_EQ(l.word(25), n == 2 ? 1 : 0);         // profile switch
    EXPECT_EQ(l.profile_switch(), n == 2 ? 1 : 0);
    EXPECT_EQ(l.buoy_points(1), 2);

    EXPECT_FLOAT_EQ(l.real(14), -100.0f);          // ZGLB
    EXPECT_FLOAT_EQ(l.real(25), -20.0f);           // VMIN at 15 + A
    EXPECT_FLOAT_EQ(l.real(26), 40.0f);            // VMAX at 16 + A
    // k0 = 4AB + A + B + 16 = 149: TMAX, THMIN, SLOPE at k0 + 4.
    EXPECT_FLOAT_EQ(l.real(149), 1000.0f);
    EXPECT_FLOAT_EQ(l.real(150), 10.0f);
    EXPECT_FLOAT_EQ(l.real(153), 0.0f);
    // Segment columns from k0 + 5, two values each.
    const float columns[] = {300, 200, 0.5f, 0.3f, 0.1f, 0.08f, 2e11f, 0, 1, 1,
                             0.5f, 0.3f, 0.87f, 0.86f, 1.2f, 1.1f, 0.1f, 0.2f};
    for (int32_t w = 154; w <= 171; ++w) EXPECT_FLOAT_EQ(l.real(w), columns[w - 154]) << "word " << w;
    // The curve of segment 2 from k0 + 5 + 9 NSEG = 172: tensions, then strains.
    const float curve[] = {0, 100, 300, 0, 0.01f, 0.02f};
    for (int32_t w = 172; w <= 177; ++w) EXPECT_FLOAT_EQ(l.real(w), curve[w - 172]) << "word " << w;
    // The buoy after the characteristic (S = 177): depths, then forces.
    const float buoy_words[] = {-5, -10, 100, 200};
    for (int32_t w = 178; w <= 181; ++w) EXPECT_FLOAT_EQ(l.real(w), buoy_words[w - 178]) << "word " << w;
    EXPECT_FLOAT_EQ(l.buoy_depth(1, 2), -10.0f);
    EXPECT_FLOAT_EQ(l.buoy_force(1, 1), 100.0f);
    EXPECT_FLOAT_EQ(l.curve_strain(2, 3), 0.02f);
    EXPECT_FLOAT_EQ(l.segment_value(kSegmentDiameter, 2), 0.08f);
  }
  const auto l1 = r.line(1), l2 = r.line(2);
  EXPECT_FLOAT_EQ(l1[kLineDirection], 90 * kRadiansPerDegree);
  EXPECT_NEAR(l1[kLineDirection], 1.5707963f, 1e-6f);
  EXPECT_FLOAT_EQ(l1[kLinePretension], 500.0f);
  EXPECT_FLOAT_EQ(l1[kLineWinchLength], 2.0f);
  EXPECT_FLOAT_EQ(l1.real(kLineFairlead), 10.0f);
  EXPECT_FLOAT_EQ(l1.real(kLineFairlead + 2), -5.0f);
  EXPECT_FLOAT_EQ(l2[kLineDirection], 0.0f);
  EXPECT_FLOAT_EQ(l2[kLinePretension], 0.0f);
  EXPECT_FLOAT_EQ(l2.real(kLineAnchor), 300.0f);
  EXPECT_FLOAT_EQ(l2.real(kLineAnchor + 1), 40.0f);
  EXPECT_FLOAT_EQ(l2[kLineFailureTime], 100.0f);
  EXPECT_FLOAT_EQ(l2[kLineBreakingStrength], 2000.0f);

  char name[14];
  UNPACK_TEXT_WORDS(FStr(name, 14), r.slot.data(), 4);
  EXPECT_EQ(std::string(name, 14), "Mooring export");
}

// ---- Edge cases, one small system each ------------------------------------------------------

struct EdgeCase {
  const char* what;
  std::string groups;
  int32_t ierr1, ierr2;  // error counts of the two scans
  std::vector<std::string> messages;
  std::string end = "THRU DATA";
  int32_t ibdtyp = 1;
};

TEST(CatenarySystem, EdgeCasesCountTheirErrorsAndEndBothScansOnOneCard) {
  const EdgeCase cases[] = {
      {"lines 1, 2, 4: the third is out of order and has no characteristic",
       line_data(1, 1) + line_data(2, 1) + line_data(4, 1) + chain(1), 0, -2,
       {"     *** ERROR,LINES MUST BE GIVEN IN INCREASING ORDER",
        " *** ERROR *** Line char.  0 does not exist"}},
      {"lines, lines, characteristic: accepted", line_data(1, 1) + line_data(2, 1) + chain(1), 0,
       0, {}},
      {"buoy before the characteristics", line_data(1, 1) + buoy(1, "-5 10\n") + chain(1), -1,
       -1,
       {" *** ERROR, CATERNARY MOORING LINE SYSTEM DATA",
        "            MUST BE GIVEN IN CORRECT ORDER :", "            FIRST LINE DATA",
        "            THEN LINE CHARACTERISTICS DATA", "            AT LAST BUOY DATA"},
       "LINE CHAR DATA"},
      {"a line names characteristic 3 of 2",
       line_data(1, 1) + line_data(2, 2) + line_data(3, 3) + chain(1) + chain(2), 0, -1,
       {" *** ERROR *** Line char.  3 does not exist"}},
      {"characteristic 2 given first", line_data(1, 2) + chain(2), 0, -2,
       {"     *** ERROR, Line characterictics   1 is missing",
        " *** ERROR *** Line char.  2 does not exist"}},
      {"a characteristic no line names", line_data(1, 1) + chain(1) + chain(2), 0, -1,
       {"     *** ERROR, Line characteristics not referred by any line",
        "LINE CHARACTERISTICS NUMBER . . . . - LICHAR =   2 *** ERROR"}},
      {"NPTH 3", line_data(1, 1) + chain(1, "2 3 3 -20 40"), 0, -1,
       {"     *** ERROR, NPTH must be larger than 3",
        "NUM. POINTS, HORIZONTAL DIRECTION . - NPTH   =   3 *** ERROR"}},
      {"NPTV 10", line_data(1, 1) + chain(1, "2 10 10 -20 40"), 0, -1,
       {"*** ERROR, Max. value of NPTV is 9"}},
      {"NEA 1", line_data(1, 1) + chain(1, "2 10 3 -20 40", "1 0 20 0 300 0.5 1 2"), 0, -1,
       {"*** ERROR, Number of points \"Non-lin. elong\", NEA, must be 0 or >1"}},
      {"NEA 3 with ITYNEA 0",
       line_data(1, 1) + chain(1, "2 10 3 -20 40", "1 0 20 0 300 0.5 3 0"), 0, -1,
       {"*** ERROR, ITYNEA MUST be 1 or 2"}},
      {"NEA 3 on a finite-element characteristic",
       line_data(1, 1) + chain(1, "4 10 3 -20 40", "1 0 20 0 300 0.5 3 2"), 0, -1,
       {"     *** ERROR, LINPTY=4 (FEM-model). Non-lin. elongation not yet included",
        "           NEA must be = 0"}},
      {"line dynamics on a body of type 1", line_data(1, 1) + chain(1, "3 10 3 -20 40"), 0, -1,
       {"     *** ERROR, LINPTY=3 only allowed for body type 2"}},
      {"ZBUOY -5, -10, -10",
       line_data(1, 1) + chain(1, "2 10 3 -20 40", "1 0 20 1 300 0.5") +
           buoy(1, "-5 10\n-10 20\n-10 30\n"),
       0, -1, {"     *** ERROR, ZBUOY MUST BE GIVEN INDECREASING ORDER"}},
      {"a segment uses buoy 2 of 1",
       line_data(1, 1) + chain(1, "2 10 3 -20 40", "1 0 20 2 300 0.5") + buoy(1, "-5 10\n"), 0,
       -1,
       {" *** ERROR *** Line   1 segment  1 uses buoy  2",
        "     Only data for  1 buoy(s) have been given"}},
      {"a buoy on a line-dynamics line",
       line_data(1, 1) + chain(1, "3 10 3 -20 40", "1 0 20 1 300 0.5") + buoy(1, "-5 10\n"), 0,
       -1,
       {" *** ERROR *** Line   1 has been specified as:",
        "     Catenary line with line dynamics. (LINPTY=3)",
        "     No BUOYS are allowed for this LINE.",
        "     Segment  1 for this line uses buoy number  1"},
       "THRU DATA", 2},
      {"buoys out of order", line_data(1, 1) + chain(1) + buoy(2, "-5 10\n"), 0, -1,
       {"     *** ERROR, BUOYS MUST BE DEFINED IN INCREASING ORDER",
        "BUOY NUMBER . . . . . . . . . . . . - IBUOY  =   2 *** ERROR"}},
      {"first curve point (0, 0.001)",
       line_data(1, 1) + "LINE CHAR DATA\n1 2 10 3 -20 40\n1 0 0 -100 1000\n"
                         "1 0 20 0 300 0.5 2 2\n1 0.1 0 1 0.5 0.87 1.2 0.1\n0 0.001\n10 0.01\n",
       0, -1, {"*** ERROR, First point in Tension-Strain curve must be (0. , 0.)"}},
      {"TMAX 0 and IBOTCO 2",
       line_data(1, 1) + "LINE CHAR DATA\n1 2 10 3 -20 40\n1 2 0 -100 0\n"
                         "1 0 20 0 300 0.5\n1 0.1 2e11 1 0.5 0.87 1.2 0.1\n",
       0, -2,
       {" *** ERROR in line characteristics number :   1",
        "    Bottom tangent option parameter must be 0 or 1", "    IBOTCO =      2",
        "    Maximum tension must be nonzero and positive", "    TMAX = 0.0000E+00"}},
      {"a characteristic too large for any record",
       line_data(1, 1) + chain(1, "2 200000000 9 -20 40"), 0, -1,
       {"     *** ERROR, LINE   1 HAS NO ROOM FOR ITS LINE CHARACTERISTICS"}},
      {"a system without lines", chain(1), 0, -2,
       {"     *** ERROR, Line characteristics not referred by any line",
        " *** ERROR, NO LINE DATA GIVEN FOR THE CATENARY SYSTEM"}},
      {"a direct table row out of order",
       line_data(1, 1) + "LINE CHAR DATA\n1 1 4 1\n10\n20\n30\n40\n-50\n1 1 100 30\n1 3 200 35\n",
       0, -1,
       {" *** ERROR, Line characteristics not given for increasing",
        "           horisontal distance", "     IDISTV    IDISTH     STATEN        ANG",
        "        1         3      0.2000E+03    0.3500E+02"}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SystemRun r = run_system(c.groups, c.ibdtyp);
    EXPECT_EQ(r.scan[0].ierr, c.ierr1) << r.scan[0].print;
    EXPECT_EQ(r.scan[1].ierr, c.ierr2) << r.scan[1].print;
    EXPECT_EQ(r.scan[1].end, c.end);
    for (const std::string& m : c.messages) EXPECT_TRUE(r.printed(m)) << m << "\n" << r.scan[1].print;
  }
}

TEST(CatenarySystem, VerticalRangeAndTableSizes) {
  // VMAX absent: the one value is the height of the range around the fairlead.
  const SystemRun absent = run_system(line_data(1, 1) + chain(1, "2 20 5 60"));
  EXPECT_EQ(absent.scan[1].ierr, 0) << absent.scan[1].print;
  EXPECT_FLOAT_EQ(absent.line(1).real(15 + 20), -30.0f);
  EXPECT_FLOAT_EQ(absent.line(1).real(16 + 20), 30.0f);
  // NPTV 1: word 15 + A is 0 and the range is neither checked nor echoed.
  const SystemRun single = run_system(line_data(1, 1) + chain(1, "2 10 1 5 -4"), 1, 2);
  EXPECT_EQ(single.scan[1].ierr, 0) << single.scan[1].print;
  EXPECT_FLOAT_EQ(single.line(1).real(15 + 10), 0.0f);
  EXPECT_FALSE(single.printed("VMIN"));
  // A positive VMIN is refused and stored as 0.
  const SystemRun positive = run_system(line_data(1, 1) + chain(1, "2 10 3 5 40"));
  EXPECT_EQ(positive.scan[1].ierr, -1);
  EXPECT_TRUE(positive.printed("     *** ERROR, VMIN must be zero or negative"));
  EXPECT_FLOAT_EQ(positive.line(1).real(25), 0.0f);
}

// Lines 1 and 3 share characteristic 1, line 2 has characteristic 2: line 1 is filled when the
// characteristic is read, line 3 receives a copy.
TEST(CatenarySystem, LinesSharingACharacteristicReceiveCopies) {
  const SystemRun r = run_system(line_data(1, 1) + line_data(2, 2) + line_data(3, 1) +
                                 chain(1, "2 10 3 -20 40", "1 0 20 0 300 0.5") +
                                 chain(2, "4 8 2 -5 5", "1 1 7 0 150 0.2"));
  ASSERT_EQ(r.scan[1].ierr, 0) << r.scan[1].print;
  // Sizes: 10 x 3 with one segment: 36 and 10 + 3 + 120 + 9 + 20 = 162; 8 x 2: 36 and 103.
  EXPECT_EQ(r.int_sizes[0], 36);
  EXPECT_EQ(r.real_sizes[0], 162);
  EXPECT_EQ(r.int_sizes[1], 36);
  EXPECT_EQ(r.real_sizes[1], 8 + 2 + 64 + 9 + 20);
  EXPECT_EQ(r.int_starts[2], 73);
  EXPECT_EQ(r.real_starts[2], 162 + 103 + 1);
  const auto l1 = r.line(1), l2 = r.line(2), l3 = r.line(3);
  EXPECT_EQ(l1[kLineType], kCatenaryLine);
  EXPECT_EQ(l2[kLineType], kFiniteElementLine);
  EXPECT_EQ(l3[kLineType], kCatenaryLine);
  EXPECT_EQ(l2[kLineHorizontalPoints], 8);
  EXPECT_EQ(l2.segment_elements(1), 7);
  EXPECT_EQ(l2.segment_type(1), 1);
  for (int32_t w = 9; w <= 16; ++w) EXPECT_EQ(l3.word(w), l1.word(w)) << "word " << w;
  for (int32_t w = 14; w <= 162; ++w) EXPECT_EQ(l3.real(w), l1.real(w)) << "real " << w;
  // The line data stay each line's own.
  EXPECT_EQ(l3.word(kLineMethod), 1);
  EXPECT_FLOAT_EQ(l3[kLinePretension], 500.0f);
  // k0 = 4 x 16 + 8 + 2 + 16 = 90: TMAX of characteristic 2, its segment length at k0 + 5.
  EXPECT_FLOAT_EQ(l2.real(90), 1000.0f);
  EXPECT_FLOAT_EQ(l2.real(95), 150.0f);
  EXPECT_FLOAT_EQ(l2.segment_value(kSegmentLength, 1), 150.0f);
}

// A directly given table: distances and the static tension and angle at every point; a buoy of
// the system reserves its words in the line but stores nothing there.
TEST(CatenarySystem, DirectTableReservesBuoyWords) {
  const SystemRun r = run_system(line_data(1, 1) + line_data(2, 2) + direct_table(1) +
                                 chain(2, "2 10 3 -20 40", "1 0 20 1 300 0.5") +
                                 buoy(1, "-5 10\n-8 20\n"));
  ASSERT_EQ(r.scan[1].ierr, 0) << r.scan[1].print;
  // 4 x 1: integer 33 + NB; real 3AB + A + B + 14 = 31, + 2 NFZ.
  EXPECT_EQ(r.int_sizes[0], 34);
  EXPECT_EQ(r.real_sizes[0], 35);
  const auto l = r.line(1);
  EXPECT_EQ(l[kLineType], kSpecifiedCharacteristics);
  EXPECT_EQ(l[kLineSegments], 0);
  EXPECT_EQ(l[kLineBuoyCount], 0);
  EXPECT_EQ(l.word(17), 0);  // profile switch at 16 + NB
  const float reals[] = {10, 20, 30, 40, -50, 100, 200, 300, 400};
  for (int32_t w = 15; w <= 23; ++w) EXPECT_FLOAT_EQ(l.real(w), reals[w - 15]) << "real " << w;
  for (int32_t h = 1; h <= 4; ++h)
    EXPECT_NEAR(l.line_angle(1, h), (25 + 5 * h) * 3.1415927f / 180, 1e-6f);
  for (int32_t w = 32; w <= 35; ++w) EXPECT_EQ(l.real(w), 0.0f) << "real " << w;
  // The chain line carries the buoy after its characteristic.
  EXPECT_EQ(r.line(2)[kLineBuoyCount], 1);
  EXPECT_FLOAT_EQ(r.line(2).buoy_depth(1, 2), -8.0f);
  EXPECT_FLOAT_EQ(r.line(2).buoy_force(1, 2), 20.0f);
}

// Points of ZBUOY -5, -10, -10: the third fails, the first two stay stored.
TEST(CatenarySystem, BuoyPointsBeforeAnOrderErrorStay) {
  const SystemRun r = run_system(line_data(1, 1) +
                                 chain(1, "2 10 3 -20 40", "1 0 20 1 300 0.5") +
                                 buoy(1, "-5 10\n-10 20\n-10 30\n"));
  const auto l = r.line(1);
  EXPECT_EQ(l.buoy_points(1), 3);
  EXPECT_FLOAT_EQ(l.buoy_depth(1, 1), -5.0f);
  EXPECT_FLOAT_EQ(l.buoy_depth(1, 2), -10.0f);
  EXPECT_FLOAT_EQ(l.buoy_force(1, 2), 20.0f);
  EXPECT_FLOAT_EQ(l.buoy_depth(1, 3), 0.0f);
}

// Profiles of a shooting-method line with A = 10, B = 3 and 20 elements take 10 x 3 x 84 words;
// a second such line starts 2520 words later. The count continues the system's.
TEST(CatenarySystem, LineProfilesAreCountedFromTheSystemsWords) {
  const SystemRun r = run_system(line_data(1, 1, "1 0 1") + line_data(2, 1, "1 1 1") + chain(1),
                                 1, 1, false, 100);
  ASSERT_EQ(r.scan[1].ierr, 0) << r.scan[1].print;
  EXPECT_EQ(r.line(1).profile_start(), 101);
  EXPECT_EQ(r.line(2).profile_start(), 101 + 2520);
  EXPECT_EQ(r.line(2).profile_elements(), 20);
  EXPECT_EQ(r.scan[1].work.profile_words, 100 + 2 * 2520);
  EXPECT_EQ(r.scan[1].work.profile_elements, 20);
  EXPECT_EQ(r.line(1)[kLineWinchOption], 0);
  EXPECT_EQ(r.line(2)[kLineWinchOption], 1);
  EXPECT_EQ(r.line(2).profile_switch(), 1);
}

// Every line of types 4 to 6 records the system's buoy count in word 12, a line with line
// dynamics too, which may not hang a buoy but holds the buoy words all the same: the profile
// words after them are found through the count of the record itself.
TEST(CatenarySystem, LineDynamicsRecordsTheBuoyCount) {
  const SystemRun r = run_system(line_data(1, 1, "1 0 1") + line_data(2, 2) +
                                     chain(1, "3 10 3 -20 40") + chain(2, "2 10 3 -20 40") +
                                     buoy(1, "-5 10\n-8 20\n"),
                                 2, 1, false, 100);
  ASSERT_EQ(r.scan[1].ierr, 0) << r.scan[1].print;
  const auto dynamic = r.line(1);
  EXPECT_EQ(dynamic[kLineType], kCatenaryLineDynamics);
  EXPECT_EQ(dynamic[kLineBuoyCount], 1);
  const CatenaryLineRecord<const int32_t> own(dynamic.ints(), dynamic.reals(),
                                              dynamic[kLineBuoyCount]);
  EXPECT_EQ(own.profile_start(), 101);
  EXPECT_EQ(own.profile_elements(), 20);
  EXPECT_EQ(own.profile_switch(), 1);
  EXPECT_EQ(r.line(2)[kLineBuoyCount], 1);
}

// A stress-strain curve for DIA 0.1 and EMFACT 1 is stored with its stresses from the second
// point on times the cross-section pi x 0.01 / 4; a first point of (0, 1e-9) is accepted.
TEST(CatenarySystem, StressStrainCurveBecomesTensionStrain) {
  const SystemRun r =
      run_system(line_data(1, 1) + "LINE CHAR DATA\n1 2 10 3 -20 40\n1 0 0 -100 1000\n"
                                   "1 0 20 0 300 0.5 3 1\n1 0.1 0 1 0.5 0.87 1.2 0.1\n"
                                   "0 1e-9\n1e6 0.01\n3e6 0.02\n");
  ASSERT_EQ(r.scan[1].ierr, 0) << r.scan[1].print;
  const auto l = r.line(1);
  const float area = 3.1415927f * 0.01f / 4.0f;
  EXPECT_NEAR(area, 0.0078540f, 1e-7f);
  EXPECT_FLOAT_EQ(l.curve_tension(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(l.curve_tension(1, 2), 1e6f * area);
  EXPECT_FLOAT_EQ(l.curve_tension(1, 3), 3e6f * area);
  EXPECT_FLOAT_EQ(l.curve_strain(1, 1), 1e-9f);
  EXPECT_FLOAT_EQ(l.curve_strain(1, 3), 0.02f);
  EXPECT_EQ(l[kLineCurveWords], 6);
}

// A second catenary system of one positioning group is counted by the first scan and refused by
// the second, which passes over its cards.
TEST(CatenarySystem, SecondSystemOfAGroupIsRefused) {
  const SystemRun r = run_system(line_data(1, 1) + chain(1), 1, 1, true);
  EXPECT_EQ(r.scan[0].ierr, 0);
  EXPECT_EQ(r.scan[0].nlines, 1);
  EXPECT_EQ(r.scan[1].ierr, -1);
  EXPECT_EQ(r.scan[1].nlines, 0);
  EXPECT_TRUE(r.printed(" *** ERROR, Catenary system data has already been read for this body"));
}

// ---- One line's data ----------------------------------------------------------------------

struct LineCase {
  const char* what;
  std::string cards;
  int32_t ierr;
  std::vector<int32_t> ints;  // words 1 to 7 (-99: not checked)
  std::vector<float> reals;   // words 1 to 13
};

TEST(MooringLineData, StoresTheLineEvenWithFaultyItems) {
  const float kRight = 1.5707963f;
  const LineCase cases[] = {
      {"profile switch 5 is 1, with winch 1: word 7 = 11", "1 1 1 1 5\n1 2 3\n90 500 7\n0 0 0\n",
       0, {-99, 0, 1, -99, -99, 1, 11}, {0, 0, -99, 500, kRight, -99, 0, 7, 1, 2, 3, 0, 0}},
      {"pretension 0 counts one error and is stored", "1 1 1 0 0\n0 0 0\n45 0 0\n0 0 0\n", -1,
       {-99, 0, 1, -99, -99, 1, 0}, {0, 0, -99, 0, 45 * kRadiansPerDegree, -99, 0, 0, 0, 0, 0, 0, 0}},
      {"anchor coordinates: no direction", "1 1 3 0 -2\n4 5 6\n300 -40 2\n1 60 900\n", 0,
       {-99, 1, 1, -99, -99, 3, 0}, {60, 900, -99, 0, 0, -99, 0, 2, 4, 5, 6, 300, -40}},
      {"distance to the anchor", "1 1 2 0 0\n0 0 0\n-90 250 0\n0 0 0\n", 0,
       {-99, 0, 1, -99, -99, 2, 0}, {0, 0, -99, 0, -kRight, -99, 250, 0, 0, 0, 0, 0, 0}},
      {"method 4 and winch 2 and failure 3", "1 1 4 2 0\n0 0 0\n3 1 1\n", -3,
       {-99, 3, 1, -99, -99, 4, 2}, {1, 1, -99, 0, 0, -99, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    CardFile file("LINE DATA\n" + c.cards + "LINE CHAR DATA\n");
    std::vector<int32_t> kelm(8, -99);
    std::vector<float> relm(14, -99.0f);
    int32_t characteristics[2] = {0, 0}, ierr = 0;
    READ_MOORING_LINE_DATA(kelm.data(), relm.data(), 1, characteristics, 2, 1,
                           testing::kPrintUnit, ierr);
    EXPECT_EQ(trimmed(CardFile::current_card(20)), "LINE CHAR DATA");
    EXPECT_EQ(ierr, c.ierr) << file.print();
    for (size_t k = 0; k < c.ints.size(); ++k) {
      if (c.ints[k] != -99) {
        EXPECT_EQ(kelm[k], c.ints[k]) << "word " << k + 1;
      }
    }
    for (size_t k = 0; k < c.reals.size(); ++k) {
      if (c.reals[k] != -99) {
        EXPECT_NEAR(relm[k], c.reals[k], 1e-6f) << "real " << k + 1;
      }
    }
  }
}

// ---- The echo --------------------------------------------------------------------------------

TEST(CatenarySystem, EchoAtPrintSwitchTwo) {
  const SystemRun r = run_system(
      "HLA EXPO\nCat export\n"
      "LINE DATA\n1 1 1 0 0\n10 2 -5\n90 500 2\n1 100 2000\n"
      "LINE DATA\n2 2 2 1 1\n-10 2 -5\n-45 250 1\n0 50 3000\n" +
          direct_table(1) +
          "LINE CHAR DATA\n2 2 10 3 -20 40\n1 1 5 -100 1000 10\n1 0 20 1 300 0.5 2 2\n"
          "1 0.1 2e11 1 0.5 0.87 1.2 0.1\n0 0\n100 0.01\n" +
          buoy(1, "-5 100\n-10 200\n"),
      1, 2);
  ASSERT_EQ(r.scan[1].ierr, 0) << r.scan[1].print;
  EXPECT_EQ(r.scan[1].print, testing::read_file(testing::data_path("catenary_echo.lis")));
}

// ---- Through the whole reading --------------------------------------------------------------

const std::string kHawser =
    "FIXE FORC ELON\n"
    "2 1 1.5 1000 30 -10 2 0.5 1\n"
    "Hawser export\n"
    "1 2 3 4 5 6\n"
    "0 0 0\n"
    "2 500 10\n"
    "2 100 800\n";

std::string moored(const std::string& positioning, const std::string& body_type = "1") {
  return system_group() +
         body_group("BARGE", body_type,
                    testing::kLocation + "POSI SYST DATA\nMooring\nOf the barge\n" + positioning) +
         "END\n";
}

// No error of the reading itself: the first error message, if any, is the one of the element
// set-up after the reading, which the line statics give.
bool reading_clean(const ReadRun& run) {
  const std::string& p = run.print();
  const size_t first = p.find("*** ERROR");
  return first == std::string::npos ||
         p.compare(first, 29, "*** ERROR, NOT YET AVAILABLE ") == 0;
}

TEST(CatenarySystem, WholeReadingFoldsTheSystemIntoTheKeyData) {
  const ReadRun run(moored(kHawser + "CATE SYST DATA\n" + kMooring));
  ASSERT_TRUE(reading_clean(run)) << run.print();
  const auto key = run.key();
  EXPECT_EQ(key[kMaxelm], 3);
  EXPECT_EQ(key[kNikelm], 30 + 2 * 41);
  EXPECT_EQ(key[kNirelm], 27 + 2 * 181);
  EXPECT_EQ(key[kNiwork], 18);
  EXPECT_EQ(key[kMaxBuoyCount], 1);
  EXPECT_EQ(key[kMaxBuoyPoints], 2);
  EXPECT_EQ(key[kRealWorkSize], 465 + 2 * 1 * 2);
  EXPECT_EQ(key[kPositioningWorkSize], 30 * 124);
  EXPECT_EQ(key[kMaxPositioningP9], 2);
  EXPECT_EQ(key[kPositioningLinesD], 2);
  EXPECT_EQ(run.elements(kPositioningWorkArray), 30 * 124);

  const auto b = run.body(1);
  EXPECT_EQ(b[kPositioningElements], 3);
  EXPECT_EQ(b[kPositioningP9], 2);
  EXPECT_EQ(b[kPositioningP10], 2);
  const int32_t a = key.section_a_start(), s = key.section_b_start();
  EXPECT_EQ(b.word(a + 1), 31);
  EXPECT_EQ(b.word(a + 2), 31 + 41);
  EXPECT_EQ(b.word(s + 1), 28);
  EXPECT_EQ(b.word(s + 2), 28 + 181);
  const CatenaryLineRecord<const int32_t> l2(run.ints(kKelm) + 71, run.reals(kRelm) + 208, 1);
  EXPECT_EQ(l2[kLineType], kCatenaryLine);
  EXPECT_EQ(l2[kLineHlaFlag], 1);
  EXPECT_EQ(l2.profile_start(), 1);
  EXPECT_FLOAT_EQ(l2.buoy_force(1, 2), 200.0f);

  char name[14];
  UNPACK_TEXT_WORDS(FStr(name, 14),
                    run.ints(kTextArray) + (key.positioning_text_start() - 1) + 30, 4);
  EXPECT_EQ(std::string(name, 14), "Mooring export");
}

TEST(CatenarySystem, WholeReadingRefusesASecondSystemAndLineDynamicsOnType1) {
  const std::string system = "CATE SYST DATA\n" + line_data(1, 1) + chain(1);
  const ReadRun twice(moored(system + system));
  EXPECT_TRUE(twice.printed(" *** ERROR, Catenary system data has already been read for this body"))
      << twice.print();
  EXPECT_LT(twice.ierr(), 0);
  EXPECT_EQ(twice.status(1)[kPositioningStatus], -1);

  const std::string dynamic = "CATE SYST DATA\n" + line_data(1, 1) + chain(1, "3 10 3 -20 40");
  const ReadRun type1(moored(dynamic));
  EXPECT_TRUE(type1.printed("*** ERROR, LINPTY=3 only allowed for body type 2")) << type1.print();
  EXPECT_LT(type1.ierr(), 0);
}

// The banners of the readers: rules as long as the title, for titles of any length.
TEST(CatenarySystem, BannerRulesMatchTheirTitles) {
  for (const std::size_t n : {1, 23, 256, 300}) {
    std::string title(n, 'T');
    title[n - 1] = '-';
    testing::ScopedRuntime rt;
    testing::PrintFile pf;
    sysfil::write_dashed_banner(pf.unit(), title);
    sysfil::write_banner(pf.unit(), 1, title, 2);
    const std::string dashes = "     " + std::string(n, '-') + "\n";
    const std::string equals = "     " + std::string(n, '=') + "\n";
    const std::string line = "     " + title + "\n";
    EXPECT_EQ(pf.contents(), " \n \n" + dashes + line + dashes + " \n" + equals + equals + line +
                                 equals + equals)
        << n;
  }
}

}  // namespace
}  // namespace vork
