// Time-dependent point masses and liquid tanks added to a body's structural mass.
#include "dynamics/time_dependent_mass.h"

#include <algorithm>
#include <cmath>

#include "dynamics/mass_model.h"
#include "core/array_utils.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "lines/lookup/table_lookup.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "core/geometry.h"

namespace vork {

namespace {
// The tank geometry works with trims up to this magnitude [deg].
constexpr float kTrimLimit = 89.001f;
// Heel kept this far off +-90 degrees, where the free surface is parallel to the tank wall [deg].
constexpr float kHeelMargin = 0.05f;

// Word w (from 1) of a real block.
float& word(float* real, int32_t w) { return real[w - 1]; }
float word(const float* real, int32_t w) { return real[w - 1]; }
// The integer word of a mass record that the update keeps its table interval of the last update
// in (0 after a clamp); the tank's initialised mark is kTdmInitialised.
constexpr TimeMassWord kTdmInterval = kTdmTankFlag;

// The mass after the step from the last update to t: the rate of the table interval integrated
// over the step, clamped to the mass limits. False when t lies before the table.
bool update_mass(TimeMassRecord<int32_t> rec, float* real, float t) {
  if (t == word(real, kTdmLastUpdate)) return true;
  const int32_t nt = rec[kTdmRows];
  const float t_last = word(real, kTdmLastUpdate);
  const float* times = real + (kTdmTimes - 1);
  const float* rates = real + (tdm_rates_word(nt) - 1);
  float g = 0;
  if (nt == 1) {
    g = (t - t_last) * rates[0];
  } else {
    int32_t k = 0;
    LOCATE_IN_TABLE(times, nt, t, k);
    if (k < 1) return false;
    const int32_t k_old = rec[kTdmInterval];
    if (k > k_old) {
      // The step crossed into interval k: the old rate up to its start, the new one after it.
      const float r_old = k_old > 0 ? rates[k_old - 1] : 0.0f;
      g = rates[k - 1] * (t - times[k - 1]) + r_old * (times[k - 1] - t_last);
    } else {
      g = (t - t_last) * rates[k - 1];
    }
    rec[kTdmInterval] = k;
  }
  float m = word(real, kTdmInitialMass) + g * word(real, kTdmDensity);
  if (m < word(real, kTdmMinimum)) {
    m = word(real, kTdmMinimum);
    rec[kTdmInterval] = 0;
  }
  if (m > word(real, kTdmMaximum)) {
    m = word(real, kTdmMaximum);
    rec[kTdmInterval] = 0;
  }
  word(real, kTdmLastUpdate) = t;
  word(real, kTdmInitialMass) = m;
  return true;
}

// Word of the liquid centre of gravity of a tank, for NT table rows.
constexpr int32_t tank_cog_word(int32_t nt) { return 22 + 2 * nt; }

void tank_report(int32_t ibody, int32_t j, const float* real, int32_t nt, int32_t unit) {
  fio::Rec r;
  r.A("Body").I(ibody, 3).A("  Total volume of TDM").I(j, 3).A(" = ")
      .F(word(real, kTdmMaximum) / word(real, kTdmDensity), 10, 3);
  fio::put(unit, r);
  fio::put(unit, "Calculated COG of liquid in BODY system");
  r.clear().A("Xb, Yb, Zb : ");
  for (int32_t i = 0; i < 3; ++i) r.F(real[tank_cog_word(nt) - 1 + i], 12, 5);
  fio::put(unit, r);
}

}  // namespace

void CAMASS(float x, float y, float z, float m, float* block, int32_t lpu, int32_t& ierr) {
  float unit[kMassBlockWords] = {1,  0,  0,  0, 1, 0,  0,  0, 1,  //
                                 0,  z,  -y, -z, 0, x, y,  -x, 0,  //
                                 0,  -z, y,  z,  0, -x, -y, x, 0,  //
                                 y * y + z * z, -x * y, -x * z, -x * y, x * x + z * z, -y * z,
                                 -x * z, -y * z, x * x + y * y};
  CONMUL(unit, kMassBlockWords, m, lpu, ierr);
  if (traced_error_exit(ierr < 0, "CAMASS", 100, lpu, ierr)) return;
  for (int32_t i = 0; i < kMassBlockWords; ++i) block[i] += unit[i];
}

void GETCOG(const float* position, int32_t size1, int32_t size2, const float* rotation,
            int32_t* record, float* real_record, int32_t lpu, int32_t& ierr) {
  const TimeMassRecord<int32_t> rec(record, 1);
  const int32_t nt = rec[kTdmRows];
  const float roll = position[3] * kDegreesPerRadian, pitch = position[4] * kDegreesPerRadian;
  const int32_t code = static_cast<int32_t>(word(real_record, tank_alignment_word(nt)));
  float u = 0, h = 0;  // trim and heel of the tank [deg]
  switch (code) {
    case -1: u = -pitch, h = roll; break;
    case -2: u = roll, h = pitch; break;
    case -3: u = pitch, h = -roll; break;
    case -4: u = -roll, h = -pitch; break;
    default: u = 2 * kTrimLimit; break;  // from the axes below
  }
  if (std::fabs(u) > kTrimLimit) {
    // Vertical components of the tank's x, y and z axes: tank axes to body axes, then the
    // third row of the body rotation.
    float c[3];
    for (int32_t a = 0; a < 3; ++a) {
      const float* axis = real_record + (tank_axis_word(nt, a + 1) - 1);
      c[a] = rotation[2] * axis[0] + rotation[5] * axis[1] + rotation[8] * axis[2];
    }
    const float heel = SAFE_ATAN2(c[1], c[2]);
    const float s = std::fabs(std::cos(heel)) > 0.1f ? c[2] / std::cos(heel) : c[1] / std::sin(heel);
    u = -SAFE_ATAN2(-c[0], s) * kDegreesPerRadian;
    h = heel * kDegreesPerRadian;
  }
  if (std::fabs(u) > kTrimLimit) {
    fio::put(lpu, "*** ERROR ***");
    fio::Rec r;
    r.A("Abs. value of TRIM of TDM-tank can not exceed").F(89.00, 6, 2).A(" degrees.");
    fio::put(lpu, r);
    r.clear().A("Current trim of TDM-tank").I(rec[kTdmTankNumber], 3).A(" is").F(-u, 7, 2)
        .A(" degrees.");
    fio::put(lpu, r);
    fio::blank(lpu);
    fio::put(lpu, "Modify orientation of TANK x-axis");
    traced_error_exit(true, "GETCOG", 100, lpu, ierr);
    return;
  }
  if (h > 90 - kHeelMargin && h < 90 + kHeelMargin) h = h <= 90 ? 90 - kHeelMargin : 90 + kHeelMargin;
  if (h > -90 - kHeelMargin && h < -90 + kHeelMargin) {
    h = h >= -90 ? -90 + kHeelMargin : -90 - kHeelMargin;
  }
  // The portions as the tank geometry takes them, y reversed: a cone from the centre of its
  // start end along its axis with its two radii, a box by its x, z and y limits.
  const int32_t nport = rec[kTdmPortions];
  if (traced_error_exit(nport > kTankPortionLimit, "GETCOG", 200, lpu, ierr)) return;
  int32_t itype[kTankPortionLimit] = {}, iadd[kTankPortionLimit] = {};
  float q[7 * kTankPortionLimit] = {};
  // A code held as a real, truncated; one out of all range reads as 0 (refused below).
  const auto code_of = [](float v) { return std::fabs(v) < 1e6f ? static_cast<int32_t>(v) : 0; };
  for (int32_t k = 1; k <= std::max(nport, 0); ++k) {
    const float* p = real_record + (tank_portion_word(nt, k) - 1);
    const int32_t type = code_of(p[kPortionType - 1]);
    if (traced_error_exit(type != kConePortion && type != kBoxPortion, "GETCOG", 200, lpu, ierr)) {
      return;
    }
    itype[k - 1] = type;
    iadd[k - 1] = code_of(p[kPortionAdd - 1]);
    const float x = p[kPortionPosition - 1], y = p[kPortionPosition], z = p[kPortionPosition + 1];
    const float axis = p[kPortionAxis - 1];
    const float s1 = p[kPortionSizes - 1], s2 = p[kPortionSizes], s3 = p[kPortionSizes + 1];
    float* col = q + 7 * (k - 1);
    if (type == kConePortion) {
      const bool along_y = axis == 2.0f;  // reversed y: the cone starts at its far end
      const float c[7] = {x, along_y ? -(y + s1) : -y, z, axis, s1,
                          along_y ? s3 / 2 : s2 / 2, along_y ? s2 / 2 : s3 / 2};
      for (int32_t i = 0; i < 7; ++i) col[i] = c[i];
    } else {
      const float b[7] = {x - s1 / 2, x + s1 / 2, z, s2 / 2 - y, z + s3, -(s2 / 2 + y), 0};
      for (int32_t i = 0; i < 7; ++i) col[i] = b[i];
    }
  }
  const int32_t initialised = rec[kTdmInitialised];
  float cog[3] = {}, volume = 0;
  CALCCOG5(rec[kTdmTankNumber], size1, initialised, kTankPortionLimit, nport,
           word(real_record, kTdmInitialMass), word(real_record, kTdmDensity), size2, u, h, itype,
           iadd, q, cog, volume, lpu, ierr);
  if (traced_error_exit(ierr < 0, "GETCOG", 300, lpu, ierr)) return;
  // The first evaluation caps the tank's maximum mass at its full volume.
  const float full = volume * word(real_record, kTdmDensity);
  if (initialised == 0 && full < word(real_record, kTdmMaximum)) {
    word(real_record, kTdmMaximum) = full;
  }
  // Back to the tank axes (y reversed again), then into body axes about the tank origin.
  const float local[3] = {cog[0], -cog[1], cog[2]};
  for (int32_t i = 0; i < 3; ++i) {
    float v = word(real_record, kTdmPosition + i);
    for (int32_t a = 0; a < 3; ++a) v += real_record[tank_axis_word(nt, a + 1) - 1 + i] * local[a];
    real_record[tank_cog_word(nt) - 1 + i] = v;
  }
}

void TDMASS(int32_t ibody, int32_t size1, int32_t size2, double time, const double* rotation,
            float* model, const int32_t* key_record, int32_t flag, const double* state,
            int32_t* tdm_int, float* tdm_real, int32_t quiet, int32_t report, int32_t lut,
            int32_t lpu, int32_t& ierr) {
  if (flag <= 0) return;
  const float t = static_cast<float>(time);
  for (int32_t i = 0; i < kMassBlockWords; ++i) model[i] = model[kDryMassWord - 1 + i];
  const WordRecord<const int32_t, BodyWord> key(key_record);
  int32_t* first = tdm_int + (key[kTimeMassRecord] - 1);
  const int32_t count = key[kTimeMassCountOfBody];
  int32_t label = 1000;
  for (int32_t j = 1; j <= count; ++j) {
    label += 100;
    const TimeMassRecord<int32_t> rec(first, j);
    float* real = tdm_real + (rec[kTdmRealStart] - 1);
    if (!update_mass(rec, real, t)) {
      fio::put(lpu, " *** Time before the first time of the filling table");
      traced_error_exit(true, "TDMASS", label, lpu, ierr);
      return;
    }
    const float* point = real + (kTdmPosition - 1);
    if (rec[kTdmKind] == kTankMass) {
      float position[6], r[9];
      for (int32_t i = 0; i < 6; ++i) position[i] = static_cast<float>(state[i]);
      for (int32_t i = 0; i < 9; ++i) r[i] = static_cast<float>(rotation[i]);
      GETCOG(position, size1, size2, r, rec.data(), real, lpu, ierr);
      if (traced_error_exit(ierr < 0, "TDMASS", label, lpu, ierr)) return;
      const int32_t nt = rec[kTdmRows];
      if (report == 1) {
        if (quiet == 0) tank_report(ibody, j, real, nt, lut);
        tank_report(ibody, j, real, nt, lpu);
      }
      rec[kTdmInitialised] = 1;
      point = real + (tank_cog_word(nt) - 1);
    } else if (rec[kTdmKind] != kPointMass) {
      fio::Rec r;
      r.A(" *** Unknown kind of time-dependent mass:").I(rec[kTdmKind], 6);
      fio::put(lpu, r);
      traced_error_exit(true, "TDMASS", label, lpu, ierr);
      return;
    }
    ++label;
    CAMASS(point[0], point[1], point[2], word(real, kTdmInitialMass), model, lpu, ierr);
    if (traced_error_exit(ierr < 0, "TDMASS", label, lpu, ierr)) return;
  }
}

}  // namespace vork
