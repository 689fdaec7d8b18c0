/*
 * Runs a snapshot plot of the system geometry, either the static configuration or chosen steps of
 * a stored simulation. The model is first built from the result arrays and the stored line-node
 * channels are attached to it; a dialogue then fills one answers record, which the later steps
 * read. SnapshotPlot carries the work in a fixed order: answers, time steps, point counts, wave
 * elevation, stored motions, placed geometry, texts, output. Each step relies on sizes, counts or
 * workspace arrays left by earlier ones. A negative ierr stops the chain, and the work arrays are
 * released on success, on failure and when the user skips the plot.
 */
#include "programs/zobane/snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/coupling_kinds.h"
#include "frame/dynamic_line_channels.h"
#include "frame/namespaces.h"
#include "frame/positioning_element_ends.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/zobane/series/plot_file.h"
#include "programs/zobane/series/series_fetch.h"
#include "programs/zobane/wave_elevation.h"
#include "qob/database.h"

namespace vork {

namespace {
const char* const kDofNames[6] = {"X-TRANSLATION", "Y-TRANSLATION", "Z-TRANSLATION",
                                  "X-ROTATION",    "Y-ROTATION",    "Z-ROTATION"};
// Indexed by projection - 1, so the order must follow the projection menu: 1 is YZ, 2 is XZ, 3 is
// XY and 4 is XYZ.
const char* const kProjectionCodes[4] = {"YZ", "XZ", "XY", "XYZ"};

// Turns the inclusive curve range of a body into a count; a range whose last lies below its first
// counts as no curves instead of a negative number.
int32_t curves_of_body(const SnapshotModel& m, int32_t b) {
  int32_t first = 0, last = 0;
  m.curves_of(b, first, last);
  return std::max(last - first + 1, 0);
}
// A coupling counts for a body when either end is on it, and once if both are. A coupling between
// bodies 1 and 2 therefore shows up in both rows of the table, so the column can add up to more
// than the number of couplings.
int32_t couplings_of_body(const SnapshotModel& m, int32_t b) {
  int32_t n = 0;
  for (const SnapshotCoupling& c : m.couplings) n += c.body1 == b || c.body2 == b;
  return n;
}
int32_t drawn_couplings(const SnapshotModel& m) {
  int32_t n = 0;
  for (const SnapshotCoupling& c : m.couplings) n += SnapshotModel::drawn(c);
  return n;
}

// The snapshot dialogue, its questions in order, over one run's answers.
class Dialogue {
 public:
  // Holds references throughout: the answers and the status belong to the caller and are written
  // as the questions are answered, so a dialogue that fails halfway leaves the earlier answers
  // changed.
  Dialogue(OutputRun& out, const SnapshotModel& m, const SnapshotResults& res, SnapshotAnswers& a,
           int32_t& ierr)
      : o_(out), r_(*out.run), m_(m), res_(res), a_(a), ierr_(ierr) {}

  // Asks in dependency order: the output type decides whether waves and channels matter, the
  // projection decides which translations are needed, and the body choice sets the element and
  // coupling counts that the next questions can only reduce to zero.
  void run() {
    ierr_ = 0;
    if (!output_type() || !projection()) return fail();
    for (;;) {
      // A status of 0 means the chosen body has nothing to draw, so the table and the question
      // come again; 1 leaves the loop.
      const int32_t st = bodies();
      if (st < 0) return fail();
      if (st == 1) break;
    }
    if (!elements_and_couplings() || !waves() || !channels()) return fail();
    echo();
    a_.ident = (a_.output == kStaticConfiguration ? "Static " : "");
    std::string code = kProjectionCodes[a_.projection - 1];
    // Two-letter codes are padded on the left to three characters, so that the identifications
    // line up: XY gives "Static  XY plot" and XYZ gives "Static XYZ plot".
    code.insert(0, 3 - code.size(), ' ');
    a_.ident += code + (a_.output == kStaticConfiguration ? " plot" : " snapshot");
  }

 private:
  int32_t lpu() const { return r_.lpu; }
  int32_t term() const { return r_.term_out; }
  bool batch() const { return r_.ibatch == 1; }
  int32_t nb() const { return m_.nbody; }
  void fail() {
    // Keeps a negative status already set, such as the -2 of a missing translation, and gives -1
    // to failures that set none. The label in the trace tells which question was being handled.
    if (ierr_ >= 0) ierr_ = -1;
    TRACE_ERROR_RETURN("RIDSNS", label_, lpu(), ierr_);
  }
  void both(const std::string& l) {
    fio::put(lpu(), l);
    if (!batch()) fio::put(term(), l);
  }
  // A positive status of the library is a warning: cleared.
  bool ok(int32_t st) {
    if (st < 0) {
      ierr_ = -1;
      return false;
    }
    ierr_ = 0;
    return true;
  }
  bool menu(const std::string& title, std::initializer_list<const char*> items, int32_t& choice) {
    std::vector<FText<60>> texts;
    for (const char* t : items) texts.emplace_back(FCStr(std::string_view(t)));
    // The views are taken in a second loop, once all the texts are in place: a vector that grows
    // moves its elements, and views taken earlier would point at released storage.
    std::vector<FCStr> views;
    for (const auto& t : texts) views.push_back(t.cs());
    std::string t = title;
    int32_t st = 0;
    MENU(r_.ifile, r_.iresu, o_.pair, FStr(t), static_cast<int32_t>(views.size()), views.data(),
         tirs::kNoExitOption, choice, st);
    return ok(st);
  }
  // The default is 1 for yes and 0 for no. Any reply other than 1 counts as no, and the answer is
  // meaningful only when the method returns true.
  bool yes_no(const char* q, int32_t deflt, bool& answer) {
    int32_t d = deflt, an = 0, st = 0;
    YESNO(r_.ifile, r_.iresu, o_.pair, FCStr(std::string_view(q)), d, an, st);
    answer = an == 1;
    return ok(st);
  }
  // The ranges hold a low and a high limit per parameter. Reals and ints are both indexed by the
  // parameter's position, not packed by type: with types "IRRR" the integer is ints[0] and the
  // reals are reals[1] to reals[3], which is why callers leave unused entries in both arrays.
  bool parameters(const char* title, const char* types, std::initializer_list<const char*> names,
                  const float* ranges, float* reals, int32_t* ints) {
    std::vector<FCStr> d;
    for (const char* n : names) d.emplace_back(std::string_view(n));
    std::string unused(8, ' ');
    // All text entries share one eight-character buffer. That is enough as long as no caller asks
    // for a text parameter, since the entries would overwrite each other.
    std::vector<FStr> texts(d.size(), FStr(unused));
    int32_t st = 0;
    ASK_PARAMETERS(r_.ifile, r_.iresu, o_.pair, FCStr(std::string_view(title)),
                   static_cast<int32_t>(d.size()), FCStr(std::string_view(types)), d.data(),
                   ranges, reals, ints, texts.data(), st);
    return ok(st);
  }

  bool output_type() {
    label_ = 100;
    a_.output = kStaticConfiguration;
    const char* texts[2] = {"Static system configuration", "Snapshot from dynamic simulation"};
    // Without time domain results there is no simulation to take a snapshot from, so the static
    // configuration is chosen without a question. Otherwise the menu starts from choice 2, the
    // snapshot.
    if (res_.time_domain) {
      int32_t choice = 2;
      if (!menu("Output type", {texts[0], texts[1]}, choice)) return false;
      a_.output = choice == 1 ? kStaticConfiguration : kDynamicSnapshot;
    }
    a_.title = texts[a_.output == kStaticConfiguration ? 0 : 1];
    fio::blank(lpu());
    fio::put(lpu(), "Identification of response :");
    fio::put(lpu(), "----------------------------");
    fio::blank(lpu());
    fio::put(lpu(), a_.title);
    return true;
  }

  bool projection() {
    label_ = 110;
    static const char* const texts[4] = {"2D - plot: Y-Z coordinates", "2D - plot: X-Z coordinates",
                                         "2D - plot: X-Y coordinates",
                                         "3D - plot: X-Y-Z coordinates"};
    int32_t choice = 4;
    if (!menu("Projection type", {texts[0], texts[1], texts[2], texts[3]}, choice)) return false;
    // The projection is used as an index minus one here and in run(), so it is held to 1 to 4
    // before anything reads it.
    a_.projection = std::clamp(choice, 1, 4);
    fio::put(lpu(), std::string("Projection type ") + texts[a_.projection - 1]);
    return true;
  }

  // 1 when a selection is made, 0 to show the table again, -1 on failure.
  int32_t bodies() {
    label_ = 120;
    fio::put(term(), "The following geometry data is stored");
    fio::put(term(), " IBDY    CHBDY  NCURV  NELM   NCPL");
    fio::put(term(), "------  ------- ------ ------ ------");
    // Totals over all bodies; they decide whether there is anything to plot at all and become the
    // element count when all bodies are chosen.
    int32_t curves = 0, elements = 0;
    for (int32_t b = 1; b <= nb(); ++b) {
      const int32_t nc = curves_of_body(m_, b), ne = static_cast<int32_t>(m_.elements[b - 1].size());
      curves += nc;
      elements += ne;
      fio::Rec r;
      r.X(1).I(b, 4).X(3).A(m_.body_id[b - 1], 8).X(2).I(nc, 4).X(2).I(ne, 4).X(2)
          .I(couplings_of_body(m_, b), 4);
      fio::put(term(), r);
    }
    const int32_t ncpl = static_cast<int32_t>(m_.couplings.size());
    // Checked before the question, because no body number could give a plot. This ends the
    // dialogue in batch and at the terminal alike.
    if (elements == 0 && ncpl == 0 && curves == 0) {
      if (!batch()) fio::put(term(), "NO GEOMETRIC DATA TO GIVE ANY SNAPSHOT STORED");
      fio::put(lpu(), "NO GEOMETRIC DATA TO GIVE ANY SNAPSHOT STORED");
      return -1;
    }
    fio::put(term(), "JBDY = 0: Geometry of all bodies will be prepared");
    fio::put(term(), "JBDY > 0: Geometry of JBDY will be prepared");
    const float range[2] = {0.0f, static_cast<float>(nb())};
    float unused = 0;
    // The earlier answer serves as the default. It is clamped because it may stem from a system
    // with more bodies: 7 becomes 3 when the present system has three.
    int32_t jbdy = std::clamp(a_.jbdy, 0, nb());
    if (!parameters("Body number to be analysed", "I", {"Body number to be analysed"}, range,
                    &unused, &jbdy))
      return -1;
    a_.jbdy = jbdy;
    // With one body chosen its own elements count and the couplings are left out, whereas body 0
    // takes the totals of the whole system.
    if (jbdy > 0) {
      a_.nelm = static_cast<int32_t>(m_.elements[jbdy - 1].size());
      a_.ncpl = 0;
      if (curves_of_body(m_, jbdy) == 0 && a_.nelm == 0 && couplings_of_body(m_, jbdy) == 0) {
        // A batch run has nobody to ask again, so an empty body ends the dialogue there; at the
        // terminal the 0 returned makes run() show the table once more.
        if (batch()) {
          fio::Rec r;
          r.A("BODY NO").I(jbdy, 5);
          fio::put(lpu(), r);
          fio::put(lpu(), "BODY IDENTIFIER . . . . . . . . . . - CHBDY  = " + m_.body_id[jbdy - 1]);
          return -1;
        }
        fio::put(term(), " *** ERROR INPUT, no geometry data stored for this body");
        return 0;
      }
    } else {
      a_.nelm = elements;
      a_.ncpl = ncpl;
    }
    return 1;
  }

  bool elements_and_couplings() {
    label_ = 130;
    // The curves that will be drawn: those of the chosen body, or the sum over all bodies when the
    // choice is 0.
    const int32_t curves = a_.jbdy > 0 ? curves_of_body(m_, a_.jbdy) : [&] {
      int32_t n = 0;
      for (int32_t b = 1; b <= nb(); ++b) n += curves_of_body(m_, b);
      return n;
    }();
    bool yes = true;
    // The question comes up only when there are curves beside the elements. With no curves the
    // elements are all there is to draw and stay included without asking.
    if (curves > 0 && a_.nelm > 0) {
      if (!yes_no("Include geometry of positioning elements ?", 1, yes)) return false;
      if (!yes) a_.nelm = 0;
    }
    if (a_.jbdy == 0 && curves > 0 && a_.ncpl > 0) {
      if (!yes_no("Include geometry of coupling elements ?", 1, yes)) return false;
      if (!yes) a_.ncpl = 0;
    }
    return true;
  }

  bool waves() {
    label_ = 140;
    // Cleared first, because the answers record can still hold the choices of an earlier plot, and
    // the returns below would otherwise leave waves or the animation grid switched on. One line
    // across is the value for everything but animation files.
    a_.waves = false;
    a_.animation = false;
    a_.np = 1;
    if (a_.output != kDynamicSnapshot || !res_.wave_components) return true;
    if (!yes_no("Calculate wave elevation ?", 0, a_.waves)) return false;
    if (!a_.waves) return true;
    const float ranges[8] = {2, 1000, 0, 360, -10000, 10000, -10000, 10000};
    // The direction is proposed afresh each time, 90 degrees for the YZ projection and 0 for the
    // others, while the number of elevations and the offsets are proposed from the answers record.
    float reals[4] = {0, a_.projection == kProjectionYZ ? 90.0f : 0.0f, a_.a1, a_.a2};
    int32_t ints[4] = {a_.nw, 0, 0, 0};
    if (!parameters("Wave elevation parameters", "IRRR",
                    {"Number of wave elevations", "Direction for wave elevation",
                     "Offset at end 1", "Offset at end 2"},
                    ranges, reals, ints))
      return false;
    a_.nw = ints[0];
    // Asked in degrees but kept in radians, so the stored value must not be offered as a default
    // in the question: 90 typed is about 1.571 stored.
    a_.direction = reals[1] * kRadiansPerDegree;
    a_.a1 = reals[2];
    a_.a2 = reals[3];
    // The second set of parameters, for the grid across the wave direction, belongs to the
    // animation files, which are offered for the three-dimensional projection alone.
    if (a_.projection != kProjectionXYZ) return true;
    if (!yes_no("Make GLview output ?", 0, a_.animation)) return false;
    if (!a_.animation) return true;
    const float r2[6] = {2, 1000, -10000, 10000, -10000, 10000};
    float reals2[3] = {0, a_.b1, a_.b2};
    int32_t ints2[3] = {a_.np > 1 ? a_.np : 50, 0, 0};
    if (!parameters("Perpendicular wave elevation parameters", "IRR",
                    {"Number of wave elevations", "Offset at end 1", "Offset at end 2"}, r2,
                    reals2, ints2))
      return false;
    a_.np = ints2[0];
    a_.b1 = reals2[1];
    a_.b2 = reals2[2];
    return true;
  }

  // Builds the list of series to fetch and the maps into it. Column numbers start at 1 and 0 means
  // not fetched. The running column must stay equal to the length of the series list, since the
  // fetch returns one column per listed series in that order.
  bool channels() {
    label_ = 150;
    a_.column.assign(static_cast<std::size_t>(6 * nb()), 0);
    a_.series.clear();
    // The index one past the last body's elements is the number of elements of all bodies, so each
    // element has one entry whether its body is selected or not.
    a_.node_column.assign(static_cast<std::size_t>(m_.element_index(nb() + 1, 0)), 0);
    if (a_.output != kDynamicSnapshot) return true;
    int32_t column = 0;
    for (int32_t b = 1; b <= nb(); ++b) {
      if (!m_.selected(b, a_.jbdy)) continue;
      const int32_t type = m_.body_type[b - 1];
      // The kind decides where IDCHCK looks: bodies with separated motion are read from the total
      // position, the others from the global position.
      const int32_t iresp = type == kSeparatedMotionBody ? response_kinds::kTotalPositionKind
                                                         : response_kinds::kGlobalPositionKind;
      const int32_t before = column;
      for (int32_t k = 1; k <= 6; ++k) {
        const bool translation = k <= 3;
        // The projection number equals the number of the axis it leaves out: 1 (YZ) drops X, 2
        // (XZ) drops Y and 3 (XY) drops Z. XYZ is 4, which no translation matches, so all three
        // are kept.
        if (translation && k == a_.projection) continue;  // the axis the projection drops
        if (!translation && type == kSmallVolumeBody) continue;
        int32_t series = 0, st = 0;
        // Rotations are taken when stored and skipped silently otherwise.
        IDCHCK(k, iresp, b, res_, m_, series, batch() || !translation, term(),
               translation ? lpu() : 0, st);
        if (st < 0) {
          if (translation) {
            ierr_ = st;
            return false;
          }
          continue;
        }
        // Example: if body 1 takes columns 1 to 6 and body 2 has no stored X-rotation, body 2's
        // translations in XYZ get 7, 8 and 9, its X-rotation stays 0 and its Y-rotation gets 10.
        a_.column[6 * (b - 1) + k - 1] = ++column;
        a_.series.push_back(series);
      }
      if (a_.jbdy > 0 && column == before) return false;
    }
    // The dynamic lines drawn through their stored nodes, their columns after the motions'.
    for (int32_t b = 1; b <= nb() && a_.nelm > 0; ++b) {
      if (!m_.selected(b, a_.jbdy)) continue;
      for (std::size_t k = 0; k < m_.elements[b - 1].size(); ++k) {
        const SnapshotElement& e = m_.elements[b - 1][k];
        if (e.stored_nodes() < 2) continue;
        // Keeps the first column of the element, its nodes following as three coordinates each.
        // After 6 motion columns, a line with 4 stored nodes starts at column 7 and ends at 18,
        // and the next one starts at 19.
        a_.node_column[static_cast<std::size_t>(m_.element_index(b, k))] = column + 1;
        a_.series.insert(a_.series.end(), e.node_series.begin(), e.node_series.end());
        column += 3 * e.stored_nodes();
      }
    }
    return true;
  }

  void echo() {
    fio::Rec r;
    if (a_.jbdy > 0) {
      r.A("BODY NO").X(5).A("JBDY").I(a_.jbdy, 6);
      fio::put(lpu(), r);
      fio::put(lpu(), "Body identifier . . . . . . . . . . - CHBDY  = " + m_.body_id[a_.jbdy - 1]);
    } else {
      r.A("BODY NO").I(0, 6).A("  ie. geometry of all bodies will be prepared");
      fio::put(lpu(), r);
    }
    // Reports the counts as they stand after the include questions, so elements that were declined
    // appear as not included.
    const bool e = a_.nelm > 0, c = a_.ncpl > 0;
    fio::put(lpu(), e && c ? "geometry of positioning and coupling elements are included"
                    : e    ? "geometry of positioning elements are included"
                    : c    ? "geometry of coupling elements are included"
                           : "geometry of positioning and coupling elements are not included");
  }

  OutputRun& o_;
  ProgramRun& r_;
  const SnapshotModel& m_;
  const SnapshotResults& res_;
  SnapshotAnswers& a_;
  int32_t& ierr_;
  // Trace label of the question in progress. Each question sets it first, so that fail() can name
  // the place.
  int32_t label_ = 100;
};

}  // namespace

// Finds the series number of one degree of freedom in a body's stored response. It returns the
// first match; series stays 0 on failure, with -1 for a response kind outside the position kinds
// and -2 when the channel is not stored.
void IDCHCK(int32_t dof, int32_t iresp, int32_t body, const SnapshotResults& res,
            const SnapshotModel& model, int32_t& series, bool batch, int32_t term, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  series = 0;
  const auto both = [&](const std::string& l) {
    if (lpu > 0) fio::put(lpu, l);
    if (!batch) fio::put(term, l);
  };
  if (iresp < response_kinds::kGlobalPositionKind || iresp > response_kinds::kTotalPositionKind) {
    both("RESPONSE NUMBER OUT OF ORDER, ");
    both("");
    fio::Rec r;
    r.A("29 <= IRESP <= 33, IRESP = ").I(iresp, 5);
    both(r.str());
    ierr = -1;
    return;
  }
  // The table has one block per body with a pair of integers per response slot: the number of
  // channels and the position of the first. With 40 slots, body 3 and response 31 start at offset
  // 2 * 80 + 60 = 220; a pair of 1 and 9 there means one channel, series 9.
  const int32_t* rec = res.storage + int64_t{body - 1} * 2 * res.slots + 2 * (iresp - 1);
  for (int32_t k = 0; k < rec[0]; ++k) {
    const int32_t position = rec[1] + k;
    // The last digit of a channel code is the degree of freedom and the digits before it tell
    // other things apart: code 15 matches 5, the Y-rotation, and 11 matches 1, the X-translation.
    if (res.codes[position - 1] % 10 == dof) {
      series = position;
      return;
    }
  }
  both(std::string("NO RESPONSE STORED FOR RESPONSE: ") + kDofNames[dof - 1]);
  fio::Rec r;
  // The body number is checked here only to choose its identifier for the message; the lookup
  // above has already used it, so callers must pass a body within the table.
  r.I(body, 4).X(2).A(body >= 1 && body <= model.nbody ? model.body_id[body - 1] : "");
  both(r.str());
  ierr = -2;
}

void RIDSNS(OutputRun& out, const SnapshotModel& model, const SnapshotResults& res,
            SnapshotAnswers& a, int32_t& ierr) {
  Dialogue(out, model, res, a, ierr).run();
}

// Lists the points of each set in the order curves, elements, drawn couplings, wave line, and
// repeats that list for each step. Two curves of 5 and 8 points, one coupling and a wave line of
// 20 over two steps give 5, 8, 2, 20, 5, 8, 2, 20. Since all steps have equal lists, dividing the
// size by the number of steps gives the sets per step.
std::vector<int32_t> snapshot_set_counts(const SnapshotModel& model, int32_t jbdy, int32_t nelm,
                                         int32_t ncpl_drawn, int32_t nw, int32_t ns,
                                         const int32_t* node_column) {
  std::vector<int32_t> step;
  for (int32_t b = 1; b <= model.nbody; ++b) {
    if (!model.selected(b, jbdy)) continue;
    int32_t first = 0, last = 0;
    model.curves_of(b, first, last);
    for (int32_t c = first; c <= last; ++c) step.push_back(model.points_of_curve(c));
  }
  // The elements of the selected bodies (NELM of them, or none).
  for (int32_t b = 1; b <= model.nbody && nelm > 0; ++b) {
    if (!model.selected(b, jbdy)) continue;
    for (std::size_t k = 0; k < model.elements[b - 1].size(); ++k)
      step.push_back(model.element_points(b, k, node_column));
  }
  // A coupling is drawn as a straight line between its two ends, hence two points.
  for (int32_t k = 0; k < ncpl_drawn; ++k) step.push_back(2);
  if (nw > 0) step.push_back(nw);
  std::vector<int32_t> all;
  for (int32_t s = 0; s < ns; ++s) all.insert(all.end(), step.begin(), step.end());
  return all;
}

// Fills the plot's header and hands it over with the coordinates. The set and point counts are
// entered once per coordinate axis, the third group staying zero unless the plot is
// three-dimensional, and the last entry is the number of sets in one step.
void SNSPRI(SnapshotServices& svc, int32_t plot_type, const std::vector<int32_t>& counts,
            int32_t ns, const SnapshotPoints& pts, int32_t lpu, int32_t& ierr) {
  int32_t ipcom[14] = {};
  const int32_t sets = static_cast<int32_t>(counts.size());
  ipcom[1] = 2;
  ipcom[2] = ipcom[5] = ipcom[11] = sets;
  ipcom[3] = ipcom[6] = ipcom[12] = pts.count;
  ipcom[4] = ipcom[7] = 1;
  if (plot_type == kThreeDimensionalPlot) {
    ipcom[8] = sets;
    ipcom[9] = pts.count;
    ipcom[10] = 1;
  }
  ipcom[13] = ns > 0 ? sets / ns : sets;
  svc.store_plot(ipcom, pts.x, pts.y, pts.z, counts.data(), lpu, ierr);
  traced_failure("SNSPRI", 100, lpu, ierr);
}

// Takes the sizes from the caller, so it must run after the points and sets are counted. Each body
// gets 6 position values and a 9-value rotation matrix. A two-dimensional plot needs no Z
// coordinates, but the array is still made with one element so that its address can be taken.
void SNSALC(OutputRun& out, int32_t steps_per_block, int32_t motion_values, int32_t nbody,
            int32_t points, bool three_d, int32_t sets, int32_t lpu, int32_t& ierr) {
  const int32_t wr = GET_INSTALL_PARAM(kRealWordsParam);
  const WorkArray arrays[8] = {{kSnapshotBlockArray, steps_per_block, wr},
                               {kSnapshotMotionArray, motion_values, wr},
                               {kSnapshotPositionArray, 6 * nbody, wr},
                               {kSnapshotRotationArray, 9 * nbody, wr},
                               {kSnapshotXArray, points, wr},
                               {kSnapshotXArray + 1, points, wr},
                               {kSnapshotXArray + 2, three_d ? points : 1, wr},
                               {kSnapshotSetCountArray, sets, 1}};
  allocate_work_arrays(out, "SNSALC", arrays, 8, lpu, ierr);
}

// Collects, per positioning element, the series numbers of its stored line nodes. Must run before
// the dialogue, which turns these lists into columns. Without a channel table, or with too few
// slots to hold the positioning kind, the model is left as it is.
void find_stored_line_nodes(const SnapshotResults& res, SnapshotModel& model) {
  if (!res.storage || !res.codes || res.slots < response_kinds::kPositioningKind) return;
  for (int32_t b = 1; b <= model.nbody; ++b) {
    std::vector<SnapshotElement>& elements = model.elements[b - 1];
    const int32_t* rec = res.storage + int64_t{b - 1} * 2 * res.slots +
                         2 * (response_kinds::kPositioningKind - 1);
    for (int32_t k = 0; k < rec[0]; ++k) {
      const int32_t position = rec[1] + k;
      const DynamicLineChannel c = dynamic_line_channel(res.codes[position - 1]);
      // Channels that are not node coordinates, or that name an element the body does not have,
      // are passed over; the second check also keeps the index below within the vector.
      if (c.kind != DynamicLineChannel::kNodeCoordinate || c.element < 1 ||
          c.element > static_cast<int32_t>(elements.size()))
        continue;
      std::vector<int32_t>& s = elements[static_cast<std::size_t>(c.element - 1)].node_series;
      // Only the next coordinate in order extends the element's nodes.
      const int32_t have = static_cast<int32_t>(s.size());
      // The list must read X, Y, Z of node 0, then of node 1, and so on, for column arithmetic to
      // work. With 4 entries the next one accepted is node 4 / 3 = 1, component 4 % 3 + 1 = 2; a
      // gap or a repeat is ignored, which ends the usable nodes at the gap.
      if (c.index == have / 3 && c.component == have % 3 + 1) s.push_back(position);
    }
    // Drops the coordinates of an incomplete last node, so that the list length is exactly the
    // three columns per node that the dialogue counts on.
    for (SnapshotElement& e : elements) e.node_series.resize(3 * static_cast<std::size_t>(e.stored_nodes()));
  }
}

// Gathers bodies, positioning elements and couplings from the result arrays. The curve tables are
// kept as pointers into those arrays and not copied, so the model must not be used after they are
// gone; the rest is copied.
void snapshot_model_from_results(const OutputRun& out, SnapshotModel& model) {
  const auto ints = [&](int32_t n) -> const int32_t* { return out.arrays().ints_or_null(n); };
  const int32_t* ikey = ints(kKeyArray);
  const int32_t nb = ikey[kNbdy - 1];
  model = SnapshotModel{};
  model.nbody = nb;
  model.idcurv = ints(kCurvesOfBody);
  model.idpnt = ints(kPointsOfCurve);
  model.geom = out.arrays().reals_or_null(kCurvePoints);
  const int32_t* bodies = ints(kIkbdy);
  const float* posini = out.arrays().reals_or_null(kPosini);
  for (int32_t b = 1; b <= nb; ++b) {
    // Missing arrays have fallbacks, type 1 here and zero positions below, and an unknown
    // identifier becomes eight blanks, so the per-body vectors keep one entry for each body.
    model.body_type.push_back(bodies ? bodies[int64_t{b - 1} * ikey[kNikbdy - 1] + kBodyType - 1] : 1);
    char id[8];
    int32_t st = 0;
    NS_GET_ID(b, FStr(id, 8), 1, st);
    model.body_id.emplace_back(st == 0 ? std::string(id, 8) : std::string(8, ' '));
    for (int32_t k = 0; k < 6; ++k) model.positions.push_back(posini ? posini[6 * (b - 1) + k] : 0.0f);
  }
  // Each positioning element: the end on its body and the end on the earth of its records.
  model.elements.assign(static_cast<std::size_t>(nb), {});
  const int32_t* kelm = ints(kKelm);
  const float* relm = out.arrays().reals_or_null(kRelm);
  // Needs the body records and both element tables; if one is missing no body gets elements,
  // though each keeps its empty list.
  for (int32_t b = 1; bodies && kelm && relm && b <= nb; ++b) {
    const BodyKeyRecord<const int32_t> body(bodies, ikey[kNikbdy - 1], b);
    for (int32_t k = 1; k <= body[kPositioningElements]; ++k) {
      // The body record has its fixed words, then room for the largest number of element types,
      // then as many addresses into the real table. With 20 fixed words and room for 5 elements,
      // element 2 has its type address in word 22 and its real address in word 27. Addresses count
      // from 1, hence the - 1.
      const int32_t type = kelm[body.word(ikey[kNfixbd - 1] + k) - 1];
      const float* kr = relm + (body.word(ikey[kNfixbd - 1] + ikey[kMaxelm - 1] + k) - 1);
      SnapshotElement e;
      std::copy_n(kr + (element_body_end(type) - 1), 3, e.attachment);
      std::copy_n(kr + (element_earth_end(type) - 1), 3, e.anchor);
      model.elements[b - 1].push_back(e);
    }
  }
  const int32_t* kcpl = ints(kKcpl);
  const double* rcpl = out.arrays().doubles_or_null(kRcpl);
  const int32_t words = ikey[kNikcpl - 1];
  for (int32_t c = 0; kcpl && rcpl && c < ikey[kNcpl - 1]; ++c) {
    const int32_t* rec = kcpl + int64_t{c} * words;
    SnapshotCoupling sc;
    sc.type = rec[kCouplingType - 1];
    sc.body1 = rec[kCouplingEnd1Body - 1];
    sc.body2 = rec[kCouplingEnd2Body - 1];
    // The two ends in their bodies' axes, from the kind's first end coordinate on.
    const CouplingKindRow* kind = coupling_kind_row(sc.type);
    // The coordinates are read only for couplings that are drawn and whose kind has end
    // coordinates in its data. The coupling is added to the model either way, so the counts shown
    // to the user cover all of them.
    if (SnapshotModel::drawn(sc) && kind != nullptr && kind->first_end_real > 0) {
      const double* r = rcpl + (rec[kCouplingDataStart - 1] - 1);
      const int32_t e1 = kind->first_end_real;
      // End 2 follows directly after end 1. With a first coordinate number of 4, end 1 is read
      // from reals 4 to 6 and end 2 from 7 to 9, counted from 1.
      for (int k = 0; k < 3; ++k) {
        sc.point1[k] = static_cast<float>(r[e1 - 1 + k]);
        sc.point2[k] = static_cast<float>(r[e1 + 2 + k]);
      }
    }
    model.couplings.push_back(sc);
  }
}

namespace {

// One snapshot plot, its steps in the order they run: the answers, the plot started with its
// time steps, the points counted, the wave elevation, the stored motions, the placed geometry,
// the texts and the plot written. Each step returns false once it has failed (the trace at the
// step's label written and the work arrays released).
struct SnapshotPlot {
  SnapshotPlot(OutputRun& o, const SnapshotModel& m, const SnapshotResults& r,
               SnapshotServices& s, int32_t& e)
      : out(o), model(m), res(r), svc(s), ierr(e) {}
  OutputRun& out;
  const SnapshotModel& model;
  const SnapshotResults& res;
  SnapshotServices& svc;
  int32_t& ierr;
  // The members below are initialised in the order declared: the run comes from the output
  // reference and the print unit from the run, so moving them apart would read a reference not yet
  // bound.
  ProgramRun& run = *out.run;
  const int32_t lpu = run.lpu;
  const int32_t nb = model.nbody;
  int32_t label = 310;
  // Kept by the runtime and not by this struct, so the answers outlast the plot and can be
  // proposed as defaults for the next one.
  SnapshotAnswers& a = rt().state<SnapshotAnswers>();
  int32_t plot_type = 1;
  int32_t first = 1, span = 1, inc = 1, ns = 1;  // the time steps shown
  std::vector<int32_t> counts;                   // points per set, the sets of every step
  int64_t total = 0;                             // points of all steps
  SnapshotWaves waves;
  float dt = 0.0f;
  int32_t steps_per_block = 1;
  // Points into the workspace, one column of ns + 1 values per series; it is not owned here and
  // must not be used after release().
  float* motion = nullptr;
  SnapshotPoints pts;

  // Frees everything from the first work array number on and clears the matching slots. Pointers
  // into those arrays, such as the coordinates and the elevation, are dead afterwards.
  void release() {
    DMS_RELEASE(out.iwa, kFirstWorkArray);
    clear_work_array_slots(out.ipdms.data());
  }
  // Writes the trace before releasing and returns false, so that a step can end with it directly.
  // The callee's own negative status is replaced by -1.
  bool fail() {
    ierr = -1;
    TRACE_ERROR_RETURN("SNAPSH", label, lpu, ierr);
    release();
    return false;
  }

  // The column and series arrays and the dialogue.
  bool answer() {
    int32_t p900 = 0, p901 = 0;
    DEFAL1(out.iwa, kSnapshotColumnArray, 6 * nb, 1, p900, kSnapshotColumnArray, ierr);
    if (ierr >= 0)
      DEFAL1(out.iwa, kSnapshotSeriesArray, 6 * nb, 1, p901, kSnapshotSeriesArray, ierr);
    if (ierr < 0) return fail();
    // A positive status of the allocation is a warning and must not reach the dialogue as a
    // result.
    ierr = 0;
    out.ipdms[kSnapshotColumnArray - 1] = p900;
    out.ipdms[kSnapshotSeriesArray - 1] = p901;
    RIDSNS(out, model, res, a, ierr);
    if (ierr < 0) return fail();
    std::copy(a.column.begin(), a.column.end(), out.iwa + p900 - 1);
    std::copy(a.series.begin(), a.series.end(), out.iwa + p901 - 1);
    return true;
  }

  // The plot started, and the time steps of a snapshot asked.
  bool start_plot() {
    plot_type = a.projection == kProjectionXYZ ? 4 : 1;
    label = 320;
    svc.start_plot(plot_type, lpu, ierr);
    if (ierr < 0) return fail();
    // For the static configuration the steps are not asked, and the initial values stand: one
    // step, first and increment 1.
    if (a.output == kDynamicSnapshot) {
      label = 325;
      svc.time_steps(first, span, inc, ns, lpu, ierr);
      if (ierr < 0) return fail();
    }
    return true;
  }

  // The sets and points counted and shown; `skip` when the user skips the plot (aborted, the
  // arrays released).
  bool count_points(bool& skip) {
    // Mirrors the dialogue's rule that couplings belong to plots of all bodies, and counts only
    // those that are drawn, since the others form no set.
    const int32_t ncpl_drawn = a.ncpl > 0 && a.jbdy == 0 ? drawn_couplings(model) : 0;
    const int32_t nw = a.waves ? a.nw : 0;
    counts = snapshot_set_counts(model, a.jbdy, a.nelm, ncpl_drawn, nw, ns,
                                 a.node_column.empty() ? nullptr : a.node_column.data());
    int64_t per_step = 0;
    // The list repeats per step, so its first part is enough. For 40 sets over 10 steps the first
    // 4 are added up.
    for (int32_t s = 0; s < static_cast<int32_t>(counts.size()) / ns; ++s) per_step += counts[s];
    // One wave line is already among the sets, so a grid adds the others: with 50 points along and
    // 40 lines across, 50 are counted above and 49 or more lines are not assumed; 50 * 39 = 1950
    // are added here.
    per_step += int64_t{nw} * (a.np - 1);  // the grid across, animation files only
    total = per_step * ns;
    fio::blank(lpu, 2);
    fio::Rec r;
    r.A("Number of points to be plotted is : ").I(3 * total, 10);
    for (int32_t u : {lpu, run.term_out}) {
      if (u == run.term_out && run.ibatch == 1) continue;
      fio::put(u, r);
      fio::put(u, "max for TORVEL is 10000");
    }
    int32_t d = 0, yes = 0, st = 0;
    YESNO(run.ifile, run.iresu, out.pair, "SKIP THIS PLOT ?", d, yes, st);
    if (st < 0) return fail();
    // A skip returns true because it is no failure. The caller must test the flag too, as the plot
    // is already aborted and the arrays released.
    skip = yes == 1;
    if (skip) {
      svc.abort_plot(lpu);
      release();
    }
    return true;
  }

  // The wave elevation along the line (the grid for the animation files) at every step.
  bool wave_elevation() {
    label = 330;
    const int32_t* sim650 = out.arrays().ints_or_null(kSimIntArray);
    // The number of frequencies of both wave systems together, negative counts taken as none.
    // Without the simulation array a size of 1 is used.
    const int32_t nf =
        sim650 ? std::max(sim650[kNwasp1 - 1], 0) + std::max(sim650[kNwasp2 - 1], 0) : 1;
    WAVALC(out, a.waves, a.animation, a.nw, a.np, ns, nf, static_cast<int32_t>(counts.size()) / ns,
           1, lpu, ierr);
    if (ierr < 0) return fail();
    const float* sim_real = out.arrays().reals_or_null(kSimRealArray);
    // Set before the return for plots without waves, because the texts of a snapshot show the time
    // step in either case.
    dt = sim_real ? sim_real[kDt - 1] : 0.0f;
    if (!a.waves) return true;
    const WorkspaceArrays arr = out.arrays();
    const auto ints = [&](int32_t n) { return arr.ints(n); };
    const auto reals = [&](int32_t n) { return arr.reals(n); };
    const SimIntParams<const int32_t> sim(ints(kSimIntArray));
    // The sums and phase shifts work on copies of the stored tables, each exactly as long as its
    // array: the file's arrays stay as read, and a reach past a table is a reach past its copy.
    std::vector<float> table[5];
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t n = kFftFrequencyArray + k;
      // The length in words is the number of elements times the words of each; a negative product
      // would make the copy's end lie before its start, so it is raised to 0. The tables come from
      // consecutive array numbers: frequencies, the two direction tables, then the two amplitude
      // tables.
      const int64_t words = int64_t{DMS_INQUIRE(out.iwa, n, kInquireElements)} *
                            DMS_INQUIRE(out.iwa, n, kInquireWordsPerElement);
      table[k].assign(reals(n), reals(n) + std::max<int64_t>(words, 0));
    }
    WaveComponents w;
    w.g = arr.present(kConstantArray) ? reals(kConstantArray)[0] : kStandardGravity;
    w.freq = table[0].data();
    w.nwasp1 = sim[kNwasp1];
    w.nwasp2 = sim[kNwasp2];
    // Each direction array holds the directions, then their sines and cosines.
    w.ndir1 = DMS_INQUIRE(out.iwa, kWindSeaDirArray, kInquireElements) / 3;
    w.ndir2 = DMS_INQUIRE(out.iwa, kSwellDirArray, kInquireElements) / 3;
    w.dirs1 = table[1].data();
    w.dirs2 = table[2].data();
    w.amp1 = table[3].data();
    w.amp2 = table[4].data();
    w.second = w.nwasp2 > 0 && w.ndir2 > 0;
    w.n = sim[kNt];
    // The sums read and the phase shifts write whole tables: tables shorter than their counts
    // say are a damaged file, refused before anything is touched.
    const auto fits = [&](int32_t array, int32_t ndir, int32_t nwasp) {
      // Two values are needed per direction and frequency: 3 directions with 200 frequencies need
      // 1200. The product is formed in 64 bits so that large damaged counts cannot overflow and
      // pass the comparison.
      return int64_t{DMS_INQUIRE(out.iwa, array, kInquireElements)} >= 2 * int64_t{ndir} * nwasp;
    };
    if (w.nwasp1 < 0 || w.nwasp2 < 0 || w.n < 1 || table[0].size() < 4 ||
        !fits(kWindSeaFftArray, w.ndir1, w.nwasp1) ||
        (w.second && !fits(kSwellFftArray, w.ndir2, w.nwasp2))) {
      fio::blank(lpu);
      fio::put(lpu, " *** ERROR *** The wave components of the pregenerated data file do not");
      fio::put(lpu, "               match their counts: no wave elevation can be computed");
      return fail();
    }
    const int32_t np = a.animation ? a.np : 1;
    // Snapshot n shows stored step first + (n - 1) inc, at time (step - 1) dt: the elevation of
    // that time is WAVTS1's t0 + n ddt.
    const float ddt = static_cast<float>(inc) * dt;
    const float t0 = static_cast<float>(first - 1 - inc) * dt;
    WAVTS1(w, a.direction, a.a1, a.a2, a.nw, a.b1, a.b2, np, t0, ddt, ns, reals(kElevationArray),
           reals(kElevationPointArray), lpu, ierr);
    if (ierr < 0) return fail();
    waves = {a.nw, np, reals(kElevationPointArray), reals(kElevationArray)};
    return true;
  }

  // The plot's work arrays, and for a snapshot the motion channels over the chosen steps.
  bool read_motions() {
    label = 350;
    const int32_t* calc = out.arrays().ints_or_null(kCalcIntArray);
    // The block length must match the file's, as the block array receives a whole stored block; a
    // static plot reads none and needs a single value.
    steps_per_block = a.output == kDynamicSnapshot && calc ? calc[kBlockSteps - 1] : 1;
    const int32_t nchan = static_cast<int32_t>(a.series.size());
    // Each series gets ns + 1 rows, the same column length that the fetch and the geometry are
    // given below. 10 steps and 8 series take 88 values; with no series one column is still
    // allocated.
    SNSALC(out, steps_per_block, a.output == kDynamicSnapshot ? (ns + 1) * std::max(nchan, 1) : 1,
           nb, static_cast<int32_t>(total), a.projection == kProjectionXYZ,
           static_cast<int32_t>(counts.size()), lpu, ierr);
    if (ierr < 0) return fail();
    motion = out.arrays().reals(kSnapshotMotionArray);
    if (a.output == kDynamicSnapshot && nchan > 0) {
      label = 400;
      const TestPrintSelection tp{run.nrpri, run.name_views(), run.levels};
      TSFARR(nchan, a.series.data(), first, span, inc, ns + 1,
             out.arrays().reals(kSnapshotBlockArray), motion, steps_per_block,
             calc ? calc[kNstore - 1] : 0, out.key,
             out.arrays().ints(kTsfPointerArray), tp, lpu, ierr);
      if (ierr < 0) return fail();
    }
    return true;
  }

  // The geometry placed and projected for every step.
  bool place_geometry() {
    label = 500;
    // The count starts at 0; what the geometry step leaves there is the number of points the
    // output step writes.
    pts = {out.arrays().reals(kSnapshotXArray), out.arrays().reals(kSnapshotXArray + 1),
           out.arrays().reals(kSnapshotXArray + 2), 0};
    const SnapshotMotions motions{a.column.data(), motion, ns + 1,
                                  a.node_column.empty() ? nullptr : a.node_column.data()};
    GETGEO(a.jbdy, a.projection, a.output, model, motions, a.nelm, a.ncpl,
           a.waves ? &waves : nullptr, ns, a.animation, pts, lpu, ierr);
    if (ierr < 0) return fail();
    return true;
  }

  // Sets the label before the call and leaves the failure to the caller, so chained calls stop at
  // the first that fails and fail() reports that one's label.
  bool text(int32_t l, int32_t slot, const std::string& t) {
    label = l;
    svc.text(slot, t, lpu, ierr);
    return ierr >= 0;
  }

  // The texts of the plot.
  bool plot_texts() {
    if (!text(600, 0, a.ident) || !text(610, 1, a.title)) return fail();
    label = 620;
    svc.file_block(lpu, ierr);
    if (ierr < 0) return fail();
    label = 630;
    svc.date_block(lpu, ierr);
    if (ierr < 0) return fail();
    label = 640;
    // A system with a single body gets that body's own text block even when the answer was 0 for
    // all bodies.
    if (a.jbdy == 0 && nb > 1) {
      if (!text(640, 9, "ALL BODIES INCLUDED")) return fail();
    } else {
      svc.body_block(a.jbdy == 0 ? 1 : a.jbdy, lpu, ierr);
      if (ierr < 0) return fail();
    }
    if (a.output == kDynamicSnapshot) {
      label = 650;
      svc.environment_block(10, lpu, ierr);
      if (ierr < 0) return fail();
      // A named string, because the table below keeps only a pointer to its characters and needs
      // it alive through the loop.
      const std::string time_label(CONVERT_UNIT_LABEL("(T)").trimmed());
      // Each row carries its own trace label. The time step shown is that between snapshots and
      // not the stored one: an increment of 5 at 0.5 is written as 2.5.
      const struct {
        int32_t label, slot;
        const char* caption;
        float value;
        const char* edit;
        const char* unit;
      } values[3] = {{660, 17, "First TS :", static_cast<float>(first), "I7", " "},
                     {661, 18, "No of TS :", static_cast<float>(ns), "I7", " "},
                     {662, 19, "DT : ", static_cast<float>(inc) * dt, "G11.5", time_label.c_str()}};
      for (const auto& v : values) {
        label = v.label;
        svc.value_text(v.slot, v.caption, v.value, v.edit, v.unit, lpu, ierr);
        if (ierr < 0) return fail();
      }
    }
    // Relies on the projection order. The first axis is YG for YZ and XG otherwise; the second is
    // ZG for YZ and XZ and YG for XY and XYZ; XYZ alone has a third axis, ZG.
    const bool p1 = a.projection == kProjectionYZ, p12 = a.projection <= kProjectionXZ;
    const auto axis = [](const char* name) { return convert_unit_labels_in_line(name); };
    if (!text(680, 29, axis(p1 ? "YG (L) " : "XG (L) ")) ||
        !text(690, 30, axis(p12 ? "ZG (L) " : "YG (L) ")))
      return fail();
    if (a.projection == kProjectionXYZ && !text(700, 35, axis("ZG (L) "))) return fail();
    return true;
  }

  // The animation files (the plot then not stored), or the plot stored.
  bool write_plot() {
    if (a.animation) {
      label = 740;
      GLPRI(ns, pts.count, pts.x, pts.y, pts.z, lpu, ierr);
      if (ierr < 0) return fail();
      // The plot was started before the animation was written and has to be closed without being
      // stored.
      svc.abort_plot(lpu);
    } else {
      label = 750;
      SNSPRI(svc, plot_type, counts, ns, pts, lpu, ierr);
      if (ierr < 0) return fail();
    }
    return true;
  }
};

}  // namespace

// Returns early without releasing, because a failed step and a skipped plot have each released the
// arrays themselves; only the completed chain does it here. After a skip ierr is not negative, so
// the caller sees no error.
void SNAPSH(OutputRun& out, const SnapshotModel& model, const SnapshotResults& res,
            SnapshotServices& svc, int32_t& ierr) {
  ierr = 0;
  SnapshotPlot plot(out, model, res, svc, ierr);
  bool skip = false;
  if (!plot.answer() || !plot.start_plot() || !plot.count_points(skip) || skip) return;
  if (!plot.wave_elevation() || !plot.read_motions() || !plot.place_geometry() ||
      !plot.plot_texts() || !plot.write_plot())
    return;
  plot.release();
}

void SNAPSH(OutputRun& out, int32_t& ierr) {
  SnapshotModel model;
  snapshot_model_from_results(out, model);
  SnapshotResults res;
  res.time_domain = out.time_domain;
  // Without time domain results and a stored channel table the result pointers are left at their
  // defaults and the wave question is not offered.
  if (out.time_domain && out.arrays().present(kStoredChannelArray)) {
    res.slots = out.response_slots;
    res.storage = out.arrays().ints(kStoredChannelArray);
    res.codes = out.arrays().ints(kChannelCodeArray);
    const int32_t* sim = out.arrays().ints(kSimIntArray);
    res.wave_components = sim[kNwasp1 - 1] > 0 || sim[kNwasp2 - 1] > 0;
  }
  // Has to come after both the model and the channel table are filled, and before the plot, whose
  // dialogue reads the node lists.
  find_stored_line_nodes(res, model);
  SNAPSH(out, model, res, plot_file_snapshot_services(out), ierr);
}

}  // namespace vork
