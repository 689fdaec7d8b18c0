#include "cosim/zedp_exchange.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "cosim/java_bridge.h"
#include "cosim/zedp_link.h"
#include "cosim/zedp_message_buffer.h"
#include "forces/catenary_element.h"
#include "forces/thrusters.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/positioning_element_types.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "sysfil/dp_system.h"

namespace vork {

namespace {
constexpr int32_t kReplyHeaderFields = 3;
constexpr int32_t kSpareCharacters = 20;
constexpr int32_t kSmallestMessage = 1024;

// The run's state of the exchange: the force factor of step 1, the send and receive areas (grown
// only) and the last $NEWMD values.
struct ZedpState {
  float force_factor = 1.0f;
  std::vector<char> send, receive;
  float last_result = 0.0f, last_angle = 0.0f;
  // Per body and thruster (20 a body): the warning that the controller commands beyond the
  // thruster's limits was written; once per thruster and run.
  std::vector<char> limit_warned;
};
ZedpState& zs() { return rt().state<ZedpState>(); }

// A body takes part when its DP system leaves the control to the external controller. Its
// stored DP-estimator outputs do not decide: the storage selection keeps no estimators for such a
// system, so that the link would never serve a body.
bool participates(const ZedpBody& b) { return b.dp_kind == kZedpController; }

bool force_factor_of(const char* unit, float& f) {
  const std::string_view u(unit, 8);
  for (const char* mg : {"MG      ", "Mg      ", "mg      "})
    if (u == mg) return f = 1000.0f, true;
  for (const char* kg : {"kG      ", "KG      ", "kg      ", "Kg      "})
    if (u == kg) return f = 1.0f, true;
  return false;
}

bool failed(int32_t label, int32_t lpu, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN("ZEDPCO", label, lpu, ierr);
  return true;
}

// A reply refused at step `step`: the reason and the reply's text as received (its first 200
// characters), then the trace.
bool refused(int32_t step, const std::string& why, const std::vector<char>& reply, int32_t label,
             int32_t lpu, int32_t& ierr) {
  fio::put(lpu, " *** ERROR, DP CONTROLLER REPLY AT STEP " + std::to_string(step) + ": " + why);
  std::string text(reply.begin(), reply.end());
  text.erase(text.find_last_not_of(' ') + 1);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  if (text.size() > 200) text = text.substr(0, 200) + "...";
  fio::put(lpu, "     RECEIVED: " + (text.empty() ? std::string("(nothing)") : text));
  return failed(label, lpu, ierr);
}

// The header of the controller's reply for each body. Anything else (one of the outgoing
// sentence headers coming back, another program's sentence) is no answer to the request.
constexpr std::string_view kReplyHeader = "$ZEDPA";

}  // namespace

void check_zedp_system(const ZedpSystem& system, int32_t lpu, int32_t& ierr) {
  for (size_t b = 0; b < system.bodies.size(); ++b) {
    const ZedpBody& body = system.bodies[b];
    if (body.dp_kind != kZedpController ||
        static_cast<int32_t>(body.thrusters.size()) <= kZedpMaxThrusters)
      continue;
    fio::put(lpu, " *** ERROR, BODY " + std::to_string(b + 1) +
                      ": THE EXTERNAL DP CONTROLLER TAKES AT MOST 20 THRUSTERS");
    ierr = -1;
    TRACE_ERROR_RETURN("INIT_ZEDP_COMMUNICATION", 100, lpu, ierr);
    return;
  }
}

void ZEDPCO(const ZedpSystem& system, int32_t step, int32_t lpu, int32_t& ierr) {
  ZedpState& s = zs();
  if (step == 1 && !force_factor_of(system.mass_unit, s.force_factor)) {
    fio::put(lpu, "UNIT OF MASS NOT VALID FOR ZEDP SIMULATION");
    failed(100, lpu, ierr);
    return;
  }
  const float f = s.force_factor, d = kDegreesPerRadian;
  int32_t n = kSmallestMessage;
  ZEDP_MSGBUF_RESET(n);
  int32_t q = 0;
  for (size_t i = 0; i < system.bodies.size(); ++i) {
    const ZedpBody& b = system.bodies[i];
    if (!participates(b)) continue;
    ++q;
    if (b.outputs_kind1 > 0) {
      float value = 0.0f;
      if (system.fetch_result && !system.fetch_result(static_cast<int32_t>(i + 1), value)) {
        failed(100, lpu, ierr);
        return;
      }
      s.last_result = value;
      s.last_angle = b.angle ? *b.angle * d : 0.0f;
    }
    ZEDP_MSGBUF_ADD_TEXT("$NEWMD");
    ZEDP_MSGBUF_ADD_INT(q);
    ZEDP_MSGBUF_ADD_INT(step);
    ZEDP_MSGBUF_ADD_REAL(s.last_result);
    ZEDP_MSGBUF_ADD_REAL(s.last_angle);
    ZEDP_MSGBUF_END_RECORD();
    const int32_t entries = static_cast<int32_t>(b.entries.size());
    int32_t k = 0;
    for (int32_t e = 0; e < b.elements && k < entries; ++e) {
      const int32_t type = b.entries[static_cast<size_t>(k)].type;
      if (type < kFirstCatenaryType || type > kLastCatenaryType) {
        ++k;
        continue;
      }
      for (int32_t l = 1; l <= b.lines_per_system && k + l <= entries; ++l) {
        const float* r = b.entries[static_cast<size_t>(k + l - 1)].reals;
        // Only the fixed real words are read: no buoy count is needed.
        const CatenaryLineRecord<const int32_t> line(nullptr, r, 0);
        ZEDP_MSGBUF_ADD_TEXT("$NETMD");
        ZEDP_MSGBUF_ADD_INT(q);
        ZEDP_MSGBUF_ADD_INT(k + l);
        ZEDP_MSGBUF_ADD_INT(step);
        // The line as the last force evaluation left it: tension, direction to the anchor and
        // angle at the fairlead.
        ZEDP_MSGBUF_ADD_REAL(r ? f * line[kLinePretension] : 0.0f);
        ZEDP_MSGBUF_ADD_REAL(r ? line[kLineDirection] * d : 0.0f);
        ZEDP_MSGBUF_ADD_REAL(r ? line.real(kLineFairleadAngle) * d : 0.0f);
        ZEDP_MSGBUF_ADD_REAL(0.0f);
        ZEDP_MSGBUF_END_RECORD();
      }
      k += b.lines_per_system;
    }
    ZEDP_MSGBUF_ADD_TEXT("$NENMD");
    ZEDP_MSGBUF_ADD_INT(q);
    ZEDP_MSGBUF_ADD_INT(step);
    for (int j = 0; j < 3; ++j) ZEDP_MSGBUF_ADD_REAL(static_cast<float>(b.state[j]));
    for (int j = 3; j < 6; ++j) ZEDP_MSGBUF_ADD_REAL(static_cast<float>(b.state[j]) * d);
    ZEDP_MSGBUF_END_RECORD();
    ZEDP_MSGBUF_ADD_TEXT("$NEPMD");
    ZEDP_MSGBUF_ADD_INT(q);
    ZEDP_MSGBUF_ADD_INT(step);
    int32_t pairs = 0;
    for (const ZedpThruster& t : b.thrusters) {
      if (pairs == kZedpMaxThrusters) break;
      ZEDP_MSGBUF_ADD_REAL(f * t.reals[kThrThrust - 1]);
      ZEDP_MSGBUF_ADD_REAL(t.reals[kThrDirection - 1] * d);
      ++pairs;
    }
    for (; pairs < kZedpMaxThrusters; ++pairs) {
      ZEDP_MSGBUF_ADD_REAL(0.0f);
      ZEDP_MSGBUF_ADD_REAL(0.0f);
    }
    ZEDP_MSGBUF_END_RECORD();
  }
  if (q == 0) {
    fio::put(lpu, "AT LEAST ONE BODY MUST HAVE AN EXTERNAL DP SYSTEM");
    failed(100, lpu, ierr);
    return;
  }
  // The message and 20 blanks, the rest of the send area blank too; the receive area as large.
  ZEDP_MSGBUF_LENGTH(n);
  const size_t area = static_cast<size_t>(n + kSpareCharacters);
  if (s.send.size() < area) {
    s.send.assign(area, ' ');
    s.receive.assign(area, ' ');
  }
  ZEDP_MSGBUF_GET_TEXT(s.send.data(), static_cast<int32_t>(s.send.size()));
  int32_t status = 0;
  DO_ZEDP_COMMUNICATION(s.send.data(), static_cast<int32_t>(s.send.size()), s.receive.data(),
                        static_cast<int32_t>(s.receive.size()), q, status);
  if (status != 0) {
    // The channel's reason (time-out, closed connection, a second reply) with what it received;
    // the Java trace, when there is one, for the print file only.
    const BridgeView v = bridge_view();
    fio::put(lpu, " *** ERROR, DP CONTROLLER LINK AT STEP " + std::to_string(step) + ": " +
                      (v.has_detail && !v.detailText.empty() ? v.detailText : v.errorText));
    put_bridge_trace(lpu);
    failed(150, lpu, ierr);
    return;
  }
  status = 0;
  ZEDP_MSGBUF_LOAD_REPLY(s.receive.data(), static_cast<int32_t>(area), status);
  if (status != 0 &&
      refused(step, "AN EMPTY FIELD", s.receive, 200, lpu, ierr))
    return;
  int32_t fields = 0;
  ZEDP_MSGBUF_FIELD_COUNT(fields);
  if (fields > q * (kReplyHeaderFields + 2 * kZedpMaxThrusters) &&
      refused(step,
              std::to_string(fields) + " FIELDS FOR " + std::to_string(q) +
                  (q == 1 ? " BODY" : " BODIES") + " OF 43",
              s.receive, 200, lpu, ierr))
    return;
  if (s.limit_warned.size() < system.bodies.size() * kZedpMaxThrusters)
    s.limit_warned.assign(system.bodies.size() * kZedpMaxThrusters, 0);
  int32_t expected = 0;
  for (size_t ib = 0; ib < system.bodies.size(); ++ib) {
    const ZedpBody& b = system.bodies[ib];
    if (!participates(b)) continue;
    ++expected;
    // The body's words of a message, made only when one is written.
    const auto body = [expected] { return "BODY " + std::to_string(expected); };
    char header[8];
    int32_t number = 0, ignored = 0, st1 = 0, st2 = 0, st3 = 0;
    ZEDP_MSGBUF_READ_TEXT(header, 8, st1);
    ZEDP_MSGBUF_READ_INT(number, st2);
    ZEDP_MSGBUF_READ_INT(ignored, st3);
    if ((st1 != 0 || st2 != 0 || st3 != 0) &&
        refused(step, body() + ": THE HEADER FIELDS CANNOT BE READ", s.receive, 200, lpu, ierr))
      return;
    std::string_view h(header, 8);
    h = h.substr(0, h.find_last_not_of(' ') + 1);
    if (h != kReplyHeader &&
        refused(step,
                body() + ": '" + std::string(h) + "' IS NO REPLY HEADER (" +
                    std::string(kReplyHeader) + ")",
                s.receive, 200, lpu, ierr))
      return;
    if (number != expected &&
        refused(step, body() + ": RUNNING NUMBER " + std::to_string(number), s.receive, 200, lpu,
                ierr))
      return;
    int32_t pairs = 0;
    for (const ZedpThruster& t : b.thrusters) {
      if (pairs == kZedpMaxThrusters) break;
      float thrust = 0, direction = 0;
      ZEDP_MSGBUF_READ_REAL(thrust, st1);
      ZEDP_MSGBUF_READ_REAL(direction, st2);
      if ((st1 != 0 || st2 != 0 || !std::isfinite(thrust) || !std::isfinite(direction)) &&
          refused(step, body() + ": THE COMMAND OF THRUSTER " + std::to_string(pairs + 1) +
                            " IS NO FINITE NUMBER PAIR",
                  s.receive, 210, lpu, ierr))
        return;
      const float demand = thrust / f;
      t.reals[kThrDemandThrust - 1] = demand;
      t.reals[kThrDemandDirection - 1] = rotatable_thruster(t.type)
                                             ? direction / d
                                             : t.reals[kThrDirection - 1];
      // The thruster dynamics hold the thrust to its limits; the controller is told once.
      const float lo = t.reals[kThrMinimum - 1], hi = thruster_capacity(t.reals);
      char& warned = s.limit_warned[ib * kZedpMaxThrusters + static_cast<size_t>(pairs)];
      if ((demand > hi || demand < lo) && !warned) {
        warned = 1;
        fio::Rec r;
        r.A(" *** WARNING, STEP ").I(step, 8).A(": THE DP CONTROLLER COMMANDS").G(thrust, 14, 6)
            .A(" FOR THRUSTER").I(pairs + 1, 3).A(" OF ").A(body()).A(", BEYOND ITS LIMITS")
            .G(f * lo, 14, 6).A(" TO").G(f * hi, 14, 6).A("; THE THRUSTER IS HELD TO THEM");
        fio::put(lpu, r);
      }
      ++pairs;
    }
    const int32_t thrusters = pairs;
    for (; pairs < kZedpMaxThrusters; ++pairs) {
      float thrust = 0, direction = 0;
      ZEDP_MSGBUF_READ_REAL(thrust, st1);
      ZEDP_MSGBUF_READ_REAL(direction, st2);
      if ((st1 != 0 || st2 != 0) &&
          refused(step, body() + ": A FILLER PAIR CANNOT BE READ", s.receive, 220, lpu, ierr))
        return;
      // A command for a thruster the body does not have: the controller serves another model.
      if ((thrust != 0.0f || direction != 0.0f) &&
          refused(step,
                  body() + ": A COMMAND FOR THRUSTER " + std::to_string(pairs + 1) +
                      ", THE BODY HAS " + std::to_string(thrusters),
                  s.receive, 220, lpu, ierr))
        return;
    }
  }
}

}  // namespace vork
