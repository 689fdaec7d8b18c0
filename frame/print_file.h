// The print file's page structure and its opening header. INIPAG prepares the 64-character page
// heading once at start-up; NEW_PAGE_CHECK is called by every writer before a block of lines and
// starts a new page (form feed from page 2 on, heading, page number) when the block would not
// fit on the 60-line page; HEADFI writes the header at the top of the file.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Page state shared by INIPAG and NEW_PAGE_CHECK (module state).
struct PageState {
  int32_t lines_per_page = 60;
  int32_t line_counter = 61;  // lines used on the current page; 61 starts page 1 at first check
  int32_t page = 0;
  int32_t lpu = 0;
  // The heading, packed 4 characters per word; all blank until INIPAG completes it.
  int32_t heading[16] = {0x20202020, 0x20202020, 0x20202020, 0x20202020, 0x20202020, 0x20202020,
                         0x20202020, 0x20202020, 0x20202020, 0x20202020, 0x20202020, 0x20202020,
                         0x20202020, 0x20202020, 0x20202020, 0x20202020};
};

// Resets the page state for the print unit `lpu`, fills the clock record (six integers: year,
// month, day, hour, minute, second) and its 17-character text, and builds the heading
// "VORK-<program>" / date and time / "PAGE : ". A non-zero IERR on entry leaves the heading
// uncompleted: IERR -1 and the INIPAG trace.
void INIPAG(int32_t module, int32_t* date_record, FStr date_text, int32_t lpu, int32_t& ierr);

// The caller is about to write n lines: starts a new page first when they do not fit. The pages
// before a new one are written out to the file first.
void NEW_PAGE_CHECK(int32_t n);

// Writes the result-file header on `lpu`: with IFILE 2 or more the product banner, the title
// block, the chain of the five programs with the running one in block letters; the version
// (IFILE 1 and more), the development-version warning and the link date.
void HEADFI(int32_t module, int32_t ifile, FCStr link_date_text, const int32_t* version,
            FCStr version_text, int32_t lpu, int32_t& ierr);

}  // namespace vork
