// MODSYS, the modify/present menu of the static program, with its environment selection SELENV
// and its initial-position dialogue INIPOS.
#include "programs/keplan/system_modification.h"

#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "environment/wind.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "lines/positioning_modification.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/keplan/coupling_modification.h"
#include "programs/keplan/dof_elimination.h"
#include "programs/keplan/dp_modification.h"
#include "programs/keplan/modification_dialogue.h"
#include "programs/keplan/restoring_forces.h"
#include "qob/workspace.h"
#include "sysfil/environment_readers.h"
#include "sysfil/upward_calls.h"

namespace vork {

namespace {

// More conditions of one kind than the selection menus can show.
constexpr int32_t kMostConditions = 50;
// Word of a moment coupling's data (offset from its first real word) that carries its state
// from one evaluation to the next.
constexpr int32_t kMomentCarriedOffset = 10;

// The answers each routine keeps between calls as the next default.
struct ModificationAnswers {
  // One default serves the waves, wind and current questions alike, because include() passes this
  // same field for each of them.
  int32_t selenv = 0;
  int32_t inipos = 0;
  int32_t menu_choice = kSelectEnvironment;
};
ModificationAnswers& answers() { return rt().state<ModificationAnswers>(); }

using Arrays = WorkspaceArrays;  // an absent array gives the first element

// ---- SELENV ------------------------------------------------------------------------------

// The selections being made, against those in force (IKEY words 90 to 93).
struct Selection {
  // Each number counts from 1 and 0 means no condition. SELENV fills the four by position from
  // kIrew, kIirw, kIwista and kIcusta, so their order must stay as it is.
  int32_t regular = 0, irregular = 0, wind = 0, current = 0;
};

// The menu of the names of `count` conditions of namespace k; `choice` in/out.
bool condition_menu(DialogueArgs& d, const char* title, int32_t k, int32_t count,
                    int32_t& choice, int32_t label, int32_t lpu, int32_t& ierr) {
  std::vector<std::string> names;
  for (int32_t i = 1; i <= count; ++i) {
    // The names are fetched by number from 1 upward, so position i in the menu is condition i and
    // the choice needs no translation afterwards.
    names.push_back(namespace_name(k, i, ierr));
    if (traced_error_exit(ierr < 0, "SELENV", label, lpu, ierr)) return false;
  }
  // A choice outside the list, such as 0 when nothing was in force, is moved to 1 so that the menu
  // opens on an existing item.
  if (choice < 1 || choice > count) choice = 1;
  ask_menu(d, title, names, 8, tirs::kNoExitOption, choice, ierr);
  return !traced_error_exit(ierr < 0, "SELENV", label, lpu, ierr);
}

// The "Include ... ?" question; batch: whether the command gave a selection.
bool include(DialogueArgs& d, const char* question, bool batch_answer, int32_t label,
             int32_t lpu, int32_t& ierr) {
  // False stands both for the answer "no" and for a failed question, so a caller must look at ierr
  // before it takes false as a refusal.
  if (BatchModeFlag()) return batch_answer;
  const int32_t answer = ask_yes_no(d, question, answers().selenv, ierr);
  if (traced_error_exit(ierr < 0, "SELENV", label, lpu, ierr)) return false;
  return answer == 1;
}

// Settles the wave selection in two steps: first the kind of wave, then, outside batch mode, the
// condition within that kind when there are two or more. The result goes into s; the key words are
// touched here just to clear one before its menu. False means ierr is negative.
bool select_waves(KeyData<int32_t>& key, DialogueArgs& d, Selection& s, int32_t lpu,
                  int32_t& ierr) {
  const BatchCommandBlock& b = batch_command_block();
  const bool batch = BatchModeFlag();
  const int32_t nirw = key[kNirw], nrew = key[kNrew];
  // Without any wave condition in the input no question is put, and s keeps the values it was
  // filled with.
  if (nirw <= 0 && nrew <= 0) return true;
  const bool waves = include(d, "Include waves ?", b.irregular_wave != 0 || b.regular_wave != 0,
                             1000, lpu, ierr);
  if (ierr < 0) return false;
  if (!waves) {
    s.regular = s.irregular = 0;
    return true;
  }
  if (nirw > 0 && nrew > 0) {
    if (batch) {
      s.regular = b.regular_wave;
      s.irregular = b.irregular_wave;
    } else {
      // The menu opens on the irregular kind when an irregular wave is in force, otherwise on the
      // regular kind.
      int32_t choice = s.irregular > 0 ? 1 : 2;
      ask_menu(d, "Select wave type",
               {"Irregular wave specification", "Regular wave specification"}, 30,
               tirs::kNoExitOption, choice, ierr);
      if (traced_error_exit(ierr < 0, "SELENV", 1050, lpu, ierr)) return false;
      if (choice == 1) {
        s.regular = 0;
        // A nonzero number is needed here: the tests on s.irregular and s.regular further down
        // decide whether a condition menu follows, and with a single condition this 1 is already
        // the final selection.
        if (s.irregular == 0) s.irregular = 1;
      } else if (choice == 2) {
        s.irregular = 0;
        if (s.regular == 0) s.regular = 1;
      } else {
        traced_error_exit(true, "SELENV", 1100, lpu, ierr);
        return false;
      }
    }
  } else if (nirw > 0) {
    // With one kind present the kind is not asked. A number in force is kept as the default, and 0
    // becomes 1, since the user has just agreed to include waves.
    s.irregular = batch ? b.irregular_wave : (s.irregular > 0 ? s.irregular : 1);
  } else {
    s.regular = batch ? b.regular_wave : (s.regular > 0 ? s.regular : 1);
  }
  if (batch) return true;
  if (s.regular > 0 && nrew >= 2) {
    // Clearing the word in force makes report_selection see a change even when the same condition
    // is picked again. With regular wave 2 in force and 2 chosen once more, it compares 2 with 0
    // and prints the selection; without this line it would print nothing.
    key[kIrew] = 0;
    if (!condition_menu(d, "Select regular wave condition", kRegularWaveNames, nrew, s.regular,
                        2000, lpu, ierr))
      return false;
  }
  if (s.irregular > 0 && nirw >= 2) {
    key[kIirw] = 0;
    if (!condition_menu(d, "Select irregular wave condition", kIrregularWaveNames, nirw,
                        s.irregular, 3000, lpu, ierr))
      return false;
  }
  return true;
}

// Wind or current: the question, then the condition (1 when there is only one).
bool select_condition(KeyData<int32_t>& key, DialogueArgs& d, KeyWord in_force, int32_t count,
                      int32_t batch_value, const char* question, const char* menu_title,
                      int32_t names, int32_t label, int32_t& selection, int32_t lpu,
                      int32_t& ierr) {
  // The same false covers "no" and a failure. On "no" the selection becomes 0, which
  // report_selection prints as NONE if a condition was in force.
  if (!include(d, question, batch_value != 0, label, lpu, ierr)) {
    if (ierr < 0) return false;
    selection = 0;
    return true;
  }
  // This test comes before the batch one, so with a single condition any nonzero batch value
  // selects condition 1; a command value of 3 also gives 1.
  if (count == 1) {
    selection = 1;
  } else if (BatchModeFlag()) {
    selection = batch_value;
  } else {
    // Cleared for the same reason as the wave words: picking the condition already in force still
    // counts as a change and is reported. The menu's error label is the question's plus 100, so
    // 4100 for wind and 5100 for current.
    key[in_force] = 0;
    if (!condition_menu(d, menu_title, names, count, selection, label + 100, lpu, ierr))
      return false;
  }
  return true;
}

// "<text>" + the condition's name, or "NONE".
void report_condition(const char* text, int32_t names, int32_t selection, int32_t lpu,
                      int32_t& ierr) {
  std::string name = "NONE";
  // A failed look-up is not handled here; its status stays in ierr, which SELENV tests after the
  // whole report.
  if (selection > 0) name = std::string(FText<8>(FCStr(namespace_name(names, selection, ierr)))
                                            .trimmed());
  WRITE_BLANK_LINES(1, lpu);
  WRITE_TEXT_LINE(FCStr(std::string(text) + name), lpu);
}

// Compares the new selection with the key words, so it has to run before SELENV stores the
// selection there; afterwards the two would be equal and nothing would be printed.
void report_selection(const KeyData<int32_t>& key, const Selection& s, int32_t lpu,
                      int32_t& ierr) {
  const bool regular_changed = s.regular != key[kIrew];
  const bool irregular_changed = s.irregular != key[kIirw];
  const bool wind_changed = s.wind != key[kIwista];
  const bool current_changed = s.current != key[kIcusta];
  if (regular_changed || irregular_changed || wind_changed || current_changed)
    report_heading(lpu, 1, "New environmental conditions :", 30, 0);
  // The word is 0 either because no regular wave was in force or because the menu cleared it. A
  // single regular condition that stays in force has passed no menu and is not announced again.
  if (s.regular != 0 && key[kIrew] == 0) {
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE("Regular waves have been selected", lpu);
  }
  if (s.irregular != 0 && key[kIirw] == 0) {
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE("Irregular waves have been selected", lpu);
  }
  // The condition on the other kind suppresses a needless NONE line. Going from regular wave 2 to
  // irregular wave 1 changes both numbers, but just the irregular name is printed. Dropping
  // regular wave 2 for no waves leaves both at 0 and prints NONE for the regular kind alone.
  if (s.irregular == 0 && regular_changed)
    report_condition("Regular wave condition : ", kRegularWaveNames, s.regular, lpu, ierr);
  if (s.regular == 0 && irregular_changed)
    report_condition("Irregular wave condition : ", kIrregularWaveNames, s.irregular, lpu, ierr);
  if (wind_changed) report_condition("Wind condition : ", kWindNames, s.wind, lpu, ierr);
  if (current_changed)
    report_condition("Current condition : ", kCurrentNames, s.current, lpu, ierr);
}

// ---- INIPOS ------------------------------------------------------------------------------

const char* const kCoordinateTexts[6] = {
    "Global X-coordinate          - XGLOB", "Global Y-coordinate          - YGLOB",
    "Global Z-coordinate          - ZGLOB", "Global X-axis rotation (DEG) - PHI  ",
    "Global Y-axis rotation (DEG) - THETA", "Global Z-axis rotation (DEG) - PSI  "};
// These texts, like the prompt texts and the names, are indexed by the position component 0 to 5
// as stored in posini, not by the place of a value in the dialogue.
const char* const kEchoTexts[6] = {"Global X-coordinate",          "Global Y-coordinate",
                                   "Global Z-coordinate",          "Rotation about global X-axis",
                                   "Rotation about global Y-axis", "Rotation about global Z-axis"};
const char* const kEchoNames[6] = {"XGLOB", "YGLOB", "ZGLOB", "PHI", "THETA", "PSI"};
constexpr float kCoordinateRange = 1.0E9f;

// The moment couplings attached to body ib start their carried state from 0.
void reset_moment_couplings(const Arrays& a, const BodyKeyRecord<const int32_t>& body) {
  const KeyData<const int32_t> key(a.ints_or_first(kKeyArray));
  const int32_t nikcpl = key[kNikcpl];
  const int32_t* couplings = a.ints_or_first(kKcpl);
  double* data = a.doubles_or_first(kRcpl);
  for (int32_t j = 1; j <= body[kAttachedCouplings]; ++j) {
    // The body record lists coupling numbers that count from 1, hence the icpl - 1 when the
    // coupling's record is located. The product is formed in 64 bits so that it cannot overflow 32
    // bits.
    const int32_t icpl = body.word(key.coupling_base() + j);
    const int32_t* c = couplings + static_cast<int64_t>(icpl - 1) * nikcpl;
    if (c[kCouplingType - 1] != kMomentCoupling) continue;
    // The stored start also counts from 1. A coupling whose data start at word 101 has its first
    // real at index 100 and its carried state at index 110.
    data[c[kCouplingDataStart - 1] - 1 + kMomentCarriedOffset] = 0.0;
  }
}

}  // namespace

// Works on a copy of the conditions in force: waves, wind and current are settled one after the
// other in s, then the changes are reported, and after that the copy goes back to the key data. An
// early error return therefore skips the storing of the new selection.
void SELENV(int32_t* ws, int32_t* ipdms, int32_t* ikey, const int32_t* iirw,
            const int32_t* irewav, const int32_t* iwinpa, DialogueArgs& dialogue, int32_t lpu,
            int32_t& ierr) {
  const TestPrintScope test_print("SELENV", 0, lpu);
  KeyData<int32_t> key(ikey);
  const BatchCommandBlock& b = batch_command_block();
  // Checked ahead of every question, so nothing has been altered when it refuses. Exactly 50
  // conditions of a kind pass; 51 do not.
  for (KeyWord w : {kNirw, kNrew, kNcusta, kNwista}) {
    if (key[w] > kMostConditions) {
      fio::blank(lpu);
      fio::Rec r;
      r.A(" *** ERROR ***  MORE THAN").I(kMostConditions, 3).A(" CONDITIONS OF ONE KIND");
      fio::put(lpu, r);
      traced_error_exit(true, "SELENV", 100, lpu, ierr);
      return;
    }
  }
  Selection s{key[kIrew], key[kIirw], key[kIwista], key[kIcusta]};
  if (!select_waves(key, dialogue, s, lpu, ierr)) return;

  if (key[kNwista] > 0) {
    // A field wind in force is ended before the question is put, whatever the answer will be. It
    // must happen here because select_condition overwrites s.wind, the number of the old
    // condition. The test for at least 1 also keeps the index valid: 0 would point before the
    // first wind record.
    if (s.wind >= 1 &&
        iwinpa[(s.wind - 1) * kWindConditionWords + (kWindType - 1)] >= kFirstFieldWind) {
      int32_t st = 0;
      TERMINATE_WIND(st);
      if (traced_error_exit(st != 0, "SELENV", 3900, lpu, ierr)) return;
      if (!BatchModeFlag()) fio::put(GET_TIRS_SWITCH(tirs::kTerminalOut), "Windmod terminated");
    }
    if (!select_condition(key, dialogue, kIwista, key[kNwista], b.wind, "Include wind ?",
                          "Select wind condition", kWindNames, 4000, s.wind, lpu, ierr))
      return;
  }
  if (key[kNcusta] > 0) {
    if (!select_condition(key, dialogue, kIcusta, key[kNcusta], b.current, "Include current ?",
                          "Select current condition", kCurrentNames, 5000, s.current, lpu,
                          ierr))
      return;
    // The current model is set up again whenever a current is selected, including when it is the
    // one already in force. Any nonzero status counts as failure here, not just a negative one.
    if (s.current > 0) {
      int32_t st = 0;
      INICM(ws, reinterpret_cast<float*>(ws), ipdms, ikey, s.current, lpu, st);
      if (traced_error_exit(st != 0, "SELENV", 5200, lpu, ierr)) return;
    }
  }

  report_selection(key, s, lpu, ierr);
  if (traced_error_exit(ierr < 0, "SELENV", 6000, lpu, ierr)) return;
  key[kIrew] = s.regular;
  key[kIirw] = s.irregular;
  key[kIwista] = s.wind;
  key[kIcusta] = s.current;
  // The direction count follows the selected wave: a regular wave gives its component count, an
  // irregular one the sum of its wind-sea and swell directions, for example 3 + 2 = 5. With no
  // wave selected the word keeps its earlier value.
  if (s.regular > 0) {
    key[kNdirwa] = irewav[(s.regular - 1) * kRegularWaveRecordWords + kRegularComponents - 1];
  } else if (s.irregular > 0) {
    const int32_t* rec = iirw + (s.irregular - 1) * kIrregularWaveRecordWords;
    key[kNdirwa] = rec[kWindSeaDirections - 1] + rec[kSwellDirections - 1];
  }
  ierr = 0;
}

// Handles each body in turn: the present position is copied out in prompt units, changed by the
// user or the batch command, echoed, and written back. Bodies handled before a failing one keep
// their new positions.
void INIPOS(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, float* posini, int32_t* ws,
            const int32_t* ipdms, DialogueArgs& dialogue, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("INIPOS", 0, lpu);
  const Arrays a{ws, ipdms};
  const BatchCommandBlock& b = batch_command_block();
  const bool batch = BatchModeFlag();
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
    FText<8> name;
    if (!namespace_name(kBodyNames, ib, name.s(), ierr)) {
      traced_error_exit(true, "INIPOS", 1100, lpu, ierr);
      return;
    }
    const std::string id(name.trimmed());
    int32_t answer = 0;
    if (batch) {
      answer = ib == b.body ? 1 : 0;
    } else {
      answer = ask_yes_no(dialogue, "Change location of : " + id + " ?", answers().inipos, ierr);
      if (traced_error_exit(ierr < 0, "INIPOS", 1100, lpu, ierr)) return;
    }
    if (answer != 1) continue;

    // The values offered: x, y, z and the rotations in degrees; a small-volume body has only
    // its heading among the rotations.
    float* p = posini + kBodyLocationWords * (ib - 1);
    const bool three_dof = body[kBodyType] == kSmallVolumeBody;
    const int32_t n = three_dof ? 4 : 6;
    // Maps the place k in the dialogue to the component j in posini. For a small-volume body the
    // first four entries become 0, 1, 2, 5, so its fourth value is the heading; roll and pitch are
    // neither shown nor written.
    int32_t offered[6] = {0, 1, 2, 3, 4, 5};
    if (three_dof) offered[3] = 5;
    float values[6];
    float ranges[12];
    std::string texts[6];
    for (int32_t k = 0; k < n; ++k) {
      const int32_t j = offered[k];
      values[k] = j < 3 ? p[j] : RAD_TO_DEG(p[j]);
      const float limit = j < 3 ? kCoordinateRange : j < 5 ? 180.0f : 360.0f;
      ranges[2 * k] = -limit;
      ranges[2 * k + 1] = limit;
      texts[k] = kCoordinateTexts[j];
    }
    int32_t status = 0;
    if (batch) {
      // The degree of freedom counts within the offered list, not within the six components. For a
      // small-volume body 4 therefore means heading and reaches p[5], while 5 and 6 are refused.
      if (b.dof < 1 || b.dof > n) {
        fio::blank(lpu);
        fio::Rec r;
        r.A(" *** ERROR ***  DEGREE OF FREEDOM").I(b.dof, 2).A(" IS NOT A COORDINATE OF ")
            .A(name.cs().view());
        fio::put(lpu, r);
        traced_error_exit(true, "INIPOS", 1200, lpu, ierr);
        return;
      }
      // A rotation is expected in degrees, as it is converted to radians with the others below.
      // The remaining values hold the present position, so the echo shows the full set although
      // one coordinate changes.
      values[b.dof - 1] = b.position_value;
    } else {
      status = ask_reals(dialogue, "Give " + std::to_string(n) + " coordinates of " + id, n,
                         texts, ranges, values);
      if (traced_error_exit(status < 0, "INIPOS", 1200, lpu, ierr)) return;
    }
    // When every value was kept, nothing is echoed or stored, and the moment couplings keep their
    // carried state.
    if (status == tirs::kAllKept) continue;

    report_heading(lpu, 2, "New initial position for " + id + " :", 35, 1);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t j = offered[k];
      ECHO_REAL_PARAM(ctext(kEchoTexts[j]), ctext(kEchoNames[j]), values[k], 0,
                      j < 3 ? FCStr("(L)") : FCStr("(DEG)"), lpu);
    }
    for (int32_t k = 0; k < n; ++k) {
      const int32_t j = offered[k];
      p[j] = j < 3 ? values[k] : DEG_TO_RAD(values[k]);
    }
    reset_moment_couplings(a, body);
    ierr = 0;
  }
}

void MODSYS(int32_t* ws, int32_t* ipdms, int32_t* ikey, const CurvePlotDevices& plot,
            DialogueArgs& dialogue, int32_t iterm, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr) {
  int32_t s = 0;
  const int32_t level =
      tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, "MODSYS", lpu, s) : 0;
  const TestPrintScope test_print("MODSYS", level, lpu);
  const Arrays a{ws, ipdms};
  const bool batch = BatchModeFlag();
  // The order must match ModifyAction: the menu's answer, counted from 1, is used directly as the
  // action, so the first text has to belong to kSelectEnvironment.
  static const std::vector<std::string> kItems = {
      "Select environment",         "Initial positions",
      "Eliminate degrees of freedom", "Positioning system",
      "Restoring force (incl. environmental force)", "Dynamic positioning",
      "Coupling system"};
  for (;;) {
    int32_t choice = 0;
    if (batch) {
      choice = batch_command_block().modify_option;
    } else {
      choice = answers().menu_choice;
      // The first six texts are shown; the seventh, the coupling system, is left out because
      // interactive runs do not offer it.
      const std::vector<std::string> offered(kItems.begin(), kItems.begin() + 6);
      ask_menu(dialogue, "KEPLAN modify/present system", offered, 44, tirs::kReturnExit, choice,
               ierr);
      if (traced_error_exit(ierr < 0, "MODSYS", 500, lpu, ierr)) return;
      // Just real actions are remembered as the next default. After action 5 the menu opens on 5
      // again, while "Return" leaves the remembered choice as it was.
      if (choice >= kSelectEnvironment && choice <= kDynamicPositioning)
        answers().menu_choice = choice;
    }
    if (choice == kModifyReturn || choice == tirs::kTerminateChoice) break;
    const KeyData<int32_t> key(ikey);
    const int32_t nbdy = key[kNbdy], nikbdy = key[kNikbdy];
    // The label names the failing action in the trace; 1000 stands for the environment selection,
    // which sets none of its own.
    int32_t label = 1000;
    switch (choice) {
      case kInitialPositions:
        label = 2000;
        INIPOS(nbdy, nikbdy, a.ints_or_first(kIkbdy), a.reals_or_first(kPosini), ws, ipdms, dialogue, lpu, ierr);
        break;
      case kEliminateDof:
        label = 3000;
        ELIDOF(nbdy, nikbdy, a.ints_or_first(kIkbdy), a.ints_or_first(kMoelim), dialogue, iterm, lpu, ierr);
        break;
      case kPositioningSystem:
        label = 4000;
        MODPOS(nbdy, nikbdy, a.ints_or_first(kIkbdy), a.ints_or_first(kKelm), a.reals_or_first(kRelm), ikey,
               a.reals_or_first(kConstantArray), a.reals_or_first(kPosini), ws, reinterpret_cast<float*>(ws),
               ipdms, plot, dialogue.ifile, dialogue.iresu, dialogue.pair, 0, iterm, lpu, ierr);
        break;
      case kRestoringForce:
        label = 5000;
        RESFOR(ws, ipdms, plot, dialogue, iterm, tp, lpu, ierr);
        break;
      case kDynamicPositioning:
        label = 6000;
        INIDP(nbdy, nikbdy, key[kNirbdy], a.ints_or_first(kIkbdy), a.ints_or_first(kIrbdy), a.ints_or_first(kKdyn),
              a.reals_or_first(kRdyn), a.ints_or_first(kDpOnArray), dialogue, lpu, ierr);
        break;
      case kCouplingSystem:
        label = 7000;
        MODCPL(ikey, ws, ipdms, a.ints_or_first(kKcpl), a.doubles_or_first(kRcpl), plot, dialogue, iterm, tp, lpu,
               ierr);
        break;
      // The environment selection is the default branch, so a batch option that matches no other
      // case also arrives here.
      default:
        SELENV(ws, ipdms, ikey, a.ints_or_first(kIirwav), a.ints_or_first(kIrewav), a.ints_or_first(kIwinpa), dialogue, lpu,
               ierr);
        // Leaves with SELENV's own status, bypassing both the "MODSYS" trace and the clearing of
        // warnings at the end.
        if (batch) return;
        break;
    }
    // A negative status ends the menu, whereas a positive one is a warning and lets an interactive
    // run go back to the menu.
    if (traced_error_exit(ierr < 0, "MODSYS", label, lpu, ierr)) return;
    if (batch) break;
  }
  if (ierr > 0) ierr = 0;
}

}  // namespace vork
