// The bundled example's system description file reads without an error and holds the barge of
// its README.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "lines/characteristic_table.h"
#include "sysfil/positioning_system.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

TEST(MooredBargeExample, SystemFileReads) {
  const std::filesystem::path example = std::filesystem::path(VORK_TEST_DATA) / ".." / ".." /
                                        ".." / "examples" / "moored-barge" / "sys-DEMO.dat";
  const testing::ReadRun r(testing::read_file(example), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const KeyData<const int32_t> k = r.key();
  EXPECT_EQ(k.bodies(), 1);
  const float* constants = r.reals(kConstantArray);
  EXPECT_FLOAT_EQ(constants[0], 9.81f);
  EXPECT_FLOAT_EQ(constants[1], 1.025f);
  EXPECT_FLOAT_EQ(constants[3], 150.0f);
  // The barge floats at its draught: its mass is the displaced water, 100 x 30 x 4 m3.
  EXPECT_FLOAT_EQ(r.reals(kRmas)[0], constants[1] * 100.0f * 30.0f * 4.0f);
  const BodyKeyRecord<const int32_t> barge = r.body(1);
  EXPECT_EQ(barge[kBodyType], 1);
  EXPECT_EQ(barge[kAddedMassKind], 2);  // at infinite frequency
  EXPECT_EQ(barge[kGravityFlag], 0);
  EXPECT_FLOAT_EQ(r.reals(kCog)[2], -1.0f);
  // Heave added mass: 0.8 of pi/8 rho B**2 L, rounded.
  EXPECT_NEAR(r.reals(kAmas)[6 * 2 + 2], 0.8 * 3.14159265 / 8 * 1.025 * 30 * 30 * 100, 30.0);
  EXPECT_TRUE(r.printed("!    WITH   0 WARNINGS AND   0 ERRORS"));
}

// The environment of the README: one irregular sea, one wind, one current of two levels. The key
// words it sets, as the key-data layout defines them, with the values its conditions give.
TEST(MooredBargeExample, EnvironmentKeyWords) {
  const std::filesystem::path example = std::filesystem::path(VORK_TEST_DATA) / ".." / ".." /
                                        ".." / "examples" / "moored-barge" / "sys-DEMO.dat";
  const testing::ReadRun r(testing::read_file(example), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  struct Word {
    KeyWord word;
    int32_t value;
    const char* why;
  };
  const Word table[] = {
      {kNirw, 1, "one irregular wave condition"},
      {kNrew, 0, "no regular wave condition"},
      {kNcusta, 1, "one current condition"},
      {kNwista, 1, "one wind condition"},
      {kNnwsp1, 3, "JONSWAP of Hs, Tp and gamma: three parameters"},
      {kNnwsp2, 0, "no swell"},
      {kNnrewa, 0, "no regular wave components"},
      {kNncupa, 8, "two current levels of four words each"},
      {kIrew, 0, "an irregular sea is in use, not a regular one"},
      {kIirw, 1, "the first irregular condition in use"},
      {kIcusta, 1, "the first current condition in use"},
      {kIwista, 1, "the first wind condition in use"},
      {kNdirwa, 11, "11 directions of the cosine spreading, no swell directions"},
      {kWindRecordReals, 16, "a spectrum wind: the 16 fixed words"},
  };
  const KeyData<const int32_t> k = r.key();
  for (const Word& w : table) EXPECT_EQ(k[w.word], w.value) << w.why;
  // The sea state and the current as stored: Hs [m], Tp [s], gamma; the current levels from the
  // sea bed up with their speeds along 30 degrees.
  const float* sea = r.reals(kWavsp1);
  EXPECT_EQ(std::vector<float>(sea, sea + 3), (std::vector<float>{4.0f, 9.0f, 3.3f}));
  const float* current = r.reals(kRcurpa);
  EXPECT_EQ(current[0], -150.0f);
  EXPECT_EQ(current[1], 0.0f);
  EXPECT_NEAR(current[3], 0.8 * std::cos(30 * 3.14159265 / 180), 1e-6);
  EXPECT_TRUE(r.printed("STATIONARY SHEAR CURRENT"));
}

// The barge's hydrodynamic tables of the README: the key words they set, as the key-data layout
// defines them, counted from the groups of the file, and the stiffness of the box.
TEST(MooredBargeExample, HydrodynamicTableKeyWords) {
  const std::filesystem::path example = std::filesystem::path(VORK_TEST_DATA) / ".." / ".." /
                                        ".." / "examples" / "moored-barge" / "sys-DEMO.dat";
  const testing::ReadRun r(testing::read_file(example), 1);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  // First-order transfer functions over 0..180 degrees in 5 directions with single symmetry:
  // 2 x 5 - 1 = 9 directions over the full circle; the drift table in 13 (15 deg apart), 25 over
  // the circle; 10 frequencies.
  constexpr int32_t kDirs = 9, kDriftDirs = 25, kFreqs = 10;
  struct Word {
    KeyWord word;
    int32_t value;
    const char* why;
  };
  const Word table[] = {
      {kNikret, 3 * 4, "three retardation elements of four index words"},
      {kNiretf, 1 + 3 * 61, "the time delay and three elements of 61 values"},
      {kNistif, 42, "one stiffness block"},
      {kNidmpl, 36, "one linear damping matrix"},
      {kNidmpq, 0, "no quadratic damping"},
      {kNif1tr, kFreqs + kDirs + 6 * 2 * kFreqs * kDirs, "six complex force tables"},
      {kNir1tr, 0, "no motion transfer functions"},
      {kNiwadr, kFreqs + kDriftDirs + 3 * kFreqs * kDriftDirs,
       "surge, sway and yaw drift coefficients"},
      {kNiwico, 7 * (2 * 7 - 1) + 2, "wind: 7 directions over 0..180, widened to 13, 2 header words"},
      {kNic1co, 0, "no linear current coefficients"},
      {kNic2co, 7 * (2 * 7 - 1) + 3, "quadratic current: 13 directions, 3 header words"},
      {kNiwadd, 0, "no wave-drift damping"},
      {kIrret, 1, "the time delay was read"},
      {kNiwork, 13 * kFreqs, "the largest table as given: the drift's 13 directions by 10 frequencies"},
      // The catenary system raises it to the work of its chain line: 14 reals per element of the
      // 40, 6 per segment, the 20 + 1 distances and 14 more.
      {kRealWorkSize, std::max(kDriftDirs, 14 * 40 + 6 + 20 + 1 + 14),
       "the larger of the widened direction count and the mooring line's work"},
      {kMaxWaveDirections, kDriftDirs, "the same, of the tables stored"},
      {kNrqtf, 0, "no quadratic transfer functions"},
      {kQtfIndexSize, 0, "no ringing columns"},
  };
  const KeyData<const int32_t> k = r.key();
  for (const Word& w : table) EXPECT_EQ(k[w.word], w.value) << w.why;
  const BodyKeyRecord<const int32_t> barge = r.body(1);
  EXPECT_EQ(barge[kWaveForceDirs], kDirs);
  EXPECT_EQ(barge[kWaveForceFreqs], kFreqs);
  EXPECT_EQ(barge[kWaveForceSymmetry], 1);
  EXPECT_EQ(barge[kWindDirs], 13);
  EXPECT_EQ(barge[kQuadCurrentDirs], 13);
  EXPECT_EQ(barge[kStiffnessModel], 1);
  // Heave stiffness rho g Awp of the 100 x 30 m waterplane; roll and pitch rho g V GM with
  // GM = KB + BM - KG (transverse 2 + 18.75 - 3 m, longitudinal 2 + 208.33 - 3 m).
  const float* stiffness = r.reals(kStif);
  auto c = [&](int i) { return stiffness[6 + i + 6 * (i - 1) - 1]; };
  EXPECT_NEAR(c(3), 1.025 * 9.81 * 3000, 10);
  EXPECT_NEAR(c(4), 1.025 * 9.81 * 12000 * 17.75, 1e3);
  EXPECT_NEAR(c(5), 1.025 * 9.81 * 12000 * (2 + 1e6 * 30 / 12 / 12000.0 - 3), 1e4);
  // The wave force in heave in long waves approaches the hydrostatic force of a unit amplitude.
  const float* forces = r.reals(kF1tr);
  const float* heave = forces + (barge.word(kWaveForceStart + 3) - 1);
  EXPECT_NEAR(heave[0] / c(3), 1.0, 0.05);
}

// The mooring of the README: four chain lines of one catenary system, stored with the record
// sizes of a one-segment shooting-method line and counted in the element force index; the set-up
// after the reading places each anchor along its line's direction where the computed table gives
// the pretension back, about 800 m out as the hand catenary estimate puts it.
TEST(MooredBargeExample, MooringLinesArePlacedAtTheirPretension) {
  const std::filesystem::path example = std::filesystem::path(VORK_TEST_DATA) / ".." / ".." /
                                        ".." / "examples" / "moored-barge" / "sys-DEMO.dat";
  const testing::ReadRun r(testing::read_file(example), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const KeyData<const int32_t> k = r.key();
  const BodyKeyRecord<const int32_t> barge = r.body(1);
  constexpr int32_t kLines = 4, kA = 20, kB = 1, kSegments = 1;
  constexpr int32_t kIntWords = 4 * kSegments + 32;
  constexpr int32_t kRealWords = kA + kB + 4 * kA * kB + 9 * kSegments + 20;
  EXPECT_EQ(barge[kPositioningElements], kLines);
  EXPECT_EQ(barge[kPositioningP9], 1);  // one element group: the catenary system
  EXPECT_EQ(barge[kPositioningP10], kLines);
  EXPECT_EQ(k[kNikelm], kLines * kIntWords);
  EXPECT_EQ(k[kNirelm], kLines * kRealWords);
  EXPECT_EQ(ElementForceIndex<const int32_t>(r.ints(kElementForceIndexArray), 1)
                [kPositioningElementsOfBody],
            kLines);

  const float pi = 3.14159265f, preten = 373.4f, depth = 150.0f, w = 1.13f * 0.87f;
  const int32_t a = k.section_a_start(), b = a + k[kMaxelm];
  for (int32_t n = 1; n <= kLines; ++n) {
    SCOPED_TRACE(n);
    const int32_t* ke = r.ints(kKelm) + (barge.word(a + n - 1) - 1);
    const float* re = r.reals(kRelm) + (barge.word(b + n - 1) - 1);
    EXPECT_EQ(barge.word(a + n - 1), 1 + (n - 1) * kIntWords);
    EXPECT_EQ(barge.word(b + n - 1), 1 + (n - 1) * kRealWords);
    const CatenaryLineRecord<const int32_t> line(ke, re, 0);
    EXPECT_EQ(line[kLineType], kCatenaryLine);
    EXPECT_EQ(line[kLineSegments], kSegments);
    EXPECT_EQ(line.segment_elements(1), 40);
    EXPECT_FLOAT_EQ(line[kLinePretension], preten);
    const float heading = (45.0f + 90.0f * (n - 1)) * pi / 180;
    EXPECT_NEAR(line[kLineDirection], heading, 1e-6);
    // The barge lies at the origin without rotation: the fairlead is where the file puts it.
    const float fx = re[kLineFairlead - 1], fy = re[kLineFairlead], fz = re[kLineFairlead + 1];
    const float dx = re[kLineAnchor - 1] - fx, dy = re[kLineAnchor] - fy;
    const float x = std::hypot(dx, dy);
    EXPECT_NEAR(std::atan2(dy, dx), std::remainder(heading, 2 * pi), 1e-5);
    // The inextensible estimate gives 800 m; the chain's stretch under its tension adds a metre
    // at most.
    EXPECT_NEAR(x, 800.5f, 1.0f);
    // The table gives the pretension back at the anchor's distance, and its tensions rise with
    // the distance from the hanging line (the chain's weight over the depth) to the maximum.
    float h = 0;
    int32_t ierr = 0;
    HDINT(ke, re, preten, std::fabs(fz - line[kLineAnchorDepth]), h, 6, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(h, x, 0.01f * x);
    const LineCharacteristicTable<const float> table(line);
    constexpr LineTableBlock kTension = LineTableBlock::kTopTension;
    for (int32_t i = 2; i <= kA; ++i) {
      EXPECT_GT(table.horizontal()[i - 1], table.horizontal()[i - 2]);
      EXPECT_GT(table.at(kTension, i, 1), table.at(kTension, i - 1, 1));
    }
    EXPECT_NEAR(table.at(kTension, 1, 1), w * (depth - 4.0f), 0.05f * w * depth);
    EXPECT_NEAR(table.at(kTension, kA, 1), line.max_tension(), 1e-3f * line.max_tension());
  }
}

}  // namespace
}  // namespace vork
