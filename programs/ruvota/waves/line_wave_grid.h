// The pregenerated wave kinematics at the nodes of the dynamic lines (mooring and general) for a
// sea made by FFT alone (the wave method that computes no wave load at the steps): each node's
// column of depth levels at its horizontal place at rest, each level the six kinematics series
// of the FFT-grid components (WAVEVA, as the bodies' and strips' series are made at their places
// at the start), kept for the run's samples in the line's DynamicLineWaveGrid, which FODYNL and
// FODYGL read at every step.
//
// The column spans the node's depth at rest +- the sea's significant height (four standard
// deviations of its elevation), within the water; its levels are spaced so that the
// interpolation keeps the particle acceleration at the column's top within
// kDynamicLineGridDepthError of its standard deviation there (the error on a component of wave
// number k at spacing dz being at most (k dz)**2 / 8 of its value for a straight line, 9/384
// (k dz)**4 for the cubic through four levels, summed over the components by their variance):
// two levels where the straight line serves (deep down, where only the long waves move the
// water), else at least four. A column whose top lies where the sea's particle velocity is below
// kDynamicLineWaveGridCut of the surface's is not made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forces/dynamic_mooring.h"
#include "frame/system_records.h"
#include "programs/ruvota/waves/wave_series.h"

namespace vork {

// The cubic depth interpolation's error allowed, a fraction of the acceleration's standard
// deviation at a column's top [-].
inline constexpr double kDynamicLineGridDepthError = 2.0e-3;

// The grid of `line` as it rests from the FFT-grid components `sea` of NT = nt steps of dt [T]
// (g [L/T**2], depth h [L]), `samples` of them kept, with the start-up ramp's length ramp [T];
// `wet` the nodes that have a column. A sea without components leaves the grid unbuilt. False
// with `why` when a node's series cannot be made. In two steps: plan_line_wave_grid lays out
// the columns (what the grid will hold, line_wave_grid_bytes), fill_line_wave_grid takes the
// memory and makes the series.
bool build_line_wave_grid(const FftSeaComponents& sea, int32_t nt, float g, float h, double dt,
                          int32_t samples, double ramp, const DynamicLine& line,
                          DynamicLineWaveGrid& grid, int32_t& wet, int32_t lpu, std::string& why);
void plan_line_wave_grid(const FftSeaComponents& sea, int32_t nt, float g, float h, double dt,
                         int32_t samples, double ramp, const DynamicLine& line,
                         DynamicLineWaveGrid& grid, int32_t& wet, int32_t lpu);
bool fill_line_wave_grid(const FftSeaComponents& sea, int32_t nt, float g, float h,
                         const DynamicLine& line, DynamicLineWaveGrid& grid, int32_t lpu,
                         std::string& why);
// The memory a planned grid's values take [bytes].
double line_wave_grid_bytes(const DynamicLineWaveGrid& grid);

// Plans `grid` from the run's FFT-grid components in the work space `a` (arrays 760 to 764,
// the run's NT, time step, steps and ramp) at the nodes of `line` as it rests (a dynamic mooring
// line's or a dynamic general line's), and prints one line of what it will hold on lpu. A sea
// without components leaves the grid unbuilt.
void plan_dynamic_line_wave_grid(const WorkspaceArrays& a, const DynamicLine& line,
                                 DynamicLineWaveGrid& grid, int32_t lpu);

// A planned grid and the line at whose nodes it is made.
struct LineWaveGridOf {
  const DynamicLine* line;
  DynamicLineWaveGrid* grid;
};
// Whether grids of `bytes` in all fit in the `available` memory (negative: not known, taken as
// fitting); false with `why`, which gives both.
bool line_wave_grids_fit(double bytes, double available, std::string& why);
// Makes every planned grid of the run, once all are planned: prints their sum on lpu and
// refuses (false with `why`) a set that the machine's free memory cannot hold, before taking
// any of it, or a node whose series cannot be made.
bool fill_dynamic_line_wave_grids(const WorkspaceArrays& a, const std::vector<LineWaveGridOf>& grids,
                                  int32_t lpu, std::string& why);

}  // namespace vork
