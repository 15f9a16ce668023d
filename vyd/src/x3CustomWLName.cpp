// The name a file from the exchange map gets in the product work location: the name the
// sender proposes, or the exchange-map name when the site keeps original names and no
// file of that name is there yet; then the exit of the file's kind may change it. A
// proposed name that could place the file outside the work location is refused.
#include "vyd/src/x3Custom.h"

#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/svr/methodentry.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/os.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

constexpr integer kFailed = 1001;

// Whether the exchange-map name is still free in the product work location. Only a free
// name ("no such file") is; an existing file or a failed test keeps the proposed one.
PLTstatus nameIsFree(const char* xmapName, bool* isFree, integer* mfail) {
  *isFree = false;
  string path = nullptr, host = nullptr, user = nullptr;
  PLTstatus dstat = x7ConstrFileNameForWL(xmapName, &path, &host, &user, mfail);
  if (dstat == 0 && *mfail == 0) {
    integer code = -1;
    osAccess(host, user, path, PLT_OS_EXISTS, &code);
    *isFree = code == 2;
  }
  nlsStrFree(path);
  nlsStrFree(host);
  nlsStrFree(user);
  return dstat;
}

// The exit of a file kind that may rename: the first kind the class is or lies below.
const char* exitOf(MetaPtr meta, const char* cls, bool* copyOnly) {
  *copyOnly = false;
  if (g7IsUnderParent(meta, cls, "x0CatPrd")) return "x0CatPrd";
  if (g7IsUnderParent(meta, cls, "x0CTFile")) return "x0CTFile";
  if (g7IsUnderParent(meta, cls, "x0CatClg")) return "x0CatClg";
  *copyOnly = g7IsUnderParent(meta, cls, "x0CatPrc") || g7IsUnderParent(meta, cls, "x0MapFle");
  return nullptr;
}

PLTstatus askExit(const char* kind, PLTconstString classname, const std::string& proposed, string* newFilename,
                  integer* mfail) {
  const std::string k = kind;
  if (k == "x0CatPrd") return _x3PrdFileNameInWL(classname, 0, classname, proposed.c_str(), newFilename, mfail);
  if (k == "x0CTFile") return _x3CmpFileNameInWL(classname, 0, classname, proposed.c_str(), newFilename, mfail);
  return _x3ClgFileNameInWL(classname, 0, classname, proposed.c_str(), newFilename, mfail);
}

}  // namespace

extern "C" PLTstatus vydg0GenBinx3FileNameInWL(PLTconstString classname, PLTconstString xmapUser,
                                              PLTconstString xmapHost, PLTconstString xmapPath,
                                              PLTconstString defaultFilename, string* newFilename, integer* mfail) {
  static const char label[] = "g0GenBin:x3FileNameInWL";
  X3_REQUIRE({{classname, "classname"},
              {xmapUser, "xmapUser"},
              {xmapHost, "xmapHost"},
              {xmapPath, "xmapPath"},
              {newFilename, "newFilename"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *newFilename = nullptr;
  const std::string xmapName = x7GetPathTail(xmapHost, xmapUser, xmapPath);
  const bool hasDefault = defaultFilename && *defaultFilename;
  string origName = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_USE_ORIG_NAME_FOR_PRODUCT", &origName);
  bool useXmapName = !hasDefault;
  if (dstat == 0 && hasDefault && nlsStrCmp(origName, "ON") == 0) dstat = nameIsFree(xmapName.c_str(), &useXmapName, mfail);
  const std::string proposed = useXmapName ? xmapName : std::string(defaultFilename ? defaultFilename : "");
  MetaPtr meta = nullptr;
  if (dstat == 0 && *mfail == 0 && !x7IsSafeRelativeName(proposed.c_str())) {
    feput_trace(label, "refused name [%s]", proposed.c_str());
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0) dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0 && *mfail == 0) {
    bool copyOnly = false;
    const char* kind = exitOf(meta, classname, &copyOnly);
    if (kind) dstat = askExit(kind, classname, proposed, newFilename, mfail);
    else if (copyOnly) *newFilename = nlsStrDup(proposed.c_str());
    else *mfail = kFailed;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3FileNameInWL)

// The per-kind exits keep the proposed name; a site replaces them to rename its files.
#define X3_NAME_EXIT(cls, msg)                                                                          \
  extern "C" PLTstatus vyd##cls##msg(PLTconstString classname, PLTconstString oldFilename, string* newFilename, \
                                     integer* mfail) {                                                   \
    X3_REQUIRE({{classname, "classname"}, {oldFilename, "oldFilename"}, {newFilename, "newFilename"},   \
                {mfail, "mfail"}});                                                                      \
    *newFilename = nlsStrDup(oldFilename);                                                              \
    return x3::neutral(#cls ":" #msg, mfail);                                                           \
  }                                                                                                      \
  METHOD_ENTRY(vyd##cls##msg)

X3_NAME_EXIT(x0CatPrd, x3PrdFileNameInWL)
X3_NAME_EXIT(x0CTFile, x3CmpFileNameInWL)
X3_NAME_EXIT(x0CatClg, x3ClgFileNameInWL)
