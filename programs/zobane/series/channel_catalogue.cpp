/*
 * Turns a response kind and a channel code into the three texts that describe a stored channel.
 * CHANID blanks the caller's texts, refuses a kind out of range, writes the response text and
 * hands the rest to a Catalogue object, whose run() branches on the kind. The code is taken apart
 * into its last digit, which mostly selects a table entry, and the part above it, which mostly
 * numbers an element, force, direction or motion mode. A table entry is placed first and details
 * are then written over it at fixed columns, so the order of these calls matters. Wave directions,
 * couplings and positioning estimators also need the result arrays in ChannelContext.
 */
#include "programs/zobane/series/channel_catalogue.h"

#include <cstdio>
#include <string>

#include "core/geometry.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/coupling_equipment_channels.h"
#include "frame/coupling_kinds.h"
#include "frame/dp_controller_types.h"
#include "frame/dynamic_line_channels.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"

namespace vork {

using namespace response_kinds;

namespace {

// Indexed by kind - 1, so the order here is the numbering of the kinds and an entry cannot be
// moved. Kinds 29 and 33 carry the same text.
constexpr const char* kKindNames[kResponseKinds] = {
    "Wind velocity", "Wave elevation", "Wave particle motion", "Wave part. mot. - Di. el. force",
    "Diffracted wave", "General line system force", "Total body force",
    "Retardation function force", "Hydrostatic stiffness force", "Linear damping force",
    "Quadratic damping force", "First-order wave force", "Wind force", "Linear current force",
    "Quadratic current force", "Low frequency damping force", "Second-order wave drift force",
    "QTF force", "Small body hydrodynamic force", "Positioning system force",
    "Coupling elem. force", "Joint element force", "Dynamic positioning estimators",
    "Specified force", "External force", "Thruster force", "Distributed drag force",
    "Wave drift damping force", "Global position time series", "Global acceleration time series",
    "Local position time series", "Local velocity time series", "Global position time series"};

// The response text where it differs from the kind name.
const char* catalogue_text(int32_t iresp) {
  // The default branch indexes the table without a range check; CHANID has refused kinds outside
  // 1..kResponseKinds before it calls this.
  switch (iresp) {
    case kSlenderParticleKind: return "Wave particle motion";
    case kDiffractedWaveKind: return "Diffracted wave ";
    case kJointForceKind: return "";
    case kDpEstimatorKind: return "Dynamic positioning estimators ";
    case kDistributedForceKind: return "Distributed element force";
    case kGlobalPositionKind: case kTotalPositionKind: return "Global position";
    case kGlobalAccelerationKind: return "Global acceleration";
    case kFirstOrderMotionKind: return "Local position";
    case kLocalVelocityKind: return "Local velocity";
    default: return kKindNames[iresp - 1];
  }
}

// Iw, right-aligned; asterisks when it does not fit.
std::string iw(int32_t v, int w) {
  // A minus sign counts towards the width. iw(7, 3) gives two blanks and 7; iw(1234, 3) gives
  // three asterisks.
  std::string s = std::to_string(v);
  // This test must come before the subtraction below, which is unsigned and would wrap to a huge
  // length when the number is wider than w.
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}
// F6.1. The width in the format is a minimum, so a longer result has to be caught afterwards: 270
// gives " 270.0", while 12345.6 needs seven characters and becomes six asterisks.
std::string f61(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%6.1f", v);
  std::string s(buf);
  return s.size() > 6 ? std::string(6, '*') : s;
}

// The two destinations of a catalogue entry. They refer to the caller's character storage, so what
// is written here is what CHANID returns.
struct Texts {
  FStr expl, unit;
  // Starts an explanation; at() and cut() then work on what it placed, so set() has to be called
  // before them. A null unit_label leaves the unit as it stands.
  void set(const std::string& text, const char* unit_label) {
    expl.assign(FCStr(text));
    if (unit_label) CONVERT_UNIT_LABEL(unit, FCStr(std::string_view(unit_label)));
  }
  // Overwrites the explanation from 1-based column `col` on.
  void at(int col, const std::string& text) {
    // Text that would run past the end of the explanation is dropped, and characters outside the
    // written columns stay. at(18, "Element   3") fills columns 18 to 28.
    for (std::size_t k = 0; k < text.size() && col - 1 + k < expl.size(); ++k)
      expl[col - 1 + k] = text[k];
  }
  // Returns a copy, so the result can be extended and given back to set(), which overwrites the
  // storage it came from.
  std::string str() const { return std::string(FCStr(expl).trimmed()); }
  // The first n characters followed by `tail`.
  void cut(std::size_t n, const std::string& tail) {
    // The new text is complete in s before the explanation is assigned, because its first part is
    // read from that same explanation.
    std::string s = FCStr(expl).str().substr(0, n) + tail;
    expl.assign(FCStr(s));
  }
};

// One explanation with its unit label. A null unit means that set() does not touch the unit, which
// then keeps the blanks from CHANID.
struct Entry {
  const char* text;
  const char* unit;
};

// Entry = last digit of the code - 1: digits 1 to 3 are forces, 4 to 6 moments.
constexpr Entry kBodyAxes[6] = {{"XB force", "(F)"}, {"YB force", "(F)"}, {"ZB force", "(F)"},
                                {"Moment - XB axis", "(FL)"}, {"Moment - YB axis", "(FL)"},
                                {"Moment - ZB axis", "(FL)"}};
// Used for couplings, external forces and thrusters when the code has no number above its last
// digit, that is for codes 1 to 6.
constexpr Entry kTotals[6] = {{"XB force - total", "(F)"}, {"YB force - total", "(F)"},
                              {"ZB force - total", "(F)"}, {"Moment - XB axis - total", "(FL)"},
                              {"Moment - YB axis - total", "(FL)"},
                              {"Moment - ZB axis - total", "(FL)"}};
// The seventh entry can be reached by the kinds that let pick() go up to 7; the plain wave
// particle kind stops at 6.
constexpr Entry kParticle[7] = {{"Part. vel. in XG-dir.", "(L/T)"}, {"Part. vel. in YG-dir.", "(L/T)"},
                                {"Part. vel. in ZG-dir.", "(L/T)"}, {"Part. acc. in XG-dir.", "(L/T*T)"},
                                {"Part. acc. in YG-dir.", "(L/T*T)"}, {"Part. acc. in ZG-dir.", "(L/T*T)"},
                                {"Wave elevation", "(L)"}};
// Indexed by the whole code - 1, not by its last digit, as the codes run to 12. It serves bodies
// whose controller type is kPidController.
constexpr Entry kDp1[12] = {
    {"Local noisy LF surge est.", "(L)"}, {"Local estimated LF surge est.", "(L)"},
    {"Local est. LF surge vel. est.", "(L/T)"}, {"Local noisy LF sway est.", "(L)"},
    {"Local estimated LF sway est.", "(L)"}, {"Local est. LF sway vel. est.", "(L/T)"},
    {"Noisy LF yaw est.", "(deg)"}, {"Estimated LF yaw est.", "(deg)"},
    {"Estimated LF yaw velocity est.", "(deg/T)"}, {"Integrated surge pos. error est.", "(L)"},
    {"Integrated sway pos. error est.", "(L)"}, {"Integrated yaw pos. error est.", "(deg)"}};
// Also indexed by the whole code - 1, for controller type kKalmanFilter.
constexpr Entry kDp2[24] = {
    {"Global LF X position est.", "(L)"}, {"Global LF Y position est.", "(L)"},
    {"LF heading est.", "(deg)"}, {"Global LF X velocity est.", "(L/T)"},
    {"Global LF Y velocity est.", "(L/T)"}, {"LF heading velocity est.", "(deg/T)"},
    {"Global X current est.", "(L/T)"}, {"Global Y current est.", "(L/T)"},
    {"Bias moment est.", "(FL)"}, {"HF surge position est.", "(L)"},
    {"HF sway position est.", "(L)"}, {"HF yaw est.", "(deg)"},
    {"HF surge velocity est.", "(L/T)"}, {"HF sway velocity est.", "(L/T)"},
    {"HF yaw velocity est.", "(deg/T)"}, {"HF surge frequency est.", "(1/T)"},
    {"HF sway frequency est.", "(1/T)"}, {"HF yaw frequency est.", "(1/T)"},
    {"Surge positioning error est.", "(L)"}, {"Sway positioning error est.", "(L)"},
    {"Heading error est.", "(deg)"}, {"Surge estimation error est.", "(L)"},
    {"Sway estimation error est.", "(L)"}, {"Heading estimation error est.", "(deg)"}};
// The index is the part of the code above its last digit: 0, 1 or 2. The first-order motion kind
// takes entry 2 directly, since that part of its code is a wave direction.
constexpr const char* kMotion[3] = {"Total motion", "LF motion", "HF motion"};

// Works out the explanation and unit of one channel. Code 123 is held as c_ = 3 and d_ = 12, and
// the methods read these two unless a kind packs its code in another way. A result of -3 can come
// after some text has been placed, and that text stays.
class Catalogue {
 public:
  Catalogue(int32_t iresp, int32_t icode, Texts t, const ChannelContext& ctx, int32_t ibdy)
      : r_(iresp), code_(icode), c_(icode % 10), d_(icode / 10), t_(t), x_(ctx), ibdy_(ibdy) {}

  // 0, -1 or -3.
  int32_t run() {
    // The cases return directly. The default branch stands for the one kind not listed, local
    // velocity, because CHANID lets no other value through.
    switch (r_) {
      case kWindVelocityKind:
        if (code_ == 1) return set("Velocity in main direction", "(L/T)");
        if (code_ == 2) return set("Velocity normal to main dir.", "(L/T)");
        return -3;
      case kWaveElevationKind:
        // The whole code is the direction number here: code 5 gives "Wave elevation in direction
        // 5", code 0 the total.
        t_.set(code_ == 0 ? std::string("Total wave elevation")
                          : "Wave elevation in direction " + iw(code_, 3),
               "(L)");
        return 0;
      case kWaveParticleKind:
        if (!pick(kParticle, 1, 6)) return -3;
        // Code 23 is the third particle component for wave direction 2. The component names have
        // 21 characters, so column 27 is clear of them.
        t_.at(27, d_ == 0 ? std::string("Total motion") : "Wave dir. " + iw(d_, 3));
        return 0;
      case kSlenderParticleKind:
        // The code is element * 10000 + strip * 10 + component: 20153 is element 2, strip 15,
        // component 3.
        if (!pick(kParticle, 1, 7)) return -3;
        t_.at(20, "El. " + iw(code_ / 10000, 3));
        t_.at(27, "Strip " + iw((code_ % 10000) / 10, 3));
        return 0;
      case kDiffractedWaveKind:
        if (!pick(kParticle, 1, 7)) return -3;
        // The part above the last digit is the point number: code 42 is point 4, component 2.
        t_.at(21, "Point " + iw(d_, 3));
        return 0;
      case kGeneralLineKind: return line_system();
      case kTotalForceKind: case kRetardationKind: case kStiffnessKind: case kLinearDampingKind:
      case kQuadDampingKind: case kWindForceKind: case kLinearCurrentKind: case kQuadCurrentKind:
      case kLowFrequencyDampingKind: case kSmallBodyKind: case kDistributedForceKind:
        // These kinds are told apart by the last digit alone; the rest of the code is not looked
        // at.
        return pick(kBodyAxes, 1, 6) ? 0 : -3;
      // The first argument of wave_force() is the block of the direction table that belongs to the
      // kind, the second the entry in it, 0 meaning no direction.
      case kFirstOrderForceKind: return wave_force(1, d_);
      case kDriftForceKind:
        // Codes above 10000 are a second set with its own direction block. The 10000 must come off
        // before the division: 10023 is entry 2, component 3, whereas d_ would be 1002.
        return code_ > 10000 ? wave_force(6, (code_ - 10000) / 10) : wave_force(3, d_);
      case kQtfForceKind: return wave_force(4, d_);
      case kPositioningKind: {
        // Starts at digit 0 for the total, unlike the body axis tables, and ends with the two
        // fender forces at 7 and 8.
        static constexpr Entry k20[9] = {{"Total force", "(F)"}, {"XB force", "(F)"},
                                         {"YB force", "(F)"}, {"ZB force", "(F)"},
                                         {"Moment - XB axis", "(FL)"}, {"Moment - YB axis", "(FL)"},
                                         {"Moment - ZB axis", "(FL)"}, {"Fender f_norm", "(F)"},
                                         {"Fender f_tang", "(F)"}};
        // A line with line dynamics (frame/dynamic_line_channels.h): its anchor tension and
        // grounded length, its nodes' positions and its segments' end tensions, each short
        // enough that the exports' 20-character names keep the element number.
        if (code_ > kDynamicLineCodeBase) {
          // These codes are packed differently, so they must be decoded before pick() reads the
          // last digit as a force component.
          const DynamicLineChannel d = dynamic_line_channel(code_);
          static constexpr const char* kAxis[3] = {"XG node", "YG node", "ZG node"};
          switch (d.kind) {
            case DynamicLineChannel::kAnchorTension: t_.set("Anchor tens.", "(F)"); break;
            case DynamicLineChannel::kGroundedLength: t_.set("Grounded len", "(L)"); break;
            case DynamicLineChannel::kNodeCoordinate:
              // The component counts from 1, the axis table from 0. The text is 12 characters
              // long, 7 for the name and 5 for the node number.
              t_.set(kAxis[d.component - 1] + iw(d.index, 5), "(L)");
              break;
            case DynamicLineChannel::kSegmentEndTension:
              t_.set("T seg" + iw(d.index, 3) +
                         (d.component == kDynamicLineLowerEnd ? " lower" : " upper"),
                     "(F)");
              break;
            default: return -3;
          }
          // The longest text placed above has 14 characters, so column 18 does not cut into it.
          t_.at(18, "Element " + iw(d.element, 3));
          return 0;
        }
        if (!pick(k20, 0, 8)) return -3;
        // Code 13 gives "ZB force" for element 1, code 3 the same component for all elements. The
        // longest name ending before column 18 has 16 characters.
        t_.at(18, d_ == 0 ? std::string("All elements") : "Element " + iw(d_, 3));
        return 0;
      }
      case kCouplingKind: return coupling();
      // This kind has no explanation, and its -1 is reported by CHANID as an error.
      case kJointForceKind: return -1;
      case kDpEstimatorKind: return estimator();
      case kSpecifiedForceKind:
        // Thousands tell force (0) from moment (anything else), and the remainder is the number:
        // 1004 is specified moment 4. Both names end before column 17, where the number goes.
        t_.set(code_ / 1000 == 0 ? "Specified force" : "Specified moment",
               code_ / 1000 == 0 ? "(F)" : "(FL)");
        t_.at(17, iw(code_ % 1000, 3));
        return 0;
      case kExternalForceKind: {
        // Without a force number the channel is the total in body axes, and the digit runs from 1
        // to 6; with one, the table below is used and it runs from 0 to 9.
        if (d_ == 0) return pick(kTotals, 1, 6) ? 0 : -3;
        static constexpr Entry k25[10] = {{"Abs.  value", "(F)"}, {"FX component", "(F)"},
                                          {"FY component", "(F)"}, {"FZ component", "(F)"},
                                          {"MX component", "(FL)"}, {"MY component", "(FL)"},
                                          {"MZ component", "(FL)"}, {"Parameter 1", nullptr},
                                          {"Parameter 2", nullptr}, {"Parameter 3", nullptr}};
        if (!pick(k25, 0, 9)) return -3;
        // The name is read back without its trailing blanks so that the force number follows
        // directly: code 31 gives "FX component Force no.   3". The null label keeps the unit that
        // pick() has just set.
        t_.set(t_.str() + " Force no. " + iw(d_, 3), nullptr);
        return 0;
      }
      case kThrusterKind:
        if (d_ == 0) return pick(kTotals, 1, 6) ? 0 : -3;
        // With a thruster number there are two channels: code 21 is the force of thruster 2, code
        // 22 its direction.
        if (c_ == 1) return set("Force thruster no. " + iw(d_, 3), "(F)");
        if (c_ == 2) return set("Direction thruster no. " + iw(d_, 3), "(deg)");
        return -3;
      case kDriftDampingKind: return drift_damping();
      case kGlobalPositionKind: case kTotalPositionKind: {
        static constexpr Entry k29[6] = {{"XG translation", "(L)"}, {"YG translation", "(L)"},
                                         {"ZG translation", "(L)"}, {"XL rotation", "(deg)"},
                                         {"YL rotation", "(deg)"}, {"ZG rotation", "(deg)"}};
        if (!pick(k29, 1, 6)) return -3;
        // Has to follow pick(), which would write over it. Both names have 14 characters, so
        // nothing of the old one is left.
        if (c_ == 1 && x_.xy_motion) t_.at(1, "XY translation");
        return motion(16);
      }
      case kGlobalAccelerationKind: {
        static constexpr Entry k30[6] = {
            {"XG acceleration", "(L/T*T)"}, {"YG acceleration", "(L/T*T)"},
            {"ZG acceleration", "(L/T*T)"}, {"DDt_Euler_Xang", "(deg/T*T)"},
            {"DDt_Euler_Yang", "(deg/T*T)"}, {"DDt_Euler_Zang", "(deg/T*T)"}};
        return pick(k30, 1, 6) ? motion(22) : -3;
      }
      case kFirstOrderMotionKind: {
        static constexpr Entry k31[6] = {{"XL translation", "(L)"}, {"YL translation", "(L)"},
                                         {"ZL translation", "(L)"}, {"XL rotation", "(deg)"},
                                         {"YL rotation", "(deg)"}, {"ZL rotation", "(deg)"}};
        if (!pick(k31, 1, 6)) return -3;
        // The mode text fills columns 16 to 24, and the direction goes behind column 25. Here d_
        // numbers a wave direction, so motion() cannot be used: it would reject values above 2.
        t_.at(16, kMotion[2]);
        return d_ > 0 ? append_direction(25, 2, d_) : 0;
      }
      default: {
        static constexpr Entry k32[6] = {{"XL velocity", "(L/T)"}, {"YL velocity", "(L/T)"},
                                         {"ZL velocity", "(L/T)"}, {"XL ang. vel.", "(deg/T)"},
                                         {"YL ang. vel.", "(deg/T)"}, {"ZL ang. vel.", "(deg/T)"}};
        return pick(k32, 1, 6) ? motion(15) : -3;
      }
    }
  }

 private:
  int32_t set(const std::string& text, const char* unit) {
    t_.set(text, unit);
    return 0;
  }
  template <std::size_t N>
  bool pick(const Entry (&table)[N], int32_t lo, int32_t hi) {
    // lo is both the lowest legal digit and the offset into the table: with lo = 1, digit 4 takes
    // table[3]. The last test keeps a too large hi from reading past the table. On false the texts
    // are unchanged.
    if (c_ < lo || c_ > hi || c_ - lo >= static_cast<int32_t>(N)) return false;
    t_.set(table[c_ - lo].text, table[c_ - lo].unit);
    return true;
  }
  // Adds the motion mode held in d_ at column col; any value but 0, 1 or 2 rejects the code, with
  // the component name already placed.
  int32_t motion(int col) {
    if (d_ < 0 || d_ > 2) return -3;
    t_.at(col, kMotion[d_]);
    return 0;
  }
  // Entry p of block b of the body's part of the wave-direction table, in degrees, after the
  // first n characters; -3 for an entry the table does not have.
  int32_t append_direction(std::size_t n, int32_t block, int32_t p) {
    // ibdy_ is tested at its lower end here; that the table covers the body is for the caller to
    // ensure.
    if (p < 1 || p > x_.directions || !x_.direction_table || ibdy_ < 1) return -3;
    // Each body has 7 blocks of `directions` values. With 4 directions, body 2, block 3 and entry
    // 2 lie at 7*4*1 + 2*4 + 1 = 37, counted from 0. The 64-bit factors keep the product from
    // overflowing.
    const int64_t at =
        7 * int64_t{x_.directions} * (ibdy_ - 1) + int64_t{block - 1} * x_.directions + p - 1;
    t_.cut(n, f61(x_.direction_table[at] * 180.0 / kRoundedPiD) + " deg");
    return 0;
  }
  // Names a wave force component and, for p > 0, adds the direction it belongs to; p = 0 leaves
  // the component name alone.
  int32_t wave_force(int32_t block, int32_t p) {
    static constexpr Entry kR[6] = {{"XR force", "(F)"}, {"YR force", "(F)"}, {"ZR force", "(F)"},
                                    {"Moment - XR axis", "(FL)"}, {"Moment - YR axis", "(FL)"},
                                    {"Moment - ZR axis", "(FL)"}};
    static constexpr Entry kR2[6] = {{"XR_2 force", "(F)"}, {"YR_2 force", "(F)"},
                                     {"ZR_2 force", "(F)"}, {"Mom_2 - XR axis", "(FL)"},
                                     {"Mom_2 - YR axis", "(FL)"}, {"Mom_2 - ZR axis", "(FL)"}};
    // The kind is tested as well because the other two wave force kinds have no second set,
    // whatever the size of their code.
    const bool second = r_ == kDriftForceKind && code_ > 10000;
    if (second ? !pick(kR2, 1, 6) : !pick(kR, 1, 6)) return -3;
    // The longest names have 16 characters, so keeping 17 leaves a blank before the degrees.
    return p > 0 ? append_direction(17, block, p) : 0;
  }
  int32_t line_system() {
    // The node of a dynamic general line (frame/dynamic_line_channels.h), named as a catenary
    // line's with the body's line end in place of the element.
    if (code_ >= kDynamicLineNodeBlock) {
      // Tested before the digits are used, since a node code is packed differently. Of the
      // channels the decoder knows, node coordinates are the ones accepted for this kind.
      const DynamicLineChannel d = dynamic_line_channel(code_);
      if (d.kind != DynamicLineChannel::kNodeCoordinate) return -3;
      static constexpr const char* kAxis[3] = {"XG node", "YG node", "ZG node"};
      t_.set(kAxis[d.component - 1] + iw(d.index, 5), "(L)");
      // The node text ends in column 12, which leaves a blank before the line number.
      t_.at(14, "Gen_line" + iw(d.element, 2));
      return 0;
    }
    // No line number: the sum over the lines, in body axes, for digits 1 to 6.
    if (d_ == 0) {
      static constexpr Entry k[6] = {{"Gen_line XB force - total", "(F)"},
                                     {"Gen_line YB force - total", "(F)"},
                                     {"Gen_line ZB force - total", "(F)"},
                                     {"Gen_line Moment - XB axis - total", "(FL)"},
                                     {"Gen_line Moment - YB axis - total", "(FL)"},
                                     {"Gen_line Moment - ZB axis - total", "(FL)"}};
      return pick(k, 1, 6) ? 0 : -3;
    }
    // The leading blanks part the component from "Gen_line" and its two-digit number, which fill
    // columns 1 to 10. Code 35 gives "Gen_line 3 YB force".
    static constexpr const char* k[7] = {" Total force", " XG force", " YG force", " ZG force",
                                         " XB force", " YB force", " ZB force"};
    // The lower test matters for negative codes, whose remainder is zero or negative in C++.
    if (c_ < 0 || c_ > 6) return -3;
    t_.set("Gen_line" + iw(d_, 2), "(F)");
    t_.at(11, k[c_]);
    return 0;
  }
  // The record of body ibdy_, which counts from 1. Callers check ibdy_ and x_.bodies first.
  const int32_t* body() const {
    return x_.bodies + int64_t{ibdy_ - 1} * x_.body_record_words;
  }
  // Names a coupling force, moment or equipment channel. The code gives the coupling's position in
  // the body's own list; that list gives the coupling number, from which the type and the
  // identifier are found.
  int32_t coupling() {
    // The winch and compensator of the coupling's point (frame/coupling_equipment_channels.h).
    const bool equipment = is_coupling_equipment_code(code_);
    // Equipment codes carry an added base, so the position is worked out again without it; the
    // lines below can then treat both sorts of code alike.
    if (equipment) d_ = (code_ - kCouplingEquipmentCodeBase) / 10;
    // The totals need no body or coupling data, hence they are settled before the pointers are
    // tested.
    if (d_ == 0) return pick(kTotals, 1, 6) ? 0 : -3;
    if (ibdy_ < 1 || !x_.bodies || !x_.ikey) return -3;
    if (equipment ? c_ < kWinchPaidOutChannel || c_ > kCompensatorForceChannel : c_ < 0 || c_ > 8)
      return -3;
    // The body's coupling list holds word 75 of its record entries; a higher index names
    // another record.
    const int32_t* rec = body();
    if (d_ > rec[kAttachedCouplings - 1]) return -3;
    const KeyData<const int32_t> k(x_.ikey);
    // The 1-based word of list entry d_, behind the fixed words and twice the sum of three maxima.
    // With 100 fixed words and maxima of 10, 15 and 5, entry 2 is word 100 + 60 + 2 = 162.
    const int64_t word =
        int64_t{k[kNfixbd]} + 2 * (int64_t{k[kMaxthr]} + k[kMaxelm] + k[kMaxspf]) + d_;
    // Keeps the read inside this body's record when the key data and the code do not fit together.
    if (word < 1 || word > x_.body_record_words) return -3;
    const int32_t number = rec[word - 1];
    if (number < 1 || !x_.couplings) return -3;
    // Coupling numbers and record words both count from 1, hence the two subtractions.
    const int32_t type =
        x_.couplings[int64_t{number - 1} * x_.coupling_record_words + kCouplingType - 1];
    const bool moment = coupling_is_moment(type);
    static constexpr const char* kF[9] = {"Total force", "XG force", "YG force", "ZG force",
                                          "XB force", "YB force", "ZB force", "Fend_cpl f_norm",
                                          "Fend_cpl f_tang"};
    static constexpr const char* kM[7] = {"Total moment", "XG moment", "YG moment", "ZG moment",
                                          "XB moment", "YB moment", "ZB moment"};
    static constexpr Entry kEquipment[4] = {{"Winch paid out", "(L)"}, {"Winch speed", "(L/T)"},
                                            {"HC stroke", "(L)"}, {"HC force", "(F)"}};
    // The result of pick() can be dropped because the digit was held to this same range above.
    if (equipment)
      pick(kEquipment, kWinchPaidOutChannel, kCompensatorForceChannel);
    else
      t_.set(moment && c_ <= 6 ? kM[c_] : kF[c_], moment ? "(FL)" : "(F)");
    // Eight characters without a terminator, which is why the length is given when the string is
    // built. If the lookup fails, the channel is still accepted and simply goes without an
    // identifier.
    char id[8];
    int32_t status = 0;
    NS_GET_ID(number, FStr(id, 8), 10, status);
    if (status == 0) t_.at(18, std::string(id, 8));
    return 0;
  }
  // What a code means depends on the body's controller type, so the type is looked up before the
  // code is checked.
  int32_t estimator() {
    if (ibdy_ < 1 || !x_.bodies || !x_.dp) return -3;
    // A word of the body record gives the offset of the body's controller data in x_.dp; the value
    // found there is the type.
    const int32_t v = body()[kPositioningIntStart - 1];
    const int32_t type = x_.dp[v];
    if (type == kPidController) {
      if (code_ < 1 || code_ > 12) return -3;
      return set(kDp1[code_ - 1].text, kDp1[code_ - 1].unit);
    }
    if (type == kKalmanFilter) {
      // A code outside 1..24 leaves the explanation and unit blank and is still accepted, unlike
      // with the controller type above.
      if (code_ >= 1 && code_ <= 24) t_.set(kDp2[code_ - 1].text, kDp2[code_ - 1].unit);
      return 0;
    }
    if (type == kExternalDpFunction) {
      // The text with its closing blank takes 16 characters, so the number follows at column 17.
      // The unit stays blank.
      t_.set("DP variable no. ", nullptr);
      t_.at(17, iw(code_, 3));
      return 0;
    }
    return -3;
  }
  int32_t drift_damping() {
    // As for the drift force, codes above 10000 are a second set: 10023 gives k = 2 and digit 3.
    const bool second = code_ > 10000;
    const int32_t k = second ? (code_ - 10000) / 10 : d_;
    // Without a direction the channel is a resulting force, which exists in surge, sway and yaw
    // form for digits 1, 2 and 6.
    if (k == 0) {
      if (c_ == 1) return set("XR force", "(F)");
      if (c_ == 2) return set("YR force", "(F)");
      if (c_ == 6) return set("Moment - ZR axis", "(FL)");
      return -3;
    }
    // The row index runs fastest: 11, 21, 61, then 12, 22, 62, then 16, 26, 66. Code 23 is
    // therefore "B61_1 coeff" for direction entry 2.
    static constexpr const char* kB[9] = {"B11_", "B21_", "B61_", "B12_", "B22_",
                                          "B62_", "B16_", "B26_", "B66_"};
    if (c_ < 1 || c_ > 9) return -3;
    t_.set(std::string(kB[c_ - 1]) + (second ? "2" : "1") + " coeff", nullptr);
    // The first set has its directions in block 5 of the table, the second in block 7.
    return append_direction(17, second ? 7 : 5, k);
  }

  int32_t r_, code_, c_, d_;
  Texts t_;
  // Held by reference, so the context must outlive the object; CHANID uses it within one
  // expression.
  const ChannelContext& x_;
  int32_t ibdy_;
};

}  // namespace

std::string_view response_kind_name(int32_t iresp) {
  return iresp >= 1 && iresp <= kResponseKinds ? kKindNames[iresp - 1] : "";
}

std::string motion_mode_text(int32_t iresp, int32_t first_code) {
  // Has to come first: above the last digit, codes of this kind hold a wave direction, which must
  // not be read as a motion mode.
  if (iresp == kFirstOrderMotionKind) return "HF   ";
  if (iresp < kGlobalPositionKind) return "     ";
  // The whole quotient counts, not just the tens digit: code 14 gives 1 and "LF   ", while 113
  // gives 11 and blanks.
  const int32_t m = first_code / 10;
  return m == 0 ? "Total" : m == 1 ? "LF   " : m == 2 ? "HF   " : "     ";
}

void CHANID(int32_t iresp, int32_t icode, FStr response, FStr explanation, FStr unit,
            const ChannelContext& ctx, int32_t ibdy, int32_t lpu, int32_t& ierr) {
  // Blanked before any check, so a rejected channel does not return the text of an earlier call.
  response.fill(' ');
  explanation.fill(' ');
  unit.fill(' ');
  ierr = 0;
  // Must stand before catalogue_text(), which uses the kind as a table index.
  if (iresp < 1 || iresp > kResponseKinds) {
    ierr = -1;
    TRACE_ERROR_RETURN("CHANID", 10, lpu, ierr);
    return;
  }
  response.assign(FCStr(std::string_view(catalogue_text(iresp))));
  ierr = Catalogue(iresp, icode, Texts{explanation, unit}, ctx, ibdy).run();
  if (ierr != 0) {
    // The trace label shows the kind for some kinds and is 10 for the others: kind 26 is traced at
    // 2600, kind 21 at 10.
    const bool own_label =
        iresp == kJointForceKind || iresp == kDpEstimatorKind || iresp >= kExternalForceKind;
    TRACE_ERROR_RETURN("CHANID", own_label ? 100 * iresp : 10, lpu, ierr);
  }
}

}  // namespace vork
