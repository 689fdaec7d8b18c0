// The Java bridge's state and error texts, the class path of the bridge library and the start of
// the Java VM with the binding of the ambassador, its methods and the TCP client.
#include "cosim/java_bridge.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cosim/java_bridge_detail.h"
#include "core/dates.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "platform/process/signals.h"

namespace vork {

namespace java_bridge {

// Built at the first call and never deleted, so the state has no destructor running at exit while
// the VM or other static objects may still use it. The functions here pass everything through this
// one object: the start-up fills in the VM handles and bindings, the error functions write its
// texts, and the view and trace functions read them.
BridgeState& bridge() {
  static BridgeState* state = new BridgeState;  // lives as long as the process
  return *state;
}

// Lets a failing step be reported and returned in one statement. The step text is used up before
// this returns, so callers may pass the c_str() of a temporary string.
int32_t fail(const char* step) {
  reportJavaError(step);
  return kBridgeFailed;
}

}  // namespace java_bridge

using java_bridge::BridgeState;
using java_bridge::BridgeTexts;
using java_bridge::bridge;
using java_bridge::fail;

// Returns copies, so a later error does not change a view already taken. has_error and has_detail
// tell a text that is absent from one that is stored but empty.
BridgeView bridge_view() {
  const BridgeState& b = bridge();
  BridgeView v;
  v.initialized = b.initialized;
  v.mode = b.mode;
  v.status = b.texts.status;
  v.has_error = b.texts.error.has_value();
  v.has_detail = b.texts.detail.has_value();
  if (b.texts.error) v.errorText = *b.texts.error;
  if (b.texts.detail) v.detailText = *b.texts.detail;
  return v;
}

// The handle stays set once the library is open, so this can be true although the VM itself failed
// to start.
bool bridge_vm_library_loaded() { return bridge().vm_library != nullptr; }

// Records without printing. It clears the trace as well, so that an old stack trace is never shown
// with a new error; a caller that wants to keep a trace must store it after this call. A null text
// is recorded as "ERROR: " alone.
void setBridgeError(const char* text, const char* detail) {
  BridgeTexts& t = bridge().texts;
  t.status = kBridgeFailed;
  t.trace.clear();
  t.error = std::string("ERROR: ") + (text ? text : "");
  if (detail) {
    t.detail = detail;
  } else {
    // Drops the detail of an earlier error, which would otherwise seem to belong to this one.
    t.detail.reset();
  }
}

// Overwrites the stored error when the bridge is not started, but prints nothing.
bool checkBridgeInitialized() {
  if (bridge().initialized) return true;
  setBridgeError("System NOT initialized", "Check path to 'Fedwrap.jar'");
  return false;
}

#ifdef VORK_HAVE_JNI
namespace {
// The exception's stack trace as Throwable.printStackTrace writes it, through a StringWriter;
// empty when that fails. No exception is left pending.
std::string stack_trace(JNIEnv* env, jthrowable e) {
  std::string out;
  jclass sw_class = env->FindClass("java/io/StringWriter");
  jclass pw_class = env->FindClass("java/io/PrintWriter");
  jclass t_class = env->FindClass("java/lang/Throwable");
  if (sw_class && pw_class && t_class) {
    jmethodID sw_init = env->GetMethodID(sw_class, "<init>", "()V");
    jmethodID pw_init = env->GetMethodID(pw_class, "<init>", "(Ljava/io/Writer;)V");
    jmethodID print = env->GetMethodID(t_class, "printStackTrace", "(Ljava/io/PrintWriter;)V");
    jmethodID text = env->GetMethodID(sw_class, "toString", "()Ljava/lang/String;");
    jobject sw = sw_init ? env->NewObject(sw_class, sw_init) : nullptr;
    jobject pw = sw && pw_init ? env->NewObject(pw_class, pw_init, sw) : nullptr;
    if (pw && print && text) {
      env->CallVoidMethod(e, print, pw);
      // toString is not called when printStackTrace itself threw; the result is then empty.
      auto js = static_cast<jstring>(env->ExceptionCheck() ? nullptr
                                                           : env->CallObjectMethod(sw, text));
      if (js && !env->ExceptionCheck()) {
        const char* c = env->GetStringUTFChars(js, nullptr);
        if (c) {
          out = c;
          env->ReleaseStringUTFChars(js, c);
        }
      }
      if (js) env->DeleteLocalRef(js);
    }
    if (pw) env->DeleteLocalRef(pw);
    if (sw) env->DeleteLocalRef(sw);
  }
  // Covers a failure in any of the steps above, so the caller can go on making JNI calls.
  if (env->ExceptionCheck()) env->ExceptionClear();
  for (jclass c : {sw_class, pw_class, t_class})
    if (c) env->DeleteLocalRef(c);
  return out;
}
}  // namespace
#endif

std::string bridge_exception_trace() { return bridge().texts.trace; }

constexpr size_t kClassPathChars = 544;  // the bindings' class-path field

// Trailing line ends are cut first, so no blank lines follow the trace, and an empty trace writes
// nothing. With "A\r\n\tat B\r\n" the last kept character is the B at index 7, and two lines are
// written: "A" and "\tat B".
void put_bridge_trace(int32_t lpu) {
  const std::string trace = bridge_exception_trace();
  const size_t end = trace.find_last_not_of("\r\n");
  if (end == std::string::npos) return;
  size_t from = 0;
  while (from <= end) {
    size_t to = trace.find('\n', from);
    // The last line ends at the last kept character, even when a newline follows it or none is
    // left.
    if (to == std::string::npos || to > end) to = end + 1;
    std::string line = trace.substr(from, to - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    fio::put(lpu, line);
    from = to + 1;
  }
}

std::string bridge_exception_cause() {
  const std::string trace = bridge_exception_trace();
  // Java prints nested causes from the outermost inwards, so the last match is the deepest. The
  // marker is 11 characters long: "Caused by: Y: b" gives "Y: b".
  const size_t deepest = trace.rfind("Caused by: ");
  const size_t from = deepest == std::string::npos ? 0 : deepest + 11;
  // Without a newline the count becomes very large and substr stops at the end of the text. An
  // empty trace gives an empty line.
  std::string line = trace.substr(from, trace.find('\n', from) - from);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void put_bridge_cause(int32_t lpu) {
  const std::string cause = bridge_exception_cause();
  if (!cause.empty()) fio::put(lpu, "     CAUSE: " + cause);
}

// A set FEDWRAP_PATH wins and is returned without a check that the file exists. The later places
// are returned only when a regular file is there.
std::string bridge_class_path(std::string& how) {
  char value[kClassPathChars + 1];
  int32_t length = 0;
  GET_ENV_VALUE("FEDWRAP_PATH", FStr(value, kClassPathChars), length);
  if (length > 0) {
    how = "FEDWRAP_PATH";
    return std::string(FCStr(value, kClassPathChars).trimmed());
  }
  std::error_code ec;
  std::filesystem::path folder;
  if (rt().program_folder) {
    folder = *rt().program_folder;
  } else {
    // Without a recorded program folder, the link to the running executable gives it. A failure is
    // left in ec and ends the search below.
    folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  }
  how.clear();
  if (ec || folder.empty()) return {};
  // The first match wins, so a jar beside the program is preferred to an installed or built one.
  // For a program in /b/x/y the third place becomes /b/cosim/Fedwrap.jar.
  for (const char* place : {"Fedwrap.jar", "../share/vork/Fedwrap.jar", "../../cosim/Fedwrap.jar",
                            "../cosim/Fedwrap.jar"}) {
    const std::filesystem::path jar = (folder / place).lexically_normal();
    if (std::filesystem::is_regular_file(jar, ec)) {
      how = "BRIDGE LIBRARY";
      return jar.string();
    }
  }
  return {};
}

// The line is printed and the error recorded before any Java call, so the step is known even when
// there is no VM or no pending exception.
void reportJavaError(const char* step) {
  setBridgeError(step, nullptr);
  std::printf("%s\n", bridge().texts.error->c_str());
  std::fflush(stdout);
#ifdef VORK_HAVE_JNI
  BridgeState& b = bridge();
  JNIEnv* env = b.env;
  if (!b.vm || !env || !env->ExceptionCheck()) return;
  jthrowable e = env->ExceptionOccurred();
  // The exception must be cleared before the calls below that read its trace and message; the
  // local reference e keeps the object reachable.
  env->ExceptionClear();
  // The trace is kept for the print file: the terminal gets the one line above.
  const std::string trace = e ? stack_trace(env, e) : std::string();
  // getMessage is bound partway through start-up. An earlier failure therefore has no detail text,
  // but still gets its trace.
  if (e && b.throwableGetMessage) {
    auto message = static_cast<jstring>(env->CallObjectMethod(e, b.throwableGetMessage));
    // An exception thrown by getMessage itself is dropped, so none is left pending for the next
    // bridge call.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (message) {
      const char* utf = env->GetStringUTFChars(message, nullptr);
      if (utf) {
        setBridgeError(step, utf);
        env->ReleaseStringUTFChars(message, utf);
      }
      env->DeleteLocalRef(message);
    }
  }
  if (e) env->DeleteLocalRef(e);
  // Stored last because setBridgeError, called again above with the message, clears the trace.
  b.texts.trace = trace;
#endif
}

// Does nothing when no exception is pending, so an earlier error text stays. When it returns true
// the exception has been cleared.
bool checkJavaException(const char* step) {
#ifdef VORK_HAVE_JNI
  BridgeState& b = bridge();
  if (b.env && b.env->ExceptionCheck()) {
    reportJavaError(step);
    return true;
  }
#else
  (void)step;
#endif
  return false;
}

#ifdef VORK_HAVE_JNI

namespace {

using CreateVm = jint (*)(JavaVM**, void**, void*);

// The system's default Java when JAVA_HOME is unset: the installation whose bin/java the
// command search finds (through its links: /usr/bin/java names the alternative chosen), else the
// distribution's default-java link. Empty when there is none.
std::string default_java_home() {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> candidates;
  const char* search = std::getenv("PATH");
  std::string_view dirs = search ? search : "";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    // Takes one folder off the front: "/a:/b" gives "/a" and leaves "/b", and the last folder
    // leaves an empty view, which ends the loop.
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    const fs::path java = fs::path(dir) / "java";
    if (!fs::is_regular_file(java, ec)) continue;
    // Links are resolved before going two folders up, so a link to /opt/jdk/bin/java gives
    // /opt/jdk. Only the first java found counts, as in a command search.
    candidates.push_back(fs::canonical(java, ec).parent_path().parent_path());
    break;
  }
  candidates.emplace_back("/usr/lib/jvm/default-java");
  // A candidate counts only when it holds the VM library, so a java command without one falls
  // through to the default link.
  for (const fs::path& home : candidates)
    if (!home.empty() && fs::is_regular_file(home / "lib/server/libjvm.so", ec))
      return fs::canonical(home, ec).string();
  return {};
}

// The VM library of JAVA_HOME (else of the system's default Java), opened once; null with the
// reason in `why`.
CreateVm vm_creator(std::string& why) {
  BridgeState& b = bridge();
  if (!b.vm_library) {
    const char* set = std::getenv("JAVA_HOME");
    // An empty JAVA_HOME counts as unset. A JAVA_HOME that is set but wrong is not replaced by the
    // default Java; it ends in the error below.
    const std::string home = set && *set ? std::string(set) : default_java_home();
    if (home.empty()) {
      why = "JAVA_HOME is not set and no default Java is installed";
      return nullptr;
    }
    const std::string path = home + "/lib/server/libjvm.so";
    // The library is opened by path at run time, so the program itself starts on machines without
    // Java. The handle is kept, and later calls no longer look at JAVA_HOME.
    b.vm_library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!b.vm_library) {
      why = "JAVA_HOME: no Java VM library at " + path;
      return nullptr;
    }
  }
  auto create = reinterpret_cast<CreateVm>(dlsym(b.vm_library, "JNI_CreateJavaVM"));
  if (!create) why = "JAVA_HOME: the Java VM library has no JNI_CreateJavaVM";
  return create;
}

// Called from Java as the static method stopPending, which initHLAAmbassador registers.
jboolean JNICALL tcp_stop_pending(JNIEnv*, jclass) {
  return process::pending_stop_signal() != 0 ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

// When the VM itself refuses to start, `why` stays empty; it is filled only when the library or
// its entry point is not found.
bool create_java_vm(const char* class_path, JavaVM*& vm, JNIEnv*& env, std::string& why) {
  const CreateVm create = vm_creator(why);
  if (!create) return false;
  // The class-path option is kept for the life of the process.
  static std::string* class_path_option = new std::string;
  *class_path_option = std::string("-Djava.class.path=") + (class_path ? class_path : "");
  // -Xrs: the VM leaves SIGINT, SIGTERM and SIGHUP to the program, whose stop path ends the
  // run with its records complete; the VM's own handlers would end the process in its stead.
  // A run leaves nothing outside its folder: without these two the VM makes its attach socket
  // (/tmp/.java_pid<pid>, at start-up, because -Xrs frees the signal that would start it later)
  // and its performance-data file (/tmp/hsperfdata_<user>/<pid>), and a run that ends through
  // exit() without destroying the VM leaves them behind.
  constexpr int kOptions = 8;
  JavaVMOption options[kOptions];
  std::string texts[kOptions] = {*class_path_option,           "-Xms32m",
                                 "-Xmx128m",                   "-Xincgc",
                                 "-Dnodns=true",               "-Xrs",
                                 "-XX:+DisableAttachMechanism", "-XX:-UsePerfData"};
  for (int i = 0; i < kOptions; ++i) {
    // The options point into texts, which must stay unchanged until create returns.
    options[i].optionString = texts[i].data();
    options[i].extraInfo = nullptr;
  }
  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_2;
  args.nOptions = kOptions;
  args.options = options;
  // A VM that does not know one of the -X options ignores it instead of refusing to start.
  args.ignoreUnrecognized = JNI_TRUE;
  return create(&vm, reinterpret_cast<void**>(&env), &args) >= 0;
}

// The steps run in a fixed order and the first failure returns. Since initialized is cleared here
// and set only at the end, a partly bound bridge is never taken for a started one.
int32_t initHLAAmbassador(const char* class_path, int32_t dummy_mode) {
  BridgeState& b = bridge();
  b.initialized = false;
  b.mode = dummy_mode;
  const bool dummy = dummy_mode != 0;
  // The VM: a second one in the same process is refused by the platform.
  std::string why;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  // With a VM already present, create_java_vm is not called and `why` stays empty.
  if (b.vm || !create_java_vm(class_path, vm, env, why)) {
    reportJavaError("initHLAAmbassador - JNI_CreateJavaVM");
    // The call above has printed the line; this one only adds the reason as the detail, without
    // printing again.
    if (!why.empty()) setBridgeError("initHLAAmbassador - JNI_CreateJavaVM", why.c_str());
    return kBridgeFailed;
  }
  // Stored before the binding steps because reportJavaError needs both to fetch an exception. From
  // here on a further start-up is refused, even if a step below fails. The JNIEnv is valid only on
  // this thread.
  b.vm = vm;
  b.env = env;
  const char* cls = dummy ? "brentalo/hla/HLAAmbassador_Dummy" : "brentalo/hla/HLAAmbassador";
  b.ambassadorClass = env->FindClass(cls);
  if (!b.ambassadorClass)
    return fail(dummy ? "initHLAAmbassador_Dummy - FindClass - Check FEDWRAP_PATH"
                      : "initHLAAmbassador - FindClass");
  jmethodID instance = env->GetStaticMethodID(
      b.ambassadorClass, "getInstance",
      dummy ? "()Lbrentalo/hla/HLAAmbassador_Dummy;" : "()Lbrentalo/hla/HLAAmbassador;");
  if (!instance) return fail("initHLAAmbassador - GetStaticMethodID");
  b.ambassador = env->CallStaticObjectMethod(b.ambassadorClass, instance);
  if (!b.ambassador || env->ExceptionCheck())
    return fail("initHLAAmbassador - CallStaticObjectMethod");
  b.throwableClass = env->FindClass("java/lang/Throwable");
  if (!b.throwableClass) return fail("initHLAAmbassador - FindClass(java/lang/Throwable)");
  b.throwableGetMessage = env->GetMethodID(b.throwableClass, "getMessage", "()Ljava/lang/String;");
  if (!b.throwableGetMessage) return fail("initHLAAmbassador - GetMethodID(getMessage)");
  if (!dummy) {
    b.join = env->GetMethodID(b.ambassadorClass, "joinFederation",
                              "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;D)I");
    if (!b.join) return fail("initHLAAmbassador - GetMethodID 1");
  } else {
    // The dummy join takes two texts, an int and a double, unlike the live one, so the mode
    // decides which signature is looked up.
    b.join = env->GetMethodID(b.ambassadorClass, "joinFederation",
                              "(Ljava/lang/String;Ljava/lang/String;ID)I");
    if (!b.join) return fail("initHLAAmbassador - GetMethodID 1d1");
    b.logFileMetaClass = env->FindClass("brentalo/hla/log/LogFileMeta");
    if (!b.logFileMetaClass) return fail("initHLAAmbassador - FindClass 2");
    b.getLogFileMeta = env->GetMethodID(b.ambassadorClass, "getLogFileMeta",
                                        "()Lbrentalo/hla/log/LogFileMeta;");
    if (!b.getLogFileMeta) return fail("initHLAAmbassador - GetMethodID 1d2");
    for (int i = 0; i < 11; ++i) {
      // logFields follows the order of kLogFields; code that reads a field by index relies on it.
      // The error text counts from 1, so index 4 is reported as "GetFieldID 5".
      b.logFields[i] = env->GetFieldID(b.logFileMetaClass, kLogFields[i][0], kLogFields[i][1]);
      if (!b.logFields[i])
        return fail(("initHLAAmbassador - GetFieldID " + std::to_string(i + 1)).c_str());
    }
  }
  for (int i = 0; i < kAmbassadorMethodCount; ++i) {
    // Each ID is stored at its index in kAmbassadorMethods, so the table's order must match the
    // indexes used by callers. The error number is the index plus 2, as the live join is number 1:
    // index 0 is reported as "GetMethodID 2".
    b.methods[i] = env->GetMethodID(b.ambassadorClass, kAmbassadorMethods[i].name,
                                    kAmbassadorMethods[i].signature);
    if (!b.methods[i])
      return fail(("initHLAAmbassador - GetMethodID " + std::to_string(i + 2)).c_str());
  }
  b.tcpClientClass = env->FindClass("brentalo/tools/communication/SimpleTCPClient");
  if (!b.tcpClientClass) return fail("initHLAAmbassador - FindClass SimpleTCPClient");
  b.tcpClientInit = env->GetMethodID(b.tcpClientClass, "<init>", "(Ljava/lang/String;I)V");
  if (!b.tcpClientInit) return fail("initHLAAmbassador - GetMethodID 31");
  b.tcpSendMessage = env->GetMethodID(b.tcpClientClass, "sendMessage", "([B)V");
  if (!b.tcpSendMessage) return fail("initHLAAmbassador - GetMethodID 32");
  b.tcpGetMessage = env->GetMethodID(b.tcpClientClass, "getMessage", "([BI)V");
  if (!b.tcpGetMessage) return fail("initHLAAmbassador - GetMethodID 33");
  // The reply wait asks for a waiting stop signal between its socket slices.
  static const JNINativeMethod stop_pending = {const_cast<char*>("stopPending"),
                                               const_cast<char*>("()Z"),
                                               reinterpret_cast<void*>(&tcp_stop_pending)};
  // Must come before Java first calls stopPending, which would otherwise throw an
  // UnsatisfiedLinkError.
  if (env->RegisterNatives(b.tcpClientClass, &stop_pending, 1) != JNI_OK)
    return fail("initHLAAmbassador - RegisterNatives stopPending");
  b.messageArray = nullptr;
  b.messageArraySize = 0;
  // Set only when every class, method and native function above is bound, so operations that pass
  // checkBridgeInitialized can use the IDs without testing them.
  b.initialized = true;
  b.texts.status = kBridgeOk;
  return kBridgeOk;
}

#else  // built without the Java development kit

// Fails in every mode. The first call prints the line, the second adds the reason as the detail.
int32_t initHLAAmbassador(const char* /*class_path*/, int32_t dummy_mode) {
  bridge().initialized = false;
  bridge().mode = dummy_mode;
  reportJavaError("initHLAAmbassador - JNI_CreateJavaVM");
  setBridgeError("initHLAAmbassador - JNI_CreateJavaVM",
                 "This build has no Java VM support (no JDK when it was configured)");
  return kBridgeFailed;
}

#endif

}  // namespace vork
