/*
 * Drives a Java ambassador object over JNI on behalf of a caller-owned context. initHLAAmbassador
 * starts the VM and finds the class for the mode, then setUpBridgeContext attaches the calling
 * thread, fetches the ambassador and caches the method IDs; further threads need only the second
 * step with a context of their own. The operations check that set-up finished, turn their
 * arguments into JNI values, call a cached method and look for a Java exception. Each outcome
 * lands in the context's status, which getErrorMessage and getDetailedErrorMessage later use to
 * choose their text. The VM, mode and class references are shared by all contexts, so the first
 * start-up must come before any other set-up.
 */
#include "cosim/bridge_context.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef VORK_HAVE_JNI
#include <jni.h>

#include "cosim/jni_values.h"
#endif

namespace vork {

// Both texts are copied, so callers may pass temporary strings. A null detail clears the one left
// by an earlier failure, which keeps the detail text from describing a different error than the
// error text.
void setBridgeError(BridgeContext& c, const char* text, const char* detail) {
  c.status = kBridgeFailed;
  c.errorText = std::string("JNI ERROR: ") + (text ? text : "");
  if (detail) {
    c.detailText = detail;
  } else {
    c.detailText.reset();
  }
}

// Guards the operations: the JNI pointers in the context are usable only after a complete set-up.
// A refusal is itself recorded as a failure, so the error functions can explain it.
bool checkBridgeInitialized(BridgeContext& c) {
  if (c.initialized) return true;
  setBridgeError(c, "System NOT initialized", "Check path to 'Fedwrap.jar'");
  return false;
}

#ifdef VORK_HAVE_JNI

namespace {

// What all contexts share: the VM, the mode and the classes.
struct SharedContextState {
  // Non-null once a start-up has created the VM; initHLAAmbassador then refuses to create another.
  JavaVM* vm = nullptr;
  // Read at set-up and again by log_mode() on each join or log query, so it applies to every
  // context at once.
  int32_t mode = 0;
  // Global references, because local ones would be valid only on the thread that made them. The
  // log class stays null until the first set-up in log mode.
  jclass ambassadorClass = nullptr, logFileMetaClass = nullptr;
};
SharedContextState& shared() {
  static SharedContextState* s = new SharedContextState;  // lives as long as the process
  return *s;
}

// A JNI interface pointer belongs to one thread, so a context may be used only on the thread that
// last set it up.
JNIEnv* env_of(BridgeContext& c) { return static_cast<JNIEnv*>(c.env); }
jobject amb(BridgeContext& c) { return static_cast<jobject>(c.ambassador); }
// Maps a method number to its slot. Numbers start at 2 because the join method, number 1, has its
// own field: number 2 is slot 0 and number 32 is slot 30, the last of the 31.
jmethodID method(BridgeContext& c, int number) {
  return static_cast<jmethodID>(c.methods[number - 2]);
}
// Any mode other than 0 and 2 counts as log mode, matching the fallback class chosen in
// initHLAAmbassador.
bool log_mode() { return shared().mode != kContextHlaMode && shared().mode != kContextSimulatorMode; }

// Numbers of the two methods that set-up appends after the table. They land in slots 29 and 30, so
// they hold only while kAmbassadorMethodCount is 29; a longer table must shift them and enlarge
// the methods array.
constexpr int kSyncAsync = 31, kIsSyncAchieved = 32;

int32_t fail(BridgeContext& c, const char* step) {
  reportJavaError(c, step);
  return kBridgeFailed;
}

// Marks success without clearing the old error texts; that is harmless to readers, since the error
// functions consult those texts only while the status is a failure.
int32_t ok(BridgeContext& c, int32_t result) {
  c.status = kBridgeOk;
  return result;
}

template <class T>
using LocalRef = JniLocal<T>;

// Common path of the calls that return an int. The arguments travel through C varargs with no
// conversion to the Java signature, so callers must cast each one to the exact JNI type, jint or
// jdouble.
template <class... A>
int32_t call_int(BridgeContext& c, int number, const char* step, A... args) {
  if (!checkBridgeInitialized(c)) return kBridgeFailed;
  const jint r = env_of(c)->CallIntMethod(amb(c), method(c, number), args...);
  // The result means nothing while an exception is pending, so this test comes before r is used.
  if (checkJavaException(c, step)) return kBridgeFailed;
  // The ambassador's own number is passed on unchanged, even a negative one. A caller that must
  // tell a Java result of -2 from a failed call has to look at the status, which is 0 here.
  return ok(c, r);
}

// For methods whose first Java parameter is a string; the remaining arguments follow it. A null
// text is sent as an empty string. The Java string stays referenced until call_int has returned.
template <class... A>
int32_t call_with_text(BridgeContext& c, int number, const char* text, const char* string_step,
                       const char* call_step, A... after) {
  if (!checkBridgeInitialized(c)) return kBridgeFailed;
  LocalRef<jstring> s(env_of(c), env_of(c)->NewStringUTF(text ? text : ""));
  if (!s.ref) return fail(c, string_step);
  return call_int(c, number, call_step, s.ref, after...);
}

// For methods taking an int and two parallel int arrays of equal length. Both input lists must
// hold at least n entries, since n elements are copied from each.
int32_t call_with_lists(BridgeContext& c, int number, int32_t first, const int32_t* a,
                        const int32_t* b, int32_t n, const char* step1, const char* step2,
                        const char* call_step) {
  if (!checkBridgeInitialized(c)) return kBridgeFailed;
  JNIEnv* env = env_of(c);
  // A negative count becomes 0, as Java arrays cannot have a negative length. The ambassador then
  // receives two empty arrays and nothing is read from a or b.
  n = std::max(n, 0);
  LocalRef<jintArray> ja(env, env->NewIntArray(n));
  if (!ja.ref) return fail(c, step1);
  env->SetIntArrayRegion(ja.ref, 0, n, reinterpret_cast<const jint*>(a));
  LocalRef<jintArray> jb(env, env->NewIntArray(n));
  if (!jb.ref) return fail(c, step2);
  env->SetIntArrayRegion(jb.ref, 0, n, reinterpret_cast<const jint*>(b));
  return call_int(c, number, call_step, static_cast<jint>(first), ja.ref, jb.ref);
}

// Fetches the attribute's Java array and copies it out. JniKind<T> supplies the array type, the
// getter's number and the step texts. The caller gets 0 and not the length, so a value shorter
// than the capacity leaves the rest of the buffer as it was.
template <class T>
int32_t get_values(BridgeContext& c, int32_t object, int32_t attribute, T* buffer,
                   int32_t capacity) {
  if (!checkBridgeInitialized(c)) return kBridgeFailed;
  JNIEnv* env = env_of(c);
  using K = JniKind<T>;
  LocalRef<typename K::Array> a(env, static_cast<typename K::Array>(env->CallObjectMethod(
                                         amb(c), method(c, K::get), static_cast<jint>(object),
                                         static_cast<jint>(attribute))));
  // A null array has two meanings: with an exception pending the call failed (-2), without one the
  // attribute simply has no value yet to hand out (-3).
  if (!a.ref) {
    if (checkJavaException(c, K::get_step)) return kBridgeFailed;
    return c.status = kBridgeNoValue;
  }
  const jsize n = env->GetArrayLength(a.ref);
  // The test comes before the copy so that the buffer is never partly filled: 3 values into a
  // capacity of 2 give -4, while 3 into 3 are copied.
  if (n > capacity) return c.status = kBridgeOverflow;
  K::read(env, a.ref, n, buffer);
  if (checkJavaException(c, K::get_step)) return kBridgeFailed;
  return ok(c, 0);
}

// Writes into the very array that the getter returns and then tells the ambassador that the
// attribute changed. This relies on the getter handing out the ambassador's own storage; were it a
// copy, the new values would be lost.
template <class T>
int32_t update_values(BridgeContext& c, int32_t object, int32_t attribute, const T* values,
                      int32_t count) {
  if (!checkBridgeInitialized(c)) return kBridgeFailed;
  JNIEnv* env = env_of(c);
  using K = JniKind<T>;
  LocalRef<typename K::Array> a(env, static_cast<typename K::Array>(env->CallObjectMethod(
                                         amb(c), method(c, K::get), static_cast<jint>(object),
                                         static_cast<jint>(attribute))));
  // Unlike in get_values, a missing array is a failure here even without an exception, because
  // there is nothing to write into.
  if (!a.ref) return fail(c, K::update_get_step);
  const jsize n = env->GetArrayLength(a.ref);
  // The Java array fixes how many values are taken. With 3 elements, a count of 2 gives -4 and a
  // count of 5 uses the first 3 values and ignores the rest.
  if (n > count) return c.status = kBridgeOverflow;
  K::write(env, a.ref, n, values);
  if (checkJavaException(c, K::update_set_step)) return kBridgeFailed;
  // The notification must follow the write, so that the ambassador finds the new values when it
  // handles the call. Its result becomes the result of the update.
  return call_int(c, kAttributeUpdated, K::update_call_step, static_cast<jint>(object),
                  static_cast<jint>(attribute));
}

// Calls a method without arguments that returns a string. It leaves the status alone on success; a
// null result or an exception turns it into a failure. The caller must have checked that the
// context is initialized.
std::optional<std::string> java_text(BridgeContext& c, int number, const char* step) {
  JNIEnv* env = env_of(c);
  LocalRef<jstring> s(env, static_cast<jstring>(env->CallObjectMethod(amb(c), method(c, number))));
  if (!s.ref || env->ExceptionCheck()) {
    reportJavaError(c, step);
    return std::nullopt;
  }
  const char* u = env->GetStringUTFChars(s.ref, nullptr);
  if (!u) return std::nullopt;
  // Copied before the release, after which the characters may no longer be read. They are in JNI's
  // modified UTF-8.
  std::string out(u);
  env->ReleaseStringUTFChars(s.ref, u);
  return out;
}

}  // namespace

// Records the step as the error text, drops any detail and prints the line. The flush puts it out
// before the Java stack trace that may follow.
void reportJavaError(BridgeContext& c, const char* step) {
  setBridgeError(c, step, nullptr);
  std::printf("%s\n", c.errorText->c_str());
  std::fflush(stdout);
  JNIEnv* env = env_of(c);
  // The interface is still null when start-up fails before a VM exists. ExceptionDescribe also
  // clears the pending exception, which lets later JNI calls on this thread go ahead.
  if (env && env->ExceptionCheck()) env->ExceptionDescribe();  // no detail taken from it
}

// To be asked after a call into Java, before its result is used. True means that the failure is
// already recorded and printed and the exception cleared.
bool checkJavaException(BridgeContext& c, const char* step) {
  JNIEnv* env = env_of(c);
  if (!env || !env->ExceptionCheck()) return false;
  reportJavaError(c, step);
  return true;
}

int32_t initHLAAmbassador(BridgeContext& c, const char* class_path, int32_t mode) {
  SharedContextState& s = shared();
  s.mode = mode;
  std::string why;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  // With a VM already present the creation is skipped and why stays empty, so this failure carries
  // no detail. Further contexts are prepared with setUpBridgeContext instead.
  if (s.vm || !create_java_vm(class_path, vm, env, why)) {
    reportJavaError(c, "initHLAAmbassador - JNI_CreateJavaVM");
    // reportJavaError has just cleared the detail, so the reason has to be stored after it, with
    // the same step text.
    if (!why.empty()) setBridgeError(c, "initHLAAmbassador - JNI_CreateJavaVM", why.c_str());
    return kBridgeFailed;
  }
  s.vm = vm;
  c.env = env;
  const char* cls = mode == kContextHlaMode          ? "brentalo/hla/HLAAmbassador"
                    : mode == kContextSimulatorMode ? "brentalo/simulator/hla/VEXAmbassador"
                                                    : "brentalo/hla/HLAAmbassador_Dummy";
  jclass found = env->FindClass(cls);
  if (!found) return fail(c, "initHLAAmbassador - FindClass");
  // FindClass gives a local reference, tied to this thread; the global one lets other threads use
  // the class in their own set-up.
  s.ambassadorClass = static_cast<jclass>(env->NewGlobalRef(found));
  env->DeleteLocalRef(found);
  return setUpBridgeContext(c);
}

// Needs the VM and the class from a successful initHLAAmbassador, and must run on the thread that
// will use the context.
int32_t setUpBridgeContext(BridgeContext& c) {
  SharedContextState& s = shared();
  // Cleared first and set again only at the very end, so a set-up that stops halfway leaves a
  // context that the operations refuse.
  c.initialized = 0;
  JNIEnv* env = nullptr;
  // Attaching a thread that is already attached, such as the one that created the VM, just returns
  // its existing interface.
  if (!s.vm || s.vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    return fail(c, "initHLAAmbassador - JNI_CreateJavaVM");
  c.env = env;
  const int32_t mode = s.mode;
  // The return type is part of a JNI signature, so this must name the same class as the one looked
  // up for the mode in initHLAAmbassador.
  const char* instance_signature = mode == kContextHlaMode ? "()Lbrentalo/hla/HLAAmbassador;"
                                   : mode == kContextSimulatorMode
                                       ? "()Lbrentalo/simulator/hla/VEXAmbassador;"
                                       : "()Lbrentalo/hla/HLAAmbassador_Dummy;";
  jmethodID instance = env->GetStaticMethodID(s.ambassadorClass, "getInstance", instance_signature);
  if (!instance) return fail(c, "initHLAAmbassador - GetStaticMethodID");
  c.getInstance = instance;
  jobject a = env->CallStaticObjectMethod(s.ambassadorClass, instance);
  if (!a || env->ExceptionCheck()) return fail(c, "initHLAAmbassador - CallStaticObjectMethod");
  // Kept as a global reference because the context uses the ambassador long after the local
  // reference would have gone.
  c.ambassador = env->NewGlobalRef(a);
  env->DeleteLocalRef(a);
  if (log_mode()) {
    // c.join holds a different overload for each mode: log file, federation, int and double here,
    // but host, port, two names and double below. The two join functions therefore each refuse the
    // other's mode, as the wrong arguments would reach Java unchecked.
    c.join = env->GetMethodID(s.ambassadorClass, "joinFederation",
                              "(Ljava/lang/String;Ljava/lang/String;ID)I");
    if (!c.join) return fail(c, "initHLAAmbassador - GetMethodID 1d");
    // Looked up by the first log-mode set-up and reused by later ones; the field IDs below are
    // still fetched for each context.
    if (!s.logFileMetaClass) {
      jclass m = env->FindClass("brentalo/hla/log/LogFileMeta");
      if (!m) return fail(c, "initHLAAmbassador - FindClass 2");
      s.logFileMetaClass = static_cast<jclass>(env->NewGlobalRef(m));
      env->DeleteLocalRef(m);
    }
    c.getLogFileMeta = env->GetMethodID(s.ambassadorClass, "getLogFileMeta",
                                        "()Lbrentalo/hla/log/LogFileMeta;");
    if (!c.getLogFileMeta) return fail(c, "initHLAAmbassador - GetMethodID 1d2");
    // The order of kLogFields is binding: getLogFileMeta_MT reads slots 0 to 5 as longs and slots
    // 6 to 10 as strings. The step text counts from 1, so a failure at index 0 reads "GetFieldID
    // 1".
    for (int i = 0; i < 11; ++i) {
      c.logFields[i] = env->GetFieldID(s.logFileMetaClass, kLogFields[i][0], kLogFields[i][1]);
      if (!c.logFields[i])
        return fail(c, ("initHLAAmbassador - GetFieldID " + std::to_string(i + 1)).c_str());
    }
  } else {
    c.join = env->GetMethodID(s.ambassadorClass, "joinFederation",
                              "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;D)I");
    if (!c.join) return fail(c, "initHLAAmbassador - GetMethodID 1");
  }
  // Fills the slots that method() reads. The last two passes take the appended synchronization
  // methods instead of table entries. One missing method fails the whole set-up, and the step text
  // gives its number: index 0 is reported as "GetMethodID 2".
  for (int i = 0; i < kAmbassadorMethodCount + 2; ++i) {
    const bool extra = i >= kAmbassadorMethodCount;
    const char* name = extra ? (i == kAmbassadorMethodCount ? "synchronizationPointAchievedAsync"
                                                            : "isSynchronizationPointAchieved")
                             : kAmbassadorMethods[i].name;
    const char* signature = extra ? "(Ljava/lang/String;)I" : kAmbassadorMethods[i].signature;
    c.methods[i] = env->GetMethodID(s.ambassadorClass, name, signature);
    if (!c.methods[i])
      return fail(c, ("initHLAAmbassador - GetMethodID " + std::to_string(i + 2)).c_str());
  }
  c.initialized = 1;
  c.status = kBridgeOk;
  return kBridgeOk;
}

// Joins in the HLA and simulator modes. Null strings are sent as empty ones, and the number at the
// end of a NewStringUTF step text tells which string could not be made.
int32_t joinFederation(BridgeContext& c, const char* host, int32_t port, const char* federation,
                       const char* federate, double time_step) {
  if (!checkBridgeInitialized(c)) return kBridgeFailed;
  if (log_mode()) {
    setBridgeError(c, "HLA state error", "Call to 'joinFederation' illegal in 'LOG mode'");
    return kBridgeFailed;
  }
  JNIEnv* env = env_of(c);
  LocalRef<jstring> h(env, env->NewStringUTF(host ? host : ""));
  if (!h.ref) return fail(c, "joinFederation - NewStringUTF 1");
  LocalRef<jstring> f1(env, env->NewStringUTF(federation ? federation : ""));
  if (!f1.ref) return fail(c, "joinFederation - NewStringUTF 2");
  LocalRef<jstring> f2(env, env->NewStringUTF(federate ? federate : ""));
  if (!f2.ref) return fail(c, "joinFederation - NewStringUTF 3");
  const jint r = env->CallIntMethod(amb(c), static_cast<jmethodID>(c.join), h.ref,
                                    static_cast<jint>(port), f1.ref, f2.ref,
                                    static_cast<jdouble>(time_step));
  if (checkJavaException(c, "joinFederation - CallIntMethod")) return kBridgeFailed;
  return ok(c, r);
}

// Counterpart of joinFederation for log mode, with a log file in place of host and port. Its step
// texts are the same as those of joinFederation, so the printed line alone does not tell the two
// apart.
int32_t joinFederationDummy(BridgeContext& c, const char* log_file, const char* federation,
                            int32_t flag, double time_step) {
  if (!checkBridgeInitialized(c)) return kBridgeFailed;
  if (!log_mode()) {
    setBridgeError(c, "HLA state error", "Call to 'joinFederationDummy' illegal in 'HLA mode'");
    return kBridgeFailed;
  }
  JNIEnv* env = env_of(c);
  LocalRef<jstring> l(env, env->NewStringUTF(log_file ? log_file : ""));
  if (!l.ref) return fail(c, "joinFederation - NewStringUTF 1");
  LocalRef<jstring> f(env, env->NewStringUTF(federation ? federation : ""));
  if (!f.ref) return fail(c, "joinFederation - NewStringUTF 2");
  const jint r = env->CallIntMethod(amb(c), static_cast<jmethodID>(c.join), l.ref, f.ref,
                                    static_cast<jint>(flag), static_cast<jdouble>(time_step));
  if (checkJavaException(c, "joinFederation - CallIntMethod")) return kBridgeFailed;
  return ok(c, r);
}

// Reads the description of the log through the field IDs, which exist only after a set-up in log
// mode; hence the mode check before any use of them.
std::optional<LogFileMeta> getLogFileMeta_MT(BridgeContext& c) {
  if (!checkBridgeInitialized(c)) return std::nullopt;
  if (!log_mode()) {
    setBridgeError(c, "HLA state error", "Call to 'getLogFileMeta_MT' illegal in 'Simulation mode'");
    return std::nullopt;
  }
  JNIEnv* env = env_of(c);
  LocalRef<jobject> r(env, env->CallObjectMethod(amb(c), static_cast<jmethodID>(c.getLogFileMeta)));
  if (!r.ref || env->ExceptionCheck()) {
    reportJavaError(c, "getLogFileMeta - CallObjectMethod");
    return std::nullopt;
  }
  LogFileMeta m;
  // Targets in the order of field slots 0 to 5. Adding or moving a member means changing
  // kLogFields in step.
  int64_t* numbers[6] = {&m.version, &m.startTime, &m.endTime, &m.nstep, &m.dt,
                         &m.startTimeLogical};
  for (int i = 0; i < 6; ++i)
    *numbers[i] = env->GetLongField(r.ref, static_cast<jfieldID>(c.logFields[i]));
  // Targets for slots 6 to 10, continuing where the longs end.
  std::string* texts[5] = {&m.federationName, &m.sessionName, &m.logHostName, &m.logUserName,
                           &m.logFileName};
  for (int i = 0; i < 5; ++i) {
    LocalRef<jstring> s(env, static_cast<jstring>(env->GetObjectField(
                                 r.ref, static_cast<jfieldID>(c.logFields[6 + i]))));
    // A null Java string is no error: the member keeps its initial value and the remaining texts
    // are still read.
    if (!s.ref) continue;
    const char* u = env->GetStringUTFChars(s.ref, nullptr);
    if (u) {
      *texts[i] = u;
      env->ReleaseStringUTFChars(s.ref, u);
    }
  }
  c.status = kBridgeOk;
  return m;
}

// Returns -1.0 on failure, with the reason in the status and error texts.
double getLogicalTime(BridgeContext& c) {
  if (!checkBridgeInitialized(c)) return -1.0;
  const jdouble t = env_of(c)->CallDoubleMethod(amb(c), method(c, kGetLogicalTime));
  if (checkJavaException(c, "getLogicalTime - CallDoubleMethod")) return -1.0;
  c.status = kBridgeOk;
  return t;
}

int32_t synchronizationPointAchieved(BridgeContext& c, const char* label) {
  return call_with_text(c, kSynchronizationPointAchieved, label,
                        "synchronizationPointAchived - NewStringUTF",
                        "synchronizationPointAcheived - CallIntMethod");
}

int32_t synchronizationPointAchievedAsync(BridgeContext& c, const char* label) {
  return call_with_text(c, kSyncAsync, label, "synchronizationPointAchivedAsync - NewStringUTF",
                        "synchronizationPointAcheivedAsync - CallIntMethod");
}

int32_t resignFederate(BridgeContext& c) {
  return call_int(c, kResignFederate, "resignFederate - CallIntMethod");
}

int32_t getClassHandle(BridgeContext& c, const char* name) {
  return call_with_text(c, kGetClassHandle, name, "getClassHandle - NewStringUTF",
                        "getClassHandle - CallIntMethod");
}

// Does not go through call_with_text, because here the string is the second Java parameter, after
// the class handle.
int32_t getClassAttributeHandle(BridgeContext& c, int32_t class_handle, const char* name) {
  if (!checkBridgeInitialized(c)) return kBridgeFailed;
  LocalRef<jstring> s(env_of(c), env_of(c)->NewStringUTF(name ? name : ""));
  if (!s.ref) return fail(c, "getClassAttributeHandle - NewStringUTF");
  return call_int(c, kGetClassAttributeHandle, "getClassAttributeHandle - CallIntMethod",
                  static_cast<jint>(class_handle), s.ref);
}

// handles and types are parallel lists: entry i of one belongs to entry i of the other, and both
// must have n entries.
int32_t publishClassAttributes(BridgeContext& c, int32_t class_handle, const int32_t* handles,
                               const int32_t* types, int32_t n) {
  return call_with_lists(c, kPublishClassAttributes, class_handle, handles, types, n,
                         "publishClassAttributes - NewIntArray 1",
                         "publishClassAttributes - NewIntArray 2",
                         "publishClassAttributes - CallIntMethod");
}

int32_t subscribeClassAttributes(BridgeContext& c, int32_t class_handle, const int32_t* handles,
                                 const int32_t* types, int32_t n) {
  return call_with_lists(c, kSubscribeClassAttributes, class_handle, handles, types, n,
                         "subsribeClassAttributes - NewIntArray 1",
                         "subsribeClassAttributes - NewIntArray 2",
                         "subsribeClassAttributes - CallIntMethod");
}

int32_t registerObject(BridgeContext& c, const char* name, int32_t class_handle) {
  return call_with_text(c, kRegisterObject, name, "registerObject - NewStringUTF",
                        "registerObject - CallIntMethod", static_cast<jint>(class_handle));
}

int32_t initializeObjectAttributes(BridgeContext& c, int32_t object, const int32_t* handles,
                                   const int32_t* sizes, int32_t n) {
  return call_with_lists(c, kInitializeObjectAttributes, object, handles, sizes, n,
                         "initializeObjectAttributes - NewIntArray 1",
                         "initializeObjectAttributes - NewIntArray 2",
                         "initializeObjectAttributes - CallIntMethod");
}

int32_t getAttributeSize(BridgeContext& c, int32_t object, int32_t attribute) {
  return call_int(c, kGetAttributeSize, "getAttributeSize - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute));
}

// The buffer's element type selects the JniKind, and with it the Java getter and array type, for
// this and the three getters that follow.
int32_t getIntegerAttribute(BridgeContext& c, int32_t object, int32_t attribute, int32_t* buffer,
                            int32_t capacity) {
  return get_values(c, object, attribute, buffer, capacity);
}
int32_t getFloatAttribute(BridgeContext& c, int32_t object, int32_t attribute, float* buffer,
                          int32_t capacity) {
  return get_values(c, object, attribute, buffer, capacity);
}
int32_t getDoubleAttribute(BridgeContext& c, int32_t object, int32_t attribute, double* buffer,
                           int32_t capacity) {
  return get_values(c, object, attribute, buffer, capacity);
}
int32_t getCharacterAttribute(BridgeContext& c, int32_t object, int32_t attribute, char* buffer,
                              int32_t capacity) {
  return get_values(c, object, attribute, buffer, capacity);
}
// As with the getters, the type of values picks the JniKind. The fetch, write and notification are
// three separate steps, so a failure of the last one leaves the new values in the Java array.
int32_t updateIntegerAttribute(BridgeContext& c, int32_t object, int32_t attribute,
                               const int32_t* values, int32_t count) {
  return update_values(c, object, attribute, values, count);
}
int32_t updateFloatAttribute(BridgeContext& c, int32_t object, int32_t attribute,
                             const float* values, int32_t count) {
  return update_values(c, object, attribute, values, count);
}
int32_t updateDoubleAttribute(BridgeContext& c, int32_t object, int32_t attribute,
                              const double* values, int32_t count) {
  return update_values(c, object, attribute, values, count);
}
int32_t updateCharacterAttribute(BridgeContext& c, int32_t object, int32_t attribute,
                                 const char* values, int32_t count) {
  return update_values(c, object, attribute, values, count);
}

int32_t isAttributeUpdated(BridgeContext& c, int32_t object, int32_t attribute) {
  return call_int(c, kIsAttributeUpdated, "isAttributeUpdated - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute));
}

// Fails with -2.0, not the -1.0 of getLogicalTime, so callers cannot share one test for both.
double getAttributeUpdateTime(BridgeContext& c, int32_t object, int32_t attribute) {
  if (!checkBridgeInitialized(c)) return -2.0;
  const jdouble t = env_of(c)->CallDoubleMethod(amb(c), method(c, kGetAttributeUpdateTime),
                                                static_cast<jint>(object),
                                                static_cast<jint>(attribute));
  if (checkJavaException(c, "getAttributeUpdateTime - CallDoubleMethod")) return -2.0;
  c.status = kBridgeOk;
  return t;
}

int32_t requestAttributeUpdate(BridgeContext& c, int32_t object) {
  return call_int(c, kRequestAttributeUpdate, "requestAttributeUpdate - CallIntMethod",
                  static_cast<jint>(object));
}

int32_t sendObjectUpdates(BridgeContext& c, int32_t object) {
  return call_int(c, kSendObjectUpdates, "sendObjectUpdates - CallIntMethod",
                  static_cast<jint>(object));
}

// Calls a different Java method from the overload without a time, yet reports failures under the
// same step text.
int32_t sendObjectUpdates(BridgeContext& c, int32_t object, double time) {
  return call_int(c, kSendObjectUpdatesAt, "sendObjectUpdates - CallIntMethod",
                  static_cast<jint>(object), static_cast<jdouble>(time));
}

int32_t getObject(BridgeContext& c, const char* name, int32_t class_handle) {
  return call_with_text(c, kGetObject, name, "getObject - NewStringUTF",
                        "getObject - CallIntMethod", static_cast<jint>(class_handle));
}

int32_t divestAttributeOwnership(BridgeContext& c, int32_t object, int32_t attribute,
                                 int32_t mode) {
  return call_int(c, kDivestAttributeOwnership, "divestAttributeOwnership - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute),
                  static_cast<jint>(mode));
}

int32_t acquireAttributeOwnership(BridgeContext& c, int32_t object, int32_t attribute,
                                  int32_t mode) {
  return call_int(c, kAcquireAttributeOwnership, "acquireAttributeOwnership - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute),
                  static_cast<jint>(mode));
}

int32_t inquireAttributeOwned(BridgeContext& c, int32_t object, int32_t attribute) {
  return call_int(c, kInquireAttributeOwned, "inquireAttributeOwned - CallIntMethod",
                  static_cast<jint>(object), static_cast<jint>(attribute));
}

int32_t requestTimeAdvance(BridgeContext& c, double time) {
  return call_int(c, kRequestTimeAdvance, "requestTimeAdvance - CallIntMethod",
                  static_cast<jdouble>(time));
}

// The status of the last operation decides the source. Only status 0 asks the ambassador, and if
// that call fails the status becomes a failure, so the next call returns the stored text instead.
// A context that was never set up, with status 0, gives no text.
std::optional<std::string> getErrorMessage(BridgeContext& c) {
  switch (c.status) {
    case kBridgeNoValue: return std::string("No data available");
    case kBridgeOverflow: return std::string("Overflow - buffer size < attribute size");
    case kBridgeFailed: return c.errorText;
    default:
      if (!c.initialized) return std::nullopt;
      return java_text(c, kGetErrorMessage, "getErrorMessage - CallObjectMethod");
  }
}

// Follows the same choice as getErrorMessage. An empty string means that there is nothing to add
// to the short text, while no value after a failure means that no detail was stored.
std::optional<std::string> getDetailedErrorMessage(BridgeContext& c) {
  switch (c.status) {
    case kBridgeNoValue:
    case kBridgeOverflow: return std::string();
    case kBridgeFailed: return c.detailText;
    default:
      if (!c.initialized) return std::nullopt;
      return java_text(c, kGetDetailedErrorMessage, "getDetailedErrorMessage - CallObjectMethod");
  }
}

#else  // built without the Java development kit: every start-up fails

// With no Java side there is no exception to describe, so recording and printing the step is all
// that is left.
void reportJavaError(BridgeContext& c, const char* step) {
  setBridgeError(c, step, nullptr);
  std::printf("%s\n", c.errorText->c_str());
  std::fflush(stdout);
}
bool checkJavaException(BridgeContext&, const char*) { return false; }
// Reports the same step text as a VM that could not be created, so callers handle both builds
// alike. The context stays uninitialized with a failed status.
int32_t initHLAAmbassador(BridgeContext& c, const char*, int32_t) {
  reportJavaError(c, "initHLAAmbassador - JNI_CreateJavaVM");
  return kBridgeFailed;
}
int32_t setUpBridgeContext(BridgeContext& c) {
  reportJavaError(c, "initHLAAmbassador - JNI_CreateJavaVM");
  return kBridgeFailed;
}

#endif

}  // namespace vork
