// The blade elements and the airfoil library of the turbine.
#include "windturbine/blade_input.h"

#include <algorithm>
#include <string>

#include "core/geometry.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "windturbine/aero_errors.h"
#include "windturbine/bem_store.h"
#include "windturbine/foil_library.h"

namespace vork {

namespace {

// Fills the module store with one turbine's blade geometry and then with the airfoil tables of its
// elements. The store is sized first, blade 1 is taken from the turbine's integer and real records
// and then copied to the other blades. The data file is passed over twice: the scan gives the
// table dimensions, the store is allocated with them, and the read fills it. A failed stage ends
// the routine, so the annulus areas come last and need a complete library.
constexpr int32_t kAirfoilNamespace = 29;
constexpr int32_t kAirfoilIdChars = 8;

void routine_error(int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, "     ** ERROR ** in routine: init_vork2_bem");
}

}  // namespace

void init_vork2_bem(int32_t unit, float air_density, float air_viscosity, const int32_t* ints,
                    const float* reals, FCStr file, int32_t lpu, int32_t& ierr) {
  AERO_ERROR_RESET();
  const int32_t nb = ints[kTurbineBlades - 1], n = ints[kTurbineElements - 1];
  INIT_VORK2BEM_VARIABLES(nb, n, lpu, ierr);
  if (ierr < 0) {
    routine_error(lpu);
    return;
  }
  BemVariables& b = bem_variables();
  b.AirDensity = air_density;
  b.AirViscosity = air_viscosity;
  b.TipRadius = reals[kTurbineRadius - 1];
  b.ConeAngle = reals[kTurbineCone - 1] * kStoredTurbineAngleToRadians;
  const float* lengths = reals + (kTurbineLengths - 1);
  double sum = 0;
  for (int32_t j = 1; j <= n; ++j) {
    char id[kAirfoilIdChars];
    int32_t st = 0;
    // Record positions count from 1, so the name of element j = 1 is at array index
    // kTurbineElementNames - 1.
    NS_GET_ID(ints[kTurbineElementNames + j - 2], FStr(id, kAirfoilIdChars), kAirfoilNamespace,
              st);
    if (st != 0) {
      fio::blank(lpu);
      fio::Rec r;
      r.A("     ** ERROR ** in getting AirfoilName for el.").I(j, 3);
      fio::put(lpu, r);
      routine_error(lpu);
      ierr = st;
      return;
    }
    // The 8 characters of the identifier go into a 50-character slot padded with blanks; the
    // search in the data file ignores trailing blanks, so the padding does not disturb the match.
    char* name = &b.AirfoilName[int64_t{kAirfoilNameChars} * (j - 1)];
    std::fill(name, name + kAirfoilNameChars, ' ');
    std::copy(id, id + kAirfoilIdChars, name);
    b.ElementLength[j - 1] = lengths[j - 1];
    // Three runs of n values lie one after the other: with n = 10, element 3 has its length at
    // index 2, its chord at 12 and its twist at 22.
    b.ElementChord[j - 1] = lengths[n + j - 1];
    b.ElementTwist[j - 1] = lengths[2 * n + j - 1] * kStoredTurbineAngleToRadians;
    sum += b.ElementLength[j - 1];
  }
  // The hub takes what the elements leave of the tip radius: a tip at 50 with 48.5 of elements
  // gives 1.5. Elements longer than the radius are refused.
  b.HubRadius = b.TipRadius - sum;
  if (b.HubRadius < 0.0) {
    ierr = -1;
    return;
  }
  double start = b.HubRadius;
  for (int32_t j = 0; j < n; ++j) {
    // The radius is that of the element's midpoint: a hub of 1.5 and lengths 2 and 3 give 2.5 and
    // 5.
    b.ElementRadius[j] = start + b.ElementLength[j] / 2.0;
    start += b.ElementLength[j];
  }
  for (int32_t k = 1; k < nb; ++k)
    for (int32_t j = 0; j < n; ++j) {
      const int64_t e = int64_t{k} * n + j;
      b.ElementRadius[e] = b.ElementRadius[j];
      b.ElementLength[e] = b.ElementLength[j];
      b.ElementChord[e] = b.ElementChord[j];
      b.ElementTwist[e] = b.ElementTwist[j];
      std::copy_n(&b.AirfoilName[int64_t{kAirfoilNameChars} * j], kAirfoilNameChars,
                  &b.AirfoilName[int64_t{kAirfoilNameChars} * e]);
    }

  int32_t max_re = 0, max_aoa = 0, profile_points = 0;
  FOIL_LIBRARY_SCAN(unit, file, b.AirfoilName.data(), b.NumElements, max_re, max_aoa,
                    profile_points, ierr);
  if (ierr >= 0) BEMBEMVariables_INIT(b.NumElements, n, max_re, max_aoa, lpu, ierr);
  if (ierr >= 0) {
    double area = 0;
    for (int32_t j = 0; j < n; ++j) area += b.ElementChord[j] * b.ElementLength[j];
    const double span = b.TipRadius - b.HubRadius;
    // Span squared over the chord area of one blade; the table extension derives its largest drag
    // coefficient from it.
    const double aspect_ratio = span * span / area;
    // Nothing reads profile points: the library is read without them.
    FOIL_LIBRARY_READ(unit, file, b.AirfoilName.data(), b.NumElements, aspect_ratio, b.foil, 0,
                      nullptr, lpu, 0, ierr);
  }
  if (ierr < 0) {
    AERO_ERROR_SUMMARY(lpu);
    routine_error(lpu);
    return;
  }
  for (int32_t j = 0; j < n; ++j) {
    const double r = b.ElementRadius[j], h = b.ElementLength[j] / 2.0;
    // Area of the ring swept between the element's ends: r = 2.5 and h = 1 give pi (12.25 - 2.25)
    // = 10 pi.
    b.AnnulusArea[j] = kPiD * ((r + h) * (r + h) - (r - h) * (r - h));
  }
}

}  // namespace vork
