// Depth factors of the depth-dependent coefficient tables of a small-volume body.
#include "forces/depth_factors.h"

#include "core/interpolation.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

// Looks up one row of four multipliers at depth x, holding the end rows constant outside the table
// and interpolating each column separately inside it. ierr is written on failure only, so the
// caller must set it beforehand.
void CALVMD(int32_t n, const float* positions, const float* c1, const float* c2, const float* c3,
            const float* c4, float x, int32_t lpu, float* factors, int32_t& ierr) {
  const float* columns[4] = {c1, c2, c3, c4};
  if (n <= 0) {
    for (int32_t k = 0; k < 4; ++k) factors[k] = 1.0f;
    return;
  }
  if (n == 1 || x <= positions[0]) {
    for (int32_t k = 0; k < 4; ++k) factors[k] = columns[k][0];
    return;
  }
  if (x >= positions[n - 1]) {
    for (int32_t k = 0; k < 4; ++k) factors[k] = columns[k][n - 1];
    return;
  }
  // Here x lies strictly between the end positions. If column 3 fails, factors 1 and 2 are already
  // written and the message shows 3.
  for (int32_t k = 0; k < 4; ++k) {
    int32_t check = 0, status = 0;
    LININT(columns[k], &factors[k], positions, &x, n, 1, check, lpu, status);
    if (status < 0) {
      fio::blank(lpu, 2);
      fio::Rec r;
      r.A("*** ERROR in routine CALVMD.  ILAB =").I(k + 1, 3);
      fio::put(lpu, r);
      fio::blank(lpu);
      ierr = -1;
      return;
    }
  }
}

}  // namespace vork
