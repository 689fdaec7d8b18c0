/*
 * Draws pages of one to three time series panels with the GPGS graphics kit. PLOSER runs a page
 * from start to end: it prepares the device, writes the texts, chooses a y scale for each panel
 * and has PLOCUR draw its axes and curve. For the plotter, PSFILE first gives the page a numbered
 * file name from the counter in ExportPlotState, which carries on from page to page. A screen page
 * stays open after drawing, while on other devices it is closed and checked for errors.
 */
#include "programs/wuxter/series_plots.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fio/put.h"
#include "platform/gpgs/gpgs.h"

namespace vork {

namespace {

// The page in page-window units: portrait, 1 wide and 1.41 high.
constexpr float kPageW = 1.0f;
constexpr float kPageH = 1.41f;
// The largest number of points handed to one polyline call.
constexpr int32_t kPieceLength = 10000;

}  // namespace

// Counter 7 gives plot_007.ps and 1234 gives plot_1234.ps; the number is widened, never cut.
std::string postscript_page_name(int32_t counter) {
  char buf[32];
  const int width = counter < 1000 ? 3 : counter < 10000 ? 4 : 5;
  std::snprintf(buf, sizeof buf, "plot_%0*d.ps", width, counter);
  return buf;
}

// Must run before the device is opened, as PLOSER does, so that the page goes to the new name. The
// counter moves on at once, so a page that fails later still uses up its number.
void PSFILE(ExportPlotState& st, int32_t term) {
  if (st.device != gpgs::kPlotter) return;
  const std::string name = postscript_page_name(st.page_counter);
  fio::put(term, " Plot written to postscript-file " + name);
  gpgs::connect_plot_file(gpgs::kPlotter, FCStr(name));
  ++st.page_counter;
}

// Brings the text to exactly 65 characters, by blanks or by cutting, so the closing mark always
// falls on characters 66 and 67 and the length 67 is right. A negative n counts as 0.
void PLOTXT(FCStr text, int32_t n) {
  std::string t(text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(n, 0))));
  t.resize(65, ' ');
  t += "*.";
  gpgs::text(FCStr(t), 67);
}

int32_t x_tick_step(int32_t p) {
  static constexpr int32_t kSteps[][2] = {{24999, 5000}, {14999, 2000}, {6999, 1000}, {2999, 500},
                                          {1499, 200},   {749, 100},    {299, 50},    {149, 20},
                                          {74, 10},      {29, 5}};
  // The limits must stay in falling order, since the first one exceeded decides. p = 1000 passes
  // 749 but not 1499 and gives 100, about ten ticks; p = 29 exceeds none and gives 2.
  for (const auto& s : kSteps)
    if (p > s[0]) return s[1];
  return 2;
}

// p.values[0] belongs to sample number p.first, so the values and the x positions must be moved
// together.
void PLOCUR(const SeriesPanel& p, int32_t x_unit, float dt, float t0, FCStr x_label,
            float y_low, float y_high, float y_step) {
  const int32_t step = x_tick_step(p.count);
  // Rounds down to a whole step: a panel starting at sample 137 with 200 samples has step 20, and
  // its axis begins at 120.
  const int32_t first_tick = p.first < step ? 0 : p.first / step * step;
  const int32_t last = p.first + p.count - 1;
  const auto x_of = [&](int32_t sample) {
    // Sample numbers start at 1, so sample 1 lies at time t0.
    return x_unit == 1 ? static_cast<float>(sample)
                       : static_cast<float>(sample - 1) * dt + t0;
  };
  if (x_unit == 1) {
    gpgs::linear_axis(static_cast<float>(first_tick), static_cast<float>(std::max(last, first_tick + 1)),
                      static_cast<float>(step), 1);
  } else {
    // Taking at least the sample after the first keeps the range from being empty for a single
    // point.
    const float range[2] = {x_of(p.first), x_of(std::max(last, p.first + 1))};
    gpgs::auto_linear_axis(range, 2, 1);
  }
  gpgs::draw_axis(1, 1);
  gpgs::axis_numbers();
  gpgs::axis_title(x_label, static_cast<int32_t>(x_label.trimmed().size()));
  gpgs::linear_axis(y_low, y_high, y_step, 2);
  gpgs::draw_axis(1, 2);
  gpgs::axis_numbers();
  if (!p.y_label.empty()) gpgs::axis_title(FCStr(p.y_label), static_cast<int32_t>(p.y_label.size()));
  // The curve in pieces, each after the first starting at the last point of the one before.
  std::vector<float> x(static_cast<std::size_t>(std::min(p.count, kPieceLength)));
  // Neighbouring pieces share a point so that the curve has no gap. With 25000 points the pieces
  // start at offsets 0, 9999 and 19998 and hold 10000, 10000 and 5002 points.
  for (int32_t s = 0; p.count > 0;) {
    const int32_t n = std::min(kPieceLength, p.count - s);
    for (int32_t i = 0; i < n; ++i) x[i] = x_of(p.first + s + i);
    gpgs::polyline(x.data(), p.values + s, n, 1);
    if (s + n >= p.count) break;
    s += n - 1;
  }
  // A zero line over the curve's x range, drawn only when zero lies strictly inside the y scale.
  if (y_low < 0.0f && y_high > 0.0f) {
    gpgs::axis_pen(x_of(p.first), 0.0f, 0);
    gpgs::axis_pen(x_of(std::max(last, p.first + 1)), 0.0f, 1);
  }
}

bool PLOSER(ExportPlotState& st, const SeriesPanel* panels, int32_t np, FCStr title1,
            FCStr title2, FCStr ident, FCStr x_label, int32_t x_unit, float dt, float t0,
            int32_t term) {
  // A count outside 1..3 is moved to the nearest bound, so even np = 0 reads one panel and the
  // caller must supply it.
  np = std::clamp(np, 1, 3);
  const float height = np == 1 ? 0.9f : np == 2 ? 0.45f : 0.3f;
  if (st.device != gpgs::kPortraitScreen) {
    PSFILE(st, term);
    gpgs::open_device(st.device);
  } else {
    // The screen is cleared and made current instead of being opened, so it has to be open
    // already.
    gpgs::clear_device(st.device, 0);
    gpgs::make_current(st.device);
  }
  gpgs::device_area(0.0f, 1.0f, 0.0f, 1.41f);
  gpgs::page_window(0.0f, kPageW, 0.0f, kPageH);
  gpgs::begin_picture(1);
  gpgs::text_setting(0);
  gpgs::char_size(0.011f, 0.016f);
  gpgs::pen(0.1f * kPageW, 0.01f * kPageH, 0);
  PLOTXT(ident, static_cast<int32_t>(ident.size()));
  gpgs::pen(0.1f * kPageW, (1.0f - 0.07f) * kPageH, 0);
  PLOTXT(title1, static_cast<int32_t>(title1.size()));
  gpgs::pen(0.1f * kPageW, (1.0f - 0.10f) * kPageH, 0);
  PLOTXT(title2, static_cast<int32_t>(title2.size()));
  // The panels share the page between the titles and the foot text.
  const float top = 0.86f * kPageH, usable = 0.78f * kPageH;
  for (int32_t k = 0; k < np; ++k) {
    const SeriesPanel& p = panels[k];
    // height / 0.9 is the panel's share of the usable page: 1, 1/2 or 1/3. With two panels the
    // boxes run from 0.86 down to 0.53 and from 0.47 down to 0.14 of the page height; the 0.06
    // between them leaves room for the x-axis texts.
    const float box_top = top - static_cast<float>(k) * height / 0.9f * usable;
    const float box_bottom = box_top - height / 0.9f * usable + 0.06f * kPageH;
    gpgs::axis_extent(0.15f * kPageW, 0.92f * kPageW, 1);
    gpgs::axis_extent(box_bottom, box_top, 2);
    float lo = p.min, hi = p.max;
    // The stored extremes are used when they span a range, otherwise they are found from the
    // values. A constant series still gives none, so a value of 3 is shown on a scale from 2.5 to
    // 3.5.
    if (hi - lo <= 0.0f) gpgs::min_max(p.values, p.count, 1, lo, hi);
    if (hi - lo <= 0.0f) hi += 0.5f, lo -= 0.5f;
    float first = 0, upper = 0, step = 0;
    gpgs::scale_select(lo, hi, 5, first, upper, step);
    // Drops a first tick interval that lies wholly below the data.
    if (first + step < lo) first += step;
    // Leaves a little room above the highest value: with first = 0 and hi = 10 the axis ends at
    // 10.25 in the first panel and at about 10.29 in the others.
    const float top_end = k == 0 ? hi + (hi - first) * 0.025f : hi + (hi - first) / 35.0f;
    PLOCUR(p, x_unit, dt, t0, x_label, first, top_end, step);
  }
  gpgs::end_picture();
  if (st.device == gpgs::kPortraitScreen) return true;
  // A page that did not reach its file whole (a full disk, a file-size limit) is no page: it
  // never took the name (the kit writes a page under its temporary name), the file of that name
  // stays as it was, and the system's reason is shown.
  const std::string file = gpgs::device_file(st.device);
  const std::string error = gpgs::device_error(st.device);
  gpgs::close_device(st.device);
  if (error.empty()) return true;
  fio::put(term, " *** ERROR *** The plot page " + file + " could not be written (" + error +
                     "); the file of that name is left as it was");
  return false;
}

}  // namespace vork
