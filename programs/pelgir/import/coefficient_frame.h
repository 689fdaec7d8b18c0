// The closing steps of the importers that take restoring coefficients rather than a stiffness
// matrix (BLENOD, the SESAM Interface File): mass data, initial position and hydrostatic
// stiffness asked in capitals, the eight coefficients placed by FILL_RESTORING_MATRIX.
#pragma once

#include <cstdint>

#include "programs/pelgir/body_data.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

// Where the importers' texts and defaults differ.
struct CoefficientDialogue {
  const char* mass_question;  // "SPECIFY BODY MASS DATA ?"
  const char* mass_block;     // "MASS DATA"
  const char* mass_first;     // "BODY MASS (BODY FIXED ORIGIN)"
  const char* const* position_names;  // the six entries of "INITIAL POSITION"
  // The position block offers the body's present RLOCA (else the working set's position).
  bool offer_present_position;
};

extern const CoefficientDialogue kBlenodDialogue;

// Mass data (work.mass, work.cog as the reader delivered them), initial position and the
// stiffness from the eight restoring coefficients c (C33, C34, C35, C44, C45, C46, C55, C56),
// each asked, stored, marked in KSTAT and echoed; the stiffness reference position is zero.
bool confirm_coefficient_data(Session& s, const ImporterTexts& t, const CoefficientDialogue& d,
                              ImportWork& work, const float* c, int32_t& ierr);

}  // namespace vork::pelgir
