// The bindings over a live bridge: two federates of one loopback federation (the bindings' own
// and a second ambassador of the same VM, driven through JNI as another federate would be), the
// result rules, the capacity of gets and updates, the logging ambassador's log, and the texts of
// failures.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cosim/bridge_bindings.h"
#include "cosim/java_bridge.h"
#include "cosim/test/vm_child.h"
#include "core/hla_bindings.h"
#include "core/hla_resign.h"
#include "platform/testing/testing.h"

#ifdef VORK_HAVE_JNI
#include <dlfcn.h>
#include <jni.h>
#endif

namespace vork {
namespace {

using vm_test::check;
using vm_test::in_child;

// HLA_JOIN_PATH_LIST: entries without their trailing blanks, leading blanks kept, joined by ':'.
TEST(BridgeBindings, JoinPathList) {
  const FCStr list[] = {FCStr("abcde "), FCStr(" fghij")};
  // Each entry loses its trailing blanks, so the joined text is 5 + 1 + 6 = 12 characters: a field
  // of 12 holds it exactly, 20 leaves eight blanks, and 11 gives -81 with a blank field. A count
  // of 0 gives -80.
  struct Case {
    size_t field;
    int32_t n, status;
    const char* result;
  } cases[] = {
      {20, 2, 0, "abcde: fghij        "},
      {12, 2, 0, "abcde: fghij"},
      {11, 2, -81, "           "},
      {20, 0, -80, "                    "},
  };
  for (const Case& c : cases) {
    std::string field(c.field, ' ');
    int32_t status = 5;
    HLA_JOIN_PATH_LIST(FStr(field), list, c.n, status);
    EXPECT_EQ(status, c.status) << c.field << " " << c.n;
    EXPECT_EQ(field, c.result) << c.field << " " << c.n;
  }
  EXPECT_TRUE(HLA_VISUALIZATION_AVAILABLE());
  EXPECT_EQ(HLA_PATH_SEPARATOR(), ':');
}

// Before any start-up every binding fails with -2 and the not-initialised texts, prints
// nothing, and the handle and time rules still give their -1.
TEST(BridgeBindings, BeforeStartUp) {
  testing::ScopedRuntime rt;
  ::testing::internal::CaptureStdout();
  // The start values 7, 0 and 9 differ from the -1, -2 and 0 expected below, so the expectations
  // prove that the binding wrote each output.
  int32_t handle = 7, status = 0, count = 9;
  HLA_GET_CLASS_HANDLE("KAV.Body", handle, status);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(status, -2);
  double values[2] = {1, 2};
  // The caller's array keeps its 1.0 on failure while count is set to 0, so a caller must look at
  // status or count before using the values.
  HLA_GET_DOUBLE_ATTRIBUTE(1, 1, values, 2, count, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(values[0], 1.0);
  double time = 3;
  // The time binding reports failure as -1 in both time and status, where the attribute get above
  // puts -2 in status.
  HLA_GET_ATTRIBUTE_UPDATE_TIME(1, 1, time, status);
  EXPECT_EQ(time, -1.0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  char text[40];
  HLA_GET_ERROR_MESSAGE(FStr(text, 40), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::string(text, 40), "ERROR: System NOT initialized           ");
  // The force models' table stays empty: no join.
  EXPECT_EQ(hla_bindings().update_double_attribute, nullptr);
}

#ifdef VORK_HAVE_JNI

// A second federate of the VM the bridge started: another instance of the live ambassador.
struct Peer {
  // A JNI environment belongs to one thread, so the peer must be used on the thread that ran
  // start(). cls and amb are local references of that thread, and nothing here releases them.
  JNIEnv* env = nullptr;
  jclass cls = nullptr;
  jobject amb = nullptr;

  // Finds the VM that the bridge already runs, so the bridge must be started first and JAVA_HOME
  // must be set. Gives false if the VM library is not loaded, if there is not exactly one VM, or
  // if the ambassador cannot be constructed.
  bool start() {
    const std::string lib = std::string(std::getenv("JAVA_HOME")) + "/lib/server/libjvm.so";
    // RTLD_NOLOAD gives a handle only for a library that is already in the process, so the peer
    // cannot load a VM library of its own by mistake.
    void* h = dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    using Created = jint (*)(JavaVM**, jsize, jsize*);
    auto created = reinterpret_cast<Created>(dlsym(h, "JNI_GetCreatedJavaVMs"));
    JavaVM* vm = nullptr;
    jsize n = 0;
    if (!created || created(&vm, 1, &n) != JNI_OK || n != 1) return false;
    vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2);
    cls = env->FindClass("brentalo/hla/HLAAmbassador");
    amb = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    return amb != nullptr;
  }
  jstring str(const char* s) { return env->NewStringUTF(s); }
  // Calls an int method of the peer's ambassador by name and JNI descriptor. The descriptor must
  // name an existing method returning I, and the arguments must match it, since JNI reads the
  // variable arguments by it. A Java exception gives -99, a value that no check in this file
  // expects.
  int call(const char* name, const char* sig, ...) {
    va_list a;
    va_start(a, sig);
    const jint r = env->CallIntMethodV(amb, env->GetMethodID(cls, name, sig), a);
    va_end(a);
    if (env->ExceptionCheck()) {
      // Prints the stack trace and clears the pending exception; with one pending, further calls
      // such as GetMethodID are not allowed.
      env->ExceptionDescribe();
      return -99;
    }
    return r;
  }
  jintArray ints(std::vector<int> v) {
    jintArray a = env->NewIntArray(static_cast<jsize>(v.size()));
    env->SetIntArrayRegion(a, 0, static_cast<jsize>(v.size()), v.data());
    return a;
  }
  // The peer's value of a double attribute (empty: none).
  std::vector<double> doubles(int object, int attribute) {
    auto a = static_cast<jdoubleArray>(
        env->CallObjectMethod(amb, env->GetMethodID(cls, "getDoubleAttribute", "(II)[D"), object,
                              attribute));
    if (!a) return {};
    std::vector<double> v(static_cast<size_t>(env->GetArrayLength(a)));
    env->GetDoubleArrayRegion(a, 0, static_cast<jsize>(v.size()), v.data());
    return v;
  }
  // Writes into the array that getDoubleAttribute returns and then reports the change.
  // attributeUpdated gets the two handles and no values, so the data travels solely through that
  // shared array. The attribute must be initialised first, and with exactly v.size() elements; a
  // null array or another length returns false and changes nothing.
  bool set_doubles(int object, int attribute, const std::vector<double>& v) {
    auto a = static_cast<jdoubleArray>(
        env->CallObjectMethod(amb, env->GetMethodID(cls, "getDoubleAttribute", "(II)[D"), object,
                              attribute));
    if (!a || env->GetArrayLength(a) != static_cast<jsize>(v.size())) return false;
    env->SetDoubleArrayRegion(a, 0, static_cast<jsize>(v.size()), v.data());
    return call("attributeUpdated", "(II)I", object, attribute) == 0;
  }
};

// Starts the ambassador from a Fortran-style logical word: 0 is the live mode and -1 the logging
// one. st begins at -9, so a status left unwritten counts as a failure, and the check carries both
// error texts.
bool start(int32_t dummy) {
  int32_t st = -9;
  HLA_INIT_AMBASSADOR(FCStr(std::string(VORK_FEDWRAP_JAR)), dummy, st);
  return check(st == 0, "start-up: " + bridge_view().errorText + " / " + bridge_view().detailText);
}

std::string field_text(const char* f, size_t n) { return std::string(FCStr(f, n).trimmed()); }

// What one federate registers and updates, another reads: through the subscription, with the
// time of the send; the get copies at most the caller's capacity and reports the federation's
// count; the update takes at most the attribute's size.
TEST(LoopbackFederation, FederatesSeeEachOthersObjectsAndValues) {
  SKIP_WITHOUT_VM();
  // in_child yields 0 when the lambda returns true. Each case runs in a child because a process
  // can create the Java VM just once, so a second start in the test's own process would be
  // refused.
  EXPECT_EQ(in_child([] {
              testing::ScopedRuntime rt;
              if (!start(0)) return false;
              int32_t st = -9;
              // The blanks around the names are dropped: the peer joins plain "loopback" and
              // "harbour" below and still meets this federate.
              HLA_JOIN_FEDERATION("  loopback  ", 0, " harbour ", "ruvota", 0.1, st);
              bool ok = check(st == 0, "join: " + bridge_view().detailText) &&
                        check(hla_bindings().update_double_attribute != nullptr, "table filled");
              Peer peer;
              ok = ok && check(peer.start(), "peer") &&
                   check(peer.call("joinFederation",
                                   "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;D)I",
                                   peer.str("loopback"), 0, peer.str("harbour"), peer.str("tug"),
                                   0.1) == 0,
                         "peer join");
              // Leaving here is needed: the next assignment to ok starts afresh instead of
              // extending the chain, so an earlier failure would be lost, and the peer would be
              // called without a working environment.
              if (!ok) return false;
              // Both federates get the same handles for the same names.
              int32_t body = 0, position = 0, force_class = 0, force = 0;
              HLA_GET_CLASS_HANDLE("KAV.Body", body, st);
              HLA_GET_CLASS_ATTRIBUTE_HANDLE(body, "position", position, st);
              ok = check(st == 0 && body > 0 && position > 0, "handles") &&
                   check(peer.call("getClassHandle", "(Ljava/lang/String;)I",
                                   peer.str("KAV.Body")) == body,
                         "same class handle") &&
                   check(peer.call("getClassAttributeHandle", "(ILjava/lang/String;)I", body,
                                   peer.str("position")) == position,
                         "same attribute handle");
              const int32_t attrs[] = {position}, doubles[] = {kAttributeDouble};
              HLA_SUBSCRIBE_CLASS_ATTRIBUTES(body, attrs, doubles, 1, st);
              ok = ok && check(st == 0, "subscribe");
              // The peer's body: six doubles, sent at T = 2.5.
              ok = ok && check(peer.call("publishClassAttributes", "(I[I[I)I", body,
                                         peer.ints({position}), peer.ints({3})) == 0, "publish");
              // The steps build on one another: registering yields the object handle, initialising
              // makes the six-element array, set_doubles fills that array, and the send passes the
              // values on with time 2.5.
              const int hull = peer.call("registerObject", "(Ljava/lang/String;I)I",
                                         peer.str("hull"), body);
              ok = ok && check(hull > 0, "register") &&
                   check(peer.call("initializeObjectAttributes", "(I[I[I)I", hull,
                                   peer.ints({position}), peer.ints({6})) == 0, "initialise") &&
                   check(peer.set_doubles(hull, position, {1, 2, 3, 4, 5, 6}), "peer update") &&
                   check(peer.call("sendObjectUpdates", "(ID)I", hull, 2.5) == 0, "peer send");
              int32_t object = 0, updated = -5, size = 0;
              HLA_GET_OBJECT(" hull", body, object, st);
              ok = ok && check(st == 0 && object == hull, "object look-up");
              // The flag is asked for before the get and again after it, since the get turns it
              // from 1 to 0. The start value -5 is neither answer.
              HLA_IS_ATTRIBUTE_UPDATED(object, position, updated, st);
              ok = ok && check(st == 0 && updated == 1, "updated");
              double time = 0;
              HLA_GET_ATTRIBUTE_UPDATE_TIME(object, position, time, st);
              ok = ok && check(st == 0 && time == 2.5, "update time");
              HLA_GET_ATTRIBUTE_SIZE(object, position, size, st);
              ok = ok && check(st == 0 && size == 6, "size");
              // The array has one element more than the capacity passed on. The get copies 1 to 4,
              // reports 6, and leaves the -7, so a count above the capacity tells the caller that
              // values were cut off.
              double got[5] = {0, 0, 0, 0, -7};
              int32_t count = 0;
              HLA_GET_DOUBLE_ATTRIBUTE(object, position, got, 4, count, st);
              ok = ok && check(st == 0 && count == 6, "get count " + std::to_string(count)) &&
                   check(got[0] == 1 && got[3] == 4 && got[4] == -7, "at most the capacity");
              HLA_IS_ATTRIBUTE_UPDATED(object, position, updated, st);
              ok = ok && check(updated == 0, "read clears the updated mark");
              // Our own force object: three doubles; an update of five values takes three.
              HLA_GET_CLASS_HANDLE("KAV.ExternalForce", force_class, st);
              HLA_GET_CLASS_ATTRIBUTE_HANDLE(force_class, "force", force, st);
              const int32_t fa[] = {force};
              const int32_t three[] = {3};
              HLA_PUBLISH_CLASS_ATTRIBUTES(force_class, fa, doubles, 1, st);
              ok = ok && check(peer.call("subscribeClassAttributes", "(I[I[I)I", force_class,
                                         peer.ints({force}), peer.ints({3})) == 0, "peer sub");
              int32_t mine = 0;
              HLA_REGISTER_OBJECT("pusher", force_class, mine, st);
              ok = ok && check(st == 0 && mine > 0, "register own");
              HLA_INITIALIZE_OBJECT_ATTRIBUTES(mine, fa, three, 1, st);
              const double f[5] = {10, 20, 30, 40, 50};
              // Five values are offered to an attribute of three elements: 10, 20 and 30 are
              // taken, count reports 3, and the status stays 0, so it is count that shows the cut.
              HLA_UPDATE_DOUBLE_ATTRIBUTE(mine, force, f, 5, count, st);
              ok = ok && check(st == 0 && count == 3, "update takes 3: " + std::to_string(count));
              // The peer reads right after the send, with no wait or time advance in between, so
              // in the loopback federation a send has delivered its values when it returns.
              HLA_SEND_OBJECT_UPDATES_AT(mine, 3.0, st);
              ok = ok && check(st == 0, "send") &&
                   check(peer.doubles(mine, force) == std::vector<double>{10, 20, 30},
                         "the peer reads what we sent");
              // The force models' table reaches the same object.
              const double g[3] = {7, 8, 9};
              // The table's functions return their status instead of writing it to an argument.
              // The && makes the update run before the send that carries it.
              ok = ok && check(hla_bindings().update_double_attribute(mine, force, g, 3) == 0 &&
                                   hla_bindings().send_object_updates(mine) == 0,
                               "table") &&
                   check(peer.doubles(mine, force) == std::vector<double>{7, 8, 9}, "table send");
              // Handle rule: an unknown class gives the Java side's -1 in handle and status.
              int32_t h = 5;
              HLA_GET_CLASS_ATTRIBUTE_HANDLE(999, "force", h, st);
              ok = ok && check(h == -1 && st == -1, "handle rule");
              // Unlike the blank-padded bindings, this call gives a C string: a buffer of 10 takes
              // nine characters, "Object cl", and the closing NUL.
              char text[10];
              ok = ok && check(getErrorMessageBuf(text, 10) == 0 &&
                                   std::string(text) == "Object cl",
                               "the ambassador's text cut to length-1 and a NUL");
              // Ownership: the peer divests, we acquire.
              int32_t owned = -1;
              // The peer registered hull, so position starts out as the peer's. It divests before
              // the acquire, so that the attribute is free to take; the last inquiry then turns
              // from 0 to 1 without a wait.
              HLA_INQUIRE_ATTRIBUTE_OWNED(hull, position, owned, st);
              ok = ok && check(owned == 0, "not ours") &&
                   check(peer.call("divestAttributeOwnership", "(III)I", hull, position, 0) == 0,
                         "divest");
              HLA_ACQUIRE_ATTRIBUTE_OWNERSHIP(hull, position, 0, st);
              HLA_INQUIRE_ATTRIBUTE_OWNED(hull, position, owned, st);
              ok = ok && check(st == 0 && owned == 1, "acquired");
              HLA_REQUEST_TIME_ADVANCE(0.1, st);
              ok = ok && check(st == 0 && getLogicalTime() == 0.1, "time advance");
              int32_t resign = -9;
              HLA_RESIGN_FEDERATE(resign);
              return ok && check(resign == 0, "resign");
            }),
            0);
}

// Values of the four kinds through the bindings on an attribute of our own, characters as bytes:
// 0x80..0xFF reach Java as 0xFF80..0xFFFF and come back unchanged; a get without a value is the
// silent no-data case, an update without an array the printed failure.
TEST(LoopbackFederation, ValueKindsNoDataAndMissingArrays) {
  SKIP_WITHOUT_VM();
  EXPECT_EQ(in_child([] {
              testing::ScopedRuntime rt;
              if (!start(0)) return false;
              int32_t st = -9, cls = 0, object = 0, count = 0;
              // The first argument is the host; "loopback" in its place selects the federation
              // inside the VM, and capitals do as well as small letters.
              HLA_JOIN_FEDERATION("LOOPBACK", 0, "kinds", "ruvota", 0.1, st);
              HLA_GET_CLASS_HANDLE("KAV.Winch", cls, st);
              int32_t a[4];
              const char* names[4] = {"i", "f", "d", "c"};
              for (int k = 0; k < 4; ++k) HLA_GET_CLASS_ATTRIBUTE_HANDLE(cls, FCStr(std::string_view(names[k])), a[k], st);
              // Type codes 1 to 4 stand for integer, float, double and character, in the order of
              // the names above. The sizes are element counts, and the character attribute gets 6
              // so that the 4 bytes sent later do not fill it.
              const int32_t types[4] = {1, 2, 3, 4}, sizes[4] = {2, 2, 2, 6};
              HLA_PUBLISH_CLASS_ATTRIBUTES(cls, a, types, 4, st);
              HLA_REGISTER_OBJECT("w1", cls, object, st);
              bool ok = check(st == 0, "register");
              // Not yet initialised: -3, nothing printed, the array untouched.
              ::testing::internal::CaptureStdout();
              int32_t iv[2] = {-4, -4};
              HLA_GET_INTEGER_ATTRIBUTE(object, a[0], iv, 2, count, st);
              ok = ok && check(st == -3 && iv[0] == -4 && count == 0, "no data");
              char text[30];
              // This overwrites st with the getter's own status, so the -3 had to be checked
              // before.
              HLA_GET_ERROR_MESSAGE(FStr(text, 30), st);
              ok = ok && check(std::string(text, 30) == "No data available             ",
                               "no-data text");
              const double dv[2] = {1, 2};
              HLA_UPDATE_DOUBLE_ATTRIBUTE(object, a[2], dv, 2, count, st);
              // The capture covers the get as well as the update, so the exact match with one line
              // proves that the get printed nothing.
              const std::string out = ::testing::internal::GetCapturedStdout();
              ok = ok && check(st == -2, "update without array") &&
                   check(out == "ERROR: updateDoubleAttribute - CallObjectMethod\n", out);
              HLA_INITIALIZE_OBJECT_ATTRIBUTES(object, a, sizes, 4, st);
              ok = ok && check(st == 0, "initialise");
              const int32_t i2[2] = {-3, 70000};
              const float f2[2] = {1.5f, -0.25f};
              HLA_UPDATE_INTEGER_ATTRIBUTE(object, a[0], i2, 2, count, st);
              HLA_UPDATE_FLOAT_ATTRIBUTE(object, a[1], f2, 2, count, st);
              HLA_UPDATE_DOUBLE_ATTRIBUTE(object, a[2], dv, 2, count, st);
              // Bytes are widened as signed: 0x80 is -128 and becomes 0xFF80, 0xff is -1 and
              // becomes 0xFFFF, while 'a' stays 0x61. Taking the low byte on the way back restores
              // each one.
              const char bytes[4] = {'\x80', '\xff', 'a', 'b'};
              HLA_UPDATE_CHARACTER_ATTRIBUTE(object, a[3], FCStr(bytes, 4), count, st);
              ok = ok && check(st == 0 && count == 4, "character update");
              int32_t ib[2] = {};
              float fb[2] = {};
              double db[2] = {};
              char cb[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
              HLA_GET_INTEGER_ATTRIBUTE(object, a[0], ib, 2, count, st);
              ok = ok && check(ib[0] == -3 && ib[1] == 70000, "integers");
              HLA_GET_FLOAT_ATTRIBUTE(object, a[1], fb, 2, count, st);
              ok = ok && check(fb[0] == 1.5f && fb[1] == -0.25f, "floats");
              HLA_GET_DOUBLE_ATTRIBUTE(object, a[2], db, 2, count, st);
              ok = ok && check(db[0] == 1 && db[1] == 2, "doubles");
              // The count is the attribute's size of 6, not the 4 bytes sent: the last two
              // elements come back as NULs, and the two final dashes stay, so a character get does
              // not blank-pad. The expected literal is split after \xff because the letters a and
              // b would otherwise be read as part of the hex escape.
              HLA_GET_CHARACTER_ATTRIBUTE(object, a[3], FStr(cb, 8), count, st);
              ok = ok && check(st == 0 && count == 6, "character count") &&
                   check(std::memcmp(cb, "\x80\xff" "ab\0\0--", 8) == 0,
                         "bytes back, the rest of the field untouched");
              // On the Java side the high bytes are sign-extended characters.
              Peer peer;
              ok = ok && check(peer.start(), "peer");
              // The array is read from getInstance, the ambassador that the bindings use, and not
              // from peer.amb, which has not joined and has no such object. The peer serves here
              // just for its environment and class.
              auto chars = static_cast<jcharArray>(peer.env->CallObjectMethod(
                  peer.env->CallStaticObjectMethod(
                      peer.cls, peer.env->GetStaticMethodID(peer.cls, "getInstance",
                                                            "()Lbrentalo/hla/HLAAmbassador;")),
                  peer.env->GetMethodID(peer.cls, "getCharacterAttribute", "(II)[C"), object,
                  a[3]));
              jchar c[2] = {};
              if (chars) peer.env->GetCharArrayRegion(chars, 0, 2, c);
              return ok && check(c[0] == 0xFF80 && c[1] == 0xFFFF, "widened characters");
            }),
            0);
}

// A Java exception's message becomes the detailed text; the time rule turns the failure into
// -1; a join of the wrong mode is refused without a line; a host without a hub client fails.
TEST(LoopbackFederation, FailuresAndTheirTexts) {
  SKIP_WITHOUT_VM();
  EXPECT_EQ(in_child([] {
              testing::ScopedRuntime rt;
              if (!start(0)) return false;
              ::testing::internal::CaptureStdout();
              int32_t h = 5, st = 0;
              HLA_GET_CLASS_HANDLE("KAV.Body", h, st);  // not joined: the Java side throws
              std::string out = ::testing::internal::GetCapturedStdout();
              char detail[1000];
              // st now holds the status of this text call, so its 0 says that the detail was
              // fetched, not that the handle look-up worked; h carries that failure.
              HLA_GET_DETAILED_ERROR_MESSAGE(FStr(detail, 1000), st);
              bool ok = check(h == -1, "handle") &&
                        check(out == "ERROR: getClassHandle - CallIntMethod\n", out) &&
                        check(st == 0 && field_text(detail, 1000) ==
                                             "Federate not joined to a federation",
                              field_text(detail, 1000));
              double time = 4;
              ::testing::internal::CaptureStdout();
              HLA_GET_ATTRIBUTE_UPDATE_TIME(1, 1, time, st);
              out = ::testing::internal::GetCapturedStdout();
              ok = ok && check(time == -1.0 && st == -1, "time rule") &&
                   check(out == "ERROR: getAttributeUpdateTime - CallDoubleMethod\n", out);
              ::testing::internal::CaptureStdout();
              // The refusal records its texts although nothing is printed, so a caller learns the
              // reason just from the two getters.
              HLA_JOIN_FEDERATION_DUMMY("log.txt", "vis", -1, 0.1, st);
              out = ::testing::internal::GetCapturedStdout();
              char text[120];
              HLA_GET_ERROR_MESSAGE(FStr(text, 120));
              HLA_GET_DETAILED_ERROR_MESSAGE(FStr(detail, 1000));
              ok = ok && check(st == -2 && out.empty(), "dummy join refused silently") &&
                   check(field_text(text, 120) == "ERROR: HLA state error", "state error") &&
                   check(field_text(detail, 1000) ==
                             "Call to 'joinFederationDummy' illegal in 'HLA mode'",
                         "mode detail");
              ::testing::internal::CaptureStdout();
              HLA_JOIN_FEDERATION("hub.example", 4711, "f", "ruvota", 0.1, st);
              out = ::testing::internal::GetCapturedStdout();
              HLA_GET_DETAILED_ERROR_MESSAGE(FStr(detail, 1000));
              return ok && check(st == -2, "no hub") &&
                     check(out == "ERROR: joinFederation - CallIntMethod\n", out) &&
                     check(field_text(detail, 1000).find("'hub.example' port 4711") !=
                               std::string::npos,
                           field_text(detail, 1000));
            }),
            0);
}

std::string file_text(const std::string& name) {
  std::ifstream f(name);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The logging ambassador writes one line per event, the values at the send; a second join
// starts the file anew; the log record tells the file and the federation.
TEST(LoggingAmbassador, WritesTheLogAndItsRecord) {
  SKIP_WITHOUT_VM();
  // mkdtemp writes the directory's name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/vork_log_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string log = std::string(dir) + "/vis.log";
  EXPECT_EQ(in_child([&log] {
              testing::ScopedRuntime rt;
              if (!start(-1)) return false;
              int32_t st = -9;
              ::testing::internal::CaptureStdout();
              HLA_JOIN_FEDERATION("loopback", 0, "f", "ruvota", 0.1, st);
              bool ok = check(st == -2 && ::testing::internal::GetCapturedStdout().empty(),
                              "live join refused in dummy mode");
              char text[120];
              HLA_GET_DETAILED_ERROR_MESSAGE(FStr(text, 120));
              ok = ok && check(field_text(text, 120) ==
                                   "Call to 'joinFederation' illegal in 'dummyHLA mode'",
                               field_text(text, 120));
              for (int round = 0; round < 2; ++round) {
                HLA_JOIN_FEDERATION_DUMMY(FCStr("file://" + log), "vis-vork", -1, 0.5, st);
                ok = ok && check(st == 0, "dummy join");
              }
              int32_t cls = 0, pos = 0, name = 0, object = 0, count = 0;
              HLA_GET_CLASS_HANDLE("KAV.Body", cls, st);
              // The second look-up adds no further line: the expected log has one CLASS line for
              // the class.
              HLA_GET_CLASS_HANDLE("KAV.Body", cls, st);
              HLA_GET_CLASS_ATTRIBUTE_HANDLE(cls, "position", pos, st);
              HLA_GET_CLASS_ATTRIBUTE_HANDLE(cls, "label", name, st);
              const int32_t attrs[] = {pos, name}, types[] = {3, 4}, sizes[] = {3, 8};
              HLA_PUBLISH_CLASS_ATTRIBUTES(cls, attrs, types, 2, st);
              HLA_REGISTER_OBJECT("barge", cls, object, st);
              HLA_INITIALIZE_OBJECT_ATTRIBUTES(object, attrs, sizes, 2, st);
              const double p[3] = {1.5, -2, 0.1};
              HLA_UPDATE_DOUBLE_ATTRIBUTE(object, pos, p, 3, count, st);
              HLA_UPDATE_CHARACTER_ATTRIBUTE(object, name, "BARGE", count, st);
              HLA_SEND_OBJECT_UPDATES(object, st);
              HLA_SYNCHRONIZATION_POINT_ACHIEVED("  ReadyToRun  ", st);
              HLA_REQUEST_TIME_ADVANCE(0.5, st);
              // label is not updated again, so the second send logs a line for position alone.
              HLA_UPDATE_DOUBLE_ATTRIBUTE(object, pos, p, 3, count, st);
              HLA_SEND_OBJECT_UPDATES_AT(object, 0.5, st);
              // st holds just the last call's status; a failure of an earlier event would show as
              // a missing or different line in the log compared below.
              ok = ok && check(st == 0, "events");
              // The record gives dt as 500 for the 0.5 passed to the join, a thousandfold. m is
              // tested first, as the optional may be empty.
              const std::optional<LogFileMeta> m = getLogFileMeta();
              ok = ok && check(m && m->logFileName == log && m->federationName == "vis-vork" &&
                                   m->nstep == 2 && m->dt == 500 && m->version == 1,
                               "log record");
              int32_t resign = -9;
              HLA_RESIGN_FEDERATE(resign);
              return ok && check(resign == 0, "resign");
            }),
            0);
  // Read in the parent after the child has ended, so the file is complete. The values are in
  // Java's notation: -2 is logged as -2.0.
  EXPECT_EQ(file_text(log),
            "JOIN vis-vork 0.5\n"
            "CLASS 1 KAV.Body\n"
            "ATTRIBUTE 1 1 position\n"
            "ATTRIBUTE 1 2 label\n"
            "PUBLISH 1 1:3 2:4\n"
            "REGISTER 1 1 barge\n"
            "INITIALIZE 1 1:3 2:8\n"
            "UPDATE 1 position 1.5 -2.0 0.1\n"
            "UPDATE 1 label BARGE\n"
            "SEND 1\n"
            "SYNC ReadyToRun\n"
            "TIME 0.5\n"
            "UPDATE 1 position 1.5 -2.0 0.1\n"
            "SEND 1 0.5\n"
            "RESIGN\n");
  // The file goes first, since rmdir removes a directory only when it is empty.
  std::remove(log.c_str());
  rmdir(dir);
}

// The wind-turbine controller: a step before the start is refused; with n = 2 a step hands over
// 21 values and receives 5 (the pass-through controller returns the first five).
TEST(WindController, StartStepsAndFinish) {
  SKIP_WITHOUT_VM();
  EXPECT_EQ(in_child([] {
              testing::ScopedRuntime rt;
              if (!start(0)) return false;
              // out has one element more than the 5 values a step returns, and its -1 shows that a
              // step does not write past them.
              double in[21], out[6];
              // Every input is different, i + 0.5, so out[0] == 0.5 and out[4] == 4.5 prove which
              // inputs were returned and in what order.
              for (int i = 0; i < 21; ++i) in[i] = i + 0.5;
              out[5] = -1;
              ::testing::internal::CaptureStdout();
              bool ok = check(windStep(0.0, in, out) == -2, "step before start");
              const std::string line = ::testing::internal::GetCapturedStdout();
              ok = ok && check(line == "ERROR: You must call init before step\n", line) &&
                   check(initWindController("turbine", 2, "params") == 0, "start");
              for (int s = 0; s < 3; ++s) ok = ok && check(windStep(0.1 * s, in, out) == 0, "step");
              ok = ok && check(out[0] == 0.5 && out[4] == 4.5 && out[5] == -1, "five outputs") &&
                   check(windFinish() == 0, "finish");
              // After the finish the controller refuses steps: the exception is the detail.
              ok = ok && check(windStep(1.0, in, out) == -2, "step after finish") &&
                   check(bridge_view().detailText == "Controller not started",
                         bridge_view().detailText);
              return ok;
            }),
            0);
}

#endif

}  // namespace
}  // namespace vork
