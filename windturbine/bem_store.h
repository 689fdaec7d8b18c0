// The module store of the blade-element-momentum rotor model: one turbine's counts and rotor
// values, its blade-element arrays, the airfoil coefficient library of every element and the
// solver states carried from one force evaluation to the next. It lives outside the work space
// and holds one turbine at a time; the set-up fills it, the load step and the solver use it at
// every force evaluation, and it is released before a new system is read.
//
// Elements run blade by blade: element j (1 root .. N tip) of blade k (1..B) has index
// (k - 1) N + j; the B elements with the same j form annulus (station) j. Vectors are in the
// rotor frame (x = body y, y = body z, z = body x, the shaft). Lengths [L], velocities [L/T],
// angles [rad] except the angles of attack and the airfoil tables [deg]; density [M/L**3],
// dynamic viscosity [M/(L T)].
#pragma once

#include <cstdint>
#include <vector>

namespace vork {

inline constexpr int32_t kAirfoilNameChars = 50;

// The airfoil coefficient tables of every element, dimensioned by the library scan.
struct FoilLibrary {
  int32_t max_re = 0;   // MaxReTables
  int32_t max_aoa = 0;  // MaxAoaPoints
  std::vector<int32_t> NumReTables;   // per element
  std::vector<int32_t> NumAoaPoints;  // max_re x elements
  std::vector<double> TableRe;        // max_re x elements, ascending per element
  std::vector<double> TableAoa;       // max_aoa x max_re x elements [deg], ascending per table
  std::vector<double> TableCl, TableCd, TableCm;

  // Offsets of element e's (1-based) part of the arrays.
  int64_t re_base(int32_t e) const { return int64_t{max_re} * (e - 1); }
  int64_t point_base(int32_t e) const { return int64_t{max_aoa} * max_re * (e - 1); }
};

// Per-element profile points (optional; the running system reads none).
struct FoilProfile {
  std::vector<int32_t> index;  // 2 x elements: first point, number of points
  std::vector<double> points;  // 2 x points
};

struct BemVariables {
  bool counted = false;   // INIT_VORK2BEM_VARIABLES has run
  bool complete = false;  // BEMBEMVariables_INIT has run
  int32_t turbine_body = 0;  // the rotor body whose set-up filled the store; 0 when none

  int32_t NumBlades = 0;
  int32_t NumElemPerBlade = 0;
  int32_t NumElements = 0;
  double TipRadius = 0;     // [L]
  double ConeAngle = 0;     // [rad]
  double HubRadius = 0;     // [L]
  double AirDensity = 0;
  double AirViscosity = 0;
  bool InflowStartFlag = false;
  bool StallStartFlag = false;
  // The start flags as the first evaluation of the time step found them: the repeated
  // evaluations restore them with the dynamic states, so that a start survives until an
  // evaluation whose advance is kept.
  bool inflow_start_backup = false;
  bool stall_start_backup = false;

  // Blade-element arrays.
  std::vector<double> element_wind;      // 3 x elements, filled by the force sum's wind query
  std::vector<double> element_velocity;  // 3 x elements, structural velocity
  std::vector<double> element_position;  // 3 x elements
  std::vector<double> RotorLoad;         // 6, hub loads of the last pass (force, moment)
  std::vector<double> element_loads;     // 6 x elements
  std::vector<double> orientation;       // 9 x elements, rows are the element axes, by rows
  std::vector<double> orientation_t;     // 9 x elements, the transpose
  std::vector<char> AirfoilName;         // 50 x elements, blank padded
  std::vector<double> ElementLength, ElementRadius, ElementChord;
  std::vector<double> inflow_backup;     // 6 x stations
  std::vector<double> stall_backup;      // elements
  std::vector<double> AnnulusArea;       // stations [L**2]
  std::vector<double> ElementTwist;      // elements [rad]
  std::vector<double> ElementPitch;      // elements [rad], twist plus blade pitch

  FoilLibrary foil;
  FoilProfile profile;

  // Solver state.
  std::vector<double> induced;        // 3 x elements, induced velocity of the next pass
  std::vector<double> re_last;        // elements
  std::vector<double> zero_lift;      // elements [deg]
  std::vector<double> sep_limits;     // 2 x elements: upper, lower [deg]
  std::vector<double> lift_slopes;    // 2 x elements: above, below the zero-lift angle [1/deg]
  std::vector<double> inflow_state;   // 6 x stations: axial (old qs, intermediate, filtered),
                                      // then tangential
  std::vector<double> stall_state;    // elements, separation degree -1..1
  std::vector<double> station_loss, station_thrust, station_torque, station_va, station_vt,
      station_mean_aoa;               // stations
  std::vector<double> station_mean_sep;  // stations
  std::vector<double> azimuth;        // elements [rad]
  // Per element the position (x, y) its azimuth was last taken from, that azimuth [rad] and its
  // sine and cosine: the element positions stay where the load step put them from one
  // evaluation to the next, so the three are computed again only when the position's bits
  // changed. All start as NaN.
  std::vector<double> azimuth_trig;   // 5 x elements: x, y, azimuth, sin, cos
  std::vector<double> relative_speed;  // elements, |V| of relative_velocity
  std::vector<double> lift, drag, moment, aoa;  // elements; per unit length, aoa [deg]
  std::vector<double> station_inflow;   // 3 x stations, mean inflow of the annulus
  std::vector<double> inflow;           // 3 x elements, inflow without induction
  std::vector<double> rotation_velocity;  // 3 x elements
  std::vector<double> relative_velocity;  // 3 x elements, full relative velocity
  std::vector<double> quasi_static;     // 3 x elements, quasi-static induced velocity
  std::vector<double> element_frame_induced, element_frame_inflow, element_frame_rotation;

  // What the last load step leaves for the result file and the wake.
  double omega = 0;             // rotor speed about the shaft [rad/T]
  double body_wind[3] = {};     // wind at the body, rotor frame
  double hub_loads[6] = {};     // rotor frame
  double rotor_power = 0;       // omega times the shaft torque
  double wake_skew = 0, wake_azimuth = 0, wake_velocity[3] = {};
};
BemVariables& bem_variables();

// Counts and blade-element arrays: both start flags true, every array zero, names blank.
void INIT_VORK2BEM_VARIABLES(int32_t blades, int32_t elements_per_blade, int32_t lpu,
                             int32_t& ierr);
// The airfoil library (left for the library read to zero) and the zeroed solver state.
void BEMBEMVariables_INIT(int32_t elements, int32_t stations, int32_t max_re, int32_t max_aoa,
                          int32_t lpu, int32_t& ierr);
// Releases every array; the store is empty afterwards.
void DEALLOC_BEM_VARIABLES(int32_t lpu, int32_t& ierr);
// The optional profile storage, zeroed.
void init_vork_foil_profile(int32_t elements, int32_t points, int32_t lpu, int32_t& ierr);

}  // namespace vork
