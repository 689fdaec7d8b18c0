// The batch command file of the static program: one command line per call, checked, with its
// parameters stored in the run's BatchCommandBlock (dynamics/batch_commands.h), which the driver
// maps to a main-menu item and the dialogues read as their answers.
//
// The commands come from the file named on the fourth line of the defaults file, opened on the
// unit of installation parameter 45, or, when that name is "gbatch" or "GBATCH", from standard
// input line by line. With standard input the program answers each command with one status line
// on standard output (flushed at once, so that a controlling process on a pipe sees it): -1 after
// a failed command, 1 after a CALC_EQ that did not find its equilibrium, 0 otherwise.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fio/text.h"

namespace vork {

// IERR of READSTATICPAR besides 0 (every failure is traced under "READSTATICPAR", label 100).
enum BatchReadStatus : int32_t {
  kBatchRead = 0,
  kBatchCommandRefused = -1,  // end of input, unknown word, too few tokens, value out of range
  kBatchUnknownId = -2,       // an identifier missing from its namespace
  kBatchOpenFailed = -3,      // the named command file cannot be opened
  kBatchUnreadable = -4,      // an argument that is not the number or text required
};

// The longest numeric or identifier token the reader takes; a longer token is refused (status
// kBatchUnreadable) instead of being read cut.
inline constexpr int32_t kBatchTokenLength = 16;

// Reads the next command into batch_command_block().
//   file_name     the batch command file (72 characters) or "gbatch"
//   line_count    lines read so far; 0 before the first call, which opens the input
//   previous_ok   the previous command succeeded (in/out); after a failure a named file ends
//                 the run (command STA_EXIT), standard input reports -1 and reads on
//   input_unit    receives the unit the commands are read from
// Before a system is read (batch_command_block().system_read false) only READ_SYS, READ_INI
// and STA_EXIT are taken. IERR a BatchReadStatus.
void READSTATICPAR(FCStr file_name, int32_t& line_count, bool& previous_ok, int32_t& input_unit,
                   int32_t lpu, int32_t& ierr);

// The command words the reader takes: READ_SYS, READ_INI and STA_EXIT at any time, then those
// taken once a system is read, in the order they are compared.
std::vector<std::string_view> batch_command_words();

// Whether the batch commands come from standard input ("gbatch" or "GBATCH", blank padded).
bool batch_from_standard_input(FCStr file_name);

// Closes a named batch command file when it is open (STA_EXIT and the end of the run).
void close_batch_command_file();

}  // namespace vork
