// ELIDOF, the elimination of degrees of freedom.
#include "programs/keplan/dof_elimination.h"

#include <string>

#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/keplan/modification_dialogue.h"

namespace vork {

namespace {

// A body has six degrees of freedom, so a list without repeats never needs more entries.
constexpr int32_t kMostEntries = 6;
constexpr char kInputError[] = "*** INPUT ERROR, Multiple  specification of degree of freedom";

struct EliminationAnswers {
  // Kept in the run's state instead of a local variable, so it carries over from one body's
  // question to the next.
  int32_t modify = 0;  // the last answer to "Modify specification for ... ?"
};

// True when two of the entries first .. last (0-based) are equal.
bool has_duplicate(const int32_t* entries, int32_t first, int32_t last) {
  // The entry at last is not included. For 4, 5, 4 with first = 0 and last = 3 the first and third
  // match; a range of one entry or none gives false.
  for (int32_t i = first; i < last; ++i)
    for (int32_t j = i + 1; j < last; ++j)
      if (entries[i] == entries[j]) return true;
  return false;
}

// Lists only entries first up to, but not including, last. Callers pass the number of fixed
// entries as first, so those are not reported.
void report(int32_t lpu, const std::string& id, const int32_t* entries, int32_t first,
            int32_t last) {
  report_heading(lpu, 2, "Degrees of freedom to be eliminated for " + id + " :", 50, 1);
  if (last <= first) WRITE_TEXT_LINE("No degrees of freedom are eliminated", lpu);
  for (int32_t i = first; i < last; ++i)
    WRITE_TEXT_LINE(FCStr("Degree of freedom no. " + std::to_string(entries[i]) +
                          " is eliminated"),
                    lpu);
}

// The refusal of a batch request on the print unit.
bool refused(const std::string& text, int32_t lpu, int32_t& ierr) {
  // The constant false result lets batch_change write the message, trace the failure and leave in
  // one statement.
  fio::blank(lpu);
  fio::put(lpu, " " + text);
  traced_error_exit(true, "ELIDOF", 1200, lpu, ierr);
  return false;
}

// MODIFY_DOF: the command's degree of freedom added to (eliminate flag) or removed from the
// entries after the m fixed ones. rec: the body's record of array 81.
bool batch_change(int32_t* rec, int32_t m, bool small_volume, const std::string& id,
                  int32_t lpu, int32_t& ierr) {
  const BatchCommandBlock& b = batch_command_block();
  // rec[0] counts all entries, including the m fixed ones, and the entries follow from rec[1].
  int32_t n = rec[0];
  int32_t* e = rec + 1;
  // A small-volume body has its three fixed entries for the rotations, so a command for 4 to 6 has
  // nothing to change.
  if (small_volume && b.dof > 3)
    return refused("*** ERROR ***  ROTATIONS OF " + id + " ARE ELIMINATED ALREADY", lpu, ierr);
  // The stored count is tested before it bounds the loops below, which would otherwise run outside
  // the six entries.
  if (n < m || n > kMostEntries)
    return refused("*** ERROR ***  ELIMINATED DEGREES OF FREEDOM OF " + id + " ARE NOT VALID",
                   lpu, ierr);
  if (has_duplicate(e, m, n)) return refused(kInputError, lpu, ierr);
  int32_t found = -1;
  // The search starts behind the fixed entries, so a command can never remove one of those.
  for (int32_t i = m; i < n; ++i)
    if (e[i] == b.dof) found = i;
  if (found >= 0 && !b.eliminate) {
    // Closes the gap by moving later entries down. Removing 4 from 2, 4, 6 gives 2, 6 with a count
    // of 2; the old last word stays behind but lies outside the count.
    for (int32_t i = found; i + 1 < n; ++i) e[i] = e[i + 1];
    rec[0] = --n;
  } else if (found < 0 && b.eliminate) {
    // Tested before the append, since e[n] with n = 6 would lie behind the last entry.
    if (n >= kMostEntries) return refused(kInputError, lpu, ierr);
    e[n] = b.dof;
    rec[0] = ++n;
  }
  // Also reached when the request already holds, such as eliminating an entry that is in the list;
  // the record is then unchanged but still reported.
  report(lpu, id, e, m, n);
  return true;
}

// The interactive list: the number and then the degrees of freedom, again while one is given
// twice. Returns k, the new entries stored behind the m fixed ones of `work`.
int32_t ask_list(DialogueArgs& d, int32_t* work, int32_t m, bool small_volume, int32_t lpu,
                 int32_t& ierr) {
  // Limits both the count and the values. For a small-volume body, 3 new entries behind 3 fixed
  // ones just fill the six places.
  const float highest = small_volume ? 3.0f : 6.0f;
  for (;;) {
    const float count_range[2] = {0.0f, highest};
    int32_t k = 1;
    const std::string count_text = "Number of dof's to be eliminated";
    int32_t status = ask_integers(d, " ", 1, &count_text, count_range, &k);
    if (traced_error_exit(status < 0, "ELIDOF", 1200, lpu, ierr)) return 0;
    // Returns 0 like the failure above; the caller tells the two apart by ierr.
    if (k < 1) return 0;
    int32_t values[kMostEntries];
    float ranges[2 * kMostEntries];
    std::string texts[kMostEntries];
    for (int32_t i = 0; i < k; ++i) {
      // The proposals 1, 2, ... k differ from each other, so accepting them all passes the
      // duplicate test.
      values[i] = i + 1;
      ranges[2 * i] = 1.0f;
      ranges[2 * i + 1] = highest;
      texts[i] = "Degree of freedom";
    }
    status = ask_integers(d, "Specify degrees of freedom", k, texts, ranges, values);
    if (traced_error_exit(status < 0, "ELIDOF", 1600, lpu, ierr)) return 0;
    for (int32_t i = 0; i < k; ++i) work[m + i] = values[i];
    if (!has_duplicate(work, m, m + k)) return k;
    const FCStr line[1] = {FCStr(kInputError)};
    WRITE_TEXT_LINES(1, 0, 1, line);
  }
}

}  // namespace

void ELIDOF(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, int32_t* elidof,
            DialogueArgs& dialogue, int32_t iterm, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("ELIDOF", 0, lpu);
  (void)iterm;
  const bool batch = BatchModeFlag();
  if (!batch) {
    const FCStr lines[2] = {FCStr("Specification of degrees of freedoms to be"),
                            FCStr("eliminated for each body")};
    WRITE_TEXT_LINES(2, 1, 2, lines);
  }
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
    const int32_t type = body[kBodyType];
    // Bodies of this type are passed over before any question, and their records stay untouched.
    if (type == kMotionInputBody) continue;
    const bool small_volume = type == kSmallVolumeBody;
    const int32_t m = small_volume ? 3 : 0;
    int32_t* rec = elidof + kBodyEliminationWords * (ib - 1);
    // Zeros in the unused places are what the record receives behind its counted entries. The
    // dialogue works on this copy, so a failure part way leaves the body's record as it was.
    int32_t work[kMostEntries] = {};
    for (int32_t i = 0; i < m; ++i) work[i] = rec[1 + i];
    FText<8> name;
    if (!namespace_name(kBodyNames, ib, name.s(), ierr)) {
      traced_error_exit(true, "ELIDOF", 1100, lpu, ierr);
      return;
    }
    const std::string id(name.trimmed());
    int32_t answer = 0;
    if (batch) {
      // The command concerns one body; for the others the answer is 0 and their records are not
      // changed.
      answer = ib == batch_command_block().body ? 1 : 0;
    } else {
      answer = ask_yes_no(dialogue, "Modify specification for " + id + " ?",
                          rt().state<EliminationAnswers>().modify, ierr);
      if (traced_error_exit(ierr < 0, "ELIDOF", 1100, lpu, ierr)) return;
    }
    if (answer != 1) continue;
    if (batch) {
      // Works directly on the record, unlike the dialogue, and has already reported the outcome on
      // return.
      if (!batch_change(rec, m, small_volume, id, lpu, ierr)) return;
      continue;
    }
    const int32_t k = ask_list(dialogue, work, m, small_volume, lpu, ierr);
    // Must come before the record is written, because a failed dialogue also returns k = 0 and
    // would clear the body's list.
    if (ierr < 0) return;
    report(lpu, id, work, m, m + k);
    // The count includes the fixed entries: a small-volume body with 2 new ones gets 5.
    rec[0] = m + k;
    for (int32_t i = 0; i < kMostEntries; ++i) rec[1 + i] = work[i];
    ierr = 0;
  }
}

}  // namespace vork
