// The dialogues of the analysis menu: which stored channel (with the point transformation), the
// output type, the statistics and spectral parameters, the part of the series, the derivation
// and the filter. Defaults kept for the run live in AnalysisMemory.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/zobane/analysis.h"
#include "programs/zobane/analysis_memory.h"

namespace vork {

using namespace response_kinds;

namespace {

constexpr int32_t kBodyNamespace = 1;
// Width of each parameter description handed to the dialogue; padded() fills shorter texts with
// blanks and cuts longer ones at this length.
constexpr std::size_t kDescriptionChars = 40;

// Blank-fills to exactly n characters, so a text longer than n loses its tail.
std::string padded(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

// One or more typed parameters; types "I" or "R" per parameter. Returns the dialogue's status
// with its positive values cleared.
int32_t ask(AnalysisIo& io, const std::string& title, const std::vector<std::string>& desc,
            const std::string& types, const std::vector<float>& ranges, float* reals,
            int32_t* ints) {
  // The reals and ints arrays are indexed by parameter position, not by type. With types "IRR" the
  // integer is ints[0] and the reals are reals[1] and reals[2], so an array that is passed must
  // have room for all n parameters. A null array is replaced by local zeros.
  const std::size_t n = desc.size();
  // The views point into these strings. The vector gets its full size before a view is taken, so
  // no later growth can move the text away from under a view.
  std::vector<std::string> texts(n);
  std::vector<FCStr> views(n);
  for (std::size_t k = 0; k < n; ++k) {
    texts[k] = padded(desc[k], kDescriptionChars);
    views[k] = FCStr(texts[k]);
  }
  std::vector<float> rs(n, 0.0f);
  std::vector<int32_t> is(n, 0);
  std::vector<std::string> tv(n, std::string(16, ' '));
  std::vector<FStr> tvs;
  for (std::string& t : tv) tvs.emplace_back(t);
  const std::string heading = padded(title, 50);
  int32_t status = 0;
  ASK_PARAMETERS(io.ifile, io.iresu, io.pair, FCStr(heading), static_cast<int32_t>(n),
                 FCStr(types), views.data(), ranges.data(), reals ? reals : rs.data(),
                 ints ? ints : is.data(), tvs.data(), status);
  // A positive status is reported as 0, so callers need to test just for a negative value.
  return status < 0 ? status : 0;
}

// The value is the default on entry and the answer on return. The dialogues below pass a local
// copy and assign their own output after the status check, so a failed question leaves that output
// as it was.
int32_t ask_int(AnalysisIo& io, const std::string& desc, int32_t low, int32_t high,
                int32_t& value) {
  // The limits travel as floats, which hold whole numbers exactly up to 16777216.
  return ask(io, "", {desc}, "I", {static_cast<float>(low), static_cast<float>(high)}, nullptr,
             &value);
}

int32_t ask_real(AnalysisIo& io, const std::string& desc, float low, float high, float& value) {
  return ask(io, "", {desc}, "R", {low, high}, &value, nullptr);
}

// Works like ask(): choice carries the default in and the selected item out, counted from 1, and
// positive statuses are cleared.
int32_t menu(AnalysisIo& io, const std::string& title, const std::vector<std::string>& items,
             int32_t exit_mode, int32_t& choice) {
  std::vector<FCStr> views;
  for (const std::string& s : items) views.emplace_back(s);
  // The menu takes a writable view of its title, so it gets a local copy instead of the caller's
  // constant string.
  std::string t = title;
  int32_t status = 0;
  MENU(io.ifile, io.iresu, io.pair, FStr(t), static_cast<int32_t>(items.size()), views.data(),
       exit_mode, choice, status);
  return status < 0 ? status : 0;
}

// Writes the lines to the dialogue with the given numbers of blank lines before and after; an
// empty list is allowed and gives spacing alone.
void screen(int32_t before, int32_t after, const std::vector<std::string>& lines) {
  std::vector<FCStr> views;
  for (const std::string& s : lines) views.emplace_back(s);
  WRITE_TEXT_LINES(before, after, static_cast<int32_t>(views.size()), views.data());
}

// Common exit test of the dialogues: a negative status goes to the error trace with the routine
// name and a label, and ierr is handed along to be set. The label tells which question failed, so
// keep labels distinct when adding one.
bool failed(int32_t status, const char* name, int32_t label, AnalysisIo& io, int32_t& ierr) {
  return traced_error_exit(status < 0, FCStr(std::string_view(name)), label, io.lpu, ierr);
}

std::string body_identifier(int32_t b, int32_t bodies) {
  // Row bodies + 1 is the global origin, which has no entry to look up, so its name is supplied
  // here, filled to the same 8 characters as the others.
  if (b == bodies + 1) return "ORIGO   ";
  char id[8];
  int32_t status = 0;
  NS_GET_ID(b, FStr(id, 8), kBodyNamespace, status);
  // An identifier that cannot be found becomes 8 blanks rather than an error, so the listing and
  // the echo carry on with their columns intact.
  return status == 0 ? std::string(id, 8) : std::string(8, ' ');
}

// The squeeze works in place and reports the remaining length in nout; the text is then cut there,
// so the result can be shorter than the input.
std::string squeezed(std::string text) {
  int32_t n = static_cast<int32_t>(text.size()), nout = 0;
  SQUEEZE_BLANKS(FStr(text), n, nout);
  return text.substr(0, static_cast<std::size_t>(nout));
}

}  // namespace

// Hands out a reference to the one instance held by the runtime, so what a dialogue stores here is
// what the next call finds as its default.
AnalysisMemory& analysis_memory() { return rt().state<AnalysisMemory>(); }

void analysed_interval(int32_t its1, int32_t ntsfil, int32_t itjump, int32_t nval, float dt,
                       float& t1, float& t2) {
  // With its1 = 1, ntsfil = 100 and dt = 0.5 the interval is 0 to 50. With itjump = 3 there are
  // nval = 34 values, and the end becomes 34 * 3 * 0.5 = 51, slightly past the 100 steps because
  // nval is rounded up.
  t1 = static_cast<float>(its1) * dt - dt;
  t2 = t1 + (itjump == 1 ? static_cast<float>(ntsfil) * dt
                         : static_cast<float>(nval) * static_cast<float>(itjump) * dt);
}

std::string interval_line(float t1, float t2) {
  return fio::Rec().X(5).A("Analysed time interval:", 23).F(t1, 8, 1).A(" (s) - ").F(t2, 8, 1)
      .A(" (s)").str();
}

// ---- Channel identification ------------------------------------------------------------------

namespace {

// Runs the three questions of the channel selection in a fixed order: body, response kind,
// channel. Each step reads what the previous one left in the selection: kind() needs ibdy, and
// channel() needs ibdy and iresp. The object holds references to the caller's data and lives for a
// single RIDCHA call.
class ChannelIdentification {
 public:
  ChannelIdentification(const ChannelContext& ctx, const StoredRun& st, AnalysisSelection& sel,
                        AnalysisIo& io, int32_t& ierr)
      : ctx_(ctx), st_(st), sel_(sel), io_(io), ierr_(ierr) {}

  void run() {
    ierr_ = 0;
    AnalysisMemory& mem = analysis_memory();
    for (;;) {
      // Cleared on each entry because channel() sets it when a transformation is chosen but does
      // not reset it otherwise.
      sel_.transform = false;
      if (!list_bodies()) {
        sel_.ibdy = 0;
        return;
      }
      // Before any body has been answered the memory may hold 0, which would mean "leave" as an
      // answer; body 1 is offered instead.
      const int32_t offered = std::max(mem.last_body, 1);
      int32_t b = offered;
      fio::blank(io_.term);
      if (failed(ask_int(io_, "Body number to be analysed", 0, st_.bodies + 1, b), "RIDCHA", 100,
                 io_, ierr_))
        return;
      // Answer 0 leaves the analysis menu without an error: ierr stays 0 and the caller recognises
      // the case by ibdy = 0.
      if (b == 0) {
        sel_.ibdy = 0;
        return;
      }
      // Stored before the check for responses, so a body that is refused below is still the
      // default when the question comes again.
      mem.last_body = b;
      sel_.ibdy = b;
      if (highest_kind(b) == 0) {
        screen(1, 1, {" *** ERROR INPUT, NO RESPONSE STORED FOR THIS BODY"});
        continue;
      }
      // A new body makes the old kind and channel defaults meaningless. The channel count restarts
      // and the highest stored kind is proposed; with the offered body kept, both defaults carry
      // over from the previous selection.
      if (b != offered) {
        sel_.ichan = 0;
        sel_.iresp = highest_kind(b);
      }
      break;
    }
    if (!kind()) return;
    if (!channel()) return;
  }

 private:
  // Searches downwards so that the first hit is the highest kind. The result 0 doubles as the test
  // for a body with nothing stored.
  int32_t highest_kind(int32_t b) const {
    for (int32_t k = kResponseKinds; k >= 1; --k)
      if (st_.count(b, k) > 0) return k;
    return 0;
  }

  // Lists the bodies, including the origin row, that have at least one stored channel, and returns
  // false when there are none. As a side effect ibdy is left at the last body listed; run()
  // overwrites it in either case.
  bool list_bodies() {
    screen(1, 0, {"Responses are stored for the following bodies", " IBDY    CHBDY  "});
    screen(0, 0, {"------  -------"});
    bool any = false;
    for (int32_t b = 1; b <= st_.bodies + 1; ++b) {
      int64_t total = 0;
      for (int32_t k = 1; k <= kResponseKinds; ++k) total += st_.count(b, k);
      if (total <= 0) continue;
      any = true;
      sel_.ibdy = b;
      fio::Rec r;
      r.X(1).I(b, 4).X(3).A(b == st_.bodies + 1 ? "ORIGO" : body_identifier(b, st_.bodies));
      screen(0, 0, {r.str()});
    }
    return any;
  }

  // Fetches the response name, channel description and unit for one channel code. It passes the
  // selection's ibdy on, so that must already be the chosen body. The buffers are copied with
  // their full lengths of 40, 60 and 12, since they are blank-filled rather than null-terminated,
  // and callers rely on these widths.
  void texts(int32_t k, int32_t code, std::string& resp, std::string& expl, std::string& unit,
             int32_t& status) {
    char r[40], e[60], u[12];
    CHANID(k, code, FStr(r, 40), FStr(e, 60), FStr(u, 12), ctx_, sel_.ibdy, io_.lpu, status);
    resp.assign(r, 40);
    expl.assign(e, 60);
    unit.assign(u, 12);
  }

  // The response kind; false on a failure (IERR set).
  bool kind() {
    const int32_t b = sel_.ibdy;
    std::string resp, expl, unit;
    for (;;) {
      screen(1, 1, {"The following response types are stored for given body"});
      screen(0, 0, {"IRESPV", "-----"});
      int32_t highest = 0;
      for (int32_t k = 1; k <= kResponseKinds; ++k) {
        if (st_.count(b, k) <= 0) continue;
        // Channel numbers count from 1 while the code array counts from 0, hence the - 1. The
        // first channel of the kind stands for the whole kind here.
        const int32_t code = st_.codes[st_.first(b, k) - 1];
        // The tens digit of a channel code is the motion type: 0 total, 1 LF, otherwise HF.
        // First-order motion is HF by nature, so its type is set to 2 without looking at the code.
        const int32_t motion = k == kFirstOrderMotionKind ? 2 : code / 10 % 10;
        int32_t status = 0;
        texts(k, code, resp, expl, unit, status);
        std::string mode;
        if (k >= kGlobalPositionKind) mode = motion == 0 ? "Total" : motion == 1 ? "LF" : "HF";
        screen(0, 0, {fio::Rec().X(1).I(k, 4).X(2).A(resp, 31).X(1).A(mode).str()});
        highest = k;
      }
      // The previous or initial kind may lie above what this body has; it is lowered to the
      // highest kind listed so that the default is a stored one.
      if (sel_.iresp > highest) sel_.iresp = highest;
      int32_t k = sel_.iresp;
      fio::blank(io_.term);
      if (failed(ask_int(io_, "Response type to be analysed", 1, kResponseKinds, k), "RIDCHA",
                 200, io_, ierr_))
        return false;
      // The remembered channel number belongs to the old kind, so changing the kind restarts the
      // channel default at 1.
      if (k != sel_.iresp) sel_.ichan = 0;
      sel_.iresp = k;
      if (st_.count(b, k) <= 0) {
        screen(0, 0, {" *** given response type not stored for this body"});
        continue;
      }
      break;
    }
    const int32_t k = sel_.iresp;
    // Records how often the stored series is already differentiated relative to position: 2 for
    // acceleration, 1 for velocity. This limits the derivation that can still be asked for, as
    // RDERIV allows a total level of 2.
    sel_.kind_level = k == kGlobalAccelerationKind ? 2 : k == kLocalVelocityKind ? 1 : 0;
    fio::blank(io_.lpu, io_.ifile >= 2 ? 2 : 1);
    int32_t status = 0;
    texts(k, st_.codes[st_.first(b, k) - 1], resp, expl, unit, status);
    if (status < 0) {
      ierr_ = status;
      return false;
    }
    // The bars are 46 long to match the middle line: 3 characters, the 40 of the response name,
    // and 3 more. Change these together.
    const std::string box[3] = {std::string(46, '='), "== " + resp + " ==",
                                std::string(46, '=')};
    fio::blank(io_.term, 2);
    for (const std::string& l : box) fio::put(io_.term, l);
    if (io_.ifile >= 2)
      for (const std::string& l : box) fio::put(io_.lpu, l);
    return true;
  }

  // Asks for the channel and fills in the rest of the selection: position, number of channels,
  // transformation point, titles, motion type and degree of freedom. Returns false on a failure,
  // with ierr set.
  bool channel() {
    const int32_t b = sel_.ibdy, k = sel_.iresp;
    const int32_t n = st_.count(b, k), first = st_.first(b, k);
    std::string resp, expl, unit;
    // The transformation needs all six motion channels of the body, so the extra answers 7 and 8
    // exist just when six are stored. The XY-motion also requires a position kind, because it is
    // an offset from a reference position.
    const bool point_lines = n == 6 && k >= kGlobalPositionKind;
    const bool xy_line = n == 6 && (k == kGlobalPositionKind || k == kTotalPositionKind);
    if (io_.iresu >= 1) {
      screen(1, 1, {"The following channels are stored :"});
      screen(0, 0, {"Ch no.    description", "-----     ----------------------------------"});
      for (int32_t j = 1; j <= n; ++j) {
        int32_t status = 0;
        texts(k, st_.codes[first + j - 2], resp, expl, unit, status);
        screen(0, 0, {fio::Rec().X(1).I(j, 5).X(5).A(expl).str()});
      }
      if (point_lines) screen(0, 0, {fio::Rec().X(1).I(7, 5).X(5).A("Transformation to new point").str()});
      if (xy_line) screen(0, 0, {fio::Rec().X(1).I(8, 5).X(5).A("XY-motion").str()});
      screen(0, 1, {});
    }
    // These are the same conditions as for the listed lines, so the accepted range matches the
    // list. With six channels the top is 8, 7 or 6.
    const int32_t top = xy_line ? 8 : point_lines ? 7 : n;
    // Proposes the channel after the last one analysed, so repeated analyses step through the
    // kind: after channel 2 the default is 3. The clamp keeps the default valid if the remembered
    // number does not fit this kind.
    int32_t answer = sel_.ichan < n ? sel_.ichan + 1 : sel_.ichan;
    answer = std::clamp(answer, 1, top);
    if (failed(ask_int(io_, "Channel to be analysed", 1, top, answer), "RIDCHA", 300, io_, ierr_))
      return false;
    sel_.nchan = 1;
    // Position in the code list counted from 1. With first = 13, answer 3 gives channel 15.
    sel_.channel = first + answer - 1;
    sel_.xy_motion = false;
    // Since the extra lines need n = 6, an answer above n means 7 or 8. The fetch then starts at
    // the first channel and takes all six, so with first = 13 it covers channels 13 to 18.
    if (answer > n) {
      sel_.transform = true;
      sel_.channel = first;
      sel_.nchan = 6;
      float p[3] = {0, 0, 0};
      if (failed(ask(io_, "Coordinates of point on body",
                     {"XL-coordinate", "YL-coordinate", "ZL-coordinate"}, "RRR",
                     {-10000, 10000, -10000, 10000, -10000, 10000}, p, nullptr),
                 "RIDCHA", 300, io_, ierr_))
        return false;
      std::copy(p, p + 3, sel_.point);
      if (answer == 8) {
        sel_.xy_motion = true;
        float g[2] = {0, 0};
        if (failed(ask(io_, "Global reference position (XG,YG)", {"XG-coordinate", "YG-coordinate"},
                       "RR", {-10000, 10000, -10000, 10000}, g, nullptr),
                   "RIDCHA", 300, io_, ierr_))
          return false;
        std::copy(g, g + 2, sel_.ref);
      }
    }
    // After the last channel, or after a transformation, the count goes back to 0 and the next
    // default is channel 1 again.
    sel_.ichan = answer >= n ? 0 : answer;
    const int32_t code = st_.codes[sel_.channel - 1];
    int32_t status = 0;
    texts(k, code, resp, expl, unit, status);
    if (status < 0) {
      ierr_ = status;
      return false;
    }
    sel_.response = FText<80>{FCStr(resp)};
    std::string title(FCStr(expl).trimmed());
    // Filled back to 60 characters after trimming, so that the 14-character replacements below
    // have text to overlay even when the description is short.
    title.resize(60, ' ');
    if (sel_.xy_motion) {
      title.replace(0, 14, "XY Transformed");
    } else if (sel_.transform) {
      title.replace(0, 14, "Transformed   ");
    }
    // Squeezed after the replacement, since the overlay text and the filling bring in blanks of
    // their own.
    title = squeezed(title);
    sel_.title = FText<60>{FCStr(title)};
    if (b > st_.bodies + 1) return traced_error_exit(true, "RIDCHA", 150, io_.lpu, ierr_), false;
    const std::string id = body_identifier(b, st_.bodies);
    // For code 123 the motion type is 2 and the degree of freedom 3. With a transformation the
    // code is that of the first of the six channels, so idof describes that channel and not the
    // point; echo() leaves it out in that case.
    sel_.imotyp = k == kFirstOrderMotionKind ? 2 : code / 10 % 10;
    sel_.idof = code % 10;
    echo(id, resp, title, answer);
    return true;
  }

  // Prints the selection on the print file: nothing for print amount 0, an underlined heading line
  // for 1, and the full parameter block from 2 upwards. It reads the selection, so it must come
  // after the fields are filled.
  void echo(const std::string& id, const std::string& resp, const std::string& title,
            int32_t answer) {
    const int32_t lpu = io_.lpu;
    const auto point = [&]() {
      const char* names[3] = {"XCOORD", "YCOORD", "ZCOORD"};
      const char* desc[3] = {"XL-coordinate", "YL-coordinate", "ZL-coordinate"};
      for (int k = 0; k < 3; ++k)
        ECHO_REAL_PARAM(FCStr(std::string_view(desc[k])), FCStr(std::string_view(names[k])),
                        sel_.point[k], 0, "(L)", lpu);
      if (sel_.xy_motion) {
        ECHO_REAL_PARAM("Rel. XG-coord.", "GLOBX", sel_.ref[0], 0, "(L)", lpu);
        ECHO_REAL_PARAM("Rel. YG-coord.", "GLOBY", sel_.ref[1], 0, "(L)", lpu);
      }
    };
    if (io_.ifile == 1) {
      const std::string r(FCStr(resp).trimmed());
      // Environment kinds do not belong to a body, so the body identifier is left out for them and
      // the title is limited to 38 characters. For other kinds the identifier stands between
      // response name and title.
      const std::string line =
          sel_.iresp <= response_kinds::kSlenderParticleKind  // the environment kinds
              ? squeezed(r + ", " + title.substr(0, std::min<std::size_t>(38, title.size())))
              : squeezed(r + " " + std::string(FCStr(id).trimmed()) + ", " + title);
      fio::blank(lpu);
      fio::put(lpu, line);
      fio::put(lpu, std::string(line.size(), '-'));
      if (sel_.transform) point();
    } else if (io_.ifile >= 2) {
      fio::blank(lpu, 3);
      fio::put(lpu, "Identification of response :");
      fio::put(lpu, "----------------------------");
      ECHO_INT_PARAM("Body no", "IBDY", sel_.ibdy, 0, "", lpu);
      fio::put(lpu, "     Body identifier . . . . . . . . . . - CHBDY  = " + id);
      if (!sel_.transform) {
        ECHO_INT_PARAM("Channel no", "ICHAN", answer, 0, "", lpu);
        ECHO_INT_PARAM("Degree of freedom ", "IDOF", sel_.idof, 0, "", lpu);
      } else {
        point();
      }
      ECHO_INT_PARAM("Motion type", "IMOTYP", sel_.imotyp, 0, "", lpu);
    }
  }

  const ChannelContext& ctx_;
  const StoredRun& st_;
  AnalysisSelection& sel_;
  AnalysisIo& io_;
  int32_t& ierr_;
};

}  // namespace

void RIDCHA(const ChannelContext& ctx, const StoredRun& stored, AnalysisSelection& sel,
            AnalysisIo& io, int32_t& ierr) {
  ChannelIdentification(ctx, stored, sel, io, ierr).run();
}

// ---- Parameter dialogues ---------------------------------------------------------------------

void ROUTPA(int32_t& iop, bool& plot, AnalysisIo& io, int32_t& ierr) {
  ierr = 0;
  // Stays false if the menu fails; it is switched on once an output type has been chosen.
  plot = false;
  screen(2, 0, {"Print amount to SCREEN can be modified", "with TIRS parameter IRESU."});
  screen(1, 0, {"Print amount to FILE can be modified", "with TIRS parameter IFILE."});
  screen(1, 0, {"If SPECTRAL ANALYSIS is chosen,", "the analysis will be based on",
                "the first 2**n first values."});
  const std::vector<std::string> items = {"Time series", "Statistic analysis", "Spectral analysis"};
  int32_t choice = 1;
  if (failed(menu(io, "Selection of output type", items, tirs::kNoExitOption, choice), "ROUTPA",
             1000, io, ierr))
    return;
  // Limited to the three items because iop also indexes the item texts in the echo below.
  iop = std::clamp(choice, 1, 3);
  plot = true;
  if (io.ifile >= 2) {
    fio::blank(io.lpu);
    ECHO_INT_PARAM("Selection of output type", "IOP", iop, 0, FCStr(items[iop - 1]), io.lpu);
  }
}

void RSTAST(int32_t& ncl, float& xcmin, float& xcmax, AnalysisIo& io, int32_t& ierr) {
  ierr = 0;
  AnalysisMemory& m = analysis_memory();
  // The last answers serve as defaults. The class count is kept as a float beside the bounds,
  // which is exact for the 0 to 40 allowed here.
  float v[3] = {m.stat[0], m.stat[1], m.stat[2]};
  int32_t classes = static_cast<int32_t>(v[0]);
  // The block mixes an integer and two reals.
  float reals[3] = {0, v[1], v[2]};
  int32_t ints[3] = {classes, 0, 0};
  if (failed(ask(io, "Distribution function parameters",
                 {"No. of classes", "Lower bound, standard deviations",
                  "Upper bound, standard deviations"},
                 "IRR", {0, 40, -10, 10, -10, 10}, reals, ints),
             "RSTAST", 1000, io, ierr))
    return;
  // Outputs and memory are written together after a successful dialogue, so a failure keeps both
  // the caller's values and the old defaults.
  ncl = ints[0];
  xcmin = reals[1];
  xcmax = reals[2];
  m.stat[0] = static_cast<float>(ncl);
  m.stat[1] = xcmin;
  m.stat[2] = xcmax;
  if (io.ifile >= 2) {
    fio::blank(io.lpu);
    fio::put(io.lpu, "Statistical parameters :");
    fio::put(io.lpu, "------------------------");
    ECHO_INT_PARAM("No. of classes", "NCL", ncl, 0, "", io.lpu);
    ECHO_REAL_PARAM("Lower bound, standard deviations", "XCMIN", xcmin, 0, "", io.lpu);
    ECHO_REAL_PARAM("Upper bound, standard deviations", "XCMAX", xcmax, 0, "", io.lpu);
    fio::blank(io.lpu);
  }
}

void RSPEC(int32_t& msm, float* durations, AnalysisIo& io, int32_t& ierr) {
  ierr = 0;
  AnalysisMemory& m = analysis_memory();
  // The remembered smoothing counts as a default once both questions have been answered; until
  // then 0 is offered.
  int32_t smoothing = m.spectrum_answered ? static_cast<int32_t>(m.msm) : 0;
  if (failed(ask_int(io, "Smoothing parameter - MSM", 0, 1000, smoothing), "RSPEC ", 105, io, ierr))
    return;
  msm = smoothing;
  m.msm = static_cast<float>(msm);
  if (io.ifile >= 1) {
    fio::blank(io.lpu);
    ECHO_INT_PARAM("Smoothing parameter", "MSM", msm, 0, "", io.lpu);
    if (io.ifile >= 2) fio::blank(io.lpu);
  }
  if (io.iresu > 2)
    screen(1, 1, {"The expexted largest will be calculated for the",
                  "duration of the time series, in addition it",
                  "will be calculated for the duration time : TIMDUR"});
  // The first time, the analysed duration is proposed; later the last answer is proposed even if
  // the analysed duration has changed since.
  float timdur = m.spectrum_answered ? m.timdur : durations[0];
  // The upper limit is ten to the power of an installation parameter, so it follows the real range
  // configured for the machine.
  const float top = std::pow(10.0f, static_cast<float>(GET_INSTALL_PARAM(kRealExponentParam)));
  if (failed(ask_real(io, "Duration of expected largest (T)", 0.0f, top, timdur), "RSPEC ", 110,
             io, ierr))
    return;
  m.timdur = timdur;
  // Set after the second question, so a failure there leaves the flag alone and does not turn a
  // half-finished dialogue into defaults.
  m.spectrum_answered = true;
  durations[1] = timdur;
  if (io.ifile >= 2) {
    fio::blank(io.lpu);
    ECHO_REAL_PARAM("Duration of expected largest", "TIMDUR", timdur, 0, "(T)", io.lpu);
    fio::blank(io.lpu);
  }
}

void RTSTEP(int32_t first_stored, int32_t last_stored, int32_t exponent, int32_t ical,
            int32_t& its1, int32_t& ntsfil, int32_t& itjump, int32_t& nval, float dt,
            AnalysisIo& io, int32_t& ierr) {
  ierr = 0;
  screen(2, 0, {"Specify part of time series to analyse", "--------------------------------------"});
  int32_t nmax = 0, last = 0;
  // Cases 1 and 3 count over 2 to the power of exponent steps, starting at 1: exponent 10 gives
  // nmax = last = 1024. Case 2 uses the stored steps: 101 to 500 gives nmax = 400 and last = 500.
  if (ical == 1 || ical == 3) {
    nmax = 1 << exponent;
    last = nmax;
  } else if (ical == 2) {
    nmax = last_stored - first_stored + 1;
    last = last_stored;
  } else {
    fio::put(io.lpu, fio::Rec().X(5).A("ICAL = ").I(ical, 5).A(" VALUE OUT OF ORDER").str());
    traced_error_exit(true, "RTSTEP", 8010, io.lpu, ierr);
    return;
  }
  int32_t n = nmax;
  if (failed(ask_int(io, "Number of time steps", 1, nmax, n), "RTSTEP", 1100, io, ierr)) return;
  ntsfil = n;
  if (io.ifile >= 2) ECHO_INT_PARAM("Number of time steps", "NTSFIL", ntsfil, 0, "", io.lpu);
  // Latest start that still fits the chosen number of steps before the end. With last = 500 and
  // 100 steps it is 401. It is both the default and the upper limit, so by default the final part
  // of the series is analysed.
  const int32_t s1 = last - ntsfil + 1;
  int32_t start = s1;
  if (failed(ask_int(io, "Start time step", 1, s1, start), "RTSTEP", 1010, io, ierr)) return;
  its1 = start;
  if (io.ifile >= 2) {
    fio::blank(io.lpu);
    fio::put(io.lpu, "Time step parameters :");
    fio::put(io.lpu, "----------------------");
    ECHO_INT_PARAM("Start time step", "ITS1", its1, 0, "", io.lpu);
  }
  int32_t jump = 1;
  // The limit is half the number of steps, which leaves at least two values; the max keeps the
  // range valid when a single step is analysed.
  if (failed(ask_int(io, "Jump parameter", 1, std::max(ntsfil / 2, 1), jump), "RTSTEP", 1200, io,
             ierr))
    return;
  itjump = jump;
  // Rounded up, because the first step counts as well: 100 steps with a jump of 3 use offsets 0,
  // 3, ... 99, which is 34 values.
  nval = (ntsfil + itjump - 1) / itjump;
  if (io.ifile >= 2) {
    ECHO_INT_PARAM("Jump parameter", "ITJUMP", itjump, 0, "", io.lpu);
    ECHO_REAL_PARAM("Time step increment", "DT", dt, 0, "(T)", io.lpu);
    fio::blank(io.lpu);
  }
  if (io.ifile == 1) {
    float t1 = 0, t2 = 0;
    analysed_interval(its1, ntsfil, itjump, nval, dt, t1, t2);
    fio::blank(io.lpu);
    fio::put(io.lpu, interval_line(t1, t2));
  }
}

// On entry level is the derivation level of the stored series, on return it includes the chosen
// derivation. Calling this again needs the original level passed in anew, otherwise the
// derivations add up.
void RDERIV(int32_t& ideriv, int32_t& level, bool, AnalysisIo& io, int32_t& ierr) {
  ierr = 0;
  const int32_t l = level;
  ideriv = 0;
  // An acceleration is already at level 2, so nothing is asked and ideriv stays 0. A velocity
  // allows one derivation, a position two.
  if (l < 2) {
    if (io.iresu > 2) {
      std::vector<std::string> help = {"Read derivation parameter - IDERIV", "  = 0 - No derivation",
                                       "  = 1 - 1st derivative"};
      if (l == 0) help.push_back("  = 2 - 2nd derivative");
      screen(1, 0, help);
    }
    int32_t d = 0;
    if (failed(ask_int(io, "Derivation parameter", 0, 2 - l, d), "RDERIV", 1000, io, ierr)) return;
    ideriv = d;
  }
  level = l + ideriv;
  const char* comment[3] = {"No derivation", "1st derivative", "2nd derivative"};
  if (io.ifile < 1) return;
  fio::blank(io.lpu);
  ECHO_INT_PARAM("Derivation parameter", "IDERIV", ideriv, 0,
                 FCStr(std::string_view(comment[std::clamp(ideriv, 0, 2)])), io.lpu);
  if (io.ifile >= 2) fio::blank(io.lpu);
}

// Asks for the filter type first and for the cut-off values just when a filter is chosen. Without
// a filter ipass, cutper and cutran keep their values, so the caller has to test filter before
// using them.
void SPFILT(bool& filter, int32_t& ipass, float& cutper, float& cutran, int32_t, AnalysisIo& io,
            int32_t& ierr) {
  ierr = 0;
  const std::vector<std::string> items = {"No filter", "Low pass filter", "High pass filter"};
  int32_t choice = 1;
  if (failed(menu(io, "Selection of type of filter", items, tirs::kNoExitOption, choice), "SPFILT",
             100, io, ierr))
    return;
  choice = std::clamp(choice, 1, 3);
  if (choice == 1) {
    filter = false;
    fio::blank(io.lpu);
    fio::put(io.lpu, "     " + padded(items[0], 20));
    return;
  }
  filter = true;
  float per = cutper, ran = cutran;
  // The second question is skipped when the first fails. Both answers sit in local copies, so
  // cutper and cutran change as a pair; filter, however, is already true by then, and callers must
  // check ierr first.
  if (failed(ask_real(io, "Cut-off period (T) :", 0.0001f, 10000.0f, per), "SPFILT", 200, io, ierr) ||
      failed(ask_real(io, "Cut-off period range (T) :", 0.0f, 10000.0f, ran), "SPFILT", 210, io,
             ierr))
    return;
  cutper = per;
  cutran = ran;
  // Menu item 2 becomes 0, low pass, and item 3 becomes 1, high pass.
  ipass = choice - 2;
  // The blank after "Low pass" brings both texts to the 9 characters that filter_line() prints.
  const std::string type = ipass == 1 ? "High pass" : "Low pass ";
  if (io.ifile == 1) {
    fio::blank(io.lpu);
    fio::put(io.lpu, filter_line(type, cutper, cutran));
  } else if (io.ifile >= 2) {
    fio::blank(io.lpu);
    fio::put(io.lpu, "Filter parameters:");
    fio::put(io.lpu, "------------------");
    ECHO_INT_PARAM("Filter type", "IPASS", ipass, 0, FCStr(type), io.lpu);
    ECHO_REAL_PARAM("Cut off period", "CUTPER", cutper, 0, "(T)", io.lpu);
    ECHO_REAL_PARAM("Cut off range", "CUTRAN", cutran, 0, "(T)", io.lpu);
  }
}

std::string filter_line(const std::string& type, float cutper, float cutran) {
  return fio::Rec().X(5).A("Filter: ").A(type, 9).A("  Cut-off period: ").F(cutper, 4, 1)
      .A(" (s)").A("  Cut-off range: ").F(cutran, 4, 1).A(" (s)").str();
}

}  // namespace vork
