// Direction symmetry: the expanded count, the coefficient mirror and the periodic closing of
// transfer-function tables.
#include "sysfil/direction_symmetry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/rotation.h"
#include "core/symmetry_extension.h"
#include "core/trace.h"
#include "platform/fio/format.h"
#include "sysfil/table_reading.h"
#include "core/geometry.h"

namespace vork {

namespace {

using sysfil::error_line;

// Tolerance of the range checks and of the periodic closing [rad].
constexpr float kTolerance = 0.01f;

// The mirror lines of SYMTRI: within pi/200 of 90 degrees, within pi/100 of 180 degrees.
bool on_half_pi_line(float b) { return b > 1.5550884f && b < 1.5865043f; }
bool on_pi_line(float b) { return b > 3.1101768f && b < 3.1730087f; }

float pi() { return DEG_TO_RAD(180.0f); }
float two_pi() { return DEG_TO_RAD(360.0f); }

// The range of a symmetric table: the first direction not below -0.01, the last not above the
// code's mirror line plus 0.01. False with the message otherwise.
bool range_fits(float first, float last, int32_t isym, bool check_first, int32_t lpu) {
  if (check_first && first < -kTolerance) {
    error_line(lpu, "*** ERROR, LOWEST DIRECTION IS 0 DEG FOR SYMMETRY");
    return false;
  }
  if (isym == 2 && last > pi() / 2 + kTolerance) {
    error_line(lpu, "*** ERROR, LARGEST DIRECTION IS 90 DEG FOR DOUBLE SYMMETRY");
    return false;
  }
  if (isym == 1 && last > pi() + kTolerance) {
    error_line(lpu, "*** ERROR, LARGEST DIRECTION IS 180 DEG FOR SINGLE SYMMETRY");
    return false;
  }
  return true;
}

}  // namespace

void SYMCOD(float first, float last, int32_t isym, int32_t n, int32_t& nx, int32_t lpu,
            int32_t& status) {
  status = 0;
  if (isym != 1 && isym != 2) {
    nx = n;
    return;
  }
  if (!range_fits(first, last, isym, true, lpu)) {
    status = -1;
    TRACE_ERROR_RETURN("SYMCOD", isym == 2 ? 1000 : 2000, lpu, status);
    return;
  }
  // The mirror about 90 degrees repeats every direction off its line; the mirror about 180
  // degrees then every direction of that list off its line, where pi - first stands on it when
  // the first direction is near 0. A first direction off 0 adds one direction at each end.
  int64_t count = n;
  if (isym == 2) {
    count = 2 * count - (on_half_pi_line(last) ? 1 : 0);
    count = 2 * count - (on_pi_line(kPi - first) ? 1 : 0);
  } else {
    count = 2 * count - (on_pi_line(last) ? 1 : 0);
  }
  if (std::fabs(first) >= kTolerance) count += 2;
  nx = static_cast<int32_t>(count);
}

void SYMCOF(int32_t isym, int32_t n, int32_t nx, float* dir, float* c1, float* c2, float* c3,
            float* c4, float* c5, float* c6, int32_t lpu, int32_t& status) {
  status = 0;
  if (isym != 1 && isym != 2) return;
  float* const cols[7] = {dir, c1, c2, c3, c4, c5, c6};
  if (n < 1 || !range_fits(dir[0], dir[n - 1], isym, false, lpu)) {
    status = -1;
    TRACE_ERROR_RETURN("SYMCOF", isym == 2 ? 1000 : 2000, lpu, status);
    return;
  }
  int32_t rows = n;
  // Rows rows+1 .. m receive the mirror of rows m-rows .. 1 (in reverse order) with the factors
  // of the mirror; false when they would pass the stride nx.
  auto mirror = [&](float line_angle, bool on_line, const float (&factor)[6]) {
    const int32_t m = on_line ? 2 * rows - 1 : 2 * rows;
    if (m > nx) return false;
    for (int32_t i = 1; i <= m - rows; ++i) {
      const int32_t to = m + 1 - i;
      dir[to - 1] = line_angle - dir[i - 1];
      for (int c = 0; c < 6; ++c) cols[c + 1][to - 1] = factor[c] * cols[c + 1][i - 1];
    }
    rows = m;
    return true;
  };
  static constexpr float kAbout90[6] = {-1, 1, -1, 1, -1, -1};
  static constexpr float kAbout180[6] = {1, -1, 1, -1, 1, -1};
  bool ok = true;
  if (isym == 2) ok = mirror(pi(), on_half_pi_line(dir[rows - 1]), kAbout90);
  if (ok) ok = mirror(two_pi(), on_pi_line(dir[rows - 1]), kAbout180);
  if (ok && dir[0] > kTolerance) {
    if (rows + 2 > nx) {
      ok = false;
    } else {
      for (float* c : cols) {
        std::memmove(c + 1, c, sizeof(float) * static_cast<std::size_t>(rows));
      }
      for (int c = 1; c < 7; ++c) {
        cols[c][0] = cols[c][rows];
        cols[c][rows + 1] = cols[c][1];
      }
      dir[0] = -dir[1];
      dir[rows + 1] = two_pi() + dir[1];
      rows += 2;
    }
  }
  if (!ok || rows != nx) {
    status = -1;
    TRACE_ERROR_RETURN("SYMCOF", 4000, lpu, status);
  }
}

void EXPTRA(int32_t kind, int32_t nfre, int32_t& n, int32_t ndirx, int32_t ntables, float* dir,
            const int32_t* pointers, const int32_t* flags, float* block, int32_t lpu,
            int32_t& status) {
  status = 0;
  const int64_t w = kind == 1 || kind == 2 ? 2 : 1;
  const int64_t direction_words = w * nfre;
  const bool front = n >= 1 && std::fabs(dir[0]) >= kTolerance;
  const bool back = n >= 1 && dir[n - 1] + kTolerance <= two_pi();
  const int32_t final_count = n + (front ? 1 : 0) + (back ? 1 : 0);
  if (n < 1 || final_count != ndirx) {
    fio::Rec r;
    r.A("*** ERROR, THE SYMMETRIC TABLE WIDENS TO").I(final_count, 5).A(" DIRECTIONS, NOT")
        .I(ndirx, 5);
    error_line(lpu, r.str());
    error_line(lpu, "    A GIVEN DIRECTION LIES TOO NEAR A MIRROR LINE OF THE SYMMETRY CODE", 0);
    status = -1;
    TRACE_ERROR_RETURN("EXPTRA", 3000, lpu, status);
    return;
  }
  auto each_table = [&](auto&& f) {
    for (int32_t k = 0; k < ntables; ++k)
      if (pointers[k] > 0 && (flags == nullptr || flags[k] != 0)) f(block + (pointers[k] - 1));
  };
  int32_t source = 1;  // the direction whose values close the circle at the end
  if (front) {
    each_table([&](float* t) {
      std::memmove(t + direction_words, t, sizeof(float) * static_cast<std::size_t>(n * direction_words));
      std::copy_n(t + n * direction_words, direction_words, t);
    });
    std::memmove(dir + 1, dir, sizeof(float) * static_cast<std::size_t>(n));
    ++n;
    dir[0] = dir[n - 1] - two_pi();
    source = 2;
  }
  if (back) {
    each_table([&](float* t) {
      std::copy_n(t + (source - 1) * direction_words, direction_words, t + n * direction_words);
    });
    ++n;
    dir[n - 1] = two_pi() + dir[source - 1];
  }
}

bool expand_direction_tables(int32_t value_type, int32_t isym, int32_t ndir, int32_t nfre,
                             int32_t ndirx, int32_t ntables, const int32_t* pointers, float* block, float* dir, float* dir_work,
                             const char* routine, int32_t label, int32_t lpu, int32_t& ierr) {
  const int64_t w = value_type == kComplexSixTables ? 2 : 1;
  // Room per table: what the mirror may write (every direction repeated once per mirror) and
  // the count of the first scan, plus the closing pair.
  const int64_t cap = std::max<int64_t>(ndirx, (isym == 2 ? 4 : 2) * int64_t{ndir}) + 2;
  const int64_t table_words = cap * nfre * w;
  std::vector<int32_t> scratch_pointers(static_cast<std::size_t>(ntables), 0);
  int64_t given = 0;
  for (int32_t k = 0; k < ntables; ++k)
    if (pointers[k] > 0) scratch_pointers[k] = static_cast<int32_t>(1 + given++ * table_words);
  if (given == 0) return true;
  std::vector<float> scratch(static_cast<std::size_t>(given * table_words));
  std::vector<float> dirs(static_cast<std::size_t>(cap));

  // Direction-fastest (given directions) to frequency-fastest.
  for (int32_t k = 0; k < ntables; ++k) {
    if (scratch_pointers[k] == 0) continue;
    const float* from = block + (pointers[k] - 1);
    float* to = scratch.data() + (scratch_pointers[k] - 1);
    for (int64_t f = 0; f < nfre; ++f)
      for (int64_t d = 0; d < ndir; ++d)
        for (int64_t c = 0; c < w; ++c) to[(d * nfre + f) * w + c] = from[(f * ndir + d) * w + c];
  }
  int32_t count = ndir;
  int32_t status = 0;
  for (int32_t k = 0; k < ntables; ++k) {
    if (scratch_pointers[k] == 0) continue;
    float* t = scratch.data() + (scratch_pointers[k] - 1);
    SYMTRI(k + 1, isym, value_type, ndir, dir, t, t, nfre, dirs.data(), count, lpu, status);
    if (status != 0) {
      --ierr;
      TRACE_ERROR_RETURN(std::string_view(routine), label, lpu, ierr);
      return false;
    }
  }
  EXPTRA(value_type == kComplexSixTables ? 1 : 3, nfre, count, ndirx, ntables, dirs.data(),
         scratch_pointers.data(), nullptr, scratch.data(), lpu, status);
  if (status != 0) {
    --ierr;
    TRACE_ERROR_RETURN(std::string_view(routine), label, lpu, ierr);
    return false;
  }
  std::copy_n(dirs.data(), ndirx, dir);
  if (dir_work != nullptr) std::copy_n(dirs.data(), ndirx, dir_work);
  // Frequency-fastest back to direction-fastest, now with the ndirx directions.
  for (int32_t k = 0; k < ntables; ++k) {
    if (scratch_pointers[k] == 0) continue;
    const float* from = scratch.data() + (scratch_pointers[k] - 1);
    float* to = block + (pointers[k] - 1);
    for (int64_t f = 0; f < nfre; ++f)
      for (int64_t d = 0; d < ndirx; ++d)
        for (int64_t c = 0; c < w; ++c) to[(f * ndirx + d) * w + c] = from[(d * nfre + f) * w + c];
  }
  return true;
}

}  // namespace vork
