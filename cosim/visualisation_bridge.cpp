// The visualisation federate's calls on the run's bridge bindings.
#include "cosim/bridge_bindings.h"
#include "cosim/visualisation_federate.h"

namespace vork {

namespace {

constexpr int32_t kLoggingMode = -1;  // the logical true of the bindings

// Calls that take st hand it straight to the binding. The class neither tests it nor throws, so
// the caller has to look at st after a call before relying on its other results.
class BindingsLink final : public VisualisationBridge {
 public:
  bool initialized() override { return HLA_AMBASSADOR_INITIALIZED(); }
  void init(FCStr path, int32_t& st) override { HLA_INIT_AMBASSADOR(path, kLoggingMode, st); }
  void join_logging(FCStr file, FCStr federation, double t, int32_t& st) override {
    // The binding wants the logging mode ahead of the time, so the arguments are not in this
    // method's order.
    HLA_JOIN_FEDERATION_DUMMY(file, federation, kLoggingMode, t, st);
  }
  void class_handle(FCStr name, int32_t& h, int32_t& st) override {
    HLA_GET_CLASS_HANDLE(name, h, st);
  }
  void attribute_handle(int32_t cls, FCStr name, int32_t& h, int32_t& st) override {
    HLA_GET_CLASS_ATTRIBUTE_HANDLE(cls, name, h, st);
  }
  void publish(int32_t cls, const int32_t* a, const int32_t* types, int32_t n,
               int32_t& st) override {
    HLA_PUBLISH_CLASS_ATTRIBUTES(cls, a, types, n, st);
  }
  void register_object(FCStr name, int32_t cls, int32_t& o, int32_t& st) override {
    HLA_REGISTER_OBJECT(name, cls, o, st);
  }
  void initialize(int32_t o, const int32_t* a, const int32_t* sizes, int32_t n,
                  int32_t& st) override {
    HLA_INITIALIZE_OBJECT_ATTRIBUTES(o, a, sizes, n, st);
  }
  // The object's attribute was initialised with the size sent, so every value is taken.
  void update(int32_t o, int32_t a, const int32_t* v, int32_t n, int32_t& st) override {
    // The binding needs a variable for its count. The value is dropped here, so a caller learns of
    // trouble through st alone.
    int32_t count = 0;
    HLA_UPDATE_INTEGER_ATTRIBUTE(o, a, v, n, count, st);
  }
  void update(int32_t o, int32_t a, const float* v, int32_t n, int32_t& st) override {
    int32_t count = 0;
    HLA_UPDATE_FLOAT_ATTRIBUTE(o, a, v, n, count, st);
  }
  void update(int32_t o, int32_t a, const double* v, int32_t n, int32_t& st) override {
    int32_t count = 0;
    HLA_UPDATE_DOUBLE_ATTRIBUTE(o, a, v, n, count, st);
  }
  void update_text(int32_t o, int32_t a, FCStr text, int32_t& st) override {
    int32_t count = 0;
    // No element count goes along, unlike in the numeric updates: the extent of the text is
    // whatever the FCStr carries.
    HLA_UPDATE_CHARACTER_ATTRIBUTE(o, a, text, count, st);
  }
  void send(int32_t o, int32_t& st) override { HLA_SEND_OBJECT_UPDATES(o, st); }
  void synchronization_point(FCStr label, int32_t& st) override {
    HLA_SYNCHRONIZATION_POINT_ACHIEVED(label, st);
  }
  void error_text(FStr t) override { HLA_GET_ERROR_MESSAGE(t); }
  void detailed_error_text(FStr t) override { HLA_GET_DETAILED_ERROR_MESSAGE(t); }
};

}  // namespace

VisualisationBridge& bridge_visualisation_link() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and callers share one link. Sharing is harmless to the link itself, as it has no members to
  // change.
  static BindingsLink link;
  return link;
}

}  // namespace vork
