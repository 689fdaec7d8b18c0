#include "cosim/java_bridge.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#ifdef VORK_HAVE_JNI
#include <jni.h>
#endif

namespace vork {

namespace {

struct BridgeTexts {
  int32_t status = 0;
  std::optional<std::string> error, detail;
};

#ifdef VORK_HAVE_JNI
// The ambassador methods bound after the join method, with their numbers in the failure texts.
struct MethodRow {
  const char* name;
  const char* signature;
};
constexpr MethodRow kAmbassadorMethods[] = {
    {"getLogicalTime", "()D"},
    {"synchronizationPointAchieved", "(Ljava/lang/String;)I"},
    {"resignFederate", "()I"},
    {"getClassHandle", "(Ljava/lang/String;)I"},
    {"getClassAttributeHandle", "(ILjava/lang/String;)I"},
    {"publishClassAttributes", "(I[I[I)I"},
    {"subscribeClassAttributes", "(I[I[I)I"},
    {"registerObject", "(Ljava/lang/String;I)I"},
    {"initializeObjectAttributes", "(I[I[I)I"},
    {"getAttributeSize", "(II)I"},
    {"getIntegerAttribute", "(II)[I"},
    {"getFloatAttribute", "(II)[F"},
    {"getDoubleAttribute", "(II)[D"},
    {"getCharacterAttribute", "(II)[C"},
    {"isAttributeUpdated", "(II)I"},
    {"getAttributeUpdateTime", "(II)D"},
    {"attributeUpdated", "(II)I"},
    {"requestAttributeUpdate", "(I)I"},
    {"sendObjectUpdates", "(I)I"},
    {"sendObjectUpdates", "(ID)I"},
    {"getObjects", "(I)[I"},
    {"getObjectName", "(I)Ljava/lang/String;"},
    {"getObject", "(Ljava/lang/String;I)I"},
    {"divestAttributeOwnership", "(III)I"},
    {"acquireAttributeOwnership", "(III)I"},
    {"inquireAttributeOwned", "(II)I"},
    {"requestTimeAdvance", "(D)I"},
    {"getErrorMessage", "()Ljava/lang/String;"},
    {"getDetailedErrorMessage", "()Ljava/lang/String;"},
};
constexpr int kAmbassadorMethodCount = sizeof(kAmbassadorMethods) / sizeof(kAmbassadorMethods[0]);
constexpr const char* kLogFields[11][2] = {
    {"version", "J"},          {"startTime", "J"},        {"endTime", "J"},
    {"nstep", "J"},            {"dt", "J"},               {"startTimeLogical", "J"},
    {"federationName", "Ljava/lang/String;"}, {"sessionName", "Ljava/lang/String;"},
    {"logHostName", "Ljava/lang/String;"},    {"logUserName", "Ljava/lang/String;"},
    {"logFileName", "Ljava/lang/String;"}};
#endif

// The process-wide state: created empty when the program starts and never destroyed.
struct BridgeState {
  BridgeTexts texts;
  int32_t mode = 0;
  bool initialized = false;
  void* vm_library = nullptr;
  std::string class_path_option;
#ifdef VORK_HAVE_JNI
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jclass ambassadorClass = nullptr;
  jobject ambassador = nullptr;
  jclass throwableClass = nullptr;
  jmethodID throwableGetMessage = nullptr;
  jmethodID join = nullptr, getLogFileMeta = nullptr;
  jclass logFileMetaClass = nullptr;
  jfieldID logFields[11] = {};
  jmethodID methods[kAmbassadorMethodCount] = {};
  jclass tcpClientClass = nullptr;
  jmethodID tcpClientInit = nullptr, tcpSendMessage = nullptr, tcpGetMessage = nullptr;
  jobject tcpClient = nullptr;
  jbyteArray messageArray = nullptr;
  int32_t messageArraySize = 0;
#endif
};
BridgeState& bridge() {
  static BridgeState* state = new BridgeState;  // lives as long as the process
  return *state;
}

}  // namespace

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

bool bridge_vm_library_loaded() { return bridge().vm_library != nullptr; }

void setBridgeError(const char* text, const char* detail) {
  BridgeTexts& t = bridge().texts;
  t.status = kBridgeFailed;
  t.error = std::string("ERROR: ") + (text ? text : "");
  if (detail) {
    t.detail = detail;
  } else {
    t.detail.reset();
  }
}

bool checkBridgeInitialized() {
  if (bridge().initialized) return true;
  setBridgeError("System NOT initialized", "Check path to 'Fedwrap.jar'");
  return false;
}

void reportJavaError(const char* step) {
  setBridgeError(step, nullptr);
  std::printf("%s\n", bridge().texts.error->c_str());
  std::fflush(stdout);
#ifdef VORK_HAVE_JNI
  BridgeState& b = bridge();
  JNIEnv* env = b.env;
  if (!b.vm || !env || !env->ExceptionCheck()) return;
  jthrowable e = env->ExceptionOccurred();
  env->ExceptionDescribe();  // prints it on the VM's error stream and clears it
  if (e && b.throwableGetMessage) {
    auto message = static_cast<jstring>(env->CallObjectMethod(e, b.throwableGetMessage));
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
#endif
}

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

// The VM library of JAVA_HOME, opened once; null with the reason in `why`.
CreateVm vm_creator(std::string& why) {
  BridgeState& b = bridge();
  if (!b.vm_library) {
    const char* home = std::getenv("JAVA_HOME");
    if (!home || !*home) {
      why = "JAVA_HOME is not set";
      return nullptr;
    }
    const std::string path = std::string(home) + "/lib/server/libjvm.so";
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

int32_t fail(const char* step) {
  reportJavaError(step);
  return kBridgeFailed;
}

}  // namespace

int32_t initHLAAmbassador(const char* class_path, int32_t dummy_mode) {
  BridgeState& b = bridge();
  b.initialized = false;
  b.mode = dummy_mode;
  const bool dummy = dummy_mode != 0;
  // The VM: a second one in the same process is refused by the platform.
  std::string why;
  const CreateVm create = vm_creator(why);
  if (b.vm || !create) {
    reportJavaError("initHLAAmbassador - JNI_CreateJavaVM");
    if (!why.empty()) setBridgeError("initHLAAmbassador - JNI_CreateJavaVM", why.c_str());
    return kBridgeFailed;
  }
  b.class_path_option = std::string("-Djava.class.path=") + (class_path ? class_path : "");
  JavaVMOption options[5];
  std::string texts[5] = {b.class_path_option, "-Xms32m", "-Xmx128m", "-Xincgc",
                          "-Dnodns=true"};
  for (int i = 0; i < 5; ++i) {
    options[i].optionString = texts[i].data();
    options[i].extraInfo = nullptr;
  }
  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_2;
  args.nOptions = 5;
  args.options = options;
  args.ignoreUnrecognized = JNI_TRUE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (create(&vm, reinterpret_cast<void**>(&env), &args) < 0) {
    return fail("initHLAAmbassador - JNI_CreateJavaVM");
  }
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
    b.join = env->GetMethodID(b.ambassadorClass, "joinFederation",
                              "(Ljava/lang/String;Ljava/lang/String;ID)I");
    if (!b.join) return fail("initHLAAmbassador - GetMethodID 1d1");
    b.logFileMetaClass = env->FindClass("brentalo/hla/log/LogFileMeta");
    if (!b.logFileMetaClass) return fail("initHLAAmbassador - FindClass 2");
    b.getLogFileMeta = env->GetMethodID(b.ambassadorClass, "getLogFileMeta",
                                        "()Lbrentalo/hla/log/LogFileMeta;");
    if (!b.getLogFileMeta) return fail("initHLAAmbassador - GetMethodID 1d2");
    for (int i = 0; i < 11; ++i) {
      b.logFields[i] = env->GetFieldID(b.logFileMetaClass, kLogFields[i][0], kLogFields[i][1]);
      if (!b.logFields[i])
        return fail(("initHLAAmbassador - GetFieldID " + std::to_string(i + 1)).c_str());
    }
  }
  for (int i = 0; i < kAmbassadorMethodCount; ++i) {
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
  b.messageArray = nullptr;
  b.messageArraySize = 0;
  b.initialized = true;
  b.texts.status = kBridgeOk;
  return kBridgeOk;
}

int32_t resignFederate() {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  constexpr int kResign = 4 - 2;  // its number in the table of ambassador methods, from 2
  const jint result = b.env->CallIntMethod(b.ambassador, b.methods[kResign]);
  if (checkJavaException("resignFederate - CallIntMethod")) return kBridgeFailed;
  b.texts.status = kBridgeOk;
  return result;
}

int32_t initZEDPCommunication(const char* host, int32_t port) {
  if (!checkBridgeInitialized()) return kBridgeFailed;
  BridgeState& b = bridge();
  JNIEnv* env = b.env;
  jstring h = env->NewStringUTF(host ? host : "");
  if (!h) return fail("initZEDPCommunication - NewStringUTF 1");
  jobject client = env->NewObject(b.tcpClientClass, b.tcpClientInit, h, static_cast<jint>(port));
  env->DeleteLocalRef(h);
  if (env->ExceptionCheck()) return fail("initZEDPCommunication - newObject 1A");
  if (!client) return fail("initZEDPCommunication - newObject 1B");
  if (b.tcpClient) env->DeleteGlobalRef(b.tcpClient);
  b.tcpClient = env->NewGlobalRef(client);
  env->DeleteLocalRef(client);
  return kBridgeOk;
}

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
  const int32_t size = std::max(count, receive_size);
  if (!b.messageArray || count > b.messageArraySize) {
    if (b.messageArray) env->DeleteGlobalRef(b.messageArray);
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
  env->ReleasePrimitiveArrayCritical(b.messageArray, bytes, 0);
  env->CallVoidMethod(b.tcpClient, b.tcpSendMessage, b.messageArray);
  if (env->ExceptionCheck()) return fail("doZEDPCommunication - CallVoidMethod 1");
  env->CallVoidMethod(b.tcpClient, b.tcpGetMessage, b.messageArray,
                      static_cast<jint>(reply_argument));
  if (env->ExceptionCheck()) return fail("doZEDPCommunication - CallVoidMethod 2");
  // The reply into a cleared receive area, at most its size.
  std::memset(receive, ' ', static_cast<size_t>(receive_size));
  const int32_t n = std::min(receive_size, b.messageArraySize);
  env->GetByteArrayRegion(b.messageArray, 0, n, reinterpret_cast<jbyte*>(receive));
  return kBridgeOk;
}

#else  // built without the Java development kit

int32_t initHLAAmbassador(const char* /*class_path*/, int32_t dummy_mode) {
  bridge().initialized = false;
  bridge().mode = dummy_mode;
  reportJavaError("initHLAAmbassador - JNI_CreateJavaVM");
  setBridgeError("initHLAAmbassador - JNI_CreateJavaVM",
                 "This build has no Java VM support (no JDK when it was configured)");
  return kBridgeFailed;
}

int32_t resignFederate() {
  checkBridgeInitialized();
  return kBridgeFailed;
}

int32_t initZEDPCommunication(const char*, int32_t) {
  checkBridgeInitialized();
  return kBridgeFailed;
}

int32_t doZEDPCommunication(const char*, char*, int32_t, int32_t, int32_t) {
  checkBridgeInitialized();
  return kBridgeFailed;
}

#endif

}  // namespace vork
