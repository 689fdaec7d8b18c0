// RUVOTA, the time-domain simulation program (RUVINIT_S): sizes the work space from VORK_MEM
// (4,000,000 words by default, 1,000,000 at least), hands it to the driver, which runs the whole
// program up to its exit banner, and ends the run with the driver's final status.
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/process/process.h"
#include "platform/process/signals.h"
#include "programs/ruvota/time_domain_program.h"

int main(int argc, char** argv) {
  using namespace vork;
  // Before anything is read or written: it may start the program again.
  process::use_one_blas_thread(argv);
  // First of all, so that a stop signal that comes while the work space is set up is answered.
  process::catch_stop_signals();
  process::set_args(argc, argv);
  WorkspaceBlock work_space;
  if (!allocate_work_space("RUVINIT_S", work_space_words(4000000, 1000000), work_space))
    process::stop(process::kErrorStop);

  int32_t* iwa = work_space.data();
  ProgramRun run;
  RUVOTA(iwa, reinterpret_cast<float*>(iwa), reinterpret_cast<double*>(iwa), work_space.size(),
         run);
  if (run.ibatch == kVersionPrinted) process::stop(0);
  end_program_run(run);
}
