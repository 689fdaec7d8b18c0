// DRAW_CURVE_PLOT: one picture of the curve plot through the graphics kit.
#include "frame/curve_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/gpgs/gpgs.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// Kept for the whole run: the number of drawings made and the two device-area records
// (x from, x to, y from, y to) of the screen and the plotting device.
struct CurveDrawState {
  int32_t drawings = 0;
  float screen_area[4] = {0, 0, 0, 0};
  float plot_area[4] = {0, 0, 0, 0};
};

struct Position {
  int32_t code;
  float left, right, bottom, top, hlength;
};
constexpr Position kPositions[] = {
    {11, 4.3f, 18.13f, 4.0f, 26.55f, 13.83f}, {21, 4.5f, 18.5f, 16.7f, 26.0f, 14.0f},
    {22, 4.5f, 18.5f, 3.8f, 13.1f, 14.0f},    {31, 4.0f, 19.0f, 20.8f, 26.0f, 15.0f},
    {32, 4.0f, 19.0f, 12.3f, 17.5f, 15.0f},   {33, 4.0f, 19.0f, 3.8f, 9.0f, 15.0f},
    {41, 3.0f, 10.0f, 16.7f, 26.0f, 7.0f},    {42, 12.5f, 19.5f, 16.7f, 26.0f, 7.0f},
    {43, 3.0f, 10.0f, 3.8f, 13.1f, 7.0f},     {44, 12.5f, 19.5f, 3.8f, 13.1f, 7.0f},
};

constexpr int32_t kMarkerStart[kCurvePlotStyles] = {7, 5, 4, 1, 8, 6, 3, 7, 5, 4, 2, 8,
                                                    6, 7, 5, 4, 1, 8, 6, 3, 7, 5, 4, 1};

constexpr double kDegree = 3.14159265358979323846 / 180.0;

void page_frame(const CurvePlotSettings& s) {
  gpgs::pen(0, 0, 0);
  gpgs::pen(0, s.page_height, 1);
  gpgs::pen(s.page_width, s.page_height, 1);
  gpgs::pen(s.page_width, 0, 1);
  gpgs::pen(0, 0, 1);
}

// "first - second", blank-filled to 80 characters and cleaned of runs of blanks.
void ident_text(FCStr first, FCStr second, char (&line)[80], int32_t& length) {
  std::memset(line, ' ', sizeof line);
  std::size_t pos = 0;
  auto put = [&](FCStr t) {
    for (std::size_t i = 0; i < t.size() && pos < sizeof line; ++i) line[pos++] = t[i];
  };
  put(first);
  put(" - ");
  put(second);
  int32_t n = 80;
  SQUEEZE_BLANKS(FStr(line, sizeof line), n, length);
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

struct LegendBox {
  float x0, x1, y0, y1;
};

// Automatic scaling of one axis: the data range, widened when it is one value, and the scale
// selection written into the settings.
void scale_axis(float* data, float* axis) {
  float lo, hi;
  gpgs::min_max(data, 2, 1, lo, hi);
  if (hi - lo < 0.00001f) hi = lo + 0.00001f;
  gpgs::scale_select(lo, hi, 5, axis[0], axis[1], axis[2]);
  data[1] = hi;
}

int32_t grid_count(const float* axis) {
  if (!(axis[2] > 0)) return 1;
  const double n = (double(axis[1]) - axis[0]) / axis[2] + 0.5;
  if (!std::isfinite(n) || n < 1) return 1;
  return static_cast<int32_t>(std::min(n, 200.0));
}

}  // namespace

CurvePlotSettings::CurvePlotSettings() {
  std::memset(x_title, ' ', sizeof x_title);
  std::memset(y_title, ' ', sizeof y_title);
}

bool CurvePlotSettings::SetPosition(int32_t code) {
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

void CurvePlotSettings::SetStart(int32_t screen_device, int32_t plotting_device) {
  *this = CurvePlotSettings{};
  SetPosition(11);
  const bool long_cycle = screen_device == 72 && plotting_device == 90;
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
  cs.drawings += 1;
  if (cs.drawings == 1) gpgs::initialise();
  const int32_t drawing = cs.drawings;
  const bool hardcopy = dev.device == dev.plotter;
  int32_t dummy_state = 0;
  int32_t& screen_state = dev.screen_state ? *dev.screen_state : dummy_state;
  int32_t& plot_state = dev.plot_state ? *dev.plot_state : dummy_state;

  if (hardcopy) {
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
      if (dev.plotter == 80) {
        const int32_t opts[10] = {id, 0, 1, 4};
        gpgs::device_options(opts, 4);
        const float area[4] = {0.05f, 1.0f, 0.95f, 2.29f};
        std::copy(area, area + 4, cs.plot_area);
      } else if (dev.plotter == 90) {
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
    gpgs::device_area(cs.plot_area[0], cs.plot_area[1], cs.plot_area[2], cs.plot_area[3]);
    gpgs::page_window(0, s.page_width, 0, s.page_height);
    gpgs::begin_picture(drawing);
    gpgs::text_setting(0);
    if (dev.plotter == 80) gpgs::rotate(-s.rotation, 3);
    if (dev.new_page & 1) {
      if (s.ident_text) identification_lines(dev, s);
      if (s.frame) page_frame(s);
    }
  } else {
    const int32_t sd = dev.screen;
    float area[4] = {0, 1.0f, 0, 1.0f};
    if (sd == 63 || sd == 65) {
      area[0] = 0.59f, area[1] = 1.3f, area[2] = 0, area[3] = 1.0f;
    } else if (sd == 72) {
      area[3] = 1.41f;
    } else if (sd == 21) {
      area[1] = 0.7f;
    }
    std::copy(area, area + 4, cs.screen_area);
    if (screen_state & 1) {
      gpgs::clear_device(sd, 0);
      gpgs::make_current(sd);
    } else {
      if (sd == 72) {
        const int32_t opts[10] = {0, 0, 80, 122, 6, 64, 10, 0, 1, 16};
        gpgs::device_options(opts, 10);
      } else if (sd != 63 && sd != 65) {
        const int32_t opts[10] = {0, 0, 50, 100, 0, 50};
        gpgs::device_options(opts, 6);
      }
      gpgs::open_device(sd);
      gpgs::clear_device(sd, 0);
      screen_state = -1;
    }
    gpgs::device_area(cs.screen_area[0], cs.screen_area[1], cs.screen_area[2], cs.screen_area[3]);
    gpgs::page_window(0, s.page_width, 0, s.page_height);
    gpgs::begin_picture(drawing);
    gpgs::text_setting(0);
    if (s.frame) page_frame(s);
  }

  // Characters.
  const float S = std::min(s.hlength, s.vlength);
  const float w = (S + 13.0f) / 26.0f * s.x_size;
  const float h = (S + 13.0f) / 26.0f * s.y_size;
  gpgs::char_slant(static_cast<float>(std::tan(s.shearing * kDegree)));
  gpgs::font(s.font);
  gpgs::char_size(w, h);
  gpgs::char_spacing(s.x_space, s.y_space);

  // Legend box.
  const int32_t n = std::max<int32_t>(data.nselected, 0);
  const float F = s.legend_scale;
  const float T = 0.14f * S + static_cast<float>(data.longest_label + 2) * w;
  const float U = static_cast<float>(n) * h;
  LegendBox b{};
  switch (s.legend_position) {
    case 1:
      b.x0 = s.left + 0.5f, b.x1 = b.x0 + T, b.y1 = s.top - 0.5f, b.y0 = b.y1 - U;
      break;
    case 2:
      b.x1 = s.right - 0.5f, b.x0 = b.x1 - T, b.y1 = s.top - 0.5f, b.y0 = b.y1 - U;
      break;
    case 3:
      b.x0 = s.left + 0.5f, b.x1 = b.x0 + T, b.y0 = s.bottom + 0.5f, b.y1 = b.y0 + U;
      break;
    case 4:
      b.x1 = s.right - 0.5f, b.x0 = b.x1 - T, b.y0 = s.bottom + 0.5f, b.y1 = b.y0 + U;
      break;
    case 6:
      b.x0 = s.left + s.legend_dx, b.x1 = b.x0 + T * F;
      b.y0 = s.top - s.legend_dy - U * F, b.y1 = b.y0 + U * F;
      break;
    default:  // 5, outside on top
      s.legend_dx = 0;
      s.legend_dy = 0.25f;
      b.x0 = s.left, b.x1 = b.x0 + T * F, b.y0 = s.top + 0.25f, b.y1 = b.y0 + U * F;
      break;
  }
  s.legend_dx = b.x0 - s.left;
  s.legend_dy = s.top - b.y1;
  const bool legend_overlaps = s.legend && b.x0 < s.right && b.x1 > s.left && b.y0 < s.top && b.y1 > s.bottom;
  const bool legend_beside = s.legend && (b.x1 <= s.left || b.x0 >= s.right);

  // Axes.
  gpgs::axis_extent(s.left, s.right, 1);
  gpgs::axis_extent(s.bottom, s.top, 2);
  gpgs::char_size(w, h);
  if (!s.ranges_set) {
    scale_axis(s.x_data, s.x_axis);
    scale_axis(s.y_data, s.y_axis);
    if (s.log_x == 0) gpgs::auto_linear_axis(s.x_data, 2, 1); else gpgs::auto_log_axis(s.x_data, 2, 1);
    if (s.log_y == 0) gpgs::auto_linear_axis(s.y_data, 2, 2); else gpgs::auto_log_axis(s.y_data, 2, 2);
  } else {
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
  const int32_t grid_args_x = (legend_beside && s.minor_ticks != 2 && s.minor_ticks != 3) ? s.x_partition : 1;
  const int32_t grid_args_y = (legend_beside && s.minor_ticks != 2 && s.minor_ticks != 3) ? s.y_partition : 1;

  // X side.
  if (s.minor_ticks == 3) {
    gpgs::axis_pen(s.x_axis[0], s.y_axis[1], 0);
    gpgs::draw_axis(0, 1);
    gpgs::minor_ticks(s.x_partition);
  }
  gpgs::draw_axis(1, 1);
  if (s.log_x) gpgs::log_subdivision(9);
  if (s.minor_ticks == 2 || s.minor_ticks == 3) gpgs::minor_ticks(s.x_partition);
  gpgs::axis_numbers();
  gpgs::axis_title(FCStr(s.x_title, sizeof s.x_title), 40);
  if (s.grid) {
    if (legend_overlaps) {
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
    } else {
      gpgs::grid(grid_args_x, 1);
    }
  } else {
    gpgs::axis_pen(s.x_axis[0], s.y_axis[1], 0);
    gpgs::axis_pen(s.x_axis[1], s.y_axis[1], 1);
  }

  // Y side.
  if (s.minor_ticks == 3) {
    gpgs::axis_pen(s.x_axis[1], s.y_axis[0], 0);
    gpgs::draw_axis(0, -2);
    gpgs::minor_ticks(s.y_partition);
  }
  gpgs::draw_axis(1, 2);
  if (s.log_y) gpgs::log_subdivision(9);
  if (s.minor_ticks == 2 || s.minor_ticks == 3) gpgs::minor_ticks(s.y_partition);
  gpgs::char_direction(-90.0f);
  gpgs::axis_numbers();
  gpgs::char_direction(0.0f);
  gpgs::axis_title(FCStr(s.y_title, sizeof s.y_title), 40);
  if (s.grid) {
    if (legend_overlaps) {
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
    } else {
      gpgs::grid(grid_args_y, 1);
    }
  } else {
    gpgs::axis_pen(s.x_axis[1], s.y_axis[1], 0);
    gpgs::axis_pen(s.x_axis[1], s.y_axis[0], 1);
  }

  // Figure title.
  if (s.use_title == 1) {
    gpgs::char_size(1.55f * w, 1.55f * h);
    const float y = (s.legend && s.legend_position == 5) ? b.y1 + 0.4f : s.top + 0.4f;
    gpgs::pen(s.left, y, 0);
    gpgs::text(data.title, data.title.len());
    gpgs::char_size(w, h);
  }

  // Curves.
  for (int32_t k = 0; k < n; ++k) {
    const int32_t c = data.selected[k];
    const int32_t style = k % kCurvePlotStyles;
    const int32_t* rec = data.records + 3 * (c - 1);
    const int32_t first = std::max<int32_t>(rec[1], 1);
    const int32_t last = std::min<int32_t>(rec[2], std::min(rec[0], data.capacity));
    const int32_t count = std::max<int32_t>(last - first + 1, 0);
    const std::size_t col = static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(data.capacity);
    for (int32_t i = 0; i < count; ++i) {
      data.work1[i] = data.x[col + first - 1 + i];
      data.work2[i] = data.y[col + first - 1 + i];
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

  // Legend.
  gpgs::colour(1);
  if (s.legend) {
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

  gpgs::marker_size(s.marker_size);
  if (hardcopy && dev.plotter == 80) gpgs::rotate(s.rotation, 3);
  gpgs::end_picture();

  if (!hardcopy) {
    const int32_t sd = dev.screen;
    if (sd == 63 || sd == 65 || sd == 21) {
      int32_t ifile = 0, iresu = 0, pair[2] = {0, 0}, ierr = 0;
      CONTINUE(ifile, iresu, pair, 0, ierr);
      if (sd != 21) {
        gpgs::close_device(sd);
        screen_state = 0;
      }
    }
  }
}

}  // namespace vork
