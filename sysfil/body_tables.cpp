// The hydrodynamic table groups of a body as the body reader hands them on: for each group its
// text place, its table in its array at the body's start word, the status words, what the first
// scan adds to the key data and what the second stores in the body's key record.
//
// Pointer rule: a group's table starts at the body's start word of its array; the words it took
// go to `taken`, from which the body reader gives the next body its start. A group that is read
// but not kept (by the body type) adds nothing, stores nothing and moves no start.
#include <algorithm>

#include "dialogue/card_reader.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "qob/database.h"
#include "sysfil/body_readers.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

// Codes of the body types that lose a group in read_body_table_group. Other types, such as 3, keep
// every table group.
enum BodyType : int32_t { kTotal6Dof = 1, kSeparated6Dof = 2, kMotionInput = 4 };

// Words of the body text block where each group's two description lines start.
enum GroupTextWord : int32_t {
  // Word positions count from 1, so text() subtracts one. The first starts lie 30 words apart (76,
  // 106, 136), the length of one group's two description lines; a longer text would run into the
  // next group's.
  kRetardationText = 76,
  kStiffnessText = 106,
  kLinearDampingText = 136,
  kQuadDampingText = 166,
  kWaveForceText = 196,
  kMotionText = 226,
  kWindText = 256,
  kLinCurrentText = 286,
  kQuadCurrentText = 316,
  kDriftForceText = 376,
  kDriftDampingText = 556,
  kQtfText = 586,
  kDiffractedWaveText = 616,
};

// A diffracted-wave entry of array 88 (16 words per "FIRS ORDE DIFF" group of the system).
enum DiffEntryWord : int32_t {
  // Positions within an entry count from 1, hence the "- 1" at every use.
  kEntryBlock = 1,         // word of array 89 where the group's block starts
  kEntryFreqs = 2,
  kEntryDirs = 3,
  kEntryTables = 4,        // words 4-7: velocity x, y, z and elevation tables (absolute)
  kEntryAccelerations = 8, // words 8-10: acceleration tables of x, y, z (0 without velocity)
  // Seven flags from word 11 end at word 17, one past the 16-word entry, which is word 1 (the
  // block start) of the next entry. Word 16 is shared with the point number. Both words must
  // therefore be written after the reader has set the flags.
  kEntryFlags = 11,        // words 11-17: the group's read flag, then one per table
  kEntryPoint = 16,        // the point number of the tables (written after the flags are read)
};
constexpr int32_t kEntryWords = 16;

// The method-2 wave-drift damping after its start (word 119): the nine table starts.
constexpr int32_t kPointerListLength = 9;

// The time-delay copy of the retardation functions: word 7 of the constants (array 12).
constexpr int32_t kTimeDelayCopyWord = 7;
constexpr int32_t kRealsPerColumn = 4;

// Runs one group in either scan. In the first scan the readers get empty spans or local scratch
// and no text, and the sizes they return are added to the key data; in the second they write into
// the body's real places. The sizes added in the first scan and those passed to take() in the
// second must agree, or the arrays would be allocated too small for the starts handed out.
struct TableGroupRead {
  const BodyTableContext& c;

  bool second() const { return c.pass == 2; }
  // Array starts in IPDMS are element numbers counted from 1 within the work space, so one is
  // subtracted to get a pointer; ints() does the same.
  KeyData<int32_t> key() const {
    return KeyData<int32_t>(c.iwa + (ArraySlots<const int32_t>(c.ipdms)[kKeyArray] - 1));
  }
  // The context already points at this body's own record, so it is addressed as body 1 with record
  // length 1. Passing the real body number here would offset the pointer a second time.
  BodyKeyRecord<int32_t> record() const { return BodyKeyRecord<int32_t>(c.record, 1, 1); }
  BodyGroupStatus<int32_t> status() const { return BodyGroupStatus<int32_t>(c.status, 1, 1); }
  int32_t* ints(SystemArray a) const {
    return c.iwa + (ArraySlots<const int32_t>(c.ipdms)[a] - 1);
  }
  float* reals(SystemArray a) const { return reinterpret_cast<float*>(ints(a)); }
  int64_t elements(SystemArray a) const { return DMS_INQUIRE(c.iwa, a, 1); }
  int32_t* text(GroupTextWord w) const { return second() ? c.text + (w - 1) : nullptr; }

  // The body's table of array a at start word w, with the rest of the array as its room (empty
  // in the first scan).
  std::span<float> table(SystemArray a, BodyWord w) const {
    // Start words are meaningful only in the second scan, so the first gets no table. With 100
    // elements and start 41 the room is 60; start 101 gives room 0, an empty span, and a start
    // below 1 or beyond 101 gives no table at all.
    if (!second()) return {};
    const int64_t start = record()[w];
    const int64_t room = elements(a) - start + 1;
    if (start < 1 || room < 0) return {};
    return {reals(a) + (start - 1), static_cast<std::size_t>(room)};
  }
  std::span<int32_t> int_work() const {
    // The work arrays were sized in the first scan to the largest single need. Groups reuse them
    // from the first element, so nothing in them may be expected to survive into the next group.
    if (!second()) return {};
    return {ints(kIntWorkArray), static_cast<std::size_t>(std::max<int64_t>(elements(kIntWorkArray), 0))};
  }
  std::span<float> dir_work() const {
    if (!second()) return {};
    return {reals(kRealWorkArray), static_cast<std::size_t>(std::max<int64_t>(elements(kRealWorkArray), 0))};
  }
  // The word must be one of the body pointer words: for another, body_pointer_slot gives -1 and
  // the addition would land before the array. Called in the second scan only, once a group has
  // been read and kept.
  void take(BodyWord w, int64_t size) const { c.taken[body_pointer_slot(w)] += size; }
  // A fixed-size table of the second scan: its place when the room holds it, else nullptr after
  // one error (the group is then passed over).
  float* fixed_table(SystemArray a, BodyWord w, int64_t words, float* scratch) const {
    // The first scan still needs a place to read into, so it gets the caller's scratch, which must
    // hold the full fixed size. On a failed fit the group's cards are passed over, so that the
    // body reader continues with the card after the group.
    if (!second()) return scratch;
    const std::span<float> t = table(a, w);
    if (fits(1, words, static_cast<int64_t>(t.size()), c.lpu, c.ierr)) return t.data();
    pass_over_group();
    return nullptr;
  }

  void retardation(bool keep) {
    // A group that is not kept still goes through its reader with the skip flag set, because its
    // cards have to be consumed.
    const int32_t skip = keep ? 0 : 1;
    int32_t scratch_status = 0, max_nret = 0, value_words = 0, index_words = 0, count = 0;
    float scratch_delay = 0;
    int32_t scratch_flag = 0;
    const bool store = second() && keep;
    // The delay and its flag belong to the system, not to the body: they go to the constants and
    // the key data. In the first scan, or for a group not kept, they end in local variables.
    float& delay = store ? reals(kConstantArray)[kTimeDelayCopyWord - 1] : scratch_delay;
    int32_t& delay_flag = store ? key()[kIrret] : scratch_flag;
    std::span<int32_t> index;
    // Retardation uses two arrays, an integer index and the real values, each with its own start
    // word. Both must be advanced together below.
    if (store) {
      const int64_t start = record()[kRetardationIndexStart];
      index = {ints(kKretf) + (start - 1),
               static_cast<std::size_t>(std::max<int64_t>(elements(kKretf) - start + 1, 0))};
    }
    RERETF(kBodyRetardation, c.name, c.name, index, 0,
           store ? table(kRetf, kRetardationStart) : std::span<float>(),
           store ? text(kRetardationText) : nullptr,
           second() ? status()[kRetardationStatus] : scratch_status, max_nret, value_words,
           index_words, count, delay, delay_flag, c.pass, skip, c.print_level, c.ibatch,
           c.term_out, c.lpu, c.ierr);
    // Returning before either scan's bookkeeping keeps the count and the starts in step: a dropped
    // group is neither counted in the first scan nor taken in the second.
    if (!keep) return;
    if (!second()) {
      key()[kNikret] += index_words;
      key()[kNiretf] += value_words;
      return;
    }
    record()[kMaxRetardationValues] = max_nret;
    record()[kRetardationElements] = count;
    take(kRetardationIndexStart, index_words);
    take(kRetardationStart, value_words);
  }

  void stiffness() {
    // Room is checked for the whole 42-word block, while the start moves by the size the reader
    // returns.
    float scratch[42];
    int32_t scratch_status = 0, istmod = 0, size = 0;
    float* block = fixed_table(kStif, kStiffnessStart, 42, scratch);
    if (block == nullptr) return;
    RESTIF(block, text(kStiffnessText), second() ? status()[kStiffnessStatus] : scratch_status,
           istmod, size, c.pass, c.print_level, c.ibatch, c.term_out, c.lpu, c.ierr);
    if (!second()) {
      key()[kNistif] += size;
      return;
    }
    record()[kStiffnessModel] = istmod;
    take(kStiffnessStart, size);
  }

  // Linear and quadratic damping share one reader and one block size of 36 words; the kind selects
  // the array, start word, text place, status word and key word, which must be switched together.
  void damping(int32_t kind) {
    const bool linear = kind == kLinearDampingKind;
    const SystemArray a = linear ? kDmpl : kDmpq;
    const BodyWord w = linear ? kLinearDampingStart : kQuadDampingStart;
    float scratch[36];
    int32_t scratch_status = 0, size = 0;
    float* block = fixed_table(a, w, 36, scratch);
    if (block == nullptr) return;
    REDMP(block, text(linear ? kLinearDampingText : kQuadDampingText),
          second() ? status()[linear ? kLinearDampingStatus : kQuadDampingStatus] : scratch_status,
          size, kind, c.pass, c.print_level, c.lpu, c.ierr);
    if (!second()) {
      key()[linear ? kNidmpl : kNidmpq] += size;
      return;
    }
    take(w, size);
  }

  // The transfer-function groups of kinds 1 to 4.
  struct TransferPlaces {
    SystemArray array;
    BodyWord start;
    GroupTextWord text;
    StatusWord flags;
    KeyWord size_key;
    // The table row of kind 4 fills these three words with a placeholder; transfer() stores its
    // counts by name and must not use them for that kind.
    BodyWord dirs;   // NDIRX (kinds 1-3; kind 4 its own words)
    BodyWord freqs;
    BodyWord symmetry;
  };

  void transfer(int32_t kind, bool keep) {
    static constexpr TransferPlaces kPlaces[4] = {
        {kF1tr, kWaveForceStart, kWaveForceText, kWaveForceStatus, kNif1tr, kWaveForceDirs,
         kWaveForceFreqs, kWaveForceSymmetry},
        {kR1tr, kMotionStart, kMotionText, kMotionStatus, kNir1tr, kMotionDirs, kMotionFreqs,
         kMotionSymmetry},
        {kWadr, kDriftForceStart, kDriftForceText, kDriftForceStatus, kNiwadr, kDriftForceDirs,
         kDriftForceFreqs, kDriftForceSymmetry},
        {kRqtf, kQtfStart, kQtfText, kQtfStatus, kNrqtf, kQtfFreqs, kQtfFreqs, kQtfFreqs},
    };
    const TransferPlaces& p = kPlaces[kind - 1];
    const bool store = second() && keep;
    // One scratch array serves two outputs: the table pointers from its first word and the flags
    // from its eleventh. When the group is stored, the pointers go to the record words directly
    // after the start word.
    int32_t scratch_words[kFixedBodyWords] = {};
    int32_t* pointers = store ? record().at(p.start) + 1 : scratch_words;
    int32_t* flags = store ? status().at(p.flags) : scratch_words + 10;
    int32_t ndirx = 0, ndr2x = 0, nfre = 0, nfre2 = 0, modqtf = 0, point = 0, size = 0;
    int32_t entries = 0, ndirx_copy = 0, ncol = 0, isym = 0;
    const bool qtf = kind == kQuadraticTransfer;
    std::span<float> columns;
    // Column data has its own running word in the counters, carried from body to body, rather than
    // a slot in `taken`.
    if (store && qtf) {
      const int64_t at = c.counters.qtf_column_word;
      columns = {reals(kQtfColumns) + (at - 1),
                 static_cast<std::size_t>(std::max<int64_t>(elements(kQtfColumns) - at + 1, 0))};
    }
    RETRAN(store ? table(p.array, p.start) : std::span<float>(), store ? text(p.text) : nullptr,
           ndirx, ndr2x, nfre, nfre2, modqtf, pointers, point, size, flags, kind,
           store ? int_work() : std::span<int32_t>(), entries,
           store ? dir_work() : std::span<float>(), ndirx_copy, columns, ncol, c.pass, c.module,
           isym, keep ? 0 : 1, c.print_level, c.ibatch, c.term_out, c.lpu, c.ierr);
    if (!keep) return;
    const KeyData<int32_t> k = key();
    if (!second()) {
      // Table sizes add up because the tables of all bodies stay in the array; work sizes take the
      // maximum because the space is reused. Two groups needing 200 and 500 entries ask for 500,
      // not 700.
      k[p.size_key] += size;
      k[kNiwork] = std::max(k[kNiwork], entries);
      k[kRealWorkSize] = std::max(k[kRealWorkSize], ndirx_copy);
      if (qtf) k[kQtfIndexSize] += kRealsPerColumn * std::max(ncol, 0);
      return;
    }
    const BodyKeyRecord<int32_t> r = record();
    if (qtf) {
      r[kQtfFreqs] = nfre;
      r[kQtfFreqs2] = nfre2;
      r[kQtfDirections] = ndirx;
      r[kQtfDirections2] = ndr2x;
      r[kQtfModelCode] = modqtf;
      r[kQtfSymmetryCode] = isym;
      // The start is recorded before the counter moves on. With the counter at 1 and 3 columns,
      // this body gets start 1 and the next column data begins at word 13. A negative column count
      // moves nothing.
      r[kQtfColumnStart] = c.counters.qtf_column_word;
      r[kQtfColumnCount] = ncol;
      r[kQtfColumnReals] = kRealsPerColumn;
      status()[kQtfColumnStatus] = ncol > 0 ? 1 : 0;
      c.counters.qtf_column_word += kRealsPerColumn * std::max(ncol, 0);
    } else {
      r[p.dirs] = ndirx;
      r[p.freqs] = nfre;
      r[p.symmetry] = isym;
    }
    take(p.start, size);
    k[kMaxWaveDirections] = std::max(k[kMaxWaveDirections], ndirx);
  }

  // Wind, linear current and quadratic current differ in their places; any code other than the
  // first two is treated as quadratic current, so the caller must pass one of the three.
  void coefficients(int32_t code) {
    const bool wind = code == kWindCoefficients;
    const bool linear = code == kLinearCurrent;
    const SystemArray a = wind ? kWico : linear ? kC1co : kC2co;
    const BodyWord start = wind ? kWindStart : linear ? kLinCurrentStart : kQuadCurrentStart;
    int32_t scratch_status = 0, n = 0, size = 0, isym = 0, istrip = 0;
    int32_t& flag = second() ? status()[wind ? kWindStatus
                                             : linear ? kLinCurrentStatus : kQuadCurrentStatus]
                             : scratch_status;
    if (wind) {
      REWICO(table(a, start), text(kWindText), n, size, flag, c.module, isym, c.pass,
             c.print_level, c.lpu, c.ierr);
    } else {
      RECUCO(table(a, start), text(linear ? kLinCurrentText : kQuadCurrentText), n, size, flag,
             linear ? kLinearCurrentKind : kQuadraticCurrentKind, c.module, isym, istrip, c.pass,
             c.print_level, c.lpu, c.ierr);
    }
    if (!second()) {
      key()[wind ? kNiwico : linear ? kNic1co : kNic2co] += size;
      return;
    }
    const BodyKeyRecord<int32_t> r = record();
    if (wind) {
      r[kWindDirs] = n;
      r[kWindSymmetry] = isym;
    } else if (linear) {
      r[kLinCurrentDirs] = n;
      r[kLinCurrentSymmetry] = isym;
      r[kLinCurrentSet] = 0;
    } else {
      r[kQuadCurrentDirs] = n;
      r[kQuadCurrentSymmetry] = isym;
      r[kStripModel] = istrip;
      r[kQuadCurrentSet] = 0;
    }
    take(start, size);
  }

  // "FIRS ORDE DIFF": one entry of array 88 per group of the system, its block in array 89; the
  // acceleration tables follow the highest table of the group.
  void diffracted_wave() {
    const KeyData<int32_t> k = key();
    // The 8 spare words take the flag that runs past the end of the entry in the first scan.
    int32_t scratch[kEntryWords + 8] = {};
    int32_t* entry = scratch;
    const BodyKeyRecord<int32_t> r = record();
    std::span<float> block;
    if (second()) {
      // Zero means that no earlier body has set a start, so this body's entries begin at word 1.
      // Otherwise the loop at the end of an earlier body's group has already put the right start
      // here.
      if (r[kDiffEntryStart] == 0) r[kDiffEntryStart] = 1;
      int32_t* entries = ints(kDiffEntryArray);
      const int64_t count = elements(kDiffEntryArray) / kEntryWords;
      // Entries are filled in order over all bodies, so the first one whose read flag is zero is
      // the next free one.
      int64_t e = 0;
      while (e < count && entries[e * kEntryWords + kEntryFlags - 1] != 0) ++e;
      // With every entry in use the position asked for lies past the end, so fits() reports the
      // error: two entries fill 32 elements, and the third would need 33 to 48.
      if (e == count) {
        fits(e * kEntryWords + 1, kEntryWords, elements(kDiffEntryArray), c.lpu, c.ierr);
        return pass_over_group();
      }
      entry = entries + e * kEntryWords;
      // The first entry has no predecessor to give it a block start, so it is set here; later
      // entries receive theirs when the group before them is finished.
      if (e == 0) {
        entry[kEntryBlock - 1] = 1;
        reals(kDiffRealArray)[0] = 1.0f;
      }
      const int64_t at = entry[kEntryBlock - 1];
      block = {reals(kDiffRealArray) + (at - 1),
               static_cast<std::size_t>(std::max<int64_t>(elements(kDiffRealArray) - at + 1, 0))};
    }
    int32_t ndirx = 0, ndr2x = 0, nfre = 0, nfre2 = 0, modqtf = 0, point = 0, size = 0;
    int32_t entries = 0, ndirx_copy = 0, ncol = 0, isym = 0;
    RETRAN(block, text(kDiffractedWaveText), ndirx, ndr2x, nfre, nfre2, modqtf,
           entry + (kEntryTables - 1), point, size, entry + (kEntryFlags - 1), kDiffractedWave,
           int_work(), entries, dir_work(), ndirx_copy, {}, ncol, c.pass, c.module, isym, 0,
           c.print_level, c.ibatch, c.term_out, c.lpu, c.ierr);
    if (!second()) {
      k[kDiffEntrySize] += kEntryWords;
      k[kDiffRealSize] += size;
      k[kNiwork] = std::max(k[kNiwork], entries);
      k[kRealWorkSize] = std::max(k[kRealWorkSize], ndirx_copy);
      return;
    }
    const int32_t* flag = entry + (kEntryFlags - 1);
    // Flag 0 belongs to the group, 1 to 3 to the velocities and 4 to the elevation. An elevation
    // table together with one or two velocity tables is fatal; with none or all three it passes.
    const int32_t velocities = flag[1] + flag[2] + flag[3];
    if (flag[4] == 1 && velocities != 0 && velocities != 3) {
      error_line(c.lpu, "*** ERROR ***");
      fio::write_record(c.lpu, "");
      fio::write_record(c.lpu, "     DIFFRACTED WAVE TRANSFER FUNCTIONS for body: " +
                                   std::string(c.name.view()));
      fio::write_record(c.lpu, "");
      fio::write_record(c.lpu, "     TRF's must be given WAVE ELEV. only, or for both");
      fio::write_record(c.lpu, "      WAVE ELEV., VELX, VELY and VELZ");
      c.ierr = -999;
      return;
    }
    ++r[kDiffEntryCount];
    entry[kEntryFreqs - 1] = nfre;
    entry[kEntryDirs - 1] = ndirx;
    // The reader returns table starts relative to the block. In a block at word 101, start 4
    // becomes 104; zero stays zero and marks an absent table.
    const int32_t base = entry[kEntryBlock - 1];
    int64_t highest = 0;
    for (int t = 0; t < 4; ++t) {
      int32_t& start = entry[kEntryTables - 1 + t];
      if (start != 0) start += base - 1;
      highest = std::max<int64_t>(highest, start);
    }
    // Two reals for each pair of frequency and direction: 20 frequencies and 8 directions give 320
    // words.
    const int64_t table_words = 2 * int64_t{nfre} * ndirx;
    float* reals89 = reals(kDiffRealArray);
    for (int t = 0; t < 3; ++t) {
      int32_t& acceleration = entry[kEntryAccelerations - 1 + t];
      const int32_t velocity = entry[kEntryTables - 1 + t];
      acceleration = 0;
      if (velocity == 0) continue;
      // `highest` is the start of the last table, so one table length further is the first free
      // place. From 401 with 320 words the accelerations start at 721, 1041 and 1361; an absent
      // velocity uses no place and leaves its acceleration start at 0.
      highest += table_words;
      if (!fits(highest, table_words, elements(kDiffRealArray), c.lpu, c.ierr)) return;
      acceleration = static_cast<int32_t>(highest);
      DIFFERENTIATE_TRANSFER_FUNCTION(ndirx, nfre, reals89 + (base - 1) + 3,
                                      reals89 + (velocity - 1), reals89 + (acceleration - 1));
    }
    // Overwrites a word of the flag range, so it has to follow the check of the flags above.
    entry[kEntryPoint - 1] = point;
    // The next block follows by the size the reader returned, so that size has to cover the
    // acceleration tables as well, or the next group would overwrite them.
    const int64_t next = int64_t{base} + size;
    if (next < k[kDiffRealSize] && entry + kEntryWords < ints(kDiffEntryArray) + elements(kDiffEntryArray))
      entry[kEntryWords + kEntryBlock - 1] = static_cast<int32_t>(next);
    status()[kDiffWaveStatus] = 1;
    // Repeated after every group with the raised count, so the last group's values stand. A body
    // starting at 1 with two groups gives the later bodies start 33. These records are addressed
    // through the whole array 20, hence the real record length and body number.
    for (int32_t j = c.ib + 1; j <= k.bodies(); ++j) {
      const BodyKeyRecord<int32_t> later(ints(kIkbdy), k[kNikbdy], j);
      later[kDiffEntryStart] = r[kDiffEntryStart] + kEntryWords * r[kDiffEntryCount];
    }
    k[kMaxWaveDirections] = std::max(k[kMaxWaveDirections], ndirx);
  }

  void drift_damping() {
    int32_t scratch_status = 0, method = 0, nwadd = 0, s1 = 0;
    int32_t& flag = second() ? status()[kDriftDampingStatus] : scratch_status;
    REWADD(table(kWadd, kDriftDampingStart), text(kDriftDampingText), method, nwadd, s1, flag,
           c.pass, c.print_level, c.lpu, c.ierr);
    const KeyData<int32_t> k = key();
    const BodyKeyRecord<int32_t> r = record();
    // The first reader finds the method. Damping by period is complete at this point; the Newman
    // method continues with a second reader, its own array and its own start word.
    if (method == kDampingByPeriod) {
      if (second()) {
        r[kDriftDampingPeriods] = nwadd;
        take(kDriftDampingStart, s1);
      } else {
        k[kNiwadd] += s1;
      }
      return;
    }
    if (method != kNewmanDamping || c.ierr <= -10) return;
    int32_t scratch_words[kPointerListLength] = {};
    int32_t ndirx = 0, nfre = 0, s2 = 0, isym = 0, entries = 0, ndirx_copy = 0;
    // Both readers report through the same status word. It is cleared for the second one and ends
    // as 2, which tells this method's data from that of the first reader.
    if (second()) flag = 0;
    // The nine table starts go to the words right after start word 119, that is 120 to 128 of the
    // body's record.
    REWAD2(table(kWadd2, kDriftDamping2Start), ndirx, nfre,
           second() ? r.at(kDriftDamping2Start) + 1 : scratch_words, s2, flag, isym, int_work(),
           entries, dir_work(), ndirx_copy, c.pass, 0, c.print_level, c.ibatch, c.term_out,
           c.lpu, c.ierr);
    if (!second()) {
      k[kDriftDamping2Size] += s2;
      k[kNiwork] = std::max(k[kNiwork], entries);
      k[kRealWorkSize] = std::max(k[kRealWorkSize], ndirx_copy);
      return;
    }
    flag = 2;
    r[kDriftDampingSymmetry] = isym;
    r[kDriftDamping2Dirs] = ndirx;
    r[kDriftDamping2Freqs] = nfre;
    take(kDriftDamping2Start, s2);
    k[kMaxWaveDirections] = std::max(k[kMaxWaveDirections], ndirx);
  }
};

}  // namespace

// The body type decides three groups: type 2 drops retardation and first-order wave forces, types
// 1 and 4 drop first-order motions. The choice depends on nothing that differs between the scans,
// so both make the same one.
void read_body_table_group(const BodyTableContext& c, int32_t code) {
  TableGroupRead g{c};
  const int32_t t = c.ibdtyp;
  switch (code) {
    case kRetardation:
      return g.retardation(t != kSeparated6Dof);
    case kHydroStiffness:
      return g.stiffness();
    case kLinearDamping:
      return g.damping(kLinearDampingKind);
    case kQuadDamping:
      return g.damping(kQuadraticDampingKind);
    case kFirstOrderWave:
      return g.transfer(kWaveForceTransfer, t != kSeparated6Dof);
    case kFirstOrderMotion:
      return g.transfer(kMotionTransfer, t != kTotal6Dof && t != kMotionInput);
    case kSecondOrderWave:
      return g.transfer(kDriftForceCoefficients, true);
    case kQuadTransfer:
      return g.transfer(kQuadraticTransfer, true);
    case kWindCoefficients:
    case kLinearCurrent:
    case kQuadCurrent:
      return g.coefficients(code);
    case kWaveDriftDamping:
      return g.drift_damping();
    case kFirstOrderDiff:
      return g.diffracted_wave();
    default:
      // An identifier without a reader is refused as an input error rather than passed over in
      // silence.
      refuse_unread_group(FCStr("            "), kInBody, c.lpu, c.ierr);
  }
}

}  // namespace vork
