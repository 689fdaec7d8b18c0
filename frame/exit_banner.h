// The exit banner: a block-letter box "EXIT FROM" the program and one line that says whether the
// run ended cleanly, with a warning or with an error, on the print file and, unless the run is in
// batch mode, on the terminal. Last it leaves the co-simulation federation.
#pragma once

#include <cstdint>

namespace vork {

// `ibatch` is accepted and not used: the terminal copy depends on BatchModeFlag. IERR is read
// (0 success, positive warning, negative error), never changed.
void MODULE_EXIT_BANNER(int32_t module, int32_t ibatch, int32_t term_out, int32_t lpu,
                        int32_t ierr);

// The banner's lines on `unit` only: the box for module codes 1 to 4, then the end line that
// belongs to `ierr`. The stop path writes them on the print file of a run that stopped
// abnormally (program_frame.cpp).
void write_exit_banner(int32_t module, int32_t ierr, int32_t unit);

// Whether MODULE_EXIT_BANNER ran in this run.
bool exit_banner_written();

// The process exit status that belongs to a final IERR: 0 after a successful or warning
// termination, non-zero after an error termination.
int program_exit_status(int32_t ierr);

// Makes the single stop path resign from the federation when the run ends without the exit
// banner (an abnormal stop, or a program that has none); the banner itself resigns once.
void register_exit_resign_hook();

}  // namespace vork
