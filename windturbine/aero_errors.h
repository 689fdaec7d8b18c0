// The aerodynamics error registry: the rotor model and its airfoil readers count their problems
// per message number (1 to 52) instead of writing a line at every occurrence, and one summary
// of all counts is printed when a set-up or a load step fails. Module-wide, one for all
// turbines; zeroed by every blade and airfoil set-up, growing otherwise.
#pragma once

#include <array>
#include <cstdint>

namespace vork {

inline constexpr int32_t kAeroMessages = 52;

// Message numbers the module counts.
enum AeroMessage : int32_t {
  kAeroMatrixSize = 1,
  kAeroVectorLength = 2,
  kAeroFileOpen = 10,
  kAeroFileRead = 11,
  kAeroNameNotFound = 12,
  kAeroTooManyRe = 13,
  kAeroNegativeRe = 14,
  kAeroTooManyAoa = 15,
  kAeroReOrder = 16,
  kAeroAoaOrder = 17,
  kAeroSearchDiverged = 18,
  kAeroOutsideLibrary = 19,
  kAeroInterpolation = 20,
  kAeroSpanwiseVelocity = 21,
  kAeroSteadyLoads = 35,
  kAeroTableTooLong = 39,
  kAeroDynamicStall = 49,
  kAeroZeroLift = 50,
};

struct AeroErrorRegistry {
  std::array<int32_t, kAeroMessages> counts{};
};
AeroErrorRegistry& aero_error_registry();

void AERO_ERROR_RESET();
// Adds 1 to the counter of message `number` (1..52; others are not counted).
void AERO_ERROR_COUNT(int32_t number);
int32_t aero_error_count(int32_t number);
// The summary of every non-zero counter on `unit`; the counters stay.
void AERO_ERROR_SUMMARY(int32_t unit);

}  // namespace vork
