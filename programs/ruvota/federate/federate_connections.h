// What the time-domain federate keeps for the run about the objects that connect its model to
// the other federates: the published status of every connectable line end, and the route points
// of the active pipe route with their soil values as last received.
#pragma once

#include <cstdint>
#include <vector>

namespace vork {

class FederateModel;

struct FederateConnections {
  // Published iStatus of end 1 and end 2 of every coupling: 0 free, 1 hooked, 2 hooked and
  // confirmed (the wire took up its slack).
  std::vector<int32_t> line_end_status;
  // The pipe route: the body of every route point, in body order; pointXY (x, y [L] per point),
  // pointZInc (four values per point, as received) and room for a refused reception.
  std::vector<int32_t> route_bodies;
  std::vector<double> point_xy;
  std::vector<double> point_z_inc;
  std::vector<double> z_inc_received;
  // The third systemInfo value: 1 at the start, one more at every before-step update.
  int32_t route_updates = 1;

  int32_t& end_status(int32_t e, int32_t k) { return line_end_status[2 * (k - 1) + (e - 1)]; }
};

FederateConnections& federate_connections();

// The bodies of the pipe route: small-volume bodies on soil of model 1, in body order.
std::vector<int32_t> pipe_route_bodies(const FederateModel& m);
// Whether body ib takes its DP reference from the federation ("HLAREF"), and whether another
// federate commands its DP force (one DP system whose manual-DP word is 1 or 2).
bool federation_dp_reference(const FederateModel& m, int32_t ib);
bool commanded_dp_force(const FederateModel& m, int32_t ib);

}  // namespace vork
