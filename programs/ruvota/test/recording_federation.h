// A federation of the test's own in place of the bridge: it hands out handles, keeps the values
// of every object, records every call of the federate as one line, and plays a small scenario
// of the other federates (the simulation manager's stop request after a number of time
// advances, a body moved by another federate, a failure of a chosen call).
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cosim/kav_federation.h"

namespace vork::testing {

// Answers federate calls from in-memory maps, so a test can check what was sent and script what
// comes back. Handles are allotted on first request, and the value maps are keyed by object and
// attribute handle together. An update writes the map that the matching get reads, while the
// scenario writes the same maps for foreign objects. The scenario looks its attributes up by name,
// so the federate has to ask for the attribute handles before it fetches an object or advances
// time. Every status passes through one check against the chosen failing call.
class RecordingFederation final : public KavFederation {
 public:
  struct Object {
    std::string name;
    int32_t cls = -1;
    // Set when an object is registered here and cleared for a foreign one; divest and acquire only
    // log, so they leave it as it was.
    bool own = true;
  };

  // Time advances, value reads and update queries leave no line here; successful advances are kept
  // in their own list instead.
  std::vector<std::string> log;                  // one line per call
  std::map<int32_t, Object> objects;             // by handle
  std::map<std::pair<int32_t, int32_t>, std::vector<double>> doubles;  // (object, attribute)
  std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> ints;
  std::vector<double> advances;                  // the requested times
  // Matched against the first word alone and for as long as it is set: "update" refuses integer,
  // float, double and character updates alike, "get" refuses both value reads, and "get-object" is
  // a separate word. Empty refuses nothing.
  std::string fail_on;                           // the call that fails (its log word)
  // With 3, the third successful advance sets the flag, and later advances keep it set. A negative
  // value never asks.
  int32_t stop_after = -1;                       // time advances before the stop request
  bool stop_at_start = false;                    // the manager asks to stop before the run
  // The foreign body's motion: position (6) at the advance time T; empty: no foreign body.
  std::string foreign_body;
  // Needed together with the name above: with a name alone the object can be found, but it has no
  // position or velocity to read.
  std::function<std::vector<double>(double)> foreign_position;
  // Attributes another federate updated since the federate last asked (asking clears them).
  std::set<std::pair<int32_t, int32_t>> fresh;

  // An object of another federate, known to the federation from now on; its handle.
  int32_t add_foreign_object(const std::string& name) {
    // A name already known keeps its first handle, so adding an object before the join does not
    // duplicate it.
    add_foreign(name);
    return object_of(name);
  }

  // The handle of a class or attribute by name (-1 when never asked for).
  int32_t class_of(const std::string& name) const { return find(classes_, name); }
  int32_t attribute_of(const std::string& cls, const std::string& name) const {
    return find(attributes_, cls + "." + name);
  }
  int32_t object_of(const std::string& name) const {
    for (const auto& [h, o] : objects)
      if (o.name == name) return h;
    return -1;
  }

  bool initialized() override { return initialized_; }
  void init(const std::string& path, bool logging, int32_t& st) override {
    st = call("init " + path + (logging ? " logging" : " live"));
    // A refused init also clears an earlier success.
    initialized_ = st == 0;
  }
  void join(const std::string& host, int32_t port, const std::string& federation,
            const std::string& federate, double dt, int32_t& st) override {
    std::ostringstream s;
    s << "join " << host << " " << port << " " << federation << " " << federate << " " << dt;
    st = call(s.str());
    // A refused join adds no foreign objects, so a later get-object finds only what was there
    // before.
    if (st != 0) return;
    add_foreign("simManager");
    if (!foreign_body.empty()) add_foreign(foreign_body);
  }
  void join_logging(const std::string& file, const std::string& federation, double dt,
                    int32_t& st) override {
    std::ostringstream s;
    s << "join-log " << file << " " << federation << " " << dt;
    st = call(s.str());
    if (st == 0) add_foreign("simManager");
  }
  void sync_achieved(const std::string& label, int32_t& st) override {
    st = call("sync [" + label + "]");
  }
  void class_handle(const std::string& name, int32_t& h, int32_t& st) override {
    st = call("class " + name);
    h = st == 0 ? handle(classes_, name, 100) : -1;
  }
  void attribute_handle(int32_t cls, const std::string& name, int32_t& h, int32_t& st) override {
    st = call("attribute " + class_name(cls) + "." + name);
    h = st == 0 ? handle(attributes_, class_name(cls) + "." + name, 1000) : -1;
  }
  void publish(int32_t cls, const int32_t* a, const int32_t* t, int32_t n, int32_t& st) override {
    st = call("publish " + class_name(cls) + attr_list(a, t, n));
  }
  void subscribe(int32_t cls, const int32_t* a, const int32_t* t, int32_t n, int32_t& st) override {
    st = call("subscribe " + class_name(cls) + attr_list(a, t, n));
  }
  void register_object(const std::string& name, int32_t cls, int32_t& h, int32_t& st) override {
    st = call("register " + class_name(cls) + " [" + name + "]");
    h = -1;
    if (st != 0) return;
    // Registered and foreign objects share one counter. On a fresh federation joined with a
    // foreign body, the manager gets 1, the body 2 and the first registered object 3.
    h = next_object_++;
    objects[h] = {name, cls, true};
  }
  void initialize_attributes(int32_t o, const int32_t* a, const int32_t* sizes, int32_t n,
                             int32_t& st) override {
    std::string s = "initialize [" + objects[o].name + "]";
    for (int32_t i = 0; i < n; ++i) s += " " + attr_name(a[i]) + ":" + std::to_string(sizes[i]);
    st = call(s);
  }
  void update_integer(int32_t o, int32_t a, const int32_t* v, int32_t n, int32_t& st) override {
    std::string s = "update [" + objects[o].name + "] " + attr_name(a);
    for (int32_t i = 0; i < n; ++i) s += " " + std::to_string(v[i]);
    st = call(s);
    ints[{o, a}].assign(v, v + n);
  }
  void update_float(int32_t o, int32_t a, const float* v, int32_t n, int32_t& st) override {
    // Floats are widened and kept with the doubles, so they are read back through get_double, and
    // the log line is the same as for a double update.
    std::vector<double> d(v, v + n);
    update_double(o, a, d.data(), n, st);
  }
  void update_double(int32_t o, int32_t a, const double* v, int32_t n, int32_t& st) override {
    std::ostringstream s;
    s << "update [" << objects[o].name << "] " << attr_name(a);
    for (int32_t i = 0; i < n; ++i) s << " " << v[i];
    st = call(s.str());
    doubles[{o, a}].assign(v, v + n);
  }
  void update_character(int32_t o, int32_t a, FCStr text, int32_t& st) override {
    std::string t(text.data(), text.size());
    // The log shows the text up to its first NUL but the full length passed: "abc" in a field of 8
    // padded with NULs gives [abc] 8. The text itself is not kept for reading.
    st = call("update [" + objects[o].name + "] " + attr_name(a) + " [" +
              t.substr(0, t.find('\0')) + "] " + std::to_string(t.size()));
  }
  void send(int32_t o, int32_t& st) override { st = call("send [" + objects[o].name + "]"); }
  void send_at(int32_t o, double t, int32_t& st) override {
    std::ostringstream s;
    // Seventeen digits identify a double exactly; the default six would log 1234.5678 as 1234.57
    // and hide small timing differences.
    s.precision(17);
    s << "send [" << objects[o].name << "] at " << t;
    st = call(s.str());
  }
  void get_object(const std::string& name, int32_t cls, int32_t& h, int32_t& st) override {
    st = call("get-object " + class_name(cls) + " [" + name + "]");
    h = st == 0 ? object_of(name) : -1;
    // An unknown name gives the same status as a refused call, but leaves the error texts
    // untouched.
    if (st == 0 && h < 0) st = -2;
    if (st != 0) return;
    // What the other federates published before this one looked.
    objects[h].cls = cls;
    if (name == "simManager")
      ints[{h, attribute_of("KAV.SimManager", "stopRequested")}] = {stop_at_start ? 1 : 0};
    if (name == foreign_body && foreign_position) {
      doubles[{h, attribute_of("KAV.Body", "position")}] = foreign_position(0.0);
      doubles[{h, attribute_of("KAV.Body", "velocity")}] = std::vector<double>(6, 0.0);
    }
  }
  void get_integer(int32_t o, int32_t a, int32_t* v, int32_t cap, int32_t& count,
                   int32_t& st) override {
    get_kept(ints, o, a, v, cap, count, st);
  }
  void get_double(int32_t o, int32_t a, double* v, int32_t cap, int32_t& count,
                  int32_t& st) override {
    get_kept(doubles, o, a, v, cap, count, st);
  }
  void is_updated(int32_t o, int32_t a, int32_t& u, int32_t& st) override {
    // Nothing in this class fills the set, not even the foreign body's motion, so a test inserts
    // the pairs it wants reported.
    u = fresh.erase({o, a}) > 0 ? 1 : 0;
    st = quiet_call("is-updated");
  }
  void divest(int32_t o, int32_t a, int32_t mode, int32_t& st) override {
    st = call("divest [" + objects[o].name + "] " + attr_name(a) + " " + std::to_string(mode));
  }
  void acquire(int32_t o, int32_t a, int32_t mode, int32_t& st) override {
    st = call("acquire [" + objects[o].name + "] " + attr_name(a) + " " + std::to_string(mode));
  }
  void request_time_advance(double t, int32_t& st) override {
    st = quiet_call("advance");
    if (st != 0) return;
    // Recorded before the stop test below, so the count includes the advance being made.
    advances.push_back(t);
    if (stop_after >= 0 && static_cast<int32_t>(advances.size()) >= stop_after)
      ints[{object_of("simManager"), attribute_of("KAV.SimManager", "stopRequested")}] = {1};
    if (!foreign_body.empty() && foreign_position) {
      const int32_t o = object_of(foreign_body);
      doubles[{o, attribute_of("KAV.Body", "position")}] = foreign_position(t);
      doubles[{o, attribute_of("KAV.Body", "velocity")}] = std::vector<double>(6, 0.0);
    }
  }
  void error_message(FStr text) override { text.assign(FCStr(error_)); }
  void detailed_error_message(FStr text) override { text.assign(FCStr(detail_)); }

  // The lines of the log that begin with `word`.
  std::vector<std::string> lines(const std::string& word) const {
    // The space after the word is part of the match, so "join" does not pick up "join-log" lines.
    std::vector<std::string> out;
    for (const std::string& l : log)
      if (l.compare(0, word.size() + 1, word + " ") == 0) out.push_back(l);
    return out;
  }

 private:
  int32_t call(const std::string& line) {
    // Logged before the failure check, so a refused call still shows in the log.
    log.push_back(line);
    return quiet_call(line.substr(0, line.find(' ')));
  }
  int32_t quiet_call(const std::string& word) {
    if (word != fail_on) return 0;
    // These texts stay until the next refusal; a later successful call does not clear them.
    error_ = "Call " + word + " refused";
    detail_ = "the test federation refuses every " + word;
    return -2;
  }
  // The values kept for (o, a), up to cap of them, and their number; -3 when none were kept.
  template <class T>
  void get_kept(const std::map<std::pair<int32_t, int32_t>, std::vector<T>>& kept, int32_t o,
                int32_t a, T* v, int32_t cap, int32_t& count, int32_t& st) {
    count = 0;
    st = quiet_call("get");
    if (st != 0) return;
    const auto it = kept.find({o, a});
    if (it == kept.end()) {
      st = -3;
      return;
    }
    // The count is the full number kept even when fewer fit: 6 values with a cap of 3 copy 3 and
    // report 6.
    count = static_cast<int32_t>(it->second.size());
    for (int32_t i = 0; i < std::min(count, cap); ++i) v[i] = it->second[i];
  }
  void add_foreign(const std::string& name) {
    if (object_of(name) < 0) objects[next_object_++] = {name, -1, false};
  }
  static int32_t find(const std::map<std::string, int32_t>& m, const std::string& k) {
    const auto it = m.find(k);
    return it == m.end() ? -1 : it->second;
  }
  static int32_t handle(std::map<std::string, int32_t>& m, const std::string& k, int32_t base) {
    const auto it = m.find(k);
    if (it != m.end()) return it->second;
    // The map only grows, so its size gives the next free number: classes run 100, 101 and
    // attributes 1000, 1001, in the order first asked for.
    const int32_t h = base + static_cast<int32_t>(m.size());
    m[k] = h;
    return h;
  }
  std::string class_name(int32_t h) const {
    for (const auto& [n, c] : classes_)
      if (c == h) return n;
    return "?" + std::to_string(h);
  }
  std::string attr_name(int32_t h) const {
    // The search starts at index 4 to pass the dot after "KAV", so "KAV.Body.position" is cut
    // after its second dot and gives "position".
    for (const auto& [n, a] : attributes_)
      if (a == h) return n.substr(n.find('.', 4) + 1);
    return "?" + std::to_string(h);
  }
  std::string attr_list(const int32_t* a, const int32_t* t, int32_t n) const {
    std::string s;
    // The number after the colon is whatever array the caller hands over, the second one of
    // publish or subscribe.
    for (int32_t i = 0; i < n; ++i) s += " " + attr_name(a[i]) + ":" + std::to_string(t[i]);
    return s;
  }

  bool initialized_ = false;
  int32_t next_object_ = 1;
  std::map<std::string, int32_t> classes_, attributes_;
  std::string error_, detail_;
};

}  // namespace vork::testing
