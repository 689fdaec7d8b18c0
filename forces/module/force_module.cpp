#include "forces/module/force_module.h"

#include <algorithm>
#include <new>

#include "frame/core/trace.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"

namespace vork {

ForceModuleArrays& force_module() { return rt().state<ForceModuleArrays>(); }
RunParameters& run_parameters() { return rt().state<RunParameters>(); }

namespace {

enum Group : int32_t { kBodyGroup = 0, kLibraryGroup = 1, kPointGroup = 2 };

template <class... V>
void release(V&... v) {
  ((v.clear(), v.shrink_to_fit()), ...);
}

// Sizes one array of n elements, zeroed; false when memory is short.
template <class T>
bool sized(std::vector<T>& v, int64_t n) {
  try {
    v.assign(static_cast<std::size_t>(std::max<int64_t>(0, n)), T{});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool allocate_bodies(ForceModuleArrays& m, int32_t nb, int32_t nk) {
  const int64_t b = nb;
  if (!(sized(m.body_rec7, kStorRec7Values * b) && sized(m.body_cog, kStorCogValues * b) &&
        sized(m.body_mass, kStorMassValues * b) && sized(m.body_state, kStorStateValues * b) &&
        sized(m.body_rot, kStorRotValues * b) && sized(m.body_v6a, kStorV6Values * b) &&
        sized(m.body_v6b, kStorV6Values * b) && sized(m.body_state2, kStorStateValues * b) &&
        sized(m.force_by_kind, 6 * int64_t{nk} * b) && sized(m.body_id_a, b) &&
        sized(m.body_id_b, b)))
    return false;
  m.nb = nb;
  m.nk = nk;
  return true;
}

bool allocate_libraries(ForceModuleArrays& m, int32_t ng, int32_t chars_per_word) {
  const int32_t rows = chars_per_word > 0 ? std::max(0, kLibNameLength / chars_per_word) : 0;
  if (!(sized(m.lib_handle, ng) && sized(m.lib_flag, ng) &&
        sized(m.lib_name_words, int64_t{rows} * ng) && sized(m.lib_name, int64_t{kLibNameLength} * ng) &&
        sized(m.lib_rec4, 4 * int64_t{ng})))
    return false;
  std::fill(m.lib_name.begin(), m.lib_name.end(), ' ');
  m.ng = ng;
  m.name_words = rows;
  return true;
}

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
  if (p < 1) return;
  const S* src = reinterpret_cast<const S*>(ws) + (static_cast<int64_t>(p) - 1);
  const int64_t total = static_cast<int64_t>(n) * nb;
  for (int64_t i = 0; i < total; ++i) dst[i] = static_cast<T>(src[i]);
}

}  // namespace

void DEALLOCATE_STOR(int32_t /*lpu*/, int32_t& ierr) {
  ForceModuleArrays& m = force_module();
  if (m.grow[kBodyGroup]) {
    release(m.body_rec7, m.body_cog, m.body_mass, m.body_state, m.body_rot, m.body_v6a,
            m.body_v6b, m.body_state2, m.force_by_kind, m.body_id_a, m.body_id_b);
    m.nb = m.nk = 0;
  }
  if (m.grow[kLibraryGroup]) {
    release(m.lib_handle, m.lib_flag, m.lib_name_words, m.lib_name, m.lib_rec4);
    m.ng = m.name_words = 0;
  }
  if (m.grow[kPointGroup]) {
    release(m.point_a, m.point_b);
    m.nm = 0;
  }
  ierr = 0;
}

void ALLOCATE_STOR(int32_t nb, int32_t nk, int32_t ng, int32_t nm, int32_t chars_per_word,
                   int32_t lpu, int32_t& ierr) {
  ierr = 0;
  ForceModuleArrays& m = force_module();
  // The store by kind is sized by the slot count as well as the body count, so a larger slot
  // count must grow the group too.
  const bool never_libs = m.ng == 0, never_points = m.nm == 0;
  // Grow-only: a group regrown for one count keeps at least its other capacity.
  const int32_t nb_new = std::max({0, nb, m.nb}), nk_new = std::max({0, nk, m.nk});
  m.grow[kBodyGroup] = nb > m.nb || nk > m.nk;
  m.grow[kLibraryGroup] = ng > m.ng || never_libs;
  m.grow[kPointGroup] = nm > m.nm || never_points;
  if (m.grow[kBodyGroup] || m.grow[kLibraryGroup] || m.grow[kPointGroup]) {
    DEALLOCATE_STOR(lpu, ierr);
    if (traced_error_exit(ierr < 0, "ALLOCATE_STOR", 100, lpu, ierr)) return;
  }
  if (m.grow[kBodyGroup] &&
      traced_error_exit(!allocate_bodies(m, nb_new, nk_new),
                        "ALLOCATE_STOR", 210, lpu, ierr))
    return;
  if (m.grow[kLibraryGroup] &&
      traced_error_exit(!allocate_libraries(m, std::max(1, ng), chars_per_word), "ALLOCATE_STOR",
                        220, lpu, ierr))
    return;
  if (m.grow[kPointGroup] &&
      traced_error_exit(!allocate_points(m, std::max(1, nm)), "ALLOCATE_STOR", 230, lpu, ierr))
    return;
  std::fill(m.lib_handle.begin(), m.lib_handle.end(), 0);
  std::fill(m.lib_flag.begin(), m.lib_flag.end(), 0);
  std::fill(std::begin(m.info), std::end(m.info), 0);
  std::fill(std::begin(m.companion), std::end(m.companion), 0.0f);
}

void STOR_SYSINFO(const int32_t* mcm, const int32_t* ws, const int32_t* ipdms, int32_t nikbdy,
                  const int32_t* ikbdy, int32_t module_code, int32_t nbodies, int32_t word7,
                  int32_t word9, float companion2, float companion4, float companion5,
                  float companion3, float companion6) {
  ForceModuleArrays& m = force_module();
  m.info_word(kStorModuleCode) = module_code;
  m.info_word(kStorBodies) = nbodies;
  m.info_word(kStorWord7) = word7;
  m.info_word(kStorWord9) = word9;
  // No routine selects a current library slot, so its two record words stay 0.
  m.info_word(kStorLibWord3) = 0;
  m.info_word(kStorLibWord4) = 0;
  m.companion[1] = companion2;
  m.companion[2] = companion3;
  m.companion[3] = companion4;
  m.companion[4] = companion5;
  m.companion[5] = companion6;
  const int32_t n = std::min(nbodies, m.nb);
  for (int32_t ib = 1; ib <= n; ++ib) {
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
    m.body_id_a[ib - 1] = body[kBodyType];
    m.body_id_b[ib - 1] = body[kGravityFlag];
  }
  STOR_BODYDATA(mcm, ws, ipdms, 0.0f, 0, 0, 0, 0);
}

void STOR_BODYDATA(const int32_t* mcm, const int32_t* ws, const int32_t* ipdms, float companion1,
                   int32_t word6, int32_t word8, int32_t word11, int32_t word12) {
  ForceModuleArrays& m = force_module();
  m.companion[0] = companion1;
  m.info_word(kStorWord6) = word6;
  m.info_word(kStorWord8) = word8;
  m.info_word(kStorWord11) = word11 & 1;
  m.info_word(kStorWord12) = word12;
  // Only the bodies the arrays were sized for are copied: a caller that grew the system
  // without growing the arrays gets the first bodies, never a write past them.
  const int32_t nb = std::min(DMS_GET(mcm, kKeyArray, kNbdy), m.nb);
  if (nb <= 0) return;
  const ArraySlots<const int32_t> slot(ipdms);
  copy_slices<int32_t>(ws, slot.slot(kStorRec7Array), kStorRec7Values, nb, m.body_rec7.data());
  copy_slices<float>(ws, slot.slot(kStorCogArray), kStorCogValues, nb, m.body_cog.data());
  copy_slices<float>(ws, slot.slot(kStorMassArray), kStorMassValues, nb, m.body_mass.data());
  copy_slices<float>(ws, slot.slot(kStorStateArray), kStorStateValues, nb, m.body_state.data());
  copy_slices<float>(ws, slot.slot(kStorRotArray), kStorRotValues, nb, m.body_rot.data());
  copy_slices<float>(ws, slot.slot(kStorV6aArray), kStorV6Values, nb, m.body_v6a.data());
  copy_slices<float>(ws, slot.slot(kStorV6bArray), kStorV6Values, nb, m.body_v6b.data());
  copy_slices<float>(ws, slot.slot(kStorState2Array), kStorStateValues, nb,
                     m.body_state2.data());
}

void SET_STOR_BODY(int32_t ib) {
  ForceModuleArrays& m = force_module();
  m.info_word(kStorBody) = ib;
  const bool known = ib >= 1 && ib <= m.nb;
  m.info_word(kStorBodyIdA) = known ? m.body_id_a[ib - 1] : 0;
  m.info_word(kStorBodyIdB) = known ? m.body_id_b[ib - 1] : 0;
}

void SET_STOR_MODE(int32_t stage) { force_module().info_word(kStorCallStage) = stage; }

void ALLOCATE_RUNPAR(int32_t nb, int32_t& ierr) {
  RunParameters& p = run_parameters();
  if (p.allocated) {
    ierr = -1;
    return;
  }
  const int64_t n = std::max(0, nb);
  auto preset = [&](auto& v, auto value, int64_t len) {
    if (!sized(v, len)) return false;
    std::fill(v.begin(), v.end(), value);
    return true;
  };
  const bool ok =
      preset(p.opt_sb_wave_part_motion, 1, n) && preset(p.opt_wave_part_dhf, 1, n) &&
      preset(p.opt_first_order_wave_force, 1, n) && preset(p.opt_first_order_motion, 1, n) &&
      preset(p.opt_wave_drift_force, 1, n) && preset(p.opt_wave_drift_damping, 1, n) &&
      preset(p.opt_qtf, 1, n) && preset(p.opt_diffracted_wave, 1, n) &&
      preset(p.store_wave_elevation, 1, n + 1) && preset(p.qtf_option_a, 2, n) &&
      preset(p.option_11, 1, n) && preset(p.qtf_option_b, 3, n) &&
      preset(p.heading_method_wave_force, 2, n) &&
      preset(p.max_heading_change_wave_force, 45.0f, n) &&
      preset(p.heading_method_motion, 2, n) && preset(p.max_heading_change_motion, 45.0f, n) &&
      preset(p.heading_method_drift, 1, n) && preset(p.heading_step_drift, 45.0f, n) &&
      sized(p.drift_parameter_19, n) && preset(p.heading_method_drift_damping, 1, n) &&
      preset(p.heading_step_drift_damping, 45.0f, n) && preset(p.heading_method_qtf, 1, n) &&
      preset(p.max_heading_change_qtf, 45.0f, n) && preset(p.wind_vel_dim, 2, n) &&
      preset(p.wind_force, 1, n) && preset(p.option_26, 2, n) && preset(p.option_27, 1, n) &&
      preset(p.option_28, 1, n) && preset(p.option_29, 2, n);
  if (!ok) {
    ierr = -2;
    return;
  }
  p.number_clutch_steps = 100;
  p.number_simulation_steps = 2048;
  p.start_simulation_step = 1;
  p.integration_method = 2;
  p.number_of_subdivisions = 1;
  p.time_step = 0.5f;
  p.power_of_2_fft = 11;
  p.random_seed_wind = 1;
  p.wind_time_series_method = 1;
  p.wind_method = 1;
  p.patch_length_small = 0.0f;
  p.number_patch_points_small = 128;
  p.patch_length_large = 0.0f;
  p.number_patch_points_large = 256;
  p.stochastic_wave_comp_ampl = 0;
  p.cut_factor_wave_components = 100;
  p.number_swell_sea_components = 400;
  p.number_wind_sea_components = 2000;
  p.random_seed_waves = 1;
  p.wave_method = 2;
  p.further_scalar = 0;
  // Every storage switch starts off except the two position series.
  p.store_local_velocity = p.store_global_acceleration = 0;
  p.store_local_coupling_force_components = p.store_global_coupling_force_components = 0;
  p.store_sum_coupling_forces = p.store_resultant_coupling_element_forces = 0;
  p.store_sum_external_forces = p.store_sum_specified_forces = 0;
  p.store_dynamic_positioning_estimators = p.store_sum_thruster_forces = 0;
  p.store_thruster_forces = p.store_total_positioning_forces = 0;
  p.store_positioning_element_force_components = 0;
  p.store_resultant_positioning_element_forces = 0;
  p.store_small_body_hydrodynamic_forces = p.store_qudratic_current_drag = 0;
  p.store_linear_current_drag = p.store_wave_drift_damping = 0;
  p.store_distributed_hydrodynamic_forces = p.store_quadratic_damping = 0;
  p.store_linear_damping = p.store_hydrostic_stiffness_forces = 0;
  p.store_retardation_forces = p.store_total_forces = 0;
  p.store_resultant_general_line_forces = p.store_local_general_line_force_components = 0;
  p.store_global_general_line_force_components = p.store_sum_general_line_forces = 0;
  p.store_wind_forces = p.write_vis_file = 0;
  p.store_global_total_position = 1;
  p.store_global_low_frequency_position = 1;
  p.allocated = true;
  ierr = 0;
}

}  // namespace vork
