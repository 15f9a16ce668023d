// File transfer: reading and writing text files as lines (with the target host's line
// ends when converting), binary writes and binary copies between hosts. Access is
// checked for the account before any byte moves; a write that fails half-way removes
// the file it made (a file it overwrote stays as the write left it).
#include "plt/ft.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "walk.h"
#include "internal.h"
#include "plt/os.h"
#include "plt/set.h"

namespace {

constexpr int kFtFailed = 5;
constexpr int kFtOverBound = FT_OVER_BOUND;
constexpr int kFtOverCost = FT_OVER_COST;
constexpr size_t kChunk = 1 << 16;
// The platform's own bound for its callers that give none, and the most any caller's may
// be: a file that says nothing of its end (a /proc file) or is simply huge ends as
// refused, never as memory exhausted.
constexpr long long kPlatformBound = 1LL << 30;
// What a read may build whatever the file's size, and above it the multiple of the file:
// a scene of short lines builds about three times its bytes as a set.
constexpr long long kBuildFloor = 1LL << 28;
constexpr long long kBuildTimes = 5;
// What keeping one line in a string set costs beside its bytes: the slot in the set and
// the smallest block the allocator hands out for its copy.
constexpr long long kLineCost = 48;
constexpr size_t kCopyStep = size_t{1} << 30;  // one kernel copy at most, so that signals are seen between steps

// One file of a call: the call is one file operation, and the file is walked once for its
// checks and its open.
struct File {
  plt::FileOperation operation;
  plt::HostInfo host;
  plt::Account account;
  std::string local;
  const char* path = nullptr;
  plt::WalkedFile walked;
  int walk(const plt::AsAccount& as) { return walked.walk(host, as, local); }
};

PLTstatus resolveFile(const char* host, const char* account, const char* path, File* f, integer* ftstat) {
  *ftstat = -1;
  if (!path) return PLT_ERR_ARG;
  if (!plt::resolveHost(host, &f->host)) return PLT_ERR_NOTFOUND;
  f->path = path;
  if (!plt::resolveAccount(account, &f->account)) {
    // An account the machine does not know gets no access; one it could not look up is a failure.
    *ftstat = plt::outOfDescriptors() ? kFtFailed : 13;
    return 0;
  }
  *ftstat = 0;
  return 0;
}

// The file's side of a call entered under the account's identity `as`: the identity taken
// and the path mapped under it, so that the check that the path stays below the root is the
// account's walk too. 0 with *ftstat 0; a refused identity (another account for a server
// that is not root, a switch the system refused) *ftstat 13, another failure kFtFailed; a
// path that leaves the root the status PLT_ERR_NOTFOUND.
PLTstatus enter(File& f, const plt::AsAccount& as, integer* ftstat) {
  if (!as.ok()) {
    *ftstat = as.refused() ? 13 : kFtFailed;
    return 0;
  }
  if (!plt::mapPath(f.host, as, f.path, &f.local)) {
    *ftstat = -1;
    return PLT_ERR_NOTFOUND;
  }
  *ftstat = 0;
  return 0;
}

// 0 when the account may read the file.
int readCode(File& f, const plt::AsAccount& as) {
  if (f.walk(as) == plt::kOutOfDescriptors) return kFtFailed;
  int code = f.walked.accessCode(PLT_OS_READ);
  if (code == 0 && !S_ISREG(f.walked.status()->st_mode)) code = kFtFailed;
  return code;
}

// The file `f` opened to be read, from the walk of its check, both under the account's
// identity: -1 with *ftstat the refusal. Its bytes are read as the server's own: a reader's
// lines are handed to whoever asked, under no account's identity.
int openToRead(File& f, integer* ftstat, PLTstatus* status) {
  plt::AsAccount as(f.account);
  if ((*status = enter(f, as, ftstat)) || *ftstat) return -1;
  if ((*ftstat = readCode(f, as))) return -1;
  const int fd = f.walked.open(O_RDONLY);
  if (fd < 0) *ftstat = kFtFailed;
  return fd;
}

// 0 when the account may create or replace the file.
int writeCode(File& f, const plt::AsAccount& as) {
  const int code = f.walk(as);
  if (code == plt::kOutOfDescriptors) return kFtFailed;
  if (const struct stat* st = f.walked.status()) {
    if (!S_ISREG(st->st_mode)) return kFtFailed;
    return f.walked.accessCode(PLT_OS_WRITE);
  }
  // A file named as a directory ("f.txt/"): the system's "not a directory" for one there,
  // "is a directory" for one to be made.
  if (plt::namesDirectory(f.local)) return code == ENOTDIR ? ENOTDIR : EISDIR;
  return f.walked.dirWriteCode();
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

// The file `f` opened to be written, emptied: the file the walk saw there, or one made new
// (`*made`) where it saw none, so that a failed write removes only what the call made. An
// entry that came or went since the walk is met as it is now, in the directory the walk
// holds.
int openToWrite(File& f, bool* made) { return f.walked.openToWrite(false, made); }

// Streams whatever `next` yields into the file; false on failure, and the file gone when
// the call made it (one that stood there stays as the failed write left it).
template <class Next>
bool writeFile(File& f, Next next) {
  bool made = false;
  int fd = openToWrite(f, &made);
  if (fd < 0) return false;
  const plt::Beneath& at = f.walked.entry();
  bool ok = true;
  std::string chunk;
  while (ok && next(&chunk)) ok = writeAll(fd, chunk.data(), chunk.size());
  if (close(fd) != 0) ok = false;
  if (!ok && made) unlinkat(at.dir(), at.name(), 0);
  return ok;
}

// Hands the file's lines to `take` as the chunks come, so that the file's text is never
// held whole beside what is made of its lines (an exchange file of a large structure is tens
// of megabytes). Converting drops the carriage return of a CRLF line end; a last line
// without its line end is a line, a line end at the very end adds none.
//
// The bytes actually read count against `bound`, whatever size the file states, and so
// does a line begun and not yet ended. With a `lineCost`, every line handed over adds it,
// and the bytes with those costs count against what a file of its size may build (its
// size the larger of what it states and what was read, within the bound): a reader that
// keeps the lines cannot be made to hold many times its file by lines that hold nothing,
// and a file whose dense lines come first is judged by its whole size. 0, or kFtFailed, or
// kFtOverBound or kFtOverCost when the reading stopped there. The descriptor is closed.
template <class Take>
int readLinesOf(int fd, bool convert, long long bound, long long lineCost, Take take) {
  struct stat st{};
  const long long stated = fstat(fd, &st) == 0 && st.st_size > 0 ? std::min<long long>(st.st_size, bound) : 0;
  std::unique_ptr<char[]> buf(new char[kChunk]);
  std::string begun;  // a line that started in an earlier chunk
  long long bytes = 0, kept = 0;
  auto add = [&](char* from, char* end) {
    kept += lineCost;
    if (!begun.empty()) {
      begun.append(from, static_cast<size_t>(end - from));
      if (convert && begun.back() == '\r') begun.pop_back();
      take(begun.c_str());
      begun.clear();
      return;
    }
    if (convert && end > from && end[-1] == '\r') --end;
    *end = '\0';
    take(static_cast<const char*>(from));
  };
  auto over = [&] {
    if (bytes > bound) return kFtOverBound;
    if (lineCost > 0 && bytes + kept > ftBuildBound(std::max(bytes, stated))) return kFtOverCost;
    return 0;
  };
  int result = 0;
  while (result == 0) {
    ssize_t r = read(fd, buf.get(), kChunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) result = kFtFailed;
    if (r <= 0) break;
    bytes += r;
    if ((result = over())) break;
    char* p = buf.get();
    char* const end = p + r;
    while (p < end) {
      char* nl = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!nl) {
        begun.append(p, static_cast<size_t>(end - p));
        break;
      }
      add(p, nl);
      p = nl + 1;
      if ((result = over())) break;
    }
  }
  close(fd);
  if (result == 0 && !begun.empty()) {
    begun.push_back('\n');  // room for the terminator the last line is cut at
    std::string last;
    last.swap(begun);
    add(last.data(), last.data() + last.size() - 1);
    result = over();
  }
  return result;
}

// Copies `in` to `out`. The kernel copies where the host and the file systems allow it,
// without the bytes passing through this process; where it cannot (another file system, an
// older kernel), reads and writes go on from where it stopped. The copy takes at most the
// size the file stated when it was opened: a file with more behind it (a /proc file states
// none and has no end) is refused rather than copied without end.
// `known`: the source's status as its caller just asked it, not asked again.
bool copyContents(int in, int out, const struct stat* known = nullptr) {
  struct stat st{};
  if (known) st = *known;
  else if (fstat(in, &st) != 0) return false;
  if (st.st_size < 0) return false;
  long long left = st.st_size;
  while (left > 0) {
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(std::min<long long>(left, kCopyStep)), 0);
    if (n == 0) return true;  // shorter than it said: what there is was copied
    if (n > 0) {
      left -= n;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
    break;
  }
  std::unique_ptr<char[]> buf(new char[kChunk]);
  while (left > 0) {
    const ssize_t r = read(in, buf.get(), static_cast<size_t>(std::min<long long>(left, kChunk)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r == 0;
    if (!writeAll(out, buf.get(), static_cast<size_t>(r))) return false;
    left -= r;
  }
  for (;;) {
    const ssize_t r = read(in, buf.get(), 1);
    if (r < 0 && errno == EINTR) continue;
    return r == 0;
  }
}

PLTstatus readLines(const char* host, const char* account, const char* path, SetOfStrings* lines,
                    integer* ftstat, bool convert, long long bound) {
  if (!lines || !ftstat) return PLT_ERR_ARG;
  *lines = nullptr;
  File f;
  PLTstatus s = resolveFile(host, account, path, &f, ftstat);
  if (s || *ftstat) return s;
  const int fd = openToRead(f, ftstat, &s);
  if (fd < 0) return s;
  *lines = low_set_create_str(16);
  SetOfStrings set = *lines;
  if ((*ftstat = readLinesOf(fd, convert, bound, kLineCost, [set](const char* line) { low_set_add_str(set, line); })))
    low_set_destroy(lines);
  return 0;
}

PLTstatus readEach(const char* host, const char* account, const char* path, int convert, long long bound,
                   ftLineFn line, void* data, integer* ftstat) {
  if (!line || !ftstat) return PLT_ERR_ARG;
  File f;
  PLTstatus s = resolveFile(host, account, path, &f, ftstat);
  if (s || *ftstat) return s;
  const int fd = openToRead(f, ftstat, &s);
  if (fd < 0) return s;
  *ftstat = readLinesOf(fd, convert != 0, bound, 0, [line, data](const char* text) { line(text, data); });
  return 0;
}

// The bound the caller gives, or the platform's own for none or for one past it.
long long boundOf(long long bound) { return bound > 0 ? std::min(bound, kPlatformBound) : kPlatformBound; }

}  // namespace

extern "C" {

long long ftBuildBound(long long bytes) {
  if (bytes >= kPlatformBound / kBuildTimes) return kPlatformBound;
  return std::max(kBuildFloor, kBuildTimes * bytes);
}

PLTstatus ftReadStringSet(PLTconstString host, PLTconstString account, PLTconstString path,
                          SetOfStrings* lines, integer* ftstat) {
  return readLines(host, account, path, lines, ftstat, true, kPlatformBound);
}

PLTstatus ftReadStringSetNoConvert(PLTconstString host, PLTconstString account, PLTconstString path,
                                   SetOfStrings* lines, integer* ftstat) {
  return readLines(host, account, path, lines, ftstat, false, kPlatformBound);
}

PLTstatus ftReadStringSetWithin(PLTconstString host, PLTconstString account, PLTconstString path, int convert,
                                long long bound, SetOfStrings* lines, ftStatus_t* ftstat) {
  return readLines(host, account, path, lines, ftstat, convert != 0, boundOf(bound));
}

PLTstatus ftReadLinesEach(PLTconstString host, PLTconstString account, PLTconstString path, int convert,
                          ftLineFn line, void* data, ftStatus_t* ftstat) {
  return readEach(host, account, path, convert, kPlatformBound, line, data, ftstat);
}

PLTstatus ftReadLinesEachWithin(PLTconstString host, PLTconstString account, PLTconstString path, int convert,
                                long long bound, ftLineFn line, void* data, ftStatus_t* ftstat) {
  return readEach(host, account, path, convert, boundOf(bound), line, data, ftstat);
}

PLTstatus ftWriteStringSet(PLTconstString host, PLTconstString account, PLTconstString path,
                           SetOfStrings lines, integer* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  File f;
  PLTstatus s = resolveFile(host, account, path, &f, ftstat);
  if (s || *ftstat) return s;
  plt::AsAccount as(f.account);
  if ((s = enter(f, as, ftstat)) || *ftstat) return s;
  if ((*ftstat = writeCode(f, as))) return 0;
  const char* eol = f.host.windows ? "\r\n" : "\n";
  int i = 0;
  const int n = low_set_size(lines);
  bool ok = writeFile(f, [&](std::string* chunk) {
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
  plt::AsAccount as(f.account);
  if (!*ftstat && (s = enter(f, as, ftstat))) return s;
  // The file is judged and opened from the one walk.
  const struct stat* seen = *ftstat ? nullptr : (f.walk(as), f.walked.status());
  if (!seen || !S_ISREG(seen->st_mode) || f.walked.accessCode(PLT_OS_WRITE) != 0) {
    *ftstat = 1;
    return 0;
  }
  bool made = false;
  const int fd = f.walked.openToWrite(true, &made);
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) close(fd);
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
  plt::AsAccount as(f.account);
  if ((s = enter(f, as, ftstat)) || *ftstat) return s;
  if ((*ftstat = writeCode(f, as))) return 0;
  const char* p = static_cast<const char*>(data);
  unsigned long long left = static_cast<unsigned long long>(size);
  bool ok = writeFile(f, [&](std::string* chunk) {
    size_t n = left < kChunk ? static_cast<size_t>(left) : kChunk;
    chunk->assign(p, n);
    p += n;
    left -= n;
    return n > 0;
  });
  *ftstat = ok ? 0 : kFtFailed;
  return 0;
}

PLTstatus ftBeginCopyRun(void) {
  plt::beginResolveRun();
  return 0;
}

PLTstatus ftEndCopyRun(void) {
  plt::endResolveRun();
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
  // The source's side under the source's account, the target's under the target's: each
  // identity is taken once.
  int in = -1;
  {
    plt::AsAccount as(from.account);
    if ((s = enter(from, as, ftstat)) || *ftstat) return s;
    if ((*ftstat = readCode(from, as))) return 0;
    in = from.walked.open(O_RDONLY);  // a failed open fails the copy once the target is judged
  }
  const auto done = [&](integer code) {
    if (in >= 0) close(in);
    *ftstat = code;
    return 0;
  };
  plt::AsAccount as(to.account);
  if ((s = enter(to, as, ftstat)) || *ftstat) {
    if (in >= 0) close(in);
    return s;
  }
  to.walk(as);
  const struct stat *a = from.walked.status(), *b = to.walked.status();
  if (a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino) return done(0);  // copying a file onto itself would empty it
  if (const int code = writeCode(to, as)) return done(code);
  bool made = false;
  int out = in < 0 ? -1 : openToWrite(to, &made);
  const plt::Beneath& at = to.walked.entry();
  bool ok = out >= 0 && copyContents(in, out);
  if (out >= 0 && close(out) != 0) ok = false;
  if (!ok && made) unlinkat(at.dir(), at.name(), 0);
  return done(ok ? 0 : kFtFailed);
}

}  // extern "C"

namespace plt {
// For the temporaries of fttemp.cpp, which write and copy as these calls do.
bool ftWriteAll(int fd, const char* p, size_t n) { return writeAll(fd, p, n); }
bool ftCopyContents(int in, int out, const struct stat* known) { return copyContents(in, out, known); }
}  // namespace plt
