// The commit rule of the force laws' stored state. A law with state (contact and friction
// states, anchors, ratchet locks, reference lengths, the moment coupling's angle, the line-
// dynamics and retardation histories, the DP filters) advances it once per step or static
// state: at the first evaluation, iteration 0 of the sums (the static analyses hand 0 from
// EULMOD and 1 from ACCEPT_EQ, so the acceptance test changes no state). The later iterations
// of a step evaluate the same law on the state the step started from.
//
// The rule lives here and nowhere else: the sums and the coupling dispatcher turn their
// iteration into a StateCommit, and a law writes its stored state only through it, so that an
// evaluation that does not commit cannot change what the next step starts from.
#pragma once

#include <cstdint>

namespace vork {

class StateCommit;
// The evaluation at iteration `iter` commits exactly when it is the first one (iteration 0).
constexpr StateCommit commit_at(int32_t iter);

class StateCommit {
 public:
  // True at the committing evaluation.
  constexpr bool due() const { return due_; }
  // Writes `value` into the stored state word at the committing evaluation; any other
  // evaluation leaves the word as the step found it.
  template <class T, class V>
  constexpr void set(T& word, V value) const {
    if (due_) word = static_cast<T>(value);
  }
  // The same for n words from `values`.
  template <class T, class V>
  constexpr void set_n(T* words, const V* values, int32_t n) const {
    if (due_)
      for (int32_t i = 0; i < n; ++i) words[i] = static_cast<T>(values[i]);
  }
  // Runs a law's advance step (an update of its stored state from the present motion) at the
  // committing evaluation only.
  template <class Step>
  constexpr void advance(Step&& step) const {
    if (due_) step();
  }

 private:
  friend constexpr StateCommit commit_at(int32_t iter);
  explicit constexpr StateCommit(bool due) : due_(due) {}
  bool due_;
};

constexpr StateCommit commit_at(int32_t iter) { return StateCommit(iter == 0); }

}  // namespace vork
