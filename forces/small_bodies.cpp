// The small-body force: inertia, drag and water entry on a small submerged structure, and the
// soil's reaction once it is set down into the seabed.
#include "forces/small_bodies.h"

#include <algorithm>
#include <cmath>

#include "environment/current.h"
#include "forces/strip_kinematics.h"
#include "forces/depth_factors.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

constexpr int32_t kAddedMassDiagonal[3] = {37, 41, 45};  // words of the mass record
// Third diagonal term of a column-stored 3 x 3 block at words 1 to 9, as word 45 is of the one at
// words 37 to 45.
constexpr int32_t kHeaveMassWord = 9;

// The depth table of RSML: n positions, then ten factor columns (RVOL, RAM1-3, RC11-13,
// RC21-23).
struct DepthTable {
  const float* p;
  int32_t n;
  // The + 1 skips the positions, which stand before the factors: with n = 5, column 3 starts 20
  // words after p.
  const float* column(int32_t c) const { return p + static_cast<int64_t>(n) * (c + 1); }
};

// The hydrodynamic part as the soil part needs it.
struct Hydro {
  bool done = false;      // false when the body is out of its table
  float vz = 0, az = 0, speed = 0;
  float fram3 = 0, frc13 = 0, frc23 = 0;
};

// Returns false so that a bool helper can report the failure and leave in one statement.
bool fail(int32_t label, int32_t lpu, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN("FOSMLB", label, lpu, ierr);
  return false;
}

// Factors of a soil table at penetration p: zero without rows, the single row, or the
// interpolation over its depths; `ncol` columns (at most 4).
bool soil_row(const float* table, int32_t n, int32_t ncol, float p, float* out, int32_t lpu,
              int32_t& ierr) {
  std::fill(out, out + 4, 0.0f);
  if (n <= 0) return true;
  const float* c[4];
  // CALVMD takes four columns, so a narrower table repeats its last one; with ncol 3, out[3] is a
  // copy of out[2].
  for (int32_t k = 0; k < 4; ++k) c[k] = table + static_cast<int64_t>(n) * (std::min(k, ncol - 1) + 1);
  int32_t status = 0;
  CALVMD(n, table, c[0], c[1], c[2], c[3], p, lpu, out, status);
  return status < 0 ? fail(100, lpu, ierr) : true;
}

}  // namespace

void FOSMLB(int32_t icurr, float eta, const SmallBodyTable<float>& sb, double* state,
            const float* uw, const float* aw, float g, float rho, float dt, double time, int32_t iter,
            float* mass_record, double* force, double& buoyancy, const double* other,
            int32_t lpu, int32_t& ierr) {
  float* const rsml = sb.table;
  const int32_t ndepth = sb.depths, idref = sb.depth_reference, isoil = sb.soil_model,
                ndfric = sb.soil_force_depths, ndcap = sb.soil_capacity_depths;
  const auto word = [rsml](int32_t w) -> float& { return rsml[w - 1]; };
  // Cleared first, so an error return further down leaves zero force and buoyancy.
  force[0] = force[1] = force[2] = 0.0;
  buoyancy = 0.0;
  const float z = static_cast<float>(state[kStateZ]);
  const float t = static_cast<float>(time);
  const DepthTable table{rsml + (kSbDepthTable - 1), ndepth};
  float* added = mass_record;
  float f[3] = {};
  float buoy = 0.0f;
  Hydro h;

  // Hydrodynamic part. Without a depth table the body is never out of it.
  float zrel = z - word(kSbDepthReference);
  if (idref == kDepthFromSurface) zrel -= eta;
  // Above the highest position there is no flow force or buoyancy, and the added mass is cleared
  // so that no value of an earlier call stays in the mass record. With the last position 0,
  // reference 0 and z = 1, an eta of 0.5 gives 0.5, out of the table, and an eta of 1.5 gives
  // -0.5, inside it.
  if (ndepth >= 1 && zrel > table.p[ndepth - 1]) {
    for (int32_t w : kAddedMassDiagonal) added[w - 1] = 0.0f;
  } else {
    float fm[4], fc1[4], fc2[4];
    int32_t status = 0;
    // Each call interpolates four columns, the volume factor and one triple. The directional
    // factors therefore sit at index 1 + i; element 0 is used from fm alone.
    CALVMD(ndepth, table.p, table.column(0), table.column(1), table.column(2), table.column(3),
           zrel, lpu, fm, status);
    if (status >= 0)
      CALVMD(ndepth, table.p, table.column(0), table.column(4), table.column(5), table.column(6),
             zrel, lpu, fc1, status);
    if (status >= 0)
      CALVMD(ndepth, table.p, table.column(0), table.column(7), table.column(8), table.column(9),
             zrel, lpu, fc2, status);
    if (status < 0) {
      fail(100, lpu, ierr);
      return;
    }
    float cu = 0, cv = 0, cw = 0;
    if (icurr >= 1) {
      int32_t cs = 0;
      // A body above the still-water level gets the current of level 0.
      GET_CURRENT(static_cast<float>(state[kStateX]), static_cast<float>(state[kStateY]), std::min(z, 0.0f),
                  t, cu, cv, cw, cs);
      if (cs < 0) {
        FText<80> l1, l2;
        CURMOD_ERRTXT(l1, l2, cs);
        fio::blank(lpu);
        fio::Rec r1, r2;
        r1.X(5).A(l1.trimmed());
        r2.X(5).A(l2.trimmed());
        fio::put(lpu, r1);
        fio::put(lpu, r2);
        fail(100, lpu, ierr);
        return;
      }
    }
    // Water velocity relative to the body in global axes, turned by the yaw below: at a yaw of 90
    // degrees, (1, 0, 0) becomes (0, -1, 0).
    const float vg[3] = {cu + uw[0] - static_cast<float>(state[kStateU]),
                         cv + uw[1] - static_cast<float>(state[kStateV]),
                         cw + uw[2] - static_cast<float>(state[kStateW])};
    const float psi = static_cast<float>(state[kStateYaw]);
    const float c = std::cos(psi), s = std::sin(psi);
    const float v[3] = {vg[0] * c + vg[1] * s, vg[1] * c - vg[0] * s, vg[2]};
    const float a[3] = {aw[0] * c + aw[1] * s, aw[1] * c - aw[0] * s, aw[2]};
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Water entry from the depth gradient of the added mass.
    float k[3] = {};
    // A gradient needs two depths. The loop condition limits the term to a body moving down
    // relative to the wave motion.
    if (ndepth >= 2) {
      const float d = static_cast<float>(state[kStateW]) - uw[2];
      for (int32_t i = 0; i < 3 && d < 0.0f; ++i) {
        float slope = 0.0f;
        AMGRAD(table.column(1 + i), table.p, zrel, ndepth, slope, lpu, status);
        if (status < 0) {
          fail(100, lpu, ierr);
          return;
        }
        // Both factors are negative when the added mass grows with immersion, so k is positive:
        // slope -0.5, coefficient 10 and d = -2 give k = 10, which pushes along the relative flow.
        k[i] = slope * word(kSbAddedMass + i) * d;
      }
    }
    const float b = rho * word(kSbVolume) * fm[0];
    for (int32_t i = 0; i < 3; ++i) {
      const float am = fm[1 + i] * word(kSbAddedMass + i);
      // Only the water's acceleration enters. The added mass goes to the mass record, not into a
      // force from the body's own acceleration.
      f[i] = (b + am) * a[i] + k[i] * v[i] +
             (fc1[1 + i] * word(kSbLinearDrag + i) + fc2[1 + i] * word(kSbQuadDrag + i) * speed) *
                 v[i];
      added[kAddedMassDiagonal[i] - 1] = am;
    }
    buoy = b * g;
    h = {true, v[2], a[2], speed, fm[3], fc1[3], fc2[3]};
  }

  if (isoil != 0) {
    const bool cell = isoil == kClosedCell;
    // The cell state is worked on in copies and stored at the end of the soil part, so an error
    // return or the stop at maximum penetration leaves the record's state as it was.
    float water = word(kSbCellWater), zref = word(kSbCellReference), flag = word(kSbCellSuction);
    const float p = z - word(kSbFirstContact);
    if (p > 0.0f) {
      // Above the soil: the cell starts again.
      word(kSbCellWater) = 0.0f;
      word(kSbCellReference) = word(kSbFirstContact);
      word(kSbCellSuction) = 0.0f;
    } else {
      // Tested only in the soil; above it the reset gives the same state however often it is
      // repeated.
      if (cell && iter > 0) {
        fio::blank(lpu, 2);
        fio::put(lpu, " *** ERROR, INTEGRATION METHOD NOT ALLOWED FOR SOIL PENETRATION");
        fail(100, lpu, ierr);
        return;
      }
      float soil[4], cap[4] = {};
      if (!soil_row(rsml + (soil_force_word(ndepth) - 1), ndfric, 4, p, soil, lpu, ierr)) return;
      if (cell && !soil_row(rsml + (soil_capacity_word(ndepth, ndfric) - 1), ndcap, 3, p, cap, lpu,
                            ierr))
        return;
      const float ftipdo = soil[0], ftipup = soil[1], fwall = soil[2], frich = soil[3];
      if (p <= word(kSbPenetration)) {
        // At the maximum penetration the soil holds the body.
        force[0] = -other[0];
        force[1] = -other[1];
        // Added to the returned buoyancy and the other forces this gives zero, so the flow force
        // is left out. The soil buoyancy has not been added yet.
        force[2] = -(other[2] + buoy);
        buoyancy = buoy;
        state[kStateU] = state[kStateV] = state[kStateW] = 0.0;
        return;
      }
      // p is zero or negative here, so soil denser than water pushes up: (1 - 1.8) * 10 * (-0.5) *
      // 9.81 = 39.24.
      buoy += (rho - word(kSbSoilDensity)) * word(kSbBuoyancyArea) * p * g;
      // Horizontal fixation replaces the flow force by the opposite of the other forces and zeroes
      // the velocity; the sliding model gets friction further down instead.
      if (isoil != kOpenSliding) {
        f[0] = static_cast<float>(-other[0]);
        f[1] = static_cast<float>(-other[1]);
        state[kStateU] = state[kStateV] = 0.0;
      }
      // The vertical force before any soil resistance, buoyancy included; the limits on sf below
      // are measured against it.
      float ftot = f[2] + static_cast<float>(other[2]) + buoy;
      const float w = static_cast<float>(state[kStateW]);
      if (cell) {
        const float carea = word(kSbCavityArea), stiff = word(kSbPlugStiffness);
        // The pressure share of the flow on the cell; none when the flow part was skipped.
        const float share =
            h.done ? (((h.frc23 - 1.0f) * word(kSbQuadDrag + 2) * h.speed +
                       (h.frc13 - 1.0f) * word(kSbLinearDrag + 2)) * h.vz +
                      (h.fram3 - 1.0f) * word(kSbAddedMass + 2) * h.az) / carea
                   : 0.0f;
        float pressure = 0.0f;
        // Above the reference level the cell carries no pressure and its water volume stays. The
        // first call at or below it makes the present z the reference.
        if (z <= zref) {
          if (flag < 0.5f) {
            zref = z;
            flag = 1.0f;
          }
          // Water still in the cell and sinking below the reference both raise the pressure: water
          // 2, area 4, z - zref = -0.1 and stiffness 100 give (0.5 + 0.1) * 100 / 4 = 15.
          pressure = (water / carea - (z - zref)) * stiff / carea;
          // Pressure at mid-step: with w = -0.2 and dt = 0.1 the example's 15 becomes 15.25. It
          // drives the flow that changes the water volume for the next call, while this call's
          // force uses the pressure above.
          float drop = pressure - 0.5f * stiff * w * dt / carea;
          if (t > word(kSbSuctionStart)) drop += cap[2];
          const float sign = drop < 0.0f ? -1.0f : 1.0f;
          water -= sign * word(kSbFlowCoefficient) * std::sqrt(std::fabs(drop)) * dt;
        }
        // After a fracture the new reference lies FRCDEP below z, so a positive FRCDEP keeps the
        // cell without pressure until the body has sunk that far. Without capacity rows the limit
        // is 0 and any nonzero sum fractures the soil.
        if (std::fabs(cap[0]) < std::fabs(pressure + share)) {
          zref = z - cap[1];
          flag = 0.0f;
          water = 0.0f;
          pressure = 0.0f;
          fio::blank(lpu);
          fio::Rec r;
          r.X(5).A("SOIL FRACTURE AT TIME : ").E(t, 10, 4).A(" PENETRATION ").E(p, 10, 4);
          fio::put(lpu, r);
        }
        ftot += pressure * carea;
        f[2] += pressure * carea;
      }
      // The vertical soil force; it stops a body within one step at most.
      const float heave = mass_record[kHeaveMassWord - 1] + added[kAddedMassDiagonal[2] - 1];
      // The net force that brings w to zero in one step: mass 50, w = -0.2 and dt = 0.1 give 100.
      const float stop = -heave * w / dt;
      float sf;
      if (w < -kSoilRestSpeed) {
        sf = ftipdo + fwall;
        // Cuts the resistance so that it cannot reverse the motion: with ftot = -30, sf = 200 and
        // stop = 100 it becomes 130. The bound 0 keeps it from pulling down.
        if (sf + ftot > stop) sf = std::max(stop - ftot, 0.0f);
      } else if (w > kSoilRestSpeed) {
        sf = ftipup - fwall;
        if (sf + ftot < stop) sf = std::min(stop - ftot, 0.0f);
      } else {
        state[kStateW] = 0.0;
        // At rest the soil gives just what balances ftot, up to its capacity: with capacity 200,
        // ftot = -30 gets 30, but -300 gets 200 and leaves -100 to move the body.
        sf = ftot < 0.0f ? std::min(ftipdo + fwall, -ftot) : std::max(ftipup - fwall, -ftot);
      }
      if (isoil == kOpenSliding) {
        const double vx = state[kStateU], vy = state[kStateV];
        // The floor avoids a division by zero and lets friction fade out linearly below the rest
        // speed.
        const double u = std::max(std::sqrt(vx * vx + vy * vy), kSoilRestSpeed);
        f[0] -= static_cast<float>(frich * vx / u);
        f[1] -= static_cast<float>(frich * vy / u);
      }
      f[2] += sf;
      word(kSbCellWater) = water;
      word(kSbCellReference) = zref;
      word(kSbCellSuction) = flag;
    }
  }
  // Buoyancy is returned separately and is not part of force, though it counted in the soil
  // limits.
  for (int32_t i = 0; i < 3; ++i) force[i] = f[i];
  buoyancy = buoy;
}

}  // namespace vork
