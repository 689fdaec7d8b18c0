// WUXTER, the export program: starts the module on its fixed work space (result switch off) and
// runs its main menu until Terminate. The export program has no exit banner; it ends by naming
// the print file.
#include <string>

#include "dialogue/tirs.h"
#include "frame/core/trace.h"
#include "frame/exit_banner.h"
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/process/process.h"

int main(int argc, char** argv) {
  using namespace vork;
  process::set_args(argc, argv);
  ProgramRun run;
  if (!start_program_run(run, kWuxter)) process::stop(0);
  WorkspaceBlock work_space;
  if (run.ierr == 0) {
    SET_TIRS_SWITCH(tirs::kResultSwitch, 0);
    if (allocate_work_space("WUXTER", 4000000, work_space)) {
      run_empty_main_menu(run, "WUXTER", "WUXTER main menu");
    } else {
      run.ierr = -1;
    }
  }
  check_print_file(run);
  traced_error_exit(run.ierr != 0, "WUXTER", 100, run.lpu, run.ierr);

  fio::put(run.term_out, "Time series info has been written");
  fio::put(run.term_out, " to file: " + std::string(run.print_file_name.trimmed()));
  if (run.print_file_name.cs().trimmed() != "-") fio::close(run.lpu);
  end_program_run(run);
}
