// The four condition editors of the environment work file, on one protocol: a List, Modify, New,
// Delete menu; Modify and Delete ask the condition number K (K counts the conditions of the kind
// in file order); the work file is copied up to the K-th keyword card of the kind, the group
// that follows is read (and dropped), the edited group written in its place (Modify) or at the
// end (New, or a K beyond the last condition), and the rest copied. A modified condition keeps
// its place, a deleted one disappears, a new one follows every existing condition.
#include <algorithm>
#include <functional>
#include <string>

#include "dialogue/tirs.h"
#include "frame/spectrum_codes.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/environment_cards.h"
#include "programs/pelgir/system_writer.h"
#include "sysfil/environment_readers.h"

namespace vork::pelgir {

namespace {

using env::comment;
using env::next_card;

// A rule card. In an edit file the rules count as lines: take_list_file finds its values by
// position, so dropping one here or in a group shifts what is read back.
const std::string kEquals = "'" + std::string(50, '=');
const std::string kDashes = "'" + std::string(50, '-');
// The largest size_t, which no card index can reach, so it cannot be confused with the valid
// result cards.size() (the group ran to the end of the file).
constexpr std::size_t kRefused = static_cast<std::size_t>(-1);

// Sets ierr to -1 whatever it held and reports the routine and label. The result is false in every
// case, so that a bool routine can report and leave in one return statement; the void editor casts
// it away.
bool failed(const Session& s, std::string_view routine, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(routine), label, s.lpu(), ierr);
  return false;
}

// What of the irregular wave and wind conditions lasts for the whole run: the identifiers and
// the spectrum parameters.
struct ConditionMemory {
  // Eight blanks, the fixed width in which identifiers are asked for and written to the cards.
  std::string irregular_id = std::string(8, ' ');
  float sea[6] = {}, swell[6] = {};
  std::string wind_id = std::string(8, ' ');
  // While set, edit_list_file calls it with the name of the edit file instead of starting a shell.
  std::function<void(const std::string&)> edit_stand_in;
};
// The one instance held by the runtime state. The irregular wave and wind editors therefore offer
// the last identifiers again when they are entered anew, although their condition objects start
// from the defaults.
ConditionMemory& memory() { return rt().state<ConditionMemory>(); }

// One typed parameter of a block: a real or an integer within lo..hi.
struct Param {
  // One of r and i is to be set: ask_block treats a parameter without r as an integer. The limits
  // are reals for both kinds.
  const char* prompt;
  float lo, hi;
  float* r = nullptr;
  int32_t* i = nullptr;
};

// Asks all parameters in one dialogue. The current values go in as defaults through the copies rv
// and iv, and are copied back after a successful dialogue, so a failed one leaves every target as
// it was.
bool ask_block(Session& s, const char* title, const std::vector<Param>& ps, int32_t& ierr) {
  const std::size_t n = ps.size();
  std::vector<FCStr> desc;
  std::vector<float> ranges, rv(n, 0.0f);
  std::vector<int32_t> iv(n, 0);
  // One type letter per parameter, R or I. The text slots are not used by these blocks but the
  // dialogue takes them; the buffer gets its full 8 n characters here because tv points into it
  // and it must not be reallocated afterwards.
  std::string types, unused(8 * n, ' ');
  std::vector<FStr> tv;
  for (std::size_t k = 0; k < n; ++k) {
    desc.emplace_back(std::string_view(ps[k].prompt));
    // Limits lie in pairs: those of parameter k at 2k and 2k + 1.
    ranges.push_back(ps[k].lo);
    ranges.push_back(ps[k].hi);
    types += ps[k].r ? 'R' : 'I';
    if (ps[k].r) rv[k] = *ps[k].r;
    if (ps[k].i) iv[k] = *ps[k].i;
    tv.emplace_back(unused.data() + 8 * k, 8);
  }
  ierr = 0;
  ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(title)),
                 static_cast<int32_t>(n), FCStr(types), desc.data(), ranges.data(), rv.data(),
                 iv.data(), tv.data(), ierr);
  if (ierr < 0) return false;
  // A positive status is dropped; the callers treat a negative one as failure.
  ierr = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (ps[k].r) *ps[k].r = rv[k];
    if (ps[k].i) *ps[k].i = iv[k];
  }
  return true;
}

// Offers the present identifier, padded or cut to eight characters, as the default; id is replaced
// after a successful answer and otherwise stays as it was.
bool ask_identifier(Session& s, const char* question, std::string& id, int32_t& ierr) {
  std::string text = id;
  text.resize(8, ' ');
  ierr = 0;
  std::string q = question;
  ASK_TEXT(s.ifile(), s.iresu(), s.pair, FStr(q), 1, 8, FStr(text), ierr);
  if (ierr < 0) return false;
  ierr = 0;
  id = text;
  return true;
}

// Each value takes 12 columns, two blanks and a field of ten with four decimals, which lines up
// with the headings of the groups: 10.0 becomes 0.1000E+02.
std::string e10(std::initializer_list<float> values) {
  fio::Rec r;
  for (float v : values) r.X(2).E(v, 10, 4);
  return r.str();
}
// Five blanks and two digits, enough for the largest count of 99. The wind type is written with
// the same card.
std::string count_card(int32_t n) { return fio::Rec().X(5).I(n, 2).str(); }

// The kind-specific parts of the protocol.
struct ConditionKind {
  // Names the editor in the trace and in every error report of condition_editor.
  std::string_view routine;
  const char* title;
  int32_t code;      // keyword code of the group
  int32_t selector;  // of the listing
  // Reads the group after its keyword card at `from`; the index of the first card not part of
  // it, or kRefused (with a message) when the group cannot be taken.
  std::function<std::size_t(const CardImages&, std::size_t)> read;
  // Changes the condition in a dialogue; false, with ierr negative, ends the editor before
  // anything is stored.
  std::function<bool(int32_t&)> edit;
  // Appends the group to the cards given, which already hold everything that precedes the
  // condition; it must not clear them.
  std::function<void(CardImages&)> write;
};

// Each action works on three ranges of the loaded cards: [0, at) is copied, [at, rest) is the old
// group and is left out, [rest, end) is copied. With a keyword card at 3 and a group ending before
// 7, cards 0 to 2 come first, then the edited group, then cards 7 onwards. The work file is stored
// once, at the end of the action, so that an earlier return or a refusal leaves it untouched.
void condition_editor(Session& s, EnvironmentWork& w, const ConditionKind& k, int32_t& ierr) {
  const TestPrintScope trace(FCStr(k.routine), s.level(FCStr(k.routine)), s.lpu());
  enum Action : int32_t { kList = 1, kModify = 2, kNew = 3, kDelete = 4 };
  static const FCStr kItems[4] = {FCStr("List"), FCStr("Modify"), FCStr("New"),
                                  FCStr("Delete")};
  // The menu offers the previous action as its default, and Return at the first showing.
  int32_t last = tirs::kReturnChoice;
  for (;;) {
    int32_t choice = last;
    std::string title = k.title;
    ierr = 0;
    MENU(s.ifile(), s.iresu(), s.pair, FStr(title), 4, kItems, tirs::kReturnExit, choice, ierr);
    if (ierr < 0) return (void)failed(s, k.routine, 100, ierr);
    ierr = 0;
    if (choice == tirs::kReturnChoice) return;
    if (choice < kList || choice > kDelete) continue;
    last = choice;
    if (choice == kList) {
      LSTENV(s, w, k.selector, ierr);
      if (ierr < 0) return (void)failed(s, k.routine, 200, ierr);
      continue;
    }
    int32_t number = 1;
    if (choice != kNew && !ask_int(s, "Condition number", 1, 100, number, ierr))
      return (void)failed(s, k.routine, 300, ierr);
    // Loaded anew for each action, since the previous one may have changed the positions of the
    // cards.
    CardImages cards;
    if (!w.load(cards)) return (void)failed(s, k.routine, 400, ierr);
    // The end of the file stands for "no such condition": New keeps this value, and so does a
    // number beyond the last condition.
    std::size_t at = cards.size();
    // seen is counted up on a keyword card of this kind and on no other, because && skips the
    // increment otherwise. With such cards at 4 and 11, number 2 gives at = 11.
    if (choice != kNew)
      for (std::size_t i = 0, seen = 0; i < cards.size(); ++i)
        if (environment_code(cards[i]) == k.code && ++seen == static_cast<std::size_t>(number)) {
          at = i;
          break;
        }
    // Equal to at as long as no group is read, so that nothing is dropped when the condition is
    // appended or, for Delete, does not exist.
    std::size_t rest = at;
    if (at < cards.size()) {
      // Besides finding the end of the group, reading loads its values into the condition, which
      // the edit then offers as defaults. This happens for Delete too, so a New that follows
      // starts from the deleted condition.
      rest = k.read(cards, at + 1);
      // Back to the menu with the work file unchanged; the reader has given the message.
      if (rest == kRefused) continue;
    }
    CardImages out(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(at));
    if (choice != kDelete) {
      // Comes before the store, so that a failed dialogue does not lose the old group.
      if (!k.edit(ierr)) return (void)failed(s, k.routine, 500, ierr);
      k.write(out);
    }
    out.insert(out.end(), cards.begin() + static_cast<std::ptrdiff_t>(rest), cards.end());
    if (!w.store(out, s.lpu())) return (void)failed(s, k.routine, 600, ierr);
  }
}

// A count card of the list kinds: 1..99. false with a message.
bool take_count(const Session& s, const std::string& card, const char* what, int32_t& n) {
  const auto it = env::items(card, 1);
  int32_t v = 0;
  // n is set for a valid count and otherwise left alone. The upper bound is also the length of the
  // value columns, so an accepted count cannot index past them.
  if (!it.empty() && env::int_item(it[0], v) == env::kRead && v >= 1 && v <= env::kMostCount) {
    n = v;
    return true;
  }
  env::say(s, " *** ERROR *** The number of " + std::string(what) + " must be 1 to 99: " + card);
  env::say(s, "               the condition is left as it was");
  return false;
}

// A list condition's group after its keyword card: identifier, count, one card per entry with
// `width` values (items missing keep their values).
template <class C>
std::size_t read_list_group(const Session& s, const CardImages& c, std::size_t i, C& cond,
                            const char* what, std::vector<float> C::*const* columns,
                            int32_t width) {
  // Reads into a copy, so that a refused count leaves the identifier and values of cond as they
  // were.
  C copy = cond;
  i = next_card(c, i);
  if (i == c.size()) return i;
  copy.id = env::identifier(c[i++]);
  i = next_card(c, i);
  // The file ended after the identifier: the comma expression keeps that identifier and returns
  // the end of the cards.
  if (i == c.size()) return (cond = copy, i);
  if (!take_count(s, c[i], what, copy.n)) return kRefused;
  ++i;
  // When the cards run out early the count stands, and the remaining entries keep the values they
  // had.
  for (int32_t e = 0; e < copy.n; ++e) {
    i = next_card(c, i);
    if (i == c.size()) break;
    const auto its = env::items(c[i++], width);
    // Item k of the card goes to entry e of column k, so columns needs a pointer for each of the
    // width items.
    for (std::size_t k = 0; k < its.size(); ++k) env::real_item(its[k], (copy.*columns[k])[e]);
  }
  cond = copy;
  return i;
}

// The edit file of a list condition: written, offered for editing, read back by position.
// write: the group's card images; take: the cards read back into the condition (false: left).
bool edit_list_file(Session& s, const std::string& file, const char* what,
                    const CardImages& group, const std::function<bool(const CardImages&)>& take,
                    std::string_view routine, int32_t& ierr) {
  SystemFile f;
  f.name = file;
  // The extra rule on top makes the positions that take_list_file expects: 1 rule, 2 keyword, 3
  // rule, 4 heading, 5 identifier, 6 heading, 7 count, 8 heading, 9 the first values.
  CardImages lines{kEquals};
  lines.insert(lines.end(), group.begin(), group.end());
  if (!replace_system_file(f, std::move(lines), s.lpu(), "EDIT FILE"))
    return failed(s, routine, 100, ierr);
  fio::blank(s.term(), 2);
  fio::put(s.term(), "     The " + std::string(what) + " specification on file " + file);
  fio::put(s.term(), "     can now be edited.");
  if (auto& stand_in = memory().edit_stand_in) {
    stand_in(file);
  } else if (SPAWN_SHELL(s.term()) != 2) {
    fio::put(s.term(), "     No shell in this run: " + file + " is read back unchanged.");
  }
  SystemFile back;
  if (!read_system_file(file, back)) {
    env::say(s, " *** ERROR *** The edit file " + file + " cannot be read back");
    return failed(s, routine, 200, ierr);
  }
  // The lines are in memory by now, so the temporary file can go before they are interpreted,
  // whether or not they are accepted.
  std::remove(file.c_str());
  // The result is not passed on: a refused edit has given its message and left the condition
  // alone, and the routine still succeeds. The editor then writes the condition with its previous
  // values.
  take(back.lines);
  return true;
}

// Reads the edit file of a list condition by position: the identifier on line 5, the count on
// line 7, the values from line 9, `width` a record. Any bad number leaves the condition.
template <class C>
bool take_list_file(const Session& s, const CardImages& L, const std::string& file, C& cond,
                    const char* what, std::vector<float> C::*const* columns, int32_t width) {
  // The changes collect in a copy and reach cond after the last card, so one bad value discards
  // the whole edit, identifier and count included.
  C copy = cond;
  if (L.size() > 4) copy.id = FText<8>{FCStr(L[4])}.cs().str();
  if (L.size() > 6 && !take_count(s, L[6], what, copy.n)) return false;
  for (int32_t e = 0; e < copy.n && 8 + static_cast<std::size_t>(e) < L.size(); ++e) {
    const std::string& card = L[8 + static_cast<std::size_t>(e)];
    const auto its = env::items(card, width);
    // Any status but kRead refuses the edit, including kSlash, the status that read_wind_group
    // takes as a request for the default.
    for (std::size_t k = 0; k < its.size(); ++k)
      if (env::real_item(its[k], (copy.*columns[k])[e]) != env::kRead) {
        env::say(s, " *** ERROR *** A value on " + file + " is not a number: " + card);
        env::say(s, "               the condition is left as it was");
        return false;
      }
  }
  cond = copy;
  return true;
}

// Serves both the edit file and the work file. Its order of cards is bound to the positions in
// take_list_file, and the order of values in a record to kWaveColumns; a change here needs the
// same change there.
CardImages regular_group(const RegularWaveCondition& c) {
  CardImages g{" REGULAR WAVE SPECIFICATION", kEquals, "'  CHREWA", c.id, "'  NREGWA",
               count_card(c.n), "'  WAVAMP    WAVPER      PHASE       DIR"};
  for (int32_t e = 0; e < c.n; ++e) g.push_back(e10({c.amp[e], c.per[e], c.phase[e], c.dir[e]}));
  g.push_back(kEquals);
  return g;
}

// The same layout as regular_group with three values a record, in the order of kCurrentColumns.
// Both kinds share the positions of identifier, count and first record, which lets one reader
// serve them.
CardImages current_group(const CurrentCondition& c) {
  CardImages g{" CURRENT SPECIFICATION", kEquals, "'  CHCURR", c.id, "'  NCUR", count_card(c.n),
               "'  CURVEL     CURDIR      CURLEV"};
  for (int32_t e = 0; e < c.n; ++e) g.push_back(e10({c.vel[e], c.dir[e], c.lev[e]}));
  g.push_back(kEquals);
  return g;
}

}  // namespace

// Returns the stored function itself, so a caller can assign to it. An empty function brings the
// shell back.
std::function<void(const std::string&)>& edit_file_stand_in() { return memory().edit_stand_in; }

// The columns have their full length from the start, filled with zeros, so a count raised in the
// edit file needs no resizing. The first component gets amplitude 1 and period 10.
RegularWaveCondition::RegularWaveCondition()
    : id(8, ' '), amp(env::kMostCount), per(env::kMostCount), phase(env::kMostCount),
      dir(env::kMostCount) {
  amp[0] = 1.0f;
  per[0] = 10.0f;
}

// Columns of full length as for the regular waves; the first level gets velocity 1, with direction
// and level zero.
CurrentCondition::CurrentCondition()
    : id(8, ' '), vel(env::kMostCount), dir(env::kMostCount), lev(env::kMostCount) {
  vel[0] = 1.0f;
}

namespace {
// The value columns of the list kinds, in the order of their cards.
std::vector<float> RegularWaveCondition::*const kWaveColumns[4] = {
    &RegularWaveCondition::amp, &RegularWaveCondition::per, &RegularWaveCondition::phase,
    &RegularWaveCondition::dir};
std::vector<float> CurrentCondition::*const kCurrentColumns[3] = {
    &CurrentCondition::vel, &CurrentCondition::dir, &CurrentCondition::lev};
}  // namespace

// Writes ierr on failure and leaves it alone on success, so the caller must enter with a
// non-negative value for its test of the result to hold.
void MODREW(Session& s, RegularWaveCondition& c, int32_t& ierr) {
  const TestPrintScope trace("MODREW", s.level("MODREW"), s.lpu());
  const std::string file = "REGW.TMP";
  edit_list_file(
      s, file, "regular wave", regular_group(c),
      [&](const CardImages& L) {
        return take_list_file(s, L, file, c, "wave components", kWaveColumns, 4);
      },
      "MODREW", ierr);
}

// As MODREW, with ierr written on failure alone and a file name of its own.
void MODCUR(Session& s, CurrentCondition& c, int32_t& ierr) {
  const TestPrintScope trace("MODCUR", s.level("MODCUR"), s.lpu());
  const std::string file = "CURR.TMP";
  edit_list_file(
      s, file, "current", current_group(c),
      [&](const CardImages& L) {
        return take_list_file(s, L, file, c, "current levels", kCurrentColumns, 3);
      },
      "MODCUR", ierr);
}

// The condition lives as long as the editor, and the three functions refer to it: what Modify
// reads and edits is what a later New in the same session offers. MODREW returns nothing, so the
// edit function derives its result from ierr.
void INPREW(Session& s, EnvironmentWork& w, int32_t& ierr) {
  RegularWaveCondition c;
  const ConditionKind k{
      "INPREW", "PELGIR - regular wave data", kRegularWave, 1,
      [&](const CardImages& cards, std::size_t i) {
        return read_list_group(s, cards, i, c, "wave components", kWaveColumns, 4);
      },
      [&](int32_t& e) { return (MODREW(s, c, e), e >= 0); },
      [&](CardImages& out) {
        const CardImages g = regular_group(c);
        out.insert(out.end(), g.begin(), g.end());
      }};
  condition_editor(s, w, k, ierr);
}

// Works as INPREW does; the condition is lost on return, identifier included, since current
// conditions keep nothing in ConditionMemory.
void INPCUR(Session& s, EnvironmentWork& w, int32_t& ierr) {
  CurrentCondition c;
  const ConditionKind k{
      "INPCUR", "PELGIR - current data", kCurrent, 4,
      [&](const CardImages& cards, std::size_t i) {
        return read_list_group(s, cards, i, c, "current levels", kCurrentColumns, 3);
      },
      [&](int32_t& e) { return (MODCUR(s, c, e), e >= 0); },
      [&](CardImages& out) {
        const CardImages g = current_group(c);
        out.insert(out.end(), g.begin(), g.end());
      }};
  condition_editor(s, w, k, ierr);
}

// ---------------------------------------------------------------------------------------------
// Irregular waves
// ---------------------------------------------------------------------------------------------

namespace {

// The spectrum codes the editor offers: the rows of the spectrum table with an editor
// description (a numeric spectrum needs a table the editor cannot ask for).
const WaveSpectrumKind* spectrum(int32_t code) {
  // Null both for an unknown code and for a row without a menu text, so callers can test one
  // result.
  const WaveSpectrumKind* k = wave_spectrum(code);
  return k != nullptr && !k->menu.empty() ? k : nullptr;
}
// The largest code the editor offers, the upper limit of its question.
constexpr int32_t largest_offered_code() {
  // Evaluated at compile time from the table, so a new row with a menu text widens the range of
  // the question without a change here.
  int32_t code = 0;
  for (const WaveSpectrumKind& k : kWaveSpectra)
    if (!k.menu.empty()) code = std::max(code, k.code);
  return code;
}

// The codes, directions and spreading of one condition. Its identifier and spectrum parameters are
// kept in ConditionMemory instead, so a copy of this struct is not the whole condition.
struct IrregularCondition {
  int32_t sp1 = 11, dr1 = 0, sp2 = 0, dr2 = 0;  // IWASP1, IWADR1, IWASP2, IWADR2
  float wadir1 = 0.0f, expo1 = 2.0f, wadir2 = 0.0f, expo2 = 2.0f;  // [deg], exponent
  int32_t ndir1 = 11, ndir2 = 11;
};

// A direction line: direction and exponent in five columns with one decimal, wider when a
// value read from a file does not fit, so that no value is lost.
std::string direction_card(float dir, float expo, int32_t n) {
  const auto f = [](fio::Rec& r, float v) {
    // Five columns with one decimal hold -99.9 to 999.9. The limits lie half a decimal further out
    // because of rounding: 999.95 would become 1000.0 and need six. A value that is not a number
    // fails both tests and gets the wide field.
    r.F(v, v > -99.95f && v < 999.95f ? 5 : 12, 1);
  };
  fio::Rec r;
  r.X(2);
  f(r, dir);
  r.X(5);
  f(r, expo);
  r.X(5).I(n, 2);
  return r.str();
}

// Takes the identifier and the spectrum parameters from ConditionMemory and the rest from c. The
// codes come before the spectrum and direction blocks because the reader needs the swell code to
// know how many direction cards follow.
CardImages irregular_group(const IrregularCondition& c) {
  ConditionMemory& m = memory();
  fio::Rec codes;
  for (int32_t v : {c.sp1, c.dr1, c.sp2, c.dr2}) codes.X(2).I(v, 6);
  CardImages g{" IRREGULAR WAVE SPECIFICATION", kEquals, "'  CHIRWA", m.irregular_id,
               "'  IWASP1    IWADR1    IWASP2   IWADR2", codes.str()};
  // Writes one spectrum block: keyword between rules, the heading of the table row, and as many
  // values as that row counts, 12 columns each.
  const auto spectrum_cards = [&](const char* keyword, int32_t code, const float* p) {
    const WaveSpectrumKind* sp = spectrum(code);
    g.insert(g.end(), {kDashes, keyword, kDashes, sp ? std::string(sp->card) : "'"});
    fio::Rec r;
    for (int32_t k = 0; k < (sp ? sp->count : 0); ++k) r.X(2).E(p[k], 10, 4);
    g.push_back(r.str());
  };
  spectrum_cards(" WAVE SPECTRUM WIND", c.sp1, m.sea);
  if (c.sp2 != 0) spectrum_cards(" WAVE SPECTRUM SWELL", c.sp2, m.swell);
  g.insert(g.end(), {kDashes, " WAVE DIRECTION PARAMETERS", kDashes, "'  WADIR1   EXPO1   NDIR1",
                     direction_card(c.wadir1, c.expo1, c.ndir1)});
  // The same test as in read_irregular_group. If the two differed, the reader would miss the swell
  // direction or take a card of the next group for it.
  if (c.sp2 > 0)
    g.insert(g.end(),
             {"'  WADIR2   EXPO2   NDIR2", direction_card(c.wadir2, c.expo2, c.ndir2)});
  g.push_back(kEquals);
  return g;
}

// Stores straight into cond and ConditionMemory, without a copy, and has no refusal: if the cards
// end early, what was read so far stays. The codes card must come first, as sp2 decides how the
// direction block is read.
std::size_t read_irregular_group(const CardImages& c, std::size_t i, IrregularCondition& cond) {
  ConditionMemory& m = memory();
  i = next_card(c, i);
  if (i == c.size()) return i;
  m.irregular_id = env::identifier(c[i++]);
  i = next_card(c, i);
  if (i == c.size()) return i;
  {
    const auto its = env::items(c[i++], 4);
    int32_t* codes[4] = {&cond.sp1, &cond.dr1, &cond.sp2, &cond.dr2};
    for (std::size_t k = 0; k < its.size(); ++k) env::int_item(its[k], *codes[k]);
  }
  // Takes the blocks in whatever order they stand. The first card that is none of the three
  // keywords ends the group, and its index is returned so that the editor copies it with the rest.
  for (;;) {
    i = next_card(c, i);
    if (i == c.size()) return i;
    const int32_t code = environment_code(c[i]);
    if (code != kWindSea && code != kSwell && code != kWaveDirections) return i;
    // The data card of the block, with the comment cards after the keyword skipped; the loop goes
    // on behind it.
    const std::size_t j = next_card(c, i + 1);
    if (j == c.size()) return j;
    i = j + 1;
    if (code == kWindSea || code == kSwell) {
      float* p = code == kWindSea ? m.sea : m.swell;
      const auto its = env::items(c[j], 6);
      for (std::size_t k = 0; k < its.size(); ++k) env::real_item(its[k], p[k]);
      continue;
    }
    // Items missing at the end of the card leave their targets as they were.
    const auto direction = [&](std::size_t at, float& dir, float& expo, int32_t& n) {
      const auto its = env::items(c[at], 3);
      if (its.size() > 0) env::real_item(its[0], dir);
      if (its.size() > 1) env::real_item(its[1], expo);
      if (its.size() > 2) env::int_item(its[2], n);
    };
    direction(j, cond.wadir1, cond.expo1, cond.ndir1);
    if (cond.sp2 > 0) {
      const std::size_t k = next_card(c, i);
      if (k == c.size()) return k;
      direction(k, cond.wadir2, cond.expo2, cond.ndir2);
      i = k + 1;
    }
  }
}

// The offered codes, those of one tens on one line, each text after five blanks.
void show_spectrum_types(const Session& s, bool swell) {
  fio::blank(s.term());
  fio::put(s.term(), "Allowable spectrum types are:");
  if (swell) fio::put(s.term(), "      0 - No swell");
  std::string line;
  // Matches no code, so the first row sets the group. Codes 11 and 19 would share a line and 21
  // would start the next; this relies on the table keeping codes of one tens together.
  int32_t tens = -1;
  for (const WaveSpectrumKind& k : kWaveSpectra) {
    if (k.menu.empty()) continue;
    if (k.code / 10 != tens && !line.empty()) {
      fio::put(s.term(), line);
      line.clear();
    }
    tens = k.code / 10;
    fio::Rec r;
    r.X(5).I(k.code, 2).A(" - ").A(k.menu);
    line += r.str();
  }
  if (!line.empty()) fio::put(s.term(), line);
  fio::blank(s.term());
  fio::put(s.term(), "*** ERROR, wrong spectrum type");
  fio::blank(s.term());
}

// The limits of the question admit codes between the offered ones, so each answer is looked up as
// well. A wrong one brings the list of types and the question again, now with the wrong code as
// default, since ask_block has stored it.
bool ask_spectrum_code(Session& s, const char* title, const char* prompt, int32_t low,
                       bool swell, int32_t& code, int32_t& ierr) {
  constexpr float kHigh = static_cast<float>(largest_offered_code());
  for (;;) {
    if (!ask_block(s, title, {{prompt, static_cast<float>(low), kHigh, nullptr, &code}}, ierr))
      return false;
    if (spectrum(code) || (swell && code == kNoSwell)) return true;
    show_spectrum_types(s, swell);
  }
}

// Any value but zero offers yes as the default, and the answer is stored as exactly 0 or 1, which
// the comparison with 1 in ask_spectrum_values relies on.
bool yes_no(Session& s, const char* question, int32_t& value, int32_t& ierr) {
  int32_t deflt = value != 0 ? 1 : 0, answer = deflt;
  ierr = 0;
  YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(question)), deflt, answer, ierr);
  if (ierr < 0) return false;
  ierr = 0;
  value = answer == 1 ? 1 : 0;
  return true;
}

// The parameters of one spectrum, for the wind sea with its direction, and the spreading when
// short crested.
bool ask_spectrum_values(Session& s, int32_t code, float* p, float* dir, int32_t crested,
                         float& expo, int32_t& ndir, int32_t& ierr) {
  // Not tested for null: the code must have passed ask_spectrum_code, and a swell code of zero
  // must not get here. MODIRW sees to both.
  const WaveSpectrumKind* sp = spectrum(code);
  std::vector<Param> ps;
  // The prompts are literals of the table, so their views end in a null character.
  for (int32_t k = 0; k < sp->count; ++k)
    ps.push_back({sp->parameters[k]->prompt.data(), 0.0f, 100.0f, &p[k]});
  // Null for the swell, whose direction is not asked and keeps its value in the condition.
  if (dir) ps.push_back({"Wave direction wind sea", 0.0f, 360.0f, dir});
  if (crested == 1) {
    ps.push_back({"Exponent in cos spreading", 1.0f, 20.0f, &expo});
    ps.push_back({"Number of directions in spreading", 3.0f, 41.0f, nullptr, &ndir});
  }
  if (!ask_block(s, "Wave spectrum parameters", ps, ierr)) return false;
  // The integer division rounds an even number down to the odd one below: 10 gives 2 * (9 / 2) + 1
  // = 9, while 11 stays 11. The lower limit 3 is odd, so the result stays within the limits asked.
  if (crested == 1) ndir = 2 * ((ndir - 1) / 2) + 1;  // an odd number of directions
  return true;
}

}  // namespace

// The questions form one && chain, so the first failure skips the others. Answers given before it
// are already in c and ConditionMemory, but the editor stores nothing after a failure. Each code
// is asked before its values because the prompts come from its table row. A swell code of zero
// passes over both swell questions.
bool MODIRW(Session& s, IrregularCondition& c, int32_t& ierr) {
  const TestPrintScope trace("MODIRW", s.level("MODIRW"), s.lpu());
  ConditionMemory& m = memory();
  const bool ok =
      ask_identifier(s, "Irregular wave condition identifier", m.irregular_id, ierr) &&
      ask_spectrum_code(s, "Main spectrum parameters", "Spectrum type, wind sea", 11, false,
                        c.sp1, ierr) &&
      yes_no(s, "Short crested waves for wind sea ?", c.dr1, ierr) &&
      ask_spectrum_code(s, "", "Spectrum type, swell", 0, true, c.sp2, ierr) &&
      (c.sp2 <= 0 || yes_no(s, "Short crested waves for swell ?", c.dr2, ierr)) &&
      ask_spectrum_values(s, c.sp1, m.sea, &c.wadir1, c.dr1, c.expo1, c.ndir1, ierr) &&
      (c.sp2 <= 0 ||
       ask_spectrum_values(s, c.sp2, m.swell, nullptr, c.dr2, c.expo2, c.ndir2, ierr));
  if (!ok) return failed(s, "MODIRW", 100, ierr);
  return true;
}

// The codes and directions start from the defaults at each call, while the identifier and spectrum
// parameters carry over from the previous one through ConditionMemory.
void INPIRW(Session& s, EnvironmentWork& w, int32_t& ierr) {
  IrregularCondition c;
  const ConditionKind k{
      "INPIRW", "PELGIR - irregular wave data", kIrregularWave, 2,
      [&](const CardImages& cards, std::size_t i) { return read_irregular_group(cards, i, c); },
      [&](int32_t& e) { return MODIRW(s, c, e); },
      [&](CardImages& out) {
        const CardImages g = irregular_group(c);
        out.insert(out.end(), g.begin(), g.end());
      }};
  condition_editor(s, w, k, ierr);
}

// ---------------------------------------------------------------------------------------------
// Wind
// ---------------------------------------------------------------------------------------------

namespace {

// Holds the parameters of all types side by side. Changing the type keeps those it does not use,
// so they are offered again on changing back within the session.
struct WindCondition {
  int32_t type = kDavenport;  // IWITYP, a wind spectrum type
  float widir = 0.0f, zref = 10.0f, alphwi = 0.11f, winref = 20.0f, gamma = 10.0f,
        len = 1200.0f, thick = 20.0f, frepa = 0.025f, fric = 0.002f;
};

const char* const kWindCardDavenport =
    "'  WIDIR       ZREF        ALPHWI      WINREF       LEN         FRIC";
const char* const kWindCardSletringen =
    "'  WIDIR       ZREF        ALPHWI      WINREF      GAMMA        FRIC";
const char* const kWindCardApi =
    "'  WIDIR       FREPA       ALPHWI      WINREF      THICK        FRIC";

// Writes six values for every type; the second and fifth differ by type. The comparisons with <=
// rely on the order of the type codes: up to kWills one card, up to kNpd the next, then API.
CardImages wind_group(const WindCondition& c) {
  CardImages g{" WIND SPECIFICATION", kEquals, "'  CHWIND", memory().wind_id, "'  IWITYP",
               count_card(c.type)};
  if (c.type <= kWills) {
    g.push_back(kWindCardDavenport);
    g.push_back(e10({c.widir, c.zref, c.alphwi, c.winref, c.len, c.fric}));
  } else if (c.type <= kNpd) {
    // NPD shares this card. Its second, third and fifth values are written as they stand in c,
    // though MODWIN does not ask for them and read_wind_group ignores them.
    g.push_back(kWindCardSletringen);
    g.push_back(e10({c.widir, c.zref, c.alphwi, c.winref, c.gamma, c.fric}));
  } else {
    g.push_back(kWindCardApi);
    g.push_back(e10({c.widir, c.frepa, c.alphwi, c.winref, c.thick, c.fric}));
  }
  g.push_back(kEquals);
  return g;
}

// The type card decides the meaning of the items on the data card, so it is read first. Nothing is
// refused, and what was read stays when the cards end early.
std::size_t read_wind_group(const CardImages& cards, std::size_t i, WindCondition& c) {
  i = next_card(cards, i);
  if (i == cards.size()) return i;
  memory().wind_id = env::identifier(cards[i++]);
  i = next_card(cards, i);
  if (i == cards.size()) return i;
  {
    const auto its = env::items(cards[i++], 1);
    if (!its.empty()) env::int_item(its[0], c.type);
  }
  i = next_card(cards, i);
  if (i == cards.size()) return i;
  const int32_t t = c.type;
  const float alpha = t == kApi ? 0.125f : 0.11f;
  // Set before the data card is read, so that items missing at its end get these defaults and not
  // the values of a condition read earlier. Direction and velocity have no default and are kept.
  c.zref = 10.0f, c.alphwi = alpha, c.len = 1200.0f, c.fric = 0.002f;
  // The value each item goes to by type, with its default for "/" (none: the value is kept).
  struct Slot {
    float* v;
    float deflt;
    bool keep;
  };
  const Slot none{nullptr, 0.0f, true};
  // In the order of the items on the card. For API the second goes to frepa and the fifth to
  // thick; for NPD the first, fourth and sixth are used and the others skipped.
  const Slot slots[6] = {
      {&c.widir, 0.0f, true},
      t <= kWills ? Slot{&c.zref, 10.0f, false} : t == kApi ? Slot{&c.frepa, 0.025f, false} : none,
      t != kNpd ? Slot{&c.alphwi, alpha, false} : none,
      {&c.winref, 0.0f, true},
      t <= kWills        ? Slot{&c.len, 1200.0f, false}
      : t == kSletringen ? Slot{&c.gamma, 10.0f, false}
      : t == kApi        ? Slot{&c.thick, 20.0f, false}
                         : none,
      {&c.fric, 0.002f, false}};
  const auto its = env::items(cards[i++], 6);
  // A number is stored and a slash brings the default of the slot: a slash as third item gives an
  // exponent of 0.125 for API and 0.11 for Davenport. Any other status changes nothing.
  for (std::size_t k = 0; k < its.size(); ++k) {
    if (!slots[k].v) continue;
    float v = 0.0f;
    const env::ItemStatus st = env::real_item(its[k], v);
    if (st == env::kRead) *slots[k].v = v;
    if (st == env::kSlash && !slots[k].keep) *slots[k].v = slots[k].deflt;
  }
  return i;
}

}  // namespace

bool MODWIN(Session& s, WindCondition& c, int32_t& ierr) {
  const TestPrintScope trace("MODWIN", s.level("MODWIN"), s.lpu());
  if (!ask_identifier(s, "Wind condition identifier", memory().wind_id, ierr))
    return failed(s, "MODWIN", 100, ierr);
  // In the order of the type codes, because the number of the menu choice is used directly as the
  // type.
  static const FCStr kTypes[kApi] = {FCStr("Davenport"),  FCStr("Harris"), FCStr("Wills"),
                                  FCStr("Sletringen"), FCStr("NPD"),    FCStr("API")};
  std::string title = "Wind spectrum";
  int32_t choice = c.type;
  ierr = 0;
  MENU(s.ifile(), s.iresu(), s.pair, FStr(title), kApi, kTypes, tirs::kNoExitOption, choice, ierr);
  if (ierr < 0) return failed(s, "MODWIN", 200, ierr);
  ierr = 0;
  // A choice that is not a wind spectrum type keeps the present one.
  if (wind_spectrum_type(choice)) c.type = choice;
  // Sets the default offered for the exponent with API, in place of the 0.11 the condition starts
  // with.
  if (c.type == kApi) c.alphwi = 0.125f;
  const Param widir{"Wind direction", 0.0f, 360.0f, &c.widir};
  const Param zref{"Reference height", 0.0f, 100.0f, &c.zref};
  const Param alphwi{"Wind profile exponent", 0.0f, 10.0f, &c.alphwi};
  const Param winref{c.type <= kWills ? "Average wind velocity" : "Average wind velocity at 10 m", 0.0f,
                     200.0f, &c.winref};
  const Param len{"Turbulence reference length", 0.0f, 10000.0f, &c.len};
  const Param gamma{"Temperature stability parameter", 0.0f, 100.0f, &c.gamma};
  const Param frepa{"Frequency parameter", 0.01f, 0.1f, &c.frepa};
  const Param thick{"Surface layer thickness", 0.0f, 100.0f, &c.thick};
  const Param fric{"Surface drag coefficient", 0.0f, 0.1f, &c.fric};
  std::vector<Param> ps;
  // Asks for the parameters the type uses, in the order of its card; the others keep their values.
  if (c.type <= kWills) ps = {widir, zref, alphwi, winref, len, fric};
  else if (c.type == kSletringen) ps = {widir, alphwi, winref, gamma, fric};
  else if (c.type == kNpd) ps = {widir, winref, fric};
  else ps = {widir, frepa, alphwi, winref, thick, fric};
  if (!ask_block(s, "Wind spectrum parameters", ps, ierr)) return failed(s, "MODWIN", 300, ierr);
  return true;
}

// As for the irregular waves, the identifier outlasts the call in ConditionMemory while type and
// parameters start from the defaults.
void INPWIN(Session& s, EnvironmentWork& w, int32_t& ierr) {
  WindCondition c;
  const ConditionKind k{
      "INPWIN", "PELGIR - wind data", kWind, 3,
      [&](const CardImages& cards, std::size_t i) { return read_wind_group(cards, i, c); },
      [&](int32_t& e) { return MODWIN(s, c, e); },
      [&](CardImages& out) {
        const CardImages g = wind_group(c);
        out.insert(out.end(), g.begin(), g.end());
      }};
  condition_editor(s, w, k, ierr);
}

}  // namespace vork::pelgir
