// The coupling dispatcher with recording laws: what reaches slot 18, the moment coupling, the
// kept name, and the refusals.
#include "forces/coupling_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forces/force_sums.h"
#include "core/test/printed.h"
#include "frame/namespaces.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Writes out(i) = 10 i + the coupling's first real; records the record it was given.
struct Recorder {
  // The law table takes plain functions with no context argument, so what a law saw is kept in
  // statics, which also outlive the test that set them.
  static inline const int32_t* rec = nullptr;
  static inline double first_real = 0;
  static void law(const CouplingCall&, int32_t* ints, double* reals, double* out, int32_t&) {
    rec = ints;
    first_real = reals[0];
    for (int i = 0; i < kCouplingOutputWords; ++i) out[i] = 10.0 * (i + 1) + reals[0];
  }
  // Leaves out untouched, so the error code is the law's only effect.
  static void failing(const CouplingCall&, int32_t*, double*, double*, int32_t& ierr) {
    ierr = -1;
  }
};

// Two coupling records and two bodies, with the call aimed at the second of each: a wrong record
// or body offset would land in the first, which stays zero. The call holds pointers into this
// object's own vectors, so a copied Fixture would still work on the original's data.
struct Fixture {
  std::vector<int32_t> ints = std::vector<int32_t>(2 * kCouplingRecordWords, 0);
  std::vector<double> reals = {0, 0, 0, 0.5};
  std::vector<double> store = std::vector<double>(2 * 29 * 6, 0.0);
  double out[kCouplingOutputWords] = {};
  CouplingCall c;
  Fixture(int32_t type2) {
    ints[kCouplingRecordWords + kCouplingType - 1] = type2;
    // Data starts count from 1, so 4 hands the law reals[3] = 0.5, the one nonzero real.
    ints[kCouplingRecordWords + kCouplingDataStart - 1] = 4;
    c.coupling_ints = ints.data();
    c.coupling_reals = reals.data();
    c.store = store.data();
    // Must agree with the 29 slots per body in the size of store and in slot18.
    c.nfkind = 29;
    c.ib = 2;
    c.icpl = 2;
    c.lpu = kOut;
  }
  double slot18(int32_t ib, int32_t i) { return force_sum::slot(store.data(), 29, ib, 18)[i]; }
};

TEST(Focpl, AddsTheBodyAxisForceAndMomentIntoSlot18) {
  testing::ScopedRuntime rt;
  coupling_laws().law[0] = Recorder::law;
  Fixture f(1);
  char name[8];
  int32_t ierr = 0;
  FOCPL(f.c, f.out, FStr(name, 8), ierr);
  FOCPL(f.c, f.out, FStr(name, 8), ierr);  // adds, not replaces
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(Recorder::rec, f.ints.data() + kCouplingRecordWords);
  EXPECT_EQ(Recorder::first_real, 0.5);
  for (int i = 0; i < 6; ++i) {
    // Slot components 0-5 come from out[4] to out[9]. For i = 0, out[4] = 10 * 5 + 0.5 = 50.5, and
    // two calls give 101.
    EXPECT_EQ(f.slot18(2, i), 2 * (10.0 * (5 + i) + 0.5)) << i;
    EXPECT_EQ(f.slot18(1, i), 0.0);
  }
}

TEST(Focpl, MomentCouplingChangesOnlyTheMoments) {
  testing::ScopedRuntime rt;
  coupling_laws().law[kMomentCoupling - 1] = Recorder::law;
  Fixture f(kMomentCoupling);
  char name[8];
  int32_t ierr = 0;
  FOCPL(f.c, f.out, FStr(name, 8), ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.slot18(2, i), 0.0);
    // The first three components stay zero, and out[4] to out[6] (50.5, 60.5, 70.5) land in
    // components 3-5.
    EXPECT_EQ(f.slot18(2, 3 + i), 10.0 * (5 + i) + 0.5);  // words 5-7
  }
}

TEST(Focpl, KeepsTheNameOfTheLastPrintedCall) {
  testing::ScopedRuntime rt;
  int32_t st = 0;
  NS_INIT(30, st);
  NS_CREATE(kCouplingNamespace, 5, 2, 0, st);
  int32_t index = 0;
  NS_ADD_ID("HAWSER1 ", index, kCouplingNamespace, st);
  // Added second, so it is the name that goes with coupling 2, the fixture's icpl.
  NS_ADD_ID("HAWSER2 ", index, kCouplingNamespace, st);
  ASSERT_EQ(st, 0);
  coupling_laws().law[0] = Recorder::law;
  Fixture f(1);
  char name[8];
  int32_t ierr = 0;
  f.c.print_level = 1;
  FOCPL(f.c, f.out, FStr(name, 8), ierr);
  EXPECT_EQ(std::string(name, 8), "HAWSER2 ");
  f.c.print_level = 0;
  f.c.icpl = 1;
  // The fixture fills only the second record, so coupling 1 needs its own type and data start
  // before it can be dispatched.
  f.ints[kCouplingType - 1] = 1;
  f.ints[kCouplingDataStart - 1] = 1;
  FOCPL(f.c, f.out, FStr(name, 8), ierr);
  EXPECT_EQ(std::string(name, 8), "HAWSER2 ");  // printing off: the previous name
}

TEST(Focpl, RefusesUnknownTypesMissingAndFailingLaws) {
  struct Case { int32_t type; bool register_failing; const char* text; };
  const Case cases[] = {{0, false, "950"}, {11, false, "950"},
                        {3, false, "NOT YET AVAILABLE : FOCPL3, COUPLING TYPE  3"},  // removed
                        {2, true, "FOCPL"}};
  for (const Case& k : cases) {
    Fixture f(k.type);
    char name[8];
    int32_t ierr = 0;
    const std::string out = printed([&] {
      if (k.register_failing) coupling_laws().law[k.type - 1] = Recorder::failing;
      else if (k.type >= 1 && k.type <= kCouplingTypes) coupling_laws().law[k.type - 1] = nullptr;
      FOCPL(f.c, f.out, FStr(name, 8), ierr);
    });
    EXPECT_EQ(ierr, -1) << k.type;
    EXPECT_NE(out.find(k.text), std::string::npos) << out;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.slot18(2, i), 0.0);
  }
}

}  // namespace
}  // namespace vork
