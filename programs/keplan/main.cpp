// KEPLAN, the static-analysis program: sizes the work space from VORK_MEM, starts the module and
// runs its main menu until Terminate, then ends with the exit banner.
#include "dialogue/tirs.h"
#include "frame/core/trace.h"
#include "frame/defaults.h"
#include "frame/exit_banner.h"
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/process/process.h"

int main(int argc, char** argv) {
  using namespace vork;
  process::set_args(argc, argv);
  WorkspaceBlock work_space;
  if (!ALLOCATE_WORK_SPACE("KEPINIT_S", WORK_SPACE_WORDS(2000000, 1000000), work_space))
    process::stop(process::kErrorStop);

  ProgramRun run;
  if (!START_PROGRAM_RUN(run, kKeplan)) process::stop(0);
  if (run.ierr != 0) {
    run.ierr = -1;
    TRACE_ERROR_RETURN("KEPLAN", 100, run.lpu, run.ierr);
  } else if (!BatchModeFlag()) {
    // The batch command file is not read yet, so a batch run ends right after start-up.
    RUN_EMPTY_MAIN_MENU(run, "KEPLAN", "KEPLAN main menu");
  }

  CHECK_PRINT_FILE(run);
  if (!BatchModeFlag()) {
    MODULE_EXIT_BANNER(run.module, run.ibatch, run.term_out, run.lpu, run.ierr);
    WRITE_PRINT_FILE_NAME(run);
  }
  END_PROGRAM_RUN(run);
}
