// A recording stand-in for the federation bindings: it numbers objects and attributes by their
// kinds so that a test can tell which object got what, records every update and send, and hands
// out the attribute values the test gives it. install() fills hla_bindings() of the current
// runtime; one fake is active at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/hla_bindings.h"

namespace vork::testing {

class FederationFake {
 public:
  struct Update {
    HlaHandle object, attribute;
    std::vector<double> values;
  };
  std::vector<Update> updates;
  std::vector<HlaHandle> sends;
  // Values handed out by reads, by (object, attribute); a pair without values has none yet.
  std::map<std::pair<HlaHandle, HlaHandle>, std::vector<double>> values;
  int32_t update_status = kBridgeOk, send_status = kBridgeOk, get_status = kBridgeOk;

  static HlaHandle object(int32_t kind, int32_t a, int32_t b = 0) {
    return 1000000 * HlaHandle{kind} + 1000 * a + b;
  }
  static HlaHandle attribute(int32_t kind, int32_t attr) { return 100 * HlaHandle{kind} + attr; }

  void install() {
    current() = this;
    HlaBindings& b = hla_bindings();
    b.update_double_attribute = [](HlaHandle o, HlaHandle a, const double* v, int32_t n) {
      current()->updates.push_back({o, a, std::vector<double>(v, v + n)});
      return current()->update_status;
    };
    b.send_object_updates = [](HlaHandle o) {
      current()->sends.push_back(o);
      return current()->send_status;
    };
    b.get_double_attribute = [](HlaHandle o, HlaHandle a, double* v, int32_t capacity,
                                int32_t& count) {
      FederationFake& f = *current();
      if (f.get_status != kBridgeOk) return f.get_status;
      const auto it = f.values.find({o, a});
      if (it == f.values.end()) return static_cast<int32_t>(kBridgeNoValue);
      count = static_cast<int32_t>(it->second.size());
      std::copy_n(it->second.begin(), std::min(count, capacity), v);
      return static_cast<int32_t>(kBridgeOk);
    };
    b.object_handle = [](int32_t kind, int32_t a, int32_t b) { return object(kind, a, b); };
    b.attribute_handle = [](int32_t kind, int32_t attr) { return attribute(kind, attr); };
  }
  // The last update of `attribute` of `object`, empty when there was none.
  std::vector<double> last(HlaHandle object, HlaHandle attribute) const {
    for (auto it = updates.rbegin(); it != updates.rend(); ++it)
      if (it->object == object && it->attribute == attribute) return it->values;
    return {};
  }

 private:
  static FederationFake*& current() {
    static FederationFake* fake = nullptr;
    return fake;
  }
};

}  // namespace vork::testing
