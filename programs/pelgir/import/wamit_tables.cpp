// The read of a WAMIT output file's tables that the scan found and the user chose, into the
// arrays the driver has defined: added mass and damping over frequency and of the two limit
// blocks, exciting forces, response amplitude operators and mean drift forces (plain or
// bidirectional), made dimensional with the system's density and gravity and the file's length
// scale, the frequencies in ascending order and the headings in radians.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "core/checks.h"
#include "core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/import/wamit_detail.h"

namespace vork::pelgir {

using namespace wamit_detail;

namespace {

// Local DOF of a DOF index running over all bodies, and whether it belongs to body ib.
int32_t local_dof(int32_t i) {
  VORK_CHECK(i >= 1, "local_dof", "dof", i);
  const int32_t l = i - 6 * (i / 6);
  return l == 0 ? 6 : l;
}
bool of_body(int32_t i, int32_t ib) { return i >= 1 && (i + 5) / 6 == ib; }

// The section names that end a search for the next heading block.
constexpr std::string_view kSectionNames[] = {"Wave period", "ADDED-MASS", "HASKIND EXCITING",
                                             "DIFFRACTION EXCITING", "RESPONSE AMPLITUDE",
                                             "Momentum Conservation", "Pressure Integration"};

// A row of a table: a line whose first item does not begin with a letter (a damaged number,
// "NaN" excepted, is then refused by its decoding instead of ending the table unseen). A rule of
// asterisks between period blocks is not a row.
bool table_row(const std::string& line) {
  std::size_t at = 0;
  const std::string_view first = next_item(line, at);
  if (first.empty()) return false;
  const char c = first[0];
  if (first == "NaN" || first == "nan") return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
  const std::size_t b = line.find_first_not_of(' ');
  const std::size_t e = line.find(' ', b);
  const std::size_t n = (e == std::string::npos ? line.size() : e) - b;
  return !(n > 16 && line.find_first_not_of('*', b) >= b + n);
}

// A line laid out as a row of a transfer table (an index, a modulus and a phase) whose index
// does not read as a number, as `table_row` takes it for a title.
bool damaged_row(const std::string& line) {
  if (table_row(line)) return false;
  std::size_t at = 0;
  const std::string_view index = next_item(line, at), mod = next_item(line, at),
                         phase = next_item(line, at);
  double v = 0;
  return !index.empty() && !mod.empty() && !phase.empty() && next_item(line, at).empty() &&
         decode(mod, v) && decode(phase, v);
}

struct Reader {
  TextLines& in;
  WamitScan& sc;
  Session& s;
  double rho, g, l;
  int32_t version = 0;
  int32_t n = 0;  // the period block being read, from 1

  int32_t error(const std::string* line, const std::string& why = std::string()) {
    return line_error(s, "WAMIT2", 1100, in, line, why);
  }
  int32_t cut(const std::string& what) { return cut_error(s, "WAMIT2", 1100, in, what); }
  std::string in_period() const {
    return " of wave period " + std::to_string(n) + " of " + std::to_string(sc.nper);
  }
  int32_t damaged(const std::string& line, const char* table) {
    return error(&line, std::string("A number of the ") + table + " table" + in_period() +
                            " does not read");
  }
  // Mode index `item` (0 the first of the line, 1 the second) of a row as a whole number of 1
  // to 6 NBODY into i; false after the message when it is none (7, 0, -3, 1e300, 2.5 in a
  // one-body file). A value beyond the range of an integer is never converted.
  bool mode_index(const std::string& line, double v, int32_t item, const std::string& table,
                  int32_t& i) {
    const int32_t last = 6 * sc.nbody;
    if (v >= 1.0 && v <= last && v == std::trunc(v)) {
      i = static_cast<int32_t>(v);
      return true;
    }
    std::size_t at = 0;
    std::string_view text = next_item(line, at);
    if (item == 1) text = next_item(line, at);
    error(&line, "The mode index " + std::string(text) + " of the " + table + in_period() +
                     " is not one of 1 to " + std::to_string(last));
    return false;
  }
  // The values of a row, made dimensional, as the single-precision tables hold them: false after
  // the message when one lies beyond their range (a 1e300 reads as a number).
  bool fits(const std::string& line, std::initializer_list<double> values, const std::string& table) {
    for (const double x : values)
      if (!(std::fabs(x) <= std::numeric_limits<float>::max())) {
        error(&line, "A value of the " + table + in_period() + " is beyond the range of a number");
        return false;
      }
    return true;
  }
  // The mode pair (I, J) of a row's first two values, its place `key` in a table of `modes`
  // squared marked in `listed`; false after the message when an index is none or the pair was
  // met before in the table.
  bool pair_once(const std::string& line, const double* v, const std::string& table,
                 std::size_t modes, std::vector<char>& listed, int32_t& I, int32_t& J,
                 std::size_t& key) {
    if (!mode_index(line, v[0], 0, table, I) || !mode_index(line, v[1], 1, table, J)) return false;
    key = static_cast<std::size_t>(I - 1) * modes + (J - 1);
    if (listed[key]) {
      twice(line, "the pair (" + std::to_string(I) + ", " + std::to_string(J) + ")", table);
      return false;
    }
    listed[key] = 1;
    return true;
  }
  // A mode or pair met a second time in one table: the row it stands for is lost.
  int32_t twice(const std::string& line, const std::string& what, const std::string& table) {
    return error(&line, "The " + table + in_period() + " lists " + what +
                            " twice: each table holds each once");
  }

  // The next finite period block: its frequency; 1 at the end of the file, -1 on error.
  int32_t period(double& w) {
    std::string line;
    for (;;) {
      if (!in.next(line)) return 1;
      const std::size_t k = line.find("Wave period");
      if (k == std::string::npos || period_kind(line, k) != kFinitePeriod) continue;
      const auto it = items(columns(line, k + 19), 6);
      double t;
      if (it.empty() || !decode(it[0], t) || t == 0.0) return error(&line);
      w = kTwoPi / t;
      return 0;
    }
  }
  // Period block `block` of NPER: its frequency; -1 (with the message) when the file ends first.
  int32_t next_block(int32_t block, double& w) {
    n = block;
    const int32_t st = period(w);
    if (st > 0) return cut("its results: wave period " + std::to_string(block) + " of " +
                           std::to_string(sc.nper) + " is missing");
    return st;
  }
  // The next line holding the key within the current period block (and, for a heading, within
  // its section): false after the message when the block or the file ends first.
  bool find(std::string_view key, std::string& line, bool heading, const char* what) {
    for (int32_t m = 0; m < kPeriodGuard; ++m) {
      if (!in.next(line)) return cut(what + in_period()), false;
      if (has(line, key)) return true;
      bool ended = false;
      for (std::string_view stop : kSectionNames)
        ended = ended || ((heading || stop == "Wave period") && has(line, stop));
      if (ended) {
        error(&line, std::string("The ") + what + in_period() + " is missing");
        return false;
      }
    }
    error(nullptr, std::string("The ") + what + in_period() + " is missing");
    return false;
  }
  int32_t place(int32_t block) const { return sc.increasing ? sc.nper - block + 1 : block; }
  bool skip(int32_t count, const char* what) {
    std::string line;
    for (int32_t k = 0; k < count; ++k)
      if (!in.next(line)) return cut(what + in_period()), false;
    return true;
  }
};

int32_t read_version_and_scale(Reader& r) {
  r.in.rewind();
  std::string line;
  for (int32_t n = 0; n < 2000; ++n) {
    if (!r.in.next(line)) return r.cut("its heading: no \"Length scale:\" line");
    std::size_t k = line.find("WAMIT  Version ");
    if (k != std::string::npos) {
      std::size_t c = k + 15;
      while (c < line.size() && line[c] == ' ') ++c;
      bool got = false;
      for (int32_t t = 0; t < 9 && c < line.size(); ++t, ++c) {
        if (line[c] >= '0' && line[c] <= '9') {
          r.version = line[c] - '0';
          got = true;
          break;
        }
      }
      if (!got) return r.error(&line);
    }
    if ((k = line.find("Length scale:")) != std::string::npos) {
      const auto it = items(columns(line, k + 15), 6);
      double v;
      if (it.empty() || !decode(it[0], v)) return r.error(&line);
      r.l = v;
      return 0;
    }
  }
  return trace_error(r.s, "WAMIT2", 110);
}

int32_t read_added_mass(Reader& r) {
  WamitScan& sc = r.sc;
  const int32_t nmax = std::min(sc.nadm, 36);
  int32_t* kamda = r.s.ints(kKamda);
  float* ramda = r.s.reals(kRamda);
  r.in.rewind();
  // The length scale's powers of the three kinds of element (L^3, L^4, L^5).
  const double l_power[3] = {std::pow(r.l, 3), std::pow(r.l, 4), std::pow(r.l, 5)};
  int32_t m_max = 0;
  std::string line;
  const std::string table = "added-mass and damping table";
  const int32_t modes = 6 * sc.nbody;
  // The pairs a period's table lists, and those of the first period's.
  std::vector<char> listed(static_cast<std::size_t>(modes) * modes), first(listed.size());
  for (int32_t n = 1; n <= sc.nper; ++n) {
    double w;
    if (r.next_block(n, w) < 0) return -1;
    const int32_t p = r.place(n);
    ramda[p - 1] = static_cast<float>(w);
    std::fill(listed.begin(), listed.end(), 0);
    if (!r.find("ADDED-MASS AND DAMPING", line, false, "added-mass and damping table")) return -1;
    if (!r.skip(2, "added-mass and damping table")) return -1;
    if (!r.in.next(line)) return r.cut("the added-mass and damping table" + r.in_period());
    if (!blank_text(line)) r.in.step_back();
    for (int32_t row = 0; row < sc.nadm; ++row) {
      if (!r.in.next(line)) return r.cut("the added-mass and damping table" + r.in_period());
      // Every period lists the pairs of the first: a blank line before their count is a row
      // deleted or blanked.
      if (blank_text(line))
        return r.error(&line, "The " + table + r.in_period() + " lists " + std::to_string(row) +
                                  " pairs where the first lists " + std::to_string(sc.nadm));
      double v[4];
      if (!read_values(line, v, 4)) return r.damaged(line, "added-mass and damping");
      int32_t I = 0, J = 0;
      std::size_t key = 0;
      if (!r.pair_once(line, v, table, modes, listed, I, J, key)) return -1;
      if (n > 1 && !first[key])
        return r.error(&line, "The " + table + r.in_period() + " lists the pair (" +
                                  std::to_string(I) + ", " + std::to_string(J) +
                                  "), which the first period's does not");
      if (!of_body(I, sc.ib) || !of_body(J, sc.ib)) continue;
      const int32_t i = local_dof(I), j = local_dof(J);
      // Each (i, j) pair keeps the slot it got in the first period, so a period that lists the
      // same pairs in another order files its values under the right pair; entries beyond the
      // array's room (36 pairs) are dropped.
      int32_t m = 0;
      for (int32_t q = 1; q <= m_max && m == 0; ++q)
        if (kamda[3 * q - 3] == i && kamda[3 * q - 2] == j) m = q;
      if (m == 0) {
        if (m_max >= nmax) continue;
        m = ++m_max;
        const int32_t off = (2 * m - 1) * sc.nper + 1;
        kamda[3 * m - 3] = i, kamda[3 * m - 2] = j, kamda[3 * m - 1] = off;
      }
      const int32_t k = (i <= 3 && j <= 3) ? 3 : (i >= 4 && j >= 4) ? 5 : 4;
      const double lk = l_power[k - 3];
      const int32_t off = kamda[3 * m - 1];
      if (!r.fits(line, {v[2] * r.rho * lk, v[3] * r.rho * w * lk}, table)) return -1;
      ramda[off + p - 2] = static_cast<float>(v[2] * r.rho * lk);
      ramda[off + sc.nper + p - 2] = static_cast<float>(v[3] * r.rho * w * lk);
    }
    if (n == 1) first = listed;
    // A row beyond the count of the first period (a damaged row that stopped the count there)
    // would be lost unseen.
    if (r.in.next(line)) {
      if (table_row(line))
        return r.error(&line, "The added-mass and damping table" + r.in_period() +
                                  " holds more rows than the first period's or a damaged row");
      r.in.step_back();
    }
  }
  sc.nadm = std::min(m_max, nmax);
  return 0;
}

// The added mass of the limit blocks before the finite periods, for the chosen body.
int32_t read_limit_added_mass(Reader& r) {
  WamitScan& sc = r.sc;
  r.in.rewind();
  std::string line;
  const int32_t modes = 6 * sc.nbody;
  std::vector<char> listed(static_cast<std::size_t>(modes) * modes);
  for (int32_t guard = 0; guard < kHeaderGuard * 10 && r.in.next(line); ++guard) {
    const std::size_t k = line.find("Wave period");
    if (k == std::string::npos) continue;
    const PeriodKind kind = period_kind(line, k);
    if (kind == kFinitePeriod) break;
    const int32_t which = kind == kInfinitePeriod ? 0 : 1;
    const std::string table = std::string("added-mass table of the wave period ") +
                              (which == 0 ? "infinite" : "zero");
    std::fill(listed.begin(), listed.end(), 0);
    bool in_table = false;
    while (r.in.next(line)) {
      if (has(line, "Wave period")) {
        r.in.step_back();
        break;
      }
      if (has(line, "ADDED-MASS")) {
        in_table = true;
        continue;
      }
      if (!in_table) continue;
      if (!table_row(line)) {
        if (sc.limit_found[which] && blank_text(line)) in_table = false;
        continue;
      }
      double v[3];
      if (!read_values(line, v, 3))
        return r.error(&line, "A number of the added-mass table of the wave period " +
                                  std::string(which == 0 ? "infinite" : "zero") + " does not read");
      sc.limit_found[which] = true;
      int32_t I = 0, J = 0;
      std::size_t key = 0;
      if (!r.pair_once(line, v, table, modes, listed, I, J, key)) return -1;
      if (!of_body(I, sc.ib) || !of_body(J, sc.ib)) continue;
      const int32_t i = local_dof(I), j = local_dof(J);
      const int32_t e = (i <= 3 && j <= 3) ? 3 : (i >= 4 && j >= 4) ? 5 : 4;
      if (!r.fits(line, {v[2] * r.rho * std::pow(r.l, e)}, table)) return -1;
      sc.limit_mass[which][6 * (j - 1) + (i - 1)] = static_cast<float>(v[2] * r.rho * std::pow(r.l, e));
    }
  }
  return 0;
}

// Exciting forces (mode 0) or motion transfer functions (mode 1).
int32_t read_transfer(Reader& r, int32_t mode) {
  WamitScan& sc = r.sc;
  const char* key = mode == 1 ? "RESPONSE AMPLITUDE OPERATORS"
                    : sc.kind[kWamitHaskind] ? "HASKIND EXCITING" : "DIFFRACTION EXCITING";
  const char* table = mode == 1 ? "response amplitude" : "exciting-force";
  const std::string what = std::string(table) + " table";
  float* a = r.s.reals(mode == 1 ? kRmotrf : kRwftrf);
  const int32_t status = mode == 1 ? kMotionStatus : kWaveForceStatus;
  const int32_t nper = sc.nper, nhead = sc.nhead;
  r.in.rewind();
  std::string line;
  int32_t first_rows = -1;
  std::vector<char> listed(static_cast<std::size_t>(6 * sc.nbody));  // the modes of a heading
  for (int32_t n = 1; n <= nper; ++n) {
    double w;
    if (r.next_block(n, w) < 0) return -1;
    const int32_t p = r.place(n);
    a[p - 1] = static_cast<float>(w);
    if (!r.find(key, line, false, what.c_str())) return -1;
    for (int32_t h = 1; h <= nhead; ++h) {
      const std::string heading = "heading " + std::to_string(h) + " of the " + what;
      if (!r.find("Wave Heading", line, true, heading.c_str())) return -1;
      const auto it = items(columns(line, 22, kLineLength), 6);
      double beta;
      if (it.empty() || !decode(it[0], beta)) return r.error(&line);
      a[nper + h - 1] = static_cast<float>(beta * kPi / 180.0);
      if (!r.skip(3, what.c_str())) return -1;
      int32_t rows = 0;
      std::fill(listed.begin(), listed.end(), 0);
      for (int32_t row = 0; row < 6 * sc.nbody; ++row) {
        double v[3];
        if (!r.in.next(line)) return r.cut("the " + what + r.in_period());
        // A row whose mode index does not read (a word, "Inf", a bare exponent) would end the
        // rows as a title does, and a blanked row as the blank after the last: both are refused.
        if (damaged_row(line)) return r.damaged(line, table);
        if (!table_row(line)) {
          if (blank_text(line)) {
            if (r.in.next(line) && (table_row(line) || damaged_row(line))) {
              return r.error(&line, "The line before is blank: a row of the " + what +
                                        r.in_period() + " is missing");
            }
          }
          // The line that ends the heading's rows is looked at again by the next search.
          r.in.step_back();
          break;
        }
        ++rows;
        if (!read_values(line, v, 3)) return r.damaged(line, table);
        int32_t I = 0;
        if (!r.mode_index(line, v[0], 0, "heading " + std::to_string(h) + " of the " + what, I))
          return -1;
        if (listed[I - 1]) return r.twice(line, "mode " + std::to_string(I), heading);
        listed[I - 1] = 1;
        if (!of_body(I, sc.ib)) continue;
        const int32_t i = local_dof(I);
        double x = v[1];
        if (mode == 0) x *= r.rho * r.g * (i <= 3 ? r.l * r.l : r.l * r.l * r.l);
        else if (i >= 4) x /= r.l;
        const double phi = v[2] * kPi / 180.0;
        double c = std::cos(phi), sn = std::sin(phi);
        if (!std::isfinite(c) || !std::isfinite(sn)) c = 1.0, sn = 0.0;
        const int32_t at = nper + nhead + 2 * nhead * nper * (i - 1) + 2 * nhead * (p - 1) + 2 * h - 1;
        if (!r.fits(line, {x}, heading)) return -1;
        a[at - 1] = static_cast<float>(x * c);
        a[at] = static_cast<float>(x * sn);
        if (mode == 1 || (n == 1 && h == 1)) r.s.kstat(status + i) = 1;
      }
      // Every heading of every period lists the modes of the first: fewer rows are a row lost.
      if (first_rows < 0) first_rows = rows;
      if (rows != first_rows) {
        return r.error(&line, "The " + heading + r.in_period() + " lists " + std::to_string(rows) +
                                  " rows where the first lists " + std::to_string(first_rows));
      }
    }
  }
  return 0;
}

int32_t drift_row_error(Reader& r, int32_t row, int32_t dof, double amp, double phase) {
  line_error(r.s, "WAMIT2", 1500, r.in, nullptr,
             "A row of the mean drift table" + r.in_period() + " is missing or does not read");
  const int32_t lpu = r.s.lpu();
  fio::put(lpu, "Error");
  fio::Rec a, b, c, d;
  a.A("II =").I(row, 4);
  fio::put(lpu, a);
  fio::put(lpu, "  Last read values:");
  b.A("  IDOF =").I(dof, 3);
  c.A("  Amp =").E(amp, 14, 6);
  d.A("  Phase =").E(phase, 14, 6);
  fio::put(lpu, b), fio::put(lpu, c), fio::put(lpu, d);
  return -1;
}

int32_t read_drift(Reader& r) {
  WamitScan& sc = r.sc;
  const bool bi = sc.kind[kWamitBiMomentum] || sc.kind[kWamitBiPressure];
  const bool pressure = sc.kind[kWamitPressure] || sc.kind[kWamitBiPressure];
  const int32_t nper = sc.nper, nhead = sc.nhead, ndir2 = sc.ndir2;
  float* a = r.s.reals(bi ? kRqtf : kRwadrf);
  const int32_t rows = (pressure && !bi ? 6 : 3) * sc.nbody;
  const int64_t block = static_cast<int64_t>(nper) * nhead * (ndir2 + 1);
  const double rgl = r.rho * r.g * r.l, rgl2 = rgl * r.l;
  std::vector<char> listed(static_cast<std::size_t>(6 * sc.nbody));  // the modes of a heading
  r.in.rewind();
  std::string line;
  for (int32_t n = 1; n <= nper; ++n) {
    double w;
    if (r.next_block(n, w) < 0) return -1;
    const int32_t p = r.place(n);
    a[p - 1] = static_cast<float>(w);
    if (!r.find(pressure ? "Pressure Integration" : "Momentum Conservation", line, false,
                "mean drift table"))
      return -1;
    for (int32_t h1 = 1; h1 <= nhead; ++h1) {
      for (int32_t h2 = bi ? h1 : 1; h2 <= (bi ? ndir2 : 1); ++h2) {
        if (!r.find("Wave Heading", line, true, "heading block of the mean drift table")) return -1;
        const auto it = items(columns(line, 22, kLineLength), 6);
        double beta;
        if (it.size() < (bi ? 2u : 1u) || !decode(it[bi ? 1 : 0], beta)) return r.error(&line);
        a[nper + (bi ? h2 : h1) - 1] = static_cast<float>(beta * kPi / 180.0);
        if (!r.skip(3, "mean drift table")) return -1;
        double value[6] = {};
        bool marked[6] = {};
        if (r.version >= 5 || bi) {
          std::fill(listed.begin(), listed.end(), 0);
          for (int32_t row = 1; row <= rows; ++row) {
            double v[3] = {};
            if (!r.in.next(line) || !read_values(line, v, 3))
              return drift_row_error(r, row, std::fabs(v[0]) < 1e9 ? static_cast<int32_t>(v[0]) : 0,
                                     v[1], v[2]);
            int32_t I = 0;
            if (!r.mode_index(line, v[0], 0, "mean drift table", I)) return -1;
            if (listed[I - 1]) return r.twice(line, "mode " + std::to_string(I), "mean drift table");
            listed[I - 1] = 1;
            if (!of_body(I, sc.ib)) continue;
            const int32_t i = local_dof(I);
            if (bi) {
              const double f = v[1] * (i <= 3 ? rgl : rgl2), phi = v[2] * kPi / 180.0;
              const int32_t hh = (h1 - 1) * ndir2 - h1 * (h1 - 1) / 2 + h2;
              const int64_t q = p + static_cast<int64_t>(nper) * (hh - 1);
              const int64_t at = nper + nhead + (i - 1) * block + 2 * q - 1;
              if (!r.fits(line, {f}, "mean drift table")) return -1;
              a[at - 1] = static_cast<float>(f * std::cos(phi));
              a[at] = static_cast<float>(f * std::sin(phi));
              if (h1 == 1 && h2 == 1) r.s.kstat(kQtfStatus + i) = 1;
            } else {
              value[i - 1] = std::fabs(v[2]) > 90.0 ? -v[1] : v[1];
              marked[i - 1] = true;
            }
          }
        } else {
          double v[6];
          const int32_t nrow = pressure ? 2 : 1;
          for (int32_t row = 0; row < nrow; ++row) {
            if (!r.in.next(line)) return r.cut("the mean drift table" + r.in_period());
            if (!read_values(line, v + 3 * row, 3)) return r.damaged(line, "mean drift");
          }
          if (pressure) {
            for (int32_t i = 0; i < 6; ++i) value[i] = v[i], marked[i] = true;
          } else {
            value[0] = v[0], value[1] = v[1], value[5] = v[2];
            marked[0] = marked[1] = marked[5] = true;
          }
        }
        if (bi) continue;
        for (int32_t i = 1; i <= 6; ++i) {
          if (!marked[i - 1]) continue;
          const int32_t slot = pressure ? i : (i == 1 ? 1 : i == 2 ? 2 : i == 6 ? 3 : 0);
          if (slot == 0) continue;
          const double f = value[i - 1] * (i <= 3 ? rgl : rgl2);
          if (!r.fits(line, {f}, "mean drift table")) return -1;
          a[nper + nhead + nper * nhead * (slot - 1) + nhead * (p - 1) + h1 - 1] = static_cast<float>(f);
          if (n == 1 && h1 == 1) r.s.kstat(kDriftForceStatus + i) = 1;
        }
      }
    }
  }
  return 0;
}

}  // namespace

int32_t WAMIT2(TextLines& in, WamitScan& sc, Session& s) {
  const TestPrintScope trace("WAMIT2", s.level("WAMIT2"), s.lpu());
  Reader r{in, sc, s, s.rconst()[kRhow - 1], s.rconst()[kGrav - 1], sc.length};
  if (read_version_and_scale(r) != 0) return -1;
  if (sc.kind[kWamitAmda] && (read_added_mass(r) < 0 || read_limit_added_mass(r) < 0)) return -1;
  if ((sc.kind[kWamitHaskind] || sc.kind[kWamitDiffraction]) && read_transfer(r, 0) < 0) return -1;
  if (sc.kind[kWamitRao] && read_transfer(r, 1) < 0) return -1;
  bool drift = false;
  for (int32_t k = kWamitMomentum; k <= kWamitBiPressure; ++k) drift = drift || sc.kind[k];
  if (drift && read_drift(r) < 0) return -1;
  return 0;
}

}  // namespace vork::pelgir
