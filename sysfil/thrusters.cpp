// One thruster of a body's dynamic positioning: type, position [L] and force direction in body
// axes, thrust limits [F] and time constants [T], turning limits, thrust characteristics, the
// efficiency (one factor, or a table over direction for a rotatable thruster), forbidden
// sectors, rudder data of a main screw with rudder, and failure data. Angles are read in degrees
// and stored in radians.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/thruster_types.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/group_ends.h"
#include "sysfil/group_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

enum ThrusterInt : int32_t {
  kThType = 1, kThFailureMode, kThActive, kThTableLevel = 6, kThDirections, kThSectors, kThHla,
};
enum ThrusterReal : int32_t {
  kThFailureTime = 1, kThPosition, kThDirection = 5, kThForce, kThWeight, kThMinMaxTime,
  kThDeadBand, kThMinTurn, kThMaxTurn, kThDiameter = 14, kThNegative = 21, kThPositive,
  kThMinThrust, kThMaxThrust, kThTable = 27,
};
constexpr int32_t kRudderCoefficientWord = 31;
constexpr float kRudderSectorLimit = 179.9f;  // [DEG], the outer ends of the rudder sectors
constexpr float kMinDiameter = 0.01f;         // [L]

// Thruster types and their force DOFs: 1 for the fixed types, 2 for the others.
bool fixed(int32_t t) { return fixed_thruster(t); }
bool rotatable(int32_t t) { return rotatable_thruster(t); }
bool rudder(int32_t t) { return rudder_thruster(t); }
constexpr int32_t kFirstType = 1, kLastType = kLastRudderThruster;
// The types by code, as the echo and the list of allowed codes name them.
constexpr std::string_view kTypeText[kLastType + 1] = {
    "",          "FIXED",     "FIXED",               "FIXED, WITH TURNING LIMITS",
    "ROTATABLE", "ROTATABLE", "MAIN SCREW + RUDDER", "MAIN SCREW + RUDDER"};
FCStr type_text(int32_t t) {
  if (t < kFirstType || t > kLastType) return "UNKNOWN";
  return fixed(t) ? "FIXED" : kTypeText[t];
}
constexpr std::string_view kExportText[2] = {"NO HLA EXPORT", "HLA EXPORT NAME ON THE NEXT LINE"};
constexpr std::string_view kFailureText[2] = {"NO FAILURE", "ENABLED"};

// Items without a preset keep the previous thruster's card values.
struct ThrusterMemory {
  float fmin = 0, fmax = 0, rucoef = 0, rudmax = 0;
};

void message(int32_t lpu, std::string_view text) { error_line(lpu, text); }

// One thruster, its steps in the order the cards come: the type, the position and HLA flag, the
// HLA name, the time constants, the thrust limits, the efficiency (a factor or a table), the
// forbidden sectors, the rudder data, the failure card and the records stored. Each step
// returns false once the thruster has ended on an error (counted, traced at the step's label).
struct ThrusterReading : GroupEnds {
  int32_t& force_dofs;
  int32_t* kthr;
  float* rthr;
  int64_t real_room;
  int32_t& real_size;
  int32_t* name_slot;
  bool echo;
  const int32_t ierr_at_entry = ierr;
  ThrusterMemory& m = rt().state<ThrusterMemory>();
  int32_t itrtyp = 0, ndir = 0, nsec = 0, ehla = 0;
  float card2[6] = {0, 0, 0, 0, 0, 1};  // XTHR, YTHR, ZTHR [L], DIRTHR [DEG], FORCE [F], FACALL
  float tmima = 0.0f, dband = 0.01f;    // [T], relative
  float angl = 0.0f, angh = 10.0f;      // [DEG], [DEG/T]
  float diam = 1.0f, ktneg = 0.0f, ktpos = 0.0f;
  int32_t ifmoth = 0;
  float ftime = 0.0f;  // [T]

  float& r(int32_t w) const { return rthr[w - 1]; }
  int32_t efficiency_word() const { return kThTable + ndir; }
  int32_t deviation_word() const { return kThTable + 2 * ndir; }
  int32_t sector_word() const { return kThTable + 3 * ndir; }
  void sizes() { real_size = 27 + 3 * (fixed(itrtyp) ? 1 : ndir) + 2 * nsec; }

  // One error more with `text` on the print unit, and the thruster ends: its cards passed over,
  // or where the failing item stands (`in_place`).
  bool refuse_with(std::string_view text, int32_t label, bool in_place = false) {
    message(lpu, text);
    return in_place ? refuse_in_place(label) : refuse(label);
  }
  void echo_int(FCStr text, FCStr name, int32_t v, bool bad, FCStr explanation = " ") const {
    if (echo || bad) ECHO_INT_PARAM(text, name, v, bad ? 1 : 0, explanation, lpu);
  }
  void echo_real(FCStr text, FCStr name, float v, bool bad, FCStr unit = " ") const {
    if (echo || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
  }
  bool counted(bool bad) {
    if (bad) --ierr;
    return bad;
  }

  // The counting scan: the type and table sizes, the card as far as the HLA flag and the name
  // line passed over; false when a card fails (counted, the cards passed over).
  bool count() {
    FREAD_NEXT_CARD();
    FREAD_INT1(itrtyp);
    if (rotatable(itrtyp)) FREAD_INT2(ndir, nsec);
    if (rudder(itrtyp)) nsec = 2;
    if (FREAD_STATUS() != 0 || ndir < 0 || nsec < 0) {
      --ierr;
      if (ndir < 0) ECHO_INT_PARAM("NUMBER OF DIRECTIONS", "NDIR", ndir, 1, " ", lpu);
      if (nsec < 0) ECHO_INT_PARAM("NUMBER FORBIDDEN SECTORS", "NSEC", nsec, 1, " ", lpu);
      FREAD_SKIP_CARDS(0);
      return false;
    }
    FREAD_NEXT_CARD();
    FREAD_REAL6(card2[0], card2[1], card2[2], card2[3], card2[4], card2[5]);
    FREAD_INT1(ehla);
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return false;
    }
    if (ehla == 1) FREAD_NEXT_CARD();
    sizes();
    FREAD_SKIP_CARDS(0);
    return true;
  }

  // The type, its force DOFs, and the table sizes of a rotatable thruster (card 1).
  bool type_card() {
    FREAD_NEXT_CARD();
    FREAD_INT1(itrtyp);
    if (card_failed(150)) return false;
    // A code that is no type would read the thruster's later cards as other items.
    const bool bad_type = itrtyp < kFirstType || itrtyp > kLastType;
    if (echo || bad_type) WRITE_BLANK_LINES(1, lpu);
    echo_int("THRUSTER TYPE", "ITRTYP", itrtyp, bad_type, type_text(itrtyp));
    if (bad_type) {
      message(lpu, "*** ERROR, ILLEGAL THRUSTER TYPE CODE");
      list_allowed_codes(lpu, "ITRTYP", kTypeText, kFirstType, kLastType);
      return refuse(150);
    }
    force_dofs += fixed(itrtyp) ? 1 : 2;
    if (!rotatable(itrtyp) && card_done(150)) return false;
    if (rotatable(itrtyp)) {
      FREAD_INT2(ndir, nsec);
      if (card_done(170)) return false;
      const bool bad_dir = counted(ndir < 0);
      echo_int("NUMBER OF DIRECTIONS", "NDIR", ndir, bad_dir);
      if (bad_dir) return fail(170);
      const bool bad_sec = counted(nsec < 0);
      echo_int("NUMBER FORBIDDEN SECTORS", "NSEC", nsec, bad_sec);
      if (bad_sec) return fail(180);
    }
    if (rudder(itrtyp)) nsec = 2;
    if (fixed(itrtyp)) ndir = 1;
    if (!rotatable(itrtyp) && !fixed(itrtyp)) ndir = 0;
    sizes();
    if (!fits(1, real_size, real_room, lpu, ierr)) return fail(150);
    return true;
  }

  // Position, direction, initial thrust, allocation weight and the HLA flag (card 2).
  bool position_card() {
    FREAD_NEXT_CARD();
    FREAD_REAL6(card2[0], card2[1], card2[2], card2[3], card2[4], card2[5]);
    FREAD_INT1(ehla);
    if (card_done(190)) return false;
    echo_real("X-COORDINATE", "XTHR", card2[0], false, "(L)");
    echo_real("Y-COORDINATE", "YTHR", card2[1], false, "(L)");
    echo_real("Z-COORDINATE", "ZTHR", card2[2], false, "(L)");
    echo_real(fixed(itrtyp) ? FCStr("THRUSTER FORCE DIRECTION") : FCStr("INITIAL FORCE DIRECTION"),
              "DIRTHR", card2[3], false, "(DEG)");
    echo_real("INITIAL THRUST", "FORCE", card2[4], false, "(F)");
    echo_real("ALLOCATION WEIGHT FUNCTION", "FACALL", card2[5], false);
    if (ehla != 0 && ehla != 1) {
      ECHO_INT_PARAM("HLA EXPORT FLAG FOR THRUSTER", "EHLA", ehla, 1, " ", lpu);
      message(lpu, "*** ERROR, EHLA IS NOT VALID");
      list_allowed_codes(lpu, "EHLA", kExportText, 0, 1);
      return refuse(210);
    }
    return true;
  }

  // The HLA export name, packed into the name slot, when the flag asks for it.
  bool export_name() {
    if (ehla != 1) return true;
    echo_int("HLA EXPORT FLAG FOR THRUSTER", "EHLA", ehla, false);
    if (!read_export_name(name_slot, echo, "HLA THRUSTER FORCE NAME - CHTHLA:", lpu, ierr))
      return trace(3000);
    return true;
  }

  // The time constant, the dead band and, from type 3 on, the turning limits (card 3).
  bool time_constants() {
    FREAD_NEXT_CARD();
    FREAD_REAL2(tmima, dband);
    if (itrtyp >= kTurningLimitsThruster) FREAD_REAL2(angl, angh);
    if (card_done(3010)) return false;
    if (echo) WRITE_BLANK_LINES(1, lpu);
    const bool bad_tmima = counted(tmima < 0.0f);
    echo_real("TIME MIN-MAX THRUST", "TMIMA", tmima, bad_tmima, "(T)");
    if (bad_tmima) return fail(3020);
    const bool bad_dband = counted(dband < 0.0f);
    echo_real("RELATIVE DEAD BAND THRUST", "DBAND", dband, bad_dband);
    if (bad_dband) return fail(3030);
    if (itrtyp >= kTurningLimitsThruster) {
      const bool bad_angl = counted(angl < 0.0f);
      echo_real("MINIMUM DIRECTION CHANGE", "ANGL", angl, bad_angl, "(DEG)");
      if (bad_angl) return fail(3040);
      const bool bad_angh = counted(angh < 0.0f);
      echo_real("MAX REVOLVING SPEED", "ANGH", angh, bad_angh, "(DEG/T)");
      if (bad_angh) return fail(3050);
    }
    return true;
  }

  // The thrust limits, the diameter and the thrust characteristics (card 4).
  bool thrust_limits() {
    FREAD_NEXT_CARD();
    FREAD_REAL5(m.fmin, m.fmax, diam, ktneg, ktpos);
    fread_values_end();
    const bool card4_failed = FREAD_STATUS() != 0;
    if (card4_failed) --ierr;
    if (rudder(itrtyp)) {
      echo_real("Thruster diameter", "DIAM", diam, false, "(L)");
      if (card4_failed && !echo) ECHO_REAL_PARAM("Thruster diameter", "DIAM", diam, 1, "(L)", lpu);
      if (diam < kMinDiameter) {
        fio::Rec v;
        v.A(" Too small thruster diam.").F(diam, 10, 2);
        message(lpu, "*** ERROR ***");
        fio::write_record(lpu, v.str());
        fio::write_record(lpu, "");
        --ierr;
      }
    }
    echo_real("MINIMUM THRUST", "FMIN", m.fmin, false, "(F)");
    // Errors of this thruster so far end it here, so that no faulty thruster is stored.
    if (ierr < ierr_at_entry) return refuse(3060);
    echo_real("MAXIMUM THRUST", "FMAX", m.fmax, false, "(F)");
    if (!fixed(itrtyp) && m.fmax < 0.0f) return refuse(3070);
    if (itrtyp <= 6 && m.fmin >= m.fmax)
      return refuse_with("*** ERROR, FMIN MUST BE SMALLER THAN FMAX", 3080);
    if (ktneg != 0.0f) echo_real("THRUST FORCE CHARACTERISTICS", "KTNEG", ktneg, false, "(F/TT)");
    if (ktpos != 0.0f)
      echo_real("THRUST FORCE MOMENT CHARACTERISTICS", "KTPOS", ktpos, false, "(FL/TT)");
    return true;
  }

  // The efficiency factor of a fixed thruster (card 5); a factor out of range is counted and
  // the thruster is still stored.
  bool efficiency_factor() {
    if (!fixed(itrtyp)) return true;
    float fact = 1.0f;
    FREAD_NEXT_CARD();
    FREAD_REAL1(fact);
    if (card_done(3100)) return false;
    const bool bad = counted(!(fact > 0.0f && fact <= 1.0f));
    echo_real("THRUSTER EFFICIENCY FACTOR", "FACT", fact, bad);
    r(efficiency_word()) = fact;
    return true;
  }

  // The efficiency table over direction of a rotatable thruster, one card a row.
  bool efficiency_table() {
    if (!rotatable(itrtyp) || ndir <= 0) return true;
    if (echo) {
      write_header(lpu, "DIRECTION DEPENDENT THRUSTER EFFICIENCY", 39);
      WRITE_TEXT_LINE("DIRECTION     EFFICIENCY    DEVIATION", lpu);
      write_label_line(" (DEG)                        (DEG)", lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    for (int32_t k = 0; k < ndir; ++k) {
      float d = 0.0f, e = 1.0f, deviation = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_REAL3(d, e, deviation);
      if (card_done(3110)) return false;
      if (echo) {
        fio::Rec row;
        row.X(5).E(d, 10, 4).X(4).E(e, 10, 4).X(4).E(deviation, 10, 4);
        fio::write_record(lpu, row.str());
      }
      if (deviation != 0.0f) return refuse_in_place(3120);
      const float rad = DEG_TO_RAD(d);
      if (k > 0 && rad <= r(kThTable + k - 1))
        return refuse_with("*** ERROR, DIRECTIONS SHOULD  BE INCREASING", 3130, true);
      if (!(e > 0.0f && e <= 1.0f))
        return refuse_with("*** ERROR, FACT IS OUTSIDE ALLOWABLE RANGE", 3140, true);
      r(kThTable + k) = rad;
      r(efficiency_word() + k) = e;
      r(deviation_word() + k) = 0.0f;
    }
    return true;
  }

  // The forbidden sectors of a rotatable thruster, one card a sector.
  bool forbidden_sectors() {
    if (!rotatable(itrtyp) || nsec <= 0) return true;
    if (echo) {
      write_header(lpu, "FORBIDDEN SECTORS", 15);
      WRITE_TEXT_LINE("START         STOP", lpu);
      write_label_line("(DEG)         (DEG)", lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    for (int32_t k = 0; k < nsec; ++k)
      if (!forbidden_sector(k)) return false;
    return true;
  }
  bool forbidden_sector(int32_t k) {
    float s1 = 0.0f, s2 = 0.0f;
    const int32_t label = 3201 + k;
    FREAD_NEXT_CARD();
    FREAD_REAL2(s1, s2);
    if (card_done(label)) return false;
    if (echo) {
      fio::Rec row;
      row.X(5).E(s1, 10, 4).X(4).E(s2, 10, 4);
      fio::write_record(lpu, row.str());
    }
    if (s1 < -360.0f || s1 > 360.0f)
      return refuse_with("*** ERROR, SEC1 OUTSIDE ALLOWABLE RANGE", label, true);
    if (s2 < -360.0f || s2 > 360.0f)
      return refuse_with("*** ERROR, SEC2 OUTSIDE ALLOWABLE RANGE", label, true);
    if (s1 >= s2) return refuse_with("*** ERROR, SEC1 MUST BE SMALLER THAN SEC2", label, true);
    const float a1 = DEG_TO_RAD(s1), a2 = DEG_TO_RAD(s2);
    const int32_t sec = sector_word();
    for (int32_t j = 0; j < k; ++j) {
      bool in1 = false, in2 = false;
      float nearer = 0.0f;
      ANGLE_IN_SECTOR(a1, r(sec + j), r(sec + nsec + j), in1, nearer);
      ANGLE_IN_SECTOR(a2, r(sec + j), r(sec + nsec + j), in2, nearer);
      if (in1 || in2)
        return refuse_with("*** ERROR, Forbidden sectorss are OVERLAPPING", label, true);
    }
    r(sec + k) = a1;
    r(sec + nsec + k) = a2;
    return true;
  }

  // The rudder coefficient and angle of a main screw with rudder, and the two sectors its
  // rudder angle leaves forbidden.
  bool rudder_data() {
    if (!rudder(itrtyp)) return true;
    FREAD_NEXT_CARD();
    FREAD_REAL2(m.rucoef, m.rudmax);
    if (card_done(3300)) return false;
    echo_real("RUDDER COEFFICIENT", "RUCOEF", m.rucoef, counted(m.rucoef <= 0.0f), "(1/DEG)");
    echo_real("MAX RUDDER ANGLE", "RUDMAX", m.rudmax, counted(m.rudmax <= 0.0f), "(DEG)");
    const int32_t sec = sector_word();
    r(sec) = DEG_TO_RAD(-kRudderSectorLimit);
    r(sec + 1) = DEG_TO_RAD(m.rudmax);
    r(sec + 2) = DEG_TO_RAD(-m.rudmax);
    r(sec + 3) = DEG_TO_RAD(kRudderSectorLimit);
    r(kRudderCoefficientWord) = m.rucoef * kRoundedDegreesPerRadian;
    return true;
  }

  // The failure mode and, when enabled, the time of the failure.
  bool failure_card() {
    FREAD_NEXT_CARD();
    FREAD_INT1(ifmoth);
    if (ifmoth == 1) FREAD_REAL1(ftime);
    if (ifmoth == 0 || ifmoth == 1) fread_values_end();
    if (card_failed(3400)) return false;
    const bool bad_mode = ifmoth != 0 && ifmoth != 1;
    echo_int("FAILURE MODE FLAG", "IFMOTH", ifmoth, bad_mode,
             ifmoth == 1 ? FCStr("ENABLED") : FCStr("NO FAILURE"));
    if (bad_mode) {
      list_allowed_codes(lpu, "IFMOTH", kFailureText, 0, 1);
      return refuse(3400);
    }
    if (ifmoth == 1) echo_real("TIME FOR FAILURE", "FTIME", ftime, false, "(T)");
    return true;
  }

  // The integer record and the words of the real record the cards gave.
  void store() const {
    const auto k = [&](ThrusterInt w) -> int32_t& { return kthr[w - 1]; };
    k(kThType) = itrtyp;
    k(kThFailureMode) = ifmoth;
    k(kThActive) = 1;
    k(kThTableLevel) = 2;
    k(kThDirections) = ndir;
    k(kThSectors) = nsec;
    k(kThHla) = ehla;
    r(kThFailureTime) = ifmoth == 1 ? ftime : 0.0f;
    std::copy_n(card2, 3, &r(kThPosition));
    r(kThDirection) = DEG_TO_RAD(card2[3]);
    r(kThForce) = card2[4];
    r(kThWeight) = card2[5];
    r(kThMinMaxTime) = tmima;
    r(kThDeadBand) = dband;
    const bool limits = itrtyp >= kTurningLimitsThruster;
    r(kThMinTurn) = limits ? DEG_TO_RAD(angl) : 0.0f;
    r(kThMaxTurn) = limits ? DEG_TO_RAD(angh) : 0.0f;
    if (rudder(itrtyp)) r(kThDiameter) = diam;
    r(kThNegative) = ktneg;
    r(kThPositive) = ktpos;
    r(kThMinThrust) = m.fmin;
    r(kThMaxThrust) = m.fmax;
  }
};

}  // namespace

void RETHR(int32_t& force_dofs, int32_t* kthr, float* rthr, int64_t real_room,
           int32_t& int_size, int32_t& real_size, int32_t& status, int32_t* name_slot,
           int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr) {
  int_size = 9;
  real_size = 0;
  ThrusterReading t{{"RETHR", lpu, ierr}, force_dofs, kthr, rthr, real_room, real_size, name_slot,
                    print_level >= 2};
  if (pass == 1) {
    // Both scans set the status, so that the caller's test of it means the same in each.
    status = t.count() ? 1 : -1;
    return;
  }
  status = -1;
  write_banner(lpu, 2, "== THRUSTER DATA ==", 1);
  if (!t.type_card() || !t.position_card() || !t.export_name() || !t.time_constants() ||
      !t.thrust_limits() || !t.efficiency_factor() || !t.efficiency_table() ||
      !t.forbidden_sectors() || !t.rudder_data() || !t.failure_card())
    return;
  t.store();
  status = 1;
  FREAD_NEXT_CARD();
}

void reset_thruster_memory() { rt().reset_state<ThrusterMemory>(); }

}  // namespace vork
