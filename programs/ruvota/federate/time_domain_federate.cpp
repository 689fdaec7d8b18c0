// The start-up of the time-domain federate: SETUP_HLA_FEDERATE and its object stages.
#include "programs/ruvota/federate/time_domain_federate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cosim/java_bridge.h"
#include "cosim/kav_federation.h"
#include "cosim/visualisation_model.h"
#include "dynamics/mass_model.h"
#include "forces/external_forces.h"
#include "forces/module/force_module.h"
#include "forces/specified_forces.h"
#include "forces/thrusters.h"
#include "core/dates.h"
#include "core/geometry.h"
#include "core/hla_bindings.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/federate/federate_startup.h"
#include "programs/ruvota/federate/run_federates.h"
#include "programs/ruvota/federate/time_domain_federate_model.h"

namespace vork {

namespace {
// Also the width passed to federation_texts, which holds the short error text in a buffer of 120
// characters, so this must not be raised without enlarging that buffer.
constexpr int32_t kLongText = 120;
const FCStr kRoutine("SETUP_HLA_FEDERATE");

// The three messages of the start-up, as lines of 80 characters.
void message_line(int32_t lpu, const std::string& text) {
  // The copy is needed because resize changes the string: short texts are filled with blanks,
  // longer ones are cut at 80.
  std::string s = text;
  s.resize(80, ' ');
  fio::put(lpu, s);
}

// The force models' reads through the run's federation, filled at the join (their updates and
// sends go the same way: route_force_model_sends_to_kav_federation).
int32_t get_double(HlaHandle object, HlaHandle attribute, double* v, int32_t capacity,
                   int32_t& count) {
  int32_t st = 0;
  kav_federation().get_double(static_cast<int32_t>(object), static_cast<int32_t>(attribute), v,
                              capacity, count, st);
  // Status -3 means that the attribute has no data, which is kept apart from a failed call. The
  // count is handed on as the federation gave it and is not compared with the capacity here.
  if (st == -3) return kBridgeNoValue;
  return st == 0 ? kBridgeOk : kBridgeFailed;
}

// The object of an exported item for the force models; 0 when it has none.
HlaHandle object_of(int32_t kind, int32_t a, int32_t b) {
  TimeDomainFederate& f = time_domain_federate();
  KavObjectTables& t = f.tables;
  if (!t.allocated()) return 0;
  const KavTableSizes& s = t.sizes();
  // Body and item numbers count from 1. They are checked before a table is touched, because the
  // caller may ask for items beyond the allocated sizes.
  const auto body_ok = [&](int32_t ib) { return ib >= 1 && ib <= s.bodies; };
  const auto item_ok = [](int32_t j, int32_t n) { return j >= 1 && j <= n; };
  // Stays negative, and so ends as 0, for an unknown kind or a number out of range. The tables
  // also mark an item without an object by a negative entry.
  int32_t h = -1;
  switch (kind) {
    case kHlaCoupling:
      if (item_ok(a, s.couplings)) h = t.coupling_slender(a);
      break;
    case kHlaCouplingPoint:
      if (item_ok(a, s.coupling_points)) h = t.winch(a);
      break;
    case kHlaControlledPoint:
      if (item_ok(a, s.coupling_points)) h = t.connection(a);
      break;
    case kHlaPositioningGroup:
    case kHlaCatenarySystem:
      // The tables take the item first and the body second, the reverse of a and b. Both kinds
      // share this one table.
      if (body_ok(a) && item_ok(b, s.max_positioning_elements)) h = t.positioning_slender(b, a);
      break;
    case kHlaThruster:
      if (body_ok(a) && item_ok(b, s.max_thrusters)) h = t.thruster(b, a);
      break;
    case kHlaExternalForce:
      // For this kind b = 0 asks for the commanded force of body a, while b from 1 on asks for its
      // external force number b.
      if (body_ok(a))
        h = b == 0 ? t.commanded_force(a)
                   : (item_ok(b, s.max_external_forces) ? t.external_force(b, a) : -1);
      break;
    case kHlaReferencePoint:
      if (body_ok(a)) h = t.reference_point(a);
      break;
    case kHlaSlenderGroup:
      if (body_ok(a) && item_ok(b, s.max_distributed_groups)) h = t.distributed_slender(b, a);
      break;
    case kHlaSpecifiedForce:
      if (body_ok(a) && item_ok(b, s.max_specified_forces)) h = t.specified_force(b, a);
      break;
    case kHlaGeneralLineSystem:
      if (item_ok(a, s.general_line_systems)) h = t.general_line(a);
      break;
    default:
      break;
  }
  return h >= 0 ? h : 0;
}

// The attribute handle of a force-model attribute for objects of `kind`; 0 when it has none.
HlaHandle attribute_of(int32_t kind, int32_t attribute) {
  // The kind selects the class and the attribute selects the place within it. A pair that does not
  // belong together, such as a reference point and kHlaForce, leaves a at -1 and gives 0.
  const KavHandles& h = time_domain_federate().handles;
  KavClass c = KavClass::kSlenderSystem;
  int32_t a = -1;
  switch (kind) {
    case kHlaCoupling:
    case kHlaPositioningGroup:
    case kHlaCatenarySystem:
    case kHlaSlenderGroup:
    case kHlaGeneralLineSystem:
      if (attribute == kHlaNodeCoordinates) a = kav::kNodeCoordinates;
      if (attribute == kHlaElementResults) a = kav::kElementResults;
      break;
    case kHlaThruster:
    case kHlaSpecifiedForce:
    case kHlaExternalForce:
      c = KavClass::kExternalForce;
      // Two force-model names lead to the same attribute, since thrusters, specified forces and
      // external forces share one federation class.
      if (attribute == kHlaThrusterForce || attribute == kHlaForce) a = kav::kForce;
      if (attribute == kHlaAttackPoint) a = kav::kAttackPoint;
      break;
    case kHlaReferencePoint:
      c = KavClass::kReferencePoint;
      if (attribute == kHlaPosition) a = kav::kRefPosition;
      if (attribute == kHlaVelocity) a = kav::kRefVelocity;
      break;
    case kHlaCouplingPoint:
      c = KavClass::kOneAxisControllable;
      if (attribute == kHlaWinchSpeedCommand) a = kav::kValue;
      if (attribute == kHlaWinchState) a = kav::kFeedback;
      break;
    case kHlaControlledPoint:
      c = KavClass::kControllableConnection;
      if (attribute == kHlaPosition) a = kav::kConnPosition;
      if (attribute == kHlaVelocity) a = kav::kConnVelocity;
      break;
    default:
      break;
  }
  if (a < 0) return 0;
  const int32_t handle = h.attr(c, a);
  return handle >= 0 ? handle : 0;
}

}  // namespace

// Only the end of the text is shortened: resize keeps the start, so leading blanks stay and a
// caller that minds them must remove them itself, as join does for the host.
std::string kav_trimmed(std::string s) {
  s.resize(FCStr(s).trimmed().size());
  return s;
}

// Trims before filling, so that no blanks remain between the text and the NULs. With n = 120,
// "ABC" followed by blanks becomes 3 letters and 117 NULs; a text longer than n is cut to n.
std::string kav_nul_field(const std::string& text, size_t n) {
  std::string s = kav_trimmed(text);
  s.resize(n, '\0');
  return s;
}

// The federate and the federation are the shared objects of the run, not copies, so what the
// start-up stores in them outlives this object and is found again by the step exchange.
FederateStartUp::FederateStartUp(int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr)
    : m_(iw, ipdms), f_(time_domain_federate()), fed_(kav_federation()), lpu_(lpu), ierr_(ierr) {}

// Built at the first request and then kept, so a start-up that never asks for the drawn model does
// not pay for it. The reference is valid only as long as this start-up object.
const VisualisationModel& FederateStartUp::drawn_model() {
  if (!drawn_) {
    drawn_ = std::make_unique<VisualisationModel>();
    build_visualisation_model(m_.arrays().ws, m_.arrays().ipdms, kDynamicModule, *drawn_);
  }
  return *drawn_;
}

// Sets the force factor that later stages and the step exchange scale forces with, so it has to
// succeed before any of them. The unit is compared with its padding: four characters from a list,
// then four blanks.
bool FederateStartUp::check_mass_unit() {
  const std::string unit = m_.mass_unit();
  static const char* const tonnes[] = {"MG  ", "Mg  ", "mg  "};
  static const char* const kilograms[] = {"kG  ", "KG  ", "kg  ", "Kg  "};
  const std::string head = unit.substr(0, 4), tail = unit.substr(4, 4);
  const auto among = [&](const char* const* list, int n) {
    return std::find_if(list, list + n, [&](const char* u) { return head == u; }) != list + n;
  };
  // The federation's factor for the units accepted here (it would take "mG" as well).
  if (tail == "    " && (among(tonnes, 3) || among(kilograms, 4))) {
    // The factor depends on the spelling given, hence the unit itself is passed on rather than a
    // tonne or kilogram flag.
    f_.force_factor = static_cast<float>(hla_force_factor(head.c_str()));
    // The same modulus in two unit systems: a force unit built on the tonne is 1000 times one
    // built on the kilogram, so 7.0e7 in the first equals 7.0e10 in the second.
    f_.reference_modulus = among(tonnes, 3) ? 7.0e7f : 7.0e10f;
    return true;
  }
  message_line(lpu_, "UNIT OF MASS NOT VALID FOR HLA SIMULATION");
  return fail_plain();
}

// Finds the bridge library, starts the bridge if needed, joins a federation or opens a log, and
// then points the force models at the result. Nothing is marked as joined until the last
// federation call has succeeded.
bool FederateStartUp::join() {
  std::string how;
  const std::string class_path = bridge_class_path(how);
  if (class_path.empty()) {
    message_line(lpu_, kNoBridgeLibrary);
    return fail_plain();
  }
  fio::blank(lpu_);
  fio::put(lpu_, "     " + how + " = " + class_path);
  fio::blank(lpu_);
  std::string host = m_.system_text(kHlaHostText);
  // For an all-blank host find_first_not_of returns npos; the min turns that into the text's
  // length, and the whole text is erased.
  host.erase(0, std::min(host.find_first_not_of(' '), host.size()));
  host.resize(kLongText, ' ');
  f_.logging = host.compare(0, 7, "file://") == 0;
  if (f_.logging) host = host.substr(7) + std::string(7, ' ');
  const std::string federation = kav_trimmed(m_.system_text(kHlaFederationText));
  const std::string federate = kav_trimmed(m_.system_text(kHlaFederateText));
  int32_t st = 0;
  // The bridge is started only if it is not running yet; a process that has already used it goes
  // straight to the join.
  if (!fed_.initialized()) {
    fed_.init(class_path, f_.logging, st);
    if (st != 0) return fail();
  }
  // A log has no port and no federate name, so only the live join passes them. In both calls
  // join_time is the run's time step, which SETUP_HLA_FEDERATE stores beforehand.
  if (f_.logging)
    fed_.join_logging(kav_trimmed(host), federation, f_.join_time, st);
  else
    fed_.join(kav_trimmed(host), m_.key()[kHlaPort], federation, federate, f_.join_time, st);
  if (st != 0) return fail();
  // VORK_HLA_UPDATES tests this flag: without it, no objects are exchanged around a step.
  f_.joined = true;
  // The force models send and read through the same federation from now on.
  HlaBindings& b = hla_bindings();
  // The routing covers updates and sends, the three pointers below it the reads and look-ups. They
  // can be set this early because object_of answers 0 until the tables are allocated.
  route_force_model_sends_to_kav_federation();
  b.get_double_attribute = get_double;
  b.object_handle = object_of;
  b.attribute_handle = attribute_of;
  return true;
}

// Asks the federation by name for the class handles first, since each attribute look-up needs the
// handle of its class. Later stages use only the stored numbers.
bool FederateStartUp::handles() {
  KavHandles& h = f_.handles;
  int32_t st = 0;
  for (int32_t c = 0; c < kKavClassCount; ++c) {
    fed_.class_handle(kav_class(static_cast<KavClass>(c)).name, h.class_handle[c], st);
    if (st != 0) return fail();
  }
  for (int32_t c = 0; c < kKavClassCount; ++c) {
    const KavClassSpec& s = kav_class(static_cast<KavClass>(c));
    for (int32_t a = 0; a < s.attribute_count; ++a) {
      // The place of an attribute in its class specification becomes its index in the handle
      // table. The kav:: constants use the same index, so the order of the specification and of
      // the constants must agree.
      fed_.attribute_handle(h.class_handle[c], s.attributes[a].name, h.attribute[c][a], st);
      if (st != 0) return fail();
    }
  }
  return true;
}

bool FederateStartUp::publish_and_subscribe() {
  KavHandles& h = f_.handles;
  int32_t st = 0;
  for (KavClass c : kav_publication_order()) {
    // Bodies are published only in the full start-up, which is also the only one that registers
    // them and sends their start values.
    if (c == KavClass::kBody && !f_.full) continue;
    fed_.publish(h.cls(c), h.attrs(c), h.types(c), kav_class(c).attribute_count, st);
    if (st != 0) return fail();
  }
  for (KavClass c : kav_subscription_order()) {
    // The simulation manager and the foreign bodies are looked up by discover in the full start-up
    // alone, so the other stages need no subscription to them.
    if ((c == KavClass::kBody || c == KavClass::kSimManager) && !f_.full) continue;
    fed_.subscribe(h.cls(c), h.attrs(c), h.types(c), kav_class(c).attribute_count, st);
    if (st != 0) return fail();
  }
  return true;
}

bool FederateStartUp::allocate() {
  if (m_.bodies() < 1) return true;
  // Step lists made from earlier tables hold object numbers that no longer apply. Clearing the
  // flag makes the next user rebuild them.
  f_.step.prepared = false;
  if (!f_.tables.allocate(m_.table_sizes())) {
    message_line(lpu_, "ALLOCATION OF HLA ARRAY FAILED");
    return fail_plain();
  }
  // Twelve values for each coupling point, six of position and then six of velocity, so point 3
  // starts at value 24. The max keeps a negative count from becoming a huge size in the cast.
  f_.point_motion.assign(12 * static_cast<size_t>(std::max(m_.coupling_points(), 0)), 0.0);
  return true;
}

// Registration, in the order of federate_startup.h.
bool FederateStartUp::register_objects() {
  // Registers the exported items and lets reg write each object number straight into its table
  // entry, so the tables must be allocated by now. Entries of items that are passed over stay as
  // allocate left them, and the later stages skip the negative ones.
  KavObjectTables& t = f_.tables;
  const int32_t nb = m_.bodies();
  if (f_.full)
    for (int32_t ib = 1; ib <= nb; ++ib)
      if (m_.body(ib)[kHlaExport] == 1 &&
          !reg(KavClass::kBody, m_.body_text(ib, kHlaExportText), t.body(ib)))
        return false;
  if (!register_reference_points(*this)) return false;
  for (int32_t p = 1; p <= m_.coupling_points(); ++p) {
    // The winch and the tensioner of a point are tested separately and have separate tables,
    // although both register as the same federation class.
    const CouplingPointRecord<const int32_t> point = m_.point(p);
    if (point[kPointWinch] == kHlaControlledWinch &&
        !reg(KavClass::kOneAxisControllable, m_.name(point[kPointWinchName], 19), t.winch(p)))
      return false;
    if (point[kPointTensioner] == 1 && point[kPointTensionerHla] == 1 &&
        !reg(KavClass::kOneAxisControllable, m_.name(point[kPointTensionerName], 19),
             t.tensioner(p)))
      return false;
  }
  if (!register_positioning_actuators(*this)) return false;
  for (int32_t ib = 1; ib <= nb; ++ib)
    for (int32_t j = 1; j <= m_.body(ib)[kSpecForceCount]; ++j)
      if (m_.spec_force(ib, j).ints[kSpfHla - 1] == 1 &&
          !reg(KavClass::kExternalForce, m_.spec_force_name(ib, j), t.specified_force(j, ib)))
        return false;
  for (int32_t ib = 1; ib <= nb; ++ib)
    for (int32_t k = 1; k <= m_.body(ib)[kThrusterCount]; ++k)
      if (m_.thruster(ib, k).ints[kThrHla - 1] == 1 &&
          !reg(KavClass::kExternalForce, m_.thruster_name(ib, k), t.thruster(k, ib)))
        return false;
  for (int32_t ib = 1; ib <= nb; ++ib)
    for (int32_t j = 1; j <= m_.body(ib)[kExtForceCount]; ++j) {
      const int32_t* x = m_.ext_force(ib, j).ints;
      // The record positions count from 1 while ints is a plain pointer, hence the -1.
      const int32_t kind = x[kXfoKind - 1];
      // Only these two kinds of external force can be exported, and then only with their export
      // flag set. Their object name is put together from the force number and the body's
      // identifier.
      if ((kind == kUserLibraryForce || kind == kForceSeries) && x[kXfoHla - 1] == 1 &&
          !reg(KavClass::kExternalForce, kav_external_force_name(j, m_.body_id(ib)),
               t.external_force(j, ib)))
        return false;
    }
  // The same routine serves three stages: call 1 here, 2 among the start values and 3 in the
  // discovery.
  if (!user_library_calls(*this, 1) || !register_slender_objects(*this) ||
      !register_wave_objects(*this))
    return false;
  for (int32_t p = 1; p <= m_.coupling_points(); ++p) {
    const CouplingPointRecord<const int32_t> point = m_.point(p);
    if (point[kPointHlaControl] == 1 &&
        !reg(KavClass::kControllableConnection, m_.name(point[kPointControlName], 19),
             t.connection(p)))
      return false;
  }
  if (!register_connection_objects(*this)) return false;
  // Reported only after the last registration, so that a federate waiting at this point finds the
  // objects in place. The partial stages do not take part in the synchronisation.
  return !f_.full || sync(KavSyncPoint::kRegistration);
}

// Gives the registered objects their first values, object by object: updates, one send, and then,
// for values another federate is to control, the release of ownership. It reads the tables filled
// by register_objects and skips negative entries.
bool FederateStartUp::start_values() {
  KavObjectTables& t = f_.tables;
  const int32_t nb = m_.bodies();
  const double zeros[6] = {0, 0, 0, 0, 0, 0};
  const KavClass B = KavClass::kBody, C = KavClass::kControllableConnection;
  if (f_.full)
    for (int32_t ib = 1; ib <= nb; ++ib) {
      const int32_t o = t.body(ib);
      if (o < 0) continue;
      const double* x = m_.state(ib);
      // The body starts at rest as far as the federation is told: its position serves as the
      // estimated position too, and velocities and acceleration go out as zeros.
      if (!upd(o, B, kav::kPosition, x, 6) || !upd(o, B, kav::kVelocity, zeros, 6) ||
          !upd(o, B, kav::kAcceleration, zeros, 6) || !upd(o, B, kav::kEstPosition, x, 6) ||
          !upd(o, B, kav::kEstVelocity, zeros, 6) || !send(o))
        return false;
    }
  if (!reference_point_start_values(*this)) return false;
  const float ff = f_.force_factor;
  for (int32_t p = 1; p <= m_.coupling_points(); ++p) {
    const float* r = m_.point_reals(p);
    if (const int32_t o = t.winch(p); o >= 0) {
      // Lower and upper limit of the speed, then of the line length. With a winch velocity of 0.5,
      // 20 addable and 100 on the drum this gives -0.5, 0.5, -20, 100.
      const double limits[4] = {-r[kWinchVelocity - 1], r[kWinchVelocity - 1],
                                -r[kDrumAddable - 1], r[kDrumLength - 1]};
      const int32_t info[2] = {1, 1};
      if (!actuator(o, 0.0, 0.0, 0.0, limits, info)) return false;
    }
    if (const int32_t o = t.tensioner(p); o >= 0) {
      const float* block = m_.point_block(p);
      // The model's tension is converted to the federation's force unit, as tensioner_exchange
      // does at each step. The factor is widened first, so the product is formed in double
      // precision.
      const double pretension = double{ff} * block[kTensionerPretension];
      const double limits[4] = {0.0, 1.0e7, 0.0, block[kTensionerStroke]};
      const int32_t info[2] = {1, 4};
      if (!actuator(o, pretension, pretension, pretension, limits, info)) return false;
    }
  }
  if (!positioning_actuator_start_values(*this)) return false;
  // The thruster pass below adds to these sums, so they must start from zero; otherwise a repeated
  // call of this stage would count the thrusters twice.
  f_.thruster_sums.assign(
      TimeDomainFederate::kThrusterSumWords * static_cast<size_t>(std::max(nb, 0)), 0.0);
  // The kind of force is the outer loop, so the thruster sums of all bodies are complete before
  // the first external force is handled.
  for (int32_t pass = 0; pass < 3; ++pass)
    for (int32_t ib = 1; ib <= nb; ++ib)
      if (!force_start_values(pass, ib)) return false;
  if (!user_library_calls(*this, 2) || !slender_start_values(*this) || !wave_start_values(*this))
    return false;
  for (int32_t p = 1; p <= m_.coupling_points(); ++p) {
    const int32_t o = t.connection(p);
    if (o < 0) continue;
    const int32_t body = m_.point(p)[kPointBody];
    // The first number links the point to the object of its body. It is -1 when the point's body
    // number lies outside the run's bodies, and negative as well when that body has no object.
    const int32_t info[2] = {body >= 1 && body <= nb ? t.body(body) : -1, 3};
    const float* r = m_.point_reals(p);
    // The start values are written into the storage that connection_exchange updates later. Until
    // the other federate sends a fit value, the point therefore keeps its model position, with
    // zero angles and velocities.
    double* motion = f_.point_motion.data() + 12 * (p - 1);
    std::fill_n(motion, 12, 0.0);
    for (int32_t i = 0; i < 3; ++i) motion[i] = r[kPointPosition - 1 + i];
    // The values are sent while this federate still owns them, and only then are position and
    // velocity given up for the controlling federate to take over. The reverse order would update
    // attributes it no longer owns.
    if (!updi(o, C, kav::kConnIInfo, info, 2) || !upd(o, C, kav::kConnPosition, motion, 6) ||
        !upd(o, C, kav::kConnVelocity, motion + 6, 6) || !send(o) ||
        !divest(o, C, kav::kConnPosition) || !divest(o, C, kav::kConnVelocity))
      return false;
  }
  if (!connection_start_values(*this)) return false;
  return !f_.full || sync(KavSyncPoint::kInitialization);
}

// Finds the objects of other federates that this run depends on. The object numbers go into the
// tables, where prepare_hla_step_lists picks up the driven bodies and hla_stop_requested the
// simulation manager.
bool FederateStartUp::discover() {
  KavObjectTables& t = f_.tables;
  int32_t st = 0;
  if (!discover_foreign_forces(*this)) return false;
  if (f_.full) {
    fed_.get_object(kKavSimManagerName, f_.handles.cls(KavClass::kSimManager), t.sim_manager,
                    st);
    if (st != 0) return fail();
    int32_t stop = 0, count = 0;
    fed_.get_integer(t.sim_manager, f_.handles.attr(KavClass::kSimManager, kav::kStopRequested),
                     &stop, 1, count, st);
    // A stop requested before the time loop ends the start-up as a failure. A missing value does
    // so too, because any nonzero status counts here.
    if (st != 0 || stop != 0) return fail();
    const KavClass B = KavClass::kBody;
    for (int32_t ib = 1; ib <= m_.bodies(); ++ib) {
      if (!m_.driven_body(ib)) continue;
      // A reference into the table: once get_object has filled it, the body counts as driven by
      // another federate in the step exchange.
      int32_t& o = t.foreign_body(ib);
      fed_.get_object(kav_trimmed(m_.body_text(ib, kImportNameText)), f_.handles.cls(B), o, st);
      if (st != 0) return fail();
      double est[6], est_rate[6], x[6], v[6], acc[6];
      // The estimates are used only as a pair, the same rule as in driven_body_exchange: a
      // position estimate without a velocity estimate is ignored.
      const bool estimates = read6(o, B, kav::kEstPosition, est) &&
                             read6(o, B, kav::kEstVelocity, est_rate);
      // Position and velocity are required even when both estimates came; without them the
      // start-up ends.
      if (!read6(o, B, kav::kPosition, x) || !read6(o, B, kav::kVelocity, v)) return fail();
      if (!read6(o, B, kav::kAcceleration, acc)) std::fill_n(acc, 6, 0.0);
      m_.set_start_position(ib, estimates ? est : x);
    }
  }
  if (!user_library_calls(*this, 3)) return false;
  if (f_.full && !sync(KavSyncPoint::kDiscovery)) return false;
  SET_STOR_MODE(4);
  return true;
}

// For failed federation calls: the bridge's own texts are written first, then the common error
// exit follows.
bool FederateStartUp::fail() {
  federation_texts(lpu_, kLongText);
  return fail_plain();
}
// For errors whose message is already written. It returns false, as fail does, so that a caller
// can report and leave in a single return statement.
bool FederateStartUp::fail_plain() {
  traced_error_exit(true, kRoutine, 100, lpu_, ierr_);
  return false;
}

// Registers the object and then declares how many values each attribute of its class holds, using
// the default counts. The second step needs the object number that the first one wrote into entry.
bool FederateStartUp::reg(KavClass c, const std::string& name, int32_t& entry) {
  int32_t st = 0;
  KavHandles& h = f_.handles;
  fed_.register_object(kav_trimmed(name), h.cls(c), entry, st);
  if (st != 0) return fail();
  fed_.initialize_attributes(entry, h.attrs(c), h.counts(c), kav_class(c).attribute_count, st);
  return st == 0 || fail();
}
// The variant for objects whose attribute sizes are not the defaults of their class: the caller
// supplies the counts and how many there are.
bool FederateStartUp::reg(KavClass c, const std::string& name, const int32_t* counts, int32_t n,
                          int32_t& entry) {
  int32_t st = 0;
  KavHandles& h = f_.handles;
  fed_.register_object(kav_trimmed(name), h.cls(c), entry, st);
  if (st != 0) return fail();
  fed_.initialize_attributes(entry, h.attrs(c), counts, n, st);
  return st == 0 || fail();
}
bool FederateStartUp::updf(int32_t o, KavClass c, int32_t a, const float* v, int32_t n) {
  int32_t st = 0;
  fed_.update_float(o, f_.handles.attr(c, a), v, n, st);
  return st == 0 || fail();
}
bool FederateStartUp::acquire(int32_t o, KavClass c, int32_t a) {
  int32_t st = 0;
  fed_.acquire(o, f_.handles.attr(c, a), 3, st);
  return st == 0 || fail();
}
bool FederateStartUp::upd(int32_t o, KavClass c, int32_t a, const double* v, int32_t n) {
  int32_t st = 0;
  fed_.update_double(o, f_.handles.attr(c, a), v, n, st);
  return st == 0 || fail();
}
bool FederateStartUp::updi(int32_t o, KavClass c, int32_t a, const int32_t* v, int32_t n) {
  int32_t st = 0;
  fed_.update_integer(o, f_.handles.attr(c, a), v, n, st);
  return st == 0 || fail();
}
// The text is passed at its full length, including blanks or NULs used as filling; only object
// names are trimmed on their way out.
bool FederateStartUp::updc(int32_t o, KavClass c, int32_t a, const std::string& text) {
  int32_t st = 0;
  fed_.update_character(o, f_.handles.attr(c, a), FCStr(text), st);
  return st == 0 || fail();
}
bool FederateStartUp::send(int32_t o) {
  int32_t st = 0;
  fed_.send(o, st);
  return st == 0 || fail();
}
bool FederateStartUp::divest(int32_t o, KavClass c, int32_t a) {
  int32_t st = 0;
  fed_.divest(o, f_.handles.attr(c, a), 1, st);
  return st == 0 || fail();
}
bool FederateStartUp::sync(KavSyncPoint p) {
  int32_t st = 0;
  fed_.sync_achieved(kav_sync_label(p), st);
  return st == 0 || fail();
}
// Six values of a foreign body's attribute; false when the federation has none that fit.
bool FederateStartUp::read6(int32_t o, KavClass c, int32_t a, double* v) {
  // Writes no message and sets no error, leaving the decision to the caller: discover ends the
  // start-up for a position but accepts a missing acceleration.
  int32_t st = 0, count = 0;
  // Reading into a local array leaves v untouched when the value is refused, whether for a failed
  // call, a count other than six or a number that is not finite.
  double got[6];
  fed_.get_double(o, f_.handles.attr(c, a), got, 6, count, st);
  if (st != 0 || count != 6) return false;
  for (double x : got)
    if (!std::isfinite(x)) return false;
  std::copy(got, got + 6, v);
  return true;
}

bool FederateStartUp::actuator(int32_t o, double value, double feedback1, double feedback2,
                               const double* limits, const int32_t* info) {
  static const std::string blanks(128, ' ');
  const KavClass A = KavClass::kOneAxisControllable;
  const double feedback[2] = {feedback1, feedback2};
  // The chain stops at the first failure, which has then been reported already. The commanded
  // value is released last, after its start value was sent; the feedback stays with this federate,
  // since one_axis_exchange updates it at each step.
  return upd(o, A, kav::kValue, &value, 1) && upd(o, A, kav::kFeedback, feedback, 2) &&
         updc(o, A, kav::kDescription, blanks) && upd(o, A, kav::kActDInfo, limits, 4) &&
         updi(o, A, kav::kActIInfo, info, 2) && send(o) && divest(o, A, kav::kValue);
}

// The start values of the exported forces of body ib: pass 0 its specified forces, 1 its
// thrusters, 2 its external forces of kinds 1 and 2.
bool FederateStartUp::force_start_values(int32_t pass, int32_t ib) {
  // One routine for three kinds of force: the pass selects the count, the object table and the
  // function that computes the start values, while the updates are the same for all.
  KavObjectTables& t = f_.tables;
  const BodyKeyRecord<const int32_t> body = m_.body(ib);
  const int32_t count = pass == 0 ? body[kSpecForceCount]
                        : pass == 1 ? body[kThrusterCount] : body[kExtForceCount];
  const std::string name = kav_nul_field(m_.body_text(ib, kHlaExportText), 120);
  for (int32_t j = 1; j <= count; ++j) {
    const int32_t o = pass == 0 ? t.specified_force(j, ib)
                      : pass == 1 ? t.thruster(j, ib) : t.external_force(j, ib);
    if (o < 0) continue;
    const ForceStartValues v = pass == 0   ? specified_force_start(m_, ib, j, f_.force_factor)
                               : pass == 1 ? thruster_start(m_, ib, j, f_.force_factor)
                                           : external_force_start(m_, ib, j, f_.force_factor);
    // Thrusters without an object were skipped above and do not count. Two exported thrusters with
    // 100 and 150 as their first value give a first sum of 250, whatever a third, unexported one
    // has.
    if (pass == 1)  // the commanded force of the body sends the sums over its thrusters
      for (int32_t i = 0; i < 2; ++i) f_.body_thruster_sums(ib)[i] += v.dinfo[i];
    const KavClass F = KavClass::kExternalForce;
    const int32_t info = 120;
    if (!updi(o, F, kav::kForceIInfo, &info, 1) || !upd(o, F, kav::kForceDInfo, v.dinfo, 2) ||
        !updc(o, F, kav::kForceCInfo, name) || !upd(o, F, kav::kAttackPoint, v.point, 3) ||
        !upd(o, F, kav::kForce, v.force, 6) || !send(o))
      return false;
  }
  return true;
}

void SETUP_HLA_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t stage, int32_t lpu,
                        int32_t& ierr) {
  FederateStartUp s(iw, ipdms, lpu, ierr);
  TimeDomainFederate& f = time_domain_federate();
  // Checked in every stage, not just the first, because each call may be the one that has to set
  // the force factor.
  if (!s.check_mass_unit()) return;
  // Set before join, which passes it to the federation.
  f.join_time = static_cast<double>(s.model().time_step());
  // An unknown stage returns without an error, leaving ierr as it was.
  if (stage < 1 || stage > 4) return;
  // The stage methods read this flag to decide on bodies, simulation manager and synchronisation,
  // so it must be set before the first of them is called.
  f.full = stage == 1;
  if (f.full) {
    // Tested before the join, so that a model that cannot be run never enters the federation.
    const std::string missing = s.model().unsupported_item();
    if (!missing.empty()) {
      fio::put(lpu, " *** ERROR, NOT YET AVAILABLE : " + missing);
      s.fail_plain();
      return;
    }
    if (!s.join()) return;
  }
  if (stage <= 2) {
    if (!s.handles() || !s.publish_and_subscribe() || !s.allocate() || !s.register_objects())
      return;
    if (stage == 2) return;
  }
  // Stage 1 runs through all the blocks, 2 ends before this line, 3 does only this block, and 4
  // skips it and goes on to the discovery.
  if ((stage == 1 || stage == 3) && !s.start_values()) return;
  if (stage == 3) return;
  if (!s.discover()) return;
  // Reached only when the discovery has succeeded, so the side forces are not switched to the
  // federation after a failed start-up.
  SideForceLinks& links = side_force_links();
  links.hla_active = 1;
  links.group_export = 1;
  // Comes last because the lists copy object numbers from the tables, including those of the
  // foreign bodies that the discovery has just entered.
  prepare_hla_step_lists(iw, ipdms);
}

// A failed read returns false as well, like no request, so the caller must look at ierr to tell
// the two apart.
bool hla_stop_requested(int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  // Without tables or a known simulation manager nobody can ask for a stop, and no call is made.
  if (!f.tables.allocated() || f.tables.sim_manager < 0) return false;
  KavFederation& fed = kav_federation();
  int32_t stop = 0, count = 0, st = 0;
  fed.get_integer(f.tables.sim_manager, f.handles.attr(KavClass::kSimManager, kav::kStopRequested),
                  &stop, 1, count, st);
  if (st == -3) return false;  // nothing published yet
  if (st != 0) {
    federation_texts(lpu, kLongText);
    ierr = -1;
    return false;
  }
  // The flag counts only when exactly one value came; otherwise the initial 0 or an unexpected
  // array could be taken for an answer.
  return count == 1 && stop != 0;
}

}  // namespace vork
