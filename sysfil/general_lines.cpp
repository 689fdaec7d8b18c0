// General line systems: the frame of the GENE LINE DATA group, its counting and the four
// sub-groups that belong to one line system (HLA export name, advanced analysis parameters,
// topology and bottom contact), and the checks at the end of the group. The component
// sub-groups are in general_line_components.cpp.
//
// Lines are finite-element models between line nodes; a line system is solved as one model by
// the general-line set-up. The reader only stores what the cards say and collects every
// referenced identifier in namespace 8; the set-up resolves the references.
#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/identifier_search.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/general_line_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace sysfil {

namespace {

// Reads the general finite-element lines in two scans that walk the same cards: the first counts
// systems, lines and referenced components, the second stores them into arrays sized from those
// counts. Control runs from REGLIN into a loop that identifies the current card and hands it to a
// sub-group reader, which returns with the card that ended it already identified, so the loop goes
// on without reading ahead. The counts live in module state, so the second scan depends on a
// completed first one. A reader that gives up returns false after the error is counted and traced,
// and that ends the group.
constexpr int32_t kIdColumns = 8;
constexpr int32_t kExportColumns = 120;
// The words per identifier of the group's namespaces.
constexpr int32_t kIdWords = kIdColumns / kCharsPerWord;

}  // namespace

// Saves the message unit found at entry and puts 0 in its place. As the destructor puts back the
// saved value, the object has to live just as long as the decoding calls it covers, hence the
// inner blocks around them.
QuietDecoding::QuietDecoding(bool quiet) : quiet_(quiet) {
  if (!quiet_) return;
  FREAD_GET_STATE(kFreadMessageUnitWord, unit_);
  FREAD_SET_STATE(kFreadMessageUnitWord, 0);
}

QuietDecoding::~QuietDecoding() {
  if (quiet_) FREAD_SET_STATE(kFreadMessageUnitWord, unit_);
}

void echo_reals(const EchoItem* items, const float* values, int32_t n, int32_t lpu) {
  for (int32_t i = 0; i < n; ++i)
    ECHO_REAL_PARAM(FCStr(items[i].description), FCStr(items[i].name), values[i], 0,
                    FCStr(items[i].unit), lpu);
}

bool GeneralLineRead::terminal() const { return terminal_copy(id_echo >= 4); }

// The sub-group table is tried first; a card that FINDID does not report as found, empty or at the
// end is then looked up among the top-level identifiers, and what is in neither table counts as
// data. Each call resets `code`, so a reader that still needs the code after moving to another
// card must keep a copy.
void GeneralLineRead::identify() {
  restart_card();
  char ident[12];
  int32_t status = 0;
  code = 0;
  FINDID(kGeneralLineTable.entries, FStr(ident, 12), kGeneralLineTable.n, code, pass,
         print_level, term_switch, term_out, lpu, status);
  if (status == kIdentifierAtEnd) {
    card = GlCard::kEndOfFile;
  } else if (status == kIdentifierCardEmpty) {
    card = GlCard::kEmpty;
  } else if (status == kIdentifierFound) {
    card = GlCard::kSubGroup;
  } else {
    card = FIND_TRIPLE(main.entries, FCStr(ident, 12), main.n) > 0 ? GlCard::kMain
                                                                    : GlCard::kData;
  }
  // The look-up has worked on the card, so reading is put back to its beginning; the readers that
  // follow decode a data card from there.
  restart_card();
}

void GeneralLineRead::next() {
  FREAD_NEXT_CARD();
  identify();
}

void GeneralLineRead::next_filled() {
  next();
  while (card == GlCard::kEmpty) {
    --ierr;
    next();
  }
}

// A top-level identifier that is already current is not passed over, since the caller has to find
// it there; at the end of the file there is nothing left to pass over. The result is false so that
// a reader can write the error and its own return in one statement.
bool GeneralLineRead::error_return(int32_t label) {
  --ierr;
  if (!FREAD_AT_EOF() && card != GlCard::kMain) pass_over_to_identifier(kInTopLevel);
  TRACE_ERROR_RETURN("REGLIN", label, lpu, ierr);
  return false;
}

// Sets IERR outright instead of lowering it, so the errors counted before are replaced by the
// end-of-file code.
bool GeneralLineRead::end_of_file(int32_t label) {
  ierr = -999;
  TRACE_ERROR_RETURN("REGLIN", label, lpu, ierr);
  return false;
}

void GeneralLineRead::message(std::initializer_list<std::string_view> lines) const {
  int32_t blank = 2;
  for (std::string_view l : lines) {
    error_line(lpu, l, blank);
    blank = 0;
  }
}

void GeneralLineRead::not_unique(std::string_view first, FCStr id) const {
  message({first, "               MULTIPLE SPECIFICATION: " + std::string(id.trimmed())});
}

// Both arguments are 64-bit, so a caller can add a record length to a start index without overflow
// before the comparison is made.
bool GeneralLineRead::counted(int64_t last, int64_t room) {
  if (fits(1, last, room, lpu, ierr)) return true;
  // `fits` has lowered IERR for the failure and error_return will lower it again; raising it here
  // keeps the total at one error.
  ++ierr;  // the error return counts it
  return false;
}

// A refusal has gone through error_return by the time 0 comes back, so the caller just returns
// false; another error_return there would count the same error twice and pass over further cards.
int32_t GeneralLineRead::add_name(FCStr id, int32_t k, int32_t label) {
  int32_t index = 0, status = 0;
  NS_ADD_ID(id, index, k, status);
  if (status != 0) {
    error_return(label);
    return 0;
  }
  return index;
}

int32_t GeneralLineRead::add_reference(FCStr id, int32_t label) {
  return add_name(id, kLineReferences, label);
}

void GeneralLineRead::echo_id_line(const std::string& line) const {
  if (echo()) fio::write_record(lpu, line);
  if (terminal()) fio::write_record(term_out, line);
}

namespace {

// The texts of the sub-groups of a line system in the messages.
struct OptionalSubGroup {
  const char* misplaced;   // "MISPLACED DATA GROUP: " ...
  const char* multiple;    // "MULTIPLE DATA GROUP IDENTIFIER: " ...
  const char* missing;     // the message of an identifier where its card should stand
};
constexpr OptionalSubGroup kHlaTexts{"HLA EXPORT        ", "HLA EXPORT        ",
                                     "*** ERROR ***  MISSING HLA IDENTIFIER FOR LINE SYSTEM: "};
constexpr OptionalSubGroup kAdvancedTexts{
    "ADVANCED ANALYSIS PARAMETERS", "ADVANCED ANALYSIS PARAMETERS ",
    "*** ERROR ***  MISSING ADVANCED ANALYSIS  PARAMETERS  FOR LINE SYSTEM: "};
constexpr OptionalSubGroup kBottomTexts{"BOTTON CONTACT DATA", "BOTTOM DATA        ",
                                        "*** ERROR ***  MISSING BOTTOM DATA FOR LINE SYSTEM: "};
constexpr const char* kTopologyText = "LINE TOPOLOGY DATA";

// Codes other than HLA export and advanced analysis get the bottom-contact texts, so a topology
// code must be dealt with before the call, as the misplaced-group message in run does.
const OptionalSubGroup& texts_of(int32_t code) {
  return code == kLineHlaExport ? kHlaTexts
         : code == kAdvancedAnalysis ? kAdvancedTexts
                                     : kBottomTexts;
}

// The advanced analysis parameters after their rules.
struct AnalysisParameters {
  int32_t lrelv = 0, incmet_sta = 1, maxinc_sta = 100, mininc_sta = 5, incmet_dyn = 2,
          maxinc_dyn = 2, minnc_dyn = 1, tenth = 100;
  float tolinc = 0.001f, tolnor = 0.0001f;

  // Limits are repaired before they are compared, so the minimum is held against a usable maximum.
  // For example MAXINC_STA 3 with MININC_STA -1 first gives a minimum of 5, which is then cut to
  // 3; with MAXINC_STA 0 the maximum becomes 100 and the minimum stays 5.
  void apply_rules() {
    // The value read from the card is replaced by 0, so the echo and the stored record both show
    // 0.
    lrelv = 0;
    if (incmet_sta != 1) incmet_sta = 2;
    if (maxinc_sta <= 0) maxinc_sta = 100;
    if (mininc_sta < 0) mininc_sta = 5;
    mininc_sta = std::min(mininc_sta, maxinc_sta);
    // A method other than 1 becomes 2, so a 0 or a 7 on the card is stored as 2. The static method
    // above follows the same rule, but its starting value is 1.
    if (incmet_dyn != 1) incmet_dyn = 2;
    if (maxinc_dyn <= 0) maxinc_dyn = 2;
    if (minnc_dyn < 0) minnc_dyn = 1;
    minnc_dyn = std::min(minnc_dyn, maxinc_dyn);
    if (tolinc <= 0.0f) tolinc = 0.001f;
    if (tolnor <= 0.0f) tolnor = 0.0001f;
    if (tenth < 0) tenth = 100;
  }
  template <class W>
  void store(const LineSystemRecord<W>& r) const {
    // TOLINC and TOLNOR are reals and have no place in this integer record. Whoever calls store
    // must also write the pair to RGLTOL, as both callers here do.
    r[kLsLrelv] = lrelv;
    r[kLsIncmetSta] = incmet_sta;
    r[kLsMaxincSta] = maxinc_sta;
    r[kLsMinincSta] = mininc_sta;
    r[kLsIncmetDyn] = incmet_dyn;
    r[kLsMaxincDyn] = maxinc_dyn;
    r[kLsMinncDyn] = minnc_dyn;
    r[kLsTenthParameter] = tenth;
  }
};

// The bottom-contact card after its rules; items 1 to 8 keep the previous card's values.
struct BottomContact {
  float v[8] = {};  // XBOT, YBOT, ZBOT, XNBOT, YNBOT, ZNBOT, BOTSTIF, ZBLOAD
  float rlfac0 = 1.0f, rlfacf = 0.01f;
  int32_t maxlump = 100;

  // RLFAC0 is settled first because RLFACF is limited by it. With RLFAC0 1.5 and RLFACF 2.0 the
  // first becomes 1.0 and then the second 1.0; with 0.5 and 0.8 the second is cut to 0.5.
  void apply_rules() {
    if (rlfac0 > 1.0f || rlfac0 < 0.0f) rlfac0 = 1.0f;
    if (rlfacf >= rlfac0) rlfacf = rlfac0;
    if (rlfacf <= 0.0f) rlfacf = 0.01f;
    if (maxlump <= 0) maxlump = 100;
  }
};

// The order follows the card, not the stored record: entries 0 to 7 match record words 0 to 7,
// entries 8 and 9 match words 9 and 10, and the last is echoed as an integer.
constexpr EchoItem kBottomItems[11] = {
    {"XBOT", "X-COORD OF POINT ON THE SEA BED", "(L)"},
    {"YBOT", "Y-COORD OF POINT ON THE SEA BED", "(L)"},
    {"ZBOT", "Z-COORD OF POINT ON THE SEA BED", "(L)"},
    {"XNBOT", "X-COMPONENT OF NORMAL VECTOR", "(L)"},
    {"YNBOT", "Y-COMPONENT OF NORMAL VECTOR", "(L)"},
    {"ZNBOT", "Z-COMPONENT OF NORMAL VECTOR", "(L)"},
    {"BOTSTIF", "BOTTOM SPRING STIFFNESS", "(F/L)"},
    {"ZBLOAD", "Z LEVEL FOR BOTTOM STIFFNESS", "(L)"},
    {"RLFAC0", "INITIAL LUMP FACTOR", " "},
    {"RLFACF", "FINAL LUMP FACTOR", " "},
    {"MAXLUMP", "MAX. NO. OF LUMPING INCREMENTATIONS", " "},
};

bool decoded_cleanly() { return FREAD_STATUS() == 0; }

// One GENE LINE DATA group.
struct GeneralLineGroup : GeneralLineRead {
  // The line system being read.
  int32_t k = 0;  // its index in namespace 2 (its number S in the first scan)
  FText<kIdColumns> system_id{};
  // Indexed directly by the code, hence six places for codes up to 5. Topology keeps its own flag
  // below, because its absence is an error while the other sub-groups may be left out.
  bool flags[6] = {};  // by sub-group code 2 to 5
  bool topology = false;
  // Restarts with each line system and becomes its line count, whereas `lines_stored` runs on
  // through the whole group and gives the first line number of the next system.
  int32_t system_lines = 0;
  int32_t lines_stored = 0;

  GeneralLineMemory& memory() const { return rt().state<GeneralLineMemory>(); }
  LineSystemRecord<int32_t> system() const { return LineSystemRecord<int32_t>(a.kglsys, k); }

  // Returns true when a top-level identifier ends the group and the end checks pass. The group's
  // own identifier card is current at entry, so one card is read before the loop.
  bool run() {
    if (second()) {
      if (!start_second_scan()) return false;
    } else {
      // The counts are module state and would otherwise still hold those of an earlier first scan.
      counts = GeneralLineCounts{};
    }
    next();
    for (;;) {
      switch (card) {
        case GlCard::kEndOfFile:
          return end_of_file(100);
        case GlCard::kEmpty:
        case GlCard::kData:
          // A card that belongs to no sub-group costs one error but does not stop the scan, so the
          // cards after it are still read and checked.
          --ierr;
          next();
          continue;
        case GlCard::kMain:
          return end_checks();
        case GlCard::kSubGroup:
          break;
      }
      bool ok = true;
      switch (code) {
        case kLineSystemDef:
          ok = line_system();
          break;
        case kLineNodeDef:
          ok = read_line_nodes(*this);
          break;
        case kLineTypeDef:
          ok = read_line_type(*this);
          break;
        case kCrossSectionDef:
          ok = read_cross_section(*this);
          break;
        case kNodalComponentDef:
          ok = read_nodal_component(*this);
          break;
        default:
          message({std::string("*** ERROR ***  MISPLACED DATA GROUP: ") +
                       (code == kLineTopology ? kTopologyText : texts_of(code).misplaced),
                   "               WITHIN    DATA GROUP: GENERAL LINE DATA"});
          ok = error_return(200);
      }
      if (!ok) return false;
    }
  }

  // ---- Start of the storing scan ---------------------------------------------------------

  bool start_second_scan() {
    write_banner(lpu, 2, "== GENERAL LINE DATA SPECIFICATION ==", 2);
    const int32_t head[4] = {6, 3, 6, 2};
    std::copy_n(head, 4, a.kglhed);
    const GeneralLineCounts& c = counts;
    // One capacity for each namespace from 2 to 8, in that order. The last is for references: a
    // line names its type and two ends, and a further place is allowed for each node and part. Two
    // lines, three nodes and one part give 3 * 2 + 3 + 1 = 10.
    const int32_t capacity[7] = {c.systems, c.lines, c.nodes, c.types, c.cross_sections,
                                 c.components, 3 * c.lines + c.nodes + c.parts};
    for (int32_t ns = kLineSystemNames; ns <= kLineReferences; ++ns) {
      int32_t status = 0;
      // A namespace is created with room for one identifier at least: a group without nodal
      // components has none to hold.
      NS_CREATE(ns, std::max(capacity[ns - kLineSystemNames], 1), kIdWords, 0, status);
      // The label carries the namespace number: a refusal of namespace 4 is traced as 304.
      if (status != 0) return error_return(300 + ns);
    }
    const AnalysisParameters defaults;
    // Each counted system gets its defaults before any card is stored, so one without an advanced
    // analysis card still has a complete record. A 0 in KGLBOT means no bottom contact until
    // bottom_contact sets it to 1. The tolerances lie in pairs: system 3 uses elements 4 and 5 of
    // RGLTOL.
    for (int32_t s = 1; s <= c.systems; ++s) {
      defaults.store(LineSystemRecord<int32_t>(a.kglsys, s));
      a.rgltol[2 * s - 2] = defaults.tolinc;
      a.rgltol[2 * s - 1] = defaults.tolnor;
      a.kglbot[s - 1] = 0;
    }
    return true;
  }

  // ---- One line system -------------------------------------------------------------------

  bool line_system() {
    std::fill(std::begin(flags), std::end(flags), false);
    topology = false;
    system_lines = 0;
    // Counted before the identifier is read, so `k` can be taken from the count and a system with
    // an unreadable identifier still has its place.
    if (!second()) ++counts.systems;
    next_filled();
    if (card == GlCard::kEndOfFile) return end_of_file(400);
    if (card != GlCard::kData) {
      message({"*** ERROR ***  EXPECTED DATA GROUP IDENTIFIER NOT FOUND"});
      return error_return(410);
    }
    system_id = FText<kIdColumns>();
    DECC1(system_id.s(), kIdColumns);
    if (!decoded_cleanly()) {
      if (second()) return error_return(420);
      // The first scan notes the error and goes on, so the remaining cards are still counted; the
      // second scan gives up at the same fault.
      --ierr;
    }
    if (second()) {
      if (NS_HAS_ID(system_id.cs(), kLineSystemNames)) {
        not_unique("*** ERROR ***  LINE-SYSTEM-ID NOT UNIQUE", system_id.cs());
        return error_return(430);
      }
      k = add_name(system_id.cs(), kLineSystemNames, 440);
      if (k == 0) return false;
      // A namespace is created with at least one place, so its acceptance of an identifier does
      // not prove that the arrays have a record for it. The index is therefore held against the
      // first scan's count before anything is written.
      if (!counted(k, counts.systems)) return error_return(445);
    } else {
      k = counts.systems;
    }
    system_box();
    next();
    for (;;) {
      if (card == GlCard::kEmpty) {
        --ierr;
        next();
        continue;
      }
      if (card == GlCard::kEndOfFile) return end_of_file(450);
      // The four sub-groups of a system may come in any order. Any other card ends the system and
      // stays current: run dispatches a new sub-group, counts a stray data card as an error or
      // starts the end checks.
      if (card != GlCard::kSubGroup || code < kLineHlaExport || code > kBottomContact) break;
      const bool ok = code == kLineTopology ? line_topology() : single_card_sub_group();
      if (!ok) return false;
    }
    if (!topology) {
      message({std::string("*** ERROR ***  MISSING DATA GROUP: ") + kTopologyText,
               "               FOR LINE SYSTEM   : " + std::string(system_id.trimmed())});
      return error_return(460);
    }
    return true;
  }

  void system_box() const {
    if (!echo() && !terminal()) return;
    const std::string rule = "     +--------------------------------------------+";
    fio::Rec r;
    r.X(5).A("! LINESYS ").I(k, 2).A("  -   IDENTIFIER : ").A(system_id.cs().view(), 8).A("    !");
    auto write = [&](int32_t unit) {
      fio::write_record(unit, "");
      fio::write_record(unit, rule);
      fio::write_record(unit, r.str());
      fio::write_record(unit, rule);
    };
    if (echo()) write(lpu);
    if (terminal()) write(term_out);
  }

  void multiple(const char* what) const {
    message({std::string("*** ERROR ***  MULTIPLE DATA GROUP IDENTIFIER: ") + what,
             "               DEFINED FOR LINE SYSTEM       : " +
                 std::string(system_id.trimmed())});
  }

  // HLA EXPO, ADVA ANAL PARA and BOTT CONT DATA: one card each, at most once per system.
  bool single_card_sub_group() {
    // Kept because next() identifies another card and thereby overwrites `code`.
    const int32_t sub = code;
    const OptionalSubGroup& t = texts_of(sub);
    if (flags[sub]) {
      multiple(t.multiple);
      return error_return(500);
    }
    flags[sub] = true;
    next();
    if (card == GlCard::kEndOfFile) return end_of_file(510);
    if (card == GlCard::kEmpty) {
      multiple(t.multiple);
      return error_return(520);
    }
    if (card != GlCard::kData) {
      message({t.missing + std::string(system_id.trimmed())});
      return error_return(530);
    }
    const bool ok = sub == kLineHlaExport    ? export_name()
                    : sub == kAdvancedAnalysis ? analysis_parameters()
                                               : bottom_contact();
    if (!ok) return false;
    // The sub-group has one card, so the one after it is identified here for the loop in
    // line_system, which expects a fresh card after each successful reader.
    next();
    return true;
  }

  bool export_name() {
    FText<kExportColumns> name;
    DECC1(name.s(), kExportColumns);
    if (!decoded_cleanly()) {
      if (second()) return error_return(600);
      --ierr;
    }
    if (!second()) return true;
    const KeyData<int32_t> key(ikey);
    const int32_t first = general_line_text_start(key, k);
    // The whole text must fit, so its last word is checked and not its first: a text starting at
    // word 101 ends at 100 + kTextLineWords. The start is 1-based, which is why 1 is taken off
    // when the words are packed.
    if (!counted(int64_t{first} + kTextLineWords - 1, key[kNtxarr])) return error_return(610);
    PACK_TEXT_WORDS(name.cs(), text + (first - 1), kExportColumns);
    if (echo()) {
      fio::write_record(lpu, "HLA Name GenLineData - CHGHLA:");
      fio::write_record(lpu, std::string(name.trimmed()));
      fio::write_record(lpu, "");
    }
    system()[kLsHlaExport] = 1;
    return true;
  }

  void sub_group_heading(const char* title, const char* underline) const {
    echo_id_line(title);
    echo_id_line(underline);
  }

  bool analysis_parameters() {
    AnalysisParameters p;
    {
      const QuietDecoding quiet(!second());
      FREAD_INT5(p.lrelv, p.incmet_sta, p.maxinc_sta, p.mininc_sta, p.incmet_dyn);
      FREAD_INT2(p.maxinc_dyn, p.minnc_dyn);
      FREAD_REAL2(p.tolinc, p.tolnor);
      FREAD_INT1(p.tenth);
    }
    // The first scan decodes just to move over the continuation cards; the values are dropped, and
    // the rules, echo and storing are left to the second.
    if (!second()) return true;
    p.apply_rules();
    if (echo()) {
      sub_group_heading(" ADVANCED ANALYSIS PARAMETERS", " -----------");
      const struct {
        std::string_view description;
        std::string_view name;
        int32_t value;
      } ints[7] = {{"FLAG FOR RELATIVE VELOCITY", "LRELV", p.lrelv},
                   {"INCREMENTATION METHOD STATIC", "INCMET_STA", p.incmet_sta},
                   {"MAX. INCREMENT STATIC ANALYSIS", "MAXINC_STA", p.maxinc_sta},
                   {"MIN. INCREMENT STATIC ANALYSIS", "MININC_STA", p.mininc_sta},
                   {"INCREMENTATION METHOD DYNAMIC", "INCMET_DYN", p.incmet_dyn},
                   {"MAX. INCREMENT DYNAMIC ANALYSIS", "MAXINC_DYN", p.maxinc_dyn},
                   {"MIN. INCREMENT DYNAMIC ANALYSIS", "MINNC_DYN", p.minnc_dyn}};
      for (const auto& e : ints)
        ECHO_INT_PARAM(FCStr(e.description), FCStr(e.name), e.value, 0, FCStr(" "), lpu);
      ECHO_REAL_PARAM("INCREMENTAL TOLERANCE NORM", "TOLINC", p.tolinc, 0, " ", lpu);
      ECHO_REAL_PARAM("FINAL TOLERANCE NORM", "TOLNOR", p.tolnor, 0, " ", lpu);
    }
    p.store(system());
    a.rgltol[2 * k - 2] = p.tolinc;
    a.rgltol[2 * k - 1] = p.tolnor;
    return true;
  }

  // A sea bed whose normal does not point up, or whose spring does not push (BOTSTIF 0 or
  // less), lets the line's nodes sink through it. Each item out of range is one error.
  bool bottom_in_range(const float* v) {
    const float nz = v[5], stiffness = v[6];
    // Both items are tested before the results are joined, so a card with ZNBOT 0 and BOTSTIF 0
    // gets two messages and two errors. The finite test is needed for infinity, which would pass
    // the comparison with 0.
    bool ok = value_accepted(std::isfinite(nz) && nz > 0.0f, "BOTT CONT DATA", "ZNBOT", nz,
                             "MUST BE ABOVE 0: THE NORMAL OF THE SEA BED POINTS UPWARD", lpu,
                             ierr);
    return value_accepted(std::isfinite(stiffness) && stiffness > 0.0f, "BOTT CONT DATA",
                          "BOTSTIF", stiffness, "MUST BE ABOVE 0", lpu, ierr) &&
           ok;
  }

  bool bottom_contact() {
    BottomContact b;
    // The previous values come from the last accepted card, which may belong to another line
    // system. The lump factors and MAXLUMP are not remembered and start from their defaults on
    // each card.
    if (second()) std::copy_n(memory().bottom, 8, b.v);
    {
      const QuietDecoding quiet(!second());
      FREAD_REAL3(b.v[0], b.v[1], b.v[2]);
      bool clean = decoded_cleanly();
      if (clean) {
        FREAD_REAL3(b.v[3], b.v[4], b.v[5]);
        clean = decoded_cleanly();
      }
      float* one_by_one[4] = {&b.v[6], &b.v[7], &b.rlfac0, &b.rlfacf};
      for (float* v : one_by_one) {
        // Decoding stops at the first item that fails, in both scans alike, so neither goes
        // further over continuation cards than the other.
        if (!clean) break;
        FREAD_REAL1(*v);
        clean = decoded_cleanly();
      }
      if (clean) {
        FREAD_INT1(b.maxlump);
        clean = decoded_cleanly();
      }
      if (!second()) return true;
      if (!clean) return error_return(700);
    }
    if (!bottom_in_range(b.v)) {
      // The range check has counted one error for each bad item, and error_return adds one.
      // Raising IERR first leaves the total at the number of bad items.
      ++ierr;  // the error return counts the card once more
      return error_return(710);
    }
    // Reached after the range check, so a refused card does not become the source of later
    // defaults.
    std::copy_n(b.v, 8, memory().bottom);
    b.apply_rules();
    // The record holds reals, so MAXLUMP is converted; the ninth word is filled with 0 to keep the
    // lump factors in their places.
    const float record[kBottomRecordReals] = {b.v[0], b.v[1], b.v[2], b.v[3],   b.v[4],
                                              b.v[5], b.v[6], b.v[7], 0.0f,     b.rlfac0,
                                              b.rlfacf, static_cast<float>(b.maxlump)};
    if (echo()) {
      sub_group_heading(" BOTTOM DATA", " -----------");
      // The record's ninth word has no item of the card.
      echo_reals(kBottomItems, record, 8, lpu);
      echo_reals(kBottomItems + 8, record + 9, 2, lpu);
      const EchoItem& e = kBottomItems[10];
      ECHO_INT_PARAM(FCStr(e.description), FCStr(e.name), b.maxlump, 0, FCStr(e.unit), lpu);
    }
    std::copy_n(record, kBottomRecordReals, a.rglbot + kBottomRecordReals * (k - 1));
    a.kglbot[k - 1] = 1;
    return true;
  }

  // LINE TOPO DATA: one card per line, up to the next identifier.
  bool line_topology() {
    if (topology) {
      multiple(kTopologyText);
      return error_return(800);
    }
    topology = true;
    if (second()) {
      sub_group_heading(" LINE TOPOLOGY DATA", " ------------------");
      // A bottom contact given before the topology stays in force.
      system()[kLsFirstLine] = lines_stored + 1;
    }
    for (;;) {
      next();
      if (card == GlCard::kEmpty) {
        --ierr;
        continue;
      }
      // A card that is not data ends the topology. Unless it is the end of the file the result is
      // true, with that card left current; otherwise end_of_file sets IERR and gives false.
      if (card != GlCard::kData) return card != GlCard::kEndOfFile || end_of_file(810);
      if (!second()) {
        // The first scan counts the card without decoding it, so a faulty line card is found in
        // the second scan.
        ++counts.lines;
      } else if (!line_card()) {
        return false;
      }
    }
  }

  bool line_card() {
    FText<kIdColumns> ids[4];
    DECC1(ids[0].s(), kIdColumns);
    // The line's own identifier is checked before the other three are decoded, so a card
    // unreadable at its start does not leave a name behind in the namespace.
    if (!decoded_cleanly()) return error_return(820);
    if (NS_HAS_ID(ids[0].cs(), kLineNames)) {
      not_unique("*** ERROR ***  LINE-SYSTEM-ID NOT UNIQUE", system_id.cs());
      return error_return(830);
    }
    const int32_t l = add_name(ids[0].cs(), kLineNames, 840);
    if (l == 0) return false;
    if (!counted(l, counts.lines)) return error_return(845);
    a.kgllin[l - 1] = l;
    for (int32_t i = 1; i < 4; ++i) DECC1(ids[i].s(), kIdColumns);
    if (!decoded_cleanly()) return error_return(850);
    ++system_lines;
    ++lines_stored;
    system()[kLsLineCount] = system_lines;
    int32_t refs[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
      refs[i] = add_reference(ids[i + 1].cs(), 860);
      if (refs[i] == 0) return false;
    }
    // These are places in namespace 8, not numbers of a type or node, since the types and nodes
    // may be defined later in the group. When no other reference comes between, the first line
    // gets 1, 2 and 3 and the second 4, 5 and 6; the second line's ends go to elements 2 and 3 of
    // KGLEND.
    a.kgltyp[l - 1] = refs[0];
    a.kglend[2 * l - 2] = refs[1];
    a.kglend[2 * l - 1] = refs[2];
    if (!echo() && !terminal()) return true;
    fio::Rec r;
    echo_id_line("");
    echo_id_line(r.X(5).A(" LINE ").I(l, 6).X(5).A("   ID:   ").A(ids[0].cs().view(), 8).str());
    echo_id_line(r.clear().X(5).A("   TYPE: ").A(ids[1].cs().view(), 8).str());
    echo_id_line(r.clear().X(5).A("   END1: ").A(ids[2].cs().view(), 8).A(" END2: ")
                     .A(ids[3].cs().view(), 8).str());
    return true;
  }

  // ---- End checks ------------------------------------------------------------------------

  bool end_checks() {
    const GeneralLineCounts& c = counts;
    // Nodal components and their rows are not required, so their counts may be 0. The test runs in
    // both scans; in the first it comes before the key words are written, so an incomplete group
    // leaves them untouched.
    if (c.systems == 0 || c.lines == 0 || c.nodes == 0 || c.types == 0 || c.parts == 0 ||
        c.cross_sections == 0) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR ***  GENERAL LINE DATA");
      fio::write_record(lpu, "                INCOMPLETE SPECIFICATION!");
      const std::pair<const char*, int32_t> totals[6] = {
          {"         Total number of line systems . . . : ", c.systems},
          {"         Total number of lines  . . . . . . : ", c.lines},
          {"         Total number of line nodes . . . . : ", c.nodes},
          {"         Total number of line types . . . . : ", c.types},
          {"         Total number of line parts . . . . : ", c.parts},
          {"         Total number of line cross sections: ", c.cross_sections}};
      for (const auto& [text, n] : totals) {
        fio::Rec r;
        fio::write_record(lpu, r.X(7).A(text).I(n, 6).str());
      }
      --ierr;
      TRACE_ERROR_RETURN("REGLIN", 900, lpu, ierr);
      return false;
    }
    if (!second()) {
      store_counts();
      return true;
    }
    struct Compared {
      int32_t ns;
      int32_t count;
      const char* what;
      const char* read;
    };
    // Parts and nodal-component rows have no namespace of their own and so do not appear here.
    // Each mismatch costs one error, and the loop goes on so that all of them are reported
    // together.
    const Compared compared[6] = {
        {kLineSystemNames, c.systems, "LINE SYSTEMS:", "AND READ LINE SYSTEM IDENTIFIERS"},
        {kLineNames, c.lines, "LINES :", "AND READ LINE IDENTIFIERS"},
        {kLineNodeNames, c.nodes, "LINE NODES  :", "AND READ LINE NODE IDENTIFIERS"},
        {kLineTypeNames, c.types, "LINE TYPES :", "AND READ LINE TYPE IDENTIFIERS"},
        {kCrossSectionNames, c.cross_sections, "CROSS SECTIONS :",
         "AND READ CROSS SECTION IDENTIFIERS"},
        {kNodalComponentNames, c.components, "NODAL COMPONENTS :", "AND READ NODAL IDENTIFIERS"}};
    for (const Compared& e : compared) {
      const int32_t read = NS_COUNT(e.ns);
      if (read == e.count) continue;
      // The second line's number stands in the first line's column.
      std::string first = std::string(" *** ERROR *** MISMATCH BETWEEN SPECIFED NUMBER OF ") + e.what;
      std::string second_line = std::string("               ") + e.read;
      // Padding is added but nothing is cut off. For line systems the first line is 64 characters
      // long and the second 47, so the second is filled to 63 and the colon makes it 64, which
      // puts both numbers in the same columns.
      if (second_line.size() + 1 < first.size())
        second_line.resize(first.size() - 1, ' ');
      second_line += ":";
      fio::Rec r1, r2;
      fio::write_record(lpu, "");
      fio::write_record(lpu, "");
      fio::write_record(lpu, r1.A(first).I(e.count, 6).str());
      fio::write_record(lpu, r2.A(second_line).I(read, 6).str());
      --ierr;
    }
    if (ierr < 0) TRACE_ERROR_RETURN("REGLIN", 910, lpu, ierr);
    // Errors counted before the comparison matter too: a negative IERR at this point gives false
    // even if all the counts agree.
    return ierr >= 0;
  }

  void store_counts() const {
    const KeyData<int32_t> key(ikey);
    const GeneralLineCounts& c = counts;
    key[kNglsys] = c.systems;
    key[kNgllin] = c.lines;
    key[kNglnod] = c.nodes;
    key[kNgltyp] = c.types;
    key[kNglprt] = c.parts;
    key[kNglcrs] = c.cross_sections;
    key[kNglcmp] = c.components;
    key[kNglrow] = c.rows;
    // The sums are formed in 64 bits and cut at the largest 32-bit value, so a huge count cannot
    // wrap to a small or negative size. One system, two lines, three nodes and one each of type,
    // part and cross section, without components, need 4 + 26 + 16 + 9 + 2 + 3 = 60 integers and
    // 14 + 9 + 7 + 1 = 31 reals.
    const int64_t s = c.systems, l = c.lines, n = c.nodes, t = c.types, p = c.parts,
                  x = c.cross_sections, m = c.components, r = c.rows;
    // RGLCV1 holds two values of each nodal-component row, RGLCV2 one.
    key[kNikgld] = static_cast<int32_t>(
        std::min<int64_t>(4 + 26 * s + 8 * l + 3 * n + 2 * t + 3 * p + 4 * m, INT32_MAX));
    key[kNirgld] =
        static_cast<int32_t>(std::min<int64_t>(14 * s + 3 * n + 7 * x + p + 3 * r, INT32_MAX));
  }
};

}  // namespace

}  // namespace sysfil

void REGLIN(int32_t pass, FCStr main_table, int32_t nmain, int32_t* text, float rhow,
            int32_t* ikey, int32_t* kglhed, int32_t* kglsys, int32_t* kgltyp, int32_t* kglend,
            int32_t* kgllin, int32_t* kglbot, float* rglbot, int32_t* kglnod, float* rglnod,
            int32_t* kglnbd, int32_t* kglprt, float* rglseg, int32_t* kglpid, int32_t* kglltp,
            float* rglcrs, float* rglea, int32_t* kglcmp, float* rglcv1, int32_t* kglcm2,
            float* rglcv2, float* rgltol, int32_t print_level, int32_t id_echo,
            int32_t term_switch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  using namespace sysfil;
  // The pointers are matched to the members by position, integers first and then reals. Two of the
  // same type in the wrong order would still compile, so a change in the struct must be repeated
  // here.
  const GeneralLineStore store{kglhed, kglsys, kgltyp, kglend, kgllin, kglbot, kglnod,
                               kglnbd, kglprt, kglpid, kglltp, kglcmp, kglcm2, rglbot,
                               rglnod, rglseg, rglcrs, rglea,  rglcv1, rglcv2, rgltol};
  // The last initializer binds `counts` to the module state, which is how the second call sees
  // what the first one counted.
  GeneralLineGroup g{{pass, IdTable{main_table, nmain}, text, rhow, ikey, store, print_level,
                      id_echo, term_switch, term_out, lpu, ierr,
                      rt().state<GeneralLineMemory>().counts}};
  // The result is not passed on; the caller learns of a failure from IERR, which the reader
  // changes through its reference.
  g.run();
}

}  // namespace vork
