#include "cosim/kav_federation.h"

#include "cosim/bridge_bindings.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The Java bridge through the bindings.
class BridgeFederation final : public KavFederation {
 public:
  bool initialized() override { return HLA_AMBASSADOR_INITIALIZED(); }
  void init(const std::string& class_path, bool logging, int32_t& status) override {
    HLA_INIT_AMBASSADOR(FCStr(class_path), logging ? -1 : 0, status);
  }
  void join(const std::string&, int32_t, const std::string&, const std::string&, double,
            int32_t& status) override { status = kMissing; }
  void join_logging(const std::string&, const std::string&, double, int32_t& status) override {
    status = kMissing;
  }
  void sync_achieved(const std::string&, int32_t& status) override { status = kMissing; }
  void class_handle(const std::string&, int32_t& h, int32_t& status) override { none(h, status); }
  void attribute_handle(int32_t, const std::string&, int32_t& h, int32_t& status) override {
    none(h, status);
  }
  void publish(int32_t, const int32_t*, const int32_t*, int32_t, int32_t& status) override {
    status = kMissing;
  }
  void subscribe(int32_t, const int32_t*, const int32_t*, int32_t, int32_t& status) override {
    status = kMissing;
  }
  void register_object(const std::string&, int32_t, int32_t& h, int32_t& status) override {
    none(h, status);
  }
  void initialize_attributes(int32_t, const int32_t*, const int32_t*, int32_t,
                             int32_t& status) override { status = kMissing; }
  void update_integer(int32_t, int32_t, const int32_t*, int32_t, int32_t& status) override {
    status = kMissing;
  }
  void update_float(int32_t, int32_t, const float*, int32_t, int32_t& status) override {
    status = kMissing;
  }
  void update_double(int32_t, int32_t, const double*, int32_t, int32_t& status) override {
    status = kMissing;
  }
  void update_character(int32_t, int32_t, FCStr, int32_t& status) override { status = kMissing; }
  void send(int32_t, int32_t& status) override { status = kMissing; }
  void send_at(int32_t, double, int32_t& status) override { status = kMissing; }
  void get_object(const std::string&, int32_t, int32_t& h, int32_t& status) override {
    none(h, status);
  }
  void get_integer(int32_t, int32_t, int32_t*, int32_t, int32_t& count, int32_t& status) override {
    count = 0;
    status = kMissing;
  }
  void get_double(int32_t, int32_t, double*, int32_t, int32_t& count, int32_t& status) override {
    count = 0;
    status = kMissing;
  }
  void is_updated(int32_t, int32_t, int32_t& u, int32_t& status) override { none(u, status); }
  void divest(int32_t, int32_t, int32_t, int32_t& status) override { status = kMissing; }
  void acquire(int32_t, int32_t, int32_t, int32_t& status) override { status = kMissing; }
  void request_time_advance(double, int32_t& status) override { status = kMissing; }
  void error_message(FStr text) override { HLA_GET_ERROR_MESSAGE(text); }
  void detailed_error_message(FStr text) override { HLA_GET_DETAILED_ERROR_MESSAGE(text); }

 private:
  static constexpr int32_t kMissing = -2;
  static void none(int32_t& h, int32_t& status) {
    h = -1;
    status = kMissing;
  }
};

struct FederationSlot {
  BridgeFederation bridge;
  KavFederation* chosen = nullptr;
};
FederationSlot& slot() { return rt().state<FederationSlot>(); }

}  // namespace

KavFederation& kav_federation() {
  FederationSlot& s = slot();
  return s.chosen ? *s.chosen : static_cast<KavFederation&>(s.bridge);
}

void set_kav_federation(KavFederation* f) { slot().chosen = f; }

}  // namespace vork
