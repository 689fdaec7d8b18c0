// The presentation of the body held in memory: PRESNT offers the groups that can be drawn, and
// three plot routines turn a group into curves for the curve plot: PLTRAN the tables over wave
// frequency and direction (one degree of freedom at a time, a curve or a pair per direction),
// PLRETA one element's retardation function beside its added mass and damping, PLCOEF the
// wind and current coefficients against direction. The curves live in the plot scratch arrays
// 101 to 105 only while a plot routine runs: they are released on every way out. Nothing of the
// body changes.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"
#include "programs/pelgir/body_data.h"
#include "programs/pelgir/body_menus.h"

namespace vork::pelgir {

// Plot scratch arrays.
enum PlotArray : int32_t {
  kCurveRecords = 101,  // 3 integers per curve: points, first and last plotted point
  kCurveX = 102,        // m reals per curve
  kCurveY = 103,
  kCurveWork1 = 104,    // m reals each, the curve plot's work
  kCurveWork2 = 105,
};

// The items of the presentation menu. The item of a table over frequency and direction is also
// the kind PLTRAN and CRVTRF take.
enum PresentationItem : int32_t {
  kWaveForceItem = 1,         // first-order wave excitation
  kMotionItem = 2,            // motion transfer functions (RAO)
  kDriftItem = 3,             // wave drift force coefficients
  kQtfDiagonalItem = 4,       // the frequency diagonal of the QTF
  kRetardationItem = 5,       // added mass, damping and retardation functions
  kWindCoefficientItem = 6,
  kLinearCurrentItem = 7,
  kQuadraticCurrentItem = 8,
  kNewmanDampingItem = 9,     // Newman-method wave drift damping
};

void PRESNT(Session& s, PlotState& plot, int32_t& ierr);

// Coefficient plot of a CoefficientGroup (programs/pelgir/group_writers.h); table: N directions
// [rad] then the six coefficient columns.
void PLCOEF(Session& s, PlotState& plot, int32_t n, const float* table, int32_t kind,
            int32_t& ierr);
void CRVCOF(int32_t n, const float* table, int32_t* records, float* x, float* y,
            FText<50>* x_labels, FText<50>* labels);

// Transfer-function plot of a kind among the PresentationItem tables (wave force, motion, drift,
// QTF diagonal, Newman drift damping). start: the six DOF start words (nine for Newman damping);
// status: the six DOF status words (Newman damping: the nine start words again). table: the
// group's array from its first word.
void PLTRAN(Session& s, PlotState& plot, int32_t ndir, int32_t ndqtf2, int32_t nfreq,
            int32_t nwqtf2, int32_t modqtf, const int32_t* start, const float* table,
            int32_t kind, const int32_t* status, int32_t& ierr);
// The curves of one degree of freedom: n direction sets (pairs d1, d2 for the QTF diagonal);
// x, y: one column of nfreq values per curve. xaxis 1 circular frequency, 2 frequency [Hz],
// 3 period.
void CRVTRF(int32_t n, const int32_t* d1, const int32_t* d2, int32_t ndir, int32_t ndqtf2,
            int32_t nfreq, int32_t nwqtf2, int32_t modqtf, const float* freqs, const float* dirs,
            const float* block, int32_t* records, float* x, float* y, FText<50>* x_labels,
            FText<50>* labels, bool amplitude_phase, int32_t xaxis, int32_t kind,
            bool non_dimensional, int32_t dof, float grav);

// Added mass, damping and retardation function of one element pair at a time.
void PLRETA(Session& s, PlotState& plot, int32_t& ierr);
// The curves of element (i, j): returns their number (0, 2, 3 or 5) into ncurves. m: column
// length; ret: the element's nret function values, dt its time step; a, b: its diffraction
// added mass and damping at the nfreq frequencies freqs; ca, cb: A - A-inf and B from the
// function at the ngrid frequencies grid; ainf, breq: the element's A-inf and required damping
// (added when kstat4 is 1).
void CRVRET(int32_t m, int32_t nret, float dt, const float* ret, int32_t nfreq,
            const float* freqs, const float* a, const float* b, int32_t ngrid, const float* grid,
            const float* ca, const float* cb, int32_t kstat4, float ainf, float breq,
            int32_t& ncurves, int32_t* records, float* x, float* y, FText<50>* x_labels,
            FText<50>* labels, int32_t xaxis);

}  // namespace vork::pelgir
