#include "cosim/bridge_bindings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cosim/java_bridge.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

constexpr size_t kClassPathField = 544;

struct BindingState {
  bool initialized = false;       // set by a successful start-up, never cleared
  char class_path[kClassPathField + 1] = {};
};
BindingState& bs() { return rt().state<BindingState>(); }

// The field's text left-aligned into `out` (blank-padded to its size) and ended with a NUL.
void left_aligned(FCStr text, char* out, size_t size) {
  std::string_view v(text.data(), text.size());
  const size_t from = v.find_first_not_of(' ');
  v = from == std::string_view::npos ? std::string_view() : v.substr(from);
  FStr field(out, size);
  field.assign(FCStr(v));
  TO_C_STRING(field);
}

void copy_text(const std::string& text, FStr out) {
  const size_t n = std::min(text.size(), out.size());
  std::memcpy(out.data(), text.data(), n);
  if (n < out.size()) out[n] = '\0';
  FROM_C_STRING(out);
}

}  // namespace

void TO_C_STRING(FStr field) {
  size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  if (field.size() == 0) return;
  field[std::min(n, field.size() - 1)] = '\0';
}

void FROM_C_STRING(FStr field) {
  const void* nul = std::memchr(field.data(), '\0', field.size());
  if (!nul) return;
  const size_t at = static_cast<const char*>(nul) - field.data();
  std::memset(field.data() + at, ' ', field.size() - at);
}

void HLA_INIT_AMBASSADOR(FCStr class_path, int32_t dummy_mode, int32_t& status) {
  BindingState& b = bs();
  // One more character than the field so that a full field keeps all its characters.
  std::memset(b.class_path, ' ', kClassPathField);
  b.class_path[kClassPathField] = '\0';
  left_aligned(class_path, b.class_path, kClassPathField + 1);
  status = initHLAAmbassador(b.class_path, dummy_mode & 1);
  if (status == kBridgeOk) b.initialized = true;
}

bool HLA_AMBASSADOR_INITIALIZED() { return bs().initialized; }

void HLA_GET_ERROR_MESSAGE(FStr text) { copy_text(bridge_view().errorText, text); }

void HLA_GET_DETAILED_ERROR_MESSAGE(FStr text) { copy_text(bridge_view().detailText, text); }

// ---- Bindings not yet wired to the bridge: they fail with -2 ----------------------------------

void HLA_JOIN_FEDERATION(FCStr, int32_t, FCStr, FCStr, double, int32_t& status) { status = -2; }
void HLA_JOIN_FEDERATION_DUMMY(FCStr, FCStr, int32_t, double, int32_t& status) { status = -2; }
void HLA_SYNCHRONIZATION_POINT_ACHIEVED(FCStr, int32_t& status) { status = -2; }
void HLA_GET_CLASS_HANDLE(FCStr, int32_t& handle, int32_t& status) { handle = -1; status = -2; }
void HLA_GET_CLASS_ATTRIBUTE_HANDLE(int32_t, FCStr, int32_t& handle, int32_t& status) {
  handle = -1;
  status = -2;
}
void HLA_PUBLISH_CLASS_ATTRIBUTES(int32_t, const int32_t*, const int32_t*, int32_t,
                                  int32_t& status) {
  status = -2;
}
void HLA_SUBSCRIBE_CLASS_ATTRIBUTES(int32_t, const int32_t*, const int32_t*, int32_t,
                                    int32_t& status) {
  status = -2;
}
void HLA_REGISTER_OBJECT(FCStr, int32_t, int32_t& object, int32_t& status) {
  object = -1;
  status = -2;
}
void HLA_INITIALIZE_OBJECT_ATTRIBUTES(int32_t, const int32_t*, const int32_t*, int32_t,
                                      int32_t& status) {
  status = -2;
}
void HLA_GET_ATTRIBUTE_SIZE(int32_t, int32_t, int32_t& size, int32_t& status) {
  size = -1;
  status = -2;
}
void HLA_GET_OBJECT(FCStr, int32_t, int32_t& object, int32_t& status) {
  object = -1;
  status = -2;
}
void HLA_GET_INTEGER_ATTRIBUTE(int32_t, int32_t, int32_t*, int32_t, int32_t& count,
                               int32_t& status) {
  count = 0;
  status = -2;
}
void HLA_GET_FLOAT_ATTRIBUTE(int32_t, int32_t, float*, int32_t, int32_t& count, int32_t& status) {
  count = 0;
  status = -2;
}
void HLA_GET_DOUBLE_ATTRIBUTE(int32_t, int32_t, double*, int32_t, int32_t& count,
                              int32_t& status) {
  count = 0;
  status = -2;
}
void HLA_GET_CHARACTER_ATTRIBUTE(int32_t, int32_t, FStr, int32_t& count, int32_t& status) {
  count = 0;
  status = -2;
}
void HLA_UPDATE_INTEGER_ATTRIBUTE(int32_t, int32_t, const int32_t*, int32_t, int32_t& count,
                                  int32_t& status) {
  count = 0;
  status = -2;
}
void HLA_UPDATE_FLOAT_ATTRIBUTE(int32_t, int32_t, const float*, int32_t, int32_t& count,
                                int32_t& status) {
  count = 0;
  status = -2;
}
void HLA_UPDATE_DOUBLE_ATTRIBUTE(int32_t, int32_t, const double*, int32_t, int32_t& count,
                                 int32_t& status) {
  count = 0;
  status = -2;
}
void HLA_UPDATE_CHARACTER_ATTRIBUTE(int32_t, int32_t, FCStr, int32_t& count, int32_t& status) {
  count = 0;
  status = -2;
}
void HLA_IS_ATTRIBUTE_UPDATED(int32_t, int32_t, int32_t& updated, int32_t& status) {
  updated = -1;
  status = -2;
}
void HLA_GET_ATTRIBUTE_UPDATE_TIME(int32_t, int32_t, double& time, int32_t& status) {
  time = -1.0;
  status = -2;
}
void HLA_SEND_OBJECT_UPDATES(int32_t, int32_t& status) { status = -2; }
void HLA_SEND_OBJECT_UPDATES_AT(int32_t, double, int32_t& status) { status = -2; }
void HLA_DIVEST_ATTRIBUTE_OWNERSHIP(int32_t, int32_t, int32_t, int32_t& status) { status = -2; }
void HLA_ACQUIRE_ATTRIBUTE_OWNERSHIP(int32_t, int32_t, int32_t, int32_t& status) { status = -2; }
void HLA_INQUIRE_ATTRIBUTE_OWNED(int32_t, int32_t, int32_t& owned, int32_t& status) {
  owned = -1;
  status = -2;
}
void HLA_REQUEST_TIME_ADVANCE(double, int32_t& status) { status = -2; }
void HLA_GET_ERROR_MESSAGE(FStr text, int32_t& status) {
  HLA_GET_ERROR_MESSAGE(text);
  status = 0;
}
void HLA_GET_DETAILED_ERROR_MESSAGE(FStr text, int32_t& status) {
  HLA_GET_DETAILED_ERROR_MESSAGE(text);
  status = 0;
}
bool HLA_VISUALIZATION_AVAILABLE() { return true; }
char HLA_PATH_SEPARATOR() { return ':'; }
void HLA_JOIN_PATH_LIST(FStr, const FCStr*, int32_t, int32_t& status) { status = -2; }

}  // namespace vork
