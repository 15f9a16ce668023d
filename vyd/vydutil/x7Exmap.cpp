// Exchange files and the exchange map. The writer puts an object manager into a file
// beside the target and only then replaces the target, so a failed write leaves the
// former file in place; the reader accepts comments, blank lines and stray lines. The
// exchange map lives in the workbench values of "g0ExchMp"; server-side exchange names
// keep only a plain last component of the CAD side's name, and a file that the CAD side
// names inside an exchange file is taken only from the exchange map (one check for all).
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7ReadBound.h"
#include "vyd/vydutil/x7Supplier.h"
#include "vyd/vydutil/x7TempFile.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "plt/cfg.h"
#include "plt/db.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/sys.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"

namespace {

const char kUnit[] = "x7Exmap";
const char kExchMp[] = "g0ExchMp";
const char kWorkbench[] = "g0GenWB";
constexpr integer kFailed = 1001;
constexpr size_t kLineMax = 65534;    // the writer's longest line
constexpr size_t kNameMax = 4095;     // the reader's longest slot name
constexpr size_t kValueMax = 65535;   // the reader's longest value
const char kEol[] = "@EOL@";

PLTstatus show(const char* id, NVSET params, integer mfail, const char* func, int line) {
  return uiShowText(id, params, 0, mfail, kUnit, func, line);
}

// The message of an exchange file that could not be moved, chosen by its access code.
const char* fileMessage(int code) {
  switch (code) {
    case 2: return "23x0WkBnch028";
    case 13: return "23x0WkBnch029";
    case -1: return "23x0WkBnch027";
    default: return "23x0WkBnch002";
  }
}

PLTstatus showFileMessage(int code, const char* fileName, integer mfail, const char* func, int line) {
  NVSET params = nullptr;
  PLTstatus st = dlow_nvs_set(&params, "FILE", fileName ? fileName : "");
  if (st == 0) st = show(fileMessage(code), params, mfail, func, line);
  dlow_nvs_destroy(&params);
  return st;
}

bool isOn(const char* v) { return v && std::strcmp(v, "ON") == 0; }

// Whether exchange files travel as bytes with plain newlines rather than with the host's
// line ends ("VYD_FT_NOCONVERT" "ON").
PLTstatus asBytes(bool* bytes) {
  string noConvert = nullptr;
  PLTstatus st = cfgGetValue("VYD_FT_NOCONVERT", &noConvert);
  *bytes = st == 0 && isOn(noConvert);
  return st;
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  size_t from = 0;
  for (size_t at; (at = text.find(what, from)) != std::string_view::npos; from = at + what.size()) {
    out.append(text, from, at - from);
    out.append(with);
  }
  out.append(text.substr(from));
  return out;
}

std::string cutLine(std::string line) {
  if (line.size() > kLineMax) line.resize(kLineMax);
  return line;
}

SetPtr exchangeLines(sysObjSet* vObjMgr) {
  SetPtr lines = low_set_create_str(64);
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(vObjMgr, &cur)) {
    low_set_add_str(lines, cutLine(std::string("@") + sys_objset_key_cget(cur)).c_str());
    sysObj* obj = sys_objset_obj_cget(cur);
    sysHTabGenCursor* slot = nullptr;
    while (sys_obj_slot_cursor_next(obj, &slot)) {
      const char* name = sys_obj_slotname_cget(slot);
      const char* value = sys_obj_slotvalue_cget(slot);
      std::string v = value ? value : "";
      if (v.find('\n') != std::string::npos) v = replaceAll(v, "\n", kEol);
      low_set_add_str(lines, cutLine(std::string("{") + (name ? name : "") + "} " + v).c_str());
    }
    sys_obj_slot_cursor_rm(&slot);
    low_set_add_str(lines, "");
  }
  sys_objset_cursor_rm(&cur);
  return lines;
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Comment lines (after leading blanks a "#"), blank lines and lines that start with a
// line end carry nothing.
bool isSkipped(std::string_view line) {
  if (line.empty() || isLineEnd(line[0])) return true;
  size_t i = line.find_first_not_of(" \t");
  return i == std::string_view::npos || line[i] == '#' || isLineEnd(line[i]);
}

std::string_view untilLineEnd(std::string_view s) {
  size_t e = s.find_first_of("\r\n");
  return e == std::string_view::npos ? s : s.substr(0, e);
}

void readSlotLine(std::string_view line, sysObj* obj) {
  if (line.empty() || line[0] != '{') return;
  size_t close = line.find('}', 1);
  if (close == std::string_view::npos || close == 1) return;
  std::string name(line.substr(1, std::min(close - 1, kNameMax)));
  std::string_view rest = line.substr(close + 1);
  size_t v = rest.find_first_not_of(" \t");
  rest = v == std::string_view::npos ? std::string_view() : rest.substr(v);
  rest = untilLineEnd(rest);
  if (rest.size() > kValueMax) rest = rest.substr(0, kValueMax);
  std::string value = rest.find(kEol) == std::string_view::npos ? std::string(rest) : replaceAll(rest, kEol, "\n");
  sys_obj_slot_set(obj, name.c_str(), value.c_str());
}

// The object manager an exchange file's lines build, one line at a time: "@key" starts
// (or takes up again) the object of that key, slot lines fill the current one. The set
// cuts its objects from blocks of its own: a file of a million objects would otherwise
// cost a table, an entry and a value each on the heap.
//
// An object costs some hundred bytes however short its line: when bounded, the lines read
// and the objects made count against what a file of its size may build, and past it the
// rest is passed over and the reading refused, so that a file of "@key" lines cannot hold
// the server to many times its size. Slots cost about what their lines do.
constexpr long long kObjectCost = 128;

struct ExchangeReader {
  sysObjSet* set = sys_objset_create_blocks();
  sysObj* current = nullptr;
  bool bounded = false;
  long long spent = 0, bytes = 0, stated = 0, bound = 0, judged = 0;
  bool over = false;
};

void readExchangeLine(PLTconstString raw, void* data) {
  auto* in = static_cast<ExchangeReader*>(data);
  if (in->over) return;
  std::string_view line = raw ? raw : "";
  if (in->bounded) {
    in->bytes += static_cast<long long>(line.size()) + 1;
    in->spent += static_cast<long long>(line.size()) + 1;
    in->judged = x7bound::fileBytes(in->bytes, in->stated, in->bound);
    in->over = x7bound::builtPastFile(in->spent, in->judged);
  }
  if (in->over || isSkipped(line)) return;
  if (line[0] == '@') {
    in->current = nullptr;
    std::string key(untilLineEnd(line.substr(1)));
    if (key.empty()) return;
    in->current = sys_objset_obj_get(in->set, key.c_str());
    if (!in->current) {
      sys_objset_obj_create(in->set, key.c_str(), &in->current);
      in->spent += kObjectCost;
    }
    return;
  }
  if (in->current) readSlotLine(line, in->current);
}

// The last component of a name for a rename within its directory, whatever its rule: on
// a "WINDOWS" host both separators part a path, elsewhere only "/" does, and a backslash
// belongs to the name.
std::string bareName(const char* host, const char* user, const char* path) {
  string osType = nullptr;
  osGetOsType2(host, user, &osType);
  const bool windows = osType && std::strcmp(osType, "WINDOWS") == 0;
  std::string tail = x7GetPathTail(nullptr, nullptr, path);
  size_t s = tail.find_last_of(windows ? "/\\" : "/");
  return s == std::string::npos ? tail : tail.substr(s + 1);
}

char ruleSeparator(const char* path) { return path && path[0] == '/' ? '/' : '\\'; }

// ---- the check of a file name that the CAD side wrote into an exchange file ----------
// By name first: after the separators of the exchange-map host's type and "." and ".."
// the name must lie below the directory, or, with no directory known, be a plain file
// name. Then by where the file really lies: every symbolic link on its way followed, it
// must stay in that directory or lead into a vault or work location of the home, where
// the system's own links (the transfer's, the supplier import's) point.

bool isWindowsHost(const char* host) {
  string osType = nullptr;
  osGetOsType2(host, nullptr, &osType);
  return osType && std::strcmp(osType, "WINDOWS") == 0;
}

bool isRooted(std::string_view path, bool windows) {
  if (!path.empty() && (path[0] == '/' || (windows && path[0] == '\\'))) return true;
  return windows && path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The components of a path once "." and ".." are resolved, lower case on "WINDOWS"; false
// for a path that climbs above its start.
bool resolvedParts(std::string_view path, bool windows, std::vector<std::string>* parts) {
  const char* seps = windows ? "/\\" : "/";
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find_first_of(seps, at);
    if (end == std::string_view::npos) end = path.size();
    std::string part(path.substr(at, end - at));
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts->empty()) return false;
      parts->pop_back();
      continue;
    }
    if (windows)
      for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    parts->push_back(std::move(part));
  }
  return true;
}

// Whether `name` lies strictly below `dir` by its name; with no directory, whether it is a
// plain file name of the host.
bool namedInside(bool windows, const std::string& dir, const char* name) {
  if (!name || !*name) return false;
  if (dir.empty()) {
    const std::string_view n = name;
    return n != "." && n != ".." && n.find_first_of(windows ? "/\\" : "/") == std::string_view::npos;
  }
  if (isRooted(dir, windows) != isRooted(name, windows)) return false;
  std::vector<std::string> d, n;
  if (!resolvedParts(dir, windows, &d) || !resolvedParts(name, windows, &n) || n.size() <= d.size()) return false;
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i] != n[i]) return false;
  return true;
}

// Where the host's path really lies on this machine, every link followed; empty when the
// platform places it nowhere (it leaves the host's root, a loop of links).
std::string realPlace(const char* host, const char* path) {
  string real = nullptr;
  std::string out;
  if (path && *path && osLocalRealPath(host, nullptr, path, &real) == 0 && real) out = real;
  nlsStrFree(real);
  return out;
}

bool placedWithin(const std::string& real, const std::string& dir) {
  if (real.empty() || dir.empty()) return false;
  if (dir == "/") return true;
  return real.compare(0, dir.size(), dir) == 0 && (real.size() == dir.size() || real[dir.size()] == '/');
}

// Whether the real place lies in a vault directory or a work location of the home.
PLTstatus inOwnerDirectory(const std::string& real, bool* inside) {
  *inside = false;
  SetOfObjects owners = nullptr;
  PLTstatus dstat = dbQueryAttr("Owner", "FullPath", 1, "*", &owners);
  for (int i = 0, n = low_set_size(owners); dstat == 0 && !*inside && i < n; ++i) {
    ObjectPtr owner = static_cast<ObjectPtr>(low_set_get(owners, i));
    string host = nullptr, full = nullptr;
    objGetAttribute(owner, "HostName", &host);
    objGetAttribute(owner, "FullPath", &full);
    *inside = placedWithin(real, realPlace(host, full));
  }
  ulyObjDisposeAll(&owners);
  return dstat;
}

// The session's exchange map: the server-side one when it is configured (the store puts
// it in place of the CAD side's), else the one the workbench keeps from the latest request
// that named one; empty when none is known. It is read without the text of a map never
// stored: a name then needs no map to be refused.
PLTstatus sessionMap(std::string* map, integer* mfail) {
  string svrMap = nullptr, svrHost = nullptr, stored = nullptr;
  integer unknown = 0;
  map->clear();
  PLTstatus dstat = x7GetSvrExMapAndHost(&svrMap, &svrHost, mfail);
  if (dstat == 0 && *mfail == 0 && svrMap && *svrMap) *map = svrMap;
  else if (dstat == 0 && *mfail == 0 &&
           (dstat = _g3GlobVarGet(kWorkbench, 0, kWorkbench, kExchMp, "g0Exmap", &stored, &unknown)) == 0 &&
           unknown == 0 && stored)
    *map = stored;
  nlsStrFree(svrMap);
  nlsStrFree(svrHost);
  nlsStrFree(stored);
  return dstat;
}

// Reads a key for the session's current work host; the lookup's host is set back to
// none on every path. *value is a copy, or empty when the key is unset.
struct HostKeys {
  PLTstatus status = 0;
  bool bound = false;
  explicit HostKeys(const char* host) {
    status = cfgSetHostName(host);
    bound = status == 0;
  }
  ~HostKeys() {
    if (bound) cfgSetHostName(nullptr);
  }
  // A key counts as set when the lookup succeeds and the value is not empty.
  bool get(const char* key, std::string* value) {
    string v = nullptr;
    if (cfgGetValue(key, &v) != 0 || !v || !*v) return false;
    *value = v;
    return true;
  }
};

PLTstatus exmapHost(const char* firstKey, const char* secondKey, string* host) {
  string workHost = nullptr;
  PLTstatus st = smGetSessionCurWrkHost(&workHost);
  if (st) return st;
  HostKeys keys(workHost);
  if (keys.status) return keys.status;
  // A configured value is the platform's text, which outlives the lookup like the work host.
  string chosen = workHost;
  for (const char* key : {firstKey, secondKey}) {
    string v = nullptr;
    if (key && cfgGetValue(key, &v) == 0 && v && *v) {
      chosen = v;
      break;
    }
  }
  keys.bound = false;
  if ((st = cfgSetHostName(nullptr))) return st;
  *host = chosen;
  return 0;
}

const char kCatPrf[] = "x0CatPrf";
const char* const kLimitSlots[] = {"MAX_ACTIVE_DATA", "MAX_ACTIVE_INDEX", "TOTAL_OVERLAY_INDEX",
                                   "SESSION_MANAGER_KBYTES"};
const char* const kLimitVars[] = {"x0CatiaMaxData", "x0CatiaMaxIndex", "x0CatiaTotalOverlayIndex",
                                  "x0CatiaSessionManager"};

}  // namespace

SYS_HIDDEN PLTstatus x7StoreCatiaLimits(sysObj* from, const char* label, const char* const missingTrace[4],
                                        bool* anyMissing, integer* mfail) {
  *anyMissing = false;
  for (int i = 0; i < 4; ++i) {
    const char* value = sys_obj_slotvalue_get(from, kLimitSlots[i]);
    if (!value || !*value) {
      feput_trace(label, "%s", missingTrace[i]);
      *anyMissing = true;
      continue;
    }
    PLTstatus dstat = _g3GlobVarPut(kWorkbench, 0, kWorkbench, kCatPrf, kLimitVars[i], value, mfail);
    if (dstat != 0) {
      feput_trace_failed(label, "g3GlobVarPut");
      return dstat;
    }
    if (*mfail != 0) {
      feput_trace_mfailed(label, "g3GlobVarPut");
      return 0;
    }
  }
  return 0;
}

namespace {

// The lines of `set`, each followed by `lineEnd`.
std::string joined(SetPtr set, const char* lineEnd) {
  std::string data;
  for (int i = 0, n = low_set_size(set); i < n; ++i) {
    const char* line = low_set_get_str(set, i);
    data += line ? line : "";
    data += lineEnd;
  }
  return data;
}

}  // namespace

extern "C" {

// With "VYD_FT_NOCONVERT" "ON" the lines go as bytes, each followed by LF alone; else the
// platform's string-set write gives them the host's line ends.
PLTstatus x7ftWriteStringSet(const char* host, const char* user, const char* path, SetPtr set,
                             ftStatus_t* a_ftstat, integer* mfail) {
  *mfail = 0;
  bool bytes = false;
  if (const PLTstatus st = asBytes(&bytes)) return st;
  if (!bytes) {
    *mfail = ftWriteStringSet(host, user, path, set, a_ftstat);
    return 0;
  }
  const std::string data = joined(set, "\n");
  *mfail = ftWriteDataAsBinary(host, user, path, static_cast<long long>(data.size()), data.data(), a_ftstat);
  return 0;
}

PLTstatus x7ftTempLineEnd(ftTemp_t temp, const char** lineEnd) {
  bool bytes = false;
  const PLTstatus st = asBytes(&bytes);
  const char* host = ftTempLineEnd(temp);
  *lineEnd = bytes || !host ? "\n" : host;
  return st;
}

PLTstatus x7ftTempWriteStringSet(ftTemp_t temp, SetPtr set, ftStatus_t* a_ftstat, integer* mfail) {
  *mfail = 0;
  const char* lineEnd = nullptr;
  if (const PLTstatus st = x7ftTempLineEnd(temp, &lineEnd)) return st;
  const std::string data = joined(set, lineEnd);
  *mfail = ftTempWriteData(temp, static_cast<long long>(data.size()), data.data(), a_ftstat);
  return 0;
}

PLTstatus x7ftReadStringSet(const char* host, const char* user, const char* path, SetPtr* a_set,
                            ftStatus_t* a_ftstat, integer* mfail) {
  return x7bound::readStringSetWithin(host, user, path, x7bound::readBound(), a_set, a_ftstat, mfail);
}

PLTstatus x7ftReadLinesEach(const char* host, const char* user, const char* path, ftLineFn line, void* data,
                            ftStatus_t* a_ftstat, integer* mfail) {
  *mfail = 0;
  bool bytes = false;
  PLTstatus st = asBytes(&bytes);
  if (st) return st;
  *mfail = ftReadLinesEachWithin(host, user, path, bytes ? 0 : 1, x7bound::readBound(), line, data, a_ftstat);
  return 0;
}

PLTstatus x7WriteObjMgrToFile(VYDConstString host, VYDConstString user, VYDConstString fileName,
                              sysObjSet* vObjMgr, integer* mfail) {
  static const char func[] = "x7WriteObjMgrToFile";
  PLTstatus dstat = 0;
  integer code = 0;
  ftStatus_t ftstat = 0;
  x7::TempFile beside;
  *mfail = 0;
  SetPtr lines = exchangeLines(vObjMgr);

  // A file that cannot be created, or a transfer or replacement that fails, is reported:
  // the CAD side would otherwise wait for an answer that was never written.
  osCheckCreate(host, user, fileName, &code);
  if (code != 0 && code != 17) {
    feput_trace(func, "CAN'T WRITE TO %s (host %s, user %s, code %d)", fileName ? fileName : "",
                host ? host : "", user ? user : "", code);
    dstat = showFileMessage(code, fileName, kFailed, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    goto cleanup;
  }
  // Written beside the target and then renamed over it, so that the former file stays
  // whole until the new one is complete. The file beside is made new under its unique
  // name and written through its own handle: whatever someone else put under that name
  // is never written through, and only the file written is renamed over the target.
  {
    PLTstatus made = 0;
    if ((dstat = x7::tempBeside(host, user, fileName ? fileName : "", &beside, &made, &ftstat)) != 0) goto cleanup;
    if (made == 0 && ftstat == 0) dstat = x7ftTempWriteStringSet(beside.get(), lines, &ftstat, mfail);
    else *mfail = made;
    if (dstat) goto cleanup;
  }
  if (*mfail != 0 || ftstat != 0) {
    feput_trace(func, "%s could not be created", fileName);
    const integer failure = *mfail ? *mfail : kFailed;
    *mfail = 0;
    dstat = showFileMessage(ftstat ? ftstat : -1, fileName, failure, func, __LINE__);
    if (dstat == 0) *mfail = failure;
    goto cleanup;
  }
  if (ftTempRename(beside.get(), bareName(host, user, fileName).c_str(), &ftstat) != 0 || ftstat != 0) {
    feput_trace(func, "%s could not be created", fileName);
    // A file beside that someone took away was not refused to us: it was not transferred.
    dstat = showFileMessage(ftstat == FT_TEMP_MOVED ? 0 : 13, fileName, kFailed, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
  }

cleanup:
  low_set_destroy(&lines);
  return dstat;
}

sysObjSet* x7ReadObjMgrFromText(const char* text, size_t size) {
  ExchangeReader reader;
  // Line by line as the file is read: a line ends at LF, a CR before it goes with it, and
  // a NUL byte ends the line's text.
  std::string line;
  for (size_t at = 0; at < size;) {
    const void* nl = std::memchr(text + at, '\n', size - at);
    const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text) : size;
    line.assign(text + at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    readExchangeLine(line.c_str(), &reader);
    at = end + 1;
  }
  sysObjSet* set = reader.set;
  reader.set = nullptr;
  return set;
}

PLTstatus x7ReadFileToObjMgr(VYDConstString host, VYDConstString user, VYDConstString fileName,
                             sysObjSet** vObjMgr, integer* mfail) {
  static const char func[] = "x7ReadFileToObjMgr";
  ExchangeReader reader;
  ftStatus_t ftstat = 0;
  bool bytes = false;
  *mfail = 0;
  // The lines build the object manager as they are read, none of them kept; what they
  // build stays within what a file of its size may build.
  PLTstatus dstat = asBytes(&bytes);
  if (dstat) goto cleanup;
  reader.bounded = true;
  reader.bound = x7bound::readBound();
  reader.stated = x7bound::statedSize(host, user, fileName);
  *mfail = ftReadLinesEachWithin(host, user, fileName, bytes ? 0 : 1, reader.bound, readExchangeLine, &reader,
                                  &ftstat);
  if (*mfail == 0 && x7bound::overBound(ftstat)) {
    dstat = x7bound::showRefusal(ftstat, host, user, fileName, func, mfail, reader.bound);
    goto cleanup;
  }
  if (*mfail == 0 && ftstat == 0 && reader.over) {
    dstat = x7bound::showOverBuilt(fileName, ftBuildBound(reader.judged), func, mfail);
    goto cleanup;
  }
  if (ftstat != 0 || *mfail != 0) {
    integer code = 0;
    osAccess(host, user, fileName, PLT_OS_READ, &code);
    *mfail = 0;
    dstat = showFileMessage(code, fileName, kFailed, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    goto cleanup;
  }
  *vObjMgr = reader.set;
  reader.set = nullptr;

cleanup:
  sys_objset_rm(&reader.set);
  return dstat;
}

PLTstatus x7WriteExchangeFile(sysObjSet* vObjMgr, VYDConstString fileName, string* exFilePath,
                              integer* mfail) {
  static const char func[] = "x7WriteExchangeFile";
  string host = nullptr;
  string map = nullptr;
  string expanded = nullptr;
  string path = nullptr;
  integer format = -1;
  *mfail = 0;
  PLTstatus dstat = x7GetExmapHost(&host, mfail);
  if (dstat) goto cleanup;
  dstat = x7ReadExchngMapInCom(&map, mfail);
  if (dstat || *mfail) goto cleanup;
  if (!map || !*map) {
    dstat = show("87x0WkBnch500", nullptr, *mfail, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    goto cleanup;
  }
  osExpandPath(host, nullptr, map, &expanded, &format);
  if (format != PLT_PATH_UNIX && format != PLT_PATH_WINDOWS) {
    dstat = show("87x0WkBnch510", nullptr, *mfail, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    goto cleanup;
  }
  path = sysIndConstructPath(format, map, fileName);
  if (!path) {
    dstat = show("87x0WkBnch510", nullptr, *mfail, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    goto cleanup;
  }
  dstat = x7WriteObjMgrToFile(host, nullptr, path, vObjMgr, mfail);
  if (dstat == 0 && *mfail == 0) *exFilePath = nlsStrDup(path);

cleanup:
  nlsStrFree(path);
  nlsStrFree(expanded);
  nlsStrFree(map);
  return dstat;
}

PLTstatus x7StoreExchngMapInCom(sysObjSet* vObjMgr, integer* mfail) {
  static const char func[] = "x7StoreExchngMapInCom";
  PLTstatus dstat = 0;
  string svrMap = nullptr;
  string svrHost = nullptr;
  sysObj* command = nullptr;
  const char* exmap = nullptr;
  *mfail = 0;
  if (!vObjMgr) {
    dstat = PLT_ERR_NOMETHOD;
    goto refused;
  }
  command = sys_objset_obj_get(vObjMgr, "COMMAND");
  if (!command) return 0;
  if (!sys_obj_slot_exists(command, "EXMAP")) {
    dstat = PLT_ERR_NOMETHOD;
    goto refused;
  }
  dstat = x7GetSvrExMapAndHost(&svrMap, &svrHost, mfail);
  if (dstat) goto cleanup;
  if (*mfail) goto refused;
  exmap = svrMap && *svrMap ? svrMap : sys_obj_slotvalue_get(command, "EXMAP");
  dstat = _g3GlobVarPut(kWorkbench, 0, kWorkbench, kExchMp, "g0Exmap", exmap, mfail);
  if (dstat) goto cleanup;
  if (*mfail) goto refused;
  if (sys_obj_slot_exists(command, "RELEASEMAP")) {
    dstat = _g3GlobVarPut(kWorkbench, 0, kWorkbench, kExchMp, "g0ReleaseMap",
                          sys_obj_slotvalue_get(command, "RELEASEMAP"), mfail);
    if (dstat) goto cleanup;
    if (*mfail) goto refused;
  }
  goto cleanup;

refused : {
  PLTstatus shown = show("23x0WkBnch018", nullptr, *mfail, func, __LINE__);
  if (dstat == 0) dstat = shown;
}

cleanup:
  nlsStrFree(svrMap);
  nlsStrFree(svrHost);
  return dstat;
}

PLTstatus x7ReadExchngMapInCom(string* exchange_map, integer* mfail) {
  static const char func[] = "x7ReadExchngMapInCom";
  string value = nullptr;
  *mfail = 0;
  PLTstatus dstat = _g3GlobVarGet(kWorkbench, 0, kWorkbench, kExchMp, "g0Exmap", &value, mfail);
  if (dstat) goto cleanup;
  if (*mfail) {
    dstat = show("23x0WkBnch019", nullptr, *mfail, func, __LINE__);
    goto cleanup;
  }
  if (value) {
    *exchange_map = value;
    value = nullptr;
    goto cleanup;
  }
  *mfail = kFailed;
  dstat = show("23x0WkBnch019", nullptr, *mfail, func, __LINE__);

cleanup:
  nlsStrFree(value);
  return dstat;
}

PLTstatus x7GetExmapHost(string* host, integer* mfail) {
  *mfail = 0;
  return exmapHost("VYD_EXCHG_HOST", "VYDEXMAPHOST", host);
}

PLTstatus x7GetRelmapHost(string* host, integer* mfail) {
  *mfail = 0;
  return exmapHost("VYDEXMAPHOST", nullptr, host);
}

PLTstatus x7CheckPermsOnExchngMap(string exmap, integer* perm, integer* mfail) {
  string host = nullptr;
  integer code = -1;
  *mfail = 0;
  *perm = 0;
  PLTstatus dstat = x7GetExmapHost(&host, mfail);
  if (dstat) return dstat;
  PLTstatus asked = osAccess(host, nullptr, exmap, PLT_OS_WRITE, &code);
  if (asked != 0) *perm = code == 0 ? 1 : code == 13 ? 0 : -1;
  else *perm = code == 0 ? 1 : 0;
  return 0;
}

PLTstatus x7GetSvrExMapAndHost(string* exmap, string* exchghost, integer* mfail) {
  static const char func[] = "x7GetSvrExMapAndHost";
  *mfail = 0;
  *exmap = nullptr;
  *exchghost = nullptr;
  string workHost = nullptr;
  PLTstatus dstat = smGetSessionCurWrkHost(&workHost);
  if (dstat) return dstat;
  HostKeys keys(workHost);
  if (keys.status) return keys.status;
  std::string map, host;
  const bool hasMap = keys.get("VYD_EXCHG_MAP", &map);
  const bool hasHost = keys.get("VYD_EXCHG_HOST", &host);
  if (hasMap != hasHost) {
    dstat = show("93PdmSessn020", nullptr, *mfail, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    return dstat;
  }
  if (hasMap) *exmap = nlsStrDup(map.c_str());
  if (hasHost) *exchghost = nlsStrDup(host.c_str());
  return 0;
}

PLTstatus x7GetSvrExchgFileName(VYDConstString oldXmapFilename, string* newXmapFilename, integer* mfail) {
  static const char func[] = "x7GetSvrExchgFileName";
  PLTstatus dstat = 0;
  string map = nullptr;
  string host = nullptr;
  string user = nullptr;
  NVSET params = nullptr;
  integer code = -1;
  std::string tail;
  *mfail = 0;
  *newXmapFilename = nullptr;
  if (!oldXmapFilename) return 0;
  dstat = x7GetSvrExMapAndHost(&map, &host, mfail);
  if (dstat || *mfail) goto cleanup;
  if (!map || !*map) {
    *newXmapFilename = nlsStrDup(oldXmapFilename);
    goto cleanup;
  }
  dstat = smGetSessionUsrName(&user);
  if (dstat) goto cleanup;
  tail = x7GetPathTail(nullptr, nullptr, oldXmapFilename);
  osAccess(host, user, map, PLT_OS_WRITE, &code);
  // Only a plain last component may land in the server-side map: a name whose tail still
  // holds a separator of either kind, or is "." or "..", or is empty would reach files
  // outside it.
  if (code == 0 && (tail.empty() || tail == "." || tail == ".." || tail.find_first_of("/\\") != std::string::npos)) {
    feput_trace(func, "invalid exchange file name [%s]", oldXmapFilename);
    code = -2;
  }
  if (code == 0) {
    *newXmapFilename = nlsStrDup((std::string(map) + ruleSeparator(map) + tail).c_str());
    goto cleanup;
  }
  dstat = dlow_nvs_set(&params, "FILE", code == -2 ? oldXmapFilename : map);
  if (dstat == 0) dstat = dlow_nvs_set(&params, "USER", user ? user : "");
  if (dstat == 0) dstat = dlow_nvs_set(&params, "HOST", host ? host : "");
  if (dstat == 0) dstat = show("93PdmSessn010", params, *mfail, func, __LINE__);
  if (dstat == 0) *mfail = kFailed;

cleanup:
  dlow_nvs_destroy(&params);
  nlsStrFree(map);
  nlsStrFree(host);
  return dstat;
}

namespace {

// The check itself, showing nothing: *within the directory it was made against.
PLTstatus acceptedInMap(VYDConstString name, VYDConstString dir, bool windowsToo, bool* inside, std::string* within,
                        integer* mfail) {
  string host = nullptr;
  std::string real;
  *inside = false;
  *mfail = 0;
  PLTstatus dstat = x7GetExmapHost(&host, mfail);
  if (dstat || *mfail) return dstat;
  if (dir) *within = dir;
  else if ((dstat = sessionMap(within, mfail)) != 0 || *mfail) return dstat;
  const bool windows = isWindowsHost(host);
  if (namedInside(windows, *within, name) && (!windowsToo || windows || namedInside(true, *within, name))) {
    real = realPlace(host, name);
    if (within->empty()) {
      string local = nullptr;
      osLocalPath(host, nullptr, name, &local);
      *inside = !real.empty() && local && real == local;  // no link on the way
      nlsStrFree(local);
    } else {
      *inside = placedWithin(real, realPlace(host, within->c_str()));
    }
    if (!*inside && !real.empty()) dstat = inOwnerDirectory(real, inside);
  }
  return dstat;
}

}  // namespace

PLTstatus x7ExchgFileIsInMap(VYDConstString name, VYDConstString dir, VYDConstString pathFormat, int* inside,
                             integer* mfail) {
  std::string within;
  bool accepted = false;
  PLTstatus dstat = acceptedInMap(name, dir, sysIndPathFormatFromStr(pathFormat) == PLT_PATH_WINDOWS, &accepted,
                                  &within, mfail);
  *inside = dstat == 0 && *mfail == 0 && accepted;
  if (!*inside) feput_trace("x7ExchgFileIsInMap", "not a file of the exchange map [%s] (map [%s])", name ? name : "", within.c_str());
  return dstat;
}

PLTstatus x7CheckExchgFileName(VYDConstString name, VYDConstString dir, integer* mfail) {
  static const char func[] = "x7CheckExchgFileName";
  std::string within;
  bool inside = false;
  PLTstatus dstat = acceptedInMap(name, dir, false, &inside, &within, mfail);
  if (dstat || *mfail || inside) return dstat;
  feput_trace(func, "not a file of the exchange map [%s] (map [%s])", name ? name : "", within.c_str());
  dstat = showFileMessage(2, name, kFailed, func, __LINE__);
  if (dstat == 0) *mfail = kFailed;
  return dstat;
}

PLTstatus x7GetSvrExchgFileInMap(VYDConstString cadName, string* svrName, integer* mfail) {
  PLTstatus dstat = x7GetSvrExchgFileName(cadName, svrName, mfail);
  if (dstat || *mfail || !*svrName || !**svrName) return dstat;  // no name: the caller's own case
  dstat = x7CheckExchgFileName(*svrName, nullptr, mfail);
  if (dstat || *mfail) {
    nlsStrFree(*svrName);
    *svrName = nullptr;
  }
  return dstat;
}

string x7MapPath(VYDConstString attr, VYDConstString val, VYDConstString exMap) {
  static const char* const kMapped[] = {"EXTERNAL_LOCATION", "PATH", "FILENAME", "DATAFILE"};
  if (!attr || !val || !exMap) return nullptr;
  // The value comes from the CAD side: a tail that is "." or "..", or that still holds a
  // separator of the other kind, would name a file outside the exchange map.
  const std::string_view tail = x7GetPathTail(nullptr, nullptr, val);
  if (tail == "." || tail == ".." || tail.find_first_of("/\\") != std::string_view::npos) return nullptr;
  for (const char* name : kMapped)
    if (std::strcmp(attr, name) == 0) return nlsStrDup((std::string(exMap) + ruleSeparator(exMap) + std::string(tail)).c_str());
  return nullptr;
}

VYDConstString x7GetPathTail(VYDConstString /*host*/, VYDConstString /*user*/, VYDConstString path) {
  if (!path) return nullptr;
  const char* sep = std::strrchr(path, ruleSeparator(path));
  return sep ? sep + 1 : path;
}

string x7GetPathHead(VYDConstString /*host*/, VYDConstString /*user*/, VYDConstString path) {
  if (!path) return nullptr;
  const char* sep = std::strrchr(path, ruleSeparator(path));
  if (!sep) return nullptr;
  return nlsStrDup(std::string(path, static_cast<size_t>(sep - path)).c_str());
}

int x7IsModelFileName(VYDConstString fileName) {
  static const char kModel[] = ".model";
  if (!fileName) return 0;
  for (const char* at = std::strstr(fileName, kModel); at; at = std::strstr(at + 1, kModel)) {
    const char next = at[sizeof kModel - 1];
    if (!((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) return 1;
  }
  return 0;
}

PLTstatus x7StoreCatiaPrefsInCom(sysObjSet* vObjMgr, integer* mfail) {
  static const char func[] = "x7StoreCatiaPrefsInCom";
  static const char* const missing[] = {"Couldn't get Catia_Max_Active_Data Slot", "Couldn't get Catia_Max_Index Slot",
                                        "Couldn't get Catia_Total_Overlay_Index Slot",
                                        "Couldn't get Catia_Session_Manager Slot"};
  *mfail = 0;
  if (!vObjMgr) {
    feput_trace(func, "no ObjMgr!");
    *mfail = kFailed;
    return 0;
  }
  sysObj* command = sys_objset_obj_get(vObjMgr, "COMMAND");
  if (!command) {
    feput_trace(func, "Could not get Command Obj!");
    return 0;
  }
  bool anyMissing = false;
  return x7StoreCatiaLimits(command, func, missing, &anyMissing, mfail);
}

PLTstatus x7ReadCatiaPrefsInCom(string* CatiaMaxData, string* CatiaMaxIndex, string* CatiaTotalOverlayIndex,
                                string* CatiaSessionManager, integer* mfail) {
  static const char func[] = "x7ReadCatiaPrefsInCom";
  static const char* const names[] = {"CatiaMaxData", "CatiaMaxIndex", "CatiaTotalOverlayIndex",
                                      "CatiaSessionManager"};
  string* outs[] = {CatiaMaxData, CatiaMaxIndex, CatiaTotalOverlayIndex, CatiaSessionManager};
  *mfail = 0;
  for (string* out : outs) *out = nullptr;
  for (int i = 0; i < 4; ++i) {
    PLTstatus dstat = _g3GlobVarGet(kWorkbench, 0, kWorkbench, kCatPrf, kLimitVars[i], outs[i], mfail);
    if (dstat != 0) {
      feput_trace_failed(func, "g3GlobVarGet");
      return dstat;
    }
    if (*mfail != 0) {
      feput_trace_mfailed(func, "g3GlobVarGet");
      return 0;
    }
    if (*outs[i]) feput_trace(func, "%s is set to %s", names[i], *outs[i]);
    else feput_trace(func, "%s not set", names[i]);
  }
  return 0;
}

}  // extern "C"

// Read as x7ftReadStringSet reads, within the caller's bound.
PLTstatus x7bound::readStringSetWithin(const char* host, const char* user, const char* path, long long bound,
                                       SetOfStrings* a_set, ftStatus_t* a_ftstat, integer* mfail) {
  *mfail = 0;
  bool bytes = false;
  PLTstatus st = asBytes(&bytes);
  if (st) return st;
  *mfail = ftReadStringSetWithin(host, user, path, bytes ? 0 : 1, bound, a_set, a_ftstat);
  return 0;
}
