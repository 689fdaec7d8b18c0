// RUVOTA, the time-domain simulation program: sizes the work space from VORK_MEM, starts the
// module (unattended under forced batch when the defaults file names a run-parameter file) and
// runs its main menu until Terminate, then ends with the exit banner and, in batch, the final
// status line.
#include <string>

#include "frame/core/trace.h"
#include "frame/exit_banner.h"
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/process.h"

namespace {

// "@STATUS", the text in double quotes and two integers, for the process that runs the batch.
void write_status_line(int32_t unit, const std::string& text) {
  vork::fio::Rec r;
  r.A("@STATUS \"").A(text).A("\"").I(0, 10).X(1).I(0, 10);
  vork::fio::put(unit, r);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vork;
  process::set_args(argc, argv);
  WorkspaceBlock work_space;
  if (!allocate_work_space("RUVINIT_S", work_space_words(4000000, 1000000), work_space))
    process::stop(process::kErrorStop);

  ProgramRun run;
  if (!start_program_run(run, kRuvota)) process::stop(0);
  int32_t label = 100;
  if (run.ierr == 0) {
    label = 1000;
    run_empty_main_menu(run, "RUVOTA", "RUVOTA main menu");
  }
  check_print_file(run);
  if (run.ierr != 0) {
    // Error exit
    fio::blank(run.term_out);
    fio::put(run.term_out, " *** ERROR *** during RUVOTA simulation");
    fio::blank(run.term_out);
    fio::put(run.term_out, "     For further information confer PRINT FILE : " +
                               std::string(run.print_file_name.trimmed()));
    traced_error_exit(true, "RUVOTA", label, run.lpu, run.ierr);
  }

  MODULE_EXIT_BANNER(run.module, run.ibatch, run.term_out, run.lpu, run.ierr);
  if (run.ibatch == 1)
    write_status_line(run.term_out, run.ierr == 0 ? "FINISHED - OK" : "FINISHED - ERROR TERMINATION");
  if (run.ibatch == 0) write_print_file_name(run);
  end_program_run(run);
}
