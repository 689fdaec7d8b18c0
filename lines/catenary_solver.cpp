// The multi-segment catenary solver: the tension iteration around the shots of CABLIN. Phase 1
// lowers the start tension until the horizontal miss changes sign (or a shot fails softly),
// phase 2 raises it when the first shot already overshoots, and phase 3 closes the bracket by
// Pegasus regula falsi on tension and start angle together, or by bisection towards the
// smallest tension that failed.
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

}  // namespace

void cabfix_d(const BasicMultiSegmentLine<double>& line, const int32_t* ishctl,
              const float* rshctl, int32_t* ilnctl, double* rlnctl, const double* bndcor,
              int32_t iprint, int32_t iout, int32_t& ierr) {
  ierr = 0;
  const double xerlim = std::fabs(rshctl[0]);
  const double tstar0 = std::fabs(rshctl[1]);
  const double astar0 = rshctl[2];
  const double smslin = line.smslin;
  const int32_t ncur = line.ncur;
  double dt = tstar0;
  double astar = astar0;
  int32_t flag = ishctl[0] != 0 ? 1 : 0;
  const int32_t nshotx = ishctl[1];
  const int32_t idir = ilnctl[kShootDirection - 1];
  const int32_t ibtang = ilnctl[kBottomContact - 1];
  int32_t ifprnt = 0;
  double tnosol = 0;
  int32_t nsol = 0;
  const double x1 = bndcor[0], z1 = bndcor[1], x2 = bndcor[2], z2 = bndcor[3];
  const double stiffness = stiffness_bound(line);
  auto accepted_miss = [&](double limit, double t) {
    return miss_within_bound(limit, t, stiffness, smslin);
  };
  ShotControls sc{ilnctl, {}, 0};
  for (int i = 0; i < 8; ++i) sc.rlnctl[i] = rlnctl[i];

  if (nshotx >= 2 && x1 >= x2) {
    ierr = kCatenaryBadEnds;
    cabfix_warning(iout);
    say(iout, {
        {"ERROR IN HORIZONTAL BOUNDARY CODITIONS, X1 >= X2"},
        {"X1 = ", x1},
        {"X2 = ", x2}});
    return;
  }
  if (ibtang >= 1 && idir == 1) {
    ierr = kCatenaryBadDirection;
    cabfix_warning(iout);
    say(iout, {
        {"ERROR IN SPECIFICATION OF SHOOTING DIRECTION."},
        {"WHEN BOTTOM CONTACT IS POSSIBLE, IBTANG= ", ibtang},
        {"SHOOTING MUST START AT END 2,IE. IDIR= -1 "},
        {"SPECIFIED VALUE: IDIR= ", idir}});
    return;
  }
  const Ends ends = idir == 1 ? Ends{x1, z1, x2, z2} : Ends{x2, z2, x1, z1};
  double tstar = 1.25 * dt;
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
        {"ASTAR0 = ", astar0 * kDegree},
        {"IASTAR = ", ishctl[0]}});
  }

  // One shot at (tstar, astar): its status and, on success, its miss.
  int32_t lasterr = 0, lastseg = 0, lastel = 0;
  double xerr = 0;
  int32_t shot_no = 0;
  auto shoot = [&](int32_t& st) {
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
                         .E(static_cast<float>(astar * kDegree), 13, 5)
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
  };
  auto hard = [&](int32_t st) {
    if (st == 0 || soft_catenary_failure(st)) return false;
    cabfix_error(iout);
    ierr = kCatenaryHardFailure;
    return true;
  };

  Shot s1, s2, prev;
  int32_t st = 0;
  enum { kPhase2, kPhase3, kEnd } next = kPhase3;

  // A start from a neighbouring solution (its tension and direction, IASTAR set): the secant on
  // the start tension over the horizontal miss, the direction carried along the same secant,
  // meets the far end in a few shots. A start it does not solve (a soft failure, a step leaving
  // the neighbourhood, no progress) goes through the bracketing iteration below from the start.
  if (nshotx >= 2 && flag == 1) {
    Shot a{tstar0, astar0, 0}, b;
    tstar = tstar0;
    shoot(st);
    if (hard(st)) return;
    bool solved = st == 0 && std::fabs(xerr) <= accepted_miss(xerlim, tstar);
    a = Shot{tstar, astar, xerr};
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
      shoot(st);
      if (hard(st)) return;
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
  }

  // Stop solutions with decreasing tension.
  if (iprint > 0 && next != kEnd) say(iout, " STOP SOLUTIONS ,DECREASING TENSION");
  for (int32_t k = 1; next != kEnd && k <= kBracketShots; ++k) {
    tstar = k < 5 ? tstar - 0.25 * dt : 0.5 * tstar;
    if (k >= 2) flag = 1;
    shoot(st);
    if (nshotx == 1) {
      next = kEnd;
      break;
    }
    if (hard(st)) return;
    if (st != 0) {
      tnosol = tstar;
      if (k == 1) {
        nsol = 0;
        next = kPhase2;
      } else {
        s2 = prev;
        nsol = 1;
        next = kPhase3;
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
        next = kPhase2;
      } else if (k < kBracketShots) {
        s1 = prev;
        s2 = here;
        nsol = 2;
        next = kPhase3;
      } else {
        s2 = here;
        nsol = 1;
        next = kPhase3;
      }
      break;
    }
    prev = here;
  }

  // Stop solutions with increasing tension.
  if (next == kPhase2) {
    next = kPhase3;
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
      shoot(st);
      if (hard(st)) return;
      if (st != 0) {
        tnosol = tstar;
        if (k == kBracketShots) {
          ierr = kCatenarySegmentFailure;
          cabfix_error(iout);
          say(iout, "STOP SOLUTION NOT FOUND FOR GIVEN BOUNDARYCONDITIONS");
          write_ends(iout, ends);
          write_last_error(iout, lasterr, lastseg, lastel);
          return;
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
  }

  // Final iteration.
  if (next == kPhase3) {
    if (iprint > 0) {
      say(iout, {
          {" FINAL ITERATION "},
          {"STOP SOLUTIONS :"}});
      if (nsol == 2) {
        say(iout, {
            {"XERR1  = ", s1.xerr},
            {"TSTAR1 = ", s1.tstar},
            {"ASTAR1 = ", s1.astar * kDegree}});
      } else {
        say(iout, "TNOSOL = ", tnosol);
      }
      say(iout, {
          {"XERR2  = ", s2.xerr},
          {"TSTAR2 = ", s2.tstar},
          {"ASTAR2 = ", s2.astar * kDegree}});
    }
    if (nsol != 1 &&
        ((s1.xerr > 0.0 && s1.xerr < s2.xerr) || (s2.xerr < s1.xerr && s1.xerr * s2.xerr < 0.0))) {
      const Shot t = s1;
      s1 = s2;
      s2 = t;
    }
    Shot last = s2;
    const double xsmall = smslin / 10000.0;
    ifprnt = nsol == 2 ? 1 : 0;
    flag = 1;
    double prev_abs = std::fabs(last.xerr);
    bool converged = false;
    bool no_configuration = false;
    for (int32_t k = 1; k <= nshotx; ++k) {
      if (nsol == 2) {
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
                             .E(static_cast<float>(astar * kDegree), 13, 5));
        }
        if (tstar <= tnosol) {
          no_configuration = true;
          break;
        }
      } else {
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
      shoot(st);
      if (st != 0 && (nsol == 2 || !soft_catenary_failure(st))) {
        no_configuration = true;
        break;
      }
      if (st == 0) {
        last = Shot{tstar, astar, xerr};
        const double ax = std::fabs(xerr);
        const double limit = accepted_miss(xerlim, tstar);
        if (ax <= limit || (ax >= prev_abs && ax <= std::fmin(xsmall, limit))) {
          converged = true;
          break;
        }
        prev_abs = ax;
        if (k == nshotx) {
          ierr = kCatenaryWarning;
          cabfix_warning(iout);
          say(iout, {
              {"SPECIFIED ACCURACY LIMIT IS NOT OBTAINED FOR X-COORDINATE AT UPPER RISER END"},
              {"SPECIFIED ERROR LIMIT : ", limit},
              {"ERROR                 : ", ax},
              {"NO OF ITERATIONS      : ", nshotx}});
          return;
        }
      }
      if (nsol == 2) {
        // Without a bracket the secant goes on from the last two shots.
        if (s1.xerr * s2.xerr >= 0.0f || pegasus_end1_takes_end2(s1.xerr, s2.xerr, xerr))
          s1 = s2;
        s2 = last;
        continue;
      }
      if (st != 0) {
        tnosol = tstar;
      } else if (xerr <= 0.0) {
        s2 = last;
      } else {
        s1 = last;
        nsol = 2;
        ifprnt = 1;
        continue;
      }
      if (s2.tstar - tnosol <= 1.0e-7 * (s2.tstar + tnosol) || k == nshotx) {
        no_configuration = true;
        break;
      }
    }
    if (no_configuration || !converged) {
      ierr = kCatenaryNoConfiguration;
      cabfix_error(iout);
      say(iout, "INITIAL CONFIGURATION NOT FOUND FOR GIVENBOUNDARY CONDITIONS");
      write_ends(iout, ends);
      say(iout, {
          {"LAST ACCEPTED SOLUTION :"},
          {"TSTAR  = ", last.tstar},
          {"ASTAR  = ", last.astar * kDegree},
          {"XERR   = ", last.xerr}});
      write_last_error(iout, lasterr, lastseg, lastel);
      return;
    }
    st = 0;
  }

  // The end: complete marked segments of a converged line without current.
  for (int i = kFloorAngle; i <= kStretchedLength; ++i) rlnctl[i - 1] = sc.rlnctl[i - 1];
  if (ncur < 1 && !soft_catenary_failure(st)) {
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
