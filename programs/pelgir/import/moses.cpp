/*
 * Imports added mass, damping, exciting forces, drift forces and body mass from a MOSES text file
 * into the body's arrays. RMOSES drives two passes over one TextLines: MOSES1 collects the periods
 * and headings and asks which result kinds to take, then MOSES2 rewinds and fills the arrays that
 * RMOSES has sized from those counts. MosesScan carries the counts, the choices and the period
 * order from the first pass to the second. Keyword searches run forward only, so the order of
 * calls has to follow the order of the records in the file, with a rewind before each kind.
 */
#include "programs/pelgir/import/moses.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

namespace {

constexpr std::size_t kMostItems = 50;

// Dialogue lines go to the terminal only outside batch mode; error texts use s.both instead and do
// not pass through here.
void term(const Session& s, const std::string& line) {
  if (!BatchModeFlag()) fio::put(s.term(), line);
}
void term_message(const Session& s, const std::string& line) {
  term(s, "");
  term(s, "     " + line);
}

// The rest of the line behind a keyword of length key found at k, or an empty view when the
// keyword ends the line. The view points into line, so it is valid only until the next line is
// read into that string.
std::string_view after(const std::string& line, std::size_t k, std::size_t key) {
  return k + key >= line.size() ? std::string_view() : std::string_view(line).substr(k + key);
}

// A list after its keyword, going on over the following lines while the keyword line holds
// numbers only; the line that ends it is read again by the next search.
int32_t read_list(TextLines& in, const std::string& line, std::size_t from, double* list,
                  int32_t most) {
  int32_t n = 0;
  bool numbers = true;
  // An item that is not a number ends the list on the keyword line itself, and then no following
  // line is read.
  for (const auto item : line_items(after(line, from, 0), kMostItems, 16)) {
    double v;
    if (!item_value(item, v)) {
      numbers = false;
      break;
    }
    // Values beyond the caller's array are dropped rather than written, so n never exceeds most.
    if (n < most) list[n++] = v;
  }
  if (numbers) {
    std::string next;
    bool stop = false;
    while (!stop && n < most && in.next(next)) {
      for (const auto item : line_items(next, 1000, 80)) {
        double v;
        if (!item_value(item, v)) {
          stop = true;
          break;
        }
        if (n < most) list[n++] = v;
      }
    }
  }
  in.step_back();
  return n;
}

// Searches from the current position to the end of the file and leaves the reader just behind the
// matching line. A failed search has used up the file, so the caller must rewind before looking
// for anything else.
bool find(TextLines& in, const char* key, std::string& line, std::size_t& at) {
  while (in.next(line)) {
    at = line.find(key);
    if (at != std::string::npos) return true;
  }
  return false;
}

}  // namespace

int32_t MOSES1(TextLines& in, MosesScan& sc, Session& s) {
  sc = MosesScan{};
  term_message(s, "** Reading from MOSES \".hyd\" - file **");
  term_message(s, "VORK Pelgir assumes units in tons");
  fio::Rec r;
  r.A("Density of water assumed by VORK    :").F(1.025, 12, 3).A(" tons/m3");
  term_message(s, r.str());
  std::string line;
  // The whole file is checked for backslashes before anything is parsed, and one is enough to
  // refuse it; hence the rewind before the search for the periods.
  while (in.next(line)) {
    if (line.find('\\') == std::string::npos) continue;
    int32_t ierr = -1;
    TRACE_ERROR_RETURN("MOSES1", 100, s.lpu(), ierr);
    fio::Rec e;
    e.A("     Error detected at line ").I(in.line_number(), 5).A(" of the MOSES output file");
    s.both_blank(2);
    s.both("     *** ERROR ***");
    s.both(e.str());
    s.both("     All backslashes must be removed from file");
    return -1;
  }
  in.rewind();
  std::size_t at = 0;
  bool amass = false, damp = false, force = false, drift = false;
  if (find(in, "-PERIOD", line, at)) {
    double t[kMosesMaxPeriods];
    // The filler decides the order when there is a single period: 10 > -999 counts as decreasing,
    // and the one frequency stays where it is.
    std::fill(t, t + kMosesMaxPeriods, -999.0);
    sc.nfreq = read_list(in, line, at + 7, t, kMosesMaxPeriods);
    fio::Rec f;
    f.A("Results found for ").I(sc.nfreq, 3).A(" frequencies");
    term_message(s, f.str());
    // The first two periods alone decide the direction, so the list is taken to run one way
    // throughout.
    sc.krev = t[0] > t[1];
    // Frequency is 2 pi / T, and a zero period gives zero instead of a division. Periods 5, 10, 20
    // give about 1.257, 0.628, 0.314, which the reversal below turns into ascending order;
    // decreasing periods are ascending in frequency already.
    for (int32_t k = 0; k < sc.nfreq; ++k) sc.w[k] = t[k] != 0.0 ? kRoundedTwoPiD / t[k] : 0.0;
    if (!sc.krev) std::reverse(sc.w, sc.w + sc.nfreq);
    // The headings are looked for behind the period list, and the result keywords behind the
    // headings; a block standing earlier in the file is not noticed.
    if (find(in, "-HEADING", line, at)) {
      sc.ndir = read_list(in, line, at + 8, sc.dir, kMosesMaxHeadings);
      for (int32_t d = 0; d < sc.ndir; ++d) sc.dir[d] -= 180.0;
      fio::Rec h;
      h.A("Results found for ").I(sc.ndir, 3).A(" wave directions");
      term_message(s, h.str());
      while (in.next(line)) {
        amass = amass || line.find("H_AMASS") != std::string::npos;
        damp = damp || line.find("H_DAMP") != std::string::npos;
        force = force || line.find("H_FORCE") != std::string::npos;
        drift = drift || line.find("M_DRIFT") != std::string::npos;
      }
    }
  }
  const bool usable = sc.nfreq > 0 && sc.ndir > 0;
  // Added mass and damping count as one kind and need both keywords, because MOSES2 reads them in
  // pairs.
  sc.kam = usable && amass && damp, sc.kexc = usable && force, sc.kdrift = usable && drift;
  if (!BatchModeFlag()) fio::blank(s.term(), 2);
  term(s, "     The following results can be read from the MOSES output file:");
  term(s, "");
  if (sc.kam) term(s, "     Added mass and damping");
  if (sc.kexc) term(s, "     Exciting forces");
  if (sc.kdrift) term(s, "     Drift forces - momentum conservation (3 DOF)");
  // A kind that was not found is passed over without a question. False means that the question
  // itself failed; a "no" clears the flag and returns true.
  const auto ask = [&](const char* q, bool& flag) {
    if (!flag) return true;
    int32_t deflt = 1, answer = 1, ierr = 0;
    YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(q)), deflt, answer, ierr);
    if (ierr < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("MOSES1", 700, s.lpu(), ierr);
      return false;
    }
    flag = answer == 1;
    return true;
  };
  if (!ask("Read added mass and damping ?", sc.kam) || !ask("Read exciting forces ?", sc.kexc) ||
      !ask("Read drift forces - momentum conservation ?", sc.kdrift))
    return -1;
  return 0;
}

namespace {

struct Reader {
  TextLines& in;
  Session& s;

  int32_t error(int32_t label) {
    int32_t ierr = -1;
    TRACE_ERROR_RETURN("MOSES2", label, s.lpu(), ierr);
    fio::Rec r;
    r.A("     Error detected at line ").I(in.line_number(), 5).A(" of the MOSES output file");
    s.both_blank(2);
    s.both(r.str());
    return -1;
  }
  // The next record of n values after `key`; continuation lines are read only while values are
  // missing.
  int32_t record(const char* key, int32_t n, double* v, int32_t label) {
    std::string line;
    std::size_t at = 0;
    if (!find(in, key, line, at)) return error(label);
    int32_t count = 0;
    // On the keyword line a non-numeric item merely ends the values, whereas on a continuation
    // line it is an error. Values beyond n are ignored, so v needs room for n and no more.
    for (const auto item : line_items(after(line, at, std::string_view(key).size()), kMostItems, 80)) {
      if (count >= n || !item_value(item, v[count])) break;
      ++count;
    }
    while (count < n) {
      if (!in.next(line)) return error(label + 20);
      for (const auto item : line_items(line, 1000, 80)) {
        if (count >= n) break;
        if (!item_value(item, v[count])) {
          s.both_blank(2);
          s.both("     Error in reading the following line:");
          s.both(line.substr(0, 60));
          return error(label + 20);
        }
        ++count;
      }
    }
    return 0;
  }
};

}  // namespace

int32_t MOSES2(TextLines& in, const MosesScan& sc, float* mass, int32_t* kamda, float* ramda,
               float* rwftrf, float* rwadrf, Session& s) {
  Reader r{in, s};
  in.rewind();
  std::string line;
  std::size_t at = 0;
  if (!find(in, "-dimen", line, at)) return r.error(300);
  if (line.find("Meters") == std::string::npos) {
    int32_t ierr = -1;
    TRACE_ERROR_RETURN("MOSES2", 300, s.lpu(), ierr);
    s.both_blank(2);
    s.both("     *** MOSES has to be run with SI-units ***");
    s.both(" \"-dimen\" at file *.hyd has to be \"Meters\"");
    return -1;
  }
  // The factor applies to the exciting and drift forces; body mass, added mass and damping are not
  // multiplied by it.
  double fac = 1.0;
  if (line.find("M-Tons") != std::string::npos) {
    fac = s.rconst()[kGrav - 1];
    fio::Rec f;
    f.A("     Results will be scaled with:").F(fac, 6, 2);
    s.both("     Text:    M-Tons    found,");
    s.both(f.str());
    s.both("");
  }
  if (!find(in, "HYDRODYNAMICS", line, at)) return r.error(400);
  if (!find(in, "I_TOTAL", line, at)) return r.error(500);
  double m = 1.0;
  {
    // When the fourth item is absent or not a number, the mass becomes 1: the coefficients per
    // unit mass are then stored as they stand and 1 is offered as the body mass.
    const auto it = line_items(line, kMostItems, 80);
    if (it.size() < 4 || !item_value(it[3], m)) m = 1.0;
  }
  mass[0] = static_cast<float>(m);
  const int32_t nf = sc.nfreq, nd = sc.ndir;
  // Slot, counted from 1, of the file's k-th period among the ascending frequencies. With three
  // increasing periods, record 1 goes to slot 3; with decreasing periods, to slot 1. It must agree
  // with the reversal in MOSES1.
  const auto place = [&](int32_t k) { return sc.krev ? k : nf + 1 - k; };
  // Large enough for the longest record, 1 + 12 nd drift values, and at least 61, which covers the
  // 36 and 25 values of the other records.
  std::vector<double> v(static_cast<std::size_t>(std::max(12 * nd + 1, 61)));
  if (kamda && ramda) {
    s.kstat(kAmdaStatus) = 1;
    // Each pair gets three integers: row, column and the start of its block in RAMDA, counted from
    // 1. For p = 8 and nf = 10 these are 2, 2 and 11 + 20 * 7 = 151.
    for (int32_t p = 1; p <= 36; ++p) {
      kamda[3 * p - 3] = (p - 1) / 6 + 1, kamda[3 * p - 2] = (p - 1) % 6 + 1;
      kamda[3 * p - 1] = nf + 1 + 2 * nf * (p - 1);
    }
    in.rewind();
    double a[36];
    for (int32_t k = 1; k <= nf; ++k) {
      // H_DAMP must precede H_AMASS within a period, since the second search continues where the
      // first record ended.
      if (r.record("H_DAMP", 36, v.data(), 1000) < 0 || r.record("H_AMASS", 36, a, 1030) < 0) return -1;
      const int32_t f = place(k);
      for (int32_t p = 1; p <= 36; ++p) {
        const int32_t off = nf + 1 + 2 * nf * (p - 1);
        // A pair's block holds nf added masses, then nf dampings; the -2 turns two counts from 1
        // into an index from 0. The last damping lands at 73 nf - 1, the end of the array RMOSES
        // defines.
        ramda[off + f - 2] = static_cast<float>(m * a[p - 1]);
        ramda[off + nf + f - 2] = static_cast<float>(m * v[static_cast<std::size_t>(p - 1)]);
      }
    }
  }
  if (rwftrf) {
    s.kstat(kWaveForceStatus) = 6;
    for (int32_t d = 1; d <= 6; ++d) s.kstat(kWaveForceStatus + d) = 1;
    in.rewind();
    for (int32_t k = 1; k <= nf; ++k)
      for (int32_t q = 1; q <= nd; ++q) {
        if (r.record("H_FORCE", 25, v.data(), 2000) < 0) return -1;
        const int32_t f = place(k);
        for (int32_t d = 1; d <= 6; ++d) {
          // Index from 0: frequencies and directions first, then one block per DOF, ordered by
          // frequency, then direction, two reals each. With nf = 10, nd = 4, d = 2, f = 3, q = 1
          // it is 14 + 80 + 16 = 110.
          const int32_t at2 = nf + nd + 2 * nf * nd * (d - 1) + 2 * nd * (f - 1) + 2 * (q - 1);
          const auto val = [&](int32_t i) { return v[static_cast<std::size_t>(i - 1)]; };
          // The first of the 25 values is skipped; the rest are four groups of six. Groups one and
          // three add up to the first real, two and four to the second: for d = 1, v[1] + v[13]
          // and v[7] + v[19].
          rwftrf[at2] = static_cast<float>(fac * (val(1 + d) + val(13 + d)));
          rwftrf[at2 + 1] = static_cast<float>(fac * (val(7 + d) + val(19 + d)));
        }
      }
  }
  if (rwadrf) {
    s.kstat(kDriftForceStatus) = 6;
    for (int32_t c = 1; c <= 6; ++c) s.kstat(kDriftForceStatus + c) = 1;
    in.rewind();
    for (int32_t k = 1; k <= nf; ++k) {
      if (r.record("M_DRIFT", 12 * nd + 1, v.data(), 3000) < 0) return -1;
      const int32_t f = place(k);
      // After one skipped value each heading has twelve, of which every other one is stored.
      // Heading 2, component 3 comes from v[1 + 12 + 4] = v[17].
      for (int32_t q = 1; q <= nd; ++q)
        for (int32_t c = 1; c <= 6; ++c)
          rwadrf[nf + nd + nf * nd * (c - 1) + nd * (f - 1) + (q - 1)] =
              static_cast<float>(fac * v[static_cast<std::size_t>(1 + 12 * (q - 1) + 2 * (c - 1))]);
    }
  }
  return 0;
}

namespace {

bool fail(const Session& s, int32_t label, int32_t& ierr) {
  return import_fail(s, "RMOSES", label, ierr);
}

}  // namespace

void RMOSES(Session& s, int32_t& ierr) {
  const int32_t unit = GET_INSTALL_PARAM(kAsciiUnitParam);
  FText<40> name{FCStr(std::string_view("hydro.hyd"))};
  if (!import_open(s, name, kAsciiFile, "RMOSES", ierr)) return;
  import_file_heading(s, "The file contains results from MOSES");
  import_marker(s, "***** START DUMP OF FILE HEADING **");
  TextLines in(unit);
  MosesScan sc;
  const int32_t scanned = MOSES1(in, sc, s);
  if (scanned < 0) {
    fio::close(unit);
    return (void)fail(s, 1000, ierr);
  }
  import_marker(s, "***** END DUMP OF FILE HEADING ****");

  const int32_t nf = sc.nfreq, nd = sc.ndir;
  // Both sizes include the leading frequencies and directions; six DOFs take two reals per
  // frequency and direction for the wave forces and one for the drift forces.
  const int32_t transfer = nf + nd + 12 * nf * nd, drift = nf + nd + 6 * nf * nd;
  // Old arrays are removed only after the scan has succeeded, and only for the kinds chosen.
  if (sc.kam && !import_remove_kind(s, kAmdaKind, "RMOSES", 1110, ierr)) return;
  if (sc.kexc && !import_remove_kind(s, kWaveKind, "RMOSES", 1130, ierr)) return;
  if (sc.kdrift && !import_remove_kind(s, kDriftKind, "RMOSES", 1150, ierr)) return;
  // The head shared by the wave-force and drift arrays: frequencies, then directions turned from
  // degrees into radians.
  const auto heads = [&](float* a) {
    for (int32_t k = 0; k < nf; ++k) a[k] = static_cast<float>(sc.w[k]);
    for (int32_t d = 0; d < nd; ++d)
      a[nf + d] = static_cast<float>(sc.dir[d] / kRoundedDegreesPerRadianD);
  };
  if (sc.kam) {
    if (!s.define(kKamda, 110, "RMOSES", 1210, ierr) || !s.define(kRamda, 73 * nf, "RMOSES", 1220, ierr))
      return;
    std::fill(s.reals(kRamda), s.reals(kRamda) + 73 * nf, 0.0f);
    for (int32_t k = 0; k < nf; ++k) s.reals(kRamda)[k] = static_cast<float>(sc.w[k]);
  }
  if (sc.kexc) {
    if (!s.define(kRwftrf, transfer, "RMOSES", 1230, ierr)) return;
    std::fill(s.reals(kRwftrf), s.reals(kRwftrf) + transfer, 0.0f);
    heads(s.reals(kRwftrf));
  }
  if (sc.kdrift) {
    if (!s.define(kRwadrf, drift, "RMOSES", 1260, ierr)) return;
    std::fill(s.reals(kRwadrf), s.reals(kRwadrf) + drift, 0.0f);
    heads(s.reals(kRwadrf));
  }
  float mass[7] = {};
  // Called even when no kind was chosen, because it also checks the units and fetches the body
  // mass.
  if (MOSES2(in, sc, mass, sc.kam ? s.ints(kKamda) : nullptr, sc.kam ? s.reals(kRamda) : nullptr,
             sc.kexc ? s.reals(kRwftrf) : nullptr, sc.kdrift ? s.reals(kRwadrf) : nullptr, s) < 0) {
    fio::close(unit);
    return (void)fail(s, 1300, ierr);
  }
  // A MOSES file carries no depth: deep water, once the file has been read (a refused file
  // leaves the body's depth as it was).
  s.rconst()[kDepth - 1] = 9999.0f;

  std::string text1, text2;
  if (!import_ask_text(s, "Identifying text for hydrodynamic coeff.", "RMOSES", "", text1, text2,
                       ierr))
    return;
  if (sc.kam) {
    s.kbody(kAmdaFreqs) = nf, s.kbody(kAmdaPairs) = 36;
    s.kbody(kAmdaIndexStart) = 1, s.kbody(kAmdaStart) = 1;
    import_selected(s, "Added mass and damping have been selected");
    s.store_text(kAmdaText, text1, text2);
  }
  if (sc.kexc) {
    s.kbody(kWaveForceDirs) = nd, s.kbody(kWaveForceFreqs) = nf, s.kbody(kWaveForceStart) = 1;
    s.kbody(kWaveForceSymmetry) = 0;
    // Start words count from 1 and must match the layout MOSES2 wrote: DOF d + 1 begins at its
    // index for the first frequency and direction, plus one.
    for (int32_t d = 0; d < 6; ++d) s.kbody(kWaveForcePointers + d) = nf + nd + 1 + 2 * nf * nd * d;
    import_selected(s, "Diffraction exciting forces have been selected");
    s.store_text(kWaveText, text1, text2);
  }
  if (sc.kdrift) {
    s.kbody(kDriftForceDirs) = nd, s.kbody(kDriftForceFreqs) = nf, s.kbody(kDriftForceStart) = 1;
    s.kbody(kDriftForceSymmetry) = 0;
    for (int32_t c = 0; c < 6; ++c) s.kbody(kDriftForcePointers + c) = nf + nd + 1 + nf * nd * c;
    import_selected(s, "Drift forces - have been selected");
    s.store_text(kDriftText, text1, text2);
  }
  fio::close(unit);
  import_closed_box(s, "!   MOSES FILE IS CLOSED                                             !", 2, 5);

  // Only the mass is taken from the file; inertia, centre of gravity, position and restoring
  // coefficients keep their zeros as the defaults offered.
  CoefficientConfirm c;
  c.routine = "RMOSES";
  c.mass[0] = mass[0];
  c.stiffness_at_position = true;
  c.offer_damping = true;  // a zero matrix on yes
  c.text1 = text1, c.text2 = text2;
  if (!confirm_coefficient_body_data(s, c, ierr)) return;
  ierr = 0;
}

}  // namespace vork::pelgir
