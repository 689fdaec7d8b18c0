#include "frame/defaults.h"

#include <string>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/open_file_unit.h"

namespace vork {

namespace {

bool has_control_character(FCStr text) {
  for (const char c : text.view()) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) return true;
  }
  return false;
}

// One line of the defaults file into its field. The identifiers of lines 2 and 3 make file
// names: one longer than its field (leading and trailing blanks aside) is refused by name, on
// `lpu`, and `refused` set. A line with a control character is left to the caller's check,
// which does not show its bytes.
int32_t read_field(int32_t unit, int k, FStr field, int32_t lpu, bool& refused) {
  if (k != 1 && k != 2) return fio::read_record(unit, field);
  std::string line;
  const int32_t st = fio::read_record(unit, line);
  if (st != 0) return st;
  if (has_control_character(FCStr(line))) {
    field.assign(FCStr(line));
    return st;
  }
  const std::size_t first = line.find_first_not_of(' ');
  const std::size_t last = line.find_last_not_of(' ');
  const std::size_t length = first == std::string::npos ? 0 : last - first + 1;
  if (length > field.size()) {
    fio::blank(lpu);
    fio::put(lpu, " *** ERROR ***  LINE " + std::to_string(k + 1) + " OF " + kDefaultsFileName);
    fio::put(lpu, std::string("     THE ") +
                      (k == 1 ? "SYSTEM IDENTIFIER " : "INITIAL CONDITION IDENTIFIER ") +
                      line.substr(first, length) + " IS LONGER THAN " +
                      std::to_string(field.size()) + " CHARACTERS");
    fio::put(lpu, "     GIVE AN IDENTIFIER OF AT MOST " + std::to_string(field.size()) +
                      " CHARACTERS: IT NAMES THE RUN'S FILES");
    refused = true;
    field.fill();
    return st;
  }
  // Leading blanks, which the file names drop, give way where the line would be cut.
  field.assign(FCStr(line.size() > field.size() && length > 0 ? line.substr(first) : line));
  return st;
}

}  // namespace

RunBatchFlags& run_batch_flags() { return rt().state<RunBatchFlags>(); }

void DEFLT(FStr sysid, FStr iniid, FStr batch_text1, FStr batch_text2, int32_t& ibatch,
           int32_t lpu, int32_t& ierr) {
  ibatch = 0;
  sysid.fill();
  iniid.fill();
  batch_text1.fill();
  batch_text2.fill();
  RunBatchFlags& flags = run_batch_flags();

  const int32_t unit = defaults_file_unit();
  int32_t open_status = 0;
  // An existing file, sequential, formatted, no echo, no messages of any kind. It is only read,
  // so it is opened for reading: a write-protected defaults file still counts.
  OPEN_FILE_UNIT(kDefaultsFileName, unit, kOpenStatusReadOnly, kOpenAccessSequential,
                 kOpenFormFormatted, 0, 0, -1, -1, open_status);
  if (open_status != 0) {
    flags.BatchModeFlag = false;
    flags.BatchFromDefaults = false;
    return;
  }

  // Lines 1 to 5; `lines_read` counts the records that were there.
  int32_t lines_read = 0;
  bool read_error = false;
  const FStr fields[5] = {sysid, sysid, iniid, batch_text1, batch_text2};
  flags.identifier_refused = false;
  for (int k = 0; k < 5; ++k) {
    const int32_t st = read_field(unit, k, fields[k], lpu, flags.identifier_refused);
    if (st == fio::kEof) break;
    if (st != 0) {
      read_error = true;
      break;
    }
    // Lines 2 to 5 become parts of file names and are shown on the terminal: a control
    // character there (a NUL would end the name early, an escape would reach the terminal) makes
    // the line unreadable, like a read error.
    if (k >= 1 && has_control_character(fields[k])) {
      fields[k].fill();
      fio::blank(lpu);
      fio::put(lpu, " *** ERROR ***  LINE " + std::to_string(k + 1) + " OF " + kDefaultsFileName);
      fio::put(lpu, "     HOLDS A CONTROL CHARACTER");
      read_error = true;
      break;
    }
    ++lines_read;
    if (k == 0) {
      const FCStr word = FCStr(sysid).sub(1, 8);
      if (word.equals("BATCH") || word.equals("batch")) ibatch = 1;
      sysid.fill();
    }
  }
  traced_error_exit(read_error, "DEFLT", 2000, lpu, ierr);
  fio::close(unit);

  flags.BatchModeFlag = false;
  flags.BatchFromDefaults = false;
  if (read_error || lines_read < 3) return;
  // An end of file right after line 3 leaves the batch texts blank: no batch.
  int32_t n1 = batch_text1.len(), n2 = batch_text2.len(), l1 = 0, l2 = 0;
  SQUEEZE_BLANKS(batch_text1, n1, l1);
  SQUEEZE_BLANKS(batch_text2, n2, l2);
  if (l1 > 0 || l2 > 0) {
    ibatch = 1;
    flags.BatchModeFlag = true;
    flags.BatchFromDefaults = true;
  }
}

}  // namespace vork
