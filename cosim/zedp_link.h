// The DP controller link's two bindings over the bridge's TCP channel: opening the link to the
// controller and one exchange of a message and its reply.
#pragma once

#include <cstdint>
#include <string_view>

namespace vork {

// The host name without its leading and trailing blanks (at most 127 characters) and the port
// to the channel's opening; status 0 or -2.
void INIT_ZEDP_COMMUNICATION(std::string_view host, int32_t port, int32_t& status);
// One exchange: the whole send area goes out, the receive area is cleared and receives at most
// its size of the reply; status 0 or -2.
void DO_ZEDP_COMMUNICATION(const char* send, int32_t send_size, char* receive,
                           int32_t receive_size, int32_t bodies, int32_t& status);

}  // namespace vork
