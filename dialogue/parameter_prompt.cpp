// The typed parameter prompt: integers, reals and short texts asked together on one line, or
// one by one with their present values, with range checks.
#include <algorithm>
#include <string>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/fio/format.h"

namespace vork {

using namespace tirs;
using namespace tirs_detail;

namespace {

constexpr int32_t kBufLen = 80;
constexpr int32_t kItemLen = 16;   // a value field; a longer item is refused
constexpr int32_t kMaxItems = 12;  // items of one answer line
constexpr int32_t kOneLineQuestion = 36;  // a longer question takes two lines
constexpr int32_t kEchoFirstLine = 39;    // of a replayed answer on the prompt's line
constexpr int32_t kRecordField = 36;      // the recorded answer; a longer one is continued

std::string e15(double v) {
  fio::Rec r;
  r.E(v, 15, 6);
  return r.str();
}

std::string value_field(char type, float rv, int32_t iv, FCStr tv) {
  fio::Rec r;
  if (type == 'R') {
    r.E(rv, 15, 6).A(" ");
  } else if (type == 'I') {
    r.I(iv, 16);
  } else {
    std::string t(tv.sub(1, kItemLen).view());
    t.resize(kItemLen, ' ');
    return t;
  }
  return r.str();
}

// One call of the prompt: its arguments, the question being asked and the parameter it asks.
struct Parameters {
  Parameters(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr title, int32_t n, FCStr types,
             const FCStr* descriptions, const float* ranges, float* real_values,
             int32_t* int_values, const FStr* text_values, int32_t& ierr)
      : p(ifile, iresu, pair), n(n), types(types), descriptions(descriptions), ranges(ranges),
        real_values(real_values), int_values(int_values), text_values(text_values), ierr(ierr),
        q(title) {}

  PromptCall p;
  const int32_t n;
  FCStr types;
  const FCStr* descriptions;
  const float* ranges;
  float* real_values;
  int32_t* int_values;
  const FStr* text_values;
  int32_t& ierr;

  FText<kBufLen> q;    // the title, or the description of the parameter asked
  FText<kBufLen> ans;
  int32_t k = 0;       // the parameter asked, 0 while all are asked together
  int32_t mode = 0;    // items wanted: n together, 1 one by one
  int32_t q_len = 0;   // of the squeezed question
  bool one_line = true;

  char type(int32_t j) const {
    FText<1> c(j - 1 < types.len() ? types.sub(j, j) : FCStr("R"));
    to_upper(c);
    return c.buf[0];
  }
  float low(int32_t j) const { return ranges[2 * (j - 1)]; }
  float high(int32_t j) const { return ranges[2 * (j - 1) + 1]; }
  bool in_range(int32_t j, double v) const {
    return v >= static_cast<double>(low(j)) && v <= static_cast<double>(high(j));
  }
  double present(int32_t j) const {
    return type(j) == 'I' ? static_cast<double>(int_values[j - 1])
                          : static_cast<double>(real_values[j - 1]);
  }
  std::string_view question() const { return q.cs().sub(1, q_len).view(); }
  void ask_parameter(int32_t j) {
    k = j;
    q.s().assign(descriptions[j - 1]);
  }
  std::string range_line(int32_t j) const {
    fio::Rec r;
    r.A(" Valid range of parameter").I(j, 3).A(" is (").E(low(j), 15, 6).A(" ,");
    return r.E(high(j), 15, 6).A(" )").str();
  }
  void range_message(int32_t j) const {
    show(p.out, " ** WARNING ** ");
    show(p.out, range_line(j));
  }
};

// A new question: its blanks squeezed, its layout chosen, asked afresh.
void start_question(Parameters& a) {
  int32_t nq = 70;
  SQUEEZE_BLANKS(a.q, nq, a.q_len);
  a.one_line = a.q_len <= kOneLineQuestion;
  a.p.terminal = false;
  a.p.star_replayed = false;
}

// The prompt, and its first line in the two-line layout: the question alone together, with the
// present value one by one; ">" while the answer is replayed.
void prompt_lines(const Parameters& a, bool replaying, std::string& first_line,
                  std::string& prompt) {
  const std::string_view pc = replaying ? ">" : ":";
  first_line.clear();
  if (!a.one_line) first_line = cat({" ", a.q.cs().sub(1, 64).view()});
  if (a.k == 0) {
    prompt = a.one_line ? cat({" ", a.q.cs().sub(1, kOneLineQuestion).view(), " ", pc})
                        : cat({std::string(38, ' '), pc});
    return;
  }
  const char t = a.type(a.k);
  const std::string field = value_field(t, a.real_values[a.k - 1], a.int_values[a.k - 1],
                                        t == 'C' ? FCStr(a.text_values[a.k - 1]) : FCStr());
  const std::string_view head = a.one_line ? a.q.cs().sub(1, kOneLineQuestion).view() : "";
  prompt = a.one_line ? cat({" ", head, " ( ", field, " ) ", pc})
                      : cat({std::string(37, ' '), " ( ", field, " ) ", pc});
}

// The replayed answer behind the prompt: its first characters on the prompt's line, the rest on
// the next one.
void show_replay_echo(const Parameters& a, const Apostrophes& ap, const std::string& first_line,
                      const std::string& prompt) {
  const std::string_view shown = a.ans.cs().sub(1, ap.proper_len(kBufLen)).trimmed();
  if (!first_line.empty()) show(a.p.out, first_line);
  show(a.p.out, cat({prompt, " ", shown.substr(0, kEchoFirstLine)}));
  if (shown.size() > kEchoFirstLine) show(a.p.out, shown.substr(kEchoFirstLine));
}

// Fallback to one by one: recorded as a "!" line, so that a replay falls back likewise.
void fall_back_to_one_by_one(Parameters& a) {
  if (a.p.s.record != 0)
    show(a.p.s.out_unit, cat({" !", std::string(28, ' '), " ' ", a.question()}));
  a.mode = 1;
  a.ierr = kAllKept;
  a.ask_parameter(1);
}

enum class Step { kAccepted, kAskAgain, kFallBack, kReturn };

// Together decode: every item checked first, so that a rejected line changes nothing; then
// every item other than "/" stored.
Step decode_together(Parameters& a, const FStr* items, bool range_check) {
  bool rejected = false;
  float rv[kMaxItems] = {};
  int32_t iv[kMaxItems] = {};
  for (int32_t j = 1; j <= a.n && j <= kMaxItems; ++j) {
    FStr item = items[j - 1].sub(1, kItemLen);
    if (FCStr(item).trimmed() == "/") continue;
    a.ierr = 0;
    const char t = a.type(j);
    if (t == 'C') continue;
    int32_t st = kNumber;
    if (items[j - 1].trimmed_len() > kItemLen) {
      st = kNotANumber;
    } else if (t == 'I') {
      decode_integer_value(rv[j - 1], iv[j - 1], item, kItemLen, st);
    } else {
      DECODE_VALUE(rv[j - 1], iv[j - 1], item, kItemLen, st);
    }
    if (st != kNumber) {
      rejected = true;
      continue;
    }
    const double v = t == 'I' ? static_cast<double>(iv[j - 1]) : rv[j - 1];
    if (range_check && !a.in_range(j, v)) {
      rejected = true;
      a.range_message(j);
    }
  }
  if (rejected) return Step::kFallBack;
  for (int32_t j = 1; j <= a.n; ++j) {
    FStr item = items[j - 1].sub(1, kItemLen);
    if (FCStr(item).trimmed() == "/") continue;
    const char t = a.type(j);
    if (t == 'C') {
      a.text_values[j - 1].assign(item);
    } else if (t == 'I') {
      a.int_values[j - 1] = iv[j - 1];
    } else {
      a.real_values[j - 1] = rv[j - 1];
    }
  }
  return Step::kAccepted;
}

// Kept value: "/" or an empty answer keeps the present value, which must lie in its range.
Step keep_present_value(Parameters& a, bool range_check) {
  const int32_t k = a.k;
  if (!range_check || a.type(k) == 'C' || a.in_range(k, a.present(k))) return Step::kAccepted;
  SET_TIRS_SWITCH(kForcedBatch, 0);
  show(a.p.out, " ** WARNING ** ");
  show(a.p.out, cat({" Illegal value of par.: ", a.descriptions[k - 1].trimmed()}));
  show(a.p.out, " Present value: " + e15(a.present(k)));
  show(a.p.out, a.range_line(k));
  if (a.p.in_batch()) {
    a.p.fail_in_batch(a.ans, kBufLen, a.q, a.ierr);
    return Step::kReturn;
  }
  return Step::kAskAgain;
}

// One-parameter decode of the first item: a text taken as it stands, a number decoded and
// checked against its range.
Step decode_one(Parameters& a, FStr first_item, bool range_check, bool replaying) {
  const int32_t k = a.k;
  const char t = a.type(k);
  FStr item = first_item.sub(1, kItemLen);
  if (FCStr(item).trimmed() == "/") return keep_present_value(a, range_check);
  if (item[0] == '*') {
    a.p.star(replaying);
    return Step::kAskAgain;
  }
  a.ierr = 0;
  if (t == 'C') {
    a.text_values[k - 1].assign(item);
    return Step::kAccepted;
  }
  float r = 0;
  int32_t iv = 0, st = kNumber;
  if (first_item.trimmed_len() > kItemLen) {
    st = kNotANumber;
  } else if (t == 'I') {
    decode_integer_value(r, iv, item, kItemLen, st);
  } else {
    DECODE_VALUE(r, iv, item, kItemLen, st);
  }
  if (st != kNumber) {
    if (a.p.in_batch()) {
      a.p.fail_in_batch(a.ans, kBufLen, a.q, a.ierr);
      return Step::kReturn;
    }
    if (!replaying) end_answers_run_if_refused(a.ans, a.q, "a value is not a number");
    return a.p.refuse(kWrongInput, a.ans, kBufLen, a.q, ForcedBatch::kCleared, a.ierr)
               ? Step::kAskAgain
               : Step::kReturn;
  }
  const double v = t == 'I' ? static_cast<double>(iv) : r;
  if (range_check && !a.in_range(k, v)) {
    a.range_message(k);
    if (a.p.in_batch()) {
      a.p.fail_in_batch(a.ans, kBufLen, a.q, a.ierr);
      return Step::kReturn;
    }
    if (!replaying) end_answers_run_if_refused(a.ans, a.q, "a value lies outside its range");
    if (replaying &&
        !a.p.refuse(kOutOfRangeInput, a.ans, kBufLen, a.q, ForcedBatch::kCleared, a.ierr))
      return Step::kReturn;
    return Step::kAskAgain;
  }
  if (t == 'I') {
    a.int_values[k - 1] = iv;
  } else {
    a.real_values[k - 1] = r;
  }
  return Step::kAccepted;
}

// Recording of an accepted answer: the answer proper in its field, a longer one continued on a
// second line that holds the question, or a star line.
void record_answer(const Parameters& a, int32_t proper_len) {
  if (a.p.s.record == 0) return;
  const int32_t out = a.p.s.out_unit;
  const std::string_view proper = a.ans.cs().sub(1, proper_len).trimmed();
  if (a.p.terminal) {
    show(out, cat({" *", std::string(35, ' '), " ' ", a.question()}));
  } else if (proper.size() > kRecordField) {
    show(out, cat({" ", proper, " &"}));
    show(out, cat({std::string(37, ' '), " ' ", a.question()}));
  } else {
    std::string field(proper);
    field.resize(kRecordField, ' ');
    show(out, cat({" ", field, " ' ", a.question()}));
  }
}

// Answer handling of a line read with display status 0.
Step handle_answer(Parameters& a, bool replaying, const std::string& first_line,
                   const std::string& prompt) {
  const bool range_check = GET_TIRS_SWITCH(kRangeCheck) == 1;
  int32_t na = kBufLen, nout = 0;
  SQUEEZE_BLANKS(a.ans, na, nout);
  Apostrophes ap = find_apostrophes(a.ans, kBufLen);
  if (replaying) {
    if (a.p.s.idisp == 1) show_replay_echo(a, ap, first_line, prompt);
    const IdentStep id = a.p.identify(a.ans, kBufLen, ap, 70, FCStr(a.question()), a.q,
                                      ForcedBatch::kCleared, a.ierr);
    if (id == IdentStep::kFailed) return Step::kReturn;
    if (id == IdentStep::kAskAgain) return Step::kAskAgain;
  }

  const int32_t proper_len = ap.proper_len(kBufLen);
  // Items are split wide so that a number longer than its 16-character field is refused
  // rather than decoded from its first 16 characters.
  FText<kBufLen> ib[kMaxItems];
  const FStr items[kMaxItems] = {ib[0], ib[1], ib[2], ib[3], ib[4],  ib[5],
                                 ib[6], ib[7], ib[8], ib[9], ib[10], ib[11]};
  int32_t np = proper_len, nitems = 0;
  SPLIT_ITEMS(a.ans, np, items, nitems, kMaxItems);
  bool empty = false;
  if (nitems == 0) {
    // No value: keep the present ones; recorded as "/" so that a replay does the same.
    nitems = 1;
    ib[0].s().assign("/");
    empty = true;
    if (proper_len > 0) a.ans.buf[0] = '/';
  }

  // Count check.
  const bool single_text = a.k >= 1 && a.type(a.k) == 'C';
  if (nitems != a.mode && !(single_text && nitems > a.mode)) {
    if (!empty && !(a.k == 0 && replaying)) {
      fio::Rec r;
      r.A(" ** WARNING ** ").I(a.mode, 2).A(" input parameters are required");
      show(a.p.out, r.str());
    }
    return a.k >= 1 ? Step::kAskAgain : Step::kFallBack;
  }

  const Step step = a.k == 0 ? decode_together(a, items, range_check)
                             : decode_one(a, items[0], range_check, replaying);
  if (step == Step::kAccepted) record_answer(a, proper_len);
  return step;
}

}  // namespace

void ASK_PARAMETERS(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr title, int32_t n,
                    FCStr types, const FCStr* descriptions, const float* ranges,
                    float* real_values, int32_t* int_values, const FStr* text_values,
                    int32_t& ierr) {
  Parameters a(ifile, iresu, pair, title, n, types, descriptions, ranges, real_values, int_values,
               text_values, ierr);
  ierr = kAllKept;
  if (n < 1) return;
  a.mode = n;
  if (n == 1) {
    a.mode = 1;
    a.ask_parameter(1);
    if (a.p.s.replay != 1) show(a.p.out, " ");
  }

  std::string first_line, prompt;
  for (;;) {
    start_question(a);
    for (;;) {
      const bool replaying = a.p.replaying();
      prompt_lines(a, replaying, first_line, prompt);
      if (!replaying) {
        if (a.k == 0) show(a.p.out, " ");
        if (!first_line.empty()) show(a.p.out, first_line);
        show_prompt(a.p.out, prompt);
      }

      // Reading the answer.
      a.ans.s().fill();
      int32_t dstat = 0, rerr = 0;
      a.p.read(a.q, a.ans, kBufLen, "ASK_PA", dstat, rerr);
      if (a.p.replayed_star_answered()) a.p.terminal = false;
      if (a.p.in_batch() && failed_with(rerr, ierr)) return;
      if (dstat >= kEmptyAnswer) dstat = kAnswerRead;
      if (dstat > kAnswerRead) continue;

      const Step step = handle_answer(a, replaying, first_line, prompt);
      if (step == Step::kReturn) return;
      if (step == Step::kAskAgain) continue;
      if (step == Step::kFallBack) {
        fall_back_to_one_by_one(a);
        break;
      }
      // Progress: the next parameter, or the end.
      if (a.k == 0 || a.k == n) return;
      a.ask_parameter(a.k + 1);
      break;
    }
  }
}

}  // namespace vork
