/* Stand-in of the CAD-side listener, for tests and the demo only: accepts the method
 * server's answers and records each one (code, text, object manager) to a file.
 *
 *   vydlistener -o RECORD (-p PORT | -P PORTFILE) [-n COUNT] [-t SECONDS]
 *   vydlstnr -u USER -mpwin WINDOWID -log LOGFILE [-d]
 *
 * -p listens on PORT; -P takes the first free port from 20000 and writes it to PORTFILE
 * once the socket listens. COUNT answers are taken (default 1); each accept waits at most
 * SECONDS (default 30). The record holds, per answer, the lines
 *   answer N / code C / text T, then either objset K with "object KEY" and
 *   "slot NAME=VALUE" lines, or a second code and text; "closed" when the server ended
 *   the connection behind the answer, "extra" when it sent more; "timeout" when no
 *   answer came.
 *
 * The second form is how the workbench launch starts its listener: it takes the first free
 * port from 20000 and registers itself as a listener does, sending g3SetPortAndHost to
 * x0WkBnch through the platform client (home $PLT_HOME, session $PLT_SESSION) with the
 * window id it was handed, its host ($VYD_LISTENER_HOST, default "localhost"), the address
 * 127.0.0.1 and the port. It then records every answer ($VYD_LISTENER_RECORD, default
 * LOGFILE) until no answer came for $VYD_LISTENER_IDLE seconds (default 60); RECORD.pid
 * holds its process id once it is registered. $VYD_LISTENER_DELAY seconds (default 0)
 * pass between listening and registering, as on a loaded CAD host: whoever depends on the
 * registration has to wait for it, not for the launch's answer. $VYD_LISTENER_PORT_FROM
 * (default 20000) is where its search for a free port starts: a test that needs its
 * listener's port to stay unused once it has gone takes a range of its own. */
#include "plt/cl.h"
#include "sysutil/sysutil.h"
#include "vyd/msg/vydmess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void record_objset(FILE* out, sysObjSet* set) {
  fprintf(out, "objset %d\n", sys_objset_obj_count(set));
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(set, &cur)) {
    fprintf(out, "object %s\n", sys_objset_key_cget(cur));
    sysHTabGenCursor* slot = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(cur), &slot))
      fprintf(out, "slot %s=%s\n", sys_obj_slotname_cget(slot), sys_obj_slotvalue_cget(slot));
  }
}

void record_answer(FILE* out, int fd, int seconds) {
  int code = 0;
  char* text = nullptr;
  int r = net_preceive_code_string(fd, seconds, &code, &text);
  if (r != 1) {
    fprintf(out, "failed %d\n", r);
    return;
  }
  fprintf(out, "code %d\ntext %s\n", code, text);
  if (code == 100) {
    sysObjSet* set = nullptr;
    r = net_preceive_objset(fd, seconds, &set);
    if (r == 1) record_objset(out, set);
    else fprintf(out, "failed %d\n", r);
    sys_objset_rm(&set);
  } else {
    r = net_preceive_code_string(fd, seconds, &code, &text);
    if (r == 1) fprintf(out, "code %d\ntext %s\n", code, text);
    else fprintf(out, "failed %d\n", r);
  }
  char* rest = nullptr;
  r = net_telnet_receive(fd, seconds, &rest);
  fprintf(out, "%s\n", r == 1 && rest && !*rest ? "closed" : "extra");
}

// The answers of one listening socket, `count` of them (0: until an accept times out).
void serve(int server, FILE* out, int count, int seconds) {
  for (int i = 1; count == 0 || i <= count; ++i) {
    int client = 0;
    if (serv_accept_with_timeout(server, seconds, &client) != 1) {
      fprintf(out, "timeout\n");
      break;
    }
    fprintf(out, "answer %d\n", i);
    record_answer(out, client, seconds);
    serv_client_close(&client);
  }
}

const char* envOr(const char* name, const char* fallback) {
  const char* v = getenv(name);
  return v && *v ? v : fallback;
}

// Started by the workbench launch: registers with the method server, then records.
int launched(int argc, char** argv) {
  std::string window, log;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-mpwin" && i + 1 < argc) window = argv[++i];
    else if (a == "-log" && i + 1 < argc) log = argv[++i];
    else if (a == "-u" && i + 1 < argc) ++i;
  }
  const std::string record = envOr("VYD_LISTENER_RECORD", log.c_str());
  if (record.empty()) {
    fprintf(stderr, "%s: no record file\n", argv[0]);
    return 2;
  }
  int port = 0, server = 0;
  const int from = atoi(envOr("VYD_LISTENER_PORT_FROM", "20000"));
  if (serv_init_on_free_port_startat(from > 0 && from < 65536 ? from : 20000, &port, &server) != 1) {
    fprintf(stderr, "%s: cannot listen\n", argv[0]);
    return 1;
  }
  FILE* out = fopen(record.c_str(), "w");
  if (!out) {
    serv_close(&server);
    return 1;
  }
  setvbuf(out, nullptr, _IOLBF, 0);
  if (const int delay = atoi(envOr("VYD_LISTENER_DELAY", "0")); delay > 0) sleep(static_cast<unsigned>(delay));
  char* noArgs[] = {argv[0], nullptr};
  char** av = noArgs;
  integer mfail = 0;
  PLTstatus st = clInitMB2(1, &av, nullptr);
  if (st == 0) st = clInitialize2(0);
  if (st == 0)
    st = _g3SetPortAndHost("x0WkBnch", 0, "x0WkBnch", window.c_str(), envOr("VYD_LISTENER_HOST", "localhost"),
                           "127.0.0.1", port, &mfail);
  fprintf(out, "registered %d %d port %d\n", st, static_cast<int>(mfail), port);
  clLogout();
  clTerminate();
  clReleaseServers();
  if (st == 0 && mfail == 0) {
    // Written aside and renamed, so that whoever reads the pid file never finds it empty.
    const std::string pidFile = record + ".pid", part = pidFile + ".part";
    if (FILE* pf = fopen(part.c_str(), "w")) {
      const bool written = fprintf(pf, "%d\n", static_cast<int>(getpid())) > 0;
      if (fclose(pf) == 0 && written) rename(part.c_str(), pidFile.c_str());
      else remove(part.c_str());
    }
    serve(server, out, 0, atoi(envOr("VYD_LISTENER_IDLE", "60")));
  }
  fclose(out);
  serv_close(&server);
  return st == 0 && mfail == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "-mpwin") return launched(argc, argv);
  const char* record = nullptr;
  const char* portfile = nullptr;
  int port = 0, count = 1, seconds = 30;
  for (int c; (c = getopt(argc, argv, "o:p:P:n:t:")) != -1;) {
    switch (c) {
      case 'o': record = optarg; break;
      case 'p': port = atoi(optarg); break;
      case 'P': portfile = optarg; break;
      case 'n': count = atoi(optarg); break;
      case 't': seconds = atoi(optarg); break;
      default:
        fprintf(stderr, "usage: %s -o RECORD (-p PORT | -P PORTFILE) [-n COUNT] [-t SECONDS]\n", argv[0]);
        return 2;
    }
  }
  if (!record || (!port && !portfile)) {
    fprintf(stderr, "usage: %s -o RECORD (-p PORT | -P PORTFILE) [-n COUNT] [-t SECONDS]\n", argv[0]);
    return 2;
  }
  int server = 0;
  int r = port ? serv_init(port, &server) : serv_init_on_free_port_startat(20000, &port, &server);
  if (r != 1) {
    fprintf(stderr, "%s: cannot listen (%d)\n", argv[0], r);
    return 1;
  }
  FILE* out = fopen(record, "w");
  if (!out) {
    serv_close(&server);
    return 1;
  }
  setvbuf(out, nullptr, _IOLBF, 0);
  if (portfile) {
    // Written to a side name and renamed, so a reader never sees half a port number.
    std::string tmp = std::string(portfile) + ".tmp";
    if (FILE* pf = fopen(tmp.c_str(), "w")) {
      fprintf(pf, "%d\n", port);
      fclose(pf);
      rename(tmp.c_str(), portfile);
    }
  }
  serve(server, out, count, seconds);
  fclose(out);
  serv_close(&server);
  return 0;
}
