// The member data of an articulated structure: the master, the two attachment points, the
// joint's mode, coordinate, limits, largest speed and acceleration, and the motion control with
// its sequences.
//
// A motion sequence moves the joint from TSTART to TSTOP at the steady velocity V between two
// ramps of equal duration tr = |V| / (A 2/pi); each ramp changes the velocity along half a
// cosine wave of peak acceleration A, covering half the distance the steady velocity would in
// that time, so a sequence moves the joint by V (TSTOP - TSTART) - V tr. A must be above 0: a
// ramp of no acceleration never ends.
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"
#include "sysfil/articulated_readers.h"
#include "sysfil/reader_support.h"
#include "core/geometry.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kBodyNames = 1;
constexpr int32_t kMemberTexts = 25;   // members' own names, control keywords, HLA names
constexpr int32_t kMasterNames = 26;
constexpr int32_t kNameColumns = 8;
constexpr int32_t kKeywordColumns = 5;

constexpr float kTwoOverPi = 0.63661975f;  // a cosine ramp's mean over its peak acceleration
constexpr float kNotGiven = -99999.0f;     // preset of the sequence items
// Limits within this of one another (or both of +-pi) make a full turn: no limit test.
constexpr double kSameAngle = 1.0e-6;

enum SequenceType : int32_t { kMoveBy = 1, kMoveBetween = 2, kMoveByBetween = 3 };
enum class Control { kNone, kHla, kSequences };

// What the body reader's scans share about the members: the next free word of array 165.
struct MemberReading {
  int32_t next_real = 1;
};

// The joint's mode from the first two characters of its keyword; 0 when none matches.
int32_t joint_mode(FCStr keyword) {
  static constexpr const char* kModes[6] = {"X ", "Y ", "Z ", "PH", "TH", "PS"};
  for (int32_t m = 0; m < 6; ++m)
    if (keyword.data()[0] == kModes[m][0] && keyword.data()[1] == kModes[m][1]) return m + 1;
  return 0;
}
bool rotational(int32_t mode) { return mode >= kHingeX && mode <= kHingeZ; }

// An angle folded into (-pi, pi].
double folded(float a) { return std::atan2(std::sin(double{a}), std::cos(double{a})); }

struct Member {
  int32_t ib;
  int32_t* table;
  float* reals;
  int32_t* running;
  int32_t& location_status;
  int32_t& nas;
  int32_t& real_words;
  int32_t pass;
  int32_t print_level;
  int32_t lpu;
  int32_t& ierr;

  FText<kNameColumns> body_name{};
  FText<kNameColumns> master{};
  FText<kKeywordColumns> mode_word{};
  FText<kKeywordColumns> control_word{};
  FText<kNameColumns> hla_name{};
  float points[6] = {};
  float joint[5] = {};  // POSINI, POSMIN, POSMAX, VMAX, AMAX as stored
  int32_t mode = 0;
  Control control = Control::kNone;
  int32_t nrun = 0, seqtype = 0;
  int32_t row = 0;      // IAS
  float* block = nullptr;

  bool echo() const { return print_level >= 2; }
  bool rotation() const { return rotational(mode); }
  // Values of the mode's unit as stored, as the echo shows them (degrees for the rotations).
  float shown(float v) const { return rotation() ? RAD_TO_DEG(v) : v; }
  float stored(float v) const { return rotation() ? v * (kPi / 180.0f) : v; }
  const char* unit(const char* translation, const char* rotation_unit) const {
    return rotation() ? rotation_unit : translation;
  }

  // The next card; false, with the fatal end of the file, when there is none.
  bool next_card() {
    FREAD_NEXT_CARD();
    if (!FREAD_AT_EOF()) return true;
    ierr = -999;
    TRACE_ERROR_RETURN("REAST", 8000, lpu, ierr);
    return false;
  }
  void keyword(FText<kKeywordColumns>& word) {
    DECC1(word.s(), kKeywordColumns);
    to_upper(word.s());
  }
  Control control_of(FCStr word) const {
    if (word.starts_with("HLA")) return Control::kHla;
    if (word.starts_with("NRU")) return Control::kSequences;
    return Control::kNone;
  }
  int64_t block_words() const {
    switch (control) {
      case Control::kHla: return kMemberHlaReals;
      case Control::kSequences: return kMemberFixedReals + int64_t{kSequenceReals} * nrun;
      case Control::kNone: break;
    }
    return kMemberFixedReals;
  }

  // An error: its message after a blank line, one error, the trace, and the member's remaining
  // cards passed over up to the next identifier (the current card when it is one).
  void error(std::string_view message, int32_t label) {
    fio::write_record(lpu, "");
    fio::write_record(lpu, fio::Rec().A(" ").A(message).str());
    fail(label);
  }
  void fail(int32_t label) {
    --ierr;
    // The member's location is faulty rather than missing: no second message for it.
    if (pass == 2 && location_status == 0) location_status = -1;
    TRACE_ERROR_RETURN("REAST", label, lpu, ierr);
    if (!FREAD_AT_EOF() && !identifier_in(kInBody)) pass_over_to_identifier(kInBody);
  }
  // An error of sequence k with the body line: ", AFTER SEQUENCE: " or ", SEQUENCE: ".
  void sequence_error(std::string_view message, int32_t label, int32_t k, bool after = true) {
    fio::write_record(lpu, "");
    fio::write_record(lpu, fio::Rec().A(" ").A(message).str());
    fio::Rec r;
    r.A("     BODY: ").A(body_name.cs().view()).A(after ? ", AFTER SEQUENCE: " : ", SEQUENCE: ")
        .I(k, 3);
    fio::write_record(lpu, "");
    fio::write_record(lpu, r.str());
    fail(label);
  }
  void warning(std::string_view message) {
    fio::write_record(lpu, fio::Rec().A(" ").A(message.substr(0, 75)).str());
    fio::write_record(lpu, "");
  }

  // ---- First scan ----------------------------------------------------------------------

  void count() {
    for (int k = 0; k < 6; ++k)
      if (!next_card()) return;
    keyword(control_word);
    control = control_of(control_word.cs());
    if (control != Control::kNone && !next_card()) return;
    if (control == Control::kSequences) {
      FREAD_INT2(nrun, seqtype);
      if (nrun < 0) return error("*** ERROR, NUMBER OF SEQUENCES NRUN BELOW ZERO", 8005);
    }
    const int64_t words = int64_t{real_words} + block_words();
    if (words > INT32_MAX / 2) return error("*** ERROR, TOO MANY ARTICULATED STRUCTURE SEQUENCES", 8005);
    real_words = static_cast<int32_t>(words);
    ++nas;
  }

  // ---- Second scan ---------------------------------------------------------------------

  bool add_name(FCStr text, int32_t ns, MemberColumn c) {
    int32_t index = 0, status = 0;
    NS_ADD_ID(text, index, ns, status);
    if (status != 0) {
      fio::write_record(lpu, " ** Namespace/id-map programming error detected **");
      fail(500);
      return false;
    }
    MemberTable<int32_t>(table, nas)(row, c) = index;
    return true;
  }

  void read() {
    int32_t status = 0;
    NS_GET_ID(ib, body_name.s(), kBodyNames, status);
    if (!next_card()) return;
    DECC1(master.s(), kNameColumns);
    if (!next_card()) return;
    FREAD_REAL3(points[0], points[1], points[2]);
    if (!next_card()) return;
    FREAD_REAL3(points[3], points[4], points[5]);
    if (!next_card()) return;
    keyword(mode_word);
    mode = joint_mode(mode_word.cs());
    if (!next_card()) return;
    FREAD_REAL5(joint[0], joint[1], joint[2], joint[3], joint[4]);
    if (!next_card()) return;
    keyword(control_word);
    control = control_of(control_word.cs());
    if (control != Control::kNone && !next_card()) return;
    if (control == Control::kHla) DECC1(hla_name.s(), kNameColumns);
    if (control == Control::kSequences) FREAD_INT2(nrun, seqtype);
    if (mode == 0) return error("*** ERROR, ILLEGAL MODE OF MOTION " + std::string(mode_word.trimmed()), 8001);
    if (control == Control::kSequences && nrun < 0)
      return error("*** ERROR, NUMBER OF SEQUENCES NRUN BELOW ZERO", 8005);
    if (control == Control::kSequences && nrun > 0 && (seqtype < kMoveBy || seqtype > kMoveByBetween))
      return error("*** ERROR, ILLEGAL SEQUENCE TYPE SEQTYPE", 8006);
    if (!placed() || !store()) return;
    if (control == Control::kSequences && !sequences()) return;
    location();
  }

  // The member's row and real block, within what the first scan counted.
  bool placed() {
    row = running[0] + 1;
    const int32_t p = running[1];
    if (row > nas || p < 1 || p + block_words() - 1 > real_words) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR ***  SECOND SCAN STORES MORE DATA THAN THE FIRST SCAN COUNTED");
      fail(8002);
      return false;
    }
    running[0] = row;
    running[1] = static_cast<int32_t>(p + block_words());
    block = reals + (p - 1);
    MemberTable<int32_t>(table, nas)(row, kMemberRealStart) = p;
    return true;
  }

  bool store() {
    const MemberTable<int32_t> t(table, nas);
    if (!add_name(master.cs(), kMasterNames, kMemberMaster)) return false;
    if (!add_name(body_name.cs(), kMemberTexts, kMemberName)) return false;
    t(row, kMemberMode) = mode;
    if (!add_name(control_word.cs(), kMemberTexts, kMemberControl)) return false;
    t(row, kMemberControlData) = 0;
    t(row, kMemberSequenceType) = 0;
    if (control == Control::kHla && !add_name(hla_name.cs(), kMemberTexts, kMemberControlData))
      return false;
    if (control == Control::kSequences) {
      t(row, kMemberControlData) = nrun;
      t(row, kMemberSequenceType) = seqtype;
    }
    for (int k = 0; k < 6; ++k) block[k] = points[k];
    for (int k = 0; k < 3; ++k) block[kMemberPosini - 1 + k] = stored(joint[k]);
    // The rotations keep their largest rate and acceleration in magnitude.
    block[kMemberVmax - 1] = rotation() ? std::fabs(stored(joint[3])) : joint[3];
    block[kMemberAmax - 1] = rotation() ? std::fabs(stored(joint[4])) : joint[4];
    if (echo()) echo_member();
    return true;
  }

  void text_line(std::string_view description, std::string_view value) const {
    std::string line(description);
    line.resize(32, ' ');
    WRITE_TEXT_LINE(line + ": " + std::string(value), lpu);
  }
  void real_line(const std::string& description, const char* name, float value,
                 const char* label) const {
    ECHO_REAL_PARAM(description, std::string_view(name), value, 0, std::string_view(label), lpu);
  }
  std::string in_mode(const char* description) const {
    return std::string(description) + std::string(mode_word.trimmed());
  }
  void joint_line(const char* description, const char* name, MemberReal w) const {
    real_line(in_mode(description), name, shown(block[w - 1]), unit("(L)", "(DEG)"));
  }

  void echo_member() const {
    write_banner(lpu, 0, "== ARTICULATED STRUCTURE DATA ==", 1);
    WRITE_BLANK_LINES(1, lpu);
    text_line("ARTICULATED STRUCTURE MEMBER", body_name.trimmed());
    text_line("MASTER BODY", master.trimmed());
    text_line("MODE OF MOTION", mode_word.trimmed());
    text_line("MOTION CONTROL", control_word.trimmed());
    joint_line("INITIAL POSITION IN MODE ", "POSINI", kMemberPosini);
    joint_line("MINIMUM POSITION IN MODE ", "POSMIN", kMemberPosmin);
    joint_line("MAXIMUM POSITION IN MODE ", "POSMAX", kMemberPosmax);
    real_line(in_mode("MAX. REL. SPEED IN MODE "), "VMAX", shown(block[kMemberVmax - 1]),
              unit("(L/T)", "(DEG/T)"));
    real_line(in_mode("MAX. REL. ACCEL. IN MODE "), "AMAX", shown(block[kMemberAmax - 1]),
              unit("(L/T*T)", "(DEG/T*T)"));
    if (control == Control::kHla) text_line("HLA COUPLING NAME", hla_name.trimmed());
    if (control == Control::kSequences) {
      ECHO_INT_PARAM("NUMBER OF SEQUENCES", "NRUN", nrun, 0, "", lpu);
      ECHO_INT_PARAM("SEQUENCE TYPE", "SEQTYP", seqtype, 0, "", lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
  }

  // One sequence, its card read: start, stop, velocity and acceleration from the items given,
  // and the distance moved; false after an error.
  struct Sequence {
    float start = 0, stop = 0, v = 0, a = 0, delta = 0;
  };
  bool sequence(int32_t k, const float (&item)[4], Sequence& s) {
    auto given = [&](int i) { return item[i] != kNotGiven; };
    const float vmax = std::fabs(block[kMemberVmax - 1]);
    const float amax = block[kMemberAmax - 1];
    const int required = seqtype == kMoveByBetween ? 3 : 2;
    for (int i = 0; i < required; ++i)
      if (!given(i)) {
        error("*** ERROR, WRONG NUMBER OF INPUT PARAMETERS", 8010);
        return false;
      }
    s.start = item[0];
    s.a = given(3) ? std::fabs(stored(item[3])) : amax;
    if (seqtype != kMoveBy) {
      s.stop = item[1];
      if (!(s.stop > s.start)) {
        sequence_error("*** ERROR, TSTART LARGER THAN TSTOP", 8040, k);
        return false;
      }
      if (s.a > std::fabs(amax)) {
        warning("*** WARNING *** ASEQ IS LARGER THAN AMAX. NOW RESET TO ASEQ = AMAX");
        s.a = std::fabs(amax);
      }
    }
    if (!(s.a > 0.0f)) {
      sequence_error("*** ERROR, RAMP ACCELERATION ASEQ (OR AMAX) MUST BE ABOVE ZERO", 8015, k,
                     false);
      return false;
    }
    const float ramp = s.a * kTwoOverPi;
    switch (seqtype) {
      case kMoveBy: {
        s.delta = stored(item[1]);
        s.v = given(2) ? stored(item[2]) : std::copysign(vmax, s.delta);
        if (s.v == 0.0f || s.delta == 0.0f || (s.v > 0.0f) != (s.delta > 0.0f)) {
          error("*** ERROR, CONFLICTING DIRECTIONS FOR DELTAPOS AND VSEQ", 8020);
          return false;
        }
        s.stop = s.start + s.delta / s.v + std::fabs(s.v) * kPi * 0.5f / s.a;
        break;
      }
      case kMoveBetween:
        s.v = given(2) ? stored(item[2]) : block[kMemberVmax - 1];
        clip_velocity(s.v, vmax);
        s.delta = s.v * (s.stop - s.start) - s.v * std::fabs(s.v) / ramp;
        break;
      default: {
        s.delta = stored(item[2]);
        const float d = s.stop - s.start;
        const float disc = d * d - 4.0f * std::fabs(s.delta) / ramp;
        if (disc < 0.0f) {
          sequence_error("*** ERROR *** DELTAPOS TOO LARGE TO REALISE WITHIN SEQUENCE. SET TO ZERO.",
                         8050, k);
          return false;
        }
        s.v = (ramp * 0.5f * std::copysign(1.0f, s.delta)) * (d - std::sqrt(disc));
        clip_velocity(s.v, vmax);
        break;
      }
    }
    return true;
  }
  void clip_velocity(float& v, float vmax) {
    if (std::fabs(v) <= vmax) return;
    warning("*** WARNING *** ABS(VSEQ) IS LARGHER THAN VMAX. NOW RESET TO ABS(VSEQ) = VMAX");
    v = std::copysign(vmax, v);
  }

  bool sequences() {
    float p = block[kMemberPosini - 1];
    for (int32_t k = 1; k <= nrun; ++k) {
      if (!next_card()) return false;
      float item[4] = {kNotGiven, kNotGiven, kNotGiven, kNotGiven};
      FREAD_REAL4(item[0], item[1], item[2], item[3]);
      Sequence s;
      if (!sequence(k, item, s)) return false;
      p += s.delta;
      const float tr = std::fabs(s.v) / (s.a * kTwoOverPi);
      if (s.start + tr > s.stop - tr) {
        sequence_error("*** ERROR, ARTICULATED STRUCTURE SEQUENCE IS ILL DEFINED", 8070, k, false);
        return false;
      }
      float* w = block + (kMemberSequences - 1) + int64_t{kSequenceReals} * (k - 1);
      w[kSeqStart] = s.start;
      w[kSeqStop] = s.stop;
      w[kSeqVelocity] = s.v;
      w[kSeqAcceleration] = s.a;
      w[kSeqRampUpEnd] = s.start + tr;
      w[kSeqRampDownStart] = s.stop - tr;
      w[kSeqRampTime] = tr;
      if (echo()) echo_sequence(k, s);
    }
    if (!within_limits(p)) {
      sequence_error("*** ERROR, ARTICULATED STRUCTURE MEMBER OUTSIDE MOTION LIMITS", 8060, nrun);
      return false;
    }
    return true;
  }

  bool within_limits(float p) const {
    const float lo = block[kMemberPosmin - 1], hi = block[kMemberPosmax - 1];
    if (rotation()) {
      const double a = folded(lo), b = folded(hi);
      if (std::fabs(a - b) < kSameAngle) return true;
      if (std::fabs(std::fabs(a) - double{kPi}) < kSameAngle &&
          std::fabs(std::fabs(b) - double{kPi}) < kSameAngle)
        return true;
    }
    return p >= lo && p <= hi;
  }

  void echo_sequence(int32_t k, const Sequence& s) const {
    ECHO_INT_PARAM("SEQUENCE NUMBER", "ISEQ", k, 0, "", lpu);
    real_line("START AT TIME", "TSTART", s.start, "(T)");
    real_line("STOP AT TIME", "TSTOP", s.stop, "(T)");
    real_line("DISTANSE TO MOVE", "DELTAP", shown(s.delta), unit("(L)", "(DEG)"));
    real_line("VELOCITY AT STEADY STATE", "VSEQ", shown(s.v), unit("(L/T)", "(DEG/T)"));
    real_line("RAMP-UP/DOWN ACCELERATION", "ASEQ", shown(s.a), unit("(L/T*T)", "(DEG/T*T)"));
  }

  // The joint geometry as the body's location data.
  void location() {
    write_banner(lpu, 2, "== BODY LOCATION DATA ==", 1);
    if (location_status != 0)
      return error("*** ERROR, LOCATION DATA FOR THIS BODY HAS BEEN      SET BEFORE", 8030);
    location_status = 1;
    if (!echo()) return;
    static constexpr const char* kAxes[3] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k)
      real_line(std::string("LOCAL ATTACHMENT POINT ") + kAxes[k] + "-COORDINATE",
                k == 0 ? "XAPL" : k == 1 ? "YAPL" : "ZAPL", block[k], "(L)");
    for (int k = 0; k < 3; ++k)
      real_line(std::string("MASTER ATTACHM. POINT ") + kAxes[k] + "-COORDINATE",
                k == 0 ? "XAPM" : k == 1 ? "YAPM" : "ZAPM", block[3 + k], "(L)");
    joint_line("INITIAL POSITION IN MODE ", "POSINI", kMemberPosini);
  }
};

}  // namespace

void REAST(int32_t ib, int32_t* member_table, float* member_reals, int32_t* running,
           int32_t& location_status, int32_t& nas, int32_t& real_words, int32_t pass,
           int32_t print_level, int32_t lpu, int32_t& ierr) {
  Member m{ib,   member_table, member_reals, running, location_status, nas, real_words,
           pass, print_level,  lpu,          ierr};
  if (pass == 1)
    m.count();
  else
    m.read();
}

void read_articulated_member(const BodyTableContext& c) {
  KeyData<int32_t> key(c.iwa + (ArraySlots<const int32_t>(c.ipdms)[kKeyArray] - 1));
  MemberReading& reading = rt().state<MemberReading>();
  if (c.counters.members == 0) reading.next_real = 1;
  int32_t running[2] = {c.counters.members, reading.next_real};
  const bool second = c.pass == 2;
  int32_t* table = second ? &iw(c.iwa, ArraySlots<const int32_t>(c.ipdms)[kMemberArray]) : nullptr;
  float* reals = second ? &rw(c.iwa, ArraySlots<const int32_t>(c.ipdms)[kMemberReals]) : nullptr;
  const int32_t before = c.ierr;
  BodyGroupStatus<int32_t> status(c.status, 1, 1);
  REAST(c.ib, table, reals, running, status[kLocationStatus], key[kMemberCount],
        key[kMemberRealWords], c.pass, c.print_level, c.lpu, c.ierr);
  c.counters.members = running[0];
  reading.next_real = running[1];
  if (c.ierr < before || FREAD_AT_EOF()) return;
  // The first scan passes over the sequence cards; the second has read them all.
  if (second)
    FREAD_NEXT_CARD();
  else
    FREAD_SKIP_CARDS(0);
}

}  // namespace vork
