// Message routine of the sparse solver: one header by code range, then the code's lines.
#include "qob/solver_print.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;
namespace sp = solver_print;

void dof_line(int32_t lpu, int32_t ldof, int32_t node) {
  Rec r;
  r.A("     DOF number").I(ldof, 4).A(" of node").I(node, 8);
  sp::rec(lpu, r);
}

void text4(int32_t lpu, std::string_view t, bool blank_after) {
  Rec r;
  r.A("    ").A(t);
  sp::rec(lpu, r);
  if (blank_after) sp::empty(lpu);
}

}  // namespace

void SPR_ERROR(int32_t code, FCStr name, int32_t i1, int32_t i2, int32_t i3, int32_t lpu,
               int32_t ierr) {
  if (lpu <= 0 || ierr == 0) return;
  sp::empty(lpu, 3);
  if (code <= 20) {
    Rec r;
    r.A(ierr > 0 ? " *** WARNING from QOB library routine " : " *** ERROR return from QOB library routine ")
        .A(name.view());
    sp::rec(lpu, r);
  } else if (code < 60) {
    Rec r;
    r.A(" *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : ").A(name.view());
    sp::rec(lpu, r);
    r.clear().A("    ").A(" WITH ERROR FLAG : ").I(ierr, 4);
    sp::rec(lpu, r);
    sp::empty(lpu);
  } else {
    Rec r;
    r.A(" ** WARNING FROM  Q O B / SPR  LIBRARY ROUTINE").A(name.view());
    sp::rec(lpu, r);
    sp::empty(lpu);
  }

  Rec r;
  switch (code) {
    case 1:
      sp::line(lpu, "     Illegal status code encountered for");
      dof_line(lpu, i2, i3);
      break;
    case 2:
      dof_line(lpu, i1, i2);
      r.A("     is coupled to too many (=").I(i3, 4).A(") master DOFs");
      sp::rec(lpu, r);
      break;
    case 3:
      r.A("     Illegal DOF (number").I(i1, 8).A(") is constrained");
      sp::rec(lpu, r);
      break;
    case 4:
      dof_line(lpu, i1, i2);
      sp::line(lpu, "     is constrained but not specified (in MSC)");
      break;
    case 5:
      sp::line(lpu, "     Control matrix MPMCEQ is in error (corrupt?)");
      break;
    case 6:
      dof_line(lpu, i1, i2);
      sp::line(lpu, "     is coupled to a specified DOF");
      break;
    case 7:
      r.A("     Illegal or inconsistent number of DOFs (=").I(i1, 8).A(")");
      sp::rec(lpu, r);
      break;
    case 21: text4(lpu, " INCONSISTENCY IN CONTROL DATA, CHECK MPAR AND MSPAR", true); break;
    case 22: text4(lpu, " INCONSISTENCY IN CONTROL DATA, CHECK QOB CONTROL STRUCTURES", true); break;
    case 23: text4(lpu, " INCONSISTENCY IN CONTROL DATA, CHECK SPR CONTROL STRUCTURES", true); break;
    case 24:
      text4(lpu, " INCONSISTENCY IN CONTROL DATA", false);
      r.A("    ").A(" ORDER OF B, C IS GIVEN AS : ").I(i3, 12);
      sp::rec(lpu, r);
      r.clear().A("    ").A(" ORDER OF A IS GIVEN AS    : ").I(i2, 12);
      sp::rec(lpu, r);
      sp::line(lpu, " ORDER OF B,C MUST BE GREATER THAN OR EQUAL TO ORDER OF A");
      break;
    case 25:
      text4(lpu, " OPTION IFLAG IS SET TO AN ILLEGAL VALUE", false);
      r.A("    ").A(" THE VALUE IS : ").I(i1, 12);
      sp::rec(lpu, r);
      r.clear().A("    ").A(" NUMBER OF COLUMNS IN RECTANGULAR MATRIX :").I(i2, 12);
      sp::rec(lpu, r);
      break;
    case 26:
      text4(lpu, " OPTION KSA IS SET TO AN ILLEGAL VALUE", false);
      r.A("    ").A(" THE VALUE IS : ").I(i1, 12);
      sp::rec(lpu, r);
      break;
    case 30: text4(lpu, " ERROR FROM PRECEEDING  Q O B / SPR  ROUTINE IS NOT CLEARED", true); break;
    case 31: text4(lpu, " MSICA, AND/OR IWORK: NOT GREAT ENOUGH", true); break;
    case 32:
      text4(lpu, " MSICA: NOT GREAT ENOUGH, PROBABLY CAUSED BY CORRUPTED QOB CONTROL STRUCTURES", true);
      break;
    case 33: text4(lpu, " MTREES, AND/OR IWORK: NOT GREAT ENOUGH", true); break;
    case 34: text4(lpu, " IWORK: NOT GREAT ENOUGH", true); break;
    case 35: text4(lpu, " MSICA/MTREES/MSIFA, AND/OR IWORK: NOT GREAT ENOUGH", true); break;
    case 36: text4(lpu, " MTREES/MSIFA/SM, AND/OR IWORK/RWORK: NOT GREAT ENOUGH", true); break;
    case 37: text4(lpu, " MTREES/MSIFA/SM/B, AND/OR IWORK/RWORK: NOT GREAT ENOUGH", true); break;
    case 38: text4(lpu, " MTREES/MSIFA: NOT GREAT ENOUGH", true); break;
    case 40:
      if (i3 == -10 || i3 == -40) {
        text4(lpu, " INSUFFICIENT REAL WORKSPACE, CHECK SPR CONTROL STRUCTURES", true);
      } else if (i3 == -20) {
        text4(lpu, " INSUFFICIENT SPACE FOR FACTORS, CHECK SPR CONTROL STRUCTURES", true);
      } else if (i3 == -30) {
        text4(lpu,
              " ABSOLUTE PIVOT VALUE REDUCED TO SIZE LESS THAN OR EQUAL TO THE THRESHOLD VALUE GIVEN BY TOL(1)",
              true);
      }
      r.A("    ").A(" OCCURED IN EQUATION:").I(i2, 12);
      sp::rec(lpu, r);
      sp::empty(lpu);
      break;
    case 57:
      r.A("    ").A(" INCORRECT VALUE OF ARGUMENT NSV (=").I(i3, 6).A(")");
      sp::rec(lpu, r);
      r.clear().A("    ").A(" FOR ELEMENT ").I(i2, 12);
      sp::rec(lpu, r);
      break;
    case 60:
      text4(lpu, " THE STIFFNESS MATRIX IS NOT POSITIVE DEFINITE", false);
      r.A("    ").A(" THERE ARE : ").I(i3, 12).A("    ").A("NEGATIVE PIVOTS");
      sp::rec(lpu, r);
      break;
    default:
      break;
  }
}

}  // namespace vork
