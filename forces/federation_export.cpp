// The force routines' export to the federation.
#include "forces/federation_export.h"

namespace vork {

bool export_federation_object(int32_t kind, int32_t a, int32_t b, const FederationValues* items,
                              int32_t count) {
  const HlaHandle object = hla_object_handle(kind, a, b);
  for (int32_t i = 0; i < count; ++i) {
    const FederationValues& v = items[i];
    if (HLA_UPDATE_DOUBLE_ATTRIBUTE(object, hla_attribute_handle(kind, v.attribute), v.values,
                                    v.n) != kBridgeOk)
      return false;
  }
  // Reached once each attribute update has returned kBridgeOk, since a failed one returns before
  // the send. With a count of 0 the loop is skipped and the send alone decides the result.
  return HLA_SEND_OBJECT_UPDATES(object) == kBridgeOk;
}

}  // namespace vork
