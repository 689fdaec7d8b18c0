#include "programs/pelgir/rao_file.h"

#include <gtest/gtest.h>

#include <string>

#include "programs/pelgir/test/body_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::read_file;
using vork::testing::write_file;

// Heave and roll at one frequency, directions stored 180, 0 and 90 degrees: heave 1, 2, 3 in
// stored order, roll 0.02 rad/m (imaginary) at 0 degrees only.
void fill_motions(BodyFixture& f) {
  Session& s = f.s;
  float* t = f.reals(kRmotrf, {0.5f, 3.1415927f, 0.0f, 1.5707964f}, 4 + 12);
  for (int q = 0; q < 3; ++q) t[4 + 2 * q] = static_cast<float>(q + 1);
  t[10 + 2 * 1 + 1] = 0.02f;
  s.kbody(kMotionDirs) = 3, s.kbody(kMotionFreqs) = 1;
  s.kbody(kMotionPointers + 2) = 5, s.kbody(kMotionPointers + 3) = 11;
  s.kstat(kMotionStatus) = 2, s.kstat(kMotionStatus + 3) = s.kstat(kMotionStatus + 4) = 1;
}

// The file line for line as its layout gives it. Depth 1000, g 9.81, w 0.5: k = 0.025484, the
// roll of 0.02 written 0.7848 per unit slope; the depth answer 0.05 refused and asked again.
TEST(RaoFile, GoldenFile) {
  BodyFixture f("\n0.05\n1000\n");
  fill_motions(f);
  int32_t ierr = 0;
  WRGANT(f.s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  const std::string eq = "'" + std::string(79, '=');
  const std::string dash = "'" + std::string(57, '-') + "  ";
  const auto framed = [&](const std::string& k) { return dash + "\n" + k + "\n" + dash + "\n"; };
  const std::string golden =
      eq + "\nSUPPORT VESSEL IDENTIFICATION\n" + eq + "\n" +
      "' Reference data used scaling RAO in roll, pitch and yaw:\n"
      "' DEPTH= 0.1000E+04 GRAV = 0.9810E+01\n"
      "'txmo1, 1 line\n" + std::string(60, ' ') + "\n'idhftr\n VES1\n" +
      framed(" HFTRAN REFERENCE POSITION") + "' zg\n  0.\n" +
      framed(" HFTRANSFER CONTROL DATA") + "'ndhftr  nwhftr  isymhf  itypin\n" +
      "       3       1       0       2\n" + framed(" WAVE DIRECTIONS") + "'ihead  head\n" +
      "       1       0.000000E+00\n"
      "       2       0.900000E+02\n"
      "       3       0.180000E+03\n" +
      framed(" WAVE FREQUENCIES") + "'ifreq  whftr\n" + "       1       0.500000E+00\n" +
      framed("HFTRANSFER FUNCTION HEAVE") + "'idir      ifreq      ampl     phase\n" +
      "       1       1         0.2000E+01           0.00\n"
      "       2       1         0.3000E+01           0.00\n"
      "       3       1         0.1000E+01           0.00\n" +
      framed("HFTRANSFER FUNCTION ROLL") + "'idir      ifreq      ampl     phase\n" +
      "       1       1         0.7848E+00          90.00\n"
      "       2       1         0.0000E+00           0.00\n"
      "       3       1         0.0000E+00           0.00\n"
      "END\n";
  EXPECT_EQ(read_file("gantor.rao"), golden);
  EXPECT_NE(f.print().find("will be written to GANTOR RAO file\n" + std::string(47, '-')),
            std::string::npos);
}

// No motion transfer functions: the message, and a file of that name left as it was.
TEST(RaoFile, NoMotionsLeavesTheFile) {
  BodyFixture f("\n");
  write_file("gantor.rao", "kept\n");
  int32_t ierr = 0;
  WRGANT(f.s, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NE(f.print().find("No RAOs of motions on selected body BODY"), std::string::npos);
  EXPECT_EQ(read_file("gantor.rao"), "kept\n");
}

// A frequency of wave number 0: a warning, and the rotation written as stored.
TEST(RaoFile, ZeroFrequencyKeepsTheRotation) {
  BodyFixture f("\n\n");
  fill_motions(f);
  f.s.reals(kRmotrf)[0] = 0.0f;
  int32_t ierr = 0;
  WRGANT(f.s, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NE(f.print().find("*** WARNING ***   1 frequencies of wave number 0"), std::string::npos)
      << f.print();
  EXPECT_NE(read_file("gantor.rao").find("       1       1         0.2000E-01          90.00"),
            std::string::npos);
}

}  // namespace
}  // namespace vork::pelgir
