// The export of analysed series into a QUENTALOR file: each exported column becomes version 1 of
// a series of its own, with the time step, an identification block of 80 words and the values.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "programs/zobane/series/quentalor_file.h"
#include "qob/open_file_unit.h"

namespace vork {

namespace {

constexpr int32_t kStandardOutput = 6;
constexpr int32_t kIdentWords = 80;
constexpr int32_t kGroupChars = 40;  // one group of 10 words
constexpr int32_t kDescriptionChars = 50;
constexpr int32_t kFileInfoWords = 10;

// The identification block of one series: eight groups of 10 words.
void identification_block(int32_t series, FCStr description, FCStr text, FCStr unit_label,
                          FCStr name_field, int32_t* block) {
  std::fill(block, block + kIdentWords, 0);
  const auto group = [&](int32_t g, FCStr chars) {
    char buffer[kGroupChars];
    FStr(buffer, kGroupChars).assign(chars);
    TXTWRD(FCStr(buffer, kGroupChars), block + 10 * (g - 1), 10);
  };
  char squeezed[kDescriptionChars];
  FStr(squeezed, kDescriptionChars).assign(description);
  int32_t n = kDescriptionChars, nout = 0;
  SQUEEZE_BLANKS(FStr(squeezed, kDescriptionChars), n, nout);
  const FCStr desc(squeezed, kDescriptionChars);
  group(1, desc);
  // ( "Id no" I3 3X A32 ): the group keeps its first 40 characters.
  fio::Rec id;
  id.A("Id no").I(series, 3).X(3).A(desc.view(), 32);
  group(2, id.str());
  group(3, text);
  group(4, unit_label);
  group(5, "");
  group(6, "");
  // The name field with the marks "*." in positions 11-12 and 18-19 and a blank in 20.
  char name[20];
  FStr(name, 20).assign(name_field);
  std::memcpy(name + 10, "*.", 2);
  std::memcpy(name + 17, "*. ", 3);
  TXTWRD(FCStr(name, 12), block + 60, 3);
  TXTWRD(FCStr(name + 12, 8), block + 70, 2);
}

void error_line(int32_t unit, const char* what, int32_t status) {
  fio::Rec r;
  r.A(what).I(status, 6);
  fio::put(unit, r);
}

}  // namespace

bool TSFEXP(FCStr file_name, int32_t file_status, const float* columns, int32_t ldim,
            int32_t first_row, int32_t nval, int32_t unit, int32_t ncols,
            const int32_t* column_numbers, FCStr text, FCStr descriptions, FCStr unit_label,
            FCStr name_field, float dt, int32_t term_out, int32_t lpu) {
  const bool new_file = file_status == kOpenStatusNew;
  char name[kDescriptionChars];
  FStr(name, sizeof name).assign(file_name);
  int32_t ierr = 0;
  OPNTSF(unit, FStr(name, sizeof name), new_file ? kOpenStatusNew : kOpenStatusOld, lpu, ierr);
  if (ierr != 0) {
    error_line(kStandardOutput, " *Error opening TS file, IERR =", ierr);
    return false;
  }
  // A new file whose export fails is removed: no half-written file takes the name.
  const auto remove_new_file = [&] {
    const std::string path(FCStr(name, sizeof name).trimmed());
    if (new_file && fio::file_exists(path)) std::remove(path.c_str());
  };
  const auto discard_new_file = [&] {
    if (!new_file) return;
    int32_t status = 0;
    CLSUNI(unit, 2, 0, lpu, status);
    remove_new_file();
  };
  int32_t first_series = 1;
  if (new_file) {
    int32_t info[kFileInfoWords];
    TXTWRD(text.sub(1, kGroupChars), info, kFileInfoWords);
    TSFINI(unit, kFileInfoWords, info, lpu, ierr);
    if (ierr != 0) {
      error_line(kStandardOutput, " *Error initializing TS file, IERR =", ierr);
      discard_new_file();
      return false;
    }
  } else {
    int32_t count = 0, numbers[kQuentalorSeries];
    GTSNO(unit, count, numbers, lpu, ierr);
    if (ierr != 0) return false;
    first_series = count > 0 ? numbers[count - 1] + 1 : 1;
  }
  for (int32_t k = 0; k < ncols; ++k) {
    const int32_t series = first_series + k;
    const FCStr description = descriptions.sub(kDescriptionChars * k + 1,
                                               kDescriptionChars * (k + 1));
    int32_t block[kIdentWords];
    identification_block(series, description, text, unit_label, name_field, block);
    const float* values = columns + int64_t{column_numbers[k] - 1} * ldim + (first_row - 1);
    WTS(unit, series, 1, kIdentWords, nval, dt, block, values, lpu, ierr);
    if (ierr != 0) {
      error_line(term_out, " *Error in WTS when writing TS file, IERR =", ierr);
      discard_new_file();
      return false;
    }
    for (int32_t u : {lpu, term_out}) {
      fio::blank(u);
      fio::put(u, " Time series has been written at file :" +
                      std::string(FCStr(name, sizeof name).trimmed()));
      fio::Rec r;
      r.A(" Identification number : ").I(series, 4);
      fio::put(u, r);
      fio::put(u, " Text identifier    : " + std::string(description.trimmed()));
    }
  }
  CLSTSF(unit, 1, lpu, ierr);
  if (ierr != 0) {
    error_line(term_out, " *Error closing TS file, IERR =", ierr);
    // A new file that could not be written out whole is not left behind.
    remove_new_file();
    return false;
  }
  return true;
}

}  // namespace vork
