/* The listener answer and the request handshake with the CAD side, on the framed exchange
 * of sys_net. The handshake takes only a connection that comes from the CATIA host on
 * which it started the request script: any other caller on the port is turned away and
 * the wait goes on, so no other program can pose as the CAD side. */
#include "vyd/vydutil/commu.h"

#include "fep/msg/fepmethod.h"
#include "plt/cfg.h"
#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_net.h"
#include "sysutil/sys_string.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7toCat.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUnit[] = "commu";
const char kAnswerLabel[] = "vydut_server_send_answer_to_listener";
const char kHandshakeLabel[] = "vydut_server_get_exchangemap_from_catia";
const char kHostPortKey[] = "@HOSTPORTKEY@";
constexpr int kDefaultServerPort = 17321;
constexpr int kDefaultTimeout = 30;
constexpr int kHandshakeOk = 105;
constexpr int kUserFailure = 1001;
constexpr int kStatusMissing = 20;

vydMsg g_answers[] = {
    {100, const_cast<char*>("VYD_SELECT_OK"), 100, 1},
    {102, const_cast<char*>("VYD_STORE_FAILED"), 102, 0},
    {105, const_cast<char*>("VYD_STORE_OK"), 105, 0},
    {110, const_cast<char*>("VYD_CANCEL"), 110, 0},
    {120, const_cast<char*>("VYD_SELECT_FAILED"), 120, 0},
    {130, const_cast<char*>("VYD_PARTIAL_OK"), 130, 0},
    {0, nullptr, 0, 0},
};

/* A listener answer that did not reach the listener, on the server's error output whether
 * tracing is on or not: the caller hears nothing of it, and the one who runs the server
 * is the only one who can tell why CATIA received nothing. */
void report_undelivered(const char* host, int port, const vydMsg& row, const char* what, int code) {
  if (!host || !*host)
    std::fprintf(stderr, "%s: listener answer %d %s not delivered: no listener is registered (host none, port %d, code %d)\n",
                 program_invocation_short_name, row.code, row.msg, port, code);
  else
    std::fprintf(stderr, "%s: listener answer %d %s not delivered to %s port %d: %s (code %d)\n",
                 program_invocation_short_name, row.code, row.msg, host, port, what, code);
  std::fflush(stderr);
}

const char* connect_failure(int code) {
  switch (code) {
    case NET_ERR_CONNECT: return "the connection was refused; the listener has exited or never listened there";
    case NET_ERR_SOCKET: return "no socket could be made";
    default: return "the host is unknown";
  }
}

/* The handshake's trace lines for the limits that the CAD side left out. */
const char* const kLimitMissing[] = {"Couldn't get Catia_Max_Data Slot", "Couldn't get Catia_Max_Index Slot",
                                     "Couldn't get Catia_Total_Overlay_Index Slot",
                                     "Couldn't get Catia_Session_Manager_KBYTES Slot"};

/* Shows a catalogue text with at most one insert; the display's status. */
PLTstatus show(const char* id, const char* name, const char* value, int mfail, int line) {
  NVSET params = nullptr;
  if (name) dlow_nvs_set(&params, name, value);
  PLTstatus st = uiShowText(id, params, 0, mfail, kUnit, kHandshakeLabel, line);
  if (st != 0) feput_trace_failed(kHandshakeLabel, sys_form("uiShowText %s", id));
  if (params) dlow_nvs_destroy(&params);
  return st;
}

/* The IPv4 addresses of a host, in network byte order. */
std::vector<in_addr_t> addresses_of(const char* host) {
  std::vector<in_addr_t> out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (!host || !*host || getaddrinfo(host, nullptr, &hints, &res) != 0) return out;
  for (addrinfo* a = res; a; a = a->ai_next)
    out.push_back(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(res);
  return out;
}

/* Where the CAD side may connect from: the CATIA host, and when that is this machine
 * under a loopback name, also this machine's own addresses (the script connects to the
 * server's host name, so its connection comes from there). */
std::vector<in_addr_t> allowed_peers(const char* catiaHost, const char* serverHost) {
  std::vector<in_addr_t> allowed = addresses_of(catiaHost);
  bool local = std::any_of(allowed.begin(), allowed.end(),
                           [](in_addr_t a) { return (ntohl(a) >> 24) == 127; });
  if (local)
    for (in_addr_t a : addresses_of(serverHost)) allowed.push_back(a);
  return allowed;
}

/* Accepts within the time-out the first connection from an allowed address; others are
 * closed at once and the wait goes on. 1, or the accept's failure (-60 on time-out). */
int accept_cad_side(int server, int seconds, const std::vector<in_addr_t>& allowed, int* client) {
  using clock = std::chrono::steady_clock;
  const auto end = clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
    if (left <= 0) return -60;
    int r = serv_accept_with_timeout(server, static_cast<int>((left + 999) / 1000), client);
    if (r != 1) return r;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    if (getpeername(*client, reinterpret_cast<sockaddr*>(&peer), &len) == 0 &&
        std::find(allowed.begin(), allowed.end(), peer.sin_addr.s_addr) != allowed.end())
      return 1;
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    feput_trace(kHandshakeLabel, "Refused connection from [%s]", text);
    serv_client_close(client);
  }
}

/* Runs a program without a shell and gives its standard output as logical lines: each
 * line trimmed, a trailing backslash joining the next line; false when it did not run or
 * did not end with status 0. */
bool run_captured(const std::vector<std::string>& args, std::vector<std::string>* lines) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::string pending;
  size_t at = 0;
  while (at < out.size()) {
    size_t nl = out.find('\n', at);
    std::string line = out.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? out.size() : nl + 1;
    const char* ws = " \t\r\n\v\f";
    size_t b = line.find_first_not_of(ws);
    line = b == std::string::npos ? "" : line.substr(b, line.find_last_not_of(ws) - b + 1);
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      pending += line;
      continue;
    }
    lines->push_back(pending + line);
    pending.clear();
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/* One word for the remote shell: nothing inside it is interpreted there. */
std::string shell_word(const char* s) {
  std::string w = "'";
  for (const char* p = s ? s : ""; *p; ++p) {
    if (*p == '\'') w += "'\\''";
    else w += *p;
  }
  return w + "'";
}

/* Runs the request script and finds the host and port it prints between two keys. */
bool script_host_port(const char* label, const char* vScript, const char* vCommand,
                      const char* vRemoteHost, std::string* host, int* port) {
  const char* local = sys_machine_name();
  std::string localHost = local ? local : "";
  feput_trace(label, "vLocalHost = [%s]\n", localHost.c_str());
  feput_trace(label, "vRemoteHost= [%s]\n", vRemoteHost ? vRemoteHost : "");
  feput_trace(label, "vScript    = [%s]\n", vScript ? vScript : "");
  std::vector<std::string> args;
  if (vRemoteHost && *vRemoteHost && vScript && *vScript && localHost != vRemoteHost)
    args = {"rsh", vRemoteHost, shell_word(vScript) + " " + shell_word(vCommand)};
  else
    args = {"xt0request_new.sh", vCommand ? vCommand : ""};
  std::vector<std::string> lines;
  bool ran = run_captured(args, &lines);
  if (!ran || lines.size() <= 1) {
    feput_trace(label, "got only %d line\n", static_cast<int>(lines.size()));
    return false;
  }
  const size_t keyLen = strlen(kHostPortKey);
  std::vector<std::string> found;
  for (const auto& line : lines) {
    size_t pos = line.find(kHostPortKey);
    if (pos == std::string::npos) continue;
    std::string behind = line.substr(pos + keyLen);
    found.push_back(behind.size() >= keyLen ? behind.substr(0, behind.size() - keyLen) : "");
    if (found.size() == 2) break;
  }
  if (found.size() < 2) {
    feput_trace(label, "host or port not found\n");
    for (const auto& line : lines) feput_trace(label, "%s", line.c_str());
    return false;
  }
  *host = found[0];
  *port = sys_atoi(found[1].c_str());
  return true;
}

/* State of one handshake, released at its single clean-up point. */
struct Handshake {
  int* mfail;
  int* server;
  int* client;
  PLTstatus status = 0;
  std::string user = "Null";
  std::string host = "Null";
  int port = 0;
  int seconds = kDefaultTimeout;
  std::string timeText = "30";
  sysObjSet* received = nullptr;
  char* exmap = nullptr;
  bool hostSelected = false;

  ~Handshake() {
    if (hostSelected) cfgSetHostName(nullptr);
    sys_objset_rm(&received);
    sys_string_free(&exmap);
  }

  /* A failure the user sees: the text, then mfail 1001; a failing display gives its
   * status instead. */
  void fail_shown(const char* id, const char* name, const char* value, int line) {
    PLTstatus st = show(id, name, value, *mfail, line);
    if (st != 0) status = st;
    *mfail = kUserFailure;
  }
};

PLTstatus read_session(Handshake& h) {
  string user = nullptr;
  string host = nullptr;
  PLTstatus st = smGetSessionUsrName(&user);
  if (st != 0) {
    feput_trace_failed(kHandshakeLabel, "smGetSessionUsrName");
    return st;
  }
  if (user) h.user = user;
  st = smGetHostName(&host);
  if (st != 0) {
    feput_trace_failed(kHandshakeLabel, "smGetHostName");
    return st;
  }
  if (host) h.host = host;
  return 0;
}

int first_port() {
  string value = nullptr;
  if (cfgGetValue("PLENT_SERVERPORT", &value) != 0 || !value) return kDefaultServerPort;
  int port = sys_atoi(value);
  return port < 1 ? kDefaultServerPort : port;
}

/* The remote-desktop branch: reads the listener information file and fails. */
void remote_desktop(Handshake& h) {
  feput_trace(kHandshakeLabel, "not yet implemented");
  string value = nullptr;
  std::string path = "V:\\catlis.inf";
  if (cfgGetValue("CATLISINFO", &value) == 0 && value && *value) path = value;
  feput_trace(kHandshakeLabel, "Using CATLISINFO:%s", path.c_str());
  SetPtr lines = nullptr;
  ftStatus_t ftstat = -1;
  integer mf = 0;
  h.status = x7ftReadStringSet(nullptr, nullptr, path.c_str(), &lines, &ftstat, &mf);
  if (lines) low_set_destroy(&lines);
  if (h.status != 0) {
    feput_trace_failed(kHandshakeLabel, "x7ftReadStringSet");
    return;
  }
  if (mf != 0) {
    feput_trace_mfailed(kHandshakeLabel, "x7ftReadStringSet");
    *h.mfail = mf;
    return;
  }
  if (ftstat == 0) serv_close(h.server);
  else feput_trace(kHandshakeLabel, "Failed to read catlis info file");
  *h.mfail = kUserFailure;
}

PLTstatus read_timeout(Handshake& h) {
  feput_trace(kHandshakeLabel, "Get <XT0_NET_TIMEOUT> variable from configuration ..");
  string value = nullptr;
  PLTstatus st = cfgGetValue("XT0_NET_TIMEOUT", &value);
  if (st != 0) {
    feput_trace_failed(kHandshakeLabel, "cfgGetValue");
    return st;
  }
  // A value that reads as no positive number would make the accept wait for ever.
  if (value && *value && sys_atoi(value) > 0) {
    h.timeText = value;
    h.seconds = sys_atoi(value);
  }
  feput_trace(kHandshakeLabel, ".. TimeOut character value is [%s]", h.timeText.c_str());
  feput_trace(kHandshakeLabel, ".. TimeOut integer   value is [%d]", h.seconds);
  return 0;
}

/* Whether the CAD side's exchange map may be cleared and filled: an absolute path ("/...",
 * "D:\..." or "D:/...", "\\host\...") without a "." or ".." component between either
 * separator. A relative one would resolve against whatever directory the copy runs in. */
bool exmap_is_safe(const char* map) {
  const std::string p = map;
  const bool drive = p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
                     (p[2] == '\\' || p[2] == '/');
  if (!(p[0] == '/' || drive || p.rfind("\\\\", 0) == 0)) return false;
  size_t start = 0;
  for (size_t i = 0; i <= p.size(); ++i) {
    if (i < p.size() && p[i] != '/' && p[i] != '\\') continue;
    const std::string part = p.substr(start, i - start);
    if (part == "." || part == "..") return false;
    start = i + 1;
  }
  return true;
}

/* Steps after the object manager arrived: the ROOT object, its code, map and limits. */
void read_root(Handshake& h) {
  h.status = x7CheckVYDVersion(h.received, h.mfail);
  if (h.status != 0 || *h.mfail != 0) return;
  sysObj* root = sys_objset_obj_get(h.received, "ROOT");
  if (!root) {
    feput_trace(kHandshakeLabel, "Could not get Command Obj!");
    h.status = kStatusMissing;
    return;
  }
  int code = sys_obj_slotvalue_get_int(root, "V_CODE");
  if (code == 0) {
    feput_trace(kHandshakeLabel, "Couldn't get V_CODE Slot");
    h.status = kStatusMissing;
    return;
  }
  if (code != kHandshakeOk) {
    feput_trace(kHandshakeLabel, "handshake is not CODE_OK, value is [%d]", code);
    const char* message = sys_obj_slotvalue_get(root, "MESSAGE");
    if (message && *message) {
      PLTstatus st = show("23x0WkBnch051", "MsgSub", message, *h.mfail, __LINE__);
      if (st != 0) {
        h.status = st;
        return;
      }
    }
    *h.mfail = kUserFailure;
    return;
  }
  const char* exmap = sys_obj_slotvalue_get(root, "EXMAP");
  if (!exmap || !*exmap) {
    feput_trace(kHandshakeLabel, "Couldn't get EXMAP Slot");
    h.status = kStatusMissing;
    return;
  }
  if (!exmap_is_safe(exmap)) {
    feput_trace(kHandshakeLabel, "EXMAP [%s] is not an absolute path of plain names", exmap);
    h.status = kStatusMissing;
    return;
  }
  h.exmap = sys_string_dup(exmap);
  // Every limit that is there is stored; one that is missing leaves status 20 at the
  // end, whichever it was, and the exchange map is handed back all the same.
  bool missing = false;
  PLTstatus st = x7StoreCatiaLimits(root, kHandshakeLabel, kLimitMissing, &missing, h.mfail);
  if (st != 0) {
    h.status = st;
    sys_string_free(&h.exmap);
    return;
  }
  if (*h.mfail != 0) return;
  if (missing) h.status = kStatusMissing;
  feput_trace(kHandshakeLabel, "Exchange map [%s] received", h.exmap);
}

void handshake(Handshake& h, const char* vCommand, const char* vCatiaHost) {
  h.status = read_session(h);
  if (h.status != 0) return;

  int serverSocket = 0;
  int r = serv_init_on_free_port_startat(first_port(), &h.port, &serverSocket);
  if (r != 1) {
    feput_trace(kHandshakeLabel, "Could not setup local server");
    h.fail_shown("23x0WkBnch045", "ERRCODE", sys_form("%d", r), __LINE__);
    return;
  }
  *h.server = serverSocket;

  feput_trace(kHandshakeLabel, "Before osExecuteAsync (send XT0 request) ..");
  cfgSetHostName(vCatiaHost);
  h.hostSelected = true;
  string citrix = nullptr;
  if (cfgGetValue("VYDCITRIX", &citrix) == 0 && citrix && strcmp(citrix, "YES") == 0) {
    remote_desktop(h);
    return;
  }
  feput_trace(kHandshakeLabel, "server host      = [%s]", h.host.c_str());
  feput_trace(kHandshakeLabel, "server port      = [%d]", h.port);
  feput_trace(kHandshakeLabel, "catia host       = [%s]", vCatiaHost ? vCatiaHost : "");
  feput_trace(kHandshakeLabel, "rovuzivod user   = [%s]", h.user.c_str());

  std::string portText = std::to_string(h.port);
  char* argv[] = {const_cast<char*>("xt0request.sh"), const_cast<char*>(vCommand ? vCommand : ""),
                  const_cast<char*>(h.host.c_str()), const_cast<char*>(portText.c_str()), nullptr};
  if (osExecuteAsync(vCatiaHost, h.user.c_str(), "xt0request.sh", argv) != 0) {
    feput_trace(kHandshakeLabel, "Execution on host [%s] for user [%s] failed", vCatiaHost ? vCatiaHost : "",
          h.user.c_str());
    h.fail_shown("23x0WkBnch046", nullptr, nullptr, __LINE__);
    serv_close(h.server);
    return;
  }
  cfgSetHostName(nullptr);
  h.hostSelected = false;

  h.status = read_timeout(h);
  if (h.status != 0) return;

  feput_trace(kHandshakeLabel, "Waiting for client connection");
  const char* peerHost = vCatiaHost && *vCatiaHost ? vCatiaHost : h.host.c_str();
  if (accept_cad_side(*h.server, h.seconds, allowed_peers(peerHost, h.host.c_str()), h.client) != 1) {
    feput_trace(kHandshakeLabel, "Accept failed; TimeOut set to [%d]", h.seconds);
    h.fail_shown("23x0WkBnch047", "TIME", h.timeText.c_str(), __LINE__);
    return;
  }
  feput_trace(kHandshakeLabel, "Waiting for exchange map");
  if (net_preceive_objset(*h.client, h.seconds, &h.received) != 1) {
    feput_trace(kHandshakeLabel, "No ExchangeMap; TimeOut set to [%d]", h.seconds);
    h.fail_shown("23x0WkBnch048", "TIME", h.timeText.c_str(), __LINE__);
    return;
  }
  read_root(h);
}

}  // namespace

extern "C" {

sysBool vydut_server_send_answer_to_listener(const char* vHost, int vPort, int vCode,
                                             const sysObjSet* vObjMgr) {
  feput_trace(kAnswerLabel, "vydut_server_send_answer_to_listener\n");
  const vydMsg* row = g_answers;
  while (row->code != 0 && row->code != vCode) ++row;
  if (row->code == 0) {
    feput_trace(kAnswerLabel, "ERROR: no such internal VYD message code\n");
    return 0;
  }
  if (vHost) feput_trace(kAnswerLabel, "before connect with Host %s, Port %d\n", vHost, vPort);
  else feput_trace(kAnswerLabel, "before connect with Host NULL, Port %d\n", vPort);
  int sock = 0;
  int rc = clnt_server_connect(vHost, vPort, &sock);
  if (rc != 1) {
    feput_trace(kAnswerLabel, "error while establishing client/server connect\n");
    report_undelivered(vHost, vPort, *row, connect_failure(rc), rc);
  } else {
    feput_trace(kAnswerLabel, "vClientSocket %d\n", sock);
    if ((rc = net_psend_code_string(sock, row->caxcode, "%s", row->msg)) != 1) {
      feput_trace(kAnswerLabel, "error - send failed\n");
      report_undelivered(vHost, vPort, *row, "the code could not be sent", rc);
    } else {
      feput_trace(kAnswerLabel, "before sending objset or codes\n");
      if (row->objset == 1) {
        feput_trace(kAnswerLabel, "sending objset\n");
        if ((rc = net_psend_objset(sock, vObjMgr)) == 1) {
          feput_trace(kAnswerLabel, "sending objset done\n");
        } else {
          feput_trace(kAnswerLabel, "error - objset failed\n");
          report_undelivered(vHost, vPort, *row, "the object set could not be sent", rc);
        }
      } else if ((rc = net_psend_code_string(sock, row->caxcode, "%s", row->msg)) == 1) {
        feput_trace(kAnswerLabel, "sending objset done\n");
      } else {
        feput_trace(kAnswerLabel, "sending code\n");
        feput_trace(kAnswerLabel, "error - codesend failed\n");
        report_undelivered(vHost, vPort, *row, "the code could not be sent a second time", rc);
      }
    }
  }
  clnt_server_disconnect(&sock);
  return 0;
}

int vydut_server_get_exchangemap_from_catia(const char* vCommand, const char* vCatiaHost,
                                            char** vExMap, int* vServerSocket,
                                            int* vClientSocket, int* mfail) {
  if (!vExMap || !vServerSocket || !vClientSocket || !mfail)
    return uiShowFatalError(10, "argument missing", kHandshakeLabel, __LINE__);
  feput_trace_start(kHandshakeLabel);
  *vExMap = nullptr;
  *mfail = 0;
  *vServerSocket = 0;
  *vClientSocket = 0;
  PLTstatus status = 0;
  {
    Handshake h{mfail, vServerSocket, vClientSocket};
    handshake(h, vCommand, vCatiaHost);
    status = h.status;
    if (h.exmap) *vExMap = sys_tmpstr_create(h.exmap);
  }
  feput_trace_end(kHandshakeLabel, status, *mfail);
  return status;
}

int vydut_server_send_objset_to_catia(sysObjSet* vObjSet, const char* vScript,
                                      const char* vCommand, const char* vRemoteHost) {
  const char* label = "vydut_server_send_objset_to_catia";
  std::string host;
  int port = 0;
  if (!script_host_port(label, vScript, vCommand, vRemoteHost, &host, &port)) return -1;
  int sock = 0;
  int r = clnt_server_connect(host.c_str(), port, &sock);
  if (r != 1) {
    if (r == -10) feput_trace(label, "can't grab socket for port %d\n", port);
    else if (r == -1) feput_trace(label, "%s: can't find host\n", host.c_str());
    else if (r == -12) feput_trace(label, "can't connect to socket\n");
    return r;
  }
  feput_trace(label, "connect ok\n");
  r = net_psend_objset(sock, vObjSet);
  if (r != 1) feput_trace(label, "failed to send object set to socket\n");
  clnt_server_disconnect(&sock);
  return r;
}

sysBool vydut_send_xt0request_to_catia(const char* vScript, const char* vCommand,
                                       const char* vRemoteHost, char** vHost, int* vPort) {
  std::string host;
  int port = 0;
  if (vHost) *vHost = nullptr;
  if (vPort) *vPort = 0;
  if (!script_host_port("vydut_send_xt0request_to_catia", vScript, vCommand, vRemoteHost, &host,
                        &port))
    return 0;
  if (vHost) *vHost = sys_tmpstr_create(host.c_str());
  if (vPort) *vPort = port;
  return 1;
}

}  // extern "C"
