// TRASTR: local x along the element, local z normal to the plane of the element and its
// reference point, local y completing the right-handed system.
#include "core/slender_axes.h"

#include <cmath>
#include <string_view>

#include "core/geometry.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

void TRASTR(float* t, const float* elements, int32_t n, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  constexpr int32_t kRecord = 20;
  for (int64_t v = 0; v < 9 * static_cast<int64_t>(n); ++v) t[v] = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const float* e = elements + static_cast<int64_t>(kRecord) * i;
    const float* p1 = e + 2;
    const float* p2 = e + 5;
    const float* ref = e + 8;
    float ex[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const float len = std::sqrt(ex[0] * ex[0] + ex[1] * ex[1] + ex[2] * ex[2]);
    for (float& c : ex) c /= len;
    const float rp[3] = {ref[0] - p1[0], ref[1] - p1[1], ref[2] - p1[2]};
    float w[3];
    CROSS_PRODUCT(ex, rp, w);
    const float w2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    // Also a non-finite product (coincident end points) leaves no plane for the axes.
    if (!(w2 >= 1e-8f)) {
      ierr = -1;
      fio::blank(lpu, 2);
      fio::Rec r;
      r.X(7).A("Illegal reference point for local coordinate system");
      fio::put(lpu, r);
      r.clear().X(7).A("Slender element no. :").I(i + 1, 4).A(". ");
      fio::put(lpu, r);
      r.clear().X(7).A("The reference point is located");
      fio::put(lpu, r);
      r.clear().X(7).A("on the local element x-axis.");
      fio::put(lpu, r);
      TRACE_ERROR_RETURN("TRASTR", 0, lpu, ierr);
      return;
    }
    const float wl = std::sqrt(w2);
    const float ez[3] = {w[0] / wl, w[1] / wl, w[2] / wl};
    float ey[3];
    CROSS_PRODUCT(ez, ex, ey);
    float* ti = t + 9 * static_cast<int64_t>(i);
    for (int c = 0; c < 3; ++c) {
      ti[3 * c] = ex[c];
      ti[3 * c + 1] = ey[c];
      ti[3 * c + 2] = ez[c];
    }
  }
}

}  // namespace vork
