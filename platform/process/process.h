// Process services: arguments, environment, CPU time, local time, the single stop path and
// the command interpreter. Everything goes through rt() so that tests can fix it.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vork::process {

// Keeps argv[1..] in rt().args.
void set_args(int argc, char** argv);

// One BLAS thread per run unless the user chose otherwise. The programs solve systems of 6 to a
// few hundred unknowns, where a threaded BLAS only keeps a spinning thread per core busy, and a
// load-case set runs one program per core anyway. A threaded OpenBLAS reads its thread count
// when it is loaded, before main: when it is the BLAS loaded and none of OPENBLAS_NUM_THREADS,
// GOTO_NUM_THREADS and OMP_NUM_THREADS is set, the program sets OPENBLAS_NUM_THREADS=1 and
// starts itself again (same process, arguments and open files; nothing has been read or written
// yet) by the path it was started by, so that it keeps its name. Call it first in main. With a single-threaded BLAS it does nothing.
void use_one_blas_thread(char** argv);

// An environment variable, honouring the runtime's overrides; empty when unset.
std::optional<std::string> get_env(std::string_view name);

// CPU seconds used by the process (or the runtime's fixed value).
double cpu_seconds();

// Local date and time (or the runtime's fixed value).
std::tm local_time();

// The single stop path: runs the runtime's stop hooks (resign from the federation, flush every
// unit), flushes standard output and ends the process with `status`. Status 0 only after a
// successful or warning termination; an error termination or an abnormal stop passes non-zero.
// The stop signals of signals.h come here too, at a safe point, with kAbnormalStop; once the
// stop path runs they are ignored. With rt().throw_on_stop it throws StopRequested instead of
// exiting.
[[noreturn]] void stop(int status);

// Exit status of an abnormal stop (STOP_PROGRAM, a dialogue that cannot go on).
constexpr int kAbnormalStop = 2;
// Exit status after "MODULE TERMINATED WITH ERROR".
constexpr int kErrorStop = 1;

// Runs `command` through "/bin/sh -c"; an empty command starts the user's $SHELL (else /bin/sh)
// interactively. While it runs, SIGINT and SIGQUIT are ignored here, as system(3) does. Returns
// the command's exit status, or -1 when it could not be started.
int run_command(std::string_view command);

}  // namespace vork::process
