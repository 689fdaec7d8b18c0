// The static forces of every body at its static position.
#include "programs/keplan/static_forces.h"

#include "dynamics/body_state.h"
#include "dynamics/static_analysis.h"
#include "dynamics/static_force_evaluation.h"
#include "core/trace.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "qob/workspace.h"

namespace vork {

namespace {

// The static sum's time and increment of the force print; its iteration counter 0.
constexpr double kPrintIncrement = 1000.0;
constexpr int32_t kFirstIteration = 0;

}  // namespace

void CALCFOR(int32_t* ws, int32_t* ipdms, int32_t tdm_print, int32_t lut,
             const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  int32_t s = 0;
  // With nrpri at 0 or below the table is not searched and the level is 0; the status s is not
  // looked at afterwards.
  const int32_t level = tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, "CALCFOR", lpu, s) : 0;
  const TestPrintScope test_print("CALCFOR", level, lpu);
  const FCStr name("CALCFOR ");
  prepare_static_analysis(ws, ipdms, tp, lut, lpu, ierr);
  if (traced_error_exit(ierr < 0, name, 50, lpu, ierr)) return;
  // Array numbers count from 1, so array n has its start index in ipdms[n - 1].
  const KeyData<const int32_t> key(&iw(ws, ipdms[kKeyArray - 1]));
  const int32_t nbody = key[kNbdy];
  static_positions_into_state(ws, ipdms, lpu, ierr);
  if (traced_error_exit(ierr < 0, name, 100, lpu, ierr)) return;
  // Failure is told here by a false return, not by the sign of ierr as in the other steps.
  if (traced_error_exit(!solve_static_general_lines(ws, ipdms, lpu, ierr), name, 600, lpu, ierr))
    return;
  // This option is state outside the call and stays set after it, so it is written on each run, 0
  // included, before the sweep.
  static_force_options().tdm_print = tdm_print;
  static_force_sweep(nbody, 0.0, kPrintIncrement, kFirstIteration, nullptr, nullptr, lpu, ierr);
  if (traced_error_exit(ierr < 0, name, 1000, lpu, ierr)) return;
  CLOSE_USER_LIBRARIES(lut, lpu, ierr);
  // The result is dropped because no step follows; the call still traces a failure under label
  // 7200.
  traced_error_exit(ierr < 0, name, 7200, lpu, ierr);
}

}  // namespace vork
