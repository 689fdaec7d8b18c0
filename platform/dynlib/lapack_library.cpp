#include "platform/dynlib/lapack_library.h"

#include <dlfcn.h>

#include <cstdlib>

#ifndef VORK_LAPACK_LIBRARY
#define VORK_LAPACK_LIBRARY "liblapack.so.3"
#endif

namespace vork {

namespace {

struct Opened {
  void* handle = nullptr;
  std::string why;

  Opened() {
    bool chosen = false;
    for (const char* count : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
      chosen = chosen || std::getenv(count) != nullptr;
    // Before the library is loaded: a threaded BLAS takes its thread count when it starts.
    if (!chosen) setenv("OPENBLAS_NUM_THREADS", "1", 0);
    std::string tried;
    for (const char* file : {VORK_LAPACK_LIBRARY, "liblapack.so.3"}) {
      handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
      if (handle) return;
      const char* e = dlerror();
      tried += std::string(tried.empty() ? "" : "; ") + (e ? e : file);
    }
    why = "the LAPACK library could not be opened: " + tried;
  }
};

}  // namespace

void* lapack_routine(const char* symbol, std::string& why) {
  // Opened once for the process: the library stays loaded to its end.
  static const Opened o;
  if (!o.handle) {
    why = o.why;
    return nullptr;
  }
  void* routine = dlsym(o.handle, symbol);
  if (!routine) why = std::string("the LAPACK library has no ") + symbol;
  return routine;
}

}  // namespace vork
