// The per-step exchange with the external DP controller: the state of every body whose DP
// system leaves its controller to the external program (controller kind 4) goes out as four
// kinds of sentence, and the thrust and direction the controller commands come back for each of
// the body's thrusters.
//
// Outgoing, per participating body (Q its running number among them, D = 57.295776 degrees per
// radian, F the force factor of the mass unit: 1000 for Mg, 1 for kg):
//   $NEWMD,Q,step,<stored result of kind 1, code 1>,<angle x D>
//   $NETMD,Q,k,step,<F x line tension>,<direction to the anchor x D>,<fairlead angle x D>,0.00000
//                                                                           one per catenary line
//   $NENMD,Q,step,x,y,z,<roll, pitch, yaw x D>
//   $NEPMD,Q,step,<F x thrust, direction x D> for each thruster, then 0.00000 pairs up to 20
// Reply, per participating body: the header $ZEDPA, Q, an integer, then 20 (thrust, direction)
// pairs.
// Commanded thrust = thrust / F; commanded direction = direction / D for thrusters of kind 4
// and 5, the thruster's own direction otherwise. A non-finite value is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vork {

// One entry of a body's positioning-element list.
struct ZedpPositioningEntry {
  int32_t type = 0;             // PositioningElementType; 3 to 6 catenary systems
  const float* reals = nullptr; // the entry's real record (a catenary line's: the tension,
                                // direction and fairlead angle FOCAT records, words 4 to 6)
};
struct ZedpThruster {
  int32_t type = 1;             // thruster type
  float* reals = nullptr;       // the thruster's real record (forces/thrusters.h words)
};
// What the exchange reads and writes of one body; built once by the preparation, pointing into
// the work space, so that a step allocates nothing.
struct ZedpBody {
  int32_t dp_kind = 0;          // DpControllerType of the body's DP system (0 none)
  int32_t outputs_kind1 = 0;    // stored outputs of result kind 1 and 23 (the exchange reads
  int32_t outputs_kind23 = 0;   // only kind 1)
  const double* state = nullptr;  // 12 values: x, y, z, roll, pitch, yaw and the rates
  const float* angle = nullptr;   // the value sent in field 5 of $NEWMD [rad]
  int32_t elements = 0;           // positioning elements of the body
  int32_t lines_per_system = 0;   // lines of each catenary system
  std::vector<ZedpPositioningEntry> entries;
  std::vector<ZedpThruster> thrusters;  // at most 20
};
inline constexpr int32_t kZedpMaxThrusters = 20;
struct ZedpSystem {
  char mass_unit[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::vector<ZedpBody> bodies;
  // The stored result of kind 1, code 1 of body b (from 1) at the current time row; false when
  // the fetch failed. Not set: 0.0.
  std::function<bool(int32_t b, float& value)> fetch_result;
};

// Refuses a system the link cannot serve: a body of controller kind 4 with more than 20
// thrusters. Message and IERR -1 with the trace "INIT_ZEDP_COMMUNICATION".
void check_zedp_system(const ZedpSystem& system, int32_t lpu, int32_t& ierr);

// ZEDPCO: one exchange for time step `step` (from 1). Failures: IERR -1 and the trace "ZEDPCO"
// at 100 (unit of mass, fetch, no participating body), 150 (channel), 200 (reply not loaded,
// a body's header fields, a wrong running number), 210 (a thrust or direction that cannot be
// read or is not finite: the thruster keeps its command), 220 (a filler pair).
void ZEDPCO(const ZedpSystem& system, int32_t step, int32_t lpu, int32_t& ierr);

}  // namespace vork
