// System-description dump.
#include "frame/system_dump.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/core/packing.h"
#include "frame/core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"

namespace vork {

namespace {

struct Dumper {
  const int32_t* iw;
  const float* rw;
  const double* dw;
  const int32_t* ikey;
  const int32_t* ipdms;
  int32_t lpu;
  int32_t& ierr;

  int32_t key(int32_t k) const { return ikey[k - 1]; }
  int32_t start(int32_t n) const { return ipdms[n - 1]; }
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
  int32_t length(int32_t entry, int64_t len) const {
    return start(entry) >= 1 ? static_cast<int32_t>(std::max<int64_t>(len, 0)) : 0;
  }
  template <class T>
  const T* at(const T* base, int32_t entry) const {
    return start(entry) >= 1 ? base + (start(entry) - 1) : base;
  }
  void ints(const char* name, int32_t entry, int64_t len) const {
    DUMP_INT_ARRAY(std::string_view(name), at(iw, entry), length(entry, len), lpu, ierr);
  }
  void reals(const char* name, int32_t entry, int64_t len) const {
    DUMP_REAL_ARRAY(std::string_view(name), at(rw, entry), length(entry, len), lpu, ierr);
  }
  void doubles(const char* name, int32_t entry, int64_t len) const {
    DUMP_DOUBLE_ARRAY(std::string_view(name), at(dw, entry), length(entry, len), lpu, ierr);
  }
};

struct KeyRow {
  const char* names[5];
  int32_t words[5];  // 0: the value 0 (IDUM); -1: no pair
};

constexpr KeyRow kKeyRows[16] = {
    {{"NTXBDY", "NTXARR", "NFNAM", "MOTYP", "NFIXBD"}, {14, 15, 20, 21, 25}},
    {{"NBDY"}, {26, -1, -1, -1, -1}},
    {{"NIKBDY", "NIRBDY", "IDUM", "NIAMAS", "NIKRET"}, {27, 28, 0, 30, 31}},
    {{"NIRETF", "NISTIF", "NIDMPL", "NIDMPQ", "NIF1TR"}, {32, 33, 34, 35, 36}},
    {{"NIR1TR", "NIWICO", "NIC1CO", "NIC2CO", "NIDRLF"}, {37, 38, 39, 40, 41}},
    {{"NIWADR", "NIROLL", "NIRSML", "MAXELM", "NIKELM"}, {42, 43, 44, 45, 46}},
    {{"NIRELM", "NIKDYN", "NIRDYN", "MAXSPF", "MAXCMP"}, {47, 48, 49, 50, 51}},
    {{"NIKSPF", "NIRSPF", "MAXXFO", "NIKXFO", "NIRXFO"}, {52, 53, 54, 55, 56}},
    {{"NCPL", "MAXCPL", "NIKCPL", "NIRCPL", "NJNT"}, {57, 58, 59, 60, 61}},
    {{"MAXJNT", "NIKJNT", "NIRJNT", "NIRW", "NREW"}, {62, 63, 64, 65, 66}},
    {{"NCUSTA", "NWISTA", "NNWSP1", "NNWSP2", "NNREWA"}, {67, 68, 69, 70, 71}},
    {{"NNCUPA", "NNSPF", "MAXTHR", "NIKTHR", "NIRTHR"}, {72, 73, 74, 75, 76}},
    {{"IRRET", "NIWORK", "NIKDHF", "NIRDHF", "NIWADD"}, {84, 85, 77, 78, 79}},
    {{"NIXSTO"}, {80, -1, -1, -1, -1}},
    {{"IREW", "IIRW", "ICUSTA", "IWISTA", "NDIRWA"}, {90, 91, 92, 93, 94}},
    {{"NRQTF"}, {98, -1, -1, -1, -1}},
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
  const Dumper d{iw, rw, dw, ikey, ipdms, lpu, ierr};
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
    auto value = [&](int k) { return row.words[k] > 0 ? d.key(row.words[k]) : 0; };
    if (row.words[1] < 0) {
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
  for (int p = 0; p < 4; ++p) {
    fio::Rec r;
    r.X(5).A(programs[p]).A(" DATE : ");
    for (int k = 0; k < 3; ++k) r.I(d.key(100 + 6 * p + k), 2);
    r.A(" TIME : ");
    for (int k = 3; k < 6; ++k) r.I(d.key(100 + 6 * p + k), 2);
    d.line(r.str());
  }
  if (mode == 1) return;

  // Constants.
  const int32_t vc = d.start(12);
  if (vc >= 1) {
    const float* c = rw + (vc - 1);
    DUMP_REAL_LIST("GRAV", c[0], "RHOW", c[1], "RHOA", c[2], "DEPTH", c[3], "DIRSLO", c[4], lpu,
                   ierr);
    DUMP_REAL("SLOPE", c[5], lpu, ierr);
  }
  if (ierr != 0) return fail(200);

  const int32_t nbdy = d.key(26);
  // Texts.
  const int32_t vt = d.start(13);
  if (vt >= 1) {
    const char* system[4] = {"TXSYS", "TXINI", "TXSIM", "TXENV"};
    for (int k = 0; k < 4; ++k) d.text(system[k], vt + 45 * k, 45);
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
      int32_t count_word;
      const char* head;
      const char* name;
    };
    for (const Group& g : {Group{73, "TEXT STRING FOR SPECIFIED FORCE NO ", "TXSPF"},
                           Group{57, "TEXT STRING FOR COUPLING ELEMENT NO ", "TXCPL"},
                           Group{61, "TEXT STRING FOR JOINT NO ", "TXCPL"}}) {
      for (int32_t k = 1; k <= d.key(g.count_word); ++k) {
        fio::Rec r;
        r.X(5).A(g.head).I(k, 3).A(" : ");
        d.line(r.str());
        d.text(g.name, vt + off, 30);
        off += 30;
      }
    }
  }
  // File names.
  const int32_t vf = d.start(14);
  if (vf >= 1)
    for (int k = 0; k < 14; ++k) d.text(kFileNames[k], vf + 15 * k, 15);

  // Body key records.
  const int32_t nikbdy = d.key(27);
  const int32_t vb = d.start(20);
  if (nbdy > 0 && vb >= 1) {
    for (int32_t i = 1; i <= nbdy; ++i) {
      const int32_t* rec = iw + (vb - 1) + int64_t{nikbdy} * (i - 1);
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
    d.ints("IKBDY", 20, int64_t{nikbdy} * std::max(nbdy, 0));
  }

  // System arrays.
  const int64_t nb = nbdy;
  d.ints("IRBDY", 21, d.key(28) * nb);
  d.reals("POSINI", 22, 6 * nb);
  d.reals("COG", 24, 3 * nb);
  d.reals("RMAS", 25, 7 * nb);
  struct Arr {
    char kind;  // i integer, r real, d double
    const char* name;
    int32_t entry;
    int32_t len_word;
  };
  constexpr Arr plain[] = {
      {'r', "AMAS", 26, 30},  {'i', "KRETF", 27, 31}, {'r', "RETF", 28, 32}, {'r', "STIF", 29, 33},
      {'r', "DMPL", 30, 34},  {'r', "DMPQ", 31, 35},  {'r', "F1TR", 32, 36}, {'r', "R1TR", 33, 37},
      {'r', "WICO", 34, 38},  {'r', "C1CO", 35, 39},  {'r', "C2CO", 36, 40}, {'r', "DRLF", 37, 41},
      {'r', "WADR", 38, 42},  {'r', "ROLL", 39, 43},  {'r', "RSML", 40, 44}, {'i', "KELM", 41, 46},
      {'r', "RELM", 42, 47},  {'i', "KDYN", 43, 48},  {'r', "RDYN", 44, 49}, {'i', "KSPF", 45, 52},
      {'r', "RSPF", 46, 53},  {'i', "KXFO", 47, 55},  {'r', "RXFO", 48, 56}, {'i', "KTHR", 49, 75},
      {'r', "RTHR", 50, 76},  {'i', "KDHF", 51, 77},  {'r', "RDHF", 52, 78},
  };
  for (const Arr& a : plain) {
    if (a.kind == 'i')
      d.ints(a.name, a.entry, d.key(a.len_word));
    else
      d.reals(a.name, a.entry, d.key(a.len_word));
  }
  d.ints("KCPL", 53, int64_t{d.key(59)} * d.key(57));
  d.doubles("RCPL", 54, d.key(60));
  d.ints("KJNT", 55, int64_t{d.key(63)} * d.key(61));
  d.reals("RJNT", 56, int64_t{d.key(64)} * d.key(61));
  d.reals("WADD", 57, d.key(79));
  const int64_t nirw = d.key(65);
  d.ints("IIRWAV", 60, 14 * nirw);
  d.reals("WAVSP1", 61, d.key(69));
  d.reals("WADRP1", 62, 2 * nirw);
  d.reals("WAVSP2", 63, d.key(70));
  d.reals("WADRP2", 64, 2 * nirw);
  d.ints("IREWAV", 65, 6 * int64_t{d.key(66)});
  d.reals("RREWAV", 66, d.key(71));
  d.ints("ICURPA", 67, 6 * int64_t{d.key(67)});
  d.reals("RCURPA", 68, d.key(72));
  d.ints("IWINPA", 69, 16 * int64_t{d.key(68)});
  d.reals("RWINPA", 70, int64_t{d.key(235)} * d.key(68));
  d.ints("MOTMOD", 80, nb);
  d.ints("MOELIM", 81, 7 * nb);
  d.reals("RQTF", 87, d.key(98));
  if (ierr != 0) return fail(500);
}

}  // namespace vork
