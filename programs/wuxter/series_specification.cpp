/*
 * Turns the user's typed lines into lists of series numbers, each 1 to the size of the directory.
 * A caller runs start for the heading, then next once per line until it returns false; next hands
 * over to method1 (numbers) or method2 (body, kind, channel through RIDSER). Both pass their finds
 * through take, whose flags drop series chosen earlier, except for an opening "ALL" in method 2.
 * first_number_ tells whether a selecting line has come before, which decides if "ALL" ends the
 * choice.
 */
#include "programs/wuxter/series_specification.h"

#include <cctype>
#include <string>

#include "dialogue/tirs.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/wuxter/export_dialogue.h"

namespace vork {

namespace {

constexpr int32_t kItemLength = 30;

// The answer left-justified, "!" as blank.
void left_justify(FStr answer) {
  // Works on a copy because the answer itself is overwritten at the end. An answer whose first
  // non-blank character is "!" becomes blank whatever follows it, so callers test only for a line
  // without items.
  std::string a(answer.str());
  const std::size_t p = a.find_first_not_of(' ');
  a = p == std::string::npos ? std::string() : a.substr(p);
  if (!a.empty() && a[0] == '!') a.clear();
  answer.assign(FCStr(a));
}

struct Items {
  FText<kItemLength> item[26];
  int32_t n = 0;
  void split(FCStr text, int32_t max) {
    std::vector<FStr> views;
    // The split writes straight into item[] through these views.
    for (int32_t k = 0; k < 26; ++k) views.push_back(item[k].s());
    int32_t len = static_cast<int32_t>(text.size());
    SPLIT_ITEMS(text, len, views.data(), n, max);
  }
  std::string upper(int32_t k) const {
    std::string s(item[k].cs().trimmed());
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // k counts from 0. v may have been written even when the result is false, so callers must test
  // the result before they use v.
  bool number(int32_t k, int32_t& v) {
    FText<kItemLength> t{item[k].cs()};
    float r = 0;
    int32_t st = 0;
    const int32_t len = static_cast<int32_t>(t.cs().trimmed().size());
    if (len < 1) return false;
    decode_integer_value(r, v, t.s(), len, st);
    return st == tirs::kNumber;
  }
};

// lines (1 to 3) sets how much of the request is reported: the body, then the response kind, then
// the channel. Three lines also get wider padding.
void no_responses(int32_t term, int32_t body, int32_t iresp, int32_t ichan, int32_t lines) {
  fio::Rec r;
  r.A(" **** No responses found for BODY").A(lines == 3 ? "  " : "").I(body, 3);
  fio::put(term, r);
  if (lines >= 2) {
    r.clear().X(20).A("     RESPONSE ").A(lines == 3 ? " " : "").I(iresp, 3);
    fio::put(term, r);
  }
  if (lines == 3) {
    r.clear().X(20).A("     CHANNEL").I(ichan, 6);
    fio::put(term, r);
  }
}

}  // namespace

// Asks until a line gives series or ends the choice. A line naming an unknown body, kind or
// channel of one body prints a message and asks again; returning 0 with an empty list means the
// end to method2.
int32_t RIDSER(ExportRun& ex, FStr answer, const SeriesDirectory& dir, float& limit_copy,
               std::vector<int32_t>& list, bool& all) {
  const int32_t term = ex.term();
  const int32_t ns = dir.size();
  // Every pass after the first follows a line that found nothing; that line is not offered
  // again as the default, so that a blank answer ends the list of series as the prompt says.
  for (bool retry = false;; retry = true) {
    list.clear();
    all = false;
    if (retry) answer.fill();
    const int32_t st = ask_export_text(ex, "IBDY IRESP <ICHAN>  (! or Blank line => Finished) : ",
                                       answer);
    // In batch a failed question goes back to the caller; otherwise the question is put again, now
    // with a blank default.
    if (st < 0) {
      if (GET_TIRS_SWITCH(tirs::kBatch) != 0) return st;
      continue;
    }
    left_justify(answer);
    Items it;
    it.split(FCStr(answer), 3);
    if (it.n == 0) return 0;
    const std::string a0 = it.upper(0);
    // Only "ALL" standing alone sets all. "ALL 2" passes on to the search by kind over all bodies.
    if (it.n == 1 && a0 == "ALL") {
      for (int32_t s = 1; s <= ns; ++s) list.push_back(s);
      all = true;
      return 0;
    }
    const bool all_bodies = a0 == "ALL";
    int32_t body = 0, iresp = 0, ichan = 0;
    if (!all_bodies && (!it.number(0, body) || body <= 0)) {
      no_responses(term, body, 0, 0, 1);
      continue;
    }
    const std::string a1 = it.n >= 2 ? it.upper(1) : "";
    const std::string a2 = it.n >= 3 ? it.upper(2) : "";
    const bool kind_all = a1 == "ALL";
    if (it.n >= 2 && !kind_all && (!it.number(1, iresp) || iresp <= 0)) {
      if (!all_bodies) {
        no_responses(term, body, iresp, 0, 2);
        continue;
      }
      // Clears what a failed decode may have left, such as a negative number.
      iresp = 0;
    }
    // Channel 0 stands for no particular channel. A third item that is not a positive number
    // returns the empty list, so the choice ends instead of the question being repeated.
    if (it.n == 2 || kind_all || a2 == "ALL") {
      ichan = 0;
    } else if (!it.number(2, ichan) || ichan <= 0) {
      return 0;
    } else {
      limit_copy = -1.0f;
    }
    if (all_bodies) {
      // "ALL 2" takes each series of kind 2, "ALL 2 5" only those of kind 2 with channel 5.
      for (int32_t s = 1; s <= ns; ++s)
        if (dir.iresp[s - 1] == iresp && (ichan == 0 || dir.ichan[s - 1] == ichan))
          list.push_back(s);
      return 0;
    }
    // The run of the body's entries, narrowed to the kind with three items.
    int32_t lo = 0, hi = -1;
    // lo and hi are the first and last entries of the body, for example 4 and 9. Taking 4 to 9 as
    // one run relies on the directory keeping the entries of a body together; lo 0 means none was
    // found, as numbers start at 1.
    for (int32_t s = 1; s <= ns; ++s) {
      if (dir.ibnu[s - 1] != body) continue;
      if (lo == 0) lo = s;
      hi = s;
    }
    if (lo == 0) {
      no_responses(term, body, 0, 0, 1);
      continue;
    }
    if (it.n == 3 && !kind_all) {
      int32_t klo = 0, khi = -1;
      // The same search inside the body's run, which relies on entries of one kind being adjacent
      // there.
      for (int32_t s = lo; s <= hi; ++s) {
        if (dir.iresp[s - 1] != iresp) continue;
        if (klo == 0) klo = s;
        khi = s;
      }
      if (klo == 0) {
        no_responses(term, body, iresp, 0, 2);
        continue;
      }
      lo = klo;
      hi = khi;
    }
    // "3 ALL" takes the whole run of body 3, "3 2 ALL" the run already narrowed to kind 2.
    if (kind_all || a2 == "ALL") {
      for (int32_t s = lo; s <= hi; ++s) list.push_back(s);
      return 0;
    }
    // One body needs a channel here: the 0 left by a two-item line matches nothing, so the message
    // appears and the question returns.
    for (int32_t s = lo; s <= hi; ++s)
      if (dir.iresp[s - 1] == iresp && dir.ichan[s - 1] == ichan && ichan > 0) list.push_back(s);
    if (!list.empty()) return 0;
    no_responses(term, body, iresp, ichan, 3);
  }
}

void SeriesSpecification::start(int32_t method) {
  method_ = method;
  ends_after_ = false;
  // take indexes flags_ by series number, so its size must match the directory. While the size is
  // unchanged, earlier flags stay set until clear_flags.
  if (flags_.size() != static_cast<std::size_t>(dir_.size())) clear_flags();
  if (method == 1) {
    show_lines(1, 0, {"SPECIFICATION OF TIME SERIES", "Series numbers may be given as:",
                      "                3 : 12", " or as          2 5 27 13", " or             ALL"});
  } else {
    show_lines(1, 0, {"SPECIFICATION OF TIME SERIES", "", " Give   ALL Iresp <Ichann>",
                      "  or   Ibdy Iresp  Ichann", "  or   Ibdy Iresp   ALL", "  or   Ibdy ALL",
                      "  or   ALL"});
  }
}

// s must lie in 1 to the directory size, as it is not checked here. A repeated series leaves the
// list unchanged, so a line of repeats alone gives an empty list.
void SeriesSpecification::take(int32_t s, std::vector<int32_t>& list) {
  if (flags_[s - 1]) {
    fio::Rec r;
    r.A("Array number").I(s, 5);
    fio::put(ex_.term(), r);
    fio::put(ex_.term(), " has already been specified");
    return;
  }
  flags_[s - 1] = true;
  list.push_back(s);
}

bool SeriesSpecification::next(float limit, float& limit_copy, std::vector<int32_t>& list,
                               int32_t& status) {
  status = 0;
  list.clear();
  // The line before was an "ALL" that ends the choice, so nothing more is asked. Resetting
  // first_number_ lets the next choice treat "ALL" as its first line again.
  if (ends_after_) {
    first_number_ = 0;
    return false;
  }
  limit_copy = limit;
  const bool more = method_ == 1 ? method1(limit_copy, list, status)
                                 : method2(limit_copy, list, status);
  if (!more) first_number_ = 0;
  return more;
}

bool SeriesSpecification::method1(float& limit_copy, std::vector<int32_t>& list,
                                  int32_t& status) {
  const int32_t ns = dir_.size();
  for (;;) {
    status = ask_export_text(ex_, "Specify time series (! or Blank line => Finished)", answer_.s());
    if (status < 0) return false;
    left_justify(answer_.s());
    std::string a(answer_.cs().str());
    answer_.s().fill();
    // The colon must be noted before it is blanked: "3 : 12" and "3 12" split into the same two
    // items, and only this flag tells a range from a list.
    const bool range = a.find(':') != std::string::npos;
    for (char& c : a)
      if (c == ':') c = ' ';
    Items it;
    it.split(FCStr(a), 26);
    if (it.n == 0) return false;
    if (it.upper(0) == "ALL") {
      for (int32_t s = 1; s <= ns; ++s) take(s, list);
      // "ALL" ends the choice only when no number line came before it; otherwise it adds the
      // series still unflagged and another line is asked for.
      ends_after_ = first_number_ <= 0;
      if (!list.empty()) return true;
      if (ends_after_) return false;
      continue;
    }
    int32_t first = 0;
    if (!it.number(0, first)) continue;
    first_number_ = first;
    if (first <= 0) return false;
    // With 10 series, "3 : 12" shows the highest number and takes 3 to 10, "12 : 15" shows it and
    // asks again, and "7 : 4" asks again without a message. A range with one item is handled as a
    // list.
    if (range && it.n >= 2) {
      fio::Rec r;
      r.A(" Highest array number is").I(ns, 6);
      if (first > ns) {
        fio::put(ex_.term(), r);
        continue;
      }
      int32_t last = 0;
      if (!it.number(1, last) || last < first) continue;
      if (last > ns) {
        fio::put(ex_.term(), r);
        last = ns;
      }
      for (int32_t s = first; s <= last; ++s) take(s, list);
    } else {
      limit_copy = -1.0f;
      for (int32_t k = 0; k < it.n; ++k) {
        // An item starting with an apostrophe ends the list, and the rest of the line is ignored.
        if (it.item[k].cs().size() > 0 && it.item[k].cs()[0] == '\'') break;
        int32_t v = 0;
        // Items that are no number in 1 to ns are skipped silently; the others on the line still
        // count.
        if (!it.number(k, v) || v <= 0 || v > ns) continue;
        take(v, list);
      }
    }
    if (!list.empty()) return true;
  }
}

bool SeriesSpecification::method2(float& limit_copy, std::vector<int32_t>& list,
                                  int32_t& status) {
  for (;;) {
    std::vector<int32_t> found;
    bool all = false;
    status = RIDSER(ex_, answer_.s(), dir_, limit_copy, found, all);
    answer_.s().fill();
    if (status < 0 || found.empty()) return false;
    if (all && first_number_ <= 0) {
      // The whole directory before any other selecting line: processed unchanged, then done.
      list = found;
      ends_after_ = true;
      return true;
    }
    for (int32_t s : found) take(s, list);
    if (all) {
      if (!list.empty()) return true;
      continue;
    }
    // Series numbers are at least 1, so this marks that a selecting line has come, even if take
    // then rejects all its series.
    first_number_ = found.front();
    if (!list.empty()) return true;
  }
}

}  // namespace vork
