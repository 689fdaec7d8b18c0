// The mass model of the bodies and the equation-system preparation that builds it.
#include "dynamics/mass_model.h"

#include <cmath>
#include <string>

#include "dynamics/equation_system.h"
#include "forces/depth_factors.h"
#include "forces/module/force_module.h"
#include "forces/user_libraries.h"
#include "forces/slender_mass.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/workspace.h"

namespace vork {

namespace {

constexpr int32_t kBodyNamespace = 1;  // the bodies' identifiers

// Rigid-body mass about the origin of a six-DOF body: the coupling blocks from m times the
// centre of gravity, the inertia tensor in the lower right block.
void rigid_body_mass(const float* mass, const float* cog, float* m36) {
  const float m = mass[0];
  const float mx = m * cog[0], my = m * cog[1], mz = m * cog[2];
  const float coupling[9] = {0, mz, -my, -mz, 0, mx, my, -mx, 0};
  for (int32_t i = 0; i < 9; ++i) {
    m36[9 + i] = coupling[i];
    m36[18 + i] = -coupling[i];
  }
  // The tensor arrives as its lower triangle, row by row, after the mass, and is mirrored below
  // into nine words. It is taken as it stands: no parallel-axis term is added for the offset of
  // the centre of gravity, so it must already refer to the origin.
  const float i11 = mass[1], i21 = mass[2], i22 = mass[3], i31 = mass[4], i32 = mass[5],
              i33 = mass[6];
  const float inertia[9] = {i11, i21, i31, i21, i22, i32, i31, i32, i33};
  for (int32_t i = 0; i < 9; ++i) m36[27 + i] = inertia[i];
}

// The body's part of a table by its start word; null when the system has no such table.
template <class T>
const T* from(const T* table, int32_t start) {
  // Start words count from 1, so a start of 1 is the table's own first word.
  return table ? table + (start - 1) : nullptr;
}

void report_body(int32_t ibody, int32_t lpu) {
  fio::Rec r;
  r.A(" *** ERROR for body number").I(ibody, 3);
  fio::put(lpu, r);
}

// Added mass of a small-volume body: the submerged added mass in DOF 1-3 scaled by the depth
// factors at its static depth; above the last tabulated depth the body is out of the water.
bool small_volume_added_mass(int32_t ndepth, const float* small, const float* position,
                             int32_t small_flag, float* added, int32_t lpu, int32_t& ierr) {
  if (small == nullptr) return true;  // the system has no small-volume data: no added mass
  const float d = position[2] - small[kSbDepthReference - 1];
  // Five tables of ndepth words each lie one after another from here: the depths themselves, then
  // the four columns handed to CALVMD.
  const float* depths = small + (kSbDepthTable - 1);
  float factors[4] = {0, 0, 0, 0};  // RVOL, RAM1, RAM2, RAM3
  // Testing the count first keeps an empty table from being indexed at -1. Above the last depth
  // the call is skipped and the factors stay 0, so the body gets zero added mass without an error.
  if (ndepth <= 0 || d <= depths[ndepth - 1]) {
    CALVMD(ndepth, depths, depths + ndepth, depths + 2 * ndepth, depths + 3 * ndepth,
           depths + 4 * ndepth, d, lpu, factors, ierr);
    if (ierr < 0) return false;
  }
  if (small_flag != 0) {
    // Words 0, 4 and 8 are the diagonal of the translational block. The volume factor in
    // factors[0] is not used here; a RAM1 of 0.5 with a tabulated added mass of 10 gives 5 in the
    // first direction.
    for (int32_t k = 0; k < 3; ++k) added[4 * k] = factors[1 + k] * small[kSbAddedMass - 1 + k];
  }
  return true;
}

}  // namespace

// Builds one body's record as a structural block, an added-mass block and a final copy of the
// structural one. Six-DOF bodies get rigid-body, tabulated and slender-element contributions;
// every other class gets its mass on the translational diagonal and the depth-scaled added mass.
// On failure ierr is -1, the body is named on the print unit and the dry-mass copy is not made.
void MASMAT(int32_t dof_class, const float* mass, const float* added_mass, int32_t added_mass_flag,
            int32_t slender_flag, const int32_t* slender_int, const float* slender_real,
            int32_t nslender, const float* slender94, const float* cog, float* model,
            const int32_t* slender92, const float* slender93, int32_t ndepth,
            const float* small, const float* position, int32_t small_flag,
            const double* rotation, const double* /*state*/, int32_t ibody, int32_t lpu,
            int32_t& ierr) {
  // Contributions that do not apply are simply skipped, and the slender elements are added with
  // +=, so the record must start from zero even when the preparation is repeated.
  for (int32_t i = 0; i < kMassModelWords; ++i) model[i] = 0.0f;
  model[0] = model[4] = model[8] = mass[0];
  float* added = model + (kAddedMassWord - 1);
  const auto fail = [&] {
    ierr = -1;
    TRACE_ERROR_RETURN("MASMAT", 100, lpu, ierr);
    report_body(ibody, lpu);
  };
  if (dof_class == kSixDofClass) {
    rigid_body_mass(mass, cog, model);
    if (added_mass_flag != 0) {
      // The reader keeps the matrix column by column; the model holds it in its blocks.
      added_mass_into_blocks(added_mass, added);
    }
    if (slender_flag == 1 && nslender > 0) {
      // The slender elements' structural mass and their still-water added mass at the body's
      // static position.
      float block[kMassBlockWords];
      // The same scratch block serves both calls, so the structural mass has to be added to the
      // model before MADDHF receives the block for the added mass.
      DHF_MASS(block, slender_real, slender_int, nslender);
      for (int32_t i = 0; i < kMassBlockWords; ++i) model[i] += block[i];
      int32_t status = 0;
      MADDHF(block, slender_real, slender_int, nslender, slender94, rotation, slender92,
             slender93, ResultBuffer{}, ibody, 0, kPlaceByOffset, position, nullptr, 1, lpu,
             status);
      if (status < 0) return fail();
      for (int32_t i = 0; i < kMassBlockWords; ++i) added[i] += block[i];
    }
  } else if (!small_volume_added_mass(ndepth, small, position, small_flag, added, lpu, ierr)) {
    return fail();
  }
  // Copied last so that it includes the slender elements' structural mass; the added mass stays
  // out of it.
  for (int32_t i = 0; i < kMassBlockWords; ++i) model[kDryMassWord - 1 + i] = model[i];
}

// Runs a Cholesky factorisation of structural plus added mass over the free modes and returns the
// first mode whose pivot vanishes, numbered from 1. A default result, with mode 0, means that
// every free mode has inertia; a body with no free mode gets that too.
MasslessMode first_massless_mode(const float* model, const int32_t* free) {
  int32_t modes[6], n = 0;
  // Packs the free modes so that held ones take no part: free flags 1, 0, 1, 0, 0, 0 give modes 0
  // and 2 and a 2 by 2 matrix.
  for (int32_t j = 0; j < 6; ++j)
    if (free[j] != 0) modes[n++] = j;
  const auto term = [&](int32_t r, int32_t c) {
    const int32_t w = mass_block_word(modes[r], modes[c]);
    return double{model[kStructuralMassWord - 1 + w]} + double{model[kAddedMassWord - 1 + w]};
  };
  double l[6][6] = {};
  for (int32_t c = 0; c < n; ++c) {
    double pivot = term(c, c);
    // The pivot is the inertia left once the coupling to the earlier free modes is taken out. A
    // surge mass of 2, a surge-pitch coupling of 6 and a pitch inertia of 18 leave 18 - 36 / 2 =
    // 0, so pitch is reported although its own diagonal is positive.
    for (int32_t k = 0; k < c; ++k) pivot -= l[c][k] * l[c][k];
    const double diagonal = std::fabs(term(c, c));
    // The limit is relative to the mode's own diagonal, so it does not depend on the units of mass
    // or inertia. The negated comparison also catches a NaN, and a zero diagonal fails because 0
    // is not greater than 0.
    if (!(pivot > kMasslessPivot * diagonal) || !std::isfinite(pivot)) {
      const int32_t w = mass_block_word(modes[c], modes[c]);
      return {modes[c] + 1, model[kStructuralMassWord - 1 + w], model[kAddedMassWord - 1 + w],
              pivot};
    }
    l[c][c] = std::sqrt(pivot);
    for (int32_t r = c + 1; r < n; ++r) {
      double v = term(r, c);
      for (int32_t k = 0; k < c; ++k) v -= l[r][k] * l[c][k];
      l[r][c] = v / l[c][c];
    }
  }
  return {};
}

// Needs a mode from 1 to 6, since it indexes the table of terms; callers must drop the mode 0
// result first. The error flag changes only the leading word of the message.
void write_massless_mode(int32_t lpu, bool error, int32_t ib, const MasslessMode& m,
                         std::string_view consequence) {
  struct Term {
    const char* mode;
    const char* name;
    const char* what;
    const char* added;
  };
  static const Term kTerms[6] = {
      {"1 (surge)", "RM", "mass", "added mass A11"},
      {"2 (sway)", "RM", "mass", "added mass A22"},
      {"3 (heave)", "RM", "mass", "added mass A33"},
      {"4 (roll)", "RIXX", "roll moment of inertia", "added inertia A44"},
      {"5 (pitch)", "RIYY", "pitch moment of inertia", "added inertia A55"},
      {"6 (yaw)", "RIZZ", "yaw moment of inertia", "added inertia A66"}};
  const Term& t = kTerms[m.mode - 1];
  char id[8];
  int32_t status = 0;
  NS_GET_ID(ib, FStr(id, 8), kBodyNamespace, status);
  // A body whose identifier cannot be fetched is reported by its number instead.
  const std::string name =
      status < 0 ? std::to_string(ib) : std::string(FCStr(id, 8).trimmed());
  fio::blank(lpu);
  fio::put(lpu, fio::Rec().A(error ? " *** ERROR, body " : " *** WARNING, body ").A(name)
                    .A(" mode ").A(t.mode).A(": the body's ").A(t.what).A(" ").A(t.name)
                    .A(" is").E(m.mass, 12, 4));
  fio::Rec added;
  added.A("     and its ").A(t.added).A(" is").E(m.added, 12, 4);
  const double sum = double{m.mass} + double{m.added};
  // The remainder after coupling is printed only when the mode has a positive, finite inertia of
  // its own; otherwise the two printed terms already explain the failure.
  if (sum > 0.0 && std::isfinite(sum))
    added.A("; its coupling to the body's other modes leaves")
        .E(static_cast<float>(m.pivot), 12, 4);
  fio::put(lpu, added);
  fio::put(lpu, std::string("     ") + std::string(consequence));
  fio::put(lpu, std::string("     give the body its ") + t.what + " (Body mass data)");
}

// Checks every body instead of stopping at the first bad one, so one run lists them all, though
// with only the first failing mode of each. Without the equation table or the mass models there is
// nothing to check and the answer is true.
bool free_modes_have_inertia(const int32_t* ws, const int32_t* ipdms, std::string_view consequence,
                             int32_t lpu) {
  const WorkspaceArrays a{const_cast<int32_t*>(ws), ipdms};
  if (!a.present(kMdofeqArray) || !a.present(kMassModelArray)) return true;
  const int32_t nbody = KeyData<const int32_t>(a.ints(kKeyArray))[kNbdy];
  const int32_t* mdofeq = a.ints(kMdofeqArray);
  bool sound = true;
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    int32_t free[6];
    // A positive entry marks a free degree of freedom; zero and negative entries count as held.
    // Roll of body 2 is entry 6 * 1 + 3 = 9.
    for (int32_t j = 0; j < 6; ++j) free[j] = mdofeq[6 * (ib - 1) + j] > 0 ? 1 : 0;
    const MasslessMode m = first_massless_mode(body_mass_model(a.reals(kMassModelArray), ib), free);
    if (m.mode == 0) continue;
    write_massless_mode(lpu, true, ib, m, consequence);
    sound = false;
  }
  return sound;
}

// Stops at the first body that fails, leaving the models of the bodies after it unbuilt.
void PRPEQM(int32_t nbody, const int32_t* dof_class, int32_t nikbdy, const int32_t* key_records,
            int32_t nirbdy, const int32_t* status_records, const float* masses,
            const float* added_masses, const float* cogs, const int32_t* slender_int,
            const float* slender_real, const float* small_volume, const float* positions,
            float* models, const int32_t* slender92, const float* slender93, double* rotations,
            const float* slender94, const double* states, int32_t lpu, int32_t& ierr) {
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    const BodyKeyRecord<const int32_t> key(key_records, nikbdy, ib);
    const BodyGroupStatus<const int32_t> status(status_records, nirbdy, ib);
    const float* position = positions + kBodyLocationWords * (ib - 1);
    const double angles[3] = {position[3], position[4], position[5]};
    double* rotation = body_rotation(rotations, ib);
    // Must come before MASMAT, which places the slender elements with this matrix. It is written
    // into the shared rotations array, so it remains there after the preparation.
    ROT_MATRIX_FROM_ANGLES_D(angles, rotation);
    MASMAT(dof_class[ib - 1], masses + kBodyMassWords * (ib - 1),
           from(added_masses, key[kAddedMassStart]), status[kAddedMassStatus],
           status[kDistElementStatus], from(slender_int, key[kDistIntStart]),
           from(slender_real, key[kDistRealStart]), key[kDistElementCount],
           from(slender94, key[kElementFrameStart]), cogs + kBodyGravityCentreWords * (ib - 1),
           models + kMassModelWords * (ib - 1), slender92, slender93, key[kSmallBodyDepths],
           from(small_volume, key[kSmallBodyStart]), position, status[kSmallBodyStatus],
           rotation, states + kStateWords * (ib - 1), ib, lpu, ierr);
    if (traced_error_exit(ierr < 0, "PRPEQM", 1000, lpu, ierr)) return;
  }
}

namespace {

// The information block's call stage of the preparation.
constexpr int32_t kPreparationStage = 2;

}  // namespace

// Sizes the force module's storage, hands it the system data, loads the user libraries and then
// builds the mass models, returning at the first failing step.
void PRPFOCAL(int32_t* ws, const int32_t* ipdms, const TestPrintTable& tp, int32_t lut,
              int32_t lpu, int32_t& ierr) {
  int32_t print_status = 0;
  const int32_t level =
      tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, "PRPFOCAL", lpu, print_status) : 0;
  const TestPrintScope test_print("PRPFOCAL", level, lpu);
  const auto slot = [&](int32_t n) { return ipdms[n - 1]; };
  // Array numbers count from 1, and an array without a positive start gives null, which is how
  // optional tables reach the code below.
  const auto ints = [&](int32_t n) { return slot(n) > 0 ? &iw(ws, slot(n)) : nullptr; };
  const auto reals = [&](int32_t n) { return slot(n) > 0 ? &rw(ws, slot(n)) : nullptr; };
  const auto doubles = [&](int32_t n) { return slot(n) > 0 ? &dw(ws, slot(n)) : nullptr; };
  const KeyData<const int32_t> key(ints(kKeyArray));
  const int32_t nbody = key[kNbdy];
  // Sized on every preparation, not only the first of the run: the module arrays grow only, so
  // a system read later with more bodies, kinds or named objects gets room for them.
  const int32_t* libraries = ints(kLibraryStartArray);
  // The entry behind the last library's start closes the table, and starts count from 1: with two
  // libraries and starts 1, 4, 9 the total is 8.
  const int32_t nlib = libraries ? libraries[key[kUserLibraryCount]] - 1 : 0;
  const int32_t named = 2 * nbody + key[kExtForceGroupCount] + key[kNcpl] + key[kCouplingPointCount];
  ALLOCATE_STOR(nbody, key[kNfoknd], named, nlib, GET_INSTALL_PARAM(kCharsPerWordParam), lpu, ierr);
  if (traced_error_exit(ierr < 0, "PRPFOCAL", 300, lpu, ierr)) return;
  const float* constants = reals(kConstantArray);
  SET_STOR_MODE(kPreparationStage);
  STOR_SYSINFO(ws, ws, ipdms, key[kNikbdy], ints(kIkbdy), kPreparationStage, nbody, 1, 1, 1.0f,
               constants[0], constants[1], constants[2], constants[3]);
  // The user force libraries are loaded whenever a system declares them.
  if (key[kUserLibraryCount] > 0) {
    int32_t status = 0;
    load_system_user_libraries(ws, ipdms, lut, lpu, status);
    if (traced_error_exit(status < 0, "PRPFOCAL", 700, lpu, ierr)) return;
  }
  PRPEQM(nbody, ints(kMotmod), key[kNikbdy], ints(kIkbdy), key[kNirbdy], ints(kIrbdy),
         reals(kRmas), reals(kAmas), reals(kCog), ints(kKdhf),
         reals(kRdhf), reals(kRsml), reals(kPosini), reals(kMassModelArray),
         ints(kDepthIndexArray), reals(kDepthRealArray), doubles(kGammaArray),
         reals(kElementFrameArray), doubles(kStateArray), lpu, ierr);
  // Nothing follows, so the result of the test is not needed; the caller sees the failure in ierr.
  traced_error_exit(ierr < 0, "PRPFOCAL", 800, lpu, ierr);
}

}  // namespace vork
