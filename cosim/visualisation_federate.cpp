/*
 * Registers the objects of a visualisation log with a KavFederation and sends their values.
 * VISUALIZATION_FEDERATE drives a Federate by stage: 1 joins, registers and sends the first
 * values, 2 registers without the bodies, 3 sends values without the bodies. Registration stores
 * object handles in the shared VisualizationHandles, and later stages find them there by body and
 * number, so it has to come first. A failing step prints its message and throws Failed, which the
 * entry turns into ierr -1. After a successful stage 1 with module 3 the tables stay open for the
 * force models' lookups and the body states of the time steps.
 */
#include "cosim/visualisation_federate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "cosim/java_bridge.h"
#include "cosim/kav_object_model.h"
#include "forces/external_forces.h"
#include "forces/module/force_module.h"
#include "core/dates.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "platform/process/runtime.h"
#include "core/wave_number.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// The external forces the federate shows: those of a user library and those of a force series.
bool shown_external(int32_t kind) { return kind == kUserLibraryForce || kind == kForceSeries; }

// The published classes and their attributes in publication order: name, type code (1 integer,
// 2 single, 3 double, 4 characters) and the fixed size (0: set per object).
struct AttributeRow {
  const char* name;
  int32_t type;
  int32_t size;
};
struct ClassRow {
  const char* name;
  int32_t first;  // its first attribute in kAttributes
  int32_t count;
};
// A row's position is its identity: kClasses, VisAttributeIndex, h_.attributes and the literal
// numbers in the update calls all count in these rows. A row inserted in the middle shifts
// everything after it, so those places must change together.
constexpr AttributeRow kAttributes[29] = {
    {"position", 3, 6},       {"velocity", 3, 6},         {"acceleration", 3, 6},
    {"est_position", 3, 6},   {"est_velocity", 3, 6},     // KAV.Body 0..4
    {"attackPoint", 3, 3},    {"force", 3, 6},            {"iInfo", 1, 1},
    {"dInfo", 3, 2},          {"cInfo", 4, 120},          // KAV.ExternalForce 5..9
    {"systemInfo", 1, 5},     {"nodeCoordinates", 3, 0},  {"elementResults", 3, 0},
    {"segmentDiameter", 3, 0}, {"segmentCapacity", 3, 0}, {"nodeElementMap", 1, 0},
    {"elementSegmentMap", 1, 0}, {"elementLineMap", 1, 0},  // KAV.SlenderSystem 10..17
    {"iInfo", 1, 2},          {"rInfo", 3, 6},            {"fourComp", 2, 0},  // 18..20
    {"iInfo", 1, 3},          {"rInfo", 3, 2},            {"position", 3, 3},
    {"z1", 2, 0},                                         // KAV.DiffractedWave 21..24
    {"iInfo", 1, 1},          {"rInfo", 3, 3},            {"fourInfo", 2, 0},
    {"fourComp", 2, 0},                                   // KAV.LongCrestedWave 25..28
};
// The ranges join without gaps: 10 + 8 = 18 is where KAV.IncidentWave begins, and 25 + 4 = 29 ends
// the attribute table. register_object indexes these rows with the kVis class constants, so the
// order here and those constants must agree.
constexpr ClassRow kClasses[6] = {
    {"KAV.Body", 0, 5},         {"KAV.ExternalForce", 5, 5}, {"KAV.SlenderSystem", 10, 8},
    {"KAV.IncidentWave", 18, 3}, {"KAV.DiffractedWave", 21, 4}, {"KAV.LongCrestedWave", 25, 4},
};

// Attributes of the force models' sends and of the step's body states in kAttributes.
enum VisAttributeIndex : int32_t {
  // send_body_state receives the address of this entry in the handle array, so the five body
  // attributes have to stay adjacent and in this order.
  kBodyPosition = 0,  // then velocity, acceleration, est_position, est_velocity
  kForcePoint = 5,
  kForceForce = 6,
  kSlenderNodes = 11,
  kSlenderResults = 12,
};

// The bridge's two texts on the print unit.
void put_bridge_texts(KavFederation& federation, int32_t lpu) {
  FText<100> e;
  FText<1000> d;
  federation.error_message(e.s());
  federation.detailed_error_message(d.s());
  fio::put(lpu, e.trimmed());
  fio::put(lpu, d.trimmed());
  put_bridge_cause(lpu);
}

// The handle of item j of body b (both from 1) in a table of `width` entries per body, -1 when
// the table does not hold it (a call at stage 3 without the registration of this run, or a
// number out of range).
int32_t handle(const std::vector<int32_t>& t, int32_t width, int32_t b, int32_t j) {
  // With width 3, item 2 of body 2 lies at 1 * 3 + 1 = 4. For b or j below 1 the index may wrap
  // around, which does no harm because the tests on the next line come before the table is read.
  // The test of j against the width keeps item 4 of body 1 from reading the first entry of body 2.
  const size_t k = static_cast<size_t>(b - 1) * std::max(width, 1) + (j - 1);
  return b >= 1 && j >= 1 && j <= std::max(width, 1) && k < t.size() ? t[k] : -1;
}

// A failure of a stage: the routine's message is written, IERR -1.
struct Failed {};

// Lives for one stage call and keeps references to the caller's model, federation and handles.
// Whatever a later stage needs must therefore go into h_, not into a member of this class.
class Federate {
 public:
  Federate(VisualisationModel& m, KavFederation& b, VisualizationHandles& h, int32_t lpu,
           int32_t lut)
      : m_(m), b_(b), h_(h), lpu_(lpu), lut_(lut) {}

  // The bridge-error path: the bridge's two texts on the print unit.
  [[noreturn]] void bridge_failed() {
    // The texts are written before the throw because the catch in VISUALIZATION_FEDERATE sets ierr
    // and prints nothing.
    put_bridge_texts(b_, lpu_);
    throw Failed{};
  }
  [[noreturn]] void failed(std::string_view message) {
    fio::put(lpu_, message);
    throw Failed{};
  }
  void check(int32_t status) {
    // A positive status counts as a failure too, and in that case check does not return.
    if (status != 0) bridge_failed();
  }
  // k is a row of kAttributes, not a bridge handle. The array is filled by
  // handles_and_registration, so a stage 3 call relies on an earlier stage 1 or 2.
  int32_t attr(int32_t k) const { return h_.attributes[k]; }

  // ---- Stage 1 ------------------------------------------------------------------------------
  void start_and_join() {
    std::string how;
    const std::string path = bridge_class_path(how);
    if (path.empty()) {
      // The cause on the terminal too: without it the run only says that it failed.
      if (lut_ >= 0 && lut_ != lpu_) fio::put(lut_, kNoBridgeLibrary);
      failed(kNoBridgeLibrary);
    }
    const std::string shown = "     " + how + " = " + path;
    // In a batch run -1 takes the place of the terminal unit and the loop skips it.
    for (const int32_t u : {lpu_, m_.batch ? -1 : lut_}) {
      if (u < 0) continue;
      fio::blank(u);
      fio::put(u, shown);
      fio::blank(u);
    }
    h_.log_file = visualisation_log_name(m_.name_a, m_.name_b);
    // A later log of the run starts anew: the bridge rewrites the file it names.
    const std::string part = m_.module == kKeplan ? h_.log_file + kPartSuffix : "";
    // A temporary log under another name is removed now, because log_part is about to be
    // overwritten and its name would be lost. If log_part is empty, the call returns at once.
    if (part != h_.log_part) publish_visualisation_log(false);
    h_.log_part = part;
    // Stays false until stage 1 has ended without error, so closing the log in between removes the
    // partial file instead of giving it the final name.
    h_.log_whole = false;
    // The flag is not reset by release(), so a further log with the same handles joins again
    // without a second init. The inner test covers an ambassador that was already running before
    // the first log.
    if (!h_.ambassador_started) {
      h_.ambassador_started = true;
      if (!b_.initialized()) {
        int32_t st = 0;
        b_.init(path, true, st);
        check(st);
      }
    }
    int32_t st = 0;
    // A temporary name, if there is one, is the file joined. The final name is given later by
    // publish_visualisation_log.
    b_.join_logging(h_.log_part.empty() ? h_.log_file : h_.log_part, "vis-vork", h_.join_time,
                    st);
    check(st);
  }

  // ---- Stage 2 ------------------------------------------------------------------------------
  void handles_and_registration(bool full) {
    int32_t st = 0;
    for (int32_t c = 0; c < 6; ++c) {
      b_.class_handle(kClasses[c].name, h_.classes[c], st);
      check(st);
    }
    // Handles are stored under the row numbers of kAttributes. The class handle has to go with the
    // name, since iInfo, for example, occurs in four classes.
    for (int32_t c = 0; c < 6; ++c)
      for (int32_t a = kClasses[c].first; a < kClasses[c].first + kClasses[c].count; ++a) {
        b_.attribute_handle(h_.classes[c], kAttributes[a].name, h_.attributes[a], st);
        check(st);
      }
    // Without full the loop starts at class 1, so KAV.Body is not published, in step with the
    // bodies being left out of registration below. The array of 8 types fits the largest class,
    // KAV.SlenderSystem; a class with more attributes needs a larger one.
    for (int32_t c = full ? 0 : 1; c < 6; ++c) {
      int32_t types[8];
      for (int32_t k = 0; k < kClasses[c].count; ++k)
        types[k] = kAttributes[kClasses[c].first + k].type;
      b_.publish(h_.classes[c], h_.attributes + kClasses[c].first, types, kClasses[c].count, st);
      check(st);
    }
    // Must precede the first registration: it sets the widths that entry() computes with and gives
    // the tables their size, and entry() itself checks no bounds.
    allocate_tables();
    const int32_t nb = static_cast<int32_t>(m_.bodies.size());
    if (full)
      for (int32_t b = 0; b < nb; ++b) {
        const int32_t sizes[5] = {6, 6, 6, 6, 6};
        h_.bodies[b] = register_object(m_.bodies[b].id, kVisBody, sizes);
      }
    // These follow attribute rows 5 to 9. The last one must equal the length to which force_object
    // pads the body name.
    const int32_t force_sizes[5] = {3, 6, 1, 2, 120};
    for (const auto& f : m_.specified)
      entry(h_.specified, h_.width_specified, f.body, f.j) = register_object(
          "SpecifiedForce_" + std::to_string(f.j) + "_" + body_id(f.body), kVisForce,
          force_sizes);
    for (const auto& f : m_.thrusters)
      entry(h_.thrusters, h_.width_thrusters, f.body, f.j) = register_object(
          "Thruster_" + std::to_string(f.j) + "_" + body_id(f.body), kVisForce, force_sizes);
    for (const auto& f : m_.external) {
      // The same test stands in external_values. A force skipped here keeps -1 in its table.
      if (!shown_external(f.kind)) continue;
      entry(h_.external, h_.width_external, f.body, f.j) = register_object(
          "ExtFor_" + std::to_string(f.j) + "_" + body_id(f.body), kVisForce, force_sizes);
    }
    user_stage(1);
    // This list runs parallel to m_.slender and serves slender_values. The same handle also goes
    // into a table by kind and number, where the force models look it up.
    h_.slender_objects.assign(m_.slender.size(), -1);
    for (size_t k = 0; k < m_.slender.size(); ++k) {
      const VisSlender& s = m_.slender[k];
      // Sizes count single numbers, not items: 3 per node and 2 per pair in the three maps. A
      // system of 10 nodes, 9 elements, 1 segment and 1 line gives 5, 30, 9, 1, 1, 18, 2, 2.
      // slender_values must send the same counts.
      const int32_t sizes[8] = {5,
                                3 * s.nodes_n,
                                s.elements_n,
                                s.segments_n,
                                s.segments_n,
                                2 * s.elements_n,
                                2 * s.segments_n,
                                2 * s.lines_n};
      const int32_t handle = register_object(s.name, kVisSlenderClass, sizes);
      h_.slender_objects[k] = handle;
      slender_entry(s) = handle;
      h_.max_lines = std::max(h_.max_lines, s.lines_n);
      h_.max_segments = std::max(h_.max_segments, s.segments_n);
      h_.max_elements = std::max(h_.max_elements, s.elements_n);
      h_.max_nodes = std::max(h_.max_nodes, s.nodes_n);
    }
    register_waves();
    // The point is reported after the last object is registered, and at stage 1 alone; stage 2
    // reports none.
    if (full) {
      b_.sync_achieved(kav_sync_label(KavSyncPoint::kRegistration), st);
      check(st);
    }
  }

  // ---- Stage 3 ------------------------------------------------------------------------------
  void values(bool full) {
    if (full) body_values();
    specified_values();
    thruster_values();
    external_values();
    user_stage(2);
    slender_values();
    wave_values();
    int32_t st = 0;
    if (full) {
      b_.sync_achieved(kav_sync_label(KavSyncPoint::kInitialization), st);
      check(st);
    }
    // user_stage may have left the mode at 1 or 2, so it is set again once the values are out. A
    // failure above throws past this line.
    SET_STOR_MODE(4);
  }

  void completion_box() {
    const std::string border = "     +" + std::string(63, '-') + "+";
    // Three blanks and a field of 60 fill the 63 columns between the marks. The 8 characters of
    // vis.ldat get 52 blanks, and a name beyond 60 is cut in the box while the file keeps its full
    // name.
    std::string field = h_.log_file.substr(0, 60);
    field.resize(60, ' ');
    const std::string name = "     !   " + field + "!";
    for (const int32_t u : {lpu_, m_.batch ? -1 : lut_}) {
      if (u < 0) continue;
      fio::blank(u, 2);
      fio::put(u, border);
      fio::put(u, "     !   Visualization data is successfully written to:              !");
      fio::put(u, name);
      fio::put(u, border);
    }
  }

 private:
  std::string body_id(int32_t b) const { return m_.bodies[b - 1].id; }
  // For writing during registration, with no bounds check: b must be a listed body and j lie from
  // 1 to the width. Reads with doubtful numbers go through handle(), which answers -1 instead.
  static int32_t& entry(std::vector<int32_t>& t, int32_t width, int32_t b, int32_t j) {
    return t[static_cast<size_t>(b - 1) * std::max(width, 1) + (j - 1)];
  }
  // Positioning systems and groups are numbered per body and use both s.a and s.b. Line systems
  // and couplings have one running number in s.a, and any kind not named in the switch lands among
  // the couplings.
  int32_t& slender_entry(const VisSlender& s) {
    switch (s.kind) {
      case kVisPositioning: return entry(h_.positioning, h_.width_positioning, s.a, s.b);
      case kVisDistGroup: return entry(h_.groups, h_.width_groups, s.a, s.b);
      case kVisLineSystem: return h_.line_systems[s.a - 1];
      default: return h_.couplings[s.a - 1];
    }
  }

  // Largest counts are raised first, then turned into widths, then used for the table sizes. With
  // 3 bodies and width 2 a table has 6 entries, and item 1 of body 3 is at index 4. The raised
  // counts are written back into the caller's model.
  void allocate_tables() {
    // Every listed object has its entry, whatever largest counts the caller gave.
    for (const auto& f : m_.specified) m_.max_specified = std::max(m_.max_specified, f.j);
    for (const auto& f : m_.thrusters) m_.max_thrusters = std::max(m_.max_thrusters, f.j);
    for (const auto& f : m_.external) m_.max_external = std::max(m_.max_external, f.j);
    for (const auto& o : m_.slender) {
      if (o.kind == kVisPositioning) m_.max_positioning = std::max(m_.max_positioning, o.b);
      if (o.kind == kVisDistGroup) m_.max_groups = std::max(m_.max_groups, o.b);
      if (o.kind == kVisCoupling) m_.couplings = std::max(m_.couplings, o.a);
      if (o.kind == kVisLineSystem) m_.line_systems = std::max(m_.line_systems, o.a);
    }
    const size_t nb = m_.bodies.size();
    h_.width_specified = std::max(m_.max_specified, 1);
    h_.width_thrusters = std::max(m_.max_thrusters, 1);
    h_.width_external = std::max(m_.max_external, 1);
    h_.width_positioning = std::max(m_.max_positioning, 1);
    h_.width_groups = std::max(m_.max_groups, 1);
    // assign overwrites handles of an earlier registration with -1, so none of them can be taken
    // for a current one. An empty list still gets one entry.
    auto table = [&](std::vector<int32_t>& t, size_t n) { t.assign(std::max<size_t>(n, 1), -1); };
    table(h_.bodies, nb);
    table(h_.specified, nb * h_.width_specified);
    table(h_.thrusters, nb * h_.width_thrusters);
    table(h_.external, nb * h_.width_external);
    table(h_.positioning, nb * h_.width_positioning);
    table(h_.groups, nb * h_.width_groups);
    table(h_.couplings, m_.couplings);
    table(h_.line_systems, m_.line_systems);
    table(h_.diffracted, nb);
  }

  // The object handle from the first call is needed by the second, which fixes the attribute
  // sizes. sizes must hold one entry per attribute of the class, in the order of its rows. The
  // method returns only when both calls succeeded.
  int32_t register_object(const std::string& name, int32_t cls, const int32_t* sizes) {
    int32_t object = -1, st = 0;
    b_.register_object(name, h_.classes[cls], object, st);
    check(st);
    b_.initialize_attributes(object, h_.attributes + kClasses[cls].first, sizes, kClasses[cls].count, st);
    check(st);
    return object;
  }

  // Patches need method 4 and long-crested waves methods 1 to 3, so at most one of the two is on.
  // Registration and value sending ask the same question here and so agree on which objects exist.
  bool waves_on(bool patches) const {
    const VisWaves& w = m_.waves;
    if (m_.module != 3 || w.flag != 1) return false;
    return patches ? w.method == 4 : (w.method >= 1 && w.method <= 3);
  }

  void register_waves() {
    const VisWaves& w = m_.waves;
    if (waves_on(true)) {
      // A patch of n by n components has two floats for each, hence 2 * n * n: n = 64 gives 8192.
      // patch_values sends an array of exactly that length.
      const int32_t large[3] = {2, 6, 2 * w.n * w.n};
      h_.waves[0] = register_object("IncidentWave_LargePatch", kVisIncident, large);
      if (w.m > 0) {
        const int32_t small[3] = {2, 6, 2 * w.m * w.m};
        h_.waves[1] = register_object("IncidentWave_SmallPatch", kVisIncident, small);
      }
      for (size_t b = 0; b < m_.bodies.size(); ++b) {
        const VisBody& body = m_.bodies[b];
        if (body.diff_export <= 0) continue;
        const int32_t sizes[4] = {3, 2, 3, body.diff_nx * body.diff_ny};
        h_.diffracted[b] = register_object(body.patch_name, kVisDiffracted, sizes);
        h_.max_z1 = std::max(h_.max_z1, body.diff_nx * body.diff_ny);
      }
    }
    if (waves_on(false)) {
      // wave_values calls the same function for its arrays, so the sizes fixed here fit what is
      // sent as long as the wave data stay unchanged in between.
      const int32_t k = long_crested_components(w);
      const int32_t sizes[4] = {1, 3, 2 * k, 2 * k};
      h_.waves[2] = register_object("LongCrestedWave", kVisLongCrested, sizes);
    }
  }

  void send(int32_t object) {
    int32_t st = 0;
    b_.send(object, st);
    check(st);
  }
  // The pointer type picks the overload and has to match the type code of row a in kAttributes:
  // float for row 20, double for row 23.
  void update(int32_t object, int32_t a, const int32_t* v, int32_t n) {
    int32_t st = 0;
    b_.update_integer(object, attr(a), v, n, st);
    check(st);
  }
  void update(int32_t object, int32_t a, const float* v, int32_t n) {
    int32_t st = 0;
    b_.update_float(object, attr(a), v, n, st);
    check(st);
  }
  void update(int32_t object, int32_t a, const double* v, int32_t n) {
    int32_t st = 0;
    b_.update_double(object, attr(a), v, n, st);
    check(st);
  }

  void body_values() {
    // Bodies start at rest: position and est_position both take the first six words of the state,
    // while velocity, acceleration and est_velocity are zero.
    const double zeros[6] = {};
    for (size_t b = 0; b < m_.bodies.size(); ++b) {
      const int32_t o = handle(h_.bodies, 1, static_cast<int32_t>(b + 1), 1);
      if (o < 0) continue;
      const double* s = m_.bodies[b].state;
      update(o, 0, s, 6);
      update(o, 1, zeros, 6);
      update(o, 2, zeros, 6);
      update(o, 3, s, 6);
      update(o, 4, zeros, 6);
      send(o);
    }
  }

  // iInfo, dInfo, cInfo, attackPoint, force, then the send. f and m in body axes.
  void force_object(int32_t o, int32_t body, const float* point, const float* f,
                    const float* mo, const double* dinfo, bool body_axes) {
    // No handle means the object was not registered, so nothing is sent and the run goes on.
    if (o < 0) return;
    const VisBody& bd = m_.bodies[body - 1];
    float gf[3], gm[3];
    // The log receives force and moment in global axes. Callers that hold them in body axes pass
    // true and have them turned here; external_values has already turned its own and passes false.
    if (body_axes) {
      rotate(bd.rot, f, gf);
      rotate(bd.rot, mo, gm);
    } else {
      std::copy(f, f + 3, gf);
      std::copy(mo, mo + 3, gm);
    }
    const double ff = m_force_factor();
    double force[6], at[3];
    for (int32_t i = 0; i < 3; ++i) {
      // Forces take places 0 to 2 and moments 3 to 5, both scaled: with mass in Mg the factor is
      // 1000 and 2.5 becomes 2500. The point of attack is a length and is left unscaled.
      force[i] = ff * gf[i];
      force[3 + i] = ff * gm[i];
      at[i] = point[i];
    }
    const int32_t info = 120;
    std::string c = bd.id;
    // The text is brought to exactly the 120 characters registered: a shorter id is filled with
    // NUL characters, a longer one is cut.
    c.resize(120, '\0');
    update(o, 7, &info, 1);
    update(o, 8, dinfo, 2);
    int32_t st = 0;
    b_.update_character(o, attr(9), FCStr(c), st);
    check(st);
    update(o, 5, at, 3);
    update(o, 6, force, 6);
    send(o);
  }
  double m_force_factor() const { return h_.force_factor; }

  // T v, T single precision by columns.
  static void rotate(const double* r, const float* v, float* w) {
    // r is stored by columns, so r[0] to r[2] are the image of the x axis. For a quarter turn
    // about z, r = 0, 1, 0, -1, 0, 0, 0, 0, 1, and v = (1, 0, 0) gives w = (0, 1, 0). w must not
    // be the same array as v, which is still read after w[0] is written.
    float t[9];
    for (int32_t i = 0; i < 9; ++i) t[i] = static_cast<float>(r[i]);
    for (int32_t i = 0; i < 3; ++i) w[i] = t[i] * v[0] + t[3 + i] * v[1] + t[6 + i] * v[2];
  }
  static void rotate_back(const double* r, const float* v, float* w) {
    // Multiplies by the transpose, which undoes rotate as long as r is a pure rotation. The
    // quarter turn about z takes (0, 1, 0) back to (1, 0, 0).
    float t[9];
    for (int32_t i = 0; i < 9; ++i) t[i] = static_cast<float>(r[i]);
    for (int32_t i = 0; i < 3; ++i)
      w[i] = t[3 * i] * v[0] + t[3 * i + 1] * v[1] + t[3 * i + 2] * v[2];
  }
  static void cross(const float* a, const float* b, float* c) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
  }
  static float norm(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

  void specified_values() {
    const float t = m_.time, ff = h_.force_factor;
    for (const auto& s : m_.specified) {
      float d = norm(s.point);
      // A force at the origin has no arm. Taking 1 instead avoids a division by zero for moments
      // and keeps the second reference value from vanishing for forces.
      if (d == 0.0f) d = 1.0f;
      float a = 0, w = 0;
      for (size_t i = 0; i < s.kinds.size(); ++i) {
        // a adds up the amplitudes of all components, active or not, so the reference values in
        // dinfo do not change with time. w below collects the active ones: with 10 active now and
        // 5 starting later, a is 15 and w is 10.
        a += std::fabs(s.amplitude[i]);
        // The end time is excluded, so of two components that meet at one moment just the later
        // one counts there.
        if (!(s.start[i] <= t && t < s.end[i])) continue;
        if (s.kinds[i] == 1) w += s.amplitude[i];
        if (s.kinds[i] == 2)
          w += s.amplitude[i] * std::cos(2.0f * kPi * t / s.period[i] + s.phase[i]);
      }
      float f[3] = {}, mo[3] = {};
      double dinfo[2] = {a * ff, d * a * ff};
      // Here the load acts in a single degree of freedom and the point adds no moment: dof 2 fills
      // f[1] and dof 5 fills mo[1]. Any other dof leaves both at zero.
      if (s.coord_kind == 1) {
        if (s.dof >= 1 && s.dof <= 3) f[s.dof - 1] = w;
        if (s.dof >= 4 && s.dof <= 6) {
          mo[s.dof - 4] = w;
          // a is a moment here, so the reference force is found by dividing by the arm. With a =
          // 100, d = 4 and factor 1 dinfo is 25 and 100, while a force of 100 at that point gives
          // 100 and 400.
          dinfo[0] = a * ff / d;
          dinfo[1] = a * ff;
        }
      } else {
        float dir[3];
        // Kind 3 gives the direction in global axes. It is turned into body axes first because
        // force_object is called with body_axes true and turns the result back.
        if (s.coord_kind == 3)
          rotate_back(m_.bodies[s.body - 1].rot, s.direction, dir);
        else
          std::copy(s.direction, s.direction + 3, dir);
        for (int32_t i = 0; i < 3; ++i) f[i] = w * dir[i];
        cross(s.point, f, mo);
      }
      force_object(handle(h_.specified, h_.width_specified, s.body, s.j), s.body, s.point, f, mo,
                   dinfo, true);
    }
  }

  void thruster_values() {
    const float ff = h_.force_factor;
    for (const auto& s : m_.thrusters) {
      // Thrusters of another type, or past their failure time, are still sent, with zero force, so
      // their objects have values in the log.
      const float f0 = s.type == 1 && m_.time < s.failure ? s.initial : 0.0f;
      const float f[3] = {f0 * std::cos(s.angle), f0 * std::sin(s.angle), 0.0f};
      float mo[3];
      // The moment is position times force in body axes: 50 along y at (10, 0, 0) gives 500 about
      // z.
      cross(s.position, f, mo);
      const double dinfo[2] = {s.c * ff, s.c * ff * norm(s.position)};
      force_object(handle(h_.thrusters, h_.width_thrusters, s.body, s.j), s.body, s.position, f,
                   mo, dinfo, true);
    }
  }

  void external_values() {
    const float ff = h_.force_factor;
    for (const auto& s : m_.external) {
      if (!shown_external(s.kind)) continue;
      float g[6];
      // Force and moment are turned separately, as two vectors of three. Values in any other frame
      // are taken as global already.
      if (s.axes == kBodyFrame) {
        rotate(m_.bodies[s.body - 1].rot, s.force, g);
        rotate(m_.bodies[s.body - 1].rot, s.force + 3, g + 3);
      } else {
        std::copy(s.force, s.force + 6, g);
      }
      // norm reads the first three entries, so this is the size of the force without the moment.
      const float fg = norm(g);
      const double dinfo[2] = {fg * ff, norm(s.point) * fg * ff};
      force_object(handle(h_.external, h_.width_external, s.body, s.j), s.body, s.point, g, g + 3,
                   dinfo, false);
    }
  }

  // The user libraries of external forces with hlainit_ at call stage 1 or 2.
  void user_stage(int32_t stage) {
    if (!m_.user_call) return;
    for (const auto& s : m_.external) {
      if (s.kind != kUserLibraryForce || !s.hlainit) continue;
      // Mode and body are set anew before each library call and not put back afterwards; values()
      // sets the mode again at its end.
      SET_STOR_MODE(stage);
      SET_STOR_BODY(s.body);
      int32_t user_ierr = 0;
      const int32_t status = m_.user_call(s, stage, user_ierr);
      // This code is negative as well, so it has to be tested before the general case; otherwise
      // the bridge's own texts would not be printed.
      if (user_ierr == -901) bridge_failed();
      if (status < 0 || user_ierr < 0) failed("EXTERNAL FORCE DLL FAILED");
    }
  }

  void slender_values() {
    // The second bound matters at stage 3 without a registration, when the handle list can be
    // shorter than the model's list.
    for (size_t k = 0; k < m_.slender.size() && k < h_.slender_objects.size(); ++k) {
      const VisSlender& s = m_.slender[k];
      const int32_t o = h_.slender_objects[k];
      if (o < 0) continue;
      const int32_t info[5] = {s.nodes_n, s.elements_n, s.segments_n, s.lines_n, 1};
      update(o, 10, info, 5);
      update(o, 11, s.nodes.data(), 3 * s.nodes_n);
      update(o, 12, s.results.data(), s.elements_n);
      update(o, 13, s.diameters.data(), s.segments_n);
      update(o, 14, s.capacities.data(), s.segments_n);
      update(o, 15, s.node_element.data(), 2 * s.elements_n);
      update(o, 16, s.element_segment.data(), 2 * s.segments_n);
      update(o, 17, s.element_line.data(), 2 * s.lines_n);
      send(o);
    }
  }

  void patch_values(int32_t o, int32_t size, int32_t offset) {
    const VisWaves& w = m_.waves;
    const int32_t info[2] = {size, w.generation};
    // offset merely tells the patches apart: 0 means the large one, anything else the small one.
    // incident_patch_components works out the place in the array itself.
    const double r[6] = {offset == 0 ? w.dx_large : w.dx_small, w.depth, w.gravity, w.w0, 0, 0};
    std::vector<float> comp(2 * static_cast<size_t>(size) * size);
    incident_patch_components(w, offset != 0, comp.data());
    update(o, 18, info, 2);
    update(o, 19, r, 6);
    update(o, 20, comp.data(), static_cast<int32_t>(comp.size()));
    send(o);
  }

  void wave_values() {
    const VisWaves& w = m_.waves;
    if (waves_on(true)) {
      if (h_.waves[0] >= 0) patch_values(h_.waves[0], w.n, 0);
      if (w.m > 0 && h_.waves[1] >= 0) patch_values(h_.waves[1], w.m, w.n);
      for (size_t b = 0; b < m_.bodies.size(); ++b) {
        const VisBody& body = m_.bodies[b];
        const int32_t o = handle(h_.diffracted, 1, static_cast<int32_t>(b + 1), 1);
        if (body.diff_export <= 0 || o < 0) continue;
        const int32_t info[3] = {body.diff_nx, body.diff_ny, 1};
        const double r[2] = {body.diff_reals[0], body.diff_reals[1]};
        // The patch turns with the body. Its offset is rotated by the body's yaw plus the patch's
        // own angle, in radians: body at (100, 50), yaw 0, own angle pi / 2 and offset (10, 0)
        // give (100, 60).
        const double theta = body.state[kStateYaw] + body.diff_reals[4];
        const double ox = body.diff_reals[2], oy = body.diff_reals[3];
        const double pos[3] = {body.state[kStateX] + ox * std::cos(theta) - oy * std::sin(theta),
                               body.state[kStateY] + ox * std::sin(theta) + oy * std::cos(theta),
                               theta};
        // The first field sent is all zeros, one per grid point. The max keeps a negative product
        // from becoming a huge length.
        const std::vector<float> z1(std::max(body.diff_nx * body.diff_ny, 0), 0.0f);
        update(o, 21, info, 3);
        update(o, 22, r, 2);
        update(o, 23, pos, 3);
        update(o, 24, z1.data(), static_cast<int32_t>(z1.size()));
        send(o);
      }
    }
    if (waves_on(false) && h_.waves[2] >= 0) {
      const int32_t k = long_crested_components(w);
      std::vector<float> info(2 * static_cast<size_t>(k)), comp(2 * static_cast<size_t>(k));
      long_crested_series(w, lpu_, info.data(), comp.data());
      const int32_t o = h_.waves[2];
      const double r[3] = {w.w0, 0, 0};
      update(o, 25, &k, 1);
      update(o, 26, r, 3);
      update(o, 27, info.data(), 2 * k);
      update(o, 28, comp.data(), 2 * k);
      send(o);
    }
  }

  VisualisationModel& m_;
  KavFederation& b_;
  VisualizationHandles& h_;
  int32_t lpu_, lut_;
};

// A time-domain run keeps its tables: from now on the force models find their objects in them
// and send their values through the run's federation.
void keep_for_the_run(VisualizationHandles& h) {
  // Both lookup functions answer 0 until this is set, so the callbacks installed below depend on
  // it.
  h.run_open = true;
  HlaBindings& b = hla_bindings();
  route_force_model_sends_to_kav_federation();
  b.object_handle = visualisation_object;
  b.attribute_handle = visualisation_attribute;
}

}  // namespace

void VisualizationHandles::release() {
  // Swapping with an empty vector gives the memory back, which clear() need not do. Widths return
  // to 1, so a later handle() finds nothing and answers -1. Log names, class and attribute handles
  // and the ambassador flag are kept.
  for (auto* t : {&bodies, &specified, &thrusters, &external, &positioning, &couplings, &groups,
                  &line_systems, &diffracted, &slender_objects})
    std::vector<int32_t>().swap(*t);
  waves[0] = waves[1] = waves[2] = -1;
  max_lines = max_segments = max_elements = max_nodes = max_z1 = 0;
  width_specified = width_thrusters = width_external = width_positioning = width_groups = 1;
  run_open = false;
}

VisualizationHandles& visualization_handles() { return rt().state<VisualizationHandles>(); }

int32_t long_crested_components(const VisWaves& w) {
  // The choice runs from explicit frequencies over the two blocks of method 3 to an even grid.
  // long_crested_series must branch in the same order, or its arrays and this count would differ.
  if (!w.omegas.empty()) return static_cast<int32_t>(w.omegas.size());
  if (w.method == 3) return w.count1 + std::max(w.count2, 0);
  const float lo = w.second ? std::min(w.lo1, w.lo2) : w.lo1;
  const float hi = w.second ? std::max(w.hi1, w.hi2) : w.hi1;
  if (w.step <= 0.0f) return 1;
  // Both ends count, hence the 1. The 0.1 makes up for rounding before the cut to an integer: from
  // 0.2 to 1.2 with step 0.1, a quotient of 9.9999 still gives 10 and the result is 11.
  return static_cast<int32_t>((hi - lo) / w.step + 0.1f) + 1;
}

void incident_patch_components(const VisWaves& w, bool small, float* out) {
  const int32_t size = small ? w.m : w.n, offset = small ? w.n : 0;
  // Both patches lie on the diagonal of one square array of order n + m. With n = 4 and m = 2 the
  // first small component is number 4 * 6 + 4 = 28, at floats 56 and 57. out is packed and needs 2
  // * size * size floats.
  const int32_t ld = w.n + w.m;
  for (int32_t j = 0; j < size; ++j)
    for (int32_t i = 0; i < size; ++i) {
      const size_t at = 2 * (static_cast<size_t>(offset + j) * ld + offset + i);
      out[2 * (static_cast<size_t>(j) * size + i)] = w.patch[at];
      out[2 * (static_cast<size_t>(j) * size + i) + 1] = w.patch[at + 1];
    }
}

void long_crested_series(const VisWaves& w, int32_t lpu, float* info, float* comp) {
  // info and comp must each have room for 2 * k floats: pairs of frequency and wave number in one,
  // scaled real and imaginary parts in the other.
  const int32_t k = long_crested_components(w);
  const bool method3 = w.method == 3;
  const float lo = w.second ? std::min(w.lo1, w.lo2) : w.lo1;
  for (int32_t i = 0; i < k; ++i) {
    float omega;
    float re = 0, im = 0;
    auto add = [&](const std::vector<float>& a, int32_t at) {
      // An amplitude list shorter than the frequency list adds nothing for the missing components,
      // which then stay at zero.
      if (2 * static_cast<size_t>(at) + 1 < a.size()) {
        re += a[2 * at];
        im += a[2 * at + 1];
      }
    };
    if (!w.omegas.empty()) {
      omega = w.omegas[i];
      add(w.amp1, i);
    } else if (method3) {
      // The second block follows the first with its own start and step: with count1 = 3, i = 4
      // uses start2 + step2 and the second pair of amp2.
      if (i < w.count1) {
        omega = w.start1 + i * w.step1;
        add(w.amp1, i);
      } else {
        omega = w.start2 + (i - w.count1) * w.step2;
        add(w.amp2, i - w.count1);
      }
    } else {
      omega = lo + i * w.step;
      add(w.amp1, i);
      // Both systems share the grid that starts at lo, so pair i of either list belongs to the
      // same frequency and the complex amplitudes are added.
      if (w.second) add(w.amp2, i);
    }
    info[2 * i] = omega;
    info[2 * i + 1] = WAVNUM(kPi, omega, w.gravity, w.depth, lpu);
    comp[2 * i] = re * w.a0;
    comp[2 * i + 1] = im * w.a0;
  }
}

bool visualisation_mass_unit(const char* unit8, float& factor, float& modulus) {
  // unit8 must have 8 readable characters, padded with blanks; a terminating NUL is not looked
  // for. The last four must be blank. factor and modulus are written only when the unit is known
  // and otherwise keep the caller's values.
  const std::string_view u(unit8, 8);
  if (u.substr(4) != "    ") return false;
  const std::string_view first = u.substr(0, 4);
  for (const char* t : {"MG  ", "Mg  ", "mg  "})
    if (first == t) {
      factor = 1000.0f;
      modulus = 7.0e7f;
      return true;
    }
  for (const char* t : {"kG  ", "KG  ", "kg  ", "Kg  "})
    if (first == t) {
      factor = 1.0f;
      modulus = 7.0e10f;
      return true;
    }
  return false;
}

std::string visualisation_log_name(std::string_view a, std::string_view b) {
  auto trim = [](std::string_view s) {
    const size_t f = s.find_first_not_of(' ');
    if (f == std::string_view::npos) return std::string_view{};
    return s.substr(f, s.find_last_not_of(' ') - f + 1);
  };
  a = trim(a);
  b = trim(b);
  // Without a first name the second is ignored. Names " run1 " and "case" give vis-run1-case.ldat.
  if (a.empty()) return "vis.ldat";
  if (b.empty()) return "vis-" + std::string(a) + ".ldat";
  return "vis-" + std::string(a) + "-" + std::string(b) + ".ldat";
}

void VISUALIZATION_FEDERATE(VisualisationModel& model, int32_t stage, KavFederation& federation,
                            int32_t lpu, int32_t lut, int32_t& ierr) {
  // ierr is written on failure alone, so the caller has to pass in a non-negative value; the tests
  // after the stages read it as well.
  VisualizationHandles& h = visualization_handles();
  float factor = 1.0f, modulus = 7.0e10f;
  if (!visualisation_mass_unit(model.mass_unit, factor, modulus)) {
    fio::put(lpu, "UNIT OF MASS NOT VALID FOR HLA SIMULATION");
    ierr = -1;
    return;
  }
  h.force_factor = factor;
  h.ref_modulus = modulus;
  h.join_time = model.join_time;
  // Any other stage leaves the scale factors and join time updated, but does no bridge work and
  // reports no error.
  if (stage < 1 || stage > 3) return;
  const bool full = stage == 1;
  Federate f(model, federation, h, lpu, lut);
  try {
    if (stage == 1) f.start_and_join();
    if (stage <= 2) f.handles_and_registration(full);
    if (stage == 1 || stage == 3) {
      f.values(full);
      if (full) f.completion_box();
    }
  } catch (const Failed&) {
    ierr = -1;
  }
  // Decides whether closing the log renames or removes the temporary file. Module 2 releases the
  // tables after this, which leaves this mark in place.
  if (full && !h.log_part.empty()) h.log_whole = ierr >= 0;
  // The static program draws the log once: the next item 9 starts from scratch.
  if (full && model.module == 2) h.release();
  // After a failed stage 1 nothing is installed, so this call does not point the force models at
  // half-filled tables.
  if (full && model.module == 3 && ierr >= 0) keep_for_the_run(h);
}

void publish_visualisation_log(bool closed) {
  VisualizationHandles& h = visualization_handles();
  if (h.log_part.empty()) return;
  // A whole log that cannot take its name stays under its temporary one rather than be lost.
  std::error_code ec;
  // The file takes its final name only if the run closed it and stage 1 succeeded; in any other
  // case it is deleted. The error code overloads report failures through ec rather than by
  // throwing.
  if (closed && h.log_whole) std::filesystem::rename(h.log_part, h.log_file, ec);
  else std::filesystem::remove(h.log_part, ec);
  // Cleared even if the rename failed, so a second call does nothing and cannot delete the file
  // that was kept.
  h.log_part.clear();
  h.log_whole = false;
}

HlaHandle visualisation_object(int32_t kind, int32_t a, int32_t b) {
  const VisualizationHandles& h = visualization_handles();
  if (!h.run_open) return 0;
  // For tables with one running number from 1; b plays no part in them.
  const auto one = [](const std::vector<int32_t>& t, int32_t i) {
    return i >= 1 && i <= static_cast<int32_t>(t.size()) ? t[i - 1] : -1;
  };
  int32_t o = -1;
  switch (kind) {
    case kHlaCoupling: o = one(h.couplings, a); break;
    case kHlaPositioningGroup:
    case kHlaCatenarySystem: o = handle(h.positioning, h.width_positioning, a, b); break;
    case kHlaThruster: o = handle(h.thrusters, h.width_thrusters, a, b); break;
    case kHlaExternalForce: o = handle(h.external, h.width_external, a, b); break;
    case kHlaSlenderGroup: o = handle(h.groups, h.width_groups, a, b); break;
    case kHlaSpecifiedForce: o = handle(h.specified, h.width_specified, a, b); break;
    case kHlaGeneralLineSystem: o = one(h.line_systems, a); break;
    default: break;  // coupling points and reference points are no objects of the log
  }
  // The tables mark a missing object with -1, but the caller is told 0.
  return o >= 0 ? o : 0;
}

HlaHandle visualisation_attribute(int32_t kind, int32_t attribute) {
  const VisualizationHandles& h = visualization_handles();
  const bool slender = kind == kHlaCoupling || kind == kHlaPositioningGroup ||
                       kind == kHlaCatenarySystem || kind == kHlaSlenderGroup ||
                       kind == kHlaGeneralLineSystem;
  const bool force = kind == kHlaThruster || kind == kHlaExternalForce || kind == kHlaSpecifiedForce;
  int32_t k = -1;
  if (slender && attribute == kHlaNodeCoordinates) k = kSlenderNodes;
  if (slender && attribute == kHlaElementResults) k = kSlenderResults;
  // Both force attributes lead to the one row for force, whichever of the three force kinds asks.
  // A pair that fits no line keeps k at -1 and gives 0.
  if (force && (attribute == kHlaThrusterForce || attribute == kHlaForce)) k = kForceForce;
  if (force && attribute == kHlaAttackPoint) k = kForcePoint;
  return k >= 0 && h.run_open ? h.attributes[k] : 0;
}

void send_visualisation_body_states(KavFederation& federation, int32_t bodies,
                                    const VisBodyMotion& motion, double dt, double t,
                                    int32_t lpu, int32_t& ierr) {
  const VisualizationHandles& h = visualization_handles();
  // Bodies without a registered entry are passed over, so a count larger than the table does no
  // harm.
  const int32_t n = std::min(bodies, static_cast<int32_t>(h.bodies.size()));
  for (int32_t b = 0; b < n; ++b) {
    const int32_t o = h.bodies[b];
    if (o < 0) continue;
    // The motion arrays are packed body after body, so with b = 2 the rotation starts at 18 and
    // the velocities at 12. Each array must reach as far as the last body sent.
    const int32_t st = send_body_state(
        federation, o, &h.attributes[kBodyPosition], motion.states + kStateWords * size_t(b),
        motion.rotations + 9 * size_t(b), motion.local_velocities + 6 * size_t(b),
        motion.local_accelerations + 6 * size_t(b), dt, t);
    // The first failure ends the loop and the remaining bodies are not sent in this step. On
    // success ierr keeps the caller's value.
    if (st != 0) {
      put_bridge_texts(federation, lpu);
      ierr = -1;
      return;
    }
  }
}

}  // namespace vork
