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
#include "platform/process/process.h"

int main(int argc, char** argv) {
  using namespace vork;
  process::set_args(argc, argv);
  ProgramRun run;
  if (!START_PROGRAM_RUN(run, kWuxter)) process::stop(0);
  WorkspaceBlock work_space;
  if (run.ierr == 0) {
    SET_TIRS_SWITCH(tirs::kResultSwitch, 0);
    if (ALLOCATE_WORK_SPACE("WUXTER", 4000000, work_space)) {
      RUN_EMPTY_MAIN_MENU(run, "WUXTER", "WUXTER main menu");
    } else {
      run.ierr = -1;
    }
  }
  CHECK_PRINT_FILE(run);
  if (run.ierr != 0) {
    run.ierr = -1;
    TRACE_ERROR_RETURN("WUXTER", 100, run.lpu, run.ierr);
  }

  fio::write_record(run.term_out, "Time series info has been written");
  fio::write_record(run.term_out, " to file: " + std::string(run.print_file_name.trimmed()));
  if (run.print_file_name.cs().trimmed() != "-") fio::close(run.lpu);
  END_PROGRAM_RUN(run);
}
