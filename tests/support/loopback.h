// A listening socket on a free port of the loopback, for tests that play the peer of the
// library's sockets.
#ifndef TESTS_SUPPORT_LOOPBACK_H
#define TESTS_SUPPORT_LOOPBACK_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace plttest {

// The socket, listening with `backlog`; its port in *port when port is given. Failures
// are not checked here: a test without its listener fails at its first exchange.
inline int listenOnLoopback(int backlog, int* port = nullptr) {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  socklen_t len = sizeof sa;
  getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &len);
  if (port) *port = ntohs(sa.sin_port);
  listen(sock, backlog);
  return sock;
}

}  // namespace plttest

#endif
