// The Runtime owns every piece of module state of a run: the unit table, the print-page state,
// the dialogue switches, the card reader, the namespaces, the random generator and so on. Each
// subsystem declares its own state struct and reaches it with rt().state<T>(); a fresh Runtime
// starts every module from its initial values, which is what a test needs.
//
// Console and clock go through the Runtime too, so that a test can script standard input, capture
// standard output and fix the date and the CPU time.
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vork {

namespace detail {
int next_state_id();
template <class T>
int state_id() {
  static const int id = next_state_id();
  return id;
}
struct StateSlot {
  virtual ~StateSlot() = default;
};
template <class T>
struct StateHolder final : StateSlot {
  T value{};
};
}  // namespace detail

// Thrown by the stop path only when the Runtime was told to (tests); a real run exits.
struct StopRequested {
  int status;
};

class Runtime {
 public:
  // A runtime on the process's own standard input and output and the real clock.
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // A runtime for tests: standard input reads `input`, standard output goes to a buffer
  // (captured()), the terminal test answers `terminal`, and the stop path throws StopRequested.
  static std::unique_ptr<Runtime> scripted(std::string input = {}, bool terminal = false);

  template <class T>
  T& state() {
    const int id = detail::state_id<T>();
    if (static_cast<std::size_t>(id) >= slots_.size()) slots_.resize(id + 1);
    auto& slot = slots_[id];
    if (!slot) slot = std::make_unique<detail::StateHolder<T>>();
    return static_cast<detail::StateHolder<T>*>(slot.get())->value;
  }
  // Drops one module's state so that it starts afresh at its next use.
  template <class T>
  void reset_state() {
    const int id = detail::state_id<T>();
    if (static_cast<std::size_t>(id) < slots_.size()) slots_[id].reset();
  }

  std::istream& in() { return *in_; }
  // Whether in() is the process's own standard input (descriptor 0), which the unit table then
  // reads itself, so that a read waiting at a prompt can be woken by a stop signal.
  bool in_is_process_stdin() const;
  std::ostream& out() { return *out_; }
  // Text written to standard output so far (scripted runtimes only).
  std::string captured() const;
  // Replaces what standard input will read (scripted runtimes only).
  void set_input(std::string input);
  bool stdin_is_terminal() const { return stdin_terminal_; }
  void set_stdin_is_terminal(bool t) { stdin_terminal_ = t; }

  // Command-line arguments without the program name.
  std::vector<std::string> args;
  // Environment overrides for tests: a present key replaces the process environment,
  // an empty optional hides the variable.
  std::map<std::string, std::optional<std::string>> env_override;
  // The folder where files installed beside the programs are looked for (the bridge library):
  // unset, the folder of the running executable; a scripted runtime sets it empty (none).
  std::optional<std::string> program_folder;
  // Fixed local time and CPU seconds for tests; unset means the real clock.
  std::optional<std::tm> fixed_time;
  std::optional<double> fixed_cpu_seconds;
  // true: the stop path throws StopRequested instead of ending the process.
  bool throw_on_stop = false;

  // Routines run by the stop path before the process ends (flush of every unit, ...).
  // A hook is registered once per key.
  using StopHook = void (*)();
  void add_stop_hook(StopHook hook);
  const std::vector<StopHook>& stop_hooks() const { return stop_hooks_; }

 private:
  std::vector<std::unique_ptr<detail::StateSlot>> slots_;
  std::istream* in_;
  std::ostream* out_;
  std::unique_ptr<std::istringstream> scripted_in_;
  std::unique_ptr<std::ostringstream> scripted_out_;
  bool stdin_terminal_ = false;
  std::vector<StopHook> stop_hooks_;
};

// The runtime of this run. A default one on the real console is made at first use.
Runtime& rt();

// Makes `r` the runtime of rt() while the scope lives (tests), then restores the previous one.
class RuntimeScope {
 public:
  explicit RuntimeScope(Runtime& r);
  ~RuntimeScope();
  RuntimeScope(const RuntimeScope&) = delete;
  RuntimeScope& operator=(const RuntimeScope&) = delete;

 private:
  Runtime* previous_;
};

}  // namespace vork
