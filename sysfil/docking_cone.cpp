// The docking cone: a guide pin at one end entering a cone at the other, described by radial
// compression characteristics (radial distance [L], force [F], damping) at axial stations Z [L]
// along the cone. As a coupling element ("DOCK CONE COUP") it joins two ends and stores double
// precision values in the coupling data; as a positioning element of one body ("DOCK CONE
// POSI") its end point is fixed in global axes and it stores single precision values. Both read
// the stations and characteristics alike and store the cone's slopes dR/dZ between the
// stations, which the force laws need for the wall's axial push; the cone must narrow with the
// axial distance.
#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr float kZeroForce = 1.0e-8f;   // a force below it leaves the pin free: inside the cone
constexpr float kShortDirection = 0.001f;  // squared length below which a direction is refused

// The two forms differ in their message layout and a few texts.
struct ConeStyle {
  bool positioning;  // messages indented five columns without an empty line before them
};

void cone_message(const ConeStyle& s, int32_t lpu, std::string_view text) {
  if (s.positioning) {
    fio::write_record(lpu, "     " + std::string(text));
  } else {
    element_message(lpu, text);
  }
}

// The places of the cone's table in the element's values: per station j the npt radial
// distances, the nax axial distances, the forces and damping in the order of the distances,
// and the nax - 1 slopes dR/dZ between the stations.
template <class T>
struct ConeTable {
  T* radial;
  T* axial;
  T* force;
  T* damping;
  T* slopes;
};

// Reads the axial stations and the radial characteristics. False when a card cannot be decoded
// (one error); every other fault counts one error and the reading goes on.
template <class T>
bool read_cone_table(const ConeStyle& s, int32_t npt, int32_t nax, const ConeTable<T>& t,
                     bool echo, int32_t lpu, int32_t& ierr) {
  bool negative = false;
  for (int32_t j = 0; j < nax; ++j) {
    int32_t number = 0;
    float z = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_INT1(number);
    FREAD_REAL1(z);
    if (FREAD_STATUS() != 0) {
      --ierr;
      return false;
    }
    t.axial[j] = z;
    if (z < 0.0f) negative = true;
    if (j >= 1 && !(z > static_cast<float>(t.axial[j - 1]))) {
      fio::Rec r;
      if (s.positioning) {
        r.A("     *** ERROR, Axial distance no. ").I(j, 2)
            .A(" is greater than or equal to next distance");
      } else {
        r.A(" *** ERROR, DISTANCE NO. ").I(j, 2).A(" IS GREATER THAN OR EQUAL TO NEXT DISTANCE");
      }
      fio::write_record(lpu, "");
      fio::write_record(lpu, r.str());
      --ierr;
    }
  }
  if (echo || negative) {
    write_header(lpu, "AXIAL DISTANCES WITH CHARACTERISTICS", 36);
    for (int32_t j = 0; j < nax; ++j) {
      fio::Rec r;
      r.X(5).I(j + 1, 4).X(4).F(static_cast<float>(t.axial[j]), 10, 3).A(" (L)");
      fio::write_record(lpu, r.str());
    }
    if (negative) {
      cone_message(s, lpu, "*** ERROR, Axial distances must be POSITIVE");
      --ierr;
    }
  }
  if (echo)
    characteristic_heading(lpu, s.positioning ? "FORCE-ELONGATION CHARACTERISTIC"
                                              : "CHARACTERISTICS OF DOCKING CONE",
                           s.positioning);
  float radius = 0.0f, previous_radius = 0.0f;
  for (int32_t j = 0; j < nax; ++j) {
    for (int32_t i = 0; i < npt; ++i) {
      float d = 0.0f, f = 0.0f, c = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_REAL3(d, f, c);
      if (FREAD_STATUS() != 0) {
        --ierr;
        return false;
      }
      const int32_t k = j * npt + i;
      t.radial[k] = d;
      t.force[k] = f;
      t.damping[k] = c;
      const bool below = d < 0.0f;
      const bool order = i >= 1 && !(d > static_cast<float>(t.radial[k - 1]));
      if (echo || below || order) characteristic_row(lpu, d, f, c);
      if (below) {
        cone_message(s, lpu, "*** ERROR, Distances can not be NEGATIVE");
        --ierr;
      }
      if (order) {
        cone_message(s, lpu, s.positioning ? "*** ERROR, Radial distances must be INCREASING"
                                           : "*** ERROR, Distances must be INCREASING");
        --ierr;
      }
    }
    // The cone's radius at the station: the largest distance without force.
    bool found = false;
    float largest = 0.0f;
    for (int32_t i = 0; i < npt; ++i) {
      const int32_t k = j * npt + i;
      if (static_cast<float>(t.force[k]) < kZeroForce &&
          (!found || static_cast<float>(t.radial[k]) > largest)) {
        largest = static_cast<float>(t.radial[k]);
        found = true;
      }
    }
    previous_radius = radius;
    if (found) radius = largest;
    if (j == 0) continue;
    const float dz = static_cast<float>(t.axial[j]) - static_cast<float>(t.axial[j - 1]);
    const float slope = dz > 0.0f ? (radius - previous_radius) / dz : 0.0f;
    t.slopes[j - 1] = slope;
    if (slope > 0.0f) {
      cone_message(s, lpu, "*** ERROR, Slope (dR/dZ) must be NEGATIVE");
      --ierr;
    }
  }
  return true;
}

// The direction of the cone from its end: normalised, or kept as read (one error) when it is too
// short to give one.
void cone_direction(const ConeStyle& s, float* dv, std::string_view title, bool echo,
                    int32_t lpu, int32_t& ierr) {
  const float sq = dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2];
  if (sq < kShortDirection) {
    cone_message(s, lpu, s.positioning ? "*** ERROR, Direction vector is TOO SHORT"
                                       : "*** ERROR, Direction vector is too SHORT");
    --ierr;
  } else {
    const float len = std::sqrt(sq);
    for (int i = 0; i < 3; ++i) dv[i] /= len;
  }
  if (!echo) return;
  write_header(lpu, title, static_cast<int32_t>(title.size()));
  ECHO_REAL_PARAM("X-component", "DV1", dv[0], 0, " ", lpu);
  ECHO_REAL_PARAM("Y-component", "DV2", dv[1], 0, " ", lpu);
  ECHO_REAL_PARAM("Z-component", "DV3", dv[2], 0, " ", lpu);
}

// RADMAX and AMY: a maximum radius that is not positive counts one error and is stored as 0;
// a negative friction coefficient is taken as 0.
bool read_entry_card(const ConeStyle& s, float& radmax, float& amy, bool echo, int32_t lpu,
                     int32_t& ierr) {
  radmax = 0.0f;
  amy = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_REAL2(radmax, amy);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return false;
  }
  const bool bad = radmax <= 0.0f;
  echo_real(echo, "Maximum radial distance at entry", "RADMAX", radmax, bad, "(L)", lpu);
  if (bad) {
    cone_message(s, lpu, "*** ERROR, Maximum radius must be positive");
    --ierr;
    radmax = 0.0f;
  }
  amy = std::max(amy, 0.0f);
  echo_real(echo, "Friction coefficient", "AMY", amy, false, " ", lpu);
  return true;
}

// The number of axial stations: below 1 one error and no station.
bool read_station_count(const ConeStyle& s, int32_t& nax, bool check, bool echo, int32_t lpu,
                        int32_t& ierr) {
  nax = 0;
  FREAD_NEXT_CARD();
  FREAD_INT1(nax);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return false;
  }
  if (!check) return true;
  const bool bad = nax < 1;
  echo_int(echo, "Number of axial points", txt(s.positioning ? "NAXPTS" : "NAXD"), nax, bad, " ",
           lpu);
  if (bad) {
    cone_message(s, lpu, "*** ERROR, Number of axial points must be POSITIVE");
    --ierr;
    nax = 0;
  }
  return true;
}

int32_t cone_values(int32_t npt, int32_t nax, int32_t fixed) {
  const int64_t p = std::max(npt, 0), a = std::max(nax, 0);
  return static_cast<int32_t>(std::min<int64_t>(3 * p * a + 2 * a + fixed, INT32_MAX));
}

}  // namespace

// ---- The coupling element ---------------------------------------------------------------------

void REDCCP(const CouplingElement& e) {
  if (!begin_element(e, "== DOCKING CONE COUPLING CHARACTERISTICS ==", "REDCCP")) return;
  const ConeStyle style{false};
  const bool store = e.pass == 2;
  const bool echo = store && e.print_level >= 2;
  double ends[6] = {};  // stored once the room of the values is known
  if (!read_ends(e, ends, false, "REDCCP")) return;
  int32_t npt = 0, intpoc = 1, ehla = 0, nax = 0;
  float exp = 1.0f, vemic = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(npt);
  FREAD_REAL1(exp);
  FREAD_INT1(intpoc);
  FREAD_REAL1(vemic);
  FREAD_INT1(ehla);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  if (!store) {
    if (ehla == 1) FREAD_NEXT_CARD();
    if (!read_station_count(style, nax, false, false, e.lpu, e.ierr)) return abandon_element();
    e.data_length = cone_values(npt, nax, 18);
    return end_first_scan(e, kCouplingRecordWords, e.data_length);
  }
  if (echo) WRITE_BLANK_LINES(1, e.lpu);
  const bool few = npt < 2;
  echo_int(echo, "Number of points", "NPT", npt, few, " ", e.lpu);
  if (few) {
    e.ierr -= 2;
    return abandon_element();
  }
  echo_int(echo, "Coupling type", "ICPLTY", kDockingConeCoupling, false, "DOCKING CONE", e.lpu);
  if (!damping_law_valid(e, exp, intpoc, vemic, "Vel. limit fric. force (EXP < 1.)"))
    return abandon_element();
  const bool bad_hla = ehla != 0 && ehla != 1;
  echo_int(echo && ehla == 1, "HLA export flag for coupling", "EHLA", ehla, bad_hla, " ", e.lpu);
  if (bad_hla) {
    element_message(e.lpu, "*** ERROR, EHLA IS NOT VALID");
    --e.ierr;
    return abandon_element();
  }
  if (ehla == 1 && !read_coupling_hla_name(e, "HLA COUPLING NAME - CHCHLA:", "REDCCP")) return;
  if (!read_station_count(style, nax, true, echo, e.lpu, e.ierr)) return abandon_element();
  e.data_length = cone_values(npt, nax, 18);
  if (!element_fits(e, e.data_length)) return abandon_element();
  std::copy_n(ends, 6, e.data + (kConePin - 1));
  float radmax = 0.0f, amy = 0.0f, dv[3] = {0.0f, 0.0f, 0.0f};
  if (!read_entry_card(style, radmax, amy, echo, e.lpu, e.ierr)) return abandon_element();
  FREAD_NEXT_CARD();
  FREAD_REAL3(dv[0], dv[1], dv[2]);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  cone_direction(style, dv, "VECTOR OF DOCKING CONE DIRECTION (FROM END)", echo, e.lpu, e.ierr);
  const int32_t ap = nax * npt;
  double* v = e.data - 1;  // v[k] is value k
  const int32_t c0 = kConeCharacteristic;
  const int32_t after = cone_tail(npt, nax);
  // The wall slopes follow the direction: the force law pushes the pin out of a narrowing cone
  // along them.
  const ConeTable<double> t{v + c0, v + c0 + ap, v + c0 + nax + ap, v + c0 + nax + 2 * ap,
                            v + after + kConeSlopes};
  if (!read_cone_table(style, npt, nax, t, echo, e.lpu, e.ierr)) return abandon_element();
  if (!read_failure_card(e, 2, false, false)) return abandon_element();
  v[kConeExponent] = exp;
  v[kConeMinVelocity] = vemic;
  v[after + kConeFriction] = amy;
  v[after + kConeRadius] = radmax;
  for (int i = 0; i < 3; ++i) v[after + kConeDirection + i] = dv[i];
  const CouplingRecord<int32_t> r(e.record);
  r[kCouplingType] = kDockingConeCoupling;
  r[kCouplingPoints] = npt;
  r[kConeInterpolation] = intpoc;
  r[kConeStations] = nax;
  r[kConeContactState] = kDockingFree;
  r[kCouplingHlaExport] = ehla;
  r[kConeEnd1Hla] = r[kConeEnd2Hla] = 0;
  r[kCouplingEnd1State] = r[kCouplingEnd2State] = 0;
  end_element(e, kCouplingRecordWords, e.data_length);
}

// ---- The positioning element ------------------------------------------------------------------

namespace {

enum DockingConeInt : int32_t {
  kDcType = 1, kDcFailureMode, kDcActive, kDcNpt, kDcStations, kDcMethod, kDcInterpolation,
  kDcSpare8, kDcHla,
};
constexpr int32_t kDockingConeMethod = 4;  // the docking-cone method of a force-elongation element
constexpr std::string_view kFailureText[3] = {"NO FAILURE", "FAILURE", "ACTIVATE"};

}  // namespace

void REDCPO(int32_t* kelm, float* relm, int64_t real_room, int32_t& int_size, int32_t& real_size,
            int32_t& status, int32_t* name_slot, int32_t pass, int32_t print_level, int32_t lpu,
            int32_t& ierr) {
  const ConeStyle style{true};
  const auto refuse = [&] {
    status = -1;
    pass_over_to_identifier(kInPositioning);
  };
  int_size = kElementIntWords;
  int32_t npt = 0, intpom = 1, ehla = 0, nax = 0;
  float exp = 1.0f, vemifi = 1.0e-5f;
  const auto head = [&] {
    FREAD_NEXT_CARD();
    FREAD_INT1(npt);
    FREAD_REAL1(exp);
    FREAD_INT1(intpom);
    FREAD_REAL1(vemifi);
    FREAD_INT1(ehla);
    return FREAD_STATUS() == 0;
  };
  if (pass == 1) {
    // Both scans set the status, so that the caller's test of it means the same in each.
    status = 1;
    if (!head()) {
      --ierr;
      return refuse();
    }
    if (ehla == 1) FREAD_NEXT_CARD();
    if (!read_station_count(style, nax, false, false, lpu, ierr)) return refuse();
    real_size = cone_values(npt, nax, 19);
    FREAD_SKIP_CARDS(0);
    return;
  }
  status = -1;
  const bool echo = print_level >= 2;
  write_banner(lpu, 2, "== DOCKING CONE - FORCE ELONGATION CHAR. ==", 1);
  if (!head()) {
    --ierr;
    return refuse();
  }
  if (echo) WRITE_BLANK_LINES(1, lpu);
  const bool few = npt < 2;
  echo_int(echo, "Number of points in char.", "NPT", npt, few, " ", lpu);
  if (few) {
    --ierr;
    return refuse();
  }
  echo_real(echo, "Exponent in damping term", "EXP", exp, false, " ", lpu);
  const bool bad_intpom = intpom < 1 || intpom > 4;
  echo_int(echo, "Interpolation method", "INTPOM", intpom, bad_intpom, " ", lpu);
  if (bad_intpom) {
    cone_message(style, lpu, "*** ERROR, INTPOM must be 1,2,3 or 4");
    --ierr;
    intpom = 1;
  }
  const bool bad_vemifi = vemifi < 0.0f || vemifi > 1.0f;
  echo_real(echo, "Lower vel. limit for dry friction", "VEMIFI", vemifi, bad_vemifi, "(L/T)", lpu);
  if (bad_vemifi) {
    cone_message(style, lpu, "*** ERROR,  VEMIFI must be in range [0. , 1.]");
    --ierr;
    vemifi = 0.0f;
  }
  const bool bad_hla = ehla != 0 && ehla != 1;
  echo_int(echo && ehla == 1, "HLA export flag for positioning", "EHLA", ehla, bad_hla, " ", lpu);
  if (bad_hla) {
    cone_message(style, lpu, "*** ERROR, EHLA is not valid");
    --ierr;
    return refuse();
  }
  if (ehla == 1 && !read_export_name(name_slot, echo, "HLA DOCKING CONE NAME - CHPHLA:", lpu, ierr)) {
    TRACE_ERROR_RETURN("REDCPO", 3000, lpu, ierr);
    return;
  }
  if (!read_station_count(style, nax, true, echo, lpu, ierr)) return refuse();
  real_size = cone_values(npt, nax, 19);
  if (!fits(1, real_size, real_room, lpu, ierr)) return refuse();
  float radmax = 0.0f, amy = 0.0f;
  if (!read_entry_card(style, radmax, amy, echo, lpu, ierr)) return refuse();
  float* v = relm - 1;  // v[k] is value k
  float* local = v + 9;
  float* global = v + 12;
  std::fill_n(local, 6, 0.0f);
  FREAD_NEXT_CARD();
  FREAD_REAL6(local[0], local[1], local[2], global[0], global[1], global[2]);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return refuse();
  }
  if (echo) {
    static constexpr const char* kTexts[6] = {
        "Local X-coordinate",     "Local Y-coordinate",     "Local Z-coordinate",
        "X-coordinate end point", "Y-coordinate end point", "Z-coordinate end point"};
    static constexpr const char* kNames[6] = {"XLOC", "YLOC", "ZLOC", "XGLB", "YGLB", "ZGLB"};
    WRITE_BLANK_LINES(1, lpu);
    for (int i = 0; i < 6; ++i)
      ECHO_REAL_PARAM(txt((kTexts[i])), txt((kNames[i])),
                      local[i], 0, "(L)", lpu);
  }
  float dv[3] = {0.0f, 0.0f, -1.0f};
  FREAD_NEXT_CARD();
  FREAD_REAL3(dv[0], dv[1], dv[2]);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return refuse();
  }
  cone_direction(style, dv, "VECTOR OF DOCKING DEVICE DIRECTION (FROM END)", echo, lpu, ierr);
  const int32_t ap = nax * npt;
  const int32_t after = 16 + nax + 3 * ap;
  const ConeTable<float> t{v + 16, v + 16 + ap, v + 16 + nax + ap, v + 16 + nax + 2 * ap,
                           v + after + 5};
  if (!read_cone_table(style, npt, nax, t, echo, lpu, ierr)) return refuse();
  int32_t ifmopo = 0;
  float ftime = 0.0f, btens = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(ifmopo);
  FREAD_REAL2(ftime, btens);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return refuse();
  }
  const bool bad_mode = ifmopo < 0 || ifmopo > 2;
  if (bad_mode) --ierr;
  if (echo) WRITE_BLANK_LINES(1, lpu);
  echo_int(echo, "Failure mode flag", "IFMOPO", ifmopo, bad_mode,
           option_text(kFailureText, 3, ifmopo), lpu);
  const bool failure = ifmopo == 1;
  echo_real(echo, txt(failure ? "Earliest time for failure" : "Earliest time for activation"),
            "FTIME", ftime, false, "(T)", lpu);
  echo_real(echo, txt(failure ? "Breaking strength" : "Activation limit"), "BTENS", btens, false,
            "(F)", lpu);
  const auto k = [&](DockingConeInt w) -> int32_t& { return kelm[w - 1]; };
  k(kDcType) = kForceElongation;
  k(kDcFailureMode) = ifmopo;
  k(kDcActive) = ifmopo == 2 ? 0 : 1;
  k(kDcNpt) = npt;
  k(kDcStations) = nax;
  k(kDcMethod) = kDockingConeMethod;
  k(kDcInterpolation) = intpom;
  k(kDcSpare8) = 0;
  k(kDcHla) = ehla;
  v[1] = ftime;
  v[2] = btens;
  v[3] = exp;
  std::fill_n(v + 4, 3, 0.0f);
  v[7] = amy;
  v[15] = vemifi;
  v[after + 1] = radmax;
  for (int i = 0; i < 3; ++i) v[after + 2 + i] = dv[i];
  status = 1;
  FREAD_NEXT_CARD();
}

}  // namespace vork
