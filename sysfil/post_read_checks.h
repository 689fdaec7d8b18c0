// The checks that compare what different groups of a system said about one another, run by the
// reading driver after the second scan. Each sets `status` (0 when the system passes, negative
// with its messages otherwise), which the driver adds to IERR.
//
// Besides refusing inconsistent input they replace the names that one group stored for another
// by record numbers, in place, so that the calculations read numbers only.
#pragma once

#include <cstdint>
#include <string>

#include "frame/system_records.h"
#include "platform/fio/text.h"

namespace vork {

namespace sysfil {

// The system arrays as the checks reach them: each array through its start index, with the
// number of elements the data base gave it, so that a check never reads or writes past one.
struct CheckedSystem {
  int32_t* iwa;
  const int32_t* ipdms;

  int32_t slot(SystemArray a) const { return ArraySlots<const int32_t>(ipdms)[a]; }
  int32_t* ints(SystemArray a) const { return iwa + (slot(a) - 1); }
  float* reals(SystemArray a) const { return reinterpret_cast<float*>(iwa) + (slot(a) - 1); }
  double* doubles(SystemArray a) const { return reinterpret_cast<double*>(iwa) + (slot(a) - 1); }
  // Elements of array a (0 when it has no storage).
  int64_t elements(SystemArray a) const;
  KeyData<int32_t> key() const { return KeyData<int32_t>(ints(kKeyArray)); }
  BodyKeyRecord<int32_t> body(int32_t ib) const {
    return BodyKeyRecord<int32_t>(ints(kIkbdy), key()[kNikbdy], ib);
  }
  BodyGroupStatus<int32_t> status(int32_t ib) const {
    return BodyGroupStatus<int32_t>(ints(kIrbdy), key()[kNirbdy], ib);
  }
};

inline constexpr int32_t kBodyNamespace = 1;  // body identifiers, 8 characters
inline constexpr int32_t kCouplingPointNamespace = 20;  // coupling-point identifiers
inline constexpr int32_t kCouplingPointColumns = 32;     // of 32 characters

// Identifier i of namespace k in a text of `width` characters (blanks after a failing access,
// whose status is left in `st`).
std::string ns_text(int32_t k, int32_t i, int32_t width, int32_t& st);
// The body whose identifier (namespace 1) is `name`: 1 .. nbody, or 0.
int32_t find_body(FCStr name, int32_t nbody);
// A message line after one empty line, indented one column.
void blank_then(int32_t lpu, std::string_view text);

}  // namespace sysfil

// Couplings: their ends, bodies and branch points.
void CHCKCP(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// Articulated structures: the members' order, then their initial geometry.
void SORTAS(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
void INI_AR(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// Dynamic positioning: reference bodies and measured hawsers.
void CHCKDP(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// Body ib's diffracted-wave applications: of its small body, of its distributed elements.
void CKDWAA(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
void CKEWAA(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// Hydrodynamic couplings; `groups` (the number of bodies on entry) receives the number of body
// groups they form.
void CKHCPL(int32_t* iwa, const int32_t* ipdms, int32_t& groups, int32_t lpu, int32_t& status);
// Wave-drift damping by Newman's method needs the body's wave-drift force coefficients.
void CHECK_WAVE_DRIFT_DAMPING(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// A drift-force or QTF table of one wave direction (a diffraction run for one heading) holds for
// every relative heading: one warning per such table says so. The number of warnings written.
int32_t warn_one_direction_drift_tables(int32_t* iwa, const int32_t* ipdms, int32_t lpu);

// The lifting surfaces of body ib that name a thruster of the body: the thruster must exist and
// be of kind 6 or 7; it is linked to the surface and gets the slipstream distance ratio. `nlsu`
// records of `lsu_words` words from `klsu` (the body's first), their reals in `rlsu`; the
// body's `nthr` thrusters through its key-record sections C (`sec_c`) and D (`sec_d`) into
// `kthr` and `rthr`. Warnings (unlikely geometry) go to the terminal too unless in batch mode.
void CHECK_LSU_THRUSTER(int32_t ib, int32_t lsu_words, int32_t nlsu, const int32_t* klsu,
                        const float* rlsu, int32_t nthr, const int32_t* sec_c, const int32_t* sec_d,
                        int32_t* kthr, float* rthr, int32_t term_out, int32_t lpu, int32_t& status);

}  // namespace vork
