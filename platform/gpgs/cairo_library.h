// The drawing library (cairo), opened when a page is first drawn or a text first measured, not
// when the program starts: cairo brings some twenty libraries with it (fontconfig, freetype,
// pixman, png, the X client libraries), whose loading cost every start about 4 ms of CPU time,
// as much as a short static run spends on its own work. A program that draws nothing never
// opens it.
//
// Only the routines below are used; each is reached through its pointer, under its own name:
// cairo().cairo_create(surface).
#pragma once

#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <string>

namespace vork::gpgs {

#define VORK_CAIRO_ROUTINES(X)                                                                  \
  X(cairo_close_path) X(cairo_create) X(cairo_debug_reset_static_data) X(cairo_destroy)         \
  X(cairo_fill) X(cairo_fill_preserve) X(cairo_font_options_create)                             \
  X(cairo_font_options_destroy) X(cairo_font_options_set_hint_metrics)                          \
  X(cairo_font_options_set_hint_style) X(cairo_image_surface_create)                            \
  X(cairo_image_surface_get_data) X(cairo_image_surface_get_stride) X(cairo_line_to)            \
  X(cairo_matrix_init) X(cairo_move_to) X(cairo_new_path) X(cairo_ps_surface_create)            \
  X(cairo_ps_surface_set_size) X(cairo_rectangle) X(cairo_restore) X(cairo_rotate)              \
  X(cairo_save) X(cairo_select_font_face) X(cairo_set_dash) X(cairo_set_font_matrix)            \
  X(cairo_set_font_options) X(cairo_set_font_size) X(cairo_set_line_cap)                        \
  X(cairo_set_line_join) X(cairo_set_line_width) X(cairo_set_source_rgb) X(cairo_show_page)     \
  X(cairo_show_text) X(cairo_status_to_string) X(cairo_stroke) X(cairo_surface_destroy)         \
  X(cairo_surface_finish) X(cairo_surface_flush) X(cairo_surface_status)                        \
  X(cairo_surface_write_to_png) X(cairo_svg_surface_create) X(cairo_text_extents)               \
  X(cairo_translate)

// The routines of an opened library; all set, or the library counts as not opened.
struct CairoLibrary {
#define VORK_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
  VORK_CAIRO_ROUTINES(VORK_CAIRO_POINTER)
#undef VORK_CAIRO_POINTER
  // fontconfig's release of its caches (the font library cairo loads), at the process's end.
  void (*FcFini)() = nullptr;
};

// The library of the file name `file` (the loader's search path), and fontconfig's by
// `fontconfig`: true with every routine set; else false, `why` saying which file or routine
// failed and the loader's words.
bool open_cairo_library(const char* file, const char* fontconfig, CairoLibrary& lib,
                        std::string& why);

// The process's drawing library (libcairo.so.2, libfontconfig.so.1), opened at the first call;
// false when it could not be opened, then and at every later call (`why` the reason).
bool cairo_opened(std::string* why = nullptr);

// The routines of the process's drawing library; only after cairo_opened() was true.
const CairoLibrary& cairo();

}  // namespace vork::gpgs
