// The multi-segment catenary solver and its shots: status paths of the tension iteration, stiff
// segments (moment balance, the iteration-limit warning), the segment march and the sea-floor
// contact, against statics that hold independently of the solver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lines/catenary.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// A line model of segments numbered from end 1, one cross-section per segment.
struct Model {
  struct Seg {
    int32_t type;
    int32_t nel;
    float length, weight, buoyancy, ea;
  };
  explicit Model(std::vector<Seg> segs) {
    int32_t el = 0;
    for (std::size_t s = 0; s < segs.size(); ++s) {
      const Seg& g = segs[s];
      segtab.insert(segtab.end(), {g.type, el + 1, el + g.nel, int32_t(s + 1), 0});
      el += g.nel;
      crstab.insert(crstab.end(), {g.weight, g.buoyancy, 0.0f, 0.0f});
      crsptr.insert(crsptr.end(), {int32_t(eatab.size() + 1), 1});
      eatab.push_back(g.ea);
      slgth.push_back(g.length);
      linseg.push_back(int32_t(s + 1));
      smslin += g.length;
    }
    nnel = el;
    cor.assign(3 * (nnel + 1), NAN);
    ten.assign(nnel + 1, NAN);
    ang.assign(nnel + 1, NAN);
  }
  MultiSegmentLine line() {
    MultiSegmentLine l;
    l.segtab = segtab.data();
    l.crstab = crstab.data();
    l.nnel = nnel;
    l.nseg = l.ncrs = l.nmlseg = int32_t(slgth.size());
    l.crsptr = crsptr.data();
    l.eatab = eatab.data();
    l.slgth = slgth.data();
    l.buoynp = &nobuoy;
    l.buoytb = &nobuoytb;
    l.linseg = linseg.data();
    l.vcur = &vcur;
    l.zcur = &zcur;
    l.ncur = ncur;
    l.smslin = smslin;
    l.nodcor = cor.data();
    l.nodten = ten.data();
    l.nodang = ang.data();
    return l;
  }
  // The start node of a march from end 2: at (x, z) with tension t and direction a.
  void start_at_end2(float x, float z, float t, float a) {
    const int32_t top = nnel + 1;
    cor[3 * (top - 1)] = x;
    cor[3 * (top - 1) + 1] = 0;
    cor[3 * (top - 1) + 2] = z;
    ten[top - 1] = t;
    ang[top - 1] = a;
  }
  // CABFIX on the model between (x1, z1) and (x2, z2).
  int32_t solve(float x1, float z1, float x2, float z2, float t0, int32_t nshotx,
                int32_t idir = -1, int32_t ibtang = 0, float xerlim = 0.01f,
                int32_t iastar = 0, float astar0 = 0.0f, int32_t iprint = 0) {
    const int32_t ishctl[2] = {iastar, nshotx};
    const float rshctl[3] = {xerlim, t0, astar0};
    ilnctl[kShootDirection - 1] = idir;
    ilnctl[kBottomContact - 1] = ibtang;
    const float bnd[4] = {x1, z1, x2, z2};
    int32_t ierr = 99;
    CABFIX(segtab.data(), 5, crstab.data(), 4, nnel, int32_t(slgth.size()), ishctl, rshctl,
           ilnctl, rlnctl, int32_t(slgth.size()), 2, 0, nullptr, &nobuoy, &nobuoytb,
           linseg.data(), int32_t(slgth.size()), &vcur, &zcur, ncur, smslin, cor.data(),
           nullptr, eatab.data(), crsptr.data(), bnd, slgth.data(), ten.data(), ang.data(),
           iprint, 6, ierr);
    return ierr;
  }
  std::vector<int32_t> segtab, crsptr, linseg;
  std::vector<float> crstab, eatab, slgth, cor, ten, ang;
  int32_t nnel = 0, ncur = 0, nobuoy = 0;
  float nobuoytb = 0, vcur = 0, zcur = 0, smslin = 0;
  int32_t ilnctl[9] = {0, 25, 1, 0, kRotatedCatenary, 30, 0, -1, 0};
  float rlnctl[8] = {0.0001667f, 0.0f, 0.01f, 1e-8f, 1.5707964f, 0.0f, 0.0f, 0.0f};
};

// Textbook suspended elastic catenary from the anchor: horizontal tension h, anchor vertical
// force va, weight w, length s: horizontal and vertical spans.
void spans(double h, double va, double w, double s, double ea, double& x, double& z) {
  const double vb = va + w * s;
  x = h * s / ea + h / w * (std::asinh(vb / h) - std::asinh(va / h));
  z = (std::hypot(h, vb) - std::hypot(h, va)) / w + (vb * vb - va * va) / (2 * w * ea);
}

TEST(CatenarySolver, MeetsBothEndsOfASuspendedLine) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 40, 200, 1, 0, 1e5f}});
  const float x2 = 138.9649f, z2 = -150 + 132.31527f;
  for (int32_t idir : {-1, 1}) {
    SCOPED_TRACE(idir);
    ASSERT_EQ(m.solve(0, -150, x2, z2, 100, 30, idir), 0);
    EXPECT_NEAR(m.cor[0], 0, 0.011);
    EXPECT_NEAR(m.cor[3 * m.nnel], x2, 0.011);
    EXPECT_NEAR(m.cor[2], -150, 0.011);
    EXPECT_NEAR(m.cor[3 * m.nnel + 2], z2, 0.011);
    // The horizontal force is the same along the line and the vertical grows by the weight.
    const double h = m.ten[0] * std::fabs(std::sin(m.ang[0]));
    const double ht = m.ten[m.nnel] * std::fabs(std::sin(m.ang[m.nnel]));
    EXPECT_NEAR(h, ht, 1e-3 * h);
    const double va = m.ten[0] * std::fabs(std::cos(m.ang[0]));
    double x, z;
    spans(h, va, 1, 200, 1e5, x, z);
    EXPECT_NEAR(x, x2, 0.05);
    EXPECT_NEAR(z, z2 + 150, 0.05);
    EXPECT_NEAR(h, 100, 0.1);
  }
  EXPECT_EQ(rt().captured(), "");
}

// Started from the tension and direction of a neighbouring solution, as the points of a table
// are, the solver meets the ends in a few shots (each traced by its "ITX = " line), where the
// bracketing iteration from the same start takes many more.
TEST(CatenarySolver, NeighbouringStartMeetsTheEndsInAFewShots) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 40, 200, 1, 0, 1e5f}});
  const float x2 = 138.9649f, z2 = -150 + 132.31527f;
  ASSERT_EQ(m.solve(0, -150, x2, z2, 100, 30), 0);
  const float t_near = m.ten[m.nnel], a_near = m.ang[m.nnel];
  auto shots = [](const std::string& trace) {
    int n = 0;
    for (size_t at = trace.find("ITX = "); at != std::string::npos; at = trace.find("ITX = ", at + 1))
      ++n;
    return n;
  };
  // Steps of 0.2 % and 1.4 % of the span.
  for (float dx : {0.3f, -0.3f, 2.0f}) {
    SCOPED_TRACE(dx);
    const size_t before = rt().captured().size();
    ASSERT_EQ(m.solve(0, -150, x2 + dx, z2, t_near, 30, -1, 0, 0.01f, 1, a_near, 1), 0);
    const std::string trace = rt().captured().substr(before);
    EXPECT_LE(shots(trace), std::fabs(dx) < 1 ? 5 : 8) << trace;
    EXPECT_EQ(trace.find("STOP SOLUTIONS"), std::string::npos) << trace;
    EXPECT_NEAR(m.cor[0], 0, 1e-4);
    EXPECT_NEAR(m.cor[3 * m.nnel], x2 + dx, 1e-4);
    EXPECT_NEAR(m.cor[2], -150, 1e-4);
    // The same line as from the defaults.
    const float t = m.ten[m.nnel];
    ASSERT_EQ(m.solve(0, -150, x2 + dx, z2, 100, 30), 0);
    EXPECT_NEAR(t, m.ten[m.nnel], 1e-5f * t);
  }
}

TEST(CatenarySolver, StatusesOfBadEndsAndDirections) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 10, 200, 1, 0, 1e5f}});
  EXPECT_EQ(m.solve(100, -150, 100, 0, 100, 30), kCatenaryBadEnds);
  EXPECT_NE(rt().captured().find("***** WARNING FROM ROUTINE CABFIX *****\n"
                                 "ERROR IN HORIZONTAL BOUNDARY CODITIONS, X1 >= X2\n"),
            std::string::npos);
  EXPECT_EQ(m.solve(0, -150, 100, 0, 100, 30, 1, kBottomFrictionSlope), kCatenaryBadDirection);
  EXPECT_NE(rt().captured().find("ERROR IN SPECIFICATION OF SHOOTING DIRECTION."),
            std::string::npos);
}

TEST(CatenarySolver, SingleShotFailsSoftlyAndSilently) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 10, 200, 1, 0, 1e5f}});
  m.ncur = 1;  // a current (of speed 0) makes the march use the arc element
  m.ilnctl[kElementFormulation - 1] = kArcExactChord;
  // 10 of tension cannot carry 150 of line hanging below the fairlead.
  EXPECT_EQ(m.solve(0, -150, 50, 0, 10, 1), kTooLowTension);
  EXPECT_EQ(rt().captured(), "");
  // The same line well tensioned is one shot, accepted without a horizontal check.
  EXPECT_EQ(m.solve(0, -150, 50, 0, 400, 1), 0);
  EXPECT_NEAR(m.cor[2], -150, 0.011);
}

TEST(CatenarySolver, IterationLimitWarnsAndKeepsTheLastShot) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 40, 200, 1, 0, 1e5f}});
  EXPECT_EQ(m.solve(0, -150, 138.9649f, -17.68f, 100, 2, -1, 0, 1e-7f), kCatenaryWarning);
  const std::string out = rt().captured();
  EXPECT_NE(out.find("***** WARNING FROM ROUTINE CABFIX *****\n"
                     "SPECIFIED ACCURACY LIMIT IS NOT OBTAINED"),
            std::string::npos);
  for (float v : m.cor) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(m.cor[2], -150, 0.011);
}

// A light line near taut (EA 1e6, weight 0.003 per length, 750 long, its chord 0.005 % short of
// its stretched length): 1 cm of span there is worth 13 of tension, some 13 % of it, so a shot
// within the 0.01 miss limit is not accepted; three tension iterations do not reach the miss
// the line's stiffness admits, and the solver says so instead of returning the line as solved.
TEST(CatenarySolver, NearTautLineIsNotAcceptedAtTheMissLimit) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 40, 750, 0.003f, 0, 1e6f}});
  const double stretched = 750 * (1 + 100 / 1e6), chord = stretched * (1 - 5e-5);
  const float x2 = float(std::sqrt(chord * chord - 140.0 * 140.0));
  EXPECT_EQ(m.solve(0, -150, x2, -10, 90, 3), kCatenaryWarning);
  const std::string out = rt().captured();
  EXPECT_NE(out.find("SPECIFIED ACCURACY LIMIT IS NOT OBTAINED"), std::string::npos) << out;
  // The limit it names is the stiffness bound, not the 0.01 of the controls.
  const size_t at = out.find("SPECIFIED ERROR LIMIT : ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(std::stod(out.substr(at + 24, 13)), 1e-4);
  // With thirty iterations the same line is solved.
  EXPECT_EQ(m.solve(0, -150, x2, -10, 90, 30), 0);
}

TEST(CatenarySolver, TooShortLineIsRefused) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 10, 100, 1, 0, 1e5f}});
  EXPECT_EQ(m.solve(0, -150, 50, 0, 100, 30), kCatenaryHardFailure);
  const std::string out = rt().captured();
  EXPECT_NE(out.find("** Error in routine CABLIN **\nTOO SHORT LINE\nSMSLIN ="),
            std::string::npos);
  EXPECT_NE(out.find("***** ERROR IN ROUTINE CABFIX *****"), std::string::npos);
}

// The start tensions of the shots, from the trace of a solve with test print.
std::vector<double> traced_tensions(const std::string& trace) {
  std::vector<double> t;
  for (size_t at = trace.find("TSTAR  = "); at != std::string::npos;
       at = trace.find("TSTAR  = ", at + 1))
    t.push_back(std::stod(trace.substr(at + 9, 13)));
  return t;
}

// Every shot fails softly when the start angle may be corrected only once (NSHOTZ 2) towards a
// vertical miss no shot meets: the first shot at the start tension, then twenty at rising
// tension (one start tension more per shot for four shots, then doubling), and the solver
// gives up with the cause of the last failure.
TEST(CatenarySolver, NoStopSolutionAfterTwentyRisingTensions) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 20, 200, 1, 0, 1e9f}});
  m.ilnctl[kMaxAngleShots - 1] = 2;
  m.rlnctl[kZMissLimit - 1] = 1e-12f;
  EXPECT_EQ(m.solve(0, -150, 138.9649f, -17.68f, 100, 30, -1, 0, 0.01f, 0, 0.0f, 1),
            kCatenarySegmentFailure);
  const std::string out = rt().captured();
  std::vector<double> expect = {100, 200, 300, 400, 500};
  while (expect.size() < 21) expect.push_back(2 * expect.back());
  const std::vector<double> got = traced_tensions(out);
  ASSERT_EQ(got.size(), expect.size()) << out;
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expect[k], 1e-5 * expect[k]) << k;
  EXPECT_NE(out.find(" STOP SOLUTIONS ,INCREASING TENSION\n"), std::string::npos);
  EXPECT_EQ(out.find(" FINAL ITERATION "), std::string::npos);
  EXPECT_NE(out.find("***** ERROR IN ROUTINE CABFIX *****\n"
                     "STOP SOLUTION NOT FOUND FOR GIVEN BOUNDARYCONDITIONS\n"
                     "X1 =  0.00000E+00\n"
                     "Z1 = -0.15000E+03\n"
                     "X2 =  0.13896E+03\n"
                     "Z2 = -0.17680E+02\n"
                     "LAST ERROR CAUSED BY NO CONVERGENCE IN Z-ITERATION\n"),
            std::string::npos)
      << out;
}

// A slack line with a heavy bar in its sag, its ends 50 apart in height and width: below some
// start tension the shots find no start angle that meets the anchor (status -12), above it
// they all fall short of the anchor's x. The bisection between the two closes on that tension
// and the solver gives up there, naming the last accepted shot and the cause of the failures.
TEST(CatenarySolver, NoConfigurationWhenTheBisectionCollapses) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 10, 100, 1, 0, 1e5f}, {kStiffSegment, 2, 20, 8, 1, 1e5f}, {0, 10, 80, 1, 0, 1e5f}});
  EXPECT_EQ(m.solve(0, -150, 50, -100, 100, 30, -1, 0, 0.01f, 0, 0.0f, 1),
            kCatenaryNoConfiguration);
  const std::string out = rt().captured();
  // Each shot: its tension line, then an "ITX = " line with its miss when it succeeded.
  struct Traced {
    std::string tension, status, miss;
  };
  std::vector<Traced> shots;
  for (size_t at = out.find("TSTAR  = "); at != std::string::npos;
       at = out.find("TSTAR  = ", at + 1)) {
    const size_t eol = out.find('\n', at);
    const std::string line = out.substr(at, eol - at);
    if (line.find(" IERR = ") == std::string::npos) continue;  // the closing summary
    shots.push_back({line.substr(9, 13), line.substr(line.size() - 5), ""});
    if (out.compare(eol + 1, 6, "ITX = ") == 0)
      shots.back().miss = out.substr(out.find("XERR = ", eol) + 7, 13);
  }
  ASSERT_GE(shots.size(), 3u) << out;
  EXPECT_LE(shots.size(), 1u + 20 + 30);
  EXPECT_NE(out.find(" FINAL ITERATION "), std::string::npos);
  // The last shot failed at the tension of the last accepted one: the bracket has collapsed.
  const Traced& failed = shots.back();
  EXPECT_EQ(failed.status, "  -12");
  size_t k = shots.size() - 1;
  while (k > 0 && shots[k].status != "    0") --k;
  const Traced& accepted = shots[k];
  EXPECT_EQ(accepted.tension, failed.tension);
  EXPECT_NE(out.find("***** ERROR IN ROUTINE CABFIX *****\n"
                     "INITIAL CONFIGURATION NOT FOUND FOR GIVENBOUNDARY CONDITIONS\n"
                     "X1 =  0.00000E+00\n"
                     "Z1 = -0.15000E+03\n"
                     "X2 =  0.50000E+02\n"
                     "Z2 = -0.10000E+03\n"
                     "LAST ACCEPTED SOLUTION :\n"
                     "TSTAR  = " + accepted.tension + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("XERR   = " + accepted.miss + "\n"
                     "LAST ERROR CAUSED BY NO CONVERGENCE IN Z-ITERATION\n"),
            std::string::npos)
      << out;
}

TEST(CatenaryStiffSegment, BalancedBarAndTheTensionAlongIt) {
  testing::ScopedRuntime rt_scope;
  const float segdat[4] = {3.0f, 1.0f, 0.0f, 0.0f};
  std::vector<float> cor(3 * 5, 0.0f), ten(5, 0.0f);
  ten[0] = 100;
  float phi = 0, aend = 0, width = 0;
  int32_t nit = 0, ierr = 9;
  const float v = 0;
  // Heading straight up the moment vanishes at the start value.
  RIGEL2(segdat, cor.data(), ten.data(), 0.0f, 8.0f, 1e-4f, 25, 0, 4, &v, &v, 1, phi, aend, nit,
         width, 1, 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nit, 1);
  EXPECT_FLOAT_EQ(phi, 0.0f);
  EXPECT_NEAR(cor[3 * 4 + 2], 8.0f, 1e-5);
  EXPECT_NEAR(ten[4], 100 + 2 * 8, 1e-4);   // the submerged weight of the bar
  EXPECT_NEAR(ten[2], 100 + 2 * 4, 1e-4);
  // An inclined start: the bar lies along the start force plus half its weight.
  std::fill(ten.begin(), ten.end(), 0.0f);
  ten[0] = 100;
  phi = 1.0f;
  const float a = 1.2f;
  RIGEL2(segdat, cor.data(), ten.data(), a, 8.0f, 1e-6f, 25, 0, 4, &v, &v, 1, phi, aend, nit,
         width, 1, 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(phi, std::atan2(100 * std::sin(a), 100 * std::cos(a) + 8), 1e-5);
  // End force: start force plus the whole weight.
  const double fx = 100 * std::sin(a), fz = 100 * std::cos(a) + 16;
  EXPECT_NEAR(ten[4], std::hypot(fx, fz), 1e-3);
  EXPECT_NEAR(aend, std::atan2(fx, fz), 1e-5);
  EXPECT_EQ(rt().captured(), "");
}

TEST(CatenaryStiffSegment, IterationLimitStillGivesEndForceAndNodes) {
  testing::ScopedRuntime rt_scope;
  const float segdat[4] = {3.0f, 1.0f, 0.0f, 0.0f};
  std::vector<float> cor(3 * 5, NAN), ten(5, NAN);
  cor[0] = cor[1] = cor[2] = 0;
  ten[0] = 100;
  float phi = 0.0f, aend = NAN, width = 0;
  int32_t nit = 0, ierr = 0;
  const float v = 0;
  RIGEL2(segdat, cor.data(), ten.data(), 1.2f, 8.0f, 1e-6f, 2, 0, 4, &v, &v, 1, phi, aend, nit,
         width, 1, 6, ierr);
  EXPECT_EQ(ierr, kCatenaryWarning);
  EXPECT_EQ(nit, 2);
  EXPECT_NE(rt().captured().find("** Warning from routine RIGEL2 **"), std::string::npos);
  EXPECT_TRUE(std::isfinite(aend));
  for (float t : ten) EXPECT_TRUE(std::isfinite(t));
  EXPECT_NEAR(std::hypot(cor[12], cor[14]), 8.0f, 1e-4);  // a rigid bar along the last iterate
  EXPECT_NEAR(std::atan2(cor[12], cor[14]), phi, 1e-5);

  // In a line the march goes on from those values: a bar between two flexible segments.
  Model m({{0, 10, 60, 1, 0, 1e5f}, {kStiffSegment, 2, 10, 3, 1, 1e5f}, {0, 10, 120, 1, 0, 1e5f}});
  m.ilnctl[kMaxStiffIterations - 1] = 2;
  const MultiSegmentLine line = m.line();
  m.start_at_end2(150, 0, 300, -2.6f);
  MarchRealControls rc{0.0001667f, 0.0f, 1e-8f, 0.0f};
  MarchControls ic{0, 2, 1, 0, kRotatedCatenary, -1};
  int32_t iseg = 0, iel = 0;
  LINCON(line, rc, ic, 0, iseg, iel, 6, ierr);
  EXPECT_EQ(ierr, 0);
  for (float x : m.cor) EXPECT_TRUE(std::isfinite(x));
  for (float t : m.ten) EXPECT_TRUE(std::isfinite(t));
  // Stiff segment nodes 11 .. 13: a straight bar 10 long.
  const float* b = &m.cor[3 * 10];
  const float* e = &m.cor[3 * 12];
  EXPECT_NEAR(std::hypot(e[0] - b[0], e[2] - b[2]), 10.0f, 1e-3);
  EXPECT_NEAR(rc.stretched, 190.0f, 0.5f);
}

// Sea-floor contact: a line of 300 lying partly on a flat floor 100 below the fairlead, the
// horizontal tension 50 at the touch-down point. Elastic closed form: suspended length ls from
// the height, floor length S - ls whose tension falls by friction from 50 towards the anchor.
struct SeabedCase {
  double fric, x, tanchor;
};

TEST(CatenaryBottom, FlatFloorWithFrictionAgainstTheClosedForm) {
  testing::ScopedRuntime rt_scope;
  const double h = 100, s = 300, w = 1, ea = 1e4, hh = 50;
  // Suspended unstretched length from the height of the elastic catenary from its vertex.
  double ls = 140;
  for (int i = 0; i < 50; ++i) {
    double xs, zs;
    spans(hh, 0, w, ls, ea, xs, zs);
    const double dz = w * ls / std::hypot(hh, w * ls) + w * ls / ea;  // d(zs)/d(ls)
    ls -= (zs - h) / dz;
  }
  const double ttop = std::hypot(hh, w * ls);
  const SeabedCase cases[] = {{0.0, 248.912, 50.0}, {0.2, 248.657, 18.075}, {0.5, 248.364, 0.0}};
  for (const SeabedCase& c : cases) {
    SCOPED_TRACE(c.fric);
    // Closed form of this case, independent of the quoted figures.
    double xs, zs;
    spans(hh, 0, w, ls, ea, xs, zs);
    const double lb = s - ls;
    const double tend = std::fmax(0.0, hh - c.fric * w * lb);
    const double lslide = c.fric > 0 ? std::fmin(lb, hh / (c.fric * w)) : lb;
    const double stretch = (hh + tend) / 2 * lslide / ea;  // mean tension over the loaded part
    const double xclosed = xs + lb + stretch;
    EXPECT_NEAR(xclosed, c.x, 0.01);
    EXPECT_NEAR(tend, c.tanchor, 0.01);

    Model m({{0, 60, 300, 1, 0, float(ea)}});
    m.rlnctl[kFloorFriction - 1] = float(c.fric);
    const int32_t ierr = m.solve(0, -100, 0, 0, float(ttop), 1, -1, kBottomFrictionSlope);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(m.cor[3 * m.nnel] - m.cor[0], c.x, 0.02);
    EXPECT_NEAR(m.ten[0], c.tanchor, 0.05);
    EXPECT_NEAR(m.cor[2], -100, 0.011);
    const int32_t td = m.ilnctl[kTouchDownElement - 1];
    EXPECT_GT(td, 0);
    // The floor part lies flat and its length closes the line.
    for (int32_t k = 1; k <= td; ++k) EXPECT_NEAR(m.cor[3 * (k - 1) + 2], -100, 0.011);
    EXPECT_NEAR(m.rlnctl[kStretchedLength - 1] - m.rlnctl[kFloorLength - 1],
                ls + (hh * hh * std::asinh(w * ls / hh) + w * ls * ttop) / (2 * w * ea), 0.1);
    for (float t : m.ten) EXPECT_GE(t, 0.0f);
  }
}

TEST(CatenaryBottom, SlopedFloorTensionFollowsTheHeightAndNeverGoesBelowZero) {
  testing::ScopedRuntime rt_scope;
  // The floor rises 0.2 rad towards the fairlead: the anchor lies below the touch-down point.
  const float slope = -0.2f;
  for (float fric : {0.0f, 0.5f}) {
    SCOPED_TRACE(fric);
    Model m({{0, 60, 300, 1, 0, 1e6f}});
    m.rlnctl[kFloorAngle - 1] = slope + 1.5707964f;
    m.rlnctl[kFloorFriction - 1] = fric;
    const int32_t ierr = m.solve(0, -100, 0, 0, 120, 1, -1, kBottomFrictionSlope);
    ASSERT_EQ(ierr, 0);
    const int32_t td = m.ilnctl[kTouchDownElement - 1];
    ASSERT_GT(td, 1);
    // Each floor element: the tension changes by the weight times the height change, less the
    // friction on its normal force, and stops at 0.
    const float ds = 300.0f / 60;
    for (int32_t k = 1; k < td; ++k) {
      const float dzk = m.cor[3 * (k - 1) + 2] - m.cor[3 * k + 2];
      const float expect = std::fmax(
          0.0f, m.ten[k] + dzk / (1 + m.ten[k] / 1e6f) - fric * ds * std::cos(slope));
      EXPECT_NEAR(m.ten[k - 1], expect, 0.02);
      EXPECT_GE(m.ten[k - 1], 0.0f);
      EXPECT_LT(m.cor[3 * (k - 1) + 2], m.cor[3 * k + 2]);  // downhill towards the anchor
    }
  }
  // With friction the long floor part takes all the tension before the anchor.
  Model m({{0, 60, 300, 1, 0, 1e6f}});
  m.rlnctl[kFloorAngle - 1] = slope + 1.5707964f;
  m.rlnctl[kFloorFriction - 1] = 0.5f;
  ASSERT_EQ(m.solve(0, -100, 0, 0, 120, 1, -1, kBottomFrictionSlope), 0);
  EXPECT_EQ(m.ten[0], 0.0f);
}

// A line of 300 (weight 1, EA 1e4) marched from end 2 at (150, 0) with tension 100 down past
// its lowest point, as a shot leaves it before the sea-floor contact; the floor runs level
// (direction pi/2) and the contact lays with friction and slope.
struct MarchedPastTheFloor {
  Model m{{{0, 30, 300, 1, 0, 1e4f}}};
  MultiSegmentLine line = m.line();
  MarchRealControls rc{0.0001667f, 0.0f, 1e-8f, 0.0f};
  MarchControls ic{0, 25, 1, 0, kRotatedCatenary, -1};
  MarchedPastTheFloor() {
    m.start_at_end2(150, 0, 100, -2.6f);
    int32_t iseg = 0, iel = 0, ierr = 0;
    LINCON(line, rc, ic, 0, iseg, iel, 6, ierr);
    EXPECT_EQ(ierr, 0);
  }
  int32_t contact(int32_t ifprnt, int32_t& itdel) {
    float floor_angle = 1.5707964f, floor_length = 0;
    int32_t ieler = 0, ierr = 99;
    BOTTAN(line, rc, ic, ifprnt, kBottomFrictionSlope, 0.0f, floor_angle, itdel, floor_length, 0,
           ieler, 6, ierr);
    return ierr;
  }
};

TEST(CatenaryBottom, ContactFailuresWithTheirLabels) {
  testing::ScopedRuntime rt_scope;
  // The contact itself: without friction the floor part lies level at the depth of the lowest
  // point of the suspended catenary and keeps its horizontal tension.
  int32_t td = 0;
  {
    MarchedPastTheFloor f;
    ASSERT_EQ(f.contact(1, td), 0);
    ASSERT_GT(td, 1);
    const double h = 100 * std::sin(2.6), v = 100 * -std::cos(2.6);
    double x, z;
    spans(h, 0, 1, v, 1e4, x, z);
    for (int32_t k = 1; k <= td; ++k) {
      EXPECT_NEAR(f.m.cor[3 * (k - 1) + 2], -z, 1e-3) << k;
      EXPECT_NEAR(f.m.ten[k - 1], h, 1e-3) << k;
    }
    EXPECT_EQ(rt().captured(), "");
  }
  const std::string td_text = std::to_string(td);
  const struct {
    const char* what;
    void (*spoil)(MarchedPastTheFloor&, int32_t td);
    int32_t ifprnt, status;
    std::string message;  // "" : none
    int32_t itdel;        // the touch-down element given back; -1: left as it was
  } cases[] = {
      {"no segments", [](MarchedPastTheFloor& f, int32_t) { f.line.nmlseg = 0; }, 0,
       kCatenaryHardFailure,
       "** Error in routine BOTTAN **, LABEL =  7010\nIMPOSSIBLE INPUT PARAMETERS :\n"
       "NMLSEG =       0\n", -1},
      {"a segment number beyond the table", [](MarchedPastTheFloor& f, int32_t) { f.m.linseg[0] = 9; },
       0, kCatenaryHardFailure, "** Error in routine BOTTAN **, LABEL =  7000\n", 0},
      {"touch-down in a stiff segment",
       [](MarchedPastTheFloor& f, int32_t) { f.m.segtab[kSegElementType - 1] = kStiffSegment; }, 1,
       kCatenarySegmentFailure,
       "** Error in routine BOTTAN **, LABEL =  7020\nBOTTOM NODE WITHIN A STIFF SEGMENT\n"
       "GLOBAL SEGMENT NO:        1\n", 0},
      {"the same, its message not asked for",
       [](MarchedPastTheFloor& f, int32_t) { f.m.segtab[kSegElementType - 1] = kStiffSegment; }, 0,
       kCatenarySegmentFailure, "", 0},
      {"no direction at the touch-down element's end 1",
       [](MarchedPastTheFloor& f, int32_t j) { f.m.ang[j - 1] = NAN; }, 1, kCatenaryHardFailure,
       "** Error in routine BOTTAN **, LABEL =  7050\n"
       "THE TANGENT POINT IS CALCULATED TO BE IN GLOBAL\n"
       "ELEMENT NO :    " + td_text + " IN GLOBAL SEGMENT NO :     1\n"
       "BUT NO TANGENT POINT OBTAINED IN THE ITERATION WITHIN\nSPECIFIED ERROR LIMIT\n"
       "ISHOTT =        1\n", td},
  };
  const MarchedPastTheFloor marched;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MarchedPastTheFloor f;
    c.spoil(f, td);
    const size_t before = rt().captured().size();
    int32_t itdel = -1;
    EXPECT_EQ(f.contact(c.ifprnt, itdel), c.status);
    const std::string out = rt().captured().substr(before);
    if (c.message.empty()) {
      EXPECT_EQ(out, "");
    } else {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // Nothing laid on the floor: the nodes are those of the march. The touch-down element is
    // named once found, before its tangent point is sought.
    EXPECT_EQ(itdel, c.itdel);
    EXPECT_EQ(f.m.cor, marched.m.cor);
    EXPECT_EQ(f.m.ten, marched.m.ten);
  }
}

TEST(CatenaryBottom, LineThatNeverTurnsPastTheFloorIsLeftAsItIs) {
  testing::ScopedRuntime rt_scope;
  Model m({{0, 20, 200, 1, 0, 1e5f}});
  // Taut: the line reaches the anchor before its lowest point.
  ASSERT_EQ(m.solve(0, -150, 150, 0, 400, 1, -1, kBottomFrictionSlope), 0);
  EXPECT_EQ(m.ilnctl[kTouchDownElement - 1], 0);
  EXPECT_EQ(m.rlnctl[kFloorLength - 1], 0.0f);
}

}  // namespace
}  // namespace vork
