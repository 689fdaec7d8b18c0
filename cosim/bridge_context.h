// The context form of the Java bridge: every operation takes a context record of its own in
// place of the process-wide bridge state, so that each thread that sets up a context calls the
// ambassador through its own JNI interface and keeps its own status and error texts. It knows a
// third ambassador class (mode 2, the simulator's VEXAmbassador), reports failures as
// "JNI ERROR: " and the step text, refuses attribute values that do not fit the caller's buffer
// (-4, nothing copied) and offers an asynchronous synchronisation call. The VM, the mode and the
// classes are shared by all contexts; there is no DP controller channel and no wind controller.
// Nothing in the programs calls it. Without the Java development kit at configuration only the
// start-up, the set-up and the error functions are built (both start-ups fail).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cosim/java_bridge.h"

namespace vork {

inline constexpr int32_t kBridgeOverflow = -4;  // a value longer than the caller's buffer

// Modes of the context bridge and their ambassador classes.
enum BridgeContextMode : int32_t {
  kContextHlaMode = 0,        // brentalo/hla/HLAAmbassador
  kContextLogMode = 1,        // brentalo/hla/HLAAmbassador_Dummy (every value but 0 and 2)
  kContextSimulatorMode = 2,  // brentalo/simulator/hla/VEXAmbassador
};

// One context; JNI references held as opaque words so that callers need no JNI header.
struct BridgeContext {
  void* env = nullptr;          // JNI interface of the thread that set it up
  void* ambassador = nullptr;   // this context's ambassador instance
  void* getInstance = nullptr;  // the mode's static factory
  void* join = nullptr;
  void* getLogFileMeta = nullptr;     // log mode only
  void* methods[31] = {};             // methods 2 to 32 of the start-up table
  void* logFields[11] = {};           // log mode only
  int32_t status = 0;                 // 0, -2, -3 or -4
  std::optional<std::string> errorText, detailText;
  int32_t initialized = 0;
};

// Start-up: stores the mode, creates the VM (its JNI interface into the context), finds the
// mode's class and sets the context up. 0 or -2.
int32_t initHLAAmbassador(BridgeContext& c, const char* class_path, int32_t mode);
// Set-up of a context on the calling thread (attached to the VM): the ambassador instance and
// every method. 0 or -2.
int32_t setUpBridgeContext(BridgeContext& c);

// The error functions of a context.
void setBridgeError(BridgeContext& c, const char* text, const char* detail);
void reportJavaError(BridgeContext& c, const char* step);
bool checkJavaException(BridgeContext& c, const char* step);
bool checkBridgeInitialized(BridgeContext& c);

// The operations; as those of java_bridge.h with the context first.
int32_t joinFederation(BridgeContext& c, const char* host, int32_t port, const char* federation,
                       const char* federate, double time_step);
int32_t joinFederationDummy(BridgeContext& c, const char* log_file, const char* federation,
                            int32_t flag, double time_step);
std::optional<LogFileMeta> getLogFileMeta_MT(BridgeContext& c);
double getLogicalTime(BridgeContext& c);
int32_t synchronizationPointAchieved(BridgeContext& c, const char* label);
int32_t synchronizationPointAchievedAsync(BridgeContext& c, const char* label);
int32_t resignFederate(BridgeContext& c);
int32_t getClassHandle(BridgeContext& c, const char* name);
int32_t getClassAttributeHandle(BridgeContext& c, int32_t class_handle, const char* name);
int32_t publishClassAttributes(BridgeContext& c, int32_t class_handle, const int32_t* handles,
                               const int32_t* types, int32_t n);
int32_t subscribeClassAttributes(BridgeContext& c, int32_t class_handle, const int32_t* handles,
                                 const int32_t* types, int32_t n);
int32_t registerObject(BridgeContext& c, const char* name, int32_t class_handle);
int32_t initializeObjectAttributes(BridgeContext& c, int32_t object, const int32_t* handles,
                                   const int32_t* sizes, int32_t n);
int32_t getAttributeSize(BridgeContext& c, int32_t object, int32_t attribute);
// Gets: 0, -3 no value, -4 a value longer than the capacity (nothing copied), -2.
int32_t getIntegerAttribute(BridgeContext& c, int32_t object, int32_t attribute, int32_t* buffer,
                            int32_t capacity);
int32_t getFloatAttribute(BridgeContext& c, int32_t object, int32_t attribute, float* buffer,
                          int32_t capacity);
int32_t getDoubleAttribute(BridgeContext& c, int32_t object, int32_t attribute, double* buffer,
                           int32_t capacity);
int32_t getCharacterAttribute(BridgeContext& c, int32_t object, int32_t attribute, char* buffer,
                              int32_t capacity);
// Updates: -4 when the attribute holds more values than `count` (nothing written).
int32_t updateIntegerAttribute(BridgeContext& c, int32_t object, int32_t attribute,
                               const int32_t* values, int32_t count);
int32_t updateFloatAttribute(BridgeContext& c, int32_t object, int32_t attribute,
                             const float* values, int32_t count);
int32_t updateDoubleAttribute(BridgeContext& c, int32_t object, int32_t attribute,
                              const double* values, int32_t count);
int32_t updateCharacterAttribute(BridgeContext& c, int32_t object, int32_t attribute,
                                 const char* values, int32_t count);
int32_t isAttributeUpdated(BridgeContext& c, int32_t object, int32_t attribute);
double getAttributeUpdateTime(BridgeContext& c, int32_t object, int32_t attribute);
int32_t requestAttributeUpdate(BridgeContext& c, int32_t object);
int32_t sendObjectUpdates(BridgeContext& c, int32_t object);
int32_t sendObjectUpdates(BridgeContext& c, int32_t object, double time);
int32_t getObject(BridgeContext& c, const char* name, int32_t class_handle);
int32_t divestAttributeOwnership(BridgeContext& c, int32_t object, int32_t attribute,
                                 int32_t mode);
int32_t acquireAttributeOwnership(BridgeContext& c, int32_t object, int32_t attribute,
                                  int32_t mode);
int32_t inquireAttributeOwned(BridgeContext& c, int32_t object, int32_t attribute);
int32_t requestTimeAdvance(BridgeContext& c, double time);
// The error texts by the context's status: -3 "No data available", -4 "Overflow - buffer size
// < attribute size" (details empty), -2 the stored texts, 0 the ambassador's own.
std::optional<std::string> getErrorMessage(BridgeContext& c);
std::optional<std::string> getDetailedErrorMessage(BridgeContext& c);

}  // namespace vork
