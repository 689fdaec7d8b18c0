// Retardation functions: the memory kernels K_ij(t) of a body's frequency-dependent radiation
// forces (or of a pair of hydrodynamically coupled bodies), each a series of NRET values after a
// time delay TIMDEL [T]. Element (i, j) couples degree of freedom j's motion into force i: its
// values are in F T/L between translations, F T between a translation and a rotation and F T L
// between rotations. The values are read five to a line in free format straight from the file.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/card_reader.h"
#include "core/install.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/echo.h"
#include "frame/identifier_search.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/fio/record_count.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/sub_group_tables.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kValuesPerLine = 5;
constexpr int32_t kValueLineColumns = 100;
constexpr int32_t kBodyTimeDelayWord = 1;
constexpr int32_t kCouplingTimeDelayWord = 37;
constexpr int32_t kCouplingRecordWords = 88;

// The card after a free-format block: the next identifier. A data card standing there (a value
// line too many) is reported and passed over with one error; blank cards are passed over.
void take_next_identifier(int32_t lpu, int32_t& ierr) {
  if (next_data_card()) {
    fio::write_record(lpu, "");
    --ierr;
    FREAD_SKIP_CARDS(1);
  }
}

struct RetardationRead {
  int32_t mode;
  FCStr body1, body2;
  std::span<int32_t> index;
  int32_t offset;
  std::span<float> values;
  int32_t* text;
  int32_t& read_flag;
  int32_t& max_nret;
  int32_t& value_words;
  int32_t& index_words;
  int32_t& elements;
  float& timdel_copy;
  int32_t& timdel_flag;
  int32_t pass;
  bool skip;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  bool body() const { return mode == kBodyRetardation; }
  bool echo() const { return print_level >= 2; }
  void trace(int32_t label) const { TRACE_ERROR_RETURN("RERETF", label, lpu, ierr); }

  // The time-delay card of the second scan; false when the group goes on without it.
  void time_delay() {
    FREAD_NEXT_CARD();
    float timdel = 0.0f;
    FREAD_REAL1(timdel);
    fread_values_end();
    if (FREAD_STATUS() != 0) {
      --ierr;
      read_flag = 0;
      FREAD_SKIP_CARDS(0);
      return;
    }
    const int32_t word = body() ? kBodyTimeDelayWord : kCouplingTimeDelayWord;
    if (fits(word, 1, static_cast<int64_t>(values.size()), lpu, ierr)) values[word - 1] = timdel;
    const bool ok = value_accepted(timdel > 0.0f, body() ? "RETA FUNC" : "COUP RETA FUNC",
                                   "TIMDEL", timdel,
                                   "MUST BE ABOVE 0: THE TIME STEP BETWEEN THE VALUES", lpu, ierr);
    if (!ok || echo()) {
      WRITE_BLANK_LINES(1, lpu);
      ECHO_REAL_PARAM(FCStr("TIME DELAY"), FCStr("TIMDEL"), timdel, ok ? 0 : 1, FCStr("(T)"), lpu);
    }
    if (!body() || timdel_flag == 0) {
      timdel_copy = timdel;
      timdel_flag = 1;
    }
    FREAD_SKIP_CARDS(0);
  }

  // The NRET values of one element, five to a line, into values from value-block word `word`.
  // Comment lines (first non-blank character an apostrophe) may stand before the first line.
  // Every line holds exactly its values (kWholeCards), a full line followed by more perhaps
  // the continuation mark "&" after them: a value left out or one too many (a number split by
  // a blank) would shift every later value of the element. A value beyond
  // the single-precision range is no value. False after a read error, with its message.
  bool value_lines(int32_t nret, int32_t word, int32_t ielem, int32_t jelem) {
    int32_t unit = 0;
    FREAD_GET_STATE(kFreadInputUnitWord, unit);
    const int32_t lines = (nret + kValuesPerLine - 1) / kValuesPerLine;
    std::string line;
    std::vector<fio::ListItem> items;
    bool leading = true;
    int32_t stored = 0;
    for (int32_t il = 1; il <= lines; ++il) {
      bool ok = fio::read_record(unit, line) == fio::kOk;
      while (ok && leading) {
        const std::size_t f = line.find_first_not_of(" \t");
        if (f == std::string::npos || line[f] != '\'') break;
        ok = fio::read_record(unit, line) == fio::kOk;
      }
      leading = false;
      const char* reason = "THE FILE ENDS";
      int32_t found = 0;
      const int32_t want = std::min(kValuesPerLine, nret - stored);
      if (ok) {
        if (line.size() > kValueLineColumns) line.resize(kValueLineColumns);
        bool slash = false;
        ok = fio::split_list(line, items, slash) && !slash;
        found = static_cast<int32_t>(items.size());
        // A full line followed by more may end in the continuation mark "&".
        if (ok && want == kValuesPerLine && il < lines && found == want + 1 &&
            !items[want].quoted && items[want].text.substr(0, 1) == "&")
          found = want;
        reason = "NOT A LIST OF VALUES";
        if (ok && found != want) {
          ok = false;
          reason = found < want ? "TOO FEW VALUES ON THE LINE" : "TOO MANY VALUES ON THE LINE";
        }
        for (int32_t k = 0; ok && k < want; ++k) {
          double v = 0;
          ok = !items[k].null && !items[k].quoted && !items[k].complex &&
               fio::parse_list_real(items[k].text, v);
          if (!ok) {
            reason = "NOT A NUMBER";
          } else if (!(std::fabs(v) <= static_cast<double>(FLT_MAX))) {
            ok = false;
            reason = "A VALUE BEYOND THE SINGLE-PRECISION RANGE";
          }
          if (ok) values[word - 1 + stored + k] = static_cast<float>(v);
        }
        if (ok) stored += want;
      }
      if (!ok) {
        fio::Rec r;
        r.A(" IELEM =").I(ielem, 3).A("  JELEM =").I(jelem, 3);
        error_line(lpu, "*** ERROR in reading RETARDATION ELEMENT DATA");
        fio::write_record(lpu, r.str());
        r.clear().A("  Line = IL =").I(il, 5);
        fio::write_record(lpu, r.str());
        r.clear().A("     ").A(reason);
        if (found != want && std::string_view(reason).find("VALUES") != std::string_view::npos)
          r.A(": " + std::to_string(found) + " GIVEN, " + std::to_string(want) + " WANTED");
        fio::write_record(lpu, r.str());
        const int64_t at = fio::records_read(unit);
        if (at > 0)
          fio::write_record(lpu, "     LINE " + std::to_string(at) + " OF FILE " + fio::name_of(unit));
        return false;
      }
    }
    return true;
  }

  void echo_values(int32_t nret, int32_t word, int32_t i, int32_t j) const {
    const int32_t translations = (i <= 3 ? 1 : 0) + (j <= 3 ? 1 : 0);
    const char* label = translations == 2 ? "(FT/L)" : translations == 1 ? "(FT)" : "(FTL)";
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE(CONVERT_UNIT_LABEL(FCStr(std::string_view(label))).cs(), lpu);
    WRITE_BLANK_LINES(1, lpu);
    for (int32_t k = 0; k < nret; k += kValuesPerLine) {
      fio::Rec r;
      for (int32_t m = k; m < std::min(nret, k + kValuesPerLine); ++m)
        r.X(5).E(values[word - 1 + m], 10, 4);
      fio::write_record(lpu, r.str());
    }
  }

  // One element of the second scan. False when the group ends.
  bool element(int32_t& word, bool (&pairs)[6][6]) {
    ++elements;
    int32_t nret = 0, i = 0, j = 0;
    FREAD_NEXT_CARD();
    FREAD_INT3(nret, i, j);
    fread_values_end();
    if (FREAD_STATUS() != 0) {
      --ierr;
      pass_over_group();
      return false;
    }
    // The run puts a cubic spline through the values: it takes one value or at least four.
    const bool count_ok =
        value_accepted(nret == 1 || nret >= 4, "RETA ELEM DATA",
                       "NRET", static_cast<float>(nret),
                       "IS NOT A NUMBER OF VALUES: ONE VALUE OR AT LEAST FOUR", lpu, ierr);
    if (!count_ok || echo()) {
      const std::string title = body() ? "RETARDATION FUNCTION ELEMENT" : "COUPLING RETARDATION FUNCTION";
      write_header(lpu, title, static_cast<int32_t>(title.size()));
      if (!body()) {
        fio::Rec r;
        r.X(5).A("Body 1 identifier : ").A(body1.view(), 8);
        fio::write_record(lpu, r.str());
        r.clear().X(5).A("Body 2 identifier : ").A(body2.view(), 8);
        fio::write_record(lpu, r.str());
      }
      ECHO_INT_PARAM(FCStr("NUMBER OF VALUES"), FCStr("NRET"), nret, count_ok ? 0 : 1, " ", lpu);
    }
    if (!count_ok) {
      FREAD_SKIP_CARDS(0);
      return true;
    }
    value_words += nret;
    index_words += 4;
    max_nret = std::max(max_nret, nret);
    const FCStr names[2] = {body() ? FCStr("INDEX NO. 1") : FCStr("Index A"),
                            body() ? FCStr("INDEX NO. 2") : FCStr("Index B")};
    const FCStr short_names[2] = {body() ? FCStr("IELEM") : FCStr("IDOF_A"),
                                  body() ? FCStr("JELEM") : FCStr("IDOF_B")};
    const int32_t idx[2] = {i, j};
    for (int k = 0; k < 2; ++k) {
      const bool ok = idx[k] >= 1 && idx[k] <= 6;
      if (ok && !echo()) continue;
      ECHO_INT_PARAM(names[k], short_names[k], idx[k], ok ? 0 : 1, " ", lpu);
      if (ok) continue;
      --ierr;
      FREAD_SKIP_CARDS(0);
      return true;
    }
    if (pairs[i - 1][j - 1]) {
      refuse_repeated_group(
          "*** ERROR, Retardation element has been read previously for this body", "RERETF",
          8300, lpu, ierr);
      return false;
    }
    pairs[i - 1][j - 1] = true;
    const int32_t start = body() ? word : offset + word - 1;
    const int64_t room = static_cast<int64_t>(values.size());
    if (!fits(word, nret, room, lpu, ierr) ||
        !fits(body() ? 4 * int64_t{elements} - 3 : 1, body() ? 4 : kCouplingRecordWords,
              static_cast<int64_t>(index.size()), lpu, ierr)) {
      pass_over_group();
      return false;
    }
    if (body()) {
      int32_t* e = index.data() + 4 * (elements - 1);
      e[0] = i;
      e[1] = j;
      e[2] = nret;
      e[3] = start;
    } else {
      index[12 * i + 2 * j + 3 - 1] = nret;
      index[12 * i + 2 * j + 4 - 1] = start;
    }
    if (!value_lines(nret, word, i, j)) {
      --ierr;
      pass_over_group();
      trace(8400);
      return false;
    }
    if (echo()) echo_values(nret, word, i, j);
    word += nret;
    take_next_identifier(lpu, ierr);
    return true;
  }

  void read() {
    const bool second = pass == 2;
    if (second && !skip) {
      write_banner(lpu, 2,
                   body() ? "==     RETARDATION FUNCTION      ==" : "== COUPLING RETARDATION FUNCTION ==",
                   1);
      if (body() && read_flag != 0) {
        return refuse_repeated_group(
            "*** ERROR, Retardation function has been read previously for this body", "RERETF",
            8200, lpu, ierr);
      }
      read_flag = -1;
      if (echo() && body()) write_header(lpu, "RETARDATION FUNCTION DESCRIPTION - TXRETF", 41);
    }
    if (body() && !read_description(second && !skip ? text : nullptr, echo() && !skip, "RERETF",
                                    second ? 400 : 300, lpu, ierr))
      return;
    value_words = 1;
    index_words = 0;
    max_nret = 0;
    if (second) elements = 0;
    int32_t word = body() ? kBodyTimeDelayWord + 1 : kCouplingTimeDelayWord + 1;
    bool pairs[6][6] = {};
    if (second && !skip) {
      time_delay();
    } else {
      FREAD_SKIP_CARDS(0);
    }
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found =
          next_sub_group(kElementIds, ident, code, pass, print_level, ibatch, term_out, lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) {
        ierr = -999;
        return trace(950);
      }
      if (found == SubGroupLookup::kNotInTable) {
        read_flag = skip ? 0 : 1;
        return;
      }
      if (code != 1) {
        ierr = -999;
        return trace(990);
      }
      if (skip) {
        FREAD_SKIP_CARDS(0);
      } else if (second) {
        if (!element(word, pairs)) return;
      } else {
        first_scan_element();
      }
    }
  }

  void first_scan_element() {
    int32_t nret = 0;
    FREAD_NEXT_CARD();
    FREAD_INT1(nret);
    if (FREAD_STATUS() != 0) {
      --ierr;
    } else if (nret < 1) {
      --ierr;
      ECHO_INT_PARAM(FCStr("NUMBER OF VALUES"), FCStr("NRET"), nret, 1, " ", lpu);
    } else {
      value_words += nret;
      index_words += 4;
      max_nret = std::max(max_nret, nret);
    }
    FREAD_SKIP_CARDS(0);
  }
};

}  // namespace

void RERETF(int32_t mode, FCStr body1, FCStr body2, std::span<int32_t> index, int32_t offset,
            std::span<float> values, int32_t* text, int32_t& read_flag, int32_t& max_nret,
            int32_t& value_words, int32_t& index_words, int32_t& elements, float& timdel_copy,
            int32_t& timdel_flag, int32_t pass, int32_t skip, int32_t print_level,
            int32_t term_switch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  RetardationRead r{mode,        body1,      body2,       index,       offset,   values,
                    text,        read_flag,  max_nret,    value_words, index_words, elements,
                    timdel_copy, timdel_flag, pass,       mode == kBodyRetardation && skip % 2 != 0,
                    print_level, term_switch, term_out,   lpu,         ierr};
  r.read();
}

}  // namespace vork
