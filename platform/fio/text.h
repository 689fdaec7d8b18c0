// Fixed-length texts as the Fortran-style interfaces pass them: a pointer and a declared length,
// blank padded, cut on assignment. FStr is mutable, FCStr read-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vork {

class FCStr {
 public:
  constexpr FCStr() = default;
  constexpr FCStr(const char* p, std::size_t n) : p_(p), n_(n) {}
  template <std::size_t N>
  constexpr FCStr(const char (&lit)[N]) : p_(lit), n_(N - 1) {}
  FCStr(const std::string& s) : p_(s.data()), n_(s.size()) {}
  constexpr FCStr(std::string_view s) : p_(s.data()), n_(s.size()) {}

  constexpr const char* data() const { return p_; }
  constexpr std::size_t size() const { return n_; }
  constexpr int32_t len() const { return static_cast<int32_t>(n_); }
  constexpr char operator[](std::size_t i) const { return p_[i]; }
  constexpr std::string_view view() const { return {p_, n_}; }
  std::string str() const { return std::string(p_, n_); }
  // Length up to the last character that is not blank (0 for an all-blank text).
  int32_t trimmed_len() const;
  std::string_view trimmed() const { return {p_, static_cast<std::size_t>(trimmed_len())}; }
  // 1-based substring (first..last), clipped to the text.
  FCStr sub(int32_t first, int32_t last) const;
  // Fortran comparison: the shorter text counts as blank padded.
  bool equals(FCStr other) const;
  bool starts_with(FCStr prefix) const;

 private:
  const char* p_ = "";
  std::size_t n_ = 0;
};

class FStr {
 public:
  FStr(char* p, std::size_t n) : p_(p), n_(n) {}
  template <std::size_t N>
  FStr(char (&buf)[N]) : p_(buf), n_(N) {}
  FStr(std::string& s) : p_(s.data()), n_(s.size()) {}

  char* data() const { return p_; }
  std::size_t size() const { return n_; }
  int32_t len() const { return static_cast<int32_t>(n_); }
  char& operator[](std::size_t i) const { return p_[i]; }
  operator FCStr() const { return FCStr(p_, n_); }
  std::string_view view() const { return {p_, n_}; }
  std::string str() const { return std::string(p_, n_); }
  int32_t trimmed_len() const { return FCStr(*this).trimmed_len(); }
  FStr sub(int32_t first, int32_t last) const;

  // Fortran assignment: copy, cut at the declared length, pad with blanks.
  void assign(FCStr src) const;
  void fill(char c = ' ') const { std::memset(p_, c, n_); }

 private:
  char* p_;
  std::size_t n_;
};

// A text of declared length N that owns its storage (a CHARACTER*N local).
template <std::size_t N>
struct FText {
  char buf[N];
  FText() { std::memset(buf, ' ', N); }
  FText(FCStr s) { FStr(buf, N).assign(s); }
  operator FStr() { return FStr(buf, N); }
  operator FCStr() const { return FCStr(buf, N); }
  FStr s() { return FStr(buf, N); }
  FCStr cs() const { return FCStr(buf, N); }
  std::string_view trimmed() const { return cs().trimmed(); }
};

// Upper-case copy of ASCII letters, in place.
void to_upper(FStr s);

namespace fio {
// A UTF-8 byte order mark (the bytes EF BB BF) at the start of a text: an editor's mark before
// the first line of a file, which no reader of the suite takes as text; the points that read a
// file's first line name it, rather than a line that does not read.
inline bool starts_with_byte_order_mark(std::string_view text) {
  return text.size() >= 3 && text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF';
}
}  // namespace fio

}  // namespace vork
