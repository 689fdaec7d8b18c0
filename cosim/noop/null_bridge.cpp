/*
 * Satisfies the linker for programs built without the live bridge: the entries have empty bodies
 * apart from the availability query and the path separator. No state is kept between calls, so no
 * order of calls is needed. Parameters stay unnamed because nothing reads them. Their types must
 * match the header exactly, since a differing list would define a new overload and leave the
 * declared entry unresolved at link time.
 */
#include "cosim/noop/null_bridge.h"

namespace vork {

void NULL_INIT_HLA_AMBASSADOR(const char*, int32_t) {}
void NULL_JOIN_FEDERATION(const char*, int32_t, const char*, const char*, double) {}
void NULL_JOIN_FEDERATION_DUMMY(const char*, const char*, int32_t, double) {}
void NULL_SYNCHRONIZATION_POINT_ACHIEVED(const char*) {}
void NULL_RESIGN_FEDERATE(int32_t&) {}
// A caller that reads the handle afterwards must set it beforehand: one holding 5 still holds 5
// after the call.
void NULL_GET_CLASS_HANDLE(const char*, int32_t&) {}
void NULL_GET_CLASS_ATTRIBUTE_HANDLE(int32_t, const char*, int32_t&) {}
void NULL_PUBLISH_CLASS_ATTRIBUTES(int32_t, const int32_t*, const int32_t*, int32_t, int32_t&) {}
void NULL_SUBSCRIBE_CLASS_ATTRIBUTES(int32_t, const int32_t*, const int32_t*, int32_t, int32_t&) {}
void NULL_REGISTER_OBJECT(const char*, int32_t, int32_t&) {}
void NULL_INITIALIZE_OBJECT_ATTRIBUTES(int32_t, const int32_t*, const int32_t*, int32_t,
                                       int32_t&) {}
void NULL_GET_ATTRIBUTE_SIZE(int32_t, int32_t, int32_t&) {}
void NULL_GET_INTEGER_ATTRIBUTE(int32_t, int32_t, int32_t*, int32_t&) {}
void NULL_GET_FLOAT_ATTRIBUTE(int32_t, int32_t, float*, int32_t&) {}
void NULL_GET_DOUBLE_ATTRIBUTE(int32_t, int32_t, double*, int32_t&) {}
void NULL_GET_CHARACTER_ATTRIBUTE(int32_t, int32_t, char*, int32_t&) {}
void NULL_UPDATE_INTEGER_ATTRIBUTE(int32_t, int32_t, const int32_t*, int32_t&) {}
void NULL_UPDATE_FLOAT_ATTRIBUTE(int32_t, int32_t, const float*, int32_t&) {}
void NULL_UPDATE_DOUBLE_ATTRIBUTE(int32_t, int32_t, const double*, int32_t&) {}
void NULL_UPDATE_CHARACTER_ATTRIBUTE(int32_t, int32_t, const char*, int32_t&) {}
// The flag keeps the caller's value, so a loop that waits for this call to change it would not
// end.
void NULL_IS_ATTRIBUTE_UPDATED(int32_t, int32_t, int32_t&) {}
void NULL_GET_ATTRIBUTE_UPDATE_TIME(int32_t, int32_t, double&) {}
void NULL_SEND_OBJECT_UPDATES(int32_t, int32_t&) {}
void NULL_SEND_OBJECT_UPDATES_AT(int32_t, double, int32_t&) {}
void NULL_GET_OBJECT(const char*, int32_t, int32_t&) {}
void NULL_DIVEST_ATTRIBUTE_OWNERSHIP(int32_t, int32_t, int32_t, int32_t&) {}
void NULL_ACQUIRE_ATTRIBUTE_OWNERSHIP(int32_t, int32_t, int32_t, int32_t&) {}
void NULL_INQUIRE_ATTRIBUTE_OWNED(int32_t, int32_t, int32_t&) {}
void NULL_REQUEST_TIME_ADVANCE(double, int32_t&) {}
// Not even a terminating zero is stored, so the buffer must hold valid text before the call if it
// is read as a string.
void NULL_GET_ERROR_MESSAGE_BUF(char*, int32_t, int32_t&) {}
void NULL_GET_DETAILED_ERROR_MESSAGE_BUF(char*, int32_t, int32_t&) {}
void NULL_INIT_ZEDP_COMMUNICATION(const char*, int32_t, int32_t&) {}
void NULL_DO_ZEDP_COMMUNICATION(const char*, char*, int32_t, int32_t, int32_t, int32_t&) {}
bool NULL_VISUALIZATION_AVAILABLE() { return false; }
void NULL_INIT_WIND_CONTROLLER(const char*, int32_t, const char*, int32_t&) {}
void NULL_WIND_STEP(double, const double*, double*, int32_t&) {}
void NULL_WIND_FINISH(int32_t&) {}
// Stores one character with no terminator, so the argument is not usable as a C string.
void NULL_PATH_SEPARATOR(char& separator) { separator = ':'; }

}  // namespace vork
