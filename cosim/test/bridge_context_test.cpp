// The context form of the bridge, called directly (nothing in the programs calls it): the mode's
// ambassador class, the buffer checks of gets and updates, the mode refusals and its texts.
#include "cosim/bridge_context.h"

#include <gtest/gtest.h>

#include <string>

#include "cosim/test/vm_child.h"

namespace vork {
namespace {

using vm_test::check;
using vm_test::in_child;

#ifdef VORK_HAVE_JNI

// Starts the context bridge in `mode` on the bridge library; false with the start-up's text.
bool started(BridgeContext& c, int32_t mode) {
  const bool ok = initHLAAmbassador(c, VORK_FEDWRAP_JAR, mode) == 0;
  return check(ok, c.errorText.value_or(""));
}

TEST(BridgeContext, NotSetUp) {
  BridgeContext c;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(getClassHandle(c, "KAV.Body"), -2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(c.errorText.value_or(""), "JNI ERROR: System NOT initialized");
  EXPECT_EQ(c.detailText.value_or(""), "Check path to 'Fedwrap.jar'");
}

// HLA mode on the loopback federation: a get whose value is longer than the capacity answers -4
// with nothing copied and the overflow text; an update is refused the same way when the caller
// gives fewer values than the attribute holds; with room both go through.
TEST(BridgeContext, BufferChecksOfGetsAndUpdates) {
  SKIP_WITHOUT_VM();
  EXPECT_EQ(in_child([] {
              BridgeContext c;
              if (!started(c, kContextHlaMode)) return false;
              bool ok = check(joinFederation(c, "loopback", 0, "ctx", "one", 0.1) == 0, "join");
              const int32_t cls = getClassHandle(c, "KAV.Body");
              const int32_t pos = getClassAttributeHandle(c, cls, "position");
              const int32_t types[] = {3}, sizes[] = {6}, attrs[] = {pos};
              ok = ok && check(publishClassAttributes(c, cls, attrs, types, 1) == 0, "publish");
              const int32_t obj = registerObject(c, "hull", cls);
              ok = ok && check(initializeObjectAttributes(c, obj, attrs, sizes, 1) == 0, "init");
              const double six[6] = {1, 2, 3, 4, 5, 6};
              ok = ok && check(updateDoubleAttribute(c, obj, pos, six, 5) == kBridgeOverflow,
                               "update with 5 of 6");
              double got[6] = {-1, -1, -1, -1, -1, -1};
              ok = ok && check(getDoubleAttribute(c, obj, pos, got, 6) == 0 && got[0] == 0.0,
                               "nothing was written by the refused update");
              ok = ok && check(updateDoubleAttribute(c, obj, pos, six, 6) == 0, "update 6");
              got[0] = -1;
              ok = ok && check(getDoubleAttribute(c, obj, pos, got, 5) == kBridgeOverflow &&
                                   got[0] == -1,
                               "get into 5 copies nothing") &&
                   check(getErrorMessage(c).value_or("") ==
                             "Overflow - buffer size < attribute size",
                         "overflow text") &&
                   check(getDetailedErrorMessage(c).value_or("x").empty(), "no detail");
              ok = ok && check(getDoubleAttribute(c, obj, pos, got, 6) == 0 && got[5] == 6,
                               "get into 6");
              ok = ok && check(synchronizationPointAchievedAsync(c, "ReadyToRun") == 0, "async");
              ::testing::internal::CaptureStdout();
              const int32_t st = joinFederationDummy(c, "log", "f", 1, 0.1);
              ok = ok && check(st == -2 && ::testing::internal::GetCapturedStdout().empty(),
                               "dummy join refused silently") &&
                   check(c.errorText.value_or("") == "JNI ERROR: HLA state error", "state");
              return ok && check(resignFederate(c) == 0, "resign");
            }),
            0);
}

// Log mode refuses the live join; mode 2 finds the simulator's ambassador class; an exception
// is reported with the "JNI ERROR: " line.
TEST(BridgeContext, ModesAndTheirClasses) {
  SKIP_WITHOUT_VM();
  EXPECT_EQ(in_child([] {
              BridgeContext c;
              if (!started(c, kContextLogMode)) return false;
              ::testing::internal::CaptureStdout();
              const int32_t st = joinFederation(c, "loopback", 0, "f", "x", 0.1);
              return check(st == -2 && ::testing::internal::GetCapturedStdout().empty(), "st") &&
                     check(c.errorText.value_or("") == "JNI ERROR: HLA state error", "text") &&
                     check(c.detailText.value_or("") ==
                               "Call to 'joinFederation' illegal in 'LOG mode'",
                           "detail");
            }),
            0);
  EXPECT_EQ(in_child([] {
              BridgeContext c;
              if (!started(c, kContextSimulatorMode)) return false;
              ::testing::internal::CaptureStdout();
              const int32_t h = getClassHandle(c, "KAV.Body");  // not joined: an exception
              const std::string out = ::testing::internal::GetCapturedStdout();
              return check(h == -2, "refused") &&
                     check(out == "JNI ERROR: getClassHandle - CallIntMethod\n", out) &&
                     check(!getLogFileMeta_MT(c).has_value() &&
                               c.detailText.value_or("") ==
                                   "Call to 'getLogFileMeta_MT' illegal in 'Simulation mode'",
                           "no log record outside log mode");
            }),
            0);
  // A class path without the simulator's class fails at its look-up.
  EXPECT_EQ(in_child([] {
              BridgeContext c;
              ::testing::internal::CaptureStdout();
              const int32_t st = initHLAAmbassador(c, VORK_FEDWRAP_NO_TCP_JAR, 2);
              const std::string out = ::testing::internal::GetCapturedStdout();
              return check(st == -2 && out == "JNI ERROR: initHLAAmbassador - FindClass\n", out);
            }),
            0);
}

#endif

}  // namespace
}  // namespace vork
