// Copying and linking CATIA files between hosts: a copy onto an existing target is made
// whole beside it and exchanged with it in one step, the former file then kept under the
// backup name or removed, so that a failed copy changes nothing; linking replaces the
// target by a symbolic link made on the destination host beneath its root, and every
// obstacle to a link falls back to a copy. Also the mm/inch conversion and the occurrence test.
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
#include "plt/query.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7TempFile.h"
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

// Copies the source into the new file `target`, kept under its name; false with *ftstat
// (5 when none) when no copy is there, nothing of it left under the name.
bool copyNew(const char* host, const char* user, const char* source, const char* dhost, const char* duser,
             const char* target, ftStatus_t* ftstat) {
  x7::TempFile copy;
  *ftstat = 0;
  PLTstatus st = ftTempCreate(dhost, duser, target, 0, copy.out(), ftstat);
  if (st == 0 && *ftstat == 0) st = ftTempTransferAsBinary(host, user, source, copy.get(), ftstat);
  if (st == 0 && *ftstat == 0) st = ftTempKeep(copy.get(), ftstat);
  if (st != 0 && *ftstat == 0) *ftstat = 5;
  return *ftstat == 0;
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
  PLTstatus st = uiShowText3(id, "SOURCE", source ? source : "", "TARGET", target ? target : "", "HOST",
                             host ? host : "", 0, *mfail, kUnit, func, __LINE__);
  if (st == 0 || failure != kCopyFailed) *mfail = failure;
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

int x7WaitingForDrop(VYDConstString sCommStat) {
  for (const char* r : {"DOCUMENT_SAVE_AS_CATPART", "DOCUMENT_SAVE_AS_CATDRAWING", "DOCUMENT_SAVE_AS_CATPARTV4",
                        "DOCUMENT_LINK_CATPART"}) {
    if (same(sCommStat, r)) {
      feput_trace("x7WaitingForDrop", "Workbench is waiting for Drop. [%s]", sCommStat);
      return 1;
    }
  }
  return 0;
}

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

namespace {
// What stands under the target's name, looked at once without following a link there.
// The status as osGetEntry gives it; *code the target's access code as the copy reads it:
// 2 nothing there (or its directory missing), -1 cannot be determined.
PLTstatus lookAtTarget(VYDConstString dhost, VYDConstString duser, VYDConstString targetfile, integer a_mode,
                       PLTosEntry* entry, integer* code) {
  const PLTstatus st = osGetEntry(dhost, duser, targetfile, a_mode, 0, entry);
  *code = st == 0 || st == PLT_ERR_IO ? entry->code : st == PLT_ERR_NOTFOUND ? 2 : -1;
  return st;
}

// Whether the source is the target's own entry, which a copy or a link would only lose:
// the source, its links followed, ends in the target's directory under the target's name.
// A link or a second name of the source at the target is another entry.
bool sameEntry(VYDConstString host, VYDConstString user, VYDConstString sourcefile, const PLTosEntry& target) {
  if (!sourcefile || target.type != PLT_ENTRY_FILE) return false;
  PLTosEntry source{};
  return osGetEntry(host, user, sourcefile, PLT_OS_EXISTS, 1, &source) == 0 && source.type == PLT_ENTRY_FILE &&
         source.dirDev == target.dirDev && source.dirIno == target.dirIno &&
         std::strcmp(source.name, target.name) == 0;
}

PLTstatus refuseTarget(VYDConstString targetfile, integer* mfail, const char* func, int line) {
  const PLTstatus dstat = showTarget(targetfile, *mfail, func, line);
  if (dstat == 0) *mfail = kFailed;
  return dstat;
}

const char kCopyFunc[] = "x7CopyWorklocDir";

// The file system offers no exchange: the copy is put into place by renames. The former
// entry is moved under a fresh name first and checked to be the one judged, the copy takes
// its place, and only then does the former entry take the backup name, so that a copy that
// fails keeps the user's file under it; with no backup name the copy replaces the target in
// one rename. Between the renames the target's name holds nothing.
PLTstatus placeByRenames(ftTemp_t copy, VYDConstString targetfile, const PLTosEntry& looked, integer* mfail) {
  ftStatus_t ftstat = 0;
  if (ftTempPlaceByRenames(copy, looked.dev, looked.ino, &ftstat) == 0 && ftstat == 0) return 0;
  if (ftstat == FT_TEMP_TAKEN)
    feput_trace(kCopyFunc, "%s was filled while its former file was aside", targetfile ? targetfile : "");
  else if (ftstat == FT_TEMP_MOVED)
    feput_trace(kCopyFunc, "%s changed while it was copied", targetfile ? targetfile : "");
  return refuseTarget(targetfile, mfail, kCopyFunc, __LINE__);
}

// Replaces the target that stands there (`looked`, a file or a link) by a copy made whole
// under a fresh name beside it and exchanged with it in one step; the entry swapped out is
// then renamed to `aside` or, with none, removed. Until the exchange nothing moves, and the
// target's name holds the former entry or the whole copy at every moment; a step that fails
// after the exchange undoes it.
PLTstatus copyOver(VYDConstString host, VYDConstString user, VYDConstString sourcefile, VYDConstString dhost,
                   VYDConstString duser, VYDConstString targetfile, const char* aside, const PLTosEntry& looked,
                   integer* mfail) {
  x7::TempFile copy;
  ftStatus_t ftstat = 0;
  PLTstatus st = ftTempCreateBeside(dhost, duser, targetfile, aside, 0644, copy.out(), &ftstat);
  if (st != 0 || ftstat != 0) return refuseTarget(targetfile, mfail, kCopyFunc, __LINE__);
  unsigned long long dev = 0, ino = 0;
  st = ftTempTransferAsBinary(host, user, sourcefile, copy.get(), &ftstat);
  if (st == 0 && ftstat == 0) {
    st = ftTempExchange(copy.get(), &dev, &ino, &ftstat);
    if (st == 0 && ftstat == FT_TEMP_NO_EXCHANGE)
      return placeByRenames(copy.get(), targetfile, looked, mfail);
    // A write that did not land, found as the copy is closed for the exchange, fails the
    // copy as a failed transfer does; the exchange's other refusals are the target's.
    if (st == 0 && ftstat != 0 && ftstat != 5) return refuseTarget(targetfile, mfail, kCopyFunc, __LINE__);
  }
  if (st != 0 || ftstat != 0) {
    if (ftstat == 0) ftstat = 5;
    *mfail = ftstat;
    return reportCopyFailure(host, user, sourcefile, targetfile, mfail, kCopyFunc);
  }
  // The entry swapped out must be the one judged above; another put there since goes back.
  if (dev != looked.dev || ino != looked.ino) {
    feput_trace(kCopyFunc, "%s changed while it was copied", targetfile ? targetfile : "");
  } else if (ftTempSetAside(copy.get(), &ftstat) == 0 && ftstat == 0) {
    return 0;
  }
  if (ftTempExchangeBack(copy.get(), &ftstat) != 0 || ftstat != 0) feput_trace(kCopyFunc, "exchange back failed");
  return refuseTarget(targetfile, mfail, kCopyFunc, __LINE__);
}
}  // namespace

PLTstatus x7CopyWorklocDir(VYDConstString host, VYDConstString user, VYDConstString dhost, VYDConstString duser,
                           VYDConstString sourcefile, VYDConstString targetfile, VYDConstString backupfilename,
                           integer a_mode, integer* mfail) {
  const char* func = kCopyFunc;
  integer code = -1;
  ftStatus_t ftstat = 0;
  PLTosEntry target{};
  *mfail = 0;
  if (same(sourcefile, targetfile) && std::strcmp(host ? host : "", dhost ? dhost : "") == 0) return 0;

  const PLTstatus looked = lookAtTarget(dhost, duser, targetfile, a_mode, &target, &code);
  if (sameEntry(host, user, sourcefile, target)) return 0;
  // A link at the target that leads to nothing below the root is no file of the user's: the
  // copy replaces it, and it never takes the caller's backup name. Only a follow that found
  // nothing or was refused tells that; one that could not be made (no descriptor left, a
  // failure) tells nothing of what the link leads to, and stops the copy as a failed look.
  const bool linkToNothing = looked == 0 && target.type == PLT_ENTRY_LINK && target.leadsTo == PLT_ENTRY_MISSING &&
                             (target.code == 2 || target.code == 13);
  if (linkToNothing) code = 0;
  if (code == 13) return refuseTarget(targetfile, mfail, func, __LINE__);
  if (code == 0 && target.leadsTo == PLT_ENTRY_DIR) {
    // A file object whose path ends at its directory must not move the directory aside.
    feput_trace(func, "%s is a directory, not a file", targetfile ? targetfile : "");
    return refuseTarget(targetfile, mfail, func, __LINE__);
  }
  if (code == 0)
    // An empty backup name is no name, as a null one is: the former file is not kept.
    return copyOver(host, user, sourcefile, dhost, duser, targetfile,
                    linkToNothing || !backupfilename || !*backupfilename ? nullptr : backupfilename, target, mfail);
  if (code != 2 && code != -1) {
    // Nothing was copied: a caller must not take the target for the source's copy.
    feput_trace(func, "Sth. wrong accessing %s (code %d)", targetfile ? targetfile : "", code);
    return refuseTarget(targetfile, mfail, func, __LINE__);
  }

  // Nothing stands under the target's name: the copy is made new under it and written
  // through its own handle, so that a link someone put there is never written through.
  if (!copyNew(host, user, sourcefile, dhost, duser, targetfile, &ftstat)) {
    *mfail = ftstat ? ftstat : kCopyFailed;
    return reportCopyFailure(host, user, sourcefile, targetfile, mfail, func);
  }
  return 0;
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
  // The source under another spelling of the target's path, or a link that leads to it:
  // a link in its place would lead to itself.
  PLTosEntry target{};
  if (osGetEntry(dhost, duser, targetfile, PLT_OS_EXISTS, 0, &target) == 0 &&
      sameEntry(dhost, duser, sourcefile, target))
    return 0;
  code = -1;
  osAccess(dhost, duser, targetfile, a_mode, &code);
  if (code == 13 || (code != 0 && code != 2 && code != -1)) {
    *link_rtncode = 1;
    feput_trace(func, "%s", code == 13 ? "Incorrect access permission on targetfile" : "Sth. wrong accessing targetfile");
    return 0;
  }
  // An existing target (code 0) is not removed first: the link replaces it by a rename,
  // so a link that cannot be made leaves it as it was for the copy that follows.
  PLTstatus st = x7CreateSoftLink(sourcefile, targetfile, dhost, duser, &made, mfail);
  if (st || *mfail) return st;
  if (made == 1) *link_rtncode = 1;
  return 0;
}

PLTstatus x7CreateSoftLink(VYDConstString sourcefile, VYDConstString targetfile, VYDConstString host,
                           VYDConstString user, integer* a_rtncode, integer* mfail) {
  static const char func[] = "x7CreateSoftLink";
  *mfail = 0;
  *a_rtncode = 0;
  // The link is made on the host as the account, none being the server's own: a host
  // named "Null" would be no host at all. It points at the host's file by this machine's
  // path, and it is made beneath the directory the platform's walk holds, under a fresh
  // name renamed over the target: the target is never missing, a failed link leaves the
  // former one in place, and a directory on the way swapped for a link out of the host
  // gets nothing. No name is parsed on the way: blanks, shell characters and a leading
  // "-" are names as they stand.
  if (osCreateSymLink(host, user, sourcefile, targetfile) != 0) {
    *a_rtncode = 1;
    feput_trace(func, "Unable to create link");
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
  // The context held for the running message is written only when the message ends.
  ObjectPtr held = nullptr;
  if (ctxName && msgHeldObject(ctxName, &held) == 0 && held) return objCopy(held, ctxObj);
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

int x7CtxHeldForMessage(ObjectPtr ctxObj) {
  MetaPtr meta = nullptr;
  string ctxName = nullptr;
  ObjectPtr held = nullptr;
  if (!ctxObj || oiMetaGetDefaultMeta(&meta) || metaGetConstant(meta, "g0GenWB", "g4CtxNameC", &ctxName) || !ctxName)
    return 0;
  return msgHeldObject(ctxName, &held) == 0 && held == ctxObj ? 1 : 0;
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

// ---- work locations and the file names in them --------------------------------------

namespace {

const char kWorkLocClass[] = "WorkSDir";
const char kVaultDirClass[] = "VaultDir";

std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// One parameter's text, shown with the failure it goes with; the status of the display.
PLTstatus showWith(const char* id, const char* param, const char* value, integer mfail, const char* func,
                   int line) {
  NVSET params = nullptr;
  PLTstatus st = param ? dlow_nvs_set(&params, param, value ? value : "") : 0;
  if (st == 0) st = uiShowText(id, params, 0, mfail, kUnit, func, line);
  dlow_nvs_destroy(&params);
  return st;
}

// The separator of an operating-system type, empty for a type this system does not know.
const char* separatorOf(const char* osType) {
  if (same(osType, "UNIX")) return "/";
  if (same(osType, "WINDOWS")) return "\\";
  return "";
}

// A preference of the session's x0Prefs object, empty when unset or without the object.
PLTstatus prefsText(const char* attr, std::string* value, integer* mfail) {
  value->clear();
  ObjectPtr pref = nullptr;
  PLTstatus dstat = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &pref, mfail);
  if (dstat == 0 && *mfail == 0) *value = textOf(pref, attr);
  objDispose(pref);
  return dstat;
}

// The exchange-map name of a file or model object: its exchange name, a full stop and the
// suffix of its class. A class without a suffix (a representation file keeps the extension
// it came with) takes the extension the object answers, and the exchange name alone when
// it answers none, never a name ending in a bare full stop.
PLTstatus exmapName(ObjectPtr obj, bool v5, string* name, integer* mfail) {
  string cls = nullptr;
  PLTstatus dstat = objGetClass(obj, &cls);
  MetaPtr meta = nullptr;
  if (dstat == 0) dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat) return dstat;
  if (!v5) v5 = g7IsUnderParent(meta, cls, "x0CTMod") != 0;
  dstat = v5 ? _x3InflateExMapNameV5AtClass(cls, 0, obj, mfail) : _x3InflateExMapNameAtClass(cls, 0, obj, mfail);
  if (dstat || *mfail) return dstat;
  std::string out = textOf(obj, "x0ExMapName");
  string suffix = nullptr, ext = nullptr;
  if (metaGetConstant(meta, cls, "FileNameSuffixC", &suffix) == 0 && suffix) {
    out.append(".").append(suffix);
  } else {
    dstat = _x3GetCatiaFileExtAtClass(cls, 0, obj, &ext, mfail);
    if (dstat == 0 && *mfail == 0 && ext && *ext) out.append(".").append(ext);
    nlsStrFree(ext);
    if (dstat || *mfail) return dstat;
  }
  *name = nlsStrDup(out.c_str());
  return 0;
}

}  // namespace

extern "C" {

PLTstatus x7GetWorkLocObj(VYDConstString wlName, ObjectPtr* WrkLocObj, integer* mfail) {
  static const char func[] = "x7GetWorkLocObj";
  *mfail = 0;
  *WrkLocObj = nullptr;
  string user = nullptr;
  PLTstatus dstat = smGetSessionUsrName(&user);
  SqlPtr select = nullptr;
  if (dstat == 0 && wlName && *wlName) {
    dstat = oiSqlCreateSelect(&select);
    if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OwnerDirName", wlName);
    if (dstat == 0) dstat = oiSqlWhereAND(&select);
    if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OwnerName", user ? user : "");
    if (dstat == 0) dstat = _ExtQueryObjectByOwner(kWorkLocClass, 0, kWorkLocClass, select, user, WrkLocObj, mfail);
  }
  if (dstat == 0 && *mfail == 0 && *WrkLocObj) dstat = _InflateAllDynamicAttrsAtClass(kWorkLocClass, 0, *WrkLocObj, mfail);
  if (dstat == 0 && *mfail == 0 && !*WrkLocObj) {
    *mfail = kFailed;
    dstat = showWith("80x0WkBnch010", "WORKLOC", wlName, *mfail, func, __LINE__);
  }
  if ((dstat || *mfail) && *WrkLocObj) {
    objDispose(*WrkLocObj);
    *WrkLocObj = nullptr;
  }
  oiSqlDispose(&select);
  return dstat;
}

PLTstatus x7GetWLSubdirectory(VYDConstString osType, string* subDirStr, integer* mfail) {
  static const char func[] = "x7GetWLSubdirectory";
  *mfail = 0;
  *subDirStr = nullptr;
  std::string target;
  PLTstatus dstat = prefsText("x1TargetCATIASystem", &target, mfail);
  if (dstat || *mfail || target.empty()) return dstat;
  string value = nullptr;
  if ((dstat = cfgGetValue(target == "V4" ? "VYD_CT_V4_SUBDIR" : "VYD_CT_V5_SUBDIR", &value)) || !value || !*value)
    return dstat;
  std::string sub = value;
  if (same(osType, "UNIX") || same(osType, "WINDOWS")) {
    const char from = same(osType, "UNIX") ? '\\' : '/', to = same(osType, "UNIX") ? '/' : '\\';
    for (char& c : sub)
      if (c == from) c = to;
    *subDirStr = nlsStrDup(sub.c_str());
  } else if (!osType || !*osType) {
    feput_trace(func, "Cannot examine os type!");
    *mfail = kFailed;
  } else {
    feput_trace(func, "Unknown os type '%s'", osType);
    *mfail = kFailed;
  }
  return dstat;
}

PLTstatus x7ConcatSubDirForOS(VYDConstString osType, VYDConstString hostName, VYDConstString userName,
                              VYDConstString dirStr, VYDConstString subDirStr, string* concatedDirStr,
                              integer* mfail) {
  *mfail = 0;
  *concatedDirStr = nullptr;
  if (!dirStr || !*dirStr) {
    *mfail = kFailed;
    return 0;
  }
  std::string dir = dirStr;
  if (subDirStr && *subDirStr) {
    dir.append(separatorOf(osType)).append(subDirStr);
    integer code = -1;
    // The sub-directory counts only where it exists and the account may write in it.
    if (osAccess(hostName, userName, dir.c_str(), PLT_OS_WRITE, &code) != 0 || code != 0) dir = dirStr;
  }
  *concatedDirStr = nlsStrDup(dir.c_str());
  return *concatedDirStr ? 0 : 20;
}

PLTstatus x7ConstrFileNameForWL(VYDConstString fileName, string* filePath, string* wlHost, string* wlUser,
                                integer* mfail) {
  static const char func[] = "x7ConstrFileNameForWL";
  *mfail = 0;
  *filePath = *wlHost = *wlUser = nullptr;
  string wl = nullptr, osType = nullptr, sub = nullptr, dir = nullptr, expanded = nullptr, path = nullptr;
  ObjectPtr wlObj = nullptr;
  integer format = -1;
  std::string host, user, full;
  PLTstatus dstat = _g3CatPrdV5Workloc("x0WkBnch", 0, "x0WkBnch", &wl, mfail);
  if (dstat == 0 && *mfail == 0 && (!wl || !*wl)) {
    *mfail = kFailed;
    dstat = showWith("80x0WkBnch005", nullptr, nullptr, *mfail, func, __LINE__);
  }
  if (dstat == 0 && *mfail == 0) dstat = x7GetWorkLocObj(wl, &wlObj, mfail);
  if (dstat == 0 && *mfail == 0) {
    host = textOf(wlObj, "HostName");
    user = textOf(wlObj, "UsrName");
    full = textOf(wlObj, "FullPath");
    osGetOsType2(host.c_str(), user.c_str(), &osType);
    if (!osType || !*osType) {
      feput_trace(func, "osGetOsType2 failed.");
      *mfail = kFailed;
    }
  }
  if (dstat == 0 && *mfail == 0) dstat = x7GetWLSubdirectory(osType, &sub, mfail);
  if (dstat == 0 && *mfail == 0 && sub)
    dstat = x7ConcatSubDirForOS(osType, host.c_str(), user.c_str(), full.c_str(), sub, &dir, mfail);
  if (dstat == 0 && *mfail == 0) {
    osExpandPath(host.c_str(), user.c_str(), nullptr, &expanded, &format);
    if (format != PLT_PATH_UNIX && format != PLT_PATH_WINDOWS) {
      feput_trace(func, "sysExpandPath:Cannot examine pathFormat!");
      *mfail = kFailed;
    }
  }
  if (dstat == 0 && *mfail == 0 && !(path = sysIndConstructPath(format, dir ? dir : full.c_str(), fileName))) {
    feput_trace(func, "sysIndConstructPath:Cannot examine pathFormat!");
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0) {
    *filePath = path;
    path = nullptr;
    *wlHost = nlsStrDup(host.c_str());
    *wlUser = nlsStrDup(user.c_str());
  }
  nlsStrFree(path);
  nlsStrFree(expanded);
  nlsStrFree(dir);
  nlsStrFree(sub);
  nlsStrFree(wl);
  objDispose(wlObj);
  return dstat;
}

PLTstatus x7GetDirSeparator(string* dirSeparator, integer* mfail) {
  static const char func[] = "x7GetDirSeparator";
  *mfail = 0;
  string osType = nullptr;
  osGetOsType2(nullptr, nullptr, &osType);
  const char* sep = separatorOf(osType);
  if (*sep) {
    *dirSeparator = nlsStrDup(sep);
  } else if (osType && *osType) {
    feput_trace(func, "Unknown os type '%s'", osType);
  } else {
    feput_trace(func, "Cannot examine os type!");
  }
  return 0;
}

PLTstatus x7GetFullFileName(ObjectPtr fileObj, string* fileName, integer* mfail) {
  *mfail = 0;
  return exmapName(fileObj, false, fileName, mfail);
}

PLTstatus x7GetFilenameForExmap(ObjectPtr modObj, string* newXmapFilename, integer* mfail) {
  *mfail = 0;
  *newXmapFilename = nullptr;
  return exmapName(modObj, true, newXmapFilename, mfail);
}

PLTstatus x7GetDmuLocation(ObjectPtr* dmuLoc, integer* mfail) {
  static const char func[] = "x7GetDmuLocation";
  *mfail = 0;
  *dmuLoc = nullptr;
  string useWl = nullptr, vaultLoc = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_DMU_USE_WORKLOC", &useWl);
  if (dstat) return dstat;
  if (same(useWl, "ON")) {
    std::string wl;
    dstat = prefsText("x1PrdDataWorkloc", &wl, mfail);
    if (dstat || *mfail) return dstat;
    if (!wl.empty()) return x7GetWorkLocObj(wl.c_str(), dmuLoc, mfail);
    *mfail = kFailed;
    return showWith("94Neighbour005", nullptr, nullptr, *mfail, func, __LINE__);
  }
  if ((dstat = cfgGetValue("VYD_DMU_VAULT_LOC", &vaultLoc))) return dstat;
  if (!vaultLoc || !*vaultLoc) {
    *mfail = kFailed;
    return showWith("32Neighbour005", nullptr, nullptr, *mfail, func, __LINE__);
  }
  SqlPtr select = nullptr;
  SetOfObjects found = nullptr;
  dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OwnerDirName", vaultLoc);
  if (dstat == 0) dstat = _QueryWhere(kVaultDirClass, 0, kVaultDirClass, select, &found, mfail);
  if (dstat == 0 && *mfail == 0) {
    if (low_set_size(found) == 1) {
      *dmuLoc = static_cast<ObjectPtr>(low_set_remove(found, 0));
    } else {
      *mfail = kFailed;
      dstat = showWith("32Neighbour010", "VAULT_LOC", vaultLoc, *mfail, func, __LINE__);
    }
  }
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  return dstat;
}

}  // extern "C"

// ---- names that come from the CAD side ------------------------------------------------

extern "C" {

int x7IsPlainFileName(VYDConstString name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return 0;
  return std::strpbrk(name, "/\\") ? 0 : 1;
}

int x7IsSafeRelativeName(VYDConstString name) {
  if (!name || !*name || name[0] == '/' || name[0] == '\\') return 0;
  if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return 0;  // a drive
  const std::string s = name;
  for (size_t at = 0; at <= s.size();) {
    size_t end = s.find_first_of("/\\", at);
    if (end == std::string::npos) end = s.size();
    const std::string part = s.substr(at, end - at);
    if (part == "." || part == "..") return 0;
    at = end + 1;
  }
  return 1;
}

}  // extern "C"

PLTstatus x7FileExists(VYDConstString vHostName, VYDConstString vUserName, VYDConstString vFullPath, int* exists,
                       integer* mfail) {
  *mfail = 0;
  *exists = 0;
  static const char kNull[] = "Null";
  constexpr integer kNoDescriptors = 24;  // osAccess's code for a walk that ran out of them
  integer code = -1;
  const PLTstatus st = osAccess(vHostName ? vHostName : kNull, vUserName ? vUserName : kNull,
                                vFullPath ? vFullPath : kNull, PLT_OS_READ, &code);
  // A walk that ran out of descriptors says nothing of the file: taken for absent, it would
  // be copied, linked or removed over what may well be there.
  if (st != 0 && code == kNoDescriptors) {
    feput_trace("x7FileExists", "cannot tell whether %s is there: no descriptor left", vFullPath ? vFullPath : kNull);
    return PLT_ERR_IO;
  }
  *exists = code == 0 ? 1 : 0;
  return 0;
}

PLTstatus x7IsInVault(ObjectPtr ownerObj, int* bIsInVault, integer* mfail) {
  *bIsInVault = 0;
  *mfail = 0;
  PLTstatus dstat = _InflateOwnerClassAtClass(nullptr, 0, ownerObj, mfail);
  string cls = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(ownerObj, "OwnerClass", &cls);
  int below = 0;
  if (dstat == 0 && *mfail == 0 && cls && *cls && (dstat = ulyIsSubClass("Vault", cls, &below)) == 0)
    *bIsInVault = below ? 1 : 0;
  return dstat;
}
