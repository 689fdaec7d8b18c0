// The whole positioning fixture (test/data/positioning_fixture.dat) read by the whole reading:
// two bodies with every positioning sub-group (force-elongation element, fender, bumper,
// docking cone, a catenary system with its HLA name, two lines of a chain and of a given table,
// a buoy; fixed, rotatable and rudder thrusters; a rudder surface; DP by PID controller on a
// global reference and by Kalman filter on waypoints), two specified forces and external
// forces of the four kinds.
//
// The expected records are written word by word from the record layouts of the readers, with
// the values of the fixture's cards; words that no reader writes are 0 (the work space starts
// cleared). Each system array is compared over the length the first scan counted, so that the
// second scan's records exactly fill what the first scan sized. The set-up of the positioning
// elements after the reading places the force-elongation element's end point (checked in
// closed form) and computes the chain line's anchor and table (the line statics' own words,
// not compared here).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;

std::string fixture() { return testing::read_file(testing::data_path("positioning_fixture.dat")); }

// A run of records of one array, built from the layouts: records are appended in storing
// order, each of its own length, 0 wherever the layout has no value.
template <class T>
class Layout {
 public:
  // Starts a record of `length` words; `at` fills it from word `first` (1-based) on.
  Layout& record(int32_t length) {
    start_ = static_cast<int32_t>(w_.size());
    w_.resize(w_.size() + length, T{});
    compared_.resize(w_.size(), true);
    return *this;
  }
  Layout& at(int32_t first, std::initializer_list<T> values) {
    int32_t k = start_ + first - 1;
    for (T v : values) w_.at(k++) = v;
    return *this;
  }
  // Words first .. last of the record belong to the set-up after the reading.
  Layout& set_up(int32_t first, int32_t last) {
    for (int32_t k = first; k <= last; ++k) compared_.at(start_ + k - 1) = false;
    return *this;
  }
  const std::vector<T>& words() const { return w_; }
  bool compared(int32_t k) const { return compared_[k]; }
  int32_t size() const { return static_cast<int32_t>(w_.size()); }

 private:
  std::vector<T> w_;
  std::vector<bool> compared_;
  int32_t start_ = 0;
};

void expect_array(const ReadRun& run, SystemArray a, const Layout<int32_t>& want,
                  const char* what) {
  ASSERT_EQ(run.elements(a), want.size()) << what;
  const int32_t* got = run.ints(a);
  for (int32_t k = 0; k < want.size(); ++k)
    EXPECT_EQ(got[k], want.words()[k]) << what << " word " << k + 1;
}
void expect_array(const ReadRun& run, SystemArray a, const Layout<float>& want, const char* what) {
  ASSERT_EQ(run.elements(a), want.size()) << what;
  const float* got = run.reals(a);
  for (int32_t k = 0; k < want.size(); ++k) {
    if (!want.compared(k)) continue;
    const float v = want.words()[k];
    EXPECT_NEAR(got[k], v, 2e-6f * (1.0f + std::fabs(v))) << what << " word " << k + 1;
  }
}

// `columns` characters of packed text from word `first` (1-based) of the text array.
std::string text_at(const ReadRun& run, int32_t first, int32_t columns) {
  std::string s(columns, ' ');
  UNPACK_TEXT_WORDS(FStr(s.data(), columns), run.ints(kTextArray) + (first - 1), columns);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
std::string name_in(int32_t ns, int32_t index, int32_t columns) {
  std::string s(columns, ' ');
  int32_t st = 0;
  NS_GET_ID(index, FStr(s.data(), columns), ns, st);
  EXPECT_EQ(st, 0) << "namespace " << ns << " index " << index;
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// ---- The records of the fixture, from the layouts ------------------------------------------

// Element integer records: 30 words for the simple elements and the docking cone; catenary
// lines 4 NSEG + 32 + NB (chain: NSEG 1, NB 1) and 33 + NB (given table).
Layout<int32_t> element_ints() {
  Layout<int32_t> k;
  // Force-elongation: type, IFMOPO 2 (activation, so inactive), NPT, one level, IMETH,
  // INTPOM, 0, EHLA.
  k.record(30).at(1, {1, 2, 0, 2, 1, 1, 2, 0, 1});
  // Fender: type, 0, active, NPT, -, IFRIC, INTPOM, IFIX, EHLA, -2.
  k.record(30).at(1, {2, 0, 1, 3, 0, 1, 1, 1, 0, -2});
  // Bumper: type, -, -, NPCHA, INTPOM, EHLA.
  k.record(30).at(1, {7, 0, 0, 2, 3, 0});
  // Docking cone: type 1, IFMOPO, active, NPT, NAXPTS, method 4, INTPOM, 0, EHLA.
  k.record(30).at(1, {1, 0, 1, 2, 2, 4, 2, 0, 1});
  // Chain line: type 4, IFMOPO, active, NPTH 20, NPTV 1, IMETH 1, winch option 0 (profile
  // switch split off), HLA flag, IBOTCO, NSEG, curve words 0, NB; segment ISEGTY, NEL 40, NEA,
  // IBUOY; NFZ of buoy 1; word 18 free; profile start 1, 40 elements, profile switch 1.
  k.record(37).at(1, {4, 0, 1, 20, 1, 1, 0, 1, 1, 1, 0, 1, 0, 40, 0, 0, 2, 0, 1, 40, 1});
  // Given table: type 3, IFMOPO 1, active, 4 x 1 points, IMETH 3, winch may run, HLA flag;
  // words 9 on stay 0 (no segments, no buoy data, no profile).
  k.record(34).at(1, {3, 1, 1, 4, 1, 3, 1, 1});
  return k;
}

Layout<float> element_reals() {
  Layout<float> r;
  // Force-elongation (3 NPT + 21): FTIME, BTENS, EXP, PRETEN, DIR, ANG, 0, -, local point,
  // global point, VEMIFI; distances 0 2, one level word, forces 0 500, damping 0 10, -, 0 x 4.
  // The global point (4, 5, 6) as read is replaced by the set-up: the pretension 1000 lies
  // beyond the curve's last point (2, 500), so the line is 4 long by extrapolation, along 30
  // degrees turned with the barge's yaw of 90 and 10 degrees upwards, from the fairlead
  // (1, 2, 3) turned to (-2, 1, 3) and moved with the barge to (3, 7, 3).
  const float d = 4, psi = 120 * kRadiansPerDegree, theta = -10 * kRadiansPerDegree;
  r.record(27)
      .at(1, {100, 800, 1.5f, 1000, 30 * kRadiansPerDegree, -10 * kRadiansPerDegree, 0})
      .at(9, {1, 2, 3, 3 + d * std::cos(theta) * std::cos(psi),
              7 + d * std::cos(theta) * std::sin(psi), 3 - d * std::sin(theta), 0.5f, 0, 2, 0, 0,
              500, 0, 10});
  // Fender (3 NPT + 38): EXP, 0; DYFRIC, STFRIC, STIFF; fender point; point in plane; VEMIN;
  // unit normal; no roller; the barge location (5, 6, 0, 0, 0, 90 deg); 0 x 3; plane X axis
  // Y x n = (0, 1, 0), Y axis n x X = (0, 0, 1); half sizes; the decreasing table reversed.
  r.record(47)
      .at(3, {1, 0})
      .at(6, {0.1f, 0.2f, 1000, 10, 0, -2, 12, 0, 0, 0.01f, 1, 0, 0})
      .at(22, {5, 6, 0, 0, 0, 90 * kRadiansPerDegree})
      .at(31, {0, 1, 0, 0, 0, 1, 2, 3})
      .at(39, {0, 1, 2, 300, 100, 0, 9, 5, 0});
  // Bumper (3 NPCHA + 17): EXPD, end points on the body, VEMIN, end points on earth, 0, table.
  r.record(23).at(3, {1.2f, 0, 0, 0, 0, 0, 5, 0.05f, 1, 0, 0, 1, 0, 5, 0, 0, 0.5f, 50, 0, 1, 2});
  // Docking cone (3 P A + 2 A + 19, P = A = 2): FTIME, BTENS, EXP, 0 x 3, AMY, -, local point,
  // end point, VEMIFI; radial distances per station; Z; forces; damping; -; RADMAX; direction
  // (0, 0, -2) normalised; the slope from radius 2 at Z 0 to radius 1 at Z 1.
  r.record(35)
      .at(1, {0, 0, 1.2f, 0, 0, 0, 0.2f})
      .at(9, {0.5f, 0, -1, 10, 20, -30, 0.001f})
      .at(16, {2, 3, 1, 2, 0, 1, 0, 500, 0, 400, 0, 10, 0, 8})
      .at(31, {3, 0, 0, -1, -1});
  // Chain line (A = 20, B = 1, NSEG 1; A + B + 4AB + 9 NSEG + 20 = 130, + 2 NFZ): line data,
  // ZGLB; k0 = 4AB + A + B + 16 = 117: TMAX, THMIN, -, -, SLOPE, the nine segment columns; the
  // buoy's ZBUOY then FBUOY. The anchor position (words 12, 13), the distances from word 15 and
  // the line characteristic table up to k0 - 1 are the set-up's.
  r.record(134)
      .at(1, {0, 0, 0, 373.4f, 45 * kRadiansPerDegree, 0, 0, 0, 48, 13, -4, 0, 0, -150})
      .set_up(12, 13)
      .set_up(15, 116)
      .at(117, {3000, 0, 0, 0, 0, 850, 0, 0.076f, 2.1e8f, 0.52f, 1.13f, 0.87f, 2.4f, 1.15f})
      .at(131, {-5, -10, 100, 200});
  // Given table (3AB + A + B + 14, A = 4, B = 1, + 2 NFZ reserved): line data with the anchor
  // (-600, 500) and winch length 5, whose depth (word 14) the set-up gives; distances;
  // tensions; reserved block; angles.
  r.record(35)
      .at(1, {100, 2000, 0, 0, 0, 0, 0, 5, -48, 13, -4, -600, 500, 0})
      .set_up(14, 14)
      .at(15, {10, 20, 30, 40, -50, 100, 200, 300, 400, 0, 0, 0, 0})
      .at(28, {30 * kRadiansPerDegree, 35 * kRadiansPerDegree, 40 * kRadiansPerDegree, 45 * kRadiansPerDegree});
  return r;
}

// Thrusters, 9 integer words each: type, IFMOTH, active, -, -, 2, NDIR, NSEC, EHLA.
Layout<int32_t> thruster_ints() {
  Layout<int32_t> k;
  k.record(9).at(1, {1, 0, 1, 0, 0, 2, 1, 0, 0});  // fixed
  k.record(9).at(1, {4, 1, 1, 0, 0, 2, 3, 2, 1});  // rotatable, 3 directions, 2 sectors, HLA
  k.record(9).at(1, {6, 0, 1, 0, 0, 2, 0, 2, 0});  // main screw and rudder
  k.record(9).at(1, {3, 0, 1, 0, 0, 2, 1, 0, 0});  // fixed, with turning limits
  return k;
}

Layout<float> thruster_reals() {
  Layout<float> r;
  // Fixed type 1 (27 + 3): no turning limits; FACT in word 28.
  r.record(30)
      .at(1, {0, 10, 0, -5, 90 * kRadiansPerDegree, 0, 1, 5, 0.02f, 0, 0})
      .at(21, {0, 0, -100, 200})
      .at(28, {0.9f});
  // Rotatable (27 + 9 + 4): failure time 100; directions, efficiencies, deviations; sector
  // starts 10, 40 and ends 30, 50 degrees.
  r.record(40)
      .at(1, {100, 0, 0, 0, 0, 0, 1, 5, 0.01f, 1 * kRadiansPerDegree, 10 * kRadiansPerDegree})
      .at(21, {0, 0, 0, 300})
      .at(27, {0, 90 * kRadiansPerDegree, 180 * kRadiansPerDegree, 1, 0.8f, 1, 0, 0, 0, 10 * kRadiansPerDegree, 40 * kRadiansPerDegree, 30 * kRadiansPerDegree,
               50 * kRadiansPerDegree});
  // Main screw and rudder (27 + 4): diameter; sectors -179.9 to -35 and 35 to 179.9 degrees;
  // RUCOEF 0.5 per degree as per radian.
  r.record(31)
      .at(1, {0, -45, 0, -4, 0, 0, 1, 5, 0.01f, 1 * kRadiansPerDegree, 10 * kRadiansPerDegree})
      .at(14, {3})
      .at(21, {0, 0, -200, 500})
      .at(27, {-179.9f * kRadiansPerDegree, 35 * kRadiansPerDegree, -35 * kRadiansPerDegree, 179.9f * kRadiansPerDegree, 0.5f / kRadiansPerDegree});
  // Fixed type 3 (27 + 3): turning limits, thrust characteristics, FACT 1.
  r.record(30)
      .at(1, {0, 40, 0, -4, 90 * kRadiansPerDegree, 0, 1, 4, 0.05f, 2 * kRadiansPerDegree, 5 * kRadiansPerDegree})
      .at(21, {0.5f, 0.2f, -150, 150})
      .at(28, {1});
  return r;
}

// DP records: body 1 PID (22 and 59 words), body 2 Kalman filter with one estimated line of 3
// points and no hawser (24 + 2 and 87 + 4 + 2 x 3).
Layout<int32_t> dp_ints(int32_t global0, int32_t global1, int32_t guid0, int32_t guid1) {
  Layout<int32_t> k;
  k.record(22)
      .at(1, {1, 1, 1, 0, 3, 0, 0, global0, global1, 0, 0, 0, 1, 1, 1, 1, 1})
      .at(21, {2, 0});
  k.record(26)
      .at(1, {2, 2, 0, 4, 1, 1, 1, guid0, guid1, 0, 0, 0, 1, 1, 1, 1, 1})
      .at(21, {1, 0, 1, 3, 88, 0});
  return k;
}

Layout<float> dp_reals() {
  Layout<float> r;
  r.record(59)
      .at(1, {10, 20, 90 * kRadiansPerDegree, 1, 2})
      .at(11, {1000, 5, 100, 200, 300})
      .at(46, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1 / 20.0f, 1 / 4.0f, 1 / 5.0f, 1 / 10.0f, 0.5f});
  // Guidance start time and accelerations; drag, nominal velocity, start period; stiffness row
  // by row; masses; controller matrix (X1, Y1, D1, X2, Y2, D2); filter gains interleaved by
  // column; the estimated line from word 88: anchor, attachment, lengths, tensions.
  r.record(97)
      .at(1, {0, 0, 0, 1, 0, 0, 150})
      .at(34, {0.1f, 0.2f})
      .at(46, {1000, 2000, 3e5f, 0.5f, 60, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 1e4f, 2e4f, 1e7f})
      .at(64, {-1, -3, -5, -2, -4, -6})
      .at(70, {0.01f, 0.11f, 0.21f, 0.02f, 0.12f, 0.22f, 0.03f, 0.13f, 0.23f, 0.04f, 0.14f,
               0.24f})
      .at(88, {-500, 0, -20, 0, 400, 450, 500, 100, 200, 400});
  return r;
}

// Specified forces: 5 + MAXCMP (2) integer words; 6 + 5 NCOMP reals.
Layout<int32_t> spec_force_ints() {
  Layout<int32_t> k;
  k.record(7).at(1, {1, 1, 1, 1, 0, 1});     // surge, one constant component
  k.record(7).at(1, {2, 1, 2, 0, 0, 2, 3});  // body direction, force; harmonic, ramp
  return k;
}
Layout<float> spec_force_reals() {
  Layout<float> r;
  r.record(11).at(7, {0, 100000, 5000});
  // Attack point; direction (3, 4, 0) normalised; TON, TOFF, P1 per component; P2 and P3 of
  // the harmonic one only (phase 90 degrees in radians).
  r.record(16).at(1, {10, 0, -2, 0.6f, 0.8f, 0, 0, 100, 500, 200, 1000, 5, 10, 0, 90 * kRadiansPerDegree});
  return r;
}

// External forces: 10 + NINT + NSTR integer words, 9 + NREA reals. The input strings of every
// kind are entered in namespace 9 in reading order (indices 1 to 4).
Layout<int32_t> ext_force_ints() {
  Layout<int32_t> k;
  k.record(13).at(1, {1, 1, 0, 1, 0, 0, 2, 1, 5, 1, 7, 8, 1});  // library entry 1
  k.record(11).at(1, {2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2});
  k.record(10).at(1, {3, 0, 5});  // kinds 3 and 4: global axes, EHLA kept as given
  k.record(12).at(1, {4, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4});
  return k;
}
Layout<float> ext_force_reals() {
  Layout<float> r;
  r.record(10).at(1, {1, 2, 3, 10, 20, 30, 40, 50, 60, 2.5f});
  r.record(9).at(1, {1, 0, 0, 0, 0, -10});
  r.record(9);
  r.record(9);
  return r;
}

TEST(PositioningFixture, BothScansReadEveryGroup) {
  // At print switch 4 the first scan names every group it meets. The reading, the checks and
  // the set-up after it end without an error or a warning.
  const ReadRun run(fixture(), 4);
  EXPECT_EQ(run.ierr(), 0) << run.print();
  EXPECT_EQ(run.count("*** ERROR"), 0) << run.print();
  EXPECT_TRUE(run.printed("!    WITH   0 WARNINGS AND   0 ERRORS "));
  const std::string& p = run.print();
  const size_t end_of_first = p.find("FIRST SCAN OF SYSTEM DESCRIPTION FILE FINISHED");
  ASSERT_NE(end_of_first, std::string::npos) << p;
  const std::string first = p.substr(0, end_of_first), second = p.substr(end_of_first);
  const auto count = testing::occurrences;
  // Each group: as the first scan names it, the banner of the second scan, how many.
  const struct {
    const char* identifier;
    const char* banner;
    size_t n;
  } groups[] = {
      {"<< BODY - DATA - SPEC >>", "== BODY DATA SPECIFICATION ==", 2},
      {"<< BODY - LOCA - DATA >>", "== BODY LOCATION DATA ==", 2},
      {"<< POSI - SYST - DATA >>", "== POSITIONING SYSTEM DATA ==", 2},
      {"<< FIXE - FORC - ELON >>", "== POSITIONING ELEMENT - FORCE ELONGATION CHAR. ==", 1},
      {"<< BERT - FEND - DATA >>", "===== POSITIONING ELEMENT - BERTHING FENDER ======", 1},
      {"<< BUMP - DATA -      >>", "==      POSITIONING ELEMENT - BUMPER         ==", 1},
      {"<< DOCK - CONE - POSI >>", "== DOCKING CONE - FORCE ELONGATION CHAR. ==", 1},
      {"<< CATE - SYST - DATA >>", "== CATENARY MOORING LINE SYSTEM ==", 1},
      {"<< LINE - DATA -      >>", "-- MOORING LINE DATA --", 2},
      {"<< LINE - CHAR - DATA >>", "-- MOORING LINE CHARACTERISTICS DATA --", 2},
      {"<< BUOY - DATA -      >>", "-- MOORING LINE BUOY DATA --", 1},
      {"<< THRU - DATA -      >>", "== THRUSTER DATA ==", 4},
      {"<< LIFT - AND  - DRAG >>", "== LIFT AND DRAG FORCE ==", 1},
      {"<< DYNA - POSI - SYST >>", "== DYNAMIC POSITIONING SYSTEM ==", 2},
      {"<< PID  - CONT - DATA >>", "== PID CONTROLLER DATA ==", 1},
      {"<< KALM - FILT - DATA >>", "== KALMAN FILTER DATA ==", 1},
      {"<< SPEC - FORC -      >>", "== SPECIFIED FORCE ==", 2},
      {"<< EXTE - FORC -      >>", "== EXTERNAL FORCE ==", 4},
  };
  for (const auto& g : groups) {
    EXPECT_EQ(count(first, g.identifier), g.n) << g.identifier;
    EXPECT_EQ(count(second, g.banner), g.n) << g.banner;
  }
  EXPECT_EQ(count(first, "<< END  -      -      >> HAS BEEN FOUND"), 1);
  EXPECT_EQ(count(second, "CATENARY HLA NAME - CHPHLA:\n     Mooring export\n"), 1);
}

// The key data: the first scan's counts, from the record sizes of the layouts.
TEST(PositioningFixture, KeyDataCounts) {
  const ReadRun run(fixture());
  const auto key = run.key();
  const struct {
    KeyWord w;
    int32_t v;
  } words[] = {
      {kMaxelm, 6},                     // barge: 4 elements and 2 lines
      {kNikelm, 4 * 30 + 37 + 34},      // 191
      {kNirelm, 27 + 47 + 23 + 35 + 134 + 35},  // 301
      {kNikdyn, 22 + 26},
      {kNirdyn, 59 + 97},
      {kMaxthr, 2},
      {kNikthr, 4 * 9},
      {kNirthr, 30 + 40 + 31 + 30},
      {kMaxspf, 2},
      {kMaxcmp, 2},
      {kNikspf, 2 * 7},
      {kNirspf, 11 + 16},
      {kNnspf, 2},
      {kMaxxfo, 2},
      {kNikxfo, 13 + 11 + 10 + 12},
      {kNirxfo, 10 + 9 + 9 + 9},
      {kNixsto, 5},
      {kExtForceGroupCount, 4},
      {kUserLibraryCount, 1},           // the kind-1 force's library
      {kNiwork, 8 * 1 + 2 * 1},         // 8 NSEG, + 2 per buoy
      {kRealWorkSize, 14 * 40 + 6 * 1 + 20 + 1 + 0 + 14 + 2 * 1 * 2},
      {kMaxBuoyCount, 1},
      {kMaxBuoyPoints, 2},
      {kPositioningLinesC, 4},          // one name line per thruster
      {kPositioningLinesD, 5},          // and per element group
      {kMaxPositioningP9, 5},
      {kPositioningWorkSize, 20 * 1 * (4 * 40 + 4)},  // the chain's profile: 3280
      {kMaxProfileElements, 40},
      {kWaypointCount, 2},              // the tug's waypoints
      {kThrusterTypeCount, 4},
      {kLiftingSurfaceWords, 10},
      {kLiftingSurfaceNameLength, 32},
      {kLiftingSurfaceCount, 1},
      {kLiftingSurfaceRealSize, 32 + 4 * 3},
      {kForceWorkHalfBound, 3},
      {kDpControllerFlag, 1},
  };
  for (const auto& x : words) EXPECT_EQ(key[x.w], x.v) << "IKEY word " << x.w;
}

TEST(PositioningFixture, BodyRecordsAndSections) {
  const ReadRun run(fixture());
  const auto key = run.key();
  const auto b1 = run.body(1), b2 = run.body(2);
  const struct {
    BodyWord w;
    int32_t barge, tug;
  } words[] = {
      {kPositioningElements, 6, 0}, {kPositioningIntStart, 1, 23}, {kPositioningRealStart, 1, 60},
      {kSpecForceCount, 2, 0},      {kExtForceCount, 2, 2},        {kThrusterCount, 2, 2},
      {kPositioningP9, 5, 0},       {kPositioningP10, 2, 0},       {kThrusterSum, 2, 2},
      {kLiftingSurfacesOfBody, 1, 0}, {kLiftingSurfaceStart, 1, 0},
  };
  for (const auto& x : words) {
    EXPECT_EQ(b1[x.w], x.barge) << "barge word " << x.w;
    EXPECT_EQ(b2[x.w], x.tug) << "tug word " << x.w;
  }
  const auto section = [](const BodyKeyRecord<const int32_t>& b, int32_t first, int32_t n) {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < n; ++k) v.push_back(b.word(first + k));
    return v;
  };
  using V = std::vector<int32_t>;
  // A and B: element starts in arrays 41 and 42, records in reading order.
  EXPECT_EQ(section(b1, key.section_a_start(), 6), (V{1, 31, 61, 91, 121, 158}));
  EXPECT_EQ(section(b1, key.section_b_start(), 6), (V{1, 28, 75, 98, 133, 267}));
  EXPECT_EQ(section(b2, key.section_a_start(), 6), V(6, 0));
  // C and D: thruster starts in arrays 49 and 50, running on from body to body.
  EXPECT_EQ(section(b1, key.section_c_start(), 2), (V{1, 10}));
  EXPECT_EQ(section(b1, key.section_d_start(), 2), (V{1, 31}));
  EXPECT_EQ(section(b2, key.section_c_start(), 2), (V{19, 28}));
  EXPECT_EQ(section(b2, key.section_d_start(), 2), (V{71, 102}));
  // E and F: specified forces.
  EXPECT_EQ(section(b1, key.spec_force_base() + 1, 4), (V{1, 8, 1, 12}));
  // H, I and J: external forces and their storage.
  EXPECT_EQ(section(b1, key.ext_force_base() + 1, 6), (V{1, 14, 1, 11, 1, 6}));
  EXPECT_EQ(section(b2, key.ext_force_base() + 1, 6), (V{25, 35, 20, 29, 6, 6}));

  // The element force index: each body's block of 7 reals per element in array 152, and its
  // counts of couplings, positioning elements, thrusters, general-line ends, specified and
  // external forces.
  Layout<int32_t> index;
  index.record(kElementForceIndexWords).at(1, {1, 0, 6, 2, 0, 2, 2});
  index.record(kElementForceIndexWords).at(1, {1 + 7 * 12, 0, 0, 2, 0, 0, 2});
  expect_array(run, kElementForceIndexArray, index, "array 151");
  EXPECT_EQ(run.elements(kElementForceArray), 7 * (12 + 4));

  const struct {
    StatusWord w;
    int32_t barge, tug;
  } states[] = {{kPositioningStatus, 1, 0}, {kThrusterStatus, 1, 1}, {kDpStatus, 1, 1},
                {kSpecForceStatus, 1, 0},   {kExtForceStatus, 1, 1}};
  for (const auto& s : states) {
    EXPECT_EQ(run.status(1)[s.w], s.barge) << "barge status " << s.w;
    EXPECT_EQ(run.status(2)[s.w], s.tug) << "tug status " << s.w;
  }
}

TEST(PositioningFixture, RecordsWordByWord) {
  const ReadRun run(fixture());
  expect_array(run, kKelm, element_ints(), "KELM");
  expect_array(run, kRelm, element_reals(), "RELM");
  expect_array(run, kKthr, thruster_ints(), "KTHR");
  expect_array(run, kRthr, thruster_reals(), "RTHR");
  std::vector<int32_t> global(2), guidance(2);
  PACK_TEXT_WORDS(FCStr("GLOBAL  "), global.data(), 8);
  PACK_TEXT_WORDS(FCStr("GUIDANCE"), guidance.data(), 8);
  expect_array(run, kKdyn, dp_ints(global[0], global[1], guidance[0], guidance[1]), "KDYN");
  expect_array(run, kRdyn, dp_reals(), "RDYN");
  expect_array(run, kKspf, spec_force_ints(), "KSPF");
  expect_array(run, kRspf, spec_force_reals(), "RSPF");
  expect_array(run, kKxfo, ext_force_ints(), "KXFO");
  expect_array(run, kRxfo, ext_force_reals(), "RXFO");

  // The guidance records (9 words per body; the barge has none) and the tug's two waypoints.
  Layout<int32_t> guidance_records;
  guidance_records.record(9);
  guidance_records.record(9).at(1, {1, 2, 2, 1, 1, 1, 0, 0, 0});
  expect_array(run, kPositioningBodyArray, guidance_records, "array 160");
  Layout<float> waypoints;
  waypoints.record(10).at(1, {0, 0, 0, 1.5f, 45 * kRadiansPerDegree, 50});
  waypoints.record(10).at(1, {100, 0, 0, 2, 90 * kRadiansPerDegree, 60});
  expect_array(run, kWaypointArray, waypoints, "array 161");

  // The system's thruster types in reading order.
  Layout<int32_t> types;
  types.record(4).at(1, {1, 4, 6, 3});
  expect_array(run, kThrusterTypeArray, types, "array 159");

  // The rudder: real start, identifier index, the line of its thruster card (112 of the
  // fixture, for the messages of the check of its thruster), HLA name index, ISYM,
  // interpolation, no associated thruster, HLA import, 3 rows; its reals with the axes from Z
  // (0, 0, 1) and the XZ-plane vector (1, 0, 0).
  const int32_t* klsu = run.ints(kLiftingSurfaceArray);
  ASSERT_EQ(run.elements(kLiftingSurfaceArray), 10);
  EXPECT_EQ(std::vector<int32_t>(klsu, klsu + 10),
            (std::vector<int32_t>{1, 1, 112, 0, 0, 1, 0, 1, klsu[8], 3}));
  EXPECT_EQ(name_in(23, klsu[1], 32), "Rudder1");
  EXPECT_EQ(name_in(19, klsu[8], 32), "RudderHla");
  Layout<float> rudder;
  rudder.record(44)
      .at(1, {4, 2, 0.5f, -40, 0, -3, 5 * kRadiansPerDegree, 5 * kRadiansPerDegree, 1 * kRadiansPerDegree, 30 * kRadiansPerDegree, 1, 0, 0, 0, 1, 0,
              0, 0, 1, 1, 1, 0.2f, 0.5f})
      .at(33, {0, 90 * kRadiansPerDegree, 180 * kRadiansPerDegree, 0.1f, 1.0f, 0.1f, 0, 0.4f, 0, 0, 0.3f, 0});
  expect_array(run, kLiftingSurfaceReals, rudder, "RLSU");

  // The external-library table: entry 1 is 1, the kind-1 force's 4 current points follow.
  const int32_t* library = run.ints(kLibraryStartArray);
  EXPECT_EQ(library[0], 1);
  EXPECT_EQ(library[1], 1 + 4);
  // The input strings, each with an index of its own.
  const char* strings[] = {"String input", "file string", "Same", "Same"};
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(name_in(9, i, 120), strings[i - 1]);
}

// The names the readers packed: thruster and element-group HLA names after the coupling texts,
// the specified force's HLA name and the external forces' names after the body blocks, and the
// description lines in the body blocks.
TEST(PositioningFixture, Texts) {
  const ReadRun run(fixture());
  const auto key = run.key();
  const int32_t p = key.positioning_text_start();
  const char* lines[] = {"",      "Thruster export", "", "",  // one per thruster
                         "Hawser export", "", "", "Cone export", "Mooring export"};
  for (int32_t k = 0; k < 9; ++k)
    EXPECT_EQ(text_at(run, p + kTextLineWords * k, 120), lines[k]) << "positioning line " << k;
  EXPECT_EQ(text_at(run, key.spec_force_text_start(2 + 2), 120), "Spec force export");
  const char* names[] = {"libuser.so", "forces.dat", "HlaForce", "HlaIn"};
  for (int32_t n = 1; n <= 4; ++n)
    EXPECT_EQ(text_at(run, key.spec_force_text_start(2 * 2 + 4 + n), 120), names[n - 1]);
  EXPECT_EQ(text_at(run, key.body_text_start(1) + kPositioningText - 1, 60),
            "Positioning of the barge");
  EXPECT_EQ(text_at(run, key.body_text_start(2) + kPositioningText - 1 + kShortLineWords, 60),
            "Thrusters and DP only");
}

// The echo of the whole file at print switches 1 and 2. A print that differs is left beside
// the temporary files as "<golden>.actual" for comparison.
TEST(PositioningFixture, EchoMatchesTheGoldens) {
  for (int32_t level : {1, 2}) {
    SCOPED_TRACE(level);
    const ReadRun run(fixture(), level);
    const std::string golden = "positioning_fixture_echo_" + std::to_string(level) + ".lis";
    const bool same = run.print() == testing::read_file(testing::data_path(golden));
    EXPECT_TRUE(same) << "print left in "
                      << (std::filesystem::temp_directory_path() / (golden + ".actual"));
    if (!same)
      std::ofstream(std::filesystem::temp_directory_path() / (golden + ".actual"),
                    std::ios::binary)
          << run.print();
  }
}

}  // namespace
}  // namespace vork
