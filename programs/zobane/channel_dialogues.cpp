/*
 * Lets the user pick one stored time series of a body and response kind: it lists the stored
 * channels, asks for a channel number and writes the identification of the answer to the print
 * file. One routine, run_member, carries out this sequence, and the ten public functions differ
 * only in the constant Member record they hand to it. A record holds the layout and a decoder that
 * turns a channel code into texts, units, a component and a qualifier number. The same decoder
 * serves the listing rows and the chosen channel, so both rest on one reading of the code. Results
 * go back through ChannelChoice and ierr, and nothing is kept here between calls.
 */
#include "programs/zobane/channel_dialogues.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/dp_controller_types.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

using namespace response_kinds;

namespace {

// What a member makes of one channel code.
struct Channel {
  // The component: the last decimal digit where the code also packs a qualifier, otherwise the
  // whole code.
  int32_t idof = 0;
  int32_t qualifier = 0;       // its number (0 none)
  std::string text;            // the channel text
  std::string qualifier_text;  // with its number where it has one
  std::string listing;         // the listing line after the channel number
  // Both texts carry their own surrounding blanks and reach ChannelChoice unchanged.
  std::string unit, spectral_unit;
  // The echo of the qualifier after the channel line: its description ("" none).
  std::string qualifier_echo;
};

// A member: its name, its headings, its pause, its body-identifier line and its decoder.
struct Member {
  // Filled to six characters with leading blanks; it selects the test print level and names the
  // member in an error trace.
  const char* name;
  bool pauses = false;          // the "continue" pause after every 13 lines
  bool narrow_number = false;   // listing: a blank, the number in 3 columns, 6 blanks
  const char* heading1 = "Ch no         channel";
  const char* heading2 = "-----     -------------------";
  const char* channel_echo = "Channel no";
  // Called once for each listed row and once more for the answer, so it must give the same result
  // for the same code and arguments.
  std::function<Channel(const ChannelDialogueArgs&, int32_t code)> decode;
};

// Cuts or fills to exactly w characters so that the columns line up: "Total motion" with w = 15
// gains three blanks, and a longer text loses its end.
std::string pad(const std::string& s, std::size_t w) {
  std::string t = s.substr(0, w);
  t.resize(w, ' ');
  return t;
}
std::string i_(int32_t v, int w) {
  std::string s;
  fio::put_I(s, v, w);
  return s;
}

// Indexed directly by the component digit, 1 to 6; the empty entry 0 saves a shift by one.
const char* const kParticle[7] = {"",
                                  "Part. velocity in XG - dir.", "Part. velocity in YG - dir.",
                                  "Part. velocity in ZG - dir.", "Part. accel.   in XG - dir.",
                                  "Part. accel.   in YG - dir.", "Part. accel.   in ZG - dir."};
const char* const kBodyAxes[7] = {"",         "XB force",         "YB force",        "ZB force",
                                  "Moment - XB axis", "Moment - YB axis", "Moment - ZB axis"};
// Used by element_channel for the totals, with the same digits as kBodyAxes.
const char* const kTotals[7] = {"",
                                "XB force - total",         "YB force - total",
                                "ZB force - total",         "Moment - XB axis - total",
                                "Moment - YB axis - total", "Moment - ZB axis - total"};
// Indexed from 0 by kGch23: entries 0 to 11 serve the PID controller and 12 to 35 the Kalman
// filter. The order must match kEstimatorKind entry by entry, or a channel gets another quantity's
// units.
const char* const kEstimators[36] = {
    "Local noisy LF surge", "Local estimated LF surge", "Local est. LF surge vel.",
    "Local noisy LF sway", "Local estimated LF sway", "Local est. LF sway vel.", "Noisy LF yaw",
    "Estimated LF yaw", "Estimated LF yaw velocity", "Integrated surge pos. error",
    "Integrated sway pos. error", "Integrated yaw pos. error", "Global LF X position",
    "Global LF Y position", "LF heading", "Global LF X velocity", "Global LF Y velocity",
    "LF heading velocity", "Global X current", "Global Y current", "Bias moment",
    "HF surge position", "HF sway position", "HF yaw", "HF surge velocity", "HF sway velocity",
    "HF yaw velocity", "HF surge frequency", "HF sway frequency", "HF yaw frequency",
    "Surge positioning error", "Sway positioning error", "Heading error",
    "Surge estimation error", "Sway estimation error", "Heading estimation error"};
// The quantity of each estimator (1 position, 2 angle, 3 velocity, 4 angular velocity,
// 5 moment, 6 frequency), which gives its units.
const int kEstimatorKind[36] = {1, 1, 3, 1, 1, 3, 2, 2, 4, 1, 1, 2, 1, 1, 2, 3, 3, 4,
                                3, 3, 5, 1, 1, 2, 3, 3, 4, 6, 6, 6, 1, 1, 2, 1, 1, 2};

void units(Channel& ch, const char* u, const char* s) {
  ch.unit = u;
  ch.spectral_unit = s;
}
// Components up to 3 are forces and higher ones moments; digit 0, a total force in kGch20, falls
// on the force side. The moment text is a parameter because element_channel writes it without the
// inner blank.
void force_units(Channel& ch, int32_t d, const char* moment = " F L ") {
  if (d <= 3) units(ch, " F ", " F2 T ");
  else units(ch, moment, " M2 T ");
}
// Follows the order of kParticle: 1 to 3 are velocities, 4 to 6 accelerations.
void particle_units(Channel& ch, int32_t d) {
  if (d <= 3) units(ch, " L/T ", " L2/T ");
  else units(ch, " L/T2 ", " L2/T3 ");
}
// Gives an empty text outside the table. A digit taken with % 10 can be 7, 8 or 9, which would
// otherwise read past a seven-entry table; n must therefore equal the table's length.
const char* at(const char* const* table, int32_t n, int32_t k) {
  return k >= 0 && k < n ? table[k] : "";
}

// The total of all forces or thrusters of a body (qualifier 0).
// A code of an element's force: its component (last digit) and element number (the rest); the
// element number 0 is the total of all elements.
Channel element_channel(int32_t code) {
  // Code 4 gives component 4 of element 0, "Moment - XB axis - total"; code 23 gives component 3
  // of element 2.
  Channel ch;
  ch.idof = code % 10;
  ch.qualifier = code / 10;
  // Only a total is completed here. For a single element the texts and units stay empty and the
  // caller must fill them in. A total leaves qualifier_echo empty, so run_member prints no IMOTYP
  // line for it.
  if (ch.qualifier == 0) {
    ch.text = at(kTotals, 7, ch.idof);
    ch.listing = pad(ch.text, 30);
    force_units(ch, ch.idof, " FL ");
  }
  return ch;
}

const Member kGch1{"  GCH1", false, false, "Ch no         channel", "-----     -------------------",
                   "Channel no", [](const ChannelDialogueArgs&, int32_t code) {
                     static const char* const t[3] = {"", "Velocity in main direction",
                                                      "Velocity normal to main direction"};
                     Channel ch;
                     ch.idof = code;
                     ch.text = at(t, 3, code);
                     // Not empty on purpose of layout: run_member passes these four blanks to the
                     // "Motion type" line that it writes for this record alone.
                     ch.qualifier_text = "    ";
                     ch.listing = pad(ch.text, 36);
                     units(ch, " L/T ", " L2/T ");
                     return ch;
                   }};

const Member kGch2{"  GCH2", false, false, "Ch no         channel", "-----     -------------------",
                   "CHANNEL NO", [](const ChannelDialogueArgs&, int32_t code) {
                     Channel ch;
                     ch.idof = code;
                     // The direction number is not part of this text; it is returned as idof,
                     // which run_member echoes beside the text.
                     ch.text = code == 0 ? "Total wave elevation" : "Elevation. waves in direction ";
                     ch.listing = code == 0 ? ch.text : pad(ch.text, 30) + i_(code, 3);
                     units(ch, " L ", " L2 T ");
                     return ch;
                   }};

// Common part of kGch3 and kGch4, which unpack the code differently; each caller still has to add
// the qualifier text, the listing and the echo.
Channel particle(int32_t d, int32_t q) {
  Channel ch;
  ch.idof = d;
  ch.qualifier = q;
  ch.text = at(kParticle, 7, d);
  particle_units(ch, d);
  return ch;
}

const Member kGch3{"  GCH3", false, false, "Ch no         channel", "-----     -------------------",
                   "Channel no", [](const ChannelDialogueArgs&, int32_t code) {
                     // Code 25 is component 5 of wave direction 2, the YG acceleration; code 5 is
                     // the same component of the total motion.
                     Channel ch = particle(code % 10, code / 10);
                     ch.qualifier_text = ch.qualifier == 0 ? "Total motion" : "Wave dir" + i_(ch.qualifier, 3);
                     ch.listing = pad(ch.text, 30) + "  " +
                                  (ch.qualifier == 0 ? pad("Total motion", 15)
                                                     : pad("Wave dir", 9) + i_(ch.qualifier, 3));
                     // An empty echo makes run_member leave out the IMOTYP line, so the total
                     // motion shows no direction number.
                     ch.qualifier_echo = ch.qualifier == 0 ? "" : "Wave dir";
                     return ch;
                   }};

const Member kGch4{"  GCH4", false, false, "Ch no         channel", "-----     -------------------",
                   "Channel no", [](const ChannelDialogueArgs&, int32_t code) {
                     // The code is 10000 * element + 10 * strip + component: 120034 gives element
                     // 12, strip (120034 - 120000) / 10 = 3 and component 4. Only the element
                     // becomes the qualifier number; the strip is returned just within the texts.
                     const int32_t e = code / 10000, s = (code - 10000 * e) / 10;
                     Channel ch = particle(code % 10, e);
                     ch.qualifier_text = "Element no." + i_(e, 4) + " Strip no." + i_(s, 4);
                     ch.listing = pad(ch.text, 30) + "Element no." + i_(e, 4) + " Strip no." + i_(s, 4);
                     ch.qualifier_echo = "Element no.";
                     return ch;
                   }};

const Member kGch7{"  GCH7", false, false, "Ch no         channel", "-----     -------------------",
                   "Channel no", [](const ChannelDialogueArgs& a, int32_t code) {
                     Channel ch;
                     // Only these three kinds pack a heading number into the code: 32 is then
                     // component 2 at heading 3. For the other kinds the whole code is the
                     // component and the qualifier stays 0.
                     const bool heading = a.iresp == kFirstOrderForceKind ||
                                          a.iresp == kDriftForceKind || a.iresp == kQtfForceKind;
                     ch.idof = heading ? code % 10 : code;
                     ch.qualifier = heading ? code / 10 : 0;
                     ch.text = at(kBodyAxes, 7, ch.idof);
                     force_units(ch, ch.idof);
                     // Codes up to 6 have heading number 0 and thus no entry in headings, whose
                     // first element belongs to heading 1. Without a heading table the angle is
                     // left out, but the number is still returned as the qualifier.
                     if (code <= 6 || !a.headings) {
                       ch.listing = pad(ch.text, 30);
                     } else {
                       std::string deg;
                       // The stored heading wrapped into [-180, 180] deg: a heading kept as
                       // -313.48 deg is the table's +46.52.
                       fio::put_F(deg,
                                  std::remainder(a.headings[ch.qualifier - 1] * 180.0 / kRoundedPiD,
                                                 360.0),
                                  6, 1);
                       ch.qualifier_text = " Heading " + deg + " deg";
                       ch.listing = pad(ch.text, 20) + ch.qualifier_text;
                       ch.qualifier_echo = "Heading";
                     }
                     return ch;
                   }};

const Member kGch20{" GCH20", true, true, "Ch no         channel", "-----     -------------------",
                    "Channel no", [](const ChannelDialogueArgs&, int32_t code) {
                      static const char* const t[7] = {"Total force",      "XB force",
                                                       "YB force",         "ZB force",
                                                       "Moment - XB axis", "Moment - yb axis",
                                                       "moment - zb axis"};
                      Channel ch;
                      // Digit 0 is the total force and element 0 the sum over elements, so code 30
                      // is the total force of element 3 and code 3 the ZB force of the total.
                      ch.idof = code % 10;
                      ch.qualifier = code / 10;
                      ch.text = at(t, 7, ch.idof);
                      ch.qualifier_text = ch.qualifier == 0 ? " Total " : " Element" + i_(ch.qualifier, 3);
                      ch.listing = pad(ch.text, 20) + "  " + ch.qualifier_text;
                      ch.qualifier_echo = ch.qualifier == 0 ? "" : "Element no.";
                      force_units(ch, ch.idof);
                      return ch;
                    }};

const Member kGch21{" GCH21", true, true, "Ch no       channel      coupling identifier",
                    "-----     -----------   ----------------------", "Channel no",
                    [](const ChannelDialogueArgs& a, int32_t code) {
                      static const char* const t[7] = {"Total force", "XG force", "YG force",
                                                       "ZG force",    "XB force", "YB force",
                                                       "ZB force"};
                      Channel ch;
                      ch.idof = code % 10;
                      ch.qualifier = code / 10;
                      ch.text = at(t, 7, ch.idof);
                      // The unsigned type turns a negative number into a very large one, so the
                      // range test below also rejects it. A number without an identifier gives
                      // eight blanks, which keeps the text's width constant.
                      const std::size_t k = static_cast<std::size_t>(ch.qualifier);
                      ch.qualifier_text = k >= 1 && k <= a.couplings.size() ? pad(a.couplings[k - 1], 8)
                                                                           : std::string(8, ' ');
                      ch.listing = pad(ch.text, 12) + "     " + ch.qualifier_text;
                      // Every entry of this table is a force, so no moment units are needed. The
                      // echo stays empty because run_member prints the coupling identifier on a
                      // line of its own.
                      units(ch, " F ", " F2 T ");
                      return ch;
                    }};

const Member kGch23{" GCH23", true, false, "Ch no         channel", "-----     -------------------",
                    "Channel no", [](const ChannelDialogueArgs& a, int32_t code) {
                      Channel ch;
                      ch.idof = code;
                      // For specified forces the code is simply the force number, returned as
                      // idof; the controller type plays no part.
                      if (a.iresp == kSpecifiedForceKind) {
                        ch.text = "Specified force";
                        ch.listing = pad(ch.text, 15) + i_(code, 3);
                        units(ch, " F ", " F2 T ");
                        return ch;
                      }
                      // Index into the estimator tables; -1 stands for a channel without a name
                      // there.
                      int32_t e = -1;
                      if (a.dp_type == kPidController && code >= 1 && code <= 12) e = code - 1;
                      // Kalman codes 1 to 24 land on entries 12 to 35, directly after the twelve
                      // of the PID controller: code 1 is "Global LF X position".
                      if (a.dp_type == kKalmanFilter && code >= 1 && code <= 24) e = code + 11;
                      if (e < 0) {
                        // Reached for another controller type or a code outside its range: the
                        // channel is still listed, by number and with blank units.
                        fio::Rec r;
                        r.A("DP help variable no. ").I(code, 2, 2);
                        ch.text = r.str();
                        units(ch, " ", " ");
                      } else {
                        ch.text = kEstimators[e];
                        static const char* const u[7][2] = {{" ", " "},           {" L ", " L2 T "},
                                                            {" rad", " rad2 T"},  {" L/T", " V2 T "},
                                                            {" rad/T", " rad2/T"}, {" F*L", " (FL)2 T"},
                                                            {" 1/T", " 1/T"}};
                        // The row is the quantity number, with row 0 only filling the place before
                        // 1. PID code 9 gives e = 8, "Estimated LF yaw velocity", quantity 4 and
                        // so " rad/T".
                        units(ch, u[kEstimatorKind[e]][0], u[kEstimatorKind[e]][1]);
                      }
                      ch.listing = ch.text;
                      return ch;
                    }};

const Member kGch25{" GCH25", true, false, "Ch no         channel", "-----     -------------------",
                    "Channel no", [](const ChannelDialogueArgs&, int32_t code) {
                      static const char* const single[10] = {
                          "Abs.  value", "X-component", "Y-component", "Z-component", "Parameter 1",
                          "Parameter 2", "Parameter 3", "Parameter 4", "Parameter 5", "Parameter 6"};
                      Channel ch = element_channel(code);
                      // A total came back complete from element_channel; only a single force needs
                      // its own texts. There digit 0 means the absolute value, and code 21 is the
                      // X-component of force 2.
                      if (ch.qualifier != 0) {
                        ch.text = at(single, 10, ch.idof);
                        ch.listing = pad(ch.text, 11) + " FORCE NO " + i_(ch.qualifier, 3);
                        ch.qualifier_text = " Force no. " + i_(ch.qualifier, 3);
                        ch.qualifier_echo = "FORCE NO. ";
                        if (ch.idof <= 4) units(ch, "F ", " F2 T ");
                        else units(ch, " ", " ");
                      }
                      return ch;
                    }};

const Member kGch26{" GCH26", true, false, "Ch no         channel", "-----     -------------------",
                    "Channel no", [](const ChannelDialogueArgs&, int32_t code) {
                      Channel ch = element_channel(code);
                      if (ch.qualifier != 0) {
                        // Digit 2 is the thruster's direction, an angle, and any other digit its
                        // force: code 52 is the direction of thruster 5 in rad.
                        ch.text = ch.idof == 2 ? "Dir.  thruster" : "Force thruster";
                        ch.listing = pad(ch.text, 15) + i_(ch.qualifier, 3);
                        ch.qualifier_text = "Thruster" + i_(ch.qualifier, 3);
                        ch.qualifier_echo = "Thruster no.";
                        if (ch.idof == 2) units(ch, " rad ", " rad2 T ");
                        else units(ch, " F ", " F2 T ");
                      }
                      return ch;
                    }};

// The directory, the codes and the three dialogue pointers must be set, and ibdy and iresp count
// from 1. On a failure c keeps its defaults, with series 0.
void run_member(const Member& m, const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) {
  int32_t status = 0;
  const int32_t level = a.tp.nrpri > 0 ? IPRINT(a.tp.nrpri, a.tp.names, a.tp.levels,
                                                FCStr(std::string_view(m.name)), a.lpu, status)
                                       : 0;
  // A named object, so it lasts until the function returns, by the early returns as well.
  TestPrintScope scope(FCStr(std::string_view(m.name)), level, a.lpu);
  ierr = 0;
  c = ChannelChoice{};
  // With first_dim 33, body 2 and kind 5 give 2 * (33 + 4) = 74, so the count is word 74 and the
  // first series word 75. The 64-bit factor keeps the product from overflowing.
  const int32_t* pair = a.directory + 2 * (int64_t{a.ibdy - 1} * a.first_dim + a.iresp - 1);
  const int32_t count = pair[0], first = pair[1];
  const auto line = [](const std::string& s) {
    const FCStr v(s);
    WRITE_TEXT_LINES(0, 0, 1, &v);
  };
  if (a.display > 0) {
    line("");
    line("The following channels are stored :");
    line("");
    line("");
    line(m.heading1);
    line(m.heading2);
    line("");
    int32_t shown = 0;
    for (int32_t i = 1; i <= count; ++i) {
      // Row i is series first + i - 1, and codes starts at series 1, hence the - 2: with first =
      // 10, row 1 reads codes[9].
      const Channel ch = m.decode(a, a.codes[first + i - 2]);
      std::string row(1, ' ');
      row += i_(i, m.narrow_number ? 3 : 4);
      row += m.narrow_number ? "      " : "  ";
      row += ch.listing;
      line(row);
      // The second condition drops the pause after the last row, where the question follows
      // anyway: 26 rows pause once, after row 13.
      if (m.pauses && ++shown == 13 && i < count) {
        CONTINUE(*a.ifile, *a.iresu, a.pair, 1, ierr);
        // Only a negative status ends the dialogue; a positive one is cleared and the listing goes
        // on.
        if (ierr < 0) return;
        ierr = 0;
        shown = 0;
      }
    }
    line("");
  }
  const FCStr desc("Channel to be analysed ");
  // The answer must lie in 1 to count. It is used as an index below without another test, so these
  // limits are what keeps it within the channels of this body and kind.
  const float range[2] = {1.0f, static_cast<float>(count)};
  // The one parameter is an integer, so this value and the spare text only fill the places of the
  // other types.
  float unused = 0;
  int32_t answer = 1;
  std::string spare(8, ' ');
  const FStr texts[1] = {FStr(spare)};
  ASK_PARAMETERS(*a.ifile, *a.iresu, a.pair, desc, 1, FCStr("I"), &desc, range, &unused, &answer,
                 texts, ierr);
  // A positive status is no failure here either; any negative one becomes -1 and is traced before
  // the return.
  if (ierr > 0) ierr = 0;
  if (ierr != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN(FCStr(std::string_view(m.name)), 100, a.lpu, ierr);
    return;
  }
  // The answer counts within the listing, the series within the whole file: first = 10 and answer
  // 3 give series 12, whose code is codes[11].
  c.series = first + answer - 1;
  const Channel ch = m.decode(a, a.codes[c.series - 1]);
  c.idof = ch.idof;
  c.imotyp = ch.qualifier;
  // The title cuts or fills the channel text to 36 characters, while the label below takes it at
  // full length.
  c.title = a.kind_text + " " + pad(ch.text, 36) + " " + ch.qualifier_text;
  c.label = "TS-" + ch.text + "-" + ch.qualifier_text;
  c.unit = ch.unit;
  c.spectral_unit = ch.spectral_unit;
  const int32_t lpu = a.lpu;
  fio::blank(lpu, 3);
  fio::put(lpu, "Identification of response :");
  fio::put(lpu, "----------------------------");
  ECHO_INT_PARAM(FCStr("Body no"), FCStr("IBDY"), a.ibdy, 0, FCStr(""), lpu);
  // The coupling identifier comes from the decoder, so the body's name is not looked up for this
  // kind.
  if (a.iresp == kCouplingKind) {
    fio::put(lpu, "Coupling identifier  . . . . . . . . . - CHBDY  = " + ch.qualifier_text);
  } else {
    char id[8];
    int32_t st = 0;
    NS_GET_ID(a.ibdy, FStr(id, 8), 1, st);
    // The buffer has no terminating zero, so the length is given explicitly. If the lookup fails,
    // eight blanks keep the line's width.
    const std::string name = st == 0 ? std::string(id, 8) : std::string(8, ' ');
    // The two texts differ only in the case of the parameter name, which depends on the kind.
    fio::put(lpu, std::string(a.iresp == kTotalForceKind ||
                                      (a.iresp >= kRetardationKind && a.iresp <= kSmallBodyKind) ||
                                      a.iresp == kDistributedForceKind
                                  ? "Body identifier . . . . . . . . . . - chbdy  = "
                                  : "Body identifier . . . . . . . . . . - CHBDY  = ") +
                      name);
  }
  // ICHAN is the number the user gave, not the series number returned in c.
  ECHO_INT_PARAM(FCStr(std::string_view(m.channel_echo)), FCStr("ICHAN"), answer, 0, FCStr(""), lpu);
  ECHO_INT_PARAM(FCStr(ch.text), FCStr("IDOF"), ch.idof, 0, FCStr("     "), lpu);
  if (!ch.qualifier_echo.empty()) {
    ECHO_INT_PARAM(FCStr(ch.qualifier_echo), FCStr("IMOTYP"), ch.qualifier, 0, FCStr(""), lpu);
  } else if (&m == &kGch1) {
    ECHO_INT_PARAM(FCStr("Motion type"), FCStr("IMOTYP"), 0, 0, FCStr(ch.qualifier_text), lpu);
  }
}

}  // namespace

// Like the functions below, it adds nothing to run_member, so a change to the sequence there
// reaches all ten dialogues.
void GCH1(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch1, a, c, ierr); }
void GCH2(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch2, a, c, ierr); }
void GCH3(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch3, a, c, ierr); }
void GCH4(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch4, a, c, ierr); }
// Its decoder reads iresp to split the code and headings for the angle, so both must belong to the
// listed series.
void GCH7(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch7, a, c, ierr); }
void GCH20(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch20, a, c, ierr); }
// The position in a.couplings must agree with the coupling number in the codes, counted from 1.
void GCH21(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch21, a, c, ierr); }
// Its decoder depends on iresp and dp_type: the same code names different estimators under the two
// controllers.
void GCH23(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch23, a, c, ierr); }
void GCH25(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch25, a, c, ierr); }
void GCH26(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr) { run_member(kGch26, a, c, ierr); }

}  // namespace vork
