// Ends of the line couplings.
#include "forces/coupling_line_ends.h"

#include <string>

#include "forces/heave_compensation.h"
#include "frame/coupling_records.h"
#include "platform/fio/put.h"

namespace vork::cpl {

// The rotational part is formed in body axes, where the lever arm is fixed, and the sum is then
// turned to global. A rate of 0.1 about z with the point at (20, 0, 5) adds (0, 2, 0).
void line_end_velocity(const CouplingCall& c, const double* vel6, const LineEnd& e, double* v) {
  const double* b = body_vel(vel6, e.body);
  double l[3];
  cross(b + 3, e.local, l);
  for (int i = 0; i < 3; ++i) l[i] += b[i];
  rot(body_gamma(c, e.body), l, v);
}

void line_end_acceleration(const CouplingCall& c, const LineEnd& e, double* a) {
  const double* acc = body_vel(c.accloc, e.body);
  // The rates come from velloc, the first velocity set. At 0.1 about z, a point at (20, 0, 0) gets
  // a centripetal term of (-0.2, 0, 0).
  const double* w = body_vel(c.velloc, e.body) + 3;
  double t1[3], wr[3], t2[3], l[3];
  cross(acc + 3, e.local, t1);
  cross(w, e.local, wr);
  cross(w, wr, t2);
  for (int i = 0; i < 3; ++i) l[i] = acc[i] + t1[i] + t2[i];
  rot(body_gamma(c, e.body), l, a);
}

// The generic compensator's added length is not included; FOCPL7 adds it from the compensator
// block.
double run_lengths(const LineEnd& e) {
  if (!e.point) return 0.0;
  constexpr int32_t kRunLength = 8, kCompensatorLength = 11;  // point real words
  double l = 0.0;
  if (e.point_ints[kPointWinch - 1] > 0) l += e.point_reals[kRunLength - 1];
  if (e.point_ints[kPointCompensator - 1] > 0) l += e.point_reals[kCompensatorLength - 1];
  return l;
}

bool has_generic_compensator(const LineEnd& e) {
  return e.point && e.point_ints[kPointCompensatorType - 1] > 0;
}

// Needs an end with a coupling point. The block follows the run-interval table of three words per
// interval.
float* compensator_block(const LineEnd& e) {
  return e.point_reals + (kRunIntervals - 1) + 3 * e.point_ints[kPointRunIntervals - 1];
}

bool drops_upper_vb(const CouplingCall& c, int32_t body) {
  if (!c.body_records || c.body_record_words < 9) return false;
  // Bodies count from 1: body 3 with records of 20 words reads index 48.
  return c.body_records[static_cast<int64_t>(body - 1) * c.body_record_words + 8] > 0;
}

int32_t export_line(const CouplingCall& c, const LineEnd& e1, const LineEnd& e2,
                    const double* real, bool zero_points) {
  double pts[9] = {};
  if (!zero_points)
    for (int i = 0; i < 3; ++i) {
      pts[i] = e1.global[i];
      pts[3 + i] = 0.5 * (e1.global[i] + e2.global[i]);
      pts[6 + i] = e2.global[i];
    }
  const double factor = federation_force_factor(c);
  const CouplingReals<const double> w(real);
  const double results[2] = {w(kLineEnd1Force) * factor, w(kLineEnd2Force) * factor};
  return export_coupling(c.icpl, pts, 3, results, 2);
}

void line_message(int32_t lpu, const char* text) {
  std::string s = std::string(" ") + text;
  // One leading blank plus 60 characters; longer text is cut.
  s.resize(61, ' ');
  fio::blank(lpu);
  fio::put(lpu, s);
}

}  // namespace vork::cpl
