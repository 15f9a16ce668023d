// x0ExpObj: the supplier export. The whole workbench tree goes to a supplier through the
// transfer directory: its CATIA files copied there, the structure written beside them as
// "sVYDstructure" with the object "TICKET" that finds the export session again, and the
// same structure kept on the session object. The locations in the file are relative to
// the transfer directory, so that the supplier may move it.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/os.h"
#include "plt/window.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

extern "C" PLTstatus vydx0ExpObjx3sVydExport(PLTconstString className, integer* mfail);
extern "C" PLTstatus vydx0ExpObjx3sVydImport(PLTconstString className, integer* mfail);

namespace {

using g0tree::Obj;
using g0tree::attr;
using g0tree::Objs;
using g0tree::Str;

constexpr integer kFailed = 1001;
// The user closed a dialog.
constexpr integer kDialogClosed = 1176;
// A workbench without root item: the platform's status of nothing there to work on.
constexpr PLTstatus kNoRoot = 20;
const char kUnit[] = "x0ExpObj";
const char kFunc[] = "vydx0ExpObjx3sVydExport";
const char kLabel[] = "x0ExpObj:x3sVydExport";
const char kWkBnch[] = "x0WkBnch";
const char kGenWB[] = "g0GenWB";
const char kStructureFile[] = "sVYDstructure";

bool same(const char* a, const char* b) { return a && b && std::string(a) == b; }

PLTstatus show(const char* id, NVSET params, integer mfail, int line, const char* func = kFunc) {
  return uiShowText(id, params, 0, mfail, kUnit, func, line);
}

// The CATIA files and models a previous export left: the name holds one of the suffixes
// with no letter right after it ("old.model.bak" is one, "a.modeling" is not).
bool isCatiaFileName(const std::string& name) {
  for (const char* suffix : {".model", ".CATPart", ".CATProduct", ".CATDrawing"}) {
    const std::string s = suffix;
    for (size_t at = name.find(s); at != std::string::npos; at = name.find(s, at + 1)) {
      const size_t after = at + s.size();
      if (after == name.size() || !std::isalpha(static_cast<unsigned char>(name[after]))) return true;
    }
  }
  return false;
}

// What one export obtains; released on every way out.
struct Export {
  PLTconstString cls;
  integer* mfail;
  const char* label = kLabel;  // the message's, for traces and the texts shown
  const char* func = kFunc;
  Obj pref, item, dialog, session, wb, root;
  Objs extraObj, found;
  SetOfStrings extraStr = nullptr;
  sysObjSet* objMgr = nullptr;
  SetOfStrings models = nullptr, products = nullptr, stats = nullptr, strings = nullptr;
  std::string transferDir, obid, creator, creationDate;
  string host = nullptr;  // the exchange-map host, the platform's text
  string user = nullptr;  // the session user, the platform's text
  const char* prdSupport = "-";
  const char* custom = "-";
  Str target;

  Export(PLTconstString c, integer* m) : cls(c), mfail(m) {}
  Export(const Export&) = delete;
  Export& operator=(const Export&) = delete;
  ~Export() {
    low_set_destroy(&extraStr);
    sys_objset_rm(&objMgr);
    for (SetOfStrings* s : {&models, &products, &stats, &strings}) low_set_destroy(s);
    if (x0CtxObjCache) {
      objDispose(x0CtxObjCache);
      x0CtxObjCache = nullptr;
    }
  }

  PLTstatus fail() {
    *mfail = kFailed;
    return 0;
  }
  PLTstatus account() {
    PLTstatus dstat = x7GetExmapHost(&host, mfail);
    if (dstat == 0 && *mfail == 0) dstat = smGetSessionUsrName(&user);
    return dstat;
  }
};

PLTstatus prefValue(ObjectPtr pref, const char* name, std::string* value) {
  string v = nullptr;
  PLTstatus dstat = objGetAttribute(pref, name, &v);
  *value = v ? v : "";
  return dstat;
}

// The transfer directory cannot serve: "23x0ExpObj005" with DIR, failure 1001.
PLTstatus refuseDir(Export& e, int line) {
  NVSET params = nullptr;
  dlow_nvs_set(&params, "DIR", e.transferDir.c_str());
  PLTstatus dstat = show("23x0ExpObj005", params, *e.mfail, line, e.func);
  dlow_nvs_destroy(&params);
  return dstat ? dstat : e.fail();
}

// The transfer directory is set, well formed, and readable and writable for the session
// user on the exchange-map host; *shown tells whether the refusal showed a text.
PLTstatus checkTransferDir(Export& e, bool* shown) {
  integer* mfail = e.mfail;
  *shown = false;
  if (e.transferDir.empty()) {
    *shown = true;
    G0_CALL(e.label, "uiShowText", show("23x0ExpObj004", nullptr, *mfail, __LINE__, e.func));
    return e.fail();
  }
  if (sysCheckValidDirPath(e.transferDir.c_str()) != 0) {
    feput_trace(e.label, "transfer directory [%s] rejected", e.transferDir.c_str());
    return e.fail();
  }
  G0_STEP(e.label, "x7GetExmapHost", e.account());
  integer code = -1;
  osAccess(e.host, e.user, e.transferDir.c_str(), PLT_OS_READ | PLT_OS_WRITE, &code);
  if (code != 0) {
    *shown = true;
    return refuseDir(e, __LINE__);
  }
  return 0;
}

// The preferences allow the export and the transfer directory is usable.
PLTstatus checkPreferences(Export& e, std::string* target, std::string* v5) {
  integer* mfail = e.mfail;
  G0_STEP(kLabel, "GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", e.pref.out(), mfail));
  if (!e.pref.p) return e.fail();
  std::string cache;
  G0_CALL(kLabel, "objGetAttribute x1UseReleaseCache", prefValue(e.pref.p, "x1UseReleaseCache", &cache));
  if (!cache.empty() && cache != "No") {
    G0_CALL(kLabel, "uiShowText", show("91x0ExpObj010", nullptr, *mfail, __LINE__));
    return e.fail();
  }
  int support = 0;
  G0_STEP(kLabel, "g3CatPrdV5Support", _g3CatPrdV5Support(kWkBnch, 0, kWkBnch, &support, mfail));
  e.prdSupport = support == 1 ? "+" : "-";
  G0_CALL(kLabel, "objGetAttribute x1sVydTransferMap", prefValue(e.pref.p, "x1sVydTransferMap", &e.transferDir));
  G0_CALL(kLabel, "objGetAttribute x1TargetCATIASystem", prefValue(e.pref.p, "x1TargetCATIASystem", target));
  G0_CALL(kLabel, "objGetAttribute x1CatV5Support", prefValue(e.pref.p, "x1CatV5Support", v5));
  bool shown = false;
  return checkTransferDir(e, &shown);
}

// The user names the new export session; it is found again by that name.
PLTstatus createSession(Export& e, const std::string& target, const std::string& v5) {
  integer* mfail = e.mfail;
  G0_STEP(kLabel, "ConstructItem", _ConstructItem(e.cls, 0, e.cls, e.item.out(), mfail));
  G0_STEP(kLabel, "ConstructDialog",
          _ConstructDialog("x1EOCre", 0, "x1EOCre", e.cls, e.item.p, &e.extraStr, e.extraObj.out(), e.dialog.out(),
                           mfail));
  G0_CALL(kLabel, "objSetAttribute x1TargetCATIASystem",
          objSetAttribute(e.dialog.p, "x1TargetCATIASystem", target.c_str()));
  G0_CALL(kLabel, "objSetAttribute x1CatV5Support", objSetAttribute(e.dialog.p, "x1CatV5Support", v5.c_str()));
  G0_CALL(kLabel, "objSetAttribute x1CatPrdV5Support", objSetAttribute(e.dialog.p, "x1CatPrdV5Support", e.prdSupport));
  PLTstatus dstat = _InteractWithUserAtClass(nullptr, 0, e.dialog.p, e.cls, e.item.p, &e.extraStr, e.extraObj.out(),
                                             mfail);
  uiDeactivateWindow();
  G0_STEP(kLabel, "InteractWithUser", dstat);

  SqlPtr select = nullptr;
  dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "x0SessionName", g0tree::attr(e.dialog.p, "x0SessionName"));
  if (dstat == 0) dstat = _QueryWhere3(e.cls, 0, e.cls, select, 0, 1, e.found.out(), mfail);
  oiSqlDispose(&select);
  G0_STEP(kLabel, "QueryWhere3 x0SessionName", dstat);
  if (e.found.size() != 1) {
    feput_trace(kLabel, "%d export sessions of that name", e.found.size());
    return e.fail();
  }
  G0_CALL(kLabel, "objCopy", objCopy(e.found.at(0), e.session.out()));
  for (auto [name, value] : {std::pair{"OBID", &e.obid}, {"Creator", &e.creator}, {"CreationDate", &e.creationDate}}) {
    const char* v = g0tree::attr(e.session.p, name);
    *value = v ? v : "";
  }
  return 0;
}

// The CATIA files and models of an earlier export go, on the exchange-map host as
// the session user; directories, links and other files stay.
void cleanTransferDir(Export& e) {
  SetOfStrings entries = nullptr;
  if (osGetDirContents(e.host, e.user, e.transferDir.c_str(), &entries) != 0) return;
  for (int i = 0; i < low_set_size(entries); ++i) {
    const char* path = low_set_get_str(entries, i);
    const char* name = x7GetPathTail(e.host, e.user, path);
    integer type = 0;
    if (name && isCatiaFileName(name) && osGetFileType(e.host, e.user, path, &type) == 0 && type == 0x8000 &&
        osRemove(e.host, e.user, path) != 0)
      feput_trace(kLabel, "cannot remove [%s]", path);
  }
  low_set_destroy(&entries);
}

// The structure of the whole tree, its files copied. *go false: the user
// declined at the size check, or nothing is there to build.
PLTstatus buildStructure(Export& e, bool* go) {
  integer* mfail = e.mfail;
  *go = false;
  e.objMgr = sys_objset_create();
  G0_STEP(kLabel, "g3GlobPtrGet x0WkBnch", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, "x0WkBnch", e.wb.out(), mfail));
  if (!e.wb.p) return e.fail();
  G0_STEP(kLabel, "x7GetExmapHost", e.account());
  cleanTransferDir(e);
  int send = 0;
  G0_STEP(kLabel, "x3SendCustomAttrPref", _x3SendCustomAttrPref(kWkBnch, 0, kWkBnch, &send, mfail));
  e.custom = send == 1 ? "+" : "-";
  int carryOn = 0;
  G0_STEP(kLabel, "x3CheckWBvsCatiaPrefs", _x3CheckWBvsCatiaPrefs(kWkBnch, 0, kWkBnch, &carryOn, mfail));
  if (carryOn == 0) return 0;
  G0_STEP(kLabel, "g3GetRootItem", _g3GetRootItem(kGenWB, 0, kGenWB, e.root.out(), mfail));
  if (!e.root.p) return kNoRoot;
  G0_STEP(kLabel, "x7ReStoreCtx", x7ReStoreCtx(kGenWB, &x0CtxObjCache, mfail));
  const char* wbClass = g0tree::attr(e.wb.p, "Class");
  G0_STEP(kLabel, "x3GetTargetCATIAPref", _x3GetTargetCATIAPref(wbClass, 0, wbClass, e.target.out(), mfail));
  e.models = low_set_create_str(10);
  e.products = low_set_create_str(10);
  e.stats = low_set_create_str(1);
  int readOk = 1;
  PLTstatus dstat = x7PartToCatia(e.root.p, e.wb.p, e.objMgr, "ROOT", "ROOT", e.transferDir.c_str(), e.host, e.user,
                                  "ASSEMBLY_READ", e.models, e.products, 0, 0, e.custom, 0, e.target.c(),
                                  same(e.prdSupport, "+") ? 1 : 0, nullptr, nullptr, &readOk, &e.stats, mfail);
  objDispose(x0CtxObjCache);
  x0CtxObjCache = nullptr;
  G0_STEP(kLabel, "x7PartToCatia", dstat);
  *go = true;
  return 0;
}

// The ticket, the relative locations and the file.
PLTstatus writeStructure(Export& e) {
  integer* mfail = e.mfail;
  string osType = nullptr;  // the platform's text
  osGetOsType2(e.host, e.user, &osType);
  const char* sep = same(osType, "UNIX") ? "/" : same(osType, "WINDOWS") ? "\\" : nullptr;
  // Without the host's separator no location could be made relative: nothing is stored.
  if (!sep) return refuseDir(e, __LINE__);
  const std::string prefix = e.transferDir + sep;
  sysObj* ticket = nullptr;
  sys_objset_obj_create(e.objMgr, "TICKET", &ticket);
  sys_obj_slot_set(ticket, "EXPSESSION_OBID", e.obid.c_str());
  sys_obj_slot_set(ticket, "TRANSMAP", prefix.c_str());
  sys_obj_slot_set(ticket, "CREATOR", e.creator.c_str());
  sys_obj_slot_set(ticket, "CREATIONDATE", e.creationDate.c_str());
  sys_obj_slot_set(ticket, "HOST", e.host ? e.host : "");
  // Every location is checked before any is changed or anything written.
  sysHTabGenCursor* cur = nullptr;
  std::vector<sysObj*> located;
  bool outside = false;
  while (!outside && sys_objset_cursor_next(e.objMgr, &cur)) {
    sysObj* o = sys_objset_obj_cget(cur);
    if (!sys_obj_slot_exists(o, "EXTERNAL_LOCATION")) continue;
    const char* loc = sys_obj_slotvalue_get(o, "EXTERNAL_LOCATION");
    outside = std::string(loc ? loc : "").compare(0, prefix.size(), prefix) != 0;
    if (outside) feput_trace(kLabel, "location [%s] outside [%s]", loc ? loc : "", prefix.c_str());
    located.push_back(o);
  }
  sys_objset_cursor_rm(&cur);
  if (outside) return e.fail();
  for (sysObj* o : located) {
    const std::string value = sys_obj_slotvalue_get(o, "EXTERNAL_LOCATION");
    sys_obj_slot_set(o, "EXTERNAL_LOCATION", value.substr(prefix.size()).c_str());
  }
  const std::string file = prefix + kStructureFile;
  G0_STEP(kLabel, "x7WriteObjMgrToFile", x7WriteObjMgrToFile(e.host, e.user, file.c_str(), e.objMgr, mfail));
  return 0;
}

// The structure and the export date on the session object, in a frame
// of its own; an update that stores nothing is a failure.
PLTstatus storeSession(Export& e) {
  integer* mfail = e.mfail;
  e.strings = vydut_conv_objmgr_to_strlist(e.objMgr);
  G0_CALL(kLabel, "objSetList x0ObjMgrSet", objSetList(e.session.p, "x0ObjMgrSet", e.strings));
  const char* last = g0tree::attr(e.session.p, "LastUpdate");
  G0_CALL(kLabel, "objSetAttribute x0ExportDate", objSetAttribute(e.session.p, "x0ExportDate", last ? last : ""));
  integer frame = 0;
  G0_STEP(kLabel, "BeginDbFrame", _BeginDbFrame(kUnit, 0, kUnit, &frame, mfail));
  integer updateFail = 0;
  const PLTstatus updated = _UpdateDbObjectAtClass(nullptr, 0, e.session.p, &updateFail);
  if (updateFail != 0 || updated != 0) {
    integer own = 0;
    _ClearDbFrame(kUnit, 0, kUnit, frame, &own);
    if (updateFail != 0) {
      *mfail = updateFail;
      return 0;
    }
    G0_CALL(kLabel, "uiShowText", show("23Relation002", nullptr, *mfail, __LINE__));
    return e.fail();
  }
  G0_STEP(kLabel, "EndDbFrame", _EndDbFrame(kUnit, 0, kUnit, frame, mfail));
  G0_STEP(kLabel, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, e.session.p, mfail));
  G0_STEP(kLabel, "x3CreatePost", _x3CreatePostAtClass(nullptr, 0, e.session.p, mfail));
  return 0;
}

PLTstatus exportToSupplier(Export& e) {
  std::string target, v5;
  PLTstatus dstat = checkPreferences(e, &target, &v5);
  if (dstat != 0 || *e.mfail != 0) return dstat;
  if ((dstat = createSession(e, target, v5)) != 0 || *e.mfail != 0) return dstat;
  bool go = false;
  if ((dstat = buildStructure(e, &go)) != 0 || *e.mfail != 0 || !go) return dstat;
  if ((dstat = writeStructure(e)) != 0 || *e.mfail != 0) return dstat;
  return storeSession(e);
}


// ---- The supplier import ----

const char kImpFunc[] = "vydx0ExpObjx3sVydImport";
const char kImpLabel[] = "x0ExpObj:x3sVydImport";

PLTstatus showImp(const char* id, int kind, integer mfail, int line, NVSET params = nullptr) {
  return uiShowText(id, params, kind, mfail, kUnit, kImpFunc, line);
}

bool isOneOf(const std::string& v, std::initializer_list<const char*> values) {
  for (const char* x : values)
    if (v == x) return true;
  return false;
}

// What one import holds beside the export's own: the three sets of changed objects with
// their objects, and whether the pending request goes back to "UNDEFINED" at the end.
struct Import : Export {
  Objs geo, pos, prd;
  std::string v5, expObid, pending, sep;
  bool reset = true;
  Import(PLTconstString c, integer* m) : Export(c, m) {
    label = kImpLabel;
    func = kImpFunc;
  }
};

// The preferences, the transfer directory and the returned structure.
PLTstatus readReturned(Import& m) {
  integer* mfail = m.mfail;
  G0_STEP(kImpLabel, "GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", m.pref.out(), mfail));
  if (!m.pref.p) return m.fail();
  std::string target;
  G0_CALL(kImpLabel, "objGetAttribute x1sVydTransferMap", prefValue(m.pref.p, "x1sVydTransferMap", &m.transferDir));
  G0_CALL(kImpLabel, "objGetAttribute x1TargetCATIASystem", prefValue(m.pref.p, "x1TargetCATIASystem", &target));
  G0_CALL(kImpLabel, "objGetAttribute x1CatV5Support", prefValue(m.pref.p, "x1CatV5Support", &m.v5));
  m.target.reset(nlsStrDup(target.c_str()));
  int support = 0;
  G0_STEP(kImpLabel, "g3CatPrdV5Support", _g3CatPrdV5Support(kWkBnch, 0, kWkBnch, &support, mfail));
  m.prdSupport = support == 1 ? "+" : "-";
  bool shown = false;
  PLTstatus dstat = checkTransferDir(m, &shown);
  if (shown) m.reset = false;  // as the export: a refusal it explained leaves the request
  if (dstat != 0 || *mfail != 0) return dstat;
  string osType = nullptr;  // the platform's text
  osGetOsType2(m.host, m.user, &osType);
  // Without the host's separator no returned location can be placed: nothing is imported.
  m.sep = same(osType, "UNIX") ? "/" : same(osType, "WINDOWS") ? "\\" : "";
  if (m.sep.empty()) {
    feput_trace(kImpLabel, "unknown OS type of [%s]", m.host ? m.host : "");
    return m.fail();
  }
  const std::string file = m.transferDir + m.sep + kStructureFile;
  G0_STEP(kImpLabel, "x7ReadFileToObjMgr", x7ReadFileToObjMgr(m.host, m.user, file.c_str(), &m.objMgr, mfail));
  return 0;
}

// Every file the supplier names lies in the transfer directory, checked before anything
// is opened, marked or handed on.
PLTstatus checkLocations(Import& m) {
  integer* mfail = m.mfail;
  // One walk of the table: a lookup by position would walk it from its start each time.
  sysHTabGenCursor* cursor = nullptr;
  PLTstatus dstat = 0;
  while (sys_objset_cursor_next(m.objMgr, &cursor)) {
    const char* loc = sys_obj_slotvalue_get(sys_objset_obj_cget(cursor), "EXTERNAL_LOCATION");
    if (!loc) continue;
    const std::string path = m.transferDir + m.sep + loc;
    dstat = x7CheckExchgFileName(path.c_str(), m.transferDir.c_str(), mfail);
    if (dstat != 0 || *mfail != 0) break;
  }
  sys_objset_cursor_rm(&cursor);
  G0_STEP(kImpLabel, "x7CheckExchgFileName", dstat);
  return 0;
}

// The six inserts of "23x0ExpObj010": the prompts of the three settings and the session's.
PLTstatus refuseSettings(Import& m) {
  integer* mfail = m.mfail;
  MetaPtr meta = g0tree::meta();
  const char* cls = attr(m.session.p, "Class");
  const char* v5 = attr(m.session.p, "x1CatV5Support");
  const char* prd = attr(m.session.p, "x1CatPrdV5Support");
  const char* target = attr(m.session.p, "x1TargetCATIASystem");
  string v5Prompt = nullptr, prdPrompt = nullptr, targetPrompt = nullptr;  // the schema's
  Str v5Shown, prdShown;
  metaGetPromptFromTag(meta, "x1CatV5Support", &v5Prompt);
  metaGetPromptFromTag(meta, "x1CatPrdV5Support", &prdPrompt);
  metaGetPromptFromTag(meta, "x1TargetCATIASystem", &targetPrompt);
  G0_CALL(kImpLabel, "metaTrnDbtoUi", metaTrnDbtoUi(meta, cls, "x1CatV5Support", v5, v5Shown.out()));
  G0_CALL(kImpLabel, "metaGetTranslation", metaGetTranslation(meta, prd, prdShown.out()));
  NVSET params = nullptr;
  for (auto [name, value] : {std::pair{"V5SUP", (const char*)v5Prompt}, {"V5SUPVAL", v5Shown.c()},
                             {"V5PRDSUP", prdPrompt}, {"V5PRDSUPVAL", prdShown.c()},
                             {"TARGNAME", targetPrompt}, {"TARGVAL", target}})
    dlow_nvs_set(&params, name, value ? value : "");
  PLTstatus dstat = showImp("23x0ExpObj010", 0, *mfail, __LINE__, params);
  dlow_nvs_destroy(&params);
  return dstat ? dstat : m.fail();
}

// The ticket, the pending request and the export session it names, whose
// CATIA settings must still be in force. *go false: the import ends here.
PLTstatus findSession(Import& m, bool* go) {
  integer* mfail = m.mfail;
  *go = false;
  sysObj* ticket = sys_objset_obj_get(m.objMgr, "TICKET");
  if (!ticket) return showImp("23x0ExpObj001", 1, *mfail, __LINE__);
  const char* obid = sys_obj_slotvalue_get(ticket, "EXPSESSION_OBID");
  m.expObid = obid ? obid : "";
  G0_CALL(kImpLabel, "locations", checkLocations(m));
  if (*mfail) return 0;
  Str accept;
  G0_STEP(kImpLabel, "g3GlobVarGet g0AcceptToCatia",
          _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0AcceptToCatia", accept.out(), mfail));
  if (!accept.is("+")) return showImp("23x0WkBnch003", 0, *mfail, __LINE__);
  Str comm, pending;
  G0_CALL(kImpLabel, "g7fepGetConstant g0CommC", g0tree::getConstant(kWkBnch, "g0CommC", comm));
  G0_STEP(kImpLabel, "g3GlobVarGet g0CommStatus",
          _g3GlobVarGet(kGenWB, 0, kGenWB, comm.c() ? comm.c() : "", "g0CommStatus", pending.out(), mfail));
  m.pending = pending.c() ? pending.c() : "";
  G0_CALL(kImpLabel, "x3ToCatiaPre", _x3ToCatiaPre(kWkBnch, 0, kWkBnch, m.pending.c_str(), mfail));
  if (*mfail) {
    feput_trace(kImpLabel, "import refused by x3ToCatiaPre");
    *mfail = 0;
    return 0;
  }
  G0_CALL(kImpLabel, "uiShowText", showImp("23x0WkBnch039", 1, *mfail, __LINE__));
  if (!isOneOf(m.pending, {"ASSEMBLY_REREAD", "UNDEFINED", "UNDEFINED_STATUS"})) {
    G0_STEP(kImpLabel, "x3CancelToCatia", _x3CancelToCatia(kWkBnch, 0, kWkBnch, mfail));
    return showImp("23x0ExpObj003", 1, *mfail, __LINE__);
  }
  SqlPtr select = nullptr;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OBID", m.expObid.c_str());
  if (dstat == 0) dstat = _QueryDbObject(m.cls, 0, m.cls, select, 0, 0, 1, m.found.out(), mfail);
  oiSqlDispose(&select);
  G0_STEP(kImpLabel, "QueryDbObject OBID", dstat);
  if (m.found.size() != 1) {
    G0_CALL(kImpLabel, "uiShowText", showImp("23x0ExpObj002", 1, *mfail, __LINE__));
    return m.fail();
  }
  G0_CALL(kImpLabel, "objCopy", objCopy(m.found.at(0), m.session.out()));
  const char* target = attr(m.session.p, "x1TargetCATIASystem");
  if (!same(target ? target : "", m.target.c()) || m.v5 != (attr(m.session.p, "x1CatV5Support") ?: "") ||
      std::string(m.prdSupport) != (attr(m.session.p, "x1CatPrdV5Support") ?: ""))
    return refuseSettings(m);
  *go = true;
  return 0;
}

// The supplier's structure to CATIA, by the road the pending request opened.
PLTstatus handOver(Import& m) {
  integer* mfail = m.mfail;
  Str target;
  G0_STEP(kImpLabel, "x3GetTargetCATIAPref", _x3GetTargetCATIAPref(kWkBnch, 0, kWkBnch, target.out(), mfail));
  if (target.is("V5")) {
    SetOfStrings args = low_set_create_str(1);
    low_set_add_str(args, "SVYD_Import_CMD");
    PLTstatus dstat = x7SendOrderToV5(args, mfail);
    low_set_destroy(&args);
    G0_STEP(kImpLabel, "x7SendOrderToV5", dstat);
    return 0;
  }
  if (!target.is("V4")) return 0;
  m.strings = vydut_conv_objmgr_to_strlist(m.objMgr);
  if (m.pending == "ASSEMBLY_REREAD") {
    Str host, ip, port, exmap;
    G0_STEP(kImpLabel, "g3GetPortAndHost",
            _g3GetPortAndHost(kWkBnch, 0, kWkBnch, host.out(), ip.out(), port.out(), mfail));
    G0_STEP(kImpLabel, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(exmap.out(), mfail));
    G0_STEP(kImpLabel, "x3CopyTransMap",
            _x3CopyTransMap(kWkBnch, 0, kWkBnch, exmap.c() ? exmap.c() : "", m.transferDir.c_str(), m.host, m.user,
                            m.strings, mfail));
    const integer portNo = port.c() ? static_cast<integer>(std::strtol(port.c(), nullptr, 10)) : 0;
    G0_STEP(kImpLabel, "x3AnswerToListener",
            _x3AnswerToListener(kWkBnch, 0, kWkBnch, ip.c() ? ip.c() : "", portNo, 100, m.strings, mfail));
    return 0;
  }
  string workHost = nullptr;  // the platform's text
  G0_CALL(kImpLabel, "smGetSessionCurWrkHost", smGetSessionCurWrkHost(&workHost));
  G0_STEP(kImpLabel, "x3AssImpSendObjMgr",
          _x3AssImpSendObjMgr(kWkBnch, 0, kWkBnch, "ASSEMBLY_READ", workHost ? workHost : "", m.host, m.user,
                              m.transferDir.c_str(), m.strings, mfail));
  return 0;
}

// The import date and the change lists on the export session, in a frame of
// their own; an update that stores nothing is a failure.
PLTstatus recordImport(Import& m) {
  integer* mfail = m.mfail;
  integer frame = 0;
  G0_STEP(kImpLabel, "BeginDbFrame", _BeginDbFrame(kUnit, 0, kUnit, &frame, mfail));
  PLTstatus dstat = [&]() -> PLTstatus {
    Str now;
    G0_CALL(kImpLabel, "sysGetGMTDateTime", sysGetGMTDateTime(now.out()));
    G0_CALL(kImpLabel, "objSetAttribute x0ImportDate", objSetAttribute(m.session.p, "x0ImportDate", now.c()));
    if (m.geo.size() > 0) G0_STEP(kImpLabel, "x7ChangedGeoList", x7ChangedGeoList(m.session.p, m.geo.p, mfail));
    if (m.pos.size() > 0) G0_STEP(kImpLabel, "x7ChangedPosList", x7ChangedPosList(m.session.p, m.pos.p, mfail));
    if (m.prd.size() > 0) G0_STEP(kImpLabel, "x7ChangedPrdList", x7ChangedPrdList(m.session.p, m.prd.p, mfail));
    integer updateFail = 0;
    const PLTstatus updated = _UpdateDbObjectAtClass(nullptr, 0, m.session.p, &updateFail);
    if (updateFail != 0) {
      *mfail = updateFail;
      return 0;
    }
    if (updated != 0) {
      G0_CALL(kImpLabel, "uiShowText", showImp("23Relation002", 0, *mfail, __LINE__));
      return m.fail();
    }
    return 0;
  }();
  integer own = 0;
  if (dstat != 0 || *mfail != 0) {
    _ClearDbFrame(kUnit, 0, kUnit, frame, &own);
    return dstat;
  }
  G0_STEP(kImpLabel, "EndDbFrame", _EndDbFrame(kUnit, 0, kUnit, frame, mfail));
  return 0;
}

// The export session's information dialog with the date and lists just stored.
PLTstatus showSession(Import& m) {
  integer* mfail = m.mfail;
  G0_CALL(kImpLabel, "uiShowText", showImp("23x0WkBnch040", 1, *mfail, __LINE__));
  Obj dialog;
  G0_STEP(kImpLabel, "SetUpDialog",
          _SetUpDialog(kUnit, 0, kUnit, "GetInfoDialogC", m.session.p, nullptr, nullptr, dialog.out(), mfail));
  G0_CALL(kImpLabel, "InteractWithUser",
          _InteractWithUserAtClass(nullptr, 0, dialog.p, kUnit, m.session.p, nullptr, nullptr, mfail));
  // An information dialog only shows: closing it is how the user leaves it.
  if (*mfail == kDialogClosed) *mfail = 0;
  return 0;
}

PLTstatus importFromSupplier(Import& m) {
  integer* mfail = m.mfail;
  uiDeactivateWindow();
  // The workbench is emptied first, whatever the import comes to: the stored tree it
  // showed stays stored. Without a workbench there is nothing to empty, and the import
  // goes on: the stored session launches one when it opens.
  bool open = false;
  {
    Obj wb;
    G0_STEP(kImpLabel, "g3GlobPtrGet", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, kWkBnch, wb.out(), mfail));
    open = wb.p != nullptr;
  }
  if (open) G0_STEP(kImpLabel, "x3ClrWkBnch", _x3ClrWkBnch(kWkBnch, 0, kWkBnch, mfail));
  PLTstatus dstat = readReturned(m);
  if (dstat != 0 || *mfail != 0) return dstat;
  bool go = false;
  if ((dstat = findSession(m, &go)) != 0 || *mfail != 0 || !go) return dstat;
  G0_STEP(kImpLabel, "x3Open", _x3OpenAtClass(nullptr, 0, m.session.p, mfail));
  m.geo.p = low_set_create(4);
  m.pos.p = low_set_create(4);
  m.prd.p = low_set_create(4);
  G0_STEP(kImpLabel, "x7MarkChangedItems", x7MarkChangedItems(m.objMgr, m.geo.out(), m.pos.out(), m.prd.out(), mfail));
  if (m.pending == "ASSEMBLY_REREAD") {
    int carryOn = 0;
    G0_STEP(kImpLabel, "x3CheckWBvsCatiaPrefs", _x3CheckWBvsCatiaPrefs(kWkBnch, 0, kWkBnch, &carryOn, mfail));
    if (carryOn == 0) {
      G0_STEP(kImpLabel, "x3CancelToCatia", _x3CancelToCatia(kWkBnch, 0, kWkBnch, mfail));
      return 0;
    }
  }
  if ((dstat = handOver(m)) != 0 || *mfail != 0) return dstat;
  if ((dstat = recordImport(m)) != 0 || *mfail != 0) return dstat;
  return showSession(m);
}
}  // namespace

extern "C" PLTstatus vydx0ExpObjx3sVydExport(PLTconstString className, integer* mfail) {
  PLTstatus dstat = g0tree::Args(kFunc, kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  {
    Export e(className, mfail);
    dstat = exportToSupplier(e);
  }
  // The browser comes back whatever the export came to.
  const PLTstatus raised = uiActivateBrowserWindow();
  if (dstat == 0) dstat = raised;
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0ExpObjx3sVydExport)

extern "C" PLTstatus vydx0ExpObjx3sVydImport(PLTconstString className, integer* mfail) {
  PLTstatus dstat = g0tree::Args(kImpFunc, kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kImpLabel);
  *mfail = 0;
  bool reset = false;
  {
    Import m(className, mfail);
    dstat = importFromSupplier(m);
    reset = dstat == 0 && m.reset;
  }
  // A status failure, or a refused transfer directory the user was told of, leaves the
  // pending request as it was; every other end makes it "UNDEFINED" again.
  if (reset) {
    integer own = 0;
    if (_g3ChngCommState(kWkBnch, 0, kWkBnch, "UNDEFINED", &own) != 0 || own != 0)
      feput_trace(kImpLabel, "pending request not reset");
  }
  const PLTstatus raised = uiActivateBrowserWindow();
  if (dstat == 0) dstat = raised;
  feput_trace_end(kImpLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0ExpObjx3sVydImport)
