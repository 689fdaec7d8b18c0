/*
 * Adapts blank-padded text, logical words and 32-bit handles to the Java bridge's C-style calls,
 * and turns its results into outputs and a status. Names are copied into buffers in the run's
 * state as NUL-terminated strings, while value arrays are handed over by pointer. Start-up comes
 * first, then a join; a successful join also fills the force models' function table, whose entries
 * lead back into the update, send and get bindings here. The bindings do not check this order
 * themselves: they pass the call on and report what the bridge returns.
 */
#include "cosim/bridge_bindings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cosim/java_bridge.h"
#include "core/hla_bindings.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

constexpr size_t kClassPathField = 544;

// The class path sits in the run's state rather than on the stack, so the pointer given to the
// bridge does not dangle when the start-up call returns.
struct BindingState {
  bool initialized = false;       // set by a successful start-up, never cleared
  char class_path[kClassPathField + 1] = {};
};
BindingState& bs() { return rt().state<BindingState>(); }

// The field's text left-aligned into `out` (blank-padded to its size) and ended with a NUL.
void left_aligned(FCStr text, char* out, size_t size) {
  std::string_view v(text.data(), text.size());
  const size_t from = v.find_first_not_of(' ');
  // An all-blank field becomes an empty view, which ends as an empty C string.
  v = from == std::string_view::npos ? std::string_view() : v.substr(from);
  FStr field(out, size);
  // Fills all of `out`, then the NUL replaces the first trailing blank: "  abc" into 8 characters
  // gives "abc", a NUL and four blanks. At most size - 1 characters survive, which is why callers
  // pass a buffer one longer than the field.
  field.assign(FCStr(v));
  TO_C_STRING(field);
}


}  // namespace

void TO_C_STRING(FStr field) {
  size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  // With an empty field there is no character to write, and size() - 1 below would wrap round to a
  // huge value.
  if (field.size() == 0) return;
  // A full field has no blank to give up and loses its last character: "ABCD" in 4 characters
  // becomes "ABC" and a NUL. Blanks after the NUL stay.
  field[std::min(n, field.size() - 1)] = '\0';
}

void FROM_C_STRING(FStr field) {
  const void* nul = std::memchr(field.data(), '\0', field.size());
  // A text that fills the field may have no NUL; it is then already in the blank-padded form.
  if (!nul) return;
  const size_t at = static_cast<const char*>(nul) - field.data();
  // Whatever follows the NUL goes too: "AB", a NUL and "xyz" become "AB" and four blanks.
  std::memset(field.data() + at, ' ', field.size() - at);
}

void HLA_INIT_AMBASSADOR(FCStr class_path, int32_t dummy_mode, int32_t& status) {
  BindingState& b = bs();
  // One more character than the field so that a full field keeps all its characters.
  std::memset(b.class_path, ' ', kClassPathField);
  b.class_path[kClassPathField] = '\0';
  left_aligned(class_path, b.class_path, kClassPathField + 1);
  // Only the lowest bit counts: -1 gives 1, but 2 gives 0 like false.
  status = initHLAAmbassador(b.class_path, dummy_mode & 1);
  // A failed call leaves the flag as it was, so a failure after an earlier success still reads as
  // initialised.
  if (status == kBridgeOk) b.initialized = true;
}

bool HLA_AMBASSADOR_INITIALIZED() { return bs().initialized; }


// ---- Result rules --------------------------------------------------------------------------

namespace {

// Handle rule: 0 or more is the output with status 0; a negative result gives -1 and itself.
void handle_rule(int32_t result, int32_t& out, int32_t& status) {
  // Both outputs are written in either case, so no old handle is left behind: 7 gives 7 and status
  // 0, -3 gives -1 and status -3.
  out = result >= 0 ? result : -1;
  status = result >= 0 ? 0 : result;
}

// The name fields of the bindings (one character more than the field for the NUL, so that a
// name filling the field keeps all its characters).
constexpr size_t kFirstNameField = 544, kOtherNameField = 260;
// A join needs three strings at once, and C++ does not fix the order in which arguments are
// evaluated, so each has its own buffer. A buffer's text lasts until the next call of the function
// that fills it.
struct NameFields {
  char first[kFirstNameField + 1];
  char second[kOtherNameField + 1];
  char third[kOtherNameField + 1];
};
NameFields& names() { return rt().state<NameFields>(); }

// Shared by host, log-file, class, attribute, object and label names; copy the text if it must
// outlive the next such call.
const char* first_name(FCStr name) {
  left_aligned(name, names().first, kFirstNameField + 1);
  return names().first;
}
const char* second_name(FCStr name) {
  left_aligned(name, names().second, kOtherNameField + 1);
  return names().second;
}
const char* third_name(FCStr name) {
  left_aligned(name, names().third, kOtherNameField + 1);
  return names().third;
}

// The force models' table, through these bindings (handles of the bridge are 32-bit).
int32_t table_update(HlaHandle object, HlaHandle attribute, const double* values, int32_t n) {
  // The table's signature has no place for the count, so the force models see only the status.
  int32_t count = 0, status = 0;
  HLA_UPDATE_DOUBLE_ATTRIBUTE(static_cast<int32_t>(object), static_cast<int32_t>(attribute),
                              values, n, count, status);
  return status;
}
int32_t table_send(HlaHandle object) {
  int32_t status = 0;
  HLA_SEND_OBJECT_UPDATES(static_cast<int32_t>(object), status);
  return status;
}
// Here the count is passed on, so the caller can detect a cut: 6 elements held with a capacity of
// 3 give 3 values and a count of 6.
int32_t table_get(HlaHandle object, HlaHandle attribute, double* values, int32_t capacity,
                  int32_t& count) {
  int32_t status = 0;
  HLA_GET_DOUBLE_ATTRIBUTE(static_cast<int32_t>(object), static_cast<int32_t>(attribute), values,
                           capacity, count, status);
  return status;
}
// Runs after each successful join, live or logging, and stores the same pointers each time, so a
// repeat changes nothing.
void fill_force_model_table() {
  HlaBindings& t = hla_bindings();
  t.update_double_attribute = table_update;
  t.send_object_updates = table_send;
  t.get_double_attribute = table_get;
}

}  // namespace

// ---- Start-up, join, synchronisation -------------------------------------------------------

void HLA_JOIN_FEDERATION(FCStr host, int32_t port, FCStr federation, FCStr federate,
                         double time_step, int32_t& status) {
  // A host over 544 characters, or a federation or federate name over 260, is cut without notice;
  // leading blanks do not use up that room.
  status = joinFederation(first_name(host), port, second_name(federation), third_name(federate),
                          time_step);
  // After a failed join the table keeps what it held before.
  if (status == 0) fill_force_model_table();
}

void HLA_JOIN_FEDERATION_DUMMY(FCStr log_file, FCStr federation, int32_t flag, double time_step,
                               int32_t& status) {
  status = joinFederationDummy(first_name(log_file), second_name(federation), flag & 1, time_step);
  if (status == 0) fill_force_model_table();
}

void HLA_SYNCHRONIZATION_POINT_ACHIEVED(FCStr label, int32_t& status) {
  status = synchronizationPointAchieved(first_name(label));
}

// ---- Classes, attributes, objects ------------------------------------------------------------

void HLA_GET_CLASS_HANDLE(FCStr class_name, int32_t& handle, int32_t& status) {
  handle_rule(getClassHandle(first_name(class_name)), handle, status);
}

void HLA_GET_CLASS_ATTRIBUTE_HANDLE(int32_t class_handle, FCStr attribute_name, int32_t& handle,
                                    int32_t& status) {
  handle_rule(getClassAttributeHandle(class_handle, first_name(attribute_name)), handle, status);
}

// handles[i] pairs with types[i], so both arrays need n entries; n is passed on unchecked.
void HLA_PUBLISH_CLASS_ATTRIBUTES(int32_t class_handle, const int32_t* handles,
                                  const int32_t* types, int32_t n, int32_t& status) {
  status = publishClassAttributes(class_handle, handles, types, n);
}

void HLA_SUBSCRIBE_CLASS_ATTRIBUTES(int32_t class_handle, const int32_t* handles,
                                    const int32_t* types, int32_t n, int32_t& status) {
  status = subscribeClassAttributes(class_handle, handles, types, n);
}

void HLA_REGISTER_OBJECT(FCStr object_name, int32_t class_handle, int32_t& object,
                         int32_t& status) {
  handle_rule(registerObject(first_name(object_name), class_handle), object, status);
}

void HLA_INITIALIZE_OBJECT_ATTRIBUTES(int32_t object, const int32_t* handles,
                                      const int32_t* sizes, int32_t n, int32_t& status) {
  status = initializeObjectAttributes(object, handles, sizes, n);
}

// A size of 0 is a success under the handle rule; only a negative result is a failure.
void HLA_GET_ATTRIBUTE_SIZE(int32_t object, int32_t attribute, int32_t& size, int32_t& status) {
  handle_rule(getAttributeSize(object, attribute), size, status);
}

void HLA_GET_OBJECT(FCStr object_name, int32_t class_handle, int32_t& object, int32_t& status) {
  handle_rule(getObject(first_name(object_name), class_handle), object, status);
}

// ---- Attribute values --------------------------------------------------------------------------

void HLA_GET_INTEGER_ATTRIBUTE(int32_t object, int32_t attribute, int32_t* values,
                               int32_t capacity, int32_t& count, int32_t& status) {
  status = getIntegerAttribute(object, attribute, values, capacity, count);
}
void HLA_GET_FLOAT_ATTRIBUTE(int32_t object, int32_t attribute, float* values, int32_t capacity,
                             int32_t& count, int32_t& status) {
  status = getFloatAttribute(object, attribute, values, capacity, count);
}
void HLA_GET_DOUBLE_ATTRIBUTE(int32_t object, int32_t attribute, double* values,
                              int32_t capacity, int32_t& count, int32_t& status) {
  status = getDoubleAttribute(object, attribute, values, capacity, count);
}
// The bytes arrive as they are, with no NUL turned into blanks, unlike the error texts below.
void HLA_GET_CHARACTER_ATTRIBUTE(int32_t object, int32_t attribute, FStr text, int32_t& count,
                                 int32_t& status) {
  status = getCharacterAttribute(object, attribute, text.data(),
                                 static_cast<int32_t>(text.size()), count);
}

void HLA_UPDATE_INTEGER_ATTRIBUTE(int32_t object, int32_t attribute, const int32_t* values,
                                  int32_t n, int32_t& count, int32_t& status) {
  status = updateIntegerAttribute(object, attribute, values, n, count);
}
void HLA_UPDATE_FLOAT_ATTRIBUTE(int32_t object, int32_t attribute, const float* values,
                                int32_t n, int32_t& count, int32_t& status) {
  status = updateFloatAttribute(object, attribute, values, n, count);
}
void HLA_UPDATE_DOUBLE_ATTRIBUTE(int32_t object, int32_t attribute, const double* values,
                                 int32_t n, int32_t& count, int32_t& status) {
  status = updateDoubleAttribute(object, attribute, values, n, count);
}
// The full field length goes out, trailing blanks included, whereas names are cut at their last
// non-blank character.
void HLA_UPDATE_CHARACTER_ATTRIBUTE(int32_t object, int32_t attribute, FCStr text,
                                    int32_t& count, int32_t& status) {
  status = updateCharacterAttribute(object, attribute, text.data(),
                                    static_cast<int32_t>(text.size()), count);
}

// On failure `updated` is -1, which is non-zero, so test the status before using it as a truth
// value.
void HLA_IS_ATTRIBUTE_UPDATED(int32_t object, int32_t attribute, int32_t& updated,
                              int32_t& status) {
  handle_rule(isAttributeUpdated(object, attribute), updated, status);
}

void HLA_GET_ATTRIBUTE_UPDATE_TIME(int32_t object, int32_t attribute, double& time,
                                   int32_t& status) {
  const double t = getAttributeUpdateTime(object, attribute);
  // 0.0 is a valid time. A NaN fails this comparison as well and is reported as -1.0 with status
  // -1; the bridge's own negative value is not passed on.
  const bool ok = t >= 0.0;
  time = ok ? t : -1.0;
  status = ok ? 0 : -1;
}

void HLA_SEND_OBJECT_UPDATES(int32_t object, int32_t& status) {
  status = sendObjectUpdates(object);
}

void HLA_SEND_OBJECT_UPDATES_AT(int32_t object, double time, int32_t& status) {
  status = sendObjectUpdates(object, time);
}

// ---- Ownership and time ------------------------------------------------------------------------

void HLA_DIVEST_ATTRIBUTE_OWNERSHIP(int32_t object, int32_t attribute, int32_t mode,
                                    int32_t& status) {
  status = divestAttributeOwnership(object, attribute, mode);
}

void HLA_ACQUIRE_ATTRIBUTE_OWNERSHIP(int32_t object, int32_t attribute, int32_t mode,
                                     int32_t& status) {
  status = acquireAttributeOwnership(object, attribute, mode);
}

// `owned` is -1 on failure, so here too the status has to be tested first.
void HLA_INQUIRE_ATTRIBUTE_OWNED(int32_t object, int32_t attribute, int32_t& owned,
                                 int32_t& status) {
  handle_rule(inquireAttributeOwned(object, attribute), owned, status);
}

void HLA_REQUEST_TIME_ADVANCE(double time, int32_t& status) { status = requestTimeAdvance(time); }

// ---- Error texts, availability, class paths ---------------------------------------------------

void HLA_GET_ERROR_MESSAGE(FStr text, int32_t& status) {
  status = getErrorMessageBuf(text.data(), static_cast<int32_t>(text.size()));
  // Converted only on success; after a failure, a text the caller placed in the field beforehand
  // is still there.
  if (status == 0) FROM_C_STRING(text);
}

void HLA_GET_DETAILED_ERROR_MESSAGE(FStr text, int32_t& status) {
  status = getDetailedErrorMessageBuf(text.data(), static_cast<int32_t>(text.size()));
  if (status == 0) FROM_C_STRING(text);
}

// Failure is not reported, so a caller that needs to notice it can preset the field or use the
// form with a status.
void HLA_GET_ERROR_MESSAGE(FStr text) {
  int32_t status = 0;
  HLA_GET_ERROR_MESSAGE(text, status);
}

void HLA_GET_DETAILED_ERROR_MESSAGE(FStr text) {
  int32_t status = 0;
  HLA_GET_DETAILED_ERROR_MESSAGE(text, status);
}

bool HLA_VISUALIZATION_AVAILABLE() { return true; }

char HLA_PATH_SEPARATOR() { return ':'; }

void HLA_JOIN_PATH_LIST(FStr result, const FCStr* list, int32_t n, int32_t& status) {
  if (n <= 0) {
    status = -80;
    return;
  }
  // Starts with the n - 1 separators: "a.jar" and "lib/b.jar" need 1 + 5 + 9 = 15 characters. The
  // sum is 64-bit so that many long entries cannot overflow it.
  int64_t total = n - 1;
  for (int32_t i = 0; i < n; ++i) total += list[i].trimmed_len();
  // Tested before anything is written, so an error leaves the result unchanged. Text already in
  // the result is not counted, hence the need for a blank field.
  if (total > static_cast<int64_t>(result.size())) {
    status = -81;
    return;
  }
  const char separator = HLA_PATH_SEPARATOR();
  // Each entry goes after the result's text without its trailing blanks.
  auto append = [&result](std::string_view piece) {
    // The end is found anew for each piece; the separator is not a blank, so the next entry lands
    // right after it.
    const size_t at = static_cast<size_t>(result.trimmed_len());
    const size_t k = std::min(piece.size(), result.size() - at);
    std::memcpy(result.data() + at, piece.data(), k);
  };
  for (int32_t i = 0; i < n; ++i) {
    // Separators go only between entries, and a blank entry adds no text of its own: "a", "" and
    // "b" give "a::b".
    if (i > 0) append(std::string_view(&separator, 1));
    append(list[i].trimmed());
  }
  status = 0;
}

}  // namespace vork
