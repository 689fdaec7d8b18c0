// One shot of the multi-segment catenary: the segment record (CABDAT), the march over the
// segments with buoys at their joints (LINCON), and the start-direction iteration that makes
// the far end meet its height (CABLIN).
#include <cmath>

#include "lines/catenary.h"
#include "lines/catenary_detail.h"
#include "lines/lookup/table_lookup.h"

namespace vork {

using namespace catenary;

void CABDAT(const int32_t* segtab, int32_t nsgdim, const float* crstab, int32_t ncrdim,
            const int32_t* crsptr, int32_t iseg, int32_t ncrs, const float* slgth, int32_t nseg,
            CableSegmentRecord& rec, int32_t iout, int32_t& ierr) {
  ierr = 0;
  if (iseg < 1 || iseg > nseg) {
    say(iout, "** Error in routine CABDAT **");
    say_int(iout, "IMPOSSIBLE INPUT PARAMETER , ISEG = ", iseg);
    ierr = kCatenaryHardFailure;
    return;
  }
  const int32_t* col = segtab + static_cast<int64_t>(iseg - 1) * nsgdim;
  rec.ieltyp = col[kSegElementType - 1];
  rec.iel1 = col[kSegFirstElement - 1];
  rec.iel2 = col[kSegLastElement - 1];
  rec.icrsmt = col[kSegCrossSection - 1];
  rec.ibuoy = col[kSegBuoy - 1];
  rec.nsel = rec.iel2 - rec.iel1 + 1;
  if (rec.icrsmt < 1 || rec.icrsmt > ncrs) {
    say(iout, "** Error in routine CABDAT **");
    say_int(iout, "IMPOSSIBLE INPUT PARAMETER , ICRSMT = ", rec.icrsmt);
    ierr = kCatenaryHardFailure;
    return;
  }
  const float* cs = crstab + static_cast<int64_t>(rec.icrsmt - 1) * ncrdim;
  for (int i = 0; i < 4; ++i) rec.segdat[i] = cs[i];
  rec.slgth = slgth[iseg - 1];
  rec.ipeaf = crsptr[2 * (rec.icrsmt - 1)];
  rec.iea = crsptr[2 * (rec.icrsmt - 1) + 1];
  rec.ipelo = rec.iea >= 2 ? rec.ipeaf + rec.iea : rec.ipeaf;
  if (rec.nsel > 0 && rec.iea > 0 && rec.ipeaf > 0 && rec.iel2 > 0 && rec.iel1 > 0 &&
      rec.slgth > 0.0f)
    return;
  ierr = kCatenaryHardFailure;
  say(iout, "** Error in routine CABDAT **");
  say(iout, "ONE OR MORE IMPOSSIBLE SYSTEM DATA");
  say_int(iout, "ISEG   = ", iseg);
  say_int(iout, "ICRSMT = ", rec.icrsmt);
  say(iout, "SLGTH  = ", rec.slgth);
  for (int i = 0; i < 4; ++i) {
    const char* names[4] = {"SEGDAT(1) = ", "SEGDAT(2) = ", "SEGDAT(3) = ", "SEGDAT(4) = "};
    say(iout, names[i], rec.segdat[i]);
  }
  say_int(iout, "IELTYP = ", rec.ieltyp);
  say_int(iout, "IEL1   = ", rec.iel1);
  say_int(iout, "IEL2   = ", rec.iel2);
  say_int(iout, "NSEL   = ", rec.nsel);
  say_int(iout, "IPEAF  = ", rec.ipeaf);
  say_int(iout, "IEA    = ", rec.iea);
  say_int(iout, "IPELO  = ", rec.ipelo);
}

namespace {

void lincon_header(int32_t iout) { say(iout, "** Error in routine LINCON **"); }

// A buoy or clump weight at node n of the line, with the running direction a.
void apply_buoy(const MultiSegmentLine& line, int32_t ib, int32_t n, float& a, int32_t iout,
                int32_t& ierr) {
  ADBUOY(buoy_points(line, ib), buoy_table(line, ib), line.vcur, line.zcur, line.ncur,
         node_z(line, n), node_t(line, n), a, iout, ierr);
}

}  // namespace

void LINCON(const MultiSegmentLine& line, MarchRealControls& rc, const MarchControls& ic,
            int32_t ifprnt, int32_t& iseger, int32_t& ieler, int32_t iout, int32_t& ierr) {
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
  const int32_t start = idir == 1 ? 1 : line.nnel + 1;
  float a = CABLE_WRAP_ANGLE(node_a(line, start));
  node_a(line, start) = a;
  float sum = 0;
  for (int32_t k = 0; k < line.nmlseg; ++k) {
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
    if (idir == 1 && rec.ibuoy > 0) {
      apply_buoy(line, rec.ibuoy, rec.iel1, a, iout, ierr);
      if (ierr < 0) {
        iseger = iseg;
        return;
      }
    }
    float aend = a, se = 0;
    int32_t local_fail = 0;
    const SegmentStiffness stiff = stiffness_of(line, rec);
    float* xs = &node_x(line, rec.iel1);
    float* ts = &node_t(line, rec.iel1);
    float* as = &node_a(line, rec.iel1);
    if (rec.ieltyp == kStiffSegment) {
      float phi = a, width = 0;
      int32_t nit = 0;
      RIGEL2(rec.segdat, xs, ts, a, rec.slgth, rc.alim, ic.maxint, line.ncur, rec.nsel,
             line.vcur, line.zcur, idir, phi, aend, nit, width, ifprnt, iout, ierr);
      if (ierr >= 0) {
        for (int32_t n = 0; n < rec.nsel; ++n) as[n] = phi;
        as[rec.nsel] = idir == 1 ? aend : a;
        se = rec.slgth;
        // The iteration-limit warning has been written; the segment's results are those of
        // the last iterate and the march goes on wherever the segment lies in the line.
        ierr = 0;
      } else {
        local_fail = rec.nsel;
      }
    } else if (rec.iea < 2 && line.ncur < 1) {
      GRVSEG(rec.segdat, stiff.nea, stiff.ea, stiff.ttab, stiff.etab, rec.slgth, rec.nsel,
             rc.zsurf, a, idir, xs, ts, as, aend, se, iout, ierr);
    } else {
      CURSEG(rec.segdat, stiff.nea, stiff.ea, stiff.ttab, stiff.etab, rec.slgth, rec.nsel,
             rc.zsurf, line.ncur, line.vcur, line.zcur, a, idir, ic.noint, ic.from_geometry,
             ic.formulation, ic.half_step, rc.angtol, 1, xs, ts, as, aend, se, local_fail,
             ifprnt, iout, ierr);
    }
    if (ierr < 0) {
      iseger = iseg;
      ieler = local_fail > 0 ? rec.iel1 + local_fail - 1 : 0;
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
  rc.stretched = sum;
}

namespace {

void cablin_header(int32_t iout) { say(iout, "** Error in routine CABLIN **"); }

// Keeps a start direction without current heading towards the stop end.
float heading_to_stop(float a, int32_t idir) {
  const int32_t q = CABLE_QUADRANT(a);
  if (idir == 1) {
    if (q == 3) return 3.1405928f;
    if (q == 4) return 0.001f;
  } else {
    if (q == 1) return -0.001f;
    if (q == 2) return 3.1425927f;
  }
  return a;
}

// Regula falsi between two bracket angles of one sign.
float falsi(float a1, float f1, float a2, float f2) {
  CABLE_SAME_SIGN(a1, a2);
  return CABLE_WRAP_ANGLE((a1 * f2 - a2 * f1) / (f2 - f1));
}

}  // namespace

void CABLIN(const MultiSegmentLine& line, int32_t* ilnctl, float* rlnctl, int32_t ifprnt,
            float xstart, float zstart, float tstar, float& astar, int32_t iastar, float zstop,
            float& xend, int32_t& iseger, int32_t& ieler, int32_t iprint, int32_t iout,
            int32_t& ierr) {
  ierr = 0;
  iseger = 0;
  ieler = 0;
  float zerr = 0;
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
  if (std::fabs(zstart - zstop) > line.smslin) {
    cablin_header(iout);
    say(iout, "TOO SHORT LINE");
    fio::put(iout, fio::Rec()
                       .A("SMSLIN =")
                       .E(line.smslin, 13, 5)
                       .A(" ZSTART-ZSTOP =")
                       .E(zstart - zstop, 13, 5));
    ierr = kCatenaryHardFailure;
    return;
  }
  MarchRealControls rc{rlnctl[kStiffAngleLimit - 1], rlnctl[kSurfaceZ - 1],
                       rlnctl[kDirectionTolerance - 1], 0.0f};
  MarchControls ic{ilnctl[kHalfStep - 1],           ilnctl[kMaxStiffIterations - 1],
                   ilnctl[kDirectionPasses - 1],    0,
                   ilnctl[kElementFormulation - 1], ilnctl[kShootDirection - 1]};
  const int32_t idir = ic.idir;
  const int32_t ibtang = ilnctl[kBottomContact - 1];
  const int32_t nshotz = ilnctl[kMaxAngleShots - 1];
  const float zerlim = rlnctl[kZMissLimit - 1];
  if (ibtang < 1) ilnctl[kTouchDownElement - 1] = 0;
  if (iastar != 1) astar = static_cast<float>(idir) * std::acos((zstop - zstart) / line.smslin);
  const float zsmall = line.smslin / 10000.0f;
  const int32_t start = idir == 1 ? 1 : line.nnel + 1;
  const int32_t stop = idir == 1 ? line.nnel + 1 : 1;
  node_t(line, start) = tstar;
  node_x(line, start) = xstart;
  node_y(line, start) = 0;
  node_z(line, start) = zstart;

  float a0 = astar;              // angle of the previous shot
  float a1 = 0, f1 = 0, a2 = 0, f2 = 0;
  bool bracket = false;
  for (int32_t itz = 1; itz <= nshotz; ++itz) {
    fio::long_loop_step();
    if (line.ncur == 0) astar = heading_to_stop(astar, idir);
    node_a(line, start) = astar;
    LINCON(line, rc, ic, ifprnt, iseger, ieler, iout, ierr);
    if (ierr == 0 && ibtang > 0) {
      int32_t itdel = 0;
      float flen = 0;
      BOTTAN(line, rc, ic, ifprnt, ibtang, rlnctl[kFloorFriction - 1], rlnctl[kFloorAngle - 1],
             itdel, flen, iprint, ieler, iout, ierr);
      ilnctl[kTouchDownElement - 1] = itdel;
      rlnctl[kFloorLength - 1] = flen;
    }
    if (soft_catenary_failure(ierr)) return;
    if (ierr != 0) {
      cablin_header(iout);
      ierr = kCatenaryHardFailure;
      return;
    }
    if (nshotz == 1) break;
    const float p = zerr;
    zerr = node_z(line, stop) - zstop;
    if (iprint > 0) {
      fio::put(iout, fio::Rec()
                         .A("ITZ = ")
                         .I(itz, 4)
                         .A(" Z = ")
                         .E(node_z(line, stop), 13, 5)
                         .A(" ZERR = ")
                         .E(zerr, 13, 5)
                         .A("  ASTAR = ")
                         .E(astar * kDegree, 13, 5));
    }
    if (std::fabs(zerr) <= zerlim) break;
    const float dx = node_x(line, stop) - node_x(line, start);
    // Turn the start direction by the angle of the miss seen over the horizontal span.
    auto chord_correction = [&] {
      a0 = astar;
      astar = CABLE_WRAP_ANGLE(astar + std::atan(zerr / dx));
    };
    // The previous and this shot bracket the height.
    auto open_bracket = [&] {
      bracket = true;
      a1 = a0;
      f1 = p;
      a2 = astar;
      f2 = zerr;
    };
    if (itz == 1) {
      chord_correction();
    } else if (itz == 2) {
      if (zerr * p < 0.0f) {
        open_bracket();
        float b1 = a1, b2 = a2;
        CABLE_SAME_SIGN(b1, b2);
        astar = CABLE_WRAP_ANGLE(0.5f * (b1 + b2));
      } else {
        chord_correction();
      }
    } else {
      if (std::fabs(zerr) <= zsmall && std::fabs(p) <= std::fabs(zerr)) break;
      if (zerr == p || (itz >= 20 && std::fabs(p) <= std::fabs(zerr))) {
        ierr = kNoAngleConvergence;
      } else if (!bracket) {
        if (zerr * p < 0.0f) {
          open_bracket();
          astar = falsi(a1, f1, a2, f2);
        } else {
          float an = astar, ao = a0;
          CABLE_SAME_SIGN(an, ao);
          const float next = (an * p - ao * zerr) / (p - zerr);
          a0 = astar;
          astar = CABLE_WRAP_ANGLE(next);
        }
      } else {
        if (pegasus_end1_takes_end2(f1, f2, zerr)) {
          a1 = a2;
          f1 = f2;
        }
        a2 = astar;
        f2 = zerr;
        astar = falsi(a1, f1, a2, f2);
      }
    }
    if (ierr == 0 && itz == nshotz) ierr = kNoAngleConvergence;
    if (ierr == kNoAngleConvergence) {
      if (ifprnt == 1) {
        say(iout, "NO LINE CONFIGURATION OBTAINED WITHIN SPECIFIED ERROR LIMIT");
        say_int(iout, "NSHOTZ = ", nshotz);
        say(iout, "ZERR   = ", zerr);
        say(iout, "ZERLIM = ", zerlim);
      }
      return;
    }
    if (itz > 1 && std::fabs(zerr) <= 2.0f * zerlim)
      ic.from_geometry = ilnctl[kDirectionFromGeometry - 1];
  }
  xend = node_x(line, stop);
  rlnctl[kStretchedLength - 1] = rc.stretched;
  ierr = 0;
}

}  // namespace vork
