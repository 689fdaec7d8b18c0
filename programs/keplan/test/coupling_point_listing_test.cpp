// The system listing of a wire that ends at a named coupling point: the coupling table gives the
// end at the point's position with its name, whichever end the point is, and the point's own
// echo names it with its kind, position and winch at the default print level.
#include <gtest/gtest.h>

#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The bundled barge with a crane tip 25 m out and 30 m up carrying a winch, and a module of 150 t
// (type 3) on a simple wire between the tip and a point 2 m above the module's origin; `point_first`
// gives the tip as the wire's first end.
std::string lift_system(bool point_first) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const std::string ends = point_first ? "CRANETIP\nMODULE 0.0 0.0 2.0\n" : "MODULE 0.0 0.0 2.0\nCRANETIP\n";
  s.insert(s.find("ENVI DATA SPEC"),
           "BODY COMP\nCOUP POIN\nCrane tip\nwith the lift winch\nCRANETIP FIXE 0.0 25.0 30.0\n"
           "COUP WINC\nLIFTWINC NRUN\n0.5 0.5 0.0 200.0 1\n60.0 180.0 0.5\n"
           "BODY DATA SPEC\nMODULE\nSubsea module\n150 t\nlowered on the crane wire\n3\n"
           "BODY LOCA DATA\n0.0 25.0 -5.0 0.0 0.0 0.0\n"
           "BODY MASS DATA\nModule mass\n150 t\n0.0 0.0 0.0\nMASS COEF\n"
           "150.0 0.0 0.0 0.0 0.0 0.0 0.0\nGRAV FORC INCL\n"
           "SMAL BODY HYDR\nModule hydrodynamics\n24 m3 displaced\n24.0\n150.0 150.0 150.0\n"
           "0.0 0.0 0.0\n20.0 20.0 20.0\n"
           "COUP DATA\nLIFTWIRE\nLift wire\nfrom the crane tip\nSIMP WIRE COUP\n" + ends +
           "0 /\n2.0E5 32.8 0.0 0.0 0 0 0 0\n0 0.0 0.0\n");
  return s;
}

TEST(CouplingPointListing, AWireEndAtAPointIsListedAtThePointWithItsName) {
  for (const bool point_first : {true, false}) {
    SCOPED_TRACE(point_first ? "the point first" : "the point second");
    TempDir dir;
    const ProgramResult r = StaticBatch{.system = lift_system(point_first)}.run(VORK_PROGRAM);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string print = read_file(dir / "prs-DEMO.lis");
    const std::string tip = "0.000E+00 0.250E+02 0.300E+02  at point CRANETIP\n";
    const std::string module_end = "MODULE   0.000E+00 0.000E+00 0.200E+01\n";
    const std::string rows = point_first
        ? "     LIFTWIRE SIMPLE WIRE             BARGE    " + tip + std::string(38, ' ') + module_end
        : "     LIFTWIRE SIMPLE WIRE             " + module_end + std::string(38, ' ') + "BARGE    " + tip;
    EXPECT_NE(print.find(rows), std::string::npos) << print.substr(print.find("COUPLING SYSTEM"), 800);
    for (const char* echoed :
         {"== COUPLING POINT ==\n \n     Coupling Point identifier: CRANETIP\n",
          "Type of Coupling Point   : FIXED\n", "Local Y coordinate. . . . . . . . . - YCPL   =  25.00      (m)\n",
          "Local Z coordinate. . . . . . . . . - ZCPL   =  30.00      (m)\n",
          "Coupling Winch identifier: LIFTWINC\n",
          "Initial wire length at drum . . . . - DRUML  =  200.0      (m)\n",
          "0.6000E+02    0.1800E+03    0.5000E+00\n"})
      EXPECT_NE(print.find(echoed), std::string::npos) << echoed;
  }
}

}  // namespace
}  // namespace vork
