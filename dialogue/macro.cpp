// The "@" macro language: recording and replaying macro files, listing them, the dialogue
// switches, the message file, help and status, and the shell escape.
#include <algorithm>
#include <string>

#include "dialogue/macro_state.h"
#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "core/install.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork {

using namespace tirs;
using namespace tirs_detail;

namespace {

constexpr std::string_view kHelp[] = {
    " @ HELP              Writes a list of all macro system commands",
    " @ CREATE file   or",
    " @ OPEN file",
    "        Opens the given file for writing. All questions and answers",
    "        until @ CLOSE is given will be written to",
    "        the macro file. If the command is given a second time before",
    "        @ CLOSE, \" @ DO file\" is stored in the macro file.",
    " @ CLOSE             The command closes the macro file.",
    " @ DO  file  <n>     Input is read from given file n times. n may be omitted.",
    " @ LIST  file        The contents of the file is listed.",
    " @ SPAWN or PAUSE    The program is set in a \"waiting condition\". A new process",
    "        is created. This means that all operating system commands can be given.",
    " @ WAIT ON/OFF       Changes the program switch IWAIT to 1/0 respectively.",
    " @ DISPLAY ON/OFF    Changes the program switch IDISP to 1/0 respectively.",
    " @ RANGE   ON/OFF    Changes the program switch IRCK to 1/0 respectively.",
    " @ BATCH   ON/OFF    Changes the program switch IBATCH to 1/0 respectively.",
    " @ FILE <ifile>      Changes the program switch IFILE. Allowable range is 0-5.",
    " @ RESULT <iresu>    Changes the program switch IRESU. Allowable range is 0-5.",
    " @ IDENT  <nwck>     Max. number of ident. words in use. Allowa. range is 0-5.",
    " @ STATUS            Lists the values of the macro parameters.",
    " @ BACK              Backspace macro file",
    " @ MSG_F file        Set file for printing message. @MSG_F close  will close file",
    " @ MSG   message     Print message to file (defined by MSG_F)",
    " *                   Marks that this parameter shall be read from terminal.",
};

int32_t sw(Switch k) { return GET_TIRS_SWITCH(k); }
void set(Switch k, int32_t value) { SET_TIRS_SWITCH(k, value); }

void term_line(FCStr text) { put_line(sw(kTerminalOut), text); }
void term_raw(FCStr text) { WRITE_PROMPT_LINE(" ", sw(kTerminalOut), text); }
void term_prompt(FCStr text) { WRITE_PROMPT_LINE("$", sw(kTerminalOut), text); }
void clear_screen() { WRITE_PROMPT_LINE("CLEAR", sw(kTerminalOut), " "); }

std::string dashes() { return " " + std::string(78, '-'); }

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The text upper-cased (the letters a..z only).
std::string upper_cased(std::string_view s) {
  std::string u(s);
  to_upper(u);
  return u;
}

// Reads one reply line from the terminal, blanks squeezed; empty at end of input.
std::string terminal_reply() {
  FText<80> reply;
  int32_t istat = 0;
  TIRSRL(sw(kTerminalIn), reply, istat);
  if (istat != kLineRead) reply.s().fill();
  int32_t n = 80, nout = 0;
  SQUEEZE_BLANKS(reply, n, nout);
  return std::string(reply.buf, static_cast<std::size_t>(nout));
}

// The first character of a terminal reply as typed (blank at end of input).
char terminal_char() {
  FText<80> reply;
  int32_t istat = 0;
  TIRSRL(sw(kTerminalIn), reply, istat);
  return istat == kLineRead ? reply.buf[0] : ' ';
}

void press_return() {
  for (;;) {
    term_prompt(" Press <return> to continue :");
    if (terminal_reply().empty()) return;
    term_line("** Not possible to give macro command here ***");
  }
}

// Blanks squeezed, ".MAC" appended to a name without a point.
std::string macro_file_name(std::string_view item) {
  FText<50> name(item);
  int32_t n = 50, nout = 0;
  SQUEEZE_BLANKS(name, n, nout);
  std::string s(name.buf, static_cast<std::size_t>(nout));
  if (s.find('.') == std::string::npos) s += ".MAC";
  return s;
}

bool unit_fixed_by_installation(int32_t unit) {
  for (int32_t k = 1; k <= kInstallParamCount; ++k)
    if (GET_INSTALL_PARAM(k) == unit) return true;
  return false;
}

void closed_message(const MacroLevel& lv, bool replay, std::string_view head, int32_t count,
                    std::string_view name) {
  if (sw(kBatch) >= kBatchStopsOnFailure) return;
  std::string line(head);
  line += name;
  line += " is closed **";
  term_raw(line);
  if (replay && lv.total > 1) {
    fio::Rec r;
    r.A("    Computations performed").I(count, 6).A(" times");
    term_raw(r.str());
  }
}

// Only with a terminal on standard input: in batch, in forced batch or with standard input
// from a file the shell would read the following answer lines as its commands. A replayed
// macro file may pause this way: its answers come from the file, the shell reads the terminal.
bool spawn_allowed() {
  return sw(kBatch) < kBatchRun && !forced_batch() && rt().stdin_is_terminal();
}

// One "@" command as MACRO_COMMAND has split it.
struct Command {
  FCStr line;           // the command as delimited: before an apostrophe, at most 70 characters
  std::string value;    // the second item: a value, a file name or a message word
  FStr count;           // the third item: the repeat count of "@ DO"
  const int32_t* pair;  // the caller's pair: its first word is the caller's message unit
  int32_t& status;      // the display status handed back to READ_ANSWER
  int32_t& ierr;
};

void cmd_help(Command&) {
  clear_screen();
  for (std::string_view h : kHelp) term_line(h);
  if (sw(kBatch) == kInteractive) press_return();
  clear_screen();
}

void cmd_open(Command& c) {
  std::string name = upper_cased(c.value);
  if (is_blank(name) || sw(kReplaying) == 1 || sw(kMacroLevel) >= sw(kHighestMacroLevel) ||
      sw(kMacroLevel) >= kMaxLevels) {
    term_line("Not possible to open file : " + std::string(FCStr(name).trimmed()));
    c.ierr = -1;
    return;
  }
  name = macro_file_name(name);
  const int32_t lev = sw(kMacroLevel) + 1;
  const int32_t unit = macro_unit(lev);
  fio::OpenSpec spec;
  spec.status = fio::Status::New;
  if (fio::file_exists(name)) {
    for (;;) {
      term_raw("");
      term_line("Warning, macro file " + name + " exists");
      term_prompt(" OK to overwrite? (N) : ");
      const char ch = terminal_char();
      term_raw("");
      if (ch == 'Y' || ch == 'y') {
        spec.status = fio::Status::Replace;
        break;
      }
      if (ch == ' ' || ch == 'N' || ch == 'n') {
        term_line("Macro file " + name + " has NOT been opened");
        term_raw("");
        return;
      }
    }
  }
  if (fio::open(unit, name, spec) != fio::kOk) {
    term_line("Not possible to open macro file : " + name);
    c.ierr = -1;
    return;
  }
  // The outer recording replays the inner one: recorded only once the inner file is open, so
  // that a declined or failed open leaves no call of a file that was never written.
  if (sw(kRecording) == 1) put_line(macro_unit(sw(kMacroLevel)), "@ DO " + name);
  set(kMacroLevel, lev);
  macro_state().level[lev].name.s().assign(name);
  macro_state().level[lev].remaining = 0;
  macro_state().level[lev].total = 0;
  set(kRecording, 1);
}

void cmd_close(Command& c) {
  const int32_t lev = sw(kMacroLevel);
  if (lev <= 0) return;
  MacroLevel& lv = macro_state().level[lev];
  const int32_t unit = macro_unit(lev);
  const bool replay = sw(kReplaying) == 1;
  if (replay) {
    --lv.remaining;
    if (lv.remaining > 0) {
      fio::rewind(unit);
      return;
    }
  }
  if (sw(kRecording) == 1) put_line(unit, "@ CLOSE");
  fio::close(unit);
  closed_message(lv, replay, " ** Macro file ", lv.total, lv.name.trimmed());
  set(kMacroLevel, lev - 1);
  if (lev - 1 == 0) {
    set(kReplaying, 0);
    set(kRecording, 0);
    c.status = sw(kDisplay) == 1 ? kAskAgain : kShowQuestionAgain;
  }
}

enum class ReplayOpen { kReady, kEmpty, kFailed };

// Opens a macro file for replay on `unit`, as named or else upper-cased; `name` becomes the
// name that opened it. An empty or unreadable file is closed again.
ReplayOpen open_for_replay(int32_t unit, std::string& name) {
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  if (fio::open(unit, name, spec) != fio::kOk) {
    const std::string up = upper_cased(name);
    if (fio::open(unit, up, spec) != fio::kOk) return ReplayOpen::kFailed;
    name = up;
  }
  FText<1> probe;
  const int32_t code = fio::read_record(unit, probe.s());
  if (code == fio::kOk && fio::rewind(unit) == fio::kOk) return ReplayOpen::kReady;
  fio::close(unit);
  return code == fio::kEof ? ReplayOpen::kEmpty : ReplayOpen::kFailed;
}

void cmd_do(Command& c) {
  if (sw(kRecording) == 1) return;
  if (is_blank(c.value)) {
    term_line("Command has no meaning. See @ HELP");
    return;
  }
  std::string name = macro_file_name(c.value);
  if (sw(kMacroLevel) >= sw(kHighestMacroLevel) || sw(kMacroLevel) >= kMaxLevels) {
    term_line("Macro file " + name + " has NOT been opened : all " +
              std::to_string(sw(kHighestMacroLevel)) + " macro levels are in use");
    return;
  }
  int32_t count = 1;
  if (c.count.trimmed_len() > 0) {
    const std::string typed(FCStr(c.count).trimmed());  // as typed: the decoding upper-cases it
    float r = 0;
    int32_t st = 0;
    decode_integer_value(r, count, c.count, c.count.len(), st);
    c.ierr = st;
    if (st != kNumber || count < 1) {
      term_line("Not a valid repeat count : " + typed);
      return;
    }
  }
  const int32_t lev = sw(kMacroLevel) + 1;
  const int32_t unit = macro_unit(lev);
  const ReplayOpen opened = open_for_replay(unit, name);
  if (opened == ReplayOpen::kEmpty) {
    // Nothing to replay: every replay is finished at once, instead of each asking the
    // question again at the end of the file.
    term_line("** Macro file " + name + " is empty **");
    return;
  }
  if (opened == ReplayOpen::kFailed) {
    term_line("Not possible to open file : " + name);
    c.ierr = -1;
    CLOSE_MACRO_FILE();
    if (sw(kBatch) >= kBatchRun) STOP_PROGRAM();
    return;
  }
  set(kMacroLevel, lev);
  MacroLevel& lv = macro_state().level[lev];
  lv.name.s().assign(name);
  lv.remaining = lv.total = count;
  set(kReplaying, 1);
}

// "@ LIST" shows a file page by page; after a page the user may stop the listing.
constexpr int32_t kListPageLines = 20;
// A last page this long or longer is held on the screen until return is pressed.
constexpr int32_t kListPageHeld = 5;

void cmd_list(Command& c) {
  if (sw(kReplaying) != 0 || sw(kRecording) != 0) return;
  if (is_blank(c.value)) {
    term_line("Command has no meaning. See @ HELP");
    return;
  }
  std::string name(FCStr(c.value).trimmed());
  if (name.find('.') == std::string::npos) name = upper_cased(name) + ".MAC";
  const int32_t unit = macro_unit(1);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  if (fio::open(unit, name, spec) != fio::kOk) {
    term_line("Not possible to open file : " + name);
    c.ierr = -1;
    return;
  }
  clear_screen();
  term_raw(dashes());
  int32_t on_page = 0;
  bool at_end = false;
  std::string line;
  for (;;) {
    if (fio::read_record(unit, line) != fio::kOk) {
      at_end = true;
      break;
    }
    term_line(line);
    if (++on_page == kListPageLines) {
      on_page = 0;
      if (sw(kBatch) < kBatchRun) {
        term_prompt(" S to stop listing :");
        const std::string r = terminal_reply();
        if (!r.empty() && (r[0] == 'S' || r[0] == 's')) break;
      }
    }
  }
  if (at_end && on_page >= kListPageHeld && sw(kBatch) == kInteractive) press_return();
  fio::close(unit);
  c.status = kShowQuestionAgain;
}

void cmd_spawn(Command& c) { c.status = SPAWN_SHELL(sw(kTerminalOut)); }

void cmd_status(Command&) {
  auto on_off_line = [](std::string_view head, bool on) {
    term_raw(cat({head, on ? "is ON" : "is OFF"}));
  };
  term_raw(dashes());
  on_off_line(" WAIT    ", sw(kWait) == 1);
  on_off_line(" DISPLAY ", sw(kDisplay) == 1);
  on_off_line(" RANGE   ", sw(kRangeCheck) == 1);
  on_off_line(" BATCH   ", sw(kBatch) > kInteractive);
  fio::Rec r;
  term_raw(r.clear().A(" IFILE  =").I(sw(kFileSwitch), 3).str());
  term_raw(r.clear().A(" IRESU  =").I(sw(kResultSwitch), 3).str());
  term_raw(r.clear().A(" IDENT  =").I(sw(kIdentWords), 3).str());
  const int32_t lev = sw(kMacroLevel);
  if (lev > 0 && (sw(kReplaying) == 1 || sw(kRecording) == 1)) {
    term_raw(r.clear()
                 .A(" The program operates at macro level :")
                 .I(lev, 3)
                 .A("  unit :")
                 .I(macro_unit(lev), 3)
                 .str());
    const std::string_view name = macro_state().level[lev].name.trimmed();
    const std::string_view head =
        sw(kReplaying) == 1 ? " Input is read from file : " : " Output is written to file : ";
    term_raw(cat({head, name}));
  }
  term_raw(dashes());
}

void cmd_back(Command&) {
  // Stepping back when the command itself came from the file would read it again for ever.
  if (sw(kReplaying) == 1 && sw(kMacroLevel) > 0 && !macro_state().command_from_macro)
    fio::backspace(macro_unit(sw(kMacroLevel)));
}

void cmd_msg_file(Command& c) {
  const std::string name(FCStr(c.value).trimmed());
  if (upper_cased(name) == "CLOSE") {
    if (sw(kMessageFileState) == kOwnMessageFile) fio::close(sw(kMessageFileUnit));
    set(kMessageFileState, kNoMessageFile);
    return;
  }
  if (sw(kMessageFileState) != kNoMessageFile || name.empty()) return;
  const int32_t open_unit = fio::unit_of(name);
  if (open_unit > 0) {
    set(kMessageFileUnit, open_unit);
    set(kMessageFileState, kProgramMessageFile);
    return;
  }
  // A free unit that no file kind of the installation table owns and no macro level uses.
  const int32_t first_macro = sw(kFirstMacroUnit);
  const int32_t last_macro = first_macro + sw(kHighestMacroLevel) - 1;
  for (int32_t u = sw(kMessageFileUnit), tried = 0; tried < 20 && u <= 99; ++u, ++tried) {
    if (u < 1 || unit_fixed_by_installation(u) || fio::is_connected(u)) continue;
    if (u >= first_macro && u <= last_macro) continue;
    fio::OpenSpec spec;
    spec.status = fio::Status::Unknown;
    if (fio::open(u, name, spec) != fio::kOk) return;
    fio::seek_end(u);
    set(kMessageFileUnit, u);
    set(kMessageFileState, kOwnMessageFile);
    return;
  }
}

void cmd_msg(Command& c) {
  FText<81> buf(c.line);
  int32_t n = std::min<int32_t>(c.line.len(), 81), nout = 0;
  SQUEEZE_BLANKS(buf, n, nout);
  std::string msg = nout >= 5 ? std::string(buf.buf + 4, static_cast<std::size_t>(nout - 4)) : "";
  int32_t unit = sw(kTerminalOut);
  if (c.pair && c.pair[0] > 0 && fio::is_connected(c.pair[0])) unit = c.pair[0];
  if (sw(kMessageFileState) != kNoMessageFile) unit = sw(kMessageFileUnit);
  put_line(unit, msg);
}

// ON or OFF; anything but OFF, an empty value included, is ON.
int32_t on_off(const std::string& value) {
  return FCStr(upper_cased(value)).equals("OFF") ? 0 : 1;
}

// "+" one up, "-" one down, else the number of the value's first character; kept within 0..5.
void step_switch(Switch k, Command& c) {
  const std::string_view v = FCStr(c.value).trimmed();
  int32_t x = sw(k);
  if (v == "+") {
    ++x;
  } else if (v == "-") {
    --x;
  } else {
    FText<1> first(v.empty() ? std::string_view(" ") : v.substr(0, 1));
    float r = 0;
    int32_t iv = 0, st = 0;
    DECODE_VALUE(r, iv, first, 1, st);
    c.ierr = st;
    if (st != kNumber) return;
    x = iv;
  }
  set(k, std::clamp(x, 0, 5));
}

// The commands in the order in which their words are recognised: the first row whose letters
// begin the command word (or, for a whole-word row, equal it) runs. A word that no row takes,
// an empty one included, shows the help.
struct CommandRow {
  std::string_view letters;
  bool whole_word;
  bool recorded;  // written into the file being recorded
  void (*run)(Command&);
};

constexpr CommandRow kCommands[] = {
    {"H", false, false, cmd_help},
    {"O", false, false, cmd_open},
    {"CR", false, false, cmd_open},
    {"CL", false, false, cmd_close},
    {"DO", false, false, cmd_do},
    {"L", false, false, cmd_list},
    {"I", false, true, [](Command& c) { step_switch(kIdentWords, c); }},
    {"SP", false, false, cmd_spawn},
    {"PA", false, false, cmd_spawn},
    {"W", false, true, [](Command& c) { set(kWait, on_off(c.value)); }},
    {"DI", false, true, [](Command& c) { set(kDisplay, on_off(c.value)); }},
    {"F", false, true, [](Command& c) { step_switch(kFileSwitch, c); }},
    {"RE", false, true, [](Command& c) { step_switch(kResultSwitch, c); }},
    {"RA", false, true, [](Command& c) { set(kRangeCheck, on_off(c.value)); }},
    {"BAT", false, true, [](Command& c) { set_batch_despite_forced_batch(on_off(c.value)); }},
    {"ST", false, false, cmd_status},
    {"BAC", false, false, cmd_back},
    {"MSG_F", true, true, cmd_msg_file},
    {"MSG", true, true, cmd_msg},
};
constexpr CommandRow kUnknownCommand = {"", false, false, cmd_help};

const CommandRow& command_row(std::string_view word) {
  for (const CommandRow& row : kCommands) {
    if (row.whole_word ? word == row.letters : word.starts_with(row.letters)) return row;
  }
  return kUnknownCommand;
}

}  // namespace

void MACRO_COMMAND(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t& status, FCStr line,
                   int32_t& ierr) {
  // The command ends before an apostrophe within its first 70 characters.
  int32_t lc = std::min<int32_t>(70, line.len());
  for (int32_t i = 0; i < lc; ++i) {
    if (line[i] == '\'') {
      lc = i;
      break;
    }
  }
  FText<81> cmd(line.sub(1, lc));
  ierr = 0;
  status = kAnswerRead;
  const int32_t out_unit =
      sw(kRecording) == 1 ? macro_unit(sw(kMacroLevel)) : sw(kTerminalOut);

  FText<50> ib[5];
  const FStr items[5] = {ib[0], ib[1], ib[2], ib[3], ib[4]};
  for (auto& b : ib) b.s().fill();
  int32_t n = lc, nitems = 0;
  SPLIT_ITEMS(cmd, n, items, nitems, 5);
  std::string_view text = cmd.cs().sub(1, lc).view();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const std::string echo = cat({" @ ", FCStr(text).trimmed()});

  if (sw(kDisplay) == 1 && sw(kBatch) == kInteractive && sw(kReplaying) == 1)
    WRITE_PROMPT_LINE(" ", out_unit, echo);

  status = kAskAgain;
  const std::string word = upper_cased(FCStr(items[0]).trimmed());
  const CommandRow& row = command_row(word);
  Command c{cmd.cs().sub(1, lc), items[1].str(), items[2], pair, status, ierr};
  row.run(c);
  if (row.recorded && sw(kRecording) == 1)
    WRITE_PROMPT_LINE(" ", macro_unit(sw(kMacroLevel)), echo);

  if (ierr < 0 && sw(kBatch) >= kBatchStopsOnFailure) STOP_PROGRAM();
  ifile = sw(kFileSwitch);
  iresu = sw(kResultSwitch);
  if (pair) {
    pair[0] = sw(kCallerMessageUnit);
    pair[1] = sw(kCallerSpare);
  }
}

void CLOSE_MACRO_FILE() {
  MacroState& ms = macro_state();
  const bool replay = sw(kReplaying) == 1;
  while (sw(kMacroLevel) > 0) {
    const int32_t lev = sw(kMacroLevel);
    MacroLevel& lv = ms.level[std::min(lev, kMaxLevels)];
    fio::close(macro_unit(lev));
    // The first 16 characters of the name as they stand, blank padded.
    closed_message(lv, replay, " ** File ", lv.total - lv.remaining,
                   lv.name.cs().sub(1, 16).view());
    set(kMacroLevel, lev - 1);
  }
  set(kMacroLevel, 0);
  set(kReplaying, 0);
  set(kRecording, 0);
}

int32_t SPAWN_SHELL(int32_t unit) {
  if (!spawn_allowed()) {
    put_line(unit, "** @ SPAWN is only possible when typed at a terminal **");
    return kAskAgain;
  }
  WRITE_PROMPT_LINE(" ", unit, " ");
  WRITE_PROMPT_LINE(" ", unit, " Return to the program by typing  \"exit\"");
  WRITE_PROMPT_LINE(" ", unit, " ");
  process::run_command("");
  WRITE_PROMPT_LINE(" ", unit, " ");
  WRITE_PROMPT_LINE(" ", unit, "   W E L C O M E   B A C K !");
  WRITE_PROMPT_LINE(" ", unit, " ");
  return kShowQuestionAgain;
}

}  // namespace vork
