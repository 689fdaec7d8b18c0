#include "frame/curve_draw.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "frame/test/recorded_calls.h"
#include "platform/gpgs/display_list.h"
#include "platform/gpgs/gpgs.h"
#include "platform/gpgs/test/text_boxes.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using vork::testing::calls;
using vork::testing::numbers;
using vork::testing::ScopedRuntime;
using vork::testing::TempDir;

// A curve plot of `ncurves` curves of `npts` points each, all selected, on the whole page.
struct Fixture {
  static constexpr int32_t M = 11;
  int32_t ncurves;
  std::vector<float> x, y, w1, w2;
  std::vector<int32_t> records, selected;
  std::vector<std::string> label_text;
  std::vector<FCStr> labels;
  std::string title = "Test figure";
  std::string ident[4] = {"IDENT1", "IDENT2", "B", "A"};
  int32_t screen_state = 0, plot_state = 0;
  CurvePlotData data;
  CurvePlotDevices dev;
  CurvePlotSettings set;

  Fixture(int32_t n, int32_t screen, int32_t plotter) : ncurves(n) {
    x.resize(M * n);
    y.resize(M * n);
    w1.resize(M);
    w2.resize(M);
    for (int32_t c = 0; c < n; ++c) {
      for (int32_t i = 0; i < M; ++i) {
        x[c * M + i] = static_cast<float>(i);
        y[c * M + i] = static_cast<float>(i) * static_cast<float>(c + 1);
      }
      records.insert(records.end(), {M, 1, M});
      selected.push_back(c + 1);
      label_text.push_back("Curve " + std::to_string(c + 1) + std::string(44, ' '));
    }
    for (auto& l : label_text) labels.emplace_back(l);
    set.set_start(screen, plotter);
    set.legend = n > 1;
    set.x_data[0] = 0, set.x_data[1] = 10;
    set.y_data[0] = 0, set.y_data[1] = 10.0f * static_cast<float>(n);
    data.capacity = M;
    data.x = x.data();
    data.y = y.data();
    data.records = records.data();
    data.nselected = n;
    data.selected = selected.data();
    data.work1 = w1.data();
    data.work2 = w2.data();
    data.labels = labels.data();
    data.longest_label = 7;
    data.title = FCStr(title);
    dev.screen = screen;
    dev.plotter = plotter;
    dev.screen_state = &screen_state;
    dev.plot_state = &plot_state;
    dev.plot_file = FCStr("vork.plt");
    dev.plot_unit = 14;
    for (int i = 0; i < 4; ++i) dev.ident[i] = FCStr(ident[i]);
  }
  void draw_on(int32_t device, int32_t new_page) {
    dev.device = device;
    dev.new_page = new_page;
    DRAW_CURVE_PLOT(data, dev, set);
  }
};


// Index of the first call starting with `prefix` at or after `from`, or -1.
int find(const std::vector<std::string>& v, const std::string& prefix, int from = 0) {
  for (int i = from; i < static_cast<int>(v.size()); ++i)
    if (v[i].rfind(prefix, 0) == 0) return i;
  return -1;
}
int count(const std::vector<std::string>& v, const std::string& prefix) {
  int n = 0;
  for (const auto& s : v) n += s.rfind(prefix, 0) == 0;
  return n;
}


TEST(CurveDraw, FirstHardcopyOnDevice80OpensTheFileRotatesAndWritesTheIdentification) {
  ScopedRuntime r;
  TempDir dir;
  gpgs::set_call_recording(true);
  Fixture f(1, gpgs::kPortraitScreen, gpgs::kRotatedPlotter);
  f.draw_on(gpgs::kRotatedPlotter, 1);
  const auto c = calls();
  ASSERT_GE(c.size(), 20u);
  const std::vector<std::string> head = {
      "initialise",
      "connect_plot_file 80 1 'vork.plt'",
      "device_options 1 0 1 4 4",
      "open_device 80",
      "device_area 0.05 1 0.95 2.29",
      "page_window 0 20.9 0 29.6",
      "begin_picture 1",
      "text_setting 0",
      "rotate -90 3",
      "char_size 0.2 0.58",
  };
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(c[i], head[i]) << i;
  // "A - B" is 5 characters long: right-aligned from x = 20.9 - 6 x 0.2.
  const auto id = numbers(c[10]);
  ASSERT_EQ(c[10].rfind("pen ", 0), 0u);
  EXPECT_NEAR(id[0], 19.7f, 1e-5);
  EXPECT_NEAR(id[1], 0.19333f, 1e-6);
  EXPECT_EQ(id[2], 0);
  EXPECT_EQ(c[11], "text 80 'A - B" + std::string(75, ' ') + "'");
  EXPECT_EQ(c[12], "pen 0.1 0.29 0");
  EXPECT_EQ(c[13], "text 80 'IDENT2 - IDENT1" + std::string(65, ' ') + "'");
  // The page frame around the whole page.
  const std::vector<std::string> frame = {"pen 0 0 0", "pen 0 29.6 1", "pen 20.9 29.6 1",
                                          "pen 20.9 0 1", "pen 0 0 1"};
  for (std::size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(c[14 + i], frame[i]);
  // Characters of the whole page with the start values: 0.7223 by 0.5160.
  EXPECT_EQ(c[19], "char_slant 0");
  EXPECT_EQ(c[20], "font 4");
  const auto cs = numbers(c[21]);
  ASSERT_EQ(c[21].rfind("char_size", 0), 0u);
  EXPECT_NEAR(cs[0], 0.7223, 5e-5);
  EXPECT_NEAR(cs[1], 0.5160, 5e-5);
  EXPECT_EQ(c[22], "char_spacing 0.25 0.6");
  // The end: marker size, the turn back and the end of the picture.
  EXPECT_EQ(c[c.size() - 3], "marker_size 0.01");
  EXPECT_EQ(c[c.size() - 2], "rotate 90 3");
  EXPECT_EQ(c.back(), "end_picture");
  EXPECT_EQ(f.plot_state, -1);
  EXPECT_TRUE(std::filesystem::exists("vork.plt"));

  // Same page: no clear, no identification, no frame, no initialisation.
  gpgs::clear_recorded_calls();
  f.draw_on(gpgs::kRotatedPlotter, 0);
  const auto d = calls();
  EXPECT_EQ(d[0], "make_current 80");
  EXPECT_EQ(d[1], "device_area 0.05 1 0.95 2.29");
  EXPECT_EQ(d[3], "begin_picture 2");
  EXPECT_EQ(find(d, "clear_device"), -1);
  EXPECT_EQ(find(d, "initialise"), -1);
  EXPECT_EQ(find(d, "char_size 0.2 0.58"), -1);
  EXPECT_EQ(find(d, "pen 0 29.6 1"), -1);
  // New page: clear first.
  gpgs::clear_recorded_calls();
  f.draw_on(gpgs::kRotatedPlotter, 1);
  const auto e = calls();
  EXPECT_EQ(e[0], "clear_device 80 0");
  EXPECT_EQ(e[1], "make_current 80");
  EXPECT_NE(find(e, "char_size 0.2 0.58"), -1);
}

TEST(CurveDraw, APlotUnitInUseByTheProgramIsLeftConnected) {
  ScopedRuntime r;
  TempDir dir;
  fio::OpenSpec spec;
  ASSERT_EQ(fio::open(14, "other.dat", spec), 0);
  Fixture f(1, gpgs::kPortraitScreen, gpgs::kPlotter);
  f.draw_on(gpgs::kPlotter, 1);
  EXPECT_TRUE(fio::is_connected(14));
  EXPECT_TRUE(std::filesystem::exists("vork.plt"));
  fio::close(14);
}

TEST(CurveDraw, Device90AndTheScreenDevicesGetTheirOwnOptionsAndAreas) {
  ScopedRuntime r("\n\n\n");
  TempDir dir;
  gpgs::set_call_recording(true);
  Fixture f(1, gpgs::kPausingScreen, gpgs::kPlotter);
  f.draw_on(gpgs::kPlotter, 1);
  auto c = calls();
  EXPECT_EQ(c[2], "device_options 1 0 1 1 4");
  EXPECT_EQ(c[4], "device_area 0 1 0 1.41");
  EXPECT_EQ(find(c, "rotate"), -1);

  // Screen 63: opened, paused and closed on every viewing; no options, no identification.
  for (int view = 0; view < 2; ++view) {
    gpgs::clear_recorded_calls();
    f.draw_on(gpgs::kPausingScreen, 0);
    c = calls();
    EXPECT_EQ(c[0], "open_device 63");
    EXPECT_EQ(c[1], "clear_device 63 0");
    EXPECT_EQ(c[2], "device_area 0.59 1.3 0 1");
    EXPECT_EQ(find(c, "device_options"), -1);
    EXPECT_EQ(find(c, "char_size 0.2 0.58"), -1);
    EXPECT_EQ(c.back(), "close_device 63");
    EXPECT_EQ(f.screen_state, 0);
  }

  // Screen 72: opened once with its ten options, only cleared the second time, never paused.
  Fixture g(1, gpgs::kPortraitScreen, gpgs::kPlotter);
  gpgs::clear_recorded_calls();
  g.draw_on(gpgs::kPortraitScreen, 0);
  c = calls();
  EXPECT_EQ(c[0], "device_options 0 0 80 122 6 64 10 0 1 16 10");
  EXPECT_EQ(c[1], "open_device 72");
  EXPECT_EQ(c[2], "clear_device 72 0");
  EXPECT_EQ(c[3], "device_area 0 1 0 1.41");
  EXPECT_EQ(c.back(), "end_picture");
  gpgs::clear_recorded_calls();
  g.draw_on(gpgs::kPortraitScreen, 0);
  c = calls();
  EXPECT_EQ(c[0], "clear_device 72 0");
  EXPECT_EQ(c[1], "make_current 72");
  EXPECT_EQ(count(c, "open_device"), 0);
  EXPECT_EQ(c.back(), "end_picture");
  EXPECT_EQ(g.screen_state, -1);
  // Any other screen: the six options and the unit square.
  Fixture h(1, 12, gpgs::kPlotter);
  gpgs::clear_recorded_calls();
  h.draw_on(12, 0);
  c = calls();
  EXPECT_EQ(c[0], "device_options 0 0 50 100 0 50 6");
  EXPECT_EQ(c[3], "device_area 0 1 0 1");
}

TEST(CurveDraw, LegendOnTopIsPlacedByItsOffsetsAndTheOffsetsAreWrittenBack) {
  ScopedRuntime r;
  TempDir dir;
  gpgs::set_call_recording(true);
  Fixture f(4, gpgs::kPortraitScreen, gpgs::kPlotter);
  f.set.markers = 1;
  f.draw_on(gpgs::kPortraitScreen, 0);
  const float w = (13.83f + 13) / 26 * 0.7f, h = (13.83f + 13) / 26 * 0.5f;
  const float U = 4 * h;
  EXPECT_NEAR(f.set.legend_dy, -(0.25f + U), 1e-5);
  EXPECT_NEAR(f.set.legend_dx, 0, 1e-6);
  const auto c = calls();
  // The frame of the legend box: from (left, top + 0.25) to (left + T, top + 0.25 + U), T
  // the widest label as drawn and two character widths beyond the line samples.
  gpgs::char_size(w, h);
  float widest = 0;
  for (const std::string& l : f.label_text) widest = std::max(widest, gpgs::text_width(FCStr(l), static_cast<int32_t>(l.size())));
  EXPECT_GT(widest, 0.3f * w * 7);
  EXPECT_LT(widest, w * 7);
  const float T = 0.14f * 13.83f + widest + 2 * w;
  const int fr = find(c, "pen 4.3 26.8 0");
  ASSERT_NE(fr, -1);
  auto p = numbers(c[fr + 1]);
  EXPECT_NEAR(p[0], 4.3f + T, 1e-4);
  EXPECT_NEAR(p[1], 26.8f, 1e-4);
  p = numbers(c[fr + 2]);
  EXPECT_NEAR(p[1], 26.8f + U, 1e-4);
  // Row 1 (top): line sample from x0 + 0.02 S to x0 + 0.12 S at yk + 0.5 h Y-space, marker at
  // x0 + 0.09 S, label from x0 + 0.14 S at yk.
  const float S = 13.83f, y0 = 26.8f, y1 = 26.8f + U;
  const float y_1 = y0 + (y1 - y0) / 9 + 3 * (y1 - y0) / 5;
  const int row = find(c, "pen", fr + 5);
  p = numbers(c[row]);
  EXPECT_NEAR(p[0], 4.3f + 0.02f * S, 1e-4);
  EXPECT_NEAR(p[1], y_1 + 0.5f * h * 0.6f, 1e-4);
  p = numbers(c[row + 1]);
  EXPECT_NEAR(p[0], 4.3f + 0.12f * S, 1e-4);
  EXPECT_EQ(p[2], 1);  // line type of curve 1
  const int tx = find(c, "text", row);
  p = numbers(c[tx - 1]);
  EXPECT_NEAR(p[0], 4.3f + 0.14f * S, 1e-4);
  EXPECT_NEAR(p[1], y_1, 1e-4);
  EXPECT_EQ(c[tx], "text " + std::to_string(f.label_text[0].size()) + " '" + f.label_text[0] + "'");
  // The figure title sits above the legend.
  const int tt = find(c, "text 11 'Test figure'");
  ASSERT_NE(tt, -1);
  p = numbers(c[tt - 1]);
  EXPECT_NEAR(p[1], y1 + 0.4f, 1e-4);
  // Above the figure the legend leaves the grid to the kit.
  EXPECT_EQ(count(c, "grid 1 1"), 2);
  // Inside the figure (upper left) the drawing makes the grid itself around the box.
  f.set.legend_position = 1;
  gpgs::clear_recorded_calls();
  f.draw_on(gpgs::kPortraitScreen, 0);
  const auto g = calls();
  EXPECT_EQ(count(g, "grid"), 0);
  const float bx0 = 4.3f + 0.5f, bx1 = bx0 + T, by1 = 26.55f - 0.5f, by0 = by1 - U;
  // Every grid line drawn by the pen stays out of the box: check vertical lines at x in the box.
  for (std::size_t i = 1; i < g.size(); ++i) {
    if (g[i].rfind("pen", 0) != 0 || g[i - 1].rfind("pen", 0) != 0) continue;
    const auto a = numbers(g[i - 1]), b2 = numbers(g[i]);
    if (b2[2] != 1 || a[0] != b2[0]) continue;  // vertical drawn segments only
    if (a[0] > bx0 && a[0] < bx1) {
      const float lo = std::min(a[1], b2[1]), hi = std::max(a[1], b2[1]);
      EXPECT_TRUE(hi <= by0 + 1e-4f || lo >= by1 - 1e-4f) << g[i - 1] << " / " << g[i];
    }
  }
  EXPECT_NEAR(f.set.legend_dx, 0.5f, 1e-5);
  EXPECT_NEAR(f.set.legend_dy, 0.5f, 1e-5);
}

TEST(CurveDraw, AxesFromTheDataRangeAndDegenerateRanges) {
  ScopedRuntime r;
  TempDir dir;
  gpgs::set_call_recording(true);
  Fixture f(1, gpgs::kPortraitScreen, gpgs::kPlotter);
  f.set.y_data[0] = 1.8f, f.set.y_data[1] = 2.2f;
  f.draw_on(gpgs::kPortraitScreen, 0);
  EXPECT_NEAR(f.set.y_axis[0], 1.8f, 1e-5);
  EXPECT_NEAR(f.set.y_axis[1], 2.2f, 1e-5);
  EXPECT_NEAR(f.set.y_axis[2], 0.1f, 1e-6);
  auto c = calls();
  EXPECT_EQ(count(c, "grid 1 1"), 2);  // legend off: the kit's grid for both axes
  EXPECT_NE(find(c, "auto_linear_axis 0 10 2 1"), -1);
  // One value: widened by 0.00001 and written back; the scale still has even intervals.
  f.set.y_data[0] = 2, f.set.y_data[1] = 2;
  f.draw_on(gpgs::kPortraitScreen, 0);
  EXPECT_FLOAT_EQ(f.set.y_data[1], 2.00001f);
  EXPECT_LT(f.set.y_axis[0], 2);
  EXPECT_GT(f.set.y_axis[1], 2.00001f);
  EXPECT_GT(f.set.y_axis[2], 0);
  // Set ranges: the linear axis with them; a logarithmic axis uses its data range.
  f.set.ranges_set = 1;
  f.set.x_axis[0] = -5, f.set.x_axis[1] = 15, f.set.x_axis[2] = 5;
  f.set.log_y = 1;
  f.set.y_data[0] = -1, f.set.y_data[1] = 2;
  gpgs::clear_recorded_calls();
  f.draw_on(gpgs::kPortraitScreen, 0);
  c = calls();
  EXPECT_NE(find(c, "linear_axis -5 15 5 1"), -1);
  EXPECT_NE(find(c, "auto_log_axis -1 2 2 2"), -1);
  EXPECT_EQ(f.set.y_axis[0], -1);
  EXPECT_EQ(f.set.y_axis[1], 2);
  EXPECT_NE(find(c, "log_subdivision 9"), -1);
}

TEST(CurveDraw, MarkerOnlyCurveShowsItsMarkerAndLabelInTheLegend) {
  ScopedRuntime r;
  TempDir dir;
  gpgs::set_call_recording(true);
  Fixture f(2, gpgs::kPortraitScreen, gpgs::kPlotter);
  f.set.markers = 1;
  f.set.line_type[1] = -1;
  f.set.marker_type[1] = 5;
  f.draw_on(gpgs::kPortraitScreen, 0);
  const auto c = calls();
  EXPECT_EQ(count(c, "polyline 11 1"), 1);  // only curve 1 has a line
  EXPECT_EQ(count(c, "markers 11 5"), 1);
  EXPECT_EQ(count(c, "markers 1 5"), 1);    // its legend marker
  EXPECT_NE(find(c, "text " + std::to_string(f.label_text[1].size()) + " 'Curve 2"), -1);
  const int pa = find(c, "page_to_axis");
  ASSERT_NE(pa, -1);
}

struct Png {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};
Png load(const std::string& path) {
  Png im;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    im.w = cairo_image_surface_get_width(s);
    im.h = cairo_image_surface_get_height(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    for (int r = 0; r < im.h; ++r)
      for (int c = 0; c < im.w; ++c)
        im.px.push_back(reinterpret_cast<const uint32_t*>(d + r * cairo_image_surface_get_stride(s))[c] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return im;
}
bool red_near(const Png& im, double xcm, double ycm, int rad) {
  const double k = gpgs::kPngPixelsPerUnit;
  const int x = static_cast<int>(std::lround(xcm * k)), y = static_cast<int>(std::lround((29.6 - ycm) * k));
  for (int dy = -rad; dy <= rad; ++dy)
    for (int dx = -rad; dx <= rad; ++dx) {
      const int u = x + dx, v = y + dy;
      if (u < 0 || v < 0 || u >= im.w || v >= im.h) continue;
      const uint32_t p = im.px[v * im.w + u];
      if (((p >> 16) & 255) > 150 && ((p >> 8) & 255) < 120 && (p & 255) < 120) return true;
    }
  return false;
}

TEST(CurveDraw, TheScreenPictureShowsTheCurveWhereTheAxesPutIt) {
  ScopedRuntime r;
  TempDir dir;
  Fixture f(1, gpgs::kPortraitScreen, gpgs::kPlotter);
  f.set.colour = 1;  // curve 1 in colour 2 (red)
  f.draw_on(gpgs::kPortraitScreen, 0);
  ASSERT_TRUE(std::filesystem::exists("screen_001.png"));
  const Png im = load("screen_001.png");
  ASSERT_EQ(im.w, std::lround(20.9 * gpgs::kPngPixelsPerUnit));
  // y = x over 0..10 on axes 0..10: page (4.3 + 1.383 v, 4.0 + 2.255 v).
  for (double v : {0.5, 3.3, 6.1, 9.2})
    EXPECT_TRUE(red_near(im, 4.3 + 1.383 * v, 4.0 + 2.255 * v, 2)) << v;
  for (double v : {1.0, 3.0, 7.0, 9.0})
    EXPECT_FALSE(red_near(im, 4.3 + 1.383 * v, 4.0 + 2.255 * (10 - v), 8)) << v;
  EXPECT_FALSE(red_near(im, 2.0, 2.0, 20));
}

TEST(CurveDraw, DegenerateCurvesDrawWithoutFault) {
  ScopedRuntime r;
  TempDir dir;
  Fixture f(3, gpgs::kPortraitScreen, gpgs::kPlotter);
  f.records[0] = 0, f.records[1] = 1, f.records[2] = 0;  // empty curve
  f.records[3] = 1, f.records[4] = 1, f.records[5] = 1;  // one point
  for (int i = 0; i < Fixture::M; ++i) f.y[2 * Fixture::M + i] = NAN;
  f.y[2 * Fixture::M + 4] = 3;
  f.set.markers = 1;
  f.set.smoothing = 1;
  f.set.y_data[0] = NAN, f.set.y_data[1] = NAN;
  f.draw_on(gpgs::kPortraitScreen, 0);
  EXPECT_TRUE(std::filesystem::exists("screen_001.png"));
  EXPECT_TRUE(std::isfinite(f.set.y_axis[0]) && std::isfinite(f.set.y_axis[1]));
}

// The one page a drawing on the plotting device leaves in vork.plt.
gpgs::Page plotted_page(Fixture& f) {
  f.draw_on(gpgs::kPlotter, 1);
  gpgs::close_device(gpgs::kPlotter);
  std::vector<gpgs::Page> pages;
  std::string error;
  EXPECT_TRUE(gpgs::read_metafile("vork.plt", pages, error)) << error;
  EXPECT_EQ(pages.size(), 1u);
  return pages.empty() ? gpgs::Page{} : pages[0];
}

// A figure whose curves hold no point to show is drawn with its axes and says so in its middle,
// on the sheet and clear of every other text.
TEST(CurveDraw, AFigureWithoutACurveSaysSo) {
  ScopedRuntime r;
  TempDir dir;
  Fixture f(1, gpgs::kPortraitScreen, gpgs::kPlotter);
  for (int i = 0; i < Fixture::M; ++i) f.y[i] = NAN;  // no finite point
  const gpgs::Page page = plotted_page(f);
  for (const std::string& fault : gpgs::layout_faults(page)) ADD_FAILURE() << fault;
  int notes = 0, numbers = 0;
  for (const gpgs::TextBox& b : gpgs::text_boxes(page)) {
    if (b.text == "No curve to plot") {
      ++notes;
      EXPECT_NEAR(0.5 * (b.x0 + b.x1), 0.5 * (4.3 + 18.13), 0.3);
    }
    numbers += b.text.find_first_not_of("0123456789.-") == std::string::npos;
  }
  EXPECT_EQ(notes, 1);
  EXPECT_GE(numbers, 4);  // the axes' numbers
}

TEST(CurveDraw, APlotFileWrittenInOneRunDrawsTheSameImageInAnother) {
  TempDir dir;
  {
    ScopedRuntime r;
    Fixture f(3, gpgs::kPortraitScreen, gpgs::kPlotter);
    f.set.markers = 1;
    f.set.colour = 1;
    f.draw_on(gpgs::kPlotter, 1);  // into vork.plt
  }
  {
    ScopedRuntime r;
    Fixture f(3, gpgs::kPortraitScreen, gpgs::kPlotter);
    f.set.markers = 1;
    f.set.colour = 1;
    f.dev.plot_file = FCStr("direct.png");
    f.draw_on(gpgs::kPlotter, 1);
  }
  ScopedRuntime r;  // a later run draws the plot file again
  std::string error;
  ASSERT_TRUE(gpgs::render_metafile("vork.plt", "again.png", 1, error)) << error;
  const Png a = load("direct.png"), b = load("again.png");
  ASSERT_GT(a.w, 0);
  EXPECT_EQ(a.w, b.w);
  EXPECT_EQ(a.h, b.h);
  EXPECT_TRUE(a.px == b.px);
  // And the picture is not blank: curve 1 (red, y = x on 0..10 of a 0..30 axis) is on it.
  EXPECT_TRUE(red_near(b, 4.3 + 1.383 * 5, 4.0 + 22.55 * 5.0 / 30.0, 3));
}


// Labels long enough to make the legend wider than the page: in each place of the legend its
// frame and every label stay on the page, whole (boxes of the glyphs as drawn).
TEST(CurveDraw, ALegendWiderThanThePageIsDrawnOnIt) {
  const std::string tail = ", -135.0 deg";
  for (int32_t position : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(position);
    TempDir dir;
    ScopedRuntime r;
    Fixture f(3, gpgs::kPortraitScreen, gpgs::kPlotter);
    for (int32_t c = 0; c < 3; ++c) {
      f.label_text[c] = "Amplitude ratio of the heave motion (m/m)" + tail + std::to_string(c);
      f.labels[c] = FCStr(f.label_text[c]);
    }
    f.data.longest_label = static_cast<int32_t>(f.label_text[0].size());
    f.set.legend_position = position;
    f.set.legend_frame = 1;
    const std::vector<gpgs::Page> pages = {plotted_page(f)};
    ASSERT_FALSE(pages[0].pictures.empty());
    const float width = f.set.page_width;
    int32_t labels = 0;
    for (const gpgs::TextBox& t : gpgs::text_boxes(pages[0])) {
      EXPECT_GE(t.x0, -1e-3) << t.text;
      EXPECT_LE(t.x1, width + 1e-3) << t.text;
      labels += t.text.find(tail) != std::string::npos;
    }
    for (const auto& e : pages[0].pictures[0].elements) {
      if (e.kind != gpgs::Element::kText) {
        for (std::size_t i = 0; i < e.line.xy.size(); i += 2) {
          EXPECT_GE(e.line.xy[i], -1e-3);
          EXPECT_LE(e.line.xy[i], width + 1e-3);
        }
      }
    }
    EXPECT_EQ(labels, 3);
  }
}

}  // namespace
}  // namespace vork
