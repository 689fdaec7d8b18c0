// The wind turbine of a body: its blocks, the reference height and area in the body's wind
// table, the files it names and the one-turbine rule.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/namespaces.h"
#include "sysfil/articulated_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;
using testing::body_group;
using testing::kLocation;
using testing::system_group;

using Files = std::vector<std::pair<std::string, std::string>>;
const Files kFiles = {{"lib.dat", "aerofoils\n"}, {"reg.dat", "regulator\n"},
                      {"lib&1.dat", "aerofoils\n"}};

// The rotor's moment coupling: its axis along x of body 1, the rotor.
const std::string kRotorCoupling =
    "COUP DATA\nROTMOM\nRotor\nmoment\nMOME COUP\nROTOR 1 0 0\nHULL\n10 2.0 5 1 6 1\n";
// The hull, then the bodies, then the rotor's coupling.
std::string file(const std::string& bodies) {
  return system_group() + body_group("HULL", "1", kLocation) + bodies + kRotorCoupling + "END\n";
}

const std::string kWind = "WIND FORC COEF\nW\nW\n3 0\n0 1 2 3 4 5 6\n90 11 12 13 14 15 16\n"
                          "180 21 22 23 24 25 26\n";
const std::string kElements = "E1 10 3 -2\nE2 10 3 4\nE3 10 2 6\nE4 10 1 8\n";

// The turbine's cards with the given library, regulator, rotor card and blade card.
std::string turbine(const std::string& library = "lib.dat", const std::string& regulator = "reg.dat",
                    const std::string& rotor = "63 6", const std::string& blades = "3 4",
                    const std::string& formulation = "INTC", const std::string& heights = "90 12000") {
  return "WIND TURB SPEC\n" + library + "\nTURB1\n" + heights + "\n" + formulation + "\n" +
         regulator + "\nROTMOM\n" + rotor + "\n" + blades + "\n" + kElements;
}

std::string name_in(int32_t index, int32_t ns, int32_t length = 8) {
  std::string text(length, ' ');
  int32_t ierr = 0;
  NS_GET_ID(index, FStr(text.data(), length), ns, ierr);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Four elements: 13 integer words and 14 real words; the cone angle of 6 degrees stored as
// 0.026179938, a twist of -2 degrees as -0.008726646; the reference height and area in the
// first two words of the body's wind table.
TEST(WindTurbine, BlocksOfFourElements) {
  const ReadRun r(file(body_group("ROTOR", "1", kLocation + kWind + turbine())),
                  2, 400000, kFiles);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kTurbineCount], 1);
  EXPECT_EQ(r.key()[kTurbineIntWords], 13);
  EXPECT_EQ(r.key()[kTurbineRealWords], 14);
  EXPECT_EQ(r.elements(kTurbineInts), 13);
  EXPECT_EQ(r.elements(kTurbineReals), 14);
  EXPECT_EQ(r.body(1)[kTurbineStart], 0);
  EXPECT_EQ(r.body(2)[kTurbineStart], 1);
  EXPECT_EQ(r.status(2)[kTurbineStatus], 1);
  const int32_t* w = r.ints(kTurbineInts);
  EXPECT_EQ(std::vector<int32_t>(w, w + 13),
            (std::vector<int32_t>{1, 1, 0, 2, 3, 4, 1, 1, 0, 1, 2, 3, 4}));  // word 8: the coupling found
  EXPECT_EQ(name_in(w[1], 27, 256), "lib.dat");
  EXPECT_EQ(name_in(w[3], 27, 256), "reg.dat");
  EXPECT_EQ(name_in(w[6], 24), "ROTMOM");
  EXPECT_EQ(name_in(1, 28), "TURB1");
  EXPECT_EQ(name_in(w[12], 29), "E4");
  const float* x = r.reals(kTurbineReals);
  const std::vector<float> lengths_and_chords = {10, 10, 10, 10, 3, 3, 2, 1};
  EXPECT_EQ(x[0], 63.0f);
  EXPECT_FLOAT_EQ(x[1], 0.026179938f);
  EXPECT_EQ(std::vector<float>(x + 2, x + 10), lengths_and_chords);
  EXPECT_FLOAT_EQ(x[10], -0.008726646f);
  EXPECT_FLOAT_EQ(x[13], 8 * 0.004363323f);
  const float* wind = r.reals(kWico) + (r.body(2)[kWindStart] - 1);
  EXPECT_EQ(wind[0], 12000.0f);  // WIAREA
  EXPECT_EQ(wind[1], 90.0f);     // ZCOEF
  for (const char* line : {"     == WIND TURBINE SPECIFICATION ==\n",
                           "     Ref. height for calc. of wind, ZCOEF  :   90.00 m\n",
                           "     Cone angle (deg)  . . . . . . . . . . :   6.00\n",
                           "     Number of elements per blade  . . . . :   4\n",
                           "        1  E1          10.0000     3.0000    -2.0000\n"})
    EXPECT_TRUE(r.printed(line)) << line << r.print();
}

struct TurbineCase {
  const char* what;
  std::string bodies;
  int32_t ierr;
  std::vector<std::string> printed;
  const char* library = nullptr;  // the library file name stored ("" for none), when checked
};

TEST(WindTurbine, FilesValuesAndTheOneTurbineRule) {
  auto rotor = [](const std::string& cards) {
    return body_group("ROTOR", "1", kLocation + kWind + cards);
  };
  const std::string not_unique =
      "\n\n     *** ERROR ***  File for regulator specification:\n     File name not unique\n"
      "     MULTIPLE SPECIFICATION:\n     lib.dat\n";
  const TurbineCase cases[] = {
      {"no library", rotor(turbine("NONE")), 0,
       {"\n\n     No file for Foil force coeff. library specified\n"
        "     Coefficient specified on cross section level\n"},
       ""},
      {"a file name with & and / read whole", rotor(turbine("  ./lib&1.dat")), 0, {},
       "./lib&1.dat"},
      {"the library's file named again for the regulator", rotor(turbine("lib.dat", "lib.dat")),
       -1, {not_unique}},
      {"a missing library file", rotor(turbine("nofile.dat")), -7,
       {"\n\n     *** ERROR ***  Foil force coeff. library:\n     File does not exist:\n"
        "     nofile.dat\n"}},
      {"a missing regulator file", rotor(turbine("lib.dat", "nofile.dat")), -8,
       {"     *** ERROR ***  Blade pitch / electrical torque regulator:\n"
        "     Specified file does not exist:\n"}},
      {"an empty library name", rotor(turbine("   ")), -8,
       {"     Empty input string for file name deteted\n"}},
      {"a missing cone angle", rotor(turbine("lib.dat", "reg.dat", "63")), -1,
       {"     Cone angle (deg)  . . . . . . . . . . :  -1.00 ** ERROR INPUT **\n"}},
      {"a radius of 0", rotor(turbine("lib.dat", "reg.dat", "0 6")), -1,
       {"     Outer radius  . . . . . . . . . . . . :    0.00 ** ERROR INPUT **\n"}},
      {"no blade", rotor(turbine("lib.dat", "reg.dat", "63 6", "0 4")), -1,
       {"     ERROR in reading WIND TURBINE data\n"
        "     Number of blades  . . . . . . . . . . :   0 ** ERROR **\n"}},
      {"another formulation", rotor(turbine("lib.dat", "reg.dat", "63 6", "3 4", "INTX")), -1,
       {"     Foil force fomulation . . . . . . . . : INTX   ** ERROR **\n"}},
      {"heights that cannot be read", rotor(turbine("lib.dat", "reg.dat", "63 6", "3 4", "INTC",
                                                    "high 12000")),
       -1, {"     ** Error in reading ZCOEF and WIAREA **\n"}},
      {"a second turbine in another body",
       rotor(turbine()) + body_group("TWO", "1", kLocation + kWind + turbine()), -1,
       {"\n\n *** ERROR ***  Only one body can have WIND TURBINE\n"}},
      {"a turbine on a body without wind-force coefficients",
       body_group("ROTOR", "1", kLocation + turbine() + "BODY GEOM DATA\n1 2\n"), -1,
       {" *** ERROR ***  WIND FORCe COEFficients must be given before WIND TURBine SPECification\n"
        "     for body <ROTOR   >\n"}},
      {"a turbine before the body's wind-force coefficients",
       body_group("ROTOR", "1", kLocation + turbine() + kWind), -1,
       {"WIND FORCe COEFficients must be given before"}},
  };
  for (const TurbineCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun r(file(c.bodies), 1, 400000, kFiles);
    EXPECT_EQ(r.ierr(), c.ierr) << r.print();
    for (const std::string& t : c.printed) EXPECT_TRUE(r.printed(t)) << t << "\n" << r.print();
    if (c.library == nullptr) continue;
    const int32_t library = r.ints(kTurbineInts)[kTurbineLibrary - 1];
    EXPECT_EQ(library == 0 ? "" : name_in(library, 27, 256), c.library);
  }
}

// A turbine refused for want of a wind table is passed over card by card: the groups after it
// in the body are read and nothing of it is stored.
TEST(WindTurbine, RefusedTurbinePassedOver) {
  const ReadRun r(file(body_group("ROTOR", "1", kLocation + turbine() + kWind)), 1, 400000,
                  kFiles);
  EXPECT_EQ(r.ierr(), -1) << r.print();
  EXPECT_EQ(r.status(2)[kTurbineStatus], 0);
  EXPECT_EQ(r.status(2)[kWindStatus], 1);
  EXPECT_EQ(r.body(2)[kTurbineStart], 0);
  EXPECT_EQ(r.key()[kTurbineIntWords], 0);
}

// The input-processing program's counting mode reads the cards and stores nothing; it leaves
// the card after the element cards current.
TEST(WindTurbine, CountingModeStoresNothing) {
  testing::CardFile cards(turbine() + "NEXT GROUP\n");
  int32_t ni = 0, nr = 0, ierr = 0;
  REWITU(1, ni, nr, nullptr, nullptr, nullptr, 0, 0, 2, testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ni, 13);
  EXPECT_EQ(nr, 14);
  EXPECT_EQ(testing::CardFile::rest_of_file(), "NEXT GROUP");
  EXPECT_EQ(cards.print(), "");
}

}  // namespace
}  // namespace vork
