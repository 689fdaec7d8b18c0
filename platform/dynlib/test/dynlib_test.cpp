/*
 * Runs the loading layer against real shared objects and checks the statuses, handles and argument
 * addresses that come out. The recording library keeps what its routines saw in its own static
 * storage, and the tests read it back through a symbol looked up in the module under test. A
 * call-through check therefore opens a routine, calls it, compares the record and only then frees
 * the handle. Output values are built from argument positions, so a swapped output shows up as a
 * wrong number. The last test loads no library and checks slot numbering alone.
 */
#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dynlib/test/library/recording_library.h"
#include "platform/dynlib/user_library_table.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

namespace fs = std::filesystem;

// A 120-character library name, blank-padded, with `lead` blanks in front.
std::string padded(const std::string& name, size_t lead = 0, size_t length = 120) {
  std::string s(lead, ' ');
  s += name;
  // Resizing also cuts: a name that with its lead exceeds `length` loses its end.
  s.resize(length, ' ');
  return s;
}
std::string routine_name(const char* r) { return padded(r, 0, 60); }

const RecordedCall* recorded(DModuleHandle h, int32_t routine) {
  using Reader = const RecordedCall* (*)(int32_t);
  // The symbol is looked up in the handle's own module, because RTLD_LOCAL keeps it out of the
  // global scope. The record returned lives in that module, so it must be read before the last
  // handle on the library is freed.
  auto reader = reinterpret_cast<Reader>(dlsym(h->module, "recorded_call_"));
  return reader ? reader(routine) : nullptr;
}

TEST(Dynlib, OpensClosesAndComparesModules) {
  EXPECT_EQ(d_module_supported(), 1);
  DModuleHandle a = nullptr, b = nullptr, c = nullptr;
  int32_t status = 99;
  d_module_open(a, VORK_USERLIB, "gfexfo_", status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(a->routine, nullptr);
  // This creates a second record, but dlopen returns the same module pointer for a file already
  // loaded, which is what makes a and b equal.
  d_module_open(b, VORK_USERLIB, "gfexfo_", status);
  d_module_open(c, VORK_USERLIB, "cpexfo_", status);
  int32_t same = -1;
  d_module_equals(same, &a, &b);
  EXPECT_EQ(same, 1);  // one module, loaded twice
  d_module_equals(same, &a, &c);
  EXPECT_EQ(same, 0);  // other routine
  EXPECT_EQ(d_module_free(a), 0);
  EXPECT_EQ(a, nullptr);
  // The first call nulled the handle, so this one returns 0 without reaching dlclose.
  EXPECT_EQ(d_module_free(a), 0);
  d_module_free(b);
  d_module_free(c);
}

TEST(Dynlib, MissingHandleOrRecordIsNotEqual) {
  DModuleHandle none = nullptr;
  int32_t same = -1;
  ::testing::internal::CaptureStdout();
  // A null pointer in place of a handle takes the "NULL 1" branch; the address of a null handle,
  // as in the second call, takes "NULL 2".
  d_module_equals(same, nullptr, &none);
  EXPECT_EQ(same, 0);
  // Set back to -1 so that the 0 checked next must come from the second call.
  same = -1;
  d_module_equals(same, &none, &none);
  EXPECT_EQ(same, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "d_module_equals - NULL 1\nd_module_equals - NULL 2\n");
}

// The names a user writes in a system description: padded, indented, Windows names and names
// without a directory, which are looked for in the working directory first.
TEST(Dynlib, OpenUserRoutineFindsTheLibraryByItsWrittenName) {
  const fs::path lib = VORK_USERLIB;
  const testing::TempDir dir;
  // The bare names below reach this copy through the "./" attempt, which needs this directory to
  // be the current one.
  fs::copy_file(lib, dir / "userforce.so");
  struct Case {
    std::string name;
    int32_t status;
  } cases[] = {
      {padded(lib.string()), 0},
      {padded(lib.string(), 7), 0},
      {std::string(120 - lib.string().size(), ' ') + lib.string(), 0},  // exactly 120 long
      {padded("userforce.so"), 0},   // "./userforce.so"
      {padded("userforce.dll"), 0},  // opened as the .so
      {padded("USERFORCE.DLL"), -1},
      {padded("nosuch.dll"), -1},
      {padded(""), -1},
  };
  for (const Case& c : cases) {
    DModuleHandle h = nullptr;
    int32_t status = 99;
    OPEN_USER_ROUTINE(h, status, c.name.c_str(), routine_name("gfexfo_").c_str());
    EXPECT_EQ(status, c.status) << "[" << c.name << "]";
    EXPECT_EQ(h != nullptr, c.status == 0) << c.name;
    // Closing is also checked for the cases that failed to open: a null handle is left null and
    // the status still becomes 0.
    CLOSE_USER_LIBRARY(h, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(h, nullptr);
  }
}

TEST(Dynlib, MissingRoutineIsMinusTwoAndIsNeverCalled) {
  DModuleHandle h = nullptr;
  int32_t status = 0;
  OPEN_USER_ROUTINE(h, status, padded(VORK_USERLIB_NOGFEXFO).c_str(),
                    routine_name("gfexfo_").c_str());
  // The library itself loads, so the handle is set although the routine is missing, and it has to
  // be freed at the end.
  EXPECT_EQ(status, -2);
  ASSERT_NE(h, nullptr);
  int32_t info[14] = {}, ierr = 0;
  float step[6] = {};
  GfexfoArgs a;
  // No call-through writes 5, so the -2 below must have been set by this call.
  status = 5;
  // The data base and the argument structure hold only null pointers, which does no harm because
  // the call returns before anything is called.
  CALL_USER_GFEXFO(h, status, UserDataBase{}, info, step, a, &ierr);
  EXPECT_EQ(status, -2);
  DModuleHandle none = nullptr;
  CALL_USER_GFEXFO(none, status, UserDataBase{}, info, step, a, &ierr);
  EXPECT_EQ(status, -1);
  d_module_free(h);
}

// Every position of every routine reaches the library as the address the caller passed, in the
// order of the calling interface; outputs come back and a failing routine's IERR is seen.
TEST(Dynlib, CallThroughsPassEveryArgumentInItsPosition) {
  int32_t iw[4], ipdms[4], info[14] = {}, ierr = 0, count = 2;
  float rw[4], step[6], ea[6], eb[6];
  double dw[4], st[12], rot[9], v6[6];
  // Words 1, 13 and 14 of the information block get distinct values, which the library reads back
  // as stage 4, instance 2 and sharing 3.
  info[0] = 4, info[12] = 2, info[13] = 3;
  const UserDataBase db{iw, rw, dw, ipdms};
  const UserBodyArrays bodies{st, rot, v6};
  const void* shared[] = {iw, rw, dw, ipdms, info, step, &count, ea, eb, st, rot, v6};
  // Compares the shared leading addresses first and then the routine's own tail, with p running on
  // from one loop to the next so that failures name the position counted from 1.
  const auto check = [&](DModuleHandle h, int32_t routine, int32_t n,
                         std::initializer_list<const void*> tail) {
    const RecordedCall* r = recorded(h, routine);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->nargs, n);
    size_t p = 0;
    // gfexfo_ and cpexfo_ share only the first six positions, up to the step block; their tails
    // therefore start at position 7 instead of 13.
    const bool full_shared = routine != kRoutineGfexfo && routine != kRoutineCpexfo;
    const size_t nshared = full_shared ? 12 : 6;
    for (; p < nshared; ++p) EXPECT_EQ(r->args[p], shared[p]) << "position " << p + 1;
    for (const void* t : tail) {
      EXPECT_EQ(r->args[p], t) << "position " << p + 1;
      ++p;
    }
    EXPECT_EQ(r->stage, 4);
    EXPECT_EQ(r->instance, 2);
    EXPECT_EQ(r->sharing, 3);
  };
  const auto open = [](const char* routine) {
    DModuleHandle h = nullptr;
    int32_t status = 0;
    d_module_open(h, VORK_USERLIB, routine, status);
    EXPECT_EQ(status, 0) << routine;
    return h;
  };
  int32_t status = -9;
  {
    DModuleHandle h = open("dpexfo_");
    float pos[3], rec[20], work[10], ref[3], demand[3] = {};
    // rec and rec + 3 point into one array, yet positions 14 and 15 must still arrive as two
    // different addresses.
    CALL_USER_DPEXFO(h, status, db, info, step, &count, ea, eb, bodies, pos, rec, rec + 3, work,
                     ref, demand, &ierr);
    EXPECT_EQ(status, 0);
    check(h, kRoutineDpexfo, 19, {pos, rec, rec + 3, work, ref, demand, &ierr});
    // Position 18, third component: 100 * 18 + 2 + 1 = 1803.
    EXPECT_EQ(demand[2], 1803.0f);
    d_module_free(h);
  }
  {
    DModuleHandle h = open("dpref_");
    float pos[3], v45[2], v13[3], ref[3];
    CALL_USER_DPREF(h, status, db, info, step, &count, ea, eb, bodies, pos, v45, v13, ref, &ierr);
    check(h, kRoutineDpref, 17, {pos, v45, v13, ref, &ierr});
    // Position 14, second component: 100 * 14 + 1 + 1 = 1402. The reference at position 16 starts
    // with 1601 in the same way.
    EXPECT_EQ(v45[1], 1402.0f);
    EXPECT_EQ(ref[0], 1601.0f);
    d_module_free(h);
  }
  {
    DModuleHandle h = open("hcomp_");
    int32_t w13 = 0, state = 0, a15 = 0, a16 = 0;
    float heave = 0, length = 0;
    CALL_USER_HCOMP(h, status, db, info, step, &count, ea, eb, bodies, &w13, &state, &a15, &a16,
                    &heave, &length, &ierr);
    check(h, kRoutineHcomp, 19, {&w13, &state, &a15, &a16, &heave, &length, &ierr});
    EXPECT_EQ(state, 1);
    // hcomp_ writes this single as a plain 1800, without a component number added.
    EXPECT_EQ(length, 1800.0f);
    d_module_free(h);
  }
  {
    DModuleHandle h = open("gfexfo_");
    int32_t words[4], j = 1, kind = 1, axes = 0, w7 = 1, w8 = 0, w9 = 0, nids = 1;
    float record[9], work[1], result[6] = {};
    char names[120];
    GfexfoArgs a{&count, ea, eb, words, record, work, &j, &kind, &axes, &w7, &w8, &w9, &nids,
                 names, st, rot, v6, result};
    CALL_USER_GFEXFO(h, status, db, info, step, a, &ierr);
    check(h, kRoutineGfexfo, 25,
          {&count, ea, eb, words, record, work, &j, &kind, &axes, &w7, &w8, &w9, &nids, names, st,
           rot, v6, result, &ierr});
    // Position 24, sixth component: 100 * 24 + 5 + 1 = 2406.
    EXPECT_EQ(result[5], 2406.0f);
    // Entering with 99 makes the library answer -7. The status stays 0, since it tells only that
    // the routine was called and returned, not whether it succeeded.
    ierr = 99;
    CALL_USER_GFEXFO(h, status, db, info, step, a, &ierr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ierr, -7);
    ierr = 0;
    d_module_free(h);
  }
  {
    DModuleHandle h = open("cpexfo_");
    char area[23][8];
    void* rest[23];
    for (int i = 0; i < 23; ++i) rest[i] = area[i];
    float* f_low = reinterpret_cast<float*>(area[21]);
    CALL_USER_CPEXFO(h, status, db, info, step, rest, &ierr);
    std::initializer_list<const void*> tail = {
        rest[0],  rest[1],  rest[2],  rest[3],  rest[4],  rest[5],  rest[6],  rest[7],
        rest[8],  rest[9],  rest[10], rest[11], rest[12], rest[13], rest[14], rest[15],
        rest[16], rest[17], rest[18], rest[19], rest[20], rest[21], rest[22], &ierr};
    check(h, kRoutineCpexfo, 30, tail);
    // rest[0] is position 7, so rest[21] is position 28 and its first value is 100 * 28 + 0 + 1 =
    // 2801.
    EXPECT_EQ(f_low[0], 2801.0f);
    d_module_free(h);
  }
}

// Bodies 3 with 2, 0 and 1 external forces, 2 couplings, 1 winch: 3 + 3 + 2 + 1 + 3 slots.
TEST(SlotTable, SlotOrderFollowsTheGroups) {
  UserLibraryTable t;
  const int32_t ext[3] = {2, 0, 1};
  // The group starts become 0, 3, 6, 8 and 9, and the per-body starts 3, 5 and 5. Body 2 has no
  // force, so its first force would be slot 6, past its end at 5, and gives 0; slot 6 belongs to
  // body 3.
  t.size_for(3, ext, 2, 1);
  EXPECT_EQ(t.count(), 12);
  struct Case {
    UserLibraryGroup g;
    int32_t k, j, slot;
  } cases[] = {
      {kDpForceSlots, 1, 1, 1},      {kDpForceSlots, 3, 1, 3},      {kDpForceSlots, 4, 1, 0},
      {kExternalForceSlots, 1, 1, 4}, {kExternalForceSlots, 1, 2, 5}, {kExternalForceSlots, 1, 3, 0},
      {kExternalForceSlots, 2, 1, 0}, {kExternalForceSlots, 3, 1, 6}, {kCouplingSlots, 1, 1, 7},
      {kCouplingSlots, 2, 1, 8},      {kCouplingSlots, 3, 1, 0},      {kWinchSlots, 1, 1, 9},
      {kDpReferenceSlots, 1, 1, 10},  {kDpReferenceSlots, 3, 1, 12},  {kDpReferenceSlots, 0, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.slot_of(c.g, c.k, c.j), c.slot) << c.g << " " << c.k << " " << c.j;
  // Names are blank to their last character and carry no terminator.
  EXPECT_EQ(t.slots[0].name[119], ' ');
}

}  // namespace
}  // namespace vork
