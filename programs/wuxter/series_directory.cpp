/*
 * Opens the stored results of one run and turns them into a numbered list of series. INIWUX loads
 * the pregenerated data file first, because the names of the initial condition file and the time
 * series file are taken from an array in it. The start index of each array goes into ex.ipdms,
 * through which the later routines reach the data. CNTSER and LISTOR2 then walk the stored channel
 * table in the same order of body and response kind, so INIWUX must have succeeded before the
 * tables are read for them.
 */
#include "programs/wuxter/series_directory.h"

#include <algorithm>
#include <cstring>

#include "frame/allocation.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/database.h"

namespace vork {

using namespace response_kinds;

namespace {

constexpr int32_t kBodyNamespace = 1;

// Carries out the opening as a chain of steps that stops at the first failure. label_ holds the
// checkpoint of the step under way and is what the error trace reports, so it must be set before
// each step. ierr_ refers to the caller's variable.
class ResultsOpening {
 public:
  ResultsOpening(ExportRun& ex, int32_t& ierr) : ex_(ex), r_(*ex.run), ierr_(ierr) {}

  void run(FCStr sysid, FCStr iniid, int32_t name_mode) {
    ierr_ = 0;
    NS_FREE_ALL();
    label_ = 120;
    char name[60];
    std::memset(name, ' ', 60);
    FILADM(kWuxter, kFileOpenExisting, name_mode, kPregeneratedDataFile, sysid, iniid,
           FStr(name, 60), r_.ifile, r_.iresu, r_.ibatch, r_.term_out, lpu(), ierr_);
    // From FILADM only a negative status is a failure; a positive one is accepted and cleared so
    // that it does not reach the caller.
    if (ierr_ < 0) return fail();
    ierr_ = 0;
    label_ = 200;
    DMS_LOAD_MCM(ex_.iwa, ex_.nwords, GET_INSTALL_PARAM(kPregeneratedParam),
                 GET_INSTALL_PARAM(kHeaderRecordParam), lpu(), label_, ierr_);
    if (ierr_ != 0) return fail();
    if (!read(300, {kFileNameArray, kKeyArray, kSimIntArray, -kSimRealArray, 0}) ||
        !read(310, {kConstantArray, 0, 0, 0, 0}) ||
        !read(320, {kHeadingWindowCountArray, kHeadingWindowListArray, 0, 0, 0}))
      return;
    // The helper has already traced the error and set the status, so a plain return is enough.
    // From here on words() can find these arrays, as it goes through ipdms.
    if (!record(400, {kFileNameArray, kKeyArray, kConstantArray, kSimIntArray,
                      kResponseBodyCountArray, kChannelKindArray, kMethodArray}) ||
        !record(500, {kStoredChannelArray, kChannelCodeArray, kCalcIntArray, kSimRealArray,
                      kHeadingWindowCountArray, kHeadingWindowListArray}))
      return;
    // Stores the name used for the opening in the file name array that was just loaded. The word
    // positions are 1-based, hence the - 1.
    PACK_TEXT_WORDS(FCStr(name, 60), words(kFileNameArray) + (kPregeneratedFileNameWord - 1), 60);

    char ini[60];
    // Fifteen words of four characters fill the 60-character name.
    UNPACK_TEXT_WORDS(FStr(ini, 60), words(kFileNameArray) + (kInitialConditionFileNameWord - 1),
                      15);
    label_ = 700;
    FILADM(kWuxter, kFileOpenExisting, kCallerName, kInitialConditionFile, sysid, iniid,
           FStr(ini, 60), r_.ifile, r_.iresu, r_.ibatch, r_.term_out, lpu(), ierr_);
    if (ierr_ < 0) return fail();
    ierr_ = 0;
    if (!read(800, {kTextArray, kIkbdy, kPosini, kRelm, kKcpl}) ||
        !read(900, {kRcpl, kIirwav, kIrewav, kIcurpa, kIwinpa}) ||
        !read(1000, {kKdyn, kNamespaceArray, 0, 0, 0}))
      return;
    if (!record(1100, {kTextArray, kIkbdy, kPosini, kRelm, kKcpl, kRcpl}) ||
        !record(1200, {kIirwav, kIrewav, kIcurpa, kIwinpa, kKdyn, kNamespaceArray}))
      return;

    label_ = 1250;
    const int32_t p15 = ex_.ipdms[kNamespaceArray - 1];
    const int32_t n15 = std::max(DMS_INQUIRE(ex_.iwa, kNamespaceArray, kInquireElements), 0);
    const int32_t none[1] = {0};
    // When the namespace array is absent, a dummy word with length 0 is passed, so NS_LOAD gets a
    // valid pointer and no entries. body_name depends on this step for its names.
    NS_LOAD(p15 > 0 ? ex_.iwa + (p15 - 1) : none, p15 > 0 ? n15 : 0, ierr_);
    if (ierr_ != 0) return fail();
    label_ = 1300;
    // The body count can be read only after the key array has been recorded. One element more than
    // the number of bodies is needed for the global pseudo-body nb + 1.
    const int32_t nb = words(kKeyArray)[kNbdy - 1];
    if (!define(kCurvesOfBody, nb + 1, 1) || !define(kPointsOfCurve, 1, 1) ||
        !define(kCurvePoints, 1 * GET_INSTALL_PARAM(kRealWordsParam), 0))
      return;

    char tsf[60];
    UNPACK_TEXT_WORDS(FStr(tsf, 60), words(kFileNameArray) + (kTimeSeriesFileNameWord - 1), 15);
    label_ = 1500;
    FILADM(kWuxter, kFileOpenExisting, kCallerName, kTimeSeriesFile, sysid, iniid,
           FStr(tsf, 60), r_.ifile, r_.iresu, r_.ibatch, r_.term_out, lpu(), ierr_);
    if (ierr_ < 0) return fail();
    ierr_ = 0;
    label_ = 1600;
    int32_t start = 0;
    DMS_ALLOCATE(ex_.iwa, kTsfPointerArray, start, label_, ierr_);
    if (ierr_ != 0) return fail();
    ex_.ipdms[kTsfPointerArray - 1] = start;
    // The size of the allocated array is handed to GETKAR along with its address, as the room
    // available for the directory.
    const int32_t mfp_words = DMS_INQUIRE(ex_.iwa, kTsfPointerArray, kInquireElements);
    const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);
    label_ = 1700;
    // The key record is read first and the pointer table in a second call, both through the same
    // key and array.
    GETKAR(unit, ex_.key, FStr(nullptr, 0), kTsfNameChars, ex_.iwa + start - 1, mfp_words,
           kTsfKeyOnly, ierr_);
    if (ierr_ != 0) return fail();
    GETKAR(unit, ex_.key, FStr(nullptr, 0), kTsfNameChars, ex_.iwa + start - 1, mfp_words,
           kTsfPointerTable, ierr_);
    if (ierr_ != 0) return fail();
  }

 private:
  int32_t lpu() const { return r_.lpu; }
  int32_t* words(int32_t n) { return ex_.arrays().ints(n); }

  // Whatever status a step gave, the caller sees -1; the label in the trace tells which step it
  // was.
  void fail() {
    ierr_ = -1;
    TRACE_ERROR_RETURN("INIWUX", label_, lpu(), ierr_);
  }

  // Loads the listed arrays into the work space; a zero in the list fills an unused place. The
  // arrays are not reachable through ipdms until record() has been called for them.
  bool read(int32_t label, std::initializer_list<int32_t> arrays) {
    label_ = label;
    ierr_ = read_arrays(ex_.iwa, arrays, label);
    if (ierr_ != 0) return fail(), false;
    return true;
  }

  // Enters the start indices of the listed arrays in ipdms. Reading comes first, since the index
  // is that of the array in the work space.
  bool record(int32_t label, std::initializer_list<int32_t> arrays) {
    label_ = label;
    ierr_ = record_pointers(ex_.iwa, ex_.ipdms.data(), arrays, label);
    if (ierr_ != 0) return fail(), false;
    return true;
  }

  // Creates array n in the work space and gives each element the same start value. The start index
  // is 1-based, so element 1 lies at iwa + start - 1. A positive status from DEFAL1 is accepted,
  // as with FILADM.
  bool define(int32_t n, int32_t elements, int32_t fill) {
    int32_t start = 0;
    DEFAL1(ex_.iwa, n, elements, 1, start, label_, ierr_);
    if (ierr_ < 0) return fail(), false;
    ierr_ = 0;
    ex_.ipdms[n - 1] = start;
    std::fill(ex_.iwa + start - 1, ex_.iwa + start - 1 + elements, fill);
    return true;
  }

  ExportRun& ex_;
  ProgramRun& r_;
  int32_t& ierr_;
  int32_t label_ = 120;
};

// Gives eight characters in each case, so the columns of the listing stay aligned: the fixed name
// for the pseudo-body, the stored name, or blanks when the lookup fails.
std::string body_name(int32_t b, int32_t nb) {
  if (b == nb + 1) return "ORIGO   ";
  char id[8];
  int32_t status = 0;
  NS_GET_ID(b, FStr(id, 8), kBodyNamespace, status);
  return status == 0 ? std::string(id, 8) : std::string(8, ' ');
}

void rtrim(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

// Reads record lengths from the key array without a null test, so that array must be loaded. The
// pointers lead into the work space and are not copies; they hold only while the arrays stay where
// they are.
ChannelContext ExportRun::channel_context() const {
  const int32_t* ikey = ints(kKeyArray);
  ChannelContext ctx;
  ctx.ikey = ikey;
  ctx.body_record_words = ikey[kNikbdy - 1];
  ctx.bodies = ints(kIkbdy);
  ctx.coupling_record_words = ikey[kNikcpl - 1];
  ctx.couplings = ints(kKcpl);
  ctx.directions = ikey[kMaxWaveDirections - 1];
  ctx.direction_table = reals(kHeadingWindowListArray);
  ctx.dp = ints(kKdyn);
  return ctx;
}

void INIWUX(FCStr sysid, FCStr iniid, int32_t name_mode, ExportRun& ex, int32_t& ierr) {
  ResultsOpening(ex, ierr).run(sysid, iniid, name_mode);
}

// A negative count adds nothing. The sum is 64-bit and is cut to the largest 32-bit value instead
// of wrapping round.
void CNTSER(int32_t& ns, int32_t nbody, int32_t half_length, const int32_t* storage) {
  int64_t n = 0;
  for (int32_t b = 1; b <= nbody + 1; ++b)
    for (int32_t k = 1; k <= kResponseKinds; ++k)
      n += std::max(StoredChannelTable<const int32_t>(storage, half_length).count(k, b), 0);
  ns = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

// Numbers the series by body, then kind, then channel. If body 1 has three channels of kind 1 and
// two of kind 2, series 4 is body 1, kind 2, channel 1. On an error the directory and count keep
// what was listed up to then.
void LISTOR2(SeriesDirectory& dir, int32_t& count, int32_t ns, ExportRun& ex, int32_t& ierr) {
  ierr = 0;
  count = 0;
  const int32_t lpu = ex.lpu();
  const int32_t nb = ex.ints(kKeyArray)[kNbdy - 1];
  const int32_t h = ex.ints(kCalcIntArray)[kNresp - 1];
  const int32_t* storage = ex.ints(kStoredChannelArray);
  const int32_t* codes = ex.ints(kChannelCodeArray);
  const ChannelContext ctx = ex.channel_context();
  dir = SeriesDirectory{};
  for (int32_t b = 1; b <= nb + 1; ++b) {
    const StoredChannelTable<const int32_t> stored(storage, h);
    int64_t total = 0;
    for (int32_t k = 1; k <= kResponseKinds; ++k) total += stored.count(k, b);
    if (total <= 0) continue;
    for (int32_t k = 1; k <= kResponseKinds; ++k) {
      const int32_t c = stored.count(k, b);
      if (c <= 0) continue;
      // The codes of one body and kind lie next to each other; first() is a 1-based index into the
      // code array.
      const int32_t* code = codes + (stored.first(k, b) - 1);
      // The motion mode in the heading is taken from the first channel's code and stands for the
      // whole group.
      const std::string mode = motion_mode_text(k, code[0]);
      std::string kind(response_kind_name(k));
      kind.resize(32, ' ');
      fio::Rec head;
      head.A(" Body").I(b, 3).X(2).A(body_name(b, nb)).X(2).A(" Resp").I(k, 4).X(1).A(kind)
          .X(1).A(mode).X(2).I(c, 6);
      std::string line = head.str();
      rtrim(line);
      fio::blank(lpu);
      fio::put(lpu, line);
      fio::put(lpu, "Iarr Ibody Iresp Ichan  Ident          Name");
      for (int32_t o = 1; o <= c; ++o) {
        char resp[40], expl[60], unit[12];
        CHANID(k, code[o - 1], FStr(resp, 40), FStr(expl, 60), FStr(unit, 12), ctx, b, lpu,
               ierr);
        if (ierr != 0) {
          ierr = -1;
          TRACE_ERROR_RETURN("LISTOR", 300, lpu, ierr);
          return;
        }
        ++count;
        fio::Rec r;
        r.I(count, 5).X(1).I(b, 3).X(1).I(k, 3).X(1).I(o, 6).X(1).I(code[o - 1], 8).X(1)
            .A(std::string(expl, 40)).X(1).A(std::string(unit, 12));
        line = r.str();
        rtrim(line);
        fio::put(lpu, line);
        // The name is made from a copy because the explanation itself is stored unchanged further
        // down. "Surge - vel." first becomes "Surge-vel." and then "Surge_vel_"; it is cut to 36
        // characters when stored.
        char name[60];
        std::memcpy(name, expl, 60);
        int32_t kept = 0;
        DELBLK(FStr(name, 60), 60, 60, kept);
        REPCHR(FStr(name, 60), 60, '.', '_', 60);
        REPCHR(FStr(name, 60), 60, '-', '_', 60);
        // count runs on past ns while the directory stops there, so a caller can see from count >
        // ns that the list is longer than the directory.
        if (count <= ns) {
          dir.ibnu.push_back(b);
          dir.iresp.push_back(k);
          dir.ichan.push_back(o);
          dir.ident.push_back(code[o - 1]);
          dir.chanam.emplace_back(name, 36);
          dir.explanation.emplace_back(expl, 40);
          dir.unit.emplace_back(std::string(FCStr(unit, 12).trimmed()));
        }
      }
    }
  }
}

// For "  ab " with n = 5 the result is first = 3 and last = 4. last = 0 also serves as the sign
// that no character has been found yet.
void TXTBND(FCStr text, int32_t n, int32_t& first, int32_t& last) {
  n = std::min<int32_t>(n, static_cast<int32_t>(text.size()));
  first = n;
  last = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (text[i] != ' ') {
      if (last == 0) first = i + 1;
      last = i + 1;
    }
  }
}

// Works in place: the write position never passes the read position. Characters between limit and
// n are blanked, not moved: "a b c" with n = 5 and limit = 3 becomes "ab" with kept = 2.
void DELBLK(FStr text, int32_t n, int32_t limit, int32_t& kept) {
  n = std::min<int32_t>(n, static_cast<int32_t>(text.size()));
  const int32_t m = std::min(n, limit);
  kept = 0;
  for (int32_t i = 0; i < m; ++i)
    if (text[i] != ' ') text[kept++] = text[i];
  for (int32_t i = kept; i < n; ++i) text[i] = ' ';
}

// The smallest of n, count and the text's real length bounds the loop, so too large a count does
// no harm.
void REPCHR(FStr text, int32_t n, char from, char to, int32_t count) {
  const int32_t m = std::min({n, count, static_cast<int32_t>(text.size())});
  for (int32_t i = 0; i < m; ++i)
    if (text[i] == from) text[i] = to;
}

}  // namespace vork
