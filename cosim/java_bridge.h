// The Java bridge: a Java VM started inside the program's own process with the bridge library
// (the jar of cosim/java/) on its class path, the classes and methods of that library bound once,
// and the status convention and error texts every bridge operation reports through.
//
// The VM library is opened from JAVA_HOME (lib/server/libjvm.so) at the first start-up, so a
// run without co-simulation never loads it. The platform allows one VM per process: a second
// start-up fails at the VM creation. Everything runs on the thread that started the VM.
#pragma once

#include <cstdint>
#include <string>

#include "frame/core/hla_bindings.h"

namespace vork {

// Statuses of the bridge operations are those of BridgeStatus (frame/core/hla_bindings.h):
// kBridgeOk, kBridgeFailed (a JNI step failed, a Java exception, not initialised, wrong mode)
// and kBridgeNoValue (a get found no value; the texts unchanged).

// What the rest of the system may read of the bridge's state.
struct BridgeView {
  bool initialized = false;
  int32_t mode = 0;     // 0 live, else dummy
  int32_t status = 0;
  bool has_error = false, has_detail = false;
  std::string errorText, detailText;
};
BridgeView bridge_view();
// True once the VM library was opened in this process.
bool bridge_vm_library_loaded();

// Starts the VM with the class path and binds the ambassador of the mode (0 live, else dummy),
// the throwable's getMessage, the join method, in dummy mode the log-file record, the other
// ambassador methods and the TCP client. 0, or -2 with the step's line printed.
int32_t initHLAAmbassador(const char* class_path, int32_t dummy_mode);
// True when started; else records "System NOT initialized" with its hint and returns false.
bool checkBridgeInitialized();
// status -2, errorText "ERROR: " + text, detailText the detail or none.
void setBridgeError(const char* text, const char* detail);
// setBridgeError(step, none), the line on standard output, and the pending exception's
// message as the detail.
void reportJavaError(const char* step);
// reportJavaError(step) and true when a Java exception is pending.
bool checkJavaException(const char* step);

// Leaves the federation: -2 silently when the bridge was never started, else the Java
// method's result (-2 with the line on an exception).
int32_t resignFederate();

// The DP controller channel through the bridge's TCP client.
int32_t initZEDPCommunication(const char* host, int32_t port);
// Sends the first `count` bytes of `send` and fills `receive` (of `receive_size` bytes) with
// the reply: at most its size is copied back and the rest is blanked.
int32_t doZEDPCommunication(const char* send, char* receive, int32_t reply_argument,
                            int32_t count, int32_t receive_size);

}  // namespace vork
