/*
 * Runs the dialogue for the one body held in the session's numbered arrays. INPBDY creates the
 * body's key and status records, then loops over a menu that leads to reading, calculating,
 * listing, presenting and writing; the other menus index those records directly, so they need
 * INPBDY to have run first. The status words tell the menus which data groups are present: MODBDY
 * tests them before it calculates and LSTBDY prints from them. A negative ierr ends each menu in
 * turn, with a trace line per level, and leaves the body in memory for the next entry.
 */
#include "programs/pelgir/body_menus.h"
#include "programs/pelgir/rao_file.h"
#include "programs/pelgir/read_back.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/tirs.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/print_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/pelgir/calculations.h"
#include "programs/pelgir/import/blenod.h"
#include "programs/pelgir/import/duve.h"
#include "programs/pelgir/import/importer_frame.h"
#include "programs/pelgir/import/moses.h"
#include "programs/pelgir/import/sif.h"
#include "programs/pelgir/import/terpax.h"
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/import/wamit_numbered.h"
#include "programs/pelgir/presentation.h"
#include "programs/pelgir/system_writer.h"
#include "qob/database.h"
#include "qob/store_layout.h"

namespace vork::pelgir {

namespace {

// A sub-menu with the library's Return entry and no preset answer.
bool sub_menu(Session& s, std::string_view title, const char* const* texts, int32_t n,
              int32_t& choice, int32_t& ierr) {
  // The options refer to the texts in store, so store gets its full size at once and lives until
  // MENU has returned.
  std::vector<FText<60>> store(static_cast<std::size_t>(n));
  std::vector<FCStr> options(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    store[k] = FText<60>{FCStr(std::string_view(texts[k]))};
    options[k] = store[k].cs();
  }
  // The title is copied because FStr is built on a writable string, which the string_view does not
  // give.
  std::string t(title);
  FStr title_buf(t);
  choice = -1;
  ierr = 0;
  MENU(s.ifile(), s.iresu(), s.pair, title_buf, n, options.data(), tirs::kReturnExit, choice,
       ierr);
  // A negative status alone counts as failure; a positive one stays in ierr and the choice is
  // used.
  return ierr >= 0;
}

// Puts the default in answer before asking. The return value tells whether the dialogue worked,
// not what was answered: callers must test answer, where 1 is yes.
bool yes_no(Session& s, FCStr question, int32_t deflt, int32_t& answer, int32_t& ierr) {
  ierr = 0;
  answer = deflt;
  YESNO(s.ifile(), s.iresu(), s.pair, question, deflt, answer, ierr);
  return ierr >= 0;
}

// Replaces whatever status came in by -1 and writes the trace of routine at label, so that each
// menu level leaves its own line on the print file. The result is constantly true and callers
// discard it.
bool failed(const Session& s, FCStr routine, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(routine, label, s.lpu(), ierr);
  return true;
}

// The typed parameter block "Body identifier and type", defaults "BODY" and 1.
bool define_body(Session& s, int32_t& ierr) {
  // The arrays run in parallel, one place per parameter: the identifier first, the type second.
  // ranges holds a low and a high value for each, so the type is asked for within 1 to 3. The
  // value places that a parameter does not use are filled all the same.
  const FCStr descriptions[2] = {FCStr("Specify body identifier"), FCStr("Body type, IBDTYP")};
  const float ranges[4] = {0.0f, 0.0f, 1.0f, 3.0f};
  float rvals[2] = {0.0f, 0.0f};
  int32_t ivals[2] = {0, 1};
  FText<60> name{"BODY"};
  char unused[60];
  std::fill(unused, unused + 60, ' ');
  const FStr tvals[2] = {name.s(), FStr(unused, 60)};
  ierr = 0;
  ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, "Body identifier and type", 2, "CI", descriptions,
                 ranges, rvals, ivals, tvals, ierr);
  if (ierr < 0) return false;
  ierr = 0;
  // Up to 60 characters can be typed but 8 are kept: SEMISUBMERSIBLE becomes SEMISUBM.
  s.chbdy = FText<8>{name.cs().sub(1, 8)};
  // The type is forced into 1 to 3 whatever the dialogue returned, so 0 becomes 1 and 5 becomes 3.
  // KBODY must exist by now, which is why INPBDY defines the array before it asks.
  s.kbody(kBodyType) = std::clamp(ivals[1], 1, 3);
  NEW_PAGE_CHECK(4);
  fio::blank(s.lpu(), 2);
  fio::put(s.lpu(), "     Body identifier has been defined as : " + s.chbdy.cs().str());
  fio::put(s.lpu(), "     " + std::string(48, '-'));
  return true;
}

// The body given up: arrays 15 to 93 deleted and the freed words cleared.
bool delete_body(Session& s, int32_t first_free, int32_t& ierr) {
  // The end of the used words is read before the deletion, while the body's arrays still count in
  // it. With first_free 1000 and top 1500, words 1000 to 1499 are zeroed afterwards. If the
  // deletion fails, no word is cleared and the record of the file read is kept.
  qob::Store store(s.iwa);
  const int32_t top = store.next_free();
  ierr = 0;
  DMS_DELETE_ARRAYS(s.iwa, kFirstBodyArray, -kLastBodyArray, 0, 0, 0, 7100, ierr);
  if (ierr < 0) return false;
  for (int32_t w = first_free; w < top; ++w) store.word(w) = 0;
  // No body held now was read from a file.
  s.read_from_file.clear();
  s.read_from_bytes.clear();
  return true;
}

}  // namespace

// Writes the message to the print file and, outside batch mode, to the terminal as well, then
// leaves ierr at -1 with the trace of the calling routine.
void not_available(const Session& s, FCStr routine, int32_t label, std::string_view what,
                   int32_t& ierr) {
  const std::string line = " *** ERROR *** " + std::string(what) + " is not available in this build";
  fio::put(s.lpu(), line);
  if (!BatchModeFlag()) fio::put(s.term(), line);
  failed(s, routine, label, ierr);
}

// Holds the body from one call to the next through the session's body_first_free. A failed item
// returns without deleting anything, so the next call finds the body and goes straight to the
// menu. A confirmed Return is the one normal way out, and it deletes the body.
void INPBDY(Session& s, PlotState& plot, int32_t& ierr) {
  const TestPrintScope trace("INPBDY", s.level("INPBDY"), s.lpu());
  ierr = 0;
  // A body kept from a failed item is taken up again; otherwise a new body starts.
  static constexpr int32_t kNoBody = 0;
  int32_t& first_free = s.body_first_free;
  // The remembered start word counts only together with an existing KBODY; if either is missing, a
  // new body is begun.
  if (first_free == kNoBody || !s.exists(kKbody)) {
    // Taken before the first array of the body is defined, so that delete_body can later clear
    // from this word onwards. The name is a reference, so the session remembers the value.
    first_free = qob::Store(s.iwa).next_free();
    // A failed define has already written its trace at the label given, so these returns add none.
    if (!s.define(kKbody, s.ikey()[vork::kNikbdy - 1], "INPBDY", 200, ierr)) return;
    if (!s.define(kKstat, s.ikey()[vork::kNirbdy - 1], "INPBDY", 210, ierr)) return;
    NEW_PAGE_CHECK(5);
    fio::blank(s.lpu(), 2);
    fio::put(s.lpu(), "     " + std::string(56, '*'));
    fio::put(s.lpu(), "     * E n t e r i n g   b o d y    m a n i p u l a t i o n *");
    fio::put(s.lpu(), "     " + std::string(56, '*'));
    if (!define_body(s, ierr)) return (void)failed(s, "INPBDY", 300, ierr);
  }
  static const char* const kItems[7] = {
      "Define body type and name",          "Read body data",
      "Not implemented - Define body data", "Manipulate body data",
      "Status body data",                   "Present body data",
      "Write body data"};
  for (;;) {
    int32_t choice = 0;
    if (!sub_menu(s, "PELGIR - body data", kItems, 7, choice, ierr))
      return (void)failed(s, "INPBDY", 400, ierr);
    switch (choice) {
      case tirs::kReturnChoice: {
        fio::blank(s.term());
        fio::put(s.term(), "For exit of PELGIR or reading of data for another");
        fio::put(s.term(), "body, data should be deleted from the memory.");
        int32_t answer = 0;
        // The preset answer is no, and any answer but 1 goes back to the menu with the body
        // untouched.
        if (!yes_no(s, "Body data will be deleted - continue ?", 0, answer, ierr))
          return (void)failed(s, "INPBDY", 7000, ierr);
        if (answer != 1) continue;
        if (!delete_body(s, first_free, ierr)) return (void)failed(s, "INPBDY", 7100, ierr);
        // Marks the session as holding no body, so the next call defines new records and asks for
        // a name and type again.
        first_free = kNoBody;
        NEW_PAGE_CHECK(5);
        fio::blank(s.lpu(), 2);
        fio::put(s.lpu(), "     " + std::string(48, '*'));
        fio::put(s.lpu(), "     * E x i t    b o d y   m a n i p u l a t i o n *");
        fio::put(s.lpu(), "     " + std::string(48, '*'));
        // Clears a positive status that the deletion may have left, so the caller sees a plain
        // success.
        ierr = 0;
        return;
      }
      case 1:
        // Changes the identifier and the type word alone; the data groups already held stay as
        // they are.
        if (!define_body(s, ierr)) return (void)failed(s, "INPBDY", 1000, ierr);
        break;
      case 2:
        REABDY(s, ierr);
        if (ierr < 0) return (void)failed(s, "INPBDY", 2000, ierr);
        break;
      case 4:
        MODBDY(s, ierr);
        if (ierr < 0) return (void)failed(s, "INPBDY", 4000, ierr);
        break;
      case 5:
        LSTBDY(s, ierr);
        if (ierr < 0) return (void)failed(s, "INPBDY", 5000, ierr);
        break;
      case 6:
        PRESNT(s, plot, ierr);
        if (ierr < 0) return (void)failed(s, "INPBDY", 6000, ierr);
        break;
      case 7:
        WRIBDY(s, ierr);
        if (ierr < 0) return (void)failed(s, "INPBDY", 7000, ierr);
        break;
      // Item 3, which the menu text marks as not implemented, ends here and the menu is shown
      // again.
      default: break;
    }
  }
}

// Returns to its menu after each successful read, so several sources can be read into the same
// body one after another. The importers are run through import_keeping_body, while the system
// description file goes directly to RESYST. A failure leaves the menu with the label 1000 times
// the item number.
void REABDY(Session& s, int32_t& ierr) {
  const TestPrintScope trace("REABDY", s.level("REABDY"), s.lpu());
  static const char* const kItems[9] = {
      "System description file", "TERPAX file", "WAMIT file", "PRELT/ZANDIR file .... future",
      "SESAM Interface File (SIF)", "BLENOD file", "DUVE file", "MOSES file",
      "WAMIT numbered files (.1 .3 .hst ...)"};
  static const char* const kImporters[9] = {"The read-back of a system description file", "",
                                            "The WAMIT import", "",
                                            "The SESAM Interface File import",
                                            "The BLENOD import", "The DUVE import",
                                            "The MOSES import", "The WAMIT import"};
  for (;;) {
    int32_t choice = 0;
    if (!sub_menu(s, "Read body data from:", kItems, 9, choice, ierr))
      return (void)failed(s, "REABDY", 100, ierr);
    if (choice == tirs::kReturnChoice) return;
    // Item 4 is a future entry: choosing it, or a number outside the list, shows the menu again
    // without an error.
    if (choice == 4 || choice < 1 || choice > 9) continue;
    if (choice == 1) {
      RESYST(s, ierr);
      if (ierr < 0) return (void)failed(s, "REABDY", 1000, ierr);
      continue;
    }
    if (choice == 2) {
      import_keeping_body(s, RETRPX, ierr);
      if (ierr < 0) return (void)failed(s, "REABDY", 2000, ierr);
      continue;
    }
    if (choice == 6) {
      import_keeping_body(s, RBLND, ierr);
      if (ierr < 0) return (void)failed(s, "REABDY", 6000, ierr);
      continue;
    }
    if (choice == 3) {
      import_keeping_body(s, RWAMIT, ierr);
      if (ierr < 0) return (void)failed(s, "REABDY", 3000, ierr);
      continue;
    }
    if (choice == 9) {
      import_keeping_body(s, RWAMIT_NUMBERED, ierr);
      if (ierr < 0) return (void)failed(s, "REABDY", 9000, ierr);
      continue;
    }
    if (choice == 8) {
      import_keeping_body(s, RMOSES, ierr);
      if (ierr < 0) return (void)failed(s, "REABDY", 8000, ierr);
      continue;
    }
    if (choice == 5) {
      // RSIF and RDUVE also take the session's drift-damping method, so a lambda brings them to
      // the two-argument form in which the other importers are passed.
      import_keeping_body(s, [](Session& b, int32_t& e) { RSIF(b, b.icof, e); }, ierr);
      if (ierr < 0) return (void)failed(s, "REABDY", 5000, ierr);
      continue;
    }
    if (choice == 7) {
      import_keeping_body(s, [](Session& b, int32_t& e) { RDUVE(b, b.icof, e); }, ierr);
      if (ierr < 0) return (void)failed(s, "REABDY", 7000, ierr);
      continue;
    }
    return not_available(s, "REABDY", 1000 * choice, kImporters[choice - 1], ierr);
  }
}

// Each item follows the same steps: refuse when the input groups are absent, ask before results
// already present are replaced, then calculate. A refusal or a no goes back to the menu with ierr
// not negative; a failed dialogue or calculation ends the routine.
void MODBDY(Session& s, int32_t& ierr) {
  const TestPrintScope trace("MODBDY", s.level("MODBDY"), s.lpu());
  static const char* const kItems[3] = {"Retardation functions from added mass and damping",
                                        "Added mass and damping from retardation functions",
                                        "Motion transfer functions (RAO)"};
  // Writes to the terminal and leaves ierr alone, since missing data is something the user can
  // supply and then try again. Items count from 1, the texts from 0.
  const auto refuse = [&](int32_t item, const char* reason) {
    fio::blank(s.term());
    fio::put(s.term(), "Impossible to calculate");
    fio::put(s.term(), kItems[item - 1]);
    fio::put(s.term(), reason);
  };
  // Keeps two results apart: the return value is false when the dialogue itself failed, and go
  // tells whether to calculate. With status 0 nothing is asked and go is true; with status 1 and
  // the answer no, it returns true with go false.
  const auto confirmed = [&](int32_t status, const char* question, bool& go) {
    go = true;
    if (status <= 0) return true;
    int32_t answer = 0;
    if (!yes_no(s, FCStr(std::string_view(question)), 0, answer, ierr)) return false;
    go = answer == 1;
    return true;
  };
  for (;;) {
    int32_t choice = 0;
    if (!sub_menu(s, "Body modification", kItems, 3, choice, ierr))
      return (void)failed(s, "MODBDY", 100, ierr);
    if (choice == tirs::kReturnChoice) return;
    bool go = true;
    if (choice == 1) {
      if (s.kstat(kAmdaStatus) <= 0) {
        refuse(1, "Added mass and damping has not been defined");
        continue;
      }
      if (!confirmed(s.kstat(kRetardationStatus),
                     "Retardation fuctions have already been defined, continue ?", go))
        return (void)failed(s, "MODBDY", 1000, ierr);
      if (!go) continue;
      RETARD(s, s.kbody(kAmdaFreqs), s.kbody(kAmdaPairs), s.kbody(kRetardationElements), ierr);
      if (ierr < 0) return (void)failed(s, "MODBDY", 1000, ierr);
      // The type is offered for change after RETARD has succeeded, and here the preset answer is
      // yes, unlike the overwrite questions. A no keeps the type and the new retardation
      // functions.
      if (s.kbody(kBodyType) != kLargeVolumeBody) {
        int32_t answer = 1;
        if (!yes_no(s, "Change body type, IBDTYP to 1 (total motion, 6 DOF) ?", 1, answer, ierr))
          return (void)failed(s, "MODBDY", 1100, ierr);
        if (answer == 1) s.kbody(kBodyType) = kLargeVolumeBody;
      }
    } else if (choice == 2) {
      if (s.kstat(kRetardationStatus) <= 0) {
        refuse(2, "Retardation functions have not been defined");
        continue;
      }
      if (!confirmed(s.kstat(kAmdaStatus),
                     "Added mass and damping have already been defined, continue ?", go))
        return (void)failed(s, "MODBDY", 2000, ierr);
      if (!go) continue;
      CMADAM(s, s.kbody(kAmdaFreqs), s.kbody(kAmdaPairs), s.kbody(kRetardationElements), ierr);
      if (ierr < 0) return (void)failed(s, "MODBDY", 2000, ierr);
      NEW_PAGE_CHECK(4);
      s.both_blank(2);
      s.both("Added mass and damping have been calculated");
      s.both(std::string(43, '-'));
    } else if (choice == 3) {
      // Checked in this order, and the first group missing is the one reported; with both mass and
      // stiffness absent, the user is told of the mass first.
      const struct {
        int32_t word;
        const char* reason;
      } needs[4] = {{kMassStatus, "Mass data have not been defined"},
                    {kStiffnessStatus, "Stiffness data have not been defined"},
                    {kWaveForceStatus, "Excitation forces have not been defined"},
                    {kAmdaStatus, "Added mass and damping have not been defined"}};
      // The flag carries the refusal out of the inner loop, where a continue would go on to the
      // next need instead of back to the menu.
      bool missing = false;
      for (const auto& n : needs)
        if (s.kstat(n.word) <= 0) {
          refuse(3, n.reason);
          missing = true;
          break;
        }
      if (missing) continue;
      if (!confirmed(s.kstat(kMotionStatus), "Motion TRF's (RAO) already defined. Continue?", go))
        return (void)failed(s, "MODBDY", 3000, ierr);
      if (!go) continue;
      if (!motion_transfer_functions(s, ierr)) return (void)failed(s, "MODBDY", 3100, ierr);
      NEW_PAGE_CHECK(4);
      s.both_blank(2);
      s.both("Motion transfer functions (RAO) have been calculated");
      s.both(std::string(52, '-'));
    }
  }
}

namespace {

// A mode whose rigid-body mass term is zero (or negative, or not a number) has a motion transfer
// function bounded only by its added mass, damping and stiffness: where those vanish too (a yaw
// without stiffness, a mode the radiation table leaves out) the solution grows without bound
// and nothing else says why. Each such mode is named with its term.
void warn_zero_mass_terms(Session& s) {
  struct Term {
    int32_t index;  // in RMASS
    const char* mode;
    const char* name;
    const char* what;
  };
  // RMASS holds the mass and then the lower triangle of the inertia matrix row by row: RM, RIXX,
  // RIYX, RIYY, RIZX, RIZY, RIZZ. The diagonal terms are therefore at 0, 1, 3 and 6; the products
  // of inertia between them may rightly be zero or negative and are not tested.
  static const Term kTerms[] = {{0, "1 (surge, sway and heave)", "RM", "mass"},
                                {1, "4 (roll)", "RIXX", "roll moment of inertia"},
                                {3, "5 (pitch)", "RIYY", "pitch moment of inertia"},
                                {6, "6 (yaw)", "RIZZ", "yaw moment of inertia"}};
  const float* rmass = s.reals(kRmass);
  for (const Term& t : kTerms) {
    const float v = rmass[t.index];
    // A NaN fails the first comparison and so is warned about; positive infinity passes it and is
    // caught by the second test.
    if (v > 0.0f && std::isfinite(v)) continue;
    fio::Rec r;
    r.A(" *** WARNING, mode ").A(t.mode).A(": the body's ").A(t.what).A(" ").A(t.name).A(" is")
        .E(v, 12, 4);
    s.both_blank(1);
    s.both(r.str());
    s.both("     its motion transfer functions are bounded only by the added mass,");
    s.both(std::string("     damping and stiffness of the mode; give the body its ") + t.what +
           " (Body mass data)");
  }
}

}  // namespace

// Sizes and recreates the result array, supplies a zero linear damping matrix if there is none,
// checks the inputs, and then lets RAOCAL fill the result. It returns false on a negative status;
// the missing-input exit writes no trace of its own and leaves that to the caller.
bool motion_transfer_functions(Session& s, int32_t& ierr) {
  // RMOTRF has room for a block at every positive start word of the excitation table.
  const int32_t ndir = s.kbody(kWaveForceDirs), nfreq = s.kbody(kWaveForceFreqs);
  // The array begins with the directions and frequencies, and a block takes 2 * ndir * nfreq words
  // from its start word, counted from 1. With 2 directions and 10 frequencies the head is 12 words
  // and a block 40: a block starting at 13 ends at 52, and the last of six in a row starts at 213
  // and ends at 252. A zero pointer adds no room.
  int32_t highest = ndir + nfreq;
  for (int32_t d = 0; d < 6; ++d) {
    const int32_t p = s.kbody(kWaveForcePointers + d);
    if (p > 0) highest = std::max(highest, p - 1 + 2 * ndir * nfreq);
  }
  // Removed first because define would reuse an existing array that is large enough, with the old
  // functions still in it. From here on the earlier result is gone, even if a later step fails.
  if (!s.remove(kRmotrf, "MODBDY", 3100, ierr)) return false;
  if (!s.define(kRmotrf, highest, "MODBDY", 3100, ierr)) return false;
  // This changes the body beyond the calculation: the zero matrix stays and its status becomes 1,
  // so LSTBDY afterwards lists a linear damping matrix.
  if (s.kstat(kLinearDampingStatus) < 1) {
    if (!s.define(kRldamp, 36, "MODBDY", 3200, ierr)) return false;
    std::fill(s.reals(kRldamp), s.reals(kRldamp) + 36, 0.0f);
    s.kstat(kLinearDampingStatus) = 1;
  }
  // The status words tested by MODBDY do not prove that storage exists, and the centre of gravity
  // is not among them. An array without storage has start index 0, and its pointer would then lie
  // one word before the work space.
  for (const int32_t n : {kRcog, kRmass, kKamda, kRamda, kRstif, kRwftrf, kRldamp})
    if (!s.exists(n)) {
      ierr = -1;
      return false;
    }
  RAOCAL(s.ints(kKbody), s.ints(kKstat), s.reals(kRcog), s.reals(kRmass), s.ints(kKamda),
         s.reals(kRamda), s.reals(kRstif), s.reals(kRwftrf), s.reals(kRmotrf),
         s.kstat(kLinearDampingStatus), s.reals(kRldamp), s.level("RAOCAL"), s.lpu(), ierr);
  // The warnings leave ierr and the calculated functions as they are, so a doubtful mass term does
  // not stop the run.
  if (ierr >= 0) warn_zero_mass_terms(s);
  return ierr >= 0;
}

// Walks a table of status words and prints the text of each group present, on the terminal. The
// status record is read and not changed.
void LSTBDY(Session& s, int32_t& ierr) {
  ierr = 0;
  const int32_t type = s.kbody(kBodyType);
  struct Row {
    int32_t word;
    bool counted;  // present when above 0, else when 1
    int32_t value;
    const char* text;
  };
  // A counted row appears for any value above 0, so a status of 12 counts as present; the others
  // need an exact match. That is how one drift-damping word serves two rows: 1 prints the
  // simplified method, 2 prints Newman, and the two can't appear together.
  const Row rows[] = {
      {kLocationStatus, false, 1, "Body location data"},
      {kGeometryStatus, false, 1, "Body geometry data"},
      {kMassStatus, false, 1, "Body mass data"},
      {kAddedMassStatus, false, 1,
       type == kLargeVolumeBody       ? "Added mass at infinite frequency"
       : type == kSeparatedMotionBody ? "Added mass at zero frequency"
                                      : ""},
      {kRetardationStatus, false, 1, "Retardation functions"},
      {kAmdaStatus, false, 1, "Freq. dep added mass and damping"},
      {kStiffnessStatus, false, 1, "Hydrostatic stiffness"},
      {kLinearDampingStatus, false, 1, "Linear damping matrix"},
      {kQuadDampingStatus, false, 1, "Quadratic damping matrix"},
      {kWaveForceStatus, true, 0, "First order wave excitation"},
      {kMotionStatus, true, 0, "Motion transfer functions (RAO)"},
      {kWindStatus, false, 1, "Wind force coefficients"},
      {kLinCurrentStatus, false, 1, "Linear current drag coefficients"},
      {kQuadCurrentStatus, false, 1, "Quadratic current drag coefficients"},
      {kDriftForceStatus, true, 0, "Wave drift force coefficients"},
      {kDriftDampingStatus, false, 1, "Wave drift damping - simplified method (ICOF=1)"},
      {kDriftDampingStatus, false, 2, "Wave drift damping - Newman"},
      {kRollTankStatus, false, 1, "Roll damping tank"},
      {kSmallBodyStatus, false, 1, "Small-volume hydrodynamic data"},
      {kPositioningStatus, false, 1, "Positioning elements"},
      {kDpStatus, false, 1, "Dynamic positioning"},
      {kSpecForceStatus, false, 1, "Specified forces"},
      {kExtForceStatus, false, 1, "External forces"},
      {kThrusterStatus, false, 1, "Positioning thrusters"},
      {kDistElementStatus, false, 1, "Distributed hydrodynamic forces"},
      {kExtForce2Status, false, 1, "External forces"},
      {kQtfStatus, true, 0, "Quadratic transfer functions"},
  };
  fio::blank(s.term());
  fio::put(s.term(), "Status BODY data");
  fio::put(s.term(), std::string(16, '-'));
  // Starts with the blank line, the title and its rule, and grows by two for each row present.
  int32_t lines = 3;
  for (const Row& r : rows) {
    const int32_t v = s.kstat(r.word);
    if (r.counted ? v <= 0 : v != r.value) continue;
    lines += 2;
    if (*r.text == '\0') continue;
    fio::blank(s.term());
    fio::put(s.term(), r.text);
  }
  // Waits for the user once the list is long: three rows give 3 + 6 = 9 lines and no pause, four
  // give 11 and a pause.
  if (lines >= 10) CONTINUE(s.ifile(), s.iresu(), s.pair, 1, ierr);
  // A positive status from the pause is no error and is cleared; a negative one goes on to INPBDY,
  // which ends with it.
  if (ierr > 0) ierr = 0;
}

// Shows its menu again after each file written, so both kinds can be written in one visit. Item 2
// is a future entry with no branch, so choosing it just brings the menu back.
void WRIBDY(Session& s, int32_t& ierr) {
  const TestPrintScope trace("WRIBDY", s.level("WRIBDY"), s.lpu());
  static const char* const kItems[3] = {"System description file",
                                        "Future .... PRELT/ZANDIR file", "RAO GANTOR file"};
  for (;;) {
    int32_t choice = 0;
    if (!sub_menu(s, "Write body data to:", kItems, 3, choice, ierr))
      return (void)failed(s, "WRIBDY", 100, ierr);
    if (choice == tirs::kReturnChoice) return;
    if (choice == 1) {
      WRSYST(s, ierr);
      if (ierr < 0) return (void)failed(s, "WRIBDY", 1000, ierr);
    } else if (choice == 3) {
      WRGANT(s, ierr);
      if (ierr < 0) return (void)failed(s, "WRIBDY", 3000, ierr);
    }
  }
}

}  // namespace vork::pelgir
