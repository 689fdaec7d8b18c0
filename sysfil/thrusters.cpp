// One thruster of a body's dynamic positioning: type, position [L] and force direction in body
// axes, thrust limits [F] and time constants [T], turning limits, thrust characteristics, the
// efficiency (one factor, or a table over direction for a rotatable thruster), forbidden
// sectors, rudder data of a main screw with rudder, and failure data. Angles are read in degrees
// and stored in radians.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "frame/core/geometry.h"
#include "frame/core/packing.h"
#include "frame/core/rotation.h"
#include "frame/core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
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
bool fixed(int32_t t) { return t <= 3; }
bool rotatable(int32_t t) { return t == 4 || t == 5; }
bool rudder(int32_t t) { return t == 6 || t == 7; }
FCStr type_text(int32_t t) {
  if (fixed(t)) return "FIXED";
  if (rotatable(t)) return "ROTATABLE";
  if (rudder(t)) return "MAIN SCREW + RUDDER";
  return "UNKNOWN";
}

// Items without a preset keep the previous thruster's card values.
struct ThrusterMemory {
  float fmin = 0, fmax = 0, rucoef = 0, rudmax = 0;
};

void message(int32_t lpu, std::string_view text) { error_line(lpu, text); }

struct Thruster {
  int32_t* kthr;
  float* rthr;
  int32_t* name_slot;
  bool echo;
  int32_t lpu;
  int32_t& ierr;

  float& r(int32_t w) const { return rthr[w - 1]; }

  // The thruster ends on an error at `label`; `skip`: its cards are passed over first.
  void fail(int32_t label, bool skip) {
    if (skip) FREAD_SKIP_CARDS(0);
    TRACE_ERROR_RETURN("RETHR", label, lpu, ierr);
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
};

}  // namespace

void RETHR(int32_t& force_dofs, int32_t* kthr, float* rthr, int64_t real_room,
           int32_t& int_size, int32_t& real_size, int32_t& status, int32_t* name_slot,
           int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr) {
  ThrusterMemory& m = rt().state<ThrusterMemory>();
  int32_t itrtyp = 0, ndir = 0, nsec = 0, ehla = 0;
  float card2[6] = {0, 0, 0, 0, 0, 1};
  int_size = 9;
  real_size = 0;
  const auto sizes = [&] { real_size = 27 + 3 * (fixed(itrtyp) ? 1 : ndir) + 2 * nsec; };
  if (pass == 1) {
    // Both scans set the status, so that the caller's test of it means the same in each.
    status = 1;
    FREAD_NEXT_CARD();
    FREAD_INT1(itrtyp);
    if (rotatable(itrtyp)) FREAD_INT2(ndir, nsec);
    if (rudder(itrtyp)) nsec = 2;
    if (FREAD_STATUS() != 0 || ndir < 0 || nsec < 0) {
      --ierr;
      if (ndir < 0) ECHO_INT_PARAM("NUMBER OF DIRECTIONS", "NDIR", ndir, 1, " ", lpu);
      if (nsec < 0) ECHO_INT_PARAM("NUMBER FORBIDDEN SECTORS", "NSEC", nsec, 1, " ", lpu);
      status = -1;
      FREAD_SKIP_CARDS(0);
      return;
    }
    FREAD_NEXT_CARD();
    FREAD_REAL6(card2[0], card2[1], card2[2], card2[3], card2[4], card2[5]);
    FREAD_INT1(ehla);
    if (FREAD_STATUS() != 0) {
      --ierr;
      status = -1;
      FREAD_SKIP_CARDS(0);
      return;
    }
    if (ehla == 1) FREAD_NEXT_CARD();
    sizes();
    FREAD_SKIP_CARDS(0);
    return;
  }
  status = -1;
  const int32_t ierr_at_entry = ierr;
  Thruster t{kthr, rthr, name_slot, print_level >= 2, lpu, ierr};
  write_banner(lpu, 2, "== THRUSTER DATA ==", 1);
  // Card 1: the type, and the table sizes of a rotatable thruster.
  FREAD_NEXT_CARD();
  FREAD_INT1(itrtyp);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return t.fail(150, true);
  }
  force_dofs += fixed(itrtyp) ? 1 : 2;
  if (t.echo) WRITE_BLANK_LINES(1, lpu);
  t.echo_int("THRUSTER TYPE", "ITRTYP", itrtyp, false, type_text(itrtyp));
  if (rotatable(itrtyp)) {
    FREAD_INT2(ndir, nsec);
    if (FREAD_STATUS() != 0) {
      --ierr;
      return t.fail(170, true);
    }
    const bool bad_dir = t.counted(ndir < 0);
    t.echo_int("NUMBER OF DIRECTIONS", "NDIR", ndir, bad_dir);
    if (bad_dir) return t.fail(170, true);
    const bool bad_sec = t.counted(nsec < 0);
    t.echo_int("NUMBER FORBIDDEN SECTORS", "NSEC", nsec, bad_sec);
    if (bad_sec) return t.fail(180, true);
  }
  if (rudder(itrtyp)) nsec = 2;
  if (fixed(itrtyp)) ndir = 1;
  if (!rotatable(itrtyp) && !fixed(itrtyp)) ndir = 0;
  sizes();
  if (!fits(1, real_size, real_room, lpu, ierr)) return t.fail(150, true);

  // Card 2: position, direction, initial thrust, allocation weight and the HLA flag.
  FREAD_NEXT_CARD();
  FREAD_REAL6(card2[0], card2[1], card2[2], card2[3], card2[4], card2[5]);
  FREAD_INT1(ehla);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return t.fail(190, true);
  }
  t.echo_real("X-COORDINATE", "XTHR", card2[0], false, "(L)");
  t.echo_real("Y-COORDINATE", "YTHR", card2[1], false, "(L)");
  t.echo_real("Z-COORDINATE", "ZTHR", card2[2], false, "(L)");
  t.echo_real(fixed(itrtyp) ? FCStr("THRUSTER FORCE DIRECTION") : FCStr("INITIAL FORCE DIRECTION"),
              "DIRTHR", card2[3], false, "(DEG)");
  t.echo_real("INITIAL THRUST", "FORCE", card2[4], false, "(F)");
  t.echo_real("ALLOCATION WEIGHT FUNCTION", "FACALL", card2[5], false);
  if (ehla != 0 && ehla != 1) {
    ECHO_INT_PARAM("HLA EXPORT FLAG FOR THRUSTER", "EHLA", ehla, 1, " ", lpu);
    message(lpu, "*** ERROR, EHLA IS NOT VALID");
    --ierr;
    return t.fail(210, true);
  }
  if (ehla == 1) {
    t.echo_int("HLA EXPORT FLAG FOR THRUSTER", "EHLA", ehla, false);
    if (!read_export_name(name_slot, t.echo, "HLA THRUSTER FORCE NAME - CHTHLA:", lpu, ierr))
      return t.fail(3000, false);
  }

  // Card 3: time constant, dead band and, from type 3 on, the turning limits.
  float tmima = 0.0f, dband = 0.01f, angl = 0.0f, angh = 10.0f;
  FREAD_NEXT_CARD();
  FREAD_REAL2(tmima, dband);
  if (itrtyp >= 3) FREAD_REAL2(angl, angh);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return t.fail(3010, true);
  }
  if (t.echo) WRITE_BLANK_LINES(1, lpu);
  const bool bad_tmima = t.counted(tmima < 0.0f);
  t.echo_real("TIME MIN-MAX THRUST", "TMIMA", tmima, bad_tmima, "(T)");
  if (bad_tmima) return t.fail(3020, true);
  const bool bad_dband = t.counted(dband < 0.0f);
  t.echo_real("RELATIVE DEAD BAND THRUST", "DBAND", dband, bad_dband);
  if (bad_dband) return t.fail(3030, true);
  if (itrtyp >= 3) {
    const bool bad_angl = t.counted(angl < 0.0f);
    t.echo_real("MINIMUM DIRECTION CHANGE", "ANGL", angl, bad_angl, "(DEG)");
    if (bad_angl) return t.fail(3040, true);
    const bool bad_angh = t.counted(angh < 0.0f);
    t.echo_real("MAX REVOLVING SPEED", "ANGH", angh, bad_angh, "(DEG/T)");
    if (bad_angh) return t.fail(3050, true);
  }

  // Card 4: thrust limits, diameter and thrust characteristics.
  float diam = 1.0f, ktneg = 0.0f, ktpos = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_REAL5(m.fmin, m.fmax, diam, ktneg, ktpos);
  const bool card4_failed = FREAD_STATUS() != 0;
  if (card4_failed) --ierr;
  if (rudder(itrtyp)) {
    t.echo_real("Thruster diameter", "DIAM", diam, false, "(L)");
    if (card4_failed && !t.echo)
      ECHO_REAL_PARAM("Thruster diameter", "DIAM", diam, 1, "(L)", lpu);
    if (diam < kMinDiameter) {
      fio::Rec v;
      v.A(" Too small thruster diam.").F(diam, 10, 2);
      message(lpu, "*** ERROR ***");
      fio::write_record(lpu, v.str());
      fio::write_record(lpu, "");
      --ierr;
    }
  }
  t.echo_real("MINIMUM THRUST", "FMIN", m.fmin, false, "(F)");
  // Errors of this thruster so far end it here, so that no faulty thruster is stored.
  if (ierr < ierr_at_entry) {
    --ierr;
    return t.fail(3060, true);
  }
  t.echo_real("MAXIMUM THRUST", "FMAX", m.fmax, false, "(F)");
  if (!fixed(itrtyp) && m.fmax < 0.0f) {
    --ierr;
    return t.fail(3070, true);
  }
  if (itrtyp <= 6 && m.fmin >= m.fmax) {
    message(lpu, "*** ERROR, FMIN MUST BE SMALLER THAN FMAX");
    --ierr;
    return t.fail(3080, true);
  }
  if (ktneg != 0.0f) t.echo_real("THRUST FORCE CHARACTERISTICS", "KTNEG", ktneg, false, "(F/TT)");
  if (ktpos != 0.0f)
    t.echo_real("THRUST FORCE MOMENT CHARACTERISTICS", "KTPOS", ktpos, false, "(FL/TT)");

  const int32_t eff = kThTable + ndir;      // first efficiency word
  const int32_t dev = kThTable + 2 * ndir;  // first deviation word
  const int32_t sec = kThTable + 3 * ndir;  // first sector start word
  if (fixed(itrtyp)) {
    float fact = 1.0f;
    FREAD_NEXT_CARD();
    FREAD_REAL1(fact);
    if (FREAD_STATUS() != 0) {
      --ierr;
      return t.fail(3100, true);
    }
    const bool bad = t.counted(!(fact > 0.0f && fact <= 1.0f));
    t.echo_real("THRUSTER EFFICIENCY FACTOR", "FACT", fact, bad);
    t.r(eff) = fact;
  }
  if (rotatable(itrtyp) && ndir > 0) {
    if (t.echo) {
      write_header(lpu, "DIRECTION DEPENDENT THRUSTER EFFICIENCY", 39);
      WRITE_TEXT_LINE("DIRECTION     EFFICIENCY    DEVIATION", lpu);
      write_label_line(" (DEG)                        (DEG)", lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    for (int32_t k = 0; k < ndir; ++k) {
      float d = 0.0f, e = 1.0f, deviation = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_REAL3(d, e, deviation);
      if (FREAD_STATUS() != 0) {
        --ierr;
        return t.fail(3110, true);
      }
      if (t.echo) {
        fio::Rec row;
        row.X(5).E(d, 10, 4).X(4).E(e, 10, 4).X(4).E(deviation, 10, 4);
        fio::write_record(lpu, row.str());
      }
      if (deviation != 0.0f) {
        --ierr;
        return t.fail(3120, false);
      }
      const float rad = DEG_TO_RAD(d);
      if (k > 0 && rad <= t.r(kThTable + k - 1)) {
        message(lpu, "*** ERROR, DIRECTIONS SHOULD  BE INCREASING");
        --ierr;
        return t.fail(3130, false);
      }
      if (!(e > 0.0f && e <= 1.0f)) {
        message(lpu, "*** ERROR, FACT IS OUTSIDE ALLOWABLE RANGE");
        --ierr;
        return t.fail(3140, false);
      }
      t.r(kThTable + k) = rad;
      t.r(eff + k) = e;
      t.r(dev + k) = 0.0f;
    }
  }
  if (rotatable(itrtyp) && nsec > 0) {
    if (t.echo) {
      write_header(lpu, "FORBIDDEN SECTORS", 15);
      WRITE_TEXT_LINE("START         STOP", lpu);
      write_label_line("(DEG)         (DEG)", lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    for (int32_t k = 0; k < nsec; ++k) {
      float s1 = 0.0f, s2 = 0.0f;
      const int32_t label = 3201 + k;
      FREAD_NEXT_CARD();
      FREAD_REAL2(s1, s2);
      if (FREAD_STATUS() != 0) {
        --ierr;
        return t.fail(label, true);
      }
      if (t.echo) {
        fio::Rec row;
        row.X(5).E(s1, 10, 4).X(4).E(s2, 10, 4);
        fio::write_record(lpu, row.str());
      }
      const char* fault = nullptr;
      if (s1 < -360.0f || s1 > 360.0f) {
        fault = "*** ERROR, SEC1 OUTSIDE ALLOWABLE RANGE";
      } else if (s2 < -360.0f || s2 > 360.0f) {
        fault = "*** ERROR, SEC2 OUTSIDE ALLOWABLE RANGE";
      } else if (s1 >= s2) {
        fault = "*** ERROR, SEC1 MUST BE SMALLER THAN SEC2";
      }
      if (fault != nullptr) {
        message(lpu, fault);
        --ierr;
        return t.fail(label, false);
      }
      const float a1 = DEG_TO_RAD(s1), a2 = DEG_TO_RAD(s2);
      for (int32_t j = 0; j < k; ++j) {
        bool in1 = false, in2 = false;
        float nearer = 0.0f;
        ANGLE_IN_SECTOR(a1, t.r(sec + j), t.r(sec + nsec + j), in1, nearer);
        ANGLE_IN_SECTOR(a2, t.r(sec + j), t.r(sec + nsec + j), in2, nearer);
        if (in1 || in2) {
          message(lpu, "*** ERROR, Forbidden sectorss are OVERLAPPING");
          --ierr;
          return t.fail(label, false);
        }
      }
      t.r(sec + k) = a1;
      t.r(sec + nsec + k) = a2;
    }
  }
  if (rudder(itrtyp)) {
    FREAD_NEXT_CARD();
    FREAD_REAL2(m.rucoef, m.rudmax);
    if (FREAD_STATUS() != 0) {
      --ierr;
      return t.fail(3300, true);
    }
    t.echo_real("RUDDER COEFFICIENT", "RUCOEF", m.rucoef, t.counted(m.rucoef <= 0.0f), "(1/DEG)");
    t.echo_real("MAX RUDDER ANGLE", "RUDMAX", m.rudmax, t.counted(m.rudmax <= 0.0f), "(DEG)");
    t.r(sec) = DEG_TO_RAD(-kRudderSectorLimit);
    t.r(sec + 1) = DEG_TO_RAD(m.rudmax);
    t.r(sec + 2) = DEG_TO_RAD(-m.rudmax);
    t.r(sec + 3) = DEG_TO_RAD(kRudderSectorLimit);
    t.r(kRudderCoefficientWord) = m.rucoef * kRoundedDegreesPerRadian;
  }

  // The failure card.
  int32_t ifmoth = 0;
  float ftime = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(ifmoth);
  if (ifmoth == 1) FREAD_REAL1(ftime);
  const bool bad_mode = FREAD_STATUS() != 0 || (ifmoth != 0 && ifmoth != 1);
  t.echo_int("FAILURE MODE FLAG", "IFMOTH", ifmoth, bad_mode,
             ifmoth == 1 ? FCStr("ENABLED") : FCStr("NO FAILURE"));
  if (bad_mode) {
    --ierr;
    return t.fail(3400, true);
  }
  if (ifmoth == 1) t.echo_real("TIME FOR FAILURE", "FTIME", ftime, false, "(T)");

  const auto k = [&](ThrusterInt w) -> int32_t& { return kthr[w - 1]; };
  k(kThType) = itrtyp;
  k(kThFailureMode) = ifmoth;
  k(kThActive) = 1;
  k(kThTableLevel) = 2;
  k(kThDirections) = ndir;
  k(kThSectors) = nsec;
  k(kThHla) = ehla;
  t.r(kThFailureTime) = ifmoth == 1 ? ftime : 0.0f;
  std::copy_n(card2, 3, &t.r(kThPosition));
  t.r(kThDirection) = DEG_TO_RAD(card2[3]);
  t.r(kThForce) = card2[4];
  t.r(kThWeight) = card2[5];
  t.r(kThMinMaxTime) = tmima;
  t.r(kThDeadBand) = dband;
  t.r(kThMinTurn) = itrtyp <= 2 ? 0.0f : DEG_TO_RAD(angl);
  t.r(kThMaxTurn) = itrtyp <= 2 ? 0.0f : DEG_TO_RAD(angh);
  if (rudder(itrtyp)) t.r(kThDiameter) = diam;
  t.r(kThNegative) = ktneg;
  t.r(kThPositive) = ktpos;
  t.r(kThMinThrust) = m.fmin;
  t.r(kThMaxThrust) = m.fmax;
  status = 1;
  FREAD_NEXT_CARD();
}

void reset_thruster_memory() { rt().reset_state<ThrusterMemory>(); }

}  // namespace vork
