// The dialogues of "Set simulation parameters" that decide, per body, which response kinds the
// run calculates and by which method (calculation and method parameters), and which of their
// channels it stores (storage parameters). They share the system data of the initial condition
// file and the channel tables of the run (arrays 652 to 656, 677, 685, 686), reached through the
// two structs below; every dialogue step takes them with its dialogue context.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "programs/ruvota/analysis_parameters.h"
#include "sysfil/dp_system.h"

namespace vork {

using namespace response_kinds;  // the dialogues name the kinds throughout

// Body types: BodyTypeCode (frame/system_records.h).

// The system data of the initial condition file as the dialogues read it.
struct SimulationSystem {
  WorkspaceArrays a;
  KeyData<const int32_t> key;
  int32_t nb = 0;

  SimulationSystem(int32_t* ws, const int32_t* ipdms)
      : a{ws, ipdms}, key(a.ints(kKeyArray)), nb(std::max(key[kNbdy], 0)) {}
  int32_t k(int32_t word) const { return key.data()[word - 1]; }
  BodyKeyRecord<const int32_t> body(int32_t ib) const {
    return BodyKeyRecord<const int32_t>(a.ints(kIkbdy), key[kNikbdy], ib);
  }
  int32_t body_word(int32_t ib, int32_t w) const { return body(ib).data()[w - 1]; }
  // Data-group count word w of body ib (the body status record).
  int32_t status(int32_t ib, int32_t w) const {
    return a.ints(kIrbdy)[int64_t{ib - 1} * key[kNirbdy] + (w - 1)];
  }
  // Body ib's DP records, empty without a DP system.
  DpRecord<const int32_t, const float> dp(int32_t ib) const { return dp_record(a, ib); }
  // Degree-of-freedom class of body ib (2: the small-volume three-degree-of-freedom body).
  int32_t dof_class(int32_t ib) const {
    return a.present(kMotmod) ? a.ints(kMotmod)[ib - 1] : 1;
  }
  int32_t components(int32_t ib) const { return dof_class(ib) == 2 ? 3 : 6; }
  // The body's identifier (8 characters, blank-padded), "ORIGO" for the global column.
  std::string id(int32_t ib) const;
  // The selected irregular-wave record (14 words) or null.
  const int32_t* irregular_record() const;
  bool swell() const {
    const int32_t* r = irregular_record();
    return r != nullptr && r[kSwellSpectrumWord - 1] > 0;
  }
  static constexpr int32_t kSwellSpectrumWord = 7;
  // The tabulated wave directions of body ib's transfer-function table of response kind k
  // (first-order force and motion, drift force, QTF, drift damping): their count (0 without
  // the table) and the first of them [rad, relative to the body, ascending].
  struct Directions {
    int32_t n = 0;
    const float* first = nullptr;
  };
  Directions directions(int32_t k, int32_t ib) const;
};

// The channel tables of the run and the method reals, heading windows and parameter arrays.
struct ChannelTables {
  int32_t nresp = kResponseKindSlots;
  int32_t nb = 0;
  int32_t* body_count;  // ResponseBodyCount (652), one word per kind
  ChannelKindTable<int32_t> kind;
  MethodTable<int32_t> method;
  StoredChannelTable<int32_t> stored;
  ChannelCodeList<int32_t> codes;
  HeadingWindowCounts<int32_t> heading_count;
  HeadingWindowList<float> heading_list;
  int32_t heading_capacity = 0;  // K, key-data word 97
  float* method_reals;           // array 677, 18 per body
  int32_t* sim_int;
  int32_t* calc_int;
  int32_t next = 1;              // position of the next stored channel

  ChannelTables(const SimulationSystem& s, int32_t code_capacity);
  int32_t& count(int32_t k) const { return body_count[k - 1]; }
  int32_t metwav() const { return sim_int[kMetwav - 1]; }
  int32_t metwin() const { return sim_int[kMetwin - 1]; }
  // Columns of kind k: the bodies, and the global column for kinds 1 to 3.
  int32_t columns(int32_t k) const { return k <= 3 ? nb + 1 : nb; }
};

// A run of consecutive codes of one kind and column: the first append sets its first position.
// The list's capacity is checked before every code; a code that would pass it fails the build
// with a message (IERR -1).
class CodeRun {
 public:
  CodeRun(ChannelTables& t, int32_t kind, int32_t column, int32_t lpu)
      : t_(t), kind_(kind), column_(column), lpu_(lpu) {}
  bool add(int32_t code);
  int32_t size() const { return t_.stored.count(kind_, column_); }

 private:
  ChannelTables& t_;
  int32_t kind_, column_, lpu_;
};

// ---- Calculation and method parameters ----------------------------------------------------------

void DEFCAL(const SimulationSystem& s, ChannelTables& t, const DialogueContext& d, int32_t& ierr);
void SELECT_WIND_FORCE_BODIES(const SimulationSystem& s, ChannelTables& t, int32_t lpu,
                              int32_t& ierr);
void FORCAL(const SimulationSystem& s, ChannelTables& t, int32_t lpu, int32_t& ierr);
// Kind k is calculated for the bodies whose status word `word` is 1, and for those `also`
// (when given) takes.
using BodyPredicate = bool (*)(const SimulationSystem&, int32_t ib);
void LIST_FORCE_KIND(const SimulationSystem& s, ChannelTables& t, int32_t word, int32_t k,
                     const char* label, int32_t lpu, int32_t& ierr, BodyPredicate also = nullptr);
// The main and swell wave directions (radians) and the swell code, from "Set simulation
// parameters".
struct WaveDirections {
  float main = 0;
  float swell = 0;
  int32_t swell_code = 0;
};
void DEFMET(const SimulationSystem& s, ChannelTables& t, const WaveDirections& dirs,
            const DialogueContext& d, int32_t& ierr);
// The per-body method menu of kind k, method word w: the options and the default code.
void SPEMET(const SimulationSystem& s, ChannelTables& t, int32_t k, int32_t w,
            const std::string& title, const std::vector<std::string>& options, int32_t deflt,
            bool ask, const DialogueContext& d, int32_t& ierr);
// The same with the per-column values of a run-parameter list key standing as the menus'
// defaults when it was given (kRunParKeyCount: none); a value that is not an option is refused.
void SPEMET(const SimulationSystem& s, ChannelTables& t, int32_t k, int32_t w,
            const std::string& title, const std::vector<std::string>& options, int32_t deflt,
            bool ask, const DialogueContext& d, int32_t& ierr, RunParKey preset_key);
// A value of a per-body key for column `column` among `options` menu choices; else a message
// naming the key and the choices, and false.
bool list_value_allowed(const DialogueContext& d, RunParKey key, int32_t column, int32_t value,
                        int32_t options);
// The per-body values of an I-list or I-all key given in batch, else null.
const std::vector<int32_t>* given_list(const DialogueContext& d, RunParKey key);
void SELECT_WIND_METHODS(const SimulationSystem& s, ChannelTables& t, bool ask,
                         const DialogueContext& d, int32_t& ierr);
void SELECT_CURRENT_METHODS(const SimulationSystem& s, ChannelTables& t, bool ask,
                            const DialogueContext& d, int32_t& ierr);
void WAVCAL(const SimulationSystem& s, ChannelTables& t, const DialogueContext& d, int32_t& ierr);
// The options of the menu "Source of the slow drift," in the order of the values of
// `slow_drift_source`: a body with a drift table and a QTF takes its slow drift from one of them.
inline constexpr const char* kSlowDriftOptions[] = {"Drift coefficients, SECOND ORDER WAVE DRIFT",
                                                    "QTF, QUADRATIC TRANSFER FUNCTION",
                                                    "Neither: no slow drift"};
// The options of the menu "Frequency variation of QTF force" in the order of the values of
// `qtf_frequency_variation`; the full QTF only for a table over all frequency pairs.
inline constexpr const char* kQtfVariationOptions[] = {"Use diagonal with Newman's method",
                                                       "Expand diagonal (Newman's approx.)",
                                                       "Full QTF"};
void WAVMET(const SimulationSystem& s, ChannelTables& t, bool ask, const WaveDirections& dirs,
            const DialogueContext& d, int32_t& ierr);

// `text` cut or blank-padded to `width` characters, left-adjusted.
std::string padded(std::string_view text, std::size_t width);
// A method listing line: five blanks, the column (3), the identifier (8), the code (3), the text (40).
std::string method_line(int32_t j, const std::string& id, int32_t code, const std::string& text);
// The listing of the bodies for which a kind is calculated: "Body no.   Body identifier".
void list_bodies(const SimulationSystem& s, const ChannelTables& t, int32_t k, int32_t lpu);

// ---- Storage parameters -----------------------------------------------------------------------

// Builds the StoredChannelTable and the ChannelCodeList; nstore the number of stored channels.
// Nothing stored is refused (IERR -1 with a message): the block division needs a channel.
void DEFSTO(const SimulationSystem& s, ChannelTables& t, const DialogueContext& d,
            int32_t& nstore, int32_t& ierr);
void WINSTO(const SimulationSystem& s, ChannelTables& t, bool interactive,
            const DialogueContext& d, int32_t& ierr);
void FORSTO(const SimulationSystem& s, ChannelTables& t, bool interactive,
            const DialogueContext& d, int32_t& ierr);
void EXFSTO(const SimulationSystem& s, ChannelTables& t, int32_t lpu, int32_t& ierr);
void WAVSTO(const SimulationSystem& s, ChannelTables& t, int32_t lpu, int32_t& ierr);

// One storage question of a six-component kind: its title, six component texts, default (0 or
// 1) and run-parameter key (kRunParKeyCount for none).
struct StorageKind {
  int32_t kind;
  const char* title;
  std::vector<std::string> components;
  int32_t deflt;
  RunParKey key;
};
void SPESTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr);
void GLFSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr);
void ELMSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr);
void CPLSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr);
void THRSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr);
void DYNSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr);
void SPFSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr);

}  // namespace vork
