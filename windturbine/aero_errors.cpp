// The aerodynamics error registry and its summary print.
#include "windturbine/aero_errors.h"

#include <string>

#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// Keeps a running tally of aerodynamic problems by message number and prints the non-zero tallies
// as one table. Callers raise a number through AERO_ERROR_COUNT, which changes a counter and
// prints nothing; AERO_ERROR_SUMMARY later pairs the counters with the texts listed here. Texts
// and counters are both indexed by number minus one, so the order of the texts is the numbering:
// message 21, the spanwise velocity warning, sits at index 20, and a text inserted in the middle
// would shift those after it. The counters live in the runtime's state, and AERO_ERROR_RESET puts
// them back to zero.
constexpr const char* kMessages[kAeroMessages] = {
    "A matrix operation was performed with mismatched matrix sizes.",
    "A vector operation was performed with mismatched vector lengths.",
    "A numerical problem was encountered during matrix inversion.",
    "The magnitude of a coordinate system axis was zero.",
    "Bad input during blade element definition.",
    "File error during blade element definition.",
    "A negative or out-of-order Re number was in the aero coefficient file.",
    "An out-of-range or out-of-order AOA was in the aero coefficient file.",
    "The static BEM analysis did not converge.",
    "Error opening airfoil coefficient file.",
    "Error reading airfoil coefficient file.",
    "The airfoil name was not found.",
    "Too many Re numbers in airfoil coefficient library.",
    "Re number cannot be negative.",
    "Too many AOA points in airfoil coefficient library.",
    "Reynolds numbers must be listed in increasing order.",
    "Angles-of-Attack must be listed in increasing order.",
    "Library search did not converge.",
    "Requested value outside of library bounds.",
    "Error during coefficient interpolation.",
    "Warning, spanwise velocity is not negligible.",
    "Prandtl factor is unreasonably small.",
    "Thrust coefficient is negative.",
    "Axial induced velocity calculation did not converge.",
    "The yaw angle must be less than 90 degrees.",
    "Incorrect tangential induction option.",
    "Error encountered during axial induction calculation.",
    "Input error during induced velocity calculation.",
    "Error encountered during momentum balance calculation.",
    "Induced velocity cannot be calculated when incoming velocity is zero.",
    "Invalid option selected for induced velocity calculation.",
    "Unrealistic wake angle calculated.",
    "Invalid wake angle calculation option.",
    "Invalid input to steady BEM calculation.",
    "Error encountered while computing steady aerodynamic loads.",
    "Error encountered during induced velocity calculation.",
    "Error encountered while calculating wake direction vector.",
    "Error in the input to the element length calculation.",
    "Too many data points: coefficient table cannot be extended.",
    "Error encountered during quasi-static BEM calculation.",
    "Invalid element length input.",
    "Too many airfoil elements.",
    "Error reading option flags.",
    "Error reading density and viscosity.",
    "Error reading radius and cone angle.",
    "Error reading number of blades and elements.",
    "Error reading airfoil geometry.",
    "Error opening input file.",
    "Error encountered during dynamic stall analysis.",
    "Zero-lift AOA is outside reasonable bounds.",
    "Zero relative velocity at an element.",
    "Divided-by-zero when calculating thrust coefficient.",
};

}  // namespace

AeroErrorRegistry& aero_error_registry() { return rt().state<AeroErrorRegistry>(); }

void AERO_ERROR_RESET() { aero_error_registry().counts.fill(0); }

// The range test guards the array index: 1 goes to counts[0] and 52 to counts[51], while 0 or 53
// has no effect.
void AERO_ERROR_COUNT(int32_t number) {
  if (number >= 1 && number <= kAeroMessages) ++aero_error_registry().counts[number - 1];
}

// Gives 0 for a number out of range as well, so a zero does not tell a message that was not raised
// from one that does not exist.
int32_t aero_error_count(int32_t number) {
  return number >= 1 && number <= kAeroMessages ? aero_error_registry().counts[number - 1] : 0;
}

// The heading is printed even when all counters are zero. The registry is only read, so a second
// call without a reset repeats the earlier counts.
void AERO_ERROR_SUMMARY(int32_t unit) {
  const AeroErrorRegistry& r = aero_error_registry();
  fio::blank(unit);
  fio::put(unit, " The aerodynamics module has encountered the following errors:");
  fio::blank(unit, 2);
  for (int32_t k = 0; k < kAeroMessages; ++k) {
    if (r.counts[k] == 0) continue;
    fio::blank(unit);
    fio::Rec rec;
    std::string slot(kMessages[k]);
    // Padding to 70 characters lines up the counts: "Too many airfoil elements." has 26 characters
    // and gets 44 blanks. A text longer than 70 would be cut here.
    slot.resize(70, ' ');
    rec.X(1).A(slot).A(" : ").I(r.counts[k], 3).A(" occurrences");
    fio::put(unit, rec);
    fio::blank(unit);
  }
}

}  // namespace vork
