// The closing steps of the importers that take restoring coefficients rather than a stiffness
// matrix (WAMIT, DUVE, MOSES): the mass data, the initial position, the hydrostatic stiffness
// from eight restoring coefficients and the external linear damping matrix, each asked with the
// file's values as defaults, stored, marked in KSTAT and echoed in capitals.
#pragma once

#include <cstdint>
#include <string>

#include "programs/pelgir/body_data.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

// The six entries of the position block and the six echo lines (text, name, unit).
struct PositionTexts {
  const char* entries[6];
  const char* echo[6][3];
};

struct CoefficientConfirm {
  const char* routine = "";
  // Mass-matrix values: M, then the elements (4,4), (5,4), (5,5), (6,4), (6,5), (6,6).
  float mass[7] = {};
  float cog[3] = {};
  float position[6] = {};   // the defaults of the position block; also taken on "no"
  float restoring[8] = {};  // C33, C34, C35, C44, C45, C46, C55, C56
  // The restoring coefficients hold the weight term -M g ZCOG of the file's mass (mass[0]) at
  // this height of its centre of gravity: C44 and C55 are corrected to the mass and centre of
  // gravity confirmed before they are offered.
  bool weight_term = false;
  float weight_cog_z = 0.0f;
  // Reference position of the stiffness: the confirmed initial position, or zeros.
  bool stiffness_at_position = true;
  bool offer_damping = false;
  float damping[36] = {};   // RLDAMP as stored: element 6(r-1)+c of file row r, column c
  std::string text1, text2;
  // The position block's entries and the echo's texts (name, unit), where an importer has its
  // own; nullptr gives the capitals of the common frame.
  const PositionTexts* position_texts = nullptr;
};

// Steps 14 to 17 of the frame; false with IERR = -1 and the trace after a failed question.
bool confirm_coefficient_body_data(Session& s, CoefficientConfirm& c, int32_t& ierr);

// The dialogue pieces of those steps, for importers that fill the body in their own order.
// The echo of RCOG and RMASS in capitals.
void echo_mass_data(const Session& s);
// "SPECIFY INITIAL POSITION ?", the block with `position` as defaults; RLOCA := position (which
// takes the answers), KSTAT(1) = 1 and the echo. RLOCA must be defined.
bool confirm_position(Session& s, FCStr routine, float* position, int32_t& ierr,
                      const PositionTexts* texts = nullptr);
// The block "RESTORING COEFFICIENTS" of C33 ... C56.
bool ask_restoring(Session& s, float* c, int32_t& ierr);
void echo_stiffness(const Session& s);
// "USE EXTERNAL LINEAR DAMPING MATRIX ?": on yes RLDAMP := damping, KSTAT(7) = 1, the echo and
// the text.
bool confirm_damping(Session& s, FCStr routine, const float* damping, const std::string& text1,
                     const std::string& text2, int32_t& ierr);

// The 44-dash echo of a 6x6 matrix m (column by column) under its title and unit heading.
void echo_matrix(const Session& s, const char* title, const char* units, const float* m);

}  // namespace vork::pelgir
