/*
 * Gives the run a single point through which the federate and the force models reach the
 * federation. The bridge class forwards each operation to one binding call, wraps strings as FCStr
 * and leaves the status for the caller to judge. The run's state holds that bridge together with a
 * pointer to the federation in use, which a test may redirect. The two force-model functions
 * follow the same pointer at each call, so a replacement made after they were bound reaches them
 * too.
 */
#include "cosim/kav_federation.h"

#include <algorithm>

#include "cosim/bridge_bindings.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The Java bridge through the bindings.
class BridgeFederation final : public KavFederation {
 public:
  bool initialized() override { return HLA_AMBASSADOR_INITIALIZED(); }
  // The logging choice crosses the binding as an integer: -1 for on, 0 for off.
  void init(const std::string& class_path, bool logging, int32_t& st) override {
    HLA_INIT_AMBASSADOR(FCStr(class_path), logging ? -1 : 0, st);
  }
  void join(const std::string& host, int32_t port, const std::string& federation,
            const std::string& federate, double dt, int32_t& st) override {
    HLA_JOIN_FEDERATION(FCStr(host), port, FCStr(federation), FCStr(federate), dt, st);
  }
  void join_logging(const std::string& file, const std::string& federation, double dt,
                    int32_t& st) override {
    HLA_JOIN_FEDERATION_DUMMY(FCStr(file), FCStr(federation), -1, dt, st);
  }
  void sync_achieved(const std::string& label, int32_t& st) override {
    HLA_SYNCHRONIZATION_POINT_ACHIEVED(FCStr(label), st);
  }
  void class_handle(const std::string& name, int32_t& h, int32_t& st) override {
    HLA_GET_CLASS_HANDLE(FCStr(name), h, st);
  }
  void attribute_handle(int32_t cls, const std::string& name, int32_t& h, int32_t& st) override {
    HLA_GET_CLASS_ATTRIBUTE_HANDLE(cls, FCStr(name), h, st);
  }
  void publish(int32_t cls, const int32_t* a, const int32_t* t, int32_t n, int32_t& st) override {
    HLA_PUBLISH_CLASS_ATTRIBUTES(cls, a, t, n, st);
  }
  void subscribe(int32_t cls, const int32_t* a, const int32_t* t, int32_t n, int32_t& st) override {
    HLA_SUBSCRIBE_CLASS_ATTRIBUTES(cls, a, t, n, st);
  }
  void register_object(const std::string& name, int32_t cls, int32_t& h, int32_t& st) override {
    HLA_REGISTER_OBJECT(FCStr(name), cls, h, st);
  }
  void initialize_attributes(int32_t o, const int32_t* a, const int32_t* sizes, int32_t n,
                             int32_t& st) override {
    HLA_INITIALIZE_OBJECT_ATTRIBUTES(o, a, sizes, n, st);
  }
  // The binding also reports a count, for which the interface has no argument. It is dropped here
  // and in the three updates below, so a caller learns of a failure from st alone.
  void update_integer(int32_t o, int32_t a, const int32_t* v, int32_t n, int32_t& st) override {
    int32_t count = 0;
    HLA_UPDATE_INTEGER_ATTRIBUTE(o, a, v, n, count, st);
  }
  void update_float(int32_t o, int32_t a, const float* v, int32_t n, int32_t& st) override {
    int32_t count = 0;
    HLA_UPDATE_FLOAT_ATTRIBUTE(o, a, v, n, count, st);
  }
  void update_double(int32_t o, int32_t a, const double* v, int32_t n, int32_t& st) override {
    int32_t count = 0;
    HLA_UPDATE_DOUBLE_ATTRIBUTE(o, a, v, n, count, st);
  }
  void update_character(int32_t o, int32_t a, FCStr text, int32_t& st) override {
    int32_t count = 0;
    HLA_UPDATE_CHARACTER_ATTRIBUTE(o, a, text, count, st);
  }
  void send(int32_t o, int32_t& st) override { HLA_SEND_OBJECT_UPDATES(o, st); }
  void send_at(int32_t o, double t, int32_t& st) override { HLA_SEND_OBJECT_UPDATES_AT(o, t, st); }
  void get_object(const std::string& name, int32_t cls, int32_t& h, int32_t& st) override {
    HLA_GET_OBJECT(FCStr(name), cls, h, st);
  }
  void get_integer(int32_t o, int32_t a, int32_t* v, int32_t cap, int32_t& count,
                   int32_t& st) override {
    HLA_GET_INTEGER_ATTRIBUTE(o, a, v, cap, count, st);
  }
  void get_double(int32_t o, int32_t a, double* v, int32_t cap, int32_t& count,
                  int32_t& st) override {
    HLA_GET_DOUBLE_ATTRIBUTE(o, a, v, cap, count, st);
  }
  void is_updated(int32_t o, int32_t a, int32_t& u, int32_t& st) override {
    HLA_IS_ATTRIBUTE_UPDATED(o, a, u, st);
  }
  void divest(int32_t o, int32_t a, int32_t mode, int32_t& st) override {
    HLA_DIVEST_ATTRIBUTE_OWNERSHIP(o, a, mode, st);
  }
  void acquire(int32_t o, int32_t a, int32_t mode, int32_t& st) override {
    HLA_ACQUIRE_ATTRIBUTE_OWNERSHIP(o, a, mode, st);
  }
  void request_time_advance(double t, int32_t& st) override { HLA_REQUEST_TIME_ADVANCE(t, st); }
  void error_message(FStr text) override { HLA_GET_ERROR_MESSAGE(text); }
  void detailed_error_message(FStr text) override { HLA_GET_DETAILED_ERROR_MESSAGE(text); }
};

// The default of in_use is the address of this object's own bridge member. A copied or moved slot
// would still point into the old one, so the slot has to stay where the run's state created it.
struct FederationSlot {
  BridgeFederation bridge;
  KavFederation* in_use = &bridge;  // the federation a test set, else the bridge
};
FederationSlot& slot() { return rt().state<FederationSlot>(); }

// Adapts the interface to the binding table's signature: the handles are narrowed to the bridge's
// 32 bits, and the status argument becomes the return value.
int32_t force_model_update(HlaHandle object, HlaHandle attribute, const double* v, int32_t n) {
  // Only 0 means an item without an object. A handle of -1, left by a failed look-up, is not
  // caught here and goes on to the federation.
  if (object == 0) return kBridgeOk;
  int32_t st = 0;
  kav_federation().update_double(static_cast<int32_t>(object), static_cast<int32_t>(attribute),
                                 v, n, st);
  // Every nonzero status becomes kBridgeFailed, so a force model cannot tell -3 (no data) from -2.
  return st == 0 ? kBridgeOk : kBridgeFailed;
}
// Sends what earlier force_model_update calls stored for the object, with the same rules for a
// handle of 0 and for the status. This is the send without a time stamp.
int32_t force_model_send(HlaHandle object) {
  if (object == 0) return kBridgeOk;
  int32_t st = 0;
  kav_federation().send(static_cast<int32_t>(object), st);
  return st == 0 ? kBridgeOk : kBridgeFailed;
}

}  // namespace

KavFederation& kav_federation() { return *slot().in_use; }

// The slot stores the bare pointer and never deletes it. The caller keeps ownership and must put
// the bridge back, with nullptr, before its federation is destroyed.
void set_kav_federation(KavFederation* f) {
  FederationSlot& s = slot();
  s.in_use = f ? f : &s.bridge;
}

// Returns the pointer itself by reference, not the federation it points to at this moment. That is
// what lets a kept reference follow later replacements; the const stops its holder from
// redirecting the run.
KavFederation* const& kav_federation_in_use() { return slot().in_use; }

// Replaces just these two entries of the table. Neither function captures a federation, so this
// may be called before or after set_kav_federation.
void route_force_model_sends_to_kav_federation() {
  HlaBindings& b = hla_bindings();
  b.update_double_attribute = force_model_update;
  b.send_object_updates = force_model_send;
}

}  // namespace vork
