// The Java bridge: a Java VM started inside the program's own process with the bridge library
// (the jar of cosim/java/) on its class path, the classes and methods of that library bound once,
// and the status convention and error texts every bridge operation reports through.
//
// The VM library is opened from JAVA_HOME (lib/server/libjvm.so) at the first start-up, so a
// run without co-simulation never loads it. The platform allows one VM per process: a second
// start-up fails at the VM creation. Everything runs on the thread that started the VM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/hla_bindings.h"

namespace vork {

// Statuses of the bridge operations are those of BridgeStatus (core/hla_bindings.h):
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
// message as the detail (its stack trace kept for bridge_exception_trace).
void reportJavaError(const char* step);
// The stack trace of the Java exception that the last reportJavaError took (empty: none). The
// trace goes to the print file, not to the terminal.
std::string bridge_exception_trace();
// reportJavaError(step) and true when a Java exception is pending.
bool checkJavaException(const char* step);

// The class path of the bridge: FEDWRAP_PATH when it is set; otherwise the bridge library
// Fedwrap.jar where an installation puts it (beside the programs) or the build does (cosim/ of
// the build tree, two folders above a program); empty when there is none. `how` tells which, for
// the print file's line.
std::string bridge_class_path(std::string& how);
// The print file's line when bridge_class_path found nothing.
inline constexpr const char* kNoBridgeLibrary =
    "FEDWRAP_PATH ENVIRONMENT VARIABLE NOT SET AND NO Fedwrap.jar BESIDE THE PROGRAM";

// The stack trace of the last Java exception of the bridge on the unit, when there is one: the
// terminal had its one line, the print file gets the rest.
void put_bridge_trace(int32_t lpu);
// The one line of the last Java exception that names its cause (the deepest "Caused by", else
// the exception itself), empty when there is none; put_bridge_cause writes it on the unit. A
// partner's failure (the federation hub) is said by it: its stack trace tells a user nothing.
std::string bridge_exception_cause();
void put_bridge_cause(int32_t lpu);

// ---- Ambassador operations ---------------------------------------------------------------------
// Each calls the method of the same name on the started ambassador and returns its result with
// the bridge status 0, or -2 with the step's line printed (the Java exception's message as the
// detail). Before a start-up every operation returns -2 with "System NOT initialized" and prints
// nothing. Texts are NUL-terminated.

// The joins check the mode: the live join is refused by a dummy start-up and the dummy join by
// a live one ("HLA state error"), without a line.
int32_t joinFederation(const char* host, int32_t port, const char* federation,
                       const char* federate, double time_step);
int32_t joinFederationDummy(const char* log_file, const char* federation, int32_t flag,
                            double time_step);
// What the logging ambassador tells of its log; none in live mode or on a failure.
struct LogFileMeta {
  int64_t version = 0, startTime = 0, endTime = 0, nstep = 0, dt = 0, startTimeLogical = 0;
  std::string federationName, sessionName, logHostName, logUserName, logFileName;
};
std::optional<LogFileMeta> getLogFileMeta();
double getLogicalTime();  // -1.0 on failure
int32_t synchronizationPointAchieved(const char* label);
// Leaves the federation: -2 silently when the bridge was never started, else the Java
// method's result (-2 with the line on an exception).
int32_t resignFederate();
int32_t getClassHandle(const char* name);
int32_t getClassAttributeHandle(int32_t class_handle, const char* name);
int32_t publishClassAttributes(int32_t class_handle, const int32_t* handles, const int32_t* types,
                               int32_t n);
int32_t subscribeClassAttributes(int32_t class_handle, const int32_t* handles,
                                 const int32_t* types, int32_t n);
int32_t registerObject(const char* name, int32_t class_handle);
int32_t initializeObjectAttributes(int32_t object, const int32_t* handles, const int32_t* sizes,
                                   int32_t n);
int32_t getAttributeSize(int32_t object, int32_t attribute);
// Gets: 0 with at most `capacity` elements copied to the front of values and `count` the length
// of the ambassador's array; -3 when it holds none (nothing copied, nothing printed, count 0);
// -2. Characters: the low 8 bits of each Java character.
int32_t getIntegerAttribute(int32_t object, int32_t attribute, int32_t* values, int32_t capacity,
                            int32_t& count);
int32_t getFloatAttribute(int32_t object, int32_t attribute, float* values, int32_t capacity,
                          int32_t& count);
int32_t getDoubleAttribute(int32_t object, int32_t attribute, double* values, int32_t capacity,
                           int32_t& count);
int32_t getCharacterAttribute(int32_t object, int32_t attribute, char* values, int32_t capacity,
                              int32_t& count);
// Updates: write at most n values into the ambassador's array of the attribute (count: how
// many), then mark it updated; the result of the mark, or -2 (also when the ambassador holds no
// array). Characters: each byte as a signed 8-bit value widened to a Java character.
int32_t updateIntegerAttribute(int32_t object, int32_t attribute, const int32_t* values,
                               int32_t n, int32_t& count);
int32_t updateFloatAttribute(int32_t object, int32_t attribute, const float* values, int32_t n,
                             int32_t& count);
int32_t updateDoubleAttribute(int32_t object, int32_t attribute, const double* values,
                              int32_t n, int32_t& count);
int32_t updateCharacterAttribute(int32_t object, int32_t attribute, const char* values,
                                 int32_t n, int32_t& count);
int32_t isAttributeUpdated(int32_t object, int32_t attribute);
double getAttributeUpdateTime(int32_t object, int32_t attribute);  // -2.0 on failure
int32_t requestAttributeUpdate(int32_t object);
int32_t sendObjectUpdates(int32_t object);
int32_t sendObjectUpdates(int32_t object, double time);
// The object handles of a class followed by -1; none on failure.
std::optional<std::vector<int32_t>> getObjects(int32_t class_handle);
// The first min(n, capacity) handles into buffer: their number, or -2.
int32_t getObjects(int32_t class_handle, int32_t* buffer, int32_t capacity);
std::optional<std::string> getObjectName(int32_t object);
int32_t getObject(const char* name, int32_t class_handle);
int32_t divestAttributeOwnership(int32_t object, int32_t attribute, int32_t mode);
int32_t acquireAttributeOwnership(int32_t object, int32_t attribute, int32_t mode);
int32_t inquireAttributeOwned(int32_t object, int32_t attribute);
int32_t requestTimeAdvance(double time);
// The error texts by the bridge status: -3 "No data available" (detail: empty), -2 the stored
// texts, 0 the ambassador's own. They never change the status unless their Java call fails.
std::optional<std::string> getErrorMessage();
std::optional<std::string> getDetailedErrorMessage();
// Buffer forms: a stored text is copied with at most `length` characters and NULs after it;
// the ambassador's with at most length-1 and a NUL. 0, or -2 (none stored: buffer untouched).
int32_t getErrorMessageBuf(char* buffer, int32_t length);
int32_t getDetailedErrorMessageBuf(char* buffer, int32_t length);

// The DP controller channel through the bridge's TCP client.
int32_t initZEDPCommunication(const char* host, int32_t port);
// Sends the first `count` bytes of `send` and fills `receive` (of `receive_size` bytes) with
// the reply: at most its size is copied back and the rest is blanked.
int32_t doZEDPCommunication(const char* send, char* receive, int32_t reply_argument,
                            int32_t count, int32_t receive_size);

// The wind-turbine controller object: started with two texts and a count n; each step hands it
// n+19 input values and receives n+3 outputs. 0 or -2.
int32_t initWindController(const char* first, int32_t n, const char* second);
int32_t windStep(double time, const double* input, double* output);
int32_t windFinish();

}  // namespace vork
