// What the coupling laws share: the federation force factor, the export of a coupling's
// object and the run-wide warning counters.
#include "forces/coupling_geometry.h"

#include "core/hla_bindings.h"
#include "core/packing.h"
#include "platform/process/runtime.h"

namespace vork::cpl {

double federation_force_factor(const CouplingCall& c) {
  // Without key data there is no unit to look up, so values go out unscaled.
  if (!c.ikey) return 1.0;
  const int32_t word = c.ikey[kMasuni - 1];
  const char unit[4] = {packed_char(word, 0), packed_char(word, 1), packed_char(word, 2),
                        packed_char(word, 3)};
  return hla_force_factor(unit);
}

// Results are sent as given, so the caller applies the force factor first, as export_ends does.
// Both attributes are written before the send, and a failure in either returns at once with
// nothing sent.
int32_t export_coupling(int32_t icpl, const double* points, int32_t np, const double* results,
                        int32_t nr) {
  const HlaHandle object = hla_object_handle(kHlaCoupling, icpl);
  // The count is in doubles, not points: the docking cone's 4 points make 12.
  int32_t st = HLA_UPDATE_DOUBLE_ATTRIBUTE(
      object, hla_attribute_handle(kHlaCoupling, kHlaNodeCoordinates), points, 3 * np);
  if (st != kBridgeOk) return st;
  st = HLA_UPDATE_DOUBLE_ATTRIBUTE(object, hla_attribute_handle(kHlaCoupling, kHlaElementResults),
                                   results, nr);
  if (st != kBridgeOk) return st;
  return HLA_SEND_OBJECT_UPDATES(object);
}

int32_t export_ends(const CouplingCall& c, const double* p1, const double* p2, double value) {
  // The two ends are packed into one array because export_coupling expects its points contiguous.
  const double pts[6] = {p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]};
  const double v = value * federation_force_factor(c);
  return export_coupling(c.icpl, pts, 2, &v, 1);
}

CouplingWarnings& coupling_warnings() { return rt().state<CouplingWarnings>(); }

}  // namespace vork::cpl
