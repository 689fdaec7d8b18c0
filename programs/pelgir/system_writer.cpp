#include "programs/pelgir/system_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"
#include "platform/fio/system_reason.h"
#include "platform/process/signals.h"
#include "programs/pelgir/group_writers.h"
#include "programs/pelgir/system_file_lock.h"
#include "sysfil/reader_support.h"

namespace vork::pelgir {

namespace {

constexpr int32_t kScratchUnitParam = 48;   // the group scratch file
constexpr int32_t kRewriteUnitParam = 52;   // the rewritten file before its rename
constexpr int32_t kHeadingLines = 6;        // non-comment lines of a system heading
constexpr int32_t kBodyHeadingLines = 6;    // non-comment lines up to a body's type line
constexpr std::size_t kMaxCommentBlock = 100;

enum MainCode : int32_t { kBodyKeyword = 2, kEndKeyword = 6 };

// The spelled-out keyword line of each group (empty: the group has none to write).
const char* const kKeywordLines[kBodyGroupCount] = {
    "BODY LOCATION DATA", "BODY GEOMETRY DATA", "BODY MASS DATA", "RETARDATION FUNCTION",
    "HYDROSTATIC STIFFNESS DATA", "LINEAR DAMPING", "QUADRATIC DAMPING",
    "FIRST ORDER WAVE EXCITATION", "FIRST ORDER MOTION TRANSFER FUNCTION",
    "WIND FORCE COEFFICIENTS", "LINEAR CURRENT COEFFICIENTS", "QUADRATIC CURRENT COEFFICIENTS",
    "", "SECOND ORDER WAVE DRIFT", "WAVE DRIFT DAMPING", "", "", "POSITIONING SYSTEM DATA", "",
    "", "", "", "QUADRATIC TRANSFER FUNCTION", "FIRST ORDER DIFFRACTED TRANSFER FUNCTION"};

// The menu titles (groups 13, 19 and 21 have none of their own).
const char* const kTitles[kBodyGroupCount] = {
    "Body location data", "Body geometry data", "Body mass data", "Retardation function",
    "Hydrostatic stifness", "Linear damping", "Quadratic damping",
    "First order wave force transfer functions", "First order motion transfer functions",
    "Wind force coefficients", "Linear current coefficients", "Quadratic current coefficients",
    "Low frequency damping", "Second order wave forces", "Wave drift damping",
    "Small body hydrodynamic forces", "Specified forces", "Positioning system", "Curve data",
    "Distributed hydrodynamic forces", "Roll damping tank", "External forces",
    "Quadratic transfer functions", "First order diffracted transfer function"};

// Groups whose contents this writer writes (the others are kept or deleted only).
bool has_writer(int32_t g) {
  switch (g) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
    case 12: case 14: case 15: case 18: case 23: case 24:
      return true;
    default: return false;
  }
}

bool comment(const std::string& l) { return !l.empty() && l[0] == '\''; }

// The 12-character key of a card: its first three items cut or padded to four characters.
std::string card_key(std::string_view card) {
  card = card.substr(0, std::min<std::size_t>(card.size(), 80));
  std::string key(12, ' ');
  std::size_t p = 0;
  for (int32_t item = 0; item < 3; ++item) {
    while (p < card.size() && (card[p] == ' ' || card[p] == ',')) ++p;
    if (p >= card.size()) break;
    const std::size_t b = p;
    while (p < card.size() && card[p] != ' ' && card[p] != ',') ++p;
    const std::size_t n = std::min<std::size_t>(p - b, 4);
    key.replace(4 * item, n, card.substr(b, n));
  }
  return key;
}

int32_t code_in(const std::string& key, std::string_view table, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    if (table.substr(12 * k, 12) == key) return k + 1;
  return 0;
}

int32_t main_code(const std::string& l) {
  return comment(l) ? 0 : code_in(card_key(l), kMainGroupKeywordTable, kMainGroupCount);
}
int32_t body_code(const std::string& l) {
  return comment(l) ? 0 : code_in(card_key(l), kBodyGroupKeywordTable, kBodyGroupCount);
}

// Where an old group ends: at any top-level keyword and at any body keyword of the reader's
// tables or of the writer's own other than the group's.
bool ends_group(const std::string& l, int32_t g) {
  if (comment(l)) return false;
  const std::string key = card_key(l);
  if (code_in(key, kMainGroupKeywordTable, kMainGroupCount) > 0) return true;
  if (code_in(key, sysfil::kTopLevelTable.entries.view(), sysfil::kTopLevelTable.n) > 0) return true;
  const std::string own(std::string_view(kBodyGroupKeywordTable).substr(12 * (g - 1), 12));
  if (key == own) return false;
  return code_in(key, kBodyGroupKeywordTable, kBodyGroupCount) > 0 ||
         code_in(key, sysfil::kBodySubGroupTable.entries.view(), sysfil::kBodySubGroupTable.n) > 0;
}

std::string triple(int32_t g) {
  const std::string_view t(kBodyGroupKeywordTable);
  fio::Rec r;
  r.X(5).A(t.substr(12 * (g - 1), 4)).X(2).A(t.substr(12 * (g - 1) + 4, 4)).X(2);
  r.A(t.substr(12 * (g - 1) + 8, 4));
  return r.str();
}

std::string rtrim(std::string l) {
  const auto e = l.find_last_not_of(' ');
  l.erase(e == std::string::npos ? 0 : e + 1);
  return l;
}

std::string list_int(int32_t v) {
  fio::Rec r;
  r.LI(v);
  return r.str();
}

bool fail(const Session& s, FCStr routine, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(routine, label, s.lpu(), ierr);
  return false;
}

void show_report(const Session& s, const SystemFile::Report& r) {
  if (r.page_lines > 0) NEW_PAGE_CHECK(r.page_lines);
  for (const std::string& l : r.lines) {
    if (l.empty()) {
      s.both_blank(1);
    } else {
      s.both(l);
    }
  }
}

// What a change reports: at once, or, in a deferred update, once its rewrite is on the disk.
void report(const Session& s, SystemFile& file, SystemFile::Report r) {
  if (file.deferred) {
    file.reports.push_back(std::move(r));
  } else {
    show_report(s, r);
  }
}

// The group's data lines through the group writers, via the scratch unit.
bool write_group_lines(Session& s, int32_t g, std::vector<std::string>& out, int32_t& ierr) {
  const int32_t unit = GET_INSTALL_PARAM(kScratchUnitParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Scratch;
  if (fio::open(unit, ".scratch", spec) != fio::kOk) return fail(s, "SYSUPB", 800, ierr);
  const auto desc = [&](int32_t slot) { return s.ktext() + s.ikey()[vork::kNtxsys - 1] + slot / 4; };
  const auto reals = [&](int32_t n) { return s.exists(n) ? s.reals(n) : nullptr; };
  const auto ints = [&](int32_t n) { return s.exists(n) ? s.ints(n) : nullptr; };
  const auto kb = [&](int32_t w) { return s.kbody(w); };
  bool ok = true;
  const auto need = [&](std::initializer_list<int32_t> arrays) {
    for (const int32_t n : arrays) ok = ok && s.exists(n);
    return ok;
  };
  switch (g) {
    case 1:
      if (need({kRloca})) WRITE_LOCATION_GROUP(s.reals(kRloca), unit);
      break;
    case 2:
      if (need({kKgeom1, kKgeom2, kRgeom}))
        WRITE_GEOMETRY_GROUP(s.ints(kKgeom1), s.ints(kKgeom2), s.reals(kRgeom), unit);
      break;
    case 3:
      if (need({kRcog, kRmass}))
        WRITE_MASS_GROUP(desc(kMassText), kb(kBodyType), s.reals(kRcog), s.reals(kRmass),
                         reals(kRainf), s.kstat(kAddedMassStatus), s.kstat(kTimeMassStatus),
                         kb(kTimeMassCountOfBody), ints(kKtdmas), reals(kRtdmas),
                         s.kstat(kAmdaStatus), kb(kAmdaFreqs), kb(kAmdaPairs), ints(kKamda),
                         reals(kRamda), kb(kGravityFlag), unit);
      break;
    case 4:
      if (need({kKretf, kRretf}))
        WRITE_RETARDATION_GROUP(desc(kAmdaText), s.ints(kKretf), s.reals(kRretf),
                                kb(kRetardationElements), unit);
      break;
    case 5:
      if (need({kRstif})) WRITE_STIFFNESS_GROUP(desc(kStiffnessText), s.reals(kRstif),
                                                kb(kStiffnessModel), unit);
      break;
    case 6:
      if (need({kRldamp})) WRITE_LINEAR_DAMPING_GROUP(desc(kLinearDampingText), s.reals(kRldamp), unit);
      break;
    case 7:
      if (need({kRqdamp}))
        WRITE_QUADRATIC_DAMPING_GROUP(desc(kQuadraticDampingText), s.reals(kRqdamp), unit);
      break;
    case 8:
    case 9: {
      const bool motion = g == 9;
      const int32_t array = motion ? kRmotrf : kRwftrf;
      const int32_t nd = motion ? kMotionDirs : kWaveForceDirs;
      if (need({array}))
        WRITE_TRANSFER_FUNCTION_GROUP(motion ? 2 : 1, desc(motion ? kMotionText : kWaveText),
                                      s.reals(array), kb(nd), kb(nd + 1), &s.kbody(nd + 3),
                                      kb(motion ? kMotionSymmetry : kWaveForceSymmetry),
                                      s.rconst()[kGrav - 1], s.rconst()[kDepth - 1], unit);
      break;
    }
    case 10:
      if (need({kRwindc}))
        WRITE_COEFFICIENT_GROUP(1, desc(kWindText), s.reals(kRwindc), kb(kWindDirs),
                                kb(kWindSymmetry), unit);
      break;
    case 11:
      if (need({kRlcurc}))
        WRITE_COEFFICIENT_GROUP(2, desc(kLinearCurrentText), s.reals(kRlcurc),
                                kb(kLinCurrentDirs), kb(kLinCurrentSymmetry), unit);
      break;
    case 12:
      if (need({kRqcurc}))
        WRITE_COEFFICIENT_GROUP(3, desc(kQuadraticCurrentText), s.reals(kRqcurc),
                                kb(kQuadCurrentDirs), kb(kQuadCurrentSymmetry), unit);
      break;
    case 14:
      if (need({kRwadrf}))
        WRITE_DRIFT_GROUP(desc(kDriftText), s.reals(kRwadrf), kb(kDriftForceDirs),
                          kb(kDriftForceFreqs), &s.kbody(kDriftForcePointers),
                          kb(kDriftForceSymmetry), &s.kstat(kDriftForceStatus + 1), unit);
      break;
    case 15: {
      // The method of the group held (its status word), the run's ICOF only when that is unset:
      // a body read back has its method on the status word and none in ICOF.
      const int32_t icof = drift_damping_method(s);
      if (icof == 1 && need({kRwdams}))
        WRITE_DRIFT_DAMPING_SIMPLE(desc(kDriftDampingText), s.reals(kRwdams),
                                   kb(kDriftDampingPeriods), kb(kDriftDampingStart), icof, unit);
      else if (icof == 2 && need({kRwdamn}))
        WRITE_DRIFT_DAMPING_NEWMAN(desc(kDriftDampingText), s.reals(kRwdamn),
                                   kb(kDriftDamping2Dirs), kb(kDriftDamping2Freqs),
                                   kb(kDriftDampingSymmetry), &s.kbody(kDriftDamping2Pointers),
                                   icof, unit);
      break;
    }
    case 18: {
      const bool elements = s.kstat(kPositioningStatus) == 1;
      if (elements && !need({vork::kKelm, vork::kRelm})) break;
      const KeyData<const int32_t> key(s.ikey());
      const int32_t nfixbd = key[vork::kNfixbd] > 0 ? key[vork::kNfixbd] : vork::kFixedBodyWords;
      int32_t status = 0;
      ThrusterTables thrusters;
      if (s.kstat(kThrusterStatus) == 1 && s.exists(vork::kKthr) && s.exists(vork::kRthr)) {
        thrusters = {s.ints(vork::kKthr), s.size(vork::kKthr), s.reals(vork::kRthr),
                     s.size(vork::kRthr), kb(vork::kThrusterCount),
                     2 * key[vork::kMaxelm] + nfixbd, key[vork::kMaxthr]};
      }
      DpTables dp;
      dp.desc = desc(kDpText);
      if (s.kstat(kDpStatus) == 1 && s.exists(vork::kKdyn) && s.exists(vork::kRdyn)) {
        const int32_t ki = std::max(kb(vork::kPositioningIntStart), 1);
        const int32_t kr = std::max(kb(vork::kPositioningRealStart), 1);
        dp = {s.ints(vork::kKdyn) + (ki - 1), s.size(vork::kKdyn) - ki + 1,
              s.reals(vork::kRdyn) + (kr - 1), s.size(vork::kRdyn) - kr + 1, desc(kDpText)};
      }
      const PositioningNames names{s.exists(kPosnam) ? s.ints(kPosnam) : nullptr,
                                   s.exists(kPosnam) ? s.size(kPosnam) / 30 : 0};
      WRPOS(desc(kPositioningText), s.ints(kKbody), s.size(kKbody), key[vork::kMaxelm], nfixbd,
            ints(vork::kKelm), elements ? s.size(vork::kKelm) : 0, reals(vork::kRelm),
            elements ? s.size(vork::kRelm) : 0, kb(vork::kPositioningElements),
            s.kstat(kPositioningStatus), thrusters, s.kstat(kThrusterStatus), dp,
            s.kstat(kDpStatus), names, unit, s.lpu(), status);
      if (status < 0) ok = false;
      break;
    }
    case 23:
      if (need({kRqtf}))
        WRITE_QTF_GROUP(desc(kQtfText), s.reals(kRqtf), kb(kQtfDirections), kb(kQtfDirections2),
                        kb(kQtfFreqs), kb(kQtfFreqs2), reals(kRqtfx), s.kstat(kQtfColumnStatus),
                        kb(kQtfColumnCount), kb(kQtfColumnReals), s.ints(kKbody), s.ints(kKstat),
                        unit);
      break;
    default: break;
  }
  fio::rewind(unit);
  for (std::string l; fio::read_record(unit, l) == fio::kOk;) out.push_back(l);
  fio::close(unit, false);
  if (!ok) return fail(s, "SYSUPB", 810, ierr);
  return true;
}

}  // namespace

void EXTRDG(FCStr card, const char* table, int32_t n, int32_t& code) {
  code = code_in(card_key(card.view()), table, n);
}

namespace {

// The file connected for reading on the rewrite unit; false when it cannot be opened.
bool open_for_reading(int32_t unit, const std::string& name) {
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  return fio::open(unit, name, spec) == fio::kOk;
}

// A temporary name that is a second name of the file itself (a link whose removal failed left
// it) is removed: a rewrite through it would change the file in place. False, errno set, when
// it stays.
bool temporary_name_free(const std::string& temp, const std::string& name) {
  struct stat t {}, f {};
  if (::stat(temp.c_str(), &t) != 0 || ::stat(name.c_str(), &f) != 0) return true;
  if (t.st_dev != f.st_dev || t.st_ino != f.st_ino) return true;
  return ::unlink(temp.c_str()) == 0;
}

// Writes the lines that `next` hands out (it returns false when none is left) beside the file,
// checks the flush and renames the written file over it; false (the old file untouched, the
// message on lpu) when any step fails.
template <class Next>
bool write_beside_and_rename(SystemFile& file, int32_t lpu, std::string_view what, Next&& next) {
  const int32_t unit = GET_INSTALL_PARAM(kRewriteUnitParam);
  const std::string temp = file.name + ".new";
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  // The system's reason of the first step that fails (a full disk, a file-size limit): the
  // unit's for its writes, errno for the open and the rename.
  std::string reason;
  const auto step = [&](bool done) {
    if (done || !reason.empty()) return done;
    if (fio::is_connected(unit)) reason = fio::write_failure_reason(unit);
    if (reason.empty()) reason = fio::system_reason(errno != 0 ? errno : EIO);
    return done;
  };
  errno = 0;
  bool ok = step(temporary_name_free(temp, file.name));
  ok = ok && step(fio::open(unit, temp, spec) == fio::kOk);
  // Only the temporary file this write made is removed, never what stood under its name.
  const bool made = ok;
  std::string_view l;
  while (ok && next(l)) ok = step(fio::write_record(unit, l) == fio::kOk);
  if (ok) ok = step(fio::flush(unit) == fio::kOk);
  if (fio::is_connected(unit)) ok = step(fio::close(unit, ok) == fio::kOk) && ok;
  if (ok && file.lock) {
    // The rewrite becomes the file under the update's lock; a file the update makes replaces
    // none that another run made meanwhile.
    const int fd = SystemFileLock::lock_replacement(temp);
    ok = step(fd >= 0);
    const unsigned flags = file.lock->absent() ? RENAME_NOREPLACE : 0;
    if (ok) {
      int done = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.name.c_str(), flags);
      // A file system without the no-replace rename: a hard link refuses an existing name too.
      if (done != 0 && errno == EINVAL && flags != 0 &&
          (done = ::link(temp.c_str(), file.name.c_str())) == 0 && ::unlink(temp.c_str()) != 0) {
        // The file is written; the temporary name stays a second name of it until the next
        // rewrite removes it.
        fio::blank(lpu);
        fio::put(lpu, "     *** WARNING *** THE TEMPORARY FILE " + temp + " CANNOT BE REMOVED: " +
                          fio::system_reason(errno));
        fio::put(lpu, "     *** THE " + std::string(what) + " " + file.name + " IS WRITTEN; " +
                          temp + " IS A SECOND NAME OF IT");
      }
      ok = step(done == 0);
    }
    if (ok) {
      file.lock->replaced(fd);
    } else if (fd >= 0) {
      ::close(fd);
    }
  } else if (ok) {
    ok = step(std::rename(temp.c_str(), file.name.c_str()) == 0);
  }
  if (!ok) {
    if (made) std::remove(temp.c_str());
    file.failure = reason;
    fio::blank(lpu);
    fio::put(lpu, "     *** WRITING OF THE " + std::string(what) + " " + file.name +
                      " HAS FAILED: " + file.failure);
    fio::put(lpu, "     *** THE FILE IS LEFT AS IT WAS");
  }
  return ok;
}

}  // namespace

std::string same_file_key(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(name, ec);
  return ec ? std::filesystem::absolute(name, ec).lexically_normal().string() : p.string();
}

std::string file_bytes(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return std::string();
  std::string bytes;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

bool read_system_file(const std::string& name, SystemFile& file) {
  const int32_t unit = GET_INSTALL_PARAM(kRewriteUnitParam);
  if (!open_for_reading(unit, name)) return false;
  file.name = name;
  file.lines.clear();
  std::string l;
  int32_t st = fio::kOk;
  while ((st = fio::read_record(unit, l)) == fio::kOk) file.lines.push_back(l);
  fio::close(unit);
  return st == fio::kEof;
}

bool read_system_text(const std::string& name, SystemText& file) {
  const int32_t unit = GET_INSTALL_PARAM(kRewriteUnitParam);
  if (!open_for_reading(unit, name)) return false;
  file.text.clear();
  file.lines.clear();
  // The ends first: the views are made once the text no longer moves.
  std::vector<std::size_t> ends;
  std::string l;
  int32_t st = fio::kOk;
  while ((st = fio::read_record(unit, l)) == fio::kOk) {
    file.text += l;
    ends.push_back(file.text.size());
  }
  fio::close(unit);
  file.lines.reserve(ends.size());
  std::size_t begin = 0;
  for (const std::size_t end : ends) {
    file.lines.emplace_back(file.text.data() + begin, end - begin);
    begin = end;
  }
  return st == fio::kEof;
}

bool replace_system_file(SystemFile& file, std::vector<std::string>&& lines, int32_t lpu,
                         std::string_view what) {
  std::size_t k = 0;
  const bool ok = write_beside_and_rename(file, lpu, what, [&](std::string_view& l) {
    if (k == lines.size()) return false;
    lines[k] = rtrim(std::move(lines[k]));
    l = lines[k++];
    return true;
  });
  if (ok) file.lines = std::move(lines);
  return ok;
}

bool write_system_file(SystemFile& file, std::span<const std::string_view> lines, int32_t lpu,
                       std::string_view what) {
  std::size_t k = 0;
  return write_beside_and_rename(file, lpu, what, [&](std::string_view& l) {
    if (k == lines.size()) return false;
    l = lines[k++];
    l = l.substr(0, l.find_last_not_of(' ') + 1);
    return true;
  });
}

void announce_default_depth(const Session& s) {
  if (s.rconst()[kDepth - 1] > 0.0f) return;
  s.both("     No water depth is known for the new system description file: DEPTH 100.0 is");
  s.both("     written; change it on the file to the depth of the site");
}

std::vector<std::string> new_file_heading(FCStr lenuni, FCStr timuni, FCStr masuni, float depth) {
  const std::string stars = "'" + std::string(60, '*');
  const std::string mass = FText<8>{masuni}.cs().str();
  const bool mg = mass == "Mg      " || mass == "MG      ";
  std::vector<std::string> h = {stars, "SYSTEM DESCRIPTION VORK", stars, "'txsys, 3 lines",
                                "", "", "", "'LENUNI TIMUNI MASUNI GRAV  RHOW  RHOA"};
  h.push_back(FText<8>{lenuni}.cs().str() + FText<8>{timuni}.cs().str() + mass + " " +
              (mg ? "  9.81  1.025 0.00125" : "  9.81  1025.   1.25"));
  h.push_back("'DEPTH  DIRSLO   SLOPE");
  fio::Rec r;
  // The reader refuses a depth of 0: a file without a depth of its own gets 100.
  r.F(depth > 0.0f ? depth : 100.0f, 9, 1);
  h.push_back(r.str());
  h.push_back(stars);
  h.push_back("END");
  h.push_back(stars);
  return h;
}

bool group_defined(const Session& s, int32_t g) {
  const auto on = [&](int32_t w) { return s.kstat(w) == 1; };
  const auto counted = [&](int32_t w) { return s.kstat(w) > 0; };
  switch (g) {
    case 1: return on(kLocationStatus);
    case 2: return on(kGeometryStatus);
    case 3: return on(kMassStatus);
    case 4: return on(kRetardationStatus);
    case 5: return on(kStiffnessStatus);
    case 6: return on(kLinearDampingStatus);
    case 7: return on(kQuadDampingStatus);
    case 8: return counted(kWaveForceStatus);
    case 9: return counted(kMotionStatus);
    case 10: return on(kWindStatus);
    case 11: return on(kLinCurrentStatus);
    case 12: return on(kQuadCurrentStatus);
    case 14: return counted(kDriftForceStatus);
    case 15: return counted(kDriftDampingStatus);
    case 16: return on(kSmallBodyStatus);
    case 17: return on(kSpecForceStatus);
    case 18: return on(kPositioningStatus) || on(kThrusterStatus);
    case 20: return on(kDistElementStatus);
    case 22: return on(kExtForceStatus);
    case 23: return counted(kQtfStatus);
    case 24: return counted(kDiffWaveStatus);
    default: return false;
  }
}

void FINDFO(const SystemFile& file, int32_t ibody, int32_t group, int32_t& found,
            std::string& desc1, std::string& desc2, int32_t lpu, int32_t& ierr) {
  found = 0;
  desc1.assign(60, ' ');
  desc2.assign(60, ' ');
  const auto& L = file.lines;
  int32_t bodies = 0;
  std::size_t i = 0;
  for (; i < L.size(); ++i) {
    const int32_t code = main_code(L[i]);
    if (code == kEndKeyword) break;
    if (code == kBodyKeyword && ++bodies == ibody) break;
  }
  if (bodies < ibody) {
    fio::blank(lpu);
    fio::put(lpu, "     SPECIFIED BODY NOT FOUND ON SYSTEM DESCRIPTION FILE");
    ierr = -1;
    return;
  }
  for (++i; i < L.size(); ++i) {
    if (comment(L[i])) continue;
    if (main_code(L[i]) > 0) return;
    if (body_code(L[i]) != group) continue;
    found = 1;
    if (group <= 2) return;
    std::string* d[2] = {&desc1, &desc2};
    int32_t k = 0;
    for (std::size_t j = i + 1; j < L.size() && k < 2; ++j)
      if (!comment(L[j])) *d[k++] = FText<60>{FCStr(L[j])}.cs().str();
    return;
  }
}

void SYSUPB(Session& s, SystemFile& file, int32_t& ibody, int32_t& nbody, int32_t group,
            int32_t mode, int32_t& ierr) {
  const TestPrintScope trace("SYSUPB", s.level("SYSUPB"), s.lpu());
  ierr = 0;
  const std::vector<std::string>& L = file.lines;
  std::vector<std::string> out;
  out.reserve(L.size() + 256);
  std::size_t i = 0;
  // The system heading.
  for (int32_t n = 0; i < L.size() && n < kHeadingLines; ++i) {
    if (!comment(L[i])) ++n;
    out.push_back(L[i]);
  }
  if (i >= L.size()) return (void)fail(s, "SYSUPB", 200, ierr);
  if (ibody > nbody) {
    // A new body becomes the first body of the file.
    const std::string stars = "'" + std::string(60, '*');
    const int32_t type = s.kbody(kBodyType);
    // The input program's body types are those up to the small-volume body; another is written
    // as a large-volume body.
    const int32_t written_type =
        type >= kLargeVolumeBody && type <= kSmallVolumeBody ? type : kLargeVolumeBody;
    for (const std::string& l : {stars, std::string("BODY DATA SPECIFICATION"), stars,
                                 std::string("'CHBDY"), s.chbdy.cs().str(),
                                 std::string("'txbdy, 3 lines "), std::string("txbdy "),
                                 std::string("txbdy "), std::string("txbdy "),
                                 std::string("'IBDTYP"), list_int(written_type)})
      out.push_back(l);
    nbody = ibody;
    ibody = 1;
    mode = kAddGroup;
  } else {
    // Up to the body's keyword line.
    int32_t bodies = 0;
    for (; i < L.size(); ++i) {
      const int32_t code = main_code(L[i]);
      if (code == kEndKeyword) break;
      if (code == kBodyKeyword && ++bodies == ibody) break;
      out.push_back(L[i]);
    }
    if (bodies < ibody) return (void)fail(s, "SYSUPB", 400, ierr);
    if (mode == kDeleteBody) {
      for (std::size_t k = 0; k < kMaxCommentBlock && !out.empty() && comment(out.back()); ++k)
        out.pop_back();
      ++i;
    } else {
      for (int32_t n = 0; i < L.size() && n < kBodyHeadingLines; ++i) {
        if (comment(L[i])) {
          out.push_back(L[i]);
          continue;
        }
        if (++n < kBodyHeadingLines) {
          out.push_back(L[i]);
          continue;
        }
        // The body type line.
        std::vector<fio::ListItem> items;
        bool slash = false;
        int32_t old_type = 0;
        if (!fio::split_list(L[i], items, slash) || items.empty() ||
            !fio::parse_int(items[0].text, old_type))
          old_type = 0;
        const int32_t type = s.kbody(kBodyType);
        if (old_type != type) {
          fio::Rec r;
          r.X(5).A("Body type on system description file is changed ").A(" from ");
          r.I(old_type, 1).A(" to ").I(type, 1);
          fio::blank(s.term());
          fio::put(s.term(), r);
        }
        out.push_back(list_int(type));
      }
    }
  }
  // The place of the change.
  if (mode == kAddGroup || mode == kDeleteBody) {
    for (; i < L.size() && main_code(L[i]) == 0; ++i)
      if (mode == kAddGroup) out.push_back(L[i]);
  } else {
    for (; i < L.size() && body_code(L[i]) != group; ++i) {
      if (main_code(L[i]) > 0) return (void)fail(s, "SYSUPB", 600, ierr);
      out.push_back(L[i]);
    }
    if (i >= L.size()) return (void)fail(s, "SYSUPB", 600, ierr);
  }
  // The comment block before the line found is read again after the change.
  // Where the lines passed were copied they are taken off the rewritten file again; a deleted
  // body copied nothing, so its last comment lines stand before the next group.
  for (std::size_t k = 0; k < kMaxCommentBlock && i > 0 && comment(L[i - 1]); ++k) {
    if (mode != kDeleteBody) {
      if (out.empty() || !comment(out.back())) break;
      out.pop_back();
    }
    --i;
  }
  // The new group.
  if (mode == kAddGroup || mode == kReplaceGroup) {
    const std::string rule = "'" + std::string(60, '=');
    const std::string keyword = kKeywordLines[group - 1];
    int32_t code = 0;
    EXTRDG(FCStr(keyword), kBodyGroupKeywordTable, kBodyGroupCount, code);
    if (code != group) return (void)fail(s, "SYSUPB", 700, ierr);
    out.push_back(rule);
    out.push_back(keyword);
    out.push_back(rule);
    if (!write_group_lines(s, group, out, ierr)) return;
  }
  // The old group is skipped, up to the comment block before the next keyword.
  if (mode == kDeleteGroup || mode == kReplaceGroup) {
    const std::size_t start = i;
    for (++i; i < L.size() && !ends_group(L[i], group); ++i) {
    }
    for (std::size_t k = 0; k < kMaxCommentBlock && i > start + 1 && comment(L[i - 1]); ++k) --i;
  }
  out.insert(out.end(), L.begin() + static_cast<std::ptrdiff_t>(std::min(i, L.size())), L.end());
  if (file.deferred) {
    file.lines = std::move(out);
    file.changed = true;
  } else if (!replace_system_file(file, std::move(out), s.lpu())) {
    if (!BatchModeFlag())
      fio::put(s.term(), "     *** WRITING OF THE SYSTEM DESCRIPTION FILE HAS FAILED: " +
                             file.failure);
    if (group >= 1 && group <= kBodyGroupCount)
      s.both("     *** NOT WRITTEN: " + std::string(kKeywordLines[group - 1]) +
             " AND THE GROUPS AFTER IT; THE FILE HOLDS THE GROUPS WRITTEN BEFORE");
    return (void)fail(s, "SYSUPB", 900, ierr);
  }
  if (mode == kDeleteBody || group == 24) {
    if (group == 24 && mode != kDeleteBody && mode != kDeleteGroup) {
      fio::blank(s.term(), 2);
      for (const char* l : {"***************** Sorry *****************", "Writing of",
                            "FIRST ORDER DIFFRACTED TRANSFER FUNCTION", "to file not implemented"})
        fio::put(s.term(), std::string("     ") + l);
    }
    if (mode != kDeleteGroup) return;
  }
  const char* done = mode == kAddGroup      ? "has been written to "
                     : mode == kDeleteGroup ? "has been deleted from "
                                            : "has been updated on ";
  report(s, file, {4, {"", "", triple(group), std::string("     ") + done + file.name}});
}

bool write_update(Session& s, SystemFile& file) {
  if (file.changed) {
    // The rewrite and its rename go out whole: a stop signal waits for them.
    process::StopDeferral whole;
    std::vector<std::string> lines = file.lines;
    if (!replace_system_file(file, std::move(lines), s.lpu())) {
      if (!BatchModeFlag())
        fio::put(s.term(), "     *** WRITING OF THE SYSTEM DESCRIPTION FILE HAS FAILED: " +
                               file.failure);
      s.both("     *** NOT WRITTEN: THE GROUPS OF THIS UPDATE; THE FILE IS LEFT AS IT WAS");
      file.changed = false;
      file.reports.clear();
      return false;
    }
    file.changed = false;
    if (!s.read_from_file.empty() && s.read_from_file == same_file_key(file.name))
      s.read_from_bytes = file_bytes(file.name);
  }
  for (const SystemFile::Report& r : file.reports) show_report(s, r);
  file.reports.clear();
  return true;
}

namespace {

bool yes_no(Session& s, const char* question, int32_t deflt, int32_t& answer, int32_t& ierr) {
  ierr = 0;
  YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(question)), deflt, answer, ierr);
  return ierr >= 0;
}

void close_box(const Session& s) {
  const std::string border = "+" + std::string(71, '-') + "+";
  s.both_blank(2);
  s.both(border);
  s.both("!   SYSTEM DESCRIPTION FILE IS CLOSED                                   !");
  s.both(border);
}

}  // namespace

bool ask_int(Session& s, const char* question, int32_t low, int32_t high, int32_t& value,
             int32_t& ierr) {
  const FCStr descriptions[1] = {FCStr(std::string_view(question))};
  const float ranges[2] = {static_cast<float>(low), static_cast<float>(high)};
  float rvals[1] = {0.0f};
  int32_t ivals[1] = {value};
  char unused[8];
  std::fill(unused, unused + 8, ' ');
  const FStr tvals[1] = {FStr(unused, 8)};
  ierr = 0;
  ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, "", 1, "I", descriptions, ranges, rvals, ivals,
                 tvals, ierr);
  if (ierr < 0) return false;
  ierr = 0;
  value = ivals[0];
  return true;
}

int32_t drift_damping_method(const Session& s) {
  const int32_t st = s.kstat(kDriftDampingStatus);
  return st == 1 || st == 2 ? st : s.icof;
}

// Lists the bodies of the file by number and identifier; their number.
int32_t list_bodies_on_file(Session& s, const SystemFile& file) {
  int32_t nbody = 0;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const int32_t code = main_code(file.lines[i]);
    if (code == kEndKeyword) break;
    if (code != kBodyKeyword) continue;
    if (++nbody == 1) {
      s.both("The following bodies are defined on file");
      s.both(std::string(40, '-'));
    }
    std::string id;
    for (std::size_t j = i + 1; j < file.lines.size() && j <= i + 100; ++j)
      if (!comment(file.lines[j])) {
        id = file.lines[j];
        break;
      }
    id.erase(std::remove(id.begin(), id.end(), ' '), id.end());
    if (nbody % 5 == 0) NEW_PAGE_CHECK(5);
    fio::Rec r;
    r.A("Body no. ").I(nbody, 3).A(" identifier : ").A(id.substr(0, 8));
    s.both(r.str());
  }
  return nbody;
}

// Lists the data groups the file holds for body ibody, with their two description lines;
// false (traced) when the search or the paging fails.
bool list_body_groups(Session& s, SystemFile& file, int32_t ibody, int32_t& ierr) {
  const int32_t lpu = s.lpu();
  fio::put(lpu, "The following data groups are found for selected body");
  fio::put(lpu, std::string(53, '-'));
  int32_t count = 0;
  for (int32_t g = 1; g <= kBodyGroupCount; ++g) {
    int32_t found = 0;
    std::string d1, d2;
    FINDFO(file, ibody, g, found, d1, d2, lpu, ierr);
    if (ierr < 0) return fail(s, "WRSYST", 420, ierr);
    if (!found) continue;
    if (count > 20) {
      CONTINUE(s.ifile(), s.iresu(), s.pair, 1, ierr);
      if (ierr < 0) return fail(s, "WRSYST", 430, ierr);
      ierr = 0;
      count = 0;
    }
    s.both_blank(1);
    s.both(triple(g));
    count += 2;
    if (g >= 3) {
      s.both(std::string(10, ' ') + d1);
      s.both(std::string(10, ' ') + d2);
      count += 2;
    }
  }
  return true;
}

// The updating mode, then each data group held or on the file: updated, kept, skipped or
// deleted as the user or the mode says (a return from the menu ends the groups early). False
// (traced) when a question or an update fails: the caller then writes nothing.
bool update_groups(Session& s, SystemFile& file, int32_t ibody, int32_t nbody, bool new_body,
                   int32_t& ierr) {
  // The updating mode.
  static const std::string kModes[2] = {"Specify each data group", "Write all data to file"};
  int32_t choice = -1;
  {
    FText<60> texts[2] = {FText<60>{FCStr(kModes[0])}, FText<60>{FCStr(kModes[1])}};
    const FCStr options[2] = {texts[0].cs(), texts[1].cs()};
    std::string title = "Updating mode";
    FStr title_buf(title);
    MENU(s.ifile(), s.iresu(), s.pair, title_buf, 2, options, tirs::kNoExitOption, choice, ierr);
    if (ierr < 0) return fail(s, "WRSYST", 600, ierr);
    ierr = 0;
  }
  const bool write_all = choice == 2;
  for (int32_t g = 1; g <= kBodyGroupCount; ++g) {
    const bool defined = group_defined(s, g);
    int32_t on_file = 0;
    if (!new_body) {
      std::string d1, d2;
      FINDFO(file, ibody, g, on_file, d1, d2, s.lpu(), ierr);
      if (ierr < 0) return fail(s, "WRSYST", 700, ierr);
    }
    if (!defined && !on_file) continue;
    // A group without a writer is only kept or deleted.
    const bool writable = defined && has_writer(g);
    int32_t action = 2;  // keep or skip
    if (write_all) {
      action = writable ? 1 : 2;
    } else {
      std::vector<FText<60>> texts;
      texts.emplace_back(FCStr(std::string_view(writable ? "Update/write data group to file" : "-             not used")));
      if (on_file) {
        texts.emplace_back(FCStr("Keep data group on file"));
        texts.emplace_back(FCStr("Delete data group from file"));
      } else {
        texts.emplace_back(FCStr("Skip data group"));
      }
      std::vector<FCStr> options;
      for (const auto& t : texts) options.push_back(t.cs());
      for (;;) {
        int32_t answer = 1;
        std::string title = kTitles[g - 1];
        FStr title_buf(title);
        MENU(s.ifile(), s.iresu(), s.pair, title_buf, static_cast<int32_t>(options.size()),
             options.data(), tirs::kReturnExit, answer, ierr);
        if (ierr < 0) return fail(s, "WRSYST", 710, ierr);
        ierr = 0;
        if (answer == tirs::kReturnChoice) return true;
        if (answer == 1 && !writable) continue;
        action = answer;
        break;
      }
    }
    if (action == 1) {
      SYSUPB(s, file, ibody, nbody, g, on_file ? kReplaceGroup : kAddGroup, ierr);
      if (ierr < 0) return fail(s, "WRSYST", 800, ierr);
      // A new body is on the file after its first group: later groups are added to body 1.
      new_body = false;
    } else if (action == 3 && on_file) {
      SYSUPB(s, file, ibody, nbody, g, kDeleteGroup, ierr);
      if (ierr < 0) return fail(s, "WRSYST", 810, ierr);
    }
  }
  return true;
}

void WRSYST(Session& s, int32_t& ierr) {
  const TestPrintScope trace("WRSYST", s.level("WRSYST"), s.lpu());
  ierr = 0;
  const int32_t lpu = s.lpu();
  FText<60> name;
  FILADM(kPelgir, kFileOpenQuietly, kOfferDefaultName, kSystemDescriptionFile,
         s.run->sysid.cs(), s.run->iniid.cs(), name.s(), s.ifile(), s.iresu(), s.run->ibatch,
         s.term(), lpu, ierr);
  const std::string file_name(name.trimmed());
  SystemFile file;
  // One writer at a time: the lock is held from the read to the last group written.
  SystemFileLock lock;
  if (!file_name.empty()) {
    std::string why;
    const auto waiting = [&] {
      s.both("     Another run updates " + file_name + ": waiting up to " +
             std::to_string(SystemFileLock::kWaitSeconds) + " s for it to finish");
      fio::flush(s.term());  // seen while the run waits
    };
    if (!lock.take(file_name, why, waiting)) {
      if (fio::is_connected(GET_INSTALL_PARAM(kSystemFileParam)))
        fio::close(GET_INSTALL_PARAM(kSystemFileParam));
      s.both("     *** THE SYSTEM DESCRIPTION FILE " + file_name + " IS NOT UPDATED: " + why);
      s.both("     *** THE FILE IS LEFT AS IT WAS");
      return (void)fail(s, "WRSYST", 120, ierr);
    }
    file.lock = &lock;
  }
  // The whole update, its heading and every group, is one rewrite, written at its end.
  file.deferred = true;
  const auto finish = [&] {
    if (!write_update(s, file)) return (void)fail(s, "WRSYST", 900, ierr);
    close_box(s);
  };
  int32_t nbody = 0, ibody = 0;
  bool new_body = false;
  if (ierr >= 0 && fio::is_connected(GET_INSTALL_PARAM(kSystemFileParam))) {
    fio::close(GET_INSTALL_PARAM(kSystemFileParam));
    if (!read_system_file(file_name, file)) return (void)fail(s, "WRSYST", 100, ierr);
    // The body held was read from this file: another run that updated the file since would
    // lose its groups to the ones read before it.
    if (!s.read_from_file.empty() && s.read_from_file == same_file_key(file_name) &&
        file_bytes(file_name) != s.read_from_bytes) {
      s.both("     *** THE SYSTEM DESCRIPTION FILE " + file_name +
             " IS NOT UPDATED: ANOTHER RUN CHANGED IT SINCE THE BODY DATA WERE READ FROM IT");
      s.both("     *** THE FILE IS LEFT AS IT WAS; READ THE BODY DATA AGAIN TO UPDATE IT");
      return (void)fail(s, "WRSYST", 130, ierr);
    }
  } else {
    // A new file with its heading.
    ierr = 0;
    if (file_name.empty()) return (void)fail(s, "WRSYST", 100, ierr);
    if (!lock.absent()) {
      // A file of the name that this run did not open: another run made it since the name was
      // given, or it could not be opened. A new file's heading never replaces it.
      s.both("     *** THE SYSTEM DESCRIPTION FILE " + file_name +
             " IS NOT WRITTEN: A FILE OF THAT NAME THAT THIS RUN DID NOT READ IS THERE");
      s.both("     *** THE FILE IS LEFT AS IT WAS");
      return (void)fail(s, "WRSYST", 120, ierr);
    }
    file.name = file_name;
    announce_default_depth(s);
    const UnitNames& u = unit_names();
    file.lines = new_file_heading(u.length.cs(), u.time.cs(), u.mass.cs(), s.rconst()[kDepth - 1]);
    file.changed = true;
    report(s, file, {0, {"File heading has been written to " + file_name, std::string(39, '-')}});
    new_body = true;
  }
  if (!new_body) {
    nbody = list_bodies_on_file(s, file);
    fio::put(s.term(), "New body may be defined by giving new number");
    fio::put(s.term(), "return by 0");
    ibody = 1;
    if (!ask_int(s, "Specify body number to be updated", 0, nbody + 1, ibody, ierr))
      return (void)fail(s, "WRSYST", 300, ierr);
    if (ibody == 0) return finish();
    if (ibody == nbody + 1) {
      new_body = true;
    } else {
      fio::Rec r;
      r.A("Body no. ").I(ibody, 3).A(" will be updated");
      fio::put(lpu, r);
      fio::put(lpu, std::string(28, '-'));
      int32_t answer = 0;
      if (!yes_no(s, "List data groups defined for this body ?", 0, answer, ierr))
        return (void)fail(s, "WRSYST", 410, ierr);
      if (answer == 1 && !list_body_groups(s, file, ibody, ierr)) return;
      int32_t del = 0, confirm = 0;
      if (!yes_no(s, "Delete selected body from SYSFIL ?", 0, del, ierr))
        return (void)fail(s, "WRSYST", 440, ierr);
      if (del == 1 && !yes_no(s, "Confirm delete body from SYSFIL", 0, confirm, ierr))
        return (void)fail(s, "WRSYST", 450, ierr);
      if (del == 1 && confirm == 1) {
        SYSUPB(s, file, ibody, nbody, 0, kDeleteBody, ierr);
        if (ierr < 0) return (void)fail(s, "WRSYST", 460, ierr);
        fio::Rec r;
        r.A("Body no. ").I(ibody, 3).A(" has been deleted from system description file");
        report(s, file, {0, {r.str(), std::string(58, '-')}});
        return finish();
      }
    }
  }
  if (new_body) {
    const FCStr descriptions[1] = {FCStr("Specify body identifier")};
    const float ranges[2] = {0.0f, 0.0f};
    float rvals[1] = {0.0f};
    int32_t ivals[1] = {0};
    FText<60> id{s.chbdy.cs()};
    const FStr tvals[1] = {id.s()};
    ierr = 0;
    ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, "", 1, "C", descriptions, ranges, rvals, ivals,
                   tvals, ierr);
    if (ierr < 0) return (void)fail(s, "WRSYST", 500, ierr);
    ierr = 0;
    s.chbdy = FText<8>{id.cs().sub(1, 8)};
    ibody = nbody + 1;
    s.both("New body, " + std::string(s.chbdy.trimmed()) + " has been defined on " + file_name);
    s.both(std::string(51, '-'));
  }
  // A failed question or update writes nothing: the file stays as it was.
  if (update_groups(s, file, ibody, nbody, new_body, ierr)) finish();
}

}  // namespace vork::pelgir
