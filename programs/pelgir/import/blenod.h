// The import of one body's hydrodynamic data from the printed output of the hydrodynamic
// program BLENOD (default "blenod.out"): mass matrix, restoring coefficients, first-order wave
// excitation, added mass and damping, motion transfer functions and mean drift in surge, sway
// and yaw. The file holds non-dimensional coefficients in its own axes (its DOFs 2, 3 and 5, 6
// are the body's 3, 2 and 6, 5); they are made dimensional with RHOW, GRAV and a dimensioning
// length L asked from the user. The file has no counts: the user gives NDIR, NFREQ and the
// number of added-mass element pairs, and one read pass finds its places by keywords, each
// sought within 1000 lines of where the reader stands.
#pragma once

#include <cstdint>

#include "platform/fio/list_reader.h"
#include "programs/pelgir/body_data.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

// The importer.
void RBLND(Session& s, int32_t& ierr);

// What the read pass is asked to do.
struct BlenodRequest {
  int32_t nfreq = 0, ndir = 0, npair = 0;
  bool selected[kResultKinds] = {};
  float rho = 0.0f;     // water density [M/L**3]
  float g = 0.0f;       // acceleration of gravity [L/T**2]
  float length = 0.0f;  // the dimensioning length [L]
};

// What it gives the frame: the mass values in the order of RMASS (products of inertia as the
// mass-matrix entries), the centre of gravity, C33, C34, C35, C44, C45, C46, C55, C56, and the
// number of added-mass element pairs filled.
struct BlenodResult {
  float mass[7] = {};       // [M], then the inertias [ML**2]
  float cog[3] = {};        // [L]
  float restoring[8] = {};  // C33 [F/L]; C34, C35 [F]; C44, C45, C46, C55, C56 [FL]
  int32_t pairs = 0;
};

// The read pass. Arrays of kinds not selected, or all of them for a pass that only checks the
// file, are nullptr. 0, or -1 with the error trace and a message naming the file's line.
int32_t BLND2(fio::ListReader& in, const BlenodRequest& r, int32_t* kamda, float* ramda,
              float* rwftrf, float* rmotrf, float* rwadrf, BlenodResult& out, const Session& s);

// B(i,j) = A(p(i), p(j)) for 6x6 matrices (n = 6, column by column), B(i) = A(p(i)) for lists
// (n = 1), p = (1, 3, 2, 4, 6, 5); A is left unchanged (B may be A). work: 36 reals.
void SWAP_DOF_PAIRS(int32_t n, int32_t count, const float* a, float* b, float* work);

// Changes the sign of every M(i,j) for which exactly one of i and j is 2 or 5.
void FLIP_DOF_SIGNS(float* m);

}  // namespace vork::pelgir
