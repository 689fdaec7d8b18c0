/*
 * Describes the object classes exchanged with other federates and keeps the handles that belong to
 * them. Constant tables give each class its attributes with type, length and writer; KavHandles
 * starts from a copy of types and lengths and adds room for the handles. The name functions build
 * the exact strings under which objects and synchronisation points are known, padding included.
 * The counting functions size slender systems and wave components from the model's input, and
 * KavObjectTables holds one handle per possible object, -1 until one is set.
 */
#include "cosim/kav_object_model.h"

#include <algorithm>
#include <new>

#include "forces/force_elongation.h"
#include "frame/positioning_element_types.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"

namespace vork {

namespace {

using W = KavWriter;
// Short names for the writer column below, which says who supplies an attribute's values.
constexpr W kThis = W::kThisFederate, kOther = W::kOther, kForeign = W::kForeignObject;

// An attribute's place in its table is also its index in the arrays of KavHandles, so reordering a
// table moves its handles. The order here is the one send_body_state expects for its five handles.
constexpr KavAttributeSpec kBodyAttrs[] = {
    {"position", kAttrDouble, 6, kThis},     {"velocity", kAttrDouble, 6, kThis},
    {"acceleration", kAttrDouble, 6, kThis}, {"est_position", kAttrDouble, 6, kThis},
    {"est_velocity", kAttrDouble, 6, kThis}};
constexpr KavAttributeSpec kForceAttrs[] = {
    {"attackPoint", kAttrDouble, 3, kThis}, {"force", kAttrDouble, 6, kThis},
    {"iInfo", kAttrInteger, 1, kThis},      {"dInfo", kAttrDouble, 2, kThis},
    {"cInfo", kAttrCharacter, 120, kThis}};
constexpr KavAttributeSpec kReferenceAttrs[] = {{"position", kAttrDouble, 6, kOther},
                                                {"velocity", kAttrDouble, 6, kOther},
                                                {"cInfo", kAttrCharacter, 120, kThis}};
constexpr KavAttributeSpec kActuatorAttrs[] = {
    {"value", kAttrDouble, 1, kOther},          {"feedback", kAttrDouble, 2, kThis},
    {"description", kAttrCharacter, 128, kThis}, {"dInfo", kAttrDouble, 4, kThis},
    {"iInfo", kAttrInteger, 2, kThis}};
// A count of 0 means that the table fixes no length. Such attributes need their length from
// elsewhere before values are exchanged.
constexpr KavAttributeSpec kSlenderAttrs[] = {
    {"systemInfo", kAttrInteger, 5, kThis},     {"nodeCoordinates", kAttrDouble, 0, kThis},
    {"elementResults", kAttrDouble, 0, kThis},  {"segmentDiameter", kAttrDouble, 0, kThis},
    {"segmentCapacity", kAttrDouble, 0, kThis}, {"nodeElementMap", kAttrInteger, 0, kThis},
    {"elementSegmentMap", kAttrInteger, 0, kThis}, {"elementLineMap", kAttrInteger, 0, kThis}};
constexpr KavAttributeSpec kIncidentAttrs[] = {{"iInfo", kAttrInteger, 2, kThis},
                                               {"rInfo", kAttrDouble, 6, kThis},
                                               {"fourComp", kAttrFloat, 0, kThis}};
// The elevations follow three leading attributes, so z1 has index 3 and zm has index m + 2, up to
// z10 at 12. With 13 entries this is the longest table, and the per-class arrays of KavHandles
// must have room for it.
constexpr KavAttributeSpec kDiffractedAttrs[] = {
    {"iInfo", kAttrInteger, 3, kThis}, {"rInfo", kAttrDouble, 2, kThis},
    {"position", kAttrDouble, 3, kThis}, {"z1", kAttrFloat, 0, kOther},
    {"z2", kAttrFloat, 0, kOther},       {"z3", kAttrFloat, 0, kOther},
    {"z4", kAttrFloat, 0, kOther},       {"z5", kAttrFloat, 0, kOther},
    {"z6", kAttrFloat, 0, kOther},       {"z7", kAttrFloat, 0, kOther},
    {"z8", kAttrFloat, 0, kOther},       {"z9", kAttrFloat, 0, kOther},
    {"z10", kAttrFloat, 0, kOther}};
constexpr KavAttributeSpec kLongCrestedAttrs[] = {
    {"iInfo", kAttrInteger, 1, kThis}, {"rInfo", kAttrDouble, 3, kThis},
    {"fourInfo", kAttrFloat, 0, kThis}, {"fourComp", kAttrFloat, 0, kThis}};
constexpr KavAttributeSpec kConnectionAttrs[] = {{"iInfo", kAttrInteger, 2, kThis},
                                                 {"position", kAttrDouble, 6, kOther},
                                                 {"velocity", kAttrDouble, 6, kOther}};
constexpr KavAttributeSpec kPointAttrs[] = {{"iStatus", kAttrInteger, 1, kThis}};
constexpr KavAttributeSpec kLineEndAttrs[] = {{"connectedPoint", kAttrInteger, 1, kOther},
                                              {"iStatus", kAttrInteger, 1, kThis}};
constexpr KavAttributeSpec kPipeAttrs[] = {
    {"systemInfo", kAttrInteger, 3, kThis}, {"pointXY", kAttrDouble, 0, kThis},
    {"pointZInc", kAttrDouble, 0, kOther},  {"pointZIncInfo", kAttrInteger, 1, kOther}};
// The only attribute whose writer is kForeign: this federate reads the stop request and does not
// publish the class.
constexpr KavAttributeSpec kSimManagerAttrs[] = {{"stopRequested", kAttrInteger, 1, kForeign}};

// N is deduced from the array, so the stored attribute count follows the table when an entry is
// added or removed.
template <size_t N>
constexpr KavClassSpec class_entry(const char* name, const KavAttributeSpec (&a)[N]) {
  return {name, a, static_cast<int32_t>(N)};
}

// Indexed by KavClass.
constexpr KavClassSpec kClasses[kKavClassCount] = {
    class_entry("KAV.Body", kBodyAttrs),
    class_entry("KAV.ExternalForce", kForceAttrs),
    class_entry("KAV.ReferencePoint", kReferenceAttrs),
    class_entry("KAV.OneAxisControllable", kActuatorAttrs),
    class_entry("KAV.SlenderSystem", kSlenderAttrs),
    class_entry("KAV.IncidentWave", kIncidentAttrs),
    class_entry("KAV.DiffractedWave", kDiffractedAttrs),
    class_entry("KAV.LongCrestedWave", kLongCrestedAttrs),
    class_entry("KAV.ControllableConnection", kConnectionAttrs),
    class_entry("KAV.ConnectionPoint", kPointAttrs),
    class_entry("KAV.ConnectableLineEnd", kLineEndAttrs),
    class_entry("KAV.ActivePipeRoute", kPipeAttrs),
    class_entry("KAV.SimManager", kSimManagerAttrs),
};

}  // namespace

// Relies on kClasses standing in the order of KavClass. The compiler does not check that order,
// and a misplaced entry would silently give one class the attributes of another.
const KavClassSpec& kav_class(KavClass c) { return kClasses[kav_index(c)]; }

// Holds the classes with at least one attribute written by this federate, which leaves out
// kSimManager alone.
const std::array<KavClass, 12>& kav_publication_order() {
  using C = KavClass;
  static constexpr std::array<KavClass, 12> order = {
      C::kBody,          C::kReferencePoint,         C::kOneAxisControllable,
      C::kExternalForce, C::kSlenderSystem,          C::kIncidentWave,
      C::kDiffractedWave, C::kLongCrestedWave,       C::kControllableConnection,
      C::kConnectionPoint, C::kConnectableLineEnd,   C::kActivePipeRoute};
  return order;
}

// This list cannot be derived from the writer column: kBody and kExternalForce are subscribed
// although their tables name only this federate as writer. The four classes left out also have no
// other writer.
const std::array<KavClass, 9>& kav_subscription_order() {
  using C = KavClass;
  static constexpr std::array<KavClass, 9> order = {
      C::kExternalForce,          C::kReferencePoint,   C::kOneAxisControllable,
      C::kDiffractedWave,         C::kControllableConnection, C::kActivePipeRoute,
      C::kConnectableLineEnd,     C::kBody,             C::kSimManager};
  return order;
}

// Must give the names in kDiffractedAttrs, so m runs from 1 to 10.
std::string kav_elevation_name(int32_t m) { return "z" + std::to_string(m); }

// The names stand in the order of KavSyncPoint, whose value is the index. The label always has 32
// characters: the longest name has 31 and gets one blank, and a name beyond 32 would be cut.
std::string kav_sync_label(KavSyncPoint p) {
  static const char* const names[] = {"Object_Registration_Completed",
                                      "Object_Initialization_Completed",
                                      "Object_Discovery_Completed"};
  std::string s = names[static_cast<int32_t>(p)];
  s.resize(32, ' ');
  return s;
}

std::string kav_external_force_name(int32_t j, const std::string& body_id) {
  fio::Rec r;
  r.A("ExtFor").I(j, 4).A("_");
  std::string id = body_id;
  // Only trailing blanks go. For an all-blank id the search gives npos, npos + 1 wraps to 0 and
  // the whole id is erased, so the name ends with the underscore.
  id.erase(id.find_last_not_of(' ') + 1);
  return r.str() + id;
}

// The suffix always starts after 120 characters, so a two-letter name is followed by 118 blanks
// and then _soil, 125 characters in all. A longer federate name is cut to 120 first.
std::string kav_pipe_route_name(const std::string& federate_name) {
  std::string s = federate_name;
  s.resize(120, ' ');
  return s + "_soil";
}

// Each case keeps nodes = elements + lines, since a line has one node more than it has elements.
// The argument lines is read only for the four line types.
SlenderCounts positioning_slender_counts(int32_t type, int32_t variant,
                                         const std::vector<CatenaryLineCounts>& lines) {
  SlenderCounts c;
  switch (static_cast<PositioningElementType>(type)) {  // no default: a new type is counted too
    case kForceElongation:
      c.lines = variant == kDockingCone ? 2 : 1;  // a docking cone: its pin and its cone
      c.segments = c.elements = c.lines;
      // The lines share no nodes and have one element each, so each brings its own two ends.
      c.nodes = 2 * c.lines;
      break;
    case kFender:
    case kBumper:
      c = {2, 2, 2, 4};
      break;
    case kSpecifiedCharacteristics:
    case kCatenaryLine:
    case kCatenaryLineDynamics:
    case kFiniteElementLine:
      c.lines = static_cast<int32_t>(lines.size());
      for (const CatenaryLineCounts& l : lines) {
        // A line without a usable division counts as one segment with one element. For example, a
        // catenary line with 3 segments and 20 profile elements beside a line of specified
        // characteristics gives 2 lines, 4 segments, 21 elements and 23 nodes.
        const bool discretised = l.kind != kSpecifiedCharacteristics && l.segments > 0;
        c.segments += discretised ? l.segments : 1;
        c.elements += discretised ? l.profile_elements : 1;
      }
      c.nodes = c.elements + c.lines;
      break;
  }
  return c;
}

// The rows also keep nodes = elements + lines. Only the simple wire depends on wire_elements: 10
// of them give 11 elements and 12 nodes.
SlenderCounts coupling_slender_counts(int32_t type, int32_t wire_elements) {
  // Lines, segments, elements, nodes; no default: a new kind is counted here too.
  switch (static_cast<CouplingType>(type)) {
    case kSimpleWireCoupling:
      return {1, 1, wire_elements + 1, wire_elements + 2};
    case kExternalCoupling:
    case kLiftLineCoupling:
      return {1, 1, 2, 3};
    case kFenderCoupling:  // the two sides of a contact
    case kBumperCoupling:
    case kDockingConeCoupling:
      return {2, 2, 2, 4};
    case kFixedElongationCoupling:
    case kMultipleWireCoupling:
    case kRatchetCoupling:
    case kMomentCoupling:
      return {1, 1, 1, 2};
  }
  return {1, 1, 1, 2};  // a word that names no kind
}

// Here each segment has its own end nodes, shared with no neighbour, so nodes are elements plus
// segments and not elements plus lines. Divisions of 3, 0 and 2 give 3 + 1 + 2 = 6 elements and 9
// nodes.
SlenderCounts distributed_slender_counts(const std::vector<int32_t>& divisions) {
  SlenderCounts c;
  c.lines = 1;
  c.segments = static_cast<int32_t>(divisions.size());
  // A division of zero or less still counts as one element, so no segment vanishes from the
  // totals.
  for (int32_t d : divisions) c.elements += std::max(d, 1);
  c.nodes = c.elements + c.segments;
  return c;
}

// Methods 1 and 2 derive the count from the range and the step dw, which must be above zero;
// method 3 takes a given count, and other methods have no components.
int32_t long_crested_component_count(int32_t method, float dw, float w1, float w2, float w3,
                                     float w4, int32_t first_count, int32_t second_count) {
  // The second count replaces the first; the two are not added.
  if (method == 3) return second_count > 0 ? second_count : first_count;
  if (method != 1 && method != 2) return 0;
  // For methods 1 and 2 a positive second_count only switches the second range on. The result
  // spans both ranges, including a gap between them: 0.2 to 0.8 and 1.0 to 2.0 are counted as 0.2
  // to 2.0.
  const float lo = second_count > 0 ? std::min(w1, w3) : w1;
  const float hi = second_count > 0 ? std::max(w2, w4) : w2;
  // The cast cuts off the fraction, and the added 0.1 keeps a quotient that rounding left just
  // below a whole number from losing one: 17.9999 gives 18, while 18.5 also gives 18.
  return static_cast<int32_t>((hi - lo) / dw + 0.1f);
}

// All handles start at -1, the value of a failed look-up. Places beyond a class's own attributes
// keep handle -1 with type and count 0.
KavHandles::KavHandles() {
  class_handle.fill(-1);
  for (int32_t c = 0; c < kKavClassCount; ++c) {
    attribute[c].fill(-1);
    type[c].fill(0);
    count[c].fill(0);
    const KavClassSpec& s = kClasses[c];
    for (int32_t a = 0; a < s.attribute_count; ++a) {
      type[c][a] = s.attributes[a].type;
      count[c][a] = s.attributes[a].count;
    }
  }
}

// Old tables are dropped first, so handles from an earlier allocation do not survive, whether this
// one succeeds or fails.
bool KavObjectTables::allocate(const KavTableSizes& s) {
  release();
  sizes_ = s;
  // The clamp matters because a negative size cast to size_t would become a huge one; such a size
  // gives an empty table instead.
  const auto fill = [](std::vector<int32_t>& t, int64_t n) { t.assign(static_cast<size_t>(std::max<int64_t>(n, 0)), -1); };
  try {
    // Held in 64 bits so that the products with the per-body maxima below are formed without
    // 32-bit overflow.
    const int64_t nb = s.bodies;
    for (auto* t : {&body_, &foreign_body_, &reference_point_, &commanded_force_,
                    &diffracted_wave_})
      fill(*t, nb);
    // Per-body tables reserve the maximum for every body, used or not: 3 bodies with at most 4
    // forces take 12 entries.
    fill(specified_, nb * s.max_specified_forces);
    fill(thruster_, nb * s.max_thrusters);
    fill(external_, nb * s.max_external_forces);
    fill(positioning_slender_, nb * s.max_positioning_elements);
    fill(distributed_slender_, nb * s.max_distributed_groups);
    fill(coupling_slender_, s.couplings);
    fill(general_line_, s.general_line_systems);
    for (auto* t : {&winch_, &tensioner_, &connection_, &connection_point_})
      fill(*t, s.coupling_points);
    fill(positioning_actuator_, s.positioning_elements);
    // Two entries for each coupling, one per line end.
    fill(line_end_, 2 * int64_t{s.couplings});
  } catch (const std::bad_alloc&) {
    // Some tables may already be filled when memory runs out. Releasing them all leaves the object
    // empty, not half sized.
    release();
    return false;
  }
  large_patch = small_patch = long_crested = pipe_route = sim_manager = -1;
  // Set last, so the flag is true only once every table has its size.
  allocated_ = true;
  return true;
}

// Swapping with an empty vector gives the memory back, which clear() need not do. May be called
// repeatedly, also on tables that were never allocated. A table added to allocate belongs in this
// list too.
void KavObjectTables::release() {
  for (auto* t : {&body_, &foreign_body_, &reference_point_, &commanded_force_,
                  &diffracted_wave_, &specified_, &thruster_, &external_,
                  &positioning_slender_, &distributed_slender_, &coupling_slender_,
                  &general_line_, &winch_, &tensioner_, &connection_, &connection_point_,
                  &positioning_actuator_, &line_end_})
    std::vector<int32_t>().swap(*t);
  large_patch = small_patch = long_crested = pipe_route = sim_manager = -1;
  allocated_ = false;
  sizes_ = {};
}

}  // namespace vork
