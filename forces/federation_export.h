// What the force routines export to the co-simulation federation in dynamic runs: the run's
// force factor and the update of an exported object's attributes, sent as one update. The calls
// go through the federation bindings (core/hla_bindings.h); while the run is not joined
// every call fails, and the exporting routine reports it as an error.
#pragma once

#include <cstdint>

#include "forces/external_forces.h"
#include "core/hla_bindings.h"

namespace vork {

// Forces and tensions go to the federation times federation_force_factor() (declared with the
// external forces, which receive forces by it): 1000 with the mass unit "Mg", else 1.

// One attribute of an update: values(1..n) under `attribute` (HlaAttribute) of the object kind.
struct FederationValues {
  int32_t attribute;
  const double* values;
  int32_t n;
};

// Updates the attributes (in their order) of the object of `kind` numbered (a, b), then sends
// the object's updates. False at the first call that does not return kBridgeOk.
bool export_federation_object(int32_t kind, int32_t a, int32_t b, const FederationValues* items,
                              int32_t count);

}  // namespace vork
