// One line of a catenary mooring system: the characteristic it uses, its fairlead on the body,
// how its initial state is given (direction and pretension, direction and horizontal distance to
// the anchor, or the anchor's coordinates), the winch and profile options and the failure data.
#include <algorithm>

#include "dialogue/card_reader.h"
#include "core/rotation.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "sysfil/catenary_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"
#include "sysfil/whole_cards.h"

namespace vork {

namespace {

using namespace sysfil;

// These codes start at 1, so their entry in kMethodTexts is the code less 1. The winch, profile
// and failure options start at 0 and index their tables directly.
enum InitialisationMethod : int32_t {
  kTensionAndDirection = 1,
  kDistanceAndDirection = 2,
  kAnchorCoordinates = 3,
};

constexpr std::string_view kMethodTexts[] = {"TENSION - LOCAL DIR.", "DISTANCE - LOCAL DIR.",
                                             "COORDINATES"};
constexpr std::string_view kWinchTexts[] = {"WINCH IS NOT RUN", "WINCH MAY BE RUN"};
constexpr std::string_view kProfileTexts[] = {"Profiles are NOT saved", "Profiles are saved"};
constexpr std::string_view kFailureTexts[] = {"NO FAILURE", "ENABLED"};

// Holds a reference to the caller's running error count, so a refused item lowers it at once. A
// refused item is also echoed when the print level suppresses the normal echo.
struct LineEcho {
  bool echo;
  int32_t lpu;
  int32_t& ierr;

  // An integer item with its option texts (from 0, or from 1 with `first` 1); a value outside
  // them counts one error when `checked`.
  bool option(FCStr text, FCStr name, int32_t v, const std::string_view* texts, int32_t n,
              int32_t first, bool checked = true) {
    // The allowed range is `first` to `first + n - 1`: IMETH with first 1 and n 3 takes 1 to 3 and
    // refuses 4, IWIRUN with first 0 and n 2 takes 0 and 1.
    const bool bad = checked && (v < first || v >= first + n);
    if (bad) --ierr;
    if (echo || bad) ECHO_INT_PARAM(text, name, v, bad ? 1 : 0, option_text(texts, n, v - first), lpu);
    if (bad)
      list_allowed_codes(lpu, name.view(), std::span<const std::string_view>(texts, static_cast<std::size_t>(n)),
                         first);
    return bad;
  }
  void real(FCStr text, FCStr name, float v, FCStr unit, bool bad = false) {
    if (bad) --ierr;
    if (echo || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
  }
};

}  // namespace

void READ_MOORING_LINE_DATA(int32_t* kelm, float* relm, int32_t expected,
                            int32_t* characteristics, int32_t pass, int32_t print_level,
                            int32_t lpu, int32_t& ierr) {
  int32_t iline = 0, lichar = 0, imeth = 0, iwirun = 0, icpro = 0;
  // The first scan needs only the line's characteristic number; checks and echo are left to the
  // second scan, and KELM and RELM stay untouched.
  if (pass == 1) {
    FREAD_NEXT_CARD();
    FREAD_INT2(iline, lichar);
    if (FREAD_STATUS() != 0) {
      --ierr;
    } else if (iline == expected) {
      // Stored only when the card carries the expected number, which also keeps a wrong line
      // number from being used as an index. The order error itself is reported in the second scan.
      characteristics[iline - 1] = lichar;
    }
    FREAD_SKIP_CARDS(0);
    return;
  }
  write_dashed_banner(lpu, "-- MOORING LINE DATA --");
  LineEcho e{print_level >= 2, lpu, ierr};
  FREAD_NEXT_CARD();
  FREAD_INT5(iline, lichar, imeth, iwirun, icpro);
  fread_values_end();
  if (!decoded_or_skipped(ierr)) return;
  if (iline != expected) {
    --ierr;
    indented_message(lpu, "*** ERROR,LINES MUST BE GIVEN IN INCREASING ORDER");
    FREAD_SKIP_CARDS(0);
    return;
  }
  if (e.echo) {
    ECHO_INT_PARAM("LINE NUMBER", "ILINE", iline, 0, " ", lpu);
    ECHO_INT_PARAM("USES LINE CHARACTERISTICS NUMBER", "LICHAR", lichar, 0, " ", lpu);
  }
  // A refused option does not stop the reading, so errors on later cards of the same line are
  // reported in the same run.
  e.option("INITIALIZATION METHOD", "IMETH", imeth, kMethodTexts, 3, 1);
  e.option("WINCH RUN OPTION", "IWIRUN", iwirun, kWinchTexts, 2, 0);
  // Clamped before the echo: 7 is shown and stored as 1, -2 as 0. This is why the range check is
  // switched off in the next call.
  icpro = std::clamp(icpro, 0, 1);
  e.option("Save line profile", "ICPRO", icpro, kProfileTexts, 2, 0, false);

  float local[3] = {0.0f, 0.0f, 0.0f};
  FREAD_NEXT_CARD();
  {
    // A fairlead has no place to default to: a coordinate left out would put it at 0.
    const FreadValuesRequired all_three = values_required(WholeCard::kFairlead);
    FREAD_REAL3(local[0], local[1], local[2]);
  }
  fread_values_end();
  if (!decoded_or_skipped(ierr)) return;
  e.real("LOCAL X-COORDINATE", "XLOC", local[0], "(L)");
  e.real("LOCAL Y-COORDINATE", "YLOC", local[1], "(L)");
  e.real("LOCAL Z-COORDINATE", "ZLOC", local[2], "(L)");

  // The initial state: what card 3 holds depends on the method.
  float first = 0.0f, second = 0.0f, xwinch = 0.0f;
  const bool valid_method = imeth >= kTensionAndDirection && imeth <= kAnchorCoordinates;
  if (valid_method) {
    FREAD_NEXT_CARD();
    FREAD_REAL3(first, second, xwinch);
    fread_values_end();
    if (!decoded_or_skipped(ierr)) return;
    switch (imeth) {
      case kTensionAndDirection:
        e.real("LOCAL LINE DIRECTION", "DIR", first, "(DEG)");
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // values.
        e.real("PRETENSION", "PRETEN", second, "(F)", !(second > 0.0f));
        break;
      case kDistanceAndDirection:
        e.real("LOCAL LINE DIRECTION", "DIR", first, "(DEG)");
        e.real("HORIZONTAL DISTANCE TO ANCHOR", "XHOR", second, "(L)", !(second > 0.0f));
        break;
      // Only the anchor coordinates arrive here, since the method was checked before the switch.
      default:
        e.real("X-COORDINATE ANCHOR", "XGLB", first, "(L)");
        e.real("Y-COORDINATE ANCHOR", "YGLB", second, "(L)");
        break;
    }
    e.real("WINCH RUN LENGTH", "XWINCH", xwinch, "(L)");
  }

  int32_t ifmopo = 0;
  float ftime = 0.0f, btens = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(ifmopo);
  FREAD_REAL2(ftime, btens);
  fread_values_end();
  if (!decoded_or_skipped(ierr)) return;
  e.option("FAILURE MODE FLAG", "IFMOPO", ifmopo, kFailureTexts, 2, 0);
  e.real("Earliest time for failure", "FTIME", ftime, "(T)");
  e.real("Breaking strength", "BTENS", btens, "(F)");

  // The record is written only after the last card has been decoded, so none of the early returns
  // leaves it half filled.
  CatenaryLineRecord<int32_t> rec(kelm, relm, 0);
  rec[kLineFailureMode] = ifmopo;
  rec[kLineActive] = 1;
  rec[kLineMethod] = imeth;
  // Two options share one word, the profile option as tens and the winch option as units: both on
  // gives 11, profiles alone 10, the winch alone 1.
  rec[kLineWinchOption] = 10 * icpro + iwirun;
  rec[kLineFailureTime] = ftime;
  rec[kLineBreakingStrength] = btens;
  // The card's first two values mean different things per method, so the words of the other
  // methods are set to 0. With method 2 and values 90 and 500, the direction becomes about 1.571
  // rad, the distance 500, and pretension and anchor stay 0.
  rec[kLinePretension] = imeth == kTensionAndDirection ? second : 0.0f;
  rec[kLineDirection] = valid_method && imeth != kAnchorCoordinates ? DEG_TO_RAD(first) : 0.0f;
  rec[kLineAnchorDistance] = imeth == kDistanceAndDirection ? second : 0.0f;
  rec[kLineWinchLength] = xwinch;
  // Fills three consecutive real words, X, Y and Z, starting at the fairlead word.
  std::copy_n(local, 3, &rec[kLineFairlead]);
  rec[kLineAnchor] = imeth == kAnchorCoordinates ? first : 0.0f;
  rec.real(kLineAnchor + 1) = imeth == kAnchorCoordinates ? second : 0.0f;
  FREAD_NEXT_CARD();
}

}  // namespace vork
