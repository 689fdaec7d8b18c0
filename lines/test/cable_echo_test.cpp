// The print-file echo of a cable system, its generated input file and the result tables,
// against layouts written from the edit descriptors of their lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lines/cable_fe.h"
#include "lines/test/cable_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// One element of length 100 between two fixed nodes, no springs, bodies, forces or current.
struct OneElement {
  // ch owns the vectors while its m and mat hold raw pointers into them, so a copy of this struct
  // would still refer to the storage of the original.
  testing::Chain ch;
  CableAnalysis an;
  // The sag is spelled out as 0.0 only to reach the two drag coefficients after it. use_band must
  // run before the model is read, since it fills the pointers of m and mat. All six codes are 1,
  // so there are no equations and the band array gets just its one spare entry.
  OneElement() : ch(1, p1, p2, 100.0, 1.0f, 0.5f, 1e6f, 0.0, 2.0f, 0.25f) { ch.use_band(); }
  // The chord is sqrt(80^2 + 60^2) = 100, equal to the unstretched length.
  static constexpr double p1[3] = {0, 0, -100}, p2[3] = {80, 0, -40};
};

TEST(CableEcho, EchoOfTheSystemData) {
  testing::ScopedRuntime rt;
  OneElement s;
  // The flags 1, 0 ask for the echo alone; the next test passes 0, 1 for the generated file. The
  // last argument is the print unit.
  CABECH(s.ch.m, s.ch.mat, s.an, 1, 0, 6);
  // Twelve blanks and a three-wide integer make a step of 15 columns, the same as a ten-wide real
  // and five blanks in the coordinate table.
  const std::string e12(12, ' ');
  // Spelling and trailing blanks count, as the text is compared whole. A negative real drops its
  // leading zero to stay ten wide: -100 prints as -.1000E+03. The analysis parameters at the end
  // are the defaults of CableAnalysis, because s.an is left as constructed, so a changed default
  // shows up here.
  const std::string expected =
      "\nKey system Parameters :\n"
      "Number of elements .......................:   1\n"
      "Number of nodes...........................:   2\n"
      "Number of cross section types.............:   1\n"
      "Number of nodes with supressed dofs ......:   2\n"
      "Number of springs ........................:   0\n"
      "Number of spring types ...................:   0\n"
      "Number of bodies .........................:   0\n"
      "Number of body types .....................:   0\n"
      "\nElement data :\n"
      "Element  Cross section   Element\n"
      "number   type number     length\n"
      "        1         1           0.1000E+03\n"
      "\nCross section material type data :\n"
      "Cross section type number.................:     1\n"
      "Axial stiffness...........................: 0.1000E+07\n"
      "Weight....................................: 0.1000E+01\n"
      "Buoyancy .................................: 0.5000E+00\n"
      "Drag coefficient,Normal direction.........: 0.2000E+01\n"
      "Drag coefficient,Tangential direction.....: 0.2500E+00\n"
      "\nNodal data, Static initial coordinates :\n"
      "Node      X-coord        Y-coord        Z-coord\n"
      "        1     0.0000E+00     0.0000E+00     -.1000E+03\n"
      "        2     0.8000E+02     0.0000E+00     -.4000E+02\n"
      "\nStatus code for degrees of freedom :\n"
      "Node      X-dof          Y-dof          Z-dof  \n"
      "        1       1" + e12 + "  1" + e12 + "  1\n"
      "        2       1" + e12 + "  1" + e12 + "  1\n"
      "\nElement/node correspodense :\n"
      "Element   Node,          Node, \n"
      "number    end 1          end 2  \n"
      "        1       1" + e12 + "  2\n"
      "\nNo current profile specified \n"
      "\n-----------------------------------------\n"
      "---         Analysis parameters      ----\n"
      "-----------------------------------------\n"
      "\nIteration parameters :\n"
      "Relative accuracy, element calculations...: 0.1000E-15\n"
      "Norm type.................................:   3\n"
      "Norm code (Displacement/Force)............:     1\n"
      "Norm limit ...............................: 0.1000E-03\n"
      "Print flag for Global iteration...........:   0\n"
      "\nIteration convergense control parameters :\n"
      "Code for convergence control..............:   0\n"
      "Reduction code parameter..................:   3\n"
      "Constant scaling factor...................: 0.0000E+00\n"
      "Initial variable scaling factor...........: 0.0000E+00\n"
      "Reduction parameter.......................: 0.5000E+01\n"
      "Artificial spring stiffness...............: -.1000E+01\n"
      "\nIncrementation parameters :\n"
      "Code for Incrementation ..................:   2\n"
      "Maximun number of iterations..............: 100\n"
      "Basis increment...........................: 0.5000E-01\n"
      "Minimum increment.........................: 0.1000E-01\n"
      "Maximum increment.........................: 0.2500E+00\n"
      "Tolerance during incrementation...........: 0.1000E-02\n";
  EXPECT_EQ(rt->captured(), expected);
}

TEST(CableEcho, TwoLoadCasesAndSpringsInTheGeneratedFile) {
  testing::ScopedRuntime rt;
  OneElement s;
  // A spring on the z component of node 2 (degree of freedom 6) and a bottom.
  const int32_t spri[2] = {6, 1}, sprit[2] = {2, 1};
  // In the layout the SPRFRC tests use, forces come first and coordinates after: 10 at -50 and 20
  // at -30.
  const double curve[4] = {10.0, 20.0, -50.0, -30.0};
  // The model keeps pointers to these local arrays, so they must outlive the CABECH call.
  s.ch.m.nspri = 1, s.ch.m.spri = spri, s.ch.m.nsprit = 1, s.ch.m.sprit = sprit;
  s.ch.m.sprcur = curve;
  s.ch.m.ibot = 1;
  CABECH(s.ch.m, s.ch.mat, s.an, 0, 1, 6);
  const std::string out = rt->captured();
  // Each fragment is searched for on its own, so the order of the blocks is not checked. Degree of
  // freedom 6 must come back as node 2, component 3, since 6 = 3 * (2 - 1) + 3.
  for (const char* l : {" Generated input file\nKEY DATA\n**     nel    nnod\n       1       2\n",
                        "SPRING DATA\n** nspri\n 1\n**    ispr    inod    idof  isprit\n"
                        "       1       2       3       1\n",
                        "SPRING TYPE DATA\n** nsprit\n 1\n", " BOTTOM DATA\n** ibot\n 1\n",
                        "ITERATION CONTROL PARAMETERS\n", "ANALYSE\nEND\n"})
    EXPECT_NE(out.find(l), std::string::npos) << l << "\n----\n" << out;
  // Two load cases with a bottom: two rows of iteration control.
  const size_t at = out.find("ITERATION CONTROL PARAMETERS\n");
  // A missing first heading makes substr throw, as the check in the loop above does not stop the
  // test. A missing second heading lets the slice run to the end of the output, which upsets the
  // line count.
  const std::string rows = out.substr(at, out.find("INCREMENTATION PARAMETERS") - at);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 4);
  // Blocks without data are left out altogether, not written with a zero count.
  EXPECT_EQ(out.find("CURRENT DATA"), std::string::npos);
  EXPECT_EQ(out.find("SPECIFIED FORCES"), std::string::npos);
}

TEST(CableEcho, ResultTables) {
  testing::ScopedRuntime rt;
  OneElement s;
  s.ch.fend = {1, 2, 3, -4, -5, -6};
  s.ch.q = {0.5f, 0.0f, -1.0f};
  // NODPRT takes the count before the array and ELQPRT after it. Both tables land in one captured
  // text, so the order of these calls must match the expected string.
  NODPRT(2, s.ch.x.data(), 6);
  ELQPRT(s.ch.q.data(), 1, 6);
  EXPECT_EQ(rt->captured(),
            "     inod    x           y           z           \n"
            "      1     0.0000E+00  0.0000E+00  -.1000E+03\n"
            "      2     0.8000E+02  0.0000E+00  -.4000E+02\n"
            "IEL      QXV       QYV       QZV\n"
            "    1     0.5000E+00  0.0000E+00  -.1000E+01\n");
}

}  // namespace
}  // namespace vork
