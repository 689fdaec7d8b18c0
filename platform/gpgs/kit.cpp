// Sessions, devices, pictures, pen, text and markers of the graphics kit.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/gpgs/kit_state.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork::gpgs {
namespace detail {

// The state belongs to the object that rt() returns, not to a global in this file, so functions
// fetch it afresh instead of keeping a copy.
State& st() { return rt().state<State>(); }

// Floats are widened to double here and narrowed again by format_call, so a recorded value prints
// as the float that was passed.
void record(const char* op, std::initializer_list<double> args, std::string text) {
  State& s = st();
  if (!s.recording) return;
  s.calls.push_back(Call{op, std::vector<double>(args), std::move(text)});
}

namespace {

constexpr double kPi = std::numbers::pi;

bool finite(float v) { return std::isfinite(v); }

// Printable ASCII only: the plot file is a text file and the renderers take plain characters.
// The two characters "*." end a text before its length.
std::string clean_text(FCStr s, int32_t n) {
  // Clamped before the cast to size_t, because a negative count would otherwise become a huge
  // length: -1 gives 0, and a count beyond the string gives its whole length.
  n = std::clamp<int32_t>(n, 0, s.len());
  std::string out(s.data(), static_cast<std::size_t>(n));
  // The mark is looked for within the first n characters only. "abc*.def" gives "abc" with n = 8,
  // but "abc*" with n = 4, since the cut falls between the two mark characters.
  const auto stop = out.find("*.");
  if (stop != std::string::npos) out.resize(stop);
  // Replacing comes before trimming, so trailing tabs and other control characters are dropped
  // along with the blanks. Each byte is replaced by itself, so a two-byte character leaves two
  // blanks.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void to_surface(float x, float y, float& sx, float& sy) {
  const State& s = st();
  if (s.rotation == 0) {
    sx = x;
    sy = y;
    return;
  }
  const double cx = 0.5 * (s.window[0] + s.window[1]);
  const double cy = 0.5 * (s.window[2] + s.window[3]);
  const double a = s.rotation * kPi / 180.0;
  const double dx = x - cx, dy = y - cy;
  sx = to_float(cx + dx * std::cos(a) - dy * std::sin(a));
  sy = to_float(cy + dx * std::sin(a) + dy * std::cos(a));
}

// Overwrites the picture in hand without delivering it, so callers must first finish it or know
// that none is open. The device is fixed here: a later make_current does not redirect a picture
// already started.
void start_picture(int32_t number) {
  State& s = st();
  s.in_picture = true;
  s.picture = Picture{};
  s.picture.number = number;
  s.picture.device = s.current;
  std::copy(std::begin(s.window), std::end(s.window), s.picture.window);
  std::copy(std::begin(s.area), std::end(s.area), s.picture.area);
}

// Drawing outside begin_picture and end_picture opens a picture with number 0. While the picture
// is still empty the window and orientation are taken again, so page_window and rotate may follow
// begin_picture; from the first element on, both are frozen for that picture.
Picture& picture() {
  State& s = st();
  if (!s.in_picture) start_picture(0);
  if (s.picture.elements.empty()) {
    std::copy(std::begin(s.window), std::end(s.window), s.picture.window);
    // Quarter turns either way count as landscape, with a tolerance of one degree: 90, -90 and
    // 89.5 do, 0 and 180 do not.
    const double r = std::fmod(std::fabs(s.rotation), 180.0);
    s.picture.landscape = std::fabs(r - 90.0) < 1.0;
  }
  return s.picture;
}

// Uses up a number at each call, so it must be called once per frame and not once per picture. The
// first name is "screen_001" with its extension; past 999 the number simply takes more digits.
std::string screen_file_name(Format f) {
  State& s = st();
  ++s.screen_files;
  char buf[32];
  const char* ext = f == Format::kSvg ? "svg" : f == Format::kPostScript ? "ps" : "png";
  std::snprintf(buf, sizeof buf, "screen_%03d.%s", static_cast<int>(s.screen_files), ext);
  return buf;
}

// Upper and lower case are alike, and an unset or unknown value means PNG. The variable is read
// when a screen opens, so a change does not affect screens already open.
Format screen_format() {
  auto v = process::get_env("VORK_GPGS_SCREEN");
  if (!v) return Format::kPng;
  std::string t = *v;
  // The cast to unsigned char is needed because tolower is undefined for negative character
  // values.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "svg") return Format::kSvg;
  if (t == "ps") return Format::kPostScript;
  if (t == "none") return Format::kNone;
  return Format::kPng;
}

void note_written(const std::string& name) {
  State& s = st();
  if (std::find(s.written.begin(), s.written.end(), name) == s.written.end())
    s.written.push_back(name);
}

// The print and PostScript devices keep a PostScript rendering of their whole plot file (every
// page of it, those of earlier runs too) beside it, brought up to date with every picture. A
// plot file that no longer reads (damaged by hand) gets no copy; the plot file itself is written.
void write_postscript_copy(Device& d) {
  const std::string name = postscript_copy_name(d.file);
  if (name.empty()) return;
  std::vector<Page> pages;
  std::string error;
  // The whole plot file is read back for each picture, so the cost grows with its length. On
  // failure the function returns quietly and d.copy stays empty, as deliver left it; the device's
  // error is not touched, since the plot file itself was written.
  if (!read_metafile(d.file, pages, error) || pages.empty()) return;
  if (!render_pages(pages, name, Format::kPostScript, error)) return;
  d.copy = name;
  note_written(name);
}

// Hands a finished picture to its device's output.
void deliver(Picture&& pic) {
  State& s = st();
  auto it = s.devices.find(pic.device);
  // A picture for a device that is not open is dropped, so a device must stay in the map until its
  // last picture is delivered. An empty picture is dropped before the page flag is looked at, so
  // it does not use up a pending new page.
  if (it == s.devices.end() || pic.elements.empty()) return;
  Device& d = it->second;
  const bool new_page = d.new_page || d.pages.empty();
  if (new_page) {
    // Only PostScript output holds more than the page being drawn.
    if (d.format != Format::kPostScript || d.file.empty()) d.pages.clear();
    d.pages.emplace_back();
    d.new_page = false;
  }
  d.pages.back().pictures.push_back(std::move(pic));
  std::string error;
  d.error.clear();
  if (d.file.empty()) {
    if (d.format == Format::kNone) return;
    // Further pictures on the same frame render the page again under the same name. Two pictures,
    // a clear_device and a third picture write screen_001 twice and then screen_002.
    if (new_page || d.frame_file.empty()) d.frame_file = screen_file_name(d.format);
    if (render_page(d.pages.back(), d.frame_file, d.format, error))
      note_written(d.frame_file);
    else
      d.error = error.empty() ? "cannot write " + d.frame_file : error;
    return;
  }
  bool ok = false;
  // Cleared before writing, so that device_copy does not report a copy that lags behind the plot
  // file when this picture fails.
  d.copy.clear();
  // The formats differ in how much is written: the kit's own plot file gains just the newest
  // picture, PostScript is rendered again from all pages kept, and PNG and SVG render the current
  // page with all its pictures to the same name.
  switch (d.format) {
    case Format::kMeta:
      ok = append_picture(d.file, d.pages.back().pictures.back(), new_page, &error);
      break;
    case Format::kPostScript:
      ok = render_pages(d.pages, d.file, d.format, error);
      break;
    case Format::kPng:
    case Format::kSvg:
      ok = render_page(d.pages.back(), d.file, d.format, error);
      break;
    case Format::kNone:
      break;
  }
  if (ok)
    note_written(d.file);
  else
    d.error = error.empty() ? "cannot write " + d.file : error;
  // The copy is made from the plot file on disk, so it must wait until the append has succeeded.
  if (ok && d.format == Format::kMeta && is_plotting_device(d.number)) write_postscript_copy(d);
}

// Does nothing when no picture is open, so callers need not check first. The picture is moved out
// and then replaced by an empty one, which leaves the state well defined after the move.
void finish_picture() {
  State& s = st();
  if (!s.in_picture) return;
  s.in_picture = false;
  deliver(std::move(s.picture));
  s.picture = Picture{};
}

// Gives the last element's line, or null when the picture is empty or ends with text. The pointer
// is good only until the next element is added, which may move the vector's storage.
Polyline* last_line() {
  Picture& p = st().picture;
  if (p.elements.empty() || p.elements.back().kind != Element::kLine) return nullptr;
  return &p.elements.back().line;
}

}  // namespace

// Consecutive strokes are gathered into one line: a pen that moves to (0,0) and draws to (1,0) and
// (1,1) yields one line of three points. A change of colour, line type or width, a jump, or a text
// in between starts a new element.
void add_segment(float x0, float y0, float x1, float y1, int32_t line_type, float width) {
  if (!finite(x0) || !finite(y0) || !finite(x1) || !finite(y1)) return;
  State& s = st();
  Picture& p = picture();
  float a, b, c, d;
  to_surface(x0, y0, a, b);
  to_surface(x1, y1, c, d);
  Polyline* last = last_line();
  // The exact comparison of floats works because the same page point put through the same rotation
  // gives the same surface point. Filled shapes are excluded, as an added point would change their
  // area.
  if (last && !last->filled && last->colour == s.colour && last->line_type == line_type &&
      last->width == width && last->xy.size() >= 2 && last->xy[last->xy.size() - 2] == a &&
      last->xy.back() == b) {
    last->xy.push_back(c);
    last->xy.push_back(d);
    return;
  }
  Element e;
  e.kind = Element::kLine;
  e.line.colour = s.colour;
  e.line.line_type = line_type;
  e.line.width = width;
  e.line.xy = {a, b, c, d};
  p.elements.push_back(std::move(e));
}

void add_text(float x, float y, float angle, const std::string& str) {
  if (str.empty() || !finite(x) || !finite(y)) return;
  State& s = st();
  Picture& p = picture();
  Element e;
  e.kind = Element::kText;
  to_surface(x, y, e.text.x, e.text.y);
  e.text.colour = s.colour;
  e.text.width = s.char_w;
  // Capital letters take 0.65 of the character height (the rest separates lines).
  e.text.height = s.char_h * 0.65f;
  // Text angles are given relative to the page, so the page's own rotation is added to keep the
  // text in line with the turned coordinates.
  e.text.angle = static_cast<float>(angle + s.rotation);
  e.text.slant = s.slant;
  e.text.font = s.font;
  e.text.s = str;
  p.elements.push_back(std::move(e));
}

// Uses the same 0.65 height factor as add_text, so the length measured is that of the text drawn;
// the two must be changed together. The result is capped at one character width per character.
float drawn_length(const std::string& str) {
  const State& s = st();
  const float cell = static_cast<float>(str.size()) * s.char_w;
  return std::min(cell, text_length(str, s.font, s.char_h * 0.65f));
}

// Takes x, y pairs in one flat list and always starts a new element. Nothing is checked for NaN
// here, so callers must pass finite points.
void add_shape(const std::vector<float>& page_xy, bool filled, bool closed) {
  State& s = st();
  Picture& p = picture();
  Element e;
  e.kind = Element::kLine;
  e.line.colour = s.colour;
  e.line.line_type = 1;
  e.line.width = 0.02f;
  e.line.filled = filled;
  // Testing i + 1 against the size keeps an empty list from underflowing and ignores a last value
  // without a partner.
  for (std::size_t i = 0; i + 1 < page_xy.size(); i += 2) {
    float a, b;
    to_surface(page_xy[i], page_xy[i + 1], a, b);
    e.line.xy.push_back(a);
    e.line.xy.push_back(b);
  }
  if (closed && e.line.xy.size() >= 2) {
    e.line.xy.push_back(e.line.xy[0]);
    e.line.xy.push_back(e.line.xy[1]);
  }
  p.elements.push_back(std::move(e));
}

// Taken from the longer side of the window, so ticks have the same length on both axes: a window
// of 20 by 30 gives 0.24. The absolute values allow for a reversed window.
float tick_length() {
  const State& s = st();
  const float ext = std::max(std::fabs(s.window[1] - s.window[0]), std::fabs(s.window[3] - s.window[2]));
  return 0.008f * ext;
}

}  // namespace detail

using namespace detail;

// ---- sessions and devices ---------------------------------------------------------------

void initialise() {
  // Recorded first, so that the entry is part of the log that is carried over the reset.
  record("initialise", {});
  State& s = st();
  // Keep the call log and the list of written files; everything else starts afresh.
  bool recording = s.recording;
  std::vector<Call> calls = std::move(s.calls);
  std::vector<std::string> written = std::move(s.written);
  int32_t screen_files = s.screen_files;
  int32_t next_connection = s.next_connection;
  // Must come before the reset, because it delivers an unfinished picture through the device table
  // that the reset empties.
  close_all();
  // Connections not yet used by open_device are forgotten here, so files must be connected after
  // initialise.
  s = State{};
  s.recording = recording;
  s.calls = std::move(calls);
  s.written = std::move(written);
  s.screen_files = screen_files;
  s.next_connection = next_connection;
}

// Only notes the name; no file is touched until a picture is delivered. A second connection before
// the device is opened replaces the first, though each call gets its own identifier.
int32_t connect_plot_file(int32_t device, FCStr name) {
  State& s = st();
  std::string file(name.trimmed());
  s.connections[device] = file;
  const int32_t id = s.next_connection++;
  record("connect_plot_file", {double(device), double(id)}, file);
  return id;
}

void device_options(const int32_t* options, int32_t count) {
  State& s = st();
  count = std::clamp<int32_t>(count, 0, 10);
  // A null pointer gives ten zeros, and a count of 3 keeps three options and sets the other seven
  // to zero.
  for (int i = 0; i < 10; ++i) s.options[i] = (options && i < count) ? options[i] : 0;
  // The entry is built by hand because record takes a fixed list of arguments, while here their
  // number varies: the options kept, followed by the clamped count.
  Call c{"device_options", {}, {}};
  for (int i = 0; i < count; ++i) c.args.push_back(s.options[i]);
  c.args.push_back(count);
  if (s.recording) s.calls.push_back(std::move(c));
}

void open_device(int32_t device) {
  record("open_device", {double(device)});
  State& s = st();
  // The picture in progress belongs to the old page or file, so it is delivered before either
  // changes. A picture for another device stays open.
  if (s.in_picture && s.picture.device == device) finish_picture();
  auto it = s.devices.find(device);
  const bool reconnected = s.connections.count(device) != 0;
  // Without a new connection an open device is kept and merely turns the page. Device options set
  // beforehand are not used up in this case and wait for the next real opening.
  if (it != s.devices.end() && !reconnected) {
    it->second.new_page = true;
    s.current = device;
    return;
  }
  // An open device connected to a new file finishes the old one and starts on the new file.
  if (it != s.devices.end()) s.devices.erase(it);
  Device d;
  d.number = device;
  std::copy(std::begin(s.options), std::end(s.options), d.options);
  auto c = s.connections.find(device);
  if (c != s.connections.end() && !c->second.empty()) {
    d.file = c->second;
    d.format = format_of(d.file);
    // The connection is used up, so that opening the device again means a new page and not the
    // same file started anew.
    s.connections.erase(c);
  } else if (is_plotting_device(device)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "gpgs_%d.plt", static_cast<int>(device));
    d.file = buf;
    d.format = Format::kMeta;
  } else {
    d.format = screen_format();
  }
  // Options hold for one opening, so the next device does not inherit them.
  std::fill(std::begin(s.options), std::end(s.options), 0);
  s.devices[device] = std::move(d);
  s.current = device;
}

void clear_device(int32_t device, int32_t mode) {
  record("clear_device", {double(device), double(mode)});
  State& s = st();
  if (s.in_picture && s.picture.device == device) finish_picture();
  auto it = s.devices.find(device);
  // Only sets a flag, which deliver acts on with the next picture that has content. Clearing twice
  // in a row therefore gives no blank page.
  if (it != s.devices.end()) it->second.new_page = true;
}

void make_current(int32_t device) {
  record("make_current", {double(device)});
  State& s = st();
  if (s.devices.count(device)) s.current = device;
}

void close_device(int32_t device) {
  record("close_device", {double(device)});
  State& s = st();
  // Has to come before the erase, since deliver looks the device up by its number.
  if (s.in_picture && s.picture.device == device) finish_picture();
  s.devices.erase(device);
  if (s.current == device) s.current = 0;
}

// Makes no entry in the call log, so initialise shows up as a single call.
void close_all() {
  State& s = st();
  finish_picture();
  s.devices.clear();
  s.current = 0;
}

// ---- pictures and the page ----------------------------------------------------------------

void device_area(float xfrom, float xto, float yfrom, float yto) {
  record("device_area", {xfrom, xto, yfrom, yto});
  State& s = st();
  const float a[4] = {xfrom, xto, yfrom, yto};
  // All four values are checked before any is stored, so one bad number leaves the old area whole.
  for (float v : a)
    if (!finite(v)) return;
  std::copy(a, a + 4, s.area);
  auto it = s.devices.find(s.current);
  if (it != s.devices.end()) std::copy(a, a + 4, it->second.area);
  // A picture that already has elements keeps the area it started with; the new one then applies
  // from the next picture.
  if (s.in_picture && s.picture.elements.empty()) std::copy(a, a + 4, s.picture.area);
}

void page_window(float x0, float x1, float y0, float y1) {
  record("page_window", {x0, x1, y0, y1});
  State& s = st();
  // A window of zero width or height is refused, but a reversed one is accepted, which is why code
  // that needs its size takes absolute values.
  if (!finite(x0) || !finite(x1) || !finite(y0) || !finite(y1) || x0 == x1 || y0 == y1) return;
  s.window[0] = x0;
  s.window[1] = x1;
  s.window[2] = y0;
  s.window[3] = y1;
}

void begin_picture(int32_t number) {
  record("begin_picture", {double(number)});
  // A picture left open is delivered here, so a missing end_picture loses nothing.
  finish_picture();
  start_picture(number);
}

void end_picture() {
  record("end_picture", {});
  finish_picture();
}

void text_setting(int32_t mode) { record("text_setting", {double(mode)}); }

void rotate(float degrees, int32_t axis) {
  record("rotate", {degrees, double(axis)});
  if (axis != 3 || !finite(degrees)) return;
  State& s = st();
  // Keeps the sum within -180..180, so it cannot grow without limit: 180 plus 90 gives -90. Four
  // quarter turns come back to exactly 0, the value for which to_surface skips the rotation.
  s.rotation = std::remainder(s.rotation + degrees, 360.0);
}

// ---- pen, text and attributes ---------------------------------------------------------------

float text_width(FCStr str, int32_t n) {
  // A question, not a drawing: it is not among the recorded calls.
  return drawn_length(clean_text(str, n));
}

void pen(float x, float y, int32_t code) {
  record("pen", {x, y, double(code)});
  State& s = st();
  if (!finite(x) || !finite(y)) return;
  // Zero and negative codes move without drawing. The line is not clipped to the figure box,
  // unlike the curves below.
  if (code > 0) add_segment(s.pen_x, s.pen_y, x, y, code, 0.02f);
  s.pen_x = x;
  s.pen_y = y;
}

void text(FCStr str, int32_t n) {
  // The log gets the characters as passed, before clean_text shortens or replaces them.
  record("text", {double(n)}, std::string(str.data(), std::clamp<int32_t>(n, 0, str.len())));
  State& s = st();
  std::string t = clean_text(str, n);
  add_text(s.pen_x, s.pen_y, s.direction, t);
  // The pen moves to the end of the text along its direction.
  const double a = s.direction * kPi / 180.0;
  // Advances by whole character widths and not by the drawn length, to keep a fixed pitch: five
  // characters of width 0.3 move the pen 1.5. Trailing blanks were removed by clean_text and do
  // not count.
  const double len = static_cast<double>(t.size()) * s.char_w;
  s.pen_x = to_float(s.pen_x + len * std::cos(a));
  s.pen_y = to_float(s.pen_y + len * std::sin(a));
}

void char_size(float width, float height) {
  record("char_size", {width, height});
  State& s = st();
  // Width and height are judged separately, so a bad value leaves that one as it was while the
  // other still takes effect.
  if (finite(width) && width > 0) s.char_w = width;
  if (finite(height) && height > 0) s.char_h = height;
}

void char_spacing(float xspace, float yspace) {
  record("char_spacing", {xspace, yspace});
  State& s = st();
  if (finite(xspace)) s.xspace = xspace;
  if (finite(yspace)) s.yspace = yspace;
}

void char_slant(float tangent) {
  record("char_slant", {tangent});
  // The finite check must come first, because clamp lets a NaN through.
  if (finite(tangent)) st().slant = std::clamp(tangent, -5.0f, 5.0f);
}

void char_direction(float degrees) {
  record("char_direction", {degrees});
  if (finite(degrees)) st().direction = degrees;
}

void font(int32_t code) {
  record("font", {double(code)});
  st().font = std::clamp<int32_t>(code, 0, 4);
}

void colour(int32_t number) {
  record("colour", {double(number)});
  st().colour = std::clamp<int32_t>(number, 0, 15);
}

void marker_size(float size) {
  record("marker_size", {size});
  if (finite(size) && size > 0) st().marker_size = std::min(size, 1.0f);
}

// ---- curves -------------------------------------------------------------------------------

namespace {

// The outline of one marker around (cx, cy) with half size r, in page coordinates.
void draw_marker(float cx, float cy, float r, int32_t type) {
  // Offsets are in units of the half size r, so the shapes below are written for a marker reaching
  // from -1 to 1.
  auto pt = [&](double dx, double dy, std::vector<float>& v) {
    v.push_back(to_float(cx + dx * r));
    v.push_back(to_float(cy + dy * r));
  };
  std::vector<float> v;
  // Spaces n corners evenly on a circle, the first at angle phase, and leaves the closing side to
  // add_shape. A phase of a quarter turn puts a triangle's corner on top, its negative puts it at
  // the bottom, and an eighth turn gives the square level sides.
  auto ngon = [&](int n, double phase, double radius, bool filled) {
    v.clear();
    for (int i = 0; i < n; ++i) {
      const double a = phase + 2 * kPi * i / n;
      pt(radius * std::cos(a), radius * std::sin(a), v);
    }
    add_shape(v, filled, true);
  };
  switch (type) {
    case 0: ngon(12, 0, 0.25, true); break;
    case 1: ngon(3, kPi / 2, 1.0, false); break;
    case 2: ngon(3, -kPi / 2, 1.0, false); break;
    case 3:
      // The two strokes are separate shapes, as a single line through all four points would also
      // join the end of one to the start of the other.
      v.clear(); pt(-1, 0, v); pt(1, 0, v); add_shape(v, false, false);
      v.clear(); pt(0, -1, v); pt(0, 1, v); add_shape(v, false, false);
      break;
    case 4:
      v.clear(); pt(-0.75, -0.75, v); pt(0.75, 0.75, v); add_shape(v, false, false);
      v.clear(); pt(-0.75, 0.75, v); pt(0.75, -0.75, v); add_shape(v, false, false);
      break;
    case 5: ngon(4, kPi / 4, 1.0, false); break;
    case 6: ngon(4, 0, 1.0, false); break;
    case 7: ngon(24, 0, 0.9, false); break;
    case 8:
      // Four full diameters, 45 degrees apart, make the eight rays.
      for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 4;
        v.clear();
        pt(-std::cos(a), -std::sin(a), v);
        pt(std::cos(a), std::sin(a), v);
        add_shape(v, false, false);
      }
      break;
    default: break;
  }
}

bool inside_box(float x, float y) {
  float b[4];
  figure_box(b);
  // The margin keeps points on the edge from being lost to rounding. It is a ten-thousandth of the
  // box side, or 0.0001 for sides shorter than 1.
  const float ex = 1e-4f * std::max(1.0f, b[1] - b[0]), ey = 1e-4f * std::max(1.0f, b[3] - b[2]);
  return x >= b[0] - ex && x <= b[1] + ex && y >= b[2] - ey && y <= b[3] + ey;
}

// Segments between consecutive points in page coordinates; a NaN point breaks the line.
void page_polyline(const std::vector<float>& px, const std::vector<float>& py, int32_t line_type) {
  for (std::size_t i = 1; i < px.size(); ++i)
    add_clipped_segment(px[i - 1], py[i - 1], px[i], py[i], line_type, 0.02f);
}

}  // namespace

void markers(const float* x, const float* y, int32_t n, int32_t type) {
  record("markers", {double(n), double(type)});
  if (!x || !y || n <= 0 || type < 0 || type > 8) return;
  State& s = st();
  // Half the marker's height on the page: a size of 0.02 in a window 30 high gives 0.3.
  const float r = 0.5f * s.marker_size * std::fabs(s.window[3] - s.window[2]);
  for (int32_t i = 0; i < n; ++i) {
    if (!finite(x[i]) || !finite(y[i])) continue;
    // The axis index counts from 0 here, while the public axis calls number X as 1 and Y as 2. The
    // page position is tested again because a finite value need not map to a finite one.
    const float px = axis_to_page(0, x[i]), py = axis_to_page(1, y[i]);
    if (!finite(px) || !finite(py)) continue;
    if (n > 1 && !inside_box(px, py)) continue;
    draw_marker(px, py, r, type);
  }
}

void polyline(const float* x, const float* y, int32_t n, int32_t line_type) {
  record("polyline", {double(n), double(line_type)});
  if (!x || !y || n < 2 || line_type < 1) return;
  std::vector<float> px(n), py(n);
  for (int32_t i = 0; i < n; ++i) {
    // One bad coordinate blanks both, so the point as a whole becomes a gap.
    px[i] = finite(x[i]) && finite(y[i]) ? axis_to_page(0, x[i]) : NAN;
    py[i] = finite(x[i]) && finite(y[i]) ? axis_to_page(1, y[i]) : NAN;
  }
  page_polyline(px, py, line_type);
}

void smooth_curve(const float* x, const float* y, int32_t n, int32_t steps, int32_t line_type) {
  record("smooth_curve", {double(n), double(steps), double(line_type)});
  if (!x || !y || n < 2 || line_type < 1) return;
  // A step count of 1 or less gives straight segments from point to point.
  steps = std::clamp<int32_t>(steps, 1, 100);
  // Page points, then a uniform Catmull-Rom spline through every run of
  // finite points; a NaN point ends a run.
  std::vector<float> px(n), py(n);
  for (int32_t i = 0; i < n; ++i) {
    const bool ok = finite(x[i]) && finite(y[i]);
    px[i] = ok ? axis_to_page(0, x[i]) : NAN;
    py[i] = ok ? axis_to_page(1, y[i]) : NAN;
  }
  std::vector<float> sx, sy;
  int32_t i = 0;
  // Each pass skips a gap, finds the run i up to but excluding j, and draws it. Trailing gaps
  // leave an empty run with j equal to n, which ends the loop.
  while (i < n) {
    while (i < n && !(finite(px[i]) && finite(py[i]))) ++i;
    int32_t j = i;
    while (j < n && finite(px[j]) && finite(py[j])) ++j;
    // run i .. j-1
    sx.clear();
    sy.clear();
    for (int32_t k = i; k + 1 < j; ++k) {
      // The outer neighbours are held within the run, so its end points are used twice and no NaN
      // from a gap enters the formula. In a run of points 0..3 the first interval uses 0, 0, 1, 2
      // and the last uses 1, 2, 3, 3.
      const int32_t k0 = std::max(i, k - 1), k3 = std::min(j - 1, k + 2);
      for (int32_t t = 0; t < steps; ++t) {
        const double u = double(t) / steps, u2 = u * u, u3 = u2 * u;
        // At u = 0 this gives p[k] itself, so the curve passes through the data. For the values 0,
        // 1, 2, 3 the middle of the interval from 1 to 2 comes out as 1.5.
        auto cr = [&](const std::vector<float>& p) {
          return to_float(0.5 * ((2 * p[k]) +
                                           (-p[k0] + p[k + 1]) * u +
                                           (2 * p[k0] - 5 * p[k] + 4 * p[k + 1] - p[k3]) * u2 +
                                           (-p[k0] + 3 * p[k] - 3 * p[k + 1] + p[k3]) * u3));
        };
        sx.push_back(cr(px));
        sy.push_back(cr(py));
      }
    }
    // Intervals add their start but not their end, so the run's last point is added once here.
    // Four points with 10 steps give 31 curve points; a lone point gives one and no line.
    if (j > i) {
      sx.push_back(px[j - 1]);
      sy.push_back(py[j - 1]);
    }
    page_polyline(sx, sy, line_type);
    i = j;
  }
}

// ---- call recording -----------------------------------------------------------------------

void set_call_recording(bool on) { st().recording = on; }
// Refers to the live log, which grows with later calls and is emptied by clear_recorded_calls; a
// caller that wants a snapshot must copy it.
const std::vector<Call>& recorded_calls() { return st().calls; }
void clear_recorded_calls() { st().calls.clear(); }

std::string format_call(const Call& c) {
  std::string out = c.op;
  for (double v : c.args) {
    char buf[40];
    // Narrowing to float first gives the short form: 0.1 passed as a float prints as 0.1 and not
    // with the long tail of its double value.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    out += ' ';
    out.append(buf, r.ptr);
  }
  // Calls that take a text show the quotes even when it is empty, so that an empty text can be
  // seen in the log.
  if (!c.text.empty() || c.op == "text" || c.op == "axis_title" || c.op == "connect_plot_file") {
    out += " '";
    out += c.text;
    out += "'";
  }
  return out;
}

const std::vector<std::string>& written_files() { return st().written; }

// The message goes away with the device, so ask after end_picture and before close_device.
std::string device_error(int32_t device) {
  const State& s = st();
  auto it = s.devices.find(device);
  return it == s.devices.end() ? std::string() : it->second.error;
}

std::string device_copy(int32_t device) {
  const State& s = st();
  auto it = s.devices.find(device);
  return it == s.devices.end() ? std::string() : it->second.copy;
}

std::string postscript_copy_name(const std::string& plot_file) {
  if (plot_file.empty() || format_of(plot_file) != Format::kMeta) return {};
  const auto slash = plot_file.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = plot_file.find_last_of('.');
  // A dot in a directory name or at the very start of the file name is not taken for an extension:
  // "run.1/vork" gives "run.1/vork.ps", and ".vork" gives ".vork.ps".
  const bool has_ext = dot != std::string::npos && dot > base;
  return (has_ext ? plot_file.substr(0, dot) : plot_file) + ".ps";
}

std::string device_file(int32_t device) {
  const State& s = st();
  auto it = s.devices.find(device);
  return it == s.devices.end() ? std::string() : it->second.file;
}

}  // namespace vork::gpgs
