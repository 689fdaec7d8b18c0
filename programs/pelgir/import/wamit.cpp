// The import of one body from a WAMIT output file: the file opened and its heading dumped, the
// scan, the arrays of the kinds chosen replaced and read, the identifying text, the offer of the
// second-order files (sum or difference frequency QTFs with the mean drift of their diagonal)
// when the output file holds no bichromatic tables, the groups and symmetry codes recorded, and
// the body's mass, position, stiffness and external damping confirmed.
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/import/wamit_qtf.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "dialogue/tirs.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/import/importer_frame.h"
#include "programs/pelgir/import/wamit_detail.h"

namespace vork::pelgir {

using namespace wamit_detail;

namespace {

bool fail(const Session& s, int32_t label, int32_t& ierr) {
  return import_fail(s, "RWAMIT", label, ierr);
}

// The added mass of the file's limit blocks on the print file, and the infinite-frequency one
// taken as the body's added mass at infinite frequency (what the writer gives a body of type
// 1 until the retardation functions are computed, which replace it by their own estimate).
bool take_limit_added_mass(Session& s, const WamitScan& sc, int32_t& ierr) {
  static const char* const kTitles[2] = {
      "Added mass at zero frequency (wave period infinite) from the file",
      "Added mass at infinite frequency (wave period zero) from the file"};
  const int32_t lpu = s.lpu();
  for (int32_t w = 0; w < 2; ++w) {
    if (!sc.limit_found[w]) continue;
    NEW_PAGE_CHECK(12);
    fio::blank(lpu, 2);
    fio::put(lpu, std::string("     ") + kTitles[w]);
    fio::put(lpu, "     " + std::string(std::string_view(kTitles[w]).size(), '-'));
    fio::blank(lpu);
    fio::put(lpu, convert_unit_labels_in_line(
                      "     (M)         (M)         (M)         (ML)        (ML)        (ML)"));
    const std::string length = convert_unit_labels_in_line("(L)");
    for (int32_t i = 0; i < 6; ++i) {
      fio::Rec r;
      r.X(5).A(i < 3 ? "( )" : length);
      for (int32_t j = 0; j < 6; ++j) r.X(2).E(sc.limit_mass[w][6 * j + i], 10, 4);
      fio::put(lpu, r);
    }
  }
  if (!sc.limit_found[1]) return true;
  if (s.kstat(kAddedMassStatus) == 0 || !s.exists(kRainf) || s.size(kRainf) < 72) {
    if (!s.define(kRainf, 72, "RWAMIT", 1290, ierr)) return false;
    std::fill(s.reals(kRainf), s.reals(kRainf) + 72, 0.0f);
  }
  std::copy(sc.limit_mass[1], sc.limit_mass[1] + 36, s.reals(kRainf));
  s.kstat(kAddedMassStatus) = 1;
  return true;
}

}  // namespace

namespace {

// The base name of the run: the output file's name up to its first ".", the whole name when it
// has none or begins with one.
std::string base_name(const std::string& name) {
  const std::size_t dot = name.find('.');
  std::string b = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  b.resize(40, ' ');
  return b;
}

void qtf_counts(const Session& s, const WamitQtf& q) {
  fio::Rec r;
  term(s, "");
  term(s, "     Quadratic Transfer Functions read successfully");
  r.X(10).A("NDIR1 =").I(q.ndir1, 4).X(10).A("NFREQ1 =").I(q.nfreq1, 4);
  term(s, r.str());
  r.clear().X(10).A("NDIR2 =").I(q.ndir2, 4).X(10).A("NFREQ2 =").I(q.nfreq2, 4);
  term(s, r.str());
  term(s, "");
}

}  // namespace

namespace {

// Whether headings (radians) lie where symmetry code isym gives them: 0 to 180 degrees for
// code 1, 0 to 90 for code 2, with the tolerance of the readers' mirror lines.
bool symmetry_fits(int32_t isym, const float* dirs, int32_t n) {
  const float last = isym == 2 ? kPi / 2 + kPi / 200 : kPi + kPi / 100;
  for (int32_t k = 0; k < n; ++k)
    if (dirs[k] < -1.0e-5f || dirs[k] > last) return false;
  return true;
}

}  // namespace

namespace wamit_detail {

bool offer_second_order_files(Session& s, const char* routine, int32_t& answer, int32_t& ierr) {
  term(s, "");
  term(s, "     You may read second-order forces from");
  term(s, "     WAMIT files  .11  or   .12");
  term(s, "     given for    SUM  or DIFFERENCE frequencies.");
  int32_t deflt = 0;
  answer = 0;
  YESNO(s.ifile(), s.iresu(), s.pair, "Read QTF data ?", deflt, answer, ierr);
  if (ierr < 0) return import_fail(s, routine, 1280, ierr);
  ierr = 0;
  return true;
}

bool read_second_order_files(Session& s, const std::string& base, float length,
                             const char* routine, WamitQtf& q, int32_t& ierr) {
  const float rho = s.rconst()[kRhow - 1], grav = s.rconst()[kGrav - 1];
  // A file refused in a run on an answers file fails the import: the answers after it were
  // written for a body with its second-order table.
  const auto refused = [&](int32_t label) {
    q.kind = 0;
    if (rt().stdin_is_terminal()) return true;
    s.both("     *** THE SECOND-ORDER FILE " + q.file + " IS REFUSED");
    return import_fail(s, routine, label, ierr);
  };
  const int32_t chosen = CHOOSE_WAMIT_QTF(q, base, s);
  if (chosen > 0) return refused(1275);
  if (chosen != 0 || q.kind == 0) {
    q.kind = 0;
    return true;
  }
  const int64_t size = q.nfreq1 + q.ndir1 + q.ndof * q.block();
  if (size > 2147483647LL) {
    q.kind = 0;
    return true;
  }
  s.kstat(kQtfStatus) = 0;
  s.kbody(kQtfStart) = 0;
  const std::string_view name(routine);
  if (!s.remove(kRqtf, name, 1270, ierr) ||
      !s.remove(vork::kDiffEntryArray, name, 1170, ierr))
    return false;
  if (!s.define(kRqtf, static_cast<int32_t>(size), name, 1180, ierr)) return false;
  std::fill(s.reals(kRqtf), s.reals(kRqtf) + size, 0.0f);
  if (READ_WAMIT_QTF(q, length, grav, rho, s.reals(kRqtf), s) != 0) {
    // The partly filled table is not taken.
    for (int32_t w = 0; w <= 6; ++w) s.kstat(kQtfStatus + w) = 0;
    return refused(1275);
  }
  if (q.difference() && q.diagonal) {
    if (READ_WAMIT_MEAN_DRIFT(q, base, length, grav, rho, s.reals(kRqtf), s) != 0) {
      for (int32_t w = 0; w <= 6; ++w) s.kstat(kQtfStatus + w) = 0;
      return refused(1275);
    }
    qtf_counts(s, q);
    term(s, "");
    term(s, "     Elements at diagonal have been read");
    term(s, "");
  } else {
    qtf_counts(s, q);
  }
  return true;
}

int32_t marked(const Session& s, int32_t status) {
  int32_t c = 0;
  for (int32_t m = 1; m <= 6; ++m) c += s.kstat(status + m) > 0 ? 1 : 0;
  return c;
}

bool ask_qtf_symmetry(Session& s, const char* routine, const char* origin1, const char* origin2,
                      int32_t& isym, const std::string& text1, const std::string& text2,
                      int32_t& ierr) {
  term(s, "");
  term(s, "     VORK symmetry code for Quadratic Transfer Functions (QTF)");
  fio::Rec r;
  r.A("     is set to :").I(isym, 4);
  term(s, r.str());
  term(s, origin1);
  term(s, origin2);
  term(s, "");
  term(s, "     You may change this symmetry code now.");
  term(s, "");
  FCStr desc[1] = {FCStr(std::string_view("Symmetry code for QTF"))};
  const float ranges[2] = {0, 2};
  float rv[1] = {0};
  int32_t iv[1] = {isym};
  char unused[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const FStr tv[1] = {FStr(unused, 8)};
  ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, "Geometric symmetry code for QTF", 1, "I", desc,
                 ranges, rv, iv, tv, ierr);
  if (ierr < 0) return import_fail(s, routine, 1500, ierr);
  ierr = 0;
  isym = std::clamp(iv[0], 0, 2);
  s.kbody(kQtfSymmetryCode) = isym;
  import_selected(s, "Quadratic wave force coeff. have been selected");
  s.store_text(kQtfText, text1, text2);
  return true;
}

void record_read_qtf(Session& s, const WamitQtf& q) {
  s.kbody(kQtfStart) = 1;
  s.kbody(kQtfFreqs) = q.nfreq1, s.kbody(kQtfFreqs2) = q.nfreq2;
  s.kbody(kQtfDirections) = q.ndir1, s.kbody(kQtfDirections2) = q.ndir2;
  s.kbody(kQtfModelCode) = q.sum() ? 2 : 1;
}

void record_table_group(Session& s, TableGroup g, int32_t nper, int32_t nhead, int32_t isym,
                        const char* selected, const std::string& text1, const std::string& text2) {
  VORK_CHECK(nper >= 1 && nhead >= 1 && isym >= 0 && isym <= 2, "record_table_group", "nper",
             nper, "nhead", nhead, "isym", isym);
  struct Words {
    int32_t dirs, freqs, start, symmetry, pointers, status, text;
  };
  static constexpr Words kWords[3] = {
      {kWaveForceDirs, kWaveForceFreqs, kWaveForceStart, kWaveForceSymmetry, kWaveForcePointers,
       kWaveForceStatus, kWaveText},
      {kMotionDirs, kMotionFreqs, kMotionStart, kMotionSymmetry, kMotionPointers, kMotionStatus,
       kMotionText},
      {kDriftForceDirs, kDriftForceFreqs, kDriftForceStart, kDriftForceSymmetry,
       kDriftForcePointers, kDriftForceStatus, kDriftText},
  };
  const Words& k = kWords[static_cast<int32_t>(g)];
  const int32_t base = nper + nhead + 1;
  s.kbody(k.dirs) = nhead, s.kbody(k.freqs) = nper, s.kbody(k.start) = 1;
  s.kbody(k.symmetry) = isym;
  if (g == TableGroup::kDrift) {
    int32_t p = base - nper * nhead;
    for (int32_t m = 1; m <= 6; ++m) {
      if (s.kstat(k.status + m) == 1) p += nper * nhead;
      s.kbody(k.pointers + m - 1) = p;
    }
  } else {
    for (int32_t m = 0; m < 6; ++m) s.kbody(k.pointers + m) = base + m * 2 * nhead * nper;
  }
  s.kstat(k.status) = marked(s, k.status);
  import_selected(s, selected);
  s.store_text(k.text, text1, text2);
}

void record_added_mass_group(Session& s, int32_t nper, int32_t pairs, const std::string& text1,
                             const std::string& text2) {
  VORK_CHECK(nper >= 1 && pairs >= 0, "record_added_mass_group", "nper", nper, "pairs", pairs);
  s.kbody(kAmdaFreqs) = nper, s.kbody(kAmdaPairs) = pairs;
  s.kbody(kAmdaIndexStart) = 1, s.kbody(kAmdaStart) = 1;
  s.kstat(kAmdaStatus) = 1;
  import_selected(s, "Added mass and damping have been selected");
  s.store_text(kAmdaText, text1, text2);
}

}  // namespace wamit_detail

// The second-order file chosen, its structure found, RQTF made anew and filled (with the
// equal-frequency elements from the ".9" file where the difference file has none). A file that
// cannot be taken leaves q.kind 0 and the body's earlier table as it was; false only when the
// data base fails.
static bool read_second_order(Session& s, const std::string& output_name, const WamitScan& sc,
                       WamitQtf& q, int32_t& ierr) {
  std::string base = base_name(output_name);
  {
    std::string prompt = "WAMIT file name without extension";
    ASK_TEXT(s.ifile(), s.iresu(), s.pair, FStr(prompt), 1, 40, FStr(base), ierr);
    if (ierr < 0) return fail(s, 1280, ierr);
    ierr = 0;
  }
  return read_second_order_files(s, base, sc.length, "RWAMIT", q, ierr);
}

namespace {

// The kinds taken from the file and the sizes of their tables.
struct WamitTaken {
  bool amda = false, wave = false, rao = false, bi = false, drift = false;
  int32_t nper = 0, nhead = 0, npair = 0, transfer = 0, drift_size = 0;
  int64_t qtf_block = 0;

  explicit WamitTaken(const WamitScan& sc) {
    const bool* k = sc.kind;
    amda = k[kWamitAmda], wave = k[kWamitHaskind] || k[kWamitDiffraction];
    rao = k[kWamitRao], bi = k[kWamitBiMomentum] || k[kWamitBiPressure];
    drift = k[kWamitMomentum] || k[kWamitPressure];
    nper = sc.nper, nhead = sc.nhead;
    npair = std::min(sc.nadm, 36);
    transfer = nper + nhead + 12 * nper * nhead;
    drift_size = nper + nhead + 6 * nper * nhead;
    qtf_block = static_cast<int64_t>(nper) * nhead * (sc.ndir2 + 1) * (sc.nfreq2 + 1) / 2;
  }
};

// The arrays of the kinds taken: all deleted first, then defined and cleared (fresh arrays read
// as zeros where the file has no value), with the DOF marks the read sets.
bool replace_arrays(Session& s, const WamitScan& sc, const WamitTaken& w, int32_t& ierr) {
  const bool* k = sc.kind;
  if (w.amda && !import_remove_kind(s, kAmdaKind, "RWAMIT", 1110, ierr)) return false;
  if (w.wave && !import_remove_kind(s, kWaveKind, "RWAMIT", 1130, ierr)) return false;
  if (w.rao && !import_remove_kind(s, kMotionKind, "RWAMIT", 1140, ierr)) return false;
  if (w.drift && !import_remove_kind(s, kDriftKind, "RWAMIT", 1150, ierr)) return false;
  if (w.bi) {
    s.kstat(kQtfStatus) = 0;
    s.kbody(kQtfStart) = 0;
    if (!s.remove(kRqtf, "RWAMIT", 1160, ierr) ||
        !s.remove(vork::kDiffEntryArray, "RWAMIT", 1170, ierr))
      return false;
  }
  const int32_t nper = w.nper, nhead = w.nhead;
  if (w.amda && (!s.define(kKamda, 3 * w.npair + 2, "RWAMIT", 1210, ierr) ||
                 !s.define(kRamda, (2 * w.npair + 1) * nper, "RWAMIT", 1220, ierr)))
    return false;
  if (w.wave && !s.define(kRwftrf, w.transfer, "RWAMIT", 1230, ierr)) return false;
  if (w.rao && !s.define(kRmotrf, w.transfer, "RWAMIT", 1240, ierr)) return false;
  if (w.drift &&
      !s.define(kRwadrf, w.drift_size, "RWAMIT", k[kWamitMomentum] ? 1250 : 1260, ierr))
    return false;
  if (w.bi &&
      !s.define(kRqtf, static_cast<int32_t>(nper + nhead + 6 * w.qtf_block), "RWAMIT", 1270, ierr))
    return false;
  const auto zero = [&](int32_t n, int64_t size) { std::fill(s.reals(n), s.reals(n) + size, 0.0f); };
  if (w.amda) {
    std::fill(s.ints(kKamda), s.ints(kKamda) + 3 * w.npair + 2, 0);
    zero(kRamda, (2 * w.npair + 1) * nper);
  }
  if (w.wave) zero(kRwftrf, w.transfer);
  if (w.rao) zero(kRmotrf, w.transfer);
  if (w.drift) zero(kRwadrf, w.drift_size);
  if (w.bi) zero(kRqtf, nper + nhead + 6 * w.qtf_block);
  for (int32_t m = 1; m <= 6; ++m) s.kstat(kQtfStatus + m) = 0;
  for (int32_t m = 1; m <= 6; ++m) {
    if (w.wave) s.kstat(kWaveForceStatus + m) = 0;
    if (w.rao) s.kstat(kMotionStatus + m) = 0;
    if (w.drift) s.kstat(kDriftForceStatus + m) = 0;
  }
  return true;
}

// The second-order files, offered when the output file holds no bichromatic tables.
bool offer_second_order(Session& s, const std::string& output_name, const WamitScan& sc,
                        const WamitTaken& w, WamitQtf& qtf, int32_t& ierr) {
  if (w.bi) return true;
  int32_t answer = 0;
  if (!offer_second_order_files(s, "RWAMIT", answer, ierr)) return false;
  return answer != 1 || read_second_order(s, output_name, sc, qtf, ierr);
}

// The file's symmetry code, kept only when the headings read fit it (the system reader widens a
// code-1 table from 0 to 180 degrees, a code-2 table from 0 to 90).
int32_t checked_symmetry(const Session& s, const WamitScan& sc, const WamitTaken& w) {
  const float* dirs = w.wave ? s.reals(kRwftrf) + w.nper
                    : w.rao ? s.reals(kRmotrf) + w.nper
                    : w.drift ? s.reals(kRwadrf) + w.nper : nullptr;
  if (dirs && sc.isym != 0 && !symmetry_fits(sc.isym, dirs, w.nhead)) {
    fio::Rec r;
    r.A("     The headings of the file do not fit its symmetry code").I(sc.isym, 2)
        .A(": symmetry code 0 is taken");
    s.both(r.str());
    return 0;
  }
  return sc.isym;
}

// The quadratic transfer functions recorded: the bichromatic tables of the output file or the
// second-order file read, and the symmetry code asked, which the motion and drift groups
// recorded after them take as well.
bool record_qtf(Session& s, const WamitScan& sc, const WamitTaken& w, const WamitQtf& qtf,
                int32_t& isym, const std::string& text1, const std::string& text2,
                int32_t& ierr) {
  if (w.bi) {
    s.kbody(kQtfStart) = 1;
    s.kbody(kQtfFreqs) = w.nper, s.kbody(kQtfFreqs2) = sc.nfreq2;
    s.kbody(kQtfDirections) = w.nhead, s.kbody(kQtfDirections2) = sc.ndir2;
    s.kbody(kQtfModelCode) = 1;
    for (int32_t m = 0; m < 6; ++m)
      s.kbody(kQtfPointers + m) = static_cast<int32_t>(w.nper + w.nhead + 1 + m * w.qtf_block);
    s.kstat(kQtfStatus) = marked(s, kQtfStatus);
  } else {
    record_read_qtf(s, qtf);
  }
  return ask_qtf_symmetry(s, "RWAMIT", "     This value is taken from the WAMIT \"out\" file",
                          "     and refers to geometric symmetry of the vessel.", isym, text1,
                          text2, ierr);
}

// The groups taken: counts, start words, symmetry codes and DOF counts of each kind, its
// "selected" line and its text.
bool record_groups(Session& s, const WamitScan& sc, const WamitTaken& w, const WamitQtf& qtf,
                   const std::string& text1, const std::string& text2, int32_t& ierr) {
  const bool* k = sc.kind;
  const int32_t nper = w.nper, nhead = w.nhead;
  int32_t isym = checked_symmetry(s, sc, w);
  if (w.amda) {
    record_added_mass_group(s, nper, sc.nadm, text1, text2);
    if (!take_limit_added_mass(s, sc, ierr)) return false;
  }
  if (w.wave)
    record_table_group(s, TableGroup::kWaveForce, nper, nhead, isym,
                       k[kWamitHaskind] ? "Haskind exciting forces have been selected"
                                        : "Diffraction exciting forces have been selected",
                       text1, text2);
  if ((w.bi || qtf.kind != 0) && !record_qtf(s, sc, w, qtf, isym, text1, text2, ierr))
    return false;
  if (w.rao)
    record_table_group(s, TableGroup::kMotion, nper, nhead, isym,
                       "Respones amplitude operators have been selected", text1, text2);
  if (w.drift)
    record_table_group(s, TableGroup::kDrift, nper, nhead, isym,
                       k[kWamitMomentum] ? "Drift forces - Momentum Conservation have been selected"
                                         : "Drift forces - Pressure Integration have been selected",
                       text1, text2);
  return true;
}

// Mass, position, stiffness (its roll and pitch terms corrected for the centre of gravity
// confirmed) and the file's external damping.
bool confirm_wamit_body(Session& s, const WamitScan& sc, const std::string& text1,
                        const std::string& text2, int32_t& ierr) {
  CoefficientConfirm c;
  c.routine = "RWAMIT";
  std::copy(sc.massdata, sc.massdata + 7, c.mass);
  std::copy(sc.cog, sc.cog + 3, c.cog);
  std::copy(sc.pos, sc.pos + 6, c.position);
  std::copy(sc.stiff, sc.stiff + 8, c.restoring);
  c.weight_term = true;
  c.weight_cog_z = sc.cog[2];
  c.stiffness_at_position = true;
  c.offer_damping = sc.damping;
  std::copy(sc.damp, sc.damp + 36, c.damping);
  c.text1 = text1, c.text2 = text2;
  return confirm_coefficient_body_data(s, c, ierr);
}

}  // namespace

void RWAMIT(Session& s, int32_t& ierr) {
  const TestPrintScope trace("RWAMIT", s.level("RWAMIT"), s.lpu());
  const int32_t unit = GET_INSTALL_PARAM(kAsciiUnitParam);
  FText<40> name{FCStr(std::string_view("wamit.out"))};
  if (!import_open(s, name, kAsciiFile, "RWAMIT", ierr)) return;

  import_file_heading(s, "The file contains results from WAMIT");
  import_marker(s, "***** START DUMP OF FILE HEADING **");
  TextLines in(unit);
  WamitScan sc;
  if (WAMIT1(in, sc, s) < 0) {
    // Refused before the body changes.
    fio::close(unit);
    return (void)fail(s, 1000, ierr);
  }
  if (sc.depth_found) s.rconst()[kDepth - 1] = sc.depth;
  import_marker(s, "***** END DUMP OF FILE HEADING ****");

  const WamitTaken taken(sc);
  if (!replace_arrays(s, sc, taken, ierr)) return;
  if (WAMIT2(in, sc, s) < 0) {
    fio::close(unit);
    return (void)fail(s, 1300, ierr);
  }
  std::string text1, text2;
  if (!import_ask_text(s, "Identifying text for hydrodynamic coeff.", "RWAMIT", sc.text, text1,
                       text2, ierr))
    return;
  WamitQtf qtf;
  if (!offer_second_order(s, name.cs().str(), sc, taken, qtf, ierr)) return;
  ierr = 0;
  if (!record_groups(s, sc, taken, qtf, text1, text2, ierr)) return;

  fio::close(unit);
  import_closed_box(s, "!   WAMIT FILE IS CLOSED                                             !", 2, 5);
  if (!confirm_wamit_body(s, sc, text1, text2, ierr)) return;
  ierr = 0;
}

}  // namespace vork::pelgir
