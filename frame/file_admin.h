// File administration by file kind. The kind fixes the unit, the descriptive text shown to the
// user, the default name (a three-letter code, the run's two identifiers and an extension) and
// the open codes; FILADM offers the default name for change (unless default names were chosen or
// the run is in batch mode), opens the file through OPEN_FILE_UNIT and reports what it opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fio/temporary_file.h"
#include "platform/fio/text.h"

namespace vork {

// File kinds.
enum FileKind : int32_t {
  kInputFile = 1,
  kEnvironmentTimeSeriesFile = 2,
  kSystemDescriptionFile = 3,
  kInitialConditionFile = 4,
  kPrintFile = 5,
  kPlotFile = 6,
  kPregeneratedDataFile = 7,
  kTimeSeriesFile = 8,
  kAsciiFile = 9,
  kSesamFile = 10,
  kAsciiCloseOnlyFile = 12,
};

// FILADM modes.
enum FileAdminMode : int32_t {
  kFileOpen = 1,
  kFileClose = 2,         // closes the kind's unit; the file itself remains
  kFileOpenQuietly = 3,   // opens without any message; a failed open is not traced
  kFileOpenExisting = 4,  // opens an existing file (status old) whatever the kind's status
};

// FILADM file-name modes; any value but these two offers the default name for change (1 at
// start-up).
enum FileNameMode : int32_t {
  kCallerName = 0,  // the caller's name unchanged, no default name, no question
  kOfferDefaultName = 1,
  kDefaultNameAsIs = 2,  // the default name, opened without asking
};

// Module state of the file administration.
struct FileAdminState {
  int32_t last_unit = 0;    // unit of the last kind with properties
  char last_text[30];       // its descriptive text
  int32_t last_answer = 0;  // answer of the last change question
  FileAdminState();
};

// mode a FileAdminMode; name_mode a FileNameMode. IFILE and IRESU receive the dialogue's
// switches after every prompt; at IBATCH 0 questions and reports also go to the terminal unit
// `term_out`.
void FILADM(int32_t module, int32_t mode, int32_t name_mode, int32_t kind, FCStr sysid, FCStr iniid,
            FStr file_name, int32_t& ifile, int32_t& iresu, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

// The suffix of a file written under a temporary name beside its own ("<name>.part"), which
// takes its own name only once it is whole (platform/fio/temporary_file.h).
using fio::kPartSuffix;
using fio::kPartSuffixLength;
using fio::is_part_name;

// A result that takes its name only when whole: the unit that FILADM opened on its final name is
// moved to "<name>.part", created anew, so that no early end (a failure, a kill) leaves a file
// under the final name that a reader would take for a result. A final name that the open
// created empty is removed again; an earlier file of that name stays as it was. Returns the
// temporary name, "" when it cannot be created (a directory of that name, a folder that may not
// be written), the unit then closed.
// The lock of lock_result_name is taken first: when another run holds it, nothing is opened
// or changed, the unit is closed (an empty file the open created under the final name removed)
// and `refusal` (when given) receives the reason.
std::string move_to_temporary_name(int32_t unit, std::string* refusal = nullptr);

// One writer per result file. A run takes, before it writes a result under its temporary name,
// an exclusive lock (flock) of the temporary "<name>.part" (made empty when there is none,
// never cut here) and of the file standing under the final name; both are held to the end of
// the run. The lock sits on the inode, so a temporary renamed to its final name stays locked
// by its run: a second run on the same names, started before or after the rename, finds one
// of the two held and is refused, instead of cutting the first run's temporary or renaming
// its own over the first run's files while they are being written. False, with the reason
// ("ANOTHER RUN WRITES <file>" or the system's reason), when it cannot be taken; a temporary
// this call made for a lock it could not complete is removed again.
bool lock_result_name(const std::string& name, std::string& why);

// The default file name of a kind (1..8) for a module, as FILADM builds it ("" for other kinds).
std::string default_file_name(int32_t module, int32_t kind, FCStr sysid, FCStr iniid);

}  // namespace vork
