/*
 * Builds the parameter arrays of a run in one shared integer work space and leads the user through
 * the dialogues that fill them. DEFDYN allocates zeroed arrays through Dialogue, then hands them
 * to DEFANA, DEFCAL, DEFMET and DEFSTO in turn, and the channel tables these fill decide the sizes
 * of the work areas and blocks. The channel code array first takes the free space and is cut to
 * the stored count before later arrays are made. A negative status at any step ends the sequence
 * with a trace and a checkpoint number.
 */
#include "programs/ruvota/simulation_parameters.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "programs/ruvota/analysis_parameters.h"
#include "programs/ruvota/block_division.h"
#include "programs/ruvota/channel_selection.h"
#include "programs/ruvota/work_areas.h"
#include "programs/ruvota/waves/simulation_initialisation.h"
#include "dynamics/equation_system.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Words of the system data read here.
constexpr int32_t kTimeDelayConstant = 7;       // TIMDEL in the constants of the system
constexpr int32_t kPatchConstant = 8;           // T8

// Gives 1-based access to the work space and the key array. It holds the caller's status by
// reference, so a failure in any helper is at once the result of DEFDYN.
class Dialogue {
 public:
  Dialogue(int32_t* iwa, int32_t* ipdms, int32_t* ikey, int32_t lpu, int32_t& ierr)
      : iwa_(iwa), ipdms_(ipdms), key_(ikey), lpu_(lpu), ierr_(ierr) {}

  int32_t key(int32_t w) const { return key_[w - 1]; }
  int32_t* ints(int32_t array) const { return iwa_ + (ipdms_[array - 1] - 1); }
  // The start index counts elements from the beginning of the work space, so the same base address
  // is viewed as float before the offset is added.
  float* reals(int32_t array) const {
    return reinterpret_cast<float*>(iwa_) + (ipdms_[array - 1] - 1);
  }

  // Allocates array n of nel elements of the integer or real word size and clears it.
  bool allocate(int32_t n, int64_t nel, bool real) {
    const int32_t nwpe = GET_INSTALL_PARAM(real ? kRealWordsParam : kIntWordsParam);
    int32_t start = 0;
    // An empty system still gets one element per array, so with no bodies an array of 18 * nb
    // words exists with length 1.
    nel = std::max<int64_t>(nel, 1);
    // The product is formed in 64 bits and tested first, because DEFAL1 takes a 32-bit element
    // count and the cast would otherwise cut it.
    if (nel * nwpe > INT32_MAX) {
      ierr_ = -1;
    } else {
      DEFAL1(iwa_, n, static_cast<int32_t>(nel), nwpe, start, n, ierr_);
    }
    if (ierr_ < 0) return fail(n);
    ipdms_[n - 1] = start;
    // The start counts elements while iwa_ counts integer words: start 101 with two words per
    // element clears from word offset 200.
    clear_words(iwa_ + int64_t{start - 1} * nwpe, nel * nwpe);
    return true;
  }

  // Returns false so that allocate can pass the result straight on; the label becomes the
  // checkpoint, which for an allocation is the array number.
  bool fail(int32_t label) {
    ierr_ = -1;
    TRACE_ERROR_RETURN("DEFDYN", label, lpu_, ierr_);
    return false;
  }

  // The system's environment as the main analysis dialogue needs it.
  AnalysisSystem system() const {
    AnalysisSystem s;
    s.regular_wave = key(kIrew) > 0;
    s.irregular_wave = key(kIirw) > 0;
    s.wind = key(kIwista) > 0;
    if (s.irregular_wave) {
      // Condition numbers count from 1, so condition 3 begins two record lengths into the array.
      const int32_t* r = ints(kIirwav) + int64_t{key(kIirw) - 1} * kIrregularWaveRecordWords;
      s.iwasp1 = r[kWindSeaSpectrum - 1];
      s.iwadr1 = r[kWindSeaSpreading - 1];
      s.iwasp2 = r[kSwellSpectrum - 1];
      s.iwadr2 = r[kSwellSpreading - 1];
    }
    if (s.wind)
      s.wind_spectrum =
          ints(kIwinpa)[int64_t{key(kIwista) - 1} * kWindConditionWords + kWindType - 1];
    s.time_delay_defined = key(kIrret) == 1;
    s.timdel = reals(kConstantArray)[kTimeDelayConstant - 1];
    s.t8 = reals(kConstantArray)[kPatchConstant - 1];
    return s;
  }

 private:
  int32_t* iwa_;
  int32_t* ipdms_;
  int32_t* key_;
  int32_t lpu_;
  int32_t& ierr_;
};

// The main and swell wave directions of the method dialogue: those of the irregular sea (the
// direction of a numeric wind-sea spectrum is the one its reader stored), or of the first
// regular component with the largest amplitude.
WaveDirections wave_directions(const SimulationSystem& s) {
  WaveDirections w;
  if (const int32_t* r = s.irregular_record()) {
    w.swell_code = r[kSwellSpectrum - 1];
    // Each irregular condition has two values here and the first is taken: condition 3 reads index
    // 4. An absent array leaves the default direction.
    const int64_t at = 2 * int64_t{s.k(kIirw) - 1};
    if (s.a.present(kWadrp1)) w.main = s.a.reals(kWadrp1)[at];
    if (s.a.present(kWadrp2)) w.swell = s.a.reals(kWadrp2)[at];
  } else if (s.k(kIrew) > 0 && s.a.present(kIrewav) && s.a.present(kRrewav)) {
    const int32_t* r = s.a.ints(kIrewav) + int64_t{s.k(kIrew) - 1} * kRegularWaveRecordWords;
    const int32_t n = r[kRegularComponents - 1];
    const float* block = s.a.reals(kRrewav) + (r[kRegularBlockStart - 1] - 1);
    // The strict comparison from zero keeps the first of equal amplitudes, and leaves the default
    // direction when no amplitude is positive.
    float largest = 0.0f;
    for (int32_t c = 0; c < n; ++c)
      if (block[c] > largest) {
        largest = block[c];
        // The block is stored column by column, n values each, with amplitudes first and
        // directions fourth: for n = 5 and c = 2 the amplitude is at 2 and the direction at 17.
        w.main = block[3 * n + c];
      }
  }
  return w;
}

}  // namespace

void DEFDYN(int32_t* iwa, int32_t* ipdms, int32_t* ikey, int32_t& ifile, int32_t& iresu,
            int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  Dialogue g(iwa, ipdms, ikey, lpu, ierr);
  WRITE_BLANK_LINES(2, lpu);
  WRITE_TEXT_LINE("===============================", lpu);
  WRITE_TEXT_LINE("== SET SIMULATION PARAMETERS ==", lpu);
  WRITE_TEXT_LINE("===============================", lpu);

  // A regular and an irregular wave condition at once would be read as one by some parts of the
  // run and as the other by others.
  if (g.key(kIrew) > 0 && g.key(kIirw) > 0) {
    fio::put(lpu, " *** ERROR, Both a regular and an irregular wave condition are selected;");
    fio::put(lpu, "            select one of them for the time-domain simulation");
    g.fail(100);
    return;
  }

  const AnalysisSystem sys = g.system();
  const int64_t nb = std::max(g.key(kNbdy), 0);
  const int64_t columns = nb + 1;
  const int32_t nresp = kResponseKindSlots;
  // The chain stops at the first array that fails, and allocate has by then set the status and
  // written the trace, so a plain return is enough.
  if (!g.allocate(kSimIntArray, kSimIntWords, false) ||
      !g.allocate(kResponseBodyCountArray, nresp, false) ||
      !g.allocate(kChannelKindArray, nresp * columns, false) ||
      !g.allocate(kMethodArray, 2 * nresp * columns, false) ||
      !g.allocate(kStoredChannelArray, 2 * nresp * columns, false) ||
      !g.allocate(kCalcIntArray, kCalcIntWords, false) ||
      !g.allocate(kSimRealArray, kSimRealWords, true) ||
      !g.allocate(kBodyMethodRealArray, 18 * nb, true) ||
      !g.allocate(kHeadingWindowCountArray, 7 * nb, false) ||
      !g.allocate(kHeadingWindowListArray, 7 * nb * std::max(g.key(kMaxWaveDirections), 0), true))
    return;
  // Must follow the allocation, which clears the array to zero.
  SimIntParams<int32_t>(g.ints(kSimIntArray))[kWindModelDimension] = 3;
  if (!g.allocate(kWindStateMatrixArray, 36 * nb, true) ||
      !g.allocate(kWindStateVectorArray, 8 * nb, true))
    return;
  const int64_t free_words = qob::free_words(iwa);
  // The final number of channel codes is unknown until DEFSTO, so this array takes the free space
  // less two elements: 1000 free words at one word per integer give 998.
  if (!g.allocate(kChannelCodeArray, free_words / GET_INSTALL_PARAM(kIntWordsParam) - 2, false))
    return;

  int32_t pair[2] = {0, 0};
  DialogueContext d{&ifile, &iresu, pair, ibatch != 0 ? 0 : 3, ibatch, term_out, lpu};
  DEFANA(g.ints(kSimIntArray), g.reals(kSimRealArray), g.ints(kCalcIntArray), sys, d, ierr);
  if (ierr < 0) {
    g.fail(200);
    return;
  }

  SimulationSystem sys_data(iwa, ipdms);
  // The capacity is asked back from the work space rather than recomputed, so the tables are
  // bounded by the length really allocated.
  const int32_t code_capacity = DMS_INQUIRE(iwa, kChannelCodeArray, kInquireElements);
  ChannelTables tables(sys_data, code_capacity);
  DEFCAL(sys_data, tables, d, ierr);
  if (ierr < 0) return (void)g.fail(300);
  DEFMET(sys_data, tables, wave_directions(sys_data), d, ierr);
  if (ierr < 0) return (void)g.fail(400);
  int32_t nstore = 0;
  DEFSTO(sys_data, tables, d, nstore, ierr);
  if (ierr < 0) return (void)g.fail(500);
  // Gives the unused tail back to the work space; the work areas and the pointer array below need
  // that room.
  DMS_SHRINK(iwa, kChannelCodeArray, nstore, 510, ierr);
  if (ierr < 0) return (void)g.fail(510);
  CalcIntParams<int32_t> ci(g.ints(kCalcIntArray));
  // Both counts are stored before DEFSEQ, which receives this same array.
  ci[kNresp] = nresp;
  ci[kNstore] = nstore;
  DEFWRK(sys_data, tables, ikey, lpu, ierr);
  if (ierr < 0) return (void)g.fail(700);
  GEN_EQAMS(iwa, reinterpret_cast<double*>(iwa), ipdms, lpu, ierr);
  if (ierr < 0) return (void)g.fail(501);
  const int64_t wave_words = wave_component_words(sys_data, tables);
  // What "Initialize simulation" will take beside the blocks: it must not fail for lack of it.
  const auto initialisation = [&](int32_t block_steps) {
    return initialisation_peak_words(iwa, ipdms, block_steps);
  };
  DEFSEQ(g.ints(kSimIntArray), g.ints(kCalcIntArray), iwa, ikey, g.ints(kIkbdy), g.key(kNikbdy),
         wave_words, initialisation, lpu, ierr);
  if (ierr < 0) return (void)g.fail(501);
  // Two words per stored channel and block: 10 channels in 4 blocks take 80. The product is formed
  // in 64 bits so that allocate can judge its size.
  if (!g.allocate(kTsfPointerArray, 2 * int64_t{ci[kNstore]} * ci[kBlockCount], false)) return;
  // The tests above stop only on negative values, so a positive status left by a step is reset
  // here.
  ierr = 0;
}

}  // namespace vork
