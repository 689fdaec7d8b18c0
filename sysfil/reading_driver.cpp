// The reading driver: two scans of the system description file, the top-level groups and the
// error budget, then the checks and set-up of the system read.
//
// Error budget: each reader lowers IERR by one per input error and goes on where it can; the
// driver stops at a group boundary once IERR has reached -10; -999 (the file ending inside a
// group) ends the reading at once. The second scan runs only after a first scan without errors.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "dialogue/card_reader.h"
#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/file_admin.h"
#include "frame/identifier_search.h"
#include "frame/initial_condition.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/fio/text.h"
#include "platform/process/runtime.h"
#include "qob/database.h"
#include "sysfil/array_definition.h"
#include "sysfil/body_readers.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/environment_readers.h"
#include "sysfil/general_line_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/post_read_checks.h"
#include "sysfil/reader_support.h"
#include "sysfil/system_arrays.h"
#include "sysfil/system_reader.h"
#include "sysfil/upward_calls.h"

namespace vork {

namespace {

using namespace sysfil;

// The file name is held in 60 columns, padded with blanks; its first 23 go back to the caller as
// the short name.
constexpr int32_t kFileNameColumns = 60;
constexpr int32_t kShortNameColumns = 23;
constexpr int32_t kScratchEntries = 1000;  // arrays 101 to 103 while the first scan counts
constexpr int32_t kBodyStatusLength = 70;
// 60 columns at 4 characters a word take 15 words, so slot 3 starts 30 words into array 14.
constexpr int32_t kFileNameSlotWords = 15;
constexpr int32_t kSystemFileSlot = 3;     // SYSFIL, in array 14
constexpr int32_t kNamespaceCount = 29;

// The namespaces the driver creates before the second scan.
struct NamespaceSpec {
  int32_t number;
  int32_t words;     // words per identifier text
  int32_t integers;  // integers per identifier
};
// The order sets the trace labels: entry k reports a failure as 402 + k, so the first gives 402
// and the last 410. The loop that creates them counts to 9 as well.
constexpr NamespaceSpec kDriverNamespaces[9] = {
    {19, 30, 1}, {9, 30, 0}, {22, 30, 0}, {24, 2, 0}, {25, 2, 0},
    {26, 2, 0},  {27, 64, 0}, {28, 2, 0}, {29, 2, 0}};

// Counts of one scan, all reset when a scan starts.
struct ScanCounts {
  // Counts the identifier cards looked up, unknown ones included and empty ones not, so that the
  // first of them can be held to the system group.
  int32_t identifiers = 0;
  int32_t bodies = 0;
  int32_t couplings = 0;
  int32_t hydro_couplings = 0;
  int32_t hydro_reals = 0;  // reals of the hydrodynamic couplings read so far (array 83)
  int32_t environments = 0;
  int32_t general_lines = 0;
  int32_t hla_groups = 0;
  int32_t zedp_groups = 0;
  int32_t restoring_wires = 0;  // wire couplings with the restoring switch set
  BodyReadCounters body;
};

// How a step of the reading ended.
enum class Flow { kGoOn, kEndPass, kStop };

// The state of one call of REASYS. The members up to ierr are filled by position from its
// arguments, so their order must match the list there; the rest start from the defaults given
// here. The three work-space pointers are indexed with the same table of array starts, which
// counts from 1.
struct Reading {
  int32_t* iwa;
  float* rwa;
  double* dwa;
  int32_t nwiwa;
  int32_t nla;
  int32_t* ipdms;
  const int32_t* run_date;
  FCStr sysid, iniid;
  int32_t name_mode;
  int32_t& module;
  FStr short_name;
  int32_t print_level, term_level, ibatch, term_out, lpu;
  // Being a reference, it can be changed by the const methods below, and the caller sees each
  // change at once.
  int32_t& ierr;

  char file_name[kFileNameColumns] = {};
  bool opened = false;
  // Set once array 14 has its slot; close_file writes the file name there only if this holds.
  bool names_array = false;
  int32_t pass = 1;
  ScanCounts counts{};
  int32_t first_scan_scratch = 1;  // the scratch cursor that the first scan left
  int32_t warnings = 0;
  // The END card is dispatched like a group, so after a full scan this holds the errors of the
  // whole scan, and end_of_scan judges by it.
  int32_t remembered = 0;  // IERR as it stood when the last group was dispatched
  // Stays 0 through the first scan; the system group of the second scan sets it before the body
  // and line readers that follow are given it.
  float rhow = 0.0f;

  ArraySlots<int32_t> slots() const { return ArraySlots<int32_t>(ipdms); }
  // The address is worked out from the slot at each call, so an array that gets a new start is
  // found as soon as its slot is updated. A slot of 1 means the first word, hence the 1 taken off.
  KeyData<int32_t> key() const { return KeyData<int32_t>(iwa + (slots()[kKeyArray] - 1)); }
  int32_t* ints(SystemArray a) const { return iwa + (slots()[a] - 1); }
  float* reals(SystemArray a) const { return rwa + (slots()[a] - 1); }
  double* doubles(SystemArray a) const { return dwa + (slots()[a] - 1); }
  // A batch run is ruled out twice: by the argument ibatch here and by the batch flag inside
  // terminal_copy.
  bool echo_on_terminal(int32_t wanted_level) const {
    return terminal_copy(term_level >= wanted_level && ibatch == 0);
  }
  MessageUnits messages(bool terminal) const { return MessageUnits{lpu, term_out, terminal}; }

  // Returns kStop so that a failing step can report and leave in one statement; the caller sets
  // IERR beforehand.
  Flow trace(int32_t label) const {
    TRACE_ERROR_RETURN("REASYS", label, lpu, ierr);
    return Flow::kStop;
  }
  // A failing set-up step: IERR -1 and the trace.
  Flow failed(int32_t label) const {
    ierr = -1;
    return trace(label);
  }

  // ---- Start -------------------------------------------------------------------------------

  bool start_failed(int32_t label) const {
    failed(label);
    return false;
  }

  // On failure this leaves IERR below 0 and `opened` false, and read() then ends without closing
  // anything.
  bool open_file() {
    module = 2;
    int32_t ifile = GET_TIRS_SWITCH(tirs::kFileSwitch);
    int32_t iresu = GET_TIRS_SWITCH(tirs::kResultSwitch);
    std::memset(file_name, ' ', sizeof file_name);
    int32_t status = 0;
    FILADM(module, 1, name_mode, kSystemDescriptionFile, sysid, iniid,
           FStr(file_name, kFileNameColumns), ifile, iresu, ibatch, term_out, lpu, status);
    if (status != 0) {
      // A negative status is handed on as it is; a positive one becomes -1, because errors are
      // counted downwards from 0.
      ierr = status < 0 ? status : -1;
      trace(100);
      return false;
    }
    opened = true;
    short_name.assign(FCStr(file_name, kShortNameColumns));
    return true;
  }

  // Sets up what the first scan needs: the card reader's units, the data base, the key data, the
  // file name array and three scratch arrays. The system's own arrays follow in
  // prepare_second_scan, when their sizes are known.
  bool open_data_base() {
    FREAD_INIT();
    FREAD_SET_STATE(kFreadInputUnitWord, GET_INSTALL_PARAM(kSystemFileParam));
    FREAD_SET_STATE(kFreadMessageUnitWord, lpu);
    int32_t status = 0;
    DMSOPN(iwa, nwiwa, nla, 1, lpu, status);
    if (status != 0) return start_failed(150);
    const int32_t cpw = GET_INSTALL_PARAM(kCharsPerWordParam);
    int32_t key_start = 0, start = 0;
    DEFAL1(iwa, kKeyArray, kKeyWords, 1, key_start, 200, status);
    if (status != 0) return start_failed(200);
    // key() goes through this slot, so it must be filled before the key data are preset on the
    // next line.
    slots()[kKeyArray] = key_start;
    preset_reader_key_data(key().data(), run_date);

    // 840 characters are 14 names of 60; at 4 characters a word that makes 210 words.
    DEFAL1(iwa, kFileNameArray, 840 / cpw, 1, start, 220, status);
    if (status != 0) return start_failed(220);
    const int32_t names_start = start;
    slots()[kFileNameArray] = names_start;
    names_array = true;
    int32_t scratch[3] = {};
    const SystemArray scratch_arrays[3] = {kLineCharacteristicsScratch, kLineIntSizeScratch,
                                           kLineRealSizeScratch};
    for (int k3 = 0; k3 < 3; ++k3) {
      DEFAL1(iwa, scratch_arrays[k3], kScratchEntries, 1, scratch[k3], 300, status);
      if (status != 0) return start_failed(300);
    }
    // Fetched after the five arrays above are defined, so that the next free word read from it
    // lies behind them.
    int32_t p8 = 0;
    DMS_POINTER(iwa, kPointerArray, p8, 250, status);
    if (status != 0) return start_failed(250);
    // Arrays a system does not need can still be passed on: their slots name one harmless
    // place, the data base's next free word.
    const int32_t harmless = iwa[p8 - 1];
    for (int32_t n = kKeyArray; n <= 100; ++n) slots().slot(n) = harmless;
    // The loop has just overwritten these two slots as well, so their true starts are put back.
    // Without this key() would lead to the free space.
    slots()[kKeyArray] = key_start;
    slots()[kFileNameArray] = names_start;
    // Arrays 101 to 103 lie beyond the loop's last slot, 100, and get their starts here.
    slots()[kLineCharacteristicsScratch] = scratch[0];
    slots()[kLineIntSizeScratch] = scratch[1];
    slots()[kLineRealSizeScratch] = scratch[2];
    // The same three are cleared again before the second scan, so that both scans start from zero.
    key()[kTurbineCount] = key()[kTurbineIntWords] = key()[kTurbineRealWords] = 0;
    return true;
  }

  // ---- Between the scans -------------------------------------------------------------------

  Flow prepare_second_scan() {
    int32_t status = 0;
    // The scratch cursor names the next free entry: 41 means that 40 are in use. An unused scratch
    // array still keeps one entry.
    const int32_t used = std::max(first_scan_scratch - 1, 1);
    // The arrays are cut back in the reverse of the order in which they were defined. Their starts
    // are then asked for again and stored, rather than relying on the old ones.
    for (SystemArray a : {kLineRealSizeScratch, kLineIntSizeScratch, kLineCharacteristicsScratch}) {
      DMS_SHRINK(iwa, a, used, 350, status);
      if (status != 0) return failed(350);
    }
    int32_t p1 = 0, p2 = 0, p3 = 0, none = 0;
    DMS_POINTERS(iwa, kLineCharacteristicsScratch, p1, kLineIntSizeScratch, p2,
                 kLineRealSizeScratch, p3, 0, none, 0, none, 350, status);
    if (status != 0) return failed(350);
    slots()[kLineCharacteristicsScratch] = p1;
    slots()[kLineIntSizeScratch] = p2;
    slots()[kLineRealSizeScratch] = p3;

    // The namespaces are emptied and built anew, so names entered during the first scan or an
    // earlier reading do not meet those of the second scan.
    NS_FREE_ALL();
    NS_INIT(kNamespaceCount, status);
    if (status != 0) return namespace_failure(401, status);
    for (int k = 0; k < 9; ++k) {
      const NamespaceSpec& ns = kDriverNamespaces[k];
      NS_CREATE(ns.number, 1, ns.words, ns.integers, status);
      if (status != 0) return namespace_failure(402 + k, status);
    }

    // The key data must be complete by now; end_of_scan saw to that from the first scan's counts.
    // The body pointers on the line after next need both the array and the record length that
    // result.
    DMSSYS(iwa, key().data(), ipdms, lpu, status);
    if (status != 0) return failed(400);
    INIT_BODY_POINTERS(ints(kIkbdy), key()[kNikbdy], key().bodies());

    // Both scans read the same unit, so it has to go back to its first card.
    fio::rewind(GET_INSTALL_PARAM(kSystemFileParam));
    if (print_level >= 2) write_frame_box(lpu, {"    INPUT DUMP OF SYSTEM DESCRIPTION FILE"});
    key()[kTurbineCount] = key()[kTurbineIntWords] = key()[kTurbineRealWords] = 0;
    return Flow::kGoOn;
  }

  // Unlike failed, this hands the namespace status itself to the caller as IERR.
  Flow namespace_failure(int32_t label, int32_t status) const {
    fio::write_record(lpu, " *** ERROR ***  with INIT_NAMESPACE");
    ierr = status;
    return trace(label);
  }

  // ---- One scan ----------------------------------------------------------------------------

  void scan_box(std::string_view first, std::string_view second) const {
    if (print_level >= 4) write_frame_box(lpu, {first, second});
    if (echo_on_terminal(4)) write_frame_box(term_out, {first, second});
  }
  void finished_box(std::string_view line) const {
    if (print_level >= 4) write_frame_box(lpu, {line});
    if (echo_on_terminal(4)) write_frame_box(term_out, {line});
  }

  // Writes the message and nothing more; the caller has to return kStop itself.
  void budget_stop() const {
    const MessageUnits m = messages(terminal_copy(term_level > 0));
    m.blank();
    m.line(" *** ERROR ***  10 INPUT ERRORS HAVE BEEN DETECTED");
    m.line(" READING INPUT FILE HAS BEEN ABORTED");
  }

  // The first card of the scan looked up, then one group after the other.
  Flow scan() {
    // Both scans number their bodies and couplings from 1, which is what lets the second scan
    // store each one under the number it had in the first.
    counts = ScanCounts{};
    reset_body_reader_memory();
    if (pass == 1) {
      scan_box("    STARTING FIRST SCAN OF SYSTEM DESCRIPTION FILE",
               "    TO EXTRACT DIMENSIONING PARAMETERS FOR WORK ARRAY");
    } else {
      scan_box("    STARTING SECOND SCAN OF SYSTEM DESCRIPTION FILE",
               "    TO READ SYSTEM DATA AND PUT THEM IN WORK ARRAY");
      // Done before IERR is cleared below, so a failure in the set-up keeps its code.
      if (prepare_second_scan() != Flow::kGoOn) return Flow::kStop;
      // Has to follow the reset of the counts at the top, which would wipe it out. It repeats the
      // length to which the scratch arrays were just cut.
      counts.body.scratch.capacity = std::max(first_scan_scratch - 1, 1);
    }
    ierr = 0;
    // The count restarts with each scan, otherwise the second would go on from the first one's
    // total.
    key()[kUserLibraryCount] = 0;
    FREAD_SET_EOF_LIMIT(10);
    FREAD_NEXT_CARD();
    for (;;) {
      restart_card();
      char ident[12];
      int32_t code = 0, status = 0;
      FINDID(kTopLevelTable.entries, FStr(ident, 12), kTopLevelTable.n, code, pass, print_level,
             ibatch, term_out, lpu, status);
      // An END card is required: running out of cards between two groups is fatal just as it is
      // inside one.
      if (status == -999) {
        ierr = -999;
        return trace(500);
      }
      // An empty card costs one error but is not counted as an identifier, so it may stand before
      // the system group.
      if (status == -900) {
        --ierr;
        FREAD_NEXT_CARD();
        continue;
      }
      // Any other first card ends the reading at once, whatever is left of the error budget.
      if (++counts.identifiers == 1 && (status != 0 || code != kSystemGroup)) {
        ierr = -1;
        const MessageUnits m = messages(terminal_copy(term_level > 0));
        m.blank();
        m.line(" *** ERROR ***  FIRST INPUT CARD SHOULD BE : SYST DESC VORK");
        return trace(8040);
      }
      if (status != 0) {
        // True means that the cards already stand on a known identifier or at the end of the file,
        // so the loop looks up that card next. False leads on to the message below: the identifier
        // is known to some reader, or the scan already has errors.
        if (refused_unknown_identifier(FCStr(ident, 12), kTopLevelTable, lpu, ierr)) continue;
        // A known identifier out of its place: one error, and on to the next main group, so
        // that the cards of the misplaced group (title lines too) are not taken for groups.
        fio::write_record(lpu, "");
        fio::write_record(lpu, " *** INPUT ERROR, ILLEGAL MAIN DATA GROUP IDENTIFIER : " +
                                   identifier_words(FCStr(ident, 12)));
        fio::write_record(lpu, " POSSIBLY CAUSED BY READ ERROR AT A HIGHER LEVEL");
        --ierr;
        FREAD_SKIP_CARDS(1);
        // The card reached may already be a top-level one. It is tested first because
        // pass_over_to_identifier reads on before it looks and would lose it.
        if (!FREAD_AT_EOF() && !identifier_in(kInTopLevel)) pass_over_to_identifier(kInTopLevel);
        continue;
      }
      // Catches errors gathered from identifier cards since the last group; those made inside a
      // group are caught on its return by after_group.
      if (ierr <= -10) {
        budget_stop();
        return Flow::kStop;
      }
      // second_group and end_of_scan both work from this value, so it must be taken before the
      // group can change IERR.
      remembered = ierr;
      const Flow f = group(code);
      if (f == Flow::kEndPass) return end_of_scan();
      if (f == Flow::kStop) return f;
    }
  }

  // After a group whose fatal statuses end the reading and whose budget stops it.
  Flow after_group(int32_t label) const {
    // With IERR from -1 to -9 the reading goes on to the next group, so that one run can report
    // several errors.
    if (ierr == -999) return trace(label);
    if (ierr <= -10) {
      budget_stop();
      return Flow::kStop;
    }
    return Flow::kGoOn;
  }
  // After a group every failure of which ends the reading.
  Flow after_strict_group(int32_t label) const {
    // Here even a single input error stops the scan, and the trace takes the group's label.
    return ierr != 0 ? trace(label) : Flow::kGoOn;
  }
  // A second group of a kind that may stand once: one error. Its cards are passed over up to the
  // next top-level identifier, so that its title lines are not taken for identifiers.
  void second_group(const char* what) const {
    // Counted from the value at dispatch, so the repeated group costs exactly one error.
    ierr = remembered - 1;
    fio::write_record(lpu, "");
    fio::write_record(lpu, std::string(" *** ERROR, ATTEMPT TO READ ") + what + " TWICE");
  }
  // Passes over the n data cards of a link group and takes the card after them; comment cards
  // do not count. The host line begins with a letter and would look like an identifier.
  static void pass_over_cards(int32_t n) {
    // The test k <= n gives n + 1 steps: from the identifier card, 4 data cards take five steps
    // and end on the card after the group.
    for (int32_t k = 0; k <= n && !FREAD_AT_EOF(); ++k) FREAD_NEXT_CARD();
  }

  // A group that may stand once: `read` reads the first; a second costs one error and is passed
  // over.
  template <class Read>
  Flow once_only_group(int32_t& count, const char* what, Read read) {
    // The counts are cleared at the start of a scan, so the one group of the file passes this test
    // in both scans.
    if (++count > 1) {
      second_group(what);
      pass_over_to_identifier(kInTopLevel);
      return Flow::kGoOn;
    }
    return read();
  }

  // A link group of `data_cards` cards, read in the second scan only and once.
  using LinkReader = void (*)(int32_t*, int32_t*, int32_t, int32_t, int32_t&);
  Flow link_group(int32_t& count, int32_t data_cards, const char* what, LinkReader reader,
                  int32_t label) {
    // In the first scan the test stops at its left half: the count is not raised and the cards are
    // passed over without a message. In the second the first group gets through to the reader and
    // a later one is refused.
    if (pass == 1 || ++count > 1) {
      if (pass == 2) second_group(what);
      pass_over_cards(data_cards);
      return Flow::kGoOn;
    }
    reader(key().data(), ints(kTextArray), print_level, lpu, ierr);
    return after_group(label);
  }

  Flow group(int32_t code) {
    switch (code) {
      case kSystemGroup: {
        // Called in both scans; its label 601 and those of the groups below tell in the trace
        // which kind of group failed.
        RESYDE(key().data(), reals(kConstantArray), ints(kTextArray), pass, print_level, lpu,
               ierr);
        const Flow f = after_group(601);
        // The constant is taken from the work space only after the second scan, when RESYDE has
        // had the real array to store into.
        if (f == Flow::kGoOn && pass == 2)
          rhow = REGET1(iwa, rwa, kConstantArray, 2);
        return f;
      }
      case kBodyGroup:
        return body_group();
      case kCouplingGroup:
        return coupling_group();
      case kJointGroup:
        // Warned of in the second scan only, so the group counts as one warning; IERR is left
        // alone and the scan goes on.
        if (pass == 2) {
          const MessageUnits m = messages(terminal_copy(ibatch == 0));
          m.blank();
          m.line(" *** WARNING ***  DATA GROUP NOT YET IMPLEMENTED :");
          m.line("     REJOIN - JOINT DATA");
          ++warnings;
        }
        // The joint group's cards are passed over in both scans.
        FREAD_SKIP_CARDS(0);
        return Flow::kGoOn;
      case kEnvironmentGroup:
        return environment_group();
      case kGeneralLineGroup:
        return once_only_group(counts.general_lines, "GENERAL LINE DATA",
                               [&] { return general_line_group(); });
      case kHydroCouplingGroup:
        return hydro_coupling_group();
      case kHlaGroup:
        return link_group(counts.hla_groups, 4, "HLA COMM. DATA", REHLAC, 608);
      case kZedpGroup:
        return link_group(counts.zedp_groups, 2, "ZEDP COMM. DATA", REZEDP, 609);
      case kEndGroup:
        return Flow::kEndPass;
      // Reached only if the table of top-level groups gains an entry without a case here.
      default:
        return failed(610);
    }
  }

  // One coupling: its record in array 53, its values in array 54 from the running next value,
  // its texts in the coupling blocks of array 13.
  Flow coupling_group() {
    ++counts.couplings;
    // The arrays were sized with the first scan's count, so one coupling more would be stored past
    // their end. The code -999 ends the reading whatever the budget.
    if (pass == 2 && counts.couplings > key()[kNcpl]) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR ***  SECOND SCAN FINDS MORE COUPLINGS THAN THE FIRST SCAN COUNTED");
      ierr = -999;
      return trace(603);
    }
    // The cursor is not among the counts that a scan resets, so the first coupling of each scan
    // puts it back to 1.
    if (counts.couplings == 1) coupling_real_next = 1;
    // The first scan passes null pointers and a length of 0, because the coupling arrays are not
    // set up until the counts are known.
    RECOPL(counts.couplings, key().data(), ints(kTextArray), pass == 2 ? ints(kKcpl) : nullptr,
           pass == 2 ? doubles(kRcpl) : nullptr, coupling_real_next, counts.restoring_wires, pass,
           ints(kLibraryStartArray),
           pass == 2 ? DMS_INQUIRE(iwa, kLibraryStartArray, 1) : 0, print_level, term_level,
           ibatch, term_out, lpu, ierr);
    return after_strict_group(603);
  }
  int32_t coupling_real_next = 1;  // next free value of array 54

  // The environment: its conditions into arrays 60 to 70.
  Flow environment_group() {
    // Both scans come through here; the arrays are handed over in both, and `pass` tells the
    // reader which scan it is in.
    return once_only_group(counts.environments, "ENVIRONMENT DATA", [&] {
      REENVI(key().data(), ints(kTextArray), ints(kIirwav), reals(kWavsp1), reals(kWadrp1),
             reals(kWavsp2), reals(kWadrp2), ints(kIrewav), reals(kRrewav), ints(kIcurpa),
             reals(kRcurpa), ints(kIwinpa), reals(kRwinpa), pass, warnings, print_level,
             term_level, ibatch, term_out, lpu, ierr);
      return after_group(605);
    });
  }

  // The general lines: the first scan counts into the key data, the second stores into the
  // sub-arrays of arrays 74 and 75 that the pointer table (array 73) gives.
  Flow general_line_group() {
    int32_t dummy_int = 0;
    float dummy_real = 0.0f;
    GeneralLineSubArrays gl;
    // Before the second scan the line arrays do not exist. Every entry then points to one of two
    // local dummies, so REGLIN can be called with the same argument list in both scans.
    if (pass == 2) {
      gl = general_line_arrays();
    } else {
      std::fill(std::begin(gl.integers), std::end(gl.integers), &dummy_int);
      std::fill(std::begin(gl.reals), std::end(gl.reals), &dummy_real);
    }
    // Slots count from 1 through the integers and then on through the reals. The first real slot,
    // kGeneralLineIntSlots + 1, therefore gives gl.reals[0].
    auto i = [&](GeneralLineSlot e) { return gl.integers[e - 1]; };
    auto r = [&](GeneralLineSlot e) { return gl.reals[e - kGeneralLineIntSlots - 1]; };
    REGLIN(pass, kTopLevelTable.entries, kTopLevelTable.n, ints(kTextArray), rhow, key().data(),
           i(kKglhed), i(kKglsys), i(kKgltyp), i(kKglend), i(kKgllin), i(kKglbot), r(kRglbot),
           i(kKglnod), r(kRglnod), i(kKglnbd), i(kKglprt), r(kRglseg), i(kKglpid), i(kKglltp),
           r(kRglcrs), r(kRglea), i(kKglcmp), r(kRglcv1), i(kKglcm2), r(kRglcv2), r(kRgltol),
           print_level, term_level, ibatch, term_out, lpu, ierr);
    return after_group(606);
  }

  // One hydrodynamic coupling: the first scan counts the couplings and their reals into the
  // key data; the second stores coupling n at the running offset into array 83.
  Flow hydro_coupling_group() {
    // The running number serves as the coupling's index in the second scan, and in the first as
    // the count so far.
    const int32_t n = ++counts.hydro_couplings;
    const KeyData<int32_t> k = key();
    int32_t words = 0;
    if (pass == 1) {
      // The first scan has nowhere to store and passes empty spans. The number of bodies is the
      // count read so far, since the total is not known until the scan ends.
      REHCPL({}, counts.bodies, 1, k[kNikhcp], {}, 1, {}, words, pass, print_level, term_level,
             ibatch, term_out, lpu, ierr);
    } else {
      // Held in 64 bits so that its square, the length of the body-pair array, is also formed in
      // 64 bits.
      const int64_t nbdy = k.bodies();
      REHCPL({ints(kBodyPairArray), static_cast<std::size_t>(nbdy * nbdy)}, k.bodies(), n,
             k[kNikhcp],
             {ints(kHydroCouplingArray),
              static_cast<std::size_t>(int64_t{k[kNikhcp]} * std::max(k[kNhcpl], 0))},
             counts.hydro_reals + 1,
             {reals(kHydroCouplingReals), static_cast<std::size_t>(std::max(k[kNirhcp], 0))},
             words, pass, print_level, term_level, ibatch, term_out, lpu, ierr);
    }
    if (ierr <= -10) return Flow::kStop;
    // Added in both scans, so the second finds its offsets by the same sums. If the first coupling
    // takes 120 reals, the second starts at 121.
    counts.hydro_reals += words;
    if (pass == 1) {
      // Overwritten at each coupling, so the last one leaves the totals that size the arrays for
      // the second scan.
      k[kNhcpl] = n;
      k[kNirhcp] = counts.hydro_reals;
    }
    return after_strict_group(607);
  }

  Flow body_group() {
    ++counts.bodies;
    // As with the couplings, the body arrays have room for the first scan's count and no more.
    if (pass == 2 && counts.bodies > key().bodies()) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR ***  SECOND SCAN FINDS MORE BODIES THAN THE FIRST SCAN COUNTED");
      ierr = -999;
      return trace(602);
    }
    // The length of a body record is worked out from the first scan's counts, so during that scan
    // 1 is passed in its place.
    REBODY(counts.bodies, iwa, ipdms, pass == 1 ? 1 : key()[kNikbdy], kBodyStatusLength, rhow,
           counts.body, pass, warnings, module, print_level, term_level, ibatch, term_out, lpu,
           ierr);
    return after_strict_group(602);
  }

  // ---- End of a scan -----------------------------------------------------------------------

  void complete_key_data() const {
    complete_reader_key_data(key().data(), counts.body, counts.bodies, counts.couplings,
                             counts.restoring_wires);
  }

  // Settles the outcome of a scan at the END card. The first scan's counts become the key data and
  // any error bars the second scan. The second must agree with the first on the bodies before the
  // checks may start.
  Flow end_of_scan() {
    finished_box(pass == 1 ? "    FIRST SCAN OF SYSTEM DESCRIPTION FILE FINISHED"
                           : "    SECOND SCAN OF SYSTEM DESCRIPTION FILE FINISHED");
    if (pass == 1) complete_key_data();
    rt().state<SystemRunState>().nbdy = counts.bodies;
    key()[kPositioningWorkSize] = counts.body.positioning_work;
    if (pass == 1) {
      // Saved outside the counts, because the second scan clears them before it needs this cursor.
      first_scan_scratch = counts.body.scratch.next;
      if (remembered != 0) {
        ierr = remembered;
        return trace(7400);
      }
      return Flow::kEndPass;
    }
    // Errors of the second scan stop here, so the checks and set-up after it start from a scan
    // without input errors.
    if (remembered < 0) {
      ierr = remembered;
      return trace(7450);
    }
    if (counts.bodies == 0) {
      const MessageUnits m = messages(terminal_copy(term_level > 0));
      m.blank();
      m.line(" *** ERROR ***  NO BODY HAS BEEN DEFINED ON SYSFIL");
      ierr = remembered - 1;
      return Flow::kStop;
    }
    // A surplus body has already been stopped in body_group, so a difference here means that the
    // second scan found fewer.
    if (counts.bodies != key().bodies()) {
      fio::Rec r;
      r.A(" *** ERROR ***  SECOND SCAN READ").I(counts.bodies, 6).A(" BODIES, FIRST SCAN")
          .I(key().bodies(), 6);
      fio::write_record(lpu, "");
      fio::write_record(lpu, r.str());
      ierr = remembered - 1;
      return trace(7460);
    }
    ierr = remembered;
    return Flow::kEndPass;
  }

  // ---- After the second scan ---------------------------------------------------------------

  GeneralLineSubArrays general_line_arrays() const {
    // Turns the pointer table into addresses. Its entries count from 1, so 7 gives offset 6, and
    // an entry of 0 is raised to 1 and leads to the first word. The starts of the reals follow
    // those of the integers from word nglptr, preset to 15.
    GeneralLineSubArrays gl;
    const int32_t* table = ints(kGeneralLinePointerArray);
    const int32_t nglptr = key()[kNglptr];
    for (int k = 0; k < 15; ++k) gl.integers[k] = ints(kGeneralLineIntArray) + (std::max(table[k], 1) - 1);
    for (int k = 0; k < 8; ++k)
      gl.reals[k] = reals(kGeneralLineRealArray) + (std::max(table[nglptr + k], 1) - 1);
    return gl;
  }

  // A post-read check's status joins IERR; below -10 the budget stops the reading.
  bool add_status(int32_t status) const {
    // With IERR at -8 a status of -3 gives -11 and stops; a total of exactly -10 still lets the
    // next check run.
    ierr += status;
    if (status < 0 && ierr < -10) {
      budget_stop();
      return false;
    }
    return true;
  }

  // On failure the status replaces the errors gathered so far in IERR. Sizes come in 64 bits, so
  // the callers' products are formed without 32-bit overflow.
  Flow define(SystemArray a, int64_t size, ElementWords words, int32_t label) const {
    int32_t status = 0;
    define_system_array(iwa, ipdms, a, size, 1, words, "REASYS", label, lpu, status);
    if (status != 0) {
      ierr = status;
      return Flow::kStop;
    }
    return Flow::kGoOn;
  }

  // IERR counts downwards, so its negative is the number of errors shown.
  void closing_box() const {
    fio::Rec w;
    w.A("    WITH ").I(warnings, 3).A(" WARNINGS AND ").I(-ierr, 3).A(" ERRORS");
    const std::string second = w.str();
    if (print_level > 0)
      write_frame_box(lpu, {"    READING SYSTEM DESCRIPTION FILE IS TERMINATED", second});
    if (terminal_copy(term_level > 0))
      write_frame_box(term_out, {"    READING SYSTEM DESCRIPTION FILE IS TERMINATED", second});
  }

  // Checks come first and set-up second, because the set-up works on data that the checks have
  // accepted. Statuses are added into IERR, which is tested at a few fixed points rather than
  // after each call.
  Flow post_read() {
    const KeyData<int32_t> k = key();
    const int32_t nbdy = k.bodies();
    int32_t status = 0;
    // A wind turbine needs its moment coupling, also in a system that has no couplings.
    if (counts.couplings >= 1 || k[kTurbineCount] > 0) {
      CHCKCP(iwa, ipdms, lpu, status);
      if (!add_status(status)) return Flow::kStop;
    }
    // These two run only when there are member data, and in this order.
    if (k[kMemberRealWords] != 0) {
      SORTAS(iwa, ipdms, lpu, status);
      if (!add_status(status)) return Flow::kStop;
      INI_AR(iwa, ipdms, lpu, status);
      if (!add_status(status)) return Flow::kStop;
    }
    // From here to the test of IERR the statuses are just added up, so that one run reports the
    // findings of all these checks and for every body.
    CHCKDP(iwa, ipdms, lpu, status);
    ierr += status;
    for (int32_t ib = 1; ib <= nbdy; ++ib) {
      CKDWAA(ib, iwa, ipdms, lpu, status);
      ierr += status;
      CKEWAA(ib, iwa, ipdms, lpu, status);
      ierr += status;
    }
    // Without hydrodynamic couplings the number of groups stays equal to the number of bodies.
    int32_t groups = nbdy;
    if (counts.hydro_couplings >= 1) {
      CKHCPL(iwa, ipdms, groups, lpu, status);
      ierr += status;
    }
    k[kBodyGroupCount] = groups;
    if (ierr != 0) return trace(7500);
    // This status is not tested straight away: the current set-up tests IERR if it runs, and
    // otherwise element_forces does.
    CHECK_WAVE_DRIFT_DAMPING(iwa, ipdms, lpu, status);
    ierr += status;
    warnings += warn_one_direction_drift_tables(iwa, ipdms, lpu);
    if (k[kIcusta] > 0) {
      // The current set-up reports its own status: a failed check before it stays the check's.
      status = 0;
      INICM(iwa, rwa, ipdms, k.data(), k[kIcusta], lpu, status);
      ierr += status;
      if (ierr != 0) return trace(7690);
    }
    // Must be defined before INIELM, which is handed the array. Its size was put in the key data
    // at the end of the second scan.
    if (define(kPositioningWorkArray, k[kPositioningWorkSize], kOneWord, 2390) != Flow::kGoOn)
      return Flow::kStop;
    const GeneralLineSubArrays gl = general_line_arrays();
    status = 0;
    INIELM(nbdy, k[kNikbdy], k[kPositioningWorkSize], reals(kPositioningWorkArray), ints(kIkbdy),
           reals(kPosini), ints(kKelm), reals(kRelm), k.data(), reals(kConstantArray), gl,
           term_out, ibatch, lpu, status);
    ierr += status;
    // Collected here so that warnings counted during the scans and by INIELM still appear in the
    // closing box.
    warnings += take_passed_over_warnings();
    // The box shows the errors up to this point; later failures are reported by their own traces.
    closing_box();
    if (k[kGeneralLineCount] > 0) {
      status = 0;
      ESGLIN(k.data(), ints(kIkbdy), ints(kIrbdy), gl, ints(kGeneralLineUnitArray), nbdy,
             k[kNikbdy], k[kNirbdy], k[kGeneralLineModel], k[kGeneralLineNodes],
             k[kGeneralLineParts], k[kGeneralLineCount], k[kGeneralLineTypes],
             k[kGeneralLineComponentRows], k[kNglint], lpu, status);
      if (status < 0) {
        // Keeps the lower of the two, so a status of -1 does not hide several errors already
        // counted.
        ierr = std::min(ierr, status);
        return trace(7700);
      }
    }
    // Taken from the key data after ESGLIN has been given them, not at the top of the method.
    const int64_t units = k[kGlSolverUnits];
    struct Solver {
      SystemArray a;
      int64_t size;
      ElementWords words;
    };
    // Defined also for a system without general lines, with whatever sizes the key data hold. The
    // last two take 6 and 10 words a unit: 3 units need 18 and 30.
    const Solver solver_arrays[5] = {
        {kGeneralLineSolverInts, k[kGlSolverIntSize], kOneWord},
        {kGeneralLineSolverReals, k[kGlSolverRealSize], kOneWord},
        {kGeneralLineSolverDoubles, k[kGlSolverDoubleSize], kTwoWords},
        {kGeneralLineRecordArray, 6 * units, kOneWord},
        {kGeneralLineForceArray, 10 * units, kOneWord}};
    for (int32_t i = 0; i < 5; ++i) {
      const Solver& s = solver_arrays[i];
      if (define(s.a, s.size, s.words, 7701 + i) != Flow::kGoOn) return Flow::kStop;
    }
    return element_forces();
  }

  // The last stage: force arrays, line solver start, summary, and the namespaces saved into the
  // work space. The steps depend on one another's arrays and sizes, so their order matters.
  Flow element_forces() {
    const KeyData<int32_t> k = key();
    const int32_t nbdy = k.bodies();
    // Set before the next line uses it: two bodies need 29 * 6 * 2 = 348 elements of two words
    // each.
    k[kNfoknd] = 29;
    if (define(kBodyForceArray, int64_t{k[kNfoknd]} * 6 * nbdy, kTwoWords, 7710) != Flow::kGoOn ||
        define(kElementForceIndexArray, int64_t{kElementForceIndexWords} * nbdy, kOneWord, 7720) !=
            Flow::kGoOn)
      return Flow::kStop;
    // The index has to exist and be built first, because building it yields the total length of
    // the element force array.
    int32_t total = 0;
    BUILD_ELEMENT_FORCE_INDEX(ints(kElementForceIndexArray), k[kNikbdy], ints(kIkbdy), nbdy, total);
    if (define(kElementForceArray, total, kOneWord, 7730) != Flow::kGoOn) return Flow::kStop;
    // Stops on errors left in IERR by the steps after the body checks, before the line solver is
    // started.
    if (ierr < 0) return trace(7740);
    if (k[kGeneralLineCount] > 0) {
      const GeneralLineSubArrays gl = general_line_arrays();
      GLSINI(k.data(), ints(kIkbdy), reals(kPosini), ints(kGeneralLineRecordArray),
             reals(kGeneralLineForceArray), reals(kGeneralLineBodyArray), gl,
             ints(kGeneralLineUnitArray), ints(kGeneralLineSolverInts),
             reals(kGeneralLineSolverReals), doubles(kGeneralLineSolverDoubles),
             ints(kElementForceIndexArray), reals(kElementForceArray), nbdy, k[kNikbdy],
             k[kNglint], k[kGlSolverUnits], lpu, ierr);
      if (ierr != 0) return trace(7750);
    }
    PRINT_SYSTEM_SUMMARY(iwa, rwa, dwa, ipdms, k.data(), print_level, lpu, ierr);
    int32_t words = 0, status = 0;
    // The size is asked for first, then the array is defined with it, then the names are stored. A
    // name added in between would not be covered by the size.
    NS_STORAGE_SIZE(words, status);
    if (status != 0) {
      ierr = status;
      return trace(7501);
    }
    if (define(kNamespaceArray, words, kOneWord, 7502) != Flow::kGoOn) return Flow::kStop;
    NS_SAVE(ints(kNamespaceArray), status);
    if (status != 0) {
      ierr = status;
      return trace(7503);
    }
    // These are the counts of the second scan, as the first scan's were cleared when it began.
    k[kMaxProfileElements] = counts.body.profile_elements;
    return Flow::kEndPass;
  }

  // ---- Exit --------------------------------------------------------------------------------

  void close_file() {
    // Calls FILADM with 2 where open_file used 1. Its status stays local, so closing the file does
    // not change the outcome of the reading in IERR.
    if (!opened) return;
    int32_t ifile = 0, iresu = 0, status = 0;
    FILADM(module, 2, name_mode, kSystemDescriptionFile, sysid, iniid,
           FStr(file_name, kFileNameColumns), ifile, iresu, ibatch, term_out, lpu, status);
    // After an early failure array 14 may not exist, and its slot then gives no place to write to.
    if (names_array)
      PACK_TEXT_WORDS(FCStr(file_name, kFileNameColumns),
                      ints(kFileNameArray) + (kSystemFileSlot - 1) * kFileNameSlotWords,
                      kFileNameColumns);
  }

  // A UTF-8 byte order mark before the first line (an editor's mark) is named as such, not
  // read as a damaged first card.
  bool starts_with_byte_order_mark() {
    // Looks through a stream of its own in binary mode, so the unit from which the cards are read
    // stays at its start.
    char head[3] = {};
    std::ifstream in(std::string(FCStr(file_name, kFileNameColumns).trimmed()), std::ios::binary);
    // A file shorter than three bytes fails the read and counts as having no mark; the scan then
    // deals with it.
    if (!in.read(head, 3) || !fio::starts_with_byte_order_mark(std::string_view(head, 3)))
      return false;
    fio::blank(lpu);
    fio::put(lpu, " *** ERROR *** THE SYSTEM DESCRIPTION FILE " +
                      std::string(FCStr(file_name, kFileNameColumns).trimmed()) +
                      " BEGINS WITH A UTF-8 BYTE ORDER MARK (bytes EF BB BF); save it as plain"
                      " text without one.");
    ierr = -1;
    trace(100);
    return true;
  }

  // Once the file is open it is closed on every path, also after a byte order mark or a failed
  // scan. The result of post_read is not looked at, because IERR already carries it.
  void read() {
    if (!open_file()) return;
    if (!starts_with_byte_order_mark() && open_data_base()) {
      pass = 1;
      take_passed_over_warnings();  // none of an earlier reading
      if (scan() == Flow::kEndPass) {
        pass = 2;
        if (scan() == Flow::kEndPass) post_read();
      }
    }
    close_file();
  }
};

}  // namespace

void REASYS(int32_t* iwa, float* rwa, double* dwa, int32_t nwiwa, int32_t nla, int32_t* ipdms,
            const int32_t* run_date, FCStr sysid, FCStr iniid, int32_t name_mode, int32_t& module,
            FStr short_name, int32_t print_level, int32_t term_level, int32_t ibatch,
            int32_t term_out, int32_t nrpri, const FCStr* names, const int32_t* levels,
            int32_t lpu, int32_t& ierr) {
  int32_t status = 0;
  // The scope object lives until REASYS returns, so it spans the whole reading.
  const TestPrintScope test_print("REASYS", IPRINT(nrpri, names, levels, "REASYS", lpu, status),
                                  lpu);
  // Cleared before the reading starts, since the post-read checks add to it and a value left by
  // the caller would count as errors.
  ierr = 0;
  Reading r{iwa,       rwa,         dwa,        nwiwa,  nla,     ipdms,   run_date,
            sysid,     iniid,       name_mode,  module, short_name, print_level, term_level,
            ibatch,    term_out,    lpu,        ierr};
  r.read();
}

}  // namespace vork
