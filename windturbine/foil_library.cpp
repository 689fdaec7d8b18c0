// The aerodynamic data file's two passes, the table extension and the coefficient lookup.
#include "windturbine/foil_library.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"
#include "windturbine/aero_errors.h"
#include "windturbine/foil_file.h"
#include "windturbine/regulator_file.h"

namespace vork {

// ---- List-directed reading ----------------------------------------------------------------

int32_t FoilFile::open(FCStr name) {
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  return fio::open(unit_, std::string(name.trimmed()), spec);
}

void FoilFile::close() { fio::close(unit_); }

namespace {

// The values of one line; false on a line that is not list-directed input.
bool split(const std::string& record, std::vector<std::string>& out) {
  std::vector<fio::ListItem> items;
  bool slash = false;
  out.clear();
  if (!fio::split_list(record, items, slash)) return false;
  // A null item becomes an empty string, so the values after it keep their positions.
  for (const fio::ListItem& it : items) out.push_back(it.null ? std::string() : it.value());
  return true;
}

std::string_view trim_right(std::string_view s) {
  const std::size_t n = s.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : s.substr(0, n + 1);
}

}  // namespace

FoilFile::Result FoilFile::find(std::string_view name) {
  // Every search starts at the top of the file, so the blocks may stand in any order and several
  // elements may share one. Values left over from an earlier read are dropped with the rewind.
  fio::rewind(unit_);
  pending_.clear();
  next_ = 0;
  const std::string_view wanted = trim_right(name);
  for (;;) {
    const int32_t st = fio::read_record(unit_, record_);
    if (st == fio::kEof) return kEnd;
    if (st != fio::kOk) return kError;
    std::vector<std::string> values;
    if (!split(record_, values)) continue;  // a line that holds no list of values matches nothing
    // A blank name matches no line; the search then runs to the end and reports kEnd. After a
    // match, the next read starts on the following line.
    if (!values.empty() && trim_right(values[0]) == wanted && !wanted.empty()) return kRead;
  }
}

FoilFile::Result FoilFile::next_item(std::string& item) {
  // A loop and not a single read, because an empty line yields no values and the next line must
  // then be tried.
  while (next_ >= pending_.size()) {
    const int32_t st = fio::read_record(unit_, record_);
    if (st == fio::kEof) return kEnd;
    if (st != fio::kOk || !split(record_, pending_)) return kError;
    next_ = 0;
  }
  item = pending_[next_++];
  return kRead;
}

FoilFile::Result FoilFile::reals(double* out, int32_t n) {
  pending_.clear();
  next_ = 0;
  std::string item;
  for (int32_t i = 0; i < n; ++i) {
    const Result r = next_item(item);
    // The end of the file within a group means that values are missing, so it is reported as an
    // error and not as a normal end.
    if (r != kRead) return r == kEnd ? kError : r;
    if (!fio::parse_list_real(item, out[i])) return kError;
  }
  // Dropping the rest of the line makes the next read begin on a new one: a request for two values
  // from a line with three leaves the third unread.
  pending_.clear();
  return kRead;
}

FoilFile::Result FoilFile::integer(int32_t& out) {
  pending_.clear();
  next_ = 0;
  std::string item;
  const Result r = next_item(item);
  if (r != kRead) return kError;
  pending_.clear();
  return fio::parse_int(item, out) ? kRead : kError;
}

FoilFile::Result FoilFile::options(int32_t& flag, double* x) {
  pending_.clear();
  next_ = 0;
  std::string item;
  if (next_item(item) != kRead || !fio::parse_int(item, flag)) return kError;
  for (int32_t i = 0; i < 5; ++i)
    if (next_item(item) != kRead || !fio::parse_list_real(item, x[i])) return kError;
  pending_.clear();
  return kRead;
}

FoilFile::Result FoilFile::counts(int32_t& tables, int32_t& points) {
  pending_.clear();
  next_ = 0;
  char line[kRegulatorLineChars];
  int32_t st = 0;
  Get_Input(unit_, FStr(line, kRegulatorLineChars), 0, st);
  if (st != 0) return kEnd;
  std::string_view text(line, kRegulatorLineChars);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return kError;
  text.remove_prefix(first);
  // The first word holds the table count; a comma inside it takes precedence over the blank as
  // separator. Both "3 120" and "3,120" give 3 tables and 120 profile points.
  const std::size_t blank = text.find(' ');
  std::string_view head = text.substr(0, blank), rest;
  if (blank != std::string_view::npos) rest = text.substr(blank);
  if (const std::size_t comma = head.find(','); comma != std::string_view::npos) {
    rest = head.substr(comma + 1);
    head = head.substr(0, comma);
  }
  if (!fio::parse_int(head, tables)) return kError;
  points = 0;
  std::vector<std::string> values;
  // The second value is optional: a line without it, or with text in its place, means no profile
  // points, and a negative number is treated the same way.
  if (split(std::string(rest), values) && !values.empty() && !fio::parse_int(values[0], points))
    points = 0;
  if (points < 0) points = 0;
  return kRead;
}

// ---- Extension -----------------------------------------------------------------------------

namespace {

// Points added below and above a table on the 5-degree grid from -180 to 180.
void extension_counts(double a_first, double a_last, int32_t& low, int32_t& up) {
  // The truncated quotient less 1 keeps the grid at least 10 degrees below the table. A first
  // angle of -10 gives 170 / 5 - 1 = 33 points, from -180 to -20; a last angle of 20 gives 32
  // points above, from 25 to 180. The lower bound 0 covers tables that already reach the ends.
  low = std::max(0, static_cast<int32_t>((a_first + 180.0) / 5.0) - 1);
  up = std::max(0, static_cast<int32_t>((180.0 - a_last) / 5.0));
}

}  // namespace

// The scan takes its dimensions from here and the read from the same counting routine, so both
// arrive at the same size. Ten points from -10 to 20 become 33 + 10 + 32 = 75.
int32_t extended_table_size(int32_t n, double a_first, double a_last) {
  int32_t low = 0, up = 0;
  extension_counts(a_first, a_last, low, up);
  return low + n + up;
}

// Continues a table past its edge point with flat-plate terms plus edge terms that fade towards 90
// degrees. The edge terms are fitted so that alpha = alpha_s returns cl_s and cd_s, which joins
// the extension to the table without a jump. The edge angle must not be 90 degrees either way, as
// its cosine is a divisor.
void FOIL_COEFF_EXTEND(double alpha, double alpha_s, double cl_s, double cd_s,
                       double aspect_ratio, double theta1, double theta2, double p, double& cl,
                       double& cd, double& cm) {
  // From this close to a right angle onwards, up to 180 degrees, the edge terms are left out and
  // the plate terms stand alone.
  constexpr double kNearRight = kHalfPiD - 1.0e-6;
  const double a = alpha * kRadiansPerDegreeD, as = alpha_s * kRadiansPerDegreeD,
               t1 = theta1 * kRadiansPerDegreeD, t2 = theta2 * kRadiansPerDegreeD;
  // The largest drag coefficient rises towards 2 for a very slender blade; an aspect ratio of 17
  // gives 2 - 0.82 (1 - exp(-1)), about 1.48.
  const double cdmax = 2.0 - 0.82 * (1.0 - std::exp(-17.0 / aspect_ratio));
  const double sa = std::sin(a), ca = std::cos(a), ss = std::sin(as), cs = std::cos(as);
  if (std::fabs(a) < kNearRight) {
    const double kl = (cl_s - cdmax * ss * cs) * ss / (cs * cs);
    // At exactly 0 degrees the edge term has no value (it grows without bound on either side):
    // the plate's own lift, 0, is stored.
    cl = 0.5 * cdmax * std::sin(2.0 * a) + (sa != 0.0 ? kl * ca * ca / sa : 0.0);
  } else {
    cl = cdmax * sa * ca;
  }
  if (std::fabs(a) <= kNearRight) {
    const double kd = (cd_s - cdmax * ss * ss) / cs;
    cd = cdmax * sa * sa + kd * ca;
  } else {
    cd = cdmax * sa * sa;
  }
  // The moment is the force normal to the chord times an arm along it. The 0.16 part of the arm is
  // whole at 0 degrees, vanishes at 90 and changes sign beyond.
  const double cn = cl * ca + cd * sa;
  const double xcp =
      0.5 - 0.35 * (t1 * (0.2 + 0.08 * t1) + (1.0 - 1.8 * std::sqrt(p)) * (0.3 - t2 * (0.2 + 0.08 * t2)) -
                    0.3);
  cm = -cn * (xcp - 0.16 * (1.0 - 2.0 * std::fabs(a) / kPiD) - 0.25);
}

// ---- The two passes ------------------------------------------------------------------------

namespace {

// Returns false so that a reading helper can count the error, set ierr and leave in one statement;
// callers then just pass the failure on.
bool fail(int32_t message, int32_t& ierr) {
  AERO_ERROR_COUNT(message);
  ierr = -1;
  return false;
}

std::string_view element_name(const char* names, int32_t e) {
  return std::string_view(names + int64_t{kAirfoilNameChars} * (e - 1), kAirfoilNameChars);
}

// One element's block: found, options and count line read.
struct Block {
  int32_t extend = 0;
  double x[5] = {};
  int32_t tables = 0, points = 0;
};

bool read_head(FoilFile& f, std::string_view name, Block& b, int32_t& ierr) {
  // Reaching the end here means the airfoil has no block in the file, which is counted separately
  // from an unreadable file.
  switch (f.find(name)) {
    case FoilFile::kEnd:
      return fail(kAeroNameNotFound, ierr);
    case FoilFile::kError:
      return fail(kAeroFileRead, ierr);
    case FoilFile::kRead:
      break;
  }
  // The order follows the block in the file: name, options, counts, tables, profile. Each read
  // takes up where the last one stopped.
  if (f.options(b.extend, b.x) != FoilFile::kRead) return fail(kAeroFileRead, ierr);
  if (f.counts(b.tables, b.points) != FoilFile::kRead) return fail(kAeroFileRead, ierr);
  return true;
}

// Angles strictly ascending from the second point on.
bool read_point(FoilFile& f, double* p, int32_t k, double previous, int32_t& ierr) {
  if (f.reals(p, 4) != FoilFile::kRead) return fail(kAeroFileRead, ierr);
  // The first point has no predecessor, so its angle is free. The negated comparison also refuses
  // an angle that is not a number.
  if (k > 1 && !(p[0] > previous)) return fail(kAeroAoaOrder, ierr);
  return true;
}

bool skip_profile(FoilFile& f, int32_t n, int32_t& ierr) {
  // The scan needs no profile values, but reading them here finds a short or damaged profile
  // before the library is allocated.
  double xy[2];
  for (int32_t k = 0; k < n; ++k)
    if (f.reals(xy, 2) != FoilFile::kRead) return fail(kAeroFileRead, ierr);
  return true;
}

bool table_head(FoilFile& f, double& re, int32_t& n, int32_t& ierr) {
  double v[2];
  if (f.reals(v, 2) != FoilFile::kRead) return fail(kAeroFileRead, ierr);
  // The point count arrives as a real, so it must be whole and small enough for the conversion to
  // int32_t to be defined; 35.0 is accepted, 35.5 refused. A value that is not a number fails the
  // first test.
  if (!(std::fabs(v[1]) < 2e9) || v[1] != std::trunc(v[1])) return fail(kAeroFileRead, ierr);
  re = v[0];
  n = static_cast<int32_t>(v[1]);
  return true;
}

}  // namespace

void FOIL_LIBRARY_SCAN(int32_t unit, FCStr file, const char* names, int32_t elements,
                       int32_t& max_re, int32_t& max_aoa, int32_t& profile_points, int32_t& ierr) {
  max_re = max_aoa = profile_points = 0;
  FoilFile f(unit);
  if (f.open(file) != fio::kOk) {
    fail(kAeroFileOpen, ierr);
    return;
  }
  for (int32_t e = 1; e <= elements; ++e) {
    Block b;
    if (!read_head(f, element_name(names, e), b, ierr)) return;
    // The table dimension is the largest over the elements, while profile points add up, counting
    // a block again for each element that names it.
    max_re = std::max(max_re, b.tables);
    profile_points += b.points;
    for (int32_t t = 1; t <= b.tables; ++t) {
      double re = 0;
      int32_t n = 0;
      if (!table_head(f, re, n, ierr)) return;
      double p[4] = {}, first = 0, last = 0;
      for (int32_t k = 1; k <= n; ++k) {
        if (!read_point(f, p, k, last, ierr)) return;
        if (k == 1) first = p[0];
        last = p[0];
      }
      // The extended size is counted here because the read later builds the added points in the
      // same arrays. An empty table has no edge point and is not extended.
      const int32_t size = b.extend == 1 && n >= 1 ? extended_table_size(n, first, last) : n;
      max_aoa = std::max(max_aoa, size);
    }
    if (!skip_profile(f, b.points, ierr)) return;
  }
  f.close();
}

namespace {

void echo_library(const FoilLibrary& lib, int32_t elements, int32_t lpu) {
  for (int32_t e = 1; e <= elements; ++e) {
    fio::blank(lpu);
    fio::put(lpu, " ------------------------------------------------");
    fio::Rec head;
    head.A(" | Airfoil Element ").I(e, 5).A("                        |");
    fio::put(lpu, head);
    fio::put(lpu, " |----------------------------------------------|");
    for (int32_t t = 1; t <= lib.NumReTables[e - 1]; ++t) {
      fio::put(lpu, " |   Re     |  AOA   |   Cl   |   Cd   |   Cm   |");
      fio::put(lpu, " |----------------------------------------------|");
      const int64_t rt = lib.re_base(e) + (t - 1);
      // Every table takes max_aoa places, however short it is: with max_aoa = 75 and max_re = 2,
      // the first table of element 2 starts at offset 150.
      const int64_t pt = lib.point_base(e) + int64_t{lib.max_aoa} * (t - 1);
      for (int32_t k = 0; k < lib.NumAoaPoints[rt]; ++k) {
        fio::Rec r;
        r.A(" | ").E(lib.TableRe[rt], 8, 2).A(" | ").F(lib.TableAoa[pt + k], 6, 1).A(" | ")
            .F(lib.TableCl[pt + k], 6, 3).A(" | ").F(lib.TableCd[pt + k], 6, 3).A(" | ")
            .F(lib.TableCm[pt + k], 6, 3).A(" |");
        fio::put(lpu, r);
      }
      fio::put(lpu, " ------------------------------------------------");
    }
  }
}

}  // namespace

void FOIL_LIBRARY_READ(int32_t unit, FCStr file, const char* names, int32_t elements,
                       double aspect_ratio, FoilLibrary& lib, int32_t profile_option,
                       FoilProfile* profile, int32_t lpu, int32_t echo, int32_t& ierr) {
  // The arrays must already have the scan's dimensions, as this routine fills them without
  // resizing. Zeroing first leaves zeros behind the last point of shorter tables.
  std::fill(lib.NumReTables.begin(), lib.NumReTables.end(), 0);
  std::fill(lib.NumAoaPoints.begin(), lib.NumAoaPoints.end(), 0);
  for (std::vector<double>* v : {&lib.TableRe, &lib.TableAoa, &lib.TableCl, &lib.TableCd,
                                 &lib.TableCm})
    std::fill(v->begin(), v->end(), 0.0);
  FoilFile f(unit);
  if (f.open(file) != fio::kOk) {
    fail(kAeroFileOpen, ierr);
    return;
  }
  // Without option 1 and a place to store them, profile points are still read and checked but not
  // kept.
  const bool keep_profile = profile_option == 1 && profile != nullptr;
  int64_t profile_index = 1;
  std::vector<double> given;
  for (int32_t e = 1; e <= elements; ++e) {
    Block b;
    if (!read_head(f, element_name(names, e), b, ierr)) return;
    lib.NumReTables[e - 1] = b.tables;
    // Checked before the first table is stored, since one table too many would write into the part
    // of the next element.
    if (b.tables > lib.max_re) {
      fail(kAeroTooManyRe, ierr);
      return;
    }
    for (int32_t t = 1; t <= b.tables; ++t) {
      const int64_t rt = lib.re_base(e) + (t - 1);
      double re = 0;
      int32_t n = 0;
      if (!table_head(f, re, n, ierr)) return;
      lib.TableRe[rt] = re;
      if (re < 0.0) {
        fail(kAeroNegativeRe, ierr);
        return;
      }
      // A table longer than its fixed place would overwrite the one after it.
      if (n > lib.max_aoa || n < 0) {
        fail(kAeroTooManyAoa, ierr);
        return;
      }
      // Strictly ascending Reynolds numbers are what the lookup's bisection relies on, and they
      // keep its divisor tre[hi - 1] - tre[lo - 1] above zero.
      if (t > 1 && !(re > lib.TableRe[rt - 1])) {
        fail(kAeroReOrder, ierr);
        return;
      }
      lib.NumAoaPoints[rt] = n;
      const int64_t pt = lib.point_base(e) + int64_t{lib.max_aoa} * (t - 1);
      double p[4] = {};
      for (int32_t k = 1; k <= n; ++k) {
        // Point k is stored at pt + k - 1, so its predecessor is at pt + k - 2. The 0.0 passed for
        // the first point is not compared.
        if (!read_point(f, p, k, k > 1 ? lib.TableAoa[pt + k - 2] : 0.0, ierr)) return;
        lib.TableAoa[pt + k - 1] = p[0];
        lib.TableCl[pt + k - 1] = p[1];
        lib.TableCd[pt + k - 1] = p[2];
        lib.TableCm[pt + k - 1] = p[3];
      }
      if (b.extend != 1 || n < 1) continue;
      const double a_first = lib.TableAoa[pt], a_last = lib.TableAoa[pt + n - 1];
      int32_t low = 0, up = 0;
      extension_counts(a_first, a_last, low, up);
      const int32_t size = low + n + up;
      // The earlier test covered the points as read; this one covers them together with the added
      // points, before anything is moved.
      if (size > lib.max_aoa) {
        fail(kAeroTableTooLong, ierr);
        return;
      }
      // The points move up by low places within the same arrays, so they are copied out first;
      // moving them directly could overwrite points not yet moved. The copy also supplies the edge
      // values for the extension.
      given.assign(4 * static_cast<std::size_t>(n), 0.0);
      for (int32_t k = 0; k < n; ++k) {
        given[4 * k] = lib.TableAoa[pt + k];
        given[4 * k + 1] = lib.TableCl[pt + k];
        given[4 * k + 2] = lib.TableCd[pt + k];
        given[4 * k + 3] = lib.TableCm[pt + k];
      }
      // Stores one added point at place pos, counted from 0 within the table. The edge is a point
      // of the copy, in the order angle, lift, drag, moment, of which the first three are used.
      auto put_point = [&](int32_t pos, double angle, const double* edge, double t1, double t2) {
        double cl = 0, cd = 0, cm = 0;
        FOIL_COEFF_EXTEND(angle, edge[0], edge[1], edge[2], aspect_ratio, t1, t2, b.x[4], cl, cd,
                          cm);
        lib.TableAoa[pt + pos] = angle;
        lib.TableCl[pt + pos] = cl;
        lib.TableCd[pt + pos] = cd;
        lib.TableCm[pt + pos] = cm;
      };
      std::vector<double>* col[4] = {&lib.TableAoa, &lib.TableCl, &lib.TableCd, &lib.TableCm};
      for (int32_t k = 0; k < n; ++k)
        for (int32_t c = 0; c < 4; ++c) (*col[c])[pt + low + k] = given[4 * k + c];
      // The lower grid starts at -180 and climbs in steps of 5, fitted to the first point read. It
      // takes X2 and X4, the upper grid X1 and X3.
      for (int32_t k = 1; k <= low; ++k)
        put_point(k - 1, (k - 1) * 5.0 - 180.0, &given[0], b.x[1], b.x[3]);
      // The upper grid is counted back from 180, so its last point is always exactly 180: with up
      // = 32 the first angle is 180 - 5 x 31 = 25.
      for (int32_t m = 1; m <= up; ++m)
        put_point(low + n + m - 1, 180.0 - 5.0 * (up - m), &given[4 * (n - 1)], b.x[0], b.x[2]);
      lib.NumAoaPoints[rt] = size;
    }
    if (b.points > 0 && keep_profile) {
      // The start is recorded as a point number counted from 1 over all elements, not as an offset
      // into the pairs.
      profile->index[2 * (e - 1)] = static_cast<int32_t>(profile_index);
      profile->index[2 * (e - 1) + 1] = b.points;
    }
    for (int32_t k = 0; k < b.points; ++k) {
      double xy[2];
      if (f.reals(xy, 2) != FoilFile::kRead) {
        fail(kAeroFileRead, ierr);
        return;
      }
      // The running number advances only when a point is stored, and the size test keeps both
      // coordinates inside the array.
      if (keep_profile && 2 * profile_index <= static_cast<int64_t>(profile->points.size())) {
        profile->points[2 * (profile_index - 1)] = xy[0];
        profile->points[2 * (profile_index - 1) + 1] = xy[1];
        ++profile_index;
      }
    }
  }
  if (echo == 1) echo_library(lib, elements, lpu);
  f.close();
}

// ---- Lookup --------------------------------------------------------------------------------

void BRACKET_SEARCH(const double* v, int32_t n, double x, int32_t& lo, int32_t& hi,
                    int32_t& status) {
  // A bracket needs two points, so a single one is reported as outside. Status is not written on
  // success: the caller sets it to 0 before the call.
  if (n <= 1) {
    lo = hi = 1;
    status = -2;
    return;
  }
  if (x < v[0] || x > v[n - 1]) {
    status = -2;
    return;
  }
  // Bisection with positions counted from 1, keeping v[lo - 1] <= x <= v[hi - 1] throughout. In 0,
  // 5, 10, 15 the value 7 moves lo to 2, then hi to 3, and the search stops. A value equal to the
  // last entry ends with lo = n - 1, so hi stays within the table.
  lo = 1;
  hi = n;
  int32_t mid = n / 2;
  for (int32_t k = 0; hi - lo > 1; ++k) {
    // Halving an int32_t range takes about 31 steps, so the limit of 100 is a guard and not a
    // working bound.
    if (k >= 100) {
      status = -1;
      return;
    }
    if (v[mid - 1] <= x)
      lo = mid;
    else
      hi = mid;
    mid = (lo + hi) / 2;
  }
}

namespace {

// BRACKET_SEARCH with a first guess `guess` for lo. On a table in ascending order the search's
// lo is the last one in 1..n-1 with v[lo-1] <= x, so a guess that is that one is its answer, and
// any other guess leaves the answer to the search. The tables of the library are ascending (the
// reader refuses others), and those of one element mostly share their angles.
void bracket_near(const double* v, int32_t n, double x, int32_t guess, int32_t& lo, int32_t& hi,
                  int32_t& status) {
  // The last interval is closed at its upper end, hence the exception for n - 1; elsewhere a value
  // equal to the upper entry belongs to the next interval.
  if (guess >= 1 && guess < n && v[0] <= x && x <= v[n - 1] && v[guess - 1] <= x &&
      (guess == n - 1 || x < v[guess])) {
    lo = guess;
    hi = guess + 1;
    return;
  }
  BRACKET_SEARCH(v, n, x, lo, hi, status);
}

}  // namespace

void FOIL_COEFF_LOOKUP(double re, double alpha, const FoilLibrary& lib, int32_t e, double& cl,
                       double& cd, double& cm, int32_t& status) {
  const int32_t nre = lib.NumReTables[e - 1];
  const double* tre = lib.TableRe.data() + lib.re_base(e);
  const int32_t* npts = lib.NumAoaPoints.data() + lib.re_base(e);
  int32_t lo = 1, hi = 1, st = 0;
  // A Reynolds number beyond the tables uses the nearest end table and is not extrapolated,
  // whereas an angle outside a table is an error. Equal lo and hi mark the case of one table.
  if (nre < 1) {
    st = -2;
  } else if (nre == 1 || re <= tre[0]) {
    lo = hi = 1;
  } else if (re >= tre[nre - 1]) {
    lo = hi = nre;
  } else {
    BRACKET_SEARCH(tre, nre, re, lo, hi, st);
  }
  const int64_t base = lib.point_base(e);
  const int64_t plo = base + int64_t{lib.max_aoa} * (lo - 1);
  const int64_t phi = base + int64_t{lib.max_aoa} * (hi - 1);
  int32_t i = 1, i2 = 1, j = 1, j2 = 1;
  if (st == 0) BRACKET_SEARCH(lib.TableAoa.data() + plo, npts[lo - 1], alpha, i, i2, st);
  // The second table searched for the same angle, from the first table's bracket.
  if (st == 0) bracket_near(lib.TableAoa.data() + phi, npts[hi - 1], alpha, i, j, j2, st);
  // On failure the three coefficients are left as they were, so the caller has to look at status
  // before using them. Status is written here alone; after a successful lookup it still has its
  // value from entry.
  if (st != 0) {
    AERO_ERROR_COUNT(st == -1 ? kAeroSearchDiverged : kAeroOutsideLibrary);
    status = st;
    return;
  }
  // Interpolation in Re between the two tables (none for one table), then in alpha; each the
  // LINEAR_INTERP of its values, with the fraction it shares among them taken once.
  const double* aoa = lib.TableAoa.data();
  const double* tcl = lib.TableCl.data();
  const double* tcd = lib.TableCd.data();
  const double* tcm = lib.TableCm.data();
  // The four corners: pa and pb bracket the angle in the lower table, qa and qb in the upper one.
  const int64_t pa = plo + i - 1, qa = phi + j - 1, pb = plo + i, qb = phi + j;
  double aa = aoa[pa], ab = aoa[pb], la = tcl[pa], lb = tcl[pb], da = tcd[pa], db = tcd[pb],
         ma = tcm[pa], mb = tcm[pb];
  // The angles are interpolated along with the coefficients because the two tables may have
  // different grids. Halfway between the tables, lower corners at 5 and 6 degrees give aa = 5.5.
  if (lo != hi) {
    const double x1 = tre[lo - 1], w = (re - x1) / (tre[hi - 1] - x1);
    aa += w * (aoa[qa] - aa);
    ab += w * (aoa[qb] - ab);
    la += w * (tcl[qa] - la);
    lb += w * (tcl[qb] - lb);
    da += w * (tcd[qa] - da);
    db += w * (tcd[qb] - db);
    ma += w * (tcm[qa] - ma);
    mb += w * (tcm[qb] - mb);
  }
  // Both tables bracket alpha, so the blended angles aa and ab bracket it too and u stays between
  // 0 and 1 apart from rounding. The divisor is positive because the angles of each table ascend
  // strictly.
  const double u = (alpha - aa) / (ab - aa);
  cl = la + u * (lb - la);
  cd = da + u * (db - da);
  cm = ma + u * (mb - ma);
}

}  // namespace vork
