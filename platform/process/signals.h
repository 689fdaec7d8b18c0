// The stop signals: SIGINT (Ctrl-C), SIGTERM, SIGHUP (the terminal went away) and SIGPIPE (the
// reader of standard output went away, as in "pelgir < answers | head -c 100"). Each of them ends
// the run through the single stop path with kAbnormalStop, after every unit is flushed, so that an
// interrupted run keeps its print file up to the last record written.
//
// Why a flag and safe points, and not the stop path in the handler. The stop path flushes the
// unit buffers (std::string and std::vector that a write may be growing at the moment the signal
// comes), flushes std::ostream and resigns from the federation through the JVM: none of that is
// async-signal-safe, and a handler that wrote the buffers out could write half-updated ones. A
// handler that only wrote pre-known buffers would need every buffer change fenced off from the
// signal (two system calls per record). So the handler does only what is safe there:
//  - it notes the signal in a lock-free atomic (the first one counts) and writes one byte into a
//    self-pipe (write(2) is async-signal-safe);
//  - the run acts on the note at a safe point, in normal context: every transfer of the unit
//    table (platform/fio) calls stop_if_signalled() first, and a read of the console waits in
//    wait_readable(), a poll(2) on standard input and the self-pipe, so that a program waiting
//    at a prompt wakes at once, on whichever thread the signal landed. There is no window in
//    which a signal that came just before the wait is missed: its byte is already in the pipe.
// Two cases are decided in the handler itself:
//  - once the stop path runs (for any reason), further stop signals are ignored: its own writes
//    to a closed pipe raise SIGPIPE again, and the flush must not be cut short;
//  - a second SIGINT, SIGTERM or SIGHUP while the first still waits for a safe point (a long
//    computation that does no I/O) ends the process at once with _exit(2) and a line on standard
//    error: the user asked twice, and what the buffers hold then is lost. SIGPIPE never does this.
// Handlers are installed with SA_RESTART, so that no other system call of the run (stdio on the
// terminal, waitpid) fails with EINTR because of them; poll(2) is never restarted by the kernel,
// which is what wakes the console wait.
//
// A long computation that does no I/O (an equilibrium of millions of steps, the Jacobi sweeps, the
// shooting of a line table) reaches no transfer of the unit table for minutes: its loops call
// stop_if_signalled() once per step (platform/fio long_loop_step adds the periodic flush), which
// costs one relaxed atomic load while no signal waits.
//
// SIGXFSZ (a file-size limit, "ulimit -f") is ignored, so that a write beyond the limit fails
// with EFBIG through the path a full disk takes, with a message, instead of killing the run
// with a fragment of its files.
//
// This is the one piece of process-lifetime state of the platform: a signal handler cannot reach
// rt(). A scripted runtime's stop (throw_on_stop) clears it again, so tests stay independent.
#pragma once

namespace vork::process {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed ("keplan <&-"), so that no
// file the run opens later (the self-pipe, a print file) takes the number of standard input or
// output and is read or written as the console. Standard input reads the end of its input; a
// closed standard output or error is opened for reading only, so that writes to it still fail
// as they did on the closed descriptor (a lost status line stays an error). Called first by
// catch_stop_signals, and by a main routine before anything else.
void open_missing_standard_descriptors();

// Opens the missing standard descriptors, installs the handlers of the four stop signals and the
// self-pipe, and ignores SIGXFSZ (once per process; later calls change nothing). The programs
// call it at the start of the run (start_program_run).
void catch_stop_signals();

// The stop signal that waits for a safe point (0: none).
int pending_stop_signal();

// At a safe point: when a stop signal waits, ends the run through stop(kAbnormalStop).
void stop_if_signalled();

// The signal that began the stop now running (0 when the stop has another cause); the stop
// hooks use it to say why the run ended.
int stop_signal();

// Waits until `fd` can be read without blocking or a stop signal waits; true when `fd` is ready.
// Without catch_stop_signals it returns true at once (the read itself then waits).
bool wait_readable(int fd);

// While a StopDeferral lives, the safe points do not end the run for a waiting stop signal: a
// writer whose records only make sense together (the arrays of a simulation block and the key
// record that describes them) holds one around them. release() ends the deferral and is a safe
// point itself; the destructor only ends it, so that a failure path returns as usual and the
// next safe point stops the run. Deferrals nest. A second signal still ends the process at once.
class StopDeferral {
 public:
  StopDeferral();
  ~StopDeferral();
  StopDeferral(const StopDeferral&) = delete;
  StopDeferral& operator=(const StopDeferral&) = delete;
  void release();

 private:
  bool held_ = true;
};

// A write to standard output failed (the descriptor closed, a full device): the reader of the
// output is lost as surely as when its pipe closes, so the run stops as after SIGPIPE, at the
// next safe point and with kAbnormalStop. `errnum` is the system's reason, kept for the stop's
// message (lost_output_errno). Nothing changes once a stop waits or runs.
void stop_for_lost_output(int errnum);
// The system's reason of the write that made the running stop (0 when another cause made it).
int lost_output_errno();

// "SIGINT", "SIGTERM", "SIGHUP", "SIGPIPE", or "SIGNAL <n>".
const char* stop_signal_name(int sig);

namespace detail {
// The stop path's side of the signal state (process.cpp): begin marks the stop as running, end
// clears the state again after a scripted stop.
void begin_stop_signals();
void end_stop_signals();
}  // namespace detail

}  // namespace vork::process
