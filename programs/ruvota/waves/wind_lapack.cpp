#include "programs/ruvota/waves/wind_lapack.h"

#include <dlfcn.h>

#include <cstdlib>

#ifndef VORK_LAPACK_LIBRARY
#define VORK_LAPACK_LIBRARY "liblapack.so.3"
#endif

namespace vork {

namespace {

struct Opened {
  WindLapack routines;
  bool ok = false;
  std::string why;

  Opened() {
    bool chosen = false;
    for (const char* count : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
      chosen = chosen || std::getenv(count) != nullptr;
    // Before the library is loaded: a threaded BLAS takes its thread count when it starts.
    if (!chosen) setenv("OPENBLAS_NUM_THREADS", "1", 0);
    void* h = nullptr;
    std::string tried;
    for (const char* file : {VORK_LAPACK_LIBRARY, "liblapack.so.3"}) {
      h = dlopen(file, RTLD_NOW | RTLD_LOCAL);
      if (h) break;
      const char* e = dlerror();
      tried += std::string(tried.empty() ? "" : "; ") + (e ? e : file);
    }
    if (!h) {
      why = "the LAPACK library could not be opened: " + tried;
      return;
    }
    routines.sgeev = reinterpret_cast<decltype(routines.sgeev)>(dlsym(h, "sgeev_"));
    routines.cgesv = reinterpret_cast<decltype(routines.cgesv)>(dlsym(h, "cgesv_"));
    ok = routines.sgeev && routines.cgesv;
    if (!ok) why = "the LAPACK library has no sgeev_ or cgesv_";
  }
};

}  // namespace

const WindLapack* wind_lapack(std::string& why) {
  // Opened once for the process: the library stays loaded to its end.
  static const Opened o;
  if (!o.ok) why = o.why;
  return o.ok ? &o.routines : nullptr;
}

}  // namespace vork
