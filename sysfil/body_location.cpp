// The initial position of a body: the global coordinates of its origin and its rotations about
// the global axes (R = Rz(psi) Ry(theta) Rx(phi), from body axes to global axes).
#include "dialogue/card_reader.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "sysfil/body_readers.h"
#include "sysfil/reader_support.h"

namespace vork {

namespace {
// Handles a body's location group in both scans: the first only passes over its cards, the second
// reads six values from one card, echoes them and stores the angles in radians. The status word
// carries the outcome: 0 before the group, -1 during reading and 1 once decoded. The body reader
// reports a missing location if it is still 0 at the end.
enum LocationWord : int32_t { kXglob = 1, kYglob, kZglob, kPhi, kTheta, kPsi };
constexpr int32_t kSmallVolume = 3;  // IBDTYP with the rotations eliminated
}  // namespace

void RELOCA(float* location, int32_t& status, int32_t pass, int32_t ibdtyp, int32_t print_level,
            int32_t lpu, int32_t& ierr) {
  if (pass == 1) {
    FREAD_SKIP_CARDS(0);
    return;
  }
  sysfil::write_banner(lpu, 2, "== BODY LOCATION DATA ==", 1);
  if (status != 0) {
    FREAD_SKIP_CARDS(0);
    fio::write_record(lpu, "");
    fio::write_record(lpu, " *** ERROR, LOCATION DATA HAS BEEN PREVIOUSLY READ FOR TTIS BODY");
    --ierr;
    TRACE_ERROR_RETURN("RELOCA", 8200, lpu, ierr);
    return;
  }
  // Set before decoding, so a card that fails still counts as given and a repeated group is
  // refused.
  status = -1;
  auto at = [&](LocationWord w) -> float& { return location[w - 1]; };
  // Degrees stay in locals; the record's angle words are written only after a successful decode.
  float phi = 0.0f, theta = 0.0f, psi = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_REAL6(at(kXglob), at(kYglob), at(kZglob), phi, theta, psi);
  if (FREAD_STATUS() != 0) {
    --ierr;
    FREAD_SKIP_CARDS(0);
    return;
  }
  status = 1;
  // Cleared before the echo and the conversion, so both show zero; psi is kept.
  if (ibdtyp == kSmallVolume) phi = theta = 0.0f;
  if (print_level >= 2) {
    WRITE_BLANK_LINES(2, lpu);
    ECHO_REAL_PARAM("GLOBAL X-COORDINATE", "XGLOB", at(kXglob), 0, "(L)", lpu);
    ECHO_REAL_PARAM("GLOBAL Y-COORDINATE", "YGLOB", at(kYglob), 0, "(L)", lpu);
    ECHO_REAL_PARAM("GLOBAL Z-COORDINATE", "ZGLOB", at(kZglob), 0, "(L)", lpu);
    ECHO_REAL_PARAM("ROTATION ABOUT GLOBAL X-AXIS", "PHI", phi, 0, "(DEG)", lpu);
    ECHO_REAL_PARAM("ROTATION ABOUT GLOBAL Y-AXIS", "THETA", theta, 0, "(DEG)", lpu);
    ECHO_REAL_PARAM("ROTATION ABOUT GLOBAL Z-AXIS", "PSI", psi, 0, "(DEG)", lpu);
  }
  at(kPhi) = DEG_TO_RAD(phi);
  at(kTheta) = DEG_TO_RAD(theta);
  at(kPsi) = DEG_TO_RAD(psi);
  FREAD_NEXT_CARD();
}

}  // namespace vork
