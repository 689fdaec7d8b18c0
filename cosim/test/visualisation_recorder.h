// A federation for tests that records what a logging ambassador would log: handles in order,
// the last values of every updated attribute by "object/attribute", every send with the values
// it carried and its time, and one log line per join, publication, registration,
// initialisation, send, synchronisation point and time advance. Reads find no data.
#pragma once

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cosim/kav_federation.h"

namespace vork::testing {

// Stands in for a live federation by handing out handles, storing what it is given and returning
// status codes. Each method with a status argument draws its result from one shared call counter,
// so a test can make a chosen call fail. A failing call still leaves its record, so the log shows
// attempts and not only successes. Updates gather per object until a send moves them into its
// record. Handles must be obtained here first, because log lines and keys are built from the names
// stored with them.
class Recorder : public KavFederation {
 public:
  // One send: the object, its time (NaN when the send carried none) and the attributes updated
  // since the object's previous send.
  struct Send {
    std::string object;
    // NaN compares unequal even to itself, so a test has to detect an untimed send with
    // std::isnan.
    double time = NAN;
    std::map<std::string, std::vector<double>> values;
  };

  std::vector<std::string> log;
  std::map<int32_t, std::string> names;  // object and attribute handles -> names
  std::map<std::string, int32_t> objects;
  std::map<std::string, std::vector<double>> sent;  // "object/attribute" -> last values
  // Character updates are kept here only; they appear neither in sent nor in the values of a Send.
  std::map<std::string, std::string> texts;
  std::vector<Send> sends;
  std::vector<double> advances;  // the requested times
  // Counted from 0 over all calls that return a status, and only that one call fails: with 2, the
  // third call gives -2 and the fourth succeeds again. The default -1 matches no call.
  int32_t fail_at = -1;  // the call number that fails
  double fail_from = INFINITY;  // every send stamped with this time or a later one fails
  bool started = false;

  bool initialized() override { return started; }
  void init(const std::string& path, bool logging, int32_t& st) override {
    st = next();
    // A failed start leaves initialized() false, though the INIT line is still logged.
    if (st == 0) started = true;
    log.push_back("INIT " + path + (logging ? "" : " live"));
  }
  void join(const std::string& host, int32_t port, const std::string& fed, const std::string&,
            double, int32_t& st) override {
    st = next();
    // Host and federation go into the log as given, with any trailing blanks, unlike in
    // join_logging.
    log.push_back("JOIN-LIVE " + host + " " + std::to_string(port) + " " + fed);
  }
  void join_logging(const std::string& file, const std::string& fed, double t,
                    int32_t& st) override {
    st = next();
    std::ostringstream o;
    // The time is printed with the stream's default six digits, so 1234567 appears as 1.23457e+06.
    o << "JOIN " << trimmed(file) << " " << trimmed(fed) << " " << t;
    log.push_back(o.str());
  }
  void sync_achieved(const std::string& label, int32_t& st) override {
    st = next();
    log.push_back("SYNC " + trimmed(label));
  }
  void class_handle(const std::string& name, int32_t& h, int32_t& st) override {
    st = next();
    h = handle_++;
    names[h] = trimmed(name);
  }
  void attribute_handle(int32_t, const std::string& name, int32_t& h, int32_t& st) override {
    st = next();
    // The class is ignored and a repeated name gets a new handle. Values are keyed by name, so
    // both handles lead to the same entry for an object.
    h = handle_++;
    names[h] = trimmed(name);
  }
  void publish(int32_t cls, const int32_t*, const int32_t*, int32_t n, int32_t& st) override {
    st = next();
    log.push_back("PUBLISH " + names[cls] + " " + std::to_string(n));
  }
  void subscribe(int32_t cls, const int32_t*, const int32_t*, int32_t n, int32_t& st) override {
    st = next();
    log.push_back("SUBSCRIBE " + names[cls] + " " + std::to_string(n));
  }
  void register_object(const std::string& name, int32_t cls, int32_t& o, int32_t& st) override {
    st = next();
    o = handle_++;
    names[o] = trimmed(name);
    // Registering a name again replaces the handle found here, while the earlier handle keeps its
    // name.
    objects[names[o]] = o;
    log.push_back("REGISTER " + names[o] + " " + names[cls]);
  }
  void initialize_attributes(int32_t o, const int32_t* attrs, const int32_t* sizes, int32_t n,
                             int32_t& st) override {
    st = next();
    std::string line = "INITIALIZE " + names[o];
    for (int32_t k = 0; k < n; ++k) line += " " + names[attrs[k]] + ":" + std::to_string(sizes[k]);
    log.push_back(line);
  }
  void update_integer(int32_t o, int32_t a, const int32_t* v, int32_t n, int32_t& st) override {
    keep(o, a, v, n, st);
  }
  void update_float(int32_t o, int32_t a, const float* v, int32_t n, int32_t& st) override {
    keep(o, a, v, n, st);
  }
  void update_double(int32_t o, int32_t a, const double* v, int32_t n, int32_t& st) override {
    keep(o, a, v, n, st);
  }
  void update_character(int32_t o, int32_t a, FCStr t, int32_t& st) override {
    st = next();
    texts[names[o] + "/" + names[a]] = t.str();
  }
  void send(int32_t o, int32_t& st) override { sent_now(o, NAN, st); }
  void send_at(int32_t o, double t, int32_t& st) override { sent_now(o, t, st); }
  void get_object(const std::string&, int32_t, int32_t& h, int32_t& st) override {
    next();
    // The call is counted but its own result is dropped, so the lookup fails whatever fail_at
    // says.
    st = -2;  // no other federate's objects
    h = -1;
  }
  void get_integer(int32_t, int32_t, int32_t*, int32_t, int32_t& count, int32_t& st) override {
    count = 0;
    // -3 is the normal answer of a read without data, and -2 marks the call chosen by fail_at. The
    // caller's array stays untouched in both cases.
    st = next() == 0 ? -3 : -2;
  }
  void get_double(int32_t, int32_t, double*, int32_t, int32_t& count, int32_t& st) override {
    count = 0;
    st = next() == 0 ? -3 : -2;
  }
  void is_updated(int32_t, int32_t, int32_t& updated, int32_t& st) override {
    updated = 0;
    st = next();
  }
  void divest(int32_t o, int32_t a, int32_t, int32_t& st) override {
    st = next();
    log.push_back("DIVEST " + names[o] + " " + names[a]);
  }
  void acquire(int32_t o, int32_t a, int32_t, int32_t& st) override {
    st = next();
    log.push_back("ACQUIRE " + names[o] + " " + names[a]);
  }
  void request_time_advance(double t, int32_t& st) override {
    st = next();
    advances.push_back(t);
    std::ostringstream o;
    // Seventeen digits tell any two doubles apart, at the price of lines such as "TIME
    // 0.10000000000000001" for 0.1.
    o.precision(17);
    o << "TIME " << t;
    log.push_back(o.str());
  }
  void error_message(FStr t) override { t.assign("Bridge refused"); }
  void detailed_error_message(FStr t) override { t.assign("The call failed in the test"); }

  std::vector<double> values(const std::string& object, const std::string& attr) {
    // The lookup inserts an empty entry for an unknown key, which is why this method is not const;
    // such a key yields an empty vector.
    return sent[object + "/" + attr];
  }
  int32_t count(const std::string& prefix) const {
    int32_t n = 0;
    // Matches at the start of a line only, and by characters, not words: "JOIN" also counts the
    // JOIN-LIVE lines.
    for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  // The sends of one object, in order.
  std::vector<Send> sends_of(const std::string& object) const {
    std::vector<Send> out;
    for (const Send& s : sends)
      if (s.object == object) out.push_back(s);
    return out;
  }

 private:
  static std::string trimmed(const std::string& s) {
    const size_t e = s.find_last_not_of(' ');
    // Only trailing blanks go: "ab  " gives e = 1 and so "ab", and a text of blanks alone becomes
    // empty.
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
  }
  template <class T>
  void keep(int32_t o, int32_t a, const T* v, int32_t n, int32_t& st) {
    st = next();
    std::vector<double> d(v, v + n);
    // A second update of the same attribute before the send replaces the first, so the send
    // carries the latest values only. Floats are widened, so 0.1f must be compared as a float's
    // value, not as 0.1.
    pending_[o][names[a]] = d;
    sent[names[o] + "/" + names[a]] = std::move(d);
  }
  void sent_now(int32_t o, double t, int32_t& st) {
    st = next();
    // A comparison with NaN is false, so a send without a time never fails through fail_from.
    if (t >= fail_from) st = -2;
    std::string line = "SEND " + names[o];
    if (!std::isnan(t)) {
      std::ostringstream s;
      s.precision(17);
      s << " " << t;
      line += s.str();
    }
    log.push_back(line);
    sends.push_back({names[o], t, std::move(pending_[o])});
    // Emptying the entry makes the next send start afresh; without updates in between, its values
    // are empty.
    pending_.erase(o);
  }
  int32_t next() { return calls_++ == fail_at ? -2 : 0; }
  // Classes, attributes and objects share one handle counter, so a single names map serves them
  // all without clashes.
  int32_t handle_ = 1, calls_ = 0;
  std::map<int32_t, std::map<std::string, std::vector<double>>> pending_;
};

}  // namespace vork::testing
