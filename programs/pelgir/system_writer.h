// The system-description writer: puts the body held in memory into a new or existing system
// description file. WRSYST is the dialogue (which body, which groups, write, keep, skip or
// delete each); SYSUPB makes one change (add, delete or replace one group of one body, or
// delete a body) as a complete rewrite; FINDFO tells whether a group of a body is on the file.
// A rewrite goes to a file beside the system description file, is flushed and checked, and
// replaces the file by a rename only then, so a failed write leaves the old file whole.
// A keyword line is known by its first three words cut to four characters (EXTRDG).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fio/text.h"
#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// Keyword tables: 12 characters (three 4-character words) per keyword, the position the code.
inline constexpr const char kMainGroupKeywordTable[] =
    "SYSTDESCVORK" "BODYDATASPEC" "COUPDATA    " "JOINDATA    " "ENVIDATASPEC" "END         ";
inline constexpr int32_t kMainGroupCount = 6;
inline constexpr const char kBodyGroupKeywordTable[] =
    "BODYLOCADATA" "BODYGEOMDATA" "BODYMASSDATA" "RETAFUNC    " "HYDRSTIFDATA" "LINEDAMP    "
    "QUADDAMP    " "FIRSORDEWAVE" "FIRSORDEMOTI" "WINDFORCCOEF" "LINECURRCOEF" "QUADCURRCOEF"
    "LOW FREQDAMP" "SECOORDEWAVE" "WAVEDRIFDAMP" "SMALBODYHYDR" "SPECFORC    " "POSISYSTDATA"
    "CURVDATA    " "DISTHYDRFORC" "ROLLDAMPTANK" "EXTEFORC    " "QUADTRANFUNC" "FIRSORDEDIFF";
inline constexpr int32_t kBodyGroupCount = 24;

// The code of the card's keyword in `table` (n keywords), 0 when it matches none. Only the first
// 80 characters count; items are separated by blanks or commas.
void EXTRDG(FCStr card, const char* table, int32_t n, int32_t& code);

// Update modes of SYSUPB.
enum UpdateMode : int32_t { kAddGroup = 1, kDeleteGroup = 2, kReplaceGroup = 3, kDeleteBody = 4 };

class SystemFileLock;

// The system description file as the writer holds it between two changes.
struct SystemFile {
  std::string name;
  std::vector<std::string> lines;
  std::string failure = {};  // the system's reason of the last failed rewrite
  // The update's lock of the file, carried onto each rewrite before its rename; none: the
  // rewrite replaces the file without one.
  SystemFileLock* lock = nullptr;
  // One update, one rewrite: while `deferred`, SYSUPB changes only `lines` (marking `changed`)
  // and keeps what it reports in `reports`, which go out once the update's one rewrite
  // (write_update) is on the disk. A stop or a failure before it leaves the file as it was,
  // with none of the update's groups.
  bool deferred = false;
  bool changed = false;
  struct Report {
    int32_t page_lines;              // lines kept together on a page (0: no page check)
    std::vector<std::string> lines;  // "" a blank line
  };
  std::vector<Report> reports = {};
};

// The deferred update of `file` written in one rewrite (nothing when nothing changed), its
// reports shown after it; false (the old file whole) when the rewrite fails.
bool write_update(Session& s, SystemFile& file);

// The name by which two runs' names of one file compare equal (its absolute, normal path).
std::string same_file_key(const std::string& name);
// The bytes of the file `name` as they stand (read apart from the program's units, which may
// hold it open); "" when it cannot be read.
std::string file_bytes(const std::string& name);

// Reads the whole file; false when it cannot be opened or read.
bool read_system_file(const std::string& name, SystemFile& file);
// Writes `lines` beside the file, checks the flush and renames it over the file; false (the old
// file untouched, a message on lpu naming `what` and the file) when any step fails.
bool replace_system_file(SystemFile& file, std::vector<std::string>&& lines, int32_t lpu,
                         std::string_view what = "SYSTEM DESCRIPTION FILE");
// The file read whole into one text, its lines (without their line ends) as views of it: a
// long file costs no allocation per line.
struct SystemText {
  std::string text;
  std::vector<std::string_view> lines;
};
bool read_system_text(const std::string& name, SystemText& file);
// replace_system_file for lines held elsewhere (their trailing blanks are not written either);
// file.lines is left as it was.
bool write_system_file(SystemFile& file, std::span<const std::string_view> lines, int32_t lpu,
                       std::string_view what = "SYSTEM DESCRIPTION FILE");
// When the run knows no water depth (no import gave one): a new file's heading gets 100.0, and
// the print file and the terminal say so.
void announce_default_depth(const Session& s);
// The heading of a new file with the unit names and the water depth.
std::vector<std::string> new_file_heading(FCStr lenuni, FCStr timuni, FCStr masuni, float depth);

void WRSYST(Session& s, int32_t& ierr);

// One integer asked in the typed parameter block (blank title) within low..high; `value` holds
// the default and receives the answer. false after a dialogue error.
bool ask_int(Session& s, const char* question, int32_t low, int32_t high, int32_t& value,
             int32_t& ierr);

// Whether group `group` of body `ibody` (counted in file order) is on the file, with its two
// description lines (blank for groups 1 and 2). IERR -1 when the file has fewer bodies.
void FINDFO(const SystemFile& file, int32_t ibody, int32_t group, int32_t& found,
            std::string& desc1, std::string& desc2, int32_t lpu, int32_t& ierr);

// One change of the file. A new body (ibody > nbody) becomes the first body of the file; ibody
// then is 1 and nbody one more.
void SYSUPB(Session& s, SystemFile& file, int32_t& ibody, int32_t& nbody, int32_t group,
            int32_t mode, int32_t& ierr);

// The wave-drift-damping method of the body's group: its status word (1 simplified, 2 Newman),
// else the run's ICOF.
int32_t drift_damping_method(const Session& s);

// Whether group g of the body is held in memory.
bool group_defined(const Session& s, int32_t group);

}  // namespace vork::pelgir
