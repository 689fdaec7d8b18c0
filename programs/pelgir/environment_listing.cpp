// LSTENV: a one-line summary per condition of the environment work file on the terminal, the
// description text first, then a table per condition kind; it only reads the work file.
#include <string>

#include "dialogue/tirs.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/spectrum_codes.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/pelgir/environment_cards.h"
#include "sysfil/environment_readers.h"

namespace vork::pelgir {

namespace {

using env::comment;
using env::next_card;

// The terminal's page of a listing: a table of n entries counts n + 7 lines; past 10 the
// listing waits for return.
class ListingPage {
 public:
  ListingPage(Session& s, int32_t lines) : s_(s), lines_(lines) {}
  bool advance(int32_t entries, int32_t& ierr) {
    if (entries <= 0) return true;
    // The 7 are the lines Table writes before its first entry: three blank, the title, the heading
    // and two underlines. Starting from 6, a table with one entry gives 14 and waits; from 0,
    // three entries give exactly 10 and do not.
    lines_ += entries + 7;
    if (lines_ <= 10) return true;
    lines_ = 0;
    ierr = 0;
    CONTINUE(s_.ifile(), s_.iresu(), s_.pair, 1, ierr);
    // A positive status from the wait is cleared; only a negative one stops the listing.
    if (ierr > 0) ierr = 0;
    return ierr >= 0;
  }

 private:
  Session& s_;
  int32_t lines_;
};

// A table: its heading before the first entry, then the entries.
class Table {
 public:
  Table(int32_t unit, const char* title, const char* heading, const char* underline)
      : unit_(unit), title_(title), heading_(heading), underline_(underline) {}
  void entry(const std::string& line) {
    // A kind without conditions never gets here, so it leaves no heading on the terminal and its
    // count of 0 adds nothing to the page.
    if (entries_++ == 0) {
      fio::blank(unit_, 2);
      WRITE_TEXT_LINE(FCStr(title_), unit_);
      WRITE_TEXT_LINE(FCStr(std::string(title_.size(), '-')), unit_);
      fio::blank(unit_);
      WRITE_TEXT_LINE(FCStr(heading_), unit_);
      WRITE_TEXT_LINE(FCStr(underline_), unit_);
    }
    fio::put(unit_, line);
  }
  int32_t entries() const { return entries_; }

 private:
  int32_t unit_;
  std::string title_, heading_, underline_;
  int32_t entries_ = 0;
};

// The status is ignored on purpose of the default: a missing item, a "/" and an unreadable number
// all leave v as it was set.
float item_value(const std::vector<std::string>& its, std::size_t k, float deflt = 0.0f) {
  float v = deflt;
  if (k < its.size()) env::real_item(its[k], v);
  return v;
}
// Same rule as item_value; an item such as "2.5" is not whole and gives the default too.
int32_t item_int(const std::vector<std::string>& its, std::size_t k, int32_t deflt) {
  int32_t v = deflt;
  if (k < its.size()) env::int_item(its[k], v);
  return v;
}

// The irregular wave type text; a code the table does not know, or one without a listing text,
// shows its number. A table spectrum is a wind sea's only.
std::string wave_type(int32_t code, bool wind_sea) {
  const WaveSpectrumKind* k = wave_spectrum(code);
  if (k && !k->listing.empty() && (code != kSpectrumNumeric || wind_sea))
    return std::string(k->listing);
  return fio::Rec().I(code, 4).str();
}

std::string wind_type(int32_t type) {
  static const char* const kTexts[kApi] = {"Davenport ", "Harris    ", "Wills     ",
                                           "Sletringen", "NPD       ", "API       "};
  // The test guards the index, as types count from 1 and the texts from 0. Otherwise "type" and a
  // number 6 wide fill the same 10 characters as the names, so the columns stay in line.
  if (wind_spectrum_type(type)) return kTexts[type - 1];
  return fio::Rec().A("type").I(type, 6).str();
}

// Height and period of a spectrum's parameter card by its code; 0 where the code has none.
void height_period(int32_t code, const std::vector<std::string>& its, float& hs, float& per) {
  hs = per = 0.0f;
  // Both values are cleared first, so a kind that returns here, or has a height only, shows 0 in
  // the columns it does not fill.
  if (code == kSpectrumJonswap6) return;
  hs = item_value(its, 0);
  if (code != kSpectrumPmOneParameter) per = item_value(its, 1);
}

struct Sea {
  int32_t code = 0;
  int32_t crested = 0;
  float hs = 0, per = 0, dir = 0, expo = 0;
  // Writes 27 characters, for the wind sea and the swell alike, so the second half of the heading
  // fits at a fixed distance. The exponent is shown only when crested is 1, cut to a whole number
  // (3.7 shows as 3); otherwise the column is 0.
  void columns(fio::Rec& r, bool wind_sea) const {
    r.A(wave_type(code, wind_sea), 4).X(2).F(hs, 4, 1).X(2).F(per, 4, 1).X(2).F(dir, 5, 0).X(2);
    r.I(crested == 1 ? static_cast<int32_t>(expo) : 0, 2);
  }
};

// Each condition is read as an identifier card, a card of four whole numbers (code and crested for
// the sea, then for the swell), and then keyword cards with their values. The codes must be known
// before the parameter cards, because height_period picks the items by them.
void list_irregular(const CardImages& c, Table& t) {
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (environment_code(c[i]) != kIrregularWave) continue;
    std::string id(8, ' ');
    Sea sea, swell;
    sea.code = kSpectrumPmOneParameter;
    std::size_t j = next_card(c, i + 1);
    if (j < c.size()) id = env::identifier(c[j++]);
    j = next_card(c, j);
    if (j < c.size()) {
      const auto its = env::items(c[j++], 4);
      sea.code = item_int(its, 0, kSpectrumPmOneParameter), sea.crested = item_int(its, 1, 0);
      swell.code = item_int(its, 2, kNoSwell), swell.crested = item_int(its, 3, 0);
    }
    for (j = next_card(c, j); j < c.size(); j = next_card(c, j)) {
      const int32_t code = environment_code(c[j]);
      // The next irregular wave or any code from wind (7) upwards ends this condition; j stays on
      // that card.
      if (code == kIrregularWave || code >= kWind) break;
      ++j;
      if (code != kWindSea && code != kSwell && code != kWaveDirections) continue;
      j = next_card(c, j);
      if (j == c.size()) break;
      const auto its = env::items(c[j++], 6);
      if (code == kWindSea) height_period(sea.code, its, sea.hs, sea.per);
      if (code == kSwell) height_period(swell.code, its, swell.hs, swell.per);
      if (code != kWaveDirections) continue;
      sea.dir = item_value(its, 0), sea.expo = item_value(its, 1);
      // The second direction card is read only when there is a swell. Without one, the next card
      // is looked at as a keyword again.
      if (swell.code == kNoSwell) continue;
      j = next_card(c, j);
      if (j == c.size()) break;
      const auto its2 = env::items(c[j++], 3);
      swell.dir = item_value(its2, 0), swell.expo = item_value(its2, 1);
    }
    fio::Rec r;
    r.X(5).A(id, 8).X(4);
    sea.columns(r, true);
    if (swell.code != kNoSwell) {
      r.X(4);
      swell.columns(r, false);
    }
    t.entry(r.str());
    // The loop's increment brings i back to the card that stopped the scan, so a condition that
    // follows directly is not missed.
    i = j - 1;
  }
}

}  // namespace

// Loads the cards once and runs through them anew for each wanted kind, so the tables come in a
// fixed order whatever the order in the file. A read error or a broken-off wait gives ierr -1.
void LSTENV(Session& s, const EnvironmentWork& w, int32_t selector, int32_t& ierr) {
  const TestPrintScope trace("LSTENV", s.level("LSTENV"), s.lpu());
  ierr = 0;
  CardImages c;
  if (!w.load(c)) {
    ierr = -1;
    TRACE_ERROR_RETURN("LSTENV", 100, s.lpu(), ierr);
    return;
  }
  const int32_t out = s.term();
  // The full listing starts with 6 lines counted for the description part above the tables; a
  // single kind starts at 0.
  ListingPage page(s, selector == 0 ? 6 : 0);
  const auto wanted = [&](int32_t k) { return selector == 0 || selector == k; };

  if (selector == 0) {
    fio::blank(out, 2);
    WRITE_TEXT_LINE(FCStr("Environment dsecription"), out);
    WRITE_TEXT_LINE(FCStr("-----------------------"), out);
    fio::blank(out);
    std::size_t i = 0;
    while (i < c.size() && environment_code(c[i]) != kEnvironmentGroup) ++i;
    if (i < c.size()) {
      i = next_card(c, i + 1);
      // Comments before the first line are skipped, but one after it ends the text, as the closing
      // ruler of the header block does.
      for (int32_t k = 0; k < 3 && i < c.size() && !comment(c[i]); ++k, ++i) {
        const FCStr line(c[i]);
        if (LAST_NONBLANK(line, line.len()) > 1) WRITE_TEXT_LINE(line, out);
      }
    }
  }
  // A negative answer to the wait becomes ierr -1 with a trace, and the callers then leave out the
  // remaining tables.
  const auto finish = [&](const Table& t) {
    if (!page.advance(t.entries(), ierr)) {
      ierr = -1;
      TRACE_ERROR_RETURN("LSTENV", 200, s.lpu(), ierr);
      return false;
    }
    return true;
  };

  if (wanted(1)) {
    Table t(out, "Regular waves", "CHREG       NREG", "--------    ----");
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (environment_code(c[i]) != kRegularWave) continue;
      std::string id(8, ' ');
      int32_t n = 0;
      // j looks ahead while i stays on the keyword; the outer loop then steps over the value
      // cards, which carry no regular wave code. A missing count shows as 0.
      std::size_t j = next_card(c, i + 1);
      if (j < c.size()) id = env::identifier(c[j++]);
      j = next_card(c, j);
      if (j < c.size()) n = item_int(env::items(c[j], 1), 0, 0);
      t.entry(fio::Rec().X(5).A(id, 8).X(4).I(n, 4).str());
    }
    if (!finish(t)) return;
  }
  if (wanted(2)) {
    Table t(out, "Irregular waves",
            "CHIRWA      type  Hs    Per    Dir.  SP    type  Hs    Per    Dir   SP",
            "--------    ----  ----  ----  -----  --    ----  ----  ----  -----  --");
    list_irregular(c, t);
    if (!finish(t)) return;
  }
  if (wanted(3)) {
    Table t(out, "Wind", "CHWIND      Type          Vel.   Dir.",
            "--------    ----------    -----  -----");
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (environment_code(c[i]) != kWind) continue;
      std::string id(8, ' ');
      int32_t type = 1;
      std::vector<std::string> its;
      std::size_t j = next_card(c, i + 1);
      if (j < c.size()) id = env::identifier(c[j++]);
      j = next_card(c, j);
      if (j < c.size()) type = item_int(env::items(c[j++], 1), 0, 1);
      j = next_card(c, j);
      if (j < c.size()) its = env::items(c[j], 4);
      // The card holds the direction first and the velocity fourth, while the table shows the
      // velocity first. When the parameter card is missing, its is empty and both show 0.
      t.entry(fio::Rec().X(5).A(id, 8).X(4).A(wind_type(type), 10).X(4)
                  .F(item_value(its, 3), 5, 1).X(2).F(item_value(its, 0), 5, 0).str());
    }
    if (!finish(t)) return;
  }
  if (wanted(4)) {
    Table t(out, "Current", "CHCURR      NCUR  Vel.   Dir.", "--------    ----  -----  -----");
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (environment_code(c[i]) != kCurrent) continue;
      std::string id(8, ' ');
      int32_t n = 0;
      float vel = 0, dir = 0, top = 0;
      std::size_t j = next_card(c, i + 1);
      if (j < c.size()) id = env::identifier(c[j++]);
      j = next_card(c, j);
      if (j < c.size()) n = item_int(env::items(c[j++], 1), 0, 0);
      // The velocity and direction of the highest level.
      for (int32_t k = 0; k < n; ++k) {
        j = next_card(c, j);
        // A list shorter than its count ends here with the levels found so far.
        if (j == c.size()) break;
        const auto its = env::items(c[j++], 3);
        const float level = item_value(its, 2);
        // The first level is taken whatever its value, so levels that are all below 0 work: of -50
        // and -10, the second wins. Among equal levels the first is kept.
        if (k == 0 || level > top) vel = item_value(its, 0), dir = item_value(its, 1), top = level;
      }
      t.entry(fio::Rec().X(5).A(id, 8).X(4).I(n, 3).X(3).F(vel, 5, 2).X(2).F(dir, 5, 0).str());
    }
    finish(t);
  }
}

}  // namespace vork::pelgir
