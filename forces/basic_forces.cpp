#include "forces/basic_forces.h"

#include <cmath>

#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "core/geometry.h"

namespace vork {

namespace {


// The moment r x f of a force f at r, and the force with it, into result.
void force_and_moment(const double* r, const double* f, double* result) {
  result[0] = f[0];
  result[1] = f[1];
  result[2] = f[2];
  CROSS_PRODUCT_D(r, f, result + 3);
}

}  // namespace

void FOGRAV(const float* cog, const float* mass, const float* constants, const double* gamma,
            double* result) {
  double f[3] = {0.0, 0.0, -static_cast<double>(mass[0]) * constants[0]};
  ROTATE_VEC_T_D(f, gamma);
  const double r[3] = {cog[0], cog[1], cog[2]};
  force_and_moment(r, f, result);
}

void FOSTIF(const float* stiffness, const double* state, const double* gamini2, float* block,
            double* result) {
  // The offsets from the reference and the force in double: in single precision the offset
  // of a body some hundreds of metres from the origin is resolved to tens of micrometres, which
  // a stiff spring turns into a force that no tight static tolerance can balance.
  double d[6];
  for (int32_t i = 0; i < 6; ++i)
    d[i] = state[i] - static_cast<double>(stiffness[kStiffnessReference - 1 + i]);
  for (int32_t i = 3; i < 6; ++i) {
    if (d[i] < -kPi) d[i] += kTwoPi;
    if (d[i] >= kPi) d[i] -= kTwoPi;
  }
  const double psi = state[kStateYaw];
  const double c = std::cos(psi), s = std::sin(psi);
  const double d1 = c * d[0] + s * d[1];
  const double d2 = c * d[1] - s * d[0];
  d[0] = d1;
  d[1] = d2;
  const float* k = stiffness + (kStiffnessMatrix - 1);
  for (int32_t i = 0; i < 6; ++i) {
    double f = 0.0;
    for (int32_t j = 0; j < 6; ++j) f += static_cast<double>(k[6 * j + i]) * d[j];
    result[i] = -f;
  }
  for (int32_t i = 0; i < 36; ++i) block[i] = k[i];
  ROTATE_VEC6_T_D(result, gamini2);
}

void FODMP1(const float* b1, const double* velloc, double* result) {
  for (int32_t i = 0; i < 6; ++i) {
    double f = 0.0;
    for (int32_t j = 0; j < 6; ++j) f += static_cast<double>(b1[6 * j + i]) * velloc[j];
    result[i] = -f;
  }
}

void FODMP2(const float* b2, const double* velloc, double* result) {
  for (int32_t i = 0; i < 6; ++i) {
    double f = 0.0;
    for (int32_t j = 0; j < 6; ++j)
      f += static_cast<double>(b2[6 * j + i]) * std::abs(velloc[j]) * velloc[j];
    result[i] = -f;
  }
}

void FOTDM(const double* gamini2, const int32_t* body_record, int32_t mass_switch,
           const int32_t* tank_records, const float* tank_values, const float* constants,
           double* result, int32_t lpu, int32_t& ierr) {
  float sum[6] = {};
  float r[9];
  for (int32_t i = 0; i < 9; ++i) r[i] = static_cast<float>(gamini2[i]);
  const WordRecord<const int32_t, BodyWord> body(body_record);
  const int32_t ntank = body[kTimeMassCountOfBody];
  int32_t done = 0;
  if (mass_switch > 0 && ntank >= 1) {
    const int32_t* first = tank_records + (body[kTimeMassRecord] - 1);
    for (; done < ntank; ++done) {
      const WordRecord<const int32_t, TankWord> tank(first + kTankRecordWords * done);
      const int32_t i = tank[kTankRecordStart];
      const float mt = tank_values[i + kTankLiquidMassOffset - 1];
      const int32_t c0 = tank[kTankRecordKind] == kPortionedTank
                             ? i + 2 * tank[kTankRecordCount] + kPortionedTankCentreOffset
                             : i;
      const float* ct = tank_values + (c0 - 1);
      // The weight is vertical, so R^T w is its third row of R scaled: only roll and pitch enter.
      const float w = -mt * constants[0];
      const float f[3] = {r[2] * w, r[5] * w, r[8] * w};
      sum[0] += f[0];
      sum[1] += f[1];
      sum[2] += f[2];
      sum[3] += ct[1] * f[2] - ct[2] * f[1];
      sum[4] += ct[2] * f[0] - ct[0] * f[2];
      sum[5] += ct[0] * f[1] - ct[1] * f[0];
    }
  }
  for (int32_t i = 0; i < 6; ++i) result[i] = sum[i];
  traced_error_exit(ierr < 0, "FOTDM ", 7000 + done, lpu, ierr);
}

}  // namespace vork
