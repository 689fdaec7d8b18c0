#include "frame/file_admin.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/module_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/fio/system_reason.h"
#include "platform/process/runtime.h"
#include "qob/open_file_unit.h"

namespace vork {

namespace {

// The open status of a kind the file administration does not open (it only closes it), and the
// status that lets the file be created or reused (OPEN_FILE_UNIT opens it UNKNOWN).
constexpr int32_t kNotOpenedHere = 0;
constexpr int32_t kCreateOrReuse = 1;

struct KindProperties {
  const char* text;              // descriptive text (30 characters when padded)
  InstallParam install;          // installation parameter of the unit
  const char* code;              // name code; "pr"/"pl" get the program letter; "" none
  const char* ext;               // extension
  int32_t status, access, form;  // open codes of OPEN_FILE_UNIT
};

// Kinds 1..12; kind 11 has no properties.
constexpr KindProperties kKinds[12] = {
    {"INPUT FILE", kInputFileParam, "inp", ".dat", kNotOpenedHere, 0, 0},
    {"ENVIRONMENT TIME SERIES FILE", kInputFileParam, "ets", ".ffi", kNotOpenedHere, 0, 0},
    {"SYSTEM DESCRIPTION FILE", kSystemFileParam, "sys", ".dat", kOpenStatusOld,
     kOpenAccessSequential, kOpenFormFormatted},
    {"INITIAL CONDITION FILE", kInitialConditionParam, "ini", ".qob", kCreateOrReuse,
     kOpenAccessDirect128, kOpenFormUnformatted},
    {"PRINT FILE", kPrintUnitParam, "pr", ".lis", kCreateOrReuse, kOpenAccessSequential,
     kOpenFormFormatted},
    {"PLOT FILE", kPlotFileParam, "pl", ".ffi", kCreateOrReuse, kOpenAccessDirect128,
     kOpenFormUnformatted},
    {"PREGENERATED DATA FILE", kPregeneratedParam, "pre", ".qob", kCreateOrReuse,
     kOpenAccessDirect128, kOpenFormUnformatted},
    {"TIME SERIES FILE", kTimeSeriesFileParam, "tsf", ".ffi", kCreateOrReuse, kOpenAccessDirect128,
     kOpenFormUnformatted},
    {"ASCII FILE", kInputFileParam, "", "", kCreateOrReuse, kOpenAccessSequential,
     kOpenFormFormatted},
    {"SESAM FILE", kExchangeFileParam, "", "", kCreateOrReuse, kOpenAccessSequential,
     kOpenFormFormatted},
    {nullptr, InstallParam{}, "", "", kNotOpenedHere, 0, 0},
    {"ASCII FILE", kFileKind12Param, "", "", kNotOpenedHere, 0, 0},
};

// The kinds with a name code, whose default name FILADM builds.
constexpr int32_t kLastNamedKind = kTimeSeriesFile;

const KindProperties* properties(int32_t kind) {
  if (kind < 1 || kind > 12 || !kKinds[kind - 1].text) return nullptr;
  return &kKinds[kind - 1];
}

// The program letter of the print and plot file names; the visualisation module has no program
// of its own and takes "v".
const char* program_letter(int32_t module) {
  switch (module) {
    case kPelgir: return "i";
    case kKeplan: return "s";
    case kRuvota: return "d";
    case kZobane: return "o";
    case kWuxter: return "x";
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
    fio::put(first, line);
    if (terminal && first != term_out) fio::put(term_out, line);
  }
  // An empty record, " *** ERROR ***  <what>" and five blanks with `how`.
  void error(const std::string& what, const std::string& how) const {
    write("");
    write(" *** ERROR ***  " + what);
    write("     " + how);
  }
};

// The open report: a box with the file name and the kind's text.
void write_box(int32_t unit, FCStr file_name, const std::string& text) {
  const std::string edge =
      "     +---------------------------------------"
      "--------------------------------+";
  // A name longer than the box shows whole rather than cut, so the report never misleads.
  const std::string name = file_name.trimmed_len() > 60 ? std::string(file_name.trimmed())
                                                        : FText<60>(file_name).cs().str();
  fio::blank(unit, 2);
  fio::put(unit, edge);
  fio::put(unit, "     !   File : " + name + " !");
  fio::put(unit, "     !   has been opened as " + FText<30>(text).cs().str() +
                     std::string(19, ' ') + "!");
  fio::put(unit, edge);
}

// What a user does about a file that a run reads and that is not there: the program that writes
// it is run first. Empty for the kinds a user writes.
std::string_view advice_for_missing(int32_t kind) {
  switch (kind) {
    case kSystemDescriptionFile:
      return "CHECK THE SYSTEM IDENTIFIER AND THE WORKING DIRECTORY (THE FILE IS WRITTEN BY HAND"
             " OR BY PELGIR)";
    case kInitialConditionFile: return "RUN KEPLAN FIRST: ITS WRITE_INI WRITES THIS FILE";
    case kPregeneratedDataFile: return "RUN RUVOTA FIRST: IT PREGENERATES THIS FILE";
    case kTimeSeriesFile: return "RUN RUVOTA FIRST: ITS SIMULATION WRITES THIS FILE";
    default: return {};
  }
}

// A refusal of FILADM: IERR -1 and the trace at `label` on `unit`.
void refuse(int32_t label, int32_t unit, int32_t& ierr) {
  traced_error_exit(true, "FILADM", label, unit, ierr);
}

// One call of FILADM: its arguments and the kind's unit and text.
struct FileAdmin {
  int32_t module, mode, name_mode, kind;
  FCStr sysid, iniid;
  FStr file_name;
  int32_t &ifile, &iresu;
  int32_t ibatch, term_out, lpu;
  int32_t& ierr;
  const KindProperties* props;  // none for a kind without properties
  int32_t unit;
  std::string text;

  bool terminal() const { return ibatch == 0; }
  MessageUnits messages() const { return {lpu, term_out, terminal()}; }

  // The default name of the kind; kinds 9 and 10 keep the caller's name.
  bool build_default_name() {
    if (kind >= 1 && kind <= kLastNamedKind) {
      file_name.assign(default_file_name(module, kind, sysid, iniid));
    } else if (kind != kAsciiFile && kind != kSesamFile) {
      refuse(1000, lpu, ierr);
      return false;
    }
    return true;
  }

  // The name typed for the default name. The answer goes to a copy first: a name typed longer
  // than its field is refused, not cut to another name, and the name offered stays as it was.
  // In batch the refusal is the prompt's failure; at the terminal the question is asked again.
  bool ask_file_name(int32_t* pair) {
    std::string typed(file_name.view());
    const MessageUnits m = messages();
    for (;;) {
      FText<19> question("Specify file name :");
      ASK_TEXT(ifile, iresu, pair, question.s(), 1, file_name.len(), FStr(typed), ierr);
      if (ierr >= 0 && !fio::last_read_cut()) break;
      if (ierr >= 0) {
        m.error("NAME OF " + text,
                "IS LONGER THAN " + std::to_string(file_name.len()) + " CHARACTERS");
        typed.assign(file_name.view());
        if (terminal()) continue;
      }
      refuse(2050, m.primary(), ierr);
      return false;
    }
    file_name.assign(FCStr(typed));
    int32_t n = file_name.len(), nout = 0;
    SQUEEZE_BLANKS(file_name, n, nout);
    return true;
  }

  // The default name offered for change. In batch mode the answer is no without asking; the
  // note of the default name still goes to the terminal when the dialogue is not in batch.
  bool offer_default_name() {
    if (terminal()) {
      fio::blank(term_out);
      fio::put(term_out, " Default file name for " + text);
      fio::put(term_out, " is : " + std::string(FCStr(file_name).trimmed()));
    }
    if (BatchModeFlag()) return true;
    int32_t pair[2] = {0, 0};
    int32_t deflt = 0, answer = 0;
    YESNO(ifile, iresu, pair, FText<50>("Change default file name ?").cs(), deflt, answer, ierr);
    if (traced_error_exit(ierr < 0, "FILADM", 2000, lpu, ierr)) return false;
    rt().state<FileAdminState>().last_answer = answer;
    return answer != 1 || ask_file_name(pair);
  }

  // The open through OPEN_FILE_UNIT. The opener's own report goes where FILADM's messages go
  // (nowhere in the quiet mode). Whether the print unit has a file is taken before the open,
  // which may be the print file's own.
  bool open() {
    const MessageUnits m = messages();
    if (!props || props->status == kNotOpenedHere) {
      if (mode != kFileOpenQuietly) m.error("OPENING OF " + text, "HAS NOT BEEN DEFINED");
      refuse(kind == kInputFile                   ? 2100
             : kind == kEnvironmentTimeSeriesFile ? 2200
                                                  : 2900,
             m.primary(), ierr);
      return false;
    }
    const int32_t status = mode == kFileOpenExisting ? kOpenStatusOld : props->status;
    int32_t open_status = 0;
    const int32_t opener_unit = mode == kFileOpenQuietly ? -1 : m.primary();
    OPEN_FILE_UNIT(FCStr(file_name), unit, status, props->access, props->form, 0, 0, -1,
                   opener_unit, open_status);
    if (!failed_with(open_status, ierr)) return true;
    if (mode == kFileOpenQuietly) return false;
    m.error("OPENING OF " + text, "HAS FAILED");
    const std::string_view advice = advice_for_missing(kind);
    if (open_status == -fio::kFileMissing && !advice.empty()) m.write("     " + std::string(advice));
    TRACE_ERROR_RETURN("FILADM", 3000, m.primary(), ierr);
    return false;
  }

  // What was opened: one line or the box on the print file, the box on the terminal.
  void report() const {
    if (ifile == 1) {
      fio::blank(lpu);
      fio::put(lpu, std::string(9, ' ') + FText<30>(text).cs().str() + ": " +
                        FText<30>(FCStr(file_name)).cs().str());
    } else if (ifile >= 2) {
      write_box(lpu, file_name, text);
    }
    if (terminal()) write_box(term_out, file_name, text);
  }
};

}  // namespace

FileAdminState::FileAdminState() { std::memset(last_text, ' ', sizeof last_text); }

std::string default_file_name(int32_t module, int32_t kind, FCStr sysid, FCStr iniid) {
  if (kind < 1 || kind > kLastNamedKind) return {};
  const KindProperties& k = kKinds[kind - 1];
  std::string name = k.code;
  if (kind == kPrintFile || kind == kPlotFile) name += program_letter(module);
  const bool uses_iniid = !(kind == kInputFile || kind == kSystemDescriptionFile ||
                            (kind == kPrintFile && (module == kPelgir || module == kKeplan)) ||
                            (kind == kPlotFile && module == kPelgir));
  const std::string sys = squeezed(sysid);
  const std::string ini = uses_iniid ? squeezed(iniid) : std::string();
  if (!sys.empty()) name += "-" + sys;
  if (!ini.empty()) name += "-" + ini;
  name += k.ext;
  return name;
}

void FILADM(int32_t module, int32_t mode, int32_t name_mode, int32_t kind, FCStr sysid, FCStr iniid,
            FStr file_name, int32_t& ifile, int32_t& iresu, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  // The kind's unit and text; a kind without properties keeps the last kind's unit and text
  FileAdminState& st = rt().state<FileAdminState>();
  const KindProperties* props = properties(kind);
  if (props) {
    st.last_unit = GET_INSTALL_PARAM(props->install);
    FStr(st.last_text, sizeof st.last_text).assign(std::string_view(props->text));
  }
  FileAdmin f{module,       mode,
              name_mode,    kind,
              sysid,        iniid,
              file_name,    ifile,
              iresu,        ibatch,
              term_out,     lpu,
              ierr,         props,
              st.last_unit, std::string(FCStr(st.last_text, sizeof st.last_text).trimmed())};

  // Close. A kind without properties closes nothing: its unit would be another kind's
  if (mode == kFileClose) {
    if (!f.props) return refuse(2900, lpu, ierr);
    fio::close(f.unit);
    return;
  }

  // The default name, offered for change
  if (name_mode != kCallerName) {
    if (!f.build_default_name()) return;
    if (name_mode != kDefaultNameAsIs && !f.offer_default_name()) return;
  }

  // Open and report
  if (!f.open() || mode == kFileOpenQuietly) return;
  f.report();
}

namespace {

// The result locks this run holds: one descriptor per locked inode, closed (and so released)
// when the run ends.
struct ResultLocks {
  std::vector<int> fds;
  ResultLocks() = default;
  ResultLocks(const ResultLocks&) = delete;
  ResultLocks& operator=(const ResultLocks&) = delete;
  ~ResultLocks() {
    for (const int fd : fds) ::close(fd);
  }
  // Whether this run holds the inode of `fd` already: a second lock of it would be refused.
  bool holds(int fd) const {
    struct stat a {};
    if (::fstat(fd, &a) != 0) return false;
    for (const int held : fds) {
      struct stat b {};
      if (::fstat(held, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
    }
    return false;
  }
};

// Locks `path` for the run; `create` makes it (empty) when it is not there, and `made` tells
// whether this call did. 1 locked (or held already), 0 held by another run, -1 a failure
// (errno set); a path that is not there and not to be created counts as locked.
int lock_for_run(const std::string& path, bool create, bool& made) {
  made = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    if (!create) return 1;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return -1;
  ResultLocks& locks = rt().state<ResultLocks>();
  if (locks.holds(fd)) {
    ::close(fd);
    return 1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return e == EWOULDBLOCK ? 0 : -1;
  }
  locks.fds.push_back(fd);
  return 1;
}

}  // namespace

bool lock_result_name(const std::string& name, std::string& why) {
  const std::string part = name + kPartSuffix;
  bool made = false;
  const int temporary = lock_for_run(part, true, made);
  if (temporary != 1) {
    why = temporary == 0 ? "ANOTHER RUN WRITES " + part : fio::system_reason(errno);
    return false;
  }
  bool unused = false;
  const int final_file = lock_for_run(name, false, unused);
  if (final_file == 1) return true;
  why = final_file == 0 ? "ANOTHER RUN WRITES " + name : fio::system_reason(errno);
  if (made) ::unlink(part.c_str());
  return false;
}

std::string move_to_temporary_name(int32_t unit, std::string* refusal) {
  const std::string name = fio::name_of(unit);
  fio::OpenSpec spec = fio::spec_of(unit);
  std::error_code ec;
  const bool empty = std::filesystem::is_regular_file(name, ec) &&
                     std::filesystem::file_size(name, ec) == 0 && !ec;
  fio::close(unit, !empty);
  std::string why;
  if (!lock_result_name(name, why)) {
    if (refusal) *refusal = why;
    return std::string();
  }
  const std::string part = name + kPartSuffix;
  spec.status = fio::Status::Replace;
  if (std::filesystem::is_directory(part, ec) || fio::open(unit, part, spec) != fio::kOk) {
    fio::close(unit, false);
    return std::string();
  }
  return part;
}

}  // namespace vork
