// Client of the method server: the connection to the server of one home, the session
// declared on it, and the transport that makes msgSend forward every message there.
#include "plt/cl.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "internal.h"
#include "plt/home.h"
#include "plt/msg.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "wire.h"

namespace {

using plt::thisUser;

// Keeps one connection to a home's server for the whole process and sends messages over it.
// clInitMB2 picks the home, clTestNetwork connects, and clInitialize2 declares the session and
// then installs forward as the transport. From then on a message travels as one request and one
// answer through roundTrip. These functions share the single state that cl() returns: fd is -1
// while nothing is connected, and error holds the text that clLastError hands out.
struct ClientState {
  std::string home;
  int fd = -1;
  // Set only when clInitialize2 opened the home itself, so that clTerminate leaves alone a home
  // that was open before.
  bool openedHome = false;
  std::string error;
  // The buffers of the last message, kept so that a large one is built and read again
  // without growing; one above kKeepBuffer goes.
  std::string request, answer;
};

// 8 MiB, compared with a buffer's capacity and not with the length of the last message.
constexpr size_t kKeepBuffer = 8u << 20;

ClientState& cl() {
  static ClientState s;
  return s;
}

PLTstatus fail(PLTstatus st, const std::string& why) {
  cl().error = why;
  return st;
}

void disconnect() {
  if (cl().fd >= 0) close(cl().fd);
  cl().fd = -1;
}

// The variable counts seconds: "30" gives 30000. Unset, zero, negative or not a number gives -1,
// no limit set.
int answerTimeoutMs() {
  const char* t = std::getenv("PLT_ANSWER_TIMEOUT");
  int s = t ? std::atoi(t) : 0;
  return s > 0 ? s * 1000 : -1;
}

// One request and its answer; a server that went away is a failed send.
PLTstatus roundTrip(const std::string& body, std::string& answer) {
  if (cl().fd < 0) return fail(PLT_ERR_SEND, "not connected to the server of " + cl().home);
  PLTstatus st = plt::wire::writeFrame(cl().fd, body);
  // Returns before the disconnect below, so a request that is too large does not cost the
  // connection.
  if (st == PLT_ERR_ARG) return fail(PLT_ERR_ARG, "the request is larger than the wire carries");
  if (st == 0) st = plt::wire::readFrame(cl().fd, answer, answerTimeoutMs());
  // After a failed write or read the stream may still carry part of a frame or a late answer,
  // which the next request would take for its own. The connection is dropped instead.
  if (st) {
    disconnect();
    return fail(PLT_ERR_SEND, "the server of " + cl().home + " did not answer");
  }
  return 0;
}

PLTstatus forward(PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj, void** args,
                  int* types, int count, PLTstatus* mstat) {
  plt::wire::Writer w;
  std::string answer;
  // The kept buffers are moved out for the call and handed back at the end on success and failure
  // alike; clearing the request drops its old bytes but not its capacity.
  w.buf.swap(cl().request);
  answer.swap(cl().answer);
  w.buf.clear();
  PLTstatus st = plt::wire::putRequest(w, msg, cls, getParent, obj, args, types, count);
  if (st) st = fail(st, std::string("the arguments of ") + msg + " cannot travel to the server");
  if (st == 0) st = roundTrip(w.buf, answer);
  if (st == 0) {
    plt::wire::Reader r(answer);
    PLTstatus status = 0, method = 0;
    if (!plt::wire::getAnswer(r, args, types, count, &status, &method)) {
      disconnect();
      st = fail(PLT_ERR_SEND, std::string("malformed answer to ") + msg);
    } else {
      // The answer carries two results: status tells whether the send worked, method is what the
      // method returned. *mstat is written only when the send worked.
      if (status == 0) *mstat = method;
      st = status;
    }
  }
  if (w.buf.capacity() <= kKeepBuffer) cl().request.swap(w.buf);
  if (answer.capacity() <= kKeepBuffer) cl().answer.swap(answer);
  return st;
}

}  // namespace

extern "C" {

// Options are read after PLT_HOME and so override it, and the last one given wins. With neither,
// the home set by an earlier call stays.
PLTstatus clInitMB2(int argc, char*** argv, void* reserved) {
  (void)reserved;
  cl().error.clear();
  if (const char* env = std::getenv("PLT_HOME")) cl().home = env;
  char** v = argv ? *argv : nullptr;
  for (int i = 1; v && i < argc && v[i]; ++i) {
    if (std::strcmp(v[i], "--home") == 0) {
      if (i + 1 >= argc || !v[i + 1]) return fail(PLT_ERR_ARG, "--home needs a directory");
      cl().home = v[++i];
    } else if (std::strncmp(v[i], "--home=", 7) == 0) {
      cl().home = v[i] + 7;
    }
  }
  return 0;
}

// With a connection already held this returns 0 at once, without asking the server.
PLTstatus clTestNetwork(void) {
  if (cl().fd >= 0) return 0;
  if (cl().home.empty()) return fail(PLT_ERR_SEND, "no platform home: give --home DIR or set PLT_HOME");
  std::string path = cl().home + "/server.sock";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The >= leaves room for the closing zero byte, which the copy below includes: a sun_path of 108
  // bytes takes a path of at most 107.
  if (path.size() >= sizeof addr.sun_path) return fail(PLT_ERR_SEND, "the socket path " + path + " is too long");
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(PLT_ERR_IO, "socket: " + std::string(std::strerror(errno)));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // Read before close, which may change errno.
    std::string why = std::strerror(errno);
    close(fd);
    return fail(PLT_ERR_SEND, "no server serves " + cl().home + " (" + why + ")");
  }
  cl().fd = fd;
  return 0;
}

PLTstatus clInitialize2(int flags) {
  (void)flags;
  PLTstatus st = clTestNetwork();
  if (st) return st;
  if (!pltHomeDir()) {
    if ((st = pltHomeOpen(cl().home.c_str(), nullptr))) return fail(st, "cannot open home " + cl().home);
    cl().openedHome = true;
  }
  std::string user = thisUser();
  std::string host;
  string local = nullptr;
  if (const char* h = std::getenv("PLT_WORK_HOST")) host = h;
  else if (smGetHostName(&local) == 0 && local) host = local;
  std::string name;
  if (const char* n = std::getenv("PLT_SESSION")) name = n;
  // A session named by the user is resumed by a later client and keeps its state in the
  // server; one of this process alone ends with it.
  const bool keep = !name.empty();
  // The process id keeps clients of one user on one host apart, as in user@host:4711.
  if (name.empty()) name = user + "@" + host + ":" + std::to_string(getpid());
  smSetSession(user.c_str(), host.c_str(), name.c_str());
  plt::wire::Writer w;
  w.u8(plt::wire::OpHello);
  w.text(user.c_str());
  w.text(host.c_str());
  w.text(name.c_str());
  w.u8(keep ? 1 : 0);
  std::string answer;
  if ((st = roundTrip(w.buf, answer))) return st;
  plt::wire::Reader r(answer);
  st = r.i32();
  // An answer too short to hold a status is a failed send, whatever i32 returned.
  if (!r.ok) st = PLT_ERR_SEND;
  if (st) return fail(st, "the server refused the session " + name);
  // Installed only once the server has accepted the session, so no message is forwarded ahead of
  // the hello.
  msgSetTransport(forward);
  plt::gEchoTexts = true;
  cl().error.clear();
  return 0;
}

// Forwarding stops first and the connection closes whether or not the server answers the goodbye.
// Without a connection there is nothing to say, and the result is 0.
PLTstatus clLogout(void) {
  msgSetTransport(nullptr);
  plt::gEchoTexts = false;
  if (cl().fd < 0) return 0;
  plt::wire::Writer w;
  w.u8(plt::wire::OpBye);
  std::string answer;
  PLTstatus st = roundTrip(w.buf, answer);
  disconnect();
  return st;
}

PLTstatus clTerminate(void) {
  msgSetTransport(nullptr);
  if (cl().openedHome) pltHomeClose();
  cl().openedHome = false;
  return 0;
}

// Unlike clLogout, closes the connection without telling the server.
PLTstatus clReleaseServers(void) {
  msgSetTransport(nullptr);
  plt::gEchoTexts = false;
  disconnect();
  return 0;
}

PLTstatus clUnansweredSends(SetOfStrings* sends, SetOfStrings* libraries, integer* more) {
  if (!sends || !libraries) return PLT_ERR_ARG;
  *sends = *libraries = nullptr;
  if (more) *more = 0;
  plt::wire::Writer w;
  w.u8(plt::wire::OpUnanswered);
  std::string answer;
  PLTstatus st = roundTrip(w.buf, answer);
  if (st) return st;
  plt::wire::Reader r(answer);
  st = r.i32();
  plt::wire::UnansweredReport report;
  // The report is read only after a status of 0.
  if (st == 0 && !plt::wire::getUnanswered(r, report)) {
    disconnect();
    return fail(PLT_ERR_SEND, "malformed answer to the question which sends found no method");
  }
  if (!r.ok) st = PLT_ERR_SEND;
  if (st) return fail(st, "the server did not tell which sends found no method");
  *sends = low_set_create_str(static_cast<int>(report.sends.size()) + 1);
  for (const std::string& s : report.sends) low_set_add_str(*sends, s.c_str());
  *libraries = low_set_create_str(static_cast<int>(report.libraries.size() + report.siteLibraries.size()) + 2);
  if (!report.own.empty()) low_set_add_str(*libraries, (report.own + "'s own table").c_str());
  for (const auto* list : {&report.libraries, &report.siteLibraries})
    for (const std::string& s : *list) low_set_add_str(*libraries, s.c_str());
  // The count is unsigned on the wire side, so it is capped: 3000000000 becomes 2147483647.
  if (more) *more = static_cast<integer>(std::min<uint32_t>(report.more, INT32_MAX));
  return 0;
}

// Points into the shared error text, so copy it before the next client call. A successful call may
// leave an older text in place.
PLTconstString clLastError(void) { return cl().error.c_str(); }

}  // extern "C"
