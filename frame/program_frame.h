// What the five program drivers share around start-up and shutdown: the run state that start-up
// hands back, the work-space size from VORK_MEM, the work-space allocation with its failure
// message, the main-menu loop of a program whose own items are not there yet, and the end of a
// run through the single stop path with the exit status that belongs to the final status.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fio/text.h"
#include "qob/workspace.h"

namespace vork {

// The highest number of test-print routines in every program.
inline constexpr int32_t kMaxTestPrintRoutines = 10;

// The outputs of INIMOD that a driver keeps for the whole run and passes on.
struct ProgramRun {
  int32_t module = 0;
  int32_t run_date[6] = {0, 0, 0, 0, 0, 0};
  int32_t link_date[5] = {13, 5, 16, 11, 51};  // year (two digits), month, day, hour, minute
  int32_t version[3] = {4, 0, 5};
  FText<32> remark;
  FText<8> sysid;
  FText<8> iniid;
  FText<60> print_file_name;
  int32_t name_mode = 0;
  FText<17> run_date_text;
  FText<72> batch_text1;
  FText<72> batch_text2;
  int32_t ifile = 0;
  int32_t iresu = 0;
  int32_t ibatch = 0;
  int32_t term_out = 6;
  int32_t term_in = 5;
  // Test-print table.
  int32_t nrpri = 0;
  FText<6> names[kMaxTestPrintRoutines];
  int32_t levels[kMaxTestPrintRoutines] = {};
  int32_t lpu = 4;
  int32_t ierr = 0;
  // Process CPU seconds at the start of the run.
  float cpu_start = 0.0f;

  // The test-print names as the level lookup IPRINT takes them.
  const FCStr* name_views();

 private:
  FCStr views_[kMaxTestPrintRoutines];
};

// Runs INIMOD for `module`. Returns false when the run must end at once: the version option was
// answered (ibatch 3, ierr 0) — the caller then stops without further output. Before INIMOD it
// catches the stop signals (platform/process/signals.h) and makes the stop path write, on the
// print file of a run that stops without end_program_run, the reason and the exit banner of an
// error termination.
bool start_program_run(ProgramRun& run, int32_t module);

// Work-space words from VORK_MEM (megabytes; words = megabytes x 1,000,000 x 0.25, truncated):
// `default_words` when the variable is unset, empty or not an integer; the result clamped to
// min_words..200,000,000.
int32_t work_space_words(int32_t default_words, int32_t min_words);

// Allocates the work space; on failure writes the allocation message of `routine` on standard
// output and returns false.
bool allocate_work_space(FCStr routine, int32_t words, WorkspaceBlock& block);

// The main menu of a program whose items are not built yet: the title with the library's
// "Terminate" choice only, default Terminate. Runs until Terminate is chosen; a failing menu
// (end of batch input) sets run.ierr -1 with the trace of `driver`.
void run_empty_main_menu(ProgramRun& run, FCStr driver, FCStr title);

// "PRINT FILE IS :" and the print-file name on the terminal after a blank line; nothing when the
// print file could not be opened.
void write_print_file_name(const ProgramRun& run);

// Pushes what was written to the print file out to the file. When that fails (a full disk, a
// print file on a device that takes nothing) the terminal is told once, run.ierr becomes -1 and
// false is returned, so that the run does not end as a success with its print file lost. The
// drivers call it before the exit banner.
bool check_print_file(ProgramRun& run);

// Ends the process through the single stop path: exit status 0 after a successful or warning
// termination, non-zero after an error termination or when the print file could not be written
// to the end.
[[noreturn]] void end_program_run(const ProgramRun& run);

}  // namespace vork
