/*
 * Writes fixed-column records on the print unit: a record is built up from edited fields and
 * handed to fio::put, with fio::blank for the empty lines around it. The local helpers hold the
 * layouts that several writers share, such as the label line of both traces and the heading of the
 * array dumps. Of the functions here, only LIB_TRACE_ERROR_RETURN and IPRINT ever change the
 * status, and both do so by setting it to -1.
 */
#include "core/trace.h"

#include <string_view>

#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// The first six characters of a name, blank padded when the name is shorter.
struct Name6 {
  char c[6];
  explicit Name6(FCStr name) {
    for (std::size_t i = 0; i < 6; ++i) c[i] = i < name.size() ? name[i] : ' ';
  }
  // Points into this object, so a view of a temporary holds only to the end of the full
  // expression, as in the dump headings.
  std::string_view view() const { return {c, 6}; }
};

// The six characters of the name, each followed by one blank ("F I L A D M ").
void spaced(fio::Rec& r, FCStr name) {
  Name6 n(name);
  for (char ch : n.c) {
    char pair[2] = {ch, ' '};
    r.A(std::string_view(pair, 2));
  }
}

// The lead gives the indent, one blank or three, and a value too wide for its four or five columns
// prints as asterisks.
void label_record(int32_t lpu, std::string_view lead, int32_t label, int32_t ierr,
                  std::string_view tail) {
  fio::Rec r;
  r.A(lead).A("*** AT OR NEAR LABEL ").I(label, 4).A(", IERR =").I(ierr, 5).A(tail);
  fio::put(lpu, r);
}

// The entering and leaving texts are equally long, LEAVING having one more blank before its dash,
// so the names line up in the print.
void enter_leave(std::string_view text, FCStr name, int32_t lpu) {
  fio::blank(lpu, 2);
  fio::Rec r;
  r.A("     ").A(text);
  spaced(r, name);
  r.A(" -");
  fio::put(lpu, r);
  fio::blank(lpu, 2);
}

void enter_leave_level(std::string_view text, std::string_view routine, FCStr name,
                       int32_t level, int32_t lpu) {
  fio::blank(lpu, 2);
  fio::Rec r;
  r.A("   ").A(text).I(level, 2).A(routine);
  spaced(r, name);
  r.A(" -");
  fio::put(lpu, r);
  fio::blank(lpu, 2);
}

void dump_scalar_head(fio::Rec& r, FCStr name) {
  r.A("       ").A(Name6(name).view()).A(" : ");
}

void dump_array_head(FCStr name, int32_t n, int32_t lpu) {
  fio::blank(lpu);
  fio::Rec r;
  r.A("       ARRAY ").A(Name6(name).view()).A("(1:").I(n, 7).A(")  ");
  fio::put(lpu, r);
  fio::blank(lpu);
}

// Single and double precision arrays print alike: six values a record in E11.4.
template <class T>
void dump_real_values(FCStr name, const T* values, int32_t n, int32_t lpu) {
  dump_array_head(name, n, lpu);
  fio::Rec r;
  for (int32_t i = 0; i < n; ++i) {
    r.A(" ").E(values[i], 11, 4);
    // A record goes out after six values or at the last one: n = 7 writes at i = 5 and i = 6,
    // while n = 6 writes once, at i = 5. Clearing the record keeps the written values out of the
    // next one.
    if (i % 6 == 5 || i == n - 1) {
      fio::put(lpu, r);
      r.clear();
    }
  }
}

}  // namespace

void TRACE_ERROR_RETURN(FCStr name, int32_t label, int32_t lpu, int32_t& ierr) {
  if (ierr == 0) return;
  fio::blank(lpu);
  fio::Rec r;
  r.A(ierr < 0 ? " *** ERROR RETURN FROM ROUTINE - " : " *** WARNING FROM ROUTINE - ")
      .A(name.view());
  fio::put(lpu, r);
  label_record(lpu, " ", label, ierr, "   ***");
  fio::blank(lpu);
}

// Unlike in TRACE_ERROR_RETURN, zero is not silent here: it joins the negative values in the error
// branch.
void LIB_TRACE_ERROR_RETURN(FCStr name, int32_t label, int32_t lpu, int32_t& ierr) {
  fio::blank(lpu);
  fio::Rec r;
  if (ierr > 0) {
    r.A("   *** WARNING FROM ROUTINE - ").A(name.view()).A(" -      ***");
    fio::put(lpu, r);
    label_record(lpu, "   ", label, ierr, "   ***");
  } else {
    r.A("   *** ERROR RETURN FROM ROUTINE - ").A(name.view()).A(" - ***");
    fio::put(lpu, r);
    if (ierr < 0) {
      label_record(lpu, "   ", label, ierr, "   ***");
    } else {
      // The question mark replaces one of three blanks, so the asterisks stay in their column. The
      // record must go out before the status becomes -1, or it would not show the 0.
      label_record(lpu, "   ", label, ierr, "?  ***");
      fio::put(lpu, "   *** NB - IERR DECREMENTED TO -1          ***");
      ierr = -1;
    }
  }
  fio::blank(lpu);
}

void TRACE_ENTER(FCStr name, int32_t lpu) { enter_leave("--- ENTERING ROUTINE  - ", name, lpu); }

void TRACE_LEAVE(FCStr name, int32_t lpu) { enter_leave("--- LEAVING ROUTINE   - ", name, lpu); }

void TRACE_ENTER_LEVEL(FCStr name, int32_t level, int32_t lpu) {
  enter_leave_level("--- ENTERING LEVEL ", " ROUTINE  - ", name, level, lpu);
}

void TRACE_LEAVE_LEVEL(FCStr name, int32_t level, int32_t lpu) {
  enter_leave_level("--- LEAVING LEVEL ", " ROUTINE   - ", name, level, lpu);
}

int32_t IPRINT(int32_t nrpri, const FCStr* names, const int32_t* levels, FCStr name, int32_t lpu,
               int32_t& ierr) {
  if (nrpri == 0) return 0;
  if (nrpri < 0) {
    // Set before the trace, which writes nothing for a status of 0.
    ierr = -1;
    TRACE_ERROR_RETURN("IPRINT", 810, lpu, ierr);
    fio::Rec r;
    r.A("   NRPRI = ").I(nrpri, 10).A(" Limitation of NRPRI : >= 0. !");
    fio::put(lpu, r);
    return 0;
  }
  // Both sides are cut or padded to six characters, so CALCFOR finds an entry CALCFO, and names
  // alike in their first six letters share a level. The first match wins.
  const Name6 wanted(name);
  for (int32_t i = 0; i < nrpri; ++i) {
    if (Name6(names[i]).view() == wanted.view()) return levels[i];
  }
  return 0;
}

void DUMP_INT(FCStr name, int32_t value, int32_t lpu, int32_t& /*ierr*/) {
  fio::Rec r;
  dump_scalar_head(r, name);
  // Eight columns hold -9999999 to 99999999; anything wider prints as asterisks.
  r.I(value, 8);
  fio::put(lpu, r);
}

void DUMP_REAL(FCStr name, float value, int32_t lpu, int32_t& /*ierr*/) {
  fio::Rec r;
  dump_scalar_head(r, name);
  // The scale factor 1 puts one digit before the decimal point, so 123.4567 prints as 1.23457E+02.
  r.PE(1, value, 12, 5);
  fio::put(lpu, r);
}

void DUMP_DOUBLE(FCStr name, double value, int32_t lpu, int32_t& /*ierr*/) {
  fio::Rec r;
  dump_scalar_head(r, name);
  r.PE(1, value, 19, 10);
  fio::put(lpu, r);
}

void DUMP_TEXT(FCStr name, FCStr value, int32_t lpu, int32_t& /*ierr*/) {
  fio::Rec r;
  dump_scalar_head(r, name);
  r.A(value.view());
  fio::put(lpu, r);
}

void DUMP_INT_LIST(FCStr n1, int32_t v1, FCStr n2, int32_t v2, FCStr n3, int32_t v3, FCStr n4,
                   int32_t v4, FCStr n5, int32_t v5, int32_t lpu, int32_t& ierr) {
  DUMP_INT(n1, v1, lpu, ierr);
  DUMP_INT(n2, v2, lpu, ierr);
  DUMP_INT(n3, v3, lpu, ierr);
  DUMP_INT(n4, v4, lpu, ierr);
  DUMP_INT(n5, v5, lpu, ierr);
}

void DUMP_REAL_LIST(FCStr n1, float v1, FCStr n2, float v2, FCStr n3, float v3, FCStr n4,
                    float v4, FCStr n5, float v5, int32_t lpu, int32_t& ierr) {
  DUMP_REAL(n1, v1, lpu, ierr);
  DUMP_REAL(n2, v2, lpu, ierr);
  DUMP_REAL(n3, v3, lpu, ierr);
  DUMP_REAL(n4, v4, lpu, ierr);
  DUMP_REAL(n5, v5, lpu, ierr);
}

void DUMP_ARRAY_HEADER(FCStr name, int32_t n, int32_t lpu, int32_t& /*ierr*/) {
  fio::Rec r;
  r.A("       ").A(Name6(name).view()).A("(1:").I(n, 4).A(")  ");
  fio::put(lpu, r);
}

void DUMP_INT_ARRAY(FCStr name, const int32_t* values, int32_t n, int32_t lpu,
                    int32_t& /*ierr*/) {
  dump_array_head(name, n, lpu);
  fio::Rec r;
  for (int32_t i = 0; i < n; ++i) {
    r.A(" ").I(values[i], 12);
    if (i % 5 == 4 || i == n - 1) {
      fio::put(lpu, r);
      r.clear();
    }
  }
}

void DUMP_REAL_ARRAY(FCStr name, const float* values, int32_t n, int32_t lpu, int32_t& /*ierr*/) {
  dump_real_values(name, values, n, lpu);
}

void DUMP_DOUBLE_ARRAY(FCStr name, const double* values, int32_t n, int32_t lpu,
                       int32_t& /*ierr*/) {
  dump_real_values(name, values, n, lpu);
}

void DUMP_COMPLEX_ARRAY(FCStr name, const float* values, int32_t n, int32_t lpu,
                        int32_t& /*ierr*/) {
  dump_array_head(name, n, lpu);
  fio::Rec r;
  for (int32_t i = 0; i < n; ++i) {
    // Value i lies at 2i and 2i+1, real part first, so i = 2 reads elements 4 and 5; n counts
    // pairs, and the array needs 2n floats.
    r.A("   ").E(values[2 * i], 12, 5).A(" ").E(values[2 * i + 1], 12, 5);
    if (i % 3 == 2 || i == n - 1) {
      fio::put(lpu, r);
      r.clear();
    }
  }
}

void MODULE_COMPLETED_BANNER(FCStr module, int32_t lpu) {
  fio::blank(lpu, 2);
  fio::Rec r;
  r.A("   ---").T(25).A(" C O N G R A T U L A T I O N S ").X(18).A("---");
  fio::put(lpu, r);
  r.clear();
  r.A("   ");
  // The text of each branch comes to 43 characters, so with the common ending the line closes at
  // column 76, under the closing dashes of the line above.
  if (module.equals("PELGIR")) {
    r.A("--- THE GANTOR INPUT MODULE   P E L G I R  ");
  } else if (module.equals("KEPLAN")) {
    r.A("--- THE GANTOR STATIC MODULE  K E P L A N  ");
  } else if (module.equals("RUVOTA")) {
    r.A("--- THE GANTOR DYNAMIC MODULE  R U V O T A ");
  } else if (module.equals("ZOBANE")) {
    r.A("--- THE GANTOR OUTPUT MODULE   Z O B A N E ");
  } else {
    r.A("--- AN UNKNOWN GANTOR MODULE     ").A(module.view(), 6).X(4);
  }
  r.A(" IS SUCCESSFULLY COMPLETED ---");
  fio::put(lpu, r);
  fio::blank(lpu, 2);
}

}  // namespace vork
