// SYMTRI: mirrors transfer-function columns b -> pi - b and b -> 2 pi - b with the sign of each
// component under the mirror.
#include "core/symmetry_extension.h"

#include "core/geometry.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {
namespace {

// Sign of component idgf (1-based) under the first (b -> pi - b) or second (b -> 2 pi - b)
// mirror.
float mirror_sign(int32_t itrtyp, bool first, int32_t idgf) {
  static constexpr int kSixFirst[6] = {-1, 1, 1, 1, -1, -1};
  static constexpr int kSixSecond[6] = {1, -1, 1, -1, 1, -1};
  static constexpr int kNineFirst[9] = {-1, -1, 1, -1, 1, -1, 1, -1, -1};
  static constexpr int kNineSecond[9] = {1, -1, -1, -1, -1, 1, -1, 1, -1};
  if (itrtyp == 3) return static_cast<float>(first ? kNineFirst[idgf - 1] : kNineSecond[idgf - 1]);
  return static_cast<float>(first ? kSixFirst[idgf - 1] : kSixSecond[idgf - 1]);
}

}  // namespace

void SYMTRI(int32_t idgf, int32_t isymhf, int32_t itrtyp, int32_t nd, const float* dir,
            float* table_c, float* table_r, int32_t nf, float* diro, int32_t& ndo, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  ndo = nd;
  fio::Rec r;
  if (itrtyp < 1 || itrtyp > 3) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("SYMTRI", 7002, lpu, ierr);
    r.X(7).A("TRANSFER FUNCTION CODE OUT OF RANGE, ITRTYP = ").I(itrtyp, 5);
    fio::put(lpu, r);
    return;
  }
  // A component index below 1 has no sign either; it is refused like one that is too high.
  if (idgf < 1 || idgf > (itrtyp == 3 ? 9 : 6)) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("SYMTRI", 7003, lpu, ierr);
    r.X(7).A("Illegal combination: ITRTYP = ").I(itrtyp, 5);
    fio::put(lpu, r);
    r.clear().X(7).A("     Degree of freedom IDGF = ").I(idgf, 5);
    fio::put(lpu, r);
    return;
  }
  if (nd < 1) return;  // nothing to extend
  const float highest = dir[nd - 1];
  const float limit = isymhf == 0 ? 6.2931857f : isymhf == 1 ? 3.1515927f : 1.5807964f;
  if ((isymhf == 0 || isymhf == 1 || isymhf == 2) && highest > limit) {
    ierr = -1;
    r.X(7).A(" SYMMETRY CODE :").I(isymhf, 3).A("  DOES NOT CORRESPOND TO HIGEST");
    fio::put(lpu, r);
    r.clear().X(7).A(" INPUT DIRECTION :").E(highest, 10, 4).A(" (RAD)");
    fio::put(lpu, r);
    LIB_TRACE_ERROR_RETURN("SYMTRI", 7000, lpu, ierr);
    return;
  }
  for (int32_t i = 0; i < nd; ++i) diro[i] = dir[i];
  if (isymhf == 0) return;
  if (isymhf != 1 && isymhf != 2) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("SYMTRI", 7001, lpu, ierr);
    r.X(7).A("SYMMETRY CODE OUT OF NORMAL RANGE").X(7).A("ISYMHF  = ").I(isymhf, 10);
    fio::put(lpu, r);
    return;
  }

  // Copies column `src` (1-based) to column `dst` with the factor `sign`.
  const int32_t per_value = itrtyp == 2 ? 2 : 1;
  float* table = itrtyp == 2 ? table_c : table_r;
  const int64_t col = static_cast<int64_t>(per_value) * nf;
  auto copy = [&](int32_t src, int32_t dst, float sign) {
    const float* s = table + (src - 1) * col;
    float* d = table + (dst - 1) * col;
    for (int64_t v = 0; v < col; ++v) d[v] = sign * s[v];
  };

  if (isymhf == 2) {
    auto near_half_pi = [](float b) { return b > 1.5550884f && b < 1.5865043f; };
    int32_t j = 0;
    for (int32_t i = 0; i < nd; ++i) {
      if (!near_half_pi(dir[i])) ++j;
    }
    ndo = nd + j;
    const float sign = mirror_sign(itrtyp, true, idgf);
    for (int32_t i = 1; i <= nd; ++i) {
      if (near_half_pi(dir[i - 1])) continue;
      const int32_t pos = ndo + 1 - i;
      diro[pos - 1] = kPi - dir[i - 1];
      copy(i, pos, sign);
    }
  }

  auto near_pi = [](float b) { return b > 3.1101768f && b < 3.1730087f; };
  const int32_t top = ndo;
  const float sign = mirror_sign(itrtyp, false, idgf);
  int32_t pos = top;
  for (int32_t src = top; src >= 1; --src) {
    if (near_pi(diro[src - 1])) continue;
    ++pos;
    diro[pos - 1] = kTwoPi - diro[src - 1];
    copy(src, pos, sign);
  }
  ndo = pos;
}

}  // namespace vork
