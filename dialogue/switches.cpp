// The dialogue switches, the one writer of terminal and macro-file lines, and the library's
// identification.
#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {
TirsSwitches& sw() { return rt().state<TirsSwitches>(); }
}  // namespace

void INIT_TIRS_SWITCHES(int32_t iwait, int32_t idisp, int32_t ifile, int32_t iresu,
                        const int32_t* pair, int32_t ibatch, int32_t max_level,
                        int32_t macro_unit1, int32_t term_in, int32_t term_out) {
  int32_t* s = sw().s;
  s[1] = iwait;
  s[2] = idisp;
  s[3] = ifile;
  s[4] = iresu;
  s[5] = pair ? pair[0] : 0;
  s[6] = pair ? pair[1] : 0;
  s[7] = ibatch;
  s[9] = max_level;
  s[10] = macro_unit1;
  s[13] = term_in;
  s[14] = term_out;
  s[18] = max_level + macro_unit1;
  s[15] = 1;
  s[16] = 5;
  s[8] = s[11] = s[12] = s[17] = s[19] = s[20] = 0;
}

int32_t GET_TIRS_SWITCH(int32_t k) {
  if (k < 1 || k > 20) return 0;
  return sw().s[k];
}

void SET_TIRS_SWITCH(int32_t k, int32_t value) {
  int32_t* s = sw().s;
  switch (k) {
    case 7:
      if (s[17] == 0) s[7] = value;
      return;
    case 17:
      s[17] = value > 1 ? 1 : (value < 0 ? 0 : value);
      if (s[17] == 1) s[7] = 1;
      return;
    case 18:
      if (s[19] == 0) s[18] = value;
      return;
    default:
      if (k >= 1 && k <= 20) s[k] = value;
  }
}

void GET_TIRS_SWITCHES(int32_t& iwait, int32_t& idisp, int32_t& ifile, int32_t& iresu,
                       int32_t* pair, int32_t& ibatch, int32_t& level, int32_t& replay,
                       int32_t& record, int32_t& term_in, int32_t& term_out) {
  const int32_t* s = sw().s;
  iwait = s[1];
  idisp = s[2];
  ifile = s[3];
  iresu = s[4];
  if (pair) {
    pair[0] = s[5];
    pair[1] = s[6];
  }
  ibatch = s[7];
  level = s[8];
  replay = s[11];
  record = s[12];
  term_in = s[13];
  term_out = s[14];
}

void WRITE_PROMPT_LINE(FCStr cc, int32_t unit, FCStr text) {
  const int32_t* s = sw().s;
  if (s[17] == 1 && (unit == s[13] || unit == s[14])) return;
  int32_t l = text.len();
  while (l > 0 && (text[l - 1] == ' ' || text[l - 1] == '\0')) --l;
  if (FCStr(cc).trimmed() == "CLEAR") return;
  std::string_view body = l > 0 ? std::string_view(text.data(), l) : std::string_view(" ");
  if (unit == s[14] && FCStr(cc).trimmed() == "$") {
    std::string line(body);
    line += ' ';
    fio::write_partial(unit, line);
  } else {
    fio::write_record(unit, body);
  }
}

void TIRS_IDENT(FStr name, FStr title, FStr version, FStr blank1, FStr blank2, FStr date) {
  name.assign("TIRS");
  title.fill();
  title.sub(1, 80).assign("Interactive input module");
  version.assign("M1.1-03");
  blank1.fill();
  blank2.fill();
  date.assign(" 3-APR-1996 11:18");
}

int32_t LARGEST_INTEGER() { return 2147483647; }

void STOP_PROGRAM() { process::stop(process::kAbnormalStop); }

}  // namespace vork
