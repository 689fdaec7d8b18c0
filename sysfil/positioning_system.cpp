// The positioning system group of a body: its description lines and the dispatch of its
// sub-groups to their readers, with the per-body counts and the start words of every element.
#include <algorithm>
#include <climits>
#include <string>

#include "dialogue/card_reader.h"
#include "core/trace.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "sysfil/catenary_system.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

enum PositioningSubGroup : int32_t {
  kForceElongationGroup = 1,
  kFenderGroup,
  kCatenarySystemGroup,
  kThrusterGroup,
  kDpSystemGroup,
  kBumperGroup,
  kDockingConeGroup,
  kLiftingSurfaceGroup,
};

constexpr int32_t kNameSlotWords = 30;
constexpr int32_t kSurfaceNames = 23;        // namespace of the lifting-surface identifiers
constexpr int32_t kHlaNames = 19;            // namespace of the HLA names (120 characters)
constexpr int32_t kSurfaceNameColumns = 32;
constexpr int32_t kHlaNameColumns = 120;

void trace(int32_t label, int32_t lpu, int32_t& ierr) {
  TRACE_ERROR_RETURN("REPOSI", label, lpu, ierr);
}

struct PositioningGroup {
  const PositioningPlaces& p;
  PositioningCounts& counts;
  int32_t pass;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  bool storing() const { return pass == 2; }

  // One simple element (force-elongation, fender, bumper, docking cone): its records at the
  // next free words, its start words entered once it is read.
  void element(int32_t code) {
    ++counts.nelem;
    ++p.group_number;
    ++counts.element_groups;
    int32_t* kelm = nullptr;
    float* relm = nullptr;
    int32_t* slot = nullptr;
    int64_t real_room = 0;
    if (storing()) {
      if (counts.nelem > p.element_capacity ||
          !fits(p.kelm_next, kElementIntWords, p.kelm_words, lpu, ierr)) {
        if (counts.nelem > p.element_capacity) --ierr;
        p.positioning_flag = -1;
        pass_over_to_identifier(kInPositioning);
        return;
      }
      kelm = p.kelm + (p.kelm_next - 1);
      relm = p.relm + (p.relm_next - 1);
      real_room = p.relm_words - p.relm_next + 1;
      slot = p.group_name_slots + int64_t{kNameSlotWords} * (p.group_number - 1);
    }
    int32_t int_size = 0, real_size = 0, status = -1;
    switch (code) {
      case kForceElongationGroup:
        REELM1(kelm, relm, real_room, int_size, real_size, status, slot, pass, print_level, lpu,
               ierr);
        break;
      case kFenderGroup:
        REELM2(kelm, relm, real_room, int_size, real_size, status, slot, pass, print_level,
               p.location, lpu, ierr);
        break;
      case kBumperGroup:
        REELM3(kelm, relm, real_room, int_size, real_size, status, slot, pass, print_level, lpu,
               ierr);
        break;
      default:
        REDCPO(kelm, relm, real_room, int_size, real_size, status, slot, pass, print_level, lpu,
               ierr);
        break;
    }
    if (status == -1) {
      p.positioning_flag = -1;
      return;
    }
    if (!storing()) {
      counts.element_int_words += int_size;
      counts.element_real_words += real_size;
      return;
    }
    p.element_int_starts[counts.nelem - 1] = p.kelm_next;
    p.element_real_starts[counts.nelem - 1] = p.relm_next;
    p.kelm_next += int_size;
    p.relm_next += real_size;
  }

  int32_t force_dofs = 0;

  // One thruster. A refused thruster ends the group: its remaining cards are passed over, so
  // that the body reader goes on with its own next sub-group.
  bool thruster() {
    const int32_t j = ++counts.nthr;
    int32_t* kthr = nullptr;
    float* rthr = nullptr;
    int32_t* slot = nullptr;
    int64_t real_room = 0;
    if (storing()) {
      if (j > p.thruster_capacity || !fits(p.kthr_next, 9, p.kthr_words, lpu, ierr)) {
        if (j > p.thruster_capacity) --ierr;
        p.thruster_flag = -1;
        pass_over_group();
        trace(4000, lpu, ierr);
        return false;
      }
      kthr = p.kthr + (p.kthr_next - 1);
      rthr = p.rthr + (p.rthr_next - 1);
      real_room = p.rthr_words - p.rthr_next + 1;
      slot = p.thruster_name_slots + int64_t{kNameSlotWords} * (j - 1);
    }
    int32_t int_size = 0, real_size = 0, status = -1;
    RETHR(force_dofs, kthr, rthr, real_room, int_size, real_size, status, slot, pass, print_level,
          lpu, ierr);
    if (status == -1) {
      p.thruster_flag = -1;
      if (ierr != -999) pass_over_group();
      trace(4000, lpu, ierr);
      return false;
    }
    if (!storing()) {
      counts.thruster_int_words += int_size;
      counts.thruster_real_words += real_size;
      return true;
    }
    p.thruster_types[j - 1] = kthr[0];
    p.thruster_int_starts[j - 1] = p.kthr_next;
    p.thruster_real_starts[j - 1] = p.rthr_next;
    p.kthr_next += int_size;
    p.rthr_next += real_size;
    return true;
  }

  // One lifting surface: the first scan counts it into the key data; the second stores it and
  // enters its identifier (namespace 23, unique in the system) and HLA name (namespace 19).
  bool lifting_surface() {
    KeyData<int32_t> key(p.ikey);
    char ident[kSurfaceNameColumns], hla[kSurfaceNameColumns];
    int32_t n = 0;
    if (!storing()) {
      RELSU(nullptr, key[kLiftingSurfaceNameLength], nullptr, 0, n,
            FStr(ident, kSurfaceNameColumns), FStr(hla, kSurfaceNameColumns), pass, print_level,
            lpu, ierr);
      ++key[kLiftingSurfaceCount];
      key[kLiftingSurfaceRealSize] += 4 * n + key[kLiftingSurfaceNameLength];
      key[kForceWorkHalfBound] = std::max(key[kForceWorkHalfBound], n);
      return ierr != -999;
    }
    const int32_t at = p.klsu_next, q = p.rlsu_next;
    if (!fits(at, key[kLiftingSurfaceWords], p.klsu_words, lpu, ierr)) {
      pass_over_to_identifier(kInPositioning);
      return true;
    }
    int32_t* record = p.klsu + (at - 1);
    RELSU(record, key[kLiftingSurfaceNameLength], p.rlsu + (q - 1), p.rlsu_words - q + 1, n,
          FStr(ident, kSurfaceNameColumns), FStr(hla, kSurfaceNameColumns), pass, print_level,
          lpu, ierr);
    if (ierr == -999) return false;
    if (++p.body_surfaces == 1) p.first_surface = at;
    record[0] = q;
    int32_t st = 0;
    if (at == 1) {
      NS_CREATE(kSurfaceNames, 1, kSurfaceNameColumns / 4, 0, st);
      if (st != 0) {
        --ierr;
        trace(7501, lpu, ierr);
        return false;
      }
    }
    if (!enter_name(FCStr(ident, kSurfaceNameColumns), kSurfaceNames, record[1], 7502))
      return false;
    if (record[7] == 1) {
      char long_name[kHlaNameColumns];
      FStr(long_name, kHlaNameColumns).assign(FCStr(hla, kSurfaceNameColumns));
      if (!enter_name(FCStr(long_name, kHlaNameColumns), kHlaNames, record[8], 8003))
        return false;
    }
    p.klsu_next = at + key[kLiftingSurfaceWords];
    p.rlsu_next = q + 4 * n + key[kLiftingSurfaceNameLength];
    return true;
  }

  // A name that must be new in namespace `ns`: its index, or the reading stops.
  bool enter_name(FCStr name, int32_t ns, int32_t& index, int32_t label) {
    if (NS_HAS_ID(name, ns)) {
      const MessageUnits m{lpu, term_out, terminal_copy(true)};
      m.blank();
      m.blank();
      m.line(" *** ERROR ***  Multiple use of name: " +
             std::string(name.view().substr(0, kSurfaceNameColumns)));
      ierr = -999;
      trace(label, lpu, ierr);
      return false;
    }
    int32_t st = 0;
    NS_ADD_ID(name, index, ns, st);
    if (st == 0) return true;
    ierr = -999;
    trace(label, lpu, ierr);
    return false;
  }

  // The DP system at the places the body reader hands over. Its record lengths and waypoints
  // go back to the body reader in both scans: the first sums them into the array sizes, the
  // second moves the next body's DP starts and waypoints on by them. A group that failed has
  // passed its cards over to the next identifier, so the positioning group goes on from there.
  const int32_t* dp_record = nullptr;  // the DP integer record this group stored (second scan)
  void dp_system() {
    int32_t int_words = 0, real_words = 0, nwayp = 0;
    const int32_t before = ierr;
    const bool complete_before = p.dp->dp_state == 1;
    REDYNP(*p.dp, int_words, real_words, nwayp, pass, print_level, ibatch, term_out, lpu, ierr);
    counts.dp_int_words += int_words;
    counts.dp_real_words += real_words;
    counts.waypoints += nwayp;
    if (storing() && !complete_before && p.dp->dp_state == 1) dp_record = p.dp->kdyn;
    if (ierr < before) trace(5000, lpu, ierr);
  }

  // Checkpoint of the last sub-group read, for an error found at the end of the group.
  int32_t last_label = 500;
  static int32_t label_of(int32_t code) {
    static constexpr int32_t kLabels[8] = {1000, 2000, 3000, 4000, 5000, 6000, 1000, 8003};
    return code >= 1 && code <= 8 ? kLabels[code - 1] : 990;
  }

  // A catenary system: one element group whose lines are elements k+1 .. k+n of the body. The
  // first scan sums the lines' record sizes, which the per-line tables keep for the second; the
  // second turns the lines' starts from the system's first words into words of KELM and RELM.
  // A system with errors ends the group (false).
  int32_t catenary_read = 0;
  bool catenary_system() {
    const CatenaryPlaces& c = *p.catenary;
    ++p.group_number;
    ++counts.element_groups;
    const int32_t k = counts.nelem;
    const int32_t first_entry = c.lines.next;
    CatenaryAreas areas;
    CatenaryLineTables tables{c.characteristics, c.int_sizes, c.real_sizes, c.lines};
    int32_t* slot = nullptr;
    if (storing()) {
      areas = CatenaryAreas{p.kelm + (p.kelm_next - 1), p.relm + (p.relm_next - 1),
                            p.kelm_words - p.kelm_next + 1, p.relm_words - p.relm_next + 1};
      tables.int_starts = p.element_int_starts + k;
      tables.real_starts = p.element_real_starts + k;
      tables.start_capacity = std::max(p.element_capacity - k, 0);
      slot = p.group_name_slots + int64_t{kNameSlotWords} * (p.group_number - 1);
    }
    CatenaryWork work;
    work.profile_words = c.profile_words;
    work.profile_elements = c.profile_elements;
    int32_t n = 0, nb = 0;
    const int32_t before = ierr;
    RECAT(c.body_type, areas, n, nb, catenary_read, tables, slot, pass, work, print_level, ibatch,
          term_out, lpu, ierr);
    c.profile_words = work.profile_words;
    c.profile_elements = work.profile_elements;
    counts.catenary_int_work = std::max(counts.catenary_int_work, work.int_work);
    counts.catenary_real_work = std::max(counts.catenary_real_work, work.real_work);
    counts.buoys = std::max(counts.buoys, nb);
    counts.buoy_points = std::max(counts.buoy_points, work.max_nfz);
    if (ierr < before || ierr == -999) {
      p.positioning_flag = -1;
      trace(3000, lpu, ierr);
      return false;
    }
    int64_t int_words = 0, real_words = 0;
    for (int32_t j = 0; j < n; ++j) {
      int_words += c.int_sizes[first_entry - 1 + j];
      real_words += c.real_sizes[first_entry - 1 + j];
    }
    const auto clamp32 = [](int64_t v) {
      return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
    };
    if (storing()) {
      for (int32_t j = 0; j < n; ++j) {
        if (tables.int_starts[j] < 1) continue;
        tables.int_starts[j] += p.kelm_next - 1;
        tables.real_starts[j] += p.relm_next - 1;
      }
      p.kelm_next = clamp32(p.kelm_next + int_words);
      p.relm_next = clamp32(p.relm_next + real_words);
    } else {
      counts.element_int_words = clamp32(counts.element_int_words + int_words);
      counts.element_real_words = clamp32(counts.element_real_words + real_words);
    }
    counts.nelem = k + n;
    counts.catenary_lines = n;
    c.line_number += n;
    return true;
  }

  // The sub-groups up to the first card that is not one of them.
  void sub_groups() {
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found =
          next_sub_group(kPositioningTable, ident, code, pass, print_level, ibatch, term_out,
                         lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) {
        ierr = -999;
        return trace(950, lpu, ierr);
      }
      if (found == SubGroupLookup::kNotInTable) return group_end();
      last_label = label_of(code);
      switch (code) {
        case kForceElongationGroup:
        case kFenderGroup:
        case kBumperGroup:
        case kDockingConeGroup:
          element(code);
          break;
        case kThrusterGroup:
          if (!thruster()) return;
          break;
        case kLiftingSurfaceGroup:
          if (!lifting_surface()) return;
          break;
        case kDpSystemGroup:
          if (p.dp == nullptr) {
            refuse_unread_group(FCStr(ident, 12), kInPositioning, lpu, ierr);
            break;
          }
          dp_system();
          break;
        case kCatenarySystemGroup:
          if (p.catenary == nullptr) {
            refuse_unread_group(FCStr(ident, 12), kInPositioning, lpu, ierr);
            break;
          }
          if (!catenary_system()) return;
          break;
        default:
          ierr = -999;
          return trace(990, lpu, ierr);
      }
      if (ierr == -999) return;
    }
  }

  // A body whose DP system this group read completely needs thrusters, and enough force
  // degrees of freedom among them (1 per fixed thruster, 2 per other) for the degrees of
  // freedom its DP system allocates force in.
  void group_end() {
    if (counts.nthr == 0) p.thruster_flag = 0;
    if (counts.nelem == 0) p.positioning_flag = 0;
    if (p.dp_flag != 1 || dp_record == nullptr) return;
    if (counts.nthr == 0) {
      error_line(lpu, "*** ERROR, NO THRUSTERS DEFINED FOR DYN. POSITIONING SYSTEM");
      --ierr;
      return trace(8300, lpu, ierr);
    }
    const int32_t allocated =
        dp_record[kDpSurge - 1] + dp_record[kDpSway - 1] + dp_record[kDpYaw - 1];
    if (allocated > force_dofs) {
      error_line(lpu, "** ERROR ** Too few force DOFs for thrusters");
      --ierr;
      trace(last_label, lpu, ierr);
    }
  }
};

}  // namespace

void REPOSI(const PositioningPlaces& places, PositioningCounts& counts, int32_t pass,
            int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  counts = PositioningCounts{};
  PositioningGroup g{places, counts, pass, print_level, ibatch, term_out, lpu, ierr};
  if (pass == 1) {
    if (!read_description(nullptr, false, "REPOSI", 400, lpu, ierr)) return;
    FREAD_SKIP_CARDS(0);
    return g.sub_groups();
  }
  write_banner(lpu, 2, "== POSITIONING SYSTEM DATA ==", 1);
  if (places.positioning_flag != 0 || places.thruster_flag != 0) {
    pass_over_group();
    fio::write_record(lpu, "");
    fio::write_record(lpu, " *** ERROR, POSITIONING SYST. DATA ALREADY READ FOR THIS BODY");
    --ierr;
    return trace(8200, lpu, ierr);
  }
  counts.taken = true;
  places.positioning_flag = 1;
  places.thruster_flag = 1;
  const bool echo = print_level >= 2;
  if (echo) write_header(lpu, "POSITIONING SYSTEM DESCRIPTION - TXPOS", 38);
  if (!read_description(places.txpos, echo, "REPOSI", 500, lpu, ierr)) return;
  FREAD_NEXT_CARD();
  g.sub_groups();
}

}  // namespace vork
