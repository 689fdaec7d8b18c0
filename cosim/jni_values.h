// What the two forms of the Java bridge share of the bridge library's interface: the ambassador
// methods bound at start-up with their numbers (the numbers of the failure texts), the fields of
// the log-file record, the local references, and the element kinds of attribute values with
// their JNI copies and step texts. Only for sources built with the JNI header.
#pragma once

#include <jni.h>

#include <cstdint>
#include <string>

namespace vork {

// Creates the process's Java VM with the bridge's start options and the class path (the VM
// library opened from JAVA_HOME); false with the reason in `why` when the library cannot be had
// (empty `why`: the platform refused the VM, as it does for a second one).
bool create_java_vm(const char* class_path, JavaVM*& vm, JNIEnv*& env, std::string& why);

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

// Numbers of the ambassador methods in the start-up's table (from 2).
enum AmbassadorMethod : int {
  kGetLogicalTime = 2, kSynchronizationPointAchieved, kResignFederate, kGetClassHandle,
  kGetClassAttributeHandle, kPublishClassAttributes, kSubscribeClassAttributes, kRegisterObject,
  kInitializeObjectAttributes, kGetAttributeSize, kGetIntegerAttribute, kGetFloatAttribute,
  kGetDoubleAttribute, kGetCharacterAttribute, kIsAttributeUpdated, kGetAttributeUpdateTime,
  kAttributeUpdated, kRequestAttributeUpdate, kSendObjectUpdates, kSendObjectUpdatesAt,
  kGetObjects, kGetObjectName, kGetObject, kDivestAttributeOwnership, kAcquireAttributeOwnership,
  kInquireAttributeOwned, kRequestTimeAdvance, kGetErrorMessage, kGetDetailedErrorMessage,
};

// A local reference, released when it goes out of scope.
template <class T>
struct JniLocal {
  JNIEnv* env;
  T ref;
  explicit JniLocal(JNIEnv* e, T r = nullptr) : env(e), ref(r) {}
  JniLocal(const JniLocal&) = delete;
  JniLocal& operator=(const JniLocal&) = delete;
  ~JniLocal() {
    if (ref) env->DeleteLocalRef(ref);
  }
  explicit operator bool() const { return ref != nullptr; }
};

// The element kinds of attribute values: the get method, the JNI region calls and step texts
// (whole literals, so that an update builds no text on its way).
template <class T>
struct JniKind;
template <>
struct JniKind<int32_t> {
  using Array = jintArray;
  static constexpr AmbassadorMethod get = kGetIntegerAttribute;
  static constexpr const char* get_step = "getIntegerAttribute - GetIntArrayRegion";
  static constexpr const char* update_get_step = "updateIntegerAttribute - CallObjectMethod";
  static constexpr const char* update_set_step = "updateIntegerAttribute - SetIntArrayRegion";
  static constexpr const char* update_call_step = "updateIntegerAttribute - CallIntMethod";
  static void read(JNIEnv* e, Array a, jsize n, int32_t* v) {
    e->GetIntArrayRegion(a, 0, n, reinterpret_cast<jint*>(v));
  }
  static void write(JNIEnv* e, Array a, jsize n, const int32_t* v) {
    e->SetIntArrayRegion(a, 0, n, reinterpret_cast<const jint*>(v));
  }
};
template <>
struct JniKind<float> {
  using Array = jfloatArray;
  static constexpr AmbassadorMethod get = kGetFloatAttribute;
  static constexpr const char* get_step = "getFloatAttribute - GetFloatArrayRegion";
  static constexpr const char* update_get_step = "updateFloatAttribute - CallObjectMethod";
  static constexpr const char* update_set_step = "updateFloatAttribute - SetFloatArrayRegion";
  static constexpr const char* update_call_step = "updateFloatAttribute - CallIntMethod";
  static void read(JNIEnv* e, Array a, jsize n, float* v) { e->GetFloatArrayRegion(a, 0, n, v); }
  static void write(JNIEnv* e, Array a, jsize n, const float* v) {
    e->SetFloatArrayRegion(a, 0, n, v);
  }
};
template <>
struct JniKind<double> {
  using Array = jdoubleArray;
  static constexpr AmbassadorMethod get = kGetDoubleAttribute;
  static constexpr const char* get_step = "getDoubleAttribute - GetDoubleArrayRegion";
  static constexpr const char* update_get_step = "updateDoubleAttribute - CallObjectMethod";
  static constexpr const char* update_set_step = "updateDoubleAttribute - SetDoubleArrayRegion";
  static constexpr const char* update_call_step = "updateDoubleAttribute - CallIntMethod";
  static void read(JNIEnv* e, Array a, jsize n, double* v) {
    e->GetDoubleArrayRegion(a, 0, n, v);
  }
  static void write(JNIEnv* e, Array a, jsize n, const double* v) {
    e->SetDoubleArrayRegion(a, 0, n, v);
  }
};
// Characters go through direct access to the Java array, held only while copying.
template <>
struct JniKind<char> {
  using Array = jcharArray;
  static constexpr AmbassadorMethod get = kGetCharacterAttribute;
  static constexpr const char* get_step = "getCharacterAttribute - GetPrimitiveArrayCritical";
  static constexpr const char* update_get_step = "updateCharacterAttribute - CallObjectMethod";
  static constexpr const char* update_set_step = "updateCharacterAttribute - GetPrimitiveArrayCritical";
  static constexpr const char* update_call_step = "updateCharacterAttribute - CallIntMethod";
  static void read(JNIEnv* e, Array a, jsize n, char* v) {
    auto* c = static_cast<const jchar*>(e->GetPrimitiveArrayCritical(a, nullptr));
    if (!c) return;
    for (jsize i = 0; i < n; ++i) v[i] = static_cast<char>(c[i] & 0xff);
    e->ReleasePrimitiveArrayCritical(a, const_cast<jchar*>(c), JNI_ABORT);
  }
  static void write(JNIEnv* e, Array a, jsize n, const char* v) {
    auto* c = static_cast<jchar*>(e->GetPrimitiveArrayCritical(a, nullptr));
    if (!c) return;
    for (jsize i = 0; i < n; ++i)
      c[i] = static_cast<jchar>(static_cast<int16_t>(static_cast<signed char>(v[i])));
    e->ReleasePrimitiveArrayCritical(a, c, 0);
  }
};


}  // namespace vork
