/*
 * Checks the force module's shared arrays through three stages: sizing them, filling them from a
 * small data base, and presetting the run parameters. The arrays are module state reached through
 * references, so each test opens a ScopedRuntime first and then looks at what the calls left
 * behind. Filling needs an order: ALLOCATE_STOR sets the capacities, STOR_SYSINFO writes the
 * run-wide words, STOR_BODYDATA copies the body slices and step words, and the SET_STOR calls come
 * last. The library slots are sized and cleared here but not connected to a library.
 */
#include "forces/module/force_module.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;

// Grow-only sizing: a table of successive requests and the capacities they leave.
TEST(ForceModule, AllocateStorGrowsOnlyWhatAsksForMore) {
  ScopedRuntime run;
  ForceModuleArrays& m = force_module();
  struct Case {
    int32_t nb, nk, ng, nm;
    int32_t cap_nb, cap_nk, cap_ng, cap_nm;
  };
  // The rows depend on their order, since each starts from the capacities left by the one before.
  // In the last row the request of 10 kinds leaves 30 in place while the bodies grow to 3, so
  // force_by_kind ends with 6 * 30 * 3 = 540 values.
  const Case cases[] = {
      {2, 29, 0, 0, 2, 29, 1, 1},   // no library slot or point still gets one
      {1, 29, 0, 0, 2, 29, 1, 1},   // smaller: nothing reallocated
      {2, 30, 3, 0, 2, 30, 3, 1},   // more slots by kind alone grows group 1
      {3, 10, 1, 5, 3, 30, 3, 5},   // the slot capacity is kept when the bodies grow
  };
  for (const Case& c : cases) {
    // A start value other than 0 shows that the call itself sets IERR.
    int32_t ierr = 99;
    ALLOCATE_STOR(c.nb, c.nk, c.ng, c.nm, 4, 6, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m.nb, c.cap_nb);
    EXPECT_EQ(m.nk, c.cap_nk);
    EXPECT_EQ(m.ng, c.cap_ng);
    EXPECT_EQ(m.nm, c.cap_nm);
    EXPECT_EQ(m.force_by_kind.size(), static_cast<std::size_t>(6 * c.cap_nk * c.cap_nb));
    EXPECT_EQ(m.body_mass.size(), static_cast<std::size_t>(kMassModelWords * c.cap_nb));
    // With 4 characters per word, a 120-character name takes 30 words per slot.
    EXPECT_EQ(m.lib_name_words.size(), static_cast<std::size_t>(30 * c.cap_ng));
    EXPECT_EQ(m.point_b.size(), static_cast<std::size_t>(3 * c.cap_nm));
  }
}

TEST(ForceModule, SmallerRequestKeepsContentsAndZeroesTheBlocks) {
  ScopedRuntime run;
  ForceModuleArrays& m = force_module();
  int32_t ierr = 0;
  ALLOCATE_STOR(2, 29, 2, 1, 4, 6, ierr);
  *m.force_slot(2, 29) = 7.5f;
  // The last of slot 1's four record values, which must survive the next call although the handles
  // and flags do not.
  m.lib_rec4[3] = 4;
  m.lib_handle[1] = 1234;
  m.lib_flag[0] = 1;
  SET_STOR_MODE(3);
  m.companion[5] = 2.0f;

  ALLOCATE_STOR(1, 29, 1, 1, 4, 6, ierr);
  EXPECT_EQ(ierr, 0);
  // Slot 29 of body 2 starts at 6 * (29 + 28) = 342 of 348 values; an array cut down to one body
  // would hold only 174.
  EXPECT_EQ(*m.force_slot(2, 29), 7.5f);  // kept, with its larger size
  EXPECT_EQ(m.lib_rec4[3], 4);
  EXPECT_EQ(m.lib_handle[1], 0);  // handles and flags are zeroed on every call
  EXPECT_EQ(m.lib_flag[0], 0);
  EXPECT_EQ(m.info_word(kStorCallStage), 0);
  EXPECT_EQ(m.companion[5], 0.0f);

  // More bodies: group 1 is new and zero; the library group keeps its records.
  ALLOCATE_STOR(3, 29, 1, 1, 4, 6, ierr);
  // Growth does not carry old contents over, so whatever group 1 held has to be filled again after
  // the body count rises.
  EXPECT_EQ(*m.force_slot(2, 29), 0.0f);
  EXPECT_EQ(m.lib_rec4[3], 4);
}

TEST(ForceModule, PackedNameRowsFollowTheCharactersPerWord) {
  // The division truncates, 120 / 7 giving 17 rows, and a zero or negative word size gives no rows
  // instead of a division by zero.
  const struct {
    int32_t chars, rows;
  } cases[] = {{4, 30}, {8, 15}, {7, 17}, {0, 0}, {-4, 0}};
  for (const auto& c : cases) {
    // Each case needs a new runtime: a repeated request for 2 slots would not exceed the capacity,
    // and the first case's row count would stay.
    ScopedRuntime run;
    int32_t ierr = 0;
    ALLOCATE_STOR(1, 29, 2, 1, c.chars, 6, ierr);
    EXPECT_EQ(force_module().name_words, c.rows) << c.chars;
    EXPECT_EQ(force_module().lib_name_words.size(), static_cast<std::size_t>(2 * c.rows));
  }
}

TEST(ForceModule, AllocateRunparPresetsOnceAndRefusesASecondCall) {
  ScopedRuntime run;
  int32_t ierr = 9;
  ALLOCATE_RUNPAR(2, ierr);
  ASSERT_EQ(ierr, 0);
  RunParameters& p = run_parameters();
  EXPECT_EQ(p.store_wave_elevation.size(), 3u);
  EXPECT_EQ(p.opt_qtf, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(p.qtf_option_a, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(p.qtf_option_b, (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(p.heading_method_wave_force, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(p.heading_method_drift, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(p.max_heading_change_qtf, (std::vector<float>{45.0f, 45.0f}));
  EXPECT_EQ(p.wind_vel_dim, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(p.spare_option_29, (std::vector<int32_t>{2, 2}));
  // Only the size is checked, because this vector has no preset.
  EXPECT_EQ(p.spare_drift_parameter.size(), 2u);
  EXPECT_EQ(p.number_clutch_steps, 100);
  EXPECT_EQ(p.number_simulation_steps, 2048);
  EXPECT_EQ(p.time_step, 0.5f);
  EXPECT_EQ(p.number_patch_points_large, 256);
  EXPECT_EQ(p.number_wind_sea_components, 2000);
  EXPECT_EQ(p.wave_method, 2);
  EXPECT_EQ(p.store_total_forces, 0);
  EXPECT_EQ(p.store_global_total_position, 1);
  EXPECT_EQ(p.store_global_low_frequency_position, 1);

  // Both values differ from their presets, and the second call asks for 7 bodies, so either a
  // repeated preset or a reallocation would show.
  p.time_step = 0.1f;
  p.opt_qtf[0] = 5;
  ALLOCATE_RUNPAR(7, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(p.time_step, 0.1f);
  EXPECT_EQ(p.opt_qtf.size(), 2u);
  EXPECT_EQ(p.opt_qtf[0], 5);
}

TEST(ForceModule, AllocateRunparWithoutBodiesKeepsOneElevationSlot) {
  ScopedRuntime run;
  int32_t ierr = 0;
  // A negative body count is treated as zero, and the elevation switches still hold NB + 1 = 1
  // value.
  ALLOCATE_RUNPAR(-3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(run_parameters().opt_sb_wave_part_motion.empty());
  EXPECT_EQ(run_parameters().store_wave_elevation.size(), 1u);
}

// A data base holding the key data and the slices STOR_BODYDATA copies, for nb bodies.
struct BodyStore {
  explicit BodyStore(int32_t nb) : block(40000), ipdms(800, 0) {
    int32_t ierr = 0;
    DMSOPN(block.data(), 40000, 800, 1, 6, ierr);
    define(kKeyArray, kKeyWords);
    ints(kKeyArray)[kNbdy - 1] = nb;
    define(kStorRec7Array, 7 * nb);
    define(kStorCogArray, 3 * nb);
    define(kStorMassArray, kMassModelWords * nb);
    // The motion arrays are doubles, as the equation system lays them out.
    define(kStorStateArray, 12 * nb, 2);
    define(kStorRotArray, 9 * nb, 2);
    define(kStorV6aArray, 6 * nb, 2);
    define(kStorV6bArray, 6 * nb, 2);
    define(kStorState2Array, 12 * nb, 2);
  }
  void define(int32_t n, int32_t len, int32_t words_per_element = 1) {
    int32_t ierr = 0, start = 0;
    // At least one element is requested, so a store for zero bodies still defines every array and
    // has a start pointer for it.
    DMS_DEFINE(block.data(), n, std::max(len, 1), words_per_element, 1, ierr);
    DMS_ALLOCATE(block.data(), n, start, 1, ierr);
    ipdms[n - 1] = start;
  }
  // Start pointers count from 1, hence the subtraction.
  int32_t* ints(int32_t n) { return block.data() + (ipdms[n - 1] - 1); }
  float* reals(int32_t n) { return reinterpret_cast<float*>(ints(n)); }
  double* doubles(int32_t n) {
    // The pointer of a two-word array counts doubles, so the cast comes before the offset: pointer
    // 101 means double 100, which is integer word 200.
    return reinterpret_cast<double*>(block.data()) + (ipdms[n - 1] - 1);
  }
  WorkspaceBlock block;
  std::vector<int32_t> ipdms;
};

TEST(ForceModule, SysinfoAndBodydataFillTheBlocksAndCopyEveryBody) {
  ScopedRuntime run;
  BodyStore s(2);
  for (int32_t i = 0; i < 14; ++i) s.ints(kStorRec7Array)[i] = 100 + i;
  for (int32_t i = 0; i < 6; ++i) s.reals(kStorCogArray)[i] = 0.5f * i;
  s.reals(kStorMassArray)[kMassModelWords + mass_block_word(2, 2)] = 4.0e3f;  // body 2's heave mass
  // Values a single would not hold: the copy must keep every digit of the double.
  s.doubles(kStorStateArray)[12 + 5] = 0.1 + 0.25;
  s.doubles(kStorRotArray)[17] = 1.0 / 3.0;
  s.doubles(kStorV6aArray)[11] = -2.0e-9;
  s.doubles(kStorV6bArray)[0] = 3.000000001;
  s.doubles(kStorState2Array)[23] = 9.0;
  std::vector<int32_t> ikbdy(2 * 200, 0);
  BodyKeyRecord<int32_t>(ikbdy.data(), 200, 1)[kBodyType] = 3;
  BodyKeyRecord<int32_t>(ikbdy.data(), 200, 2)[kBodyType] = 4;
  BodyKeyRecord<int32_t>(ikbdy.data(), 200, 2)[kGravityFlag] = 1;

  int32_t ierr = 0;
  ALLOCATE_STOR(2, 29, 0, 0, 4, 6, ierr);
  ForceModuleArrays& m = force_module();
  // The companion arguments are not in word order: they go to words 2, 4, 5, 3 and 6, so 7.0 lands
  // in word 3 and 9.81 in word 4.
  STOR_SYSINFO(s.block.data(), s.block.data(), s.ipdms.data(), 200, ikbdy.data(), 2, 2, 1, 1,
               0.1f, 9.81f, 1.025f, 7.0f, 120.0f);
  // Must follow STOR_SYSINFO, which calls STOR_BODYDATA with zeros and would wipe these words. Of
  // the store flag 3 only bit 0 is kept, giving 1 in word 11.
  STOR_BODYDATA(s.block.data(), s.block.data(), s.ipdms.data(), 5.5f, 6, 8, 3, 12);
  SET_STOR_BODY(2);
  SET_STOR_MODE(2);
  EXPECT_EQ((std::vector<int32_t>(m.info, m.info + 14)),
            (std::vector<int32_t>{2, 2, 2, 4, 2, 6, 1, 8, 1, 1, 1, 12, 0, 0}));
  EXPECT_EQ((std::vector<float>(m.companion, m.companion + 6)),
            (std::vector<float>{5.5f, 0.1f, 7.0f, 9.81f, 1.025f, 120.0f}));
  EXPECT_EQ(m.body_rec7[13], 113.0f);
  EXPECT_EQ(m.body_cog[5], 2.5f);
  EXPECT_EQ(m.body_mass[kMassModelWords + mass_block_word(2, 2)], 4.0e3f);
  // Reads the element written above as 12 + 5 through its named offsets; equality is exact because
  // a pass through single precision would change it.
  EXPECT_EQ(m.body_state[kStateWords + kStateYaw], 0.1 + 0.25);
  EXPECT_EQ(m.body_rot[17], 1.0 / 3.0);
  EXPECT_EQ(m.body_v6a[11], -2.0e-9);
  EXPECT_EQ(m.body_v6b[0], 3.000000001);
  EXPECT_EQ(m.body_state2[23], 9.0);
}

TEST(ForceModule, BodydataWithoutBodiesSetsItsWordsOnly) {
  ScopedRuntime run;
  BodyStore s(0);
  int32_t ierr = 0;
  ALLOCATE_STOR(1, 29, 0, 0, 4, 6, ierr);
  // A marker in allocated space: it survives because the copy follows the data base's body count,
  // here 0, and not the capacity of 1.
  force_module().body_cog[0] = 8.0f;
  STOR_BODYDATA(s.block.data(), s.block.data(), s.ipdms.data(), 1.0f, 2, 3, 4, 5);
  EXPECT_EQ(force_module().info_word(kStorStoreFlag), 0);  // bit 0 of 4
  EXPECT_EQ(force_module().info_word(kStorIteration), 5);
  EXPECT_EQ(force_module().body_cog[0], 8.0f);
}

// A data base with more bodies than the arrays were sized for copies only those that fit.
TEST(ForceModule, BodydataNeverWritesPastTheArrays) {
  ScopedRuntime run;
  BodyStore s(3);
  for (int32_t i = 0; i < 9; ++i) s.reals(kStorCogArray)[i] = 1.0f + i;
  int32_t ierr = 0;
  ALLOCATE_STOR(2, 29, 0, 0, 4, 6, ierr);
  STOR_BODYDATA(s.block.data(), s.block.data(), s.ipdms.data(), 0.0f, 0, 0, 0, 0);
  EXPECT_EQ(force_module().body_cog.size(), 6u);
  // The last value of body 2; body 3's values 7 to 9 have no room and are dropped.
  EXPECT_EQ(force_module().body_cog[5], 6.0f);
}

}  // namespace
}  // namespace vork
