// The curve plot: its settings, and DRAW_CURVE_PLOT, which turns a selection of curves and the
// settings into one picture on the screen device or the plotting device of the graphics kit.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Number of curves with their own line type, marker type and colour; further selected curves
// take the settings of position k modulo this number.
constexpr int32_t kCurvePlotStyles = 24;

// The plot settings that CURVE_PLOT_MENU holds for one call (start values by SetStart()).
struct CurvePlotSettings {
  // page (cm) and figure box
  float page_width = 20.9f, page_height = 29.6f;
  int32_t position = 11;
  float left = 4.3f, right = 18.13f, bottom = 4.0f, top = 26.55f;
  float hlength = 13.83f, vlength = 22.55f;
  float rotation = 90.0f;  // degrees, for plotting device 80
  // legend
  int32_t legend = 0, legend_position = 5, legend_frame = 1;
  float legend_dx = 0, legend_dy = 0, legend_scale = 1.0f;
  // axes
  int32_t log_x = 0, log_y = 0, ranges_set = 0;
  float x_axis[3] = {0, 1, 0.2f};  // lowest, highest, step
  float y_axis[3] = {0, 1, 0.2f};
  float x_data[2] = {0, 1};        // lowest, highest
  float y_data[2] = {0, 1};
  int32_t grid = 1, minor_ticks = 1, x_partition = 1, y_partition = 1;
  // accessories
  int32_t smoothing = 0, markers = 0, lines = 1, frame = 1, ident_text = 1, colour = 0;
  int32_t line_type[kCurvePlotStyles] = {};
  int32_t marker_type[kCurvePlotStyles] = {};
  int32_t curve_colour[kCurvePlotStyles] = {};
  // texts
  int32_t use_title = 1;
  char x_title[40];
  char y_title[40];
  int32_t font = 4;
  float marker_size = 0.01f, shearing = 0.0f;
  float x_space = 0.25f, y_space = 0.6f, x_size = 0.7f, y_size = 0.5f;

  CurvePlotSettings();
  // The start values; the line-type cycle is the longer one with screen device 72 and
  // plotting device 90.
  void SetStart(int32_t screen_device, int32_t plotting_device);
  // The figure box of a position code from the table; false for a code not in the table.
  bool SetPosition(int32_t code);
};

// The data and selection of one drawing.
struct CurvePlotData {
  int32_t capacity = 0;          // M, points per curve column
  float* x = nullptr;            // M x n
  float* y = nullptr;            // M x n
  int32_t* records = nullptr;    // 3 per curve: points, first and last plotted point
  int32_t nselected = 0;
  const int32_t* selected = nullptr;  // curve numbers 1..n
  float* work1 = nullptr;        // at least M reals each
  float* work2 = nullptr;
  const FCStr* labels = nullptr; // n curve labels
  int32_t longest_label = 0;     // over the selected curves, trailing blanks not counted
  FCStr title;                   // figure title in its declared length
};

// Devices and their states.
struct CurvePlotDevices {
  int32_t device = 0;            // the device to draw on
  int32_t screen = 72, plotter = 90;
  int32_t* screen_state = nullptr;
  int32_t* plot_state = nullptr;
  int32_t new_page = 0;
  FCStr plot_file;
  int32_t plot_unit = 14;
  FCStr ident[4];
};

// One picture. Writes back the axis ranges of the automatic scaling, a widened high end of the
// data ranges, the legend offsets and the two device states.
void DRAW_CURVE_PLOT(const CurvePlotData& data, CurvePlotDevices& devices, CurvePlotSettings& set);

}  // namespace vork
