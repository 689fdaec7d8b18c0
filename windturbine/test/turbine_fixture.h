// A system in a data base for the turbine set-up: body 1 the nacelle, body 2 the rotor with a
// turbine of 3 blades of 4 elements (the airfoils of test/data/airfoils.dat), two docking cones
// between them and a wire at the rotor; the regulator and airfoil files in a temporary
// working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork::testing {

// Builds a workspace block that the turbine set-up can read as a model: the constructor defines
// the arrays first, then writes key words, names, couplings and turbine records into them. ints()
// and reals() turn an array number into a pointer through the start positions that define() stores
// in ipdms, so an array can be reached only after its define(). Tests alter the system through
// coupling(), attach() or the raw records before they run the set-up.
class TurbineSystem {
 public:
  static constexpr int32_t kBodyWords = 240;
  static constexpr int32_t kRotor = 2, kNacelle = 1;
  static constexpr float kQuarterDegree = 0.004363323f;

  TurbineSystem() : block(40000), ipdms(1000, 0) {
    int32_t ierr = 0;
    DMSOPN(block.data(), 40000, 1000, 1, 6, ierr);
    define(kKeyArray, kKeyWords);
    define(kConstantArray, 20);
    define(kIkbdy, 2 * kBodyWords);
    define(kKcpl, 4 * kCouplingRecordWords);
    define(kTurbineInts, kTurbineFixedInts + 4);
    define(kTurbineReals, kTurbineFixedReals + 12);
    KeyData<int32_t> key(ints(kKeyArray));
    key[kNbdy] = 2;
    key[kNikbdy] = kBodyWords;
    key[kNikcpl] = kCouplingRecordWords;
    key[kNcpl] = 4;
    reals(kConstantArray)[2] = 1.225f;   // air density
    reals(kConstantArray)[11] = 1.8e-5f; // air viscosity
    NS_INIT(30, ierr);
    NS_CREATE(29, 10, 2, 0, ierr);
    int32_t index = 0;
    // Added in this order, the names get the indices 1 and 2 used in foils below.
    for (const char* name : {"ROOT    ", "THIN    "}) NS_ADD_ID(FCStr(std::string_view(name)), index, 29, ierr);
    coupling(1, kDockingConeCoupling, kRotor, kNacelle);
    coupling(2, kDockingConeCoupling, kNacelle, kRotor);
    coupling(3, kSimpleWireCoupling, kRotor, kNacelle);
    // Left out of the rotor's list below; a test attaches it as a third cone.
    coupling(4, kDockingConeCoupling, kNacelle, kRotor);
    attach({3, 1, 2});
    int32_t* t = ints(kTurbineInts);
    t[kTurbineBlades - 1] = 3;
    t[kTurbineElements - 1] = 4;
    const int32_t foils[4] = {1, 2, 2, 2};
    for (int32_t j = 0; j < 4; ++j) t[kTurbineElementNames - 1 + j] = foils[j];
    float* r = reals(kTurbineReals);
    r[kTurbineRadius - 1] = 10.0f;
    // Angles are stored as degrees x pi/720; the set-up is expected to turn this one into 2
    // degrees in radians, four times the stored value.
    r[kTurbineCone - 1] = 2.0f * kQuarterDegree;
    for (int32_t j = 0; j < 4; ++j) {
      // Lengths, chords and twists follow one another in blocks of four. Four lengths of 2 under a
      // radius of 10 leave a hub radius of 2.
      r[kTurbineLengths - 1 + j] = 2.0f;
      r[kTurbineLengths - 1 + 4 + j] = 0.8f - 0.1f * j;
      r[kTurbineLengths - 1 + 8 + j] = (12.0f - 3.0f * j) * kQuarterDegree;
    }
    write_file(dir / "regulator.dat", read_file(data_path("regulator.dat")));
    write_file(dir / "airfoils.dat", read_file(data_path("airfoils.dat")));
  }

  void coupling(int32_t k, int32_t type, int32_t first, int32_t second) {
    int32_t* c = ints(kKcpl) + (k - 1) * kCouplingRecordWords;
    c[kCouplingType - 1] = type;
    c[kCouplingEnd1Body - 1] = first;
    c[kCouplingEnd2Body - 1] = second;
  }
  // The couplings attached to the rotor, in its list order.
  void attach(const std::vector<int32_t>& list) {
    BodyKeyRecord<int32_t> rotor(ints(kIkbdy), kBodyWords, kRotor);
    const KeyData<const int32_t> key(ints(kKeyArray));
    rotor[kAttachedCouplings] = static_cast<int32_t>(list.size());
    for (std::size_t j = 0; j < list.size(); ++j)
      rotor.word(key.coupling_base() + static_cast<int32_t>(j) + 1) = list[j];
  }

  // Array numbers and start positions both count from 1, hence the two subtractions.
  int32_t* ints(int32_t n) { return block.data() + (ipdms[n - 1] - 1); }
  float* reals(int32_t n) { return reinterpret_cast<float*>(ints(n)); }

  ScopedRuntime rt;
  TempDir dir;
  WorkspaceBlock block;
  std::vector<int32_t> ipdms;

 private:
  void define(int32_t n, int32_t len) {
    int32_t ierr = 0, start = 0;
    DMS_DEFINE(block.data(), n, len, 1, 1, ierr);
    DMS_ALLOCATE(block.data(), n, start, 1, ierr);
    ipdms[n - 1] = start;
  }
};

}  // namespace vork::testing
