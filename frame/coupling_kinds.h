// What varies by coupling kind outside its force law, one row per kind in kind order: the
// system summary's text and row, where the reader leaves the end coordinates among the
// coupling's reals, whether another federate may hook its ends, whether the snapshot draws it,
// whether it keeps a damping history that a new run resets, whether it is a moment between two
// bodies, how many channels one coupling stores, its line in the static program's coupling list,
// its word in the visualisation federate's names, and how the checks after the reading attach
// its ends. The readers (sysfil/), the sums (forces/), keplan's print and coupling list,
// ruvota's preparation and storage, the federates and zobane read this row instead of listing
// kinds; a new kind is one row here (the static_assert counts the rows), its law in
// forces/coupling_dispatch.cpp, its element cards in sysfil/coupling_readers.h, and a case in
// the switches over CouplingType that have no default (the visualisation federate's drawing and
// counts: the compiler names them).
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/system_records.h"

namespace vork {

// The layout of a coupling's row in the system summary.
enum class CouplingSummaryRow : int32_t {
  kTwoEnds,         // the type, the first end's body and point, then a row for the second end
  kBranch,          // a multiple wire: its branch point, the body and the body point
  kContact,         // fender, bumper: the two bodies and the contact point
  kBodiesOnly,      // a moment coupling: the two bodies, no coordinates
};

// Where a coupling's ends are, as the checks after the reading attach them.
enum class CouplingEnds : int32_t {
  kBodiesOrPoints,  // each end at a body or a coupling point
  kBranchPoint,     // a multiple wire: its branch point and its end 2
  kBodies,          // both ends bodies (two different ones)
};

struct CouplingKindRow {
  int32_t type;                    // CouplingType, word 5 of the coupling's record
  std::string_view summary_text;   // the system summary's type text
  CouplingSummaryRow summary_row;  // its row layout there
  int32_t first_end_real;          // the first end coordinate among the coupling's reals (from
                                   // 1): after the leading parameters of the characteristic
                                   // couplings and the docking cone, after the damping exponent
                                   // of fender and bumper; 0 for none
  bool hookable_ends;              // another federate may hook its ends onto connection points
  bool drawn_in_snapshot;          // zobane's snapshot draws it as a line between its ends
  bool damping_history;            // keeps a damping history that the time-domain start resets
  bool moment;                     // a moment between two bodies: its channels are [F L], and
                                   // its element record holds the moment only
  int32_t element_channels;        // stored channels of one coupling: 0 resultant, 1-6
                                   // components, and 7, 8 a fender's normal and tangential force
  std::string_view list_text;      // its type text (16 characters) in the static program's
                                   // coupling list, empty for a kind that list leaves out
  bool tabulated;                  // that list plots and prints its characteristic table
  std::string_view object_word;    // its word in the visualisation federate's object names
  // The checks after the reading:
  CouplingEnds ends = CouplingEnds::kBodiesOrPoints;  // where its ends are attached
  bool optional_ends = false;      // an end may be left free (a wire paid out, a hook)
  bool one_tensioner = false;      // two ends at tensioners are refused
  bool numbered_ends = false;      // its ends take the numbers of the points they hook on
  bool guides = false;             // its guide points are checked
  bool end_locations = false;      // each end body's six location values are taken
};

inline constexpr CouplingKindRow kCouplingKindRows[] = {
    {kFixedElongationCoupling, "FORCE-ELONG.", CouplingSummaryRow::kTwoEnds, 4, true, true, false,
     false, 7, "Force-Elongation", true, "FixedElong", CouplingEnds::kBodiesOrPoints, false,
     true},
    {kSimpleWireCoupling, "SIMPLE WIRE", CouplingSummaryRow::kTwoEnds, 3, true, true, false, false,
     7, "Simple wire     ", false, "SimpleWire", CouplingEnds::kBodiesOrPoints, true, true, true,
     true},
    {kMultipleWireCoupling, "MULTIPLE WIRE", CouplingSummaryRow::kBranch, 3, false, false, true,
     false, 7, "Multiple wire   ", false, "MultipleWire", CouplingEnds::kBranchPoint},
    {kExternalCoupling, "EXTERNAL", CouplingSummaryRow::kTwoEnds, 3, false, false, false, false,
     7, "External coupl. ", false, "External", CouplingEnds::kBodiesOrPoints},
    {kFenderCoupling, "FENDER", CouplingSummaryRow::kContact, 4, false, false, false, false, 9,
     "   Fender       ", true, "Fender", CouplingEnds::kBodies, false, false, false, false, true},
    {kBumperCoupling, "BUMPER ELEMENT", CouplingSummaryRow::kContact, 4, false, false, false,
     false, 7, "   Bumper       ", true, "Bumper", CouplingEnds::kBodies},
    {kLiftLineCoupling, "LIFT LINE", CouplingSummaryRow::kTwoEnds, 3, true, false, true, false, 7,
     "Lift line coupl.", false, "LiftLine", CouplingEnds::kBodiesOrPoints, true, false, true},
    {kDockingConeCoupling, "DOCKING CONE", CouplingSummaryRow::kTwoEnds, 4, false, false, false,
     false, 7, "Force-Elongation", true, "DockingCone", CouplingEnds::kBodiesOrPoints, false,
     true},
    {kRatchetCoupling, "RATCHET", CouplingSummaryRow::kTwoEnds, 3, false, false, false, false, 7,
     "", false, "Ratchet", CouplingEnds::kBodies},
    {kMomentCoupling, "MOMENT COUPLING", CouplingSummaryRow::kBodiesOnly, 0, false, false, false,
     true, 7, "", false, "Moment", CouplingEnds::kBodies},
};
static_assert(one_row_per_coupling_type(kCouplingKindRows),
              "one row per coupling kind, in kind order");

// The row of a kind, or nullptr for a word that names no kind.
constexpr const CouplingKindRow* coupling_kind_row(int32_t type) {
  return type >= 1 && type <= kCouplingKinds ? &kCouplingKindRows[type - 1] : nullptr;
}

// A property of a kind, false (0) for a word that names no kind.
constexpr bool coupling_is_moment(int32_t type) {
  const CouplingKindRow* r = coupling_kind_row(type);
  return r && r->moment;
}
// End 1 at a branch point (a multiple wire: word 15 holds the branch point, not a body).
constexpr bool coupling_from_branch_point(int32_t type) {
  const CouplingKindRow* r = coupling_kind_row(type);
  return r && r->ends == CouplingEnds::kBranchPoint;
}
constexpr int32_t coupling_element_channels(int32_t type) {
  const CouplingKindRow* r = coupling_kind_row(type);
  return r ? r->element_channels : 7;
}

}  // namespace vork
