// The wave fields the time-domain federate exports (incident wave patches, the long-crested
// wave, the diffracted waves of the bodies) and the calls of the user force libraries that take
// part in the federation.
#include <string>

#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "programs/ruvota/federate_startup.h"

namespace vork {

std::string unsupported_wave_item(const FederateModel& m) {
  const WorkspaceArrays& a = m.arrays();
  if (a.present(kCalcIntArray) && a.ints(kCalcIntArray)[kExportWave - 1] == 1)
    return "HLA EXPORT OF WAVES";
  if (a.present(kDiffExportInts))
    for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
      const int32_t* d = a.ints(kDiffExportInts) + 7 * (ib - 1);
      if (d[kDwMaster - 1] > 0 || d[kDwWorker - 1] > 0) return "HLA EXPORT OF DIFFRACTED WAVES";
    }
  return {};
}

bool register_wave_objects(FederateStartUp&) { return true; }
bool wave_start_values(FederateStartUp&) { return true; }
bool user_library_calls(FederateStartUp&, int32_t) { return true; }

// Bodies have no diffracted-wave objects while the start-up refuses them.
void UPD_HLA_DIFFWAVE(const FederateModel&, int32_t, int32_t, int32_t&) {}

}  // namespace vork
