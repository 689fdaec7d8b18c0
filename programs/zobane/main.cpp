// ZOBANE, the output program: sizes the work space from VORK_MEM, starts the module and runs its
// main menu until Terminate; the exit banner reaches the print file only with the file switch at
// 2 or more.
#include "frame/core/trace.h"
#include "frame/exit_banner.h"
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/process/process.h"

int main(int argc, char** argv) {
  using namespace vork;
  process::set_args(argc, argv);
  WorkspaceBlock work_space;
  if (!ALLOCATE_WORK_SPACE("ZOBINIT_S", WORK_SPACE_WORDS(4000000, 1000), work_space))
    process::stop(process::kErrorStop);

  ProgramRun run;
  if (!START_PROGRAM_RUN(run, kZobane)) process::stop(0);
  if (run.ierr != 0) {
    run.ierr = -1;
    TRACE_ERROR_RETURN("ZOBANE", 100, run.lpu, run.ierr);
  } else {
    RUN_EMPTY_MAIN_MENU(run, "ZOBANE", "ZOBANE main menu    ");
  }

  CHECK_PRINT_FILE(run);
  if (run.ifile >= 2) MODULE_EXIT_BANNER(run.module, run.ibatch, run.term_out, run.lpu, run.ierr);
  if (run.ibatch == 0) WRITE_PRINT_FILE_NAME(run);
  END_PROGRAM_RUN(run);
}
