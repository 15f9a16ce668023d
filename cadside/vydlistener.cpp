/* Stand-in of the CAD-side listener, for tests and the demo only: accepts the method
 * server's answers and records each one (code, text, object manager) to a file.
 *
 *   vydlistener -o RECORD (-p PORT | -P PORTFILE) [-n COUNT] [-t SECONDS]
 *
 * -p listens on PORT; -P takes the first free port from 20000 and writes it to PORTFILE
 * once the socket listens. COUNT answers are taken (default 1); each accept waits at most
 * SECONDS (default 30). The record holds, per answer, the lines
 *   answer N / code C / text T, then either objset K with "object KEY" and
 *   "slot NAME=VALUE" lines, or a second code and text; "closed" when the server ended
 *   the connection behind the answer, "extra" when it sent more; "timeout" when no
 *   answer came. */
#include "sysutil/sysutil.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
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
  for (int i = 1; i <= count; ++i) {
    int client = 0;
    if (serv_accept_with_timeout(server, seconds, &client) != 1) {
      fprintf(out, "timeout\n");
      break;
    }
    fprintf(out, "answer %d\n", i);
    record_answer(out, client, seconds);
    serv_client_close(&client);
  }
  fclose(out);
  serv_close(&server);
  return 0;
}
