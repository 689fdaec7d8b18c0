/*
 * Composes one outgoing message and splits one reply, both held in a single state object of the
 * runtime. The add calls format a value into a scratch string and append it with a comma, which
 * ending the record then overwrites. Loading a reply notes where each field starts and ends, and
 * the read calls walk these bounds with one cursor. Positions count from 1, so an index is the
 * position minus 1.
 */
#include "cosim/zedp_message_buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

constexpr int32_t kSmallestBuffer = 10;
constexpr size_t kFieldColumns = 24;
constexpr size_t kReadColumns = 48;

struct ZedpBuffer {
  std::vector<char> send;    // capacity = send.size()
  int32_t write = 1;         // next character, from 1
  std::string scratch;       // one formatted field
  std::vector<char> reply;   // sized to the longest reply so far
  std::vector<int32_t> first, last;  // the fields, positions from 1
  // Length of the reply that counts; the vector can be longer and hold older text behind it.
  int32_t usable = 0;
  int32_t fields = 0;
  int32_t read = 1;
};
ZedpBuffer& zb() { return rt().state<ZedpBuffer>(); }

// The capacity made at least `needed`: by half plus one, or to the need when that is more.
void grow(ZedpBuffer& b, int32_t needed) {
  const int32_t capacity = static_cast<int32_t>(b.send.size());
  if (needed <= capacity) return;
  // From 10 characters, a need of 12 gives 16 and a need of 40 gives 40; the resize keeps the text
  // already composed.
  b.send.resize(static_cast<size_t>(std::max(3 * capacity / 2 + 1, needed)), ' ');
}

// Appends the scratch without its leading and trailing blanks, and a comma.
void append_scratch(ZedpBuffer& b) {
  const std::string& s = b.scratch;
  const size_t from = s.find_first_not_of(' ');
  const size_t to = s.find_last_not_of(' ');
  const int32_t k = from == std::string::npos ? 0 : static_cast<int32_t>(to - from + 1);
  // Asks for one place more than the field and its comma take: "12" from position 1 puts the comma
  // at 3 and leaves write at 4, which is then inside the buffer too.
  grow(b, b.write + k + 1);
  if (k > 0) std::copy_n(s.data() + from, k, b.send.data() + (b.write - 1));
  b.send[static_cast<size_t>(b.write - 1 + k)] = ',';
  b.write += k + 1;
}

// The next field as text, or false past the last.
bool next_field(ZedpBuffer& b, std::string_view& field) {
  if (b.read > b.fields) return false;
  const int32_t f = b.first[static_cast<size_t>(b.read - 1)];
  const int32_t l = b.last[static_cast<size_t>(b.read - 1)];
  // The view points into the reply buffer, so it must not be kept across the next load.
  field = std::string_view(b.reply.data() + (f - 1), static_cast<size_t>(l - f + 1));
  ++b.read;
  return true;
}

// The first item of a list-directed read of the field (cut to 48 characters): the text up to
// the first blank, comma or slash after the leading blanks.
std::string_view list_item(std::string_view field) {
  field = field.substr(0, std::min(field.size(), kReadColumns));
  const size_t from = field.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  field.remove_prefix(from);
  // Without a delimiter the rest of the field is kept; "12.5 /" gives "12.5".
  return field.substr(0, field.find_first_of(" ,/"));
}

}  // namespace

void ZEDP_MSGBUF_RESET(int32_t& n) {
  ZedpBuffer& b = zb();
  n = std::max(n, kSmallestBuffer);
  // A buffer that is large enough keeps its old characters; the write position alone bounds the
  // new message.
  if (static_cast<int32_t>(b.send.size()) < n) b.send.assign(static_cast<size_t>(n), ' ');
  b.write = 1;
}

int32_t zedp_send_capacity() { return static_cast<int32_t>(zb().send.size()); }

void ZEDP_MSGBUF_ADD_INT(int32_t i) {
  ZedpBuffer& b = zb();
  b.scratch.clear();
  fio::put_I(b.scratch, i, 8);
  append_scratch(b);
}

void ZEDP_MSGBUF_ADD_REAL(float x) {
  ZedpBuffer& b = zb();
  b.scratch.clear();
  fio::put_F(b.scratch, x, 20, 5);
  append_scratch(b);
}

void ZEDP_MSGBUF_ADD_TEXT(std::string_view t) {
  ZedpBuffer& b = zb();
  b.scratch.assign(t.substr(0, std::min(t.size(), kFieldColumns)));
  append_scratch(b);
}

void ZEDP_MSGBUF_END_RECORD() {
  ZedpBuffer& b = zb();
  if (b.write < 2) return;
  grow(b, b.write);
  b.send[static_cast<size_t>(b.write - 2)] = '\r';
  b.send[static_cast<size_t>(b.write - 1)] = '\n';
  ++b.write;
}

// With "12" as the only record, CR stands at 3 and LF at 4, so write is 5 and the length 3. Right
// after a reset the result is -1.
void ZEDP_MSGBUF_LENGTH(int32_t& n) { n = zb().write - 2; }

void ZEDP_MSGBUF_GET_TEXT(char* text, int32_t n) {
  ZedpBuffer& b = zb();
  const int32_t m = std::max(0, std::min(b.write - 2, n));
  if (m > 0) std::copy_n(b.send.data(), m, text);
  if (n > m) std::fill(text + m, text + n, ' ');
}

void ZEDP_MSGBUF_LOAD_REPLY(const char* text, int32_t n, int32_t& status) {
  ZedpBuffer& b = zb();
  n = std::max(n, 0);
  b.usable = n;
  for (int32_t p = n; p >= 2; --p) {
    if (text[p - 1] == '*') {
      b.usable = p - 1;
      break;
    }
  }
  // A stored field holds at least one character, so n bounds are enough for n characters.
  if (static_cast<int32_t>(b.reply.size()) < n) {
    b.reply.assign(static_cast<size_t>(n), ' ');
    b.first.assign(static_cast<size_t>(n), 0);
    b.last.assign(static_cast<size_t>(n), 0);
  }
  if (n > 0) std::copy_n(text, n, b.reply.data());
  b.read = 1;
  b.fields = 0;
  const char* r = b.reply.data();
  // For "12,7*" the usable length is 4 and the fields are 1 to 2 and 4 to 4. With nothing usable
  // the loop is skipped and the field count stays 0.
  for (int32_t p = 1; p <= b.usable;) {
    int32_t q = p;
    while (q <= b.usable && r[q - 1] != ',') ++q;
    int32_t last = q - 1;
    const bool final_field = q >= b.usable;
    // Blank padding behind the reply is dropped from the last field only; inner fields keep their
    // blanks.
    if (final_field) {
      last = b.usable;
      while (last >= p && r[last - 1] == ' ') --last;
    }
    if (last < p) {
      status = kZedpBadField;
      return;
    }
    b.first[static_cast<size_t>(b.fields)] = p;
    b.last[static_cast<size_t>(b.fields)] = last;
    ++b.fields;
    if (final_field) break;
    p = q + 1;
  }
}

void ZEDP_MSGBUF_READ_TEXT(char* text, int32_t length, int32_t& status) {
  std::string_view field;
  if (!next_field(zb(), field)) {
    status = kZedpPastLastField;
    return;
  }
  const size_t m = std::min(field.size(), static_cast<size_t>(std::max(length, 0)));
  std::copy_n(field.data(), m, text);
  std::fill(text + m, text + std::max(length, 0), ' ');
  status = kZedpFieldOk;
}

void ZEDP_MSGBUF_READ_INT(int32_t& i, int32_t& status) {
  std::string_view field;
  if (!next_field(zb(), field)) {
    status = kZedpPastLastField;
    return;
  }
  // Parsed into a local so that i keeps its value on failure; the cursor has already moved past
  // the bad field.
  int32_t v = 0;
  if (!fio::parse_int(list_item(field), v)) {
    status = kZedpBadField;
    return;
  }
  i = v;
  status = kZedpFieldOk;
}

void ZEDP_MSGBUF_READ_REAL(float& x, int32_t& status) {
  std::string_view field;
  if (!next_field(zb(), field)) {
    status = kZedpPastLastField;
    return;
  }
  double v = 0;
  // The range is checked in double, before narrowing, because a value beyond it has no defined
  // conversion to float.
  if (!fio::parse_list_real(list_item(field), v) ||
      std::fabs(v) > std::numeric_limits<float>::max()) {
    status = kZedpBadField;
    return;
  }
  x = static_cast<float>(v);
  status = kZedpFieldOk;
}

void ZEDP_MSGBUF_SKIP_FIELD(int32_t& status) {
  std::string_view field;
  status = next_field(zb(), field) ? kZedpFieldOk : kZedpPastLastField;
}

// The field bounds stay, so the same reply can be read again without another load.
void ZEDP_MSGBUF_REWIND() { zb().read = 1; }

void ZEDP_MSGBUF_FIELD_COUNT(int32_t& n) { n = zb().fields; }

}  // namespace vork
