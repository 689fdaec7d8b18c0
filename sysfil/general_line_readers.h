// Readers of two top-level groups of the system description file that join bodies by more than
// a coupling element: the general finite-element lines ("GENE LINE DATA": line systems, their
// topology, nodes, line types, cross sections and nodal components) and the hydrodynamic
// coupling of two bodies ("HYDR COUP DATA": a coupled added-mass matrix and coupled retardation
// functions).
//
// Both are called in the counting scan (pass 1) and in the storing scan (pass 2) with the
// group's identifier card current, lower IERR by one per input error and set it to -999 when the
// file ends inside the group. Identifiers are 8-character texts; every identifier a general line
// refers to is kept, repeats included, in namespace 8 and resolved by the general-line set-up.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/fio/text.h"
#include "sysfil/reader_support.h"

namespace vork {

// GENE LINE DATA. `main_table` holds the reader's caller's nmain top-level identifiers (three
// 4-character words each); the group ends at the first of them, which stays current. Pass 1
// counts into key words 194 to 203; pass 2 creates namespaces 2 to 8 and stores the group into
// the sub-arrays of arrays 74 and 75 (in pass 1 each may be one dummy place), the HLA export
// names into `text` (array 13). `rhow` is the water density [M/L**3]. Echo at print_level 2
// or more; id_echo 4 or more copies the identifiers to term_out; term_switch 0 lets the
// identifier look-up write its messages to the terminal too.
void REGLIN(int32_t pass, FCStr main_table, int32_t nmain, int32_t* text, float rhow,
            int32_t* ikey, int32_t* kglhed, int32_t* kglsys, int32_t* kgltyp, int32_t* kglend,
            int32_t* kgllin, int32_t* kglbot, float* rglbot, int32_t* kglnod, float* rglnod,
            int32_t* kglnbd, int32_t* kglprt, float* rglseg, int32_t* kglpid, int32_t* kglltp,
            float* rglcrs, float* rglea, int32_t* kglcmp, float* rglcv1, int32_t* kglcm2,
            float* rglcv2, float* rgltol, int32_t print_level, int32_t id_echo,
            int32_t term_switch, int32_t term_out, int32_t lpu, int32_t& ierr);

// HYDR COUP DATA, coupling number k. `pairs` is the nbody x nbody body-pair table (array 17),
// `records` the hydrodynamic-coupling records (array 79, record_words each), `reals` the whole
// real array 83 and `offset` the element of it at which coupling k's reals begin. `words`
// returns the reals the coupling needs (36 for the added mass, plus the retardation values).
// Pass 1 only counts; the spans may be empty there.
void REHCPL(std::span<int32_t> pairs, int32_t nbody, int32_t k, int32_t record_words,
            std::span<int32_t> records, int32_t offset, std::span<float> reals, int32_t& words,
            int32_t pass, int32_t print_level, int32_t id_echo, int32_t term_switch,
            int32_t term_out, int32_t lpu, int32_t& ierr);

namespace sysfil {

// The sub-groups of the general-line group (the code is the entry's position).
enum GeneralLineSubGroup : int32_t {
  kLineSystemDef = 1,
  kLineHlaExport,
  kAdvancedAnalysis,
  kLineTopology,
  kBottomContact,
  kLineNodeDef,
  kLineTypeDef,
  kCrossSectionDef,
  kNodalComponentDef,
};
inline constexpr IdTable kGeneralLineTable{
    "LINESYSTDEFI"
    "HLA EXPO    "
    "ADVAANALPARA"
    "LINETOPODATA"
    "BOTTCONTDATA"
    "LINENODEDEFI"
    "LINETYPEDEFI"
    "CROSSECTDEFI"
    "NODACOMPDEFI",
    9};

// The namespaces of the group.
enum GeneralLineNamespace : int32_t {
  kLineSystemNames = 2,
  kLineNames,
  kLineNodeNames,
  kLineTypeNames,
  kCrossSectionNames,
  kNodalComponentNames,
  kLineReferences,
};

// The eight counts of the group, gathered by the first scan and compared by the second.
struct GeneralLineCounts {
  int32_t systems = 0;         // S
  int32_t lines = 0;           // L
  int32_t nodes = 0;           // N
  int32_t types = 0;           // T
  int32_t parts = 0;           // P
  int32_t cross_sections = 0;  // X
  int32_t components = 0;      // C
  int32_t rows = 0;            // R
};

// What a card of the group is.
enum class GlCard { kSubGroup, kMain, kData, kEmpty, kEndOfFile };

// The sub-arrays of the general-line data, by their names.
struct GeneralLineStore {
  int32_t *kglhed, *kglsys, *kgltyp, *kglend, *kgllin, *kglbot, *kglnod, *kglnbd, *kglprt,
      *kglpid, *kglltp, *kglcmp, *kglcm2;
  float *rglbot, *rglnod, *rglseg, *rglcrs, *rglea, *rglcv1, *rglcv2, *rgltol;
};

// One call of REGLIN: its arguments, the counts and the card that is current. The component
// sub-groups (line nodes, line types, cross sections, nodal components) are steps of it.
struct GeneralLineRead {
  int32_t pass;
  IdTable main;
  int32_t* text;
  float rhow;
  int32_t* ikey;
  GeneralLineStore a;
  int32_t print_level, id_echo, term_switch, term_out, lpu;
  int32_t& ierr;

  GeneralLineCounts& counts;  // counted by pass 1, read by pass 2
  GeneralLineCounts stored{};  // what pass 2 has stored so far (parts and rows)
  GlCard card = GlCard::kData;
  int32_t code = 0;  // the sub-group code of a kSubGroup card

  bool second() const { return pass == 2; }
  bool echo() const { return second() && print_level > 1; }
  // Identifier echo on the terminal.
  bool terminal() const;

  // Restarts the current card and tells what it is; at the end of the file kEndOfFile.
  void identify();
  // The next card, identified.
  void next();
  // The next card that is not empty (each empty card costs one error), identified.
  void next_filled();
  // An error return: one error, the group's cards passed over up to the next top-level
  // identifier, the trace with `label`; false.
  bool error_return(int32_t label);
  // The end of the file inside the group: IERR -999 and the trace; false.
  bool end_of_file(int32_t label);
  // A message: two empty lines, then each line from column 2.
  void message(std::initializer_list<std::string_view> lines) const;
  // "MULTIPLE SPECIFICATION:" of an identifier defined twice, after its first line.
  void not_unique(std::string_view first, FCStr id) const;
  // Whether the `last` record (1-based) lies within the `room` records the first scan counted;
  // otherwise the message and false (the caller's error return counts the error), so that no
  // record is written past what was counted.
  bool counted(int64_t last, int64_t room);
  // Index of `id` newly added to namespace k; 0 when the namespace refuses it (an error return).
  int32_t add_name(FCStr id, int32_t k, int32_t label);
  // Appends a reference to namespace 8 and returns its index; 0 when refused.
  int32_t add_reference(FCStr id, int32_t label);
  // Echo of an identifier line to the print file and the terminal.
  void echo_id_line(const std::string& line) const;
};

// The component sub-groups. Each starts with its identifier card current and returns with the
// card that ended it identified; false after an error return.
bool read_line_nodes(GeneralLineRead& g);
bool read_line_type(GeneralLineRead& g);
bool read_cross_section(GeneralLineRead& g);
bool read_nodal_component(GeneralLineRead& g);

// The first scan decodes the cards that may go on over "&" as the second does, so that both
// scans meet the same cards; while `quiet` holds, the card reader writes no message (the
// second scan reports).
class QuietDecoding {
 public:
  explicit QuietDecoding(bool quiet);
  ~QuietDecoding();
  QuietDecoding(const QuietDecoding&) = delete;
  QuietDecoding& operator=(const QuietDecoding&) = delete;

 private:
  bool quiet_;
  int32_t unit_ = 0;
};

// One echoed item of a card: its input name, description and unit label.
struct EchoItem {
  std::string_view name;
  std::string_view description;
  std::string_view unit;
};
// The echo lines of n real items with their values.
void echo_reals(const EchoItem* items, const float* values, int32_t n, int32_t lpu);

// Previous values that an item left out keeps (module state of the run).
struct GeneralLineMemory {
  GeneralLineCounts counts;
  float bottom[8] = {};   // XBOT .. ZBLOAD of the last bottom-contact card
  float node[3] = {};     // XNOD, YNOD, ZNOD of the last node card
};

}  // namespace sysfil
}  // namespace vork
