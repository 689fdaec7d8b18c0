/*
 * Builds the closing lines as a list of strings and writes the same list to each unit that needs
 * it. A per-run state records that the banner was written and that the federation was left, so the
 * normal end and the stop hook can both call resign_once with one resignation as the result.
 */
#include "frame/exit_banner.h"

#include <string>
#include <vector>

#include "frame/block_letters.h"
#include "core/hla_resign.h"
#include "frame/defaults.h"
#include "frame/module_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// Whether this run has already left the federation, and whether the banner was written.
struct ExitResignState {
  bool resigned = false;
  bool banner_written = false;
};

void resign_once() {
  ExitResignState& st = rt().state<ExitResignState>();
  if (st.resigned) return;
  // Set before the call, so that a stop raised during the resignation does not start a second one
  // through the hook. The returned status is dropped: the run is ending either way.
  st.resigned = true;
  int32_t status = 0;
  HLA_RESIGN_FEDERATE(status);
}

std::vector<std::string> banner_lines(int32_t module, int32_t ierr) {
  std::vector<std::string> lines;
  const std::string indent(5, ' ');
  // A module code outside this range gets no box, just the end line, the closing edge and an empty
  // record.
  if (module >= kPelgir && module <= kZobane) {
    const std::string empty_box = "*" + std::string(44, ' ') + "*";
    lines.emplace_back();
    lines.emplace_back();
    lines.push_back(indent + std::string(46, '*'));
    lines.push_back(indent + "*                EXIT FROM                   *");
    lines.push_back(indent + empty_box);
    const std::string_view name = module_program_name(module);
    // Each letter row must come back 40 columns wide to meet the 46-column edge: 3 + 40 + 3.
    for (int row = 0; row < 5; ++row)
      lines.push_back(indent + "*  " + block_row(name, 5, row, 2) + "  *");
    lines.push_back(indent + empty_box);
  }
  if (ierr == 0)
    lines.push_back(indent + "*       MODULE SUCCESSFULLY TERMINATED       *");
  else if (ierr > 0)
    lines.push_back(indent + "*       MODULE TERMINATED WITH WARNING       *");
  else
    lines.push_back(indent + "*        MODULE TERMINATED WITH ERROR        *");
  lines.push_back(indent + std::string(46, '*'));
  lines.emplace_back();
  return lines;
}

}  // namespace

void MODULE_EXIT_BANNER(int32_t module, int32_t /*ibatch*/, int32_t term_out, int32_t lpu,
                        int32_t ierr) {
  // Marked before the first line goes out, so the flag already holds if the writing itself ends
  // the run.
  rt().state<ExitResignState>().banner_written = true;
  write_exit_banner(module, ierr, lpu);
  if (!BatchModeFlag()) write_exit_banner(module, ierr, term_out);
  resign_once();
}

void write_exit_banner(int32_t module, int32_t ierr, int32_t unit) {
  for (const std::string& l : banner_lines(module, ierr)) fio::put(unit, l);
}

bool exit_banner_written() { return rt().state<ExitResignState>().banner_written; }

int program_exit_status(int32_t ierr) { return ierr < 0 ? process::kErrorStop : 0; }

void register_exit_resign_hook() { rt().add_stop_hook(&resign_once); }

}  // namespace vork
