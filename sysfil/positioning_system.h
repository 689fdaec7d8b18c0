// The positioning system of a body ("POSI SYST DATA"): two description lines, then any number of
// positioning sub-groups, each handed to its reader. The elements of a body lie in the element
// tables KELM (array 41, integer) and RELM (array 42, single precision), one integer and one
// real record per element; word 1 of the integer record is the element type.
//
// Like every group reader it runs in both scans: the first returns the words each record needs
// and stores nothing, the second checks, echoes and stores at the next free words it is handed.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/positioning_element_types.h"
#include "platform/fio/text.h"
#include "sysfil/dp_system.h"
#include "sysfil/reader_support.h"

namespace vork {

struct CatenaryPlaces;  // sysfil/catenary_system.h


// The sub-group identifiers of a positioning group, and the identifiers that end one of them.
inline constexpr sysfil::IdTable kPositioningTable{
    "FIXEFORCELON"
    "BERTFENDDATA"
    "CATESYSTDATA"
    "THRUDATA    "
    "DYNAPOSISYST"
    "BUMPDATA    "
    "DOCKCONEPOSI"
    "LIFTAND DRAG",
    8};
inline constexpr sysfil::IdTable kInPositioning[] = {kPositioningTable, sysfil::kBodySubGroupTable,
                                                     sysfil::kTopLevelTable};

// Integer record length of every simple positioning element.
inline constexpr int32_t kElementIntWords = 30;

// What a positioning group found, for the body reader (all 0 on entry).
struct PositioningCounts {
  int32_t nelem = 0;               // positioning elements (each catenary line counts one)
  int32_t element_int_words = 0;   // first scan: words needed in KELM
  int32_t element_real_words = 0;  // and in RELM
  int32_t nthr = 0;                // thrusters
  int32_t thruster_int_words = 0;  // first scan: words needed in KTHR
  int32_t thruster_real_words = 0;
  int32_t dp_int_words = 0;        // words the DP system takes in KDYN / RDYN (both scans:
  int32_t dp_real_words = 0;       // the first sizes the arrays, the second moves on by them)
  int32_t waypoints = 0;           // waypoints of the body's guidance system (both scans)
  int32_t element_groups = 0;      // element sub-groups (a catenary system counts one)
  int32_t catenary_lines = 0;      // lines of the catenary system (0 without one)
  int32_t catenary_int_work = 0;   // first scan: integer work of the line statics (NIWORK)
  int32_t catenary_real_work = 0;  // first scan: real work of the line statics
  int32_t buoys = 0;               // first scan: largest buoy count of a catenary system
  int32_t buoy_points = 0;         // first scan: largest number of points of a buoy
  bool taken = false;              // second scan: false for a group refused as a repetition,
                                   // whose zero counts must not replace the body's
};

// The places of one body's positioning group. In the first scan only the flags and cursors
// are used; the records, sections and text places may be null.
struct PositioningPlaces {
  int32_t* kelm;                  // array 41 from its word 1
  float* relm;                    // array 42 from its word 1
  int64_t kelm_words;             // sizes of arrays 41 and 42 (second scan)
  int64_t relm_words;
  int32_t* txpos;                 // the body's two description lines (30 words)
  int32_t& positioning_flag;      // group status of the positioning elements
  int32_t& thruster_flag;         // group status of the thrusters
  int32_t& dp_flag;               // group status of the DP system
  int32_t* element_int_starts;    // per element of the body: its first word in KELM
  int32_t* element_real_starts;   // and in RELM
  int32_t element_capacity;       // entries of the two start lists (second scan)
  int32_t* group_name_slots;      // 30 words per element group, from the system's first group
  int32_t& group_number;          // running element group number of the system
  int32_t& kelm_next;             // next free word of KELM (second scan)
  int32_t& relm_next;             // next free word of RELM
  const float* location;          // the body's six location words (array 22)
  int32_t* kthr;                  // array 49 from its word 1 (integer words)
  float* rthr;                    // array 50 from its word 1
  int64_t kthr_words;             // sizes of arrays 49 and 50 (second scan)
  int64_t rthr_words;
  int32_t* thruster_int_starts;   // per thruster of the body: its first word in KTHR
  int32_t* thruster_real_starts;  // and in RTHR
  int32_t thruster_capacity;      // entries of the two start lists (second scan)
  int32_t* thruster_name_slots;   // 30 words per thruster, from the body's first thruster
  int32_t* thruster_types;        // the system's list of thruster types, from the body's first
  int32_t& kthr_next;             // next free word of KTHR (second scan)
  int32_t& rthr_next;             // next free word of RTHR
  int32_t* ikey;                  // the key data (lifting-surface record sizes and counts)
  int32_t* klsu;                  // array 162 from its word 1
  float* rlsu;                    // array 163 from its word 1
  int64_t klsu_words;             // sizes of arrays 162 and 163 (second scan)
  int64_t rlsu_words;
  int32_t& klsu_next;             // next free words of KLSU and RLSU (second scan)
  int32_t& rlsu_next;
  int32_t& body_surfaces;         // the body's lifting-surface count (its key record)
  int32_t& first_surface;         // the KLSU word of the body's first surface (its key record)
  const DpPlaces* dp = nullptr;   // the places of the body's DP system; without them a DP
                                  // group is refused as a group not yet read
  const CatenaryPlaces* catenary = nullptr;  // the per-line tables of the catenary systems;
                                             // without them a catenary system is refused
};

// Reads one "POSI SYST DATA" group of a body whose identifier card is current, in scan `pass`
// (1 counting, 2 storing); returns with the first card that is not a positioning sub-group
// identifier current. IERR is the running error count of the reading (-999: reading stops).
void REPOSI(const PositioningPlaces& places, PositioningCounts& counts, int32_t pass,
            int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);

// The simple positioning elements, their identifier matched: "FIXE FORC ELON" (REELM1,
// force-elongation), "BERT FEND DATA" (REELM2, berthing fender, with the body's location) and
// "BUMP DATA" (REELM3, bumper). Each returns the sizes of its integer and real records and a
// status: 1 when the element was read (stored, in the second scan), -1 when it was refused and
// its cards passed over. The HLA export name goes packed into the 30 words of `name_slot`.
// `real_room` is the number of words free from `relm` on: a record that would not fit (the
// second scan seeing more than the first counted) is refused, never written past its array.
void REELM1(int32_t* kelm, float* relm, int64_t real_room, int32_t& int_size, int32_t& real_size, int32_t& status,
            int32_t* name_slot, int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr);
void REELM2(int32_t* kelm, float* relm, int64_t real_room, int32_t& int_size, int32_t& real_size, int32_t& status,
            int32_t* name_slot, int32_t pass, int32_t print_level, const float* location,
            int32_t lpu, int32_t& ierr);
void REELM3(int32_t* kelm, float* relm, int64_t real_room, int32_t& int_size, int32_t& real_size, int32_t& status,
            int32_t* name_slot, int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr);

// "DOCK CONE POSI", the docking cone positioning element (docking_cone.cpp): a force-elongation
// element of the docking-cone method between a cone on the body and an end point fixed in global
// axes, with radial characteristics at axial stations; 30 integer words and
// 3 NPT NAXPTS + 2 NAXPTS + 19 reals. Sizes, status, name slot and room as for the elements above.
void REDCPO(int32_t* kelm, float* relm, int64_t real_room, int32_t& int_size, int32_t& real_size,
            int32_t& status, int32_t* name_slot, int32_t pass, int32_t print_level, int32_t lpu,
            int32_t& ierr);

// "THRU DATA": one thruster, its records at `kthr` (9 words) and `rthr` (27 + 3 NDIR + 2 NSEC
// words); the second scan raises `force_dofs` by the thruster's force degrees of freedom (1 for
// a fixed thruster, 2 for any other). Status, sizes and name slot as for the elements.
void RETHR(int32_t& force_dofs, int32_t* kthr, float* rthr, int64_t real_room,
           int32_t& int_size, int32_t& real_size, int32_t& status, int32_t* name_slot,
           int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr);
void reset_thruster_memory();

// The 120-character HLA export name line of an element, a thruster or a force: packed into the
// 30 words of `name_slot` and, with `echo`, written under `title`. A line the text reader
// refuses costs one error; false when the file ended (IERR -999).
bool read_export_name(int32_t* name_slot, bool echo, std::string_view title, int32_t lpu,
                      int32_t& ierr);

// "LIFT AND DRAG": one lifting surface, its integer record at `klsu` (words 5 to 8 and 10; the
// caller writes 1, 2 and 9) and its real record at `rlsu` (`fixed_reals` + 4 n words); n, the
// coefficient rows, is returned in both scans, the identifier and HLA name (32 characters) in
// the second.
void RELSU(int32_t* klsu, int32_t fixed_reals, float* rlsu, int64_t real_room, int32_t& n,
           FStr ident, FStr hla_name, int32_t pass, int32_t print_level, int32_t lpu,
           int32_t& ierr);
void reset_lifting_surface_memory();

// Forgets the card values the fender and bumper readers keep from one element to the next
// (items without a preset keep the previous element's value); called at the start of a reading.
void reset_simple_element_memory();

}  // namespace vork
