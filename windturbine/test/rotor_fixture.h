// A turbine in the rotor model's store without files: the blade elements laid out as the set-up
// lays them out, and one airfoil table per element from a lift function of the angle [deg].
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "windturbine/bem_store.h"

namespace vork::testing {

struct RotorSpec {
  int32_t blades = 3;
  std::vector<double> lengths, chords, twists;  // one blade, root first [L], [L], [rad]
  double radius = 10, cone = 0;
  double density = 1.225, viscosity = 1.8e-5;
  // Cl and Cd at an angle [deg] on the grid of table_angles.
  std::function<double(double)> cl, cd = [](double) { return 0.0; };
  std::vector<double> table_angles;
};

inline void load_rotor(const RotorSpec& s) {
  int32_t ierr = 0;
  const int32_t n = static_cast<int32_t>(s.lengths.size());
  DEALLOC_BEM_VARIABLES(6, ierr);
  INIT_VORK2BEM_VARIABLES(s.blades, n, 6, ierr);
  BemVariables& b = bem_variables();
  b.TipRadius = s.radius;
  b.ConeAngle = s.cone;
  b.AirDensity = s.density;
  b.AirViscosity = s.viscosity;
  double sum = 0;
  for (double l : s.lengths) sum += l;
  b.HubRadius = s.radius - sum;
  double start = b.HubRadius;
  for (int32_t k = 0; k < s.blades; ++k) {
    start = b.HubRadius;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t e = k * n + j;
      b.ElementLength[e] = s.lengths[j];
      b.ElementRadius[e] = start + s.lengths[j] / 2;
      b.ElementChord[e] = s.chords[j];
      b.ElementTwist[e] = s.twists[j];
      start += s.lengths[j];
    }
  }
  const int32_t np = static_cast<int32_t>(s.table_angles.size());
  BEMBEMVariables_INIT(b.NumElements, n, 1, np, 6, ierr);
  FoilLibrary& f = b.foil;
  for (int32_t e = 1; e <= b.NumElements; ++e) {
    f.NumReTables[e - 1] = 1;
    f.NumAoaPoints[f.re_base(e)] = np;
    f.TableRe[f.re_base(e)] = 1e6;
    for (int32_t p = 0; p < np; ++p) {
      const double a = s.table_angles[p];
      f.TableAoa[f.point_base(e) + p] = a;
      f.TableCl[f.point_base(e) + p] = s.cl(a);
      f.TableCd[f.point_base(e) + p] = s.cd(a);
    }
  }
  for (int32_t j = 0; j < n; ++j) {
    const double r = b.ElementRadius[j], h = b.ElementLength[j] / 2;
    b.AnnulusArea[j] = 3.141592653589793 * ((r + h) * (r + h) - (r - h) * (r - h));
  }
}

// Lift 0.1 per degree within +-14 degrees, a fifth of it beyond 16, zero at +-180.
inline double linear_then_stalled(double a) {
  if (std::fabs(a) <= 14.0) return 0.1 * a;
  if (std::fabs(a) >= 179.0) return 0.0;
  return 0.02 * a;
}
inline std::vector<double> grid_angles() {
  std::vector<double> v = {-180, -90, -30, -20, -16};
  for (double a = -14; a <= 14; a += 1) v.push_back(a);
  for (double a : {16.0, 20.0, 30.0, 90.0, 180.0}) v.push_back(a);
  return v;
}

}  // namespace vork::testing
