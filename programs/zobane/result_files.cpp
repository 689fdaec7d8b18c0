// Item 1 of the output program: the result files of a static or a time-domain run, the arrays
// they hold in the work space, the identification of the runs that wrote them, and the plot
// file initialised for the plots of this run.
#include <algorithm>
#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/print_file.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/put.h"
#include "programs/zobane/body_geometry.h"
#include "programs/zobane/output_items.h"
#include "programs/zobane/series/plot_file.h"
#include "qob/database.h"

namespace vork {

namespace {

// Carries out one call of item 1. run goes through the files in a fixed order, since later steps
// use names and arrays from earlier ones: pregenerated data (time domain), initial condition, body
// geometry, time series file (time domain), plot file. Steps write into the work space and the
// slot table of the OutputRun. For the dialogue and FILADM a negative status is a failure and a
// positive one is cleared, while the DMS and GETKAR calls fail on any non-zero status.
class ResultFiles {
 public:
  ResultFiles(OutputRun& out, int32_t& ierr) : o_(out), r_(*out.run), ierr_(ierr) {}

  void run() {
    ierr_ = 0;
    // Names left from an earlier item 1 are dropped before NS_LOAD brings in those of the new
    // files.
    NS_FREE_ALL();
    label_ = 130;
    int32_t deflt = 0, answer = 0;
    YESNO(r_.ifile, r_.iresu, o_.pair, "Do you want results from keplan only ?", deflt, answer,
          ierr_);
    if (ierr_ < 0) return fail();
    ierr_ = 0;
    // Answer 0, which is also the default, selects the time domain. The flag decides which files
    // are read here and which menu items the driver opens afterwards.
    o_.time_domain = answer == 0;
    const bool td = o_.time_domain;
    char ini_name[60];
    std::memset(ini_name, ' ', 60);
    // A time-domain run names its own initial condition file: the name is unpacked from the
    // file-name array that pregenerated_data has just loaded, and FILADM below receives it with
    // kCallerName. In a static run it stays blank and FILADM gets kOfferDefaultName.
    if (td) {
      if (!pregenerated_data()) return;
      UNPACK_TEXT_WORDS(FStr(ini_name, 60),
                        ints(kFileNameArray) + (kInitialConditionFileNameWord - 1), 15);
    }
    label_ = 300;
    FILADM(kZobane, kFileOpenExisting, td ? kCallerName : kOfferDefaultName,
           kInitialConditionFile, r_.sysid.cs(), r_.iniid.cs(), FStr(ini_name, 60), r_.ifile,
           r_.iresu, r_.ibatch, r_.term_out, lpu(), ierr_);
    if (ierr_ < 0) return fail();
    ierr_ = 0;
    // A static run loads its data base from the initial condition file; in the time domain
    // pregenerated_data has already loaded one from its own file.
    if (!td) {
      label_ = 310;
      DMS_LOAD_MCM(o_.iwa, o_.nwords, GET_INSTALL_PARAM(kInitialConditionParam),
                   GET_INSTALL_PARAM(kHeaderRecordParam), lpu(), label_, ierr_);
      if (ierr_ != 0) return fail();
      label_ = 320;
      DMS_READ_ARRAYS(o_.iwa, kKeyArray, kFileNameArray, 0, 0, 0, label_, ierr_);
      if (ierr_ != 0) return fail();
      // The book-keeping of a static result: slots 150 to 249 hold the data base's total size.
      const int32_t total = o_.iwa[2 * o_.iwa[5] + 2 - 1];  // NWIWA, entry 2 of array 8
      std::fill(o_.ipdms.begin() + 149, o_.ipdms.begin() + 249, total);
    }
    // Arrays are read first and recorded afterwards: record fills the ipdms slots, and ints(n)
    // finds an array through its slot, so list_texts and the steps after it have to wait for both.
    if (!read(360, {kTextArray, kIkbdy, kPosini, kRelm, kKcpl}) ||
        !read(365, {kRcpl, kIirwav, kIrewav, kIcurpa, kIwinpa}) ||
        !read(367, {kKdyn, kNamespaceArray, kKelm, 0, 0}))
      return;
    // In the time domain pregenerated_data has recorded these two already, under labels 220 and
    // 231.
    if (!td && !record(375, {kKeyArray, kFileNameArray})) return;
    if (!record(380, {kTextArray, kIkbdy, kPosini, kRelm, kKcpl}) ||
        !record(385, {kIirwav, kIrewav, kIcurpa, kIwinpa, kRcpl}) ||
        !record(387, {kKdyn, kNamespaceArray, kKelm}))
      return;
    list_texts();
    int32_t* ikey = ints(kKeyArray);
    // TXDATE takes the date in this program's plot stamp from these words.
    std::copy(r_.run_date, r_.run_date + 6, ikey + kZobaneDate - 1);
    identify(FCStr(ini_name, 60), "KEPLAN", kWriterVersion, kKeplanDate, kWriterLinkDate,
             "!   Initial condition is successfully read from : ");

    label_ = 395;
    // The pointer is a 1-based index into iwa. If it is not positive there is no namespace array,
    // and NS_LOAD gets a dummy word with length 0. A negative element count is raised to 0.
    const int32_t p15 = DMS_INQUIRE(o_.iwa, kNamespaceArray, kInquirePointer);
    const int32_t n15 = std::max(DMS_INQUIRE(o_.iwa, kNamespaceArray, kInquireElements), 0);
    const int32_t none[1] = {0};
    NS_LOAD(p15 > 0 ? o_.iwa + (p15 - 1) : none, p15 > 0 ? n15 : 0, ierr_);
    if (ierr_ != 0) return fail();

    if (!geometry()) return;
    if (td && !time_series_file()) return;
    plot_file();
  }

 private:
  int32_t lpu() const { return r_.lpu; }
  bool batch() const { return r_.ibatch != 0; }
  int32_t* ints(int32_t n) { return o_.arrays().ints(n); }

  // Whatever code the failing call gave, the caller of item 1 sees -1; the step is told by label_
  // in the trace. So label_ has to be set before a call that can fail.
  void fail() {
    ierr_ = -1;
    TRACE_ERROR_RETURN("INIOUT", label_, lpu(), ierr_);
  }

  // fail returns nothing, so the comma expression calls it and then yields false. Callers can
  // chain reads with || and return at once, as the error is already traced.
  bool read(int32_t label, std::initializer_list<int32_t> arrays) {
    label_ = label;
    ierr_ = read_arrays(o_.iwa, arrays, label);
    if (ierr_ != 0) return fail(), false;
    return true;
  }

  // Enters the start index of each listed array in ipdms, with the same error handling as read.
  bool record(int32_t label, std::initializer_list<int32_t> arrays) {
    label_ = label;
    ierr_ = record_pointers(o_.iwa, o_.ipdms.data(), arrays, label);
    if (ierr_ != 0) return fail(), false;
    return true;
  }

  // The print file from IFILE 2 on, the terminal in an interactive run.
  void both(const std::string& line) {
    if (r_.ifile >= 2) fio::put(lpu(), line);
    if (!batch()) fio::put(r_.term_out, line);
  }

  // Time-domain start: opens the pregenerated data file, loads its data base, reads and records
  // the run's arrays, then reports which run wrote them. It must come before the other files,
  // because the names of the initial condition and time series files stand in the array it loads.
  bool pregenerated_data() {
    label_ = 150;
    char name[60];
    std::memset(name, ' ', 60);
    FILADM(kZobane, kFileOpenExisting, r_.name_mode, kPregeneratedDataFile, r_.sysid.cs(),
           r_.iniid.cs(), FStr(name, 60), r_.ifile, r_.iresu, r_.ibatch, r_.term_out, lpu(),
           ierr_);
    if (ierr_ < 0) return fail(), false;
    ierr_ = 0;
    label_ = 200;
    DMS_LOAD_MCM(o_.iwa, o_.nwords, GET_INSTALL_PARAM(kPregeneratedParam),
                 GET_INSTALL_PARAM(kHeaderRecordParam), lpu(), label_, ierr_);
    if (ierr_ != 0) return fail(), false;
    if (!read(210, {kFileNameArray, kKeyArray, kSimIntArray, -kSimRealArray, 0}) ||
        !read(211, {kConstantArray, 0, 0, 0, 0}) ||
        !read(212, {kHeadingWindowCountArray, kHeadingWindowListArray, 0, 0, 0}))
      return false;
    if (!record(220, {kFileNameArray, kSimIntArray, kResponseBodyCountArray, kChannelKindArray,
                      kMethodArray}) ||
        !record(230, {kStoredChannelArray, kChannelCodeArray, kCalcIntArray, kSimRealArray}) ||
        !record(231, {kKeyArray}) || !record(232, {kConstantArray}) ||
        !record(233, {kHeadingWindowCountArray, kHeadingWindowListArray}))
      return false;
    // Puts the name left by FILADM into the file-name array. This needs the slot recorded under
    // label 220.
    PACK_TEXT_WORDS(FCStr(name, 60), ints(kFileNameArray) + (kPregeneratedFileNameWord - 1), 60);
    identify(FCStr(name, 60), "RUVOTA", kRuvotaVersion, kRuvotaDate, kRuvotaLinkDate,
             "!   PREFIL is successfully read from :");
    report_early_end(ints(kCalcIntArray), lpu());
    if (!batch()) report_early_end(ints(kCalcIntArray), r_.term_out);
    return true;
  }

  // The one-line or boxed identification of the run that wrote a file.
  void identify(FCStr file, const char* program, int32_t version_word, int32_t date_word,
                int32_t build_word, const std::string& heading) {
    // The three word arguments are 1-based positions in the key array, so that array must be
    // recorded before the call.
    int32_t* ikey = ints(kKeyArray);
    char version[8], run_date[17], build_date[17];
    int32_t status = 0;
    MODULE_VERSION_TEXT(ikey + version_word - 1, FCStr(), FStr(version, 8), status);
    int32_t date[5];
    // Copies five words, the end being exclusive: from date_word - 1 up to date_word + 3.
    std::copy(ikey + date_word - 1, ikey + date_word + 4, date);
    FORMAT_DATE(date, FStr(run_date, 17));
    std::copy(ikey + build_word - 1, ikey + build_word + 4, date);
    FORMAT_DATE(date, FStr(build_date, 17));
    const std::string run = std::string(run_date, 17) + "  by " + program + " V" +
                            std::string(version, 8) + " linked " + std::string(build_date, 17);
    // At ifile 1 the print file gets one line, and the return also skips the terminal.
    if (r_.ifile == 1) {
      NEW_PAGE_CHECK(1);
      fio::put(lpu(), "         Run " + run);
      return;
    }
    // The box is 78 columns wide: 5 blanks and 71 dashes between two plus signs. The run line fits
    // because run has 17 + 5 + 6 + 2 + 8 + 8 + 17 = 63 characters, to which 13 in front and 2
    // behind are added; a program name of other than six letters would shift the right edge. The
    // file line is 9 + 60 + 9.
    const std::string rule = "     +" + std::string(71, '-') + "+";
    std::string head = "     " + heading;
    head.resize(77, ' ');
    head += "!";
    const std::string lines[5] = {rule, head, "     !   " + file.str() + "        !",
                                  "     !   run " + run + " !", rule};
    for (int32_t unit : {lpu(), r_.term_out}) {
      // Skips the print file below ifile 2 and the terminal in batch, the same rule as in both.
      if (unit == lpu() ? r_.ifile < 2 : batch()) continue;
      fio::blank(unit, 2);
      for (const std::string& l : lines) fio::put(unit, l);
    }
  }

  void list_texts() {
    const int32_t* t = ints(kTextArray);
    // Prints three lines of 60 characters, 15 words each. From first = 0 they start at words 0, 15
    // and 30, from first = 45 at 45, 60 and 75, so the array must hold 90 words.
    const auto lines = [&](int32_t first) {
      for (int32_t k = 0; k < 3; ++k) {
        char text[60];
        UNPACK_TEXT_WORDS(FStr(text, 60), t + first + 15 * k, 15);
        both(std::string(FCStr(text, 60).trimmed()));
      }
    };
    for (int32_t unit : {lpu(), r_.term_out}) {
      if (unit == lpu() ? r_.ifile < 2 : batch()) continue;
      fio::blank(unit, 2);
    }
    both("System description text - TXSYS");
    both(std::string(31, '-'));
    both("");
    lines(0);
    both("");
    both("");
    both("Initial condition text - TXINI");
    both(std::string(30, '-'));
    both("");
    lines(45);
  }

  // Reads the body geometry if asked to. Otherwise it sets up three small placeholder arrays, so
  // that their slots in ipdms are filled in either case.
  bool geometry() {
    label_ = 400;
    const int32_t nb = ints(kKeyArray)[kNbdy - 1];
    int32_t deflt = 0, answer = 0;
    YESNO(r_.ifile, r_.iresu, o_.pair, "Read body geometry data  ?", deflt, answer, ierr_);
    if (ierr_ < 0) return fail(), false;
    ierr_ = 0;
    if (answer == 1) {
      const TestPrintSelection tp{r_.nrpri, r_.name_views(), r_.levels};
      REGEOM(o_.iwa, o_.rwa, o_.ipdms.data(), r_.sysid.cs(), r_.iniid.cs(), nb, r_.ifile,
             r_.iresu, r_.ibatch, r_.term_out, tp, lpu(), ierr_);
      if (ierr_ < 0) return fail(), false;
      ierr_ = 0;
      return true;
    }
    // Allocates an integer array, enters its start in the slot table and sets its elements to
    // fill. The start is 1-based, hence start - 1 for the first word.
    const auto define = [&](int32_t label, int32_t n, int32_t elements, int32_t fill) {
      label_ = label;
      int32_t start = 0;
      DEFAL1(o_.iwa, n, elements, 1, start, label_, ierr_);
      if (ierr_ < 0) return fail(), false;
      ierr_ = 0;
      o_.ipdms[n - 1] = start;
      std::fill(o_.iwa + start - 1, o_.iwa + start - 1 + elements, fill);
      return true;
    };
    // With 3 bodies the first array gets four entries 1 1 1 1, so entries k and k + 1 are equal
    // for every body.
    return define(405, kCurvesOfBody, nb + 1, 1) && define(401, kPointsOfCurve, 1, 1) &&
           define(402, kCurvePoints, 1, 0);
  }

  // Opens the time series file named by the run itself and brings its key record and pointer table
  // into the run state. It needs pregenerated_data to have recorded the file-name and calculation
  // arrays.
  bool time_series_file() {
    char name[60];
    UNPACK_TEXT_WORDS(FStr(name, 60), ints(kFileNameArray) + (kTimeSeriesFileNameWord - 1), 15);
    label_ = 450;
    FILADM(kZobane, kFileOpenExisting, kCallerName, kTimeSeriesFile, r_.sysid.cs(),
           r_.iniid.cs(), FStr(name, 60), r_.ifile, r_.iresu, r_.ibatch, r_.term_out, lpu(),
           ierr_);
    if (ierr_ < 0) return fail(), false;
    ierr_ = 0;
    // Keeps the first 23 of the 60 name characters as the label.
    o_.file_label = FText<23>{FCStr(name, 23)};
    int32_t start = 0;
    DMS_ALLOCATE(o_.iwa, kTsfPointerArray, start, 450, ierr_);
    if (ierr_ != 0) return fail(), false;
    o_.ipdms[kTsfPointerArray - 1] = start;
    // The number of elements allocated is the room GETKAR is told it has for the pointer table.
    const int32_t mfp_words = DMS_INQUIRE(o_.iwa, kTsfPointerArray, kInquireElements);
    const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);
    label_ = 500;
    // GETKAR runs twice on the same key and table: first for the key record alone, then for the
    // pointer table. Separate labels 500 and 505 tell which of the two failed.
    GETKAR(unit, o_.key, FStr(nullptr, 0), kTsfNameChars, o_.iwa + start - 1, mfp_words,
           kTsfKeyOnly, ierr_);
    if (ierr_ != 0) return fail(), false;
    label_ = 505;
    GETKAR(unit, o_.key, FStr(nullptr, 0), kTsfNameChars, o_.iwa + start - 1, mfp_words,
           kTsfPointerTable, ierr_);
    if (ierr_ != 0) return fail(), false;
    label_ = 507;
    if (!arrays_on_file(unit, o_.iwa + start - 1)) return fail(), false;
    return true;
  }

  // Every array the run stored (blocks x channels per block) must be on the time series file
  // and lie within it: a file cut short, a pointer table that names records past its end, or a
  // time series file of another run than the pregenerated data file would otherwise fail only
  // later, in the middle of an analysis.
  bool arrays_on_file(int32_t unit, const int32_t* mfp) {
    const CalcIntParams<const int32_t> run(ints(kCalcIntArray));
    const TsfPointers<const int32_t> pointers(mfp);
    // The product is formed in 64 bits, so it cannot overflow: 4 blocks of 25 stored channels give
    // 100 arrays.
    const int64_t expected = int64_t{run.blocks()} * run.stored_channels();
    const int32_t narr = o_.key[kTsfArrayCount - 1];
    const int32_t records = fio::direct_record_count(unit);
    const auto refuse = [&](int64_t i, const char* why) {
      fio::put(lpu(), "FILE TRANSFER ERROR");
      fio::Rec r;
      r.A("FILE NO. ").I(unit, 3).A(" ARRAY NO. ").I(i, 8);
      fio::put(lpu(), r);
      fio::put(lpu(), why);
      return false;
    };
    for (int64_t i = 1; i <= expected; ++i) {
      // i > narr is tested first, so no pointer beyond the count in the key record is looked up. A
      // first record below 1 marks an array as not stored.
      if (i > narr || pointers.first_record(static_cast<int32_t>(i)) < 1)
        return refuse(i, "IS NOT STORED ON FILE");
      // Records are 1-based and the length is rounded up to whole records: an array starting at
      // record 10 and filling two records and a part of a third ends at 10 - 1 + 3 = 12. An array
      // without elements ends at the record before its start.
      const int64_t words = std::max(pointers.elements(static_cast<int32_t>(i)), 0);
      const int64_t last = pointers.first_record(static_cast<int32_t>(i)) - 1 +
                           (words + kTsfRecordWords - 1) / kTsfRecordWords;
      if (last > records) return refuse(i, "LIES BEYOND THE END OF THE FILE");
    }
    // With arrays expected, a file holding too few was refused in the loop, at array narr + 1.
    // What is caught here is a file with more arrays than the run stored.
    if (narr != expected) {
      fio::Rec r;
      r.A(" *** ERROR *** The time series file holds").I(narr, 8).A(" arrays, the run stored")
          .I(expected, 8);
      fio::put(lpu(), r);
      fio::put(lpu(), "     The time series file is not that of the pregenerated data file");
      return false;
    }
    return true;
  }

  // Last step of item 1. It needs the file-name array recorded, as the plot file's name is stored
  // there once FILADM has settled it.
  void plot_file() {
    label_ = 510;
    char name[60];
    std::memset(name, ' ', 60);
    FILADM(kZobane, kFileOpen, r_.name_mode, kPlotFile, r_.sysid.cs(), r_.iniid.cs(),
           FStr(name, 60), r_.ifile, r_.iresu, r_.ibatch, r_.term_out, lpu(), ierr_);
    if (ierr_ < 0) return fail();
    ierr_ = 0;
    if (r_.ifile == 1) {
      fio::blank(lpu());
      fio::put(lpu(), "     +" + std::string(71, '*') + "+");
    }
    PACK_TEXT_WORDS(FCStr(name, 60), ints(kFileNameArray) + (kOutputPlotFileNameWord - 1), 60);
    label_ = 520;
    int32_t deflt = 0, answer = 0;
    YESNO(r_.ifile, r_.iresu, o_.pair, "Append plots on PLOT FILE ?", deflt, answer, ierr_);
    if (ierr_ < 0) return fail();
    ierr_ = 0;
    // Any answer other than 1, the default 0 included, starts a new plot file. PIINPF gets the
    // mode right after PIRSET, and the mode stays in the run state.
    o_.plot_mode = answer == 1 ? 2 : 1;
    label_ = 530;
    PIRSET();
    PIINPF(o_.plot_mode, lpu(), ierr_);
    if (ierr_ < 0) return fail();
    ierr_ = 0;
  }

  OutputRun& o_;
  ProgramRun& r_;
  int32_t& ierr_;
  int32_t label_ = 120;
};

}  // namespace

void INIOUT(OutputRun& out, int32_t& ierr) { ResultFiles(out, ierr).run(); }


}  // namespace vork
