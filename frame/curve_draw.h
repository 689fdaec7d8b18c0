// The curve plot: its settings, and DRAW_CURVE_PLOT, which turns a selection of curves and the
// settings into one picture on the screen device or the plotting device of the graphics kit.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"
#include "platform/gpgs/gpgs.h"

namespace vork {

// Number of curves with their own line type, marker type and colour; further selected curves
// take the settings of position k modulo this number.
constexpr int32_t kCurvePlotStyles = 24;

// Position codes of the figure on the page: the first digit is the number of figures the page is
// divided into, the second which of them.
enum PlotPosition : int32_t {
  kWholePage = 11,
  kUpperHalf = 21,
  kLowerHalf = 22,
  kUpperThird = 31,
  kMidThird = 32,
  kLowerThird = 33,
  kUpperLeft = 41,
  kUpperRight = 42,
  kLowerLeft = 43,
  kLowerRight = 44,
};

// Where the legend box stands.
enum LegendPosition : int32_t {
  kLegendUpperLeft = 1,  // inside the figure, 0.5 cm from its edges
  kLegendUpperRight = 2,
  kLegendLowerLeft = 3,
  kLegendLowerRight = 4,
  kLegendOnTop = 5,  // outside, above the figure's top edge
  kLegendMoved = 6,  // at the offsets and scale typed in "Move/scale legend"
};

// Minor ticks of the axes.
enum MinorTicks : int32_t {
  kNoMinorTicks = 1,
  kLeftBottomMinorTicks = 2,  // on the annotated axes
  kAllEdgeMinorTicks = 3,     // on the annotated axes and on the top and right edges
};

// The plot settings that CURVE_PLOT_MENU holds for one call (start values by set_start()).
// Lengths are page centimetres [cm] on the page window, from its lower left corner.
struct CurvePlotSettings {
  // Page and figure box [cm]
  float page_width = 20.9f, page_height = 29.6f;
  int32_t position = kWholePage;  // a PlotPosition
  float left = 4.3f, right = 18.13f, bottom = 4.0f, top = 26.55f;
  float hlength = 13.83f, vlength = 22.55f;  // horizontal and vertical length of the box
  float rotation = 90.0f;                    // page turn of the rotated plotter [deg]
  // Legend: on/off, a LegendPosition, a frame around it; its box's offsets from the figure's
  // left and top edge [cm] (negative dy: above the top) and its scale factor [-]
  int32_t legend = 0, legend_position = kLegendOnTop, legend_frame = 1;
  float legend_dx = 0, legend_dy = 0, legend_scale = 1.0f;
  // Axes: logarithmic flags, user ranges set; axis ranges lowest, highest, step and data ranges
  // lowest, highest, in axis values (base-10 logarithms on a logarithmic axis)
  int32_t log_x = 0, log_y = 0, ranges_set = 0;
  float x_axis[3] = {0, 1, 0.2f};
  float y_axis[3] = {0, 1, 0.2f};
  float x_data[2] = {0, 1};
  float y_data[2] = {0, 1};
  // Grid on/off, MinorTicks, parts of a major interval per minor tick on X and Y (1..50)
  int32_t grid = 1, minor_ticks = kNoMinorTicks, x_partition = 1, y_partition = 1;
  // Accessories (each on/off), and line type, marker type and colour number per curve position
  int32_t smoothing = 0, markers = 0, lines = 1, frame = 1, ident_text = 1, colour = 0;
  int32_t line_type[kCurvePlotStyles] = {};
  int32_t marker_type[kCurvePlotStyles] = {};
  int32_t curve_colour[kCurvePlotStyles] = {};
  // Texts: the figure title used or not, the axis titles, the kit's font code (0..4)
  int32_t use_title = 1;
  char x_title[40];
  char y_title[40];
  int32_t font = 4;
  float marker_size = 0.01f;  // fraction of the page window's height [-]
  float shearing = 0.0f;      // character shearing [deg], 0..40
  // The kit's character spacing, X and Y; the Y space is also the line pitch of a legend on top
  // [cm]. Relative character sizes X and Y [-]: the character is (S + 13) / 26 cm times these,
  // S the shorter side of the figure box.
  float x_space = 0.25f, y_space = 0.6f, x_size = 0.7f, y_size = 0.5f;

  CurvePlotSettings();
  // The start values; the line-type cycle is the longer one with the portrait screen and the
  // portrait plotter.
  void set_start(int32_t screen_device, int32_t plotting_device);
  // The figure box of a position code from the table; false for a code not in the table.
  bool set_position(int32_t code);
};

// The data and selection of one drawing.
struct CurvePlotData {
  int32_t capacity = 0;        // M, points per curve column
  float* x = nullptr;          // M x n
  float* y = nullptr;          // M x n
  int32_t* records = nullptr;  // 3 per curve: points, first and last plotted point
  int32_t nselected = 0;
  const int32_t* selected = nullptr;  // curve numbers 1..n
  float* work1 = nullptr;             // at least M reals each
  float* work2 = nullptr;
  const FCStr* labels = nullptr;  // n curve labels
  int32_t longest_label = 0;      // over the selected curves, trailing blanks not counted
  FCStr title;                    // figure title in its declared length
};

// Devices and their states.
struct CurvePlotDevices {
  int32_t device = 0;  // the device to draw on
  int32_t screen = gpgs::kPortraitScreen, plotter = gpgs::kPlotter;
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
