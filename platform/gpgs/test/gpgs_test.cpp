#include "platform/gpgs/gpgs.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gpgs/cairo_library.h"
#include "platform/gpgs/display_list.h"
#include "platform/gpgs/test/text_boxes.h"
#include "platform/testing/testing.h"

namespace vork::gpgs {
namespace {

using vork::testing::read_file;
using vork::testing::ScopedRuntime;
using vork::testing::TempDir;
using vork::testing::write_file;

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

Image load_png(const std::string& path) {
  Image im;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    im.w = cairo_image_surface_get_width(s);
    im.h = cairo_image_surface_get_height(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int r = 0; r < im.h; ++r)
      for (int c = 0; c < im.w; ++c)
        im.px.push_back(reinterpret_cast<const uint32_t*>(d + r * stride)[c] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return im;
}

bool reddish(uint32_t p) {
  const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  return r > 150 && g < 120 && b < 120;
}

// Any red pixel within `rad` pixels of (x, y).
bool red_near(const Image& im, int x, int y, int rad) {
  for (int dy = -rad; dy <= rad; ++dy)
    for (int dx = -rad; dx <= rad; ++dx) {
      const int u = x + dx, v = y + dy;
      if (u >= 0 && v >= 0 && u < im.w && v < im.h && reddish(im.at(u, v))) return true;
    }
  return false;
}

// A page of 20 x 30 cm with a figure box from (4, 5) to (16, 25) and axes 0..10 both ways,
// the curve y = x in red, drawn on `device` (connected to `file`).
void draw_known_curve(int32_t device, const std::string& file) {
  connect_plot_file(device, file);
  open_device(device);
  page_window(0, 20, 0, 30);
  begin_picture(1);
  axis_extent(4, 16, 1);
  axis_extent(5, 25, 2);
  linear_axis(0, 10, 2, 1);
  linear_axis(0, 10, 2, 2);
  draw_axis(1, 1);
  axis_numbers();
  axis_title("X value", 7);
  draw_axis(1, 2);
  axis_numbers();
  axis_title("Y value", 7);
  const float x[3] = {0, 5, 10}, y[3] = {0, 5, 10};
  colour(2);
  polyline(x, y, 3, 1);
  marker_size(0.01f);
  markers(x, y, 3, 5);
  colour(1);
  end_picture();
}

// Pixel of page point (x, y) cm on the 20 x 30 page at the PNG resolution.
int px_x(double x) { return static_cast<int>(std::lround(x * kPngPixelsPerUnit)); }
int px_y(double y) { return static_cast<int>(std::lround((30 - y) * kPngPixelsPerUnit)); }

// The drawing library opens with every routine it is used by, or says which file or routine it
// could not have; a library that opens but is not cairo lacks the routines.
TEST(GpgsDrawingLibrary, OpensWithEveryRoutineOrSaysWhatFailed) {
  struct Case {
    const char* cairo;
    const char* fontconfig;
    bool opens;
    const char* named;  // in the reason
  } const cases[] = {
      {"libcairo.so.2", "libfontconfig.so.1", true, ""},
      {"libcairo-absent.so.9", "libfontconfig.so.1", false, "libcairo-absent.so.9"},
      {"libcairo.so.2", "libfontconfig-absent.so.9", false, "libfontconfig-absent.so.9"},
      {"libm.so.6", "libfontconfig.so.1", false, "no routine cairo_close_path"},
  };
  for (const Case& c : cases) {
    CairoLibrary lib;
    std::string why;
    EXPECT_EQ(open_cairo_library(c.cairo, c.fontconfig, lib, why), c.opens) << c.cairo << why;
    int set = 0, routines = 0;
#define VORK_COUNT(name) ++routines, set += lib.name != nullptr;
    VORK_CAIRO_ROUTINES(VORK_COUNT)
#undef VORK_COUNT
    set += lib.FcFini != nullptr;
    EXPECT_EQ(set, c.opens ? routines + 1 : 0) << c.cairo;
    EXPECT_NE(why.find(c.named), std::string::npos) << why;
  }
  std::string why;
  EXPECT_TRUE(cairo_opened(&why)) << why;
}

TEST(GpgsScale, SelectsAboutFiveEvenIntervalsThatCoverTheData) {
  ScopedRuntime r;
  struct Case { float lo, hi, elo, ehi, estep; } cases[] = {
      {0, 1, 0, 1, 0.2f},       {1.8f, 2.2f, 1.8f, 2.2f, 0.1f}, {2.2f, 1.8f, 1.8f, 2.2f, 0.1f},
      {-3, 7, -4, 8, 2},        {0, 100, 0, 100, 20},            {0.9f, 2.1f, 0.75f, 2.25f, 0.25f},
  };
  for (const Case& c : cases) {
    float lo, hi, step;
    scale_select(c.lo, c.hi, 5, lo, hi, step);
    EXPECT_NEAR(lo, c.elo, 1e-5) << c.lo << " " << c.hi;
    EXPECT_NEAR(hi, c.ehi, 1e-5) << c.lo << " " << c.hi;
    EXPECT_NEAR(step, c.estep, 1e-6) << c.lo << " " << c.hi;
  }
  // Degenerate and hostile ranges: always a finite range with a positive step and a small
  // number of intervals, covering the value.
  const float bad[][2] = {{5, 5}, {0, 0}, {1e6f, 1e6f}, {NAN, 1}, {1, INFINITY}, {-3e38f, 3e38f},
                          {1e-30f, 1.0000001e-30f}, {-1, -1}};
  for (const auto& b : bad) {
    float lo, hi, step;
    scale_select(b[0], b[1], 5, lo, hi, step);
    ASSERT_TRUE(std::isfinite(lo) && std::isfinite(hi) && std::isfinite(step)) << b[0];
    EXPECT_GT(step, 0);
    EXPECT_LT(lo, hi);
    const double n = (double(hi) - lo) / step;
    EXPECT_GE(n, 2.5) << b[0];
    EXPECT_LE(n, 12.5) << b[0];
    if (std::isfinite(b[0]) && std::isfinite(b[1])) {
      EXPECT_LE(lo, b[0]);
      EXPECT_GE(hi, b[1]);
    }
  }
  // The widest float range in one interval: the step stays a finite float.
  float lo, hi, step;
  scale_select(-3.4e38f, 3.4e38f, 1, lo, hi, step);
  EXPECT_TRUE(std::isfinite(step) && step > 0) << step;
  EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi));
}

TEST(GpgsScale, MinMaxSkipsNanAndHonoursTheStride) {
  ScopedRuntime r;
  const float v[6] = {3, 100, NAN, 100, -2, 100};
  float lo, hi;
  min_max(v, 3, 2, lo, hi);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 3);
  const float nan2[2] = {NAN, NAN};
  min_max(nan2, 2, 1, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  min_max(v, 0, 1, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}

TEST(GpgsRender, KnownCurveLandsOnThePixelsItShould) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  draw_known_curve(kPlotter, "curve.png");
  close_device(kPlotter);
  const Image im = load_png("curve.png");
  ASSERT_EQ(im.w, std::lround(20 * kPngPixelsPerUnit));
  ASSERT_EQ(im.h, std::lround(30 * kPngPixelsPerUnit));
  // Axis value v lies at page x = 4 + 1.2 v, page y = 5 + 2 v.
  for (double v : {0.5, 2.5, 5.0, 7.5, 9.5})
    EXPECT_TRUE(red_near(im, px_x(4 + 1.2 * v), px_y(5 + 2 * v), 2)) << "on the curve at " << v;
  // Off the curve: the other diagonal of the box, and outside the box.
  for (double v : {1.0, 3.0, 7.0, 9.0})
    EXPECT_FALSE(red_near(im, px_x(4 + 1.2 * v), px_y(5 + 2 * (10 - v)), 6)) << "off at " << v;
  EXPECT_FALSE(red_near(im, px_x(18), px_y(27), 10));
  EXPECT_FALSE(red_near(im, px_x(2), px_y(2), 10));
  // The black axis line along the bottom of the box.
  EXPECT_LT(im.at(px_x(10), px_y(5)) & 0xFF, 0x40u);
}

TEST(GpgsRender, SamePictureGoesToPostScriptSvgAndAPlotFileThatRendersAgainIdentically) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  draw_known_curve(kPlotter, "direct.png");
  close_device(kPlotter);
  draw_known_curve(kPlotter, "curve.ps");
  close_device(kPlotter);
  draw_known_curve(kPlotter, "curve.svg");
  close_device(kPlotter);
  draw_known_curve(kPlotter, "curve.plt");
  close_device(kPlotter);
  const std::string ps = read_file("curve.ps");
  EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u);
  EXPECT_NE(ps.find("%%Pages: 1"), std::string::npos);
  const std::string svg = read_file("curve.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);

  std::string error;
  ASSERT_TRUE(render_metafile("curve.plt", "again.png", 0, error)) << error;
  const Image a = load_png("direct.png"), b = load_png("again.png");
  ASSERT_GT(a.w, 0);
  EXPECT_EQ(a.w, b.w);
  EXPECT_EQ(a.h, b.h);
  EXPECT_TRUE(a.px == b.px);
  ASSERT_TRUE(render_metafile("curve.plt", "again.ps", 0, error)) << error;
  EXPECT_EQ(read_file("again.ps").rfind("%!PS-Adobe", 0), 0u);
}

TEST(GpgsPlotFile, LaterRunsAppendPagesAndSamePageDrawingsOverlay) {
  TempDir dir;
  {
    ScopedRuntime r;
    initialise();
    draw_known_curve(kPlotter, "vork.plt");  // page 1
    begin_picture(2);                   // same page, second picture
    page_window(0, 20, 0, 30);
    pen(1, 1, 0);
    pen(2, 2, 1);
    end_picture();
  }
  {
    ScopedRuntime r;  // a later run appends a page
    initialise();
    draw_known_curve(kPlotter, "vork.plt");
  }
  std::vector<Page> pages;
  std::string error;
  ASSERT_TRUE(read_metafile("vork.plt", pages, error)) << error;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].pictures.size(), 2u);
  EXPECT_EQ(pages[1].pictures.size(), 1u);
  // The PostScript copy beside the plot file holds both runs' pages.
  EXPECT_NE(read_file("vork.ps").find("%%Pages: 2"), std::string::npos);
  std::vector<std::string> written;
  ASSERT_TRUE(render_metafile("vork.plt", "page.png", 0, error, &written)) << error;
  EXPECT_EQ(written, (std::vector<std::string>{"page_001.png", "page_002.png"}));
  EXPECT_FALSE(render_metafile("vork.plt", "page.png", 3, error));
  EXPECT_NE(error.find("2 page(s)"), std::string::npos);
}

// Another process (the render tool) draws the plot file of this one again, pixel for pixel.
TEST(GpgsPlotFile, TheRenderToolDrawsAPlotFileAgainInAnotherProcess) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  draw_known_curve(kPlotter, "direct.png");
  close_device(kPlotter);
  draw_known_curve(kPlotter, "run.plt");
  close_device(kPlotter);
  EXPECT_EQ(written_files(), (std::vector<std::string>{"direct.png", "run.plt", "run.ps"}));
  const std::string tool = std::string(VORK_BINARY_DIR) + "/platform/gpgs/gpgs_render";
  auto run = [&](const std::string& args) {
    const int status = std::system((tool + " " + args + " > tool.out 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(run("run.plt again.png"), 0) << read_file("tool.out");
  EXPECT_EQ(read_file("tool.out"), "Plot has been written to file : again.png\n");
  const Image a = load_png("direct.png"), b = load_png("again.png");
  ASSERT_GT(a.w, 0);
  EXPECT_EQ(a.w, b.w);
  EXPECT_EQ(a.h, b.h);
  EXPECT_TRUE(a.px == b.px);
  ASSERT_EQ(run("run.plt again.svg 1"), 0) << read_file("tool.out");
  EXPECT_NE(read_file("again.svg").find("</svg>"), std::string::npos);
  // A damaged plot file, a page that is not there and a wrong call each say what is wrong.
  write_file("bad.plt", "%GPGS-PLOT 1\nB 1 90 0\n");
  EXPECT_EQ(run("bad.plt x.png"), 1);
  EXPECT_EQ(read_file("tool.out"), "gpgs_render: plot file bad.plt, line 2: malformed picture record\n");
  EXPECT_EQ(run("run.plt x.png 2"), 1);
  EXPECT_NE(read_file("tool.out").find("has 1 page(s), not 2"), std::string::npos);
  EXPECT_EQ(run("run.plt"), 2);
  EXPECT_NE(read_file("tool.out").find("usage: gpgs_render"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("x.png"));
}

TEST(GpgsPlotFile, ThePostScriptCopyTakesThePlotFileNameWithPsForItsExtension) {
  const struct { const char* plot_file; const char* copy; } cases[] = {
      {"vork.plt", "vork.ps"},         {"VORK", "VORK.ps"},   {"run.d/plot", "run.d/plot.ps"},
      {"run.d/plot.x", "run.d/plot.ps"}, {".plt", ".plt.ps"}, {"pages.ps", ""},
      {"pic.png", ""},                 {"pic.svg", ""},       {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(postscript_copy_name(c.plot_file), c.copy) << c.plot_file;
}

TEST(GpgsPlotFile, MalformedFilesGiveAMessageNamingTheLine) {
  ScopedRuntime r;
  TempDir dir;
  const struct { const char* content; const char* expect; } cases[] = {
      {"", "empty"},
      {"hello\n", "line 1: not a plot file"},
      {"%GPGS-PLOT 1\nP\nB 1 90 0 0 20 0 30 0 1 0 1\nL 1 1 0.02 0 3 1 2 3 4\n", "line 4"},
      {"%GPGS-PLOT 1\nB 1 90 0 0 20 0 30 0 1 0 1\nL 1 1 0.02 0 1 nan 2\n", "line 3"},
      {"%GPGS-PLOT 1\nB 1 90 0 0 20 0 30 0 1 0 1\nT 1 0 0 1 1 0 0 0 5:abc\n", "line 3: malformed text"},
      {"%GPGS-PLOT 1\nL 1 1 0.02 0 1 1 2\n", "line 2: line outside a picture"},
      {"%GPGS-PLOT 1\nB 1 90 0 0 20 0 30 0 1 0 1\nL 1 1 0.02 0 99999999999 1 2\n", "line 3"},
      {"%GPGS-PLOT 2\n", "version"},
      {"%GPGS-PLOT 1\nQ\n", "line 2: unknown record"},
      // A point count the line cannot hold is refused before anything is set aside for it.
      {"%GPGS-PLOT 1\nB 1 90 0 0 20 0 30 0 1 0 1\nL 1 1 0.02 0 9999999 1 2\n", "line 3: malformed line"},
  };
  for (const auto& c : cases) {
    write_file("bad.plt", c.content);
    std::vector<Page> pages;
    std::string error;
    EXPECT_FALSE(read_metafile("bad.plt", pages, error)) << c.content;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(render_metafile("missing.plt", "x.png", 0, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(GpgsPlotFile, EveryTruncationOrDamageOfAPlotFileReadsOrFailsWithAMessage) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  draw_known_curve(kPlotter, "good.plt");
  close_device(kPlotter);
  const std::string good = read_file("good.plt");
  ASSERT_GT(good.size(), 200u);
  const std::string junk = " -.e+:9\nPBLTE\x7f";
  for (std::size_t cut = 0; cut < good.size(); cut += 13) {
    for (int damage = 0; damage < 2; ++damage) {
      std::string bytes = good.substr(0, cut);
      if (damage && cut > 0) bytes[(cut * 31) % cut] = junk[cut % junk.size()];
      write_file("bad.plt", bytes);
      std::vector<Page> pages;
      std::string error;
      if (!read_metafile("bad.plt", pages, error)) {
        EXPECT_FALSE(error.empty()) << cut;
      }
      if (damage && cut % 520 == 260 && !render_metafile("bad.plt", "bad.svg", 0, error)) {
        EXPECT_FALSE(error.empty()) << cut;
      }
    }
  }
}

TEST(GpgsPlotFile, OnlyAPlotFileIsAppendedToAndACutRecordIsDropped) {
  TempDir dir;
  // A file of another kind under the plot file's name is left as it is, and the device says so.
  write_file("notes.txt", "my own notes\n");
  {
    ScopedRuntime r;
    initialise();
    draw_known_curve(kPlotter, "notes.txt");
    EXPECT_NE(device_error(kPlotter).find("notes.txt"), std::string::npos);
    EXPECT_TRUE(written_files().empty());
    close_device(kPlotter);
  }
  EXPECT_EQ(read_file("notes.txt"), "my own notes\n");
  // A run that ended in the middle of a record: the next run drops the cut record, and the
  // file reads again with the earlier page and the new one.
  {
    ScopedRuntime r;
    initialise();
    draw_known_curve(kPlotter, "cut.plt");
    EXPECT_EQ(device_error(kPlotter), "");
    close_device(kPlotter);
  }
  std::string whole = read_file("cut.plt");
  write_file("cut.plt", whole + "L 1 1 0.02 0 3 1 2");
  {
    ScopedRuntime r;
    initialise();
    draw_known_curve(kPlotter, "cut.plt");
    EXPECT_EQ(device_error(kPlotter), "");
    close_device(kPlotter);
  }
  std::vector<Page> pages;
  std::string error;
  ASSERT_TRUE(read_metafile("cut.plt", pages, error)) << error;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].pictures[0].elements.size(), pages[1].pictures[0].elements.size());
  // A file that holds only the first line, cut before its end, starts afresh.
  write_file("head.plt", "%GPGS-PLOT 1");
  {
    ScopedRuntime r;
    initialise();
    draw_known_curve(kPlotter, "head.plt");
    close_device(kPlotter);
  }
  ASSERT_TRUE(read_metafile("head.plt", pages, error)) << error;
  EXPECT_EQ(pages.size(), 1u);
}

// A plot file that cannot grow (a file-size limit, as a full disk): the device names the
// system's reason, and the picture written in part is taken back, so that the file reads as
// before with its earlier page whole. A file of another kind is named as not a plot file.
TEST(GpgsPlotFile, AFailedAppendNamesTheReasonAndLeavesTheFileWhole) {
  TempDir dir;
  {
    ScopedRuntime r;
    initialise();
    draw_known_curve(kPlotter, "full.plt");
    close_device(kPlotter);
  }
  const std::string before = read_file("full.plt");
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = before.size() + 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  {
    ScopedRuntime r;
    initialise();
    draw_known_curve(kPlotter, "full.plt");
    error = device_error(kPlotter);
    close_device(kPlotter);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, "cannot append to full.plt: File too large");
  EXPECT_EQ(read_file("full.plt"), before);
  std::vector<Page> pages;
  ASSERT_TRUE(read_metafile("full.plt", pages, error)) << error;
  EXPECT_EQ(pages.size(), 1u);
  write_file("notes.txt", "my own notes\n");
  ScopedRuntime r;
  initialise();
  draw_known_curve(kPlotter, "notes.txt");
  EXPECT_EQ(device_error(kPlotter), "cannot append to notes.txt: not a plot file");
  close_device(kPlotter);
}

TEST(GpgsCurves, DegenerateDataGivesAPictureWithoutFault) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  connect_plot_file(kPlotter, "odd.png");
  open_device(kPlotter);
  page_window(0, 20, 0, 30);
  begin_picture(1);
  axis_extent(4, 16, 1);
  axis_extent(5, 25, 2);
  const float nan_range[2] = {NAN, NAN};
  auto_log_axis(nan_range, 2, 1);
  linear_axis(3, 3, 0, 2);           // one value, no step
  draw_axis(1, 2);
  axis_numbers();
  linear_axis(0, 1e30f, 1e-30f, 2);  // absurd tick count
  draw_axis(1, 2);
  minor_ticks(1000000);
  grid(1000000, 1);
  const float x[4] = {0, NAN, 0.5f, 1}, y[4] = {1, 2, NAN, 4};
  polyline(x, y, 4, 1);
  smooth_curve(x, y, 4, 20, 1);
  polyline(x, y, 1, 1);
  polyline(x, y, 0, 1);
  polyline(nullptr, y, 4, 1);
  markers(x, y, 4, 7);
  markers(x, y, 1, 99);
  smooth_curve(x, y, -5, 1000000, 4);
  text("tab\there", 1000);
  // Values far outside a narrow axis: page coordinates stay within the float range.
  linear_axis(0, 1e-6f, 2e-7f, 1);
  const float big[2] = {-3e38f, 3e38f};
  polyline(big, big, 2, 1);
  markers(big, big, 2, 5);
  float ax = 0, ay = 0;
  page_to_axis(3e38f, -3e38f, ax, ay);
  EXPECT_FALSE(std::isnan(ax));
  end_picture();
  close_device(kPlotter);
  EXPECT_GT(load_png("odd.png").w, 0);
  // Drawing with no device open is ignored.
  pen(1, 1, 1);
  end_picture();
}

TEST(GpgsDevices, ScreensWriteNumberedFramesAndRecordingKeepsTheCalls) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  set_call_recording(true);
  const int32_t opts[10] = {0, 0, 80, 122, 6, 64, 10, 0, 1, 16};
  device_options(opts, 10);
  open_device(kPortraitScreen);
  clear_device(kPortraitScreen, 0);
  for (int frame = 0; frame < 2; ++frame) {
    if (frame) clear_device(kPortraitScreen, 0);
    page_window(0, 20.9f, 0, 29.6f);
    begin_picture(frame + 1);
    pen(0, 0, 0);
    pen(20.9f, 29.6f, 1);
    end_picture();
  }
  close_device(kPortraitScreen);
  EXPECT_TRUE(std::filesystem::exists("screen_001.png"));
  EXPECT_TRUE(std::filesystem::exists("screen_002.png"));
  EXPECT_FALSE(std::filesystem::exists("screen_003.png"));
  const auto& calls = recorded_calls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(format_call(calls[0]), "device_options 0 0 80 122 6 64 10 0 1 16 10");
  EXPECT_EQ(format_call(calls[1]), "open_device 72");
  EXPECT_EQ(format_call(calls[3]), "page_window 0 20.9 0 29.6");

  r->env_override["VORK_GPGS_SCREEN"] = "none";
  open_device(kPausingScreen);
  begin_picture(3);
  pen(1, 1, 1);
  end_picture();
  close_device(kPausingScreen);
  EXPECT_FALSE(std::filesystem::exists("screen_003.png"));
  // SVG frames are numbered on from the PNG ones.
  r->env_override["VORK_GPGS_SCREEN"] = "svg";
  open_device(kPausingScreen2);
  begin_picture(4);
  pen(1, 1, 1);
  end_picture();
  close_device(kPausingScreen2);
  EXPECT_NE(read_file("screen_003.svg").find("</svg>"), std::string::npos);
}

TEST(GpgsDevices, QuarterTurnGivesALandscapePage) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  connect_plot_file(kRotatedPlotter, "land.png");
  open_device(kRotatedPlotter);
  page_window(0, 20.9f, 0, 29.6f);
  begin_picture(1);
  rotate(-90, 3);
  // A line along the page's left edge becomes one along the top edge of the landscape sheet.
  colour(2);
  pen(0.5f, 1, 0);
  pen(0.5f, 28.6f, 1);
  rotate(90, 3);
  end_picture();
  close_device(kRotatedPlotter);
  const Image im = load_png("land.png");
  ASSERT_GT(im.w, im.h);
  EXPECT_TRUE(red_near(im, im.w / 2, static_cast<int>(0.5 * kPngPixelsPerUnit), 2));
  EXPECT_FALSE(red_near(im, im.w / 2, im.h / 2, 20));
}

TEST(GpgsDevices, ReopeningWithANewFileStartsThatFile) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  for (const char* name : {"plot_001.ps", "plot_002.ps"}) {
    connect_plot_file(kPlotter, FCStr(std::string_view(name)));
    open_device(kPlotter);
    page_window(0, 20, 0, 30);
    begin_picture(1);
    pen(1, 1, 0);
    pen(5, 5, 1);
    end_picture();
  }
  close_device(kPlotter);
  EXPECT_EQ(written_files(), (std::vector<std::string>{"plot_001.ps", "plot_002.ps"}));
  EXPECT_NE(read_file("plot_002.ps").find("%%Pages: 1"), std::string::npos);
}

TEST(GpgsText, TextEndsAtItsLengthOrAtTheEndMarkAndIsKeptInThePlotFile) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  connect_plot_file(kPlotter, "text.plt");
  open_device(kPlotter);
  page_window(0, 20, 0, 30);
  begin_picture(1);
  char_size(0.5f, 0.4f);
  pen(2, 3, 0);
  text("Min= 1.0*.  ignored", 19);
  pen(2, 5, 0);
  text("Cut here", 3);
  char_direction(90);
  pen(2, 7, 0);
  text("Up  ", 4);
  end_picture();
  close_device(kPlotter);
  std::vector<Page> pages;
  std::string error;
  ASSERT_TRUE(read_metafile("text.plt", pages, error)) << error;
  ASSERT_EQ(pages.size(), 1u);
  std::vector<Text> texts;
  for (const Element& e : pages[0].pictures[0].elements)
    if (e.kind == Element::kText) texts.push_back(e.text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].s, "Min= 1.0");
  EXPECT_EQ(texts[1].s, "Cut");
  EXPECT_EQ(texts[2].s, "Up");
  EXPECT_FLOAT_EQ(texts[0].x, 2);
  EXPECT_FLOAT_EQ(texts[0].y, 3);
  EXPECT_FLOAT_EQ(texts[0].width, 0.5f);
  EXPECT_FLOAT_EQ(texts[2].angle, 90);
}

}  // namespace
}  // namespace vork::gpgs

namespace vork::gpgs {
namespace {

// A dashed polyline that runs far off the page draws the same pixels as one that stops just
// beyond the page edge, and is drawn at once: the part never seen is not cut into dashes.
TEST(GpgsRender, DashedLineFarOffThePageDrawsItsVisiblePart) {
  auto page_with = [](float far_x) {
    Page page;
    Picture pic;
    pic.window[1] = 10.0f;
    pic.window[3] = 10.0f;
    Element e;
    e.line.line_type = 5;  // dash-dot
    e.line.width = 0.05f;
    e.line.xy = {1.0f, 1.0f, 5.0f, 6.0f, far_x, 6.0f};
    pic.elements.push_back(e);
    page.pictures.push_back(pic);
    return page;
  };
  auto pixels = [](const Page& page) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    render_pixels(page, 8.0, w, h, px);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 80);
    return px;
  };
  const std::vector<uint32_t> near = pixels(page_with(12.0f));
  const auto start = std::chrono::steady_clock::now();
  const std::vector<uint32_t> far = pixels(page_with(1.0e9f));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
  ASSERT_EQ(near.size(), far.size());
  std::size_t differ = 0, inked = 0;
  for (std::size_t i = 0; i < near.size(); ++i) {
    differ += near[i] != far[i];
    inked += near[i] != 0xFFFFFFu && near[i] != 0x00FFFFFFu;
  }
  EXPECT_GT(inked, 100u);
  EXPECT_EQ(differ, 0u);
}

}  // namespace
}  // namespace vork::gpgs

namespace vork::gpgs {
namespace {

// Ink of red text drawn in its own picture: the left and right page x (cm) of the red pixels
// in the band of rows from page y `y0` to `y1`.
struct Ink { double left = 1e9, right = -1e9; };
Ink red_ink(const Image& im, double y0, double y1) {
  Ink ink;
  for (int v = px_y(y1); v <= px_y(y0); ++v)
    for (int u = 0; u < im.w; ++u)
      if (reddish(im.at(u, v))) {
        ink.left = std::min(ink.left, u / double(kPngPixelsPerUnit));
        ink.right = std::max(ink.right, u / double(kPngPixelsPerUnit));
      }
  return ink;
}

// Text keeps to the box its layout counts on (characters times the width): a wide character
// width gives glyphs of their own shape at their own advance from the start of the box, not
// stretched glyphs strewn over it; a narrow width gives glyphs narrowed to fill the box, none
// past its end.
TEST(GpgsRender, TextStaysInItsBoxAtItsOwnShape) {
  ScopedRuntime r;
  TempDir dir;
  initialise();
  connect_plot_file(kPlotter, "text.png");
  open_device(kPlotter);
  page_window(0, 20, 0, 30);
  begin_picture(1);
  colour(2);
  char_size(1.0f, 0.5f);  // box 2..10 cm for eight characters
  pen(2, 20, 0);
  text("MMMMMMMM", 8);
  char_size(0.2f, 0.5f);  // box 2..3.6 cm
  pen(2, 10, 0);
  text("MMMMMMMM", 8);
  colour(1);
  end_picture();
  close_device(kPlotter);
  const Image im = load_png("text.png");
  ASSERT_EQ(im.w, std::lround(20 * kPngPixelsPerUnit));
  const Ink wide = red_ink(im, 19.8, 20.8), narrow = red_ink(im, 9.8, 10.8);
  ASSERT_LT(wide.left, wide.right);
  ASSERT_LT(narrow.left, narrow.right);
  // Wide: the line is eight advances of the sans-serif M (0.863 of the size) of a face whose
  // capital height (0.729 of the size) is the text height, 0.65 of the 0.5 cm asked for: 3.08 cm
  // from the pen.
  EXPECT_NEAR(wide.left, 2.0, 0.15);
  EXPECT_NEAR(wide.right - wide.left, 8 * 0.863 * 0.5 * 0.65 / 0.729, 0.3);
  // Narrow: within the box and filling most of it.
  EXPECT_GE(narrow.left, 2.0 - 0.05);
  EXPECT_LE(narrow.right, 3.6 + 0.05);
  EXPECT_GT(narrow.right - narrow.left, 1.2);
}

}  // namespace
}  // namespace vork::gpgs

namespace vork::gpgs {
namespace {

// Axes of the page layout of the curve plots (figure box 4.3..18.1 by 4..26.55 cm on the
// A4 sheet, characters 0.72 by 0.5 cm) over ranges whose numbers are long: every number and
// title stays on the sheet and none runs into another, and more than one number is written.
TEST(GpgsAxes, LongNumbersAreThinnedAndKeptOnTheSheetWithTheirTitles) {
  const struct Case {
    const char* what;
    float x_lo, x_hi, x_step, y_lo, y_hi, y_step;
  } cases[] = {{"thousands along X", 0, 16000, 2000, 0, 1, 0.2f},
               {"three decimals along X", 0, 0.2f, 0.025f, 0, 1, 0.2f},
               {"six digits up Y", 0, 1.25f, 0.25f, 0, 600000, 200000},
               {"negative millions up Y", 0, 1, 0.2f, -2e6f, 1e6f, 5e5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedRuntime r;
    TempDir dir;
    initialise();
    connect_plot_file(kPlotter, "axes.plt");
    open_device(kPlotter);
    page_window(0, 20.9f, 0, 29.6f);
    begin_picture(1);
    char_size(0.722f, 0.515f);
    axis_extent(4.3f, 18.1f, 1);
    axis_extent(4.0f, 26.55f, 2);
    linear_axis(c.x_lo, c.x_hi, c.x_step, 1);
    linear_axis(c.y_lo, c.y_hi, c.y_step, 2);
    draw_axis(1, 1);
    axis_numbers();
    axis_title("Frequency (rad/s)", 17);
    draw_axis(1, 2);
    char_direction(-90);
    axis_numbers();
    char_direction(0);
    axis_title("Spectrum (kN2s/rad)", 19);
    end_picture();
    close_device(kPlotter);
    std::vector<Page> pages;
    std::string error;
    ASSERT_TRUE(read_metafile("axes.plt", pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    for (const std::string& fault : layout_faults(pages[0])) ADD_FAILURE() << fault;
    int32_t numbers = 0;
    for (const TextBox& b : text_boxes(pages[0]))
      numbers += b.text.find_first_not_of("-+.0123456789E") == std::string::npos;
    EXPECT_GE(numbers, 4);
  }
}

}  // namespace
}  // namespace vork::gpgs

namespace vork::gpgs {
namespace {

// A series of far more points than the page has pixels across draws the picture of all its
// segments (the same line cut into short pieces, which are drawn point by point, inks the same
// pixels) into a file a fraction of the size.
TEST(GpgsRender, LongSeriesDrawsAsItsEnvelopeInASmallFile) {
  TempDir dir;
  auto page_of = [](std::size_t piece) {
    Page page;
    Picture pic;
    pic.window[1] = 20.0f;
    pic.window[3] = 10.0f;
    const int n = 16384;
    std::vector<float> xy;
    for (int i = 0; i < n; ++i) {
      const double t = i / double(n);
      xy.push_back(static_cast<float>(1 + 18 * t));
      xy.push_back(static_cast<float>(5 + 3 * std::sin(60 * t) * std::cos(1300 * t)));
    }
    // Pieces that share their end points, as one line.
    for (std::size_t at = 0; at + 2 < xy.size(); at += 2 * (piece - 1)) {
      Element e;
      const std::size_t end = std::min(xy.size(), at + 2 * piece);
      e.line.xy.assign(xy.begin() + static_cast<std::ptrdiff_t>(at), xy.begin() + static_cast<std::ptrdiff_t>(end));
      pic.elements.push_back(e);
    }
    page.pictures.push_back(pic);
    return page;
  };
  const Page whole = page_of(16384), pieces = page_of(32);
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  std::vector<uint32_t> a, b;
  render_pixels(whole, kPngPixelsPerUnit, w1, h1, a);
  render_pixels(pieces, kPngPixelsPerUnit, w2, h2, b);
  ASSERT_EQ(a.size(), b.size());
  // Inked in the one and left white in the other (the anti-aliased edges may shade apart).
  std::size_t inked = 0, differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const uint32_t va = a[i] & 0xFF, vb = b[i] & 0xFF;
    inked += va < 0x80;
    differ += (va < 0x40 && vb > 0xC0) || (vb < 0x40 && va > 0xC0);
  }
  EXPECT_GT(inked, 20000u);
  EXPECT_LT(differ, inked / 100) << differ << " of " << inked << " inked pixels";
  std::string error;
  ASSERT_TRUE(render_page(whole, "whole.svg", Format::kSvg, error)) << error;
  ASSERT_TRUE(render_page(pieces, "pieces.svg", Format::kSvg, error)) << error;
  EXPECT_LT(std::filesystem::file_size("whole.svg") * 3, std::filesystem::file_size("pieces.svg"));
}

}  // namespace
}  // namespace vork::gpgs
