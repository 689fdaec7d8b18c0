// Renderers of the graphics kit: PostScript, PNG and SVG through cairo.
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gpgs/display_list.h"

namespace vork::gpgs {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPointsPerCm = 72.0 / 2.54;

// Page units are centimetres when the page is at least 5 units across; a smaller window (a
// normalised 0..1 page) is drawn on an A4-sized surface.
double cm_per_unit(const float s[4]) {
  const double ext = std::max(std::fabs(s[1] - s[0]), std::fabs(s[3] - s[2]));
  if (!(ext > 0) || !std::isfinite(ext)) return 1.0;
  return ext >= 5.0 ? 1.0 : 29.7 / ext;
}

void set_colour(cairo_t* cr, int32_t c) {
  const uint32_t rgb = palette(c);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

// Dash pattern of a line type in page units of 1 cm.
void set_dash(cairo_t* cr, int32_t lt, double scale) {
  static const double kPatterns[16][4] = {
      {0, 0, 0, 0},         // 0 unused
      {0, 0, 0, 0},         // 1 solid
      {0.6, 0.2, 0, 0},     // 2 long dash
      {0.04, 0.12, 0, 0},   // 3 dotted
      {0.3, 0.15, 0, 0},    // 4 dashed
      {0.4, 0.12, 0.04, 0.12},  // 5 dash-dot
      {0.4, 0.1, 0.1, 0.1},     // 6
      {0.8, 0.15, 0, 0},        // 7
      {0.15, 0.1, 0, 0},        // 8
      {0.5, 0.1, 0.04, 0.1},    // 9
      {0.2, 0.3, 0, 0},         // 10
      {1.0, 0.2, 0.2, 0.2},     // 11
      {0.04, 0.3, 0, 0},        // 12
      {0.6, 0.1, 0.3, 0.1},     // 13
      {0.3, 0.05, 0, 0},        // 14
      {0.1, 0.05, 0.4, 0.05},   // 15
  };
  if (lt <= 1 || lt > 15) {
    cairo_set_dash(cr, nullptr, 0, 0);
    return;
  }
  double d[4];
  int n = kPatterns[lt][2] > 0 ? 4 : 2;
  for (int i = 0; i < n; ++i) d[i] = kPatterns[lt][i] * scale;
  cairo_set_dash(cr, d, n, 0);
}

const char* font_family(int32_t) { return "DejaVu Sans Mono"; }

// cairo and fontconfig keep font caches for the life of the process; they are released at its
// end, so that a leak checker sees a clean exit.
void release_font_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}
void release_font_caches_at_exit() {
  static const bool registered = std::atexit(release_font_caches) == 0;
  (void)registered;
}

// Clips the segment (x0, y0)-(x1, y1) to the box [lo, hi] in both directions (Liang-Barsky);
// false when no part of it lies inside.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, double lo_x, double lo_y,
                  double hi_x, double hi_y) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 += t0 * dx;
  y0 += t0 * dy;
  return true;
}

// A dashed line is cut into dashes along its whole length, seen or not, so that a point far
// off the page (a damaged plot file, a curve value of 1E30) would take the renderer minutes.
// Its segments are clipped to a box a hundred pages wide around the page first: what lies
// beyond is never seen, and a line within it keeps its dash pattern exactly.
void dashed_path(cairo_t* cr, const std::vector<double>& xy, double width, double height) {
  const double m = 100.0 * std::max(width, height);
  bool pen_down = false;
  for (std::size_t i = 0; i + 3 < xy.size(); i += 2) {
    double x0 = xy[i], y0 = xy[i + 1], x1 = xy[i + 2], y1 = xy[i + 3];
    const bool inside_from = x0 >= -m && x0 <= width + m && y0 >= -m && y0 <= height + m;
    if (!clip_segment(x0, y0, x1, y1, -m, -m, width + m, height + m)) {
      pen_down = false;
      continue;
    }
    if (!pen_down || !inside_from) cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    pen_down = x1 == xy[i + 2] && y1 == xy[i + 3];
  }
}

// Draws a page on a cairo context whose user space is the device's (pixels or points);
// `k` device units per page unit; the page surface `s`; lines at least `min_line` device units
// wide (a raster needs more than a pixel to show a thin line in full colour).
void draw_page(cairo_t* cr, const Page& page, const float s[4], double k, double width, double height,
               double min_line) {
  release_font_caches_at_exit();
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  const double sx = s[1] >= s[0] ? k : -k, sy = s[3] >= s[2] ? k : -k;
  auto X = [&](double x) { return (x - s[0]) * sx; };
  auto Y = [&](double y) { return height - (y - s[2]) * sy; };
  const double cm = k / cm_per_unit(s);  // device units per centimetre of paper
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  std::vector<double> device_xy;
  for (const Picture& pic : page.pictures) {
    for (const Element& e : pic.elements) {
      if (e.kind == Element::kLine) {
        const Polyline& l = e.line;
        if (l.xy.size() < 2) continue;
        set_colour(cr, l.colour);
        cairo_set_line_width(cr, std::max(l.width * cm, min_line * std::min(1.0f, l.width / 0.02f)));
        set_dash(cr, l.filled ? 1 : l.line_type, cm);
        cairo_new_path(cr);
        if (!l.filled && l.line_type != 1 && l.xy.size() > 2) {
          device_xy.clear();
          for (std::size_t i = 0; i + 1 < l.xy.size(); i += 2) {
            device_xy.push_back(X(l.xy[i]));
            device_xy.push_back(Y(l.xy[i + 1]));
          }
          dashed_path(cr, device_xy, width, height);
          cairo_stroke(cr);
          continue;
        }
        cairo_move_to(cr, X(l.xy[0]), Y(l.xy[1]));
        for (std::size_t i = 2; i + 1 < l.xy.size(); i += 2) cairo_line_to(cr, X(l.xy[i]), Y(l.xy[i + 1]));
        if (l.xy.size() == 2) cairo_line_to(cr, X(l.xy[0]), Y(l.xy[1]));
        if (l.filled) {
          cairo_close_path(cr);
          cairo_fill_preserve(cr);
        }
        cairo_stroke(cr);
      } else {
        const Text& t = e.text;
        if (t.s.empty()) continue;
        set_colour(cr, t.colour);
        cairo_save(cr);
        cairo_select_font_face(cr, font_family(t.font),
                               t.font == 3 ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               t.font == 4 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_translate(cr, X(t.x), Y(t.y));
        cairo_rotate(cr, -t.angle * kPi / 180.0);
        // The text keeps to the box its layout gave it, its characters times the character width
        // along the baseline and the capital height (0.73 of the font size) across: glyphs of
        // their own shape at the font's own advance (0.602 of the size), the line centred in the
        // box; where the width is narrower than that advance, glyphs narrowed to one width each.
        const double fy = t.height * k / 0.73;
        const double pitch = t.width * k;
        const double fx = std::min(fy, pitch / 0.602);
        const double advance = 0.602 * fx;
        cairo_matrix_t m;
        cairo_matrix_init(&m, fx, 0, -t.slant * fy, fy, 0, 0);
        cairo_set_font_matrix(cr, &m);
        const double n = static_cast<double>(t.s.size());
        const double start = 0.5 * n * (pitch - advance);
        char one[2] = {0, 0};
        for (std::size_t i = 0; i < t.s.size(); ++i) {
          if (t.s[i] == ' ') continue;
          one[0] = t.s[i];
          cairo_move_to(cr, start + static_cast<double>(i) * advance, 0);
          cairo_show_text(cr, one);
        }
        cairo_restore(cr);
      }
    }
  }
  cairo_restore(cr);
}

bool check(cairo_status_t st, std::string& error, const std::string& path) {
  if (st == CAIRO_STATUS_SUCCESS) return true;
  error = "cannot write " + path + ": " + cairo_status_to_string(st);
  return false;
}

// Size of a page's surface in device units for `k` units per page unit.
void surface_size(const float s[4], double k, double& w, double& h) {
  w = std::max(1.0, std::fabs(s[1] - s[0]) * k);
  h = std::max(1.0, std::fabs(s[3] - s[2]) * k);
}

double png_scale(const float s[4], double pixels_per_unit) {
  double k = pixels_per_unit * cm_per_unit(s);
  // At most 8000 pixels along either side.
  const double ext = std::max(std::fabs(s[1] - s[0]), std::fabs(s[3] - s[2]));
  if (ext * k > 8000) k = 8000 / ext;
  return k;
}

}  // namespace

uint32_t palette(int32_t c) {
  static const uint32_t kPalette[16] = {
      0xFFFFFF, 0x000000, 0xE00000, 0x00A000, 0x0000E0, 0x00B0B0, 0xC000C0, 0xC0A000,
      0xFF8000, 0x80FF00, 0x0080FF, 0x8000FF, 0x808080, 0x804000, 0x008080, 0xFF0080};
  return kPalette[std::clamp<int32_t>(c, 0, 15)];
}

void page_surface(const Page& page, float s[4]) {
  s[0] = 0, s[1] = 1, s[2] = 0, s[3] = 1;
  if (page.pictures.empty()) return;
  const Picture& p = page.pictures.front();
  std::copy(p.window, p.window + 4, s);
  if (p.landscape) {
    const float cx = 0.5f * (s[0] + s[1]), cy = 0.5f * (s[2] + s[3]);
    const float hw = 0.5f * (s[3] - s[2]), hh = 0.5f * (s[1] - s[0]);
    s[0] = cx - hw, s[1] = cx + hw, s[2] = cy - hh, s[3] = cy + hh;
  }
}

Format format_of(const std::string& path) {
  std::string ext;
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".ps" || ext == ".eps") return Format::kPostScript;
  if (ext == ".png") return Format::kPng;
  if (ext == ".svg") return Format::kSvg;
  return Format::kMeta;
}

void render_pixels(const Page& page, double pixels_per_unit, int& width, int& height,
                   std::vector<uint32_t>& pixels) {
  float s[4];
  page_surface(page, s);
  const double k = png_scale(s, pixels_per_unit);
  double w, h;
  surface_size(s, k, w, h);
  width = static_cast<int>(std::lround(w));
  height = static_cast<int>(std::lround(h));
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surf);
  draw_page(cr, page, s, k, width, height, 1.6);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  pixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFF);
  if (cairo_surface_status(surf) == CAIRO_STATUS_SUCCESS) {
    const unsigned char* data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    for (int r = 0; r < height; ++r) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(r) * stride);
      for (int c = 0; c < width; ++c) pixels[static_cast<std::size_t>(r) * width + c] = row[c] & 0xFFFFFF;
    }
  }
  cairo_surface_destroy(surf);
}

bool render_page(const Page& page, const std::string& path, Format format, std::string& error) {
  if (format == Format::kPostScript) return render_pages({page}, path, format, error);
  float s[4];
  page_surface(page, s);
  if (format == Format::kPng) {
    const double k = png_scale(s, kPngPixelsPerUnit);
    double w, h;
    surface_size(s, k, w, h);
    cairo_surface_t* surf =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    cairo_t* cr = cairo_create(surf);
    draw_page(cr, page, s, k, std::lround(w), std::lround(h), 1.6);
    cairo_destroy(cr);
    const bool ok = check(cairo_surface_write_to_png(surf, path.c_str()), error, path);
    cairo_surface_destroy(surf);
    return ok;
  }
  if (format == Format::kSvg) {
    const double k = kPointsPerCm * cm_per_unit(s);
    double w, h;
    surface_size(s, k, w, h);
    cairo_surface_t* surf = cairo_svg_surface_create(path.c_str(), w, h);
    cairo_t* cr = cairo_create(surf);
    draw_page(cr, page, s, k, w, h, 0.4);
    cairo_destroy(cr);
    cairo_surface_finish(surf);
    const bool ok = check(cairo_surface_status(surf), error, path);
    cairo_surface_destroy(surf);
    return ok;
  }
  if (format == Format::kMeta) {
    bool first = true;
    for (const Picture& p : page.pictures) {
      if (!append_picture(path, p, first)) {
        error = "cannot write " + path;
        return false;
      }
      first = false;
    }
    return true;
  }
  return true;
}

bool render_pages(const std::vector<Page>& pages, const std::string& path, Format format,
                  std::string& error) {
  if (format != Format::kPostScript) {
    if (pages.empty()) return render_page(Page{}, path, format, error);
    if (format == Format::kMeta) {
      for (const Page& p : pages)
        if (!render_page(p, path, format, error)) return false;
      return true;
    }
    return render_page(pages.back(), path, format, error);
  }
  float s[4];
  page_surface(pages.empty() ? Page{} : pages.front(), s);
  double w, h;
  surface_size(s, kPointsPerCm * cm_per_unit(s), w, h);
  cairo_surface_t* surf = cairo_ps_surface_create(path.c_str(), w, h);
  cairo_t* cr = cairo_create(surf);
  for (const Page& p : pages) {
    page_surface(p, s);
    const double k = kPointsPerCm * cm_per_unit(s);
    surface_size(s, k, w, h);
    cairo_ps_surface_set_size(surf, w, h);
    draw_page(cr, p, s, k, w, h, 0.4);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surf);
  const bool ok = check(cairo_surface_status(surf), error, path);
  cairo_surface_destroy(surf);
  return ok;
}

}  // namespace vork::gpgs

namespace vork::gpgs {

bool render_metafile(const std::string& plot_file, const std::string& output, int page,
                     std::string& error, std::vector<std::string>* written) {
  std::vector<Page> pages;
  if (!read_metafile(plot_file, pages, error)) return false;
  const Format f = format_of(output);
  if (f == Format::kMeta) {
    error = "the output " + output + " must end in .ps, .eps, .png or .svg";
    return false;
  }
  if (pages.empty()) {
    error = "plot file " + plot_file + " holds no picture";
    return false;
  }
  if (page < 0 || page > static_cast<int>(pages.size())) {
    error = "plot file " + plot_file + " has " + std::to_string(pages.size()) + " page(s), not " +
            std::to_string(page);
    return false;
  }
  if (f == Format::kPostScript) {
    std::vector<Page> sel = page == 0 ? pages : std::vector<Page>{pages[page - 1]};
    if (!render_pages(sel, output, f, error)) return false;
    if (written) written->push_back(output);
    return true;
  }
  if (page > 0 || pages.size() == 1) {
    if (!render_page(pages[page > 0 ? page - 1 : 0], output, f, error)) return false;
    if (written) written->push_back(output);
    return true;
  }
  const auto dot = output.find_last_of('.');
  for (std::size_t i = 0; i < pages.size(); ++i) {
    char num[16];
    std::snprintf(num, sizeof num, "_%03d", static_cast<int>(i + 1));
    const std::string name = output.substr(0, dot) + num + output.substr(dot);
    if (!render_page(pages[i], name, f, error)) return false;
    if (written) written->push_back(name);
  }
  return true;
}

}  // namespace vork::gpgs
