// The CATIA catalog file class x0CatClg: the name a catalog is shown by, a new catalog made
// from the file CATIA wrote into its exchange map (copied into the product work location
// and registered), and an existing catalog's vault file replaced from the exchange map
// after its attributes are brought up to date. The sender runs creation and update in a
// database frame of its own and undoes the database side of a refusal.
#include <string>

#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/ft.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x0CatClg";
constexpr integer kFailed = 1001;
constexpr integer kNoSuchFile = 2;

// The exchange map's side of a copy: the caller's host and user, or the exchange-map host
// and the session user where none is given (own copies either way).
struct ExchangeSide {
  Str host, user;
  PLTstatus take(const char* label, PLTconstString xmapHost, PLTconstString xmapUser, integer* mfail) {
    if (xmapUser) {
      user.reset(nlsStrDup(xmapUser));
    } else {
      string u = nullptr;
      G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&u));
      user.reset(nlsStrDup(u));
      feput_trace(label, "Session user name = [%s]", user.c() ? user.c() : "");
    }
    if (xmapHost) {
      host.reset(nlsStrDup(xmapHost));
      return 0;
    }
    string h = nullptr;  // the configuration's text
    G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&h, mfail));
    host.reset(nlsStrDup(h));
    feput_trace(label, "Session host name = [%s]", host.c() ? host.c() : "");
    return 0;
  }
};

void traceCopy(const char* label, const ExchangeSide& x, PLTconstString xmapPath, const char* user, const char* host,
               const char* path) {
  feput_trace(label, "Source user name = [%s]", x.user.c() ? x.user.c() : "");
  feput_trace(label, "Source host name = [%s]", x.host.c() ? x.host.c() : "");
  feput_trace(label, "Source file name = [%s]", xmapPath);
  feput_trace(label, "Destination user name = [%s]", user ? user : "");
  feput_trace(label, "Destination host name = [%s]", host ? host : "");
  feput_trace(label, "Destination file name = [%s]", path ? path : "");
}

PLTstatus modelInfos(const char* label, ObjectPtr obj, NVSET infos, integer* mfail) {
  if (!infos) {
    feput_trace(label, "x3SetVydAttrModInf not called, because nvObjInfos is NULL");
    return 0;
  }
  return _x3SetVydAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
}

// A new catalog's file and object, step by step.
struct Creation {
  const char* label;
  PLTconstString className, xmapPath;
  NVSET infos;
  ObjectPtr* regObj;
  integer* mfail;
  ExchangeSide x;
  Str name, wlPath, wlHost, wlUser;

  // The work location must not hold the file yet, and the exchange map's file must be
  // readable; either refusal is shown and ends the creation with 1001.
  PLTstatus checkCopy() {
    integer code = -1;
    osAccess(wlHost.c(), wlUser.c(), wlPath.c(), PLT_OS_EXISTS, &code);
    if (code != kNoSuchFile) {
      *mfail = kFailed;
      return uiShowText1("40x0CatClg002", "CATALOGFILE", wlPath.c() ? wlPath.c() : "", 0, *mfail, kUnit, label,
                         __LINE__);
    }
    code = -1;
    PLTstatus st = osAccess(x.host.c(), x.user.c(), xmapPath, PLT_OS_READ, &code);
    if (st || code) {
      *mfail = kFailed;
      return uiShowText1("40x0CatClg001", "CATALOGFILE", xmapPath, 0, *mfail, kUnit, label, __LINE__);
    }
    return 0;
  }

  PLTstatus run() {
    G0_STEP(label, "_x3FileNameInWL",
            _x3FileNameInWL(className, 0, className, x.user.c() ? x.user.c() : "", x.host.c() ? x.host.c() : "",
                            xmapPath, nullptr, name.out(), mfail));
    G0_STEP(label, "x7ConstrFileNameForWL",
            x7ConstrFileNameForWL(name.c() ? name.c() : "", wlPath.out(), wlHost.out(), wlUser.out(), mfail));
    traceCopy(label, x, xmapPath, wlUser.c(), wlHost.c(), wlPath.c());
    G0_STEP(label, "checkCopy", checkCopy());
    ftStatus_t ft{};
    G0_CALL(label, "ftTransferAsBinary",
            ftTransferAsBinary(x.host.c(), x.user.c(), xmapPath, wlHost.c(), wlUser.c(), wlPath.c(), &ft));
    G0_STEP(label, "registerCopied",
            x3::registerCopied(label, className, wlHost.c(), wlUser.c(), wlPath.c(), regObj, mfail));
    if (!*regObj) {  // no owner took the path: registerCopied removed the copy
      *mfail = kFailed;
      return 0;
    }
    G0_STEP(label, "_x3CreateCatalogPostAtClass", _x3CreateCatalogPostAtClass(nullptr, 0, *regObj, infos, mfail));
    G0_STEP(label, "x3SetVydAttrModInf", modelInfos(label, *regObj, infos, mfail));
    feput_trace(label, "Update of CATIA file object in database ..");
    integer updFail = 0;
    G0_CALL(label, "_UpdateDbObjectAtClass", _UpdateDbObjectAtClass(nullptr, 0, *regObj, &updFail));
    // Dropped, the sender's frame would commit a catalog whose update failed.
    *mfail = updFail;
    return 0;
  }
};

// An existing catalog's update, step by step.
struct Update {
  const char* label;
  ObjectPtr catalog;
  PLTconstString xmapPath, xmapHost, xmapUser;
  NVSET infos;
  integer* mfail;
  ExchangeSide x;
  Str wlPath, wlHost, wlUser, backup;

  // Shows who may not change the catalog; the lookup's own failure is not passed on.
  PLTstatus refuse() {
    Str name;
    integer own = 0;
    _x3GetCatalogDispNameAtClass(nullptr, 0, catalog, name.out(), &own);
    NVSET params = nullptr;
    dlow_nvs_set(&params, "FILE", name.c() ? name.c() : "");
    PLTstatus st = uiShowText("23x0WkBnch032", params, 0, *mfail, kUnit, label, __LINE__);
    dlow_nvs_destroy(&params);
    return st;
  }

  PLTstatus run() {
    G0_CALL(label, "_x3ValidateSaveModelAtClass", _x3ValidateSaveModelAtClass(nullptr, 0, catalog, mfail));
    if (*mfail) return refuse();
    G0_STEP(label, "exchange side", x.take(label, xmapHost, xmapUser, mfail));
    G0_STEP(label, "_InflateHostAndFullPathAtClass", _InflateHostAndFullPathAtClass(nullptr, 0, catalog, nullptr, mfail));
    wlPath.reset(nlsStrDup(attr(catalog, "FullPath")));
    wlHost.reset(nlsStrDup(attr(catalog, "HostName")));
    wlUser.reset(nlsStrDup(attr(catalog, "UsrName")));
    traceCopy(label, x, xmapPath, wlUser.c(), wlHost.c(), wlPath.c());
    feput_trace(label, "Refresh database object ..");
    G0_STEP(label, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, catalog, mfail));
    G0_STEP(label, "_x3SetLastCatiaUpdateAtClass", _x3SetLastCatiaUpdateAtClass(nullptr, 0, catalog, mfail));
    G0_STEP(label, "x3SetVydAttrModInf", modelInfos(label, catalog, infos, mfail));
    G0_STEP(label, "_x3UpdateCatalogPostAtClass", _x3UpdateCatalogPostAtClass(nullptr, 0, catalog, infos, mfail));
    feput_trace(label, "Update of CATIA file object in database ..");
    G0_CALL(label, "_UpdateDbObjectAtClass", _UpdateDbObjectAtClass(nullptr, 0, catalog, mfail));
    if (*mfail) return 0;
    const char* tail = x7GetPathTail(wlHost.c(), wlUser.c(), wlPath.c() ? wlPath.c() : "");
    G0_STEP(label, "_x3CreateBackupFileName",
            _x3CreateBackupFileName("x0WkBnch", 0, "x0WkBnch", tail ? tail : "", backup.out(), mfail));
    if (wlPath.c() && same(xmapPath, wlPath.c())) {
      feput_trace(label, "the catalog file is in place already");
      return 0;
    }
    return _x3CopyWorklocDir("x0WkBnch", 0, "x0WkBnch", x.host.c(), x.user.c(), wlHost.c(), wlUser.c(), xmapPath,
                             wlPath.c() ? wlPath.c() : "", backup.c(), PLT_OS_WRITE, mfail);
  }
};

}  // namespace

extern "C" PLTstatus vydx0CatClgx3GetCatalogDispName(ObjectPtr thisObj, string* vDisplayName, integer* mfail) {
  static const char label[] = "x0CatClg:x3GetCatalogDispName";
  X3_REQUIRE({{thisObj, "thisObj"}, {vDisplayName, "vDisplayName"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *vDisplayName = nullptr;
  PLTstatus dstat = _InflateDisplayedNameAtClass(nullptr, 0, thisObj, mfail);
  if (dstat == 0 && *mfail == 0) *vDisplayName = nlsStrDup(attr(thisObj, "DisplayedName"));
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatClgx3GetCatalogDispName)

extern "C" PLTstatus vydx0CatClgx3CreateCatiaCatalog(PLTconstString className, PLTconstString xmapPath,
                                                    PLTconstString xmapHost, PLTconstString xmapUser,
                                                    NVSET nvsObjInfos, ObjectPtr* newRegFileObj, integer* mfail) {
  static const char label[] = "x0CatClg:x3CreateCatiaCatalog";
  X3_REQUIRE({{className, "className"}, {xmapPath, "xmapPath"}, {newRegFileObj, "newRegFileObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *newRegFileObj = nullptr;
  Creation c{label, className, xmapPath, nvsObjInfos, newRegFileObj, mfail, {}, {}, {}, {}, {}};
  PLTstatus dstat = c.x.take(label, xmapHost, xmapUser, mfail);
  if (dstat == 0 && *mfail == 0) dstat = c.run();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatClgx3CreateCatiaCatalog)

extern "C" PLTstatus vydx0CatClgx3UpdateCatiaCatalog(ObjectPtr thisCatalogObj, PLTconstString xmapPath,
                                                    PLTconstString xmapHost, PLTconstString xmapUser,
                                                    NVSET nvsObjInfos, integer* mfail) {
  static const char label[] = "x0CatClg:x3UpdateCatiaCatalog";
  X3_REQUIRE({{thisCatalogObj, "thisCatalogObj"}, {xmapPath, "xmapPath"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  Update u{label, thisCatalogObj, xmapPath, xmapHost, xmapUser, nvsObjInfos, mfail, {}, {}, {}, {}, {}};
  PLTstatus dstat = u.run();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatClgx3UpdateCatiaCatalog)
