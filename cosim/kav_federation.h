// The federation as the time-domain federate sees it: the bridge operations of a start-up and of
// the per-step exchange, in one interface. The run's federation is the Java bridge; a test puts
// a recording federation of its own in its place (set_kav_federation), so that the federate's
// calls, names, counts and values can be compared with what the object model demands.
//
// Every operation reports a status: 0 success, negative the bridge's failure code (-2 failed,
// -3 no data). Handles are the bridge's 32-bit integers; a failed look-up gives -1.
#pragma once

#include <cstdint>
#include <string>

#include "core/hla_bindings.h"
#include "platform/fio/text.h"

namespace vork {

class KavFederation {
 public:
  virtual ~KavFederation() = default;
  virtual bool initialized() = 0;
  virtual void init(const std::string& class_path, bool logging, int32_t& status) = 0;
  virtual void join(const std::string& host, int32_t port, const std::string& federation,
                    const std::string& federate, double time_step, int32_t& status) = 0;
  virtual void join_logging(const std::string& file, const std::string& federation,
                            double time_step, int32_t& status) = 0;
  virtual void sync_achieved(const std::string& label, int32_t& status) = 0;
  virtual void class_handle(const std::string& name, int32_t& handle, int32_t& status) = 0;
  virtual void attribute_handle(int32_t cls, const std::string& name, int32_t& handle,
                                int32_t& status) = 0;
  virtual void publish(int32_t cls, const int32_t* attrs, const int32_t* types, int32_t n,
                       int32_t& status) = 0;
  virtual void subscribe(int32_t cls, const int32_t* attrs, const int32_t* types, int32_t n,
                         int32_t& status) = 0;
  virtual void register_object(const std::string& name, int32_t cls, int32_t& handle,
                               int32_t& status) = 0;
  virtual void initialize_attributes(int32_t object, const int32_t* attrs, const int32_t* sizes,
                                     int32_t n, int32_t& status) = 0;
  // Updates: n values for the next send of the object.
  virtual void update_integer(int32_t object, int32_t attr, const int32_t* v, int32_t n,
                              int32_t& status) = 0;
  virtual void update_float(int32_t object, int32_t attr, const float* v, int32_t n,
                            int32_t& status) = 0;
  virtual void update_double(int32_t object, int32_t attr, const double* v, int32_t n,
                             int32_t& status) = 0;
  virtual void update_character(int32_t object, int32_t attr, FCStr text, int32_t& status) = 0;
  virtual void send(int32_t object, int32_t& status) = 0;
  virtual void send_at(int32_t object, double time, int32_t& status) = 0;
  virtual void get_object(const std::string& name, int32_t cls, int32_t& handle,
                          int32_t& status) = 0;
  // Reads: at most `capacity` values; `count` is the number the federation holds (it may exceed
  // the capacity: the caller refuses such a value).
  virtual void get_integer(int32_t object, int32_t attr, int32_t* v, int32_t capacity,
                           int32_t& count, int32_t& status) = 0;
  virtual void get_double(int32_t object, int32_t attr, double* v, int32_t capacity,
                          int32_t& count, int32_t& status) = 0;
  virtual void is_updated(int32_t object, int32_t attr, int32_t& updated, int32_t& status) = 0;
  virtual void divest(int32_t object, int32_t attr, int32_t mode, int32_t& status) = 0;
  virtual void acquire(int32_t object, int32_t attr, int32_t mode, int32_t& status) = 0;
  virtual void request_time_advance(double time, int32_t& status) = 0;
  // The bridge's last error text and detailed text, blank padded to the field.
  virtual void error_message(FStr text) = 0;
  virtual void detailed_error_message(FStr text) = 0;
};

// The run's federation: the one a test set, else the Java bridge.
KavFederation& kav_federation();
// Puts `f` in place of the bridge for the current run (nullptr: back to the bridge).
void set_kav_federation(KavFederation* f);
// Where the current run keeps its federation. A module state of the same run lives as long as
// this place and may keep a reference to it, which reaches the federation without the run's
// look-up and sees every later set_kav_federation.
KavFederation* const& kav_federation_in_use();

// The force models' updates and sends (HlaBindings) through the run's federation. An object
// handle of 0 is an item without an object: nothing is sent and the call succeeds, so that the
// force models send exactly the objects whose handles are set. The reads and the object and
// attribute look-ups of the table are the federate's own.
void route_force_model_sends_to_kav_federation();

// out = r v for the two three-vectors of v (r by columns), or r' v with `transpose`; out lies
// apart from v. The per-step exchange turns its vectors with it in place of a copy and a call.
inline void turn6(const double* r, const double* v, double* out, bool transpose) {
  for (int32_t k = 0; k < 6; k += 3) {
    const double x = v[k], y = v[k + 1], z = v[k + 2];
    for (int32_t i = 0; i < 3; ++i)
      out[k + i] = transpose ? r[3 * i] * x + r[3 * i + 1] * y + r[3 * i + 2] * z
                             : r[i] * x + r[i + 3] * y + r[i + 6] * z;
  }
}

// One body's state after a step, sent through its object o stamped with the step's end time t:
// the position as stored (x: six values), the velocity and acceleration turned from body axes
// to global axes by r (body to global, by columns), and the estimates one step dt ahead
// (est_position = position + dt velocity, est_velocity = velocity + dt acceleration).
// `attributes` are the object's five handles in the order position, velocity, acceleration,
// est_position, est_velocity. The bridge's status: 0 sent. Inline: the per-step exchange takes
// it in without a call.
inline int32_t send_body_state(KavFederation& federation, int32_t o, const int32_t* attributes,
                               const double* x, const double* r, const double* local_velocity,
                               const double* local_acceleration, double dt, double t) {
  double vel[6], acc[6], est[6], est_rate[6];
  turn6(r, local_velocity, vel, false);
  turn6(r, local_acceleration, acc, false);
  for (int32_t i = 0; i < 6; ++i) {
    est[i] = x[i] + dt * vel[i];
    est_rate[i] = vel[i] + dt * acc[i];
  }
  int32_t st = 0;
  federation.update_double(o, attributes[0], x, 6, st);
  if (st == 0) federation.update_double(o, attributes[1], vel, 6, st);
  if (st == 0) federation.update_double(o, attributes[2], acc, 6, st);
  if (st == 0) federation.update_double(o, attributes[3], est, 6, st);
  if (st == 0) federation.update_double(o, attributes[4], est_rate, 6, st);
  if (st == 0) federation.send_at(o, t, st);
  return st;
}

}  // namespace vork
