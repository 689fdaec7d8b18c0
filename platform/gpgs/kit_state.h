// Module state of the graphics kit and the drawing helpers shared by its source files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gpgs/display_list.h"
#include "platform/gpgs/gpgs.h"

namespace vork::gpgs::detail {

struct Device {
  int32_t number = 0;
  std::string file;           // connected file, "" for a screen without one
  Format format = Format::kNone;
  int32_t options[10] = {};
  float area[4] = {0, 1, 0, 1};
  std::vector<Page> pages;    // pages kept for the renderers (PostScript keeps all)
  bool new_page = true;       // the next picture starts a page
  std::string frame_file;     // numbered file of the current screen frame
  std::string error;          // why the last picture could not be written, "" when it was
  std::string copy;           // PostScript copy of the plot file written with the last picture
};

struct Axis {
  float from = 0, to = 1;     // page stretch
  double lo = 0, hi = 1;      // axis values at from and to
  double step = 0.2;          // major tick step (1 decade on a log axis)
  bool log = false;
};

struct State {
  std::map<int32_t, Device> devices;
  int32_t current = 0;        // current device, 0 none
  int32_t options[10] = {};
  std::map<int32_t, std::string> connections;
  int32_t next_connection = 1;
  int32_t screen_files = 0;

  float window[4] = {0, 1, 0, 1};
  float area[4] = {0, 1, 0, 1};
  double rotation = 0;        // degrees, about the window's centre

  bool in_picture = false;
  Picture picture;

  float pen_x = 0, pen_y = 0;       // page coordinates
  float apen_x = 0, apen_y = 0;     // axis coordinates
  float char_w = 0.3f, char_h = 0.4f, xspace = 0.25f, yspace = 0.6f;
  float slant = 0, direction = 0;
  int32_t font = 0, colour = 1;
  float marker_size = 0.01f;

  Axis axis[2];
  int32_t last_axis = 0;      // 1 X, 2 Y, 0 none drawn yet
  float last_pos = 0;         // page coordinate of the axis line (y of an X axis, x of a Y axis)
  int32_t last_dir = 1;       // +1 ticks towards increasing page coordinate, -1 the other way
  float last_number_extent = 0;  // room taken by the numbers of the axis just drawn

  bool recording = false;
  std::vector<Call> calls;
  std::vector<std::string> written;
};

State& st();
// A computed coordinate as a float: values beyond the float range are held at its edge (a
// conversion out of range is not defined), NaN stays NaN.
inline float to_float(double v) { return static_cast<float>(v > 3.0e38 ? 3.0e38 : v < -3.0e38 ? -3.0e38 : v); }
void record(const char* op, std::initializer_list<double> args, std::string text = {});

// Drawing in page coordinates (before rotation) into the current picture.
void add_segment(float x0, float y0, float x1, float y1, int32_t line_type, float width);
void add_text(float x, float y, float angle, const std::string& s);
// Length of a text as drawn at the current character size and font: its glyphs' own advance,
// at most its characters times the character width (the box the renderers narrow it to).
float drawn_length(const std::string& s);
// Axis value to page coordinate and back.
float axis_to_page(int a, double v);
double page_to_axis_value(int a, float p);
// The figure box: xmin, xmax, ymin, ymax in page coordinates.
void figure_box(float box[4]);
// A segment given in page coordinates, clipped to the figure box.
void add_clipped_segment(float x0, float y0, float x1, float y1, int32_t line_type, float width);
float tick_length();

}  // namespace vork::gpgs::detail
