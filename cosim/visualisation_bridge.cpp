// The visualisation federate's calls on the run's bridge bindings.
#include "cosim/bridge_bindings.h"
#include "cosim/visualisation_federate.h"

namespace vork {

namespace {

constexpr int32_t kLoggingMode = -1;  // the logical true of the bindings

class BindingsLink final : public VisualisationBridge {
 public:
  bool initialized() override { return HLA_AMBASSADOR_INITIALIZED(); }
  void init(FCStr path, int32_t& st) override { HLA_INIT_AMBASSADOR(path, kLoggingMode, st); }
  void join_logging(FCStr, FCStr, double, int32_t& st) override { st = -2; }
  void class_handle(FCStr, int32_t& h, int32_t& st) override { h = -1, st = -2; }
  void attribute_handle(int32_t, FCStr, int32_t& h, int32_t& st) override { h = -1, st = -2; }
  void publish(int32_t, const int32_t*, const int32_t*, int32_t, int32_t& st) override { st = -2; }
  void register_object(FCStr, int32_t, int32_t& o, int32_t& st) override { o = -1, st = -2; }
  void initialize(int32_t, const int32_t*, const int32_t*, int32_t, int32_t& st) override { st = -2; }
  void update(int32_t, int32_t, const int32_t*, int32_t, int32_t& st) override { st = -2; }
  void update(int32_t, int32_t, const float*, int32_t, int32_t& st) override { st = -2; }
  void update(int32_t, int32_t, const double*, int32_t, int32_t& st) override { st = -2; }
  void update_text(int32_t, int32_t, FCStr, int32_t& st) override { st = -2; }
  void send(int32_t, int32_t& st) override { st = -2; }
  void synchronization_point(FCStr, int32_t& st) override { st = -2; }
  void error_text(FStr t) override { HLA_GET_ERROR_MESSAGE(t); }
  void detailed_error_text(FStr t) override { HLA_GET_DETAILED_ERROR_MESSAGE(t); }
};

}  // namespace

VisualisationBridge& bridge_visualisation_link() {
  static BindingsLink link;
  return link;
}

}  // namespace vork
