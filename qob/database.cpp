// Numbered-array data base: opening, definition, allocation, release, shrinking, inquiry,
// printing and the store's messages. See database.h for the control-matrix layout.
#include "qob/database.h"

#include <algorithm>
#include <string>

#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "qob/store_layout.h"

namespace vork {

using qob::Store;

// ---- Messages ---------------------------------------------------------------------------------

namespace {

void line(int32_t lpu, std::string_view s) { fio::write_record(lpu, s); }

void blank_lines(int32_t lpu, int n) {
  for (int i = 0; i < n; ++i) line(lpu, "");
}

}  // namespace

void DMS_ERROR(int32_t code, int32_t v1, int32_t v2, int32_t v3, int32_t label, int32_t lpu) {
  if (lpu <= 0) return;
  blank_lines(lpu, 3);
  if (code <= 10)
    line(lpu, " *** WARNING from a  Q O B  library routine");
  else
    line(lpu, " *** ERROR return from a  Q O B  library routine");
  fio::Rec r;
  auto out = [&]() {
    line(lpu, r.str());
    r.clear();
  };
  r.X(5);
  switch (code) {
    case 1:
      r.A("Primary storage requested for an array (no.").I(v1, 6).A(" )");
      out();
      r.X(5).A("already occupying storage  -  old storage used");
      out();
      break;
    case 2:
      r.A("File unit no.").I(v1, 4).A(" is already defined");
      out();
      break;
    case 11:
      r.A("Illegal data array number ( =").I(v1, 6).A(" ) specified");
      out();
      break;
    case 12:
      r.A("Illegal number of words per element ( =").I(v1, 4).A(" )");
      out();
      r.X(5).A("specified for array number").I(v2, 6);
      out();
      break;
    case 13:
      r.A("The DMS \"book-keeping-system\" (MCM) is corrupt");
      out();
      break;
    case 14:
      r.A("Available primary (\"core\") storage (of").I(v1, 10).A(" words)");
      out();
      r.X(5).A("exceeded (by").I(v2, 10).A(" words) for array number").I(v3, 6);
      out();
      break;
    case 15:
      r.A("Implicit data array specification is incorrect");
      out();
      break;
    case 16:
      r.A("Primary storage address requested for");
      out();
      r.X(5).A("an array ( no.").I(v1, 6).A(" ) having no storage");
      out();
      break;
    case 17:
      r.A("Zero or negative file unit or file address specified");
      out();
      break;
    case 18:
      r.A("An undefined file unit ( =").I(v1, 5).A(" ) is specified");
      out();
      break;
    case 19:
      r.A("Error during transfer of array number").I(v1, 6);
      out();
      break;
    case 20:
      r.A("Incorrect control data (MCM) retrieved from file");
      out();
      break;
    case 21:
      r.A("Copying :  data array").I(v1, 6).A("  does not exist");
      out();
      break;
    case 22:
      r.A("Copying :  data array").I(v1, 6).A("  too small");
      out();
      break;
    case 23:
      r.A("Copying :  data array").I(v1, 6).A(" and").I(v2, 6).A(" of diff. type");
      out();
      break;
    case 24:
      r.A("Primary storage allocation attempted for");
      out();
      r.X(5).A("an undefined array  (no.").I(v1, 6).A(" )");
      out();
      break;
    case 25:
      r.A("Primary storage address requested for");
      out();
      r.X(5).A("an undefined array  (no.").I(v1, 6).A(" )");
      out();
      break;
    case 26:
      r.A("Negative dimension specified for array number").I(v1, 6);
      out();
      break;
    case 27:
      r.A("Negative shrinking (i.e. expansion) attempted");
      out();
      r.X(5).A("for array number").I(v1, 6);
      out();
      break;
    case 28:
      r.A("Maximum number of files (5) already defined");
      out();
      break;
    case 29:
      r.A("Attempt to merge two existing files");
      out();
      break;
    case 30:
      r.A("Attempt to redefine an array ( no.").I(v1, 6).A(" ) for which");
      out();
      r.X(5).A("primary storage is already reserved");
      out();
      break;
    case 31:
      r.A("Incorrect subroutine reference or corrupt  MCM");
      out();
      break;
    case 32:
      r.A("Illegal array version number ( =").I(v1, 6).A(" ) specified");
      out();
      break;
    case 33:
      r.A("Attempt to transfer a non-existing data array ( no.").I(v1, 6).A(" )");
      out();
      r.X(5).A("to secondary storage");
      out();
      break;
    case 34:
      r.A("Attempt to transfer a non-existing data record ( no.").I(v1, 6).A(" )");
      out();
      r.X(5).A("into data array number").I(v2, 6);
      out();
      break;
    default:
      r.clear();
      break;
  }
  r.clear();
  if (label != 0) {
    r.X(5).A("Detected by a DMS-routine called with label").I(label, 6);
    out();
  }
}

void DMS_NAME_ERROR(int32_t code, FCStr name, int32_t value, int32_t count, int32_t label,
                    int32_t lpu, int32_t& errcnt) {
  if (code < 50) qob::lower_error_count(errcnt);
  if (lpu <= 0) return;
  std::string a(name.view());
  if (count >= 1 && count < name.len()) a.resize(count);
  fio::Rec r;
  auto out = [&]() {
    line(lpu, r.str());
    r.clear();
  };
  if (code >= 11 && code <= 49) {
    blank_lines(lpu, 3);
    line(lpu, " *** ERROR return from a  Q O B  library routine");
  }
  const std::string def = "Array  " + a + "  cannot be defined/redefined";
  r.X(5);
  switch (code) {
    case 11: r.A("Array name  " + a + "  is too long"); out(); break;
    case 12: r.A("Illegal character encountered in array name  " + a); out(); break;
    case 13:
      r.A("Illegal \"character number\" ( =").I(value, 10).A(" ) encountered");
      out();
      r.X(5).A("during conversion from numbers to name - corrupt data?");
      out();
      break;
    case 14:
      r.A("Subroutine DMSANN is called out of order");
      out();
      r.X(5).A("(or the DMS \"book-keeping-system\" is corrupt)");
      out();
      break;
    case 15:
      r.A("The DMS \"book-keeping-system\" exceeds available");
      out();
      r.X(5).A("storage space in work array by ").I(value, 6).A(" words");
      out();
      break;
    case 16:
      r.A(def); out();
      r.X(5).A("Implicit numbering is requested, but not specified"); out();
      break;
    case 17:
      r.A(def); out();
      r.X(5).A("The array name already exists (for array no.").I(value, 5).A(")"); out();
      break;
    case 18:
      r.A(def); out();
      r.X(5).A("Maximum number of data arrays ( =").I(value, 4).A(" ) has alreadybeen defined");
      out();
      break;
    case 19:
      r.A(def); out();
      r.X(5).A("Explicit numbering is requested, but not specified"); out();
      break;
    case 20:
      r.A(def); out();
      r.X(5).A("The DMS \"book-keeping-system\" is corrupt"); out();
      break;
    case 21:
      r.A(def); out();
      r.X(5).A("Illegal array number ( =").I(value, 5).A(" ) requested"); out();
      break;
    case 22:
      r.A("Storage allocation/release attempted for a non-"); out();
      r.X(5).A("existing array (" + a + ")"); out();
      break;
    case 23: r.A("Name requested for an illegal array number (=").I(value, 5).A(")"); out(); break;
    case 24: r.A("Pointer requested for an undefined array (" + a + ")"); out(); break;
    case 25: r.A("Inconsistent (corrupt) DMS-info for array " + a); out(); break;
    case 26:
      r.A("Attempt to assign a secondary storage file to a non-"); out();
      r.X(5).A("existing array (" + a + ")"); out();
      break;
    case 27:
      r.A("Attempt to transfer a non-existing array (" + a + ")"); out();
      r.X(5).A("to/from file"); out();
      break;
    case 28:
      r.A("Attempt to retrieve an element from a non-existing"); out();
      r.X(5).A("array (" + a + ")"); out();
      break;
    case 29:
      r.A("Attempt to introduce an element into a non-existing"); out();
      r.X(5).A("array (" + a + ")"); out();
      break;
    case 51: r.A("Occured for array  " + a); out(); break;
    default: r.clear(); break;
  }
  r.clear();
  if (code != 14 && code != 28 && code != 51 && ((code >= 11 && code <= 49))) {
    r.X(5).A("Detected by a DMS-routine called with label").I(label, 6);
    out();
  }
}

namespace qob {

void store_error(int32_t* mcm, int32_t& ierr, int32_t code, int32_t v1, int32_t v2, int32_t v3,
                 int32_t label) {
  DMS_ERROR(code, v1, v2, v3, label, mcm[3]);
  lower_error_count(mcm[2]);
  lower_error_count(ierr);
}

void lower_error_count(int32_t& counter) {
  if (counter > INT32_MIN) --counter;
}

int32_t clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace qob

// ---- Opening ----------------------------------------------------------------------------------

void DMSOPN(int32_t* iwa, int32_t nwiwa, int32_t nla, int32_t ifile, int32_t lpu, int32_t& ierr) {
  const int64_t l = nla < 0 ? -int64_t{nla} : int64_t{nla};
  const int64_t need = (ifile != 0 ? 5 : 3) * l + 1;
  if (l <= 10 || nwiwa < need) {
    // The work array holds no store: it is left untouched.
    --ierr;
    if (lpu > 0) {
      blank_lines(lpu, 3);
      line(lpu, " *** ERROR RETURN - Q O B LIBRARY ROUTINE DMSOPN ***");
      fio::Rec r;
      r.X(5).A("ILLEGAL PARAMETER(S) : NWIWA, NLA  =").I(nwiwa, 8).I(nla, 8);
      line(lpu, r.str());
    }
    return;
  }
  const int32_t L = static_cast<int32_t>(l);
  const int64_t nzero = nla > 0 ? int64_t{nwiwa} : need;
  std::fill(iwa, iwa + nzero, 0);
  iwa[0] = 2 * L;
  iwa[1] = (ifile != 0 ? 5 : 3) * L;
  iwa[2] = 0;
  iwa[3] = lpu;
  iwa[4] = nla < 0 ? 1 : 0;
  iwa[5] = iwa[6] = iwa[7] = L;
  iwa[8] = iwa[9] = ifile != 0 ? L : 0;
  const int nbk = ifile != 0 ? 5 : 3;
  for (int a = 6; a < 6 + nbk; ++a) {
    iwa[L + a - 1] = 1;                                   // words per element
    iwa[2 * L + a - 1] = (a - 6) * L + 1;                 // primary pointer
  }
  iwa[2 * L + 0] = static_cast<int32_t>(need);  // next free word
  iwa[2 * L + 1] = nwiwa;                       // total words
  iwa[2 * L + 2] = static_cast<int32_t>(need);  // largest use
}

// ---- Definition and allocation ------------------------------------------------------------------

void DMS_DEFINE(int32_t* mcm, int32_t n, int32_t nel, int32_t nwpe, int32_t label, int32_t& ierr) {
  Store s(mcm);
  if (n < 11 || n > s.nla()) return qob::store_error(mcm, ierr, 11, n, 0, 0, label);
  if (nwpe < 1 || nwpe > 10) return qob::store_error(mcm, ierr, 12, nwpe, n, 0, label);
  if (nel < 0) return qob::store_error(mcm, ierr, 26, n, 0, 0, label);
  if (s.ptr(n) >= 1) return qob::store_error(mcm, ierr, 30, n, 0, 0, label);
  s.elements(n) = nel;
  s.nwpe(n) = nwpe;
}

void DMS_DEFINE5(int32_t* mcm, int32_t nwpe, int32_t n1, int32_t e1, int32_t n2, int32_t e2,
                 int32_t n3, int32_t e3, int32_t n4, int32_t e4, int32_t n5, int32_t e5,
                 int32_t label, int32_t& ierr) {
  const int32_t n[5] = {n1, n2, n3, n4, n5};
  const int32_t e[5] = {e1, e2, e3, e4, e5};
  for (int k = 0; k < 5; ++k) {
    if (n[k] == 0) continue;
    const int32_t before = ierr;
    DMS_DEFINE(mcm, n[k], e[k], nwpe, label, ierr);
    if (ierr < before) return;
  }
}

void DMS_ALLOCATE(int32_t* mcm, int32_t n, int32_t& ptr, int32_t label, int32_t& ierr) {
  Store s(mcm);
  if (n < 11 || n > s.nla()) return qob::store_error(mcm, ierr, 11, n, 0, 0, label);
  const int32_t w = s.nwpe(n);
  const int32_t p = s.ptr(n);
  const int32_t nel = s.elements(n);
  if (p < 0 || w < 0 || nel < 0) return qob::store_error(mcm, ierr, 13, 0, 0, 0, label);
  if (w == 0) return qob::store_error(mcm, ierr, 24, n, 0, 0, label);
  if (p > 0) {
    DMS_ERROR(1, n, 0, 0, label, mcm[3]);
    ptr = (p - 1) / w + 1;
    return;
  }
  const int64_t f = s.next_free();
  const int64_t nwiwa = s.nwiwa();
  if (f <= s.bk_size()) return qob::store_error(mcm, ierr, 13, 0, 0, 0, label);
  const int64_t blocks = (f - 1 + w - 1) / w;
  const int64_t start = blocks * w + 1;
  const int64_t end = start + int64_t{w} * nel + (nel == 0 ? 1 : 0);
  if (end > nwiwa + 1)
    return qob::store_error(mcm, ierr, 14, qob::clamp32(nwiwa), qob::clamp32(end - (nwiwa + 1)), n,
                            label);
  s.ptr(n) = static_cast<int32_t>(start);
  s.next_free() = static_cast<int32_t>(end);
  if (s.largest_use() < end - 1) s.largest_use() = static_cast<int32_t>(end - 1);
  ptr = static_cast<int32_t>(blocks + 1);
}

void DMS_RELEASE(int32_t* mcm, int32_t n) {
  Store s(mcm);
  const int32_t nla = s.nla();
  const int64_t old_free = s.next_free();
  int64_t new_free;
  if (n >= 0) {
    if (n < 11 || n > nla) return;
    const int32_t p = s.ptr(n);
    if (p < 1) return;
    for (int32_t k = 11; k <= nla; ++k)
      if (s.ptr(k) >= p) s.ptr(k) = 0;
    new_free = p;
  } else {
    for (int32_t k = 11; k <= nla; ++k) s.ptr(k) = 0;
    new_free = int64_t{s.bk_size()} + 1;
  }
  s.next_free() = static_cast<int32_t>(new_free);
  if (s.zero_flag() == 0) {
    const int64_t lo = std::max<int64_t>(new_free, int64_t{s.bk_size()} + 1);
    const int64_t hi = std::min<int64_t>(old_free - 1, s.nwiwa());
    for (int64_t k = lo; k <= hi; ++k) mcm[k - 1] = 0;
  }
}

void DMS_POINTER(int32_t* mcm, int32_t n, int32_t& ptr, int32_t label, int32_t& ierr) {
  Store s(mcm);
  if (n < 6 || n > s.nla()) return qob::store_error(mcm, ierr, 11, n, 0, 0, label);
  const int32_t w = s.nwpe(n);
  const int32_t p = s.ptr(n);
  if (w < 0 || p < 0) return qob::store_error(mcm, ierr, 13, 0, 0, 0, label);
  if (w == 0) return qob::store_error(mcm, ierr, 25, n, 0, 0, label);
  if (p == 0) return qob::store_error(mcm, ierr, 16, n, 0, 0, label);
  if ((p - 1) % w != 0) return qob::store_error(mcm, ierr, 13, 0, 0, 0, label);
  ptr = (p - 1) / w + 1;
}

void DMS_POINTERS(int32_t* mcm, int32_t n1, int32_t& p1, int32_t n2, int32_t& p2, int32_t n3,
                  int32_t& p3, int32_t n4, int32_t& p4, int32_t n5, int32_t& p5, int32_t label,
                  int32_t& ierr) {
  const int32_t n[5] = {n1, n2, n3, n4, n5};
  int32_t* p[5] = {&p1, &p2, &p3, &p4, &p5};
  for (int k = 0; k < 5; ++k) {
    if (n[k] == 0) continue;
    const int32_t before = ierr;
    DMS_POINTER(mcm, n[k], *p[k], label, ierr);
    if (ierr < before) return;
  }
}

int32_t DMS_INQUIRE(const int32_t* mcm, int32_t n, int32_t code) {
  const qob::ConstStore s(mcm);
  if (n < 11 || n > s.nla()) return -1;
  switch (code) {
    case 1: return s.elements(n);
    case 2: return s.nwpe(n);
    case 3: return s.ptr(n);
    case 4: return s.has_files() ? s.unit(n) : 0;
    case 5: return s.has_files() ? s.address(n) : 0;
    default: return 0;
  }
}

void DMS_COPY_WORDS(const int32_t* src, int32_t* dst, int64_t count) {
  for (int64_t k = 0; k < count; ++k) dst[k] = src[k];
}

// ---- Shrinking --------------------------------------------------------------------------------

void DMS_SHRINK(int32_t* mcm, int32_t n, int32_t newsize, int32_t label, int32_t& ierr) {
  Store s(mcm);
  const int32_t nla = s.nla();
  if (n < 11 || n > nla) return qob::store_error(mcm, ierr, 11, n, 0, 0, label);
  if (newsize < 0) return qob::store_error(mcm, ierr, 26, n, 0, 0, label);
  if (newsize > s.elements(n)) return qob::store_error(mcm, ierr, 27, n, 0, 0, label);
  if (newsize == s.elements(n)) return;
  const int32_t p = s.ptr(n);
  if (p < 1) {
    s.elements(n) = newsize;
    return;
  }
  const int32_t w = s.nwpe(n);
  if (w <= 0) return qob::store_error(mcm, ierr, 13, 0, 0, 0, label);
  int32_t highest = 0;
  for (int32_t k = nla; k >= 11; --k)
    if (s.nwpe(k) > 0) {
      highest = k;
      break;
    }
  if (highest == 0) return qob::store_error(mcm, ierr, 13, 0, 0, 0, label);
  const int64_t nwiwa = s.nwiwa();
  // First word after the shrunk array; an empty array keeps one word, as in allocation, so that
  // no two arrays share a start.
  int64_t e = int64_t{p} + int64_t{w} * newsize + (newsize == 0 ? 1 : 0);
  const int64_t f = s.next_free();
  for (;;) {
    int32_t c = 0;
    int64_t cp = 0;
    for (int32_t k = 11; k <= highest; ++k) {
      if (k == n) continue;
      const int64_t pk = s.ptr(k);
      if (pk >= e && (c == 0 || pk < cp)) {
        c = k;
        cp = pk;
      }
    }
    if (c == 0) {
      if (s.zero_flag() == 0)
        for (int64_t k = e; k <= std::min<int64_t>(f - 1, nwiwa); ++k) mcm[k - 1] = 0;
      s.next_free() = static_cast<int32_t>(e);
      s.elements(n) = newsize;
      return;
    }
    const int32_t wc = s.nwpe(c);
    const int32_t elc = s.elements(c);
    if (wc <= 0 || elc < 0) return qob::store_error(mcm, ierr, 13, 0, 0, 0, label);
    const int64_t q = (e - 1 + wc - 1) / wc * wc + 1;
    if (q == cp) {
      s.elements(n) = newsize;
      return;
    }
    const int64_t words = int64_t{wc} * elc;
    if (q > cp || cp + words - 1 > nwiwa) return qob::store_error(mcm, ierr, 13, 0, 0, 0, label);
    DMS_COPY_WORDS(mcm + (cp - 1), mcm + (q - 1), words);
    s.ptr(c) = static_cast<int32_t>(q);
    e = q + words + (elc == 0 ? 1 : 0);
  }
}

// ---- Names and printing -----------------------------------------------------------------------

void DMS_GET_NAME_CODES(const int32_t* table, int32_t n, int32_t& c1, int32_t& c2) {
  c1 = table[2 * n - 2];
  c2 = table[2 * n - 1];
}

void DMS_NAME_TEXT(int32_t* mcm, int32_t c1, int32_t c2, int32_t label, FStr name,
                   int32_t& count) {
  name.fill(' ');
  count = 0;
  static constexpr int32_t kDiv[4] = {1000000, 10000, 100, 1};
  auto take = [&](int32_t code) {
    for (int32_t d : kDiv) {
      const int32_t pair = (code / d) % 100;
      if (pair == 0) return false;
      if (pair < 3 || pair > 96) {
        DMS_NAME_ERROR(13, name, pair + 30, count, label, mcm[3], mcm[2]);
        return false;
      }
      if (count < name.len()) name[count] = static_cast<char>(pair + 30);
      ++count;
    }
    return true;
  };
  if (take(c1) && c2 > 0) take(c2);
}

namespace {

void print_heading(int32_t lpu) {
  const std::string rule = std::string(6, ' ') + std::string(68, '-');
  line(lpu, rule);
  line(lpu, "      Array    Array     Number of   Words per  \"Core\"     File    File");
  line(lpu, "      number   name      elements    element    pointer    unit    address");
  line(lpu, rule);
}

}  // namespace

void DMS_PRINT(int32_t* mcm, int32_t label) {
  const qob::ConstStore s(mcm);
  const int32_t lpu = mcm[3];
  if (lpu <= 0) return;
  const std::string eq = std::string(13, ' ') + std::string(53, '=');
  line(lpu, "1");
  blank_lines(lpu, 3);
  line(lpu, eq);
  line(lpu, "");
  line(lpu, std::string(18, ' ') + "D A T A   M A N A G E M E N T   S Y S T E M ");
  line(lpu, "");
  fio::Rec r;
  r.X(23).A(" - content at checkpoint ").I(label, 5).A(" -");
  line(lpu, r.str());
  line(lpu, "");
  line(lpu, eq);
  blank_lines(lpu, 2);
  const int32_t nla = s.nla();
  const int64_t nwiwa = s.nwiwa();
  r.clear().X(6).A("DMS has been \"opened\" to handle a maximum of   :").I(nla - 10, 10)
      .A(" data arrays");
  line(lpu, r.str());
  r.clear().X(6).A("Total size of primary storage working space    :").I(nwiwa, 10).A(" words");
  line(lpu, r.str());
  r.clear().X(6).A("Largest amount of working space used till now  :").I(s.largest_use(), 10)
      .A(" words");
  line(lpu, r.str());
  r.clear().X(6).A("Currently available working space              :")
      .I(nwiwa - s.next_free() + 1, 10).A(" words");
  line(lpu, r.str());
  r.clear().X(6).A("Zero flag (if \"on\", released storage is zeroed):").X(11)
      .A(s.zero_flag() == 0 ? "\"on\" " : "\"off\"");
  line(lpu, r.str());

  // An optional name table, used only when it lies wholly inside the work array.
  const int64_t t = s.name_table();
  const int32_t* table = nullptr;
  int32_t last = 0;
  if (t > 0 && t + 2 <= nwiwa) {
    const int64_t hi = mcm[t + 1];
    if (hi >= 0 && hi <= nla && t + 2 * hi - 1 <= nwiwa) {
      table = mcm + (t - 1);
      last = static_cast<int32_t>(hi);
    }
  }
  if (table) {
    r.clear().X(6).A("Letter conversion flag (lower to upper)        :").X(11)
        .A(table[1] == 1 ? "\"on\" " : "\"off\"");
    line(lpu, r.str());
  } else {
    line(lpu, " ");
    for (int32_t k = nla; k >= 11; --k)
      if (s.nwpe(k) != 0) {
        last = k;
        break;
      }
  }
  blank_lines(lpu, 2);
  line(lpu, "      CURRENTLY DEFINED DATA ARRAYS :");
  line(lpu, "");
  print_heading(lpu);
  for (int32_t n = 11; n <= last; ++n) {
    if (n > 11 && (n - 41) % 50 == 0) {
      line(lpu, "1");
      print_heading(lpu);
    }
    if ((n - 11) % 10 == 0) line(lpu, " ");
    r.clear().I(n, 10);
    const int32_t w = s.nwpe(n);
    if (w >= 1) {
      r.X(5);
      if (!table) {
        r.X(8);
      } else {
        int32_t c1 = 0, c2 = 0;
        DMS_GET_NAME_CODES(table, n, c1, c2);
        if (c1 < 1) {
          r.A("   ??   ");
        } else {
          char nm[8];
          int32_t cnt = 0;
          DMS_NAME_TEXT(mcm, c1, c2, 888, FStr(nm, 8), cnt);
          r.A(std::string_view(nm, 8));
        }
      }
      r.I(s.elements(n), 10).I(w, 9).I(s.ptr(n), 13);
      if (s.has_files()) r.I(s.unit(n), 7).I(s.address(n), 10);
    }
    line(lpu, r.str());
  }
  line(lpu, std::string(6, ' ') + std::string(68, '-'));
  blank_lines(lpu, 3);
}

}  // namespace vork
