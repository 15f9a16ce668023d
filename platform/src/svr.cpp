// The method server: one process per home that answers every message of its clients, one
// message at a time, each to completion. It holds the home's lock file while it runs and
// accepts on its socket only peers of its own OS user.
#include "plt/svr.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plt/cfg.h"
#include "plt/home.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/sm.h"
#include "wire.h"

namespace {

namespace fs = std::filesystem;
using plt::wire::Reader;
using plt::wire::Writer;

constexpr int kSendTimeoutS = 30;  // an answer must be taken by its client within this
constexpr size_t kKeepBuffer = 8u << 20;  // a buffer kept for the next frame; a larger one goes

std::string progName = "pltsvr";
int wakeFd[2] = {-1, -1};

void say(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::fprintf(stderr, "%s: ", progName.c_str());
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  va_end(ap);
}

void onStop(int) {
  char c = 1;
  ssize_t n = write(wakeFd[1], &c, 1);
  (void)n;
}

void usage(FILE* to) {
  std::fprintf(to,
               "usage: %s [--home DIR] [--help]\n"
               "Serves the messages of the platform home DIR (default $PLT_HOME) on the socket\n"
               "DIR/server.sock until SIGTERM. The home's PLT_METHOD_LIBRARIES lists further\n"
               "method libraries to load, PLT_SITE_METHOD_LIBRARIES a site's.\n",
               progName.c_str());
}

struct Client {
  int fd = -1;
  pid_t pid = 0;
  std::string user, host, session;
  std::string in;  // bytes of a request not complete yet
};

std::string userOf(uid_t uid) {
  if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
  return std::to_string(uid);
}

// A library named without a directory is taken from the lib directory beside the
// program's bin directory when it stands there.
std::string resolveLibrary(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = self.parent_path().parent_path() / "lib" / name;
    if (fs::exists(beside, ec)) return beside.string();
  }
  return name;
}

struct Server {
  std::string home, sock;
  int lockFd = -1, listenFd = -1;
  bool socketMade = false;
  std::vector<void*> libraries;
  std::vector<getMethodPtr_t> lookups, siteLookups;
  std::vector<Client> clients;
  std::string answerBuf;  // kept from answer to answer: a large one is built again without growing

  ~Server() {
    for (Client& c : clients) close(c.fd);
    if (listenFd >= 0) close(listenFd);
    if (socketMade) unlink(sock.c_str());
    for (getMethodPtr_t fn : lookups) msgUnregisterGetMethodPtr(fn);
    for (getMethodPtr_t fn : siteLookups) msgUnregisterSiteGetMethodPtr(fn);
    pltHomeClose();
    for (void* lib : libraries) dlclose(lib);
    if (lockFd >= 0) close(lockFd);  // the lock goes with the descriptor; the file stays
  }

  bool lock() {
    std::string path = home + "/server.lock";
    lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
      say("cannot open %s: %s", path.c_str(), std::strerror(errno));
      return false;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
      char pid[32] = {};
      ssize_t n = pread(lockFd, pid, sizeof pid - 1, 0);
      if (n > 0 && pid[n - 1] == '\n') pid[n - 1] = 0;
      say("home %s is served already (server pid %s); not starting a second server", home.c_str(),
          n > 0 ? pid : "unknown");
      return false;
    }
    std::string me = std::to_string(getpid()) + "\n";
    if (ftruncate(lockFd, 0) != 0 || pwrite(lockFd, me.data(), me.size(), 0) < 0) {
      say("cannot write %s: %s", path.c_str(), std::strerror(errno));
      return false;
    }
    return true;
  }

  // The deliverables' libraries, then a site's, whose rows are asked first at each class.
  bool loadLibraries() {
    return loadLibraries("PLT_METHOD_LIBRARIES", msgRegisterGetMethodPtr, lookups) &&
           loadLibraries("PLT_SITE_METHOD_LIBRARIES", msgRegisterSiteGetMethodPtr, siteLookups);
  }

  bool loadLibraries(const char* key, PLTstatus (*enrol)(getMethodPtr_t), std::vector<getMethodPtr_t>& kept) {
    string list = nullptr;
    cfgGetValue(key, &list);
    std::string names = list ? list : "";
    for (char& c : names)
      if (c == ',' || c == ':' || c == '\t') c = ' ';
    size_t at = 0;
    while ((at = names.find_first_not_of(' ', at)) != std::string::npos) {
      size_t end = names.find(' ', at);
      std::string name = names.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end;
      std::string path = resolveLibrary(name);
      void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!lib) {
        say("cannot load method library %s: %s", name.c_str(), dlerror());
        return false;
      }
      libraries.push_back(lib);
      auto fn = reinterpret_cast<getMethodPtr_t>(dlsym(lib, "getMethodPtr"));
      if (!fn) {
        say("method library %s has no getMethodPtr", name.c_str());
        return false;
      }
      enrol(fn);
      kept.push_back(fn);
    }
    return true;
  }

  bool listen() {
    sock = home + "/server.sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (sock.size() >= sizeof addr.sun_path) {
      say("the socket path %s is longer than %zu bytes; use a home with a shorter path", sock.c_str(),
          sizeof addr.sun_path - 1);
      return false;
    }
    std::memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0) {
      say("socket: %s", std::strerror(errno));
      return false;
    }
    unlink(sock.c_str());  // left by a server that died: the lock is ours now
    mode_t old = umask(0077);
    int rc = bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    umask(old);
    if (rc != 0 || chmod(sock.c_str(), 0600) != 0 || ::listen(listenFd, 16) != 0) {
      say("cannot serve on %s: %s", sock.c_str(), std::strerror(errno));
      return false;
    }
    socketMade = true;
    return true;
  }

  void accept() {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
      say("refused a connection: its peer is unknown (%s)", std::strerror(errno));
      close(fd);
      return;
    }
    if (cred.uid != geteuid()) {
      say("refused a connection of uid %u (pid %d): only uid %u may connect", static_cast<unsigned>(cred.uid),
          static_cast<int>(cred.pid), static_cast<unsigned>(geteuid()));
      close(fd);
      return;
    }
    // An answer that the client does not take in time drops the client, not the server.
    timeval sendLimit{kSendTimeoutS, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    Client c;
    c.fd = fd;
    c.pid = cred.pid;
    c.user = userOf(cred.uid);
    string host = nullptr;
    smGetHostName(&host);
    c.host = host ? host : "";
    c.session = "peer-" + std::to_string(cred.pid);
    clients.push_back(c);
  }

  // Reads what the client has sent; each complete request is served at once. A request
  // that is not complete yet waits in the client's buffer without holding up the others.
  // False when the connection is to be closed.
  // The bytes go straight into the buffer: as much as the request being read still
  // lacks (growing the buffer at most twofold a time, so that a length alone commits no
  // memory), else a chunk. Requests are served from the buffer where they stand.
  bool readable(Client& c) {
    constexpr size_t kChunk = 65536;
    size_t want = kChunk;
    uint32_t len = 0;
    if (c.in.size() >= 4 && (len = frameLength(c.in)) <= plt::wire::kMaxFrame && c.in.size() - 4 < len)
      want = std::max(kChunk, std::min(4 + static_cast<size_t>(len) - c.in.size(), c.in.size()));
    size_t had = c.in.size();
    c.in.resize(had + want);
    ssize_t n = recv(c.fd, c.in.data() + had, want, MSG_DONTWAIT);
    c.in.resize(had + static_cast<size_t>(n > 0 ? n : 0));
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    if (n <= 0) return false;  // the client went away
    size_t at = 0;  // the start of the next request
    bool keep = true;
    while (keep && c.in.size() - at >= 4) {
      len = frameLength(c.in, at);
      if (len > plt::wire::kMaxFrame) {
        say("refused an oversized request of pid %d (%u bytes, at most %u); closing its connection",
            static_cast<int>(c.pid), len, plt::wire::kMaxFrame);
        answer(c, PLT_ERR_ARG, 0, nullptr);
        return false;
      }
      if (c.in.size() - at - 4 < len) break;
      keep = serve(c, Reader(c.in.data() + at + 4, len));
      at += 4 + static_cast<size_t>(len);
    }
    c.in.erase(0, at);
    if (c.in.empty() && c.in.capacity() > kKeepBuffer) std::string().swap(c.in);  // after a huge request
    return keep;
  }

  static uint32_t frameLength(const std::string& in, size_t at = 0) {
    const auto* h = reinterpret_cast<const unsigned char*>(in.data() + at);
    return h[0] | (h[1] << 8) | (h[2] << 16) | (static_cast<uint32_t>(h[3]) << 24);
  }

  // One request of the client; false when its connection is to be closed.
  bool serve(Client& c, Reader r) {
    PLTstatus st = 0;
    uint8_t op = r.u8();
    if (op == plt::wire::OpHello) {
      char* user = r.text();
      char* host = r.text();
      char* name = r.text();
      bool ok = r.ok && r.left() == 0 && name && *name;
      if (ok) {
        if (user) c.user = user;
        if (host) c.host = host;
        c.session = name;
      }
      nlsFree3(user, host, name);
      if (!ok) say("malformed session declaration of pid %d", static_cast<int>(c.pid));
      return answer(c, ok ? 0 : PLT_ERR_ARG, 0, nullptr);
    }
    if (op == plt::wire::OpBye) {
      answer(c, 0, 0, nullptr);
      return false;
    }
    smSetSession(c.user.c_str(), c.host.c_str(), c.session.c_str());
    plt::wire::Request req;
    if (op != plt::wire::OpMessage || !r.ok || !plt::wire::getRequest(r, req)) {
      say("malformed request of pid %d refused", static_cast<int>(c.pid));
      return answer(c, PLT_ERR_ARG, 0, nullptr);
    }
    PLTstatus mstat = 0;
    st = msgSend(req.msg.c_str(), req.hasCls ? req.cls.c_str() : nullptr, nullptr, nullptr, req.getParent,
                 req.obj, 0, 0, 0, req.args.data(), req.types.data(), static_cast<int>(req.args.size()), &mstat);
    return answer(c, st, mstat, &req);
  }

  static void nlsFree3(char* a, char* b, char* c);

  bool answer(Client& c, PLTstatus st, PLTstatus mstat, plt::wire::Request* req) {
    Writer w;
    w.buf.swap(answerBuf);
    w.buf.clear();
    plt::wire::putAnswer(w, st, mstat, req);
    if (w.buf.size() > plt::wire::kMaxFrame) {
      say("the answer to pid %d is larger than %u bytes; answered with a failing status", static_cast<int>(c.pid),
          plt::wire::kMaxFrame);
      w.buf.clear();
      plt::wire::putAnswer(w, PLT_ERR_SEND, 0, nullptr);
    }
    bool sent = plt::wire::writeFrame(c.fd, w.buf) == 0;
    if (w.buf.capacity() <= kKeepBuffer) answerBuf.swap(w.buf);
    return sent;
  }

  int run() {
    std::vector<pollfd> fds;
    for (;;) {
      fds.clear();
      fds.push_back({wakeFd[0], POLLIN, 0});
      fds.push_back({listenFd, POLLIN, 0});
      for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        say("poll: %s", std::strerror(errno));
        return 1;
      }
      if (fds[0].revents) return 0;
      // Clients first, each request to completion; walked from the newest so that a client
      // that has gone can be taken out of the list in place.
      for (size_t i = clients.size(); i-- > 0;) {
        short ev = fds[i + 2].revents;
        if (!ev) continue;
        if (!(ev & POLLIN) || !readable(clients[i])) {
          close(clients[i].fd);
          clients.erase(clients.begin() + static_cast<long>(i));
        }
      }
      if (fds[1].revents & POLLIN) accept();
    }
  }
};

void Server::nlsFree3(char* a, char* b, char* c) {
  for (char* s : {a, b, c}) nlsStrFree(s);
}

}  // namespace

extern "C" int pltServerMain(int argc, char** argv, getMethodPtr_t own) {
  if (argc > 0 && argv[0]) progName = fs::path(argv[0]).filename().string();
  std::string home;
  if (const char* env = std::getenv("PLT_HOME")) home = env;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (a.rfind("--home=", 0) == 0) {
      home = a.substr(7);
    } else {
      say("unknown option %s", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  if (home.empty()) {
    say("no platform home: give --home DIR or set PLT_HOME");
    return 2;
  }
  std::error_code ec;
  fs::path abs = fs::canonical(home, ec);
  if (ec || !fs::exists(abs / "home.db", ec)) {
    say("%s is not a platform home (make one with: plt init DIR)", home.c_str());
    return 1;
  }
  if (pipe2(wakeFd, O_CLOEXEC) != 0) {
    say("pipe: %s", std::strerror(errno));
    return 1;
  }
  int rc = 1;
  {
    Server s;
    s.home = abs.string();
    if (s.lock()) {
      PLTstatus st = pltHomeOpen(s.home.c_str(), nullptr);
      if (st) say("cannot open home %s (status %d)", s.home.c_str(), st);
      if (st == 0 && own) msgRegisterGetMethodPtr(own), s.lookups.push_back(own);
      if (st == 0 && s.loadLibraries() && s.listen()) {
        struct sigaction sa {};
        sa.sa_handler = onStop;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        signal(SIGPIPE, SIG_IGN);
        say("serving %s on %s (pid %d)", s.home.c_str(), s.sock.c_str(), static_cast<int>(getpid()));
        rc = s.run();
        say("stopped");
      }
    }
  }
  close(wakeFd[0]);
  close(wakeFd[1]);
  wakeFd[0] = wakeFd[1] = -1;
  return rc;
}
