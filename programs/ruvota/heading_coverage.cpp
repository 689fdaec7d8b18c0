#include "programs/ruvota/heading_coverage.h"

#include <cmath>

#include "dynamics/mass_model.h"
#include "forces/drift_forces.h"
#include "forces/wave_forces.h"
#include "core/geometry.h"
#include "frame/motion_records.h"
#include "platform/fio/put.h"
#include "programs/ruvota/channel_selection.h"

namespace vork {

namespace {
// A single heading serves a start heading this close to it [rad]: the selection takes headings
// closer than this as one.
constexpr float kSameHeading = 0.05f;

// A heading list the run interpolates over: the kind whose method word 2 selects it, and the
// kind whose table the headings come from.
struct ListUse {
  int32_t list;
  int32_t kind;
  int32_t word2;       // the value of method word 2 that interpolates over the list
  bool swell;          // used only when the sea has a swell
  bool one_holds_all;  // a list of one heading (a table of one direction) holds every heading
  const char* label;
};
constexpr ListUse kUses[] = {
    {kFirstOrderForceHeadings, kFirstOrderForceKind, 2, false, false, "1.ORDER WAVE FORCE"},
    {kFirstOrderMotionHeadings, kFirstOrderMotionKind, 2, false, false, "1.ORDER MOTION"},
    {kDriftForceHeadings, kDriftForceKind, 4, false, true, "2.ORDER WAVE DRIFT FORCE, WIND SEA"},
    {kSwellDriftForceHeadings, kDriftForceKind, 4, true, true, "2.ORDER WAVE DRIFT FORCE, SWELL"},
    {kQtfForceHeadings, kQtfForceKind, 2, false, true, "QTF FORCE"},
    {kDriftDampingHeadings, kDriftDampingKind, 2, false, true, "WAVE DRIFT DAMPING FORCE"},
};

bool interpolated(const SimulationSystem& s, const ListUse& u, int32_t ib) {
  const int32_t nresp = s.a.ints(kCalcIntArray)[kNresp - 1];
  const int32_t kind = ChannelKindTable<const int32_t>(s.a.ints(kChannelKindArray), nresp).kind(u.kind, ib);
  const MethodTable<const int32_t> method(s.a.ints(kMethodArray), nresp);
  if (kind <= kNotComputed || method.word(2, u.kind, ib) != u.word2) return false;
  if (u.swell && !s.swell()) return false;
  // Drift damping is interpolated only by the second model, and not when computed per step.
  if (u.kind == kDriftDampingKind)
    return method.word(1, u.kind, ib) == kSecondDampingModel && kind != kResultChannel;
  return true;
}

void refuse(const SimulationSystem& s, const ListUse& u, int32_t ib, float yaw, int32_t n,
            const float* heads, int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, " *** ERROR, THE WAVE HEADINGS OF A BODY DO NOT HOLD ITS START HEADING");
  fio::Rec r;
  r.A("     BODY ").A(s.id(ib)).A("  ").A(u.label).A(" (IRESP =").I(u.kind, 4).A(")");
  fio::put(lpu, r);
  r.clear().A("     START HEADING (DEG)  ").F(WRAP_ANGLE_PI(yaw) * kDegreesPerRadian, 9, 2);
  fio::put(lpu, r);
  r.clear().A("     HEADINGS (DEG)       ");
  if (n > 0)
    r.F(heads[0] * kDegreesPerRadian, 9, 2).A(" TO").F(heads[n - 1] * kDegreesPerRadian, 9, 2)
        .A(",").I(n, 4).A(" HEADINGS");
  else
    r.A("    NONE");
  fio::put(lpu, r);
  const SimulationSystem::Directions d = s.directions(u.kind, ib);
  r.clear().A("     TABLE (DEG)          ");
  if (d.n > 0)
    r.F(d.first[0] * kDegreesPerRadian, 9, 2).A(" TO").F(d.first[d.n - 1] * kDegreesPerRadian, 9, 2)
        .A(",").I(d.n, 4).A(" DIRECTIONS RELATIVE TO THE BODY");
  else
    r.A("    NONE");
  fio::put(lpu, r);
  if (d.n == 1) {
    fio::put(lpu, "     A table of one direction serves only the waves that meet the body from it:");
    fio::put(lpu, "     let the waves come from there, or give the table over more directions.");
    return;
  }
  fio::put(lpu, "     The table does not hold the directions at which the waves meet the body on");
  fio::put(lpu, "     both sides of its start heading: give it over the whole turn, or its symmetry.");
}

}  // namespace

bool heading_list_holds_start(float yaw, int32_t n, const float* heads, bool one_holds_all) {
  if (n < 1) return false;
  if (n == 1) {
    // The turn to the list would take a yaw a hair off the heading a whole turn away: the
    // difference is taken on the circle.
    return one_holds_all || std::fabs(WRAP_ANGLE_PI(yaw - heads[0])) <= kSameHeading;
  }
  const float y = yaw_in_heading_range(yaw, n, heads);
  return heads[0] < y && y < heads[n - 1];
}

bool heading_lists_cover_start(int32_t* ws, const int32_t* ipdms, int32_t lpu) {
  const SimulationSystem s(ws, ipdms);
  if (!s.a.present(kHeadingWindowCountArray) || !s.a.present(kHeadingWindowListArray) ||
      !s.a.present(kChannelKindArray) || !s.a.present(kMethodArray) || !s.a.present(kStateArray))
    return true;
  const HeadingWindowCounts<const int32_t> counts(s.a.ints(kHeadingWindowCountArray));
  const HeadingWindowList<const float> lists(s.a.reals(kHeadingWindowListArray),
                                             s.k(kMaxWaveDirections));
  const double* states = s.a.doubles(kStateArray);
  bool ok = true;
  for (int32_t ib = 1; ib <= s.nb; ++ib) {
    const float yaw = static_cast<float>(body_state_block(states, ib)[kStateYaw]);
    for (const ListUse& u : kUses) {
      if (!interpolated(s, u, ib)) continue;
      const int32_t n = counts.count(u.list, ib);
      const float* heads = lists.list(u.list, ib);
      if (heading_list_holds_start(yaw, n, heads, u.one_holds_all)) continue;
      refuse(s, u, ib, yaw, n, heads, lpu);
      ok = false;
    }
  }
  return ok;
}

}  // namespace vork
