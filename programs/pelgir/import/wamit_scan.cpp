// The scan of a WAMIT output file: the header pass (depth, density and its scale factor,
// symmetry, length scale, body position and choice, volumes, restoring coefficients, centre of
// gravity, radii of gyration, external mass and damping), the period pass that counts the
// periods, pairs and heading blocks of each result kind, the report, the questions which kinds
// to read, and the mass, inertias and stiffness made dimensional.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/list_reader.h"
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/import/wamit_detail.h"

namespace vork::pelgir {

using namespace wamit_detail;

namespace {

constexpr int32_t kAddedMassLines = 1000;
constexpr int32_t kForeignBodyLines = 25;
constexpr int32_t kPauseLines = 20;
constexpr int32_t kMassFileUnitParam = 52;

std::size_t find(const std::string& line, std::string_view key) { return line.find(key); }

bool read_int(std::string_view item, int32_t& v) {
  double d = 0;
  if (!decode(item, d) || std::fabs(d) > 1.0e9 || d != std::floor(d)) return false;
  v = static_cast<int32_t>(d);
  return true;
}

std::string trimmed(const std::string& line) {
  const auto e = line.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : line.substr(0, e + 1);
}

constexpr const char* kBadSequence = "Bad sequence of wave periods";

// The rows and columns of the bodies before body ib in a matrix over all bodies' degrees of
// freedom: body ib's block of six starts after them.
constexpr int32_t body_block_start(int32_t ib) { return 6 * (ib - 1); }

float snapped_fac(float fac) {
  if (fac > 0.0009f && fac < 0.0011f) return 0.001f;
  if (fac > 0.9f && fac < 1.1f) return 1.0f;
  if (fac > 900.0f && fac < 1100.0f) return 1000.0f;
  return fac;
}

// The state of the header pass.
struct Header {
  TextLines& in;
  WamitScan& scan;
  Session& s;
  int64_t echoed = 0;
  int32_t listed = 0;  // bodies listed only by their own "Body number" blocks
  bool several = false;
  bool ext_mass = false;
  float extm[36] = {};  // row r, column c at 6(c-1)+(r-1)
  double vol[3] = {};
  double radii[9] = {};  // R11, R12, R13, R21, ...

  // The next line, echoed on both units, with the pause rule.
  int32_t read(std::string& line) {
    if (!in.next(line)) return 1;
    s.both(trimmed(line));
    if (++echoed % kPauseLines == 0) {
      int32_t ierr = 0;
      CONTINUE(s.ifile(), s.iresu(), s.pair, 1, ierr);
      if (ierr < 0) return trace_error(s, "WAMIT1", 1020);
    }
    return 0;
  }
};

// Six rows of six numbers into m (row r, column c at 6(c-1)+(r-1)) times fac; from the output
// file's own lines (echoed) or from a separate file's reader.
int32_t read_matrix_rows(Header& h, float* m, float fac, std::string& line) {
  for (int32_t r = 0; r < 6; ++r) {
    const int32_t st = h.read(line);
    if (st != 0) return st < 0 ? st : line_error(h.s, "WAMIT1", 1030, h.in, nullptr);
    double v[6];
    if (!read_values(line, v, 6)) return line_error(h.s, "WAMIT1", 1030, h.in, &line);
    for (int32_t c = 0; c < 6; ++c) m[6 * c + r] = static_cast<float>(fac * v[c]);
  }
  return 0;
}

// The external mass matrix from a separate file: after 6(IB-1) lines, six rows of 6·IB numbers
// of which the last six are this body's.
int32_t read_mass_file(Header& h, std::string_view name) {
  const int32_t unit = GET_INSTALL_PARAM(kMassFileUnitParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  if (fio::open(unit, std::string(name), spec) != fio::kOk) return trace_error(h.s, "WAMIT1", 1010);
  const int32_t ib = h.scan.ib;
  int32_t st = 0;
  if (ib > 4) {
    st = 1;  // a larger body number stops the scan as at the end of the file
  } else {
    fio::ListReader rd(unit);
    std::string skip;
    for (int32_t k = 0; k < body_block_start(ib) && st == 0; ++k)
      if (!rd.line(skip)) st = 1;
    std::vector<double> row(static_cast<std::size_t>(6 * ib));
    for (int32_t r = 0; r < 6 && st == 0; ++r) {
      rd.begin();
      for (auto& v : row) {
        const auto got = rd.real(v);
        if (got == fio::ListReader::kEnd) st = 1;
        if (got == fio::ListReader::kBad) st = -1;
        if (got < 0) break;
      }
      if (st != 0) break;
      for (int32_t c = 0; c < 6; ++c)
        h.extm[6 * c + r] = static_cast<float>(
            h.scan.fac * row[static_cast<std::size_t>(body_block_start(ib) + c)]);
    }
  }
  fio::close(unit);
  if (st < 0) {
    h.s.both(" *** The external mass matrix file " + std::string(name) + " does not read");
    return trace_error(h.s, "WAMIT1", 1010);
  }
  return st;
}

// The menu "Select body to be read" over the bodies of the file; the answer is IB.
bool choose_body(Header& h, const std::vector<std::string>& options) {
  std::vector<FCStr> opts;
  for (const auto& o : options) opts.emplace_back(std::string_view(o));
  char title[] = "Select body to be read";
  int32_t choice = 1, ierr = 0;
  MENU(h.s.ifile(), h.s.iresu(), h.s.pair, FStr(title, sizeof title - 1), h.scan.nbody,
       opts.data(), tirs::kNoExitOption, choice, ierr);
  if (ierr < 0) return trace_error(h.s, "WAMIT1", 1050) == 0;
  h.scan.ib = std::clamp(choice, 1, h.scan.nbody);
  return true;
}

// The number of bodies a file lists only by "Body number: N=" lines, with no "NBODY" list
// before them (0 when it has such a list); the file is rewound.
int32_t listed_bodies(TextLines& in) {
  int32_t n = 0;
  std::string line;
  for (int32_t count = 0; count < kHeaderGuard && in.next(line); ++count) {
    if (has(line, "NBODY")) {
      n = 0;
      break;
    }
    if (has(line, "Body number") && has(line, "N=")) ++n;
    if (has(line, "Output from  WAMIT")) break;
  }
  in.rewind();
  return n;
}

// The header pass; 1 when the file ended before "Output from  WAMIT", 0 at its end, -1 on error.
int32_t header_pass(Header& h) {
  WamitScan& sc = h.scan;
  Session& s = h.s;
  std::string line, more;
  const float rhow = s.rconst()[kRhow - 1];
  for (int32_t count = 0; count < kHeaderGuard; ++count) {
    int32_t st = h.read(line);
    if (st != 0) return st;
    std::size_t k;
    if ((k = find(line, "Water depth: ")) != std::string::npos) {
      double d;
      sc.depth_found = true;
      sc.depth = read_values(columns(line, k + 13, k + 26), &d, 1) ? static_cast<float>(d) : 9999.0f;
    }
    if ((k = find(line, "Water density: ")) != std::string::npos) {
      double d;
      if (!read_values(columns(line, k + 15), &d, 1) || d == 0.0)
        return line_error(s, "WAMIT1", 1040, h.in, &line);
      sc.fac = snapped_fac(static_cast<float>(rhow / d));
      term(s, "     VORK Pelgir assumes units in tons");
      term(s, "");
      fio::Rec a, b, c;
      a.A("     Density of water assumed by VORK    :").F(rhow, 12, 3).A(" tons/m3");
      b.A("     Water density read from WAMIT file  :").F(d, 12, 3);
      c.A("     => Scaling factor FAC               :").F(sc.fac, 12, 3);
      term(s, a.str()), term(s, b.str()), term(s, c.str());
      term(s, "     FAC may have been rounded to 0.001 , 1.0 or 1000.0");
    }
    if (has(line, "Symmetr")) {
      if (has(line, "X=0,Y=0")) sc.isym = 2;
      else if (has(line, "Y=0")) sc.isym = 1;
    }
    if ((k = find(line, "Length scale:")) != std::string::npos) {
      double d;
      if (!read_values(columns(line, k + 15), &d, 1)) return line_error(s, "WAMIT1", 1040, h.in, &line);
      sc.length = static_cast<float>(d);
    }
    if (has(line, "XBODY")) {
      const auto it = items(line, 12);
      double v;
      for (int32_t m = 3; m < 6; ++m) sc.pos[m] = 0.0f;
      const int32_t at[4] = {3, 6, 9, 12};
      for (int32_t m = 0; m < 4; ++m) {
        if (m == 3 && it.size() != 12) break;
        if (static_cast<int32_t>(it.size()) >= at[m] && decode(it[static_cast<std::size_t>(at[m] - 1)], v))
          sc.pos[m == 3 ? 5 : m] = static_cast<float>(v);
      }
    }
    if (has(line, "NBODY")) {
      h.several = true;
      sc.nbody = 0;
      std::vector<std::string> options;
      for (;;) {
        if ((st = h.read(more)) != 0) return st;
        if (has(more, "POTEN")) break;
        if (has(more, "N=")) {
          ++sc.nbody;
          if ((st = h.read(more)) != 0) return st;
          fio::Rec r;
          r.A(" Body").I(sc.nbody, 2);
          options.push_back(r.str());
        }
      }
      if (sc.nbody < 1) sc.nbody = 1, options.assign(1, " Body 1");
      if (!choose_body(h, options)) return -1;
    }
    if (!h.several && h.listed > 1 && has(line, "Body number")) {
      // The bodies are listed only by their own blocks: the choice comes at the first.
      h.several = true;
      sc.nbody = h.listed;
      std::vector<std::string> options;
      for (int32_t b = 1; b <= sc.nbody; ++b) {
        fio::Rec r;
        r.A(" Body").I(b, 2);
        options.push_back(r.str());
      }
      if (!choose_body(h, options)) return -1;
    }
    if (h.several && has(line, "Body number")) {
      std::string cur = line;
      for (;;) {
        int32_t nb = 0;
        const auto number = items(columns(cur, 16, 18), 1);
        if (number.empty() || !read_int(number[0], nb) || nb == sc.ib) break;
        bool again = false;
        for (int32_t m = 0; m < kForeignBodyLines; ++m) {
          if ((st = h.read(cur)) != 0) return st;
          if (has(cur, "Output from  WAMIT")) return 0;
          if (has(cur, "Body number")) {
            again = true;
            break;
          }
        }
        if (!again) break;
      }
    }
    if ((k = find(line, "VOLX,VOLY,VOLZ")) != std::string::npos) {
      if (!read_values(columns(line, k + 18), h.vol, 3))
        return line_error(s, "WAMIT1", 1040, h.in, &line);
    }
    if (has(line, "Hydrostatic")) {
      std::size_t p = std::string::npos;
      for (int32_t row = 0; row < 3; ++row) {
        if ((st = h.read(more)) != 0) return st < 0 ? st : line_error(s, "WAMIT1", 1040, h.in, nullptr);
        if (row == 0) p = find(more, "C(3,5)");
        if (p == std::string::npos) return line_error(s, "WAMIT1", 1040, h.in, &more);
        double v[3];
        const std::size_t n = row == 2 ? 2 : 3;
        if (!read_values(columns(more, p + 8), v, n)) return line_error(s, "WAMIT1", 1040, h.in, &more);
        for (std::size_t m = 0; m < n; ++m) sc.stiff[3 * row + static_cast<int32_t>(m)] = static_cast<float>(v[m]);
      }
    }
    if ((k = find(line, "Center of Gravity")) != std::string::npos) {
      const auto it = items(columns(line, k + 30, kLineLength), 3);
      double v[3] = {};
      for (std::size_t m = 0; m < it.size(); ++m)
        if (!decode(it[m], v[m])) return line_error(s, "WAMIT1", 1040, h.in, &line);
      if (it.empty()) return line_error(s, "WAMIT1", 1040, h.in, &line);
      if (it.size() == 1) sc.cog[0] = 0, sc.cog[1] = 0, sc.cog[2] = static_cast<float>(v[0]);
      else for (int32_t m = 0; m < 3; ++m) sc.cog[m] = static_cast<float>(v[m]);
    }
    if ((k = find(line, "Radii of gyration:")) != std::string::npos) {
      std::string cur = line;
      for (int32_t row = 0; row < 3; ++row) {
        if (row > 0 && (st = h.read(cur)) != 0) return st < 0 ? st : line_error(s, "WAMIT1", 1040, h.in, nullptr);
        if (!read_values(columns(cur, k + 20), h.radii + 3 * row, 3))
          return line_error(s, "WAMIT1", 1040, h.in, &cur);
      }
    }
    if (has(line, "Global body and external mass matrix")) {
      h.ext_mass = true;
      const std::size_t p = find(line, "matrix");
      const auto it = items(columns(line, p + 8, kLineLength), 3);
      st = it.empty() ? read_matrix_rows(h, h.extm, sc.fac, more) : read_mass_file(h, it[0]);
      if (st != 0) return st;
    }
    if (has(line, "Global external damping matrix")) {
      sc.damping = true;
      float m[36];
      if ((st = read_matrix_rows(h, m, sc.fac, more)) != 0) return st;
      // DAMP(r, c) goes to element 6(r-1)+c.
      for (int32_t r = 0; r < 6; ++r)
        for (int32_t c = 0; c < 6; ++c) sc.damp[6 * r + c] = m[6 * c + r];
    }
    if (has(line, "Output from  WAMIT")) return 0;
  }
  return 0;
}

// Bookkeeping of the marks of one period block; -1 on a bad sequence.
struct Periods {
  bool marks[kWamitKinds] = {};
  bool first_has[kWamitKinds] = {};  // the sections of the first period's block
  double first = 0;
};

}  // namespace

bool COUNT_WAMIT_HEADINGS(TextLines& in, int32_t mode, int32_t& nhead, int32_t& ndir2,
                          std::string& line, bool& pair) {
  static const char* const kEnders[] = {"Wave period", "ADDED-MASS AND DAMPING", "HASKIND EXCITING",
                                        "DIFFRACTION EXCITING", "RESPONSE AMPLITUDE",
                                        "Momentum Conservation", "Pressure Integration"};
  ndir2 = 1;
  pair = false;
  int32_t c = 0;
  bool more = true;
  for (int32_t n = 0; n < 100000; ++n) {
    if (!in.next(line)) {
      more = false;
      break;
    }
    const std::size_t k = line.find("Wave Heading");
    if (k != std::string::npos) {
      if (mode == 1) {
        if (!in.next(line) || !in.next(line)) {
          more = false;
          break;
        }
        if (has(line, "RAO")) ++c;
      } else {
        ++c;
        double h[2];
        if (nhead == 0 && read_values(columns(line, k + 22, k + 51), h, 2) && h[0] != h[1])
          pair = true;
      }
    }
    bool ended = false;
    for (const char* e : kEnders) ended = ended || has(line, e);
    if (ended) break;
  }
  if (nhead == 0) nhead = c;
  if (pair) {
    const int32_t n = static_cast<int32_t>(std::sqrt(2.0 * nhead));
    if (n * (n + 1) / 2 == nhead) nhead = n, ndir2 = n;
  }
  return more;
}

namespace {

// The finite wave periods that the run log at the head of the file lists (its "Period  Time"
// table: one line per period solved, -1 and 0 for the infinite and zero periods); 0 when the file
// holds no such log. A file cut at the end of a period block reads like a shorter one; the log
// tells them apart.
int32_t logged_finite_periods(TextLines& in) {
  in.rewind();
  std::string line;
  for (int32_t n = 0; n < kHeaderGuard && in.next(line); ++n) {
    if (has(line, "Output from  WAMIT") || has(line, "Wave period")) break;
    std::size_t at = 0;
    if (next_item(line, at) != "Period" || next_item(line, at) != "Time") continue;
    int32_t count = 0;
    while (in.next(line)) {
      std::size_t k = 0;
      double t = 0;
      const std::string_view first = next_item(line, k);
      if (first.empty() || !decode(first, t)) break;
      if (t > 0) ++count;
    }
    return count;
  }
  return 0;
}

// The period pass (steps 5 to 8 of the scan).
int32_t period_pass(TextLines& in, WamitScan& sc, const Session& s) {
  const int32_t logged = logged_finite_periods(in);
  sc.nhead = 0, sc.ndir2 = 1, sc.nfreq2 = 1, sc.nper = 0;
  in.rewind();
  std::string line;
  Periods per;
  int32_t first_count[kWamitKinds] = {}, first_ndir2[kWamitKinds] = {};
  bool eof = false;
  const auto bookkeeping = [&](double period) {
    const int32_t n = sc.nper;
    if (n == 1) {
      std::copy(per.marks, per.marks + kWamitKinds, sc.kind);
      std::copy(per.marks, per.marks + kWamitKinds, per.first_has);
      per.first = period;
    } else if (n == 2) {
      sc.increasing = period > per.first;
    } else if (n > 2 && ((sc.increasing && period < per.first) || (!sc.increasing && period > per.first))) {
      return false;
    }
    std::fill(per.marks, per.marks + kWamitKinds, false);
    return true;
  };
  while (!eof) {
    bool found = false;
    for (int32_t n = 0; n < kPeriodGuard; ++n) {
      if (!in.next(line)) {
        eof = true;
        break;
      }
      const std::size_t k = line.find("Wave period");
      if (k != std::string::npos && period_kind(line, k) == kFinitePeriod) {
        found = true;
        break;
      }
    }
    if (!found) break;
    ++sc.nper;
    double period;
    const std::size_t k = line.find("Wave period");
    if (!read_values(columns(line, k + 19), &period, 1)) return line_error(s, "WAMIT1", 1060, in, &line);
    bool have = false, next_block = false;
    // The heading count of one section (mode 0 exciting forces and drift, 1 response
    // amplitudes). The first period's sections set NHEAD (an exciting-force or RAO section when
    // none is set yet, a drift section always); a later section with another count is a cut or
    // damaged file, whose tables would silently lose headings. 0, 1 at the end of the file
    // (after a complete section), -1 after the message.
    const auto section = [&](WamitKind kind, int32_t mode) -> int32_t {
      const bool drift = kind == kWamitMomentum || kind == kWamitPressure;
      int32_t count = 0, nd2 = 1;
      bool pair = false;
      const bool more = COUNT_WAMIT_HEADINGS(in, mode, count, nd2, line, pair);
      if (drift && pair) kind = kind == kWamitMomentum ? kWamitBiMomentum : kWamitBiPressure;
      per.marks[kind] = true;
      if (sc.nper == 1) {
        first_count[kind] = count, first_ndir2[kind] = nd2;
        if (drift || sc.nhead == 0) sc.nhead = count;
        sc.ndir2 = nd2;
      } else if (per.first_has[kind] && (count != first_count[kind] || nd2 != first_ndir2[kind])) {
        const std::string what = "the heading blocks of wave period " + std::to_string(sc.nper);
        if (!more) return cut_error(s, "WAMIT1", 1060, in, what);
        return line_error(s, "WAMIT1", 1060, in, &line,
                          "Wave period " + std::to_string(sc.nper) + " lists " +
                              std::to_string(count) + " headings in a section where the first lists " +
                              std::to_string(first_count[kind]));
      }
      return more ? 0 : 1;
    };
    for (int32_t n = 0; n < kPeriodGuard && !next_block; ++n) {
      if (!have && !in.next(line)) {
        eof = true;
        break;
      }
      have = false;
      if (has(line, "ADDED-MASS AND DAMPING")) {
        per.marks[kWamitAmda] = true;
        std::string a;
        bool ok = in.next(a) && in.next(a) && in.next(a);
        if (!ok) {
          eof = true;
          break;
        }
        if (!blank_text(a)) in.step_back();
        for (int32_t m = 0; m < kAddedMassLines; ++m) {
          if (!in.next(line)) {
            eof = true;
            break;
          }
          std::size_t at = 0;
          const std::string_view i = next_item(line, at), j = next_item(line, at);
          const auto digit = [](std::string_view t) { return !t.empty() && t[0] >= '0' && t[0] <= '9'; };
          if (!digit(i) || !digit(j)) {
            have = true;
            break;
          }
          if (sc.nper == 1) ++sc.nadm;
        }
        if (eof) break;
        if (have) continue;
      } else if (has(line, "HASKIND EXCITING") || has(line, "DIFFRACTION EXCITING")) {
        const int32_t st = section(has(line, "HASKIND EXCITING") ? kWamitHaskind : kWamitDiffraction, 0);
        if (st < 0) return -1;
        eof = st > 0;
        if (eof) break;
        have = true;
        continue;
      } else if (has(line, "RESPONSE AMPLITUDE")) {
        const int32_t st = section(kWamitRao, 1);
        if (st < 0) return -1;
        eof = st > 0;
        if (eof) break;
        have = true;
        continue;
      } else if (has(line, "Momentum Conservation") || has(line, "Pressure Integration")) {
        const int32_t st = section(has(line, "Momentum Conservation") ? kWamitMomentum : kWamitPressure, 0);
        if (st < 0) return -1;
        eof = st > 0;
        if (eof) break;
        have = true;
        continue;
      }
      if (has(line, "Wave period")) {
        if (!bookkeeping(period)) return line_error(s, "WAMIT1", 1060, in, &line, kBadSequence);
        in.step_back();
        next_block = true;
      }
    }
    if (!next_block && !bookkeeping(period)) return line_error(s, "WAMIT1", 1060, in, &line, kBadSequence);
  }
  if (sc.nper < logged) {
    return cut_error(s, "WAMIT1", 1060, in,
                     "its results: the run log lists " + std::to_string(logged) +
                         " wave periods, the file holds " + std::to_string(sc.nper));
  }
  // The added-mass count is taken from the first period's block only.
  return 0;
}

}  // namespace

int32_t WAMIT1(TextLines& in, WamitScan& sc, Session& s) {
  const TestPrintScope trace("WAMIT1", s.level("WAMIT1"), s.lpu());
  // A WAMIT output file names its program in the banner or the heading of its first lines. A
  // file of another kind (one of WAMIT's numbered files, another program's output) is refused
  // at its first line, before its lines are echoed as the heading.
  {
    constexpr int32_t kNamingLines = 20;
    std::string first, line;
    bool named = false;
    int32_t n = 0;
    in.rewind();  // from the first line, wherever an earlier pass left the file
    for (; n < kNamingLines && !named && in.next(line); ++n) {
      if (n == 0) first = line;
      named = has(line, "WAMIT");
    }
    in.rewind();
    if (!named) {
      if (n == 0) return cut_error(s, "WAMIT1", 1005, in, "its heading: the file is empty");
      return import_line_error(s, "WAMIT1", 1005, "WAMIT output", 1, &first,
                               "The file is not a WAMIT output file: none of its first " +
                                   std::to_string(n) +
                                   " lines names WAMIT (WAMIT's numbered files, \".1\", \".3\", "
                                   "\".12d\" ..., are not its output file)");
    }
  }
  Header h{in, sc, s};
  h.listed = listed_bodies(in);
  const float rhow = s.rconst()[kRhow - 1], grav = s.rconst()[kGrav - 1];
  int32_t st = header_pass(h);
  if (st < 0) return -1;
  if (st == 0) {
    // The title lines after "Output from  WAMIT".
    std::string work(120, ' '), line;
    for (int32_t m = 1; m <= 8; ++m) {
      if ((st = h.read(line)) != 0) break;
      if (m == 2) work.replace(0, 40, line.substr(40, 40));
      if (m == 4) work.replace(40, 60, line.substr(16, 60));
    }
    if (st < 0) return -1;
    const auto b = work.find_first_not_of(' ');
    std::string squeezed;
    for (std::size_t k = b == std::string::npos ? work.size() : b; k < work.size(); ++k)
      if (work[k] != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += work[k];
    squeezed.resize(60, ' ');
    sc.text = squeezed;
    if (period_pass(in, sc, s) < 0) return -1;
  } else {
    sc.text.assign(60, ' ');
  }

  // Report.
  term(s, " Data found by scanning");
  term(s, " WAMIT output file");
  static const char* const kFound[kWamitKinds][2] = {
      {"Added mass and damping", "Added mass and damping NOT FOUND"},
      {"Haskind exciting forces", "Haskind exciting forces NOT FOUND"},
      {"Diffraction exciting forces", "Diffraction exciting forces NOT FOUND"},
      {"Response amplitude operators", "Response amplitude operators NOT FOUND"},
      {"Drift forces - momentum conservation (3 DOF)", "Drift forces - mom. conserv.(3 DOF) NOT FOUND"},
      {"Drift forces - press. integ. (6 DOF)", "Drift forces - press. integ. (6 DOF) NOT FOUND"},
      {"Quad. drift for; mom. conserv. (3 DOF)", "Quad. drift for; mom. conserv. (3 DOF) NOT FOUND"},
      {"Quad. drift forces - pressure integration (3 DOF)",
       "Quad. drift forces - press. int. (3 DOF) NOT FOUND"}};
  for (int32_t k = 0; k < kWamitKinds; ++k) term(s, std::string("     ") + kFound[k][sc.kind[k] ? 0 : 1]);
  if (sc.kind[kWamitBiMomentum] || sc.kind[kWamitBiPressure]) {
    fio::Rec r;
    r.A(" NDIR2 =").I(sc.ndir2, 3);
    term(s, r.str());
  }
  // An empty file, another program's file or one cut before its results would only offer
  // zeros as the body's mass, centre of gravity and stiffness.
  if (st != 0)
    return cut_error(s, "WAMIT1", 1080, in, "its heading: it has no line \"Output from  WAMIT\"");
  if (sc.nper == 0) return cut_error(s, "WAMIT1", 1080, in, "its heading: no wave period follows it");
  term(s, " ** Reading from WAMIT \"out\" - file **");
  if (!h.several) sc.nbody = sc.ib = 1;

  // Questions.
  const auto ask = [&](const char* q, bool& flag) {
    int32_t deflt = 1, answer = 1, ierr = 0;
    YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(q)), deflt, answer, ierr);
    if (ierr < 0) return false;
    flag = answer == 1;
    return true;
  };
  bool* k = sc.kind;
  if (k[kWamitAmda] && !ask("Read added mass and damping ?", k[kWamitAmda])) return trace_error(s, "WAMIT1", 1070);
  if (k[kWamitHaskind]) {
    if (!ask("Read Haskind exciting forces ?", k[kWamitHaskind])) return trace_error(s, "WAMIT1", 1070);
    if (k[kWamitHaskind]) k[kWamitDiffraction] = false;
  }
  if (k[kWamitDiffraction] && !ask("Read diffraction exciting forces ?", k[kWamitDiffraction]))
    return trace_error(s, "WAMIT1", 1070);
  if (k[kWamitRao] && !ask("Read response amplitude operators ?", k[kWamitRao])) return trace_error(s, "WAMIT1", 1070);
  if (k[kWamitMomentum]) {
    if (!ask("Read drift forces - momentum conservation ?", k[kWamitMomentum])) return trace_error(s, "WAMIT1", 1070);
    if (k[kWamitMomentum]) k[kWamitPressure] = false;
  }
  if (k[kWamitPressure] && !ask("Read drift forces - pressure integration ?", k[kWamitPressure]))
    return trace_error(s, "WAMIT1", 1070);
  if (k[kWamitBiMomentum] || k[kWamitBiPressure]) {
    bool yes = true;
    if (!ask("Read Bidirectional Drift Force coefficients ?", yes)) return trace_error(s, "WAMIT1", 1070);
    if (!yes) k[kWamitBiMomentum] = k[kWamitBiPressure] = false;
    // One drift kind per import: the bidirectional table replaces the plain one.
    if (yes) k[kWamitMomentum] = k[kWamitPressure] = false;
  }

  // Mass, inertias and stiffness.
  static const int32_t kInertia[6][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 4}, {6, 5}, {6, 6}};
  if (h.ext_mass) {
    sc.massdata[0] = h.extm[0];
    for (int32_t m = 0; m < 6; ++m)
      sc.massdata[m + 1] = h.extm[6 * (kInertia[m][1] - 1) + (kInertia[m][0] - 1)];
  } else {
    const double mass = rhow * (h.vol[0] + h.vol[1] + h.vol[2]) / 3.0;
    sc.massdata[0] = static_cast<float>(mass);
    static const int32_t kRadius[6] = {0, 3, 4, 6, 7, 8};  // R11, R21, R22, R31, R32, R33
    for (int32_t m = 0; m < 6; ++m) {
      const double r = h.radii[kRadius[m]];
      sc.massdata[m + 1] = static_cast<float>(mass * r * std::fabs(r));
    }
  }
  const double rg = static_cast<double>(rhow) * grav, l = sc.length;
  const double scale[8] = {rg * l * l, rg * l * l * l, rg * l * l * l, rg * l * l * l * l,
                           rg * l * l * l * l, rg * l * l * l * l, rg * l * l * l * l, rg * l * l * l * l};
  for (int32_t m = 0; m < 8; ++m) sc.stiff[m] = static_cast<float>(sc.stiff[m] * scale[m]);
  return 0;
}

}  // namespace vork::pelgir
