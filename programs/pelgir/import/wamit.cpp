#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/import/wamit_qtf.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/core/install.h"
#include "frame/core/trace.h"
#include "frame/core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

namespace {

constexpr int32_t kLineLength = 80;
constexpr int32_t kHeaderGuard = 10000;
constexpr int32_t kPeriodGuard = 10000;
constexpr int32_t kAddedMassLines = 1000;
constexpr int32_t kForeignBodyLines = 25;
constexpr int32_t kPauseLines = 20;
constexpr int32_t kMassFileUnitParam = 52;
constexpr double kTwoPi = 6.2831854820251465;
constexpr double kPi = 3.1415927410125732;
constexpr std::string_view npos_view{};

std::size_t find(const std::string& line, std::string_view key) { return line.find(key); }
bool has(const std::string& line, std::string_view key) {
  return line.find(key) != std::string::npos;
}

// Columns from (0-based) `from`, up to `to` (exclusive) or the end of the line.
std::string_view columns(const std::string& line, std::size_t from,
                         std::size_t to = std::string::npos) {
  if (from >= line.size()) return npos_view;
  return std::string_view(line).substr(from, to == std::string::npos ? std::string::npos
                                                                      : (to > from ? to - from : 0));
}

std::vector<std::string_view> items(std::string_view text, std::size_t most) {
  return line_items(text, most, 20);
}
bool decode(std::string_view item, double& v) { return item_value(item, v); }

// The item of the text from position k on, as items() cuts it, and k past it; empty at the
// text's end. The table rows are read through it, without a list of items per row.
std::string_view next_item(std::string_view text, std::size_t& k) {
  while (k < text.size() && (text[k] == ' ' || text[k] == ',')) ++k;
  std::size_t e = k;
  while (e < text.size() && text[e] != ' ' && text[e] != ',') ++e;
  const std::string_view item = text.substr(k, std::min<std::size_t>(e - k, 20));
  k = e;
  return item;
}

bool blank_text(std::string_view text) {
  std::size_t k = 0;
  return next_item(text, k).empty();
}

// A list-directed read of n values from the text: false when fewer values stand there or one
// does not read.
bool read_values(std::string_view text, double* v, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::string_view item = next_item(text, at);
    if (item.empty() || !decode(item, v[k])) return false;
  }
  return true;
}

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

void term(const Session& s, const std::string& line) {
  if (!BatchModeFlag()) fio::put(s.term(), line);
}

int32_t trace_error(const Session& s, const char* routine, int32_t label) {
  int32_t ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(routine)), label, s.lpu(), ierr);
  return -1;
}

int32_t line_error(const Session& s, const char* routine, int32_t label, const TextLines& in,
                   const std::string* line, const std::string& why = std::string()) {
  return import_line_error(s, routine, label, "WAMIT output", in.line_number(), line, why);
}

// The file ended inside what it announced: reported at the line after its last one.
int32_t cut_error(const Session& s, const char* routine, int32_t label, const TextLines& in,
                  const std::string& what) {
  return import_line_error(s, routine, label, "WAMIT output", in.line_number() + 1, nullptr,
                           "The file ends inside " + what);
}

constexpr const char* kBadSequence = "Bad sequence of wave periods";

// The two limit blocks before the finite periods: "Wave period = infinite" (zero frequency)
// and "Wave period = zero" (infinite frequency). They hold added mass only and take no place in
// the tables over frequency.
enum PeriodKind : int32_t { kFinitePeriod, kInfinitePeriod, kZeroPeriod };
PeriodKind period_kind(const std::string& line, std::size_t k) {
  const std::size_t eq = line.find('=', k);
  if (eq == std::string::npos) return kFinitePeriod;
  const std::size_t b = line.find_first_not_of(' ', eq + 1);
  if (b == std::string::npos) return kFinitePeriod;
  const std::string_view v = std::string_view(line).substr(b);
  if (v.substr(0, 8) == "infinite") return kInfinitePeriod;
  if (v.substr(0, 4) == "zero") return kZeroPeriod;
  return kFinitePeriod;
}

float snapped_fac(float fac) {
  if (fac > 0.0009f && fac < 0.0011f) return 0.001f;
  if (fac > 0.9f && fac < 1.1f) return 1.0f;
  if (fac > 900.0f && fac < 1100.0f) return 1000.0f;
  return fac;
}

// Local DOF of a DOF index running over all bodies, and whether it belongs to body ib.
int32_t local_dof(int32_t i) {
  const int32_t l = i - 6 * (i / 6);
  return l == 0 ? 6 : l;
}
bool of_body(int32_t i, int32_t ib) { return i >= 1 && (i + 5) / 6 == ib; }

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
    for (int32_t k = 0; k < 6 * (ib - 1) && st == 0; ++k)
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
        h.extm[6 * c + r] = static_cast<float>(h.scan.fac * row[static_cast<std::size_t>(6 * (ib - 1) + c)]);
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

// ---------------------------------------------------------------------------------------------
// The read pass.
// ---------------------------------------------------------------------------------------------

namespace {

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
  for (int32_t n = 1; n <= sc.nper; ++n) {
    double w;
    if (r.next_block(n, w) < 0) return -1;
    const int32_t p = r.place(n);
    ramda[p - 1] = static_cast<float>(w);
    if (!r.find("ADDED-MASS AND DAMPING", line, false, "added-mass and damping table")) return -1;
    if (!r.skip(2, "added-mass and damping table")) return -1;
    if (!r.in.next(line)) return r.cut("the added-mass and damping table" + r.in_period());
    if (!blank_text(line)) r.in.step_back();
    bool all = true;
    for (int32_t row = 0; row < sc.nadm; ++row) {
      if (!r.in.next(line)) return r.cut("the added-mass and damping table" + r.in_period());
      // A blank line ends a period that lists fewer pairs than the first.
      if (blank_text(line)) {
        all = false;
        break;
      }
      double v[4];
      if (!read_values(line, v, 4)) return r.damaged(line, "added-mass and damping");
      const int32_t I = static_cast<int32_t>(v[0]), J = static_cast<int32_t>(v[1]);
      if (!of_body(I, sc.ib) || !of_body(J, sc.ib)) continue;
      const int32_t i = local_dof(I), j = local_dof(J);
      // Each (i, j) pair keeps the slot it got where it was first listed, so a period that
      // lists other pairs, or the same pairs in another order, files its values under the
      // right pair; entries beyond the array's room (36 pairs) are dropped.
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
      ramda[off + p - 2] = static_cast<float>(v[2] * r.rho * lk);
      ramda[off + sc.nper + p - 2] = static_cast<float>(v[3] * r.rho * w * lk);
    }
    // A row beyond the count of the first period (a damaged row that stopped the count there)
    // would be lost unseen.
    if (all && r.in.next(line)) {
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
  for (int32_t guard = 0; guard < kHeaderGuard * 10 && r.in.next(line); ++guard) {
    const std::size_t k = line.find("Wave period");
    if (k == std::string::npos) continue;
    const PeriodKind kind = period_kind(line, k);
    if (kind == kFinitePeriod) break;
    const int32_t which = kind == kInfinitePeriod ? 0 : 1;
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
      const int32_t I = static_cast<int32_t>(v[0]), J = static_cast<int32_t>(v[1]);
      if (!of_body(I, sc.ib) || !of_body(J, sc.ib)) continue;
      const int32_t i = local_dof(I), j = local_dof(J);
      const int32_t e = (i <= 3 && j <= 3) ? 3 : (i >= 4 && j >= 4) ? 5 : 4;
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
  const int32_t status = mode == 1 ? kMotionStatus : kWaveStatus;
  const int32_t nper = sc.nper, nhead = sc.nhead;
  r.in.rewind();
  std::string line;
  int32_t first_rows = -1;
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
        const int32_t I = static_cast<int32_t>(v[0]);
        if (!of_body(I, sc.ib)) continue;
        const int32_t i = local_dof(I);
        double x = v[1];
        if (mode == 0) x *= r.rho * r.g * (i <= 3 ? r.l * r.l : r.l * r.l * r.l);
        else if (i >= 4) x /= r.l;
        const double phi = v[2] * kPi / 180.0;
        double c = std::cos(phi), sn = std::sin(phi);
        if (!std::isfinite(c) || !std::isfinite(sn)) c = 1.0, sn = 0.0;
        const int32_t at = nper + nhead + 2 * nhead * nper * (i - 1) + 2 * nhead * (p - 1) + 2 * h - 1;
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
          for (int32_t row = 1; row <= rows; ++row) {
            double v[3] = {};
            if (!r.in.next(line) || !read_values(line, v, 3))
              return drift_row_error(r, row, static_cast<int32_t>(v[0]), v[1], v[2]);
            const int32_t I = static_cast<int32_t>(v[0]);
            if (!of_body(I, sc.ib)) continue;
            const int32_t i = local_dof(I);
            if (bi) {
              const double f = v[1] * (i <= 3 ? rgl : rgl2), phi = v[2] * kPi / 180.0;
              const int32_t hh = (h1 - 1) * ndir2 - h1 * (h1 - 1) / 2 + h2;
              const int64_t q = p + static_cast<int64_t>(nper) * (hh - 1);
              const int64_t at = nper + nhead + (i - 1) * block + 2 * q - 1;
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
          a[nper + nhead + nper * nhead * (slot - 1) + nhead * (p - 1) + h1 - 1] = static_cast<float>(f);
          if (n == 1 && h1 == 1) r.s.kstat(kDriftStatus + i) = 1;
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

// ---------------------------------------------------------------------------------------------
// The importer.
// ---------------------------------------------------------------------------------------------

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
  constexpr float kPi = 3.1415927f;
  const float last = isym == 2 ? kPi / 2 + kPi / 200 : kPi + kPi / 100;
  for (int32_t k = 0; k < n; ++k)
    if (dirs[k] < -1.0e-5f || dirs[k] > last) return false;
  return true;
}

}  // namespace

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
  const float rho = s.rconst()[kRhow - 1], grav = s.rconst()[kGrav - 1];
  if (CHOOSE_WAMIT_QTF(q, base, s) != 0 || q.kind == 0) {
    q.kind = 0;
    return true;
  }
  const int64_t size = q.nfreq1 + q.ndir1 + q.ndof * q.block();
  if (size > 2147483647LL) {
    q.kind = 0;
    return true;
  }
  s.kstat(kQtfStatus) = 0;
  s.kbody(kQtfArrayStart) = 0;
  if (!s.remove(kRqtf, "RWAMIT", 1270, ierr) ||
      !s.remove(vork::kDiffEntryArray, "RWAMIT", 1170, ierr))
    return false;
  if (!s.define(kRqtf, static_cast<int32_t>(size), "RWAMIT", 1180, ierr)) return false;
  std::fill(s.reals(kRqtf), s.reals(kRqtf) + size, 0.0f);
  if (READ_WAMIT_QTF(q, sc.length, grav, rho, s.reals(kRqtf), s) != 0) {
    // The partly filled table is not taken.
    for (int32_t w = 0; w <= 6; ++w) s.kstat(kQtfStatus + w) = 0;
    q.kind = 0;
    return true;
  }
  if (q.difference() && q.diagonal) {
    if (READ_WAMIT_MEAN_DRIFT(q, base, sc.length, grav, rho, s.reals(kRqtf), s) != 0) {
      for (int32_t w = 0; w <= 6; ++w) s.kstat(kQtfStatus + w) = 0;
      q.kind = 0;
      return true;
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
    s.kbody(kQtfArrayStart) = 0;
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
    if (w.wave) s.kstat(kWaveStatus + m) = 0;
    if (w.rao) s.kstat(kMotionStatus + m) = 0;
    if (w.drift) s.kstat(kDriftStatus + m) = 0;
  }
  return true;
}

// The second-order files, offered when the output file holds no bichromatic tables.
bool offer_second_order(Session& s, const std::string& output_name, const WamitScan& sc,
                        const WamitTaken& w, WamitQtf& qtf, int32_t& ierr) {
  if (w.bi) return true;
  term(s, "");
  term(s, "     You may read second-order forces from");
  term(s, "     WAMIT files  .11  or   .12");
  term(s, "     given for    SUM  or DIFFERENCE frequencies.");
  int32_t deflt = 0, answer = 0;
  YESNO(s.ifile(), s.iresu(), s.pair, "Read QTF data ?", deflt, answer, ierr);
  if (ierr < 0) return fail(s, 1280, ierr);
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

int32_t marked(const Session& s, int32_t status) {
  int32_t c = 0;
  for (int32_t m = 1; m <= 6; ++m) c += s.kstat(status + m) > 0 ? 1 : 0;
  return c;
}

// The quadratic transfer functions recorded: the bichromatic tables of the output file or the
// second-order file read, and the symmetry code asked, which the motion and drift groups
// recorded after them take as well.
bool record_qtf(Session& s, const WamitScan& sc, const WamitTaken& w, const WamitQtf& qtf,
                int32_t& isym, const std::string& text1, const std::string& text2,
                int32_t& ierr) {
  s.kbody(kQtfArrayStart) = 1;
  if (w.bi) {
    s.kbody(kQtfNfreq1) = w.nper, s.kbody(kQtfNfreq2) = sc.nfreq2;
    s.kbody(kQtfNdir1) = w.nhead, s.kbody(kQtfNdir2) = sc.ndir2;
    s.kbody(kQtfMode) = 1;
    for (int32_t m = 0; m < 6; ++m)
      s.kbody(kQtfStart + m) = static_cast<int32_t>(w.nper + w.nhead + 1 + m * w.qtf_block);
    s.kstat(kQtfStatus) = marked(s, kQtfStatus);
  } else {
    // The second-order reader has set the DOF marks and the start words of its table.
    s.kbody(kQtfNfreq1) = qtf.nfreq1, s.kbody(kQtfNfreq2) = qtf.nfreq2;
    s.kbody(kQtfNdir1) = qtf.ndir1, s.kbody(kQtfNdir2) = qtf.ndir2;
    s.kbody(kQtfMode) = qtf.sum() ? 2 : 1;
  }
  term(s, "");
  term(s, "     VORK symmetry code for Quadratic Transfer Functions (QTF)");
  fio::Rec r;
  r.A("     is set to :").I(isym, 4);
  term(s, r.str());
  term(s, "     This value is taken from the WAMIT \"out\" file");
  term(s, "     and refers to geometric symmetry of the vessel.");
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
  if (ierr < 0) return fail(s, 1500, ierr);
  ierr = 0;
  isym = std::clamp(iv[0], 0, 2);
  s.kbody(kQtfSymmetry) = isym;
  import_selected(s, "Quadratic wave force coeff. have been selected");
  s.store_text(kQtfText, text1, text2);
  return true;
}

// The groups taken: counts, start words, symmetry codes and DOF counts of each kind, its
// "selected" line and its text.
bool record_groups(Session& s, const WamitScan& sc, const WamitTaken& w, const WamitQtf& qtf,
                   const std::string& text1, const std::string& text2, int32_t& ierr) {
  const bool* k = sc.kind;
  const int32_t nper = w.nper, nhead = w.nhead, base = nper + nhead + 1;
  int32_t isym = checked_symmetry(s, sc, w);
  if (w.amda) {
    s.kbody(kAmdaNfreq) = nper, s.kbody(kAmdaNpair) = sc.nadm;
    s.kbody(kAmdaStored1) = 1, s.kbody(kAmdaStored2) = 1;
    s.kstat(kAmdaStatus) = 1;
    import_selected(s, "Added mass and damping have been selected");
    s.store_text(kAmdaText, text1, text2);
    if (!take_limit_added_mass(s, sc, ierr)) return false;
  }
  if (w.wave) {
    s.kbody(kWaveNdir) = nhead, s.kbody(kWaveNfreq) = nper, s.kbody(kWaveStored) = 1;
    s.kbody(kWaveSymmetry) = isym;
    for (int32_t m = 0; m < 6; ++m) s.kbody(kWaveStart + m) = base + m * 2 * nhead * nper;
    s.kstat(kWaveStatus) = marked(s, kWaveStatus);
    import_selected(s, k[kWamitHaskind] ? "Haskind exciting forces have been selected"
                                        : "Diffraction exciting forces have been selected");
    s.store_text(kWaveText, text1, text2);
  }
  if ((w.bi || qtf.kind != 0) && !record_qtf(s, sc, w, qtf, isym, text1, text2, ierr))
    return false;
  if (w.rao) {
    s.kbody(kMotionNdir) = nhead, s.kbody(kMotionNfreq) = nper, s.kbody(kMotionStored) = 1;
    s.kbody(kMotionSymmetry) = isym;
    for (int32_t m = 0; m < 6; ++m) s.kbody(kMotionStart + m) = base + m * 2 * nhead * nper;
    s.kstat(kMotionStatus) = marked(s, kMotionStatus);
    import_selected(s, "Respones amplitude operators have been selected");
    s.store_text(kMotionText, text1, text2);
  }
  if (w.drift) {
    s.kbody(kDriftNdir) = nhead, s.kbody(kDriftNfreq) = nper, s.kbody(kDriftStored) = 1;
    s.kbody(kDriftSymmetry) = isym;
    int32_t p = base - nper * nhead;
    for (int32_t m = 1; m <= 6; ++m) {
      if (s.kstat(kDriftStatus + m) == 1) p += nper * nhead;
      s.kbody(kDriftStart + m - 1) = p;
    }
    s.kstat(kDriftStatus) = marked(s, kDriftStatus);
    import_selected(s, k[kWamitMomentum] ? "Drift forces - Momentum Conservation have been selected"
                                         : "Drift forces - Pressure Integration have been selected");
    s.store_text(kDriftText, text1, text2);
  }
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
