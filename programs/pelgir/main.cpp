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
  if (!start_program_run(run, kPelgir)) process::stop(0);
  if (!traced_error_exit(run.ierr != 0, "PELGIR", 100, run.lpu, run.ierr)) {
    WorkspaceBlock work_space;
    const bool allocated = allocate_work_space("PELGIR", 200000, work_space);
    if (!traced_error_exit(!allocated, "PELGIR", 150, run.lpu, run.ierr))
      run_empty_main_menu(run, "PELGIR", "PELGIR MAIN MENU");
  }

  check_print_file(run);
  MODULE_EXIT_BANNER(run.module, run.ibatch, run.term_out, run.lpu, run.ierr);
  if (!BatchModeFlag()) write_print_file_name(run);
  end_program_run(run);
}
