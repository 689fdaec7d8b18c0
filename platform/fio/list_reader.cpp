#include "platform/fio/list_reader.h"

#include <charconv>
#include <cstring>

#include "platform/fio/fio.h"

namespace vork::fio {

namespace {

// from_chars at b (after one leading "+"), true when it read a number whose text ends in a
// digit or a point, with `stop` after that text. Such a text is of the plain form: the only
// other texts from_chars takes, "inf", "infinity" and "nan(...)", end otherwise.
bool plain_number_at(const char* b, const char* e, double& x, const char*& stop) {
  const char* p = b + (b < e && *b == '+' ? 1 : 0);
  const auto r = std::from_chars(p, e, x);
  if (r.ec != std::errc()) return false;
  stop = r.ptr;
  const char last = r.ptr[-1];
  return (last >= '0' && last <= '9') || last == '.';
}

// A value read whole by plain_number_at, else by the list-directed parser with its other
// forms ("D" exponents, an exponent without its letter).
bool parse_value(std::string_view t, double& v) {
  const char* const e = t.data() + t.size();
  double x = 0.0;
  const char* stop = nullptr;
  if (!t.empty() && plain_number_at(t.data(), e, x, stop) && stop == e) {
    v = x;
    return true;
  }
  return parse_list_real(t, v);
}

// Whether a record holds one of the marks of the other forms (quotes, "*" of a repeat count,
// "/"): strcspn finds them fastest, and the scan goes on past any NUL inside the record.
bool has_marks(const std::string& record) {
  const char* p = record.c_str();
  const char* const e = p + record.size();
  for (;;) {
    p += std::strcspn(p, "'\"*/");
    if (p >= e) return false;
    if (*p != '\0') return true;
    ++p;
  }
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
  plain_ = !has_marks(record_);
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

bool ListReader::plain_number(double& v) {
  const std::size_t n = record_.size();
  while (pos_ < n && (record_[pos_] == ' ' || record_[pos_] == '\t')) ++pos_;
  if (pos_ == n || record_[pos_] == ',' || record_[pos_] == '(') return false;
  const char* const text = record_.data();
  const char* stop = nullptr;
  double x = 0.0;
  if (!plain_number_at(text + pos_, text + n, x, stop)) return false;
  // The item ends where the number does: at a separator or the end of the record.
  const std::size_t q = static_cast<std::size_t>(stop - text);
  if (q != n && record_[q] != ' ' && record_[q] != ',' && record_[q] != '\t') return false;
  pos_ = q;
  expect_value_ = false;
  v = x;
  return true;
}

ListReader::Status ListReader::real(double& v) {
  if (slash_) return kKept;
  while (plain_) {
    if (plain_number(v)) return kRead;
    if (pos_ < record_.size()) break;
    Status st = kRead;
    if (!next_record(st)) return st;
  }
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
  {
    // The common "(re, im)": two plain numbers about one comma, with blanks only around them,
    // read where they stand; anything else goes the general road below.
    const char* const e = t.text.data() + t.text.size();
    const auto blanks = [e](const char* q) {
      while (q < e && *q == ' ') ++q;
      return q;
    };
    double a = 0.0, b = 0.0;
    const char* stop = nullptr;
    const char* p = blanks(t.text.data());
    if (p < e && plain_number_at(p, e, a, stop) && (p = blanks(stop)) < e && *p == ',') {
      p = blanks(p + 1);
      if (p < e && plain_number_at(p, e, b, stop) && blanks(stop) == e) {
        re = a;
        im = b;
        return kRead;
      }
    }
  }
  const std::size_t comma = t.text.find(',');
  if (comma == std::string_view::npos || t.text.find(',', comma + 1) != std::string_view::npos)
    return kBad;
  if (!parse_value(trimmed(t.text.substr(0, comma)), re) ||
      !parse_value(trimmed(t.text.substr(comma + 1)), im))
    return kBad;
  return kRead;
}

}  // namespace vork::fio
