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

}  // namespace vork
