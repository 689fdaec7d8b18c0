// The mass model of the bodies: per body 108 single-precision words, three 6 x 6 matrices about
// the body origin in body axes (words 1-36 the structural mass [M, M L, M L**2], words 37-72 the
// added mass, words 73-108 the dry copy of words 1-36 that the time-dependent masses restore
// from). Each matrix is four 3 x 3 blocks of 9 words by columns: rows 1-3 x columns 1-3, rows
// 4-6 x columns 1-3, rows 1-3 x columns 4-6, rows 4-6 x columns 4-6; the diagonal is therefore
// words 1, 5, 9, 28, 32, 36.
#pragma once

#include <cstdint>
#include <string_view>

#include "forces/kinematic_forces.h"
#include "frame/motion_records.h"
#include "platform/fio/text.h"

namespace vork {

// Work-space arrays of the body motion (element pointers in IPDMS).
enum BodyMotionArray : int32_t {
  kStateArray = 661,      // STATE, 12 doubles per body
  kMassModelArray = 662,  // 108 singles per body
  kGammaArray = 664,      // 9 doubles per body
  kGaminiArray = 665,     // 18 doubles per body
  kAccglbArray = 666,     // 6 doubles per body
  kVellocArray = 667,     // 6 doubles per body
  kStatotArray = 684,     // 12 doubles per body
  kStatewArray = 721,     // 12 doubles per body
  kGammawArray = 722,     // 9 doubles per body
  kIauxaxArray = 724,     // 1 integer per body
};

// The test-print table of the body-dynamics routines (their names, 6 characters, and levels).
struct TestPrintTable {
  int32_t nrpri = 0;
  const FCStr* names = nullptr;
  const int32_t* levels = nullptr;
};

// The mass model's layout (kMassModelWords, the three matrices, mass_block_word):
// frame/motion_records.h.

// DOF class of a body (array 80): six degrees of freedom, or three (a small-volume body).
inline constexpr int32_t kSixDofClass = 1;
inline constexpr int32_t kThreeDofClass = 2;

// One body's mass model.
//   dof_class      kSixDofClass, any other value is a three-DOF small-volume body
//   mass           7 values: m [M], inertia about the origin I11, I21, I22, I31, I32, I33
//   added_mass     the reader's 6 x 6 added-mass matrix, 36 values column by column, put into
//                  the block order of words 37-72 when added_mass_flag is non-zero
//   slender_flag   1 when the body has slender elements: their structural mass (DHF_MASS) and
//                  still-water added mass at the static position (MADDHF) are added
//   cog            centre of gravity xg, yg, zg in body axes [L]
//   model          108 words, output
//   ndepth, small  the small-volume depth table length and the small-volume data (array 40 from
//                  the body's start): SVOL, SAM1-SAM3 in words 2-4, the depth reference in word
//                  11, from word 23 the depths and the RVOL, RAM1-RAM3 columns
//   position       static position (x, y, z, roll, pitch, yaw)
//   small_flag     non-zero when the small-volume added mass applies
// The slender arguments (integer and real data, count, the further tables) are handed on to the
// slender-element mass models (forces/slender_mass.h); the depth directory and tables (arrays
// 92 and 93) whole, as the elements' words address them. Failure: " *** ERROR for body number", IERR -1, trace "MASMAT".
void MASMAT(int32_t dof_class, const float* mass, const float* added_mass, int32_t added_mass_flag,
            int32_t slender_flag, const int32_t* slender_int, const float* slender_real,
            int32_t nslender, const float* slender94, const float* cog, float* model,
            const int32_t* slender92, const float* slender93, int32_t ndepth, const float* small,
            const float* position, int32_t small_flag, const double* rotation,
            const double* state, int32_t ibody, int32_t lpu, int32_t& ierr);

// The equation-system preparation: for every body the rotation matrix from its static angles
// (array 664, 9 doubles) and its mass model (array 662). The arrays are those of the reader,
// whole (the body's part is found through its key record: added mass by word 11, small-volume
// data by word 70 with word 69 depths, slender data by words 82-84 and 140, the depth tables
// 92 and 93 whole); the flags come from the second per-body record (word 4 added mass, 35
// small volume, 43 slender elements).
void PRPEQM(int32_t nbody, const int32_t* dof_class, int32_t nikbdy, const int32_t* key_records,
            int32_t nirbdy, const int32_t* status_records, const float* masses,
            const float* added_masses, const float* cogs, const int32_t* slender_int,
            const float* slender_real, const float* small_volume, const float* positions,
            float* models, const int32_t* slender92, const float* slender93, double* rotations,
            const float* slender94, const double* states, int32_t lpu, int32_t& ierr);

// A mode of a body that its mass model leaves without inertia: its structural and added
// diagonal terms, and the pivot left of them once the body's free modes before it are taken
// out (the mode's step of a Cholesky factorisation of the free modes' block, in mode order).
// A pivot below kMasslessPivot of the mode's diagonal is none: the single-precision model
// holds no more. The solution of such a mode is unbounded (a zero pivot) or grows without
// bound (a negative one).
inline constexpr double kMasslessPivot = 1.0e-6;
struct MasslessMode {
  int32_t mode = 0;  // 1 surge .. 6 yaw; 0: every free mode has its inertia
  float mass = 0.0f, added = 0.0f;
  double pivot = 0.0;
};

// The first mode j (from 1) with free[j - 1] != 0 of the 108-word mass model `model` (structural
// plus added mass) that has no inertia.
MasslessMode first_massless_mode(const float* model, const int32_t* free);

// The message of the massless mode `m` of body ib (by its name) on `lpu`, in the words of
// pelgir's warning on a zero mass term: " *** ERROR" when `error`, else " *** WARNING", the
// mode, its terms, the line `consequence` and what to give the body.
void write_massless_mode(int32_t lpu, bool error, int32_t ib, const MasslessMode& m,
                         std::string_view consequence);

// Every body's free modes of the equation system (those MDOFEQ, array 699, gives an equation
// after GEN_EQAMS) against its mass model (array 662): each mode without inertia written as an
// error with the line `consequence`. False when one was found.
bool free_modes_have_inertia(const int32_t* ws, const int32_t* ipdms, std::string_view consequence,
                             int32_t lpu);

// The force-calculation preparation of the static program before any static analysis: the
// force module's arrays sized for the system in hand (they only grow, so this is done at every
// preparation and a system read later finds room for its bodies and names), the information
// block, and PRPEQM over the reader's arrays. A system with user force libraries is refused: their
// loader belongs to the co-simulation links. Failure: IERR -1, trace "PRPFOCAL" 300 (sizes), 700
// (libraries) or 800 (equation system).
void PRPFOCAL(int32_t* ws, const int32_t* ipdms, const TestPrintTable& tp, int32_t lut,
              int32_t lpu, int32_t& ierr);

}  // namespace vork
