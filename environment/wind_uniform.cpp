// The two uniform wind models: a steady column sheared by a height profile (model 1) and a
// uniform horizontal wind history read from a wind input file (model 2).
//
// Wind input file, format type 2, card images: NT; the time step [T]; the format type (2); then
// NT records of wind speed [L/T] and direction [deg] (from the wind frame's x axis towards its
// y axis), record k at time (k - 1) x time step. Each item is read from a fresh card.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "dialogue/card_reader.h"
#include "environment/wind.h"
#include "environment/wind_detail.h"
#include "platform/fio/fio.h"

namespace vork::wind {

bool fill_column(WindField& f, const float* umvel, const float* profile, int32_t nzprof,
                 int32_t& ierr) {
  if (!allocate_planes(f, f.NT, ierr)) return false;
  static constexpr int32_t kCols[3] = {2, 3, 4};  // factors on u, v, w
  for (int32_t k = 1; k <= f.NZ; ++k) {
    const float z = f.L0[1] + static_cast<float>(k - 1) * f.dL[1];
    float fac[3];
    profile_factors(profile, nzprof, z, kCols, 3, fac);
    for (int32_t iy = 0; iy < f.NY; ++iy) {
      const int64_t i = iy + int64_t{f.NY} * (k - 1);
      f.WFW[i] = umvel[2] * fac[2];
      f.WFV[i] = umvel[1] * fac[1];
      f.WFU[i] = umvel[0] * fac[0];
    }
  }
  plane_speeds(f, 1, f.NT);
  return true;
}

bool read_wind_history(WindField& f, InitAttempt& attempt, std::string_view routine,
                       int32_t& ierr) {
  auto read_failed = [&] {
    ierr = -1;
    error_block(f, routine);
    return false;
  };
  f.NY = f.NZ = f.NT = 1;
  FREAD_NEXT_CARD();
  FREAD_INT1(f.NT);
  if (FREAD_STATUS() != 0) return read_failed();
  f.dL[0] = f.dL[1] = f.dL[2] = 1.0f;
  FREAD_NEXT_CARD();
  FREAD_REAL1(f.dL[2]);
  if (FREAD_STATUS() != 0) return read_failed();
  f.L0[0] = f.L0[1] = f.L0[2] = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(f.format_type);
  if (FREAD_STATUS() != 0) return read_failed();
  if (f.format_type != 2) {
    say(f, "ERROR in INIT_WIND: format type of VORK wind input file must be 2!");
    ierr = -1;
    return false;
  }
  if (!grid_valid(f, ierr)) return false;

  fio::Rec r;
  r.A("domain       = ").I(f.NY, 8).I(f.NZ, 8).I(f.NT, 8);
  say(f, r);
  r.clear().A("L0 [m, m, s] = ").F(f.L0[0], 8, 3).F(f.L0[1], 8, 3).F(f.L0[2], 8, 3);
  say(f, r);
  r.clear().A("dL [m, m, s] = ").F(f.dL[0], 8, 3).F(f.dL[1], 8, 3).F(f.dL[2], 8, 3);
  say(f, r);

  // The work arrays grow with the records the file really holds.
  std::vector<float> speeds, directions;
  const auto work_failed = [&] {
    say(f, "ERROR in INIT_WIND: array(s) for reading wind time history may not be allocated!");
    ierr = -1;
    return false;
  };
  try {
    const std::size_t first = static_cast<std::size_t>(std::min(f.NT, int32_t{1} << 16));
    speeds.reserve(first);
    directions.reserve(first);
  } catch (const std::bad_alloc&) {
    return work_failed();
  }
  say(f, "Arrays for reading wind time history allocated successfully.");
  for (int32_t k = 1; k <= f.NT; ++k) {
    float speed = 0.0f, direction = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_REAL2(speed, direction);
    if (FREAD_STATUS() != 0) return read_failed();
    try {
      speeds.push_back(speed);
      directions.push_back(direction);
    } catch (const std::bad_alloc&) {
      return work_failed();
    }
  }
  attempt.restore_reader();
  fio::close(f.LFU1);

  if (!allocate_planes(f, f.NT, ierr)) return false;
  for (int32_t k = 0; k < f.NT; ++k) {
    const float a = directions[k] * kPi / 180.0f;
    f.WFU[k] = speeds[k] * std::cos(a);
    f.WFV[k] = speeds[k] * std::sin(a);
    f.WFW[k] = 0.0f;
  }
  plane_speeds(f, 1, f.NT);
  std::vector<float>().swap(speeds);
  std::vector<float>().swap(directions);
  say(f, "Array for for reading wind time history deallocated successfully.");
  return true;
}

}  // namespace vork::wind

namespace vork {

void wndmod_init_wind_m01(const float* umvel, float z0, float dlwfzz, int32_t nz,
                          const float* profile, int32_t nzprof, int32_t& ierr) {
  WindField& f = wind_field();
  if (wind::lpu_missing(f, ierr) || wind::already_allocated(f)) return;
  wind::InitAttempt attempt(f);
  f.NY = 1;
  f.NZ = nz;
  f.NT = 1;
  f.dL[0] = 1.0f;
  f.dL[1] = dlwfzz;
  f.dL[2] = 1.0f;
  f.L0[0] = 0.0f;
  f.L0[1] = z0;
  f.L0[2] = 0.0f;
  if (!wind::grid_valid(f, ierr) || !wind::profile_valid(f, nzprof, ierr)) return;
  if (!wind::fill_column(f, umvel, profile, nzprof, ierr)) return;
  if (!wind::make_averages(f, f.NT, ierr)) return;
  f.MODEL = kWindUniformShear;
  attempt.commit();
}

void wndmod_init_wind_m02(FCStr name, int32_t& ierr) {
  constexpr std::string_view kRoutine = "wndmod_init_wind_m02";
  WindField& f = wind_field();
  if (wind::lpu_missing(f, ierr) || !wind::lfu1_valid(f, ierr)) return;
  if (wind::already_allocated(f)) return;
  wind::InitAttempt attempt(f);
  if (wind::open_read_only(name, f.LFU1, 0, f.LPU) != 0) {
    wind::say_named(f, "ERROR in INIT_WIND: vork input file ", name, " may not be opened!");
    ierr = -1;
    wind::error_block(f, kRoutine);
    return;
  }
  attempt.opened(f.LFU1);
  ierr = 0;
  wind::say_named(f, "Input file ", name, " opened successfully.");
  attempt.read_from(f.LFU1);
  if (!wind::read_wind_history(f, attempt, kRoutine, ierr)) return;
  if (!wind::make_averages(f, f.NT, ierr)) return;
  f.MODEL = kWindUniformHistory;
  attempt.commit();
}

}  // namespace vork
