// The slender systems the time-domain federate exports (positioning elements, couplings,
// distributed-element groups, general-line systems) and the positioning elements another
// federate controls.
#include <string>

#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "programs/ruvota/federate_startup.h"

namespace vork {

std::string unsupported_slender_item(const FederateModel& m) {
  const WorkspaceArrays& a = m.arrays();
  for (int32_t k = 1; k <= m.couplings(); ++k)
    if (m.coupling(k)[kCouplingHlaExport] == 1) return "HLA EXPORT OF COUPLINGS";
  if (a.present(kKelm))
    for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
      const BodyKeyRecord<const int32_t> b = m.body(ib);
      for (int32_t k = 0; k < b[kPositioningElements]; ++k) {
        const int32_t* e = a.ints(kKelm) + (b.word(m.key().section_a_start() + k) - 1);
        // The export flag's word by element type: force-elongation (and docking cone) and
        // fender 9, catenary systems 8, bumper 6.
        const int32_t type = e[0];
        const int32_t word = type == 1 || type == 2 ? 9 : type >= 3 && type <= 6 ? 8 : type == 7 ? 6 : 0;
        if (word > 0 && e[word - 1] == 1) return "HLA EXPORT OF POSITIONING ELEMENTS";
      }
    }
  if (a.present(kKdhf))
    for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
      const BodyKeyRecord<const int32_t> b = m.body(ib);
      const int32_t* e = a.ints(kKdhf) + (b[kDistIntStart] - 1);
      for (int32_t k = 0; k < b[kDistElementCount]; ++k)
        if (e[k * kDistElementIntWords + kElHlaExport - 1] == 1)
          return "HLA EXPORT OF DISTRIBUTED ELEMENTS";
    }
  return {};
}

bool register_positioning_actuators(FederateStartUp&) { return true; }
bool positioning_actuator_start_values(FederateStartUp&) { return true; }
bool register_slender_objects(FederateStartUp&) { return true; }
bool slender_start_values(FederateStartUp&) { return true; }

// Positioning elements have no actuator objects while the start-up refuses them.
void UPD_HLA_POSI_CONTROL(const FederateModel&, int32_t, int32_t&) {}

}  // namespace vork
