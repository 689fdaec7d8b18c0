// Free-text lines of the system description file, read as whole records.
#include <algorithm>

#include "dialogue/card_reader.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "sysfil/group_readers.h"

namespace vork {

namespace {
// Copies the next record that is not a comment from the current input unit into the caller's text,
// without splitting it into items.
constexpr int32_t kTextLineColumns = 120;
}  // namespace

void READTX(FStr text, int32_t n, int32_t lpu, int32_t& ierr) {
  if (n > kTextLineColumns) {
    ierr = -1;
    TRACE_ERROR_RETURN("READTX", 100, lpu, ierr);
    return;
  }
  // A negative n copies nothing, and n = 80 into a text of 40 copies 40.
  const int32_t count = std::clamp(n, 0, text.len());
  // Blanked first, so a failed read leaves no old text in these columns.
  std::fill_n(text.data(), count, ' ');
  int32_t unit = 0;
  FREAD_GET_STATE(kFreadInputUnitWord, unit);
  char record[kTextLineColumns];
  for (;;) {
    const int32_t io = fio::read_record(unit, FStr(record, kTextLineColumns));
    if (io == fio::kEof) {
      fio::write_record(lpu, " *** ERROR, END OF INPUT FILE DETECTED");
      ierr = -999;
      TRACE_ERROR_RETURN("READTX", 200, lpu, ierr);
      return;
    }
    if (io != fio::kOk) {
      ierr = -1;
      TRACE_ERROR_RETURN("READTX", 300, lpu, ierr);
      return;
    }
    // A leading apostrophe marks a comment record, which is passed over.
    if (record[0] != '\'') break;
  }
  std::copy_n(record, count, text.data());
}

}  // namespace vork
