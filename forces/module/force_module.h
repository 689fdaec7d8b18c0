// The force calculation's own arrays, outside the work space: what user force libraries and the
// co-simulation export are handed of the bodies (their records, state and forces by kind), the
// library slots and two point lists, the 14-word information block with its 6-word companion,
// and the run parameters of the time-domain program with their presets.
//
// The arrays live in the run's module state and are grown, never shrunk. The input, output and
// export programs link this target alone of the force models.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/motion_records.h"
#include "platform/fio/text.h"

namespace vork {

// Words of the information block handed to user force routines, from 1.
enum StorInfoWord : int32_t {
  kStorCallStage = 1,     // SET_STOR_MODE; the co-simulation export sets 1, 2 and 4
  kStorModuleCode = 2,    // module code of the force calculation (2 static)
  kStorBody = 3,          // current body index
  kStorBodyIdA = 4,       // STOR_BODY_ID_A of the current body
  kStorBodies = 5,        // number of bodies
  kStorStep = 6,          // time step number (1 from the static sum)
  kStorSteps = 7,         // number of time steps of the run (1 from the static callers)
  kStorSubStep = 8,       // sub-step of the time step (1 from the static sum)
  kStorSubSteps = 9,      // sub-steps per time step (1 from the static callers)
  kStorBodyIdB = 10,      // STOR_BODY_ID_B of the current body
  kStorStoreFlag = 11,    // bit 0 of the caller's store flag (results stored at this step)
  kStorIteration = 12,    // static iteration, or the evaluation of the time step
  kStorLibInstance = 13,  // instance and sharing words of the current library slot's record
  kStorLibSharing = 14,   // (0 while no slot is selected)
};
inline constexpr int32_t kStorInfoWords = 14;
inline constexpr int32_t kStorCompanionWords = 6;

// Slices per body copied by STOR_BODYDATA, and the data-base arrays they come from.
inline constexpr int32_t kStorRec7Values = 7;      // array 81, integers turned real
inline constexpr int32_t kStorCogValues = 3;       // array 24
inline constexpr int32_t kStorMassValues = kMassModelWords;  // array 662, the mass model
inline constexpr int32_t kStorStateValues = kStateWords;  // arrays 661 and 684, doubles
inline constexpr int32_t kStorRotValues = kMatrixWords;   // array 664
inline constexpr int32_t kStorV6Values = 6;        // arrays 666 and 715
enum StorSourceArray : int32_t {
  kStorRec7Array = 81,
  kStorCogArray = 24,
  kStorMassArray = 662,
  kStorStateArray = 661,
  kStorRotArray = 664,
  kStorV6aArray = 666,
  kStorV6bArray = 715,
  kStorState2Array = 684,
};
inline constexpr int32_t kLibNameLength = 120;

// The module arrays. Shapes are column-major as (rows, columns) over the counts the group was
// last allocated for; a group's capacity is 0 until its first allocation.
struct ForceModuleArrays {
  // Group 1, per body (capacity nb) and force-kind slot (capacity nk).
  int32_t nb = 0, nk = 0;
  std::vector<float> body_rec7;      // (7, NB)
  std::vector<float> body_cog;       // (3, NB) [L], body axes
  std::vector<float> body_mass;      // (108, NB)
  std::vector<double> body_state;    // (12, NB)
  std::vector<double> body_rot;      // (9, NB)
  std::vector<double> body_v6a;      // (6, NB)
  std::vector<double> body_v6b;      // (6, NB)
  std::vector<double> body_state2;   // (12, NB)
  std::vector<float> force_by_kind;  // (6, NK, NB): each body's ForceKindStore [F, F L]
  std::vector<int32_t> body_id_a;    // (NB) body key word 5
  std::vector<int32_t> body_id_b;    // (NB) body key word 9
  // Group 2, per user-library slot (capacity ng >= 1 once allocated).
  int32_t ng = 0;
  int32_t name_words = 0;            // rows of lib_name_words: 120 / characters per word
  std::vector<int64_t> lib_handle;   // (NG)
  std::vector<int32_t> lib_flag;     // (NG)
  std::vector<int32_t> lib_name_words;  // (120 / c, NG)
  std::vector<char> lib_name;        // 120 characters per slot
  std::vector<int32_t> lib_rec4;     // (4, NG)
  // Group 3, points (capacity nm >= 1 once allocated).
  int32_t nm = 0;
  std::vector<float> point_a;        // (3, NM)
  std::vector<float> point_b;        // (3, NM)
  // Groups marked for growth by the last ALLOCATE_STOR.
  bool grow[3] = {false, false, false};

  int32_t info[kStorInfoWords] = {};
  float companion[kStorCompanionWords] = {};

  int32_t& info_word(StorInfoWord w) { return info[w - 1]; }
  // Slot k's 6 values of body ib's store in force_by_kind (both from 1).
  float* force_slot(int32_t ib, int32_t k) {
    return force_by_kind.data() + 6 * (static_cast<int64_t>(ib - 1) * nk + (k - 1));
  }
};

ForceModuleArrays& force_module();

// Grows each group whose requested count exceeds its capacity (group 1 also when NK does),
// allocating group 2 and 3 at least once with one slot or point; zeroes the library handles and
// flags and both information blocks. A request not larger than the capacity keeps the arrays and
// their contents. IERR -1 with the trace "ALLOCATE_STOR" at 100, 210, 220 or 230.
void ALLOCATE_STOR(int32_t nb, int32_t nk, int32_t ng, int32_t nm, int32_t chars_per_word,
                   int32_t lpu, int32_t& ierr);
// Frees every array of the groups that ALLOCATE_STOR marked for growth.
void DEALLOCATE_STOR(int32_t lpu, int32_t& ierr);

// Fills words 2, 5, 7, 9, 13, 14 and companion words 2 to 6, copies words 5 and 9 of every
// body's key record (records of nikbdy words) into the body identifiers, then calls
// STOR_BODYDATA with zeros for its own words. Bodies beyond the group-1 capacity are not copied.
void STOR_SYSINFO(const int32_t* mcm, const int32_t* ws, const int32_t* ipdms, int32_t nikbdy,
                  const int32_t* ikbdy, int32_t module_code, int32_t nbodies, int32_t word7,
                  int32_t word9, float companion2, float companion4, float companion5,
                  float companion3, float companion6);
// Fills companion word 1 and words 6, 8, 11 (bit 0 of word11) and 12, and copies the group-1 body
// slices of every body (IKEY word 26 of the data base) from the work space, the source of each
// slice being the IPDMS entry of its data-base array (element pointers).
void STOR_BODYDATA(const int32_t* mcm, const int32_t* ws, const int32_t* ipdms, float companion1,
                   int32_t word6, int32_t word8, int32_t word11, int32_t word12);
// Words 3, 4 and 10 for body ib.
void SET_STOR_BODY(int32_t ib);
// Word 1.
void SET_STOR_MODE(int32_t stage);

// ---- Run parameters of the time-domain program --------------------------------------------

// The keys of the run-parameter file, in the order of its key table (kRunParKeys).
enum RunParKey : int32_t {
  kRpWaveMethod,
  kRpRandomSeedWaves,
  kRpNumberWindSeaComponents,
  kRpNumberSwellSeaComponents,
  kRpCutFactorWaveComponents,
  kRpStochasticWaveCompAmpl,
  kRpNumberPatchPointsLarge,
  kRpPatchLengthLarge,
  kRpNumberPatchPointsSmall,
  kRpPatchLengthSmall,
  kRpWindMethod,
  kRpWindTimeSeriesMethod,
  kRpRandomSeedWind,
  kRpPowerOf2Fft,
  kRpTimeStep,
  kRpNumberOfSubdivisions,
  kRpHydrosystemfiltermethod,
  kRpHydrosystemfilterperiod,
  kRpMaxHeadingChange,
  kRpOptSbWavePartMotion,
  kRpOptWavePartDhf,
  kRpOptFirstOrderWaveForce,
  kRpOptFirstOrderMotion,
  kRpOptWaveDriftForce,
  kRpOptPregeneratedWaveDriftForce,
  kRpOptWaveDriftDamping,
  kRpOptQtf,
  kRpSlowDriftSource,
  kRpQtfFrequencyVariation,
  kRpOptDiffractedWave,
  kRpWindVelDim,
  kRpWindForce,
  kRpWriteVisFile,
  kRpIntegrationMethod,
  kRpIntegrationParameter1,
  kRpIntegrationParameter2,
  kRpIntegrationParameter3,
  kRpStartSimulationStep,
  kRpNumberSimulationSteps,
  kRpNumberClutchSteps,
  kRpWaveFileName,
  kRpWaveScaleFactor,
  kRpWaveReferencePointX,
  kRpWaveReferencePointY,
  kRpWaveReadWaterDepth,
  kRpWaveHpCutOfPeriod,
  kRpStoreWaveElevation,
  kRpStoreWindForces,
  kRpStoreSumGeneralLineForces,
  kRpStoreGlobalGeneralLineForceComponents,
  kRpStoreLocalGeneralLineForceComponents,
  kRpStoreResultantGeneralLineForces,
  kRpStoreTotalForces,
  kRpStoreRetardationForces,
  kRpStoreHydrosticStiffnessForces,
  kRpStoreLinearDamping,
  kRpStoreQuadraticDamping,
  kRpStoreDistributedHydrodynamicForces,
  kRpStoreWaveDriftDamping,
  kRpStoreLinearCurrentDrag,
  kRpStoreQudraticCurrentDrag,
  kRpStoreSmallBodyHydrodynamicForces,
  kRpStoreResultantPositioningElementForces,
  kRpStorePositioningElementForceComponents,
  kRpStoreTotalPositioningForces,
  kRpStoreThrusterForces,
  kRpStoreSumThrusterForces,
  kRpStoreDynamicPositioningEstimators,
  kRpStoreSumSpecifiedForces,
  kRpStoreSumExternalForces,
  kRpStoreSumCouplingForces,
  kRpStoreResultantCouplingElementForces,
  kRpStoreGlobalCouplingForceComponents,
  kRpStoreLocalCouplingForceComponents,
  kRpStoreGlobalLowFrequencyPosition,
  kRpStoreGlobalTotalPosition,
  kRpStoreGlobalAcceleration,
  kRpStoreLocalVelocity,
  kRpDynamicMooringLines,
  kRpStoreDynamicLineNodes,
  kRpStoreDynamicLineSegmentTensions,
  kRpDynamicGeneralLines,
  kRpDynamicLineAxialDamping,
  kRpDynamicLineNormalAddedMass,
  kRpDynamicLineTangentialAddedMass,
  kRunParKeyCount
};

// Per-body option vectors, in allocation order; real where the comment says so. The spare
// vectors have no run-parameter key and no reader: they keep the layout's allocation order and
// presets.
struct RunParameters {
  bool allocated = false;
  std::vector<int32_t> opt_sb_wave_part_motion;      // 1
  std::vector<int32_t> opt_wave_part_dhf;            // 2
  std::vector<int32_t> opt_first_order_wave_force;   // 3
  std::vector<int32_t> opt_first_order_motion;       // 4
  std::vector<int32_t> opt_wave_drift_force;         // 5
  std::vector<int32_t> opt_wave_drift_damping;       // 6
  std::vector<int32_t> opt_qtf;                      // 7
  std::vector<int32_t> opt_diffracted_wave;          // 8
  std::vector<int32_t> store_wave_elevation;         // 9, NB + 1 values
  std::vector<int32_t> qtf_option_a;                 // 10
  std::vector<int32_t> spare_option_11;              // 11
  std::vector<int32_t> qtf_option_b;                 // 12
  std::vector<int32_t> heading_method_wave_force;    // 13
  std::vector<float> max_heading_change_wave_force;  // 14 real [deg]
  std::vector<int32_t> heading_method_motion;        // 15
  std::vector<float> max_heading_change_motion;      // 16 real [deg]
  std::vector<int32_t> heading_method_drift;         // 17
  std::vector<float> heading_step_drift;             // 18 real [deg]
  std::vector<float> spare_drift_parameter;          // 19 real, not preset
  std::vector<int32_t> heading_method_drift_damping; // 20
  std::vector<float> heading_step_drift_damping;     // 21 real [deg]
  std::vector<int32_t> heading_method_qtf;           // 22
  std::vector<float> max_heading_change_qtf;         // 23 real [deg]
  std::vector<int32_t> wind_vel_dim;                 // 24
  std::vector<int32_t> wind_force;                   // 25
  std::vector<int32_t> spare_option_26;              // 26
  std::vector<int32_t> spare_option_27;              // 27
  std::vector<int32_t> spare_option_28;              // 28
  std::vector<int32_t> spare_option_29;              // 29
  // The method of the pregenerated drift force, per body (1 initial position - average force,
  // 2 Newman model, 3 extension of the drift coefficients to a QTF).
  std::vector<int32_t> opt_pregenerated_wave_drift_force;
  // Where a body that has both a drift table and a QTF takes its slowly varying drift from, per
  // body (SlowDriftSource); a body with one of them takes that one unless the value is kNoSlowDrift.
  std::vector<int32_t> slow_drift_source;
  // The option of the "Frequency variation of QTF force" menu, per body (QtfFrequencyVariation);
  // 0 keeps the menu's default.
  std::vector<int32_t> qtf_frequency_variation;

  int32_t number_clutch_steps = 0;
  int32_t number_simulation_steps = 0;
  int32_t start_simulation_step = 0;
  int32_t integration_method = 0;
  int32_t number_of_subdivisions = 0;
  float time_step = 0;                 // [T]
  int32_t power_of_2_fft = 0;
  int32_t random_seed_wind = 0;
  int32_t wind_time_series_method = 0;
  int32_t wind_method = 0;
  float patch_length_small = 0;        // [L]
  int32_t number_patch_points_small = 0;
  float patch_length_large = 0;        // [L]
  int32_t number_patch_points_large = 0;
  int32_t stochastic_wave_comp_ampl = 0;
  int32_t cut_factor_wave_components = 0;
  int32_t number_swell_sea_components = 0;
  int32_t number_wind_sea_components = 0;
  int32_t random_seed_waves = 0;
  int32_t wave_method = 0;
  int32_t further_scalar = 0;

  // Storage switches, in the order of the run-parameter file.
  int32_t store_local_velocity = 0;
  int32_t store_global_acceleration = 0;
  int32_t store_local_coupling_force_components = 0;
  int32_t store_global_coupling_force_components = 0;
  int32_t store_sum_coupling_forces = 0;
  int32_t store_resultant_coupling_element_forces = 0;
  int32_t store_sum_external_forces = 0;
  int32_t store_sum_specified_forces = 0;
  int32_t store_dynamic_positioning_estimators = 0;
  int32_t store_sum_thruster_forces = 0;
  int32_t store_thruster_forces = 0;
  int32_t store_total_positioning_forces = 0;
  int32_t store_positioning_element_force_components = 0;
  int32_t store_resultant_positioning_element_forces = 0;
  int32_t store_small_body_hydrodynamic_forces = 0;
  int32_t store_qudratic_current_drag = 0;
  int32_t store_linear_current_drag = 0;
  int32_t store_wave_drift_damping = 0;
  int32_t store_distributed_hydrodynamic_forces = 0;
  int32_t store_quadratic_damping = 0;
  int32_t store_linear_damping = 0;
  int32_t store_hydrostic_stiffness_forces = 0;
  int32_t store_retardation_forces = 0;
  int32_t store_total_forces = 0;
  int32_t store_resultant_general_line_forces = 0;
  int32_t store_local_general_line_force_components = 0;
  int32_t store_global_general_line_force_components = 0;
  int32_t store_sum_general_line_forces = 0;
  int32_t store_wind_forces = 0;
  int32_t write_vis_file = 0;
  int32_t store_global_total_position = 0;
  int32_t store_global_low_frequency_position = 0;
  int32_t store_dynamic_line_nodes = 0;              // the dynamic lines' node positions
  int32_t store_dynamic_line_segment_tensions = 0;   // the tension at their segments' ends

  // Keys without a preset: their questions use their own defaults until the key is given.
  int32_t hydrosystemfiltermethod = 0;
  float hydrosystemfilterperiod = 0;     // [T]
  float integration_parameter_1 = 0;
  float integration_parameter_2 = 0;
  float integration_parameter_3 = 0;
  std::string wave_file_name;            // at most 256 characters
  float wave_scale_factor = 0;
  float wave_reference_point_x = 0;      // [L]
  float wave_reference_point_y = 0;      // [L]
  float wave_read_water_depth = 0;       // [L]
  float wave_hp_cut_of_period = 0;       // [T]
  std::string dynamic_mooring_lines;     // the catenary lines run with line dynamics
  std::string dynamic_general_lines;     // the general line systems run with line dynamics
  // The dynamic lines' axial damping ratio and added-mass coefficients: a value for every line
  // and body:element=value items for single lines (forces/dynamic_mooring.h).
  std::string dynamic_line_axial_damping;
  std::string dynamic_line_normal_added_mass;
  std::string dynamic_line_tangential_added_mass;

  // One mark per key, set when the run-parameter file gave it.
  std::array<bool, kRunParKeyCount> given{};
  bool is_given(RunParKey key) const { return given[key]; }
};

// How a key's value is read and where it goes: I one integer, R one real, I-list one integer per
// body ("/" ends the list early), I-all one integer for every body, R-all one real for every
// element of the five heading-change arrays, T a text.
enum class RunParType : int32_t { kInt, kReal, kIntList, kIntAll, kRealAll, kText };

// One key of the run-parameter file: its spelling (lower case), type, preset, the limits of the
// question it answers, and its place in RunParameters (the member of its type; none for R-all).
struct RunParKeyDef {
  RunParKey key;
  std::string_view name;
  RunParType type;
  bool preset;           // false: no initial value
  double initial;
  bool limited;          // the question has fixed limits [lower, upper]
  double lower;
  double upper;
  int32_t RunParameters::*int_value = nullptr;
  float RunParameters::*real_value = nullptr;
  std::vector<int32_t> RunParameters::*int_list = nullptr;
  std::string RunParameters::*text = nullptr;
};

extern const std::array<RunParKeyDef, kRunParKeyCount> kRunParKeys;
// The five per-body heading-change arrays that `max_heading_change` sets.
extern const std::array<std::vector<float> RunParameters::*, 5> kHeadingChangeArrays;

// The values of `slow_drift_source`: the table of the body's slowly varying wave drift.
enum SlowDriftSource : int32_t {
  kSlowDriftFromDriftTable = 1,  // "SECOND ORDER WAVE DRIFT", Newman's approximation (kind 17)
  kSlowDriftFromQtf = 2,         // "QUADRATIC TRANSFER FUNCTION" (kind 18)
  kNoSlowDrift = 3,              // neither of the two
};

// The values of `qtf_frequency_variation`: the options of the "Frequency variation of QTF force"
// menu, the third only for a QTF table over all frequency pairs.
enum QtfFrequencyVariation : int32_t {
  kQtfNewmanDiagonal = 1,  // "Use diagonal with Newman's method": the diagonal as a drift table
  kQtfExpandDiagonal = 2,  // "Expand diagonal (Newman's approx.)"
  kQtfFull = 3,            // "Full QTF"
};

RunParameters& run_parameters();

// Allocates the option vectors for nb bodies and presets every run parameter. A second call
// changes nothing and returns IERR -1; a failed allocation returns -2.
void ALLOCATE_RUNPAR(int32_t nb, int32_t& ierr);

}  // namespace vork
