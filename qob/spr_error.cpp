// Message routine of the sparse solver: one header by code range, then the code's lines from
// the catalogue below.
#include "platform/fio/put.h"
#include "qob/message_catalogue.h"
#include "qob/solver_common.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using qob::MessageRow;
using qob::put_message_lines;

// Codes up to kLastQobMessage indent their lines by 5 blanks, the others by 4 (their texts begin
// with a blank of their own); the DOF line is "DOF number" I4 " of node" I8.
constexpr int kQobIndent = 5;
constexpr int kSprIndent = 4;

constexpr MessageRow kSprMessages[] = {
    {kSprIllegalStatus,
     "Illegal status code encountered for\n"
     "DOF number{2:4} of node{3:8}"},
    {kSprTooManyMasters,
     "DOF number{1:4} of node{2:8}\n"
     "is coupled to too many (={3:4}) master DOFs"},
    {kSprIllegalSlave, "Illegal DOF (number{1:8}) is constrained"},
    {kSprSlaveNotSpecified,
     "DOF number{1:4} of node{2:8}\n"
     "is constrained but not specified (in MSC)"},
    {kSprCorruptConstraints, "Control matrix MPMCEQ is in error (corrupt?)"},
    {kSprMasterSpecified,
     "DOF number{1:4} of node{2:8}\n"
     "is coupled to a specified DOF"},
    {kSprDofCountMismatch, "Illegal or inconsistent number of DOFs (={1:8})"},
    {kSprParamsMismatch, " INCONSISTENCY IN CONTROL DATA, CHECK MPAR AND MSPAR\n"},
    {kSprQobInconsistent, " INCONSISTENCY IN CONTROL DATA, CHECK QOB CONTROL STRUCTURES\n"},
    {kSprSprInconsistent, " INCONSISTENCY IN CONTROL DATA, CHECK SPR CONTROL STRUCTURES\n"},
    {kSprOrderMismatch,
     " INCONSISTENCY IN CONTROL DATA\n"
     " ORDER OF B, C IS GIVEN AS : {3:12}\n"
     " ORDER OF A IS GIVEN AS    : {2:12}\n"
     "\t ORDER OF B,C MUST BE GREATER THAN OR EQUAL TO ORDER OF A"},
    {kSprIllegalIflag,
     " OPTION IFLAG IS SET TO AN ILLEGAL VALUE\n"
     " THE VALUE IS : {1:12}\n"
     " NUMBER OF COLUMNS IN RECTANGULAR MATRIX :{2:12}"},
    {kSprIllegalKsa,
     " OPTION KSA IS SET TO AN ILLEGAL VALUE\n"
     " THE VALUE IS : {1:12}"},
    {kSprErrorNotCleared, " ERROR FROM PRECEEDING  Q O B / SPR  ROUTINE IS NOT CLEARED\n"},
    {kSprMsicaShort, " MSICA, AND/OR IWORK: NOT GREAT ENOUGH\n"},
    {kSprMsicaCorrupt,
     " MSICA: NOT GREAT ENOUGH, PROBABLY CAUSED BY CORRUPTED QOB CONTROL STRUCTURES\n"},
    {kSprMtreesShort, " MTREES, AND/OR IWORK: NOT GREAT ENOUGH\n"},
    {kSprIworkShort, " IWORK: NOT GREAT ENOUGH\n"},
    {kSprSymbolicArraysShort, " MSICA/MTREES/MSIFA, AND/OR IWORK: NOT GREAT ENOUGH\n"},
    {kSprFactorArraysShort, " MTREES/MSIFA/SM, AND/OR IWORK/RWORK: NOT GREAT ENOUGH\n"},
    {kSprSolveArraysShort, " MTREES/MSIFA/SM/B, AND/OR IWORK/RWORK: NOT GREAT ENOUGH\n"},
    {kSprMtreesMsifaShort, " MTREES/MSIFA: NOT GREAT ENOUGH\n"},
    {kSprFactorisationStopped, " OCCURED IN EQUATION:{2:12}\n"},
    {kSprIllegalNsv,
     " INCORRECT VALUE OF ARGUMENT NSV (={3:6})\n"
     " FOR ELEMENT {2:12}"},
    {kSprNotPositiveDefinite,
     " THE STIFFNESS MATRIX IS NOT POSITIVE DEFINITE\n"
     " THERE ARE : {3:12}    NEGATIVE PIVOTS"},
};

// The cause of a stopped factorisation (I3), printed before the equation; any other I3 adds no
// line.
constexpr MessageRow kFactorFailures[] = {
    {kRealWorkShort, " INSUFFICIENT REAL WORKSPACE, CHECK SPR CONTROL STRUCTURES\n"},
    {kFactorSpaceShort, " INSUFFICIENT SPACE FOR FACTORS, CHECK SPR CONTROL STRUCTURES\n"},
    {kPivotBelowThreshold,
     " ABSOLUTE PIVOT VALUE REDUCED TO SIZE LESS THAN OR EQUAL TO THE THRESHOLD VALUE GIVEN BY "
     "TOL(1)\n"},
    {kStackOverlap, " INSUFFICIENT REAL WORKSPACE, CHECK SPR CONTROL STRUCTURES\n"},
};

// The headers by code range, after three empty lines; {A} is the routine name, value 1 IERR.
constexpr std::string_view kQobWarning = "\n\n\n\t *** WARNING from QOB library routine {A}";
constexpr std::string_view kQobError = "\n\n\n\t *** ERROR return from QOB library routine {A}";
constexpr std::string_view kSprError =
    "\n\n\n\t *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : {A}\n"
    " WITH ERROR FLAG : {1:4}\n";
constexpr std::string_view kSprWarning =
    "\n\n\n\t ** WARNING FROM  Q O B / SPR  LIBRARY ROUTINE{A}\n";

}  // namespace

void SPR_ERROR(int32_t code, FCStr name, int32_t i1, int32_t i2, int32_t i3, int32_t lpu,
               int32_t ierr) {
  if (lpu <= 0 || ierr == 0) return;
  std::string_view header = kSprWarning;
  if (code <= kLastQobMessage)
    header = ierr > 0 ? kQobWarning : kQobError;
  else if (code < kFirstSprWarning)
    header = kSprError;
  put_message_lines(lpu, header, kSprIndent, {ierr}, name.view());
  const int indent = code <= kLastQobMessage ? kQobIndent : kSprIndent;
  if (code == kSprFactorisationStopped)
    put_message_lines(lpu, qob::message_text(kFactorFailures, i3), indent, {});
  put_message_lines(lpu, qob::message_text(kSprMessages, code), indent, {i1, i2, i3});
}

}  // namespace vork
