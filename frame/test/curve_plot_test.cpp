#include "frame/curve_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "platform/gpgs/display_list.h"
#include "platform/gpgs/gpgs.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using vork::testing::ScopedRuntime;
using vork::testing::TempDir;
using vork::testing::write_file;

// n curves of 11 points: x = 1..11, y = x * (curve number) + y0.
struct Curves {
  static constexpr int32_t M = 11;
  int32_t n;
  std::vector<int32_t> rec;
  std::vector<float> x, y, w1 = std::vector<float>(M), w2 = std::vector<float>(M);
  std::string title = "Line characteristics" + std::string(30, ' ');
  std::vector<std::string> xd, lb;
  std::vector<FCStr> xdv, lbv;
  int32_t screen_state = 0, plot_state = 0, ierr = 99;

  explicit Curves(int32_t count, float y0 = 0) : n(count) {
    for (int32_t c = 1; c <= n; ++c) {
      rec.insert(rec.end(), {M, 0, 0});
      for (int32_t i = 0; i < M; ++i) {
        x.push_back(static_cast<float>(i + 1));
        y.push_back(static_cast<float>(i + 1) * static_cast<float>(c) + y0);
      }
      xd.push_back("Offset (m)" + std::string(40, ' '));
      lb.push_back("Tension " + std::to_string(c) + std::string(41, ' '));
    }
    for (auto& s : xd) xdv.emplace_back(s);
    for (auto& s : lb) lbv.emplace_back(s);
  }
  void plot(int32_t xsel = 0, int32_t screen = 72, int32_t plotter = 90) {
    CURVE_PLOT_MENU(M, n, rec.data(), x.data(), y.data(), w1.data(), w2.data(), FStr(title), xdv.data(),
                    lbv.data(), xsel, screen, plotter, FCStr("vork.plt"), 14, FCStr("IDENT-ONE"),
                    FCStr("IDENT-TWO"), FCStr("RUN B"), FCStr("VORK-KEPLAN"), screen_state, plot_state, 6,
                    ierr);
  }
};

int count_of(const std::string& hay, const std::string& needle) {
  int c = 0;
  for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++c;
  return c;
}

std::vector<std::string> calls() {
  std::vector<std::string> out;
  for (const auto& c : gpgs::recorded_calls()) out.push_back(gpgs::format_call(c));
  return out;
}
int find(const std::vector<std::string>& v, const std::string& s) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == s) return static_cast<int>(i);
  return -1;
}

TEST(CurvePlot, ReplayedSessionChangesTheSettingsAndWritesThePlotFile) {
  TempDir dir;
  // Answers in the order the dialogue asks them.
  write_file(dir / "session.MAC",
             " 1 2 3 4\n"           // Parameters to be plotted
             " /\n"                 // Figure title kept
             " Offset\n"            // X-axis title
             " Tension (kN)\n"      // Y-axis title
             " 1\n"                 // View graph
             " 5\n 1\n 21\n"        // Position and scale: upper half,
             "  3\n 6\n 1 1 0.8\n N\n 0\n"  // legend moved and scaled, no frame
             " 6\n"                 // Axes / grid
             "  4\n N\n Y\n"        //   logarithmic Y
             "  0\n 1\n 6\n"        //   view, back to Axes / grid
             "  4\n N\n N\n"        //   linear again
             "  3\n 2 1\n"          //   X values doubled
             "  5\n 4 16\n"         //   keep X from 4 to 16
             "  2\n 0 24 4\n 0 50 10\n"  // axis ranges
             "  0\n"
             " 7\n 8\n 0\n"          // Accessories: colour on
             " 8\n 2\n Offset x2\n /\n 0\n"  // Texts: axis annotation
             " 2\n"                 // Plot new page
             " 3\n"                 // Plot same page
             " 0\n");               // Return
  ScopedRuntime r("@ DO session\n");
  gpgs::set_call_recording(true);
  Curves c(4);
  c.plot();
  EXPECT_EQ(c.ierr, 0);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " Plot has been written to file : vork.plt"), 2) << out;
  EXPECT_EQ(c.plot_state, -1);
  EXPECT_EQ(c.screen_state, -1);
  // Scaling doubled the X values in the caller's arrays; clipping kept x = 4..16 (points 2..8).
  EXPECT_FLOAT_EQ(c.x[0], 2.0f);
  EXPECT_FLOAT_EQ(c.x[10], 22.0f);
  EXPECT_EQ(c.rec[1], 2);
  EXPECT_EQ(c.rec[2], 8);
  // The logarithmic Y axis went back to plain values.
  EXPECT_FLOAT_EQ(c.y[Curves::M + 4], 10.0f);
  EXPECT_EQ(c.title.substr(0, 20), "Line characteristics");
  // Kit calls: the logarithmic axis of the second view, then the set ranges on the hardcopy
  // in the upper half.
  const auto k = calls();
  bool log_axis = false;
  for (const auto& call : k) log_axis = log_axis || call.rfind("auto_log_axis 0 1.643", 0) == 0;
  EXPECT_TRUE(log_axis);
  const int hard = find(k, "open_device 90");
  ASSERT_NE(hard, -1);
  EXPECT_NE(find(k, "linear_axis 0 24 4 1"), -1);
  EXPECT_NE(find(k, "linear_axis 0 50 10 2"), -1);
  // The upper half, lowered under the legend on top that the four curves had when it was chosen.
  bool upper_half = false;
  for (const auto& call : k) upper_half = upper_half || call.rfind("axis_extent 16.7 23.3", 0) == 0;
  EXPECT_TRUE(upper_half);
  EXPECT_NE(find(k, "axis_title 40 'Offset x2                               '"), -1);
  EXPECT_NE(find(k, "colour 2"), -1);
  EXPECT_NE(find(k, "polyline 7 1"), -1);  // the clipped curve: points 2..8
  // The moved legend: left edge 1 cm right of the figure's, labels at x0 + 0.14 S F.
  const float S = 26.0f - 5.5f * 0.6f * 0.8f - 16.7f;  // the lowered upper half is 6.66 high
  int label = -1;
  for (int i = hard; i < static_cast<int>(k.size()); ++i)
    if (k[i].rfind("text 50 'Tension 1", 0) == 0) label = i;
  ASSERT_GT(label, hard);
  const float xl = std::stof(k[label - 1].substr(4));
  EXPECT_NEAR(xl, 4.5f + 1.0f + 0.14f * S * 0.8f, 1e-4);
  // No frame around it: no pen move to its left edge x0 = 5.5 (the grid lines only end there).
  int frame_pens = 0;
  for (int i = hard; i < static_cast<int>(k.size()); ++i)
    frame_pens += k[i].rfind("pen 5.5 ", 0) == 0 && k[i].substr(k[i].size() - 2) == " 0";
  EXPECT_EQ(frame_pens, 0);
  // The plot file holds one page with both hardcopies, and renders again.
  std::vector<gpgs::Page> pages;
  std::string error;
  ASSERT_TRUE(gpgs::read_metafile("vork.plt", pages, error)) << error;
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].pictures.size(), 2u);
  EXPECT_TRUE(gpgs::render_metafile("vork.plt", "vork.ps", 0, error)) << error;
}

TEST(CurvePlot, SelectionErrorsAndTheLegendOnTop) {
  TempDir dir;
  // 3 3 twice, then none, then four curves; titles kept; view; return.
  ScopedRuntime r("3 3\n/\n1 2 3 4\n\n\n\n1\n0\n");
  gpgs::set_call_recording(true);
  Curves c(4);
  c.plot();
  EXPECT_EQ(c.ierr, 0);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " ** ERROR ** Parameters must be unique"), 1);
  EXPECT_EQ(count_of(out, " ** ERROR ** No parameters were selected"), 1);
  EXPECT_EQ(count_of(out, "  1    Tension 1"), 1);
  EXPECT_EQ(count_of(out, "          Offset (m)"), 4);
  // Legend outside on top with 4 curves on the whole page: top edge 26.55 - 5.5 x 0.6.
  const auto k = calls();
  int ext = -1;
  for (std::size_t i = 0; i < k.size(); ++i)
    if (k[i].rfind("axis_extent 4 ", 0) == 0) ext = static_cast<int>(i);
  ASSERT_NE(ext, -1);
  EXPECT_EQ(k[ext], "axis_extent 4 23.25 2");
}

TEST(CurvePlot, SingleCurveGoesStraightToTheTitlesAndIllegalPositionsAreRefused) {
  TempDir dir;
  ScopedRuntime r("\n\n\n5\n1\n25\n50\n22\n0\n1\n0\n");
  gpgs::set_call_recording(true);
  Curves c(1);
  c.plot();
  EXPECT_EQ(c.ierr, 0);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, "  1    Tension 1"), 0);  // no parameter list
  EXPECT_EQ(count_of(out, " **** ILLEGAL CODE:  25 ****"), 1);
  EXPECT_EQ(count_of(out, " Available plot positions"), 1);
  EXPECT_EQ(count_of(out, " Whole page      11"), 1);
  const auto k = calls();
  EXPECT_NE(find(k, "axis_extent 3.8 13.1 2"), -1);  // lower half
  // One curve: the Y title is its label and there is no legend.
  EXPECT_NE(find(k, "axis_title 40 'Tension 1" + std::string(31, ' ') + "'"), -1);
  EXPECT_EQ(find(k, "page_to_axis"), -1);
}

TEST(CurvePlot, LogAxisOverZeroStaysLinearAndClippingToOnePointIsRefused) {
  TempDir dir;
  // Curve values from 0: logarithmic Y is refused. Clip to 1..1 (one point): refused, then
  // 1..5 accepted.
  ScopedRuntime r("1 2\n\n\n\n6\n4\nN\nY\n5\n1 1\n1 5\n0\n1\n0\n");
  gpgs::set_call_recording(true);
  Curves c(2, -1.0f);
  c.plot();
  EXPECT_EQ(c.ierr, 0);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, "*** ERROR, Logaritmic y-axis can not be defined due"), 1);
  EXPECT_EQ(count_of(out, "           to negative or close to zero values"), 1);
  EXPECT_EQ(count_of(out, "*** ERROR, Selected parameter no.  1    has less than 2 points"), 1);
  EXPECT_FLOAT_EQ(c.y[0], 0.0f);  // still plain values
  EXPECT_EQ(c.rec[1], 1);
  EXPECT_EQ(c.rec[2], 5);
  // The view after clipping scales X over the range kept and Y over the points kept
  // (y = x - 1 and y = 2x - 1 for x = 1..5).
  EXPECT_NE(find(calls(), "auto_linear_axis 1 5 2 1"), -1);
  EXPECT_NE(find(calls(), "auto_linear_axis 0 9 2 2"), -1);
}

TEST(CurvePlot, SelectableXTakesOneParameterAsAbscissa) {
  TempDir dir;
  // X parameter 2; Y list 2 3 (2 is the X parameter): error; then 1 3.
  ScopedRuntime r("2\n2 3\n1 3\n\n\n\n0\n");
  Curves c(3);
  c.plot(1);
  EXPECT_EQ(c.ierr, 0);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " ** ERROR ** Parameter,   2 is selected for X-axis"), 1);
  // Curves 1 and 3 now have the Y values of parameter 2 as X values.
  EXPECT_FLOAT_EQ(c.x[0 * Curves::M + 3], 8.0f);
  EXPECT_FLOAT_EQ(c.x[2 * Curves::M + 3], 8.0f);
  EXPECT_FLOAT_EQ(c.x[1 * Curves::M + 3], 4.0f);  // the X parameter itself is untouched
}

TEST(CurvePlot, APlotThatCannotBeWrittenIsNotReportedAsWritten) {
  TempDir dir;
  // Another program's file under the plot file's name: it is kept, and the plot says so.
  write_file("vork.plt", "results of yesterday\n");
  ScopedRuntime r("\n\n\n2\n0\n");
  Curves c(1);
  c.plot();
  EXPECT_EQ(c.ierr, 0);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, "Plot has been written"), 0) << out;
  EXPECT_EQ(count_of(out, " *** ERROR, Plot not written: cannot append to vork.plt"), 1) << out;
  EXPECT_EQ(vork::testing::read_file("vork.plt"), "results of yesterday\n");
}

TEST(CurvePlot, ACurveOfOneValueIsWidenedByATenthAndZeroIsLeftToTheDrawing) {
  const struct { float value; const char* axis; } cases[] = {
      {2.0f, "auto_linear_axis 1.8 2.2 2 2"},
      {-2.0f, "auto_linear_axis -2.2 -1.8 2 2"},
      {0.0f, "auto_linear_axis 0 1e-05 2 2"},
  };
  for (const auto& cs : cases) {
    TempDir dir;
    ScopedRuntime r("\n\n\n1\n0\n");
    gpgs::set_call_recording(true);
    Curves c(1);
    for (float& v : c.y) v = cs.value;
    c.plot();
    EXPECT_EQ(c.ierr, 0);
    EXPECT_NE(find(calls(), cs.axis), -1) << cs.value;
  }
}

TEST(CurvePlot, BatchEndsThePlotWithANegativeStatusAndNeverLoops) {
  TempDir dir;
  {
    // Batch mode: the end of the answers gives a negative status.
    ScopedRuntime r("1 2\n");
    SET_TIRS_SWITCH(7, 1);
    Curves c(2);
    c.plot();
    EXPECT_LT(c.ierr, 0);
  }
  {
    // Forced batch takes every default: the selection cannot be made and the plot gives up.
    ScopedRuntime r("");
    SET_TIRS_SWITCH(17, 1);
    Curves c(2);
    c.plot();
    EXPECT_EQ(c.ierr, -1);
  }
  {
    // No curves at all: a message and a negative status.
    ScopedRuntime r("");
    Curves c(0);
    c.rec.resize(3);
    c.x.resize(Curves::M);
    c.y.resize(Curves::M);
    c.plot();
    EXPECT_EQ(c.ierr, -1);
    EXPECT_EQ(count_of(r->captured(), " ** ERROR ** No parameters to plot"), 1);
  }
  {
    // Forced batch with one curve: the defaults draw nothing and return at once.
    ScopedRuntime r("");
    SET_TIRS_SWITCH(17, 1);
    Curves c(1);
    c.plot();
    EXPECT_EQ(c.ierr, 0);
  }
}

}  // namespace
}  // namespace vork
