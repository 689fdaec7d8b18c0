// The run's federation bindings and the calls through them.
#include "core/hla_bindings.h"

#include <cctype>

#include "platform/process/runtime.h"

namespace vork {

// The table is handed out by reference, so entries set through it are the ones the calls below
// test and use.
HlaBindings& hla_bindings() { return rt().state<HlaBindings>(); }

int32_t HLA_UPDATE_DOUBLE_ATTRIBUTE(HlaHandle object, HlaHandle attribute, const double* values,
                                    int32_t n) {
  const HlaBindings& b = hla_bindings();
  // Each entry is tested on its own: in a partly filled table only the calls whose entry is null
  // report kBridgeNotJoined.
  return b.update_double_attribute ? b.update_double_attribute(object, attribute, values, n)
                                   : kBridgeNotJoined;
}

int32_t HLA_SEND_OBJECT_UPDATES(HlaHandle object) {
  const HlaBindings& b = hla_bindings();
  return b.send_object_updates ? b.send_object_updates(object) : kBridgeNotJoined;
}

int32_t HLA_GET_DOUBLE_ATTRIBUTE(HlaHandle object, HlaHandle attribute, double* values,
                                 int32_t capacity, int32_t& count) {
  // Cleared before the table is consulted, so that without an entry the caller finds 0 and not a
  // stale count.
  count = 0;
  const HlaBindings& b = hla_bindings();
  return b.get_double_attribute
             ? b.get_double_attribute(object, attribute, values, capacity, count)
             : kBridgeNotJoined;
}

HlaHandle hla_object_handle(int32_t kind, int32_t a, int32_t b) {
  const HlaBindings& h = hla_bindings();
  // A null entry gives the same 0 as an item that is not exported.
  return h.object_handle ? h.object_handle(kind, a, b) : 0;
}

HlaHandle hla_attribute_handle(int32_t kind, int32_t attribute) {
  const HlaBindings& h = hla_bindings();
  return h.attribute_handle ? h.attribute_handle(kind, attribute) : 0;
}

double hla_force_factor(const char* mass_unit) {
  // toupper is undefined for negative values other than EOF, hence the cast through unsigned char.
  const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(mass_unit[0])));
  const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(mass_unit[1])));
  // Blanks are required, not a terminator: "mg  " gives 1000, but "MGX " or a bare "MG" ending in
  // a zero byte gives 1.
  const bool rest_blank = mass_unit[2] == ' ' && mass_unit[3] == ' ';
  return a == 'M' && b == 'G' && rest_blank ? 1000.0 : 1.0;
}

}  // namespace vork
