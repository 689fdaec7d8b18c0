// The import of one body's hydrodynamic data from the ".hyd" file of the outside program MOSES
// (default "hydro.hyd"): frequency-dependent added mass and damping, first-order exciting forces
// and mean drift forces, and the body mass. Motion transfer functions are not taken.
//
// The file is text, read by keywords found anywhere in a line: "-dimen" (must say "Meters",
// may say "M-Tons"), "HYDRODYNAMICS", "I_TOTAL" (its 4th item the body mass), "-PERIOD" and
// "-HEADING" (the lists), then per period "H_DAMP" and "H_AMASS" (36 values per unit mass, row by
// row), per period and heading "H_FORCE" (25 values, two components summed) and per period
// "M_DRIFT" (1 + 12 NDIR values). A record's values follow its keyword on the line and go on on
// the following lines. Forces are multiplied by the acceleration of gravity when the file is in
// "M-Tons"; directions are stored as heading - 180 degrees, in radians.
#pragma once

#include <cstdint>

#include "programs/pelgir/body_data.h"
#include "programs/pelgir/import/text_lines.h"

namespace vork::pelgir {

inline constexpr int32_t kMosesMaxPeriods = 100, kMosesMaxHeadings = 50;

struct MosesScan {
  int32_t nfreq = 0, ndir = 0;
  double w[kMosesMaxPeriods] = {};    // ascending frequencies
  double dir[kMosesMaxHeadings] = {}; // heading - 180 [deg]
  bool kam = false, kexc = false, kdrift = false;
  bool krev = false;  // periods decreasing in the file
};

// The scan pass with the result-kind questions; 0 or -1 after a reported error.
int32_t MOSES1(TextLines& in, MosesScan& scan, Session& s);

// The read pass into the arrays of the chosen kinds (nullptr when not chosen); mass[0] receives
// the body mass. 0 or -1 after a reported error.
int32_t MOSES2(TextLines& in, const MosesScan& scan, float* mass, int32_t* kamda, float* ramda,
               float* rwftrf, float* rwadrf, Session& s);

void RMOSES(Session& s, int32_t& ierr);

}  // namespace vork::pelgir
