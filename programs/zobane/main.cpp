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
  if (!allocate_work_space("ZOBINIT_S", work_space_words(4000000, 1000), work_space))
    process::stop(process::kErrorStop);

  ProgramRun run;
  if (!start_program_run(run, kZobane)) process::stop(0);
  if (!traced_error_exit(run.ierr != 0, "ZOBANE", 100, run.lpu, run.ierr))
    run_empty_main_menu(run, "ZOBANE", "ZOBANE main menu    ");

  check_print_file(run);
  if (run.ifile >= 2) MODULE_EXIT_BANNER(run.module, run.ibatch, run.term_out, run.lpu, run.ierr);
  if (run.ibatch == 0) write_print_file_name(run);
  end_program_run(run);
}
