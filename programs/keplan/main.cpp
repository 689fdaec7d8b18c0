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
  if (!allocate_work_space("KEPINIT_S", work_space_words(2000000, 1000000), work_space))
    process::stop(process::kErrorStop);

  ProgramRun run;
  if (!start_program_run(run, kKeplan)) process::stop(0);
  // The batch command file is not read yet, so a batch run ends right after start-up.
  if (!traced_error_exit(run.ierr != 0, "KEPLAN", 100, run.lpu, run.ierr) && !BatchModeFlag())
    run_empty_main_menu(run, "KEPLAN", "KEPLAN main menu");

  check_print_file(run);
  if (!BatchModeFlag()) {
    MODULE_EXIT_BANNER(run.module, run.ibatch, run.term_out, run.lpu, run.ierr);
    write_print_file_name(run);
  }
  end_program_run(run);
}
