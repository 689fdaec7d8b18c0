// System-description dump: every record is read where the system reader lays it out, through
// the views of system_records.h.
#include "frame/system_dump.h"

#include <algorithm>
#include <string_view>

#include "core/packing.h"
#include "core/trace.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

using Key = KeyData<const int32_t>;

// ---- Key data --------------------------------------------------------------------------------

// The words of one line of the key-data print: the value 0 in place of an unused word (IDUM),
// and the end of a line of fewer than five pairs.
constexpr KeyWord kZeroValue = static_cast<KeyWord>(0);
constexpr KeyWord kNoPair = static_cast<KeyWord>(-1);

struct KeyRow {
  std::string_view names[5];
  KeyWord words[5];
};

// The printed names are the dump's own; NIDRLF is the name it prints for word 41 (NIKCUR).
constexpr KeyRow kKeyRows[16] = {
    {{"NTXBDY", "NTXARR", "NFNAM", "MOTYP", "NFIXBD"}, {kNtxbdy, kNtxarr, kNfnam, kMotyp, kNfixbd}},
    {{"NBDY"}, {kNbdy, kNoPair, kNoPair, kNoPair, kNoPair}},
    {{"NIKBDY", "NIRBDY", "IDUM", "NIAMAS", "NIKRET"}, {kNikbdy, kNirbdy, kZeroValue, kNiamas, kNikret}},
    {{"NIRETF", "NISTIF", "NIDMPL", "NIDMPQ", "NIF1TR"}, {kNiretf, kNistif, kNidmpl, kNidmpq, kNif1tr}},
    {{"NIR1TR", "NIWICO", "NIC1CO", "NIC2CO", "NIDRLF"}, {kNir1tr, kNiwico, kNic1co, kNic2co, kNikcur}},
    {{"NIWADR", "NIROLL", "NIRSML", "MAXELM", "NIKELM"}, {kNiwadr, kNiroll, kNirsml, kMaxelm, kNikelm}},
    {{"NIRELM", "NIKDYN", "NIRDYN", "MAXSPF", "MAXCMP"}, {kNirelm, kNikdyn, kNirdyn, kMaxspf, kMaxcmp}},
    {{"NIKSPF", "NIRSPF", "MAXXFO", "NIKXFO", "NIRXFO"}, {kNikspf, kNirspf, kMaxxfo, kNikxfo, kNirxfo}},
    {{"NCPL", "MAXCPL", "NIKCPL", "NIRCPL", "NJNT"}, {kNcpl, kMaxcpl, kNikcpl, kNircpl, kNjnt}},
    {{"MAXJNT", "NIKJNT", "NIRJNT", "NIRW", "NREW"}, {kMaxjnt, kNikjnt, kNirjnt, kNirw, kNrew}},
    {{"NCUSTA", "NWISTA", "NNWSP1", "NNWSP2", "NNREWA"}, {kNcusta, kNwista, kNnwsp1, kNnwsp2, kNnrewa}},
    {{"NNCUPA", "NNSPF", "MAXTHR", "NIKTHR", "NIRTHR"}, {kNncupa, kNnspf, kMaxthr, kNikthr, kNirthr}},
    {{"IRRET", "NIWORK", "NIKDHF", "NIRDHF", "NIWADD"}, {kIrret, kNiwork, kNikdhf, kNirdhf, kNiwadd}},
    {{"NIXSTO"}, {kNixsto, kNoPair, kNoPair, kNoPair, kNoPair}},
    {{"IREW", "IIRW", "ICUSTA", "IWISTA", "NDIRWA"}, {kIrew, kIirw, kIcusta, kIwista, kNdirwa}},
    {{"NRQTF"}, {kNrqtf, kNoPair, kNoPair, kNoPair, kNoPair}},
};

struct RunDate {
  std::string_view program;
  KeyWord first;  // year, month, day, hour, minute, second from here
};
constexpr RunDate kRunDates[4] = {{"PELGIR", kPelgirDate},
                                   {"KEPLAN", kKeplanDate},
                                   {"RUVOTA", kRuvotaDate},
                                   {"ZOBANE", kZobaneDate}};

// ---- Texts and file names --------------------------------------------------------------------

constexpr int32_t kTitleWords = 3 * kShortLineWords;  // three 60-character lines

struct SystemText {
  std::string_view name;
  SystemTextWord first;
};
constexpr SystemText kSystemTexts[4] = {{"TXSYS", kSystemTitles},
                                        {"TXINI", kInitialConditionText},
                                        {"TXSIM", kRunText},
                                        {"TXENV", kEnvironmentText}};

// The texts of a body's block after its titles, one 120-character line each from TXMASS on.
constexpr std::string_view kBodyTexts[18] = {"TXMASS", "TXRET",  "TXSTF",  "TXDPL",  "TXDPQ",
                                             "TXFO1",  "TXMO1",  "TXWICO", "TXC1CO", "TXC2CO",
                                             "TXDRLF", "TXWADR", "TXROLL", "TXSML",  "TXPOS",
                                             "TXDYN",  "TXDHF",  "TXWADD"};

// The 14 slots of array 14 in order; PRIFL and PLOFL with the program letter (I input, S static,
// D dynamic, O output).
constexpr std::string_view kFileNames[14] = {"INPFIL", "ETSFIL", "SYSFIL", "INIFIL", "PREFIL",
                                             "TSFIL",  "PRIFLI", "PRIFLS", "PRIFLD", "PRIFLO",
                                             "PLOFLI", "PLOFLS", "PLOFLD", "PLOFLO"};

// The six constants of array 12 that the dump shows, words 1 to 6.
constexpr std::string_view kConstantNames[6] = {"GRAV", "RHOW", "RHOA", "DEPTH", "DIRSLO", "SLOPE"};

// ---- System arrays ---------------------------------------------------------------------------

enum class Kind { kInt, kReal, kDouble };

struct ArrayRow {
  Kind kind;
  std::string_view name;
  SystemArray entry;
  int64_t (*length)(const Key&);  // from the key data, as the reader dimensions the array
};

inline int64_t w(const Key& k, KeyWord word) { return k[word]; }

constexpr Kind I = Kind::kInt, R = Kind::kReal, D = Kind::kDouble;
constexpr ArrayRow kArrays[] = {
    {I, "IRBDY", kIrbdy, [](const Key& k) { return w(k, kNirbdy) * w(k, kNbdy); }},
    {R, "POSINI", kPosini, [](const Key& k) { return kBodyLocationWords * w(k, kNbdy); }},
    {R, "COG", kCog, [](const Key& k) { return kBodyGravityCentreWords * w(k, kNbdy); }},
    {R, "RMAS", kRmas, [](const Key& k) { return kBodyMassWords * w(k, kNbdy); }},
    {R, "AMAS", kAmas, [](const Key& k) { return w(k, kNiamas); }},
    {I, "KRETF", kKretf, [](const Key& k) { return w(k, kNikret); }},
    {R, "RETF", kRetf, [](const Key& k) { return w(k, kNiretf); }},
    {R, "STIF", kStif, [](const Key& k) { return w(k, kNistif); }},
    {R, "DMPL", kDmpl, [](const Key& k) { return w(k, kNidmpl); }},
    {R, "DMPQ", kDmpq, [](const Key& k) { return w(k, kNidmpq); }},
    {R, "F1TR", kF1tr, [](const Key& k) { return w(k, kNif1tr); }},
    {R, "R1TR", kR1tr, [](const Key& k) { return w(k, kNir1tr); }},
    {R, "WICO", kWico, [](const Key& k) { return w(k, kNiwico); }},
    {R, "C1CO", kC1co, [](const Key& k) { return w(k, kNic1co); }},
    {R, "C2CO", kC2co, [](const Key& k) { return w(k, kNic2co); }},
    // Array 37 holds the start index of each user-library function's data and the index after
    // the last: integers in an array defined as real, like the thruster records below.
    {I, "DRLF", kLibraryStartArray, [](const Key& k) { return w(k, kUserLibraryCount) + 1; }},
    {R, "WADR", kWadr, [](const Key& k) { return w(k, kNiwadr); }},
    {R, "ROLL", kRoll, [](const Key& k) { return w(k, kNiroll); }},
    {R, "RSML", kRsml, [](const Key& k) { return w(k, kNirsml); }},
    {I, "KELM", kKelm, [](const Key& k) { return w(k, kNikelm); }},
    {R, "RELM", kRelm, [](const Key& k) { return w(k, kNirelm); }},
    {I, "KDYN", kKdyn, [](const Key& k) { return w(k, kNikdyn); }},
    {R, "RDYN", kRdyn, [](const Key& k) { return w(k, kNirdyn); }},
    {I, "KSPF", kKspf, [](const Key& k) { return w(k, kNikspf); }},
    {R, "RSPF", kRspf, [](const Key& k) { return w(k, kNirspf); }},
    {I, "KXFO", kKxfo, [](const Key& k) { return w(k, kNikxfo); }},
    {R, "RXFO", kRxfo, [](const Key& k) { return w(k, kNirxfo); }},
    {I, "KTHR", kKthr, [](const Key& k) { return w(k, kNikthr); }},
    {R, "RTHR", kRthr, [](const Key& k) { return w(k, kNirthr); }},
    {I, "KDHF", kKdhf, [](const Key& k) { return w(k, kNikdhf); }},
    {R, "RDHF", kRdhf, [](const Key& k) { return w(k, kNirdhf); }},
    {I, "KCPL", kKcpl, [](const Key& k) { return w(k, kNikcpl) * w(k, kNcpl); }},
    {D, "RCPL", kRcpl, [](const Key& k) { return w(k, kNircpl); }},
    {I, "KJNT", kKjnt, [](const Key& k) { return w(k, kNikjnt) * w(k, kNjnt); }},
    {R, "RJNT", kRjnt, [](const Key& k) { return w(k, kNirjnt) * w(k, kNjnt); }},
    {R, "WADD", kWadd, [](const Key& k) { return w(k, kNiwadd); }},
    {I, "IIRWAV", kIirwav, [](const Key& k) { return kIrregularWaveRecordWords * w(k, kNirw); }},
    {R, "WAVSP1", kWavsp1, [](const Key& k) { return w(k, kNnwsp1); }},
    {R, "WADRP1", kWadrp1, [](const Key& k) { return kWaveDriftRecordWords * w(k, kNirw); }},
    {R, "WAVSP2", kWavsp2, [](const Key& k) { return w(k, kNnwsp2); }},
    {R, "WADRP2", kWadrp2, [](const Key& k) { return kWaveDriftRecordWords * w(k, kNirw); }},
    {I, "IREWAV", kIrewav, [](const Key& k) { return kRegularWaveRecordWords * w(k, kNrew); }},
    {R, "RREWAV", kRrewav, [](const Key& k) { return w(k, kNnrewa); }},
    {I, "ICURPA", kIcurpa, [](const Key& k) { return w(k, kNikcur) * w(k, kNcusta); }},
    {R, "RCURPA", kRcurpa, [](const Key& k) { return w(k, kNncupa); }},
    {I, "IWINPA", kIwinpa, [](const Key& k) { return kWindConditionWords * w(k, kNwista); }},
    {R, "RWINPA", kRwinpa, [](const Key& k) { return w(k, kWindRecordReals) * w(k, kNwista); }},
    {I, "MOTMOD", kMotmod, [](const Key& k) { return w(k, kNbdy); }},
    {I, "MOELIM", kMoelim, [](const Key& k) { return kBodyEliminationWords * w(k, kNbdy); }},
    {R, "RQTF", kRqtf, [](const Key& k) { return w(k, kNrqtf); }},
};

// ---- The dump --------------------------------------------------------------------------------

// The system model as the dump reads it: the work space in its three views, the key data and
// the start indices. Each step writes one part of the dump on the print unit.
class SystemDump {
 public:
  SystemDump(const int32_t* iw, const float* rw, const double* dw, const int32_t* ikey,
             const int32_t* ipdms, int32_t lpu, int32_t& ierr)
      : iw_(iw), rw_(rw), dw_(dw), key_(ikey), slots_(ipdms), lpu_(lpu), ierr_(ierr) {}

  void banner() const;
  void key_data() const;
  void run_times() const;
  void constants() const;
  void texts() const;
  void file_names() const;
  void body_records() const;
  void system_arrays() const;

 private:
  int32_t start(SystemArray n) const { return slots_[n]; }
  // A text of `words` words from element `first` of the integer work space: a line with its
  // name, lines of 60 characters (15 words), an empty line.
  void text(std::string_view name, const int32_t* first, int32_t words) const;
  // A named array; a start index below 1 (no storage) dumps an empty array.
  void array(Kind kind, std::string_view name, SystemArray entry, int64_t len) const;

  const int32_t* iw_;
  const float* rw_;
  const double* dw_;
  Key key_;
  ArraySlots<const int32_t> slots_;
  int32_t lpu_;
  int32_t& ierr_;
};

void SystemDump::text(std::string_view name, const int32_t* first, int32_t words) const {
  fio::Rec r;
  r.X(5).A(name).T(12).A(" : ");  // the name in six columns
  fio::put(lpu_, r);
  for (int32_t w = 0; w < words; w += kShortLineWords) {
    char buf[60];
    const int32_t nw = std::min(kShortLineWords, words - w);
    UNPACK_TEXT_WORDS(FStr(buf, 60), first + w, nw);
    r.clear().X(5).A(std::string_view(buf, static_cast<std::size_t>(4 * nw)));
    fio::put(lpu_, r);
  }
  fio::blank(lpu_);
}

void SystemDump::array(Kind kind, std::string_view name, SystemArray entry, int64_t len) const {
  const int32_t v = start(entry);
  const int32_t n = v >= 1 ? static_cast<int32_t>(std::max<int64_t>(len, 0)) : 0;
  const int64_t offset = v >= 1 ? v - 1 : 0;
  switch (kind) {
    case Kind::kInt: return DUMP_INT_ARRAY(name, iw_ + offset, n, lpu_, ierr_);
    case Kind::kReal: return DUMP_REAL_ARRAY(name, rw_ + offset, n, lpu_, ierr_);
    case Kind::kDouble: return DUMP_DOUBLE_ARRAY(name, dw_ + offset, n, lpu_, ierr_);
  }
}

// Banner.
void SystemDump::banner() const {
  fio::blank(lpu_, 2);
  fio::put(lpu_, "     +-------------------------------------+");
  fio::put(lpu_, "     !   DUMP OF SYSTEM DESCRIPTION DATA   !");
  fio::put(lpu_, "     +-------------------------------------+");
  fio::blank(lpu_, 2);
}

// Key data, one list line per row.
void SystemDump::key_data() const {
  for (const KeyRow& row : kKeyRows) {
    auto value = [&](int k) { return row.words[k] > 0 ? key_[row.words[k]] : 0; };
    if (row.words[1] == kNoPair) {
      DUMP_INT(row.names[0], value(0), lpu_, ierr_);
    } else {
      DUMP_INT_LIST(row.names[0], value(0), row.names[1], value(1), row.names[2], value(2),
                    row.names[3], value(3), row.names[4], value(4), lpu_, ierr_);
    }
  }
}

// Run times of the programs: date and time fields in stored order.
void SystemDump::run_times() const {
  fio::put(lpu_, "     RUN TIME FOR MODULES:");
  fio::blank(lpu_);
  for (const RunDate& run : kRunDates) {
    const int32_t* date = key_.at(run.first);
    fio::Rec r;
    r.X(5).A(run.program).A(" DATE : ");
    for (int k = 0; k < 3; ++k) r.I(date[k], 2);
    r.A(" TIME : ");
    for (int k = 3; k < kRunDateWords; ++k) r.I(date[k], 2);
    fio::put(lpu_, r);
  }
}

// Constants: one list line and a single line.
void SystemDump::constants() const {
  const int32_t vc = start(kConstantArray);
  if (vc < 1) return;
  const float* c = rw_ + (vc - 1);
  const auto& n = kConstantNames;
  DUMP_REAL_LIST(n[0], c[0], n[1], c[1], n[2], c[2], n[3], c[3], n[4], c[4], lpu_, ierr_);
  DUMP_REAL(n[5], c[5], lpu_, ierr_);
}

// Texts of the system, of each body's block, and the lines of the specified forces, the
// couplings and the joints after the body blocks.
void SystemDump::texts() const {
  const int32_t vt = start(kTextArray);
  if (vt < 1) return;
  const int32_t* area = iw_ + (vt - 1);  // word k of array 13 is area[k - 1]
  auto word = [&](int64_t k) { return area + (k - 1); };
  for (const SystemText& t : kSystemTexts) text(t.name, word(t.first), kTitleWords);

  fio::Rec r;
  for (int32_t ib = 1; ib <= key_.bodies(); ++ib) {
    r.clear().X(5).A("TEXT STRINGS FOR BODY NO . ").I(ib, 3).A(" : ");
    fio::put(lpu_, r);
    fio::blank(lpu_, 2);
    const int64_t block = key_.body_text_start(ib) - 1;
    text("TXBDY", word(block + kBodyTitles), kTitleWords);
    int64_t k = block + kMassText;
    for (std::string_view name : kBodyTexts) {
      text(name, word(k), kTextLineWords);
      k += kTextLineWords;
    }
  }

  // One line of each specified force, coupling and joint under a numbered heading.
  auto numbered = [&](std::string_view head, int32_t n, std::string_view name, int64_t first) {
    r.clear().X(5).A(head).I(n, 3).A(" : ");
    fio::put(lpu_, r);
    text(name, word(first), kTextLineWords);
  };
  for (int32_t n = 1; n <= key_[kNnspf]; ++n)
    numbered("TEXT STRING FOR SPECIFIED FORCE NO ", n, "TXSPF", key_.spec_force_text_start(n));
  for (int32_t n = 1; n <= key_[kNcpl]; ++n)
    numbered("TEXT STRING FOR COUPLING ELEMENT NO ", n, "TXCPL", key_.coupling_text_start(n));
  // Joints continue where the three line blocks of the couplings end.
  const int64_t joints = key_.coupling_text_start(1) + int64_t{3} * kTextLineWords * key_[kNcpl];
  for (int32_t n = 1; n <= key_[kNjnt]; ++n)
    numbered("TEXT STRING FOR JOINT NO ", n, "TXCPL", joints + int64_t{kTextLineWords} * (n - 1));
}

// File names, one 60-character slot each.
void SystemDump::file_names() const {
  const int32_t vf = start(kFileNameArray);
  if (vf < 1) return;
  for (int k = 0; k < 14; ++k)
    text(kFileNames[k], iw_ + (vf - 1) + kShortLineWords * k, kShortLineWords);
}

// Body key records: the name and words 5 on of each record, ten a line; with no bodies the
// area as an integer array.
void SystemDump::body_records() const {
  const int32_t nbdy = key_.bodies();
  const int32_t nikbdy = key_.body_record_length();
  const int32_t vb = start(kIkbdy);
  if (nbdy <= 0 || vb < 1)
    return array(Kind::kInt, "IKBDY", kIkbdy, int64_t{nikbdy} * std::max(nbdy, 0));
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> rec(iw_ + (vb - 1), nikbdy, ib);
    char name[8];
    UNPACK_TEXT_WORDS(FStr(name, 8), rec.at(kBodyName), 2);
    fio::Rec r;
    r.X(5).A("BODY NO: ").I(ib, 5).A(" CHBDY: ").A(std::string_view(name, 8));
    fio::put(lpu_, r);
    r.clear().X(7).A("ARRAY  IKBDY(5:").I(nikbdy, 4).A(") ");  // from IBDTYP, word 5
    fio::put(lpu_, r);
    fio::blank(lpu_);
    r.clear();
    int col = 0;
    for (int32_t k = kBodyType; k <= nikbdy; ++k) {
      if (col == 0) r.X(7);
      r.I(rec.word(k), 8);
      if (++col == 10) {
        fio::put(lpu_, r);
        r.clear();
        col = 0;
      }
    }
    if (col > 0) fio::put(lpu_, r);
  }
}

// System arrays, each with its length from the key data.
void SystemDump::system_arrays() const {
  for (const ArrayRow& a : kArrays) array(a.kind, a.name, a.entry, a.length(key_));
}

constexpr std::string_view kName = "DMPSYS";

}  // namespace

void DMPSYS(const int32_t* iw, const float* rw, const double* dw, const int32_t* ikey,
            const int32_t* ipdms, int32_t mode, int32_t lpu, int32_t& ierr) {
  const SystemDump dump(iw, rw, dw, ikey, ipdms, lpu, ierr);
  // A status that is not 0 at a checkpoint (a dump writer failed) ends the dump with -1.
  // Banner and key data.
  dump.banner();
  dump.key_data();
  if (traced_error_exit(ierr != 0, kName, 100, lpu, ierr)) return;
  // Run times.
  dump.run_times();
  if (mode == 1) return;
  // Constants.
  dump.constants();
  if (traced_error_exit(ierr != 0, kName, 200, lpu, ierr)) return;
  // Texts, file names and body key records, written without a status test.
  dump.texts();
  dump.file_names();
  dump.body_records();
  // System arrays.
  dump.system_arrays();
  traced_error_exit(ierr != 0, kName, 500, lpu, ierr);
}

}  // namespace vork
