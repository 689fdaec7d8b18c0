/*
 * Keeps two blocks of runtime state: a copy of system data for the user libraries, and the run
 * parameters with their presets. ALLOCATE_STOR sizes the first in three groups (bodies, libraries,
 * points) and clears its scalar words, so it has to run before STOR_SYSINFO, which writes the
 * run-wide words and body ids. STOR_SYSINFO ends in STOR_BODYDATA, which can be called again to
 * refresh the step words and body arrays from the work space. SET_STOR_BODY and SET_STOR_MODE
 * change a few words in between. Separately, ALLOCATE_RUNPAR sizes the run-parameter arrays once
 * and presets them from the key table.
 */
#include "forces/module/force_module.h"

#include <algorithm>
#include <new>

#include "core/trace.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"

namespace vork {

// Returns a reference into the runtime's state, so the routines below all work on one shared
// instance and pass no arrays between them.
ForceModuleArrays& force_module() { return rt().state<ForceModuleArrays>(); }
RunParameters& run_parameters() { return rt().state<RunParameters>(); }

// The keys of the run-parameter file: the reader, the presets and the dialogues' limit checks
// all read this one table. Limits are those of the question the key answers; a question whose
// limits depend on other answers (a patch length, the filter period) checks its own.
const std::array<RunParKeyDef, kRunParKeyCount> kRunParKeys = {{
    {kRpWaveMethod, "wave_method", RunParType::kInt, true, 2.0, true, 1.0, 5.0, &RunParameters::wave_method, nullptr, nullptr, nullptr},
    {kRpRandomSeedWaves, "random_seed_waves", RunParType::kInt, true, 1.0, true, 0.0, 2147483647.0, &RunParameters::random_seed_waves, nullptr, nullptr, nullptr},
    {kRpNumberWindSeaComponents, "number_wind_sea_components", RunParType::kInt, true, 2000.0, true, 1.0, 10000000.0, &RunParameters::number_wind_sea_components, nullptr, nullptr, nullptr},
    {kRpNumberSwellSeaComponents, "number_swell_sea_components", RunParType::kInt, true, 400.0, true, 1.0, 10000000.0, &RunParameters::number_swell_sea_components, nullptr, nullptr, nullptr},
    {kRpCutFactorWaveComponents, "cut_factor_wave_components", RunParType::kInt, true, 100.0, true, 1.0, 10000000.0, &RunParameters::cut_factor_wave_components, nullptr, nullptr, nullptr},
    {kRpStochasticWaveCompAmpl, "stochastic_wave_comp_ampl", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::stochastic_wave_comp_ampl, nullptr, nullptr, nullptr},
    {kRpNumberPatchPointsLarge, "number_patch_points_large", RunParType::kInt, true, 256.0, true, 32.0, 1024.0, &RunParameters::number_patch_points_large, nullptr, nullptr, nullptr},
    {kRpPatchLengthLarge, "patch_length_large", RunParType::kReal, true, 0.0, true, 10.0, 10000.0, nullptr, &RunParameters::patch_length_large, nullptr, nullptr},
    {kRpNumberPatchPointsSmall, "number_patch_points_small", RunParType::kInt, true, 128.0, true, 0.0, 256.0, &RunParameters::number_patch_points_small, nullptr, nullptr, nullptr},
    {kRpPatchLengthSmall, "patch_length_small", RunParType::kReal, true, 0.0, true, 0.0, 2500.0, nullptr, &RunParameters::patch_length_small, nullptr, nullptr},
    {kRpWindMethod, "wind_method", RunParType::kInt, true, 1.0, true, 1.0, 3.0, &RunParameters::wind_method, nullptr, nullptr, nullptr},
    {kRpWindTimeSeriesMethod, "wind_time_series_method", RunParType::kInt, true, 1.0, true, 1.0, 2.0, &RunParameters::wind_time_series_method, nullptr, nullptr, nullptr},
    {kRpRandomSeedWind, "random_seed_wind", RunParType::kInt, true, 1.0, true, 0.0, 2147483647.0, &RunParameters::random_seed_wind, nullptr, nullptr, nullptr},
    {kRpPowerOf2Fft, "power_of_2_fft", RunParType::kInt, true, 11.0, true, 1.0, 20.0, &RunParameters::power_of_2_fft, nullptr, nullptr, nullptr},
    {kRpTimeStep, "time_step", RunParType::kReal, true, 0.5, true, 0.0, 100.0, nullptr, &RunParameters::time_step, nullptr, nullptr},
    {kRpNumberOfSubdivisions, "number_of_subdivisions", RunParType::kInt, true, 1.0, true, 1.0, 10000.0, &RunParameters::number_of_subdivisions, nullptr, nullptr, nullptr},
    {kRpHydrosystemfiltermethod, "hydrosystemfiltermethod", RunParType::kInt, false, 0.0, true, 1.0, 3.0, &RunParameters::hydrosystemfiltermethod, nullptr, nullptr, nullptr},
    {kRpHydrosystemfilterperiod, "hydrosystemfilterperiod", RunParType::kReal, false, 0.0, true, 0.0, 10000.0, nullptr, &RunParameters::hydrosystemfilterperiod, nullptr, nullptr},
    {kRpMaxHeadingChange, "max_heading_change", RunParType::kRealAll, true, 45.0, true, 0.0, 180.0, nullptr, nullptr, nullptr, nullptr},
    {kRpOptSbWavePartMotion, "opt_sb_wave_part_motion", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_sb_wave_part_motion, nullptr},
    {kRpOptWavePartDhf, "opt_wave_part_dhf", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_wave_part_dhf, nullptr},
    {kRpOptFirstOrderWaveForce, "opt_first_order_wave_force", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_first_order_wave_force, nullptr},
    {kRpOptFirstOrderMotion, "opt_first_order_motion", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_first_order_motion, nullptr},
    {kRpOptWaveDriftForce, "opt_wave_drift_force", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_wave_drift_force, nullptr},
    {kRpOptPregeneratedWaveDriftForce, "opt_pregenerated_wave_drift_force", RunParType::kIntList, true, 2.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_pregenerated_wave_drift_force, nullptr},
    {kRpOptWaveDriftDamping, "opt_wave_drift_damping", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_wave_drift_damping, nullptr},
    {kRpOptQtf, "opt_qtf", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_qtf, nullptr},
    {kRpSlowDriftSource, "slow_drift_source", RunParType::kIntList, true, 1.0, true, 1.0, 3.0, nullptr, nullptr, &RunParameters::slow_drift_source, nullptr},
    {kRpQtfFrequencyVariation, "qtf_frequency_variation", RunParType::kIntList, true, 0.0, true, 1.0, 3.0, nullptr, nullptr, &RunParameters::qtf_frequency_variation, nullptr},
    {kRpOptDiffractedWave, "opt_diffracted_wave", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::opt_diffracted_wave, nullptr},
    {kRpWindVelDim, "wind_vel_dim", RunParType::kIntAll, true, 2.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::wind_vel_dim, nullptr},
    {kRpWindForce, "wind_force", RunParType::kIntAll, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::wind_force, nullptr},
    {kRpWriteVisFile, "write_vis_file", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::write_vis_file, nullptr, nullptr, nullptr},
    {kRpIntegrationMethod, "integration_method", RunParType::kInt, true, 2.0, false, 0.0, 0.0, &RunParameters::integration_method, nullptr, nullptr, nullptr},
    {kRpIntegrationParameter1, "integration_parameter_1", RunParType::kReal, false, 0.0, false, 0.0, 0.0, nullptr, &RunParameters::integration_parameter_1, nullptr, nullptr},
    {kRpIntegrationParameter2, "integration_parameter_2", RunParType::kReal, false, 0.0, false, 0.0, 0.0, nullptr, &RunParameters::integration_parameter_2, nullptr, nullptr},
    {kRpIntegrationParameter3, "integration_parameter_3", RunParType::kReal, false, 0.0, false, 0.0, 0.0, nullptr, &RunParameters::integration_parameter_3, nullptr, nullptr},
    {kRpStartSimulationStep, "start_simulation_step", RunParType::kInt, true, 1.0, false, 0.0, 0.0, &RunParameters::start_simulation_step, nullptr, nullptr, nullptr},
    {kRpNumberSimulationSteps, "number_simulation_steps", RunParType::kInt, true, 2048.0, true, 1.0, 300000.0, &RunParameters::number_simulation_steps, nullptr, nullptr, nullptr},
    {kRpNumberClutchSteps, "number_clutch_steps", RunParType::kInt, true, 100.0, false, 0.0, 0.0, &RunParameters::number_clutch_steps, nullptr, nullptr, nullptr},
    {kRpWaveFileName, "wave_file_name", RunParType::kText, false, 0.0, false, 0.0, 0.0, nullptr, nullptr, nullptr, &RunParameters::wave_file_name},
    {kRpWaveScaleFactor, "wave_scale_factor", RunParType::kReal, false, 0.0, false, 0.0, 0.0, nullptr, &RunParameters::wave_scale_factor, nullptr, nullptr},
    {kRpWaveReferencePointX, "wave_reference_point_x", RunParType::kReal, false, 0.0, false, 0.0, 0.0, nullptr, &RunParameters::wave_reference_point_x, nullptr, nullptr},
    {kRpWaveReferencePointY, "wave_reference_point_y", RunParType::kReal, false, 0.0, false, 0.0, 0.0, nullptr, &RunParameters::wave_reference_point_y, nullptr, nullptr},
    {kRpWaveReadWaterDepth, "wave_read_water_depth", RunParType::kReal, false, 0.0, false, 0.0, 0.0, nullptr, &RunParameters::wave_read_water_depth, nullptr, nullptr},
    {kRpWaveHpCutOfPeriod, "wave_hp_cut_of_period", RunParType::kReal, false, 0.0, false, 0.0, 0.0, nullptr, &RunParameters::wave_hp_cut_of_period, nullptr, nullptr},
    {kRpStoreWaveElevation, "store_wave_elevation", RunParType::kIntList, true, 1.0, false, 0.0, 0.0, nullptr, nullptr, &RunParameters::store_wave_elevation, nullptr},
    {kRpStoreWindForces, "store_wind_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_wind_forces, nullptr, nullptr, nullptr},
    {kRpStoreSumGeneralLineForces, "store_sum_general_line_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_sum_general_line_forces, nullptr, nullptr, nullptr},
    {kRpStoreGlobalGeneralLineForceComponents, "store_global_general_line_force_components", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_global_general_line_force_components, nullptr, nullptr, nullptr},
    {kRpStoreLocalGeneralLineForceComponents, "store_local_general_line_force_components", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_local_general_line_force_components, nullptr, nullptr, nullptr},
    {kRpStoreResultantGeneralLineForces, "store_resultant_general_line_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_resultant_general_line_forces, nullptr, nullptr, nullptr},
    {kRpStoreTotalForces, "store_total_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_total_forces, nullptr, nullptr, nullptr},
    {kRpStoreRetardationForces, "store_retardation_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_retardation_forces, nullptr, nullptr, nullptr},
    {kRpStoreHydrosticStiffnessForces, "store_hydrostic_stiffness_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_hydrostic_stiffness_forces, nullptr, nullptr, nullptr},
    {kRpStoreLinearDamping, "store_linear_damping", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_linear_damping, nullptr, nullptr, nullptr},
    {kRpStoreQuadraticDamping, "store_quadratic_damping", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_quadratic_damping, nullptr, nullptr, nullptr},
    {kRpStoreDistributedHydrodynamicForces, "store_distributed_hydrodynamic_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_distributed_hydrodynamic_forces, nullptr, nullptr, nullptr},
    {kRpStoreWaveDriftDamping, "store_wave_drift_damping", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_wave_drift_damping, nullptr, nullptr, nullptr},
    {kRpStoreLinearCurrentDrag, "store_linear_current_drag", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_linear_current_drag, nullptr, nullptr, nullptr},
    {kRpStoreQudraticCurrentDrag, "store_qudratic_current_drag", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_qudratic_current_drag, nullptr, nullptr, nullptr},
    {kRpStoreSmallBodyHydrodynamicForces, "store_small_body_hydrodynamic_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_small_body_hydrodynamic_forces, nullptr, nullptr, nullptr},
    {kRpStoreResultantPositioningElementForces, "store_resultant_positioning_element_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_resultant_positioning_element_forces, nullptr, nullptr, nullptr},
    {kRpStorePositioningElementForceComponents, "store_positioning_element_force_components", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_positioning_element_force_components, nullptr, nullptr, nullptr},
    {kRpStoreTotalPositioningForces, "store_total_positioning_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_total_positioning_forces, nullptr, nullptr, nullptr},
    {kRpStoreThrusterForces, "store_thruster_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_thruster_forces, nullptr, nullptr, nullptr},
    {kRpStoreSumThrusterForces, "store_sum_thruster_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_sum_thruster_forces, nullptr, nullptr, nullptr},
    {kRpStoreDynamicPositioningEstimators, "store_dynamic_positioning_estimators", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_dynamic_positioning_estimators, nullptr, nullptr, nullptr},
    {kRpStoreSumSpecifiedForces, "store_sum_specified_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_sum_specified_forces, nullptr, nullptr, nullptr},
    {kRpStoreSumExternalForces, "store_sum_external_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_sum_external_forces, nullptr, nullptr, nullptr},
    {kRpStoreSumCouplingForces, "store_sum_coupling_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_sum_coupling_forces, nullptr, nullptr, nullptr},
    {kRpStoreResultantCouplingElementForces, "store_resultant_coupling_element_forces", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_resultant_coupling_element_forces, nullptr, nullptr, nullptr},
    {kRpStoreGlobalCouplingForceComponents, "store_global_coupling_force_components", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_global_coupling_force_components, nullptr, nullptr, nullptr},
    {kRpStoreLocalCouplingForceComponents, "store_local_coupling_force_components", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_local_coupling_force_components, nullptr, nullptr, nullptr},
    {kRpStoreGlobalLowFrequencyPosition, "store_global_low_frequency_position", RunParType::kInt, true, 1.0, true, 0.0, 1.0, &RunParameters::store_global_low_frequency_position, nullptr, nullptr, nullptr},
    {kRpStoreGlobalTotalPosition, "store_global_total_position", RunParType::kInt, true, 1.0, true, 0.0, 1.0, &RunParameters::store_global_total_position, nullptr, nullptr, nullptr},
    {kRpStoreGlobalAcceleration, "store_global_acceleration", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_global_acceleration, nullptr, nullptr, nullptr},
    {kRpStoreLocalVelocity, "store_local_velocity", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_local_velocity, nullptr, nullptr, nullptr},
    {kRpDynamicMooringLines, "dynamic_mooring_lines", RunParType::kText, false, 0.0, false, 0.0, 0.0, nullptr, nullptr, nullptr, &RunParameters::dynamic_mooring_lines},
    {kRpStoreDynamicLineNodes, "store_dynamic_line_nodes", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_dynamic_line_nodes, nullptr, nullptr, nullptr},
    {kRpStoreDynamicLineSegmentTensions, "store_dynamic_line_segment_tensions", RunParType::kInt, true, 0.0, true, 0.0, 1.0, &RunParameters::store_dynamic_line_segment_tensions, nullptr, nullptr, nullptr},
    {kRpDynamicGeneralLines, "dynamic_general_lines", RunParType::kText, false, 0.0, false, 0.0, 0.0, nullptr, nullptr, nullptr, &RunParameters::dynamic_general_lines},
    {kRpDynamicLineAxialDamping, "dynamic_line_axial_damping", RunParType::kText, false, 0.0, false, 0.0, 0.0, nullptr, nullptr, nullptr, &RunParameters::dynamic_line_axial_damping},
    {kRpDynamicLineNormalAddedMass, "dynamic_line_normal_added_mass", RunParType::kText, false, 0.0, false, 0.0, 0.0, nullptr, nullptr, nullptr, &RunParameters::dynamic_line_normal_added_mass},
    {kRpDynamicLineTangentialAddedMass, "dynamic_line_tangential_added_mass", RunParType::kText, false, 0.0, false, 0.0, 0.0, nullptr, nullptr, nullptr, &RunParameters::dynamic_line_tangential_added_mass},
}};

// The targets of the one key of type kRealAll, max_heading_change. Its table row has no member
// pointer, so ALLOCATE_RUNPAR walks this list instead and gives the five arrays the same value.
const std::array<std::vector<float> RunParameters::*, 5> kHeadingChangeArrays = {
    &RunParameters::max_heading_change_wave_force, &RunParameters::max_heading_change_motion,
    &RunParameters::heading_step_drift, &RunParameters::heading_step_drift_damping,
    &RunParameters::max_heading_change_qtf};


namespace {

// Indexes of the grow flags. ALLOCATE_STOR sets a flag for each group and DEALLOCATE_STOR reads
// it, so both must use the same numbering.
enum Group : int32_t { kBodyGroup = 0, kLibraryGroup = 1, kPointGroup = 2 };

// Empties vectors of mixed element types in one call. clear alone keeps the capacity, so
// shrink_to_fit follows to ask for the memory back; the standard makes that a request, not a
// guarantee.
template <class... V>
void release(V&... v) {
  ((v.clear(), v.shrink_to_fit()), ...);
}

// Sizes one array of n elements, zeroed; false when memory is short.
template <class T>
bool sized(std::vector<T>& v, int64_t n) {
  // Exceptions are turned into a return value here, so that callers can chain many arrays with &&
  // and report a single error code.
  try {
    // A negative count is raised to 0 first, since the cast to an unsigned size would turn it into
    // a huge number. assign also overwrites old elements, so an array of unchanged size comes back
    // zeroed too.
    v.assign(static_cast<std::size_t>(std::max<int64_t>(0, n)), T{});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    // Thrown when the count exceeds what a vector can ever hold, which is a different case from
    // memory running out but is reported to the caller in the same way.
    return false;
  }
}

// Sizes the arrays of the body group together. The chain stops at the first array that fails, and
// the arrays sized before it stay allocated while the counts keep their former values.
bool allocate_bodies(ForceModuleArrays& m, int32_t nb, int32_t nk) {
  // Widening the count once makes each product below a 64-bit one, so large body counts do not
  // overflow before they reach sized. The force store has 6 values per kind and body: 10 kinds and
  // 3 bodies need 180.
  const int64_t b = nb;
  if (!(sized(m.body_rec7, kStorRec7Values * b) && sized(m.body_cog, kStorCogValues * b) &&
        sized(m.body_mass, kStorMassValues * b) && sized(m.body_state, kStorStateValues * b) &&
        sized(m.body_rot, kStorRotValues * b) && sized(m.body_v6a, kStorV6Values * b) &&
        sized(m.body_v6b, kStorV6Values * b) && sized(m.body_state2, kStorStateValues * b) &&
        sized(m.force_by_kind, 6 * int64_t{nk} * b) && sized(m.body_id_a, b) &&
        sized(m.body_id_b, b)))
    return false;
  // The counts are set only after all arrays exist, because other routines use nb as the bound for
  // their writes into these arrays.
  m.nb = nb;
  m.nk = nk;
  return true;
}

// Library names are held twice, as packed words and as single characters. The packed form has as
// many rows as whole words fit in the name length; a word size of 0 or less gives no rows instead
// of a division by zero.
bool allocate_libraries(ForceModuleArrays& m, int32_t ng, int32_t chars_per_word) {
  const int32_t rows = chars_per_word > 0 ? std::max(0, kLibNameLength / chars_per_word) : 0;
  if (!(sized(m.lib_handle, ng) && sized(m.lib_flag, ng) &&
        sized(m.lib_name_words, int64_t{rows} * ng) && sized(m.lib_name, int64_t{kLibNameLength} * ng) &&
        sized(m.lib_rec4, 4 * int64_t{ng})))
    return false;
  // sized leaves zero characters, but an unset name has to read as blanks, so the fill must come
  // after the allocation.
  std::fill(m.lib_name.begin(), m.lib_name.end(), ' ');
  // ng is the count passed in, which ALLOCATE_STOR has already raised to at least 1. A nonzero
  // value therefore also tells later calls that the group exists.
  m.ng = ng;
  m.name_words = rows;
  return true;
}

// Both arrays hold three values per point. As in the other groups, the count is recorded only when
// both have been sized.
bool allocate_points(ForceModuleArrays& m, int32_t nm) {
  if (!(sized(m.point_a, 3 * int64_t{nm}) && sized(m.point_b, 3 * int64_t{nm}))) return false;
  m.nm = nm;
  return true;
}

// Copies n values per body of nb bodies from the work-space array that starts at element
// pointer p (elements of type S) into dst (type T).
// An array the data base does not hold (start below 1) is left as it is.
template <class S, class T>
void copy_slices(const int32_t* ws, int32_t p, int32_t n, int32_t nb, T* dst) {
  // Start positions are 1-based, so anything below 1 means there is nothing to copy. The target
  // then keeps what it held, which is zeros after a fresh allocation or the values of an earlier
  // copy.
  if (p < 1) return;
  // The position counts elements of S, not integer words, so the cast has to come before the
  // offset. For doubles, p = 5 skips 4 doubles, which is 8 integer words.
  const S* src = reinterpret_cast<const S*>(ws) + (static_cast<int64_t>(p) - 1);
  const int64_t total = static_cast<int64_t>(n) * nb;
  // Values are converted one at a time, since S and T may differ in size; a raw memory copy would
  // be wrong for such a pair.
  for (int64_t i = 0; i < total; ++i) dst[i] = static_cast<T>(src[i]);
}

}  // namespace

// Releases only the groups whose grow flag is set, so the flags have to be right before the call.
// ALLOCATE_STOR sets them just before it calls here; the flags themselves are not cleared.
void DEALLOCATE_STOR(int32_t /*lpu*/, int32_t& ierr) {
  ForceModuleArrays& m = force_module();
  if (m.grow[kBodyGroup]) {
    release(m.body_rec7, m.body_cog, m.body_mass, m.body_state, m.body_rot, m.body_v6a,
            m.body_v6b, m.body_state2, m.force_by_kind, m.body_id_a, m.body_id_b);
    // The counts go to zero together with the arrays. Until the group is allocated again,
    // STOR_BODYDATA then copies nothing and SET_STOR_BODY treats each body number as unknown.
    m.nb = m.nk = 0;
  }
  if (m.grow[kLibraryGroup]) {
    release(m.lib_handle, m.lib_flag, m.lib_name_words, m.lib_name, m.lib_rec4);
    // With ng back at 0 the next ALLOCATE_STOR sees the group as never allocated and builds it
    // again, even if it is asked for no libraries.
    m.ng = m.name_words = 0;
  }
  if (m.grow[kPointGroup]) {
    release(m.point_a, m.point_b);
    m.nm = 0;
  }
  // Releasing has no failing path, so the caller's error code is always cleared here.
  ierr = 0;
}

// Decides per group whether it has to grow, releases the groups that do, and allocates them anew
// at the larger size. A group that is already large enough keeps its arrays and their contents,
// apart from the library handles and flags that are cleared at the end.
void ALLOCATE_STOR(int32_t nb, int32_t nk, int32_t ng, int32_t nm, int32_t chars_per_word,
                   int32_t lpu, int32_t& ierr) {
  ierr = 0;
  ForceModuleArrays& m = force_module();
  // The store by kind is sized by the slot count as well as the body count, so a larger slot
  // count must grow the group too.
  const bool never_libs = m.ng == 0, never_points = m.nm == 0;
  // Grow-only: a group regrown for one count keeps at least its other capacity.
  const int32_t nb_new = std::max({0, nb, m.nb}), nk_new = std::max({0, nk, m.nk});
  // Either count can trigger the regrowth. With 4 bodies and 10 slots held, a request for 3 and 12
  // regrows to 4 and 12. The new sizes are taken above, before DEALLOCATE_STOR sets the old counts
  // to 0; computed later, they would lose the 4.
  m.grow[kBodyGroup] = nb > m.nb || nk > m.nk;
  // A group that was never allocated is built even when none are asked for, so its arrays have at
  // least one slot. After that ng is at least 1, and a later request for 0 leaves the group alone.
  m.grow[kLibraryGroup] = ng > m.ng || never_libs;
  m.grow[kPointGroup] = nm > m.nm || never_points;
  if (m.grow[kBodyGroup] || m.grow[kLibraryGroup] || m.grow[kPointGroup]) {
    // The flags must be set by now, because they are the only thing that tells this call which
    // groups to release. Contents of a released group are not carried over to the larger one.
    DEALLOCATE_STOR(lpu, ierr);
    if (traced_error_exit(ierr < 0, "ALLOCATE_STOR", 100, lpu, ierr)) return;
  }
  // Each group has its own trace number (210, 220, 230), which shows where memory ran short. A
  // failure returns at once: the groups after it stay unallocated if they were released, and the
  // clearing at the end is skipped.
  if (m.grow[kBodyGroup] &&
      traced_error_exit(!allocate_bodies(m, nb_new, nk_new),
                        "ALLOCATE_STOR", 210, lpu, ierr))
    return;
  // The count is raised to 1 here to match the rule for a group that was never allocated: a
  // request for 0 libraries still gets one slot, and ng becomes 1.
  if (m.grow[kLibraryGroup] &&
      traced_error_exit(!allocate_libraries(m, std::max(1, ng), chars_per_word), "ALLOCATE_STOR",
                        220, lpu, ierr))
    return;
  if (m.grow[kPointGroup] &&
      traced_error_exit(!allocate_points(m, std::max(1, nm)), "ALLOCATE_STOR", 230, lpu, ierr))
    return;
  // Runs on each successful call, also when no group grew, so handles and flags from an earlier
  // run do not carry over. Names, library records and body arrays are not touched here.
  std::fill(m.lib_handle.begin(), m.lib_handle.end(), 0);
  std::fill(m.lib_flag.begin(), m.lib_flag.end(), 0);
  // The scalar words and their companions start from zero as well, so values stored before this
  // call are lost and STOR_SYSINFO has to follow it.
  std::fill(std::begin(m.info), std::end(m.info), 0);
  std::fill(std::begin(m.companion), std::end(m.companion), 0.0f);
}

// Stores what holds for the whole run, then the ids of the bodies, and finishes with a first call
// of STOR_BODYDATA. The arrays must already be sized, as only bodies within the allocated count
// get their ids.
void STOR_SYSINFO(const int32_t* mcm, const int32_t* ws, const int32_t* ipdms, int32_t nikbdy,
                  const int32_t* ikbdy, int32_t module_code, int32_t nbodies, int32_t word7,
                  int32_t word9, float companion2, float companion4, float companion5,
                  float companion3, float companion6) {
  ForceModuleArrays& m = force_module();
  m.info_word(kStorModuleCode) = module_code;
  m.info_word(kStorBodies) = nbodies;
  m.info_word(kStorSteps) = word7;
  m.info_word(kStorSubSteps) = word9;
  // No routine selects a current library slot, so its two record words stay 0.
  m.info_word(kStorLibInstance) = 0;
  m.info_word(kStorLibSharing) = 0;
  // Each value goes to the index one below its number. The parameters do not arrive in numeric
  // order: companion3 comes after companion5, so a positional call has to follow the signature and
  // not the numbers.
  m.companion[1] = companion2;
  m.companion[2] = companion3;
  m.companion[3] = companion4;
  m.companion[4] = companion5;
  m.companion[5] = companion6;
  // Takes the smaller of the system's count and the allocated count, so the loop cannot write past
  // the id arrays. With 5 bodies and room for 3, bodies 4 and 5 get no id.
  const int32_t n = std::min(nbodies, m.nb);
  for (int32_t ib = 1; ib <= n; ++ib) {
    // Body numbers are 1-based in the key records and 0-based in the id arrays, hence ib here and
    // ib - 1 below.
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
    // The two ids are copied out of the key record so that SET_STOR_BODY can look them up by body
    // number alone, without needing the key array.
    m.body_id_a[ib - 1] = body[kBodyType];
    m.body_id_b[ib - 1] = body[kGravityFlag];
  }
  // Resets the step words to 0 and takes the first copy of the body arrays, so the store is filled
  // before the first step is made.
  STOR_BODYDATA(mcm, ws, ipdms, 0.0f, 0, 0, 0, 0);
}

// Refreshes the part of the store that changes during a run. The scalar words are written first
// and the body arrays after them, so the words are up to date even when there are no bodies to
// copy.
void STOR_BODYDATA(const int32_t* mcm, const int32_t* ws, const int32_t* ipdms, float companion1,
                   int32_t word6, int32_t word8, int32_t word11, int32_t word12) {
  ForceModuleArrays& m = force_module();
  m.companion[0] = companion1;
  m.info_word(kStorStep) = word6;
  m.info_word(kStorSubStep) = word8;
  // Only the lowest bit is kept: a word of 3 is stored as 1, and a word of 2 as 0.
  m.info_word(kStorStoreFlag) = word11 & 1;
  m.info_word(kStorIteration) = word12;
  // Only the bodies the arrays were sized for are copied: a caller that grew the system
  // without growing the arrays gets the first bodies, never a write past them.
  const int32_t nb = std::min(DMS_GET(mcm, kKeyArray, kNbdy), m.nb);
  // Reached with 0 when the body group has not been allocated; the data pointers below would then
  // point to no elements.
  if (nb <= 0) return;
  // Gives the start position of each array in the work space. copy_slices skips an array without a
  // valid start, so one absent array does not stop the others from being copied.
  const ArraySlots<const int32_t> slot(ipdms);
  // The source type given to each call has to match how the work space holds that array: integers
  // here, singles for the next two, doubles for the motion arrays. It sets both the offset and the
  // step through the data.
  copy_slices<int32_t>(ws, slot.slot(kStorRec7Array), kStorRec7Values, nb, m.body_rec7.data());
  copy_slices<float>(ws, slot.slot(kStorCogArray), kStorCogValues, nb, m.body_cog.data());
  copy_slices<float>(ws, slot.slot(kStorMassArray), kStorMassValues, nb, m.body_mass.data());
  // The motion arrays are the equation system's doubles (dynamics/body_state.h): read as
  // singles they would hand the user libraries the halves of doubles.
  copy_slices<double>(ws, slot.slot(kStorStateArray), kStorStateValues, nb, m.body_state.data());
  copy_slices<double>(ws, slot.slot(kStorRotArray), kStorRotValues, nb, m.body_rot.data());
  copy_slices<double>(ws, slot.slot(kStorV6aArray), kStorV6Values, nb, m.body_v6a.data());
  copy_slices<double>(ws, slot.slot(kStorV6bArray), kStorV6Values, nb, m.body_v6b.data());
  copy_slices<double>(ws, slot.slot(kStorState2Array), kStorStateValues, nb,
                      m.body_state2.data());
}

// Selects the body the store describes and looks up its two ids, which STOR_SYSINFO must have
// filled before.
void SET_STOR_BODY(int32_t ib) {
  ForceModuleArrays& m = force_module();
  // The number is stored as given, even when it is outside the allocated range; only the ids
  // depend on the check.
  m.info_word(kStorBody) = ib;
  const bool known = ib >= 1 && ib <= m.nb;
  // An unknown body gets id 0, so the ids of the body selected before do not linger. With 3 bodies
  // allocated, numbers 0 and 4 both give 0.
  m.info_word(kStorBodyIdA) = known ? m.body_id_a[ib - 1] : 0;
  m.info_word(kStorBodyIdB) = known ? m.body_id_b[ib - 1] : 0;
}

// Changes the stage word alone; the selected body and the step words stay as they are.
void SET_STOR_MODE(int32_t stage) { force_module().info_word(kStorCallStage) = stage; }

// Sizes the per-body option arrays and gives the parameters their presets. ierr is 0 on success,
// -1 when the parameters are already allocated and -2 when memory is short.
void ALLOCATE_RUNPAR(int32_t nb, int32_t& ierr) {
  RunParameters& p = run_parameters();
  // A second call changes nothing, so values read since the first one are not overwritten by
  // presets.
  if (p.allocated) {
    ierr = -1;
    return;
  }
  const int64_t n = std::max(0, nb);
  // Sizes an array and fills it with one value. It returns a bool like sized does, so both fit in
  // the same && chain, and the first failure skips the rest.
  auto preset = [&](auto& v, auto value, int64_t len) {
    if (!sized(v, len)) return false;
    std::fill(v.begin(), v.end(), value);
    return true;
  };
  // The key arrays are sized here and preset from the key table below; the others get their
  // own presets.
  const bool ok =
      sized(p.opt_sb_wave_part_motion, n) && sized(p.opt_wave_part_dhf, n) &&
      sized(p.opt_first_order_wave_force, n) && sized(p.opt_first_order_motion, n) &&
      sized(p.opt_wave_drift_force, n) && sized(p.opt_pregenerated_wave_drift_force, n) &&
      sized(p.opt_wave_drift_damping, n) &&
      sized(p.opt_qtf, n) && sized(p.slow_drift_source, n) &&
      sized(p.qtf_frequency_variation, n) && sized(p.opt_diffracted_wave, n) &&
      sized(p.store_wave_elevation, n + 1) && preset(p.qtf_option_a, 2, n) &&
      preset(p.spare_option_11, 1, n) && preset(p.qtf_option_b, 3, n) &&
      preset(p.heading_method_wave_force, 2, n) && sized(p.max_heading_change_wave_force, n) &&
      preset(p.heading_method_motion, 2, n) && sized(p.max_heading_change_motion, n) &&
      preset(p.heading_method_drift, 1, n) && sized(p.heading_step_drift, n) &&
      sized(p.spare_drift_parameter, n) && preset(p.heading_method_drift_damping, 1, n) &&
      sized(p.heading_step_drift_damping, n) && preset(p.heading_method_qtf, 1, n) &&
      sized(p.max_heading_change_qtf, n) && sized(p.wind_vel_dim, n) && sized(p.wind_force, n) &&
      preset(p.spare_option_26, 2, n) && preset(p.spare_option_27, 1, n) &&
      preset(p.spare_option_28, 1, n) && preset(p.spare_option_29, 2, n);
  // Arrays sized so far remain, but allocated is still false. A later call is therefore let
  // through and sizes each of them afresh.
  if (!ok) {
    ierr = -2;
    return;
  }
  // This scalar has no row in the key table, so the loop below would not set it.
  p.further_scalar = 0;
  for (const RunParKeyDef& k : kRunParKeys) {
    // Keys without a preset keep the value they already had; their 0.0 in the table is a filler
    // and not a default. hydrosystemfilterperiod and wave_file_name are such keys.
    if (!k.preset) continue;
    // The type decides which of the row's member pointers may be used, as the others are null. A
    // row whose type and pointer disagree would dereference a null member pointer here.
    switch (k.type) {
      // The table holds presets of all number types as doubles, so they are cast back to the
      // member's type: 2048.0 becomes 2048 for number_simulation_steps.
      case RunParType::kInt: p.*k.int_value = static_cast<int32_t>(k.initial); break;
      case RunParType::kReal: p.*k.real_value = static_cast<float>(k.initial); break;
      case RunParType::kIntList:
      // The two integer list types are preset alike, with one value repeated over the whole array.
      case RunParType::kIntAll: {
        std::vector<int32_t>& v = p.*k.int_list;
        // The fill goes by the array's own length, so the arrays must be sized before this loop.
        // With 3 bodies opt_qtf gets three ones and store_wave_elevation, sized one longer, gets
        // four.
        std::fill(v.begin(), v.end(), static_cast<int32_t>(k.initial));
        break;
      }
      case RunParType::kRealAll:
        // With 3 bodies the preset of 45.0 is written 15 times, three values in each of the five
        // arrays.
        for (auto array : kHeadingChangeArrays)
          std::fill((p.*array).begin(), (p.*array).end(), static_cast<float>(k.initial));
        break;
      // Text members have no numeric preset to take, so this case leaves the string alone; it also
      // keeps the switch complete over the types.
      case RunParType::kText: break;
    }
  }
  // Cleared after the presets are in place, so a preset value does not count as a given one.
  p.given.fill(false);
  // Set last, once arrays and presets are complete, because this flag is what makes later calls
  // return -1.
  p.allocated = true;
  ierr = 0;
}

}  // namespace vork
