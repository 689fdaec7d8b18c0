/*
 * Walks the bodies whose DP system is on and looks for one usable thruster each, reading the
 * thruster records straight from the workspace arrays. The same record reader serves the test and
 * the error listing, so the printed values are those the verdict rested on. A body without a
 * usable thruster gets its listing and turns the result false, but the walk goes on, so one run
 * reports every such body.
 */
#include "programs/ruvota/dp_thruster_check.h"

#include <cmath>

#include "forces/thrusters.h"
#include "frame/simulation_records.h"
#include "platform/fio/put.h"
#include "programs/ruvota/channel_selection.h"
#include "sysfil/dp_system.h"

namespace vork {

namespace {

struct ThrusterState {
  bool intact = false;
  float maximum = 0.0f;  // FMAX [F]
  float weight = 0.0f;   // FACALL
};

// The body record holds 1-based start positions, integers through section C and reals through
// section D, hence the two subtractions: k = 1 with a stored start of 1 reads from offset 0.
ThrusterState thruster_state(const SimulationSystem& s, int32_t ib, int32_t k, float start) {
  const auto body = s.body(ib);
  const int32_t* ki = s.a.ints(kKthr) + (body.data()[s.key.section_c_start() - 1 + k - 1] - 1);
  const float* kr = s.a.reals(kRthr) + (body.data()[s.key.section_d_start() - 1 + k - 1] - 1);
  ThrusterState t;
  // The comparison includes equality, so a failure time of 0 in a run starting at 0 counts as
  // failed.
  t.intact = ki[kThrIntact - 1] == 1 &&
             !(ki[kThrFailureMode - 1] == 1 && kr[kThrFailureTime - 1] <= start);
  t.maximum = kr[kThrMaximum - 1];
  t.weight = kr[kThrWeight - 1];
  return t;
}

bool can_act(const ThrusterState& t, bool allocated) {
  return t.intact && (!allocated || (t.maximum != 0.0f && t.weight != 0.0f));
}

void refuse(const SimulationSystem& s, int32_t ib, int32_t n, bool allocated, float start,
            int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, " *** ERROR, NO THRUSTER OF THE DP SYSTEM OF A BODY CAN ACT");
  fio::Rec r;
  r.A("     BODY ").A(s.id(ib)).A("  THRUSTERS").I(n, 4);
  fio::put(lpu, r);
  for (int32_t k = 1; k <= n; ++k) {
    const ThrusterState t = thruster_state(s, ib, k, start);
    r.clear().A("     THRUSTER").I(k, 4).A("  MAXIMUM THRUST").E(t.maximum, 11, 3);
    if (allocated) r.A("  ALLOCATION WEIGHT").E(t.weight, 11, 3);
    r.A(t.intact ? "  INTACT" : "  FAILED AT THE START");
    fio::put(lpu, r);
  }
  if (!allocated) {
    fio::put(lpu, "     A DP system needs a thruster intact at the start.");
    return;
  }
  fio::put(lpu, "     A DP system needs a thruster intact at the start whose maximum thrust and");
  fio::put(lpu, "     allocation weight are not zero.");
}

}  // namespace

bool dp_systems_have_thrusters_that_act(int32_t* ws, const int32_t* ipdms, int32_t lpu) {
  const SimulationSystem s(ws, ipdms);
  if (!s.a.present(kKdyn) || !s.a.present(kKthr) || !s.a.present(kRthr)) return true;
  // A first step of 101 with a time step of 0.5 gives 100 * 0.5 = 50; first steps 0 and 1 both
  // give 0.
  const float start = s.a.present(kCalcIntArray) && s.a.present(kSimRealArray)
                          ? static_cast<float>(std::max(s.a.ints(kCalcIntArray)[kIstart - 1] - 1, 0)) *
                                s.a.reals(kSimRealArray)[kDt - 1]
                          : 0.0f;
  bool ok = true;
  for (int32_t ib = 1; ib <= s.nb; ++ib) {
    const auto body = s.body(ib);
    const DpRecord<const int32_t, const float> dp = s.dp(ib);
    if (!dp || !dp.is_on()) continue;  // off: the thrusts are zeroed by design
    const bool allocated = dp.type() != kZedpController;
    const int32_t n = body[kThrusterCount];
    // Stays false for a body with no thrusters, which is then refused with an empty list.
    bool any = false;
    for (int32_t k = 1; k <= n && !any; ++k) any = can_act(thruster_state(s, ib, k, start), allocated);
    if (any) continue;
    refuse(s, ib, n, allocated, start, lpu);
    ok = false;
  }
  return ok;
}

}  // namespace vork
