// The status and constraint checks that the three equation-numbering routines share
// (EQUATION_NUMBERS of PRASS, EQUATION_NUMBERS_NODE_ORDER of PRASSX and SPRSEQ of the sparse
// solver), internal to qob/. The routines differ by design only in their messages (each has its
// own message routine and values), in their master limits and in whether the constraints are
// still checked after an illegal status; the caller's Reports supplies the messages.
//
// Reports has: illegal_status(dof, status), too_many_masters(slave, masters),
// illegal_slave(slave), slave_not_specified(slave), master_specified(slave) and
// corrupt_constraint(c), each of which lowers IERR.
#pragma once

#include <cstdint>

#include "qob/solver_common.h"
#include "qob/solver_layout.h"

namespace vork::qob {

struct NumberingRules {
  int32_t max_masters;        // the largest number of masters accepted per constraint
  bool stop_on_status_error;  // no constraint check after an illegal status
};

// Counts the statuses of DOFs 1..MPAR(3), gives status-0 DOFs equation number 0 and reports
// every other status; without an illegal status sets MPAR words 4, 5, 6, 8, 11 and 16 (16 to 0;
// the constraint check sets it). Then checks every constraint and, without any error, sets
// MPAR words 9, 10 and 16 and the slaves' equation numbers -i. IERR is 0 on entry; true when
// nothing was reported.
template <class Reports>
bool check_statuses_and_constraints(const int32_t* msc, const int32_t* mpmceq,
                                    const int32_t* mmceq, int32_t* mpar, int32_t* meqn,
                                    const NumberingRules& rules, Reports& report, int32_t& ierr) {
  SystemParams p(mpar);
  const int32_t ndof = p.dofs();
  int32_t n0 = 0, n1 = 0, n2 = 0;
  for (int32_t i = 1; i <= ndof; ++i) {
    const int32_t s = msc[i - 1];
    if (s == kSpecifiedDof) {
      meqn[i - 1] = 0;
      ++n0;
    } else if (s == kFreeDof) {
      ++n1;
    } else if (s == kLateFreeDof) {
      ++n2;
    } else {
      report.illegal_status(i, s);
    }
  }
  if (ierr < 0 && rules.stop_on_status_error) return false;
  if (ierr == 0) {
    p[kFreeDofs] = n1;
    p[kLateFreeDofs] = n2;
    p[kSpecifiedDofs] = n0;
    p[kUnconstrainedSpecified] = n0 - p.constraints();
    p.equations() = n1 + n2;
    p[kConstraintTermListLength] = 0;
  }
  int32_t nwithout = 0, nwith = 0;
  for (int32_t c = 1; c <= p.constraints(); ++c) {
    const int32_t nm = master_count(mpmceq, c);
    const int32_t slave = mmceq[mpmceq[c - 1] - 1];
    if (nm > rules.max_masters) {
      report.too_many_masters(slave, nm);
    } else if (slave < 1 || slave > ndof) {
      report.illegal_slave(slave);
    } else if (msc[slave - 1] != kSpecifiedDof) {
      report.slave_not_specified(slave);
    } else {
      meqn[slave - 1] = -c;
      if (nm == 0) {
        ++nwithout;
      } else if (nm > 0) {
        ++nwith;
        for (int32_t q = mpmceq[c - 1] + 1; q < mpmceq[c]; ++q) {
          const int32_t m = mmceq[q - 1];
          // A master outside the DOF range is refused like a coupling to a specified DOF.
          if (m < 1 || m > ndof || msc[m - 1] <= kSpecifiedDof) report.master_specified(slave);
        }
      } else {
        report.corrupt_constraint(c);
      }
    }
  }
  if (ierr < 0) return false;
  if (p.constraints() > 0) p[kConstraintTermListLength] = mpmceq[p.constraints()] - 1;
  p.prescribed_constraints() = nwithout;
  p[kDependentConstraints] = nwith;
  return true;
}

// Equation numbers in DOF order: status-1 DOFs 1, 2, ...; status-2 DOFs MPAR(4)+1, ...
inline void number_in_dof_order(const int32_t* msc, const int32_t* mpar, int32_t* meqn) {
  const SystemParams p(mpar);
  int32_t e1 = 0, e2 = p[kFreeDofs];
  for (int32_t i = 1; i <= p.dofs(); ++i) {
    if (msc[i - 1] == kFreeDof)
      meqn[i - 1] = ++e1;
    else if (msc[i - 1] == kLateFreeDof)
      meqn[i - 1] = ++e2;
  }
}

}  // namespace vork::qob
