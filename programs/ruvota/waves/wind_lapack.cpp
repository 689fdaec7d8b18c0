/*
 * Looks up both routines once, in a function-local static, so later calls get the same table or
 * the same stored reason. The second lookup runs only after the first succeeds, which keeps the
 * first failure in `why`.
 */
#include "programs/ruvota/waves/wind_lapack.h"

#include "platform/dynlib/lapack_library.h"

namespace vork {

namespace {

struct Opened {
  WindLapack routines;
  bool ok = false;
  std::string why;

  Opened() {
    routines.sgeev = reinterpret_cast<decltype(routines.sgeev)>(lapack_routine("sgeev_", why));
    if (routines.sgeev)
      routines.cgesv = reinterpret_cast<decltype(routines.cgesv)>(lapack_routine("cgesv_", why));
    ok = routines.sgeev && routines.cgesv;
  }
};

}  // namespace

const WindLapack* wind_lapack(std::string& why) {
  static const Opened o;
  if (!o.ok) why = o.why;
  return o.ok ? &o.routines : nullptr;
}

}  // namespace vork
