// The hydrodynamic coupling of two bodies ("HYDR COUP DATA"): the coupled 6 x 6 added-mass
// matrix of the pair (translations in M, rotations in M L, as in a body's own added mass) and,
// optionally, the coupled retardation functions. The force calculation applies it between the
// two bodies; the reader stores the pair in the body-pair table (array 17), the body indices in
// the coupling's record (array 79) and the matrix, column by column, at the start of the
// coupling's reals (array 83), the retardation values after it.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/echo.h"
#include "frame/identifier_search.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/general_line_readers.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/sub_group_tables.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

// Numbers of the name tables that hold the coupling and the body identifiers. The coupling table
// is created here by the first coupling of the second pass. The body table is only looked up, so
// the bodies' own groups must have filled it before. The column counts fix how much of a card's
// identifier is kept and compared: 32 for a coupling, 8 for a body.
constexpr int32_t kCouplingNames = 15;
constexpr int32_t kBodyNames = 1;
constexpr int32_t kCouplingIdColumns = 32;
constexpr int32_t kBodyIdColumns = 8;

// Codes that FINDID hands back through the sub-group table; sub_groups() tests for the first and
// takes any other found code as the second.
enum HydroCouplingSubGroup : int32_t { kCoupledRetardation = 1, kCoupledAddedMass };

// One object reads one coupling in one pass. read() takes the cards in fixed order: identifier,
// descriptions, the two bodies, then the sub-groups. The first pass only adds up `words`, the
// reals the coupling needs; the second checks, echoes and stores. `words` and `ierr` refer to the
// caller's variables, so results reach the caller without a return value. The body step has to
// come before the sub-groups in the second pass, because the retardation reader is given both body
// names.
struct HydroCouplingGroup {
  std::span<int32_t> pairs;
  int32_t nbody, k, record_words;
  std::span<int32_t> records;
  int32_t offset;
  std::span<float> reals;
  int32_t& words;
  int32_t pass, print_level, id_echo, term_switch, term_out, lpu;
  int32_t& ierr;

  FText<kCouplingIdColumns> id{};
  FText<kBodyIdColumns> body_a{}, body_b{};
  // Added-mass matrices met in the second pass; read() demands exactly one at the end of the
  // group.
  int32_t matrices = 0;

  bool second() const { return pass == 2; }
  bool echo() const { return second() && print_level > 1; }
  MessageUnits messages() const { return MessageUnits{lpu, term_out, terminal_copy(term_switch == 0)}; }

  void trace(int32_t label) const { TRACE_ERROR_RETURN("REHCPL", label, lpu, ierr); }
  // A failed group: IERR -1 and the trace.
  void fail(int32_t label) const {
    ierr = -1;
    trace(label);
  }
  void end_of_file(int32_t label) const {
    ierr = -999;
    trace(label);
  }
  // Lines of an error message after one empty line, and one empty line after them.
  void framed(std::initializer_list<std::string_view> lines) const {
    fio::write_record(lpu, "");
    for (std::string_view l : lines) fio::write_record(lpu, l);
    fio::write_record(lpu, "");
  }

  // The coupling's reals from its offset, and its record.
  std::span<float> area() const {
    if (offset < 1 || static_cast<std::size_t>(offset) > reals.size()) return {};
    return reals.subspan(static_cast<std::size_t>(offset - 1));
  }
  // The record of coupling k, counted from 1. With k = 3 and 100 words per record it is words 200
  // to 299 counted from 0, and the array must hold at least 300. Empty when k is below 1 or the
  // record does not fit whole.
  std::span<int32_t> record() const {
    const std::size_t first = static_cast<std::size_t>(k - 1) * record_words;
    if (k < 1 || first + record_words > records.size()) return {};
    return records.subspan(first, static_cast<std::size_t>(record_words));
  }

  void read() {
    // The matrix space is counted whether or not its card turns up; retardation() adds its own
    // words to this start value.
    words = kCoupledAddedMassReals;
    matrices = 0;
    if (second()) {
      write_banner(lpu, 2, "== COUPLING DATA SPECIFICATION ==", 2);
      // Later couplings add their names to this table, so the second pass must begin with k = 1.
      if (k == 1) {
        int32_t status = 0;
        NS_CREATE(kCouplingNames, 1, kCouplingIdColumns / kCharsPerWord, 0, status);
        if (status != 0) return fail(100);
      }
    }
    if (!identifier()) return;
    if (!descriptions()) return;
    if (second()) {
      write_banner(lpu, 2, "==          HYDRODYNAMIC COUPLING            ==", 1);
      if (!bodies()) return;
    } else {
      // The first pass steps over the two body cards unread, since the names are checked only in
      // the second; the next call after this branch moves to the first sub-group card in both
      // passes.
      FREAD_NEXT_CARD();
      FREAD_NEXT_CARD();
    }
    FREAD_NEXT_CARD();
    if (!sub_groups()) return;
    // Skipped when IERR is already negative, as an earlier error may be the very reason for a
    // missing matrix. A second matrix has by now overwritten the first in the reals, and is
    // refused here by the count.
    if (second() && ierr >= 0 && matrices != 1) {
      fio::Rec r;
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR ***");
      fio::write_record(lpu, " Coupled added mass MUST be specified");
      fio::write_record(lpu, r.X(5).A(" Only ONE added mass matrix can be given").str());
      fio::write_record(lpu, " in one hydrodynamic coupling");
      fio::write_record(lpu, r.clear().X(5).I(matrices, 3).A(" matrices have been given.").str());
      fail(900);
    }
  }

  // The coupling identifier; false when reading ends.
  bool identifier() {
    // An undecodable identifier costs one error, but the group is still read on, so that its
    // remaining cards are checked too; the name is then not registered.
    FREAD_NEXT_CARD();
    id = FText<kCouplingIdColumns>();
    DECC1(id.s(), kCouplingIdColumns);
    const bool decoded = FREAD_STATUS() == 0;
    if (!decoded) --ierr;
    if (!second()) {
      box();
      return true;
    }
    if (!decoded) return true;
    // The table is still empty for the first coupling, so the search starts with the second. A
    // repeated name sets IERR to -999, the same value as the end of the file.
    if (k >= 2 && NS_HAS_ID(id.cs(), kCouplingNames)) {
      messages().line(" *** ERROR ***  MULTIPLE USE OF NAME : " + std::string(id.trimmed()));
      end_of_file(200);
      return false;
    }
    int32_t index = 0, status = 0;
    // Names are added in the order of k, and the check after reading fetches them by coupling
    // number, so couplings must be read in ascending order.
    NS_ADD_ID(id.cs(), index, kCouplingNames, status);
    if (status != 0) {
      fail(210);
      return false;
    }
    if (echo()) {
      WRITE_BLANK_LINES(2, lpu);
      fio::write_record(lpu, "     HYD. COUPLING IDENTIFIER  . . . . . - CHCPL  = " +
                                 std::string(id.trimmed()));
    }
    return true;
  }

  void box() const {
    const bool on_print = print_level >= 4, on_terminal = terminal_copy(id_echo >= 4);
    if (!on_print && !on_terminal) return;
    const std::string rule = "     +--------------------------------------------+";
    fio::Rec r;
    r.X(5).A("!   H. COPL ").I(k, 2).A("  -  IDENTIFIER : ").A(id.cs().view(), 8).A("   !");
    // Unit 0 stands for an output that is switched off, so one loop serves print file and
    // terminal.
    for (int32_t unit : {on_print ? lpu : 0, on_terminal ? term_out : 0}) {
      if (unit == 0) continue;
      fio::write_record(unit, "");
      fio::write_record(unit, rule);
      fio::write_record(unit, r.str());
      fio::write_record(unit, rule);
    }
  }

  // The two description lines, echoed but not stored.
  bool descriptions() {
    if (echo()) write_header(lpu, "COUPLING DESCRIPTION TEXT - TXCPL", 33);
    int32_t lines[2 * kShortLineWords];
    if (!read_description(second() ? lines : nullptr, echo(), "REHCPL", 300, lpu, ierr))
      return false;
    if (second()) WRITE_BLANK_LINES(1, lpu);
    return true;
  }

  // The two body identifiers, looked up among the bodies read so far; false when the group
  // fails.
  bool bodies() {
    FText<kBodyIdColumns>* ids[2] = {&body_a, &body_b};
    const std::string_view texts[2] = {"Body A identifier", "Body B identifier"};
    const std::string_view names[2] = {"CHBDY1", "CHBDY2"};
    for (int32_t i = 0; i < 2; ++i) {
      FREAD_NEXT_CARD();
      *ids[i] = FText<kBodyIdColumns>();
      DECC1(ids[i]->s(), kBodyIdColumns);
      if (FREAD_STATUS() != 0) {
        // Lowers IERR and keeps the errors counted so far, where fail() would set it to -1.
        --ierr;
        FREAD_SKIP_CARDS(0);
        trace(400);
        return false;
      }
      if (echo()) {
        WRITE_BLANK_LINES(2, lpu);
        ECHO_TEXT_PARAM(FCStr(texts[i]), FCStr(names[i]), ids[i]->cs(), 0, lpu);
      }
    }
    if (body_a.cs().equals(body_b.cs())) {
      framed({" *** ERROR *** Body A and B must be different"});
      fail(410);
      return false;
    }
    int32_t ia = 0, ib = 0;
    // Stops as soon as both bodies are found, so bodies later in the file need no name yet. With A
    // = 2 and B = 3 of five bodies, the names of 4 and 5 are not asked for. A failing lookup
    // before that means that a body still sought may stand further on in the file.
    for (int32_t i = 1; i <= nbody && (ia == 0 || ib == 0); ++i) {
      FText<kBodyIdColumns> name;
      int32_t status = 0;
      NS_GET_ID(i, name.s(), kBodyNames, status);
      if (status != 0) {
        // The body's group stands after this one in the file.
        const MessageUnits m = messages();
        m.blank();
        m.blank();
        m.line(" *** ERROR ***");
        m.line("     Body data for body: " +
               std::string(ia == 0 ? body_a.trimmed() : body_b.trimmed()));
        m.line("     must precede data for hydrodynamic coupling: " + std::string(id.trimmed()));
        fail(420);
        return false;
      }
      if (ia == 0 && name.cs().equals(body_a.cs())) ia = i;
      if (ib == 0 && name.cs().equals(body_b.cs())) ib = i;
    }
    // All nbody names are registered at this point, so a body not found does not exist under that
    // name.
    if (ia == 0 || ib == 0) {
      if (ia == 0 && ib == 0) {
        framed({" *** ERROR *** Hydrodyn. coupling between",
                "     body " + std::string(body_a.cs().view()) + " and " +
                    std::string(body_b.cs().view()) + " illegal"});
      } else {
        framed({" *** ERROR *** Body " + std::string((ia == 0 ? body_a : body_b).trimmed()),
                "     used in hydrodyn. coupling DOES NOT exist"});
      }
      fail(430);
      return false;
    }
    const std::span<int32_t> rec = record();
    if (rec.empty() || pairs.size() < static_cast<std::size_t>(nbody) * nbody) {
      fits(1, int64_t{k} * record_words, static_cast<int64_t>(records.size()), lpu, ierr);
      fail(440);
      return false;
    }
    // The span already begins at coupling k, hence record number 1 within it.
    HydroCouplingRecord<int32_t> r(rec.data(), 1);
    r[kHcBodyA] = ia;
    r[kHcBodyB] = ib;
    // The pair table is symmetric and both entries are kept equal. With nbody = 4, A = 2 and B = 3
    // they are elements 9 and 6, counted from 0. Testing one entry is therefore enough to catch a
    // second coupling of the same bodies, even with A and B exchanged. Entries must be below 1
    // before the first coupling is stored.
    int32_t& ab = pairs[static_cast<std::size_t>(ib - 1) * nbody + (ia - 1)];
    int32_t& ba = pairs[static_cast<std::size_t>(ia - 1) * nbody + (ib - 1)];
    if (ab >= 1) {
      framed({" *** ERROR *** Hydrodyn. coupling between body " + std::string(body_a.trimmed()) +
                  " and " + std::string(body_b.trimmed()),
              "           have already been read"});
      fail(450);
      return false;
    }
    ab = ba = k;
    return true;
  }

  // COUP RETA FUNC and COUP ADDE MASS, up to the first card that is neither; false when the
  // group failed or reading ends.
  bool sub_groups() {
    for (;;) {
      // FINDID is to see the card from its start. This holds on every turn because each sub-group
      // reader must leave the next identifier card current.
      restart_card();
      char ident[12];
      int32_t code = 0, status = 0;
      FINDID(kHydroCouplingTable.entries, FStr(ident, 12), kHydroCouplingTable.n, code, pass,
             print_level, term_switch, term_out, lpu, status);
      if (status == kIdentifierAtEnd) {
        end_of_file(500);
        return false;
      }
      // An empty card counts as one error but does not end the group; the search resumes on the
      // next card.
      if (status == kIdentifierCardEmpty) {
        framed({" Empty line"});
        --ierr;
        FREAD_NEXT_CARD();
        continue;
      }
      if (status != kIdentifierFound) {
        // The card belongs to a later group, so it is handed back undecoded for the caller's own
        // identifier search.
        restart_card();
        return true;
      }
      if (code == kCoupledRetardation) {
        if (!retardation()) return false;
      } else if (!added_mass()) {
        return false;
      }
    }
  }

  bool retardation() {
    int32_t read_flag = 0, max_nret = 0, value_words = 0, index_words = 0, elements = 0;
    int32_t timdel_flag = 0;
    float timdel = 0.0f;
    // The record and the reals are passed only in the second pass; the first gets empty spans and
    // is run for `value_words`, which sizes the storage.
    RERETF(kCouplingRetardation, body_a.cs(), body_b.cs(), second() ? record() : std::span<int32_t>(),
           offset, second() ? area() : std::span<float>(), nullptr, read_flag, max_nret,
           value_words, index_words, elements, timdel, timdel_flag, pass, 0, print_level,
           term_switch, term_out, lpu, ierr);
    words += value_words;
    // Up to nine errors let the group go on, so that one run reports several; -10 or lower, which
    // includes -999 at the end of the file, stops it.
    return ierr > -10;
  }

  bool added_mass() {
    if (!second()) {
      // Seven steps from the identifier card: six matrix rows and one more to the next identifier
      // card.
      for (int32_t i = 0; i < 7 && !FREAD_AT_EOF(); ++i) FREAD_NEXT_CARD();
      return true;
    }
    ++matrices;
    // The rows are collected here and stored only after all six cards were decoded, so a failed
    // card leaves the reals untouched.
    float m[6][6] = {};  // m[i][j]: element (i + 1, j + 1), card i + 1
    if (echo()) mass_heading();
    for (int32_t i = 0; i < 6; ++i) {
      FREAD_NEXT_CARD();
      FREAD_REAL6(m[i][0], m[i][1], m[i][2], m[i][3], m[i][4], m[i][5]);
      if (FREAD_STATUS() != 0) {
        --ierr;
        FREAD_SKIP_CARDS(0);
        fail(600);
        return false;
      }
      if (echo()) mass_row(i, m[i]);
    }
    const std::span<float> a = area();
    // Also catches a bad `offset`, for which area() is empty.
    if (!fits(1, kCoupledAddedMassReals, static_cast<int64_t>(a.size()), lpu, ierr)) {
      fail(610);
      return false;
    }
    // Cards hold rows but the store runs by columns: element (2, 3), m[1][2], goes to a[13].
    for (int32_t j = 0; j < 6; ++j)
      for (int32_t i = 0; i < 6; ++i) a[6 * j + i] = m[i][j];
    // The check after reading finds the coupling's time step from this offset, at the real that
    // follows the 36 matrix elements.
    HydroCouplingRecord<int32_t>(record().data(), 1)[kHcRealOffset] = offset;
    FREAD_SKIP_CARDS(0);
    return true;
  }

  void mass_heading() const {
    write_header(lpu, "COUPLED ADDED MASS MATRIX", 25);
    const std::string mass(CONVERT_UNIT_LABEL("(M)").trimmed());
    const std::string inertia(CONVERT_UNIT_LABEL("(ML)").trimmed());
    fio::Rec r;
    // Columns step by 12, the two blanks and ten digits mass_row() gives each value.
    for (int32_t c : {6, 18, 30}) r.T(c).A(mass);
    for (int32_t c : {42, 54, 66}) r.T(c).A(inertia);
    fio::write_record(lpu, r.str());
    fio::write_record(lpu, "");
  }

  // Rows 1 to 3 are labelled as plain and rows 4 to 6 with the length unit, cut to three columns:
  // together with the heading's column units this gives the unit of each element.
  void mass_row(int32_t i, const float (&row)[6]) const {
    const std::string length(CONVERT_UNIT_LABEL("(L)").cs().view().substr(0, 3));
    fio::Rec r;
    r.X(5).A(i < 3 ? std::string("( )") : length, 3);
    for (float v : row) r.X(2).E(v, 10, 4);
    fio::write_record(lpu, r.str());
  }
};

}  // namespace

void REHCPL(std::span<int32_t> pairs, int32_t nbody, int32_t k, int32_t record_words,
            std::span<int32_t> records, int32_t offset, std::span<float> reals, int32_t& words,
            int32_t pass, int32_t print_level, int32_t id_echo, int32_t term_switch,
            int32_t term_out, int32_t lpu, int32_t& ierr) {
  // The values fill the struct's members in the order of their declaration. Many neighbours are
  // plain int32_t, so a member moved in the struct without the same move here still compiles and
  // mixes them up.
  HydroCouplingGroup g{pairs,  nbody, k,    record_words, records,     offset,
                       reals,  words, pass, print_level,  id_echo,     term_switch,
                       term_out, lpu, ierr};
  g.read();
}

}  // namespace vork
