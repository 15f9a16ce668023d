// Copying and linking CATIA files between hosts: an existing target is moved aside to a
// backup in its directory and put back when the transfer fails; linking replaces the
// target by a symbolic link made with "ln" on the destination host, and every obstacle
// to a link falls back to a copy. Also the mm/inch conversion and the occurrence test.
#include "vyd/vydutil/x7Funcs.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plt/cfg.h"
#include "plt/ft.h"
#include "plt/homestore.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/obj.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "platform/msg/pltmess.h"
#include "fep/msg/fepmethod.h"
#include "vyd/msg/vydmess.h"
#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "plt/objlist.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

const char kUnit[] = "x7Funcs";
constexpr integer kFailed = 1001;
constexpr integer kSourceMissing = 31100;
constexpr integer kSourceDenied = 31101;
constexpr integer kCopyFailed = 31102;

// An empty value is a value: it is set, and it is not "YES".
bool isYes(const char* key, bool* set) {
  string v = nullptr;
  *set = cfgGetValue(key, &v) == 0 && v;
  return *set && std::strcmp(v, "YES") == 0;
}

bool same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

PLTstatus showTarget(const char* target, integer mfail, const char* func, int line) {
  return uiShowText1("83x0WkBnch001", "FILE", target ? target : "", 0, mfail, kUnit, func, line);
}

// The failed transfer reported by the source's access code.
PLTstatus reportCopyFailure(const char* host, const char* user, const char* source, const char* target,
                            integer* mfail, const char* func) {
  integer code = -1;
  osAccess(host, user, source, PLT_OS_READ, &code);
  const char* id = "99x0WkBnch001";
  integer failure = kCopyFailed;
  if (code == 2) {
    id = "99x0WkBnch002";
    failure = kSourceMissing;
  } else if (code == 13) {
    id = "99x0WkBnch003";
    failure = kSourceDenied;
  }
  NVSET params = nullptr;
  PLTstatus st = dlow_nvs_set(&params, "SOURCE", source ? source : "");
  if (st == 0) st = dlow_nvs_set(&params, "TARGET", target ? target : "");
  if (st == 0) st = dlow_nvs_set(&params, "HOST", host ? host : "");
  if (st == 0) st = uiShowText(id, params, 0, *mfail, kUnit, func, __LINE__);
  if (st == 0 || failure != kCopyFailed) *mfail = failure;
  dlow_nvs_destroy(&params);
  return st;
}

// The leading decimal number of a text (sign, digits with at most one point, an optional
// exponent); strtod alone would also take hexadecimal numbers, "inf" and "nan".
std::string decimalPrefix(const char* text) {
  const char* s = text;
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  const char* p = s;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  bool any = p > digits;
  if (*p == '.') {
    const char* frac = ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    any = any || p > frac;
  }
  if (!any) return "0";
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (std::isdigit(static_cast<unsigned char>(*e))) {
      while (std::isdigit(static_cast<unsigned char>(*e))) ++e;
      p = e;
    }
  }
  return std::string(s, static_cast<size_t>(p - s));
}

PLTstatus convertLength(const char* text, bool toInch, string* out) {
  // The decimal point, whatever the user's locale: the CAD side writes it so.
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = current ? current : "C";
  std::setlocale(LC_NUMERIC, "C");
  const double v = std::strtod(decimalPrefix(text).c_str(), nullptr);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%f", toInch ? v / 25.4 : v * 25.4);
  std::setlocale(LC_NUMERIC, saved.c_str());
  *out = nlsStrDup(buf);
  return 0;
}

}  // namespace

extern "C" {

int x7CheckLink(VYDConstString targetSystem) {
  bool linkSet = false, v5Set = false;
  const bool link = isYes("PLENT_ENABLE_LINK", &linkSet);
  if (same(targetSystem, "V5")) {
    const bool v5 = isYes("PLENT_ENABLE_LINK_V5", &v5Set);
    return v5 || (!v5Set && link) ? 1 : 0;
  }
  return link ? 1 : 0;
}

PLTstatus x7CopyOrLinkCATIAFile(VYDConstString className, VYDConstString targetSystem, int bCreateLink,
                                VYDConstString sHost, VYDConstString sUser, VYDConstString sFullPath,
                                VYDConstString dHost, VYDConstString dUser, VYDConstString dFullPath,
                                integer* mfail) {
  *mfail = 0;
  if (x7CheckLink(targetSystem) == 1 && bCreateLink != 0) {
    integer linkResult = 0;
    PLTstatus st = _x3CreateLink(className, 0, className, sHost, sUser, dHost, dUser, sFullPath, dFullPath, 0,
                                 &linkResult, mfail);
    if (st || *mfail) return st;
    if (linkResult == 0) return 0;
    feput_trace("x7CopyOrLinkCATIAFile", "no link for %s, copying", dFullPath ? dFullPath : "");
  }
  return x7CopyWorklocDir(sHost, sUser, dHost, dUser, sFullPath, dFullPath, nullptr, 0, mfail);
}

PLTstatus x7CopyWorklocDir(VYDConstString host, VYDConstString user, VYDConstString dhost, VYDConstString duser,
                           VYDConstString sourcefile, VYDConstString targetfile, VYDConstString backupfilename,
                           integer a_mode, integer* mfail) {
  static const char func[] = "x7CopyWorklocDir";
  PLTstatus dstat = 0;
  integer code = -1;
  bool movedAside = false;
  string head = nullptr;
  string temp = nullptr;
  std::string backupName, backupPath;
  ftStatus_t ftstat = 0;
  *mfail = 0;
  if (same(sourcefile, targetfile)) return 0;

  if (osAccess(dhost, duser, targetfile, a_mode, &code) == 0) code = 0;
  if (code == 13) {
    dstat = showTarget(targetfile, *mfail, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    goto cleanup;
  }
  if (code == 0) {
    head = x7GetPathHead(dhost, duser, targetfile);
    if (backupfilename) {
      backupName = backupfilename;
    } else if (head && osGetTempName(dhost, duser, head, &temp) == 0 && temp) {
      backupName = x7GetPathTail(dhost, duser, temp);
    }
    if (backupName.empty()) backupName = "Null";
    backupPath = std::string(head ? head : "Null") + "/" + backupName;
    integer there = -1;
    osAccess(dhost, duser, backupPath.c_str(), PLT_OS_EXISTS, &there);
    if (there == 0 && osRemove(dhost, duser, backupPath.c_str()) != 0)
      feput_trace(func, "osRemove of the old backup %s failed", backupPath.c_str());
    movedAside = true;
    if (osRename(dhost, duser, targetfile, backupName.c_str()) != 0) {
      dstat = showTarget(targetfile, *mfail, func, __LINE__);
      if (dstat == 0) *mfail = kFailed;
      goto cleanup;
    }
  } else if (code != 2 && code != -1) {
    // Nothing was copied: a caller must not take the target for the source's copy.
    feput_trace(func, "Sth. wrong accessing %s (code %d)", targetfile ? targetfile : "", code);
    dstat = showTarget(targetfile, *mfail, func, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    goto cleanup;
  }

  if (ftTransferAsBinary(host, user, sourcefile, dhost, duser, targetfile, &ftstat) != 0 || ftstat != 0) {
    if (movedAside &&
        osRename(dhost, duser, backupPath.c_str(), x7GetPathTail(dhost, duser, targetfile)) != 0)
      feput_trace(func, "osRename2 failed");
    *mfail = ftstat ? ftstat : kCopyFailed;
    dstat = reportCopyFailure(host, user, sourcefile, targetfile, mfail, func);
    goto cleanup;
  }
  if (movedAside && !backupfilename && osRemove(dhost, duser, backupPath.c_str()) != 0)
    feput_trace(func, "osRemove failed");

cleanup:
  nlsStrFree(temp);
  nlsStrFree(head);
  return dstat;
}

PLTstatus x7CreateLink(VYDConstString /*host*/, VYDConstString /*user*/, VYDConstString dhost, VYDConstString duser,
                       VYDConstString sourcefile, VYDConstString targetfile, integer a_mode, integer* link_rtncode,
                       integer* mfail) {
  static const char func[] = "x7CreateLink";
  integer code = -1;
  integer made = 0;
  *mfail = 0;
  *link_rtncode = 0;
  if (osAccess(dhost, duser, sourcefile, PLT_OS_READ, &code) != 0) {
    *link_rtncode = 1;
    feput_trace(func, "%s", code == 2    ? "sourcefile not found"
                            : code == 13 ? "Incorrect access permissions on sourcefile"
                            : code == -1 ? "Unable to determine sourcefile"
                                         : "Problem accessing sourcefile");
    return 0;
  }
  if (same(sourcefile, targetfile)) return 0;
  code = -1;
  osAccess(dhost, duser, targetfile, a_mode, &code);
  if (code == 13 || (code != 0 && code != 2 && code != -1)) {
    *link_rtncode = 1;
    feput_trace(func, "%s", code == 13 ? "Incorrect access permission on targetfile" : "Sth. wrong accessing targetfile");
    return 0;
  }
  if (code == 0) {
    PLTstatus st = osRemove(dhost, duser, targetfile);
    if (st) return st;
  }
  PLTstatus st = x7CreateSoftLink(sourcefile, targetfile, dhost, duser, &made, mfail);
  if (st || *mfail) return st;
  if (made == 1) *link_rtncode = 1;
  return 0;
}

PLTstatus x7CreateSoftLink(VYDConstString sourcefile, VYDConstString targetfile, VYDConstString host,
                           VYDConstString user, integer* a_rtncode, integer* mfail) {
  *mfail = 0;
  *a_rtncode = 0;
  // Each name is one element of the vector, so blanks and shell characters reach "ln" as
  // they stand.
  char* argv[] = {const_cast<char*>("ln"), const_cast<char*>("-f"), const_cast<char*>("-s"),
                  const_cast<char*>(sourcefile ? sourcefile : ""), const_cast<char*>(targetfile ? targetfile : ""),
                  nullptr};
  if (osExecuteSync(host ? host : "Null", user ? user : "Null", "ln", argv) != 0) {
    *a_rtncode = 1;
    feput_trace("x7CreateSoftLink", "Unable to create link");
  }
  return 0;
}

ObjectPtr x0CtxObjCache = nullptr;

}  // extern "C"

namespace {

// One server serves every user, so the context a builder left in x0CtxObjCache (after a
// failed build, say) must not reach the next message, which may be another user's: it is
// disposed of when each outermost message returns.
void dropCtxObjCache() {
  objDispose(x0CtxObjCache);
  x0CtxObjCache = nullptr;
}

[[maybe_unused]] const bool kCtxObjCacheDropped = msgRegisterEndOfMessage(dropCtxObjCache) == 0;

}  // namespace

extern "C" {

PLTstatus x7ReStoreCtx(VYDConstString className, ObjectPtr* ctxObj, integer* mfail) {
  MetaPtr meta = nullptr;
  string ctxName = nullptr;
  string cls = nullptr;
  string stated = nullptr;
  *mfail = 0;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaGetConstant(meta, className, "g4CtxNameC", &ctxName);
  if (dstat) return dstat;
  *ctxObj = nullptr;
  if (ctxName && (dstat = uiGetMethodObjectFromHome(ctxName, ctxObj))) return dstat;
  if (*ctxObj) {
    if ((dstat = objGetClass(*ctxObj, &cls))) return dstat;
    if (!same(cls, "g0RmvdOb")) {
      if ((dstat = objGetAttribute(*ctxObj, "Class", &stated))) return dstat;
      if (same(stated, ctxName)) return 0;
    }
    // A removed mark or an object of another class is no context: make a new one.
    objDispose(*ctxObj);
    *ctxObj = nullptr;
  }
  if (!ctxName) return 0;
  dstat = _ConstructItem(ctxName, 0, ctxName, ctxObj, mfail);
  if (dstat || *mfail) return dstat;
  return uiSetMethodObjectAtHome(ctxName, *ctxObj);
}

PLTstatus x7SetDbScopeFrmPref(integer* mfail) {
  ObjectPtr pref = nullptr;
  SetOfStrings scope = nullptr;
  int count = 0;
  *mfail = 0;
  PLTstatus dstat = _GetPrefFromSesObj("SavDbP", 0, "SavDbP", &pref, mfail);
  if (dstat == 0 && *mfail == 0 && pref) dstat = objNameValueSize(pref, "DatabaseSelectionList", &count);
  if (dstat == 0 && *mfail == 0 && count > 0) {
    scope = low_set_create_str(count);
    for (int i = 0; i < count && dstat == 0; ++i) {
      string name = nullptr, value = nullptr;
      dstat = objNameValueGet_byi(pref, "DatabaseSelectionList", i, &name, &value);
      if (dstat == 0 && name && value && value[0] == '+') low_set_add_str(scope, name);
    }
    // A failing read sets no scope at all rather than part of one.
    if (dstat == 0) dstat = smSetSessionDbScope(scope);
  }
  low_set_destroy(&scope);
  objDispose(pref);
  return dstat;
}

PLTstatus x7ConvertMMToInch(VYDConstString strMM, string* strInch, integer* mfail) {
  *mfail = 0;
  return convertLength(strMM, true, strInch);
}

PLTstatus x7ConvertInchToMM(VYDConstString strInch, string* strMM, integer* mfail) {
  *mfail = 0;
  return convertLength(strInch, false, strMM);
}

PLTstatus x7CheckForMultiOccurance(VYDConstString obid, SetOfStrings catiaAssRels, int* hasMultiOcc,
                                   integer* mfail) {
  *mfail = 0;
  int count = 0;
  for (int i = 0, n = low_set_size(catiaAssRels); i < n; ++i)
    if (same(low_set_get_str(catiaAssRels, i), obid)) ++count;
  *hasMultiOcc = count > 1 ? 1 : 0;
  return 0;
}

// The supply hook may hand over a copy of its own (a site may fetch the file first); the
// supply object it gives is only the hook's bookkeeping and goes here.
PLTstatus x7SupplyObject(ObjectPtr modObj, ObjectPtr* nModObj, integer* mfail) {
  static const char label[] = "x7SupplyObject";
  feput_trace_start(label);
  *mfail = 0;
  *nModObj = nullptr;
  ObjectPtr supply = nullptr;
  PLTstatus dstat = _g3SupplyObjectAtClass(nullptr, 0, modObj, 1, &supply, nModObj, mfail);
  if (dstat) feput_trace_failed(label, "g3SupplyObject");
  if (dstat == 0 && *mfail == 0 && !*nModObj) {
    dstat = objCopy(modObj, nModObj);
    if (dstat) feput_trace_failed(label, "objCopy");
  }
  if (dstat || *mfail) {
    objDispose(*nModObj);
    *nModObj = nullptr;
  }
  objDispose(supply);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // extern "C"

// The document components of a request: the three parallel lists of the component
// information object are replaced as a whole; its model information only when the
// request brings some.
namespace {

const char kCmpLists[][12] = {"g0DocComps", "g0ExtLocs", "g0Projects"};
constexpr PLTstatus kRefused = 20;

struct DocComps {
  SetOfStrings ids = nullptr, locs = nullptr, projects = nullptr, descriptions = nullptr;
  NvSet infos = nullptr;
  char* store = nullptr;
  ObjectPtr obj = nullptr;
  bool refused = false;  // the request or the workbench does not allow the update
  PLTstatus refuse(const char* func, const char* why) {
    feput_trace(func, "%s", why);
    refused = true;
    return kRefused;
  }
  ~DocComps() {
    for (SetOfStrings* s : {&ids, &locs, &projects, &descriptions}) low_set_destroy(s);
    dlow_nvs_destroy(&infos);
    nlsStrFree(store);
    objDispose(obj);
  }
};

PLTstatus fillCmpLists(const char* func, sysObjSet* vObjMgr, DocComps& c, integer* mfail) {
  PLTstatus dstat = x7ReadDocComps(vObjMgr, "ROOT", &c.ids, &c.locs, &c.projects, &c.descriptions, &c.infos, mfail);
  if (dstat != 0 || *mfail != 0) return dstat;
  if (low_set_size(c.ids) != low_set_size(c.locs)) {
    return c.refuse(func, "docs and ext_locs unbalanced");
  }
  if (low_set_size(c.ids) == 0) {
    return c.refuse(func, "no doc.components");
  }
  dstat = g7fepGetConstant("x0WkBnch", "g0AttrLsC", &c.store, mfail);
  if (dstat != 0 || *mfail != 0) return dstat;
  dstat = _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", c.store ? c.store : "", &c.obj, mfail);
  if (dstat != 0 || *mfail != 0) return dstat;
  if (!c.obj) {
    return c.refuse(func, "no object exists (containing list-attributes)");
  }
  for (const char* list : kCmpLists)
    if ((dstat = objListDispose(c.obj, list)) != 0) return dstat;
  SetOfStrings values[] = {c.ids, c.locs, c.projects};
  for (int i = 0, n = low_set_size(c.ids); i < n; ++i)
    for (int l = 0; l < 3; ++l)
      if ((dstat = objListAdd(c.obj, kCmpLists[l], low_set_get_str(values[l], i))) != 0) return dstat;
  if (c.infos && (dstat = objSetNameValueSet(c.obj, "x0ModelInfos", c.infos)) != 0) return dstat;
  int size = 0;
  if ((dstat = objListSize(c.obj, "g0DocComps", &size)) != 0) return dstat;
  if (size == 0) {
    return c.refuse(func, "List has Size 0");
  }
  sysObj* command = sys_objset_obj_get(vObjMgr, "COMMAND");
  if (command) {
    const char* bom = sys_obj_slotvalue_get(command, "USE_BOM_FOR_SAVE_AS");
    if ((dstat = objSetAttribute(c.obj, "x0UseBomType", bom && std::strcmp(bom, "1") == 0 ? "+" : "-")) != 0)
      return dstat;
  }
  return _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", c.store, c.obj, mfail);
}

}  // namespace

extern "C" PLTstatus x7SetCmpExtLocs(sysObjSet* vObjMgr, integer* mfail) {
  static const char func[] = "x7SetCmpExtLocs";
  *mfail = 0;
  DocComps c;
  PLTstatus dstat = fillCmpLists(func, vObjMgr, c, mfail);
  if (c.refused || *mfail != 0) {
    PLTstatus shown = uiShowText("23x0WkBnch020", nullptr, 0, *mfail, kUnit, func, __LINE__);
    if (shown != 0) dstat = shown;
  }
  return dstat;
}
