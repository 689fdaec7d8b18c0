#include "platform/fio/list_reader.h"

#include <charconv>

#include "platform/fio/fio.h"

namespace vork::fio {

namespace {

// A value of the plain decimal form (digits, point, sign, E exponent: what from_chars reads of
// it is the whole text, and nothing else such as "inf" can pass), else the list-directed parser
// with its other forms ("D" exponents, an exponent without its letter).
bool parse_value(std::string_view t, double& v) {
  bool plain = !t.empty();
  for (const char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      plain = false;
      break;
    }
  if (plain) {
    const char* b = t.data() + (t[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(b, t.data() + t.size(), v);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return true;
  }
  return parse_list_real(t, v);
}

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

}  // namespace

bool ListReader::line(std::string& text) {
  const int32_t st = read_record(unit_, text);
  if (st != kOk) {
    error_ = st != kEof;
    return false;
  }
  ++lines_;
  begin();
  return true;
}

void ListReader::begin() {
  items_.clear();
  next_ = 0;
  plain_ = true;
  pos_ = record_.size();
  slash_ = false;
  record_slash_ = false;
}

void ListReader::rewind() {
  fio::rewind(unit_);
  lines_ = 0;
  error_ = false;
  record_.clear();
  begin();
}

bool ListReader::next_record(Status& st) {
  const int32_t rs = read_record(unit_, record_);
  if (rs != kOk) {
    error_ = rs != kEof;
    st = error_ ? kBad : kEnd;
    return false;
  }
  ++lines_;
  items_.clear();
  next_ = 0;
  pos_ = 0;
  expect_value_ = true;
  plain_ = true;
  for (const char c : record_)
    if (c == '\'' || c == '"' || c == '*' || c == '/') {
      plain_ = false;
      break;
    }
  if (plain_) return true;
  bool slash = false;
  if (!split_list(record_, items_, slash)) {
    items_.clear();
    st = kBad;
    return false;
  }
  record_slash_ = slash;
  return true;
}

bool ListReader::next_item(Status& st, Token& t) {
  for (;;) {
    if (plain_) {
      const std::size_t n = record_.size();
      while (pos_ < n) {
        const char c = record_[pos_];
        if (c == ' ' || c == '\t') {
          ++pos_;
          continue;
        }
        if (c == ',') {
          ++pos_;
          if (expect_value_) {
            t = Token{{}, true, false, false};
            return true;
          }
          expect_value_ = true;
          continue;
        }
        expect_value_ = false;
        if (c == '(') {
          const std::size_t e = record_.find(')', pos_);
          if (e == std::string::npos) {
            st = kBad;
            return false;
          }
          t = Token{std::string_view(record_).substr(pos_ + 1, e - pos_ - 1), false, true, false};
          pos_ = e + 1;
          return true;
        }
        const std::size_t b = pos_;
        while (pos_ < n && record_[pos_] != ' ' && record_[pos_] != ',' && record_[pos_] != '\t')
          ++pos_;
        t = Token{std::string_view(record_).substr(b, pos_ - b), false, false, false};
        return true;
      }
    } else if (next_ < items_.size()) {
      const ListItem& it = items_[next_++];
      t = Token{it.text, it.null, it.complex, it.quoted};
      return true;
    } else if (record_slash_) {
      slash_ = true;
      st = kKept;
      return false;
    }
    if (!next_record(st)) return false;
  }
}

ListReader::Status ListReader::real(double& v) {
  if (slash_) return kKept;
  Status st = kRead;
  Token t;
  if (!next_item(st, t)) return st;
  if (t.null) return kKept;
  if (t.quoted || t.complex || !parse_value(t.text, v)) return kBad;
  return kRead;
}

ListReader::Status ListReader::complex(double& re, double& im) {
  if (slash_) return kKept;
  Status st = kRead;
  Token t;
  if (!next_item(st, t)) return st;
  if (t.null) return kKept;
  if (!t.complex) return kBad;
  const std::size_t comma = t.text.find(',');
  if (comma == std::string_view::npos || t.text.find(',', comma + 1) != std::string_view::npos)
    return kBad;
  if (!parse_value(trimmed(t.text.substr(0, comma)), re) ||
      !parse_value(trimmed(t.text.substr(comma + 1)), im))
    return kBad;
  return kRead;
}

}  // namespace vork::fio
