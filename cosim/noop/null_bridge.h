// The do-nothing bridge: one entry for each entry of the live co-simulation bridge, with the
// arguments the bindings pass to it, for programs that link the bindings without the Java VM.
// Every entry returns at once and writes nothing (no status, handle, value or text: the caller's
// variables keep what they held), except two: the availability query answers false and the
// path-separator entry stores ":".
#pragma once

#include <cstdint>

namespace vork {

// Start-up, federation and synchronisation.
void NULL_INIT_HLA_AMBASSADOR(const char* class_path, int32_t dummy_mode);
void NULL_JOIN_FEDERATION(const char* host, int32_t port, const char* federation,
                          const char* federate, double time_step);
void NULL_JOIN_FEDERATION_DUMMY(const char* log_file, const char* federation, int32_t flag,
                                double time_step);
void NULL_SYNCHRONIZATION_POINT_ACHIEVED(const char* label);
void NULL_RESIGN_FEDERATE(int32_t& status);

// Classes, attributes and objects.
void NULL_GET_CLASS_HANDLE(const char* class_name, int32_t& handle);
void NULL_GET_CLASS_ATTRIBUTE_HANDLE(int32_t class_handle, const char* attribute_name,
                                     int32_t& handle);
void NULL_PUBLISH_CLASS_ATTRIBUTES(int32_t class_handle, const int32_t* handles,
                                   const int32_t* type_codes, int32_t n, int32_t& status);
void NULL_SUBSCRIBE_CLASS_ATTRIBUTES(int32_t class_handle, const int32_t* handles,
                                     const int32_t* type_codes, int32_t n, int32_t& status);
void NULL_REGISTER_OBJECT(const char* object_name, int32_t class_handle, int32_t& handle);
void NULL_INITIALIZE_OBJECT_ATTRIBUTES(int32_t object, const int32_t* handles,
                                       const int32_t* sizes, int32_t n, int32_t& status);
void NULL_GET_ATTRIBUTE_SIZE(int32_t object, int32_t attribute, int32_t& size);

// Attribute values.
void NULL_GET_INTEGER_ATTRIBUTE(int32_t object, int32_t attribute, int32_t* values,
                                int32_t& status);
void NULL_GET_FLOAT_ATTRIBUTE(int32_t object, int32_t attribute, float* values, int32_t& status);
void NULL_GET_DOUBLE_ATTRIBUTE(int32_t object, int32_t attribute, double* values,
                               int32_t& status);
void NULL_GET_CHARACTER_ATTRIBUTE(int32_t object, int32_t attribute, char* values,
                                  int32_t& status);
void NULL_UPDATE_INTEGER_ATTRIBUTE(int32_t object, int32_t attribute, const int32_t* values,
                                   int32_t& status);
void NULL_UPDATE_FLOAT_ATTRIBUTE(int32_t object, int32_t attribute, const float* values,
                                 int32_t& status);
void NULL_UPDATE_DOUBLE_ATTRIBUTE(int32_t object, int32_t attribute, const double* values,
                                  int32_t& status);
void NULL_UPDATE_CHARACTER_ATTRIBUTE(int32_t object, int32_t attribute, const char* values,
                                     int32_t& status);
void NULL_IS_ATTRIBUTE_UPDATED(int32_t object, int32_t attribute, int32_t& updated);
void NULL_GET_ATTRIBUTE_UPDATE_TIME(int32_t object, int32_t attribute, double& time);
void NULL_SEND_OBJECT_UPDATES(int32_t object, int32_t& status);
void NULL_SEND_OBJECT_UPDATES_AT(int32_t object, double time, int32_t& status);
void NULL_GET_OBJECT(const char* object_name, int32_t class_handle, int32_t& handle);

// Ownership and time.
void NULL_DIVEST_ATTRIBUTE_OWNERSHIP(int32_t object, int32_t attribute, int32_t mode,
                                     int32_t& status);
void NULL_ACQUIRE_ATTRIBUTE_OWNERSHIP(int32_t object, int32_t attribute, int32_t mode,
                                      int32_t& status);
void NULL_INQUIRE_ATTRIBUTE_OWNED(int32_t object, int32_t attribute, int32_t& owned);
void NULL_REQUEST_TIME_ADVANCE(double time, int32_t& status);

// Error texts: the buffer is left as it was.
void NULL_GET_ERROR_MESSAGE_BUF(char* buffer, int32_t length, int32_t& status);
void NULL_GET_DETAILED_ERROR_MESSAGE_BUF(char* buffer, int32_t length, int32_t& status);

// The dynamic-positioning controller channel.
void NULL_INIT_ZEDP_COMMUNICATION(const char* host, int32_t port, int32_t& status);
void NULL_DO_ZEDP_COMMUNICATION(const char* send, char* receive, int32_t reply, int32_t count,
                                int32_t minimum_size, int32_t& status);

// Availability of the bridge: always false here.
bool NULL_VISUALIZATION_AVAILABLE();

// The wind controller.
void NULL_INIT_WIND_CONTROLLER(const char* first, int32_t n, const char* second, int32_t& status);
void NULL_WIND_STEP(double time, const double* input, double* output, int32_t& status);
void NULL_WIND_FINISH(int32_t& status);

// The separator of class-path entries: ":" into its one-character argument.
void NULL_PATH_SEPARATOR(char& separator);

}  // namespace vork
