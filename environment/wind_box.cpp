// The turbulence box: three direct-access files of fluctuations, one per velocity component, whose
// record r is the plane at along-wind grid index r (time plane r through the mean wind speed).
// A record holds NY x NZ little-endian 4-byte reals, the vertical index fastest. A buffer plane
// holds u = UMEAN SHEAR(1, iz) + u' SHEAR(2, iz), v = v' SHEAR(3, iz), w = w' SHEAR(4, iz).
//
// Only NBUF consecutive time planes (modulo NT) are in memory. When a query needs planes outside
// them, the buffer becomes the window centred on the needed plane; the planes the old window
// shares with the new one are moved, only the others are read.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "environment/wind.h"
#include "environment/wind_detail.h"
#include "platform/fio/fio.h"

namespace vork::wind {

namespace {

int32_t floor_mod(int64_t a, int32_t n) {
  const int64_t m = a % n;
  return static_cast<int32_t>(m < 0 ? m + n : m);
}

// The record as read: host order from the file's little-endian words.
void from_little_endian(float* v, int64_t n) {
  if constexpr (std::endian::native != std::endian::little) {
    for (int64_t i = 0; i < n; ++i) {
      uint32_t w;
      std::memcpy(&w, v + i, 4);
      w = __builtin_bswap32(w);
      std::memcpy(v + i, &w, 4);
    }
  }
}

// Reads records IREC(first..first+count-1) of the three files into those buffer planes and
// scales them. On failure the three error lines; the buffer then holds no valid plane.
bool read_planes(WindField& f, int32_t first, int32_t count) {
  const int64_t ps = f.plane_size();
  const int32_t nbytes = static_cast<int32_t>(ps * 4);
  const int32_t units[3] = {f.LFU1, f.LFU2, f.LFU3};
  float* arrays[3] = {f.WFU.data(), f.WFV.data(), f.WFW.data()};
  const int32_t ny = f.NY, nz = f.NZ;
  for (int32_t p = first; p < first + count; ++p) {
    for (int32_t c = 0; c < 3; ++c) {
      if (fio::read_direct(units[c], f.IREC[p - 1], f.YZPLANE.data(), nbytes) != fio::kOk) {
        // Written even when the print unit is 0 (on the terminal then).
        const int32_t unit = f.LPU > 0 ? f.LPU : kTerminal;
        fio::write_record(unit, " *** Error *** ");
        fio::write_record(unit, " Error return from WINDMOD: readIEC");
        fio::Rec r;
        r.A(" Erroro reading file, IERR =").I(-1, 10);
        fio::write_record(unit, r.str());
        std::fill(f.IREC.begin(), f.IREC.end(), 0);
        return false;
      }
      from_little_endian(f.YZPLANE.data(), ps);
      float* plane = arrays[c] + ps * (p - 1);
      const float* yz = f.YZPLANE.data();
      for (int32_t iy = 0; iy < ny; ++iy) {
        for (int32_t iz = 0; iz < nz; ++iz)
          plane[iy + int64_t{ny} * iz] = yz[iz + int64_t{nz} * iy];
      }
    }
  }
  for (int32_t p = first; p < first + count; ++p) {
    float* u = f.WFU.data() + ps * (p - 1);
    float* v = f.WFV.data() + ps * (p - 1);
    float* w = f.WFW.data() + ps * (p - 1);
    for (int32_t iz = 0; iz < nz; ++iz) {
      const float* sh = f.SHEAR.data() + 4 * iz;
      const float mean = f.UMEAN * sh[0];
      for (int32_t iy = 0; iy < ny; ++iy) {
        const int64_t i = iy + int64_t{ny} * iz;
        u[i] = mean + u[i] * sh[1];
        v[i] *= sh[2];
        w[i] *= sh[3];
      }
    }
  }
  plane_speeds(f, first, count);
  return true;
}

// Moves `count` buffer planes from plane `from` to plane `to` (1-based, overlapping allowed).
void move_planes(WindField& f, int32_t from, int32_t to, int32_t count) {
  const int64_t ps = f.plane_size();
  const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(ps * count);
  for (std::vector<float>* a : {&f.WFU, &f.WFV, &f.WFW, &f.speed}) {
    std::memmove(a->data() + ps * (to - 1), a->data() + ps * (from - 1), bytes);
  }
}

}  // namespace

// IREC(h) = kk with h = NBUF / 2; the old window, when valid, is consecutive modulo NT.
bool reload_window(WindField& f, int32_t kk) {
  const int32_t nbuf = f.NBUF, nt = f.NT;
  const int32_t h = nbuf / 2;
  const int32_t old_first = f.IREC[0];
  const int32_t new_first = floor_mod(int64_t{kk} - h, nt) + 1;
  for (int32_t p = 1; p <= nbuf; ++p) f.IREC[p - 1] = floor_mod(int64_t{kk} - h + p - 1, nt) + 1;
  f.ITCUR = h;
  int32_t first = 1, count = nbuf;
  if (old_first > 0) {  // the old window is valid: keep what it shares with the new one
    const int32_t ahead = floor_mod(int64_t{new_first} - old_first, nt);
    const int32_t behind = floor_mod(int64_t{old_first} - new_first, nt);
    if (ahead == 0) {
      count = 0;
    } else if (ahead < nbuf) {
      move_planes(f, 1 + ahead, 1, nbuf - ahead);
      first = nbuf - ahead + 1;
      count = ahead;
    } else if (behind < nbuf) {
      move_planes(f, 1, 1 + behind, nbuf - behind);
      count = behind;
    }
  }
  return count == 0 || read_planes(f, first, count);
}

void readIEC(int32_t& ierr) {
  WindField& f = wind_field();
  if (f.IREC.empty() || f.WFU.empty() || !read_planes(f, 1, f.NBUF)) ierr = -1;
}

bool build_box(WindField& f, InitAttempt& attempt, FCStr fileu, FCStr filev, FCStr filew,
               const float* profile, int32_t nzprof, void (*after_profile)(const WindField&),
               int32_t& ierr) {
  // Shear vector, record buffer and record numbers.
  try {
    const int64_t yz = f.plane_size();
    if (yz > INT32_MAX / 4 || int64_t{4} * f.NZ > INT32_MAX / 4) throw std::bad_alloc();
    f.SHEAR.assign(static_cast<std::size_t>(4) * f.NZ, 0.0f);
    f.YZPLANE.assign(static_cast<std::size_t>(yz), 0.0f);
    // Record numbers only for a buffer whose planes can be held at all (the WF arrays of a
    // larger one fail below, and are not worth a record list of that length).
    if (yz * f.NBUF <= INT32_MAX / 16) f.IREC.assign(static_cast<std::size_t>(f.NBUF), 0);
  } catch (const std::bad_alloc&) {
    say(f, "ERROR in INIT_WIND: Wind shear vector or array(s) for YZplane may not be allocated!");
    ierr = -1;
    return false;
  }
  say(f, "Wind shear vector and array(s) for YZplane allocated successfully.");

  // Profile factors (mean, u, v, w) at the grid levels.
  static constexpr int32_t kCols[4] = {1, 2, 3, 4};
  for (int32_t j = 1; j <= f.NZ; ++j) {
    const float z = f.L0[1] + static_cast<float>(j - 1) * f.dL[1];
    profile_factors(profile, nzprof, z, kCols, 4, f.SHEAR.data() + 4 * (j - 1));
  }
  if (after_profile) after_profile(f);

  if (!allocate_planes(f, f.NBUF, ierr)) return false;

  // The three files, one record a plane.
  const FCStr names[3] = {fileu, filev, filew};
  const int32_t units[3] = {f.LFU1, f.LFU2, f.LFU3};
  for (int32_t c = 0; c < 3; ++c) {
    if (open_read_only(names[c], units[c], static_cast<int32_t>(f.plane_size()), f.LPU) != 0) {
      say_named(f, "ERROR in INIT_WIND: OC3 input file ", names[c], " may not be opened!");
      ierr = -1;
      return false;
    }
    attempt.opened(units[c]);
    say_named(f, "Input file ", names[c], " opened successfully.");
  }

  for (int32_t p = 1; p <= f.NBUF; ++p) f.IREC[p - 1] = p;
  if (!read_planes(f, 1, f.NBUF)) {
    ierr = -1;
    return false;
  }
  return true;
}

}  // namespace vork::wind

namespace vork {

void INIT_WIND_OC3(const float* uvel, const float* x0, const float* dx, const int32_t* npt,
                   FCStr fileu, FCStr filev, FCStr filew, const float* profile, int32_t nzprof,
                   int32_t nbuf, int32_t& ierr) {
  WindField& f = wind_field();
  if (wind::lpu_missing(f, ierr) || !wind::lfu1_valid(f, ierr)) return;
  if (wind::already_allocated(f)) return;
  wind::InitAttempt attempt(f);
  if (nbuf < 2) {
    wind::say(f, "ERROR in INIT_WIND: number of planes to read-in must be at least 2!");
    ierr = -1;
    return;
  }
  const float umean = uvel[0];
  if (!wind::mean_speed_valid(f, umean, ierr) || !wind::profile_valid(f, nzprof, ierr)) return;

  f.UMEAN = umean;
  f.NT = npt[0];
  f.NY = npt[1];
  f.NZ = npt[2];
  f.L0[0] = x0[1];
  f.L0[1] = x0[2];
  f.L0[2] = x0[0] / umean;
  f.dL[0] = dx[1];
  f.dL[1] = dx[2];
  f.dL[2] = dx[0] / umean;
  f.NBUF = nbuf;
  if (!wind::grid_valid(f, ierr) || !wind::lfu23_valid(f, ierr)) return;

  if (!wind::build_box(f, attempt, fileu, filev, filew, profile, nzprof, nullptr, ierr)) return;
  if (!wind::make_averages(f, f.NBUF, ierr)) return;
  f.MODEL = kWindTurbulenceBox;
  attempt.commit();
}

}  // namespace vork
