// What the time-domain federate reads of the model in the work space: the system's HLA texts
// and counts, the records of bodies, coupling points and exported forces with their names, the
// body states; and the start values of the exported forces. Forces go out in N: multiplied by
// the federation force factor f.
#pragma once

#include <cstdint>
#include <string>

#include "cosim/kav_object_model.h"
#include "dynamics/equation_system.h"
#include "dynamics/mass_model.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"

namespace vork {

// An item's integer and real records.
struct ItemRecords {
  const int32_t* ints;
  const float* reals;
};

class FederateModel {
 public:
  FederateModel(int32_t* iw, const int32_t* ipdms) : a_{iw, ipdms} {}
  KeyData<const int32_t> key() const { return KeyData<const int32_t>(a_.ints(kKeyArray)); }
  int32_t bodies() const { return key()[kNbdy]; }
  int32_t couplings() const { return key()[kNcpl]; }
  int32_t coupling_points() const { return key()[kCouplingPointCount]; }
  std::string mass_unit() const;   // 8 characters
  float time_step() const;         // [T]
  std::string system_text(SystemTextWord w) const;          // 120 characters
  std::string body_text(int32_t ib, BodyTextWord w) const;  // 120 characters
  std::string body_id(int32_t ib) const;                    // 8 characters
  std::string name(int32_t index, int32_t ns) const;        // 120 characters
  BodyKeyRecord<const int32_t> body(int32_t ib) const {
    return BodyKeyRecord<const int32_t>(a_.ints(kIkbdy), key()[kNikbdy], ib);
  }
  // A body moved by another federate.
  bool driven_body(int32_t ib) const;
  CouplingPointRecord<const int32_t> point(int32_t p) const {
    return CouplingPointRecord<const int32_t>(a_.ints(kCouplingPointArray) +
                                              static_cast<int64_t>(p - 1) * key()[kNikcpt]);
  }
  float* point_reals(int32_t p) const;  // from the point's first real word
  float* point_block(int32_t p) const;  // the tensioner or compensator block
  ItemRecords spec_force(int32_t ib, int32_t j) const;
  ItemRecords thruster(int32_t ib, int32_t k) const;
  ItemRecords ext_force(int32_t ib, int32_t j) const;
  std::string spec_force_name(int32_t ib, int32_t j) const;
  std::string thruster_name(int32_t ib, int32_t k) const;
  CouplingRecord<const int32_t> coupling(int32_t k) const {
    return CouplingRecord<const int32_t>(a_.ints(kKcpl) +
                                         static_cast<int64_t>(k - 1) * key()[kNikcpl]);
  }
  // Body ib's arrays of the motion: state (12), rotation body to global (9, by columns),
  // body-axis velocities (6), body-axis accelerations (6), global accelerations (6).
  // Inline: every step reaches them.
  double* state(int32_t ib) const { return body_state_block(a_.doubles(kStateArray), ib); }
  double* rotation(int32_t ib) const {
    return body_block(a_.doubles(kGammaArray), kMatrixWords, ib);
  }
  double* local_velocity(int32_t ib) const {
    return body_block(a_.doubles(kVellocArray), kVelocityWords, ib);
  }
  double* local_acceleration(int32_t ib) const { return body_dofs(a_.doubles(kAcclocArray), ib); }
  double* global_acceleration(int32_t ib) const { return body_dofs(a_.doubles(kAccglbArray), ib); }
  // Puts a driven body at the six position values x.
  void set_start_position(int32_t ib, const double* x) const;
  KavTableSizes table_sizes() const;
  // The first model item that asks for an object this federate does not carry, as words for
  // the refusal; empty when there is none.
  std::string unsupported_item() const;
  const WorkspaceArrays& arrays() const { return a_; }

 private:
  WorkspaceArrays a_;
};

// The start values of an exported force object: dInfo (force and moment magnitudes [N], [N L]),
// attackPoint (body axes, as given [L]) and force (global force and moment about the body
// origin [N], [N L]) at time t.
struct ForceStartValues {
  double dinfo[2] = {0, 0};
  double point[3] = {0, 0, 0};
  double force[6] = {0, 0, 0, 0, 0, 0};
};
ForceStartValues specified_force_start(const FederateModel& m, int32_t ib, int32_t j, float f,
                                       float t = 0.0f);
ForceStartValues thruster_start(const FederateModel& m, int32_t ib, int32_t k, float f,
                                float t = 0.0f);
ForceStartValues external_force_start(const FederateModel& m, int32_t ib, int32_t j, float f);

}  // namespace vork
