// The checks after reading that compare what the body groups said about one another: the DP
// systems' references and measured hawsers, the diffracted-wave applications of small bodies and
// distributed elements, Newman's wave-drift damping, and the lifting surfaces' thrusters.
#include "sysfil/post_read_checks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/coupling_kinds.h"
#include "frame/defaults.h"
#include "frame/namespaces.h"
#include "frame/print_file.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "qob/database.h"
#include "sysfil/dp_system.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/reader_support.h"

namespace vork {

// ---- Shared pieces of the checks --------------------------------------------------------------

namespace sysfil {

int64_t CheckedSystem::elements(SystemArray a) const {
  return slot(a) > 0 ? DMS_INQUIRE(iwa, a, kInquireElements) : 0;
}

std::string ns_text(int32_t k, int32_t i, int32_t width, int32_t& st) {
  std::string text(static_cast<std::size_t>(width), ' ');
  st = 0;
  NS_GET_ID(i, FStr(text), k, st);
  return text;
}

int32_t find_body(FCStr name, int32_t nbody) {
  const int32_t i = NS_FIND_ID(name, kBodyNamespace);
  return i >= 1 && i <= nbody ? i : 0;
}

void blank_then(int32_t lpu, std::string_view text) {
  fio::write_record(lpu, "");
  fio::write_record(lpu, " " + std::string(text));
}

}  // namespace sysfil

namespace {

using namespace sysfil;

constexpr int32_t kCouplingNamespace = 10;
constexpr int32_t kReferencedNamespace = 24;  // names given by DP hawsers and wind turbines
constexpr int32_t kSurfaceNamespace = 23;
constexpr int32_t kIdColumns = 8;
constexpr int32_t kSurfaceColumns = 32;

constexpr int32_t kSmallBodyType = 3;  // IBDTYP of a small body
// The Kalman filter's words of KDYN: the line-tension measurement flag (4 when non-linear lines
// are estimated) and the number of estimated lines n, followed by their n point counts, n table
// starts, the number of measured hawsers and three words per hawser (seed, name, sign). Its
// reals: the line tables after word 88, then three reals per hawser (deviation, x, y).
constexpr int32_t kKalmanLineFlag = 4;
constexpr int32_t kEstimatedLines = 4;
constexpr int32_t kKalmanLineCount = 23;
constexpr int32_t kKalmanHawserReals = 88;

// The reference kinds of a DP system, which name no body.
constexpr std::string_view kReferenceKinds[] = {"GUIDANCE", "GLOBAL  ", "HLAREF  ", "EXTREF  "};

std::string body_name(int32_t ib, int32_t& st) {
  return ns_text(kBodyNamespace, ib, kIdColumns, st);
}

// The 8 characters packed in two words.
std::string packed_name(const int32_t* words) {
  std::string s(kIdColumns, ' ');
  UNPACK_TEXT_WORDS(FStr(s), words, kIdColumns / kCharsPerWord);
  return s;
}

// One body's DP system: its integer record KDYN and real record RDYN, from word 1.
struct DpCheck {
  CheckedSystem s;
  int32_t ib;
  int32_t* kdyn;
  float* rdyn;
  int64_t kdyn_room, rdyn_room;  // words of the records' arrays from word 1 on
  int32_t lpu;
  int32_t& status;

  int32_t& k(int32_t w) const { return kdyn[w - 1]; }
  bool has(int64_t w, int64_t room) const { return w >= 1 && w <= room; }

  // The reference body (KDYN word 12): 0 for a reference kind, else the other body of that
  // identifier; a name that is neither is reported and the check goes on.
  bool reference() {
    const std::string ref = packed_name(kdyn + (kDpReference - 1));
    for (std::string_view kind : kReferenceKinds) {
      if (ref == kind) {
        k(kDpReferenceBody) = 0;
        return true;
      }
    }
    const int32_t i = find_body(FCStr(ref), s.key().bodies());
    k(kDpReferenceBody) = i == ib ? 0 : i;
    if (i != 0 && i != ib) return true;
    int32_t st = 0;
    const std::string own = body_name(ib, st);
    if (st != 0) return false;
    blank_then(lpu, "*** ERROR, BODY <" + own + ">");
    fio::write_record(lpu, "BODY <" + ref + "> USED IN DP REFERENCE");
    fio::write_record(lpu, "IS NOT DEFINED ON SYSTEM FILE");
    status = -1;
    return true;
  }

  // A hawser error: the body, the hawser and the lines that say why; the check ends.
  bool hawser_error(const std::string& hawser, std::initializer_list<std::string_view> why) {
    int32_t st = 0;
    const std::string own = body_name(ib, st);
    blank_then(lpu, "*** ERROR, BODY <" + own + ">");
    blank_then(lpu, "The hawser <" + hawser + ">");
    for (std::string_view l : why) blank_then(lpu, l);
    status = -1;
    return false;
  }

  // The measured hawsers of a Kalman filter that estimates non-linear lines: each one's coupling
  // number, its sign (+1 when the body is the higher-numbered one of the coupling) and the
  // attachment point at the body [L], body axes. False when the check ends.
  bool hawsers() {
    const int32_t nnl = k(kKalmanLineCount);
    if (nnl < 0 || !has(kKalmanLineCount + 1 + 2 * int64_t{nnl}, kdyn_room)) return true;
    int64_t tables = 0;  // reals of the estimated lines' tables
    for (int32_t l = 1; l <= nnl; ++l) tables += 2 * int64_t{k(kKalmanLineCount + l)} + 4;
    const int32_t count_word = kKalmanLineCount + 1 + 2 * nnl;
    const int32_t nh = k(count_word);
    const KeyData<int32_t> key = s.key();
    const int32_t* kcpl = s.ints(kKcpl);
    const double* rcpl = s.doubles(kRcpl);
    const int64_t ncpl = key[kNcpl], nrcpl = s.elements(kRcpl);
    for (int32_t h = 0; h < nh; ++h) {
      const int64_t name_word = count_word + 2 + 3 * int64_t{h};
      const int64_t real_word = kKalmanHawserReals + tables + 3 * int64_t{h} + 1;
      if (!has(name_word + 1, kdyn_room) || !has(real_word + 1, rdyn_room)) return true;
      int32_t st = 0;
      const std::string hawser =
          ns_text(kReferencedNamespace, k(static_cast<int32_t>(name_word)), kIdColumns, st);
      if (st != 0) {
        status = -1;
        return false;
      }
      const int32_t c = NS_FIND_ID(FCStr(hawser), kCouplingNamespace);
      if (c < 1 || c > ncpl) return hawser_error(hawser, {"is not a valid Coupling Name"});
      const CouplingRecord<const int32_t> r(kcpl, c);
      const int32_t type = r[kCouplingType];
      if (type != kFixedElongationCoupling && type != kSimpleWireCoupling)
        return hawser_error(hawser,
                            {"should be a simple wire coupling", "or a fixed elongation coupling"});
      const int32_t b1 = r[kCouplingEnd1Body], b2 = r[kCouplingEnd2Body];
      if (b1 != ib && b2 != ib) {
        int32_t st2 = 0;
        return hawser_error(hawser, {"is not connected to <" + body_name(ib, st2) + ">"});
      }
      const int32_t end = b1 == ib ? 1 : 2;
      k(static_cast<int32_t>(name_word)) = c;
      k(static_cast<int32_t>(name_word) + 1) = ib == std::max(b1, b2) ? 1 : -1;
      double x = 0.0, y = 0.0;
      const int32_t point = r[end == 1 ? kCouplingPoint1 : kCouplingPoint2];
      if (point == 0) {
        // The end's body point among the element's values, where the kind's row puts its ends.
        const int64_t v = coupling_kind_row(type)->first_end_real + 3 * int64_t{end - 1};
        const int64_t at = int64_t{r[kCouplingDataStart]} + v - 1;
        if (at >= 1 && at + 1 <= nrcpl) {
          x = rcpl[at - 1];
          y = rcpl[at];
        }
      } else if (point >= 1 && point <= key[kCouplingPointCount]) {
        const CouplingPointRecord<const int32_t> p(s.ints(kCouplingPointArray), point);
        const int64_t at = p[kPointDataStart];
        if (at >= 1 && at + 1 <= s.elements(kCouplingPointReals)) {
          x = s.reals(kCouplingPointReals)[at - 1];
          y = s.reals(kCouplingPointReals)[at];
        }
      }
      rdyn[real_word - 1] = static_cast<float>(x);
      rdyn[real_word] = static_cast<float>(y);
      if (status != 0) return false;  // after an undefined reference: no further hawser
    }
    return true;
  }
};

// Diffracted-wave entry of a body (array 88): the read flags of its four tables and its point.
enum DiffEntryWord : int32_t { kDiffFirstTable = 12, kDiffPoint = 16 };
constexpr int32_t kDiffEntryWords = 16;
constexpr std::string_view kTableNames[4] = {"X_vel", "Y_vel", "Z_vel", "Elev."};

// The checks of one diffracted-wave application entry; a small body's (one point at most, the
// first error ends the check) or a distributed element's (every error reported).
struct ApplicationCheck {
  CheckedSystem s;
  int32_t ib;
  bool small_body;
  int32_t lpu;
  int32_t& status;
  int32_t last = 0;  // checkpoint of the last error

  void error(int32_t checkpoint, const std::string& text) {
    if (!small_body) NEW_PAGE_CHECK(2);
    blank_then(lpu, text);
    --status;
    last = checkpoint;
  }
  static std::string point_text(const char* head, int32_t p, const char* tail) {
    fio::Rec r;
    return r.A(head).I(p, 4).A(tail).str();
  }

  // False when the check of the body ends.
  bool entry(int32_t d) {
    int32_t* app = s.ints(kApplicationArray);
    const int64_t room = s.elements(kApplicationArray);
    if (d < 1 || d + kAppPointNumbers - 2 > room) return true;
    int32_t* e = app + (d - 1);
    const std::string name = packed_name(e + (kAppBodyName - 1));
    const int32_t nbody = s.key().bodies();
    int32_t i = find_body(FCStr(name), nbody);
    if (i == ib) i = 0;
    if (i == 0) {
      error(1, "ERROR: Specified body: " + name + " does not exist");
      return !small_body;
    }
    e[kAppBodyIndex - 1] = i;
    const BodyKeyRecord<int32_t> ref = s.body(i);
    const int32_t n = ref[kDiffEntryCount];
    if (n <= 0) {
      error(2, "ERROR: No diffr. wave trf. found for body: " + name);
      return !small_body;
    }
    const int32_t np = e[kAppPoints - 1];
    if (small_body && np > 1) {
      error(5, "ERROR: Diff. wave appl. Max. numb. of ref. points is 1");
      return false;
    }
    if (np < 1) return true;
    const int32_t* entries = s.ints(kDiffEntryArray);
    const int64_t entry_room = s.elements(kDiffEntryArray);
    const int64_t first = ref[kDiffEntryStart];
    for (int32_t j = 0; j < np && d + kAppPointNumbers - 1 + j <= room; ++j) {
      const int32_t p = e[kAppPointNumbers - 1 + j];
      bool found = false;
      for (int32_t m = 0; m < n; ++m) {
        const int64_t at = first + int64_t{m} * kDiffEntryWords;
        if (at < 1 || at + kDiffEntryWords - 1 > entry_room) break;
        const int32_t* x = entries + (at - 1);
        if (x[kDiffPoint - 1] != p) continue;
        found = true;
        for (int32_t t = 0; t < 4; ++t) {
          if (x[kDiffFirstTable - 1 + t] > 0) continue;
          error(4, "ERROR: TRF. for " + std::string(kTableNames[t]) +
                       point_text(", diff.wave point", p, " not found"));
          if (small_body) return false;
        }
      }
      if (!found) {
        error(3, point_text("ERROR: Referenced diff. wave point", p, " not found"));
        if (small_body) return false;
      }
    }
    return true;
  }
};

}  // namespace

void CHCKDP(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  const CheckedSystem s{iwa, ipdms};
  status = 0;
  const int32_t nbody = s.key().bodies();
  int32_t* kdyn_all = s.ints(kKdyn);
  float* rdyn_all = s.reals(kRdyn);
  const int64_t nk = s.elements(kKdyn), nr = s.elements(kRdyn);
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    if (s.status(ib)[kDpStatus] != 1) continue;
    const BodyKeyRecord<int32_t> b = s.body(ib);
    const int64_t p = b[kPositioningIntStart], q = b[kPositioningRealStart];
    if (p < 1 || p - 1 + kDpIntWords > nk || q < 1 || q > nr) continue;
    DpCheck dp{s, ib, kdyn_all + (p - 1), rdyn_all + (q - 1), nk - p + 1, nr - q + 1, lpu, status};
    if (dp.k(kDpType) == kZedpController) continue;
    bool go_on = dp.reference();
    if (go_on && dp.k(kDpType) == kKalmanFilter && dp.k(kKalmanLineFlag) == kEstimatedLines)
      go_on = dp.hawsers();
    if (!go_on) {
      status = -1;
      break;
    }
  }
  if (status != 0) TRACE_ERROR_RETURN("CHCKDP", 0, lpu, status);
}

void CKDWAA(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  const CheckedSystem s{iwa, ipdms};
  status = 0;
  const BodyKeyRecord<int32_t> b = s.body(ib);
  if (b[kBodyType] != kSmallBodyType || b[kApplicationStart] <= 0) return;
  ApplicationCheck c{s, ib, true, lpu, status};
  c.entry(b[kApplicationStart]);
  if (status != 0) TRACE_ERROR_RETURN("CKDWAA", c.last, lpu, status);
}

void CKEWAA(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  const CheckedSystem s{iwa, ipdms};
  status = 0;
  const BodyKeyRecord<int32_t> b = s.body(ib);
  if (b[kBodyType] == kSmallBodyType || b[kApplicationStart] <= 0) return;
  ApplicationCheck c{s, ib, false, lpu, status};
  const int32_t* elements = s.ints(kKdhf);
  const int64_t room = s.elements(kKdhf);
  for (int32_t k = 0; k < b[kDistElementCount]; ++k) {
    const int64_t at = int64_t{b[kDistIntStart]} + kDistElementIntWords * int64_t{k};
    if (at < 1 || at + kDistElementIntWords - 1 > room) break;
    const int32_t d = elements[at - 1 + kElApplication - 1];
    if (d > 0) c.entry(d);
  }
  if (status != 0) TRACE_ERROR_RETURN("CKEWAA", c.last, lpu, status);
}

// Newman's method derives the damping from the wave-drift force coefficients: a body with the
// method-2 tables and no "SECO ORDE WAVE" group is refused.
void CHECK_WAVE_DRIFT_DAMPING(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  const CheckedSystem s{iwa, ipdms};
  status = 0;
  for (int32_t ib = 1; ib <= s.key().bodies(); ++ib) {
    if (s.status(ib)[kDriftDampingStatus] != kNewmanDamping || s.status(ib)[kDriftForceStatus] != 0)
      continue;
    int32_t st = 0;
    blank_then(lpu, "*** ERROR, Body <" + body_name(ib, st) + ">");
    fio::write_record(lpu, " WAVE DRIFT DAMPING data (Newman's method)");
    fio::write_record(lpu, " are NOT allowed at input file because");
    fio::write_record(lpu, " WAVE DRIFT FORCE coefficients have NOT been read");
    status = -1;
  }
}

int32_t warn_one_direction_drift_tables(int32_t* iwa, const int32_t* ipdms, int32_t lpu) {
  const CheckedSystem s{iwa, ipdms};
  int32_t warnings = 0;
  for (int32_t ib = 1; ib <= s.key().bodies(); ++ib) {
    const auto body = s.body(ib);
    struct Table {
      bool read;
      int32_t directions;
      const char* name;
    } const tables[] = {
        {s.status(ib)[kDriftForceStatus] > 0, body[kDriftForceDirs], "WAVE DRIFT FORCE"},
        {s.status(ib)[kQtfStatus] > 0, body[kQtfDirections], "QUADRATIC TRANSFER FUNCTION"},
    };
    for (const Table& t : tables) {
      if (!t.read || t.directions != 1) continue;
      int32_t st = 0;
      blank_then(lpu, "*** WARNING, Body <" + body_name(ib, st) + ">");
      fio::write_record(lpu, std::string(" ") + t.name + " coefficients are given for one wave direction:");
      fio::write_record(lpu, " they are used for every direction of the waves relative to the body");
      ++warnings;
    }
  }
  return warnings;
}

// ---- Lifting surfaces and their thrusters --------------------------------------------------

namespace {

// Words of a lifting surface's integer record and reals, and of a thruster's records, that the
// link between them uses.
enum SurfaceLinkWord : int32_t {
  kSurfaceReals = 1,
  kSurfaceName = 2,
  kSurfaceThrusterCardLine = 3,  // the line of the card that names the thruster (0: not known)
  kSurfaceThruster = 7
};
constexpr int32_t kSurfacePositionOffset = 3;  // x, y, z [L] at reals w+3 .. w+5, body axes
enum ThrusterLinkWord : int32_t { kThrusterKind = 0, kThrusterSurface = 3 };  // words c + j
// Offsets from e: position x, y, z [L], force direction [rad], slipstream distance ratio,
// reference length [L].
enum ThrusterLinkReal : int32_t {
  kThrusterX = 1,
  kThrusterY = 2,
  kThrusterZ = 3,
  kThrusterDirection = 4,
  kSlipstreamRatio = 12,
  kThrusterLength = 13
};
constexpr int32_t kPropellerThruster = 6, kDuctedThruster = 7;
constexpr float kMinSlipstreamRatio = 0.7383f;  // closer than this the slipstream is not formed
constexpr float kVerticalTolerance = 2.0f;      // [L] between surface and thruster
constexpr float kDirectionTolerance = 5.0f;     // [deg]

}  // namespace

void CHECK_LSU_THRUSTER(int32_t ib, int32_t lsu_words, int32_t nlsu, const int32_t* klsu,
                        const float* rlsu, int32_t nthr, const int32_t* sec_c, const int32_t* sec_d,
                        int32_t* kthr, float* rthr, int32_t term_out, int32_t lpu,
                        int32_t& status) {
  status = 0;
  int32_t st = 0;
  const std::string body = body_name(ib, st);
  const MessageUnits m{lpu, term_out, !BatchModeFlag()};
  for (int32_t k = 1; k <= nlsu; ++k) {
    const int32_t* r = klsu + static_cast<int64_t>(k - 1) * lsu_words;
    const std::string name = ns_text(kSurfaceNamespace, r[kSurfaceName - 1], kSurfaceColumns, st);
    const int32_t t = r[kSurfaceThruster - 1];
    if (t <= 0) continue;
    fio::Rec head;
    head.X(5).A(" for body ").A(body).A(" refers to thruster").I(t, 3);
    const auto heading = [&](const char* kind, bool refers) {
      m.blank();
      m.line(std::string("     ") + kind);
      m.line("     Lifting surface " + name);
      m.line(refers ? head.str() : "      for body " + body);
    };
    // The card that names the thruster, where the refusal ends.
    const auto card_line = [&] {
      const int32_t line = r[kSurfaceThrusterCardLine - 1];
      if (line > 0)
        m.line("     " + fread_location_of_line(line, false) + ", IN DATA GROUP LIFT AND DRAG");
    };
    if (t > nthr) {
      heading("*** ERROR ***", true);
      m.blank();
      m.line(fio::Rec().X(5).A("Body has").I(nthr, 3).A(" thrusters").str());
      card_line();
      m.blank();
      status = -1;
      return;
    }
    // Word c + j of the thruster's integers, word e + j of its reals.
    const auto word = [&](ThrusterLinkWord j) -> int32_t& { return kthr[sec_c[t - 1] + j - 1]; };
    const auto real = [&](ThrusterLinkReal j) -> float& { return rthr[sec_d[t - 1] + j - 1]; };
    const int32_t kind = word(kThrusterKind);
    if (kind != kPropellerThruster && kind != kDuctedThruster) {
      heading("*** ERROR ***", true);
      m.blank();
      m.line(fio::Rec().X(5).A("Thruster type =").I(kind, 2).A(". Must be 6 or 7").str());
      card_line();
      status = -1;
      return;
    }
    word(kThrusterSurface) = k;
    const float* at = rlsu + (r[kSurfaceReals - 1] - 1) + kSurfacePositionOffset;  // x, y, z
    const float xl = at[0], yl = at[1], zl = at[2];
    const float xt = real(kThrusterX), yt = real(kThrusterY), zt = real(kThrusterZ);
    if (std::fabs(zl - zt) > kVerticalTolerance) {
      heading("*** WARNING ***", false);
      m.blank();
      m.line(fio::Rec()
                 .X(5)
                 .A("Vertical position for thruster")
                 .I(t, 3)
                 .X(5)
                 .A("=")
                 .F(zt, 6, 1)
                 .str());
      m.line(fio::Rec().X(5).A("Vertical position for lifting surface =").F(zl, 6, 1).str());
      m.blank();
    }
    const float dx = xt - xl, dy = yt - yl;
    const float dist = std::sqrt(dx * dx + dy * dy);
    const float a = SAFE_ATAN2(dy, dx);
    const float phi = real(kThrusterDirection);
    const float diff = ANGLE_MOD_2PI(a - phi + kPi);
    if (std::fabs(diff * kDegreesPerRadian - 180.0f) > kDirectionTolerance) {
      heading("*** WARNING ***", false);
      m.blank();
      m.line("     Difference in direction");
      m.line(fio::Rec()
                 .X(5)
                 .A("   Force dir. thruster")
                 .I(t, 3)
                 .A(" = ")
                 .F(phi * kDegreesPerRadian, 6, 1)
                 .A(" deg.")
                 .str());
      m.line(fio::Rec()
                 .X(5)
                 .A("Direction LSU -> thruster = ")
                 .F(a * kDegreesPerRadian, 6, 1)
                 .A(" deg.")
                 .str());
    }
    const float length = real(kThrusterLength);
    real(kSlipstreamRatio) =
        length > 0.0f ? std::max(dist / length, kMinSlipstreamRatio) : kMinSlipstreamRatio;
  }
}

}  // namespace vork
