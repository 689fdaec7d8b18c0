// Initialisation of positioning elements: end points of force-elongation elements, anchors of
// given tables and of catenary lines placed at their pretension, elements left as read, the
// progress line and the error lines.
#include "lines/element_initialisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "frame/defaults.h"
#include "frame/system_records.h"
#include "lines/characteristic_table.h"
#include "lines/test/line_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kLpu = 6;
constexpr int32_t kMaxElements = 4;
constexpr int32_t kRecordLength = kFixedBodyWords + 2 * kMaxElements;
constexpr float kDepth = 150;

// A system of bodies and their positioning elements, laid out as the reader leaves them.
struct System {
  std::vector<int32_t> ikbdy, kelm, ikey = std::vector<int32_t>(kKeyWords, 0);
  std::vector<float> relm, posini, profiles = std::vector<float>(20000, 0.0f);
  std::vector<float> constants = std::vector<float>(20, 0.0f);
  std::vector<int32_t> iwork = std::vector<int32_t>(2000, 0);
  std::vector<float> rwork = std::vector<float>(20000, 0.0f);
  int32_t nbdy;

  explicit System(int32_t bodies) : nbdy(bodies) {
    ikbdy.assign(static_cast<size_t>(kRecordLength) * bodies, 0);
    posini.assign(6 * static_cast<size_t>(bodies), 0.0f);
    KeyData<int32_t>(ikey.data())[kMaxelm] = kMaxElements;
    KeyData<int32_t>(ikey.data())[kMaxBuoyPoints] = 2;
    constants[1] = 1.025f;
    constants[3] = kDepth;
  }
  void place(int32_t ib, std::vector<float> position) {
    std::copy(position.begin(), position.end(), body_location(posini.data(), ib));
  }
  // Appends an element to body ib; returns its number within the body.
  int32_t add(int32_t ib, const std::vector<int32_t>& k, const std::vector<float>& r) {
    const BodyKeyRecord<int32_t> rec(ikbdy.data(), kRecordLength, ib);
    const int32_t n = ++rec[kPositioningElements];
    rec.word(kFixedBodyWords + n) = static_cast<int32_t>(kelm.size()) + 1;
    rec.word(kFixedBodyWords + kMaxElements + n) = static_cast<int32_t>(relm.size()) + 1;
    kelm.insert(kelm.end(), k.begin(), k.end());
    relm.insert(relm.end(), r.begin(), r.end());
    return n;
  }
  int32_t* k(int32_t ib, int32_t n) {
    return kelm.data() +
           BodyKeyRecord<int32_t>(ikbdy.data(), kRecordLength, ib).word(kFixedBodyWords + n) - 1;
  }
  float* r(int32_t ib, int32_t n) {
    return relm.data() +
           BodyKeyRecord<int32_t>(ikbdy.data(), kRecordLength, ib)
               .word(kFixedBodyWords + kMaxElements + n) -
           1;
  }
  void initialise(int32_t& ierr) {
    INIELM(nbdy, kRecordLength, kFixedBodyWords + 1, kMaxElements, profiles.data(), ikbdy.data(),
           posini.data(), kelm.data(), relm.data(), ikey.data(), constants.data(), iwork.data(),
           rwork.data(), 6, 0, kLpu, ierr);
  }
};

// A force-elongation element with one curve: distances 0, 10, 20 at forces 0, 100, 200.
void force_elongation(System& s, int32_t ib, int32_t method, float angle, int32_t curves = 1) {
  std::vector<int32_t> k(30, 0);
  k[0] = 1;
  k[3] = 3;
  k[4] = curves;
  k[5] = method;
  std::vector<float> r(30, 0.0f);
  r[3] = 150;    // PRETEN
  r[5] = angle;  // ANG
  r[8] = 1;      // fairlead (1, 0, 0) in body axes
  r[11] = 1, r[12] = 2, r[13] = 3;
  const float curve[] = {0, 10, 20, 0, 0, 100, 200};
  std::copy(std::begin(curve), std::end(curve), r.begin() + 15);
  s.add(ib, k, r);
}

// Type 1: the end point lies at the curve's distance for the pretension, 15, from the fairlead
// (5, 7, 0) of a body at (5, 6) turned by 90 degrees: along the body heading for method 1, along
// the global DIR = 0 for method 2, below the horizontal by ANG; method 3 keeps it as read.
TEST(ElementInitialisation, ForceElongationEndPoints) {
  struct Case {
    int32_t method;
    float angle;
    float x, y, z;
  };
  const float c30 = std::cos(0.5235988f);
  for (const Case& c : {Case{1, 0, 5, 22, 0}, Case{2, 0, 20, 7, 0},
                        Case{2, 0.5235988f, 5 + 15 * c30, 7, -7.5f}, Case{3, 0, 1, 2, 3}}) {
    testing::ScopedRuntime rt;
    System s(1);
    s.place(1, {5, 6, 0, 0, 0, kHalfPi});
    force_elongation(s, 1, c.method, c.angle);
    int32_t ierr = 0;
    s.initialise(ierr);
    ASSERT_EQ(ierr, 0) << rt->captured();
    const float* r = s.r(1, 1);
    EXPECT_NEAR(r[11], c.x, 1e-4) << "method " << c.method;
    EXPECT_NEAR(r[12], c.y, 1e-4) << "method " << c.method;
    EXPECT_NEAR(r[13], c.z, 1e-4) << "method " << c.method;
    EXPECT_EQ(rt->captured(), "");
  }
}

// Type 3 with a given table (distances 10 .. 40 at tensions 100 .. 400): the anchor at the
// table's distance for the pretension 250 (method 1) or at XHOR (method 2) along DIR turned by
// the body yaw, x and y as read for method 3; its z always on the floor at -DEPTH.
TEST(ElementInitialisation, GivenTableAnchorOnTheFloor) {
  struct Case {
    int32_t method;
    float x, y;
  };
  for (const Case& c : {Case{1, 25, 2}, Case{2, 12, 2}, Case{3, 7, 8}}) {
    testing::ScopedRuntime rt;
    System s(1);
    s.place(1, {0, 2, -5, 0, 0, 0.4f});
    std::vector<int32_t> k(33, 0);
    k[0] = 3, k[3] = 4, k[4] = 1, k[5] = c.method;
    std::vector<float> r(14 + 4 + 1 + 4 * 4, 0.0f);
    r[3] = 250;    // PRETEN
    r[4] = -0.4f;  // DIR: with the yaw along global x
    r[6] = 12;     // XHOR
    r[11] = 7, r[12] = 8, r[13] = 9;
    const float table[] = {10, 20, 30, 40, 100, 100, 200, 300, 400};
    std::copy(std::begin(table), std::end(table), r.begin() + 14);
    s.add(1, k, r);
    int32_t ierr = 0;
    s.initialise(ierr);
    ASSERT_EQ(ierr, 0) << rt->captured();
    EXPECT_NEAR(s.r(1, 1)[11], c.x, 1e-4) << "method " << c.method;
    EXPECT_NEAR(s.r(1, 1)[12], c.y, 1e-4) << "method " << c.method;
    EXPECT_EQ(s.r(1, 1)[13], -kDepth);
  }
}

void add_line(System& s, int32_t ib, const testing::LineSpec& spec) {
  testing::LineRecords l(spec);
  s.add(ib, l.k, l.r);
}

// A catenary line (the uniform line on a flat floor of the characteristics' tests, anchor at
// -100) on a body at (3, -4, 0) with yaw 0.3, its fairlead (2, 1, 0) in body axes: placed at its
// pretension 200 the anchor lies along DIR + yaw at the distance the line's table gives for
// that tension, which is the closed form's distance; with method 2 at XHOR. ZGLB stays.
TEST(ElementInitialisation, CatenaryLinePlacedAtItsPretension) {
  for (int32_t method : {1, 2}) {
    testing::ScopedRuntime rt;
    System s(1);
    s.place(1, {3, -4, 0, 0, 0, 0.3f});
    testing::LineSpec spec;
    spec.npth = 12;
    spec.method = method;
    spec.preten = 200;
    spec.dir = 0.5f;
    spec.xhor = 321;
    spec.fairlead[0] = 2, spec.fairlead[1] = 1;
    add_line(s, 1, spec);
    int32_t ierr = 0;
    s.initialise(ierr);
    ASSERT_EQ(ierr, 0) << rt->captured();
    EXPECT_EQ(rt->captured(), " Calculating line characteristics of line   1 of body  1\n");
    const float* r = s.r(1, 1);
    const float px = 3 + 2 * std::cos(0.3f) - std::sin(0.3f);
    const float py = -4 + 2 * std::sin(0.3f) + std::cos(0.3f);
    const float dx = r[11] - px, dy = r[12] - py;
    const float h = std::hypot(dx, dy);
    EXPECT_NEAR(std::atan2(dy, dx), 0.8f, 1e-5);
    EXPECT_EQ(r[13], -100.0f);
    if (method == 2) {
      EXPECT_NEAR(h, 321.0f, 1e-3);
      continue;
    }
    float table_h = 0;
    HDINT(s.k(1, 1), r, 200, 100, table_h, kLpu, ierr);
    EXPECT_NEAR(h, table_h, 1e-3);
    const auto c = testing::grounded_line(200, 100, 1, 400, 1e6);
    EXPECT_NEAR(h, c.distance, 0.5);
  }
}

// Lines that share their characteristic and fairlead height share one table: the first of them
// computes it, the others take a copy, which is word for word the table the line gets alone,
// profiles included; a line whose fairlead lies higher has its own. Every line keeps its
// progress line, in order. Tables of one level and of three (whose computation writes the
// levels over the range it reads them from).
TEST(ElementInitialisation, LinesOfOneCharacteristicShareTheirTable) {
  for (const int32_t levels : {1, 3}) {
    SCOPED_TRACE(std::to_string(levels) + " levels");
    testing::LineSpec spec;
    spec.npth = 12;
    spec.nptv = levels;
    if (levels > 1) spec.vmin = -3, spec.vmax = 3;
    spec.preten = 200;
    spec.profiles = 1;
    const int64_t profile_words = 12 * levels * 4 * (spec.segments[0].elements + 1);
    struct Line {
      int32_t body;
      float dir, x, y, z;
    };
    const std::vector<Line> lines = {
        {1, 0.5f, 2, 1, 0}, {1, 2.0f, -2, 1, 0}, {1, 3.5f, 0, -1, 4}, {2, 0.5f, 2, 1, 0}};
    auto build = [&](const std::vector<Line>& ls, System& sys) {
      int32_t n = 0;
      for (const Line& l : ls) {
        testing::LineSpec one = spec;
        one.dir = l.dir;
        one.fairlead[0] = l.x, one.fairlead[1] = l.y, one.fairlead[2] = l.z;
        testing::LineRecords rec(one);
        rec.view().profile_start() = static_cast<int32_t>(1 + n++ * profile_words);
        sys.add(l.body, rec.k, rec.r);
      }
    };
    testing::ScopedRuntime rt;
    System s(2);
    s.profiles.assign(lines.size() * profile_words, 0.0f);
    s.place(1, {0, 0, 0, 0, 0, 0.3f});
    s.place(2, {500, 0, 0, 0, 0, 0});
    build(lines, s);
    int32_t ierr = 0;
    s.initialise(ierr);
    ASSERT_EQ(ierr, 0) << rt->captured();
    EXPECT_EQ(rt->captured(),
              " Calculating line characteristics of line   1 of body  1\n"
              " Calculating line characteristics of line   2 of body  1\n"
              " Calculating line characteristics of line   3 of body  1\n"
              " Calculating line characteristics of line   1 of body  2\n");
    const testing::LineRecords probe(spec);
    const int64_t first = probe.lay.horizontal_distance(1), last = probe.lay.k0() - 1;
    const int32_t element_of[] = {1, 2, 3, 1};
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      System alone(1);
      alone.profiles.assign(profile_words, 0.0f);
      alone.place(1, std::vector<float>(s.posini.begin() + 6 * (lines[i].body - 1),
                                        s.posini.begin() + 6 * lines[i].body));
      build({Line{1, lines[i].dir, lines[i].x, lines[i].y, lines[i].z}}, alone);
      alone.initialise(ierr);
      ASSERT_EQ(ierr, 0);
      const float* shared = s.r(lines[i].body, element_of[i]);
      const float* own = alone.r(1, 1);
      EXPECT_EQ(
          std::memcmp(shared + first - 1, own + first - 1, (last - first + 1) * sizeof(float)),
          0);
      EXPECT_EQ(std::memcmp(s.profiles.data() + i * profile_words, alone.profiles.data(),
                            profile_words * sizeof(float)),
                0);
      EXPECT_EQ(std::memcmp(shared + 11, own + 11, 3 * sizeof(float)), 0);  // the same anchor
    }
    // The higher fairlead gives other levels, so its table is its own.
    EXPECT_NE(s.r(1, 3)[probe.lay.vertical_distance(1) - 1],
              s.r(1, 1)[probe.lay.vertical_distance(1) - 1]);
  }
}

// Lines placed by their anchor's coordinates (method 3) gather their tables round the distance
// from their fairlead to their anchor: two lines of one characteristic at one distance (mirror
// images across the body's x axis) share one table, word for word the table each gets alone; a
// third, its anchor farther out, has its own.
TEST(ElementInitialisation, LinesPlacedByTheirAnchorsShareTheirTableAtOneDistance) {
  testing::LineSpec spec;
  spec.npth = 12;
  spec.method = 3;
  struct Line {
    float y, anchor_x, anchor_y;
  };
  const std::vector<Line> lines = {{1, 302, 1}, {-1, 302, -1}, {1, 322, 1}};
  auto build = [&](const std::vector<Line>& ls, System& sys) {
    for (const Line& l : ls) {
      testing::LineSpec one = spec;
      one.fairlead[0] = 2, one.fairlead[1] = l.y;
      testing::LineRecords rec(one);
      rec.view().anchor(0) = l.anchor_x;
      rec.view().anchor(1) = l.anchor_y;
      sys.add(1, rec.k, rec.r);
    }
  };
  testing::ScopedRuntime rt;
  run_batch_flags().BatchModeFlag = true;
  System s(1);
  s.place(1, {0, 0, 0, 0, 0, 0});
  build(lines, s);
  int32_t ierr = 0;
  s.initialise(ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  const testing::LineRecords probe(spec);
  const int64_t first = probe.lay.horizontal_distance(1), last = probe.lay.k0() - 1;
  const size_t words = static_cast<size_t>(last - first + 1) * sizeof(float);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    System alone(1);
    alone.place(1, {0, 0, 0, 0, 0, 0});
    build({lines[i]}, alone);
    alone.initialise(ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(std::memcmp(s.r(1, static_cast<int32_t>(i + 1)) + first - 1, alone.r(1, 1) + first - 1,
                          words),
              0);
  }
  // The line at the other distance gathers its points elsewhere: its table is its own.
  EXPECT_NE(std::memcmp(s.r(1, 3) + first - 1, s.r(1, 1) + first - 1, words), 0);
}

// Fenders and bumpers keep their records as read; in batch mode no progress line is written.
TEST(ElementInitialisation, FendersAndBumpersUntouchedAndBatchModeQuiet) {
  testing::ScopedRuntime rt;
  run_batch_flags().BatchModeFlag = true;
  System s(2);
  s.place(2, {10, 0, 0, 0, 0, 1});
  std::vector<int32_t> fender(30, 3), bumper(30, 5);
  fender[0] = 2, bumper[0] = 7;
  std::vector<float> reals(40);
  for (size_t i = 0; i < reals.size(); ++i) reals[i] = 0.5f * static_cast<float>(i);
  s.add(1, fender, reals);
  s.add(2, bumper, reals);
  testing::LineSpec line;
  line.preten = 200;
  add_line(s, 2, line);
  const std::vector<int32_t> k0(s.kelm.begin(), s.kelm.begin() + 60);
  const std::vector<float> r0(s.relm.begin(), s.relm.begin() + 80);
  int32_t ierr = 0;
  s.initialise(ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  EXPECT_EQ(std::vector<int32_t>(s.kelm.begin(), s.kelm.begin() + 60), k0);
  EXPECT_EQ(std::vector<float>(s.relm.begin(), s.relm.begin() + 80), r0);
  EXPECT_EQ(rt->captured(), "");
  EXPECT_GT(s.r(2, 2)[11], 10.0f);  // the line of body 2 was placed
}

const char kElementFailure[] =
    " *** ERROR in initialization of positioning\n"
    "\n"
    " element no. :  2\n"
    "\n"
    " *** ERROR RETURN FROM ROUTINE - INIELM\n";

// The failures of the element routines, each with its own trace and label, then the element
// lines of INIELM; nothing in the element's table is left not finite.
TEST(ElementInitialisation, FailuresNameTheElement) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // in this order in the output
  };
  testing::LineSpec above_max;  // pretension beyond the table
  above_max.preten = 300;
  testing::LineSpec heavy;  // the vertical line already weighs TMAX
  heavy.tmax = 90;
  testing::LineSpec fem;  // a finite-element line shorter than its height
  fem.type = 6;
  fem.segments[0].length = 50;
  fem.segments[0].elements = 5;
  testing::LineSpec no_range;  // the initial fairlead height is the highest level
  no_range.nptv = 3;
  no_range.vmin = -10;
  no_range.vmax = 0;
  no_range.preten = 200;
  const std::vector<std::pair<Case, testing::LineSpec*>> cases = {
      {{"method 6",
        {" *** ERROR RETURN FROM ROUTINE - INIEL1\n"
         " *** AT OR NEAR LABEL  100, IERR =   -1   ***\n",
         kElementFailure, " *** AT OR NEAR LABEL 1000, IERR =   -1   ***\n"}},
       nullptr},
      {{"two curves", {" *** AT OR NEAR LABEL  200,", kElementFailure, "LABEL 1000,"}}, nullptr},
      {{"tension beyond the table",
        {" *** ERROR RETURN FROM ROUTINE - HDINT \n",
         " *** ERROR RETURN FROM ROUTINE - INIEL4\n"
         " *** AT OR NEAR LABEL  500,",
         kElementFailure, " *** AT OR NEAR LABEL 4100,"}},
       &above_max},
      {{"minimum tension",
        {" Estimated minimum tension larger than specified max tension\n",
         " *** ERROR RETURN FROM ROUTINE - CONADM\n",
         " *** ERROR***\n"
         " Not possible to calculate line characteristics\n"
         " for positioning element number  2\n",
         kElementFailure, " *** AT OR NEAR LABEL 4000,"}},
       &heavy},
      {{"finite-element line",
        {"       *** ERROR INPUT PARAMETERS ***\n       TOO SHORT LINE\n",
         " *** ERROR RETURN FROM ROUTINE - CHARL2\n",
         " *** ERROR RETURN FROM ROUTINE - CONADM\n",
         " Not possible to calculate line characteristics\n", kElementFailure,
         " *** AT OR NEAR LABEL 4000,"}},
       &fem},
      {{"no vertical range",
        {" *** Vertical distance, VDIST, out of range\n",
         " *** ERROR RETURN FROM ROUTINE - INIEL4\n", kElementFailure,
         " *** AT OR NEAR LABEL 4100,"}},
       &no_range},
  };
  for (const auto& [c, spec] : cases) {
    testing::ScopedRuntime rt;
    System s(1);
    force_elongation(s, 1, 3, 0);  // element 1, left as read
    if (spec != nullptr) {
      add_line(s, 1, *spec);
    } else {
      force_elongation(s, 1, std::string(c.what) == "method 6" ? 6 : 1, 0,
                       std::string(c.what) == "two curves" ? 2 : 1);
    }
    int32_t ierr = 0;
    s.initialise(ierr);
    EXPECT_EQ(ierr, -1) << c.what;
    const std::string out = rt->captured();
    size_t at = 0;
    for (const std::string& line : c.lines) {
      const size_t found = out.find(line, at);
      ASSERT_NE(found, std::string::npos) << c.what << ": " << line << "\n" << out;
      at = found + line.size();
    }
    for (float v : s.relm) ASSERT_TRUE(std::isfinite(v)) << c.what;
  }
}

}  // namespace
}  // namespace vork
