// The ambassador calls of the Java bridge (join, time, publish and subscribe, attribute gets and
// updates, objects, ownership, error texts), the DP controller channel and the wind controller.
#include "cosim/java_bridge.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "cosim/java_bridge_detail.h"

namespace vork {

using java_bridge::BridgeState;
using java_bridge::bridge;
using java_bridge::fail;

#ifdef VORK_HAVE_JNI

namespace {

// The table begins at enumerator value 2, so value 5 is entry 3.
jmethodID method(AmbassadorMethod m) { return bridge().methods[m - 2]; }

// A write of the Java side on a socket whose peer went away (the federation hub, the DP
// controller) raises SIGPIPE on this thread, which the program would take for a stop signal and
// end the run as stopped. While a call into the VM runs, SIGPIPE is held off this thread; one
// raised meanwhile is taken back, so that only the failed write remains, reported as the Java
// exception it becomes (the run ends with an error). A closed standard output, written outside
// the VM, still stops the run.
class SocketSignalHold {
 public:
  // pthread_sigmask changes the calling thread alone. The previous mask is kept in `old_`, because
  // the signal may already be blocked by an outer hold or by the caller.
  SocketSignalHold() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SocketSignalHold() {
    // If SIGPIPE was blocked before this hold, a pending one is left for whoever blocked it. This
    // makes holds nest: update_values holds the signal while call_int takes a second hold inside
    // it, and the outer one does the clearing.
    if (!sigismember(&old_, SIGPIPE)) {
      sigset_t pending;
      if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        // A zero timeout makes this a poll: the pending signal is consumed, and the call returns
        // at once if it has gone in the meantime.
        const timespec now{0, 0};
        sigtimedwait(&pipe_, nullptr, &now);
      }
    }
    // The mask is restored last. Unblocking while SIGPIPE was still pending would deliver it
    // immediately, which is what the hold is there to prevent.
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  // A copy would restore the mask a second time, at a moment unrelated to the VM call being
  // covered.
  SocketSignalHold(const SocketSignalHold&) = delete;
  SocketSignalHold& operator=(const SocketSignalHold&) = delete;

 private:
  // `pipe_` holds SIGPIPE alone and `old_` the thread's mask at construction.
  sigset_t pipe_, old_;
};

// A local reference of the bridge's JNI interface, released when the operation returns.
template <class T>
struct Local : JniLocal<T> {
  // Starts without a reference, for helpers such as java_string that fill `ref` through an output
  // argument.
  Local() : JniLocal<T>(bridge().env) {}
  explicit Local(T r) : JniLocal<T>(bridge().env, r) {}
};

// Marks the bridge call itself as completed and passes the ambassador's result through unchanged,
// even if that result is an error code of its own. With this status, a later error-text read asks
// the ambassador instead of returning a stored text.
int32_t succeeded(int32_t result) {
  bridge().texts.status = kBridgeOk;
  return result;
}

// A Java string of a text, or none with the step reported.
bool java_string(const char* text, const char* step, Local<jstring>& out) {
  // A null text becomes an empty Java string, so callers need no null check. NewStringUTF reads
  // modified UTF-8 up to the terminating zero.
  out.ref = bridge().env->NewStringUTF(text ? text : "");
  if (!out.ref) {
    reportJavaError(step);
    return false;
  }
  return true;
}

// Copies a C array into a new Java int array. On false the step has been reported and the caller
// just returns its failure value.
bool java_ints(const int32_t* values, int32_t n, const char* step, Local<jintArray>& out) {
  JNIEnv* env = bridge().env;
  // A negative count is taken as 0 and gives an empty Java array, not an exception from
  // NewIntArray.
  n = std::max(n, 0);
  out.ref = env->NewIntArray(n);
  if (!out.ref) {
    reportJavaError(step);
    return false;
  }
  // With no elements `values` is not read, so it may be null in that case.
  if (n > 0) env->SetIntArrayRegion(out.ref, 0, n, reinterpret_cast<const jint*>(values));
  return !checkJavaException(step);
}

// An ambassador method of integer result, with the step text of its call.
template <class... A>
int32_t call_int(AmbassadorMethod m, const char* step, A... args) {
  // The arguments go on through C varargs, where nothing converts them to the Java parameter
  // types. Callers therefore cast to jint or jdouble first and must keep the order of the Java
  // signature.
  BridgeState& b = bridge();
  const SocketSignalHold hold;
  const jint r = b.env->CallIntMethod(b.ambassador, method(m), args...);
  // After an exception the returned number is meaningless, so it is dropped and the bridge's own
  // failure code returned.
  if (checkJavaException(step)) return kBridgeFailed;
  return succeeded(r);
}

// Shared path of the calls that take a single text: check the bridge, build the string, call. The
// two step texts keep a failed string apart from a failed call in the error report.
int32_t one_text(AmbassadorMethod m, const char* text, const char* string_step,
                 const char* call_step) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  Local<jstring> s;
  if (!java_string(text, string_step, s)) return kBridgeFailed;
  return call_int(m, call_step, s.ref);
}

// Shared path of the calls that take a handle and two parallel integer lists. Both lists are read
// for `n` entries, so they must be equally long; entry i of one belongs to entry i of the other.
int32_t two_lists(AmbassadorMethod m, int32_t first, const int32_t* a, const int32_t* b, int32_t n,
                  const char* step1, const char* step2, const char* call_step) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  Local<jintArray> ja, jb;
  // The second array is not attempted once the first has failed, so the reported step is the one
  // that went wrong.
  if (!java_ints(a, n, step1, ja) || !java_ints(b, n, step2, jb)) return kBridgeFailed;
  return call_int(m, call_step, static_cast<jint>(first), ja.ref, jb.ref);
}

// Common body of the four typed gets. JniKind supplies the Java array type, the get method, the
// copy routine and the step text for T, so the control flow exists once.
template <class T>
int32_t get_values(int32_t object, int32_t attribute, T* values, int32_t capacity,
                   int32_t& count) {
  // Cleared before the first check, so the count is 0 on a failure before the array arrives and in
  // the no-data case.
  count = 0;
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  JNIEnv* env = b.env;
  using K = JniKind<T>;
  // Declared before the array reference, so the reference is released while the signal is still
  // held.
  const SocketSignalHold hold;
  Local<typename K::Array> a(static_cast<typename K::Array>(
      env->CallObjectMethod(b.ambassador, method(K::get), static_cast<jint>(object),
                            static_cast<jint>(attribute))));
  if (!a) {
    // An exception inside the get method is reported; a get without a value is the no-data case.
    if (checkJavaException(K::get_step)) return kBridgeFailed;
    // The status is recorded as well as returned, so that getErrorMessage answers with the no-data
    // text.
    b.texts.status = kBridgeNoValue;
    return kBridgeNoValue;
  }
  const jsize n = env->GetArrayLength(a.ref);
  // The count is the attribute's full length, not the number copied. An attribute of 10 values
  // read with capacity 6 fills 6 and reports 10, which tells the caller that its buffer was too
  // short.
  count = n;
  const jsize copied = std::min<jsize>(n, std::max(capacity, 0));
  K::read(env, a.ref, copied, values);
  if (checkJavaException(K::get_step)) return kBridgeFailed;
  return succeeded(0);
}

// Common body of the four typed updates. It fetches the attribute's array through the same get
// method as a read, overwrites its beginning, and then tells the ambassador that the attribute
// changed. That last call carries only the two handles, so the values travel in the array alone.
template <class T>
int32_t update_values(int32_t object, int32_t attribute, const T* values, int32_t n,
                      int32_t& count) {
  count = 0;
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  JNIEnv* env = b.env;
  using K = JniKind<T>;
  const SocketSignalHold hold;
  Local<typename K::Array> a(static_cast<typename K::Array>(
      env->CallObjectMethod(b.ambassador, method(K::get), static_cast<jint>(object),
                            static_cast<jint>(attribute))));
  // Unlike a get, an update has nowhere to write without an array, so null is a failure here. It
  // is reported even when no exception explains it.
  if (!a) {
    if (!checkJavaException(K::update_get_step)) reportJavaError(K::update_get_step);
    return kBridgeFailed;
  }
  // The shorter length wins. For an array of 6, passing 10 values writes 6, while passing 4 writes
  // 4 and leaves the last two elements as they were.
  const jsize taken = std::min<jsize>(env->GetArrayLength(a.ref), std::max(n, 0));
  K::write(env, a.ref, taken, values);
  if (checkJavaException(K::update_set_step)) return kBridgeFailed;
  // Set before the notification, so a failure of that call still leaves the number of values
  // written.
  count = taken;
  return call_int(kAttributeUpdated, K::update_call_step, static_cast<jint>(object),
                  static_cast<jint>(attribute));
}

// Copies a Java string into a C++ one, in Java's modified UTF-8. `s` must not be null; nothing is
// returned when the VM cannot supply the characters.
std::optional<std::string> utf(jstring s) {
  JNIEnv* env = bridge().env;
  const char* c = env->GetStringUTFChars(s, nullptr);
  if (!c) return std::nullopt;
  // The copy has to be made before the release, after which `c` is no longer valid.
  std::string out(c);
  env->ReleaseStringUTFChars(s, c);
  return out;
}

// The ambassador's own text (status 0), with the step text of a missing string.
std::optional<std::string> ambassador_text(AmbassadorMethod m, const char* step) {
  BridgeState& b = bridge();
  const SocketSignalHold hold;
  Local<jstring> s(static_cast<jstring>(b.env->CallObjectMethod(b.ambassador, method(m))));
  // A missing string and a raised exception are treated alike, and the status is changed by this
  // function only through the error report.
  if (!s || b.env->ExceptionCheck()) {
    reportJavaError(step);
    return std::nullopt;
  }
  return utf(s.ref);
}

}  // namespace

// Joins the real federation. It returns the ambassador's result, or kBridgeFailed when the bridge
// is not ready, the mode is wrong, a string cannot be made or Java throws.
int32_t joinFederation(const char* host, int32_t port, const char* federation,
                       const char* federate, double time_step) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  // Both join functions call through the one method ID `b.join` but pass different argument lists.
  // The mode test keeps each list with the signature it fits; a mismatch in a varargs call would
  // be undefined behaviour.
  if (b.mode != 0) {
    setBridgeError("HLA state error", "Call to 'joinFederation' illegal in 'dummyHLA mode'");
    return kBridgeFailed;
  }
  Local<jstring> h, f1, f2;
  // Evaluation stops at the first string that fails, and strings already made are released by
  // their Local owners.
  if (!java_string(host, "joinFederation - NewStringUTF 1", h) ||
      !java_string(federation, "joinFederation - NewStringUTF 2", f1) ||
      !java_string(federate, "joinFederation - NewStringUTF 3", f2))
    return kBridgeFailed;
  const SocketSignalHold hold;
  const jint r = b.env->CallIntMethod(b.ambassador, b.join, h.ref, static_cast<jint>(port), f1.ref,
                                      f2.ref, static_cast<jdouble>(time_step));
  if (checkJavaException("joinFederation - CallIntMethod")) return kBridgeFailed;
  return succeeded(r);
}

// The counterpart for the non-zero modes: a log file takes the place of host and port, and the
// integer flag comes after the two strings.
int32_t joinFederationDummy(const char* log_file, const char* federation, int32_t flag,
                            double time_step) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  if (b.mode == 0) {
    setBridgeError("HLA state error", "Call to 'joinFederationDummy' illegal in 'HLA mode'");
    return kBridgeFailed;
  }
  Local<jstring> l, f;
  if (!java_string(log_file, "joinFederation - NewStringUTF 1", l) ||
      !java_string(federation, "joinFederation - NewStringUTF 2", f))
    return kBridgeFailed;
  const SocketSignalHold hold;
  const jint r = b.env->CallIntMethod(b.ambassador, b.join, l.ref, f.ref, static_cast<jint>(flag),
                                      static_cast<jdouble>(time_step));
  if (checkJavaException("joinFederation - CallIntMethod")) return kBridgeFailed;
  return succeeded(r);
}

// Reads the fields of the Java object describing the log file into a LogFileMeta. Available in the
// dummy modes alone, and nothing is returned on failure.
std::optional<LogFileMeta> getLogFileMeta() {
  if (!checkBridgeInitialized()) return std::nullopt;
  BridgeState& b = bridge();
  if (b.mode == 0) {
    setBridgeError("HLA state error", "Call to 'getLogFileMeta' illegal in 'HLA mode'");
    return std::nullopt;
  }
  JNIEnv* env = b.env;
  Local<jobject> r(env->CallObjectMethod(b.ambassador, b.getLogFileMeta));
  if (!r || env->ExceptionCheck()) {
    reportJavaError("getLogFileMeta - CallObjectMethod");
    return std::nullopt;
  }
  LogFileMeta m;
  // The order of this list must match the first six entries of `b.logFields`, which are read as
  // Java longs. The strings below take entries 6 to 10 in the same way.
  int64_t* numbers[6] = {&m.version, &m.startTime, &m.endTime, &m.nstep, &m.dt,
                         &m.startTimeLogical};
  for (int i = 0; i < 6; ++i) *numbers[i] = env->GetLongField(r.ref, b.logFields[i]);
  std::string* texts[5] = {&m.federationName, &m.sessionName, &m.logHostName, &m.logUserName,
                           &m.logFileName};
  for (int i = 0; i < 5; ++i) {
    Local<jstring> s(static_cast<jstring>(env->GetObjectField(r.ref, b.logFields[6 + i])));
    // A null Java field is not an error: the member keeps its initial value. A string whose
    // characters cannot be read becomes empty.
    if (s) *texts[i] = utf(s.ref).value_or("");
  }
  b.texts.status = kBridgeOk;
  return m;
}

// A failure is signalled by -1.0 because the result is a time and has no separate error code; the
// cause is in the error texts.
double getLogicalTime() {
  if (!checkBridgeInitialized()) return -1.0;
  BridgeState& b = bridge();
  const SocketSignalHold hold;
  const jdouble t = b.env->CallDoubleMethod(b.ambassador, method(kGetLogicalTime));
  if (checkJavaException("getLogicalTime - CallDoubleMethod")) return -1.0;
  b.texts.status = kBridgeOk;
  return t;
}

// Passes the label on to the ambassador through one_text and returns its integer answer.
int32_t synchronizationPointAchieved(const char* label) {
  return one_text(kSynchronizationPointAchieved, label,
                  "synchronizationPointAchived - NewStringUTF",
                  "synchronizationPointAcheived - CallIntMethod");
}

// Makes only the ambassador call; the VM, the ambassador reference and the bridge state stay as
// they are. HLA_RESIGN_FEDERATE takes a result of 0 as success.
int32_t resignFederate() {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kResignFederate, "resignFederate - CallIntMethod");
}

// Looks up a class by name. The handle returned is the number that the attribute, publish,
// subscribe and register calls expect.
int32_t getClassHandle(const char* name) {
  return one_text(kGetClassHandle, name, "getClassHandle - NewStringUTF",
                  "getClassHandle - CallIntMethod");
}

// Looks up an attribute within a class. The class handle goes first and the name second, the
// reverse of registerObject and getObject.
int32_t getClassAttributeHandle(int32_t class_handle, const char* name) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  Local<jstring> s;
  if (!java_string(name, "getClassAttributeHandle - NewStringUTF", s)) return kBridgeFailed;
  return call_int(kGetClassAttributeHandle, "getClassAttributeHandle - CallIntMethod",
                  static_cast<jint>(class_handle), s.ref);
}

// `handles` and `types` are parallel lists of `n` entries, one pair per attribute.
int32_t publishClassAttributes(int32_t class_handle, const int32_t* handles, const int32_t* types,
                               int32_t n) {
  return two_lists(kPublishClassAttributes, class_handle, handles, types, n,
                   "publishClassAttributes - NewIntArray 1",
                   "publishClassAttributes - NewIntArray 2",
                   "publishClassAttributes - CallIntMethod");
}

// Takes the same paired lists as publishClassAttributes and differs in the ambassador method and
// the step texts.
int32_t subscribeClassAttributes(int32_t class_handle, const int32_t* handles,
                                 const int32_t* types, int32_t n) {
  return two_lists(kSubscribeClassAttributes, class_handle, handles, types, n,
                   "subsribeClassAttributes - NewIntArray 1",
                   "subsribeClassAttributes - NewIntArray 2",
                   "subsribeClassAttributes - CallIntMethod");
}

// The name precedes the class handle in the Java call although neither order would be caught by
// the compiler.
int32_t registerObject(const char* name, int32_t class_handle) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  Local<jstring> s;
  if (!java_string(name, "registerObject - NewStringUTF", s)) return kBridgeFailed;
  return call_int(kRegisterObject, "registerObject - CallIntMethod", s.ref,
                  static_cast<jint>(class_handle));
}

// Here the second list carries a size for each attribute handle, where publish and subscribe carry
// a type.
int32_t initializeObjectAttributes(int32_t object, const int32_t* handles, const int32_t* sizes,
                                   int32_t n) {
  return two_lists(kInitializeObjectAttributes, object, handles, sizes, n,
                   "initializeObjectAttributes - NewIntArray 1",
                   "initializeObjectAttributes - NewIntArray 2",
                   "initializeObjectAttributes - CallIntMethod");
}

// Returns the ambassador's integer unchanged, or kBridgeFailed if the call could not be made.
int32_t getAttributeSize(int32_t object, int32_t attribute) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kGetAttributeSize, "getAttributeSize - CallIntMethod", static_cast<jint>(object),
                  static_cast<jint>(attribute));
}

// The typed gets differ only in T, which selects the JniKind. All of them copy at most `capacity`
// values, set `count` to the attribute's whole length and return kBridgeNoValue when there is no
// array yet.
int32_t getIntegerAttribute(int32_t object, int32_t attribute, int32_t* values, int32_t capacity,
                            int32_t& count) {
  return get_values(object, attribute, values, capacity, count);
}
int32_t getFloatAttribute(int32_t object, int32_t attribute, float* values, int32_t capacity,
                          int32_t& count) {
  return get_values(object, attribute, values, capacity, count);
}
int32_t getDoubleAttribute(int32_t object, int32_t attribute, double* values, int32_t capacity,
                           int32_t& count) {
  return get_values(object, attribute, values, capacity, count);
}
// The buffer receives characters without an added terminator from this function; `count` gives the
// length.
int32_t getCharacterAttribute(int32_t object, int32_t attribute, char* values, int32_t capacity,
                              int32_t& count) {
  return get_values(object, attribute, values, capacity, count);
}
// The typed updates write at most the existing length of the attribute and set `count` to the
// number written. A caller detects a cut update by comparing `count` with `n`, not by the return
// value.
int32_t updateIntegerAttribute(int32_t object, int32_t attribute, const int32_t* values,
                               int32_t n, int32_t& count) {
  return update_values(object, attribute, values, n, count);
}
int32_t updateFloatAttribute(int32_t object, int32_t attribute, const float* values, int32_t n,
                             int32_t& count) {
  return update_values(object, attribute, values, n, count);
}
int32_t updateDoubleAttribute(int32_t object, int32_t attribute, const double* values,
                              int32_t n, int32_t& count) {
  return update_values(object, attribute, values, n, count);
}
int32_t updateCharacterAttribute(int32_t object, int32_t attribute, const char* values,
                                 int32_t n, int32_t& count) {
  return update_values(object, attribute, values, n, count);
}

// The ambassador's answer is passed through, so a caller has to tell kBridgeFailed apart from a
// yes or no.
int32_t isAttributeUpdated(int32_t object, int32_t attribute) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kIsAttributeUpdated, "isAttributeUpdated - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute));
}

// Failure is -2.0 here, not the -1.0 of getLogicalTime, so the two results need different tests.
double getAttributeUpdateTime(int32_t object, int32_t attribute) {
  if (!checkBridgeInitialized()) return -2.0;
  BridgeState& b = bridge();
  const SocketSignalHold hold;
  const jdouble t = b.env->CallDoubleMethod(b.ambassador, method(kGetAttributeUpdateTime),
                                            static_cast<jint>(object),
                                            static_cast<jint>(attribute));
  if (checkJavaException("getAttributeUpdateTime - CallDoubleMethod")) return -2.0;
  b.texts.status = kBridgeOk;
  return t;
}

int32_t requestAttributeUpdate(int32_t object) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kRequestAttributeUpdate, "requestAttributeUpdate - CallIntMethod",
                  static_cast<jint>(object));
}

// Sends without a time argument. The overload with a time goes to a different ambassador method,
// so the choice is made by the argument count at the call.
int32_t sendObjectUpdates(int32_t object) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kSendObjectUpdates, "sendObjectUpdates - CallIntMethod",
                  static_cast<jint>(object));
}

int32_t sendObjectUpdates(int32_t object, double time) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kSendObjectUpdatesAt, "sendObjectUpdates - CallIntMethod",
                  static_cast<jint>(object), static_cast<jdouble>(time));
}

namespace {
// The handles of a class as a local Java array, or none with the step reported.
bool object_array(int32_t class_handle, Local<jintArray>& out) {
  // Serves both getObjects overloads. It leaves the status alone on success, so each overload
  // marks it once its copy is done.
  BridgeState& b = bridge();
  const SocketSignalHold hold;
  out.ref = static_cast<jintArray>(
      b.env->CallObjectMethod(b.ambassador, method(kGetObjects), static_cast<jint>(class_handle)));
  if (!out.ref || b.env->ExceptionCheck()) {
    reportJavaError("getObjects - CallObjectMethod");
    return false;
  }
  return true;
}
}  // namespace

// Returns the handles followed by one extra -1 as an end mark. Three objects give four entries and
// a class without objects gives the single entry -1, so the vector's size is one more than the
// object count.
std::optional<std::vector<int32_t>> getObjects(int32_t class_handle) {
  if (!checkBridgeInitialized()) return std::nullopt;
  Local<jintArray> a;
  if (!object_array(class_handle, a)) return std::nullopt;
  const jsize n = bridge().env->GetArrayLength(a.ref);
  // Filling with -1 first sets the end mark, since the copy below covers the first `n` entries and
  // never the last.
  std::vector<int32_t> out(static_cast<size_t>(n) + 1, -1);
  bridge().env->GetIntArrayRegion(a.ref, 0, n, reinterpret_cast<jint*>(out.data()));
  bridge().texts.status = kBridgeOk;
  return out;
}

// Buffer form: returns the number of handles copied and adds no end mark. With 5 objects and
// capacity 3 it copies and returns 3, so a result equal to the capacity may mean that more exist.
int32_t getObjects(int32_t class_handle, int32_t* buffer, int32_t capacity) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  Local<jintArray> a;
  if (!object_array(class_handle, a)) return kBridgeFailed;
  const jsize n = std::min<jsize>(bridge().env->GetArrayLength(a.ref), std::max(capacity, 0));
  bridge().env->GetIntArrayRegion(a.ref, 0, n, reinterpret_cast<jint*>(buffer));
  return succeeded(n);
}

// Returns a copy of the name, which stays valid after the Java string is released. A null name is
// reported as a failure.
std::optional<std::string> getObjectName(int32_t object) {
  if (!checkBridgeInitialized()) return std::nullopt;
  BridgeState& b = bridge();
  const SocketSignalHold hold;
  Local<jstring> s(static_cast<jstring>(
      b.env->CallObjectMethod(b.ambassador, method(kGetObjectName), static_cast<jint>(object))));
  if (!s || b.env->ExceptionCheck()) {
    reportJavaError("getObjectName - CallObjectMethod");
    return std::nullopt;
  }
  b.texts.status = kBridgeOk;
  return utf(s.ref);
}

// Finds an object by name within a class, with the name first as in registerObject.
int32_t getObject(const char* name, int32_t class_handle) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  Local<jstring> s;
  if (!java_string(name, "getObject - NewStringUTF", s)) return kBridgeFailed;
  return call_int(kGetObject, "getObject - CallIntMethod", s.ref, static_cast<jint>(class_handle));
}

// `mode` reaches the ambassador unchanged, here and in acquireAttributeOwnership; no range is
// checked on this side.
int32_t divestAttributeOwnership(int32_t object, int32_t attribute, int32_t mode) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kDivestAttributeOwnership, "divestAttributeOwnership - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute),
                  static_cast<jint>(mode));
}

int32_t acquireAttributeOwnership(int32_t object, int32_t attribute, int32_t mode) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kAcquireAttributeOwnership, "acquireAttributeOwnership - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute),
                  static_cast<jint>(mode));
}

int32_t inquireAttributeOwned(int32_t object, int32_t attribute) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kInquireAttributeOwned, "inquireAttributeOwned - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute));
}

// Returns the ambassador's answer to the request. The time itself is read separately with
// getLogicalTime.
int32_t requestTimeAdvance(double time) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  return call_int(kRequestTimeAdvance, "requestTimeAdvance - CallIntMethod",
                  static_cast<jdouble>(time));
}

// Creates the TCP client for the DP controller and keeps it for later exchanges. It can be called
// again, and the new client then replaces the old one.
int32_t initZEDPCommunication(const char* host, int32_t port) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  JNIEnv* env = b.env;
  jstring h = env->NewStringUTF(host ? host : "");
  if (!h) return fail("initZEDPCommunication - NewStringUTF 1");
  const SocketSignalHold hold;
  jobject client = env->NewObject(b.tcpClientClass, b.tcpClientInit, h, static_cast<jint>(port));
  // Released before the exception test, so every path below is rid of it. DeleteLocalRef is among
  // the JNI calls permitted while an exception is pending.
  env->DeleteLocalRef(h);
  if (env->ExceptionCheck()) return fail("initZEDPCommunication - newObject 1A");
  if (!client) return fail("initZEDPCommunication - newObject 1B");
  // The old client is given up only after the new one exists, so a failed attempt leaves the
  // earlier link in place. The kept reference is global because it must outlast this call.
  if (b.tcpClient) env->DeleteGlobalRef(b.tcpClient);
  b.tcpClient = env->NewGlobalRef(client);
  env->DeleteLocalRef(client);
  return kBridgeOk;
}

// One exchange with the DP controller: the message is copied into a reusable Java byte array,
// sent, and the same array is handed over for the reply. The receive area is touched only after
// both Java calls have succeeded, so a failed exchange leaves it as it was.
int32_t doZEDPCommunication(const char* send, char* receive, int32_t reply_argument,
                            int32_t count, int32_t receive_size) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  JNIEnv* env = b.env;
  if (!b.tcpClient) {
    setBridgeError("doZEDPCommunication - no DP controller link", nullptr);
    return kBridgeFailed;
  }
  count = std::max(count, 0);
  receive_size = std::max(receive_size, 0);
  // A new array is sized for the longer of message and reply, because it serves for both. A
  // message of 100 with a receive size of 400 makes an array of 400, and a later message of 250
  // reuses it with 150 blanks behind.
  const int32_t size = std::max(count, receive_size);
  if (!b.messageArray || count > b.messageArraySize) {
    if (b.messageArray) env->DeleteGlobalRef(b.messageArray);
    // Cleared before the allocation: if that fails, the next call sees no array and makes one, and
    // does not use a deleted reference.
    b.messageArray = nullptr;
    jbyteArray a = env->NewByteArray(size);
    if (!a) return fail("doZEDPCommunication - GetPrimitiveArrayCritical 1");
    b.messageArray = static_cast<jbyteArray>(env->NewGlobalRef(a));
    env->DeleteLocalRef(a);
    b.messageArraySize = size;
  }
  // The message, and blanks to the end of the array: nothing of an earlier exchange goes out.
  void* bytes = env->GetPrimitiveArrayCritical(b.messageArray, nullptr);
  if (!bytes) return fail("doZEDPCommunication - GetPrimitiveArrayCritical 1");
  std::memcpy(bytes, send, static_cast<size_t>(count));
  std::memset(static_cast<char*>(bytes) + count, ' ', static_cast<size_t>(b.messageArraySize - count));
  // Between the critical get and this release the thread must make no other JNI call and must not
  // block, so only the two memory operations stand there. Mode 0 writes the bytes back if the VM
  // gave a copy.
  env->ReleasePrimitiveArrayCritical(b.messageArray, bytes, 0);
  {
    // The hold covers just the two calls that use the socket and ends with this block.
    const SocketSignalHold hold;
    env->CallVoidMethod(b.tcpClient, b.tcpSendMessage, b.messageArray);
    // Checked before the next call, because calling a Java method with an exception pending is not
    // allowed.
    if (env->ExceptionCheck()) return fail("doZEDPCommunication - CallVoidMethod 1");
    env->CallVoidMethod(b.tcpClient, b.tcpGetMessage, b.messageArray,
                        static_cast<jint>(reply_argument));
  }
  // A stop signal that ended the wait fails the exchange with a message that says so; the time
  // loop then leaves the step and stops the run at its block's end.
  if (env->ExceptionCheck()) return fail("doZEDPCommunication - CallVoidMethod 2");
  // The reply into a cleared receive area, at most its size.
  std::memset(receive, ' ', static_cast<size_t>(receive_size));
  // If the array is shorter than the receive area, the remainder keeps the blanks just written.
  const int32_t n = std::min(receive_size, b.messageArraySize);
  env->GetByteArrayRegion(b.messageArray, 0, n, reinterpret_cast<jbyte*>(receive));
  return kBridgeOk;
}

// Creates the Java wind control helper, calls its `init` and prepares the arrays that windStep
// reuses. The stored count fixes the array sizes until the next initialisation.
int32_t initWindController(const char* first, int32_t n, const char* second) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  JNIEnv* env = b.env;
  b.windCount = std::max(n, 0);
  // The class is looked up once and kept by a global reference, which also keeps method IDs taken
  // from it valid.
  if (!b.controlHelperClass) {
    Local<jclass> c(env->FindClass("brentalo/wind/control/ControlHelper"));
    if (!c) return fail("initWindController - FindClass ControlHelper");
    b.controlHelperClass = static_cast<jclass>(env->NewGlobalRef(c.ref));
  }
  jmethodID make = env->GetMethodID(b.controlHelperClass, "<init>", "()V");
  if (!make) return fail("initWindController - GetMethodID 31");
  Local<jobject> helper(env->NewObject(b.controlHelperClass, make));
  if (env->ExceptionCheck()) return fail("initWindController - newObject 1B");
  if (!helper) return fail("initWindController - newObject 1A");
  // As with the TCP client, the previous helper is released only once its successor has been
  // constructed.
  if (b.controlHelper) env->DeleteGlobalRef(b.controlHelper);
  b.controlHelper = env->NewGlobalRef(helper.ref);
  jmethodID init = env->GetMethodID(b.controlHelperClass, "init",
                                    "(Ljava/lang/String;ILjava/lang/String;)V");
  if (!init) return fail("initWindController - GetMethodID init");
  Local<jstring> s2, s1;
  if (!java_string(second, "initWindController - NewStringUTF 1", s2) ||
      !java_string(first, "initWindController - NewStringUTF 1", s1))
    return kBridgeFailed;
  // The strings were built in the order second, first, but are passed as first, count, second to
  // fit the signature above.
  env->CallVoidMethod(b.controlHelper, init, s1.ref, static_cast<jint>(b.windCount), s2.ref);
  if (checkJavaException("initWindController - CallVoidMethod 1")) return kBridgeFailed;
  // The step's two arrays, made once for the count.
  for (jdoubleArray* a : {&b.windInput, &b.windOutput}) {
    // The arrays of an earlier initialisation may have another length, so they are dropped and not
    // reused.
    if (*a) env->DeleteGlobalRef(*a);
    *a = nullptr;
  }
  // Both lengths follow from the count: a count of 3 gives 22 input and 6 output values. windStep
  // uses the same two sums, so a change here must be made there too.
  Local<jdoubleArray> in(env->NewDoubleArray(b.windCount + 19)),
      out(env->NewDoubleArray(b.windCount + 3));
  if (!in || !out) return fail("initWindController - NewDoubleArray");
  b.windInput = static_cast<jdoubleArray>(env->NewGlobalRef(in.ref));
  b.windOutput = static_cast<jdoubleArray>(env->NewGlobalRef(out.ref));
  // Set at the very end, so windStep and windFinish refuse to run until an initialisation has
  // completed.
  b.windInitialized = true;
  return kBridgeOk;
}

// Advances the controller by one call of its `step`. `input` must hold windCount + 19 values and
// `output` have room for windCount + 3; neither length can be checked here.
int32_t windStep(double time, const double* input, double* output) {
  BridgeState& b = bridge();
  if (!b.windInitialized || !b.initialized) return fail("You must call init before step");
  JNIEnv* env = b.env;
  env->SetDoubleArrayRegion(b.windInput, 0, b.windCount + 19, input);
  if (checkJavaException("windStep - SetDoubleArrayRegion")) return kBridgeFailed;
  // The method ID is looked up on the first step and kept, since a lookup by name on each step
  // would be wasted work. It belongs to the class, so it also serves a helper created later.
  if (!b.windStepMethod)
    b.windStepMethod = env->GetMethodID(b.controlHelperClass, "step", "(D[D[D)V");
  if (!b.windStepMethod) return fail("windStep - GetMethodID step");
  env->CallVoidMethod(b.controlHelper, b.windStepMethod, static_cast<jdouble>(time), b.windInput,
                      b.windOutput);
  if (checkJavaException("windStep - call step")) return kBridgeFailed;
  // Copied after the exception check, so a failed step leaves the caller's output unchanged.
  env->GetDoubleArrayRegion(b.windOutput, 0, b.windCount + 3, output);
  return kBridgeOk;
}

// Calls the helper's `finish`, under the same precondition as windStep and with the same cached
// lookup. The helper and its arrays remain referenced afterwards.
int32_t windFinish() {
  BridgeState& b = bridge();
  if (!b.windInitialized || !b.initialized) return fail("You must call init before step");
  if (!b.windFinishMethod)
    b.windFinishMethod = b.env->GetMethodID(b.controlHelperClass, "finish", "()V");
  if (!b.windFinishMethod) return fail("windFinish - GetMethodID finish");
  b.env->CallVoidMethod(b.controlHelper, b.windFinishMethod);
  if (checkJavaException("windFinish")) return kBridgeFailed;
  return kBridgeOk;
}

#else  // built without the Java development kit

namespace {
// Common result of the calls in a build without JNI. The check is made for its effect on the
// bridge's error state; its answer is ignored, as no call can succeed here.
int32_t not_started() {
  checkBridgeInitialized();
  return kBridgeFailed;
}
// A get or update without a bridge: nothing counted.
int32_t none_counted(int32_t& count) {
  // Cleared as in the JNI build, so callers that loop over the count do nothing.
  count = 0;
  return not_started();
}
}  // namespace

// From here on each public function has the same signature as its JNI version, so callers compile
// and link the same way in both builds and meet a missing bridge as an ordinary failure.
int32_t resignFederate() { return not_started(); }
int32_t joinFederation(const char*, int32_t, const char*, const char*, double) {
  return not_started();
}
int32_t joinFederationDummy(const char*, const char*, int32_t, double) { return not_started(); }
std::optional<LogFileMeta> getLogFileMeta() {
  not_started();
  return std::nullopt;
}
// Yields the same -1.0 that the JNI version gives on failure.
double getLogicalTime() { return not_started() < 0 ? -1.0 : 0.0; }
int32_t synchronizationPointAchieved(const char*) { return not_started(); }
int32_t getClassHandle(const char*) { return not_started(); }
int32_t getClassAttributeHandle(int32_t, const char*) { return not_started(); }
int32_t publishClassAttributes(int32_t, const int32_t*, const int32_t*, int32_t) {
  return not_started();
}
int32_t subscribeClassAttributes(int32_t, const int32_t*, const int32_t*, int32_t) {
  return not_started();
}
int32_t registerObject(const char*, int32_t) { return not_started(); }
int32_t initializeObjectAttributes(int32_t, const int32_t*, const int32_t*, int32_t) {
  return not_started();
}
int32_t getAttributeSize(int32_t, int32_t) { return not_started(); }
int32_t getIntegerAttribute(int32_t, int32_t, int32_t*, int32_t, int32_t& count) {
  return none_counted(count);
}
int32_t getFloatAttribute(int32_t, int32_t, float*, int32_t, int32_t& count) {
  return none_counted(count);
}
int32_t getDoubleAttribute(int32_t, int32_t, double*, int32_t, int32_t& count) {
  return none_counted(count);
}
int32_t getCharacterAttribute(int32_t, int32_t, char*, int32_t, int32_t& count) {
  return none_counted(count);
}
int32_t updateIntegerAttribute(int32_t, int32_t, const int32_t*, int32_t, int32_t& count) {
  return none_counted(count);
}
int32_t updateFloatAttribute(int32_t, int32_t, const float*, int32_t, int32_t& count) {
  return none_counted(count);
}
int32_t updateDoubleAttribute(int32_t, int32_t, const double*, int32_t, int32_t& count) {
  return none_counted(count);
}
int32_t updateCharacterAttribute(int32_t, int32_t, const char*, int32_t, int32_t& count) {
  return none_counted(count);
}
int32_t isAttributeUpdated(int32_t, int32_t) { return not_started(); }
// Failure is -2.0, as in the JNI version.
double getAttributeUpdateTime(int32_t, int32_t) { return not_started() < 0 ? -2.0 : 0.0; }
int32_t requestAttributeUpdate(int32_t) { return not_started(); }
int32_t sendObjectUpdates(int32_t) { return not_started(); }
int32_t sendObjectUpdates(int32_t, double) { return not_started(); }
// An empty optional means failure, whereas a class without objects would give a vector holding the
// end mark.
std::optional<std::vector<int32_t>> getObjects(int32_t) {
  not_started();
  return std::nullopt;
}
int32_t getObjects(int32_t, int32_t*, int32_t) { return not_started(); }
std::optional<std::string> getObjectName(int32_t) {
  not_started();
  return std::nullopt;
}
int32_t getObject(const char*, int32_t) { return not_started(); }
int32_t divestAttributeOwnership(int32_t, int32_t, int32_t) { return not_started(); }
int32_t acquireAttributeOwnership(int32_t, int32_t, int32_t) { return not_started(); }
int32_t inquireAttributeOwned(int32_t, int32_t) { return not_started(); }
int32_t requestTimeAdvance(double) { return not_started(); }
int32_t initZEDPCommunication(const char*, int32_t) { return not_started(); }
int32_t doZEDPCommunication(const char*, char*, int32_t, int32_t, int32_t) {
  return not_started();
}
int32_t initWindController(const char*, int32_t, const char*) { return not_started(); }
int32_t windStep(double, const double*, double*) { return not_started(); }
int32_t windFinish() { return not_started(); }

#endif

namespace {

// The text an error-text read gives, by the bridge status: a fixed or stored text, else the
// ambassador's own (`step` names the read in a failure). `stored` tells which of the two.
std::optional<std::string> error_text(bool detailed, const char* step, bool& stored) {
  BridgeState& b = bridge();
  // Assumed true for the two stored cases and reset below once the ambassador has to be asked.
  // error_text_buffer depends on it to choose how it fills the buffer.
  stored = true;
  // The status is tested before `initialized`, so the stored cases are answered without the VM.
  // That matters when the failure to report is that the bridge never started.
  if (b.texts.status == kBridgeNoValue)
    return std::string(detailed ? "" : "No data available");
  // Reading a stored text does not change the status, so the short and the detailed text of one
  // failure can be read one after the other.
  if (b.texts.status == kBridgeFailed) return detailed ? b.texts.detail : b.texts.error;
  stored = false;
  if (!b.initialized) return std::nullopt;  // always so without the Java development kit
#ifdef VORK_HAVE_JNI
  return ambassador_text(detailed ? kGetDetailedErrorMessage : kGetErrorMessage, step);
#else
  (void)step;
  return std::nullopt;
#endif
}

// Puts the text into a caller's buffer, cut to fit. If there is no text it returns kBridgeFailed
// and leaves the buffer untouched; a negative length counts as 0.
int32_t error_text_buffer(bool detailed, const char* step, char* buffer, int32_t length) {
  bool stored = true;
  const std::optional<std::string> t = error_text(detailed, step, stored);
  if (!t) return kBridgeFailed;
  const size_t room = static_cast<size_t>(std::max(length, 0));
  // A stored text may use the whole buffer, and what remains is zeroed. The 17 characters of "No
  // data available" in a buffer of 20 are followed by 3 zeros; in a buffer of 8 they become "No
  // data " with no terminator, so the caller must go by the length.
  if (stored) {
    const size_t n = std::min(t->size(), room);
    std::memcpy(buffer, t->data(), n);
    std::memset(buffer + n, '\0', room - n);
  } else if (room > 0) {
    // The ambassador's text gives up one place for the terminator: 17 characters in a buffer of 8
    // become 7 and a zero. Bytes after the terminator keep their old contents.
    const size_t n = std::min(t->size(), room - 1);
    std::memcpy(buffer, t->data(), n);
    buffer[n] = '\0';
  }
  return kBridgeOk;
}

}  // namespace

// Short text for the current status. The `stored` output matters to the buffer forms alone and is
// dropped here.
std::optional<std::string> getErrorMessage() {
  bool stored = true;
  return error_text(false, "getErrorMessage - CallObjectMethod", stored);
}

// The detailed text is empty in the no-data case, which differs from the empty optional returned
// when no text can be had.
std::optional<std::string> getDetailedErrorMessage() {
  bool stored = true;
  return error_text(true, "getDetailedErrorMessage - CallObjectMethod", stored);
}

// Same text as getErrorMessage, for callers that supply a fixed buffer. The return value says
// whether a text was obtained, not whether it was cut.
int32_t getErrorMessageBuf(char* buffer, int32_t length) {
  return error_text_buffer(false, "getErrorMessageBuf - CallObjectMethod", buffer, length);
}

int32_t getDetailedErrorMessageBuf(char* buffer, int32_t length) {
  return error_text_buffer(true, "getDetailedErrorMessageBuf - CallObjectMethod", buffer, length);
}

}  // namespace vork
