// The multi-segment catenary solver: the tension iteration around the shots of CABLIN. The stop
// solutions with decreasing tension lower the start tension until the horizontal miss changes
// sign (or a shot fails softly), those with increasing tension raise it when the first shot
// already overshoots, and the final iteration closes the bracket by Pegasus regula falsi on
// tension and start angle together, or by bisection towards the smallest tension that failed.
#include <cmath>

#include "lines/catenary.h"
#include "lines/catenary_detail.h"
#include "lines/lookup/table_lookup.h"
#include "platform/process/runtime.h"

namespace vork {
namespace catenary {
namespace {

constexpr int32_t kBracketShots = 20;
// The secant from a neighbouring solution: the relative tension step of its second shot, the
// number of shots after the first, and the range of tensions (as a factor of the start tension
// and its inverse) it may try before the bracketing iteration takes over.
constexpr double kNearStep = 1.0e-3;
constexpr int32_t kNearShots = 8;
constexpr double kNearRange = 0.5;

// The line's stiffness bound k [F/L]; 0 when every segment is stiff (no bound from it). Read
// from the line model directly; segments with impossible data are left to the march to report.
template <class R>
double stiffness_bound(const BasicMultiSegmentLine<R>& line) {
  double compliance = 0;
  for (int32_t k = 1; k <= line.nmlseg; ++k) {
    const int32_t seg = line.linseg[k - 1];
    if (seg < 1 || seg > line.nseg) continue;
    const int32_t* col = line.segtab + static_cast<int64_t>(seg - 1) * line.nsgdim;
    const int32_t icrs = col[kSegCrossSection - 1];
    if (col[kSegElementType - 1] == kStiffSegment || icrs < 1 || icrs > line.ncrs) continue;
    const int32_t ipeaf = line.crsptr[2 * (icrs - 1)], iea = line.crsptr[2 * (icrs - 1) + 1];
    if (ipeaf < 1 || iea < 1) continue;
    const float* ttab = line.eatab + (ipeaf - 1);
    double ea = ttab[0];
    if (iea >= 2) {
      const float* etab = ttab + iea;
      ea = 0;
      double t0 = 0, e0 = 0;
      for (int32_t p = 0; p < iea; ++p) {
        const double de = etab[p] - e0;
        if (de > 0) ea = std::fmax(ea, (ttab[p] - t0) / de);
        t0 = ttab[p];
        e0 = etab[p];
      }
    }
    if (ea > 0) compliance += line.slgth[seg - 1] / ea;
  }
  return compliance > 0 ? 1.0 / compliance : 0.0;
}

double miss_within_bound(double limit, double t, double stiffness, double smslin) {
  if (!(stiffness > 0)) return limit;
  return std::fmin(limit, kRelativeTension * t / stiffness + kMarchNoise * smslin);
}

// One shot's start values and horizontal miss.
struct Shot {
  double tstar = 0, astar = 0, xerr = 0;
};

struct Ends {
  double xstart, zstart, xstop, zstop;
};

void cabfix_error(int32_t iout) { say(iout, "***** ERROR IN ROUTINE CABFIX *****"); }
void cabfix_warning(int32_t iout) { say(iout, "***** WARNING FROM ROUTINE CABFIX *****"); }

void write_ends(int32_t iout, const Ends& e) {
  say(iout, {
      {"X1 =", e.xstop},
      {"Z1 =", e.zstop},
      {"X2 =", e.xstart},
      {"Z2 =", e.zstart}});
}

void write_last_error(int32_t iout, int32_t status, int32_t iseg, int32_t iel) {
  if (status == kTooLowTension || status == kDeformationLimit) {
    say(iout, {
        {status == kTooLowTension
             ? "LAST ERROR CAUSED BY TOO LOW TENSION"
             : "LAST ERROR CAUSED BY EXEEDANCE OF ELEMENT DEFORMATION LIMIT "},
        {"SEGMENT NUMBER : ", iseg},
        {"ELEMENT NUMBER : ", iel}});
  } else if (status == kNoAngleConvergence) {
    say(iout, "LAST ERROR CAUSED BY NO CONVERGENCE IN Z-ITERATION");
  }
}

// A kept start angle above pi brought back by a full turn.
inline double below_pi(double a) {
  return a > AngleConstants<double>::pi ? a - AngleConstants<double>::two_pi : a;
}

// One solution of the tension iteration, its steps in the order they run: the set-up (the ends
// checked, the first tension), the start from a neighbouring solution, the stop solutions with
// decreasing and with increasing tension, the final iteration and the line completed. A step
// that ends the solution (refused ends, a hard failure, no stop solution or configuration, the
// accuracy warning) returns false with the status set and its message written.
struct TensionIteration {
  // Where the iteration goes after a step.
  enum Next { kIncreasingTension, kFinalIteration, kEnd };
  // How one round of the final iteration ends.
  enum class Round { kNext, kConverged, kNoConfiguration, kAccuracyWarning };

  TensionIteration(const BasicMultiSegmentLine<double>& l, const int32_t* ish, const float* rsh,
                   int32_t* iln, double* rln, const double* bnd, int32_t ipr, int32_t io,
                   int32_t& status)
      : line(l), ishctl(ish), ilnctl(iln), rlnctl(rln), iprint(ipr), iout(io), ierr(status),
        xerlim(std::fabs(rsh[0])), tstar0(std::fabs(rsh[1])), astar0(rsh[2]), nshotx(ish[1]),
        idir(iln[kShootDirection - 1]), ibtang(iln[kBottomContact - 1]),
        x1(bnd[0]), z1(bnd[1]), x2(bnd[2]), z2(bnd[3]),
        ends(idir == 1 ? Ends{x1, z1, x2, z2} : Ends{x2, z2, x1, z1}),
        stiffness(stiffness_bound(l)), dt(tstar0), astar(astar0), flag(ish[0] != 0 ? 1 : 0),
        sc{iln, {}, 0} {
    for (int i = 0; i < 8; ++i) sc.rlnctl[i] = rlnctl[i];
  }

  const BasicMultiSegmentLine<double>& line;
  const int32_t* ishctl;
  int32_t* ilnctl;
  double* rlnctl;
  const int32_t iprint, iout;
  int32_t& ierr;
  const double xerlim;  // accepted horizontal miss [L]
  const double tstar0;  // start tension [F]
  const double astar0;  // start angle [rad]
  const int32_t nshotx, idir, ibtang;
  const double x1, z1, x2, z2;  // the line's ends [L]
  const Ends ends;              // the same as start and stop of the shots
  const double stiffness;       // the line's stiffness bound [F/L]
  double dt;                    // the tension step [F]
  double astar;                 // start angle of the next shot [rad]
  int32_t flag;                 // the shot starts at astar (1) or from the chord (0)
  ShotControls sc;
  double tstar = 0;             // start tension of the next shot [F]
  int32_t ifprnt = 0;           // the shots print their failures
  double tnosol = 0;            // a tension at which a shot failed [F]
  int32_t nsol = 0;             // kept solutions: s2 alone, or s1 and s2
  Shot s1, s2, prev;
  Shot last;                    // the last accepted shot of the final iteration
  int32_t st = 0;               // status of the last shot
  double xerr = 0;              // horizontal miss of the last successful shot [L]
  int32_t shot_no = 0;
  int32_t lasterr = 0, lastseg = 0, lastel = 0;  // the last soft failure and where it was
  Next next = kFinalIteration;
  double xsmall = 0, prev_abs = 0;  // the final iteration's stall limit and previous |miss| [L]

  double accepted_miss(double limit, double t) const {
    return miss_within_bound(limit, t, stiffness, line.smslin);
  }

  // One shot at (tstar, astar): its status and, on success, its miss.
  void shoot() {
    double xend = 0;
    int32_t iseg = 0, iel = 0;
    sc.zlimit = accepted_miss(rlnctl[kZMissLimit - 1], tstar);
    cablin_d(line, sc, ifprnt, ends.xstart, ends.zstart, tstar, astar, flag, ends.zstop, xend,
             iseg, iel, iprint, iout, st);
    ++shot_no;
    if (iprint > 0) {
      fio::put(iout, fio::Rec()
                         .A("TSTAR  = ")
                         .E(static_cast<float>(tstar), 13, 5)
                         .A("  ASTAR  = ")
                         .E(static_cast<float>(astar * kRoundedDegreesPerRadian), 13, 5)
                         .A(" IERR = ")
                         .I(st, 5));
    }
    if (soft_catenary_failure(st)) {
      lasterr = st;
      lastseg = iseg;
      lastel = iel;
      return;
    }
    if (st != 0) return;
    xerr = static_cast<double>(idir) * (ends.xstop - xend);
    if (iprint > 0) {
      fio::put(iout, fio::Rec()
                         .A("ITX = ")
                         .I(shot_no, 4)
                         .A(" X = ")
                         .E(static_cast<float>(xend), 13, 5)
                         .A(" XERR = ")
                         .E(static_cast<float>(xerr), 13, 5));
    }
  }

  // The last shot failed otherwise than softly: the solution ends.
  bool failed_hard() {
    if (st == 0 || soft_catenary_failure(st)) return false;
    cabfix_error(iout);
    ierr = kCatenaryHardFailure;
    return true;
  }

  // The ends checked against the shooting direction, and the first tension.
  bool set_up() {
    if (nshotx >= 2 && x1 >= x2) {
      ierr = kCatenaryBadEnds;
      cabfix_warning(iout);
      say(iout, {
          {"ERROR IN HORIZONTAL BOUNDARY CODITIONS, X1 >= X2"},
          {"X1 = ", x1},
          {"X2 = ", x2}});
      return false;
    }
    if (ibtang >= 1 && idir == 1) {
      ierr = kCatenaryBadDirection;
      cabfix_warning(iout);
      say(iout, {
          {"ERROR IN SPECIFICATION OF SHOOTING DIRECTION."},
          {"WHEN BOTTOM CONTACT IS POSSIBLE, IBTANG= ", ibtang},
          {"SHOOTING MUST START AT END 2,IE. IDIR= -1 "},
          {"SPECIFIED VALUE: IDIR= ", idir}});
      return false;
    }
    tstar = 1.25 * dt;
    if (iprint > 0) {
      say(iout, {
          {"KEY PARAMETERS FOR GENERATION OF INTIAL CONFIGURATION :"},
          {"XSTOP  = ", ends.xstop},
          {"ZSTOP  = ", ends.zstop},
          {"XSTART = ", ends.xstart},
          {"ZSTART = ", ends.zstart},
          {"XERLIM = ", xerlim},
          {"ZERLIM = ", rlnctl[kZMissLimit - 1]},
          {"TSTAR0 = ", tstar0},
          {"ASTAR0 = ", astar0 * kRoundedDegreesPerRadian},
          {"IASTAR = ", ishctl[0]}});
    }
    return true;
  }

  // A start from a neighbouring solution (its tension and direction, IASTAR set): the secant on
  // the start tension over the horizontal miss, the direction carried along the same secant,
  // meets the far end in a few shots. A start it does not solve (a soft failure, a step leaving
  // the neighbourhood, no progress) goes through the bracketing iteration from the start.
  bool start_from_neighbour() {
    if (!(nshotx >= 2 && flag == 1)) return true;
    tstar = tstar0;
    shoot();
    if (failed_hard()) return false;
    bool solved = st == 0 && std::fabs(xerr) <= accepted_miss(xerlim, tstar);
    Shot a{tstar, astar, xerr}, b;
    for (int32_t k = 1; st == 0 && !solved && k <= kNearShots; ++k) {
      double tn = a.tstar * (1.0 + kNearStep), an = a.astar;
      if (k >= 2) {
        if (a.xerr == b.xerr) break;
        const double q = a.xerr / (a.xerr - b.xerr);
        tn = a.tstar + q * (b.tstar - a.tstar);
        same_sign(a.astar, b.astar);
        an = wrap_angle(a.astar + q * (b.astar - a.astar));
        a.astar = wrap_angle(a.astar);
      }
      if (!(tn > kNearRange * tstar0 && tn < tstar0 / kNearRange)) break;
      tstar = tn;
      astar = an;
      shoot();
      if (failed_hard()) return false;
      if (st != 0) break;
      b = a;
      a = Shot{tstar, astar, xerr};
      solved = std::fabs(xerr) <= accepted_miss(xerlim, tstar);
    }
    if (solved) {
      st = 0;
      next = kEnd;
    } else {
      tstar = 1.25 * dt;
      astar = astar0;
      lasterr = lastseg = lastel = 0;
    }
    return true;
  }

  // Stop solutions with decreasing tension: a quarter of the start tension less per shot, then
  // half the tension, until the miss turns positive or a shot fails softly.
  bool decreasing_tension() {
    if (next == kEnd) return true;
    if (iprint > 0) say(iout, " STOP SOLUTIONS ,DECREASING TENSION");
    for (int32_t k = 1; k <= kBracketShots; ++k) {
      tstar = k < 5 ? tstar - 0.25 * dt : 0.5 * tstar;
      if (k >= 2) flag = 1;
      shoot();
      if (nshotx == 1) {
        next = kEnd;
        break;
      }
      if (failed_hard()) return false;
      if (st != 0) {
        tnosol = tstar;
        if (k == 1) {
          nsol = 0;
          next = kIncreasingTension;
        } else {
          s2 = prev;
          nsol = 1;
          next = kFinalIteration;
        }
        break;
      }
      const Shot here{tstar, astar, xerr};
      if (std::fabs(xerr) <= accepted_miss(xerlim, tstar)) {
        next = kEnd;
        break;
      }
      if (xerr > 0.0 || k == kBracketShots) {
        if (k == 1) {
          s1 = here;
          nsol = 1;
          next = kIncreasingTension;
        } else if (k < kBracketShots) {
          s1 = prev;
          s2 = here;
          nsol = 2;
          next = kFinalIteration;
        } else {
          s2 = here;
          nsol = 1;
          next = kFinalIteration;
        }
        break;
      }
      prev = here;
    }
    return true;
  }

  // Stop solutions with increasing tension, after a first shot that failed softly or already
  // overshot, until the miss changes sign.
  bool increasing_tension() {
    if (next != kIncreasingTension) return true;
    next = kFinalIteration;
    if (iprint > 0) say(iout, " STOP SOLUTIONS ,INCREASING TENSION");
    if (nsol == 1) {
      astar = s1.astar;
      dt = s1.tstar;
      flag = 1;
    }
    for (int32_t k = 1; k <= kBracketShots; ++k) {
      if (nsol == 1) {
        tstar += dt;
      } else {
        tstar = k < 5 ? tstar + dt : 2.0 * tstar;
        astar = astar0;
      }
      shoot();
      if (failed_hard()) return false;
      if (st != 0) {
        tnosol = tstar;
        if (k == kBracketShots) {
          ierr = kCatenarySegmentFailure;
          cabfix_error(iout);
          say(iout, "STOP SOLUTION NOT FOUND FOR GIVEN BOUNDARYCONDITIONS");
          write_ends(iout, ends);
          write_last_error(iout, lasterr, lastseg, lastel);
          return false;
        }
        continue;
      }
      const Shot here{tstar, astar, xerr};
      if (std::fabs(xerr) <= accepted_miss(xerlim, tstar)) {
        next = kEnd;
        break;
      }
      if (nsol == 0) {
        nsol = 1;
        if (xerr > 0.0) {
          s1 = here;
          flag = 1;
          continue;
        }
        s2 = here;
        break;
      }
      s2 = here;
      nsol = 2;
      break;
    }
    return true;
  }

  // The kept solutions in the trace.
  void trace_kept_solutions() {
    if (iprint <= 0) return;
    say(iout, {
        {" FINAL ITERATION "},
        {"STOP SOLUTIONS :"}});
    if (nsol == 2) {
      say(iout, {
          {"XERR1  = ", s1.xerr},
          {"TSTAR1 = ", s1.tstar},
          {"ASTAR1 = ", s1.astar * kRoundedDegreesPerRadian}});
    } else {
      say(iout, "TNOSOL = ", tnosol);
    }
    say(iout, {
        {"XERR2  = ", s2.xerr},
        {"TSTAR2 = ", s2.tstar},
        {"ASTAR2 = ", s2.astar * kRoundedDegreesPerRadian}});
  }

  // Two solutions ordered so that a bracket has the negative miss in s1.
  void order_solutions() {
    if (nsol != 1 &&
        ((s1.xerr > 0.0 && s1.xerr < s2.xerr) || (s2.xerr < s1.xerr && s1.xerr * s2.xerr < 0.0))) {
      const Shot t = s1;
      s1 = s2;
      s2 = t;
    }
  }

  // The next estimate from two solutions: the secant on tension and start angle together;
  // false when it falls to a tension that failed.
  bool secant_estimate() {
    same_sign(s1.astar, s2.astar);
    const double den = s1.xerr - s2.xerr;
    tstar = (s2.tstar * s1.xerr - s1.tstar * s2.xerr) / den;
    astar = wrap_angle(std::fmod((s2.astar * s1.xerr - s1.astar * s2.xerr) / den,
                                 AngleConstants<double>::two_pi));
    s1.astar = below_pi(s1.astar);
    s2.astar = below_pi(s2.astar);
    if (iprint > 0) {
      say_int(iout, "NSOL = ", nsol);
      fio::put(iout, fio::Rec()
                         .E(static_cast<float>(s1.tstar), 13, 5)
                         .E(static_cast<float>(s2.tstar), 13, 5)
                         .E(static_cast<float>(tstar), 13, 5)
                         .E(static_cast<float>(astar * kRoundedDegreesPerRadian), 13, 5));
    }
    return !(tstar <= tnosol);
  }

  // The next estimate from one solution: halfway towards the tension that failed.
  void bisection_estimate() {
    tstar = 0.5 * (tnosol + s2.tstar);
    astar = s2.astar;
    if (iprint > 0) {
      say_int(iout, "NSOL = ", nsol);
      fio::put(iout, fio::Rec()
                         .E(static_cast<float>(tnosol), 13, 5)
                         .E(static_cast<float>(s2.tstar), 13, 5)
                         .E(static_cast<float>(tstar), 13, 5));
    }
  }

  // Round k of the final iteration: the estimate, its shot, the convergence test and the kept
  // solutions updated.
  Round final_round(int32_t k) {
    if (nsol == 2) {
      if (!secant_estimate()) return Round::kNoConfiguration;
    } else {
      bisection_estimate();
    }
    shoot();
    if (st != 0 && (nsol == 2 || !soft_catenary_failure(st))) return Round::kNoConfiguration;
    if (st == 0) {
      last = Shot{tstar, astar, xerr};
      const double ax = std::fabs(xerr);
      const double limit = accepted_miss(xerlim, tstar);
      if (ax <= limit || (ax >= prev_abs && ax <= std::fmin(xsmall, limit)))
        return Round::kConverged;
      prev_abs = ax;
      if (k == nshotx) {
        ierr = kCatenaryWarning;
        cabfix_warning(iout);
        say(iout, {
            {"SPECIFIED ACCURACY LIMIT IS NOT OBTAINED FOR X-COORDINATE AT UPPER RISER END"},
            {"SPECIFIED ERROR LIMIT : ", limit},
            {"ERROR                 : ", ax},
            {"NO OF ITERATIONS      : ", nshotx}});
        return Round::kAccuracyWarning;
      }
    }
    if (nsol == 2) {
      // Without a bracket the secant goes on from the last two shots.
      if (s1.xerr * s2.xerr >= 0.0f || pegasus_end1_takes_end2(s1.xerr, s2.xerr, xerr)) s1 = s2;
      s2 = last;
      return Round::kNext;
    }
    if (st != 0) {
      tnosol = tstar;
    } else if (xerr <= 0.0) {
      s2 = last;
    } else {
      s1 = last;
      nsol = 2;
      ifprnt = 1;
      return Round::kNext;
    }
    if (s2.tstar - tnosol <= 1.0e-7 * (s2.tstar + tnosol) || k == nshotx)
      return Round::kNoConfiguration;
    return Round::kNext;
  }

  // Final iteration: Pegasus regula falsi on tension and start angle together between two
  // solutions, or bisection towards the smallest tension that failed.
  bool final_iteration() {
    if (next != kFinalIteration) return true;
    trace_kept_solutions();
    order_solutions();
    last = s2;
    xsmall = line.smslin / 10000.0;
    ifprnt = nsol == 2 ? 1 : 0;
    flag = 1;
    prev_abs = std::fabs(last.xerr);
    Round round = Round::kNext;
    for (int32_t k = 1; k <= nshotx && round == Round::kNext; ++k) round = final_round(k);
    if (round == Round::kAccuracyWarning) return false;
    if (round != Round::kConverged) {
      ierr = kCatenaryNoConfiguration;
      cabfix_error(iout);
      say(iout, "INITIAL CONFIGURATION NOT FOUND FOR GIVENBOUNDARY CONDITIONS");
      write_ends(iout, ends);
      say(iout, {
          {"LAST ACCEPTED SOLUTION :"},
          {"TSTAR  = ", last.tstar},
          {"ASTAR  = ", last.astar * kRoundedDegreesPerRadian},
          {"XERR   = ", last.xerr}});
      write_last_error(iout, lasterr, lastseg, lastel);
      return false;
    }
    st = 0;
    return true;
  }

  // The end: the bottom-contact results handed out, and the marked segments of a converged
  // line without current completed.
  void complete_line() {
    for (int i = kFloorAngle; i <= kStretchedLength; ++i) rlnctl[i - 1] = sc.rlnctl[i - 1];
    if (line.ncur < 1 && !soft_catenary_failure(st)) {
      int32_t gst = st;
      if (gst == 0 && ibtang > 0 && ilnctl[kTouchDownElement - 1] > 0)
        complete_touch_down_segment(line, ilnctl[kTouchDownElement - 1], rlnctl[kSurfaceZ - 1],
                                    iout, gst);
      if (gst == 0) grvpos<double>(line, idir, rlnctl[kSurfaceZ - 1], iout, gst);
      if (gst != 0) {
        cabfix_error(iout);
        ierr = kCatenaryHardFailure;
        return;
      }
    }
    ierr = st;
  }
};

}  // namespace

void cabfix_d(const BasicMultiSegmentLine<double>& line, const int32_t* ishctl,
              const float* rshctl, int32_t* ilnctl, double* rlnctl, const double* bndcor,
              int32_t iprint, int32_t iout, int32_t& ierr) {
  ierr = 0;
  TensionIteration it(line, ishctl, rshctl, ilnctl, rlnctl, bndcor, iprint, iout, ierr);
  if (!it.set_up() || !it.start_from_neighbour() || !it.decreasing_tension() ||
      !it.increasing_tension() || !it.final_iteration())
    return;
  it.complete_line();
}

void cabfix_on_scratch(const MultiSegmentLine& fl, const int32_t* ishctl, const float* rshctl,
                       int32_t* ilnctl, double* rlnctl, const double* bndcor, int32_t iprint,
                       int32_t iout, int32_t& ierr) {
  CatenaryScratch& w = rt().state<CatenaryScratch>();
  const int32_t nodes = fl.nnel + 1;
  w.reserve(nodes);
  for (int32_t k = 0; k < nodes; ++k) {
    for (int c = 0; c < 3; ++c) w.cor[3 * k + c] = fl.nodcor[3 * k + c];
    w.ten[k] = fl.nodten[k];
    w.ang[k] = fl.nodang[k];
  }
  BasicMultiSegmentLine<double> line{fl.segtab, fl.nsgdim, fl.crstab, fl.ncrdim, fl.nnel,
                                     fl.nseg,   fl.ncrs,   fl.crsptr, fl.eatab,  fl.slgth,
                                     fl.nbpdim, fl.buoynp, fl.nbtdim, fl.buoytb, fl.linseg,
                                     fl.nmlseg, fl.vcur,   fl.zcur,   fl.ncur,   fl.smslin};
  line.nodcor = w.cor.data();
  line.nodten = w.ten.data();
  line.nodang = w.ang.data();
  cabfix_d(line, ishctl, rshctl, ilnctl, rlnctl, bndcor, iprint, iout, ierr);
  for (int32_t k = 0; k < nodes; ++k) {
    for (int c = 0; c < 3; ++c) fl.nodcor[3 * k + c] = static_cast<float>(w.cor[3 * k + c]);
    fl.nodten[k] = static_cast<float>(w.ten[k]);
    fl.nodang[k] = static_cast<float>(w.ang[k]);
  }
}

}  // namespace catenary

void CABFIX(const int32_t* segtab, int32_t nsgdim, const float* crstab, int32_t ncrdim,
            int32_t nnel, int32_t nseg, const int32_t* ishctl, const float* rshctl,
            int32_t* ilnctl, float* rlnctl, int32_t ncrs, int32_t nbpdim, int32_t nbtdim,
            const void* /*unused14*/, const int32_t* buoynp, const float* buoytb,
            const int32_t* linseg, int32_t nmlseg, const float* vcur, const float* zcur,
            int32_t ncur, float smslin, float* nodcor, const void* /*unused24*/,
            const float* eatab, const int32_t* crsptr, const float* bndcor, const float* slgth,
            float* nodten, float* nodang, int32_t iprint, int32_t iout, int32_t& ierr) {
  // The shots march in double precision on the solver's own node arrays; the caller's
  // single-precision nodes and controls take the result.
  const MultiSegmentLine line{segtab, nsgdim, crstab, ncrdim, nnel,   nseg,   ncrs,
                              crsptr, eatab,  slgth,  nbpdim, buoynp, nbtdim, buoytb,
                              linseg, nmlseg, vcur,   zcur,   ncur,   smslin, nodcor,
                              nodten, nodang};
  double rl[8], bd[4];
  for (int i = 0; i < 8; ++i) rl[i] = rlnctl[i];
  for (int i = 0; i < 4; ++i) bd[i] = bndcor[i];
  catenary::cabfix_on_scratch(line, ishctl, rshctl, ilnctl, rl, bd, iprint, iout, ierr);
  for (int i = kFloorAngle; i <= kStretchedLength; ++i)
    rlnctl[i - 1] = static_cast<float>(rl[i - 1]);
}

}  // namespace vork
