// The bundled example's system description file reads without an error and holds the barge of
// its README.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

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
  // Transfer functions over 0..180 degrees in 5 directions with single symmetry: 2 x 5 - 1 = 9
  // directions over the full circle; 10 frequencies.
  constexpr int32_t kDirs = 9, kFreqs = 10;
  struct Word {
    KeyWord word;
    int32_t value;
    const char* why;
  };
  const Word table[] = {
      {kNikret, 3 * 4, "three retardation elements of four index words"},
      {kNiretf, 1 + 3 * 20, "the time delay and three elements of 20 values"},
      {kNistif, 42, "one stiffness block"},
      {kNidmpl, 36, "one linear damping matrix"},
      {kNidmpq, 0, "no quadratic damping"},
      {kNif1tr, kFreqs + kDirs + 6 * 2 * kFreqs * kDirs, "six complex force tables"},
      {kNir1tr, 0, "no motion transfer functions"},
      {kNiwadr, kFreqs + kDirs + 3 * kFreqs * kDirs, "surge, sway and yaw drift coefficients"},
      {kNiwico, 7 * (2 * 7 - 1) + 2, "wind: 7 directions over 0..180, widened to 13, 2 header words"},
      {kNic1co, 0, "no linear current coefficients"},
      {kNic2co, 7 * (2 * 7 - 1) + 3, "quadratic current: 13 directions, 3 header words"},
      {kNiwadd, 0, "no wave-drift damping"},
      {kIrret, 1, "the time delay was read"},
      {kNiwork, 5 * kFreqs, "the largest table as given: 5 directions by 10 frequencies"},
      {kRealWorkSize, kDirs, "the largest widened direction count"},
      {kMaxWaveDirections, kDirs, "the same, of the tables stored"},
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

}  // namespace
}  // namespace vork
