/*
 * Composes one-line messages about failing items and writes them out. Both report functions check
 * their arguments, build the text in a local record from the shared item and time helpers, and
 * pass it to the common output routine. Nothing here remembers what was already reported, so
 * reporting an item once is up to the caller.
 */
#include "forces/element_failure.h"

#include <string>

#include "core/checks.h"
#include "core/install.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// "POSITIONING ELEMENT   3 OF BODY   1" and the like.
void item_name(fio::Rec& r, FailedItem what, int32_t number, int32_t ib, int32_t ib2) {
  // There is no default: a new kind without its own case would leave the message without a noun.
  // Only a coupling uses ib2.
  switch (what) {
    case FailedItem::kPositioningElement:
      r.A("POSITIONING ELEMENT").I(number, 4).A(" OF BODY").I(ib, 4);
      break;
    case FailedItem::kCoupling:
      r.A("COUPLING").I(number, 4).A(" BETWEEN BODY").I(ib, 4).A(" AND BODY").I(ib2, 4);
      break;
    case FailedItem::kThruster:
      r.A("THRUSTER").I(number, 4).A(" OF BODY").I(ib, 4);
      break;
  }
}

// A time [T] with its unit: "   3000.00 s".
void time_value(fio::Rec& r, double t) {
  // Callers append no blank before the time; the field's padding separates it, as 3000.00 fills 7
  // of the 11 columns.
  r.F(t, 11, 2).X(1).A(unit_names().time.cs().trimmed());
}

}  // namespace

void put_print_and_terminal(int32_t lpu, std::string_view line) {
  fio::blank(lpu);
  fio::put(lpu, line);
  if (BatchModeFlag()) return;
  const int32_t terminal = GET_INSTALL_PARAM(kTerminalOutParam);
  // When both units are the same, a second write would print the message twice.
  if (terminal == lpu) return;
  fio::blank(terminal);
  fio::put(terminal, line);
}

void report_failure(FailedItem what, int32_t number, int32_t ib, int32_t ib2, double time,
                    double force, double limit, int32_t lpu) {
  // Body number 0 must pass, since a coupling may end at the earth.
  VORK_CHECK(number >= 1 && ib >= 0 && ib2 >= 0, "report_failure", "number", number, "ib", ib,
             "ib2", ib2);
  fio::Rec r;
  r.A(" *** FAILURE: ");
  item_name(r, what, number, ib, ib2);
  r.A(what == FailedItem::kThruster ? " FAILED" : " BROKE").A(" AT TIME");
  time_value(r, time);
  // For a thruster, force and limit are ignored.
  if (what != FailedItem::kThruster) {
    const std::string unit(CONVERT_UNIT_LABEL("(F)").cs().trimmed());
    r.A(": TENSION").F(force, 12, 2).X(1).A(unit).A(" ABOVE ITS BREAKING STRENGTH")
        .F(limit, 12, 2).X(1).A(unit);
  }
  put_print_and_terminal(lpu, r.str());
}

void report_failure_after_run(FailedItem what, int32_t number, int32_t ib, int32_t ib2,
                              std::string_view group, bool activation, double ftime, double last,
                              int32_t lpu) {
  // The comparison is strict: with last = 3000, an ftime of 3000 is still reached by the run and
  // does not belong here.
  VORK_CHECK(number >= 1 && ftime > last, "report_failure_after_run", "number", number, "ftime",
             ftime, "last", last);
  fio::Rec r;
  r.A(" *** WARNING: ");
  item_name(r, what, number, ib, ib2);
  r.A(" (").A(group).A(activation ? "): ITS EARLIEST TIME FOR ACTIVATION FTIME"
                                  : "): ITS EARLIEST TIME FOR FAILURE FTIME");
  time_value(r, ftime);
  r.A(" IS AFTER THE RUN'S LAST FORCE EVALUATION AT");
  time_value(r, last);
  r.A(activation ? ": IT IS NOT ACTIVATED IN THIS RUN" : ": IT DOES NOT FAIL IN THIS RUN");
  put_print_and_terminal(lpu, r.str());
}

}  // namespace vork
