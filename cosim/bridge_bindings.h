// The bindings through which the time-domain and static programs reach the Java bridge, in the
// system's own argument forms: names as blank-padded fields (left-aligned and cut at their last
// non-blank character before the bridge sees them), logical values as words (true -1, read as
// true when the lowest bit is set), handles as 32-bit integers made by the Java side, the status
// as the last argument.
//
// Result rules:
//   status rule  the bridge operation's result: the Java method's integer (0 success), -2 a
//                failure (a line printed, the error texts replaced), -3 no data;
//   handle rule  a result of 0 or more goes to the output argument and the status becomes 0; a
//                negative result puts -1 in the output and the result in the status;
//   time rule    a time of 0.0 or more goes out with status 0; anything else gives -1.0, -1.
//
// Attribute values cross into the caller's array only up to its capacity: a get copies at most
// `capacity` elements and reports in `count` how many the federation holds (a count above the
// capacity means the value was cut; the caller refuses it); an update writes at most `n` of the
// caller's values into the federation's array for the attribute and reports in `count` how many
// it took (the federation's array length when the caller gave enough). Character values use the
// field's length as the capacity.
//
// The force models' calls of core/hla_bindings.h (HlaBindings) share three of these names
// with other argument lists; the join fills that table with calls through these bindings.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// TO_C_STRING: a NUL after the last non-blank character of the field (at its last position when
// it is full). FROM_C_STRING: the first NUL and everything after it become blanks.
void TO_C_STRING(FStr field);
void FROM_C_STRING(FStr field);

// Codes of the type array of a publish or subscribe call, one per attribute.
enum AttributeTypeCode : int32_t {
  kAttributeInteger = 1,    // 32-bit integers
  kAttributeFloat = 2,      // single precision
  kAttributeDouble = 3,     // double precision
  kAttributeCharacter = 4,  // characters, one per byte
};

// ---- Start-up, join, synchronisation -------------------------------------------------------

// HLA_INIT_AMBASSADOR: the class path (through a 544-character field) and the dummy mode
// (lowest bit) to the bridge's start-up; status 0 or -2; on 0 the bindings' initialised flag is
// set for the rest of the run.
void HLA_INIT_AMBASSADOR(FCStr class_path, int32_t dummy_mode, int32_t& status);
bool HLA_AMBASSADOR_INITIALIZED();

// Joins a live federation: host (544), port, federation and federate names (260 each), the time
// step [T]. -2 in dummy mode or before start-up. On success the force models' table
// (hla_bindings()) gets its update, send and get calls.
void HLA_JOIN_FEDERATION(FCStr host, int32_t port, FCStr federation, FCStr federate,
                         double time_step, int32_t& status);
// Joins the logging federation: log-file name (544), federation name (260), flag (a logical
// word; the callers pass true), time step [T]. -2 in live mode or before start-up.
void HLA_JOIN_FEDERATION_DUMMY(FCStr log_file, FCStr federation, int32_t flag, double time_step,
                               int32_t& status);
// (HLA_RESIGN_FEDERATE is declared in core/hla_resign.h.)
void HLA_SYNCHRONIZATION_POINT_ACHIEVED(FCStr label, int32_t& status);

// ---- Classes, attributes, objects ------------------------------------------------------------

void HLA_GET_CLASS_HANDLE(FCStr class_name, int32_t& handle, int32_t& status);
void HLA_GET_CLASS_ATTRIBUTE_HANDLE(int32_t class_handle, FCStr attribute_name, int32_t& handle,
                                    int32_t& status);
// handles(1..n) with their AttributeTypeCode in types(1..n).
void HLA_PUBLISH_CLASS_ATTRIBUTES(int32_t class_handle, const int32_t* handles,
                                  const int32_t* types, int32_t n, int32_t& status);
void HLA_SUBSCRIBE_CLASS_ATTRIBUTES(int32_t class_handle, const int32_t* handles,
                                    const int32_t* types, int32_t n, int32_t& status);
void HLA_REGISTER_OBJECT(FCStr object_name, int32_t class_handle, int32_t& object,
                         int32_t& status);
// handles(1..n) with their element counts in sizes(1..n).
void HLA_INITIALIZE_OBJECT_ATTRIBUTES(int32_t object, const int32_t* handles,
                                      const int32_t* sizes, int32_t n, int32_t& status);
void HLA_GET_ATTRIBUTE_SIZE(int32_t object, int32_t attribute, int32_t& size, int32_t& status);
void HLA_GET_OBJECT(FCStr object_name, int32_t class_handle, int32_t& object, int32_t& status);

// ---- Attribute values --------------------------------------------------------------------------

// Gets: status 0 with at most `capacity` elements copied to the front of values and `count` the
// federation's element count; -3 no value (nothing copied, count 0); -2.
void HLA_GET_INTEGER_ATTRIBUTE(int32_t object, int32_t attribute, int32_t* values,
                               int32_t capacity, int32_t& count, int32_t& status);
void HLA_GET_FLOAT_ATTRIBUTE(int32_t object, int32_t attribute, float* values, int32_t capacity,
                             int32_t& count, int32_t& status);
void HLA_GET_DOUBLE_ATTRIBUTE(int32_t object, int32_t attribute, double* values,
                              int32_t capacity, int32_t& count, int32_t& status);
// One character per element (its low 8 bits); the rest of the field untouched.
void HLA_GET_CHARACTER_ATTRIBUTE(int32_t object, int32_t attribute, FStr text, int32_t& count,
                                 int32_t& status);

// Updates for the next send: at most n values taken (count: how many), then the attribute is
// marked updated; status rule on that mark's result.
void HLA_UPDATE_INTEGER_ATTRIBUTE(int32_t object, int32_t attribute, const int32_t* values,
                                  int32_t n, int32_t& count, int32_t& status);
void HLA_UPDATE_FLOAT_ATTRIBUTE(int32_t object, int32_t attribute, const float* values,
                                int32_t n, int32_t& count, int32_t& status);
void HLA_UPDATE_DOUBLE_ATTRIBUTE(int32_t object, int32_t attribute, const double* values,
                                 int32_t n, int32_t& count, int32_t& status);
void HLA_UPDATE_CHARACTER_ATTRIBUTE(int32_t object, int32_t attribute, FCStr text,
                                    int32_t& count, int32_t& status);

// Handle rule: updated 1 when a new value arrived since the last read, else 0.
void HLA_IS_ATTRIBUTE_UPDATED(int32_t object, int32_t attribute, int32_t& updated,
                              int32_t& status);
// Time rule: the federation time [T] of the attribute's last update.
void HLA_GET_ATTRIBUTE_UPDATE_TIME(int32_t object, int32_t attribute, double& time,
                                   int32_t& status);
void HLA_SEND_OBJECT_UPDATES(int32_t object, int32_t& status);
// The same, stamped with the federation time [T].
void HLA_SEND_OBJECT_UPDATES_AT(int32_t object, double time, int32_t& status);

// ---- Ownership and time ------------------------------------------------------------------------

void HLA_DIVEST_ATTRIBUTE_OWNERSHIP(int32_t object, int32_t attribute, int32_t mode,
                                    int32_t& status);
void HLA_ACQUIRE_ATTRIBUTE_OWNERSHIP(int32_t object, int32_t attribute, int32_t mode,
                                     int32_t& status);
// Handle rule: owned 1 when this federate owns the attribute, else 0.
void HLA_INQUIRE_ATTRIBUTE_OWNED(int32_t object, int32_t attribute, int32_t& owned,
                                 int32_t& status);
// Blocks until the federation grants the time [T].
void HLA_REQUEST_TIME_ADVANCE(double time, int32_t& status);

// ---- Error texts, availability, class paths ---------------------------------------------------

// The bridge's error text and detailed error text, blank-padded to the field; status 0, or -2
// when none can be had (the field then keeps its content).
void HLA_GET_ERROR_MESSAGE(FStr text, int32_t& status);
void HLA_GET_DETAILED_ERROR_MESSAGE(FStr text, int32_t& status);
// The same without the status.
void HLA_GET_ERROR_MESSAGE(FStr text);
void HLA_GET_DETAILED_ERROR_MESSAGE(FStr text);

// True in the programs that link the bridge.
bool HLA_VISUALIZATION_AVAILABLE();
// The separator of class-path entries: ':' on this platform.
char HLA_PATH_SEPARATOR();
// Appends list(1..n) to result (blank, as callers pass it), each without its trailing blanks,
// separated by HLA_PATH_SEPARATOR(); status 0, -80 for an empty list, -81 when the entries do
// not fit the result field.
void HLA_JOIN_PATH_LIST(FStr result, const FCStr* list, int32_t n, int32_t& status);

}  // namespace vork
