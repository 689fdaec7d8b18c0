#include "programs/pelgir/import/sif.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "core/wave_number.h"
#include "frame/defaults.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/import/importer_frame.h"
#include "programs/pelgir/import/sif_records.h"

namespace vork::pelgir {

namespace {

constexpr int32_t kBodyNameLines = 6;  // the body-name table
constexpr int32_t kMenuBodies = 10;    // the body menu
constexpr int32_t kHeadingLines = 80;  // lines of one TEXT record the heading dump holds
// Tenfold reductions of the frequency-dependence tolerance before the test gives up: below
// 1e-13 of the diagonal no single-precision range is left to find.
constexpr int32_t kToleranceReductions = 10;

void term(const Session& s, const std::string& line) {
  if (!BatchModeFlag()) fio::put(s.term(), line);
}

void term_blank(const Session& s, int32_t n = 1) {
  if (!BatchModeFlag()) fio::blank(s.term(), n);
}

// The keys of a record search; 0 matches any field.
struct Keys {
  int32_t k[7] = {};
  int32_t n = 0;
  Keys(std::initializer_list<int32_t> list) {
    for (int32_t v : list) k[n++] = v;
  }
};

// The record name last sought, for the messages of a failure.
struct SifPlace {
  std::string record;
};
SifPlace& place() { return rt().state<SifPlace>(); }

// " Error detected at record NAME of the SESAM Interface File", with what is known of the place.
void record_message(const Session& s, const std::string& where) {
  s.both(" Error detected at record " + place().record + where + " of the SESAM Interface File");
}

// One record into v (values 1..NVAL at v[0..NVAL-1]); 0 found, 1 not found, negative error.
int32_t record(int32_t unit, bool rewind, const char* name, const Keys& keys, float* v,
               int32_t& nval) {
  place().record = name;
  std::fill(v, v + kSifValues, 0.0f);
  return SIFREC(unit, rewind, name, nval, keys.k, keys.n, v, kSifValues);
}

int32_t block_count(int32_t unit, const char* name, int32_t& count, const Session& s) {
  place().record = name;
  const int32_t st = gnrc_ma(unit, name, count, s.lpu());
  if (st > 0) count = 0;
  return st < 0 ? st : 0;
}

// The scan's error exit: the lines on the terminal and the print file, the trace.
int32_t scan_error(const Session& s, int32_t label) {
  term_blank(s);
  term(s, "*** SIF READING ERROR ***");
  NEW_PAGE_CHECK(2);
  fio::blank(s.lpu());
  fio::put(s.lpu(), "*** SIF READING ERROR ***");
  record_message(s, "");
  int32_t ierr = -1;
  TRACE_ERROR_RETURN("SIF1  ", label, s.lpu(), ierr);
  return -1;
}

// A refusal of the file with its reason, then the scan's error exit.
int32_t refuse(const Session& s, const std::string& reason, int32_t label) {
  term_blank(s);
  term(s, "     " + reason);
  NEW_PAGE_CHECK(2);
  fio::blank(s.lpu());
  fio::put(s.lpu(), "     " + reason);
  return scan_error(s, label);
}

bool yes(Session& s, const char* question, bool& flag, int32_t& ierr) {
  int32_t answer = 1;
  if (!import_ask_yes(s, question, answer, ierr)) return false;
  flag = answer == 1;
  return true;
}

std::string padded(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

// The density factor: rho(system) / rho(file), snapped to 0.001, 1 or 1000 when close.
float density_factor(float rho_system, float rho_file) {
  float fac = rho_system / rho_file;
  if (fac > 0.0009f && fac < 0.0011f) fac = 0.001f;
  else if (fac > 0.9f && fac < 1.1f) fac = 1.0f;
  else if (fac > 900.0f && fac < 1100.0f) fac = 1000.0f;
  return fac;
}

// The steps of the scan; each 0, or -1 after the scan's error exit.

// Global definitions: gravity, water density (the density factor from it), depth.
int32_t global_definitions(int32_t unit, SifScan& sc, Session& s) {
  const float rho = s.rconst()[kRhow - 1];
  float v[kSifValues];
  int32_t nval = 0, count = 0;
  if (block_count(unit, "WGLOBDEF", count, s) < 0) return scan_error(s, 1000);
  if (count == 0 || record(unit, true, "WGLOBDEF", Keys{}, v, nval) != 0 || nval < 3)
    return refuse(s, "The SIF file has no global definitions (WGLOBDEF)", 1000);
  if (!(v[2] > 0.0f))
    return refuse(s, "The water density of the SIF file (WGLOBDEF) is not positive", 1000);
  sc.gfile = v[1];
  sc.fac = density_factor(rho, v[2]);
  {
    fio::Rec r;
    term_blank(s);
    term(s, "      VORK Pelgir assumes units in tons");
    term_blank(s);
    r.A("     Density of water assumed by VORK    :").F(rho, 12, 3).A(" tons/m3");
    term(s, r.str());
    r.clear().A("     Density of water read from SIF file :").F(v[2], 12, 3);
    term(s, r.str());
    r.clear().A("     => Scaling factor FAC               :").F(sc.fac, 12, 3);
    term(s, r.str());
    term(s, "     FAC may have been rounded to 0.001 , 1.0 or 1000.0");
    term_blank(s);
  }
  s.rconst()[kDepth - 1] = std::lround(v[3]) == 0 ? 100.0f : v[4];
  return 0;
}

// Bodies: each named by its own name record, found by the name key of its connection record;
// one chosen from the menu when there are several, its name lines kept as the body's text.
int32_t choose_body(int32_t unit, SifScan& sc, Session& s) {
  const int32_t lpu = s.lpu();
  std::vector<std::string> names(kBodyNameLines);
  for (int32_t n = 1; n <= kBodyNameLines; ++n) {
    fio::Rec r;
    r.A(" Body").I(n, 2);
    names[n - 1] = r.str();
  }
  float v[kSifValues];
  int32_t nval = 0, count = 0, ierr = 0;
  if (block_count(unit, "WBODYCON", count, s) < 0) return scan_error(s, 1000);
  sc.nbody = count;
  {
    fio::Rec r;
    r.X(5).A("Number of bodies on SIF file: ").I(sc.nbody, 4);
    term_blank(s);
    term(s, r.str());
  }
  if (sc.nbody > kMenuBodies)
    return refuse(s, "The SIF file holds more than 10 bodies", 1000);
  std::vector<std::string> menu_texts;
  const auto body_names = [&](int32_t body, std::vector<std::string>& lines) {
    lines.clear();
    if (record(unit, false, "WBODYCON", Keys{body}, v, nval) != 0) return 1;
    const int32_t name_key = static_cast<int32_t>(std::lround(v[2]));
    const int32_t st = name_key > 0 ? SIFTXT(unit, "TDBODNAM", lines, kBodyNameLines, name_key) : 1;
    if (st == kSifTooLarge) return kSifTooLarge;
    return st < 0 ? -1 : (lines.empty() ? 1 : 0);
  };
  fio::rewind(unit);
  for (int32_t i = 1; i <= sc.nbody; ++i) {
    std::vector<std::string> lines;
    const int32_t st = body_names(i, lines);
    if (st == kSifTooLarge)
      return refuse(s, "A body name record of the SIF file has more than 6 lines", 1000);
    if (st < 0) return scan_error(s, 1000);
    std::string text = st == 0 ? lines[0] : names[std::min(i, kBodyNameLines) - 1];
    if (st != 0 && i > kBodyNameLines) text = "Body No. " + std::to_string(i);
    menu_texts.push_back(padded(text, 64).substr(0, 64));
    for (const std::string& l : lines) {
      NEW_PAGE_CHECK(1);
      fio::put(lpu, padded(l, 64).substr(0, 64));
      term(s, padded(l, 64).substr(0, 64));
    }
  }
  if (sc.nbody > 1) {
    std::vector<FCStr> opts;
    for (const auto& t : menu_texts) opts.emplace_back(std::string_view(t));
    std::string title = "Select body to be read";
    int32_t choice = 1;
    MENU(s.ifile(), s.iresu(), s.pair, FStr(title), sc.nbody, opts.data(), tirs::kNoExitOption,
         choice, ierr);
    if (ierr < 0) return scan_error(s, 1000);
    sc.ib = std::clamp(choice, 1, sc.nbody);
  }
  const int32_t ib = sc.ib;
  {
    fio::rewind(unit);
    std::vector<std::string> lines;
    const int32_t st = body_names(ib, lines);
    if (st < 0) return scan_error(s, 1000);
    if (st == 0) {
      for (const std::string& l : lines) {
        term(s, l);
        NEW_PAGE_CHECK(1);
        fio::put(lpu, l);
      }
      int32_t* text = s.ktext() + s.ikey()[vork::kNtxsys - 1];
      for (std::size_t k = 0; k < std::min<std::size_t>(3, lines.size()); ++k) {
        FText<60> line{FCStr(lines[k])};
        PACK_TEXT_WORDS(line.cs(), text + 15 * k, 60);
      }
    }
  }
  return 0;
}

// Mass: from the body's mass matrix, else the rigid mass of the body record; the centre of
// gravity and position, the angles from the body axes' direction cosines.
int32_t rigid_mass_and_position(int32_t unit, SifScan& sc, Session& s) {
  const int32_t ib = sc.ib;
  float v[kSifValues];
  int32_t nval = 0;
  float matrix_mass = -1.0f;
  if (const int32_t st = record(unit, true, "W1MATRIX", Keys{0, ib, ib, 0, 11}, v, nval); st < 0)
    return scan_error(s, 1000);
  else if (st == 0 && std::lround(v[5]) == 11)
    matrix_mass = v[6];
  if (const int32_t st = record(unit, true, "WBODY   ", Keys{ib}, v, nval); st < 0)
    return scan_error(s, 1000);
  else if (st > 0 || nval < 31)
    return refuse(s, "The SIF file has no body record (WBODY) of the body chosen", 1000);
  {
    fio::Rec r;
    term_blank(s);
    if (matrix_mass < 0.0f) {
      sc.mass7[0] = sc.fac * v[3];
      r.X(5).A("The rigid mass read from WADAM is: ").E(sc.mass7[0], 10, 4).A(" tons");
      term(s, r.str());
      term(s, "     This may have to be changed due to a WADAM-error.");
    } else {
      sc.mass7[0] = sc.fac * matrix_mass;
      r.X(5).A("The rigid mass read from WADAM is: ").E(sc.mass7[0], 10, 4).A(" tons");
      term(s, r.str());
    }
  }
  sc.cog3[0] = v[7], sc.cog3[1] = v[8], sc.cog3[2] = v[9];
  sc.pos6[0] = v[28], sc.pos6[1] = v[29], sc.pos6[2] = v[30];
  const float theta = -std::asin(std::clamp(v[18], -1.0f, 1.0f));
  const float psi = std::atan2(v[17], v[16]);
  const float ct = std::cos(theta);
  const float phi = ct != 0.0f ? std::asin(std::clamp(v[22] / ct, -1.0f, 1.0f)) : 0.0f;
  sc.pos6[3] = phi * kDegreesPerRadian, sc.pos6[4] = theta * kDegreesPerRadian, sc.pos6[5] = psi * kDegreesPerRadian;
  return 0;
}

// Directions and frequencies of the results; a file without coefficient matrices refused.
int32_t result_references(int32_t unit, SifScan& sc, Session& s) {
  const int32_t lpu = s.lpu();
  int32_t count = 0;
  int32_t nidx[2] = {}, asc[2] = {};
  if (SIFRES(unit, nidx, asc, lpu) < 0) return scan_error(s, 1000);
  sc.ndir = nidx[0], sc.nfreq = nidx[1], sc.freq_asc = asc[1] == 1;

  if (block_count(unit, "W1MATRIX", count, s) < 0) return scan_error(s, 1000);
  if (count == 0) {
    term(s, "*** There are no hydrodynamic coefficients on the SIF file");
    NEW_PAGE_CHECK(1);
    fio::put(lpu, "*** There are no hydrodynamic coefficients on the SIF file");
    return scan_error(s, 1000);
  }
  return 0;
}

// Restoring coefficients of the symmetric matrix: (3,3), (4,3), (5,3), (4,4), (5,4), (6,4),
// (5,5), (6,5), taken when asked for.
int32_t restoring_coefficients(int32_t unit, SifScan& sc, Session& s) {
  const int32_t ib = sc.ib;
  float v[kSifValues];
  int32_t nval = 0, ierr = 0;
  const int32_t restoring = record(unit, true, "W1MATRIX", Keys{0, ib, ib, 0, 31}, v, nval);
  if (restoring < 0) return scan_error(s, 1000);
  bool read_stiffness = true;
  if (!yes(s, "Read hydrostatic stiffness ?", read_stiffness, ierr)) return scan_error(s, 1000);
  if (read_stiffness && restoring == 0) {
    static const int32_t kValues[8] = {21, 22, 23, 28, 29, 30, 35, 36};
    for (int32_t q = 0; q < 8; ++q) sc.c8[q] = sc.fac * v[kValues[q] - 1];
  }
  return 0;
}

// The body's matrices: its mass matrix, whether it has added mass and damping.
int32_t body_matrices(int32_t unit, SifScan& sc, bool& amda, Session& s) {
  const int32_t ib = sc.ib;
  float v[kSifValues];
  int32_t nval = 0;
  for (bool first = true;; first = false) {
    const int32_t st = record(unit, first, "W1MATRIX", Keys{0, ib, ib}, v, nval);
    if (st < 0) return scan_error(s, 1000);
    if (st > 0) break;
    switch (std::lround(v[5])) {
      case 11:
        sc.mass7[1] = sc.fac * v[27], sc.mass7[2] = sc.fac * v[28], sc.mass7[3] = sc.fac * v[34];
        sc.mass7[4] = sc.fac * v[29], sc.mass7[5] = sc.fac * v[35], sc.mass7[6] = sc.fac * v[41];
        sc.diag6[0] = sc.diag6[1] = sc.diag6[2] = sc.mass7[0] / sc.fac;
        sc.diag6[3] = v[27], sc.diag6[4] = v[34], sc.diag6[5] = v[41];
        break;
      case 12: amda = true; break;
      case 21: sc.dampfound = true; break;
      default: break;
    }
  }
  return 0;
}

// Which added-mass elements depend on frequency: their range over the frequencies against a
// tolerance of the mass diagonal, reduced tenfold until one is found.
int32_t frequency_dependent_pairs(int32_t unit, SifScan& sc, Session& s) {
  const int32_t ib = sc.ib;
  float v[kSifValues];
  int32_t nval = 0;
  float amin[36] = {}, amax[36] = {};
  int32_t k = 1, matrices = 0;
  for (bool first = true; matrices <= sc.nfreq; first = false) {
    const int32_t st = record(unit, first, "W1MATRIX", Keys{k, ib, ib}, v, nval);
    if (st < 0) return scan_error(s, 1000);
    if (st > 0) break;
    ++k;
    if (std::lround(v[5]) == 12) {
      ++k, ++matrices;
      MATENV(matrices == 1, 6, v + 6, amin, amax);
    }
  }
  float tol = 0.001f;
  for (int32_t pass = 0; pass <= kToleranceReductions && sc.npair == 0; ++pass, tol /= 10.0f) {
    for (int32_t j = 0; j < 6; ++j)
      for (int32_t i = 0; i < 6; ++i) {
        const float range = amax[6 * j + i] - amin[6 * j + i];
        if (range > tol * std::sqrt(sc.diag6[i] * sc.diag6[j])) {
          ++sc.npair;
          sc.eloff[i][j] = sc.nfreq + 1 + 2 * sc.nfreq * (sc.npair - 1);
        }
      }
  }
  // No element varies at all (one frequency, or constant matrices): every element that is not
  // zero is taken, so that the added mass and damping still reach the body.
  if (sc.npair == 0) {
    for (int32_t j = 0; j < 6; ++j)
      for (int32_t i = 0; i < 6; ++i)
        if (amax[6 * j + i] != 0.0f || amin[6 * j + i] != 0.0f) {
          ++sc.npair;
          sc.eloff[i][j] = sc.nfreq + 1 + 2 * sc.nfreq * (sc.npair - 1);
        }
  }
  return 0;
}

// The result kinds on the file, reported on the terminal; results without directions or
// frequencies refused.
int32_t result_kinds(int32_t unit, SifScan& sc, Session& s) {
  int32_t count = 0;
  static const struct {
    const char* name;
    SifKind kind;
  } kBlocks[7] = {{"W1EXFORC", kSifExcitation}, {"W2MDRIFT", kSifPressureDrift},
                  {"W2HDRIFT", kSifMomentumDrift}, {"W2WDDMAT", kSifDriftDamping},
                  {"W2EXFDIF", kSifDifference}, {"W2EXFSUM", kSifSum},
                  {"W1MOTION", kSifMotion}};
  for (const auto& b : kBlocks) {
    if (block_count(unit, b.name, count, s) < 0) return scan_error(s, 1000);
    sc.kind[b.kind] = count > 0;
  }
  {
    term_blank(s, 2);
    term(s, "     The following results were found on the SESAM Interface File:");
    term_blank(s);
    static const struct {
      SifKind kind;
      const char* text;
    } kFound[8] = {{kSifAmda, "Added mass and damping"},
                   {kSifExcitation, "Diffraction exciting forces"},
                   {kSifMotion, "Response amplitude operators"},
                   {kSifMomentumDrift, "Drift forces - momentum conservation (3 DOF)"},
                   {kSifPressureDrift, "Drift forces - pressure integration (6 DOF)"},
                   {kSifDriftDamping, "Frequency dependent wave drift damping"},
                   {kSifDifference, "Quad. drift forces - momentum conservation (3 DOF)"},
                   {kSifSum, "Sum frequency forces"}};
    for (const auto& f : kFound)
      if (sc.kind[f.kind]) term(s, std::string("     ") + f.text);
    term_blank(s);
    fio::Rec r;
    r.A("     for ").I(sc.ndir, 3).A(" wave directions and ").I(sc.nfreq, 3).A(" frequencies");
    term(s, r.str());
    if (sc.kind[kSifDifference]) {
      term_blank(s);
      r.clear().A("     NDIR2 =").I(sc.ndir2, 3);
      term(s, r.str());
    }
  }
  if (sc.kind[kSifExcitation] || sc.kind[kSifMotion] || sc.kind[kSifMomentumDrift] ||
      sc.kind[kSifPressureDrift] || sc.kind[kSifDriftDamping] || sc.kind[kSifDifference] ||
      sc.kind[kSifSum]) {
    if (sc.ndir < 1 || sc.nfreq < 1)
      return refuse(s, "The result references of the SIF file (WDRESREF) give no directions "
                       "or frequencies", 1000);
  }
  if (sc.kind[kSifAmda] && sc.nfreq < 1)
    return refuse(s, "The result references of the SIF file (WDRESREF) give no frequencies", 1000);
  return 0;
}

// The questions, each only for a kind found.
int32_t ask_kinds(SifScan& sc, Session& s) {
  int32_t ierr = 0;
  static const struct {
    SifKind kind;
    const char* question;
    int32_t label;
  } kQuestions[8] = {{kSifAmda, "Read added mass and damping ?", 710},
                     {kSifExcitation, "Read diffraction exciting forces ?", 730},
                     {kSifMotion, "Read response amplitude operators ?", 740},
                     {kSifMomentumDrift, "Read drift forces - momentum conservation ?", 750},
                     {kSifPressureDrift, "Read drift forces - pressure integration ?", 760},
                     {kSifDriftDamping, "Read frequency dependent wave drift damping ?", 770},
                     {kSifDifference, "Read Quadratic Drift Force coefficients ?", 770},
                     {kSifSum, "Read sum-frequency forces ?", 710}};
  for (const auto& q : kQuestions) {
    if (!sc.kind[q.kind]) continue;
    if (!yes(s, q.question, sc.kind[q.kind], ierr)) return scan_error(s, q.label);
    if (q.kind == kSifMomentumDrift && sc.kind[q.kind]) sc.kind[kSifPressureDrift] = false;
  }
  return 0;
}

}  // namespace

int32_t SIF1(int32_t unit, SifScan& sc, Session& s) {
  const TestPrintScope trace("SIF1", s.level("SIF1"), s.lpu());
  sc = SifScan{};
  if (global_definitions(unit, sc, s) < 0 || choose_body(unit, sc, s) < 0 ||
      rigid_mass_and_position(unit, sc, s) < 0 || result_references(unit, sc, s) < 0 ||
      restoring_coefficients(unit, sc, s) < 0)
    return -1;
  bool amda = false;
  if (body_matrices(unit, sc, amda, s) < 0) return -1;
  if (amda && frequency_dependent_pairs(unit, sc, s) < 0) return -1;
  sc.kind[kSifAmda] = amda;
  if (result_kinds(unit, sc, s) < 0 || ask_kinds(sc, s) < 0) return -1;
  return 0;
}

namespace {

// One entry per result number of the file: its frequency and direction and where they stand in
// the body's tables.
struct ResultTable {
  std::vector<float> freq, dir, wavek;
  std::vector<int32_t> fidx, didx;
  int32_t nres = 0;
};

int32_t read_error(const Session& s, int32_t label) {
  record_message(s, "");
  int32_t ierr = -1;
  TRACE_ERROR_RETURN("SIF2  ", label, s.lpu(), ierr);
  return -1;
}

int32_t reference_error(const Session& s, int32_t r, int32_t label) {
  fio::Rec m;
  m.A("     *** Result reference").I(r, 6).A(" of the SIF file has an index out of range");
  NEW_PAGE_CHECK(2);
  fio::blank(s.lpu());
  fio::put(s.lpu(), m.str());
  term(s, m.str());
  return read_error(s, label);
}

int32_t build_results(int32_t unit, const SifScan& sc, ResultTable& t, const Session& s) {
  int32_t count = 0;
  if (gnrc_ma(unit, "WDRESREF", count, s.lpu()) < 0) return read_error(s, 100);
  t.freq.assign(count, 0.0f), t.dir.assign(count, 0.0f), t.wavek.assign(count, 0.0f);
  t.fidx.assign(count, 1), t.didx.assign(count, 1);
  float v[kSifValues];
  int32_t nval = 0;
  t.nres = count;
  for (int32_t r = 1; r <= count; ++r) {
    const int32_t st = record(unit, r == 1, "WDRESREF", Keys{r}, v, nval);
    if (st != 0) return read_error(s, 100);
    const int32_t triples = static_cast<int32_t>(std::lround(v[3]));
    int32_t dir_at = -1, freq_at = -1;  // the value of the triple's code
    if (triples == 2) {
      const int32_t code = static_cast<int32_t>(std::lround(v[4]));
      if (code == 1) dir_at = 4, freq_at = 7;
      else if (code == 2) freq_at = 4, dir_at = 7;
      else return read_error(s, 160);
    } else if (triples == 1) {
      const int32_t code = static_cast<int32_t>(std::lround(v[4]));
      if (code == 1) dir_at = 4;
      else if (code == 2) freq_at = 4;
      else return read_error(s, 170);
    } else {
      return read_error(s, 180);
    }
    bool in_range = true;
    if (dir_at >= 0) {
      const int32_t index = static_cast<int32_t>(std::lround(v[dir_at + 1]));
      if (index < 1 || index > sc.ndir) in_range = false;
      else t.didx[r - 1] = index, t.dir[r - 1] = v[dir_at + 2];
    }
    if (freq_at >= 0) {
      const int32_t index = static_cast<int32_t>(std::lround(v[freq_at + 1]));
      if (index < 1 || index > sc.nfreq) in_range = false;
      else t.fidx[r - 1] = sc.freq_asc ? index : sc.nfreq - index + 1, t.freq[r - 1] = v[freq_at + 2];
    }
    if (!in_range) {
      // The last reference of the block may fall outside; one earlier leaves results without a
      // place in the tables, which no kind may then use.
      if (r < count) return reference_error(s, r, 150);
      t.nres = r - 1;
      break;
    }
  }
  return 0;
}

// The records of one kind of the body, read in one pass from the start of the file in the
// order they stand: each result's first record (value 3 the result, 1..nres) is handed to
// take(r, v), a record of a result outside the table or one already taken is passed over, and
// a result without a record of the kind is simply not handed on. Returns 0, negative on a read
// error or when take fails.
// The cells of a table over frequency and direction that its records have filled. A cell left
// without a record (a cut file, a damaged record name) would stay zero in the table: refused,
// naming the record and the cell's frequency and direction numbers.
struct Cells {
  int32_t nf, nd;
  std::vector<char> filled;
  Cells(int32_t f, int32_t d)
      : nf(f), nd(d), filled(static_cast<std::size_t>(std::max(f, 0) * std::max(d, 0)), 0) {}
  void fill(int32_t f, int32_t m) { filled[static_cast<std::size_t>((f - 1) * nd + (m - 1))] = 1; }
  // 0, or -1 after the message for the first cell without a record.
  int32_t check(const Session& s, const char* name, int32_t label) const {
    for (int32_t f = 1; f <= nf; ++f)
      for (int32_t m = 1; m <= nd; ++m) {
        if (filled[static_cast<std::size_t>((f - 1) * nd + (m - 1))]) continue;
        place().record = name;
        fio::Rec r;
        r.A(", frequency").I(f, 4).A(" of").I(nf, 4).A(", direction").I(m, 4).A(" of").I(nd, 4);
        record_message(s, r.str());
        s.both(" No record of that frequency and direction: a cut or damaged file");
        int32_t ierr = -1;
        TRACE_ERROR_RETURN("SIF2  ", label, s.lpu(), ierr);
        return -1;
      }
    return 0;
  }
};

template <typename Take>
int32_t each_result_record(int32_t unit, const char* name, int32_t ib, int32_t nres, float* v,
                           Take take) {
  std::vector<char> seen(static_cast<std::size_t>(std::max(nres, 0)), 0);
  int32_t nval = 0;
  for (bool first = true;; first = false) {
    const int32_t st = record(unit, first, name, Keys{ib}, v, nval);
    if (st < 0) return st;
    if (st != 0) break;
    const long r = std::lround(v[2]);
    if (r < 1 || r > nres || seen[static_cast<std::size_t>(r - 1)]) continue;
    seen[static_cast<std::size_t>(r - 1)] = 1;
    if (take(static_cast<int32_t>(r)) < 0) return -1;
  }
  return 0;
}

// Direction of result r relative to the body's yaw, in [0, 2 pi].
float relative_direction(const ResultTable& t, int32_t r, float psi) {
  float beta = t.dir[r] - psi;
  if (beta < 0.0f) beta += kTwoPi;
  if (beta > kTwoPi) beta -= kTwoPi;
  return beta;
}

// A first-order kind (exciting forces, second-order forces of one direction, motions): the
// records of each result read in order, complex values per degree of freedom, turned to the
// body origin when it lies away from the file's. Returns the number of results stored, or -1.
struct ComplexKind {
  const char* name;
  float* table;
  float scale;
  bool packed;  // the second-order table: frequency fastest within each direction
};

int32_t read_complex(int32_t unit, const SifScan& sc, const ResultTable& t, bool offset,
                     float psi, const ComplexKind& k, const Session& s) {
  const int32_t nf = sc.nfreq, nd = sc.ndir;
  // Values per degree of freedom: complex pairs of every frequency and direction (the
  // second-order table holds NDIR2 + 1 words per pair of one direction).
  const int32_t block = k.packed ? (sc.ndir2 + 1) * nf * nd : 2 * nf * nd;
  float v[kSifValues];
  int32_t stored = 0;
  Cells cells(nf, nd);
  const int32_t st = each_result_record(unit, k.name, sc.ib, t.nres, v, [&](int32_t r) {
    const int32_t f = t.fidx[r - 1], m = t.didx[r - 1];
    k.table[nf + m - 1] = relative_direction(t, r - 1, psi);
    k.table[f - 1] = t.freq[r - 1];
    if (std::lround(v[3]) != 1) return 0;
    cells.fill(f, m);
    float c = 1.0f, sn = 0.0f;
    if (offset) {
      const float theta = -t.wavek[r - 1] *
                          (sc.pos6[0] * std::cos(t.dir[r - 1]) + sc.pos6[1] * std::sin(t.dir[r - 1]));
      c = std::cos(theta), sn = std::sin(theta);
    }
    const int32_t at = k.packed ? 2 * (PACKED_INDEX(m, 1, f, 1, 1, nf, 1) - 1)
                                : 2 * ((f - 1) * nd + (m - 1));
    for (int32_t d = 0; d < 6; ++d) {
      const float a = k.scale * v[4 + 2 * d], b = k.scale * v[5 + 2 * d];
      float* p = k.table + nf + nd + block * d + at;
      p[0] = c * a - sn * b;
      p[1] = sn * a + c * b;
    }
    ++stored;
    return 0;
  });
  if (st < 0) return read_error(s, 100);
  if (cells.check(s, k.name, 100) < 0) return -1;
  return stored;
}

}  // namespace

int32_t SIF2(int32_t unit, const SifScan& sc, const SifArrays& a, Session& s) {
  const TestPrintScope trace("SIF2", s.level("SIF2"), s.lpu());
  const int32_t nf = sc.nfreq, nd = sc.ndir, S = nf * nd;
  const bool offset = std::fabs(sc.pos6[0]) + std::fabs(sc.pos6[1]) > 1.0f;
  const float psi = sc.pos6[5] * kPi / 180.0f;
  ResultTable t;
  if (build_results(unit, sc, t, s) < 0) return -1;
  if (offset) {
    const float depth = s.rconst()[kDepth - 1];
    for (int32_t r = 0; r < t.nres; ++r) {
      const float k = WAVNUM(kPi, t.freq[r], sc.gfile, depth, s.lpu());
      t.wavek[r] = std::isfinite(k) ? k : 0.0f;
    }
  }
  float v[kSifValues];
  const float fac = sc.fac;

  // Added mass and damping of each frequency, results 1, 2, ... as long as both matrices of a
  // result are on the file. The body's matrices are read in one pass to find where that run
  // ends and in a second to store them.
  if (a.ramda) {
    const std::size_t nres = static_cast<std::size_t>(std::max(t.nres, 0));
    std::vector<char> have(nres, 0), taken(nres, 0);  // bit 1 added mass, bit 2 damping
    const auto each_matrix = [&](auto use) {
      int32_t nval = 0;
      for (bool first = true;; first = false) {
        const int32_t st = record(unit, first, "W1MATRIX", Keys{0, sc.ib, sc.ib}, v, nval);
        if (st != 0) return st < 0 ? st : 0;
        const long r = std::lround(v[4]), kind = std::lround(v[5]);
        const char bit = kind == 12 ? 1 : kind == 21 ? 2 : 0;
        if (bit != 0 && r >= 1 && r <= t.nres) use(static_cast<std::size_t>(r - 1), bit);
      }
    };
    if (each_matrix([&](std::size_t r, char bit) { have[r] |= bit; }) < 0) return read_error(s, 100);
    std::size_t run = 0;
    while (run < nres && have[run] == 3) ++run;
    // Every frequency needs its matrices within that run; a cut file or a damaged record would
    // leave frequencies at zero.
    std::vector<char> covered(static_cast<std::size_t>(std::max(nf, 0)), 0);
    for (std::size_t r = 0; r < run; ++r) covered[static_cast<std::size_t>(t.fidx[r] - 1)] = 1;
    Cells frequencies(nf, 1);
    for (int32_t f = 1; f <= nf; ++f)
      if (covered[static_cast<std::size_t>(f - 1)]) frequencies.fill(f, 1);
    if (frequencies.check(s, "W1MATRIX", 100) < 0) return -1;
    const int32_t st = each_matrix([&](std::size_t r, char bit) {
      if (r >= run || (taken[r] & bit) != 0) return;
      taken[r] |= bit;
      const int32_t f = t.fidx[r];
      a.ramda[f - 1] = t.freq[r];
      int32_t n = 0;
      for (int32_t j = 0; j < 6; ++j)
        for (int32_t i = 0; i < 6; ++i) {
          const int32_t off = sc.eloff[i][j];
          if (off <= 0) continue;
          ++n;
          if (bit == 1) {
            a.ramda[off + f - 2] = fac * v[6 + 6 * j + i];
            a.kamda[3 * n - 3] = i + 1, a.kamda[3 * n - 2] = j + 1, a.kamda[3 * n - 1] = off;
          } else {
            a.ramda[off + nf + f - 2] = fac * v[6 + 6 * j + i];
          }
        }
    });
    if (st < 0) return read_error(s, 100);
  }

  const auto complex_kind = [&](const char* name, float* table, float scale, bool packed,
                                int32_t status) {
    const int32_t n = read_complex(unit, sc, t, offset, psi, {name, table, scale, packed}, s);
    if (n < 0) return false;
    if (n > 0)
      for (int32_t w = 1; w <= 6; ++w) s.kstat(status + w) = 1;
    return true;
  };
  if (a.rwftrf && !complex_kind("W1EXFORC", a.rwftrf, fac, false, kWaveForceStatus)) return -1;
  if (a.rqtf && sc.kind[kSifDifference] &&
      !complex_kind("W2EXFDIF", a.rqtf, fac, true, kQtfStatus))
    return -1;
  if (a.rqtf && sc.kind[kSifSum] && !complex_kind("W2EXFSUM", a.rqtf, fac, true, kQtfStatus))
    return -1;
  if (a.rmotrf && !complex_kind("W1MOTION", a.rmotrf, 1.0f, false, kMotionStatus)) return -1;

  // Mean drift forces: surge, sway and yaw by momentum conservation, or six components.
  const bool momentum = sc.kind[kSifMomentumDrift];
  if (a.rwadrf) {
    const char* name = momentum ? "W2HDRIFT" : "W2MDRIFT";
    const int32_t components = momentum ? 3 : 6;
    for (int32_t w = 1; w <= 6; ++w) s.kstat(kDriftForceStatus + w) = 0;
    int32_t read = 0;
    Cells cells(nf, nd);
    const int32_t st = each_result_record(unit, name, sc.ib, t.nres, v, [&](int32_t r) {
      const int32_t f = t.fidx[r - 1], m = t.didx[r - 1];
      cells.fill(f, m);
      a.rwadrf[nf + m - 1] = relative_direction(t, r - 1, psi);
      a.rwadrf[f - 1] = t.freq[r - 1];
      for (int32_t c = 0; c < components; ++c)
        a.rwadrf[nf + nd + S * c + (f - 1) * nd + m - 1] = fac * v[3 + c];
      ++read;
      return 0;
    });
    if (st < 0) return read_error(s, 100);
    if (cells.check(s, name, 100) < 0) return -1;
    if (momentum) {
      s.kstat(kDriftForceStatus + 1) = s.kstat(kDriftForceStatus + 2) =
          s.kstat(kDriftForceStatus + 6) = 1;
    } else if (read > 0) {
      for (int32_t w = 1; w <= 6; ++w) s.kstat(kDriftForceStatus + w) = 1;
    }
  }

  // Wave drift damping: the first two columns of the matrix times omega / g.
  if (a.rwdamn) {
    static const int32_t kValue[9] = {4, 7, 10, 5, 8, 11, 6, 9, 12};
    Cells cells(nf, nd);
    const int32_t st = each_result_record(unit, "W2WDDMAT", sc.ib, t.nres, v, [&](int32_t r) {
      const int32_t f = t.fidx[r - 1], m = t.didx[r - 1];
      cells.fill(f, m);
      a.rwdamn[nf + m - 1] = relative_direction(t, r - 1, psi);
      a.rwdamn[f - 1] = t.freq[r - 1];
      const float q = t.freq[r - 1] / sc.gfile;
      for (int32_t b = 0; b < 9; ++b)
        a.rwdamn[nf + nd + S * b + (f - 1) * nd + m - 1] =
            (b < 6 ? fac * q : fac) * v[kValue[b] - 1];
      return 0;
    });
    if (st < 0) return read_error(s, 100);
    if (cells.check(s, "W2WDDMAT", 100) < 0) return -1;
    s.kstat(kDriftDampingStatus) = 2;
  }
  return 0;
}

namespace {

bool fail(const Session& s, int32_t label, int32_t& ierr) {
  return import_fail(s, "RSIF  ", label, ierr);
}

// The heading dump: the lines of every TEXT record, its first three lines kept as the file's
// description.
bool heading_dump(int32_t unit, Session& s) {
  int32_t count = 0;
  if (gnrc_ma(unit, "TEXT    ", count, s.lpu()) < 0) return false;
  if (count <= 0) return true;
  bool marked = false;
  for (int32_t k = 1; k <= count; ++k) {
    std::vector<std::string> lines;
    if (SIFTXT(unit, "TEXT    ", lines, kHeadingLines, 0, k) != 0) return false;
    NEW_PAGE_CHECK(static_cast<int32_t>(lines.size()) + 2);
    if (!marked) import_marker(s, "***** START DUMP OF FILE HEADING **");
    marked = true;
    for (const auto& l : lines) s.both(l.substr(0, std::min<std::size_t>(70, l.size())));
    for (std::size_t n = 0; n < std::min<std::size_t>(3, lines.size()); ++n) {
      FText<60> t{FCStr(lines[n])};
      PACK_TEXT_WORDS(t.cs(), s.ktext() + 15 * n, 60);
    }
  }
  fio::rewind(unit);
  import_marker(s, "***** END DUMP OF FILE HEADING ****");
  return true;
}

const char* const kSifPositionEcho[6][3] = {{"Global X-coordinate", "XGLOB", "(L)"},
                                             {"Global Y-coordinate", "YGLOB", "(L)"},
                                             {"Global Z-coordinate", "ZGLOB", "(L)"},
                                             {"Rotation about X-axis (Roll)", "PHI", "(DEG)"},
                                             {"Rotation about Y-axis (Pitch)", "THETA", "(DEG)"},
                                             {"Rotation about Z-axis (Yaw)", "PSI", "(DEG)"}};

const PositionWording kSifPosition{
    "SPECIFY INITIAL POSITION ?",
    "INITIAL POSITION",
    {"X GLOBAL", "Y GLOBAL", "Z GLOBAL", "PHI   (deg)", "THETA (deg)", "PSI   (deg)"},
    kSifPositionEcho,
    -3.402823E+38f};

// The arrays of the kinds taken: deleted, their words cleared, then defined anew and handed to
// the read.
bool replace_arrays(Session& s, const SifScan& sc, SifArrays& a, int32_t& ierr) {
  const bool* k = sc.kind;
  const int32_t nf = sc.nfreq, nd = sc.ndir, S = nf * nd;
  const bool drift = k[kSifMomentumDrift] || k[kSifPressureDrift];
  const bool qtf = k[kSifDifference] || k[kSifSum];
  const FCStr routine{std::string_view("RSIF")};
  if (k[kSifAmda] && !import_remove_kind(s, kAmdaKind, "RSIF", 1110, ierr)) return false;
  if (k[kSifExcitation] && !import_remove_kind(s, kWaveKind, "RSIF", 1130, ierr)) return false;
  if (k[kSifMotion] && !import_remove_kind(s, kMotionKind, "RSIF", 1140, ierr)) return false;
  if (drift && !import_remove_kind(s, kDriftKind, "RSIF", 1150, ierr)) return false;
  if (k[kSifDriftDamping] && !s.remove(kRwdamn, routine, 1155, ierr)) return false;
  if (qtf && (!s.remove(kRqtf, routine, 1160, ierr) ||
              !s.remove(vork::kDiffEntryArray, routine, 1170, ierr)))
    return false;
  const auto define = [&](int32_t n, int32_t size, int32_t label) {
    if (!s.define(n, size, routine, label, ierr)) return false;
    std::fill(s.reals(n), s.reals(n) + size, 0.0f);
    return true;
  };
  const int32_t qblock = (sc.ndir2 + 1) * nf * nd;
  if (k[kSifAmda] && (!define(kKamda, 3 * sc.npair + 2, 1210) ||
                      !define(kRamda, (2 * sc.npair + 1) * nf, 1220)))
    return false;
  if (k[kSifExcitation] && !define(kRwftrf, nf + nd + 12 * S, 1230)) return false;
  if (k[kSifMotion] && !define(kRmotrf, nf + nd + 12 * S, 1240)) return false;
  if (drift && !define(kRwadrf, nf + nd + 6 * S, k[kSifMomentumDrift] ? 1250 : 1260)) return false;
  if (k[kSifDriftDamping] && !define(kRwdamn, nf + nd + 9 * S, 1265)) return false;
  if (qtf && !define(kRqtf, nf + nd + 6 * qblock, 1270)) return false;
  if (k[kSifAmda]) a.kamda = s.ints(kKamda), a.ramda = s.reals(kRamda);
  if (k[kSifExcitation]) a.rwftrf = s.reals(kRwftrf);
  if (k[kSifMotion]) a.rmotrf = s.reals(kRmotrf);
  if (drift) a.rwadrf = s.reals(kRwadrf);
  if (k[kSifDriftDamping]) a.rwdamn = s.reals(kRwdamn);
  if (qtf) {
    a.rqtf = s.reals(kRqtf);
    for (int32_t w = 1; w <= 6; ++w) s.kstat(kQtfStatus + w) = 0;
  }
  return true;
}

// The groups taken: counts, start words and DOF counts of each kind, its "selected" line and
// its text.
void record_groups(Session& s, const SifScan& sc, const std::string& text1,
                   const std::string& text2) {
  const bool* k = sc.kind;
  const int32_t nf = sc.nfreq, nd = sc.ndir, S = nf * nd;
  const bool drift = k[kSifMomentumDrift] || k[kSifPressureDrift];
  const bool qtf = k[kSifDifference] || k[kSifSum];
  const int32_t qblock = (sc.ndir2 + 1) * nf * nd;
  const int32_t base = nf + nd + 1;
  const auto count = [&](int32_t status) {
    int32_t c = 0;
    for (int32_t w = 1; w <= 6; ++w) c += s.kstat(status + w) == 1 ? 1 : 0;
    return c;
  };
  if (k[kSifAmda]) {
    s.kbody(kAmdaFreqs) = nf, s.kbody(kAmdaPairs) = sc.npair;
    s.kbody(kAmdaIndexStart) = 1, s.kbody(kAmdaStart) = 1;
    s.kstat(kAmdaStatus) = 1;
    import_selected(s, "Added mass and damping have been selected");
    s.store_text(kAmdaText, text1, text2);
  }
  if (k[kSifExcitation]) {
    s.kbody(kWaveForceDirs) = nd, s.kbody(kWaveForceFreqs) = nf, s.kbody(kWaveForceStart) = 1;
    for (int32_t m = 0; m < 6; ++m) s.kbody(kWaveForcePointers + m) = base + m * 2 * S;
    s.kbody(kWaveForceSymmetry) = 0;
    s.kstat(kWaveForceStatus) = count(kWaveForceStatus);
    import_selected(s, "Diffraction exciting forces have been selected");
    s.store_text(kWaveText, text1, text2);
  }
  if (qtf) {
    s.kbody(kQtfStart) = 1;
    for (int32_t m = 0; m < 6; ++m) s.kbody(kQtfPointers + m) = base + m * qblock;
    s.kbody(kQtfFreqs) = nf, s.kbody(kQtfFreqs2) = 1;
    s.kbody(kQtfDirections) = nd, s.kbody(kQtfDirections2) = sc.ndir2;
    s.kbody(kQtfModelCode) = k[kSifSum] ? 2 : 1, s.kbody(kQtfSymmetryCode) = 0;
    int32_t c = 0;
    for (int32_t w = 1; w <= 6; ++w) c += s.kstat(kQtfStatus + w) > 0 ? 1 : 0;
    s.kstat(kQtfStatus) = c;
    import_selected(s, "Quadratic wave force coeff. have been selected");
    s.store_text(kQtfText, text1, text2);
  }
  if (k[kSifMotion]) {
    s.kbody(kMotionDirs) = nd, s.kbody(kMotionFreqs) = nf, s.kbody(kMotionStart) = 1;
    for (int32_t m = 0; m < 6; ++m) s.kbody(kMotionPointers + m) = base + m * 2 * S;
    s.kbody(kMotionSymmetry) = 0;
    s.kstat(kMotionStatus) = count(kMotionStatus);
    import_selected(s, "Respones amplitude operators have been selected");
    s.store_text(kMotionText, text1, text2);
  }
  if (drift) {
    s.kbody(kDriftForceDirs) = nd, s.kbody(kDriftForceFreqs) = nf, s.kbody(kDriftForceStart) = 1;
    s.kbody(kDriftForceSymmetry) = 0;
    int32_t m = 0;
    for (int32_t w = 1; w <= 6; ++w) {
      if (s.kstat(kDriftForceStatus + w) == 1) ++m;
      s.kbody(kDriftForcePointers + w - 1) = base + (m - 1) * S;
    }
    s.kstat(kDriftForceStatus) = count(kDriftForceStatus);
    import_selected(s, k[kSifMomentumDrift] ? "Drift forces - Momentum Conservation have been selected"
                                     : "Drift forces - Pressure Integration have been selected");
    s.store_text(kDriftText, text1, text2);
  }
  if (k[kSifDriftDamping]) {
    s.kbody(kDriftDamping2Start) = 1;
    for (int32_t m = 0; m < 9; ++m) s.kbody(kDriftDamping2Pointers + m) = base + m * S;
    import_selected(s, "Wave drift damping has been selected");
    s.store_text(kDriftDampingText, text1, text2);
  }

}

// Mass, position, stiffness and damping with the file's values as defaults.
bool confirm_sif_body(Session& s, const SifScan& sc, const std::string& text1,
                      const std::string& text2, int32_t& ierr) {
  CoefficientConfirm c;
  c.routine = "RSIF  ";
  std::copy(sc.mass7, sc.mass7 + 7, c.mass);
  std::copy(sc.cog3, sc.cog3 + 3, c.cog);
  std::copy(sc.pos6, sc.pos6 + 6, c.position);
  std::copy(sc.c8, sc.c8 + 8, c.restoring);
  c.stiffness_at_position = false;
  c.offer_damping = sc.dampfound;
  c.text1 = text1, c.text2 = text2;
  c.position_wording = &kSifPosition;
  return confirm_coefficient_body_data(s, c, ierr);
}

}  // namespace

void RSIF(Session& s, int32_t& icof, int32_t& ierr) {
  const TestPrintScope trace("RSIF", s.level("RSIF"), s.lpu());
  const int32_t lpu = s.lpu();
  const int32_t unit = GET_INSTALL_PARAM(kExchangeFileParam);
  FText<40> name{FCStr(std::string_view("G1.SIF"))};
  if (!import_open(s, name, kSesamFile, "RSIF  ", ierr)) return;
  const auto close_file = [&] {
    int32_t st = 0;
    FILADM(kPelgir, kFileClose, kOfferDefaultName, kSesamFile, s.run->sysid.cs(),
           s.run->iniid.cs(), name.s(), s.ifile(), s.iresu(), s.run->ibatch, s.term(), lpu, st);
  };

  import_file_heading(s, "The file is a SESAM Interface File");
  if (!heading_dump(unit, s)) {
    close_file();
    return (void)fail(s, 1000, ierr);
  }
  SifScan sc;
  if (SIF1(unit, sc, s) < 0) {
    // Refused before the body changes.
    close_file();
    return (void)fail(s, 1000, ierr);
  }
  SifArrays a;
  if (!replace_arrays(s, sc, a, ierr)) return;
  if (SIF2(unit, sc, a, s) < 0) {
    close_file();
    return (void)fail(s, 1300, ierr);
  }
  if (sc.kind[kSifDriftDamping]) {
    s.kbody(kDriftDampingSymmetry) = 0;
    s.kbody(kDriftDamping2Dirs) = sc.ndir, s.kbody(kDriftDamping2Freqs) = sc.nfreq;
    if (s.kstat(kDriftDampingStatus) == 2) icof = 2;
  }

  std::string text1, text2;
  if (!import_ask_text(s, "Identifying text for hydrodynamic coeff.", "RSIF  ", "", text1, text2,
                       ierr))
    return;

  record_groups(s, sc, text1, text2);
  close_file();
  import_closed_box(s, "!   SESAM FILE IS CLOSED                                             !", 1, 4);
  if (!confirm_sif_body(s, sc, text1, text2, ierr)) return;
  ierr = 0;
}

}  // namespace vork::pelgir
