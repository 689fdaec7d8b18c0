// The "@" macro language: recording and replaying macro files, listing them, the dialogue
// switches, the message file, help and status, and the shell escape.
#include <algorithm>
#include <string>

#include "dialogue/macro_state.h"
#include "dialogue/tirs.h"
#include "frame/core/install.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork {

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

int32_t sw(int32_t k) { return GET_TIRS_SWITCH(k); }
int32_t& swref(int32_t k) { return rt().state<TirsSwitches>().s[k]; }

void term_line(FCStr text) { put_line(sw(14), text); }
void term_raw(FCStr text) { WRITE_PROMPT_LINE(" ", sw(14), text); }
void term_prompt(FCStr text) { WRITE_PROMPT_LINE("$", sw(14), text); }

std::string dashes() { return " " + std::string(78, '-'); }

// Reads one reply line from the terminal, blanks squeezed; empty at end of input.
std::string terminal_reply() {
  FText<80> reply;
  int32_t istat = 0;
  TIRSRL(sw(13), reply, istat);
  if (istat != 0) reply.s().fill();
  int32_t n = 80, nout = 0;
  SQUEEZE_BLANKS(reply, n, nout);
  return std::string(reply.buf, static_cast<std::size_t>(nout));
}

// The first character of a terminal reply as typed (blank at end of input).
char terminal_char() {
  FText<80> reply;
  int32_t istat = 0;
  TIRSRL(sw(13), reply, istat);
  return istat == 0 ? reply.buf[0] : ' ';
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

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

std::string trimmed(FCStr s) { return std::string(s.trimmed()); }

bool unit_fixed_by_installation(int32_t unit) {
  for (int32_t k = 1; k <= 86; ++k)
    if (GET_INSTALL_PARAM(k) == unit) return true;
  return false;
}

void closed_message(const MacroLevel& lv, bool replay, std::string_view head, int32_t count,
                    std::string_view name) {
  if (sw(7) >= 2) return;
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

void show_help() {
  WRITE_PROMPT_LINE("CLEAR", sw(14), " ");
  for (std::string_view h : kHelp) term_line(h);
  if (sw(7) == 0) press_return();
  WRITE_PROMPT_LINE("CLEAR", sw(14), " ");
}

// Only with a terminal on standard input: in batch, in forced batch or with standard input
// from a file the shell would read the following answer lines as its commands. A replayed
// macro file may pause this way: its answers come from the file, the shell reads the terminal.
bool spawn_allowed() {
  return sw(7) < 1 && sw(17) != 1 && rt().stdin_is_terminal();
}

void cmd_open(const std::string& item, int32_t& ierr) {
  std::string name = upper(item);
  const bool blank = name.find_first_not_of(' ') == std::string::npos;
  if (blank || sw(11) == 1 || sw(8) >= sw(9) || sw(8) >= kMaxLevels) {
    term_line("Not possible to open file : " + trimmed(name));
    ierr = -1;
    return;
  }
  name = macro_file_name(name);
  const int32_t lev = sw(8) + 1;
  const int32_t unit = macro_unit(lev);
  fio::OpenSpec spec;
  spec.status = fio::Status::New;
  if (fio::file_exists(name)) {
    for (;;) {
      term_raw("");
      term_line("Warning, macro file " + name + " exists");
      term_prompt(" OK to overwrite? (N) : ");
      const char c = terminal_char();
      term_raw("");
      if (c == 'Y' || c == 'y') {
        spec.status = fio::Status::Replace;
        break;
      }
      if (c == ' ' || c == 'N' || c == 'n') {
        term_line("Macro file " + name + " has NOT been opened");
        term_raw("");
        return;
      }
    }
  }
  if (fio::open(unit, name, spec) != fio::kOk) {
    term_line("Not possible to open macro file : " + name);
    ierr = -1;
    return;
  }
  // The outer recording replays the inner one: recorded only once the inner file is open, so
  // that a declined or failed open leaves no call of a file that was never written.
  if (sw(12) == 1) put_line(macro_unit(sw(8)), "@ DO " + name);
  swref(8) = lev;
  macro_state().level[lev].name.s().assign(name);
  macro_state().level[lev].remaining = 0;
  macro_state().level[lev].total = 0;
  swref(12) = 1;
}

void cmd_close(int32_t& status) {
  const int32_t lev = sw(8);
  if (lev <= 0) return;
  MacroLevel& lv = macro_state().level[lev];
  const int32_t unit = macro_unit(lev);
  const bool replay = sw(11) == 1;
  if (replay) {
    --lv.remaining;
    if (lv.remaining > 0) {
      fio::rewind(unit);
      return;
    }
  }
  if (sw(12) == 1) put_line(unit, "@ CLOSE");
  fio::close(unit);
  closed_message(lv, replay, " ** Macro file ", lv.total, lv.name.trimmed());
  swref(8) = lev - 1;
  if (lev - 1 == 0) {
    swref(11) = 0;
    swref(12) = 0;
    status = sw(2) == 1 ? 1 : 2;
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
    const std::string up = upper(name);
    if (fio::open(unit, up, spec) != fio::kOk) return ReplayOpen::kFailed;
    name = up;
  }
  FText<1> probe;
  const int32_t code = fio::read_record(unit, probe.s());
  if (code == fio::kOk && fio::rewind(unit) == fio::kOk) return ReplayOpen::kReady;
  fio::close(unit);
  return code == fio::kEof ? ReplayOpen::kEmpty : ReplayOpen::kFailed;
}

void cmd_do(const std::string& file_item, const FStr& count_item, int32_t& ierr) {
  if (sw(12) == 1) return;
  if (file_item.find_first_not_of(' ') == std::string::npos) {
    term_line("Command has no meaning. See @ HELP");
    return;
  }
  std::string name = macro_file_name(file_item);
  if (sw(8) >= sw(9) || sw(8) >= kMaxLevels) {
    term_line("Macro file " + name + " has NOT been opened : all " + std::to_string(sw(9)) +
              " macro levels are in use");
    return;
  }
  int32_t count = 1;
  if (count_item.trimmed_len() > 0) {
    const std::string typed = trimmed(count_item);  // as typed: the decoding upper-cases it
    float r = 0;
    int32_t st = 0;
    DECODE_INTEGER_VALUE(r, count, count_item, count_item.len(), st);
    ierr = st;
    if (st != 0 || count < 1) {
      term_line("Not a valid repeat count : " + typed);
      return;
    }
  }
  const int32_t lev = sw(8) + 1;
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
    ierr = -1;
    CLOSE_MACRO_FILE();
    if (sw(7) >= 1) STOP_PROGRAM();
    return;
  }
  swref(8) = lev;
  MacroLevel& lv = macro_state().level[lev];
  lv.name.s().assign(name);
  lv.remaining = lv.total = count;
  swref(11) = 1;
}

void cmd_list(const std::string& item, int32_t& status, int32_t& ierr) {
  if (sw(11) != 0 || sw(12) != 0) return;
  if (item.find_first_not_of(' ') == std::string::npos) {
    term_line("Command has no meaning. See @ HELP");
    return;
  }
  std::string name = trimmed(item);
  if (name.find('.') == std::string::npos) name = upper(name) + ".MAC";
  const int32_t unit = macro_unit(1);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  if (fio::open(unit, name, spec) != fio::kOk) {
    term_line("Not possible to open file : " + name);
    ierr = -1;
    return;
  }
  WRITE_PROMPT_LINE("CLEAR", sw(14), " ");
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
    if (++on_page == 20) {
      on_page = 0;
      if (sw(7) < 1) {
        term_prompt(" S to stop listing :");
        const std::string r = terminal_reply();
        if (!r.empty() && (r[0] == 'S' || r[0] == 's')) break;
      }
    }
  }
  if (at_end && on_page >= 5 && sw(7) == 0) press_return();
  fio::close(unit);
  status = 2;
}

void cmd_status() {
  term_raw(dashes());
  term_raw(sw(1) == 1 ? std::string_view(" WAIT    is ON") : std::string_view(" WAIT    is OFF"));
  term_raw(sw(2) == 1 ? std::string_view(" DISPLAY is ON") : std::string_view(" DISPLAY is OFF"));
  term_raw(sw(15) == 1 ? std::string_view(" RANGE   is ON") : std::string_view(" RANGE   is OFF"));
  term_raw(sw(7) > 0 ? std::string_view(" BATCH   is ON") : std::string_view(" BATCH   is OFF"));
  fio::Rec r;
  term_raw(r.clear().A(" IFILE  =").I(sw(3), 3).str());
  term_raw(r.clear().A(" IRESU  =").I(sw(4), 3).str());
  term_raw(r.clear().A(" IDENT  =").I(sw(16), 3).str());
  const int32_t lev = sw(8);
  if (lev > 0 && (sw(11) == 1 || sw(12) == 1)) {
    term_raw(r.clear()
                 .A(" The program operates at macro level :")
                 .I(lev, 3)
                 .A("  unit :")
                 .I(macro_unit(lev), 3)
                 .str());
    const std::string name = trimmed(macro_state().level[lev].name.cs());
    term_raw((sw(11) == 1 ? " Input is read from file : " : " Output is written to file : ") +
             name);
  }
  term_raw(dashes());
}

void cmd_msg_file(const std::string& item) {
  const std::string name = trimmed(item);
  if (upper(name) == "CLOSE") {
    if (sw(19) == 2) fio::close(sw(18));
    swref(19) = 0;
    return;
  }
  if (sw(19) != 0 || name.empty()) return;
  const int32_t open_unit = fio::unit_of(name);
  if (open_unit > 0) {
    swref(18) = open_unit;
    swref(19) = 1;
    return;
  }
  // A free unit that no file kind of the installation table owns and no macro level uses.
  const int32_t first_macro = sw(10), last_macro = sw(10) + sw(9) - 1;
  for (int32_t u = sw(18), tried = 0; tried < 20 && u <= 99; ++u, ++tried) {
    if (u < 1 || unit_fixed_by_installation(u) || fio::is_connected(u)) continue;
    if (u >= first_macro && u <= last_macro) continue;
    fio::OpenSpec spec;
    spec.status = fio::Status::Unknown;
    if (fio::open(u, name, spec) != fio::kOk) return;
    fio::seek_end(u);
    swref(18) = u;
    swref(19) = 2;
    return;
  }
}

void cmd_msg(FCStr command, const int32_t* pair) {
  FText<81> buf(command);
  int32_t n = command.len(), nout = 0;
  if (n > 81) n = 81;
  SQUEEZE_BLANKS(buf, n, nout);
  std::string msg = nout >= 5 ? std::string(buf.buf + 4, static_cast<std::size_t>(nout - 4)) : "";
  int32_t unit = sw(14);
  if (pair && pair[0] > 0 && fio::is_connected(pair[0])) unit = pair[0];
  if (sw(19) != 0) unit = sw(18);
  put_line(unit, msg);
}

void on_off(int32_t k, const std::string& value) {
  swref(k) = upper(trimmed(value)) == "OFF" ? 0 : 1;
}

void step_switch(int32_t k, const std::string& value, int32_t& ierr) {
  const std::string v = trimmed(value);
  int32_t x = sw(k);
  if (v == "+") {
    ++x;
  } else if (v == "-") {
    --x;
  } else {
    FText<1> first(v.empty() ? std::string_view(" ") : std::string_view(v).substr(0, 1));
    float r = 0;
    int32_t iv = 0, st = 0;
    DECODE_VALUE(r, iv, first, 1, st);
    ierr = st;
    if (st != 0) return;
    x = iv;
  }
  swref(k) = std::clamp(x, 0, 5);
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
  status = 0;
  const int32_t out_unit = sw(12) == 1 ? macro_unit(sw(8)) : sw(14);

  FText<50> ib[5];
  const FStr items[5] = {ib[0], ib[1], ib[2], ib[3], ib[4]};
  for (auto& b : ib) b.s().fill();
  int32_t n = lc, nitems = 0;
  SPLIT_ITEMS(cmd, n, items, nitems, 5);
  std::string_view text = cmd.cs().sub(1, lc).view();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const std::string echo = " @ " + std::string(text);

  if (sw(2) == 1 && sw(7) == 0 && sw(11) == 1) WRITE_PROMPT_LINE(" ", out_unit, echo);

  status = 1;
  const std::string word = upper(items[0].trimmed_len() ? std::string(FCStr(items[0]).trimmed())
                                                        : std::string());
  const std::string value = items[1].str();
  auto starts = [&](const char* p) { return word.rfind(p, 0) == 0; };
  bool recorded_kind = false;

  if (starts("H")) {
    show_help();
  } else if (starts("O") || starts("CR")) {
    cmd_open(value, ierr);
  } else if (starts("CL")) {
    cmd_close(status);
  } else if (starts("DO")) {
    cmd_do(value, items[2], ierr);
  } else if (starts("L")) {
    cmd_list(value, status, ierr);
  } else if (starts("I")) {
    step_switch(16, value, ierr);
    recorded_kind = true;
  } else if (starts("SP") || starts("PA")) {
    status = SPAWN_SHELL(sw(14));
  } else if (starts("W")) {
    on_off(1, value);
    recorded_kind = true;
  } else if (starts("DI")) {
    on_off(2, value);
    recorded_kind = true;
  } else if (starts("F")) {
    step_switch(3, value, ierr);
    recorded_kind = true;
  } else if (starts("RE")) {
    step_switch(4, value, ierr);
    recorded_kind = true;
  } else if (starts("RA")) {
    on_off(15, value);
    recorded_kind = true;
  } else if (starts("BAT")) {
    on_off(7, value);
    recorded_kind = true;
  } else if (starts("ST")) {
    cmd_status();
  } else if (starts("BAC")) {
    // Stepping back when the command itself came from the file would read it again for ever.
    if (sw(11) == 1 && sw(8) > 0 && !macro_state().command_from_macro)
      fio::backspace(macro_unit(sw(8)));
  } else if (word == "MSG_F") {
    cmd_msg_file(value);
    recorded_kind = true;
  } else if (word == "MSG") {
    cmd_msg(cmd.cs().sub(1, lc), pair);
    recorded_kind = true;
  } else {
    show_help();
  }
  if (recorded_kind && sw(12) == 1) WRITE_PROMPT_LINE(" ", macro_unit(sw(8)), echo);

  if (ierr < 0 && sw(7) >= 2) STOP_PROGRAM();
  ifile = sw(3);
  iresu = sw(4);
  if (pair) {
    pair[0] = sw(5);
    pair[1] = sw(6);
  }
}

void CLOSE_MACRO_FILE() {
  MacroState& ms = macro_state();
  const bool replay = sw(11) == 1;
  while (sw(8) > 0) {
    const int32_t lev = sw(8);
    MacroLevel& lv = ms.level[std::min(lev, kMaxLevels)];
    fio::close(macro_unit(lev));
    // The first 16 characters of the name as they stand, blank padded.
    closed_message(lv, replay, " ** File ", lv.total - lv.remaining,
                   lv.name.cs().sub(1, 16).view());
    swref(8) = lev - 1;
  }
  swref(8) = 0;
  swref(11) = 0;
  swref(12) = 0;
}

int32_t SPAWN_SHELL(int32_t unit) {
  if (!spawn_allowed()) {
    put_line(unit, "** @ SPAWN is only possible when typed at a terminal **");
    return 1;
  }
  WRITE_PROMPT_LINE(" ", unit, " ");
  WRITE_PROMPT_LINE(" ", unit, " Return to the program by typing  \"exit\"");
  WRITE_PROMPT_LINE(" ", unit, " ");
  process::run_command("");
  WRITE_PROMPT_LINE(" ", unit, " ");
  WRITE_PROMPT_LINE(" ", unit, "   W E L C O M E   B A C K !");
  WRITE_PROMPT_LINE(" ", unit, " ");
  return 2;
}

}  // namespace vork
