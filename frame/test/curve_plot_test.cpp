#include "frame/curve_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/test/recorded_calls.h"
#include "platform/gpgs/display_list.h"
#include "platform/gpgs/gpgs.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using vork::testing::calls;
using vork::testing::numbers;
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
  std::string ident[4] = {"IDENT-ONE", "IDENT-TWO", "RUN B", "VORK-KEPLAN"};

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
  void plot(int32_t xsel = 0, int32_t screen = gpgs::kPortraitScreen,
            int32_t plotter = gpgs::kPlotter) {
    CURVE_PLOT_MENU(M, n, rec.data(), x.data(), y.data(), w1.data(), w2.data(), FStr(title), xdv.data(),
                    lbv.data(), xsel, screen, plotter, FCStr("vork.plt"), 14, FCStr(ident[0]),
                    FCStr(ident[1]), FCStr(ident[2]), FCStr(ident[3]), screen_state, plot_state, 6,
                    ierr);
  }
};

int count_of(const std::string& hay, const std::string& needle) {
  int c = 0;
  for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++c;
  return c;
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
  // The upper half at its full height: the legend left the top for "Move/scale".
  EXPECT_NE(find(k, "axis_extent 16.7 26 2"), -1);
  EXPECT_NE(find(k, "axis_title 40 'Offset x2                               '"), -1);
  EXPECT_NE(find(k, "colour 2"), -1);
  EXPECT_NE(find(k, "polyline 7 1"), -1);  // the clipped curve: points 2..8
  // The moved legend: left edge 1 cm right of the figure's, labels at x0 + 0.14 S F.
  const float S = 26.0f - 16.7f;  // the upper half is 9.3 high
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


// The calls from the i-th begin_picture (0-based) up to its end_picture, and the two calls
// before it (how the device was reached).
std::vector<std::string> picture_calls(const std::vector<std::string>& k, int i) {
  int seen = -1;
  for (std::size_t b = 0; b < k.size(); ++b) {
    if (k[b].rfind("begin_picture", 0) != 0 || ++seen != i) continue;
    std::size_t e = b;
    while (e < k.size() && k[e] != "end_picture") ++e;
    return std::vector<std::string>(k.begin() + static_cast<long>(b), k.begin() + static_cast<long>(std::min(e + 1, k.size())));
  }
  return {};
}

// The legend frame of a picture: the five pens from the move to its lower left corner.
std::vector<std::vector<float>> legend_frame(const std::vector<std::string>& pic, float x0) {
  for (std::size_t i = 0; i + 4 < pic.size(); ++i) {
    if (pic[i].rfind("pen ", 0) != 0) continue;
    const auto a = numbers(pic[i]);
    if (a[2] != 0 || std::fabs(a[0] - x0) > 1e-4f || a[1] < 23.25f || pic[i + 1].rfind("pen ", 0) != 0) continue;
    const auto b = numbers(pic[i + 1]);
    if (b[2] != 1 || std::fabs(b[1] - a[1]) > 1e-4f) continue;
    std::vector<std::vector<float>> out;
    for (std::size_t j = i; j < i + 5; ++j) out.push_back(numbers(pic[j]));
    return out;
  }
  return {};
}

// A replayed session on each plotting device: four curves with the legend on top of the whole
// page, a new page, the legend moved to "Move/scale" with the offsets kept, and the same page.
TEST(CurvePlot, ReplayedHardcopiesFollowTheDrawingOrderOnBothPlottingDevices) {
  for (const int32_t plotter : {gpgs::kRotatedPlotter, gpgs::kPlotter}) {
    SCOPED_TRACE(plotter);
    TempDir dir;
    write_file(dir / "hard.MAC",
               " 1 2 3 4\n /\n /\n /\n"    // all four curves, titles kept
               " 2\n"                        // Plot new page
               " 5\n  3\n  6\n  / / /\n  Y\n  0\n"  // legend to Move/scale, offsets kept
               " 3\n"                        // Plot same page
               " 0\n");
    ScopedRuntime r("@ DO hard\n");
    gpgs::set_call_recording(true);
    Curves c(4);
    c.ident[2] = "B";
    c.ident[3] = "A";
    c.ident[1] = "D";
    c.ident[0] = "C";
    c.plot(0, gpgs::kPortraitScreen, plotter);
    EXPECT_EQ(c.ierr, 0);
    const auto k = calls();
    const bool landscape = plotter == gpgs::kRotatedPlotter;
    const std::string p = std::to_string(plotter);
    // How the plotting device is opened, and the page set up.
    std::vector<std::string> head = {
        "initialise",
        "connect_plot_file " + p + " 1 'vork.plt'",
        landscape ? "device_options 1 0 1 4 4" : "device_options 1 0 1 1 4",
        "open_device " + p,
        landscape ? "device_area 0.05 1 0.95 2.29" : "device_area 0 1 0 1.41",
        "page_window 0 20.9 0 29.6",
        "begin_picture 1",
        "text_setting 0"};
    if (landscape) head.push_back("rotate -90 3");
    head.push_back("char_size 0.2 0.58");
    ASSERT_GT(k.size(), head.size() + 12);
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(k[i], head[i]) << i;
    // The identification lines: "A - B" (5 characters) right-aligned from 20.9 - 6 x 0.2.
    std::size_t i = head.size();
    const auto id = numbers(k[i]);
    EXPECT_NEAR(id[0], 19.7f, 1e-5);
    EXPECT_NEAR(id[1], 0.19333f, 1e-6);
    EXPECT_EQ(k[i + 1], "text 80 'A - B" + std::string(75, ' ') + "'");
    EXPECT_EQ(k[i + 2], "pen 0.1 0.29 0");
    EXPECT_EQ(k[i + 3], "text 80 'D - C" + std::string(75, ' ') + "'");
    // The page frame, then the characters of the whole page: (13.83 + 13) / 26 x 0.7 and x 0.5.
    EXPECT_EQ(k[i + 4], "pen 0 0 0");
    EXPECT_EQ(k[i + 8], "pen 0 0 1");
    EXPECT_EQ(k[i + 9], "char_slant 0");
    EXPECT_EQ(k[i + 10], "font 4");
    const auto cs = numbers(k[i + 11]);
    EXPECT_NEAR(cs[0], 0.7223f, 5e-5);
    EXPECT_NEAR(cs[1], 0.5160f, 5e-5);
    EXPECT_EQ(k[i + 12], "char_spacing 0.25 0.6");
    // The legend on top lowers the top edge to 26.55 - (4 + 1.5) x 0.6.
    EXPECT_EQ(k[i + 13], "axis_extent 4.3 18.13 1");
    EXPECT_EQ(k[i + 14], "axis_extent 4 23.25 2");

    const auto first = picture_calls(k, 0), second = picture_calls(k, 1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const std::vector<std::string> tail = landscape ? std::vector<std::string>{"marker_size 0.01", "rotate 90 3", "end_picture"}
                                                    : std::vector<std::string>{"marker_size 0.01", "end_picture"};
    for (const auto* pic : {&first, &second})
      for (std::size_t t = 0; t < tail.size(); ++t) EXPECT_EQ((*pic)[pic->size() - tail.size() + t], tail[t]);
    // The same page: reached with make_current, without a clear, identification or page frame.
    const int b2 = find(k, "begin_picture 2");
    ASSERT_GE(b2, 3);
    EXPECT_EQ(k[b2 - 3], "make_current " + p);
    EXPECT_EQ(find(second, "char_size 0.2 0.58"), -1);
    EXPECT_EQ(find(second, "pen 0 29.6 1"), -1);
    EXPECT_EQ(find(k, "clear_device " + p + " 0"), -1);
    EXPECT_EQ(second[2], landscape ? "rotate -90 3" : "char_slant 0");

    // Legend offsets: the box on top starts at (left, top + 0.25); its offsets, written back and
    // kept in "Move/scale legend", put the moved box at the same place over the figure top,
    // which no longer gives room to a legend on top and is back at 26.55.
    EXPECT_NE(find(second, "axis_extent 4 26.55 2"), -1);
    const auto f1 = legend_frame(first, 4.3f), f2 = legend_frame(second, 4.3f);
    ASSERT_EQ(f1.size(), 5u);
    ASSERT_EQ(f2.size(), 5u);
    EXPECT_NEAR(f1[0][1], 23.5f, 1e-4);
    const float h = (13.83f + 13) / 26 * 0.5f;
    EXPECT_NEAR(f1[2][1], 23.5f + 4 * h, 1e-4);
    const float raised = 26.55f - 23.25f;
    for (int j = 0; j < 5; ++j) {
      EXPECT_NEAR(f1[j][0], f2[j][0], 1e-4) << j;
      EXPECT_NEAR(f1[j][1] + raised, f2[j][1], 1e-4) << j;
      EXPECT_EQ(f1[j][2], f2[j][2]) << j;
    }

    // What was written: the plot file with one page of two pictures, and its PostScript copy.
    const std::string out = r->captured();
    EXPECT_EQ(count_of(out, " Plot has been written to file : vork.plt"), 2) << out;
    EXPECT_EQ(count_of(out, " PostScript copy in file      : vork.ps"), 2) << out;
    std::vector<gpgs::Page> pages;
    std::string error;
    ASSERT_TRUE(gpgs::read_metafile("vork.plt", pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].pictures.size(), 2u);
    EXPECT_EQ(pages[0].pictures[0].landscape, landscape);
    const std::string ps = vork::testing::read_file("vork.ps");
    EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u);
    EXPECT_NE(ps.find("%%Pages: 1"), std::string::npos);
  }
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
  // The list: the heading in its first 44 characters from column 1, a blank and 56 dashes,
  // then a blank, the number in 2 columns, 4 blanks and the label, and the X description.
  const std::string list = " \n \nLine characteristics" + std::string(24, ' ') + "\n " + std::string(56, '-') +
                           "\n  1    Tension 1" + std::string(41, ' ') + "\n          Offset (m)";
  EXPECT_EQ(count_of(out, list), 1) << out;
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

// The figure top under the legend: lowered by (curves + 1.5) x the Y character space while the
// legend is outside on top (by 0.8 of that off the whole page), at the placed top otherwise.
TEST(CurvePlot, TheFigureTopFollowsTheLegendOnTop) {
  const std::string four = "1 2 3 4\n\n\n\n", one = "\n\n\n";
  const std::string view = "1\n", legend_toggle = "7\n1\n0\n";
  const float moved_top = 29.6f - 5 * 1.079f, moved_bottom = moved_top - 15 * 1.079f;
  const struct Case {
    const char* what;
    int32_t curves;
    std::string session;  // up to the final Return of the plot menu
    std::vector<std::pair<float, float>> boxes;  // bottom and top of every view in turn
  } cases[] = {
      {"legend moved inside", 4, four + view + "5\n3\n1\n0\n" + view, {{4, 23.25f}, {4, 26.55f}}},
      {"legend off and on again", 4, four + view + legend_toggle + view + legend_toggle + view,
       {{4, 23.25f}, {4, 26.55f}, {4, 23.25f}}},
      {"legend on for one curve, then the upper half", 1,
       one + view + legend_toggle + view + "5\n1\n21\n0\n" + view,
       {{4, 26.55f}, {4, 26.55f - 2.5f * 0.6f}, {16.7f, 26.0f - 2.5f * 0.6f * 0.8f}}},
      {"a larger Y character space", 4, four + "8\n3\n2\n/ / / 1 / /\n0\n0\n" + view,
       {{4, 26.55f - 5.5f}}},
      // A typed box is the one drawn with the legend as it stands; switched off, the legend
      // gives its room back to the figure.
      {"moved figure, then legend off", 4, four + "5\n2\n2 5 10 15\n0\n" + view + legend_toggle + view,
       {{moved_bottom, moved_top}, {moved_bottom, moved_top + 5.5f * 0.6f}}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    TempDir dir;
    ScopedRuntime r(cs.session + "0\n");
    gpgs::set_call_recording(true);
    Curves c(cs.curves);
    c.plot();
    EXPECT_EQ(c.ierr, 0);
    std::vector<std::vector<float>> y_extents;
    for (const auto& call : calls())
      if (call.rfind("axis_extent ", 0) == 0 && call.substr(call.size() - 2) == " 2")
        y_extents.push_back(numbers(call));
    ASSERT_EQ(y_extents.size(), cs.boxes.size());
    for (std::size_t i = 0; i < cs.boxes.size(); ++i) {
      EXPECT_NEAR(y_extents[i][0], cs.boxes[i].first, 1e-4) << i;
      EXPECT_NEAR(y_extents[i][1], cs.boxes[i].second, 1e-4) << i;
    }
  }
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

// Curves that give nothing to scale: the plot is viewed and written, every axis the kit is
// given is finite with a positive step, and the caller's status is clean.
TEST(CurvePlot, DegenerateCurvesStillGiveAPictureAndAPlotFile) {
  const std::string view_and_write = "1 2\n\n\n\n1\n2\n0\n";
  const std::string log_y_first = "1 2\n\n\n\n6\n4\nN\nY\n0\n1\n2\n0\n";
  const struct Case {
    const char* what;
    void (*shape)(Curves&);
    const std::string& session;
    const char* message;
  } cases[] = {
      {"an empty curve", [](Curves& c) { c.rec[0] = 0; }, view_and_write, nullptr},
      {"one point each", [](Curves& c) { c.rec[0] = c.rec[3] = 1; }, view_and_write, nullptr},
      {"all values equal", [](Curves& c) { for (float& v : c.y) v = 5; for (float& v : c.x) v = 3; },
       view_and_write, nullptr},
      {"NaN values", [](Curves& c) {
         for (int i = 0; i < Curves::M; ++i) c.y[i] = NAN;
         c.y[Curves::M + 3] = NAN;
         c.x[Curves::M + 5] = NAN;
       }, view_and_write, nullptr},
      {"only NaN values", [](Curves& c) { for (float& v : c.y) v = NAN; }, view_and_write, nullptr},
      {"a log axis over zero and below", [](Curves& c) { c.y[0] = 0; c.y[Curves::M] = -4; }, log_y_first,
       "*** ERROR, Logaritmic y-axis can not be defined due"},
      {"a log axis over NaN and empty curves", [](Curves& c) { c.rec[0] = 0; c.y[Curves::M + 2] = NAN; },
       log_y_first, nullptr},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    TempDir dir;
    ScopedRuntime r(cs.session);
    gpgs::set_call_recording(true);
    Curves c(2);
    cs.shape(c);
    c.plot();
    EXPECT_EQ(c.ierr, 0);
    const std::string out = r->captured();
    EXPECT_EQ(count_of(out, " Plot has been written to file : vork.plt"), 1) << out;
    if (cs.message) {
      EXPECT_EQ(count_of(out, cs.message), 1) << out;
    }
    EXPECT_TRUE(std::filesystem::exists("screen_001.png"));
    std::vector<gpgs::Page> pages;
    std::string error;
    ASSERT_TRUE(gpgs::read_metafile("vork.plt", pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    int axes = 0;
    for (const auto& call : gpgs::recorded_calls()) {
      if (call.op != "scale_select") continue;
      ++axes;
      const float lo = static_cast<float>(call.args[3]), hi = static_cast<float>(call.args[4]),
                  step = static_cast<float>(call.args[5]);
      EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi) && lo < hi) << gpgs::format_call(call);
      EXPECT_GT(step, 0) << gpgs::format_call(call);
      EXPECT_LE((hi - lo) / step, 12.5f) << gpgs::format_call(call);
    }
    EXPECT_EQ(axes, 4);  // X and Y of the view and of the hardcopy
  }
}

TEST(CurvePlot, BatchEndsThePlotWithANegativeStatusAndNeverLoops) {
  TempDir dir;
  {
    // Batch mode: the end of the answers gives a negative status.
    ScopedRuntime r("1 2\n");
    SET_TIRS_SWITCH(tirs::kBatch, 1);
    Curves c(2);
    c.plot();
    EXPECT_LT(c.ierr, 0);
  }
  {
    // Forced batch takes every default: the selection cannot be made and the plot gives up.
    ScopedRuntime r("");
    SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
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
    SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
    Curves c(1);
    c.plot();
    EXPECT_EQ(c.ierr, 0);
  }
}

// The calls of the last picture, from its begin_picture to its end_picture.
std::vector<std::string> last_picture(const std::vector<std::string>& k) {
  int begin = -1;
  for (int i = 0; i < static_cast<int>(k.size()); ++i)
    if (k[i].rfind("begin_picture", 0) == 0) begin = i;
  if (begin < 0) return {};
  int end = begin;
  while (end < static_cast<int>(k.size()) && k[end] != "end_picture") ++end;
  return std::vector<std::string>(k.begin() + begin, k.begin() + std::min<int>(end + 1, k.size()));
}

int count_prefix(const std::vector<std::string>& v, const std::string& prefix) {
  int c = 0;
  for (const auto& s : v) c += s.rfind(prefix, 0) == 0;
  return c;
}
bool has(const std::vector<std::string>& v, const std::string& prefix) {
  return count_prefix(v, prefix) > 0;
}
int first_with(const std::vector<std::string>& v, const std::string& prefix) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

// The rectangles drawn with the pen (a move and four draws back to the start), but the page
// frame: left, right, bottom and top edge.
std::vector<std::vector<float>> pen_boxes(const std::vector<std::string>& pic) {
  std::vector<std::vector<float>> boxes;
  for (std::size_t i = 0; i + 4 < pic.size(); ++i) {
    bool pens = true;
    for (std::size_t j = i; j < i + 5; ++j) pens = pens && pic[j].rfind("pen ", 0) == 0;
    if (!pens) continue;
    std::vector<std::vector<float>> p;
    for (std::size_t j = i; j < i + 5; ++j) p.push_back(numbers(pic[j]));
    if (p[0][2] != 0 || p[1][2] != 1 || p[4][2] != 1 || p[0][0] != p[4][0] || p[0][1] != p[4][1])
      continue;
    if (p[0][0] == 0 && p[0][1] == 0) continue;  // the page frame
    boxes.push_back({std::min(p[0][0], p[1][0]), std::max(p[0][0], p[1][0]),
                     std::min(p[1][1], p[2][1]), std::max(p[1][1], p[2][1])});
  }
  return boxes;
}

// Two curves, both selected and the titles kept, then `items` (ending at the plot menu), a view
// and Return.
struct Session {
  std::vector<std::string> picture;  // the kit calls of the view
  std::string out;                   // the terminal
  Curves c{2};
  explicit Session(const std::string& items, const std::string& ending = "1\n") {
    TempDir dir;
    ScopedRuntime r("1 2\n\n\n\n" + items + ending + "0\n");
    gpgs::set_call_recording(true);
    c.plot();
    EXPECT_EQ(c.ierr, 0);
    picture = last_picture(calls());
    out = r->captured();
  }
};

// "Move figure" takes and shows the box in the centimetres of the printed sheet, 1.071 times
// smaller across and 1.079 times smaller down the page window's: a typed box, a box with one
// length typed and the others kept, and a box kept whole. The two curves' legend on top
// lowers the placed top edge of the whole page, 26.55, by (2 + 1.5) x 0.6.
TEST(CurvePlot, MoveFigureScalesTheSheetToThePageWindow) {
  const float top = 26.55f - 3.5f * 0.6f;
  const struct Case {
    const char* answer;
    float left, right, bottom, top;
  } cases[] = {
      {"2 5 10 15", 2 * 1.071f, 12 * 1.071f, 29.6f - 20 * 1.079f, 29.6f - 5 * 1.079f},
      {"/ / 10 /", 4.3f, 4.3f + 10 * 1.071f, 4.0f, top},
      {"/ / / /", 4.3f, 18.13f, 4.0f, top},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.answer);
    Session s(std::string("5\n2\n") + cs.answer + "\n0\n");
    int ext = -1;
    for (std::size_t i = 0; i < s.picture.size(); ++i)
      if (s.picture[i].rfind("axis_extent ", 0) == 0) {
        ext = static_cast<int>(i);
        break;
      }
    ASSERT_GE(ext, 0);
    const auto ax = numbers(s.picture[ext]), ay = numbers(s.picture[ext + 1]);
    EXPECT_NEAR(ax[0], cs.left, 1e-4);
    EXPECT_NEAR(ax[1], cs.right, 1e-4);
    EXPECT_NEAR(ay[0], cs.bottom, 1e-4);
    EXPECT_NEAR(ay[1], cs.top, 1e-4);
  }
}

// Every item of the menus below the plot menu entered once, each with what it changes in the
// picture of the next view (or of the next hardcopy) or on the terminal.
TEST(CurvePlot, EveryMenuItemDoesWhatItSays) {
  using Check = bool (*)(const Session&);
  const struct Case {
    const char* what;
    std::string items;
    std::string ending;
    Check check;
  } cases[] = {
      // Plot menu
      {"select parameters: curve 2 alone", "4\n2\n\n\n\n", "1\n",
       [](const Session& s) {
         return has(s.picture, "axis_title 40 'Tension 2") && !has(s.picture, "page_to_axis") &&
                count_prefix(s.picture, "polyline ") == 1;
       }},
      // Axes / grid
      {"grid off, minor ticks on all edges", "6\n1\nN\n3\n2 4\n0\n", "1\n",
       [](const Session& s) {
         return count_prefix(s.picture, "grid ") == 0 && has(s.picture, "draw_axis 0 1") &&
                has(s.picture, "draw_axis 0 -2") && has(s.picture, "minor_ticks 2") &&
                has(s.picture, "minor_ticks 4") && count_prefix(s.picture, "axis_pen ") == 6;
       }},
      {"minor ticks left and bottom", "6\n1\nY\n2\n3 5\n0\n", "1\n",
       [](const Session& s) {
         return !has(s.picture, "draw_axis 0 1") && has(s.picture, "minor_ticks 3") &&
                has(s.picture, "minor_ticks 5") && count_prefix(s.picture, "grid 1 1") == 2;
       }},
      {"no minor ticks", "6\n1\nY\n1\n3 5\n0\n", "1\n",
       [](const Session& s) {
         return count_prefix(s.picture, "minor_ticks") == 0 &&
                count_prefix(s.picture, "grid 1 1") == 2;
       }},
      {"axes ranges", "6\n2\n0 20 5\n0 40 8\n0\n", "1\n",
       [](const Session& s) {
         return has(s.picture, "linear_axis 0 20 5 1") && has(s.picture, "linear_axis 0 40 8 2");
       }},
      {"scale axes", "6\n3\n3 0.5\n0\n", "1\n",
       [](const Session& s) { return s.c.x[10] == 33.0f && s.c.y[Curves::M + 10] == 11.0f; }},
      {"log axes", "6\n4\nY\nY\n0\n", "1\n",
       [](const Session& s) {
         return count_prefix(s.picture, "auto_log_axis") == 2 && s.c.x[10] == 11.0f;
       }},
      {"clip X", "6\n5\n3 9\n0\n", "1\n",
       [](const Session& s) { return s.c.rec[1] == 3 && s.c.rec[2] == 9 && s.c.rec[4] == 3; }},
      // Accessories
      {"legend off", "7\n1\n0\n", "1\n",
       [](const Session& s) {
         return !has(s.picture, "text 50 'Tension") && pen_boxes(s.picture).empty();
       }},
      {"smoothing on", "7\n2\n0\n", "1\n",
       [](const Session& s) {
         return has(s.picture, "smooth_curve 11 20 1") && has(s.picture, "smooth_curve 11 20 4") &&
                count_prefix(s.picture, "polyline") == 0;
       }},
      {"markers off", "7\n3\n0\n", "1\n",
       [](const Session& s) {
         return count_prefix(s.picture, "markers ") == 0 && has(s.picture, "polyline 11 1");
       }},
      {"lines off", "7\n4\n0\n", "1\n",
       [](const Session& s) {
         return count_prefix(s.picture, "polyline") == 0 && has(s.picture, "markers 11 7") &&
                has(s.picture, "markers 11 5");
       }},
      {"lines and markers per curve", "7\n5\n-1 5\n3 8\n0\n", "1\n",
       [](const Session& s) {
         const std::string help =
             "    Lines                       Markers\n"
             "      1 = solid                   0 = dot\n";
         const std::string row1 = "         1      1      7    Tension 1\n";
         const std::string row2 = "         2      4      5    Tension 2\n";
         return s.out.find(help) != std::string::npos && s.out.find(row1) != std::string::npos &&
                s.out.find(row2) != std::string::npos &&
                s.out.find("Line and marker for Tension 2") != std::string::npos &&
                count_prefix(s.picture, "polyline 11 3") == 1 &&
                count_prefix(s.picture, "polyline") == 1 && has(s.picture, "markers 11 5") &&
                has(s.picture, "markers 11 8");
       }},
      {"frame off", "7\n6\n0\n", "1\n",
       [](const Session& s) { return !has(s.picture, "pen 0 29.6 1"); }},
      {"identification off", "7\n7\n0\n", "2\n",
       [](const Session& s) {
         return !has(s.picture, "char_size 0.2 0.58") && has(s.picture, "pen 0 29.6 1");
       }},
      {"colour on", "7\n8\n0\n", "1\n",
       [](const Session& s) { return has(s.picture, "colour 2") && has(s.picture, "colour 3"); }},
      // Texts
      {"figure title not used", "8\n1\nN\n0\n", "1\n",
       [](const Session& s) { return !has(s.picture, "text 50 'Line characteristics"); }},
      {"figure title edited", "8\n1\nY\nMooring lines\n0\n", "1\n",
       [](const Session& s) { return has(s.picture, "text 50 'Mooring lines "); }},
      {"axes annotation", "8\n2\nDisplacement\nForce\n0\n", "1\n",
       [](const Session& s) {
         return has(s.picture, "axis_title 40 'Displacement ") &&
                has(s.picture, "axis_title 40 'Force ");
       }},
      {"character size", "8\n3\n2\n0.02 10 / / 0.35 0.25\n0\n0\n", "1\n",
       [](const Session& s) {
         const int k = first_with(s.picture, "char_slant");
         if (k < 0) return false;
         const auto cs = numbers(s.picture[static_cast<std::size_t>(k) + 2]);
         return std::fabs(numbers(s.picture[k])[0] - std::tan(10 * 3.14159265 / 180)) < 1e-5 &&
                std::fabs(cs[0] - (13.83f + 13) / 26 * 0.35f) < 1e-5 &&
                has(s.picture, "marker_size 0.02");
       }},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    const Session s(cs.items, cs.ending);
    std::string pic;
    for (const auto& call : s.picture) pic += call + "\n";
    EXPECT_TRUE(cs.check(s)) << s.out << pic;
  }
}

// Each of the five fonts of "Character font" gives the font code one below its item number
// (chosen after another font, so that no choice can pass for the font it leaves).
TEST(CurvePlot, EveryCharacterFontIsItsItemNumberLessOne) {
  for (int item = 1; item <= 5; ++item) {
    SCOPED_TRACE(item);
    const std::string other = std::to_string(item % 5 + 1);
    const Session s("8\n3\n1\n" + other + "\n1\n" + std::to_string(item) + "\n0\n0\n");
    EXPECT_NE(find(s.picture, "font " + std::to_string(item - 1)), -1);
    EXPECT_EQ(count_prefix(s.picture, "font "), 1);
  }
}

// Each legend position puts the box where its row of the drawing's table says: T wide and U
// high (scaled by F for the two outside and moved positions), T = 0.14 S + L + 2 w for the
// labels "Tension 1" and "Tension 2" of drawn length L, U = 2 h, on the whole page (S = 13.83,
// w and h the characters of the whole page). The legend outside on top lowers the figure's top
// edge.
TEST(CurvePlot, EveryLegendPositionPlacesTheBoxByItsRow) {
  const float S = 13.83f, w = (S + 13) / 26 * 0.7f, h = (S + 13) / 26 * 0.5f;
  float L = 0;
  {
    ScopedRuntime r;
    gpgs::initialise();
    gpgs::font(4);
    gpgs::char_size(w, h);
    L = gpgs::text_width(FCStr("Tension 2"), 9);
  }
  // The drawn label is shorter than its nine character widths, longer than half of them.
  EXPECT_LT(L, 9 * w);
  EXPECT_GT(L, 4.5f * w * 0.6f);
  const float T = 0.14f * S + L + 2 * w, U = 2 * h;
  const float left = 4.3f, right = 18.13f, bottom = 4.0f, top = 26.55f, lowered = top - 3.5f * 0.6f;
  const struct Case {
    const char* answers;
    float x0, x1, y0, y1;
  } cases[] = {
      {"1\n", left + 0.5f, left + 0.5f + T, top - 0.5f - U, top - 0.5f},
      {"2\n", right - 0.5f - T, right - 0.5f, top - 0.5f - U, top - 0.5f},
      {"3\n", left + 0.5f, left + 0.5f + T, bottom + 0.5f, bottom + 0.5f + U},
      {"4\n", right - 0.5f - T, right - 0.5f, bottom + 0.5f, bottom + 0.5f + U},
      {"5\n", left, left + T, lowered + 0.25f, lowered + 0.25f + U},
      {"6\n1 2 0.5\nY\n", left + 1, left + 1 + 0.5f * T, top - 2 - 0.5f * U, top - 2},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.answers);
    const Session s(std::string("5\n3\n") + cs.answers + "0\n");
    const auto boxes = pen_boxes(s.picture);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0][0], cs.x0, 1e-4);
    EXPECT_NEAR(boxes[0][1], cs.x1, 1e-4);
    EXPECT_NEAR(boxes[0][2], cs.y0, 1e-4);
    EXPECT_NEAR(boxes[0][3], cs.y1, 1e-4);
  }
}

// The messages of the plot dialogue, each where it belongs.
TEST(CurvePlot, EveryMessageOfTheDialogue) {
  // On logarithmic axes the grid, scaling and clipping items refuse.
  {
    const Session s("6\n4\nN\nY\n1\n3\n5\n0\n");
    EXPECT_EQ(count_of(s.out, "*** Illegal option with log-axes\n"), 1) << s.out;
    EXPECT_EQ(count_of(s.out, "*** Illegal with log-axes\n"), 2) << s.out;
  }
  // A decreasing curve is warned of when X is clipped.
  {
    TempDir dir;
    ScopedRuntime r("1 2\n\n\n\n6\n5\n2 10\n0\n0\n");
    Curves c(2);
    for (int32_t i = 0; i < Curves::M; ++i) c.x[Curves::M + i] = static_cast<float>(Curves::M - i);
    c.plot();
    EXPECT_EQ(c.ierr, 0);
    const std::string out = r->captured();
    EXPECT_EQ(
        count_of(out, "*** WARNING, X-arrays must be increasing when\n    clipping is selected\n"),
        1)
        << out;
  }
  // A selectable X with one curve leaves nothing for the Y axis; no arrays, no curves.
  {
    ScopedRuntime r("");
    Curves c(1);
    c.plot(1);
    EXPECT_EQ(c.ierr, -1);
    EXPECT_EQ(count_of(r->captured(), " ** ERROR ** No parameters left for the Y-axis\n"), 1);
  }
  {
    ScopedRuntime r("");
    Curves c(1);
    int32_t screen_state = 0, plot_state = 0, ierr = 0;
    CURVE_PLOT_MENU(0, 1, c.rec.data(), c.x.data(), c.y.data(), c.w1.data(), c.w2.data(),
                    FStr(c.title), c.xdv.data(), c.lbv.data(), 0, gpgs::kPortraitScreen,
                    gpgs::kPlotter, FCStr("vork.plt"), 14, FCStr(c.ident[0]), FCStr(c.ident[1]),
                    FCStr(c.ident[2]), FCStr(c.ident[3]), screen_state, plot_state, 6, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(r->captured(), " ** ERROR ** No curves to plot\n");
  }
}

}  // namespace
}  // namespace vork
