// The closing steps of the importers that take restoring coefficients rather than a stiffness
// matrix (WAMIT, MOSES, the SESAM Interface File, BLENOD): the mass data, the initial position,
// the hydrostatic stiffness from eight restoring coefficients and the external linear damping
// matrix, each asked with the file's values as defaults, stored, marked in KSTAT and echoed in
// capitals, on the steps of the importer frame.
#pragma once

#include <cstdint>
#include <string>

#include "programs/pelgir/body_data.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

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
  // The wording of the mass and position steps.
  const MassWording* mass_wording = &kCoefficientMass;
  const PositionWording* position_wording = &kCapitalPosition;
  // The position block offers the body's present RLOCA rather than `position` (still taken on
  // "no").
  bool offer_present_position = false;
  // Blank lines before each echo heading, and the trace labels of the position and stiffness
  // questions.
  int32_t blanks = 2;
  int32_t position_label = 6400, stiffness_label = 6600;
};

// BLENOD's steps: its mass block, the present position offered, one blank line before each
// echo, the stiffness reference at zero.
void blenod_confirm(CoefficientConfirm& c);

// Steps 14 to 17 of the frame; false with IERR = -1 and the trace after a failed question.
bool confirm_coefficient_body_data(Session& s, CoefficientConfirm& c, int32_t& ierr);

}  // namespace vork::pelgir
