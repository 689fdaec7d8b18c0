// The summary of a system just read, printed at the end of the reading, and its tables.
#include "sysfil/system_summary.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/coupling_kinds.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/positioning_element_ends.h"
#include "frame/system_records.h"
#include "frame/thruster_types.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "sysfil/positioning_system.h"
#include "sysfil/post_read_checks.h"
#include "sysfil/reader_support.h"

namespace vork {

namespace {

// Prints the tables that describe a model already stored in the work space. PRINT_SYSTEM_SUMMARY
// turns the start indices of ipdms into typed pointers and hands them, with counts from the key
// data, to one routine per table. The routines walk bodies or couplings by numbers starting at 1,
// look identifiers up in the namespace store, and find element and thruster records through start
// indices kept in the body's own key record. Indices and word numbers in the model count from 1,
// so 1 is taken off wherever one becomes a C++ offset. PRTBDY and PRTCPL stop at a failed look-up
// and report it in ierr.
constexpr int32_t kBodyNamespace = 1;
constexpr int32_t kCouplingNamespace = 10;
// Five bodies fill an 80-column row: 5 blanks, a 30-character label and 5 cells of 8 characters
// with a blank after each, 5 + 30 + 45 = 80. The local array of identifiers in PRINT_FORCE_MODELS
// has this size too.
constexpr int32_t kModelBlock = 5;  // bodies per block of the force-model matrix

// Words of the positioning-element records that the locations table reads: the integer record's
// type and initialisation method, and the two ends in the real record, the first in body axes,
// the second in global axes [L] (element_body_end and element_earth_end).
constexpr int32_t kElementTypeWord = kLineType;
constexpr int32_t kElementMethodWord = kLineMethod;
constexpr int32_t kDockingConeMethod = 4;  // a force-elongation element acting as docking cone
static_assert(kBumperElementType == kBumper);

// Words of the thruster records: the kind in the integer record (4 and 5 rotatable), and in the
// real record the position in body axes [L], the direction [rad] and the thrust [F].
constexpr int32_t kThrusterKindWord = 1;
// This and the two words below are numbered from 1 as in the record description; the table
// subtracts 1 when it indexes. The position takes words 2 to 4, which is why the direction follows
// at 5.
constexpr int32_t kThrusterPositionWord = 2;
constexpr int32_t kThrusterDirectionWord = 5;
constexpr int32_t kThrusterForceWord = 6;

// The text padded with blanks (or cut) to exactly w characters, as an A-edited CHARACTER*w.
std::string fixed(std::string_view text, std::size_t w) {
  // substr stops at the end of a shorter text, so this step only cuts and the resize below only
  // pads: "Fender" at width 14 gets 8 blanks, and an empty text becomes a blank column.
  std::string s(text.substr(0, w));
  s.resize(w, ' ');
  return s;
}

// The 8-character identifier of index i in namespace k; the look-up status in `st`.
FText<8> identifier(int32_t i, int32_t k, int32_t& st) {
  FText<8> id;
  // Cleared before the look-up, so that a status left by an earlier call is not taken for this
  // one's. The callers decide whether a failure ends their table or the row goes on with whatever
  // the identifier holds.
  st = 0;
  NS_GET_ID(i, id.s(), k, st);
  return id;
}

// The start of numbered array `a` in the view `base` (its own element kind); null for an array
// that has no elements allocated.
template <class T>
const T* array_of(const T* base, const int32_t* ipdms, SystemArray a) {
  // The start counts elements of type T from 1: a start of 1 gives base itself, 101 gives base +
  // 100. A start below 1 gives null, which a table routine must not read; the routines for
  // optional data return on a zero count before they touch their pointers.
  const int32_t p = ArraySlots<const int32_t>(ipdms)[a];
  return p >= 1 ? base + (p - 1) : nullptr;
}

// ---- Force models ---------------------------------------------------------------------------

enum class FlagTest { kOne, kPositive };

// Ties a printed label to the status word that decides it and to the way that word is tested, so a
// new model is added as a row in the tables below without new printing code.
struct ForceModelRow {
  std::string_view label;
  StatusWord word;
  FlagTest test;
};

// The models of array 21 in print order; the hydrodynamic coupling (array 17) stands after the
// couplings and the two conditional rows (drift damping, external forces) are printed apart.
constexpr ForceModelRow kModelsBefore[] = {
    {"ADDED MASS", kAddedMassStatus, FlagTest::kOne},
    {"RETARDATION FUNCTION", kRetardationStatus, FlagTest::kOne},
    {"STIFFNESS MODEL", kStiffnessStatus, FlagTest::kOne},
    {"LINEAR DAMPING", kLinearDampingStatus, FlagTest::kOne},
    {"QUADRATIC DAMPING", kQuadDampingStatus, FlagTest::kOne},
    {"1. ORDER WAVE FORCE", kWaveForceStatus, FlagTest::kPositive},
    {"1. ORDER MOTION", kMotionStatus, FlagTest::kPositive},
    {"WIND FORCE", kWindStatus, FlagTest::kOne},
    {"LINEAR CURRENT DRAG", kLinCurrentStatus, FlagTest::kOne},
    {"QUADRATIC CURRENT DRAG", kQuadCurrentStatus, FlagTest::kOne},
    {"BODY COMPONENTS", kCouplingPointStatus, FlagTest::kOne},
    {"WAVE DRIFT FORCE", kDriftForceStatus, FlagTest::kPositive},
};
constexpr ForceModelRow kDriftDampingRow = {"WAVE DRIFT DAMPING", kDriftDampingStatus,
                                            FlagTest::kPositive};
constexpr ForceModelRow kModelsAfterDamping[] = {
    {"FULL QUADRATIC WAVE FORCES", kQtfStatus, FlagTest::kPositive},
    {"DISTRIBUTED ELEM. FORCE", kDistElementStatus, FlagTest::kOne},
    {"SMALL BODY HYDRODYNAMICS", kSmallBodyStatus, FlagTest::kOne},
    {"POSITIONING ELEMENTS", kPositioningStatus, FlagTest::kOne},
    {"THRUSTERS", kThrusterStatus, FlagTest::kOne},
    {"DYNAMIC POSITIONING", kDpStatus, FlagTest::kOne},
    {"COUPLINGS", kCouplingEndStatus, FlagTest::kOne},
};
constexpr std::string_view kHydroCouplingLabel = "HYDRODYNAMIC COUPLING";
constexpr ForceModelRow kSpecifiedRow = {"SPECIFIED FORCES", kSpecForceStatus, FlagTest::kOne};
constexpr ForceModelRow kExternalRow = {"EXTERNAL FORCES", kExtForceStatus, FlagTest::kPositive};

// Both cells are eight characters wide, as are the body identifiers above them; model_row gives no
// width of its own, so a cell text of another length would shift the columns to its right.
constexpr std::string_view kYesCell = "  YES   ";
constexpr std::string_view kBlankCell = "        ";

// A status of 2 counts as present under kPositive but not under kOne, so the test chosen in a
// model's row matters where its status word can take more values than 0 and 1. Zero and negative
// values fail both.
bool holds(FlagTest t, int32_t v) { return t == FlagTest::kOne ? v == 1 : v > 0; }

// One row (5X,A30,5(A8,1X)) of the matrix: the label and the cells of bodies first..last.
template <class Cell>
void model_row(int32_t unit, std::string_view label, int32_t first, int32_t last, Cell cell) {
  // cell is called with the body number, not with the position in the block, so callers that keep
  // data per block must subtract first themselves.
  fio::Rec r;
  r.X(5).A(fixed(label, 30));
  for (int32_t ib = first; ib <= last; ++ib) r.A(cell(ib)).X(1);
  fio::put(unit, r);
}

// ---- Couplings ------------------------------------------------------------------------------

// The kind's row of the summary; a word that names no kind prints "*** ERROR".
constexpr CouplingKindRow kUnknownCouplingKind{
    0, "*** ERROR", CouplingSummaryRow::kTwoEnds, 0, false, false, false, false, 0, "", false, ""};
const CouplingKindRow& coupling_kind(int32_t type) {
  const CouplingKindRow* row = coupling_kind_row(type);
  return row ? *row : kUnknownCouplingKind;
}

// (38X,A8,3(1X,E9.3)): the second line of a two-ended coupling; without values for n = 0.
void second_end_row(int32_t unit, FCStr body, const double* xyz, int n) {
  // Column 38 is where the body stands in the first line of a coupling: 5 blanks, name 8, blank,
  // type 14, blank, branch 8, blank. A null xyz is accepted when n is 0.
  fio::Rec r;
  r.X(38).A(body.view(), 8);
  for (int i = 0; i < n; ++i) r.X(1).E(xyz[i], 9, 3);
  fio::put(unit, r);
}

// ---- Positioning elements -------------------------------------------------------------------

std::string_view element_text(const int32_t* k) {
  // The method word matters only for force-elongation elements. A type that is none of the three
  // named here is listed as a catenary line.
  switch (k[kElementTypeWord - 1]) {
    case kForceElongation:
      return k[kElementMethodWord - 1] == kDockingConeMethod ? "Docking cone" : "Force-elong.";
    case kFender: return "Fender";
    case kBumper: return "Bumper";
    default: return "Catenary line";
  }
}

}  // namespace

void PRINT_SYSTEM_SUMMARY(const int32_t* iwa, const float* rwa, const double* dwa,
                          const int32_t* ipdms, const int32_t* ikey, int32_t echo, int32_t lpu,
                          int32_t& ierr) {
  // echo governs just this frame; the tables below are printed whatever its value.
  if (echo > 0) sysfil::write_frame_box(lpu, {"    SYSTEM DESCRIPTION SUMMARY"});
  const KeyData<const int32_t> key(ikey);
  const int32_t nbody = key.bodies();
  const int32_t nikbdy = key[kNikbdy];
  // Fetched once because the body key records serve several tables: the body types, the drift
  // damping method, and the counts and start indices of positioning elements and thrusters.
  const int32_t* bodies = array_of(iwa, ipdms, kIkbdy);
  PRINT_KEY_DATA(ikey, lpu);
  PRTBDY(nbody, nikbdy, bodies, array_of(rwa, ipdms, kRmas), lpu, lpu, ierr);
  PRINT_INITIAL_POSITIONS(nbody, array_of(rwa, ipdms, kPosini), lpu, ierr);
  // Without hydrodynamic couplings the pair table holds none, and need not be read.
  const int32_t* pairs = key[kNhcpl] > 0 ? array_of(iwa, ipdms, kBodyPairArray) : nullptr;
  PRINT_FORCE_MODELS(nbody, nikbdy, pairs, bodies, key[kNirbdy],
                     array_of(iwa, ipdms, kIrbdy), lpu, ierr);
  // The arrays may be null when the system has no couplings, since PRTCPL returns on a zero count
  // before reading them. The print unit is passed twice: once for the table and once for the error
  // trace.
  PRTCPL(key[kNcpl], key[kNikcpl], array_of(iwa, ipdms, kKcpl), array_of(dwa, ipdms, kRcpl), lpu,
         lpu, ierr, array_of(iwa, ipdms, kCouplingPointArray),
         array_of(rwa, ipdms, kCouplingPointReals));
  PRINT_POSITIONING_LOCATIONS(nbody, nikbdy, bodies, key[kNfixbd], key[kMaxelm],
                              array_of(iwa, ipdms, kKelm), array_of(rwa, ipdms, kRelm), lpu, ierr);
  PRINT_THRUSTER_TABLE(nbody, nikbdy, bodies, key[kNfixbd], key[kMaxelm], key[kMaxthr],
                       array_of(iwa, ipdms, kKthr), array_of(rwa, ipdms, kRthr), lpu, ierr);
}

void PRINT_KEY_DATA(const int32_t* ikey, int32_t unit) {
  const KeyData<const int32_t> key(ikey);
  WRITE_BLANK_LINES(2, unit);
  ECHO_INT_PARAM("NUMBER OF BODIES", "NBDY", key[kNbdy], 0, " ", unit);
  ECHO_INT_PARAM("NUMBER OF COUPLINGS", "NCPL", key[kNcpl], 0, " ", unit);
  ECHO_INT_PARAM("NUMBER OF IRREGULAR SEA STATES", "NIRW", key[kNirw], 0, " ", unit);
  ECHO_INT_PARAM("NUMBER OF REGULAR SEA STATES", "NREW", key[kNrew], 0, " ", unit);
  ECHO_INT_PARAM("NUMBER OF CURRENT STATES", "NCUSTA", key[kNcusta], 0, " ", unit);
  ECHO_INT_PARAM("NUMBER OF WIND STATES", "NWISTA", key[kNwista], 0, " ", unit);
}

void PRTBDY(int32_t nbody, int32_t nikbdy, const int32_t* bodies, const float* masses,
            int32_t unit, int32_t trace_unit, int32_t& ierr) {
  WRITE_BLANK_LINES(2, unit);
  WRITE_TEXT_LINE("KEY DATA FOR EACH BODY", unit);
  WRITE_TEXT_LINE("----------------------", unit);
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    int32_t st = 0;
    const FText<8> id = identifier(ib, kBodyNamespace, st);
    // A failed look-up leaves the routine here, with the bodies before this one already printed.
    if (traced_error_exit(st != 0, "PRTBDY", 2000, trace_unit, ierr)) return;
    const int32_t type = BodyKeyRecord<const int32_t>(bodies, nikbdy, ib)[kBodyType];
    // The types are taken as a range from kLargeVolumeBody to kMotionInputBody. The small-volume
    // type is picked out first, the rest of the range prints as large volume, and a type outside
    // it gets a blank text beside its code.
    const bool known = type >= kLargeVolumeBody && type <= kMotionInputBody;
    const char* type_text = type == kSmallVolumeBody ? "SMALL VOLUME, 3 DOF"
                            : known                  ? "LARGE VOLUME, 6 DOF"
                                                     : " ";
    WRITE_BLANK_LINES(1, unit);
    ECHO_TEXT_PARAM("BODY IDENTIFIER", "CHBDY", id.cs(), 0, unit);
    // The mass is the first value of the body's record: with 7 values per body, that of body 3 is
    // at offset 14.
    ECHO_REAL_PARAM("BODY MASS", "RM", masses[(ib - 1) * kBodyMassWords], 0, "(M)", unit);
    ECHO_INT_PARAM("BODY TYPE CODE", "IBDTYP", type, 0, FCStr(std::string_view(type_text)), unit);
  }
}

void PRINT_INITIAL_POSITIONS(int32_t nbody, const float* positions, int32_t unit,
                             int32_t& /*ierr*/) {
  WRITE_BLANK_LINES(2, unit);
  WRITE_TEXT_LINE("Initial position for all bodies", unit);
  WRITE_TEXT_LINE("-------------------------------", unit);
  WRITE_BLANK_LINES(1, unit);
  WRITE_TEXT_LINE("BODY        XGLOB      YGLOB      ZGLOB      PHI       THETA       PSI", unit);
  write_label_line("IDENT.      (L)        (L)        (L)        (DEG)     (DEG)       (DEG)", unit);
  WRITE_TEXT_LINE("--------   ---------  ---------  ---------  ---------  ---------  ---------",
                  unit);
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    int32_t st = 0;  // the table goes on with a blank identifier
    const FText<8> id = identifier(ib, kBodyNamespace, st);
    // The stride is the length of a location record; the first six values are printed, three
    // lengths as stored and then three angles turned from radians to degrees.
    const float* p = positions + (ib - 1) * kBodyLocationWords;
    fio::Rec r;
    r.X(5).A(id.cs().view(), 8).X(2);
    for (int i = 0; i < 3; ++i) r.X(1).E(p[i], 10, 4);
    for (int i = 3; i < 6; ++i) r.X(1).E(RAD_TO_DEG(p[i]), 10, 4);
    fio::put(unit, r);
  }
}

void PRINT_FORCE_MODELS(int32_t nbody, int32_t nikbdy, const int32_t* hydro_pairs,
                        const int32_t* bodies, int32_t nirbdy, const int32_t* status,
                        int32_t unit, int32_t& /*ierr*/) {
  WRITE_BLANK_LINES(2, unit);
  WRITE_TEXT_LINE("FORCE MODELS READ FOR EACH BODY", unit);
  WRITE_TEXT_LINE("-------------------------------", unit);
  // Picks one status word of one body; the rows and the test for external forces go through it, so
  // the record length nirbdy is applied in one place.
  const auto flag = [&](int32_t ib, StatusWord w) {
    return BodyGroupStatus<const int32_t>(status, nirbdy, ib)[w];
  };
  // Makes the cell function of a model. The row is copied into it, while flag is held by
  // reference, which is sound because model_row uses the function before this routine returns.
  const auto cell = [&](const ForceModelRow& m) {
    return [&flag, m](int32_t ib) { return holds(m.test, flag(ib, m.word)) ? kYesCell : kBlankCell; };
  };
  // A body is coupled when its column of the pair table holds a coupling. The table is found
  // once, read in storage order: walking each body's column costs a cache miss per entry, and
  // the table has nbody x nbody of them.
  std::vector<bool> coupled(static_cast<std::size_t>(nbody) + 1, false);
  if (hydro_pairs != nullptr) {
    // The counter is 64 bits wide so that j * nbody is formed in 64 bits; with 50000 bodies the
    // product passes the range of a 32-bit integer. Body ib is tested at position ib - 1 of each
    // stretch of nbody words: with 3 bodies, body 2 is seen at offsets 1, 4 and 7.
    for (int64_t j = 0; j < nbody; ++j) {
      const int32_t* row = hydro_pairs + j * nbody;
      for (int32_t ib = 1; ib <= nbody; ++ib)
        if (row[ib - 1] > 0) coupled[ib] = true;
    }
  }
  // Seven bodies give two blocks, 1 to 5 and 6 to 7; the min on the next line ends the last block
  // at nbody and keeps ids within its five places.
  for (int32_t first = 1; first <= nbody; first += kModelBlock) {
    const int32_t last = std::min(nbody, first + kModelBlock - 1);
    WRITE_BLANK_LINES(1, unit);
    FText<8> ids[kModelBlock];
    for (int32_t ib = first; ib <= last; ++ib) {
      int32_t st = 0;
      ids[ib - first] = identifier(ib, kBodyNamespace, st);
    }
    // The cells are views of the text held in ids, so the identifiers are stored for the whole
    // block before this row is built.
    model_row(unit, "", first, last, [&](int32_t ib) { return ids[ib - first].cs().view(); });
    model_row(unit, "", first, last, [](int32_t) { return std::string_view("--------"); });
    for (const ForceModelRow& m : kModelsBefore) model_row(unit, m.label, first, last, cell(m));
    // This row tells the method instead of a plain yes: a positive kDriftDampingPeriods in the
    // body's key record gives "Simpl.", otherwise "Newman". It therefore needs a cell of its own,
    // and stands between the two lists to keep the print order.
    model_row(unit, kDriftDampingRow.label, first, last, [&](int32_t ib) {
      if (!holds(kDriftDampingRow.test, flag(ib, kDriftDampingRow.word))) return kBlankCell;
      const bool simplified =
          BodyKeyRecord<const int32_t>(bodies, nikbdy, ib)[kDriftDampingPeriods] > 0;
      return simplified ? std::string_view(" Simpl. ") : std::string_view(" Newman ");
    });
    for (const ForceModelRow& m : kModelsAfterDamping)
      model_row(unit, m.label, first, last, cell(m));
    model_row(unit, kHydroCouplingLabel, first, last,
              [&](int32_t ib) { return coupled[ib] ? kYesCell : kBlankCell; });
    model_row(unit, kSpecifiedRow.label, first, last, cell(kSpecifiedRow));
    // Decided anew for each block: with seven bodies of which just body 6 has external forces, the
    // row appears in the second block and not in the first.
    bool external = false;
    for (int32_t ib = first; ib <= last; ++ib)
      external = external || holds(kExternalRow.test, flag(ib, kExternalRow.word));
    if (external) model_row(unit, kExternalRow.label, first, last, cell(kExternalRow));
  }
}

void PRTCPL(int32_t ncpl, int32_t /*nikcpl*/, const int32_t* couplings, const double* values,
            int32_t unit, int32_t trace_unit, int32_t& ierr, const int32_t* points,
            const float* point_reals) {
  if (ncpl <= 0) return;
  WRITE_BLANK_LINES(2, unit);
  WRITE_TEXT_LINE("COUPLING SYSTEM", unit);
  WRITE_TEXT_LINE("---------------", unit);
  WRITE_BLANK_LINES(1, unit);
  WRITE_TEXT_LINE("COUPLING  COUPLING       BRANCH   CHBDY    XBDY      YBDY      ZBDY", unit);
  write_label_line("NAME      TYPE           ID.               (L)       (L)       (L)", unit);
  WRITE_TEXT_LINE("-------- -------------- -------- -------- --------- --------- ---------", unit);
  for (int32_t icpl = 1; icpl <= ncpl; ++icpl) {
    const CouplingRecord<const int32_t> c(couplings, icpl);
    int32_t st = 0;
    const FText<8> id = identifier(icpl, kCouplingNamespace, st);
    if (traced_error_exit(st != 0, "PRTCPL", 2000, trace_unit, ierr)) return;
    // The bodies at the two ends; an end without a body stays blank.
    FText<8> body[2];
    // These words give the body numbers used for the names. A value below 1 means no body at that
    // end; it is skipped before the look-up, as it would otherwise count as a failed one and end
    // the table.
    const int32_t end_body[2] = {c[kCouplingEnd1Body], c[kCouplingEnd2Body]};
    for (int e = 0; e < 2; ++e) {
      if (end_body[e] < 1) continue;
      body[e] = identifier(end_body[e], kBodyNamespace, st);
      if (traced_error_exit(st != 0, "PRTCPL", 2000, trace_unit, ierr)) return;
    }
    const int32_t type = c[kCouplingType];
    const CouplingKindRow& kind = coupling_kind(type);
    // Two indices counted from 1 are joined here: where the coupling's data start, and which of
    // its values is the first end coordinate. A start of 21 and a first value of 4 give offset 20
    // + 3 = 23. Kinds without end coordinates get null, so their layout must not read v.
    const double* v = kind.first_end_real > 0 ? values + (c[kCouplingDataStart] - 1) +
                                                    (kind.first_end_real - 1)
                                              : nullptr;
    fio::Rec r;
    r.X(5).A(id.cs().view(), 8).X(1);
    if (!coupling_kind_row(type)) {
      r.A(fixed(kind.summary_text, 14));
      fio::put(unit, r);
      continue;
    }
    switch (kind.summary_row) {
      // The words from kCouplingBody1 hold a packed name of 8 characters in 2 words here, not a
      // body number, so they are unpacked as text. The body and coordinates printed beside it are
      // those of the second end and of the first three values.
      case CouplingSummaryRow::kBranch: {
        char branch[8];
        UNPACK_TEXT_WORDS(FStr(branch, 8), c.at(kCouplingBody1), 2);
        r.A(fixed(kind.summary_text, 14)).X(1).A(std::string_view(branch, 8), 8).X(1).A(body[1].cs().view(), 8);
        for (int i = 0; i < 3; ++i) r.X(1).E(v[i], 9, 3);
        fio::put(unit, r);
        break;
      }
      // Both bodies go on one line: the first in the column headed BRANCH, the second under CHBDY
      // in front of the coordinates.
      case CouplingSummaryRow::kContact:
        r.A(fixed(kind.summary_text, 14)).X(1).A(body[0].cs().view(), 8).X(1).A(body[1].cs().view(), 8);
        for (int i = 0; i < 3; ++i) r.X(1).E(v[i], 9, 3);
        fio::put(unit, r);
        break;
      // Text 15 and 9 blanks take the same 24 columns as type 14, blank, branch 8 and blank in the
      // other layouts, so the body still starts after column 38. No values are read for this kind.
      case CouplingSummaryRow::kBodiesOnly:
        r.A(fixed(kind.summary_text, 15)).X(9).A(body[0].cs().view(), 8);
        fio::put(unit, r);
        second_end_row(unit, body[1].cs(), nullptr, 0);
        break;
      case CouplingSummaryRow::kTwoEnds: {
        // An end given by a coupling point is at the point (in its body's axes), named after
        // the row; the coupling's own end words hold nothing for it.
        double xyz[2][3];
        std::string point_name[2];
        for (int e = 0; e < 2; ++e) {
          // The coupling's own coordinates are taken first and stay when the end has no point:
          // values 0 to 2 for the first end, 3 to 5 for the second. A two-ended kind must
          // therefore have six values from v on.
          for (int i = 0; i < 3; ++i) xyz[e][i] = v[3 * e + i];
          const int32_t p = c[e == 0 ? kCouplingPoint1 : kCouplingPoint2];
          if (p < 1 || points == nullptr || point_reals == nullptr) continue;
          const CouplingPointRecord<const int32_t> point(points, p);
          // Found as v is: the start of the point's reals plus the position word within them, both
          // counted from 1. The single precision values are then widened into xyz.
          const float* at = point_reals + (point[kPointDataStart] - 1) + (kPointPosition - 1);
          for (int i = 0; i < 3; ++i) xyz[e][i] = at[i];
          point_name[e] = "  at point " + sysfil::ns_text(sysfil::kCouplingPointNamespace, point[kPointName],
                                                  sysfil::kCouplingPointColumns, st);
          if (traced_error_exit(st != 0, "PRTCPL", 2000, trace_unit, ierr)) return;
          while (!point_name[e].empty() && point_name[e].back() == ' ') point_name[e].pop_back();
        }
        r.A(fixed(kind.summary_text, 14)).X(1).A(fixed("", 8)).X(1).A(body[0].cs().view(), 8);
        for (int i = 0; i < 3; ++i) r.X(1).E(xyz[0][i], 9, 3);
        r.A(point_name[0]);
        fio::put(unit, r);
        // Built here and not by second_end_row because the name of a coupling point may follow the
        // coordinates; the columns are the same.
        fio::Rec second;
        second.X(38).A(body[1].cs().view(), 8);
        for (int i = 0; i < 3; ++i) second.X(1).E(xyz[1][i], 9, 3);
        second.A(point_name[1]);
        fio::put(unit, second);
        break;
      }
    }
  }
}

void PRINT_POSITIONING_LOCATIONS(int32_t nbody, int32_t nikbdy, const int32_t* bodies,
                                 int32_t nfixbd, int32_t maxelm, const int32_t* kelm,
                                 const float* relm, int32_t unit, int32_t& /*ierr*/) {
  // maxelm is the largest number of elements the body records have room for; at zero the element
  // arrays are not touched, so they may be null.
  if (maxelm == 0) return;
  fio::Rec r;  // one record for every row: a body on hundreds of lines allocates it once
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    const BodyKeyRecord<const int32_t> body(bodies, nikbdy, ib);
    const int32_t nelem = body[kPositioningElements];
    if (nelem < 1) continue;
    int32_t st = 0;
    write_body_table_heading(
        unit, "Positioning element locations for ", identifier(ib, kBodyNamespace, st).cs(),
        "------------------------------------------",
        {"Elem. Element           XBDY     YBDY     ZBDY      XGLB      YGLB      ZGLB",
         "no.   type               (L)      (L)      (L)       (L)       (L)       (L)",
         "----- -------------- -------- -------- -------- --------- --------- ---------"});
    for (int32_t k = 1; k <= nelem; ++k) {
      // The body record holds two lists of start indices, each maxelm long whatever the body's own
      // count. With nfixbd 40 and maxelm 10, element 3 has its integer start in word 43 and its
      // real start in word 53.
      const int32_t* ki = kelm + (body.word(nfixbd + k) - 1);
      const float* kr = relm + (body.word(nfixbd + maxelm + k) - 1);
      // The end on the body and the end on the earth, as the element reader stores them.
      const float* local = kr + (element_body_end(ki[kElementTypeWord - 1]) - 1);
      // Where the ends stand in the real record depends on the element type, so the type word is
      // used for both look-ups; a fixed offset would read other data for some types.
      const float* global = kr + (element_earth_end(ki[kElementTypeWord - 1]) - 1);
      // One coordinate beyond 99999 puts the six of the row in exponent form, so that a row does
      // not mix two forms. The limit comes from the field: 99999.000 fills the nine columns of
      // F9.3.
      bool large = false;
      for (int i = 0; i < 3; ++i)
        large = large || std::fabs(local[i]) > 99999.0f || std::fabs(global[i]) > 99999.0f;
      // Clearing empties the shared record before the row is built; without it the previous
      // element's text would remain in front.
      r.clear().X(5).I(k, 3).X(3).A(fixed(element_text(ki), 14));
      for (int i = 0; i < 3; ++i) large ? r.E(local[i], 9, 3) : r.F(local[i], 9, 3);
      for (int i = 0; i < 3; ++i) large ? r.E(global[i], 10, 3) : r.F(global[i], 10, 3);
      fio::put(unit, r);
    }
  }
}

void PRINT_THRUSTER_TABLE(int32_t nbody, int32_t nikbdy, const int32_t* bodies, int32_t nfixbd,
                          int32_t maxelm, int32_t maxthr, const int32_t* kthr, const float* rthr,
                          int32_t unit, int32_t& /*ierr*/) {
  if (maxthr == 0) return;
  // The thruster lists follow the two element lists in the body record. With nfixbd 40, maxelm 10
  // and maxthr 4 this is 60, so thruster 2 has its integer start in word 62 and its real start in
  // word 66. maxelm counts here even for a body without positioning elements.
  const int32_t list = nfixbd + 2 * maxelm;
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    const BodyKeyRecord<const int32_t> body(bodies, nikbdy, ib);
    const int32_t nthr = body[kThrusterCount];
    if (nthr < 1) continue;
    int32_t st = 0;
    write_body_table_heading(
        unit, "INITIAL THRUSTER CONFIGURATION FOR ", identifier(ib, kBodyNamespace, st).cs(),
        "-------------------------------------------",
        {"THR.  THRUSTER TYPE  DIRECTION  FORCE      XBDY      YBDY      ZBDY",
         "NO.                  (DEG)      (F)        (L)       (L)       (L)",
         "----- -------------- ---------- ---------- --------- --------- ---------"});
    for (int32_t k = 1; k <= nthr; ++k) {
      const int32_t* ki = kthr + (body.word(list + k) - 1);
      const float* kr = rthr + (body.word(list + maxthr + k) - 1);
      const int32_t kind = ki[kThrusterKindWord - 1];
      const bool rotatable = rotatable_thruster(kind);
      fio::Rec r;
      r.X(5).I(k, 3).X(3).A(fixed(rotatable ? "ROTATABLE" : "FIXED", 14));
      // The direction is stored in radians and the heading promises degrees; force and position
      // are printed as stored.
      r.X(1).E(RAD_TO_DEG(kr[kThrusterDirectionWord - 1]), 9, 3);
      r.X(1).E(kr[kThrusterForceWord - 1], 9, 3);
      for (int i = 0; i < 3; ++i) r.X(1).E(kr[kThrusterPositionWord - 1 + i], 9, 3);
      fio::put(unit, r);
    }
  }
}

void write_body_table_heading(int32_t unit, std::string_view title, FCStr id,
                              std::string_view rule,
                              std::initializer_list<std::string_view> columns) {
  WRITE_BLANK_LINES(2, unit);
  // The identifier is joined directly to the title, so a title has to end with its own blank. The
  // joined string is a temporary that lives until the call has finished.
  WRITE_TEXT_LINE(FCStr(std::string(title) + id.str()), unit);
  WRITE_TEXT_LINE(FCStr(rule), unit);
  WRITE_BLANK_LINES(1, unit);
  for (std::string_view c : columns) write_label_line(c, unit);
}

}  // namespace vork
