/* Stand-in of the CATIA V5 listener, for tests only; listens on 127.0.0.1 alone.
 *
 *   v5listener -P PORTFILE -o RECORD [-c CODE] [-a TEXT] [-s] [-w SECONDS]
 *
 * Takes a free port and writes it to PORTFILE once it listens; accepts one connection
 * within SECONDS (default 30) and reads a framed string and an object set from it. The
 * record gets "string S", then "object KEY" and "slot NAME=VALUE" lines, or "failed"
 * when the frames are not what the server should send. Then it answers the code string
 * CODE (default 105) with TEXT (default "ANSWER"); with -s it answers nothing and waits
 * until the server closes the connection (at most SECONDS), then records "closed". */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int g_seconds = 30;

bool readExact(int fd, void* buf, size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  while (n > 0) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, g_seconds * 1000) <= 0) return false;
    ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// A string: two-byte little-endian length, then the bytes.
bool readString(int fd, std::string* s) {
  unsigned char len[2];
  if (!readExact(fd, len, 2)) return false;
  s->assign(len[0] | (len[1] << 8), '\0');
  return s->empty() || readExact(fd, s->data(), s->size());
}

bool readByte(int fd, unsigned char* b) { return readExact(fd, b, 1); }

// Object set: tag 4; per object tag 6, key, object (tag 1, slots of tag 3, tag 2); tag 5.
bool readObjSet(int fd, FILE* out) {
  unsigned char tag = 0;
  if (!readByte(fd, &tag) || tag != 4) return false;
  for (;;) {
    if (!readByte(fd, &tag)) return false;
    if (tag == 5) return true;
    std::string key;
    if (tag != 6 || !readString(fd, &key) || !readByte(fd, &tag) || tag != 1) return false;
    std::fprintf(out, "object %s\n", key.c_str());
    for (;;) {
      if (!readByte(fd, &tag)) return false;
      if (tag == 2) break;
      std::string name, value;
      if (tag != 3 || !readString(fd, &name) || !readString(fd, &value)) return false;
      std::fprintf(out, "slot %s=%s\n", name.c_str(), value.c_str());
    }
  }
}

bool writeAll(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + at, bytes.size() - at);
    if (w <= 0) return false;
    at += static_cast<size_t>(w);
  }
  return true;
}

// A code: two bytes, the code offset by 8192 in base 128, low digit first.
std::string codeString(int code, const std::string& text) {
  const int v = code + 8192;
  std::string out;
  out += static_cast<char>(v % 128);
  out += static_cast<char>(v / 128);
  out += static_cast<char>(text.size() & 0xFF);
  out += static_cast<char>((text.size() >> 8) & 0xFF);
  return out + text;
}

}  // namespace

int main(int argc, char** argv) {
  const char* portFile = nullptr;
  const char* recordFile = nullptr;
  int code = 105;
  std::string text = "ANSWER";
  bool silent = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "-s") silent = true;
    else if (v && a == "-P") portFile = argv[++i];
    else if (v && a == "-o") recordFile = argv[++i];
    else if (v && a == "-c") code = std::atoi(argv[++i]);
    else if (v && a == "-a") text = argv[++i];
    else if (v && a == "-w") g_seconds = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: v5listener -P PORTFILE -o RECORD [-c CODE] [-a TEXT] [-s] [-w SECONDS]\n");
      return 2;
    }
  }
  if (!portFile || !recordFile) return 2;
  FILE* out = std::fopen(recordFile, "w");
  if (!out) return 1;

  int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = 0;
  socklen_t len = sizeof sa;
  if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(server, 1) != 0 ||
      getsockname(server, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
    return 1;
  const std::string tmp = std::string(portFile) + ".part";
  if (FILE* pf = std::fopen(tmp.c_str(), "w")) {
    std::fprintf(pf, "%d\n", ntohs(sa.sin_port));
    std::fclose(pf);
    std::rename(tmp.c_str(), portFile);
  }

  pollfd pfd{server, POLLIN, 0};
  if (poll(&pfd, 1, g_seconds * 1000) <= 0) {
    std::fprintf(out, "timeout\n");
    std::fclose(out);
    return 1;
  }
  int fd = accept(server, nullptr, nullptr);
  std::string first;
  bool ok = fd >= 0 && readString(fd, &first);
  if (ok) std::fprintf(out, "string %s\n", first.c_str());
  ok = ok && readObjSet(fd, out);
  if (!ok) std::fprintf(out, "failed\n");
  std::fflush(out);
  if (ok && !silent) {
    writeAll(fd, codeString(code, text));
  } else if (ok) {
    unsigned char b;
    std::fprintf(out, readExact(fd, &b, 1) ? "extra\n" : "closed\n");
  }
  if (fd >= 0) close(fd);
  close(server);
  std::fclose(out);
  return ok ? 0 : 1;
}
