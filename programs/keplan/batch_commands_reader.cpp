// The batch command reader: one command line per call into the run's BatchCommandBlock.
#include "programs/keplan/batch_commands_reader.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dynamics/batch_commands.h"
#include "core/install.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "frame/initial_condition.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

constexpr int32_t kMaxTokens = 20;
// One column more than a token may hold, so that a longer token can be told from one that fits.
constexpr std::size_t kTokenColumns = kBatchTokenLength + 1;
constexpr int32_t kIdLength = 8;

// Namespaces of the identifiers the commands name.
enum CommandNamespace : int32_t {
  kBodyIds = 1,
  kCouplingIds = 10,
  kIrregularWaveIds = 11,
  kRegularWaveIds = 12,
  kCurrentIds = 13,
  kWindIds = 14,
};

// The status lines a controlling process reads on standard input.
enum StatusLine : int32_t {
  kCommandDone = 0,
  kCommandFailed = -1,
  kNoEquilibrium = 1,
};

// What the reader keeps between calls.
struct BatchReaderState {
  int32_t unit = 0;
  bool file_opened = false;  // a named file (false: standard input)
  FText<500> line;
  FText<kTokenColumns> tokens[kMaxTokens];
  int32_t ntokens = 0;
};

BatchReaderState& reader() { return rt().state<BatchReaderState>(); }

// One status line for the controlling process; false, with the message on the print unit, when
// standard output does not take it: the controlling process would wait for it for ever.
bool write_status_line(int32_t value, int32_t lpu) {
  const int32_t out = GET_INSTALL_PARAM(kTerminalOutParam);
  fio::Rec r;
  r.LI(value);
  // A controlling process waits for this line before it sends the next command.
  if (fio::put(out, r) == fio::kOk && fio::flush(out) == fio::kOk) return true;
  fio::blank(lpu, 2);
  fio::put(lpu, " *** ERROR ***  THE STATUS LINE CANNOT BE WRITTEN ON STANDARD OUTPUT");
  return false;
}

// Token k (1-based) without its trailing blanks.
std::string_view token(int32_t k) { return reader().tokens[k - 1].trimmed(); }

// The checks of one command's arguments, with the messages of their failures.
struct ArgumentReader {
  FCStr file_name;
  int32_t lpu;
  int32_t& ierr;

  bool fail(int32_t status) {
    ierr = status;
    return false;
  }
  bool unreadable() {
    fio::blank(lpu, 2);
    fio::put(lpu, "     Unexpected ERROR reading file " + std::string(file_name.trimmed()));
    return fail(kBatchUnreadable);
  }
  // The token as one free-format item: false for a token longer than a token may be or one
  // that is not a single plain value.
  bool item(int32_t k, fio::ListItem& out) {
    std::string_view t = token(k);
    if (t.size() > static_cast<std::size_t>(kBatchTokenLength)) return false;
    std::vector<fio::ListItem> items;
    bool slash = false;
    if (!fio::split_list(t, items, slash) || items.empty() || items[0].null ||
        items[0].complex)
      return false;
    out = items[0];
    return true;
  }
  bool integer(int32_t k, int32_t& v) {
    fio::ListItem it;
    int32_t value = 0;
    if (!item(k, it) || it.quoted || !fio::parse_int(it.text, value)) return unreadable();
    v = value;
    return true;
  }
  bool real(int32_t k, float& v) {
    fio::ListItem it;
    double value = 0;
    if (!item(k, it) || it.quoted || !fio::parse_list_real(it.text, value) ||
        !(std::fabs(value) <= std::numeric_limits<float>::max()))
      return unreadable();
    v = static_cast<float>(value);
    return true;
  }
  // An integer 0 or 1.
  bool flag(int32_t k, int32_t& v) {
    int32_t value = 0;
    if (!integer(k, value)) return false;
    if (value != 0 && value != 1) return fail(kBatchCommandRefused);
    v = value;
    return true;
  }
  bool dof(int32_t k, int32_t& v) {
    int32_t value = 0;
    if (!integer(k, value)) return false;
    if (value < 1 || value > 6) return fail(kBatchCommandRefused);
    v = value;
    return true;
  }
  // The first 8 characters of token k read as text, blank padded.
  bool id_text(int32_t k, FText<kIdLength>& id) {
    std::vector<fio::ListItem> items;
    bool slash = false;
    if (!fio::split_list(token(k), items, slash) || items.empty() || items[0].null ||
        items[0].complex)
      return unreadable();
    const std::string value = items[0].value();
    id.s().assign(FCStr(value));
    return true;
  }
  // The index of an identifier in namespace ns: found (> 0), or the messages and a failure.
  bool lookup(const FText<kIdLength>& id, int32_t ns, int32_t& index) {
    const int32_t found = NS_FIND_ID(id.cs(), ns);
    if (found > 0) {
      index = found;
      return true;
    }
    fio::blank(lpu, 2);
    if (found == 0) {
      fio::put(lpu, "     Reference to unspecified id:" + id.cs().str() + " detected");
      return fail(kBatchUnknownId);
    }
    fio::put(lpu, "     " + std::string(namespace_error_text(-found)));
    return fail(kBatchCommandRefused);
  }
  bool id(int32_t k, int32_t ns, int32_t& index) {
    FText<kIdLength> text;
    return id_text(k, text) && lookup(text, ns, index);
  }
  // The namespace store's error text of entry e (1-based) of its table of 30.
  static std::string_view namespace_error_text(int32_t e) {
    switch (e) {
      case 1: return "ID_MAP: ILLEGAL_MODULE_STATE";
      case 10: return "ID_MAP: ILLEGAL_NS_INDEX";
      case 11: return "ID_MAP: ILLEGAL_NS_STATE";
      default: return "ID_MAP: UNIDENTIFIED ERROR";
    }
  }
};

using Arguments = bool (*)(ArgumentReader& a, BatchCommandBlock& b);

bool no_arguments(ArgumentReader&, BatchCommandBlock&) { return true; }

bool modify_environment(ArgumentReader& a, BatchCommandBlock& b) {
  FText<kIdLength> wave, wind, current;
  if (!a.id_text(2, wave)) return false;
  if (wave.trimmed() != "NONE") {
    if (NS_FIND_ID(wave.cs(), kIrregularWaveIds) > 0) {
      if (!a.lookup(wave, kIrregularWaveIds, b.irregular_wave)) return false;
    } else if (!a.lookup(wave, kRegularWaveIds, b.regular_wave)) {
      return false;
    }
  }
  if (!a.id_text(3, wind)) return false;
  if (wind.trimmed() != "NONE" && !a.lookup(wind, kWindIds, b.wind)) return false;
  if (!a.id_text(4, current)) return false;
  return current.trimmed() == "NONE" || a.lookup(current, kCurrentIds, b.current);
}

bool initial_position(ArgumentReader& a, BatchCommandBlock& b) {
  return a.id(2, kBodyIds, b.body) && a.dof(3, b.dof) && a.real(4, b.position_value);
}

bool eliminate_dof(ArgumentReader& a, BatchCommandBlock& b) {
  int32_t flag = 0;
  if (!a.id(2, kBodyIds, b.body) || !a.dof(3, b.dof) || !a.flag(4, flag)) return false;
  b.eliminate = flag == 1;
  return true;
}

bool active_dp(ArgumentReader& a, BatchCommandBlock& b) {
  int32_t flag = 0;
  if (!a.id(2, kBodyIds, b.body) || !a.flag(3, flag)) return false;
  b.dp_active = flag == 1;
  return true;
}

bool modify_coupling(ArgumentReader& a, BatchCommandBlock& b) {
  return a.id(2, kCouplingIds, b.coupling) && a.real(3, b.coupling_value);
}

bool print_results(ArgumentReader& a, BatchCommandBlock& b) {
  return reader().ntokens < 2 || a.flag(2, b.print_option);
}

bool equilibrium(ArgumentReader& a, BatchCommandBlock& b) {
  if (!a.real(2, b.natural_period) || !a.real(3, b.position_tolerance) ||
      !a.real(4, b.direction_tolerance) || !a.real(5, b.time_increment))
    return false;
  int32_t steps = 0;
  if (!a.integer(6, steps)) return false;
  if (steps <= 0) return a.fail(kBatchCommandRefused);
  b.max_steps = steps;
  return a.flag(7, b.critical_damping);
}

bool eigenvalues(ArgumentReader& a, BatchCommandBlock& b) {
  if (!a.id(2, kBodyIds, b.body)) return false;
  for (int32_t j = 0; j < 6; ++j)
    if (!a.flag(3 + j, b.mode_flags[j])) return false;
  for (int32_t j = 0; j < 6; ++j)
    if (!a.real(9 + j, b.excursions[j])) return false;
  return true;
}

bool write_initial_condition(ArgumentReader&, BatchCommandBlock& b) {
  if (reader().ntokens >= 2) FStr(b.ini_id, kIdLength).assign(token(2).substr(0, kIdLength));
  return true;
}

// The fields a command clears before its arguments are read.
using Clearing = void (*)(BatchCommandBlock& b);
void clear_environment(BatchCommandBlock& b) {
  b.irregular_wave = b.regular_wave = b.wind = b.current = 0;
}
void clear_body(BatchCommandBlock& b) { b.body = 0; }
void clear_coupling(BatchCommandBlock& b) { b.coupling = 0; }
void clear_print_option(BatchCommandBlock& b) { b.print_option = 0; }
void clear_ini_id(BatchCommandBlock& b) { FStr(b.ini_id, kIdLength).fill(' '); }

struct CommandRow {
  std::string_view word;
  BatchCommand code;
  int32_t modify_option;  // the modify/present sub-option, 0 for the other commands
  int32_t min_tokens;     // the command word included
  Clearing clear;
  Arguments arguments;
};

// The commands taken once a system is read, in the order they are compared.
constexpr CommandRow kCommands[] = {
    {"MODIFY_ENV", kBatchModifyEnv, kModifyEnvironment, 4, clear_environment,
     modify_environment},
    {"MOD_INI_POS", kBatchModIniPos, kModifyInitialPosition, 4, clear_body, initial_position},
    {"MODIFY_DOF", kBatchModifyDof, kModifyEliminatedDof, 4, clear_body, eliminate_dof},
    {"MOD_ACT_DP", kBatchModActDp, kModifyActiveDp, 3, clear_body, active_dp},
    {"MODIFY_CPL", kBatchModifyCpl, kModifyCoupling, 3, clear_coupling, modify_coupling},
    {"PRINT_RES", kBatchPrintRes, 0, 1, clear_print_option, print_results},
    {"CALC_EQ", kBatchCalcEq, 0, 7, nullptr, equilibrium},
    {"CALC_EIG", kBatchCalcEig, 0, 14, clear_body, eigenvalues},
    {"WRITE_INI", kBatchWriteIni, 0, 1, clear_ini_id, write_initial_condition},
    {"WRITE_VIS", kBatchWriteVis, 0, 1, nullptr, no_arguments},
};

bool traced(int32_t lpu, int32_t& ierr) { return traced_failure("READSTATICPAR", 100, lpu, ierr); }

// A command line that is refused, named with its number in the file and its text.
void not_accepted(int32_t line_count, int32_t lpu) {
  fio::blank(lpu, 2);
  fio::put(lpu, "     Batch command line " + std::to_string(line_count) +
                    " not accepted: " + std::string(reader().line.trimmed()));
}

// A status line that cannot be written ends the run.
bool status_written(int32_t value, int32_t lpu, int32_t& ierr) {
  if (write_status_line(value, lpu)) return true;
  ierr = kBatchCommandRefused;
  traced(lpu, ierr);
  return false;
}

// The first call: the input is opened.
bool open_input(FCStr file_name, int32_t lpu, int32_t& ierr) {
  BatchReaderState& st = reader();
  close_batch_command_file();
  if (batch_from_standard_input(file_name)) {
    st.unit = GET_INSTALL_PARAM(kTerminalInParam);
    st.file_opened = false;
    return true;
  }
  st.unit = GET_INSTALL_PARAM(kStaticBatchParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  if (fio::open(st.unit, file_name.trimmed(), spec) != fio::kOk) {
    fio::blank(lpu, 2);
    fio::put(lpu, "     Error OPENing file " + std::string(file_name.trimmed()));
    ierr = kBatchOpenFailed;
    return !traced(lpu, ierr);
  }
  st.file_opened = true;
  return true;
}

}  // namespace

std::vector<std::string_view> batch_command_words() {
  std::vector<std::string_view> words = {"READ_SYS", "READ_INI", "STA_EXIT"};
  for (const CommandRow& r : kCommands) words.push_back(r.word);
  return words;
}

bool batch_from_standard_input(FCStr file_name) {
  const std::string_view name = file_name.trimmed();
  return name == "gbatch" || name == "GBATCH";
}

void close_batch_command_file() {
  BatchReaderState& st = reader();
  if (st.file_opened && fio::is_connected(st.unit)) fio::close(st.unit);
  st.file_opened = false;
}

void READSTATICPAR(FCStr file_name, int32_t& line_count, bool& previous_ok, int32_t& input_unit,
                   int32_t lpu, int32_t& ierr) {
  BatchReaderState& st = reader();
  BatchCommandBlock& b = batch_command_block();
  ierr = kBatchRead;

  // The input, or the report of the previous command
  if (line_count == 0) {
    if (!open_input(file_name, lpu, ierr)) return;
  } else if (!previous_ok) {
    if (st.file_opened) {
      b.command = kBatchStaExit;
      close_batch_command_file();
      input_unit = st.unit;
      return;
    }
    if (!status_written(kCommandFailed, lpu, ierr)) return;
    previous_ok = true;
  } else {
    if (!st.file_opened &&
        !status_written(b.command == kBatchCalcEq && !b.equilibrium_found ? kNoEquilibrium
                                                                          : kCommandDone,
                        lpu, ierr))
      return;
    NOOP_BATCH_HOOK();
  }
  input_unit = st.unit;

  // The next line and its tokens
  b.command = kBatchNoCommand;
  const bool first_line = line_count == 0;
  READLINE(st.line.s(), line_count, st.unit, lpu, ierr);
  if (ierr != 0) {
    ierr = kBatchCommandRefused;
    traced(lpu, ierr);
    return;
  }
  if (first_line && fio::starts_with_byte_order_mark(st.line.cs().view())) {
    not_accepted(line_count, lpu);
    fio::put(lpu, "     The file " + std::string(file_name.trimmed()) +
                      " begins with a UTF-8 byte order mark (bytes EF BB BF); save it as plain"
                      " text without one.");
    if (!st.file_opened) write_status_line(kCommandFailed, lpu);
    ierr = kBatchCommandRefused;
    traced(lpu, ierr);
    return;
  }
  for (auto& t : st.tokens) t.s().fill(' ');
  BATCH_TOKEN_SPLIT(st.line.cs(), kMaxTokens, st.tokens, st.ntokens);
  const std::string_view word = token(1);

  // The commands taken at any time
  if (word == "READ_SYS" || word == "READ_INI") {
    b.command = word == "READ_SYS" ? kBatchReadSys : kBatchReadIni;
    return;
  }
  if (word == "STA_EXIT") {
    b.command = kBatchStaExit;
    if (st.file_opened)
      close_batch_command_file();
    else
      status_written(kCommandDone, lpu, ierr);
    return;
  }

  // The commands on a system read
  const CommandRow* row = nullptr;
  if (b.system_read)
    for (const CommandRow& r : kCommands)
      if (r.word == word) row = &r;
  if (row == nullptr) {
    not_accepted(line_count, lpu);
    if (!st.file_opened) write_status_line(kCommandFailed, lpu);
    ierr = kBatchCommandRefused;
    traced(lpu, ierr);
    return;
  }
  // The code first, then the fields the command clears, the token count and the arguments,
  // each stored once accepted.
  b.command = row->code;
  if (row->modify_option != 0) b.modify_option = row->modify_option;
  if (row->clear != nullptr) row->clear(b);
  ArgumentReader args{file_name, lpu, ierr};
  if (st.ntokens < row->min_tokens) args.fail(kBatchCommandRefused);
  if (ierr == 0) row->arguments(args, b);
  if (ierr != 0) not_accepted(line_count, lpu);
  traced(lpu, ierr);
}

}  // namespace vork
