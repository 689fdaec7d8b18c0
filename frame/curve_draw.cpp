// DRAW_CURVE_PLOT: one picture of the curve plot through the graphics kit.
#include "frame/curve_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "platform/gpgs/gpgs.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

using gpgs::kNarrowScreen;
using gpgs::kPausingScreen;
using gpgs::kPausingScreen2;
using gpgs::kPlotter;
using gpgs::kPortraitScreen;
using gpgs::kRotatedPlotter;

// Kept for the whole run: the number of drawings made and the two device-area records
// (x from, x to, y from, y to) of the screen and the plotting device.
struct CurveDrawState {
  int32_t drawings = 0;
  float screen_area[4] = {0, 0, 0, 0};
  float plot_area[4] = {0, 0, 0, 0};
};

// The figure box of each position code [cm].
struct Position {
  int32_t code;
  float left, right, bottom, top, hlength;
};
constexpr Position kPositions[] = {
    {kWholePage, 4.3f, 18.13f, 4.0f, 26.55f, 13.83f},
    {kUpperHalf, 4.5f, 18.5f, 16.7f, 26.0f, 14.0f},
    {kLowerHalf, 4.5f, 18.5f, 3.8f, 13.1f, 14.0f},
    {kUpperThird, 4.0f, 19.0f, 20.8f, 26.0f, 15.0f},
    {kMidThird, 4.0f, 19.0f, 12.3f, 17.5f, 15.0f},
    {kLowerThird, 4.0f, 19.0f, 3.8f, 9.0f, 15.0f},
    {kUpperLeft, 3.0f, 10.0f, 16.7f, 26.0f, 7.0f},
    {kUpperRight, 12.5f, 19.5f, 16.7f, 26.0f, 7.0f},
    {kLowerLeft, 3.0f, 10.0f, 3.8f, 13.1f, 7.0f},
    {kLowerRight, 12.5f, 19.5f, 3.8f, 13.1f, 7.0f},
};

constexpr int32_t kMarkerStart[kCurvePlotStyles] = {7, 5, 4, 1, 8, 6, 3, 7, 5, 4, 2, 8,
                                                    6, 7, 5, 4, 1, 8, 6, 3, 7, 5, 4, 1};

// An axis range narrower than this [axis values] is widened to it before it is scaled.
constexpr float kNarrowestRange = 0.00001f;
// Grid lines drawn by the drawing itself at the most, per axis.
constexpr double kMostGridLines = 200.0;

// The screens the drawing waits on after the picture.
bool pausing_screen(int32_t device) {
  return device == kPausingScreen || device == kPausingScreen2 || device == kNarrowScreen;
}

void page_frame(const CurvePlotSettings& s) {
  gpgs::pen(0, 0, 0);
  gpgs::pen(0, s.page_height, 1);
  gpgs::pen(s.page_width, s.page_height, 1);
  gpgs::pen(s.page_width, 0, 1);
  gpgs::pen(0, 0, 1);
}

// "first - second", blank-filled to 80 characters and cleaned of runs of blanks.
void ident_text(FCStr first, FCStr second, char (&line)[80], int32_t& length) {
  FStr text(line, sizeof line);
  text.assign(std::string(first.view()) + " - " + std::string(second.view()));
  int32_t n = 80;
  SQUEEZE_BLANKS(text, n, length);
}

void identification_lines(const CurvePlotDevices& d, const CurvePlotSettings& s) {
  gpgs::char_size(0.2f, 0.58f);
  char line[80];
  int32_t length = 0;
  ident_text(d.ident[3], d.ident[2], line, length);
  gpgs::pen(s.page_width - static_cast<float>(length + 1) * 0.2f, 0.19333f, 0);
  gpgs::text(FCStr(line, sizeof line), 80);
  ident_text(d.ident[1], d.ident[0], line, length);
  gpgs::pen(0.1f, 0.29f, 0);
  gpgs::text(FCStr(line, sizeof line), 80);
}

// The legend box [cm]: left and right edge, bottom and top.
struct LegendBox {
  float x0, x1, y0, y1;
};

// Automatic scaling of one axis: the data range, widened when it is one value, and the scale
// selection written into the settings.
void scale_axis(float* data, float* axis) {
  float lo, hi;
  gpgs::min_max(data, 2, 1, lo, hi);
  if (hi - lo < kNarrowestRange) hi = lo + kNarrowestRange;
  gpgs::scale_select(lo, hi, 5, axis[0], axis[1], axis[2]);
  data[1] = hi;
}

int32_t grid_count(const float* axis) {
  if (!(axis[2] > 0)) return 1;
  const double n = (double(axis[1]) - axis[0]) / axis[2] + 0.5;
  if (!std::isfinite(n) || n < 1) return 1;
  return static_cast<int32_t>(std::min(n, kMostGridLines));
}

// One drawing: what it is given, and the character size and legend box its steps share.
struct Drawing {
  const CurvePlotData& data;
  CurvePlotDevices& dev;
  CurvePlotSettings& s;
  CurveDrawState& cs;
  int32_t& screen_state;
  int32_t& plot_state;
  int32_t drawing = 0;  // the drawing count: the picture's number
  float S = 0;          // the shorter side of the figure box [cm]
  float w = 0, h = 0;   // character width and height [cm]
  int32_t n = 0;        // selected curves
  LegendBox b{};
  float fit = 1.0f;              // the legend's scale within the page
  bool legend_overlaps = false;  // the legend box overlaps the figure box
  bool legend_beside = false;    // it lies wholly left or right of the figure

  bool hardcopy() const { return dev.device == dev.plotter; }
  bool rotated() const { return dev.plotter == kRotatedPlotter; }

  void begin_picture(const float* area) const {
    gpgs::device_area(area[0], area[1], area[2], area[3]);
    gpgs::page_window(0, s.page_width, 0, s.page_height);
    gpgs::begin_picture(drawing);
    gpgs::text_setting(0);
  }

  // The plotting device: the plot file connected and the device opened on the first hardcopy,
  // a new page on a later one when asked; the page turned on the rotated plotter; the
  // identification and the page frame on a new page.
  void start_on_plotting_device() {
    if ((plot_state & 1) == 0) {
      // The file is made known on its unit and released at once; the kit then appends to it.
      // A unit that the program has connected to a file of its own is left alone.
      const std::string name(dev.plot_file.trimmed());
      if (!name.empty() && !fio::is_connected(dev.plot_unit)) {
        fio::OpenSpec spec;
        spec.status = fio::Status::Unknown;
        if (fio::open(dev.plot_unit, name, spec) == 0) fio::close(dev.plot_unit, true);
      }
      const int32_t id = gpgs::connect_plot_file(dev.plotter, dev.plot_file);
      if (dev.plotter == kRotatedPlotter) {
        const int32_t opts[10] = {id, 0, 1, 4};
        gpgs::device_options(opts, 4);
        const float area[4] = {0.05f, 1.0f, 0.95f, 2.29f};
        std::copy(area, area + 4, cs.plot_area);
      } else if (dev.plotter == kPlotter) {
        const int32_t opts[10] = {id, 0, 1, 1};
        gpgs::device_options(opts, 4);
        const float area[4] = {0.0f, 1.0f, 0.0f, 1.41f};
        std::copy(area, area + 4, cs.plot_area);
      }
      gpgs::open_device(dev.plotter);
      plot_state = -1;
    } else {
      if (dev.new_page & 1) gpgs::clear_device(dev.plotter, 0);
      gpgs::make_current(dev.plotter);
    }
    begin_picture(cs.plot_area);
    if (rotated()) gpgs::rotate(-s.rotation, 3);
    if (dev.new_page & 1) {
      if (s.ident_text) identification_lines(dev, s);
      if (s.frame) page_frame(s);
    }
  }

  // The screen: its area by its number, opened (with its options) on the first view, cleared
  // on a later one; the page frame.
  void start_on_screen() {
    const int32_t sd = dev.screen;
    float area[4] = {0, 1.0f, 0, 1.0f};
    if (sd == kPausingScreen || sd == kPausingScreen2) {
      area[0] = 0.59f, area[1] = 1.3f, area[2] = 0, area[3] = 1.0f;
    } else if (sd == kPortraitScreen) {
      area[3] = 1.41f;
    } else if (sd == kNarrowScreen) {
      area[1] = 0.7f;
    }
    std::copy(area, area + 4, cs.screen_area);
    if (screen_state & 1) {
      gpgs::clear_device(sd, 0);
      gpgs::make_current(sd);
    } else {
      if (sd == kPortraitScreen) {
        const int32_t opts[10] = {0, 0, 80, 122, 6, 64, 10, 0, 1, 16};
        gpgs::device_options(opts, 10);
      } else if (sd != kPausingScreen && sd != kPausingScreen2) {
        const int32_t opts[10] = {0, 0, 50, 100, 0, 50};
        gpgs::device_options(opts, 6);
      }
      gpgs::open_device(sd);
      gpgs::clear_device(sd, 0);
      screen_state = -1;
    }
    begin_picture(cs.screen_area);
    if (s.frame) page_frame(s);
  }

  // The character size from the shorter side of the figure box, the slant, font and spacing.
  void set_characters() {
    S = std::min(s.hlength, s.vlength);
    w = (S + 13.0f) / 26.0f * s.x_size;
    h = (S + 13.0f) / 26.0f * s.y_size;
    gpgs::char_slant(static_cast<float>(std::tan(s.shearing * kRadiansPerDegreeD)));
    gpgs::font(s.font);
    gpgs::char_size(w, h);
    gpgs::char_spacing(s.x_space, s.y_space);
  }

  // The legend box, computed on every drawing, also with the legend off; its offsets from the
  // figure's left and top edge are written back, so that "Move/scale legend" starts from the
  // box drawn.
  void place_legend() {
    n = std::max<int32_t>(data.nselected, 0);
    const float F = s.legend_scale;
    // The labels' column is as wide as the widest label is drawn, and a character's width more.
    float widest = 0;
    for (int32_t k = 0; k < n; ++k) {
      const FCStr label = data.labels[data.selected[k] - 1];
      widest = std::max(widest, gpgs::text_width(label, label.len()));
    }
    const float T = 0.14f * S + widest + 2.0f * w;
    const float U = static_cast<float>(n) * h;
    switch (s.legend_position) {
      case kLegendUpperLeft:
        b.x0 = s.left + 0.5f, b.x1 = b.x0 + T, b.y1 = s.top - 0.5f, b.y0 = b.y1 - U;
        break;
      case kLegendUpperRight:
        b.x1 = s.right - 0.5f, b.x0 = b.x1 - T, b.y1 = s.top - 0.5f, b.y0 = b.y1 - U;
        break;
      case kLegendLowerLeft:
        b.x0 = s.left + 0.5f, b.x1 = b.x0 + T, b.y0 = s.bottom + 0.5f, b.y1 = b.y0 + U;
        break;
      case kLegendLowerRight:
        b.x1 = s.right - 0.5f, b.x0 = b.x1 - T, b.y0 = s.bottom + 0.5f, b.y1 = b.y0 + U;
        break;
      case kLegendMoved:
        b.x0 = s.left + s.legend_dx, b.x1 = b.x0 + T * F;
        b.y0 = s.top - s.legend_dy - U * F, b.y1 = b.y0 + U * F;
        break;
      default:  // kLegendOnTop
        s.legend_dx = 0;
        s.legend_dy = 0.25f;
        b.x0 = s.left, b.x1 = b.x0 + T * F, b.y0 = s.top + 0.25f, b.y1 = b.y0 + U * F;
        break;
    }
    // A legend wider than the page is drawn smaller about its anchored corner, and one that
    // passes a side of the page is moved onto it: no label loses its end.
    fit = 1.0f;
    const float lo = 0.2f, hi = s.page_width - 0.2f, wide = b.x1 - b.x0;
    if (s.legend && wide > hi - lo && hi > lo) {
      fit = (hi - lo) / wide;
      const float high = (b.y1 - b.y0) * fit;
      const bool right_anchored = s.legend_position == kLegendUpperRight ||
                                  s.legend_position == kLegendLowerRight;
      const bool bottom_anchored = s.legend_position == kLegendLowerLeft ||
                                   s.legend_position == kLegendLowerRight ||
                                   s.legend_position == kLegendOnTop;
      if (right_anchored) b.x0 = b.x1 - wide * fit;
      else b.x1 = b.x0 + wide * fit;
      if (bottom_anchored) b.y1 = b.y0 + high;
      else b.y0 = b.y1 - high;
    }
    if (s.legend && b.x1 > hi) b.x0 -= b.x1 - hi, b.x1 = hi;
    if (s.legend && b.x0 < lo) b.x1 += lo - b.x0, b.x0 = lo;
    s.legend_dx = b.x0 - s.left;
    s.legend_dy = s.top - b.y1;
    legend_overlaps =
        s.legend && b.x0 < s.right && b.x1 > s.left && b.y0 < s.top && b.y1 > s.bottom;
    legend_beside = s.legend && (b.x1 <= s.left || b.x0 >= s.right);
  }

  // The axis extents and scales: automatic from the data ranges unless the user set the ranges
  // (a set range is not used on a logarithmic axis).
  void scale_axes() const {
    gpgs::axis_extent(s.left, s.right, 1);
    gpgs::axis_extent(s.bottom, s.top, 2);
    gpgs::char_size(w, h);
    if (!s.ranges_set) {
      scale_axis(s.x_data, s.x_axis);
      scale_axis(s.y_data, s.y_axis);
      if (s.log_x == 0)
        gpgs::auto_linear_axis(s.x_data, 2, 1);
      else
        gpgs::auto_log_axis(s.x_data, 2, 1);
      if (s.log_y == 0)
        gpgs::auto_linear_axis(s.y_data, 2, 2);
      else
        gpgs::auto_log_axis(s.y_data, 2, 2);
      return;
    }
    if (s.log_x == 0) {
      gpgs::linear_axis(s.x_axis[0], s.x_axis[1], s.x_axis[2], 1);
    } else {
      gpgs::min_max(s.x_data, 2, 1, s.x_axis[0], s.x_axis[1]);
      gpgs::auto_log_axis(s.x_data, 2, 1);
    }
    if (s.log_y == 0) {
      gpgs::linear_axis(s.y_axis[0], s.y_axis[1], s.y_axis[2], 2);
    } else {
      gpgs::min_max(s.y_data, 2, 1, s.y_axis[0], s.y_axis[1]);
      gpgs::auto_log_axis(s.y_data, 2, 2);
    }
  }

  // The kit's grid subdivision: the axis partition with the legend wholly beside the figure and
  // no minor ticks, else 1.
  int32_t grid_subdivision(int32_t partition) const {
    const bool minor =
        s.minor_ticks == kLeftBottomMinorTicks || s.minor_ticks == kAllEdgeMinorTicks;
    return (legend_beside && !minor) ? partition : 1;
  }

  // The vertical grid lines, drawn with the pen around a legend box that overlaps the figure.
  void x_grid_around_legend() const {
    const int32_t N = grid_count(s.x_axis);
    for (int32_t i = 1; i <= N; ++i) {
      const float x = s.left + static_cast<float>(i) * (s.right - s.left) / static_cast<float>(N);
      if (x >= b.x0 && x <= b.x1) {
        if (b.y0 > s.bottom) {
          gpgs::pen(x, s.bottom, 0);
          gpgs::pen(x, std::min(b.y0, s.top), 1);
        }
        if (b.y1 < s.top) {
          gpgs::pen(x, std::max(b.y1, s.bottom), 0);
          gpgs::pen(x, s.top, 1);
        }
      } else {
        gpgs::pen(x, s.bottom, 0);
        gpgs::pen(x, s.top, 1);
      }
    }
  }

  // The horizontal grid lines, the same way (the vertical ones transposed: every coordinate and
  // edge differs, so each is written out).
  void y_grid_around_legend() const {
    const int32_t N = grid_count(s.y_axis);
    for (int32_t j = 1; j <= N; ++j) {
      const float y = s.bottom + static_cast<float>(j) * (s.top - s.bottom) / static_cast<float>(N);
      if (y >= b.y0 && y <= b.y1) {
        if (b.x0 > s.left) {
          gpgs::pen(s.left, y, 0);
          gpgs::pen(std::min(b.x0, s.right), y, 1);
        }
        if (b.x1 < s.right) {
          gpgs::pen(std::max(b.x1, s.left), y, 0);
          gpgs::pen(s.right, y, 1);
        }
      } else {
        gpgs::pen(s.left, y, 0);
        gpgs::pen(s.right, y, 1);
      }
    }
  }

  // The X side: the plain top axis with minor ticks on all edges, the annotated X axis with its
  // ticks, numbers and title; the grid or the top edge of the box.
  void x_side() const {
    if (s.minor_ticks == kAllEdgeMinorTicks) {
      gpgs::axis_pen(s.x_axis[0], s.y_axis[1], 0);
      gpgs::draw_axis(0, 1);
      gpgs::minor_ticks(s.x_partition);
    }
    gpgs::draw_axis(1, 1);
    if (s.log_x) gpgs::log_subdivision(9);
    if (s.minor_ticks == kLeftBottomMinorTicks || s.minor_ticks == kAllEdgeMinorTicks)
      gpgs::minor_ticks(s.x_partition);
    gpgs::axis_numbers();
    gpgs::axis_title(FCStr(s.x_title, sizeof s.x_title), 40);
    if (s.grid) {
      if (legend_overlaps)
        x_grid_around_legend();
      else
        gpgs::grid(grid_subdivision(s.x_partition), 1);
    } else {
      gpgs::axis_pen(s.x_axis[0], s.y_axis[1], 0);
      gpgs::axis_pen(s.x_axis[1], s.y_axis[1], 1);
    }
  }

  // The Y side as the X side, the plain axis on the right edge, the numbers turned (every
  // argument differs from the X side's, so each side is written out).
  void y_side() const {
    if (s.minor_ticks == kAllEdgeMinorTicks) {
      gpgs::axis_pen(s.x_axis[1], s.y_axis[0], 0);
      gpgs::draw_axis(0, -2);
      gpgs::minor_ticks(s.y_partition);
    }
    gpgs::draw_axis(1, 2);
    if (s.log_y) gpgs::log_subdivision(9);
    if (s.minor_ticks == kLeftBottomMinorTicks || s.minor_ticks == kAllEdgeMinorTicks)
      gpgs::minor_ticks(s.y_partition);
    gpgs::char_direction(-90.0f);
    gpgs::axis_numbers();
    gpgs::char_direction(0.0f);
    const std::string y_name = y_axis_name();
    gpgs::axis_title(FCStr(y_name), static_cast<int32_t>(y_name.size()));
    if (s.grid) {
      if (legend_overlaps)
        y_grid_around_legend();
      else
        gpgs::grid(grid_subdivision(s.y_partition), 1);
    } else {
      gpgs::axis_pen(s.x_axis[1], s.y_axis[1], 0);
      gpgs::axis_pen(s.x_axis[1], s.y_axis[0], 1);
    }
  }

  // The name of the Y axis: its title, or for a blank title over curves of a legend, what
  // their labels begin with up to the end of the last unit in parentheses there ("Ampl. ratio
  // (m/m)" of "Ampl. ratio (m/m), -180.0 deg" and the others), so that the axis says what it
  // shows and in which unit.
  std::string y_axis_name() const {
    std::string title(s.y_title, sizeof s.y_title);
    if (title.find_first_not_of(' ') != std::string::npos || n < 2 || !s.legend) return title;
    std::string common;
    for (int32_t k = 0; k < n; ++k) {
      const FCStr label = data.labels[data.selected[k] - 1];
      const std::string l(label.data(), static_cast<std::size_t>(label.len()));
      if (k == 0) {
        common = l;
        continue;
      }
      std::size_t i = 0;
      while (i < common.size() && i < l.size() && common[i] == l[i]) ++i;
      common.resize(i);
    }
    const std::size_t close = common.rfind(')');
    return close == std::string::npos ? std::string() : common.substr(0, close + 1);
  }

  // The figure title, above the legend on top or else above the figure.
  void figure_title() const {
    if (s.use_title != 1) return;
    // A title that would be drawn longer than the page is wide from the figure's left edge is
    // written smaller, so that it stays on the page.
    const float room = s.page_width - s.left - 0.5f;
    gpgs::char_size(1.55f * w, 1.55f * h);
    const float length = gpgs::text_width(data.title, data.title.len());
    const float f = length > room && room > 0 ? room / length : 1.0f;
    gpgs::char_size(1.55f * w * f, 1.55f * h * f);
    const float y = (s.legend && s.legend_position == kLegendOnTop) ? b.y1 + 0.4f : s.top + 0.4f;
    gpgs::pen(s.left, y, 0);
    gpgs::text(data.title, data.title.len());
    gpgs::char_size(w, h);
  }

  // Each selected curve through its plotted points, with its markers and line; a figure with no
  // point to show says so in its middle.
  void curves() const {
    bool shown = false;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t c = data.selected[k];
      const int32_t style = k % kCurvePlotStyles;
      const int32_t* rec = data.records + 3 * (c - 1);
      const int32_t first = std::max<int32_t>(rec[1], 1);
      const int32_t last = std::min<int32_t>(rec[2], std::min(rec[0], data.capacity));
      const int32_t count = std::max<int32_t>(last - first + 1, 0);
      const std::size_t col =
          static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(data.capacity);
      for (int32_t i = 0; i < count; ++i) {
        data.work1[i] = data.x[col + first - 1 + i];
        data.work2[i] = data.y[col + first - 1 + i];
        shown = shown || (std::isfinite(data.work1[i]) && std::isfinite(data.work2[i]));
      }
      if (s.colour == 1) gpgs::colour(s.curve_colour[style]);
      if (s.markers && s.marker_type[style] >= 1) {
        gpgs::marker_size(s.marker_size);
        gpgs::markers(data.work1, data.work2, count, s.marker_type[style]);
      }
      if (s.lines && s.line_type[style] >= 1) {
        if (s.smoothing)
          gpgs::smooth_curve(data.work1, data.work2, count, 20, s.line_type[style]);
        else
          gpgs::polyline(data.work1, data.work2, count, s.line_type[style]);
      }
    }
    if (shown) return;
    static constexpr char kNone[] = "No curve to plot";
    gpgs::colour(1);
    gpgs::char_size(w, h);
    const float length = gpgs::text_width(FCStr(kNone), 16);
    gpgs::pen(0.5f * (s.left + s.right - length), 0.5f * (s.bottom + s.top), 0);
    gpgs::text(FCStr(kNone), 16);
  }

  // The legend, when on: its frame, and per curve the line sample, the marker and the label.
  void legend() const {
    gpgs::colour(1);
    if (!s.legend) return;
    const float F = s.legend_scale * fit;
    gpgs::char_size(F * w, F * h);
    if (s.legend_frame) {
      gpgs::pen(b.x0, b.y0, 0);
      gpgs::pen(b.x1, b.y0, 1);
      gpgs::pen(b.x1, b.y1, 1);
      gpgs::pen(b.x0, b.y1, 1);
      gpgs::pen(b.x0, b.y0, 1);
    }
    gpgs::marker_size(s.marker_size);
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t style = (k - 1) % kCurvePlotStyles;
      const int32_t lt = s.line_type[style], mt = s.marker_type[style];
      const float yk = b.y0 + (b.y1 - b.y0) / static_cast<float>(2 * n + 1) +
                       static_cast<float>(n - k) * (b.y1 - b.y0) / static_cast<float>(n + 1);
      const float yl = yk + 0.5f * F * h * s.y_space;
      if (s.colour == 1) gpgs::colour(s.curve_colour[style]);
      gpgs::pen(b.x0 + 0.02f * S * F, yl, 0);
      if (s.lines && lt >= 1) gpgs::pen(b.x0 + 0.12f * S * F, yl, lt);
      if (s.markers && mt >= 1) {
        const float xm = b.x0 + 0.09f * S * F;
        gpgs::pen(xm, yl, 0);
        float ax = 0, ay = 0;
        gpgs::page_to_axis(xm, yl, ax, ay);
        gpgs::markers(&ax, &ay, 1, mt);
      }
      gpgs::colour(1);
      if (mt >= 1 || lt >= 1) {
        gpgs::pen(b.x0 + 0.14f * S * F, yk, 0);
        const FCStr label = data.labels[data.selected[k - 1] - 1];
        gpgs::text(label, label.len());
      }
    }
  }

  // The end of the picture: the page turned back on the rotated plotter.
  void end_picture() const {
    gpgs::marker_size(s.marker_size);
    if (hardcopy() && rotated()) gpgs::rotate(s.rotation, 3);
    gpgs::end_picture();
  }

  // The pause on the screens that wait for the user; the two pausing screens close after it.
  void pause_on_screen() {
    const int32_t sd = dev.screen;
    if (hardcopy() || !pausing_screen(sd)) return;
    int32_t ifile = 0, iresu = 0, pair[2] = {0, 0}, ierr = 0;
    CONTINUE(ifile, iresu, pair, 0, ierr);
    if (sd == kNarrowScreen) return;
    gpgs::close_device(sd);
    screen_state = 0;
  }
};

}  // namespace

CurvePlotSettings::CurvePlotSettings() {
  std::memset(x_title, ' ', sizeof x_title);
  std::memset(y_title, ' ', sizeof y_title);
}

bool CurvePlotSettings::set_position(int32_t code) {
  for (const Position& p : kPositions) {
    if (p.code != code) continue;
    position = code;
    left = p.left;
    right = p.right;
    bottom = p.bottom;
    top = p.top;
    hlength = p.hlength;
    vlength = p.top - p.bottom;
    return true;
  }
  return false;
}

void CurvePlotSettings::set_start(int32_t screen_device, int32_t plotting_device) {
  *this = CurvePlotSettings{};
  set_position(kWholePage);
  const bool long_cycle = screen_device == kPortraitScreen && plotting_device == kPlotter;
  for (int32_t k = 0; k < kCurvePlotStyles; ++k) {
    static constexpr int32_t kShort[3] = {1, 4, 5};
    static constexpr int32_t kLong[7] = {1, 4, 5, 6, 7, 8, 9};
    line_type[k] = long_cycle ? kLong[k % 7] : kShort[k % 3];
    marker_type[k] = kMarkerStart[k];
    curve_colour[k] = k < 14 ? 2 + k : 2 + (k - 14);
  }
}

void DRAW_CURVE_PLOT(const CurvePlotData& data, CurvePlotDevices& dev, CurvePlotSettings& s) {
  CurveDrawState& cs = rt().state<CurveDrawState>();
  int32_t dummy_state = 0;
  Drawing d{data,
            dev,
            s,
            cs,
            dev.screen_state ? *dev.screen_state : dummy_state,
            dev.plot_state ? *dev.plot_state : dummy_state};
  // The drawing count; the first drawing of the run starts the kit
  cs.drawings += 1;
  if (cs.drawings == 1) gpgs::initialise();
  d.drawing = cs.drawings;
  // The device and the page
  if (d.hardcopy())
    d.start_on_plotting_device();
  else
    d.start_on_screen();
  // Characters and the legend box
  d.set_characters();
  d.place_legend();
  // Axes, ticks, numbers, titles and grid
  d.scale_axes();
  d.x_side();
  d.y_side();
  // Figure title, curves and legend
  d.figure_title();
  d.curves();
  d.legend();
  // The end of the picture and the pause
  d.end_picture();
  d.pause_on_screen();
}

}  // namespace vork
