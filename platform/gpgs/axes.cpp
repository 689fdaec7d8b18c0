// Axes of the graphics kit: extents, scales, ticks, numbers, titles and grids.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gpgs/kit_state.h"

namespace vork::gpgs {
namespace detail {

namespace {
constexpr int kMaxTicks = 200;

// Number of whole major intervals of an axis (at least 1, at most kMaxTicks).
int interval_count(const Axis& a) {
  const double n = (a.hi - a.lo) / a.step;
  if (!std::isfinite(n)) return 1;
  return static_cast<int>(std::clamp(std::floor(std::fabs(n) + 1e-6), 1.0, double(kMaxTicks)));
}
}  // namespace

float axis_to_page(int a, double v) {
  const Axis& ax = st().axis[a];
  const double span = ax.hi - ax.lo;
  if (span == 0 || !std::isfinite(span)) return ax.from;
  return to_float(ax.from + (v - ax.lo) / span * (ax.to - ax.from));
}

double page_to_axis_value(int a, float p) {
  const Axis& ax = st().axis[a];
  const double ext = ax.to - ax.from;
  if (ext == 0) return ax.lo;
  return ax.lo + (p - ax.from) / ext * (ax.hi - ax.lo);
}

void figure_box(float box[4]) {
  const State& s = st();
  box[0] = std::min(s.axis[0].from, s.axis[0].to);
  box[1] = std::max(s.axis[0].from, s.axis[0].to);
  box[2] = std::min(s.axis[1].from, s.axis[1].to);
  box[3] = std::max(s.axis[1].from, s.axis[1].to);
}

// Liang-Barsky clipping of one segment to the figure box.
void add_clipped_segment(float x0, float y0, float x1, float y1, int32_t line_type, float width) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  float b[4];
  figure_box(b);
  const double ex = 1e-5 * std::max(1.0f, b[1] - b[0]), ey = 1e-5 * std::max(1.0f, b[3] - b[2]);
  const double xmin = b[0] - ex, xmax = b[1] + ex, ymin = b[2] - ey, ymax = b[3] + ey;
  double t0 = 0, t1 = 1;
  const double dx = double(x1) - x0, dy = double(y1) - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return;
    } else {
      const double r = q[i] / p[i];
      if (p[i] < 0) {
        if (r > t1) return;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return;
        t1 = std::min(t1, r);
      }
    }
  }
  if (t0 == 0 && t1 == 1) {
    add_segment(x0, y0, x1, y1, line_type, width);
    return;
  }
  add_segment(to_float(x0 + t0 * dx), to_float(y0 + t0 * dy), to_float(x0 + t1 * dx),
              to_float(y0 + t1 * dy), line_type, width);
}

}  // namespace detail

using namespace detail;

namespace {

// The number text of an axis value: decimals enough for the step, exponent form for very large
// or very small values.
std::string number_text(double v, double step) {
  char buf[40];
  if (std::fabs(v) < std::fabs(step) * 1e-6) v = 0;
  const double mag = std::max(std::fabs(v), std::fabs(step));
  if (mag >= 1e6 || (std::fabs(step) < 1e-4 && mag < 1e-3)) {
    std::snprintf(buf, sizeof buf, "%.3G", v);
    return buf;
  }
  int d = 0;
  while (d < 6) {
    const double sc = std::fabs(step) * std::pow(10.0, d);
    if (std::fabs(sc - std::round(sc)) < 1e-3 * std::max(1.0, sc)) break;
    ++d;
  }
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos) s = d == 0 ? "0" : s.substr(s[0] == '-');
  return s;
}

std::string decade_text(int k) {
  char buf[24];
  if (k >= -3 && k <= 3) {
    std::snprintf(buf, sizeof buf, "%.*f", k < 0 ? -k : 0, std::pow(10.0, k));
  } else {
    std::snprintf(buf, sizeof buf, "1E%d", k);
  }
  return buf;
}

void set_axis(int a, double lo, double hi, double step, bool log) {
  Axis& ax = st().axis[a];
  ax.lo = lo;
  ax.hi = hi;
  ax.step = step;
  ax.log = log;
}

// Ticks of the axis just drawn at the axis values `v`, of length `len`.
void tick_at(double v, float len) {
  State& s = st();
  const int a = s.last_axis - 1;
  if (a < 0) return;
  const float p = axis_to_page(a, v);
  const float d = len * static_cast<float>(s.last_dir);
  if (a == 0)
    add_segment(p, s.last_pos, p, s.last_pos + d, 1, 0.02f);
  else
    add_segment(s.last_pos, p, s.last_pos + d, p, 1, 0.02f);
}

// Axis values of the major ticks: every step of a linear axis; the whole decades of a
// logarithmic one, with its two ends when fewer than two decades lie inside.
std::vector<double> major_values(const Axis& ax) {
  std::vector<double> v;
  if (!ax.log) {
    const int n = interval_count(ax);
    for (int k = 0; k <= n; ++k) v.push_back(ax.lo + k * ax.step);
    return v;
  }
  const double lo = std::min(ax.lo, ax.hi), hi = std::max(ax.lo, ax.hi);
  for (double d = std::ceil(lo - 1e-6); d <= hi + 1e-6 && v.size() <= kMaxTicks; d += 1.0) v.push_back(d);
  if (v.size() < 2) {
    if (v.empty() || std::fabs(v.front() - lo) > 1e-6) v.insert(v.begin(), lo);
    if (std::fabs(v.back() - hi) > 1e-6) v.push_back(hi);
  }
  return v;
}

bool is_decade(double v) { return std::fabs(v - std::round(v)) < 1e-6; }

int axis_index(int32_t axis) { return (axis == 2 || axis == -2) ? 1 : 0; }

}  // namespace

void axis_extent(float from, float to, int32_t axis) {
  record("axis_extent", {from, to, double(axis)});
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  Axis& ax = st().axis[axis_index(axis)];
  ax.from = from;
  ax.to = to;
}

void min_max(const float* values, int32_t n, int32_t stride, float& lowest, float& highest) {
  float lo = 0, hi = 0;
  bool any = false;
  if (values && n > 0) {
    const int32_t step = std::max<int32_t>(1, stride);
    for (int32_t i = 0; i < n; ++i) {
      const float v = values[static_cast<std::size_t>(i) * step];
      if (!std::isfinite(v)) continue;
      if (!any) {
        lo = hi = v;
        any = true;
      } else {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
  }
  lowest = lo;
  highest = hi;
  record("min_max", {double(n), double(stride), lo, hi});
}

void scale_select(float lowest, float highest, int32_t intervals, float& adjusted_lowest,
                  float& adjusted_highest, float& step) {
  double lo = lowest, hi = highest;
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = 0;
    hi = 1;
  }
  if (lo > hi) std::swap(lo, hi);
  const int n = (intervals >= 1 && intervals <= 20) ? intervals : 5;
  const double mag = std::max(std::fabs(lo), std::fabs(hi));
  // A range too narrow for single-precision numbers on the axis is widened around it.
  if (hi - lo <= mag * 1e-5 || hi - lo < 1e-30) {
    const double d = mag > 1e-30 ? mag * 0.1 : 1.0;
    lo -= d;
    hi += d;
  }
  const double raw = (hi - lo) / n;
  const double e = std::floor(std::log10(raw));
  const double p10 = std::pow(10.0, e);
  const double f = raw / p10;
  const double nice = f <= 1.0 + 1e-9 ? 1 : f <= 2 + 1e-9 ? 2 : f <= 2.5 + 1e-9 ? 2.5 : f <= 5 + 1e-9 ? 5 : 10;
  const double st_ = nice * p10;
  // A tolerance of single-precision rounding keeps 2.2f from opening a further interval.
  double alo = std::floor(lo / st_ + 1e-5) * st_;
  double ahi = std::ceil(hi / st_ - 1e-5) * st_;
  if (ahi <= alo) ahi = alo + st_;
  constexpr double kBig = 3.0e38;
  adjusted_lowest = static_cast<float>(std::clamp(alo, -kBig, kBig));
  adjusted_highest = static_cast<float>(std::clamp(ahi, -kBig, kBig));
  step = to_float(st_);
  record("scale_select", {lowest, highest, double(intervals), adjusted_lowest, adjusted_highest, step});
}

void auto_linear_axis(const float* range, int32_t n, int32_t axis) {
  const float r0 = (range && n >= 1) ? range[0] : 0.0f;
  const float r1 = (range && n >= 1) ? range[n - 1] : 1.0f;
  record("auto_linear_axis", {r0, r1, double(n), double(axis)});
  const bool rec = st().recording;
  st().recording = false;
  float lo, hi, step;
  scale_select(r0, r1, 5, lo, hi, step);
  // The axis ends at the data's ends rounded to a tick: a scale whose ends pass the data by more
  // than a tenth of its span takes finer intervals (up to ten) where those end closer.
  const auto waste = [&](float a, float b) {
    const double data_lo = std::min(r0, r1), data_hi = std::max(r0, r1);
    return std::isfinite(data_lo) && std::isfinite(data_hi)
               ? ((data_lo - a) + (b - data_hi)) / std::max(1e-30, double(b) - a)
               : 0.0;
  };
  for (int32_t n = 6; n <= 10 && waste(lo, hi) > 0.1; ++n) {
    float l2, h2, s2;
    scale_select(r0, r1, n, l2, h2, s2);
    if (waste(l2, h2) < waste(lo, hi)) lo = l2, hi = h2, step = s2;
  }
  st().recording = rec;
  set_axis(axis_index(axis), lo, hi, step, false);
}

void auto_log_axis(const float* range, int32_t n, int32_t axis) {
  float r0 = (range && n >= 1) ? range[0] : 0.0f;
  float r1 = (range && n >= 1) ? range[n - 1] : 1.0f;
  record("auto_log_axis", {r0, r1, double(n), double(axis)});
  if (!std::isfinite(r0) || !std::isfinite(r1)) r0 = 0, r1 = 1;
  if (r0 > r1) std::swap(r0, r1);
  // The values are decades (base-10 logarithms); no float has more than about 45 of them. The
  // axis takes the range of the scale selection, as a linear one does, so that a caller's own
  // box edges and grid from that selection fit; its major ticks stand at the whole decades.
  float lo, hi, step;
  const bool rec = st().recording;
  st().recording = false;
  scale_select(std::clamp(r0, -60.0f, 60.0f), std::clamp(r1, -60.0f, 60.0f), 5, lo, hi, step);
  st().recording = rec;
  set_axis(axis_index(axis), lo, hi, 1.0, true);
}

void linear_axis(float lowest, float highest, float step, int32_t axis) {
  record("linear_axis", {lowest, highest, step, double(axis)});
  double lo = lowest, hi = highest, s = step;
  const bool bad_range = !std::isfinite(lo) || !std::isfinite(hi) || lo == hi;
  const double count = (hi - lo) / s;
  if (bad_range || !std::isfinite(s) || s <= 0 || !std::isfinite(count) || std::fabs(count) > kMaxTicks ||
      std::fabs(count) < 0.5) {
    float alo, ahi, as;
    const bool rec = st().recording;
    st().recording = false;
    scale_select(lowest, highest, 5, alo, ahi, as);
    st().recording = rec;
    if (bad_range) {
      lo = alo;
      hi = ahi;
    }
    s = as;
  }
  if (hi < lo) s = -std::fabs(s);
  set_axis(axis_index(axis), lo, hi, s, false);
}

void axis_pen(float x, float y, int32_t code) {
  record("axis_pen", {x, y, double(code)});
  State& s = st();
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (code > 0) {
    add_clipped_segment(axis_to_page(0, s.apen_x), axis_to_page(1, s.apen_y), axis_to_page(0, x),
                        axis_to_page(1, y), code, 0.02f);
  }
  s.apen_x = x;
  s.apen_y = y;
}

void draw_axis(int32_t annotated, int32_t code) {
  record("draw_axis", {double(annotated), double(code)});
  State& s = st();
  const int a = axis_index(code);
  float box[4];
  figure_box(box);
  float pos;
  if (a == 0) {
    pos = annotated ? box[2] : axis_to_page(1, s.apen_y);
    s.last_dir = (pos > 0.5f * (box[2] + box[3])) ? -1 : 1;
  } else {
    pos = annotated ? box[0] : axis_to_page(0, s.apen_x);
    s.last_dir = code < 0 ? -1 : 1;
  }
  if (!std::isfinite(pos)) pos = a == 0 ? box[2] : box[0];
  s.last_axis = a + 1;
  s.last_pos = pos;
  s.last_number_extent = 0;
  const Axis& ax = s.axis[a];
  if (a == 0)
    add_segment(ax.from, pos, ax.to, pos, 1, 0.02f);
  else
    add_segment(pos, ax.from, pos, ax.to, 1, 0.02f);
  for (double v : major_values(ax)) tick_at(v, tick_length());
}

void minor_ticks(int32_t partition) {
  record("minor_ticks", {double(partition)});
  State& s = st();
  if (s.last_axis == 0 || partition < 2) return;
  partition = std::min<int32_t>(partition, 100);
  const Axis& ax = s.axis[s.last_axis - 1];
  const std::vector<double> major = major_values(ax);
  for (std::size_t k = 0; k + 1 < major.size(); ++k)
    for (int j = 1; j < partition; ++j)
      tick_at(major[k] + (major[k + 1] - major[k]) * j / partition, 0.5f * tick_length());
}

void log_subdivision(int32_t n) {
  record("log_subdivision", {double(n)});
  State& s = st();
  if (s.last_axis == 0) return;
  const Axis& ax = s.axis[s.last_axis - 1];
  if (!ax.log) return;
  const int top = std::clamp<int32_t>(n, 1, 9);
  const double lo = std::min(ax.lo, ax.hi), hi = std::max(ax.lo, ax.hi);
  for (double d = std::floor(lo); d < hi; d += 1.0)
    for (int m = 2; m <= top; ++m) {
      const double v = d + std::log10(double(m));
      if (v > lo && v < hi) tick_at(v, 0.5f * tick_length());
    }
}

void axis_numbers() {
  record("axis_numbers", {});
  State& s = st();
  if (s.last_axis == 0) return;
  const int a = s.last_axis - 1;
  const Axis& ax = s.axis[a];
  float w = s.char_w;
  const float h = s.char_h;
  float extent = 0;
  const std::vector<double> values = major_values(ax);
  std::vector<std::string> texts;
  for (double v : values) {
    std::string t;
    if (!ax.log) {
      t = number_text(v, ax.step);
    } else if (is_decade(v)) {
      t = decade_text(static_cast<int>(std::lround(v)));
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "%.3G", std::pow(10.0, v));
      t = buf;
    }
    texts.push_back(t);
  }
  // Labels that would run into each other are thinned (the ticks stay): every k-th is written,
  // k the smallest stride whose labels, at their drawn length, keep half a character's width
  // apart along the axis (half a character's height, upright numbers up a Y axis). The stride
  // counts from the label of zero when the axis has one, so that zero stays labelled.
  const bool upright_y = a == 1 && std::fabs(std::remainder(s.direction + 90.0, 360.0)) < 1.0;
  std::vector<float> lengths;
  float widest = 0;
  for (const std::string& t : texts) {
    lengths.push_back(drawn_length(t));
    widest = std::max(widest, lengths.back());
  }
  const float along = a == 0 || !upright_y ? widest : h;
  const float gap = a == 0 || !upright_y ? 0.5f * w : 0.5f * h;
  const float spacing = values.size() >= 2
                            ? std::fabs(axis_to_page(a, values[1]) - axis_to_page(a, values[0]))
                            : along + gap;
  std::size_t stride = 1;
  while (stride < values.size() && static_cast<float>(stride) * spacing < along + gap) ++stride;
  std::size_t anchor = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!ax.log && std::fabs(values[i]) < 1e-6 * std::fabs(ax.step)) anchor = i;
  // Upright numbers left of a Y axis stay on the page with room for the axis title beside
  // them: numbers whose widest (and the half width before the axis) would pass that room are
  // drawn narrower, in proportion, to fit it.
  const float saved_w = s.char_w;
  float narrow = 1.0f;
  if (upright_y && s.last_dir > 0 && widest > 0) {
    const float room = s.last_pos - s.window[0] - 1.3f * h;
    if (room > 0 && widest + 0.5f * w > room) narrow = room / (widest + 0.5f * w);
  }
  const float lo_end = std::min(ax.from, ax.to), hi_end = std::max(ax.from, ax.to);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if ((i + values.size() * stride - anchor) % stride != 0) continue;
    const double v = values[i];
    const std::string& t = texts[i];
    const float len = lengths[i] * narrow;
    // A narrowed number gets the character width that makes its box its narrowed length.
    s.char_w = narrow < 1.0f && !t.empty() ? len / static_cast<float>(t.size()) : saved_w;
    const float p = axis_to_page(a, v);
    if (a == 0) {
      // Below the axis (above it for an axis whose ticks point down from the top edge).
      const float y = s.last_dir > 0 ? s.last_pos - 1.6f * h : s.last_pos + 0.6f * h;
      add_text(p - 0.5f * len, y, s.direction, t);
      extent = 1.6f * h;
    } else {
      // Y numbers run along the axis turned a quarter, plus the caller's direction: with the
      // direction -90 they stand upright, right-aligned left of the axis.
      const double ang = std::remainder(s.direction + 90.0, 360.0);
      const float side = static_cast<float>(-s.last_dir);  // -1: left of the axis
      const float ww = narrow * saved_w;
      if (std::fabs(ang) < 1.0) {
        const float x = side < 0 ? s.last_pos - 0.5f * ww - len : s.last_pos + 0.5f * ww;
        add_text(x, p - 0.5f * h, static_cast<float>(ang), t);
        extent = std::max(extent, 0.5f * ww + len);
      } else {
        // Turned numbers are centred on their tick but kept within the axis's own stretch, so
        // that the first and the last never reach the other axis or its numbers; one that
        // would be moved into its neighbour is left out (its tick stays).
        const float centred = p - 0.5f * len;
        float y0 = centred;
        if (hi_end - lo_end >= len) y0 = std::clamp(y0, lo_end, hi_end - len);
        if (y0 != centred && static_cast<float>(stride) * spacing - len - std::fabs(y0 - centred) < gap)
          continue;
        const float x = side < 0 ? s.last_pos - 0.5f * w : s.last_pos + 0.5f * w + h;
        add_text(x, y0, static_cast<float>(ang), t);
        extent = std::max(extent, 0.5f * w + h);
      }
    }
  }
  s.char_w = saved_w;
  s.last_number_extent = extent;
}

void axis_title(FCStr title, int32_t n) {
  n = std::clamp<int32_t>(n, 0, title.len());
  record("axis_title", {double(n)}, std::string(title.data(), n));
  State& s = st();
  if (s.last_axis == 0) return;
  std::string t(title.data(), n);
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
  const auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) return;
  t = t.substr(first, t.find_last_not_of(' ') - first + 1);
  const int a = s.last_axis - 1;
  const Axis& ax = s.axis[a];
  const float len = drawn_length(t);
  const float mid = 0.5f * (ax.from + ax.to);
  const float room = std::max(s.last_number_extent, 0.0f);
  if (a == 0) {
    const float y = s.last_dir > 0 ? s.last_pos - room - 1.6f * s.char_h
                                   : s.last_pos + room + 1.6f * s.char_h;
    add_text(mid - 0.5f * len, y, s.direction, t);
  } else {
    float x = s.last_dir > 0 ? s.last_pos - room - 0.6f * s.char_h
                             : s.last_pos + room + 1.6f * s.char_h;
    // The title's glyphs stand left of its baseline: it stays on the page.
    x = std::max(x, s.window[0] + 0.7f * s.char_h);
    add_text(x, mid - 0.5f * len, s.direction + 90.0f, t);
  }
}

void grid(int32_t subdivision, int32_t line_type) {
  record("grid", {double(subdivision), double(line_type)});
  State& s = st();
  if (s.last_axis == 0) return;
  const int a = s.last_axis - 1;
  const Axis& ax = s.axis[a];
  const Axis& other = s.axis[1 - a];
  const int sub = std::clamp<int32_t>(subdivision, 1, 50);
  const int lt = std::clamp<int32_t>(line_type, 1, 15);
  auto line_at = [&](float p) {
    if (a == 0)
      add_segment(p, other.from, p, other.to, lt, 0.01f);
    else
      add_segment(other.from, p, other.to, p, lt, 0.01f);
  };
  // Interior lines, then the far edge of the box, which the grid closes.
  const std::vector<double> major = major_values(ax);
  for (std::size_t k = 0; k + 1 < major.size(); ++k)
    for (int j = (k == 0 && std::fabs(major[0] - ax.lo) < 1e-9 * std::max(1.0, std::fabs(ax.lo))) ? 1 : 0;
         j < sub; ++j) {
      const double v = major[k] + (major[k + 1] - major[k]) * j / sub;
      if (std::fabs(axis_to_page(a, v) - ax.from) > 1e-4f && std::fabs(axis_to_page(a, v) - ax.to) > 1e-4f)
        line_at(axis_to_page(a, v));
    }
  line_at(ax.to);
}

void page_to_axis(float xpage, float ypage, float& xaxis, float& yaxis) {
  xaxis = to_float(page_to_axis_value(0, xpage));
  yaxis = to_float(page_to_axis_value(1, ypage));
  record("page_to_axis", {xpage, ypage, xaxis, yaxis});
}

}  // namespace vork::gpgs
