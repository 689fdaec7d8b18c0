// The initial condition file writer.
//
// The data base goes out under a temporary name beside the file chosen ("<name>.part"), which
// takes the chosen name only once the control matrix has been saved a second time with the
// file address of every array. A write that stops half way therefore leaves the file of the
// chosen name as it was (or no file, when it was new), never a file whose control matrix points
// at records that were not written; the temporary file goes on every path out, a stop signal's
// included.
#include "programs/keplan/initial_condition_writer.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/database.h"

namespace vork {

namespace {

// Words of the texts WRIINI stores (four characters per word, as installation parameter 8 has it).
enum WrittenTextWord : int32_t {
  kTxiniWord = 46,           // array 13: TXINI, three lines of 60 characters
  kThisFileNameWord = 46,    // array 14: the name of this file, 60 characters
  kPrintFileNameWord = 106,  // array 14: the print file of the run that wrote it
};
constexpr int32_t kLineChars = 60;
constexpr int32_t kLineWords = kLineChars / 4;

// The data-base arrays the file carries, as two ranges.
constexpr int32_t kSystemArraysFirst = 11, kSystemArraysLast = 99;
constexpr int32_t kResultArraysFirst = 150, kResultArraysLast = 649;

// The temporary file being written, for the stop path: a run stopped during the write (a stop
// signal, a dialogue that cannot go on) removes it.
struct PartFileState {
  int32_t unit = 0;  // 0: none is being written
};

void remove_part_file() {
  PartFileState& st = rt().state<PartFileState>();
  if (st.unit != 0) fio::close(st.unit, false);
  st.unit = 0;
}

struct Writer {
  FCStr sysid;
  FStr iniid;
  int32_t* iwa;
  int32_t& ifile;
  int32_t& iresu;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;
  int32_t unit = GET_INSTALL_PARAM(kInitialConditionParam);
  int32_t pair[2] = {0, 0};

  // A failed step, traced; when the file took no more data, first the system's reason.
  bool failed(int32_t label) {
    if (ierr < 0 && fio::is_connected(unit)) {
      const std::string reason = fio::write_failure_reason(unit);
      if (!reason.empty()) {
        fio::blank(lpu);
        fio::put(lpu, " *** ERROR ***  THE INITIAL CONDITION FILE CANNOT BE WRITTEN: " + reason);
      }
    }
    return traced_error_exit(ierr < 0, "WRIINI", label, lpu, ierr);
  }

  // The identifier: from the WRITE_INI command in a batch run, else asked.
  bool identifier() {
    if (ibatch != 0) {
      const FCStr batch_id(batch_command_block().ini_id, 8);
      if (batch_id.trimmed_len() > 0) iniid.assign(batch_id);
      return true;
    }
    fio::blank(term_out, 2);
    const FCStr description[1] = {FCStr("Initial condition identifier")};
    const float range[2] = {0.0f, 0.0f};
    float rval[1] = {0.0f};
    int32_t ival[1] = {0};
    const FStr tval[1] = {iniid};
    ASK_PARAMETERS(ifile, iresu, pair, " ", 1, "C", description, range, rval, ival, tval, ierr);
    if (ierr == tirs::kAllKept) ierr = 0;
    return !failed(50);
  }

  // The three lines of TXINI: blank in a batch run, else asked with the present ones offered.
  bool description(int32_t* text13) {
    char lines[3 * kLineChars];
    UNPACK_TEXT_WORDS(FStr(lines, sizeof lines), text13 + (kTxiniWord - 1), 3 * kLineWords);
    if (ibatch != 0) {
      FStr(lines, sizeof lines).fill(' ');
    } else {
      FText<50> title("Give 3 lines with initial condition description");
      ASK_TEXT(ifile, iresu, pair, title.s(), 3, kLineChars, FStr(lines, sizeof lines), ierr);
      if (failed(150)) return false;
      ierr = 0;
    }
    PACK_TEXT_WORDS(FCStr(lines, sizeof lines), text13 + (kTxiniWord - 1), 3 * kLineChars);
    if (ibatch == 0) {
      WRITE_BLANK_LINES(2, lpu);
      fio::put(lpu, "Initilal condition text - TXINI");
      fio::put(lpu, "-------------------------------");
      WRITE_BLANK_LINES(1, lpu);
      for (int32_t l = 0; l < 3; ++l)
        fio::put(lpu, std::string(lines + l * kLineChars, kLineChars));
    }
    return true;
  }

  // The file is chosen and opened through the file administration, then its unit is moved to
  // the temporary name, which replaces any left there by an earlier failed write. `part`
  // receives that name once the writer has the file, so that only its own file is removed.
  bool open(FStr name, int32_t name_mode, std::string& part) {
    FILADM(kKeplan, kFileOpen, name_mode, kInitialConditionFile, sysid, iniid, name, ifile,
           iresu, ibatch, term_out, lpu, ierr);
    if (failed(100)) return false;
    fio::OpenSpec spec = fio::spec_of(unit);
    fio::close(unit);
    // The file administration created the chosen name when it was new: it goes again, so that
    // the name appears only by the rename, with the whole file behind it.
    const std::string chosen(FCStr(name).trimmed());
    std::error_code ec;
    if (std::filesystem::is_regular_file(chosen, ec) && std::filesystem::file_size(chosen, ec) == 0)
      std::filesystem::remove(chosen, ec);
    const std::string temporary = chosen + kPartSuffix;
    // One run at a time writes the file: another run's temporary is never cut.
    std::string refusal;
    if (!lock_result_name(chosen, refusal)) {
      const std::string line =
          " *** ERROR ***  THE INITIAL CONDITION FILE " + chosen + " IS NOT WRITTEN: " + refusal;
      for (const int32_t u : {lpu, ibatch == 0 ? term_out : -1}) {
        if (u < 0) continue;
        fio::blank(u);
        fio::put(u, line);
      }
      ierr = -1;
      return !failed(100);
    }
    spec.status = fio::Status::Replace;
    if (fio::open(unit, temporary, spec) != fio::kOk) {
      fio::blank(lpu);
      fio::put(lpu, " *** ERROR ***  THE INITIAL CONDITION FILE CANNOT BE WRITTEN: " + temporary);
      ierr = -1;
      return !failed(100);
    }
    part = temporary;
    rt().state<PartFileState>().unit = unit;
    rt().add_stop_hook(&remove_part_file);
    return true;
  }

  // The control matrix, then every array of the two ranges, then the control matrix again with
  // their file addresses.
  bool write_data_base(bool& file_defined) {
    int32_t record = GET_INSTALL_PARAM(kHeaderRecordParam);
    DMS_SAVE_MCM(iwa, unit, record, 200, ierr);
    if (failed(200)) return false;
    if (file_defined) {
      DMS_CHANGE_FILE(iwa, unit, unit, record, 205, ierr);
      if (failed(205)) return false;
    } else {
      DMS_DEFINE_FILE(iwa, unit, record, 210, ierr);
      if (failed(210)) return false;
    }
    // The file table holds the unit from here on, whatever follows.
    file_defined = true;
    DMS_ASSIGN_FILE(iwa, unit, kSystemArraysFirst, -kSystemArraysLast, kResultArraysFirst,
                    -kResultArraysLast, 0, 220, ierr);
    if (failed(220)) return false;
    DMS_WRITE_ARRAYS(iwa, kSystemArraysFirst, -kSystemArraysLast, kResultArraysFirst,
                     -kResultArraysLast, 0, 230, ierr);
    if (failed(230)) return false;
    record = GET_INSTALL_PARAM(kHeaderRecordParam);
    DMS_SAVE_MCM(iwa, unit, record, 240, ierr);
    if (failed(240)) return false;
    if (fio::flush(unit) != fio::kOk) ierr = -1;
    return !failed(240);
  }

  // The temporary file takes the chosen name; the unit stays connected to it.
  bool publish(const std::string& part, FCStr name) {
    std::error_code ec;
    std::filesystem::rename(part, std::string(name.trimmed()), ec);
    if (!ec) {
      rt().state<PartFileState>().unit = 0;  // the unit now holds the published file
      return true;
    }
    fio::blank(lpu);
    fio::put(lpu, " *** ERROR ***  THE INITIAL CONDITION FILE CANNOT BE WRITTEN: " +
                      std::string(name.trimmed()));
    ierr = -1;
    return !failed(240);
  }

  // The temporary file of a failed write goes (closed with delete).
  void abandon(const std::string& part) {
    if (!part.empty()) remove_part_file();
  }

  void success_box(FCStr name) const {
    const std::string border = "     +" + std::string(63, '-') + "+";
    std::string said = "     !   Initial condition is successfully written to :";
    said.resize(5 + 64, ' ');
    said += "!";
    const std::string named = "     !   " + std::string(name.view().substr(0, kLineChars)) + "!";
    for (const int32_t u : {lpu, ibatch == 0 ? term_out : -1}) {
      if (u < 0) continue;
      fio::blank(u, 2);
      for (const std::string& l : {border, said, named, border}) fio::put(u, l);
    }
  }
};

}  // namespace

void WRIINI(FCStr sysid, FStr iniid, int32_t* iwa, bool& file_defined, int32_t* text13,
            int32_t* text14, FCStr print_file_name, int32_t name_mode, int32_t& ifile,
            int32_t& iresu, int32_t ibatch, int32_t term_out, const TestPrintTable& tp,
            int32_t lpu, int32_t& ierr) {
  int32_t status = 0;
  const TestPrintScope test_print("WRIINI", IPRINT(tp.nrpri, tp.names, tp.levels, "WRIINI", lpu,
                                                   status),
                                  lpu);
  Writer w{sysid, iniid, iwa, ifile, iresu, ibatch, term_out, lpu, ierr};
  ierr = 0;
  if (!w.identifier()) return;
  char name_buf[kLineChars];
  FStr name(name_buf, kLineChars);
  name.fill(' ');
  std::string part;
  if (!w.open(name, name_mode, part)) return w.abandon(part);
  PACK_TEXT_WORDS(name, text14 + (kThisFileNameWord - 1), kLineChars);
  PACK_TEXT_WORDS(print_file_name, text14 + (kPrintFileNameWord - 1), kLineChars);
  if (!w.description(text13) || !w.write_data_base(file_defined)) return w.abandon(part);
  if (test_print.level() >= 3) DMS_PRINT(iwa, 250);
  if (!w.publish(part, name)) return w.abandon(part);
  w.success_box(name);
}

}  // namespace vork
