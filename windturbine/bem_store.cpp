// The life cycle of the rotor model's module store.
#include "windturbine/bem_store.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

// Holds the single store that the rotor model works on and sizes, fills and empties its vectors.
// INIT_VORK2BEM_VARIABLES sets the counts, the start flags and the geometry and load vectors;
// BEMBEMVariables_INIT sizes the foil tables and the solver's working and state vectors;
// init_vork_foil_profile sizes the profile data. The solver indexes these vectors by the stored
// counts, so both of the first two must have run with matching sizes before a pass. An allocation
// that fails is reported with a label and sets ierr to -1, while success leaves ierr untouched.
BemVariables& bem_variables() { return rt().state<BemVariables>(); }

namespace {

// The allocation report: two empty lines, then each line after 7 blanks.
void allocation_failed(int32_t lpu, int32_t label, const char* routine) {
  fio::blank(lpu, 2);
  fio::put(lpu, "       *** Error in dynamic allocation ***");
  fio::Rec st;
  st.A("       status = ").I(1, 6);
  fio::put(lpu, st);
  fio::Rec near;
  near.A("       near label ").I(label, 6);
  fio::put(lpu, near);
  fio::put(lpu, std::string("       Error return from routine ") + routine);
}

// Sets the size and overwrites all old contents, so repeating an initialisation also wipes saved
// state. A negative count gives an empty vector.
template <class T>
void make(std::vector<T>& v, int64_t n, T value = T()) {
  v.assign(static_cast<std::size_t>(std::max<int64_t>(n, 0)), value);
}

template <class T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

void INIT_VORK2BEM_VARIABLES(int32_t blades, int32_t elements_per_blade, int32_t lpu,
                             int32_t& ierr) {
  BemVariables& b = bem_variables();
  b.NumBlades = blades;
  b.NumElemPerBlade = elements_per_blade;
  b.NumElements = blades * elements_per_blade;
  // Makes the next solver pass seed its stall and inflow filters from its own first values instead
  // of the zeros in the vectors.
  b.InflowStartFlag = b.StallStartFlag = true;
  // The 64-bit counts keep products such as 9 * ne from overflowing 32 bits.
  const int64_t ne = std::max(b.NumElements, 0);
  const int64_t ns = std::max(elements_per_blade, 0);
  // Counts along with the allocations, so a report names the vector that failed: 100 is
  // element_wind and 102 element_position. A new vector in the middle shifts the later labels.
  int32_t label = 100;
  try {
    make(b.element_wind, 3 * ne);
    ++label;
    make(b.element_velocity, 3 * ne);
    ++label;
    make(b.element_position, 3 * ne);
    ++label;
    make(b.RotorLoad, 6);
    ++label;
    make(b.element_loads, 6 * ne);
    ++label;
    make(b.orientation, 9 * ne);
    ++label;
    make(b.orientation_t, 9 * ne);
    ++label;
    make(b.AirfoilName, kAirfoilNameChars * ne, ' ');
    ++label;
    make(b.ElementLength, ne);
    ++label;
    make(b.ElementRadius, ne);
    ++label;
    make(b.ElementChord, ne);
    ++label;
    make(b.inflow_backup, 6 * ns);
    ++label;
    make(b.stall_backup, ne);
    ++label;
    make(b.AnnulusArea, ns);
    ++label;
    make(b.ElementTwist, ne);
    ++label;
    make(b.ElementPitch, ne);
  } catch (const std::bad_alloc&) {
    allocation_failed(lpu, label, "INIT_VORK2BEM_VARIABLES");
    ierr = -1;
    return;
  }
  // Set only when all the vectors above exist; after a failure the earlier ones keep their new
  // sizes.
  b.counted = true;
}

// The element and station numbers come from the caller and are not compared with those in the
// store; smaller ones would let the solver index past the ends.
void BEMBEMVariables_INIT(int32_t elements, int32_t stations, int32_t max_re, int32_t max_aoa,
                          int32_t lpu, int32_t& ierr) {
  BemVariables& b = bem_variables();
  const int64_t ne = std::max(elements, 0), ns = std::max(stations, 0);
  const int64_t nre = std::max(max_re, 0), naoa = std::max(max_aoa, 0);
  FoilLibrary& f = b.foil;
  f.max_re = static_cast<int32_t>(nre);
  f.max_aoa = static_cast<int32_t>(naoa);
  int32_t label = 200;
  try {
    make(f.NumReTables, ne);
    ++label;
    make(f.NumAoaPoints, nre * ne);
    ++label;
    make(f.TableRe, nre * ne);
    ++label;
    // The four tables have one shape, with max_aoa places for every Re table of every element: 60
    // elements, 5 Re tables and 100 points give 30000 values each.
    for (std::vector<double>* t : {&f.TableAoa, &f.TableCl, &f.TableCd, &f.TableCm}) {
      make(*t, naoa * nre * ne);
      ++label;
    }
    make(b.induced, 3 * ne);
    ++label;
    for (std::vector<double>* v : {&b.re_last, &b.zero_lift}) {
      make(*v, ne);
      ++label;
    }
    for (std::vector<double>* v : {&b.sep_limits, &b.lift_slopes}) {
      make(*v, 2 * ne);
      ++label;
    }
    make(b.inflow_state, 6 * ns);
    ++label;
    make(b.stall_state, ne);
    ++label;
    for (std::vector<double>* v : {&b.station_loss, &b.station_thrust, &b.station_torque,
                                   &b.station_va, &b.station_vt, &b.station_mean_aoa,
                                   &b.station_mean_sep}) {
      make(*v, ns);
      ++label;
    }
    for (std::vector<double>* v : {&b.azimuth, &b.lift, &b.drag, &b.moment, &b.aoa}) {
      make(*v, ne);
      ++label;
    }
    make(b.station_inflow, 3 * ns);
    ++label;
    for (std::vector<double>* v :
         {&b.inflow, &b.rotation_velocity, &b.relative_velocity, &b.quasi_static,
          &b.element_frame_induced, &b.element_frame_inflow, &b.element_frame_rotation}) {
      make(*v, 3 * ne);
      ++label;
    }
    // NaN matches no real position, so element_azimuth computes on its first call. Zeros would
    // match an element at x = y = 0 and leave its cosine at 0 instead of 1.
    make(b.azimuth_trig, 5 * ne, std::numeric_limits<double>::quiet_NaN());
    ++label;
    make(b.relative_speed, ne);
  } catch (const std::bad_alloc&) {
    allocation_failed(lpu, label, "BEMBEMVariables_INIT");
    ierr = -1;
    return;
  }
  b.complete = true;
}

void DEALLOC_BEM_VARIABLES(int32_t /*lpu*/, int32_t& /*ierr*/) {
  // Releasing a vector cannot fail, so the release report has no occasion here. The whole
  // store, the last load step's values included, starts empty again.
  bem_variables() = BemVariables();
}

// Both vectors hold two integers or values per entry, and negative counts give empty ones. The
// labels 1001 and 1002 tell which of the two failed.
void init_vork_foil_profile(int32_t elements, int32_t points, int32_t lpu, int32_t& ierr) {
  BemVariables& b = bem_variables();
  int32_t label = 1001;
  try {
    make(b.profile.index, 2 * int64_t{std::max(elements, 0)});
    label = 1002;
    make(b.profile.points, 2 * int64_t{std::max(points, 0)});
  } catch (const std::bad_alloc&) {
    allocation_failed(lpu, label, "init_vork_foil_profile");
    ierr = -1;
  }
}

}  // namespace vork
