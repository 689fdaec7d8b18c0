#include "programs/pelgir/import/wamit_qtf.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/core/geometry.h"
#include "frame/defaults.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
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
};

enum ReadStatus { kRecord, kEnd, kBad };

// The file of one read, its records counted from 1 for the messages.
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

  ReadStatus next(QtfRecord& r) {
    std::string line;
    const int32_t st = fio::read_record(kQtfUnit, line);
    if (st == -1) return kEnd;
    ++records_;
    if (st != 0) return kBad;
    const std::vector<std::string_view> items = line_items(line, 12, 40);
    const std::size_t need = two_ ? 9 : 8;
    if (items.size() < need) return kBad;
    double v[9] = {};
    for (std::size_t k = 0; k < need; ++k)
      if (!item_value(items[k], v[k]) || !std::isfinite(v[k])) return kBad;
    std::size_t k = 0;
    r.t1 = v[k++];
    r.t2 = two_ ? v[k++] : r.t1;
    r.b1 = v[k++], r.b2 = v[k++];
    if (v[k] != std::floor(v[k]) || std::fabs(v[k]) > 1.0e6) return kBad;
    r.dof = static_cast<int32_t>(v[k++]);
    k += 2;  // modulus and phase
    r.re = v[k++], r.im = v[k++];
    return kRecord;
  }
  void rewind(bool header) {
    fio::rewind(kQtfUnit);
    records_ = 0;
    if (header) {
      std::string line;
      fio::read_record(kQtfUnit, line);
      records_ = 1;
    }
  }
  int64_t records() const { return records_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  bool two_;
  int64_t records_ = 0;
};

void open_failure(const Session& s, const std::string& name) {
  term(s, "Failure in opening file : " + name);
}

// "** ERROR **" with the records read and the loop indices.
int32_t count_message(const Session& s, const QtfFile& f, const int32_t (&loops)[5], int32_t label,
                      int32_t status) {
  fio::Rec r;
  r.A("** ERROR **").I(static_cast<int32_t>(f.records()), 5).A(" lines found at file : ").A(f.name());
  term(s, r.str());
  r.clear().A(" Parameters : I1, I2, ID1, ID2 and J3");
  for (int32_t v : loops) r.I(v, 8);
  term(s, r.str());
  r.clear().A(" Label LAB = ").I(label, 5);
  term(s, r.str());
  return status;
}

int32_t read_message(const Session& s, const QtfFile& f, int32_t status) {
  fio::Rec r;
  r.A("Error reading line").I(static_cast<int32_t>(f.records()), 5).A(" from file : ").A(f.name());
  term(s, r.str());
  return status;
}

int32_t limit_message(const Session& s, const char* what) {
  term(s, std::string("** ") + what + " **");
  return 1;
}

// The structure of the open file; 0, or nonzero after its message.
int32_t find_structure(QtfFile& f, WamitQtf& q, Session& s) {
  QtfRecord r, first;
  int32_t loops[5] = {};
  ReadStatus st = f.next(first);
  q.header = false;
  if (st == kBad) {
    q.header = true;
    st = f.next(first);
  }
  if (st == kEnd) return count_message(s, f, loops, 100, 1);
  if (st == kBad) return read_message(s, f, 2);
  // The DOF records of one group.
  q.ndof = 0;
  q.dofs[q.ndof++] = first.dof;
  for (;;) {
    st = f.next(r);
    if (st == kEnd) return count_message(s, f, loops, 110, 1);
    if (st == kBad) return read_message(s, f, 2);
    if (r.dof == first.dof) break;
    if (q.ndof == 6) return limit_message(s, "Max. number of DOF records per group is 6");
    q.dofs[q.ndof++] = r.dof;
  }
  for (int32_t k = 0; k < q.ndof; ++k)
    if (q.dofs[k] < 1 || q.dofs[k] > 6)
      return limit_message(s, "DOF index of a record outside 1 to 6");
  // A difference file whose first record pairs two different periods holds no equal-frequency
  // pairs: those come from the mean drift file. (Equal second headings in the first two groups,
  // the older test, also hold for a one-heading file that has them.)
  q.diagonal = q.difference() && std::fabs(first.t1 - first.t2) >= kSame;
  const bool equal_headings = std::fabs(r.b1 - r.b2) < kSame;

  // Headings: groups until one comes back to the reference heading.
  const auto read_group = [&](QtfRecord& head) {
    for (int32_t k = 0; k < q.ndof; ++k) {
      const ReadStatus g = f.next(k == 0 ? head : r);
      if (g != kRecord) return g;
    }
    return kRecord;
  };
  f.rewind(q.header);
  QtfRecord head;
  if ((st = read_group(head)) != kRecord) return st == kEnd ? count_message(s, f, loops, 120, 1) : read_message(s, f, 2);
  const double reference = equal_headings ? head.b1 : head.b2;
  const double t1_first = head.t1, t2_first = head.t2;
  int32_t groups = 1;
  for (;;) {
    st = read_group(head);
    if (st == kEnd) break;
    if (st == kBad) return read_message(s, f, 2);
    if (std::fabs((equal_headings ? head.b1 : head.b2) - reference) < kSame) break;
    ++groups;
    if (groups > kWamitQtfMaxHeadings) return limit_message(s, "Max. number of directions is 20");
  }
  q.ndir1 = groups;
  q.ndir2 = equal_headings ? 1 : q.ndir1;

  // Frequencies: the blocks of the first row (all with the first period T1), whether T2 rises.
  f.rewind(q.header);
  const int32_t per_block = q.ndir1 * q.ndir2;
  int64_t blocks = 0, first_row = 0;
  q.increasing = false;
  bool row_open = true;
  for (;;) {
    bool end = false;
    for (int32_t g = 0; g < per_block; ++g) {
      st = read_group(head);
      if (st == kEnd) {
        if (g != 0) return count_message(s, f, loops, 130, 1);
        end = true;
        break;
      }
      if (st == kBad) return read_message(s, f, 2);
      if (g == 0) {
        loops[0] = static_cast<int32_t>(blocks + 1);
        if (blocks > 0 && head.t2 > t2_first) q.increasing = true;
        if (row_open && std::fabs(head.t1 - t1_first) >= kSame) row_open = false;
      }
    }
    if (end) break;
    ++blocks;
    if (row_open) ++first_row;
  }
  q.nfreq1 = static_cast<int32_t>(first_row + (q.difference() && q.diagonal ? 1 : 0));
  q.nfreq2 = q.nfreq1;
  if (q.nfreq1 > kWamitQtfMaxFrequencies) {
    term(s, "** Max. number of directions is 70 **");
    return 1;
  }
  // The file must hold every pair the read takes: the upper triangle of frequency pairs, with
  // or without the equal-frequency pairs.
  const int64_t n = q.nfreq1;
  const bool equal_pairs_in_file = !(q.difference() && q.diagonal);
  const int64_t pairs = equal_pairs_in_file ? n * (n + 1) / 2 : n * (n - 1) / 2;
  if (blocks != pairs) {
    loops[0] = static_cast<int32_t>(blocks);
    loops[1] = static_cast<int32_t>(pairs);
    return count_message(s, f, loops, 140, 1);
  }
  for (int32_t w = 1; w <= 6; ++w) s.kstat(kQtfStatus + w) = 0;
  for (int32_t k = 0; k < q.ndof; ++k) s.kstat(kQtfStatus + q.dofs[k]) = 1;
  return 0;
}

int32_t frequency_index(const WamitQtf& q, int32_t n) {
  return q.increasing ? q.nfreq1 - n + 1 : n;
}

float scale_of(int32_t dof, double rhogl, double length) {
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
  f.rewind(q.header);
  const double rhogl = static_cast<double>(rho) * grav * length;
  const int64_t block = q.block();
  const int32_t nf = q.nfreq1, nd = q.ndir1;
  const bool skip_equal = q.difference() && q.diagonal;
  const int32_t rows = skip_equal ? nf - 1 : nf;
  QtfRecord r;
  int32_t loops[5] = {};
  for (int32_t row = 1; row <= rows; ++row) {
    const int32_t p1 = frequency_index(q, row);
    for (int32_t n = skip_equal ? row + 1 : row; n <= nf; ++n) {
      const int32_t p2 = frequency_index(q, n);
      for (int32_t h1 = 1; h1 <= nd; ++h1)
        for (int32_t h2 = 1; h2 <= q.ndir2; ++h2) {
          loops[0] = row, loops[1] = n, loops[2] = h1, loops[3] = h2;
          const bool drop = q.ndir1 <= q.ndir2 && h2 < h1;
          const int32_t at = 2 * (PACKED_INDEX(h1, h2, p1, p2, q.ndir2, nf, q.nfreq2) - 1);
          const float sign = static_cast<float>(
              PACKED_SIGN(q.difference() ? 1 : 0, h1, h2, p1, p2, q.ndir2, q.nfreq2));
          for (int32_t k = 0; k < q.ndof; ++k) {
            loops[4] = k + 1;
            const ReadStatus st = f.next(r);
            if (st != kRecord) {
              q.kind = 0;
              return st == kEnd ? count_message(s, f, loops, 200, 1) : read_message(s, f, 2);
            }
            if (k == 0) {
              rqtf[p2 - 1] = static_cast<float>(kTwoPiD / r.t2);
              if (q.difference()) rqtf[p1 - 1] = static_cast<float>(kTwoPiD / r.t1);
              rqtf[nf + h1 - 1] = static_cast<float>(r.b1) / kDegreesPerRadian;
            }
            if (drop) continue;
            const float scale = scale_of(q.dofs[k], rhogl, length);
            float* p = rqtf + nf + nd + block * k + at;
            p[0] = static_cast<float>(r.re) * scale;
            p[1] = sign * static_cast<float>(r.im) * scale;
          }
        }
    }
  }
  s.kstat(kQtfStatus) = q.ndof;
  for (int32_t w = 0; w < 6; ++w) s.kbody(kQtfStart + w) = 0;
  for (int32_t k = 0; k < q.ndof; ++k)
    s.kbody(kQtfStart - 1 + q.dofs[k]) = static_cast<int32_t>(nf + nd + 1 + k * block);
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
  QtfRecord first, r;
  int32_t loops[5] = {};
  bool header = false;
  ReadStatus st = f.next(first);
  if (st == kBad) header = true, st = f.next(first);
  if (st == kEnd) return count_message(s, f, loops, 300, 1);
  if (st == kBad) return read_message(s, f, 2);
  int32_t ndof = 1;
  for (;;) {
    st = f.next(r);
    if (st == kEnd) break;  // a file of one group
    if (st == kBad) return read_message(s, f, 2);
    if (r.dof == first.dof) break;
    ++ndof;
  }
  f.rewind(header);
  const int64_t block = q.block();
  const int32_t nf = q.nfreq1, nd = q.ndir1;
  for (int32_t k = 1; k <= nf; ++k) {
    const int32_t p = frequency_index(q, k);
    for (int32_t h1 = 1; h1 <= nd; ++h1)
      for (int32_t h2 = 1; h2 <= q.ndir2; ++h2) {
        const int32_t at = 2 * (PACKED_INDEX(h1, h2, p, p, q.ndir2, nf, q.nfreq2) - 1);
        const float sign = static_cast<float>(PACKED_SIGN(1, h1, h2, p, p, q.ndir2, q.nfreq2));
        for (int32_t g = 0; g < ndof; ++g) {
          loops[0] = k, loops[2] = h1, loops[3] = h2, loops[4] = g + 1;
          st = f.next(r);
          if (st == kEnd) return count_message(s, f, loops, 310, 1);
          if (st == kBad) return read_message(s, f, 2);
          if (r.dof < 1 || r.dof > 6) continue;
          const int32_t* in = std::find(q.dofs, q.dofs + q.ndof, r.dof);
          if (in == q.dofs + q.ndof) continue;
          const int64_t b = in - q.dofs;
          const float scale = scale_of(r.dof, rhogl, length);
          float* v = rqtf + nf + nd + block * b + at;
          v[0] = static_cast<float>(r.re) * scale;
          v[1] = sign * static_cast<float>(r.im) * scale;
        }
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
    // A file that does not fit: choose again at a terminal, give up in batch.
    if (BatchModeFlag() || s.run->ibatch != 0) return 1;
  }
}

}  // namespace vork::pelgir
