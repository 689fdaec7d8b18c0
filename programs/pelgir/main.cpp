// PELGIR, the input-processing program: starts the module on its fixed work space and runs its
// main menu until Terminate, then ends with the exit banner.
#include "frame/core/trace.h"
#include "frame/defaults.h"
#include "frame/exit_banner.h"
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/process/process.h"

int main(int argc, char** argv) {
  using namespace vork;
  process::set_args(argc, argv);
  ProgramRun run;
  if (!START_PROGRAM_RUN(run, kPelgir)) process::stop(0);
  if (run.ierr != 0) {
    run.ierr = -1;
    TRACE_ERROR_RETURN("PELGIR", 100, run.lpu, run.ierr);
  } else {
    WorkspaceBlock work_space;
    if (!ALLOCATE_WORK_SPACE("PELGIR", 200000, work_space)) {
      run.ierr = -1;
      TRACE_ERROR_RETURN("PELGIR", 150, run.lpu, run.ierr);
    } else {
      RUN_EMPTY_MAIN_MENU(run, "PELGIR", "PELGIR MAIN MENU");
    }
  }

  CHECK_PRINT_FILE(run);
  MODULE_EXIT_BANNER(run.module, run.ibatch, run.term_out, run.lpu, run.ierr);
  if (!BatchModeFlag()) WRITE_PRINT_FILE_NAME(run);
  END_PROGRAM_RUN(run);
}
