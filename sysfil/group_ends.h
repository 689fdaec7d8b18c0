// How a group reader written in named steps ends its group on an error: the trace under the
// reader's name at the failing step's label, as a rule after the group's cards are passed over
// to the next identifier card (the card reader's silent skip). A reader's step struct derives
// from it; every end returns false, so that a step ends with `return refuse(label);`.
#pragma once

#include <cstdint>
#include <string_view>

#include "dialogue/card_reader.h"
#include "core/trace.h"

namespace vork::sysfil {

struct GroupEnds {
  std::string_view routine;  // as the trace names it, blanks included
  int32_t lpu;
  int32_t& ierr;

  // The trace alone: the card stays where the step left it.
  bool trace(int32_t label) const {
    TRACE_ERROR_RETURN(routine, label, lpu, ierr);
    return false;
  }
  // The group's cards passed over, then the trace.
  bool fail(int32_t label) const {
    FREAD_SKIP_CARDS(0);
    return trace(label);
  }
  // One error more, then the group's cards passed over and the trace.
  bool refuse(int32_t label) const {
    --ierr;
    return fail(label);
  }
  // One error more and the trace; the card of the failing item stays current.
  bool refuse_in_place(int32_t label) const {
    --ierr;
    return trace(label);
  }
  // A card the card reader could not decode: true once the group has been refused on it.
  bool card_failed(int32_t label) const {
    if (FREAD_STATUS() == 0) return false;
    refuse(label);
    return true;
  }
  // After the card's last values: a card holding more than its values (fread_values_end) is
  // refused as one the card reader could not decode.
  bool card_done(int32_t label) const {
    fread_values_end();
    return card_failed(label);
  }
};

}  // namespace vork::sysfil
