// Articulated structures: the member cards and their motion sequences, the ordering of the
// members after their masters, and the members' initial geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "frame/namespaces.h"
#include "sysfil/articulated_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;
using testing::body_group;
using testing::kLocation;
using testing::system_group;

std::string file(const std::string& bodies) { return system_group() + bodies + "END\n"; }

// The master body S at the origin, unrotated.
const std::string kMaster = body_group("S", "1", kLocation);

// A member's body group: master, attachment points, mode keyword, joint card, control cards.
std::string member(const std::string& name, const std::string& master, const std::string& local,
                   const std::string& at_master, const std::string& mode, const std::string& joint,
                   const std::string& control) {
  return body_group(name, "4 3",
                    master + "\n" + local + "\n" + at_master + "\n" + mode + "\n" + joint + "\n" +
                        control);
}

std::string name_in(int32_t index, int32_t ns) {
  char text[8];
  int32_t ierr = 0;
  NS_GET_ID(index, FStr(text, 8), ns, ierr);
  std::string s(text, 8);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string trace(const std::string& routine, int32_t label) {
  return " *** ERROR RETURN FROM ROUTINE - " + routine + "\n *** AT OR NEAR LABEL " +
         std::string(label < 1000 ? " " : "") + std::to_string(label);
}

// A member table read from a file, row by row.
struct Members {
  const ReadRun& r;
  int32_t nas() const { return r.key()[kMemberCount]; }
  int32_t at(int32_t row, MemberColumn c) const {
    return MemberTable<const int32_t>(r.ints(kMemberArray), nas())(row, c);
  }
  // Word w (from 1) of row's real block.
  float real(int32_t row, int32_t w) const {
    return r.reals(kMemberReals)[at(row, kMemberRealStart) + w - 2];
  }
  std::string name(int32_t row) const { return name_in(at(row, kMemberName), 25); }
  std::string master(int32_t row) const { return name_in(at(row, kMemberMaster), 26); }
};

// A member with one sequence of type 1 (a move of 10 at 2 with ramps of 1 from time 0): ramps of
// pi, stop at 5 + pi; its joint, limits and attachment points as read; it hangs 1 below the
// master's point (0, 0, -5).
TEST(ArticulatedMembers, SequenceOfTypeOneAndTheMemberRecords) {
  const ReadRun r(file(kMaster + member("A", "S", "0 0 1", "0 0 -5", "Z", "0 -100 100 5 2",
                                        "NRUN\n1 1\n0 10 2 1\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const Members m{r};
  ASSERT_EQ(m.nas(), 1);
  EXPECT_EQ(r.key()[kMemberRealWords], 18);
  EXPECT_EQ(m.at(1, kMemberRealStart), 1);
  EXPECT_EQ(m.name(1), "A");
  EXPECT_EQ(m.master(1), "S");
  EXPECT_EQ(m.at(1, kMemberMode), kSlideZ);
  EXPECT_EQ(name_in(m.at(1, kMemberControl), 25), "NRUN");
  EXPECT_EQ(m.at(1, kMemberControlData), 1);
  EXPECT_EQ(m.at(1, kMemberSequenceType), 1);
  const float expected[18] = {0, 0, 1, 0, 0, -5, 0, -100, 100, 5, 2,
                              0, 5 + kPiD, 2, 1, kPiD, 5, kPiD};
  for (int w = 1; w <= 18; ++w) EXPECT_NEAR(m.real(1, w), expected[w - 1], 2e-6) << "word " << w;
  EXPECT_EQ(r.status(2)[kLocationStatus], 1);
  const float* at = r.reals(kPosini) + 6;
  EXPECT_EQ(std::vector<float>(at, at + 6), (std::vector<float>{0, 0, -6, 0, 0, 0}));
}

// The echo of a rotational member: the joint in degrees, the rate stored in magnitude, and the
// location block after its banner.
TEST(ArticulatedMembers, RotationalMemberStoredInRadiansAndEchoedInDegrees) {
  const ReadRun r(file(kMaster + member("A", "S", "1 2 3", "4 5 6", "psi", "90 -180 180 -10 5",
                                        "NONE\n")),
                  2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const Members m{r};
  EXPECT_EQ(m.at(1, kMemberMode), kHingeZ);
  EXPECT_NEAR(m.real(1, kMemberPosini), 1.5707964, 1e-7);
  EXPECT_NEAR(m.real(1, kMemberVmax), 10 * 3.1415927 / 180, 1e-8);
  EXPECT_EQ(r.key()[kMemberRealWords], 11);
  for (const char* line : {"     ARTICULATED STRUCTURE MEMBER    : A\n",
                           "     MASTER BODY                     : S\n",
                           "     MODE OF MOTION                  : PSI\n",
                           "     MOTION CONTROL                  : NONE\n",
                           "     == BODY LOCATION DATA ==\n"})
    EXPECT_TRUE(r.printed(line)) << line << r.print();
  EXPECT_TRUE(r.printed(testing::echo_line("INITIAL POSITION IN MODE PSI", "POSINI", " 90.00")))
      << r.print();
  EXPECT_TRUE(r.printed(testing::echo_line("MAX. REL. SPEED IN MODE PSI", "VMAX", " 10.00")));
  EXPECT_TRUE(r.printed(testing::echo_line("MASTER ATTACHM. POINT Z-COORDINATE", "ZAPM", " 6.000")));
  EXPECT_EQ(r.count("== BODY LOCATION DATA =="), 2u);  // the master's and the member's
}

struct SequenceCase {
  const char* what;
  std::string mode, joint, control;
  int32_t ierr;
  std::vector<std::string> printed;
  std::vector<std::pair<int, double>> words;  // real-block words expected
};

TEST(ArticulatedMembers, SequencesAndLimits) {
  const double a1 = 1.0 / 0.63661975;  // a ramp acceleration A with A 2/pi = 1
  const std::string body_line = "\n     BODY: A       , AFTER SEQUENCE:   1\n";
  const SequenceCase cases[] = {
      {"type 2 above VMAX: the warning, VMAX with the sign of VSEQ", "Z", "0 -100 100 2 1",
       "NRUN\n1 2\n0 10 -5 1\n", 0,
       {"\n *** WARNING *** ABS(VSEQ) IS LARGHER THAN VMAX. NOW RESET TO ABS(VSEQ) = VM\n\n"},
       {{12, 0}, {13, 10}, {14, -2}, {15, 1}, {16, kPiD}, {17, 10 - kPiD}, {18, kPiD}}},
      {"type 2 above AMAX: the warning and AMAX", "Z", "0 -100 100 2 1",
       "NRUN\n1 2\n0 10 1 3\n", 0,
       {"\n *** WARNING *** ASEQ IS LARGER THAN AMAX. NOW RESET TO ASEQ = AMAX\n\n"},
       {{15, 1}}},
      {"type 3: the velocity of a move of 1 in 4 with A 2/pi = 1", "Z",
       "0 -100 100 10 " + std::to_string(a1), "NRUN\n1 3\n0 4 1\n", 0, {},
       {{14, 0.5 * (4 - std::sqrt(12.0))}}},
      {"type 3 with a discriminant of -4", "Z", "0 -100 100 10 " + std::to_string(a1),
       "NRUN\n1 3\n0 2 2\n", -1,
       {"\n *** ERROR *** DELTAPOS TOO LARGE TO REALISE WITHIN SEQUENCE. SET TO ZERO.\n" +
            body_line,
        trace("REAST", 8050)},
       {}},
      {"only the final coordinate is tested", "X", "0 -1 1 10 5",
       "NRUN\n2 1\n0 10 2 1\n20 -10 -2 1\n", 0, {}, {{19, 20}, {20, 25 + kPiD}}},
      {"a rotation between -180 and 180 degrees is never outside", "PSI", "0 -180 180 10 5",
       "NRUN\n1 1\n0 400\n", 0, {}, {{14, 10 * kPiD / 180}}},
      {"nor one between 0 and 360 degrees", "PSI", "0 0 360 10 5", "NRUN\n1 1\n0 -50\n", 0, {},
       {}},
      {"a slide beyond its limits", "X", "0 -1 1 1 5", "NRUN\n1 1\n0 5\n", -1,
       {"\n *** ERROR, ARTICULATED STRUCTURE MEMBER OUTSIDE MOTION LIMITS\n" + body_line,
        trace("REAST", 8060)},
       {}},
      {"NRUN 0 tests the initial coordinate", "X", "5 0 1 1 1", "NRUN\n0 1\n", -1,
       {"OUTSIDE MOTION LIMITS\n\n     BODY: A       , AFTER SEQUENCE:   0\n"}, {}},
      {"control HLA is not tested against the limits", "X", "5 0 1 1 1", "HLA\nCRANEHLA\n", 0,
       {}, {}},
      {"nor any other control", "X", "5 0 1 1 1", "FIXED\n", 0, {}, {}},
      {"ramps that overlap", "X", "0 -100 100 2 1", "NRUN\n1 2\n0 1 2 1\n", -1,
       {"\n *** ERROR, ARTICULATED STRUCTURE SEQUENCE IS ILL DEFINED\n\n"
        "     BODY: A       , SEQUENCE:   1\n",
        trace("REAST", 8070)},
       {}},
      {"a move against its velocity", "X", "0 -100 100 2 1", "NRUN\n1 1\n0 10 -2 1\n", -1,
       {"\n *** ERROR, CONFLICTING DIRECTIONS FOR DELTAPOS AND VSEQ\n", trace("REAST", 8020)},
       {}},
      {"a move of 0", "X", "0 -100 100 2 1", "NRUN\n1 1\n0 0\n", -1,
       {"CONFLICTING DIRECTIONS"}, {}},
      {"a required item missing", "X", "0 -100 100 2 1", "NRUN\n1 2\n0\n", -1,
       {"\n *** ERROR, WRONG NUMBER OF INPUT PARAMETERS\n", trace("REAST", 8010)}, {}},
      {"a stop not after the start", "X", "0 -100 100 2 1", "NRUN\n1 2\n5 5\n", -1,
       {"\n *** ERROR, TSTART LARGER THAN TSTOP\n" + body_line, trace("REAST", 8040)}, {}},
      {"a ramp acceleration of 0 given", "X", "0 -100 100 2 1", "NRUN\n1 2\n0 10 1 0\n", -1,
       {"RAMP ACCELERATION ASEQ (OR AMAX) MUST BE ABOVE ZERO\n\n"
        "     BODY: A       , SEQUENCE:   1\n"},
       {}},
      {"a largest acceleration of 0 as the default", "X", "0 -100 100 2 0",
       "NRUN\n1 1\n0 10\n", -1, {"MUST BE ABOVE ZERO"}, {}},
      {"a negative largest acceleration of a slide", "X", "0 -100 100 2 -1",
       "NRUN\n1 3\n0 10 1\n", -1, {"MUST BE ABOVE ZERO"}, {}},
      {"a slide keeps a negative VMAX as read", "X", "0 -1 1 -10 5", "NONE\n", 0, {},
       {{10, -10}}},
      {"a mode keyword that names no mode", "Q", "0 -1 1 1 1", "NONE\n", -1,
       {" *** ERROR, ILLEGAL MODE OF MOTION Q\n"}, {}},
      {"a sequence type other than 1, 2 and 3", "X", "0 -1 1 1 1", "NRUN\n1 4\n0 1 1 1\n", -1,
       {" *** ERROR, ILLEGAL SEQUENCE TYPE SEQTYPE\n"}, {}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun r(file(kMaster + member("A", "S", "0 0 0", "0 0 0", c.mode, c.joint, c.control) +
                         body_group("T", "1", kLocation)));
    EXPECT_EQ(r.ierr(), c.ierr) << r.print();
    for (const std::string& t : c.printed) EXPECT_TRUE(r.printed(t)) << t << "\n" << r.print();
    // An error never costs the member's location a second message.
    EXPECT_FALSE(r.printed("LOCATION DATA NOT GIVEN")) << r.print();
    if (c.ierr != 0) continue;
    // The body after the member is read in both scans.
    EXPECT_EQ(r.key().bodies(), 3);
    const Members m{r};
    for (const auto& [w, v] : c.words) EXPECT_NEAR(m.real(1, w), v, 2e-6) << "word " << w;
  }
}

// The first scan counts 11 + 7 NRUN real words for control "NRUN", 12 for "HLA" and 11 for any
// other; the blocks lie one after the other in reading order.
TEST(ArticulatedMembers, RealWordsCountedPerControl) {
  const ReadRun r(file(
      kMaster +
      member("A", "S", "0 0 0", "0 0 0", "Z", "0 -100 100 2 1",
             "NRUN\n3 2\n0 10 1 1\n20 30 1 1\n40 50 -1 1\n") +
      member("B", "S", "0 0 0", "0 0 0", "Z", "0 -1 1 1 1", "HLA\nWINCH\n") +
      member("C", "S", "0 0 0", "0 0 0", "Z", "0 -1 1 1 1", "NONE\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const Members m{r};
  EXPECT_EQ(m.nas(), 3);
  EXPECT_EQ(r.key()[kMemberRealWords], 32 + 12 + 11);
  EXPECT_EQ(m.at(1, kMemberRealStart), 1);
  EXPECT_EQ(m.at(2, kMemberRealStart), 33);
  EXPECT_EQ(m.at(3, kMemberRealStart), 45);
  EXPECT_EQ(name_in(m.at(2, kMemberControlData), 25), "WINCH");
  EXPECT_EQ(m.at(3, kMemberControlData), 0);
  EXPECT_EQ(r.elements(kMemberArray), 21);
  EXPECT_EQ(r.elements(kMemberReals), 55);
}

// Members A (master S), B (master A), C (master S), D (master B) given as D, C, B, A: the trees
// from C and from A, so the order C, A, B, D. Each hangs 1 below its master, so each member's
// place shows that its master was placed before it.
TEST(ArticulatedStructures, MembersOrderedAfterTheirMasters) {
  auto hang = [](const std::string& name, const std::string& master) {
    return member(name, master, "0 0 0", "0 0 -1", "Z", "0 -1 1 1 1", "NONE\n");
  };
  const ReadRun r(file(kMaster + hang("D", "B") + hang("C", "S") + hang("B", "A") +
                       hang("A", "S")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const Members m{r};
  std::vector<std::string> order;
  for (int32_t row = 1; row <= m.nas(); ++row) order.push_back(m.name(row));
  EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "B", "D"}));
  EXPECT_EQ(m.master(4), "B");
  EXPECT_EQ(m.at(1, kMemberRealStart), 12);  // the real blocks stay where they were read
  const std::pair<int, float> depth[] = {{2, -3}, {3, -1}, {4, -2}, {5, -1}};  // D, C, B, A
  for (const auto& [ib, z] : depth) EXPECT_EQ(body_location(r.reals(kPosini), ib)[2], z) << ib;
}

TEST(ArticulatedStructures, MissingMainMastersAndClosedLoops) {
  auto hang = [](const std::string& name, const std::string& master) {
    return member(name, master, "0 0 0", "0 0 -1", "Z", "0 -1 1 1 1", "NONE\n");
  };
  struct Case {
    const char* what;
    std::string bodies;
    std::vector<std::string> printed;
  } cases[] = {
      {"a master that is no body", hang("A", "NOBODY"),
       {"\n *** ERROR, MAIN MASTER DOES NOT EXIST\n", trace("SORTAS", 8200)}},
      {"two members each other's master", hang("P", "Q") + hang("Q", "P"),
       {"\n *** ERROR, ARTICULATED STRUCTURE HAS CLOSED LOOPS\n", trace("SORTAS", 8400)}},
      {"a member its own master beside a sound tree", hang("A", "S") + hang("P", "P"),
       {"HAS CLOSED LOOPS", trace("SORTAS", 8400)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun r(file(kMaster + c.bodies));
    EXPECT_LT(r.ierr(), 0);
    for (const std::string& t : c.printed) EXPECT_TRUE(r.printed(t)) << t << "\n" << r.print();
    EXPECT_EQ(Members{r}.name(1), std::string(1, c.bodies[c.bodies.find("SPEC\n") + 5]))
        << "the table keeps its reading order";
  }
}

// ---- The ordering and the geometry on tables of their own ------------------------------------

// Namespaces 1, 25 and 26 and a member table in a fresh runtime.
class MemberFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t ierr = 0;
    NS_INIT(30, ierr);
    for (int32_t ns : {1, 25, 26}) NS_CREATE(ns, 1, 2, 0, ierr);
    ASSERT_EQ(ierr, 0);
  }
  static int32_t add(const std::string& name, int32_t ns) {
    int32_t index = 0, ierr = 0;
    NS_ADD_ID(name, index, ns, ierr);
    return index;
  }
  static std::string name(const char* prefix, int32_t k) {
    char s[16];
    std::snprintf(s, sizeof s, "%s%06d", prefix, k);
    return s;
  }
  testing::ScopedRuntime runtime_;
};

// A chain of 200000 members given from its end: each member follows its master, without a walk
// as deep as the chain.
TEST_F(MemberFixture, LongChainGivenFromItsEnd) {
  constexpr int32_t n = 200000;
  add("S", 1);
  std::vector<int32_t> table(kMemberColumns * n, 0);
  const MemberTable<int32_t> t(table.data(), n);
  for (int32_t row = 1; row <= n; ++row) {
    const int32_t k = n - row + 1;  // member k hangs on member k - 1, member 1 on S
    add(name("M", k), 1);
    t(row, kMemberName) = add(name("M", k), 25);
    t(row, kMemberMaster) = add(k == 1 ? "S" : name("M", k - 1), 26);
    t(row, kMemberRealStart) = k;
  }
  int32_t ierr = 0;
  SORTAS(table.data(), n, testing::kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0);
  for (int32_t row = 1; row <= n; ++row) ASSERT_EQ(t(row, kMemberRealStart), row) << row;
}

// Rotation Rz(psi) Ry(theta) Rx(phi), column by column, written out element by element.
void rotation(const double* a, double* r) {
  const double cf = std::cos(a[0]), sf = std::sin(a[0]), ct = std::cos(a[1]),
               st = std::sin(a[1]), cp = std::cos(a[2]), sp = std::sin(a[2]);
  const double m[9] = {cp * ct,  sp * ct,  -st, cp * st * sf - sp * cf, sp * st * sf + cp * cf,
                       ct * sf, cp * st * cf + sp * sf, sp * st * cf - cp * sf, ct * cf};
  std::copy_n(m, 9, r);
}
void product(const double* a, const double* b, double* c) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      c[3 * j + i] = 0;
      for (int k = 0; k < 3; ++k) c[3 * j + i] += a[3 * k + i] * b[3 * j + k];
    }
}

// For masters at random attitudes (pitch +-90 degrees among them) and random joints of every
// mode: each member's attachment point lies on its master's displaced one, and the rotation of
// its stored angles is Rm Rj.
TEST_F(MemberFixture, MembersFollowTheirMastersJoints) {
  std::mt19937 gen(20261217);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  const float half_pi = 1.5707964f, quarter_pi = 0.7853982f;
  struct Pose {
    float pitch;  // the master's pitch, NaN for a random one
    int32_t mode;
    float q;      // the joint coordinate, NaN for a random one
    bool pitch_only = false;  // the master neither rolled nor turned
  };
  std::vector<Pose> poses = {{half_pi, kHingeX, NAN},      {-half_pi, kHingeZ, NAN},
                             {quarter_pi, kHingeY, quarter_pi}, {-quarter_pi, kHingeY, -quarter_pi},
                             {half_pi, kSlideY, NAN},      {0.0f, kHingeY, half_pi},
                             {0.0f, kHingeY, -half_pi},
                             // two pitches whose sum rounds the sine of the total beyond 1
                             {0.016275f, kHingeY, 1.5545213f, true},
                             {0.03339f, kHingeY, 1.5374063f, true}};
  for (int k = 0; k < 120; ++k) poses.push_back({NAN, 1 + k % 6, NAN});
  const int32_t n = static_cast<int32_t>(poses.size());
  std::vector<int32_t> table(kMemberColumns * n);
  std::vector<float> reals(kMemberFixedReals * n), location(12 * n);
  const MemberTable<int32_t> t(table.data(), n);
  for (int32_t i = 1; i <= n; ++i) {
    const Pose& p = poses[i - 1];
    add(name("B", i), 1);  // body 2i - 1, the master
    add(name("M", i), 1);  // body 2i, the member
    t(i, kMemberName) = add(name("M", i), 25);
    t(i, kMemberMaster) = add(name("B", i), 26);
    t(i, kMemberMode) = p.mode;
    t(i, kMemberRealStart) = kMemberFixedReals * (i - 1) + 1;
    float* block = reals.data() + kMemberFixedReals * (i - 1);
    for (int c = 0; c < 6; ++c) block[c] = 10 * u(gen);
    block[kMemberPosini - 1] = std::isnan(p.q) ? 3 * u(gen) : p.q;
    float* master = location.data() + 12 * (i - 1);
    for (int c = 0; c < 6; ++c) master[c] = c < 3 ? 50 * u(gen) : 3 * u(gen);
    if (!std::isnan(p.pitch)) master[4] = p.pitch;
    if (p.pitch_only) master[3] = master[5] = 0.0f;
  }
  int32_t ierr = 0;
  INI_AR(table.data(), reals.data(), n, kMemberFixedReals * n, location.data(),
         testing::kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0);
  for (int32_t i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    const Pose& p = poses[i - 1];
    const float* block = reals.data() + kMemberFixedReals * (i - 1);
    const float* master = location.data() + 12 * (i - 1);
    const float* placed = master + 6;
    const double q = block[kMemberPosini - 1];
    double joint[3] = {0, 0, 0}, slide[3] = {0, 0, 0};
    if (p.mode <= kSlideZ) slide[p.mode - 1] = q; else joint[p.mode - kHingeX] = q;
    const double ma[3] = {master[3], master[4], master[5]};
    const double sa[3] = {placed[3], placed[4], placed[5]};
    double rm[9], rj[9], want[9], got[9];
    rotation(ma, rm);
    rotation(joint, rj);
    product(rm, rj, want);
    rotation(sa, got);
    for (int e = 0; e < 9; ++e) EXPECT_NEAR(got[e], want[e], 5e-6) << "element " << e;
    for (int c = 0; c < 3; ++c) {
      double on_master = master[c], on_member = placed[c];
      for (int k = 0; k < 3; ++k) {
        on_master += rm[3 * k + c] * (block[3 + k] + slide[k]);
        on_member += got[3 * k + c] * block[k];
      }
      EXPECT_NEAR(on_member, on_master, 1e-4) << "axis " << c;
    }
  }
}

// A hinge about z at 90 degrees on a master turned 90 degrees about z: yaw 180 degrees, origin
// x0 + Rm (aM - Rz(90) aL).
TEST_F(MemberFixture, HingedMemberOnATurnedMaster) {
  add("S", 1);
  add("A", 1);
  int32_t table[7] = {1, add("A", 25), add("S", 26), kHingeZ, 0, 0, 0};
  const float reals[11] = {1, 0, 0, 0, 2, 0, 1.5707964f, 0, 0, 0, 0};
  float location[12] = {10, 20, 30, 0, 0, 1.5707964f, 0, 0, 0, 0, 0, 0};
  int32_t ierr = 0;
  INI_AR(table, reals, 1, 11, location, testing::kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0);
  // aM - Rz(90) aL = (0, 2, 0) - (0, 1, 0) = (0, 1, 0); Rz(90) of it: (-1, 0, 0).
  EXPECT_NEAR(location[6], 9, 1e-5);
  EXPECT_NEAR(location[7], 20, 1e-5);
  EXPECT_NEAR(location[8], 30, 1e-5);
  EXPECT_NEAR(std::fabs(location[11]), kPiD, 1e-6);
  EXPECT_NEAR(location[9], 0, 1e-6);
  EXPECT_NEAR(location[10], 0, 1e-6);
}

}  // namespace
}  // namespace vork
