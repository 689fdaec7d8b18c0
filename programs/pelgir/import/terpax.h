// The import of one body's hydrodynamic data from the result file of the diffraction program
// TERPAX (default "terpax_to_vork.dat"): frequency-dependent added mass and damping, first-order
// wave excitation, motion transfer functions, mean drift forces, mass and stiffness matrices.
// The file is in SI units (kg, N, m, s) and is scaled by FAC = 0.001 to the system's t and kN;
// excitation and motion values are multiplied by the imaginary unit (the file's phase reference
// lags a quarter period). Frequencies [rad/s], directions [rad].
//
// The file: line 1 holds "VORK" and "Terpax", line 2 a title, lines 3 to 5 integers in columns
// 33 to 40 (line 4 NDIR, line 5 NFREQ), then sections introduced by a line holding one of the
// keywords "ADDED MASS", "ADDED DAMPING", "WAVE EXCITATION", "MOTION TRANSF", "MEAN DRIFT",
// "MASS MATRIX", "STIFFNESS MATRIX"; numbers are list-directed and may span lines.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/list_reader.h"
#include "programs/pelgir/body_data.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

// The importer (the frame with the two passes).
void RETRPX(Session& s, int32_t& ierr);

// What the scan pass found.
struct TerpaxScan {
  int32_t nfreq = 0, ndir = 0, npair = 0;
  bool amda = false, wave = false, motion = false, drift = false;
  float mass[7] = {};        // the frame's mass values, unscaled
  float stiffness[42] = {};  // (7..42) the file's matrix, unscaled
  float cog[3] = {};
  std::string title;
  int32_t marked[36] = {};   // 1 for an added-mass element taken, column by column
  bool descending = false;   // the frequencies of the file descend
  int32_t symmetry = 0;
};

// Outcome of a pass: 0, or -1 with the line of the failure (and a message on lpu and the
// terminal) for a file that is not a TERPAX file, a block cut by the end of the file, a number
// that does not read or counts below 1.
int32_t TRPX1(fio::ListReader& in, TerpaxScan& scan, const Session& s);

// Fills the arrays of the selected kinds (kamda ... rwadrf: nullptr when not selected).
int32_t TRPX2(fio::ListReader& in, const TerpaxScan& scan, const bool* selected, float fac,
              int32_t* kamda, float* ramda, float* rwftrf, float* rmotrf, float* rwadrf,
              const Session& s);

// The significant-element rule for the added mass at the first frequency: A(i,j) is taken when
// |A(i,j)| > P/100, P = |A11| in the translations, |A44| in the rotations and sqrt(|A11| |A44|)
// for the couplings. Returns the number taken.
int32_t mark_added_mass(const float* a, int32_t* marked);

}  // namespace vork::pelgir
