// A DP controller for the tests of the DP controller link: it listens on a free loopback port,
// writes the port number into the file given first, accepts one connection, and answers each
// message (4-byte big-endian length and the bytes) with the next line of the reply file given
// third, after appending the message to the log file given second. A reply line "close" ends
// the connection instead, "silent" waits without answering until the peer goes, "repeat"
// answers this and every later message with the reply before it (a controller that holds its
// command, for runs of many steps; the log then keeps only the first and the last message),
// "trickle N" answers with the reply of the next line one byte every N milliseconds, "twice"
// answers with the reply of the next line sent two times, "late N" answers with the reply of the
// next line and sends it once more N milliseconds later. A first line "unasked" sends the reply
// of the second line as soon as the connection is accepted, before any message came.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vork_dp_controller PORT_FILE LOG_FILE REPLY_FILE\n");
    return 2;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0)
    return 3;
  socklen_t len = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  {
    const std::string tmp = std::string(argv[1]) + ".tmp";
    std::ofstream(tmp) << ntohs(a.sin_port) << "\n";
    std::rename(tmp.c_str(), argv[1]);
  }
  const int s = accept(listener, nullptr, nullptr);
  // Each reply leaves when it is written, as a controller that answers at once sends it: not
  // held back behind a segment not yet acknowledged.
  const int one = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::ifstream replies(argv[3]);
  std::ofstream log(argv[2], std::ios::binary);
  std::string previous, last_message;
  bool repeating = false;
  // The frame of a reply: its length as 4 bytes, big-endian, then its bytes.
  const auto framed = [](const std::string& r) {
    const uint32_t k = static_cast<uint32_t>(r.size());
    const char head[4] = {static_cast<char>(k >> 24), static_cast<char>(k >> 16),
                          static_cast<char>(k >> 8), static_cast<char>(k)};
    return std::string(head, 4) + r;
  };
  {
    std::string first;
    if (std::getline(replies, first) && first == "unasked" && std::getline(replies, first)) {
      const std::string f = framed(first);
      if (send(s, f.data(), f.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(f.size())) return 4;
    } else {
      replies.seekg(0);
    }
  }
  for (;;) {
    unsigned char head[4];
    if (recv(s, head, 4, MSG_WAITALL) != 4) break;
    const uint32_t n = (uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) |
                       (uint32_t{head[2]} << 8) | head[3];
    std::string m(n, '\0');
    if (n && recv(s, m.data(), n, MSG_WAITALL) != static_cast<ssize_t>(n)) break;
    if (!repeating) {
      log << m << "\n=====\n";
      log.flush();
    } else {
      last_message = m;
    }
    std::string r;
    if (repeating) {
      r = previous;
    } else if (!std::getline(replies, r) || r == "close") {
      break;
    } else if (r == "repeat") {
      repeating = true;
      r = previous;
    }
    int trickle_ms = 0, copies = 1, late_ms = 0;
    if (r.rfind("trickle ", 0) == 0) {
      trickle_ms = std::stoi(r.substr(8));
      if (!std::getline(replies, r)) break;
    } else if (r.rfind("late ", 0) == 0) {
      late_ms = std::stoi(r.substr(5));
      if (!std::getline(replies, r)) break;
    } else if (r == "twice") {
      copies = 2;
      if (!std::getline(replies, r)) break;
    }
    previous = r;
    if (r == "silent") {
      char c;
      recv(s, &c, 1, 0);  // until the peer gives up
      break;
    }
    const std::string frame = framed(r);
    if (trickle_ms > 0) {
      bool sent = true;
      for (char c : frame) {
        if (send(s, &c, 1, MSG_NOSIGNAL) != 1) {
          sent = false;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(trickle_ms));
      }
      if (!sent) break;
      continue;
    }
    // All copies in one write, so that they arrive together.
    std::string frames;
    for (int c = 0; c < copies; ++c) frames += frame;
    if (send(s, frames.data(), frames.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frames.size()))
      break;
    if (late_ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(late_ms));
      if (send(s, frames.data(), frames.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(frames.size()))
        break;
    }
  }
  if (repeating && !last_message.empty()) log << last_message << "\n=====\n";
  close(s);
  close(listener);
  return 0;
}
