#include "programs/pelgir/import/coefficient_confirm.h"

#include <algorithm>
#include <string>

#include "frame/defaults.h"
#include "platform/fio/put.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

void blenod_confirm(CoefficientConfirm& c) {
  c.mass_wording = &kCapitalMass;
  c.offer_present_position = true;
  c.blanks = 1;
  c.position_label = 6500, c.stiffness_label = 6700;
  c.stiffness_at_position = false;
}

bool confirm_coefficient_body_data(Session& s, CoefficientConfirm& c, int32_t& ierr) {
  const FCStr routine{std::string_view(c.routine)};
  // Mass data.
  if (!import_mass_arrays(s, c.routine, ierr)) return false;
  float m[7];
  std::copy(c.mass, c.mass + 7, m);
  if (!import_ask_mass(s, *c.mass_wording, c.routine, m, ierr)) return false;
  import_store_mass(s, m);
  if (!import_ask_cog(s, *c.mass_wording, c.routine, c.cog, ierr)) return false;
  s.kstat(kMassStatus) = 1;
  import_echo_mass(s, *c.mass_wording, c.blanks);
  s.store_text(kMassText, c.text1, c.text2);

  // Initial position: "no" takes the working values (the file's position where it has one).
  if (s.kstat(kLocationStatus) == 0 && !s.define(kRloca, 6, routine, 6410, ierr)) return false;
  const float* present = c.offer_present_position ? s.reals(kRloca) : c.position;
  float offered[6];
  std::copy(present, present + 6, offered);
  if (!import_confirm_position(s, *c.position_wording, c.routine, offered, c.position,
                               c.position_label, c.blanks, ierr))
    return false;
  // The position confirmed is the stiffness reference.
  std::copy(s.reals(kRloca), s.reals(kRloca) + 6, c.position);

  // Hydrostatic stiffness: the coefficients fill the matrix on "no" as well.
  if (s.kstat(kStiffnessStatus) == 0 && !s.define(kRstif, 42, routine, 6610, ierr)) return false;
  if (c.weight_term) {
    // The file's roll and pitch coefficients include the weight term for its own centre of
    // gravity; the body's is the one just confirmed.
    const float shift = s.rconst()[kGrav - 1] *
                        (s.reals(kRmass)[0] * s.reals(kRcog)[2] - c.mass[0] * c.weight_cog_z);
    if (shift != 0.0f) {
      c.restoring[3] -= shift, c.restoring[6] -= shift;
      s.both("     C44 and C55 of the file corrected by " + import_number(-shift) +
             " for the centre of gravity given");
    }
  }
  if (c.weight_term && !BatchModeFlag())
    fio::put(s.term(), "     C44 and C55 include the weight term -M g ZCOG and must not be negative");
  int32_t answer = 1;
  if (!import_ask_yes(s, "SPECIFY HYDROSTATIC STIFFNESS ?", answer, ierr))
    return import_fail(s, c.routine, c.stiffness_label, ierr);
  if (answer == 1 && !import_ask_restoring(s, c.restoring, ierr))
    return import_fail(s, c.routine, 6700, ierr);
  float* rstif = s.reals(kRstif);
  for (int32_t k = 0; k < 6; ++k) rstif[k] = c.stiffness_at_position ? c.position[k] : 0.0f;
  FILL_RESTORING_MATRIX(rstif + 6, c.restoring);
  s.kstat(kStiffnessStatus) = 1;
  import_echo_stiffness(s, c.blanks);
  s.store_text(kStiffnessText, c.text1, c.text2);

  // External linear damping.
  if (!c.offer_damping) return true;
  return import_confirm_damping(s, c.routine, c.damping, c.text1, c.text2, ierr);
}

}  // namespace vork::pelgir
