// The environment editor: builds the environment group of a system description file (its three
// description lines and any number of regular wave, irregular wave, wind and current conditions)
// as card images in the work file "ENV.TMP", and merges that group into a system description
// file in place of the file's own. The body held in memory is never touched.
//
// Every edit rewrites "ENV.TMP" whole (written beside it and renamed over it), so an edit that
// fails leaves the previous work file. The merge reads the system description file whole, puts
// the work file in place of the old environment group (or before END), and replaces the file by
// a rename after a checked flush: no line limit, long lines kept, a failed write leaves the old
// file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// The environment group's keywords: 12 characters (three 4-character words) each, the position
// the code. Codes 9 and above end an environment group.
inline constexpr const char kEnvironmentKeywordTable[] =
    "ENVIDATASPEC" "REGUWAVESPEC" "IRREWAVESPEC" "WAVESPECWIND" "WAVESPECSWEL" "WAVEDIREPARA"
    "WINDSPEC    " "CURRSPEC    " "BODYDATASPEC" "COUPSPEC    " "END         ";
inline constexpr int32_t kEnvironmentKeywordCount = 11;
enum EnvironmentKeyword : int32_t {
  kEnvironmentGroup = 1, kRegularWave = 2, kIrregularWave = 3, kWindSea = 4, kSwell = 5,
  kWaveDirections = 6, kWind = 7, kCurrent = 8, kFirstEndingKeyword = 9, kEndOfSystem = 11,
};

using CardImages = std::vector<std::string>;

// The work file "ENV.TMP" of one call of the editor.
struct EnvironmentWork {
  std::string name = "ENV.TMP";
  bool header_started = false;  // the identifier card and the text lines are in the file
  // Reads the whole file (a missing file reads as empty); false on a read error.
  bool load(CardImages& cards) const;
  // Replaces the whole file; false (the previous file kept, a line on lpu) on a failed write.
  bool store(const CardImages& cards, int32_t lpu) const;
};

// The code of a card in the environment keyword table; 0 for a comment or any other card.
int32_t environment_code(std::string_view card);
// Whether a card ends an environment group: a code of 9 and above, or a main group of the file
// (system heading, body, coupling, joint, END).
bool ends_environment_group(std::string_view card);

// The editor's menu (the main-menu item "Environment data manipulation").
void INPENV(Session& s, int32_t& ierr);
// "Text": the three description lines asked and written after the identifier card.
void ITXENV(Session& s, EnvironmentWork& w, int32_t& ierr);
// The condition editors (List, Modify, New, Delete) of the four kinds.
void INPREW(Session& s, EnvironmentWork& w, int32_t& ierr);
void INPIRW(Session& s, EnvironmentWork& w, int32_t& ierr);
void INPWIN(Session& s, EnvironmentWork& w, int32_t& ierr);
void INPCUR(Session& s, EnvironmentWork& w, int32_t& ierr);
// The summary listing; selector 0 all kinds, 1 regular waves, 2 irregular, 3 wind, 4 current.
void LSTENV(Session& s, const EnvironmentWork& w, int32_t selector, int32_t& ierr);

// "Read from file": the first environment group of the system description file `name` into the
// work file. found: whether the file has one (the work file is left as it was when not).
bool read_environment_group(const std::string& name, EnvironmentWork& w, bool& found,
                            int32_t lpu);
// "Write to file": the merge. IERR -1 with a message when the file has neither an environment
// group nor an END card (nothing is written) or when the write fails (the old file kept).
void merge_environment_group(Session& s, const std::string& name, const EnvironmentWork& w,
                             int32_t& ierr);

// The header block the editor writes when it starts a group.
CardImages environment_header();

// The regular wave and current conditions as the editor holds them.
struct RegularWaveCondition {
  std::string id;  // CHREWA, 8 characters
  int32_t n = 1;   // NREGWA, 1..99
  std::vector<float> amp, per, phase, dir;  // [L], [T], [deg], [deg]
  RegularWaveCondition();
};
struct CurrentCondition {
  std::string id;  // CHCURR
  int32_t n = 1;   // NCUR, 1..99
  std::vector<float> vel, dir, lev;  // [L/T], [deg], level z [L]
  CurrentCondition();
};
// The value editors of the list kinds: the condition written to "REGW.TMP" / "CURR.TMP", the
// shell offered for editing it, and the file read back by position. A file that does not read
// (a bad number, a count outside 1..99) leaves the condition unchanged with a message.
void MODREW(Session& s, RegularWaveCondition& c, int32_t& ierr);
void MODCUR(Session& s, CurrentCondition& c, int32_t& ierr);

// What edits the value files in place of the shell (tests): called with the file's name.
// Empty: the dialogue's shell, at a terminal only.
std::function<void(const std::string&)>& edit_file_stand_in();

}  // namespace vork::pelgir
