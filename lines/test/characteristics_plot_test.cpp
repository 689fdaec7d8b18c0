#include "lines/characteristics_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/test/positioning_fixture.h"
#include "platform/testing/testing.h"
#include "qob/database.h"

namespace vork {
namespace {

using testing::PositioningFixture;

void chaplt(PositioningFixture& f, int32_t& ierr) {
  CurvePlotDevices plot;
  int32_t ifile = 0, iresu = 0, pair[2] = {0, 0};
  CHAPLT(1, PositioningFixture::nikbdy(), f.ikbdy_.data(), kFixedBodyWords + 1,
         PositioningFixture::kMaxElm, f.kelm_.data(), f.relm_.data(), f.block_.data(),
         reinterpret_cast<float*>(f.block_.data()), plot, ifile, iresu, pair, 6,
         PositioningFixture::lpu(), ierr);
}

// One curve shown (curve 1, default texts, return) per element.
constexpr const char* kPlotSession = "1\n\n\n\n0\n";

// The specified-characteristics table (one level, five columns) and the fender (two columns
// under the same heading) as the golden file has them; the default element number steps on
// and is 0 after the last element; the curve arrays are released after each element.
TEST(CharacteristicsPlot, PrintsTheTablesOfTheChosenElements) {
  PositioningFixture f(std::string(" Y\n 2\n") + kPlotSession + " Y\n\n" + kPlotSession +
                       " Y\n\n");
  f.add_force_elongation(16.0f, 0.0f, -12.0f, 200.0f);
  f.add_specified(110.0f, 0.0f, -50.0f, 1100.0f, 0.3f);
  f.add_fender();
  int32_t ierr = 0;
  chaplt(f, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(f.print(), testing::read_file(testing::data_path("chaplt_print.lis")));
  const std::string t = f.terminal();
  EXPECT_NE(t.find("  Element no.  2 written to file."), std::string::npos) << t;
  EXPECT_NE(t.find("  Element no.  3 written to file."), std::string::npos);
  EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 111, kInquirePointer), 0);
}

// The curves of a catenary line whose first point is the hanging line (distance 0) start at
// the second point; with a first distance of 0.01 all points are drawn. Sets 1 to 3 are total,
// horizontal and vertical force, with the level's fairlead height in the legend.
TEST(CharacteristicsPlot, CurvesLeaveOutTheHangingPoint) {
  PositioningFixture f("");
  f.add_specified(110.0f, 0.0f, -50.0f, 1100.0f, 0.3f);
  const PositioningElement e = f.element(1);
  std::vector<int32_t> rec(12);
  std::vector<float> x(16), y(16);
  std::vector<std::string> xt(4, std::string(75, ' ')), lg(4, std::string(70, ' '));
  std::vector<FStr> xtv(xt.begin(), xt.end()), lgv(lg.begin(), lg.end());
  CHAPLT_CURVES(4, 3, 1, kCatenaryLine, 4, e.r, 4, rec.data(), x.data(), y.data(), xtv.data(),
                lgv.data());
  EXPECT_EQ(rec[0], 3);
  EXPECT_FLOAT_EQ(x[0], 110.0f);
  EXPECT_FLOAT_EQ(y[0], 1100.0f);
  EXPECT_NEAR(y[4], 1100.0f * std::cos(0.3f), 1e-3f);
  EXPECT_NEAR(y[8], 1100.0f * std::sin(0.3f), 1e-3f);
  EXPECT_NEAR(y[12], 0.3f * 57.29578f, 1e-4f);
  EXPECT_EQ(xt[0].substr(0, 35), "Horizontal distance from anchor (m)");
  EXPECT_EQ(lg[0].substr(0, 24), "Total force, Z =    0.00");
  EXPECT_EQ(lg[1].substr(0, 29), "Horizontal force, Z =    0.00");
  EXPECT_EQ(lg[3], std::string(70, ' '));
}

// A body whose plot is declined, and the answer 0, show nothing.
TEST(CharacteristicsPlot, DeclinedBodyAndElementZeroShowNothing) {
  for (const char* answers : {" N\n", " Y\n 0\n"}) {
    PositioningFixture f(answers);
    f.add_fender();
    int32_t ierr = 0;
    chaplt(f, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(f.print(), "");
  }
}

}  // namespace
}  // namespace vork
