/*
 * Imports a DUVE result file in two passes over the same reader. The first pass reads the header,
 * builds the hydrostatic stiffness and asks which kinds of result to take; the arrays for those
 * kinds are then replaced, and the second pass rewinds and fills them. The file is sequential, so
 * sections that are not wanted are still read to reach the ones after them. Values are given
 * dimensions with water density, gravity and the radius of the first column, and tables are
 * ordered by rising frequency whatever the order of the periods. Counts and start words are
 * recorded after the read, and the body's mass, position, stiffness and damping are confirmed
 * last.
 */
#include "programs/pelgir/import/duve.h"

#include <algorithm>
#include <cmath>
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

constexpr float kHuge = 3.402823E+38f;

void term(const Session& s, const std::string& line) {
  if (!BatchModeFlag()) fio::put(s.term(), line);
}

// One read statement of n values; false at the end of the file or a value that does not read.
bool read_n(fio::ListReader& in, double* v, int32_t n) {
  // Starts a new read statement; its n values may be spread over several lines of the file, which
  // is why callers count lines separately.
  in.begin();
  for (int32_t k = 0; k < n; ++k)
    if (in.real(v[k]) < 0) return false;
  return true;
}

// Reads the number as a real and accepts it only if it is whole: 3.0 gives 3 and 3.5 fails. The
// limit of 1.0e9 keeps the cast within the range of int32_t.
bool read_int(fio::ListReader& in, int32_t& v) {
  double d = 0;
  if (!read_n(in, &d, 1) || d != std::floor(d) || std::fabs(d) > 1.0e9) return false;
  v = static_cast<int32_t>(d);
  return true;
}

// Rounds up, so 9 values at 7 per line take (9 + 6) / 7 = 2 lines.
int32_t lines_of(int32_t n, int32_t per_line) { return (n + per_line - 1) / per_line; }

// kShipPontoons and kBadPeriods are returned only when read_header is called with scan set; the
// read pass does not repeat those checks.
enum HeaderStatus : int32_t {
  kHeaderRead = 0, kEmptyFile = 1, kShipPontoons = 2, kReadFailure = -1, kBadPeriods = -2,
  kBeyondLimits = -3,
};

// The header, items 1 to 19, with the counted lines; on a failure h.line is the line of the read
// that failed.
HeaderStatus read_header(fio::ListReader& in, DuveHeader& h, bool scan) {
  // Clearing the header first lets the second pass start from zero instead of from the values of
  // the first.
  h = DuveHeader{};
  h.line = 1;
  if (!in.line(h.title)) return in.error() ? kReadFailure : kEmptyFile;
  if (h.title.size() > 80) h.title.resize(80);
  h.line = 2;
  if (!read_int(in, h.ship)) return kReadFailure;
  h.line = 3;
  if (!read_int(in, h.nfreq)) return kReadFailure;
  // The counts are checked before the values are read, because the arrays of the header have fixed
  // lengths.
  if (h.nfreq < 1 || h.nfreq > kDuveMaxPeriods) return kBeyondLimits;
  h.line = 4;
  if (!read_n(in, h.period, h.nfreq)) return kReadFailure;
  h.line += lines_of(h.nfreq, 7);
  if (h.nfreq > 1) {
    // The first two periods decide the direction for the whole list. Equal neighbours are accepted
    // later on, but two equal periods at the start count as not increasing, so 5, 5, 6 is refused.
    h.increasing = h.period[1] > h.period[0];
    for (int32_t k = 2; scan && k < h.nfreq; ++k)
      if ((h.increasing && h.period[k] < h.period[k - 1]) ||
          (!h.increasing && h.period[k] > h.period[k - 1]))
        return kBadPeriods;
  }
  if (!read_int(in, h.ndir)) return kReadFailure;
  if (h.ndir < 1 || h.ndir > kDuveMaxDirections) return kBeyondLimits;
  h.line += 1;
  if (!read_n(in, h.direction, h.ndir)) return kReadFailure;
  h.line += lines_of(h.ndir, 8);
  int32_t code = 0, unused = 0;
  double x = 0;
  if (!read_int(in, code)) return kReadFailure;
  h.line += 1;
  // Code 2 is followed by one extra value, which has to be consumed to keep the following reads in
  // step even though it is not kept.
  if (code == 2) {
    if (!read_n(in, &x, 1)) return kReadFailure;
    h.line += 1;
  }
  if (!read_int(in, unused)) return kReadFailure;
  h.line += 1;
  double v[7];
  if (!read_n(in, v, 7)) return kReadFailure;
  h.line += 1;
  // The mass takes the same factor of 0.001 as the matrices below, so that the two can be combined
  // in the stiffness.
  h.v = v[0], h.zb = v[1], h.zg = v[2], h.m = v[3] * 0.001, h.rxx = v[4], h.ryy = v[5], h.rzz = v[6];
  // Each row is a read statement of its own and advances the line count, so a failure points at
  // the row that did not read.
  const auto matrix = [&](double (*m)[6]) {
    for (int32_t r = 0; r < 6; ++r) {
      double row[6];
      if (!read_n(in, row, 6)) return false;
      h.line += 1;
      for (int32_t c = 0; c < 6; ++c) m[r][c] = row[c] * 0.001;
    }
    return true;
  };
  double ship_mass[6][6];
  // A ship has an additional matrix ahead of the stiffness; it is read only to get past it.
  if (h.ship != 0 && !matrix(ship_mass)) return kReadFailure;
  if (!matrix(h.k) || !matrix(h.d)) return kReadFailure;
  if (!read_int(in, h.ncols)) return kReadFailure;
  if (h.ncols < 0 || h.ncols > kDuveMaxColumns) return kBeyondLimits;
  h.line += 1;
  if (h.ncols >= 1) {
    if (!read_n(in, &x, 1)) return kReadFailure;
    h.line += 1;
    // Three values per column: x, y and radius. The radius of the first column later becomes the
    // reference length.
    if (!read_n(in, &h.column[0][0], 3 * h.ncols)) return kReadFailure;
    h.line += 3 * h.ncols / 7 + 1;
  }
  if (!read_int(in, h.npons)) return kReadFailure;
  if (h.npons < 0 || h.npons > kDuveMaxPontoons) return kBeyondLimits;
  h.line += 1;
  // Checked before the pontoon data are read. The stiffness and damping matrices are already in h
  // by then, and DUVE1 still uses them.
  if (scan && h.ship != 0 && h.npons != 1) return kShipPontoons;
  if (h.npons >= 1) {
    if (!read_n(in, &x, 1)) return kReadFailure;
    h.line += 1;
    // Eight values per pontoon are read into a scratch buffer and dropped, which leaves the reader
    // at the first result section.
    std::vector<double> p(static_cast<std::size_t>(8 * h.npons));
    if (!read_n(in, p.data(), 8 * h.npons)) return kReadFailure;
    h.line += 8 * h.npons / 7 + 1;
  }
  return kHeaderRead;
}

void both_lines(const Session& s, const std::string& line) {
  s.both_blank(2);
  s.both(line);
}

// Returns -1 in every case, so the caller can report the failing line and leave in one statement.
int32_t scan_read_error(const Session& s, int32_t line) {
  int32_t ierr = -1;
  TRACE_ERROR_RETURN("DUVE1 ", 1000, s.lpu(), ierr);
  s.both_blank(2);
  import_line_message(s, "DUVE", line, nullptr, "");
  return -1;
}

void limits_message(const Session& s) {
  fio::Rec r;
  r.A("     The DUVE file holds more than ").I(kDuveMaxPeriods, 0).A(" periods, ")
      .I(kDuveMaxDirections, 0).A(" directions, ").I(kDuveMaxColumns, 0).A(" columns or ")
      .I(kDuveMaxPontoons, 0).A(" pontoons");
  both_lines(s, r.str());
}

}  // namespace

// Returns -1 when the import must stop and 0 when it may go on. A ship with the wrong number of
// pontoons also returns 0, but before any kind of result is marked, so just the stiffness and
// damping of the header are passed on.
int32_t DUVE1(fio::ListReader& in, DuveScan& sc, Session& s) {
  const TestPrintScope trace("DUVE1", s.level("DUVE1"), s.lpu());
  DuveHeader& h = sc.h;
  // The parameter numbers are 1-based, hence the - 1 into the constants.
  const double rho = s.rconst()[kRhow - 1], g = s.rconst()[kGrav - 1];
  const HeaderStatus st = read_header(in, h, true);
  // Printed before the status is examined, so the title appears even when a later item of the
  // header failed.
  if (st != kEmptyFile && !h.title.empty()) {
    term(s, h.title);
    NEW_PAGE_CHECK(1);
    fio::put(s.lpu(), h.title);
  }
  if (st == kReadFailure) return scan_read_error(s, h.line);
  // An empty file would offer zeros as the body's mass and stiffness; a structure of columns
  // and pontoons without a column has no reference length for its values.
  if (st == kEmptyFile) {
    scan_read_error(s, 1);
    both_lines(s, "     The DUVE file is empty");
    return -1;
  }
  if (st == kHeaderRead && h.ship == 0 && h.ncols < 1) {
    scan_read_error(s, h.line);
    both_lines(s, "     The structure has no column: the file gives no reference length");
    return -1;
  }
  if (st == kBeyondLimits) {
    limits_message(s);
    return scan_read_error(s, h.line);
  }
  if (st == kBadPeriods) {
    scan_read_error(s, h.line);
    both_lines(s, "     Bad sequence of wave periods");
    return -1;
  }
  if (st == kShipPontoons || st == kHeaderRead) {
    // The stiffness is copied because column terms are added to it below, while h.k stays as read.
    sc.damping = true;
    for (int32_t i = 0; i < 6; ++i)
      for (int32_t j = 0; j < 6; ++j) sc.k[i][j] = h.k[i][j];
  }
  if (st == kShipPontoons) {
    std::string line = "Too many pontoons, only one for ship";
    line.resize(80, ' ');
    s.both(line);
    return 0;
  }
  if (st == kHeaderRead) {
    if (h.ship == 0) {
      double (&k)[6][6] = sc.k;
      for (int32_t c = 0; c < h.ncols; ++c) {
        const double x = h.column[c][0], y = h.column[c][1], r = h.column[c][2];
        // The waterplane stiffness of a circular column is w per unit heave, with w = rho g pi
        // r^2. A column at x = 10, y = 0, r = 2 adds w to k33, -10w to k35 and k53, w (0 + 1) = w
        // to k44 and w (100 + 1) = 101w to k55.
        const double w = rho * g * kRoundedPiD * r * r;
        k[2][2] += w;
        k[2][3] += w * y, k[3][2] += w * y;
        k[2][4] -= w * x, k[4][2] -= w * x;
        k[3][3] += w * (y * y + r * r / 4);
        k[4][4] += w * (x * x + r * r / 4);
        k[3][4] -= w * x * y, k[4][3] -= w * x * y;
      }
      // Moment of buoyancy less that of weight. When the displaced volume equals m / rho this is
      // rho g V (zb - zg), so a centre of gravity above the centre of buoyancy lowers the roll and
      // pitch stiffness.
      const double add = rho * g * (h.v * h.zb - (h.m / rho) * h.zg);
      k[3][3] += add, k[4][4] += add;
    }
    sc.found = true;
    // The kinds are marked from the header alone; the sections behind it have not been looked at
    // yet.
    std::fill(sc.kind, sc.kind + kDuveKinds, true);
  }

  // The result list.
  if (!BatchModeFlag()) {
    fio::blank(s.term(), 2);
    term(s, "     The following results were found on the DUVE file:");
    fio::blank(s.term());
  }
  static const char* const kNames[kDuveKinds] = {
      "Added mass and damping", "1.order motion transfer functions (RAO)",
      "1.order excitation force transfer functions", "Wave drift damping coefficients",
      "2.order wave force transfer functions (QTF matrix)",
      "2.order wave drift coefficients (QTF diagonal)"};
  for (int32_t k = 0; k < kDuveKinds; ++k)
    if (sc.kind[k]) term(s, std::string("     ") + kNames[k]);
  if (sc.found) {
    fio::Rec r;
    r.A("     for ").I(h.ndir, 3).A(" wave directions and ").I(h.nfreq, 3).A(" frequencies");
    term(s, "");
    term(s, r.str());
    if (sc.kind[kDuveQtf]) {
      fio::Rec q;
      q.A("     NDIR2 =").I(h.ndir, 3);
      term(s, "");
      term(s, q.str());
    }
  }
  static const char* const kQuestions[kDuveKinds] = {
      "Read added mass and damping ?", "Read 1.order motion transfer function (RAO)?",
      "Read 1.order force  transfer function?", "Read wave drift damping coefficients?",
      "Read 2.order wave force transfer functions (QTF)?",
      "Read 2.order wave drift force coeff. (QTF diag.)?"};
  // A no clears the kind: no array is made for it and the read pass does not store its values. The
  // trace label follows the question, for example 710 + 20 = 730 for the third.
  for (int32_t k = 0; k < kDuveKinds; ++k) {
    if (!sc.kind[k]) continue;
    std::string q = kQuestions[k];
    q.resize(50, ' ');
    int32_t deflt = 1, answer = 1, ierr = 0;
    YESNO(s.ifile(), s.iresu(), s.pair, FCStr(q), deflt, answer, ierr);
    if (ierr < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("DUVE1 ", 710 + 10 * k, s.lpu(), ierr);
      return -1;
    }
    sc.kind[k] = answer == 1;
  }
  if (sc.found) {
    // Words 1, 3 and 6 hold the header's rxx, ryy and rzz unchanged for now; confirm_duve_body
    // squares them and multiplies by the mass to get inertias.
    sc.mass[0] = static_cast<float>(h.m), sc.mass[1] = static_cast<float>(h.rxx);
    sc.mass[3] = static_cast<float>(h.ryy), sc.mass[6] = static_cast<float>(h.rzz);
    sc.cog[2] = static_cast<float>(h.zg);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The read pass.
// ---------------------------------------------------------------------------------------------

namespace {

// State shared by the section readers. The line counter carries on from the header, so error
// messages give a position in the whole file. The arrays w and beta are indexed from 0 in file
// order, while m_of and n_of take and return numbers from 1.
struct Pass {
  fio::ListReader& in;
  const DuveScan& sc;
  Session& s;
  DuveArrays& a;
  int32_t icof;
  int32_t nfreq, ndir, nfreq2, ndir2, line;
  double rho, g, l;
  double w[kDuveMaxPeriods] = {};
  double beta[kDuveMaxDirections] = {};

  // Place of period k in a table of rising frequency. Rising periods mean falling frequencies, so
  // with nfreq = 5 the first period goes to place 5; falling periods keep their place.
  int32_t m_of(int32_t k) const { return sc.h.increasing ? nfreq + 1 - k : k; }  // 1-based k
  // The mirrored place, which gives rising periods instead: with five rising periods, k = 1 has m
  // = 5 and n = 1.
  int32_t n_of(int32_t k) const { return nfreq + 1 - m_of(k); }

  int32_t error(int32_t label) {
    int32_t ierr = -1;
    TRACE_ERROR_RETURN("DUVE2 ", label, s.lpu(), ierr);
    s.both_blank(2);
    import_line_message(s, "DUVE", line, nullptr, "");
    return -1;
  }
  // A record takes two lines of the file. The count moves only after a successful read, so an
  // error names the first line of the record that failed.
  bool record(double* v, int32_t n) {
    const bool ok = read_n(in, v, n);
    if (ok) line += 2;
    return ok;
  }
};

void end_reached(const Session& s) {
  if (BatchModeFlag()) return;
  fio::blank(s.term(), 2);
  fio::put(s.term(), "     End of DUVE output file was reached");
}

// Reads the added mass matrices for all periods, then the damping matrices for all periods.
// Without the arrays it reads the same values and stores nothing, because the next section starts
// right after them.
int32_t section_a(Pass& p) {
  const bool want = p.a.kamda && p.a.ramda;
  const int32_t nf = p.nfreq;
  for (int32_t part = 0; part < 2; ++part) {
    for (int32_t k = 1; k <= nf; ++k) {
      double m[6][6];
      for (int32_t r = 0; r < 6; ++r) {
        if (!read_n(p.in, m[r], 6)) return p.error(2000);
        p.line += 1;
      }
      if (!want) continue;
      const int32_t mk = p.m_of(k);
      if (part == 0) {
        p.s.kstat(kAmdaStatus) = 1;
        p.a.ramda[mk - 1] = static_cast<float>(p.w[k - 1]);
      }
      for (int32_t i = 1; i <= 6; ++i)
        for (int32_t j = 1; j <= 6; ++j) {
          // Pairs are numbered row by row, and off is the 1-based start of a pair's block of nf
          // added mass values followed by nf damping values. With nf = 10, pair (1, 2) is number 2
          // and starts at 11 + 20 = 31: added mass in words 31 to 40, damping in 41 to 50.
          const int32_t pair = 6 * (i - 1) + j;
          const int32_t off = nf + 1 + 2 * nf * (pair - 1);
          // The reference length enters to the third power, plus one for each rotational index:
          // L^3 for (1, 1), L^4 for (1, 5) and L^5 for (5, 5).
          const double ln = std::pow(p.l, 3 + (i >= 4 ? 1 : 0) + (j >= 4 ? 1 : 0));
          if (part == 0) {
            p.a.kamda[3 * pair - 3] = i, p.a.kamda[3 * pair - 2] = j, p.a.kamda[3 * pair - 1] = off;
            p.a.ramda[off + mk - 2] = static_cast<float>(m[i - 1][j - 1] * p.rho * ln);
          } else {
            // A damping of exactly zero is replaced by a tiny positive value before scaling, so
            // the table does not receive a plain zero from the file.
            const double b = m[i - 1][j - 1] == 0.0 ? 1.0e-10 : m[i - 1][j - 1];
            p.a.ramda[off + nf + mk - 2] = static_cast<float>(b * p.w[k - 1] * p.rho * ln);
          }
        }
    }
  }
  return 0;
}

// Motion transfer functions (motion) or excitation.
int32_t section_bc(Pass& p, bool motion) {
  // Both sections share one table layout and differ just in array, status words and scaling. A
  // null array means the section is read past.
  float* t = motion ? p.a.rmotrf : p.a.rwftrf;
  const int32_t status = motion ? kMotionStatus : kWaveForceStatus;
  const int32_t nf = p.nfreq, nd = p.ndir;
  if (t) p.s.kstat(status) = 6;
  for (int32_t k = 1; k <= nf; ++k)
    for (int32_t d = 1; d <= nd; ++d) {
      double v[12];
      if (!p.record(v, 12)) return p.error(motion ? 3000 : 4000);
      if (!t) continue;
      const int32_t m = p.m_of(k);
      t[m - 1] = static_cast<float>(p.w[k - 1]);
      t[nf + d - 1] = static_cast<float>(p.beta[d - 1]);
      for (int32_t i = 1; i <= 6; ++i) {
        double f;
        // Translations are stored as read and rotations are divided by L; forces take rho g L^2
        // and moments rho g L^3.
        if (motion) f = i >= 4 ? 1.0 / p.l : 1.0;
        else f = p.rho * p.g * (i <= 3 ? p.l * p.l : p.l * p.l * p.l);
        // A 1-based word: the frequencies and directions come first, then one block per degree of
        // freedom with two values for each direction within each frequency. With nf = 2 and nd =
        // 3, i = 2, m = 2, d = 3 gives 6 + 12 + 6 + 4 = 28, so the pair fills words 28 and 29.
        const int32_t at = nf + nd + 1 + (i - 1) * 2 * nf * nd + 2 * nd * (m - 1) + 2 * (d - 1);
        t[at - 1] = static_cast<float>(v[2 * (i - 1)] * f);
        t[at] = static_cast<float>(v[2 * (i - 1) + 1] * f);
        // The six status words after the group's own are set during the first period;
        // record_groups counts them afterwards.
        if (k == 1) p.s.kstat(status + i) = 1;
      }
    }
  return 0;
}

}  // namespace

// Needs the choices in sc and the arrays from replace_arrays. The sections are read in file order
// and none may be left out, except that a ship has neither the added mass and damping section nor
// the wave drift damping section.
int32_t DUVE2(fio::ListReader& in, const DuveScan& sc, int32_t icof, DuveArrays& a, Session& s) {
  const TestPrintScope trace("DUVE2", s.level("DUVE2"), s.lpu());
  in.rewind();
  DuveHeader h;
  const HeaderStatus st = read_header(in, h, false);
  if (st == kEmptyFile) {
    end_reached(s);
    return 0;
  }
  // Built before the status is tested, because error reports the line held in it.
  Pass p{in, sc, s, a, icof, h.nfreq, h.ndir, h.nfreq, h.ndir, h.line,
         s.rconst()[kRhow - 1], s.rconst()[kGrav - 1], 1.0};
  if (st != kHeaderRead) return p.error(1000);
  // Without columns the file gives no reference length: L = 1 leaves its values as they are.
  if (h.ncols >= 1) p.l = h.column[0][2];
  // Periods in seconds become angular frequencies, and directions in degrees become radians: 90 is
  // stored as pi / 2.
  for (int32_t k = 0; k < h.nfreq; ++k) p.w[k] = kRoundedTwoPiD / h.period[k];
  for (int32_t d = 0; d < h.ndir; ++d) p.beta[d] = h.direction[d] * kRoundedPiD / 180.0;
  const int32_t nf = p.nfreq, nd = p.ndir, nf2 = p.nfreq2, nd2 = p.ndir2;
  if (h.ship == 0 && section_a(p) < 0) return -1;
  if (section_bc(p, true) < 0 || section_bc(p, false) < 0) return -1;

  // Section D, wave drift damping.
  const bool want_damping = sc.kind[kDuveDriftDamping];
  const double sq = std::sqrt(p.g * p.l);
  const double s1 = p.rho * p.g * p.l / sq, s2 = s1 * p.l, s3 = s2 * p.l;
  // The direction chosen for the simplified method, counted from 1.
  int32_t j = 1;
  // Both are indexed by rising period and collect what the simplified method needs: nn the damping
  // terms from this section, qq the moduli from the diagonal of the quadratic transfer functions.
  // They can be divided only after the last section has been read.
  double nn[kDuveMaxPeriods][6] = {}, qq[kDuveMaxPeriods][6] = {};
  bool simplified = false;
  if (h.ship == 0) {
    if (want_damping && icof == 1) {
      simplified = true;
      if (!BatchModeFlag()) {
        fio::blank(s.term());
        fio::put(s.term(), "Direction number and heading read from DUVE file:");
        fio::put(s.term(), std::string(49, '-'));
        fio::blank(s.term());
      }
      std::vector<std::string> items;
      for (int32_t d = 1; d <= nd; ++d) {
        fio::Rec r;
        r.A("Wave direction no.").I(d, 4).A(" : ").F(h.direction[d - 1], 8, 2);
        std::string t = r.str();
        t.resize(40, ' ');
        items.push_back(t);
      }
      std::vector<FCStr> opts;
      for (const auto& t : items) opts.emplace_back(std::string_view(t));
      char title[] = "Select direction number";
      int32_t ierr = 0;
      j = 1;
      MENU(s.ifile(), s.iresu(), s.pair, FStr(title, sizeof title - 1), nd, opts.data(),
           tirs::kNoExitOption, j, ierr);
      if (ierr < 0) return p.error(5000);
      // Keeps the number within the directions on the file, since it is used as an index from here
      // on.
      j = std::clamp(j, 1, nd);
      fio::blank(s.lpu(), 2);
      fio::Rec r;
      r.A("Wave drift damping coefficients are calculated for direction ")
          .F(h.direction[j - 1], 8, 2).A(" (deg)");
      fio::put(s.lpu(), r);
    }
    bool first = true;
    for (int32_t k = 1; k <= nf; ++k) {
      const int32_t m = p.m_of(k), n = p.n_of(k);
      // The simplified method tabulates against period, so 2 pi / w turns the frequency back and n
      // places it by rising period. The Newman method below tabulates against frequency and uses
      // m.
      if (simplified && a.rwdam)
        a.rwdam[n - 1] = static_cast<float>(kRoundedTwoPiD / p.w[k - 1]);
      if (want_damping && icof == 2 && a.rwdam) a.rwdam[m - 1] = static_cast<float>(p.w[k - 1]);
      for (int32_t d1 = 1; d1 <= nd2; ++d1)
        for (int32_t d2 = 1; d2 <= nd; ++d2) {
          double v[9];
          if (!p.record(v, 9)) return p.error(5000);
          // The file has a record for each pair of directions, and each must be read; only those
          // with equal directions are used.
          if (!want_damping || d1 != d2 || !a.rwdam) continue;
          if (icof == 1 && d1 == j) {
            // The nine values form a 3 by 3 matrix, of which the simplified method takes the
            // diagonal: elements 0, 4 and 8 go to degrees of freedom 1, 2 and 6. The other three
            // stay zero.
            nn[n - 1][0] = v[0] * s1, nn[n - 1][1] = v[4] * s1, nn[n - 1][5] = v[8] * s3;
            if (first) s.kstat(kDriftDampingStatus) = 1, first = false;
          } else if (icof == 2) {
            // Power of the reference length for each of the nine coefficients: 1 selects s1, 2
            // selects s2 with one more factor L, and 3 selects s3 with two more.
            static const int32_t kScale[9] = {1, 1, 2, 1, 1, 2, 2, 2, 3};
            a.rwdam[nf + d1 - 1] = static_cast<float>(p.beta[d1 - 1]);
            for (int32_t q = 1; q <= 9; ++q) {
              const double f = kScale[q - 1] == 1 ? s1 : kScale[q - 1] == 2 ? s2 : s3;
              // Here the index is 0-based, with one block of nf * nd words per coefficient. With
              // nf = 2 and nd = 3, q = 2, m = 1, d1 = 2 gives 5 + 6 + 0 + 1 = 12.
              a.rwdam[nf + nd + (q - 1) * nf * nd + nd * (m - 1) + (d1 - 1)] =
                  static_cast<float>(v[q - 1] * f);
              a.newman_flags[q - 1] = true;
            }
          }
        }
    }
    // Status 2 tells these tables from those of the simplified method, which sets 1.
    if (want_damping && icof == 2 && a.rwdam) s.kstat(kDriftDampingStatus) = 2;
  }

  // Section E, the quadratic transfer functions.
  const bool want_qtf = sc.kind[kDuveQtf] && a.rqtf, want_drift = sc.kind[kDuveDrift] && a.rwadrf;
  // Wave drift damping alone is enough to go on reading, because the simplified method divides by
  // moduli taken from this section.
  if (!want_damping && !want_qtf && !want_drift) {
    // With nothing left to store, the remaining records are passed over until the file ends or the
    // largest possible number has been read. The product is formed in 64 bits because it grows
    // with the square of both counts.
    const int64_t most = static_cast<int64_t>(nd) * nf2 * nf * nd;
    for (int64_t r = 0; r < most; ++r) {
      in.begin();
      double v;
      bool end = false;
      for (int32_t k = 0; k < 12; ++k)
        if (in.real(v) == fio::ListReader::kEnd) {
          end = true;
          break;
        }
      if (end) break;
    }
    end_reached(s);
    return 0;
  }
  const double f1 = p.rho * p.g * p.l, f2 = f1 * p.l, f3 = f2 * p.l;
  // Words per degree of freedom: two values for each unordered pair of frequencies and of
  // directions. With nf = 3 and nd = 2 that is 6 * 3 * 2 = 36, the same as 4 * 3 * 2 * 3 / 2.
  const int64_t hblock = static_cast<int64_t>(nf2 + 1) * (nd2 + 1) * nd * nf / 2;
  bool first_drift = true, first_qtf = true;
  for (int32_t k1 = 1; k1 <= nf; ++k1) {
    const int32_t m1 = p.m_of(k1);
    if (want_qtf) a.rqtf[m1 - 1] = static_cast<float>(p.w[k1 - 1]);
    if (want_drift) a.rwadrf[m1 - 1] = static_cast<float>(p.w[k1 - 1]);
    // The file holds only the pairs with k2 not above k1, so this loop bound must match it or the
    // following records are read out of step.
    for (int32_t k2 = 1; k2 <= k1; ++k2) {
      const int32_t m2 = p.m_of(k2);
      for (int32_t d1 = 1; d1 <= nd; ++d1)
        for (int32_t d2 = 1; d2 <= nd2; ++d2) {
          double v[12];
          if (!p.record(v, 12)) return p.error(6000);
          // The directions are the same for each frequency pair, so the first pair is enough to
          // store them.
          if (k1 == 1 && k2 == 1) {
            if (want_qtf) a.rqtf[nf + d1 - 1] = static_cast<float>(p.beta[d1 - 1]);
            if (want_drift) a.rwadrf[nf + d1 - 1] = static_cast<float>(p.beta[d1 - 1]);
          }
          for (int32_t i = 1; i <= 6; ++i) {
            const double re = v[2 * (i - 1)], im = v[2 * (i - 1) + 1];
            // The diagonal is reduced to its modulus for the drift tables: re = -3 and im = 4 give
            // 5.
            const double mod = std::sqrt(re * re + im * im);
            if (k1 == k2 && simplified && d1 == j && d2 == j)
              qq[p.n_of(k1) - 1][i - 1] = mod * (i <= 3 ? f1 : f3);
            if (k1 == k2 && d1 == d2 && want_drift) {
              // Marked when the first value is stored, so a file that fails before that leaves
              // these status words alone.
              if (first_drift) {
                for (int32_t w = 1; w <= 6; ++w) s.kstat(kDriftForceStatus + w) = 1;
                first_drift = false;
              }
              a.rwadrf[nf + nd + (i - 1) * nf * nd + nd * (m1 - 1) + (d1 - 1)] =
                  static_cast<float>(mod * (i <= 3 ? f1 : f2));
            }
            if (want_qtf) {
              if (first_qtf) {
                for (int32_t w = 1; w <= 6; ++w) s.kstat(kQtfStatus + w) = 1;
                first_qtf = false;
              }
              // Ordering each pair makes (2, 1) and (1, 2) share one place; where the file gives
              // both orders of directions, the one read last stays.
              const int32_t fa = std::max(m1, m2), fb = std::min(m1, m2);
              const int32_t du = std::max(d1, d2), dv = std::min(d1, d2);
              // Position in a triangle packed column by column. With three frequencies, (1, 1),
              // (2, 1) and (3, 1) are 1 to 3, and the pair fa = 3, fb = 2 is 3 + 3 - 1 = 5.
              const int64_t pf = fa + nf2 * (fb - 1) - fb * (fb - 1) / 2;
              const int64_t pd = du + nd2 * (dv - 1) - dv * (dv - 1) / 2;
              // Each direction pair has a full triangle of nf (nf2 + 1) / 2 frequency pairs, so
              // frequency pairs run fastest.
              const int64_t e = pf + (pd - 1) * nf * (nf2 + 1) / 2;
              const int64_t at = nf + nd + (i - 1) * hblock + 2 * e - 2;  // 0-based
              const double f = i <= 3 ? f1 : f3;
              a.rqtf[at] = static_cast<float>(re * f);
              a.rqtf[at + 1] = static_cast<float>(im * f);
            }
          }
        }
    }
  }
  // Damping divided by the drift modulus of the same period and degree of freedom, placed behind
  // the nf periods. A zero modulus is skipped, and the word keeps the zero that replace_arrays put
  // there.
  if (simplified && a.rwdam) {
    for (int32_t c = 1; c <= 6; ++c)
      for (int32_t n = 1; n <= nf; ++n)
        if (qq[n - 1][c - 1] != 0.0)
          a.rwdam[n + c * nf - 1] = static_cast<float>(nn[n - 1][c - 1] / qq[n - 1][c - 1]);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The importer.
// ---------------------------------------------------------------------------------------------

namespace {

constexpr const char* kRduve = "RDUVE ";

bool fail(const Session& s, int32_t label, int32_t& ierr) {
  return import_fail(s, kRduve, label, ierr);
}

// The incoming choice is the default, and the selected number, counted from 1, replaces it.
bool menu(Session& s, const char* title, const std::vector<std::string>& items, int32_t& choice,
          int32_t& ierr) {
  std::vector<FCStr> opts;
  for (const auto& t : items) opts.emplace_back(std::string_view(t));
  std::string t = title;
  MENU(s.ifile(), s.iresu(), s.pair, FStr(t), static_cast<int32_t>(items.size()), opts.data(),
       tirs::kNoExitOption, choice, ierr);
  return ierr >= 0;
}

}  // namespace

namespace {

// The wave drift damping method asked when the file has the coefficients, and for the
// simplified method without the mean drift forces whether the QTF diagonal is stored with them.
bool choose_drift_damping(Session& s, DuveScan& sc, int32_t& icof, int32_t& ierr) {
  // Works directly on the kinds in sc, so this has to run before the table sizes are computed from
  // them.
  bool* k = sc.kind;
  if (!k[kDuveDriftDamping]) return true;
  int32_t choice = icof == 2 ? 2 : 1;
  if (!menu(s, "Wave drift damping calculation method:", {"Simplified method", "Newmans method"},
            choice, ierr))
    return fail(s, 1050, ierr);
  icof = choice;
  if (icof == 1 && !k[kDuveDrift]) {
    term(s, "");
    term(s, "The diagonal of the QTF matrix must be stored to be able to calculate the wave drift damping forces.");
    choice = 1;
    if (!menu(s, "Wave drift damping calculation:",
              {"Store QTF diagonal", "Do not store wave drift damping coefficients",
               "Keep selection (icof=1,QTF)"},
              choice, ierr))
      return fail(s, 1060, ierr);
    // The third item changes neither kind: the damping stays selected and the QTF diagonal is not
    // added.
    if (choice == 1) k[kDuveDrift] = true;
    if (choice == 2) k[kDuveDriftDamping] = false;
  }
  return true;
}

// The sizes of the tables of the kinds taken.
struct DuveSizes {
  // Members are initialised in the order declared here, and transfer and hblock use the four
  // counts, so these must stay in front. With nf = 10 and nd = 3, transfer is 360 + 13 = 373 and
  // hblock is 11 * 4 * 3 * 10 / 2 = 660.
  int32_t nf, nd, nf2, nd2, transfer, hblock, damp_array, damp_size;
  DuveSizes(const DuveScan& sc, int32_t icof)
      : nf(sc.h.nfreq), nd(sc.h.ndir), nf2(nf), nd2(nd), transfer(nf * nd * 12 + nf + nd),
        hblock((nf2 + 1) * (nd2 + 1) * nd * nf / 2),
        damp_array(icof == 1 ? kRwdams : icof == 2 ? kRwdamn : 0),
        damp_size(icof == 1 ? 7 * nf : 9 * nf * nd + nf + nd) {}
};

// The arrays of the kinds taken: all deleted first, then defined, cleared and handed to the read.
bool replace_arrays(Session& s, const DuveScan& sc, const DuveSizes& z, DuveArrays& a,
                    int32_t& ierr) {
  // A kind not taken is neither deleted nor defined, so data the body already has for it remain.
  const bool* k = sc.kind;
  const int32_t nf = z.nf, nd = z.nd;
  if (k[kDuveAmda] && !import_remove_kind(s, kAmdaKind, "RDUVE", 1110, ierr)) return false;
  if (k[kDuveMotion] && !import_remove_kind(s, kMotionKind, "RDUVE", 1140, ierr)) return false;
  if (k[kDuveWave] && !import_remove_kind(s, kWaveKind, "RDUVE", 1150, ierr)) return false;
  if (k[kDuveDriftDamping] && z.damp_array && !s.remove(z.damp_array, "RDUVE", 1160, ierr))
    return false;
  if (k[kDuveQtf] && !s.remove(kRqtf, "RDUVE", 1170, ierr)) return false;
  if (k[kDuveDrift] && !import_remove_kind(s, kDriftKind, "RDUVE", 1180, ierr)) return false;
  const auto define = [&](int32_t n, int32_t size, int32_t label) {
    if (!s.define(n, size, "RDUVE", label, ierr)) return false;
    // The read pass does not write each word, for example where a drift modulus is zero, so the
    // arrays must start as zeros.
    std::fill(s.reals(n), s.reals(n) + size, 0.0f);
    return true;
  };
  // Section A fills three integers for each of the 36 pairs, 108 in all, within the 110. RAMDA
  // needs nf frequencies and 2 nf values for each pair, which makes 73 nf.
  if (k[kDuveAmda] && (!define(kKamda, 110, 1210) || !define(kRamda, 73 * nf, 1220))) return false;
  if (k[kDuveMotion] && !define(kRmotrf, z.transfer, 1240)) return false;
  if (k[kDuveWave] && !define(kRwftrf, z.transfer, 1250)) return false;
  if (k[kDuveDriftDamping] && z.damp_array && !define(z.damp_array, z.damp_size, 1260))
    return false;
  if (k[kDuveQtf] && !define(kRqtf, 6 * z.hblock + nf + nd, 1270)) return false;
  if (k[kDuveDrift] && !define(kRwadrf, 6 * nf * nd + nf + nd, 1280)) return false;
  // DUVE2 tests these pointers to decide whether a section is stored or just read past, so they
  // are set only for the kinds taken.
  if (k[kDuveAmda]) a.kamda = s.ints(kKamda), a.ramda = s.reals(kRamda);
  if (k[kDuveMotion]) a.rmotrf = s.reals(kRmotrf);
  if (k[kDuveWave]) a.rwftrf = s.reals(kRwftrf);
  if (k[kDuveDriftDamping] && z.damp_array) a.rwdam = s.reals(z.damp_array);
  if (k[kDuveQtf]) a.rqtf = s.reals(kRqtf);
  if (k[kDuveDrift]) a.rwadrf = s.reals(kRwadrf);
  return true;
}

// Counts the degrees of freedom whose status is exactly 1; the status word of the group itself is
// left out.
int32_t marked(const Session& s, int32_t status) {
  int32_t c = 0;
  for (int32_t w = 1; w <= 6; ++w) c += s.kstat(status + w) == 1 ? 1 : 0;
  return c;
}

// The groups taken: counts, start words and DOF counts of each kind, its "selected" line and
// its text.
void record_groups(Session& s, const DuveScan& sc, const DuveSizes& z, int32_t icof,
                   const DuveArrays& a, const std::string& text1, const std::string& text2) {
  const bool* k = sc.kind;
  // The 1-based word behind the frequencies and directions, where the first degree of freedom
  // begins. With nf = 10 and nd = 3 it is 14, and the second motion table starts at 14 + 60 = 74.
  const int32_t nf = z.nf, nd = z.nd, base = nf + nd + 1;
  if (k[kDuveAmda]) {
    s.kbody(kAmdaFreqs) = nf, s.kbody(kAmdaPairs) = 36;
    s.kbody(kAmdaIndexStart) = 1, s.kbody(kAmdaStart) = 1;
    import_selected(s, "Added mass and damping have been selected", 41);
    s.store_text(kAmdaText, text1, text2);
  }
  if (k[kDuveQtf]) {
    s.kbody(kQtfStart) = 1;
    for (int32_t m = 0; m < 6; ++m) s.kbody(kQtfPointers + m) = base + m * z.hblock;
    s.kbody(kQtfFreqs) = nf, s.kbody(kQtfFreqs2) = z.nf2;
    s.kbody(kQtfDirections) = nd, s.kbody(kQtfDirections2) = z.nd2;
    s.kbody(kQtfModelCode) = 1, s.kbody(kQtfSymmetryCode) = 0;
    int32_t c = 0;
    for (int32_t w = 1; w <= 6; ++w) c += s.kstat(kQtfStatus + w) > 0 ? 1 : 0;
    s.kstat(kQtfStatus) = c;
    import_selected(s, "Quadratic wave force coeff. have been selected", 47);
    s.store_text(kQtfText, text1, text2);
  }
  if (k[kDuveMotion]) {
    s.kbody(kMotionDirs) = nd, s.kbody(kMotionFreqs) = nf, s.kbody(kMotionStart) = 1;
    for (int32_t m = 0; m < 6; ++m) s.kbody(kMotionPointers + m) = base + m * 2 * nf * nd;
    s.kstat(kMotionStatus) = marked(s, kMotionStatus);
    import_selected(s, "Respones amplitude operators have been selected", 47);
    s.store_text(kMotionText, text1, text2);
  }
  if (k[kDuveWave]) {
    s.kbody(kWaveForceDirs) = nd, s.kbody(kWaveForceFreqs) = nf, s.kbody(kWaveForceStart) = 1;
    for (int32_t m = 0; m < 6; ++m) s.kbody(kWaveForcePointers + m) = base + m * 2 * nf * nd;
    s.kstat(kWaveForceStatus) = marked(s, kWaveForceStatus);
    import_selected(s, "1.order excitation forces have been selected", 47);
    s.store_text(kWaveText, text1, text2);
  }
  if (k[kDuveDriftDamping]) {
    if (icof == 1) {
      s.kbody(kDriftDampingPeriods) = nf, s.kbody(kDriftDampingStart) = 1;
      import_selected(s, "Wave drift damping coeff. for simplified method have been selected", 70);
    } else if (icof == 2) {
      s.kbody(kDriftDampingSymmetry) = 0;
      s.kbody(kDriftDamping2Dirs) = nd, s.kbody(kDriftDamping2Freqs) = nf;
      s.kbody(kDriftDamping2Start) = 1;
      // Pointers are given to the coefficients present, packed without gaps, and 0 to the others.
      // DUVE2 sets all nine flags together, so r keeps pace with q and the pointers agree with the
      // places it wrote to.
      int32_t r = 0;
      for (int32_t q = 0; q < 9; ++q) {
        if (a.newman_flags[q]) ++r;
        s.kbody(kDriftDamping2Pointers + q) =
            a.newman_flags[q] ? nf + nd + 1 + (r - 1) * nf * nd : 0;
      }
      import_selected(s, "Wave drift damping coefficients for Newman method have been selected", 68);
    }
    s.store_text(kDriftDampingText, text1, text2);
  }
  if (k[kDuveDrift]) {
    s.kbody(kDriftForceDirs) = nd, s.kbody(kDriftForceFreqs) = nf, s.kbody(kDriftForceStart) = 1;
    int32_t r = 0;
    for (int32_t m = 1; m <= 6; ++m) {
      if (s.kstat(kDriftForceStatus + m) == 1) ++r;
      // The lower bound of 1 keeps the pointer at the first table when no degree of freedom has
      // been marked so far.
      s.kbody(kDriftForcePointers + m - 1) = nf + nd + 1 + (std::max(r, 1) - 1) * nf * nd;
    }
    s.kstat(kDriftForceStatus) = marked(s, kDriftForceStatus);
    import_selected(s, "2.order wave drift forces have been selected", 45);
    s.store_text(kDriftText, text1, text2);
  }
}

// Centre of gravity first: the inertias are taken about the body origin from it. Then mass,
// position (none on the file), the stiffness matrix of the file with its restoring coefficients
// offered, and the file's damping.
bool confirm_duve_body(Session& s, const DuveScan& sc, const std::string& text1,
                       const std::string& text2, int32_t& ierr) {
  const char* const routine = "RDUVE";
  if (!import_mass_arrays(s, routine, ierr)) return false;
  if (!import_ask_cog(s, kCapitalMass, kRduve, sc.cog, ierr)) return false;
  const float* g = s.reals(kRcog);
  // These are still radii of gyration, as DUVE1 left them, not inertias.
  const double m = sc.mass[0], rx = sc.mass[1], ry = sc.mass[3], rz = sc.mass[6];
  const double x = g[0], y = g[1], z = g[2];
  // Parallel axis rule: the inertia about the centre of gravity, m r^2, plus m times the squared
  // distance to the body axis. With m = 2, rx = 3, y = 0 and z = 4 the X entry is 18 + 32 = 50.
  // The centre just confirmed is used, so a changed answer moves the offered inertias too.
  float mass[7] = {static_cast<float>(m),
                   static_cast<float>(m * rx * rx + m * (y * y + z * z)),
                   static_cast<float>(m * x * y),
                   static_cast<float>(m * ry * ry + m * (x * x + z * z)),
                   static_cast<float>(m * x * z),
                   static_cast<float>(m * y * z),
                   static_cast<float>(m * rz * rz + m * (x * x + y * y))};
  if (!import_ask_mass(s, kCapitalMass, kRduve, mass, ierr)) return false;
  // The products are stored as offered, without a change of sign.
  std::copy(mass, mass + 7, s.reals(kRmass));
  s.kstat(kMassStatus) = 1;
  import_echo_mass(s, kCapitalMass, 2);
  s.store_text(kMassText, text1, text2);

  if (s.kstat(kLocationStatus) == 0 &&
      !s.define(kRloca, 6, FCStr(std::string_view(routine)), 6410, ierr))
    return false;
  const float position[6] = {};
  if (!import_confirm_position(s, kCapitalPosition, routine, position, position, 6400, 2, ierr))
    return false;

  if (s.kstat(kStiffnessStatus) == 0 &&
      !s.define(kRstif, 42, FCStr(std::string_view(routine)), 6610, ierr))
    return false;
  double kk[6][6];
  // A working copy, since sc is const. For a structure with columns it already includes the terms
  // added by DUVE1, and a no to the question below stores it as it is.
  std::copy(&sc.k[0][0], &sc.k[0][0] + 36, &kk[0][0]);
  // Row and column, counted from 1, of C33, C34, C35, C44, C45, C46, C55 and C56.
  static const int32_t kPlaces[8][2] = {{3, 3}, {3, 4}, {3, 5}, {4, 4}, {4, 5}, {4, 6}, {5, 5}, {5, 6}};
  float c[8];
  for (int32_t q = 0; q < 8; ++q) c[q] = static_cast<float>(kk[kPlaces[q][0] - 1][kPlaces[q][1] - 1]);
  int32_t answer = 1;
  if (!import_ask_yes(s, "SPECIFY HYDROSTATIC STIFFNESS (linear input stiffness included)?", answer, ierr))
    return fail(s, 6600, ierr);
  if (answer == 1) {
    if (!import_ask_restoring(s, c, ierr)) return fail(s, 6700, ierr);
    for (int32_t q = 0; q < 8; ++q) kk[kPlaces[q][0] - 1][kPlaces[q][1] - 1] = c[q];
  }
  float* rstif = s.reals(kRstif);
  // The first six words are the reference position, taken as zero; the matrix follows column by
  // column, so kk[2][3] goes to word 6 + 18 + 2 = 26.
  for (int32_t q = 0; q < 6; ++q) rstif[q] = 0.0f;
  for (int32_t col = 0; col < 6; ++col)
    for (int32_t row = 0; row < 6; ++row) rstif[6 + 6 * col + row] = static_cast<float>(kk[row][col]);
  s.kstat(kStiffnessStatus) = 1;
  s.kbody(kStiffnessModel) = 1;
  import_echo_stiffness(s, 2);
  s.store_text(kStiffnessText, text1, text2);

  // Set by DUVE1 once the header matrices were read, which includes a ship refused for its number
  // of pontoons.
  if (sc.damping) {
    // RLDAMP(i, j) is the file's row j, column i.
    float d[36];
    for (int32_t i = 0; i < 6; ++i)
      for (int32_t j2 = 0; j2 < 6; ++j2) d[6 * j2 + i] = static_cast<float>(sc.h.d[j2][i]);
    if (!import_confirm_damping(s, routine, d, text1, text2, ierr)) return false;
  }
  return true;
}

}  // namespace

// Runs the steps in the order their results are needed. On the way out icof holds the drift
// damping method chosen, and ierr is 0 only if each step succeeded.
void RDUVE(Session& s, int32_t& icof, int32_t& ierr) {
  const TestPrintScope trace("RDUVE", s.level("RDUVE"), s.lpu());
  const int32_t unit = GET_INSTALL_PARAM(kAsciiUnitParam);
  FText<40> name{FCStr(std::string_view("duve.bin"))};
  if (!import_open(s, name, kAsciiFile, kRduve, ierr)) return;

  import_file_heading(s, "The file contains results from DUVE ");
  import_marker(s, "***** START DUMP OF FILE HEADING **");
  fio::ListReader in(unit);
  DuveScan sc;
  if (DUVE1(in, sc, s) < 0) {
    fio::close(unit);
    return (void)fail(s, 1000, ierr);
  }
  import_marker(s, "***** END DUMP OF FILE HEADING ****");
  if (!choose_drift_damping(s, sc, icof, ierr)) return;

  // Computed after the drift damping dialogue, which can change both icof and the kinds.
  const DuveSizes sizes(sc, icof);
  DuveArrays a;
  if (!replace_arrays(s, sc, sizes, a, ierr)) return;
  if (DUVE2(in, sc, icof, a, s) < 0) {
    fio::close(unit);
    return (void)fail(s, 1300, ierr);
  }
  std::string text1, text2;
  if (!import_ask_text(s, "Identifying text for hydrodynamic coeff.", kRduve,
                       sc.h.title.substr(0, std::min<std::size_t>(60, sc.h.title.size())),
                       text1, text2, ierr))
    return;
  // Must follow DUVE2, whose status words and Newman flags decide the counts and pointers recorded
  // here.
  record_groups(s, sc, sizes, icof, a, text1, text2);

  // The file can be closed here because the body dialogue works from the header values kept in sc.
  fio::close(unit);
  import_closed_box(s, "!   DUVE  FILE IS CLOSED                                             !", 2, 5);
  if (!confirm_duve_body(s, sc, text1, text2, ierr)) return;
  ierr = 0;
}

}  // namespace vork::pelgir
