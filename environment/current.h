// The current module: the one current field of a running program, read from a current input
// file or set up from the level table of a current condition, and evaluated at a point and a
// time by GET_CURRENT for every current-dependent force.
//
// Axes and units: global axes, z positive upwards with the mean free surface at z = 0 (levels
// below the surface are negative); lengths [L], times [T], velocities [L/T]; angles in radians
// inside the module (the files give degrees where said).
//
// Set-up does the work that depends only on the tables (velocity pairs, the intervals of a shear
// profile and an index from a depth to its interval, the Ekman depth, the grouping and geometry
// of the profiles of a spatially varying field), so that a query costs a search over the levels
// (for a shear profile mostly none) and allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "platform/fio/text.h"
#include "sysfil/upward_calls.h"  // INICM

namespace vork {

// Model codes (imodel) and the keywords of the current input file.
enum CurrentModelCode : int32_t {
  kNoCurrent = 0,
  kUniformCurrent = 1,      // "STATUNIFCURR": one velocity everywhere
  kShearCurrent = 2,        // "STATSHEACURR": a vertical profile
  kFluctuatingCurrent = 3,  // "FLUCCURRSPEC": harmonic components or a time series per level
  kEkmanCurrent = 4,        // "EKMAVEERCURR": Ekman boundary-layer veering
  kSpatialCurrent = 5,      // "STATSPATVARY": vertical profiles at several horizontal positions
};

// Generation methods of a fluctuating current (igenmet).
enum : int32_t { kHarmonicComponents = 1, kSeriesFile = 2, kNoGeneration = 3 };
// 3-D interpolation methods of a spatially varying current (ipolmet).
enum : int32_t { kZeroSpatialCurrent = 1, kProfileInterpolation = 2 };
// Ekman modes (iekman): mode 2, the boundary-layer profile, is the one that computes a current;
// a file that names another is refused (modes 1 and 3 would give no horizontal current at all).
enum : int32_t { kEkmanProfile = 2 };

// Status codes of the module; CURMOD_ERRTXT turns each into two message lines.
enum CurmodStatus : int32_t {
  kCurmodOk = 0,
  kCurmodWarning = 10,              // the card reader reported a warning at a status test
  kCurmodWrongCard = -1,            // unknown keyword, series file missing, request refused
  kCurmodBadGeneration = -3,        // igenmet not 1, 2 or 3
  kCurmodBadInterpolation = -5,     // ipolmet not 1 or 2
  kCurmodBadSetupMode = -7,         // CURMOD_SETUP mode not 1 or 2
  kCurmodBadData = -10,             // a card not decoded, or values that cannot be evaluated
  kCurmodTooFewPoints = -13,        // npoints < 1
  kCurmodTooFewPeriods = -15,       // nper < 1
  kCurmodTooFewSteps = -17,         // a series of fewer than two instants
  kCurmodBadEkmanMode = -19,        // iekman not 2
  kCurmodInterpolationFailed = -51,
  kCurmodNoEndCard = -89,
  kCurmodOpenFailed = -99,
};

// Largest number of values of one table of the module (a file asking for more is refused with
// kCurmodBadData rather than exhausting memory).
constexpr int64_t kCurmodMaxTableValues = int64_t{1} << 24;

// Profiles of a spatially varying current, grouped and measured once when the table is set up.
// A profile is a run of points at one horizontal position, from the top down; the profiles
// follow a polyline in table order.
struct SpatialProfiles {
  int32_t count = 0;             // number of profiles P
  std::vector<int32_t> start;    // P + 1: 0-based index of each profile's first point
  std::vector<double> x, y;      // P: horizontal position of each profile [L]
  std::vector<double> nx, ny;    // P: unit left normal of the segment to the next profile
  std::vector<double> cx, cy;    // P: unit direction of the cross-section line
  std::vector<double> cosine;    // P: cosine between the cross-section and the segment normal
  std::vector<float> speed;      // 2 npoints: horizontal speed [L/T], then w [L/T]
  std::vector<float> direction;  // npoints: direction of the horizontal velocity [rad]
  std::vector<float> depth;      // npoints: z of each point [L]
  std::vector<double> u, v;      // npoints: horizontal velocity rebuilt from speed, direction
};

// The shear table as the queries read it, formed when the table is set up: per interval between
// two levels the terms of the pair interpolation that depend on the table alone, and an index
// from a depth to the interval that holds it.
struct ShearIntervals {
  // Interval i (from 0) from level i down to level i + 1: z of the upper level [L] and the
  // interval's height z(i + 1) - z(i) [L]; at the upper level the pair (u, v) [L/T] and its
  // length [L/T]; the pair's slopes over z [1/T] and the change of the length over the interval
  // [L/T].
  struct Interval {
    float z, h, u, v, speed, du_dz, dv_dz, dspeed;
  };
  std::vector<Interval> intervals;  // npoints - 1
  // Buckets of equal depth from the top level down to the bottom level, each narrower than half
  // the closest two levels, each holding the interval of its upper edge. Empty when the levels
  // do not fall strictly or are not finite: a query then halves over the levels.
  std::vector<int32_t> bucket_interval;
  float top = 0.0f;                // z of the top level [L]
  float buckets_per_depth = 0.0f;  // [1/L]
};

// CurrentModel, the state of the module: one model at a time.
struct CurrentModel {
  int32_t imodel = kNoCurrent;
  int32_t npoints = 0;  // rows of the point tables (1 for a uniform current)
  int32_t nper = 0;     // harmonic components
  int32_t ntsteps = 0;  // instants of a time series
  int32_t igenmet = 0;
  int32_t ipolmet = 0;
  int32_t itime = 0;    // series cursor: the later bracketing instant (only increases)
  int32_t iekman = 0;
  float curvel[3] = {0.0f, 0.0f, 0.0f};  // last velocity computed (u, v, w) [L/T]
  float pi = kPi;
  int32_t unit = 0;        // unit the current input file is read on
  bool unit_held = false;  // the reader has a file open on `unit`

  // Point tables, column c of pos(i, c) at pos[c][i - 1]: x, y, z [L] and Ux, Uy, Uz [L/T].
  std::vector<float> pos[3];
  std::vector<float> vel[3];
  // Harmonic components: periods [T]; per point i and component j at [i * nper + j]: steady
  // speed [L/T], direction [rad], amplitude [L/T] and phase [rad].
  std::vector<float> per, hmean, hdir, hamp, hphase;
  // Time series: (Ux, Uy, Uz) of point k at instant j at [(j * npoints + k) * 3 + c]; instants [T].
  std::vector<float> series, stime;
  // Ekman parameters: speed [L/T], direction [rad], eddy viscosity [L**2/T], latitude [rad],
  // water depth [L]; and the Ekman depth D = sqrt(2 A / |f|) [L] derived from them.
  float ekman[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float ekman_depth = 0.0f;

  // Derived tables of the evaluation, built when the model is set up.
  std::vector<float> uv;          // (Ux, Uy) pairs per level: the harmonic sums
  ShearIntervals shear_table;     // the shear table's intervals and their index
  std::vector<float> hcos, hsin;  // cos and sin of hdir, per point and component
  std::vector<float> series_uv;   // (Ux, Uy) pairs per point, instant after instant
  float harmonic_time = 0.0f;     // time at which the harmonic sums in uv were formed [T]
  bool harmonic_valid = false;
  SpatialProfiles spatial;
};

// ---------------------------------------------------------------------------------------------
// Reading and set-up
// ---------------------------------------------------------------------------------------------

// CURMOD_READ: reads the current input file `filename` (its first blank-delimited item, at most
// 255 characters) on `iunit` into the module, replacing the model held. ierr 0 or a status code;
// the unit is closed on return and the card reader is left re-initialised on it.
void CURMOD_READ(int32_t iunit, FCStr filename, int32_t& ierr);
// CURMOD_TERM: empties the module: every table released, every scalar (curvel included) back to
// its initial value.
void CURMOD_TERM();

// INICM (declared in sysfil/upward_calls.h): sets up the current of condition `icurr` from its
// current input file when word 7 of its record is 1, else from its level table, and prints it.

// CURMOD_SETUP: mode 1, a shear current from `table` (z, then Ux, then Uy of nlev levels);
// mode 2, a spatially varying current at ng verticals: vertical g holds points idx(g) ..
// idx(g + 1) - 1 at horizontal position xy(1..2, g); per point the direction dir [rad], the
// horizontal speed spw(k, 1) and vertical velocity spw(k, 2) (spw is nlev x 2) and the level zp.
// The verticals together may hold at most nlev points. ierr set only on failure.
void CURMOD_SETUP(int32_t mode, int32_t nlev, const float* table, int32_t ng, const int32_t* idx,
                  const float* dir, const float* spw, const float* zp, const float* xy,
                  int32_t& ierr);
// CURMOD_PRINT: the description of the model on `lpu`, every line indented by `ind` ("5X":
// five blanks); details for ipri <= 2, series rows for ipri <= 1. ierr set only on failure.
void CURMOD_PRINT(int32_t lpu, int32_t ipri, FCStr ind, int32_t& ierr);
// CURMOD_ERRTXT: the two 80-character message lines of status `ierr`.
void CURMOD_ERRTXT(FStr line1, FStr line2, int32_t ierr);
// CURMOD_LEVELS: the n levels of the table into zout (capacity nmax); ierr set only on failure.
void CURMOD_LEVELS(int32_t n, float* zout, int32_t nmax, int32_t& ierr);

// ---------------------------------------------------------------------------------------------
// Evaluation
// ---------------------------------------------------------------------------------------------

// Whether the current of the run changes in time (a fluctuating current condition).
bool current_varies_in_time();

// GET_CURRENT: the current velocity (u, v, w) in global axes at the point (x, y, z) and time t.
// ierr in/out: callers pass 0; negative on failure, when u, v, w are not written.
void GET_CURRENT(float x, float y, float z, float t, float& u, float& v, float& w,
                 int32_t& ierr);
// CURMOD_NLEV: nout = min(n, npoints) levels for a profile (n for a model without a level
// table); n <= 0 gives ierr -1.
void CURMOD_NLEV(int32_t n, int32_t& nout, int32_t& ierr);
// CURMOD_PROFILE: the current at n levels above (x, y) at time t, level 1 at the top: the
// table's levels when n = npoints, else n levels evenly from the top to the bottom level.
// With one level: 0, -1, -2, ... [L]; without a level table the same, or for an Ekman current
// n levels evenly from the surface to the bottom. ierr -1 on failure.
void CURMOD_PROFILE(float t, float x, float y, int32_t n, float* u, float* v, float* w,
                    float* zout, int32_t& ierr);

// CURMOD_SPATIAL: the spatially varying current of the point table pos, vel (npoints x 3 each,
// column by column) at (x, y, z); ierr 0, or kCurmodBadData with vel_out zero for a table that
// cannot be evaluated. Groups the table for this call; the module groups it once at set-up.
void CURMOD_SPATIAL(int32_t npoints, const float* pos, const float* vel, float x, float y, float z,
                    float* vel_out, int32_t& ierr);
// CURMOD_DIRECTION: the direction of (x, y) from the x axis towards the y axis, in [0, 2 pi);
// a component below 1e-6 in magnitude counts as zero.
float CURMOD_DIRECTION(float x, float y);
// PROFILE_PAIR_INTERP: the weighted depth interpolation of two profiles a and b; z1, d1, s1 point
// at profile a's first depth, direction and speed (its vertical velocities ntot entries after the
// speeds), n1 its point count; the same for b; out = (u, v, w).
void PROFILE_PAIR_INTERP(const float* z1, const float* d1, const float* s1, int32_t n1,
                         const float* z2, const float* d2, const float* s2, int32_t n2,
                         int32_t ntot, double w1, double w2, double zq, double* out);

}  // namespace vork
