// The import of one body's hydrodynamic data from a SESAM Interface File (default "G1.SIF",
// file kind 10 on its own unit): frequency-dependent added mass and damping, first-order exciting
// forces, motion transfer functions, mean drift forces (momentum conservation in surge, sway and
// yaw, or pressure integration in six degrees of freedom), wave drift damping for Newman's method
// and the difference- or sum-frequency forces of one direction, with the body's mass, centre of
// gravity, position and restoring coefficients as the defaults of the closing questions.
//
// The scan pass SIF1 reads the global definitions (gravity, water density, depth), makes the
// density factor FAC = rho(system) / rho(file) (snapped to 0.001, 1 or 1000 when close), lets the
// user choose the body, counts directions and frequencies, decides which added-mass elements
// depend on frequency and asks for each kind found. The read pass SIF2 stores every result
// relative to the body's yaw, with the wave phase moved to the body origin when the origin lies
// away from the file's, forces, masses and damping scaled by FAC.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// The result kinds a SESAM Interface File can hold, in the order of the read pass.
enum SifKind : int32_t {
  kSifAmda,           // "W1MATRIX" kinds 12 and 21
  kSifExcitation,     // "W1EXFORC"
  kSifDifference,     // "W2EXFDIF"
  kSifSum,            // "W2EXFSUM"
  kSifMotion,         // "W1MOTION"
  kSifMomentumDrift,  // "W2HDRIFT": surge, sway, yaw
  kSifPressureDrift,  // "W2MDRIFT": six degrees of freedom
  kSifDriftDamping,   // "W2WDDMAT": 3x3 drift damping of surge, sway, yaw
  kSifKinds
};

// What the scan pass hands the driver and the read pass.
struct SifScan {
  float fac = 0.001f;    // density factor applied to forces, masses, stiffness and damping
  float gfile = kStandardGravity;   // gravity of the file [L/T**2]
  int32_t nfreq = 0, ndir = 0;
  int32_t ndir2 = 1;     // directions of the second-order data
  bool freq_asc = true;  // the file's frequencies increase with their index
  int32_t nbody = 0, ib = 1;
  int32_t npair = 0;
  int32_t eloff[6][6] = {};  // eloff[i][j] of element (i+1, j+1): 0 or its first word in RAMDA
  bool kind[kSifKinds] = {};
  bool dampfound = false;    // a damping matrix (kind 21) of the body is on the file
  float mass7[7] = {};       // M, then the elements (4,4), (5,4), (5,5), (6,4), (6,5), (6,6)
  float cog3[3] = {};
  float pos6[6] = {};        // x, y, z [L], roll, pitch, yaw [deg]
  float c8[8] = {};          // C33, C34, C35, C44, C45, C46, C55, C56
  float diag6[6] = {1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f};
};

// The start words of the arrays the read pass fills (nullptr where a kind is not read).
struct SifArrays {
  int32_t* kamda = nullptr;
  float* ramda = nullptr;
  float* rwftrf = nullptr;
  float* rmotrf = nullptr;
  float* rwadrf = nullptr;
  float* rwdamn = nullptr;
  float* rqtf = nullptr;
};

// The scan pass on the file open on `unit`; 0, or -1 after the "*** SIF READING ERROR ***" lines
// and the trace.
int32_t SIF1(int32_t unit, SifScan& sc, Session& s);

// The read pass into the arrays of the chosen kinds; sets the status words of the kinds read.
// 0, or -1 after a reported error.
int32_t SIF2(int32_t unit, const SifScan& sc, const SifArrays& a, Session& s);

// Read item "SESAM Interface File (SIF)" of the body read menu. `icof` becomes 2 (Newman's
// method) when wave drift damping was read.
void RSIF(Session& s, int32_t& icof, int32_t& ierr);

}  // namespace vork::pelgir
