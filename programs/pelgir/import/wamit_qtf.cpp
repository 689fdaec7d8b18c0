#include "programs/pelgir/import/wamit_qtf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "frame/defaults.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/import/text_lines.h"

namespace vork::pelgir {

namespace {

// The unit of the second-order files.
constexpr int32_t kQtfUnit = 13;
constexpr double kSame = 1.0e-8;  // periods and headings within this are equal

void term(const Session& s, const std::string& line) {
  if (!BatchModeFlag()) fio::put(s.term(), line);
}

std::string squeezed(const std::string& base) {
  std::string out;
  for (char c : base)
    if (c != ' ') out += c;
  return out;
}

// One record of a second-order or mean drift file: T1, (T2,) b1, b2, I, modulus, phase, re, im.
struct QtfRecord {
  double t1 = 0, t2 = 0, b1 = 0, b2 = 0, re = 0, im = 0;
  int32_t dof = 0;
  int64_t line = 0;  // its line in the file
};

// What a line that is no record lacks.
enum class Fault { kNone, kItems, kNotFinite, kRange, kIndex };

const char* fault_text(Fault f) {
  switch (f) {
    case Fault::kItems: return "the line does not hold the values of a record";
    case Fault::kNotFinite: return "a value is not a finite number (NaN or Inf)";
    case Fault::kRange: return "a value is beyond the range of a number";
    case Fault::kIndex: return "the DOF index is not a whole number from 1 to 6";
    default: return "";
  }
}

// The records of a file, its lines counted from 1 for the messages.
class QtfFile {
 public:
  QtfFile(std::string name, bool two_periods) : name_(std::move(name)), two_(two_periods) {}
  bool open() {
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    spec.action = fio::Action::Read;
    return fio::open(kQtfUnit, name_, spec) == 0;
  }
  ~QtfFile() { fio::close(kQtfUnit); }

  // The next line as a record: true with `fault` kNone; true with a fault for a line that is no
  // record; false at the end of the file. Blank lines are passed over. A second-order record
  // takes DOF indices 1 to 6; a mean drift record any whole index (the reader keeps its DOFs).
  bool next(QtfRecord& r, Fault& fault) {
    std::string line;
    for (;;) {
      const int32_t st = fio::read_record(kQtfUnit, line);
      if (st == -1) return false;
      ++lines_;
      fault = Fault::kNone;
      if (st != 0) {
        fault = Fault::kItems;
        return true;
      }
      if (line.find_first_not_of(" \t\r") != std::string::npos) break;
    }
    const std::vector<std::string_view> items = line_items(line, 12, 40);
    const std::size_t need = two_ ? 9 : 8;
    double v[9] = {};
    fault = Fault::kItems;
    if (items.size() < need) return true;
    for (std::size_t k = 0; k < need; ++k)
      if (!item_value(items[k], v[k])) {
        std::string w(items[k]);
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (w.find("nan") != std::string::npos || w.find("inf") != std::string::npos)
          fault = Fault::kNotFinite;
        else if (!w.empty() && w.find_first_not_of("0123456789+-.ed") == std::string::npos)
          fault = Fault::kRange;
        return true;
      }
    fault = Fault::kNotFinite;
    for (std::size_t k = 0; k < need; ++k)
      if (!std::isfinite(v[k])) return true;
    // The tables hold single precision: a value beyond its range would be stored as infinite.
    fault = Fault::kRange;
    for (std::size_t k = 0; k < need; ++k)
      if (std::fabs(v[k]) > std::numeric_limits<float>::max()) return true;
    std::size_t k = 0;
    r.t1 = v[k++];
    r.t2 = two_ ? v[k++] : r.t1;
    r.b1 = v[k++], r.b2 = v[k++];
    fault = Fault::kIndex;
    if (v[k] != std::floor(v[k]) || std::fabs(v[k]) > 1.0e6) return true;
    if (two_ && (v[k] < 1.0 || v[k] > 6.0)) return true;
    r.dof = static_cast<int32_t>(v[k++]);
    k += 2;  // modulus and phase
    r.re = v[k++], r.im = v[k++];
    r.line = lines_;
    fault = Fault::kNone;
    return true;
  }
  int64_t lines() const { return lines_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  bool two_;
  int64_t lines_ = 0;
};

void open_failure(const Session& s, const std::string& name) {
  term(s, "Failure in opening file : " + name);
}

// "** ERROR **" with the line, the file and what is wrong there.
int32_t line_message(const Session& s, const QtfFile& f, int64_t line, const std::string& what,
                     int32_t status) {
  fio::Rec r;
  r.A("** ERROR ** line").I(static_cast<int32_t>(line), 6).A(" of file : ").A(f.name());
  term(s, r.str());
  term(s, "   " + what);
  fio::put(s.lpu(), " " + r.str());
  fio::put(s.lpu(), "    " + what);
  return status;
}

int32_t limit_message(const Session& s, const char* what) {
  term(s, std::string("** ") + what + " **");
  return 1;
}

std::string number(double v) {
  fio::Rec r;
  r.G(v, 12, 5);
  std::string t = r.str();
  const std::size_t a = t.find_first_not_of(' ');
  const std::size_t b = t.find_last_not_of(' ');
  return a == std::string::npos ? t : t.substr(a, b - a + 1);
}

// The distinct values of a list (equal within kSame relative), ascending.
std::vector<double> distinct(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::vector<double> out;
  for (double x : v)
    if (out.empty() || std::fabs(x - out.back()) > kSame * std::max(1.0, std::fabs(x)))
      out.push_back(x);
  return out;
}

// Place (1-based) of x in a distinct ascending list, 0 when it is not there.
int32_t place_of(const std::vector<double>& list, double x) {
  const auto it = std::lower_bound(list.begin(), list.end(),
                                   x - kSame * std::max(1.0, std::fabs(x)));
  if (it == list.end() || std::fabs(*it - x) > kSame * std::max(1.0, std::fabs(x))) return 0;
  return static_cast<int32_t>(it - list.begin()) + 1;
}

// Every record of the open file; 0, or nonzero after its message. A first line that is no
// record is a header; any later one is refused with its line.
int32_t read_records(QtfFile& f, bool& header, std::vector<QtfRecord>& records, Session& s) {
  records.clear();
  header = false;
  QtfRecord r;
  Fault fault = Fault::kNone;
  while (f.next(r, fault)) {
    if (fault != Fault::kNone) {
      if (f.lines() == 1 && fault == Fault::kItems) {
        header = true;
        continue;
      }
      return line_message(s, f, f.lines(), fault_text(fault), 2);
    }
    records.push_back(r);
  }
  if (records.empty()) return line_message(s, f, f.lines(), "the file holds no record", 1);
  return 0;
}

// The frequency index (ascending frequencies, so descending periods) of a period.
int32_t frequency_place(const WamitQtf& q, double period) {
  const int32_t k = place_of(q.periods, period);
  return k == 0 ? 0 : q.nfreq1 - k + 1;
}

// The place of a record in its DOF's table and whether it is stored conjugated: frequency and
// heading indices, the pair sorted as the packed layout keeps it.
struct Slot {
  int32_t p1 = 0, p2 = 0, h1 = 0, h2 = 0;  // indices as met in the record
  int64_t at = 0;                          // offset of the real part in the DOF block
  float sign = 1.0f;                       // on the imaginary part
};

Slot slot_of(const WamitQtf& q, int32_t p1, int32_t p2, int32_t h1, int32_t h2) {
  VORK_CHECK(p1 >= 1 && p1 <= q.nfreq1 && p2 >= 1 && p2 <= q.nfreq1 && h1 >= 1 &&
                 h1 <= q.ndir1 && h2 >= 1 && h2 <= q.ndir1,
             "slot_of", "p1", p1, "p2", p2, "h1", h1, "h2", h2, "nfreq1", q.nfreq1, "ndir1",
             q.ndir1);
  Slot t{p1, p2, h1, h2, 0, 1.0f};
  const int32_t g2 = q.ndir2 == 1 ? 1 : h2;
  t.at = 2 * static_cast<int64_t>(PACKED_INDEX(h1, g2, p1, p2, q.ndir2, q.nfreq1, q.nfreq2) - 1);
  t.sign = static_cast<float>(PACKED_SIGN(q.difference() ? 1 : 0, h1, g2, p1, p2, q.ndir2,
                                          q.nfreq2));
  return t;
}

// Records that stand for one table value agree to the digits the files carry.
bool same_value(double re1, double im1, double re2, double im2) {
  const double m = std::max(std::hypot(re1, im1), std::hypot(re2, im2));
  return std::hypot(re1 - re2, im1 - im2) <= 2.0e-5 * m + 1.0e-30;
}

// The structure of the file from its records, in whatever order they come: the periods and
// headings met, the DOFs of a group (in the order first met), whether headings are paired and
// whether a difference file holds its equal-frequency pairs. Then every value the table keeps
// is looked for once: a value given twice (the pair or its swapped partner) must agree, a value
// missing is refused with the file's last line. 0, or nonzero after its message.
int32_t structure_of(QtfFile& f, WamitQtf& q, const std::vector<QtfRecord>& rec, Session& s) {
  std::vector<double> periods, headings;
  q.ndof = 0;
  bool paired = false, equal_pairs = false;
  for (const QtfRecord& r : rec) {
    periods.push_back(r.t1), periods.push_back(r.t2);
    headings.push_back(r.b1), headings.push_back(r.b2);
    if (std::fabs(r.b1 - r.b2) >= kSame) paired = true;
    if (std::fabs(r.t1 - r.t2) < kSame * std::max(1.0, std::fabs(r.t1))) equal_pairs = true;
    if (std::find(q.dofs, q.dofs + q.ndof, r.dof) == q.dofs + q.ndof) q.dofs[q.ndof++] = r.dof;
  }
  for (const QtfRecord& r : rec)
    if (r.t1 <= 0.0 || r.t2 <= 0.0)
      return line_message(s, f, r.line, "a period is not positive", 2);
  q.periods = distinct(periods);
  q.headings = distinct(headings);
  q.nfreq1 = q.nfreq2 = static_cast<int32_t>(q.periods.size());
  q.ndir1 = static_cast<int32_t>(q.headings.size());
  q.ndir2 = paired ? q.ndir1 : 1;
  if (q.ndir1 > kWamitQtfMaxHeadings) return limit_message(s, "Max. number of directions is 20");
  if (q.nfreq1 > kWamitQtfMaxFrequencies) {
    term(s, "** Max. number of directions is 70 **");
    return 1;
  }
  q.diagonal = q.difference() && !equal_pairs;
  // Periods in the order met: the second one larger than the first.
  q.increasing = false;
  for (const QtfRecord& r : rec)
    if (std::fabs(r.t2 - rec.front().t2) >= kSame * std::max(1.0, r.t2)) {
      q.increasing = r.t2 > rec.front().t2;
      break;
    }
  if (!q.increasing)
    for (const QtfRecord& r : rec)
      if (std::fabs(r.t1 - rec.front().t1) >= kSame * std::max(1.0, r.t1)) {
        q.increasing = r.t1 > rec.front().t1;
        break;
      }

  // Each table value once. The swapped partner of a record (both periods and both headings
  // exchanged) is the same value, conjugated for the difference frequency. With paired
  // headings the table keeps one value for the two orders of a pair of different headings: the
  // one whose first heading comes first, its frequencies in either order.
  const int64_t block = q.block();
  std::vector<int64_t> seen(static_cast<std::size_t>(block / 2 * q.ndof), 0);
  std::vector<float> held(static_cast<std::size_t>(block * q.ndof), 0.0f);
  for (const QtfRecord& r : rec) {
    const int32_t k = static_cast<int32_t>(std::find(q.dofs, q.dofs + q.ndof, r.dof) - q.dofs);
    int32_t p1 = frequency_place(q, r.t1), p2 = frequency_place(q, r.t2);
    int32_t h1 = place_of(q.headings, r.b1), h2 = place_of(q.headings, r.b2);
    if (q.ndir2 > 1 && h2 < h1) continue;  // kept by its partner's order
    if (q.ndir2 == 1) h2 = h1;
    const Slot t = slot_of(q, p1, p2, h1, h2);
    const std::size_t at = static_cast<std::size_t>(block * k + t.at);
    VORK_CHECK(k < q.ndof && at + 1 < held.size(), "structure_of", "dof", r.dof, "word", at,
               "words", held.size());
    const float re = static_cast<float>(r.re), im = t.sign * static_cast<float>(r.im);
    int64_t& first = seen[at / 2];
    if (first != 0) {
      if (h1 != h2 && p1 != p2) continue;  // the other frequency order of a heading pair
      if (!same_value(held[at], held[at + 1], re, im))
        return line_message(s, f, r.line,
                            "the pair of periods " + number(r.t1) + " and " + number(r.t2) +
                                " (headings " + number(r.b1) + ", " + number(r.b2) + ", DOF " +
                                std::to_string(r.dof) + ") was given at line " +
                                std::to_string(first) + " with another value",
                            2);
      continue;
    }
    first = r.line;
    held[at] = re, held[at + 1] = im;
  }
  for (int32_t k = 0; k < q.ndof; ++k)
    for (int32_t h1 = 1; h1 <= q.ndir1; ++h1)
      for (int32_t h2 = q.ndir2 == 1 ? h1 : h1; h2 <= (q.ndir2 == 1 ? h1 : q.ndir1); ++h2)
        for (int32_t p1 = 1; p1 <= q.nfreq1; ++p1)
          for (int32_t p2 = p1; p2 <= q.nfreq1; ++p2) {
            if (p1 == p2 && q.diagonal) continue;  // from the mean drift file
            const Slot t = slot_of(q, p1, p2, h1, h2);
            if (seen[static_cast<std::size_t>((block * k + t.at) / 2)] != 0) continue;
            return line_message(
                s, f, f.lines(),
                "the file ends without the pair of periods " +
                    number(q.periods[q.nfreq1 - p1]) + " and " + number(q.periods[q.nfreq1 - p2]) +
                    " (headings " + number(q.headings[h1 - 1]) + ", " +
                    number(q.headings[(q.ndir2 == 1 ? h1 : h2) - 1]) + ", DOF " +
                    std::to_string(q.dofs[k]) + ")",
                1);
          }
  q.values = std::move(held);
  for (int32_t w = 1; w <= 6; ++w) s.kstat(kQtfStatus + w) = 0;
  for (int32_t k = 0; k < q.ndof; ++k) s.kstat(kQtfStatus + q.dofs[k]) = 1;
  return 0;
}

int32_t find_structure(QtfFile& f, WamitQtf& q, Session& s) {
  std::vector<QtfRecord> records;
  const int32_t st = read_records(f, q.header, records, s);
  if (st != 0) return st;
  return structure_of(f, q, records, s);
}

float scale_of(int32_t dof, double rhogl, double length) {
  VORK_CHECK(dof >= 1, "scale_of", "dof", dof);
  const int32_t d = (dof - 1) % 6 + 1;
  return static_cast<float>(d <= 3 ? rhogl : rhogl * length);
}

}  // namespace

int32_t FIND_WAMIT_QTF(WamitQtf& q, Session& s) {
  QtfFile f(q.file, true);
  if (!f.open()) {
    open_failure(s, q.file);
    return -1;
  }
  return find_structure(f, q, s);
}

int32_t READ_WAMIT_QTF(WamitQtf& q, float length, float grav, float rho, float* rqtf,
                       Session& s) {
  QtfFile f(q.file, true);
  if (!f.open()) {
    open_failure(s, q.file);
    q.kind = 0;
    return -1;
  }
  // The file is read again as found: it may have changed since.
  WamitQtf found = q;
  const int32_t st = find_structure(f, found, s);
  if (st != 0 || found.nfreq1 != q.nfreq1 || found.ndir1 != q.ndir1 || found.ndir2 != q.ndir2 ||
      found.ndof != q.ndof) {
    if (st == 0) term(s, "** ERROR ** the file " + q.file + " changed since it was scanned");
    q.kind = 0;
    return st != 0 ? st : 1;
  }
  q = std::move(found);
  const double rhogl = static_cast<double>(rho) * grav * length;
  const int64_t block = q.block();
  const int32_t nf = q.nfreq1, nd = q.ndir1;
  // Made dimensional, every value must stay a number before any is stored.
  for (int32_t k = 0; k < q.ndof; ++k) {
    const double scale = scale_of(q.dofs[k], rhogl, length);
    const float* from = q.values.data() + block * k;
    for (int64_t e = 0; e < block; ++e)
      if (!(std::fabs(from[e] * scale) <= std::numeric_limits<float>::max())) {
        term(s, "** ERROR ** the file " + q.file + " holds a value of DOF " +
                    std::to_string(q.dofs[k]) +
                    " that is beyond the range of a number once made dimensional");
        q.kind = 0;
        return 1;
      }
  }
  for (int32_t p = 1; p <= nf; ++p)
    rqtf[p - 1] = static_cast<float>(kTwoPiD / q.periods[static_cast<std::size_t>(nf - p)]);
  for (int32_t h = 1; h <= nd; ++h)
    rqtf[nf + h - 1] = static_cast<float>(q.headings[static_cast<std::size_t>(h - 1)]) / kDegreesPerRadian;
  for (int32_t k = 0; k < q.ndof; ++k) {
    const float scale = scale_of(q.dofs[k], rhogl, length);
    float* to = rqtf + nf + nd + block * k;
    const float* from = q.values.data() + block * k;
    for (int64_t e = 0; e < block; ++e) to[e] = from[e] * scale;
  }
  q.values.clear();
  s.kstat(kQtfStatus) = q.ndof;
  for (int32_t w = 0; w < 6; ++w) s.kbody(kQtfPointers + w) = 0;
  for (int32_t k = 0; k < q.ndof; ++k)
    s.kbody(kQtfPointers - 1 + q.dofs[k]) = static_cast<int32_t>(nf + nd + 1 + k * block);
  return 0;
}

int32_t READ_WAMIT_MEAN_DRIFT(const WamitQtf& q, const std::string& base, float length,
                              float grav, float rho, float* rqtf, Session& s) {
  QtfFile f(squeezed(base) + ".9", false);
  if (!f.open()) {
    open_failure(s, f.name());
    return -1;
  }
  const double rhogl = static_cast<double>(rho) * grav * length;
  std::vector<QtfRecord> records;
  bool header = false;
  int32_t st = read_records(f, header, records, s);
  if (st != 0) return st;
  // Each record at its period and headings, in any order; DOFs the second-order file does not
  // hold are passed over, periods and headings it does not hold are refused.
  const int64_t block = q.block();
  const int32_t nf = q.nfreq1, nd = q.ndir1;
  std::vector<int64_t> seen(static_cast<std::size_t>(nf * nd * nd * q.ndof), 0);
  for (const QtfRecord& r : records) {
    const int32_t* in = std::find(q.dofs, q.dofs + q.ndof, r.dof);
    if (in == q.dofs + q.ndof) continue;
    const int32_t p = frequency_place(q, r.t1);
    const int32_t h1 = place_of(q.headings, r.b1), h2 = place_of(q.headings, r.b2);
    if (p == 0 || h1 == 0 || h2 == 0)
      return line_message(s, f, r.line,
                          "the period " + number(r.t1) + " or a heading (" + number(r.b1) + ", " +
                              number(r.b2) + ") is not one of the second-order file's",
                          2);
    if (q.ndir2 == 1 && h1 != h2)
      return line_message(s, f, r.line, "the second-order file pairs no two headings", 2);
    const int64_t b = in - q.dofs;
    const Slot t = slot_of(q, p, p, h1, h2);
    const float scale = scale_of(r.dof, rhogl, length);
    float* v = rqtf + nf + nd + block * b + t.at;
    if (!(std::fabs(r.re * scale) <= std::numeric_limits<float>::max() &&
          std::fabs(r.im * scale) <= std::numeric_limits<float>::max()))
      return line_message(s, f, r.line,
                          "a value is beyond the range of a number once made dimensional", 2);
    const float re = static_cast<float>(r.re) * scale, im = t.sign * static_cast<float>(r.im) * scale;
    int64_t& first = seen[static_cast<std::size_t>(((b * nd + (h1 - 1)) * nd + (h2 - 1)) * nf + (p - 1))];
    if (first != 0 && !same_value(v[0], v[1], re, im))
      return line_message(s, f, r.line,
                          "the period " + number(r.t1) + " (DOF " + std::to_string(r.dof) +
                              ") was given at line " + std::to_string(first) + " with another value",
                          2);
    first = r.line;
    v[0] = re, v[1] = im;
  }
  for (int64_t b = 0; b < q.ndof; ++b)
    for (int32_t h1 = 1; h1 <= nd; ++h1)
      for (int32_t h2 = 1; h2 <= nd; ++h2) {
        if (q.ndir2 == 1 ? h2 != h1 : h2 < h1) continue;
        for (int32_t p = 1; p <= nf; ++p) {
          const std::size_t k = static_cast<std::size_t>(((b * nd + (h1 - 1)) * nd + (h2 - 1)) * nf + (p - 1));
          if (seen[k] != 0) continue;
          return line_message(s, f, f.lines(),
                              "the file ends without the period " +
                                  number(q.periods[static_cast<std::size_t>(nf - p)]) + " (DOF " +
                                  std::to_string(q.dofs[b]) + ")",
                              1);
        }
      }
  return 0;
}

int32_t CHOOSE_WAMIT_QTF(WamitQtf& q, const std::string& base, Session& s) {
  static const char* const kOptions[4] = {"Sum force indirect  \"id.11s\"",
                                          "Diff force indirect \"id.11d\"",
                                          "Sum force direct    \"id.12s\"",
                                          "Diff force direct   \"id.12d\""};
  static const char* const kExtensions[4] = {".11s", ".11d", ".12s", ".12d"};
  for (;;) {
    q = WamitQtf{};
    std::vector<FCStr> opts;
    for (const char* o : kOptions) opts.emplace_back(std::string_view(o));
    std::string title = "READ SECOND ORDER FORCES (QTF)";
    int32_t choice = 3, ierr = 0;
    MENU(s.ifile(), s.iresu(), s.pair, FStr(title), 4, opts.data(), tirs::kReturnExit, choice,
         ierr);
    if (ierr < 0) return -1;
    if (choice < 1 || choice > 4) return 0;  // no second-order data
    q.kind = choice % 2 == 1 ? 2 : 1;
    q.file = squeezed(base) + kExtensions[choice - 1];
    const int32_t found = FIND_WAMIT_QTF(q, s);
    if (found == 0) return 0;
    q.kind = 0;
    if (found < 0) return -1;
    // A file that does not fit: choose again at a terminal, give up in batch and on an
    // answers file.
    if (BatchModeFlag() || s.run->ibatch != 0 || !rt().stdin_is_terminal()) return 1;
  }
}

}  // namespace vork::pelgir
