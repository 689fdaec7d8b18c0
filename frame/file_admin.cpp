#include "frame/file_admin.h"

#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "frame/core/install.h"
#include "frame/core/trace.h"
#include "frame/defaults.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "qob/open_file_unit.h"

namespace vork {

namespace {

struct KindProperties {
  const char* text;    // descriptive text (30 characters when padded)
  int32_t install;     // installation parameter of the unit
  const char* code;    // name code; "pr"/"pl" get the program letter; "" none
  const char* ext;     // extension
  int32_t status, access, form;  // open codes; status 0: not opened here
};

// Kinds 1..12; kind 11 has no properties.
constexpr KindProperties kKinds[12] = {
    {"INPUT FILE", 48, "inp", ".dat", 0, 0, 0},
    {"ENVIRONMENT TIME SERIES FILE", 48, "ets", ".ffi", 0, 0, 0},
    {"SYSTEM DESCRIPTION FILE", 46, "sys", ".dat", 2, 10, 1},
    {"INITIAL CONDITION FILE", 41, "ini", ".qob", 1, 30, 2},
    {"PRINT FILE", 2, "pr", ".lis", 1, 10, 1},
    {"PLOT FILE", 25, "pl", ".ffi", 1, 30, 2},
    {"PREGENERATED DATA FILE", 42, "pre", ".qob", 1, 30, 2},
    {"TIME SERIES FILE", 43, "tsf", ".ffi", 1, 30, 2},
    {"ASCII FILE", 48, "", "", 1, 10, 1},
    {"SESAM FILE", 53, "", "", 1, 10, 1},
    {nullptr, 0, "", "", 0, 0, 0},
    {"ASCII FILE", 52, "", "", 0, 0, 0},
};

const KindProperties* properties(int32_t kind) {
  if (kind < 1 || kind > 12 || !kKinds[kind - 1].text) return nullptr;
  return &kKinds[kind - 1];
}

// The program letter of the print and plot file names; the visualisation module (code 6) has
// no program of its own and takes "v".
const char* program_letter(int32_t module) {
  switch (module) {
    case 1: return "i";
    case 2: return "s";
    case 3: return "d";
    case 4: return "o";
    case 5: return "x";
    default: return "v";
  }
}

// An identifier with its blanks squeezed: leading blanks dropped, inner runs made one blank.
std::string squeezed(FCStr id) {
  char buf[10];
  FStr s(buf, sizeof buf);
  s.assign(id);
  int32_t n = s.len(), nout = 0;
  SQUEEZE_BLANKS(s, n, nout);
  return std::string(buf, static_cast<std::size_t>(nout));
}

std::string trimmed(FCStr s) { return std::string(s.trimmed()); }

std::string padded(FCStr s, std::size_t w) {
  std::string out(s.data(), s.size() < w ? s.size() : w);
  out.resize(w, ' ');
  return out;
}

// Where the messages of a call go: the print unit and, when `terminal` is set, the terminal too.
// While the print unit has no file (the print file itself is being opened, or failed to open) a
// message written there would be lost, so the terminal takes it in its place, in batch as well.
struct MessageUnits {
  int32_t lpu;
  int32_t term_out;
  bool terminal;
  int32_t primary() const { return fio::is_connected(lpu) ? lpu : term_out; }
  void write(const std::string& line) const {
    const int32_t first = primary();
    fio::write_record(first, line);
    if (terminal && first != term_out) fio::write_record(term_out, line);
  }
};

// The open report: a box with the file name and the kind's text.
void write_box(int32_t unit, FCStr file_name, const std::string& text) {
  const std::string edge = "     +---------------------------------------"
                           "--------------------------------+";
  // A name longer than the box shows whole rather than cut, so the report never misleads.
  const std::string name = file_name.trimmed_len() > 60 ? trimmed(file_name) : padded(file_name, 60);
  fio::write_record(unit, "");
  fio::write_record(unit, "");
  fio::write_record(unit, edge);
  fio::write_record(unit, "     !   File : " + name + " !");
  fio::write_record(unit, "     !   has been opened as " + padded(text, 30) + std::string(19, ' ') + "!");
  fio::write_record(unit, edge);
}

}  // namespace

FileAdminState::FileAdminState() { std::memset(last_text, ' ', sizeof last_text); }

std::string default_file_name(int32_t module, int32_t kind, FCStr sysid, FCStr iniid) {
  if (kind < 1 || kind > 8) return {};
  const KindProperties& k = kKinds[kind - 1];
  std::string name = k.code;
  if (kind == kPrintFile || kind == kPlotFile) name += program_letter(module);
  const bool uses_iniid = !(kind == kInputFile || kind == kSystemDescriptionFile ||
                            (kind == kPrintFile && (module == 1 || module == 2)) ||
                            (kind == kPlotFile && module == 1));
  const std::string sys = squeezed(sysid);
  const std::string ini = uses_iniid ? squeezed(iniid) : std::string();
  if (!sys.empty()) name += "-" + sys;
  if (!ini.empty()) name += "-" + ini;
  name += k.ext;
  return name;
}

void FILADM(int32_t module, int32_t mode, int32_t name_mode, int32_t kind, FCStr sysid,
            FCStr iniid, FStr file_name, int32_t& ifile, int32_t& iresu, int32_t ibatch,
            int32_t term_out, int32_t lpu, int32_t& ierr) {
  FileAdminState& st = rt().state<FileAdminState>();
  int32_t label = 100;
  const KindProperties* props = properties(kind);

  // 1. The kind's unit; a kind without properties keeps the last kind's unit and text.
  if (props) {
    st.last_unit = GET_INSTALL_PARAM(props->install);
    FStr(st.last_text, sizeof st.last_text).assign(std::string_view(props->text));
  }
  const int32_t unit = st.last_unit;
  const std::string text = trimmed(FCStr(st.last_text, sizeof st.last_text));

  // 2. Close. A kind without properties closes nothing: its unit would be another kind's.
  if (mode == 2) {
    if (!props) {
      ierr = -1;
      TRACE_ERROR_RETURN("FILADM", 2900, lpu, ierr);
      return;
    }
    fio::close(unit);
    return;
  }

  const bool terminal = ibatch == 0;
  if (name_mode != 0) {
    // 5. The default name.
    label = 1000;
    if (kind >= 1 && kind <= 8) {
      file_name.assign(default_file_name(module, kind, sysid, iniid));
    } else if (kind != kAsciiFile && kind != kSesamFile) {
      ierr = -1;
      TRACE_ERROR_RETURN("FILADM", label, lpu, ierr);
      return;
    }
    // 7. Offer it for change. In batch mode the answer is no without asking; the note of the
    // default name still goes to the terminal when the dialogue is not in batch.
    if (name_mode != 2 && terminal) {
      fio::write_record(term_out, "");
      fio::write_record(term_out, " Default file name for " + text);
      fio::write_record(term_out, " is : " + trimmed(file_name));
    }
    if (name_mode != 2 && !BatchModeFlag()) {
      label = 2000;
      int32_t pair[2] = {0, 0};
      int32_t deflt = 0, answer = 0;
      YESNO(ifile, iresu, pair, FText<50>("Change default file name ?").cs(), deflt, answer, ierr);
      if (ierr < 0) {
        ierr = -1;
        TRACE_ERROR_RETURN("FILADM", label, lpu, ierr);
        return;
      }
      st.last_answer = answer;
      if (answer == 1) {
        label = 2050;
        // The answer goes to a copy first: a name typed longer than its field is refused, not
        // cut to another name, and the name offered stays as it was. In batch the refusal is
        // the prompt's failure; at the terminal the question is asked again.
        std::string typed(file_name.view());
        const MessageUnits messages{lpu, term_out, terminal};
        for (;;) {
          FText<19> question("Specify file name :");
          ASK_TEXT(ifile, iresu, pair, question.s(), 1, file_name.len(), FStr(typed), ierr);
          if (ierr >= 0 && !fio::last_read_cut()) break;
          if (ierr >= 0) {
            messages.write("");
            messages.write(" *** ERROR ***  NAME OF " + text);
            messages.write("     IS LONGER THAN " + std::to_string(file_name.len()) +
                           " CHARACTERS");
            typed.assign(file_name.view());
            if (ibatch == 0) continue;
          }
          ierr = -1;
          TRACE_ERROR_RETURN("FILADM", label, messages.primary(), ierr);
          return;
        }
        file_name.assign(FCStr(typed));
        int32_t n = file_name.len(), nout = 0;
        SQUEEZE_BLANKS(file_name, n, nout);
      }
    }
  }

  // 8. Open.
  label = 3000;
  const MessageUnits messages{lpu, term_out, terminal};
  if (!props || props->status == 0) {
    label = kind == 1 ? 2100 : kind == 2 ? 2200 : 2900;
    ierr = -1;
    if (mode != 3) {
      messages.write("");
      messages.write(" *** ERROR ***  OPENING OF " + text);
      messages.write("     HAS NOT BEEN DEFINED");
    }
    TRACE_ERROR_RETURN("FILADM", label, messages.primary(), ierr);
    return;
  }
  const int32_t status = mode == 4 ? 2 : props->status;
  int32_t open_status = 0;
  // The opener's own report goes where FILADM's messages go (nowhere in mode 3). Whether the
  // print unit has a file is taken before the open, which may be the print file's own.
  const int32_t opener_unit = mode == 3 ? -1 : messages.primary();
  OPEN_FILE_UNIT(FCStr(file_name), unit, status, props->access, props->form, 0, 0, -1,
                 opener_unit, open_status);
  if (open_status < 0) {
    ierr = open_status;
    if (mode == 3) return;
    messages.write("");
    messages.write(" *** ERROR ***  OPENING OF " + text);
    messages.write("     HAS FAILED");
    TRACE_ERROR_RETURN("FILADM", label, messages.primary(), ierr);
    return;
  }
  if (mode == 3) return;

  // 9. Report.
  if (ifile == 1) {
    fio::write_record(lpu, "");
    fio::write_record(lpu, std::string(9, ' ') + padded(text, 30) + ": " +
                               padded(FCStr(file_name), 30));
  } else if (ifile >= 2) {
    write_box(lpu, file_name, text);
  }
  if (terminal) write_box(term_out, file_name, text);
}

}  // namespace vork
