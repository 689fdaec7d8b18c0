// A visualisation bridge for tests that records what a logging ambassador would log: handles
// in order, the last values of every updated attribute by "object/attribute", and one log line
// per join, publication, registration, initialisation, send and synchronisation point.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cosim/visualisation_federate.h"

namespace vork::testing {

class Recorder : public VisualisationBridge {
 public:
  std::vector<std::string> log;
  std::map<int32_t, std::string> names;  // object and attribute handles -> names
  std::map<std::string, int32_t> objects;
  std::map<std::string, std::vector<double>> sent;  // "object/attribute" -> last values
  std::map<std::string, std::string> texts;
  int32_t fail_at = -1;  // the call number that fails
  bool started = false;

  bool initialized() override { return started; }
  void init(FCStr path, int32_t& st) override {
    st = next();
    if (st == 0) started = true;
    log.push_back("INIT " + std::string(path.trimmed()));
  }
  void join_logging(FCStr file, FCStr fed, double t, int32_t& st) override {
    st = next();
    std::ostringstream o;
    o << "JOIN " << file.trimmed() << " " << fed.trimmed() << " " << t;
    log.push_back(o.str());
  }
  void class_handle(FCStr name, int32_t& h, int32_t& st) override {
    st = next();
    h = handle_++;
    names[h] = std::string(name.trimmed());
  }
  void attribute_handle(int32_t, FCStr name, int32_t& h, int32_t& st) override {
    st = next();
    h = handle_++;
    names[h] = std::string(name.trimmed());
  }
  void publish(int32_t cls, const int32_t*, const int32_t*, int32_t n, int32_t& st) override {
    st = next();
    log.push_back("PUBLISH " + names[cls] + " " + std::to_string(n));
  }
  void register_object(FCStr name, int32_t cls, int32_t& o, int32_t& st) override {
    st = next();
    o = handle_++;
    names[o] = std::string(name.trimmed());
    objects[names[o]] = o;
    log.push_back("REGISTER " + names[o] + " " + names[cls]);
  }
  void initialize(int32_t o, const int32_t* attrs, const int32_t* sizes, int32_t n,
                  int32_t& st) override {
    st = next();
    std::string line = "INITIALIZE " + names[o];
    for (int32_t k = 0; k < n; ++k) line += " " + names[attrs[k]] + ":" + std::to_string(sizes[k]);
    log.push_back(line);
  }
  template <class T>
  void keep(int32_t o, int32_t a, const T* v, int32_t n, int32_t& st) {
    st = next();
    sent[names[o] + "/" + names[a]] = std::vector<double>(v, v + n);
  }
  void update(int32_t o, int32_t a, const int32_t* v, int32_t n, int32_t& st) override { keep(o, a, v, n, st); }
  void update(int32_t o, int32_t a, const float* v, int32_t n, int32_t& st) override { keep(o, a, v, n, st); }
  void update(int32_t o, int32_t a, const double* v, int32_t n, int32_t& st) override { keep(o, a, v, n, st); }
  void update_text(int32_t o, int32_t a, FCStr t, int32_t& st) override {
    st = next();
    texts[names[o] + "/" + names[a]] = t.str();
  }
  void send(int32_t o, int32_t& st) override {
    st = next();
    log.push_back("SEND " + names[o]);
  }
  void synchronization_point(FCStr label, int32_t& st) override {
    st = next();
    log.push_back("SYNC " + std::string(label.trimmed()));
  }
  void error_text(FStr t) override { t.assign("Bridge refused"); }
  void detailed_error_text(FStr t) override { t.assign("The call failed in the test"); }
  std::vector<double> values(const std::string& object, const std::string& attr) {
    return sent[object + "/" + attr];
  }
  int32_t count(const std::string& prefix) const {
    int32_t n = 0;
    for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  int32_t next() { return calls_++ == fail_at ? -2 : 0; }
  int32_t handle_ = 1, calls_ = 0;
};

}  // namespace vork::testing
