// The body geometry reader: the curves of each body's geometry section of the system
// description file, counted in a first pass and stored in the second. Every group of the file
// other than the system group, the body groups, the geometry groups and "END" is passed over.
#include "programs/zobane/body_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "dialogue/card_reader.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/system_records.h"
#include "frame/file_admin.h"
#include "frame/identifier_search.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// The identifiers the reader acts on (three 4-character words each).
enum GeometryIdentifier : int32_t {
  // The values are the positions in kIdentifierTable counted from 1, so the enumerators and the
  // rows of the table must keep the same order.
  kSystemIdentifier = 1,
  kBodyIdentifier,
  kGeometryIdentifier,
  kCurveIdentifier,
  kEndIdentifier,
};
// Each row must be exactly 12 characters, padded with blanks, since nothing separates the rows.
// Five rows make 60 characters; the closing null is taken off where the table is passed on.
constexpr char kIdentifierTable[] =
    "SYSTDESCVORK"
    "BODYDATASPEC"
    "BODYGEOMDATA"
    "CURVDATA    "
    "END         ";
constexpr int32_t kIdentifiers = 5;
constexpr int32_t kBodyNamespace = 1;
constexpr int32_t kBodyNameChars = 8;

// Where in the file the reading stands; the end-of-file label of each level.
enum class Level { kTop, kBody, kGeometry };
// Gives the label traced when the file ends before "END", so the trace shows in which kind of
// group it broke off.
int32_t end_of_file_label(Level level) {
  return level == Level::kTop ? 500 : level == Level::kBody ? 2500 : 2600;
}

// Reads the file twice with the same code. Pass 1 only counts curves and points, define_arrays
// makes the arrays to those sizes, and pass 2 stores into them. Both passes must therefore count
// alike, or the second would write outside its arrays.
class GeometryReader {
 public:
  GeometryReader(int32_t* iwa, int32_t* ipdms, int32_t nb, int32_t iresu, int32_t ibatch,
                 int32_t term_out, int32_t level, int32_t lpu)
      : iwa_(iwa), ipdms_(ipdms), nb_(nb), iresu_(iresu), ibatch_(ibatch),
        term_out_(term_out), level_(level), lpu_(lpu) {}

  // Both passes; false with the label of the failed step.
  bool read(int32_t& label) {
    int32_t curves = 0, points = 0;
    for (pass_ = 1; pass_ <= 2; ++pass_) {
      if (pass_ == 2 && !define_arrays(curves, points, label)) return false;
      if (!one_pass(label)) return false;
      if (pass_ == 2) check_curves();
      // Errors in the data only raise the counter, so one run reports them together; after either
      // pass they end the reading. Curves that are too short count as well, since check_curves
      // runs just before.
      if (errors_ > 0) {
        summary();
        label = pass_ == 1 ? 400 : 600;
        return false;
      }
      curves = nc_;
      points = np_;
    }
    return true;
  }

  // Relies on the counters left by pass 2 and on the arrays existing, so it may only follow a
  // successful read.
  void dump(int32_t lpu) const {
    int32_t status = 0;
    DUMP_INT_ARRAY("IDCURV", ints(kCurvesOfBody), nb_ + 1, lpu, status);
    DUMP_INT_ARRAY("IDPNT ", ints(kPointsOfCurve), nc_ + 1, lpu, status);
    DUMP_REAL_ARRAY("GEOM  ", reals(kCurvePoints), 3 * np_, lpu, status);
  }

 private:
  // The address is looked up through ipdms_ at each use instead of being kept as a pointer in the
  // class.
  int32_t* ints(int32_t n) const { return WorkspaceArrays{iwa_, ipdms_}.ints(n); }
  float* reals(int32_t n) const { return WorkspaceArrays{iwa_, ipdms_}.reals(n); }

  // The print file, and the terminal when the screen amount asks for messages.
  void both(const std::string& line) const {
    fio::put(lpu_, line);
    if (iresu_ > 0 && ibatch_ == 0) fio::put(term_out_, line);
  }

  bool define_arrays(int32_t curves, int32_t points, int32_t& label) {
    // Pass 1 has left the file at its end, so it must be rewound before pass 2 can read it again.
    fio::rewind(GET_INSTALL_PARAM(kSystemFileParam));
    struct Define {
      int32_t array, elements, fill, label;
    };
    // The two index arrays hold one entry more than there are bodies or curves, so entry c - 1 is
    // the first point of curve c and entry c the one after its last. Curves of 4 and 3 points give
    // 1, 5, 8. The fill of 1 supplies the first entry, which the reading never writes.
    const Define arrays[] = {{kCurvesOfBody, nb_ + 1, 1, 400},
                             {kPointsOfCurve, curves + 1, 1, 420},
                             {kCurvePoints, 3 * points, 0, 440}};
    for (const Define& d : arrays) {
      label = d.label;
      int32_t start = 0, status = 0;
      DEFAL1(iwa_, d.array, d.elements, 1, start, label, status);
      if (status != 0) return false;
      ipdms_[d.array - 1] = start;
      // The fill is done in integers for the real array too; a word of zero bits reads as 0.0f.
      std::fill(iwa_ + start - 1, iwa_ + start - 1 + d.elements, d.fill);
    }
    return true;
  }

  // One pass over the file, up to "END".
  bool one_pass(int32_t& label) {
    // Every counter starts again, since pass 2 uses nc_, np_ and bodies_ as positions in the
    // arrays.
    nc_ = 0;
    np_ = 0;
    bodies_ = 0;
    identifiers_ = 0;
    errors_ = 0;
    Level level = Level::kTop;
    FREAD_NEXT_CARD();
    for (;;) {
      char ident[12];
      int32_t id = 0, status = 0;
      FINDID(FCStr(kIdentifierTable, sizeof kIdentifierTable - 1), FStr(ident, 12), kIdentifiers,
             id, pass_, level_, ibatch_, term_out_, lpu_, status);
      if (status == kIdentifierAtEnd) {
        label = end_of_file_label(level);
        return false;
      }
      if (status == kIdentifierCardEmpty) {
        // An empty card between groups does no harm, but inside a body or geometry group it is an
        // error. Reading goes on either way.
        if (level != Level::kTop) ++errors_;
        FREAD_NEXT_CARD();
        continue;
      }
      // Empty cards have already gone back to the top of the loop, so they may stand before the
      // system card without being taken for the first identifier.
      if (++identifiers_ == 1 && (status != kIdentifierFound || id != kSystemIdentifier)) {
        fio::blank(lpu_);
        if (iresu_ > 0 && ibatch_ == 0) fio::blank(term_out_);
        both(" *** ERROR ***  FIRST INPUT CARD SHOULD BE : SYST DESC VORK");
        label = 8040;
        return false;
      }
      if (level == Level::kGeometry && (status != kIdentifierFound || id != kCurveIdentifier)) {
        // Any other identifier, of a group of this table or not, ends the section and is taken
        // as at the top level.
        if (pass_ == 2) ints(kCurvesOfBody)[bodies_] = nc_ + 1;
        // The identifier is not used up: it goes on to the switch, where a body card opens the
        // next body and "END" finishes the pass.
        level = Level::kTop;
      }
      if (status != kIdentifierFound) {
        FREAD_SKIP_CARDS(0);
        continue;
      }
      switch (id) {
        case kBodyIdentifier:
          if (!next_body(label)) return false;
          level = Level::kBody;
          break;
        case kEndIdentifier:
          return true;
        case kGeometryIdentifier:
        case kCurveIdentifier:
          if (level == Level::kTop) {
            fio::put(lpu_, "*** ERROR, GEOMETRY DATA SHOULD BE READ WITHIN A BODY DESCRIPTION");
            label = 3000;
            return false;
          }
          if (id == kCurveIdentifier && level == Level::kGeometry) {
            // No card is fetched afterwards, because curve() stops on the next identifier card and
            // leaves it for FINDID.
            curve();
          } else if (id == kGeometryIdentifier) {
            level = Level::kGeometry;
            FREAD_NEXT_CARD();
          } else {
            // A curve group in a body but outside its geometry section is passed over, not
            // reported.
            FREAD_SKIP_CARDS(0);
          }
          break;
        default:
          FREAD_SKIP_CARDS(0);
      }
    }
  }

  // A body group: its identifier card, checked against the bodies of the results.
  bool next_body(int32_t& label) {
    const int32_t b = bodies_ + 1;
    FREAD_NEXT_CARD();
    char found[kBodyNameChars];
    std::memset(found, ' ', sizeof found);
    DECC1(FStr(found, sizeof found), kBodyNameChars);
    const std::string name(FCStr(found, sizeof found).view());
    if (b > nb_) {
      // A body group that names no body of the results: its geometry would have no place.
      fio::put(lpu_, "*** ERROR, BODY <" + name + "> HAS BEEN FOUND ON SYSFIL");
      fio::Rec r;
      r.A("           THE RESULTS HOLD ONLY").I(nb_, 4).A(nb_ == 1 ? " BODY" : " BODIES");
      fio::put(lpu_, r);
      label = 2000;
      return false;
    }
    // The first pass checks only the number of bodies. The names are compared in the second, and
    // they must come in the order of the results, since body b is matched with name b.
    if (pass_ == 2) {
      char expected[kBodyNameChars];
      int32_t status = 0;
      NS_GET_ID(b, FStr(expected, sizeof expected), kBodyNamespace, status);
      if (status != 0 || !FCStr(expected, sizeof expected).equals(FCStr(found, sizeof found))) {
        fio::put(lpu_, "*** ERROR, BODY <" + name + "> HAS BEEN FOUND ON SYSFIL");
        fio::put(lpu_, "           EXPECTED BODY IS <" +
                           std::string(FCStr(expected, sizeof expected).view()) + ">");
        label = 2100;
        return false;
      }
    }
    // The body is counted only once it has passed the checks.
    bodies_ = b;
    FREAD_NEXT_CARD();
    return true;
  }

  // One curve: a point per card up to the next identifier card.
  void curve() {
    ++nc_;
    for (;;) {
      FREAD_NEXT_CARD();
      if (FREAD_AT_EOF()) break;
      int32_t word = 0, result = 0;
      FREAD_KEYWORD(word, result);
      // A keyword marks the next identifier card and so the end of the curve. The card is set back
      // to its start so that one_pass can read the identifier from it.
      if (result == kFreadKeywordRead) {
        FREAD_RESTART_CARD();
        break;
      }
      // NaN stands for "not given": a card with only two numbers leaves z as NaN and is rejected,
      // whereas a starting value of 0 would pass as a coordinate.
      constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
      float x = kNone, y = kNone, z = kNone;
      FREAD_REAL3(x, y, z);
      if (FREAD_STATUS() != 0 || std::isnan(x) || std::isnan(y) || std::isnan(z)) {
        // One bad card counts as one error and ends the curve; its remaining cards are skipped.
        ++errors_;
        FREAD_SKIP_CARDS(0);
        break;
      }
      if (pass_ == 2) {
        // np_ is still the number of points stored before this one, so the third point goes to
        // words 6 to 8.
        float* p = reals(kCurvePoints) + 3 * np_;
        p[0] = x;
        p[1] = y;
        p[2] = z;
      }
      ++np_;
    }
    // Closes the curve in the index, also when it ended on a bad card, by entering the first point
    // of the next one.
    if (pass_ == 2) ints(kPointsOfCurve)[nc_] = np_ + 1;
  }

  void check_curves() {
    // The point count of a curve is the difference of two neighbouring entries, which exist only
    // after pass 2: entries 5 and 8 mean 3 points.
    const int32_t* first = ints(kPointsOfCurve);
    for (int32_t c = 1; c <= nc_; ++c) {
      const int32_t n = first[c] - first[c - 1];
      if (n >= 2) continue;
      fio::Rec r;
      r.A("*** ERROR, CURVE NO. ").I(c, 3).A(" CONTAINS ONLY ").I(n, 2).A(" POINTS");
      fio::put(lpu_, r);
      ++errors_;
    }
  }

  void summary() const {
    fio::Rec r;
    r.A("*** ERROR, ").I(errors_, 3).A(" ERRORS DETECTED DURING READING ")
        .A("OF SYSTEM DESCRIPTION FILE");
    fio::put(lpu_, r);
    // Unlike both(), this reaches the terminal whatever the screen amount, as long as the run is
    // not a batch one.
    if (ibatch_ == 0) fio::put(term_out_, r);
  }

  int32_t* iwa_;  // the real arrays are views of the same words
  int32_t* ipdms_;
  int32_t nb_, iresu_, ibatch_, term_out_, level_, lpu_;
  int32_t pass_ = 1;
  int32_t nc_ = 0, np_ = 0, bodies_ = 0, identifiers_ = 0, errors_ = 0;
};

}  // namespace

void REGEOM(int32_t* iwa, float* /*rwa: a view of iwa*/, int32_t* ipdms, FCStr sysid,
            FCStr iniid, int32_t nb,
            int32_t& ifile, int32_t& iresu, int32_t ibatch, int32_t term_out,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr) {
  int32_t status = 0;
  // Without a test-print selection the level is 0; the arrays are dumped from level 2 on.
  const int32_t level =
      tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, "REGEOM", lpu, status) : 0;
  const TestPrintScope scope("REGEOM", level, lpu);
  ierr = 0;
  char name[60];
  std::memset(name, ' ', sizeof name);
  FILADM(kZobane, kFileOpenExisting, kOfferDefaultName, kSystemDescriptionFile, sysid, iniid,
         FStr(name, sizeof name), ifile, iresu, ibatch, term_out, lpu, ierr);
  if (ierr != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("REGEOM", 100, lpu, ierr);
    return;
  }
  FREAD_INIT();
  FREAD_SET_STATE(kFreadInputUnitWord, GET_INSTALL_PARAM(kSystemFileParam));
  FREAD_SET_STATE(kFreadMessageUnitWord, lpu);
  GeometryReader reader(iwa, ipdms, nb, iresu, ibatch, term_out, level, lpu);
  int32_t label = 0;
  const bool read = reader.read(label);
  // The close has its own status and comes before the result is examined, so the file is closed
  // after a failed read too and the label of that failure is kept.
  int32_t closed = 0;
  FILADM(kZobane, kFileClose, kCallerName, kSystemDescriptionFile, sysid, iniid,
         FStr(name, sizeof name), ifile, iresu, ibatch, term_out, lpu, closed);
  if (!read) {
    ierr = -1;
    TRACE_ERROR_RETURN("REGEOM", label, lpu, ierr);
    return;
  }
  if (level >= 2) reader.dump(lpu);
}

}  // namespace vork
