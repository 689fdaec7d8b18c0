/*
 * Selects the runtime that rt() hands out, through one unsynchronised global pointer, and builds
 * either a console runtime or a scripted one on string streams it owns. A null pointer means the
 * process-wide runtime, which is built only when first needed.
 */
#include "platform/process/runtime.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace vork {

namespace detail {
// Ids are shared by all runtimes, so a type has the same slot index in each.
int next_state_id() {
  static int next = 0;
  return next++;
}
}  // namespace detail

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() : in_(&std::cin), out_(&std::cout), stdin_terminal_(isatty(0) != 0) {}

Runtime::~Runtime() {
  // Module states may flush files on destruction; they go before the streams.
  while (!slots_.empty()) slots_.pop_back();
  // Cleared after the states are gone, so a state destructor calling rt() still reaches this
  // runtime if it is current.
  if (g_current == this) g_current = nullptr;
}

std::unique_ptr<Runtime> Runtime::scripted(std::string input, bool terminal) {
  auto r = std::make_unique<Runtime>();
  r->scripted_in_ = std::make_unique<std::istringstream>(std::move(input));
  r->scripted_out_ = std::make_unique<std::ostringstream>();
  r->in_ = r->scripted_in_.get();
  r->out_ = r->scripted_out_.get();
  r->stdin_terminal_ = terminal;
  r->throw_on_stop = true;
  r->program_folder = std::string();
  return r;
}

bool Runtime::in_is_process_stdin() const { return in_ == &std::cin; }

std::string Runtime::captured() const { return scripted_out_ ? scripted_out_->str() : std::string(); }

void Runtime::set_input(std::string input) {
  if (!scripted_in_) return;
  // A script read to its end leaves eof set, and reads of the new text would fail without this.
  scripted_in_->clear();
  scripted_in_->str(std::move(input));
}

void Runtime::add_stop_hook(StopHook hook) {
  if (std::find(stop_hooks_.begin(), stop_hooks_.end(), hook) == stop_hooks_.end())
    stop_hooks_.push_back(hook);
}

Runtime& rt() {
  if (!g_current) {
    static Runtime process_runtime;
    g_current = &process_runtime;
  }
  return *g_current;
}

RuntimeScope::RuntimeScope(Runtime& r) : previous_(g_current) { g_current = &r; }
// Scopes must end in reverse order of creation, or a stale pointer comes back.
RuntimeScope::~RuntimeScope() { g_current = previous_; }

}  // namespace vork
