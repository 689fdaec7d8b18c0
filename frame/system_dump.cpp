// System-description dump.
#include "frame/system_dump.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/core/packing.h"
#include "frame/core/trace.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"

namespace vork {

namespace {

struct Dumper {
  const int32_t* iw;
  const float* rw;
  const double* dw;
  KeyData<const int32_t> key;
  ArraySlots<const int32_t> slots;
  int32_t lpu;
  int32_t& ierr;

  int32_t start(SystemArray n) const { return slots[n]; }
  void line(std::string_view t) const { fio::write_record(lpu, t); }

  // A text of `words` words at work-space element v: its name line, lines of 15 words, an empty
  // line.
  void text(const char* name, int64_t v, int32_t words) const {
    line("     " + std::string(name) + std::string(6 - std::min<std::size_t>(6, std::strlen(name)), ' ') + " : ");
    for (int32_t w = 0; w < words; w += 15) {
      char buf[60];
      const int32_t nw = std::min(15, words - w);
      UNPACK_TEXT_WORDS(FStr(buf, 60), iw + (v - 1) + w, nw);
      line("     " + std::string(buf, static_cast<std::size_t>(4 * nw)));
    }
    line("");
  }

  // Named arrays: a start index below 1 (no storage) dumps an empty array.
  int32_t length(SystemArray entry, int64_t len) const {
    return start(entry) >= 1 ? static_cast<int32_t>(std::max<int64_t>(len, 0)) : 0;
  }
  template <class T>
  const T* at(const T* base, SystemArray entry) const {
    return start(entry) >= 1 ? base + (start(entry) - 1) : base;
  }
  void ints(const char* name, SystemArray entry, int64_t len) const {
    DUMP_INT_ARRAY(std::string_view(name), at(iw, entry), length(entry, len), lpu, ierr);
  }
  void reals(const char* name, SystemArray entry, int64_t len) const {
    DUMP_REAL_ARRAY(std::string_view(name), at(rw, entry), length(entry, len), lpu, ierr);
  }
  void doubles(const char* name, SystemArray entry, int64_t len) const {
    DUMP_DOUBLE_ARRAY(std::string_view(name), at(dw, entry), length(entry, len), lpu, ierr);
  }
};

// The words of one line of the key-data print: the value 0 in place of an unused word (IDUM),
// and the end of a line of fewer than five pairs.
constexpr KeyWord kZeroValue = static_cast<KeyWord>(0);
constexpr KeyWord kNoPair = static_cast<KeyWord>(-1);

struct KeyRow {
  const char* names[5];
  KeyWord words[5];
};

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

constexpr const char* kBodyTexts[18] = {"TXMASS", "TXRET", "TXSTF", "TXDPL", "TXDPQ", "TXFO1",
                                        "TXMO1",  "TXWICO", "TXC1CO", "TXC2CO", "TXDRLF",
                                        "TXWADR", "TXROLL", "TXSML", "TXPOS", "TXDYN", "TXDHF",
                                        "TXWADD"};

constexpr const char* kFileNames[14] = {"INPFIL", "ETSFIL", "SYSFIL", "INIFIL", "PREFIL",
                                        "TSFIL",  "PRIFLI", "PRIFLS", "PRIFLD", "PRIFLO",
                                        "PLOFLI", "PLOFLS", "PLOFLD", "PLOFLO"};

}  // namespace

void DMPSYS(const int32_t* iw, const float* rw, const double* dw, const int32_t* ikey,
            const int32_t* ipdms, int32_t mode, int32_t lpu, int32_t& ierr) {
  const Dumper d{iw, rw, dw, KeyData<const int32_t>(ikey), ArraySlots<const int32_t>(ipdms), lpu,
                 ierr};
  const KeyData<const int32_t>& key = d.key;
  auto fail = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("DMPSYS", label, lpu, ierr);
  };
  d.line("");
  d.line("");
  d.line("     +-------------------------------------+");
  d.line("     !   DUMP OF SYSTEM DESCRIPTION DATA   !");
  d.line("     +-------------------------------------+");
  d.line("");
  d.line("");
  for (const KeyRow& row : kKeyRows) {
    auto value = [&](int k) { return row.words[k] > 0 ? key[row.words[k]] : 0; };
    if (row.words[1] == kNoPair) {
      DUMP_INT(std::string_view(row.names[0]), value(0), lpu, ierr);
    } else {
      using sv = std::string_view;
      DUMP_INT_LIST(sv(row.names[0]), value(0), sv(row.names[1]), value(1), sv(row.names[2]),
                    value(2), sv(row.names[3]), value(3), sv(row.names[4]), value(4), lpu, ierr);
    }
  }
  if (ierr != 0) return fail(100);
  d.line("     RUN TIME FOR MODULES:");
  d.line("");
  const char* programs[4] = {"PELGIR", "KEPLAN", "RUVOTA", "ZOBANE"};
  const KeyWord dates[4] = {kPelgirDate, kKeplanDate, kRuvotaDate, kZobaneDate};
  for (int p = 0; p < 4; ++p) {
    const int32_t* date = key.at(dates[p]);
    fio::Rec r;
    r.X(5).A(programs[p]).A(" DATE : ");
    for (int k = 0; k < 3; ++k) r.I(date[k], 2);
    r.A(" TIME : ");
    for (int k = 3; k < 6; ++k) r.I(date[k], 2);
    d.line(r.str());
  }
  if (mode == 1) return;

  // Constants.
  const int32_t vc = d.start(kConstantArray);
  if (vc >= 1) {
    const float* c = rw + (vc - 1);
    DUMP_REAL_LIST("GRAV", c[0], "RHOW", c[1], "RHOA", c[2], "DEPTH", c[3], "DIRSLO", c[4], lpu,
                   ierr);
    DUMP_REAL("SLOPE", c[5], lpu, ierr);
  }
  if (ierr != 0) return fail(200);

  const int32_t nbdy = key.bodies();
  // Texts.
  const int32_t vt = d.start(kTextArray);
  if (vt >= 1) {
    const char* system[4] = {"TXSYS", "TXINI", "TXSIM", "TXENV"};
    const SystemTextWord first[4] = {kSystemTitles, kInitialConditionText, kRunText,
                                     kEnvironmentText};
    for (int k = 0; k < 4; ++k) d.text(system[k], vt + (first[k] - 1), 45);
    int64_t off = 180;
    for (int32_t i = 1; i <= nbdy; ++i) {
      fio::Rec r;
      r.X(5).A("TEXT STRINGS FOR BODY NO . ").I(i, 3).A(" : ");
      d.line(r.str());
      d.line("");
      d.line("");
      d.text("TXBDY", vt + off, 45);
      off += 45;
      for (const char* name : kBodyTexts) {
        d.text(name, vt + off, 30);
        off += 30;
      }
    }
    struct Group {
      KeyWord count_word;
      const char* head;
      const char* name;
    };
    for (const Group& g : {Group{kNnspf, "TEXT STRING FOR SPECIFIED FORCE NO ", "TXSPF"},
                           Group{kNcpl, "TEXT STRING FOR COUPLING ELEMENT NO ", "TXCPL"},
                           Group{kNjnt, "TEXT STRING FOR JOINT NO ", "TXCPL"}}) {
      for (int32_t k = 1; k <= key[g.count_word]; ++k) {
        fio::Rec r;
        r.X(5).A(g.head).I(k, 3).A(" : ");
        d.line(r.str());
        d.text(g.name, vt + off, 30);
        off += 30;
      }
    }
  }
  // File names.
  const int32_t vf = d.start(kFileNameArray);
  if (vf >= 1)
    for (int k = 0; k < 14; ++k) d.text(kFileNames[k], vf + 15 * k, 15);

  // Body key records.
  const int32_t nikbdy = key.body_record_length();
  const int32_t vb = d.start(kIkbdy);
  if (nbdy > 0 && vb >= 1) {
    for (int32_t i = 1; i <= nbdy; ++i) {
      const int32_t* rec = BodyKeyRecord<const int32_t>(iw + (vb - 1), nikbdy, i).data();
      char ch[8];
      UNPACK_TEXT_WORDS(FStr(ch, 8), rec, 2);
      fio::Rec r;
      r.X(5).A("BODY NO: ").I(i, 5).A(" CHBDY: ").A(std::string_view(ch, 8));
      d.line(r.str());
      r.clear().X(7).A("ARRAY  IKBDY(5:").I(nikbdy, 4).A(") ");
      d.line(r.str());
      d.line("");
      r.clear();
      int col = 0;
      for (int32_t w = 5; w <= nikbdy; ++w) {
        if (col == 0) r.X(7);
        r.I(rec[w - 1], 8);
        if (++col == 10) {
          d.line(r.str());
          r.clear();
          col = 0;
        }
      }
      if (col > 0) d.line(r.str());
    }
  } else {
    d.ints("IKBDY", kIkbdy, int64_t{nikbdy} * std::max(nbdy, 0));
  }

  // System arrays.
  const int64_t nb = nbdy;
  d.ints("IRBDY", kIrbdy, key[kNirbdy] * nb);
  d.reals("POSINI", kPosini, 6 * nb);
  d.reals("COG", kCog, 3 * nb);
  d.reals("RMAS", kRmas, 7 * nb);
  struct Arr {
    char kind;  // i integer, r real, d double
    const char* name;
    SystemArray entry;
    KeyWord len_word;
  };
  constexpr Arr plain[] = {
      {'r', "AMAS", kAmas, kNiamas},  {'i', "KRETF", kKretf, kNikret}, {'r', "RETF", kRetf, kNiretf},
      {'r', "STIF", kStif, kNistif},  {'r', "DMPL", kDmpl, kNidmpl},   {'r', "DMPQ", kDmpq, kNidmpq},
      {'r', "F1TR", kF1tr, kNif1tr},  {'r', "R1TR", kR1tr, kNir1tr},   {'r', "WICO", kWico, kNiwico},
      {'r', "C1CO", kC1co, kNic1co},  {'r', "C2CO", kC2co, kNic2co},
      {'r', "DRLF", kLibraryStartArray, kNikcur},
      {'r', "WADR", kWadr, kNiwadr},  {'r', "ROLL", kRoll, kNiroll},   {'r', "RSML", kRsml, kNirsml},
      {'i', "KELM", kKelm, kNikelm},  {'r', "RELM", kRelm, kNirelm},   {'i', "KDYN", kKdyn, kNikdyn},
      {'r', "RDYN", kRdyn, kNirdyn},  {'i', "KSPF", kKspf, kNikspf},   {'r', "RSPF", kRspf, kNirspf},
      {'i', "KXFO", kKxfo, kNikxfo},  {'r', "RXFO", kRxfo, kNirxfo},   {'i', "KTHR", kKthr, kNikthr},
      {'r', "RTHR", kRthr, kNirthr},  {'i', "KDHF", kKdhf, kNikdhf},   {'r', "RDHF", kRdhf, kNirdhf},
  };
  for (const Arr& a : plain) {
    if (a.kind == 'i')
      d.ints(a.name, a.entry, key[a.len_word]);
    else
      d.reals(a.name, a.entry, key[a.len_word]);
  }
  d.ints("KCPL", kKcpl, int64_t{key[kNikcpl]} * key[kNcpl]);
  d.doubles("RCPL", kRcpl, key[kNircpl]);
  d.ints("KJNT", kKjnt, int64_t{key[kNikjnt]} * key[kNjnt]);
  d.reals("RJNT", kRjnt, int64_t{key[kNirjnt]} * key[kNjnt]);
  d.reals("WADD", kWadd, key[kNiwadd]);
  const int64_t nirw = key[kNirw];
  d.ints("IIRWAV", kIirwav, 14 * nirw);
  d.reals("WAVSP1", kWavsp1, key[kNnwsp1]);
  d.reals("WADRP1", kWadrp1, 2 * nirw);
  d.reals("WAVSP2", kWavsp2, key[kNnwsp2]);
  d.reals("WADRP2", kWadrp2, 2 * nirw);
  d.ints("IREWAV", kIrewav, 6 * int64_t{key[kNrew]});
  d.reals("RREWAV", kRrewav, key[kNnrewa]);
  d.ints("ICURPA", kIcurpa, 6 * int64_t{key[kNcusta]});
  d.reals("RCURPA", kRcurpa, key[kNncupa]);
  d.ints("IWINPA", kIwinpa, 16 * int64_t{key[kNwista]});
  d.reals("RWINPA", kRwinpa, int64_t{key[kWindRecordReals]} * key[kNwista]);
  d.ints("MOTMOD", kMotmod, nb);
  d.ints("MOELIM", kMoelim, 7 * nb);
  d.reals("RQTF", kRqtf, key[kNrqtf]);
  if (ierr != 0) return fail(500);
}

}  // namespace vork
