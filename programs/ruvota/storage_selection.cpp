// Storage parameters of "Set simulation parameters": which channels of the computed kinds are
// stored on the time series file, laid out as the StoredChannelTable (count and first position
// per kind and column) and the ChannelCodeList (one code per stored channel, in position order).
// Positions are given in the calling order: wind velocity, wind force, the force and motion
// kinds, external forces, then the wave kinds.
#include <functional>
#include <string>
#include <vector>

#include "cosim/visualisation_federate.h"
#include "forces/dp_administration.h"
#include "dialogue/tirs.h"
#include "forces/dynamic_general_lines.h"
#include "forces/dynamic_mooring.h"
#include "forces/module/force_module.h"
#include "core/trace.h"
#include "frame/coupling_equipment_channels.h"
#include "frame/coupling_kinds.h"
#include "frame/dp_controller_types.h"
#include "frame/echo.h"
#include "frame/positioning_element_types.h"
#include "frame/thruster_types.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/ruvota/channel_selection.h"
#include "sysfil/dp_system.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Always returns false after setting ierr to -1, so a caller can set the error, leave its trace
// and stop in one return statement. The label tells which step failed. Callers higher up call it
// again with their own name and label, which adds one trace entry per level on the way out.
bool fail(const char* name, int32_t label, int32_t lpu, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(name)), label, lpu, ierr);
  return false;
}

// Drops trailing blanks, so a padded title can be joined into questions and report lines without
// gaps. A text of blanks only becomes an empty string, which the loop test handles before back()
// is called. The text must not be null, as a string is built from it.
std::string trimmed(const char* text) {
  std::string t(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The default of a storage question: the given key in batch, else the built-in answer.
int32_t storage_default(const DialogueContext& d, RunParKey key, int32_t builtin) {
  // kRunParKeyCount stands for a kind without a key. It has to be tested first, because it is a
  // count and not the index of an entry in kRunParKeys. A key that is given wins over the built-in
  // answer, and a non-zero value counts as yes: 5 gives 1, 0 gives 0.
  if (key == kRunParKeyCount || !given(d, key)) return builtin;
  return run_parameters().*kRunParKeys[key].int_value != 0 ? 1 : 0;
}

bool yes_no(const DialogueContext& d, const std::string& question, int32_t deflt, int32_t& answer,
            int32_t& ierr) {
  YESNO(*d.ifile, *d.iresu, d.pair, FCStr(question), deflt, answer, ierr);
  // A positive ierr is cleared, so the storage routines see two outcomes only: zero to go on,
  // negative to stop. Without this a positive value would stay in the caller's ierr after a
  // question that was answered.
  if (ierr > 0) ierr = 0;
  return ierr >= 0;
}

void terminal(const DialogueContext& d, const std::string& line) {
  // Prompts and help lines are shown only when ibatch is 0. Results and errors go to d.lpu instead
  // and do not pass through here.
  if (d.ibatch == 0) fio::put(d.term, line);
}

const char* kStoredByDefault = " is by default STORED on time series file.";
const char* kNotStoredByDefault = " is by default NOT STORED on time series file.";

// The sum part shared by the six-component members: the question for the kind, then per body
// the components, appended to one run per body. `elements` appends the body's element codes to
// the same run after the components.
class SumStorage {
 public:
  // Keeps references to the system, the tables, the kind, the dialogue and ierr, so these must
  // outlive the object. Each storage routine creates it as a local or temporary and finishes with
  // it before returning. Errors are written straight into the caller's ierr.
  SumStorage(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
             const DialogueContext& d, int32_t& ierr, const char* name)
      : s_(s), t_(t), q_(q), interactive_(interactive), d_(d), ierr_(ierr), name_(name),
        title_(trimmed(q.title)) {}

  // Works in three stages: one question for the kind, then for each selected body its components
  // and its element codes, then a report read back from the tables. It returns false only after
  // ierr has been made negative, here or inside the elements callback. The callback returns true
  // to go on with the next body.
  template <class Elements>
  bool run(const char* per_body_intro, Elements elements) {
    // A kind that is selected for no body ends here as a success, before any question is asked and
    // before the "No ... is stored" line can be printed.
    if (t_.count(q_.kind) == 0) return true;
    deflt_ = storage_default(d_, q_.key, q_.deflt);
    int32_t answer = deflt_;
    if (interactive_) {
      terminal(d_, title_ + (deflt_ == 1 ? kStoredByDefault : kNotStoredByDefault));
      // The answer is kept apart from deflt_, because both are needed later: the answer decides
      // whether components are stored at all, and deflt_ is the value each component starts from.
      if (!yes_no(d_, "Store " + title_ + " ?", deflt_, answer, ierr_))
        return fail(name_, 300, d_.lpu, ierr_);
      if (answer == 1 && *d_.iresu >= 2) {
        terminal(d_, per_body_intro);
        terminal(d_, "     ISTO = 0 : mode will not be stored");
        terminal(d_, "     ISTO = 1 : mode will be stored");
      }
    }
    for (int32_t j = 1; j <= t_.nb; ++j) {
      // A body for which the kind was not selected gets no question and no run of codes, so its
      // stored count stays clear of this kind's channels.
      if (t_.kind.kind(q_.kind, j) <= 0) continue;
      const int32_t nd = s_.components(j);
      // The components start at the kind's default; a no stores none of them.
      std::vector<int32_t> isto(static_cast<std::size_t>(nd), answer == 1 ? deflt_ : 0);
      // In batch the components are all stored or all left out, since the answer equals the
      // default. In the dialogue a yes to a kind with default 0 offers each component as 0, so the
      // user still has to switch on the wanted ones. A no skips this question for each body.
      if (interactive_ && answer == 1 && !ask_components(j, isto)) return false;
      const auto body = s_.body(j);
      // The global position of a body whose motion is read from file is stored in all its
      // components, whatever was answered. The override must come after the questions, otherwise
      // the answers would replace it.
      if (q_.kind == kGlobalPositionKind && body[kBodyType] == kMotionInputBody && body[kImportCode] == kMotionFromFile)
        std::fill(isto.begin(), isto.end(), 1);
      // For a body with separated motion, the three motion kinds listed here use codes 11 to 16
      // instead of 1 to 6. Component 3 is then added as code 13, while the force kinds of the same
      // body keep code 3.
      const bool separated = body[kBodyType] == kSeparatedMotionBody &&
                             (q_.kind == kGlobalPositionKind || q_.kind == kGlobalAccelerationKind ||
                              q_.kind == kLocalVelocityKind);
      CodeRun run(t_, q_.kind, j, d_.lpu);
      for (int32_t k = 1; k <= nd; ++k)
        if (isto[k - 1] == 1 && !run.add(separated ? 10 + k : k)) return fail(name_, 350, d_.lpu, ierr_);
      // The element step runs even when the sum itself was declined, so element forces can be
      // stored without their sum. It follows the components because position order is the order of
      // the add calls, and readers find a body's sum channels at the start of its run.
      if (!elements(j, run)) return false;
    }
    report();
    return true;
  }

  // Asks one element question of body j; the answer in `stored`.
  bool element_question(int32_t j, const char* quantity, const char* question, int32_t builtin,
                        RunParKey key, int32_t label, int32_t& stored) {
    // In batch this value is the final answer. In the dialogue it is the default shown to the user
    // and the starting value of the question. The element questions have their own keys and
    // built-in answers, so they don't depend on the answer given for the sum.
    stored = storage_default(d_, key, builtin);
    if (!interactive_) return true;
    std::string line(quantity);
    // The eight X characters mark the place of the body's identifier. A line without them is shown
    // unchanged, as replace may not be called with npos.
    const std::size_t at = line.find("XXXXXXXX");
    if (at != std::string::npos) line.replace(at, 8, s_.id(j));
    terminal(d_, line);
    terminal(d_, stored == 1 ? "is by default STORED on time series file."
                             : "is by default NOT STORED on time series file.");
    // The same variable serves as default and as answer. This works because yes_no takes the
    // default by value, so writing the answer cannot change it.
    if (!yes_no(d_, question, stored, stored, ierr_)) return fail(name_, label, d_.lpu, ierr_);
    return true;
  }

  const char* name() const { return name_; }
  int32_t& ierr() { return ierr_; }
  int32_t lpu() const { return d_.lpu; }

 private:
  const SimulationSystem& s_;
  ChannelTables& t_;
  const StorageKind& q_;
  bool interactive_;
  const DialogueContext& d_;
  int32_t& ierr_;
  const char* name_;
  std::string title_;
  // Set at the start of run and then shared by all bodies of the kind, so the key is looked up
  // once and each body starts from the same default.
  int32_t deflt_ = 0;

  // Takes the defaults in isto and overwrites them with the answers; its size gives the number of
  // components, 3 or 6. The kind must name at least that many components. Kinds with an empty
  // component list are therefore handled by routines that do not use this class.
  bool ask_components(int32_t j, std::vector<int32_t>& isto) {
    const int32_t nd = static_cast<int32_t>(isto.size());
    const std::string block = "Specify storage for " + s_.id(j) + (nd == 3 ? " (3 DOF)" : " (6 DOF)");
    std::vector<FCStr> desc;
    std::vector<float> range;
    // The parameters are all declared as integers by the string of 'I' below, so the answers
    // arrive in isto. The real array is passed along with the same length and is not read
    // afterwards.
    std::vector<float> r(static_cast<std::size_t>(nd), 0.0f);
    for (int32_t k = 0; k < nd; ++k) {
      desc.emplace_back(q_.components[k]);
      // Two range entries are added per component, 0 and 1, matching the ISTO values explained on
      // the terminal. A body with 3 components thus passes six range values.
      range.push_back(0);
      range.push_back(1);
    }
    ASK_PARAMETERS(*d_.ifile, *d_.iresu, d_.pair, FCStr(block), nd, std::string(nd, 'I'),
                   desc.data(), range.data(), r.data(), isto.data(), nullptr, ierr_);
    if (ierr_ > 0) ierr_ = 0;
    if (ierr_ < 0) return fail(name_, 350, d_.lpu, ierr_);
    return true;
  }

  void report() {
    bool any = false;
    // The report reads the tables and not the answers, so it also shows what was stored without
    // being asked for, such as the position of a body with motion from file.
    for (int32_t j = 1; j <= t_.nb; ++j) any = any || t_.stored.count(q_.kind, j) > 0;
    if (!any) {
      fio::put(d_.lpu, "No " + title_ + " is stored ");
      return;
    }
    static const char* kMarks[6] = {"XL   ", "YL   ", "ZL   ", "X-ROT", "Y-ROT", "Z-ROT"};
    fio::blank(d_.lpu);
    fio::put(d_.lpu, title_ + " is stored for the following bodies" + " and modes:");
    fio::put(d_.lpu, "BODY NO.  CHBDY       1      2      3      4      5      6");
    fio::put(d_.lpu, "--------  --------  -----  -----  -----  -----  -----  -----");
    for (int32_t j = 1; j <= t_.nb; ++j) {
      const int32_t n = t_.stored.count(q_.kind, j);
      if (n <= 0) continue;
      std::string field(80, ' ');
      for (int32_t p = t_.stored.first(q_.kind, j); p < t_.stored.first(q_.kind, j) + n; ++p) {
        int32_t k = t_.codes.code(p);
        if (k > 10 && k <= 16) k -= 10;
        // Each mark takes 5 characters in a column of 7, which lines up with the heading above.
        // Component 3 starts at offset 14 and component 6 at offset 35, well inside the 80 blanks
        // of the field. Codes outside 1 to 6 leave no mark.
        if (k >= 1 && k <= 6) field.replace(static_cast<std::size_t>(7 * (k - 1)), 5, kMarks[k - 1]);
      }
      std::string line(5, ' ');
      fio::put_I(line, j, 4);
      line += std::string(6, ' ') + s_.id(j) + "  " + field;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      fio::put(d_.lpu, line);
    }
  }
};

// The element report of the element-level members: per body with element codes, one slot per
// quantity that its first element's codes show stored.
void element_report(const SimulationSystem& s, const ChannelTables& t, int32_t kind,
                    const char* heading, const std::vector<std::string>& slots, int width,
                    const std::vector<std::vector<int32_t>>& slot_codes, int32_t lpu) {
  // Rows are collected first and the heading is written afterwards, so nothing at all is printed
  // when no body has element codes.
  std::vector<std::string> rows;
  for (int32_t j = 1; j <= t.nb; ++j) {
    const int32_t n = t.stored.count(kind, j);
    std::vector<int32_t> first;
    for (int32_t p = t.stored.first(kind, j); p < t.stored.first(kind, j) + n; ++p) {
      const int32_t c = t.codes.code(p);
      // Element codes are ten times the element number plus a digit, so 10 to 19 belong to the
      // first element. That one can stand for the rest because the storage answers hold for all
      // elements of a body. Code 14 gives digit 4, which switches on the slot whose list holds 4.
      if (c >= 10 && c < 20) first.push_back(c - 10);
    }
    if (first.empty()) continue;
    std::string line(5, ' ');
    fio::put_I(line, j, 4);
    line += std::string(6, ' ') + s.id(j) + "  ";
    for (std::size_t q = 0; q < slots.size(); ++q) {
      bool on = false;
      for (int32_t c : slot_codes[q])
        for (int32_t f : first) on = on || f == c;
      // A quantity that is not stored still takes its full width as blanks, so the texts of later
      // slots stay in the same column for each body.
      line += padded(on ? slots[q] : "", static_cast<std::size_t>(width));
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  if (rows.empty()) return;
  fio::blank(lpu);
  fio::put(lpu, heading);
  fio::put(lpu, "BODY NO.  CHBDY  ");
  fio::put(lpu, "--------  --------  ");
  for (const std::string& r : rows) fio::put(lpu, r);
}

}  // namespace

void SPESTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  // These kinds have no elements, so the callback adds nothing and returns true to keep the loop
  // over the bodies going. The result of run can be ignored, since a failure is already in ierr,
  // which the object holds by reference.
  SumStorage(s, t, q, interactive, d, ierr, "SPESTO")
      .run("Specify modes to be stored for each body:", [](int32_t, CodeRun&) { return true; });
}

namespace {

// The element questions of general lines and couplings: the resultant, the three global and
// the three local components (six-component bodies only), each stored for every element of the
// body or for none; a fender coupling adds its two contact values to the local components.
struct ThreeQuantities {
  const char* name;
  const char* shown[3];     // the lines naming the quantity, the body's identifier for XXXXXXXX
  const char* question[3];
  // The arrays shown, question and key run in parallel: index 0 is the resultant, 1 the global and
  // 2 the local components. The struct is filled by position, so a change in the order of its
  // fields must be carried through to GLFSTO and CPLSTO.
  RunParKey key[3];
  const char* report;
  std::function<int32_t(int32_t)> elements;          // the body's elements
  std::function<bool(int32_t, int32_t)> fender;      // element e of body j is a fender
  // The nodes of element e of body j when the run keeps its line dynamic, 0 otherwise; none for
  // elements that have no nodes to store.
  std::function<int32_t(int32_t, int32_t)> dynamic_nodes = nullptr;
  // The equipment of element e of body j whose channels go with its resultant; none for
  // elements without.
  std::function<CouplingEquipment(int32_t, int32_t)> equipment = nullptr;
};

// The node codes of the dynamic general line at line end e of body j, nodes 0 .. n - 1 from the
// body's end with X, Y and Z of each. A line beyond the codes' room is refused with a line
// naming it.
bool add_general_line_node_codes(int32_t j, int32_t e, int32_t n, CodeRun& run, int32_t lpu) {
  // Both limits are tested before the first node code of this line end is added, so a refused line
  // leaves no partial set of nodes. The caller turns the false result into an error that stops the
  // storage step.
  if (e > kDynamicLineStoredElements || n > kDynamicLineStoredNodes) {
    fio::Rec r;
    r.A(" *** ERROR, DYNAMIC GENERAL LINE: LINE END").I(e, 4).A(" OF BODY").I(j, 4).A(" HAS")
        .I(n, 7).A(" NODES;");
    fio::put(lpu, r);
    r.clear().A("     THE NODES ARE STORED FOR LINE ENDS UP TO").I(kDynamicLineStoredElements, 3)
        .A(" OF AT MOST").I(kDynamicLineStoredNodes, 5).A(" NODES");
    fio::put(lpu, r);
    return false;
  }
  // Once an add is refused, the && keeps the remaining calls from being made. Codes go in node by
  // node with X, Y and Z together, so a line with 4 nodes takes 12 consecutive positions.
  bool ok = true;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 1; k <= 3; ++k) ok = ok && run.add(dynamic_general_line_node_code(e, i, k));
  return ok;
}

void store_three_quantities(const SimulationSystem& s, ChannelTables& t, const StorageKind& q,
                            bool interactive, const DialogueContext& d, int32_t& ierr,
                            const ThreeQuantities& m) {
  ierr = 0;
  // The object and the callback below refer to each other's data: the callback puts its questions
  // through sum, which in turn calls it once per selected body. Everything is captured by
  // reference, which holds because run finishes within this function.
  SumStorage sum(s, t, q, interactive, d, ierr, m.name);
  const bool ok = sum.run("Specify modes to be stored for the following body", [&](int32_t j, CodeRun& run) {
    int32_t stored[3] = {0, 0, 0};
    static constexpr int32_t kBuiltin[3] = {1, 0, 0};
    static constexpr int32_t kLabel[3] = {330, 335, 337};
    // A body with 3 components gets only the first two questions. Its local answer stays 0, so no
    // local codes are added for it, and no fender contact values either, as these depend on the
    // same answer.
    for (int32_t i = 0; i < (s.components(j) == 6 ? 3 : 2); ++i)
      if (!sum.element_question(j, m.shown[i], m.question[i], kBuiltin[i], m.key[i], kLabel[i], stored[i]))
        return false;
    // A body holding a line run with line dynamics is asked for its lines' nodes.
    int32_t nodes = 0;
    bool any_dynamic = false;
    // An empty dynamic_nodes means the element kind has no nodes. It is tested before the call
    // because calling an empty std::function throws. The node question then never comes up, nodes
    // stays 0, and the later call for the node count is skipped as well.
    for (int32_t e = 1; m.dynamic_nodes && e <= m.elements(j); ++e)
      any_dynamic = any_dynamic || m.dynamic_nodes(j, e) > 0;
    if (any_dynamic &&
        !sum.element_question(j, "NODE POSITIONS for each DYNAMIC GENERAL LINE of XXXXXXXX",
                              "Store DYNAMIC LINE NODE POSITIONS ?", 0, kRpStoreDynamicLineNodes,
                              345, nodes))
      return false;
    for (int32_t e = 1; e <= m.elements(j); ++e) {
      bool ok = true;
      // Element e owns the codes from 10 * e on: the resultant at 10 * e, global components at +1
      // to +3, local ones at +4 to +6 and fender contact values at +7 and +8. For element 2 this
      // gives 20, 21 to 23, 24 to 26, and 27 and 28.
      if (stored[0] == 1) ok = ok && run.add(10 * e);
      // Winch and compensator channels have no question of their own and follow the resultant.
      // With the resultant declined, or without an equipment function, a default value is used and
      // the function is not called. This q hides the storage kind inside the loop; the kind is
      // used again in the report below.
      const CouplingEquipment q = m.equipment && stored[0] == 1 ? m.equipment(j, e) : CouplingEquipment{};
      if (q.winch_point > 0)
        ok = ok && run.add(coupling_equipment_code(e, kWinchPaidOutChannel)) &&
             run.add(coupling_equipment_code(e, kWinchSpeedChannel));
      if (q.compensator_point > 0)
        ok = ok && run.add(coupling_equipment_code(e, kCompensatorStrokeChannel)) &&
             run.add(coupling_equipment_code(e, kCompensatorForceChannel));
      for (int32_t c = 1; c <= 3 && stored[1] == 1; ++c) ok = ok && run.add(10 * e + c);
      for (int32_t c = 4; c <= 6 && stored[2] == 1; ++c) ok = ok && run.add(10 * e + c);
      if (stored[2] == 1 && m.fender(j, e)) ok = ok && run.add(10 * e + 7) && run.add(10 * e + 8);
      const int32_t n = nodes == 1 ? m.dynamic_nodes(j, e) : 0;
      // The test of ok keeps an earlier refusal from being overwritten by a successful node step.
      // Node codes come last for each element, before the next element's resultant.
      if (ok && n > 0) ok = add_general_line_node_codes(j, e, n, run, d.lpu);
      if (!ok) return fail(m.name, 350, d.lpu, ierr);
    }
    return true;
  });
  // The report is left out after a failure, as the tables may then hold only part of the channels.
  // The lists name the first digit of each group: 0 for the resultant, 1 for the first global and
  // 4 for the first local component.
  if (ok)
    element_report(s, t, q.kind, m.report,
                   {"Total element forces", "3 global components", "3 local components"}, 21,
                   {{0}, {1}, {4}}, d.lpu);
}

}  // namespace

void GLFSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  // General lines have no fender, so that test always answers false, and the equipment function is
  // left empty. The node function is given, which makes the node question possible for bodies with
  // a dynamic line. The lambdas refer to s and j, e come from the caller's loops.
  const ThreeQuantities m{
      "GLFSTO",
      {"RESULTANT FORCE for each GENERAL LINE of XXXXXXXX",
       "GLOBAL FORCE COMPONENTS for each GENERAL LINE of XXXXXXXX",
       "LOCAL FORCE COMPONENTS for each GENERAL LINE of XXXXXXXX"},
      {"Store RESULTANT GENERAL LINE FORCE ?", "Store GLOBAL GENERAL LINE FORCE COMPONENTS ?",
       "Store LOCAL GENERAL LINE FORCE COMPONENTS ?"},
      {kRpStoreResultantGeneralLineForces, kRpStoreGlobalGeneralLineForceComponents,
       kRpStoreLocalGeneralLineForceComponents},
      "GENERAL LINE FORCES are stored for the following bodies",
      [&](int32_t j) { return s.body(j)[kGeneralLineEnds]; },
      [](int32_t, int32_t) { return false; },
      [&](int32_t j, int32_t e) {
        return dynamic_general_line_end_nodes(s.a.ws, s.a.ipdms, j, e);
      }};
  store_three_quantities(s, t, q, interactive, d, ierr, m);
}

namespace {

// The node and segment-end codes of dynamic line e of body j (integer record ki), nodes 0 .. N
// with X, Y and Z of each, then each segment's lower and upper end. A line beyond the codes'
// room is refused with a line naming it.
bool add_dynamic_line_codes(int32_t j, int32_t e, const int32_t* ki, bool nodes, bool ends,
                            CodeRun& run, int32_t lpu) {
  const int32_t n = dynamic_line_nodes(ki), nseg = dynamic_line_segments(ki);
  // The limits are tested whichever of nodes and ends was asked for, so a line with too many nodes
  // is refused even when only its segment ends are wanted. Segments count from 1 and nodes from 0,
  // so the largest accepted segment number stays one below the node limit.
  if (e > kDynamicLineStoredElements || n > kDynamicLineStoredNodes ||
      nseg >= kDynamicLineStoredNodes) {
    fio::Rec r;
    r.A(" *** ERROR, DYNAMIC MOORING LINE: ELEMENT").I(e, 4).A(" OF BODY").I(j, 4).A(" HAS")
        .I(n, 7).A(" NODES;");
    fio::put(lpu, r);
    r.clear().A("     THE NODES AND SEGMENT ENDS ARE STORED FOR ELEMENTS UP TO")
        .I(kDynamicLineStoredElements, 3).A(" OF AT MOST").I(kDynamicLineStoredNodes, 5)
        .A(" NODES");
    fio::put(lpu, r);
    return false;
  }
  // All nodes come before all segment ends, and the lower end before the upper one. A line with 3
  // nodes and 2 segments, with both asked for, adds 9 node codes and then 4 end codes.
  bool ok = true;
  for (int32_t i = 0; nodes && i < n; ++i)
    for (int32_t k = 1; k <= 3; ++k) ok = ok && run.add(dynamic_line_node_code(e, i, k));
  for (int32_t g = 1; ends && g <= nseg; ++g)
    ok = ok && run.add(dynamic_line_segment_code(e, g, kDynamicLineLowerEnd)) &&
         run.add(dynamic_line_segment_code(e, g, kDynamicLineUpperEnd));
  return ok;
}

}  // namespace

void ELMSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  // Compared with the first integer of an element's record, its type. Such an element gets two
  // more channels along with its components.
  constexpr int32_t kFender = 2;
  SumStorage sum(s, t, q, interactive, d, ierr, "ELMSTO");
  const bool ok = sum.run("Specify modes to be stored for each body:", [&](int32_t j, CodeRun& run) {
    int32_t resultant = 0, components = 0;
    // The questions are chained with ||, so the second one is not asked after the first has
    // failed. The ierr set by the failure is what the callers read.
    if (!sum.element_question(j, "RESULTANT FORCE for each POSITIONING ELEMENT of XXXXXXXX",
                              "Store RESULTANT FORCE ?", 1, kRpStoreResultantPositioningElementForces,
                              330, resultant) ||
        !sum.element_question(j, "Force COMPONENTS for each POSITIONING ELEMENT of XXXXXXXX",
                              "Store COMPONENTS ?", 0, kRpStorePositioningElementForceComponents, 340,
                              components))
      return false;
    const auto body = s.body(j);
    const int32_t list = s.key.section_a_start();
    // The body's list holds one-based starts in the element array, hence the - 1 in both steps. A
    // start of 0 or an absent array gives null, which the users of this function test before they
    // read the type.
    const auto element_ints = [&](int32_t e) -> const int32_t* {
      const int32_t start = body.word(list + e - 1);
      return start > 0 && s.a.present(kKelm) ? s.a.ints(kKelm) + (start - 1) : nullptr;
    };
    // A line counts as dynamic when its type lies in the catenary range and line dynamics are
    // requested for it. The null test comes first, so wherever this returns true the element's
    // record can be read. The code step below relies on that when it passes ki on.
    const auto dynamic = [&](int32_t e) {
      const int32_t* ki = element_ints(e);
      return ki && ki[0] >= kFirstCatenaryType && ki[0] <= kLastCatenaryType &&
             dynamic_line_requested(j, e);
    };
    // A body with a line run with line dynamics is asked for its lines' nodes and segment ends.
    int32_t nodes = 0, ends = 0;
    bool any_dynamic = false;
    for (int32_t e = 1; e <= body[kPositioningElements]; ++e) any_dynamic = any_dynamic || dynamic(e);
    if (any_dynamic &&
        (!sum.element_question(j, "NODE POSITIONS for each DYNAMIC MOORING LINE of XXXXXXXX",
                               "Store DYNAMIC LINE NODE POSITIONS ?", 0, kRpStoreDynamicLineNodes,
                               345, nodes) ||
         !sum.element_question(j, "SEGMENT END TENSIONS for each DYNAMIC MOORING LINE of XXXXXXXX",
                               "Store DYNAMIC LINE SEGMENT END TENSIONS ?", 0,
                               kRpStoreDynamicLineSegmentTensions, 346, ends)))
      return false;
    for (int32_t e = 1; e <= body[kPositioningElements]; ++e) {
      const int32_t* ki = element_ints(e);
      // An element without a record gets type 0. It still receives its resultant and component
      // codes, but not the fender values.
      const int32_t type = ki ? ki[0] : 0;
      bool ok = true;
      if (resultant == 1) ok = ok && run.add(10 * e);
      // A line run with line dynamics adds its anchor tension and grounded length.
      if (resultant == 1 && dynamic(e))
        ok = ok && run.add(kDynamicLineCodeBase + 10 * e + kDynamicLineAnchorTension) &&
             run.add(kDynamicLineCodeBase + 10 * e + kDynamicLineGroundedLength);
      for (int32_t c = 1; c <= 3 && components == 1; ++c) ok = ok && run.add(10 * e + c);
      if (components == 1 && type == kFender) ok = ok && run.add(10 * e + 7) && run.add(10 * e + 8);
      // Each of the two quantities can be wanted on its own, and the flags passed on select which
      // codes are added. The test of ok keeps a refused add from being hidden by this assignment.
      if (ok && (nodes == 1 || ends == 1) && dynamic(e))
        ok = add_dynamic_line_codes(j, e, ki, nodes == 1, ends == 1, run, d.lpu);
      if (!ok) return fail("ELMSTO", 350, d.lpu, ierr);
    }
    return true;
  });
  if (ok)
    element_report(s, t, q.kind, "POSITIONING ELEMENT FORCES are stored for the following bodies:",
                   {"Total element forces", "3 element force components"}, 21, {{0}, {1}}, d.lpu);
}

void CPLSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  ThreeQuantities m{
      "CPLSTO",
      {"RESULTANT FORCE for each COUPLING ELEMENT of XXXXXXXX",
       "GLOBAL FORCE COMPONENTS for each COUPLING ELEMENT of XXXXXXXX",
       "LOCAL FORCE COMPONENTS for each COUPLING ELEMENT of XXXXXXXX"},
      {"Store RESULTANT COUPLING ELEMENT FORCE ?", "Store GLOBAL COUPLING FORCE COMPONENTS ?",
       "Store LOCAL COUPLING FORCE COMPONENTS ?"},
      {kRpStoreResultantCouplingElementForces, kRpStoreGlobalCouplingForceComponents,
       kRpStoreLocalCouplingForceComponents},
      "COUPLING ELEMENT FORCES are stored for the following bodies",
      [&](int32_t j) { return s.body(j)[kAttachedCouplings]; },
      [&](int32_t j, int32_t e) {
        // The body's word holds a one-based coupling number, and 0 or less means no coupling. The
        // offset is computed in 64 bits so that a large number times the record length does not
        // overflow. More than 7 channels for the coupling type marks it as one with contact
        // values.
        const int32_t c = s.body(j).word(s.key.coupling_base() + e);
        return c > 0 && s.a.present(kKcpl) &&
               coupling_element_channels(
                   s.a.ints(kKcpl)[int64_t{c - 1} * s.k(kNikcpl) + kCouplingType - 1]) > 7;
      }};
  // Set by name after the initialisation, because dynamic_nodes comes before it in the struct and
  // must stay empty for couplings. An invalid coupling number or an absent array returns the same
  // default value as an element whose resultant is not stored.
  m.equipment = [&](int32_t j, int32_t e) {
    const int32_t c = s.body(j).word(s.key.coupling_base() + e);
    if (c < 1 || !s.a.present(kKcpl)) return CouplingEquipment{};
    return coupling_equipment(s.a.ints(kKcpl) + int64_t{c - 1} * s.k(kNikcpl),
                              s.a.ints_or_null(kCouplingPointArray));
  };
  store_three_quantities(s, t, q, interactive, d, ierr, m);
}

void THRSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  SumStorage sum(s, t, q, interactive, d, ierr, "THRSTO");
  const bool ok = sum.run("Specify modes to be stored for each body:", [&](int32_t j, CodeRun& run) {
    int32_t force = 0;
    if (!sum.element_question(j, "THRUSTER FORCE for INDIVIDUAL THRUSTERS of XXXXXXXX",
                              "Store THRUSTER FORCE ?", 1, kRpStoreThrusterForces, 330, force))
      return false;
    const auto body = s.body(j);
    // The answer is part of the loop condition, so a no skips the thrusters altogether. Thruster 3
    // adds code 31, and 32 follows if its type is a steered one. A thruster without a record has
    // type 0 for that test.
    for (int32_t e = 1; e <= body[kThrusterCount] && force == 1; ++e) {
      const int32_t start = body.word(s.key.section_c_start() + e - 1);
      const int32_t type = start > 0 && s.a.present(kKthr) ? s.a.ints(kKthr)[start - 1] : 0;
      bool ok = run.add(10 * e + 1);
      if (steered_thruster(type)) ok = ok && run.add(10 * e + 2);
      if (!ok) return fail("THRSTO", 350, d.lpu, ierr);
    }
    return true;
  });
  if (ok)
    element_report(s, t, q.kind, "Individual THRUSTERS are stored for the following bodies:",
                   {"Force and direction for each thruster"}, 38, {{1}}, d.lpu);
}

// Asks in groups of named estimators that depend on the body's controller type, so it keeps its
// own loop instead of using SumStorage. For each body it picks the groups, collects one flag per
// estimator, then adds the codes and prints the stored names.
void DYNSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  if (t.count(q.kind) == 0) return;
  const std::string title = trimmed(q.title);
  const int32_t deflt = storage_default(d, q.key, q.deflt);
  int32_t answer = deflt;
  if (interactive) {
    terminal(d, title + (deflt == 1 ? kStoredByDefault : kNotStoredByDefault));
    if (!yes_no(d, "Store " + title + " ?", deflt, answer, ierr)) return (void)fail("DYNSTO", 300, d.lpu, ierr);
    if (answer == 1 && *d.iresu >= 2) terminal(d, "Specify ESTIMATORS to be stored for each body");
  }
  using Group = std::pair<const char*, std::vector<const char*>>;
  // The order of these names fixes the codes, counted from 1 through the groups: 1 to 3 for surge,
  // 4 to 6 for sway, 7 to 9 for yaw and 10 to 12 for the integrated errors. Moving a name would
  // change the meaning of stored codes.
  const std::vector<Group> pid = {
      {"Surge LF positions and velocities", {"Local noisy LF surge", "Local estimated LF surge", "Local est. LF surge vel."}},
      {"Sway LF positions and velocities", {"Local noisy LF sway", "Local estimated LF sway", "Local est. LF sway vel."}},
      {"Yaw LF positions and velocities", {"Noisy LF yaw", "Estimated LF yaw", "Estimated LF yaw velocity"}},
      {"Integrated position errors", {"Integrated surge pos. error", "Integrated sway pos. error", "Integrated yaw pos. error"}}};
  for (int32_t j = 1; j <= t.nb; ++j) {
    if (t.kind.kind(q.kind, j) <= 0) continue;
    const DpRecord<const int32_t, const float> dp = s.dp(j);
    // A body without a DP record gets type 0 and is passed over in silence: no question, no codes
    // and no report line.
    const int32_t type = dp ? dp.type() : 0;
    std::vector<Group> groups;
    std::string prompt, report;
    int32_t label = 0;
    switch (type) {
      case 0:
        continue;
      case kPidController:
        groups = pid, prompt = "Specify PID-estimators for ", report = "PID controller estimators to be stored for ", label = 1200;
        break;
      case kKalmanFilter: {
        // The bias model changes only the names of codes 7 and 8: currents for 0 and bias forces
        // for 1. Another value is refused, because no names are known for it.
        const int32_t bias = dp.word(kDpBiasModel);
        if (bias != 0 && bias != 1) return (void)fail("DYNSTO", 2190, d.lpu, ierr);
        groups = {{"LF positions and velocities", {"Global LF x-position", "Global LF y-position", "LF heading", "Global LF x-velocity", "Global LF y-velocity", "LF heading velocity"}},
                  {"Bias estimation and HF positions", {bias == 0 ? "Global x-current" : "Surge bias force", bias == 0 ? "Global y-current" : "Sway bias force", "Bias moment", "HF surge position", "Hf sway position", "HF yaw"}},
                  {"HF velocities and HF frequencies", {"Hf surge velocity", "HF sway velocity", "Hf yaw velocity", "HF surge frequency", "Hf sway frequency", "HF yaw frequency"}},
                  {"Positioning and estimation errors", {"Surge positioning error", "Sway positioning error", "Heading error", "Surge estimation error", "Sway estimation error", "Heading estimation error"}}};
        prompt = "Specify Kalman filter estimators for ", report = "Kalman filter estimators to be stored for ", label = 2200;
        break;
      }
      case kExternalDpFunction: {
        // Group keeps plain character pointers, so the strings behind them must outlive the
        // groups. Being static and never changed after they are built, these vectors keep the
        // c_str() pointers valid for the calls that follow.
        static const std::vector<std::string> names = [] {
          std::vector<std::string> v;
          for (int i = 1; i <= 36; ++i) v.push_back(std::string("DP help variable no. ") + (i < 10 ? "0" : "") + std::to_string(i));
          return v;
        }();
        static const std::vector<std::string> titles = [] {
          std::vector<std::string> v;
          for (int i = 1; i <= 6; ++i) v.push_back("DP help variables/param. (6), line " + std::to_string(i));
          return v;
        }();
        for (int g = 0; g < 6; ++g) {
          std::vector<const char*> vars;
          // Six groups of six cover the 36 names without overlap. Group index 2 and i = 3 pick
          // entry 15, which is variable number 16 and also gets code 16 below.
          for (int i = 0; i < 6; ++i) vars.push_back(names[static_cast<std::size_t>(6 * g + i)].c_str());
          groups.push_back({titles[static_cast<std::size_t>(g)].c_str(), vars});
        }
        prompt = "Specify external DP variables for ", report = "External DP variables to be stored for ", label = 3200;
        break;
      }
      case kZedpController:
        terminal(d, "No estimators for ZEDP ");
        continue;
      case kVelocityController:
        groups = pid;
        // Only the fourth group differs from the PID list, so codes 1 to 9 mean the same for both
        // controllers and 10 to 12 become the velocity errors.
        groups[3] = {"Integrated body velocity errors", {"Integrated surge vel. error", "Integrated sway vel. error", "Integrated yaw vel. error"}};
        prompt = "Specify velocity PI-estimators for ", report = "Velocity PI-variables to be stored for ", label = 5200;
        break;
      default:
        return (void)fail("DYNSTO", 900, d.lpu, ierr);
    }
    std::vector<int32_t> isto;
    for (const Group& g : groups) {
      // Follows the rule of the six-component kinds: a yes starts each estimator at the kind's
      // default and a no stores none. In batch a body therefore gets all its estimators or none.
      std::vector<int32_t> values(g.second.size(), answer == 1 ? deflt : 0);
      if (interactive && answer == 1) {
        terminal(d, prompt + s.id(j));
        std::vector<FCStr> desc;
        std::vector<float> range, r(values.size(), 0.0f);
        for (const char* v : g.second) {
          desc.emplace_back(std::string_view(v));
          range.push_back(0);
          range.push_back(1);
        }
        ASK_PARAMETERS(*d.ifile, *d.iresu, d.pair, FCStr(std::string_view(g.first)),
                       static_cast<int32_t>(values.size()), std::string(values.size(), 'I'),
                       desc.data(), range.data(), r.data(), values.data(), nullptr, ierr);
        if (ierr > 0) ierr = 0;
        if (ierr < 0) return (void)fail("DYNSTO", label, d.lpu, ierr);
      }
      // Answers are joined in group order, which makes entry code - 1 the flag of the estimator
      // with that code in the loop below.
      isto.insert(isto.end(), values.begin(), values.end());
    }
    CodeRun run(t, q.kind, j, d.lpu);
    std::vector<std::string> stored;
    int32_t code = 0;
    for (const Group& g : groups)
      for (const char* v : g.second) {
        // The code advances for estimators that are not stored too, so a code names the same
        // estimator whatever else was chosen. Storing only "Estimated LF yaw" of a PID controller
        // adds the single code 8, not 1.
        ++code;
        if (isto[static_cast<std::size_t>(code - 1)] != 1) continue;
        if (!run.add(code)) return (void)fail("DYNSTO", label, d.lpu, ierr);
        stored.push_back(v);
      }
    fio::blank(d.lpu);
    if (stored.empty()) {
      fio::put(d.lpu, "No estimators are stored for " + s.id(j));
      continue;
    }
    fio::put(d.lpu, report + s.id(j));
    fio::put(d.lpu, dashes(50));
    for (const std::string& v : stored) fio::put(d.lpu, v);
  }
}

void SPFSTO(const SimulationSystem& s, ChannelTables& t, const StorageKind& q, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  if (t.count(q.kind) == 0) return;
  const std::string title = trimmed(q.title);
  const int32_t deflt = storage_default(d, q.key, q.deflt);
  int32_t any = deflt;
  // Writes one more line to the output before the usual trace. It returns nothing, so the function
  // can end with it in a single return statement.
  auto prompt_failed = [&](int32_t label) {
    fio::put(d.lpu, "ERROR IN SPECIFYING STORAGE OF SPECIFIED FORCES");
    fail("SPFSTO", label, d.lpu, ierr);
  };
  if (interactive && !yes_no(d, "Store " + title + " for any body ?", deflt, any, ierr)) return prompt_failed(300);
  std::vector<std::string> rows;
  for (int32_t j = 1; j <= t.nb && any == 1; ++j) {
    if (t.kind.kind(q.kind, j) <= 0) continue;
    // Each body starts from the kind's default and not from the yes just given, so with default 0
    // the user confirms the bodies one by one. In batch the default is also the first answer, and
    // the bodies are then all stored.
    int32_t store = deflt;
    if (interactive && !yes_no(d, "Store SPECIFIED FORCES for " + s.id(j), deflt, store, ierr))
      return prompt_failed(350);
    if (store != 1) continue;
    const auto body = s.body(j);
    CodeRun run(t, q.kind, j, d.lpu);
    std::string row(5, ' ');
    fio::put_I(row, j, 4);
    row += std::string(6, ' ') + s.id(j) + "  ";
    for (int32_t c = 1; c <= body[kSpecForceCount]; ++c) {
      const int32_t start = body.word(s.key.spec_force_base() + c);
      const int32_t* rec = start > 0 && s.a.present(kKspf) ? s.a.ints(kKspf) + (start - 1) : nullptr;
      int32_t moment = 0;
      // The third word of the record decides how the fourth is read: if it is 1, values above 3
      // count as a moment, otherwise any non-zero value does. Force 3 with the words 1 and 5 is a
      // moment and gets code 1003; as a force it would get 3. A missing record counts as a force.
      if (rec != nullptr) moment = rec[2] == 1 ? (rec[3] > 3 ? 1 : 0) : (rec[3] != 0 ? 1 : 0);
      if (!run.add(1000 * moment + c)) return (void)fail("SPFSTO", 350, d.lpu, ierr);
      fio::put_I(row, 1000 * moment + c, 6);
    }
    rows.push_back(row);
  }
  if (rows.empty()) {
    fio::put(d.lpu, "No " + title + " is stored ");
    return;
  }
  fio::put(d.lpu, title + " is stored for the following bodies:");
  fio::put(d.lpu, "BODY NO.  CHBDY     ");
  fio::put(d.lpu, "--------  --------  ");
  for (const std::string& r : rows) fio::put(d.lpu, r);
}

// Asks nothing: external forces of the selected bodies are stored in full. That is why it takes no
// dialogue context and has its own branch in the table of FORSTO.
void EXFSTO(const SimulationSystem& s, ChannelTables& t, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (t.count(kExternalForceKind) == 0) return;
  for (int32_t j = 1; j <= t.nb; ++j) {
    if (t.kind.kind(kExternalForceKind, j) <= 0) continue;
    const int32_t n = s.components(j);
    const auto body = s.body(j);
    CodeRun run(t, kExternalForceKind, j, lpu);
    bool ok = true;
    for (int32_t k = 1; k <= n; ++k) ok = ok && run.add(k);
    for (int32_t f = 1; f <= body[kExtForceCount] && ok; ++f) {
      // Each force f adds 10 * f and then its components. With 6 components the body starts with
      // codes 1 to 6, and force 1 adds 10 to 16. If the first word of its record is 1, codes 17 to
      // 19 follow.
      ok = run.add(10 * f);
      for (int32_t k = 1; k <= n; ++k) ok = ok && run.add(10 * f + k);
      const int32_t start = body.word(s.key.ext_force_base() + f);
      if (start > 0 && s.a.present(kKxfo) && s.a.ints(kKxfo)[start - 1] == 1)
        for (int32_t k = 7; k <= 9; ++k) ok = ok && run.add(10 * f + k);
    }
    if (!ok) return (void)fail("EXFSTO", 100, lpu, ierr);
  }
}

void WINSTO(const SimulationSystem& s, ChannelTables& t, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  // This return also skips the wind force below, so wind force is handled only when wind velocity
  // is selected for some body.
  if (t.count(kWindVelocityKind) == 0) return;
  for (int32_t j = 1; j <= t.nb; ++j) {
    if (t.kind.kind(kWindVelocityKind, j) <= 0) continue;
    const int32_t w = t.method.word(2, kWindVelocityKind, j);
    CodeRun run(t, kWindVelocityKind, j, d.lpu);
    // The second method word sets the number of velocity channels: 1 stores code 1, 2 stores codes
    // 1 and 2, and another value stores none. Code 1 must be added first to keep the same position
    // in both cases.
    if ((w == 1 || w == 2) && !run.add(1)) return (void)fail("WINSTO", 0, d.lpu, ierr);
    if (w == 2 && !run.add(2)) return (void)fail("WINSTO", 0, d.lpu, ierr);
  }
  const StorageKind wind{kWindForceKind, "WIND FORCE",
                         {"SURGE FORCE", "SWAY FORCE", "HEAVE FORCE", "ROLL MOMENT", "PITCH MOMENT",
                          "YAW MOMENT"},
                         0, kRpStoreWindForces};
  SPESTO(s, t, wind, interactive, d, ierr);
  if (ierr < 0) fail("WINSTO", 0, d.lpu, ierr);
}

void FORSTO(const SimulationSystem& s, ChannelTables& t, bool interactive,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  using Member = void (*)(const SimulationSystem&, ChannelTables&, const StorageKind&, bool,
                          const DialogueContext&, int32_t&);
  const std::vector<std::string> local = {"XL force", "YL force", "ZL force", "XL moment", "YL moment", "ZL moment"};
  const std::vector<std::string> sums = {"Sum XL force", "Sum YL force", "Sum ZL force", "Sum XL moment", "Sum YL moment", "Sum ZL moment"};
  const std::vector<std::string> totals = {"Total XL force", "Total YL force", "Total ZL force", "Total XL moment", "Total YL moment", "Total ZL moment"};
  const std::vector<std::string> position = {"X-position", "Y-position", "Z-position", "Phi", "Theta", "Psi"};
  struct Row {
    int32_t label;
    Member member;  // null: the external forces
    StorageKind q;
  };
  // The order of the rows is the order of positions on the file, so moving a row shifts the
  // channels after it. The labels serve the error trace only and need not ascend. Rows with
  // kRunParKeyCount have no key, so in batch the global position is always stored for its selected
  // bodies.
  const Row rows[] = {
      {600, GLFSTO, {kGeneralLineKind, "SUM GENERAL LINE FORCES", sums, 0, kRpStoreSumGeneralLineForces}},
      {700, SPESTO, {kTotalForceKind, "TOTAL FORCE", local, 0, kRpStoreTotalForces}},
      {800, SPESTO, {kRetardationKind, "RETARDATION FORCE", local, 0, kRpStoreRetardationForces}},
      {900, SPESTO, {kStiffnessKind, "HYDROSTATIC STIFFNESS FORCE", local, 0, kRpStoreHydrosticStiffnessForces}},
      {1000, SPESTO, {kLinearDampingKind, "LINEAR DAMPING FORCE", local, 0, kRpStoreLinearDamping}},
      {1100, SPESTO, {kQuadDampingKind, "QUADRATIC DAMPING FORCE", local, 0, kRpStoreQuadraticDamping}},
      {1120, SPESTO, {kDistributedForceKind, "DISTRIBUTED ELEMENT FORCE", local, 0, kRpStoreDistributedHydrodynamicForces}},
      {1400, SPESTO, {kLinearCurrentKind, "LINEAR CURRENT DRAG FORCE", local, 0, kRpStoreLinearCurrentDrag}},
      {1500, SPESTO, {kQuadCurrentKind, "QUADRATIC CURRENT DRAG FORCE", local, 0, kRpStoreQudraticCurrentDrag}},
      {1900, SPESTO, {kSmallBodyKind, "SMALL BODY HYDRODYNAMIC FORCE", local, 0, kRpStoreSmallBodyHydrodynamicForces}},
      {2000, ELMSTO, {kPositioningKind, "TOTAL POSITIONING FORCE", totals, 0, kRpStoreTotalPositioningForces}},
      {2100, CPLSTO, {kCouplingKind, "SUM COUPLING FORCES", sums, 0, kRpStoreSumCouplingForces}},
      {2600, THRSTO, {kThrusterKind, "SUM THRUSTER FORCES", sums, 0, kRpStoreSumThrusterForces}},
      {2300, DYNSTO, {kDpEstimatorKind, "DP-ESTIMATORS", {}, 0, kRpStoreDynamicPositioningEstimators}},
      {2400, SPFSTO, {kSpecifiedForceKind, "SPECIFIED FORCE", {}, 0, kRpStoreSumSpecifiedForces}},
      {2500, nullptr, {kExternalForceKind, "", {}, 1, kRunParKeyCount}},
      {2900, SPESTO, {kGlobalPositionKind, "GLOBAL POSITION", position, 1, kRunParKeyCount}},
      {3000, SPESTO, {kGlobalAccelerationKind, "GLOBAL ACCELERATION",
                      {"X-acceleration", "Y-acceleration", "Z-acceleration", "2. derivative of phi",
                       "2. derivative of theta", "2. derivative of psi"}, 0, kRpStoreGlobalAcceleration}},
      {3200, SPESTO, {kLocalVelocityKind, "LOCAL VELOCITY",
                      {"Surge velocity", "Sway velovity", "Heave velocity", "Roll angular velocity",
                       "Pitch angular velocity", "Yaw angular velocity"}, 0, kRpStoreLocalVelocity}},
      {3300, SPESTO, {kTotalPositionKind, "TOTAL POSITION", position, 1, kRpStoreGlobalTotalPosition}},
  };
  for (const Row& r : rows) {
    // The external force row has no member function, and of its storage kind nothing is read; the
    // row is there to hold its place in the order.
    if (r.member == nullptr)
      EXFSTO(s, t, d.lpu, ierr);
    else
      r.member(s, t, r.q, interactive, d, ierr);
    // The first failing row ends the loop, and its label shows in the trace which kind it was.
    // Channels added by earlier rows stay in the tables.
    if (ierr < 0) return (void)fail("FORSTO", r.label, d.lpu, ierr);
  }
}

void WAVSTO(const SimulationSystem& s, ChannelTables& t, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t ndirwa = s.k(kNdirwa);
  const bool swell = s.swell();
  auto selected = [&](int32_t k, int32_t j) { return t.kind.kind(k, j) > 0; };
  bool ok = true;
  // After a refused add, ok stays false and later calls do nothing, so the inner loops need no
  // test of their own. The error is raised once, at the end of the function.
  auto add = [&](CodeRun& run, int32_t code) { ok = ok && run.add(code); };
  // Wave elevation and particle motion, bodies and the global origin.
  for (int32_t j = 1; j <= t.nb + 1 && ok; ++j) {
    if (!selected(kWaveElevationKind, j)) continue;
    CodeRun run(t, kWaveElevationKind, j, lpu);
    const int32_t w = t.method.word(2, kWaveElevationKind, j);
    // With method word 1 there is one channel, code 0. With 2 there is one channel per wave
    // direction, so three directions give codes 1, 2 and 3.
    if (w == 1) add(run, 0);
    for (int32_t dd = 1; w == 2 && dd <= ndirwa; ++dd) add(run, dd);
  }
  for (int32_t j = 1; j <= t.nb + 1 && ok; ++j) {
    if (!selected(kWaveParticleKind, j)) continue;
    CodeRun run(t, kWaveParticleKind, j, lpu);
    const int32_t w = t.method.word(2, kWaveParticleKind, j);
    for (int32_t c = 1; w == 1 && c <= 6; ++c) add(run, c);
    // Direction and component are packed into one code: direction 3 with component 2 gives 32. The
    // case without directions uses 1 to 6, which cannot clash because directions start at 1.
    for (int32_t dd = 1; w == 2 && dd <= ndirwa; ++dd)
      for (int32_t c = 1; c <= 6; ++c) add(run, 10 * dd + c);
  }
  // Particle motion at the strips of the slender elements.
  for (int32_t j = 1; j <= t.nb && ok; ++j) {
    if (!selected(kSlenderParticleKind, j) || !s.a.present(kKdhf)) continue;
    const auto body = s.body(j);
    CodeRun run(t, kSlenderParticleKind, j, lpu);
    for (int32_t e = 1; e <= body[kDistElementCount]; ++e) {
      const int32_t* el = s.a.ints(kKdhf) + (body[kDistIntStart] - 1) + int64_t{e - 1} * kDistElementIntWords;
      // Elements with a positive application word get no strip channels here. Their number is
      // still counted, so the codes of the remaining elements do not shift.
      if (el[kElApplication - 1] > 0) continue;
      const int32_t n = std::max(el[kElStrips - 1], 1);
      const int32_t model = el[kElWaveModel - 1];
      const int32_t nc = model == 2 || model == 4 ? 6 : 3;
      for (int32_t st = 1; st <= n; ++st) {
        // For wave models 3 and up only the end strips are stored once there are three or more. An
        // element with 5 strips and model 3 stores strips 1 and 5; with model 1 it stores all
        // five.
        if (n >= 3 && model >= 3 && st != 1 && st != n) continue;
        // The code packs element, strip and component: element 2, strip 5, component 3 gives
        // 20053, and digit 7 adds 20057. The factor 10000 leaves room for strip numbers up to 999.
        for (int32_t c = 1; c <= nc; ++c) add(run, 10000 * e + 10 * st + c);
        add(run, 10000 * e + 10 * st + 7);
      }
    }
  }
  // Diffracted waves at the body's points: components in the order of their table words.
  for (int32_t j = 1; j <= t.nb && ok; ++j) {
    if (!selected(kDiffractedWaveKind, j) || !s.a.present(kDiffEntryArray)) continue;
    const auto body = s.body(j);
    const int32_t words = s.k(kNikfde);
    CodeRun run(t, kDiffractedWaveKind, j, lpu);
    // Maps the seven table words to component digits. The fourth word gets digit 7, so with all
    // words set the codes of point 4 are added as 41, 42, 43, 47, 44, 45 and 46. Position order
    // thus follows the table and not the digits.
    static constexpr int32_t kComponentDigit[7] = {1, 2, 3, 7, 4, 5, 6};
    for (int32_t p = 1; p <= body[kDiffEntryCount]; ++p) {
      const int32_t* rec = s.a.ints(kDiffEntryArray) + (body[kDiffEntryStart] - 1) + int64_t{p - 1} * words;
      const int32_t u = rec[15];
      for (int32_t c = 0; c < 7; ++c)
        if (rec[3 + c] > 0) add(run, 10 * u + kComponentDigit[c]);
    }
  }
  // The resultant and the heading groups of a transfer-function kind: count word `dof_word` and
  // the flags after it in the body's data-group counts.
  auto per_heading = [&](int32_t k, int32_t dof_word, int32_t headings_list, bool drift) {
    for (int32_t j = 1; j <= t.nb && ok; ++j) {
      if (!selected(k, j)) continue;
      const int32_t w = t.method.word(2, k, j);
      CodeRun run(t, k, j, lpu);
      std::vector<int32_t> dofs;
      for (int32_t c = 1; c <= 6; ++c)
        if (s.status(j, dof_word + c) == 1) dofs.push_back(c);
      // Word 4 asks for channels per heading in the drift kind and word 2 in the others. Remaining
      // valid words store the resultant only, and words outside the range of the kind store
      // nothing.
      const bool by_heading = drift ? w == 4 : w == 2;
      if (!drift && w != 1 && w != 2) continue;
      if (drift && (w < 1 || w > 4)) continue;
      const int32_t h = by_heading ? t.heading_count.count(headings_list, j) : 0;
      // Group 0 is the resultant, so with h = 0 the codes are just the component numbers. With two
      // headings and components 1, 2 and 6 the codes are 1, 2, 6, then 11, 12, 16, then 21, 22,
      // 26.
      for (int32_t m = 0; m <= h; ++m)
        for (int32_t c : dofs) add(run, 10 * m + c);
      // Swell headings repeat the pattern with 10000 added, starting at heading 1: the resultant
      // has already been stored and gets no swell counterpart. Heading 2, component 6 gives 10026.
      if (drift && by_heading && swell)
        for (int32_t m = 1; m <= t.heading_count.count(kSwellDriftForceHeadings, j); ++m)
          for (int32_t c : dofs) add(run, 10000 + 10 * m + c);
    }
  };
  // The second argument is the word just before six component flags, so 9 reads status words 10 to
  // 15. The calls stand in position order, which is why the QTF kind follows only after the wave
  // drift damping.
  per_heading(kFirstOrderForceKind, 9, kFirstOrderForceHeadings, false);
  per_heading(kFirstOrderMotionKind, 16, kFirstOrderMotionHeadings, false);
  per_heading(kDriftForceKind, 27, kDriftForceHeadings, true);
  // Wave drift damping: the three damping forces, then the coefficients per heading.
  int32_t damping_bodies = 0;
  for (int32_t j = 1; j <= t.nb && ok; ++j) {
    const int32_t kd = t.kind.kind(kDriftDampingKind, j);
    // Such bodies store the three damping forces and no coefficients. They are taken even when the
    // kind value is not positive, as long as the first method word is 1.
    const bool forces_only = kd == kResultChannel || t.method.word(1, kDriftDampingKind, j) == 1;
    if (!forces_only && kd <= 0) continue;
    ++damping_bodies;
    CodeRun run(t, kDriftDampingKind, j, lpu);
    for (int32_t c : {1, 2, 6}) add(run, c);
    if (forces_only) continue;
    std::vector<int32_t> flagged;
    for (int32_t c = 1; c <= 9; ++c)
      if (s.body_word(j, 119 + c) > 0) flagged.push_back(c);
    const int32_t w = t.method.word(2, kDriftDampingKind, j);
    // Without headings the coefficients use the codes of heading 1, so flags 1 and 4 give 11 and
    // 14, and 10011 and 10014 with swell. With headings, heading 2 gives 21 and 24 instead.
    if (w == 1) {
      for (int32_t c : flagged) add(run, 10 + c);
      for (int32_t c : flagged)
        if (swell) add(run, 10010 + c);
    } else if (w == 2) {
      for (int32_t m = 1; m <= t.heading_count.count(kDriftDampingHeadings, j); ++m)
        for (int32_t c : flagged) add(run, 10 * m + c);
      for (int32_t m = 1; swell && m <= t.heading_count.count(kSwellDriftDampingHeadings, j); ++m)
        for (int32_t c : flagged) add(run, 10000 + 10 * m + c);
    }
  }
  // Replaces the count in the table by the number of bodies that really got damping channels,
  // including those with the forces only.
  t.count(kDriftDampingKind) = damping_bodies;
  per_heading(kQtfForceKind, 47, kQtfForceHeadings, false);
  if (!ok) fail("WAVSTO", 100, lpu, ierr);
}

void DEFSTO(const SimulationSystem& s, ChannelTables& t, const DialogueContext& d,
            int32_t& nstore, int32_t& ierr) {
  ierr = 0;
  nstore = 0;
  // Positions count from 1, and the storage routines below share this counter through the tables.
  // It has to be reset before the first of them, as the number of stored channels is taken from it
  // at the end.
  t.next = 1;
  heading(d, 2, {"========================", "== STORAGE PARAMETERS ==", "========================"});
  CalcIntParams<int32_t> ci(t.calc_int);
  int32_t vis = 0;
  const bool hla = s.k(kHlaFlag) == 1;
  if (!hla) {
    const int32_t saved = GET_TIRS_SWITCH(tirs::kIdentWords);
    SET_TIRS_SWITCH(tirs::kIdentWords, 3);
    std::string question = "Write visualization file ?";
    if (!HLA_VISUALIZATION_AVAILABLE()) {
      question += " (Inactive)";
      question.resize(50, ' ');
    }
    const bool ok = yes_no(d, question, storage_default(d, kRpWriteVisFile, 0), vis, ierr);
    // The switch is put back before the answer is checked, so a failed question does not leave the
    // changed setting behind for later dialogue.
    SET_TIRS_SWITCH(tirs::kIdentWords, saved);
    if (!ok) return (void)fail("DEFSTO", 154, d.lpu, ierr);
    if (vis == 1) ci[kWriteVisualisation] = 1;
  }
  if ((hla || vis == 1) && HLA_VISUALIZATION_AVAILABLE()) {
    const int32_t metwav = t.metwav();
    bool long_crested = metwav == kVisualisationWaves;
    if (metwav >= kFftWaves && metwav <= kCosineWaves) {
      if (s.k(kIrew) > 0 && s.a.present(kIrewav)) {
        // Regular waves of one direction are a long-crested sea of one component each.
        const int32_t* r = s.a.ints(kIrewav) + int64_t{s.k(kIrew) - 1} * kRegularWaveRecordWords;
        const int32_t n = r[kRegularComponents - 1];
        const float* dirs = n > 1 && s.a.present(kRrewav)
                                ? s.a.reals(kRrewav) + (r[kRegularBlockStart - 1] - 1) +
                                      3 * int64_t{n}
                                : nullptr;
        long_crested = n == 1 || (dirs && one_wave_direction(dirs, n));
      } else if (const int32_t* r = s.irregular_record()) {
        // Used only when there is no regular wave. An irregular sea is long-crested if neither the
        // wind sea nor the swell is spread and there is no swell spectrum, since swell could come
        // from a second direction.
        long_crested = r[kWindSeaSpreading - 1] == 0 && r[kSwellSpreading - 1] == 0 &&
                       r[kSwellSpectrum - 1] == 0;
      }
    }
    if (long_crested) ci[kExportWave] = 1;
  }
  int32_t defaults = 0;
  if (!yes_no(d, "Default storage parameters ?", 0, defaults, ierr)) return (void)fail("DEFSTO", 190, d.lpu, ierr);
  // Anything but a yes leads to the separate questions. With a yes the routines below run as in
  // batch, taking given keys and built-in answers.
  const bool interactive = defaults != 1;
  // The order of these three calls sets the positions on the file: wind first, forces and motions
  // next, waves last. Each is checked at once, so the next does not add channels after a failure.
  WINSTO(s, t, interactive, d, ierr);
  if (ierr < 0) return (void)fail("DEFSTO", 200, d.lpu, ierr);
  FORSTO(s, t, interactive, d, ierr);
  if (ierr < 0) return (void)fail("DEFSTO", 200, d.lpu, ierr);
  WAVSTO(s, t, d.lpu, ierr);
  if (ierr < 0) return (void)fail("DEFSTO", 400, d.lpu, ierr);
  // next is the first free position, so one less is the number of stored channels: after five
  // channels it stands at 6.
  nstore = t.next - 1;
  // Without a stored channel there is nothing to divide into blocks and no series to write.
  if (nstore == 0) {
    fio::put(d.lpu, " *** ERROR, No channel is selected for storage on the time series file;");
    fio::put(d.lpu, "            store at least one response (the positions are stored by default)");
    return (void)fail("DEFSTO", 500, d.lpu, ierr);
  }
}

}  // namespace vork
