// The objects of the time-domain federate that connect its model to the other federates: DP
// reference points given by another federate, connection points and the line ends hooked onto
// them, the commanded DP forces, the active pipe route, and the external forces computed by
// another federate.
#include <string>

#include "forces/external_forces.h"
#include "frame/core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "programs/ruvota/federate_startup.h"

namespace vork {

std::string unsupported_connection_item(const FederateModel& m) {
  const WorkspaceArrays& a = m.arrays();
  for (int32_t k = 1; k <= m.couplings(); ++k) {
    const CouplingRecord<const int32_t> c = m.coupling(k);
    const int32_t type = c[kCouplingType];
    if ((type == kSimpleWireCoupling || type == kLiftLineCoupling) &&
        (c[kWireEnd1Hla] == 1 || c[kWireEnd2Hla] == 1))
      return "HLA CONNECTION CONTROL OF LINE ENDS";
  }
  for (int32_t p = 1; p <= m.coupling_points(); ++p)
    if (m.point(p)[kPointConnectable] == 1) return "HLA CONNECTION POINTS";
  for (int32_t ib = 1; ib <= m.bodies(); ++ib)
    for (int32_t j = 1; j <= m.body(ib)[kExtForceCount]; ++j) {
      const int32_t kind = m.ext_force(ib, j).ints[kXfoKind - 1];
      if (kind == 3 || kind == 4) return "EXTERNAL FORCES FROM OTHER FEDERATES";
    }
  if (a.present(kKdyn) && a.present(kIrbdy))
    for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
      const BodyGroupStatus<const int32_t> status(a.ints(kIrbdy), m.key()[kNirbdy], ib);
      if (status[kDpStatus] <= 0) continue;
      const int32_t* kdyn = a.ints(kKdyn) + (m.body(ib)[kPositioningIntStart] - 1);
      std::string kind(8, ' ');
      UNPACK_TEXT_WORDS(FStr(kind), kdyn + 7, 2);
      if (kind == "HLAREF  ") return "HLA DP REFERENCE POINTS";
    }
  return {};
}

bool register_reference_points(FederateStartUp&) { return true; }
bool reference_point_start_values(FederateStartUp&) { return true; }
bool register_connection_objects(FederateStartUp&) { return true; }
bool connection_start_values(FederateStartUp&) { return true; }
bool discover_foreign_forces(FederateStartUp&) { return true; }

// Line ends and the pipe route have no objects while the start-up refuses them.
void UPD_HLA_LINE_ENDS(const FederateModel&, int32_t, int32_t&) {}
void UPD_HLA_PIPE_ROUTE(const FederateModel&, int32_t, int32_t&) {}

}  // namespace vork
