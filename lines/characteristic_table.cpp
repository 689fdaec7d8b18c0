// Inverse lookups in the line-characteristic table: the horizontal distance for a top tension
// and for a horizontal force.
#include "lines/characteristic_table.h"

#include <cmath>

#include "lines/lookup/characteristic_interpolation.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "lines/lookup/table_lookup.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

using ConstTable = LineCharacteristicTable<const float>;

// Points from which a level is interpolated quadratically: a one-level table from 3, a table
// of several levels only from 4.
constexpr int32_t kQuadraticFromOneLevel = 3;
constexpr int32_t kQuadraticFromLevels = 4;

// Distances sampled across the table to find a horizontal force.
constexpr int32_t kHorizontalForceSamples = 50;

// Checkpoint labels of one level's lookup: tension outside the level (quadratic branch), and a
// failing linear interpolation.
struct LevelLabels {
  int32_t out_of_range;
  int32_t linear;
};

// Horizontal distance h at top tension t on level j. With `quadratic_from` points or more, the
// parabola through the three points around t, whose tensions must bracket t; with fewer, the
// straight lines through the points, extrapolating outside.
bool level_distance(const ConstTable& tab, int32_t j, float t, int32_t quadratic_from,
                    LevelLabels labels, float& h, int32_t lpu, int32_t& ierr) {
  const int32_t n = tab.npth();
  const float* tension = tab.level(LineTableBlock::kTopTension, j);
  const float* dist = tab.horizontal();
  if (n >= quadratic_from) {
    int32_t e = 0;
    LOCATE_IN_TABLE(tension, n, t, e);
    if (traced_error_exit(e == 0 || e == n, "HDINT ", labels.out_of_range, lpu, ierr)) {
      return false;
    }
    if (e == n - 1) e = n - 2;
    // Points e, e+1, e+2 (1-based); a parabola falling at its first point gives the segments.
    QUAD_INTERP3(0, tension[e - 1], dist[e - 1], tension[e], dist[e], tension[e + 1], dist[e + 1],
                 t, h);
    return true;
  }
  float slope = 0.0f;
  int32_t st = 0;
  LINT1(tension, dist, n, t, h, slope, lpu, st);
  return !traced_error_exit(st < 0, "HDINT ", labels.linear, lpu, ierr);
}

void vertical_range_message(int32_t lpu) {
  fio::Rec r;
  for (const char* line : {"*** ERROR in mooring line initialization :",
                           "*** Vertical distance, VDIST, out of range",
                           "*** Increase vertical range of line characteristics"}) {
    r.clear().LA(line);
    fio::put(lpu, r);
  }
}

}  // namespace

void HDINT(const int32_t* int_record, const float* real_record, float t, float vdist, float& h,
           int32_t lpu, int32_t& ierr) {
  const ConstTable tab(int_record, real_record);
  ierr = 0;
  // A table without points or levels has nothing to look up (and nothing to read).
  if (traced_error_exit(tab.npth() < 1 || tab.nptv() < 1, "HDINT ", 5, lpu, ierr)) return;
  if (tab.nptv() == 1) {
    level_distance(tab, 1, t, kQuadraticFromOneLevel, {20, 10}, h, lpu, ierr);
    return;
  }
  int32_t d = 0;
  LOCATE_IN_TABLE(tab.vertical(), tab.nptv(), vdist, d);
  if (d < 1 || d > tab.nptv() - 1) {
    vertical_range_message(lpu);
    traced_error_exit(true, "HDINT ", 25, lpu, ierr);
    return;
  }
  float hv[2] = {0.0f, 0.0f};
  if (!level_distance(tab, d, t, kQuadraticFromLevels, {40, 30}, hv[0], lpu, ierr)) return;
  if (!level_distance(tab, d + 1, t, kQuadraticFromLevels, {60, 50}, hv[1], lpu, ierr)) return;
  float slope = 0.0f;
  int32_t st = 0;
  LINT1(tab.vertical() + (d - 1), hv, 2, vdist, h, slope, lpu, st);
  traced_error_exit(st < 0, "HDINT ", 70, lpu, ierr);
}

void HDISTE(const int32_t* int_record, const float* real_record, float fh, float vdist, float& h,
            int32_t nrpri, const FCStr* names, const int32_t* levels, int32_t lpu,
            int32_t& ierr) {
  int32_t st = 0;
  const TestPrintScope test_print("HDISTE", IPRINT(nrpri, names, levels, "HDISTE", lpu, st), lpu);
  const ConstTable tab(int_record, real_record);
  ierr = 0;
  const int32_t n = tab.npth(), m = tab.nptv();
  if (traced_error_exit(n < 1 || m < 1, "HDISTE", 5, lpu, ierr)) return;

  // Horizontal force at evenly spaced distances across the table, bilinear in the horizontal
  // and vertical distance.
  float dist[kHorizontalForceSamples];
  float force[kHorizontalForceSamples];
  const float h1 = tab.horizontal()[0];
  const float step = (tab.horizontal()[n - 1] - h1) / (kHorizontalForceSamples - 1);
  for (int32_t k = 0; k < kHorizontalForceSamples; ++k) {
    dist[k] = h1 + static_cast<float>(k) * step;
    float tension = 0.0f, angle = 0.0f, s1 = 0.0f, s2 = 0.0f;
    st = 0;
    LINT2(tab.horizontal(), tab.vertical(), tab.block(LineTableBlock::kTopTension), n, n, m, 0,
          dist[k], vdist, tension, s1, s2, lpu, st);
    if (st >= 0) {
      LINT2(tab.horizontal(), tab.vertical(), tab.block(LineTableBlock::kFairleadAngle), n, n, m,
            0, dist[k], vdist, angle, s1, s2, lpu, st);
    }
    if (traced_error_exit(st < 0, "HDISTE", 200, lpu, ierr)) return;
    force[k] = tension * std::cos(angle);
  }

  // The distance at the wanted force, the forces as abscissae.
  PARINT(fh, kHorizontalForceSamples, force, dist, h, lpu, st);
  traced_error_exit(st < 0, "HDISTE", 300, lpu, ierr);
}

}  // namespace vork
