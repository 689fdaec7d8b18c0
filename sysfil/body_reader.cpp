// The body data group: the body's identifier, description, type and import code, then its
// sub-groups, each handed to its reader under the pointer rule of the body tables.
//
// Pointer rule: each table group of a body owns a start word of the body's key record. Every
// start word of every body is 1 when the second scan begins, and the tables of the bodies lie
// one after the other in body order: a body's start is the start of the body before it plus the
// size that body's group took (a body without the group keeps the place where the next body's
// table begins). The reader passes each body's starts on to the next body once the body group
// has been read, which gives every body the same starts as moving all later bodies at each
// table, with work that grows with the number of bodies only.
#include <algorithm>
#include <cstring>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/slender_axes.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/identifier_search.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "sysfil/body_forces.h"
#include "sysfil/articulated_readers.h"
#include "sysfil/body_readers.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/catenary_system.h"
#include "sysfil/positioning_system.h"
#include "sysfil/post_read_checks.h"
#include "sysfil/reader_support.h"
#include "sysfil/special_body_readers.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

// Namespaces of the body reader: the body names (8 characters), and the names of imported
// bodies and HLA objects (120 characters, one integer), which the reading driver creates.
constexpr int32_t kBodyNames = 1;
constexpr int32_t kHlaNames = 19;
constexpr int32_t kNameColumns = 8;
constexpr int32_t kTitleColumns = 60;
constexpr int32_t kLongTextColumns = 120;

enum BodyType : int32_t { kTotal6Dof = 1, kSeparated6Dof = 2, kSmallVolume3Dof = 3, kMotionInput = 4 };
constexpr std::string_view kBodyTypeText[5] = {"", "LARGE VOLUME, TOTAL 6 DOF",
                                          "LARGE VOLUME, SEPARATED 6 DOF", "SMALL VOLUME, 3 DOF",
                                          "LARGE VOLUME, MOTION AS INPUT"};
enum ImportCode : int32_t { kNoImport = 0, kBodyFile = 1, kHlaBody = 2, kArticulatedMember = 3 };

// What the body reader keeps from one body to the next within a scan.
struct BodyReaderMemory {
  int32_t ibdtyp = 0;  // the last body type read: a short type card keeps it
  int32_t dist_text_first = 1;  // distributed-element text cursors (array 13)
  int32_t dist_text_second = 1;
};

// How a sub-group is handled.
enum class Handling {
  kLocation,
  kSkipped,        // read only by the output program: passed over
  kMass,
  kHlaExportGroup,
  kRollTank,       // not implemented: a warning, passed over
  kComponents,
  kPositioning,    // needs the location first
  kSpecifiedForce,
  kExternalForce,
  kDiffraction,    // passed over by the input-processing program
  kTableGroup,     // a hydrodynamic table group (body_tables.cpp)
  kSmallBody,      // "SMAL BODY HYDR" (small_bodies.cpp)
  kDistributed,    // "DIST ELEM FORC" (distributed_elements.cpp)
  kDiffWaveExport, // "DIFF WAVE EXPO" (diffracted_wave_export.cpp)
  kCouplingPoint,  // "COUP POIN" (coupling_points.cpp)
  kWindTurbine,    // "WIND TURB SPEC" (wind_turbine_spec.cpp)
};

// Bit t set: the sub-group is not allowed for a body of type t (second scan).
constexpr uint8_t kNotType3 = 1u << kSmallVolume3Dof;
constexpr uint8_t kNotType2 = 1u << kSeparated6Dof;

struct SubGroupRule {
  Handling handling;
  uint8_t refused_types;
};
// By sub-group code (entry k-1 for code k).
constexpr SubGroupRule kSubGroupRules[28] = {
    {Handling::kLocation, 0},            // BODY LOCA DATA
    {Handling::kSkipped, 0},             // BODY GEOM DATA
    {Handling::kMass, 0},                // BODY MASS DATA
    {Handling::kTableGroup, kNotType3},  // RETA FUNC
    {Handling::kTableGroup, 0},          // HYDR STIF DATA
    {Handling::kTableGroup, 0},          // LINE DAMP
    {Handling::kTableGroup, 0},          // QUAD DAMP
    {Handling::kTableGroup, kNotType3},  // FIRS ORDE WAVE
    {Handling::kTableGroup, kNotType3},  // FIRS ORDE MOTI
    {Handling::kTableGroup, 0},          // WIND FORC COEF
    {Handling::kTableGroup, kNotType3},  // LINE CURR COEF
    {Handling::kTableGroup, kNotType3},  // QUAD CURR COEF
    {Handling::kHlaExportGroup, 0},      // HLA EXPO
    {Handling::kTableGroup, kNotType3},  // SECO ORDE WAVE
    {Handling::kRollTank, 0},            // ROLL DAMP TANK
    {Handling::kSmallBody, kNotType2},   // SMAL BODY HYDR
    {Handling::kSpecifiedForce, 0},      // SPEC FORC
    {Handling::kPositioning, 0},         // POSI SYST DATA
    {Handling::kSkipped, 0},             // CURV DATA
    {Handling::kDistributed, kNotType3}, // DIST ELEM FORC
    {Handling::kTableGroup, kNotType3},  // WAVE DRIF DAMP
    {Handling::kExternalForce, 0},       // EXTE FORC
    {Handling::kTableGroup, kNotType3},  // QUAD TRAN FUNC
    {Handling::kDiffraction, kNotType3}, // FIRS ORDE DIFF
    {Handling::kDiffWaveExport, 0},      // DIFF WAVE EXPO
    {Handling::kComponents, 0},          // BODY COMP
    {Handling::kCouplingPoint, 0},       // COUP POIN
    {Handling::kWindTurbine, 0},         // WIND TURB SPEC
};

// The component state of the coupling-point rule.
enum ComponentState : int32_t {
  kNoComponents = 0,
  kComponentsOpened = 1,   // directly after "BODY COMP"
  kComponentsPoints = 2,   // after a "COUP POIN" that follows it
  kComponentsClosed = 3,   // "BODY COMP" closed by another sub-group
};

// The outcome of one step of the body group.
enum class Step { kGoOn, kGroupEnd, kBudget, kErrorReturn };

constexpr int32_t kPointerCount = 26;
int32_t pointer_slot(BodyWord w) { return body_pointer_slot(w); }

struct BodyGroup {
  // Arguments.
  int32_t ib;
  int32_t* iwa;
  const int32_t* ipdms;
  int32_t nikbdy;
  int32_t nirbdy;
  BodyReadCounters& counters;
  int32_t pass;
  int32_t& warnings;
  int32_t module;
  int32_t print_level;
  int32_t term_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  KeyData<int32_t> key;
  BodyReaderMemory& memory;

  // The body's places: its records in the second scan, scratch places in the first.
  int32_t dummy_record[kFixedBodyWords] = {};
  int32_t dummy_status[kBodyStatusWords] = {};
  int32_t* record_words = dummy_record;
  int32_t* status_words = dummy_status;
  int32_t* text = nullptr;  // the body's text block (second scan)

  // State of the call.
  FText<kNameColumns> name{};
  int32_t import_code = kNoImport;
  bool located = false;
  bool member = false;
  int32_t component_state = kNoComponents;
  int32_t spec_force_count = 0;
  int32_t ext_force_count = 0;
  bool small_body = false;
  int32_t dist_group_count = 0;  // "DIST ELEM FORC" groups of the body so far
  float rhow = 0;  // water density [M/L**3]
  int32_t label = 0;  // checkpoint of an error return
  // Start words of the body at the beginning of the second scan, and what its groups took.
  int32_t start[kPointerCount] = {};
  int64_t taken[kPointerCount] = {};

  BodyKeyRecord<int32_t> record() const { return BodyKeyRecord<int32_t>(record_words, 1, 1); }
  BodyGroupStatus<int32_t> status() const {
    return BodyGroupStatus<int32_t>(status_words, 1, 1);
  }
  int32_t* array(SystemArray a) const { return &iw(iwa, ArraySlots<const int32_t>(ipdms)[a]); }
  float* reals(SystemArray a) const { return &rw(iwa, ArraySlots<const int32_t>(ipdms)[a]); }
  bool echo() const { return print_level >= 2; }
  MessageUnits messages(bool terminal_wanted) const {
    return MessageUnits{lpu, term_out, terminal_copy(terminal_wanted)};
  }
  Step error_return(int32_t at) {
    label = at;
    return Step::kErrorReturn;
  }
  Step fatal(int32_t at) {
    ierr = -999;
    return error_return(at);
  }

  // ---- Group header, first scan ----------------------------------------------------------

  Step first_header() {
    FREAD_NEXT_CARD();
    DECC1(name.s(), kNameColumns);
    if (FREAD_STATUS() != 0) {
      --ierr;
    } else if (print_level >= 4) {
      const MessageUnits box = messages(term_level >= 4);
      fio::Rec r;
      r.X(5).A("!    BODY ").I(ib, 2).A("  -  IDENTIFIER : ").A(name.cs().view()).A("       !");
      const std::string frame = "     +" + std::string(44, '-') + "+";
      box.blank();
      box.line(frame);
      box.line(r.str());
      box.line(frame);
    }
    for (int k = 0; k < 3; ++k) {
      char line[kTitleColumns];
      int32_t status = 0;
      READTX(FStr(line, kTitleColumns), kTitleColumns, lpu, status);
      if (status == -999) return fatal(20);
      if (status == -1) --ierr;
    }
    FREAD_NEXT_CARD();
    import_code = kNoImport;
    FREAD_INT2(memory.ibdtyp, import_code);
    if (FREAD_STATUS() != 0) --ierr;
    if (memory.ibdtyp < kTotal6Dof || memory.ibdtyp > kMotionInput) {
      // The second scan, which has the message of its own, does not run after this error.
      if (FREAD_STATUS() == 0) illegal_type_message(memory.ibdtyp);
      --ierr;
      memory.ibdtyp = 0;
    }
    if (!import_allowed()) import_code = kNoImport;
    if (import_code == kBodyFile || import_code == kHlaBody) {
      FREAD_NEXT_CARD();
    } else if (import_code == kArticulatedMember) {
      read_articulated_member(table_context());
      located = true;
      return Step::kGoOn;
    }
    FREAD_SKIP_CARDS(0);
    return Step::kGoOn;
  }

  // Only a body of type 4 is imported. A type card of another type with an import code would
  // be read differently by the two scans, so it is refused in both.
  bool import_allowed() {
    const int32_t t = memory.ibdtyp;
    if (import_code == kNoImport || t == kMotionInput || t < kTotal6Dof) return true;
    fio::Rec r;
    r.A(" *** ERROR ***  IMPORT CODE ").I(import_code, 3).A(" FOR BODY : ").A(name.cs().view());
    fio::write_record(lpu, "");
    fio::write_record(lpu, "");
    fio::write_record(lpu, r.str());
    fio::write_record(lpu, "     IS ONLY ALLOWED FOR IBDTYP = 4");
    --ierr;
    return false;
  }

  // ---- Group header, second scan ---------------------------------------------------------

  Step second_header() {
    const BodyKeyRecord<int32_t> r = record();
    for (int32_t k = 0; k < kPointerCount; ++k) start[k] = r[kBodyPointerWords[k]];
    r[kAddedMassKind] = 0;
    r[kHlaExport] = 0;
    write_banner(lpu, 2, "== BODY DATA SPECIFICATION ==", 2);
    int32_t status = 0;
    if (ib == 1) {
      NS_CREATE(kBodyNames, 1, kNameColumns / kCharsPerWord, 0, status);
      if (status != 0) {
        --ierr;
        return error_return(2700);
      }
    }
    name = FText<kNameColumns>();
    FREAD_NEXT_CARD();
    DECC1(name.s(), kNameColumns);
    if (FREAD_STATUS() != 0) {
      --ierr;
    } else if (ib > 1 && NS_HAS_ID(name.cs(), kBodyNames)) {
      const MessageUnits m = messages(true);
      m.blank();
      m.blank();
      m.line(" *** ERROR ***  MULTIPLE USE OF BODY NAME : " + std::string(name.cs().view()));
      return fatal(8050);
    }
    int32_t index = 0;
    NS_ADD_ID(name.cs(), index, kBodyNames, status);
    if (status != 0) return fatal(8060);
    if (echo()) {
      WRITE_BLANK_LINES(2, lpu);
      ECHO_TEXT_PARAM("BODY IDENTIFIER", "CHBDY", name.cs(), 0, lpu);
      write_header(lpu, "BODY DESCRIPTION TEXT - TXBDY", 29);
    }
    for (int k = 0; k < 3; ++k) {
      char line[kTitleColumns];
      READTX(FStr(line, kTitleColumns), kTitleColumns, lpu, status);
      if (status == -999) return fatal(40);
      if (status == -1) {
        --ierr;
        status = 0;
        continue;
      }
      PACK_TEXT_WORDS(FCStr(line, kTitleColumns),
                      text + (kBodyTitles - 1) + k * (kTitleColumns / kCharsPerWord), kTitleColumns);
      if (echo()) WRITE_TEXT_LINE(FCStr(line, kTitleColumns), lpu);
    }
    return type_card();
  }

  void illegal_type_message(int32_t ibdtyp) const {
    fio::Rec r;
    r.A(" *** ERROR ***  ILLEGAL BODY TYPE CODE ").I(ibdtyp, 3).A(" FOR BODY : ")
        .A(name.cs().view());
    fio::write_record(lpu, "");
    fio::write_record(lpu, "");
    fio::write_record(lpu, r.str());
    list_allowed_codes(lpu, "IBDTYP", kBodyTypeText, kTotal6Dof, kMotionInput);
  }

  Step type_card() {
    int32_t ibdtyp = 0;
    FREAD_NEXT_CARD();
    FREAD_INT1(ibdtyp);
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return Step::kGoOn;
    }
    if (ibdtyp < kTotal6Dof || ibdtyp > kMotionInput) {
      illegal_type_message(ibdtyp);
      return fatal(8110);
    }
    memory.ibdtyp = ibdtyp;
    record()[kBodyType] = ibdtyp;
    array(kMotmod)[ib - 1] = ibdtyp == kSmallVolume3Dof ? 2 : 1;
    int32_t* eliminated = body_elimination_record(array(kMoelim), ib);
    static constexpr int32_t kEliminated[5][7] = {{0}, {0}, {0}, {3, 4, 5, 6, 0, 0, 0},
                                                  {6, 1, 2, 3, 4, 5, 6}};
    std::copy_n(kEliminated[ibdtyp], 7, eliminated);
    if (echo()) {
      WRITE_BLANK_LINES(1, lpu);
      ECHO_INT_PARAM(FCStr("BODY TYPE CODE"), FCStr("IBDTYP"), ibdtyp, 0, kBodyTypeText[ibdtyp], lpu);
    }
    import_code = kNoImport;
    FREAD_INT1(import_code);
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return Step::kGoOn;
    }
    if (!import_allowed()) {
      import_code = kNoImport;
    } else if (ibdtyp == kMotionInput) {
      if (import_code == kBodyFile || import_code == kHlaBody) {
        const Step s = import_name();
        if (s != Step::kGoOn) return s;
      } else if (import_code == kArticulatedMember) {
        read_articulated_member(table_context());
        located = member = true;
        record()[kImportCode] = import_code;
        return Step::kGoOn;
      }
      record()[kImportCode] = import_code;
    }
    FREAD_NEXT_CARD();
    return Step::kGoOn;
  }

  // A 120-character name line of the imported or exported body: packed into the body's text
  // block at `place`, entered into the namespace of imported and exported names with its
  // attribute 1 set, and echoed under `label_text`. `index` receives its index in the namespace,
  // 0 when the line could not be read (one error); the end of the file and a namespace failure
  // are fatal at `label`.
  Step hla_name(char (&line)[kLongTextColumns], BodyTextWord place, const char* label_text,
                int32_t label, int32_t& index) {
    index = 0;
    int32_t status = 0;
    READTX(FStr(line, kLongTextColumns), kLongTextColumns, lpu, status);
    if (status == -999) return fatal(label);
    if (status == -1) {
      --ierr;
      return Step::kGoOn;
    }
    const FCStr name(line, kLongTextColumns);
    PACK_TEXT_WORDS(name, text + (place - 1), kLongTextColumns);
    NS_ADD_ID(name, index, kHlaNames, status);
    if (status == 0) NS_SET_INT(1, 1, index, kHlaNames, status);
    if (status != 0) return fatal(label);
    if (echo()) {
      WRITE_TEXT_LINE(std::string_view(label_text), lpu);
      WRITE_TEXT_LINE(name, lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    return Step::kGoOn;
  }

  Step import_name() {
    if (echo()) {
      write_banner(lpu, 2, "== IMPORT OF BODY DATA ==", 1);
      WRITE_BLANK_LINES(1, lpu);
    }
    char line[kLongTextColumns];
    int32_t index = 0;
    const Step s = hla_name(line, kImportNameText,
                            import_code == kBodyFile ? "BODY FILENAME - CHFIMP:"
                                                     : "HLA BODY NAME - CHBIMP:",
                            60, index);
    if (index > 0) record()[kImportName] = index;
    return s;
  }

  // ---- Sub-groups ------------------------------------------------------------------------

  Step sub_group_loop() {
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found = next_sub_group(kBodySubGroupTable, ident, code, pass,
                                                  print_level, ibatch, term_out, lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) return fatal(90);
      if (found == SubGroupLookup::kNotInTable) return Step::kGroupEnd;
      if (code < 1 || code > kBodySubGroupTable.n) return fatal(80);
      if (component_state == kComponentsClosed && code == kCouplingPoint) {
        const MessageUnits m = messages(term_level >= 4);
        m.blank();
        m.line(" *** ERROR ***  Data group COUPling POINt");
        m.line("     for body <" + std::string(name.cs().view()) + ">");
        m.line("     is a sub-group under data group BODY COMPonents");
        --ierr;
        // Its name line begins with a letter: passed over with the group's other cards.
        pass_over_to_identifier(kInBody);
        continue;
      }
      if (component_state != kNoComponents)
        component_state = code == kCouplingPoint ? kComponentsPoints : kComponentsClosed;
      const Step s = sub_group(code, FCStr(ident, 12));
      if (s != Step::kGoOn) return s;
      if (ierr <= -10) return Step::kBudget;
    }
  }

  Step sub_group(int32_t code, FCStr ident) {
    const SubGroupRule& rule = kSubGroupRules[code - 1];
    const int32_t ibdtyp = memory.ibdtyp;
    if (pass == 2 && ibdtyp >= kLargeVolumeBody && ibdtyp <= kMotionInputBody &&
        (rule.refused_types & (1u << ibdtyp)) != 0) {
      not_allowed(ident);
      return Step::kGoOn;
    }
    switch (rule.handling) {
      case Handling::kLocation:
        if (pass == 2 && member) {
          fio::write_record(lpu, "");
          fio::write_record(lpu, "");
          fio::write_record(lpu, " *** ERROR ***  BODY LOCATION DATA SHOULD NOT BE"
                                 " DEFINED FOR ARTICULATED STRUCTURE: ");
          fio::write_record(lpu, "     " + std::string(name.cs().view()));
          return fatal(8130);
        }
        located = true;
        RELOCA(pass == 2 ? body_location(reals(kPosini), ib) : scratch_location,
               status()[kLocationStatus], pass, ibdtyp, print_level, lpu, ierr);
        return Step::kGoOn;
      case Handling::kSkipped:
        FREAD_SKIP_CARDS(0);
        return Step::kGoOn;
      case Handling::kMass:
        return mass_data();
      case Handling::kHlaExportGroup:
        return hla_export();
      case Handling::kRollTank:
        if (pass == 2) {
          const MessageUnits m = messages(true);
          m.blank();
          m.line(" *** WARNING ***  DATA GROUP NOT YET IMPLEMENTED :");
          m.line("     REROLL - READING ROLL DAMPING TANK DATA");
          ++warnings;
        }
        FREAD_SKIP_CARDS(0);
        return Step::kGoOn;
      case Handling::kComponents:
        component_state = kComponentsOpened;
        FREAD_NEXT_CARD();
        if (pass == 2 && echo()) write_banner(lpu, 2, "== BODY COMPONENTS ==", 1);
        return Step::kGoOn;
      case Handling::kPositioning:
        if (!located) {
          fio::write_record(lpu, "");
          fio::write_record(lpu, "");
          fio::write_record(lpu, " *** ERROR ***  Body location has to be given before"
                                 " positioning data. Body : " + std::string(name.cs().view()));
          --ierr;
          return error_return(1800);
        }
        positioning_system();
        return Step::kGoOn;
      case Handling::kSpecifiedForce:
        specified_force();
        return Step::kGoOn;
      case Handling::kExternalForce:
        external_force();
        return Step::kGoOn;
      case Handling::kDiffraction:
        if (module == 1) {
          FREAD_NEXT_CARD();
          return Step::kGoOn;
        }
        read_body_table_group(table_context(), code);
        return Step::kGoOn;
      case Handling::kSmallBody:
        small_body_group();
        return Step::kGoOn;
      case Handling::kDistributed:
        distributed_group();
        return Step::kGoOn;
      case Handling::kDiffWaveExport:
        diff_wave_export();
        return Step::kGoOn;
      case Handling::kCouplingPoint:
        read_coupling_point(ib, iwa, ipdms, status()[kCouplingPointStatus], pass, print_level,
                            ibatch, term_out, lpu, ierr);
        return Step::kGoOn;
      case Handling::kTableGroup:
        read_body_table_group(table_context(), code);
        return Step::kGoOn;
      case Handling::kWindTurbine:
        return read_wind_turbine(table_context()) ? Step::kGoOn : Step::kBudget;
    }
    return fatal(80);
  }

  BodyTableContext table_context() {
    return BodyTableContext{ib,       iwa,         ipdms,  pass, module,       memory.ibdtyp,
                            print_level, ibatch,   term_out, lpu, ierr,        record_words,
                            status_words, text,    name.cs(), taken, counters};
  }

  // The places of the body's DP system: its records at the body's running starts in arrays 43
  // and 44 (words 72 and 73 of its key record under the pointer rule), its description lines
  // and names in its text block, its guidance record in array 160, the waypoint table (array
  // 161) after the waypoints of the earlier bodies, the library point table (array 37), its DP
  // state word, the DP-on word of array 153 and the key words of the controller flag and the
  // running library count. The first scan stores nothing: its places are null or scratch.
  int32_t dp_on_scratch = 0;
  DpPlaces dp_places() {
    const bool second = pass == 2;
    const int32_t ki = pointer_slot(kPositioningIntStart);
    const int32_t kr = pointer_slot(kPositioningRealStart);
    const int64_t int_start = start[ki] + taken[ki];
    const int64_t real_start = start[kr] + taken[kr];
    return DpPlaces{
        second ? array(kKdyn) + (int_start - 1) : nullptr,
        second ? reals(kRdyn) + (real_start - 1) : nullptr,
        second ? key[kNikdyn] - int_start + 1 : 0,
        second ? key[kNirdyn] - real_start + 1 : 0,
        second ? text + (kDpText - 1) : nullptr,
        second ? text + (kDpNames - 1) : nullptr,
        second ? array(kPositioningBodyArray) + int64_t{kGuidanceWords} * (ib - 1) : nullptr,
        second ? reals(kWaypointArray) : nullptr,
        second ? int64_t{kWaypointWords} * key[kWaypointCount] : 0,
        counters.array161_units,
        second ? array(kLibraryStartArray) : nullptr,
        second ? DMS_INQUIRE(iwa, kLibraryStartArray, 1) : 0,
        status()[kDpStatus],
        key[kDpControllerFlag],
        key[kUserLibraryCount],
        second ? array(kDpOnArray)[ib - 1] : dp_on_scratch};
  }

  // "POSI SYST DATA": the elements' records in arrays 41 and 42 and their starts in sections A
  // and B of the body's record; the element-group name slots follow the thrusters' lines in the
  // positioning text area.
  void positioning_system() {
    const bool second = pass == 2;
    PositioningPlaces places{
        second ? array(kKelm) : nullptr,
        second ? reals(kRelm) : nullptr,
        key[kNikelm],
        key[kNirelm],
        second ? text + (kPositioningText - 1) : nullptr,
        status()[kPositioningStatus],
        status()[kThrusterStatus],
        status()[kDpStatus],
        second ? record().at(key.section_a_start()) : nullptr,
        second ? record().at(key.section_b_start()) : nullptr,
        key[kMaxelm],
        second ? array(kTextArray) + (key.positioning_text_start() - 1) +
                     kTextLineWords * key[kPositioningLinesC]
               : nullptr,
        counters.positioning_lines_d,
        counters.element_int_next,
        counters.element_real_next,
        second ? body_location(reals(kPosini), ib) : nullptr,
        second ? array(kKthr) : nullptr,
        second ? reals(kRthr) : nullptr,
        key[kNikthr],
        key[kNirthr],
        second ? record().at(key.section_c_start()) : nullptr,
        second ? record().at(key.section_d_start()) : nullptr,
        key[kMaxthr],
        second ? array(kTextArray) + (key.positioning_text_start() - 1) +
                     kTextLineWords * counters.positioning_lines_c
               : nullptr,
        second ? array(kThrusterTypeArray) + counters.positioning_lines_c : nullptr,
        counters.thruster_int_next,
        counters.thruster_real_next,
        key.data(),
        second ? array(kLiftingSurfaceArray) : nullptr,
        second ? reals(kLiftingSurfaceReals) : nullptr,
        int64_t{key[kLiftingSurfaceWords]} * key[kLiftingSurfaceCount],
        key[kLiftingSurfaceRealSize],
        counters.surface_int_next,
        counters.surface_real_next,
        record()[kLiftingSurfacesOfBody],
        record()[kLiftingSurfaceStart]};
    const DpPlaces dp = dp_places();
    places.dp = &dp;
    const CatenaryPlaces catenary{memory.ibdtyp,
                                  array(kLineCharacteristicsScratch),
                                  array(kLineIntSizeScratch),
                                  array(kLineRealSizeScratch),
                                  counters.scratch,
                                  counters.catenary_lines,
                                  counters.positioning_work,
                                  counters.profile_elements};
    places.catenary = &catenary;
    PositioningCounts n;
    REPOSI(places, n, pass, print_level, ibatch, term_out, lpu, ierr);
    counters.positioning_lines_c += n.nthr;
    counters.array161_units += n.waypoints;
    taken[pointer_slot(kPositioningIntStart)] += n.dp_int_words;
    taken[pointer_slot(kPositioningRealStart)] += n.dp_real_words;
    if (!second) {
      counters.array159_words += n.nthr;
      key[kMaxelm] = std::max(key[kMaxelm], n.nelem);
      key[kNikelm] += n.element_int_words;
      key[kNirelm] += n.element_real_words;
      key[kNikdyn] += n.dp_int_words;
      key[kNirdyn] += n.dp_real_words;
      key[kMaxthr] = std::max(key[kMaxthr], n.nthr);
      key[kNikthr] += n.thruster_int_words;
      key[kNirthr] += n.thruster_real_words;
      key[kMaxPositioningP9] = std::max(key[kMaxPositioningP9], n.element_groups);
      key[kNiwork] = std::max(key[kNiwork], n.catenary_int_work);
      key[kRealWorkSize] = std::max(key[kRealWorkSize], n.catenary_real_work);
      key[kMaxBuoyCount] = std::max(key[kMaxBuoyCount], n.buoys);
      key[kMaxBuoyPoints] = std::max(key[kMaxBuoyPoints], n.buoy_points);
      return;
    }
    if (!n.taken) return;
    const BodyKeyRecord<int32_t> r = record();
    r[kPositioningElements] = n.nelem;
    r[kThrusterCount] = n.nthr;
    r[kPositioningP9] = n.element_groups;
    r[kPositioningP10] = n.catenary_lines;
    r[kThrusterSum] += n.nthr;
  }

  // "SPEC FORC": the force's records at the running starts of arrays 45 (5 + MAXCMP words per
  // force) and 46, entered in sections E and F of the body's record; its description lines and
  // HLA name in the specified-force lines after the body text blocks.
  void specified_force() {
    const int32_t n = ++counters.spec_forces;
    const int32_t j = ++spec_force_count;
    int32_t ncomp = 0;
    if (pass == 1) {
      int32_t scratch_status = 0;
      RESPFO(nullptr, nullptr, 0, 0, nullptr, nullptr, scratch_status, ncomp, pass, print_level,
             term_level, term_out, lpu, ierr);
      key[kMaxcmp] = std::max(key[kMaxcmp], ncomp);
      key[kNirspf] += 6 + 5 * ncomp;
      return;
    }
    const int32_t int_start = (n - 1) * (5 + key[kMaxcmp]) + 1;
    const int32_t real_start = counters.spec_force_real_next;
    // More forces than the first scan counted: refused, never stored past the counted records.
    if (!fits(n, 1, key[kNnspf], lpu, ierr) || !fits(j, 1, key[kMaxspf], lpu, ierr)) {
      pass_over_group();
      return;
    }
    int32_t* texts = array(kTextArray) - 1;
    RESPFO(array(kKspf) + (int_start - 1), reals(kRspf) + (real_start - 1), key[kMaxcmp],
           int64_t{key[kNirspf]} - real_start + 1, texts + key.spec_force_text_start(n),
           texts + key.spec_force_text_start(n + key[kNnspf]), status()[kSpecForceStatus], ncomp,
           pass, print_level, term_level, term_out, lpu, ierr);
    counters.spec_force_real_next += 6 + 5 * ncomp;
    const BodyKeyRecord<int32_t> r = record();
    r[kSpecForceCount] = j;
    r.word(key.spec_force_base() + j) = int_start;
    r.word(key.spec_force_base() + key[kMaxspf] + j) = real_start;
  }

  // "EXTE FORC": the force's records at the running starts of arrays 47 and 48 and of the
  // external-force storage, entered in sections H, I and J of the body's record; its description
  // lines and name in the external-force lines after the specified-force lines.
  void external_force() {
    const int32_t n = ++counters.ext_forces;
    const int32_t j = ++ext_force_count;
    int32_t nint = 0, nrea = 0, nsto = 0, nstr = 0;
    if (pass == 1) {
      int32_t scratch_status = 0;
      REXFO(nullptr, nullptr, 0, 0, key[kUserLibraryCount], nullptr, 0, nullptr, scratch_status,
            nullptr, nint, nrea, nsto, nstr, pass, print_level, lpu, ierr);
      key[kNikxfo] += 10 + nint + nstr;
      key[kNirxfo] += 9 + nrea;
      key[kNixsto] += nsto;
      return;
    }
    if (!fits(n, 1, key[kExtForceGroupCount], lpu, ierr) || !fits(j, 1, key[kMaxxfo], lpu, ierr)) {
      pass_over_group();
      return;
    }
    const int32_t int_start = counters.ext_int_next;
    const int32_t real_start = counters.ext_real_next;
    int32_t* texts = array(kTextArray) - 1;
    REXFO(array(kKxfo) + (int_start - 1), reals(kRxfo) + (real_start - 1),
          int64_t{key[kNikxfo]} - int_start + 1, int64_t{key[kNirxfo]} - real_start + 1,
          key[kUserLibraryCount], array(kLibraryStartArray),
          DMS_INQUIRE(iwa, kLibraryStartArray, 1),
          texts + key.external_force_text_start(n), status()[kExtForceStatus],
          texts + key.external_force_name_start(n), nint, nrea,
          nsto, nstr, pass, print_level, lpu, ierr);
    const BodyKeyRecord<int32_t> r = record();
    r[kExtForceCount] = j;
    r.word(key.ext_force_base() + j) = int_start;
    r.word(key.ext_force_base() + key[kMaxxfo] + j) = real_start;
    r.word(key.ext_force_base() + 2 * key[kMaxxfo] + j) = counters.ext_storage_next;
    counters.ext_int_next += 10 + nint + nstr;
    counters.ext_real_next += 9 + nrea;
    counters.ext_storage_next += nsto;
  }

  void not_allowed(FCStr ident) {
    const MessageUnits m = messages(term_level >= 4);
    std::string words;
    for (int w = 0; w < 3; ++w) {
      if (w > 0) words += ' ';
      words += '<';
      words.append(ident.data() + 4 * w, 4);
      words += '>';
    }
    fio::Rec r;
    r.A("     WHICH IS DEFINED WITH IBDTYP = ").I(memory.ibdtyp, 2);
    m.blank();
    m.line(" *** ERROR ***  DATA GROUP " + words);
    m.line("     IS NOT ALLOWED FOR BODY <" + std::string(name.cs().view()) + ">");
    m.line(r.str());
    --ierr;
    FREAD_SKIP_CARDS(0);
  }

  float scratch_location[6] = {};

  // The running place of a start word: the body's start plus what its groups took so far.
  int64_t running(BodyWord w) const {
    const int32_t k = pointer_slot(w);
    return start[k] + taken[k];
  }
  int64_t& took(BodyWord w) { return taken[pointer_slot(w)]; }
  int64_t free_from(SystemArray a, int64_t at) const { return DMS_INQUIRE(iwa, a, 1) - at + 1; }
  // Word 143 names the body's first application entry, or is 0 when the body has none.
  void application_start_word() {
    record()[kApplicationStart] =
        took(kApplicationStart) > 0 ? start[pointer_slot(kApplicationStart)] : 0;
  }

  // "SMAL BODY HYDR": the body's small-body table in array 40 and its diffracted-wave
  // application entry in array 82, at their running places.
  void small_body_group() {
    const bool second = pass == 2;
    const int64_t table_at = running(kSmallBodyStart);
    int32_t app_position = static_cast<int32_t>(running(kApplicationStart));
    int32_t app_size = 0;
    ApplicationPlaces app{second ? array(kApplicationArray) : nullptr,
                          second ? DMS_INQUIRE(iwa, kApplicationArray, 1) : 0, app_position,
                          app_size};
    SmallBodyResults n;
    int32_t sixth = 0;
    RERSML(second ? reals(kRsml) + (table_at - 1) : nullptr,
           second ? free_from(kRsml, table_at) : 0, second ? text + (kSmallBodyText - 1) : nullptr,
           n, status()[kSmallBodyStatus], app, sixth, pass, memory.ibdtyp, rhow, print_level,
           ibatch, term_out, lpu, ierr);
    if (!second) {
      key[kNirsml] += n.size;
      key[kApplicationSize] += app_size;
      return;
    }
    const BodyKeyRecord<int32_t> r = record();
    r[kSmallBodyDepths] = n.ndepth;
    r[kDepthReferenceCode] = n.idref;
    r[kSoilModel] = n.isoil;
    r[kSoilForceDepths] = n.ndfric;
    r[kSoilCapacityDepths] = n.ndcap;
    r[kSmallBodyWord] = sixth;
    small_body = true;
    took(kSmallBodyStart) += n.size;
    took(kApplicationStart) += app_size;
    application_start_word();
  }

  // "DIST ELEM FORC": the group's elements in arrays 51 and 52, its depth tables in arrays 92
  // and 93 and its application entries in array 82 at the body's running places; its two text
  // lines and HLA name in the distributed-element lines after the positioning lines. Once the
  // group is read the static program's run computes the local frames of the body's elements.
  void distributed_group() {
    const bool second = pass == 2;
    const int32_t g = ++dist_group_count;
    if (second && memory.dist_text_first == 1) {
      const int32_t a0 = key.positioning_text_start() +
                         kTextLineWords * (key[kPositioningLinesC] + key[kPositioningLinesD]);
      memory.dist_text_first = a0;
      memory.dist_text_second = a0 + kTextLineWords * key[kDistGroupCount];
    }
    const int64_t int_at = running(kDistIntStart);
    const int64_t real_at = running(kDistRealStart);
    int32_t index_position = static_cast<int32_t>(running(kDepthIndexStart));
    int32_t real_position = static_cast<int32_t>(running(kDepthRealStart));
    int32_t app_position = static_cast<int32_t>(running(kApplicationStart));
    int32_t app_size = 0;
    const int64_t room = second ? std::min(free_from(kKdhf, int_at) / kDistElementIntWords,
                                           free_from(kRdhf, real_at) / kDistElementRealWords)
                                : 0;
    DistributedPlaces places{
        second ? array(kKdhf) + (int_at - 1) : nullptr,
        second ? reals(kRdhf) + (real_at - 1) : nullptr,
        room,
        second ? array(kDepthIndexArray) : nullptr,
        second ? DMS_INQUIRE(iwa, kDepthIndexArray, 1) : 0,
        index_position,
        second ? reals(kDepthRealArray) : nullptr,
        second ? DMS_INQUIRE(iwa, kDepthRealArray, 1) : 0,
        real_position,
        second ? array(kTextArray) + (memory.dist_text_first - 1) : nullptr,
        second ? array(kTextArray) + (memory.dist_text_second - 1) : nullptr,
        ApplicationPlaces{second ? array(kApplicationArray) : nullptr,
                          second ? DMS_INQUIRE(iwa, kApplicationArray, 1) : 0, app_position,
                          app_size}};
    DistributedResults n;
    REDHF(places, n, g, status()[kDistElementStatus], pass, warnings, print_level, ibatch,
          term_out, lpu, ierr);
    const int32_t ns = app_size;
    if (!second) {
      key[kNikdhf] += kDistElementIntWords * n.elements;
      key[kNirdhf] += kDistElementRealWords * n.elements;
      key[kDepthIndexSize] += kDepthIndexWords * n.depth_tables;
      key[kDepthRealSize] += n.depth_words + n.depth_tables;
      key[kElementFrameSize] += kDistElementFrameWords * n.elements;
      key[kApplicationSize] += ns;
      key[kDistGroupCount] += 1;
      key[kDistGroupsRead] = std::max(key[kDistGroupsRead], key[kDistGroupCount]);
      return;
    }
    small_body = true;
    if (g <= key[kDistGroupsRead]) {
      int32_t* w = array(kDistGroupArray) + 2 * int64_t{key[kDistGroupsRead]} * (ib - 1) + 2 * (g - 1);
      w[0] = n.elements;
      w[1] = n.hla_export;
    }
    memory.dist_text_first += kTextLineWords;
    memory.dist_text_second += kTextLineWords;
    took(kDistIntStart) += kDistElementIntWords * n.elements;
    took(kDistRealStart) += kDistElementRealWords * n.elements;
    took(kDepthIndexStart) += kDepthIndexWords * n.depth_tables;
    took(kDepthRealStart) += n.depth_words + n.depth_tables;
    took(kElementFrameStart) += kDistElementFrameWords * n.elements;
    took(kApplicationStart) += ns;
    const BodyKeyRecord<int32_t> r = record();
    r[kDistGroupCountOfBody] = g;
    if (n.wave_model > 0) r[kWaveParticleModel] = 1;
    r[kDistElementCount] += n.elements;
    r[kDepthTableCount] += n.depth_tables;
    application_start_word();
    if (status()[kDistElementStatus] != 1 || module == 1) return;
    const int32_t ne = r[kDistElementCount];
    const int64_t first = start[pointer_slot(kDistRealStart)];
    const int64_t frames = start[pointer_slot(kElementFrameStart)];
    if (ne <= 0 || free_from(kRdhf, first) < int64_t{kDistElementRealWords} * ne ||
        free_from(kElementFrameArray, frames) < int64_t{kDistElementFrameWords} * ne)
      return;
    int32_t status = 0;
    TRASTR(reals(kElementFrameArray) + (frames - 1), reals(kRdhf) + (first - 1), ne, lpu, status);
    if (status < 0) --ierr;
  }

  // "DIFF WAVE EXPO": the body's words of arrays 155 and 156 and its patch name.
  void diff_wave_export() {
    int32_t scratch_ints[kDiffExportIntWords] = {};
    float scratch_reals[kDiffExportRealWords] = {};
    int32_t scratch_name[kTextLineWords] = {};
    const bool second = pass == 2;
    REDWE(second ? array(kDiffExportInts) + int64_t{kDiffExportIntWords} * (ib - 1) : scratch_ints,
          second ? reals(kDiffExportReals) + int64_t{kDiffExportRealWords} * (ib - 1)
                 : scratch_reals,
          second ? text + (kDiffWaveExportText - 1) : scratch_name, pass, print_level, ibatch,
          term_out, lpu, ierr);
  }

  Step mass_data() {
    float cog[3] = {}, rmas[7] = {}, amas[36] = {};
    int32_t scratch_text[30] = {};
    float* cog_place = cog;
    float* rmas_place = rmas;
    int32_t* text_place = scratch_text;
    int32_t* tdm_records = nullptr;
    float* tdm_reals = nullptr;
    if (pass == 2) {
      cog_place = body_gravity_centre(reals(kCog), ib);
      rmas_place = body_mass_record(reals(kRmas), ib);
      text_place = text + (kMassText - 1);
      tdm_records = array(kTimeMassRecordArray) + (counters.time_mass_record - 1);
      tdm_reals = reals(kTimeMassRealArray);
    } else {
      counters.time_mass_record = counters.time_mass_word = 1;
    }
    int32_t gravity = 0, kind = 0, size = 0, count = 0, tanks = 0, portions = 0, words = 0;
    // The second scan hands the room of array 91 from the running word in `words`.
    if (pass == 2)
      words = static_cast<int32_t>(DMS_INQUIRE(iwa, kTimeMassRealArray, 1) -
                                   counters.time_mass_word + 1);
    const BodyGroupStatus<int32_t> s = status();
    REMASS(cog_place, rmas_place, amas, text_place, gravity, s[kMassStatus], s[kAddedMassStatus],
           kind, size, pass, memory.ibdtyp, s[kTimeMassStatus], counters.time_mass_word,
           tdm_records, tdm_reals, count, tanks, portions, words, print_level, ibatch, term_out,
           lpu, ierr);
    if (pass == 1) {
      key[kNiamas] += size;
      key[kTimeMassCount] += count;
      key[kTimeMassWords] += words;
      return Step::kGoOn;
    }
    const BodyKeyRecord<int32_t> r = record();
    r[kGravityFlag] = gravity;
    r[kAddedMassKind] = kind;
    r[kTimeMassRecord] = counters.time_mass_record;
    r[kTimeMassCountOfBody] = count;
    counters.time_mass_record += 10 * count;
    key[kTankCount] += tanks;
    key[kMaxTankPortions] = std::max(key[kMaxTankPortions], portions);
    if (size > 0) {
      if (!room(kAmas, r[kAddedMassStart], size)) return fatal(8900);
      std::copy_n(amas, size, reals(kAmas) + (r[kAddedMassStart] - 1));
      taken[pointer_slot(kAddedMassStart)] += size;
    }
    return Step::kGoOn;
  }

  // Whether `size` elements from `start` lie in array a; a second scan storing more than the
  // first one counted is refused with a message.
  bool room(SystemArray a, int64_t start, int64_t size) const {
    const int64_t elements = DMS_INQUIRE(iwa, a, 1);
    if (start >= 1 && start + size - 1 <= elements) return true;
    fio::Rec r;
    r.A("     ARRAY").I(a, 5).A(" OF").I(elements, 10).A(" ELEMENTS, BODY : ").A(name.cs().view());
    fio::write_record(lpu, "");
    fio::write_record(lpu, " *** ERROR ***  SECOND SCAN STORES MORE DATA THAN THE FIRST SCAN COUNTED");
    fio::write_record(lpu, r.str());
    return false;
  }

  Step hla_export() {
    if (pass == 1) {
      FREAD_NEXT_CARD();
      FREAD_SKIP_CARDS(0);
      return Step::kGoOn;
    }
    if (echo()) {
      write_banner(lpu, 2, "== HLA EXPORT OF BODY ==", 1);
      WRITE_BLANK_LINES(1, lpu);
    }
    const BodyKeyRecord<int32_t> r = record();
    if (r[kHlaExport] != 0) {
      FREAD_SKIP_CARDS(0);
      WRITE_TEXT_LINE("*** ERROR, ATTEMPT TO SPECIFY HLA EXPORT TWICE", lpu);
      return fatal(1300);
    }
    char line[kLongTextColumns];
    int32_t index = 0;
    const Step s = hla_name(line, kHlaExportText, "HLA BODY NAME - CHBHLA:", 1300, index);
    if (s != Step::kGoOn) return s;
    if (index > 0) {
      r[kHlaExportName] = index;
      const FCStr export_name(line, kLongTextColumns);
      if (import_code == kHlaBody && same_as_import(export_name)) {
        fio::write_record(lpu, "");
        fio::write_record(lpu, "");
        fio::write_record(lpu, " *** ERROR ***  HLA BODY OBJECT IS ALREADY"
                               " IMPORTED OF THE SAME NAME: ");
        fio::write_record(lpu, "     " + std::string(export_name.trimmed()));
        return fatal(8120);
      }
    }
    r[kHlaExport] = 1;
    FREAD_NEXT_CARD();
    return Step::kGoOn;
  }

  // The export name against the imported body's name, both shifted left, over the length of
  // the export name.
  bool same_as_import(FCStr export_name) const {
    char imported[kLongTextColumns];
    UNPACK_TEXT_WORDS(FStr(imported, kLongTextColumns), text + (kImportNameText - 1),
                      kLongTextColumns / kCharsPerWord);
    auto left = [](std::string_view s) {
      const std::size_t f = s.find_first_not_of(' ');
      return f == std::string_view::npos ? std::string_view() : s.substr(f);
    };
    const std::string_view a = left(export_name.trimmed());
    const std::string_view b = left(FCStr(imported, kLongTextColumns).view());
    return !a.empty() && b.substr(0, a.size()) == a;
  }

  // ---- End of the group ------------------------------------------------------------------

  void location_check() {
    if (pass == 2 && status()[kLocationStatus] == 0) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR ***  LOCATION DATA NOT GIVEN FOR BODY : " +
                                 std::string(name.cs().view()));
      --ierr;
      TRACE_ERROR_RETURN("REBODY", 8140, lpu, ierr);
    }
  }

  void finish() {
    if (component_state == kComponentsOpened) {
      const MessageUnits m = messages(true);
      m.blank();
      m.line(" *** ERROR ***  Data group BODY COMPonents");
      m.line("     was given for body <" + std::string(name.cs().view()) + ">");
      m.line("     NO sub-group was given");
      --ierr;
    }
    if (pass != 2) return;
    const BodyKeyRecord<int32_t> r = record();
    if (!small_body) r[kApplicationStart] = 0;
    if (ib < key.bodies()) {
      const BodyKeyRecord<int32_t> next(array(kIkbdy), nikbdy, ib + 1);
      for (int32_t k = 0; k < kPointerCount; ++k) {
        const BodyWord w = kBodyPointerWords[k];
        if (w == kGravityFlag || w == kSparePointer) continue;
        next[w] = static_cast<int32_t>(start[k] + taken[k]);
      }
    }
  }

  // The body's lifting surfaces that name a thruster of the body, once all its groups are read:
  // the thruster must be one that drives a slipstream, and the surface is linked to it.
  void lifting_surface_check() {
    const BodyKeyRecord<int32_t> r = record();
    const int32_t nlsu = r[kLiftingSurfacesOfBody];
    if (nlsu <= 0) return;
    int32_t status = 0;
    CHECK_LSU_THRUSTER(ib, key[kLiftingSurfaceWords], nlsu,
                       array(kLiftingSurfaceArray) + (r[kLiftingSurfaceStart] - 1),
                       reals(kLiftingSurfaceReals), r[kThrusterCount],
                       r.at(key.section_c_start()), r.at(key.section_d_start()), array(kKthr),
                       reals(kRthr), term_out, lpu, status);
    ierr += status;
  }

  void read() {
    Step s = Step::kGoOn;
    if (pass == 2) {
      record_words = BodyKeyRecord<int32_t>(array(kIkbdy), nikbdy, ib).data();
      status_words = BodyGroupStatus<int32_t>(array(kIrbdy), nirbdy, ib).data();
      text = array(kTextArray) + (key.body_text_start(ib) - 1);
      s = second_header();
    } else {
      s = first_header();
    }
    if (s == Step::kGoOn) s = sub_group_loop();
    if (s == Step::kGroupEnd) {
      if (pass == 1) key[kMaxspf] = std::max(key[kMaxspf], spec_force_count);
      if (pass == 1) key[kMaxxfo] = std::max(key[kMaxxfo], ext_force_count);
      location_check();
      if (pass == 2) lifting_surface_check();
    } else if (s == Step::kErrorReturn) {
      TRACE_ERROR_RETURN("REBODY", label, lpu, ierr);
    }
    finish();
  }
};

}  // namespace

int32_t body_pointer_slot(BodyWord w) {
  for (int32_t k = 0; k < kPointerCount; ++k)
    if (kBodyPointerWords[k] == w) return k;
  return -1;
}

bool ScratchCursor::take(int32_t n, int32_t lpu, int32_t& ierr) {
  if (n <= 0) return true;
  if (int64_t{next} + n - 1 <= capacity) {
    next += n;
    return true;
  }
  if (exceeded) return false;
  exceeded = true;
  fio::Rec r;
  r.A(" *** ERROR ***  CATENARY LINES OF THE SYSTEM EXCEED THE").I(capacity, 6)
      .A(" ENTRIES OF THE READING");
  fio::write_record(lpu, "");
  fio::write_record(lpu, r.str());
  --ierr;
  return false;
}

void reset_body_reader_memory() {
  rt().reset_state<BodyReaderMemory>();
  reset_simple_element_memory();
  reset_thruster_memory();
  reset_lifting_surface_memory();
  reset_coupling_point_memory();
}

void REBODY(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t nikbdy, int32_t nirbdy,
            float rhow, BodyReadCounters& counters, int32_t pass, int32_t& warnings,
            int32_t module, int32_t print_level, int32_t term_level, int32_t ibatch,
            int32_t term_out, int32_t lpu, int32_t& ierr) {
  BodyGroup g{ib,          iwa,         ipdms,      nikbdy,  nirbdy, counters,
              pass,        warnings,    module,     print_level, term_level, ibatch,
              term_out,    lpu,         ierr,
              KeyData<int32_t>(iwa + (ArraySlots<const int32_t>(ipdms)[kKeyArray] - 1)),
              rt().state<BodyReaderMemory>()};
  g.rhow = rhow;
  g.read();
}

}  // namespace vork
