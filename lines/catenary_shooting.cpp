// One shot of the multi-segment catenary: the segment record (CABDAT), the march over the
// segments with buoys at their joints (LINCON), and the start-direction iteration that makes
// the far end meet its height (CABLIN).
#include <cmath>
#include <type_traits>

#include "lines/catenary.h"
#include "lines/catenary_detail.h"
#include "lines/lookup/table_lookup.h"

namespace vork {

using namespace catenary;

// Turns the 1-based segment and cross-section numbers into columns of two tables stored column by
// column, and fills the record that the march reads for one segment. The range checks on ISEG and
// ICRSMT come before the table reads that depend on them. The final plausibility test comes after
// the record is filled, so its message can print every value; on that failure the record holds the
// refused data and must not be used.
void CABDAT(const int32_t* segtab, int32_t nsgdim, const float* crstab, int32_t ncrdim,
            const int32_t* crsptr, int32_t iseg, int32_t ncrs, const float* slgth, int32_t nseg,
            CableSegmentRecord& rec, int32_t iout, int32_t& ierr) {
  ierr = 0;
  if (iseg < 1 || iseg > nseg) {
    say(iout, {
        {"** Error in routine CABDAT **"},
        {"IMPOSSIBLE INPUT PARAMETER , ISEG = ", iseg}});
    ierr = kCatenaryHardFailure;
    return;
  }
  const int32_t* col = segtab + static_cast<int64_t>(iseg - 1) * nsgdim;
  rec.ieltyp = col[kSegElementType - 1];
  rec.iel1 = col[kSegFirstElement - 1];
  rec.iel2 = col[kSegLastElement - 1];
  rec.icrsmt = col[kSegCrossSection - 1];
  rec.ibuoy = col[kSegBuoy - 1];
  // Both element numbers are inclusive: elements 4 to 9 give 9 - 4 + 1 = 6.
  rec.nsel = rec.iel2 - rec.iel1 + 1;
  if (rec.icrsmt < 1 || rec.icrsmt > ncrs) {
    say(iout, {
        {"** Error in routine CABDAT **"},
        {"IMPOSSIBLE INPUT PARAMETER , ICRSMT = ", rec.icrsmt}});
    ierr = kCatenaryHardFailure;
    return;
  }
  const float* cs = crstab + static_cast<int64_t>(rec.icrsmt - 1) * ncrdim;
  for (int i = 0; i < 4; ++i) rec.segdat[i] = cs[i];
  rec.slgth = slgth[iseg - 1];
  rec.ipeaf = crsptr[2 * (rec.icrsmt - 1)];
  rec.iea = crsptr[2 * (rec.icrsmt - 1) + 1];
  // With two or more points the elongations follow directly after the tensions: IPEAF = 7 and IEA
  // = 3 put tensions at 7 to 9 and elongations from 10. A single stiffness value has no
  // elongations, so both pointers coincide.
  rec.ipelo = rec.iea >= 2 ? rec.ipeaf + rec.iea : rec.ipeaf;
  if (rec.nsel > 0 && rec.iea > 0 && rec.ipeaf > 0 && rec.iel2 > 0 && rec.iel1 > 0 &&
      rec.slgth > 0.0f)
    return;
  ierr = kCatenaryHardFailure;
  say(iout, {
      {"** Error in routine CABDAT **"},
      {"ONE OR MORE IMPOSSIBLE SYSTEM DATA"},
      {"ISEG   = ", iseg},
      {"ICRSMT = ", rec.icrsmt},
      {"SLGTH  = ", rec.slgth},
      {"SEGDAT(1) = ", rec.segdat[0]},
      {"SEGDAT(2) = ", rec.segdat[1]},
      {"SEGDAT(3) = ", rec.segdat[2]},
      {"SEGDAT(4) = ", rec.segdat[3]},
      {"IELTYP = ", rec.ieltyp},
      {"IEL1   = ", rec.iel1},
      {"IEL2   = ", rec.iel2},
      {"NSEL   = ", rec.nsel},
      {"IPEAF  = ", rec.ipeaf},
      {"IEA    = ", rec.iea},
      {"IPELO  = ", rec.ipelo}});
}

namespace catenary {
namespace {

void lincon_header(int32_t iout) { say(iout, "** Error in routine LINCON **"); }

// A buoy or clump weight at node n of the line, with the running direction a.
template <class R>
void apply_buoy(const BasicMultiSegmentLine<R>& line, int32_t ib, int32_t n, R& a, int32_t iout,
                int32_t& ierr) {
  adbuoy<R>(buoy_points(line, ib), buoy_table(line, ib), line.vcur, line.zcur, line.ncur,
            node_z(line, n), node_t(line, n), a, iout, ierr);
}

}  // namespace

// The caller must have set the start node's coordinates and tension; only its direction is
// normalised here. Each segment works in place on the node arrays and hands its end direction to
// the next through a. On failure ISEGER names the segment, and IELER the element where one is
// known, otherwise 0.
template <class R>
void lincon(const BasicMultiSegmentLine<R>& line, BasicMarchRealControls<R>& rc,
            const MarchControls& ic, int32_t ifprnt, int32_t& iseger, int32_t& ieler,
            int32_t iout, int32_t& ierr) {
  iseger = 0;
  ieler = 0;
  ierr = 0;
  if (line.nmlseg < 1) {
    lincon_header(iout);
    say_int(iout, "IMPOSSIBLE INPUT PARAMETER : NMLSEG =", line.nmlseg);
    ierr = kCatenaryHardFailure;
    return;
  }
  const int32_t idir = ic.idir;
  // NNEL elements have NNEL + 1 nodes, so a march from end 2 over 10 elements starts at node 11.
  const int32_t start = idir == 1 ? 1 : line.nnel + 1;
  R a = wrap_angle(node_a(line, start));
  node_a(line, start) = a;
  R sum = 0;
  for (int32_t k = 0; k < line.nmlseg; ++k) {
    // LINSEG lists the segments from end 1. Backwards with three segments, k = 0 takes linseg[2],
    // the last one.
    const int32_t iseg = line.linseg[idir == 1 ? k : line.nmlseg - 1 - k];
    CableSegmentRecord rec;
    CABDAT(line.segtab, line.nsgdim, line.crstab, line.ncrdim, line.crsptr, iseg, line.ncrs,
           line.slgth, line.nseg, rec, iout, ierr);
    if (ierr != 0) {
      lincon_header(iout);
      ierr = kCatenaryHardFailure;
      iseger = iseg;
      return;
    }
    // The buoy belongs to the segment's first node. A forward march meets it before the segment,
    // so the direction must be changed here; a backward march reaches that node last and applies
    // it after the segment.
    if (idir == 1 && rec.ibuoy > 0) {
      apply_buoy(line, rec.ibuoy, rec.iel1, a, iout, ierr);
      if (ierr < 0) {
        iseger = iseg;
        return;
      }
    }
    R aend = a, se = 0;
    int32_t local_fail = 0;
    const SegmentStiffness stiff = stiffness_of(line, rec);
    // These pointers address the segment's first node in both directions; idir tells the segment
    // routines from which end to work.
    R* xs = &node_x(line, rec.iel1);
    R* ts = &node_t(line, rec.iel1);
    R* as = &node_a(line, rec.iel1);
    if (rec.ieltyp == kStiffSegment) {
      R phi = a, width = 0;
      int32_t nit = 0;
      rigel2<R>(rec.segdat, xs, ts, a, R(rec.slgth), rc.alim, ic.maxint, line.ncur, rec.nsel,
                line.vcur, line.zcur, idir, phi, aend, nit, width, ifprnt, iout, ierr);
      if (ierr >= 0) {
        // A stiff segment is straight, so all its elements share the direction phi. The node at
        // its upper-numbered end takes the direction outside the segment instead: the outgoing one
        // when marching forward, the incoming one when marching backward.
        for (int32_t n = 0; n < rec.nsel; ++n) as[n] = phi;
        as[rec.nsel] = idir == 1 ? aend : a;
        se = rec.slgth;
        // The iteration-limit warning has been written; the segment's results are those of
        // the last iterate and the march goes on wherever the segment lies in the line.
        ierr = 0;
      } else {
        // Makes the element reported below the segment's last: IEL1 + NSEL - 1 = IEL2.
        local_fail = rec.nsel;
      }
    } else if (rec.iea < 2 && line.ncur < 1) {
      // Taken only with a single stiffness value and no current; a stiffness table or any current
      // profile goes to curseg. The last argument is true only for the segment holding element 1,
      // on a backward march that ends at the floor.
      grvseg<R>(rec.segdat, stiff.nea, stiff.ea, stiff.ttab, stiff.etab, R(rec.slgth), rec.nsel,
                rc.zsurf, a, idir, xs, ts, as, aend, se, iout, ierr,
                ic.floor_end == 1 && idir == -1 && rec.iel1 == 1);
    } else {
      curseg<R>(rec.segdat, stiff.nea, stiff.ea, stiff.ttab, stiff.etab, R(rec.slgth), rec.nsel,
                rc.zsurf, line.ncur, line.vcur, line.zcur, a, idir, ic.noint, ic.from_geometry,
                ic.formulation, ic.half_step, rc.angtol, 1, xs, ts, as, aend, se, local_fail,
                ifprnt, iout, ierr);
    }
    if (ierr < 0) {
      iseger = iseg;
      // The local count becomes a line element number: IEL1 = 11 and a failure in the third
      // element give 13. grvseg reports no element, which leaves 0.
      ieler = local_fail > 0 ? rec.iel1 + local_fail - 1 : 0;
      // The tension iteration provokes soft failures while it looks for a bracket, so they return
      // without a message unless IFPRNT is 1.
      if (soft_catenary_failure(ierr) && ifprnt != 1) return;
      lincon_header(iout);
      if (rec.ieltyp == kStiffSegment) {
        say_int(iout, "ERROR IN EQULIBRIUM CALCULATIONS FOR RIGID SEGMENT NO : ", iseg);
      } else {
        say_int(iout, "ERROR IN CATENARY CALCULATIONS FOR SEGMENT NO : ", iseg);
      }
      return;
    }
    if (idir == -1 && rec.ibuoy > 0) {
      apply_buoy(line, rec.ibuoy, rec.iel1, aend, iout, ierr);
      if (ierr < 0) {
        iseger = iseg;
        return;
      }
    }
    sum += se;
    a = aend;
  }
  // Written only after a complete march; a failed one leaves the earlier value.
  rc.stretched = sum;
}

namespace {

void cablin_header(int32_t iout) { say(iout, "** Error in routine CABLIN **"); }

// Keeps a start direction without current heading towards the stop end, 0.001 rad off the
// vertical or the downward direction.
template <class R>
R heading_to_stop(R a, int32_t idir) {
  const int32_t q = quadrant(a);
  constexpr bool single = std::is_same_v<R, float>;
  const R pi = AngleConstants<R>::pi;
  if (idir == 1) {
    if (q == 3) return single ? R(3.1405928f) : pi - R(0.001);
    if (q == 4) return R(0.001);
  } else {
    if (q == 1) return R(-0.001);
    if (q == 2) return single ? R(3.1425927f) : pi + R(0.001);
  }
  return a;
}

// Regula falsi between two bracket angles of one sign.
template <class R>
R falsi(R a1, R f1, R a2, R f2) {
  // Angles either side of pi must be brought together first. For 3.1 and -3.1 with misses -1 and 1
  // the raw formula gives 0, the opposite direction. An ordinary case: angles 1.0 and 1.2 with
  // misses -2 and 2 give (2 + 2.4) / 4 = 1.1.
  same_sign(a1, a2);
  return wrap_angle((a1 * f2 - a2 * f1) / (f2 - f1));
}

// One shot in precision R. rlnctl: RLNCTL in R (words 7 and 8 written); zlimit: the vertical
// miss accepted; zstall: the miss up to which a shot that stops improving is accepted.
template <class R>
void cablin(const BasicMultiSegmentLine<R>& line, int32_t* ilnctl, R* rlnctl, R zlimit,
            R zstall, int32_t ifprnt, R xstart, R zstart, R tstar, R& astar, int32_t iastar,
            R zstop, R& xend, int32_t& iseger, int32_t& ieler, int32_t iprint, int32_t iout,
            int32_t& ierr) {
  ierr = 0;
  iseger = 0;
  ieler = 0;
  R zerr = 0;
  if (line.nmlseg < 1 || !(line.smslin > 0.0f)) {
    cablin_header(iout);
    fio::put(iout, fio::Rec()
                       .A("IMPOSSIBLE INPUT PARAMETERS :NMLSEG =")
                       .I(line.nmlseg, 6)
                       .A(" SMSLIN = ")
                       .E(line.smslin, 13, 5));
    ierr = kCatenaryHardFailure;
    return;
  }
  // Also keeps the acos argument of the chord angle below within -1 to 1.
  if (std::fabs(zstart - zstop) > R(line.smslin)) {
    cablin_header(iout);
    say(iout, "TOO SHORT LINE");
    fio::put(iout, fio::Rec()
                       .A("SMSLIN =")
                       .E(line.smslin, 13, 5)
                       .A(" ZSTART-ZSTOP =")
                       .E(static_cast<float>(zstart - zstop), 13, 5));
    ierr = kCatenaryHardFailure;
    return;
  }
  BasicMarchRealControls<R> rc{rlnctl[kStiffAngleLimit - 1], rlnctl[kSurfaceZ - 1],
                               rlnctl[kDirectionTolerance - 1], R(0)};
  // The fourth value, the direction taken from geometry, starts at 0 whatever the caller asked
  // for; it is switched on at the end of the loop once the miss is small.
  MarchControls ic{ilnctl[kHalfStep - 1],           ilnctl[kMaxStiffIterations - 1],
                   ilnctl[kDirectionPasses - 1],    0,
                   ilnctl[kElementFormulation - 1], ilnctl[kShootDirection - 1]};
  const int32_t idir = ic.idir;
  const int32_t ibtang = ilnctl[kBottomContact - 1];
  const int32_t nshotz = ilnctl[kMaxAngleShots - 1];
  const R zerlim = rlnctl[kZMissLimit - 1];
  ic.floor_end = ibtang > 0 && idir == -1 && zstop < rc.zsurf ? 1 : 0;
  if (ibtang < 1) ilnctl[kTouchDownElement - 1] = 0;
  // Direction of a straight line of the full length, measured from the upward vertical. Length 100
  // and a stop end 50 higher give acos(0.5) = 1.047 rad going forward; the same line shot from its
  // upper end gives -acos(-0.5) = -2.094.
  if (iastar != 1) astar = static_cast<R>(idir) * std::acos((zstop - zstart) / R(line.smslin));
  const R zsmall = std::fmin(R(line.smslin) / R(10000), zstall);
  const int32_t start = idir == 1 ? 1 : line.nnel + 1;
  const int32_t stop = idir == 1 ? line.nnel + 1 : 1;
  node_t(line, start) = tstar;
  node_x(line, start) = xstart;
  node_y(line, start) = 0;
  node_z(line, start) = zstart;

  R a0 = astar;              // angle of the previous shot
  R a1 = 0, f1 = 0, a2 = 0, f2 = 0;
  bool bracket = false;
  for (int32_t itz = 1; itz <= nshotz; ++itz) {
    fio::long_loop_step();
    // Without current no horizontal load acts along the line, so one that starts away from the
    // stop end would not turn back towards it.
    if (line.ncur == 0) astar = heading_to_stop(astar, idir);
    node_a(line, start) = astar;
    lincon<R>(line, rc, ic, ifprnt, iseger, ieler, iout, ierr);
    if (ierr == 0 && ibtang > 0) {
      int32_t itdel = 0;
      R flen = 0;
      bottan<R>(line, rc, ic, ifprnt, ibtang, rlnctl[kFloorFriction - 1], rlnctl[kFloorAngle - 1],
                itdel, flen, iprint, ieler, iout, ierr);
      ilnctl[kTouchDownElement - 1] = itdel;
      rlnctl[kFloorLength - 1] = flen;
    }
    // Soft failures go back unchanged, with segment and element, because the caller steers the
    // tension by them. Any other nonzero status, warnings included, becomes a hard failure below.
    if (soft_catenary_failure(ierr)) return;
    if (ierr != 0) {
      cablin_header(iout);
      ierr = kCatenaryHardFailure;
      return;
    }
    // A single shot is wanted as it falls: no height test is made and any miss is accepted.
    if (nshotz == 1) break;
    const R p = zerr;
    zerr = node_z(line, stop) - zstop;
    if (iprint > 0) {
      fio::put(iout, fio::Rec()
                         .A("ITZ = ")
                         .I(itz, 4)
                         .A(" Z = ")
                         .E(static_cast<float>(node_z(line, stop)), 13, 5)
                         .A(" ZERR = ")
                         .E(static_cast<float>(zerr), 13, 5)
                         .A("  ASTAR = ")
                         .E(static_cast<float>(astar * R(kRoundedDegreesPerRadian)), 13, 5));
    }
    // Tested before the direction is changed, so on success ASTAR is the angle that produced the
    // node arrays.
    if (std::fabs(zerr) <= zlimit) break;
    const R dx = node_x(line, stop) - node_x(line, start);
    // Turn the start direction by the angle of the miss seen over the horizontal span.
    auto chord_correction = [&] {
      // Forward with dx = 100 and an end 10 too high, the angle grows by atan(0.1) = 0.0997 rad,
      // away from the upward vertical, which lowers the end. Backward, dx and the angle are both
      // negative, so the same formula works.
      a0 = astar;
      astar = wrap_angle(astar + std::atan(zerr / dx));
    };
    // The previous and this shot bracket the height.
    auto open_bracket = [&] {
      // Reads a0 and p as the previous shot, so it must run before either angle is updated.
      bracket = true;
      a1 = a0;
      f1 = p;
      a2 = astar;
      f2 = zerr;
    };
    if (itz == 1) {
      chord_correction();
    } else if (itz == 2) {
      if (zerr * p < R(0)) {
        open_bracket();
        R b1 = a1, b2 = a2;
        same_sign(b1, b2);
        astar = wrap_angle(R(0.5) * (b1 + b2));
      } else {
        chord_correction();
      }
    } else {
      // Accepts a shot that misses the limit but is within zsmall and no better than the one
      // before.
      if (std::fabs(zerr) <= zsmall && std::fabs(p) <= std::fabs(zerr)) break;
      // Equal misses would make the secant's denominator zero. From shot 20 on, any shot that does
      // not improve also ends the search.
      if (zerr == p || (itz >= 20 && std::fabs(p) <= std::fabs(zerr))) {
        ierr = kNoAngleConvergence;
      } else if (!bracket) {
        if (zerr * p < R(0)) {
          open_bracket();
          astar = falsi(a1, f1, a2, f2);
        } else {
          R an = astar, ao = a0;
          same_sign(an, ao);
          // Secant through the last two shots, which may extrapolate: angles 1.0 and 1.2 with
          // misses 3 and 1 give (1.2 * 3 - 1.0 * 1) / 2 = 1.3.
          const R next = (an * p - ao * zerr) / (p - zerr);
          a0 = astar;
          astar = wrap_angle(next);
        }
      } else {
        // Must be asked while f2 is still the old miss. Whatever the answer, the current shot then
        // becomes the second end.
        if (pegasus_end1_takes_end2(f1, f2, zerr)) {
          a1 = a2;
          f1 = f2;
        }
        a2 = astar;
        f2 = zerr;
        astar = falsi(a1, f1, a2, f2);
      }
    }
    // A converged shot has already left the loop, so reaching the last round here means failure.
    // ASTAR then holds the next estimate, which was never shot.
    if (ierr == 0 && itz == nshotz) ierr = kNoAngleConvergence;
    if (ierr == kNoAngleConvergence) {
      if (ifprnt == 1) {
        say(iout, {
            {"NO LINE CONFIGURATION OBTAINED WITHIN SPECIFIED ERROR LIMIT"},
            {"NSHOTZ = ", nshotz},
            {"ZERR   = ", zerr},
            {"ZERLIM = ", zlimit}});
      }
      return;
    }
    // Uses the caller's own limit, not the possibly tighter zlimit: with 0.05 the switch comes at
    // a miss of 0.1 or less. It stays on for the remaining shots.
    if (itz > 1 && std::fabs(zerr) <= R(2) * zerlim)
      ic.from_geometry = ilnctl[kDirectionFromGeometry - 1];
  }
  // XEND and the stretched length are handed out only on success; the failure returns above leave
  // them untouched.
  xend = node_x(line, stop);
  rlnctl[kStretchedLength - 1] = rc.stretched;
  ierr = 0;
}

}  // namespace

void cablin_d(const BasicMultiSegmentLine<double>& line, ShotControls& sc, int32_t ifprnt,
              double xstart, double zstart, double tstar, double& astar, int32_t iastar,
              double zstop, double& xend, int32_t& iseger, int32_t& ieler, int32_t iprint,
              int32_t iout, int32_t& ierr) {
  // Passing zlimit as the stall limit too keeps zsmall from exceeding it, so in double precision
  // no stalled shot outside zlimit is accepted.
  cablin<double>(line, sc.ilnctl, sc.rlnctl, sc.zlimit, sc.zlimit, ifprnt, xstart, zstart, tstar,
                 astar, iastar, zstop, xend, iseger, ieler, iprint, iout, ierr);
}

// The template's body is in this file, so both precisions are instantiated here for callers
// elsewhere to link to.
template void lincon<float>(const BasicMultiSegmentLine<float>&, BasicMarchRealControls<float>&,
                            const MarchControls&, int32_t, int32_t&, int32_t&, int32_t,
                            int32_t&);
template void lincon<double>(const BasicMultiSegmentLine<double>&,
                             BasicMarchRealControls<double>&, const MarchControls&, int32_t,
                             int32_t&, int32_t&, int32_t, int32_t&);

}  // namespace catenary

void LINCON(const MultiSegmentLine& line, MarchRealControls& rc, const MarchControls& ic,
            int32_t ifprnt, int32_t& iseger, int32_t& ieler, int32_t iout, int32_t& ierr) {
  catenary::lincon<float>(line, rc, ic, ifprnt, iseger, ieler, iout, ierr);
}

void CABLIN(const MultiSegmentLine& line, int32_t* ilnctl, float* rlnctl, int32_t ifprnt,
            float xstart, float zstart, float tstar, float& astar, int32_t iastar, float zstop,
            float& xend, int32_t& iseger, int32_t& ieler, int32_t iprint, int32_t iout,
            int32_t& ierr) {
  // Single precision may stall above a tight limit, hence the separate stall limit. For a length
  // of 1000 it is 0.1: with ZERLIM = 0.01 a miss of 0.08 is accepted from the third shot on, if
  // the previous miss was no larger.
  const float zerlim = rlnctl[kZMissLimit - 1];
  catenary::cablin<float>(line, ilnctl, rlnctl, zerlim, line.smslin / 10000.0f, ifprnt, xstart,
                          zstart, tstar, astar, iastar, zstop, xend, iseger, ieler, iprint, iout,
                          ierr);
}

}  // namespace vork
