// The import of one body's hydrodynamic data from the main output file of the diffraction
// program WAMIT (default "wamit.out"): frequency-dependent added mass and damping, Haskind or
// diffraction exciting forces, response amplitude operators, mean drift forces (momentum
// conservation or pressure integration), bidirectional mean drift, and the header values the
// body needs (depth, density, symmetry, length scale, position, volumes, restoring
// coefficients, centre of gravity, radii of gyration, external mass and damping matrices).
//
// WAMIT writes its tables nondimensional; the read pass makes them dimensional with the system's
// water density and gravity and the file's length scale L. The density scale factor FAC (system
// density over file density, snapped to 0.001, 1 or 1000) scales only the external mass and
// damping matrices of the header. Periods are stored as circular frequencies in ascending order,
// headings in radians.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/list_reader.h"
#include "programs/pelgir/body_data.h"
#include "programs/pelgir/import/text_lines.h"

namespace vork::pelgir {

// The eight result kinds of a WAMIT output file.
enum WamitKind : int32_t {
  kWamitAmda, kWamitHaskind, kWamitDiffraction, kWamitRao, kWamitMomentum, kWamitPressure,
  kWamitBiMomentum, kWamitBiPressure, kWamitKinds
};

// What the scan finds (and what the driver hands to the read).
struct WamitScan {
  float fac = 1.0f;
  int32_t nper = 0, nhead = 0, ndir2 = 1, nfreq2 = 1, nadm = 0;
  bool kind[kWamitKinds] = {};
  bool damping = false;
  float damp[36] = {};  // element 6(r-1)+c: file row r, column c, times FAC
  bool increasing = false;
  int32_t nbody = 1, ib = 1;
  float length = 1.0f;
  bool depth_found = false;
  float depth = 9999.0f;
  float massdata[7] = {};
  float stiff[8] = {};
  float pos[6] = {};
  float cog[3] = {};
  std::string text;  // 60 characters
  int32_t isym = 0;
  // The added mass of the blocks "Wave period = infinite" (zero frequency, [0]) and "Wave
  // period = zero" (infinite frequency, [1]) for the chosen body, dimensional, element (i, j) at
  // 6(j-1)+(i-1); found when the file holds the block and the read took it.
  bool limit_found[2] = {};
  float limit_mass[2][36] = {};
};

// Period pass helper: counts the heading blocks of the section whose naming line was just read
// (mode 0 exciting forces and drift, 1 response amplitudes). Leaves the line that ended the
// section in `line`; false when the file ended.
bool COUNT_WAMIT_HEADINGS(TextLines& in, int32_t mode, int32_t& nhead, int32_t& ndir2,
                          std::string& line, bool& pair);

// The scan: header pass, period pass, report, the result-kind questions, then mass, inertias and
// stiffness made dimensional. 0, or -1 after a reported error.
int32_t WAMIT1(TextLines& in, WamitScan& scan, Session& s);

// The read of the chosen tables into the arrays the driver has defined. 0, or -1 after a
// reported error.
int32_t WAMIT2(TextLines& in, WamitScan& scan, Session& s);

// The importer (the frame with the two passes).
void RWAMIT(Session& s, int32_t& ierr);

}  // namespace vork::pelgir
