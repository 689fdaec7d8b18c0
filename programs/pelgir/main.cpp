// PELGIR, the input-processing program: sizes the work space from VORK_MEM (200,000 words at
// least, so that large second-order imports fit), runs the program up to its exit banner and
// ends the run with the final status.
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/process/process.h"
#include "platform/process/signals.h"
#include "programs/pelgir/program.h"

int main(int argc, char** argv) {
  using namespace vork;
  // Before anything is read or written: it may start the program again.
  process::use_one_blas_thread(argv);
  // First of all, so that a stop signal that comes while the work space is set up is answered.
  process::catch_stop_signals();
  process::set_args(argc, argv);
  WorkspaceBlock work_space;
  const int32_t words =
      work_space_words(pelgir::kMinWorkSpaceWords, pelgir::kMinWorkSpaceWords);
  if (!allocate_work_space("PELGIR", words, work_space)) process::stop(process::kErrorStop);
  ProgramRun run;
  PELGIR(work_space.data(), work_space.size(), run);
  if (run.ibatch == kVersionPrinted) process::stop(0);
  end_program_run(run);
}
