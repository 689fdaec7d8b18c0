// The reports of items that fail during a run: a positioning element or a coupling that breaks
// (its force above its breaking strength, at or after its earliest time for failure) or a
// thruster that stops at its failure time. The force routines clear the item's intact flag and
// report once, at the evaluation that breaks it; the stored results hold zero from that
// evaluation on, so the report is where a reader sees what broke, when, and under what force.
// Before a run, the failure cards that the run cannot reach are reported as warnings.
#pragma once

#include <cstdint>
#include <string_view>

namespace vork {

// What failed: the noun of the report.
enum class FailedItem : int32_t {
  kPositioningElement,  // element `number` of body `ib`
  kCoupling,            // coupling `number` between bodies `ib` and `ib2` (0: the earth)
  kThruster,            // thruster `number` of body `ib`; no force
};

// The item, the time [T], and for a break the force [F] that exceeded the breaking strength
// `limit` [F]. One line on the print unit lpu and the terminal (put_print_and_terminal):
//  *** FAILURE: POSITIONING ELEMENT   3 OF BODY   1 BROKE AT TIME    3000.00 s: TENSION
//      1812.31 (kN) ABOVE ITS BREAKING STRENGTH     1800.00 (kN)
// (all on one line). Called only at the break, never per step.
void report_failure(FailedItem what, int32_t number, int32_t ib, int32_t ib2, double time,
                    double force, double limit, int32_t lpu);

// A failure card whose time `ftime` [T] lies after the run's last force evaluation at `last`
// [T] (the end of its last step for the Runge-Kutta and Newmark methods): the item
// (its system-file group `group`, "LINE DATA" and the like) does not fail, or with
// `activation` is not activated, in this run. A warning line, as report_failure puts it.
void report_failure_after_run(FailedItem what, int32_t number, int32_t ib, int32_t ib2,
                              std::string_view group, bool activation, double ftime, double last,
                              int32_t lpu);

// `line` on the print unit and, unless in batch mode, on the terminal, each after a blank line.
void put_print_and_terminal(int32_t lpu, std::string_view line);

}  // namespace vork
