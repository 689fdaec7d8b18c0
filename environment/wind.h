// The wind module: one wind field for the whole run, queried at a time and a global position.
//
// The field is a grid over (y, z, t) in the wind frame: y across the wind, z up, t time. Its
// x axis (along the wind) is turned WDIR [rad] from the global x axis towards global y. Model 1
// is a steady sheared column (one plane), model 2 a uniform wind history (one point, NT planes),
// model 10 a turbulence box whose time planes live in three direct-access files, one per
// velocity component, of which only NBUF consecutive planes are held in memory. The along-wind
// axis of a box is turned into time by the mean wind speed (frozen turbulence).
//
// Lengths [L], times [T] and velocities [L/T] are in the system's consistent units; nothing is
// converted. A failing routine writes one "ERROR in" line on the print unit (unit 6 while the
// print unit is not set) and sets IERR to -1; success leaves IERR as it came.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fio/text.h"

namespace vork {

// Model codes of the field held.
enum WindModelCode : int32_t {
  kWindNone = 0,
  kWindUniformShear = 1,    // steady column of NZ points
  kWindUniformHistory = 2,  // one point, NT time planes
  kWindTurbulenceBox = 10,  // planes in files, NBUF of them in memory
};

// The wind field (module state of the run). Arrays are 1-based in the names below: element
// (iy, iz, p) of a plane array lies at (iy - 1) + NY ((iz - 1) + NZ (p - 1)).
struct WindField {
  int32_t LPU = -1;   // print unit: < 0 not set, 0 silent, > 0 messages
  int32_t LFU1 = -1;  // wind input file, or the u-component file of a box
  int32_t LFU2 = -1;  // v-component file of a box
  int32_t LFU3 = -1;  // w-component file of a box
  int32_t MODEL = kWindNone;
  int32_t NY = 0, NZ = 0, NT = 0;  // grid counts across, up, time planes
  float L0[3] = {0, 0, 0};         // origin (y [L], z [L], t [T])
  float dL[3] = {0, 0, 0};         // spacing (y [L], z [L], t [T])
  float UMEAN = 0;                 // mean wind speed [L/T] of a box
  float WDIR = 0;                  // mean wind direction [rad] from global x towards global y
  int32_t NBUF = 0;                // planes of a box held in memory, at least 2
  // Components in the wind frame [L/T]: NY x NZ x P, P = NT (models 1, 2) or NBUF (box).
  std::vector<float> WFU, WFV, WFW;
  // Their means over the planes held: NY x NZ, the field while no time has been set.
  std::vector<float> WFUAVG, WFVAVG, WFWAVG;
  std::vector<float> SHEAR;    // box: 4 x NZ profile factors (mean, u, v, w) per z level
  std::vector<float> YZPLANE;  // box: one record as read, NZ x NY (vertical index first)
  std::vector<int32_t> IREC;   // box: the file record held by each buffer plane (0: none)
  bool TIMESET = false;        // a query has set the time: queries interpolate in time
  int32_t ITCUR = 1;           // earlier plane of the last time bracket (third index above)
  float TWEIGHT = 0;           // weight of the later plane, [0, 1)

  // Derived data kept beside the arrays so that a query does no square roots at the corners:
  // the speed of every grid point of every plane held, and of the mean field.
  std::vector<float> speed, speed_avg;
  // The format type left by the last wind input file read (its card may give no value).
  int32_t format_type = 0;
  // cos and sin of the WDIR they were made from.
  float rot_wdir = 0, rot_cos = 1, rot_sin = 0;

  bool allocated() const { return !WFU.empty(); }
  int64_t plane_size() const { return static_cast<int64_t>(NY) * NZ; }
};

WindField& wind_field();

// SET_LPU: print unit (not negative, not 5) and the three file units (checked by the
// initialisers that use them).
void SET_LPU(int32_t lpu, int32_t lfu1, int32_t lfu2, int32_t lfu3, int32_t& ierr);

// The wind velocity w[3] [L/T] in global axes at time t [T] and global position x[3] [L].
// t >= 0 sets the time (and may reload the planes of a box); t < 0 answers at the time of the
// last query that set it, or from the mean field before any did.
void GET_WIND(double t, const double* x, float* w, int32_t& ierr);

// Closes the wind files and frees the module arrays; the scalars stay.
void TERMINATE_WIND(int32_t& ierr);

// Steady wind with shear: a column of nz points from z0 spaced dlwfzz [L], the mean components
// umvel[3] scaled by the profile (nzprof levels of five reals: height, a word not read, and the
// factors on u, v, w).
void wndmod_init_wind_m01(const float* umvel, float z0, float dlwfzz, int32_t nz,
                          const float* profile, int32_t nzprof, int32_t& ierr);

// Uniform wind history from a wind input file (format type 2) on LFU1.
void wndmod_init_wind_m02(FCStr name, int32_t& ierr);

// Turbulence box from three component files: uvel(1) the mean wind speed, x0 the grid origin
// (x, y, z), dx the spacing, npt the counts (nx, ny, nz), the profile nzprof levels of five
// reals (height, factor on the mean speed, factors on the u, v, w fluctuations).
void INIT_WIND_OC3(const float* uvel, const float* x0, const float* dx, const int32_t* npt,
                   FCStr fileu, FCStr filev, FCStr filew, const float* profile, int32_t nzprof,
                   int32_t nbuf, int32_t& ierr);

// Reads the records IREC(1..NBUF) of the three box files into the buffer planes and applies the
// profile factors.
void readIEC(int32_t& ierr);

// Any of the three models from one wind model file (keyword card, then the model's cards).
void wndmod_init_wind(FCStr name, int32_t& ierr);

// The next card image that is not a comment, 256 columns from the reading column.
void READ_TEXT_CARD(FStr text);

// Interpolation helpers of the module.
inline float WF_LINEAR(float a, float b, float f) { return a + (b - a) * f; }
// Corners: first index along y, second along z; wt = (wy, wz).
inline float WF_BILINEAR(float v11, float v12, float v21, float v22, const float* wt) {
  return v11 + wt[0] * (v21 - v11) + wt[1] * (v12 - v11) + wt[0] * wt[1] * (v11 + v22 - v21 - v12);
}
// a: one plane (NY leading); idx = (iy1, iz1, iy2, iz2), 1-based.
inline float WF_BILINEAR_GRID(const float* a, int32_t ny, const int32_t* idx, const float* wt) {
  auto at = [&](int32_t iy, int32_t iz) {
    return a[(iy - 1) + static_cast<int64_t>(ny) * (iz - 1)];
  };
  return WF_BILINEAR(at(idx[0], idx[1]), at(idx[0], idx[3]), at(idx[2], idx[1]), at(idx[2], idx[3]),
                     wt);
}
// a: NY x NZ x planes; idx = the lower corner (i, j, k), 1-based; wt the three weights.
float WF_TRILINEAR_GRID(const float* a, int32_t ny, int32_t nz, const int32_t* idx,
                        const float* wt);

// Wind types of a wind condition that the wind-field module sets up (below 10 the force models
// read the condition's own words).
inline constexpr int32_t kFirstFieldWind = 10;
inline constexpr int32_t kUniformFieldWind = 10, kHistoryFieldWind = 11, kBoxFieldWind = 12;

// Starts the wind-field module for wind condition `icond` of type `type` (10 uniform wind with
// shear, 11 a wind input file, 12 a turbulence box; other types do nothing): iwinpa array 69
// (16 words per condition), rwinpa array 70 (nrwin reals per condition). The field's WDIR
// becomes the condition's direction WIDIR (real word 1), so that a wind towards 90 degrees
// blows along global y. IERR -1 with the trace "INIWIN" when the module refuses.
void INIWIN(int32_t icond, int32_t type, const int32_t* iwinpa, int32_t nrwin,
            const float* rwinpa, int32_t lpu, int32_t& ierr);

}  // namespace vork
