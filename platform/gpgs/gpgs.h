// The graphics kit: a device-independent plotting interface with sessions, devices, page windows,
// pens, axes and scales, curves, markers and text. Every picture drawn is kept as a display list
// (display_list.h); the devices turn display lists into files:
//
//   devices 80 and 90   the plotting devices kRotatedPlotter (landscape through a rotated page)
//                       and kPlotter (below); they write the file connected to them:
//                       ".ps"/".eps" PostScript, ".png" PNG, ".svg"
//                       SVG, any other name the kit's own appendable plot file (README.md), with
//                       its PostScript rendering kept beside it (device_copy)
//   any other number    a screen device; without a connected file and without a display it
//                       writes numbered files "screen_NNN.png" (VORK_GPGS_SCREEN: png, svg, ps or
//                       none selects the format, none writes nothing)
//
// Page coordinates are those of the page window (centimetres on the page for the curve plot).
// Axis coordinates are mapped onto the figure box given by the two axis extents; a logarithmic
// axis takes base-10 logarithms as its axis values and is annotated in decades.
//
// Nothing here fails loudly: a call that cannot act (no device open, bad numbers) is ignored or
// mended, so that a plot never stops a run. Every call can be recorded (set_call_recording), so
// that callers can check the sequence of operations they make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fio/text.h"

namespace vork::gpgs {

// ---- sessions and devices ---------------------------------------------------------------

// The device numbers that have settings of their own; any other number is a plain screen.
enum DeviceNumber : int32_t {
  kRotatedPlotter = 80,  // plotting device printing a landscape page through a rotated page
  kPlotter = 90,         // plotting device, portrait page
  kPortraitScreen = 72,  // screen showing the whole portrait page
  kPausingScreen = 63,   // screens that show the page beside a text area; the picture waits
  kPausingScreen2 = 65,  //   for the user and the screen closes after each viewing
  kNarrowScreen = 21,    // screen 0.7 of its width for the page; the picture waits for the user
};

// The two plotting devices write the file connected to them (see above); every other number is
// a screen.
inline bool is_plotting_device(int32_t device) {
  return device == kRotatedPlotter || device == kPlotter;
}

// Starts the kit: closes whatever is open and sets every attribute to its start value.
void initialise();
// Connects the file `name` (trailing blanks dropped) to the device `device`; the next open of
// that device writes the file. Returns the connection identifier (1, 2, ...).
int32_t connect_plot_file(int32_t device, FCStr name);
// Device options for the next open: takes the first `count` (at most 10) of `options` and
// clears the rest. Kept with the device; the values are informational for this back-end.
void device_options(const int32_t* options, int32_t count);
// Opens the device and makes it current. Opening an open device starts a new page on it, or,
// when a file was connected to it since, finishes its file and starts on the new one.
void open_device(int32_t device);
// Starts a new page (plotting devices) or frame (screens) on the device; mode is not used.
void clear_device(int32_t device, int32_t mode);
// Makes an open device the current output.
void make_current(int32_t device);
// Finishes the device's output and closes it.
void close_device(int32_t device);
// Closes every open device (end of a run).
void close_all();

// ---- pictures and the page ----------------------------------------------------------------

// The part of the device surface that shows the page (x from, x to, y from, y to), kept with the
// current device and in the plot file.
void device_area(float xfrom, float xto, float yfrom, float yto);
// Page coordinates of the picture: the window x0..x1, y0..y1 fills the output page.
void page_window(float x0, float x1, float y0, float y1);
void begin_picture(int32_t number);
void end_picture();
// Text quality setting; 0 is the only setting (stroked device text).
void text_setting(int32_t mode);
// Turns the page coordinates about the window's centre; angles add up. Axis 3 (normal to the
// page) is the only axis; a quarter turn gives a landscape page.
void rotate(float degrees, int32_t axis);

// ---- pen, text and attributes ---------------------------------------------------------------

// Pen in page coordinates: code 0 moves, 1 draws a solid line, any other positive code draws
// with that line type (3 dotted, 4 dashed, 5 dash-dot, 2 and 6..15 further patterns).
void pen(float x, float y, int32_t code);
// Writes the first n characters of `s` from the pen position (fixed pitch: the character width);
// the two characters "*." end the text early. The pen moves to the end of the text written.
void text(FCStr s, int32_t n);
void char_size(float width, float height);
// Length on the page of the first n characters of `s` as the renderers draw them at the
// current character size and font (at most n character widths).
float text_width(FCStr s, int32_t n);
void char_spacing(float xspace, float yspace);
// Tangent of the shearing angle of the characters.
void char_slant(float tangent);
// Direction of the text baseline in degrees, anticlockwise from the page's x axis.
void char_direction(float degrees);
// Font code 0..4 (standard, simplex, complex, complex italic, duplex).
void font(int32_t code);
// Colour number: 0 background, 1 foreground, 2..15 the palette.
void colour(int32_t number);
// Marker size as a fraction of the page window's height.
void marker_size(float size);

// ---- axes ---------------------------------------------------------------------------------

// The axis lies on the stretch from..to (page coordinates) of the figure box; axis 1 is X, 2 Y.
void axis_extent(float from, float to, int32_t axis);
// Lowest and highest of n values taken every `stride` elements; NaN values are skipped; no
// finite value gives 0 and 0.
void min_max(const float* values, int32_t n, int32_t stride, float& lowest, float& highest);
// An axis range of about `intervals` (1..20, else 5) even intervals of 1, 2, 2.5 or 5 times a
// power of ten that covers lowest..highest. A reversed range is swapped; a range narrower than
// 1E-5 of its magnitude is widened by a tenth of the magnitude; non-finite input gives 0..1.
// Closed form: never searches.
void scale_select(float lowest, float highest, int32_t intervals, float& adjusted_lowest,
                  float& adjusted_highest, float& step);
// The axis scaled from a data range (range[0] lowest, range[n-1] highest): linear with the range
// and step of scale_select(.., 5); logarithmic over whole decades of the (base-10 logarithm)
// values.
void auto_linear_axis(const float* range, int32_t n, int32_t axis);
void auto_log_axis(const float* range, int32_t n, int32_t axis);
// The axis runs exactly over lowest..highest with major ticks every step (a step that would give
// more than 200 ticks, or none, is replaced by that of scale_select).
void linear_axis(float lowest, float highest, float step, int32_t axis);
// Pen in axis coordinates (code 0 moves, 1 draws), clipped to the figure box.
void axis_pen(float x, float y, int32_t code);
// Draws an axis line with its major ticks. Annotated (1): X on the bottom edge, Y on the left
// edge; plain (0): at the axis pen's position. Code 1 X, 2 Y, -2 Y with its ticks to the left
// (a right-edge axis).
void draw_axis(int32_t annotated, int32_t code);
// Minor ticks dividing every major interval of the axis just drawn into `partition` parts.
void minor_ticks(int32_t partition);
// Ticks at 2..n within every decade of the logarithmic axis just drawn (n = 9 for all).
void log_subdivision(int32_t n);
// Numbers at the major ticks of the axis just drawn (decades as powers of ten on a log axis).
void axis_numbers();
// The title of the axis just drawn, centred along it (a Y title turned a quarter turn).
void axis_title(FCStr title, int32_t n);
// Grid lines across the figure box for the axis just drawn: every major interval divided into
// `subdivision` parts, drawn with line type `line_type` (1 solid) in a thin pen.
void grid(int32_t subdivision, int32_t line_type);
// Page coordinates to axis coordinates.
void page_to_axis(float xpage, float ypage, float& xaxis, float& yaxis);

// ---- curves -------------------------------------------------------------------------------

// One marker per point (types: 0 dot, 1 delta, 2 nabla, 3 plus, 4 cross, 5 square, 6 diamond,
// 7 circle, 8 star). Points outside the figure box are left out, except for a single marker,
// which is an annotation. NaN points are skipped.
void markers(const float* x, const float* y, int32_t n, int32_t type);
// Straight segments through the points, clipped to the figure box; a NaN point breaks the line.
void polyline(const float* x, const float* y, int32_t n, int32_t line_type);
// A smooth line through the points with `steps` segments per interval (at most 100).
void smooth_curve(const float* x, const float* y, int32_t n, int32_t steps, int32_t line_type);

// ---- call recording -----------------------------------------------------------------------

// One recorded kit call: its name, its numeric arguments in order (returned values included,
// after the inputs), and its text argument.
struct Call {
  std::string op;
  std::vector<double> args;
  std::string text;
};
void set_call_recording(bool on);
const std::vector<Call>& recorded_calls();
void clear_recorded_calls();
// "op a1 a2 ... [text]" with the numbers in shortest float form.
std::string format_call(const Call& call);

// The file an open device writes ("" for a screen that writes numbered files or nothing).
std::string device_file(int32_t device);

// The PostScript copy that the two plotting devices keep beside their plot
// file: its name when the last picture brought it up to date, else "".
std::string device_copy(int32_t device);
// Name of the PostScript copy of a plot file: its extension (if any) replaced by ".ps"
// ("vork.plt" gives "vork.ps"); "" for a name that asks for PostScript, PNG or SVG itself.
std::string postscript_copy_name(const std::string& plot_file);

// Why the last picture of an open device could not be written to its file ("" when it was, or
// when the device is not open). A plot file is only appended to when it is one of the kit's own.
std::string device_error(int32_t device);

// Names of the files the kit has written in this run, in the order they were first written.
const std::vector<std::string>& written_files();

}  // namespace vork::gpgs
