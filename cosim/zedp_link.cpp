/*
 * Adapts the controller link's calls to the bridge: the host goes over as a null-terminated copy,
 * and the bridge's return value becomes the status.
 */
#include "cosim/zedp_link.h"

#include <algorithm>
#include <cstring>

#include "cosim/java_bridge.h"

namespace vork {

void INIT_ZEDP_COMMUNICATION(std::string_view host, int32_t port, int32_t& status) {
  constexpr size_t kHostArea = 128;
  const size_t from = host.find_first_not_of(' ');
  // A blank host becomes empty text, since substr from npos would throw.
  if (from == std::string_view::npos) {
    host = {};
  } else {
    host = host.substr(from, host.find_last_not_of(' ') - from + 1);
  }
  char area[kHostArea];
  const size_t n = std::min(host.size(), kHostArea - 1);
  std::memcpy(area, host.data(), n);
  area[n] = '\0';
  status = initZEDPCommunication(area, port);
}

void DO_ZEDP_COMMUNICATION(const char* send, int32_t send_size, char* receive,
                           int32_t receive_size, int32_t bodies, int32_t& status) {
  // The bridge takes the body count before the two sizes.
  status = doZEDPCommunication(send, receive, bodies, send_size, receive_size);
}

}  // namespace vork
