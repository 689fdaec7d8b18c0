// The import of one body from WAMIT's numbered files (wamit_numbered.h): the root name and the
// length scale asked, every file present read and checked whole, the kinds found offered with
// the questions of the formatted file's import, then the arrays of the kinds taken replaced and
// filled, the identifying text, the second-order files, the group records and the body's mass,
// position and stiffness confirmed.
#include "programs/pelgir/import/wamit_numbered.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/tirs.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/print_file.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"
#include "programs/pelgir/import/importer_frame.h"
#include "programs/pelgir/import/wamit_detail.h"
#include "programs/pelgir/import/wamit_qtf.h"

namespace vork::pelgir {

namespace {

// Passed as the routine name to the error messages, the trace scope, the array definitions and the
// questions shared with the formatted file's import, so messages from here can be told apart from
// that import's.
constexpr char kRoutine[] = "RWAMNF";

// The labels tell the stages apart: 1000 to 1030 the opening questions and the missing .1 file,
// 1070 the questions on the kinds, 1100 the contents of a file, 1110 to 1150 the removal of old
// tables, 1210 to 1290 the definition of arrays.
bool fail(const Session& s, int32_t label, int32_t& ierr) {
  return import_fail(s, kRoutine, label, ierr);
}

using wamit_detail::marked;
using wamit_detail::term;

// One numbered file read whole: its rows as numbers, each with its line number. A file that
// is not there is `missing`; a row that does not read ends the reading with `why`.
struct NumberedFile {
  std::string name;
  bool missing = true;
  // rows, line_of and text grow together, one element per row kept, so index r means the same row
  // in the three. Blank lines and a title line leave no element, which is why the line number is
  // stored and not worked out from r.
  std::vector<std::vector<double>> rows;
  std::vector<int64_t> line_of;
  std::vector<std::string> text;
};

// A number of a row: the whole item read, a decimal number (a "D" exponent too; no hexadecimal
// form), finite.
bool number(std::string_view item, double& v) {
  // A value too large for a double or an explicit infinity must stop here, since the later checks
  // compare and scale the values as ordinary numbers.
  return fio::parse_real(item, v, true) && std::isfinite(v);
}

// Reads `name`: -1 after the message of a row that does not read (a value that is not a
// finite number, a row of another length than `values`, or of `short_values` where the
// period is a limit), 0 otherwise (missing or read).
int32_t read_numbered(const Session& s, const std::string& name, std::size_t values,
                      std::size_t short_values, NumberedFile& f) {
  // The caller reuses one NumberedFile for file after file, so what the previous one left is
  // cleared before the open is tried.
  f = NumberedFile{};
  f.name = name;
  std::ifstream in(name);
  // A file that does not open is no error at this level: `missing` stays true and read_all decides
  // whether the import can go on without it.
  if (!in) return 0;
  f.missing = false;
  std::string line;
  int64_t n = 0;
  while (std::getline(in, line)) {
    ++n;
    // Lines ending in CR LF keep the CR after getline. Left there, it would become part of the
    // last item, or turn a blank line into one with an item.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<double> row;
    std::size_t k = 0;
    bool bad = false, word = false;
    while (k < line.size()) {
      while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == ',')) ++k;
      if (k >= line.size()) break;
      std::size_t e = k;
      while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != ',') ++e;
      double v = 0;
      const std::string_view item(line.data() + k, e - k);
      if (!number(item, v)) {
        const char c = item[0];
        // Marks a row whose first item starts with a letter and so may be a title. The spellings
        // of not-a-number and infinity are left out, because a first line such as "NaN 1 1 0.5
        // 0.2" is a bad data row that has to be reported and not skipped.
        word = word || (row.empty() && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) &&
                        item != "NaN" && item != "nan" && item != "Inf" && item != "inf" &&
                        item != "Infinity");
        bad = true;
        break;
      }
      row.push_back(v);
      k = e;
    }
    if (row.empty() && !bad) continue;  // a blank line
    // The title line WAMIT writes first.
    if (bad && word && f.rows.empty() && n == 1) continue;
    if (bad) {
      import_line_error(s, kRoutine, 1100, name.c_str(), n, &line,
                        "A value of the row is not a finite number");
      return -1;
    }
    // In the added-mass file a period of 0 or below marks a limit, whose rows end after the added
    // mass: "-1 1 1 0.63" has 4 values where a finite period's row has 5 with the damping. The
    // length test here is what lets the later code index row[3] and row[4] without a test of its
    // own.
    const bool limit = short_values > 0 && row[0] <= 0.0;
    if (row.size() != (limit ? short_values : values)) {
      import_line_error(s, kRoutine, 1100, name.c_str(), n, &line,
                        "The row holds " + std::to_string(row.size()) + " values where " +
                            std::to_string(limit ? short_values : values) + " are expected");
      return -1;
    }
    f.rows.push_back(std::move(row));
    f.line_of.push_back(n);
    f.text.push_back(line);
  }
  return 0;
}

int32_t row_error(const Session& s, const NumberedFile& f, std::size_t r, const std::string& why) {
  return import_line_error(s, kRoutine, 1100, f.name.c_str(), f.line_of[r], &f.text[r], why);
}

// The file ended inside what it announced: reported at the line after its last row.
int32_t cut_error(const Session& s, const NumberedFile& f, const std::string& why) {
  const int64_t after = f.line_of.empty() ? 1 : f.line_of.back() + 1;
  return import_line_error(s, kRoutine, 1100, f.name.c_str(), after, nullptr,
                           "The file ends inside " + why);
}

// A mode index: a whole number of 1 to ndof.
bool mode_index(double v, int32_t ndof, int32_t& i) {
  // Written as a negated conjunction so that the cast is reached only with a value in range. With
  // ndof 6 the values 0, 2.5 and 7 are refused.
  if (!(v >= 1.0 && v <= ndof && v == std::floor(v))) return false;
  i = static_cast<int32_t>(v);
  return true;
}

// Periods and headings are matched between files by this relative tolerance, because the same
// number can be printed with different rounding. For 10 the allowed difference is about 1e-5, so
// 10.000005 matches and 10.0001 does not. Zero matches zero alone, as the tolerance shrinks with
// the values.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)); }

std::string per_text(double t) {
  fio::Rec r;
  r.E(t, 13, 6);
  std::string x = r.str();
  // The number is written right-aligned in 13 columns; the leading blanks are dropped so that it
  // can stand inside a sentence.
  return x.substr(x.find_first_not_of(' '));
}

// Index of `v` in `set` (same()), -1 when it is not there.
int32_t index_in(const std::vector<double>& set, double v) {
  for (std::size_t k = 0; k < set.size(); ++k)
    if (same(set[k], v)) return static_cast<int32_t>(k);
  return -1;
}

// The added mass and damping file: finite periods in file order and, per period, the rows of
// one pair each (the pair set of every period that of the first).
struct AddedMass {
  // The position in this list is the period index used by a, b and Transfer::at. The ascending
  // order of frequencies is made later through Taken::order, and these lists stay as the file has
  // them.
  std::vector<double> periods;                       // finite, in file order
  int32_t ndof = 0;                                  // 6 x bodies
  std::vector<std::pair<int32_t, int32_t>> pairs;    // of the first finite period, in order
  std::vector<std::vector<double>> a, b;             // [period][pair]
  bool limit_found[2] = {};
  std::vector<double> limit[2];                      // ndof x ndof, (i, j) at ndof(j-1)+(i-1)
};

// A first pass over the rows finds the highest mode index, which fixes ndof and the size of the
// limit matrices. The second pass takes one run of equal periods at a time and brings it into the
// first finite period's order of pairs. Returns 0, or -1 once the offending row or the early end
// has been reported.
int32_t check_added_mass(const Session& s, const NumberedFile& f, AddedMass& am) {
  if (f.rows.empty()) return cut_error(s, f, "its first period: it holds no row");
  int32_t top = 0;
  for (std::size_t r = 0; r < f.rows.size(); ++r)
    for (int c = 1; c <= 2; ++c) {
      const double v = f.rows[r][c];
      // The upper bound of 600, which is 100 bodies of six modes, also bounds the ndof by ndof
      // matrices allocated below.
      if (!(v >= 1.0 && v == std::floor(v) && v <= 600.0))
        return row_error(s, f, r, "The mode index " + std::to_string(c) + " is not one of 1 to 6 of a body");
      top = std::max(top, static_cast<int32_t>(v));
    }
  // Rounds the highest index up to whole bodies: 6 gives 6, 7 gives 12, and 8 gives 12 as well, so
  // a body whose last modes are not listed still counts in full.
  am.ndof = 6 * ((top + 5) / 6);
  for (auto& l : am.limit) l.assign(static_cast<std::size_t>(am.ndof) * am.ndof, 0.0);
  std::vector<double> seen;  // every period met, limits included, to find one listed twice
  std::size_t r = 0;
  while (r < f.rows.size()) {
    const double t = f.rows[r][0];
    // The rows of a period have to stand together. A period that comes back after another one has
    // started lands here and is reported as listed twice.
    if (index_in(seen, t) >= 0)
      return row_error(s, f, r, "The period " + per_text(t) + " is listed twice");
    seen.push_back(t);
    const bool limit = t <= 0.0;
    if (limit && t != 0.0 && t != -1.0)
      return row_error(s, f, r, "A period below 0 other than -1 (the infinite period)");
    std::vector<std::pair<int32_t, int32_t>> listed;
    std::vector<double> a, b;
    std::size_t first = r;
    // Moves r past the rows of this period, so after the loop r is the first row of the next
    // period or the end of the file, and r - 1 is the period's last row.
    for (; r < f.rows.size() && same(f.rows[r][0], t) && (f.rows[r][0] <= 0.0) == limit; ++r) {
      const auto& row = f.rows[r];
      const std::pair<int32_t, int32_t> ij{static_cast<int32_t>(row[1]), static_cast<int32_t>(row[2])};
      if (std::find(listed.begin(), listed.end(), ij) != listed.end())
        return row_error(s, f, r, "The pair of modes is listed twice in the period " + per_text(t));
      listed.push_back(ij);
      if (limit) {
        // Index 0 takes the infinite period (-1, zero frequency) and index 1 the zero period
        // (infinite frequency), the order of WamitScan::limit_mass. Pairs the block does not list
        // keep the 0 they were assigned.
        am.limit[t == -1.0 ? 0 : 1][am.ndof * (ij.second - 1) + (ij.first - 1)] = row[3];
      } else {
        a.push_back(row[3]);
        b.push_back(row[4]);
      }
    }
    if (limit) {
      am.limit_found[t == -1.0 ? 0 : 1] = true;
      // A limit block takes no place in the periods and does not set the reference pairs, so it
      // may stand before or after the finite periods.
      continue;
    }
    if (am.periods.empty()) {
      am.pairs = listed;
    } else {
      // The rows in the first period's order of pairs.
      std::vector<double> a2(am.pairs.size()), b2(am.pairs.size());
      // A pair listed twice was refused above and a pair unknown to the first period is refused
      // here, so a period can differ from the first only by having too few pairs. The size test
      // after the loop therefore settles that the two sets are equal.
      for (std::size_t q = 0; q < listed.size(); ++q) {
        const auto it = std::find(am.pairs.begin(), am.pairs.end(), listed[q]);
        if (it == am.pairs.end())
          return row_error(s, f, first + q,
                           "The pair of modes is not one of the first period's pairs");
        a2[it - am.pairs.begin()] = a[q];
        b2[it - am.pairs.begin()] = b[q];
      }
      if (listed.size() < am.pairs.size()) {
        const std::string what = "period " + per_text(t) + ": " + std::to_string(listed.size()) +
                                 " of its " + std::to_string(am.pairs.size()) + " rows";
        // A short period at the very end of the file is told as a file cut off; one followed by
        // other periods is told at its own last row.
        if (r >= f.rows.size()) return cut_error(s, f, what);
        return row_error(s, f, r - 1, "The period " + per_text(t) + " lists " +
                                          std::to_string(listed.size()) + " rows where the first lists " +
                                          std::to_string(am.pairs.size()));
      }
      a = std::move(a2), b = std::move(b2);
    }
    am.periods.push_back(t);
    am.a.push_back(std::move(a));
    am.b.push_back(std::move(b));
  }
  if (am.periods.empty()) return cut_error(s, f, "its periods: it holds no finite period");
  return 0;
}

// A transfer file (exciting forces, motions: PER BETA I MOD PHA RE IM; mean drift: PER BETA1
// BETA2 I MOD PHA RE IM, the rows of equal headings taken): per period of the added-mass file and
// heading, each mode of the first block once.
struct Transfer {
  // Set as soon as a file of the kind is there to be checked. The questions and the tables depend
  // on it, while haskind and pressure in Numbered say which of the two possible files gave the
  // data.
  bool found = false;
  std::vector<double> headings;  // [deg], in the order of the first period
  std::vector<int32_t> modes;    // of the first block, in order
  // [period of the added-mass file][heading][mode of `modes`]: real and imaginary part.
  std::vector<double> re, im;
  double& at(std::vector<double>& v, int32_t p, int32_t h, int32_t m) {
    // The mode runs fastest, then the heading, then the period. With 3 headings and 6 modes,
    // period 2, heading 1 and mode position 4 give (2 x 3 + 1) x 6 + 4 = 46. The strides come from
    // headings and modes, so both must be final before the first call.
    return v[(static_cast<std::size_t>(p) * headings.size() + h) * modes.size() + m];
  }
};

// Rows are first gathered into blocks of one period and heading, then copied into the dense tables
// once the headings and modes are known. `heading_set` is null for the first transfer file found;
// later files must hold the same headings, in whatever order.
int32_t check_transfer(const Session& s, const NumberedFile& f, bool drift, const AddedMass& am,
                       const std::vector<double>* heading_set, Transfer& tr) {
  tr.found = true;
  // A drift row has a second heading before the mode, which shifts the columns after it by one.
  // The real part follows the mode index, modulus and phase, at index 5 or, for drift, 6.
  const std::size_t mode_col = drift ? 3 : 2, re_col = mode_col + 3;
  // A run of rows with the same period and heading. p indexes the added-mass file's periods and h
  // the headings of this file's first period; last_row is an index into f.rows, kept for the
  // messages of the second pass.
  struct Block {
    int32_t p, h;
    double beta;
    std::vector<int32_t> modes;
    std::vector<double> re, im;
    std::size_t last_row;
  };
  std::vector<Block> blocks;
  std::vector<std::pair<int32_t, int32_t>> seen;
  std::vector<double> first_headings;
  for (std::size_t r = 0; r < f.rows.size(); ++r) {
    const auto& row = f.rows[r];
    // A row with headings 0 and 90 is passed over before its period and mode are looked at, and
    // one with 90 and 90 is kept. Passed-over rows leave no trace in `blocks`, so they do not
    // split a block they stand within.
    if (drift && !same(row[1], row[2])) continue;  // bidirectional pairs are not taken
    const int32_t p = index_in(am.periods, row[0]);
    if (p < 0)
      return row_error(s, f, r, "The period " + per_text(row[0]) + " is not one of the periods of " +
                                    "the added-mass file");
    int32_t i = 0;
    if (!mode_index(row[mode_col], am.ndof, i))
      return row_error(s, f, r, "The mode index is not one of 1 to " + std::to_string(am.ndof));
    const double beta = row[1];
    // A period and heading resumed after another block also counts as new here, and the search in
    // `seen` then refuses it.
    const bool new_block = blocks.empty() || blocks.back().p != p || !same(blocks.back().beta, beta);
    if (new_block) {
      int32_t h = index_in(first_headings, beta);
      // New headings are accepted only while the rows belong to the period of the first block.
      // From the next period on the set is closed, and an unknown heading is an error.
      const bool first_period = blocks.empty() || blocks.front().p == p;
      if (h < 0) {
        if (!first_period)
          return row_error(s, f, r, "The heading " + per_text(beta) +
                                        " is not one of the first period's headings");
        if (heading_set && index_in(*heading_set, beta) < 0)
          return row_error(s, f, r, "The heading " + per_text(beta) +
                                        " is not one of the headings of the other files");
        first_headings.push_back(beta);
        h = static_cast<int32_t>(first_headings.size()) - 1;
      }
      if (std::find(seen.begin(), seen.end(), std::make_pair(p, h)) != seen.end())
        return row_error(s, f, r, "The period and heading are listed twice");
      seen.emplace_back(p, h);
      blocks.push_back(Block{p, h, beta, {}, {}, {}, r});
    }
    Block& b = blocks.back();
    if (std::find(b.modes.begin(), b.modes.end(), i) != b.modes.end())
      return row_error(s, f, r, "The mode is listed twice for this period and heading");
    b.modes.push_back(i);
    b.re.push_back(row[re_col]);
    b.im.push_back(row[re_col + 1]);
    b.last_row = r;
  }
  if (blocks.empty()) return cut_error(s, f, "its first period: it holds no row");
  // Each heading of this file was found in the other files' set when it was added, so equal counts
  // are enough to show that none is lacking. The arrays of the kinds can then share one heading
  // count.
  if (heading_set && first_headings.size() != heading_set->size())
    return cut_error(s, f, "its headings: it holds " + std::to_string(first_headings.size()) +
                               " of the " + std::to_string(heading_set->size()) +
                               " headings of the other files");
  tr.headings = first_headings;
  // The modes of the first block are the reference, in their order; a later block may list them in
  // another order, and `it` below finds the right place.
  tr.modes = blocks.front().modes;
  const std::size_t nh = tr.headings.size(), nm = tr.modes.size();
  tr.re.assign(am.periods.size() * nh * nm, 0.0);
  tr.im = tr.re;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const Block& b = blocks[k];
    for (std::size_t q = 0; q < b.modes.size(); ++q) {
      const auto it = std::find(tr.modes.begin(), tr.modes.end(), b.modes[q]);
      if (it == tr.modes.end())
        return row_error(s, f, b.last_row, "The mode is not one of the first block's modes");
      const int32_t m = static_cast<int32_t>(it - tr.modes.begin());
      tr.at(tr.re, b.p, b.h, m) = b.re[q];
      tr.at(tr.im, b.p, b.h, m) = b.im[q];
    }
    // Modes repeated within a block or foreign to the first one have been refused, so a smaller
    // count is the one mismatch left, and a block that passes fills its part of the tables
    // completely.
    if (b.modes.size() < nm) {
      const std::string what = "period " + per_text(am.periods[b.p]) + ", heading " +
                               per_text(tr.headings[b.h]) + ": " + std::to_string(b.modes.size()) +
                               " of its " + std::to_string(nm) + " modes";
      if (k + 1 == blocks.size()) return cut_error(s, f, what);
      return row_error(s, f, b.last_row, "The block of " + what);
    }
  }
  // The blocks are distinct pairs of a known period and a known heading, so reaching periods times
  // headings proves that the grid has no gap. With 30 periods and 13 headings, 390 blocks are
  // needed.
  if (blocks.size() < am.periods.size() * nh)
    return cut_error(s, f, "its periods: it holds " + std::to_string(blocks.size()) +
                               " period and heading blocks of " +
                               std::to_string(am.periods.size() * nh));
  return 0;
}

// The hydrostatic file: I J C, every pair of the ndof modes once, each value one that the
// single-precision tables hold once made dimensional (rho g L^2 for two translations, L^3 with
// one rotation, L^4 with two; `rho_g` [F/L**3], `length` L).
int32_t check_stiffness(const Session& s, const NumberedFile& f, int32_t ndof, double rho_g,
                        double length, std::vector<double>& c) {
  VORK_CHECK(ndof > 0 && ndof % 6 == 0 && rho_g > 0.0 && length > 0.0, "check_stiffness", "ndof",
             ndof, "rho_g", rho_g, "length", length);
  // The element (i, j) stands at ndof(j-1)+(i-1), and `got` runs parallel to it. A separate mark
  // is needed because 0 is a valid stiffness and cannot stand for a pair not listed.
  c.assign(static_cast<std::size_t>(ndof) * ndof, 0.0);
  std::vector<bool> got(c.size(), false);
  for (std::size_t r = 0; r < f.rows.size(); ++r) {
    int32_t i = 0, j = 0;
    if (f.rows[r].size() != 3 || !mode_index(f.rows[r][0], ndof, i) ||
        !mode_index(f.rows[r][1], ndof, j))
      return row_error(s, f, r, "The mode indices are not two of 1 to " + std::to_string(ndof));
    const std::size_t k = static_cast<std::size_t>(ndof) * (j - 1) + (i - 1);
    if (got[k]) return row_error(s, f, r, "The pair of modes is listed twice");
    const double v = f.rows[r][2];
    // Counts the rotations among the two modes after bringing them back to one body: mode 10 gives
    // 9 % 6 = 3 and is a rotation. The pair 3 3 then scales with L^2, 3 4 with L^3 and 4 4 with
    // L^4.
    const int32_t rotations = ((i - 1) % 6 >= 3 ? 1 : 0) + ((j - 1) % 6 >= 3 ? 1 : 0);
    const double made = v * rho_g * std::pow(length, 2 + rotations);
    // Both the value as read and the scaled one are tested in double, before confirm_body converts
    // the result to float. The negated form also refuses a product that has become infinite or not
    // a number.
    if (!(std::fabs(v) <= std::numeric_limits<float>::max() &&
          std::fabs(made) <= std::numeric_limits<float>::max()))
      return row_error(s, f, r, "The value is beyond the range of a single-precision number" +
                                    std::string(std::fabs(v) <= std::numeric_limits<float>::max()
                                                    ? " once made dimensional"
                                                    : ""));
    got[k] = true;
    c[k] = v;
  }
  const std::size_t held = static_cast<std::size_t>(std::count(got.begin(), got.end(), true));
  if (held < got.size()) {
    // Finds the first pair not listed and turns its position back into modes: with ndof 6,
    // position 14 gives 14 % 6 + 1 = 3 and 14 / 6 + 1 = 3, the pair 3 3.
    const std::size_t k = static_cast<std::size_t>(std::find(got.begin(), got.end(), false) - got.begin());
    return cut_error(s, f, "its pairs of modes: it holds " + std::to_string(held) + " of the " +
                               std::to_string(got.size()) + " pairs, the pair " +
                               std::to_string(k % ndof + 1) + " " + std::to_string(k / ndof + 1) +
                               " not among them");
  }
  return 0;
}

// Everything the files gave, checked.
struct Numbered {
  // The root and the length must be set before read_all runs, since the file names are built from
  // the one and the range check of the stiffness uses the other.
  std::string root;
  double length = 1.0;
  AddedMass am;
  Transfer wave, rao, drift;
  bool haskind = false, pressure = false;
  bool hst = false;
  std::vector<double> stiffness;
};

// The added-mass file comes first because its periods and ndof are what the other files are
// checked against. Each remaining file may be missing, which is told on the output and leaves its
// kind not found; a file that is there but does not pass its check ends the import.
int32_t read_all(const Session& s, Numbered& n) {
  NumberedFile f;
  const std::string& root = n.root;
  if (read_numbered(s, root + ".1", 5, 4, f) < 0) return -1;
  if (f.missing) {
    s.both(" *** THE FILE " + root + ".1 IS NOT FOUND: IT WOULD HAVE GIVEN THE ADDED MASS AND "
           "DAMPING, WHICH THE IMPORT NEEDS");
    int32_t ierr = -1;
    TRACE_ERROR_RETURN(FCStr(std::string_view(kRoutine)), 1010, s.lpu(), ierr);
    return -1;
  }
  if (check_added_mass(s, f, n.am) < 0) return -1;
  // Points at the headings of the first transfer file accepted, inside `n`, and becomes the
  // reference for the files after it.
  const std::vector<double>* headings = nullptr;
  // Returns -1 after a reported error, 0 when the file is missing and 1 when its data is in `tr`.
  // The callers rely on 0 to fall back from .3 to .2 and from .8 to .9.
  const auto transfer = [&](const char* ext, bool drift, Transfer& tr) {
    if (read_numbered(s, root + ext, drift ? 8 : 7, 0, f) < 0) return -1;
    if (f.missing) return 0;
    if (check_transfer(s, f, drift, n.am, headings, tr) < 0) return -1;
    if (!headings) headings = &tr.headings;
    return 1;
  };
  int32_t st = transfer(".3", false, n.wave);
  if (st < 0) return -1;
  if (st == 0) {
    s.both("     " + root + ".3 not found: no diffraction exciting forces; " + root +
           ".2 tried for the Haskind exciting forces");
    if ((st = transfer(".2", false, n.wave)) < 0) return -1;
    // Haskind forces go into the same `wave` member as diffraction forces. The flag changes the
    // wording of the questions and records, not the scaling of the values.
    n.haskind = st > 0;
    if (st == 0) s.both("     " + root + ".2 not found: no Haskind exciting forces");
  }
  if ((st = transfer(".4", false, n.rao)) < 0) return -1;
  if (st == 0) s.both("     " + root + ".4 not found: no response amplitude operators");
  if ((st = transfer(".8", true, n.drift)) < 0) return -1;
  if (st == 0) {
    s.both("     " + root + ".8 not found: no mean drift forces by momentum conservation");
    if ((st = transfer(".9", true, n.drift)) < 0) return -1;
    n.pressure = st > 0;
    if (st == 0) s.both("     " + root + ".9 not found: no mean drift forces by pressure integration");
  }
  if (read_numbered(s, root + ".hst", 3, 0, f) < 0) return -1;
  n.hst = !f.missing;
  if (n.hst) {
    // One factor is widened to double first, so the product is not formed in single precision. The
    // k constants count from 1 and the array from 0, hence the - 1.
    const double rho_g = static_cast<double>(s.rconst()[kRhow - 1]) * s.rconst()[kGrav - 1];
    if (check_stiffness(s, f, n.am.ndof, rho_g, n.length, n.stiffness) < 0) return -1;
  } else {
    s.both("     " + root + ".hst not found: no hydrostatic stiffness (it is asked)");
  }
  return 0;
}


// Local DOF of a DOF index running over all bodies, and whether it belongs to body ib.
int32_t local_dof(int32_t i) { return (i - 1) % 6 + 1; }
bool of_body(int32_t i, int32_t ib) { return (i + 5) / 6 == ib; }

// The kinds taken and the sizes of their tables.
struct Taken {
  bool amda = false, wave = false, rao = false, drift = false;
  int32_t ib = 1, nper = 0, nhead = 0, npair = 0;
  // order[p] is the index in the file's periods of the p-th lowest frequency. The table position p
  // and the file index order[p] must not be mixed when values are copied.
  std::vector<int32_t> order;  // periods of the added-mass file by ascending frequency
  // The frequencies, the headings, then six modes with a real and an imaginary value per period
  // and heading. For 30 periods and 13 headings that is 43 + 12 x 390 = 4723 words, and 43 + 6 x
  // 390 = 2383 for the drift forces, which hold one value in place of two.
  int32_t transfer() const { return nper + nhead + 12 * nper * nhead; }
  int32_t drift_size() const { return nper + nhead + 6 * nper * nhead; }
};

// The offered answer is yes. When the question fails, `flag` keeps its value and the caller has to
// stop on the false returned.
bool ask_yes(Session& s, const char* q, bool& flag) {
  int32_t deflt = 1, answer = 1, ierr = 0;
  YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(q)), deflt, answer, ierr);
  if (ierr < 0) return false;
  flag = answer == 1;
  return true;
}

// Works on the kinds taken alone, so a kind the user declined keeps the body's earlier table and
// marks. The old kinds are removed before the new arrays are defined in the sizes of this import.
bool replace_arrays(Session& s, const Taken& w, int32_t& ierr) {
  if (w.amda && !import_remove_kind(s, kAmdaKind, kRoutine, 1110, ierr)) return false;
  if (w.wave && !import_remove_kind(s, kWaveKind, kRoutine, 1130, ierr)) return false;
  if (w.rao && !import_remove_kind(s, kMotionKind, kRoutine, 1140, ierr)) return false;
  if (w.drift && !import_remove_kind(s, kDriftKind, kRoutine, 1150, ierr)) return false;
  // KAMDA holds three words for each pair (row, column and start of its table) and two more. RAMDA
  // holds the frequencies once and then an added-mass and a damping table for each pair, which
  // gives 2 npair + 1 runs of nper words.
  if (w.amda && (!s.define(kKamda, 3 * w.npair + 2, kRoutine, 1210, ierr) ||
                 !s.define(kRamda, (2 * w.npair + 1) * w.nper, kRoutine, 1220, ierr)))
    return false;
  if (w.wave && !s.define(kRwftrf, w.transfer(), kRoutine, 1230, ierr)) return false;
  if (w.rao && !s.define(kRmotrf, w.transfer(), kRoutine, 1240, ierr)) return false;
  if (w.drift && !s.define(kRwadrf, w.drift_size(), kRoutine, 1250, ierr)) return false;
  // fill_arrays writes only the modes the files list for the chosen body, so the words of the
  // other modes must already be zero. For the same reason the status marks are cleared below and
  // set again mode by mode.
  const auto zero = [&](int32_t n, int64_t size) { std::fill(s.reals(n), s.reals(n) + size, 0.0f); };
  if (w.amda) {
    std::fill(s.ints(kKamda), s.ints(kKamda) + 3 * w.npair + 2, 0);
    zero(kRamda, (2 * w.npair + 1) * w.nper);
  }
  if (w.wave) zero(kRwftrf, w.transfer());
  if (w.rao) zero(kRmotrf, w.transfer());
  if (w.drift) zero(kRwadrf, w.drift_size());
  for (int32_t m = 1; m <= 6; ++m) {
    if (w.wave) s.kstat(kWaveForceStatus + m) = 0;
    if (w.rao) s.kstat(kMotionStatus + m) = 0;
    if (w.drift) s.kstat(kDriftForceStatus + m) = 0;
  }
  return true;
}

// The tables into the arrays, dimensional, the frequencies ascending, the headings in radians.
void fill_arrays(Session& s, const Numbered& n, const Taken& w, float limit_mass[2][36],
                 bool limit_found[2]) {
  const double rho = s.rconst()[kRhow - 1], g = s.rconst()[kGrav - 1], l = n.length;
  const double lp[3] = {l * l * l, l * l * l * l, l * l * l * l * l};
  // The power of the length scale for added mass and damping: L^3 between translations, L^4
  // between a translation and a rotation, L^5 between rotations. With L = 2 the factors are 8, 16
  // and 32.
  const auto power = [&](int32_t i, int32_t j) { return (i <= 3 && j <= 3) ? lp[0] : (i >= 4 && j >= 4) ? lp[2] : lp[1]; };
  const AddedMass& am = n.am;
  const int32_t nper = w.nper;
  std::vector<double> freq(nper);
  // The periods here are the finite ones, greater than 0, so the division is defined.
  for (int32_t p = 0; p < nper; ++p) freq[p] = kTwoPi / am.periods[w.order[p]];
  if (w.amda) {
    int32_t* kamda = s.ints(kKamda);
    float* ramda = s.reals(kRamda);
    for (int32_t p = 0; p < nper; ++p) ramda[p] = static_cast<float>(freq[p]);
    int32_t m = 0;
    for (std::size_t q = 0; q < am.pairs.size() && m < w.npair; ++q) {
      const auto [I, J] = am.pairs[q];
      if (!of_body(I, w.ib) || !of_body(J, w.ib)) continue;
      ++m;
      // `off` counts from 1, as it is stored in KAMDA, hence the - 1 where ramda is indexed. With
      // 30 periods the first pair's added mass starts at 31 and its damping at 61, and the second
      // pair's added mass at 91.
      const int32_t i = local_dof(I), j = local_dof(J), off = (2 * m - 1) * nper + 1;
      kamda[3 * m - 3] = i, kamda[3 * m - 2] = j, kamda[3 * m - 1] = off;
      for (int32_t p = 0; p < nper; ++p) {
        const int32_t t = w.order[p];
        ramda[off + p - 1] = static_cast<float>(am.a[t][q] * rho * power(i, j));
        // Damping carries the circular frequency as a further factor beside density and length,
        // and it must be the frequency of the same period as the value, thus freq[p] with
        // order[p].
        ramda[off + nper + p - 1] = static_cast<float>(am.b[t][q] * rho * freq[p] * power(i, j));
      }
    }
    for (int32_t k = 0; k < 2; ++k) {
      limit_found[k] = am.limit_found[k];
      for (int32_t i = 1; i <= 6; ++i)
        for (int32_t j = 1; j <= 6; ++j) {
          // Picks the chosen body's own 6 x 6 block out of the matrix over all bodies; terms that
          // couple it with another body are not carried over.
          const int32_t I = 6 * (w.ib - 1) + i, J = 6 * (w.ib - 1) + j;
          limit_mass[k][6 * (j - 1) + (i - 1)] = static_cast<float>(
              am.limit[k][static_cast<std::size_t>(am.ndof) * (J - 1) + (I - 1)] * rho * power(i, j));
        }
    }
  }
  const auto transfer = [&](const Transfer& tr0, int32_t array, int32_t status, bool motion) {
    Transfer tr = tr0;
    float* a = s.reals(array);
    const int32_t nhead = static_cast<int32_t>(tr.headings.size());
    for (int32_t p = 0; p < nper; ++p) a[p] = static_cast<float>(freq[p]);
    // Each array gets the headings in its own file's order. The files need to agree on the set of
    // headings and not on their order, so the values stay beside the headings they belong to.
    for (int32_t h = 0; h < nhead; ++h) a[nper + h] = static_cast<float>(tr.headings[h] * kPi / 180.0);
    for (std::size_t q = 0; q < tr.modes.size(); ++q) {
      const int32_t I = tr.modes[q];
      if (!of_body(I, w.ib)) continue;
      const int32_t i = local_dof(I);
      // Motions are per unit wave amplitude: translations need no factor and rotations are divided
      // by the length. Forces scale with rho g L^2 and moments with rho g L^3.
      const double x = motion ? (i >= 4 ? 1.0 / l : 1.0) : rho * g * (i <= 3 ? l * l : l * l * l);
      for (int32_t p = 0; p < nper; ++p)
        for (int32_t h = 0; h < nhead; ++h) {
          // The tables run by mode, then period, then heading, with the real part followed by the
          // imaginary part. With 30 periods, 13 headings, mode 2, p = 1 and h = 3 the position is
          // 43 + 780 + 26 + 6 = 855.
          const int32_t at = nper + nhead + 2 * nhead * nper * (i - 1) + 2 * nhead * p + 2 * h;
          a[at] = static_cast<float>(tr.at(tr.re, w.order[p], h, static_cast<int32_t>(q)) * x);
          a[at + 1] = static_cast<float>(tr.at(tr.im, w.order[p], h, static_cast<int32_t>(q)) * x);
        }
      // Marks a mode as present once its table is written. Modes the file does not list for this
      // body stay unmarked with zero tables.
      s.kstat(status + i) = 1;
    }
  };
  if (w.wave) transfer(n.wave, kRwftrf, kWaveForceStatus, false);
  if (w.rao) transfer(n.rao, kRmotrf, kMotionStatus, true);
  if (w.drift) {
    Transfer tr = n.drift;
    float* a = s.reals(kRwadrf);
    const int32_t nhead = static_cast<int32_t>(tr.headings.size());
    for (int32_t p = 0; p < nper; ++p) a[p] = static_cast<float>(freq[p]);
    for (int32_t h = 0; h < nhead; ++h) a[nper + h] = static_cast<float>(tr.headings[h] * kPi / 180.0);
    const double rgl = rho * g * l, rgl2 = rgl * l;
    for (std::size_t q = 0; q < tr.modes.size(); ++q) {
      const int32_t I = tr.modes[q];
      if (!of_body(I, w.ib)) continue;
      const int32_t i = local_dof(I);
      // Momentum conservation gives surge, sway and yaw, and their tables are packed as 1, 2 and
      // 3, so mode 6 goes to the third place. Rows of modes 3, 4 and 5 in that file are dropped
      // and their marks stay 0.
      const int32_t slot = n.pressure ? i : (i == 1 ? 1 : i == 2 ? 2 : i == 6 ? 3 : 0);
      if (slot == 0) continue;
      for (int32_t p = 0; p < nper; ++p)
        for (int32_t h = 0; h < nhead; ++h)
          a[nper + nhead + nper * nhead * (slot - 1) + nhead * p + h] = static_cast<float>(
              tr.at(tr.re, w.order[p], h, static_cast<int32_t>(q)) * (i <= 3 ? rgl : rgl2));
      s.kstat(kDriftForceStatus + i) = 1;
    }
  }
}

// The added mass of the limit periods on the print file, and the infinite-frequency one taken as
// the body's added mass at infinite frequency.
bool take_limit_added_mass(Session& s, const float limit_mass[2][36], const bool limit_found[2],
                           int32_t& ierr) {
  static const char* const kTitles[2] = {
      "Added mass at zero frequency (wave period infinite) from the file",
      "Added mass at infinite frequency (wave period zero) from the file"};
  const int32_t lpu = s.lpu();
  for (int32_t k = 0; k < 2; ++k) {
    if (!limit_found[k]) continue;
    // Twelve lines are asked for because the table takes twelve: two blank, the title, its
    // underline, one blank, the unit line and six rows.
    NEW_PAGE_CHECK(12);
    fio::blank(lpu, 2);
    fio::put(lpu, std::string("     ") + kTitles[k]);
    fio::put(lpu, "     " + std::string(std::string_view(kTitles[k]).size(), '-'));
    fio::blank(lpu);
    fio::put(lpu, convert_unit_labels_in_line(
                      "     (M)         (M)         (M)         (ML)        (ML)        (ML)"));
    const std::string length = convert_unit_labels_in_line("(L)");
    for (int32_t i = 0; i < 6; ++i) {
      fio::Rec r;
      r.X(5).A(i < 3 ? "( )" : length);
      // The matrix is stored column by column, so row i is read with a stride of 6.
      for (int32_t j = 0; j < 6; ++j) r.X(2).E(limit_mass[k][6 * j + i], 10, 4);
      fio::put(lpu, r);
    }
  }
  // The zero-frequency matrix is printed and not stored with the body. Without an
  // infinite-frequency block, the value the body already holds is left alone.
  if (!limit_found[1]) return true;
  // RAINF is defined anew when it is not in use, absent or shorter than 72 words, and is then
  // zeroed. An array that is kept has its first 36 words replaced below and the other 36 left as
  // they were.
  if (s.kstat(kAddedMassStatus) == 0 || !s.exists(kRainf) || s.size(kRainf) < 72) {
    if (!s.define(kRainf, 72, kRoutine, 1290, ierr)) return false;
    std::fill(s.reals(kRainf), s.reals(kRainf) + 72, 0.0f);
  }
  std::copy(limit_mass[1], limit_mass[1] + 36, s.reals(kRainf));
  s.kstat(kAddedMassStatus) = 1;
  return true;
}

// The second-order files of the root, as the formatted file's import offers them.
bool offer_second_order(Session& s, const Numbered& n, WamitQtf& q, int32_t& ierr) {
  int32_t answer = 0;
  if (!wamit_detail::offer_second_order_files(s, kRoutine, answer, ierr)) return false;
  if (answer != 1) return true;
  std::string base = n.root;
  // The name is passed as a blank-padded text of at least 40 characters; the max keeps the resize
  // from cutting a longer root.
  base.resize(std::max<std::size_t>(base.size(), 40), ' ');
  return wamit_detail::read_second_order_files(s, base, static_cast<float>(n.length), kRoutine, q,
                                               ierr);
}

bool record_groups(Session& s, const Numbered& n, const Taken& w, const WamitQtf& qtf,
                   const std::string& text1, const std::string& text2, float limit_mass[2][36],
                   bool limit_found[2], int32_t& ierr) {
  using wamit_detail::TableGroup;
  const int32_t nper = w.nper, nhead = w.nhead;
  // The numbered files hold no symmetry code: their headings are taken as they stand.
  int32_t isym = 0;
  if (w.amda) {
    wamit_detail::record_added_mass_group(s, nper, w.npair, text1, text2);
    // Comes after the added-mass group has been recorded and only when that kind was taken,
    // because fill_arrays sets the limit matrices under the same condition.
    if (!take_limit_added_mass(s, limit_mass, limit_found, ierr)) return false;
  }
  if (w.wave)
    wamit_detail::record_table_group(s, TableGroup::kWaveForce, nper, nhead, isym,
                                     n.haskind ? "Haskind exciting forces have been selected"
                                               : "Diffraction exciting forces have been selected",
                                     text1, text2);
  if (qtf.kind != 0) {
    wamit_detail::record_read_qtf(s, qtf);
    if (!wamit_detail::ask_qtf_symmetry(s, kRoutine,
                                        "     WAMIT's numbered files hold no symmetry code:",
                                        "     the headings are taken as they stand.", isym, text1,
                                        text2, ierr))
      return false;
  }
  if (w.rao)
    wamit_detail::record_table_group(s, TableGroup::kMotion, nper, nhead, isym,
                                     "Respones amplitude operators have been selected", text1,
                                     text2);
  if (w.drift)
    wamit_detail::record_table_group(
        s, TableGroup::kDrift, nper, nhead, isym,
        n.pressure ? "Drift forces - Pressure Integration have been selected"
                   : "Drift forces - Momentum Conservation have been selected",
        text1, text2);
  return true;
}

// Mass, centre of gravity and position offered as the body held has them (the numbered files
// hold none of them), the stiffness of the .hst file taken as made about the origin with the
// centre of gravity there: its roll and pitch terms are hydrostatic only, and the weight term
// -M g ZCOG of the mass and centre of gravity confirmed is added to C44 and C55.
bool confirm_body(Session& s, const Numbered& n, const Taken& w, const std::string& text1,
                  const std::string& text2, int32_t& ierr) {
  CoefficientConfirm c;
  c.routine = kRoutine;
  if (s.kstat(kMassStatus) == 1 && s.exists(kRmass) && s.exists(kRcog)) {
    const float* m = s.reals(kRmass);
    // The body's mass array holds three of the seven values with the opposite sign of the form
    // c.mass takes. Changing the order or the signs here would alter a mass the user merely
    // confirms.
    const float back[7] = {m[0], m[1], -m[2], m[3], -m[4], -m[5], m[6]};
    std::copy(back, back + 7, c.mass);
    std::copy(s.reals(kRcog), s.reals(kRcog) + 3, c.cog);
  }
  if (s.kstat(kLocationStatus) == 1 && s.exists(kRloca))
    std::copy(s.reals(kRloca), s.reals(kRloca) + 6, c.position);
  if (n.hst) {
    // C33, C34, C35, C44, C45, C46, C55, C56 of the body.
    static const int32_t kPairs[8][2] = {{3, 3}, {3, 4}, {3, 5}, {4, 4}, {4, 5}, {4, 6}, {5, 5}, {5, 6}};
    const double rg = static_cast<double>(s.rconst()[kRhow - 1]) * s.rconst()[kGrav - 1], l = n.length;
    for (int32_t k = 0; k < 8; ++k) {
      const int32_t i = kPairs[k][0], j = kPairs[k][1];
      const int32_t I = 6 * (w.ib - 1) + i, J = 6 * (w.ib - 1) + j;
      // Heave alone scales with L^2, heave with a rotation with L^3 and two rotations with L^4,
      // the same powers check_stiffness used for its range test. With L = 2 these are 4, 8 and 16,
      // each times rho g.
      const double lm = (i == 3 && j == 3) ? l * l : i == 3 ? l * l * l : l * l * l * l;
      c.restoring[k] = static_cast<float>(
          n.stiffness[static_cast<std::size_t>(n.am.ndof) * (J - 1) + (I - 1)] * rg * lm);
    }
  }
  // Without a .hst file no restoring values are filled in here, so no weight term is to be added
  // to them either.
  c.weight_term = n.hst;
  c.weight_cog_z = 0.0f;  // the .hst file's own weight term: none
  c.stiffness_at_position = true;
  c.offer_damping = false;
  c.text1 = text1, c.text2 = text2;
  return confirm_coefficient_body_data(s, c, ierr);
}

}  // namespace

// The order carries the guarantees: questions and the checks of the first-order files come first,
// so a bad file leaves the body as it was. From replace_arrays on the body is being changed, and a
// failure ends the import part way. The second-order files are read after that point. On failure
// ierr comes back set by the step that failed.
void RWAMIT_NUMBERED(Session& s, int32_t& ierr) {
  const TestPrintScope trace(kRoutine, s.level(kRoutine), s.lpu());
  ierr = 0;
  import_file_heading(s, "The files contain results from WAMIT (numbered files)");
  Numbered n;
  {
    std::string root = "wamit";
    root.resize(40, ' ');
    std::string prompt = "WAMIT file name without extension";
    ASK_TEXT(s.ifile(), s.iresu(), s.pair, FStr(prompt), 1, 40, FStr(root), ierr);
    if (ierr < 0) return (void)fail(s, 1000, ierr);
    ierr = 0;
    const std::size_t e = root.find_last_not_of(' ');
    // The answer comes back in a field of 40 characters; the blanks on both sides are cut so that
    // the extensions can be joined on directly. A blank answer gives an empty root and is handled
    // apart, as there is no first character to find.
    n.root = e == std::string::npos ? std::string() : root.substr(root.find_first_not_of(' '), e + 1 - root.find_first_not_of(' '));
  }
  {
    static const char* const kNames[1] = {"Length scale ULEN"};
    const float ranges[2] = {1.0e-6f, 1.0e6f};
    float value[1] = {1.0f};
    if (!import_ask_reals(s, "WAMIT length scale", 1, kNames, ranges, value, ierr))
      return (void)fail(s, 1020, ierr);
    ierr = 0;
    // Has to be known before read_all, which uses it to test whether the stiffness fits single
    // precision.
    n.length = value[0];
  }
  // Every file read and checked before the body changes.
  if (read_all(s, n) < 0) return (void)fail(s, 1100, ierr);

  Taken w;
  const int32_t nbody = n.am.ndof / 6;
  if (nbody > 1) {
    FCStr desc[1] = {FCStr(std::string_view("Body number in the WAMIT files"))};
    const float ranges[2] = {1, static_cast<float>(nbody)};
    float rv[1] = {0};
    int32_t iv[1] = {1};
    char unused[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    const FStr tv[1] = {FStr(unused, 8)};
    ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, "Body of the WAMIT files", 1, "I", desc, ranges,
                   rv, iv, tv, ierr);
    if (ierr < 0) return (void)fail(s, 1030, ierr);
    ierr = 0;
    // The body number goes straight into index arithmetic on the mode lists and matrices, so it is
    // held within 1 and nbody here.
    w.ib = std::clamp(iv[0], 1, nbody);
  }
  term(s, " Data found in the WAMIT numbered files of " + n.root);
  term(s, "     Added mass and damping");
  term(s, std::string("     ") + (n.wave.found ? (n.haskind ? "Haskind exciting forces" : "Diffraction exciting forces") : "Exciting forces NOT FOUND"));
  term(s, std::string("     ") + (n.rao.found ? "Response amplitude operators" : "Response amplitude operators NOT FOUND"));
  term(s, std::string("     ") + (n.drift.found ? (n.pressure ? "Drift forces - press. integ. (6 DOF)" : "Drift forces - momentum conservation (3 DOF)") : "Drift forces NOT FOUND"));
  // The starting value of each flag is whether its data was found, so no question is put for a
  // kind that is absent. Added mass is offered in each run because read_all does not succeed
  // without it.
  bool amda = true, wave = n.wave.found, rao = n.rao.found, drift = n.drift.found;
  if (!ask_yes(s, "Read added mass and damping ?", amda)) return (void)fail(s, 1070, ierr);
  if (wave && !ask_yes(s, n.haskind ? "Read Haskind exciting forces ?" : "Read diffraction exciting forces ?", wave))
    return (void)fail(s, 1070, ierr);
  if (rao && !ask_yes(s, "Read response amplitude operators ?", rao)) return (void)fail(s, 1070, ierr);
  if (drift && !ask_yes(s, n.pressure ? "Read drift forces - pressure integration ?"
                                      : "Read drift forces - momentum conservation ?", drift))
    return (void)fail(s, 1070, ierr);
  w.amda = amda, w.wave = wave, w.rao = rao, w.drift = drift;
  w.nper = static_cast<int32_t>(n.am.periods.size());
  // The first kind taken can speak for the others, because check_transfer made the files agree on
  // the number of headings. With no such kind taken, nhead is 0 and no table uses it.
  const Transfer* first = wave ? &n.wave : rao ? &n.rao : drift ? &n.drift : nullptr;
  w.nhead = first ? static_cast<int32_t>(first->headings.size()) : 0;
  int32_t pairs = 0;
  // Counts the pairs with both modes in the chosen body. fill_arrays walks the same list with the
  // same test, so its running number m ends at this count. The pairs are distinct, so one body has
  // at most 6 x 6 = 36.
  for (const auto& [I, J] : n.am.pairs) pairs += of_body(I, w.ib) && of_body(J, w.ib) ? 1 : 0;
  w.npair = std::min(pairs, 36);
  // Sorting indices leaves the file's tables in place. Periods of 5, 20 and 10 s give the order 1,
  // 2, 0, which reads them as 20, 10 and 5 s and the frequencies as ascending.
  w.order.resize(w.nper);
  for (int32_t p = 0; p < w.nper; ++p) w.order[p] = p;
  // Ascending frequency: descending period.
  std::stable_sort(w.order.begin(), w.order.end(),
                   [&](int32_t a, int32_t b) { return n.am.periods[a] > n.am.periods[b]; });

  if (!replace_arrays(s, w, ierr)) return;
  float limit_mass[2][36] = {};
  bool limit_found[2] = {};
  fill_arrays(s, n, w, limit_mass, limit_found);
  std::string text1, text2;
  std::string offered = "WAMIT numbered files " + n.root;
  // The offered text is brought to a field of 60 characters, padded with blanks or cut at the end.
  offered.resize(60, ' ');
  if (!import_ask_text(s, "Identifying text for hydrodynamic coeff.", kRoutine, offered, text1,
                       text2, ierr))
    return;
  WamitQtf qtf;
  if (!offer_second_order(s, n, qtf, ierr)) return;
  ierr = 0;
  if (!record_groups(s, n, w, qtf, text1, text2, limit_mass, limit_found, ierr)) return;
  import_closed_box(s, "!   WAMIT FILES ARE CLOSED                                           !", 2, 5);
  if (!confirm_body(s, n, w, text1, text2, ierr)) return;
  ierr = 0;
}

}  // namespace vork::pelgir
