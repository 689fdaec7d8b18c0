// Steps shared by the wind initialisers: messages and unit checks, the grid checks, the profile
// at the grid levels, the array groups and the mean field, and the guard of an initialisation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "dialogue/card_reader.h"
#include "environment/wind_detail.h"
#include "platform/fio/fio.h"
#include "qob/open_file_unit.h"

namespace vork::wind {

namespace {

// The arrays of one run must fit the address space the run was made for (2**31 bytes).
constexpr int64_t kMaxBytes = INT32_MAX;

// The limit is divided rather than the count multiplied, so a huge count cannot overflow here:
// 2147483647 / 4 lets through at most 536870911 four-byte values. A negative count is refused too.
bool fits(int64_t floats) { return floats >= 0 && floats <= kMaxBytes / 4; }

// Returns false instead of throwing, so callers can chain allocations with && and report one
// failure. On success all n elements are zero.
template <class V>
bool allocate(V& v, int64_t n) {
  if (!fits(n)) return false;
  try {
    v.assign(static_cast<std::size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Swapping with an empty temporary gives the storage back, whereas clear() may keep the capacity.
template <class V>
void release(V& v) {
  V().swap(v);
}

// The error code is set even when LPU is 0 and the message is dropped.
void fail(const WindField& f, std::string_view text, int32_t& ierr) {
  say(f, text);
  ierr = -1;
}

}  // namespace

void say(const WindField& f, std::string_view text) {
  if (f.LPU <= 0) return;
  fio::Rec r;
  r.A(" ").A(text);
  fio::write_record(f.LPU, r.str());
}

void say(const WindField& f, const fio::Rec& r) { say(f, std::string_view(r.str())); }

void say_terminal(std::string_view text) {
  fio::Rec r;
  r.A(" ").A(text);
  fio::write_record(kTerminal, r.str());
}

void say_named(const WindField& f, std::string_view text, FCStr name, std::string_view tail) {
  fio::Rec r;
  r.A(text).A(name.view()).A(tail);
  say(f, r);
}

// LPU 0 passes and means a silent run; only a negative value is an error. That message goes to the
// terminal because say() would discard it.
bool lpu_missing(const WindField& f, int32_t& ierr) {
  if (f.LPU >= 0) return false;
  say_terminal("ERROR in INIT_WIND: value for LPU not set!");
  ierr = -1;
  return true;
}

bool lfu1_valid(const WindField& f, int32_t& ierr) {
  fio::Rec r;
  if (f.LFU1 < 1 || f.LFU1 == f.LPU || f.LFU1 == kTerminal) {
    r.A("ERROR in INIT_WIND: wrong value set for LFU! (").I(f.LFU1, 3).A(" )");
    say(f, r);
    ierr = -1;
    return false;
  }
  r.A("LFU1 value set to ").I(f.LFU1, 3);
  say(f, r);
  return true;
}

// The two units must differ from each other as well as from the terminal, LPU and LFU1. One
// failure prints both values, whichever is wrong.
bool lfu23_valid(const WindField& f, int32_t& ierr) {
  auto bad = [&](int32_t u) { return u < 1 || u == kTerminal || u == f.LPU || u == f.LFU1; };
  fio::Rec r;
  if (bad(f.LFU2) || bad(f.LFU3) || f.LFU2 == f.LFU3) {
    r.A("ERROR in INIT_WIND: wrong value set for LFU2 (").I(f.LFU2, 3).A(" )");
    say(f, r);
    r.clear().A("or LFU3! (").I(f.LFU3, 3).A(" )");
    say(f, r);
    ierr = -1;
    return false;
  }
  r.A("LFU2 value set to ").I(f.LFU2, 3);
  say(f, r);
  r.clear().A("LFU3 value set to ").I(f.LFU3, 3);
  say(f, r);
  return true;
}

// Leaves ierr untouched, as a repeated call is only a warning. Call it before constructing an
// InitAttempt, whose destructor would otherwise free the arrays already in place.
bool already_allocated(const WindField& f) {
  if (!f.allocated()) return false;
  say(f, "WARNING (INIT_WIND): attempt to repeatedly allocate WF arrays!");
  return true;
}

bool grid_valid(const WindField& f, int32_t& ierr) {
  if (f.NY < 1 || f.NZ < 1 || f.NT < 1) {
    fail(f, "ERROR in INIT_WIND: numbers of grid points and time planes must be at least 1!", ierr);
    return false;
  }
  // Written as a negated comparison so that NaN is refused as well. The spacing of a direction
  // with a single point is not checked.
  if ((f.NY > 1 && !(f.dL[0] > 0.0f && std::isfinite(f.dL[0]))) ||
      (f.NZ > 1 && !(f.dL[1] > 0.0f && std::isfinite(f.dL[1])))) {
    fail(f, "ERROR in INIT_WIND: grid spacing must be positive!", ierr);
    return false;
  }
  // Unlike the grid spacing, the time step may be negative.
  if (f.NT > 1 && !(f.dL[2] != 0.0f && std::isfinite(f.dL[2]))) {
    fail(f, "ERROR in INIT_WIND: time step must not be zero!", ierr);
    return false;
  }
  return true;
}

bool mean_speed_valid(const WindField& f, float umean, int32_t& ierr) {
  if (umean > 0.0f && std::isfinite(umean)) return true;
  fail(f, "ERROR in INIT_WIND: mean wind speed must be positive!", ierr);
  return false;
}

bool profile_valid(const WindField& f, int32_t nzprof, int32_t& ierr) {
  if (nzprof >= 1) return true;
  fail(f, "ERROR in INIT_WIND: wind shear profile must have at least one level!", ierr);
  return false;
}

// Linear interpolation between the two levels around z, with levels of five words, the height
// first and heights ascending. Level 1 is read unconditionally, so nprof must be at least 1, which
// profile_valid checks.
void profile_factors(const float* profile, int32_t nprof, float z, const int32_t* cols,
                     int32_t ncols, float* out) {
  auto at = [&](int32_t level, int32_t word) { return profile[5 * (level - 1) + word]; };
  int32_t near = 1;
  float best = std::fabs(at(1, 0) - z);
  for (int32_t j = 2; j <= nprof; ++j) {
    const float d = std::fabs(at(j, 0) - z);
    if (d < best) {
      best = d;
      near = j;
    }
  }
  // The nearest level may lie above z, so step down to get the lower end of the bracket. With
  // heights 10, 20 and 40, z = 33 is nearest to level 3, giving il = 2 and t = 13 / 20 = 0.65.
  const int32_t il = at(near, 0) <= z ? near : near - 1;
  // Outside the profile the end level's factors are held constant: with those heights, z = 5 gives
  // il = 0 and level 1, z = 50 gives il = 3 and level 3. A one-level profile always ends here.
  if (il < 1 || il >= nprof) {
    const int32_t level = il < 1 ? 1 : nprof;
    for (int32_t c = 0; c < ncols; ++c) out[c] = at(level, cols[c]);
    return;
  }
  const float z1 = at(il, 0), z2 = at(il + 1, 0);
  // Two levels at one height: the lower level's factors.
  const float t = z2 != z1 ? (z - z1) / (z2 - z1) : 0.0f;
  for (int32_t c = 0; c < ncols; ++c) {
    const float a = at(il, cols[c]), b = at(il + 1, cols[c]);
    out[c] = a + (b - a) * t;
  }
}

bool allocate_planes(WindField& f, int32_t planes, int32_t& ierr) {
  const int64_t n = f.plane_size() * planes;
  // The three components and their speeds share the address space.
  const bool ok = fits(4 * n) && allocate(f.WFU, n) && allocate(f.WFV, n) && allocate(f.WFW, n) &&
                  allocate(f.speed, n);
  if (!ok) {
    release(f.WFU);
    release(f.WFV);
    release(f.WFW);
    release(f.speed);
    fail(f, "ERROR in INIT_WIND: WF array(s) may not be allocated!", ierr);
    return false;
  }
  say(f, "WF arrays allocated successfully.");
  return true;
}

// Planes count from 1: with 100 points per plane, first = 3 and count = 2 cover elements 200 to
// 399. The components must be filled beforehand.
void plane_speeds(WindField& f, int32_t first, int32_t count) {
  const int64_t ps = f.plane_size();
  const int64_t a = ps * (first - 1), b = ps * (first - 1 + count);
  for (int64_t i = a; i < b; ++i) {
    const float u = f.WFU[i], v = f.WFV[i], w = f.WFW[i];
    f.speed[i] = std::sqrt(u * u + v * v + w * w);
  }
}

// Needs filled component arrays and planes of at least 1, the divisor. Arrays left by a failure
// here are freed by the InitAttempt destructor.
bool make_averages(WindField& f, int32_t planes, int32_t& ierr) {
  const int64_t ps = f.plane_size();
  const bool ok = allocate(f.WFUAVG, ps) && allocate(f.WFVAVG, ps) && allocate(f.WFWAVG, ps) &&
                  allocate(f.speed_avg, ps);
  if (!ok) {
    fail(f, "ERROR in INIT_WIND: average WF array(s) may not be allocated!", ierr);
    return false;
  }
  say(f, "Average WF arrays allocated successfully.");
  const float np = static_cast<float>(planes);
  for (int64_t i = 0; i < ps; ++i) {
    float su = 0.0f, sv = 0.0f, sw = 0.0f;
    for (int64_t p = 0; p < planes; ++p) {
      su += f.WFU[i + ps * p];
      sv += f.WFV[i + ps * p];
      sw += f.WFW[i + ps * p];
    }
    const float u = su / np, v = sv / np, w = sw / np;
    f.WFUAVG[i] = u;
    f.WFVAVG[i] = v;
    f.WFWAVG[i] = w;
    // This is the speed of the mean vector, not the mean of the speeds: u of 5 and -5 in two
    // planes average to 0.
    f.speed_avg[i] = std::sqrt(u * u + v * v + w * w);
  }
  return true;
}

void free_arrays(WindField& f) {
  release(f.WFU);
  release(f.WFV);
  release(f.WFW);
  release(f.speed);
  release(f.WFUAVG);
  release(f.WFVAVG);
  release(f.WFWAVG);
  release(f.speed_avg);
  release(f.SHEAR);
  release(f.YZPLANE);
  release(f.IREC);
}

// A positive words opens a direct-access unformatted file with that record length, otherwise a
// sequential formatted one. The status is returned for the caller to judge.
int32_t open_read_only(FCStr name, int32_t unit, int32_t words, int32_t lpu) {
  int32_t st = 0;
  if (words > 0) {
    OPEN_FILE_UNIT(name, unit, kOpenStatusReadOnly, kOpenAccessDirect, kOpenFormUnformatted, 0,
                   words, 0, std::max(lpu, 0), st);
  } else {
    OPEN_FILE_UNIT(name, unit, kOpenStatusReadOnly, kOpenAccessSequential, kOpenFormFormatted, 0, 0,
                   0, std::max(lpu, 0), st);
  }
  return st;
}

InitAttempt::InitAttempt(WindField& f) : f_(f), model_(f.MODEL) {
  f.TIMESET = false;
  f.ITCUR = 1;
  f.TWEIGHT = 0.0f;
}

// Undoes the attempt on every early return that comes before commit(). The reader is switched back
// first, in either case, so it does not keep pointing at a unit closed below.
InitAttempt::~InitAttempt() {
  restore_reader();
  if (committed_) return;
  free_arrays(f_);
  for (int32_t i = nunits_ - 1; i >= 0; --i) {
    // The unit may already be closed, as read_wind_history closes LFU1 itself before later steps
    // that can fail.
    if (fio::is_connected(units_[i])) fio::close(units_[i]);
  }
  f_.MODEL = model_;
}

// A unit reported twice is kept once.
void InitAttempt::opened(int32_t unit) {
  for (int32_t i = 0; i < nunits_; ++i) {
    if (units_[i] == unit) return;
  }
  if (nunits_ < 4) units_[nunits_++] = unit;
}

// Pair each call with restore_reader(): a second call in between would overwrite the saved unit
// with the first call's.
void InitAttempt::read_from(int32_t unit) {
  FREAD_GET_STATE(kFreadInputUnitWord, saved_input_);
  FREAD_SET_STATE(kFreadInputUnitWord, unit);
}

void InitAttempt::restore_reader() {
  // A negative saved unit means nothing to restore, so the explicit call after reading and the
  // destructor's later one do not clash.
  if (saved_input_ < 0) return;
  FREAD_SET_STATE(kFreadInputUnitWord, saved_input_);
  saved_input_ = -1;
}

void error_block(const WindField& f, std::string_view routine) {
  if (f.LPU <= 0) return;
  fio::write_record(f.LPU, " *** Error *** ");
  fio::Rec r;
  r.A(" Error return from WINDMOD: ").A(routine);
  fio::write_record(f.LPU, r.str());
}

}  // namespace vork::wind
