/* Fuzz target: the framed receivers. The first input byte picks the receiver, the rest is
 * the byte stream a peer sends through one end of a socket pair before closing it. A
 * received object or object manager must arrive unchanged when it is sent on again. */
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fuzz/fuzz_support.h"
#include "sysutil/sys_net.h"

namespace {

fuzz::ScratchFile g_file;

/* A time-out that never comes into play: the peer has always closed its end. */
constexpr int kSeconds = 5;

struct Pair {
  int fd[2] = {-1, -1};
  Pair() {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fd) != 0) std::abort();
    int big = 1 << 20;
    setsockopt(fd[0], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    setsockopt(fd[1], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  }
  ~Pair() {
    close(fd[0]);
    close(fd[1]);
  }
  /* Sends the bytes and closes the sending direction; what does not fit is dropped, which
   * the receiver sees as a stream cut short. */
  void feed(const uint8_t* data, size_t size) {
    fcntl(fd[0], F_SETFL, O_NONBLOCK);
    while (size > 0) {
      ssize_t n = send(fd[0], data, size, MSG_NOSIGNAL);
      if (n <= 0) break;
      data += n;
      size -= static_cast<size_t>(n);
    }
    shutdown(fd[0], SHUT_WR);
  }
};

void resend_objset(sysObjSet* set) {
  Pair pair;
  fuzz::check(net_psend_objset(pair.fd[0], set) == NET_OK, "object manager sent");
  shutdown(pair.fd[0], SHUT_WR);
  sysObjSet* back = nullptr;
  fuzz::check(net_preceive_objset(pair.fd[1], kSeconds, &back) == NET_OK, "object manager back");
  fuzz::check(fuzz::objsets_equal(set, back), "object manager survives a second transfer");
  sys_objset_rm(&back);
}

void resend_obj(sysObj* obj) {
  Pair pair;
  fuzz::check(net_psend_obj(pair.fd[0], obj) == NET_OK, "object sent");
  shutdown(pair.fd[0], SHUT_WR);
  sysObj* back = nullptr;
  fuzz::check(net_preceive_obj(pair.fd[1], kSeconds, &back) == NET_OK, "object back");
  fuzz::check(fuzz::objects_equal(obj, back), "object survives a second transfer");
  sys_obj_rm(&back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int which = data[0] % 5;
  Pair pair;
  pair.feed(data + 1, size - 1);
  const int in = pair.fd[1];
  switch (which) {
    case 0: {
      sysObjSet* set = nullptr;
      int r = net_preceive_objset(in, kSeconds, &set);
      fuzz::check((r == NET_OK) == (set != nullptr), "a set only on success");
      if (set) resend_objset(set);
      sys_objset_rm(&set);
      break;
    }
    case 1: {
      sysObj* obj = nullptr;
      int r = net_preceive_obj(in, kSeconds, &obj);
      fuzz::check((r == NET_OK) == (obj != nullptr), "an object only on success");
      if (obj) resend_obj(obj);
      sys_obj_rm(&obj);
      break;
    }
    case 2: {
      int code = 0;
      char* text = nullptr;
      int r = net_preceive_code_string(in, kSeconds, &code, &text);
      fuzz::check((r == NET_OK) == (text != nullptr), "a text only on success");
      break;
    }
    case 3: {
      char* text = nullptr;
      int r = net_preceive_string(in, kSeconds, &text);
      fuzz::check(r == NET_OK || text == nullptr, "no text on failure");
      break;
    }
    default: {
      long got = -1, sum = -1;
      int r = net_preceive_file_by_name(in, kSeconds, g_file.path(), &got, &sum);
      fuzz::check(r == NET_OK || (got == 0 && sum == 0), "no size or sum on failure");
      break;
    }
  }
  return 0;
}
