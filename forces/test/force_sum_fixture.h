// A two-body system in a data base for the force sums: the reader's arrays with room for the
// tables of both bodies, level bodies at rest at the origin, every selection off, and the call
// structures of both sums pointing at the fixture's arrays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "forces/force_sums.h"
#include "forces/module/force_module.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork::testing {

// Keeps the integer and real arrays in one workspace block and the state, selections and force
// stores in vectors, and hands both call structures raw pointers to them. The constructor opens
// the block before it defines arrays, writes key words and body records once their arrays exist,
// and fills the calls last, when the vectors have their final sizes. Tests then change contents
// through the accessors, which take body, kind, slot and column numbers from 1. Resizing a vector
// or copying the fixture would leave the calls pointing at the wrong storage.
class SumFixture {
 public:
  static constexpr int32_t kBodies = 2;
  static constexpr int32_t kKinds = 30;     // response kinds per body
  // Slots per body in the store; the sums refuse fewer than 29, and the last slot holds the total.
  static constexpr int32_t kNfkind = 29;
  static constexpr int32_t kBodyWords = 240;  // the fixed part and room for the sections
  static constexpr int32_t kStatusWords = 70;

  SumFixture() : block(60000), ipdms(1000, 0) {
    int32_t ierr = 0;
    DMSOPN(block.data(), 60000, 1000, 1, 6, ierr);
    define(kKeyArray, kKeyWords);
    define(kConstantArray, 20);
    define(kIkbdy, kBodies * kBodyWords);
    define(kIrbdy, kBodies * kStatusWords);
    define(kPosini, 6 * kBodies);
    define(kCog, 3 * kBodies);
    define(kRmas, 7 * kBodies);
    define(kAmas, 36 * kBodies);
    define(kKretf, 8 * kBodies);
    define(kRetf, 20 * kBodies);
    define(kStif, 42 * kBodies);
    define(kDmpl, 36 * kBodies);
    define(kDmpq, 36 * kBodies);
    define(kWico, 100 * kBodies);
    define(kC1co, 100 * kBodies);
    define(kC2co, 100 * kBodies);
    define(kKelm, 10 * kBodies);
    define(kElementForceIndexArray, 7 * kBodies);
    // Ten records of seven words; the static test system fills six, so words 43 to 70 show any
    // stray write.
    define(kElementForceArray, 7 * 10);
    key()[kNbdy] = kBodies;
    key()[kNikbdy] = kBodyWords;
    key()[kNirbdy] = kStatusWords;
    key()[kNfoknd] = kNfkind;
    constants()[0] = 10.0f;   // g
    constants()[1] = 1.025f;  // water density
    for (int32_t ib = 1; ib <= kBodies; ++ib) {
      // Every table starts at its first element until a test places it.
      for (BodyWord w : kBodyPointerWords) body(ib)[w] = 1;
      body(ib)[kGravityFlag] = 0;
    }
    state.assign(kStateWords * kBodies, 0.0);
    velloc.assign(6 * kBodies, 0.0);
    gamma.assign(kMatrixWords * kBodies, 0.0);
    gamini.assign(18 * kBodies, 0.0);
    for (int32_t ib = 0; ib < kBodies; ++ib) {
      for (int32_t i = 0; i < 3; ++i) {
        // Step 4 walks the diagonal of a 3 x 3 matrix (words 0, 4, 8); gamini has two such blocks
        // per body, the second 9 words on.
        gamma[9 * ib + 4 * i] = 1.0;
        gamini[18 * ib + 4 * i] = 1.0;
        gamini[18 * ib + 9 + 4 * i] = 1.0;
      }
    }
    selection.assign(kKinds * kBodies, 0);
    method.assign(2 * kKinds * kBodies, 1);
    dof_code.assign(kBodies, 0);
    mass_matrix.assign(kMassModelWords * kBodies, 0.0f);
    general_line.assign(6 * kBodies, 0.0f);
    // Three columns of six. The nonzero start reveals an entry that a sum neither cleared nor
    // wrote.
    force.assign(18, -7.0);
    stiffness.assign(36, 0.0f);
    store.assign(6 * kNfkind * kBodies, -7.0);
    int32_t st = 0;
    ALLOCATE_STOR(kBodies, kNfkind, 0, 0, 4, 6, st);
    fill(dynamic_call());
    fill(static_call());
  }

  // Tests may call this later for further arrays: ipdms is changed in place, so the calls see the
  // new start.
  void define(int32_t n, int32_t len) {
    int32_t ierr = 0, start = 0;
    DMS_DEFINE(block.data(), n, len, 1, 1, ierr);
    DMS_ALLOCATE(block.data(), n, start, 1, ierr);
    ipdms[n - 1] = start;
  }
  // Starts count from 1. An array must be defined first, since its start of 0 would point before
  // the block.
  int32_t* ints(int32_t n) { return block.data() + (ipdms[n - 1] - 1); }
  float* reals(int32_t n) { return reinterpret_cast<float*>(ints(n)); }
  KeyData<int32_t> key() { return KeyData<int32_t>(ints(kKeyArray)); }
  float* constants() { return reals(kConstantArray); }
  BodyKeyRecord<int32_t> body(int32_t ib) {
    return BodyKeyRecord<int32_t>(ints(kIkbdy), kBodyWords, ib);
  }
  BodyGroupStatus<int32_t> status(int32_t ib) {
    return BodyGroupStatus<int32_t>(ints(kIrbdy), kStatusWords, ib);
  }
  int32_t& select(int32_t ib, int32_t kind) { return selection[kKinds * (ib - 1) + kind - 1]; }
  int32_t* method_of(int32_t ib, int32_t kind) {
    return &method[2 * (kKinds * (ib - 1) + kind - 1)];
  }
  // Body 2, slot 5 starts at 6 * (29 + 4) = 198.
  double* slot(int32_t ib, int32_t k) { return &store[6 * (kNfkind * (ib - 1) + k - 1)]; }
  double* column(int32_t k) { return &force[6 * (k - 1)]; }
  // The rigid-body mass of body ib: m on the translations, inertia i on the rotations.
  void rigid_mass(int32_t ib, float m, float i) {
    float* r = body_mass_model(mass_matrix.data(), ib);
    for (int32_t k = 0; k < 3; ++k) {
      r[mass_block_word(k, k)] = m;
      r[mass_block_word(3 + k, 3 + k)] = i;
    }
    // The mass is held here as well as in the matrix, so a change must reach both.
    body_mass_record(reals(kRmas), ib)[0] = m;
  }

  DynamicForceCall& dynamic_call() { return dyn; }
  StaticForceCall& static_call() { return sta; }

  WorkspaceBlock block;
  std::vector<int32_t> ipdms;
  std::vector<double> state, velloc, gamma, gamini, force, store;
  std::vector<int32_t> selection, method, dof_code;
  std::vector<float> mass_matrix, general_line, stiffness;
  DynamicForceCall dyn;
  StaticForceCall sta;

 private:
  void fill(ForceSumCall& c) {
    c.ws = block.data();
    c.ipdms = ipdms.data();
    c.state = state.data();
    c.velloc = velloc.data();
    c.gamma = gamma.data();
    c.gamini = gamini.data();
    c.dof_code = dof_code.data();
    c.mass_matrix = mass_matrix.data();
    c.general_line_force = general_line.data();
    c.force = force.data();
    c.stiffness = stiffness.data();
    c.kind_store = store.data();
    c.nfkind = kNfkind;
    // Ten ramp steps thus last 5, and a kernel of 5 at unit speed gives -2.5.
    c.dt = 0.5;
    c.lpu = 6;
  }
  void fill(DynamicForceCall& c) {
    // Without the cast this overload would call itself endlessly.
    fill(static_cast<ForceSumCall&>(c));
    c.selection = selection.data();
    c.method = method.data();
    // Matches the stride of select(); assigning another rb replaces this width too.
    c.rb.width = kKinds;
  }
};

}  // namespace vork::testing
