// Cards that would be read wrong without a word: a value too many (a number split by a blank),
// a value left out where none has a default, a value beyond single precision, a code outside
// its list. The static program reads damaged copies of the bundled system files; each damage is
// refused with its message, the card's line and a non-zero status, and no initial condition
// file is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

struct Damage {
  const char* what;
  const char* file;   // the bundled system file
  std::string from;   // the first occurrence is replaced
  std::string to;
  std::vector<std::string> printed;  // on the print file, in this order
};

// The damaged copy and the line (from 1) where the damage stands: the line of the first
// character that the damage changed.
std::pair<std::string, int> damaged(const Damage& d) {
  std::string s = read_file(example_file(d.file));
  const std::size_t at = s.find(d.from);
  EXPECT_NE(at, std::string::npos) << d.what;
  if (at == std::string::npos) return {s, 0};
  std::size_t same = 0;
  while (same < d.from.size() && same < d.to.size() && d.from[same] == d.to[same]) ++same;
  s.replace(at, d.from.size(), d.to);
  const auto changed = s.begin() + static_cast<long>(at + same);
  return {s, 1 + static_cast<int>(std::count(s.begin(), changed, '\n'))};
}

void expect_refused(const Damage& d) {
  SCOPED_TRACE(d.what);
  TempDir dir;
  const auto [system, line] = damaged(d);
  const auto r = StaticBatch{.system = system,
                             .commands = "READ_SYS\nWRITE_INI\nSTA_EXIT\n",
                             .sysid = "TEST",
                             .command_file = "static.cmd"}
                     .run(VORK_KEPLAN);
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "ini-TEST-A1.qob"));
  const std::string print = read_file(dir / "prs-TEST.lis");
  std::size_t at = 0, first = std::string::npos;
  for (const std::string& p : d.printed) {
    const std::size_t found = print.find(p, at);
    EXPECT_NE(found, std::string::npos) << "\"" << p << "\" not printed in order:\n" << print;
    if (found == std::string::npos) continue;
    first = std::min(first, found);
    at = found + p.size();
  }
  const std::string where = "LINE " + std::to_string(line) + " OF FILE sys-TEST.dat";
  EXPECT_NE(print.find(where, first == std::string::npos ? 0 : first), std::string::npos)
      << where << " not printed with the message:\n" << print;
}

TEST(DamagedCards, ValuesTooManyTooFewOrOutOfRangeAreRefusedWithTheirLine) {
  const std::string wind_row = "30.0 3.2476E-02 6.2500E-02 0.0 -6.2500E-02 3.2476E-02 0.0\n";
  const std::string current_row = "60.0 9.2250E+00 1.5375E+02 0.0 3.0750E+02 -1.8450E+01 0.0\n";
  const Damage cases[] = {
      {"a number split by a blank in a damping row", "sys-DEMO.dat",
       "0.0 0.0 0.0 0.0 1.1300E+06 0.0\n", "0.0 0.0 0.0 0.0 1.1300 +06 0.0\n",
       {"TOO MANY VALUES ON THE CARD", "1 VALUE(S) TOO MANY ON THE CARD", "IN DATA GROUP LINE DAMP"}},
      {"a number split by a blank in a stiffness row", "sys-DEMO.dat",
       "0.0 0.0 3.0166E+04 0.0 0.0 0.0\n", "0.0 0.0 3.0166 +04 0.0 0.0 0.0\n",
       {"TOO MANY VALUES ON THE CARD"}},
      {"a number split by a blank in a retardation value line", "sys-DEMO.dat",
       "9.4891E+01 1.6302E+02", "9.4891E+01 1.6302 +02",
       {"*** ERROR in reading RETARDATION ELEMENT DATA", "TOO MANY VALUES ON THE LINE: 6 GIVEN, 5 WANTED"}},
      {"a value left out of a retardation value line", "sys-DEMO.dat",
       "9.4891E+01 1.6302E+02 ", "9.4891E+01 ",
       {"*** ERROR in reading RETARDATION ELEMENT DATA", "TOO FEW VALUES ON THE LINE: 4 GIVEN, 5 WANTED"}},
      // The run's cubic spline takes one value or at least four, at a step above 0.
      {"a retardation element of three values", "sys-DEMO.dat", "61 3 3\n", "3 3 3\n",
       {" *** ERROR ***  RETA ELEM DATA: NRET = 3 IS NOT A NUMBER OF VALUES: ONE VALUE OR AT LEAST FOUR",
        "IN DATA GROUP RETA ELEM DATA"}},
      {"a retardation time delay of 0", "sys-DEMO.dat",
       "' time delay between the values [s]\n0.5\n", "' time delay between the values [s]\n0\n",
       {" *** ERROR ***  RETA FUNC: TIMDEL = 0 MUST BE ABOVE 0: THE TIME STEP BETWEEN THE VALUES",
        "IN DATA GROUP RETA FUNC"}},
      {"a retardation value beyond single precision", "sys-DEMO.dat", "9.3818E+01", "1E300",
       {"*** ERROR in reading RETARDATION ELEMENT DATA", "A VALUE BEYOND THE SINGLE-PRECISION RANGE"}},
      {"a coefficient left out of a wind direction card", "sys-DEMO.dat", wind_row,
       "30.0 3.2476E-02 6.2500E-02 0.0 -6.2500E-02 3.2476E-02\n",
       {"TOO FEW VALUES ON THE CARD", "1 VALUE(S) MISSING AT THE END OF THE CARD",
        "IN DATA GROUP WIND FORC COEF"}},
      {"a coefficient too many on a wind direction card", "sys-DEMO.dat", wind_row,
       "30.0 3.2476E-02 6.2500E-02 0.0 -6.2500E-02 3.2476 -02 0.0\n", {"TOO MANY VALUES ON THE CARD"}},
      {"a coefficient left out of a current direction card", "sys-DEMO.dat", current_row,
       "60.0 9.2250E+00 1.5375E+02 0.0 3.0750E+02 -1.8450E+01\n",
       {"TOO FEW VALUES ON THE CARD", "IN DATA GROUP QUAD CURR COEF"}},
      {"a fairlead card with two coordinates", "sys-DEMO.dat", "48.0 13.0 -4.0\n", "48.0 13.0\n",
       {"TOO FEW VALUES ON THE CARD", "IN DATA GROUP LINE DATA"}},
      {"a number split by a blank in a line's pretension card", "sys-DEMO.dat",
       "45.0 373.4 0.0\n", "45.0 3.734 +02 0.0\n", {"TOO MANY VALUES ON THE CARD"}},
      {"a number split by a blank in the centre of gravity", "sys-DEMO.dat", "0.0 0.0 -1.0\n",
       "0.0 0.0 -1.0 +00\n", {"TOO MANY VALUES ON THE CARD", "IN DATA GROUP BODY MASS DATA"}},
      {"a number split by a blank in an added mass row", "sys-DEMO.dat",
       "615.0 0.0 0.0 0.0 0.0 0.0\n", "6.15 +02 0.0 0.0 0.0 0.0 0.0\n",
       {"TOO MANY VALUES ON THE CARD", "IN DATA GROUP ADDE MASS INFI"}},
      {"a number split by a blank in a transfer-function entry", "sys-DEMO.dat",
       "2 1 0.0000E+00 3.4377E+02\n", "2 1 0.0000E+00 3.4377 +02\n",
       {"TOO MANY VALUES ON THE CARD", "IN DATA GROUP SURG FORC TRAN"}},
      // The general line's cards: a node in global and in body axes, a segment, a cross section.
      {"a number split by a blank in a fixed node's coordinates", "sys-GLBARGE.dat",
       "ANCHOR FIXED GLOBAL 0.0 300.0 -150.0\n", "ANCHOR FIXED GLOBAL 0.0 300.0 -1.50 +02\n",
       {"TOO MANY VALUES ON THE CARD", "IN DATA GROUP LINE NODE DEFI"}},
      {"an item after a body node's body", "sys-GLBARGE.dat", "FAIR BODY LOCAL 0.0 15.0 -4.0 BARGE\n",
       "FAIR BODY LOCAL 0.0 15.0 -4.0 BARGE 1\n", {"TOO MANY VALUES ON THE CARD"}},
      {"a number split by a blank in a segment's length", "sys-GLBARGE.dat",
       "SEGMENT CHAIN76 340.0 10\n", "SEGMENT CHAIN76 3.40 +02 10\n",
       {"TOO MANY VALUES ON THE CARD", "IN DATA GROUP LINE TYPE DEFI"}},
      {"a cross section with a value after its tension capacity", "sys-GLBARGE.dat",
       "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n", "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15 5 6\n",
       {"TOO MANY VALUES ON THE CARD",
        "*** ERROR ***  CROSS SECTION CHAIN76: A VALUE AFTER TENCAP (8 VALUES AT MOST)",
        "IN DATA GROUP CROS SECT DEFI"}},
      // A value left out is not the previous card's: the card is refused, naming the item.
      {"a cross section without its tangential drag coefficient", "sys-GLBARGE.dat",
       "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n", "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4\n",
       {"*** ERROR ***  CROSS SECTION CHAIN76: CDT MISSING OR NOT A NUMBER (7 VALUES DIA .. CDT, "
        "THEN TENCAP)",
        "IN DATA GROUP CROS SECT DEFI"}},
      {"a cross section of three values", "sys-GLBARGE.dat",
       "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n", "CHAIN76 0.076 2.1E8 0.52\n",
       {"*** ERROR ***  CROSS SECTION CHAIN76: UWIA MISSING OR NOT A NUMBER",
        "IN DATA GROUP CROS SECT DEFI"}},
      {"a thruster position card with a value too many", "sys-DPBARGE.dat",
       "40.0 10.0 -4.0 0.0 0.0 1.0 0\n", "40.0 10.0 -4.0 0.0 0.0 1.0 0 0\n",
       {"TOO MANY VALUES ON THE CARD", "IN DATA GROUP THRU DATA"}},
  };
  for (const Damage& d : cases) expect_refused(d);
}

// Every code field of the positioning readers names the value refused, the card's line and the
// codes allowed: the thruster's type, HLA flag and failure flag, the catenary line's methods
// and flags. A wrong thruster type is refused on its own card, not cards later.
TEST(DamagedCards, CodesOutsideTheirListNameValueLineAndAllowedCodes) {
  const std::string thruster =
      "' azimuth thruster (type 4), no efficiency table, no forbidden sectors\n4 0 0\n";
  const Damage cases[] = {
      {"thruster type 8", "sys-DPBARGE.dat", thruster,
       "' azimuth thruster (type 4), no efficiency table, no forbidden sectors\n8 0 0\n",
       {"THRUSTER TYPE", "ITRTYP", "*** ERROR, ILLEGAL THRUSTER TYPE CODE",
        "ALLOWED VALUES OF ITRTYP:", "   1 = FIXED", "   7 = MAIN SCREW + RUDDER"}},
      {"thruster type 0", "sys-DPBARGE.dat", thruster,
       "' azimuth thruster (type 4), no efficiency table, no forbidden sectors\n0\n",
       {"*** ERROR, ILLEGAL THRUSTER TYPE CODE", "ALLOWED VALUES OF ITRTYP:"}},
      {"thruster HLA flag 2", "sys-DPBARGE.dat", "40.0 10.0 -4.0 0.0 0.0 1.0 0\n",
       "40.0 10.0 -4.0 0.0 0.0 1.0 2\n",
       {"*** ERROR, EHLA IS NOT VALID", "ALLOWED VALUES OF EHLA:", "   0 = NO HLA EXPORT"}},
      {"thruster failure flag 3", "sys-DPBARGE.dat", "' no failure\n0\nTHRU DATA",
       "' no failure\n3\nTHRU DATA", {"FAILURE MODE FLAG", "ALLOWED VALUES OF IFMOTH:", "   1 = ENABLED"}},
      {"line initialisation method 4", "sys-DEMO.dat", "1 1 1 0 0\n", "1 1 4 0 0\n",
       {"INITIALIZATION METHOD", "ALLOWED VALUES OF IMETH:", "   3 = COORDINATES"}},
      {"line winch option 2", "sys-DEMO.dat", "1 1 1 0 0\n", "1 1 1 2 0\n",
       {"WINCH RUN OPTION", "ALLOWED VALUES OF IWIRUN:", "   1 = WINCH MAY BE RUN"}},
      {"line failure flag 2", "sys-DEMO.dat", "0 0.0 0.0\nLINE DATA", "2 0.0 0.0\nLINE DATA",
       {"FAILURE MODE FLAG", "ALLOWED VALUES OF IFMOPO:", "   0 = NO FAILURE"}},
      {"wind coefficient symmetry 3", "sys-DEMO.dat", "7 1 200.0 10.0\n", "7 3 200.0 10.0\n",
       {"SYMMETRY CODE", "ALLOWED VALUES OF", "   1 = SINGLE SYMMETRY"}},
  };
  for (const Damage& d : cases) expect_refused(d);
}

}  // namespace
}  // namespace vork
