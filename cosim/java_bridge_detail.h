// What the two sources of the Java bridge share: the process-wide state (java_bridge_vm.cpp holds
// it, with the error texts and the VM's start; java_bridge.cpp makes the ambassador calls through
// it) and the failure of a JNI step. Not part of the public interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#ifdef VORK_HAVE_JNI
#include <jni.h>

#include "cosim/jni_values.h"
#endif
#include "cosim/java_bridge.h"

namespace vork::java_bridge {

struct BridgeTexts {
  int32_t status = 0;
  std::optional<std::string> error, detail;
  std::string trace;  // the stack trace of the last Java exception reported
};

// The process-wide state: created empty when the program starts and never destroyed.
struct BridgeState {
  BridgeTexts texts;
  int32_t mode = 0;
  bool initialized = false;
  void* vm_library = nullptr;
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
  jclass controlHelperClass = nullptr;
  jobject controlHelper = nullptr;
  jdoubleArray windInput = nullptr, windOutput = nullptr;  // n+19 and n+3 values, kept
  // The controller's step and finish methods, found at their first call (the class is kept).
  jmethodID windStepMethod = nullptr, windFinishMethod = nullptr;
#endif
  int32_t windCount = 0;
  bool windInitialized = false;
};
BridgeState& bridge();

// reportJavaError(step), and the failed status.
int32_t fail(const char* step);

}  // namespace vork::java_bridge
