// CURVE_PLOT_MENU and SELECT_PLOT_PARAMS: the dialogue of the curve plot.
#include "frame/curve_plot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/curve_draw.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/gpgs/gpgs.h"

namespace vork {

namespace {

// Markers on all curves when no selected curve has more points than this.
constexpr int32_t kMostPointsWithMarkers = 25;
// A data range of one value v is widened to v times these (lowest first for v > 0).
constexpr float kWidenLow = 0.9f, kWidenHigh = 1.1f;
// "Move figure" speaks in the centimetres of the printed sheet: the page window's centimetres
// are these factors larger, horizontally and vertically [-].
constexpr float kSheetToPageX = 1.071f, kSheetToPageY = 1.079f;
// Room for a legend on top: the selected curves' lines and this many more at the Y character
// space, and this share of it on every position but the whole page.
constexpr float kLegendExtraLines = 1.5f, kLegendRoomShare = 0.8f;
// Lowest value an axis can have to be logarithmic, and the range of the typed values [-].
constexpr float kTiny = 1.0e-20f, kHuge = 1.0e20f;

// Option texts of a menu, blank-padded to one common length.
struct Options {
  std::vector<std::string> text;
  std::vector<FCStr> view;
  explicit Options(std::vector<std::string> items) : text(std::move(items)) {
    std::size_t len = 1;
    for (const auto& t : text) len = std::max(len, t.size());
    for (auto& t : text) t.resize(len, ' ');
    for (const auto& t : text) view.emplace_back(t);
  }
  int32_t size() const { return static_cast<int32_t>(text.size()); }
};

// The state of one call of the curve plot.
struct Plot {
  int32_t m = 0, n = 0;
  int32_t* rec = nullptr;
  float* x = nullptr;
  float* y = nullptr;
  float* w1 = nullptr;
  float* w2 = nullptr;
  FStr title{nullptr, 0};
  const FCStr* xdesc = nullptr;
  const FCStr* labels = nullptr;
  int32_t xsel = 0;
  int32_t screen = 0, plotter = 0;
  FCStr plot_file;
  int32_t plot_unit = 0;
  FCStr ident[4];
  int32_t* screen_state = nullptr;
  int32_t* plot_state = nullptr;
  int32_t msg = 6;

  CurvePlotSettings set;
  int32_t x_param = 1;
  int32_t nsel = 0;
  std::vector<int32_t> sel;
  int32_t new_page = 0;
  int32_t longest = 0;
  // Top edge of the figure box as placed by the position code or by "Move figure", before the
  // room for a legend outside on top is taken from it [cm].
  float top_placed = 0;
  int32_t ifile = 0, iresu = 0, pair[2] = {0, 0};

  int32_t points(int32_t c) const { return std::clamp<int32_t>(rec[3 * (c - 1)], 0, m); }
  int32_t& first(int32_t c) { return rec[3 * (c - 1) + 1]; }
  int32_t& last(int32_t c) { return rec[3 * (c - 1) + 2]; }
  float* xcol(int32_t c) {
    return x + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(m);
  }
  float* ycol(int32_t c) {
    return y + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(m);
  }
};

int32_t menu(Plot& p, const std::string& title, const Options& o, int32_t exit_mode, int32_t deflt,
             int32_t& ierr) {
  std::string t = title;
  int32_t choice = deflt;
  MENU(p.ifile, p.iresu, p.pair, FStr(t), o.size(), o.view.data(), exit_mode, choice, ierr);
  return choice;
}

int32_t yesno(Plot& p, const std::string& question, int32_t deflt, int32_t& ierr) {
  int32_t answer = deflt;
  YESNO(p.ifile, p.iresu, p.pair, FCStr(question), deflt, answer, ierr);
  return answer;
}

// Typed numbers: `types` one "I" or "R" per parameter; returns the prompt's status.
int32_t ask(Plot& p, const std::string& title, const std::vector<std::string>& desc,
            const std::string& types, const std::vector<float>& ranges, float* rv, int32_t* iv) {
  std::size_t len = 1;
  for (const auto& d : desc) len = std::max(len, d.size());
  std::vector<std::string> d = desc;
  for (auto& s : d) s.resize(len, ' ');
  std::vector<FCStr> dv(d.begin(), d.end());
  std::vector<std::string> tbuf(desc.size(), std::string(16, ' '));
  std::vector<FStr> tv;
  for (auto& s : tbuf) tv.emplace_back(s);
  int32_t ierr = 0;
  ASK_PARAMETERS(p.ifile, p.iresu, p.pair, FCStr(title), static_cast<int32_t>(desc.size()),
                 FCStr(types), dv.data(), ranges.data(), rv, iv, tv.data(), ierr);
  return ierr;
}

void ask_title(Plot& p, const std::string& question, FStr text, int32_t length, int32_t& ierr) {
  char q[64];
  FStr(q, sizeof q).assign(FCStr(question));
  ASK_TEXT(p.ifile, p.iresu, p.pair, FStr(q, sizeof q), 1, length, text, ierr);
}

// The figure title's edit: its first 46 characters.
void ask_figure_title(Plot& p, int32_t& ierr) {
  ask_title(p, "Figure title", p.title.sub(1, 46), std::min<int32_t>(46, p.title.len()), ierr);
}

void ask_axis_titles(Plot& p, int32_t& ierr) {
  ask_title(p, "X-axis title", FStr(p.set.x_title, 40), 40, ierr);
  if (ierr >= 0) ask_title(p, "Y-axis title", FStr(p.set.y_title, 40), 40, ierr);
}

// A typed answer that was not acceptable is asked again, unless nothing new can come: the
// present values were kept or forced batch takes every default.
bool nothing_new_typed(int32_t status) { return status == tirs::kAllKept || tirs::forced_batch(); }

// A menu of the plot: each item's text beside its action. An item with a setting switches it
// between off and on and shows its present state after the text.
struct PlotMenuItem {
  const char* text;
  void (*action)(Plot&, int32_t&) = nullptr;
  int32_t CurvePlotSettings::*toggle = nullptr;
};

// Column of the state shown after the text of a switching item.
constexpr std::size_t kStateColumn = 28;

// The menu with the library's "Return", until Return is chosen or a prompt fails.
void run_menu(Plot& p, const char* title, std::span<const PlotMenuItem> items, int32_t& ierr) {
  for (;;) {
    std::vector<std::string> texts;
    for (const PlotMenuItem& item : items) {
      std::string t = item.text;
      if (item.toggle) {
        t.resize(kStateColumn, ' ');
        t += p.set.*item.toggle ? "On" : "Off";
      }
      texts.push_back(std::move(t));
    }
    const int32_t c = menu(p, title, Options(std::move(texts)), tirs::kReturnExit, 0, ierr);
    if (ierr < 0 || c == tirs::kReturnChoice) return;
    if (c < 1 || c > static_cast<int32_t>(items.size())) continue;
    const PlotMenuItem& item = items[static_cast<std::size_t>(c - 1)];
    if (item.toggle) p.set.*item.toggle = !(p.set.*item.toggle);
    if (item.action) item.action(p, ierr);
    if (ierr < 0) return;
  }
}

// Room above the figure for a legend outside on top [cm]; none while the legend is off or
// placed elsewhere.
float legend_room(const Plot& p) {
  const CurvePlotSettings& s = p.set;
  if (!s.legend || s.legend_position != kLegendOnTop) return 0;
  const float room = (static_cast<float>(p.nsel) + kLegendExtraLines) * s.y_space;
  return s.position != kWholePage ? room * kLegendRoomShare : room;
}

// The figure top follows the legend as it stands now: lowered under a legend on top, back at
// its placed height once the legend is switched off or moved, lowered again when it returns.
void fit_legend_room(Plot& p) {
  CurvePlotSettings& s = p.set;
  s.top = p.top_placed - legend_room(p);
  s.vlength = s.top - s.bottom;
}

// The figure box of the present position code.
void derive_box(Plot& p) {
  CurvePlotSettings& s = p.set;
  if (!s.set_position(s.position)) s.set_position(kWholePage);
  p.top_placed = s.top;
  fit_legend_room(p);
}

// Data ranges over the plotted points of the selected curves.
void data_ranges(Plot& p) {
  bool any_x = false, any_y = false;
  float xr[2] = {0, 0}, yr[2] = {0, 0};
  for (int32_t k = 0; k < p.nsel; ++k) {
    const int32_t c = p.sel[k];
    const int32_t lo = std::max(p.first(c), 1), hi = std::min(p.last(c), p.points(c));
    for (int32_t i = lo; i <= hi; ++i) {
      const float xv = p.xcol(c)[i - 1], yv = p.ycol(c)[i - 1];
      if (std::isfinite(xv)) {
        xr[0] = any_x ? std::min(xr[0], xv) : xv;
        xr[1] = any_x ? std::max(xr[1], xv) : xv;
        any_x = true;
      }
      if (std::isfinite(yv)) {
        yr[0] = any_y ? std::min(yr[0], yv) : yv;
        yr[1] = any_y ? std::max(yr[1], yv) : yv;
        any_y = true;
      }
    }
  }
  std::copy(xr, xr + 2, p.set.x_data);
  std::copy(yr, yr + 2, p.set.y_data);
}

// A range of one value is widened on either side of it, lowest first (a range at zero stays one
// value: the drawing widens it).
void widen(float* r) {
  if (r[0] != r[1]) return;
  const float v = r[0];
  if (v > 0) {
    r[0] = v * kWidenLow, r[1] = v * kWidenHigh;
  } else if (v < 0) {
    r[0] = v * kWidenHigh, r[1] = v * kWidenLow;
  }
}

void draw(Plot& p, int32_t device) {
  fit_legend_room(p);
  CurvePlotData d;
  d.capacity = p.m;
  d.x = p.x;
  d.y = p.y;
  d.records = p.rec;
  d.nselected = p.nsel;
  d.selected = p.sel.data();
  d.work1 = p.w1;
  d.work2 = p.w2;
  d.labels = p.labels;
  d.longest_label = p.longest;
  d.title = p.title;
  CurvePlotDevices dev;
  dev.device = device;
  dev.screen = p.screen;
  dev.plotter = p.plotter;
  dev.screen_state = p.screen_state;
  dev.plot_state = p.plot_state;
  dev.new_page = p.new_page;
  dev.plot_file = p.plot_file;
  dev.plot_unit = p.plot_unit;
  for (int i = 0; i < 4; ++i) dev.ident[i] = p.ident[i];
  DRAW_CURVE_PLOT(d, dev, p.set);
}

// Brings logarithmic axes back to plain values in the caller's arrays.
void unlog(Plot& p) {
  for (int32_t k = 0; k < p.nsel; ++k) {
    const int32_t c = p.sel[k];
    for (int32_t i = 0; i < p.points(c); ++i) {
      if (p.set.log_x) p.xcol(c)[i] = std::pow(10.0f, p.xcol(c)[i]);
      if (p.set.log_y) p.ycol(c)[i] = std::pow(10.0f, p.ycol(c)[i]);
    }
  }
  p.set.log_x = p.set.log_y = 0;
}

// The opening sequence: start values, the selection, the widened ranges, the markers and the
// title edits.
void opening(Plot& p, int32_t& ierr) {
  unlog(p);
  p.set.set_start(p.screen, p.plotter);
  if ((*p.plot_state & 1) == 0) p.new_page = 1;
  p.sel.assign(static_cast<std::size_t>(std::max(p.n, 1)), 0);
  SELECT_PLOT_PARAMS(p.m, p.n, p.xsel, p.x, p.y, FCStr(p.title), p.rec, p.xdesc, p.labels,
                     FStr(p.set.x_title, sizeof p.set.x_title),
                     FStr(p.set.y_title, sizeof p.set.y_title), p.set.legend, p.nsel, p.sel.data(),
                     p.x_param, p.set.x_data, p.set.y_data, ierr);
  if (ierr < 0) return;
  p.longest = 0;
  int32_t most_points = 0;
  for (int32_t k = 0; k < p.nsel; ++k) {
    const FCStr l = p.labels[p.sel[k] - 1];
    p.longest = std::max(p.longest, l.trimmed_len());
    most_points = std::max(most_points, p.points(p.sel[k]));
  }
  widen(p.set.x_data);
  widen(p.set.y_data);
  p.set.markers = most_points <= kMostPointsWithMarkers ? 1 : 0;
  derive_box(p);
  if (p.set.use_title) {
    ask_figure_title(p, ierr);
    if (ierr < 0) return;
  }
  ask_axis_titles(p, ierr);
}

// ---- Plot position and scale --------------------------------------------------------------

void standard_position(Plot& p, int32_t& ierr) {
  static const struct {
    const char* name;
    PlotPosition code;
  } kNamed[] = {{"Whole page", kWholePage}, {"Upper half", kUpperHalf},
                {"Lower half", kLowerHalf}, {"Upper third", kUpperThird},
                {"Mid third", kMidThird},   {"Lower third", kLowerThird},
                {"Upper left", kUpperLeft}, {"Upper right", kUpperRight},
                {"Lower left", kLowerLeft}, {"Lower right", kLowerRight}};
  std::vector<std::string> lines = {" Available plot positions", " "};
  for (const auto& named : kNamed) {
    fio::Rec r;
    r.A(" ").A(named.name);
    r.T(18).I(named.code, 2);
    lines.push_back(r.str());
  }
  std::vector<FCStr> lv(lines.begin(), lines.end());
  WRITE_TEXT_LINES(1, 1, static_cast<int32_t>(lv.size()), lv.data());
  for (;;) {
    int32_t code = p.set.position;
    float rv = 0;
    const int32_t st =
        ask(p, "Give plot position", {"Position code"}, "I", {kWholePage, kLowerRight}, &rv, &code);
    if (failed_with(st, ierr)) return;
    CurvePlotSettings probe = p.set;
    if (probe.set_position(code)) {
      p.set.position = code;
      derive_box(p);
      return;
    }
    fio::Rec r;
    r.A(" **** ILLEGAL CODE:").I(code, 4).A(" ****");
    fio::put(p.msg, r);
    if (nothing_new_typed(st)) return;  // keep the present box
  }
}

void move_figure(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  fit_legend_room(p);  // the box as it is drawn now
  float rv[4] = {s.left / kSheetToPageX, (s.page_height - s.top) / kSheetToPageY,
                 s.hlength / kSheetToPageX, s.vlength / kSheetToPageY};
  int32_t iv[4] = {0, 0, 0, 0};
  const int32_t st = ask(p, "Move/scale figure (cm)",
                         {"Distance from left side", "Distance from top",
                          "Length on horizontal axis", "Length on vertical axis"},
                         "RRRR", {0, 30, 0, 30, 0, 30, 0, 30}, rv, iv);
  if (failed_with(st, ierr) || st == tirs::kAllKept) return;
  s.left = rv[0] * kSheetToPageX;
  s.hlength = rv[2] * kSheetToPageX;
  s.right = s.left + s.hlength;
  s.top = s.page_height - rv[1] * kSheetToPageY;
  s.vlength = rv[3] * kSheetToPageY;
  s.bottom = s.top - s.vlength;
  // The typed box is the one drawn with the legend as it stands: it keeps its room on top.
  p.top_placed = s.top + legend_room(p);
}

void move_legend(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  const Options o({"Inside : upper left", "Inside : upper right", "Inside : lower left",
                   "Inside : lower right", "Outside: top", "Move/scale"});
  const int32_t c = menu(p, "Legend position", o, tirs::kNoExitOption, s.legend_position, ierr);
  if (ierr < 0) return;
  if (c < kLegendUpperLeft || c > kLegendMoved) return;
  s.legend_position = c;
  if (c != kLegendMoved) return;
  // The Y offset after a legend on top is negative: the range admits it, so that the present
  // value can be kept. An offset of 0 is stored as a hundred-thousandth of a centimetre.
  float rv[3] = {s.legend_dx, s.legend_dy, s.legend_scale};
  int32_t iv[3] = {0, 0, 0};
  const int32_t st =
      ask(p, "Move/scale legend",
          {"Dist. left figure left legend", "Dist. top figure top legend", "Scale factor"}, "RRR",
          {0, 20, -20, 20, 0.2f, 5.0f}, rv, iv);
  if (failed_with(st, ierr)) return;
  s.legend_dx = rv[0] == 0 ? 0.00001f : rv[0];
  s.legend_dy = rv[1] == 0 ? 0.00001f : rv[1];
  s.legend_scale = rv[2];
  s.legend_frame = yesno(p, "Frame around legend ?", 1, ierr);
}

void position_menu(Plot& p, int32_t& ierr) {
  static constexpr PlotMenuItem kItems[] = {
      {"Standard positions", standard_position},
      {"Move figure", move_figure},
      {"Move legend", move_legend},
  };
  run_menu(p, "Plot position and scale", kItems, ierr);
}

// ---- Axes / grid --------------------------------------------------------------------------

// With a logarithmic axis the message and true: the item does nothing.
bool refused_on_log_axes(Plot& p, const char* message) {
  if (!p.set.log_x && !p.set.log_y) return false;
  fio::put(p.msg, message);
  return true;
}

void grid_ticks(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  if (refused_on_log_axes(p, "*** Illegal option with log-axes")) return;
  s.grid = yesno(p, "Grid ?", s.grid, ierr);
  if (ierr < 0) return;
  const Options o({"No minor ticks", "Left & bottom minor ticks", "All edges"});
  const int32_t c =
      menu(p, "Partition of main intervals of axes", o, tirs::kNoExitOption, s.minor_ticks, ierr);
  if (ierr < 0) return;
  if (c >= kNoMinorTicks && c <= kAllEdgeMinorTicks) s.minor_ticks = c;
  float rv[2] = {0, 0};
  int32_t iv[2] = {s.x_partition, s.y_partition};
  const int32_t st = ask(p, "Minor ticks partition of major intervals",
                         {"X-axis partition", "Y-axis partition"}, "II", {1, 50, 1, 50}, rv, iv);
  if (failed_with(st, ierr)) return;
  s.x_partition = iv[0];
  s.y_partition = iv[1];
}

// One axis range: plain numbers on the prompt, base-10 logarithms stored for a log axis.
bool ask_range(Plot& p, const char axis, int32_t log, float* range, int32_t& ierr) {
  const std::string a(1, axis);
  for (;;) {
    float rv[3] = {range[0], range[1], range[2]};
    if (log) {
      rv[0] = std::pow(10.0f, range[0]);
      rv[1] = std::pow(10.0f, range[1]);
    }
    int32_t iv[3] = {0, 0, 0};
    const float lo = log ? kTiny : -kHuge;
    const int32_t st =
        ask(p, a + "-axis range",
            {"Lowest " + a + " value", "Highest " + a + " value", "Step of " + a + " values"},
            "RRR", {lo, kHuge, lo, kHuge, kTiny, kHuge}, rv, iv);
    if (failed_with(st, ierr)) return false;
    if (rv[0] > rv[1]) {
      if (nothing_new_typed(st))
        std::swap(rv[0], rv[1]);  // kept values: put them in order
      else
        continue;
    }
    range[0] = log ? std::log10(std::max(rv[0], kTiny)) : rv[0];
    range[1] = log ? std::log10(std::max(rv[1], kTiny)) : rv[1];
    range[2] = rv[2];
    return true;
  }
}

void axes_ranges(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  if (!ask_range(p, 'X', s.log_x, s.x_axis, ierr)) return;
  if (!ask_range(p, 'Y', s.log_y, s.y_axis, ierr)) return;
  s.ranges_set = 1;
}

void scale_axes(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  if (refused_on_log_axes(p, "*** Illegal with log-axes")) return;
  float rv[2] = {1.0f, 1.0f};
  int32_t iv[2] = {0, 0};
  const int32_t st = ask(p, "Axes multiplicators", {"X-axis", "Y-axis"}, "RR",
                         {kTiny, kHuge, kTiny, kHuge}, rv, iv);
  if (failed_with(st, ierr)) return;
  for (int32_t k = 0; k < p.nsel; ++k) {
    const int32_t c = p.sel[k];
    for (int32_t i = 0; i < p.points(c); ++i) {
      p.xcol(c)[i] *= rv[0];
      p.ycol(c)[i] *= rv[1];
    }
  }
  for (int i = 0; i < 2; ++i) {
    s.x_data[i] *= rv[0];
    s.y_data[i] *= rv[1];
  }
  for (int i = 0; i < 3; ++i) {
    s.x_axis[i] *= rv[0];
    s.y_axis[i] *= rv[1];
  }
}

// Whether a point of the selected curves on one axis is too small for a logarithmic axis.
bool has_small_values(Plot& p, bool xaxis) {
  for (int32_t k = 0; k < p.nsel; ++k) {
    const int32_t c = p.sel[k];
    const float* v = xaxis ? p.xcol(c) : p.ycol(c);
    for (int32_t i = 0; i < p.points(c); ++i)
      if (v[i] < kTiny) return true;
  }
  return false;
}

void convert_axis(Plot& p, bool xaxis, int32_t was, int32_t now) {
  if (was == now) return;
  for (int32_t k = 0; k < p.nsel; ++k) {
    const int32_t c = p.sel[k];
    float* v = xaxis ? p.xcol(c) : p.ycol(c);
    for (int32_t i = 0; i < p.points(c); ++i) v[i] = now ? std::log10(v[i]) : std::pow(10.0f, v[i]);
  }
  float* axis = xaxis ? p.set.x_axis : p.set.y_axis;
  if (now) {
    if (axis[0] > 0 && axis[1] > 0) {
      axis[0] = std::log10(axis[0]);
      axis[1] = std::log10(axis[1]);
    }
  } else {
    axis[0] = std::pow(10.0f, axis[0]);
    axis[1] = std::pow(10.0f, axis[1]);
  }
}

void lin_log(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  int32_t lx = yesno(p, "Logarithmic X-axis ?", s.log_x, ierr);
  if (ierr < 0) return;
  int32_t ly = yesno(p, "Logarithmic Y-axis ?", s.log_y, ierr);
  if (ierr < 0) return;
  if (lx && !s.log_x && has_small_values(p, true)) {
    lx = 0;
    fio::put(p.msg, "*** ERROR, Logaritmic x-axis can not be defined due");
    fio::put(p.msg, "           to negative or close to zero values");
  }
  if (ly && !s.log_y && has_small_values(p, false)) {
    ly = 0;
    fio::put(p.msg, "*** ERROR, Logaritmic y-axis can not be defined due");
    fio::put(p.msg, "           to negative or close to zero values");
  }
  convert_axis(p, true, s.log_x, lx);
  convert_axis(p, false, s.log_y, ly);
  s.log_x = lx;
  s.log_y = ly;
  data_ranges(p);
  widen(s.x_data);
  widen(s.y_data);
}

void clip_x(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  if (refused_on_log_axes(p, "*** Illegal with log-axes")) return;
  for (;;) {
    float rv[2] = {s.x_data[0], s.x_data[1]};
    int32_t iv[2] = {0, 0};
    const int32_t st = ask(p, "Specify X-range to keep", {"X min", "X max"}, "RR",
                           {-kHuge, kHuge, -kHuge, kHuge}, rv, iv);
    if (failed_with(st, ierr)) return;
    std::vector<int32_t> first(p.nsel), last(p.nsel);
    bool ok = true;
    for (int32_t k = 0; k < p.nsel && ok; ++k) {
      const int32_t c = p.sel[k];
      const float* xv = p.xcol(c);
      const int32_t np = p.points(c);
      if (np >= 1 && xv[0] > xv[np - 1]) {
        fio::put(p.msg, "*** WARNING, X-arrays must be increasing when");
        fio::put(p.msg, "    clipping is selected");
      }
      first[k] = 0;
      last[k] = 0;
      for (int32_t i = 1; i <= np; ++i)
        if (xv[i - 1] >= rv[0]) {
          first[k] = i;
          break;
        }
      for (int32_t i = np; i >= 1; --i)
        if (xv[i - 1] <= rv[1]) {
          last[k] = i;
          break;
        }
      if (first[k] == 0 || last[k] - first[k] + 1 < 2) {
        fio::Rec r;
        r.A("*** ERROR, Selected parameter no. ").I(k + 1, 2).A("    has less than 2 points");
        fio::put(p.msg, r);
        ok = false;
      }
    }
    if (!ok) {
      if (nothing_new_typed(st)) return;  // the present range cannot be kept: no clipping
      continue;
    }
    for (int32_t k = 0; k < p.nsel; ++k) {
      p.first(p.sel[k]) = first[k];
      p.last(p.sel[k]) = last[k];
    }
    // The X data range is the range kept, so that the axis shows it; Y follows the plotted
    // points.
    data_ranges(p);
    s.x_data[0] = rv[0];
    s.x_data[1] = rv[1];
    widen(s.x_data);
    widen(s.y_data);
    return;
  }
}

void axes_menu(Plot& p, int32_t& ierr) {
  static constexpr PlotMenuItem kItems[] = {
      {"Grid / tics", grid_ticks}, {"Axes ranges", axes_ranges}, {"Scale axes", scale_axes},
      {"Lin / log axes", lin_log}, {"Clip X-axis", clip_x},
  };
  run_menu(p, "Axes / grid", kItems, ierr);
}

// ---- Accessories --------------------------------------------------------------------------

void lines_and_markers(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  std::vector<std::string> lines = {
      "    Lines                       Markers",
      "      1 = solid                   0 = dot",
      "      3 = dotted                  1 = delta",
      "      4 = dashed                  2 = nabla",
      "      5 = dash-dot                3 = plus",
      "     >5 = device dependent        4 = cross",
      "                                  5 = square",
      "                                  6 = diamond",
      "                                  7 = circle",
      "                                  8 = star",
      "            -1 = no line/marker",
      " ",
      "    Para-  ",
      "    meter  Line  Marker  Name",
      "    " + std::string(56, '-'),
  };
  for (int32_t k = 0; k < p.nsel; ++k) {
    const int32_t st = k % kCurvePlotStyles;
    fio::Rec r;
    r.X(8).I(k + 1, 2).X(4).I(s.line_type[st], 3).X(4).I(s.marker_type[st], 3).X(4);
    r.A(p.labels[p.sel[k] - 1].view(), 40);
    lines.push_back(r.str());
  }
  std::vector<FCStr> lv(lines.begin(), lines.end());
  WRITE_TEXT_LINES(1, 1, static_cast<int32_t>(lv.size()), lv.data());
  for (int32_t k = 0; k < p.nsel; ++k) {
    const int32_t st = k % kCurvePlotStyles;
    const FCStr label = p.labels[p.sel[k] - 1];
    float rv[2] = {0, 0};
    int32_t iv[2] = {s.line_type[st], s.marker_type[st]};
    const int32_t res = ask(p, "Line and marker for " + std::string(label.trimmed()),
                            {"Line type", "Marker type"}, "II", {-1, 15, -1, 8}, rv, iv);
    if (failed_with(res, ierr)) return;
    s.line_type[st] = iv[0];
    s.marker_type[st] = iv[1];
  }
}

void accessories_menu(Plot& p, int32_t& ierr) {
  using S = CurvePlotSettings;
  static constexpr PlotMenuItem kItems[] = {
      {"Legend On/Off", nullptr, &S::legend},
      {"Smoothing On/Off", nullptr, &S::smoothing},
      {"Markers (all) On/Off", nullptr, &S::markers},
      {"Lines (all) On/off", nullptr, &S::lines},
      {"Specify lines and markers", lines_and_markers},
      {"Frame around plot", nullptr, &S::frame},
      {"Bottom ident. text", nullptr, &S::ident_text},
      {"Color", nullptr, &S::colour},
  };
  run_menu(p, "Accessories", kItems, ierr);
}

// ---- Texts --------------------------------------------------------------------------------

// The font code is the item number minus 1.
void character_font(Plot& p, int32_t& ierr) {
  const Options f(
      {"GPGS-F standard", "Simplex Roman", "Complex Roman", "Complex Italic", "Duplex Roman"});
  const int32_t k = menu(p, "Character font", f, tirs::kNoExitOption, p.set.font + 1, ierr);
  if (ierr < 0) return;
  if (k >= 1 && k <= f.size()) p.set.font = k - 1;
}

// The numbers in brackets in the descriptions are part of the question texts.
void character_size(Plot& p, int32_t& ierr) {
  CurvePlotSettings& s = p.set;
  float rv[6] = {s.marker_size, s.shearing, s.x_space, s.y_space, s.x_size, s.y_size};
  int32_t iv[6] = {};
  const int32_t st =
      ask(p, "Marker and character size",
          {"Marker size (0.01)", "Character shearing (deg) (0.0)", "X - character space (0.204)",
           "Y - character space (0.578)", "X - relative character size (0.7)",
           "Y - relative character size (0.5)"},
          "RRRRRR", {0.0001f, 1.0f, 0, 40, 0.02f, 1.0f, 0.02f, 1.5f, 0.0001f, 1.0f, 0.0001f, 1.0f},
          rv, iv);
  if (failed_with(st, ierr)) return;
  s.marker_size = rv[0], s.shearing = rv[1], s.x_space = rv[2], s.y_space = rv[3];
  s.x_size = rv[4], s.y_size = rv[5];
}

void character_style(Plot& p, int32_t& ierr) {
  static constexpr PlotMenuItem kItems[] = {
      {"Character font", character_font},
      {"Marker and character size", character_size},
  };
  run_menu(p, "Character style", kItems, ierr);
}

void figure_title(Plot& p, int32_t& ierr) {
  p.set.use_title = yesno(p, "Use title on plot ?", 1, ierr);
  if (ierr >= 0 && p.set.use_title) ask_figure_title(p, ierr);
}

void texts_menu(Plot& p, int32_t& ierr) {
  static constexpr PlotMenuItem kItems[] = {
      {"Figure title", figure_title},
      {"Axes annotation", ask_axis_titles},
      {"Character style", character_style},
  };
  run_menu(p, "Texts", kItems, ierr);
}

// ---- Plot menu ----------------------------------------------------------------------------

void plot_written(Plot& p) {
  std::string name = gpgs::device_file(p.plotter);
  if (name.empty()) name = std::string(p.plot_file.trimmed());
  // A plot that could not be written is not reported as written.
  const std::string error = gpgs::device_error(p.plotter);
  std::vector<std::string> lines = {error.empty() ? " Plot has been written to file : " + name
                                                  : " *** ERROR, Plot not written: " + error};
  // The print and PostScript devices keep the plot file's PostScript rendering beside it.
  const std::string copy = gpgs::device_copy(p.plotter);
  if (error.empty() && !copy.empty()) lines.push_back(" PostScript copy in file      : " + copy);
  std::vector<FCStr> lv(lines.begin(), lines.end());
  WRITE_TEXT_LINES(1, 1, static_cast<int32_t>(lv.size()), lv.data());
}

void view_graph(Plot& p, int32_t&) { draw(p, p.screen); }

// A hardcopy on the plotting device; the next one continues on the same page.
void hardcopy(Plot& p) {
  draw(p, p.plotter);
  p.new_page = 0;
  plot_written(p);
}

void plot_new_page(Plot& p, int32_t&) {
  p.new_page = 1;
  hardcopy(p);
}

// The current page, or a new one when the plot file has none yet.
void plot_same_page(Plot& p, int32_t&) {
  if ((*p.plot_state & 1) == 0) p.new_page = 1;
  hardcopy(p);
}

void plot_menu(Plot& p, int32_t& ierr) {
  static constexpr PlotMenuItem kItems[] = {
      {"View graph", view_graph},
      {"Plot new page", plot_new_page},
      {"Plot same page", plot_same_page},
      {"Select parameters", opening},
      {"Position and scale", position_menu},
      {"Axes / grid", axes_menu},
      {"Accessories", accessories_menu},
      {"Texts", texts_menu},
  };
  run_menu(p, "Plot menu", kItems, ierr);
}

// ---- Parameter selection ------------------------------------------------------------------

// The parameter list on the terminal: the heading, a rule, and per curve its number and label,
// with its X description below when the X parameter is not selectable.
void list_parameters(int32_t n, bool xsel, FCStr heading, const FCStr* x_desc,
                     const FCStr* labels) {
  const int32_t out = GET_INSTALL_PARAM(kTerminalOutParam);
  fio::put(out, " ");
  fio::put(out, " ");
  fio::put(out, heading.sub(1, 44).view());
  fio::put(out, " " + std::string(56, '-'));
  for (int32_t k = 1; k <= n; ++k) {
    fio::Rec r;
    r.A(" ").I(k, 2).X(4).A(labels[k - 1].view());
    fio::put(out, r);
    if (!xsel) fio::put(out, std::string(10, ' ') + std::string(x_desc[k - 1].view()));
  }
}

// "Parameter number for X-axis": one of the n parameters, 1 at first.
bool ask_x_parameter(int32_t n, int32_t* pair, int32_t& x_param, int32_t& ierr) {
  int32_t ifile = 0, iresu = 0;
  std::string d = "Parameter number for X-axis";
  const FCStr dv[1] = {FCStr(d)};
  float rv = 0, ranges[2] = {1, static_cast<float>(n)};
  x_param = 1;
  char tb[16];
  std::memset(tb, ' ', sizeof tb);
  const FStr tv[1] = {FStr(tb, sizeof tb)};
  ASK_PARAMETERS(ifile, iresu, pair, FCStr(d), 1, FCStr("I"), dv, ranges, &rv, &x_param, tv, ierr);
  if (ierr < 0) return false;
  x_param = std::clamp<int32_t>(x_param, 1, n);
  ierr = 0;
  return true;
}

// What is wrong with a list of Y parameters ("" when nothing is).
std::string selection_error(const std::vector<int32_t>& values, int32_t count, bool xsel,
                            int32_t x_param) {
  if (count <= 0) return " ** ERROR ** No parameters were selected";
  for (int32_t i = 0; i < count; ++i) {
    if (xsel && values[i] == x_param) {
      fio::Rec r;
      r.A(" ** ERROR ** Parameter, ").I(values[i], 3).A(" is selected for X-axis");
      return r.str();
    }
    for (int32_t j = 0; j < i; ++j)
      if (values[j] == values[i]) return " ** ERROR ** Parameters must be unique";
  }
  return {};
}

// The Y parameters, asked until the list is acceptable. Forced batch answers every question
// with its default: it would never select.
bool ask_y_parameters(int32_t n, bool xsel, int32_t x_param, int32_t* pair, int32_t& nselected,
                      int32_t* selected, int32_t& ierr) {
  int32_t ifile = 0, iresu = 0;
  const std::string q = xsel ? "Parameters numbers for Y-axis" : "Parameters to be plotted";
  const int32_t most = xsel ? n - 1 : n;
  std::vector<int32_t> values(static_cast<std::size_t>(std::max(most, 1)));
  for (;;) {
    int32_t count = 0;
    ASK_NUMBER_LIST(ifile, iresu, pair, FCStr(q), most, count, 1, n, values.data(), ierr);
    if (ierr < 0) return false;
    ierr = 0;
    const std::string error = selection_error(values, count, xsel, x_param);
    if (error.empty()) {
      nselected = count;
      std::copy(values.begin(), values.begin() + count, selected);
      return true;
    }
    fio::put(GET_INSTALL_PARAM(kTerminalOutParam), error);
    if (tirs::forced_batch()) {
      ierr = -1;
      return false;
    }
  }
}

// The selected curves take the chosen X parameter as abscissa and are plotted whole; the data
// ranges over their points (0 and 0 for an axis without a finite value).
void take_selection(int32_t m, bool xsel, int32_t x_param, float* x, const float* y,
                    int32_t* records, int32_t nselected, const int32_t* selected, float* x_range,
                    float* y_range) {
  bool any_x = false, any_y = false;
  for (int32_t k = 0; k < nselected; ++k) {
    const int32_t c = selected[k];
    const int32_t np = std::clamp<int32_t>(records[3 * (c - 1)], 0, m);
    float* xc = x + static_cast<std::size_t>(c - 1) * m;
    const float* yc = y + static_cast<std::size_t>(c - 1) * m;
    if (xsel) {
      const float* src = y + static_cast<std::size_t>(x_param - 1) * m;
      for (int32_t i = 0; i < np; ++i) xc[i] = src[i];
    }
    records[3 * (c - 1) + 1] = 1;
    records[3 * (c - 1) + 2] = np;
    for (int32_t i = 0; i < np; ++i) {
      if (std::isfinite(xc[i])) {
        x_range[0] = any_x ? std::min(x_range[0], xc[i]) : xc[i];
        x_range[1] = any_x ? std::max(x_range[1], xc[i]) : xc[i];
        any_x = true;
      }
      if (std::isfinite(yc[i])) {
        y_range[0] = any_y ? std::min(y_range[0], yc[i]) : yc[i];
        y_range[1] = any_y ? std::max(y_range[1], yc[i]) : yc[i];
        any_y = true;
      }
    }
  }
  if (!any_x) x_range[0] = x_range[1] = 0;
  if (!any_y) y_range[0] = y_range[1] = 0;
}

}  // namespace

void SELECT_PLOT_PARAMS(int32_t m, int32_t n, int32_t x_selectable, float* x, const float* y,
                        FCStr heading, int32_t* records, const FCStr* x_desc, const FCStr* labels,
                        FStr x_title, FStr y_title, int32_t& legend, int32_t& nselected,
                        int32_t* selected, int32_t& x_param, float* x_range, float* y_range,
                        int32_t& ierr) {
  const bool xsel = (x_selectable & 1) != 0;
  int32_t pair[2] = {0, 0};
  nselected = 0;
  // Nothing to plot, or nothing left for the Y axis
  if (n < 1 || (xsel && n < 2)) {
    fio::put(GET_INSTALL_PARAM(kTerminalOutParam),
             n < 1 ? " ** ERROR ** No parameters to plot"
                   : " ** ERROR ** No parameters left for the Y-axis");
    ierr = -1;
    return;
  }
  // The selection: one curve without a dialogue, else the list and the questions
  if (n == 1 && !xsel) {
    nselected = 1;
    selected[0] = 1;
  } else {
    list_parameters(n, xsel, heading, x_desc, labels);
    if (xsel && !ask_x_parameter(n, pair, x_param, ierr)) return;
    if (!ask_y_parameters(n, xsel, x_param, pair, nselected, selected, ierr)) return;
  }
  // X values, plotted points and data ranges
  take_selection(m, xsel, x_param, x, y, records, nselected, selected, x_range, y_range);
  // Axis titles and the legend
  x_title.assign(x_desc[selected[0] - 1].sub(1, 40));
  if (nselected == 1) {
    y_title.assign(labels[selected[0] - 1].sub(1, 40));
    legend = 0;
  } else {
    y_title.fill(' ');
    legend = 1;
  }
}

void CURVE_PLOT_MENU(int32_t m, int32_t n, int32_t* records, float* x, float* y, float* work1,
                     float* work2, FStr title, const FCStr* x_desc, const FCStr* labels,
                     int32_t x_selectable, int32_t screen, int32_t plotter, FCStr plot_file,
                     int32_t plot_unit, FCStr ident1, FCStr ident2, FCStr ident3, FCStr ident4,
                     int32_t& screen_state, int32_t& plot_state, int32_t msg_unit, int32_t& ierr) {
  Plot p;
  p.m = m;
  p.n = n;
  p.rec = records;
  p.x = x;
  p.y = y;
  p.w1 = work1;
  p.w2 = work2;
  p.title = title;
  p.xdesc = x_desc;
  p.labels = labels;
  p.xsel = x_selectable;
  p.screen = screen;
  p.plotter = plotter;
  p.plot_file = plot_file;
  p.plot_unit = plot_unit;
  p.ident[0] = ident1;
  p.ident[1] = ident2;
  p.ident[2] = ident3;
  p.ident[3] = ident4;
  p.screen_state = &screen_state;
  p.plot_state = &plot_state;
  p.msg = msg_unit;
  ierr = 0;
  if (m < 1 || !records || !x || !y || !work1 || !work2) {
    fio::put(msg_unit, " ** ERROR ** No curves to plot");
    ierr = -1;
    return;
  }
  opening(p, ierr);
  if (ierr < 0) return;
  plot_menu(p, ierr);
  // Logarithmic axes leave the caller's values in plain form.
  unlog(p);
  if (ierr > 0) ierr = 0;
}

}  // namespace vork
