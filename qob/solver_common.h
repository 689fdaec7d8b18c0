// Pieces the solver routines share (internal to qob/): the status test every sparse phase
// starts with, the length message of the sparse phases, and two look-ups in the
// equation-system description; the supernodal structure the numeric phase reads.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fio/text.h"
#include "qob/solver_layout.h"

namespace vork::qob {

// The supernodal structure the numeric phase reads, as 1-based views of MTREES and MSIFA.
struct Supernodes {
  int32_t S, neq;
  const int32_t* M;       // first equation of each supernode
  const int32_t* cptr;    // child pointers
  const int32_t* clist;   // child lists
  const int32_t* rptr;    // row pointers
  const int32_t* rows;    // row lists
  const int32_t* bstart;  // block starts

  Supernodes(const SparseParams<int32_t>& sp, const int32_t* mtrees, const int32_t* msifa)
      : S(sp.supernodes()), neq(sp.equations()) {
    const MtreesLayout mt{S};
    const MsifaLayout mf{S, sp.row_list_length()};
    M = section(mtrees, mt.first_equations());
    cptr = section(mtrees, mt.child_pointers());
    clist = section(mtrees, mt.child_list());
    rptr = section(mtrees, mt.row_pointers());
    rows = section(msifa, mf.row_lists());
    bstart = section(msifa, mf.block_starts());
  }
  int32_t ncol(int32_t s) const { return M[s + 1] - M[s]; }
  int32_t nrow(int32_t s) const { return rptr[s + 1] - rptr[s]; }
};

// The start of every sparse phase from the renumbering on: after a failed phase (MSPAR(1)
// negative) the phase only sets MSPAR(1) to minus its own phase value, IERR to -1 and reports
// code 30; true then.
bool preceding_spr_error(int32_t* mspar, SprPhase phase, FCStr name, int32_t lpu, int32_t& ierr);

// The message of an array found too short: an empty line, the text with the given and the
// needed length in fields of 8, an empty line. Nothing for lpu <= 0.
void put_too_small(int32_t lpu, std::string_view what, int64_t have, int64_t need);

// The position of constraint c among the constraints without masters, counting constraints
// 1..c; 0 when c has masters.
int32_t prescribed_ordinal(const int32_t* mpmceq, int32_t c);

// The position within its node (from 1) of global DOF idof and the node's number (its index
// when minex is null); both 0 when no node holds the DOF.
void find_node_dof(const int32_t* madof, const int32_t* minex, int32_t nnode, int32_t idof,
                   int32_t& ldof, int32_t& node);

// Number of master DOFs of constraint c (the terms after the slave); negative for a corrupt
// pointer pair.
inline int32_t master_count(const int32_t* mpmceq, int32_t c) {
  return mpmceq[c] - mpmceq[c - 1] - 1;
}

}  // namespace vork::qob
