// The typed parameter prompt: integers, reals and short texts asked together on one line, or
// one by one with their present values, with range checks.
#include <algorithm>
#include <string>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/fio/format.h"

namespace vork {

using namespace tirs_detail;

namespace {

constexpr int32_t kBufLen = 80;
constexpr int32_t kItemLen = 16;
constexpr int32_t kMaxItems = 12;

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
    std::string t(tv.sub(1, 16).view());
    t.resize(16, ' ');
    return t;
  }
  return r.str();
}

std::string range_line(int32_t k, float lo, float hi) {
  fio::Rec r;
  r.A(" Valid range of parameter").I(k, 3).A(" is (").E(lo, 15, 6).A(" ,").E(hi, 15, 6).A(" )");
  return r.str();
}

}  // namespace

void ASK_PARAMETERS(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr title, int32_t n,
                    FCStr types, const FCStr* descriptions, const float* ranges,
                    float* real_values, int32_t* int_values, const FStr* text_values,
                    int32_t& ierr) {
  FText<kBufLen> ans;
  FText<kBufLen> q(title);
  PromptSwitches s;
  get_switches(ifile, iresu, pair, s);
  const int32_t out = s.term_out;
  ierr = 10;
  if (n < 1) return;
  auto type_of = [&](int32_t k) -> char {
    char c = k - 1 < types.len() ? types[k - 1] : 'R';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c;
  };
  auto in_range = [&](int32_t k, double v) {
    return v >= static_cast<double>(ranges[2 * (k - 1)]) &&
           v <= static_cast<double>(ranges[2 * (k - 1) + 1]);
  };
  auto present = [&](int32_t k) -> double {
    return type_of(k) == 'I' ? static_cast<double>(int_values[k - 1])
                             : static_cast<double>(real_values[k - 1]);
  };

  int32_t k = 0, mode = n;
  if (n == 1) {
    k = 1;
    mode = 1;
    q.s().assign(descriptions[0]);
    if (s.replay != 1) show(out, " ");
  }

  for (;;) {  // one question cycle per k
    int32_t nq = 70, lq = 0;
    SQUEEZE_BLANKS(q, nq, lq);
    const bool one_line = lq <= 36;
    const std::string qtrim(q.buf, static_cast<std::size_t>(lq));
    bool terminal = false, star_replayed = false;
    bool next_question = false;

    while (!next_question) {
      const bool replaying = s.replay == 1 && !terminal;
      const std::string pc = replaying ? ">" : ":";
      std::string first_line, prompt;
      if (k == 0) {
        if (one_line) {
          prompt = cat({" ", q.cs().sub(1, 36).view(), " ", pc});
        } else {
          first_line = cat({" ", q.cs().sub(1, 64).view()});
          prompt = std::string(38, ' ') + pc;
        }
      } else {
        const std::string field =
            value_field(type_of(k), real_values[k - 1], int_values[k - 1],
                        type_of(k) == 'C' ? FCStr(text_values[k - 1]) : FCStr());
        if (one_line) {
          prompt = cat({" ", q.cs().sub(1, 36).view(), " ( ", field, " ) ", pc});
        } else {
          first_line = cat({" ", q.cs().sub(1, 64).view()});
          prompt = std::string(37, ' ') + " ( " + field + " ) " + pc;
        }
      }
      if (!replaying) {
        if (k == 0) show(out, " ");
        if (!first_line.empty()) show(out, first_line);
        show_prompt(out, prompt);
      }

      ans.s().fill();
      int32_t dstat = 0, rerr = 0;
      read_answer(terminal, q, ans, kBufLen, "ASK_PA", dstat, ifile, iresu, pair, s, rerr);
      if (s.record == 1 && star_replayed) {
        terminal = false;
        star_replayed = false;
      }
      const bool irck = GET_TIRS_SWITCH(15) == 1;
      if (s.ibatch >= 1 && rerr < 0) {
        ierr = rerr;
        return;
      }
      if (dstat > 9) dstat = 0;
      if (dstat > 0) continue;

      int32_t na = kBufLen, nout = 0;
      SQUEEZE_BLANKS(ans, na, nout);
      Apostrophes ap = find_apostrophes(ans, kBufLen);
      if (replaying) {
        if (s.idisp == 1) {
          std::string shown = trim_right(ans.cs().sub(1, ap.first > 0 ? ap.first - 1 : kBufLen).view());
          if (!first_line.empty()) show(out, first_line);
          show(out, prompt + " " + shown.substr(0, 39));
          if (shown.size() > 39) show(out, shown.substr(39));
        }
        if (ap.ident() && !ident_matches(ans, ap, 70, q.cs().sub(1, lq))) {
          SET_TIRS_SWITCH(17, 0);
          int32_t ch = 0, cerr = 0;
          check_ident(1, ans, kBufLen, q, ch, ifile, iresu, pair, s, cerr);
          if (cerr < 0) {
            ierr = cerr;
            return;
          }
          if (ch != 1) {
            if (ch == 4) terminal = true;
            continue;
          }
          ap = find_apostrophes(ans, kBufLen);
        }
      }

      const int32_t proper_len = ap.first > 0 ? ap.first - 1 : kBufLen;
      // Items are split wide so that a number longer than its 16-character field is refused
      // rather than decoded from its first 16 characters.
      FText<kBufLen> ib[kMaxItems];
      const FStr items[kMaxItems] = {ib[0], ib[1], ib[2], ib[3], ib[4],  ib[5],
                                     ib[6], ib[7], ib[8], ib[9], ib[10], ib[11]};
      int32_t np = proper_len, nitems = 0;
      SPLIT_ITEMS(ans, np, items, nitems, kMaxItems);
      bool empty = false;
      if (nitems == 0) {
        // No value: keep the present ones; recorded as "/" so that a replay does the same.
        nitems = 1;
        ib[0].s().assign("/");
        empty = true;
        if (proper_len > 0) ans.buf[0] = '/';
      }
      const bool single_text = k >= 1 && type_of(k) == 'C';
      if (nitems != mode && !(single_text && nitems > mode)) {
        if (!empty && !(k == 0 && replaying)) {
          fio::Rec r;
          r.A(" ** WARNING ** ").I(mode, 2).A(" input parameters are required");
          show(out, r.str());
        }
        if (k >= 1) continue;
        // Fall back to asking one by one.
        if (s.record != 0) show(s.out_unit, " !" + std::string(28, ' ') + " ' " + qtrim);
        k = 1;
        mode = 1;
        ierr = 10;
        q.s().assign(descriptions[0]);
        break;
      }

      bool accepted = false;
      if (k == 0) {
        bool rejected = false;
        float rv[kMaxItems] = {};
        int32_t iv[kMaxItems] = {};
        for (int32_t j = 1; j <= n && j <= kMaxItems; ++j) {
          FStr item = items[j - 1].sub(1, kItemLen);
          if (FCStr(item).trimmed() == "/") continue;
          ierr = 0;
          const char t = type_of(j);
          if (t == 'C') continue;
          int32_t st = 0;
          if (items[j - 1].trimmed_len() > kItemLen) {
            st = 1;
          } else if (t == 'I') {
            DECODE_INTEGER_VALUE(rv[j - 1], iv[j - 1], item, kItemLen, st);
          } else {
            DECODE_VALUE(rv[j - 1], iv[j - 1], item, kItemLen, st);
          }
          if (st != 0) {
            rejected = true;
            continue;
          }
          const double v = t == 'I' ? static_cast<double>(iv[j - 1]) : rv[j - 1];
          if (irck && !in_range(j, v)) {
            rejected = true;
            show(out, " ** WARNING ** ");
            show(out, range_line(j, ranges[2 * (j - 1)], ranges[2 * (j - 1) + 1]));
          }
        }
        if (rejected) {
          if (s.record != 0) show(s.out_unit, " !" + std::string(28, ' ') + " ' " + qtrim);
          k = 1;
          mode = 1;
          ierr = 10;
          q.s().assign(descriptions[0]);
          break;
        }
        for (int32_t j = 1; j <= n; ++j) {
          FStr item = items[j - 1].sub(1, kItemLen);
          if (FCStr(item).trimmed() == "/") continue;
          const char t = type_of(j);
          if (t == 'C') {
            text_values[j - 1].assign(item);
          } else if (t == 'I') {
            int_values[j - 1] = iv[j - 1];
          } else {
            real_values[j - 1] = rv[j - 1];
          }
        }
        accepted = true;
      } else {
        const char t = type_of(k);
        FStr item = items[0].sub(1, kItemLen);
        if (FCStr(item).trimmed() == "/") {
          if (irck && t != 'C' && !in_range(k, present(k))) {
            SET_TIRS_SWITCH(17, 0);
            show(out, " ** WARNING ** ");
            show(out, " Illegal value of par.: " +
                          std::string(descriptions[k - 1].trimmed()));
            show(out, " Present value: " + e15(present(k)));
            show(out, range_line(k, ranges[2 * (k - 1)], ranges[2 * (k - 1) + 1]));
            if (s.ibatch >= 1) {
              int32_t ch = 0, cerr = 0;
              check_ident(2, ans, kBufLen, q, ch, ifile, iresu, pair, s, cerr);
              ierr = cerr;
              return;
            }
            continue;
          }
          accepted = true;
        } else if (item[0] == '*') {
          terminal = true;
          if (replaying) star_replayed = true;
          continue;
        } else {
          ierr = 0;
          if (t == 'C') {
            text_values[k - 1].assign(item);
            accepted = true;
          } else {
            float r = 0;
            int32_t iv = 0, st = 0;
            if (items[0].trimmed_len() > kItemLen) {
              st = 1;
            } else if (t == 'I') {
              DECODE_INTEGER_VALUE(r, iv, item, kItemLen, st);
            } else {
              DECODE_VALUE(r, iv, item, kItemLen, st);
            }
            if (st != 0) {
              int32_t ch = 0, cerr = 0;
              if (s.ibatch >= 1) {
                check_ident(2, ans, kBufLen, q, ch, ifile, iresu, pair, s, cerr);
                ierr = cerr;
                return;
              }
              SET_TIRS_SWITCH(17, 0);
              check_ident(2, ans, kBufLen, q, ch, ifile, iresu, pair, s, cerr);
              if (cerr < 0) {
                ierr = cerr;
                return;
              }
              if (ch == 4) terminal = true;
              continue;
            }
            const double v = t == 'I' ? static_cast<double>(iv) : r;
            if (irck && !in_range(k, v)) {
              show(out, " ** WARNING ** ");
              show(out, range_line(k, ranges[2 * (k - 1)], ranges[2 * (k - 1) + 1]));
              int32_t ch = 0, cerr = 0;
              if (s.ibatch >= 1) {
                check_ident(2, ans, kBufLen, q, ch, ifile, iresu, pair, s, cerr);
                ierr = cerr;
                return;
              }
              if (replaying) {
                SET_TIRS_SWITCH(17, 0);
                check_ident(3, ans, kBufLen, q, ch, ifile, iresu, pair, s, cerr);
                if (cerr < 0) {
                  ierr = cerr;
                  return;
                }
                if (ch == 4) terminal = true;
              }
              continue;
            }
            if (t == 'I') {
              int_values[k - 1] = iv;
            } else {
              real_values[k - 1] = r;
            }
            accepted = true;
          }
        }
      }

      if (!accepted) continue;
      if (s.record != 0) {
        const std::string proper = trim_right(ans.cs().sub(1, proper_len).view());
        if (terminal) {
          show(s.out_unit, " *" + std::string(35, ' ') + " ' " + qtrim);
        } else if (proper.size() >= 37) {
          show(s.out_unit, " " + proper + " &");
          show(s.out_unit, std::string(37, ' ') + " ' " + qtrim);
        } else {
          std::string field = proper;
          field.resize(36, ' ');
          show(s.out_unit, " " + field + " ' " + qtrim);
        }
      }
      if (k == 0 || k == n) return;
      ++k;
      q.s().assign(descriptions[k - 1]);
      next_question = true;
    }
  }
}

}  // namespace vork
