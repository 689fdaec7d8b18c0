// The co-simulation federation as the force and body routines see it: attribute updates and
// sends of exported objects, attribute reads of discovered objects, and the export set-up of the
// run (object and attribute handles, the federation force factor). The routines go through a
// table that the federation link fills when it joins; while it is empty (no federation, or the
// do-nothing link) every call reports kBridgeNotJoined, which the callers treat as an error. A
// test fills the table with a recording fake.
#pragma once

#include <cstdint>

namespace vork {

// Status of a bridge call.
enum BridgeStatus : int32_t {
  kBridgeOk = 0,
  kBridgeNotJoined = -1,
  kBridgeFailed = -2,
  kBridgeNoValue = -3,  // a read attribute that has no value yet
};

// Handles of objects and attributes (0: none).
using HlaHandle = int64_t;

struct HlaBindings {
  // Sets attribute `attribute` of object `object` to values(1..n) for the next send.
  int32_t (*update_double_attribute)(HlaHandle object, HlaHandle attribute, const double* values,
                                     int32_t n) = nullptr;
  // Sends the pending updates of `object`.
  int32_t (*send_object_updates)(HlaHandle object) = nullptr;
  // Reads at most `capacity` values of attribute `attribute` of a discovered object into
  // values; `count` receives the number received (which may exceed the capacity: the caller
  // refuses such a value).
  int32_t (*get_double_attribute)(HlaHandle object, HlaHandle attribute, double* values,
                                  int32_t capacity, int32_t& count) = nullptr;
  // Export set-up: the object handle of an exported item, 0 when it is not exported.
  //   kind  one of HlaObjectKind; a, b its numbers (coupling: a the coupling; coupling point: a
  //         the point; positioning element group or catenary system: a the body, b the group;
  //         thruster: a the body, b the thruster; body reference objects: a the body)
  HlaHandle (*object_handle)(int32_t kind, int32_t a, int32_t b) = nullptr;
  // The attribute handle of one of HlaAttribute for objects of `kind`.
  HlaHandle (*attribute_handle)(int32_t kind, int32_t attribute) = nullptr;
};

// Kinds of exported and discovered objects.
enum HlaObjectKind : int32_t {
  kHlaCoupling = 1,         // class "KAV.SlenderSystem", one per coupling
  kHlaCouplingPoint = 2,     // a coupling point's winch or tensioner (a the point)
  kHlaPositioningGroup = 3,
  kHlaCatenarySystem = 4,
  kHlaThruster = 5,
  kHlaExternalForce = 6,    // class "KAV.ExternalForce" of a body (commanded force)
  kHlaReferencePoint = 7,   // a body's reference-point object
  kHlaSlenderGroup = 8,     // a body's slender-element group
  kHlaSpecifiedForce = 9,   // a body's specified force (a the body, b the force)
  kHlaGeneralLineSystem = 10,  // a general-line system (a the system)
  // class "KAV.ControllableConnection": the motion of a coupling point that another federate
  // prescribes (a the point); a point may have a winch object besides.
  kHlaControlledPoint = 11,
};

// Attributes of those objects.
enum HlaAttribute : int32_t {
  kHlaNodeCoordinates = 1,  // "nodeCoordinates", three coordinates per point
  kHlaElementResults = 2,   // "elementResults": tensions and element results
  kHlaThrusterForce = 3,
  kHlaWinchSpeedCommand = 4,
  kHlaWinchState = 5,
  kHlaAttackPoint = 6,      // "attackPoint"
  kHlaForce = 7,            // "force"
  kHlaPosition = 8,         // "position"
  kHlaVelocity = 9,         // "velocity"
};

// The run's table.
HlaBindings& hla_bindings();

// The three calls through the table; kBridgeNotJoined while the table is empty.
int32_t HLA_UPDATE_DOUBLE_ATTRIBUTE(HlaHandle object, HlaHandle attribute, const double* values,
                                    int32_t n);
int32_t HLA_SEND_OBJECT_UPDATES(HlaHandle object);
int32_t HLA_GET_DOUBLE_ATTRIBUTE(HlaHandle object, HlaHandle attribute, double* values,
                                 int32_t capacity, int32_t& count);
HlaHandle hla_object_handle(int32_t kind, int32_t a, int32_t b = 0);
HlaHandle hla_attribute_handle(int32_t kind, int32_t attribute);

// The federation force factor for a mass unit name (4 characters, blank padded): 1000 for "MG"
// in any case, 1 for "KG" in any case and for any other unit.
double hla_force_factor(const char* mass_unit);

}  // namespace vork
