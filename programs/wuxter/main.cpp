// WUXTER, the export program: the driver runs the whole program; the run ends through the stop
// path with the status it leaves. The export program has no exit banner.
#include "frame/startup.h"
#include "platform/process/process.h"
#include "platform/process/signals.h"
#include "programs/wuxter/export_program.h"

int main(int argc, char** argv) {
  using namespace vork;
  // Before anything is read or written: it may start the program again.
  process::use_one_blas_thread(argv);
  // First of all, so that a stop signal that comes while the work space is set up is answered.
  process::catch_stop_signals();
  process::set_args(argc, argv);
  ProgramRun run;
  WUXTER(run);
  if (run.ibatch == kVersionPrinted) process::stop(0);
  end_program_run(run);
}
