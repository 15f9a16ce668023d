// The method server: one process per home that answers every message of its clients, one
// message at a time, each to completion. It holds the home's lock file while it runs and
// accepts on its socket only peers of its own OS user. No client can hold up the others:
// sockets never block, each connection's answers wait in its own buffer until the client
// takes them, and what unfinished requests, unsent answers and decoding may hold is bounded.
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
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "identity.h"
#include "internal.h"
#include "plt/cfg.h"
#include "plt/home.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/sm.h"
#include "tools/stubgen/msgdecl.h"
#include "wire.h"

namespace {

namespace fs = std::filesystem;
using plt::wire::Reader;
using plt::wire::Writer;

constexpr size_t kKeepBuffer = 8u << 20;  // a buffer kept for the next frame; a larger one goes
// Answers a client has not taken yet: above kPauseReading its further requests wait in the
// socket; a connection whose unsent answers pass kMaxUnsent is closed.
constexpr size_t kPauseReading = 1u << 20;
constexpr size_t kMaxUnsent = 64u << 20;
// All connections' unfinished requests together; when they pass it, a connection holding
// more than its share (the budget over the connections) is closed.
constexpr size_t kInputBudget = 256u << 20;
// All connections' unsent answers together. Past it, a connection that holds unsent
// answers is neither read nor served until the total is back within; a request served while
// the total stays past it first closes the connections holding most.
constexpr size_t kAnswerBudget = 256u << 20;
// What decoding one request may allocate, as the wire estimates it.
constexpr size_t kDecodeBudget = 256u << 20;
// Out of descriptors, a connection that has neither sent nor taken anything for this long,
// and holds neither an unfinished request nor an unsent answer, may be closed to let a new
// client in (PLT_SERVER_IDLE_SECONDS in the home's configuration sets another time). A
// client that waits for a minute behind connections nobody uses takes the server for dead.
constexpr long long kIdleCloseMs = 5000;
// A stop asked while a message runs waits this long for it to end before the server exits
// at once (PLT_SERVER_STOP_GRACE_SECONDS sets another time).
constexpr int kStopGraceSeconds = 10;
// Out of descriptors, the listener rests this long before accepting again.
constexpr int kAcceptPauseMs = 100;

std::string progName = "pltsvr";
int wakeFd[2] = {-1, -1};

void writeLine(const char* line, size_t len);

// A line of the log goes out in one write, so that two servers appending to one log (one
// that still serves a home beside one that is refused it) leave each other's lines whole.
void say(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  va_copy(again, ap);
  std::string line = progName + ": ";
  const size_t head = line.size();
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  if (n > 0) {
    line.resize(head + static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data() + head, static_cast<size_t>(n) + 1, fmt, again);
    line.resize(head + static_cast<size_t>(n));
  }
  va_end(again);
  line.push_back('\n');
  std::fflush(stderr);
  writeLine(line.data(), line.size());
}

// The method libraries the server loaded, as its configuration names them, for the line
// that tells why a send found no method; its own table is named by the program.
struct Loaded {
  bool own = false;
  std::vector<std::string> libraries, siteLibraries;
};
Loaded loaded;

// The sends that found no method while a client's messages ran, distinct, for that client
// to ask after (a batch program tells its user what its server lacked).
constexpr size_t kKeptUnanswered = 16;
struct Unanswered {
  std::vector<std::string> sends;
  size_t more = 0;  // sends past the kept ones that were none of them, each counted
  void add(std::string send) {
    if (std::find(sends.begin(), sends.end(), send) != sends.end()) return;
    if (sends.size() < kKeptUnanswered) sends.push_back(std::move(send));
    else ++more;
  }
};
Unanswered* servingFor = nullptr;  // of the client whose message runs

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

// What the server loaded, as one text: its own table, then each configuration key's list.
std::string loadedText() {
  std::string out = loaded.own ? progName + "'s own table" : "no table of its own";
  out += "; PLT_METHOD_LIBRARIES: " + joined(loaded.libraries);
  if (!loaded.siteLibraries.empty()) out += "; PLT_SITE_METHOD_LIBRARIES: " + joined(loaded.siteLibraries);
  return out;
}

// A name as a log line carries it: a control character, which would end the line or start
// another, and the backslash that marks an escape are written as C escapes.
std::string printable(PLTconstString name) {
  std::string out;
  for (const char* p = name; *p; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (ch == '\\') out += "\\\\";
    else if (ch == '\n') out += "\\n";
    else if (ch == '\r') out += "\\r";
    else if (ch == '\t') out += "\\t";
    else if (ch < 0x20 || ch == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", ch);
      out += hex;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

// The e2e tests, the demo and the README's by-hand lines read the first line back as it
// stands: each send of the installation that found no method. Why it found none follows
// the first such line of a server's run alone, which none of them counts: what the server
// loaded does not change while it runs, and a line for each send would grow the log by the
// libraries' names at every one.
bool toldLoaded = false;
void logUnanswered(PLTconstString cls, PLTconstString msg, int getParent) {
  const std::string c = printable(cls), m = printable(msg);
  say("unanswered send: %s %s%s", c.c_str(), m.c_str(), getParent ? " (parent)" : "");
  if (!toldLoaded) {
    toldLoaded = true;
    say("no method for %s %s: none of the method libraries this server loaded binds it (%s); the home's plt.cfg "
        "lists the libraries a server loads at its start in PLT_METHOD_LIBRARIES (written once a run, at its first "
        "send that found no method: what a server loaded stays as it is while it runs)",
        m.c_str(), ((getParent ? "above " : "at ") + c + (getParent ? "" : " or above")).c_str(),
        loadedText().c_str());
  }
  if (servingFor) servingFor->add(std::string(cls) + " " + msg + (getParent ? " (parent)" : ""));
}

// The stop of a message that runs. The lines are made before the message starts, since a
// signal handler may only write what is ready. A message that does not end in time, or a
// second signal, ends the process at once: the frames the message ended are in the store
// already, its open one is rolled back by the store as after a crash, and no answer was
// given for it.
volatile sig_atomic_t messageRuns = 0;
volatile sig_atomic_t stopsWhileRunning = 0;
volatile sig_atomic_t firstStop = 0;
char askedLine[640], abortLine[640];
size_t askedLen = 0, abortLen = 0;
int stopGraceSeconds = kStopGraceSeconds;
timer_t graceTimer;
bool graceTimerMade = false;
const int kGraceSignal = SIGRTMIN + 3;

void writeLine(const char* line, size_t len) {
  while (len > 0) {
    ssize_t n = write(2, line, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    line += n;
    len -= static_cast<size_t>(n);
  }
}

[[noreturn]] void stopAtOnce() {
  writeLine(abortLine, abortLen);
  _exit(128 + (firstStop ? firstStop : SIGTERM));
}

void onStop(int sig) {
  const int saved = errno;
  char c = 1;
  ssize_t n = write(wakeFd[1], &c, 1);
  (void)n;
  if (messageRuns) {
    const bool again = stopsWhileRunning > 0;
    stopsWhileRunning = 1;
    if (again || stopGraceSeconds == 0) {
      if (!again) firstStop = sig;
      stopAtOnce();
    }
    firstStop = sig;
    writeLine(askedLine, askedLen);
    if (graceTimerMade) {
      itimerspec in{};
      in.it_value.tv_sec = stopGraceSeconds;
      timer_settime(graceTimer, 0, &in, nullptr);
    }
  }
  errno = saved;
}

void onGraceOver(int) {
  if (messageRuns && stopsWhileRunning > 0) stopAtOnce();
}

// Marks the message that runs for the stop: while it lives, a stop is logged at once with
// the message's class and name, and a second one (or the grace period) ends the process.
class RunningMessage {
 public:
  RunningMessage(const char* cls, const char* msg, int pid) {
    const int asked = std::snprintf(askedLine, sizeof askedLine,
                                    "%s: a stop was asked while %s %s of pid %d runs; stopping after it, or at once "
                                    "after %d s or at a second signal\n",
                                    progName.c_str(), cls, msg, pid, stopGraceSeconds);
    const int abort = std::snprintf(abortLine, sizeof abortLine,
                                    "%s: stopping at once while %s %s of pid %d runs: it is not answered, and "
                                    "the store rolls back the frame it left open\n",
                                    progName.c_str(), cls, msg, pid);
    askedLen = std::min(sizeof askedLine - 1, static_cast<size_t>(std::max(asked, 0)));
    abortLen = std::min(sizeof abortLine - 1, static_cast<size_t>(std::max(abort, 0)));
    stopsWhileRunning = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the lines are whole before the handler may write them
    messageRuns = 1;
  }
  ~RunningMessage() {
    messageRuns = 0;
    if (graceTimerMade && stopsWhileRunning > 0) {
      itimerspec off{};
      timer_settime(graceTimer, 0, &off, nullptr);
    }
  }
  RunningMessage(const RunningMessage&) = delete;
  RunningMessage& operator=(const RunningMessage&) = delete;
};

const char* serves = "the platform's own messages";

void usage(FILE* to) {
  std::fprintf(to,
               "usage: %s [--home DIR] [--help]\n"
               "Serves the clients of the platform home DIR (default $PLT_HOME) on the socket\n"
               "DIR/server.sock, one message at a time.\n"
               "It serves %s.\n"
               "The home's plt.cfg may list further method libraries to load in\n"
               "PLT_METHOD_LIBRARIES and a site's in PLT_SITE_METHOD_LIBRARIES (top-level\n"
               "keys, before any [host NAME] line). Out of file descriptors, a connection idle\n"
               "for PLT_SERVER_IDLE_SECONDS (default 5) may be closed to let a new client in.\n"
               "The log goes to stderr. SIGTERM or SIGINT stops the server after the message\n"
               "that runs; a second one, or the first once the message has gone on for\n"
               "PLT_SERVER_STOP_GRACE_SECONDS (default 10), stops it at once: that message is\n"
               "not answered and what it left unfinished in the store is rolled back.\n",
               progName.c_str(), serves);
}

struct Client {
  int fd = -1;
  pid_t pid = 0;
  std::string user, host, session;
  bool keep = false;  // the client named its session to resume it later
  bool eof = false;   // it sends no more: its waiting requests are still served
  std::string in;     // bytes of a request not complete yet
  std::string out;    // answer frames not taken yet, from outAt on
  size_t outAt = 0;
  long long lastActive = 0;  // when it last sent or took anything
  bool closing = false;      // closed to make room: it goes at the end of the round
  Unanswered unanswered;     // the sends its messages made that found no method
  size_t unsent() const { return out.size() - outAt; }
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

long long nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct Server {
  std::string home, sock;
  int lockFd = -1, listenFd = -1, reserveFd = -1;
  bool socketMade = false;
  std::vector<void*> libraries;
  std::vector<getMethodPtr_t> lookups, siteLookups;
  std::vector<Client> clients;
  std::string answerBuf;  // kept from answer to answer: a large one is built again without growing
  // The type codes of each declared message's vector: receiver, own arguments, mfail.
  std::unordered_map<std::string, std::vector<int>> declared;
  // Their parameter names in the same order, for the log.
  std::unordered_map<std::string, std::vector<std::string>> declaredNames;
  size_t inHeld = 0;               // bytes in all clients' unfinished requests
  size_t outHeld = 0;              // bytes of all clients' unsent answers
  long long idleCloseMs = kIdleCloseMs;
  long long acceptPausedUntil = 0;  // out of descriptors: the listener rests until then
  bool toldOutOfFds = false;
  bool toldUntold = false;  // a peer that reads as the overflow uid was refused

  ~Server() {
    for (Client& c : clients) close(c.fd);
    if (listenFd >= 0) close(listenFd);
    if (reserveFd >= 0) close(reserveFd);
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
    return loadLibraries("PLT_METHOD_LIBRARIES", msgRegisterGetMethodPtr, lookups, loaded.libraries) &&
           loadLibraries("PLT_SITE_METHOD_LIBRARIES", msgRegisterSiteGetMethodPtr, siteLookups, loaded.siteLibraries);
  }

  bool loadLibraries(const char* key, PLTstatus (*enrol)(getMethodPtr_t), std::vector<getMethodPtr_t>& kept,
                     std::vector<std::string>& loadedNames) {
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
      loadedNames.push_back(name);
    }
    return true;
  }

  // A key after a [host NAME] line belongs to that host; those that only the top of the
  // file gives are then silently missing.
  void warnMisplacedKeys() {
    const plt::Home* h = plt::home();
    if (!h) return;
    for (const auto& [section, keys] : h->cfg)
      for (const char* key : {"PLT_METHOD_LIBRARIES", "PLT_SITE_METHOD_LIBRARIES", "PLT_LOCAL_HOST",
                              "PLT_SERVER_IDLE_SECONDS", "PLT_SERVER_STOP_GRACE_SECONDS",
                              "PLT_DB_NAME"})
        if (!section.empty() && keys.count(key))
          say("warning: plt.cfg sets %s in [host %s], where it has no effect; set it before the first [host ...] line",
              key, section.c_str());
  }

  // A number of seconds the configuration sets under `key`, or `otherwise` (with a warning
  // saying `what` when the value is no such number).
  static long long readSeconds(const char* key, long long most, long long otherwise, const char* what) {
    string value = nullptr;
    cfgGetValue(key, &value);
    if (!value) return otherwise;
    char* end = nullptr;
    errno = 0;
    long long seconds = std::strtoll(value, &end, 10);
    if (end == value || *end || errno || seconds < 0 || seconds > most) {
      say("warning: %s=%s is not a number of seconds; %s %lld s", key, value, what, otherwise);
      return otherwise;
    }
    return seconds;
  }

  // How long a connection is idle before it may be closed at the descriptor limit, and
  // how long a stop waits for the message that runs.
  void readTimes() {
    idleCloseMs = readSeconds("PLT_SERVER_IDLE_SECONDS", LLONG_MAX / 1000, kIdleCloseMs / 1000,
                              "idle connections wait") * 1000;
    stopGraceSeconds = static_cast<int>(
        readSeconds("PLT_SERVER_STOP_GRACE_SECONDS", 86400, kStopGraceSeconds, "a stop waits for a message"));
  }

  // The message declarations of the home's schema, from which the stubs are generated: a
  // request of a declared message must carry the vector its stub builds, since the method's
  // entry reads every argument it declares.
  bool loadDeclarations() {
    const plt::Home* h = plt::home();
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(h ? h->schemaDir : std::string(), ec))
      if (e.path().extension() == ".msgdecl") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      stubgen::Unit unit;
      std::string error;
      if (!stubgen::readUnit(f.string(), unit, error)) {
        say("cannot read the message declarations %s", error.c_str());
        return false;
      }
      for (const stubgen::Message& m : unit.messages) {
        std::vector<int> codes{m.receiverCode};
        std::vector<std::string> names{m.receiver};
        for (const stubgen::Arg& a : m.args) codes.push_back(stubgen::typeCode(a)), names.push_back(a.name);
        codes.push_back(m.mfailCode);
        names.push_back("mfail");
        codes.resize(static_cast<size_t>(std::min(m.sendCount(), m.entries())));
        names.resize(codes.size());
        declared[m.name] = std::move(codes);
        declaredNames[m.name] = std::move(names);
      }
    }
    return true;
  }

  // Null when the request carries what its declaration says, else why not.
  std::string mismatch(const plt::wire::Request& req) const {
    auto d = declared.find(req.msg);
    if (d == declared.end()) return "";
    const std::vector<int>& want = d->second;
    char why[160];
    if (req.types.size() != want.size()) {
      std::snprintf(why, sizeof why, "%zu arguments where %zu are declared", req.types.size(), want.size());
      return why;
    }
    for (size_t k = 0; k < want.size(); ++k)
      if (req.types[k] != want[k]) {
        std::snprintf(why, sizeof why, "argument %zu has type code 0x%X where 0x%X is declared", k + 1,
                      static_cast<unsigned>(req.types[k]), static_cast<unsigned>(want[k]));
        return why;
      }
    return "";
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
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
    holdReserve();
    return true;
  }

  // A descriptor held back for the moment the others are all taken: it lets the new client
  // in before a connection makes room for it, so that one whose peer is refused, or gone
  // already, costs no connection its place.
  void holdReserve() {
    if (reserveFd < 0) reserveFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }

  void accept() {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    size_t makesRoom = clients.size();
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && (makesRoom = idlest()) < clients.size()) {
      if (reserveFd >= 0) {
        close(reserveFd);
        reserveFd = -1;
      } else {
        closeIdle(makesRoom);  // no reserve: the room is made first
        makesRoom = clients.size();
      }
      fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    }
    struct Reserve {
      Server& s;
      ~Reserve() { s.holdReserve(); }
    } backAfter{*this};  // once the new client is in or turned away
    if (fd < 0) {
      // The waiting client stays in the backlog; polling the listener again at once would
      // only spin until a descriptor is free.
      if (errno == EMFILE || errno == ENFILE) {
        if (!toldOutOfFds) say("out of file descriptors (%s): new connections wait", std::strerror(errno));
        toldOutOfFds = true;
        acceptPausedUntil = nowMs() + kAcceptPauseMs;
      }
      return;
    }
    if (toldOutOfFds) say("accepting connections again");
    toldOutOfFds = false;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
      say("refused a connection: its peer is unknown (%s)", std::strerror(errno));
      close(fd);
      return;
    }
    // Where the server's user namespace does not map every uid, each uid it does not map
    // reads as the overflow uid: such a peer is no one the server can tell from another.
    if (cred.uid == plt::overflowUid() && !plt::mapsEveryUid()) {
      if (!toldUntold)
        say("refused a connection of uid %u (pid %d): the server's user namespace does not map every uid, so"
            " this uid stands for every user it does not map; such peers are refused (run the server outside"
            " such a namespace, or in one that maps every uid a client has)",
            static_cast<unsigned>(cred.uid), static_cast<int>(cred.pid));
      toldUntold = true;
      close(fd);
      return;
    }
    if (cred.uid != geteuid()) {
      say("refused a connection of uid %u (pid %d): only uid %u may connect", static_cast<unsigned>(cred.uid),
          static_cast<int>(cred.pid), static_cast<unsigned>(geteuid()));
      close(fd);
      return;
    }
    Client c;
    c.fd = fd;
    c.pid = cred.pid;
    c.lastActive = nowMs();
    c.user = userOf(cred.uid);
    string host = nullptr;
    smGetHostName(&host);
    c.host = host ? host : "";
    c.session = "peer-" + std::to_string(cred.pid);
    if (makesRoom < clients.size()) {
      char byte;
      if (recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {  // it went while it waited
        close(fd);
        return;
      }
      closeIdle(makesRoom);
    }
    clients.push_back(c);
  }

  // Out of descriptors: the connection idle longest, if one has been idle long enough and
  // has nothing on its way in or out, so that a waiting client gets in; clients.size()
  // when there is none.
  size_t idlest() const {
    const long long now = nowMs();
    size_t idle = clients.size();
    for (size_t i = 0; i < clients.size(); ++i) {
      const Client& c = clients[i];
      if (c.closing || !c.in.empty() || c.unsent() > 0 || now - c.lastActive < idleCloseMs) continue;
      if (idle == clients.size() || c.lastActive < clients[idle].lastActive) idle = i;
    }
    return idle;
  }

  void closeIdle(size_t idle) {
    say("out of file descriptors: closing the connection of pid %d, idle for %lld s, to let a new client in",
        static_cast<int>(clients[idle].pid), (nowMs() - clients[idle].lastActive) / 1000);
    drop(idle);
  }

  // Reads what the client has sent into its buffer, where requests wait to be served; a
  // request that is not complete yet waits there without holding up the others.
  // False when the connection is to be closed.
  // The bytes go straight into the buffer: as much as the request being read still
  // lacks (growing the buffer at most twofold a time, so that a length alone commits no
  // memory), else a chunk. Requests are served from the buffer where they stand.
  bool receive(Client& c) {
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
    if (n < 0) return false;
    if (n == 0) c.eof = true;
    else c.lastActive = nowMs();
    inHeld += static_cast<size_t>(n);
    if (!ready(c) && inHeld > kInputBudget && c.in.size() > kInputBudget / clients.size()) {
      say("the unfinished requests of all clients pass %zu MiB; closing the connection of pid %d, which holds %zu MiB",
          kInputBudget >> 20, static_cast<int>(c.pid), c.in.size() >> 20);
      return false;
    }
    return true;
  }

  // Whether the client's buffer starts with a whole request (or a length past the bound).
  static bool ready(const Client& c) {
    if (c.in.size() < 4) return false;
    uint32_t len = frameLength(c.in);
    return len > plt::wire::kMaxFrame || c.in.size() - 4 >= len;
  }

  // Serves the first request of the client's buffer, if one is there whole: one request of
  // a client at a time, so that a client with many waiting requests takes its turns with
  // the others. False when the connection is to be closed.
  bool serveOne(Client& c) {
    if (!ready(c) || waits(c)) return true;
    if (outHeld > kAnswerBudget) makeRoom();
    uint32_t len = frameLength(c.in);
    if (len > plt::wire::kMaxFrame) {
      say("refused an oversized request of pid %d (%u bytes, at most %u); closing its connection",
          static_cast<int>(c.pid), len, plt::wire::kMaxFrame);
      answer(c, PLT_ERR_ARG, 0, nullptr);
      flush(c);
      return false;
    }
    bool keep = serve(c, Reader(c.in.data() + 4, len));
    const size_t used = 4 + static_cast<size_t>(len);
    c.in.erase(0, used);
    inHeld -= std::min(inHeld, used);
    if (c.in.empty() && c.in.capacity() > kKeepBuffer) std::string().swap(c.in);  // after a huge request
    // A connection that ends still gets what it was answered, as far as its socket takes it.
    return flush(c) && keep;
  }

  // Whether the client's requests wait for the unsent answers of all to be back within
  // their budget: it holds some of them itself.
  bool waits(const Client& c) const { return outHeld > kAnswerBudget && c.unsent() > 0; }

  // Whether a request of the client can be served now.
  bool servable(const Client& c) const { return !c.closing && ready(c) && !waits(c); }

  // The unsent answers stay past their budget while a request is to be served: the
  // connections holding most go (at the end of the round; their answers at once) until
  // the total is back within.
  void makeRoom() {
    while (outHeld > kAnswerBudget) {
      Client* most = nullptr;
      for (Client& o : clients)
        if (!o.closing && (!most || o.unsent() > most->unsent())) most = &o;
      if (!most || most->unsent() == 0) return;
      say("the unsent answers of all clients pass %zu MiB; closing the connection of pid %d, which holds %zu MiB",
          kAnswerBudget >> 20, static_cast<int>(most->pid), most->unsent() >> 20);
      outHeld -= std::min(outHeld, most->unsent());
      std::string().swap(most->out);
      most->outAt = 0;
      most->closing = true;
    }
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
      // An older client ends here; a newer one says whether it will resume the session.
      bool keep = r.left() > 0 && r.u8() != 0;
      bool ok = r.ok && r.left() == 0 && name && *name;
      if (ok) {
        if (user) c.user = user;
        if (host) c.host = host;
        if (c.session != name) endUnlessShared(c);  // what ran before the hello ran in a session of its own
        c.session = name;
        c.keep = keep;
        c.unanswered = Unanswered();
      }
      nlsFree3(user, host, name);
      if (!ok) say("malformed session declaration of pid %d", static_cast<int>(c.pid));
      return answer(c, ok ? 0 : PLT_ERR_ARG, 0, nullptr);
    }
    if (op == plt::wire::OpBye) {
      answer(c, 0, 0, nullptr);
      return false;
    }
    if (op == plt::wire::OpUnanswered) return answerUnanswered(c, r);
    smSetSession(c.user.c_str(), c.host.c_str(), c.session.c_str());
    // Declared before the request, so that what its arguments held is free by then.
    const plt::FreedMemoryGiveBack giveBack;
    plt::wire::Request req;
    r.budget = kDecodeBudget;
    if (op != plt::wire::OpMessage || !r.ok || !plt::wire::getRequest(r, req)) {
      if (r.budget == 0)
        say("a request of pid %d needs more than %zu MiB to decode; refused", static_cast<int>(c.pid),
            kDecodeBudget >> 20);
      else
        say("malformed request of pid %d refused", static_cast<int>(c.pid));
      return answer(c, PLT_ERR_ARG, 0, nullptr);
    }
    std::string why = mismatch(req);
    if (!why.empty()) {
      say("refused %s of pid %d: %s", req.msg.c_str(), static_cast<int>(c.pid), why.c_str());
      return answer(c, PLT_ERR_ARG, 0, nullptr);
    }
    PLTstatus mstat = 0;
    {
      string objCls = nullptr;
      if (!req.hasCls && req.obj) objGetClass(req.obj, &objCls);
      const RunningMessage running(req.hasCls ? req.cls.c_str() : objCls ? objCls : "(no class)", req.msg.c_str(),
                                   static_cast<int>(c.pid));
      servingFor = &c.unanswered;
      st = msgSend(req.msg.c_str(), req.hasCls ? req.cls.c_str() : nullptr, nullptr, nullptr, req.getParent,
                   req.obj, 0, 0, 0, req.args.data(), req.types.data(), static_cast<int>(req.args.size()), &mstat);
      servingFor = nullptr;
    }
    return answer(c, st, mstat, &req);
  }

  static void nlsFree3(char* a, char* b, char* c);

  // The sends of the client's messages that found no method, and what the server loaded.
  bool answerUnanswered(Client& c, Reader& r) {
    if (!r.ok || r.left() != 0) {
      say("malformed request of pid %d refused", static_cast<int>(c.pid));
      return answer(c, PLT_ERR_ARG, 0, nullptr);
    }
    Writer w;
    w.u32(0);
    w.i32(0);
    plt::wire::putUnanswered(w, loaded.own ? progName : "", loaded.libraries, loaded.siteLibraries,
                             c.unanswered.sends, c.unanswered.more);
    return queue(c, w);
  }

  // Queues the answer on the client's connection; false when its unsent answers pass the
  // bound. The frame is built with room for its length, so that a client with nothing
  // unsent takes the built buffer as it is.
  bool answer(Client& c, PLTstatus st, PLTstatus mstat, plt::wire::Request* req) {
    Writer w;
    w.buf.swap(answerBuf);
    w.buf.clear();
    w.u32(0);
    const int unfit = plt::wire::putAnswer(w, st, mstat, req);
    if (unfit >= 0) {
      const auto names = declaredNames.find(req->msg);
      const std::string name = names != declaredNames.end() && static_cast<size_t>(unfit) < names->second.size()
                                   ? " (" + names->second[static_cast<size_t>(unfit)] + ")"
                                   : "";
      say("%s of pid %d filled argument %d%s, a set of objects, with sets, which cannot travel as objects; "
          "answered with a failing status",
          req->msg.c_str(), static_cast<int>(c.pid), unfit + 1, name.c_str());
    }
    return queue(c, w);
  }

  // Queues a built answer frame (room for its length first) on the client's connection;
  // false when its unsent answers pass the bound. An answer larger than a client takes is
  // replaced by the failing status alone, whichever request it answers.
  bool queue(Client& c, Writer& w) {
    if (w.buf.size() - 4 > plt::wire::kMaxFrame) {
      say("the answer to pid %d is larger than %u bytes; answered with a failing status", static_cast<int>(c.pid),
          plt::wire::kMaxFrame);
      w.buf.resize(4);
      plt::wire::putAnswer(w, PLT_ERR_SEND, 0, nullptr);
    }
    const uint32_t body = static_cast<uint32_t>(w.buf.size() - 4);
    const char head[4] = {static_cast<char>(body), static_cast<char>(body >> 8), static_cast<char>(body >> 16),
                          static_cast<char>(body >> 24)};
    std::memcpy(w.buf.data(), head, 4);
    bool fits = c.unsent() == 0 || c.unsent() + w.buf.size() <= kMaxUnsent;
    if (!fits) {
      say("pid %d does not take its answers (%zu MiB unsent); closing its connection", static_cast<int>(c.pid),
          c.unsent() >> 20);
    } else if (c.unsent() == 0) {
      c.out.swap(w.buf);
      c.outAt = 0;
      outHeld += c.out.size();
    } else {
      c.out.append(w.buf);
      outHeld += w.buf.size();
    }
    if (w.buf.capacity() <= kKeepBuffer) answerBuf.swap(w.buf);
    return fits;
  }

  // Sends what the socket takes of the client's unsent answers; false when the connection failed.
  bool flush(Client& c) {
    while (c.unsent() > 0) {
      ssize_t n = send(c.fd, c.out.data() + c.outAt, c.unsent(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) return false;
      c.outAt += static_cast<size_t>(n);
      outHeld -= std::min(outHeld, static_cast<size_t>(n));
      c.lastActive = nowMs();
    }
    c.outAt = 0;
    if (c.out.capacity() > kKeepBuffer) std::string().swap(c.out);
    else c.out.clear();
    return true;
  }

  // The connection goes; so does the session's state unless the client will resume it or
  // another connection still works in it.
  void drop(size_t i) {
    Client c = std::move(clients[i]);
    close(c.fd);
    inHeld -= std::min(inHeld, c.in.size());
    outHeld -= std::min(outHeld, c.unsent());
    clients.erase(clients.begin() + static_cast<long>(i));
    endUnlessShared(c);
  }

  // Ends the session of a connection that leaves it, unless it is kept or another
  // connection works in it.
  void endUnlessShared(const Client& c) {
    if (c.keep) return;
    for (const Client& o : clients)
      if (&o != &c && o.session == c.session) return;
    plt::endSession(c.session);
  }

  int run() {
    std::vector<pollfd> fds;
    for (;;) {
      fds.clear();
      fds.push_back({wakeFd[0], POLLIN, 0});
      long long now = nowMs();
      bool listening = now >= acceptPausedUntil;
      fds.push_back({listenFd, static_cast<short>(listening ? POLLIN : 0), 0});
      for (const Client& c : clients) {
        short ev = !c.eof && c.unsent() < kPauseReading && !waits(c) ? POLLIN : 0;
        if (c.unsent() > 0) ev |= POLLOUT;
        fds.push_back({c.fd, ev, 0});
      }
      int timeout = listening ? -1 : static_cast<int>(acceptPausedUntil - now);
      if (std::any_of(clients.begin(), clients.end(), [this](const Client& c) { return servable(c); }))
        timeout = 0;  // requests wait to be served
      if (poll(fds.data(), fds.size(), timeout) < 0) {
        if (errno == EINTR) continue;
        say("poll: %s", std::strerror(errno));
        return 1;
      }
      if (fds[0].revents) return 0;
      // Clients first, one request of each to completion; walked from the newest so that
      // a client that has gone can be taken out of the list in place.
      for (size_t i = clients.size(); i-- > 0;) {
        if (clients[i].closing) continue;
        short ev = fds[i + 2].revents;
        bool ok = true;
        if (ev & POLLOUT) ok = flush(clients[i]);
        if (ok && (ev & POLLIN)) ok = receive(clients[i]);
        else if (ok && (ev & (POLLERR | POLLNVAL))) ok = false;
        if (ev & POLLHUP) clients[i].eof = true;
        if (ok) ok = serveOne(clients[i]);
        // A client that sends no more goes once its requests are answered and taken (or
        // it cannot take them at all).
        const Client& c = clients[i];
        if (ok && c.eof && !ready(c) && (c.unsent() == 0 || (ev & POLLHUP))) ok = false;
        if (!ok) drop(i);
      }
      for (size_t i = clients.size(); i-- > 0;)
        if (clients[i].closing) drop(i);
      if (fds[1].revents & POLLIN) accept();
    }
  }
};

void Server::nlsFree3(char* a, char* b, char* c) {
  for (char* s : {a, b, c}) nlsStrFree(s);
}

// Why a home may not be served: one that other users can write could hand the server
// their method libraries or configuration. Empty when it may.
std::string unsafeHome(const fs::path& dir) {
  for (const fs::path& p : {dir, dir / "plt.cfg"}) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) continue;
    if (st.st_uid != geteuid())
      return p.string() + " belongs to uid " + std::to_string(st.st_uid) + ", not to this user";
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return p.string() + " can be written by other users (chmod go-w)";
  }
  return "";
}

}  // namespace

extern "C" void pltServerDescribe(const char* what) {
  if (what && *what) serves = what;
}

extern "C" int pltServerMain(int argc, char** argv, getMethodPtr_t own) {
  if (argc > 0 && argv[0]) progName = fs::path(argv[0]).filename().string();
  std::string home;
  if (const char* env = std::getenv("PLT_HOME")) home = env;
  loaded = Loaded();
  loaded.own = own != nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--home" || a.rfind("--home=", 0) == 0) {
      // What follows a bare --home is its value unless it is the next option.
      const bool joined = a.size() > 6;
      const bool given = joined ? a.size() > 7 : i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0;
      if (!given) {
        say("--home needs a directory: --home DIR or --home=DIR, the platform home to serve");
        usage(stderr);
        return 2;
      }
      home = joined ? a.substr(7) : argv[++i];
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
  // Its peers are told apart by their uid alone: a server that reads as the overflow uid,
  // in a namespace that leaves uids unmapped, shares its uid with every user it does not map.
  if (geteuid() == plt::overflowUid() && !plt::mapsEveryUid()) {
    say("not serving: this server runs as uid %u, the overflow uid, in a user namespace that does not map every"
        " uid, so it could tell no client from another, itself included; give the namespace a map that holds the"
        " server's uid apart (e.g. unshare --map-root-user), or run it outside such a namespace",
        static_cast<unsigned>(geteuid()));
    return 1;
  }
  std::error_code ec;
  fs::path abs = fs::canonical(home, ec);
  if (ec || !fs::exists(abs / "home.db", ec)) {
    say("%s is not a platform home (make one with: plt init DIR)", home.c_str());
    return 1;
  }
  std::string unsafe = unsafeHome(abs);
  if (!unsafe.empty()) {
    say("not serving %s: %s", abs.c_str(), unsafe.c_str());
    return 1;
  }
  umask(0077);  // what the server makes in the home is its owner's alone
  if (pipe2(wakeFd, O_CLOEXEC) != 0) {
    say("pipe: %s", std::strerror(errno));
    return 1;
  }
  // Before the socket exists: a client that connects may stop the server at once, and a
  // stop that came before the server serves is seen at its first wait.
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // The grace period of a stop has a timer of its own: the utility library's time-outs
  // use SIGALRM.
  struct sigaction grace {};
  grace.sa_handler = onGraceOver;
  sigemptyset(&grace.sa_mask);
  sigaction(kGraceSignal, &grace, nullptr);
  sigevent ev{};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = kGraceSignal;
  graceTimerMade = timer_create(CLOCK_MONOTONIC, &ev, &graceTimer) == 0;
  if (!graceTimerMade) say("warning: no timer for the grace period of a stop (%s)", std::strerror(errno));
  int rc = 1;
  {
    Server s;
    s.home = abs.string();
    if (s.lock()) {
      PLTstatus st = pltHomeOpen(s.home.c_str(), nullptr);
      if (st) say("cannot open home %s (status %d)", s.home.c_str(), st);
      if (st == 0 && own) msgRegisterGetMethodPtr(own), s.lookups.push_back(own);
      if (st == 0) s.warnMisplacedKeys(), s.readTimes();
      if (st == 0 && s.loadDeclarations() && s.loadLibraries() && s.listen()) {
        say("serving %s on %s (pid %d)", s.home.c_str(), s.sock.c_str(), static_cast<int>(getpid()));
        toldLoaded = false;
        msgSetUnansweredHook(logUnanswered);
        rc = s.run();
        msgSetUnansweredHook(nullptr);
        say("stopped");
      }
    }
  }
  close(wakeFd[0]);
  close(wakeFd[1]);
  wakeFd[0] = wakeFd[1] = -1;
  if (graceTimerMade) timer_delete(graceTimer);
  graceTimerMade = false;
  return rc;
}
