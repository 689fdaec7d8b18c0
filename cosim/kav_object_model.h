// The object model that this suite shares with the other federates of a co-simulation: the
// thirteen object classes with their attributes (name, type code, element count, writer), the
// orders of publication and subscription, the rules that name objects, the three
// synchronisation points of a federate's start-up, and the tables in which a federate keeps its
// class, attribute and object handles for the whole run.
//
// Units on the wire: forces, moments, tensions and capacities in N and N m (multiplied by the
// federation force factor before they are sent, divided by it when received); lengths, times and
// angles in the units of the system description.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vork {

// Type codes of attribute values, as the bridge passes them.
enum AttributeTypeCode : int32_t {
  kAttrInteger = 1,  // 32-bit integer
  kAttrFloat = 2,    // 32-bit float
  kAttrDouble = 3,   // 64-bit float
  kAttrCharacter = 4,
};

// Who updates an attribute once the start-up is over.
enum class KavWriter : int32_t {
  kThisFederate,   // kept and written every step here
  kOther,          // divested after its start value; read here from then on
  kForeignObject,  // belongs to an object another federate registered; only read here
};

// The classes, in the order their handles are obtained.
enum class KavClass : int32_t {
  kBody,
  kExternalForce,
  kReferencePoint,
  kOneAxisControllable,
  kSlenderSystem,
  kIncidentWave,
  kDiffractedWave,
  kLongCrestedWave,
  kControllableConnection,
  kConnectionPoint,
  kConnectableLineEnd,
  kActivePipeRoute,
  kSimManager,
};
inline constexpr int32_t kKavClassCount = 13;
inline constexpr int32_t kKavMaxAttributes = 13;  // KAV.DiffractedWave: 3 info + z1 .. z10

// Attribute positions (from 0) inside their class, in the order of the class's list.
namespace kav {
enum BodyAttr : int32_t { kPosition, kVelocity, kAcceleration, kEstPosition, kEstVelocity };
enum ForceAttr : int32_t { kAttackPoint, kForce, kForceIInfo, kForceDInfo, kForceCInfo };
enum ReferenceAttr : int32_t { kRefPosition, kRefVelocity, kRefCInfo };
enum ActuatorAttr : int32_t { kValue, kFeedback, kDescription, kActDInfo, kActIInfo };
enum SlenderAttr : int32_t {
  kSystemInfo,
  kNodeCoordinates,
  kElementResults,
  kSegmentDiameter,
  kSegmentCapacity,
  kNodeElementMap,
  kElementSegmentMap,
  kElementLineMap,
};
enum IncidentAttr : int32_t { kIncIInfo, kIncRInfo, kIncFourComp };
enum DiffractedAttr : int32_t { kDiffIInfo, kDiffRInfo, kDiffPosition, kZ1 };
enum LongCrestedAttr : int32_t { kLcIInfo, kLcRInfo, kLcFourInfo, kLcFourComp };
enum ConnectionAttr : int32_t { kConnIInfo, kConnPosition, kConnVelocity };
enum ConnectionPointAttr : int32_t { kPointIStatus };
enum LineEndAttr : int32_t { kConnectedPoint, kEndIStatus };
enum PipeRouteAttr : int32_t { kPipeSystemInfo, kPointXY, kPointZInc, kPointZIncInfo };
enum SimManagerAttr : int32_t { kStopRequested };
}  // namespace kav

inline constexpr int32_t kDiffractedElevationAttributes = 10;  // z1 .. z10

struct KavAttributeSpec {
  const char* name;
  AttributeTypeCode type;
  int32_t count;  // element count; 0 where each object has its own (set at registration)
  KavWriter writer;
};

struct KavClassSpec {
  const char* name;
  const KavAttributeSpec* attributes;
  int32_t attribute_count;
};

// The class table of the model, indexed by KavClass.
const KavClassSpec& kav_class(KavClass c);
inline int32_t kav_index(KavClass c) { return static_cast<int32_t>(c); }

// Publication (every class but the simulation manager) and subscription, in their orders. The
// simulation manager is subscribed with `stopRequested` only, which is its whole list.
const std::array<KavClass, 12>& kav_publication_order();
const std::array<KavClass, 9>& kav_subscription_order();

// The name of elevation attribute m (1 .. 10) of a diffracted-wave object: "z" and m without
// leading blanks.
std::string kav_elevation_name(int32_t m);

// The three synchronisation points of the start-up, each a 32-character label (blank padded).
enum class KavSyncPoint : int32_t { kRegistration, kInitialization, kDiscovery };
std::string kav_sync_label(KavSyncPoint p);

// The object name of external force j (its position among the body's external forces, exported
// or not) of the body with identifier `body_id`: "ExtFor", j in a four-character field, "_", the
// identifier without trailing blanks.
std::string kav_external_force_name(int32_t j, const std::string& body_id);

// The pipe-route object's name: the 120-character federate name field followed by "_soil".
std::string kav_pipe_route_name(const std::string& federate_name);

inline constexpr const char* kKavSimManagerName = "simManager";
inline constexpr const char* kKavLargePatchName = "IncidentWave_LargePatch";
inline constexpr const char* kKavSmallPatchName = "IncidentWave_SmallPatch";
inline constexpr const char* kKavLongCrestedName = "LongCrestedWave";

// ---- Counts of per-object attributes -------------------------------------------------------

// The four counts of a slender-system object.
struct SlenderCounts {
  int32_t lines = 0, segments = 0, elements = 0, nodes = 0;
};

// One catenary line of a body's catenary system, as the counts see it.
struct CatenaryLineCounts {
  int32_t kind = 0;             // element type; a given table (kSpecifiedCharacteristics) never
                                // counts its discretisation
  int32_t segments = 0;         // segment count of a discretised line, 0 otherwise
  int32_t profile_elements = 0; // element count of a discretised line
};

// A positioning element of `type` (1 force-elongation, 2 fender, 3 to 6 catenary systems,
// 7 bumper); `variant` the type-1 variant word (4: docking cone); `lines` the body's catenary
// lines for types 3 to 6.
SlenderCounts positioning_slender_counts(int32_t type, int32_t variant,
                                         const std::vector<CatenaryLineCounts>& lines);
// A coupling of `type`; `wire_elements` the element count of a simple wire (type 2).
SlenderCounts coupling_slender_counts(int32_t type, int32_t wire_elements);
// A distributed-element group whose elements have the given division counts (0 counts as 1).
SlenderCounts distributed_slender_counts(const std::vector<int32_t>& divisions);

// Components of the long-crested wave. Methods 1 and 2: step dw, first range [w1, w2], second
// range [w3, w4] when second_count > 0; method 3: the second component count when above 0, else
// the first. Other methods: 0.
int32_t long_crested_component_count(int32_t method, float dw, float w1, float w2, float w3,
                                     float w4, int32_t first_count, int32_t second_count);

// ---- Handles kept for the run ----------------------------------------------------------------

// Class and attribute handles and the per-class lists handed to publish and initialise
// (handles, type codes, element counts). Handles are made by the bridge; -1 until obtained.
struct KavHandles {
  std::array<int32_t, kKavClassCount> class_handle{};
  std::array<std::array<int32_t, kKavMaxAttributes>, kKavClassCount> attribute{};
  std::array<std::array<int32_t, kKavMaxAttributes>, kKavClassCount> type{};
  std::array<std::array<int32_t, kKavMaxAttributes>, kKavClassCount> count{};
  KavHandles();
  int32_t cls(KavClass c) const { return class_handle[kav_index(c)]; }
  int32_t attr(KavClass c, int32_t a) const { return attribute[kav_index(c)][a]; }
  int32_t* attrs(KavClass c) { return attribute[kav_index(c)].data(); }
  const int32_t* attrs(KavClass c) const { return attribute[kav_index(c)].data(); }
  int32_t* types(KavClass c) { return type[kav_index(c)].data(); }
  int32_t* counts(KavClass c) { return count[kav_index(c)].data(); }
};

// The sizes from which the object tables are dimensioned.
struct KavTableSizes {
  int32_t bodies = 0;
  int32_t couplings = 0;
  int32_t coupling_points = 0;
  int32_t general_line_systems = 0;
  int32_t positioning_elements = 0;  // of the whole system
  int32_t max_specified_forces = 0;  // largest per-body counts
  int32_t max_thrusters = 0;
  int32_t max_external_forces = 0;
  int32_t max_positioning_elements = 0;
  int32_t max_distributed_groups = 0;
};

// One object-handle table per kind of object, every entry -1 until its object is registered or
// found. Per-body tables of several items are indexed (item, body), items from 1, bodies from 1.
class KavObjectTables {
 public:
  // Allocates every table for `sizes` and sets every entry to -1; false when the memory cannot
  // be had.
  bool allocate(const KavTableSizes& sizes);
  void release();
  bool allocated() const { return allocated_; }
  const KavTableSizes& sizes() const { return sizes_; }

  // One entry per body (from 1).
  int32_t& body(int32_t ib) { return body_[ib - 1]; }
  int32_t& foreign_body(int32_t ib) { return foreign_body_[ib - 1]; }
  int32_t& reference_point(int32_t ib) { return reference_point_[ib - 1]; }
  int32_t& commanded_force(int32_t ib) { return commanded_force_[ib - 1]; }
  int32_t& diffracted_wave(int32_t ib) { return diffracted_wave_[ib - 1]; }
  // Item j (from 1) of body ib.
  int32_t& specified_force(int32_t j, int32_t ib) { return at(specified_, sizes_.max_specified_forces, j, ib); }
  int32_t& thruster(int32_t j, int32_t ib) { return at(thruster_, sizes_.max_thrusters, j, ib); }
  int32_t& external_force(int32_t j, int32_t ib) { return at(external_, sizes_.max_external_forces, j, ib); }
  int32_t& positioning_slender(int32_t j, int32_t ib) { return at(positioning_slender_, sizes_.max_positioning_elements, j, ib); }
  int32_t& distributed_slender(int32_t j, int32_t ib) { return at(distributed_slender_, sizes_.max_distributed_groups, j, ib); }
  // One entry per coupling, general-line system, coupling point or positioning element.
  int32_t& coupling_slender(int32_t k) { return coupling_slender_[k - 1]; }
  int32_t& general_line(int32_t s) { return general_line_[s - 1]; }
  int32_t& winch(int32_t p) { return winch_[p - 1]; }
  int32_t& tensioner(int32_t p) { return tensioner_[p - 1]; }
  int32_t& connection(int32_t p) { return connection_[p - 1]; }
  int32_t& connection_point(int32_t p) { return connection_point_[p - 1]; }
  int32_t& positioning_actuator(int32_t e) { return positioning_actuator_[e - 1]; }
  // End e (1 or 2) of coupling k.
  int32_t& line_end(int32_t e, int32_t k) { return line_end_[2 * (k - 1) + (e - 1)]; }
  // Single objects.
  int32_t large_patch = -1, small_patch = -1, long_crested = -1, pipe_route = -1,
          sim_manager = -1;

 private:
  static int32_t& at(std::vector<int32_t>& t, int32_t per_body, int32_t j, int32_t ib) {
    return t[static_cast<size_t>(ib - 1) * per_body + (j - 1)];
  }
  KavTableSizes sizes_;
  bool allocated_ = false;
  std::vector<int32_t> body_, foreign_body_, reference_point_, commanded_force_, diffracted_wave_,
      specified_, thruster_, external_, positioning_slender_, distributed_slender_,
      coupling_slender_, general_line_, winch_, tensioner_, connection_, connection_point_,
      positioning_actuator_, line_end_;
};

}  // namespace vork
