// Fortran edit descriptors, byte-exact: Iw, Iw.m, Fw.d, Ew.d, Ew.dEe, kPEw.d, Gw.d, Aw, nX, Tn
// and list-directed output. Values that do not fit fill the field with asterisks; the optional
// leading zero of F, E and G output is dropped when the field is one column short
// ("-.1235E+05" in E10.4); exponents beyond 99 are written "+ddd" without the letter.
//
// A REAL is passed as float so that the digits are those of the single-precision value;
// a DOUBLE PRECISION as double. Output is appended to a std::string; nothing is allocated
// when the string has capacity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vork::fio {

void put_I(std::string& out, int64_t v, int w, int m = 0);
void put_F(std::string& out, double v, int w, int d);
// Ew.d (e = 0: two-digit exponent with the letter, three digits without it when beyond 99),
// Ew.dEe with e > 0. scale is the k of kPEw.d.
void put_E(std::string& out, double v, int w, int d, int e = 0, int scale = 0);
// Gw.d: F form with 4 trailing blanks when 0.1 <= |v| (rounded to d digits) < 10**d, else E form.
void put_G(std::string& out, double v, int w, int d, int e = 0);
// Aw: the text right-aligned (w > length) or its first w characters; w < 0 writes the whole text.
void put_A(std::string& out, std::string_view s, int w = -1);
void put_X(std::string& out, int n);
// Tn on a plain string: pads with blanks up to column n (1-based). Moving back into the record
// so that later output overwrites it is what Rec::T does.
void put_T(std::string& out, int n);
// List-directed output items, as the run time writes them (a leading blank before each item):
// integers in 11 columns (20 beyond the int32 range); REAL with 9 significant digits in 16
// columns, DOUBLE PRECISION with 17 in 25, F form followed by 4 (5) blanks when
// 0.1 <= |v| < 10**9 (10**17), else one digit before the point and "E+dd" ("E+ddd").
void put_list_int(std::string& out, int64_t v);
void put_list_real(std::string& out, float v);
void put_list_double(std::string& out, double v);
// Texts after the leading blank as they are; two texts in a row are one item for the run time
// (no blank between them), so pass them joined.
void put_list_text(std::string& out, std::string_view s);

// A record under construction: chained descriptors, then write to a unit.
//   Rec r; r.A(" NRPRI = ").I(n, 10); fio::write_record(lpu, r.str());
// X and T only move the position, as in a Fortran format: the columns skipped are blank filled
// when a later item is written, a T back into the record makes later items overwrite what is
// there, and a record never ends in blanks made by positioning alone.
class Rec {
 public:
  Rec() { s_.reserve(160); }
  Rec& I(int64_t v, int w, int m = 0) { return put([&](std::string& o) { put_I(o, v, w, m); }); }
  Rec& F(double v, int w, int d) { return put([&](std::string& o) { put_F(o, v, w, d); }); }
  Rec& E(double v, int w, int d, int e = 0) {
    return put([&](std::string& o) { put_E(o, v, w, d, e); });
  }
  Rec& PE(int k, double v, int w, int d, int e = 0) {
    return put([&](std::string& o) { put_E(o, v, w, d, e, k); });
  }
  Rec& G(double v, int w, int d, int e = 0) {
    return put([&](std::string& o) { put_G(o, v, w, d, e); });
  }
  Rec& A(std::string_view t, int w = -1) { return put([&](std::string& o) { put_A(o, t, w); }); }
  // List-directed items (each with its leading blank).
  Rec& LI(int64_t v) { return put([&](std::string& o) { put_list_int(o, v); }); }
  Rec& LR(float v) { return put([&](std::string& o) { put_list_real(o, v); }); }
  Rec& LD(double v) { return put([&](std::string& o) { put_list_double(o, v); }); }
  Rec& LA(std::string_view t) { return put([&](std::string& o) { put_list_text(o, t); }); }
  Rec& X(int n) {
    if (n > 0) pos_ = col() + static_cast<std::size_t>(n);
    return *this;
  }
  // Tn: column n (1-based); TLn and TRn: n columns left or right of the current position.
  Rec& T(int n) {
    pos_ = n > 1 ? static_cast<std::size_t>(n - 1) : 0;
    return *this;
  }
  Rec& TL(int n) {
    const std::size_t c = col();
    pos_ = n > 0 && static_cast<std::size_t>(n) < c ? c - static_cast<std::size_t>(n) : (n > 0 ? 0 : c);
    return *this;
  }
  Rec& TR(int n) { return X(n); }
  Rec& clear() {
    s_.clear();
    pos_ = kEnd;
    return *this;
  }
  const std::string& str() const { return s_; }
  // The text itself, for direct appends (which go to the end of the record).
  std::string& buf() {
    pos_ = kEnd;
    return s_;
  }

 private:
  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
  std::size_t col() const { return pos_ == kEnd ? s_.size() : pos_; }
  template <class Put>
  Rec& put(Put&& f) {
    if (pos_ == kEnd) {
      f(s_);
    } else if (pos_ >= s_.size()) {
      s_.append(pos_ - s_.size(), ' ');
      pos_ = kEnd;
      f(s_);
    } else {
      tmp_.clear();
      f(tmp_);
      const std::size_t n = tmp_.size();
      if (pos_ + n > s_.size()) s_.resize(pos_ + n, ' ');
      s_.replace(pos_, n, tmp_);
      pos_ += n;
      if (pos_ >= s_.size()) pos_ = kEnd;
    }
    return *this;
  }

  std::string s_;
  std::string tmp_;
  std::size_t pos_ = kEnd;
};

}  // namespace vork::fio
