/*
 * Reads one plot back from the plot file and draws it again as a page of curves. The control words
 * come first, because they give the array lengths, the text layout and the division into sets.
 * Shared or incremental coordinates are then expanded, so every set owns explicit x and y values
 * addressed by its first index and count. Drawing copies those sets into equal columns, finds the
 * data ranges and passes everything to the curve plot, whose device error decides the result.
 */
#include "programs/zobane/stored_plot.h"

#include <algorithm>
#include <cstring>

#include "core/packing.h"
#include "frame/curve_draw.h"
#include "platform/fio/text.h"
#include "platform/gpgs/gpgs.h"
#include "programs/zobane/series/plot_file.h"

namespace vork {

namespace {

// Four characters per word; leading and trailing blanks are dropped, and an all-blank text gives
// an empty string.
std::string text_of(const int32_t* words, int32_t nwords) {
  std::string t(static_cast<std::size_t>(4 * std::max(nwords, 0)), ' ');
  UNPACK_TEXT_WORDS(FStr(t), words, nwords);
  const std::size_t first = t.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : std::string(FCStr(t).trimmed()).substr(first);
}

// One coordinate of the stored plot: its sets, points and storage (explicit values, or a start
// and an increment per set) and the values read.
struct Coordinate {
  // One set means that all curves share the same values.
  int32_t sets, points, storage;
  const std::vector<float>& v;
  // Point i (from 0) of set j, which starts at point `first` of the explicit values.
  float at(int32_t j, int32_t i, int32_t first) const {
    // Start and increment: with v = {0, 0.5}, point 3 is 0 + 3 * 0.5 = 1.5. A single set of two or
    // more points is taken as explicit values even when storage is 2; the check in `fits` repeats
    // this condition and must change with it.
    if (storage == 2 && !(sets == 1 && points >= 2)) {
      const int32_t s = sets == 1 ? 0 : j;
      return v[2 * s] + static_cast<float>(i) * v[2 * s + 1];
    }
    return v[sets == 1 ? i : first + i];
  }
};

}  // namespace

// The plot is reset first and filled in stages, so after false it may be partly filled and only
// `error` is meaningful.
bool read_stored_plot(int32_t k, StoredPlot& plot, int32_t lpu, std::string& error) {
  plot = StoredPlot{};
  int32_t ierr = 0;
  plot.ipcom.assign(kPlotControlWords, 0);
  PIRIPC(k, plot.ipcom.data(), lpu, ierr);
  if (ierr != 0) {
    error = "plot " + std::to_string(k) + " is not stored in the plot file";
    return false;
  }
  const auto ip = [&](int32_t w) { return plot.ipcom[w - 1]; };
  int32_t words[kPlotDataArrays];
  plot_array_words(plot.ipcom.data(), words);
  // The read below receives bare pointers without sizes, so each array must already have the
  // length given by the control words. The minimum of 1 keeps an element behind every pointer.
  std::vector<float> x(std::max(words[0], 1)), y(std::max(words[1], 1)), z(std::max(words[2], 1));
  std::vector<int32_t> counts(std::max(words[3], 1)), sets(std::max(words[4], 1)),
      dots(std::max(words[5], 1)), numbers(std::max(words[6], 1)), text(kPlotTextWords);
  PIREPL(k, x.data(), y.data(), z.data(), counts.data(), sets.data(), dots.data(), numbers.data(),
         text.data(), lpu, ierr);
  if (ierr != 0) {
    error = "the arrays of plot " + std::to_string(k) + " cannot be read from the plot file";
    return false;
  }
  int32_t idents[kPlotFileMaxPlots * kPlotIdentWords] = {}, count = 0;
  PIRECO(idents, count, lpu, ierr);
  // A failed directory read is not an error: the identification just stays empty.
  if (ierr == 0 && k <= count) plot.ident = text_of(idents + (k - 1) * kPlotIdentWords, 8);
  int32_t start[kPlotTextStrings], length[kPlotTextStrings], align[kPlotTextStrings];
  plot_text_layout(ip(kPlotType), start, length, align);
  // A string that is absent or runs past the text words is kept as an empty entry, so string n
  // stays at index n - 1.
  for (int32_t n = 1; n <= 35; ++n)
    plot.strings.push_back(length[n - 1] > 0 && start[n - 1] + length[n - 1] - 1 <= kPlotTextWords
                               ? text_of(text.data() + start[n - 1] - 1, length[n - 1])
                               : std::string());
  // The sets and their points; every set must lie inside the coordinates read.
  const int32_t n = std::max(ip(kSetCount), 1);
  const int32_t multi = ip(kMultiSetType);
  const Coordinate cx{ip(kXSets), ip(kXPoints), ip(kXStorage), x};
  const Coordinate cy{ip(kYSets), ip(kYPoints), ip(kYStorage), y};
  int64_t at = 0;
  for (int32_t j = 0; j < n; ++j) {
    // Type 2 has a count per set, type 0 gives every set the full Y point count, and any other
    // type divides it evenly: 300 points in 3 sets give 100 each, starting at 0, 100 and 200.
    const int32_t m = multi == 2 ? counts[j] : (multi == 0 ? ip(kYPoints) : ip(kYPoints) / n);
    plot.first.push_back(static_cast<int32_t>(at));
    plot.count.push_back(m);
    at += m;
  }
  // A shared explicit coordinate must cover only the longest set, separate ones the sum of all
  // sets; the start-and-increment form needs two values per set.
  const auto fits = [&](const Coordinate& c) {
    if (c.storage == 2 && !(c.sets == 1 && c.points >= 2))
      return static_cast<int64_t>(c.v.size()) >= 2 * int64_t{c.sets};
    const int64_t need = c.sets == 1 ? *std::max_element(plot.count.begin(), plot.count.end()) : at;
    return static_cast<int64_t>(c.v.size()) >= need;
  };
  if (at < 0 || std::any_of(plot.count.begin(), plot.count.end(), [](int32_t m) { return m < 0; }) ||
      !fits(cx) || !fits(cy)) {
    error = "the sets of plot " + std::to_string(k) + " do not agree with its control data";
    return false;
  }
  // Values are appended in the order of the running starts, so first[j] indexes the expanded x and
  // y alike, even where the source was shared.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < plot.count[j]; ++i) {
      plot.x.push_back(cx.at(j, i, plot.first[j]));
      plot.y.push_back(cy.at(j, i, plot.first[j]));
    }
  return true;
}

bool draw_stored_plot(const StoredPlot& plot, const std::string& output, std::string& error) {
  const int32_t n = static_cast<int32_t>(plot.count.size());
  // At least one set is required here; read_stored_plot always supplies one. Shorter curves leave
  // the tail of their column at zero, and their record carries the real count.
  const int32_t m = std::max(1, *std::max_element(plot.count.begin(), plot.count.end()));
  // The curve plot's columns: M points per curve.
  std::vector<float> x(static_cast<std::size_t>(m) * n, 0.0f), y(x.size(), 0.0f), w1(m), w2(m);
  std::vector<int32_t> records(3 * static_cast<std::size_t>(n)), selected(n);
  float xr[2] = {0, 0}, yr[2] = {0, 0};
  bool any = false;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < plot.count[j]; ++i) {
      const float px = plot.x[plot.first[j] + i], py = plot.y[plot.first[j] + i];
      x[static_cast<std::size_t>(j) * m + i] = px;
      y[static_cast<std::size_t>(j) * m + i] = py;
      // The first point sets both ends of the ranges, so the initial zeros never widen them;
      // without points they stay 0 to 0.
      if (!any) xr[0] = xr[1] = px, yr[0] = yr[1] = py, any = true;
      xr[0] = std::min(xr[0], px), xr[1] = std::max(xr[1], px);
      yr[0] = std::min(yr[0], py), yr[1] = std::max(yr[1], py);
    }
    records[3 * j] = plot.count[j];
    records[3 * j + 1] = 1;
    records[3 * j + 2] = plot.count[j];
    selected[j] = j + 1;
  }
  CurvePlotSettings s;
  s.set_start(gpgs::kPortraitScreen, gpgs::kPlotter);
  std::copy(xr, xr + 2, s.x_data);
  std::copy(yr, yr + 2, s.y_data);
  // A snapshot's sets are the outlines, lines and wave line of one picture: one pen for all.
  const bool snapshot = plot.ipcom[kSnapshotSets - 1] > 0;
  for (int32_t k = 0; k < kCurvePlotStyles; ++k) {
    if (snapshot) s.line_type[k] = 1;
  }
  // The titles are fixed 40-character fields: padded with blanks, cut beyond that, with no
  // terminating null.
  const auto title = [](char* dst, const std::string& t) {
    std::memset(dst, ' ', 40);
    std::memcpy(dst, t.data(), std::min<std::size_t>(t.size(), 40));
  };
  // Strings 29 and 30 of the layout are the axis titles. The conditional yields a temporary whose
  // life the reference extends to the end of the function.
  const std::string& x_text = plot.strings.size() >= 29 ? plot.strings[28] : std::string();
  const std::string& y_text = plot.strings.size() >= 30 ? plot.strings[29] : std::string();
  title(s.x_title, x_text);
  title(s.y_title, y_text);
  // String 1 is the page title, with the identification in its place when it is empty.
  std::string fig_title = !plot.strings.empty() && !plot.strings[0].empty() ? plot.strings[0]
                                                                              : plot.ident;
  fig_title.resize(80, ' ');
  std::vector<std::string> label_text(static_cast<std::size_t>(n), std::string(1, ' '));
  std::vector<FCStr> labels;
  for (const std::string& l : label_text) labels.emplace_back(l);
  CurvePlotData d;
  d.capacity = m;
  d.x = x.data();
  d.y = y.data();
  d.records = records.data();
  d.nselected = n;
  d.selected = selected.data();
  d.work1 = w1.data();
  d.work2 = w2.data();
  d.labels = labels.data();
  d.longest_label = 0;
  d.title = FCStr(fig_title);
  const std::string ident = plot.ident;
  const std::string blank(23, ' ');
  CurvePlotDevices dev;
  dev.device = dev.plotter;
  // Both states start at zero on each call, so nothing carries over from an earlier plot.
  int32_t plot_state = 0, screen_state = 0;
  dev.plot_state = &plot_state;
  dev.screen_state = &screen_state;
  dev.new_page = 1;
  dev.plot_file = FCStr(output);
  dev.plot_unit = 0;
  dev.ident[0] = FCStr(ident);
  dev.ident[1] = FCStr(blank);
  dev.ident[2] = FCStr(blank);
  dev.ident[3] = FCStr(blank);
  DRAW_CURVE_PLOT(d, dev, s);
  // No status is taken from the drawing call; an empty error text from the device is what counts
  // as success.
  error = gpgs::device_error(dev.plotter);
  gpgs::close_device(dev.plotter);
  return error.empty();
}

}  // namespace vork
