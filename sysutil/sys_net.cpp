/* TCP sockets and the framed wire format (net_, serv_ and clnt_ functions).
 * Receive time-outs are deadlines kept with poll(), one per call, so that nested receives
 * share the caller's time-out and no process alarm is taken or cancelled. Sends never
 * raise SIGPIPE: a broken connection is a failed send, not the end of the process. */
#include "sysutil/sys_net.h"

#include "sysutil/sys_err.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_string.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kTextMax = 65535;      // longest text a 16-bit length field carries
constexpr int kStringBufMax = 500;   // send buffer of a string or code string
constexpr int kObjBufLen = 4000;     // send buffer of an object or object manager
constexpr long kFileBlock = 4000;
constexpr int kCodeMin = -8192;
constexpr int kCodeMax = 8191;
constexpr int kFirstPort = 2000;
constexpr int kLastPort = 31000;

enum Tag : unsigned char {
  kObjStart = 1, kObjEnd = 2, kSlot = 3, kSetStart = 4, kSetEnd = 5, kSetEntry = 6
};

int g_next_free_port = kFirstPort;

/* One receive call's time-out: a deadline that every read of the call waits against. */
class Deadline {
 public:
  explicit Deadline(int seconds)
      : limited_(seconds > 0),
        end_(std::chrono::steady_clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0)) {}

  /* True when fd can be read now (or the read is to report its own error); false when the
   * time ran out first, which the call reports as its time-out. */
  bool ready(int fd) {
    if (!limited_) return true;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      end_ - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      int r = poll(&p, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return true;
    }
    expired_ = true;
    return false;
  }

  bool expired() const { return expired_; }

 private:
  bool limited_;
  bool expired_ = false;
  std::chrono::steady_clock::time_point end_;
};

/* One read of at most n bytes; 0 means the peer closed, negative a failure or time-out.
 * Bytes already waiting are taken without a poll: a poll before every read would double
 * the system calls of a transfer that arrives in many small pieces. With MSG_PEEK in the
 * flags the bytes are looked at and stay on the socket. */
ssize_t read_some(int fd, void* buf, size_t n, Deadline& dl, int flags = 0) {
  ssize_t r;
  do {
    r = recv(fd, buf, n, flags | MSG_DONTWAIT);
  } while (r < 0 && errno == EINTR);
  if (r >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return r;
  if (!dl.ready(fd)) return -1;
  do {
    r = recv(fd, buf, n, flags);
  } while (r < 0 && errno == EINTR);
  return r;
}

/* Hands every byte to the socket; a peer that is gone gives false, never SIGPIPE. */
bool send_all(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    ssize_t r = send(fd, p, n, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

/* The reads of one framed receive. They are served from a copy of what the socket holds
 * (MSG_PEEK); only the bytes the receive has used are then taken from the socket, so the
 * bytes behind a frame stay there for the caller, exactly as reads of exact lengths would
 * leave them, and a transfer of many small fields costs a few system calls instead of
 * three per field. */
class FrameReader {
 public:
  FrameReader(int fd, Deadline& dl) : fd_(fd), dl_(dl), buf_(window()) {}
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;
  ~FrameReader() { settle(); }

  /* Exactly n bytes, or false; the bytes of a read cut short count as used. */
  bool read(void* out, size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    while (n > 0) {
      if (pos_ == len_ && !refill()) return false;
      size_t take = std::min(n, len_ - pos_);
      memcpy(p, buf_.data() + pos_, take);
      pos_ += take;
      p += take;
      n -= take;
    }
    return true;
  }

  /* Exactly n bytes as a terminated text in `out`, which is reused from text to text. */
  bool text(size_t n, std::vector<char>& out) {
    out.resize(n + 1);
    out[n] = '\0';
    return read(out.data(), n);
  }

  /* Takes the used bytes off the socket; false when the socket refused them. */
  bool settle() {
    bool ok = consume(pos_);
    len_ = pos_ = 0;
    return ok;
  }

 private:
  /* One window per thread, kept between calls: the framing serves one thread at a time,
   * and a fresh window per call would cost more than the reads it saves. */
  static std::string& window() {
    thread_local std::string w(kWindow, '\0');
    return w;
  }

  bool consume(size_t n) {
    while (n > 0) {
      ssize_t r;
      do {
        r = recv(fd_, &buf_[0], n, 0);
      } while (r < 0 && errno == EINTR);
      if (r <= 0) return false;
      n -= static_cast<size_t>(r);
    }
    return true;
  }

  /* The window is used up: take it off the socket and look at what follows. */
  bool refill() {
    if (!consume(len_)) return false;
    len_ = pos_ = 0;
    ssize_t r = read_some(fd_, &buf_[0], buf_.size(), dl_, MSG_PEEK);
    if (r <= 0) return false;
    len_ = static_cast<size_t>(r);
    return true;
  }

  static constexpr size_t kWindow = 256 * 1024;
  int fd_;
  Deadline& dl_;
  std::string& buf_;
  size_t len_ = 0;
  size_t pos_ = 0;
};

bool net_receive_byte(FrameReader& in, unsigned char* b) { return in.read(b, 1); }

bool net_receive_pair(FrameReader& in, unsigned char pair[2]) { return in.read(pair, 2); }

int decode_code(const unsigned char pair[2]) {
  int lo = static_cast<signed char>(pair[0]);
  int hi = static_cast<signed char>(pair[1]);
  return std::abs(hi) * 128 + std::abs(lo) - 8192;
}

int decode_length(const unsigned char pair[2]) { return pair[0] | (pair[1] << 8); }

/* Exactly n bytes into a new temporary text, terminated behind them. */
bool net_receive_block(FrameReader& in, int n, char** text) {
  char* buf = sys_get_tmp_char_buf();
  *text = buf;
  buf[0] = '\0';
  if (n <= 0) return true;
  if (!in.read(buf, static_cast<size_t>(n))) {
    buf[0] = '\0';
    return false;
  }
  buf[n] = '\0';
  return true;
}

/* A length-prefixed string into a temporary text; an empty one gives an empty text. */
bool receive_string(FrameReader& in, char** text) {
  unsigned char pair[2];
  *text = nullptr;
  if (!net_receive_pair(in, pair)) return false;
  char* t = nullptr;
  if (!net_receive_block(in, decode_length(pair), &t)) return false;
  *text = t;
  return true;
}

/* A length-prefixed string into `out`, for texts that are copied at once. */
bool receive_string(FrameReader& in, std::vector<char>& out) {
  unsigned char pair[2];
  return net_receive_pair(in, pair) && in.text(static_cast<size_t>(decode_length(pair)), out);
}

/* Hands the bytes to the socket in pieces of the send buffer's capacity. */
bool send_pieces(int fd, const std::vector<unsigned char>& bytes, size_t capacity) {
  for (size_t off = 0; off < bytes.size(); off += capacity)
    if (!send_all(fd, bytes.data() + off, std::min(capacity, bytes.size() - off))) return false;
  return true;
}

/* The send buffer of one string or code string. */
class SendBuf {
 public:
  SendBuf(int fd, size_t capacity) : fd_(fd), cap_(capacity < 1 ? 1 : capacity) {
    bytes_.reserve(cap_);
  }

  bool write(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
      size_t room = cap_ - bytes_.size();
      size_t take = n < room ? n : room;
      bytes_.insert(bytes_.end(), p, p + take);
      p += take;
      n -= take;
      if (bytes_.size() == cap_ && !flush()) return false;
    }
    return true;
  }

  bool flush() {
    if (bytes_.empty()) return true;
    bool ok = send_all(fd_, bytes_.data(), bytes_.size());
    bytes_.clear();
    return ok;
  }

  bool write_code(int code) {
    int v = code + 8192;
    unsigned char pair[2] = {static_cast<unsigned char>(v % 128), static_cast<unsigned char>(v / 128)};
    return write(pair, 2);
  }

  /* The caller has checked that the text fits the 16-bit length. */
  bool write_string(const char* text) {
    size_t len = text ? strlen(text) : 0;
    unsigned char pair[2] = {static_cast<unsigned char>(len & 0xFF),
                             static_cast<unsigned char>((len >> 8) & 0xFF)};
    if (!write(pair, 2)) return false;
    return len == 0 || write(text, len);
  }

 private:
  int fd_;
  size_t cap_;
  std::vector<unsigned char> bytes_;
};

/* An object or object manager, built whole in one pass before any byte leaves: a frame
 * with a text too long for the length field is refused before its first byte is sent,
 * since cutting a text would corrupt it and a half-sent frame cannot be resumed. */
class FrameBuilder {
 public:
  bool ok() const { return ok_; }
  const std::vector<unsigned char>& bytes() const { return bytes_; }

  void tag(unsigned char t) { bytes_.push_back(t); }

  void string(const char* text) {
    size_t len = text ? strlen(text) : 0;
    if (len > static_cast<size_t>(kTextMax)) {
      ok_ = false;
      return;
    }
    unsigned char head[2] = {static_cast<unsigned char>(len & 0xFF),
                             static_cast<unsigned char>(len >> 8)};
    bytes_.insert(bytes_.end(), head, head + 2);
    bytes_.insert(bytes_.end(), text, text + len);
  }

  void obj(const sysObj* obj) {
    tag(kObjStart);
    sysHTabGenCursor* cur = nullptr;
    while (ok_ && sys_obj_slot_cursor_next(const_cast<sysObj*>(obj), &cur)) {
      tag(kSlot);
      string(sys_obj_slotname_cget(cur));
      string(sys_obj_slotvalue_cget(cur));
    }
    sys_obj_slot_cursor_rm(&cur);
    tag(kObjEnd);
  }

  void objset(const sysObjSet* set) {
    tag(kSetStart);
    sysHTabGenCursor* cur = nullptr;
    while (ok_ && sys_objset_cursor_next(const_cast<sysObjSet*>(set), &cur)) {
      tag(kSetEntry);
      string(sys_objset_key_cget(cur));
      obj(sys_objset_obj_cget(cur));
    }
    sys_objset_cursor_rm(&cur);
    tag(kSetEnd);
  }

 private:
  bool ok_ = true;
  std::vector<unsigned char> bytes_;
};

/* Formats into a temporary buffer; false when the text does not fit a string frame. */
bool vformat(const char* format, va_list args, char** text) {
  char* buf = sys_get_tmp_char_buf();
  *text = buf;
  if (!format) return true;
  int n = vsnprintf(buf, static_cast<size_t>(kTextMax) + 1, format, args);
  if (n < 0 || n > kTextMax) {
    buf[0] = '\0';
    return false;
  }
  return true;
}

int send_code_string(int fd, int code, const char* text) {
  if (code < kCodeMin || code > kCodeMax) return NET_ERR_SOCKET;
  int len = static_cast<int>(strlen(text));
  SendBuf buf(fd, len + 10 < kStringBufMax ? len + 10 : kStringBufMax);
  bool ok = buf.write_code(code) && buf.write_string(text);
  return buf.flush() && ok ? NET_OK : NET_ERR_SOCKET;
}

/* The texts of one object receive, reused from slot to slot: the object copies them. */
struct SlotTexts {
  std::vector<char> name, value;
};

/* Object body after (or, with read_start, including) the start tag. The start tag is read
 * and not judged: what makes an object is the tags inside it. */
int net_receive_obj_body(FrameReader& in, SlotTexts& texts, sysObj** out, bool read_start) {
  sysObj* obj = sys_obj_create();
  int result = NET_ERR_PROTOCOL;
  unsigned char tag = 0;
  if (read_start && !net_receive_byte(in, &tag)) goto done;
  for (;;) {
    if (!net_receive_byte(in, &tag)) break;
    if (tag == kObjEnd) {
      result = NET_OK;
      break;
    }
    if (tag != kSlot) break;
    if (!receive_string(in, texts.name) || !receive_string(in, texts.value)) {
      result = NET_ERR_SOCKET;
      break;
    }
    sys_obj_slot_set(obj, texts.name.data(), texts.value.data());
  }
done:
  if (result != NET_OK) sys_obj_rm(&obj);
  *out = obj;
  return result;
}

int objset_body(FrameReader& in, sysObjSet* set) {
  SlotTexts texts;
  std::vector<char> key;
  unsigned char tag = 0;
  if (!net_receive_byte(in, &tag)) return NET_ERR_PROTOCOL;
  if (tag == kObjStart) {
    sysObj* obj = nullptr;
    if (net_receive_obj_body(in, texts, &obj, false) != NET_OK) return NET_ERR_SOCKET;
    sys_objset_obj_ins(set, nullptr, obj);
    return NET_OK;
  }
  if (tag != kSetStart) return NET_ERR_PROTOCOL;
  for (;;) {
    if (!net_receive_byte(in, &tag)) return NET_ERR_PROTOCOL;
    if (tag == kSetEnd) return NET_OK;
    if (tag != kSetEntry) return NET_ERR_PROTOCOL;
    if (!receive_string(in, key)) return NET_ERR_SOCKET;
    sysObj* obj = nullptr;
    if (net_receive_obj_body(in, texts, &obj, true) != NET_OK) return NET_ERR_SOCKET;
    sys_objset_obj_ins(set, key.data(), obj);
  }
}

bool all_digits(const char* s) {
  if (!s || !*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

int resolve_ipv4(const char* host, in_addr* addr) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res) return 0;
  if (res->ai_addrlen != sizeof(sockaddr_in)) {
    freeaddrinfo(res);
    sys_err_internal("netutil", "net_host_ipaddress_get ipaddress-resolution");
  }
  *addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
  freeaddrinfo(res);
  return 1;
}

int clnt_server_connect_impl(const char* host, int port, int* sock) {
  if (!sock || !host || !*host) return NET_ERR_NOTFOUND;
  *sock = 0;
  sockaddr_in sa{};
  if (!resolve_ipv4(host, &sa.sin_addr)) {
    fprintf(stderr, "error in gethostbyname(vHostOrIpAdr=%s)\n", host);
    sleep(1);
    return NET_ERR_NOTFOUND;
  }
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return NET_ERR_SOCKET;
  int r;
  do {
    r = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    close(fd);
    return NET_ERR_CONNECT;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *sock = fd;
  return NET_OK;
}

/* The number that the leading digits of a reply spell, 0 without any: a reply code is
 * digits only, so a sign or other text in front of them makes no code. */
int leading_digits(const char* text) {
  long long value = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
    if (value <= INT_MAX) value = value * 10 + (*p - '0');
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

/* One FTP reply: its code and text. */
int ftp_reply(int fd, int seconds, int* code) {
  char* text = nullptr;
  return net_telnet_receive_code(fd, seconds, code, &text);
}

}  // namespace

extern "C" {

/* ---- client side ---- */

int clnt_server_connect(const char* vHostOrIpAdr, int vPort, int* vSocket) {
  return clnt_server_connect_impl(vHostOrIpAdr, vPort, vSocket);
}

int clnt_server_connect_with_timeout(const char* vHostOrIpAdr, int vPort, int /*vSeconds*/,
                                     int* vSocket) {
  return clnt_server_connect_impl(vHostOrIpAdr, vPort, vSocket);
}

int clnt_server_disconnect(int* vSocket) {
  if (!vSocket || *vSocket == 0) return NET_ERR_NOTFOUND;
  if (*vSocket > 0) close(*vSocket);
  *vSocket = 0;
  return NET_OK;
}

int clnt_ftplogin_check(const char* vHost, const char* vUser, const char* vPassword, int vSeconds) {
  if (!vHost || !vUser) return NET_ERR_FTP_LOGIN;
  int fd = 0;
  if (clnt_server_connect(vHost, 21, &fd) != NET_OK) return NET_ERR_CONNECT;
  int code = 0;
  if (ftp_reply(fd, vSeconds, &code) == NET_OK)
    while (ftp_reply(fd, 3, &code) == NET_OK) {
    }
  int result = NET_ERR_FTP_ANSWER;
  if (net_telnet_send(fd, "USER %s", vUser) == NET_OK) {
    int r = ftp_reply(fd, vSeconds, &code);
    while (r == NET_OK && code == 220) r = ftp_reply(fd, vSeconds, &code);
    if (r == NET_OK) {
      result = NET_ERR_FTP_LOGIN;
      if (code == 331 && vPassword && net_telnet_send(fd, "PASS %s", vPassword) == NET_OK &&
          ftp_reply(fd, vSeconds * 10, &code) == NET_OK && code == 230)
        result = NET_OK;
    }
  }
  if (net_telnet_send(fd, "QUIT") == NET_OK) ftp_reply(fd, vSeconds, &code);
  clnt_server_disconnect(&fd);
  return result;
}

/* ---- server side ---- */

int serv_init(int vPort, int* vSocket) {
  if (!vSocket) return NET_ERR_SOCKET;
  *vSocket = 0;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return NET_ERR_SOCKET;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_ANY);
  sa.sin_port = htons(static_cast<uint16_t>(vPort));
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) < 0) {
    close(fd);
    return NET_ERR_CONNECT;
  }
  if (listen(fd, 5) < 0) {
    close(fd);
    return NET_ERR_LISTEN;
  }
  *vSocket = fd;
  return NET_OK;
}

int serv_init_by_service(const char* vService, const char* vProtocol, int* vSocket) {
  int port = net_port_findout_by_name(vService, vProtocol);
  if (port == -1) return NET_ERR_MISSING;
  return serv_init(port, vSocket);
}

int serv_init_on_free_port_startat(int vStartPort, int* vPort, int* vSocket) {
  if (vSocket) *vSocket = -1;
  if (vPort) *vPort = 0;
  int last = NET_ERR_SOCKET;
  setservent(1);
  int port = vStartPort < kFirstPort ? kFirstPort : vStartPort;
  for (int pass = 0; pass < 2; ++pass, port = kFirstPort) {
    for (; port <= kLastPort; ++port) {
      if (getservbyport(htons(static_cast<uint16_t>(port)), nullptr)) continue;
      int fd = 0;
      last = serv_init(port, &fd);
      if (last == NET_OK) {
        endservent();
        if (vSocket) *vSocket = fd;
        else close(fd);
        if (vPort) *vPort = port;
        return NET_OK;
      }
    }
  }
  endservent();
  return last;
}

int serv_init_on_free_port(int* vPort, int* vSocket) {
  int port = 0;
  int r = serv_init_on_free_port_startat(g_next_free_port, &port, vSocket);
  if (r == NET_OK) g_next_free_port = port + 1;
  if (vPort) *vPort = port;
  return r;
}

int serv_accept_with_timeout(int vSocket, int vSeconds, int* vClientSocket) {
  if (vClientSocket) *vClientSocket = 0;
  if (vSocket <= 0) return NET_ERR_NOTFOUND;
  Deadline dl(vSeconds);
  if (!dl.ready(vSocket)) return NET_ERR_ACCEPT_TIMEOUT;
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  int fd;
  do {
    fd = accept4(vSocket, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd <= 0) return NET_ERR_NOTFOUND;
  if (vClientSocket) *vClientSocket = fd;
  else close(fd);
  return NET_OK;
}

int serv_accept(int vSocket) {
  int fd = 0;
  int r = serv_accept_with_timeout(vSocket, 0, &fd);
  return r == NET_OK ? fd : r;
}

void serv_close(int* vSocket) {
  if (!vSocket || *vSocket == 0) return;
  if (*vSocket > 0) close(*vSocket);
  *vSocket = 0;
}

void serv_client_close(int* vSocket) { serv_close(vSocket); }

sysObj* serv_serviceobj_create(void) {
  sysObj* obj = sys_obj_create();
  setservent(1);
  while (servent* s = getservent()) {
    char name[16];
    snprintf(name, sizeof name, "%d", ntohs(static_cast<uint16_t>(s->s_port)));
    sys_obj_slot_set(obj, name, sys_form("%s %s", s->s_proto, s->s_name));
  }
  endservent();
  if (sys_obj_slot_count(obj) == 0) sys_obj_rm(&obj);
  return obj;
}

/* ---- lookups ---- */

int net_port_findout_by_name(const char* vService, const char* vProtocol) {
  if (!vService || !*vService) return NET_ERR_NOTFOUND;
  servent* s = getservbyname(vService, vProtocol);
  return s ? static_cast<int>(ntohs(static_cast<uint16_t>(s->s_port))) : static_cast<int>(NET_ERR_NOTFOUND);
}

int net_socket_rec_buffer_size(int vSocket) {
  int size = 0;
  socklen_t len = sizeof size;
  if (getsockopt(vSocket, SOL_SOCKET, SO_RCVBUF, &size, &len) < 0) return -1;
  return size;
}

char* net_host_name_local(void) {
  char name[501] = {0};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return sys_form("%s", "localhost");
  return sys_form("%s", name);
}

char* net_host_name_remote(const struct sockaddr_in* vPeer, int /*vUnused*/, char** vName,
                           char** vIpAdr) {
  if (vName) *vName = nullptr;
  if (vIpAdr) *vIpAdr = nullptr;
  if (!vPeer) return nullptr;
  char dotted[INET_ADDRSTRLEN] = {0};
  inet_ntop(AF_INET, &vPeer->sin_addr, dotted, sizeof dotted);
  char* ip = sys_form("%s", dotted);
  char* name = nullptr;
  if (strcmp(dotted, "0.0.0.0") == 0) {
    name = sys_form("%s", "localhost");
  } else {
    char host[NI_MAXHOST];
    sockaddr_in sa = *vPeer;
    sa.sin_family = AF_INET;
    int r = getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                        NI_NAMEREQD);
    if (r != 0) {
      sleep(3);
      r = getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                      NI_NAMEREQD);
    }
    name = sys_form("%s", r == 0 ? host : dotted);
  }
  if (vName) *vName = name;
  if (vIpAdr) *vIpAdr = ip;
  return name;
}

char* net_host_ipaddress_get(const char* vHost) {
  const char* host = (vHost && *vHost) ? vHost : net_host_name_local();
  in_addr addr{};
  if (!resolve_ipv4(host, &addr)) {
    sleep(3);
    if (!resolve_ipv4(host, &addr)) return nullptr;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(&addr.s_addr);
  return sys_form("%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

/* ---- line protocol ---- */

int net_telnet_send(int vSocket, const char* vFormat, ...) {
  va_list args;
  va_start(args, vFormat);
  char* text = nullptr;
  bool ok = vformat(vFormat, args, &text);
  va_end(args);
  if (!ok) return NET_ERR_SOCKET;
  size_t len = strlen(text);
  std::vector<unsigned char> line(text, text + len);
  line.push_back('\n');
  return send_all(vSocket, line.data(), line.size()) ? NET_OK : NET_ERR_SOCKET;
}

int net_telnet_receive(int vSocket, int vSeconds, char** vText) {
  if (vText) *vText = nullptr;
  Deadline dl(vSeconds);
  char* buf = sys_get_tmp_char_buf();
  ssize_t r = read_some(vSocket, buf, kTextMax, dl);
  if (dl.expired()) return NET_ERR_TIMEOUT;
  if (r < 0) return NET_ERR_SOCKET;
  buf[r] = '\0';
  if (vText) *vText = buf;
  return NET_OK;
}

int net_telnet_receive_code(int vSocket, int vSeconds, int* vCode, char** vText) {
  char* text = nullptr;
  if (vText) *vText = nullptr;
  int r = net_telnet_receive(vSocket, vSeconds, &text);
  if (r != NET_OK) return r;
  char* blank = strchr(text, ' ');
  if (!blank) {
    if (vCode) *vCode = 0;
    if (vText) *vText = text;
    return NET_ERR_PROTOCOL;
  }
  *blank = '\0';
  if (vCode) *vCode = leading_digits(text);
  if (vText) *vText = blank + 1;
  return NET_OK;
}

/* ---- framed sends ---- */

int net_psend_code_string(int vSocket, int vCode, const char* vFormat, ...) {
  va_list args;
  va_start(args, vFormat);
  char* text = nullptr;
  bool ok = vformat(vFormat, args, &text);
  va_end(args);
  return ok ? send_code_string(vSocket, vCode, text) : NET_ERR_SOCKET;
}

int net_psend_string(int vSocket, const char* vFormat, ...) {
  va_list args;
  va_start(args, vFormat);
  char* text = nullptr;
  bool ok = vformat(vFormat, args, &text);
  va_end(args);
  if (!ok) return NET_ERR_SOCKET;
  int len = static_cast<int>(strlen(text));
  SendBuf buf(vSocket, len + 10 < kStringBufMax ? len + 10 : kStringBufMax);
  ok = buf.write_string(text);
  return buf.flush() && ok ? NET_OK : NET_ERR_SOCKET;
}

int net_psend_obj(int vSocket, const sysObj* vObj) {
  FrameBuilder frame;
  frame.obj(vObj);
  if (!frame.ok()) return NET_ERR_SOCKET;
  return send_pieces(vSocket, frame.bytes(), kObjBufLen) ? NET_OK : NET_ERR_SOCKET;
}

int net_psend_objset(int vSocket, const sysObjSet* vObjSet) {
  FrameBuilder frame;
  frame.objset(vObjSet);
  if (!frame.ok()) return NET_ERR_SOCKET;
  return send_pieces(vSocket, frame.bytes(), kObjBufLen) ? NET_OK : NET_ERR_SOCKET;
}

int net_psend_file_by_name(int vSocket, const char* vPath, long* vSize, long* vByteSum) {
  if (vSize) *vSize = 0;
  if (vByteSum) *vByteSum = 0;
  struct stat st{};
  if (!vPath || stat(vPath, &st) != 0) return NET_ERR_MISSING;
  FILE* f = fopen(vPath, "rb");
  if (!f) return NET_ERR_MISSING;
  long size = static_cast<long>(st.st_size);
  long sum = 0;
  int result = net_psend_string(vSocket, "%ld", size);
  unsigned char block[kFileBlock];
  for (long left = size; result == NET_OK && left > 0;) {
    size_t got = fread(block, 1, sizeof block, f);
    // A file that shrank while it is sent still fills the size announced.
    if (got < sizeof block) memset(block + got, 0xFF, sizeof block - got);
    long n = left < kFileBlock ? left : kFileBlock;
    for (long i = 0; i < n; ++i) sum += static_cast<signed char>(block[i]);
    SendBuf buf(vSocket, static_cast<size_t>(n) + 2);
    if (!buf.write(block, static_cast<size_t>(n)) || !buf.flush()) result = NET_ERR_SOCKET;
    left -= n;
  }
  fclose(f);
  if (result == NET_OK) {
    if (vSize) *vSize = size;
    if (vByteSum) *vByteSum = sum;
  }
  return result;
}

/* ---- framed receives ---- */

int net_preceive_code_string(int vSocket, int vSeconds, int* vCode, char** vText) {
  if (vCode) *vCode = 0;
  if (vText) *vText = nullptr;
  Deadline dl(vSeconds);
  FrameReader in(vSocket, dl);
  unsigned char pair[2];
  char* text = nullptr;
  bool ok = net_receive_pair(in, pair);
  int code = ok ? decode_code(pair) : 0;
  ok = ok && receive_string(in, &text);
  ok = in.settle() && ok;
  if (dl.expired()) return NET_ERR_TIMEOUT;
  if (!ok) return NET_ERR_SOCKET;
  if (vCode) *vCode = code;
  if (vText) *vText = text;
  return NET_OK;
}

int net_preceive_string(int vSocket, int vSeconds, char** vText) {
  if (vText) *vText = nullptr;
  Deadline dl(vSeconds);
  FrameReader in(vSocket, dl);
  char* text = nullptr;
  bool ok = receive_string(in, &text);
  ok = in.settle() && ok;
  if (dl.expired()) return NET_ERR_TIMEOUT;
  if (!ok) return NET_ERR_SOCKET;
  if (vText && text && *text) *vText = text;
  return NET_OK;
}

int net_preceive_obj(int vSocket, int vSeconds, sysObj** vObj) {
  Deadline dl(vSeconds);
  FrameReader in(vSocket, dl);
  SlotTexts texts;
  sysObj* obj = nullptr;
  int r = net_receive_obj_body(in, texts, &obj, true);
  if (!in.settle() && r == NET_OK) r = NET_ERR_SOCKET;
  if (dl.expired()) r = NET_ERR_TIMEOUT;
  if (r != NET_OK) sys_obj_rm(&obj);
  if (vObj) *vObj = obj;
  else sys_obj_rm(&obj);
  return r;
}

int net_preceive_objset(int vSocket, int vSeconds, sysObjSet** vObjSet) {
  Deadline dl(vSeconds);
  FrameReader in(vSocket, dl);
  sysObjSet* set = sys_objset_create();
  int r = objset_body(in, set);
  if (!in.settle() && r == NET_OK) r = NET_ERR_SOCKET;
  if (dl.expired()) r = NET_ERR_TIMEOUT;
  if (r != NET_OK) sys_objset_rm(&set);
  if (vObjSet) *vObjSet = set;
  else sys_objset_rm(&set);
  return r;
}

int net_preceive_file_by_name(int vSocket, int vSeconds, const char* vPath, long* vSize,
                              long* vByteSum) {
  if (vSize) *vSize = 0;
  if (vByteSum) *vByteSum = 0;
  Deadline dl(vSeconds);
  FrameReader in(vSocket, dl);
  char* text = nullptr;
  if (!receive_string(in, &text)) return dl.expired() ? NET_ERR_TIMEOUT : NET_ERR_SOCKET;
  // The size is all the receiver knows of the stream that follows; a size that is not a
  // plain decimal number leaves the stream unreadable.
  if (!all_digits(text)) return NET_ERR_PROTOCOL;
  errno = 0;
  unsigned long long parsed = strtoull(text, nullptr, 10);
  if (errno != 0 || parsed > static_cast<unsigned long long>(LONG_MAX)) return NET_ERR_PROTOCOL;
  long size = static_cast<long>(parsed);
  if (size == 0) return NET_OK;
  FILE* f = vPath ? fopen(vPath, "wb") : nullptr;
  if (!f) return NET_ERR_MISSING;
  long sum = 0;
  int result = NET_OK;
  for (long left = size; left > 0;) {
    int n = static_cast<int>(left < kFileBlock ? left : kFileBlock);
    char* block = nullptr;
    if (!net_receive_block(in, n, &block)) {
      result = dl.expired() ? NET_ERR_TIMEOUT : NET_ERR_SOCKET;
      break;
    }
    if (fwrite(block, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
      result = NET_ERR_MISSING;
      break;
    }
    for (int i = 0; i < n; ++i) sum += static_cast<signed char>(block[i]);
    left -= n;
  }
  if (!in.settle() && result == NET_OK) result = NET_ERR_SOCKET;
  if (fclose(f) != 0 && result == NET_OK) result = NET_ERR_MISSING;
  if (result != NET_OK) {
    // A cut transfer leaves no file that looks whole.
    unlink(vPath);
    return result;
  }
  if (vSize) *vSize = size;
  if (vByteSum) *vByteSum = sum;
  return NET_OK;
}

}  // extern "C"
