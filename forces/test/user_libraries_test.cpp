#include "forces/user_libraries.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "forces/coupling_laws.h"
#include "forces/external_forces.h"
#include "forces/module/force_module.h"
#include "forces/winch.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "core/test/printed.h"
#include "frame/defaults.h"
#include "platform/dynlib/test/library/recording_library.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// What the recording library saw of `routine` (the library stays loaded while read).
RecordedCall last_call(const char* library, int32_t routine) {
  void* m = dlopen(library, RTLD_NOW);
  using Reader = const RecordedCall* (*)(int32_t);
  auto reader = reinterpret_cast<Reader>(dlsym(m, "recorded_call_"));
  RecordedCall r = *reader(routine);
  dlclose(m);
  return r;
}

// A table of 2 bodies with 3 and 1 external forces, 2 couplings, 1 winch:
// slots 1-2 DP, 3-6 external forces, 7-8 couplings, 9 winch, 10-11 DP references.
struct Table {
  UserLibraryTable t;
  Table() {
    const int32_t ext[2] = {3, 1};
    t.size_for(2, ext, 2, 1);
  }
  void use(int32_t slot, const std::string& library) {
    UserLibrarySlot& s = *t.slot(slot);
    s.wanted = true;
    std::fill(s.name, s.name + kUserLibraryNameLength, ' ');
    std::copy(library.begin(), library.end(), s.name);
  }
  struct Info {
    bool loaded;
    int32_t marker, instance, sharing;
  };
  Info info(int32_t slot) {
    const UserLibrarySlot& s = *t.slot(slot);
    return {s.in_use(), s.info_word(kSlotMarker), s.info_word(kSlotInstance),
            s.info_word(kSlotSharing)};
  }
};

bool operator==(const Table::Info& a, const Table::Info& b) {
  return a.loaded == b.loaded && a.marker == b.marker && a.instance == b.instance &&
         a.sharing == b.sharing;
}

TEST(UserLibraries, NoObjectUsesALibrary) {
  Table x;
  int32_t ierr = 0;
  const std::string out = printed([&] { LOAD_USER_LIBRARIES(x.t, kOut, kOut, ierr); });
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(out, "");
  for (int32_t n = 1; n <= x.t.count(); ++n) EXPECT_EQ(x.info(n), (Table::Info{false, 0, 0, 0}));
}

// Three external forces of one library share it in slot order; the same file for a coupling
// and a DP controller and reference is another routine each, never counted together; a library
// without hlainit_ has no marker.
TEST(UserLibraries, InstanceNumbersAndSharingCounts) {
  Table x;
  for (int32_t slot : {3, 4, 6}) x.use(slot, VORK_USERLIB);
  x.use(5, std::string("   ") + VORK_USERLIB_NOMARKER);
  x.use(7, VORK_USERLIB);
  x.use(1, VORK_USERLIB);
  x.use(10, VORK_USERLIB);
  x.use(9, VORK_USERLIB_NOMARKER);
  int32_t ierr = 0;
  const std::string out = printed([&] { LOAD_USER_LIBRARIES(x.t, kOut, kOut, ierr); });
  EXPECT_EQ(ierr, 0) << out;
  const Table::Info expected[] = {
      {true, 1, 1, 1}, {false, 0, 0, 0},                                    // DP
      {true, 1, 1, 3}, {true, 1, 2, 3}, {true, 0, 1, 1}, {true, 1, 3, 3},  // external forces
      {true, 1, 1, 1}, {false, 0, 0, 0},                                    // couplings
      {true, 0, 1, 1},                                                      // winch
      {true, 1, 1, 1}, {false, 0, 0, 0},                                    // DP references
  };
  for (int32_t n = 1; n <= 11; ++n) {
    const Table::Info i = x.info(n);
    EXPECT_TRUE(i == expected[n - 1]) << "slot " << n << ": " << i.loaded << " " << i.marker
                                      << " " << i.instance << " " << i.sharing;
  }
  // Closing unloads every library handle; markers and info words stay.
  close_user_libraries(x.t);
  EXPECT_FALSE(x.t.slot(3)->in_use());
  EXPECT_EQ(x.t.slot(3)->info_word(kSlotSharing), 3);
  EXPECT_NE(x.t.slot(3)->marker, nullptr);
}

// The load stops at the first slot that fails; the slots after it stay unloaded. The message,
// naming the library and the routine, goes to the terminal too unless the run is in batch mode.
TEST(UserLibraries, MissingLibraryOrRoutineStopsTheLoad) {
  struct Case {
    const char* library;
    const char* text;
    bool batch;
  } cases[] = {
      {"no_such_library.dll", " *** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND         ",
       false},
      {VORK_USERLIB_NOGFEXFO, " *** ERROR *** IN OPENING LIBRARY, ROUTINE NOT FOUND         ",
       true},
  };
  for (const Case& c : cases) {
    Table x;
    x.use(3, c.library);
    x.use(7, VORK_USERLIB);
    int32_t ierr = 0;
    const std::string out = printed([&] {
      run_batch_flags().BatchModeFlag = c.batch;
      LOAD_USER_LIBRARIES(x.t, kOut, kOut, ierr);
      run_batch_flags().BatchModeFlag = false;
    });
    EXPECT_EQ(ierr, -1);
    // The print file's empty line (WRITE_BLANK_LINES), then an empty line, the text and the
    // library and routine on the print unit and, outside batch mode, on the terminal (both
    // standard output here).
    const std::string block = "\n" + std::string(c.text) + "\n     LIBRARY " + c.library +
                              ", ROUTINE gfexfo_\n";
    EXPECT_EQ(out, c.batch ? " \n" + block : " \n" + block + block) << c.library;
    EXPECT_FALSE(x.t.slot(7)->in_use());
  }
}

// FOEXT of a kind-1 force in the time domain: gfexfo_ gets call stage 4 when its library has
// hlainit_ and 0 without, the slot's instance and sharing, and the force comes back in body
// axes with the moment of the attack point.
TEST(UserLibraries, ExternalForceCallsItsLibrary) {
  for (const char* library : {VORK_USERLIB, VORK_USERLIB_NOMARKER}) {
    testing::ScopedRuntime rt;
    UserLibraryTable& t = user_library_table();
    const int32_t ext[1] = {1};
    t.size_for(1, ext, 0, 0);
    UserLibrarySlot& s = *t.slot(t.slot_of(kExternalForceSlots, 1, 1));
    s.wanted = true;
    std::fill(s.name, s.name + kUserLibraryNameLength, ' ');
    std::copy(library, library + std::string_view(library).size(), s.name);
    int32_t ierr = 0;
    LOAD_USER_LIBRARIES(t, kOut, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    int32_t kxfo[12] = {kUserLibraryForce, kGlobalFrame, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    float rxfo[9] = {0, 0, 1, 0, 0, 0, 0, 0, 0};  // attack point 1 above the origin
    const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ExternalForceCall c;
    c.kxfo = kxfo;
    c.rxfo = rxfo;
    c.stage = 3;
    c.gamma = gamma;
    c.lpu = kOut;
    double f[6] = {};
    float record[7] = {};
    FOEXT(c, f, record, ierr);
    ASSERT_EQ(ierr, 0);
    const RecordedCall r = last_call(library, kRoutineGfexfo);
    EXPECT_EQ(r.nargs, 25);
    EXPECT_EQ(r.stage, library == std::string(VORK_USERLIB) ? 4 : 0);
    EXPECT_EQ(r.instance, 1);
    EXPECT_EQ(r.sharing, 1);
    EXPECT_EQ(r.args[9], kxfo + 10);  // the user's own words
    EXPECT_EQ(r.args[10], rxfo);
    // Result 2401..2406: stored, and the moment gains point x force = (0,0,1) x F.
    EXPECT_EQ(rxfo[3], 2401.0f);
    EXPECT_EQ(rxfo[8], 2406.0f);
    EXPECT_DOUBLE_EQ(f[0], 2401.0);
    EXPECT_DOUBLE_EQ(f[3], 2404.0 - 2402.0);
    EXPECT_DOUBLE_EQ(f[4], 2405.0 + 2401.0);
  }
}

// An external force of kind 1 whose slot has no library fails at the label of FOEXT.
TEST(UserLibraries, ExternalForceWithoutLibraryFails) {
  int32_t ierr = 0;
  const std::string out = printed([&] {
    const int32_t ext[1] = {1};
    user_library_table().size_for(1, ext, 0, 0);
    int32_t kxfo[12] = {kUserLibraryForce};
    float rxfo[9] = {};
    const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ExternalForceCall c;
    c.kxfo = kxfo, c.rxfo = rxfo, c.stage = 3, c.gamma = gamma, c.lpu = kOut;
    double f[6];
    float record[7];
    FOEXT(c, f, record, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("USER FORCE LIBRARY NOT LOADED"), std::string::npos) << out;
  EXPECT_NE(out.find("AT OR NEAR LABEL"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The heave compensation of a winch by hcomp_: the reference height is the point's height until
// the library holds it (state 1); the compensation length and state come back into the
// winch's record; a failing routine leaves them and ends the pass with its IERR.
TEST(UserLibraries, WinchCompensationCallsItsLibrary) {
  testing::ScopedRuntime rt;
  UserLibraryTable& t = user_library_table();
  t.size_for(1, nullptr, 0, 1);
  UserLibrarySlot& s = *t.slot(t.slot_of(kWinchSlots, 1));
  s.wanted = true;
  std::fill(s.name, s.name + kUserLibraryNameLength, ' ');
  std::copy_n(VORK_USERLIB, std::string_view(VORK_USERLIB).size(), s.name);
  int32_t ierr = 0;
  LOAD_USER_LIBRARIES(t, kOut, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  int32_t kcp[27] = {};
  kcp[kPointDataStart - 1] = 1, kcp[kPointBody - 1] = 1;
  kcp[kPointCompensator - 1] = kLibraryCompensator;
  float rcp[20] = {0, 0, -2};  // the winch 2 below the body origin
  double state[kStateWords] = {0, 0, 10};
  const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  RUNWI(0.0f, 1, 0, 27, 1, kcp, rcp, state, gamma, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(last_call(VORK_USERLIB, kRoutineHcomp).heave, 0.0f);
  EXPECT_EQ(rcp[kWinchReferenceHeight - 1], 8.0f);
  EXPECT_EQ(kcp[kPointCompensationState - 1], 1);
  EXPECT_EQ(rcp[kWinchCompensationLength - 1], 1800.0f);
  state[kStateZ] = 11;  // held: the heave above the reference height
  RUNWI(0.1f, 1, 0, 27, 1, kcp, rcp, state, gamma, kOut, ierr);
  EXPECT_EQ(last_call(VORK_USERLIB, kRoutineHcomp).heave, 1.0f);
  EXPECT_EQ(rcp[kWinchReferenceHeight - 1], 8.0f);
  kcp[kPointCompensationState - 1] = 0;
  rcp[kWinchCompensationLength - 1] = 5.0f;
  ierr = 99;
  RUNWI(0.2f, 1, 0, 27, 1, kcp, rcp, state, gamma, kOut, ierr);
  EXPECT_EQ(ierr, -7);
  EXPECT_EQ(kcp[kPointCompensationState - 1], 0);
  EXPECT_EQ(rcp[kWinchCompensationLength - 1], 5.0f);
  close_user_libraries(t);
  ierr = 0;
  const std::string out =
      printed([&] { RUNWI(0.3f, 1, 0, 27, 1, kcp, rcp, state, gamma, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(out, " *** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND\n");
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The external coupling's call-through finds the coupling's slot of the table (after the DP
// and external-force slots), hands the data base of the table in positions 1-4 and the step
// block in 6, and the rest in order; a slot without a library reports it.
TEST(UserLibraries, CouplingCallThroughUsesTheCouplingSlot) {
  testing::ScopedRuntime rt;
  UserLibraryTable& t = user_library_table();
  const int32_t ext[2] = {1, 1};
  t.size_for(2, ext, 3, 0);
  for (int32_t k : {2, 3}) {
    UserLibrarySlot& s = *t.slot(t.slot_of(kCouplingSlots, k));
    s.wanted = true;
    std::fill(s.name, s.name + kUserLibraryNameLength, ' ');
    std::copy_n(VORK_USERLIB, std::string_view(VORK_USERLIB).size(), s.name);
  }
  int32_t ierr = 0;
  LOAD_USER_LIBRARIES(t, kOut, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  int32_t iw[1];
  t.data_base = UserDataBase{iw, nullptr, nullptr, nullptr};
  int32_t* info = force_module().info;  // the information block, as the coupling passes it
  int32_t extra = 0, b1 = 5, b2 = 2, icpl = 3, n = 0, rec[40] = {}, ints[1];
  float p[8][3] = {}, g = 9.81f, rho = 1.025f, tp = 0, l0 = 10, reals[1], work[11];
  float f_low[3] = {}, f_high[3] = {};
  double real[20] = {};
  int32_t status = 9;
  CALL_USER_CPEXFO(2 + icpl, status, nullptr, nullptr, nullptr, nullptr, info, &extra, &b1, &b2,
                   &icpl, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], rec, real, &g, &rho,
                   &tp, &l0, &n, ints, reals, work, f_low, f_high, &ierr, kOut);
  EXPECT_EQ(status, 0);
  const RecordedCall r = last_call(VORK_USERLIB, kRoutineCpexfo);
  EXPECT_EQ(r.args[0], iw);
  EXPECT_EQ(r.args[4], info);
  EXPECT_EQ(r.args[5], force_module().companion);
  const void* rest[] = {&b1, &b2, &icpl, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], rec,
                        real, &g, &rho, &tp, &l0, &n, ints, reals, work, f_low, f_high, &ierr};
  for (int i = 0; i < 24; ++i) EXPECT_EQ(r.args[6 + i], rest[i]) << "position " << 7 + i;
  EXPECT_EQ(r.instance, 2);  // the second of the two couplings of the library
  EXPECT_EQ(r.sharing, 2);
  EXPECT_EQ(f_high[2], 2903.0f);
  icpl = 1;
  const std::string out = printed([&] {
    CALL_USER_CPEXFO(2 + icpl, status, nullptr, nullptr, nullptr, nullptr, info, &extra, &b1,
                     &b2, &icpl, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], rec, real, &g,
                     &rho, &tp, &l0, &n, ints, reals, work, f_low, f_high, &ierr, kOut);
  });
  EXPECT_EQ(status, -1);
  EXPECT_EQ(out, " *** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND\n");
}

}  // namespace
}  // namespace vork
