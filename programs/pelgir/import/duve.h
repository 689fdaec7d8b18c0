// The import of one body's hydrodynamic data from the result file of the hydrodynamic program
// DUVE (default "duve.bin"): added mass and damping, motion transfer functions, first-order wave
// excitation, wave drift damping (simplified or Newman's method), quadratic transfer functions
// and their diagonal, the mean wave drift forces.
//
// The file: line 1 a title, then free-format numbers: the ship flag, NFREQ and the periods [s],
// NDIR and the directions [deg], three items not used, V, ZB, ZG, M, RXX, RYY, RZZ, a ship's mass
// matrix, the stiffness and damping matrices (row by row), the columns (x, y, R) and the
// pontoons; then the sections: added mass and damping (not for a ship), motion transfer
// functions, excitation, drift damping (not for a ship) and the quadratic transfer functions.
// The coefficients are nondimensional; they are made dimensional with the system's water
// density and gravity and the radius L of the first column. Masses and matrices of the header
// are in kg and N and are multiplied by 0.001.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/list_reader.h"
#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

inline constexpr int32_t kDuveMaxPeriods = 30, kDuveMaxDirections = 10, kDuveMaxColumns = 10,
                         kDuveMaxPontoons = 10;

// The six result kinds in the order of the questions.
enum DuveKind : int32_t {
  kDuveAmda, kDuveMotion, kDuveWave, kDuveDriftDamping, kDuveQtf, kDuveDrift, kDuveKinds
};

// The header of the file as both passes read it.
struct DuveHeader {
  std::string title;
  int32_t ship = 0, nfreq = 0, ndir = 0, ncols = 0, npons = 0;
  double period[kDuveMaxPeriods] = {}, direction[kDuveMaxDirections] = {};
  double v = 0, zb = 0, zg = 0, m = 0, rxx = 0, ryy = 0, rzz = 0;  // m times 0.001
  double k[6][6] = {}, d[6][6] = {};  // stiffness and damping, row by row, times 0.001
  double column[kDuveMaxColumns][3] = {};
  bool increasing = false;
  int32_t line = 0;  // the counted line of the next item
};

// What the scan finds and the user chooses.
struct DuveScan {
  DuveHeader h;
  bool found = false;  // a complete header
  bool kind[kDuveKinds] = {};
  bool damping = false;  // the header's stiffness and damping matrices were read
  float mass[7] = {};    // M, RXX, 0, RYY, 0, 0, RZZ
  float cog[3] = {};     // 0, 0, ZG
  double k[6][6] = {};   // the stiffness matrix completed with the columns' waterplane
};

// The scan pass: header, period check, stiffness completion, report and questions. 0 or -1.
int32_t DUVE1(fio::ListReader& in, DuveScan& scan, Session& s);

// Where the read pass puts the chosen kinds (nullptr when not chosen).
struct DuveArrays {
  int32_t* kamda = nullptr;
  float *ramda = nullptr, *rmotrf = nullptr, *rwftrf = nullptr, *rwdam = nullptr,
        *rwadrf = nullptr, *rqtf = nullptr;
  bool newman_flags[9] = {};
};

// The read pass. 0 or -1 after a reported error.
int32_t DUVE2(fio::ListReader& in, const DuveScan& scan, int32_t icof, DuveArrays& a, Session& s);

// The importer; icof the drift damping method (1 simplified, 2 Newman), kept by the caller.
void RDUVE(Session& s, int32_t& icof, int32_t& ierr);

}  // namespace vork::pelgir
