// Current drag from direction-dependent coefficient tables.
#include "forces/current_forces.h"

#include <cmath>

#include "environment/current.h"
#include "forces/current_drag.h"
#include "core/integration.h"
#include "core/interpolation.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/fio/text.h"
#include "core/geometry.h"

namespace vork {

namespace {

// Turns the current at a body's position into two body-axis force vectors. FOCURR queries the
// flow, reduces it to a direction and a speed against the heading, and hands each coefficient set
// that is present to DRAGFO or, for a strip-model table, to DRAGF2. DRAGFO checks the table,
// interpolates six coefficients and scales them by the speed or its square. Failures come back
// through a local status, and the first one ends the evaluation.
constexpr int32_t kDofs = 6;

// Direction [rad, 0 .. 2 pi) of the flow (u, v) relative to the heading psi, and its speed.
void flow_relative_to_heading(float u, float v, float psi, float& dir, float& speed) {
  // fmod keeps the sign of its first argument, so a negative remainder needs a full turn added.
  // Flow along +y (pi/2) on a heading of pi gives -pi/2, which becomes 3 pi/2.
  dir = std::fmod(SAFE_ATAN2(v, u) - psi, kTwoPi);
  if (dir < 0.0f) dir += kTwoPi;
  speed = std::sqrt(u * u + v * v);
}

}  // namespace

void current_failure_message(int32_t status, FCStr name, int32_t label, int32_t lpu,
                             int32_t& ierr) {
  char l1[80], l2[80];
  CURMOD_ERRTXT(FStr(l1, 80), FStr(l2, 80), status);
  fio::blank(lpu);
  fio::Rec r;
  r.X(5).A(std::string_view(l1, 80));
  fio::put(lpu, r);
  r.clear().X(5).A(std::string_view(l2, 80));
  fio::put(lpu, r);
  ierr = -1;
  TRACE_ERROR_RETURN(name, label, lpu, ierr);
}

void DRAGFO(float& dir, float speed, int32_t n, const float* table, int32_t imeth,
            int32_t imodel, float* result, float* work, int32_t nwork, int32_t lpu,
            int32_t& ierr) {
  // Cleared ahead of the checks, so each error return leaves six zero forces.
  for (int32_t j = 0; j < kDofs; ++j) result[j] = 0.0f;
  int32_t status = 0;
  CHKDIR(n, table, dir, kDragDirectionTolerance, kDragMaxDirectionStep, lpu, status);
  if (status < 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("DRAGFO", 100, lpu, ierr);
    return;
  }
  // The work length is tested for the spline alone; a linear table goes on to the interpolation
  // whatever nwork is.
  if (imeth == kDragSpline && !drag_work_fits(n, nwork, lpu)) {
    ierr = -1;
    TRACE_ERROR_RETURN("DRAGFO", 200, lpu, ierr);
    return;
  }
  float coef[kDofs] = {};
  drag_coefficients(n, table, imeth, kDofs, dir, work, coef, lpu, status);
  if (status < 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("DRAGFO", 300, lpu, ierr);
    return;
  }
  // With a speed of 2 and a coefficient of 3, model 1 gives 6 and any other model gives 12.
  const float v = imodel == 1 ? speed : speed * speed;
  for (int32_t j = 0; j < kDofs; ++j) result[j] = v * coef[j];
}

void FOCURR(int32_t icurr, double time, int32_t isel1, const int32_t* head1, int32_t n1,
            const float* table1, int32_t isel2, const int32_t* head2, int32_t n2,
            const float* table2, const double* state, float* work, int32_t nwork, double* f1,
            double* f2, int32_t iyaw, int32_t lpu, int32_t& ierr) {
  for (int32_t j = 0; j < kDofs; ++j) f1[j] = f2[j] = 0.0;
  float u = 0.0f, v = 0.0f;
  // Without a current u and v stay zero, but a set with the relative option still sees the flow
  // caused by the body's own velocity.
  if (icurr > 0) {
    float w = 0.0f;
    int32_t status = 0;
    GET_CURRENT(static_cast<float>(state[kStateX]), static_cast<float>(state[kStateY]), 0.0f,
                static_cast<float>(time), u, v, w, status);
    if (status < 0) {
      current_failure_message(status, "FOCURR", 100, lpu, ierr);
      return;
    }
  }
  const float psi = static_cast<float>(state[kStateYaw]);
  float dir_c = 0.0f, speed_c = 0.0f, dir_r = 0.0f, speed_r = 0.0f;
  flow_relative_to_heading(u, v, psi, dir_c, speed_c);
  // The isel test comes first, so the header of an absent set is not read.
  const bool rel1 = isel1 > 0 && head1[0] == kCurrentRelative;
  const bool rel2 = isel2 > 0 && head2[0] == kCurrentRelative;
  if (rel1 || rel2) {
    flow_relative_to_heading(u - static_cast<float>(state[kStateU]), v - static_cast<float>(state[kStateV]),
                             psi, dir_r, speed_r);
  }
  float result[kDofs];
  int32_t status = 0;
  if (isel1 > 0) {
    // DRAGFO may shift its direction by a full turn, so it gets a copy and the second set starts
    // from the unshifted value.
    float dir = rel1 ? dir_r : dir_c;
    DRAGFO(dir, rel1 ? speed_r : speed_c, n1, table1, head1[1], 1, result, work, nwork, lpu,
           status);
    if (traced_error_exit(status < 0, "FOCURR", 200, lpu, ierr)) return;
    for (int32_t j = 0; j < kDofs; ++j) f1[j] = result[j];
  }
  if (isel2 > 0) {
    float dir = rel2 ? dir_r : dir_c;
    const float speed = rel2 ? speed_r : speed_c;
    if (table2[0] > kStripModelOff) {
      DRAGF2(dir, speed, static_cast<float>(state[kStateYawRate]), n2, table2, head2[1], 2, result, work,
             nwork, iyaw, lpu, status);
    } else {
      // Skips the three leading strip-model words, so that DRAGFO sees the directions first.
      DRAGFO(dir, speed, n2, table2 + 3, head2[1], 2, result, work, nwork, lpu, status);
    }
    if (traced_error_exit(status < 0, "FOCURR", 300, lpu, ierr)) return;
    for (int32_t j = 0; j < kDofs; ++j) f2[j] = result[j];
  }
}

}  // namespace vork
