// The drive-train coupling of a body's turbine, as the force sums hand it to the rotor force.
#include "forces/rotor_force_call.h"

#include <initializer_list>

#include "frame/system_records.h"
#include "qob/workspace.h"

namespace vork {

// Follows a chain of 1-based references, from body record to turbine integers to coupling record,
// and returns a pointer into the workspace, not a copy.
double* drive_train_data(int32_t* ws, const int32_t* ipdms, int32_t ib) {
  // Checked before any array is addressed, since a position below 1 gives no usable start.
  for (SystemArray a : {kKeyArray, kIkbdy, kTurbineInts, kKcpl, kRcpl})
    if (ipdms[a - 1] < 1) return nullptr;
  const KeyData<const int32_t> key(&iw(ws, ipdms[kKeyArray - 1]));
  const BodyKeyRecord<const int32_t> body(&iw(ws, ipdms[kIkbdy - 1]), key[kNikbdy], ib);
  if (body[kTurbineStart] <= 0) return nullptr;
  const int32_t* turbine = &iw(ws, ipdms[kTurbineInts - 1]) + (body[kTurbineStart] - 1);
  const int32_t k = turbine[kTurbineCoupling - 1];
  if (k < 1 || k > key[kNcpl]) return nullptr;
  // Without a positive record length in the key the default applies; coupling 3 starts 2 * words
  // in.
  const int32_t words = key[kNikcpl] > 0 ? key[kNikcpl] : kCouplingRecordWords;
  const int32_t* rec = &iw(ws, ipdms[kKcpl - 1]) + static_cast<int64_t>(words) * (k - 1);
  return &dw(ws, ipdms[kRcpl - 1]) + (rec[kCouplingDataStart - 1] - 1);
}

}  // namespace vork
