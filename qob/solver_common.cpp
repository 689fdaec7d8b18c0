/*
 * Passes on an earlier phase's failure, prints length messages and answers two look-ups by
 * scanning pointer arrays from the start, keeping no state between calls.
 */
#include "qob/solver_common.h"

#include "platform/fio/put.h"
#include "qob/solvers.h"

namespace vork::qob {

bool preceding_spr_error(int32_t* mspar, SprPhase phase, FCStr name, int32_t lpu, int32_t& ierr) {
  SparseParams p(mspar);
  if (p.status() >= 0) return false;
  p.status() = -phase;
  ierr = -1;
  SPR_ERROR(kSprErrorNotCleared, name, 0, 0, 0, lpu, ierr);
  return true;
}

void put_too_small(int32_t lpu, std::string_view what, int64_t have, int64_t need) {
  if (lpu <= 0) return;
  fio::blank(lpu);
  fio::Rec r;
  r.A(what).I(have, 8).I(need, 8);
  fio::put(lpu, r);
  fio::blank(lpu);
}

int32_t prescribed_ordinal(const int32_t* mpmceq, int32_t c) {
  if (master_count(mpmceq, c) > 0) return 0;
  int32_t m = 0;
  // With master counts 0, 2, 0, constraint 3 gets 2.
  for (int32_t i = 1; i <= c; ++i)
    if (master_count(mpmceq, i) == 0) ++m;
  return m;
}

void find_node_dof(const int32_t* madof, const int32_t* minex, int32_t nnode, int32_t idof,
                   int32_t& ldof, int32_t& node) {
  ldof = 0;
  node = 0;
  for (int32_t n = 1; n <= nnode; ++n) {
    // Relies on MADOF never decreasing; nodes without DOFs are passed over. With MADOF 1, 4, 4, 7,
    // DOF 5 gives index 3, position 2.
    if (madof[n] > idof) {
      // Fails only for a DOF before the first node's.
      if (madof[n - 1] <= idof) {
        ldof = idof - madof[n - 1] + 1;
        node = minex ? minex[n - 1] : n;
      }
      return;
    }
  }
}

}  // namespace vork::qob
