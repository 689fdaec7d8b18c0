/*
 * Loads cairo and fontconfig at run time and fills a table of function pointers by symbol name.
 * The first query triggers the load; its outcome, success or failure, is kept in one static object
 * that later queries read.
 */
#include "platform/gpgs/cairo_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace vork::gpgs {

namespace {

// The loader's words after a failed call.
std::string loader_error() {
  const char* e = dlerror();
  return e ? e : "no reason given";
}

struct Opened {
  CairoLibrary lib;
  bool ok = false;
  std::string why;
  Opened() { ok = open_cairo_library("libcairo.so.2", "libfontconfig.so.1", lib, why); }
};

// Initialisation of a local static runs once even when threads race to the first call.
const Opened& opened() {
  // Opened once for the process, not per run: the library stays loaded to the end.
  static const Opened o;
  return o;
}

}  // namespace

bool open_cairo_library(const char* file, const char* fontconfig, CairoLibrary& lib,
                        std::string& why) {
  lib = CairoLibrary{};
  void* h = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    why = std::string("the drawing library ") + file + " could not be opened: " + loader_error();
    return false;
  }
  void* fc = dlopen(fontconfig, RTLD_NOW | RTLD_LOCAL);
  if (!fc) {
    why = std::string("the font library ") + fontconfig + " could not be opened: " +
          loader_error();
    return false;
  }
  bool all = true;
  const auto find = [&](void* from, const char* name, auto& pointer) {
    void* p = dlsym(from, name);
    if (!p) {
      // `all` is still true only at the first miss, so `why` names that routine while the search
      // goes on.
      if (all) why = std::string("the drawing library has no routine ") + name;
      all = false;
      return;
    }
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(p);
  };
// One name gives both the symbol string and the member it fills.
#define VORK_CAIRO_FIND(name) find(h, #name, lib.name);
  VORK_CAIRO_ROUTINES(VORK_CAIRO_FIND)
#undef VORK_CAIRO_FIND
  find(fc, "FcFini", lib.FcFini);
  // A partly filled table is reset, so failure leaves every pointer null.
  if (!all) lib = CairoLibrary{};
  return all;
}

bool cairo_opened(std::string* why) {
  const Opened& o = opened();
  if (!o.ok && why) *why = o.why;
  return o.ok;
}

const CairoLibrary& cairo() { return opened().lib; }

}  // namespace vork::gpgs
