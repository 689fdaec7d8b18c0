#include "programs/pelgir/body_menus.h"

#include <gtest/gtest.h>

#include <string>

#include "programs/pelgir/calculations.h"
#include "programs/pelgir/import/terpax.h"
#include "programs/pelgir/test/body_fixture.h"
#include "qob/store_layout.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;

// The status list: the heading, one line per group present, the pause after four groups or more.
TEST(BodyMenus, StatusList) {
  const std::string heading = "\nStatus BODY data\n----------------\n";
  struct Case {
    const char* what;
    int32_t type;
    std::vector<std::pair<int32_t, int32_t>> status;
    std::string shown;
    bool pause;
  } cases[] = {
      {"new body", 1, {}, "", false},
      {"type 3 added mass", 3, {{kAddedMassStatus, 1}}, "", false},
      {"type 2 added mass", 2, {{kAddedMassStatus, 1}}, "\nAdded mass at zero frequency\n", false},
      {"external forces twice", 1, {{kExtForceStatus, 1}, {kExtForce2Status, 1}},
       "\nExternal forces\n\nPositioning thrusters\n\nExternal forces\n", false},
      {"counted groups and the pause", 1,
       {{kMassStatus, 1}, {kWaveForceStatus, 3}, {kDriftForceStatus, 2}, {kDriftDampingStatus, 2}},
       "\nBody mass data\n\nFirst order wave excitation\n\nWave drift force coefficients\n\n"
       "Wave drift damping - Newman\n",
       true},
  };
  for (const Case& c : cases) {
    BodyFixture f("\n");
    f.s.kbody(kBodyType) = c.type;
    for (const auto& [w, v] : c.status) f.s.kstat(w) = v;
    if (std::string(c.what) == "external forces twice") f.s.kstat(kThrusterStatus) = 1;
    int32_t ierr = 0;
    LSTBDY(f.s, ierr);
    EXPECT_EQ(ierr, 0);
    const std::string out = f.terminal();
    EXPECT_EQ(out.substr(0, heading.size() + c.shown.size()), heading + c.shown) << c.what << out;
    EXPECT_EQ(out.find("Press <return>") != std::string::npos, c.pause) << c.what << out;
  }
}

// A calculation whose input groups are missing is refused with its reason, in the order of the
// checks, and nothing changes.
TEST(BodyMenus, ModificationRefusals) {
  BodyFixture f("3\n1\n2\n0\n");
  f.s.kstat(kMassStatus) = 1;
  int32_t ierr = 0;
  MODBDY(f.s, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string out = f.terminal();
  EXPECT_NE(out.find("\nImpossible to calculate\nMotion transfer functions (RAO)\n"
                     "Stiffness data have not been defined\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Added mass and damping has not been defined"), std::string::npos);
  EXPECT_NE(out.find("Retardation functions have not been defined"), std::string::npos);
  EXPECT_FALSE(f.s.exists(kRmotrf));
}

// RMOTRF has room for every DOF block of the excitation's start words, whatever the per-DOF
// flags say; a body without linear damping gets a zero matrix.
TEST(BodyMenus, MotionArraySizedFromTheStartWords) {
  BodyFixture f;
  Session& s = f.s;
  const int32_t ndir = 1, nfreq = 2, block = 2 * ndir * nfreq;
  f.reals(kRcog, {0, 0, 0});
  f.reals(kRmass, {100, 10, 0, 10, 0, 0, 10});
  f.ints(kKamda, {3, 3, 3});
  f.reals(kRamda, {0.5f, 1.5f, 10, 10, 1, 1});
  float* k = f.reals(kRstif, {}, 42);
  for (int i = 0; i < 6; ++i) k[6 + 7 * i] = 1000.0f;
  float* wf = f.reals(kRwftrf, {0.5f, 1.0f, 0.0f}, 3 + 6 * block);
  for (int e = 3; e < 3 + 6 * block; ++e) wf[e] = 1.0f;
  s.kbody(kWaveForceDirs) = ndir, s.kbody(kWaveForceFreqs) = nfreq;
  for (int d = 0; d < 6; ++d) s.kbody(kWaveForcePointers + d) = 4 + d * block;
  s.kbody(kAmdaFreqs) = 2, s.kbody(kAmdaPairs) = 1;
  // Only heave flagged: a body menu that sized from the flags would leave room for one block.
  s.kstat(kWaveForceStatus) = 1, s.kstat(kWaveForceStatus + 3) = 1;
  s.kstat(kMassStatus) = s.kstat(kStiffnessStatus) = s.kstat(kAmdaStatus) = 1;
  int32_t ierr = 0;
  ASSERT_TRUE(motion_transfer_functions(s, ierr)) << f.print();
  EXPECT_GE(s.size(kRmotrf), 3 + 6 * block);
  EXPECT_EQ(s.kstat(kLinearDampingStatus), 1);
  for (int e = 0; e < 36; ++e) EXPECT_EQ(s.reals(kRldamp)[e], 0.0f);
  // The yaw block, the last, holds a solution: X = F / (K - w^2 M) for the uncoupled yaw.
  const float x = s.reals(kRmotrf)[3 + 5 * block];
  EXPECT_NEAR(x, 1.0f / (1000.0f - 0.25f * 10.0f), 1e-6f);
}

// The body given up: arrays 15 to 93 deleted although most never existed, the words freed zero.
TEST(BodyMenus, ReturnDeletesTheBody) {
  // Body BARGE of type 2; status list; Return, "no" keeps the body; Return, "yes".
  BodyFixture f("BARGE 2\n0\nn\n0\ny\n");
  int32_t ierr = 0;
  f.s.remove(kKbody, "TEST", 1, ierr);
  f.s.remove(kKstat, "TEST", 1, ierr);
  const int32_t first = qob::Store(f.s.iwa).next_free();
  PlotState plot;
  INPBDY(f.s, plot, ierr);
  EXPECT_EQ(ierr, 0) << f.print();
  EXPECT_EQ(f.s.chbdy.cs().str(), "BARGE   ");
  EXPECT_FALSE(f.s.exists(kKbody));
  EXPECT_EQ(qob::Store(f.s.iwa).next_free(), first);
  for (int32_t w = first; w < first + 400; ++w) EXPECT_EQ(f.s.iwa[w - 1], 0) << w;
  const std::string print = f.print();
  EXPECT_NE(print.find("     Body identifier has been defined as : BARGE"), std::string::npos);
  EXPECT_NE(print.find("     * E x i t    b o d y   m a n i p u l a t i o n *"), std::string::npos);
  EXPECT_EQ(f.terminal().find("Body data will be deleted - continue ?") !=
                f.terminal().rfind("Body data will be deleted - continue ?"),
            true);
}

// A kind whose arrays were deleted by an import that then fails keeps no status or sizes.
TEST(BodyMenus, FailedImportClearsTheWordsOfReplacedKinds) {
  BodyFixture f("\n\n");
  Session& s = f.s;
  f.ints(kKamda, {1, 1, 3});
  f.reals(kRamda, {0.5f, 1, 1});
  s.kbody(kAmdaFreqs) = 1, s.kbody(kAmdaPairs) = 1;
  s.kstat(kAmdaStatus) = 1;
  // The store nearly full: the new arrays do not fit.
  int32_t ierr = 0;
  const int32_t free_words = BodyFixture::kWords - qob::Store(s.iwa).next_free() - 200;
  s.define(300, free_words, "TEST", 1, ierr);
  ASSERT_EQ(ierr, 0);
  std::string file = "VORK Terpax\nt\n";
  char buf[200];
  std::snprintf(buf, sizeof buf, "%-32s%8d\n%-32s%8d\n%-32s%8d\n", "b", 1, "d", 1, "f", 40);
  file += buf;
  for (const char* kw : {"ADDED MASS", "ADDED DAMPING"}) {
    file += std::string(kw) + "\n";
    for (int k = 1; k <= 40; ++k) {
      file += "block\n" + std::to_string(0.1 * k) + "\n";
      for (int e = 0; e < 36; ++e) file += (e % 7 == 0 ? "100 " : "1 ");
      file += "\n";
    }
  }
  vork::testing::write_file("terpax_to_vork.dat", file);
  RETRPX(s, ierr);
  EXPECT_EQ(ierr, -1);
  // The new KAMDA was defined, the new RAMDA was not.
  EXPECT_NE(f.print().find(" *** ERROR RETURN FROM ROUTINE - RETRPX\n *** AT OR NEAR LABEL 1220"),
            std::string::npos)
      << f.print();
  EXPECT_EQ(s.kstat(kAmdaStatus), 0);
  EXPECT_EQ(s.kbody(kAmdaPairs), 0);
  EXPECT_EQ(s.kbody(kAmdaFreqs), 0);
}

// CMADAM from one retardation function: 40 frequencies 0.03 .. 2.50, A-inf added when known.
TEST(BodyMenus, AddedMassFromRetardationFunctions) {
  BodyFixture f;
  Session& s = f.s;
  f.ints(kKretf, {3, 3, 1, 2});
  f.reals(kRretf, {2.0f, 4.0f});
  float* rainf = f.reals(kRainf, {}, 72);
  rainf[14] = 700.0f;
  s.kbody(kRetardationElements) = 1;
  s.kstat(kRetardationStatus) = 1;
  s.kstat(kAddedMassStatus) = 1;
  int32_t ierr = 0;
  CMADAM(s, s.kbody(kAmdaFreqs), s.kbody(kAmdaPairs), 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(s.kbody(kAmdaFreqs), 40);
  EXPECT_EQ(s.kbody(kAmdaPairs), 1);
  EXPECT_EQ(s.kstat(kAmdaStatus), 1);
  const float* ramda = s.reals(kRamda);
  EXPECT_FLOAT_EQ(ramda[0], 0.03f);
  EXPECT_NEAR(ramda[39], 2.5f, 1e-6f);
  EXPECT_EQ((std::vector<int32_t>(s.ints(kKamda), s.ints(kKamda) + 3)),
            (std::vector<int32_t>{3, 3, 41}));
  // A single value: constant damping dt K(0), the added mass A-inf at every frequency (the
  // frequencies above 4095 dw = 1.57 extrapolated).
  for (int i = 0; i < 40; ++i) {
    EXPECT_NEAR(ramda[40 + i], 700.0f, 1e-3f) << i;
    EXPECT_NEAR(ramda[80 + i], 8.0f, 1e-4f) << i;
  }
}

}  // namespace
}  // namespace vork::pelgir
