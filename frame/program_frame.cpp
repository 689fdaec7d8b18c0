#include "frame/program_frame.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/exit_banner.h"
#include "frame/module_codes.h"
#include "frame/startup.h"
#include "platform/fio/fio.h"
#include "platform/fio/system_reason.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"
#include "platform/process/signals.h"

namespace vork {

namespace {

// The run as the stop path sees it, from start_program_run on.
struct RunStopState {
  bool started = false;
  bool ending = false;  // end_program_run: the driver wrote the run's end itself
  int32_t module = 0;
  int32_t lpu = 0;
};

bool all_blank(const std::string& line) { return FCStr(line).trimmed_len() == 0; }

// Why the run stops, after an empty record, in the words the terminal was given: what it showed
// since the last read (the line reader giving up, a macro file that cannot be opened) without
// the blank lines around it, else the signal or the end of the input that stopped it.
std::vector<std::string> stop_reason() {
  if (const int lost = process::lost_output_errno())
    return {"", " *** RUN STOPPED: STANDARD OUTPUT CANNOT BE WRITTEN (" +
                    fio::system_reason(lost) + ")"};
  if (const int sig = process::stop_signal())
    return {"", std::string(" *** RUN STOPPED BY SIGNAL ") + process::stop_signal_name(sig)};
  const std::vector<std::string> shown = fio::console_lines_since_read();
  const auto first = std::find_if_not(shown.begin(), shown.end(), all_blank);
  if (first == shown.end())
    return {"", fio::last_read_hit_end() ? " *** RUN STOPPED AT THE END OF ITS INPUT"
                                         : " *** RUN STOPPED"};
  const auto last = std::find_if_not(shown.rbegin(), shown.rend(), all_blank).base();
  std::vector<std::string> reason{""};
  reason.insert(reason.end(), first, last);
  return reason;
}

// A stop hook. A run that ends otherwise than through end_program_run and before its exit
// banner (STOP_PROGRAM of the dialogue, a stop signal, the card reader giving up) writes on its
// print file why it stopped and the banner of an error termination, so that the print file of a
// batch run tells as much as the terminal did. The export program has no banner: its reason only.
void write_stop_record() {
  RunStopState& st = rt().state<RunStopState>();
  if (!st.started || st.ending || exit_banner_written()) return;
  st.ending = true;
  if (!fio::is_connected(st.lpu) || fio::name_of(st.lpu).empty()) return;
  for (const std::string& line : stop_reason()) fio::put(st.lpu, line);
  if (st.module != kWuxter) write_exit_banner(st.module, -1, st.lpu);
  fio::flush(st.lpu);
}

}  // namespace

const FCStr* ProgramRun::name_views() {
  for (int32_t k = 0; k < kMaxTestPrintRoutines; ++k) views_[k] = names[k].cs();
  return views_;
}

bool start_program_run(ProgramRun& run, int32_t module) {
  run.module = module;
  run.cpu_start = CPU_SECONDS_SINCE(0.0f);
  process::catch_stop_signals();
  RunStopState& stop_state = rt().state<RunStopState>();
  stop_state = RunStopState{true, false, module, GET_INSTALL_PARAM(kPrintUnitParam)};
  rt().add_stop_hook(&write_stop_record);
  register_exit_resign_hook();
  FStr name_views[kMaxTestPrintRoutines] = {
      run.names[0].s(), run.names[1].s(), run.names[2].s(), run.names[3].s(),
      run.names[4].s(), run.names[5].s(), run.names[6].s(), run.names[7].s(),
      run.names[8].s(), run.names[9].s()};
  INIMOD(module, run.run_date, run.link_date, run.version, run.remark.cs(), kMaxTestPrintRoutines,
         run.sysid.s(), run.iniid.s(), run.print_file_name.s(), run.name_mode,
         run.run_date_text.s(), run.batch_text1.s(), run.batch_text2.s(), run.ifile, run.iresu,
         run.ibatch, run.term_out, run.term_in, run.nrpri, name_views, run.levels, run.lpu,
         run.ierr);
  return run.ibatch != kVersionPrinted;
}

int32_t work_space_words(int32_t default_words, int32_t min_words) {
  constexpr int32_t kMaxWords = 200000000;
  FText<255> value;
  int32_t length = 0;
  GET_ENV_VALUE("VORK_MEM", value.s(), length);
  if (length <= 0) return default_words;
  // A free-format read of one integer: the first item of the text.
  std::vector<fio::ListItem> items;
  bool slash = false;
  int64_t megabytes = 0;
  if (!fio::split_list(value.cs().view().substr(0, static_cast<std::size_t>(length)), items,
                       slash) ||
      items.empty() || items[0].null || items[0].quoted || items[0].complex ||
      !fio::parse_int64(items[0].text, megabytes))
    return default_words;
  // Limited in floating point before any conversion to an integer, so no value overflows.
  const double words = static_cast<double>(megabytes) * 1000000.0 * 0.25;
  if (words > kMaxWords) return kMaxWords;
  if (words < min_words) return min_words;
  return static_cast<int32_t>(words);
}

bool allocate_work_space(FCStr routine, int32_t words, WorkspaceBlock& block) {
  if (block.resize(words)) return true;
  const int32_t out = GET_INSTALL_PARAM(kTerminalOutParam);
  fio::blank(out);
  fio::put(out, "ERROR in routine " + std::string(routine.trimmed()) + ": ");
  fio::Rec r;
  r.A("Initial allocation of ").I(words, 9).A(" words memory failed.");
  fio::put(out, r);
  fio::blank(out);
  return false;
}

void run_empty_main_menu(ProgramRun& run, FCStr driver, FCStr title) {
  const int32_t level = IPRINT(run.nrpri, run.name_views(), run.levels, driver, run.lpu, run.ierr);
  const TestPrintScope test_print(driver, level, run.lpu);
  std::string title_text(title.view());
  for (;;) {
    int32_t pair[2] = {0, 0};
    int32_t choice = tirs::kTerminateChoice;
    int32_t status = 0;
    FStr title_buf(title_text);
    MENU(run.ifile, run.iresu, pair, title_buf, 0, nullptr, tirs::kTerminateExit, choice, status);
    if (traced_error_exit(status < 0, driver, 1000, run.lpu, run.ierr)) return;
    if (choice == tirs::kTerminateChoice) return;
  }
}

void write_print_file_name(const ProgramRun& run) {
  // A print file that could not be opened has no name to show.
  if (!fio::is_connected(run.lpu)) return;
  fio::blank(run.term_out);
  fio::put(run.term_out, "     PRINT FILE IS :");
  fio::put(run.term_out, "     " + std::string(run.print_file_name.trimmed()));
}

namespace {

// Whether a failed write of the print file was already reported.
struct PrintFileCheckState {
  bool failed = false;
};

// Flushes the print unit; false when its buffered records could not be written. A unit without
// a file has nothing to lose here (start-up already reported why it has none).
bool print_file_flushed(const ProgramRun& run) {
  PrintFileCheckState& st = rt().state<PrintFileCheckState>();
  const bool ok = !fio::is_connected(run.lpu) || fio::flush(run.lpu) == fio::kOk;
  if (ok && !st.failed) return true;
  if (!st.failed) {
    st.failed = true;
    fio::blank(run.term_out);
    fio::put(run.term_out,
             " *** ERROR ***  WRITING OF PRINT FILE " + std::string(run.print_file_name.trimmed()));
    const std::string why = fio::is_connected(run.lpu) ? fio::write_failure_reason(run.lpu) : "";
    fio::put(run.term_out, "     HAS FAILED" + (why.empty() ? std::string() : ": " + why));
  }
  return false;
}

}  // namespace

bool check_print_file(ProgramRun& run) {
  if (print_file_flushed(run)) return true;
  run.ierr = -1;
  return false;
}

void end_program_run(const ProgramRun& run) {
  rt().state<RunStopState>().ending = true;
  const int status = print_file_flushed(run) ? program_exit_status(run.ierr) : process::kErrorStop;
  process::stop(status);
}

}  // namespace vork
