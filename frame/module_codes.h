// Module codes: the number by which every program tells the shared routines which program runs
// (start-up, the page heading, the file administration, the exit banner).
#pragma once

#include <cstdint>

namespace vork {

enum ModuleCode : int32_t {
  kPelgir = 1,  // input processing
  kKeplan = 2,  // static analysis
  kRuvota = 3,  // time-domain simulation
  kZobane = 4,  // output
  kWuxter = 5,  // export
  // Accepted by the page heading and the file administration (a visualisation module), run by
  // no program.
  kVisualisation = 6,
};

// The module codes of the force evaluations and of the equation system's assembly: the static
// and the time-domain program's.
inline constexpr int32_t kStaticModule = kKeplan;
inline constexpr int32_t kDynamicModule = kRuvota;

}  // namespace vork
