// File transfer: reading and writing text files as lines (with the target host's line
// ends when converting), binary writes and binary copies between hosts. Access is
// checked for the account before any byte moves; a write that fails half-way removes
// what it wrote.
#include "plt/ft.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "hosts.h"
#include "internal.h"
#include "plt/os.h"
#include "plt/set.h"

namespace {

constexpr int kFtFailed = 5;
constexpr size_t kChunk = 1 << 16;

struct File {
  plt::HostInfo host;
  plt::Account account;
  std::string local;
};

PLTstatus resolveFile(const char* host, const char* account, const char* path, File* f, integer* ftstat) {
  *ftstat = -1;
  if (!path) return PLT_ERR_ARG;
  if (!plt::resolveHost(host, &f->host) || !plt::mapPath(f->host, path, &f->local)) return PLT_ERR_NOTFOUND;
  if (!plt::resolveAccount(account, &f->account)) {
    *ftstat = 13;  // an account the machine does not know gets no access
    return 0;
  }
  *ftstat = 0;
  return 0;
}

// 0 when the account may read the file.
int readCode(const File& f) {
  struct stat st{};
  int code = plt::accessCode(f.host, f.account, f.local, PLT_OS_READ);
  if (code == 0 && (stat(f.local.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) code = kFtFailed;
  return code;
}

// 0 when the account may create or replace the file.
int writeCode(const File& f) {
  struct stat st{};
  if (stat(f.local.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return kFtFailed;
    return plt::accessCode(f.host, f.account, f.local, PLT_OS_WRITE);
  }
  return plt::dirWriteCode(f.host, f.account, f.local);
}

bool writeAll(int fd, const char* p, size_t n) {
  while (n) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Streams whatever `next` yields into the file; false (and the file gone) on failure.
template <class Next>
bool writeFile(const std::string& local, Next next) {
  int fd = open(local.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  std::string chunk;
  while (ok && next(&chunk)) ok = writeAll(fd, chunk.data(), chunk.size());
  if (close(fd) != 0) ok = false;
  if (!ok) unlink(local.c_str());
  return ok;
}

bool readFile(const std::string& local, std::string* text) {
  int fd = open(local.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[kChunk];
  bool ok = true;
  for (;;) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    if (r <= 0) break;
    text->append(buf, static_cast<size_t>(r));
  }
  close(fd);
  return ok;
}

PLTstatus readLines(const char* host, const char* account, const char* path, SetOfStrings* lines,
                    integer* ftstat, bool convert) {
  if (!lines || !ftstat) return PLT_ERR_ARG;
  *lines = nullptr;
  File f;
  PLTstatus s = resolveFile(host, account, path, &f, ftstat);
  if (s || *ftstat) return s;
  if ((*ftstat = readCode(f))) return 0;
  std::string text;
  if (!readFile(f.local, &text)) {
    *ftstat = kFtFailed;
    return 0;
  }
  *lines = low_set_create_str(16);
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    size_t end = nl == std::string::npos ? text.size() : nl;
    size_t cut = end;
    if (convert && cut > from && text[cut - 1] == '\r') --cut;
    low_set_add_str(*lines, text.substr(from, cut - from).c_str());
    from = end + 1;
  }
  return 0;
}

}  // namespace

extern "C" {

PLTstatus ftReadStringSet(PLTconstString host, PLTconstString account, PLTconstString path,
                          SetOfStrings* lines, integer* ftstat) {
  return readLines(host, account, path, lines, ftstat, true);
}

PLTstatus ftReadStringSetNoConvert(PLTconstString host, PLTconstString account, PLTconstString path,
                                   SetOfStrings* lines, integer* ftstat) {
  return readLines(host, account, path, lines, ftstat, false);
}

PLTstatus ftWriteStringSet(PLTconstString host, PLTconstString account, PLTconstString path,
                           SetOfStrings lines, integer* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  File f;
  PLTstatus s = resolveFile(host, account, path, &f, ftstat);
  if (s || *ftstat) return s;
  if ((*ftstat = writeCode(f))) return 0;
  const char* eol = f.host.windows ? "\r\n" : "\n";
  int i = 0;
  const int n = low_set_size(lines);
  bool ok = writeFile(f.local, [&](std::string* chunk) {
    chunk->clear();
    while (i < n && chunk->size() < kChunk) {
      if (const char* line = low_set_get_str(lines, i)) *chunk += line;
      *chunk += eol;
      ++i;
    }
    return !chunk->empty();
  });
  *ftstat = ok ? 0 : kFtFailed;
  return 0;
}

PLTstatus ftAppendStringSet(PLTconstString host, PLTconstString account, PLTconstString path,
                            SetOfStrings lines, integer* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  File f;
  PLTstatus s = resolveFile(host, account, path, &f, ftstat);
  if (s) return s;
  struct stat st{};
  if (*ftstat || stat(f.local.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      plt::accessCode(f.host, f.account, f.local, PLT_OS_WRITE) != 0) {
    *ftstat = 1;
    return 0;
  }
  const int fd = open(f.local.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    *ftstat = 1;
    return 0;
  }
  const char* eol = f.host.windows ? "\r\n" : "\n";
  bool ok = true;
  std::string chunk;
  for (int i = 0, n = low_set_size(lines); ok && i < n; ++i) {
    if (const char* line = low_set_get_str(lines, i)) chunk += line;
    chunk += eol;
    if (chunk.size() >= kChunk || i == n - 1) {
      ok = writeAll(fd, chunk.data(), chunk.size());
      chunk.clear();
    }
  }
  if (!ok && ftruncate(fd, st.st_size) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  *ftstat = ok ? 0 : 1;
  return 0;
}

PLTstatus ftWriteDataAsBinary(PLTconstString host, PLTconstString account, PLTconstString path,
                              long long size, const void* data, integer* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  if (size < 0 || (size > 0 && !data)) {
    *ftstat = -1;
    return PLT_ERR_ARG;
  }
  File f;
  PLTstatus s = resolveFile(host, account, path, &f, ftstat);
  if (s || *ftstat) return s;
  if ((*ftstat = writeCode(f))) return 0;
  const char* p = static_cast<const char*>(data);
  unsigned long long left = static_cast<unsigned long long>(size);
  bool ok = writeFile(f.local, [&](std::string* chunk) {
    size_t n = left < kChunk ? static_cast<size_t>(left) : kChunk;
    chunk->assign(p, n);
    p += n;
    left -= n;
    return n > 0;
  });
  *ftstat = ok ? 0 : kFtFailed;
  return 0;
}

PLTstatus ftTransferAsBinary(PLTconstString sourceHost, PLTconstString sourceAccount,
                             PLTconstString sourcePath, PLTconstString targetHost,
                             PLTconstString targetAccount, PLTconstString targetPath, integer* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  File from, to;
  PLTstatus s = resolveFile(sourceHost, sourceAccount, sourcePath, &from, ftstat);
  if (s || *ftstat) return s;
  s = resolveFile(targetHost, targetAccount, targetPath, &to, ftstat);
  if (s || *ftstat) return s;
  if ((*ftstat = readCode(from))) return 0;
  struct stat a{}, b{};
  if (stat(from.local.c_str(), &a) == 0 && stat(to.local.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
      a.st_ino == b.st_ino)
    return 0;  // copying a file onto itself would empty it
  if ((*ftstat = writeCode(to))) return 0;
  int in = open(from.local.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *ftstat = kFtFailed;
    return 0;
  }
  bool readFailed = false;
  bool ok = writeFile(to.local, [&](std::string* chunk) {
    chunk->resize(kChunk);
    for (;;) {
      ssize_t r = read(in, chunk->data(), kChunk);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) readFailed = true;
      chunk->resize(r > 0 ? static_cast<size_t>(r) : 0);
      return r > 0;
    }
  });
  close(in);
  *ftstat = ok && !readFailed ? 0 : kFtFailed;
  if (readFailed && ok) unlink(to.local.c_str());
  return 0;
}

}  // extern "C"
