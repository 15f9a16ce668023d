// Path names handled by their own form, on no host: the format a path is written in, its
// last extension split off and put back, and its directory. UNIX paths separate by "/",
// WINDOWS paths by "\" (a "/" there separates too, as the host's mapping reads it).
#include <cctype>
#include <string>

#include "plt/nls.h"
#include "plt/os.h"

namespace {

bool knownFormat(integer format) { return format == PLT_PATH_UNIX || format == PLT_PATH_WINDOWS; }

// The position of the last separator of the format, npos when there is none.
size_t lastSeparator(integer format, const std::string& path) {
  return path.find_last_of(format == PLT_PATH_WINDOWS ? "\\/" : "/");
}

}  // namespace

extern "C" {

PLTstatus sysExpandPath(PLTconstString path, string* expanded, integer* pathFormat) {
  if (!expanded || !pathFormat) return PLT_ERR_ARG;
  *expanded = nullptr;
  *pathFormat = -1;
  if (!path || !*path) return PLT_ERR_ARG;
  const std::string p = path;
  const bool drive = p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
  *pathFormat = drive || p.find('\\') != std::string::npos ? PLT_PATH_WINDOWS : PLT_PATH_UNIX;
  *expanded = nlsStrDup(path);
  return 0;
}

PLTstatus sysIndSplitNameExt(integer pathFormat, PLTconstString path, string* name, string* ext) {
  if (!name || !ext) return PLT_ERR_ARG;
  *name = *ext = nullptr;
  if (!path || !knownFormat(pathFormat)) return PLT_ERR_ARG;
  const std::string p = path;
  const size_t sep = lastSeparator(pathFormat, p);
  const size_t start = sep == std::string::npos ? 0 : sep + 1;
  const size_t dot = p.rfind('.');
  if (dot == std::string::npos || dot <= start) {
    *name = nlsStrDup(path);
    return 0;
  }
  *name = nlsStrDup(p.substr(0, dot).c_str());
  *ext = nlsStrDup(p.substr(dot + 1).c_str());
  return 0;
}

PLTstatus sysSplitNameExt(PLTconstString path, string* name, string* ext) {
  if (!name || !ext) return PLT_ERR_ARG;
  *name = *ext = nullptr;
  string expanded = nullptr;
  integer format = -1;
  PLTstatus st = sysExpandPath(path, &expanded, &format);
  nlsStrFree(expanded);
  return st ? st : sysIndSplitNameExt(format, path, name, ext);
}

string sysIndCombineNameExt(integer pathFormat, PLTconstString name, PLTconstString ext) {
  if (!name || !knownFormat(pathFormat)) return nullptr;
  std::string out = name;
  if (ext && *ext) out.append(".").append(ext);
  return nlsStrDup(out.c_str());
}

string sysIndGetPathHead(integer pathFormat, PLTconstString path) {
  if (!path || !knownFormat(pathFormat)) return nullptr;
  const std::string p = path;
  const size_t sep = lastSeparator(pathFormat, p);
  if (sep == std::string::npos) return nlsStrDup("");
  // The root keeps its separator: "/" on UNIX, "D:\" on WINDOWS.
  const bool root = sep == 0 || (pathFormat == PLT_PATH_WINDOWS && sep == 2 && p[1] == ':');
  return nlsStrDup(p.substr(0, root ? sep + 1 : sep).c_str());
}

}  // extern "C"

extern "C" {

integer sysIndPathFormatFromStr(PLTconstString name) {
  if (!name) return -1;
  std::string n = name;
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n == "UNIX") return PLT_PATH_UNIX;
  if (n == "WINDOWS") return PLT_PATH_WINDOWS;
  return -1;
}

string sysIndGetPathTail(integer pathFormat, PLTconstString path) {
  if (!path || !knownFormat(pathFormat)) return nullptr;
  const std::string p = path;
  const size_t sep = lastSeparator(pathFormat, p);
  return nlsStrDup(sep == std::string::npos ? path : p.substr(sep + 1).c_str());
}

PLTstatus sysCheckValidDirPath(PLTconstString path) {
  if (!path || !*path) return PLT_ERR_ARG;
  const std::string p = path;
  for (unsigned char c : p)
    if (c < 0x20 || c == 0x7F) return PLT_ERR_ARG;
  const bool drive = p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
                     (p[2] == '\\' || p[2] == '/');
  const bool share = p.compare(0, 2, "\\\\") == 0;
  if (!drive && !share && p[0] != '/') return PLT_ERR_ARG;
  // A "." or ".." between separators of either kind would let the name leave the place it
  // seems to name.
  const char* seps = drive || share ? "\\/" : "/";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find_first_of(seps, start);
    if (end == std::string::npos) end = p.size();
    const std::string part = p.substr(start, end - start);
    if (part == "." || part == "..") return PLT_ERR_ARG;
    start = end + 1;
  }
  return 0;
}

}  // extern "C"
