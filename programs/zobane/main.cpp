// ZOBANE, the output program (ZOBINIT_S): sizes the work space from VORK_MEM (at least 1,000
// words, 4,000,000 by default), hands it to the driver and ends the run with its final status.
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/process/process.h"
#include "platform/process/signals.h"
#include "programs/zobane/output_program.h"

int main(int argc, char** argv) {
  using namespace vork;
  // Before anything is read or written: it may start the program again.
  process::use_one_blas_thread(argv);
  // First of all, so that a stop signal that comes while the work space is set up is answered.
  process::catch_stop_signals();
  process::set_args(argc, argv);
  WorkspaceBlock work_space;
  if (!allocate_work_space("ZOBINIT_S", work_space_words(4000000, 1000), work_space))
    process::stop(process::kErrorStop);

  int32_t* iwa = work_space.data();
  ProgramRun run;
  ZOBANE(iwa, reinterpret_cast<float*>(iwa), reinterpret_cast<double*>(iwa), work_space.size(),
         run);
  if (run.ibatch == kVersionPrinted) process::stop(0);
  end_program_run(run);
}
