/*
 * Pins down the fixed description of the KAV objects: the attributes of each class, who writes
 * them, the publication and subscription orders, the spelling of names and labels, and the sizes
 * of slender systems and wave lists. The expected values are written out by hand, so a change to
 * the model's tables has to be repeated here. Handles and object tables are checked in their
 * starting state, where -1 means unset, and the object tables also after a first and a second
 * allocation. Each test builds the objects it needs and none relies on another having run.
 */
#include "cosim/kav_object_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vork {
namespace {

// The attribute lists of the classes, written out from the model's tables of attributes: name,
// type code, element count (0: the object's own).
struct ClassCase {
  KavClass c;
  const char* name;
  // The order counts: entry a is compared with column a of the class, so two swapped attributes
  // fail even though the set is the same.
  std::vector<std::tuple<std::string, int32_t, int32_t>> attrs;
};

// Compares the class tables with the list below and checks that fresh handles start from the same
// figures. The diffracted wave is handled after the loop because its ten elevation names follow a
// numbering rule instead of a written list.
TEST(KavObjectModel, ClassesCarryTheirAttributesInOrder) {
  const std::vector<ClassCase> cases = {
      {KavClass::kBody, "KAV.Body",
       {{"position", 3, 6}, {"velocity", 3, 6}, {"acceleration", 3, 6}, {"est_position", 3, 6},
        {"est_velocity", 3, 6}}},
      {KavClass::kExternalForce, "KAV.ExternalForce",
       {{"attackPoint", 3, 3}, {"force", 3, 6}, {"iInfo", 1, 1}, {"dInfo", 3, 2},
        {"cInfo", 4, 120}}},
      {KavClass::kReferencePoint, "KAV.ReferencePoint",
       {{"position", 3, 6}, {"velocity", 3, 6}, {"cInfo", 4, 120}}},
      {KavClass::kOneAxisControllable, "KAV.OneAxisControllable",
       {{"value", 3, 1}, {"feedback", 3, 2}, {"description", 4, 128}, {"dInfo", 3, 4},
        {"iInfo", 1, 2}}},
      {KavClass::kSlenderSystem, "KAV.SlenderSystem",
       {{"systemInfo", 1, 5}, {"nodeCoordinates", 3, 0}, {"elementResults", 3, 0},
        {"segmentDiameter", 3, 0}, {"segmentCapacity", 3, 0}, {"nodeElementMap", 1, 0},
        {"elementSegmentMap", 1, 0}, {"elementLineMap", 1, 0}}},
      {KavClass::kIncidentWave, "KAV.IncidentWave",
       {{"iInfo", 1, 2}, {"rInfo", 3, 6}, {"fourComp", 2, 0}}},
      {KavClass::kLongCrestedWave, "KAV.LongCrestedWave",
       {{"iInfo", 1, 1}, {"rInfo", 3, 3}, {"fourInfo", 2, 0}, {"fourComp", 2, 0}}},
      {KavClass::kControllableConnection, "KAV.ControllableConnection",
       {{"iInfo", 1, 2}, {"position", 3, 6}, {"velocity", 3, 6}}},
      {KavClass::kConnectionPoint, "KAV.ConnectionPoint", {{"iStatus", 1, 1}}},
      {KavClass::kConnectableLineEnd, "KAV.ConnectableLineEnd",
       {{"connectedPoint", 1, 1}, {"iStatus", 1, 1}}},
      {KavClass::kActivePipeRoute, "KAV.ActivePipeRoute",
       {{"systemInfo", 1, 3}, {"pointXY", 3, 0}, {"pointZInc", 3, 0}, {"pointZIncInfo", 1, 1}}},
      {KavClass::kSimManager, "KAV.SimManager", {{"stopRequested", 1, 1}}},
  };
  const KavHandles h;
  for (const ClassCase& k : cases) {
    SCOPED_TRACE(k.name);
    const KavClassSpec& s = kav_class(k.c);
    EXPECT_STREQ(s.name, k.name);
    // This has to stop the test on a mismatch, since the loop below indexes the model's attributes
    // by the length of the expected list and could run past their end.
    ASSERT_EQ(s.attribute_count, static_cast<int32_t>(k.attrs.size()));
    for (size_t a = 0; a < k.attrs.size(); ++a) {
      EXPECT_EQ(s.attributes[a].name, std::get<0>(k.attrs[a]));
      EXPECT_EQ(s.attributes[a].type, std::get<1>(k.attrs[a]));
      EXPECT_EQ(s.attributes[a].count, std::get<2>(k.attrs[a]));
      // The lists handed to publish and initialise start from the same types and counts.
      EXPECT_EQ(h.type[kav_index(k.c)][a], std::get<1>(k.attrs[a]));
      // Entries with count 0, such as nodeCoordinates, must still read 0 here, because their
      // length belongs to the single object and not to the class.
      EXPECT_EQ(h.count[kav_index(k.c)][a], std::get<2>(k.attrs[a]));
      // No federation has been asked for handles yet, so every attribute handle is still the unset
      // mark.
      EXPECT_EQ(h.attribute[kav_index(k.c)][a], -1);
    }
  }
  // The diffracted wave: three info attributes, then z1 .. z10 of single precision, divested.
  const KavClassSpec& d = kav_class(KavClass::kDiffractedWave);
  // 3 + 10 = 13. The assertion also keeps the highest index used below, kZ1 + 9, inside the table.
  ASSERT_EQ(d.attribute_count, 13);
  for (int32_t m = 1; m <= 10; ++m) {
    // The elevation number m counts from 1 while columns are offsets, hence the - 1: z1 sits at
    // kZ1 and z10 at kZ1 + 9.
    EXPECT_EQ(d.attributes[kav::kZ1 + m - 1].name, kav_elevation_name(m));
    EXPECT_EQ(d.attributes[kav::kZ1 + m - 1].type, kAttrFloat);
    EXPECT_EQ(d.attributes[kav::kZ1 + m - 1].writer, KavWriter::kOther);
  }
  // The number is written without padding, which shows at the step from one digit to two.
  EXPECT_EQ(kav_elevation_name(9), "z9");
  EXPECT_EQ(kav_elevation_name(10), "z10");
}

TEST(KavObjectModel, OtherWrittenAttributesAreTheDivestedOnes) {
  // What another federate writes after the start-up: the reference point's position and
  // velocity, the actuator's value, the connection's position and velocity, the line end's
  // connected point, the pipe route's vertical values.
  std::vector<std::string> other;
  // The list is gathered in the numeric order of the enumerators and then by column, so
  // renumbering KavClass changes the expected order below as well. The test on the first letter
  // leaves out z1 to z10 but keeps pointZInc, which begins with p.
  for (int32_t c = 0; c < kKavClassCount; ++c) {
    const KavClassSpec& s = kav_class(static_cast<KavClass>(c));
    for (int32_t a = 0; a < s.attribute_count; ++a)
      if (s.attributes[a].writer == KavWriter::kOther && std::string(s.attributes[a].name)[0] != 'z')
        other.push_back(std::string(s.name) + "." + s.attributes[a].name);
  }
  EXPECT_EQ(other, (std::vector<std::string>{
                       "KAV.ReferencePoint.position", "KAV.ReferencePoint.velocity",
                       "KAV.OneAxisControllable.value", "KAV.ControllableConnection.position",
                       "KAV.ControllableConnection.velocity",
                       "KAV.ConnectableLineEnd.connectedPoint", "KAV.ActivePipeRoute.pointZInc",
                       "KAV.ActivePipeRoute.pointZIncInfo"}));
}

TEST(KavObjectModel, PublicationAndSubscriptionOrders) {
  std::vector<std::string> pub, sub;
  for (KavClass c : kav_publication_order()) pub.push_back(kav_class(c).name);
  for (KavClass c : kav_subscription_order()) sub.push_back(kav_class(c).name);
  EXPECT_EQ(pub, (std::vector<std::string>{
                     "KAV.Body", "KAV.ReferencePoint", "KAV.OneAxisControllable",
                     "KAV.ExternalForce", "KAV.SlenderSystem", "KAV.IncidentWave",
                     "KAV.DiffractedWave", "KAV.LongCrestedWave", "KAV.ControllableConnection",
                     "KAV.ConnectionPoint", "KAV.ConnectableLineEnd", "KAV.ActivePipeRoute"}));
  EXPECT_EQ(sub, (std::vector<std::string>{
                     "KAV.ExternalForce", "KAV.ReferencePoint", "KAV.OneAxisControllable",
                     "KAV.DiffractedWave", "KAV.ControllableConnection", "KAV.ActivePipeRoute",
                     "KAV.ConnectableLineEnd", "KAV.Body", "KAV.SimManager"}));
}

TEST(KavObjectModel, NamesAndLabels) {
  // The number is right-aligned in four places and the trailing blanks of the body name are
  // dropped: 3 gives three blanks and the digit, 1234 fills the field.
  EXPECT_EQ(kav_external_force_name(3, "BARGE   "), "ExtFor   3_BARGE");
  EXPECT_EQ(kav_external_force_name(1234, "B"), "ExtFor1234_B");
  const std::string pipe = kav_pipe_route_name("FED");
  // The federation name is padded with blanks to 120 characters before the five of "_soil" are
  // added, which makes 125.
  EXPECT_EQ(pipe.size(), 125u);
  EXPECT_EQ(pipe.substr(0, 4), "FED ");
  EXPECT_EQ(pipe.substr(120), "_soil");
  const std::string l = kav_sync_label(KavSyncPoint::kInitialization);
  EXPECT_EQ(l, "Object_Initialization_Completed ");
  // Labels are padded to 32 characters, blanks included: the initialization label has 31
  // characters and gets one blank, the discovery label has 26 and gets six.
  EXPECT_EQ(kav_sync_label(KavSyncPoint::kRegistration).size(), 32u);
  EXPECT_EQ(kav_sync_label(KavSyncPoint::kDiscovery), "Object_Discovery_Completed      ");
}

TEST(KavObjectModel, SlenderCountsByKind) {
  // A catenary system of three lines, one of kind 3 and two of 4 segments and 20 elements.
  const std::vector<CatenaryLineCounts> cat = {{3, 4, 20}, {1, 4, 20}, {2, 4, 20}};
  struct Case {
    const char* what;
    SlenderCounts got;
    SlenderCounts want;
  };
  // Expected figures run lines, segments, elements, nodes. In the first row the line of kind 3
  // counts as one segment and one element whatever its own figures say: 1 + 4 + 4 = 9 segments and
  // 1 + 20 + 20 = 41 elements. Each line has one node more than it has elements, so 41 + 3 = 44
  // nodes. In the distributed group it is each segment that has the extra node: parts 0, 3 and 2
  // give 1 + 3 + 2 = 6 elements and 6 + 3 = 9 nodes.
  const Case cases[] = {
      {"catenary", positioning_slender_counts(4, 0, cat), {3, 9, 41, 44}},
      {"catenary, undiscretised", positioning_slender_counts(3, 0, {{1, 0, 0}, {2, 0, 0}}),
       {2, 2, 2, 4}},
      {"force-elongation", positioning_slender_counts(1, 0, {}), {1, 1, 1, 2}},
      {"docking cone", positioning_slender_counts(1, 4, {}), {2, 2, 2, 4}},
      {"fender", positioning_slender_counts(2, 0, {}), {2, 2, 2, 4}},
      {"bumper", positioning_slender_counts(7, 0, {}), {2, 2, 2, 4}},
      {"simple wire of 10 elements", coupling_slender_counts(2, 10), {1, 1, 11, 12}},
      {"external coupling", coupling_slender_counts(4, 0), {1, 1, 2, 3}},
      {"lift line", coupling_slender_counts(7, 0), {1, 1, 2, 3}},
      {"coupling type 5", coupling_slender_counts(5, 0), {2, 2, 2, 4}},
      {"coupling type 8", coupling_slender_counts(8, 0), {2, 2, 2, 4}},
      {"coupling type 9", coupling_slender_counts(9, 0), {1, 1, 1, 2}},
      {"coupling type 1", coupling_slender_counts(1, 0), {1, 1, 1, 2}},
      {"distributed group", distributed_slender_counts({0, 3, 2}), {1, 3, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got.lines, c.want.lines);
    EXPECT_EQ(c.got.segments, c.want.segments);
    EXPECT_EQ(c.got.elements, c.want.elements);
    EXPECT_EQ(c.got.nodes, c.want.nodes);
  }
}

TEST(KavObjectModel, LongCrestedComponentCount) {
  // First range 0.2 .. 1.6 rad/s, step 0.05, second range 0.3 .. 0.9: 28 components.
  EXPECT_EQ(long_crested_component_count(1, 0.05f, 0.2f, 1.6f, 0.3f, 0.9f, 10, 5), 28);
  // Without the second spectrum its range is ignored, even when it is wider.
  EXPECT_EQ(long_crested_component_count(2, 0.05f, 0.2f, 1.6f, 0.1f, 2.0f, 10, 0), 28);
  // With a second spectrum the range runs from the lower of the two starts to the higher of the
  // two ends: (2.0 - 0.1) / 0.05 = 38.
  EXPECT_EQ(long_crested_component_count(2, 0.05f, 0.2f, 1.6f, 0.1f, 2.0f, 10, 3), 38);
  // Method 3 takes its count from the last two arguments, not from frequencies: the last one if it
  // is not zero, otherwise the one before it.
  EXPECT_EQ(long_crested_component_count(3, 0, 0, 0, 0, 0, 40, 12), 12);
  EXPECT_EQ(long_crested_component_count(3, 0, 0, 0, 0, 0, 40, 0), 40);
  // Method 4 gives no long-crested components, even with a valid range and a count of 40.
  EXPECT_EQ(long_crested_component_count(4, 0.05f, 0.2f, 1.6f, 0, 0, 40, 0), 0);
}

TEST(KavObjectModel, TablesStartUnsetAndAreSizedPerKind) {
  KavObjectTables t;
  EXPECT_FALSE(t.allocated());
  KavTableSizes s;
  s.bodies = 2;
  s.couplings = 3;
  s.coupling_points = 4;
  s.max_specified_forces = 2;
  s.max_thrusters = 3;
  s.max_external_forces = 1;
  s.positioning_elements = 5;
  ASSERT_TRUE(t.allocate(s));
  // Indices start at 1, so 2 is the last body. The sizes differ between most kinds, so that a
  // table sized by the wrong figure is more likely to show.
  EXPECT_EQ(t.body(2), -1);
  EXPECT_EQ(t.sim_manager, -1);
  // Per-body tables of several items do not overlap.
  t.thruster(3, 1) = 7;
  // The item comes first and the body second. Thruster 3 of body 1 and thruster 1 of body 2 are
  // neighbours when three slots are kept per body, at offsets 2 and 3; a stride of 2 would put
  // both at offset 2.
  t.thruster(1, 2) = 8;
  t.specified_force(2, 2) = 9;
  EXPECT_EQ(t.thruster(3, 1), 7);
  EXPECT_EQ(t.thruster(1, 2), 8);
  EXPECT_EQ(t.thruster(2, 2), -1);
  EXPECT_EQ(t.specified_force(1, 2), -1);
  t.line_end(2, 3) = 11;
  EXPECT_EQ(t.line_end(1, 3), -1);
  // 4 and 5 are the highest indices the sizes above allow, so this reaches the last entry of each
  // table.
  EXPECT_EQ(t.winch(4), -1);
  EXPECT_EQ(t.positioning_actuator(5), -1);
  // A second allocation starts again from unset entries.
  t.sim_manager = 4;
  ASSERT_TRUE(t.allocate(s));
  EXPECT_EQ(t.thruster(3, 1), -1);
  // The manager's handle is a single member outside the sized tables, so the second allocation has
  // to reset it separately.
  EXPECT_EQ(t.sim_manager, -1);
}

}  // namespace
}  // namespace vork
