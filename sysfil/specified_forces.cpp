// A specified force of a body ("SPEC FORC"): force or moment components switched on and off at
// given times [T], each constant [F], harmonic (amplitude [F], period [T], phase read in
// degrees and stored in radians) or ramped [F/T], applied in a degree of freedom or along a
// direction fixed in the body or in global axes.
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/body_forces.h"
#include "sysfil/group_ends.h"
#include "sysfil/group_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

enum SpecForceInt : int32_t { kSfComponents = 1, kSfOne, kSfMethod, kSfDofOrMoment, kSfTypes = 5 };
enum SpecForceReal : int32_t { kSfPoint = 1, kSfDirection = 4, kSfTimes = 6 };
enum Method : int32_t { kDegreeOfFreedom = 1, kBodyDirection = 2, kGlobalDirection = 3 };
enum ComponentType : int32_t { kConstant = 1, kHarmonic = 2, kRamp = 3 };
constexpr std::string_view kMethodText[4] = {"", "DEGREE OF FREEDOM", "BODY FIXED DIRECTION",
                                             "GLOBAL DIRECTION"};
constexpr std::string_view kDofText[7] = {"", "SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};
constexpr std::string_view kMomentSwitchText[2] = {"FORCE", "MOMENT"};
constexpr std::string_view kExportText[2] = {"NO HLA EXPORT",
                                             "HLA EXPORT, ITS NAME ON THE NEXT CARD"};
constexpr std::string_view kForceTypeText[4] = {"", "CONSTANT FORCE", "HARMONIC FORCE",
                                                "RAMP FORCE"};
constexpr std::string_view kMomentTypeText[4] = {"", "CONSTANT MOMENT", "HARMONIC MOMENT",
                                                 "RAMP MOMENT"};
constexpr float kShortestDirection = 0.001f;  // squared length of the direction vector
constexpr float kNeverOff = 100000.0f;        // [T], the preset switching-off time

}  // namespace

void sysfil::echo_attack_point(int32_t lpu, const float* point, const FCStr (&names)[3]) {
  write_header(lpu, "FORCE ATTACK POINT IN BODY COORDINATES", 38);
  ECHO_REAL_PARAM("X-COORDINATE", names[0], point[0], 0, "(L)", lpu);
  ECHO_REAL_PARAM("Y-COORDINATE", names[1], point[1], 0, "(L)", lpu);
  ECHO_REAL_PARAM("Z-COORDINATE", names[2], point[2], 0, "(L)", lpu);
}

namespace {

// One specified force, its steps in the order the cards come: the counting scan's count, and in
// the storing scan the description, the number of components, the HLA flag and name, the
// application method, the attack point and direction, and the components. Each step returns
// false once the group has ended (counted, and as a rule its cards passed over and traced).
struct SpecifiedForceReading : GroupEnds {
  int32_t* kspf;
  float* rspf;
  int32_t* txspf;
  int32_t* chshla;
  int32_t max_components;
  int64_t real_room;
  int32_t& ncomp;
  bool echo;
  int32_t term_level;
  int32_t term_out;
  int32_t ehla = 0;
  int32_t imeth = 0;
  int32_t second = 0;  // IDOF for a degree of freedom, else IMOM, the force/moment switch
  bool moment = false;

  int32_t& k(int32_t w) const { return kspf[w - 1]; }
  float& r(int32_t w) const { return rspf[w - 1]; }

  // A count refused: no components returned.
  bool refuse_count(int32_t label) {
    ncomp = 0;
    return refuse(label);
  }

  // The counting scan: the description lines and the number of components; the HLA name line
  // passed over, then the cards up to the next identifier.
  void count() {
    if (!read_description(nullptr, false, "RESPFO", 300, lpu, ierr)) return;
    FREAD_NEXT_CARD();
    FREAD_INT2(ncomp, ehla);
    if (FREAD_STATUS() != 0) {
      refuse_count(300);
      return;
    }
    if (ncomp < 1) {
      --ierr;
      ECHO_INT_PARAM("NUMBER OF FORCE COMPONENTS", "NCOMP", ncomp, 1, " ", lpu);
      ncomp = 0;
      fail(300);
      return;
    }
    if (ehla == 1) FREAD_NEXT_CARD();
    FREAD_SKIP_CARDS(0);
  }

  // The two description lines, under their heading.
  bool description() {
    if (echo) write_header(lpu, "SPECIFIED FORCE DESCRIPTION - TXSPF", 35);
    return read_description(txspf, echo, "RESPFO", 400, lpu, ierr);
  }

  // The number of components (card 3), and the room of the records.
  bool component_count() {
    FREAD_NEXT_CARD();
    FREAD_INT1(ncomp);
    if (FREAD_STATUS() != 0) return refuse_count(400);
    const bool bad = ncomp < 1;
    if (echo || bad) {
      WRITE_BLANK_LINES(2, lpu);
      ECHO_INT_PARAM("NUMBER OF FORCE/MOMENT COMPONENTS", "NCOMP", ncomp, bad ? 1 : 0, " ", lpu);
    }
    if (bad || ncomp > max_components) return refuse_count(400);
    if (!fits(1, 6 + 5 * int64_t{ncomp}, real_room, lpu, ierr)) {
      ncomp = 0;
      return fail(400);
    }
    k(kSfComponents) = ncomp;
    k(kSfOne) = 1;
    return true;
  }

  // The HLA export flag on the same card and, when set, the HLA name (card 4). A refused flag
  // ends the group without a trace.
  bool export_name() {
    FREAD_INT1(ehla);
    if (FREAD_STATUS() != 0 || (ehla != 0 && ehla != 1)) {
      if (FREAD_STATUS() == 0) {
        error_line(lpu, "*** ERROR, EHLA IS NOT VALID");
        list_allowed_codes(lpu, "EHLA", kExportText, 0, 1);
      }
      --ierr;
      FREAD_SKIP_CARDS(0);
      return false;
    }
    if (ehla != 1) return true;
    if (echo) {
      WRITE_BLANK_LINES(2, lpu);
      ECHO_INT_PARAM("HLA EXPORT FLAG FOR SPEC. FORCE", "EHLA", ehla, 0, " ", lpu);
    }
    if (!read_export_name(chshla, echo, "HLA SPECIFIED FORCE NAME - CHSHLA:", lpu, ierr))
      return trace(3000);
    if (echo) WRITE_BLANK_LINES(1, lpu);
    return true;
  }

  // The application method and the degree of freedom or the force/moment switch (card 5).
  bool application_method() {
    FREAD_NEXT_CARD();
    FREAD_INT2(imeth, second);
    if (card_failed(3000)) return false;
    const bool bad_method = imeth < kDegreeOfFreedom || imeth > kGlobalDirection;
    if (echo || bad_method) {
      WRITE_BLANK_LINES(1, lpu);
      ECHO_INT_PARAM("FORCE/MOMENT APPLICATION METHOD", "IMETH", imeth, bad_method ? 1 : 0,
                     option_text(kMethodText, 4, imeth), lpu);
    }
    if (bad_method) {
      list_allowed_codes(lpu, "IMETH", kMethodText, kDegreeOfFreedom, kGlobalDirection);
      return refuse(3000);
    }
    k(kSfMethod) = imeth;
    if (imeth == kDegreeOfFreedom) {
      const bool bad = second < 1 || second > 6;
      if (echo || bad)
        ECHO_INT_PARAM("DEGREE OF FREEDOM", "IDOF", second, bad ? 1 : 0,
                       option_text(kDofText, 7, second), lpu);
      if (bad) {
        list_allowed_codes(lpu, "IDOF (IMETH = 1)", kDofText, 1, 6);
        return refuse(3000);
      }
    } else {
      if (second != 0 && second != 1) {
        error_line(lpu, "IMETH > 1 => IMOM/IDOF must be 0 or 1");
        ECHO_INT_PARAM("Given value", "IMOM", second, 1, " ", lpu);
        list_allowed_codes(lpu, "IMOM (IMETH = 2 OR 3)", kMomentSwitchText, 0, 1);
        return refuse(3000);
      }
      moment = second == 1;
      if (echo) WRITE_TEXT_LINE(moment ? FCStr("Moment is given") : FCStr("Force is given"), lpu);
    }
    k(kSfDofOrMoment) = second;
    return true;
  }

  // The attack point and the direction, made a unit vector, of a force or moment along a
  // direction (card 6).
  bool direction() {
    if (imeth == kDegreeOfFreedom) return true;
    float* point = &r(kSfPoint);
    float dv[3] = {0, 0, 0};
    point[0] = point[1] = point[2] = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_REAL6(point[0], point[1], point[2], dv[0], dv[1], dv[2]);
    if (card_failed(3000)) return false;
    if (echo && !moment) echo_attack_point(lpu, point, {"XSPF", "YSPF", "ZSPF"});
    if (echo) {
      write_header(lpu, moment ? "VECTOR OF MOMENT DIRECTION" : "VECTOR OF FORCE DIRECTION", 26);
      ECHO_REAL_PARAM("X-COMPONENT", "DV1", dv[0], 0, " ", lpu);
      ECHO_REAL_PARAM("Y-COMPONENT", "DV2", dv[1], 0, " ", lpu);
      ECHO_REAL_PARAM("Z-COMPONENT", "DV3", dv[2], 0, " ", lpu);
    }
    const float length2 = dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2];
    if (length2 < kShortestDirection) {
      FREAD_SKIP_CARDS(0);
      const MessageUnits m{lpu, term_out, term_level > 3 && terminal_copy(true)};
      m.blank();
      m.line(" *** ERROR *** VECTOR IS TOO SHORT");
      return refuse_in_place(8200);
    }
    const float length = std::sqrt(length2);
    float* unit = &r(kSfDirection);
    for (int i = 0; i < 3; ++i) unit[i] = dv[i] / length;
    if (echo) {
      write_header(lpu,
                   moment ? "UNIT VECTOR OF MOMENT DIRECTION" : "UNIT VECTOR OF FORCE DIRECTION",
                   31);
      ECHO_REAL_PARAM("X-COMPONENT", "UN1", unit[0], 0, " ", lpu);
      ECHO_REAL_PARAM("Y-COMPONENT", "UN2", unit[1], 0, " ", lpu);
      ECHO_REAL_PARAM("Z-COMPONENT", "UN3", unit[2], 0, " ", lpu);
    }
    return true;
  }

  // Component c (card 7): its type, switching times and parameters. A harmonic component
  // without a positive period is counted and the reading goes on.
  bool component(int32_t c) {
    const std::string_view* type_text = moment ? kMomentTypeText : kForceTypeText;
    int32_t iforty = 0;
    float ton = 0.0f, toff = kNeverOff, p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_INT1(iforty);
    FREAD_REAL5(ton, toff, p1, p2, p3);
    if (card_failed(3000)) return false;
    const bool bad_type = iforty < kConstant || iforty > kRamp;
    if (echo || bad_type) {
      fio::Rec title;
      title.A(moment ? "DESCRIPTION OF MOMENT COMPONENT NO. " : "DESCRIPTION OF FORCE COMPONENT NO. ")
          .I(c, 2);
      write_header(lpu, title.str(), moment ? 38 : 37);
      ECHO_INT_PARAM(moment ? FCStr("MOMENT COMPONENT TYPE") : FCStr("FORCE COMPONENT TYPE"),
                     "IFORTY", iforty, bad_type ? 1 : 0, option_text(type_text, 4, iforty), lpu);
    }
    if (bad_type) {
      list_allowed_codes(lpu, "IFORTY", type_text, kConstant, kRamp);
      return refuse(3000);
    }
    k(kSfTypes + c) = iforty;
    r(kSfTimes + c) = ton;
    r(kSfTimes + ncomp + c) = toff;
    r(kSfTimes + 2 * ncomp + c) = p1;
    if (echo) {
      ECHO_REAL_PARAM("TIME FOR SWITCHING ON", "TON", ton, 0, "(T)", lpu);
      ECHO_REAL_PARAM("TIME FOR SWITCHING OFF", "TOFF", toff, 0, "(T)", lpu);
    }
    if (iforty == kConstant && echo) ECHO_REAL_PARAM("MAGNITUDE", "P1", p1, 0, "(F)", lpu);
    if (iforty == kRamp && echo) ECHO_REAL_PARAM("DERIVATIVE", "P1", p1, 0, "(F/T)", lpu);
    if (iforty == kHarmonic) {
      const bool bad_period = p2 <= 0.0f;
      value_accepted(!bad_period, "SPEC FORC", "P2", p2,
                     "IS NO PERIOD OF A HARMONIC COMPONENT: IT MUST BE > 0", lpu, ierr);
      if (echo) ECHO_REAL_PARAM("AMPLITUDE", "P1", p1, 0, "(F)", lpu);
      if (echo || bad_period) ECHO_REAL_PARAM("PERIOD", "P2", p2, bad_period ? 1 : 0, "(T)", lpu);
      if (echo) ECHO_REAL_PARAM("PHASE", "P3", p3, 0, "(DEG)", lpu);
      r(kSfTimes + 3 * ncomp + c) = p2;
      r(kSfTimes + 4 * ncomp + c) = DEG_TO_RAD(p3);
    }
    return true;
  }
};

}  // namespace

void RESPFO(int32_t* kspf, float* rspf, int32_t max_components, int64_t real_room,
            int32_t* txspf, int32_t* chshla, int32_t& status, int32_t& ncomp, int32_t pass,
            int32_t print_level, int32_t term_level, int32_t term_out, int32_t lpu,
            int32_t& ierr) {
  ncomp = 0;
  SpecifiedForceReading f{{"RESPFO", lpu, ierr},
                          kspf,
                          rspf,
                          txspf,
                          chshla,
                          max_components,
                          real_room,
                          ncomp,
                          pass == 2 && print_level >= 2,
                          term_level,
                          term_out};
  if (pass == 1) return f.count();
  write_banner(lpu, 2, "== SPECIFIED FORCE ==", 1);
  status = -1;
  if (!f.description() || !f.component_count() || !f.export_name() || !f.application_method() ||
      !f.direction())
    return;
  for (int32_t c = 1; c <= ncomp; ++c)
    if (!f.component(c)) return;
  status = 1;
  FREAD_NEXT_CARD();
}

}  // namespace vork
