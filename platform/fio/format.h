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
// Tn: moves to column n (1-based) of the record being built, padding with blanks;
// a later put overwrites from there.
void put_T(std::string& out, int n);
// List-directed output items, as the run time writes them (a leading blank before each item).
void put_list_int(std::string& out, int64_t v);
void put_list_real(std::string& out, float v);
void put_list_double(std::string& out, double v);
void put_list_text(std::string& out, std::string_view s);

// A record under construction: chained descriptors, then write to a unit.
//   Rec r; r.A(" NRPRI = ").I(n, 10); fio::write_record(lpu, r.str());
class Rec {
 public:
  Rec() { s_.reserve(160); }
  Rec& I(int64_t v, int w, int m = 0) { put_I(s_, v, w, m); return *this; }
  Rec& F(double v, int w, int d) { put_F(s_, v, w, d); return *this; }
  Rec& E(double v, int w, int d, int e = 0) { put_E(s_, v, w, d, e); return *this; }
  Rec& PE(int k, double v, int w, int d, int e = 0) { put_E(s_, v, w, d, e, k); return *this; }
  Rec& G(double v, int w, int d) { put_G(s_, v, w, d); return *this; }
  Rec& A(std::string_view t, int w = -1) { put_A(s_, t, w); return *this; }
  Rec& X(int n) { put_X(s_, n); return *this; }
  Rec& T(int n) { put_T(s_, n); return *this; }
  Rec& clear() { s_.clear(); return *this; }
  const std::string& str() const { return s_; }
  std::string& buf() { return s_; }

 private:
  std::string s_;
};

}  // namespace vork::fio
